#!/usr/bin/env bash
# Builds both builds and runs every test: natively (plain, under
# AddressSanitizer with UndefinedBehaviorSanitizer, and under
# ThreadSanitizer), and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export WINEDEBUG=-all

jobs=$(nproc)
for preset in native native-asan native-tsan win64; do
    echo "=== $preset: build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "=== $preset: tests"
    ctest --preset "$preset"
done
