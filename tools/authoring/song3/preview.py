#!/usr/bin/env python3
"""Poses a monkey skeleton at a few animation times and writes an SVG contact of them."""
import json, math, sys, os
sys.path.insert(0, os.path.dirname(__file__))
import monkeys as M

fr = M.frames()


def sample(keys, t, kind):
    if not keys:
        return None
    if t <= keys[0]['time']:
        k = keys[0]
    elif t >= keys[-1]['time']:
        k = keys[-1]
    else:
        for a, b in zip(keys, keys[1:]):
            if a['time'] <= t <= b['time']:
                u = (t - a['time']) / (b['time'] - a['time']) if b['time'] > a['time'] else 0
                if kind == 'rotate':
                    return a['angle'] + (b['angle'] - a['angle']) * u
                return (a['x'] + (b['x'] - a['x']) * u, a['y'] + (b['y'] - a['y']) * u)
    return k['angle'] if kind == 'rotate' else (k['x'], k['y'])


def mat(x, y, rot, sx=1, sy=1):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    return [c * sx, -s * sy, x, s * sx, c * sy, y]


def mul(a, b):
    return [a[0] * b[0] + a[1] * b[3], a[0] * b[1] + a[1] * b[4], a[0] * b[2] + a[1] * b[5] + a[2],
            a[3] * b[0] + a[4] * b[3], a[3] * b[1] + a[4] * b[4], a[3] * b[2] + a[4] * b[5] + a[5]]


def posed(sk, anim, t):
    tl = sk['animations'].get(anim, {}).get('bones', {})
    world = {}
    for b in sk['bones']:
        x, y, r = b.get('x', 0), b.get('y', 0), b.get('rotation', 0)
        sx = sy = 1
        k = tl.get(b['name'], {})
        if 'rotate' in k:
            r += sample(k['rotate'], t, 'rotate')
        if 'translate' in k:
            dx, dy = sample(k['translate'], t, 't')
            x, y = x + dx, y + dy
        if 'scale' in k:
            sx, sy = sample(k['scale'], t, 's')
        local = mat(x, y, r, sx, sy)
        world[b['name']] = mul(world[b['parent']], local) if 'parent' in b else local
    return world


def draw(sk, anim, t, ox, oy, scale=0.3):
    world = posed(sk, anim, t)
    skin = sk['skins']['default']
    out = []
    for s in sk['slots']:
        name = s.get('attachment')
        if not name:
            continue
        a = skin[s['name']][name]
        w, h, _, body = fr[name]
        m = mul(world[s['bone']], mat(a['x'], a['y'], a['rotation'], a['width'] / w, a['height'] / h))
        # y-up skeleton -> y-down picture, scaled to screen units, image centred.
        f = [m[0], -m[1], m[2], -m[3], m[4], -m[5]]
        f = [v * scale for v in f]
        f[2] += ox
        f[5] += oy
        out.append(f'<g transform="matrix({f[0]:.4f} {f[3]:.4f} {f[1]:.4f} {f[4]:.4f} {f[2]:.2f} {f[5]:.2f})">'
                   f'<g transform="translate({-w / 2} {-h / 2})">{body}</g></g>')
    return ''.join(out)


if __name__ == '__main__':
    n = int(sys.argv[1])
    shots = [a.split('@') for a in sys.argv[2:]]
    sk = json.load(open(f'{M.OUT}/monkey{n}.json'))
    cols = 6
    W, H = 150, 330
    body, defs = [], ''.join(v[2] for v in fr.values())
    for i, (anim, t) in enumerate(shots):
        cx, cy = (i % cols) * W + W / 2, (i // cols) * H + 240
        body.append(f'<line x1="{cx - 60}" y1="{cy}" x2="{cx + 60}" y2="{cy}" stroke="#0a0" stroke-width="0.5"/>')
        body.append(draw(sk, anim, float(t), cx, cy))
        body.append(f'<text x="{cx - 70}" y="{(i // cols) * H + 12}" font-size="10">{anim}@{t}</text>')
    rows = (len(shots) + cols - 1) // cols
    os.makedirs('/tmp/s3prev/src', exist_ok=True)
    with open('/tmp/s3prev/src/preview.svg', 'w') as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{cols * W}" height="{rows * H}">'
                f'<rect width="100%" height="100%" fill="#fff8e0"/><defs>{defs}</defs>{"".join(body)}</svg>')
