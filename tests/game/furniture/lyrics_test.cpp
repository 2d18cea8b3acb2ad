// The sung line: timing of a lyric table, capitals, stop, and the last line dissolving.
#include <gtest/gtest.h>

#include "game/libs/lyrics.h"
#include "tests/game/furniture/support.h"

namespace furniture_test {

namespace {

// The lyrics are reached through free functions and outlive a single test unless cleaned up. This
// destructor runs before that of the Furniture base, so the line is taken down while the app still
// exists.
struct Lyrics : Furniture {
    Lyrics() {
        game::lyrics::init();
        game::lyrics::scale(0.6f);
    }
    ~Lyrics() { game::lyrics::cleanUp(); }
    // Needs the text object, so call it only between init() and cleanUp(): after cleanUp()
    // musicText() is null.
    std::string text() { return game::lyrics::musicText()->text(); }
    int shown() { return game::lyrics::musicText()->shownLetters(); }
};

}  // namespace

TEST(Lyrics, ABlankFirstLinePausesThenLinesFollowInCapitals) {
    Lyrics app;
    // The number beside a line is how long it stays, in ms. The blank one holds the screen empty
    // until 5500, so the looks at 5400 and 5600 fall on either side of the change.
    const game::lyrics::Table table = {{" ", 5500}, {"The wheels on the bus", 2000}, {"go round, and round.", 2000}};
    game::lyrics::saySentence(table);
    app.advance(5400);
    EXPECT_EQ(app.shown(), 0);
    app.advance(200);
    EXPECT_EQ(app.text(), "THE WHEELS ON THE BUS");
    // Spaces are not counted: 3 + 6 + 2 + 3 + 3 letters.
    EXPECT_EQ(app.shown(), 17);
    app.advance(2000);
    EXPECT_EQ(app.text(), "GO ROUND, AND ROUND.");
    EXPECT_FALSE(app.consoleHas("no glyph"));
    // Bottom centre of the visible screen.
    const pk::Bounds b = game::lyrics::musicText()->contentBounds();
    EXPECT_NEAR((b.xMin + b.xMax) / 2, 480, 0.5f);
    EXPECT_NEAR(b.yMax, game::globals().bottomY, 0.5f);
}

TEST(Lyrics, StopDuringLineThreeOfFiveClearsAndNothingMoreShows) {
    Lyrics app;
    game::lyrics::saySentence({{"one", 1000}, {"two", 1000}, {"three", 1000}, {"four", 1000}, {"five", 1000}});
    // The third line stands from 2000 to 3000 ms, so this stops in the middle of it with two lines
    // still to come.
    app.advance(2500);
    ASSERT_EQ(app.text(), "THREE");
    game::lyrics::stop();
    EXPECT_EQ(app.text(), "");
    app.advance(5000);
    EXPECT_EQ(app.text(), "");
}

TEST(Lyrics, TheLastLineStandsThenDissolvesLeftToRightAndTheAreaStaysEmpty) {
    Lyrics app;
    game::lyrics::saySentence({{"first", 1000}, {"ab cd", 0}});
    app.advance(1000 + 1400);
    ASSERT_EQ(app.text(), "AB CD");
    EXPECT_EQ(app.shown(), 4);
    app.advance(3100);  // 3000 ms into the first letter's 6000
    const auto text = game::lyrics::musicText();
    const auto first = text->letterLook(0), last = text->letterLook(3);
    // A dissolving letter grows as it fades. Index 3 is the "D", since the space has no index, and
    // it is less faded because it began later.
    EXPECT_GT(first.scale, 1.1f);
    EXPECT_LT(first.alpha, 0.5f);
    EXPECT_LT(first.alpha, last.alpha);
    // The first letter needs 3000 ms more; the rest gives the letters that began after it time to
    // finish.
    app.advance(3000 + 4 * 40);
    EXPECT_EQ(app.shown(), 0);
    // Only the letters are gone. The text object stays on the screen for the next table to use.
    EXPECT_FALSE(text->removed());
    app.advance(10000);
    EXPECT_EQ(app.shown(), 0);
    // A new table starts from a plain line again.
    game::lyrics::saySentence({{"again", 1000}, {"end", 0}});
    // Checked without advancing: the first line shows within the call itself, and the dissolve of
    // the old line must not carry over to its letters.
    EXPECT_EQ(app.shown(), 5);
}

TEST(Lyrics, CleanUpAndInitLeaveNothingOfTheOldTable) {
    Lyrics app;
    game::lyrics::saySentence({{"one", 1000}, {"two", 0}});
    // A second init() in the middle of a table must drop what was still to come, or "two" would
    // appear at 1000 ms.
    game::lyrics::init();
    app.advance(2000);
    EXPECT_EQ(app.text(), "");

    game::lyrics::saySentence({{"one", 1000}, {"two", 0}});
    // Keeps the object alive past cleanUp(), so that its removal can be checked.
    auto text = game::lyrics::musicText();
    game::lyrics::cleanUp();
    EXPECT_TRUE(text->removed());
    EXPECT_EQ(game::lyrics::musicText(), nullptr);
    // With no text to write to, this call must do no harm, and must leave nothing behind that
    // writes into the line made by the next init().
    game::lyrics::saySentence({{"three", 0}});
    app.advance(2000);
    game::lyrics::init();
    EXPECT_EQ(app.text(), "");
}

TEST(Lyrics, ASpaceReadsAsASpace) {
    Lyrics app;
    const auto width = [&](const std::string& line) {
        game::lyrics::musicText()->setText(line);
        return game::lyrics::musicText()->width();
    };
    // What one capital and one blank add to a line, as drawn.
    const float letter = (width("ABCDEFGHIJKLMNOPQRSTUVWXYZ") - width("A")) / 25;
    // Taking one width from another cancels whatever a line has only once, such as its edges. Four
    // letters hold three blanks, and the alphabet has 25 letters more than "A".
    const float blank = (width("A B C D") - width("ABCD")) / 3;
    EXPECT_GE(blank, 0.4f * letter) << "letters named one by one must not run together";
    EXPECT_LE(blank, letter) << "nor fall apart";
}

}  // namespace furniture_test

