#!/usr/bin/env bash
# The Windows renderer and snapshot tool, under Wine, against the Linux ones:
# every factory program's demo with the same seed, and the editor's picture.
#   compare-windows-output.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LINUX="$1" WINDOWS="$2"
OUT="$WINDOWS/compare"
rm -rf "$OUT" && mkdir -p "$OUT/linux" "$OUT/windows" "$OUT/settings"
PREFIX="$WINDOWS/wineprefix"
bash "$ROOT/scripts/wine-prefix.sh" start "$PREFIX" >/dev/null
trap 'bash "$ROOT/scripts/wine-prefix.sh" stop "$PREFIX"' EXIT
wine_path() { echo "Z:$1"; }
on_wine() { bash "$ROOT/scripts/wine-prefix.sh" run "$PREFIX" "$@"; }

VELMOR_SETTINGS_DIR="$OUT/settings" "$LINUX/tools/render/velmor-render" --all-programs --seed 3 \
    --out-dir "$OUT/linux" >"$OUT/linux.txt"
VELMOR_SETTINGS_DIR="$(wine_path "$OUT/settings")" on_wine "$WINDOWS/tools/render/velmor-render.exe" \
    --all-programs --seed 3 --out-dir "$(wine_path "$OUT/windows")" >"$OUT/windows.txt" 2>&1
python3 "$ROOT/scripts/compare-outputs.py" audio "$OUT/linux" "$OUT/windows"

snapshot=(--program 1 --notes 48,52,55,60 --scale 0.5)
VELMOR_SETTINGS_DIR="$OUT/settings" DISPLAY= "$LINUX/tools/snapshot/velmor-snapshot" "${snapshot[@]}" \
    --out "$OUT/linux.png" >/dev/null
VELMOR_SETTINGS_DIR="$(wine_path "$OUT/settings")" on_wine "$WINDOWS/tools/snapshot/velmor-snapshot.exe" \
    "${snapshot[@]}" --out "$(wine_path "$OUT/windows.png")" >/dev/null 2>&1
python3 "$ROOT/scripts/compare-outputs.py" image "$OUT/linux.png" "$OUT/windows.png"
