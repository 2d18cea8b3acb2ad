#!/usr/bin/env python3
"""The game in a real window on a virtual X display, driven by real X events (xdotool) under a
real window manager (openbox), as a parent meets it on a desktop:

- minimised, the game's clock and its sound stand still (the audio device's own output, written
  by OpenAL Soft's wave-file device, is silent while hidden and sounds again afterwards); with
  another window in front, and the focus on it, the sound goes on;
- a resize and F11 in the menu and in every song fill the screen: no black bars, the buttons in
  the screen's corners (screenshots grabbed from the X server);
- a burst of Escape presses in a song goes no further than the menu; Escape held on the menu
  quits;
- the next start restores the size and full screen, a second start raises the first and exits 0,
  --fullscreen and a broken settings file are honoured.

Run under xvfb-run with a 1600x900 screen. Screenshots are left in --out for a look.
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import time

SCREEN_W, SCREEN_H = 1600, 900
WINDOW_W, WINDOW_H = 1040, 780  # the 4:3 window the test resizes to; with its title bar it fits the screen
CONTENT_W, CONTENT_H = 960, 640
CORNER = 45  # px: the Parents button in the screen's corner reaches into this square; at the 3:2 area's corner it does not

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def run(*args, check_rc=True, **kw):
    r = subprocess.run(args, capture_output=True, text=True, **kw)
    if check_rc and r.returncode != 0:
        raise RuntimeError(f"{' '.join(args)}: {r.stderr.strip()}")
    return r.stdout


def xdo(*args):
    return run("xdotool", *args, check_rc=False)


class Game:
    def __init__(self, binary, env, log, *options):
        self.log_path = log
        self.log = open(log, "w")
        self.proc = subprocess.Popen([binary, *options], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.wid = None
        self.find_window(timeout=15)
        if not self.wid:
            raise RuntimeError("the game's window did not appear")
        xdo("windowactivate", "--sync", self.wid)

    def find_window(self, timeout):
        deadline = time.time() + timeout
        self.wid = None
        while time.time() < deadline and not self.wid:
            out = xdo("search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "Plinkaroo 3").split()
            self.wid = out[0] if out else None
            if not self.wid:
                time.sleep(0.1)

    def geometry(self):
        out = xdo("getwindowgeometry", "--shell", self.wid) if self.wid else ""
        values = dict(line.split("=") for line in out.split() if "=" in line)
        if "WIDTH" not in values:
            # The window went away under us (unmapped or made anew while going full screen at
            # start-up, which a slow build shows): look for it again and ask next time.
            self.find_window(timeout=2)
            return None
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def wait_geometry(self, size, timeout=8):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.geometry() == size:
                time.sleep(0.4)  # the game's next frames are drawn at the new size
                return True
            time.sleep(0.05)
        return False

    def key(self, *keys, delay=None):
        args = ["key", "--clearmodifiers"]
        if delay is not None:
            args += ["--delay", str(delay)]
        xdo(*args, *keys)

    def click(self, x, y):
        xdo("mousemove", "--sync", str(int(x)), str(int(y)))
        xdo("click", "1")

    def close(self):
        """The window's close button, as the window manager passes it on (alt+F4)."""
        for _ in range(3):
            xdo("windowactivate", "--sync", self.wid)
            self.key("alt+F4")
            try:
                return self.proc.wait(timeout=4)
            except subprocess.TimeoutExpired:
                continue
        return self.wait_exit(timeout=1)

    def wait_exit(self, timeout=5):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None

    def console(self):
        self.log.flush()
        with open(self.log_path) as f:
            return f.read().splitlines()


