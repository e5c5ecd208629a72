#!/usr/bin/env python3
"""Writes a 1 x 1 PNG whose compressed text chunks inflate to about 100 MB.

A photo's metadata can be far larger than its picture; a decoder that
inflates such chunks does that work whatever the header's size says.
Usage: make_text_chunk_png.py OUT.png
"""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(out):
    text = zlib.compress(b" " * 4_000_000, 9)
    parts = [b"\x89PNG\r\n\x1a\n", chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))]
    for i in range(20):
        parts.append(chunk(b"zTXt", b"Comment %d\x00\x00" % i + text))
    for i in range(5):
        parts.append(chunk(b"iTXt", b"XML:com.adobe.xmp %d\x00\x01\x00\x00\x00" % i + text))
    parts.append(chunk(b"IDAT", zlib.compress(b"\x00\x20\x40\x80")))
    parts.append(chunk(b"IEND", b""))
    with open(out, "wb") as f:
        f.write(b"".join(parts))


if __name__ == "__main__":
    main(sys.argv[1])
