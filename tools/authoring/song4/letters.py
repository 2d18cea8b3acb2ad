import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
# Letter tiles: one big rounded-outlined capital per frame.
import os
OUT = os.path.join(REPO, 'assets/song4/images/letters')
COLORS = [('#ff6b6b', '#d63a3a'), ('#ffa94d', '#e8740c'), ('#ffd43b', '#f08c00'), ('#8ce99a', '#2f9e44'),
          ('#74c0fc', '#1c7ed6'), ('#b197fc', '#7048e8'), ('#f783ac', '#d6336c'), ('#63e6be', '#0ca678')]
W, H = 150, 160

def letter(ch, i):
    top, bottom = COLORS[i % len(COLORS)]
    L = ch.upper()
    text = (f'font-family="Comic Neue" font-weight="bold" font-size="150" text-anchor="middle" '
            f'x="75" y="128"')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">
 <defs>
  <linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>
  <clipPath id="c"><text {text}>{L}</text></clipPath>
 </defs>
 <text {text} dx="3" dy="7" fill="#2a2350" opacity="0.3" stroke="#2a2350" stroke-width="14" stroke-linejoin="round">{L}</text>
 <text {text} fill="url(#g)" stroke="#2a2350" stroke-width="12" stroke-linejoin="round" paint-order="stroke">{L}</text>
 <g clip-path="url(#c)">
  <rect x="0" y="96" width="150" height="40" fill="#2a2350" opacity="0.18"/>
  <ellipse cx="60" cy="30" rx="52" ry="20" fill="#ffffff" opacity="0.45"/>
 </g>
</svg>
'''

os.makedirs(OUT, exist_ok=True)
for i, ch in enumerate('abcdefghijklmnopqrstuvwxyz'):
    open(f'{OUT}/{ch}.svg', 'w').write(letter(ch, i))
open(f'{OUT}/sheet.json', 'w').write('{\n "padding": 2,\n "order": [' +
    ', '.join(f'"{c}"' for c in 'abcdefghijklmnopqrstuvwxyz') + ']\n}\n')
