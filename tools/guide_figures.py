#!/usr/bin/env python3
"""Draws the guide's figures as SVG: the plane and the screen, and one curve per envelope term.

The curves are measured, not computed here: for each term, pfdtool traces one Euler step of a
modulated stream of speed 1 going up, from points at distance r to the right of the element,
so the first step's height is the envelope's factor at r (the factor times speed times the
time step of 1).

    tools/guide_figures.py PFDTOOL OUTPUT_FOLDER
"""

import json
import math
import os
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 520, 260
LEFT, RIGHT, TOP, BOTTOM = 60, 16, 50, 36

# term: (title, modulation keys, first r, last r)
TERMS = {
    "cosine": ("cosine: (cos(r \u00b7 frequency) + 1) \u00b7 amplitude + offset|"
               "frequency \u03c0/20, amplitude 1, offset 0",
               {"useCosine": 1}, 0.0, 100.0),
    "log": ("log: ln(r) \u00b7 scale|scale 1 (\u2212\u221e at the centre)",
            {"useLog": 1}, 0.05, 100.0),
    "exp": ("exp: exp(r) \u00b7 scale + offset|scale 0.01, offset 0",
            {"useExp": 1, "expScale": 0.01}, 0.0, 8.0),
    "linear": ("linear: r \u00b7 scale + offset|scale 0.02, offset 0.5",
               {"useLinear": 1, "linearScale": 0.02, "linearOffset": 0.5}, 0.0, 100.0),
    "power": ("power: r^exponent \u00b7 scale + offset|exponent 2, scale 0.0004, offset 0",
              {"usePower": 1, "powerScale": 0.0004}, 0.0, 100.0),
    "random": ("random: draw \u00b7 scale + offset|a new draw from 0 to 1 at every evaluation; "
               "scale 1, offset 0", {"useRandom": 1}, 0.0, 100.0),
}


def measure(pfdtool, folder, modulation, first, last, count=200):
    effect = {
        "integratorKind": 0,
        "timeStep": 1.0,
        "maxTracePoints": 1,
        "traceBounds": {"minX": -1e9, "minY": -1e9, "maxX": 1e9, "maxY": 1e9},
        "elementLists": [
            {"items": [{"position": {"x": 0, "y": 0}, "strength": 1,
                        "angle": math.pi / 2, "modulated": 1, "modulation": modulation}]},
            {}, {}, {}],
    }
    source = os.path.join(folder, "term.json")
    built = os.path.join(folder, "term.pfd")
    with open(source, "w") as out:
        json.dump(effect, out)
    subprocess.run([pfdtool, "build", source, "-o", built], check=True)
    radii = [first + (last - first) * k / (count - 1) for k in range(count)]
    starts = ["%r,0" % r for r in radii]
    trace = subprocess.run([pfdtool, "trace", built] + starts, check=True,
                           capture_output=True, text=True).stdout
    factors = {}
    for row in trace.splitlines()[1:]:
        line, point, _, y = row.split(",")
        if point == "1":
            factors[int(line)] = float(y)
    return [(radii[k], factors[k]) for k in sorted(factors)
            if math.isfinite(factors[k])]


def text(x, y, words, size=12, anchor="start", fill="#ddd", weight="normal"):
    words = words.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return ('<text x="%.1f" y="%.1f" font-family="DejaVu Sans, sans-serif" font-size="%d" '
            'text-anchor="%s" fill="%s" font-weight="%s">%s</text>\n'
            % (x, y, size, anchor, fill, weight, words))


def nice_ticks(low, high):
    span = high - low
    step = 10 ** math.floor(math.log10(span / 4)) if span > 0 else 1
    for factor in (1, 2, 5, 10):
        if span / (step * factor) <= 6:
            step *= factor
            break
    tick = math.ceil(low / step) * step
    ticks = []
    while tick <= high + 1e-9:
        ticks.append(round(tick, 10))
        tick += step
    return ticks


def curve_svg(title, points, scatter):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    x0, x1 = min(xs), max(xs)
    y0, y1 = min(min(ys), 0.0), max(max(ys), 1.0)
    pad = (y1 - y0) * 0.05
    y0, y1 = y0 - pad, y1 + pad

    def px(x):
        return LEFT + (x - x0) / (x1 - x0) * (WIDTH - LEFT - RIGHT)

    def py(y):
        return HEIGHT - BOTTOM - (y - y0) / (y1 - y0) * (HEIGHT - TOP - BOTTOM)

    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
           % (WIDTH, HEIGHT, WIDTH, HEIGHT),
           '<rect width="100%" height="100%" fill="#1f1f1f"/>\n',
           text(10, 18, title.split("|")[0], 12, fill="#f2f2f2", weight="bold"),
           text(10, 35, title.split("|")[1], 11, fill="#bbb")]
    for tick in nice_ticks(x0, x1):
        svg.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#444"/>\n'
                   % (px(tick), TOP, px(tick), HEIGHT - BOTTOM))
        svg.append(text(px(tick), HEIGHT - BOTTOM + 14, "%g" % tick, 10, "middle"))
    for tick in nice_ticks(y0, y1):
        svg.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="%s"/>\n'
                   % (LEFT, py(tick), WIDTH - RIGHT, py(tick), "#888" if tick == 0 else "#444"))
        svg.append(text(LEFT - 6, py(tick) + 4, "%g" % tick, 10, "end"))
    svg.append(text((LEFT + WIDTH - RIGHT) / 2, HEIGHT - 6,
                    "distance r from the element (plane units)", 11, "middle"))
    svg.append('<text transform="translate(16 %.1f) rotate(-90)" font-family="DejaVu Sans, '
               'sans-serif" font-size="11" text-anchor="middle" fill="#ddd">factor</text>\n'
               % ((TOP + HEIGHT - BOTTOM) / 2))
    if scatter:
        for x, y in points:
            svg.append('<circle cx="%.1f" cy="%.1f" r="1.6" fill="#ffd100"/>\n' % (px(x), py(y)))
    else:
        path = " ".join("%.1f,%.1f" % (px(x), py(y)) for x, y in points)
        svg.append('<polyline points="%s" fill="none" stroke="#ffd100" stroke-width="2"/>\n' % path)
    svg.append("</svg>\n")
    return "".join(svg)


