#!/usr/bin/env python3
"""Draws the UI plug-in's built-in icons and writes them beside this script.

Names and sizes come from builtin-icons.txt. A ".gif" name is written as a
GIF89a file (one image, palette index 0 transparent), a ".png" name as an RGBA
PNG. Standard library only; the output is the same on every run.

    make-icons.py                 write the icon files
    make-icons.py --sheet FILE    also write an enlarged contact sheet (PNG)
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# Colours (RGB); None is transparent.
INK = (60, 60, 60)
GREY = (150, 150, 150)
LIGHT = (215, 215, 215)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
RED = (200, 40, 40)
YELLOW = (240, 200, 70)
YELLOW_DARK = (190, 145, 30)
ORANGE = (225, 145, 45)
ORANGE_LIGHT = (245, 190, 110)
ORANGE_DARK = (170, 100, 25)
BLUE = (50, 100, 190)
BLUE_LIGHT = (150, 185, 235)
SKY = (170, 210, 245)
GREEN = (60, 150, 60)
GREEN_LIGHT = (140, 200, 120)
PURPLE = (140, 80, 170)
PURPLE_LIGHT = (190, 150, 215)
TEAL = (30, 140, 150)
# Paints transparency where a shape would otherwise leave pixels alone.
ERASE = "erase"


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [None] * (width * height)

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def px(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = None if colour == ERASE else colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.px(x, y, colour)

    def rect(self, x0, y0, x1, y1, colour, dash=0):
        n = 0
        for x in range(x0, x1 + 1):
            for y in (y0, y1):
                if not dash or (x // dash) % 2 == 0:
                    self.px(x, y, colour)
        for y in range(y0, y1 + 1):
            for x in (x0, x1):
                if not dash or (y // dash) % 2 == 0:
                    self.px(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.px(x0, y0, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, points, fill=None, outline=None):
        """Fills the pixels whose centres lie inside, then draws the edges."""
        if fill is not None:
            ys = [p[1] for p in points]
            for y in range(math.floor(min(ys)), math.ceil(max(ys)) + 1):
                for x in range(self.width):
                    if inside(points, x + 0.5, y + 0.5):
                        self.px(x, y, fill)
        if outline is not None:
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                self.line(round(ax), round(ay), round(bx), round(by), outline)

    def disc(self, cx, cy, r, fill=None, outline=None):
        for y in range(self.height):
            for x in range(self.width):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if outline is not None and r - 1 <= d <= r:
                    self.px(x, y, outline)
                elif fill is not None and d < r:
                    self.px(x, y, fill)

    def text(self, x, y, string, colour, scale=1):
        for ch in string:
            for row, bits in enumerate(FONT[ch]):
                for col in range(5):
                    if bits[col] == '#':
                        self.fill(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                                  y + row * scale + scale - 1, colour)
            x += 6 * scale


def inside(points, x, y):
    result = False
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            result = not result
    return result


FONT = {
    'Z': ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'V': ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    '?': [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
}

# Shapes, each within the box it is given.


def page(c, x, y, w, h, fill=WHITE):
    k = max(2, w // 4)
    c.poly([(x, y), (x + w - 1 - k, y), (x + w - 1, y + k), (x + w - 1, y + h - 1), (x, y + h - 1)],
           fill=fill, outline=INK)
    c.line(x + w - 1 - k, y, x + w - 1 - k, y + k, INK)
    c.line(x + w - 1 - k, y + k, x + w - 1, y + k, INK)


def cube(c, x, y, s, front=ORANGE, top=ORANGE_LIGHT, side=ORANGE_DARK):
    d = max(2, s // 4)
    e = s - 1
    c.poly([(x, y + d), (x + d, y), (x + e, y), (x + e - d, y + d)], fill=top)
    c.poly([(x + e - d, y + d), (x + e, y), (x + e, y + e - d), (x + e - d, y + e)], fill=side)
    c.fill(x, y + d, x + e - d, y + e, front)
    for a, b in [((x, y + d), (x + d, y)), ((x + d, y), (x + e, y)), ((x + e, y), (x + e, y + e - d)),
                 ((x + e, y + e - d), (x + e - d, y + e)), ((x + e - d, y + e), (x, y + e)),
                 ((x, y + e), (x, y + d)), ((x, y + d), (x + e - d, y + d)),
                 ((x + e - d, y + d), (x + e, y)), ((x + e - d, y + d), (x + e - d, y + e))]:
        c.line(a[0], a[1], b[0], b[1], INK)


def book(c, x, y, w, h, colour=BLUE, ribbon=False):
    c.fill(x + 1, y, x + w - 1, y + h - 1, colour)
    c.rect(x, y, x + w - 1, y + h - 1, INK)
    c.line(x + 2, y + 1, x + 2, y + h - 2, BLUE_LIGHT if colour == BLUE else LIGHT)
    if w >= 8 and h >= 8:
        c.fill(x + 4, y + 2, x + w - 3, y + 4, WHITE)
    if ribbon:
        rx = x + w - 4
        c.fill(rx, y, rx + 1, y + h // 2 + 2, RED)
        c.px(rx, y + h // 2 + 3, RED)
        c.px(rx + 1, y + h // 2 + 3, RED)
        c.px(rx, y + h // 2 + 2, colour)
        c.px(rx + 1, y + h // 2 + 2, colour)


def picture(c, x, y, w, h, sky=SKY, sun=YELLOW, hill=GREEN, frame=INK):
    c.fill(x + 1, y + 1, x + w - 2, y + h - 2, sky)
    c.rect(x, y, x + w - 1, y + h - 1, frame)
    r = max(1.5, min(w, h) / 7)
    c.disc(x + w * 0.72, y + h * 0.3, r, fill=sun)
    c.poly([(x + 1, y + h - 1), (x + w * 0.38, y + h * 0.42), (x + w * 0.62, y + h * 0.72),
            (x + w * 0.75, y + h * 0.58), (x + w - 1, y + h - 1)], fill=hill)
    c.rect(x, y, x + w - 1, y + h - 1, frame)


def tree(c, colour=GREEN):
    c.fill(1, 1, 5, 5, colour)
    c.rect(1, 1, 5, 5, INK)
    c.line(3, 6, 3, 12, INK)
    c.line(4, 8, 8, 8, INK)
    c.line(4, 12, 8, 12, INK)
    for top in (6, 10):
        c.fill(9, top, 13, top + 4, GREEN_LIGHT)
        c.rect(9, top, 13, top + 4, INK)


def node(c, x, y, s):
    m = s / 2
    for (px, py) in [(x + 2, y + 2), (x + s - 3, y + 2), (x + m, y + s - 2)]:
        c.line(round(x + m), round(y + m), round(px), round(py), INK)
    for (px, py) in [(x + 2, y + 2), (x + s - 3, y + 2), (x + m, y + s - 2)]:
        c.disc(px + 0.5, py + 0.5, 2, fill=TEAL)
    c.disc(x + m, y + m, s / 4 + 0.5, fill=PURPLE, outline=INK)


def tag(c, x, y, colour=PURPLE):
    c.poly([(x, y + 5), (x + 5, y), (x + 11, y), (x + 11, y + 10), (x + 5, y + 10)], fill=colour, outline=INK)
    c.px(x + 4, y + 5, WHITE)


def table(c, x, y, w, h):
    c.fill(x, y, x + w - 1, y + h - 1, WHITE)
    c.fill(x, y, x + w - 1, y + 3, BLUE_LIGHT)
    for gx in range(x, x + w, 4):
        c.line(gx, y, gx, y + h - 1, GREY)
    for gy in range(y, y + h, 3):
        c.line(x, gy, x + w - 1, gy, GREY)
    c.rect(x, y, x + w - 1, y + h - 1, INK)


def link_badge(c):
    """A small arrow in the lower right corner: the object is referred to."""
    c.fill(8, 8, 15, 15, WHITE)
    c.rect(8, 8, 15, 15, BLUE)
    for d in (0, 1):
        c.line(10, 13 - d, 13 - d, 10, BLUE)
    c.fill(11, 10, 13, 10, BLUE)
    c.fill(13, 10, 13, 12, BLUE)


# The icons.


def adaptor(c):
    c.line(0, 8, 3, 8, INK)
    c.fill(3, 4, 10, 12, GREY)
    c.rect(3, 4, 10, 12, INK)
    c.fill(11, 5, 14, 6, INK)
    c.fill(11, 10, 14, 11, INK)
    c.line(5, 6, 5, 10, LIGHT)


def missing_image(c):
    picture(c, 1, 2, 18, 16, sky=LIGHT, sun=WHITE, hill=GREY, frame=GREY)
    for d in (0, 1):
        c.line(3 + d, 3, 16 + d, 16, RED)
        c.line(16 + d, 3, 3 + d, 16, RED)


def folder_closed(c):
    c.poly([(0, 1), (5, 1), (7, 3), (15, 3), (15, 12), (0, 12)], fill=YELLOW, outline=YELLOW_DARK)
    c.line(1, 4, 14, 4, YELLOW_DARK)


def no_image(c):
    c.fill(0, 0, 49, 49, (245, 245, 245))
    c.rect(0, 0, 49, 49, GREY)
    picture(c, 9, 12, 32, 26, sky=(235, 235, 235), sun=LIGHT, hill=LIGHT, frame=GREY)


def missing_icon(c):
    c.rect(1, 1, 18, 18, GREY, dash=2)
    c.text(5, 3, '?', RED, scale=2)


def logo(colour):
    def draw(c):
        c.disc(13, 13, 11, outline=colour)
        c.disc(13, 13, 10, outline=colour)
        c.poly([(8, 8), (18, 8), (18, 10), (11, 17), (18, 17), (18, 19), (8, 19), (8, 17), (15, 10), (8, 10)],
               fill=colour)
        c.text(32, 3, 'ZOLT', colour, scale=3)
    return draw


def arrow_back(colour):
    def draw(c):
        c.poly([(1, 8), (8, 1), (8, 5.5), (16, 5.5), (16, 10.5), (8, 10.5), (8, 15)], fill=colour)
    return draw


def photo(colour):
    def draw(c):
        c.poly([(8, 4), (10, 2), (15, 2), (17, 4)], fill=colour)
        c.fill(1, 5, 22, 20, colour)
        c.fill(3, 5, 5, 6, ERASE)
        c.disc(12, 12.5, 6, fill=ERASE)
        c.disc(12, 12.5, 4.5, fill=colour)
        c.disc(12, 12.5, 2.5, fill=ERASE)
        c.fill(18, 7, 20, 8, ERASE)
    return draw


def flat_planner_page(c):
    page(c, 2, 0, 12, 16)
    for gx, gy in [(4, 4), (8, 4), (4, 9), (8, 9)]:
        c.fill(gx, gy, gx + 2, gy + 3, BLUE_LIGHT)
        c.rect(gx, gy, gx + 2, gy + 3, BLUE)


def asset(c):
    picture(c, 0, 2, 16, 13)


def attribute(c):
    tag(c, 2, 3)


def attribute_group(c):
    tag(c, 4, 1, PURPLE_LIGHT)
    tag(c, 1, 5)


def classification(c):
    tree(c)


def entity_node(c):
    node(c, 0, 0, 14)


def planned_page(c):
    page(c, 2, 0, 12, 16)
    c.fill(4, 4, 11, 6, BLUE)
    c.fill(4, 8, 7, 13, ORANGE)
    c.line(9, 8, 11, 8, GREY)
    c.line(9, 10, 11, 10, GREY)
    c.line(9, 12, 11, 12, GREY)


def product(c):
    cube(c, 1, 1, 14)


def product_family(c):
    cube(c, 5, 0, 11, ORANGE_LIGHT, WHITE, ORANGE)
    cube(c, 0, 5, 11)


def product_override(c):
    cube(c, 0, 2, 13)
    c.line(15, 6, 8, 13, YELLOW_DARK)
    c.line(15, 7, 9, 13, YELLOW)
    c.line(14, 6, 8, 12, YELLOW)
    c.px(7, 14, INK)


def publication(c):
    book(c, 2, 0, 12, 16)


def publication_small(c):
    book(c, 0, 0, 10, 13)


def publication_document(c):
    x = (c.width - 12) // 2
    page(c, x, 0, 12, 16)
    c.fill(x + 2, 4, x + 9, 5, BLUE)
    for ly in (8, 10, 12):
        c.line(x + 2, ly, x + 9, ly, GREY)


def publication_group(c):
    book(c, 8, 0, 8, 13, BLUE_LIGHT)
    book(c, 4, 1, 8, 14, GREEN)
    book(c, 0, 2, 8, 14, BLUE)


def publication_section(c):
    book(c, (c.width - 12) // 2, 0, 12, 16, ribbon=True)


def reference_type(c):
    c.fill(0, 1, 5, 6, PURPLE_LIGHT)
    c.rect(0, 1, 5, 6, INK)
    c.fill(10, 9, 15, 14, PURPLE_LIGHT)
    c.rect(10, 9, 15, 14, INK)
    c.line(3, 7, 3, 11, BLUE)
    c.line(3, 11, 7, 11, BLUE)
    c.poly([(7, 9), (10, 11.5), (7, 14)], fill=BLUE)


def table_types(c):
    table(c, 1, 2, 14, 12)


def table_types_group(c):
    table(c, 4, 0, 12, 10)
    table(c, 0, 5, 12, 10)


def version(c):
    c.disc(8, 8, 7.5, fill=RED, outline=(140, 20, 20))
    c.text(6, 4, 'V', WHITE)


def terms_list(c):
    c.fill(1, 1, 14, 14, WHITE)
    c.rect(1, 1, 14, 14, INK)
    for ly in (4, 7, 10):
        c.fill(3, ly, 4, ly + 1, GREEN)
        c.line(6, ly, 12, ly, INK)
        c.line(6, ly + 1, 10, ly + 1, GREY)


def page_template(c):
    page(c, 2, 0, 12, 16)
    c.rect(4, 3, 11, 6, BLUE, dash=2)
    c.rect(4, 8, 11, 13, ORANGE_DARK, dash=2)


def product_template(c):
    c.rect(0, 0, 15, 15, INK, dash=2)
    cube(c, 3, 3, 10)


def publication_template(c):
    c.rect(0, 0, 15, 15, INK, dash=2)
    book(c, 4, 2, 8, 12)


def with_link(base):
    def draw(c):
        base(c)
        link_badge(c)
    return draw


DRAWINGS = {
    "Adaptor.gif": adaptor,
    "MissingImage.gif": missing_image,
    "folderc.gif": folder_closed,
    "noimage.gif": no_image,
    "MissingIcon.gif": missing_icon,
    "SysLogo_white.png": logo(WHITE),
    "SysLogo_black.png": logo(BLACK),
    "ArrowBack_white.png": arrow_back(WHITE),
    "ArrowBack_black.png": arrow_back(BLACK),
    "Photo_white.png": photo(WHITE),
    "Photo_black.png": photo(BLACK),
    "FlatPlannerPage.gif": flat_planner_page,
    "Asset.gif": asset,
    "Attribute.gif": attribute,
    "AttributeGroup.gif": attribute_group,
    "Classification.gif": classification,
    "Classification.png": classification,
    "EntityNode.png": entity_node,
    "PlannedPage.gif": planned_page,
    "Product.gif": product,
    "Product.png": product,
    "ProductFamily.gif": product_family,
    "ProductFamily.png": product_family,
    "ProductOverride.png": product_override,
    "Publication.gif": publication,
    "Publication.png": publication_small,
    "PublicationDocument.gif": publication_document,
    "PublicationDocument.png": publication_document,
    "PublicationGroup.png": publication_group,
    "PublicationSection.gif": publication_section,
    "PublicationSection.png": publication_section,
    "ReferenceType.gif": reference_type,
    "TableTypes.gif": table_types,
    "TableTypesGroup.gif": table_types_group,
    "Version.gif": version,
    "TermsList.gif": terms_list,
    "PageTemplate.gif": page_template,
    "PageTemplate.png": page_template,
    "ProductTemplate.png": product_template,
    "PublicationTemplate.png": publication_template,
    "ProductReference.gif": with_link(product),
    "AssetReference.gif": with_link(asset),
    "ClassificationReference.gif": with_link(classification),
    "EntityReference.gif": with_link(lambda c: node(c, 0, 0, 14)),
}

# Encoders.


def lzw(indices, minimum):
    clear, end = 1 << minimum, (1 << minimum) + 1
    width, free = minimum + 1, end + 1
    table = {}
    acc = nbits = 0
    out = bytearray()

    def emit(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    emit(clear)
    prefix = indices[0]
    for k in indices[1:]:
        if (prefix, k) in table:
            prefix = table[(prefix, k)]
            continue
        emit(prefix)
        if free < 4096:
            table[(prefix, k)] = free
            free += 1
            # The decoder adds its entry one code later, so it widens then.
            if free > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear)
            table, width, free = {}, minimum + 1, end + 1
        prefix = k
    emit(prefix)
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif(c):
    palette = [(255, 255, 255)]  # index 0: transparent
    index = {}
    indices = []
    for p in c.pixels:
        if p is None:
            indices.append(0)
            continue
        if p not in index:
            index[p] = len(palette)
            palette.append(p)
        indices.append(index[p])
    if len(palette) > 256:
        raise ValueError("too many colours")
    bits = max(1, math.ceil(math.log2(len(palette))))
    palette += [(0, 0, 0)] * ((1 << bits) - len(palette))
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", c.width, c.height, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    for rgb in palette:
        data += bytes(rgb)
    data += bytes([0x21, 0xF9, 4, 1, 0, 0, 0, 0])
    data += b"," + struct.pack("<HHHHB", 0, 0, c.width, c.height, 0)
    minimum = max(2, bits)
    data.append(minimum)
    stream = lzw(indices, minimum)
    for at in range(0, len(stream), 255):
        block = stream[at:at + 255]
        data.append(len(block))
        data += block
    data += b"\x00;"
    return bytes(data)


def align_right(c):
    """Moves a tree icon's drawing against its right edge: a row's label
    starts a fixed distance after the icon's cell, so every icon then stands
    the same distance from its label, whatever its drawing's width."""
    used = [x for y in range(c.height) for x in range(c.width) if c.get(x, y) is not None]
    shift = c.width - 1 - max(used) if used else 0
    if shift <= 0:
        return
    for y in range(c.height):
        row = c.pixels[y * c.width:(y + 1) * c.width]
        c.pixels[y * c.width:(y + 1) * c.width] = [None] * shift + row[:c.width - shift]


