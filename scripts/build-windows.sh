#!/usr/bin/env bash
# Cross-builds the 64-bit Windows files on Linux: the VST3 bundle, the
# Standalone program and velmor-render.exe, with the C and C++ runtimes linked
# in, then the installer and the .zip of the bundle. The framework's
# link-time optimisation flags leave MinGW out, so the Windows files are built
# without it (the test build is then the same build as the shipped one).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/windows-common.sh"
install_dependencies
install_windows_dependencies
configure_and_build_windows -DVELMOR_LTO=OFF -DVELMOR_BUILD_TESTS="${VELMOR_BUILD_TESTS:-OFF}" "$@"
cmake --build "$WINDOWS_BUILD_DIR" --target windows-installer
echo "Windows files in $(windows_artefacts); installer and .zip in $WINDOWS_BUILD_DIR"
