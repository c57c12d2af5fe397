#!/usr/bin/python3
"""Licences: copies the Debian copyright file of every font and library the game ships into the
asset folder and writes the index the licence screen reads.

usage: make_licenses.py LICENSES_JSON ASSET_DIR [DOC_DIR]

Writes licenses/<package>.txt and licenses/index.plist (an array of dictionaries with "title"
and "file", the file's asset name), in the order of the source list.
"""
import json
import plistlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_pictures import write_if_changed  # noqa: E402


def main():
    src = Path(sys.argv[1])
    out = Path(sys.argv[2]) / "licenses"
    docs = Path(sys.argv[3]) if len(sys.argv) > 3 else Path("/usr/share/doc")
    entries = json.loads(src.read_text(encoding="utf-8"))["licenses"]
    index = []
    for entry in entries:
        package = entry["package"]
        copyright_file = docs / package / "copyright"
        if not copyright_file.is_file():
            print(f"make_licenses: {copyright_file} is missing (install {package})", file=sys.stderr)
            return 1
        # Shown as text: undecodable bytes become U+FFFD rather than stopping the build; tabs, which
        # the font has no glyph for, become spaces.
        text = copyright_file.read_bytes().decode("utf-8", errors="replace").expandtabs(8)
        name = f"licenses/{package}.txt"
        write_if_changed(out / f"{package}.txt", text.encode("utf-8"))
        index.append({"title": entry["title"], "file": name})
    write_if_changed(out / "index.plist", plistlib.dumps(index, fmt=plistlib.FMT_XML, sort_keys=True))
    return 0


if __name__ == "__main__":
    sys.exit(main())
