"""Home screen: stages per rank, status bar, top buttons, bottom tabs, cut-in panels, shared bits."""
import math
import random

from artlib import P, Pic, button, button_pair, darker, label_image, lighter, panel, rgba, solid
from shapes import RANKS, tolpi

# (top colour, bottom colour, sand colour, decoration) per rank; the sea gets deeper and richer.
STAGES = {
    1: ((150, 226, 250), (60, 170, 230), (250, 230, 170), "lagoon"),
    2: ((120, 210, 245), (40, 150, 215), (248, 214, 160), "coral"),
    3: ((100, 200, 200), (30, 120, 150), (220, 200, 140), "kelp"),
    4: ((90, 170, 220), (30, 90, 170), (190, 170, 140), "rocks"),
    5: ((70, 150, 230), (20, 60, 150), (200, 190, 160), "open"),
    6: ((80, 110, 200), (30, 30, 110), (170, 150, 140), "twilight"),
    7: ((120, 60, 140), (30, 20, 80), (160, 120, 110), "royal"),
    8: ((255, 200, 140), (220, 120, 120), (255, 225, 170), "sunset"),
    11: ((40, 20, 80), (10, 10, 40), (120, 100, 160), "cosmic"),
}


def stage(rank, w=640, h=960):
    top, bottom, sand, deco = STAGES[rank]
    p = Pic(w, h)
    p.vgradient((0, 0, w, h), top + (255,), bottom + (255,))
    rnd = random.Random(rank)
    ink = rgba(darker(bottom, 0.6))
    # light rays from the surface
    if deco not in ("cosmic", "twilight"):
        for i in range(5):
            x = 60 + i * 130 + rnd.randint(-20, 20)
            p.poly([(x, 0), (x + 50, 0), (x + 150, h * 0.7), (x + 60, h * 0.7)], rgba((255, 255, 255), 28))
    if deco == "cosmic":
        for i in range(90):
            p.star(rnd.randint(0, w), rnd.randint(0, int(h * 0.8)), rnd.randint(2, 6), rgba((255, 255, 220), rnd.randint(120, 255)), points=4, inner=0.35)
        for i, c in enumerate([(255, 90, 90), (255, 200, 60), (90, 220, 120), (80, 160, 255), (180, 110, 240)]):
            p.arc((-200, 160 + i * 22, w + 200, 1100 + i * 22), 200, 340, rgba(c, 90), 14)
    if deco == "sunset":
        p.circle(w * 0.75, h * 0.12, 70, rgba((255, 240, 180), 200))
    # sea floor
    floor = h - 170
    pts = [(0, h)] + [(x, floor + 18 * math.sin(x / 90 + rank)) for x in range(0, w + 1, 16)] + [(w, h)]
    p.poly(pts, rgba(sand))
    p.poly([(0, h)] + [(x, floor + 50 + 12 * math.sin(x / 60 + rank * 2)) for x in range(0, w + 1, 16)] + [(w, h)],
           rgba(darker(sand, 0.9)))
    # decorations on the floor, kept low so the food band (340-800 on the canvas) stays clear
    if deco in ("lagoon", "coral", "sunset"):
        for i in range(6):
            x = rnd.randint(20, w - 20)
            col = rnd.choice([(255, 120, 140), (255, 170, 80), (250, 110, 180)])
            for k in range(3):
                a = math.radians(-90 + (k - 1) * 30)
                p.line([(x, floor + 30), (x + math.cos(a) * 40, floor + 30 + math.sin(a) * 50)], rgba(col), 10)
    if deco in ("kelp", "lagoon", "rocks", "open"):
        for i in range(7):
            x = rnd.randint(10, w - 10)
            hh = rnd.randint(80, 200 if deco == "kelp" else 120)
            pts = [(x + 10 * math.sin(t * 0.8 + i), floor + 40 - t * hh / 8) for t in range(9)]
            p.line(pts, rgba((50, 160, 90) if deco != "rocks" else (90, 140, 80)), 12)
    if deco in ("rocks", "twilight", "royal"):
        for i in range(5):
            x = rnd.randint(0, w)
            r = rnd.randint(30, 70)
            p.ellipse((x - r * 1.4, floor + 20 - r, x + r * 1.4, floor + 40 + r * 0.5), rgba(darker(sand, 0.6)), ink, 3)
    if deco == "royal":
        p.poly([(w * 0.7, floor + 10), (w * 0.78, floor - 140), (w * 0.86, floor + 10)], rgba((200, 60, 80)), ink, 3)
        p.poly([(w * 0.74, floor - 100), (w * 0.78, floor - 180), (w * 0.82, floor - 100)], rgba((240, 190, 60)), ink, 3)
    if deco == "twilight":
        for i in range(12):
            p.circle(rnd.randint(0, w), rnd.randint(100, 700), rnd.randint(2, 4), rgba((200, 255, 255), 180))
    # small bubbles
    for i in range(10):
        p.circle(rnd.randint(0, w), rnd.randint(150, floor), rnd.randint(4, 10), None, rgba((255, 255, 255), 120), 2)
    mp_plate(p)
    return p


