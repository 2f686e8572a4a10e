"""compare.py -- a window's screenshot (xwd) against the capture tool's PNG of the same frame:
prints the largest difference per channel and the count of pixels beyond the tolerance, exit 1
when there is one.
  compare.py SHOT.xwd FRAME.png TOLERANCE"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "web"))
import png  # noqa: E402  (tests/web/png.py)


def read_xwd(path):
    """(width, height, bytes R, G, B per pixel) of a 24- or 32-bit-per-pixel TrueColor dump."""
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bits, stride, ncolors = h[7], h[11], h[12], h[19]
    masks = h[14:17]
    if bits not in (24, 32):
        raise ValueError(f"{path}: {bits} bits per pixel")
    pos = header_size + 12 * ncolors
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    step = bits // 8
    order = "little" if byte_order == 0 else "big"
    out = bytearray(width * height * 3)
    for y in range(height):
        row = data[pos + y * stride:pos + y * stride + width * step]
        for x in range(width):
            p = int.from_bytes(row[x * step:x * step + step], order)
            i = (y * width + x) * 3
            out[i] = p >> shifts[0] & 255
            out[i + 1] = p >> shifts[1] & 255
            out[i + 2] = p >> shifts[2] & 255
    return width, height, bytes(out)


def main():
    shot, frame, tolerance = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sw, sh, s = read_xwd(shot)
    fw, fh, f = png.read_rgb(frame)
    if (sw, sh) != (fw, fh):
        print(f"sizes differ: window {sw}x{sh}, frame {fw}x{fh}")
        return 1
    worst = [0, 0, 0]
    beyond = 0
    for i in range(0, len(s), 3):
        d = [abs(s[i + c] - f[i + c]) for c in range(3)]
        for c in range(3):
            worst[c] = max(worst[c], d[c])
        if max(d) > tolerance:
            beyond += 1
    print(f"max difference R {worst[0]} G {worst[1]} B {worst[2]}, {beyond} pixels beyond {tolerance}")
    return 1 if beyond else 0


sys.exit(main())
