#!/usr/bin/env bash
# The Debian package and the install layout.
#
# Usage: scripts/package.sh            the release package: a Release build in
#                                      build-pkg (no sanitizer, built to be
#                                      installed), stripped, left as
#                                      build-pkg/pelikard_VERSION_ARCH.deb
#        scripts/package.sh BUILD_DIR  the same checks on another build (the test
#                                      build): its package is made in a scratch
#                                      folder and deleted; it is no release
#
# Both install into a scratch prefix, check the files, the desktop file, the
# AppStream metadata, the icons and the manual pages, run the installed
# pelikard-cli with the installed server, build the package with cpack, check
# with lintian and apt that it installs, and check which build the packaged
# programs come from.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh package
fail() { echo "package: $*" >&2; exit 1; }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

if [ $# -eq 0 ]; then
    release=1
    build=build-pkg
    # Set every time: a build-pkg made otherwise is put right, not trusted.
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELIKARD_SANITIZE=OFF \
        -DPELIKARD_TESTS=OFF -DPELIKARD_INSTALLED=ON >/dev/null
else
    release=0
    build=$1
    [ -f "$build/CMakeCache.txt" ] || fail "$build is no configured build"
fi
cmake --build "$build" --target pelikard pelikard-suggestd pelikard-cli doc_files

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/pelikard bin/pelikard-cli bin/pelikard-suggestd \
         share/pelikard/help.chm share/pelikard/keywords.tsv \
         share/applications/com.orvelle.Pelikard.desktop \
         share/metainfo/com.orvelle.Pelikard.metainfo.xml \
         share/icons/hicolor/scalable/apps/com.orvelle.Pelikard.svg \
         share/icons/hicolor/48x48/apps/com.orvelle.Pelikard.png \
         share/icons/hicolor/256x256/apps/com.orvelle.Pelikard.png \
         share/man/man1/pelikard.1.gz share/man/man1/pelikard-cli.1.gz \
         share/man/man1/pelikard-suggestd.1.gz \
         share/doc/pelikard/README.md share/doc/pelikard/copyright; do
    [ -e "$prefix/$f" ] || fail "missing after install: $f"
done
file "$prefix/share/icons/hicolor/48x48/apps/com.orvelle.Pelikard.png" | grep -q '48 x 48' ||
    fail "the 48 px icon is not 48 x 48"
file "$prefix/share/icons/hicolor/256x256/apps/com.orvelle.Pelikard.png" | grep -q '256 x 256' ||
    fail "the 256 px icon is not 256 x 256"
desktop-file-validate "$prefix/share/applications/com.orvelle.Pelikard.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.orvelle.Pelikard.metainfo.xml"
for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
        fail "man cannot show $page"
    [ -z "$warnings" ] || fail "$page: $warnings"
done

# One version for the three programs.
version=$(cached CMAKE_PROJECT_VERSION)
for program in pelikard-cli pelikard-suggestd; do
    [ "$("$prefix/bin/$program" --version)" = "$program $version" ] ||
        fail "$program --version does not say $version"
done
"$prefix/bin/pelikard" --version | grep -qx ".* $version" || fail "pelikard --version does not say $version"

# The installed pelikard-cli starts the installed server, with its installed
# data, on a port nobody answers on, and stops it after. Ports come from below
# the system's range for outgoing connections, whose local ports a connect
# test cannot see; a port taken between the test and the start is tried again.
low=$(awk '{print $1}' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
[ "$low" -gt 12000 ] || low=32768
port=
phrases=
for _ in $(seq 20); do
    candidate=$((10000 + RANDOM % (low - 10000)))
    (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null && continue
    port=$candidate
    if phrases=$(XDG_DATA_HOME=$scratch/data PELIKARD_SERVICE=127.0.0.1:$port \
        "$prefix/bin/pelikard-cli" research --start-server --pause 1 -q shoes 2>"$scratch/cli.err"); then
        break
    fi
    grep -q 'address in use' "$scratch/cli.err" || break
    phrases=
done
[ -n "$port" ] || fail "no free port found on 127.0.0.1"
[ -n "$phrases" ] || { cat "$scratch/cli.err" >&2; fail "the installed pelikard-cli could not research with the server it started"; }
grep -q '=running shoes' <<<"$phrases" || fail "the installed server gave no phrases"
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    fail "the server pelikard-cli started still runs after it"
fi

# The package, made in the scratch folder; a stale one in the build is no package.
rm -f "$build"/pelikard_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/cpack" >/dev/null
deb=$(ls "$scratch"/cpack/pelikard_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in usr/bin/pelikard usr/bin/pelikard-cli usr/bin/pelikard-suggestd \
         usr/share/man/man1/pelikard.1.gz usr/share/doc/pelikard/copyright; do
    grep -q "\./$f\$" <<<"$contents" || fail "$(basename "$deb") holds no /$f"
done

# What the packaged programs are: a sanitizer build says so, a release build
# links no sanitizer and carries no symbol table.
dpkg-deb -x "$deb" "$scratch/unpacked"
sanitize=$(cached PELIKARD_SANITIZE)
build_type=$(cached CMAKE_BUILD_TYPE)
for program in "$scratch"/unpacked/usr/bin/*; do
    name=$(basename "$program")
    linked=no
    if readelf -d "$program" | grep NEEDED | grep -Eq 'lib(a|ub)san' ||
        ldd "$program" | grep -Eq 'lib(a|ub)san'; then
        linked=yes
    fi
    if [ "$release" -eq 1 ]; then
        [ "$linked" = no ] || fail "the release $name links a sanitizer (libasan or libubsan)"
        ! readelf -S -W "$program" | grep -q ' \.symtab ' || fail "the release $name is not stripped"
    elif [ "$sanitize" = ON ] && [ "$linked" = no ]; then
        fail "$name of a sanitizer build links no sanitizer: the package is not from $build"
    elif [ "$sanitize" != ON ] && [ "$linked" = yes ]; then
        fail "$name links a sanitizer though $build is built without one"
    fi
done
if [ "$release" -eq 1 ] && [ "$build_type" != Release ]; then
    fail "$build is a $build_type build, not Release"
fi

lintian --fail-on error "$deb" ||
    fail "lintian finds errors in $(basename "$deb")"
# Every declared dependency must be installable from Debian's packages.
apt-get install --simulate --no-install-recommends "$deb" >/dev/null ||
    fail "apt cannot install $(basename "$deb")"

if [ "$release" -eq 1 ]; then
    mv "$deb" "$build/"
    echo "package: release package $build/$(basename "$deb") built (Release, stripped, no" \
         "sanitizer); install, desktop file, metadata, icons, manual pages and lintian checked"
else
    echo "package: checked the package of $build ($build_type, sanitizers ${sanitize:-OFF}):" \
         "install, desktop file, metadata, icons, manual pages and lintian; it is no release" \
         "and was deleted (the release package: scripts/package.sh)"
fi
