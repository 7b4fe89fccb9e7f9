"""Prints how many pixels of a region of an 8-bit RGB PNG are dark, how many there are, and a digest of
the region's pixels (equal digests: the same picture): png_region.py FILE LEFT TOP RIGHT BOTTOM (right and
bottom exclusive)."""
import hashlib
import struct
import sys
import zlib


def read_rgb(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), "expected 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], (prev[i - 3] if i >= 3 else 0)
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


width, height, rows = read_rgb(sys.argv[1])
left, top, right, bottom = map(int, sys.argv[2:6])
dark = sum(1 for y in range(top, bottom) for x in range(left, right) if max(rows[y][3 * x:3 * x + 3]) < 128)
digest = hashlib.sha1(b"".join(bytes(rows[y][3 * left:3 * right]) for y in range(top, bottom))).hexdigest()[:16]
print(dark, (right - left) * (bottom - top), digest)
