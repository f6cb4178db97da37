#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs one.
# Usage: fuzz/run.sh [target] [seconds]   (default: fuzz_page 300)
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-fuzz_page}
seconds=${2:-300}
scripts/deps.sh test
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELIKARD_FUZZ=ON >/dev/null
cmake --build build-fuzz --target "$target"
corpus=build-fuzz/corpus-$target
mkdir -p "$corpus"
cp -n fuzz/corpus/"${target#fuzz_}"/* "$corpus"/ 2>/dev/null || true
build-fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 "$corpus"
