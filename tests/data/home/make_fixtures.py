#!/usr/bin/python3
"""Writes the pictures the home-screen tests load in place of the game's assets (stdlib only):
one stage background per rank (a sea gradient, darker with the rank), the creature sheet with
the idle frames of every rank (a round fish facing left, its tail up or down), a food sheet with
bigger foods than the rules fixtures, the turtle sheet, the bubble, the status panel, the weight
bar and the four top buttons with their pressed pictures.
Run from anywhere: /usr/bin/python3 tests/data/home/make_fixtures.py"""
import math
import plistlib
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).parent
RANKS = [1, 2, 3, 4, 5, 6, 7, 8, 11]


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def sheet(path_png, path_plist, cells, cell_w, cell_h, draw):
    """cells: list of frame names; draw(name, x, y) -> rgba inside a cell."""
    cols = len(cells)

    def pixel(x, y):
        return draw(cells[x // cell_w], x % cell_w, y)

    write_png(path_png, cell_w * cols, cell_h, pixel)
    frames = {}
    for i, name in enumerate(cells):
        frames[name] = {"frame": f"{{{{{i * cell_w},0}},{{{cell_w},{cell_h}}}}}", "offset": "{0,0}",
                        "rotated": False, "sourceSize": f"{{{cell_w},{cell_h}}}"}
    doc = {"frames": frames, "metadata": {"format": 2, "textureFileName": path_png.name,
                                          "size": f"{{{cell_w * cols},{cell_h}}}"}}
    with open(path_plist, "wb") as f:
        plistlib.dump(doc, f, fmt=plistlib.FMT_XML)


CLEAR = (0, 0, 0, 0)

# Stage backgrounds: 640 x 960, a vertical sea gradient with a sandy floor.
for rank in RANKS:
    depth = RANKS.index(rank)

    def bg(x, y, depth=depth):
        if y > 880:
            return (200, 180, 120, 255)
        t = y / 960
        return (int(20 + 30 * t), int(120 - 8 * depth + 60 * t), int(200 - 10 * depth + 40 * t), 255)

    write_png(HERE / f"home_bg_{rank}-hd.png", 640, 960, bg)


# Creature frames: a round fish facing left, colour by rank, tail up in frame 1, down in frame 2.
def fish(name, x, y):
    _, rank, n = name.split("-")[0].split("_")
    rank, n = int(rank), int(n)
    hue = RANKS.index(rank)
    cx, cy = 44, 32
    if ((x - cx) / 30) ** 2 + ((y - cy) / 22) ** 2 <= 1:
        if (x - 26) ** 2 + (y - 26) ** 2 <= 16:
            return (20, 20, 20, 255)
        return (255, 150 - 12 * hue, 60 + 20 * hue, 255)
    tail_dy = -8 if n % 2 else 8
    if 72 <= x < 90 and abs(y - (cy + tail_dy * (x - 72) / 18)) < (x - 70) * 0.6:
        return (230, 110, 40, 255)
    return CLEAR


names = []
for rank in RANKS:
    for n in range(1, 5 if rank in (8, 11) else 3):
        names.append(f"tolpi_{rank}_{n}-hd.png")
sheet(HERE / "textures/tolpi_texture.png", HERE / "textures/tolpi_texture.plist", names, 90, 64, fish)


# Foods of the fixture catalogue (ids 1 to 6): discs of their own colour with a light spot.
COLOURS = [(250, 90, 90), (60, 200, 90), (240, 240, 240), (250, 200, 40), (150, 60, 200), (120, 200, 250)]


def food(name, x, y):
    fid, n = int(name.split("_")[3]), int(name.split("_")[4].split("-")[0])
    r = 18 if n == 1 else 17
    if (x - 24) ** 2 + (y - 24) ** 2 <= r * r:
        if (x - 18) ** 2 + (y - 18) ** 2 <= 16:
            return (255, 255, 255, 255)
        return COLOURS[fid - 1] + (255,)
    return CLEAR


names = [f"home_img_food_{i}_{n}-hd.png" for i in range(1, 7) for n in (1, 2)]
sheet(HERE / "textures/foods_texture.png", HERE / "textures/foods_texture.plist", names, 48, 48, food)


# The turtle: a green shell with a head on the left, legs alternating.
def turtle(name, x, y):
    n = int(name.split("_")[3].split("-")[0])
    if ((x - 50) / 32) ** 2 + ((y - 30) / 18) ** 2 <= 1:
        return (40, 140, 60, 255)
    if (x - 12) ** 2 + (y - 28) ** 2 <= 64:
        return (120, 190, 110, 255)
    legs = [(30, 48), (70, 48)] if n == 1 else [(38, 50), (62, 50)]
    for lx, ly in legs:
        if abs(x - lx) < 5 and abs(y - ly) < 6:
            return (120, 190, 110, 255)
    return CLEAR


sheet(HERE / "textures/turtle.png", HERE / "textures/turtle.plist",
      ["home_sea_turtle_1-hd.png", "home_sea_turtle_2-hd.png"], 90, 60, turtle)

write_png(HERE / "icon_bubble-hd.png", 24, 24,
          lambda x, y: (220, 240, 255, 200) if 8 <= math.hypot(x - 12, y - 12) <= 11 else CLEAR)
write_png(HERE / "home_bg_status-hd.png", 600, 150,
          lambda x, y: (250, 230, 170, 255) if 4 <= x < 596 and 4 <= y < 146 else (120, 70, 20, 255))
write_png(HERE / "home_bar_weight-hd.png", 400, 24, lambda x, y: (80, 210, 80, 255))
for name, colour in (("lobi", (240, 120, 40)), ("ranking", (240, 200, 40)), ("camera", (60, 160, 240)),
                     ("settings", (150, 150, 150))):
    write_png(HERE / f"home_btn_{name}-hd.png", 72, 72,
              lambda x, y, c=colour: c + (255,) if math.hypot(x - 36, y - 36) <= 34 else CLEAR)
    dark = tuple(v // 2 for v in colour)
    write_png(HERE / f"home_btn_{name}_on-hd.png", 72, 72,
              lambda x, y, c=dark: c + (255,) if math.hypot(x - 36, y - 36) <= 34 else CLEAR)
