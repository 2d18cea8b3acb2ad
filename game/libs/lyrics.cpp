#include "game/libs/lyrics.h"

#include "game/globals.h"

namespace game::lyrics {

namespace {

constexpr const char* kGlyphImage = "font/SmokyGlass_Big_Blue.png";

pk::CharsetSettings charsetSettings() {
    pk::CharsetSettings s;
    s.scale = 1;
    s.spacing = -4;  // the blank's width comes with the font, in its proportions
    s.yOffsets = {{',', 10.5f}, {'.', 10.5f}, {'\'', -10.5f}};
    return s;
}

pk::OutEffect lastLineEffect() {
    pk::OutEffect e;
    e.startDelay = 1500;
    e.letterDelay = 40;
    e.order = pk::LetterOrder::leftToRight;
    e.targetScale = 1.25f;
    e.targetAlpha = 0;
    e.duration = 6000;
    e.ease = pk::Ease::outQuad;
    e.hideAfter = true;
    return e;
}

// Module state per app run, as a freshly loaded module would have it.
struct State {
    explicit State(pk::Runtime&) {}
    std::shared_ptr<pk::BitmapText> text;
    std::vector<pk::TimerHandle> timers;
};

State& state() { return rt().service<State>(); }
pk::BitmapTextLibrary& library() { return rt().service<pk::BitmapTextLibrary>(); }

// A line wider than the visible screen is drawn smaller, so every word stays in sight.
void fitToScreen(pk::BitmapText& text) {
    constexpr float kMargin = 20;
    const float room = globals().physicalWidth - 2 * kMargin;
    const float width = text.width();
    const float factor = width > room && width > 0 ? room / width : 1.0f;
    text.xScale = text.yScale = factor;
}

// Line n was due at dueMs; the next one is timed from then, not from the frame that showed this
// one, so a long table never drifts behind the recording.
void show(const std::shared_ptr<const Table>& table, int n, double dueMs) {
    State& s = state();
    if (!s.text || n < 1 || n > static_cast<int>(table->size())) return;
    const Line& line = (*table)[size_t(n - 1)];
    const bool last = n == static_cast<int>(table->size());
    if (!last) {
        const double nextDue = dueMs + line.time;
        s.timers.push_back(
            rt().timers().after(nextDue - rt().now(), [table, n, nextDue] { show(table, n + 1, nextDue); }));
    }
    s.text->setOutEffect(last ? std::optional<pk::OutEffect>(lastLineEffect()) : std::nullopt);
    s.text->setText(toCapitals(line.text));
    fitToScreen(*s.text);
}

}  // namespace

std::string toCapitals(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void init(pk::Group* parent) {
    State& s = state();
    // Lines still pending from an earlier table must not show on the new line.
    removeTimers(s.timers);
    library().loadCharset(kCharset, kGlyphImage, charsetSettings());
    if (s.text) s.text->removeSelf();
    s.text = library().newText(parent ? parent : &rt().stage(), kCharset, "");
    s.text->setPosition(480, globals().bottomY);
}

void layout() {
    State& s = state();
    if (!s.text) return;
    s.text->setPosition(480, globals().bottomY);
    fitToScreen(*s.text);
}

void scale(float factor) { library().setScale(kCharset, factor); }

void saySentence(const Table& table, int n) { show(std::make_shared<const Table>(table), n, rt().now()); }

void stop() {
    State& s = state();
    removeTimers(s.timers);
    if (s.text) {
        s.text->setOutEffect(std::nullopt);
        s.text->setText("");
    }
}

void cleanUp() {
    stop();
    library().cleanUp();
    state().text.reset();
}

std::shared_ptr<pk::BitmapText> musicText() { return state().text; }

}  // namespace game::lyrics
