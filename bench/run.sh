#!/usr/bin/env bash
# Builds the benchmarks natively (Release) and for Windows (mingw-w64), and
# runs both: natively, then under Wine. Extra arguments go to both
# benchmark programs (e.g. --benchmark_repetitions=5). After each build's
# run, the CalCompo benchmarks run once more on a copy of the module built
# without the export boundary (DOVREL_EXPORT_BOUNDARY=OFF), for the
# boundary's cost.
#
#   bash bench/run.sh [--native-only | --win64-only] [benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."

native=1 win64=1
case "${1:-}" in
--native-only) win64=0; shift ;;
--win64-only) native=0; shift ;;
esac
jobs=$(nproc)
echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"

# build FOLDER BOUNDARY [cmake arguments...]
build() {
    local folder=$1 boundary=$2
    shift 2
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DDOVREL_BENCHMARKS=ON -DDOVREL_TESTS=OFF \
        -DDOVREL_EXPORT_BOUNDARY="$boundary" "$@" >/dev/null
    cmake --build "$folder" -j "$jobs" --target dovrel_bench >/dev/null
}

if [ "$native" = 1 ]; then
    build build/bench ON
    build build/bench-without-boundary OFF
    echo "=== native"
    build/bench/dovrel_bench --benchmark_color=false "$@"
    echo "=== native, the module without the export boundary"
    build/bench-without-boundary/dovrel_bench --benchmark_color=false --benchmark_filter='^CalCompo' "$@"
fi
if [ "$win64" = 1 ]; then
    bash bench/fetch-benchmark-source.sh
    build build/win64-bench ON -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
    build build/win64-bench-without-boundary OFF -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
    echo "=== win64 under Wine"
    (cd build/win64-bench && WINEDEBUG=-all wine dovrel_bench.exe --benchmark_color=false "$@")
    echo "=== win64 under Wine, the module without the export boundary"
    (cd build/win64-bench-without-boundary &&
        WINEDEBUG=-all wine dovrel_bench.exe --benchmark_color=false --benchmark_filter='^CalCompo' "$@")
fi
