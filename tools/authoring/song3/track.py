#!/usr/bin/env python3
"""Writes song3/music/song.track.json: the counting-down chant with its dark opening and night fall.
Tempo 60, so every time below is in seconds. Each sung line fills its lyric line's time."""
import json, os

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))

OPENING = 7.2
LINE_TIMES = [[3.5, 3.5, 3.6, 3.6], [3.6, 3.6, 3.6, 3.7], [3.6, 3.6, 3.6, 3.7], [3.6, 3.6, 3.6, 3.6],
              [3.6, 3.6, 3.6, 3.7], [3.6, 3.6, 3.6, 3.6]]
COUNT = ['Five', 'Four', 'Three', 'Two', 'One', 'None']

# (word, beat, beats, note); a line is eight beats long.
def line1(n):
    return [(COUNT[n], 0, 1.5, 'G4'), ('jumping', 1.5, 1.5, 'E4'), ('on', 3, 0.5, 'G4'),
            ('the', 3.5, 0.5, 'G4'), ('bed', 4, 2, 'C5')]
def line2(n):
    return [('None' if n == 5 else 'One', 0, 1, 'A4'), ('fell', 1, 1, 'A4'), ('off', 2, 1, 'G4'),
            ('the', 3, 1, 'E4'), ('bed', 4, 2, 'C4')]
LINE3 = [('Mama', 0, 1.5, 'E4'), ('called', 1.5, 1, 'G4'), ('the', 2.5, 0.5, 'G4'), ('doctor', 3, 2, 'A4')]
LINE4 = [('Doctor', 0, 1.5, 'C5'), ('said', 1.5, 1, 'A4'), ('no', 2.5, 1, 'G4'), ('jumping', 3.5, 2.5, 'E4')]
LAST = [('Put', 0, 1, 'C5'), ('them', 1, 1, 'A4'), ('back', 2, 1, 'G4'), ('to', 3, 1, 'D4'), ('bed', 4, 2.5, 'C4')]
# Two bars of harmony per line: chord and bass root.
HARMONY = [[('C', 'C'), ('C', 'C')], [('F', 'F'), ('C', 'C')], [('F', 'F'), ('G', 'G')], [('G', 'G'), ('C', 'C')]]
CHORDS = {'C': 'C4+E4+G4', 'F': 'C4+F4+A4', 'G': 'B3+D4+G4'}
BASS = {'C': ('C2', 'G2'), 'F': ('F2', 'C3'), 'G': ('G2', 'D3')}


def fmt(x):
    return f'{x:.4f}'.rstrip('0').rstrip('.')


class Part:
    def __init__(self):
        self.t = 0.0
        self.tokens = []

    def note(self, at, pitch, length, velocity=None):
        if at > self.t + 1e-6:
            self.tokens.append(f'r:{fmt(at - self.t)}')
            self.t = at
        self.tokens.append(f'{pitch}:{fmt(length)}' + (f'@{velocity}' if velocity else ''))
        self.t += length

    def text(self):
        return ' '.join(self.tokens)


melody, chords, bass, drums, opening, glock, pad = (Part() for _ in range(7))
words = []

# The dark opening: a hushed music box, and a glint each time a pair of eyes opens.
for k, p in enumerate(['C5', 'G4', 'E5', 'G4', 'D5', 'G4', 'C5', 'G4', 'E5', 'G4', 'G5', 'E5']):
    opening.note(0.5 * k + 0.2, p, 0.5, 80)
pad.note(0, 'C3+G3+E4', 6.6, 60)
for n in range(1, 6):
    glock.note(0.7 * n, ['G5', 'A5', 'C6', 'D6', 'E6'][n - 1], 0.4, 100)
drums.note(6.4, '38', 0.2, 60)
drums.note(6.6, '38', 0.2, 75)
drums.note(6.8, '38', 0.2, 90)
drums.note(7.0, '38', 0.2, 105)

t = OPENING
for v in range(6):
    lines = [line1(v), line2(v), LINE3, LAST if v == 5 else LINE4]
    for li, sung in enumerate(lines):
        length = LINE_TIMES[v][li]
        beat = length / 8
        if v == 0 and li == 0:
            drums.note(t, '49+36', beat, 100)
        for word, b, beats, pitch in sung:
            words.append({'text': word, 'at': round(t + b * beat, 4), 'beats': round(beats * beat, 4), 'note': pitch})
            melody.note(t + b * beat, pitch, beats * beat * 0.9, 85)
        for bar in range(2):
            chord, root = HARMONY[li][bar]
            for q in range(4):
                at = t + (bar * 4 + q) * beat
                bass.note(at, BASS[root][q % 2], beat * 0.9)
                if q % 2 == 1:
                    chords.note(at, CHORDS[chord], beat * 0.6)
                if not (v == 0 and li == 0 and bar == 0 and q == 0):
                    drums.note(at, '36' if q % 2 == 0 else '38', beat * 0.5, 80 if q % 2 == 0 else 70)
                drums.note(at + beat * 0.5, '42', beat * 0.5, 55)
        t += length

# A short tag, then night falls: the music box lulls the room to sleep.
drums.note(t, '76', 0.3, 80)
drums.note(t + 0.35, '77', 0.3, 80)
lullaby = ['E5', 'D5', 'C5', 'G4', 'A4', 'G4', 'E4', 'C4', 'D4', 'E4', 'C4']
night = 94.5
for k, p in enumerate(lullaby):
    opening.note(night + 0.62 * k, p, 0.6, 88 - 3 * k)
pad.note(night, 'C3+G3+E4', 7.5, 60)
opening.note(night + 7.2, 'C4+E4+G4', 1.8, 55)

track = {
    'tempo': 60,
    'length': 103.5,
    'tail': 2,
    'parts': [
        {'program': 13, 'channel': 0, 'volume': 96, 'pan': 60, 'gate': 0.8, 'notes': melody.text()},
        {'program': 12, 'channel': 1, 'volume': 70, 'pan': 84, 'gate': 0.7, 'notes': chords.text()},
        {'program': 32, 'channel': 2, 'volume': 100, 'velocity': 90, 'gate': 0.8, 'notes': bass.text()},
        {'channel': 9, 'volume': 70, 'notes': drums.text()},
        {'program': 10, 'channel': 3, 'volume': 90, 'pan': 50, 'reverb': 80, 'notes': opening.text()},
        {'program': 9, 'channel': 4, 'volume': 80, 'pan': 76, 'reverb': 70, 'notes': glock.text()},
        {'program': 89, 'channel': 5, 'volume': 60, 'reverb': 90, 'gate': 1, 'notes': pad.text()},
    ],
    'voice': 'slt',
    'voiceGain': 0.7,
    'words': words,
}
os.makedirs(os.path.join(REPO, 'assets/song3/music'), exist_ok=True)
with open(os.path.join(REPO, 'assets/song3/music/song.track.json'), 'w') as f:
    f.write(json.dumps(track, indent=1) + '\n')
print(len(words), 'words, last line ends at', t)
