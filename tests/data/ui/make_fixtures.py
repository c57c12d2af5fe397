#!/usr/bin/python3
"""Writes the small pictures the screen-foundation tests load in place of the game's assets:
a transparent clear.png, the two letterbox bars, the six tutorial pictures (each one flat colour
with a border, so a rendered frame tells them apart) and the close button pair.
Run from anywhere: /usr/bin/python3 tests/data/ui/make_fixtures.py"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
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
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def framed(fill, border=(255, 255, 255, 255), width=6):
    def pixel(x, y, w, h):
        if x < width or y < width or x >= w - width or y >= h - width:
            return border
        return fill
    return pixel


def sized(w, h, pixel):
    return w, h, lambda x, y: pixel(x, y, w, h)


TUTORIALS = {
    "start": (230, 120, 40, 255),
    "evolution": (60, 170, 90, 255),
    "fever": (220, 60, 140, 255),
    "event": (50, 110, 220, 255),
    "skill": (200, 180, 40, 255),
    "dead": (120, 60, 160, 255),
}


def cross(fill):
    def pixel(x, y, w, h):
        if abs(x - y) < 8 or abs(x - (w - 1 - y)) < 8:
            return (255, 255, 255, 255)
        return fill
    return pixel


def main():
    write_png("clear.png", 4, 4, lambda x, y: (0, 0, 0, 0))
    write_png("bg_blank_top-hd.png", *sized(640, 88, framed((40, 40, 90, 255))))
    write_png("bg_blank_bottom-hd.png", *sized(640, 88, framed((40, 90, 40, 255))))
    for topic, colour in TUTORIALS.items():
        write_png("popover_bg_tutorial_%s-hd.png" % topic, *sized(560, 800, framed(colour)))
    write_png("button_close-hd.png", *sized(96, 96, cross((200, 30, 30, 255))))
    write_png("button_close_on-hd.png", *sized(96, 96, cross((120, 10, 10, 255))))


if __name__ == "__main__":
    main()
