"""Tutorial popups, the story, the screenshot and game-service popups, switches, credits, and the
falling-star particle texture."""
import math

from artlib import P, Pic, button_pair, darker, lighter, panel, rgba, title_plate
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


def tutorial(title, body, art, w=560, h=520):
    p = panel(w, h, (255, 252, 240), (40, 140, 230), radius=30, width=8)
    p.rrect((60, 18, w - 60, 78), 26, rgba((40, 140, 230)))
    p.text(w / 2, 48, title, 34, rgba(P["white"]))
    p.text(w / 2, 270, body, 26, rgba(P["ink"]))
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


def story_view(n, w=640, h=960):
    p = Pic(w, h)
    if n == 1:
        p.vgradient((0, 0, w, h), (150, 220, 250, 255), (20, 80, 160, 255))
        for i in range(6):
            x = 40 + i * 110
            p.poly([(x, 0), (x + 40, 0), (x + 120, h * 0.8), (x + 60, h * 0.8)], rgba((255, 255, 255), 30))
        p.poly([(0, h)] + [(x, h - 140 + 16 * math.sin(x / 80)) for x in range(0, w + 1, 20)] + [(w, h)], rgba((240, 220, 170)))
        for i in range(12):
            p.circle(60 + i * 50, h - 100, 14, rgba((255, 250, 230)), rgba((200, 190, 160)), 2)  # the other eggs
        return p
    p.rect((0, 0, w, h), rgba((0, 0, 0), 0))
    cx, cy = w / 2, 526
    if n == 2:  # the egg cracks
        p.circle(cx, cy - 40, 150, rgba((255, 255, 255), 60))
        p.text(cx, 200, "ピキッ", 70, rgba(P["white"]), stroke=5, stroke_fill=rgba(P["sea_deep"]))
    elif n == 3:  # Tolpi hatches
        p.paste_center(tolpi(1, 1, 240, 204), cx, cy - 180)
        p.text(cx, 170, "うまれた！", 64, rgba(P["yellow"]), stroke=5, stroke_fill=rgba(P["sea_deep"]))
    elif n == 4:  # the brothers' fate
        for i in range(7):
            x = 70 + i * 85
            p.paste_center(tolpi(1, 1, 70, 60, dead=True), x, 760 + (i % 2) * 40)
        p.text(cx, 840 - 700 + 40, "きょうだいは\nみんな死んだ…", 44, rgba(P["white"]), stroke=4, stroke_fill=rgba((40, 20, 60)))
    elif n == 5:  # off it goes
        p.text(cx, 120, "がんばって生きるぞ！", 46, rgba(P["white"]), stroke=4, stroke_fill=rgba(P["sea_deep"]))
    return p


STORY_TEXT = ("ここは広い海のかたすみ。\n\nひとつのたまごから\nトルピが生まれた。\n\n３億匹のきょうだいは\n"
              "食べられたり 流されたりして\nみんな死んでしまった。\n\nトルピは生きのびた\n最後の一匹。\n\n"
              "でもこの海は\n危険でいっぱい。\n\nえびの殻、ふぐの毒、\n漁師の釣り針…\n\n"
              "いつ死ぬかは\nだれにもわからない。\n\nそれでもトルピは\n今日もごはんを食べる。\n\n"
              "大きくなるために。\n\nもし死んでも\n次のトルピがいる。")


def story_text(w=600):
    lines = STORY_TEXT.count("\n") + 1
    h = 60 + lines * 50
    p = Pic(w, h)
    p.text(w / 2, h / 2, STORY_TEXT, 36, rgba(P["white"]), stroke=3, stroke_fill=rgba((10, 20, 50)), spacing=0.38)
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


def build(ctx):
    for key, (title, body, art) in TUTORIALS.items():
        ctx.save(f"popover_bg_tutorial_{key}-hd.png", tutorial(title, body, art))
    for n in range(1, 6):
        ctx.save(f"story_img_0{n}-hd.png", story_view(n))
    egg = Pic(160, 200)
    egg.ellipse((10, 10, 150, 190), rgba((255, 250, 230)), rgba((200, 180, 140)), 4)
    for x, y in [(50, 70), (100, 120), (70, 150)]:
        egg.circle(x, y, 10, rgba((255, 200, 200)))
    ctx.save("story_img_egg-hd.png", egg)
    mask = Pic(640, 960)
    mask.vgradient((0, 0, 640, 960), (5, 15, 40, 200), (5, 15, 40, 140))
    ctx.save("story_img_mask-hd.png", mask)
    ctx.save("story_text-hd.png", story_text())
    sp = panel(560, 600, (30, 90, 160), (255, 255, 255), radius=30, width=6)
    sp.paste_center(turtle(1, 120, 78), 90, 80)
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
