#!/usr/bin/env bash
# Installs the plug-ins and the Standalone for the current user, without root:
# the VST3 into ~/.vst3, the LV2 into ~/.lv2, the Standalone into ~/.local/bin
# with a desktop entry and an icon. Builds first when nothing is built yet.
# Usage: scripts/install.sh [--uninstall]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

VST3_DIR="$HOME/.vst3"
LV2_DIR="$HOME/.lv2"
BIN_DIR="$HOME/.local/bin"
APPS_DIR="$HOME/.local/share/applications"
ICON_DIR="$HOME/.local/share/icons/hicolor/scalable/apps"
APP=velmor-synth-free

installed_paths() {
    echo "$VST3_DIR/VELMOR SYNTH Free.vst3"
    echo "$LV2_DIR/VELMOR SYNTH Free.lv2"
    echo "$BIN_DIR/$APP"
    echo "$APPS_DIR/$APP.desktop"
    echo "$ICON_DIR/$APP.svg"
}

if [ "${1:-}" = "--uninstall" ]; then
    installed_paths | while IFS= read -r path; do rm -rf "$path"; done
    echo "Removed VELMOR SYNTH Free from $VST3_DIR, $LV2_DIR and $BIN_DIR."
    exit 0
fi
[ $# -eq 0 ] || { echo "usage: scripts/install.sh [--uninstall]" >&2; exit 2; }

if [ ! -d "$(lv2_bundle)" ] || [ ! -d "$(vst3_bundle)" ] || [ ! -x "$(standalone_app)" ]; then
    install_dependencies
    configure_and_build -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCHMARKS=OFF
fi
mkdir -p "$VST3_DIR" "$LV2_DIR" "$BIN_DIR" "$APPS_DIR" "$ICON_DIR"
# Each bundle is replaced whole, so no file of an older build stays behind.
rm -rf "$VST3_DIR/VELMOR SYNTH Free.vst3" "$LV2_DIR/VELMOR SYNTH Free.lv2"
cp -r "$(vst3_bundle)" "$VST3_DIR/"
cp -r "$(lv2_bundle)" "$LV2_DIR/"
install -m 755 "$(standalone_app)" "$BIN_DIR/$APP"
sed "s|^Exec=.*|Exec=$BIN_DIR/$APP|" "$ROOT/packaging/$APP.desktop" >"$APPS_DIR/$APP.desktop"
cp "$ROOT/packaging/$APP.svg" "$ICON_DIR/"
echo "Installed VELMOR SYNTH Free: VST3 in $VST3_DIR, LV2 in $LV2_DIR, the Standalone as $BIN_DIR/$APP."
