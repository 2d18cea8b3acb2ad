#!/usr/bin/env python3
"""Writes the monkeys' sheet (one loose SVG laid out as a sheet, plus its descriptor) and the five
skeleton files. Frames are drawn at their on-screen size; the skeletons are read at scale 0.3, so
skeleton units are screen units / 0.3."""
import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
import json, math, os

OUT = os.path.join(REPO, 'assets/song3')
INK = '#2a2350'
K = 1 / 0.3

MONKEYS = {
    1: dict(fur='#a0642e', furDark='#7a4520', face='#f3c99a', extra='tuft'),
    2: dict(fur='#e0a040', furDark='#b87a22', face='#ffe6bf', extra='bow'),
    3: dict(fur='#8a8fb0', furDark='#666b8c', face='#efe4f4', extra='cap'),
    4: dict(fur='#6b3d22', furDark='#4c2814', face='#e8b88a', extra='flower'),
    5: dict(fur='#d0603a', furDark='#a64424', face='#ffd6bd', extra='curls'),
}
HAND = '#f3c99a'


def grad(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


# ---------------------------------------------------------------- frames: (w, h, defs, body)
def limb(w, h, colour, dark, gid):
    return (w, h, grad(gid, colour, dark),
            f'<rect x="1.5" y="1.5" width="{w - 3}" height="{h - 3}" rx="{(w - 3) / 2:g}" fill="url(#{gid})" '
            f'stroke="{INK}" stroke-width="2"/>'
            f'<rect x="{w * 0.3:g}" y="3.5" width="{w * 0.18:g}" height="{h * 0.45:g}" rx="1" fill="#ffffff" opacity="0.35"/>')


def torso(m, gid):
    return (40, 46, grad(gid, m['fur'], m['furDark']),
            f'<path d="M20 2 C33 2 38 14 38 26 C38 38 31 44 20 44 C9 44 2 38 2 26 C2 14 7 2 20 2 Z" '
            f'fill="url(#{gid})" stroke="{INK}" stroke-width="2.2"/>'
            f'<ellipse cx="20" cy="28" rx="11" ry="13" fill="{m["face"]}"/>'
            f'<path d="M14 26 Q20 30 26 26 M15 33 Q20 36 25 33" fill="none" stroke="{m["furDark"]}" stroke-width="1.2" opacity="0.6"/>'
            f'<ellipse cx="14" cy="9" rx="6" ry="2.5" fill="#ffffff" opacity="0.35"/>')


def head(m, gid, n):
    extra = {
        'tuft': f'<path d="M26 8 Q24 0 29 1 Q30 5 31 2 Q35 0 34 8" fill="{m["fur"]}" stroke="{INK}" stroke-width="1.8" stroke-linejoin="round"/>',
        'bow': f'<path d="M30 7 L22 1 L22 12 Z M30 7 L38 1 L38 12 Z" fill="#ff5c8a" stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"/>'
               f'<circle cx="30" cy="7" r="3" fill="#ff8fb1" stroke="{INK}" stroke-width="1.4"/>',
        'cap': f'<path d="M17 12 Q18 1 30 1 Q42 1 43 12 Z" fill="#3fa7ff" stroke="{INK}" stroke-width="1.8"/>'
               f'<path d="M40 11 L52 13 L40 14 Z" fill="#3fa7ff" stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"/>'
               f'<circle cx="30" cy="2" r="2.2" fill="#ffd23f" stroke="{INK}" stroke-width="1.2"/>',
        'flower': f'<g stroke="{INK}" stroke-width="1.2">' +
                  ''.join(f'<circle cx="{40 + 4 * math.cos(a):.1f}" cy="{7 + 4 * math.sin(a):.1f}" r="3" fill="#ffffff"/>'
                          for a in [i * 2 * math.pi / 5 for i in range(5)]) +
                  '<circle cx="40" cy="7" r="2.4" fill="#ffd23f"/></g>',
        'curls': f'<g fill="{m["fur"]}" stroke="{INK}" stroke-width="1.6">'
                 '<circle cx="24" cy="6" r="4"/><circle cx="30" cy="4" r="4.5"/><circle cx="36" cy="6" r="4"/></g>',
    }[m['extra']]
    return (60, 54, grad(gid, m['fur'], m['furDark']),
            f'<circle cx="8" cy="28" r="7" fill="url(#{gid})" stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="52" cy="28" r="7" fill="url(#{gid})" stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="8" cy="28" r="3.5" fill="{m["face"]}"/><circle cx="52" cy="28" r="3.5" fill="{m["face"]}"/>'
            f'<ellipse cx="30" cy="28" rx="22" ry="23" fill="url(#{gid})" stroke="{INK}" stroke-width="2.2"/>'
            f'<path d="M30 16 Q36 10 43 14 Q50 20 46 30 Q50 40 42 47 Q30 53 18 47 Q10 40 14 30 Q10 20 17 14 Q24 10 30 16 Z" '
            f'fill="{m["face"]}"/>'
            f'<g fill="{INK}" opacity="0.75"><ellipse cx="27" cy="36" rx="1.3" ry="1"/><ellipse cx="33" cy="36" rx="1.3" ry="1"/></g>'
            f'<ellipse cx="22" cy="10" rx="7" ry="2.5" fill="#ffffff" opacity="0.35"/>' + extra)


def tail(m, gid, second):
    path = ('M4 34 Q20 36 22 22 Q24 8 14 6 Q6 6 8 14 Q10 18 14 16' if not second else
            'M4 34 Q24 32 24 18 Q24 4 14 4 Q8 6 10 12 Q12 14 15 12')
    return (30, 36, '',
            f'<path d="{path}" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="{path}" fill="none" stroke="{m["fur"]}" stroke-width="3.6" stroke-linecap="round"/>')


def eyes(m):
    return (36, 18, '',
            f'<ellipse cx="10" cy="9" rx="8" ry="7.5" fill="#ffffff" stroke="{INK}" stroke-width="1.8"/>'
            f'<ellipse cx="26" cy="9" rx="8" ry="7.5" fill="#ffffff" stroke="{INK}" stroke-width="1.8"/>'
            f'<circle cx="11" cy="10" r="4" fill="{INK}"/><circle cx="25" cy="10" r="4" fill="{INK}"/>'
            f'<circle cx="12.5" cy="8" r="1.5" fill="#ffffff"/><circle cx="26.5" cy="8" r="1.5" fill="#ffffff"/>')


def mouth(m):
    return (20, 11, '',
            f'<path d="M2 2 Q10 6 18 2 Q17 10 10 10 Q3 10 2 2 Z" fill="#c0283c" stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"/>'
            f'<path d="M6 7 Q10 5 14 7 Q12 9.5 10 9.5 Q8 9.5 6 7 Z" fill="#ff8a9a"/>')


def bump(w, h, m):
    return (w, h, '',
            f'<ellipse cx="{w / 2:g}" cy="{h / 2 + 0.5:g}" rx="{w / 2 - 1.2:g}" ry="{h / 2 - 1.2:g}" fill="#ff6b6b" stroke="{INK}" stroke-width="1.6"/>'
            f'<ellipse cx="{w / 2 - 1.5:g}" cy="{h / 2 - 1.5:g}" rx="{w / 5:g}" ry="{h / 6:g}" fill="#ffffff" opacity="0.6"/>')


def foot(left):
    d = 'M18 9 Q19 2 12 2 L8 2 Q2 2 2 7 Q2 10 6 10 Z' if left else 'M2 9 Q1 2 8 2 L12 2 Q18 2 18 7 Q18 10 14 10 Z'
    return (20, 11, '', f'<path d="{d}" fill="{HAND}" stroke="{INK}" stroke-width="1.8" stroke-linejoin="round"/>')


def hand(left):
    thumb = '<ellipse cx="10" cy="5" rx="2.4" ry="3.2" fill="#f3c99a" stroke="#2a2350" stroke-width="1.5"/>' if left else \
            '<ellipse cx="3" cy="5" rx="2.4" ry="3.2" fill="#f3c99a" stroke="#2a2350" stroke-width="1.5"/>'
    return (13, 13, '', thumb + f'<circle cx="6.5" cy="7" r="5" fill="{HAND}" stroke="{INK}" stroke-width="1.8"/>')


def bandage():
    return (26, 24, '',
            f'<g transform="rotate(40 13 12)"><rect x="1" y="8" width="24" height="8" rx="3" fill="#fff1d6" stroke="{INK}" stroke-width="1.5"/></g>'
            f'<g transform="rotate(-40 13 12)"><rect x="1" y="8" width="24" height="8" rx="3" fill="#fff1d6" stroke="{INK}" stroke-width="1.5"/></g>'
            f'<rect x="10" y="9" width="6" height="6" rx="1" fill="#f6d2a0"/>')


def frames():
    out = {}
    for n, m in MONKEYS.items():
        p = f'img/{n}/'
        out[p + 'torso1'] = torso(m, f'f{n}t')
        out[p + 'head1'] = head(m, f'f{n}h', n)
        out[p + 'tail1'] = tail(m, f'f{n}a', False)
        out[p + 'tail2'] = tail(m, f'f{n}b', True)
        out[p + 'mouth1'] = mouth(m)
        out[p + 'eyes1'] = eyes(m)
        out[p + 'leg_left_upper1'] = limb(13, 20, m['fur'], m['furDark'], f'f{n}lu')
        out[p + 'leg_right_upper1'] = limb(13, 20, m['fur'], m['furDark'], f'f{n}ru')
        out[p + 'leg_left_lower1'] = limb(12, 17, m['fur'], m['furDark'], f'f{n}ll')
        out[p + 'leg_right_lower1'] = limb(12, 17, m['fur'], m['furDark'], f'f{n}rl')
        out[p + 'arm_left_lower1'] = limb(11, 18, m['fur'], m['furDark'], f'f{n}al')
        out[p + 'arm_right_lower1'] = limb(11, 18, m['fur'], m['furDark'], f'f{n}ar')
        out[p + 'arm_left_upper1'] = limb(10, 16, m['fur'], m['furDark'], f'f{n}au')
        out[p + 'arm_right_upper1'] = limb(10, 16, m['fur'], m['furDark'], f'f{n}av')
        out[p + 'bump1'] = bump(14, 12, m)
        out[p + 'bump2'] = bump(16, 13, m)
        out[p + 'bump3'] = bump(12, 11, m)
    out['img/foot_left'] = foot(True)
    out['img/foot_right'] = foot(False)
    out['img/hand_left'] = hand(True)
    out['img/hand_right'] = hand(False)
    out['img/bandage'] = bandage()
    return out


def write_sheet(fr):
    # Shelf packing, tallest first; 2 px between frames so neighbours never bleed.
    width, pad = 320, 2
    order = sorted(fr, key=lambda k: (-fr[k][1], k))
    x = y = shelf = 0
    placed = {}
    for name in order:
        w, h = fr[name][0], fr[name][1]
        if x + w > width:
            x, y, shelf = 0, y + shelf + pad, 0
        placed[name] = (x, y)
        x += w + pad
        shelf = max(shelf, h)
    height = y + shelf
    defs, body = [], []
    for name in order:
        w, h, d, b = fr[name]
        px, py = placed[name]
        defs.append(d)
        body.append(f' <svg x="{px}" y="{py}" width="{w}" height="{h}" viewBox="0 0 {w} {h}" overflow="hidden">{b}</svg>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
           f' <defs>{"".join(defs)}</defs>\n' + '\n'.join(body) + '\n</svg>\n')
    with open(os.path.join(OUT, 'images/monkeys.svg'), 'w') as f:
        f.write(svg)
    names = sorted(fr)
    descriptor = {
        'sheet': {'frames': [{'x': placed[k][0], 'y': placed[k][1], 'width': fr[k][0], 'height': fr[k][1]} for k in names],
                  'sheetContentWidth': width, 'sheetContentHeight': height},
        'frameIndex': {k: i + 1 for i, k in enumerate(names)}}
    with open(os.path.join(OUT, 'images/monkeys.json'), 'w') as f:
        f.write(json.dumps(descriptor, indent=1) + '\n')


# ---------------------------------------------------------------- rig (screen units, y up)
# bone: (parent, x, y, rotation, length)
BONES = [
    ('root', None, 0, 0, 0, 0),
    ('main', 'root', 0, 0, 0, 0),
    ('hip', 'main', 0, 34, 90, 6),
    ('torso', 'hip', 0, 0, 0, 30),
    ('head', 'torso', 30, 0, 0, 40),
    ('eyes', 'head', 22, 0, 0, 4),
    ('tail', 'hip', 4, -10, -20, 12),
    ('thigh_left', 'hip', -2, 8, 180, 16),
    ('thigh_right', 'hip', -2, -8, 180, 16),
    ('shin_left', 'thigh_left', 16, 0, 0, 13),
    ('shin_right', 'thigh_right', 16, 0, 0, 13),
    ('foot_left', 'shin_left', 13, 0, 0, 4),
    ('foot_right', 'shin_right', 13, 0, 0, 4),
    ('upparm_left', 'torso', 26, 13, 160, 14),
    ('upparm_right', 'torso', 26, -13, -160, 14),
    ('forearm_left', 'upparm_left', 14, 0, 10, 13),
    ('forearm_right', 'upparm_right', 14, 0, -10, 13),
    ('hand_left', 'forearm_left', 13, 0, 0, 4),
    ('hand_right', 'forearm_right', 13, 0, 0, 4),
]
# slot: (bone, setup attachment or None); listed from back to front
SLOTS = [
    ('tail', 'tail', 'tail1'), ('thigh_left', 'thigh_left', 'leg_left_upper1'),
    ('thigh_right', 'thigh_right', 'leg_right_upper1'), ('shin_left', 'shin_left', 'leg_left_lower1'),
    ('shin_right', 'shin_right', 'leg_right_lower1'), ('feet_left', 'foot_left', '/foot_left'),
    ('feet_right', 'foot_right', '/foot_right'), ('body', 'torso', 'torso1'),
    ('upparm_left', 'upparm_left', 'arm_left_lower1'), ('upparm_right', 'upparm_right', 'arm_right_lower1'),
    ('forearm_left', 'forearm_left', 'arm_left_upper1'), ('forearm_right', 'forearm_right', 'arm_right_upper1'),
    ('hand_left', 'hand_left', '/hand_left'), ('hand_right', 'hand_right', '/hand_right'),
    ('head', 'head', 'head1'), ('eyes', 'eyes', 'eyes1'), ('mouth', 'head', 'mouth1'),
    ('bump', 'head', None), ('bandage', 'head', None),
]
# attachment placement on its bone: (x, y, rotation)
PLACE = {
    'torso1': (16, 0, -90), 'head1': (20, 0, -90), 'eyes1': (0, 0, -90), 'mouth1': (7, 0, -90),
    'tail1': (6, -10, -70), 'tail2': (6, -10, -70),
    'leg_left_upper1': (8, 0, 90), 'leg_right_upper1': (8, 0, 90),
    'leg_left_lower1': (7, 0, 90), 'leg_right_lower1': (7, 0, 90),
    'foot_left': (1, 3, 90), 'foot_right': (1, -3, 90),
    'arm_left_lower1': (7, 0, 90), 'arm_right_lower1': (7, 0, 90),
    'arm_left_upper1': (7, 0, 90), 'arm_right_upper1': (7, 0, 90),
    'hand_left': (4, 0, 90), 'hand_right': (4, 0, 90),
    'bump1': (40, 12, -90), 'bump2': (40, 12, -90), 'bump3': (40, 12, -90),
    'bandage': (38, -9, -90),
}
SLOT_ITEMS = {'tail': ['tail1', 'tail2'], 'bump': ['bump1', 'bump2', 'bump3'], 'bandage': ['/bandage']}


def att_name(n, short):
    return 'img' + short if short.startswith('/') else f'img/{n}/{short}'


def r1(v):
    return round(v * 100) / 100


# ---------------------------------------------------------------- poses and animations
# A pose: {bone: {'r': degrees, 't': (x, y) screen units, 's': (x, y)}}; deltas from the setup pose.
def pose(**bones):
    return bones


def lerp(a, b, t):
    return a + (b - a) * t


STAND = pose()
CROUCH = pose(hip={'t': (0, -5)}, thigh_left={'r': -38}, shin_left={'r': 38}, thigh_right={'r': 38},
              shin_right={'r': -38}, upparm_left={'r': -20}, upparm_right={'r': 20})
ARMS_UP = dict(upparm_left={'r': -130}, upparm_right={'r': 130}, forearm_left={'r': -15}, forearm_right={'r': 15})
TUCK = dict(thigh_left={'r': -50}, shin_left={'r': 80}, thigh_right={'r': 50}, shin_right={'r': -80})
# Squatting high on the floor, so that the head shows over the toys in front.
SQUAT = pose(main={'t': (0, -180)}, hip={'t': (0, -5)}, thigh_left={'r': -40}, shin_left={'r': 40},
             thigh_right={'r': 40}, shin_right={'r': -40}, upparm_left={'r': 20}, forearm_left={'r': -30},
             upparm_right={'r': -20}, forearm_right={'r': 30})


def merge(*poses):
    out = {}
    for p in poses:
        for bone, v in p.items():
            out.setdefault(bone, {}).update(v)
    return out


def lay(direction, breathe=0.0):
    sign = 1 if direction == 'left' else -1
    return pose(main={'r': 90 * sign, 't': (52 * sign, 19)}, torso={'s': (1 + breathe, 1 + breathe * 0.6)},
                thigh_left={'r': -8}, thigh_right={'r': 8}, upparm_left={'r': 15}, upparm_right={'r': -15},
                head={'r': 6 * sign})


class Anim:
    def __init__(self):
        self.keys = {}  # bone -> kind -> [(time, value)]

    def key(self, time, p):
        bones = {b for b, _, _, _, _, _ in BONES if b != 'root'}
        for bone in bones:
            v = p.get(bone, {})
            self.keys.setdefault(bone, {}).setdefault('r', []).append((time, v.get('r', 0)))
            self.keys[bone].setdefault('t', []).append((time, v.get('t', (0, 0))))
            self.keys[bone].setdefault('s', []).append((time, v.get('s', (1, 1))))
        return self

    def timelines(self):
        """(bone, kind) pairs this animation moves away from the setup pose."""
        out = set()
        for bone, kinds in self.keys.items():
            if any(abs(v) > 1e-6 for _, v in kinds['r']):
                out.add((bone, 'rotate'))
            if any(abs(x) > 1e-6 or abs(y) > 1e-6 for _, (x, y) in kinds['t']):
                out.add((bone, 'translate'))
            if any(abs(x - 1) > 1e-6 or abs(y - 1) > 1e-6 for _, (x, y) in kinds['s']):
                out.add((bone, 'scale'))
        return out

    def json(self, keyed):
        """Every timeline in `keyed`, so no pose of another animation is ever left over."""
        def squeeze(keys):
            return keys[:1] if all(k[1] == keys[0][1] for k in keys) else keys
        out = {}
        for bone, kind in sorted(keyed):
            kinds = self.keys[bone]
            if kind == 'rotate':
                out.setdefault(bone, {})['rotate'] = [{'time': r1(t), 'angle': r1(v)} for t, v in squeeze(kinds['r'])]
            elif kind == 'translate':
                out.setdefault(bone, {})['translate'] = [{'time': r1(t), 'x': r1(x * K), 'y': r1(y * K)}
                                                         for t, (x, y) in squeeze(kinds['t'])]
            else:
                out.setdefault(bone, {})['scale'] = [{'time': r1(t), 'x': r1(x), 'y': r1(y)}
                                                     for t, (x, y) in squeeze(kinds['s'])]
        return {'bones': out}


def jump(height, air, duration=1.35, spin=0, extra_pose=None, lean=0, side=0):
    """Crouch, take off, fly a parabola of `height`, land and stand. `air` is the flying pose."""
    a = Anim()
    takeoff, land = 0.18, duration - 0.22
    a.key(0, STAND)
    a.key(0.1, CROUCH)
    steps = 8
    for i in range(steps + 1):
        u = i / steps
        t = lerp(takeoff, land, u)
        y = 4 * height * u * (1 - u)
        flying = merge(air, {'main': {'t': (side * math.sin(u * math.pi), y), 'r': lean * math.sin(u * math.pi)},
                             'hip': {'r': spin * u}})
        if extra_pose:
            flying = merge(flying, extra_pose(u))
        if i == 0 or i == steps:
            flying = merge(flying, {'hip': {'r': spin * u}})
        a.key(t, flying)
    a.key(land + 0.08, merge(CROUCH, {'hip': {'t': (0, -7), 'r': spin}}))
    a.key(duration, {'hip': {'r': spin}} if spin else STAND)
    return a


def wobble(amount):
    return lambda u: {'upparm_left': {'r': -130 + amount * math.sin(u * math.pi * 4)},
                      'upparm_right': {'r': 130 - amount * math.sin(u * math.pi * 4)}}


def animations(n, lying):
    anims = {}
    anims['jump_1_1'] = jump(62, merge(ARMS_UP, TUCK))
    anims['jump_1_2'] = jump(55, merge(ARMS_UP, {'thigh_left': {'r': -10}, 'thigh_right': {'r': 10}}), lean=-8)
    anims['jump_2_1'] = jump(70, merge(TUCK, {'upparm_left': {'r': -80}, 'upparm_right': {'r': 80}}), spin=360)
    anims['jump_2_2'] = jump(70, merge(TUCK, {'upparm_left': {'r': -80}, 'upparm_right': {'r': 80}}), spin=-360)
    anims['jump_3_1'] = jump(58, merge(ARMS_UP, TUCK), side=14, lean=-12)
    anims['jump_3_2'] = jump(58, merge(ARMS_UP, TUCK), side=-14, lean=12)
    anims['jump_4'] = jump(66, merge(ARMS_UP, {'thigh_left': {'r': -45}, 'thigh_right': {'r': 45},
                                                'upparm_left': {'r': -100}, 'upparm_right': {'r': 100}}))
    anims['jump_5'] = jump(60, merge(ARMS_UP, {'thigh_left': {'r': -85}, 'shin_left': {'r': 85},
                                                'thigh_right': {'r': 20}}), extra_pose=wobble(25))
    anims['jump_6'] = jump(50, merge({'upparm_left': {'r': -60}, 'upparm_right': {'r': 60}}, TUCK),
                           extra_pose=lambda u: {'head': {'r': 20 * math.sin(u * math.pi * 2)}})
    anims['jump_7'] = jump(80, merge(ARMS_UP, TUCK), duration=1.4, extra_pose=wobble(40))

    sign = 1 if lying == 'left' else -1
    for closed in (False, True):
        a = Anim()
        for i in range(5):
            t = i * 0.6
            breathe = 0.04 * math.sin(i * math.pi / 2) if not closed else 0.06 * math.sin(i * math.pi / 2)
            p = lay(lying, breathe)
            if closed:
                p = merge(p, {'eyes': {'s': (0.12, 1)}, 'head': {'r': 10 * sign}})
            a.key(t, p)
        anims[f'lay_{lying}' + ('_eyes_closed' if closed else '')] = a

    sit = merge({'hip': {'t': (0, -12)}, 'thigh_left': {'r': -70}, 'shin_left': {'r': 40},
                 'thigh_right': {'r': 70}, 'shin_right': {'r': -40},
                 'upparm_left': {'r': 15}, 'upparm_right': {'r': -15}})
    a = Anim()
    for i, tilt in enumerate((0, 10, 0, -10, 0)):
        a.key(i * 0.7, merge(sit, {'head': {'r': tilt}, 'torso': {'r': tilt * 0.3}}))
    anims['situp'] = a

    # The fall: up off the bed edge, down to the floor 180 below, landing on the bottom at 0.65 s.
    a = Anim()
    a.key(0, STAND)
    for i in range(1, 7):
        u = i / 6
        t = 0.65 * u
        y = 30 * math.sin(u * math.pi * 0.6) * (1 - u) * 2 - 180 * u ** 2
        a.key(t, merge(ARMS_UP, {'main': {'t': (0, y)}, 'hip': {'r': 25 * math.sin(u * math.pi)}}))
    a.key(0.75, merge(SQUAT, {'main': {'t': (0, -184)}, 'head': {'r': -10}}))
    rub = merge(SQUAT, {'upparm_left': {'r': -150}, 'forearm_left': {'r': -60}})
    a.key(1.0, merge(rub, {'head': {'r': 8}}))
    a.key(1.25, merge(rub, {'head': {'r': -8}, 'forearm_left': {'r': -45}}))
    a.key(1.5, merge(rub, {'head': {'r': 8}}))
    a.key(1.8, SQUAT)
    anims['bump_head'] = a

    def squat_loop(keys, step):
        a = Anim()
        a.key(0, SQUAT)
        for i, p in enumerate(keys):
            a.key((i + 1) * step, merge(SQUAT, p))
        a.key((len(keys) + 1) * step, SQUAT)
        return a

    rub_head = {'upparm_left': {'r': -150}, 'forearm_left': {'r': -60}}
    anims['idle_squat_1'] = squat_loop([merge(rub_head, {'head': {'r': 8}}), merge(rub_head, {'head': {'r': -8}}),
                                        merge(rub_head, {'head': {'r': 8}})], 0.4)
    anims['idle_squat_2'] = squat_loop([{'head': {'r': 18}}, {'head': {'r': 18}}, {'head': {'r': -18}},
                                        {'head': {'r': -18}}], 0.4)
    anims['idle_squat_3'] = squat_loop([{'hip': {'t': (0, -8)}}, {'hip': {'t': (0, -13)}}, {'hip': {'t': (0, -8)}},
                                        {'hip': {'t': (0, -13)}}], 0.3)
    anims['idle_squat_4'] = squat_loop([{'torso': {'r': 10}, 'head': {'r': 6}}, {'torso': {'r': -10}, 'head': {'r': -6}},
                                        {'torso': {'r': 10}, 'head': {'r': 6}}], 0.5)
    scratch = {'upparm_right': {'r': 150}, 'forearm_right': {'r': 60}}
    anims['idle_squat_5'] = squat_loop([merge(scratch, {'forearm_right': {'r': 75}}), scratch,
                                        merge(scratch, {'forearm_right': {'r': 75}}), scratch], 0.3)
    sob = {'upparm_left': {'r': -120}, 'forearm_left': {'r': -90}, 'upparm_right': {'r': 120},
           'forearm_right': {'r': 90}}
    anims['idle_squat_6'] = squat_loop([merge(sob, {'head': {'r': 5}}), merge(sob, {'head': {'r': -5}}),
                                        merge(sob, {'head': {'r': 5}}), merge(sob, {'head': {'r': -5}})], 0.35)

    def reaction(spin, arms):
        a = Anim()
        a.key(0, SQUAT)
        a.key(0.12, merge(SQUAT, {'hip': {'t': (0, -16)}}))
        for i in range(1, 5):
            u = i / 4
            a.key(0.12 + 0.6 * u, merge(SQUAT, arms, {'main': {'t': (0, -180 + 40 * math.sin(u * math.pi))},
                                                      'hip': {'r': spin * u}}))
        a.key(0.9, merge(SQUAT, {'hip': {'r': spin}}))
        return a

    anims['squat_reaction_1'] = reaction(0, ARMS_UP)
    anims['squat_reaction_2'] = reaction(360, {'upparm_left': {'r': -80}, 'upparm_right': {'r': 80}})
    anims['squat_reaction_3'] = reaction(0, merge(ARMS_UP, {'head': {'r': 20}}))

    # From the floor back into bed, ending in the lying pose.
    a = Anim()
    a.key(0, SQUAT)
    a.key(0.15, merge(SQUAT, {'hip': {'t': (0, -16)}}))
    end = lay(lying)
    for i in range(1, 7):
        u = i / 6
        y = lerp(-180, end['main']['t'][1], u) + 110 * math.sin(u * math.pi)
        x = lerp(0, end['main']['t'][0], u)
        a.key(0.15 + 0.85 * u, merge(ARMS_UP, TUCK, {'main': {'t': (x, y), 'r': end['main']['r'] * u ** 2}}))
    a.key(1.2, end)
    anims['floor_to_bed'] = a
    keyed = set().union(*(a.timelines() for a in anims.values()))
    return {k: v.json(keyed) for k, v in sorted(anims.items())}


def skeleton(n, lying, fr):
    bones = []
    for name, parent, x, y, rot, length in BONES:
        b = {'name': name}
        if parent:
            b['parent'] = parent
        if length:
            b['length'] = r1(length * K)
        if x:
            b['x'] = r1(x * K)
        if y:
            b['y'] = r1(y * K)
        if rot:
            b['rotation'] = rot
        bones.append(b)
    slots, skin = [], {}
    for slot, bone, setup in SLOTS:
        s = {'name': slot, 'bone': bone}
        if setup:
            s['attachment'] = att_name(n, setup)
        slots.append(s)
        items = SLOT_ITEMS.get(slot, [setup] if setup else [])
        entry = {}
        for short in items:
            full = att_name(n, short)
            w, h = fr[full][0], fr[full][1]
            x, y, rot = PLACE[short.lstrip('/')]
            entry[full] = {'x': r1(x * K), 'y': r1(y * K), 'rotation': rot, 'width': r1(w * K), 'height': r1(h * K)}
        skin[slot] = entry
    return {
        'skeleton': {'hash': f'monkey{n}', 'spine': '3.8.99', 'width': 230, 'height': 370, 'images': './img/'},
        'bones': bones, 'slots': slots, 'skins': {'default': skin}, 'animations': animations(n, lying)}


LYING = {1: 'left', 2: 'right', 3: 'left', 4: 'right', 5: 'left'}

if __name__ == '__main__':
    fr = frames()
    write_sheet(fr)
    for n in range(1, 6):
        with open(os.path.join(OUT, f'monkey{n}.json'), 'w') as f:
            f.write(json.dumps(skeleton(n, LYING[n], fr), separators=(',', ':')) + '\n')
