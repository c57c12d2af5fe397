#!/usr/bin/python3
"""Runs one picture recipe group: draws its pictures, packs its sprite sheets, writes a contact sheet.

usage: make_pictures.py RECIPE_DIR GROUP ASSET_DIR CONTACT_DIR MASTER_SRC_DIR

A recipe module RECIPE_DIR/GROUP.py defines build(ctx). Files are rewritten only when their bytes
change, so a rebuild of an unchanged group leaves the asset folder untouched.
"""
import importlib.util
import io
import json
import plistlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from PIL import Image, ImageDraw  # noqa: E402

import artlib  # noqa: E402


def write_if_changed(path: Path, data: bytes):
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_bytes() == data:
        return
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    tmp.replace(path)


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, "PNG", compress_level=6)
    return buf.getvalue()


class Ctx:
    def __init__(self, asset_dir, master):
        self.asset_dir = Path(asset_dir)
        self.master = master
        self.files = {}    # name -> image
        self.sheets = {}   # sheet -> {frame name -> image}

    @staticmethod
    def _img(img):
        return img.result() if isinstance(img, artlib.Pic) else img

    def save(self, name, img):
        if name in self.files:
            raise ValueError(f"picture {name} drawn twice")
        self.files[name] = self._img(img).convert("RGBA")

    def frame(self, sheet, name, img):
        self.sheets.setdefault(sheet, {})[name] = self._img(img).convert("RGBA")


def pack(frames, pad=2, width=2048):
    """Shelf packing, tallest first; returns (texture, {name: (x, y, w, h)})."""
    order = sorted(frames, key=lambda n: (-frames[n].height, n))
    x = y = shelf = 0
    rects = {}
    for n in order:
        im = frames[n]
        if x + im.width + pad > width:
            x, y, shelf = 0, y + shelf + pad, 0
        rects[n] = (x, y, im.width, im.height)
        x += im.width + pad
        shelf = max(shelf, im.height)
    h = y + shelf
    size_h = 1
    while size_h < h:
        size_h *= 2
    used_w = max(r[0] + r[2] for r in rects.values())
    size_w = 1
    while size_w < used_w:
        size_w *= 2
    tex = Image.new("RGBA", (size_w, size_h), (0, 0, 0, 0))
    for n, (x, y, w, hh) in rects.items():
        tex.paste(frames[n], (x, y))
    return tex, rects


def sheet_plist(sheet, tex, rects):
    frames = {}
    for n, (x, y, w, h) in sorted(rects.items()):
        frames[n] = {"frame": f"{{{{{x},{y}}},{{{w},{h}}}}}", "offset": "{0,0}", "rotated": False,
                     "sourceColorRect": f"{{{{0,0}},{{{w},{h}}}}}", "sourceSize": f"{{{w},{h}}}"}
    meta = {"format": 2, "textureFileName": Path(sheet).name + ".png", "size": f"{{{tex.width},{tex.height}}}"}
    return plistlib.dumps({"frames": frames, "metadata": meta}, fmt=plistlib.FMT_XML, sort_keys=True)


def contact_sheet(items, title):
    """One labelled thumbnail per picture, on a checkerboard so transparency shows."""
    cell_w, cell_h, label_h = 230, 200, 34
    cols = 8
    rows = (len(items) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell_w, 50 + rows * (cell_h + label_h)), (245, 245, 245, 255))
    d = ImageDraw.Draw(sheet)
    d.text((10, 8), title, fill=(0, 0, 0), font=artlib.font(28))
    small = artlib.font(14, gothic=True)
    checker = Image.new("RGBA", (cell_w - 10, cell_h - 10), (255, 255, 255, 255))
    cd = ImageDraw.Draw(checker)
    for yy in range(0, checker.height, 12):
        for xx in range(0, checker.width, 12):
            if (xx // 12 + yy // 12) % 2:
                cd.rectangle((xx, yy, xx + 11, yy + 11), fill=(215, 215, 225, 255))
    for i, (name, im) in enumerate(items):
        cx, cy = (i % cols) * cell_w, 50 + (i // cols) * (cell_h + label_h)
        sheet.paste(checker, (cx + 5, cy + 5))
        th = artlib.fit_into(im, cell_w - 14, cell_h - 14) if (im.width > cell_w - 14 or im.height > cell_h - 14) else im
        sheet.alpha_composite(th, (cx + (cell_w - th.width) // 2, cy + (cell_h - th.height) // 2))
        label = f"{name} {im.width}x{im.height}"
        lines = [label[j:j + 30] for j in range(0, len(label), 30)][:2]
        for k, ln in enumerate(lines):
            d.text((cx + 6, cy + cell_h + k * 16), ln, fill=(0, 0, 0), font=small)
    return sheet


def main():
    recipe_dir, group, asset_dir, contact_dir, master_dir = sys.argv[1:6]
    sys.path.insert(0, recipe_dir)
    master = {p.stem: json.loads(p.read_text(encoding="utf-8")) for p in Path(master_dir).glob("*.json")}
    found = importlib.util.spec_from_file_location(f"recipe_{group}", Path(recipe_dir) / f"{group}.py")
    mod = importlib.util.module_from_spec(found)
    found.loader.exec_module(mod)
    ctx = Ctx(asset_dir, master)
    mod.build(ctx)
    for name, img in ctx.files.items():
        write_if_changed(Path(asset_dir) / name, png_bytes(img))
    items = sorted(ctx.files.items())
    for sheet, frames in sorted(ctx.sheets.items()):
        tex, rects = pack(frames)
        write_if_changed(Path(asset_dir) / f"{sheet}.png", png_bytes(tex))
        write_if_changed(Path(asset_dir) / f"{sheet}.plist", sheet_plist(sheet, tex, rects))
        items += [(f"{Path(sheet).name}:{n}", frames[n]) for n in sorted(frames)]
    write_if_changed(Path(contact_dir) / f"{group}.png",
                     png_bytes(contact_sheet(items, f"{group}: {len(items)} pictures").convert("RGB")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
