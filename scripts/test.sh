#!/usr/bin/env bash
# Installs, builds and runs the whole test suite (unit, engine, state and the
# host-level tests that load the built VST3 bundle).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_dependencies
# Stated every time: a build folder configured by demo.sh has them off.
configure_and_build -DVELMOR_BUILD_TESTS=ON -DVELMOR_BUILD_BENCHMARKS=ON
cd "$BUILD_DIR"
# An empty run is a failure, never a pass.
ctest --no-tests=error --output-on-failure --parallel "$JOBS" --timeout 900

# The threading tests again under ThreadSanitizer, in a build folder of their
# own with only what they need: no benchmarks, no link-time optimisation.
TSAN_DIR="${VELMOR_TSAN_BUILD_DIR:-$ROOT/build-tsan}"
cmake -S "$ROOT" -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_TSAN=ON -DVELMOR_LTO=OFF \
    -DVELMOR_BUILD_TESTS=ON -DVELMOR_BUILD_BENCHMARKS=OFF
cmake --build "$TSAN_DIR" --parallel "$JOBS" --target velmor-thread-tests velmor-host-tests
cd "$TSAN_DIR"
TSAN_OPTIONS="halt_on_error=1 suppressions=$ROOT/tests/tsan/suppressions.txt" \
    ctest --no-tests=error --output-on-failure --parallel "$JOBS" --timeout 900

# The package and the user install, from what was just built and tested.
bash "$ROOT/scripts/check-install.sh" "$BUILD_DIR"

# The Windows build, cross-compiled and tested under Wine; VELMOR_WINDOWS=0
# leaves it out.
if [ "${VELMOR_WINDOWS:-1}" != 0 ]; then
    LINUX_BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/test-windows.sh"
fi
