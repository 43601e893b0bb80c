#!/usr/bin/env python3
"""Writes portwise-printer's golden corpus: one receipt (ESC/POS bytes) for each family of
commands. The tests render each and compare it with its reviewed picture beside it
(tests/data/printer/NAME.png); scripts/printer-sample.sh prints them for the README.

usage: scripts/printer-corpus.py OUTDIR
"""
import math
import os
import sys

ESC, GS, FS, LF, HT = b"\x1b", b"\x1d", b"\x1c", b"\n", b"\t"


def cmd(prefix, *args):
    return prefix + bytes(args)


def title(text):
    return (ESC + b"a\x01" + ESC + b"E\x01" + text.encode() + ESC + b"E\x00" + LF + ESC + b"a\x00")


def cut():
    return GS + b"V\x42\x00"


def gs_k2(cn, fn, params):
    n = len(params) + 2
    return GS + b"(k" + bytes([n & 0xFF, n >> 8, cn, fn]) + params


def gs_l(params):
    n = len(params)
    return GS + b"(L" + bytes([n & 0xFF, n >> 8]) + params


def text():
    b = bytearray(ESC + b"@")
    b += title("TEXT AND STYLES")
    b += b"Font A: 48 characters a line on 80 mm paper" + LF
    b += ESC + b"M\x01" + b"Font B: 64 characters a line, 9 x 17 dots" + ESC + b"M\x00" + LF
    b += ESC + b"E\x01" + b"Emphasized" + ESC + b"E\x00" + b"  "
    b += ESC + b"-\x01" + b"underlined" + ESC + b"-\x02" + b" twice" + ESC + b"-\x00" + b"  "
    b += GS + b"B\x01" + b" reversed " + GS + b"B\x00" + LF
    for size in (0x11, 0x22, 0x01, 0x10):
        b += cmd(GS + b"!", size) + b"Size %dx%d" % ((size >> 4) + 1, (size & 7) + 1)
        b += cmd(GS + b"!", 0) + b" "
    b += LF
    for just, name in ((0, b"left"), (1, b"centre"), (2, b"right")):
        b += cmd(ESC + b"a", just) + name + LF
    b += ESC + b"a\x00"
    b += b"Two columns by ESC $:" + LF
    for item, price in ((b"Coffee", b"7.00"), (b"Green tea", b"3.50"), (b"Sesame bun", b"4.20")):
        b += item + ESC + b"$" + bytes([0x90, 0x01]) + price + LF  # price at dot 400
    b += b"Tabs:" + HT + b"8" + HT + b"16" + HT + b"24" + LF
    b += ESC + b"3\x40" + b"Line spacing 64 dots" + LF + ESC + b"2"
    b += GS + b"L\x30\x00" + b"Left margin 48 dots" + LF + GS + b"L\x00\x00"
    b += ESC + b"!\x38" + b"ESC ! 38h" + ESC + b"!\x00" + LF
    b += cut()
    return bytes(b)


def code_pages():
    b = bytearray(ESC + b"@")
    b += title("CODE PAGES")
    # A PC437 box with a double border, a single rule with tees, blocks and shades.
    b += ESC + b"3\x18"  # lines as high as the characters: vertical lines join
    inner = 30
    b += bytes([0xC9]) + bytes([0xCD]) * inner + bytes([0xBB]) + LF
    b += bytes([0xBA]) + b" PC437 box drawing".ljust(inner) + bytes([0xBA]) + LF
    b += bytes([0xC7]) + bytes([0xC4]) * 14 + bytes([0xC2]) + bytes([0xC4]) * 15 + bytes([0xB6]) + LF
    b += bytes([0xBA]) + b" Item".ljust(14) + bytes([0xB3]) + b" Price".ljust(15) + bytes([0xBA]) + LF
    b += bytes([0xC8]) + bytes([0xCD]) * 14 + bytes([0xCF]) + bytes([0xCD]) * 15 + bytes([0xBC]) + LF
    b += bytes([0xDB, 0xDB, 0xB2, 0xB2, 0xB1, 0xB1, 0xB0, 0xB0, 0x20, 0xDC, 0xDF, 0xDD, 0xDE]) + LF
    b += ESC + b"2"
    samples = (
        (19, "PC858", "Prix: 9,90 € - Crème brûlée"),
        (2, "PC850", "Smørrebrød, Ærø, Ça va"),
        (17, "PC866", "Спасибо за покупку"),
        (14, "PC737", "Ευχαριστούμε"),
        (13, "PC857", "Teşekkürler, İstanbul"),
        (18, "PC852", "Dziękujemy, Děkujeme"),
        (36, "PC862", "תודה רבה"),
        (16, "WPC1252", "Grüße, señor, naïve"),
    )
    for n, name, sample in samples:
        codec = {"PC858": "cp858", "PC850": "cp850", "PC866": "cp866", "PC737": "cp737",
                 "PC857": "cp857", "PC852": "cp852", "PC862": "cp862", "WPC1252": "cp1252"}[name]
        b += cmd(ESC + b"t", n) + name.encode() + b": " + sample.encode(codec) + LF
    b += cmd(ESC + b"t", 1) + b"Katakana: " + "ｱﾘｶﾞﾄｳ".encode("shift_jis") + LF
    b += cmd(ESC + b"t", 0)
    b += cmd(ESC + b"R", 2) + b"ESC R 2: [\\]{|}~" + cmd(ESC + b"R", 0) + LF
    b += cmd(ESC + b"R", 3) + b"ESC R 3: #5" + cmd(ESC + b"R", 0) + LF
    b += cmd(ESC + b"t", 20) + b"Unknown page 20: " + bytes([0xA1, 0xA2, 0xA3]) + cmd(ESC + b"t", 0) + LF
    b += FS + b"&" + "中文 GBK 测试".encode("gbk") + FS + b"." + LF
    b += cut()
    return bytes(b)


