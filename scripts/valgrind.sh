#!/usr/bin/env bash
# Runs every test program of the native suite under valgrind's memcheck:
# any memory error, and any leak that is definitely or possibly lost, fails
# the run (scripts/valgrind.supp names the one piece of C library noise
# that is not). Builds a plain native build of its own (build/valgrind), since
# the sanitizer builds cannot run under valgrind.
#
#   bash scripts/valgrind.sh [ctest-regex]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=build/valgrind
filter=${1:-}
jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVREL_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

# Valgrind runs the threads one at a time: the stress test gets a short run.
export DOVREL_STRESS_SECONDS=${DOVREL_STRESS_SECONDS:-1}

# The tests as ctest knows them: name, command and working folder. A
# command of the form "cmake -E env VAR=value... program args" is run as
# "env VAR=value... valgrind program args", so that valgrind watches the
# test program rather than cmake.
list=$(ctest --test-dir "$build" --show-only=json-v1 ${filter:+-R "$filter"} | python3 -c '
import json, shlex, sys
for test in json.load(sys.stdin)["tests"]:
    command = test["command"]
    env = []
    if len(command) > 3 and command[0].endswith("cmake") and command[1:3] == ["-E", "env"]:
        command = command[3:]
        while command and "=" in command[0] and not command[0].startswith("/"):
            env.append(command.pop(0))
    folder = "."
    for prop in test.get("properties", []):
        if prop["name"] == "WORKING_DIRECTORY":
            folder = prop["value"]
    print(test["name"], shlex.quote(folder), shlex.quote(" ".join(env)),
          " ".join(shlex.quote(part) for part in command))
')

# Programs that replace the global operator new and delete to count
# allocations: valgrind puts its own allocator in their place, so they
# would measure nothing, and it takes their frees for mismatched ones.
skipped=(step_allocation_tests)

failed=()
passed=0
log_dir="$build/valgrind-logs"
mkdir -p "$log_dir"
while read -r name folder env command; do
    eval "folder=$folder env_assign=$env"
    if [[ " ${skipped[*]} " == *" $name "* ]]; then
        echo "=== $name: skipped (replaces the allocator)"
        continue
    fi
    echo "=== $name"
    log="$root/$log_dir/$name.log"
    # shellcheck disable=SC2086
    if (cd "$folder" && eval env $env_assign valgrind --quiet --error-exitcode=1 --leak-check=full \
            --errors-for-leak-kinds=definite,possible --track-origins=yes \
            --suppressions="$root/scripts/valgrind.supp" \
            --log-file="$log" $command >/dev/null); then
        passed=$((passed + 1))
    else
        failed+=("$name")
        cat "$log"
    fi
done <<<"$list"

echo "valgrind: $passed passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]} (logs in $log_dir)"
    exit 1
fi
