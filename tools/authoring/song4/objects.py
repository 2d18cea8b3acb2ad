import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
# The 26 objects behind the letters: art parts for the "objects" sheet and one rig per letter.
import json, os, math
ROOT = os.path.join(REPO, 'assets/song4')
SHEET = f'{ROOT}/images/objects'
RIGS = f'{ROOT}/skeleton'
INK = '#2a2350'
SK = 2.0  # rigs are loaded at scale 0.5: rig units are twice the content units drawn here

parts = {}   # frame name -> svg text

def svg(w, h, body, defs=''):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f' <defs>{defs}</defs>\n{body}\n</svg>\n')

def grad(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')

def part(name, w, h, body, defs=''):
    parts[name] = (w, h, svg(w, h, body, defs))
    return name

S = f'stroke="{INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'

# Shared pieces.
part('eye', 22, 22, f'<circle cx="11" cy="11" r="9" fill="#ffffff" {S.replace("4", "3", 1)}/>'
     f'<circle cx="12.5" cy="12" r="5" fill="{INK}"/><circle cx="14" cy="9.5" r="1.8" fill="#ffffff"/>')
part('shadow', 120, 20, f'<ellipse cx="60" cy="10" rx="56" ry="8" fill="{INK}" opacity="0.18"/>')
part('wheel', 36, 36, f'<circle cx="18" cy="18" r="15" fill="#3b3552" {S}/><circle cx="18" cy="18" r="6" fill="#dfe3ec" {S.replace("4", "3", 1)}/>'
     f'<path d="M18 6 V10 M18 26 V30 M6 18 H10 M26 18 H30" stroke="#8a8fa8" stroke-width="3" stroke-linecap="round"/>')
part('mouth', 24, 14, f'<path d="M3 3 Q12 14 21 3" fill="#ff8fa3" {S.replace("4", "3", 1)}/>')

def sheen(cx, cy, rx, ry):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#ffffff" opacity="0.45"/>'

def shade(cx, cy, rx, ry):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{INK}" opacity="0.15"/>'

# ---------------------------------------------------------------- rigs
# A rig: bones [(name, parent, x, y)], slots [(slot, bone, attachment, ox, oy, rotation)],
# animations {name: {bone: {"rotate": [(t, a)], "translate": [(t, x, y)], "scale": [(t, x, y)]}},
#             "slots": {slot: [(t, attachment or None)]}}
def write_rig(letter, bones, slots, anims, extra_attachments=()):
    js_bones = [{'name': 'root'}]
    for name, parent, x, y in bones:
        js_bones.append({'name': name, 'parent': parent, 'x': round(x * SK, 2), 'y': round(y * SK, 2)})
    js_slots, skin = [], {}
    for slot, bone, att, ox, oy, rot in slots:
        entry = {'name': slot, 'bone': bone}
        if att:
            entry['attachment'] = att
        js_slots.append(entry)
    for slot, bone, att, ox, oy, rot in list(slots) + list(extra_attachments):
        if not att:
            continue
        w, h, _ = parts[att]
        a = {'x': round(ox * SK, 2), 'y': round(oy * SK, 2), 'width': w * SK, 'height': h * SK}
        if rot:
            a['rotation'] = rot
        skin.setdefault(slot, {})[att] = a
    # Every animation keys every timeline that any of them moves, at rest where it does not
    # move it, so no pose of an earlier animation is left behind after a change.
    rest = {'rotate': [(0, 0)], 'translate': [(0, 0, 0)], 'scale': [(0, 1, 1)]}
    moved = {(bone, kind) for anim in anims.values() for bone, tls in anim.items() if bone != 'slots' for kind in tls}
    moved_slots = {slot for anim in anims.values() for slot in anim.get('slots', {})}
    setup_attachment = {slot: att for slot, bone, att, ox, oy, rot in slots}
    for anim in anims.values():
        for bone, kind in sorted(moved):
            anim.setdefault(bone, {}).setdefault(kind, rest[kind])
        for slot in sorted(moved_slots):
            anim.setdefault('slots', {}).setdefault(slot, [(0, setup_attachment.get(slot))])
    js_anims = {}
    for aname, anim in anims.items():
        bones_out = {}
        for bone, tl in anim.items():
            if bone == 'slots':
                continue
            b = {}
            if 'rotate' in tl:
                b['rotate'] = [key({'time': t, 'angle': a}) for t, a in tl['rotate']]
            if 'translate' in tl:
                b['translate'] = [key({'time': t, 'x': x * SK, 'y': y * SK}) for t, x, y in tl['translate']]
            if 'scale' in tl:
                b['scale'] = [key({'time': t, 'x': x, 'y': y}) for t, x, y in tl['scale']]
            bones_out[bone] = b
        out = {'bones': bones_out}
        if 'slots' in anim:
            out['slots'] = {s: {'attachment': [{'time': t, 'name': n} for t, n in keys]}
                            for s, keys in anim['slots'].items()}
        js_anims[aname] = out
    rig = {'skeleton': {'width': 160 * SK, 'height': 160 * SK},
           'bones': js_bones, 'slots': js_slots, 'skins': {'default': skin}, 'animations': js_anims}
    os.makedirs(RIGS, exist_ok=True)
    with open(f'{RIGS}/{letter}.json', 'w') as f:
        json.dump(rig, f, indent=1)
        f.write('\n')

def key(k):
    k['curve'] = [0.25, 0, 0.75, 1]
    return k

# ---------------------------------------------------------------- animation pieces
def loop(bone, kind, values, period):
    n = len(values)
    ts = [round(period * i / n, 3) for i in range(n)] + [period]
    vals = list(values) + [values[0]]
    if kind == 'rotate':
        return {bone: {'rotate': list(zip(ts, vals))}}
    return {bone: {kind: [(t,) + tuple(v) for t, v in zip(ts, vals)]}}

def merge(*specs):
    out = {}
    for s in specs:
        for bone, tl in s.items():
            if bone == 'slots':
                out.setdefault('slots', {}).update(tl)
                continue
            out.setdefault(bone, {}).update(tl)
    return out

def breathe(bone='body', period=1.6, amount=0.04):
    return loop(bone, 'scale', [(1, 1), (1 - amount / 2, 1 + amount)], period)

def sway(bone, angle, period):
    return loop(bone, 'rotate', [0, angle, 0, -angle], period)

def hop(bone='body', height=45, t=0.8, base=(0, 0)):
    bx, by = base
    return {bone: {'translate': [(0, bx, by), (0.12, bx, by - 4), (t * 0.45, bx, by + height), (t * 0.85, bx, by), (t, bx, by)],
                   'scale': [(0, 1, 1), (0.12, 1.12, 0.86), (t * 0.45, 0.92, 1.1), (t * 0.85, 1.14, 0.84), (t, 1, 1)]}}

def spin(bone='body', t=1.0, turns=1):
    steps = 4 * turns
    return {bone: {'rotate': [(round(t * i / steps, 3), -90 * i) for i in range(steps + 1)]}}

def wiggle(bone, angle=14, t=0.8, times=3):
    keys = [(0, 0)]
    for i in range(times):
        keys.append((round(t * (2 * i + 1) / (2 * times + 1), 3), angle if i % 2 == 0 else -angle))
    keys.append((t, 0))
    return {bone: {'rotate': keys}}

def shake(bone='body', dx=8, t=0.6, times=4, base=(0, 0)):
    bx, by = base
    keys = [(0, bx, by)]
    for i in range(times):
        keys.append((round(t * (i + 0.5) / times, 3), bx + (dx if i % 2 == 0 else -dx), by))
    keys.append((t, bx, by))
    return {bone: {'translate': keys}}

def stretch(bone='body', amount=1.3, t=0.9):
    return {bone: {'scale': [(0, 1, 1), (t * 0.3, amount, amount), (t * 0.6, amount * 0.9, amount * 0.9), (t, 1, 1)]}}

def blink(period=2.4):
    return {'eyes': {'scale': [(0, 1, 1), (period - 0.2, 1, 1), (period - 0.1, 1, 0.1), (period, 1, 1)]}}

def tl(bone, kind, keys):
    return {bone: {kind: keys}}
