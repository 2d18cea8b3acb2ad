#!/usr/bin/env python3
"""Writes assets/song2/song.track.json: ten verses of the marching song at the verse offsets."""
import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
import json

OFFSETS = [4000, 26500, 52800, 79250, 104000, 128200, 154100, 178000, 200000, 224300]
END_MS = 251300
BEAT_MS = 500  # tempo 120

NUMBERS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]
STOPS = [["sucks", "his", "thumb"], ["ties", "his", "shoe"], ["climbs", "a", "tree"], ["shuts", "the", "door"],
         ["takes", "a", "dive"], ["picks", "up", "sticks"], ["prays", "to", "heaven"], ["shuts", "the", "gate"],
         ["checks", "the", "time"], ["shouts", "again"]]

# Each line: (word, note, beats); lines last 4, 4, 4, 4, 4, 4, 6, 6, 4 beats (2000 ms a line of 4).
def march_line(n, last):
    return [("ants", "E4", 0.5), ("march", "A4", 1), (n, "C5", 1), ("by", "B4", 0.5), (n, last, 1)]

def stop_line(words):
    if len(words) == 2:
        return [("little", "G4", 0.5), ("one", "C5", 0.5), (words[0], "C5", 1), (words[1], "A4", 2)]
    a, b, c = words
    return [("little", "G4", 0.5), ("one", "C5", 0.5), (a, "C5", 0.5), (b, "B4", 0.5), (c, "A4", 2)]

def lines(verse):
    n = NUMBERS[verse]
    return [
        march_line(n, "A4"),
        [("hurrah", "D5", 2), ("hurrah", "E5", 2)],
        march_line(n, "E4"),
        [("hurrah", "D5", 2), ("hurrah", "C5", 2)],
        march_line(n, "A4"),
        stop_line(STOPS[verse]),
        [("they", "E4", 0.5), ("all", "A4", 0.5), ("go", "A4", 0.5), ("marching", "C5", 1.5), ("down", "B4", 3)],
        [("to", "A4", 0.5), ("get", "G4", 0.5), ("out", "E4", 1), ("of", "E4", 0.5), ("the", "G4", 0.5), ("rain", "A4", 3)],
        [("boom", "A4", 1), ("boom", "A4", 1), ("boom", "A4", 2)],
    ]

# Harmony, one chord a beat, for the nine lines (40 beats).
AM, C, G, E, DM = "A3+C4+E4", "G3+C4+E4", "G3+B3+D4", "G#3+B3+E4", "A3+D4+F4"
CHORDS = ([AM] * 4 + [G, G, C, C] + [AM] * 4 + [G, G, AM, AM] + [AM] * 4 + [C, C, G, AM] +
          [AM, AM, AM, AM, E, E] + [AM, C, AM, C, E, AM] + [AM, AM, AM, AM])
ROOTS = {AM: ("A2", "E2"), C: ("C3", "G2"), G: ("G2", "D3"), E: ("E2", "B2"), DM: ("D3", "A2")}

def fmt(x):
    return ("%.4f" % x).rstrip("0").rstrip(".")

melody, voice_words, bass, comp, drums, timp, glock = [], [], [], [], [], [], []

def rest(part, beats):
    if beats > 1e-6:
        part.append("r:" + fmt(beats))

MARCH = "36+38:0.5 38:0.25 38:0.25 38:0.5 38:0.5 36+38:0.5 38:0.25 38:0.25 38:0.5 38:0.5"

def interlude(beats, final=False):
    whole = int(beats)
    frac = beats - whole
    bars, extra = divmod(whole, 4)
    for i in range(bars - 1 if final else bars):
        drums.append(MARCH)
        bass.append("A2:1 E2:1 A2:1 E2:1")
        comp.append("r:0.5 A3+C4+E4:0.5 r:0.5 A3+C4+E4:0.5 r:0.5 G3+C4+E4:0.5 r:0.5 G3+B3+D4:0.5")
        glock.append("E5:0.5 A5:0.5 C6:0.5 B5:0.5 A5:1 E5:1" if i % 2 == 0 else "D6:1 C6:1 B5:1 A5:1")
        melody.append("r:4")
        timp.append("r:4")
    if final:
        # The closing chord rings to the very end, so the song never stops short of it.
        hold = fmt(4 + extra + frac)
        drums.append("49+36:" + hold)
        bass.append("A2:" + hold)
        comp.append("A3+C4+E4+A4:" + hold)
        glock.append("A5:" + hold)
        melody.append("A4+E5:" + hold)
        timp.append("A2:" + hold)
        return
    for part in (drums, bass, comp, glock, melody, timp):
        rest(part, extra + frac)

# Introduction: 8 beats of drum roll and a trumpet call.
drums.append("(38:0.25)*12 36+49:1 " + MARCH)
melody.append("E4:0.5 E4:0.5 A4:1 E4:0.5 A4:0.5 C5:1 B4:1 A4:2 r:1")
bass.append("r:4 A2:1 E2:1 A2:1 E2:1")
comp.append("r:8")
glock.append("r:8")
timp.append("A2:1 r:3 r:4")

position = 8.0  # beats
for v in range(10):
    start = OFFSETS[v] / BEAT_MS
    gap = start - position
    assert gap >= -1e-6, (v, gap)
    if gap > 1e-6:
        interlude(gap)
    position = start
    beat = start
    for i, line in enumerate(lines(v)):
        for word, note, beats in line:
            voice_words.append({"text": word, "at": round(beat, 4), "beats": beats * 0.9, "note": note})
            melody.append("%s:%s" % (note, fmt(beats)))
            beat += beats
    for chord in CHORDS:
        lo, hi = ROOTS[chord]
        bass.append("%s:1" % lo)
        comp.append("r:0.5 %s:0.5" % chord)
    drums.append(" ".join([MARCH] * 9) + " 36+49:1 36+49:1 36+49:2")
    timp.append("r:36 A2:1 A2:1 A2:2")
    glock.append("r:40")
    position += 40

# After verse ten: march out with a final chord.
interlude(END_MS / BEAT_MS - position, final=True)

track = {
    "tempo": 120,
    "tail": 3,
    "voice": "slt",
    "voiceGain": 0.9,
    "parts": [
        {"program": 56, "channel": 0, "volume": 72, "velocity": 90, "pan": 50, "gate": 0.85, "notes": " ".join(melody)},
        {"program": 58, "channel": 1, "volume": 100, "velocity": 95, "pan": 64, "gate": 0.6, "notes": " ".join(bass)},
        {"program": 0, "channel": 2, "volume": 70, "velocity": 70, "pan": 78, "gate": 0.5, "notes": " ".join(comp)},
        {"program": 9, "channel": 3, "volume": 75, "velocity": 85, "pan": 40, "gate": 0.9, "notes": " ".join(glock)},
        {"program": 47, "channel": 4, "volume": 110, "velocity": 110, "gate": 0.9, "notes": " ".join(timp)},
        {"channel": 9, "volume": 80, "velocity": 80, "notes": " ".join(drums)},
    ],
    "words": voice_words,
}
with open(os.path.join(REPO, 'assets/song2/song.track.json'), "w") as f:
    f.write(json.dumps(track, indent=1) + "\n")