def grab(path, wid=None):
    """The window (or the whole screen) as PNG for a look, and as RGB rows for the checks."""
    size = None
    args = ["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0"]
    if wid:
        out = xdo("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=") for line in out.split() if "=" in line)
        size = int(values["WIDTH"]), int(values["HEIGHT"])
        args += ["-window_id", wid]
    else:
        size = SCREEN_W, SCREEN_H
    raw = path[:-4] + ".rgb"
    err = subprocess.run([*args, "-i", os.environ["DISPLAY"], "-frames:v", "1", "-update", "1", path,
                          "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", raw], capture_output=True, text=True).stderr
    if not os.path.exists(raw):
        raise RuntimeError(f"{path}: nothing grabbed: {err.strip()}")
    with open(raw, "rb") as f:
        data = f.read()
    os.remove(raw)
    if len(data) != size[0] * size[1] * 3:
        raise RuntimeError(f"{path}: {len(data)} bytes grabbed for {size[0]}x{size[1]}: {err}")
    return Image(size[0], size[1], data)


class Image:
    def __init__(self, w, h, data):
        self.w, self.h, self.data = w, h, data

    def px(self, x, y):
        i = (y * self.w + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def black_share(self, points):
        points = list(points)
        return sum(1 for x, y in points if max(self.px(x, y)) < 12) / len(points)

    def no_bars(self):
        edges = [(1, y) for y in range(self.h)] + [(self.w - 2, y) for y in range(self.h)]
        edges += [(x, 1) for x in range(self.w)] + [(x, self.h - 2) for x in range(self.w)]
        return self.black_share(edges) < 0.03

    def button_in_corner(self, right):
        """The white middle of the home button (top left) or the play/stop button (top right)
        where it sits when the buttons follow the screen's corners."""
        scale = min(self.w / CONTENT_W, self.h / CONTENT_H)
        middle = (37.5 if right else 29) * scale
        x, y = (self.w - middle if right else middle), middle
        return all(min(self.px(int(x + dx), int(y + dy))) > 225 for dx in (-3, 0, 3) for dy in (-3, 0, 3))

    def warm_in_corner(self, right):
        xs = range(self.w - CORNER, self.w) if right else range(CORNER)
        n = 0
        for y in range(CORNER):
            for x in xs:
                r, g, b = self.px(x, y)
                n += r > 190 and r - b > 90 and r - g > 25
        return n >= 120


def grab_until(path, ok, wid=None, timeout=15):
    """Grabs until the picture passes (a loaded machine may run the game's clock late)."""
    deadline = time.time() + timeout
    while True:
        img = grab(path, wid)
        if ok(img) or time.time() > deadline:
            return img
        time.sleep(0.3)


def content_to_screen(x, y, w, h):
    scale = min(w / CONTENT_W, h / CONTENT_H)
    return (x + (w / scale - CONTENT_W) / 2) * scale, (y + (h / scale - CONTENT_H) / 2) * scale


def wav_window(path, size, window_s=0.1):
    """Which window of wav_levels the device had reached when its file was `size` bytes long."""
    with open(path, "rb") as f:
        d = f.read(4096)
    i = 12
    while i + 8 <= len(d):
        cid, length = d[i:i + 4], struct.unpack("<I", d[i + 4:i + 8])[0]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", d[i + 8:i + 24])
        if cid == b"data":
            frame = fmt[1] * fmt[5] // 8
            return max(0, size - (i + 8)) // frame // int(fmt[2] * window_s)
        i += 8 + length
    return 0


def wav_levels(path, window_s=0.1):
    """RMS per window of the mixed output (OpenAL Soft writes 32-bit float, or 16-bit PCM)."""
    with open(path, "rb") as f:
        d = f.read()
    i, fmt, data = 12, None, b""
    while i + 8 <= len(d):
        cid, size = d[i:i + 4], struct.unpack("<I", d[i + 4:i + 8])[0]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", d[i + 8:i + 24])
        if cid == b"data":
            data = d[i + 8:i + 8 + size]
            break
        i += 8 + size
    channels, rate, bits = fmt[1], fmt[2], fmt[5]
    code = "f" if bits == 32 else "h"
    scale = 1.0 if bits == 32 else 32768.0
    frame = channels * bits // 8
    step = int(rate * window_s)
    levels = []
    for start in range(0, len(data) // frame - step, step):
        chunk = struct.unpack("<%d%s" % (step * channels, code), data[start * frame:(start + step) * frame])
        levels.append((sum(v * v for v in chunk[::8]) / (len(chunk) / 8)) ** 0.5 / scale)
    return levels


def resize_and_full_screen(game, shots, songs):
    """The menu and the given songs after a resize to a 4:3 window and after F11 at 16:9, each song
    left with a toddler's burst of back presses."""
    xdo("windowsize", "--sync", game.wid, str(WINDOW_W), str(WINDOW_H))
    xdo("windowmove", "--sync", game.wid, "0", "0")  # a window is grabbed only where it is on the screen
    check(game.wait_geometry((WINDOW_W, WINDOW_H)), "the window takes the 4:3 size")
    img = grab(os.path.join(shots, "menu-window-4x3.png"), game.wid)
    check(img.no_bars() and img.warm_in_corner(right=True), "menu, 4:3 window: no bars, Parents in the corner")
    game.key("F11")
    check(game.wait_geometry((SCREEN_W, SCREEN_H)), "F11 fills the screen")
    img = grab(os.path.join(shots, "menu-full-16x9.png"))
    check(img.no_bars() and img.warm_in_corner(right=True), "menu, full screen 16:9: no bars, Parents in the corner")

    signs = {1: (240, 192), 2: (720, 192), 3: (240, 524.8), 4: (720, 524.8)}
    for song in songs:
        game.click(*content_to_screen(*signs[song], SCREEN_W, SCREEN_H))
        # The jingle, the slide, the song under way with the back key taken and the stop button
        # shown (song 1: enabled once the bus has zoomed in).
        time.sleep(3.0)
        img = grab_until(os.path.join(shots, f"song{song}-full-16x9.png"),
                         lambda i: i.button_in_corner(right=False) and i.button_in_corner(right=True))
        if song == 1:
            time.sleep(1.0)  # and the back key is the song's a second after the first verse began
        corners = img.button_in_corner(right=False) and img.button_in_corner(right=True)
        if song == 3:
            # The bedroom starts at night; the stop button turns the light on.
            check(corners, "song 3 at night, full screen 16:9: home and stop in the corners")
            right_x = CONTENT_W + (SCREEN_W / (SCREEN_H / CONTENT_H) - CONTENT_W) / 2
            game.click(*content_to_screen(right_x - 37, 37, SCREEN_W, SCREEN_H))
            img = grab_until(os.path.join(shots, "song3-full-16x9-light.png"), lambda i: i.no_bars())
            check(img.no_bars() and img.button_in_corner(right=False), "song 3 lit, full screen 16:9: no bars")
        else:
            check(img.no_bars() and corners, f"song {song}, full screen 16:9: no bars, buttons in the corners")
        game.key("F11")
        check(game.wait_geometry((WINDOW_W, WINDOW_H)), f"song {song}: F11 back to the 4:3 window")
        img = grab_until(os.path.join(shots, f"song{song}-window-4x3.png"),
                         lambda i: i.no_bars() and i.button_in_corner(right=False) and i.button_in_corner(right=True),
                         game.wid, timeout=3)
        check(img.no_bars() and img.button_in_corner(right=False) and img.button_in_corner(right=True),
              f"song {song}, 4:3 window: no bars, buttons in the corners")
        game.key("F11")
        game.wait_geometry((SCREEN_W, SCREEN_H))
        # A toddler's burst: five presses 150 ms apart.
        game.key(*(["Escape"] * 5 if song % 2 else ["BackSpace"] * 5), delay=150)
        time.sleep(1.5)
        check(game.proc.poll() is None, f"song {song}: a burst of back presses leaves the game running")
        img = grab_until(os.path.join(shots, f"menu-after-song{song}.png"), lambda i: i.warm_in_corner(right=True))
        check(img.warm_in_corner(right=True), f"song {song}: the burst ends at the menu")
        time.sleep(0.7)  # the signs take touches again
    check(game.close() == 0, "closing the window quits with exit code 0")


def longest_quiet(levels, below=1e-4):
    longest, start, best = 0, None, None
    for i, level in enumerate(levels + [1.0]):
        if level < below and start is None:
            start = i
        if level >= below and start is not None:
            if i - start > longest:
                longest, best = i - start, start
            start = None
    return longest, best


def pause_quit_and_memory(game, binary, env, out, docs, documents, wav):
    """Minimised, the clock and the device's output stand still; Escape held on the menu quits;
    the next starts come back as the window was left."""
    time.sleep(2.0)  # the menu, its music fading in
    # Another window in front, with the focus: a parent looking at something else while the child
    # watches. Nothing pauses.
    other = subprocess.Popen(["ffplay", "-loglevel", "quiet", "-an", "-f", "lavfi", "-i", "color=c=gray:s=320x240",
                              "-window_title", "another window"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 8
    while time.time() < deadline and run("xdotool", "getwindowfocus", check_rc=False).strip() in ("", game.wid):
        time.sleep(0.1)
    focus_lost = run("xdotool", "getwindowfocus", check_rc=False).strip() not in ("", game.wid)
    away_from = os.path.getsize(wav)
    time.sleep(1.5)
    away_to = os.path.getsize(wav)
    other.terminate()
    other.wait(timeout=5)
    xdo("windowactivate", "--sync", game.wid)
    check(focus_lost, "another window took the focus")
    minimised_at = time.time()
    xdo("windowminimize", "--sync", game.wid)
    time.sleep(1.5)
    xdo("windowactivate", "--sync", game.wid)
    hidden_s = time.time() - minimised_at
    time.sleep(1.0)
    xdo("windowsize", "--sync", game.wid, str(WINDOW_W), str(WINDOW_H))
    game.wait_geometry((WINDOW_W, WINDOW_H))
    game.key("F11")
    game.wait_geometry((SCREEN_W, SCREEN_H))

    # Held until the game has gone (1.75 s on its clock; a slow build's clock may run late).
    xdo("keydown", "Escape")
    held_at = time.time()
    try:
        game.proc.wait(timeout=15)
    except subprocess.TimeoutExpired:
        pass
    held_s = time.time() - held_at
    xdo("keyup", "Escape")
    check(game.wait_exit() == 0 and held_s >= 1.7, f"Escape held on the menu quits with exit code 0 (after {held_s:.1f} s)")
    lines = game.console()
    hidden = [line for line in lines if line.startswith("hidden at ")]
    shown = [line for line in lines if line.startswith("shown at ")]
    check(len(hidden) == 1 and len(shown) == 1 and hidden[0].split()[2] == shown[0].split()[2],
          "minimised, the game's clock stood still (" + "; ".join(hidden + shown) + ")")

    # The device's own output: silent while hidden, the music before and after.
    levels = wav_levels(wav)
    # The device writes silence from its opening until the menu's music starts, which on a busy
    # machine may last longer than the time hidden: the silence looked for comes after that.
    music_from = next((i for i, level in enumerate(levels) if level > 1e-3), len(levels))
    longest, start = longest_quiet(levels[music_from:])
    start = None if start is None else start + music_from
    shutil.copy(wav, os.path.join(out, "device-run1.wav"))  # later starts write the device's file anew
    check(longest * 0.1 >= hidden_s - 0.6, f"the sound paused while hidden ({longest * 0.1:.1f} s silent of {hidden_s:.1f} s hidden)")
    # The window on each side of the silence holds its edge, part music and part silence (as
    # little as a few samples of music), so half a second is taken beyond it.
    before = levels[max(music_from, start - 6):start - 1] if start is not None else []
    after = levels[start + longest + 1:start + longest + 6] if start is not None else []
    check(len(before) == 5 and min(before) > 1e-3 and len(after) == 5 and min(after) > 1e-3,
          "the music sounded before and went on after (quietest %.4f before, %.4f after)"
          % (min(before, default=0), min(after, default=0)))
    away = levels[wav_window(wav, away_from):wav_window(wav, away_to)]
    check(len(away) >= 10 and min(away) > 1e-3,
          f"the music went on while another window had the focus ({len(away) * 0.1:.1f} s, quietest {min(away, default=0):.4f})")

    with open(os.path.join(documents, "window.json")) as f:
        first = json.load(f)
    check(first.get("fullscreen") is True and (first.get("width"), first.get("height")) == (WINDOW_W, WINDOW_H),
          f"window.json keeps full screen and the 4:3 size: {first}")

    # The next start comes back full screen; a second start raises it and leaves.
    game = Game(binary, env, os.path.join(out, "run2.log"), *docs)
    check(game.wait_geometry((SCREEN_W, SCREEN_H)), "the next start is full screen again")
    second = subprocess.run([binary, *docs], env=env, capture_output=True, text=True, timeout=10)
    check(second.returncode == 0 and "running already" in second.stdout and game.proc.poll() is None,
          "a second start raises the first and exits 0")
    game.key("F11")
    check(game.wait_geometry((WINDOW_W, WINDOW_H)), "leaving full screen gives back the remembered size")
    check(game.close() == 0, "closing the window quits with exit code 0")
    with open(os.path.join(documents, "window.json")) as f:
        settings = json.load(f)
    check(settings.get("fullscreen") is False and (settings.get("x"), settings.get("y")) == (first.get("x"), first.get("y")),
          f"the window came back to its place, and window.json keeps it: {settings}")

    # --fullscreen wins over the file; a broken file gives one line and the defaults.
    game = Game(binary, env, os.path.join(out, "run3.log"), *docs, "--fullscreen")
    check(game.wait_geometry((SCREEN_W, SCREEN_H)), "--fullscreen opens full screen")
    game.close()
    with open(os.path.join(documents, "window.json"), "w") as f:
        f.write("{ not settings")
    game = Game(binary, env, os.path.join(out, "run4.log"), *docs)
    check(game.wait_geometry((CONTENT_W, CONTENT_H)), "a broken settings file gives the default window")
    game.close()
    check(sum("window settings" in line for line in game.console()) == 1, "and one console line naming it")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--game", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--songs", help="comma-separated songs for the resize and full-screen part")
    p.add_argument("--memory", action="store_true", help="the pause, quit and remembered-window part")
    a = p.parse_args()
    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)
    shots = os.path.join(a.out, "shots")
    os.makedirs(shots)
    runtime = os.path.join(a.out, "run")
    os.makedirs(runtime, mode=0o700)
    documents = os.path.join(a.out, "documents")
    wav = os.path.join(a.out, "device.wav")
    conf = os.path.join(a.out, "alsoft.conf")
    with open(conf, "w") as f:
        f.write(f"[general]\ndrivers = wave\n[wave]\nfile = {wav}\n")
    env = {k: v for k, v in os.environ.items() if k not in ("SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "ALSOFT_DRIVERS")}
    env.update(XDG_RUNTIME_DIR=runtime, ALSOFT_CONF=conf, HOME=a.out)
    docs = ["--documents", documents]

    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    try:
        game = Game(a.game, env, os.path.join(a.out, "run1.log"), *docs)
        if a.memory:
            pause_quit_and_memory(game, a.game, env, a.out, docs, documents, wav)
        else:
            time.sleep(2.0)  # the menu
            resize_and_full_screen(game, shots, [int(k) for k in a.songs.split(",")])
    finally:
        wm.terminate()
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
