#!/usr/bin/env python3
"""Draws Scourwell's pictures: the application icon and the main window's logo.

The picture is a shield in the product's blue with a green broom sweeping across it
and a few sparkles. Both files are 256-colour (8 bits per pixel, palette) Windows
bitmaps written byte by byte, so this needs nothing beyond Python's standard library:

    python3 resources/art/draw.py            # rewrites mainicon.ico and logo.bmp here

The output is deterministic; the build uses the committed files, so run this again
only after changing the drawing, and commit its output with it.
"""

import math
import pathlib
import struct

BLUE = (16, 107, 173)
LIGHT_BLUE = (58, 146, 211)
DARK_BLUE = (9, 66, 112)
GREEN = (131, 166, 1)
LIGHT_GREEN = (168, 201, 40)
DARK_GREEN = (86, 112, 0)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

SUPERSAMPLING = 5  # samples per pixel along each axis, for smooth edges


# --- shapes, in picture units: (0, 0) top left, (1, 1) bottom right -------------------

def in_shield(x, y, inset):
    """A heater shield: a gently arched top, straight sides, a pointed foot."""
    half_width = 0.36 - inset
    u = (x - 0.5) / half_width
    if abs(u) > 1.0 or y < 0.06 + inset + 0.035 * u * u:
        return False
    shoulder = 0.44
    if y <= shoulder:
        return True
    foot = 0.95 - 2.2 * inset
    t = (y - shoulder) / (foot - shoulder)
    return t <= 1.0 and abs(u) <= 1.0 - t ** 1.7


def in_star(x, y, cx, cy, radius):
    """A four-pointed sparkle."""
    dx = abs(x - cx) / radius
    dy = abs(y - cy) / radius
    return math.sqrt(dx) + math.sqrt(dy) <= 1.0


class Broom:
    """A broom lying along the line from the handle's top to the bristles' tips."""

    TOP = (0.90, 0.07)
    FERRULE = (0.40, 0.60)
    BRISTLE_LENGTH = 0.27
    FERRULE_LENGTH = 0.07

    def __init__(self):
        dx = self.FERRULE[0] - self.TOP[0]
        dy = self.FERRULE[1] - self.TOP[1]
        self.length = math.hypot(dx, dy)
        self.axis = (dx / self.length, dy / self.length)

    def local(self, x, y):
        """Distance along the axis from the handle's top, and across it."""
        px, py = x - self.TOP[0], y - self.TOP[1]
        ax, ay = self.axis
        return px * ax + py * ay, px * -ay + py * ax

    def colour(self, x, y, outline):
        """The broom's colour at (x, y), or None off the broom; `outline` widens it."""
        along, across = self.local(x, y)
        handle_end = self.length - self.FERRULE_LENGTH
        if along < handle_end:
            if math.hypot(across, min(along, 0.0)) > 0.028 + outline:
                return None
            return LIGHT_GREEN if -0.018 < across < -0.006 else GREEN
        if along < self.length:
            if abs(across) > 0.052 + outline:
                return None
            return BLUE if int((along - handle_end) / 0.0175) % 2 == 0 else DARK_BLUE
        return self.bristle(along - self.length, across, outline)

    def bristle(self, depth, across, outline):
        t = depth / self.BRISTLE_LENGTH
        half_width = 0.052 + 0.10 * min(t, 1.0) ** 0.8
        if abs(across) > half_width + outline:
            return None
        # The tips end in a slightly ragged curve.
        fan = across / half_width
        tip = 1.0 - 0.10 * fan * fan + 0.025 * math.sin(fan * 19.0)
        if t > tip + outline / self.BRISTLE_LENGTH:
            return None
        strand = math.sin(fan * 15.0 * math.pi / 2.0)
        return DARK_GREEN if strand > 0.55 else GREEN


BROOM = Broom()


def scene(x, y, background, detailed):
    """The colour of the picture at (x, y); `background` where nothing is drawn."""
    colour = background
    if in_shield(x, y, 0.0):
        colour = DARK_BLUE
        if in_shield(x, y, 0.022):
            colour = WHITE
        if in_shield(x, y, 0.04):
            colour = LIGHT_BLUE if x < 0.5 else BLUE
    sparkles = [(0.31, 0.27, 0.085), (0.40, 0.15, 0.045)]
    if detailed:
        sparkles.append((0.22, 0.44, 0.035))
    if any(in_star(x, y, cx, cy, r) for cx, cy, r in sparkles):
        colour = WHITE
    if in_star(x, y, 0.80, 0.80, 0.075 if detailed else 0.09):
        colour = GREEN
    if BROOM.colour(x, y, 0.022) is not None:
        colour = WHITE
    return BROOM.colour(x, y, 0.0) or colour


