#!/usr/bin/env bash
# Builds a release build and runs the benchmarks beside their baselines.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELIKARD_BENCH=ON >/dev/null
cmake --build build-bench --target bench_results bench_pages bench_research bench_files bench_reports
echo "== results: merge, sort, filter, grid =="
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_results
echo "== pages: reading and fetching =="
build-bench/bench/bench_pages build-bench/server/pelikard-suggestd
echo "== a whole research over 200 sub-pages =="
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_research build-bench/server/pelikard-suggestd
echo "== raw results files of a million lines =="
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_files
echo "== HTML report and its preview =="
QT_QPA_PLATFORM=offscreen build-bench/bench/bench_reports
