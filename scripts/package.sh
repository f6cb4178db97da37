#!/usr/bin/env bash
# Installs into a scratch prefix, checks the desktop file, the AppStream
# metadata and the icons with their validators, builds the Debian package and
# checks that apt can install it.
# Usage: scripts/package.sh [BUILD_DIR]   (default: a release build in build-pkg)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh package
build=${1:-build-pkg}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target pelikard pelikard-suggestd
if grep -q 'pelikard-cli' "$build/build.ninja"; then
    cmake --build "$build" --target pelikard-cli
fi

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "package: $*" >&2; exit 1; }
for f in bin/pelikard bin/pelikard-suggestd share/pelikard/help.chm share/pelikard/keywords.tsv \
         share/applications/com.orvelle.Pelikard.desktop \
         share/metainfo/com.orvelle.Pelikard.metainfo.xml \
         share/icons/hicolor/scalable/apps/com.orvelle.Pelikard.svg \
         share/icons/hicolor/48x48/apps/com.orvelle.Pelikard.png \
         share/icons/hicolor/256x256/apps/com.orvelle.Pelikard.png; do
    [ -e "$prefix/$f" ] || fail "missing after install: $f"
done
file "$prefix/share/icons/hicolor/48x48/apps/com.orvelle.Pelikard.png" | grep -q '48 x 48' ||
    fail "the 48 px icon is not 48 x 48"
file "$prefix/share/icons/hicolor/256x256/apps/com.orvelle.Pelikard.png" | grep -q '256 x 256' ||
    fail "the 256 px icon is not 256 x 256"
desktop-file-validate "$prefix/share/applications/com.orvelle.Pelikard.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.orvelle.Pelikard.metainfo.xml"

(cd "$build" && rm -f pelikard_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/pelikard_*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q './usr/bin/pelikard$' <<<"$contents" || fail "$deb holds no /usr/bin/pelikard"
# Every declared dependency must be installable from Debian's packages.
apt-get install --simulate --no-install-recommends "./$deb" >/dev/null ||
    fail "apt cannot install $deb"
echo "package: $deb built; install, desktop file, metadata and icons valid"
