#pragma once
// What the game does differently on each platform a build is made for, one row per platform tag.
// The tag itself stays a string where it leaves the game (the engine's store calls, the mail's
// subject); decisions read the row.
#include <string>

namespace game {

struct Platform {
    const char* tag;
    bool android;            // start-up picks the system-UI mode
    bool parentsArea;        // the menu offers the "Parents" button
    bool backKey;            // the app listens to a back key
    const char* page;        // the parents' information page; null: none
    const char* moreGames;   // where "More Games" leads; empty: nowhere
    const char* ratingPage;  // where "Rate Game" leads; null: the store's rating popup
};

// The row for `tag`; a tag without one gets a row that offers no pages and no Android modes.
const Platform& platformOf(const std::string& tag);

}  // namespace game
