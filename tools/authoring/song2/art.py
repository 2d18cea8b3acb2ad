#!/usr/bin/env python3
"""Writes the song-2 art sources: world sheet, ant sheet and loose images (SVG)."""
import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
import os, math, random

ROOT = os.path.join(REPO, 'assets/song2/images')
INK = "#2a2350"

def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            ' <defs>%s</defs>\n%s\n</svg>\n') % (w, h, w, h, defs, body)

def grad(gid, top, bottom, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>') % (gid, x2, y2, top, bottom)

def rgrad(gid, inner, outer, inner_op=1, outer_op=1):
    return ('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%g"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="%g"/></radialGradient>') % (gid, inner, inner_op, outer, outer_op)

def shape(d, fill, sw=4, shadow=True, extra=""):
    """A path in the house style: darker shadow below, gradient body, thick ink outline."""
    out = ""
    if shadow:
        out += '<path d="%s" fill="%s" opacity="0.28" transform="translate(0 3)"/>' % (d, INK)
    out += '<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round" %s/>' % (
        d, fill, INK, sw, extra)
    return out

def ellipse(cx, cy, rx, ry, fill, sw=4, shadow=True, extra=""):
    out = ""
    if shadow:
        out += '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" opacity="0.28"/>' % (cx, cy + 3, rx, ry, INK)
    out += '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="%g" %s/>' % (
        cx, cy, rx, ry, fill, INK, sw, extra)
    return out

def sheen(cx, cy, rx, ry, op=0.45, rot=0):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" opacity="%g" transform="rotate(%g %g %g)"/>' % (
        cx, cy, rx, ry, op, rot, cx, cy)

def line(d, color=INK, sw=4, extra=""):
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round" %s/>' % (
        d, color, sw, extra)

