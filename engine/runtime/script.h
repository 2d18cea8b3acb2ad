#pragma once
// The headless runner's script: one command a line, '#' starts a comment.
//   wait MS | tap X Y [HOLD_MS] | touch ID PHASE X Y | drag X1 Y1 X2 Y2 MS | key NAME [HOLD_MS]
//   shot FILE | dump FILE | expect-scene NAME | resize W H
//   hide | show               the window is minimised or hidden, then shown again
//   tap-name NAME [HOLD_MS]   tap the centre of the named object
//   tap-sound NAME            touch it and log how many frames pass until a sound starts
#include <string>

namespace pk {

class Runtime;

struct ScriptResult {
    bool ok = true;
    std::string message;
};

// Runs the script text against the runtime; stops early when the app asks to close.
ScriptResult runScript(Runtime& runtime, const std::string& text);

// A key pressed and held for `holdMs` (at least a frame), then let go, as a keyboard sends it:
// held past half a second, it is pressed again every two frames (the system's key repeat).
void pressKey(Runtime& runtime, const std::string& name, double holdMs);

}  // namespace pk
