"""Tutorial popups, the story, the screenshot and game-service popups, switches, credits, and the
falling-star particle texture."""
import math

from artlib import P, Pic, button_pair, darker, lighter, panel, rgba, scaled, title_plate
from shapes import food, tolpi
from sheets import turtle

TUTORIALS = {
    "start": ("トルピを育てよう！", "画面の食べ物を指でなぞると\nトルピが食べて大きくなるよ。\n\nでも食べ物には\n毒があるかも…？", "food"),
    "evolution": ("進化したよ！", "体重が増えると進化して\nMPがもらえるよ。\n\n冒険とパワーアップが\n使えるようになった！", "evo"),
    "fever": ("フィーバータイム！", "金色のカメをタップすると\n10秒間フィーバー！\n\n食べ物がどんどん出てきて\n食べても死なないよ。", "turtle"),
    "event": ("冒険に出かけよう", "ぼうけんポイントを使って冒険へ。\n成功すると体重とMPがもらえる。\n失敗すると…死ぬ。\n\nポイントは1時間に1回復するよ。", "event"),
    "skill": ("パワーアップ", "MPを使って\n新しい食べ物や冒険、\n食べ物の数を買えるよ。\n\nMPは進化・死亡・冒険で\nもらえるよ。", "skill"),
    "dead": ("突然の死", "トルピは死んでしまった…\n\nでも新しい死に方を見つけるほど\n次のトルピは早く大きくなる！\n\n死因コレクションを集めよう。", "dead"),
}


def tutorial(title, body, art, w=560, h=480):
    p = panel(w, h, (255, 252, 240), (40, 140, 230), radius=30, width=8)
    p.rrect((60, 18, w - 60, 78), 26, rgba((40, 140, 230)))
    p.text(w / 2, 48, title, 34, rgba(P["white"]))
    p.text(w / 2, 260, body, 26, rgba(P["ink"]))
    if art == "food":
        p.paste_center(food(1, 1, 70), 90, 130)
        p.paste_center(tolpi(1, 1, 100, 85), w - 90, 130)
    elif art == "turtle":
        p.paste_center(turtle(1, 140, 92), w - 90, 130)
    elif art == "dead":
        p.paste_center(tolpi(1, 1, 110, 94, dead=True), w - 80, 130)
    elif art == "evo":
        p.paste_center(tolpi(2, 1, 110, 94), w - 80, 130)
    return p


def story_sea(w, h, eggs=True):
    p = Pic(w, h)
    p.vgradient((0, 0, w, h), (150, 220, 250, 255), (20, 80, 160, 255))
    for i in range(6):
        x = 40 + i * 110
        p.poly([(x, 0), (x + 40, 0), (x + 120, h * 0.8), (x + 60, h * 0.8)], rgba((255, 255, 255), 30))
    p.poly([(0, h)] + [(x, h - 140 + 16 * math.sin(x / 80)) for x in range(0, w + 1, 20)] + [(w, h)], rgba((240, 220, 170)))
    if eggs:
        for i in range(12):
            p.circle(60 + i * 50, h - 100, 14, rgba((255, 250, 230)), rgba((200, 190, 160)), 2)  # the other eggs
    return p


