import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
# The 106 tile sounds: letter names, object names and the objects' two noises.
import json, os
OUT = os.path.join(REPO, 'assets/song4/sfx')
os.makedirs(OUT, exist_ok=True)
for f in os.listdir(OUT):
    os.remove(os.path.join(OUT, f))

LETTER_WORDS = dict(zip('abcdefghijklmnopqrstuvwxyz',
    ['ay', 'bee', 'see', 'dee', 'ee', 'eff', 'jee', 'aitch', 'eye', 'jay', 'kay', 'ell', 'em', 'en', 'oh', 'pee',
     'kew', 'ar', 'ess', 'tee', 'you', 'vee', 'double you', 'ex', 'why', 'zee']))
NAMES = dict(zip('abcdefghijklmnopqrstuvwxyz',
    ['apple', 'ball', 'cat', 'dog', 'egg', 'fish', 'goat', 'hat', 'igloo', 'jet', 'kite', 'lion', 'mouse', 'nut',
     'owl', 'pig', 'quail', 'rat', 'sun', 'top', 'U F O', 'van', 'web', 'xylophone', 'yak', 'zebra']))

def write(name, data):
    with open(f'{OUT}/{name}', 'w') as f:
        json.dump(data, f, indent=1)
        f.write('\n')

def spoken(words, formant=1, tempo=120, loudness=-18):
    """words: [(text, at, beats, note)]"""
    end = max(at + beats for _, at, beats, _ in words)
    return {'tempo': tempo, 'loudness': loudness, 'tail': 0.3, 'parts': [{'notes': f'r:{end}'}],
            'voice': 'slt', **({'formant': formant} if formant != 1 else {}), 'voiceGain': 1.0,
            'words': [{'text': t, 'at': at, 'beats': b, 'note': n} for t, at, b, n in words]}

def notes(program, text, tempo=160, loudness=-20):
    return {'tempo': tempo, 'loudness': loudness, 'tail': 1.0, 'parts': [{'program': program, 'velocity': 110, 'notes': text}]}

def sfx(*layers):
    return {'layers': list(layers)}

def L(**k):
    return k

boing = lambda f=220: sfx(L(wave='sine', freq=f, freqEnd=f * 2.2, length=0.45, vibratoRate=14, vibratoDepth=1.2, decay=0.25, release=0.1))
pop = lambda f=600: sfx(L(wave='sine', freq=f, freqEnd=f * 2.5, length=0.09, decay=0.05),
                        L(wave='noise', length=0.03, highpass=2000, lowpass=9000, gain=0.3))
whoosh = lambda: sfx(L(wave='noise', length=0.7, attack=0.3, release=0.35, lowpass=1800, highpass=300, gain=1),
                     L(wave='sine', freq=300, freqEnd=900, length=0.7, attack=0.3, release=0.35, gain=0.12))
squeak = lambda f=1800: sfx(L(wave='sine', freq=f, freqEnd=f * 1.5, length=0.12, vibratoRate=30, vibratoDepth=0.8),
                            L(wave='sine', start=0.16, freq=f * 1.1, freqEnd=f * 1.6, length=0.12, vibratoRate=30, vibratoDepth=0.8))
splash = lambda: sfx(L(wave='noise', length=0.6, attack=0.005, decay=0.2, lowpass=5000, highpass=400),
                     *[L(wave='sine', start=0.05 + i * 0.07, freq=500 + i * 180, freqEnd=900 + i * 220, length=0.05, decay=0.03, gain=0.3) for i in range(4)])
crunch = lambda: sfx(*[L(wave='noise', start=i * 0.09, length=0.07, decay=0.03, lowpass=3500, highpass=600, seed=i + 3) for i in range(4)])
tok = lambda: sfx(*[L(wave='sine', start=i * 0.22, freq=900, length=0.08, decay=0.025, partials=[[1, 1], [2.7, 0.4]]) for i in range(2)])
crack = lambda: sfx(L(wave='noise', length=0.16, decay=0.05, highpass=1500, lowpass=9000),
                    L(wave='noise', start=0.12, length=0.12, decay=0.04, highpass=1000, lowpass=7000, seed=9))
chime = lambda fs=(1047, 1319, 1568): sfx(*[L(wave='sine', start=i * 0.12, freq=f, length=0.6, decay=0.25, partials=[[1, 1], [2.76, 0.3]]) for i, f in enumerate(fs)])
beep = lambda f=660, n=2: sfx(*[L(wave='square', start=i * 0.22, freq=f, length=0.16, release=0.03, lowpass=3000) for i in range(n)])
vroom = lambda: sfx(L(wave='saw', freq=55, freqEnd=120, length=0.9, attack=0.1, release=0.3, lowpass=900, vibratoRate=18, vibratoDepth=0.6))
slide_up = lambda: sfx(L(wave='sine', freq=400, freqEnd=1600, length=0.5, vibratoRate=6, vibratoDepth=0.3, release=0.08))
slide_down = lambda: sfx(L(wave='sine', freq=1400, freqEnd=350, length=0.5, vibratoRate=6, vibratoDepth=0.3, release=0.08))
wobble = lambda: sfx(L(wave='sine', freq=600, freqEnd=900, length=1.0, vibratoRate=7, vibratoDepth=3, attack=0.05, release=0.2),
                     L(wave='triangle', freq=1200, freqEnd=1800, length=1.0, vibratoRate=7, vibratoDepth=3, attack=0.05, release=0.2, gain=0.3))
