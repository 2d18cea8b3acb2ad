import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
# Writes the song 1 effect recipes (assets/song1/sfx/*.sfx.json).
import json, os
OUT = os.path.join(REPO, 'assets/song1/sfx')
os.makedirs(OUT, exist_ok=True)

def L(**k): return k
def noise(start, length, lo=0, hi=0, gain=1, attack=0.003, release=0.02, decay=0, seed=None):
    d = L(wave="noise", start=start, length=length, lowpass=lo, highpass=hi, gain=gain, attack=attack, release=release, decay=decay)
    if seed is not None: d["seed"] = seed
    return d
def tone(wave, freq, start, length, end=None, gain=1, attack=0.003, release=0.02, decay=0, partials=None, vr=0, vd=0, lo=0):
    d = L(wave=wave, freq=freq, start=start, length=length, gain=gain, attack=attack, release=release, decay=decay)
    if end: d["freqEnd"] = end
    if partials: d["partials"] = partials
    if vr: d["vibratoRate"], d["vibratoDepth"] = vr, vd
    if lo: d["lowpass"] = lo
    return d
BELL = [[1, 1], [2.76, 0.35], [5.4, 0.15], [8.93, 0.06]]

def pop(base, seed):
    return [noise(0, 0.06, 6000, 600, 1, 0.001, 0.03, 0.02, seed), tone("sine", base, 0, 0.09, base * 0.45, 0.8, 0.001, 0.03, 0.03)]

def bark(t, f=520):
    return [tone("saw", f, t, 0.13, f * 0.6, 0.7, 0.005, 0.04, 0.05, lo=2500), noise(t, 0.08, 3000, 400, 0.3, 0.002, 0.03, 0.04)]

def meow(t):
    return [tone("saw", 700, t, 0.35, 500, 0.5, 0.03, 0.1, 0, lo=2200, vr=6, vd=0.5)]