def story_view(n, w=640, h=960):
    """Views 1, 3 and 5 are whole scenes; 2 and 4 are overlays on the scene beneath."""
    cx, cy = w / 2, h - 526  # where the egg of view 1 comes to rest (526 above the bottom)
    if n == 1:
        return story_sea(w, h)
    if n == 3:  # Tolpi hatches from the shell
        p = story_sea(w, h)
        p.ellipse((cx - 90, cy + 10, cx + 90, cy + 110), rgba((255, 250, 230)), rgba((200, 180, 140)), 4)
        p.poly([(cx - 90, cy + 50), (cx - 60, cy + 20), (cx - 30, cy + 45), (cx, cy + 15), (cx + 30, cy + 45),
                (cx + 60, cy + 20), (cx + 90, cy + 50)], rgba((255, 250, 230)))
        p.paste_center(tolpi(1, 1, 220, 187), cx, cy - 40)
        p.text(cx, 170, "うまれた！", 64, rgba(P["yellow"]), stroke=5, stroke_fill=rgba(P["sea_deep"]))
        return p
    if n == 5:  # off it goes, up towards the light
        p = story_sea(w, h, eggs=False)
        p.circle(cx, 60, 160, rgba((255, 255, 220), 90))
        p.paste_center(tolpi(1, 2, 200, 170), cx, cy + 60)
        for i in range(5):
            p.circle(cx + 40 - i * 8, cy - 60 - i * 50, 8 + i * 2, None, rgba((255, 255, 255), 200), 3)
        # No caption here: the scrolling text runs over this picture.
        return p
    p = Pic(w, h)
    if n == 2:  # the egg cracks
        p.ellipse((cx - 80, cy - 100, cx + 80, cy + 100), rgba((255, 250, 230)), rgba((200, 180, 140)), 4)
        p.line([(cx - 78, cy - 10), (cx - 40, cy + 20), (cx - 8, cy - 18), (cx + 24, cy + 16), (cx + 78, cy - 12)],
               rgba((120, 90, 60)), 6)
        p.text(cx, 170, "ピキッ", 70, rgba(P["white"]), stroke=5, stroke_fill=rgba(P["sea_deep"]))
    elif n == 4:  # the brothers' fate
        p.rect((0, 0, w, h), rgba((20, 10, 40), 110))
        for i in range(7):
            p.paste_center(tolpi(1, 1, 70, 60, dead=True), 70 + i * 85, 690 + (i % 2) * 40)
        p.text(cx, 600, "３億匹のきょうだいは\nみんな死んだ…", 44, rgba(P["white"]), stroke=4, stroke_fill=rgba((40, 20, 60)))
    return p


STORY_TEXT = ("ここは広い海のかたすみ。\n\nひとつのたまごから\nトルピが生まれた。\n\n３億匹のきょうだいは\n"
              "食べられたり 流されたりして\nみんな死んでしまった。\n\nトルピは生きのびた\n最後の一匹。\n\n"
              "でもこの海は\n危険でいっぱい。\n\nえびの殻、ふぐの毒、\n漁師の釣り針…\n\n"
              "いつ死ぬかは\nだれにもわからない。\n\nそれでもトルピは\n今日もごはんを食べる。\n\n"
              "大きくなるために。\n\nもし死んでも\n次のトルピがいる。")


# The scrolling text brings its own dark backing, so it reads over the brightest picture; its
# top and bottom edges fade so the backing slides in and out softly.
STORY_TEXT_BACKING = (8, 18, 48)
STORY_TEXT_BACKING_ALPHA = 215
STORY_TEXT_FADE = 90  # rows of the backing's soft edges
STORY_TEXT_PAD = 90  # rows of full backing between a soft edge and the first or last line


def story_text(w=600):
    lines = STORY_TEXT.count("\n") + 1
    h = 60 + lines * 50 + 2 * (STORY_TEXT_FADE + STORY_TEXT_PAD)
    p = Pic(w, h)
    back, a = STORY_TEXT_BACKING, STORY_TEXT_BACKING_ALPHA
    p.vgradient((0, 0, w, STORY_TEXT_FADE), back + (0,), back + (a,))
    p.vgradient((0, STORY_TEXT_FADE, w, h - STORY_TEXT_FADE), back + (a,), back + (a,))
    p.vgradient((0, h - STORY_TEXT_FADE, w, h), back + (a,), back + (0,))
    p.text(w / 2, h / 2, STORY_TEXT, 36, rgba(P["white"]), stroke=2, stroke_fill=rgba(back), spacing=0.38)
    return p


def story_mask(w=640, h=960):
    """Dark at the top and bottom, clear in the band where the text is read: the text slides in
    from under the bottom edge and out under the top one."""
    dark = (5, 15, 40)
    edge, fade = 130, 110  # rows fully dark, rows fading to clear
    p = Pic(w, h)
    p.vgradient((0, 0, w, edge), dark + (250,), dark + (250,))
    p.vgradient((0, edge, w, edge + fade), dark + (250,), dark + (0,))
    p.vgradient((0, h - edge - fade, w, h - edge), dark + (0,), dark + (250,))
    p.vgradient((0, h - edge, w, h), dark + (250,), dark + (250,))
    return p