def barcodes():
    b = bytearray(ESC + b"@")
    b += title("BARCODES")
    b += ESC + b"a\x01" + GS + b"h\x40" + GS + b"w\x02" + GS + b"H\x02" + GS + b"f\x01"
    for m, data, name in ((65, b"01234567890", "UPC-A"), (66, b"01234565", "UPC-E"),
                          (67, b"400638133393", "EAN-13"), (68, b"9638507", "EAN-8"),
                          (69, b"PORTWISE", "CODE39"), (70, b"12345678", "ITF"),
                          (71, b"A40156B", "CODABAR"), (72, b"CODE93", "CODE93"),
                          (73, b"{BPW-{C\x0c\x22\x38", "CODE128")):
        b += name.encode() + LF + GS + b"k" + bytes([m, len(data)]) + data + LF
    b += GS + b"H\x01" + b"Text above, Font A" + LF + GS + b"f\x00"
    b += GS + b"k\x04" + b"ABC-123" + b"\x00" + LF
    b += cut()
    return bytes(b)


def qr_and_barcode():
    b = bytearray(ESC + b"@")
    b += ESC + b"a\x01" + GS + b"!\x11" + b"PORTWISE CAFE" + LF + GS + b"!\x00"
    b += b"12 Harbour Street" + LF + LF + ESC + b"a\x00"
    for item, price in ((b"Flat white", b"4.20"), (b"Croissant", b"3.10"), (b"Orange juice", b"3.90")):
        b += item + ESC + b"$" + bytes([0xE0, 0x01]) + price + LF
    b += ESC + b"E\x01" + b"TOTAL" + ESC + b"$" + bytes([0xD4, 0x01]) + b"11.20" + ESC + b"E\x00" + LF + LF
    b += ESC + b"a\x01" + GS + b"h\x50" + GS + b"w\x02" + GS + b"H\x02"
    data = b"{BR-2024-0017"
    b += GS + b"k\x49" + bytes([len(data)]) + data + LF + LF
    url = b"https://portwise.example/r/2024-0017"
    b += gs_k2(49, 65, b"\x32\x00") + gs_k2(49, 67, b"\x05") + gs_k2(49, 69, b"\x31")
    b += gs_k2(49, 80, b"0" + url) + gs_k2(49, 81, b"0") + LF
    b += b"Thank you!" + LF
    b += cut()
    return bytes(b)


def codes_2d():
    b = bytearray(ESC + b"@")
    b += title("2D CODES")
    b += ESC + b"a\x01"
    data = b"Portwise 2D"
    b += b"QR code, H" + LF + gs_k2(49, 67, b"\x04") + gs_k2(49, 69, b"\x33")
    b += gs_k2(49, 80, b"0" + data) + gs_k2(49, 81, b"0") + LF
    b += b"Micro QR code" + LF + gs_k2(49, 65, b"\x33\x00") + gs_k2(49, 80, b"012345")
    b += gs_k2(49, 81, b"0") + gs_k2(49, 65, b"\x32\x00") + LF
    b += b"PDF417" + LF + gs_k2(48, 67, b"\x02") + gs_k2(48, 68, b"\x04") + gs_k2(48, 80, b"0" + data) + gs_k2(48, 81, b"0") + LF
    b += b"Data Matrix" + LF + gs_k2(54, 67, b"\x05") + gs_k2(54, 80, b"0" + data)
    b += gs_k2(54, 81, b"0") + LF
    b += b"Aztec code" + LF + gs_k2(53, 67, b"\x05") + gs_k2(53, 80, b"0" + data)
    b += gs_k2(53, 81, b"0") + LF
    b += cut()
    return bytes(b)