def png_bytes(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def png(c):
    rows = []
    for y in range(c.height):
        row = bytearray()
        for x in range(c.width):
            p = c.get(x, y)
            row += bytes(p) + b"\xff" if p is not None else b"\x00\x00\x00\x00"
        rows.append(bytes(row))
    return png_bytes(c.width, c.height, rows)


def sheet(canvases, path, scale=6, columns=8):
    cell = 20 * scale + 8
    # Each icon in a cell on a checkerboard, the logos in a wider cell.
    placed, x, y, row_height, total_width = [], 4, 4, 0, 0
    for name, c in canvases:
        w, h = c.width * scale, c.height * scale
        if c.width > 50:
            w, h = c.width * scale // 2, c.height * scale // 2
        if x + w > columns * cell:
            x, y = 4, y + row_height + 8
            row_height = 0
        placed.append((c, x, y, w, h))
        x += max(w, cell) + 8
        row_height = max(row_height, h)
        total_width = max(total_width, x)
    width, height = total_width + 4, y + row_height + 8
    pixels = [[(120, 120, 120) if ((px // 8) + (py // 8)) % 2 else (170, 170, 170) for px in range(width)]
              for py in range(height)]
    for c, ox, oy, w, h in placed:
        for py in range(h):
            for px in range(w):
                p = c.get(px * c.width // w, py * c.height // h)
                if p is not None:
                    pixels[oy + py][ox + px] = p
    rows = [b"".join(bytes(p) + b"\xff" for p in row) for row in pixels]
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rows))


def main(argv):
    canvases = []
    with open(os.path.join(HERE, "builtin-icons.txt")) as table_file:
        for line in table_file:
            if not line.strip() or line.startswith("#"):
                continue
            name, width, height = line.split()
            c = Canvas(int(width), int(height))
            DRAWINGS[name](c)
            if c.width == 16 and c.height == 16:
                align_right(c)
            with open(os.path.join(HERE, name), "wb") as f:
                f.write(gif(c) if name.endswith(".gif") else png(c))
            canvases.append((name, c))
    if len(argv) == 3 and argv[1] == "--sheet":
        sheet(canvases, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
