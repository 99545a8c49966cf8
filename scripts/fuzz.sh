#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting
# from the seed corpus in fuzz/corpus/<target>/. New inputs go to
# fuzz/out/<target>/ (not kept in the repository); a crash leaves its
# input in fuzz/out/ and fails the script. Prints the executions of each.
#
#   bash scripts/fuzz.sh [seconds per target, default 60] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build=build/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    read -r -a targets <<<"$(sed -n 's/^set(DOVREL_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/targets.cmake)"
fi

cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVREL_FUZZERS=ON -DDOVREL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
summary=()
for target in "${targets[@]}"; do
    out="fuzz/out/$target"
    mkdir -p "$out"
    log="$out/fuzz.log"
    echo "=== $target: ${seconds} s"
    dictionary=()
    [ -f "fuzz/$target.dict" ] && dictionary=(-dict="fuzz/$target.dict")
    if "$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$out/" "${dictionary[@]}" "$out" "fuzz/corpus/$target" >"$log" 2>&1; then
        status=ok
    else
        status=FOUND
        failed+=("$target")
        grep -E "ERROR|check failed|SUMMARY|artifact" "$log" || tail -n 30 "$log"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    summary+=("$(printf '%-12s %12s executions  %s' "$target" "${runs:-?}" "$status")")
done

echo "=== executions"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "found something in: ${failed[*]} (inputs and logs in fuzz/out/)"
    exit 1
fi
