// The parents' area behind the hold gate: its links open the store, the rating page and the
// e-mail window; a tap beside the panel, the close button or the back key closes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/web/web_view.h"
#include "game/globals.h"
#include "tests/support/test_app.h"

using testing_support::TestApp;
using testing_support::TestAppOptions;

namespace {

// Each test builds its own Parents, and the constructor ends with the overlay already open. The
// helpers look objects up by name at the moment of the call, which matters because closing and
// reopening the overlay replaces its objects.
struct Parents {
    TestApp app;

    // Without options the store links are those of the "google" tag, which
    // LinksOpenStoreRatingAndMail relies on.
    explicit Parents(const TestAppOptions& options = {}) : app(options) {
        app.bootToMenu();
        app.advance(2000);
        open();
    }

    // Holds "Parents" until the gate is full, then waits for the fade-in.
    void open() {
        // Needs the menu in front, with no overlay over it. The third argument holds the touch for
        // 1600 ms; a plain tap, as tapOn makes, gives no such hold.
        const pk::Bounds b = app.find("parentsButton")->contentBounds();
        app.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 1600);
        app.advance(250 + 450);
    }
    std::string overlay() { return app.rt().scenes().overlayName(); }
    // The middle of the bounds is used instead of x and y, so the point lies on the object
    // wherever its anchor is. The lookup is not checked, so a name that is not on screen must not
    // be passed.
    pk::Point centreOf(const std::string& name) {
        const pk::Bounds b = app.find(name)->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    void tapOn(const std::string& name) {
        const pk::Point p = centreOf(name);
        app.tap(p.x, p.y);
    }
    // Reads the console from the start and keeps the last line that begins with "open: ", cut
    // after those 6 characters. The result is empty when nothing was opened. Any line with that
    // beginning counts, so "open: nothing took ..." would come back as "nothing took ...".
    std::string lastOpen() {
        std::string last;
        for (const auto& line : app.console())
            if (line.rfind("open: ", 0) == 0) last = line.substr(6);
        return last;
    }
};

}  // namespace

TEST(ParentsOverlay, OpensOverTheMenuWithThePageOfTheBuild) {
    for (const char* platform : {"google", "apple", "amazon"}) {
        Parents p({.platform = platform});
        ASSERT_EQ(p.overlay(), "parentsOverlay") << platform;
        // The cast gives null both when there is no such object and when it is of another type, so
        // the one assertion below covers both.
        auto view = std::dynamic_pointer_cast<pk::WebView>(p.app.find("webView"));
        ASSERT_TRUE(view) << platform;
        // The view's text value holds the path of its page, built from the platform tag: "google"
        // gives "html/google.html".
        EXPECT_EQ(view->textValue(), std::string("html/") + platform + ".html");
        EXPECT_GT(view->pageHeight(), 400) << "the page was read and laid out";
        for (const char* name : {"shade", "panel", "moreGames", "rateGame", "contactUs", "closeButton"})
            EXPECT_TRUE(p.app.find(name)) << name;
        EXPECT_FALSE(p.app.consoleHas("not found")) << platform;
    }
}

TEST(ParentsOverlay, LinksOpenStoreRatingAndMail) {
    Parents p;
    p.tapOn("moreGames");
    // rfind with position 0 returns 0 only when the address starts with this text, so whatever
    // follows "dev" is left open.
    EXPECT_EQ(p.lastOpen().rfind("https://play.google.com/store/apps/dev", 0), 0u) << p.lastOpen();
    p.tapOn("rateGame");
    EXPECT_EQ(p.lastOpen(), "https://play.google.com/store/apps/details?id=org.plinkaroo.three");
    p.tapOn("contactUs");
    // Percent-decoded, the subject reads "Plinkaroo 3 on Google (2.6 Desktop)". The spaces and
    // brackets have to be escaped for the address to stay valid.
    EXPECT_EQ(p.lastOpen(), "mailto:support@plinkaroo-kids.org?subject=Plinkaroo%203%20on%20Google%20%282.6%20Desktop%29");
    EXPECT_EQ(p.overlay(), "parentsOverlay") << "links leave the overlay open";

    // A touch that begins on a link and ends far away still runs it.
    const size_t opened = p.app.console().size();
    // Taken before the touch starts, so the drag begins exactly on the link.
    const pk::Point rate = p.centreOf("rateGame");
    p.app.touch(1, pk::TouchPhase::began, rate.x, rate.y);
    p.app.touch(1, pk::TouchPhase::moved, 100, 600);
    p.app.touch(1, pk::TouchPhase::ended, 100, 600);
    // The rating address is already on the console from the tap above, so lastOpen() alone would
    // pass on that older line. The growing line count shows that this touch opened it again.
    EXPECT_GT(p.app.console().size(), opened);
    EXPECT_EQ(p.lastOpen(), "https://play.google.com/store/apps/details?id=org.plinkaroo.three");
    EXPECT_EQ(p.overlay(), "parentsOverlay") << "ending over the shade does not close";
}

