#!/usr/bin/env bash
# Checks both ways of installing. The user install (scripts/install.sh) into a
# scratch home folder and out again. The Debian package: what it holds, what
# it depends on, lintian (no error or warning), its AppStream entry, and that
# its stripped binaries still load and play; as root (or with password-less
# sudo) it is also installed, checked and removed again, checking that nothing
# is left.
# Usage: scripts/check-install.sh BUILD_DIR
set -euo pipefail
BUILD_DIR="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
fail() { echo "install check: $*" >&2; exit 1; }

home="$(mktemp -d)"
unpacked="$(mktemp -d)"
trap 'rm -rf "$home" "$unpacked"' EXIT
HOME="$home" VELMOR_BUILD_DIR="$BUILD_DIR" bash "$HERE/install.sh" >/dev/null
for path in ".vst3/VELMOR SYNTH Free.vst3/Contents/x86_64-linux/VELMOR SYNTH Free.so" \
    ".lv2/VELMOR SYNTH Free.lv2/manifest.ttl" ".local/bin/velmor-synth-free" \
    ".local/share/applications/velmor-synth-free.desktop"; do
    [ -e "$home/$path" ] || fail "the user install lacks ~/$path"
done
HOME="$home" VELMOR_BUILD_DIR="$BUILD_DIR" bash "$HERE/install.sh" --uninstall >/dev/null
left="$(find "$home" -type f)"
[ -z "$left" ] || fail "left behind by --uninstall: $left"
echo "install check: scripts/install.sh installs into the home folder and --uninstall takes it all away"

cmake --build "$BUILD_DIR" --target package >/dev/null 2>&1
DEB="$(ls -t "$BUILD_DIR"/velmor-synth-free_*.deb | head -n 1)"

contents="$(dpkg-deb -c "$DEB" | sed -E 's/^([^ ]+ +){5}//')"
expected=(
    "./usr/lib/vst3/VELMOR SYNTH Free.vst3/Contents/x86_64-linux/VELMOR SYNTH Free.so"
    "./usr/lib/lv2/VELMOR SYNTH Free.lv2/libVELMOR SYNTH Free.so"
    "./usr/lib/lv2/VELMOR SYNTH Free.lv2/manifest.ttl"
    "./usr/lib/lv2/VELMOR SYNTH Free.lv2/dsp.ttl"
    "./usr/bin/velmor-synth-free"
    "./usr/bin/velmor-render"
    "./usr/share/applications/velmor-synth-free.desktop"
    "./usr/share/icons/hicolor/scalable/apps/velmor-synth-free.svg"
    "./usr/share/metainfo/example.ardek.velmor_synth_free.metainfo.xml"
    "./usr/share/metainfo/example.ardek.velmor_synth_free.lv2.metainfo.xml"
    "./usr/share/metainfo/example.ardek.velmor_synth_free.vst3.metainfo.xml"
    "./usr/share/man/man1/velmor-synth-free.1.gz"
    "./usr/share/man/man1/velmor-render.1.gz"
    "./usr/share/doc/velmor-synth-free/copyright"
    "./usr/share/doc/velmor-synth-free/changelog.gz"
    "./usr/share/doc/velmor-synth-free/LICENSE-JUCE.txt"
)
for font_licence in "$HERE"/../editor/style/fonts/LICENSE-*.txt; do
    [ -e "$font_licence" ] && expected+=("./usr/share/doc/velmor-synth-free/$(basename "$font_licence")")
done
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$contents" || fail "$(basename "$DEB") lacks $path"
done
if grep -v -E '^\./usr/(bin|lib/vst3|lib/lv2|share/(applications|icons|doc|man|metainfo))(/|$)|^\./$|^\./usr/$|^\./usr/lib/$|^\./usr/share/$' <<<"$contents"; then
    fail "files outside the expected folders"
fi

# Every dependency is a package this system knows, and the C library is one.
depends="$(dpkg-deb -f "$DEB" Depends)"
grep -q 'libc6' <<<"$depends" || fail "Depends lacks libc6: $depends"
for dep in $(tr ',' '\n' <<<"$depends" | sed -E 's/\(.*\)//; s/\|.*//' | xargs); do
    dpkg-query -W "$dep" >/dev/null 2>&1 || fail "depends on $dep, which is not installed here"
