#!/usr/bin/env python3
"""Writes the 36 effect recipes of song 3."""
import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
import json, os
OUT = os.path.join(REPO, 'assets/song3/sfx')
os.makedirs(OUT, exist_ok=True)


def write(name, layers):
    with open(os.path.join(OUT, name + '.sfx.json'), 'w') as f:
        f.write('{\n "layers": [\n  ' + ',\n  '.join(json.dumps(l) for l in layers) + '\n ]\n}\n')


# A bonk on the head: a falling knock, a thud and a short wobble.
for i, (hi, lo, wob) in enumerate([(420, 90, 9), (360, 70, 12), (500, 110, 7), (300, 60, 14)], 1):
    write(f'bump{i}', [
        {'wave': 'sine', 'freq': hi, 'freqEnd': lo, 'length': 0.22, 'attack': 0.002, 'decay': 0.09, 'release': 0.05},
        {'wave': 'noise', 'length': 0.05, 'attack': 0.001, 'release': 0.03, 'lowpass': 1800, 'gain': 0.5, 'seed': i},
        {'wave': 'triangle', 'start': 0.08, 'freq': hi * 1.4, 'freqEnd': hi * 0.9, 'length': 0.35, 'attack': 0.01,
         'decay': 0.15, 'vibratoRate': wob, 'vibratoDepth': 1.2, 'gain': 0.35}])

# A springy bounce on the mattress.
for i in range(1, 9):
    base = 160 + 25 * i
    write(f'jump{i}', [
        {'wave': 'triangle', 'freq': base, 'freqEnd': base * (2.6 + 0.15 * (i % 3)), 'length': 0.28 + 0.02 * (i % 4),
         'attack': 0.004, 'decay': 0.16, 'release': 0.06, 'vibratoRate': 18 + i, 'vibratoDepth': 0.6},
        {'wave': 'noise', 'length': 0.04, 'attack': 0.001, 'release': 0.03, 'lowpass': 900, 'gain': 0.3, 'seed': 10 + i}])

# Sparkles: a run of small bells.
steps = [[0, 4, 7, 12], [0, 5, 9, 12, 17], [12, 7, 4, 0], [0, 7, 12, 19], [0, 3, 7, 10, 12], [0, 4, 7, 11, 14],
         [7, 12, 16, 19, 24], [0, 12, 7, 19]]
for i, run in enumerate(steps, 1):
    root = 880 * 2 ** ((i % 4) / 12)
    write(f'magic{i}', [
        {'wave': 'sine', 'start': 0.055 * k, 'freq': root * 2 ** (s / 12), 'length': 0.35, 'attack': 0.002,
         'decay': 0.12, 'partials': [[1, 1], [2.76, 0.3], [5.4, 0.1]], 'gain': 0.7}
        for k, s in enumerate(run)] + [
        {'wave': 'noise', 'length': 0.05 * len(run), 'attack': 0.02, 'release': 0.1, 'highpass': 6000, 'gain': 0.08,
         'seed': 20 + i}])

# Monkey chatter: "ooh" and "aah" syllables with a throaty wobble.
calls = [[(500, 800), (520, 900)], [(600, 1000), (620, 1050), (640, 1100)], [(700, 420)], [(450, 900), (900, 500)],
         [(550, 1200), (560, 1250), (580, 1300), (600, 1350)], [(800, 600), (780, 560)], [(400, 700), (700, 1100)],
         [(650, 950), (700, 1000), (500, 400)], [(900, 1400)], [(480, 760), (500, 800), (520, 840)],
         [(1000, 600), (600, 1000)]]
for i, call in enumerate(calls, 1):
    layers = []
    t = 0
    for k, (f0, f1) in enumerate(call):
        length = 0.16 if len(call) > 2 else 0.24
        layers.append({'wave': 'saw', 'start': round(t, 3), 'freq': f0, 'freqEnd': f1, 'length': length,
                       'attack': 0.015, 'release': 0.05, 'vibratoRate': 26, 'vibratoDepth': 0.8, 'lowpass': 2400,
                       'highpass': 250, 'gain': 0.6})
        layers.append({'wave': 'sine', 'start': round(t, 3), 'freq': f0 / 2, 'freqEnd': f1 / 2, 'length': length,
                       'attack': 0.015, 'release': 0.05, 'gain': 0.4})
        t += length + 0.04
    write(f'monkey{i}', layers)

# Swishes: a band of noise sweeping through the air.
for i, (lo, hi, length) in enumerate([(600, 3500, 0.3), (900, 5000, 0.25), (400, 2500, 0.35), (1200, 6000, 0.22)], 1):
    write(f'swish{i}', [
        {'wave': 'noise', 'length': length, 'attack': length * 0.55, 'release': length * 0.4, 'highpass': lo,
         'lowpass': hi, 'gain': 1, 'seed': 30 + i},
        {'wave': 'sine', 'freq': lo * 0.8, 'freqEnd': hi * 0.35, 'length': length, 'attack': length * 0.5,
         'release': length * 0.45, 'gain': 0.12}])

# The mother's call: the telephone rings twice.
ring = []
for burst in (0, 0.55):
    ring.append({'wave': 'square', 'start': burst, 'freq': 1250, 'length': 0.4, 'attack': 0.005, 'release': 0.03,
                 'vibratoRate': 20, 'vibratoDepth': 1.5, 'lowpass': 4000, 'gain': 0.35})
    ring.append({'wave': 'sine', 'start': burst, 'freq': 2500, 'length': 0.4, 'attack': 0.005, 'release': 0.03,
                 'vibratoRate': 20, 'vibratoDepth': 1.5, 'gain': 0.3})
write('momcall', ring)
print(len(os.listdir(OUT)))
