import os, json, sys
sys.path.insert(0, os.path.dirname(__file__))
from objects import *
from animals import build_animals
from things import build_things
build_animals()
build_things()
os.makedirs(SHEET, exist_ok=True)
for f in os.listdir(SHEET):
    os.remove(os.path.join(SHEET, f))
for name, (w, h, text) in sorted(parts.items()):
    open(f'{SHEET}/{name}.svg', 'w').write(text)
open(f'{SHEET}/sheet.json', 'w').write('{"padding": 2}\n')
print(len(parts), 'frames;', len(os.listdir(RIGS)), 'rigs')
