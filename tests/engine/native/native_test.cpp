// Store pages, the rating popup and the e-mail window as the addresses they open.
#include <gtest/gtest.h>

#include <string>

#include "engine/native/mail.h"
#include "engine/native/store.h"

namespace pk {

namespace {

// The console and an opener that writes what it is given there, as a headless run's openURL does.
struct Fixture {
    Console console;
    // The lambda captures this fixture's address, so a fixture must not be copied or moved. The
    // console is declared first because the links are built on it.
    NativeLinks links{console, [this](const std::string& address) { console.log("open: " + address); }};
    Fixture() { console.setEcho(false); }
    // Needs at least one line written beforehand, since back() on an empty list is undefined.
    std::string lastLine() const { return console.lines().back(); }
};

// The first id goes into the google and amazon addresses, the second into the apple one.
const StoreIds kIds{"org.example.app", "123456"};

}  // namespace

TEST(Native, PercentEncodingKeepsAnyTextInOneField) {
    struct Case {
        std::string text, encoded;
    };
    // Encoding works byte by byte: the two UTF-8 bytes C3 A1 become %C3%A1, while letters, digits
    // and -._~ stay as they are.
    const Case cases[] = {
        {"", ""},
        {"Plinkaroo 3 on Google (2.6 Pixel 7)", "Plinkaroo%203%20on%20Google%20%282.6%20Pixel%207%29"},
        {"a&b=c?d#e/f+g%h", "a%26b%3Dc%3Fd%23e%2Ff%2Bg%25h"},
        {"line\nbreak\r", "line%0Abreak%0D"},
        {"Gal\xC3\xA1xy", "Gal%C3%A1xy"},
        {"keep-._~AZaz09", "keep-._~AZaz09"},
    };
    for (const Case& c : cases) EXPECT_EQ(percentEncode(c.text), c.encoded) << c.text;
}

TEST(Native, MailWindowOpensEncodedMailtoAddress) {
    Fixture f;
    showMailWindow(f.links, "help@example.org", "Hi & bye? #1");
    EXPECT_EQ(f.lastLine(), "open: mailto:help@example.org?subject=Hi%20%26%20bye%3F%20%231");
    // A question mark in the recipient is encoded too, or the query would begin there and swallow
    // the rest of the address.
    EXPECT_EQ(mailtoAddress("odd?x@example.org", "s"), "mailto:odd%3Fx@example.org?subject=s");
}

TEST(Native, StorePagesAndRatingByPlatform) {
    struct Case {
        std::string platform, page, rating;
    };
    const Case cases[] = {
        {"google", "https://play.google.com/store/apps/details?id=org.example.app",
         "open: https://play.google.com/store/apps/details?id=org.example.app"},
        {"amazon", "https://www.amazon.com/gp/mas/dl/android?p=org.example.app",
         "open: https://www.amazon.com/gp/mas/dl/android?p=org.example.app"},
        {"apple", "https://apps.apple.com/app/id123456", "open: https://apps.apple.com/app/id123456?action=write-review"},
        {"nabi", "", "rating: no store page for platform nabi"},
    };
    // The list names only google and amazon, yet the apple case still gets its popup.
    const RatingOptions options{kIds, {"google", "amazon"}};
    for (const Case& c : cases) {
        // A fresh console for each case, so the last line cannot be left over from the case
        // before.
        Fixture f;
        EXPECT_EQ(appStorePage(c.platform, kIds), c.page) << c.platform;
        // The result tells whether a page was opened; for nabi it is false and the console gets
        // the reason.
        EXPECT_EQ(showRatingPopup(f.links, c.platform, options), !c.page.empty()) << c.platform;
        EXPECT_EQ(f.lastLine(), c.rating);
    }

    Fixture f;
    EXPECT_FALSE(showRatingPopup(f.links, "amazon", {kIds, {"google"}})) << "a store left out of the options has no popup";
    EXPECT_EQ(appStorePage("apple", {"org.example.app", ""}), "");
    showStorePage(f.links, "");
    EXPECT_EQ(f.lastLine(), "store: no address to open");
    showStorePage(f.links, "https://example.org/dev");
    EXPECT_EQ(f.lastLine(), "open: https://example.org/dev");
}

}  // namespace pk
