#!/usr/bin/python3
"""Fonts: copies the Debian fonts in, writes the alias table, and draws the danger bitmap font.

usage: make_fonts.py FONT_SOURCE_JSON ASSET_DIR
"""
import json
import plistlib
import shutil
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_pictures import png_bytes, write_if_changed  # noqa: E402


def copy_if_changed(src: Path, dst: Path):
    data = src.read_bytes()
    write_if_changed(dst, data)


def bitmap_font(fdef, out_dir: Path):
    """AngelCode BMFont text format plus one page PNG."""
    font = ImageFont.truetype(fdef["source"], fdef["size"])
    stroke = fdef["stroke"]
    chars = sorted(set(fdef["characters"]))
    ascent, descent = font.getmetrics()
    line_h = ascent + descent + 2 * stroke
    glyphs = []
    for ch in chars:
        l, t, r, b = font.getbbox(ch, stroke_width=stroke)
        w, h = max(1, r - l), max(1, b - t)
        adv = int(round(font.getlength(ch))) + stroke
        glyphs.append((ch, l, t, w, h, adv))
    page_w = 512
    x = y = row_h = 0
    places = []
    for g in glyphs:
        if x + g[3] + 2 > page_w:
            x, y, row_h = 0, y + row_h + 2, 0
        places.append((x, y))
        x += g[3] + 2
        row_h = max(row_h, g[4])
    page_h = 1
    while page_h < y + row_h:
        page_h *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    d = ImageDraw.Draw(page)
    for (ch, l, t, w, h, adv), (px, py) in zip(glyphs, places):
        d.text((px - l, py - t), ch, font=font, fill=tuple(fdef["color"]), stroke_width=stroke,
               stroke_fill=tuple(fdef["stroke_color"]))
    name = fdef["name"]
    lines = [f'info face="{name}" size={fdef["size"]} bold=0 italic=0 charset="" unicode=1 stretchH=100 '
             f'smooth=1 aa=1 padding=0,0,0,0 spacing=2,2',
             f"common lineHeight={line_h} base={ascent + stroke} scaleW={page_w} scaleH={page_h} pages=1 packed=0",
             f'page id=0 file="{name}.png"',
             f"chars count={len(glyphs)}"]
    for (ch, l, t, w, h, adv), (px, py) in zip(glyphs, places):
        lines.append(f"char id={ord(ch)} x={px} y={py} width={w} height={h} xoffset={l} yoffset={t} "
                     f"xadvance={adv} page=0 chnl=15")
    write_if_changed(out_dir / f"{name}.fnt", ("\n".join(lines) + "\n").encode("utf-8"))
    write_if_changed(out_dir / f"{name}.png", png_bytes(page))


def main():
    fdef = json.loads(Path(sys.argv[1]).read_text(encoding="utf-8"))
    out = Path(sys.argv[2]) / "fonts"
    aliases = {}
    for alias, entry in fdef["aliases"].items():
        src = Path(entry["source"])
        if not src.is_file():
            print(f"make_fonts: {src} is missing (install {entry['package']})", file=sys.stderr)
            return 1
        copy_if_changed(src, out / src.name)
        if entry.get("license") and Path(entry["license"]).is_file():
            copy_if_changed(Path(entry["license"]), out / f"LICENSE-{src.stem}.txt")
        aliases[alias] = f"fonts/{src.name}"
    write_if_changed(out / "aliases.plist", plistlib.dumps(aliases, fmt=plistlib.FMT_XML, sort_keys=True))
    for bm in fdef["bitmap_fonts"]:
        bitmap_font(bm, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