def save(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w") as f:
        f.write(text)

# ------------------------------------------------------------------ world sheet
W = os.path.join(ROOT, "world")
world = {}

world["anthill-bottom"] = svg(240, 120, shape("M6 116 C10 70 40 34 90 28 C110 34 130 34 150 28 C200 34 232 70 234 116 Z", "url(#g)")
    + "".join('<circle cx="%d" cy="%d" r="%g" fill="#7a4a24" opacity="0.55"/>' % (x, y, r) for x, y, r in
              [(40, 90, 4), (70, 70, 3), (100, 96, 5), (130, 60, 3), (160, 88, 4), (190, 74, 3), (210, 100, 4), (60, 104, 3), (120, 80, 2.5)])
    + sheen(110, 48, 60, 9, 0.3), grad("g", "#d99a5b", "#9a5f2c"))

world["anthill-top"] = svg(200, 110, shape("M8 106 C16 56 50 14 100 10 C150 14 184 56 192 106 Z", "url(#g)")
    + ellipse(100, 30, 30, 11, "#3b2416", 3.5, False)
    + "".join('<circle cx="%d" cy="%d" r="%g" fill="#7a4a24" opacity="0.5"/>' % (x, y, r) for x, y, r in
              [(50, 70, 3), (80, 56, 2.5), (140, 64, 3), (160, 86, 3.5), (40, 94, 3), (110, 84, 3)])
    + sheen(70, 40, 30, 8, 0.35, -30), grad("g", "#e3a867", "#a8672f"))

def bush():
    d = ("M14 120 C0 96 10 64 38 62 C34 30 70 12 96 28 C112 6 156 14 160 48 C182 54 184 96 166 120 Z")
    return svg(180, 130, shape(d, "url(#g)") + sheen(82, 40, 34, 12, 0.35, -15) + sheen(140, 52, 14, 7, 0.3)
               + line("M50 92 C60 86 70 86 78 92", "#2f7d32", 3) + line("M108 100 C118 94 128 94 136 100", "#2f7d32", 3),
               grad("g", "#7fe06a", "#2f9a3a"))
world["bush"] = bush()

world["cloud"] = svg(280, 150, shape("M40 128 C10 126 6 88 34 80 C30 46 70 30 96 46 C110 14 170 10 184 44 C214 28 256 48 246 82 C276 92 270 130 238 128 Z", "url(#g)")
    + sheen(120, 52, 50, 14, 0.4, -8) + sheen(200, 64, 20, 8, 0.3), grad("g", "#eef1fb", "#8d94b8"))

def door():
    body = shape("M6 6 H84 V146 H6 Z", "url(#g)", 4)
    body += line("M18 20 H72 V66 H18 Z", "#7a3f1a", 3) + line("M18 80 H72 V132 H18 Z", "#7a3f1a", 3)
    body += ellipse(70, 76, 6, 6, "#ffd23f", 3, False) + sheen(30, 24, 10, 5, 0.3)
    return svg(90, 152, body, grad("g", "#c8743a", "#8a4720"))
world["door"] = door()

world["fish"] = svg(90, 50, '<g transform="translate(90 0) scale(-1 1)">' + shape("M8 25 C20 4 56 4 68 22 L86 8 L82 25 L86 42 L68 28 C56 46 20 46 8 25 Z", "url(#g)", 3.5)
    + ellipse(22, 21, 5, 5, "#ffffff", 2.5, False) + '<circle cx="21" cy="21" r="2.5" fill="%s"/>' % INK
    + sheen(40, 15, 16, 4, 0.45) + '</g>', grad("g", "#ffb347", "#ff6a2a"))

def gate(shut):
    w, h = 150, 110
    wood, dark = ("#e8c48e", "#b07a3e") if shut else ("#c9a06a", "#8a5a2a")
    pickets = ""
    n = 7
    for i in range(n):
        x = 12 + i * (126 / (n - 1)) if shut else 14 + i * 16
        pw = 14 if shut else 10
        pickets += shape("M%g 104 V22 L%g 10 L%g 22 V104 Z" % (x - pw / 2, x, x + pw / 2), "url(#g)", 3, False)
    rails = shape("M6 36 H144 V48 H6 Z" if shut else "M6 36 H120 V46 H6 Z", "url(#g)", 3, False)
    rails += shape("M6 76 H144 V88 H6 Z" if shut else "M6 76 H120 V86 H6 Z", "url(#g)", 3, False)
    return svg(w, h, rails + pickets, grad("g", wood, dark))
world["gate-open"] = gate(False)
world["gate-shut"] = gate(True)

def grass():
    blades = ""
    rnd = random.Random(5)
    for i in range(26):
        x = 8 + i * 12 + rnd.uniform(-3, 3)
        hgt = rnd.uniform(30, 60)
        lean = rnd.uniform(-10, 10)
        blades += shape("M%g 68 Q%g %g %g %g Q%g %g %g 68 Z" % (x - 6, x - 2 + lean / 2, 68 - hgt / 2, x + lean, 68 - hgt,
                                                              x + 2 + lean / 2, 68 - hgt / 2, x + 6), "url(#g)", 2.5, False)
    return svg(330, 70, blades, grad("g", "#9ef07e", "#2f9a3a"))
world["grass"] = grass()

world["pond"] = svg(300, 120, shape("M10 60 C10 20 80 8 150 8 C230 8 290 24 290 60 C290 100 220 112 150 112 C70 112 10 100 10 60 Z", "url(#g)", 5)
    + sheen(110, 36, 60, 10, 0.45, -4) + line("M190 78 C210 72 230 72 246 78", "#ffffff", 3, 'opacity="0.6"')
    + line("M60 86 C80 80 100 80 114 86", "#ffffff", 3, 'opacity="0.5"'), grad("g", "#8fe3ff", "#2f7fd8"))

def raindrop(w, h):
    d = "M%g 3 C%g %g %g %g %g %g C%g %g %g %g %g 3 Z" % (w / 2, w / 2 + 2, h * 0.3, w - 2.5, h * 0.55, w / 2, h - 2.5,
                                                        2.5, h * 0.55, w / 2 - 2, h * 0.3, w / 2)
    return svg(w, h, shape(d, "url(#g)", 2, False) + sheen(w * 0.4, h * 0.6, w * 0.12, h * 0.12, 0.7), grad("g", "#d8f3ff", "#58a8f0"))
world["raindrop1"] = raindrop(31, 49)
world["raindrop2"] = raindrop(17, 26)

def stick(w, h, bend):
    d = "M6 %g Q%g %g %g %g L%g %g Q%g %g 6 %g Z" % (h / 2 - 3, w / 2, h / 2 - 3 + bend, w - 6, h / 2 - 4, w - 6, h / 2 + 3,
                                                   w / 2, h / 2 + 4 + bend, h / 2 + 4)
    return svg(w, h, shape(d, "url(#g)", 3) + line("M%g %g l8 -7" % (w * 0.6, h / 2 - 2 + bend / 2), INK, 3),
               grad("g", "#b98350", "#7a4a24"))
world["stick1"] = stick(100, 24, -4)
world["stick2"] = stick(90, 22, 3)
world["stick3"] = stick(80, 26, -2)

def tree():
    w, h = 340, 430
    trunk = shape("M40 430 C46 360 50 300 44 250 L96 250 C90 310 92 370 100 430 Z", "url(#t)", 5)
    trunk += shape("M60 270 C90 240 120 230 150 226 L154 240 C126 246 100 258 80 284 Z", "url(#t)", 4, False)
    canopy = shape("M20 250 C-10 200 10 140 60 140 C50 80 110 40 160 60 C180 10 260 0 300 30 C340 40 350 120 330 160 "
                   "C350 210 310 260 260 250 C230 290 160 290 130 260 C100 290 40 290 20 250 Z", "url(#g)", 5)
    canopy += sheen(150, 90, 70, 22, 0.3, -12) + sheen(260, 70, 30, 12, 0.25)
    apples = "".join(ellipse(x, y, 9, 9, "#ff5a5a", 3, False) for x, y in [(90, 190), (200, 150), (270, 210), (150, 230)])
    return svg(w, h, trunk + canopy + apples, grad("g", "#86e36e", "#2a8c3c") + grad("t", "#b77a45", "#7a4a24", False))
world["tree"] = tree()

world["water_spray"] = svg(36, 36, ellipse(18, 18, 14, 14, "url(#g)", 2.5, False) + sheen(13, 13, 5, 4, 0.8),
                           rgrad("g", "#ffffff", "#7fd0ff", 1, 0.9))

for name, text in world.items():
    save(W, name + ".svg", text)
save(W, "sheet.json", '{\n "padding": 2\n}\n')

# ------------------------------------------------------------------ loose images
L = ROOT
def bg():
    w, h = 1385, 720
    # content x -> +212.5, content y -> +40
    hills = shape("M-10 330 C150 250 330 270 470 300 C620 250 820 240 1000 290 C1150 250 1300 260 1400 300 V720 H-10 Z", "url(#h)", 5, False)
    lawn = shape("M-10 360 C300 340 700 336 1400 356 V730 H-10 Z", "url(#l)", 5, False)
    path = shape("M760 720 C800 560 840 460 868 372 L900 372 C930 460 1000 560 1080 720 Z", "url(#p)", 4, False)
    # House with the doorway behind the door (content (258, 284.5), 101 x 170).
    house = shape("M300 420 V150 H650 V420 Z", "url(#w)", 5)
    house += shape("M270 160 L475 40 L680 160 Z", "url(#r)", 5)
    house += shape("M418 238 H523 V412 H418 Z", "#3b2416", 4, False)
    house += shape("M330 190 H400 V262 H330 Z", "#bfe9ff", 4, False) + line("M365 190 V262 M330 226 H400", INK, 3)
    house += shape("M560 190 H630 V262 H560 Z", "#bfe9ff", 4, False) + line("M595 190 V262 M560 226 H630", INK, 3)
    house += shape("M404 412 H537 V424 H404 Z", "#9a9a9a", 3, False)
    # Fence on both sides of the gate (gate about content x 571..739, y 209..332).
    fence = ""
    for x in list(range(650, 780, 34)) + list(range(962, 1390, 34)):
        fence += shape("M%d 372 V290 L%d 276 L%d 290 V372 Z" % (x, x + 10, x + 20), "url(#f)", 3, False)
    fence += shape("M646 302 H784 V312 H646 Z M646 340 H784 V350 H646 Z", "url(#f)", 3, False)
    fence += shape("M958 302 H1392 V312 H958 Z M958 340 H1392 V350 H958 Z", "url(#f)", 3, False)
    fence += shape("M776 250 H792 V380 H776 Z M944 250 H960 V380 H944 Z", "url(#f)", 3, False)
    flowers = "".join(ellipse(x, y, 7, 7, c, 2.5, False) + '<circle cx="%d" cy="%d" r="2.5" fill="#ffd23f"/>' % (x, y)
                      for x, y, c in [(120, 470, "#ff8ad8"), (200, 520, "#ffffff"), (560, 480, "#ff8ad8"), (640, 560, "#ffffff"),
                                      (1100, 450, "#ff8ad8"), (1200, 540, "#ffffff"), (980, 620, "#ff8ad8")])
    defs = (grad("h", "#a6e58a", "#5fbf5a") + grad("l", "#8fdc6a", "#3f9f3c") + grad("p", "#e9cf9b", "#c59a5d")
            + grad("w", "#ffe7b3", "#f2b872") + grad("r", "#ff7a6b", "#c23a3a") + grad("f", "#f3ddb0", "#c99a5e"))
    return svg(w, h, hills + lawn + path + house + fence + flowers, defs)
save(L, "bg.svg", bg())

def sky():
    clouds = "".join('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#ffffff" opacity="0.35"/>' % c
                     for c in [(160, 120, 120, 30), (420, 70, 150, 34), (820, 110, 140, 30), (1040, 60, 110, 24)])
    return svg(1140, 370, '<rect width="1140" height="370" fill="url(#g)"/>' + clouds, grad("g", "#7e8fc4", "#cfdcf2"))
save(L, "bgSky.jpg.svg", sky())

save(L, "flash2.svg", svg(64, 64, '<rect width="64" height="64" fill="#f6f8ff"/>'))

for i in range(1, 4):
    rnd = random.Random(i)
    drops = ""
    for _ in range(3 + i):
        cx, cy, r = rnd.uniform(40, 152), rnd.uniform(40, 152), rnd.uniform(14, 34)
        drops += '<circle cx="%g" cy="%g" r="%g" fill="url(#g)" stroke="#ffffff" stroke-opacity="0.7" stroke-width="2.5"/>' % (cx, cy, r)
        drops += sheen(cx - r * 0.35, cy - r * 0.35, r * 0.25, r * 0.15, 0.8, -35)
    save(L, "drops%d.svg" % i, svg(192, 192, drops, rgrad("g", "#ffffff", "#bfe4ff", 0.05, 0.45)))

BOLTS = ["M70 4 L30 120 L62 120 L40 252 L104 96 L70 96 L96 4 Z",
         "M60 4 L28 100 L58 104 L34 180 L60 182 L50 252 L100 150 L72 146 L96 80 L66 78 L84 4 Z",
         "M84 4 L44 86 L70 90 L26 170 L56 172 L36 252 L106 140 L76 138 L100 70 L74 68 L104 4 Z"]
for i, d in enumerate(BOLTS, start=1):
    save(L, "lightning%d.svg" % i, svg(128, 256, '<path d="%s" fill="url(#g)" stroke="#fff6b0" stroke-width="4" stroke-linejoin="round"/>' % d,
                                       grad("g", "#ffffff", "#ffe45c")))

save(L, "wind.svg", svg(256, 256, "".join(
    line("M%d %d C%d %d %d %d %d %d" % (30, y, 90, y - 30, 160, y + 30, 226, y), "#ffffff", 6, 'opacity="%g"' % op)
    for y, op in [(70, 0.8), (128, 0.6), (186, 0.8)])
    + line("M180 128 c24 -30 -10 -50 -22 -26", "#ffffff", 5, 'opacity="0.7"')))

# ------------------------------------------------------------------ ant sheet
A = os.path.join(ROOT, "ant")
RED = grad("g", "#ff7a5c", "#c4332a")
ant = {}

def part(w, h, body, defs=RED):
    return svg(w, h, body, defs)

ant["head"] = part(120, 110, ellipse(60, 56, 54, 48, "url(#g)", 5) + sheen(46, 26, 26, 10, 0.45, -15))
ant["body_upper"] = part(70, 90, ellipse(35, 46, 28, 40, "url(#g)", 5) + sheen(28, 22, 10, 12, 0.4))
ant["body_lower"] = part(110, 84, ellipse(55, 42, 50, 36, "url(#g)", 5) + sheen(44, 22, 22, 8, 0.45, -10)
                         + line("M36 14 C28 40 30 60 38 72", "#a52a22", 3) + line("M60 8 C52 36 54 60 62 78", "#a52a22", 3))
ant["leg"] = part(28, 100, shape("M8 4 H20 V78 C28 80 28 96 14 96 C2 96 2 82 8 78 Z", "url(#g)", 4, False))
ant["hand"] = part(26, 84, shape("M7 4 H19 V60 C26 62 26 80 13 80 C0 80 0 62 7 60 Z", "url(#g)", 4, False)
                   + ellipse(13, 70, 9, 9, "#ffffff", 3, False))
ant["thumb"] = part(22, 26, ellipse(11, 13, 7, 10, "#ffffff", 3, False))
ant["eyes"] = part(76, 46, "".join(ellipse(x, 23, 16, 19, "#ffffff", 3.5, False)
                                   + '<circle cx="%g" cy="25" r="8" fill="%s"/><circle cx="%g" cy="21" r="3" fill="#ffffff"/>' % (x + 4, INK, x + 6)
                                   for x in (20, 56)))
ant["mouth_happy"] = part(44, 26, shape("M4 6 C14 10 30 10 40 6 C38 22 6 22 4 6 Z", "#8a1f2a", 3.5, False)
                          + ellipse(22, 18, 8, 3, "#ff8a9a", 0, False))
ant["mouth_sad"] = part(44, 26, line("M6 20 C14 8 30 8 38 20", INK, 4))
ant["mouth_thumb"] = part(40, 30, ellipse(20, 15, 10, 10, "#8a1f2a", 3.5, False) + ellipse(20, 12, 6, 7, "#ffffff", 2.5, False))
ant["blush"] = part(90, 22, ellipse(14, 11, 11, 7, "#ff8ab0", 0, False, 'opacity="0.7"') + ellipse(76, 11, 11, 7, "#ff8ab0", 0, False, 'opacity="0.7"'))
ant["eyebrows_pirate"] = part(80, 22, line("M6 16 L32 6", INK, 6) + line("M48 6 L74 16", INK, 6))
ant["eyebrows_sad"] = part(80, 22, line("M6 6 L30 14", INK, 5) + line("M50 14 L74 6", INK, 5))
ant["glasses"] = part(96, 40, ellipse(24, 20, 18, 16, "#d8f3ff", 4, False, 'fill-opacity="0.35"')
                      + ellipse(72, 20, 18, 16, "#d8f3ff", 4, False, 'fill-opacity="0.35"') + line("M42 18 H54", INK, 4))
ant["glasses_cool"] = part(100, 38, shape("M4 8 H46 L42 30 C36 36 14 36 8 30 Z M54 8 H96 L92 30 C86 36 64 36 58 30 Z", "#1d1d3a", 3.5, False)
                           + line("M46 12 H54", INK, 4) + sheen(22, 16, 10, 3, 0.5) + sheen(72, 16, 10, 3, 0.5))
ant["anetnna_front"] = part(40, 80, line("M10 76 C6 50 14 26 28 16", INK, 5) + ellipse(28, 14, 9, 9, "url(#g)", 3.5, False))
ant["antenna_back"] = part(40, 80, line("M24 76 C18 52 12 30 14 16", INK, 5) + ellipse(14, 14, 9, 9, "url(#g)", 3.5, False))
ant["antenna_back2"] = part(40, 80, line("M24 76 C10 56 30 40 18 26 C10 18 22 8 30 12", INK, 5) + ellipse(30, 12, 7, 7, "url(#g)", 3.5, False))
ant["hat_propeller"] = part(90, 80, shape("M10 76 C10 40 80 40 80 76 Z", "url(#c)", 4)
                            + line("M45 42 V22", INK, 4) + shape("M14 22 C30 12 40 18 45 22 C50 26 60 32 76 22 C60 14 50 18 45 22 C40 26 30 30 14 22 Z", "#ffd23f", 3, False)
                            + sheen(34, 56, 12, 5, 0.5), grad("c", "#6ad0ff", "#2f6fe0"))
ant["hat_baseball"] = part(120, 70, shape("M14 60 C14 18 86 10 92 56 L116 60 C118 66 20 68 14 60 Z", "url(#c)", 4)
                           + sheen(46, 30, 16, 6, 0.5), grad("c", "#ff6b8b", "#c2185b"))
ant["hat_pirate"] = part(130, 70, shape("M6 60 C20 30 40 10 65 10 C90 10 110 30 124 60 C100 52 30 52 6 60 Z", "url(#c)", 4)
                         + '<circle cx="65" cy="34" r="8" fill="#ffffff" stroke="%s" stroke-width="2.5"/>' % INK
                         + line("M58 46 L72 42 M58 42 L72 46", INK, 2.5), grad("c", "#4a4a68", "#1d1d2e"))
ant["hat_bow"] = part(70, 44, shape("M35 22 L8 6 C2 14 2 30 8 38 Z M35 22 L62 6 C68 14 68 30 62 38 Z", "url(#c)", 3.5)
                      + ellipse(35, 22, 8, 8, "url(#c)", 3.5, False), grad("c", "#ffa6e0", "#e0409e"))
ant["hat_brown"] = part(110, 60, shape("M6 52 C6 44 24 42 28 40 C28 10 82 10 82 40 C86 42 104 44 104 52 C104 58 6 58 6 52 Z", "url(#c)", 4)
                        + shape("M28 34 H82 V42 H28 Z", "#3b2416", 2.5, False) + sheen(46, 22, 12, 5, 0.35), grad("c", "#a87a4a", "#6a4424"))
ant["hat_graduation"] = part(120, 70, shape("M60 6 L116 24 L60 42 L4 24 Z", "url(#c)", 4)
                             + shape("M32 34 V58 C46 66 74 66 88 58 V34 L60 44 Z", "url(#c)", 4, False)
                             + line("M60 24 L100 30 V52", "#ffd23f", 3) + ellipse(100, 54, 4, 4, "#ffd23f", 2, False), grad("c", "#4a4a78", "#1d1d3e"))
ant["hat_magic"] = part(80, 100, shape("M22 84 L28 10 H52 L58 84 Z", "url(#c)", 4) + shape("M4 84 H76 V94 H4 Z", "url(#c)", 4, False)
                        + shape("M24 70 H56 V80 H24 Z", "#ff4a6a", 2.5, False) + sheen(36, 30, 5, 14, 0.35), grad("c", "#6a5aa8", "#2a2350"))
ant["hair"] = part(110, 70, shape("M8 62 C0 30 30 4 56 8 C84 4 110 28 102 62 C94 44 84 36 70 40 C62 30 50 30 42 40 C30 36 16 44 8 62 Z", "url(#c)", 4)
                   + sheen(40, 20, 16, 5, 0.4, -10), grad("c", "#ffd86b", "#e08a1a"))
ant["mustache_brown"] = part(70, 26, shape("M35 8 C24 2 8 6 4 18 C16 14 26 20 35 14 C44 20 54 14 66 18 C62 6 46 2 35 8 Z", "#6a4424", 3, False))
ant["mustache_pirate"] = part(76, 26, shape("M38 8 C26 2 6 4 2 22 C14 12 28 20 38 14 C48 20 62 12 74 22 C70 4 50 2 38 8 Z", "#1d1d2e", 3, False))
ant["tie"] = part(26, 56, shape("M8 4 H18 L16 12 L22 44 L13 54 L4 44 L10 12 Z", "url(#c)", 3, False), grad("c", "#ff5a5a", "#b01e2e"))
ant["tie_blue"] = part(26, 56, shape("M8 4 H18 L16 12 L22 44 L13 54 L4 44 L10 12 Z", "url(#c)", 3, False)
                       + line("M7 28 L19 20 M7 40 L20 32", "#ffffff", 2.5), grad("c", "#5ab0ff", "#1e4ab0"))
ant["bowtie"] = part(50, 28, shape("M25 14 L4 4 V24 Z M25 14 L46 4 V24 Z", "url(#c)", 3, False) + ellipse(25, 14, 5, 5, "url(#c)", 3, False),
                     grad("c", "#ffe05a", "#e0a01a"))
ant["umbrella"] = part(90, 130, line("M45 40 V118 C45 128 32 128 32 118", INK, 5)
                       + shape("M4 44 C8 10 82 10 86 44 C76 36 66 36 58 44 C52 36 38 36 32 44 C24 36 14 36 4 44 Z", "url(#c)", 4)
                       + sheen(34, 24, 14, 5, 0.45, -10), grad("c", "#ffb0e0", "#9a4ad8"))
ant["wand"] = part(14, 90, shape("M4 20 H10 V86 H4 Z", "#1d1d2e", 2.5, False) + shape("M4 6 H10 V22 H4 Z", "#ffffff", 2.5, False))
ant["watch"] = part(30, 30, ellipse(15, 15, 12, 12, "#ffe05a", 3, False) + ellipse(15, 15, 8, 8, "#ffffff", 2, False) + line("M15 9 V15 L19 17", INK, 2))
ant["stick2"] = stick(90, 22, 3)
ant["shadow"] = svg(140, 26, '<ellipse cx="70" cy="13" rx="66" ry="11" fill="%s" opacity="0.3"/>' % INK)

assert len(ant) == 36, len(ant)
assert len(world) == 17, len(world)
for name, text in ant.items():
    save(A, name + ".svg", text)
save(A, "sheet.json", '{\n "padding": 2\n}\n')
