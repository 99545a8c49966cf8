#!/usr/bin/env bash
# Builds Dovrel.dll and runs the reference host's demo against it under
# Wine; with --native, the native build instead. Further arguments go to
# the demo (e.g. --lang 12).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export WINEDEBUG=-all

preset=win64
if [ "${1:-}" = "--native" ]; then
    preset=native
    shift
fi
cmake --preset "$preset" -DDOVREL_TESTS=OFF >/dev/null
# The whole build (without the tests), so that `cmake --install` of it
# finds every file it installs.
cmake --build --preset "$preset" -j "$(nproc)"
mkdir -p build/demo
if [ "$preset" = win64 ]; then
    wine build/win64/dovrel-host.exe demo --out build/demo "$@"
else
    build/native/dovrel-host demo --out build/demo "$@"
fi
