#!/usr/bin/python3
"""Makes the pictures of the user's guide from the real editor.

  scripts/guide-images.py [--build DIR] [--out DIR]

Runs velmor-snapshot (from DIR/tools/snapshot, default build/) at the design
size of 1480 x 936, where one pixel is one design unit, and cuts each part of
the editor out of it into docs/guide-images/. The sections are found in the
picture itself (dark panels on the darker background), so a change of the
layout needs no change here; only their order is listed below. The snapshots
run with a settings folder of their own and a release check that cannot reach
the network, so the user's presets and favourites never show up.

Needs Debian's python3-pil (among the packages that scripts/common.sh installs)."""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

try:
    from PIL import Image, ImageChops
except ImportError:
    raise SystemExit("needs the Python imaging library: sudo apt install python3-pil")

ROOT = Path(__file__).resolve().parent.parent

# The program and the held chord (C3 E3 G3 C4 as the keyboard labels them)
# that most pictures show.
PAD = ["--program", "Warm Pad", "--notes", "48,52,55,60", "--ticks", "30"]
ARP = ["--program", "Trance Arp", "--notes", "48,52,55,60", "--ticks", "40"]

# The sixteen sections, row by row, left to right.
SECTION_ROWS = [
    ["easy", "pitch-env", "arp"],
    ["osc1", "osc2", "mix", "unison"],
    ["filter", "filter-env", "amp-env"],
    ["lfo", "voice", "chorus", "delay", "reverb", "output"],
]
SECTION_AREA = (8, 246, 1472, 842)  # left, top, right, bottom in design units
BACKGROUND = (0x0C, 0x0F, 0x16)

# Fixed parts of the window, (left, top, right, bottom) in design units.
FIXED = {
    "top-bar": (0, 0, 1480, 46),
    "top-bar-undo": (304, 2, 446, 44),
    "top-bar-presets": (590, 2, 1268, 44),
    "top-bar-ab": (1262, 2, 1476, 44),
    "sound-strip": (0, 42, 1480, 82),
    "displays": (0, 80, 1480, 244),
    "keyboard": (0, 844, 1480, 936),
}
MARGIN = 4  # design units kept around a section


def snapshot(tool, work, name, options, settings):
    out = work / f"{name}.png"
    env = dict(os.environ, VELMOR_SETTINGS_DIR=str(settings), DISPLAY="",
               VELMOR_UPDATE_MANIFEST_URL="http://127.0.0.1:9/latest.json")
    env.pop("VELMOR_UPDATE_TEST", None)
    env.pop("VELMOR_UPDATE_TEST_NOTES", None)
    result = subprocess.run([str(tool), *options, "--out", str(out)], env=env,
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"velmor-snapshot {' '.join(options)} failed:\n{result.stderr}")
    return Image.open(out).convert("RGB")


def spans(length, is_background):
    """The runs of positions 0 .. length - 1 that are not all background."""
    found, start = [], None
    for i in range(length):
        if not is_background(i) and start is None:
            start = i
        elif is_background(i) and start is not None:
            found.append((start, i))
            start = None
    if start is not None:
        found.append((start, length))
    return found


def find_sections(image):
    left, top, right, bottom = SECTION_AREA
    px = image.load()
    rows = spans(bottom - top, lambda y: all(px[x, top + y] == BACKGROUND for x in range(left, right)))
    if len(rows) != len(SECTION_ROWS):
        raise SystemExit(f"found {len(rows)} rows of sections, expected {len(SECTION_ROWS)}")
    sections = {}
    for names, (y0, y1) in zip(SECTION_ROWS, rows):
        y0, y1 = top + y0, top + y1
        panels = spans(right - left, lambda x: all(px[left + x, y] == BACKGROUND for y in range(y0, y1)))
        if len(panels) != len(names):
            raise SystemExit(f"found {len(panels)} sections in the row of {names[0]}, expected {len(names)}")
        for name, (x0, x1) in zip(names, panels):
            sections[name] = (left + x0, y0, left + x1, y1)
    return sections


