"""Adventures: per-adventure backgrounds, illustrations and titles; start popups; the adventure
screen; its cut-in and the success screen."""
import math

from artlib import P, Pic, button_pair, darker, lighter, panel, rgba, solid, title_plate
from shapes import adventure_scene


def build(ctx):
    for e in ctx.master["events"]:
        eid = int(e["id"])
        big = adventure_scene(eid, 640, 960)
        big.rect((0, 0, 640, 960), rgba((0, 0, 0), 70))
        ctx.save(f"event_bg_all_illust_{eid}-hd.png", big)
        ill = Pic(520, 300)
        ill.paste(adventure_scene(eid, 520, 300), 0, 0)
        ill.rrect((1, 1, 519, 299), 18, None, rgba(P["white"]), 6)
        ctx.save(f"event_bg_illust_{eid}-hd.png", ill)
        ctx.save(f"event_title_{eid}-hd.png", title_plate(480, 84, e["skill_name"], (240, 110, 60), size=40))
    m = Pic(580, 760)
    m.rrect((0, 0, 580, 760), 30, rgba((10, 30, 70), 200), rgba(P["white"]), 5)
    ctx.save("event_bg_popup_main-hd.png", m)
    for name, img in button_pair("event_button_cancel", 220, 100, "やめる", P["btn_grey"], size=40).items():
        ctx.save(name, img)
    for name, img in button_pair("event_button_go", 220, 100, "GO!", P["btn_red"], size=50).items():
        ctx.save(name, img)
    # start popups
    # tall enough for the four lines of the question above the time box
    sp = Pic(520, 520)
    sp.rrect((0, 0, 520, 520), 30, rgba((30, 90, 160), 235), rgba(P["white"]), 6)
    ctx.save("event_bg_popup_start-hd.png", sp)
    ctx.save("event_title_popup_start-hd.png", title_plate(400, 80, "冒険", (240, 110, 60), size=42))
    tb = Pic(420, 56)
    tb.rrect((0, 0, 420, 56), 28, rgba((0, 0, 0), 150))
    ctx.save("event_bg_time_start-hd.png", tb)
    for name, img in button_pair("event_button_start", 280, 90, "出発する", P["btn_red"], size=38).items():
        ctx.save(name, img)
    for name, img in button_pair("event_button_killtime", 300, 90, "ひまつぶし", P["btn_green"], size=36).items():
        ctx.save(name, img)
    for name, img in button_pair("button_close", 220, 80, "とじる", P["btn_grey"], size=34).items():
        ctx.save(name, img)
    for name, img in button_pair("button_close_blue", 240, 84, "とじる", P["btn_blue"], size=36).items():
        ctx.save(name, img)
    # cut-in
    ctx.save("event_bg_cutin_overlay-hd.png", solid(640, 1136, (0, 0, 0, 150)))
    ctx.save("event_bg_cutin-hd.png", panel(600, 760, (255, 250, 235), (90, 60, 40), radius=30, width=8, inner=(230, 200, 160)))
    # success screen
    sb = Pic(600, 760)
    sb.vgradient((0, 0, 600, 760), (255, 240, 170, 255), (255, 170, 80, 255))
    sb.rrect((0, 0, 600, 760), 30, None, rgba(P["white"]), 8)
    for i in range(14):
        sb.star(40 + (i * 83) % 540, 40 + (i * 137) % 680, 10 + i % 3 * 4, rgba((255, 255, 255), 160))
    ctx.save("event_bg_success-hd.png", sb)
    light = Pic(500, 500)
    for i in range(12):
        a0, a1 = math.radians(i * 30), math.radians(i * 30 + 15)
        light.poly([(250, 250), (250 + math.cos(a0) * 250, 250 + math.sin(a0) * 250),
                    (250 + math.cos(a1) * 250, 250 + math.sin(a1) * 250)], rgba((255, 255, 220), 150))
    light.circle(250, 250, 90, rgba((255, 255, 230), 160))
    ctx.save("event_img_light-hd.png", light)
    lab = Pic(460, 100)
    lab.text(230, 50, "冒険成功！", 70, rgba((255, 80, 40)), stroke=6, stroke_fill=rgba(P["white"]))
    ctx.save("event_label_success-hd.png", lab)
    fl = Pic(60, 60)
    fl.star(30, 30, 28, rgba((255, 255, 200)), points=4, inner=0.25)
    fl.circle(30, 30, 6, rgba(P["white"]))
    ctx.save("event_icon_flash-hd.png", fl)
