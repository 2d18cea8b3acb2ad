#!/usr/bin/env python3
"""Writes the song-3 world sheet frames, the bedroom background and the toy outlines table."""
import json, math, os, re, sys

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))

OUT = os.path.join(REPO, 'assets/song3')
INK = '#2a2350'


def svg(w, h, body, defs=''):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f' <defs>{defs}</defs>\n{body}\n</svg>\n')


def grad(gid, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def radial(gid, inner, outer):
    return (f'<radialGradient id="{gid}" cx="0.4" cy="0.35" r="0.7">'
            f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/></radialGradient>')


def pts(points):
    return ' '.join(f'{x:g},{y:g}' for x, y in points)


def octagon(cx, cy, rx, ry=None):
    ry = rx if ry is None else ry
    return [(cx + rx * math.cos(math.pi / 8 + i * math.pi / 4), cy + ry * math.sin(math.pi / 8 + i * math.pi / 4))
            for i in range(8)]


def write(path, text):
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(text)


# ---------------------------------------------------------------- toys
# Each toy: frame size (1x), SVG body drawn around the centre, outline pieces in 2x pixels.
TOYS = {}


def toy(n, w, h, defs, body, pieces, material, scale=1.0):
    """A toy drawn at `scale` of its design size: its frame, picture and outline shrink together,
    while its lines keep their width."""
    if scale != 1.0:
        body = re.sub(r'stroke-width="([0-9.]+)"', lambda m: f'stroke-width="{float(m.group(1)) / scale:.3g}"', body)
        body = f'<g transform="scale({scale:g})">{body}</g>'
        w, h = round(w * scale), round(h * scale)
        pieces = [f'r{float(p[1:]) * scale:.1f}' if isinstance(p, str) else [(x * scale, y * scale) for x, y in p]
                  for p in pieces]
    TOYS[n] = dict(w=w, h=h, pieces=pieces, material=material)
    write(f'images/world/toy{n}.svg',
          svg(w, h, f' <g transform="translate({w / 2:g} {h / 2:g})">\n{body}\n </g>', defs))


S = f'stroke="{INK}" stroke-width="3" stroke-linejoin="round"'

# 1: a sailboat on its little stand.
toy(1, 124, 132,
    grad('sail', '#ffffff', '#dfe8ff') + grad('hull', '#ff7a6b', '#d63a4a') + grad('jib', '#fff3a8', '#ffc93c'),
    f'''
  <path d="M-2 -62 Q40 -44 55 -12.5 L-2 -12 Z" fill="url(#sail)" {S}/>
  <path d="M-7 -50 L-7 -12 L-40 -12 Q-30 -34 -7 -50 Z" fill="url(#jib)" {S}/>
  <path d="M-4 -64 L-22 -60 L-18 -52 L-22 -43 L-4 -46 Z" fill="#3fc1ff" {S}/>
  <rect x="-6.5" y="-65" width="5" height="58" rx="2" fill="#a0642e" {S}/>
  <rect x="-10" y="26" width="20" height="10" rx="3" fill="#a0642e" {S}/>
  <path d="M-60 -8 L60 -8 L48 20 Q0 34 -48 20 Z" fill="url(#hull)" {S}/>
  <path d="M-52 2 L52 2" stroke="#ffffff" stroke-width="4" opacity="0.8"/>
  <circle cx="-26" cy="8" r="4" fill="#7ee0ff" stroke="{INK}" stroke-width="2"/>
  <circle cx="26" cy="8" r="4" fill="#7ee0ff" stroke="{INK}" stroke-width="2"/>
  <ellipse cx="14" cy="-40" rx="7" ry="12" fill="#ffffff" opacity="0.6" transform="rotate(-30 14 -40)"/>
  <ellipse cx="-20" cy="-4" rx="20" ry="3" fill="#ffffff" opacity="0.45"/>''',
    [[(-8.5, -129.5), (-7.5, -129.5), (110, -25), (-43.5, -85.5), (-45, -104), (-37.5, -121.5)],
     [(-4, -90), (110, -25), (-4, -24)],
     [(-14, -100), (-14, -24), (-80, -24)],
     [(-13, -130), (-3, -130), (-3, -16), (-13, -16)],
     [(-120, -16), (-40, -16), (-40, 58), (-96, 40)],
     [(-40, -16), (40, -16), (40, 62), (-40, 62)],
     [(40, -16), (120, -16), (96, 40), (40, 58)],
     [(-20, 62), (20, 62), (20, 72), (-20, 72)]],
    (2, 0.2, 0.7))

# 2: a teddy bear.
toy(2, 84, 96, radial('fur', '#e0a66a', '#a8682f'),
    f'''
  <circle cx="-18" cy="-38" r="9" fill="url(#fur)" {S}/><circle cx="18" cy="-38" r="9" fill="url(#fur)" {S}/>
  <circle cx="-18" cy="-38" r="4" fill="#f6d2a8"/><circle cx="18" cy="-38" r="4" fill="#f6d2a8"/>
  <ellipse cx="-27" cy="14" rx="9" ry="13" fill="url(#fur)" {S} transform="rotate(25 -27 14)"/>
  <ellipse cx="27" cy="14" rx="9" ry="13" fill="url(#fur)" {S} transform="rotate(-25 27 14)"/>
  <ellipse cx="0" cy="18" rx="23" ry="24" fill="url(#fur)" {S}/>
  <ellipse cx="0" cy="22" rx="13" ry="14" fill="#f6d2a8"/>
  <ellipse cx="-17" cy="38" rx="10" ry="8" fill="url(#fur)" {S}/><ellipse cx="17" cy="38" rx="10" ry="8" fill="url(#fur)" {S}/>
  <circle cx="0" cy="-20" r="22" fill="url(#fur)" {S}/>
  <ellipse cx="0" cy="-11" rx="10" ry="8" fill="#f6d2a8" {S}/>
  <ellipse cx="0" cy="-15" rx="4" ry="3" fill="{INK}"/>
  <circle cx="-8" cy="-25" r="3.5" fill="{INK}"/><circle cx="8" cy="-25" r="3.5" fill="{INK}"/>
  <circle cx="-7" cy="-26" r="1.2" fill="#ffffff"/><circle cx="9" cy="-26" r="1.2" fill="#ffffff"/>
  <path d="M-8 4 L0 9 L8 4 L8 -2 L0 3 L-8 -2 Z" fill="#e8384f" {S}/>
  <ellipse cx="-7" cy="-34" rx="8" ry="3" fill="#ffffff" opacity="0.4"/>''',
    [octagon(0, -40, 44), octagon(-36, -76, 18), octagon(36, -76, 18), octagon(0, 36, 50, 48),
     octagon(-34, 76, 20, 16), octagon(34, 76, 20, 16)],
    (2, 0.3, 0.3))

# 3: a beach ball.
toy(3, 74, 74, '',
    f'''
  <circle cx="0" cy="0" r="34" fill="#ffffff"/>
  <path d="M0 0 L0 -34 A34 34 0 0 1 29.4 -17 Z" fill="#ff4d6d"/>
  <path d="M0 0 L29.4 17 A34 34 0 0 1 0 34 Z" fill="#ffd23f"/>
  <path d="M0 0 L-29.4 17 A34 34 0 0 1 -29.4 -17 Z" fill="#3fa7ff"/>
  <circle cx="0" cy="0" r="34" fill="none" {S}/>
  <circle cx="0" cy="0" r="6" fill="#ffffff" {S}/>
  <ellipse cx="-12" cy="-19" rx="11" ry="6" fill="#ffffff" opacity="0.55" transform="rotate(-30 -12 -19)"/>''',
    ['r68'],
    (1, 0.4, 0.8), scale=0.78)

# 4: a wooden letter block.
toy(4, 70, 70, grad('wood', '#ffe08a', '#f0a830'),
    f'''
  <rect x="-33" y="-33" width="66" height="66" rx="8" fill="url(#wood)" {S}/>
  <rect x="-24" y="-24" width="48" height="48" rx="6" fill="#ffffff" opacity="0.35"/>
  <text x="0" y="16" text-anchor="middle" font-family="Comic Neue" font-weight="bold" font-size="46" fill="#3f6fe0" stroke="{INK}" stroke-width="2">A</text>
  <ellipse cx="-12" cy="-26" rx="14" ry="3" fill="#ffffff" opacity="0.55"/>''',
    [[(-66, -66), (66, -66), (66, 66), (-66, 66)]],
    (3, 0.5, 0.2), scale=0.82)

# 5: a rubber duck.
toy(5, 86, 76, radial('duck', '#fff27a', '#ffc400'),
    f'''
  <path d="M30 4 L40 -8 L37 14 Z" fill="url(#duck)" {S}/>
  <ellipse cx="4" cy="14" rx="35" ry="22" fill="url(#duck)" {S}/>
  <path d="M-2 12 Q12 24 26 10" fill="none" stroke="#e0a100" stroke-width="3" stroke-linecap="round"/>
  <circle cx="-12" cy="-16" r="18" fill="url(#duck)" {S}/>
  <path d="M-27 -20 Q-42 -18 -40 -12 Q-36 -8 -26 -10 Z" fill="#ff8a1f" {S}/>
  <circle cx="-15" cy="-20" r="3.5" fill="{INK}"/><circle cx="-14" cy="-21" r="1.2" fill="#ffffff"/>
  <ellipse cx="-8" cy="-28" rx="8" ry="3" fill="#ffffff" opacity="0.5"/>''',
    [octagon(8, 28, 70, 44), octagon(-24, -32, 36), [(-52, -42), (-82, -34), (-80, -22), (-52, -18)],
     [(60, 8), (80, -16), (74, 28)]],
    (1.5, 0.3, 0.5))

# 6: a toy car.
toy(6, 98, 66, grad('car', '#7ee0ff', '#2f8ae0') + grad('glass', '#ffffff', '#bfe8ff'),
    f'''
  <path d="M-24 -4 L-18 -27 Q-16 -30 -12 -30 L14 -30 Q18 -30 20 -27 L28 -4 Z" fill="url(#car)" {S}/>
  <path d="M-16 -6 L-12 -24 L-2 -24 L-2 -6 Z M3 -6 L3 -24 L13 -24 L20 -6 Z" fill="url(#glass)" stroke="{INK}" stroke-width="2"/>
  <rect x="-45" y="-6" width="90" height="24" rx="9" fill="url(#car)" {S}/>
  <circle cx="40" cy="2" r="3.5" fill="#fff27a" stroke="{INK}" stroke-width="1.5"/>
  <rect x="-40" y="-2" width="34" height="3" rx="1.5" fill="#ffffff" opacity="0.6"/>
  <circle cx="-26" cy="20" r="11" fill="#4a4470" {S}/><circle cx="26" cy="20" r="11" fill="#4a4470" {S}/>
  <circle cx="-26" cy="20" r="4" fill="#d8d8e8"/><circle cx="26" cy="20" r="4" fill="#d8d8e8"/>''',
    [[(-90, -12), (90, -12), (90, 34), (-90, 34)], [(-48, -60), (40, -60), (56, -12), (-64, -12)],
     octagon(-52, 40, 22), octagon(52, 40, 22)],
    (2, 0.4, 0.3), scale=0.85)

# 7: a drum with its sticks.
toy(7, 78, 74, grad('drum', '#ff6b9a', '#c2185b', 1, 0),
    f'''
  <path d="M-34 -22 L-34 26 Q0 38 34 26 L34 -22 Z" fill="url(#drum)" {S}/>
  <path d="M-34 -14 L-22 22 L-10 -10 L2 28 L14 -10 L26 24 L34 -8" fill="none" stroke="#ffe08a" stroke-width="3" stroke-linejoin="round"/>
  <ellipse cx="0" cy="-22" rx="34" ry="10" fill="#fff8e8" {S}/>
  <ellipse cx="-8" cy="-24" rx="14" ry="3" fill="#ffffff" opacity="0.7"/>
  <path d="M-22 -34 L6 -22" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>
  <path d="M-22 -34 L6 -22" stroke="#c98b4a" stroke-width="3" stroke-linecap="round"/>
  <circle cx="-24" cy="-35" r="3" fill="#ffffff" {S}/>''',
    [[(-68, -44), (-48, -60), (0, -66), (48, -60), (68, -44)],
     [(-68, -44), (68, -44), (68, 52), (40, 64), (0, 68), (-40, 64), (-68, 52)]],
    (2, 0.5, 0.4), scale=0.72)

# 8: a rocket.
toy(8, 58, 98, grad('rocket', '#ffffff', '#cfd8ff', 1, 0),
    f'''
  <path d="M-16 26 L-26 42 L-26 30 L-16 14 Z" fill="#ff4d6d" {S}/>
  <path d="M16 26 L26 42 L26 30 L16 14 Z" fill="#ff4d6d" {S}/>
  <path d="M-9 30 L9 30 L6 40 L-6 40 Z" fill="#ffb020" {S}/>
  <path d="M0 -46 Q18 -30 16 -20 L16 30 L-16 30 L-16 -20 Q-18 -30 0 -46 Z" fill="url(#rocket)" {S}/>
  <path d="M0 -46 Q14 -34 15 -26 L-15 -26 Q-14 -34 0 -46 Z" fill="#ff4d6d" {S}/>
  <circle cx="0" cy="-6" r="8" fill="#7ee0ff" {S}/>
  <ellipse cx="-8" cy="6" rx="3" ry="14" fill="#ffffff" opacity="0.7"/>''',
    [[(0, -92), (28, -56), (32, -40), (-32, -40), (-28, -56)], [(-32, -40), (32, -40), (32, 60), (-32, 60)],
     [(-32, 28), (-52, 60), (-52, 84), (-32, 60)], [(32, 28), (52, 60), (52, 84), (32, 60)],
     [(-18, 60), (18, 60), (12, 80), (-12, 80)]],
    (1.5, 0.3, 0.4))

# 9: a robot.
toy(9, 72, 94, grad('metal', '#d8ecff', '#8aa4c8'),
    f'''
  <rect x="-3" y="-46" width="6" height="8" fill="#8aa4c8" {S}/><circle cx="0" cy="-46" r="4" fill="#ff4d6d" {S}/>
  <rect x="-34" y="-8" width="8" height="26" rx="4" fill="url(#metal)" {S}/>
  <rect x="26" y="-8" width="8" height="26" rx="4" fill="url(#metal)" {S}/>
  <rect x="-20" y="26" width="12" height="18" rx="3" fill="url(#metal)" {S}/>
  <rect x="8" y="26" width="12" height="18" rx="3" fill="url(#metal)" {S}/>
  <rect x="-26" y="-10" width="52" height="38" rx="7" fill="url(#metal)" {S}/>
  <rect x="-12" y="-2" width="24" height="14" rx="3" fill="#7ee0ff" stroke="{INK}" stroke-width="2"/>
  <circle cx="-6" cy="20" r="3" fill="#ffd23f"/><circle cx="6" cy="20" r="3" fill="#ff4d6d"/>
  <rect x="-20" y="-40" width="40" height="28" rx="7" fill="url(#metal)" {S}/>
  <circle cx="-8" cy="-27" r="6" fill="#ffffff" {S}/><circle cx="8" cy="-27" r="6" fill="#ffffff" {S}/>
  <circle cx="-7" cy="-27" r="2.5" fill="{INK}"/><circle cx="9" cy="-27" r="2.5" fill="{INK}"/>
  <path d="M-7 -17 L7 -17" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>
  <ellipse cx="-8" cy="-36" rx="8" ry="2.5" fill="#ffffff" opacity="0.6"/>''',
    [[(-40, -80), (40, -80), (40, -24), (-40, -24)], [(-6, -98), (6, -98), (6, -80), (-6, -80)],
     [(-52, -20), (52, -20), (52, 56), (-52, 56)], [(-40, 56), (-16, 56), (-16, 88), (-40, 88)],
     [(16, 56), (40, 56), (40, 88), (16, 88)], [(-68, -16), (-52, -16), (-52, 36), (-68, 36)],
     [(52, -16), (68, -16), (68, 36), (52, 36)]],
    (2, 0.4, 0.3))

# 10: a star cushion.
star_outer = [(38 * math.sin(i * 2 * math.pi / 5), -38 * math.cos(i * 2 * math.pi / 5) + 3) for i in range(5)]
star_inner = [(17 * math.sin((i + 0.5) * 2 * math.pi / 5), -17 * math.cos((i + 0.5) * 2 * math.pi / 5) + 3)
              for i in range(5)]
star = []
for i in range(5):
    star += [star_outer[i], star_inner[i]]
toy(10, 80, 78, radial('star', '#c9a7ff', '#8a4fe0'),
    f'''
  <polygon points="{pts(star)}" fill="url(#star)" {S}/>
  <circle cx="-7" cy="0" r="3.5" fill="{INK}"/><circle cx="7" cy="0" r="3.5" fill="{INK}"/>
  <circle cx="-6" cy="-1" r="1.2" fill="#ffffff"/><circle cx="8" cy="-1" r="1.2" fill="#ffffff"/>
  <path d="M-5 8 Q0 13 5 8" fill="none" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>
  <ellipse cx="-4" cy="-18" rx="4" ry="8" fill="#ffffff" opacity="0.45"/>''',
    [[(2 * x, 2 * y) for x, y in star_inner]] +
    [[(2 * star_inner[i - 1][0], 2 * star_inner[i - 1][1]), (2 * star_outer[i][0], 2 * star_outer[i][1]),
      (2 * star_inner[i][0], 2 * star_inner[i][1])] for i in range(5)],
    (1, 0.5, 0.5))


def cpp_outlines():
    lines = []
    for n in range(1, 11):
        t = TOYS[n]
        d, f, b = t['material']
        lines.append(f'        {{"toy{n}", {{')
        for p in t['pieces']:
            if isinstance(p, str):
                lines.append(f'            circle({d:g}, {f:g}, {b:g}, {float(p[1:]):g}),')
            else:
                flat = ', '.join(f'{v:.1f}'.rstrip('0').rstrip('.') if abs(v - round(v)) > 1e-9 else f'{round(v)}'
                                 for xy in p for v in xy)
                lines.append(f'            polygon({d:g}, {f:g}, {b:g}, {{{flat}}}),')
        lines.append('        }},')
    return '\n'.join(lines)


def update_outlines(path=os.path.join(REPO, 'game/song3/toyphysics.cpp')):
    """Rewrites the outline table in the game's source, between its opening line and its close."""
    with open(path) as f:
        src = f.read()
    head = 'static const std::map<std::string, std::vector<Fixture>> table = {\n'
    start = src.index(head) + len(head)
    end = src.index('    };\n', start)
    with open(path, 'w') as f:
        f.write(src[:start] + cpp_outlines() + '\n' + src[end:])


# ---------------------------------------------------------------- room pictures
def pictures():
    frame = grad('frame', '#ffd27a', '#d89a3a')
    write('images/world/pic1.svg', svg(100, 84, f'''
 <rect x="4" y="6" width="92" height="76" rx="8" fill="{INK}" opacity="0.25"/>
 <rect x="3" y="3" width="92" height="76" rx="8" fill="url(#frame)" stroke="{INK}" stroke-width="3"/>
 <rect x="13" y="13" width="72" height="56" rx="3" fill="url(#sky)" stroke="{INK}" stroke-width="2.5"/>
 <path d="M13 60 Q35 40 55 58 Q70 46 85 56 L85 69 L13 69 Z" fill="#7dd66e" stroke="{INK}" stroke-width="2"/>
 <circle cx="68" cy="28" r="8" fill="#ffe14d" stroke="{INK}" stroke-width="2"/>
 <path d="M22 30 Q26 24 30 30 Q34 24 38 30" fill="none" stroke="{INK}" stroke-width="1.8"/>
 <rect x="10" y="6" width="60" height="4" rx="2" fill="#ffffff" opacity="0.5"/>''',
        frame + grad('sky', '#bfe9ff', '#e9f8ff')))
    write('images/world/pic2.svg', svg(84, 100, f'''
 <rect x="4" y="6" width="76" height="92" rx="8" fill="{INK}" opacity="0.25"/>
 <rect x="3" y="3" width="76" height="92" rx="8" fill="url(#frame)" stroke="{INK}" stroke-width="3"/>
 <rect x="13" y="13" width="56" height="72" rx="3" fill="#fff1f6" stroke="{INK}" stroke-width="2.5"/>
 <path d="M41 70 L41 44" stroke="#3a9a4a" stroke-width="3"/>
 <g stroke="{INK}" stroke-width="2">
  <circle cx="41" cy="26" r="7" fill="#ff7aa8"/><circle cx="51" cy="34" r="7" fill="#ff7aa8"/>
  <circle cx="47" cy="46" r="7" fill="#ff7aa8"/><circle cx="35" cy="46" r="7" fill="#ff7aa8"/>
  <circle cx="31" cy="34" r="7" fill="#ff7aa8"/><circle cx="41" cy="37" r="7" fill="#ffe14d"/>
 </g>
 <path d="M41 62 Q50 54 56 58 Q50 64 41 62 Z" fill="#7dd66e" stroke="{INK}" stroke-width="2"/>
 <rect x="10" y="6" width="50" height="4" rx="2" fill="#ffffff" opacity="0.5"/>''', frame))
    write('images/world/window.svg', svg(170, 150, f'''
 <rect x="6" y="8" width="160" height="140" rx="10" fill="{INK}" opacity="0.25"/>
 <rect x="4" y="4" width="160" height="140" rx="10" fill="#ffffff" stroke="{INK}" stroke-width="4"/>
 <rect x="16" y="16" width="136" height="116" rx="4" fill="url(#night)" stroke="{INK}" stroke-width="3"/>
 <circle cx="118" cy="44" r="16" fill="#fff6b0"/><circle cx="126" cy="38" r="14" fill="url(#night)"/>
 <g fill="#ffffff"><circle cx="40" cy="36" r="2.5"/><circle cx="70" cy="56" r="2"/><circle cx="96" cy="30" r="2"/>
  <circle cx="36" cy="90" r="2"/><circle cx="130" cy="96" r="2.5"/><circle cx="86" cy="104" r="2"/></g>
 <path d="M84 16 L84 132 M16 74 L152 74" stroke="#ffffff" stroke-width="7"/>
 <path d="M84 16 L84 132 M16 74 L152 74" stroke="{INK}" stroke-width="1.5" opacity="0.4"/>
 <path d="M2 4 Q30 60 10 146 L2 146 Z" fill="url(#curtain)" stroke="{INK}" stroke-width="3"/>
 <path d="M166 4 Q140 60 160 146 L166 146 Z" fill="url(#curtain)" stroke="{INK}" stroke-width="3"/>
 <rect x="-2" y="0" width="172" height="12" rx="6" fill="#d89a3a" stroke="{INK}" stroke-width="3"/>
 <rect x="24" y="22" width="50" height="6" rx="3" fill="#ffffff" opacity="0.25"/>''',
        grad('night', '#1d2a6b', '#4a5bb8') + grad('curtain', '#ffb3c8', '#ff7aa8', 1, 0)))
    write('images/world/shadow.svg', svg(48, 14, '''
 <ellipse cx="24" cy="7" rx="23" ry="6.5" fill="url(#sh)"/>''',
        '<radialGradient id="sh"><stop offset="0" stop-color="#2a2350" stop-opacity="0.55"/>'
        '<stop offset="1" stop-color="#2a2350" stop-opacity="0"/></radialGradient>'))


def mom():
    # She leans in from the left: only her right part (face, arm and phone) comes on screen.
    write('images/world/mom.svg', svg(190, 400, f'''
 <ellipse cx="56" cy="392" rx="52" ry="7" fill="{INK}" opacity="0.15"/>
 <path d="M62 360 L62 386 M84 360 L84 386" stroke="{INK}" stroke-width="15" stroke-linecap="round"/>
 <path d="M62 360 L62 386 M84 360 L84 386" stroke="url(#skin)" stroke-width="9" stroke-linecap="round"/>
 <path d="M44 392 Q44 380 60 380 Q72 380 74 392 Z M68 392 Q68 380 84 380 Q100 380 104 392 Z" fill="#8a5fd0" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
 <path d="M0 150 Q40 130 80 150 L102 366 Q52 380 0 372 Z" fill="url(#dress)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
 <path d="M70 170 Q110 200 120 260 Q124 300 104 330" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>
 <path d="M70 170 Q110 200 120 260 Q124 300 104 330" fill="none" stroke="#ff8fb1" stroke-width="15" stroke-linecap="round"/>
 <path d="M0 60 Q10 10 70 14 Q130 20 138 80 Q142 110 120 122 L20 140 Q0 120 0 60 Z" fill="#7a3b1e" stroke="{INK}" stroke-width="4"/>
 <ellipse cx="96" cy="86" rx="48" ry="52" fill="url(#skin)" stroke="{INK}" stroke-width="4"/>
 <path d="M50 50 Q90 20 140 60 Q120 40 90 44 Q70 46 50 70 Z" fill="#7a3b1e" stroke="{INK}" stroke-width="3"/>
 <ellipse cx="112" cy="80" rx="9" ry="11" fill="#ffffff" stroke="{INK}" stroke-width="2.5"/>
 <circle cx="115" cy="82" r="5" fill="{INK}"/><circle cx="117" cy="80" r="1.8" fill="#ffffff"/>
 <path d="M104 62 Q114 56 124 62" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>
 <circle cx="128" cy="104" r="7" fill="#ff9aa8" opacity="0.6"/>
 <path d="M118 112 Q130 124 140 110 Q132 114 118 112 Z" fill="#e8384f" stroke="{INK}" stroke-width="2.5"/>
 <path d="M140 86 Q148 92 140 98" fill="none" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>
 <rect x="70" y="94" width="18" height="34" rx="5" fill="#4a4470" stroke="{INK}" stroke-width="3" transform="rotate(-18 79 111)"/>
 <path d="M60 160 Q80 150 86 128" fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>
 <path d="M60 160 Q80 150 86 128" fill="none" stroke="#ff8fb1" stroke-width="13" stroke-linecap="round"/>
 <circle cx="86" cy="126" r="9" fill="url(#skin)" stroke="{INK}" stroke-width="3"/>
 <circle cx="104" cy="332" r="10" fill="url(#skin)" stroke="{INK}" stroke-width="3"/>
 <g fill="#ffffff" opacity="0.6"><circle cx="30" cy="220" r="6"/><circle cx="60" cy="270" r="6"/><circle cx="24" cy="320" r="6"/><circle cx="70" cy="360" r="6"/></g>
 <ellipse cx="84" cy="50" rx="22" ry="7" fill="#ffffff" opacity="0.35"/>''',
        grad('dress', '#ff8fb1', '#e0457a') + grad('skin', '#ffe0c2', '#f4b98a')))


def doctor():
    skin = grad('skin', '#ffe0c2', '#f4b98a')
    # Narrow enough that, shown three times its size 90 units in from the right edge, it keeps
    # clear of that edge.
    write('images/world/doctor-bubble.svg', svg(64, 58, f'''
 <path d="M31 4 C45 4 55 12 55 26 C55 40 45 48 31 48 C27 48 24 47.5 21 46.5 L8 54 L11.5 42 C7.5 38.5 7 33 7 26 C7 12 17 4 31 4 Z" fill="#ffffff" stroke="{INK}" stroke-width="2.2"/>'''))
    head = f'''
 <path d="M14 118 Q18 84 55 82 Q92 84 96 118 Z" fill="#ffffff" stroke="{INK}" stroke-width="3.5"/>
 <path d="M44 84 L55 104 L66 84" fill="#7ee0ff" stroke="{INK}" stroke-width="3"/>
 <path d="M36 90 Q30 110 44 112" fill="none" stroke="{INK}" stroke-width="3"/>
 <circle cx="45" cy="112" r="4" fill="#b8c4d8" stroke="{INK}" stroke-width="2"/>
 <ellipse cx="55" cy="50" rx="32" ry="36" fill="url(#skin)" stroke="{INK}" stroke-width="3.5"/>
 <circle cx="23" cy="54" r="7" fill="url(#skin)" stroke="{INK}" stroke-width="3"/>
 <circle cx="87" cy="54" r="7" fill="url(#skin)" stroke="{INK}" stroke-width="3"/>
 <path d="M25 34 Q30 12 55 12 Q80 12 85 34 Q74 24 55 24 Q36 24 25 34 Z" fill="#b8b8c8" stroke="{INK}" stroke-width="3"/>
 <path d="M26 30 Q55 8 84 30" fill="none" stroke="{INK}" stroke-width="3"/>
 <circle cx="55" cy="20" r="9" fill="#dff4ff" stroke="{INK}" stroke-width="3"/><circle cx="53" cy="18" r="3" fill="#ffffff"/>
 <circle cx="43" cy="50" r="9" fill="#ffffff" stroke="{INK}" stroke-width="2.5"/><circle cx="67" cy="50" r="9" fill="#ffffff" stroke="{INK}" stroke-width="2.5"/>
 <circle cx="44" cy="51" r="4.5" fill="{INK}"/><circle cx="68" cy="51" r="4.5" fill="{INK}"/>
 <path d="M34 60 Q43 64 52 60 M58 60 Q67 64 76 60" fill="none" stroke="{INK}" stroke-width="2" opacity="0.5"/>
 <ellipse cx="55" cy="62" rx="5" ry="4" fill="#f4a080" stroke="{INK}" stroke-width="2"/>
 <path d="M38 70 Q46 66 55 70 Q64 66 72 70 Q64 76 55 73 Q46 76 38 70 Z" fill="#b8b8c8" stroke="{INK}" stroke-width="2.5"/>'''
    write('images/world/doctor1.svg', svg(110, 120, head + f'''
 <path d="M48 78 Q55 81 62 78" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>''', skin))
    # The talking face sits exactly over doctor1: raised brows and an open mouth.
    write('images/world/doctor2.svg', svg(110, 120, f'''
 <path d="M34 36 Q43 30 52 36 M58 36 Q67 30 76 36" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linecap="round"/>
 <ellipse cx="55" cy="80" rx="9" ry="6" fill="url(#skin)"/>
 <path d="M46 76 Q55 74 64 76 Q62 88 55 88 Q48 88 46 76 Z" fill="#c0283c" stroke="{INK}" stroke-width="2.5"/>
 <path d="M49 84 Q55 80 61 84 Q58 88 55 88 Q52 88 49 84 Z" fill="#ff8a9a"/>''', skin))
    # Shoulder at the top right; the forearm comes up to a raised finger on the left.
    write('images/world/doctor-arm.svg', svg(60, 66, f'''
 <path d="M54 8 Q40 40 26 50" fill="none" stroke="{INK}" stroke-width="19" stroke-linecap="round"/>
 <path d="M54 8 Q40 40 26 50" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>
 <path d="M26 50 Q14 40 16 24" fill="none" stroke="{INK}" stroke-width="17" stroke-linecap="round"/>
 <path d="M26 50 Q14 40 16 24" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>
 <ellipse cx="16" cy="20" rx="8" ry="7" fill="url(#skin)" stroke="{INK}" stroke-width="2.5"/>
 <rect x="12" y="2" width="6" height="16" rx="3" fill="url(#skin)" stroke="{INK}" stroke-width="2.5"/>''', skin))


def background():
    # 1140 x 720, centred on the 960 x 640 screen: screen x = x - 90, screen y = y - 40.
    body = f'''
 <rect x="0" y="0" width="1140" height="520" fill="url(#wall)"/>
 <g fill="#ffffff" opacity="0.35">{''.join(f'<circle cx="{x}" cy="{y}" r="7"/>' for x in range(40, 1140, 90) for y in (60, 200, 340) )}</g>
 <g fill="#ffd0e4" opacity="0.7">{''.join(f'<circle cx="{x + 45}" cy="{y}" r="5"/>' for x in range(40, 1140, 90) for y in (130, 270, 410))}</g>
 <rect x="0" y="470" width="1140" height="24" fill="#ffffff" stroke="{INK}" stroke-width="4"/>
 <rect x="0" y="494" width="1140" height="226" fill="url(#floor)"/>
 <g stroke="{INK}" stroke-width="2" opacity="0.35">{''.join(f'<path d="M0 {y} L1140 {y}"/>' for y in (540, 600, 670))}
  {''.join(f'<path d="M{x} 494 L{x - 40} 540 M{x + 60} 540 L{x + 40} 600 M{x - 20} 600 L{x - 50} 670"/>' for x in range(80, 1200, 160))}</g>
 <ellipse cx="560" cy="640" rx="420" ry="60" fill="#ff9ec4" opacity="0.55" stroke="{INK}" stroke-width="3"/>
 <ellipse cx="560" cy="640" rx="330" ry="42" fill="none" stroke="#ffffff" stroke-width="5" opacity="0.6" stroke-dasharray="14 10"/>
 <rect x="228" y="600" width="30" height="36" rx="8" fill="#a0642e" stroke="{INK}" stroke-width="4"/>
 <rect x="852" y="600" width="30" height="36" rx="8" fill="#a0642e" stroke="{INK}" stroke-width="4"/>
 <path d="M236 300 Q236 230 300 230 L810 230 Q874 230 874 300 L874 420 L236 420 Z" fill="url(#wood)" stroke="{INK}" stroke-width="5"/>
 <path d="M266 300 Q266 262 304 262 L806 262 Q844 262 844 300 L844 400 L266 400 Z" fill="#ffffff" opacity="0.18"/>
 <path d="M555 308 C528 292 530 266 546 268 Q554 270 555 279 Q556 270 564 268 C580 266 582 292 555 308 Z" fill="#e8a045" stroke="#c9802a" stroke-width="3" stroke-linejoin="round"/>
 <path d="M541 276 Q546 272 550 276" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.45"/>
 <path d="M226 396 L886 396 L916 492 L196 492 Z" fill="url(#sheet)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>
 <path d="M256 402 Q300 384 360 402 Q330 418 262 414 Z" fill="#ffffff" stroke="{INK}" stroke-width="3"/>
 <path d="M752 402 Q812 384 856 402 Q848 418 782 414 Z" fill="#ffffff" stroke="{INK}" stroke-width="3"/>
 <path d="M196 492 L916 492 L916 586 Q556 606 196 586 Z" fill="url(#blanket)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>
 <g fill="#ffffff" opacity="0.55">{''.join(f'<circle cx="{x}" cy="{540 + (x // 60 % 2) * 22}" r="7"/>' for x in range(240, 900, 60))}</g>
 <path d="M206 500 L906 500" stroke="#ffffff" stroke-width="6" opacity="0.5"/>
 <rect x="180" y="586" width="752" height="30" rx="12" fill="url(#wood)" stroke="{INK}" stroke-width="5"/>
 <rect x="196" y="590" width="300" height="6" rx="3" fill="#ffffff" opacity="0.4"/>
 <rect x="0" y="700" width="1140" height="20" fill="{INK}" opacity="0.15"/>'''
    defs = (grad('wall', '#fff2c9', '#ffe2a8') + grad('floor', '#e8b37a', '#c98b4a') + grad('wood', '#ffc56b', '#d88a2e')
            + grad('sheet', '#f2f8ff', '#cfe3ff') + grad('blanket', '#7ec8ff', '#3a8ae0'))
    write('images/bg.jpg.svg', svg(1140, 720, body, defs))


if __name__ == '__main__':
    pictures()
    mom()
    doctor()
    background()
    write('images/world/sheet.json', '{\n "padding": 2\n}\n')
    update_outlines()
