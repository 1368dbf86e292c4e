#!/usr/bin/env bash
# Installs, builds, renders the demo phrase through the real plug-in and tells
# where the VST3 bundle and the Standalone app are.
# Usage: scripts/demo.sh [OUT.wav] [PROGRAM name or number]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_dependencies
configure_and_build -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCHMARKS=OFF

OUT="${1:-$ROOT/velmor-demo.wav}"
PROGRAM="${2:-Supersaw}"
"$BUILD_DIR/tools/render/velmor-render" --program "$PROGRAM" --out "$OUT"

cat <<MSG

Demo rendered:   $OUT
VST3 bundle:     $(vst3_bundle)
LV2 bundle:      $(lv2_bundle)
Standalone app:  $(standalone_app)

Install the plug-ins and the Standalone for your user (no root):
  ./scripts/install.sh
MSG
