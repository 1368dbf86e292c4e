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
# The package and the user install, from what was just built and tested.
bash "$ROOT/scripts/check-install.sh" "$BUILD_DIR"
