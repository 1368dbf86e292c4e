#!/usr/bin/env bash
# Rebuilds the typefaces embedded in the editor (editor/style/fonts/) from the
# Debian font packages: DejaVu Sans for Latin, Greek, Cyrillic, Hebrew and
# Arabic text, Noto Sans CJK JP reduced to the kana, the kanji of JIS X 0213
# plane 1, the Hangul of KS X 1001 and the hanzi of GB 2312 (about 3 MB a
# weight). Run it after adding texts with new characters and commit its
# output; the build itself never runs it.
#
# The character list only grows: it keeps what it held and adds every non-ASCII
# character found in the editor's and the update notice's sources.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OUT="$ROOT/editor/style/fonts"
PACKAGES=(fonts-dejavu-core fonts-noto-cjk python3-fonttools)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

mkdir -p "$OUT"
/usr/bin/python3 "$ROOT/tools/fonts/subset_fonts.py" "$ROOT" "$OUT"
cp /usr/share/doc/fonts-dejavu-core/copyright "$OUT/LICENSE-DejaVu.txt"
cp /usr/share/doc/fonts-noto-cjk/copyright "$OUT/LICENSE-NotoSansCJK.txt"
