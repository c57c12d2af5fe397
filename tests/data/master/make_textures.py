#!/usr/bin/python3
"""Writes the tiny picture fixtures of the rules tests (stdlib only): the food sheet with two
frames per food of the fixture catalogue, and the dead-creature pictures of ranks 1 to 3."""
import plistlib
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).parent


def png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    path.write_bytes(data)


FOODS = 6
CELL = 4
png(HERE / "textures/foods_texture.png", CELL * 2 * FOODS, CELL,
    lambda x, y: (40 * (x // CELL % 6), 200 if (x // CELL) % 2 else 60, 120, 255))
frames = {}
for food in range(1, FOODS + 1):
    for n in (1, 2):
        x = ((food - 1) * 2 + (n - 1)) * CELL
        frames[f"home_img_food_{food}_{n}-hd.png"] = {
            "frame": f"{{{{{x},0}},{{{CELL},{CELL}}}}}", "offset": "{0,0}", "rotated": False,
            "sourceSize": f"{{{CELL},{CELL}}}"}
sheet = {"frames": frames, "metadata": {"format": 2, "textureFileName": "foods_texture.png",
                                          "size": f"{{{CELL * 2 * FOODS},{CELL}}}"}}
with open(HERE / "textures/foods_texture.plist", "wb") as f:
    plistlib.dump(sheet, f, fmt=plistlib.FMT_XML)
for rank in (1, 2, 3):
    png(HERE / f"img_dead_{rank}-hd.png", 6, 5, lambda x, y: (90, 90, 90 + 40 * rank, 255))
