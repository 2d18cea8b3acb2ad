# Four-legged animals from one template: body with stubby legs, a head, a tail, shared eyes.
from objects import *

def animal_body(name, top, bottom, w=100, h=64, extra='', belly=None):
    legs = ''.join(f'<rect x="{x}" y="{h - 24}" width="15" height="22" rx="7" fill="{bottom}" {S}/>'
                   for x in (12, 30, w - 45, w - 27))
    belly_svg = f'<ellipse cx="{w/2}" cy="{h*0.62}" rx="{w*0.28}" ry="{h*0.16}" fill="{belly}" opacity="0.9"/>' if belly else ''
    body = (f'{legs}<rect x="4" y="6" width="{w-8}" height="{h-24}" rx="{(h-24)/2}" fill="url(#b)" {S}/>'
            f'{belly_svg}{extra}{sheen(w*0.42, 14, w*0.26, 5)}')
    return part(name, w, h, body, grad('b', top, bottom))

def animal_head(name, top, bottom, w=70, h=66, ears='', snout='', extra='', front=''):
    body = (f'{ears}<ellipse cx="{w/2}" cy="{h*0.58}" rx="{w*0.42}" ry="{h*0.38}" fill="url(#h)" {S}/>'
            f'{extra}{snout}{sheen(w*0.42, h*0.32, w*0.2, 5)}{front}')
    return part(name, w, h, body, grad('h', top, bottom))

tail_base = {}  # tail frame -> the point of its picture where it grows from the body

def tail(name, path, color, w, h, width=8, extra=''):
    x0, y0 = (float(v) for v in path[1:].split()[:2])
    tail_base[name] = (x0, y0)
    body = (f'<path d="{path}" fill="none" stroke="{INK}" stroke-width="{width + 6}" stroke-linecap="round"/>'
            f'<path d="{path}" fill="none" stroke="{color}" stroke-width="{width}" stroke-linecap="round"/>{extra}')
    return part(name, w, h, body)

def animal_rig(letter, body, head, tailpart, body_size=(100, 64), head_at=(40, 26), tail_at=(-40, 8),
               behind_head=None, action_1=None, action_2=None, head_up=6, eye_gap=12, eye_y=4):
    bw, bh = body_size
    by = bh / 2
    bones = [('body', 'root', 0, by), ('tail', 'body', tail_at[0], tail_at[1]), ('head', 'body', head_at[0], head_at[1]),
             ('eyes', 'head', 4, eye_y)]
    hw, hh = parts[head][0], parts[head][1]
    tw, th = parts[tailpart][0], parts[tailpart][1]
    # The tail's root sits on its bone, so it stays under the body however the tail swings.
    bx, by_ = tail_base[tailpart]
    slots = [('shadow', 'root', 'shadow', 0, 2, 0), ('tail', 'tail', tailpart, tw / 2 - bx, by_ - th / 2, 0)]
    if behind_head:
        slots.append(('mane', 'head', behind_head, 0, 0, 0))
    slots += [('body', 'body', body, 0, 0, 0), ('head', 'head', head, 0, head_up, 0),
              ('eye-left', 'eyes', 'eye', -eye_gap, 0, 0), ('eye-right', 'eyes', 'eye', eye_gap, 0, 0)]
    idle = merge(breathe(), sway('tail', 12, 1.2), sway('head', 4, 2.4), blink())
    write_rig(letter, bones, slots, {'idle': idle, 'action_1': action_1 or merge(hop(), wiggle('head', 10, 0.8, 2)),
                                      'action_2': action_2 or merge(wiggle('tail', 30, 1.0, 5), wiggle('head', 12, 1.0, 3))})

def pointy_ears(w, color, inner='#ffb3c1', spread=0.28):
    l, r = w / 2 - w * spread, w / 2 + w * spread
    return (f'<path d="M{l-12} 26 L{l-6} 2 L{l+12} 18 Z" fill="{color}" {S}/><path d="M{r+12} 26 L{r+6} 2 L{r-12} 18 Z" fill="{color}" {S}/>'
            f'<path d="M{l-6} 20 L{l-4} 9 L{l+5} 17 Z" fill="{inner}"/><path d="M{r+6} 20 L{r+4} 9 L{r-5} 17 Z" fill="{inner}"/>')

def round_ears(w, color, inner='#ffb3c1', r=15, y=16):
    return ''.join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{color}" {S}/><circle cx="{x}" cy="{y}" r="{r*0.55}" fill="{inner}"/>'
                   for x in (w / 2 - w * 0.32, w / 2 + w * 0.32))