# The game writes the MP count in dark brown, right-aligned at x 200, 160 below the stage's top and
# at most 120 wide; a light plate keeps it readable on the darkest stage.
MP_PLATE = (64, 136, 216, 186)


def mp_plate(p):
    p.rrect(MP_PLATE, 20, rgba((255, 250, 236), 235), rgba((255, 255, 255)), 3)


def status_panel(w=600, h=110):
    p = Pic(w, h)
    p.rrect((2, 4, w - 2, h - 2), 22, rgba((0, 0, 0), 60))
    p.rrect((2, 0, w - 2, h - 6), 22, rgba((30, 90, 160), 225), rgba((255, 255, 255)), 4)
    p.text(64, 40, "代目", 24, rgba(P["white"]), anchor="lm")
    p.rrect((128, 22, 206, 56), 12, rgba((255, 255, 255), 60))
    p.text(167, 39, "ランク", 20, rgba(P["white"]))
    p.text(564, 46, "kg", 26, rgba(P["white"]), anchor="lm")
    # slot of the weight bar (the bar itself is home_bar_weight)
    p.rrect((30, 70, 582, 100), 14, rgba((10, 40, 90)), rgba((255, 255, 255), 200), 2)
    return p


def weight_bar(w=540, h=24):
    p = Pic(w, h)
    p.vgradient((0, 0, w, h), (255, 230, 90, 255), (255, 140, 20, 255))
    p.rect((0, 2, w, h * 0.4), rgba((255, 255, 255), 90))
    return p


def round_icon_button(kind, pressed, s=72):
    color = {"lobi": (90, 190, 90), "ranking": (250, 170, 40), "camera": (80, 140, 230), "settings": (140, 140, 160)}[kind]
    p = Pic(s, s)
    d = 3 if pressed else 0
    p.circle(s / 2, s / 2 + 3, s / 2 - 3, rgba(darker(color, 0.6)))
    p.circle(s / 2, s / 2 + d, s / 2 - 4, rgba(darker(color, 0.85) if pressed else color), rgba(P["white"]), 3)
    c, cy = s / 2, s / 2 + d
    ink = rgba(P["white"])
    if kind == "lobi":
        p.rrect((c - 20, cy - 16, c + 20, cy + 10), 8, ink)
        p.poly([(c - 8, cy + 8), (c - 14, cy + 20), (c + 2, cy + 8)], ink)
        p.text(c, cy - 3, "Lobi", 13, rgba(darker(color, 0.6)))
    elif kind == "ranking":
        p.poly([(c - 18, cy + 12), (c - 20, cy - 12), (c - 9, cy - 2), (c, cy - 18), (c + 9, cy - 2), (c + 20, cy - 12), (c + 18, cy + 12)], ink)
        p.rect((c - 18, cy + 12, c + 18, cy + 18), ink)
    elif kind == "camera":
        p.rrect((c - 20, cy - 12, c + 20, cy + 16), 6, ink)
        p.rect((c - 8, cy - 18, c + 8, cy - 10), ink)
        p.circle(c, cy + 2, 9, rgba(color))
        p.circle(c, cy + 2, 5, ink)
    else:
        for a in range(0, 360, 45):
            r = math.radians(a)
            p.circle(c + math.cos(r) * 16, cy + math.sin(r) * 16, 6, ink)
        p.circle(c, cy, 15, ink)
        p.circle(c, cy, 6, rgba(color))
    return p


