#pragma once
// The sung line along the bottom edge: one bitmap text line shared by a whole song scene. A
// lyric table's lines show one after another in capitals; the last one leaves letter by letter.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/text/bitmap_font.h"

namespace game::lyrics {

struct Line {
    std::string text;
    double time = 0;  // ms the line stays up before the next; unused for the last line
};
using Table = std::vector<Line>;

inline constexpr const char* kCharset = "FONT1";

// While a song plays on the track channel, the word being sung is lit on the line (a glow and a
// small swell of its letters), following the word times the generator writes beside each track
// ("<track>.words.json"). This is the one switch for it.
inline constexpr bool kLightSungWord = true;
inline constexpr int kTrackChannel = 1;

// Registers "FONT1" at scale 1, makes the text line in `parent` (the stage when null) at the
// middle of the visible bottom edge, and empties the pending timers.
void init(pk::Group* parent = nullptr);
void scale(float factor);
// Shows line n (from 1) and schedules the next; the last line gets the out-effect.
void saySentence(const Table& table, int n = 1);
// Puts the line back at the middle of the visible bottom edge, fitted to the new width.
void layout();
// Cancels the pending lines and empties the text.
void stop();
// stop, then removes every text object and character set.
void cleanUp();

// The text line, or null before init and after cleanUp.
std::shared_ptr<pk::BitmapText> musicText();

// "hello, world" -> "HELLO, WORLD": ASCII letters only.
std::string toCapitals(const std::string& text);

// Whether a sung word (as the word times spell it) is, or is part of, a word of the line in
// capitals: "bed" in "BED!", "wards" in "BACKWARDS,", "ay" (the letter's name) in "ABC'S".
bool sungIn(const std::string& sung, const std::string& shown);

struct SungWord {
    std::string text;
    double startMs, endMs;
};
using WordTimes = std::vector<SungWord>;

struct LineWord {
    int first, count;  // characters of the line
};

// What a run keeps (in the game's state), as a freshly loaded module would have it.
struct State {
    std::shared_ptr<pk::BitmapText> text;
    std::vector<pk::TimerHandle> timers;

    // The words of the line shown, and where the track was when it came up.
    std::vector<LineWord> lineWords;
    std::string lineTrack;
    double lineStartMs = 0;
    double lineShownMs = 0;  // on the app's clock
    int lit = -1;
    double litSinceMs = 0;
    int follower = 0;  // the frame callback
    std::map<std::string, std::shared_ptr<const WordTimes>> wordTimes;  // by track file; null: none
};


}  // namespace game::lyrics
