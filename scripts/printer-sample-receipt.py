#!/usr/bin/env python3
"""Writes the sample receipt (ESC/POS bytes) that portwise-printer's tests render and compare
with their reference picture, and that scripts/printer-sample.sh prints for the README.

usage: scripts/printer-sample-receipt.py OUT.bin
"""
import math
import sys

ESC, GS, FS, LF, HT = b"\x1b", b"\x1d", b"\x1c", b"\n", b"\t"


def logo(width_bytes=12, height=64, mode=3):
    """A 96 x 64 dot raster, printed twice as wide and high (mode 3): a ring around a receipt
    with three lines of print and a torn edge."""
    w = width_bytes * 8
    rows = bytearray()
    cx, cy = w / 2 - 0.5, height / 2 - 0.5
    for y in range(height):
        row = 0
        for x in range(w):
            dx, dy = x - cx, y - cy
            ring = 27 <= math.hypot(dx, dy) <= 31
            edge = 10 - abs((x % 8) - 4)  # zigzag bottom, dy from 6 to 10
            inside = abs(dx) <= 13 and -20 <= dy <= edge
            border = inside and (abs(dx) >= 12 or dy <= -19 or dy >= edge - 1)
            print_line = abs(dx) <= 8 and dy in (-13.5, -7.5, -1.5)
            row = (row << 1) | (1 if ring or border or print_line else 0)
        rows += row.to_bytes(width_bytes, "big")
    return GS + b"v0" + bytes([mode, width_bytes, 0, height, 0]) + bytes(rows)


def receipt():
    b = bytearray()
    b += ESC + b"@"
    b += ESC + b"a\x01" + logo() + LF
    b += GS + b"!\x11" + b"PORTWISE" + LF + GS + b"!\x00"
    b += b"Virtual receipt printer" + LF
    b += ESC + b"E\x01" + b"80 mm, 576 dots" + ESC + b"E\x00" + LF + LF
    b += ESC + b"a\x00"
    b += ESC + b"-\x01" + b"Item" + HT + HT + b"Qty" + HT + b"Price" + ESC + b"-\x00" + LF
    for item, qty, price in (("Coffee", 2, "7.00"), ("Green tea", 1, "3.50"),
                             ("Sesame bun", 3, "4.20")):
        b += item.encode() + HT + (HT if len(item) < 8 else b"") + str(qty).encode() + HT
        b += price.encode() + LF
    b += ESC + b"a\x02" + ESC + b"E\x01" + GS + b"!\x01" + b"TOTAL 14.70" + LF
    b += GS + b"!\x00" + ESC + b"E\x00"
    b += ESC + b"a\x01" + FS + b"&" + "中文打印测试 谢谢惠顾".encode("gbk") + FS + b"." + LF
    b += GS + b"B\x01" + b" Thank you! " + GS + b"B\x00" + LF
    b += ESC + b"M\x01" + b"Font B: 64 characters a line on this paper" + ESC + b"M\x00" + LF
    b += GS + b"V\x42\x00"
    return bytes(b)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(receipt())