def floppy_ears(w, color):
    return (f'<path d="M{w*0.2} 18 Q{w*0.02} 24 {w*0.06} 50 Q{w*0.2} 52 {w*0.3} 26 Z" fill="{color}" {S}/>'
            f'<path d="M{w*0.8} 18 Q{w*0.98} 24 {w*0.94} 50 Q{w*0.8} 52 {w*0.7} 26 Z" fill="{color}" {S}/>')

def horns(w, color='#f1e3c6'):
    return (f'<path d="M{w*0.3} 20 Q{w*0.1} 4 {w*0.22} -2 Q{w*0.3} 8 {w*0.4} 16 Z" fill="{color}" {S}/>'
            f'<path d="M{w*0.7} 20 Q{w*0.9} 4 {w*0.78} -2 Q{w*0.7} 8 {w*0.6} 16 Z" fill="{color}" {S}/>')

def nose_mouth(w, h, nose='#ff8fa3', y=0.74, whiskers=False):
    cx = w / 2 + 6
    out = (f'<ellipse cx="{cx}" cy="{h*y}" rx="5" ry="3.5" fill="{nose}" {S.replace("4", "2.5", 1)}/>'
           f'<path d="M{cx-7} {h*y+6} Q{cx-3} {h*y+10} {cx} {h*y+5} Q{cx+3} {h*y+10} {cx+7} {h*y+6}" fill="none" {S.replace("4", "2.5", 1)}/>')
    if whiskers:
        out += (f'<path d="M{cx-10} {h*y} H{cx-26} M{cx-10} {h*y+4} L{cx-24} {h*y+9} M{cx+10} {h*y} H{cx+26} M{cx+10} {h*y+4} L{cx+24} {h*y+9}" '
                f'stroke="{INK}" stroke-width="2" stroke-linecap="round"/>')
    return out

def snout(w, h, color, nostril=INK, rx=16, ry=11, y=0.74):
    cx = w / 2 + 6
    return (f'<ellipse cx="{cx}" cy="{h*y}" rx="{rx}" ry="{ry}" fill="{color}" {S}/>'
            f'<ellipse cx="{cx-5}" cy="{h*y}" rx="2.6" ry="3.6" fill="{nostril}"/><ellipse cx="{cx+5}" cy="{h*y}" rx="2.6" ry="3.6" fill="{nostril}"/>')