TABS = [("event", "冒険", (240, 110, 60)), ("skill", "パワーアップ", (60, 170, 90)),
        ("collection", "コレクション", (70, 130, 230)), ("app", "おすすめ", (230, 90, 170))]


def tab(label, color, state, w=142, h=96):
    if state == "disable":
        color = (150, 150, 160)
    p = Pic(w, h)
    dep = 2 if state == "on" else 6
    p.rrect((2, 8, w - 2, h - 2), 18, rgba(darker(color, 0.6)))
    top = darker(color, 0.85) if state == "on" else color
    p.rrect((2, 2 + (dep if state == "on" else 0), w - 2, h - 2 - (0 if state == "on" else dep)), 18, rgba(top), rgba(P["white"]), 3)
    y = h * 0.64 + (dep if state == "on" else 0) - 2
    p.fit_text(w / 2, y, label, 26, w - 14, rgba(P["white"]), stroke=2, stroke_fill=rgba(darker(color, 0.45)))
    if state == "disable":
        p.rrect((w / 2 - 12, 14, w / 2 + 12, 36), 4, rgba((90, 90, 100)))
        p.arc((w / 2 - 9, 4, w / 2 + 9, 26), 180, 360, rgba((90, 90, 100)), 4)
    return p


def tab_icon(kind, s=64):
    p = Pic(s, s)
    ink = rgba(P["ink"])
    c = s / 2
    if kind == "event":  # treasure map with an X
        p.poly([(8, 14), (26, 8), (40, 14), (56, 8), (56, 52), (40, 58), (26, 52), (8, 58)], rgba((250, 230, 180)), ink, 2.5)
        p.line([(34, 26), (46, 38)], rgba(P["red"]), 4)
        p.line([(46, 26), (34, 38)], rgba(P["red"]), 4)
        p.line([(14, 48), (20, 40), (28, 42)], ink, 2)
    elif kind == "skill":  # arrow up
        p.poly([(c, 6), (58, 32), (42, 32), (42, 58), (22, 58), (22, 32), (6, 32)], rgba((255, 220, 60)), ink, 3)
    elif kind == "collection":  # book
        p.rrect((8, 10, 56, 56), 4, rgba((120, 170, 250)), ink, 3)
        p.line([(c, 10), (c, 56)], ink, 3)
        p.star(20, 30, 8, rgba((255, 230, 90)))
    else:  # gift box
        p.rect((10, 26, 54, 56), rgba((250, 120, 170)), ink, 3)
        p.rect((6, 18, 58, 28), rgba((250, 150, 190)), ink, 3)
        p.rect((28, 18, 36, 56), rgba((255, 230, 90)))
        p.circle(24, 14, 7, None, ink, 3)
        p.circle(40, 14, 7, None, ink, 3)
    p.shadow(2, 2, 80)
    return p


def badge(n, s=44):
    p = Pic(s, s)
    p.circle(s / 2, s / 2, s / 2 - 2, rgba(P["red"]), rgba(P["white"]), 3)
    p.text(s / 2, s / 2, str(n), 26, rgba(P["white"]))
    return p


def arrow_down(w=40, h=30):
    p = Pic(w, h)
    p.poly([(3, 3), (w - 3, 3), (w / 2, h - 3)], rgba(P["red"]), rgba(P["white"]), 3)
    return p


def splash():
    p = Pic(640, 1136)
    p.vgradient((0, 0, 640, 1136), (150, 226, 250, 255), (30, 110, 200, 255))
    p.text(320, 380, "トルピ", 120, rgba(P["white"]), stroke=8, stroke_fill=rgba((30, 90, 160)))
    p.text(320, 480, "とつぜん死ぬ育成ゲーム", 34, rgba(P["white"]), stroke=3, stroke_fill=rgba((30, 90, 160)))
    p.paste_center(tolpi(1, 1, 300, 255), 320, 700)
    return p


