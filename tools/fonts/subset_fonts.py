"""Subsets the editor's embedded fonts. Called by make-embedded-fonts.sh."""

import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans{}.ttf"
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-{}.ttc"
NOTO_CJK_JP_INDEX = 0

SOURCE_FOLDERS = ["editor", "update", "tools/snapshot"]
SOURCE_SUFFIXES = {".h", ".cpp"}

# Always present, whatever the texts hold today: printable ASCII and Latin-1,
# the kana, CJK punctuation and the full-width forms.
BASE_RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x3000, 0x303F), (0x3041, 0x3096), (0x30A0, 0x30FF), (0xFF01, 0xFF5E)]

# What users type into preset names, taken from the Latin face where it has
# them: Latin Extended (A, B and Additional), Greek, Cyrillic, Hebrew, Arabic,
# general punctuation, currency signs, letter-like symbols and arrows.
USER_TEXT_RANGES = [(0x100, 0x24F), (0x1E00, 0x1EFF), (0x370, 0x3FF), (0x400, 0x52F), (0x590, 0x5FF),
                    (0x600, 0x6FF), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2100, 0x214F), (0x2190, 0x21FF)]


def two_byte_set(codec: str, leads, trails, prefix: bytes = b"") -> set:
    chars = set()
    for lead in leads:
        for trail in trails:
            try:
                text = (prefix + bytes([lead, trail])).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                chars.add(text)
    return chars


# Name kanji outside those sets that users still type often.
NAME_KANJI = "𠮷"


def cjk_user_text() -> set:
    """The CJK characters users type in names: plane 1 of JIS X 0213 (kanji
    levels 1 to 3, with every joyo and jinmeiyo kanji), the 2,350 Hangul
    syllables of KS X 1001 and the hanzi of GB 2312. Rarer characters (level 4
    and beyond) come from the system's fonts: they would double the size."""
    rows = range(0xA1, 0xFF)
    jis = two_byte_set("euc_jis_2004", rows, rows)
    hangul = {c for c in two_byte_set("euc_kr", range(0xB0, 0xC9), rows) if 0xAC00 <= ord(c) <= 0xD7A3}
    hanzi = two_byte_set("gb2312", range(0xB0, 0xF8), rows)
    return jis | hangul | hanzi | set(NAME_KANJI)


def collect_characters(root: pathlib.Path, listing: pathlib.Path) -> set:
    chars = set(listing.read_text(encoding="utf-8")) if listing.exists() else set()
    for folder in SOURCE_FOLDERS:
        for path in (root / folder).rglob("*"):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                chars |= {c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7E}
    for first, last in BASE_RANGES:
        chars |= {chr(c) for c in range(first, last + 1)}
    return {c for c in chars if c == " " or (ord(c) >= 0x20 and not c.isspace())}


def cmap_of(font: TTFont) -> set:
    return set(font.getBestCmap().keys())


def save_subset(font: TTFont, codepoints: set, target: pathlib.Path, desubroutinize: bool = True) -> None:
    """Writes the subset and, beside it, the characters it holds (which the
    editor reads to pick the face for each character)."""
    options = subset.Options()
    options.layout_features = ["kern"]
    options.hinting = False
    options.desubroutinize = desubroutinize
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(codepoints))
    subsetter.subset(font)
    font.save(str(target))
    held = sorted(chr(c) for c in font.getBestCmap().keys())
    target.with_suffix(".characters").write_text("".join(held), encoding="utf-8")


def match_vertical_metrics(font: TTFont, reference: TTFont) -> None:
    """Gives the Japanese face the Latin face's ascent and descent (as shares of
    the em), so that both draw at the same size when merged into one face."""
    factor = font["head"].unitsPerEm / reference["head"].unitsPerEm
    ascent = round(reference["hhea"].ascent * factor)
    descent = round(reference["hhea"].descent * factor)
    font["hhea"].ascent, font["hhea"].descent, font["hhea"].lineGap = ascent, descent, 0
    os2 = font["OS/2"]
    os2.usWinAscent, os2.usWinDescent = ascent, -descent
    os2.sTypoAscender = round(reference["OS/2"].sTypoAscender * factor)
    os2.sTypoDescender = round(reference["OS/2"].sTypoDescender * factor)
    os2.sTypoLineGap = 0


def main() -> None:
    root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    listing = out / "characters.txt"
    chars = collect_characters(root, listing)
    listing.write_text("".join(sorted(chars)).strip() + "\n", encoding="utf-8")

    for style in ("", "-Bold"):
        latin = TTFont(DEJAVU.format(style))
        latin_wanted = {ord(c) for c in chars if ord(c) < 0x2E80}
        latin_wanted |= {c for first, last in USER_TEXT_RANGES for c in range(first, last + 1)}
        latin_codes = latin_wanted & cmap_of(latin)
        reference = TTFont(DEJAVU.format(style))
        save_subset(latin, latin_codes, out / f"DejaVuSans{style}-Subset.ttf")

        weight = "Bold" if style else "Regular"
        japanese = TTCollection(NOTO_CJK.format(weight)).fonts[NOTO_CJK_JP_INDEX]
        japanese_wanted = {ord(c) for c in chars | cjk_user_text() if ord(c) not in latin_codes}
        japanese_codes = japanese_wanted & cmap_of(japanese)
        # Kept with its subroutines: at this size they halve the file.
        save_subset(japanese, japanese_codes, out / f"NotoSansCJKjp-{weight}-Subset.otf", desubroutinize=False)
        saved = TTFont(str(out / f"NotoSansCJKjp-{weight}-Subset.otf"))
        match_vertical_metrics(saved, reference)
        saved.save(str(out / f"NotoSansCJKjp-{weight}-Subset.otf"))

        missing = sorted(c for c in chars if ord(c) not in latin_codes and ord(c) not in japanese_codes)
        if missing:
            print(f"No glyph in either face ({weight}): {''.join(missing)!r}", file=sys.stderr)


if __name__ == "__main__":
    main()