namespace furniture_test {

TEST(Lyrics, ALineTooWideForTheScreenIsDrawnSmallerToFit) {
    Lyrics app;
    game::lyrics::saySentence({{"Short line", 1000}, {"Quail rat sun top ufo van and a very long tail", 1000}});
    app.advance(20);
    // Taken now because the next line is shown by the same object, whose bounds then change.
    const pk::Bounds shortLine = game::lyrics::musicText()->contentBounds();
    EXPECT_FLOAT_EQ(game::lyrics::musicText()->xScale, 1) << "a line that fits keeps its size";
    app.advance(1000);
    const pk::Bounds b = game::lyrics::musicText()->contentBounds();
    EXPECT_GE(b.xMin, game::globals().leftX);
    EXPECT_LE(b.xMax, game::globals().rightX);
    EXPECT_NEAR(b.yMax, game::globals().bottomY, 0.5f) << "still standing on the bottom edge";
    // The height shrinks as well, so the line is scaled as a whole and not just squeezed sideways.
    EXPECT_LT(b.height(), shortLine.height());
}

}  // namespace furniture_test

namespace furniture_test {

TEST(Lyrics, ALongTableKeepsTimeWithTheRecording) {
    Lyrics app;
    // Line times that never fall on a frame: timed from the frames that showed them, the lines
    // would drift behind by up to a frame each.
    game::lyrics::Table table;
    for (int i = 0; i < 20; ++i) table.push_back({"line " + std::to_string(i), 1010});
    game::lyrics::saySentence(table);
    app.advance(19 * 1010 - 20);
    EXPECT_EQ(app.text(), "LINE 18");
    app.advance(40);
    EXPECT_EQ(app.text(), "LINE 19");
}

}  // namespace furniture_test
