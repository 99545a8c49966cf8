#!/usr/bin/env bash
# Fetches the source of Google Benchmark 1.7.1 (the version of Debian's
# libbenchmark-dev, used natively) as Debian's source package, for the
# Windows build of the benchmarks, and unpacks it in
# build/gbench-src/benchmark-1.7.1. apt reads the machine's own package
# sources turned into source-package entries, from a list folder of its
# own, so the machine's apt setup is not changed.
set -euo pipefail
cd "$(dirname "$0")/.."

target=build/gbench-src
[ -f "$target/benchmark-1.7.1/CMakeLists.txt" ] && exit 0
mkdir -p "$target/lists/partial" "$target/parts"
cd "$target"
: >sources.list
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >sources.list
fi
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && sed 's/^Types: deb$/Types: deb-src/' "$file" >"parts/$(basename "$file")"
done
apt_options=(-o "Dir::Etc::SourceList=$PWD/sources.list" -o "Dir::Etc::SourceParts=$PWD/parts"
             -o "Dir::State::Lists=$PWD/lists")
apt-get "${apt_options[@]}" update -qq
apt-get "${apt_options[@]}" source --download-only -qq benchmark=1.7.1-1
tar xzf benchmark_1.7.1.orig.tar.gz
echo "Google Benchmark source in $target/benchmark-1.7.1"
