#!/usr/bin/env python3
"""Writes the song-2 sound sources (effects, voice clips, song, wind) into assets/song2."""
import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
import json, os, random

ROOT = os.path.join(REPO, 'assets/song2')
SFX = os.path.join(ROOT, "sfx")
os.makedirs(SFX, exist_ok=True)

def write(path, obj):
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")

def sfx(name, layers, loudness=-20):
    write(os.path.join(SFX, name + ".sfx.json"), {"loudness": loudness, "layers": layers})

def voice_track(name, formant, words, beats, loudness=-20, extra_parts=None, tempo=120):
    parts = extra_parts or [{"program": 0, "channel": 0, "notes": "r:%g" % beats}]
    write(os.path.join(SFX, name + ".track.json"),
          {"tempo": tempo, "tail": 0.5, "loudness": loudness, "voice": "slt",
           **({"formant": formant} if formant != 1 else {}), "voiceGain": 1,
           "parts": parts, "words": words})

# --- Ten little voices (a formant shift and a pitch each), eight clips each; clip 8 is the tap reaction. ---
VOICES = [(1.16, "E5"), (1.04, "B4"), (0.92, "A4"), (0.84, "G4"), (1.08, "C5"),
          (1.2, "D5"), (1.12, "A4"), (0.96, "F4"), (1, "C5"), (0.88, "G4")]
CLIPS = [
    [("hello", 0, 1.2, 0)],
    [("left", 0, 0.6, 0), ("right", 0.8, 0.8, -2)],
    [("hup", 0, 0.5, 0), ("two", 0.6, 0.7, 2)],
    [("rain", 0, 0.8, 0), ("rain", 1.0, 0.8, -3)],
    [("hurrah", 0, 1.4, 2)],
    [("let's", 0, 0.5, 0), ("go", 0.6, 0.9, 4)],
    [("march", 0, 0.7, 0), ("on", 0.8, 0.8, -2)],
    [("whee", 0, 1.2, 5)],
]
NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]

def shift(note, semis):
    name, octave = note[:-1], int(note[-1])
    key = NOTE_NAMES.index(name) + 12 * (octave + 1) + semis
    return "%s%d" % (NOTE_NAMES[key % 12], key // 12 - 1)

for k, (formant, base) in enumerate(VOICES, start=1):
    for m, clip in enumerate(CLIPS, start=1):
        words = [{"text": t, "at": at, "beats": b, "note": shift(base, s)} for t, at, b, s in clip]
        length = max(at + b for _, at, b, _ in clip) + 0.5
        voice_track("%d-%d" % (k, m), formant, words, length)

# --- Hops: a bouncy pluck and the place in line said aloud. ---
NUMBERS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]
for i, word in enumerate(NUMBERS, start=1):
    pluck = {"program": 13, "channel": 0, "volume": 90, "velocity": 90, "notes": "%s:0.25 %s:0.25 r:1.5" % (shift("C5", i), shift("G5", i))}
    voice_track("hop%d" % i, 1, [{"text": word, "at": 0.5, "beats": 1, "note": shift("G4", i)}], 2,
                extra_parts=[pluck])

voice_track("again", 1.16, [{"text": "again", "at": 0, "beats": 1.5, "note": "E5"}], 2)

# --- Thunder: a crack, then rumbles rolling away. ---
for i, (crack, rumble) in enumerate([(0.0, 1.6), (0.08, 2.2), (0.15, 2.8)], start=1):
    sfx("thunder%d" % i, [
        {"wave": "noise", "start": crack, "length": 0.35, "highpass": 900, "lowpass": 7000, "decay": 0.09, "gain": 0.9, "seed": 10 * i},
        {"wave": "noise", "start": crack + 0.03, "length": rumble, "lowpass": 380, "attack": 0.05, "decay": rumble / 3, "gain": 1.6, "seed": 10 * i + 1},
        {"wave": "noise", "start": crack + 0.5, "length": rumble, "lowpass": 200, "attack": 0.2, "decay": rumble / 2.5, "gain": 1.4, "seed": 10 * i + 2},
        {"wave": "sine", "freq": 55, "freqEnd": 38, "start": crack, "length": rumble, "attack": 0.05, "decay": rumble / 3, "gain": 0.6},
    ], loudness=-16)

sfx("splash", [
    {"wave": "noise", "length": 0.6, "highpass": 400, "lowpass": 5000, "attack": 0.005, "decay": 0.16, "gain": 1, "seed": 3},
    {"wave": "noise", "start": 0.05, "length": 0.5, "lowpass": 900, "decay": 0.2, "gain": 0.6, "seed": 4},
    {"wave": "sine", "freq": 500, "freqEnd": 1400, "start": 0.12, "length": 0.06, "decay": 0.03, "gain": 0.3},
    {"wave": "sine", "freq": 700, "freqEnd": 1800, "start": 0.22, "length": 0.05, "decay": 0.03, "gain": 0.25},
    {"wave": "sine", "freq": 600, "freqEnd": 1500, "start": 0.3, "length": 0.05, "decay": 0.03, "gain": 0.2},
])

