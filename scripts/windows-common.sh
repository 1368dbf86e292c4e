#!/usr/bin/env bash
# Shared by the Windows scripts: the cross tools, the static image codecs and
# the cross build itself. Sourced after common.sh.

WINDOWS_BUILD_DIR="${VELMOR_WINDOWS_BUILD_DIR:-$ROOT/build-windows}"
WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine64 nsis zip unzip dpkg-dev xvfb xauth
)
# The folder of the framework's CMake files for the build machine: its
# juceaide runs during the cross build.
JUCE_CMAKE_DIR="$(dirname "$(dpkg -L juce-modules-source 2>/dev/null | grep -m1 '/JUCEConfig.cmake$' || echo /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5/JUCEConfig.cmake)")"

install_windows_dependencies() {
    # install_dependencies reads PACKAGES, here the Windows list.
    local PACKAGES=("${WINDOWS_PACKAGES[@]}")
    install_dependencies
}

# libpng and libjpeg-turbo (and expat, which the unit tests use to judge the
# program's XML) have no MinGW packages: Debian's own source packages are
# built static with the cross compiler. The source lines live in
# a private apt folder; the system's apt configuration is never changed.
build_windows_codecs() {
    local prefix="$1" work="$1/work"
    [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpegint.h" ] &&
        [ -f "$prefix/lib/libexpat.a" ] && return 0
    rm -rf "$work" && mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    cat >"$work/apt/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
LIST
    local apt=(apt-get -q -o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o Debug::NoLocking=1
        -o APT::Sandbox::User=root)
    "${apt[@]}" update >"$work/apt.log" 2>&1
    (cd "$work/src" && "${apt[@]}" source --download-only libpng1.6 libjpeg-turbo expat >>"$work/apt.log" 2>&1)
    (cd "$work/src" && dpkg-source --no-check -x libpng1.6_*.dsc png >/dev/null &&
        dpkg-source --no-check -x libjpeg-turbo_*.dsc jpeg >/dev/null &&
        dpkg-source --no-check -x expat_*.dsc expat >/dev/null)

    local toolchain="$ROOT/cmake/mingw-w64-x86_64.cmake"
    cmake -S "$work/src/jpeg" -B "$work/jpeg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >"$work/jpeg.log"
    cmake --build "$work/jpeg" --parallel "$JOBS" --target install >>"$work/jpeg.log"
    cmake -S "$work/src/png" -B "$work/png" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
        >"$work/png.log"
    cmake --build "$work/png" --parallel "$JOBS" --target install >>"$work/png.log"
    cmake -S "$work/src/expat/expat" -B "$work/expat" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DEXPAT_SHARED_LIBS=OFF \
        -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
        >"$work/expat.log"
    # Debian's security mends test XML_DTD's value; its CMake template defines it empty.
    sed -i 's|^#define XML_DTD$|#define XML_DTD 1|' "$work/expat/expat_config.h"
    cmake --build "$work/expat" --parallel "$JOBS" --target install >>"$work/expat.log"

    # The framework reads libjpeg's internals (JPEG_INTERNALS), and declares
    # the library inside a namespace of its own: the Windows jconfig.h would
    # skip its `boolean` there once windows.h (rpcndr.h) has declared one
    # globally, so it is declared unconditionally (the same unsigned char).
    cp "$work/src/jpeg/jpegint.h" "$prefix/include/"
    sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* declared in every namespace that includes it */|' \
        "$prefix/include/jconfig.h"
    grep -q '^#if 1 /\* declared' "$prefix/include/jconfig.h"
    rm -rf "$work"
}

# Configures and builds the Windows files in WINDOWS_BUILD_DIR; extra
# arguments go to CMake (targets come from WINDOWS_TARGETS when set).
configure_and_build_windows() {
    build_windows_codecs "$WINDOWS_BUILD_DIR/codecs"
    cmake -S "$ROOT" -B "$WINDOWS_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DJUCE_DIR="$JUCE_CMAKE_DIR" -DVELMOR_WINDOWS_DEPS="$WINDOWS_BUILD_DIR/codecs" \
        -DVELMOR_TSAN=OFF -DVELMOR_BUILD_BENCHMARKS=OFF "$@"
    local targets=()
    for t in ${WINDOWS_TARGETS:-}; do targets+=(--target "$t"); done
    cmake --build "$WINDOWS_BUILD_DIR" --parallel "$JOBS" "${targets[@]}"
}

windows_artefacts() { echo "$WINDOWS_BUILD_DIR/VelmorSynth_artefacts/Release"; }
