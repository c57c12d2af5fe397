#!/usr/bin/env python3
"""Writes the package's copyright file (machine-readable format): the game's own stanza, then one
stanza per shipped font with the font package's copyright file as its licence text.

    make_copyright.py HEAD FONT_DIR INSTALLED_FONT_DIR OUT
"""
import re
import sys
from pathlib import Path


def font_stanza(licence_file, installed_dir):
    text = licence_file.read_text(encoding="utf-8")
    font = licence_file.stem[len("LICENSE-"):]
    ttf = next(licence_file.parent.glob(font + ".*"), None)
    name = ttf.name if ttf else font
    # The upstream stanza (the first Files: paragraph that is not the packaging's).
    holder, licence = "the font's authors", "other"
    for para in re.split(r"\n\s*\n", text):
        if para.startswith("Files:") and "debian/" not in para.splitlines()[0]:
            m = re.search(r"^Copyright:\s*(.+)$", para, re.M)
            n = re.search(r"^License:\s*(\S+)", para, re.M)
            holder = m.group(1).strip() if m else holder
            licence = n.group(1).strip() if n else licence
            break
    body = "\n".join(" " + line if line.strip() else " ." for line in text.rstrip().splitlines())
    return (f"Files: {installed_dir}/{name}\nCopyright: {holder}\nLicense: {licence}\n"
            f" The font is shipped unchanged from its Debian package; that package's copyright file:\n .\n{body}\n")


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    head, font_dir, installed, out = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3], Path(sys.argv[4])
    parts = [head.read_text(encoding="utf-8").rstrip() + "\n"]
    for lic in sorted(font_dir.glob("LICENSE-*.txt")):
        parts.append(font_stanza(lic, installed))
    text = "\n".join(parts)
    out.parent.mkdir(parents=True, exist_ok=True)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
