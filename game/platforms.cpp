#include "game/platforms.h"

#include "game/config.h"

namespace game {

namespace {

// Store builds send grown-ups to the maker's catalogue in that store and rate through the store's
// popup; nabi and samsung builds have no parents' area. A desktop has no store: both links lead to
// the game's own pages.
constexpr Platform kPlatforms[] = {
    {"google", true, true, true, "html/google.html", config::kGoogleDeveloperPage, nullptr},
    {"amazon", false, true, true, "html/amazon.html", config::kAmazonMakerSearch, nullptr},
    {"apple", false, true, false, "html/apple.html", config::kAppleArtistPage, nullptr},
    {"nabi", true, false, true, nullptr, "", nullptr},
    {"samsung", true, false, true, nullptr, "", nullptr},
    {"desktop", false, true, true, "html/desktop.html", config::kGamesPage, config::kRatingPage},
};

constexpr Platform kUnknown = {"", false, true, true, nullptr, "", nullptr};

}  // namespace

const Platform& platformOf(const std::string& tag) {
    for (const Platform& platform : kPlatforms)
        if (tag == platform.tag) return platform;
    return kUnknown;
}

}  // namespace game
