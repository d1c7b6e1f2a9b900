#!/usr/bin/env python3
"""Rebuilds content/catalogue.json, the index of the shipped content, from the files.

Addresses are the keys: a table by its file stem, a sprite by its descriptor's stem, the
language file as "LangFile". A sprite with a picture in art/ (make_art.py) names its rasterised
file as "art"; the descriptor stays its stand-in. Sound clips are built-in resources by path,
not catalogue entries.
Run it after adding a table or a sprite; tests/content checks that the index is current.
"""
import json
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
entries = {}
for path in sorted((root / "tables").glob("*.csv")):
    entries[path.stem] = {"type": "table", "file": f"tables/{path.name}", "labels": ["Tables"]}
entries["LangFile"] = {"type": "text", "file": "lang/LangFile", "labels": ["Text"]}
for path in sorted((root / "sprites").glob("*.json")):
    entries[path.stem] = {"type": "sprite", "file": f"sprites/{path.name}", "labels": ["Sprites"]}
    if (root / "art" / f"{path.stem}.svg").exists():
        entries[path.stem]["art"] = f"{path.stem}.png"
for path in sorted((root / "templates" / "Catalogue").glob("*.json")):
    entries[path.stem] = {"type": "template", "file": f"templates/Catalogue/{path.name}",
                          "labels": ["Templates"]}
index = {"version": "shipped", "entries": entries}
(root / "catalogue.json").write_text(json.dumps(index, indent=1, ensure_ascii=False) + "\n")
print(f"{len(entries)} entries")
