#!/usr/bin/env python3
"""Proves the layers of the house.

From the sources' own includes: each folder includes headers only from itself and the folders
below it, so no arrow runs back up. From the compiler's own command lines: the file-safety layer
builds with neither TinyXML, SDL nor the toolkit; the map model and the checker with TinyXML
alone; the render core with SDL alone (the drawing panel excepted). A unity build's command line
holds for each source its file includes.
Usage: check_layers.py <build folder> <source folder>"""
import json
import os
import re
import sys

build, source = sys.argv[1], os.path.realpath(sys.argv[2])

# What each folder may include besides itself. Folders not named here (tests, bench, fuzz,
# tools) sit on top and may include anything.
BELOW = {
    "files": set(),
    "map": {"files"},
    "check": {"files", "map"},
    "view": {"files", "map"},
    "cli": {"files", "map", "check", "view"},
    "app": {"files", "map", "view"},
    "commands": {"files", "map", "view", "app"},
}
# Libraries a folder must not reach, by the header that would bring them in.
FORBIDDEN_HEADERS = {
    "files": re.compile(r"^(tinyxml\.h|SDL.*|wx/.*|png\.h)$"),
    "map": re.compile(r"^(SDL.*|wx/.*|png\.h)$"),
    "check": re.compile(r"^(SDL.*|wx/.*|png\.h)$"),
    "view": re.compile(r"^wx/.*$"),
}
TOOLKIT = re.compile(r"wx-3\.|/wx/include|__WXGTK__|WXUSINGDLL|gtk-3\.0")
SDL = re.compile(r"/SDL\b|_GNU_SOURCE=1 -D_REENTRANT")
COMPILE_RULES = {
    "files": [("wxWidgets", TOOLKIT), ("SDL", SDL)],
    "map": [("wxWidgets", TOOLKIT), ("SDL", SDL)],
    "check": [("wxWidgets", TOOLKIT), ("SDL", SDL)],
    "view": [("wxWidgets", TOOLKIT)],
}
EXEMPT = {os.path.join("view", "SDLPanel.cpp"), os.path.join("view", "SDLPanel.h")}  # the panel is where SDL meets the toolkit
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

faults = []

# Which folder each project header lives in.
home = {}
for folder in BELOW:
    for name in os.listdir(os.path.join(source, folder)):
        if name.endswith(".h"):
            if name in home:
                faults.append(f"{name} is in both {home[name]}/ and {folder}/")
            home[name] = folder

sources_read = {folder: 0 for folder in BELOW}
for folder, allowed in BELOW.items():
    for name in sorted(os.listdir(os.path.join(source, folder))):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(folder, name)
        with open(os.path.join(source, path), encoding="utf-8") as f:
            text = f.read()
        sources_read[folder] += 1
        for kind, header in INCLUDE.findall(text):
            base = os.path.basename(header)
            if kind == '"' and base in home:
                target = home[base]
                if target != folder and target not in allowed:
                    faults.append(f"{path} includes {header} from {target}/: an arrow back up")
            if path not in EXEMPT and folder in FORBIDDEN_HEADERS:
                if FORBIDDEN_HEADERS[folder].match(header):
                    faults.append(f"{path} includes <{header}>, a library {folder}/ must not use")

with open(os.path.join(build, "compile_commands.json")) as f:
    commands = json.load(f)
UNITY_SOURCE = re.compile(r"unity_\d+_cxx\.cxx$")


def sources_compiled(entry):
    """The sources an entry compiles: its file, or the files a unity build's file includes."""
    file = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not UNITY_SOURCE.search(file):
        return [file]
    with open(file, encoding="utf-8") as f:
        return [os.path.realpath(header) for kind, header in INCLUDE.findall(f.read())]


compiled = {folder: 0 for folder in COMPILE_RULES}
for entry, file in ((entry, file) for entry in commands for file in sources_compiled(entry)):
    path = os.path.relpath(file, source)
    folder = path.split(os.sep)[0]
    if folder not in COMPILE_RULES or path in EXEMPT:
        continue
    line = entry.get("command") or " ".join(entry.get("arguments", []))
    compiled[folder] += 1
    for name, pattern in COMPILE_RULES[folder]:
        if pattern.search(line):
            faults.append(f"{path} is compiled with {name}'s settings: {pattern.search(line).group(0)}")

for folder, count in sources_read.items():
    if count == 0:
        faults.append(f"no source in {folder}/")
for folder, count in compiled.items():
    if count == 0:
        faults.append(f"no source of {folder}/ in {build}/compile_commands.json")
for fault in faults:
    print("FAIL:", fault)
print("layers: " + ", ".join(f"{count} sources of {folder}/" for folder, count in sources_read.items())
      + " read; " + ", ".join(f"{count} of {folder}/" for folder, count in compiled.items())
      + " compile lines checked")
sys.exit(1 if faults else 0)