TEST(ParentsOverlay, AppleBuildRatesAndMailsWithItsOwnWords) {
    Parents p({.platform = "apple"});
    p.tapOn("rateGame");
    EXPECT_EQ(p.lastOpen(), "https://apps.apple.com/app/id1200000003?action=write-review");
    p.tapOn("contactUs");
    // Only the part up to "2.6 " is compared; the rest of the bracket is left open.
    EXPECT_NE(p.lastOpen().find("subject=Plinkaroo%203%20on%20Apple%20%282.6%20"), std::string::npos) << p.lastOpen();
}

// --platform takes any tag: one the game has no row for gets the overlay without a page, and its
// store links only say on the console that they lead nowhere.
TEST(ParentsOverlay, APlatformWithoutARowOffersNoPageAndNoStore) {
    Parents p({.platform = "kiosk"});
    ASSERT_EQ(p.overlay(), "parentsOverlay");
    // The view is missing altogether for such a tag, rather than present with an empty page.
    EXPECT_FALSE(p.app.find("webView"));
    p.tapOn("moreGames");
    EXPECT_TRUE(p.app.consoleHas("store: no address to open"));
    p.tapOn("rateGame");
    EXPECT_TRUE(p.app.consoleHas("rating: no store page for platform kiosk"));
    p.tapOn("contactUs");
    // Mail needs no row: the subject is made from the tag itself, with "kiosk" written as "Kiosk".
    EXPECT_NE(p.lastOpen().find("subject=Plinkaroo%203%20on%20Kiosk%20"), std::string::npos) << p.lastOpen();
}

TEST(ParentsOverlay, ClosingWaysAndTheMenuTakesOverAgain) {
    enum class Way { shade, closeButton, backKey };
    // A fresh app for each way, so that no way starts from what the one before left behind.
    for (const Way way : {Way::shade, Way::closeButton, Way::backKey}) {
        Parents p;
        // A tap on the panel away from the links does nothing.
        const pk::Bounds panel = p.app.find("panel")->contentBounds();
        p.app.tap(panel.xMin + 30, panel.yMax - 20);
        // Longer than the 400 ms that complete a closing further down, so a closing started by
        // this tap would be over by now and the check would see it.
        p.app.advance(500);
        ASSERT_EQ(p.overlay(), "parentsOverlay");

        switch (way) {
            case Way::shade: p.app.tap(20, 620); break;
            case Way::closeButton: p.tapOn("closeButton"); break;
            case Way::backKey: p.app.pressBack(); break;
        }
        // Looked up before time is advanced, while the rest of the panel is still there and
        // fading.
        EXPECT_EQ(p.app.find("webView"), nullptr) << "the web view goes before the fade";
        // The taps that follow rely on the links and the knob still existing during the fade. They
        // can be found and touched, but must no longer react.
        const size_t lines = p.app.console().size();
        p.tapOn("rateGame");  // while the panel fades away
        EXPECT_EQ(p.app.console().size(), lines) << "a fading link opens nothing";
        const pk::Point knob = p.centreOf("musicVolumeKnob");
        p.app.touch(1, pk::TouchPhase::began, knob.x, knob.y);
        p.app.touch(1, pk::TouchPhase::ended, knob.x - 200, knob.y);
        // The gain is still 1, the level with no saved setting. A drag 200 to the left that was
        // obeyed would have lowered it.
        EXPECT_FLOAT_EQ(p.app.rt().audio().busGain(pk::AudioBus::music), 1) << "nor does a fading slider";
        p.app.advance(400);
        EXPECT_EQ(p.overlay(), "");
        EXPECT_EQ(p.app.find("shade"), nullptr) << "closing removes the overlay";
        // The back key closed the overlay and went no further; it did not also ask the app to
        // quit.
        EXPECT_FALSE(p.app.rt().closeRequested());

        // The back key is the menu's again: a press shows the hint.
        p.app.pressBack();
        EXPECT_GT(p.app.find("backHint")->alpha, 0.9f);
        // Sign touches are back: a tap opens a song request.
        p.app.advance(800);
        const auto sign = p.app.find("sign2");
        p.app.tap(sign->x, sign->y);
        p.app.advance(100);
        // A low bound, since 100 ms after the tap it is enough that the text has begun to show.
        EXPECT_GT(p.app.find("loadingText")->alpha, 0.05f);
    }
}