def grow(box, image):
    x0, y0, x1, y1 = box
    return (max(0, x0 - MARGIN), max(0, y0 - MARGIN), min(image.width, x1 + MARGIN),
            min(image.height, y1 + MARGIN))


def union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def centre_box(image, width, height):
    x0, y0 = (image.width - width) // 2, (image.height - height) // 2
    return (x0, y0, x0 + width, y0 + height)


def save(image, out, name, written):
    path = out / f"{name}.png"
    image.save(path, optimize=True)
    written.append(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--out", default=str(ROOT / "docs" / "guide-images"))
    args = parser.parse_args()

    tool = Path(args.build) / "tools" / "snapshot" / "velmor-snapshot"
    if not tool.exists():
        raise SystemExit(f"no {tool}: build it first (cmake --build {args.build} --target velmor-snapshot)")
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("*.png"):
        old.unlink()

    written = []
    with tempfile.TemporaryDirectory(prefix="velmor-guide-") as temp:
        work, settings = Path(temp), Path(temp) / "settings"
        settings.mkdir()
        design = ["--scale", "1.0"]

        save(snapshot(tool, work, "overview", PAD + ["--scale", "0.6"], settings), out, "overview", written)

        pad = snapshot(tool, work, "pad", PAD + design, settings)
        for name, box in FIXED.items():
            save(pad.crop(box), out, name, written)
        sections = find_sections(pad)
        for name, box in sections.items():
            if name != "arp":
                save(pad.crop(grow(box, pad)), out, f"section-{name}", written)

        # A knob's menu, found as what differs from the same picture without it,
        # and a knob waiting for a controller, both in the FILTER section.
        menu_options = ["--map", "cutoff:74", "--control-menu", "cutoff"]
        control_menu = snapshot(tool, work, "control-menu", PAD + menu_options + design, settings)
        opened = ImageChops.difference(pad, control_menu).getbbox()
        if opened is None:
            raise SystemExit("the control's menu did not show")
        save(control_menu.crop(grow(union(sections["filter"], opened), control_menu)), out, "midi-learn-menu",
             written)
        learn = snapshot(tool, work, "learn", PAD + ["--learn", "resonance"] + design, settings)
        save(learn.crop(grow(sections["filter"], learn)), out, "midi-learn-waiting", written)

        arp = snapshot(tool, work, "arp", ARP + design, settings)
        save(arp.crop(grow(find_sections(arp)["arp"], arp)), out, "section-arp", written)

        # The menu opens under the preset box with the current preset's submenu to its left.
        menu = snapshot(tool, work, "menu", ["--program", "Warm Pad", "--menu"] + design, settings)
        save(menu.crop((200, 0, 1150, 560)), out, "preset-menu", written)

        # The panel's box is at most 940 x 600, centred in the window.
        panel = snapshot(tool, work, "panel", ["--program", "Warm Pad", "--panel"] + design, settings)
        save(panel.crop(grow(centre_box(panel, 940, 600), panel)), out, "preset-panel", written)
        mine = snapshot(tool, work, "mine", ["--program", "Warm Pad", "--user-preset", "My Warm Pad",
                                             "--panel-page", "My Presets"] + design, settings)
        save(mine.crop(grow(centre_box(mine, 940, 600), mine)), out, "preset-panel-mine", written)
        own = snapshot(tool, work, "own", ["--program", "Warm Pad", "--user-preset", "My Warm Pad"] + design,
                       settings)
        save(own.crop(FIXED["top-bar-presets"]), out, "top-bar-user-preset", written)

        notice = snapshot(tool, work, "notice", ["--program", "Warm Pad", "--update-notice"] + design,
                          settings)
        save(notice.crop(centre_box(notice, 480, 320)), out, "update-notice", written)

    total = sum(p.stat().st_size for p in written)
    for path in written:
        shown = path.relative_to(ROOT) if path.is_relative_to(ROOT) else path
        print(f"{shown}  {path.stat().st_size // 1024} KiB")
    print(f"{len(written)} pictures, {total / 1024:.0f} KiB in all")


if __name__ == "__main__":
    sys.exit(main())