def switch(on, pressed, w=120, h=60):
    p = Pic(w, h)
    col = (70, 190, 100) if on else (170, 170, 180)
    if pressed:
        col = darker(col, 0.85)
    p.rrect((2, 2, w - 2, h - 2), h / 2 - 2, rgba(col), rgba(darker(col, 0.6)), 3)
    kx = w - h / 2 if on else h / 2
    p.circle(kx, h / 2, h / 2 - 7, rgba(P["white"]), rgba(darker(col, 0.6)), 2)
    p.text(h / 2 + 6 if on else w - h / 2 - 6, h / 2, "ON" if on else "OFF", 22, rgba(P["white"]))
    return p


# The application icon: the window's, and the desktop's in the hicolor theme's sizes.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def app_icon(s=512):
    p = Pic(s, s)
    m = s * 0.04
    p.rrect((m, m, s - m, s - m), s * 0.2, rgba((60, 170, 230)), rgba(P["white"]), s * 0.03)
    p.vgradient((m * 2, s * 0.62, s - m * 2, s - m * 2.5), (240, 220, 170, 0), (240, 220, 170, 255))
    p.paste_center(tolpi(1, 1, s * 0.78, s * 0.66), s / 2, s * 0.48)
    return p


def build(ctx):
    icon = app_icon()
    for size in ICON_SIZES:
        ctx.save(f"icons/tolpi_{size}.png", icon if size == 512 else scaled(icon, size, size))
    for key, (title, body, art) in TUTORIALS.items():
        ctx.save(f"popover_bg_tutorial_{key}-hd.png", tutorial(title, body, art))
    for n in range(1, 6):
        ctx.save(f"story_img_0{n}-hd.png", story_view(n))
    egg = Pic(160, 200)
    egg.ellipse((10, 10, 150, 190), rgba((255, 250, 230)), rgba((200, 180, 140)), 4)
    for x, y in [(50, 70), (100, 120), (70, 150)]:
        egg.circle(x, y, 10, rgba((255, 200, 200)))
    ctx.save("story_img_egg-hd.png", egg)
    ctx.save("story_img_mask-hd.png", story_mask())
    ctx.save("story_text-hd.png", story_text())
    sp = panel(560, 600, (30, 90, 160), (255, 255, 255), radius=30, width=6)
    sp.paste_center(turtle(1, 120, 78), 480, 545)  # a corner the text and buttons leave free
    ctx.save("screenshot_bg_popup-hd.png", sp)
    gb = Pic(500, 480)
    gb.rrect((0, 0, 500, 480), 30, rgba((250, 250, 250), 245), rgba((60, 160, 90)), 6)
    ctx.save("gameservices_bg_popup.png", gb)
    ctx.save("gameservices_title.png", title_plate(420, 80, "Google Play ゲーム", (60, 160, 90), size=34))
    for kind, label, color in (("leaderboards", "ランキング", P["btn_orange"]), ("achivements", "実績", P["btn_blue"]),
                               ("login", "ログイン", P["btn_green"]), ("logout", "ログアウト", P["btn_grey"])):
        for name, img in button_pair(f"gameservices_button_{kind}", 400, 90, label, color, suffix=".png", size=38).items():
            ctx.save(name, img)
    for on in (True, False):
        ctx.save(f"switch_{'on' if on else 'off'}@2x.png", switch(on, False))
        ctx.save(f"switch_{'on' if on else 'off'}_on@2x.png", switch(on, True))
    cr = Pic(600, 800)
    cr.rrect((0, 0, 600, 800), 30, rgba((255, 250, 235)), rgba((200, 120, 30)), 6)
    cr.text(300, 80, "トルピ", 64, rgba((240, 110, 60)), stroke=4, stroke_fill=rgba(P["white"]))
    cr.text(300, 420, "企画・開発\nトルピ製作チーム\n\n絵・音\nすべて自作（プログラムで生成）\n\nフォント\nDotGothic16 (SIL Open Font License)\nIPAexゴシック (IPAフォントライセンス)\n\n"
                      "遊んでくれてありがとう！", 28, rgba(P["ink"]))
    cr.paste_center(tolpi(11, 1, 160, 136), 300, 710)
    ctx.save("credit_img-hd.png", cr)
    st = Pic(32, 32)
    st.star(16, 16, 15, rgba(P["white"]), points=5, inner=0.45)
    ctx.save("particles/star.png", st)
