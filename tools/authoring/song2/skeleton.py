#!/usr/bin/env python3
"""Writes assets/song2/skeleton.json: the ant rig with its slots, attachments and animations."""
import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
import json

G = 0.8  # rig units per sheet pixel

def r(v):
    return round(v * G, 2)

BONES = [("root", None, 0, 0), ("hip", "root", 0, 100), ("torso", "hip", 0, 4), ("head", "torso", 14, 88),
         ("antenna_b", "head", 2, 100), ("antenna_f", "head", 30, 102), ("arm_b", "torso", -2, 70),
         ("arm_f", "torso", 18, 68), ("leg_b", "hip", -14, 0), ("leg_f", "hip", 12, 0)]

# Slots back to front: (slot, bone, setup attachment, {key: (x, y, w, h, rotation)}).
HAT = {"hat_propeller": (20, 118, 90, 80), "hat_baseball": (24, 104, 120, 70), "hat_pirate": (20, 108, 130, 70),
       "hat_bow": (44, 104, 70, 44), "hat_graduation": (20, 112, 120, 70), "hat_magic": (20, 136, 80, 100),
       "hat_brown": (20, 106, 110, 60), "hair": (18, 100, 110, 70)}
SLOTS = [
    ("shadow", "root", "shadow", {"shadow": (0, 0, 140, 26)}),
    ("antenna_back", "antenna_b", None, {"antenna_back": (0, 38, 40, 80), "antenna_back2": (0, 38, 40, 80)}),
    ("leg_back", "leg_b", "leg", {"leg": (0, -50, 28, 100)}),
    ("hand_back", "arm_b", "hand", {"hand": (0, -38, 26, 84)}),
    ("body_lower", "hip", "body_lower", {"body_lower": (-50, 20, 110, 84)}),
    ("leg_front", "leg_f", "leg", {"leg": (0, -50, 28, 100)}),
    ("body_upper", "torso", "body_upper", {"body_upper": (8, 44, 70, 90)}),
    ("tie", "torso", None, {"tie": (22, 50, 26, 56), "tie_blue": (22, 50, 26, 56), "bowtie": (22, 72, 50, 28),
                            "umbrella": (-40, 74, 90, 130)}),
    ("head", "head", "head", {"head": (20, 48, 120, 110)}),
    ("eyes", "head", "eyes", {"eyes": (36, 60, 76, 46)}),
    ("blush", "head", None, {"blush": (32, 36, 90, 22)}),
    ("eyebrows", "head", None, {"eyebrows_pirate": (36, 92, 80, 22), "eyebrows_sad": (36, 92, 80, 22)}),
    ("glasses", "head", None, {"glasses": (38, 60, 96, 40), "glasses_cool": (38, 60, 100, 38)}),
    ("mouth", "head", "mouth_happy", {"mouth_happy": (44, 24, 44, 26), "mouth_sad": (44, 24, 44, 26),
                                      "mouth_thumb": (44, 24, 40, 30)}),
    ("mustache_pirate", "head", None, {"mustache_pirate": (46, 34, 76, 26), "mustache_brown": (46, 34, 70, 26)}),
    ("anetnna_front", "antenna_f", None, {"anetnna_front": (0, 38, 40, 80)}),
    ("hat", "head", None, HAT),
    ("hand_front", "arm_f", "hand", {"hand": (0, -38, 26, 84)}),
    ("watch", "arm_f", None, {"watch": (0, -66, 30, 30), "wand": (38, -72, 14, 90, 90), "stick2": (34, -72, 90, 22)}),
    ("thumb", "arm_f", None, {"thumb": (10, -72, 22, 26)}),
]

def rot(*keys):
    return [{"time": t, "angle": a} for t, a in keys]

def move(*keys):
    return [{"time": t, "x": r(x), "y": r(y)} for t, x, y in keys]

def raw_move(*keys):
    return [{"time": t, "x": x, "y": y} for t, x, y in keys]

def scale(*keys):
    return [{"time": t, "x": s, "y": s} for t, s in keys]

def attach(*keys):
    return [{"time": t, "name": n} for t, n in keys]

A = {}
A["idle"] = {"bones": {
    "hip": {"translate": move((0, 0, 0), (0.8, 0, -4), (1.6, 0, 0))},
    "head": {"rotate": rot((0, 0), (0.8, 3), (1.6, 0))},
    "antenna_f": {"rotate": rot((0, 0), (0.8, -8), (1.6, 0))},
    "antenna_b": {"rotate": rot((0, 0), (0.8, 6), (1.6, 0))},
    "arm_f": {"rotate": rot((0, 0), (0.8, 5), (1.6, 0))},
    "arm_b": {"rotate": rot((0, 0), (0.8, -4), (1.6, 0))}}}
