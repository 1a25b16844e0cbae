#!/usr/bin/env python3
"""Fails when a source file includes a folder that the layout table of
src/README.md does not allow its own folder to include.

The table is the one whose last column is "May include"; each row names a
folder in backticks and the folders it may include.
Usage: check_includes.py src/README.md SRC_DIR
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def allowed_edges(readme):
    text = pathlib.Path(readme).read_text(encoding="utf-8")
    edges = {}
    header_seen = False
    for line in text.splitlines():
        if not line.startswith("|"):
            header_seen = False
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 3:
            continue
        if cells[-1] == "May include":
            header_seen = True
            continue
        if not header_seen or set(cells[0]) <= set("-: "):
            continue
        folder = re.findall(r"`src/([^`/]+)/?`", cells[0])
        if not folder:
            continue
        edges[folder[0]] = set(re.findall(r"`([^`/]+)/?`", cells[-1]))
    if not edges:
        sys.exit(f"{readme}: no layout table with a 'May include' column")
    return edges


def main():
    readme, source = sys.argv[1], pathlib.Path(sys.argv[2])
    edges = allowed_edges(readme)
    faults = []
    for path in sorted(source.rglob("*")):
        if path.suffix not in (".cpp", ".h") or path.parent == source:
            continue
        folder = path.relative_to(source).parts[0]
        if folder not in edges:
            faults.append(f"{path}: folder '{folder}' is not in the layout table")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) != folder and match.group(1) not in edges[folder]:
                faults.append(f"{path}:{number}: '{folder}' may not include '{match.group(1)}/'")
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print(f"layering: {len(edges)} folders, every include allowed")


if __name__ == "__main__":
    main()
