#!/usr/bin/env python3
"""Proves the layers from the compiler's own command lines: the map model and file code build
with TinyXML alone, and the render core with SDL alone (the drawing panel excepted).
Usage: check_layers.py <build folder> <source folder>"""
import json
import os
import re
import sys

build, source = sys.argv[1], os.path.realpath(sys.argv[2])
with open(os.path.join(build, "compile_commands.json")) as f:
    commands = json.load(f)

TOOLKIT = re.compile(r"wx-3\.|/wx/include|__WXGTK__|WXUSINGDLL|gtk-3\.0")
SDL = re.compile(r"/SDL\b|_GNU_SOURCE=1 -D_REENTRANT")
rules = {
    "map": [("wxWidgets", TOOLKIT), ("SDL", SDL)],
    "view": [("wxWidgets", TOOLKIT)],
}
exempt = {os.path.join("view", "SDLPanel.cpp")}  # the panel is where SDL meets the toolkit

checked = {folder: 0 for folder in rules}
faults = []
for entry in commands:
    path = os.path.relpath(os.path.realpath(os.path.join(entry["directory"], entry["file"])), source)
    folder = path.split(os.sep)[0]
    if folder not in rules or path in exempt:
        continue
    line = entry.get("command") or " ".join(entry.get("arguments", []))
    checked[folder] += 1
    for name, pattern in rules[folder]:
        if pattern.search(line):
            faults.append(f"{path} is compiled with {name}'s settings: {pattern.search(line).group(0)}")

for folder, count in checked.items():
    if count == 0:
        faults.append(f"no source of {folder}/ in {build}/compile_commands.json")
for fault in faults:
    print("FAIL:", fault)
print(f"layers: {checked['map']} map sources and {checked['view']} view sources checked")
sys.exit(1 if faults else 0)
