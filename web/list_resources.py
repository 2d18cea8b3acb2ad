"""Writes site/resources.json, the resource files by top folder, and site/sw.js, the service
worker with the version of this build's files (its cache is named by it).
Usage: list_resources.py SITE SW_SOURCE"""
import hashlib
import json
import os
import sys

site = sys.argv[1]
root = os.path.join(site, "resources")
folders = {}
digest = hashlib.sha256()
for top in sorted(os.listdir(root)):
    path = os.path.join(root, top)
    if not os.path.isdir(path):
        continue
    files = []
    for folder, _, names in sorted(os.walk(path)):
        for name in sorted(names):
            full = os.path.join(folder, name)
            files.append(os.path.relpath(full, root))
    folders[top] = files
shell = ["plinkaroo.js", "plinkaroo.wasm", "index.html", "manifest.webmanifest", "icon-192.png", "icon-512.png"]
for name in shell + [f for fs in folders.values() for f in fs]:
    full = os.path.join(site, name) if os.path.exists(os.path.join(site, name)) else os.path.join(root, name)
    with open(full, "rb") as f:
        digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
with open(os.path.join(site, "resources.json"), "w") as out:
    json.dump({"version": digest.hexdigest()[:16], "folders": folders}, out)
with open(sys.argv[2]) as source, open(os.path.join(site, "sw.js"), "w") as out:
    out.write(source.read().replace("@VERSION@", digest.hexdigest()[:16]))
