"""Small drawing kit for the picture recipes: supersampled shapes, gradients and pixel-font text.

Coordinates are in output pixels with the origin at the top left (Pillow's), y down. Every
picture is drawn at SS times its size and reduced at the end, which smooths the edges.
"""
import math
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 3
PIXEL_FONT = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf"
GOTHIC_FONT = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf"

# One palette for the whole game.
P = {
    "ink": (58, 36, 22),
    "white": (255, 255, 255),
    "cream": (255, 248, 231),
    "sand": (246, 222, 170),
    "sea_deep": (18, 52, 110),
    "sea": (36, 120, 196),
    "sea_light": (120, 196, 240),
    "sea_pale": (208, 238, 252),
    "shop_blue": (154, 225, 255),
    "orange": (255, 126, 1),
    "brown": (99, 37, 0),
    "rust": (192, 54, 0),
    "red": (222, 40, 48),
    "pink": (255, 143, 163),
    "coral": (255, 112, 96),
    "yellow": (255, 214, 64),
    "gold": (240, 180, 30),
    "green": (70, 190, 110),
    "leaf": (40, 150, 80),
    "purple": (150, 100, 200),
    "grey": (150, 150, 160),
    "dark": (30, 30, 40),
    "btn_blue": (40, 140, 230),
    "btn_green": (60, 180, 90),
    "btn_red": (230, 70, 60),
    "btn_orange": (250, 150, 40),
    "btn_grey": (140, 140, 150),
}

_fonts = {}


def font(size, gothic=False):
    key = (size, gothic)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(GOTHIC_FONT if gothic else PIXEL_FONT, int(size))
    return _fonts[key]


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


def darker(c, f=0.75):
    return tuple(max(0, int(v * f)) for v in c[:3])


def lighter(c, f=0.4):
    return tuple(int(v + (255 - v) * f) for v in c[:3])