A["marching"] = {"bones": {
    "leg_f": {"rotate": rot((0, 25), (0.3, -25), (0.6, 25))},
    "leg_b": {"rotate": rot((0, -25), (0.3, 25), (0.6, -25))},
    "arm_f": {"rotate": rot((0, -30), (0.3, 30), (0.6, -30))},
    "arm_b": {"rotate": rot((0, 30), (0.3, -30), (0.6, 30))},
    "hip": {"translate": move((0, 0, 0), (0.15, 0, 7), (0.3, 0, 0), (0.45, 0, 7), (0.6, 0, 0))},
    "head": {"rotate": rot((0, -3), (0.3, 3), (0.6, -3))},
    "antenna_f": {"rotate": rot((0, 8), (0.3, -8), (0.6, 8))},
    "antenna_b": {"rotate": rot((0, -6), (0.3, 6), (0.6, -6))}}}
A["jump"] = {"bones": {
    "hip": {"translate": move((0, 0, 0), (0.2, 0, -14), (0.5, 0, 80), (0.8, 0, 20), (1.0, 0, 0))},
    "arm_f": {"rotate": rot((0, 0), (0.2, -20), (0.5, 150), (1.0, 0))},
    "arm_b": {"rotate": rot((0, 0), (0.2, -20), (0.5, 140), (1.0, 0))},
    "leg_f": {"rotate": rot((0, 0), (0.2, 20), (0.5, -40), (1.0, 0))},
    "leg_b": {"rotate": rot((0, 0), (0.2, -20), (0.5, 40), (1.0, 0))}}}
A["climb"] = {"bones": {
    "torso": {"rotate": rot((0, -10), (0.4, -12), (0.8, -10))},
    "arm_f": {"rotate": rot((0, 160), (0.4, 120), (0.8, 160))},
    "arm_b": {"rotate": rot((0, 120), (0.4, 160), (0.8, 120))},
    "leg_f": {"rotate": rot((0, 40), (0.4, 0), (0.8, 40))},
    "leg_b": {"rotate": rot((0, 0), (0.4, 40), (0.8, 0))}}}
A["closedoor"] = {"bones": {
    "torso": {"rotate": rot((0, 0), (0.3, -12), (0.6, -8), (1.0, 0))},
    "arm_f": {"rotate": rot((0, 0), (0.3, 100), (0.6, 70), (1.0, 0))},
    "arm_b": {"rotate": rot((0, 0), (0.3, 60), (1.0, 0))}}}
A["dive"] = {"bones": {
    "hip": {"rotate": rot((0, 0), (0.3, -40), (0.6, -100), (0.9, -150), (1.0, -150)),
            "translate": move((0, 0, 0), (0.4, 30, 50), (1.0, 60, -30))},
    "arm_f": {"rotate": rot((0, 0), (0.3, 170), (1.0, 175))},
    "arm_b": {"rotate": rot((0, 0), (0.3, 165), (1.0, 170))},
    "leg_f": {"rotate": rot((0, 0), (0.5, 10), (1.0, 0))}}}
A["benddownsticks"] = {"bones": {
    "torso": {"rotate": rot((0, 0), (0.5, -70), (0.8, -70), (1.3, 0))},
    "arm_f": {"rotate": rot((0, 0), (0.5, 40), (0.8, 30), (1.3, 0))},
    "head": {"rotate": rot((0, 0), (0.5, 20), (1.3, 0))}}}
A["suckthumb"] = {"bones": {
    "arm_f": {"rotate": rot((0, 0), (0.4, 150), (2.2, 150), (2.5, 0))},
    "head": {"rotate": rot((0, 0), (0.8, 8), (1.6, -4), (2.5, 0))},
    "hip": {"translate": move((0, 0, 0), (1.2, 0, -6), (2.5, 0, 0))}},
    "slots": {"mouth": {"attachment": attach((0.4, "mouth_thumb"), (2.2, "mouth_happy"))}}}
A["benddownshoes"] = {"bones": {
    "torso": {"rotate": rot((0, 0), (0.5, -80), (2.0, -80), (2.5, 0))},
    "arm_f": {"rotate": rot((0, 0), (0.5, 50), (0.8, 30), (1.1, 55), (1.4, 30), (1.7, 55), (2.0, 40), (2.5, 0))},
    "arm_b": {"rotate": rot((0, 0), (0.5, 40), (0.8, 60), (1.1, 35), (1.4, 60), (1.7, 35), (2.0, 40), (2.5, 0))},
    "head": {"rotate": rot((0, 0), (0.5, 25), (2.0, 25), (2.5, 0))}}}
A["pray"] = {"bones": {
    "arm_f": {"rotate": rot((0, 0), (0.4, 120), (2.2, 120), (2.5, 0))},
    "arm_b": {"rotate": rot((0, 0), (0.4, 110), (2.2, 110), (2.5, 0))},
    "head": {"rotate": rot((0, 0), (0.5, -14), (1.5, -10), (2.2, -14), (2.5, 0))}}}
