#!/usr/bin/env bash
# Installs what is missing, builds the test build (warnings as errors,
# AddressSanitizer and UBSan) and runs every test without a display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELIKARD_TESTS=ON \
    -DPELIKARD_WERROR=ON -DPELIKARD_SANITIZE=ON >/dev/null
cmake --build build-test
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j "$(nproc)"

# Root may write any file, so the cases about files one may not write skip
# above; the tests labelled as-user run once more as an ordinary user.
if [ "$(id -u)" -eq 0 ]; then
    scripts/test-as-user.sh build-test
fi

# The install layout, the desktop file, the metadata, the icons, the manual
# pages and the Debian package, checked on the test build so nothing is
# compiled twice; that package is deleted (the release one: scripts/package.sh).
scripts/package.sh build-test