class Pic:
    """A picture of w x h output pixels drawn at self.ss times that size."""

    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = int(w), int(h)
        # big pictures are smooth enough at 2x and twice as quick
        self.ss = SS if self.w * self.h <= 250000 else 2
        self.img = Image.new("RGBA", (self.w * self.ss, self.h * self.ss), bg)
        self.d = ImageDraw.Draw(self.img)
        self._scratch = None

    def _layer(self, *colors):
        """Draw target: the picture itself, or a scratch layer when a colour is translucent,
        since Pillow replaces pixels instead of blending them."""
        if any(c is not None and len(c) == 4 and c[3] < 255 for c in colors):
            self._scratch = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
            return ImageDraw.Draw(self._scratch)
        self._scratch = None
        return self.d

    def _done(self):
        if self._scratch is not None:
            self.img.alpha_composite(self._scratch)
            self._scratch = None

    def _b(self, box):
        return [v * self.ss for v in box]

    def _p(self, pts):
        return [(x * self.ss, y * self.ss) for x, y in pts]

    # shapes -------------------------------------------------------------------------------
    def rect(self, box, fill, outline=None, width=0):
        self._layer(fill, outline).rectangle(self._b(box), fill=fill, outline=outline, width=int(width * self.ss))
        self._done()

    def rrect(self, box, r, fill, outline=None, width=0):
        self._layer(fill, outline).rounded_rectangle(self._b(box), radius=r * self.ss, fill=fill, outline=outline,
                                                     width=int(width * self.ss))
        self._done()

    def ellipse(self, box, fill, outline=None, width=0):
        self._layer(fill, outline).ellipse(self._b(box), fill=fill, outline=outline, width=int(width * self.ss))
        self._done()

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def poly(self, pts, fill, outline=None, width=0):
        d = self._layer(fill, outline)
        d.polygon(self._p(pts), fill=fill)
        if outline and width:
            d.line(self._p(list(pts) + [pts[0]]), fill=outline, width=int(width * self.ss), joint="curve")
        self._done()

    def line(self, pts, fill, width=2):
        self._layer(fill).line(self._p(pts), fill=fill, width=int(width * self.ss), joint="curve")
        self._done()

    def arc(self, box, start, end, fill, width=2):
        self._layer(fill).arc(self._b(box), start, end, fill=fill, width=int(width * self.ss))
        self._done()

    def pieslice(self, box, start, end, fill):
        self._layer(fill).pieslice(self._b(box), start, end, fill=fill)
        self._done()

    def star(self, cx, cy, r, fill, points=5, inner=0.45, rot=-90, outline=None, width=0):
        pts = []
        for i in range(points * 2):
            rr = r if i % 2 == 0 else r * inner
            a = math.radians(rot + i * 180 / points)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.poly(pts, fill, outline, width)

    def burst(self, cx, cy, rx, ry, spikes, fill, depth=0.25, seed=1, outline=None, width=0):
        rnd = random.Random(seed)
        pts = []
        for i in range(spikes * 2):
            a = 2 * math.pi * i / (spikes * 2)
            k = 1.0 if i % 2 == 0 else 1.0 - depth * (0.7 + 0.6 * rnd.random())
            pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
        self.poly(pts, fill, outline, width)
        return pts

    def vgradient(self, box, top, bottom):
        x0, y0, x1, y1 = [int(v * self.ss) for v in box]
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            a = int(top[3] + (bottom[3] - top[3]) * t) if len(top) > 3 else 255
            self.d.line([(x0, y), (x1 - 1, y)], fill=c + (a,))

    def paste(self, pic, x, y):
        """Composites another Pic (or Image at output scale) with its top left at (x, y)."""
        if isinstance(pic, Pic):
            im = pic.img if pic.ss == self.ss else pic.img.resize((pic.w * self.ss, pic.h * self.ss), Image.LANCZOS)
        else:
            im = pic.resize((pic.width * self.ss, pic.height * self.ss), Image.LANCZOS)
        self.img.alpha_composite(im, (int(x * self.ss), int(y * self.ss)))

    def paste_center(self, pic, cx, cy):
        w = pic.w if isinstance(pic, Pic) else pic.width
        h = pic.h if isinstance(pic, Pic) else pic.height
        self.paste(pic, cx - w / 2, cy - h / 2)

    # text ---------------------------------------------------------------------------------
    def text(self, cx, cy, s, size, fill, stroke=0, stroke_fill=None, gothic=False, anchor="mm",
             spacing=0.25):
        f = font(size * self.ss, gothic)
        self._layer(fill, stroke_fill).multiline_text((cx * self.ss, cy * self.ss), s, font=f, fill=fill, anchor=anchor, align="center",
                              stroke_width=int(stroke * self.ss), stroke_fill=stroke_fill,
                              spacing=int(size * self.ss * spacing))
        self._done()

    def fit_text(self, cx, cy, s, size, max_w, fill, **kw):
        """Text shrunk until it fits max_w."""
        while size > 8:
            f = font(size * self.ss, kw.get("gothic", False))
            bbox = self.d.multiline_textbbox((0, 0), s, font=f, stroke_width=int(kw.get("stroke", 0) * self.ss))
            if bbox[2] - bbox[0] <= max_w * self.ss:
                break
            size -= 1
        self.text(cx, cy, s, size, fill, **kw)

    # output -------------------------------------------------------------------------------
    def shadow(self, offset=4, blur=4, alpha=90):
        """Adds a soft drop shadow under what is drawn so far."""
        a = self.img.getchannel("A")
        sh = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        sh.putalpha(a.point(lambda v: v * alpha // 255))
        sh = sh.filter(ImageFilter.GaussianBlur(blur * self.ss))
        out = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        out.alpha_composite(sh, (0, int(offset * self.ss)))
        out.alpha_composite(self.img)
        self.img = out
        self.d = ImageDraw.Draw(self.img)

    def flip(self):
        self.img = self.img.transpose(Image.FLIP_LEFT_RIGHT)
        self.d = ImageDraw.Draw(self.img)

    def rotate(self, deg):
        self.img = self.img.rotate(deg, resample=Image.BICUBIC)
        self.d = ImageDraw.Draw(self.img)

    def grey(self, keep=0.15):
        r, g, b, a = self.img.split()
        l = Image.merge("RGB", (r, g, b)).convert("L")
        gr = Image.merge("RGBA", (l, l, l, a))
        self.img = Image.blend(gr, self.img, keep)
        self.d = ImageDraw.Draw(self.img)

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def scaled(pic_or_img, w, h):
    im = pic_or_img.result() if isinstance(pic_or_img, Pic) else pic_or_img
    return im.resize((int(w), int(h)), Image.LANCZOS)


def fit_into(im, w, h):
    """Scales an image to fit w x h keeping its aspect."""
    k = min(w / im.width, h / im.height)
    return im.resize((max(1, int(im.width * k)), max(1, int(im.height * k))), Image.LANCZOS)


# ready-made pieces -----------------------------------------------------------------------------
def button(w, h, label, color, size=None, text_color=(255, 255, 255), pressed=False, radius=None,
           icon=None):
    """A rounded, raised button with a pixel-font label; pressed sinks and darkens."""
    p = Pic(w, h)
    r = radius if radius is not None else min(h // 2 - 2, 24)
    base = darker(color, 0.62)
    top = darker(color, 0.82) if pressed else color
    depth = 2 if pressed else 6
    p.rrect((2, 2 + depth, w - 2, h - 2), r, fill=rgba(base))
    p.rrect((2, 2 + (depth if pressed else 0), w - 2, h - 2 - (0 if pressed else depth)), r, fill=rgba(top),
            outline=rgba(darker(color, 0.5)), width=2)
    y0 = 2 + (depth if pressed else 0)
    hh = h - 4 - depth
    p.rrect((10, y0 + 5, w - 10, y0 + hh * 0.42), max(2, r - 8), fill=rgba(lighter(top, 0.35), 110))
    if label:
        size = size or int(hh * 0.52)
        p.fit_text(w / 2, y0 + hh / 2 + 1, label, size, w - 24, rgba(text_color), stroke=2,
                   stroke_fill=rgba(darker(color, 0.45)))
    if icon:
        icon(p, y0, hh)
    return p.result()


def button_pair(name_stem, w, h, label, color, suffix="-hd.png", **kw):
    """{name: image} for a normal and a pressed ("_on") button."""
    return {f"{name_stem}{suffix}": button(w, h, label, color, **kw),
            f"{name_stem}_on{suffix}": button(w, h, label, color, pressed=True, **kw)}


def panel(w, h, fill, border, radius=28, width=6, inner=None):
    p = Pic(w, h)
    p.rrect((3, 3, w - 3, h - 3), radius, fill=rgba(fill) if len(fill) == 3 else fill,
            outline=rgba(border), width=width)
    if inner:
        p.rrect((14, 14, w - 14, h - 14), max(4, radius - 10), fill=None, outline=rgba(inner), width=2)
    return p


def title_plate(w, h, text, color, size=None, text_color=(255, 255, 255)):
    p = Pic(w, h)
    p.rrect((4, 8, w - 4, h - 2), h // 2 - 4, fill=rgba(darker(color, 0.6)))
    p.rrect((4, 2, w - 4, h - 8), h // 2 - 4, fill=rgba(color), outline=rgba(darker(color, 0.55)), width=3)
    p.fit_text(w / 2, h / 2 - 3, text, size or int(h * 0.5), w - 30, rgba(text_color), stroke=3,
               stroke_fill=rgba(darker(color, 0.45)))
    return p.result()


def label_image(w, h, text, size, color, stroke_color=None, stroke=3):
    p = Pic(w, h)
    p.fit_text(w / 2, h / 2, text, size, w - 8, rgba(color), stroke=stroke,
               stroke_fill=rgba(stroke_color or (255, 255, 255)))
    return p.result()


def solid(w, h, color):
    return Image.new("RGBA", (int(w), int(h)), rgba(color) if len(color) == 3 else color)
