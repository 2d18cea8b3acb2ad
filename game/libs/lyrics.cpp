#include "game/libs/lyrics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "game/gameState.h"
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

// The look of the word being sung: a warm glow added over it, its letters grown a little.
constexpr pk::Color kSungGlow{1.0f, 0.9f, 0.45f, 0.7f};
constexpr float kSungSwell = 1.16f;
constexpr double kSwellMs = 120;
// A line may come up a little after its first word has started.
constexpr double kLineLeadMs = 400;

State& state() { return gameState().lyrics; }
pk::BitmapTextLibrary& library() { return rt().bitmapText(); }

// A line wider than the visible screen is drawn smaller, so every word stays in sight.
void fitToScreen(pk::BitmapText& text) {
    constexpr float kMargin = 20;
    const float room = globals().physicalWidth - 2 * kMargin;
    const float width = text.width();
    const float factor = width > room && width > 0 ? room / width : 1.0f;
    text.xScale = text.yScale = factor;
}

// "wheels.mp3" -> "wheels.words.json"; null (with one console line) when it is missing or broken.
std::shared_ptr<const WordTimes> wordTimesOf(State& s, const std::string& track) {
    const auto known = s.wordTimes.find(track);
    if (known != s.wordTimes.end()) return known->second;
    const std::string file = pk::withoutExtension(track) + ".words.json";
    auto times = std::make_shared<WordTimes>();
    const auto bytes = pk::readFile(file);
    const nlohmann::json j = bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
    bool ok = j.is_object() && j.contains("words") && j["words"].is_array();
    for (const auto& w : ok ? j["words"] : nlohmann::json::array()) {
        ok = w.is_object() && w.value("text", nlohmann::json()).is_string() && w.value("start", nlohmann::json()).is_number() &&
             w.value("end", nlohmann::json()).is_number();
        if (!ok) break;
        times->push_back({w["text"].get<std::string>(), w["start"].get<double>(), w["end"].get<double>()});
    }
    ok = ok && std::is_sorted(times->begin(), times->end(),
                              [](const SungWord& a, const SungWord& b) { return a.startMs < b.startMs; });
    if (!ok) rt().console().log("lyrics: no word times in " + file + (bytes ? " (broken)" : " (missing)"));
    return s.wordTimes[track] = ok ? std::shared_ptr<const WordTimes>(std::move(times)) : nullptr;
}

std::vector<LineWord> wordsOf(const std::string& line) {
    std::vector<LineWord> words;
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = line.find(' ', i);
        if (end == std::string::npos) end = line.size();
        // The letters light, not the punctuation around them ("BED!" lights "BED").
        size_t a = i, b = end;
        while (a < b && !isWordChar(line[a])) ++a;
        while (b > a && !isWordChar(line[b - 1])) --b;
        if (b > a) words.push_back({static_cast<int>(a), static_cast<int>(b - a)});
        i = end;
    }
    return words;
}

// The word of the line being sung at track position `ms`, or -1. The words sung since the line
// came up are followed along it in order: each is the next word, the same one again (a word sung
// in pieces) or, past one that is not sung, the one after; a sung word found in none of them
// (the end of the line before) moves nothing.
int wordBeingSung(const State& s, const std::string& line, const WordTimes& times, double ms) {
    const auto from = std::lower_bound(times.begin(), times.end(), s.lineStartMs - kLineLeadMs,
                                       [](const SungWord& w, double t) { return w.startMs < t; });
    int at = -1, lit = -1;
    for (auto w = from; w != times.end() && w->startMs <= ms; ++w) {
        lit = -1;
        for (const int next : {at + 1, at, at + 2}) {
            if (next < 0 || next >= static_cast<int>(s.lineWords.size())) continue;
            const LineWord& word = s.lineWords[size_t(next)];
            if (sungIn(w->text, line.substr(size_t(word.first), size_t(word.count)))) {
                at = next;
                lit = ms < w->endMs ? next : -1;
                break;
            }
        }
    }
    return lit;
}