done
# The framework opens these at run time, so no link reveals them: without the
# X11 libraries the Standalone and the plug-ins' editors get no window, without
# JACK the Standalone offers only ALSA.
for dep in libx11-6 libxext6 libxrandr2 libxinerama1 libxcursor1 "libjack-jackd2-0 | libjack0"; do
    tr ',' '\n' <<<"$depends" | sed -E 's/ *\([^)]*\)//g; s/^ +//; s/ +$//' | grep -qxF "$dep" ||
        fail "Depends lacks $dep, which the framework opens at run time: $depends"
done
echo "install check: $(basename "$DEB") holds ${#expected[@]} expected files; depends on: $depends"

# Errors and warnings fail; the informational and pedantic notes are shown.
lintian_ok=1
report="$(lintian --fail-on error,warning --display-info --pedantic "$DEB" 2>&1)" || lintian_ok=0
grep -v 'running with root privileges' <<<"$report" || true
[ "$lintian_ok" = 1 ] || fail "lintian finds errors or warnings in $(basename "$DEB")"
echo "install check: lintian passes $(basename "$DEB") with no error or warning"

dpkg-deb -x "$DEB" "$unpacked"
appstreamcli validate-tree --no-net "$unpacked" >/dev/null ||
    fail "appstreamcli validate-tree: $(appstreamcli validate-tree --no-net "$unpacked" 2>&1)"
# The stripped plug-ins keep their entry points, and the stripped renderer plays.
python3 - "$unpacked/usr/lib" <<'PYTHON' || fail "a stripped plug-in no longer loads"
import ctypes, sys
lib = sys.argv[1]
vst3 = ctypes.CDLL(lib + "/vst3/VELMOR SYNTH Free.vst3/Contents/x86_64-linux/VELMOR SYNTH Free.so")
vst3.GetPluginFactory.restype = ctypes.c_void_p
assert vst3.GetPluginFactory(), "GetPluginFactory returned nothing"
lv2 = ctypes.CDLL(lib + "/lv2/VELMOR SYNTH Free.lv2/libVELMOR SYNTH Free.so")
lv2.lv2_descriptor.restype = ctypes.POINTER(ctypes.c_char_p)
descriptor = lv2.lv2_descriptor(0)
assert descriptor and descriptor[0].startswith(b"https://"), "lv2_descriptor(0) has no URI"
PYTHON
(cd "$unpacked" && ./usr/bin/velmor-render --program Init --out demo.wav >/dev/null) ||
    fail "the packaged velmor-render does not render"
[ -s "$unpacked/demo.wav" ] || fail "the packaged velmor-render wrote no file"
echo "install check: the AppStream entries validate; the stripped plug-ins load and the stripped renderer plays"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || { echo "install check: not root, install and removal not tried"; exit 0; }
    sudo="sudo -n"
fi
if dpkg-query -W -f='${Status}' velmor-synth-free 2>/dev/null | grep -q "install ok installed"; then
    echo "install check: velmor-synth-free is installed on this machine; install and removal not tried"
    exit 0
fi
$sudo dpkg -i "$DEB" >/dev/null
installed="$(dpkg -L velmor-synth-free)"
$sudo apt-get remove -y -qq velmor-synth-free >/dev/null
for path in "/usr/bin/velmor-synth-free" "/usr/bin/velmor-render" "/usr/lib/vst3/VELMOR SYNTH Free.vst3" \
    "/usr/lib/lv2/VELMOR SYNTH Free.lv2"; do
    grep -qxF "$path" <<<"$installed" || fail "the installed package lacked $path"
    [ ! -e "$path" ] || fail "$path is left behind after removal"
done
while IFS= read -r path; do
    case "$path" in /usr/bin/velmor*|/usr/lib/vst3/VELMOR*|/usr/lib/lv2/VELMOR*|/usr/share/doc/velmor*|*/velmor-synth-free.*|*/velmor-render.*|*/example.ardek.velmor_synth_free.*)
        [ ! -e "$path" ] || fail "$path is left behind after removal" ;;
    esac
done <<<"$installed"
echo "install check: installed with dpkg, removed with apt-get, nothing left behind"