def build_animals():
    # c cat
    b = animal_body('cat-body', '#ffc078', '#f08c00', belly='#ffe8cc')
    h = animal_head('cat-head', '#ffc078', '#f08c00', ears=pointy_ears(70, '#f59f00'), snout=nose_mouth(70, 66, whiskers=True))
    t = tail('cat-tail', 'M10 60 Q4 30 18 18 Q30 8 28 2', '#f59f00', 36, 66)
    animal_rig('c', b, h, t, action_2=merge(spin('body', 1.0), wiggle('tail', 30, 1.0, 4)))
    # d dog
    b = animal_body('dog-body', '#e6c9a8', '#b07d4f', belly='#fff1e0')
    h = animal_head('dog-head', '#e6c9a8', '#b07d4f', ears=floppy_ears(70, '#7a4f2a'), snout=nose_mouth(70, 66, nose=INK))
    t = tail('dog-tail', 'M8 56 Q10 26 26 8', '#b07d4f', 34, 62)
    animal_rig('d', b, h, t, action_1=merge(hop('body', 40, 0.7), wiggle('tail', 35, 0.7, 5)))
    # g goat
    b = animal_body('goat-body', '#f8f9fa', '#ced4da')
    h = animal_head('goat-head', '#f8f9fa', '#ced4da', ears=horns(70) + floppy_ears(70, '#dee2e6'),
                    snout=nose_mouth(70, 66, nose='#ffa8a8'),
                    front=f'<path d="M38 62 Q41 76 46 64" fill="#dee2e6" {S.replace("4", "3", 1)}/>')
    t = tail('goat-tail', 'M10 40 Q14 22 24 14', '#dee2e6', 32, 46)
    animal_rig('g', b, h, t, action_2=merge(hop('body', 30, 0.7), wiggle('head', 25, 1.0, 3)))
    # l lion (a mane behind the head)
    b = animal_body('lion-body', '#ffe066', '#f0a202', belly='#fff3bf')
    part('lion-mane', 104, 104, ''.join(
        f'<circle cx="{52 + 38 * math.cos(a * math.pi / 6):.1f}" cy="{52 + 38 * math.sin(a * math.pi / 6):.1f}" r="16" fill="#d9480f" {S}/>'
        for a in range(12)) + '<circle cx="52" cy="52" r="40" fill="#e8590c"/>')
    h = animal_head('lion-head', '#ffe066', '#f0a202', ears=round_ears(70, '#f0a202', '#ffd8a8', 11, 20),
                    snout=nose_mouth(70, 66, nose='#c2255c', whiskers=True))
    t = tail('lion-tail', 'M6 56 Q14 30 20 14', '#f0a202', 40, 62, 7, f'<circle cx="22" cy="12" r="9" fill="#d9480f" {S}/>')
    animal_rig('l', b, h, t, behind_head='lion-mane',
               action_1=merge(stretch('head', 1.3, 1.0), shake('body', 5, 1.0, 6, (0, 0))),
               action_2=merge(hop('body', 50, 0.8, (0, 0)), spin('head', 0.8)))
    # m mouse, r rat: same build, different colours and proportions
    for letter, name, top, bottom, tailc, ear, length in (('m', 'mouse', '#e9ecef', '#adb5bd', '#ffa8b8', 18, 'M60 8 Q30 2 20 10 Q8 18 2 6'),
                                                          ('r', 'rat', '#c9a27e', '#8d6e52', '#ffb3c1', 13, 'M88 8 Q60 -2 40 12 Q20 22 2 8')):
        b = animal_body(f'{name}-body', top, bottom, w=90, h=58)
        h = animal_head(f'{name}-head', top, bottom, w=64, h=60, ears=round_ears(64, bottom, '#ffc9d6', ear, ear + 2),
                        snout=nose_mouth(64, 60, whiskers=True))
        t = tail(f'{name}-tail', length, tailc, 92 if letter == 'r' else 64, 24, 5)
        animal_rig(letter, b, h, t, body_size=(90, 58), head_at=(36, 22), tail_at=(-35, -8),
                   action_1=merge(shake('body', 10, 0.7, 6, (0, 0)), wiggle('head', 10, 0.7, 4)),
                   action_2=merge(hop('body', 55, 0.9), spin('body', 0.9)))
    # p pig
    b = animal_body('pig-body', '#ffc9d6', '#f783ac')
    h = animal_head('pig-head', '#ffc9d6', '#f783ac', ears=pointy_ears(70, '#f783ac', '#ffdeeb', 0.3),
                    snout=snout(70, 66, '#ffa8c5'))
    t = tail('pig-tail', 'M4 26 Q4 8 14 10 Q22 14 14 20 Q8 22 12 4', '#f783ac', 26, 30, 5)
    animal_rig('p', b, h, t, action_1=merge(hop('body', 35, 0.7), wiggle('head', 12, 0.7, 3)),
               action_2=merge(shake('body', 6, 0.8, 8, (0, 0)), stretch('head', 1.25, 0.8)))
    # y yak
    fringe = ''.join(f'<path d="M{x} 40 l5 14 l5 -14" fill="#8d6e52" {S.replace("4", "3", 1)}/>' for x in range(10, 90, 10))
    b = animal_body('yak-body', '#a47551', '#6f4e37', w=110, h=70, extra=fringe)
    h = animal_head('yak-head', '#a47551', '#6f4e37', ears=horns(70, '#fff3bf'), snout=snout(70, 66, '#d2b48c'),
                    extra=f'<path d="M14 26 Q35 10 56 26 Q35 20 14 26 Z" fill="#6f4e37"/>')
    t = tail('yak-tail', 'M8 50 Q10 28 20 12', '#6f4e37', 32, 58, 8)
    animal_rig('y', b, h, t, body_size=(110, 70), head_at=(46, 28), tail_at=(-45, 10),
               action_1=merge(shake('body', 7, 0.8, 6, (0, 0)), wiggle('head', 16, 0.8, 3)),
               action_2=merge(hop('body', 40, 0.9), wiggle('tail', 30, 0.9, 4)))
    # z zebra
    stripes = ''.join(f'<path d="M{x} 8 q6 12 0 26" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
                      for x in range(22, 92, 16))
    b = animal_body('zebra-body', '#ffffff', '#dee2e6', w=110, h=66, extra=stripes)
    h = animal_head('zebra-head', '#ffffff', '#dee2e6', w=62, h=76, ears=pointy_ears(62, '#ffffff', '#ced4da', 0.22),
                    snout=snout(62, 76, '#495057', '#ced4da', 15, 12, 0.8),
                    extra=f'<path d="M14 40 H48 M18 52 H44" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>'
                          f'<path d="M24 8 Q31 -2 38 8 L36 24 H26 Z" fill="{INK}"/>')
    t = tail('zebra-tail', 'M8 52 Q10 30 18 14', '#ffffff', 30, 58, 6)
    animal_rig('z', b, h, t, body_size=(110, 66), head_at=(46, 30), tail_at=(-45, 8), head_up=10,
               action_1=merge(hop('body', 45, 0.8), wiggle('tail', 30, 0.8, 4)),
               action_2=merge(shake('body', 10, 0.9, 8, (0, 0)), wiggle('head', 18, 0.9, 3)))
