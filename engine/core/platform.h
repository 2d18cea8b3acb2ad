#pragma once
// Facts about the device the app runs on, as the platform reports them.
#include <string>

namespace pk {

// Whether work may go to library threads. A browser page without shared memory has one thread:
// there the work is done when it is needed instead.
#ifdef __EMSCRIPTEN__
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

struct Insets {
    float top = 0, left = 0, bottom = 0, right = 0;  // content units
};

// How the back key behaves. A phone's back key (and a browser's back gesture): the menu's back
// asks for a second press and two quick presses close the app. A desktop keyboard, where a
// toddler may mash the keys: a press never does more than one screen's back, and only holding
// Escape on the menu closes the app. Each platform's start picks one; scenes never look.
enum class KeyStyle { phone, desktop };

struct PlatformFacts {
    std::string platform = "google";  // the build's store tag
    bool device = false;              // false: the desktop simulator
    std::string osVersion = "";
    std::string appName = "Plinkaroo 3";
    std::string appVersion = "2.6";
    std::string model = "Desktop";
    Insets safeInsets;
    KeyStyle keys = KeyStyle::phone;
};

}  // namespace pk