void followSinging(double nowMs) {
    State& s = state();
    if (!s.text) return;
    const pk::ChannelInfo track = rt().audio().channelInfo(kTrackChannel);
    if (s.lineTrack.empty() && track.playing) {
        // The song started just after its line came up.
        s.lineTrack = track.file;
        s.lineStartMs = std::max(0.0, track.positionMs - (nowMs - s.lineShownMs));
    }
    const auto times = track.playing && !s.lineWords.empty() && track.file == s.lineTrack
                           ? wordTimesOf(s, track.file)
                           : nullptr;
    const int lit = times ? wordBeingSung(s, s.text->text(), *times, track.positionMs) : -1;
    if (lit != s.lit) s.litSinceMs = nowMs;
    s.lit = lit;
    if (lit < 0) {
        s.text->setEmphasis(std::nullopt);
        return;
    }
    const LineWord& word = s.lineWords[size_t(lit)];
    const float grown = pk::ease(pk::Ease::outQuad, static_cast<float>(std::min(1.0, (nowMs - s.litSinceMs) / kSwellMs)));
    s.text->setEmphasis(pk::Emphasis{word.first, word.count, kSungGlow, 1 + (kSungSwell - 1) * grown});
}

// The line just shown starts the following anew, from where the track is now.
void startFollowing(State& s) {
    const pk::ChannelInfo track = rt().audio().channelInfo(kTrackChannel);
    s.lineWords = kLightSungWord ? wordsOf(s.text->text()) : std::vector<LineWord>{};
    s.lineTrack = track.playing ? track.file : "";
    s.lineStartMs = track.positionMs;
    s.lineShownMs = rt().now();
    s.lit = -1;
    s.text->setEmphasis(std::nullopt);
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
    startFollowing(s);
}

}  // namespace

bool sungIn(const std::string& sung, const std::string& shown) {
    // Letters only, in capitals: "ABC'S" -> "ABCS", "bye-bye" -> "BYEBYE".
    const auto letters = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string inLine = letters(shown), word = letters(sung);
    if (!word.empty() && inLine.find(word) != std::string::npos) return true;
    // The alphabet is sung by the letters' names, one letter or several ("you eff oh" is UFO),
    // and "sees" is C's.
    static const std::map<std::string, char> kLetterNames = {
        {"ay", 'A'},  {"bee", 'B'}, {"see", 'C'},  {"dee", 'D'},        {"ee", 'E'},  {"eff", 'F'}, {"jee", 'G'},
        {"aitch", 'H'}, {"eye", 'I'}, {"jay", 'J'}, {"kay", 'K'},       {"ell", 'L'}, {"em", 'M'},  {"en", 'N'},
        {"oh", 'O'},  {"pee", 'P'}, {"kew", 'Q'},  {"ar", 'R'},         {"ess", 'S'}, {"tee", 'T'}, {"you", 'U'},
        {"vee", 'V'}, {"double you", 'W'}, {"ex", 'X'}, {"why", 'Y'}, {"zee", 'Z'}};
    std::string lower = sung;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string named;
    if (const auto whole = kLetterNames.find(lower); whole != kLetterNames.end()) {
        named = whole->second;
    } else {
        for (size_t i = 0; i < lower.size();) {
            size_t end = lower.find(' ', i);
            if (end == std::string::npos) end = lower.size();
            std::string name = lower.substr(i, end - i);
            const bool plural = !kLetterNames.contains(name) && name.size() > 1 && name.back() == 's';
            if (plural) name.pop_back();
            const auto letter = kLetterNames.find(name);
            if (letter == kLetterNames.end()) return false;
            named += letter->second;
            if (plural) named += 'S';
            i = end + 1;
        }
    }
    return !named.empty() && inLine.find(named) != std::string::npos;
}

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
    s.lineWords.clear();
    if (kLightSungWord && !s.follower) s.follower = rt().frameCallbacks().add(followSinging);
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
        startFollowing(s);
    }
}

void cleanUp() {
    stop();
    library().cleanUp();
    State& s = state();
    s.text.reset();
    if (s.follower) rt().frameCallbacks().remove(s.follower);
    s.follower = 0;
}

std::shared_ptr<pk::BitmapText> musicText() { return state().text; }

}  // namespace game::lyrics
