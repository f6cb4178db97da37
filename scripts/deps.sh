#!/usr/bin/env bash
# Installs what building, running and testing need, from Debian's packages.
# Usage: scripts/deps.sh [run|test|bench|package|docs]
set -euo pipefail

# Qt Charts' CMake files need Qt OpenGL's, which its -dev package does not pull in.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libmicrohttpd-dev
          qt6-charts-dev libqt6opengl6-dev libgumbo-dev libchm-dev libicu-dev libstemmer-dev libcsv-dev libxlsxwriter-dev
          libsqlite3-dev fonts-dejavu-core fp-utils)
case "${1:-run}" in
    run) packages+=(xvfb xauth) ;;
    test) packages+=(clang libclang-rt-14-dev passwd util-linux dpkg-dev make unzip) ;;
    bench) packages+=(mawk coreutils curl libcurl4-openssl-dev sqlite3) ;;
    package) packages+=(desktop-file-utils appstream dpkg-dev file man-db lintian) ;;
    # docs/week-of-history.sh dates its runs with faketime.
    docs) packages+=(faketime) ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
