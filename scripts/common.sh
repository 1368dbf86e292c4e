#!/usr/bin/env bash
# Shared by the project's scripts: installs what the build needs and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELMOR_BUILD_DIR:-$ROOT/build}"
JOBS="${VELMOR_JOBS:-$(nproc)}"

PACKAGES=(
    build-essential cmake ninja-build pkg-config patch
    juce-modules-source
    fonts-dejavu-core
    libgtest-dev libgmock-dev googletest libbenchmark-dev libexpat1-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libgl-dev libjack-jackd2-dev
    # The Standalone's JACK tests run a server of their own (jackd, jack_lsp, jack_connect).
    jackd2
    xvfb xauth xdotool
    lv2-dev sordi
    python3-pil
    lintian appstream python3
)

install_dependencies() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure_and_build() {
    # The shipping build folder is never a sanitizer build.
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_TSAN=OFF "$@"
    cmake --build "$BUILD_DIR" --parallel "$JOBS"
}

vst3_bundle() { echo "$BUILD_DIR/VelmorSynth_artefacts/Release/VST3/VELMOR SYNTH Free.vst3"; }
lv2_bundle() { echo "$BUILD_DIR/VelmorSynth_artefacts/Release/LV2/VELMOR SYNTH Free.lv2"; }
standalone_app() { echo "$BUILD_DIR/VelmorSynth_artefacts/Release/Standalone/VELMOR SYNTH Free"; }