A["checktime"] = {"bones": {
    "arm_f": {"rotate": rot((0, 0), (0.3, 90), (1.7, 90), (2.0, 0))},
    "head": {"rotate": rot((0, 0), (0.4, -18), (1.0, -12), (1.6, -18), (2.0, 0))}},
    "slots": {"watch": {"attachment": attach((0, "watch"), (2.0, None))}}}
A["yahoo"] = {"bones": {
    "hip": {"translate": move((0, 0, 0), (0.15, 0, -12), (0.5, 0, 70), (0.9, 0, 0), (1.2, 0, 0))},
    "arm_f": {"rotate": rot((0, 0), (0.4, 160), (0.9, 150), (1.2, 0))},
    "arm_b": {"rotate": rot((0, 0), (0.4, -160), (0.9, -150), (1.2, 0))},
    "head": {"rotate": rot((0, 0), (0.5, 12), (1.2, 0))}}}
A["flip"] = {"bones": {
    "hip": {"rotate": rot((0, 0), (0.05, 0), (0.2, 120), (0.35, 240), (0.5, 360), (0.8, 360)),
            "translate": move((0, 0, 0), (0.3, 0, 70), (0.6, 0, 0))},
    "leg_f": {"rotate": rot((0, 0), (0.2, 60), (0.5, 0))},
    "leg_b": {"rotate": rot((0, 0), (0.2, 60), (0.5, 0))}}}
A["smalljump"] = {"bones": {
    "hip": {"translate": move((0, 0, 0), (0.2, 0, 34), (0.45, 0, 0))},
    "arm_f": {"rotate": rot((0, 0), (0.2, 60), (0.45, 0))},
    "arm_b": {"rotate": rot((0, 0), (0.2, -60), (0.45, 0))}}}
A["ballroll"] = {"bones": {
    "hip": {"rotate": rot((0, 0), (0.2, -120), (0.4, -240), (0.6, -360), (0.8, -360)),
            "translate": move((0, 0, 0), (0.2, 20, -40), (0.4, 40, -40), (0.6, 0, 0))},
    "leg_f": {"rotate": rot((0, 0), (0.1, 70), (0.6, 70), (0.8, 0))},
    "leg_b": {"rotate": rot((0, 0), (0.1, 70), (0.6, 70), (0.8, 0))}}}
A["exclamation"] = {"bones": {
    "head": {"scale": scale((0, 1), (0.15, 1.25), (0.5, 1.15), (0.8, 1))},
    "antenna_f": {"rotate": rot((0, 0), (0.15, -25), (0.5, -15), (0.8, 0))},
    "antenna_b": {"rotate": rot((0, 0), (0.15, 20), (0.5, 10), (0.8, 0))},
    "hip": {"translate": move((0, 0, 0), (0.15, 0, 16), (0.4, 0, 0))},
    "arm_f": {"rotate": rot((0, 0), (0.15, 70), (0.6, 60), (0.8, 0))},
    "arm_b": {"rotate": rot((0, 0), (0.15, -70), (0.6, -60), (0.8, 0))}}}
# The peeking ant rises out of the hole, looks both ways and sinks back.
A["lookaround"] = {"bones": {
    "hip": {"translate": raw_move((0, 0, 0), (0.4, 0, 220), (2.6, 0, 220), (3.0, 0, 0))},
    "head": {"rotate": rot((0, 0), (0.4, 0), (0.9, 16), (1.6, -16), (2.2, 16), (2.6, 0))}}}

# Every animation keys every bone, so nothing is left over from an animation that played before.
for anim in A.values():
    bones = anim.setdefault("bones", {})
    for name, parent, _, _ in BONES:
        if parent is None:
            continue
        timelines = bones.setdefault(name, {})
        timelines.setdefault("rotate", rot((0, 0)))
        timelines.setdefault("translate", move((0, 0, 0)))
        timelines.setdefault("scale", scale((0, 1)))

def attachment(v):
    out = {"x": r(v[0]), "y": r(v[1]), "width": r(v[2]), "height": r(v[3])}
    if len(v) > 4:
        out["rotation"] = v[4]
    return out

doc = {
    "skeleton": {"spine": "3.8.99", "width": r(200), "height": r(300)},
    "bones": [dict({"name": n}, **({"parent": p, "x": r(x), "y": r(y)} if p else {})) for n, p, x, y in BONES],
    "slots": [dict({"name": s, "bone": b}, **({"attachment": a} if a else {})) for s, b, a, _ in SLOTS],
    "skins": [{"name": "default", "attachments": {s: {k: attachment(v) for k, v in atts.items()} for s, _, _, atts in SLOTS}}],
    "animations": A,
}
# "idle" first: a character starts with the file's first animation.
with open(os.path.join(REPO, 'assets/song2/skeleton.json'), "w") as f:
    f.write(json.dumps(doc, indent=1) + "\n")
