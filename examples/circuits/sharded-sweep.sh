#!/usr/bin/env bash
# A sweep spread over a batch engine: GNU parallel runs the shards of
# e12-sweep.cir side by side (on one machine here; with --sshlogin across
# several), each writing its results and CSV, and the merge step joins
# them in the sweep's order.
#   bash sharded-sweep.sh [SHARDS] [DOVREL_HOST]
set -euo pipefail
shards=${1:-4}
host=${2:-dovrel-host}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
seq 1 "$shards" | parallel --halt now,fail=1 \
    "$host" -q run "$here/e12-sweep.cir" --shard {}/"$shards" --threads 1 \
    --results "$out/shard{}.res" --csv "$out/shard{}.csv" --csv-every 100
files=()
for k in $(seq 1 "$shards"); do files+=("$out/shard$k.res" "$out/shard$k.csv"); done
"$host" run "$here/e12-sweep.cir" --merge "${files[@]}" --results "$out/sweep.res" --csv "$out/sweep.csv"
echo "merged into $out/sweep.res and $out/sweep.csv"