def ring(width, height, inside):
    """Rows of a picture: a ring, and inside it what inside(dx, dy) draws."""
    cx, cy = width / 2 - 0.5, height / 2 - 0.5
    r = min(width, height) / 2 - 2
    rows = []
    for y in range(height):
        rows.append([abs(math.hypot(x - cx, y - cy) - r) < 2 or inside(x - cx, y - cy)
                     for x in range(width)])
    return rows


def raster_bytes(rows):
    width = len(rows[0])
    out = bytearray()
    for row in rows:
        for x0 in range(0, width, 8):
            byte = 0
            for bit in range(8):
                if x0 + bit < width and row[x0 + bit]:
                    byte |= 0x80 >> bit
            out.append(byte)
    return bytes(out)


def column_bytes(rows, x, y0, height_bytes):
    out = bytearray()
    for yb in range(height_bytes):
        byte = 0
        for bit in range(8):
            y = y0 + yb * 8 + bit
            if y < len(rows) and rows[y][x]:
                byte |= 0x80 >> bit
        out.append(byte)
    return bytes(out)


def pictures():
    b = bytearray(ESC + b"@")
    b += title("PICTURES")
    logo = ring(96, 72, lambda dx, dy: abs(dx) < 4 or abs(dy) < 4)
    # ESC * 24-dot double density, three bands of 24 dots, line spacing 24: one picture.
    b += b"ESC * 33, three bands:" + LF + ESC + b"3\x18" + ESC + b"a\x01"
    for band in range(3):
        data = b"".join(column_bytes(logo, x, band * 24, 3) for x in range(96))
        b += ESC + b"*\x21" + bytes([96, 0]) + data + LF
    b += ESC + b"2" + ESC + b"a\x00"
    # ESC * 0: 8-dot single density, each dot 2 x 3.
    small = [[y == round(3.5 + 3.5 * math.sin(x / 3)) for x in range(48)] for y in range(8)]
    b += b"ESC * 0: " + ESC + b"*\x00" + bytes([48, 0]) + b"".join(
        column_bytes(small, x, 0, 1) for x in range(48)) + LF
    # GS v 0, twice as large.
    star = ring(64, 64, lambda dx, dy: abs(abs(dx) - abs(dy)) < 2)
    b += b"GS v 0, mode 3:" + LF + ESC + b"a\x01"
    b += GS + b"v0\x03" + bytes([8, 0, 64, 0]) + raster_bytes(star) + ESC + b"a\x00"
    # GS ( L: graphics in the print buffer, printed by function 50.
    wave = [[abs(y - 24 - 20 * math.sin(x / 16)) < 2 for x in range(200)] for y in range(48)]
    b += b"GS ( L, raster graphics:" + LF
    b += gs_l(bytes([48, 112, 48, 1, 1, 49, 200, 0, 48, 0]) + raster_bytes(wave))
    b += gs_l(bytes([48, 50]))
    # NV graphics under key "PW", printed twice as large.
    b += b"NV graphics, key PW, 2 x 2:" + LF
    b += gs_l(bytes([48, 67, 48, ord("P"), ord("W"), 1, 96, 0, 72, 0, 49]) + raster_bytes(logo))
    b += ESC + b"a\x01" + gs_l(bytes([48, 69, ord("P"), ord("W"), 2, 2])) + ESC + b"a\x00"
    # FS q / FS p: an NV bit image (column format, 8 x 8 dot units).
    b += b"FS p, NV bit image 1:" + LF
    flag = ring(64, 64, lambda dx, dy: dx > 0 and dy < 0)
    cols = b"".join(column_bytes(flag, x, 0, 8) for x in range(64))
    b += FS + b"q\x01" + bytes([8, 0, 8, 0]) + cols + FS + b"p\x01\x00"
    b += cut()
    return bytes(b)


CORPUS = {
    "text": text,
    "code-pages": code_pages,
    "barcodes": barcodes,
    "qr-and-barcode": qr_and_barcode,
    "codes-2d": codes_2d,
    "pictures": pictures,
}

if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, make in CORPUS.items():
        with open(os.path.join(sys.argv[1], name + ".bin"), "wb") as f:
            f.write(make())
