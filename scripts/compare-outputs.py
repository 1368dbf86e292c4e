#!/usr/bin/env python3
"""Compares what the Windows build rendered and drew with the Linux build's.

  compare-outputs.py audio LINUX_DIR WINDOWS_DIR   every WAV of one, sample for sample
  compare-outputs.py image LINUX.png WINDOWS.png   pixel by pixel

Audio: counts the files that are bit-identical and fails when any sample
differs by more than -120 dBFS. Image: fails when the sizes differ or more
than 0.5 % of the pixels differ by more than 48 in any channel (text drawn by
GDI on Windows is hinted differently from FreeType's, and under Wine the
Japanese glyphs come out smaller: 0.14 % of a 740 x 468 picture)."""
import math
import struct
import sys
import wave
import zlib
from pathlib import Path

LIMIT_DBFS = -120.0


def samples(path):
    with wave.open(str(path), "rb") as w:
        width, channels, frames = w.getsampwidth(), w.getnchannels(), w.getnframes()
        data = w.readframes(frames)
    if width == 3:
        values = [int.from_bytes(data[i:i + 3], "little", signed=True) for i in range(0, len(data), 3)]
    elif width == 2:
        values = list(struct.unpack("<%dh" % (len(data) // 2), data))
    else:
        raise SystemExit(f"{path}: {width}-byte samples are not handled")
    return values, float(1 << (8 * width - 1)), channels


def compare_audio(linux_dir, windows_dir):
    names = sorted(p.name for p in Path(linux_dir).glob("*.wav"))
    if not names:
        raise SystemExit(f"no WAV files in {linux_dir}")
    identical, worst, worst_name = 0, 0.0, ""
    for name in names:
        other = Path(windows_dir) / name
        if not other.exists():
            raise SystemExit(f"{name}: missing from the Windows render")
        a, full_scale, channels = samples(Path(linux_dir) / name)
        b, _, other_channels = samples(other)
        if len(a) != len(b) or channels != other_channels:
            raise SystemExit(f"{name}: {len(a)} samples against {len(b)}")
        difference = max((abs(x - y) for x, y in zip(a, b)), default=0)
        if difference == 0:
            identical += 1
        elif difference / full_scale > worst:
            worst, worst_name = difference / full_scale, name
    largest = "none" if worst == 0 else f"{20 * math.log10(worst):.1f} dBFS ({worst_name})"
    print(f"audio: {identical} of {len(names)} files bit-identical; largest difference {largest}")
    if worst > 0 and 20 * math.log10(worst) > LIMIT_DBFS:
        raise SystemExit(f"the Windows render differs by more than {LIMIT_DBFS} dBFS")


def pixels(path):
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    offset, chunks, header = 8, [], None
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        offset += 12 + length
    width, height, depth, colour, _, _, interlace = header
    bytes_per_pixel = {2: 3, 6: 4, 0: 1, 4: 2}[colour]
    if depth != 8 or interlace != 0:
        raise SystemExit(f"{path}: only 8-bit, non-interlaced PNGs are handled")
    raw = zlib.decompress(b"".join(chunks))
    stride = width * bytes_per_pixel
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - bytes_per_pixel] if i >= bytes_per_pixel else 0
            up = previous[i]
            corner = previous[i - bytes_per_pixel] if i >= bytes_per_pixel else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, bytes_per_pixel, rows


def compare_image(linux_png, windows_png):
    w1, h1, n1, a = pixels(linux_png)
    w2, h2, n2, b = pixels(windows_png)
    if (w1, h1) != (w2, h2):
        raise SystemExit(f"image sizes differ: {w1}x{h1} against {w2}x{h2}")
    channels = min(n1, n2, 3)
    differing, largest = 0, 0
    for row_a, row_b in zip(a, b):
        for x in range(w1):
            pa, pb = row_a[x * n1:x * n1 + channels], row_b[x * n2:x * n2 + channels]
            d = max(abs(p - q) for p, q in zip(pa, pb))
            largest = max(largest, d)
            if d > 48:
                differing += 1
    share = differing / (w1 * h1)
    print(f"image: {w1}x{h1}, {differing} pixels ({100 * share:.2f} %) differ by more than 48; "
          f"largest channel difference {largest}")
    if share > 0.005:
        raise SystemExit("the Windows snapshot differs from the Linux one in more than 0.5 % of its pixels")


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("audio", "image"):
        raise SystemExit(__doc__)
    (compare_audio if sys.argv[1] == "audio" else compare_image)(sys.argv[2], sys.argv[3])
