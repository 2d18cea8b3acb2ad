import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
# The alphabet song: an introduction, the alphabet forwards, an interlude, the alphabet
# backwards, and a verse of things, at 128 beats a minute (a lyric line of 8 beats is 3750 ms).
import json
MS = 60000 / 128
V1, INTERLUDE, V2, V3 = 4500 / MS, 27000 / MS, 43000 / MS, 66000 / MS

sections = {
    'mA': 'G4:1 G4:1 D5:1 D5:1 E5:1 E5:1 D5:2',
    'mB': 'C5:1 C5:1 B4:1 B4:1 A4:0.5 A4:0.5 A4:0.5 A4:0.5 G4:2',
    'mE': 'C5:1 C5:1 B4:1 B4:1 A4:1 A4:1 G4:2',
    'mC': 'D5:1 D5:1 C5:2 B4:1 B4:1 A4:2',
    'mD': 'D5:1 D5:1 C5:1 C5:1 B4:1 B4:1 A4:2',
    'G': 'r:1 G3+B3+D4:1', 'C': 'r:1 G3+C4+E4:1', 'D': 'r:1 F#3+A3+D4:1',
    'cA': '$G $G $C $G', 'cB': '$C $G $D $G', 'cC': '$G $C $G $D',
    'bG': 'G2:1 D3:1', 'bC': 'C3:1 G2:1', 'bD': 'D3:1 A2:1',
    'bA': '$bG $bG $bC $bG', 'bB': '$bC $bG $bD $bG', 'bCC': '$bG $bC $bG $bD',
    'beat': '36:0.5 42:0.5 38:0.5 42:0.5',
}
verse = {'mel': '$mA $mB $mC $mD $mA $mE', 'chords': '$cA $cB $cC $cC $cA $cB', 'bass': '$bA $bB $bCC $bCC $bA $bB',
         'drums': '($beat)*24'}
groups = [
    # (start beat, melody, chords, bass, drums, melody velocity)
    (V1 - 8, '$mE', '$cB', '$bB', '($beat)*3 38:0.5 38:0.5 38:0.5 38:0.5', 100),
    (V1, verse['mel'], verse['chords'], verse['bass'], verse['drums'], 62),
    (INTERLUDE, '$mA $mE $mC $mD', '$cA $cB $cC $cC', '$bA $bB $bCC $bCC', '($beat)*15 38:0.5 38:0.5 38:0.5 38:0.5', 105),
    (V2, verse['mel'], verse['chords'], verse['bass'], verse['drums'], 62),
    (V3, '$mA $mE $mC $mD $mA $mE', '$cA $cB $cC $cC $cA $cB', '$bA $bB $bCC $bCC $bA $bB', '($beat)*23 49+36:2', 62),
]
parts = []
for start, mel, chords, bass, drums, vel in groups:
    s = round(start, 4)
    parts += [
        {'program': 13, 'channel': 0, 'volume': 100, 'velocity': vel, 'pan': 50, 'reverb': 40, 'start': s, 'notes': mel},
        {'program': 0, 'channel': 1, 'volume': 78, 'velocity': 70, 'pan': 74, 'gate': 0.6, 'start': s, 'notes': chords},
        {'program': 32, 'channel': 2, 'volume': 100, 'velocity': 90, 'start': s, 'notes': bass},
        {'channel': 9, 'volume': 62, 'velocity': 70, 'start': s, 'notes': drums},
    ]
parts.append({'program': 9, 'channel': 3, 'volume': 90, 'velocity': 90, 'start': round(V3 + 46, 4), 'notes': 'G5+B5+D6:2'})

TUNE = 'G4 G4 D5 D5 E5 E5 D5 C5 C5 B4 B4 A4 A4 A4 A4 G4 D5 D5 C5 B4 B4 A4 D5 C5 B4 A4'.split()
ONSETS = [0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 12.5, 13, 13.5, 14, 16, 17, 18, 20, 21, 22, 24, 27, 28, 30]
LENGTHS = [1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5, 2, 1, 1, 2, 1, 1, 2, 3, 1, 1, 2]
NAMES = dict(zip('abcdefghijklmnopqrstuvwxyz',
    ['ay', 'bee', 'see', 'dee', 'ee', 'eff', 'jee', 'aitch', 'eye', 'jay', 'kay', 'ell', 'em', 'en', 'oh', 'pee',
     'kew', 'ar', 'ess', 'tee', 'you', 'vee', 'double you', 'ex', 'why', 'zee']))
THINGS = ['apple', 'ball', 'cat', 'dog', 'egg', 'fish', 'goat', 'hat', 'igloo', 'jet', 'kite', 'lion', 'mouse', 'nut',
          'owl', 'pig', 'quail', 'rat', 'sun', 'top', 'you eff oh', 'van', 'web', 'xylophone', 'yak', 'zebra']
STEPS = [0, 500, 500, 500, 500, 500, 500, 750, 500, 500, 500, 500, 250, 250, 250, 250, 1000, 500, 500, 750, 500, 500, 1000, 1000, 1000, 1000]

words = []
def sing(start, items):
    for text, at, beats, note in items:
        words.append({'text': text, 'at': round(start + at, 4), 'beats': beats, 'note': note})

def letters(order):
    items = []
    for i, l in enumerate(order):
        at, beats = ONSETS[i], LENGTHS[i]
        # "and" comes before the last letter, on the beat the fourth line gives it
        if i == 25:
            items.append(('and', 29, 1, 'B4'))
        items.append((NAMES[l], at, beats, TUNE[i]))
    return items

abc = 'abcdefghijklmnopqrstuvwxyz'
sing(V1, letters(abc) + [('now', 32, 1, 'G4'), ('I', 33, 1, 'G4'), ('know', 34, 1, 'D5'), ('my', 35, 1, 'D5'),
                         ('ay', 36, 1, 'E5'), ('bee', 37, 1, 'E5'), ('sees', 38, 2, 'D5'),
                         ('sing', 40, 1, 'C5'), ('a', 41, 1, 'C5'), ('long', 42, 2, 'B4'), ('with', 44, 2, 'A4'), ('me', 46, 2, 'G4')])
sing(V2, letters(abc[::-1]) + [('back', 32, 1, 'G4'), ('wards', 33, 1, 'G4'), ('what', 34, 2, 'D5'), ('fun', 36, 4, 'E5'),
                               ('sing', 40, 1, 'C5'), ('it', 41, 1, 'C5'), ('one', 42, 2, 'B4'), ('more', 44, 2, 'A4'), ('time', 46, 2, 'G4')])
pop = 0
things = []
for i, thing in enumerate(THINGS):
    pop += STEPS[i]
    nxt = pop + (STEPS[i + 1] if i + 1 < 26 else 1000)
    things.append((thing, pop / MS, min(2.0, (nxt - pop) / MS), TUNE[i]))
sing(V3, things + [('now', 32, 1, 'G4'), ('I', 33, 1, 'G4'), ('know', 34, 1, 'D5'), ('my', 35, 1, 'D5'),
                   ('ay', 36, 1, 'E5'), ('bee', 37, 1, 'E5'), ('sees', 38, 2, 'D5'),
                   ('thank', 40, 1, 'C5'), ('you', 41, 1, 'C5'), ('bye', 42, 2, 'B4'), ('bye', 44, 4, 'G4')])

song = {'tempo': 128, 'tail': 3, 'sections': sections, 'parts': parts, 'voice': 'slt', 'voiceGain': 0.9, 'words': words}
with open(os.path.join(REPO, 'assets/song4/music/song.track.json'), 'w') as f:
    json.dump(song, f, indent=1)
    f.write('\n')
