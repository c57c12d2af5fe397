"""Power-up shop: header pieces shared by the secondary screens, menu buttons, list rows and icons."""
from artlib import P, Pic, button_pair, darker, label_image, lighter, rgba, title_plate
from shapes import adventure_scene, food, tolpi


def header(w=640, h=88):
    p = Pic(w, h)
    p.rect((0, 0, w, h - 6), rgba((250, 150, 40)))
    p.rect((0, h - 6, w, h), rgba((190, 100, 20)))
    p.rect((0, 0, w, 8), rgba((255, 200, 110)))
    return p


def close_icon(pressed, s=80):
    p = Pic(s, s)
    d = 3 if pressed else 0
    p.circle(s / 2, s / 2 + 3, s / 2 - 6, rgba((150, 40, 30)))
    p.circle(s / 2, s / 2 + d, s / 2 - 6, rgba((200, 60, 50) if pressed else (235, 80, 60)), rgba(P["white"]), 4)
    p.line([(s * 0.34, s * 0.34 + d), (s * 0.66, s * 0.66 + d)], rgba(P["white"]), 7)
    p.line([(s * 0.66, s * 0.34 + d), (s * 0.34, s * 0.66 + d)], rgba(P["white"]), 7)
    return p


def icon_tile(inner, s=130):
    p = Pic(s, s)
    p.rrect((3, 3, s - 3, s - 3), 20, rgba(P["white"]), rgba((250, 150, 40)), 5)
    p.paste_center(inner, s / 2, s / 2)
    return p


def build(ctx):
    ctx.save("bg_header-hd.png", header())
    ctx.save("icon_close-hd.png", close_icon(False))
    ctx.save("icon_close_on-hd.png", close_icon(True))
    for name, img in button_pair("button_back", 120, 60, "もどる", P["btn_blue"], size=28).items():
        ctx.save(name, img)
    for name, img in button_pair("button_question", 64, 64, "?", P["btn_green"], size=40, radius=30).items():
        ctx.save(name, img)
    # Narrow enough to clear the back button of the lists (title centre 228, back button up to 130).
    ctx.save("skill_title-hd.png", label_image(190, 60, "パワーアップ", 40, P["white"], (150, 70, 10)))
    ctx.save("skill_label_mp-hd.png", label_image(80, 44, "MP", 32, (255, 240, 120), (150, 70, 10)))
    bt = Pic(260, 240)
    bt.ellipse((30, 200, 250, 236), rgba((0, 0, 0), 40))
    bt.paste_center(tolpi(2, 1, 230, 196), 140, 120)
    bt.text(60, 40, "♪", 40, rgba((250, 120, 60)), stroke=2, stroke_fill=rgba(P["white"]))
    ctx.save("bg_tolpi-hd.png", bt)
    d = Pic(580, 110)
    d.rrect((4, 4, 576, 106), 24, rgba(P["white"]), rgba((250, 150, 40)), 4)
    d.text(290, 55, "MPを使って\nトルピをパワーアップ！", 30, rgba(P["brown"]))
    ctx.save("skill_label_description-hd.png", d)
    for kind, label, color in (("live", "冒険を増やす", (240, 110, 60)), ("food", "食べ物を増やす", (60, 170, 90)),
                               ("mount", "食べ物の数を増やす", (70, 130, 230))):
        for name, img in button_pair(f"skill_button_{kind}", 520, 150, label, color, size=44).items():
            ctx.save(name, img)
    for kind, label, color in (("food", "食べ物パワーアップ", (60, 170, 90)), ("live", "冒険パワーアップ", (240, 110, 60)),
                               ("mount", "食べ物の数パワーアップ", (70, 130, 230))):
        # The plate in a band 168 high: centred at 964, the band fills the room from the header's
        # foot (1048) down to the table's top (1048 - 168), so no row covers the plate.
        band = Pic(600, 168)
        band.paste_center(title_plate(600, 96, label, color, size=40), 300, 84)
        ctx.save(f"skill_detail_{kind}_img-hd.png", band)
    cell = Pic(620, 184)
    cell.rrect((4, 6, 616, 182), 24, rgba((20, 60, 110)))
    cell.rrect((4, 2, 616, 176), 24, rgba((40, 110, 190)), rgba(P["white"]), 4)
    ctx.save("skill_detail_bg_cell-hd.png", cell)
    for name, img in button_pair("skill_detail_button_cancel", 170, 80, "やめる", P["btn_grey"], size=32).items():
        ctx.save(name, img)
    for name, img in button_pair("skill_detail_button_get", 190, 80, "買う", P["btn_orange"], size=38).items():
        ctx.save(name, img)
    for f in ctx.master["foods"]:
        ctx.save(f"skill_detail_food_icon_{f['id']}-hd.png", icon_tile(food(int(f["id"]), 1, 104)))
    for e in ctx.master["events"]:
        sc = Pic(116, 116)
        sc.paste(adventure_scene(int(e["id"]), 116, 116), 0, 0)
        ctx.save(f"skill_detail_live_icon_{e['id']}-hd.png", icon_tile(sc))
    for row in ctx.master["power_up_food_num"]:
        inner = Pic(120, 120)
        n = int(row["num"])
        for i, fid in enumerate([1, 2, 3, 4, 5][:min(5, 1 + int(row["id"]) // 2)]):
            inner.paste_center(food(fid, 1, 50), 30 + (i % 3) * 30, 30 + (i // 3) * 26)
        inner.text(60, 92, f"{n}個", 30, rgba(P["brown"]), stroke=3, stroke_fill=rgba(P["white"]))
        ctx.save(f"skill_detail_mount_icon_level{row['id']}-hd.png", icon_tile(inner))
    g = Pic(200, 64)
    g.rrect((4, 4, 196, 60), 12, None, rgba(P["red"]), 5)
    g.text(100, 32, "購入済み", 34, rgba(P["red"]))
    g.rotate(8)
    ctx.save("skill_detail_mount_label_get-hd.png", g)
