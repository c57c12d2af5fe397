"""Drawing recipes of Tolpi (nine forms, alive and dead), the sixteen foods and the death icons.

Tolpi faces left (the game flips the sprite to face right). Sizes are chosen by the callers.
"""
import math

from artlib import P, Pic, darker, lighter, rgba

RANKS = [1, 2, 3, 4, 5, 6, 7, 8, 11]

# body colour, belly colour per rank
RANK_COLORS = {
    1: ((255, 196, 206), (255, 236, 240)),
    2: ((255, 150, 172), (255, 222, 230)),
    3: ((255, 160, 110), (255, 226, 200)),
    4: ((246, 120, 64), (255, 210, 170)),
    5: ((70, 196, 200), (200, 246, 240)),
    6: ((160, 116, 220), (226, 210, 250)),
    7: ((214, 58, 74), (255, 196, 190)),
    8: ((250, 196, 60), (255, 240, 190)),
    11: ((110, 200, 255), (230, 250, 255)),
}
RAINBOW = [(255, 90, 90), (255, 170, 60), (255, 230, 70), (90, 210, 110), (80, 160, 255), (170, 110, 240)]


def tolpi(rank, frame=1, w=200, h=170, dead=False):
    p = Pic(w, h)
    body, belly = RANK_COLORS[rank]
    ink = rgba(P["ink"])
    wag = 1 if frame % 2 == 1 else -1
    chub = 1.0 + (0.08 if rank >= 6 else 0.0)
    # body box
    bx0, bx1 = w * 0.12, w * (0.74 + 0.04 * (chub - 1) * 10 / 8)
    by0, by1 = h * (0.30 - 0.04 * (chub - 1) * 10), h * 0.86
    cx, cy = (bx0 + bx1) / 2, (by0 + by1) / 2
    bw, bh = bx1 - bx0, by1 - by0

    if rank == 11:  # glow
        for i, k in enumerate([1.22, 1.12]):
            p.ellipse((cx - bw * k / 2 - 8, cy - bh * k / 2 - 8, cx + bw * k / 2 + 8, cy + bh * k / 2 + 8),
                      fill=rgba((255, 255, 200), 50 + 40 * i))
    if rank == 8:  # halo
        hy = by0 - h * 0.14
        p.ellipse((cx - bw * 0.28, hy - h * 0.05, cx + bw * 0.28, hy + h * 0.05), fill=None,
                  outline=rgba((255, 230, 90)), width=max(3, w * 0.025))

    # tail
    tx = bx1 - bw * 0.06
    spread = h * 0.22
    tip = w * 0.97
    tail = [(tx, cy), (tip, cy - spread + wag * h * 0.06), (tip - w * 0.05, cy + wag * h * 0.03),
            (tip, cy + spread + wag * h * 0.06)]
    tail_col = RAINBOW[4] if rank == 11 else darker(body, 0.85)
    p.poly(tail, rgba(tail_col), ink, max(2, w * 0.012))

    # dorsal fin (rank 5 and up) and spikes (rank 4 and up)
    if rank >= 5:
        fin = [(cx - bw * 0.25, by0 + bh * 0.08), (cx + bw * 0.05, by0 - h * 0.2 - wag * h * 0.02),
               (cx + bw * 0.3, by0 + bh * 0.1)]
        p.poly(fin, rgba(RAINBOW[2] if rank == 11 else darker(body, 0.8)), ink, max(2, w * 0.012))
    if rank >= 4:
        n = 4
        for i in range(n):
            sx = cx - bw * 0.02 + i * bw * 0.11
            u = min(0.95, abs(sx - cx) / (bw / 2))
            base_y = cy - (bh / 2) * math.sqrt(1 - u * u) + h * 0.03
            p.poly([(sx - bw * 0.05, base_y + 4), (sx + bw * 0.01, base_y - h * 0.1), (sx + bw * 0.05, base_y + 6)],
                   rgba(lighter(body, 0.5) if rank != 4 else (255, 236, 120)), ink, max(1.5, w * 0.01))
    if rank >= 3:  # horn
        hx = cx - bw * 0.22
        p.poly([(hx - bw * 0.07, by0 + bh * 0.08), (hx - bw * 0.02, by0 - h * 0.17), (hx + bw * 0.06, by0 + bh * 0.06)],
               rgba((255, 240, 200)), ink, max(2, w * 0.012))

    # body
    p.ellipse((bx0, by0, bx1, by1), rgba(body), ink, max(2.5, w * 0.016))
    if rank == 11:
        # rainbow stripes clipped into the body by drawing thin arcs
        for i, c in enumerate(RAINBOW):
            k = 0.9 - i * 0.1
            p.arc((cx - bw * k / 2, cy - bh * k / 2 + bh * 0.1, cx + bw * k / 2, cy + bh * k / 2 + bh * 0.1),
                  200, 340, rgba(c, 170), width=max(2, w * 0.02))
    # belly
    p.ellipse((bx0 + bw * 0.16, cy + bh * 0.05, bx1 - bw * 0.12, by1 - bh * 0.06), rgba(belly))
    # side fin
    if rank >= 2:
        fy = cy + bh * 0.12
        fx = cx + bw * 0.08
        p.poly([(fx, fy), (fx + bw * 0.2, fy - wag * bh * 0.14 + bh * 0.04), (fx + bw * 0.16, fy + bh * 0.22)],
               rgba(darker(body, 0.8)), ink, max(2, w * 0.01))
    # crown (rank 7), flowers (rank 8)
    if rank == 7:
        kx, ky = cx - bw * 0.02, by0 + 2
        pts = [(kx - bw * 0.16, ky), (kx - bw * 0.16, ky - h * 0.12), (kx - bw * 0.08, ky - h * 0.05),
               (kx, ky - h * 0.15), (kx + bw * 0.08, ky - h * 0.05), (kx + bw * 0.16, ky - h * 0.12),
               (kx + bw * 0.16, ky)]
        p.poly(pts, rgba(P["gold"]), ink, max(2, w * 0.012))
        p.circle(kx, ky - h * 0.06, max(2, w * 0.015), rgba(P["red"]))
    if rank == 8:
        for i, fx in enumerate([cx - bw * 0.2, cx + bw * 0.05]):
            fy = by0 + bh * 0.05 - i * 3
            for a in range(5):
                ang = math.radians(a * 72 + frame * 15)
                p.circle(fx + math.cos(ang) * w * 0.025, fy + math.sin(ang) * w * 0.025, w * 0.02,
                         rgba((255, 255, 255)))
            p.circle(fx, fy, w * 0.015, rgba((255, 200, 60)))

    # face (left side)
    ex, ey, er = bx0 + bw * 0.28, cy - bh * 0.1, bh * 0.17
    if dead:
        k = er * 0.7
        p.line([(ex - k, ey - k), (ex + k, ey + k)], ink, max(3, w * 0.02))
        p.line([(ex - k, ey + k), (ex + k, ey - k)], ink, max(3, w * 0.02))
        p.line([(bx0 + bw * 0.1, cy + bh * 0.18), (bx0 + bw * 0.22, cy + bh * 0.2)], ink, max(2, w * 0.014))
        p.ellipse((bx0 + bw * 0.1, cy + bh * 0.19, bx0 + bw * 0.16, cy + bh * 0.32), rgba((120, 200, 255)))
    else:
        p.circle(ex, ey, er, rgba(P["white"]), ink, max(2, w * 0.012))
        p.circle(ex - er * 0.2, ey + er * 0.05, er * 0.58, ink)
        p.circle(ex - er * 0.38, ey - er * 0.22, er * 0.2, rgba(P["white"]))
        # blush and mouth
        p.ellipse((ex + er * 0.6, ey + er * 0.9, ex + er * 1.5, ey + er * 1.4), rgba((255, 110, 130), 150))
        p.arc((bx0 + bw * 0.04, cy + bh * 0.02, bx0 + bw * 0.2, cy + bh * 0.2), 20, 160, ink, max(2, w * 0.012))
    if rank >= 6 and not dead:  # whiskers
        for dy in (-0.02, 0.06):
            p.line([(bx0 + bw * 0.06, cy + bh * dy), (bx0 - bw * 0.1, cy + bh * (dy + 0.12) - h * 0.02)], ink,
                   max(1.5, w * 0.01))
    if rank == 7 and not dead:  # mustache
        p.arc((bx0 + bw * 0.0, cy + bh * 0.0, bx0 + bw * 0.14, cy + bh * 0.16), 180, 360, ink, max(2, w * 0.016))
    if rank in (8, 11) and frame in (2, 3, 4):  # sparkles, moving by frame
        spots = {2: [(0.1, 0.18), (0.86, 0.2)], 3: [(0.2, 0.08), (0.9, 0.4)], 4: [(0.05, 0.5), (0.7, 0.05)]}[frame]
        for sx, sy in spots:
            p.star(w * sx, h * sy, w * 0.05, rgba((255, 250, 180)), points=4, inner=0.3)
    if dead:
        p.grey(0.35)
        p.flip()
        p.img = p.img.transpose(1)  # FLIP_TOP_BOTTOM: belly up
        from PIL import ImageDraw
        p.d = ImageDraw.Draw(p.img)
        # shrink a little and sink, leaving room for the soul rising above
        from PIL import Image
        body_img = p.img.resize((int(p.img.width * 0.82), int(p.img.height * 0.82)), Image.LANCZOS)
        p.img = Image.new("RGBA", p.img.size, (0, 0, 0, 0))
        p.img.alpha_composite(body_img, ((p.img.width - body_img.width) // 2, p.img.height - body_img.height))
        p.d = ImageDraw.Draw(p.img)
        sx, sy = w * 0.56, h * 0.16
        p.poly([(sx - w * 0.06, sy + h * 0.02), (sx + w * 0.06, sy + h * 0.02), (sx - w * 0.02, sy + h * 0.2)],
               rgba((255, 255, 255), 230), rgba((150, 150, 175)), 2)
        p.circle(sx, sy, w * 0.065, rgba((255, 255, 255), 235), rgba((150, 150, 175)), 2)
        p.circle(sx - w * 0.02, sy - h * 0.005, w * 0.01, rgba((90, 90, 110)))
        p.circle(sx + w * 0.02, sy - h * 0.005, w * 0.01, rgba((90, 90, 110)))
        p.ellipse((sx - w * 0.07, sy - h * 0.13, sx + w * 0.07, sy - h * 0.09), None, rgba((240, 200, 60)), max(2, w * 0.012))
    return p


# Foods --------------------------------------------------------------------------------------------
def food(fid, frame=1, s=96):
    """Food picture, s x s; frame 2 is a small wiggle of frame 1."""
    p = Pic(s, s)
    ink = rgba(P["ink"])
    lw = max(2, s * 0.025)
    k = 1 if frame == 1 else -1
    c = s / 2

    def eye(x, y, r=s * 0.05):
        p.circle(x, y, r, rgba(P["white"]), ink, 1.5)
        p.circle(x - r * 0.2, y, r * 0.55, ink)

    if fid == 1:  # shrimp: curled orange body with segments and whiskers
        p.arc((s * 0.18, s * 0.2, s * 0.82, s * 0.84), 120, 420, rgba((255, 120, 70)), width=s * 0.2)
        for a in range(150, 400, 40):
            r = s * 0.32
            x, y = c + r * math.cos(math.radians(a)), s * 0.52 + r * math.sin(math.radians(a))
            p.circle(x, y, s * 0.02, rgba((255, 220, 190)))
        p.poly([(s * 0.64, s * 0.78), (s * 0.86, s * 0.72 + k * 3), (s * 0.8, s * 0.92)], rgba((255, 90, 60)), ink, lw)
        eye(s * 0.3, s * 0.3)
        p.line([(s * 0.26, s * 0.26), (s * 0.06, s * 0.06 + k * 4)], ink, lw * 0.7)
        p.line([(s * 0.3, s * 0.24), (s * 0.2, s * 0.02 - k * 3)], ink, lw * 0.7)
    elif fid == 2:  # seaweed: three wavy green fronds
        for i, (x, col) in enumerate([(0.3, (60, 170, 90)), (0.5, (40, 140, 70)), (0.7, (80, 190, 100))]):
            pts = []
            for t in range(0, 11):
                y = s * (0.95 - t * 0.08)
                pts.append((s * x + math.sin(t * 0.9 + i + k * 0.6) * s * 0.07, y))
            p.line(pts, rgba(col), s * 0.12)
            p.line(pts, rgba(darker(col, 0.7)), 1.5)
    elif fid == 3:  # plankton: cluster of little green dots with eyes
        for i, (x, y, r) in enumerate([(0.35, 0.4, 0.16), (0.62, 0.35, 0.13), (0.5, 0.65, 0.18), (0.75, 0.66, 0.1)]):
            p.circle(s * x + k * (i % 2) * 2, s * y, s * r, rgba((150, 230, 120, 230)), rgba((60, 140, 60)), lw * 0.7)
            p.circle(s * x - s * r * 0.3, s * y - s * r * 0.2, s * r * 0.22, ink)
    elif fid == 4:  # pufferfish: round yellow ball with spikes
        r = s * (0.3 if frame == 1 else 0.32)
        for a in range(0, 360, 30):
            x, y = c + math.cos(math.radians(a)) * r, c + math.sin(math.radians(a)) * r
            x2, y2 = c + math.cos(math.radians(a)) * (r + s * 0.12), c + math.sin(math.radians(a)) * (r + s * 0.12)
            p.line([(x, y), (x2, y2)], ink, lw)
        p.circle(c, c, r, rgba((250, 220, 90)), ink, lw)
        p.ellipse((c - r * 0.7, c + r * 0.1, c + r * 0.7, c + r * 0.85), rgba((255, 250, 220)))
        for x, y in [(0.35, 0.4), (0.6, 0.35), (0.5, 0.5)]:
            p.circle(s * x, s * y, s * 0.02, rgba((170, 120, 40)))
        eye(c - r * 0.5, c - r * 0.2, s * 0.06)
        p.circle(c - r * 0.95, c + r * 0.2, s * 0.03, rgba((230, 100, 100)))
    elif fid == 5:  # squid: white mantle, tentacles
        p.poly([(c, s * 0.05), (c + s * 0.22, s * 0.4), (c - s * 0.22, s * 0.4)], rgba((255, 235, 235)), ink, lw)
        p.rrect((c - s * 0.2, s * 0.3, c + s * 0.2, s * 0.62), s * 0.1, rgba((255, 235, 235)), ink, lw)
        for i in range(5):
            x = c - s * 0.16 + i * s * 0.08
            p.line([(x, s * 0.6), (x + k * (i - 2) * 3, s * 0.78), (x - k * 3, s * 0.94)], rgba((250, 200, 200)), s * 0.045)
        eye(c - s * 0.08, s * 0.46)
        eye(c + s * 0.08, s * 0.46)
    elif fid == 6:  # jellyfish: translucent dome, wavy tentacles
        p.pieslice((c - s * 0.34, s * 0.12, c + s * 0.34, s * 0.72), 180, 360, rgba((200, 160, 255, 210)))
        p.arc((c - s * 0.34, s * 0.12, c + s * 0.34, s * 0.72), 180, 360, ink, lw)
        p.line([(c - s * 0.34, s * 0.42), (c + s * 0.34, s * 0.42)], ink, lw)
        for i in range(5):
            x = c - s * 0.24 + i * s * 0.12
            pts = [(x + math.sin(t + i + k) * s * 0.04, s * 0.44 + t * s * 0.1) for t in range(0, 6)]
            p.line(pts, rgba((170, 120, 240)), s * 0.03)
        eye(c - s * 0.1, s * 0.32)
        eye(c + s * 0.1, s * 0.32)
    elif fid == 7:  # crab: red body with claws
        for side in (-1, 1):
            p.line([(c + side * s * 0.2, s * 0.55), (c + side * s * 0.36, s * 0.36)], ink, lw * 1.5)
            p.circle(c + side * s * 0.36, s * 0.28, s * 0.1, rgba((230, 70, 50)), ink, lw)
            p.poly([(c + side * s * 0.36, s * 0.18), (c + side * s * (0.36 + 0.02 * k), s * 0.3),
                    (c + side * s * 0.46, s * 0.2)], rgba((255, 255, 255, 0)))
            for j in range(3):
                p.line([(c + side * s * 0.18, s * 0.62 + j * s * 0.06), (c + side * s * 0.4, s * 0.72 + j * s * 0.07)],
                       ink, lw)
        p.ellipse((c - s * 0.26, s * 0.44, c + s * 0.26, s * 0.8), rgba((235, 80, 60)), ink, lw)
        for side in (-1, 1):
            p.line([(c + side * s * 0.08, s * 0.48), (c + side * s * 0.1, s * 0.36)], ink, lw)
            eye(c + side * s * 0.1, s * 0.34, s * 0.045)
        p.arc((c - s * 0.08, s * 0.56, c + s * 0.08, s * 0.66), 20, 160, ink, lw * 0.8)
    elif fid == 8:  # sea urchin: dark spiky ball
        r = s * 0.22
        for a in range(0, 360, 20):
            aa = math.radians(a + k * 5)
            p.line([(c + math.cos(aa) * r * 0.8, c + math.sin(aa) * r * 0.8),
                    (c + math.cos(aa) * (r + s * 0.2), c + math.sin(aa) * (r + s * 0.2))], rgba((70, 40, 90)), lw * 1.2)
        p.circle(c, c, r, rgba((100, 60, 130)), ink, lw)
        p.circle(c - r * 0.3, c - r * 0.3, r * 0.25, rgba((150, 110, 180)))
    elif fid == 9:  # octopus: red head, curly legs
        for i in range(6):
            x = c - s * 0.25 + i * s * 0.1
            pts = [(x + math.sin(t * 1.2 + i + k) * s * 0.05, s * 0.5 + t * s * 0.08) for t in range(0, 6)]
            p.line(pts, rgba((230, 90, 90)), s * 0.07)
        p.ellipse((c - s * 0.26, s * 0.1, c + s * 0.26, s * 0.62), rgba((240, 100, 100)), ink, lw)
        eye(c - s * 0.1, s * 0.42)
        eye(c + s * 0.1, s * 0.42)
        p.circle(c, s * 0.54, s * 0.04, rgba((200, 60, 60)), ink, 1.5)
    elif fid == 10:  # anglerfish: dark fish with a glowing lure
        p.line([(c - s * 0.05, s * 0.32), (c - s * 0.15, s * 0.08), (c - s * 0.32, s * 0.12)], ink, lw)
        p.circle(c - s * 0.34, s * 0.16, s * (0.08 if frame == 1 else 0.1), rgba((255, 250, 150)), rgba((230, 200, 60)), lw)
        p.poly([(c + s * 0.3, c), (c + s * 0.46, c - s * 0.15), (c + s * 0.46, c + s * 0.15)], rgba((70, 80, 110)), ink, lw)
        p.ellipse((c - s * 0.34, s * 0.3, c + s * 0.34, s * 0.8), rgba((80, 90, 130)), ink, lw)
        p.pieslice((c - s * 0.34, s * 0.5, c + s * 0.0, s * 0.76), 90, 270, rgba((40, 20, 30)))
        for i in range(4):
            x = c - s * 0.3 + i * s * 0.05
            p.poly([(x, s * 0.54), (x + s * 0.025, s * 0.6), (x + s * 0.05, s * 0.54)], rgba(P["white"]))
        eye(c - s * 0.08, s * 0.42)
    elif fid == 11:  # tuna: torpedo blue-silver fish
        p.poly([(c + s * 0.28, c), (c + s * 0.48, c - s * 0.2 + k * 2), (c + s * 0.42, c), (c + s * 0.48, c + s * 0.2 + k * 2)],
               rgba((40, 60, 120)), ink, lw)
        p.ellipse((s * 0.04, c - s * 0.2, s * 0.78, c + s * 0.2), rgba((60, 90, 170)), ink, lw)
        p.ellipse((s * 0.12, c, s * 0.72, c + s * 0.17), rgba((210, 220, 235)))
        p.poly([(c - s * 0.05, c - s * 0.18), (c + s * 0.08, c - s * 0.34), (c + s * 0.14, c - s * 0.17)], rgba((250, 210, 60)), ink, lw * 0.7)
        eye(s * 0.18, c - s * 0.04)
    elif fid == 12:  # moray eel: long green wavy body, open mouth
        pts = [(s * 0.1 + t * s * 0.085, c + math.sin(t * 0.9 + k * 0.5) * s * 0.16) for t in range(0, 10)]
        p.line(pts, rgba((60, 120, 60)), s * 0.18)
        p.line(pts, rgba((150, 200, 80)), s * 0.05)
        hx, hy = pts[0]
        p.circle(hx + s * 0.02, hy, s * 0.12, rgba((70, 130, 60)), ink, lw)
        p.pieslice((hx - s * 0.12, hy - s * 0.06, hx + s * 0.04, hy + s * 0.1), 120, 240, rgba((160, 40, 40)))
        eye(hx + s * 0.04, hy - s * 0.05)
    elif fid == 13:  # onigiri: white rice triangle with nori
        p.poly([(c, s * 0.1), (s * 0.9, s * 0.84), (s * 0.1, s * 0.84)], rgba((255, 255, 250)), ink, lw)
        p.rect((c - s * 0.2, s * 0.58, c + s * 0.2, s * 0.84), rgba((30, 50, 40)))
        p.circle(c - s * 0.1, s * 0.5, s * 0.025, ink)
        p.circle(c + s * 0.1, s * 0.5, s * 0.025, ink)
        p.arc((c - s * 0.05, s * 0.48, c + s * 0.05, s * 0.56), 20, 160, ink, 1.5)
    elif fid == 14:  # plastic bag: translucent bag with handles
        p.arc((c - s * 0.24, s * 0.08, c - s * 0.04, s * 0.4), 180, 360, rgba((180, 190, 200)), s * 0.04)
        p.arc((c + s * 0.04, s * 0.08, c + s * 0.24, s * 0.4), 180, 360, rgba((180, 190, 200)), s * 0.04)
        p.poly([(c - s * 0.28, s * 0.24), (c + s * 0.28, s * 0.24), (c + s * 0.34 + k * 2, s * 0.9), (c - s * 0.34 - k * 2, s * 0.9)],
               rgba((235, 240, 250, 200)), rgba((150, 160, 175)), lw)
        p.line([(c - s * 0.1, s * 0.4), (c - s * 0.16, s * 0.8)], rgba((200, 210, 225)), 2)
        p.line([(c + s * 0.08, s * 0.42), (c + s * 0.12, s * 0.8)], rgba((200, 210, 225)), 2)
    elif fid == 15:  # cake: shortcake slice with strawberry
        p.poly([(s * 0.1, s * 0.5), (s * 0.62, s * 0.34), (s * 0.9, s * 0.5), (s * 0.9, s * 0.86), (s * 0.1, s * 0.86)],
               rgba((255, 250, 240)), ink, lw)
        p.rect((s * 0.12, s * 0.64, s * 0.88, s * 0.7), rgba((250, 120, 140)))
        p.poly([(s * 0.1, s * 0.5), (s * 0.62, s * 0.34), (s * 0.9, s * 0.5)], rgba((255, 255, 255)), ink, lw)
        p.circle(s * 0.55, s * 0.32, s * 0.1, rgba((230, 40, 60)), ink, lw)
        p.poly([(s * 0.5, s * 0.22), (s * 0.55, s * 0.16), (s * 0.6, s * 0.22)], rgba((60, 170, 70)))
    elif fid == 16:  # bomb: black ball, lit fuse
        p.circle(c, s * 0.58, s * 0.32, rgba((40, 40, 50)), ink, lw)
        p.circle(c - s * 0.12, s * 0.46, s * 0.08, rgba((120, 120, 140)))
        p.rect((c - s * 0.08, s * 0.2, c + s * 0.08, s * 0.3), rgba((90, 90, 100)), ink, lw * 0.7)
        p.line([(c, s * 0.2), (c + s * 0.1, s * 0.1), (c + s * 0.2, s * 0.12)], rgba((160, 120, 70)), lw)
        p.star(c + s * 0.22, s * 0.1, s * (0.1 if frame == 1 else 0.13), rgba((255, 200, 40)), points=6, inner=0.4,
               rot=frame * 20)
    else:
        p.circle(c, c, s * 0.3, rgba(P["grey"]), ink, lw)
        p.text(c, c, "?", s * 0.4, ink)
    return p


# Death causes other than foods ----------------------------------------------------------------------
ADVENTURE_SCENES = {
    1: ("岩場", (120, 110, 100), (80, 160, 200)),
    2: ("沈没船", (110, 80, 60), (30, 80, 130)),
    3: ("漁港", (200, 200, 210), (100, 170, 220)),
    4: ("海底火山", (120, 50, 40), (60, 40, 80)),
    5: ("深海", (20, 20, 50), (10, 10, 30)),
    6: ("海水浴場", (250, 220, 150), (120, 200, 250)),
    7: ("竜宮城", (230, 60, 80), (60, 120, 200)),
    8: ("南極", (230, 245, 255), (150, 200, 240)),
}


def adventure_scene(eid, w, h):
    """A small landscape for an adventure: sky/sea gradient and one landmark."""
    _, ground, water = ADVENTURE_SCENES.get(eid, ("?", (120, 120, 120), (80, 120, 180)))
    p = Pic(w, h)
    p.vgradient((0, 0, w, h), lighter(water, 0.35) + (255,), darker(water, 0.8) + (255,))
    ink = rgba(P["ink"])
    lw = max(2, w * 0.006)
    if eid == 1:  # rocks and a crab claw
        for x, y, r in [(0.2, 0.85, 0.22), (0.55, 0.9, 0.28), (0.85, 0.86, 0.2)]:
            p.ellipse((w * (x - r), h * (y - r * 1.2), w * (x + r), h * (y + r)), rgba(ground), ink, lw)
        p.circle(w * 0.55, h * 0.62, h * 0.08, rgba((230, 70, 50)), ink, lw)
    elif eid == 2:  # sunken ship
        p.rect((0, h * 0.86, w, h), rgba((210, 190, 140)))
        p.poly([(w * 0.2, h * 0.6), (w * 0.8, h * 0.55), (w * 0.72, h * 0.86), (w * 0.28, h * 0.88)], rgba(ground), ink, lw)
        p.line([(w * 0.5, h * 0.57), (w * 0.56, h * 0.18)], rgba(darker(ground)), w * 0.015)
        p.poly([(w * 0.56, h * 0.2), (w * 0.72, h * 0.3), (w * 0.55, h * 0.42)], rgba((220, 210, 190, 200)))
        p.rrect((w * 0.42, h * 0.68, w * 0.56, h * 0.8), 4, rgba((200, 150, 50)), ink, lw)
    elif eid == 3:  # harbour: pier and a hook
        p.rect((0, 0, w, h * 0.3), rgba((170, 210, 240)))
        p.rect((w * 0.05, h * 0.22, w * 0.7, h * 0.3), rgba((150, 100, 60)), ink, lw)
        for x in (0.15, 0.35, 0.55):
            p.rect((w * x, h * 0.3, w * (x + 0.03), h * 0.9), rgba((120, 80, 50)), ink, lw)
        p.line([(w * 0.8, 0), (w * 0.8, h * 0.6)], rgba((240, 240, 240)), 2)
        p.arc((w * 0.76, h * 0.56, w * 0.84, h * 0.68), 0, 180, rgba((120, 120, 130)), w * 0.012)
    elif eid == 4:  # volcano
        p.poly([(w * 0.1, h), (w * 0.42, h * 0.4), (w * 0.58, h * 0.4), (w * 0.9, h)], rgba(ground), ink, lw)
        p.poly([(w * 0.42, h * 0.4), (w * 0.5, h * 0.52), (w * 0.58, h * 0.4)], rgba((255, 120, 30)))
        for i, (x, y, r) in enumerate([(0.5, 0.28, 0.06), (0.45, 0.16, 0.05), (0.56, 0.08, 0.04)]):
            p.circle(w * x, h * y, h * r * 1.6, rgba((255, 160 - i * 30, 40, 200)))
    elif eid == 5:  # deep sea: huge mouth and a lure
        p.ellipse((w * 0.05, h * 0.3, w * 0.95, h * 1.2), rgba((30, 30, 60)), rgba((60, 60, 100)), lw)
        for i in range(9):
            x = w * (0.15 + i * 0.08)
            p.poly([(x, h * 0.42), (x + w * 0.04, h * 0.56), (x + w * 0.08, h * 0.42)], rgba((240, 240, 240)))
        p.line([(w * 0.5, h * 0.32), (w * 0.6, h * 0.1)], rgba((80, 80, 120)), 3)
        p.circle(w * 0.6, h * 0.1, h * 0.05, rgba((255, 250, 160)))
    elif eid == 6:  # beach: sand, umbrella, net
        p.rect((0, 0, w, h * 0.45), rgba((150, 210, 255)))
        p.rect((0, h * 0.45, w, h), rgba((90, 180, 230)))
        p.poly([(0, h * 0.5), (w * 0.4, h * 0.4), (w, h * 0.46), (w, h * 0.55), (0, h * 0.6)], rgba(ground))
        p.pieslice((w * 0.55, h * 0.1, w * 0.85, h * 0.4), 180, 360, rgba((240, 80, 80)), )
        p.line([(w * 0.7, h * 0.25), (w * 0.7, h * 0.5)], ink, 3)
        p.circle(w * 0.86, h * 0.1, h * 0.07, rgba((255, 220, 80)))
    elif eid == 7:  # dragon palace
        p.rect((w * 0.25, h * 0.45, w * 0.75, h * 0.9), rgba((250, 240, 220)), ink, lw)
        p.poly([(w * 0.18, h * 0.48), (w * 0.5, h * 0.25), (w * 0.82, h * 0.48)], rgba(ground), ink, lw)
        p.poly([(w * 0.32, h * 0.28), (w * 0.5, h * 0.12), (w * 0.68, h * 0.28)], rgba(ground), ink, lw)
        p.rect((w * 0.44, h * 0.66, w * 0.56, h * 0.9), rgba((200, 50, 60)), ink, lw)
    elif eid == 8:  # antarctic ice and a penguin
        p.rect((0, 0, w, h * 0.35), rgba((200, 230, 255)))
        p.poly([(0, h * 0.4), (w * 0.3, h * 0.3), (w * 0.6, h * 0.36), (w, h * 0.28), (w, h * 0.5), (0, h * 0.5)], rgba(ground), ink, lw)
        p.ellipse((w * 0.66, h * 0.12, w * 0.76, h * 0.34), rgba((30, 30, 40)))
        p.ellipse((w * 0.685, h * 0.17, w * 0.735, h * 0.33), rgba((255, 255, 255)))
        p.poly([(w * 0.7, h * 0.17), (w * 0.71, h * 0.19), (w * 0.69, h * 0.19)], rgba((255, 180, 40)))
        for x, y in [(0.2, 0.7), (0.5, 0.8), (0.8, 0.68)]:
            p.poly([(w * x, h * y), (w * (x + 0.05), h * (y + 0.1)), (w * (x - 0.05), h * (y + 0.1))], rgba((240, 250, 255)), rgba((150, 190, 220)), 2)
    return p


def hazard_icon(death_id, s):
    """Icons of the hazards: tapping finger, camera flash, shaking phone, darkness, old age."""
    p = Pic(s, s)
    ink = rgba(P["ink"])
    lw = max(2, s * 0.03)
    c = s / 2
    if death_id == 201:  # tapping hand with impact lines
        p.rrect((c - s * 0.12, s * 0.3, c + s * 0.12, s * 0.85), s * 0.1, rgba((255, 220, 190)), ink, lw)
        p.rrect((c - s * 0.08, s * 0.1, c + s * 0.08, s * 0.5), s * 0.08, rgba((255, 220, 190)), ink, lw)
        for a in (200, 240, 300, 340):
            r1, r2 = s * 0.2, s * 0.34
            x, y = c + math.cos(math.radians(a)) * r1, s * 0.2 + math.sin(math.radians(a)) * r1 * 0.6
            x2, y2 = c + math.cos(math.radians(a)) * r2, s * 0.2 + math.sin(math.radians(a)) * r2 * 0.6
            p.line([(x, y), (x2, y2)], rgba(P["red"]), lw)
    elif death_id == 202:  # camera with a flash
        p.star(s * 0.72, s * 0.25, s * 0.22, rgba((255, 240, 120)), points=8, inner=0.45)
        p.rrect((s * 0.12, s * 0.35, s * 0.88, s * 0.82), s * 0.08, rgba((80, 80, 90)), ink, lw)
        p.circle(c, s * 0.58, s * 0.16, rgba((180, 210, 240)), ink, lw)
        p.rect((s * 0.2, s * 0.28, s * 0.38, s * 0.36), rgba((80, 80, 90)), ink, lw)
    elif death_id == 203:  # shaking phone
        for dx in (-0.3, 0.3):
            p.arc((c + s * dx - s * 0.1, s * 0.3, c + s * dx + s * 0.1, s * 0.7), 90 if dx > 0 else 270,
                  270 if dx > 0 else 450, rgba(P["red"]), lw)
        p.rrect((c - s * 0.17, s * 0.15, c + s * 0.17, s * 0.85), s * 0.05, rgba((60, 60, 70)), ink, lw)
        p.rect((c - s * 0.13, s * 0.22, c + s * 0.13, s * 0.74), rgba((150, 220, 250)))
    elif death_id == 204:  # darkness: black moon with small eyes
        p.circle(c, c, s * 0.38, rgba((20, 20, 40)), rgba((80, 80, 120)), lw)
        p.circle(c - s * 0.1, c, s * 0.04, rgba((255, 255, 255)))
        p.circle(c + s * 0.1, c, s * 0.04, rgba((255, 255, 255)))
    elif death_id == 301:  # old age: walking stick and halo
        p.ellipse((c - s * 0.25, s * 0.08, c + s * 0.25, s * 0.22), None, rgba((240, 200, 60)), lw * 1.3)
        p.line([(c + s * 0.1, s * 0.9), (c + s * 0.1, s * 0.35)], rgba((150, 100, 50)), lw * 2)
        p.arc((c - s * 0.1, s * 0.26, c + s * 0.14, s * 0.46), 180, 360, rgba((150, 100, 50)), lw * 2)
        p.text(c - s * 0.2, s * 0.65, "寿", s * 0.3, ink)
    return p


def death_icon(death_id, s, foods_by_death, events_by_death):
    """Picture of one death cause: its food, its adventure scene, or its hazard icon."""
    if death_id in foods_by_death:
        return food(foods_by_death[death_id], 1, s)
    if death_id in events_by_death:
        sc = adventure_scene(events_by_death[death_id], s, s)
        return sc
    return hazard_icon(death_id, s)
