#!/usr/bin/env bash
# Installs what is missing, builds a release build, starts the keyword-suggestion
# server in the background and then Orvelle Keyword Pelikard; the server stops
# when the program exits.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target pelikard pelikard-suggestd

host=$(sed -n 's/^PELIKARD_SERVICE_HOST:STRING=//p' build-release/CMakeCache.txt)
port=${host##*:}
[ "$port" != "$host" ] || port=80
server_pid=
if [[ "$host" == 127.0.0.1:* || "$host" == localhost:* ]]; then
    build-release/server/pelikard-suggestd --port "$port" &
    server_pid=$!
    trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null || true' EXIT
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Orvelle Keyword Pelikard on a virtual display (Xvfb)."
    echo "Its window is not visible from here; stop it with Ctrl+C."
    xvfb-run -a -s "-screen 0 1280x800x24" build-release/src/app/pelikard
else
    build-release/src/app/pelikard
fi
