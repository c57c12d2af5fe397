"""Tolpi's stand-alone pictures: share pictures, dead forms, collection pictures and cut-in scenes."""
import math

from artlib import P, Pic, darker, lighter, rgba
from shapes import RANKS, RANK_COLORS, tolpi
from sheets import tolpi_home_size

SCALE_ICON = {"": (120, 110), "_l": (260, 170), "_m": (220, 130)}


def silhouette(w, h):
    p = Pic(w, h)
    t = tolpi(1, 1, int(w * 0.8), int(h * 0.8)).result()
    a = t.getchannel("A")
    from PIL import Image
    sil = Image.new("RGBA", t.size, rgba((90, 110, 150)))
    sil.putalpha(a.point(lambda v: v * 200 // 255))
    p.paste_center(sil, w / 2, h / 2)
    p.text(w * 0.47, h * 0.56, "?", int(h * 0.45), rgba(P["white"]), stroke=3, stroke_fill=rgba((60, 70, 100)))
    return p


def cutin_scene(rank, page, w=500, h=300):
    p = Pic(w, h)
    ink = rgba(P["ink"])
    if page == 1:
        p.vgradient((0, 0, w, h), rgba(P["sea_light"]), rgba(P["sea"]))
    elif page == 2:
        p.vgradient((0, 0, w, h), rgba((90, 120, 170)), rgba((40, 60, 110)))
    else:
        p.rect((0, 0, w, h), rgba((250, 220, 80)))
        for i in range(24):  # speed lines
            a = math.radians(i * 15)
            p.poly([(w / 2, h / 2), (w / 2 + math.cos(a) * w, h / 2 + math.sin(a) * w),
                    (w / 2 + math.cos(a + 0.12) * w, h / 2 + math.sin(a + 0.12) * w)], rgba((240, 90, 40)))
    for i in range(6):  # bubbles
        bx, by = w * (0.1 + 0.15 * i), h * (0.85 - 0.12 * (i % 3))
        p.circle(bx, by, 6 + i % 3 * 3, None, rgba((255, 255, 255), 160), 2)
    tw = int(min(w * 0.5, 260))
    th = int(tw * 0.85)
    t = tolpi(rank, 1, tw, th)
    p.paste_center(t, w / 2, h / 2 + 10)
    if page == 1:
        p.text(w * 0.22, h * 0.28, "?", 80, rgba(P["white"]), stroke=4, stroke_fill=ink)
    elif page == 2:
        for dx, dy in [(0.72, 0.25), (0.76, 0.4)]:  # sweat drops
            x, y = w * dx, h * dy
            p.poly([(x, y - 16), (x + 9, y + 4), (x - 9, y + 4)], rgba((170, 220, 255)), ink, 2)
            p.circle(x, y + 4, 9, rgba((170, 220, 255)))
        p.text(w * 0.2, h * 0.25, "…", 70, rgba(P["white"]), stroke=3, stroke_fill=ink)
    else:
        p.text(w * 0.16, h * 0.3, "!!", 96, rgba(P["red"]), stroke=5, stroke_fill=rgba(P["white"]))
    p.rect((0, 0, w - 1, h - 1), None, ink, 4)
    return p


def build(ctx):
    for r in RANKS:
        w, h = tolpi_home_size(r)
        ctx.save(f"tolpi_{r}_1-hd.png", tolpi(r, 1, w, h))
        ctx.save(f"img_dead_{r}-hd.png", tolpi(r, 1, 190, 162, dead=True))
        big = Pic(300, 210)
        big.ellipse((20, 150, 280, 200), rgba((0, 0, 0), 40))
        big.paste_center(tolpi(r, 1, 250, 190), 150, 100)
        ctx.save(f"tolpi_{r}@2x.png", big)
        for suffix, (sw, sh) in SCALE_ICON.items():
            ic = Pic(sw, sh)
            k = 0.92
            ic.paste_center(tolpi(r, 1, int(min(sw, sh / 0.85) * k), int(min(sw, sh / 0.85) * k * 0.85)), sw / 2, sh / 2)
            ctx.save(f"status_detail_scale_icon_{r}{suffix}@2x.png", ic)
        for page in (1, 2, 3):
            ctx.save(f"img_cutin_{r}_{page}-hd.png", cutin_scene(r, page))
    for suffix, (sw, sh) in SCALE_ICON.items():
        ctx.save(f"status_detail_scale_icon_0{suffix}@2x.png", silhouette(sw, sh))
