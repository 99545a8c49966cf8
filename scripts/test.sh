#!/usr/bin/env bash
# Builds both builds and runs every test: natively (plain, under
# AddressSanitizer with UndefinedBehaviorSanitizer, and under
# ThreadSanitizer), and the Windows build under Wine.
#
# The Windows tests run one program at a time and take the longest, so on
# a machine with 8 cores or more the Windows build and its tests run beside
# the native ones (its output follows theirs); with fewer cores everything
# runs in turn, which is as fast there and gentler on timing-sensitive tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export WINEDEBUG=-all

jobs=$(nproc)

# Compiler results are kept between runs (and between checkouts, with
# paths taken relative to this one), so that a second run rebuilds only
# what changed.
if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$PWD"
fi

run_preset() {
    local preset=$1
    # (Called as a condition, where set -e does not hold: each step says.)
    echo "=== $preset: build"
    cmake --preset "$preset" >/dev/null || return 1
    cmake --build --preset "$preset" -j "$jobs" || return 1
    echo "=== $preset: tests"
    # The native tests are independent of each other and run side by side;
    # the Windows tests keep their preset's one at a time (Wine).
    if [ "$preset" = win64 ]; then
        ctest --preset "$preset" || return 1
    else
        ctest --preset "$preset" -j "$jobs" || return 1
    fi
}

status=0
if [ "$jobs" -ge 8 ]; then
    mkdir -p build
    windows_log=build/test-win64.log
    run_preset win64 >"$windows_log" 2>&1 &
    windows=$!
    for preset in native native-asan native-tsan; do
        run_preset "$preset" || status=1
    done
    wait "$windows" || status=1
    cat "$windows_log"
else
    for preset in native native-asan native-tsan win64; do
        run_preset "$preset" || status=1
    done
fi
[ "$status" -eq 0 ] && echo "=== every build's tests passed" || echo "=== some tests failed"
exit "$status"