def build(ctx):
    for r in RANKS:
        ctx.save(f"home_bg_{r}-hd.png", stage(r))
    ctx.save("home_bg_status-hd.png", status_panel())
    ctx.save("home_bar_weight-hd.png", weight_bar())
    for kind in ("lobi", "ranking", "camera", "settings"):
        ctx.save(f"home_btn_{kind}-hd.png", round_icon_button(kind, False))
        ctx.save(f"home_btn_{kind}_on-hd.png", round_icon_button(kind, True))
    for kind, label, color in TABS:
        ctx.save(f"home_tab_{kind}-hd.png", tab(label, color, "normal"))
        ctx.save(f"home_tab_{kind}_on-hd.png", tab(label, color, "on"))
        if kind in ("event", "skill"):
            ctx.save(f"home_tab_{kind}_disable-hd.png", tab(label, color, "disable"))
        ctx.save(f"home_tab_icon_{'recommend' if kind == 'app' else kind}-hd.png", tab_icon(kind))
    for n in (1, 2, 3):
        ctx.save(f"home_badge_{n}-hd.png", badge(n))
    b = Pic(36, 36)
    b.circle(18, 18, 15, rgba((220, 245, 255), 110), rgba((255, 255, 255), 230), 2.5)
    b.arc((8, 8, 24, 24), 180, 260, rgba((255, 255, 255)), 3)
    ctx.save("icon_bubble-hd.png", b)
    ex = Pic(80, 100)
    ex.burst(40, 50, 38, 48, 10, rgba((255, 220, 40)), depth=0.3, seed=3)
    ex.text(40, 52, "!", 70, rgba(P["red"]), stroke=4, stroke_fill=rgba(P["white"]))
    ctx.save("home_icon_exclamation-hd.png", ex)
    # cut-in pieces
    ctx.save("home_bg_cutin_overlay-hd.png", solid(640, 960, (0, 0, 0, 150)))
    cut = panel(600, 720, (255, 250, 235), (90, 60, 40), radius=30, width=8, inner=(230, 200, 160))
    ctx.save("home_bg_cutin-hd.png", cut)
    fb = Pic(150, 150)
    fb.rrect((4, 4, 146, 146), 18, rgba(P["white"]), rgba(P["red"]), 6)
    fb.text(75, 20, "食べた物", 18, rgba(P["red"]))
    ctx.save("home_bg_cutin_popup-hd.png", fb)
    ctx.save("icon_arrow_down.png", arrow_down())
    ctx.save("whiteout-hd.png", solid(640, 1136, (255, 255, 255)))
    safe = panel(620, 260, (255, 255, 240), (60, 160, 80), radius=26, width=8)
    safe.text(310, 100, "セーフ！！", 84, rgba((60, 170, 80)), stroke=5, stroke_fill=rgba(P["white"]))
    safe.text(310, 196, "なんとか生きのびた…", 34, rgba(P["ink"]))
    ctx.save("home_bg_cutin_safe-hd.png", safe)
    tb = panel(600, 240, (255, 250, 235), (240, 150, 40), radius=26, width=8, inner=(255, 210, 120))
    for x, y in [(50, 50), (550, 50), (50, 190), (550, 190)]:
        tb.star(x, y, 18, rgba((255, 210, 60)))
    # The box stands on the stage's bottom edge, whose lowest 38 units lie under the letterbox
    # bar: clear bands above and below keep the whole frame (and its centred text) in view.
    tbox = Pic(600, 320)
    tbox.paste_center(tb, 300, 160)
    ctx.save("home_bg_cutin_textbox-hd.png", tbox)
    # letterbox bars: the 960-high pages centred in the 1136 window leave 88 above and below;
    # black like the gap the home stage leaves under the top bar, so the edge reads as one frame
    ctx.save("bg_blank_top-hd.png", solid(640, 88, (0, 0, 0)))
    ctx.save("bg_blank_bottom-hd.png", solid(640, 88, (0, 0, 0)))
    ctx.save("clear.png", solid(4, 4, (0, 0, 0, 0)))
    ctx.save("clearRect.png", solid(120, 120, (0, 0, 0, 0)))
    ctx.save("Default-568h@2x.png", splash())
