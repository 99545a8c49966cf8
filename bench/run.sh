#!/usr/bin/env bash
# Builds the benchmarks natively (Release) and for Windows (mingw-w64), and
# runs both: natively, then under Wine. Extra arguments go to both
# benchmark programs (e.g. --benchmark_repetitions=5).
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

if [ "$native" = 1 ]; then
    cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDOVREL_BENCHMARKS=ON -DDOVREL_TESTS=OFF >/dev/null
    cmake --build build/bench -j "$jobs" --target dovrel_bench >/dev/null
    echo "=== native"
    build/bench/dovrel_bench --benchmark_color=false "$@"
fi
if [ "$win64" = 1 ]; then
    bash bench/fetch-benchmark-source.sh
    cmake -S . -B build/win64-bench -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DDOVREL_BENCHMARKS=ON -DDOVREL_TESTS=OFF >/dev/null
    cmake --build build/win64-bench -j "$jobs" --target dovrel_bench >/dev/null
    echo "=== win64 under Wine"
    (cd build/win64-bench && WINEDEBUG=-all wine dovrel_bench.exe --benchmark_color=false "$@")
fi
