#!/usr/bin/env python3
"""Runs the CalCompo benchmarks of several builds of dovrel_bench in turn,
round after round, pinned to the given processors, and prints the minimum
and median of every benchmark over all rounds: the way to compare builds
(before and after a change, with and without the export boundary) on a
shared machine, where figures drift between runs of one binary.

    compare_builds.py single ROUNDS REPETITIONS CPUS LABEL=PROGRAM...
    compare_builds.py threads ROUNDS REPETITIONS CPUS LABEL=PROGRAM...

`single` runs ^CalCompo/ (per call, ns); `threads` runs the 8-thread
CalCompoThreads benchmarks (M calls/s) and prints each build's module /
floor ratio of the medians. A program ending in .exe runs under Wine.
CPUS is a taskset list (e.g. 7, or 0-7 for the 8 threads)."""
import json
import os
import statistics
import subprocess
import sys
import tempfile


def run(program, pattern, repetitions, cpus):
    folder, name = os.path.dirname(os.path.abspath(program)), os.path.basename(program)
    handle, out = tempfile.mkstemp(suffix=".json")
    os.close(handle)
    command = ["taskset", "-c", cpus]
    if name.endswith(".exe"):
        command += ["wine", name, "--benchmark_out=Z:" + out]
    else:
        command += ["./" + name, "--benchmark_out=" + out]
    command += ["--benchmark_filter=" + pattern, "--benchmark_repetitions=%d" % repetitions,
                "--benchmark_out_format=json"]
    subprocess.run(command, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, WINEDEBUG="-all"), check=True)
    with open(out) as file:
        data = json.load(file)
    os.unlink(out)
    return [b for b in data["benchmarks"] if b.get("run_type") == "iteration"]


def main(kind, rounds, repetitions, cpus, *builds):
    pattern = "^CalCompo/" if kind == "single" else "CalCompoThreads/.*threads:8$"
    builds = [build.split("=", 1) for build in builds]
    figures = {}
    for _ in range(int(rounds)):
        for label, program in builds:
            for b in run(program, pattern, int(repetitions), cpus):
                value = b["real_time"] if kind == "single" else b["items_per_second"] / 1e6
                figures.setdefault((label, b["run_name"]), []).append(value)
    for (label, name), values in sorted(figures.items()):
        print("%-10s %-50s n=%3d  min %8.2f  median %8.2f" %
              (label, name, len(values), min(values), statistics.median(values)))
    if kind != "threads":
        return
    for label, _ in builds:
        def median(benchmark):
            values = [v for (l, n), v in figures.items()
                      if l == label and n.startswith("CalCompoThreads/%s/" % benchmark)]
            return statistics.median(values[0]) if values else None
        module = median("module")
        for floor in ("floor", "floor_spin4000", "floor_without_spin", "called_floor"):
            if median(floor):
                print("%-10s module / %-20s %.2f" % (label, floor, module / median(floor)))


if __name__ == "__main__":
    if len(sys.argv) < 6 or sys.argv[1] not in ("single", "threads"):
        sys.exit(__doc__)
    main(*sys.argv[1:])