# --- rendering and colour reduction --------------------------------------------------

def render(size, transparent, detailed):
    """Rows of (colour, coverage) pairs; coverage is the drawn share of the pixel."""
    n = SUPERSAMPLING
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            samples = []
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    c = scene(x, y, None if transparent else WHITE, detailed)
                    if c is not None:
                        samples.append(c)
            if samples:
                mean = tuple(round(sum(c[i] for c in samples) / len(samples)) for i in range(3))
            else:
                mean = BLACK
            row.append((mean, len(samples) / (n * n)))
        rows.append(row)
    return rows


def median_cut(colours, count):
    """Up to `count` palette colours that represent `colours` (colour -> pixel count)."""
    boxes = [list(colours.items())]

    def spread(box):
        ranges = [max(c[i] for c, _ in box) - min(c[i] for c, _ in box) for i in range(3)]
        return max(ranges) * sum(w for _, w in box), ranges.index(max(ranges))

    while len(boxes) < count:
        candidates = [b for b in boxes if len(b) > 1]
        if not candidates:
            break
        box = max(candidates, key=lambda b: spread(b)[0])
        channel = spread(box)[1]
        box.sort(key=lambda item: item[0][channel])
        half, seen, cut = sum(w for _, w in box) / 2, 0, 1
        for i, (_, w) in enumerate(box[:-1]):
            seen += w
            cut = i + 1
            if seen >= half:
                break
        boxes.remove(box)
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(w for _, w in box)
        palette.append(tuple(round(sum(c[i] * w for c, w in box) / total) for i in range(3)))
    return palette


def quantise(rows, transparent):
    """A 256-entry palette (black first) and the rows as palette indices."""
    counts = {}
    for row in rows:
        for colour, coverage in row:
            if not transparent or coverage >= 0.5:
                counts[colour] = counts.get(colour, 0) + 1
    palette = [BLACK] + median_cut(counts, 255)
    palette += [BLACK] * (256 - len(palette))
    nearest = {}

    def index_of(colour):
        if colour not in nearest:
            nearest[colour] = min(
                range(256), key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, palette[i])))
        return nearest[colour]

    indices = [[index_of(c) if not transparent or cov >= 0.5 else 0 for c, cov in row]
               for row in rows]
    return palette, indices


# --- file formats --------------------------------------------------------------------

def dib(size, palette, indices, mask_rows):
    """A BITMAPINFOHEADER, the palette and the bottom-up pixel rows (plus an icon's mask)."""
    stride = (size + 3) & ~3
    pixels = b"".join(bytes(row) + bytes(stride - size) for row in reversed(indices))
    mask = b""
    if mask_rows is not None:
        mask_stride = ((size + 31) // 32) * 4
        for row in reversed(mask_rows):
            bits = bytearray(mask_stride)
            for x, hidden in enumerate(row):
                if hidden:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
    height = size * 2 if mask_rows is not None else size
    header = struct.pack("<IiiHHIIiiII", 40, size, height, 1, 8, 0, len(pixels) + len(mask),
                         2835, 2835, 256, 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + colours + pixels + mask


def write_bmp(path, size, detailed):
    palette, indices = quantise(render(size, False, detailed), False)
    body = dib(size, palette, indices, None)
    offset = 14 + 40 + 256 * 4
    path.write_bytes(struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, offset) + body)


def write_ico(path, size, detailed):
    rows = render(size, True, detailed)
    palette, indices = quantise(rows, True)
    mask_rows = [[coverage < 0.5 for _, coverage in row] for row in rows]
    body = dib(size, palette, indices, mask_rows)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(body), 6 + 16)
    path.write_bytes(directory + entry + body)


def main():
    here = pathlib.Path(__file__).resolve().parent
    write_ico(here / "mainicon.ico", 48, detailed=False)
    write_bmp(here / "logo.bmp", 150, detailed=True)


if __name__ == "__main__":
    main()
