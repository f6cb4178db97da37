#!/usr/bin/env bash
# Runs the tests labelled as-user as an ordinary user (created if missing),
# so the cases that root passes by right (a read-only file, a folder it may
# not write) are tried too. The build folder may sit where that user cannot
# reach (under /root, say), so each test runs from a copy in a folder of the
# user's own, which is also its home and temporary folder.
# Usage (as root): scripts/test-as-user.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
user=pelikard-tests

if [ "$(id -u)" -ne 0 ]; then
    echo "test-as-user.sh: run as root; an ordinary user runs these tests directly" >&2
    exit 2
fi
if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
        --shell /usr/sbin/nologin "$user"
fi

mapfile -t tests < <(ctest --test-dir "$build" -N -L as-user | sed -n 's/^ *Test *#[0-9]*: //p')
if ((${#tests[@]} == 0)); then
    echo "test-as-user.sh: no test labelled as-user in $build" >&2
    exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp tests/lsan.supp "$home/"
for test in "${tests[@]}"; do
    cp "$build/tests/$test" "$home/"
done
chown -R "$user:$user" "$home"

# The same environment as tests/CMakeLists.txt gives each test.
failed=()
for test in "${tests[@]}"; do
    echo "== $test as $user"
    if ! (cd "$home" && setpriv --reuid="$user" --regid="$user" --init-groups --reset-env \
        env HOME="$home" TMPDIR="$home" QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
        LSAN_OPTIONS="suppressions=$home/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "./$test" -silent); then
        failed+=("$test")
    fi
done
if ((${#failed[@]})); then
    echo "Failed as $user: ${failed[*]}" >&2
    exit 1
fi
echo "All ${#tests[@]} as-user tests passed as $user"