fx = {
 "applause": [noise(i * 0.045, 0.03, 5000, 900, 0.7, 0.001, 0.02, 0.01, 10 + i) for i in range(40)] + [noise(0, 1.9, 4000, 700, 0.25, 0.2, 0.5)],
 "busgo": [tone("saw", 70, 0, 1.2, 140, 0.7, 0.05, 0.2, lo=600), noise(0, 1.2, 800, 60, 0.4, 0.1, 0.3),
           tone("square", 35, 0, 1.2, 70, 0.3, 0.05, 0.2, lo=400)],
 "fruit": [tone("sine", 300, 0, 0.3, 90, 1, 0.002, 0.05, 0.1), noise(0, 0.05, 2000, 200, 0.4, 0.001, 0.02, 0.02), tone("sine", 180, 0.18, 0.15, 120, 0.6, 0.002, 0.05, 0.05)],
 "hydrantoff": [tone("square", 220, 0, 0.12, 180, 0.4, 0.003, 0.03, lo=1500), noise(0, 0.4, 3000, 300, 0.5, 0.005, 0.2, 0.12)],
 "pop": pop(900, 1), "pop1": pop(1000, 2), "pop2": pop(1200, 3), "pop3": pop(800, 4), "pop4": pop(1400, 5), "pop5": pop(700, 6),
 "spin": [tone("sine", 400, 0, 2.4, 1600, 0.5, 0.02, 0.3, vr=9, vd=2), noise(0, 2.4, 5000, 1500, 0.15, 0.1, 0.3)],
 "baby": [tone("saw", 520, 0, 0.5, 700, 0.6, 0.05, 0.1, lo=2500, vr=7, vd=0.7), tone("saw", 640, 0.55, 0.7, 430, 0.6, 0.05, 0.2, lo=2500, vr=7, vd=0.8)],
 "cloud": [tone("sine", 600, 0, 0.5, 1200, 0.6, 0.1, 0.25, partials=[[1, 1], [2, 0.3]]), noise(0, 0.6, 2500, 500, 0.25, 0.2, 0.3)],
 "helicopter": [noise(i * 0.09, 0.07, 700, 60, 0.9, 0.004, 0.04, 0.03, 30 + i) for i in range(36)] + [tone("saw", 90, 0, 3.3, 110, 0.2, 0.2, 0.5, lo=500)],
 "lamp": [tone("square", 2400, 0, 0.015, None, 0.5, 0.001, 0.005), noise(0, 0.02, 8000, 2000, 0.6, 0.001, 0.01, 0.008), tone("sine", 1800, 0.02, 0.08, None, 0.3, 0.002, 0.05, 0.03)],
 "swing": [tone("sine", 330, 0, 0.7, 260, 0.4, 0.05, 0.2, vr=3, vd=0.3, partials=[[1, 1], [1.5, 0.3]]), tone("sine", 260, 0.8, 0.7, 330, 0.4, 0.05, 0.2, vr=3, vd=0.3, partials=[[1, 1], [1.5, 0.3]])],
 "beep": [tone("square", 440, 0, 0.2, None, 0.6, 0.005, 0.03, lo=3000), tone("square", 554, 0, 0.2, None, 0.4, 0.005, 0.03, lo=3000)],
 "dog1": bark(0) + bark(0.2, 560),
 "help": [tone("triangle", 523, 0, 0.15, None, 0.7, 0.005, 0.05), tone("triangle", 659, 0.15, 0.15, None, 0.7, 0.005, 0.05),
          tone("triangle", 784, 0.3, 0.15, None, 0.7, 0.005, 0.05), tone("triangle", 1047, 0.45, 0.45, None, 0.8, 0.005, 0.2, 0.2), tone("sine", 1047, 0.45, 0.6, None, 0.4, 0.005, 0.3, 0.3, BELL)],
 "lights": [tone("sine", 1200, 0, 0.25, 2400, 0.5, 0.002, 0.1, 0.08, [[1, 1], [2, 0.4]]), tone("sine", 1800, 0.06, 0.3, None, 0.3, 0.002, 0.1, 0.1, BELL)],
 "tree": [noise(0, 0.5, 6000, 1200, 0.8, 0.03, 0.2), noise(0.1, 0.3, 4000, 1800, 0.5, 0.02, 0.15)],
 "bells": [tone("sine", f, t, 1.2, None, 0.7, 0.002, 0.4, 0.35, BELL) for t, f in ((0, 988), (0.6, 784), (1.2, 988), (1.8, 784), (2.4, 988), (3.0, 784), (3.6, 988), (4.2, 784))],
 "dogcat": bark(0) + bark(0.22, 560) + meow(0.5),
 "housedown": [tone("sine", 140, 0, 0.35, 50, 1, 0.002, 0.1, 0.12), noise(0, 0.25, 900, 60, 0.6, 0.002, 0.1, 0.08), tone("sine", 120, 0.35, 0.2, 60, 0.4, 0.002, 0.08, 0.06), tone("sine", 110, 0.6, 0.15, 60, 0.2, 0.002, 0.08, 0.05)],
 "mama": [tone("saw", 330, 0, 0.3, 300, 0.5, 0.04, 0.05, lo=1800, vr=5, vd=0.3), tone("saw", 300, 0.32, 0.45, 260, 0.5, 0.04, 0.15, lo=1800, vr=5, vd=0.3), noise(0.85, 0.6, 7000, 2500, 0.35, 0.05, 0.3)],
 "pop4_dup": None,
 "wiper": [noise(0, 0.32, 3500, 600, 0.7, 0.05, 0.12), tone("sine", 180, 0, 0.32, 240, 0.2, 0.05, 0.1)],
 "bird": [tone("sine", 2600, t, 0.08, 3600 if i % 2 else 2200, 0.6, 0.003, 0.02) for i, t in enumerate((0, 0.1, 0.2, 0.45, 0.55))],
 "doorclose": [noise(0, 0.1, 1500, 80, 0.8, 0.002, 0.05, 0.05), tone("sine", 110, 0, 0.2, 70, 0.8, 0.002, 0.05, 0.08)],
 "houseup": [tone("sine", 200, 0, 0.35, 800, 0.7, 0.005, 0.05, partials=[[1, 1], [2, 0.3]]), noise(0, 0.3, 3000, 500, 0.2, 0.05, 0.1)],
 "money": [tone("sine", f, t, 0.5, None, 0.6, 0.001, 0.2, 0.15, BELL) for t, f in ((0, 2093), (0.07, 2637), (0.14, 3136))] + [noise(0, 0.05, 9000, 3000, 0.3, 0.001, 0.02, 0.02)],
 "boing": [tone("sine", 180, 0, 0.5, 600, 0.8, 0.002, 0.15, 0.2, vr=14, vd=1.5)],
 "dooropen": [noise(0, 0.45, 2500, 900, 0.4, 0.05, 0.15), tone("sine", 220, 0, 0.45, 330, 0.3, 0.05, 0.15)],
 "howdy": [tone("saw", 180, 0, 0.25, 240, 0.5, 0.02, 0.05, lo=1500, vr=5, vd=0.3), tone("saw", 240, 0.27, 0.35, 170, 0.5, 0.02, 0.12, lo=1500, vr=5, vd=0.3)],
 "monkey": [tone("saw", 600, t, 0.1, 1100, 0.5, 0.005, 0.03, lo=3000) for t in (0, 0.13, 0.26, 0.39)],
 "pump": [noise(0, 0.18, 5000, 1200, 0.6, 0.04, 0.05), tone("sine", 300, 0, 0.18, 500, 0.3, 0.03, 0.05)],
 "busdriver": [tone("saw", 150, 0, 0.2, 170, 0.5, 0.02, 0.04, lo=1400, vr=4, vd=0.3), tone("saw", 170, 0.22, 0.22, 130, 0.5, 0.02, 0.1, lo=1400, vr=4, vd=0.3), tone("square", 440, 0.5, 0.15, None, 0.3, 0.005, 0.03, lo=2500)],
 "fountain": [noise(0, 2.5, 7000, 1500, 0.7, 0.3, 0.6), noise(0, 2.5, 2500, 400, 0.3, 0.3, 0.6, seed=7)],
 "hydrant": [noise(0, 3.0, 5000, 600, 0.9, 0.05, 0.8), tone("sine", 90, 0, 0.15, 60, 0.4, 0.003, 0.05, 0.05)],
 "snore": [noise(0, 0.9, 600, 60, 0.9, 0.3, 0.2), tone("saw", 70, 0, 0.9, 60, 0.4, 0.3, 0.2, lo=400), noise(1.1, 0.7, 5000, 1500, 0.3, 0.3, 0.3)],
}
del fx["pop4_dup"]
for name, layers in fx.items():
    with open(os.path.join(OUT, name + ".sfx.json"), "w") as f:
        json.dump({"layers": layers}, f, indent=0)
        f.write("\n")
print(len(fx))
