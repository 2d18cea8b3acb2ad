# The objects and birds: each a body with a face and one or two moving pieces.
from objects import *

SM = S.replace('4', '3', 1)

def face_slots(bone='eyes', gap=14, mouth=True, mouth_at=(0, -16)):
    slots = [('eye-left', bone, 'eye', -gap, 0, 0), ('eye-right', bone, 'eye', gap, 0, 0)]
    if mouth:
        slots.append(('mouth', bone, 'mouth', mouth_at[0], mouth_at[1], 0))
    return slots

def thing(letter, body, height, bones=(), back=(), front=(), face_at=(0, 8), gap=14, mouth=True,
          idle=None, action_1=None, action_2=None, extra_attachments=(), face_bone='body'):
    all_bones = [('body', 'root', 0, height / 2)] + list(bones) + [('eyes', face_bone, face_at[0], face_at[1])]
    slots = [('shadow', 'root', 'shadow', 0, 2, 0)] + list(back) + [('body', 'body', body, 0, 0, 0)] + list(front)
    slots += face_slots(gap=gap, mouth=mouth)
    write_rig(letter, all_bones, slots, {
        'idle': merge(idle or breathe(), blink()),
        'action_1': action_1 or hop(),
        'action_2': action_2 or merge(hop('body', 30, 1.0), spin('body', 1.0))}, extra_attachments)

