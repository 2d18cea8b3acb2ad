import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
# Writes the song 1 SVG art into assets/song1/images (run once; the SVGs are the sources).
import os, math
OUT = os.path.join(REPO, 'assets/song1/images')
INK = "#2a2350"

def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')

def lg(id, top, bottom, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return (f'<linearGradient id="{id}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')

def rg(id, inner, outer):
    return (f'<radialGradient id="{id}" cx="0.45" cy="0.4" r="0.6">'
            f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/></radialGradient>')

def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(text)

def sheen(cx, cy, rx, ry, op=0.45):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#fff" opacity="{op}"/>'

def eye(cx, cy, r, look=(0.2, 0.1)):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#fff" stroke="{INK}" stroke-width="{max(1.5, r*0.25):.1f}"/>'
            f'<circle cx="{cx + r*look[0]:.1f}" cy="{cy + r*look[1]:.1f}" r="{r*0.55:.1f}" fill="{INK}"/>'
            f'<circle cx="{cx + r*look[0] - r*0.2:.1f}" cy="{cy + r*look[1] - r*0.25:.1f}" r="{r*0.2:.1f}" fill="#fff"/>')

def closed_eye(cx, cy, r):
    return f'<path d="M{cx-r} {cy} Q{cx} {cy+r*0.9} {cx+r} {cy}" fill="none" stroke="{INK}" stroke-width="{max(2, r*0.3):.1f}" stroke-linecap="round"/>'

# ---------------------------------------------------------------- bus sheet
B = OUT + "/bus"
def bus_sheet():
    # body: holes for the windows and wheel arches, drawn light so the tint colours it
    win = [(28, 114), (124, 206), (216, 290)]
    mask = '<mask id="m"><rect width="500" height="250" fill="#fff"/>'
    for a, b in win:
        mask += f'<rect x="{a}" y="30" width="{b-a}" height="82" rx="10" fill="#000"/>'
    mask += '<path d="M372 30 H458 Q476 30 478 50 L480 112 H372 Z" fill="#000"/>'
    for cx in (88, 418):
        mask += f'<circle cx="{cx}" cy="182" r="56" fill="#000"/>'
    mask += '</mask>'
    defs = lg("g", "#ffffff", "#d9d9d9") + mask
    body = (f'<g mask="url(#m)">'
            f'<rect x="8" y="14" width="484" height="196" rx="34" fill="{INK}" opacity="0.35"/>'
            f'<rect x="8" y="8" width="484" height="196" rx="34" fill="url(#g)" stroke="{INK}" stroke-width="6"/>'
            f'<rect x="12" y="150" width="476" height="22" fill="#c8c8c8"/>'
            f'<rect x="12" y="172" width="476" height="26" rx="10" fill="#a9a9a9"/>'
            f'<path d="M40 20 H460" stroke="#fff" stroke-width="10" stroke-linecap="round" opacity="0.7"/>'
            f'<rect x="296" y="24" width="68" height="180" rx="6" fill="#bdbdbd" stroke="{INK}" stroke-width="4"/>'
            f'</g>')
    for a, b in win:
        body += f'<rect x="{a}" y="30" width="{b-a}" height="82" rx="10" fill="none" stroke="{INK}" stroke-width="5"/>'
    body += f'<path d="M372 30 H458 Q476 30 478 50 L480 112 H372 Z" fill="none" stroke="{INK}" stroke-width="5"/>'
    for cx in (88, 418):
        body += f'<path d="M{cx-60} 205 A60 60 0 0 1 {cx+60} 205" fill="none" stroke="{INK}" stroke-width="6"/>'
    body += f'<rect x="470" y="150" width="26" height="30" rx="8" fill="#e0e0e0" stroke="{INK}" stroke-width="4"/>'
    body += f'<rect x="2" y="150" width="20" height="28" rx="7" fill="#e0e0e0" stroke="{INK}" stroke-width="4"/>'
    write(B, "bus", svg(500, 250, body, defs))

    write(B, "windows-back", svg(460, 90,
        '<rect x="0" y="0" width="460" height="90" fill="url(#g)"/>'
        '<rect x="0" y="66" width="460" height="24" fill="#6fa8d8" opacity="0.6"/>',
        lg("g", "#bfe9ff", "#7cc3ee")))
    streaks = "".join(f'<path d="M{x} 88 L{x+40} 2 L{x+58} 2 L{x+18} 88 Z" fill="#fff" opacity="0.35"/>'
                      f'<path d="M{x+30} 88 L{x+70} 2 L{x+76} 2 L{x+36} 88 Z" fill="#fff" opacity="0.25"/>'
                      for x in (10, 110, 200, 360))
    write(B, "windows-front", svg(460, 90, streaks))

    write(B, "seat", svg(60, 80,
        f'<rect x="6" y="6" width="48" height="70" rx="14" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        + sheen(24, 20, 12, 6, 0.4), lg("g", "#e2574c", "#9e2a2b")))

    # wheel: tyre, hub and spokes so the turning shows
    spokes = "".join(f'<path d="M100 100 L{100 + 52*math.cos(a):.1f} {100 + 52*math.sin(a):.1f}" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
                     for a in [i * math.pi / 3 for i in range(6)])
    write(B, "wheel", svg(200, 200,
        f'<circle cx="100" cy="100" r="94" fill="#3b3650" stroke="{INK}" stroke-width="6"/>'
        f'<circle cx="100" cy="100" r="60" fill="url(#g)" stroke="{INK}" stroke-width="6"/>' + spokes +
        f'<circle cx="100" cy="100" r="16" fill="#ffd23f" stroke="{INK}" stroke-width="5"/>'
        + sheen(78, 60, 26, 10, 0.35), lg("g", "#f2f2f2", "#b5b5b5")))

    # doors: tinted with the bus, so light
    for name in ("door-left", "door-right"):
        write(B, name, svg(32, 170,
            f'<rect x="3" y="3" width="26" height="164" rx="5" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
            f'<circle cx="{24 if name == "door-left" else 8}" cy="110" r="3" fill="{INK}"/>',
            lg("g", "#ffffff", "#d0d0d0")))
    write(B, "door-window", svg(26, 60,
        f'<rect x="2" y="2" width="22" height="56" rx="5" fill="url(#g)" stroke="{INK}" stroke-width="3"/>'
        '<path d="M6 40 L18 8" stroke="#fff" stroke-width="3" opacity="0.7"/>',
        lg("g", "#c8efff", "#79bfe9")))

    # headlight: open with an eye, closed as an eyelid
    write(B, "headlight-open", svg(50, 50,
        f'<circle cx="25" cy="25" r="21" fill="url(#g)" stroke="{INK}" stroke-width="4"/>',
        lg("g", "#ffffff", "#dadada")))
    write(B, "headlight-open-eye", svg(24, 24, eye(12, 12, 9, (0.25, 0))))
    write(B, "headlight-closed", svg(50, 50,
        f'<circle cx="25" cy="25" r="21" fill="url(#g)" stroke="{INK}" stroke-width="4"/>' + closed_eye(25, 24, 11),
        lg("g", "#f4f4f4", "#cfcfcf")))
    write(B, "light", svg(200, 80,
        '<path d="M0 34 L200 0 L200 80 L0 46 Z" fill="url(#g)"/>',
        '<linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#fff6a8" stop-opacity="0.9"/>'
        '<stop offset="1" stop-color="#fff6a8" stop-opacity="0"/></linearGradient>'))
    write(B, "horn", svg(60, 36,
        f'<path d="M4 14 H24 L54 4 V32 L24 22 H4 Z" fill="url(#g)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
        + sheen(36, 12, 10, 3, 0.5), lg("g", "#ffe066", "#e0a100")))
    write(B, "wiper", svg(12, 110,
        f'<rect x="3" y="2" width="6" height="106" rx="3" fill="#444" stroke="{INK}" stroke-width="2"/>'
        f'<circle cx="6" cy="104" r="5" fill="{INK}"/>'))
    write(B, "steering-wheel", svg(56, 56,
        f'<ellipse cx="28" cy="28" rx="24" ry="14" fill="none" stroke="{INK}" stroke-width="7"/>'
        f'<ellipse cx="28" cy="28" rx="24" ry="14" fill="none" stroke="#555" stroke-width="3"/>'
        f'<path d="M28 28 V50" stroke="{INK}" stroke-width="6"/>'))
    write(B, "zzz", svg(56, 56,
        f'<text x="28" y="44" font-family="Comic Neue" font-weight="bold" font-size="50" text-anchor="middle" '
        f'fill="#ffffff" stroke="{INK}" stroke-width="2.5">z</text>'))

    skin = lg("s", "#ffd9b8", "#f0a77c")
    # old lady: grey bun, purple coat; face pieces separate
    write(B, "old-lady", svg(120, 150,
        f'<path d="M14 150 Q14 82 60 82 Q106 82 106 150 Z" fill="url(#c)" stroke="{INK}" stroke-width="5"/>'
        f'<circle cx="60" cy="50" r="38" fill="url(#s)" stroke="{INK}" stroke-width="5"/>'
        f'<circle cx="26" cy="40" r="14" fill="#d9d9e6" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="94" cy="40" r="14" fill="#d9d9e6" stroke="{INK}" stroke-width="4"/>'
        + sheen(60, 100, 26, 8, 0.3), skin + lg("c", "#b07be0", "#6b3fa0")))
    face_common = (f'<circle cx="14" cy="30" r="6" fill="#ff8fa3" opacity="0.6"/><circle cx="50" cy="30" r="6" fill="#ff8fa3" opacity="0.6"/>'
                   f'<rect x="8" y="4" width="20" height="14" rx="6" fill="none" stroke="{INK}" stroke-width="2.5"/>'
                   f'<rect x="36" y="4" width="20" height="14" rx="6" fill="none" stroke="{INK}" stroke-width="2.5"/>'
                   f'<path d="M28 11 H36" stroke="{INK}" stroke-width="2.5"/>')
    write(B, "old-lady-face", svg(64, 40, eye(18, 11, 6) + eye(46, 11, 6) + face_common +
        f'<path d="M24 30 Q32 37 40 30" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'))
    write(B, "old-lady-face-sleep", svg(64, 40, closed_eye(18, 10, 6) + closed_eye(46, 10, 6) + face_common +
        f'<ellipse cx="32" cy="32" rx="5" ry="4" fill="{INK}"/>'))
    write(B, "old-lady-hat", svg(110, 56,
        f'<ellipse cx="55" cy="44" rx="50" ry="9" fill="url(#h)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M25 44 Q28 6 55 6 Q82 6 85 44 Z" fill="url(#h)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M27 34 H83" stroke="#ff6fa5" stroke-width="7"/>'
        f'<circle cx="78" cy="30" r="7" fill="#ffd23f" stroke="{INK}" stroke-width="2.5"/>'
        + sheen(46, 16, 12, 5, 0.5), lg("h", "#9fd8ff", "#4a8fd0")))
    write(B, "old-lady-dog", svg(70, 50,
        f'<ellipse cx="38" cy="34" rx="26" ry="14" fill="url(#d)" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="18" cy="22" r="15" fill="url(#d)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M8 12 Q2 28 10 32" fill="#8a5a32" stroke="{INK}" stroke-width="3"/>'
        + eye(16, 19, 4.5, (-0.2, 0)) + f'<circle cx="6" cy="26" r="3.5" fill="{INK}"/>'
        f'<path d="M62 28 Q70 18 66 12" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>',
        lg("d", "#f3d3a3", "#c99456")))

    # dad: green shirt, hat and an arm that reaches the hat when raised
    write(B, "dad-body", svg(120, 110,
        f'<path d="M10 110 Q10 24 60 24 Q110 24 110 110 Z" fill="url(#c)" stroke="{INK}" stroke-width="5"/>'
        f'<path d="M48 26 L60 50 L72 26" fill="#fff" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M60 50 L54 70 L60 78 L66 70 Z" fill="#e2574c" stroke="{INK}" stroke-width="3"/>'
        + sheen(40, 50, 14, 8, 0.3), lg("c", "#7fdc7a", "#2f9a45")))
    write(B, "dad-arm", svg(100, 30,
        f'<rect x="4" y="5" width="80" height="20" rx="10" fill="url(#c)" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="86" cy="15" r="11" fill="url(#s)" stroke="{INK}" stroke-width="4"/>',
        skin + lg("c", "#7fdc7a", "#2f9a45")))
    write(B, "dad-head", svg(90, 96,
        f'<ellipse cx="45" cy="52" rx="38" ry="40" fill="url(#s)" stroke="{INK}" stroke-width="5"/>'
        f'<path d="M18 70 Q45 100 72 70 Q60 80 45 80 Q30 80 18 70 Z" fill="#8a5a32" stroke="{INK}" stroke-width="3"/>'
        f'<path d="M34 64 Q45 72 56 64" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linecap="round"/>'
        f'<circle cx="45" cy="56" r="5" fill="#f09070"/>', skin))
    write(B, "dad-eyes", svg(50, 20, eye(14, 10, 8) + eye(36, 10, 8)))
    write(B, "dad-eyes-wink", svg(50, 20, eye(14, 10, 8) + closed_eye(36, 9, 8)))
    write(B, "dad-hat", svg(100, 50,
        f'<ellipse cx="50" cy="40" rx="46" ry="8" fill="url(#h)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M22 40 L26 8 Q50 0 74 8 L78 40 Z" fill="url(#h)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M24 30 H76" stroke="#ffd23f" stroke-width="6"/>' + sheen(40, 14, 10, 4, 0.4),
        lg("h", "#8c6a4f", "#4e3522")))

    # mom with the baby in her arms; mouths, arms and baby parts are separate pieces
    write(B, "mom", svg(120, 150,
        f'<path d="M10 150 Q10 84 60 84 Q110 84 110 150 Z" fill="url(#c)" stroke="{INK}" stroke-width="5"/>'
        f'<circle cx="60" cy="45" r="36" fill="url(#s)" stroke="{INK}" stroke-width="5"/>'
        + eye(47, 42, 7) + eye(73, 42, 7) +
        f'<circle cx="40" cy="56" r="6" fill="#ff8fa3" opacity="0.6"/><circle cx="80" cy="56" r="6" fill="#ff8fa3" opacity="0.6"/>'
        f'<ellipse cx="90" cy="112" rx="30" ry="22" fill="#fff3c4" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="90" cy="100" r="20" fill="url(#s)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M84 82 Q90 76 94 82" fill="none" stroke="#8a5a32" stroke-width="3"/>',
        skin + lg("c", "#ff9ccf", "#d6408f")))
    write(B, "mom-hair", svg(110, 80,
        f'<path d="M14 62 Q6 8 55 8 Q104 8 96 62 Q92 34 70 30 Q50 40 30 34 Q18 40 14 62 Z" fill="url(#h)" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="55" cy="10" r="10" fill="url(#h)" stroke="{INK}" stroke-width="4"/>' + sheen(44, 18, 14, 5, 0.35),
        lg("h", "#b5652e", "#6e3310")))
    write(B, "mom-mouth-normal", svg(24, 12,
        f'<path d="M3 3 Q12 13 21 3 Z" fill="#d6336c" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>'))
    write(B, "mom-mouth-shh", svg(22, 22,
        f'<circle cx="11" cy="11" r="7" fill="#d6336c" stroke="{INK}" stroke-width="3"/><circle cx="11" cy="11" r="3" fill="{INK}"/>'))
    write(B, "mom-arm", svg(70, 50,
        f'<path d="M8 8 Q20 40 56 38" fill="none" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>'
        f'<path d="M8 8 Q20 40 56 38" fill="none" stroke="#ff9ccf" stroke-width="11" stroke-linecap="round"/>'
        f'<circle cx="60" cy="38" r="8" fill="url(#s)" stroke="{INK}" stroke-width="3"/>', skin))
    write(B, "mom-arm-shh", svg(50, 64,
        f'<path d="M8 8 Q14 36 32 44" fill="none" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>'
        f'<path d="M8 8 Q14 36 32 44" fill="none" stroke="#ff9ccf" stroke-width="11" stroke-linecap="round"/>'
        f'<circle cx="36" cy="47" r="8" fill="url(#s)" stroke="{INK}" stroke-width="3"/>'
        f'<path d="M38 44 L46 36" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
        f'<path d="M38 44 L46 36" stroke="#ffd9b8" stroke-width="4" stroke-linecap="round"/>', skin))
    write(B, "baby-eyes", svg(30, 12, eye(8, 6, 4.5) + eye(22, 6, 4.5)))
    write(B, "baby-eyes-cry", svg(30, 12, closed_eye(8, 4, 5) + closed_eye(22, 4, 5)))
    write(B, "baby-mouth", svg(14, 10, f'<path d="M3 3 Q7 9 11 3" fill="none" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>'))
    write(B, "baby-mouth-cry", svg(16, 14, f'<ellipse cx="8" cy="7" rx="6" ry="5" fill="#b3123a" stroke="{INK}" stroke-width="2.5"/>'))
    write(B, "baby-tears", svg(8, 14, f'<path d="M4 1 Q8 8 4 13 Q0 8 4 1 Z" fill="#6cc6ff" stroke="#2a6fb0" stroke-width="1.2"/>'))

    # driver with cap; the thumb arm points back when raised
    write(B, "driver", svg(110, 150,
        f'<path d="M8 150 Q8 84 55 84 Q102 84 102 150 Z" fill="url(#c)" stroke="{INK}" stroke-width="5"/>'
        f'<circle cx="55" cy="52" r="34" fill="url(#s)" stroke="{INK}" stroke-width="5"/>'
        + eye(64, 50, 7, (0.4, 0)) + eye(86, 50, 6, (0.4, 0)) +
        f'<path d="M62 68 Q74 76 84 66" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linecap="round"/>'
        f'<path d="M20 34 Q22 6 56 8 Q88 8 90 30 Z" fill="#2f6fd6" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M60 30 Q96 24 108 34 Q90 40 60 36 Z" fill="#234fa0" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="55" cy="20" r="6" fill="#ffd23f" stroke="{INK}" stroke-width="2.5"/>'
        + sheen(40, 110, 18, 6, 0.3), skin + lg("c", "#6aa8ff", "#2f5fc0")))
    write(B, "driver-arm", svg(60, 60,
        f'<path d="M8 8 L46 44" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>'
        f'<path d="M8 8 L46 44" stroke="#4a82e8" stroke-width="11" stroke-linecap="round"/>'
        f'<circle cx="48" cy="46" r="9" fill="url(#s)" stroke="{INK}" stroke-width="3"/>', skin))
    write(B, "driver-arm-thumb", svg(30, 80,
        f'<path d="M15 8 V60" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>'
        f'<path d="M15 8 V60" stroke="#4a82e8" stroke-width="11" stroke-linecap="round"/>'
        f'<circle cx="15" cy="66" r="10" fill="url(#s)" stroke="{INK}" stroke-width="3"/>'
        f'<path d="M15 72 V78" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>', skin))

    # the other passengers: four small heads seen through the back windows
    heads = ""
    for x, col in ((40, "#ffd23f"), (102, "#7fdc7a"), (218, "#ff9ccf"), (270, "#9fd8ff")):
        heads += (f'<path d="M{x-26} 110 Q{x-26} 70 {x} 70 Q{x+26} 70 {x+26} 110 Z" fill="{col}" stroke="{INK}" stroke-width="4"/>'
                  f'<circle cx="{x}" cy="48" r="24" fill="url(#s)" stroke="{INK}" stroke-width="4"/>'
                  f'<path d="M{x-22} 40 Q{x} 14 {x+22} 40 Q{x} 30 {x-22} 40 Z" fill="#6e3310" stroke="{INK}" stroke-width="3"/>'
                  + eye(x - 8, 50, 5) + eye(x + 8, 50, 5) +
                  f'<path d="M{x-6} 62 Q{x} 67 {x+6} 62" fill="none" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>')
    write(B, "people", svg(300, 110, heads, skin))

    write(B, "monkey", svg(90, 90,
        f'<circle cx="18" cy="36" r="13" fill="url(#m)" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="72" cy="36" r="13" fill="url(#m)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M70 80 Q92 70 84 50" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
        f'<ellipse cx="45" cy="74" rx="22" ry="14" fill="url(#m)" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="45" cy="40" r="28" fill="url(#m)" stroke="{INK}" stroke-width="4"/>'
        f'<ellipse cx="45" cy="48" rx="20" ry="15" fill="#f5d3a8" stroke="{INK}" stroke-width="3"/>'
        + eye(36, 34, 7) + eye(54, 34, 7) +
        f'<path d="M37 52 Q45 60 53 52" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'
        + sheen(38, 20, 10, 5, 0.35), lg("m", "#b07a4a", "#6b4424")))

# ---------------------------------------------------------------- world sheet
W = OUT + "/world"
def world_sheet():
    def balloon(col_top, col_bottom, w, h, string=True):
        cx, ry = w / 2, h * 0.36
        s = (f'<ellipse cx="{cx}" cy="{ry + 6}" rx="{w/2 - 5}" ry="{ry}" fill="url(#b)" stroke="{INK}" stroke-width="4"/>'
             f'<path d="M{cx-6} {2*ry+10} L{cx+6} {2*ry+10} L{cx} {2*ry+3} Z" fill="url(#b)" stroke="{INK}" stroke-width="3"/>'
             + sheen(cx - w * 0.15, ry * 0.6, w * 0.12, ry * 0.28, 0.6))
        if string:
            s += f'<path d="M{cx} {2*ry+10} Q{cx+10} {2*ry+30} {cx-4} {2*ry+50} T{cx} {h-2}" fill="none" stroke="{INK}" stroke-width="2.5"/>'
        return svg(w, h, s, lg("b", col_top, col_bottom))
    write(W, "balloon", balloon("#ff8a8a", "#d62839", 90, 130))
    write(W, "balloon2", balloon("#ffffff", "#cfcfcf", 70, 100))
    write(W, "bank-moneybag", svg(60, 70,
        f'<path d="M22 18 Q6 30 6 48 Q6 66 30 66 Q54 66 54 48 Q54 30 38 18 Z" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M20 10 L40 10 L34 20 L26 20 Z" fill="url(#g)" stroke="{INK}" stroke-width="3.5"/>'
        f'<text x="30" y="56" font-family="Comic Neue" font-weight="bold" font-size="26" text-anchor="middle" fill="{INK}">$</text>'
        + sheen(20, 36, 6, 9, 0.4), lg("g", "#d9f0a0", "#7fae3a")))
    write(W, "bird", svg(60, 44,
        f'<ellipse cx="28" cy="26" rx="20" ry="14" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M16 22 Q24 2 36 18 Z" fill="#2f7fd6" stroke="{INK}" stroke-width="3"/>'
        f'<path d="M46 22 L58 26 L46 30 Z" fill="#ffb020" stroke="{INK}" stroke-width="3"/>'
        + eye(40, 20, 5, (0.3, 0)), lg("g", "#8fd3ff", "#2f7fd6")))
    for name, top, bottom in (("cat", "#ffcf8a", "#e08a2e"), ("dog", "#e8d2b0", "#a8784a")):
        ears = (f'<path d="M10 20 L14 2 L24 14 Z M40 20 L36 2 L26 14 Z" fill="url(#g)" stroke="{INK}" stroke-width="3"/>'
                if name == "cat" else
                f'<ellipse cx="8" cy="22" rx="7" ry="14" fill="#7a5230" stroke="{INK}" stroke-width="3"/>'
                f'<ellipse cx="48" cy="22" rx="7" ry="14" fill="#7a5230" stroke="{INK}" stroke-width="3"/>')
        w = 50 if name == "cat" else 56
        c = w / 2
        write(W, name, svg(w, 50, ears +
            f'<circle cx="{c}" cy="26" r="20" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
            + eye(c - 8, 22, 5) + eye(c + 8, 22, 5) +
            f'<ellipse cx="{c}" cy="34" rx="4" ry="3" fill="{INK}"/>'
            f'<path d="M{c-6} 38 Q{c} 42 {c+6} 38" fill="none" stroke="{INK}" stroke-width="2.5"/>', lg("g", top, bottom)))
        write(W, name + "-rail", svg(90, 40,
            f'<rect x="3" y="4" width="84" height="8" rx="4" fill="#fff" stroke="{INK}" stroke-width="3"/>'
            + "".join(f'<rect x="{x}" y="10" width="6" height="22" fill="#fff" stroke="{INK}" stroke-width="2.5"/>' for x in range(8, 84, 14))
            + f'<rect x="3" y="30" width="84" height="8" rx="4" fill="#d9d9d9" stroke="{INK}" stroke-width="3"/>'))
    for name, w, h in (("cloud1", 130, 70), ("cloud2", 115, 62), ("cloud3", 122, 66), ("cloud4", 100, 54)):
        puffs = (f'<circle cx="{w*0.3}" cy="{h*0.6}" r="{h*0.32}"/><circle cx="{w*0.5}" cy="{h*0.42}" r="{h*0.38}"/>'
                 f'<circle cx="{w*0.72}" cy="{h*0.58}" r="{h*0.3}"/><rect x="{w*0.16}" y="{h*0.55}" width="{w*0.68}" height="{h*0.36}" rx="{h*0.18}"/>')
        write(W, name, svg(w, h,
            f'<g fill="{INK}" transform="translate(0 3)" opacity="0.25">{puffs}</g>'
            f'<g fill="{INK}" stroke="{INK}" stroke-width="9">{puffs}</g>'
            f'<g fill="url(#g)">{puffs}</g>' + sheen(w * 0.45, h * 0.3, w * 0.14, h * 0.08, 0.7),
            lg("g", "#ffffff", "#d6ecfb")))
    write(W, "fountain", svg(130, 80,
        f'<path d="M6 30 H124 L112 58 H18 Z" fill="url(#g)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
        f'<rect x="50" y="58" width="30" height="16" fill="#b9c2d0" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M20 36 H110" stroke="#6cc6ff" stroke-width="8" stroke-linecap="round"/>'
        f'<path d="M58 30 V8 H72 V30" fill="#b9c2d0" stroke="{INK}" stroke-width="4"/>'
        + sheen(40, 44, 16, 4, 0.45), lg("g", "#e6ecf5", "#9aa6b8")))
    write(W, "helicopter-body", svg(190, 100,
        f'<path d="M60 60 L180 44 L182 54 L60 74 Z" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M170 30 L186 30 L182 56 L172 56 Z" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        f'<ellipse cx="62" cy="54" rx="54" ry="34" fill="url(#g)" stroke="{INK}" stroke-width="5"/>'
        f'<path d="M30 48 Q34 28 62 26 L62 52 Z" fill="#bfe9ff" stroke="{INK}" stroke-width="4"/>'
        f'<rect x="52" y="44" width="22" height="8" fill="#fff"/><rect x="59" y="37" width="8" height="22" fill="#fff"/>'
        f'<path d="M20 92 H104 M40 86 V92 M86 86 V92" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>'
        f'<rect x="56" y="14" width="12" height="10" fill="#666" stroke="{INK}" stroke-width="3"/>'
        + sheen(80, 36, 16, 6, 0.4), lg("g", "#ff8a8a", "#d62839")))
    # drawn upright; it stands turned by 90 degrees on the helicopter
    write(W, "helicopter-propeller", svg(20, 220,
        f'<rect x="6" y="4" width="8" height="212" rx="4" fill="#666" stroke="{INK}" stroke-width="3"/>'
        f'<circle cx="10" cy="110" r="8" fill="#ffd23f" stroke="{INK}" stroke-width="3"/>'))
    write(W, "hydrant", svg(60, 110,
        f'<rect x="8" y="96" width="44" height="12" rx="3" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        f'<rect x="14" y="34" width="32" height="64" rx="6" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M12 36 Q12 8 30 8 Q48 8 48 36 Z" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        f'<rect x="24" y="2" width="12" height="8" fill="url(#g)" stroke="{INK}" stroke-width="3"/>'
        f'<rect x="2" y="52" width="14" height="16" rx="3" fill="url(#g)" stroke="{INK}" stroke-width="3.5"/>'
        f'<rect x="44" y="52" width="14" height="16" rx="3" fill="url(#g)" stroke="{INK}" stroke-width="3.5"/>'
        + sheen(24, 60, 4, 18, 0.45), lg("g", "#ff6b5e", "#c0201a")))
    for name, lit in (("lampost-off", False), ("lampost-on", True)):
        glow = ('<circle cx="35" cy="40" r="34" fill="#fff59d" opacity="0.55"/>' if lit else "")
        write(W, name, svg(70, 300, glow +
            f'<rect x="30" y="60" width="10" height="232" fill="#4a4a6a" stroke="{INK}" stroke-width="3"/>'
            f'<rect x="20" y="284" width="30" height="14" rx="4" fill="#4a4a6a" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M18 62 L24 22 H46 L52 62 Z" fill="{"#fff59d" if lit else "#dfe6ee"}" stroke="{INK}" stroke-width="4"/>'
            f'<path d="M14 24 H56 L46 12 H24 Z" fill="#4a4a6a" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'))
    write(W, "movie-star", svg(64, 64,
        f'<path d="M32 4 L40 23 L61 24 L44 37 L50 58 L32 46 L14 58 L20 37 L3 24 L24 23 Z" fill="url(#g)" '
        f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>' + eye(26, 30, 4) + eye(38, 30, 4) +
        f'<path d="M27 40 Q32 44 37 40" fill="none" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>',
        lg("g", "#fff59d", "#ffb020")))
    write(W, "movies-signoff", svg(280, 110,
        f'<rect x="6" y="6" width="268" height="98" rx="16" fill="url(#g)" stroke="{INK}" stroke-width="5"/>'
        f'<rect x="24" y="24" width="232" height="62" rx="8" fill="#2a2350"/>'
        f'<text x="140" y="70" font-family="Comic Neue" font-weight="bold" font-size="40" text-anchor="middle" fill="#ffd23f">MOVIES</text>'
        + "".join(f'<circle cx="{x}" cy="15" r="4.5" fill="#7a6a40"/><circle cx="{x}" cy="95" r="4.5" fill="#7a6a40"/>' for x in range(24, 260, 22)),
        lg("g", "#c0392b", "#7b1e17")))
    write(W, "movies-lights", svg(280, 110,
        "".join(f'<circle cx="{x}" cy="15" r="7" fill="#fff59d" stroke="#ffb020" stroke-width="2"/>'
                f'<circle cx="{x}" cy="95" r="7" fill="#fff59d" stroke="#ffb020" stroke-width="2"/>' for x in range(24, 260, 22))
        + '<text x="140" y="70" font-family="Comic Neue" font-weight="bold" font-size="40" text-anchor="middle" fill="#fff59d">MOVIES</text>'))
    write(W, "roof", svg(200, 80,
        f'<path d="M8 74 L100 8 L192 74 Z" fill="url(#g)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
        f'<rect x="134" y="20" width="20" height="30" fill="#ccc" stroke="{INK}" stroke-width="4"/>'
        f'<path d="M60 52 L100 24 L140 52" fill="none" stroke="#fff" stroke-width="5" opacity="0.5"/>',
        lg("g", "#ffffff", "#c8c8c8")))
    write(W, "school-bell", svg(64, 70,
        f'<rect x="10" y="2" width="10" height="14" fill="#6b4424" stroke="{INK}" stroke-width="3"/>'
        f'<path d="M14 12 Q12 10 32 10 Q52 10 50 40 L58 56 H6 L14 40 Q12 16 14 12 Z" fill="url(#g)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
        f'<circle cx="32" cy="62" r="6" fill="#b07a20" stroke="{INK}" stroke-width="3"/>' + sheen(24, 28, 5, 10, 0.5),
        lg("g", "#ffe066", "#d49a00")))
    for lit, col in (("red", "#ff4b3e"), ("yellow", "#ffd23f"), ("green", "#3ddc6a")):
        lamps = ""
        for i, c in enumerate(("red", "yellow", "green")):
            on = c == lit
            lamps += (f'<circle cx="30" cy="{30 + i*40}" r="14" fill="{col if on else "#3b3650"}" stroke="{INK}" stroke-width="3"/>'
                      + (sheen(26, 25 + i*40, 5, 3, 0.7) if on else ""))
        write(W, "stoplight-" + lit, svg(60, 174,
            f'<rect x="25" y="126" width="10" height="46" fill="#4a4a6a" stroke="{INK}" stroke-width="3"/>'
            f'<rect x="8" y="6" width="44" height="122" rx="12" fill="url(#g)" stroke="{INK}" stroke-width="4"/>' + lamps,
            lg("g", "#5b5b7a", "#2f2f48")))
    write(W, "stopsign-bottom", svg(20, 180,
        f'<rect x="5" y="2" width="10" height="176" rx="3" fill="#c9ced6" stroke="{INK}" stroke-width="3"/>'))
    octa = " ".join(f"{50 + 46*math.cos(math.radians(22.5 + 45*i)):.1f},{50 + 46*math.sin(math.radians(22.5 + 45*i)):.1f}" for i in range(8))
    write(W, "stopsign-top", svg(100, 100,
        f'<polygon points="{octa}" fill="url(#g)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
        f'<text x="50" y="60" font-family="Comic Neue" font-weight="bold" font-size="28" text-anchor="middle" fill="#fff">STOP</text>',
        lg("g", "#ff6b5e", "#c0201a")))
    write(W, "swing", svg(130, 200,
        f'<path d="M30 4 V160 M100 4 V160" stroke="{INK}" stroke-width="5"/>'
        f'<rect x="14" y="156" width="102" height="18" rx="8" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
        + sheen(50, 161, 22, 3, 0.5), lg("g", "#ffb020", "#d9480f")))
    write(W, "tree-fruit", svg(34, 34,
        f'<circle cx="17" cy="19" r="13" fill="url(#g)" stroke="{INK}" stroke-width="3.5"/>'
        f'<path d="M17 7 Q20 2 25 3" fill="none" stroke="#5b3a1a" stroke-width="3"/>' + sheen(13, 14, 4, 3, 0.6),
        lg("g", "#ff6b5e", "#c0201a")))
    write(W, "tree-leaf", svg(48, 36,
        f'<path d="M4 18 Q24 -4 44 18 Q24 40 4 18 Z" fill="url(#g)" stroke="{INK}" stroke-width="3.5"/>'
        f'<path d="M8 18 H38" stroke="{INK}" stroke-width="2"/>', lg("g", "#9be36b", "#3c9a2f")))
    write(W, "tree-top", svg(260, 240,
        f'<g fill="{INK}" stroke="{INK}" stroke-width="10"><circle cx="90" cy="140" r="70"/><circle cx="170" cy="140" r="70"/>'
        f'<circle cx="130" cy="86" r="74"/><circle cx="130" cy="160" r="66"/></g>'
        f'<g fill="url(#g)"><circle cx="90" cy="140" r="70"/><circle cx="170" cy="140" r="70"/>'
        f'<circle cx="130" cy="86" r="74"/><circle cx="130" cy="160" r="66"/></g>'
        + sheen(110, 50, 34, 14, 0.35), lg("g", "#8fe05a", "#2e8b2e")))
    write(W, "water-fountain", svg(40, 196,
        '<path d="M20 194 Q4 120 10 4 Q20 -2 30 4 Q36 120 20 194 Z" fill="url(#g)"/>',
        '<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0.2"/>'
        '<stop offset="0.6" stop-color="#bfe9ff" stop-opacity="0.9"/><stop offset="1" stop-color="#ffffff"/></linearGradient>'))
    write(W, "water-spray", svg(32, 32,
        '<circle cx="16" cy="16" r="13" fill="url(#g)"/>',
        '<radialGradient id="g"><stop offset="0" stop-color="#ffffff"/><stop offset="0.5" stop-color="#9ad8ff"/>'
        '<stop offset="1" stop-color="#6cc6ff" stop-opacity="0"/></radialGradient>'))

# ---------------------------------------------------------------- loose images
def place(direction, body):
    return f'<g transform="rotate({direction} 1024 1024) translate(1024 1024)">{body}</g>'

def building(x0, w, top, col_top, col_bottom, gid, windows=True, base=470, extra=""):
    # upright building from the ground (y = -base) up to y = -top, x0..x0+w
    s = (f'<rect x="{x0}" y="{-top}" width="{w}" height="{top - base + 30}" rx="14" fill="url(#{gid})" stroke="{INK}" stroke-width="7"/>')
    if windows:
        rows = int((top - base - 60) // 70)
        cols = max(1, int((w - 30) // 60))
        for r in range(rows):
            for c in range(cols):
                wx = x0 + 20 + c * ((w - 40) / cols) + ((w - 40) / cols - 36) / 2
                wy = -top + 40 + r * 70
                s += f'<rect x="{wx:.0f}" y="{wy}" width="36" height="40" rx="6" fill="#bfe9ff" stroke="{INK}" stroke-width="5"/>'
    s += sheen(x0 + w * 0.3, -top + 16, w * 0.2, 6, 0.35) + extra
    return s

def bg():
    grads = (rg("ground", "#a8e05f", "#4f9e2e") + lg("school", "#ffd08a", "#e07a2e") + lg("apt", "#9fc7ff", "#4a78d0")
             + lg("bank", "#f4f1e6", "#c9bf9f") + lg("hosp", "#ffffff", "#cfd8e3") + lg("theatre", "#d98cf0", "#8c3fb0")
             + lg("house", "#ffe9a8", "#f0b44c") + lg("trunk", "#a8703a", "#6b4424"))
    s = f'<circle cx="1024" cy="1024" r="508" fill="{INK}"/>'
    s += f'<circle cx="1024" cy="1024" r="500" fill="#6d6a80"/>'
    s += f'<circle cx="1024" cy="1024" r="486" fill="none" stroke="#fff" stroke-width="6" stroke-dasharray="40 40"/>'
    s += f'<circle cx="1024" cy="1024" r="462" fill="url(#ground)" stroke="{INK}" stroke-width="6"/>'
    for r, op in ((380, 0.25), (250, 0.2)):
        s += f'<circle cx="1024" cy="1024" r="{r}" fill="none" stroke="#fff" stroke-width="10" opacity="{op}"/>'
    for a in range(0, 360, 45):
        s += place(a, f'<path d="M0 -455 V-120" stroke="#8a8aa0" stroke-width="26" stroke-linecap="round"/>'
                      f'<path d="M0 -440 V-140" stroke="#fff" stroke-width="4" stroke-dasharray="18 18"/>')
    s += f'<circle cx="1024" cy="1024" r="110" fill="#8fd3ff" stroke="{INK}" stroke-width="7"/>' + sheen(1000, 985, 40, 14, 0.5)
    # landmarks standing on the rim (the props stand in front of them)
    s += place(330, building(-130, 260, 700, "", "", "school", extra=
                f'<path d="M-60 -700 L0 -800 L60 -700 Z" fill="#e2574c" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
                f'<rect x="-44" y="-790" width="88" height="96" rx="10" fill="#fff3c4" stroke="{INK}" stroke-width="6"/>'
                f'<path d="M-60 -800 H60" stroke="{INK}" stroke-width="10" stroke-linecap="round"/>'
                f'<rect x="-30" y="-560" width="60" height="90" rx="8" fill="#8a5a32" stroke="{INK}" stroke-width="5"/>'))
    s += place(15, building(-120, 240, 930, "", "", "apt", windows=False, extra=
                "".join(f'<rect x="{x}" y="{y}" width="40" height="46" rx="6" fill="#bfe9ff" stroke="{INK}" stroke-width="5"/>'
                        for x in (-95, 55) for y in (-900, -820, -740, -660, -580))
                + f'<rect x="-32" y="-822" width="64" height="64" rx="8" fill="#3b3650" stroke="{INK}" stroke-width="5"/>'
                  f'<rect x="-32" y="-682" width="64" height="64" rx="8" fill="#3b3650" stroke="{INK}" stroke-width="5"/>'))
    for d in (0, 70, 115):
        s += place(d, f'<path d="M-18 -470 L-12 -720 H12 L18 -470 Z" fill="url(#trunk)" stroke="{INK}" stroke-width="6"/>')
    s += place(42, f'<rect x="-8" y="-520" width="16" height="54" rx="4" fill="#8a5a32" stroke="{INK}" stroke-width="4"/>')
    s += place(93, f'<path d="M-90 -470 L-60 -715 H60 L90 -470" fill="none" stroke="#e2574c" stroke-width="16" stroke-linejoin="round"/>'
                   f'<path d="M-90 -470 L-60 -715 H60 L90 -470" fill="none" stroke="{INK}" stroke-width="4"/>')
    s += place(147, building(-150, 300, 693, "", "", "house", windows=False, extra=
                f'<rect x="-110" y="-650" width="60" height="60" rx="8" fill="#bfe9ff" stroke="{INK}" stroke-width="5"/>'
                f'<rect x="50" y="-650" width="60" height="60" rx="8" fill="#bfe9ff" stroke="{INK}" stroke-width="5"/>'
                f'<rect x="-30" y="-600" width="60" height="110" rx="8" fill="#8a5a32" stroke="{INK}" stroke-width="5"/>'))
    s += place(193, building(-150, 300, 880, "", "", "bank", windows=False, extra=
                f'<path d="M-170 -880 L0 -970 L170 -880 Z" fill="#f4f1e6" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
                + "".join(f'<rect x="{x}" y="-850" width="30" height="330" rx="6" fill="#fff" stroke="{INK}" stroke-width="5"/>' for x in (-120, -60, 30, 90))
                + f'<text x="0" y="-900" font-family="Comic Neue" font-weight="bold" font-size="44" text-anchor="middle" fill="{INK}">BANK</text>'))
    s += place(226, building(-140, 280, 960, "", "", "hosp", extra=
                f'<rect x="-40" y="-930" width="80" height="80" rx="10" fill="#fff" stroke="{INK}" stroke-width="5"/>'
                f'<rect x="-28" y="-900" width="56" height="20" fill="#e2574c"/><rect x="-10" y="-918" width="20" height="56" fill="#e2574c"/>'
                f'<rect x="-150" y="-980" width="300" height="24" rx="10" fill="#8a8aa0" stroke="{INK}" stroke-width="6"/>'))
    s += place(273, building(-160, 320, 860, "", "", "theatre", windows=False, extra=
                f'<rect x="-60" y="-620" width="120" height="150" rx="12" fill="#c0392b" stroke="{INK}" stroke-width="6"/>'
                f'<path d="M-160 -860 Q0 -940 160 -860" fill="#ffd23f" stroke="{INK}" stroke-width="7"/>'))
    defs = grads
    with open(os.path.join(OUT, "bg.svg"), "w") as f:
        f.write(svg(2048, 2048, s, defs))
    with open(os.path.join(OUT, "spark.svg"), "w") as f:
        f.write(svg(8, 32, '<rect x="1" y="1" width="6" height="30" rx="3" fill="url(#g)"/>',
                    '<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff"/>'
                    '<stop offset="1" stop-color="#fff" stop-opacity="0.1"/></linearGradient>'))

bus_sheet()
world_sheet()
bg()
with open(B + "/sheet.json", "w") as f:
    f.write('{\n "size": [1022, 769],\n "padding": 2\n}\n')
with open(W + "/sheet.json", "w") as f:
    f.write('{\n "size": [1020, 906],\n "padding": 2\n}\n')
print(len(os.listdir(B)) - 1, len(os.listdir(W)) - 1)
