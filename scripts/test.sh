#!/usr/bin/env bash
# Installs, builds and runs the whole test suite (unit, engine, state and the
# host-level tests that load the built VST3 bundle).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_dependencies
configure_and_build
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$JOBS" --timeout 900
