"""The three sprite sheets: Tolpi's idle frames, the foods' two frames, the fever turtle."""
import math

from artlib import P, Pic, darker, rgba
from shapes import RANKS, food, tolpi

# Home-screen size of each form (the sprite grows up to 1.8 times within a rank). Each rank's
# creature is about a sixth wider than the one before, so a new rank reads as bigger at a glance.
TOLPI_SIZE = {1: 96, 2: 112, 3: 130, 4: 151, 5: 175, 6: 203, 7: 232, 8: 258, 11: 272}
FOOD_SIZE = 84


def tolpi_home_size(rank):
    w = TOLPI_SIZE[rank]
    return w, int(w * 0.85)


def turtle(frame, w=230, h=150):
    p = Pic(w, h)
    ink = rgba(P["ink"])
    k = 1 if frame == 1 else -1
    gold, shell = (250, 200, 40), (230, 160, 20)
    for fx, fy in [(0.3, 0.6), (0.7, 0.6)]:  # flippers
        p.ellipse((w * (fx - 0.12), h * (fy - 0.08 + k * 0.05), w * (fx + 0.12), h * (fy + 0.1 + k * 0.05)),
                  rgba(gold), ink, 2.5)
    p.ellipse((w * 0.02, h * 0.32, w * 0.26, h * 0.62), rgba(gold), ink, 3)  # head (faces left)
    p.circle(w * 0.09, h * 0.43, h * 0.05, rgba(P["white"]), ink, 1.5)
    p.circle(w * 0.085, h * 0.43, h * 0.025, ink)
    p.arc((w * 0.04, h * 0.46, w * 0.14, h * 0.56), 20, 160, ink, 2)
    p.pieslice((w * 0.18, h * 0.1, w * 0.92, h * 0.95), 180, 360, rgba(shell))
    p.arc((w * 0.18, h * 0.1, w * 0.92, h * 0.95), 180, 360, ink, 3)
    p.line([(w * 0.18, h * 0.53), (w * 0.92, h * 0.53)], ink, 3)
    for x in (0.36, 0.55, 0.74):
        p.star(w * x, h * 0.34, h * 0.09, rgba((255, 240, 150)), points=6, inner=0.6)
    p.poly([(w * 0.92, h * 0.5), (w * 0.99, h * 0.46 + k * 4), (w * 0.92, h * 0.56)], rgba(gold), ink, 2)
    # sparkles so it reads as the golden one
    for sx, sy in ([(0.5, 0.06), (0.96, 0.2)] if frame == 1 else [(0.3, 0.08), (0.85, 0.05)]):
        p.star(w * sx, h * sy, h * 0.07, rgba((255, 255, 200)), points=4, inner=0.3)
    return p


def build(ctx):
    for r in RANKS:
        w, h = tolpi_home_size(r)
        for n in ([1, 2, 3, 4] if r in (8, 11) else [1, 2]):
            ctx.frame("textures/tolpi_texture", f"tolpi_{r}_{n}-hd.png", tolpi(r, n, w, h))
    for f in ctx.master["foods"]:
        for n in (1, 2):
            ctx.frame("textures/foods_texture", f"home_img_food_{f['id']}_{n}-hd.png", food(int(f["id"]), n, FOOD_SIZE))
    for n in (1, 2):
        ctx.frame("textures/turtle", f"home_sea_turtle_{n}-hd.png", turtle(n))
