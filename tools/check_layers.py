#!/usr/bin/env python3
"""Checks that every #include "folder/..." under src/ points down the layer order.

A folder may include itself and the folders before it in LAYERS; the two front ends stand side by
side on top, include neither each other, and may include every folder below them. Prints each include
that points up, with its file and line, and exits 1 if there is one.
"""
import pathlib
import re
import sys

LAYERS = ["base", "integrate", "flow", "trace", "table", "document"]
# Feature folders between document and the front ends, in their own order.
FEATURES = ["render", "effect_json", "preview", "portrait", "design"]
FRONT_ENDS = ["cli", "pfdtool"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]*"')


def allowed(folder):
    order = LAYERS + FEATURES
    if folder in order:
        return set(order[: order.index(folder) + 1])
    if folder in FRONT_ENDS:
        return set(order) | {folder}
    return None


def main(root):
    root = pathlib.Path(root)
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.parent == root:
            continue
        folder = path.relative_to(root).parts[0]
        may = allowed(folder)
        if may is None:
            faults.append(f"{path}: folder '{folder}' has no place in the layer order")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in set(LAYERS + FEATURES + FRONT_ENDS) and match.group(1) not in may:
                faults.append(f"{path}:{number}: {folder}/ includes {match.group(1)}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
