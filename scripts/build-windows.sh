#!/usr/bin/env bash
# Cross-builds the 64-bit Windows files on Linux: the VST3 bundle, the
# Standalone program and velmor-render.exe, with the C and C++ runtimes linked
# in. VELMOR_LTO=OFF links without link-time optimisation (the test build).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/windows-common.sh"
install_dependencies
install_windows_dependencies
configure_and_build_windows -DVELMOR_LTO="${VELMOR_LTO:-ON}" -DVELMOR_BUILD_TESTS="${VELMOR_BUILD_TESTS:-OFF}" "$@"
echo "Windows files in $(windows_artefacts)"
