// The web view on a headless screen: pages reach the pixels, links open only through the
// platform and only for web and mail addresses, nothing remote is fetched, bad pages are refused.
#include <gtest/gtest.h>

#include <SDL_image.h>


#include <filesystem>
#include <fstream>

#include "engine/core/files.h"
#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/web/page_limits.h"
#include "engine/web/web_view.h"
#include "tests/engine/display/display_screen.h"

namespace pk {

namespace {

// Links open as a headless run opens them: a console line.
struct Fixture : testing_support::DisplayScreen {
    // The folders and the font have to be in place before a page is loaded. copy_file throws when
    // the font is not installed at this path, and every test here then fails in its fixture.
    Fixture() : DisplayScreen("web") {
        std::filesystem::create_directories(resources() / "fonts");
        std::filesystem::create_directories(resources() / "html");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", resources() / "fonts/System.ttf");
    }

    void writePage(const std::string& name, const std::string& html) { write("html/" + name, html); }

    // Opening a link only logs "open: " and the address, which is what the tests look for. The
    // callback holds the fixture's address, so a view must not outlive its fixture; the tests
    // declare the view second, and it goes first.
    WebViewContext context() {
        return {console(), fonts(), input, resourceRoot(), [this](const std::string& a) { console().log("open: " + a); }};
    }
    // One frame: the queued touches are delivered.
    void step() {
        clock.advance(Clock::kFrameMs);
        // Handlers are called directly, with no guard around them.
        input.dispatch(clock.now(), [](const std::function<void()>& handler) { handler(); });
    }
    bool saveScreenshot(const std::string& path) {
        draw();
        SDL_Surface* frame = renderer().readFrame();
        // A missing frame counts as a failure and is not passed to IMG_SavePNG. SDL_FreeSurface
        // accepts null, so the call below needs no check.
        const bool ok = frame && IMG_SavePNG(frame, path.c_str()) == 0;
        SDL_FreeSurface(frame);
        return ok;
    }

    // Pixels in a content rectangle that differ from the given colour.
    int pixelsUnlike(SDL_Color bg, int x0, int y0, int x1, int y1) {
        // The pixels are read back from a saved screenshot, so each call draws the stage afresh
        // and sees what was loaded or scrolled just before.
        const std::string shot = (dir / "shot.png").string();
        EXPECT_TRUE(saveScreenshot(shot));
        SDL_Surface* s = IMG_Load(shot.c_str());
        // The conversion fixes the byte order as red, green, blue, alpha, whatever format the PNG
        // was loaded in.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        int count = 0;
        // The right and bottom edges are not counted. The rectangle has to lie inside the frame,
        // because the pixels are addressed without a bounds check.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
                // The three differences are added, so small deviations do not count: (235, 235,
                // 235) against white gives 60 and is still alike. Alpha is left out.
                if (std::abs(p[0] - bg.r) + std::abs(p[1] - bg.g) + std::abs(p[2] - bg.b) > 60) ++count;
            }
        SDL_FreeSurface(rgba);
        return count;
    }

    // Every touch gets a frame of its own, so began, moved and ended arrive one after the other,
    // as from a real finger.
    void touch(int id, TouchPhase phase, float x, float y) {
        input.queueTouch(id, phase, x, y);
        step();
    }