def plane_svg():
    """The table rectangle on the plane and the screen it becomes, with a 4 x 3 grid."""
    w, h = 700, 350
    fx, fy, fw, fh = 150, 50, 320, 204
    cols, rows = 4, 3
    cw, ch = fw / cols, fh / rows
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
           % (w, h, w, h), '<rect width="100%" height="100%" fill="#1f1f1f"/>\n',
           '<defs><marker id="a" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="7" '
           'markerHeight="7" orient="auto"><path d="M0,0 L10,5 L0,10 z" fill="#ddd"/></marker></defs>\n',
           text(10, 22, "The plane and the screen: the table rectangle (domain) seen as the "
                "visualiser's screen", 12, fill="#f2f2f2", weight="bold")]
    for j in range(rows):
        for i in range(cols):
            x, y = fx + i * cw, fy + j * ch
            svg.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="none" '
                       'stroke="#666"/>\n' % (x, y, cw, ch))
            svg.append('<circle cx="%.1f" cy="%.1f" r="3.5" fill="#ffd100"/>\n' % (x, y))
            svg.append(text(x + cw / 2, y + ch / 2 + 4, "cell (%d, %d)" % (i, j), 11, "middle"))
    svg.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#bbb" '
               'stroke-width="2"/>\n' % (fx, fy, fw, fh))
    svg.append(text(fx - 8, fy - 6, "(minX, maxY)", 11, "end"))
    svg.append(text(fx + fw + 8, fy + fh + 14, "(maxX, minY)", 11))
    svg.append(text(fx - 8, fy + fh + 14, "(minX, minY)", 11, "end"))
    svg.append(text(fx + fw + 8, fy - 6, "(maxX, maxY)", 11))
    # Axes of the plane: x to the right, y up (up on the screen too).
    ox, oy = 40, fy + fh - 40
    svg.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#ddd" stroke-width="2" '
               'marker-end="url(#a)"/>\n' % (ox, oy, ox + 70, oy))
    svg.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#ddd" stroke-width="2" '
               'marker-end="url(#a)"/>\n' % (ox, oy, ox, oy - 70))
    svg.append(text(ox + 74, oy + 4, "x", 12))
    svg.append(text(ox - 4, oy - 76, "y", 12))
    # Columns and rows of the table.
    svg.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#ddd" marker-end="url(#a)"/>\n'
               % (fx, fy + fh + 30, fx + fw, fy + fh + 30))
    svg.append(text(fx + fw / 2, fy + fh + 46, "column i = 0 \u2026 W\u22121, dx = (maxX \u2212 minX) / W",
                    11, "middle"))
    svg.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#ddd" marker-end="url(#a)"/>\n'
               % (fx + fw + 30, fy, fx + fw + 30, fy + fh))
    svg.append(text(fx + fw + 38, fy + fh / 2 - 8, "row j = 0 \u2026 H\u22121", 11))
    svg.append(text(fx + fw + 38, fy + fh / 2 + 8, "dy = (maxY \u2212 minY) / H", 11))
    svg.append(text(fx + fw + 38, fy + fh / 2 + 24, "row 0 is the top", 11))
    svg.append('<circle cx="%d" cy="%d" r="3.5" fill="#ffd100"/>\n' % (30, h - 22))
    svg.append(text(40, h - 18, "where a cell's point starts: its corner with the smallest x and "
                    "the largest y (its top-left corner on the screen)", 11))
    svg.append("</svg>\n")
    return "".join(svg)


def main():
    pfdtool, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "plane.svg"), "w") as f:
        f.write(plane_svg())
    with tempfile.TemporaryDirectory() as folder:
        for term, (title, modulation, first, last) in TERMS.items():
            points = measure(pfdtool, folder, modulation, first, last)
            with open(os.path.join(out, "envelope-%s.svg" % term), "w") as f:
                f.write(curve_svg(title, points, term == "random"))
            print(os.path.join(out, "envelope-%s.svg" % term))


if __name__ == "__main__":
    main()
