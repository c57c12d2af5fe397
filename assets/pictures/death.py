"""Death: the sudden-death words, burst and caption, the result screen, per-cause titles and
pictures, and the death-bonus popup."""
from artlib import P, Pic, button_pair, darker, lighter, panel, rgba
from shapes import adventure_scene, death_icon, food, hazard_icon, tolpi


def word(ch, s=96):
    p = Pic(s, s)
    p.rrect((2, 2, s - 2, s - 2), 10, rgba((20, 0, 0), 230), rgba(P["red"]), 4)
    p.text(s / 2, s / 2 + 2, ch, 78, rgba((255, 40, 40)), stroke=4, stroke_fill=rgba(P["white"]))
    return p


def burst_ring(w=560, h=210):
    """A jagged yellow burst with a see-through middle, so the four words stay readable."""
    p = Pic(w, h)
    p.burst(w / 2, h / 2, w / 2 - 4, h / 2 - 4, 18, rgba((255, 220, 40)), depth=0.28, seed=7, outline=rgba(P["red"]), width=5)
    p.burst(w / 2, h / 2, w / 2 - 36, h / 2 - 30, 18, rgba((230, 30, 30)), depth=0.22, seed=9)
    # hollow centre (cut out)
    from PIL import ImageDraw
    mask = ImageDraw.Draw(p.img)
    ss = p.ss
    mask.rounded_rectangle((int(64 * ss), int(54 * ss), int((w - 64) * ss), int((h - 54) * ss)), radius=18 * ss, fill=(0, 0, 0, 0))
    return p


def caption(w=580, h=150):
    p = Pic(w, h)
    p.text(w / 2, h / 2, "ガーーン！！", 96, rgba((255, 230, 40)), stroke=7, stroke_fill=rgba((160, 0, 0)))
    return p


def result_picture(death_id, foods_by_death, events_by_death, w=300, h=220):
    p = Pic(w, h)
    if death_id in events_by_death:
        p.paste(adventure_scene(events_by_death[death_id], w, h), 0, 0)
    else:
        bg = (255, 235, 235) if death_id < 300 else (255, 245, 210)
        p.rrect((0, 0, w, h), 16, rgba(bg))
        ic = death_icon(death_id, 140, foods_by_death, events_by_death)
        p.paste_center(ic, w * 0.32, h * 0.48)
    dead = tolpi(1, 1, 150, 128, dead=True)
    p.paste_center(dead, w * 0.7, h * 0.6)
    p.rrect((1, 1, w - 1, h - 1), 16, None, rgba(P["ink"]), 4)
    return p


def title(text, w=480, h=72):
    p = Pic(w, h)
    p.rrect((4, 6, w - 4, h - 2), 20, rgba((120, 0, 10)))
    p.rrect((4, 2, w - 4, h - 6), 20, rgba((200, 30, 40)), rgba(P["white"]), 3)
    p.fit_text(w / 2, h / 2 - 2, text, 34, w - 30, rgba(P["white"]), stroke=2, stroke_fill=rgba((110, 0, 0)))
    return p


def bonus_row(caption_text, color, w=440, h=100):
    """Row picture: caption at the left; the game writes the old value at 240 and the new one in the box."""
    p = Pic(w, h)
    p.rrect((2, 2, w - 2, h - 2), 16, rgba(lighter(color, 0.85)), rgba(color), 3)
    p.text(80, 70, caption_text, 22, rgba(darker(color, 0.7)))
    return p


def build(ctx):
    foods_by_death = {int(f["death_id"]): int(f["id"]) for f in ctx.master["foods"]}
    events_by_death = {int(e["death_id"]): int(e["id"]) for e in ctx.master["events"]}
    for i, ch in enumerate("突然の死", start=1):
        ctx.save(f"img_deadend_{i}-hd.png", word(ch))
    ctx.save("img_deadend_5-hd.png", burst_ring())
    ctx.save("img_deadend_6-hd.png", caption())
    bg = Pic(640, 960)
    # Light, so the black "最終体重:" and weight under the panel read well.
    bg.vgradient((0, 0, 640, 960), (225, 218, 240, 255), (178, 168, 212, 255))
    for x in range(40, 640, 120):
        for y in range(60, 960, 140):
            bx = x + (y // 140 % 2) * 60
            bg.circle(bx, y, 10, None, rgba((255, 255, 255), 110), 2)
    ctx.save("event_bg-hd.png", bg)
    ctx.save("bg_popup_dead-hd.png", panel(580, 660, (255, 250, 240), (110, 70, 50), radius=30, width=8, inner=(220, 190, 160)))
    ctx.save("bg_popup_dead_l-hd.png", panel(500, 780, (255, 250, 240), (110, 70, 50), radius=30, width=8, inner=(220, 190, 160)))
    hl = Pic(540, 60)
    hl.poly([(0, 8), (540, 8), (520, 30), (540, 52), (0, 52), (20, 30)], rgba((40, 30, 40)), rgba(P["white"]), 2)
    hl.text(270, 30, "トルピは死んでしまった…", 30, rgba(P["white"]))
    ctx.save("headline_dead_result-hd.png", hl)
    for d in ctx.master["death_list"]:
        did = int(d["id"])
        ctx.save(f"title_dead_result_{did}-hd.png", title(d["name"]))
        ctx.save(f"img_dead_result_{did}-hd.png", result_picture(did, foods_by_death, events_by_death))
    for name, img in button_pair("button_newgame", 260, 90, "次の世代へ", P["btn_orange"], size=34).items():
        ctx.save(name, img)
    for name, img in button_pair("button_share_android", 280, 80, "シェアする", P["btn_blue"], suffix=".png", size=32).items():
        ctx.save(name, img)
    # death-bonus popup
    b = panel(560, 600, (255, 250, 235), (240, 150, 40), radius=30, width=8)
    b.rrect((90, 12, 470, 72), 26, rgba((240, 150, 40)))
    b.text(280, 42, "死亡ボーナス", 34, rgba(P["white"]))
    b.rrect((40, 132, 520, 180), 14, rgba((255, 235, 200)))  # rank name sits at y 156 from the top
    b.text(70, 105, "死んだ時のランク", 20, rgba(P["brown"]), anchor="lm")
    b.rrect((40, 212, 520, 262), 14, rgba((255, 235, 200)))  # "+N pt" sits here
    b.text(60, 237, "もらえるMP", 22, rgba(P["brown"]), anchor="lm")
    ctx.save("popover_bonus_bg-hd.png", b)
    ctx.save("popover_bonus_label_survive-hd.png", bonus_row("生存率", (0, 73, 164)))
    ctx.save("popover_bonus_label_weight-hd.png", bonus_row("体重ボーナス", (224, 129, 21)))
    for kind, color in (("survive", (0, 110, 220)), ("weight", (240, 140, 30))):
        a = Pic(30, 30)
        a.poly([(2, 6), (18, 6), (18, 0), (29, 15), (18, 30), (18, 24), (2, 24)], rgba(color))
        ctx.save(f"popover_bonus_icon_arrow_{kind}-hd.png", a)
        sb = Pic(110, 44)
        sb.rrect((1, 1, 109, 43), 14, rgba(color), rgba(P["white"]), 2)
        ctx.save(f"popover_bonus_bg_{kind}-hd.png", sb)
    for name, img in button_pair("popover_button_ok", 200, 80, "OK", P["btn_green"], size=38).items():
        ctx.save(name, img)