    // Built on the stage of the base class, which exists before the members of this one.
    Input input{stage()};
    Clock clock;
};

// One page with each kind of link and picture the tests ask about: web, mail, script and local
// links, a remote image and a missing one. With no body margin the big link starts at the page's
// top left corner, and the tests that read its pixels or touch it rely on that.
constexpr const char* kPage = R"html(<html><head><style>
body { margin: 0; background-color: #ffffff; color: #000000; font-size: 20px; }
a.big { display: block; font-size: 40px; height: 60px; }
.box { border: 3px solid #ff0000; background-color: #00ff00; height: 30px; }
</style><script>document.write('never run');</script></head><body>
<a class="big" href="https://example.org/more">More</a>
<h1>Heading</h1>
<ul><li>one</li><li><a href="mailto:help@example.org?subject=Hi%20there">mail</a></li></ul>
<div class="box"></div>
<p><a href="javascript:alert(1)">script</a> <a href="other.html">local</a></p>
<img src="http://example.org/track.png"><img src="missing.png">
</body></html>)html";

}  // namespace

TEST(WebView, PageTextReachesThePixels) {
    Fixture f;
    f.writePage("page.html", kPage);
    f.writePage("empty.html", "<html><body></body></html>");
    auto view = newWebView(f.context(), &f.stage(), 480, 320, 600, 400);  // covers 180..780 x 120..520
    const SDL_Color white{255, 255, 255, 255};

    ASSERT_TRUE(view->loadPage("html/empty.html"));
    // The empty page comes first to show that the view itself draws nothing but white, so the
    // pixels counted later belong to the page.
    EXPECT_EQ(f.pixelsUnlike(white, 180, 120, 780, 520), 0) << "an empty page shows a white canvas";

    ASSERT_TRUE(view->loadPage("html/page.html"));
    // The rectangle is the link's row, 60 high from the view's top edge at 120.
    EXPECT_GT(f.pixelsUnlike(white, 180, 120, 400, 180), 200) << "the link's text is drawn";
    EXPECT_GT(view->pageHeight(), 200);
    const SDL_Color black{0, 0, 0, 255};
    // The bands above and below the view stop 10 short of its edges at 120 and 520, and must still
    // show the black background.
    EXPECT_EQ(f.pixelsUnlike(black, 0, 0, 960, 110) + f.pixelsUnlike(black, 0, 530, 960, 640), 0)
        << "nothing is drawn outside the view";
    EXPECT_EQ(view->textValue(), "html/page.html");

    // Nothing remote is fetched and the script never ran.
    EXPECT_TRUE(f.console().contains("web view: refused remote image http://example.org/track.png"));
    EXPECT_TRUE(f.console().contains("web view: image not loaded: missing.png (missing)"));
    EXPECT_FALSE(f.console().contains("never run"));
}

TEST(WebView, BordersBackgroundsAndScrolling) {
    Fixture f;
    f.writePage("long.html", R"(<html><body style="margin:0;background-color:#ffffff">
<div style="height:300px"></div>
<div style="height:100px;background-color:#0000ff;border-top:10px solid #ff0000"></div>
<div style="height:600px"></div></body></html>)");
    auto view = newWebView(f.context(), &f.stage(), 480, 320, 600, 400);
    ASSERT_TRUE(view->loadPage("html/long.html"));
    // The heights add up to 300 + 10 + 100 + 600 = 1010; the border comes on top of the band's own
    // 100.
    EXPECT_NEAR(view->pageHeight(), 1010, 1);
    const SDL_Color white{255, 255, 255, 255};
    // The band's border starts 300 below the view's top edge (120).
    EXPECT_GT(f.pixelsUnlike(white, 180, 420, 780, 430), 5000);
    // The border begins at 120 + 300 = 420. Stopping at 415 leaves a few rows for rounding.
    EXPECT_EQ(f.pixelsUnlike(white, 180, 120, 780, 415), 0);

    // Drag up by 200: the band moves up with the finger.
    f.touch(1, TouchPhase::began, 480, 400);
    // The move of 200 up scrolls the page by the same 200 down.
    f.touch(1, TouchPhase::moved, 480, 200);
    f.touch(1, TouchPhase::ended, 480, 200);
    EXPECT_FLOAT_EQ(view->scrollY(), 200);
    // The band now begins at 220 with its border. These 90 rows lie wholly inside it and hold 600
    // × 90 = 54000 pixels.
    EXPECT_GT(f.pixelsUnlike(white, 180, 225, 780, 315), 50000);
    // Above the band there is still the empty first block.
    EXPECT_EQ(f.pixelsUnlike(white, 180, 120, 780, 215), 0);
    view->scrollTo(5000);
    // The furthest scroll puts the page's last row at the view's bottom edge: 1010 - 400 = 610.
    EXPECT_FLOAT_EQ(view->scrollY(), 610) << "scrolling stops at the page's end";
}

TEST(WebView, LocalImagesAsPicturesAndBackgrounds) {
    Fixture f;
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 50, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    // The image lies in the page's own folder, because the page names it without a path.
    IMG_SavePNG(red, (f.resources() / "html/red.png").c_str());
    SDL_FreeSurface(red);
    f.writePage("pictures.html", R"(<html><body style="margin:0">
<img src="red.png"><div style="height:100px;background-image:url(red.png);background-repeat:repeat-x"></div>
</body></html>)");
    auto view = newWebView(f.context(), &f.stage(), 480, 320, 600, 400);
    ASSERT_TRUE(view->loadPage("html/pictures.html"));
    const SDL_Color white{255, 255, 255, 255};
    // The picture at the top left, 50 x 40.
    EXPECT_GT(f.pixelsUnlike(white, 182, 122, 228, 158), 46 * 36 - 10);
    // The picture ends at 180 + 50 = 230, and nothing may follow it on its line.
    EXPECT_EQ(f.pixelsUnlike(white, 235, 122, 300, 158), 0);
    // The background band repeats across the full width, 40 high, below the picture's line.
    const float bandTop = 120 + view->pageHeight() - 100;
    // The band is the last block and 100 high, so its top is found from the page's end without
    // knowing how tall the picture's line is. The 36 rows checked hold 21600 pixels, and 20400 of
    // them have to be coloured.
    EXPECT_GT(f.pixelsUnlike(white, 180, static_cast<int>(bandTop) + 2, 780, static_cast<int>(bandTop) + 38), 600 * 34);
    // repeat-x gives a single row of tiles, so the band is white below the image's 40 rows.
    EXPECT_EQ(f.pixelsUnlike(white, 180, static_cast<int>(bandTop) + 44, 780, static_cast<int>(bandTop) + 98), 0);
    // Local files inside the resources are used without a console line.
    EXPECT_FALSE(f.console().contains("web view:"));
}

TEST(WebView, PicturesAndStyleSheetsOutsideTheResourcesAreRefused) {
    Fixture f;
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 50, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    // The picture and the style sheet really are written, outside the resource folder, so the
    // refusals below cannot come from a missing file.
    IMG_SavePNG(red, (f.dir / "outside.png").c_str());
    SDL_FreeSurface(red);
    std::ofstream(f.dir / "outside.css") << "body { background-color: #ff0000; }";
    f.writePage("escape.html", R"(<html><head><link rel="stylesheet" href="../../outside.css"></head>
<body style="margin:0"><img src="../../outside.png"><img src="/etc/passwd"></body></html>)");
    auto view = newWebView(f.context(), &f.stage(), 480, 320, 600, 400);
    ASSERT_TRUE(view->loadPage("html/escape.html"));
    // Either file would turn part of the view red if it were used.
    EXPECT_EQ(f.pixelsUnlike({255, 255, 255, 255}, 180, 120, 780, 520), 0);
    EXPECT_TRUE(f.console().contains("web view: style sheet refused: ../../outside.css (outside the resources)"));
    EXPECT_TRUE(f.console().contains("web view: image not loaded: ../../outside.png (outside the resources)"));
    // A name starting at the root is refused for a reason of its own, apart from the names that
    // climb out of the folder.
    EXPECT_TRUE(f.console().contains("web view: image not loaded: /etc/passwd (an absolute name)"));
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(WebView, PagesBeyondTheLimitsAreRefusedBeforeLayout) {
    Fixture f;
    struct Case {
        const char* name;
        std::string html;
        const char* refusal;  // "" when the page is shown
    };
    // The byte counts include the 26 bytes of html and body tags added around each case: 30000 × 3
    // + 1 + 26 = 90027. The size is reported in full, while the other counts give the first value
    // over the limit: 1000 divs are reported as 301 elements, and 300 nested tags as 33 deep.
    const std::vector<Case> cases = {
        {"nested bold", repeated("<b>", 30000) + "x", "90027 bytes, more than 16384"},
        {"nested divs", repeated("<div>", 20000), "100026 bytes, more than 16384"},
        {"nested bold, small", repeated("<b>", 300) + "x", "33 elements deep, more than 32"},
        {"deep but few", repeated("<div>", 33) + "x" + repeated("</div>", 33), "33 elements deep, more than 32"},
        {"nested tables", repeated("<table><tr><td>", 20) + "x", "2 tables within tables, more than 1"},
        {"many divs", repeated("<div>x</div>", 1000), "301 elements, more than 300"},
        {"many elements", repeated("<i>x</i>", 301), "301 elements, more than 300"},
        {"long text", "<p>" + std::string(40000, 'a'), "40029 bytes, more than 16384"},
        {"tall", repeated("<p>words</p>", 100) + "<div style=\"height: 3000px\"></div>", "pixels tall, more than 2048"},
        // A forgiving parser's implied ends are no nesting; tags in scripts, styles and comments count for nothing.
        {"unclosed items", "<ul>" + repeated("<li>item <p>text", 15) + "</ul>", ""},
        {"table rows", "<table>" + repeated("<tr><td>a<td>b", 60) + "</table>", ""},
        {"tags in text", "<style>" + repeated("div>", 100) + "</style><!-- " + repeated("<b>", 500) +
                             " --><script>" + repeated("<i>", 500) + "</script><p>a < b</p>",
         ""},
        // Tables the text's check cannot see: behind end tags the parser ignores, or made by a style.
        {"tables behind stray end tags", repeated("<div><table><tr><td></div>", 12) + "x", "2 tables within tables, more than 1"},
        {"tables by style", "<style>div { display: table }</style>" + repeated("<div>", 12) + "x",
         "2 tables within tables, more than 1"},
        {"cells by style", "<style>i { display: table-cell }</style>" + repeated("<i>", 12) + "x",
         "2 tables within tables, more than 1"},
        {"tables side by side", "<table><tr><td>x</table><table><tr><td>y</td></tr></table>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = newWebView(f.context(), &f.stage(), 480, 320, 600, 400);
        const size_t before = f.console().lines().size();
        // An empty refusal means the page has to load, so the expected result is true just when
        // the string has no first character.
        EXPECT_EQ(view->loadHTML("<html><body>" + c.html + "</body></html>", f.resources().string()), !*c.refusal);
        const auto lines = f.console().lines();
        if (*c.refusal) {
            // A refused page says so once, however many limits it breaks.
            ASSERT_EQ(lines.size(), before + 1);
            EXPECT_NE(lines.back().find("web view: page refused ("), std::string::npos) << lines.back();
            EXPECT_NE(lines.back().find(c.refusal), std::string::npos) << lines.back();
        } else {
            EXPECT_EQ(lines.size(), before) << lines.back();
        }
        f.step();
        // Each case makes its own view, and removing it keeps the views from piling up on the
        // stage.
        view->removeSelf();
    }
    // Our own pages are well inside the limits; a page file too large is refused by its size.
    for (const char* page : {"apple.html", "google.html", "amazon.html"}) {
        // These pages come from the real resource folder, not the scratch one, and are checked as
        // text without a view.
        const auto text = readFile(std::string(PK_RESOURCES_DIR) + "/html/" + page);
        ASSERT_TRUE(text) << page;
        // No value means that the text is within the limits.
        EXPECT_EQ(beyondPageLimits(*text), std::nullopt) << page;
    }
    f.writePage("big.html", "<p>" + std::string(40000, 'a'));
    auto view = newWebView(f.context(), &f.stage(), 480, 320, 600, 400);
    // A page loaded from a file has nothing wrapped around it, so the count is 40000 + 3, and the
    // line gives the file's name as well.
    EXPECT_FALSE(view->loadPage("html/big.html"));
    EXPECT_TRUE(f.console().contains("web view: page refused: html/big.html (40003 bytes, more than 16384)"));
}

TEST(WebView, TappedLinksOpenOnlyWebAndMailAddresses) {
    Fixture f;
    f.writePage("page.html", kPage);
    auto view = newWebView(f.context(), &f.stage(), 480, 320, 600, 400);
    ASSERT_TRUE(view->loadPage("html/page.html"));

    // A real touch on the big link at the page's top left.
    f.touch(1, TouchPhase::began, 200, 145);
    // Touching down opens nothing yet; the link opens when the finger lifts.
    EXPECT_FALSE(f.console().contains("open: "));
    // The finger has moved by 2 and 1 since it touched down, which still counts as a tap.
    f.touch(1, TouchPhase::ended, 202, 146);
    EXPECT_TRUE(f.console().contains("open: https://example.org/more"));

    // A drag that starts on the link scrolls and opens nothing.
    const size_t before = f.console().lines().size();
    f.touch(2, TouchPhase::began, 200, 145);
    // A move of 45 is a drag, even though it began on the link.
    f.touch(2, TouchPhase::moved, 200, 100);
    f.touch(2, TouchPhase::ended, 200, 100);
    // An unchanged number of lines means that nothing was opened and nothing else was reported.
    EXPECT_EQ(f.console().lines().size(), before);
    // The drag may have moved the page, so it goes back to the top before the taps at fixed
    // points.
    view->scrollTo(0);

    // The view covers 180 to 780 across and 120 to 520 down: this point is inside it but on no
    // link, while the next one is left of its edge.
    EXPECT_FALSE(view->tapAt({700, 500})) << "no link there";
    EXPECT_FALSE(view->tapAt({100, 145})) << "outside the view";
    EXPECT_TRUE(isOpenableLink("mailto:help@example.org?subject=Hi%20there"));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(isOpenableLink("HTTPS://example.org"));
    // Other schemes, names without any scheme and the empty string are all turned down.
    for (const char* refused : {"javascript:alert(1)", "other.html", "file:///etc/passwd", "tel:123", ""})
        EXPECT_FALSE(isOpenableLink(refused)) << refused;
}

TEST(WebView, MissingOrEmptyPagesAreRefusedQuietly) {
    Fixture f;
    auto view = newWebView(f.context(), &f.stage(), 480, 320, 600, 400);
    EXPECT_FALSE(view->loadPage("html/none.html"));
    EXPECT_TRUE(f.console().contains("web view: page not found: html/none.html"));
    // With no page loaded a tap finds no link and returns false.
    EXPECT_FALSE(view->tapAt({480, 320}));
    f.writePage("broken.html", "<html><body><p>unclosed <b>tags <a href='https://x.org'>x");
    EXPECT_TRUE(view->loadPage("html/broken.html")) << "HTML forgives unclosed tags";
    EXPECT_TRUE(f.saveScreenshot((f.dir / "shot.png").string()));

    // Bytes that are no HTML at all, and no UTF-8, still make a (meaningless) page, never a crash.
    std::string junk;
    // 7919 is odd, so the factor runs through all 256 byte values before it repeats, and the 4096
    // bytes hold each of them 16 times, zero included. The largest product is about 32 million and
    // fits an int.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
    // The result is ignored on purpose: whether the bytes are taken or refused, the view has to be
    // drawable afterwards.
    view->loadHTML(junk, f.dir.string());
    EXPECT_TRUE(f.saveScreenshot((f.dir / "shot.png").string()));
    view->scrollTo(-50);
    // Scrolling above the page's top stops at 0.
    EXPECT_FLOAT_EQ(view->scrollY(), 0);
}

}  // namespace pk
