#!/usr/bin/env bash
# Builds a release build and runs the benchmarks beside their baselines. Every
# measured run is a fresh process reading an input another process wrote; each
# figure is taken over several rounds and shown as min / median / max, and the
# run ends with one line per figure for scripts:
#     figure NAME min=X median=Y max=Z [limit=L over=yes|no]
#     failed NAME ...            (a round or a check failed: no figure)
# then "N figures over their limits". A benchmark reports: the exit status is 0
# when every measurement ran and every output agreed, whatever the figures, and
# 1 when a measurement failed or outputs disagreed.
#
# Usage: bench/run.sh [quick] [results] [files] [pages] [research] [reports] [lists]
#                    [hostile] [history]
#   (no group)  all of them
#   quick       3 rounds at 100k and 1m (developers); otherwise 5 rounds at
#               100k, 1m and 4m phrases / lines
#   BENCH_ROUNDS=N sets the rounds either way.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
groups=()
for arg in "$@"; do
    case "$arg" in
        quick) quick=1 ;;
        results | files | pages | research | reports | lists | hostile | history) groups+=("$arg") ;;
        *) sed -n '12,17p' "$0" >&2; exit 2 ;;
    esac
done
((${#groups[@]})) || groups=(results files pages research reports lists hostile history)
if ((quick)); then
    rounds=${BENCH_ROUNDS:-3}
    sizes=(100k 1m)
else
    rounds=${BENCH_ROUNDS:-5}
    sizes=(100k 1m 4m)
fi

scripts/deps.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELIKARD_BENCH=ON >/dev/null
cmake --build build-bench --target bench_results bench_files bench_pages bench_research bench_feed bench_reports \
    bench_lists bench_hostile bench_history

export QT_QPA_PLATFORM=offscreen
figures=$(mktemp)
# The programs measured keep their journal, history and settings in a folder
# of the run's own, not in the user's.
home=$(mktemp -d)
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
trap 'rm -f "$figures"; rm -rf "$home"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -f "$figures"; rm -rf "$home" "$XDG_RUNTIME_DIR"' EXIT
fi
bin=build-bench/bench
suggestd=build-bench/server/pelikard-suggestd
common=(--rounds "$rounds" --figures "$figures")
failed=()
for group in "${groups[@]}"; do
    case "$group" in
        results)
            echo "== results: merge + sort, filter, grid (${sizes[*]}) =="
            "$bin/bench_results" "${common[@]}" "${sizes[@]}" || failed+=(results) ;;
        files)
            echo "== raw results files: load + sort, save (${sizes[*]}) =="
            "$bin/bench_files" "${common[@]}" "${sizes[@]}" || failed+=(files) ;;
        pages)
            echo "== pages: reading and fetching =="
            "$bin/bench_pages" "${common[@]}" "$suggestd" || failed+=(pages) ;;
        research)
            echo "== a whole research over 200 sub-pages =="
            "$bin/bench_research" "${common[@]}" "$suggestd" || failed+=(research)
            echo "== a feed research of one term, 61 requests =="
            "$bin/bench_feed" "${common[@]}" "$suggestd" || failed+=(research) ;;
        reports)
            echo "== HTML report and its preview =="
            "$bin/bench_reports" "${common[@]}" || failed+=(reports) ;;
        lists)
            # Each tool in a fresh process, alternating with the merge of the
            # same phrases there: a merge after a million-phrase run in the same
            # process reuses memory the tool measured after it does not.
            echo "== list tools beside the merge (1m; groups at 100k) =="
            for part in lists counts groups; do
                "$bin/bench_lists" 1000000 "$rounds" "$part" --figures "$figures" ||
                    failed+=("lists $part")
            done ;;
        hostile)
            # Each page or body in a fresh process, with its peak memory, beside
            # a bare Qt process and the child that only starts.
            echo "== hostile pages: peak memory, read or loaded (< 300 MB) =="
            "$bin/bench_hostile" "${common[@]}" || failed+=(hostile) ;;
        history)
            # Fixed sizes: a run of 1M phrases, What Changed between two of
            # them, and 100 weekly runs of 100,000 for a trend and the size.
            echo "== research history: store, What Changed, trend, size =="
            "$bin/bench_history" "${common[@]}" || failed+=(history) ;;
    esac
    echo
done

echo "== figures: $rounds rounds each, min / median / max =="
cat "$figures"
echo "$(grep -c ' over=yes' "$figures" || true) figures over their limits"
if ((${#failed[@]})); then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
