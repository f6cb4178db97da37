#!/usr/bin/env bash
# Builds chmlib from Debian's source with clang, ASan, UBSan and fuzzer
# coverage, so the help fuzz target finds faults inside chmlib too, not only
# in the checks before it. Usage: fuzz/build-chmlib.sh DIR
# Leaves DIR/install/{include/chm_lib.h,lib/libchm.a}; does nothing when they
# are there already, built with these flags. The source comes through apt with a list and state of its
# own under DIR, so the system's apt set-up stays as it is and no root is needed.
set -euo pipefail
dir=$(realpath -m "${1:?usage: $0 DIR}")
install=$dir/install
# Undefined behaviour in chmlib stops the run like a memory fault, so the
# fuzzer reports it. chmlib assembles 32-bit numbers from bytes by shifting
# them into the sign bit of an int, which gcc and clang do as meant; that
# one check is left out so it does not stop every run.
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize=shift-base -fno-sanitize-recover=undefined"
flags=$(echo $flags)
[ -f "$install/lib/libchm.a" ] && [ "$(cat "$install/flags" 2>/dev/null)" = "$flags" ] && exit 0

apt=$dir/apt
rm -rf "$apt" "$dir/src" "$dir/download" "$install"
mkdir -p "$apt"/{etc/sources.list.d,etc/preferences.d,lists/partial,cache/archives/partial} \
    "$dir/download"
cat >"$apt/etc/sources.list.d/debian-source.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
: >"$apt/etc/sources.list"
: >"$apt/status"
apt_opts=(-o "Dir::Etc=$apt/etc" -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
          -o "Dir::State::status=$apt/status" -o Debug::NoLocking=1
          -o "APT::Sandbox::User=$(id -un)")
apt-get "${apt_opts[@]}" -qq update
(cd "$dir/download" && apt-get "${apt_opts[@]}" -qq source --download-only chmlib)
# apt checked the files against Debian's signed index; dpkg-source checks
# their checksums again (the maintainer's key is not needed for that).
dpkg-source -x "$(ls "$dir"/download/chmlib_*.dsc | tail -n 1)" "$dir/src" >"$dir/build.log" 2>&1 ||
    { cat "$dir/build.log" >&2; exit 1; }

(cd "$dir/src" &&
    ./configure -q CC=clang CFLAGS="$flags" --disable-shared --enable-static --with-pic \
        --prefix="$install" &&
    make -s -j "${JOBS:-2}" -C src libchm.la &&
    make -s -C src install-libLTLIBRARIES install-includeHEADERS) >>"$dir/build.log" 2>&1 ||
    { tail -n 30 "$dir/build.log" >&2; exit 1; }
echo "$flags" >"$install/flags"
echo "chmlib built with sanitizers into $install"
