#!/usr/bin/env bash
# The Windows side of the test command: cross-builds what the tests need
# (without link-time optimisation, in a build folder of its own), runs the
# unit, host-level, editor and Standalone tests under Wine, checks the
# installer in a fresh Wine prefix, and compares the Windows renderer and
# snapshot tool with the Linux ones when a Linux build is given
# (LINUX_BUILD_DIR).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/windows-common.sh"
WINDOWS_BUILD_DIR="${VELMOR_WINDOWS_TEST_BUILD_DIR:-$ROOT/build-windows-test}"
install_dependencies
install_windows_dependencies
WINDOWS_TARGETS="velmor-tests velmor-file-holder velmor-host-tests velmor-editor-tests velmor-snapshot windows-installer" \
    configure_and_build_windows -DVELMOR_LTO=OFF -DVELMOR_BUILD_TESTS=ON

cd "$WINDOWS_BUILD_DIR"
ctest --no-tests=error --output-on-failure --parallel "$JOBS" --timeout 900
bash "$ROOT/scripts/check-windows-installer.sh" "$WINDOWS_BUILD_DIR/velmor-synth-free-1.0.0-win64-setup.exe"

LINUX_BUILD_DIR="${LINUX_BUILD_DIR:-}"
if [ -n "$LINUX_BUILD_DIR" ]; then
    bash "$ROOT/scripts/compare-windows-output.sh" "$LINUX_BUILD_DIR" "$WINDOWS_BUILD_DIR"
fi
