#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs them.
# Usage: fuzz/run.sh [TARGET|all] [SECONDS]   (default: fuzz_page 300)
#   all   every target of fuzz/CMakeLists.txt in turn, SECONDS each
# Each run grows build-fuzz/corpus-TARGET from fuzz/corpus/NAME, logs to
# build-fuzz/logs/TARGET.log and leaves any crashing input in
# build-fuzz/findings/. The exit status is 1 if any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-fuzz_page}
seconds=${2:-300}

mapfile -t known < <(sed -n 's/^pelikard_fuzz_target(\(fuzz_[a-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
if [ "$target" = all ]; then
    targets=("${known[@]}")
elif printf '%s\n' "${known[@]}" | grep -qx "$target"; then
    targets=("$target")
else
    echo "unknown target $target; known: all ${known[*]}" >&2
    exit 2
fi

scripts/deps.sh test
# chmlib from Debian's source with the same sanitizers, in place of the system's.
fuzz/build-chmlib.sh build-fuzz/chmlib
chmlib=$PWD/build-fuzz/chmlib/install
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELIKARD_FUZZ=ON -DCHMLIB_INCLUDE_DIR="$chmlib/include" \
    -DCHMLIB_LIBRARY="$chmlib/lib/libchm.a" >/dev/null
cmake --build build-fuzz -j "${JOBS:-2}" --target "${targets[@]}"
mkdir -p build-fuzz/logs build-fuzz/findings

found=0
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus-$t
    mkdir -p "$corpus"
    cp -n fuzz/corpus/"${t#fuzz_}"/* "$corpus"/ 2>/dev/null || true
    dict=()
    [ -f "fuzz/${t#fuzz_}.dict" ] && dict=(-dict="fuzz/${t#fuzz_}.dict")
    echo "== $t: $seconds s"
    status=0
    build-fuzz/fuzz/"$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-" "${dict[@]}" \
        "$corpus" >"build-fuzz/logs/$t.log" 2>&1 || status=$?
    # The last status line: runs, coverage (cov: edges, ft: features), corpus.
    grep -E '^#[0-9]+' "build-fuzz/logs/$t.log" | tail -n 1 || true
    grep -E '^stat::number_of_executed_units' "build-fuzz/logs/$t.log" || true
    if [ "$status" -ne 0 ]; then
        found=1
        echo "$t FOUND a failure (exit $status): see build-fuzz/logs/$t.log"
        ls build-fuzz/findings/"$t"-* 2>/dev/null || true
    fi
done
exit "$found"