def creak(start, f0, f1, length):
    return {"wave": "saw", "freq": f0, "freqEnd": f1, "start": start, "length": length, "attack": 0.03,
            "release": 0.05, "vibratoRate": 23, "vibratoDepth": 1.2, "lowpass": 1400, "highpass": 200, "gain": 0.5}

sfx("dooropen", [creak(0, 150, 230, 0.7), creak(0.05, 300, 420, 0.5) | {"gain": 0.2}])
sfx("doorclose", [creak(0, 230, 160, 0.3),
                  {"wave": "sine", "freq": 110, "freqEnd": 55, "start": 0.3, "length": 0.3, "decay": 0.07, "gain": 1.2},
                  {"wave": "noise", "start": 0.3, "length": 0.15, "lowpass": 700, "decay": 0.03, "gain": 0.9, "seed": 5}])

def squeak(start, f0, f1, length):
    return {"wave": "square", "freq": f0, "freqEnd": f1, "start": start, "length": length, "attack": 0.02,
            "vibratoRate": 9, "vibratoDepth": 0.6, "lowpass": 3000, "gain": 0.25}

CLANK = [[1, 1], [2.76, 0.5], [5.4, 0.3], [8.9, 0.15]]
sfx("gateopen", [squeak(0, 900, 1250, 0.45), squeak(0.1, 1100, 1500, 0.3) | {"gain": 0.12}])
sfx("gateclose", [squeak(0, 1250, 950, 0.25),
                  {"wave": "sine", "freq": 620, "start": 0.25, "length": 0.5, "decay": 0.12, "partials": CLANK, "gain": 0.9},
                  {"wave": "noise", "start": 0.25, "length": 0.05, "highpass": 2000, "decay": 0.015, "gain": 0.4, "seed": 6}])

# Peeks: a little "pop-up" chirp each, rising then falling.
for i, (f0, f1) in enumerate([(500, 1100), (600, 1300), (450, 900), (700, 1500), (550, 1200), (800, 1600)], start=1):
    sfx("peek%d" % i, [
        {"wave": "sine", "freq": f0, "freqEnd": f1, "length": 0.12, "decay": 0, "gain": 0.8},
        {"wave": "triangle", "freq": f1, "freqEnd": f0 * 1.2, "start": 0.14, "length": 0.14, "decay": 0.08, "gain": 0.6},
        {"wave": "sine", "freq": f1 * 1.5, "start": 0.3, "length": 0.08, "decay": 0.04, "gain": 0.3 if i % 2 else 0},
    ])

sfx("sticks", [{"wave": "triangle", "freq": 1300 + 90 * (n % 3), "start": 0.085 * n, "length": 0.06, "decay": 0.012,
                "partials": [[1, 1], [2.3, 0.5], [4.1, 0.3]], "gain": 0.9}
               for n in range(10)] +
              [{"wave": "noise", "start": 0.085 * n, "length": 0.02, "highpass": 2500, "decay": 0.006, "gain": 0.3, "seed": 20 + n}
               for n in range(10)])

sfx("boing", [
    {"wave": "sine", "freq": 180, "freqEnd": 520, "length": 0.5, "decay": 0.25, "vibratoRate": 14, "vibratoDepth": 1.5, "gain": 1},
    {"wave": "triangle", "freq": 360, "freqEnd": 1040, "length": 0.4, "decay": 0.15, "vibratoRate": 14, "vibratoDepth": 1.5, "gain": 0.3},
])

for i, (f0, f1) in enumerate([(300, 900), (250, 800), (400, 1100), (350, 700), (280, 1000)], start=1):
    sfx("fish%d" % i, [
        {"wave": "sine", "freq": f0, "freqEnd": f1, "length": 0.1, "decay": 0.06, "gain": 0.9},
        {"wave": "sine", "freq": f0 * 1.3, "freqEnd": f1 * 1.3, "start": 0.12, "length": 0.08, "decay": 0.04, "gain": 0.6},
        {"wave": "noise", "start": 0.02, "length": 0.25, "highpass": 800, "lowpass": 6000, "decay": 0.06, "gain": 0.35, "seed": 30 + i},
    ])

# --- Wind: a seamless loop of surf-like noise from the sound font. ---
write(os.path.join(ROOT, "wind.track.json"), {
    "tempo": 60, "length": 16, "loop": True, "tail": 6, "loudness": -20,
    "parts": [
        {"program": 122, "channel": 0, "volume": 110, "velocity": 80, "reverb": 90, "gate": 1,
         "notes": "C3:8 G2:8"},
        {"program": 122, "channel": 1, "volume": 90, "velocity": 70, "reverb": 90, "gate": 1, "start": 4,
         "notes": "E3:8 D3:8"},
        {"program": 121, "channel": 2, "volume": 80, "velocity": 60, "reverb": 90, "gate": 1,
         "notes": "C4:4 A3:4 C4:4 G3:4"},
    ]})
