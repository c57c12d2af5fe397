"""Status view and the two collections: panels, headers, tiles and one icon per death cause."""
from artlib import P, Pic, button_pair, darker, label_image, panel, rgba, solid
from shapes import death_icon, hazard_icon, tolpi

RUST = (192, 54, 0)


def header_with_captions(top, bottom, w=600, h=100):
    p = Pic(w, h)
    p.rrect((2, 2, w - 2, h - 2), 22, rgba((255, 246, 225)), rgba(RUST), 4)
    p.text(60, 30, top, 28, rgba(RUST), anchor="lm")
    p.text(60, 73, bottom, 28, rgba(RUST), anchor="lm")
    p.rrect((420, 12, 570, 48), 10, rgba(P["white"]))
    p.rrect((420, 56, 570, 92), 10, rgba(P["white"]))
    return p


def big_button(text, icon, color, pressed, w=420, h=140):
    p = Pic(w, h)
    d = 4 if pressed else 0
    p.rrect((4, 10, w - 4, h - 2), 26, rgba(darker(color, 0.6)))
    p.rrect((4, 4 + d, w - 4, h - 8 + d), 26, rgba(darker(color, 0.85) if pressed else color), rgba(P["white"]), 4)
    p.paste_center(icon, 80, h / 2 + d - 2)
    p.fit_text(270, h / 2 + d - 2, text, 40, 250, rgba(P["white"]), stroke=3, stroke_fill=rgba(darker(color, 0.45)))
    return p


def build(ctx):
    foods_by_death = {int(f["death_id"]): int(f["id"]) for f in ctx.master["foods"]}
    events_by_death = {int(e["death_id"]): int(e["id"]) for e in ctx.master["events"]}
    ctx.save("status_title@2x.png", label_image(260, 60, "ステータス", 40, P["white"], (150, 70, 10)))
    ctx.save("status_detail_bg@2x.png", panel(600, 900, (255, 250, 238), (250, 150, 40), radius=30, width=6))
    ctx.save("status_label_now@2x.png", label_image(320, 54, "今のトルピ", 36, RUST, P["white"]))
    fr = Pic(240, 200)
    fr.rrect((3, 3, 237, 197), 24, rgba((200, 235, 255)), rgba(RUST), 5)
    ctx.save("status_bg_tolpi@2x.png", fr)
    pp = Pic(300, 120)
    pp.rrect((3, 3, 297, 117), 20, rgba(P["white"]), rgba(RUST), 4)
    pp.text(24, 40, "世代", 28, rgba(RUST), anchor="lm")
    pp.text(24, 82, "体重", 28, rgba(RUST), anchor="lm")
    pp.line([(14, 60), (286, 60)], rgba((240, 200, 170)), 2)
    ctx.save("status_bg_param@2x.png", pp)
    skull = hazard_icon(301, 100)
    dead_icon = tolpi(1, 1, 110, 94, dead=True)
    for name, img in {"status_button_dead@2x.png": big_button("死因コレクション", dead_icon, (120, 90, 160), False),
                      "status_button_dead_on@2x.png": big_button("死因コレクション", dead_icon, (120, 90, 160), True),
                      "status_button_scale@2x.png": big_button("進化コレクション", tolpi(5, 1, 110, 94), (40, 160, 170), False),
                      "status_button_scale_on@2x.png": big_button("進化コレクション", tolpi(5, 1, 110, 94), (40, 160, 170), True)}.items():
        ctx.save(name, img)
    ctx.save("status_label_dead@2x.png", label_image(440, 44, "見つけた死に方を見る", 28, RUST, P["white"]))
    ctx.save("status_label_scale@2x.png", label_image(440, 44, "たどり着いたランクを見る", 28, RUST, P["white"]))
    for suffix, (w, h) in (("", (180, 134)), ("_l", (300, 200)), ("_m", (260, 150))):
        c = Pic(w, h)
        c.rrect((3, 3, w - 3, h - 3), 20, rgba(P["white"]), rgba((250, 170, 90)), 4)
        ctx.save(f"status_detail_bg_cell{suffix}@2x.png", c)
    ctx.save("status_detail_dead_header@2x.png", header_with_captions("死に方の発見率", "体重ボーナス"))
    ctx.save("status_detail_scale_header@2x.png", header_with_captions("ランク到達率", "最高体重"))
    unknown = Pic(120, 120)
    unknown.rrect((4, 4, 116, 116), 20, rgba((200, 200, 210)), rgba((150, 150, 165)), 3)
    unknown.text(60, 62, "?", 70, rgba(P["white"]), stroke=3, stroke_fill=rgba((150, 150, 165)))
    ctx.save("status_detail_dead_icon_0@2x.png", unknown)
    for i, d in enumerate(ctx.master["death_list"], start=1):
        ic = Pic(120, 120)
        ic.rrect((4, 4, 116, 116), 20, rgba((255, 236, 236)), rgba(P["red"]), 3)
        ic.paste_center(death_icon(int(d["id"]), 96, foods_by_death, events_by_death), 60, 60)
        ctx.save(f"status_detail_dead_icon_{i}@2x.png", ic)
    ctx.save("collection_bg_popup-hd.png", panel(500, 720, (255, 250, 238), (250, 150, 40), radius=30, width=8, inner=(255, 210, 150)))
    for name, img in button_pair("collection_button_close", 240, 76, "とじる", P["btn_grey"], size=34).items():
        ctx.save(name, img)
    ctx.save("bg_overlay-hd.png", solid(640, 1136, (0, 0, 0, 160)))