TEST(ParentsOverlay, EveryOpeningBuildsItAnew) {
    Parents p;
    p.tapOn("closeButton");
    // The fade must be over before open() is called again, because open() presses the button on
    // the menu underneath.
    p.app.advance(450);
    ASSERT_EQ(p.overlay(), "");
    p.open();
    EXPECT_EQ(p.overlay(), "parentsOverlay");
    EXPECT_TRUE(p.app.find("webView"));
    p.app.pressBack();
    p.app.advance(450);
    EXPECT_EQ(p.overlay(), "");
}

TEST(ParentsOverlay, OnTheDesktopThePageAndLinksAreTheDesktops) {
    Parents p({.platform = "desktop"});
    auto view = std::dynamic_pointer_cast<pk::WebView>(p.app.find("webView"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->textValue(), "html/desktop.html");
    EXPECT_GT(view->pageHeight(), 400);
    p.tapOn("moreGames");
    EXPECT_EQ(p.lastOpen(), "https://plinkaroo-kids.org/games/");
    p.tapOn("rateGame");
    EXPECT_EQ(p.lastOpen(), "https://plinkaroo-kids.org/plinkaroo-3/#rate");
    p.tapOn("contactUs");
    EXPECT_EQ(p.lastOpen(), "mailto:support@plinkaroo-kids.org?subject=Plinkaroo%203%20on%20Desktop%20%282.6%20Desktop%29");
}

TEST(ParentsOverlay, TheWheelAndTheKeysScrollThePage) {
    Parents p({.platform = "desktop"});
    auto view = std::dynamic_pointer_cast<pk::WebView>(p.app.find("webView"));
    ASSERT_TRUE(view);
    // The largest scroll offset, at which the page's last line meets the view's lower edge.
    const float bottom = view->pageHeight() - view->height();
    // On a shorter page the steps below would be cut off at the end, and the comparisons would
    // measure that limit instead of the step sizes.
    ASSERT_GT(bottom, 600) << "a page long enough to scroll";
    pk::Input& input = p.app.rt().input();
    // A queued wheel event is handled in the next frame, hence the step. The point 480, 400 has to
    // lie over the page.
    const auto wheel = [&](float lines) {
        input.queueWheel(480, 400, lines);
        p.app.rt().step();
    };
    wheel(2);
    // Two lines were scrolled, so half the offset is one notch. Measuring it here keeps the step
    // size out of the test.
    const float notch = view->scrollY() / 2;
    EXPECT_GT(notch, 20);
    // From 2 notches down, 5 back would give minus 3; the offset stops at 0.
    wheel(-5);
    EXPECT_EQ(view->scrollY(), 0) << "not above the top";
    p.app.key("down");
    // One press of the arrow key moves as far as one wheel notch.
    EXPECT_FLOAT_EQ(view->scrollY(), notch);
    p.app.key("pagedown");
    // The view stood one notch down before the key, so the difference is the length of a page
    // step.
    const float page = view->scrollY() - notch;
    EXPECT_GT(page, view->height() / 2);
    EXPECT_LT(page, view->height()) << "a page keeps a line of the one before";
    p.app.key("space");
    // The space bar pages down as well: one notch, then two pages.
    EXPECT_FLOAT_EQ(view->scrollY(), notch + 2 * page);
    p.app.key("pageup");
    p.app.key("up");
    // Page up leaves notch + page, and the arrow key then takes the notch away, which leaves
    // exactly one page.
    EXPECT_FLOAT_EQ(view->scrollY(), page);
    p.app.key("end");
    EXPECT_FLOAT_EQ(view->scrollY(), bottom);
    p.app.key("x");
    EXPECT_FLOAT_EQ(view->scrollY(), bottom) << "other keys do nothing";
    p.app.key("home");
    EXPECT_EQ(view->scrollY(), 0);
    p.app.key("down", 1000);
    EXPECT_GT(view->scrollY(), 10 * notch) << "a held arrow key goes on scrolling, as the keyboard repeats it";
    EXPECT_EQ(p.overlay(), "parentsOverlay");
}

namespace {

// Links go to an opener program of the test's own, first on PATH, as a window run's go to the
// desktop's; `status` is what it exits with, or none for no opener at all.
struct FakeOpener {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("plinkaroo-opener-" + std::to_string(getpid()));
    // Copied before the constructor body changes PATH, because the pointer from getenv may not
    // outlive a setenv. An unset PATH is later put back as an empty one.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    explicit FakeOpener(std::optional<int> status) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Tests whether a status was given, not its value: 0 still writes a script, one that
        // succeeds. Without a status the folder stays empty and no opener can be found.
        if (status) {
            // For status 4 the script writes its first argument to "opened" and ends with "exit
            // 4". printf adds no newline, so the file equals the address exactly. The temporary
            // stream closes at the end of this statement, before the script can be run.
            std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > " << (dir / "opened").string() << "\nexit "
                                            << *status << "\n";
            std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
        }
        // Replaces PATH entirely instead of adding to it, so a real opener on the machine cannot
        // be reached. The script still runs, since it names its shell by full path.
        setenv("PATH", dir.c_str(), 1);
    }
    ~FakeOpener() {
        setenv("PATH", oldPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
};

// Frames until the notice shows, waiting for the opener process to end (at most `seconds`).
std::shared_ptr<pk::DisplayObject> noticeAfter(TestApp& app, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!app.find("nothingOpened") && std::chrono::steady_clock::now() < deadline) {
        // Both halves of the wait are needed: frames let the app notice how the opener ended, and
        // the sleep gives that process real time to run.
        app.rt().step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return app.find("nothingOpened");
}

// Call it only while the notice shows, as the lookup is not checked. Children without text are
// skipped, and each line of text ends with a newline.
std::string noticeText(TestApp& app) {
    std::string text;
    for (const auto& line : std::static_pointer_cast<pk::Group>(app.find("nothingOpened"))->children())
        if (!line->textValue().empty()) text += line->textValue() + "\n";
    return text;
}

}  // namespace

TEST(ParentsOverlay, WithoutABrowserOrMailProgramTheGrownUpIsToldOnScreen) {
    for (const std::optional<int> status : {std::optional<int>(4), std::optional<int>()}) {
        // Declared before the app so that PATH is already changed when the app starts, and put
        // back only after the app is gone.
        FakeOpener opener(status);
        Parents p({.platform = "desktop", .openLinks = true});
        p.tapOn("moreGames");
        ASSERT_TRUE(noticeAfter(p.app)) << (status ? "the opener failed" : "there is no opener");
        EXPECT_EQ(noticeText(p.app), "No web browser opened the page.\nPlease visit https://plinkaroo-kids.org/games/\n");
        EXPECT_TRUE(p.app.consoleHas("open: nothing took https://plinkaroo-kids.org/games/"));

        // A tap takes it away; the mail link says where to write instead.
        p.tapOn("nothingOpened");
        EXPECT_FALSE(p.app.find("nothingOpened"));
        p.tapOn("contactUs");
        ASSERT_TRUE(noticeAfter(p.app));
        EXPECT_EQ(noticeText(p.app), "No e-mail program opened the message.\nPlease write to support@plinkaroo-kids.org\n");
        // Sets an upper limit for how long the notice stays; leaving earlier would pass too.
        p.app.advance(8100);
        EXPECT_FALSE(p.app.find("nothingOpened")) << "it goes by itself";
    }

    FakeOpener working(0);
    Parents p({.platform = "desktop", .openLinks = true});
    p.tapOn("rateGame");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The opener runs as a process of its own, so its file appears at some later moment. The
    // deadline keeps a failure from hanging the test.
    while (!std::filesystem::exists(working.dir / "opened") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Success is a notice that does not come, so this waits the full half second. It also gives
    // the script time to fill the file, which the shell creates before printf writes to it.
    EXPECT_FALSE(noticeAfter(p.app, 0.5)) << "an opener that took the page";
    std::ifstream opened(working.dir / "opened");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(opened), {}), "https://plinkaroo-kids.org/plinkaroo-3/#rate");
}
