#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Orvelle Keyword Pelikard.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target pelikard

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Orvelle Keyword Pelikard on a virtual display (Xvfb)."
    echo "Its window is not visible from here; stop it with Ctrl+C."
    exec xvfb-run -a -s "-screen 0 1280x800x24" build-release/src/pelikard
fi
exec build-release/src/pelikard