whirr = lambda: sfx(L(wave='triangle', freq=300, freqEnd=500, length=1.0, vibratoRate=22, vibratoDepth=0.8, attack=0.1, release=0.3),
                    L(wave='noise', length=1.0, attack=0.1, release=0.3, lowpass=2500, highpass=800, gain=0.2))
flap = lambda: sfx(*[L(wave='noise', start=i * 0.13, length=0.08, attack=0.01, decay=0.04, lowpass=1500, highpass=200, seed=i + 5) for i in range(4)])
zip_sound = lambda up: sfx(L(wave='saw', freq=300 if up else 1200, freqEnd=1200 if up else 300, length=0.35, lowpass=4000, vibratoRate=40, vibratoDepth=0.5))
clop = lambda: sfx(*[L(wave='sine', start=i * 0.16, freq=700 if i % 2 else 520, length=0.06, decay=0.02, partials=[[1, 1], [3.1, 0.5]]) for i in range(6)])
drip = lambda: sfx(*[L(wave='sine', start=i * 0.18, freq=900 + 200 * (i % 2), freqEnd=1800, length=0.07, decay=0.04) for i in range(5)])
thump = lambda: sfx(L(wave='sine', freq=140, freqEnd=60, length=0.3, decay=0.1), L(wave='noise', length=0.05, lowpass=1200, gain=0.4))

def voice(*words, f=1):
    """f: formant shift, below 1 a bigger animal."""
    return spoken([(t, at, b, n) for t, at, b, n in words], formant=f)

OBJECT_SOUNDS = {
    'a': (crunch(), boing(260)),
    'b': (boing(180), sfx(*[L(wave='sine', start=i * 0.18, freq=300, freqEnd=180, length=0.12, decay=0.06) for i in range(4)])),
    'c': (voice(('meow', 0, 1.2, 'A5'), ('meow', 1.4, 1.2, 'E5')), voice(('purr', 0, 2, 'C4'), f=1.12)),
    'd': (voice(('woof', 0, 0.6, 'A3'), ('woof', 0.8, 0.6, 'A3'), f=0.84), voice(('ruff', 0, 0.8, 'C4'), f=0.84)),
    'e': (tok(), crack()),
    'f': (drip(), splash()),
    'g': (voice(('meh', 0, 0.5, 'D5'), ('eh', 0.5, 0.5, 'D5'), ('eh', 1.0, 1.0, 'C#5'), f=1.08), sfx(*[L(wave='sine', start=i * 0.3, freq=1760, length=0.4, decay=0.15, partials=[[1, 1], [2.4, 0.5], [4.1, 0.2]]) for i in range(2)])),
    'h': (pop(500), whoosh()),
    'i': (slide_up(), voice(('brr', 0, 1.2, 'E4'), f=0.84)),
    'j': (whoosh(), vroom()),
    'k': (whoosh(), slide_down()),
    'l': (voice(('roar', 0, 2, 'E3'), f=0.84), voice(('grr', 0, 1.2, 'C3'), f=0.84)),
    'm': (squeak(2000), squeak(2400)),
    'n': (pop(800), thump()),
    'o': (voice(('hoo', 0, 0.8, 'G4'), ('hoo', 1.0, 1.4, 'E4'), f=0.84), flap()),
    'p': (voice(('oink', 0, 0.8, 'F4'), ('oink', 1.0, 0.8, 'F4'), f=0.84), voice(('snort', 0, 1, 'D4'), f=0.84)),
    'q': (voice(('chirp', 0, 0.5, 'E6'), ('chirp', 0.6, 0.5, 'G6')), flap()),
    'r': (squeak(1500), crunch()),
    's': (chime((784, 988, 1175, 1568)), chime((1568, 1319, 1047))),
    't': (whirr(), boing(330)),
    'u': (wobble(), sfx(L(wave='sine', freq=2000, freqEnd=300, length=0.6, vibratoRate=12, vibratoDepth=1))),
    'v': (beep(660, 2), vroom()),
    'w': (slide_down(), zip_sound(True)),
    'x': (notes(13, 'C5:0.5 D5:0.5 E5:0.5 F5:0.5 G5:0.5 A5:0.5 B5:0.5 C6:1'), notes(13, 'C6:0.25 G5:0.25 E5:0.25 C5:1')),
    'y': (voice(('moo', 0, 2, 'C3'), f=0.84), clop()),
    'z': (voice(('neigh', 0, 1.6, 'E5'), f=1.08), clop()),
}

for letter in 'abcdefghijklmnopqrstuvwxyz':
    write(f'{letter}.track.json', spoken([(LETTER_WORDS[letter], 0, 1.4 if letter == 'w' else 1.0, 'A4')]))
    write(f'{letter}1.track.json', spoken([(NAMES[letter], 0, 1.8 if letter in 'iuxz' else 1.3, 'G4')]))
    for n, sound in zip('23', OBJECT_SOUNDS[letter]):
        ext = 'track.json' if 'parts' in sound else 'sfx.json'
        write(f'{letter}{n}.{ext}', sound)
write('off_screen.sfx.json', sfx(L(wave='noise', length=0.6, attack=0.02, decay=0.3, lowpass=3000, highpass=500),
                                 L(wave='sine', freq=900, freqEnd=250, length=0.5, release=0.1, gain=0.5)))
write('poof.sfx.json', sfx(L(wave='noise', length=0.3, attack=0.005, decay=0.08, lowpass=2500, highpass=200),
                           L(wave='sine', freq=500, freqEnd=1200, length=0.12, decay=0.06, gain=0.6)))
print(len(os.listdir(OUT)), 'sounds')
