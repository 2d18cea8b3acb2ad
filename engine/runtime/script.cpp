/*
 * Replays a text script against a Runtime. runScript reads one line at a time and turns its
 * command into queued input, passed frames, a file or a check; the first line that fails ends the
 * run, with its number in the message. Input is only queued by the command, so frames are stepped
 * after it to let the app take it up. tap, tap-name, tap-sound and drag share touch id 1, and the
 * key command hands over to pressKey.
 */
#include "engine/runtime/script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"
#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"

namespace pk {

namespace {

TouchPhase phaseFromName(const std::string& name, bool& ok) {
    ok = true;
    if (name == "began") return TouchPhase::began;
    if (name == "moved") return TouchPhase::moved;
    if (name == "ended") return TouchPhase::ended;
    if (name == "cancelled") return TouchPhase::cancelled;
    ok = false;
    return TouchPhase::began;
}

}  // namespace

ScriptResult runScript(Runtime& rt, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // number is captured by reference, so the message names the line being run; blank and comment
    // lines count too.
    auto fail = [&](const std::string& why) { return ScriptResult{false, "line " + std::to_string(number) + ": " + why}; };
    while (std::getline(lines, line)) {
        ++number;
        // An app that asks to close ends the script as a success: the lines left, expect-scene
        // included, are not run.
        if (rt.closeRequested()) break;
        // The cut is at the first '#' anywhere in the line, so no name or file can contain one.
        // Words are read with >>, so none can contain a space either.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        if (cmd == "wait") {
            double ms = 0;
            if (!(in >> ms) || ms < 0) return fail("wait needs a time in ms");
            rt.advance(ms);
        } else if (cmd == "tap") {
            float x = 0, y = 0;
            // Stays at 50 when the line gives no hold: a read at the end of the line fails before
            // it stores anything.
            double hold = 50;
            if (!(in >> x >> y)) return fail("tap needs X Y");
            in >> hold;
            rt.input().queueTouch(1, TouchPhase::began, x, y);
            // The finger stays down for a frame at least, even with a hold of 0, so began is not
            // followed by ended in the same step.
            rt.advance(std::max(Runtime::kFrameMs, hold));
            rt.input().queueTouch(1, TouchPhase::ended, x, y);
            rt.step();
        } else if (cmd == "tap-name") {
            // Taps the centre of the first object of that name.
            std::string name;
            double hold = 50;
            if (!(in >> name)) return fail("tap-name needs a name");
            in >> hold;
            const auto obj = rt.stage().find(name);
            if (!obj) return fail("no object named " + name);
            const Bounds b = obj->contentBounds();
            const float x = (b.xMin + b.xMax) * 0.5f, y = (b.yMin + b.yMax) * 0.5f;
            rt.input().queueTouch(1, TouchPhase::began, x, y);
            rt.advance(std::max(Runtime::kFrameMs, hold));
            rt.input().queueTouch(1, TouchPhase::ended, x, y);
            rt.step();
        } else if (cmd == "tap-sound") {
            // Touches the named object and counts the frames until a channel starts to play.
            std::string name;
            if (!(in >> name)) return fail("tap-sound needs a name");
            const auto obj = rt.stage().find(name);
            if (!obj) return fail("no object named " + name);
            auto playing = [&] {
                std::vector<bool> on;
                for (int c = 1; c <= Audio::kChannels; ++c) on.push_back(rt.audio().channelInfo(c).playing);
                return on;
            };
            // Channels that play before the touch are noted, so a song in progress is not taken
            // for the answer. A restart on such a channel is not counted either.
            const std::vector<bool> before = playing();
            const Bounds b = obj->contentBounds();
            const float x = (b.xMin + b.xMax) * 0.5f, y = (b.yMin + b.yMax) * 0.5f;
            rt.input().queueTouch(1, TouchPhase::began, x, y);
            int frames = 0;
            bool heard = false;
            // A sound that starts in the first frame after the touch counts as 1. After 60 frames
            // without one the loop gives up and logs none, which does not fail the script.
            while (!heard && frames < 60) {
                rt.step();
                ++frames;
                const std::vector<bool> now = playing();
                for (size_t c = 0; c < now.size(); ++c) heard = heard || (now[c] && !before[c]);
            }
            rt.input().queueTouch(1, TouchPhase::ended, x, y);
            rt.step();
            rt.console().log(heard ? "tap-to-sound: " + std::to_string(frames) + " frames" : "tap-to-sound: none");
        } else if (cmd == "touch") {
            int id = 0;
            std::string phaseName;
            float x = 0, y = 0;
            if (!(in >> id >> phaseName >> x >> y)) return fail("touch needs ID PHASE X Y");
            bool ok = false;
            const TouchPhase phase = phaseFromName(phaseName, ok);
            if (!ok) return fail("unknown touch phase " + phaseName);
            rt.input().queueTouch(id, phase, x, y);
            rt.step();
        } else if (cmd == "drag") {
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            double ms = 0;
            if (!(in >> x1 >> y1 >> x2 >> y2 >> ms)) return fail("drag needs X1 Y1 X2 Y2 MS");
            // A part of a frame is dropped, and a time shorter than a frame still gives one move.
            // With 4 steps from x 0 to 100 the moves go to 25, 50, 75 and 100, so the finger is on
            // the end point before it lifts.
            const int steps = std::max(1, static_cast<int>(ms / Runtime::kFrameMs));
            rt.input().queueTouch(1, TouchPhase::began, x1, y1);
            rt.step();
            for (int i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / steps;
                rt.input().queueTouch(1, TouchPhase::moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
                rt.step();
            }
            rt.input().queueTouch(1, TouchPhase::ended, x2, y2);
            rt.step();
        } else if (cmd == "key") {
            std::string name;
            double hold = Runtime::kFrameMs;
            if (!(in >> name)) return fail("key needs a name");
            in >> hold;
            pressKey(rt, name, hold);
        } else if (cmd == "wheel") {
            float x = 0, y = 0, lines = 0;
            if (!(in >> x >> y >> lines)) return fail("wheel needs X Y LINES");
            rt.input().queueWheel(x, y, lines);
            rt.step();
        } else if (cmd == "shot") {
            std::string file;
            if (!(in >> file)) return fail("shot needs a file");
            if (!rt.saveScreenshot(file)) return fail("cannot write " + file);
        } else if (cmd == "dump") {
            std::string file;
            if (!(in >> file)) return fail("dump needs a file");
            std::ofstream out(file);
            out << rt.dumpState();
            if (!out) return fail("cannot write " + file);
        } else if (cmd == "expect-scene") {
            std::string name;
            if (!(in >> name)) return fail("expect-scene needs a name");
            const std::string current = rt.scenes().currentName();
            // gotoScene sets the current name when a transition begins, so this passes while the
            // new scene is still sliding or fading in.
            if (current != name) return fail("expected scene " + name + ", current scene is " + (current.empty() ? "none" : current));
        } else if (cmd == "hide" || cmd == "show") {
            rt.setHidden(cmd == "hide");
        } else if (cmd == "resize") {
            int w = 0, h = 0;
            if (!(in >> w >> h) || w <= 0 || h <= 0) return fail("resize needs W H");
            rt.resize(w, h);
        } else {
            return fail("unknown command " + cmd);
        }
    }
    return {};
}

void pressKey(Runtime& rt, const std::string& name, double holdMs) {
    constexpr long kRepeatAfterFrames = 30, kRepeatEveryFrames = 2;
    // Rounds up to whole frames. The 1e-6 keeps an exact hold from gaining a frame when the
    // division lands a hair above it: 30.0000000001 gives 30, while 30.5 gives 31.
    const long frames = std::max(1L, static_cast<long>(std::ceil(holdMs / Runtime::kFrameMs - 1e-6)));
    rt.input().queueKey(name, true);
    for (long i = 0; i < frames && !rt.closeRequested(); ++i) {
        // A hold of 36 frames sends repeats at i = 30, 32 and 34.
        if (i >= kRepeatAfterFrames && (i - kRepeatAfterFrames) % kRepeatEveryFrames == 0)
            rt.input().queueKey(name, true, true);
        rt.step();
    }
    rt.input().queueKey(name, false);
    rt.step();
}

}  // namespace pk
