import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
# Writes the twelve verse tracks (assets/song1/music/*.track.json): a 5.5 s introduction, then
# the sung lines at 5.5, 8, 10 and 12 s, in the traditional bus-song tune (F major, a bar a second).
import json, os
OUT = os.path.join(REPO, 'assets/song1/music')
os.makedirs(OUT, exist_ok=True)

# file, subject, verb, the three-word sound, the singer's formant shift (below 1 a bigger singer)
VERSES = [
    ("wheels", "wheels", "go", ["round", "and", "round"], 1),
    ("mama", "mommy", "goes", ["hush", "hush", "hush"], 1),
    ("daddy", "daddy", "goes", ["hi", "hi", "hi"], 0.84),
    ("wipers", "wipers", "go", ["swish", "swish", "swish"], 1),
    ("lights", "lights", "go", ["blink", "blink", "blink"], 1),
    ("doors", "doors", "go", ["open", "and", "shut"], 1),
    ("baby", "baby", "goes", ["wah", "wah", "wah"], 1),
    ("people", "people", "go", ["up", "and", "down"], 1),
    ("oldlady", "granny", "goes", ["snore", "snore", "snore"], 1),
    ("doggy", "doggy", "goes", ["woof", "woof", "woof"], 1),
    ("horn", "horn", "goes", ["beep", "beep", "beep"], 1),
    ("driver", "driver", "says", ["move", "on", "back"], 0.84),
]

def main_line(start, pickup, subject, verb, sound):
    # "The <subject> on the bus <verb> s1 s2 s3": pickup, then two bars
    notes = [("The", start - pickup, pickup, "C4"), (subject, start, 1, "F4"), ("on", start + 1, 0.5, "F4"),
             ("the", start + 1.5, 0.5, "F4"), ("bus", start + 2, 1, "F4"), (verb, start + 3, 1, "A4"),
             (sound[0], start + 4, 1, "C5"), (sound[1], start + 5, 1, "A4"), (sound[2], start + 6, 1.5, "F4")]
    return notes

def refrain(start, sound):
    return [(sound[0], start, 1, "G4"), (sound[1], start + 1, 1, "E4"), (sound[2], start + 2, 1.5, "C4"),
            (sound[0], start + 4, 1, "C5"), (sound[1], start + 5, 1, "A4"), (sound[2], start + 6, 1.5, "F4")]

def closing(start):
    return [("all", start, 2, "G4"), ("through", start + 2, 1, "C4"), ("the", start + 3, 1, "C4"), ("town", start + 4, 3, "F4")]

# bars of four beats; the first main line is sung from beat 22 (5.5 s)
CHORDS = ["F", "F", "C", "F", "F", "C7", "F", "F", "C7", "F", "F", "F", "C7", "F"]
TRIADS = {"F": "A3+C4+F4", "C": "G3+C4+E4", "C7": "G3+Bb3+E4"}
BASS = {"F": "F2:1 r:1 C3:1 r:1", "C": "C3:1 r:1 G2:1 r:1", "C7": "C3:1 r:1 G2:1 r:1"}

def track(file, subject, verb, sound, formant):
    words = main_line(24, 2, subject, verb, sound) + refrain(32, sound) + main_line(40, 0.5, subject, verb, sound) + closing(48)
    # the melody the voice sings, doubled by a soft flute so the tune carries
    melody = []
    t = 0.0
    for text, at, beats, note in words:
        if at > t: melody.append(f"r:{at - t:g}")
        melody.append(f"{note}:{beats:g}")
        t = at + beats
    melody.append(f"r:{56 - t:g}")
    piano = " ".join(f"r:1 {TRIADS[c]}:1 r:1 {TRIADS[c]}:1" for c in CHORDS)
    bass = " ".join(BASS[c] for c in CHORDS)
    intro = "F4:1 F4:0.5 F4:0.5 F4:1 A4:1 | C5:1 A4:1 F4:2 | G4:2 C4:2 | F4:3 C4:1 | F4:1 A4:1 C5:1 A4:1 | G4:1 E4:1"
    return {
        "tempo": 240,
        "length": 58,
        "tail": 1.5,
        "parts": [
            {"program": 13, "channel": 0, "volume": 110, "velocity": 105, "pan": 56, "notes": intro + " r:34 | A4+C5+F5:2"},
            {"program": 73, "channel": 1, "volume": 70, "velocity": 75, "pan": 72, "gate": 0.9, "notes": " ".join(melody) + " | F4+A4:2"},
            {"program": 0, "channel": 2, "volume": 80, "velocity": 70, "pan": 40, "gate": 0.5, "notes": piano + " | A3+C4+F4:2"},
            {"program": 58, "channel": 3, "volume": 100, "velocity": 95, "gate": 0.7, "notes": bass + " | F2:2"},
            {"channel": 9, "volume": 65, "velocity": 75, "notes": "r:16 (76:1 77:1)*2 | (36+42:1 42:1 38+42:1 42:1)*10 | 49+36:2"},
        ],
        "voice": "slt",
        **({"formant": formant} if formant != 1 else {}),
        "voiceGain": 0.9,
        "words": [{"text": text, "at": at, "beats": beats, "note": note} for text, at, beats, note in words],
    }

for v in VERSES:
    with open(os.path.join(OUT, v[0] + ".track.json"), "w") as f:
        json.dump(track(*v), f, indent=1)
        f.write("\n")
print(len(VERSES))