def build_things():
    # a apple
    part('apple-body', 110, 104, f'<path d="M55 22 C30 4 2 18 6 52 C10 88 36 104 55 94 C74 104 100 88 104 52 C108 18 80 4 55 22 Z" fill="url(#a)" {S}/>'
         f'<path d="M55 24 Q54 12 60 4" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
         f'{shade(55, 86, 34, 8)}{sheen(34, 34, 14, 8)}', grad('a', '#ff8787', '#e03131'))
    part('apple-leaf', 40, 24, f'<path d="M3 20 Q12 0 37 6 Q28 26 3 20 Z" fill="url(#l)" {SM}/>', grad('l', '#8ce99a', '#2f9e44'))
    thing('a', 'apple-body', 104, bones=[('leaf', 'body', 8, 46)], front=[('leaf', 'leaf', 'apple-leaf', 16, 6, 0)],
          idle=merge(breathe(), sway('leaf', 12, 1.2)),
          action_1=merge(hop('body', 50, 0.8), wiggle('leaf', 30, 0.8, 3)),
          action_2=merge(spin('body', 1.0), stretch('body', 1.2, 1.0)))
    # b ball
    part('ball-body', 100, 100, f'<circle cx="50" cy="50" r="46" fill="#ffffff" {S}/>'
         f'<path d="M50 4 Q20 50 50 96 Q30 96 12 74 Q2 50 12 26 Q30 4 50 4 Z" fill="#ff6b6b"/>'
         f'<path d="M50 4 Q80 50 50 96 Q70 96 88 74 Q98 50 88 26 Q70 4 50 4 Z" fill="#4dabf7"/>'
         f'<path d="M50 4 Q20 50 50 96 M50 4 Q80 50 50 96" fill="none" {SM}/>'
         f'<circle cx="50" cy="50" r="46" fill="none" {S}/>{shade(50, 82, 30, 8)}{sheen(34, 24, 14, 7)}')
    thing('b', 'ball-body', 100, face_at=(0, 4),
          action_1={'body': {'translate': [(0, 0, 0), (0.3, 0, 60), (0.6, 0, 0), (0.8, 0, 25), (1.0, 0, 0)],
                             'scale': [(0, 1, 1), (0.3, 0.95, 1.05), (0.6, 1.2, 0.8), (0.8, 1, 1), (1.0, 1.1, 0.9), (1.1, 1, 1)]}},
          action_2=merge(spin('body', 1.0, 2), shake('body', 20, 1.0, 4)))
    # e egg: the chick peeks out when the top lifts
    part('egg-chick', 56, 52, f'<ellipse cx="28" cy="28" rx="24" ry="22" fill="url(#c)" {S}/><path d="M24 34 L34 38 L24 42 Z" fill="#ff922b" {SM}/>'
         f'{sheen(22, 14, 10, 5)}', grad('c', '#fff3bf', '#ffd43b'))
    part('egg-bottom', 90, 60, f'<path d="M4 10 L18 2 L30 12 L45 2 L60 12 L72 2 L86 10 Q92 56 45 58 Q-2 56 4 10 Z" fill="url(#e)" {S}/>'
         f'{shade(45, 48, 28, 6)}', grad('e', '#fff9db', '#ffe8a1'))
    part('egg-top', 84, 50, f'<path d="M4 46 Q4 2 42 2 Q80 2 80 46 L68 36 L56 46 L42 36 L28 46 L16 36 Z" fill="url(#e)" {S}/>'
         f'{sheen(30, 16, 14, 6)}', grad('e', '#ffffff', '#fff3bf'))
    # The top opens on a hinge at the right of the rim, so it never comes off the egg.
    write_rig('e', [('body', 'root', 0, 30), ('chick', 'body', 0, 10), ('top', 'body', 34, 24), ('eyes', 'chick', 0, 2)],
              [('shadow', 'root', 'shadow', 0, 2, 0), ('chick', 'chick', 'egg-chick', 0, 0, 0),
               ('eye-left', 'eyes', 'eye', -10, 0, 0), ('eye-right', 'eyes', 'eye', 10, 0, 0),
               ('body', 'body', 'egg-bottom', 0, 0, 0), ('top', 'top', 'egg-top', -34, 22, 0)],
              {'idle': merge(sway('body', 4, 1.4), blink()),
               'action_1': merge(wiggle('body', 12, 0.9, 5), tl('top', 'rotate', [(0, 0), (0.3, -12), (0.6, 0), (0.9, 0)])),
               'action_2': merge(tl('top', 'rotate', [(0, 0), (0.3, -75), (1.0, -75), (1.3, 0)]),
                                 tl('chick', 'translate', [(0, 0, 0), (0.3, 0, 30), (1.0, 0, 30), (1.3, 0, 0)]))})
    # f fish
    part('fish-body', 100, 70, f'<path d="M4 35 Q30 -4 70 6 Q98 16 96 35 Q98 54 70 64 Q30 74 4 35 Z" fill="url(#f)" {S}/>'
         f'<path d="M48 10 Q60 0 70 8 Z" fill="#1c7ed6" {SM}/><path d="M40 40 Q50 52 60 40" fill="none" stroke="#1c7ed6" stroke-width="4"/>'
         f'{shade(54, 56, 26, 6)}{sheen(50, 18, 18, 5)}', grad('f', '#74c0fc', '#1c7ed6'))
    part('fish-tail', 40, 52, f'<path d="M36 26 L4 4 Q10 26 4 48 Z" fill="url(#t)" {S}/>', grad('t', '#ffa94d', '#e8590c'))
    thing('f', 'fish-body', 70, bones=[('tail', 'body', -46, 0)], back=[('tail', 'tail', 'fish-tail', -16, 0, 0)],
          face_at=(24, 8), gap=0, mouth=False,
          idle=merge(sway('tail', 15, 0.8), tl('body', 'translate', [(0, 0, 0), (0.8, 0, 6), (1.6, 0, 0)])),
          action_1=merge(wiggle('tail', 30, 0.8, 6), shake('body', 12, 0.8, 4, (0, 0))),
          action_2=merge(hop('body', 60, 1.0), spin('body', 1.0), wiggle('tail', 30, 1.0, 6)))
    # h hat
    part('hat-body', 110, 86, f'<rect x="4" y="64" width="102" height="18" rx="9" fill="url(#h)" {S}/>'
         f'<path d="M22 66 L26 8 Q55 0 84 8 L88 66 Z" fill="url(#h)" {S}/><rect x="24" y="46" width="62" height="14" fill="#ff6b6b" {SM}/>'
         f'{sheen(42, 18, 10, 6)}', grad('h', '#7950f2', '#4c2bb5'))
    part('hat-flower', 28, 28, ''.join(f'<circle cx="{14 + 8 * math.cos(a * math.pi / 2.5):.1f}" cy="{14 + 8 * math.sin(a * math.pi / 2.5):.1f}" r="6" fill="#ffd43b" {SM}/>' for a in range(5))
         + f'<circle cx="14" cy="14" r="5" fill="#ff922b" {SM}/>')
    thing('h', 'hat-body', 86, bones=[('flower', 'body', 26, -10)], front=[('flower', 'flower', 'hat-flower', 0, 0, 0)],
          face_at=(0, 2), gap=13, idle=merge(breathe(), loop('flower', 'rotate', [0, -120, -240], 3.0)),
          action_1=merge(hop('body', 60, 0.9), tl('body', 'rotate', [(0, 0), (0.4, 15), (0.8, 0)])),
          action_2=merge(spin('flower', 1.0, 3), wiggle('body', 14, 1.0, 4)))
    # i igloo with a penguin
    blocks = ''.join(f'<path d="M{x} {y} h18" stroke="#a5d8ff" stroke-width="3"/>' for x, y in ((30, 40), (60, 40), (90, 40), (20, 58), (80, 58)))
    part('igloo-body', 130, 80, f'<path d="M4 76 Q4 4 65 4 Q126 4 126 76 Z" fill="url(#i)" {S}/>{blocks}'
         f'<path d="M48 76 V54 Q65 36 82 54 V76 Z" fill="#1864ab" {S}/>{sheen(50, 18, 22, 6)}', grad('i', '#ffffff', '#d0ebff'))
    part('igloo-penguin', 40, 50, f'<ellipse cx="20" cy="26" rx="17" ry="22" fill="#343a40" {S}/><ellipse cx="20" cy="32" rx="10" ry="14" fill="#ffffff"/>'
         f'<circle cx="15" cy="18" r="3" fill="#ffffff"/><circle cx="25" cy="18" r="3" fill="#ffffff"/><circle cx="15" cy="18" r="1.5" fill="{INK}"/>'
         f'<circle cx="25" cy="18" r="1.5" fill="{INK}"/><path d="M16 24 L24 24 L20 29 Z" fill="#ff922b"/>')
    # The penguin waits hidden behind the igloo and peeks out over its top.
    thing('i', 'igloo-body', 80, bones=[('penguin', 'body', 0, -8)], back=[('penguin', 'penguin', 'igloo-penguin', 0, 0, 0)],
          face_at=(0, 14), gap=28, mouth=False,
          idle=merge(breathe('body', 2.0, 0.02)),
          action_1=merge(tl('penguin', 'translate', [(0, 0, 0), (0.3, 0, 54), (1.0, 0, 54), (1.3, 0, 0)]),
                         tl('penguin', 'rotate', [(0.3, 0), (0.5, 15), (0.7, -15), (0.9, 0)])),
          action_2=merge(wiggle('body', 8, 1.0, 5), tl('penguin', 'translate', [(0, 0, 0), (0.4, 40, 52), (0.8, 0, 52), (1.2, 0, 0)])))
    # j jet
    part('jet-body', 140, 60, f'<path d="M60 30 L40 4 H56 L86 28 Z" fill="#ffd43b" {S}/>'
         f'<path d="M6 36 Q6 18 30 18 H112 Q136 22 136 34 Q130 46 112 46 H30 Q6 46 6 36 Z" fill="url(#j)" {S}/>'
         f'<path d="M8 34 L4 8 H20 L32 22 Z" fill="#ff6b6b" {S}/><path d="M104 22 Q120 22 126 32 H104 Z" fill="#a5d8ff" {SM}/>'
         f'<path d="M56 40 L40 58 H56 L80 40 Z" fill="#ffd43b" {S}/>{sheen(70, 24, 30, 3)}', grad('j', '#f1f3f5', '#adb5bd'))
    part('jet-flame', 34, 22, f'<path d="M32 11 Q16 0 2 11 Q16 22 32 11 Z" fill="#ff922b" {SM}/><path d="M30 11 Q20 6 12 11 Q20 16 30 11 Z" fill="#ffe066"/>')
    thing('j', 'jet-body', 60, bones=[('flame', 'body', -70, 4)], back=[('flame', 'flame', 'jet-flame', -10, 0, 0)],
          face_at=(44, -2), gap=9, mouth=False,
          idle=merge(tl('body', 'translate', [(0, 0, 0), (0.8, 0, 8), (1.6, 0, 0)]), loop('flame', 'scale', [(1, 1), (1.4, 0.8)], 0.3)),
          action_1=merge(tl('body', 'translate', [(0, 0, 0), (0.5, 40, 50), (1.0, 0, 70), (1.5, 0, 0)]),
                         tl('body', 'rotate', [(0, 0), (0.5, 20), (1.0, -10), (1.5, 0)]), loop('flame', 'scale', [(1, 1), (2, 1.2)], 0.25)),
          action_2=merge(tl('body', 'translate', [(0, 0, 0), (0.3, 0, 40), (0.9, 0, 40), (1.2, 0, 0)]), spin('body', 1.2),
                         loop('flame', 'scale', [(1, 1), (2, 1.2)], 0.3)))
    # k kite
    part('kite-body', 84, 100, f'<path d="M42 4 L80 44 L42 96 L4 44 Z" fill="url(#k)" {S}/><path d="M42 4 V96 M4 44 H80" stroke="{INK}" stroke-width="3"/>'
         f'{sheen(36, 26, 10, 6)}', grad('k', '#ff8787', '#f03e3e'))
    part('kite-tail', 30, 80, f'<path d="M15 2 Q4 20 15 40 Q26 60 15 78" fill="none" stroke="{INK}" stroke-width="3"/>'
         + ''.join(f'<path d="M{15 + dx - 8} {y - 6} L{15 + dx + 8} {y + 6} M{15 + dx + 8} {y - 6} L{15 + dx - 8} {y + 6}" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'
                   for dx, y, c in ((-4, 22, '#ffd43b'), (5, 50, '#4dabf7'), (0, 72, '#69db7c'))))
    thing('k', 'kite-body', 100, bones=[('tail', 'body', 0, -48)], back=[('tail', 'tail', 'kite-tail', 0, -38, 0)],
          face_at=(0, 6), gap=13, idle=merge(sway('body', 8, 2.0), sway('tail', 14, 1.0)),
          action_1=merge(tl('body', 'translate', [(0, 0, 0), (0.4, -30, 50), (0.8, 30, 60), (1.2, 0, 0)]), wiggle('tail', 25, 1.2, 6)),
          action_2=merge(spin('body', 1.0, 2), wiggle('tail', 30, 1.0, 6)))
    # n nut (an acorn whose cap lifts)
    part('nut-body', 70, 70, f'<path d="M4 8 H66 Q68 50 35 66 Q2 50 4 8 Z" fill="url(#n)" {S}/>{shade(35, 54, 18, 6)}{sheen(20, 20, 8, 5)}',
         grad('n', '#e8a96a', '#b7651d'))
    part('nut-cap', 82, 40, f'<path d="M4 34 Q6 4 41 4 Q76 4 78 34 Z" fill="url(#c)" {S}/><path d="M41 4 Q40 -2 46 -4" stroke="{INK}" stroke-width="5"/>'
         + ''.join(f'<path d="M{x} 14 l6 8 l6 -8" fill="none" stroke="#6f4e37" stroke-width="2.5"/>' for x in range(14, 64, 12)),
         grad('c', '#a47551', '#6f4e37'))
    # The cap tips like a hat on a hinge at its right, so it never comes off the nut.
    thing('n', 'nut-body', 70, bones=[('cap', 'body', 28, 23)], front=[('cap', 'cap', 'nut-cap', -28, 11, 0)], face_at=(0, -2), gap=12,
          action_1=merge(hop('body', 40, 0.8), tl('cap', 'rotate', [(0, 0), (0.3, -20), (0.6, 0), (0.8, 0)])),
          action_2=merge(tl('cap', 'rotate', [(0, 0), (0.3, -50), (0.5, -35), (0.7, -50), (0.9, -35), (1.2, 0)]), wiggle('body', 8, 1.2, 4)))
    # o owl
    part('owl-body', 90, 104, f'<path d="M12 20 L22 4 L34 16 Q45 12 56 16 L68 4 L78 20 Q88 50 80 80 Q70 102 45 102 Q20 102 10 80 Q2 50 12 20 Z" fill="url(#o)" {S}/>'
         f'<ellipse cx="45" cy="72" rx="24" ry="24" fill="#ffe8cc"/><path d="M40 48 L50 48 L45 58 Z" fill="#ff922b" {SM}/>'
         f'{sheen(34, 26, 12, 5)}', grad('o', '#a47551', '#6f4e37'))
    part('owl-wing', 30, 56, f'<path d="M26 4 Q2 20 6 52 Q24 44 28 20 Z" fill="#8d6e52" {S}/>')
    write_rig('o', [('body', 'root', 0, 52), ('wing-left', 'body', -30, 12), ('wing-right', 'body', 30, 12), ('eyes', 'body', 0, 20)],
              [('shadow', 'root', 'shadow', 0, 2, 0), ('wing-left', 'wing-left', 'owl-wing', -6, -20, 0),
               ('body', 'body', 'owl-body', 0, 0, 0), ('wing-right', 'wing-right', 'owl-wing', 6, -20, 0),
               ('eye-left', 'eyes', 'eye', -13, 0, 0), ('eye-right', 'eyes', 'eye', 13, 0, 0)],
              {'idle': merge(breathe(), blink(3.0), sway('body', 3, 2.4)),
               'action_1': merge(wiggle('wing-left', -40, 0.9, 5), wiggle('wing-right', 40, 0.9, 5), hop('body', 30, 0.9)),
               'action_2': merge(tl('eyes', 'scale', [(0, 1, 1), (0.3, 1.5, 1.5), (0.9, 1.5, 1.5), (1.1, 1, 1)]), wiggle('body', 14, 1.1, 3))})
    # q quail
    part('quail-body', 96, 80, f'<path d="M8 50 Q8 12 50 10 Q84 10 88 40 Q92 76 50 76 Q10 76 8 50 Z" fill="url(#q)" {S}/>'
         f'<circle cx="68" cy="30" r="4" fill="#ffffff" opacity="0.7"/><path d="M86 34 L96 38 L86 42 Z" fill="#ff922b" {SM}/>'
         + ''.join(f'<circle cx="{x}" cy="{y}" r="2.4" fill="#ffffff" opacity="0.8"/>' for x, y in ((30, 50), (40, 58), (50, 52), (28, 62), (46, 66)))
         + sheen(40, 20, 18, 5), grad('q', '#c0a080', '#7f5f3f'))
    part('quail-plume', 22, 30, f'<path d="M4 28 Q2 10 12 4 Q20 2 18 10 Q10 12 12 28 Z" fill="{INK}"/>')
    part('quail-wing', 44, 34, f'<path d="M40 6 Q6 2 4 24 Q20 34 42 22 Z" fill="#8d6e52" {S}/>')
    write_rig('q', [('body', 'root', 0, 40), ('plume', 'body', 26, 24), ('wing', 'body', -12, -4), ('eyes', 'body', 24, 12)],
              [('shadow', 'root', 'shadow', 0, 2, 0), ('plume', 'plume', 'quail-plume', 0, 14, 0), ('body', 'body', 'quail-body', 0, 0, 0),
               ('wing', 'wing', 'quail-wing', 4, 0, 0), ('eye-left', 'eyes', 'eye', -8, 0, 0), ('eye-right', 'eyes', 'eye', 10, 0, 0)],
              {'idle': merge(breathe(), sway('plume', 10, 1.0), blink()),
               'action_1': merge(hop('body', 45, 0.8), wiggle('wing', 40, 0.8, 5)),
               'action_2': merge(wiggle('body', 10, 1.0, 6), wiggle('plume', 30, 1.0, 6))})
    # s sun
    # Each ray reaches in under the face, so the rays stay on it when they stretch.
    rays = ''.join(f'<path d="M{70 + 66 * math.cos(a * math.pi / 6):.1f} {70 + 66 * math.sin(a * math.pi / 6):.1f} '
                   f'L{70 + 30 * math.cos(a * math.pi / 6 + 0.2):.1f} {70 + 30 * math.sin(a * math.pi / 6 + 0.2):.1f} '
                   f'L{70 + 30 * math.cos(a * math.pi / 6 - 0.2):.1f} {70 + 30 * math.sin(a * math.pi / 6 - 0.2):.1f} Z" fill="#ffa94d" {SM}/>'
                   for a in range(12))
    part('sun-rays', 140, 140, rays)
    part('sun-body', 92, 92, f'<circle cx="46" cy="46" r="42" fill="url(#s)" {S}/><circle cx="22" cy="56" r="7" fill="#ff8787" opacity="0.6"/>'
         f'<circle cx="70" cy="56" r="7" fill="#ff8787" opacity="0.6"/>{sheen(34, 22, 16, 7)}', grad('s', '#fff3bf', '#fcc419'))
    thing('s', 'sun-body', 140, bones=[('rays', 'body', 0, 0)], back=[('rays', 'rays', 'sun-rays', 0, 0, 0)], face_at=(0, 8), gap=14,
          idle=merge(breathe(), loop('rays', 'rotate', [0, -120, -240], 9.0)),
          action_1=merge(spin('rays', 1.0, 2), stretch('rays', 1.2, 1.0)),
          action_2=merge(hop('body', 40, 0.9), stretch('body', 1.15, 0.9)))
    # t top
    part('top-body', 96, 84, f'<path d="M4 34 Q48 4 92 34 Q70 70 48 82 Q26 70 4 34 Z" fill="url(#t)" {S}/>'
         f'<path d="M8 36 Q48 20 88 36" fill="none" stroke="#ffd43b" stroke-width="7"/><path d="M8 36 Q48 20 88 36" fill="none" {SM}/>'
         f'{sheen(40, 22, 14, 4)}', grad('t', '#63e6be', '#0ca678'))
    part('top-handle', 18, 30, f'<rect x="3" y="3" width="12" height="26" rx="6" fill="#ff6b6b" {SM}/>')
    thing('t', 'top-body', 84, bones=[('handle', 'body', 0, 26)], back=[('handle', 'handle', 'top-handle', 0, 10, 0)], face_at=(0, 0), gap=13,
          idle=merge(sway('body', 6, 1.0)),
          action_1={'body': {'scale': [(0, 1, 1), (0.15, -1, 1), (0.3, 1, 1), (0.45, -1, 1), (0.6, 1, 1), (0.75, -1, 1), (0.9, 1, 1)],
                             'rotate': [(0, 0), (0.45, 8), (0.9, 0)]}},
          action_2=merge(wiggle('body', 25, 1.2, 6), shake('body', 16, 1.2, 6, (0, 0))))
    # u ufo with a beam that shows while it hovers
    part('ufo-dome', 60, 40, f'<path d="M4 38 Q4 4 30 4 Q56 4 56 38 Z" fill="#a5d8ff" opacity="0.95" {S}/>{sheen(22, 14, 10, 5)}')
    part('ufo-body', 140, 46, f'<ellipse cx="70" cy="24" rx="66" ry="19" fill="url(#u)" {S}/>'
         + ''.join(f'<circle cx="{x}" cy="28" r="5" fill="{c}" {SM}/>' for x, c in ((30, '#ffd43b'), (55, '#ff6b6b'), (85, '#69db7c'), (110, '#ffd43b')))
         + sheen(60, 14, 30, 4), grad('u', '#ced4da', '#868e96'))
    part('ufo-beam', 90, 80, f'<path d="M30 2 H60 L88 78 H2 Z" fill="#fff3bf" opacity="0.7"/>')
    write_rig('u', [('body', 'root', 0, 70), ('dome', 'body', 0, 26), ('beam', 'body', 0, -40), ('eyes', 'dome', 0, 2)],
              [('shadow', 'root', 'shadow', 0, 2, 0), ('beam', 'beam', None, 0, 0, 0), ('dome', 'dome', 'ufo-dome', 0, 0, 0),
               ('body', 'body', 'ufo-body', 0, 0, 0), ('eye-left', 'eyes', 'eye', -11, 0, 0), ('eye-right', 'eyes', 'eye', 11, 0, 0)],
              {'idle': merge(tl('body', 'translate', [(0, 0, 0), (0.9, 0, 8), (1.8, 0, 0)]), sway('body', 4, 1.8), blink()),
               'action_1': merge(tl('body', 'translate', [(0, 0, 0), (0.4, 0, 30), (1.2, 0, 30), (1.6, 0, 0)]),
                                 {'slots': {'beam': [(0, None), (0.4, 'ufo-beam'), (1.2, None)]}}),
               'action_2': merge(shake('body', 40, 1.2, 4, (0, 0)), sway('body', 12, 0.6))},
              extra_attachments=[('beam', 'beam', 'ufo-beam', 0, 0, 0)])
    # v van
    part('van-body', 140, 80, f'<path d="M6 70 V20 Q6 6 20 6 H96 Q110 6 120 24 L134 44 V70 Z" fill="url(#v)" {S}/>'
         f'<path d="M98 14 L114 42 H98 Z" fill="#a5d8ff" {SM}/><rect x="20" y="16" width="30" height="22" rx="5" fill="#a5d8ff" {SM}/>'
         f'<rect x="58" y="16" width="30" height="22" rx="5" fill="#a5d8ff" {SM}/><rect x="6" y="50" width="128" height="8" fill="#ffffff" opacity="0.6"/>'
         f'<circle cx="130" cy="56" r="4" fill="#fff3bf" {SM}/>{sheen(50, 10, 30, 3)}', grad('v', '#ffa94d', '#e8590c'))
    wheel_spin = [(0, 0), (0.25, -90), (0.5, -180), (0.75, -270), (1.0, -360)]
    # The wheels hang on the body, so they go wherever it goes.
    write_rig('v', [('body', 'root', 0, 50), ('wheel-back', 'body', -38, -32), ('wheel-front', 'body', 40, -32), ('eyes', 'body', 52, 4)],
              [('shadow', 'root', 'shadow', 0, 2, 0), ('body', 'body', 'van-body', 0, 0, 0),
               ('wheel-back', 'wheel-back', 'wheel', 0, 0, 0), ('wheel-front', 'wheel-front', 'wheel', 0, 0, 0),
               ('eye-left', 'eyes', 'eye', -7, 0, 0), ('eye-right', 'eyes', 'eye', 9, 0, 0)],
              {'idle': merge(loop('body', 'translate', [(0, 0), (0, 2)], 0.5), blink()),
               'action_1': merge(tl('body', 'translate', [(0, 0, 0), (0.6, 40, 0), (1.2, 0, 0)]),
                                 tl('wheel-back', 'rotate', wheel_spin), tl('wheel-front', 'rotate', wheel_spin)),
               'action_2': merge(hop('body', 30, 0.6), tl('body', 'rotate', [(0, 0), (0.3, 6), (0.6, 0)]))})
    # w web with its spider
    web = ''.join(f'<path d="M60 60 L{60 + 56 * math.cos(a * math.pi / 4):.1f} {60 + 56 * math.sin(a * math.pi / 4):.1f}" stroke="#adb5bd" stroke-width="3"/>' for a in range(8))
    web += ''.join(f'<polygon points="{" ".join(f"{60 + r * math.cos(a * math.pi / 4):.1f},{60 + r * math.sin(a * math.pi / 4):.1f}" for a in range(8))}" fill="none" stroke="#ced4da" stroke-width="3"/>' for r in (16, 32, 48))
    part('web-body', 120, 120, web)
    part('web-spider', 44, 40, ''.join(f'<path d="M22 22 L{22 + s * 18} {8 + 8 * k} L{22 + s * 20} {14 + 8 * k}" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'
                                       for s in (-1, 1) for k in range(4))
         + f'<circle cx="22" cy="22" r="13" fill="url(#w)" {SM}/>{sheen(18, 16, 5, 3)}', grad('w', '#845ef7', '#5f3dc4'))
    part('web-thread', 4, 40, f'<rect x="1" y="0" width="2" height="40" fill="#868e96"/>')
    write_rig('w', [('body', 'root', 0, 66), ('spider', 'body', 0, 0), ('eyes', 'spider', 0, 2)],
              [('body', 'body', 'web-body', 0, 0, 0), ('thread', 'spider', 'web-thread', 0, 24, 0),
               ('spider', 'spider', 'web-spider', 0, 0, 0), ('eye-left', 'eyes', 'eye', -7, 0, 0), ('eye-right', 'eyes', 'eye', 7, 0, 0)],
              {'idle': merge(sway('spider', 8, 1.6), breathe('spider', 1.0, 0.08), blink()),
               'action_1': merge(tl('spider', 'translate', [(0, 0, 0), (0.4, 0, -40), (0.8, 0, -30), (1.3, 0, 0)]),
                                 tl('spider', 'scale', [(0, 1, 1), (0.4, 1, 1.6), (0.8, 1, 1), (1.3, 1, 1)])),
               'action_2': merge(spin('spider', 1.0, 2), stretch('body', 1.15, 1.0))})
    # x xylophone with a mallet
    bars = ''.join(f'<rect x="{10 + i * 20}" y="{8 + i * 3}" width="16" height="{44 - i * 6}" rx="4" fill="{c}" {SM}/>'
                   for i, c in enumerate(('#ff6b6b', '#ffa94d', '#ffd43b', '#69db7c', '#4dabf7', '#845ef7')))
    part('xylophone-body', 140, 62, f'<path d="M6 26 L134 34 M6 50 L134 42" stroke="#8d6e52" stroke-width="8" stroke-linecap="round"/>{bars}')
    part('xylophone-mallet', 20, 64, f'<rect x="8" y="14" width="5" height="48" rx="2" fill="#b7651d" {SM.replace("3", "2", 1)}/><circle cx="10" cy="11" r="8" fill="#ff6b6b" {SM}/>')
    # The mallet stands on the frame's right end and strikes the bars by tipping over, so its
    # handle never leaves the xylophone.
    write_rig('x', [('body', 'root', 0, 32), ('mallet', 'body', 58, -4), ('eyes', 'body', -24, 2)],
              [('shadow', 'root', 'shadow', 0, 2, 0), ('body', 'body', 'xylophone-body', 0, 0, 0),
               ('eye-left', 'eyes', 'eye', -9, 0, 0), ('eye-right', 'eyes', 'eye', 9, 0, 0), ('mallet', 'mallet', 'xylophone-mallet', 0, 30, 0)],
              {'idle': merge(sway('mallet', 8, 1.2), blink()),
               'action_1': tl('mallet', 'rotate', [(0, 0), (0.15, 70), (0.3, 40), (0.45, 64), (0.6, 34), (0.75, 58), (0.9, 30), (1.05, 52), (1.2, 0)]),
               'action_2': merge(hop('body', 30, 0.8), wiggle('mallet', 30, 0.8, 3))})
