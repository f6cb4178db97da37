#!/usr/bin/env bash
# A week of daily researches of the same terms, as `pelikard-cli schedule add
# ... --every daily` runs them, against a pelikard-suggestd whose data changes
# a little each day; after each day, what `pelikard-cli history changes` says.
# With faketime installed each run is dated its own day of the week of
# 7-13 December 2026; without it, every run carries the time it ran.
# Everything happens in a temporary folder; the user's history is not touched.
# Usage: docs/week-of-history.sh [BUILD-DIR]    (default build-release)
set -euo pipefail

build=${1:-build-release}
cli=$build/src/cli/pelikard-cli
server=$build/server/pelikard-suggestd
for program in "$cli" "$server"; do
    [ -x "$program" ] || { echo "$program is not built" >&2; exit 2; }
done

work=$(mktemp -d)
pid=
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
printf 'green tea\n' > "$work/terms.txt"

# The day's keyword counts: each phrase drifts by a few per cent a day; one
# phrase comes on day 3, one more on day 6, one goes on day 5.
day_data() {
    awk -v day="$1" 'BEGIN {
        n = split("green tea:9000,green tea benefits:4000,green tea matcha:2500," \
                  "green tea caffeine:1800,green tea bags:1200,green tea extract:900," \
                  "iced green tea:600,green tea weight loss:500,green tea latte:700," \
                  "green tea ice cream:400", rows, ",")
        for (k = 1; k <= n; k++) {
            split(rows[k], cell, ":")
            if (cell[1] == "green tea weight loss" && day >= 5) continue
            if (cell[1] == "green tea latte" && day < 3) continue
            if (cell[1] == "green tea ice cream" && day < 6) continue
            drift = ((day * 7 + k * 5) * (k + 1)) % 19 - 9
            printf "%s\t%d\n", cell[1], int(cell[2] * (100 + drift) / 100)
        }
    }'
}

clock=()
if command -v faketime >/dev/null; then
    # A build with the address sanitizer must not mind libfaketime loaded first.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
fi

for day in 1 2 3 4 5 6 7; do
    day_data "$day" > "$work/day.tsv"
    "$server" --port 0 --data "$work/day.tsv" > "$work/server.out" &
    pid=$!
    address=
    for _ in $(seq 50); do
        address=$(sed -n 's|^listening on http://\([^/]*\)/$|\1|p' "$work/server.out")
        [ -n "$address" ] && break
        sleep 0.1
    done
    [ -n "$address" ] || { echo "pelikard-suggestd did not start" >&2; exit 1; }
    if command -v faketime >/dev/null; then
        clock=(faketime "2026-12-$(printf %02d $((6 + day))) 06:00:00")
    fi
    "${clock[@]}" "$cli" research -q --pause 1 --service "$address" --terms "$work/terms.txt" \
        > /dev/null
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    if [ "$day" -gt 1 ]; then
        echo "\$ pelikard-cli history changes      # day $day"
        "$cli" history changes
        echo
    fi
done
echo "\$ pelikard-cli history list"
"$cli" history list
echo
echo "\$ pelikard-cli history trend \"green tea latte\""
"$cli" history trend "green tea latte"
