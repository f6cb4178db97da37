#!/usr/bin/env bash
# Builds a release build and runs the results benchmark beside its coreutils baseline.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELIKARD_BENCH=ON >/dev/null
cmake --build build-bench --target bench_results
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_results "$@"
