#!/usr/bin/env python3
"""Draws the program's icon and the album file icon for the hicolor theme.

make_icons.py OUTDIR writes OUTDIR/hicolor/<size>/{apps,mimetypes}/NAME.png for
every size and OUTDIR/hicolor/scalable/... as SVG. Both come from one list of
shapes in a 256-unit square, so the pictures and the scalable icon agree; the
pixels are antialiased from each shape's signed distance.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

APP_ICON = "org.example.RiderAzovu"
MIME_ICON = "application-x-rider-azovu-album"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# Shapes: each has an SVG element, a bounding box and a signed distance
# (negative inside) in design units. `grow` widens a shape by an outline.

class Ring:
    """A disc (inner 0) or an annulus around (cx, cy)."""

    def __init__(self, cx, cy, inner, outer):
        self.cx, self.cy, self.inner, self.outer = cx, cy, inner, outer

    def box(self):
        return self.cx - self.outer, self.cy - self.outer, self.cx + self.outer, self.cy + self.outer

    def distance(self, x, y):
        r = math.hypot(x - self.cx, y - self.cy)
        if self.inner <= 0:
            return r - self.outer
        mid, half = (self.inner + self.outer) / 2, (self.outer - self.inner) / 2
        return abs(r - mid) - half

    def svg(self, fill):
        if self.inner <= 0:
            return f'<circle cx="{self.cx:g}" cy="{self.cy:g}" r="{self.outer:g}" fill="{fill}"/>'
        mid, width = (self.inner + self.outer) / 2, self.outer - self.inner
        return (f'<circle cx="{self.cx:g}" cy="{self.cy:g}" r="{mid:g}" fill="none" '
                f'stroke="{fill}" stroke-width="{width:g}"/>')


class Ellipse:
    """An ellipse turned by `angle` degrees (its distance is the usual estimate)."""

    def __init__(self, cx, cy, rx, ry, angle, extra=0.0):
        self.cx, self.cy, self.rx, self.ry, self.angle, self.extra = cx, cy, rx, ry, angle, extra
        a = math.radians(angle)
        self.cos, self.sin = math.cos(a), math.sin(a)

    def grow(self, w):
        return Ellipse(self.cx, self.cy, self.rx, self.ry, self.angle, self.extra + w)

    def box(self):
        r = max(self.rx, self.ry) + self.extra
        return self.cx - r, self.cy - r, self.cx + r, self.cy + r

    def distance(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        u, v = dx * self.cos + dy * self.sin, -dx * self.sin + dy * self.cos
        k0 = math.hypot(u / self.rx, v / self.ry)
        k1 = math.hypot(u / (self.rx * self.rx), v / (self.ry * self.ry))
        d = k0 * (k0 - 1) / k1 if k1 > 0 else -min(self.rx, self.ry)
        return d - self.extra

    def svg(self, fill):
        shape = (f'<ellipse cx="0" cy="0" rx="{self.rx:g}" ry="{self.ry:g}" '
                 f'transform="translate({self.cx:g} {self.cy:g}) rotate({self.angle:g})"')
        if self.extra:
            return shape + f' fill="{fill}" stroke="{fill}" stroke-width="{2 * self.extra:g}"/>'
        return shape + f' fill="{fill}"/>'


class Polygon:
    """A convex polygon, corners clockwise on the screen; grown with round corners."""

    def __init__(self, points, extra=0.0):
        self.points, self.extra = points, extra
        self.edges = []
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            length = math.hypot(x1 - x0, y1 - y0)
            self.edges.append((x0, y0, x1, y1, (y1 - y0) / length, (x0 - x1) / length, length))

    def grow(self, w):
        return Polygon(self.points, self.extra + w)

    def box(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return min(xs) - self.extra, min(ys) - self.extra, max(xs) + self.extra, max(ys) + self.extra

    def distance(self, x, y):
        worst = max((x - x0) * nx + (y - y0) * ny for x0, y0, _, _, nx, ny, _ in self.edges)
        if worst <= 0:
            return worst - self.extra
        # Outside: the nearest edge as a segment, which rounds the grown corners.
        nearest = min(
            math.hypot(x - x0 - t * (x1 - x0), y - y0 - t * (y1 - y0))
            for x0, y0, x1, y1, _, _, length in self.edges
            for t in [min(max(((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / (length * length), 0), 1)])
        return nearest - self.extra

    def svg(self, fill):
        pts = " ".join(f"{x:g},{y:g}" for x, y in self.points)
        if self.extra:
            return (f'<polygon points="{pts}" fill="{fill}" stroke="{fill}" '
                    f'stroke-width="{2 * self.extra:g}" stroke-linejoin="round"/>')
        return f'<polygon points="{pts}" fill="{fill}"/>'


class Sector:
    """The part of an annulus between two angles (degrees, clockwise from +x, under 180 apart)."""

    def __init__(self, cx, cy, inner, outer, start, end):
        self.ring = Ring(cx, cy, inner, outer)
        self.start, self.end = start, end
        a0, a1 = math.radians(start), math.radians(end)
        # The two sides, each keeping the inside of the wedge on its negative side.
        self.sides = ((math.sin(a0), -math.cos(a0)), (-math.sin(a1), math.cos(a1)))

    def box(self):
        return self.ring.box()

    def distance(self, x, y):
        d = self.ring.distance(x, y)
        dx, dy = x - self.ring.cx, y - self.ring.cy
        for nx, ny in self.sides:
            d = max(d, dx * nx + dy * ny)
        return d

    def svg(self, fill):
        r = self.ring
        def at(radius, angle):
            a = math.radians(angle)
            return f"{r.cx + radius * math.cos(a):.3f} {r.cy + radius * math.sin(a):.3f}"
        path = (f"M {at(r.outer, self.start)} A {r.outer:g} {r.outer:g} 0 0 1 {at(r.outer, self.end)} "
                f"L {at(r.inner, self.end)} A {r.inner:g} {r.inner:g} 0 0 0 {at(r.inner, self.start)} Z")
        return f'<path d="{path}" fill="{fill}"/>'


# The artwork: (shape, colour, smallest pixel size that shows it).
RIM, DISC, SHEEN, LABEL, HUB = "#5b6878", "#cfd8e2", "#f3f6f9", "#2f6db5", "#9db4cc"
NOTE, OUTLINE = "#f5a623", "#3a2a10"


def disc(cx, cy, r, small_from):
    s = r / 118
    return [
        (Ring(cx, cy, 14 * s, r), RIM, 0),
        (Ring(cx, cy, 14 * s, r - 5 * s), DISC, 0),
        (Sector(cx, cy, 58 * s, r - 14 * s, 200, 245), SHEEN, small_from),
        (Sector(cx, cy, 58 * s, r - 14 * s, 20, 65), SHEEN, small_from),
        (Ring(cx, cy, 14 * s, 52 * s), LABEL, 0),
        (Ring(cx, cy, 14 * s, 21 * s), HUB, small_from),
    ]


def note():
    head = Ellipse(170, 200, 31, 22, -22)
    stem = Polygon([(192, 78), (205, 78), (205, 196), (192, 196)])
    flag = Polygon([(192, 70), (205, 70), (246, 108), (246, 138), (205, 104)])
    parts = (head, stem, flag)
    return [(p.grow(6), OUTLINE, 0) for p in parts] + [(p, NOTE, 0) for p in parts]


def app_icon():
    return disc(122, 122, 116, 32) + note()


def album_icon():
    page = Polygon([(44, 12), (168, 12), (212, 56), (212, 244), (44, 244)])
    corner = Polygon([(168, 12), (212, 56), (168, 56)])
    return ([(page.grow(5), "#7d848c", 0), (page, "#fbfbfb", 0), (corner, "#d3d8de", 0)]
            + disc(128, 152, 66, 48))


def svg(shapes):
    body = "\n".join("  " + s.svg(c) for s, c, _ in shapes)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            f"{body}\n</svg>\n")


def render(shapes, n):
    scale = n / 256
    pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(n * n)]  # premultiplied
    for shape, colour, small_from in shapes:
        if n < small_from:
            continue
        r, g, b = (c / 255 for c in rgb(colour))
        x0, y0, x1, y1 = shape.box()
        for py in range(max(0, int(y0 * scale) - 1), min(n, int(y1 * scale) + 2)):
            y = (py + 0.5) / scale
            for px in range(max(0, int(x0 * scale) - 1), min(n, int(x1 * scale) + 2)):
                cover = 0.5 - shape.distance((px + 0.5) / scale, y) * scale
                if cover <= 0:
                    continue
                a = min(cover, 1.0)
                p = pixels[py * n + px]
                keep = 1 - a
                p[0] = r * a + p[0] * keep
                p[1] = g * a + p[1] * keep
                p[2] = b * a + p[2] * keep
                p[3] = a + p[3] * keep
    rows = []
    for py in range(n):
        row = bytearray(b"\0")
        for p in pixels[py * n:(py + 1) * n]:
            a = p[3]
            if a <= 0:
                row += b"\0\0\0\0"
            else:
                row += bytes(min(255, round(c / a * 255)) for c in p[:3]) + bytes([round(a * 255)])
        rows.append(bytes(row))
    return png(n, b"".join(rows))


def png(n, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUTDIR")
    root = Path(sys.argv[1]) / "hicolor"
    for name, context, shapes in ((APP_ICON, "apps", app_icon()), (MIME_ICON, "mimetypes", album_icon())):
        folder = root / "scalable" / context
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{name}.svg").write_text(svg(shapes))
        for n in SIZES:
            folder = root / f"{n}x{n}" / context
            folder.mkdir(parents=True, exist_ok=True)
            (folder / f"{name}.png").write_bytes(render(shapes, n))


if __name__ == "__main__":
    main()
