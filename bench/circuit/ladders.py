#!/usr/bin/env python3
"""dovrel-host run against ngspice -b, side by side in one run: RC ladders
of 10, 100 and 1000 sections over 10^4 and 10^5 steps, with the host's
capacitors and with module capacitors, both simulators taking backward
Euler steps of the same length. Gives each run's time per step, the
ratio, the peak memory, and the difference of a node voltage between the
two (equal accuracy); then a sweep of 100 runs on every core against the
same sweep on one thread. Prints Markdown tables.

ladders.py DOVREL_HOST [NGSPICE] [--quick]"""
import os
import re
import subprocess
import sys
import tempfile
import time

STEP = 1e-6  # s; each section's RC is 100 us


def ladder(sections, steps, module, spice):
    probe = min(sections, 10)
    lines = [f"RC ladder of {sections} sections", "V1 n0 0 DC 1"]
    for k in range(1, sections + 1):
        lines.append(f"R{k} n{k-1} n{k} 1k")
        if module and not spice:
            lines.append(f'U{k} n{k} 0 Dovrel 1 "100n;0;E12;"')
        else:
            lines.append(f"C{k} n{k} 0 100n")
    stop = STEP * steps
    if spice:
        lines += [".options method=gear maxord=1", f".tran {STEP:g} {stop:g} 0 {STEP:g} uic"]
    else:
        lines += [f".tran {STEP:g} {stop:g}", f".print tran V(n{probe})"]
    lines.append(f".meas tran vend FIND V(n{probe}) AT={stop:g}")
    return "\n".join(lines) + "\n.end\n"


def measured(command, cwd):
    """Wall time, peak resident memory (KiB) and output of one process.
    The memory is GNU time's: a child's own rusage would count the Python
    image it was forked from."""
    memory_file = os.path.join(cwd, "memory.txt")
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", memory_file] + command, cwd=cwd,
                          capture_output=True)
    elapsed = time.perf_counter() - start
    output = (done.stdout + done.stderr).decode("utf-8", "replace")
    if done.returncode != 0:
        raise SystemExit(f"{command} failed:\n{output}")
    with open(memory_file) as f:
        memory = int(f.read().split()[-1])
    return elapsed, memory, output


def vend(output):
    found = re.search(r"vend\s*=\s*([-+0-9.eE]+)", output)
    return float(found.group(1)) if found else float("nan")


def main():
    host = os.path.abspath(sys.argv[1])
    ng = sys.argv[2] if len(sys.argv) > 2 and not sys.argv[2].startswith("--") else "ngspice"
    quick = "--quick" in sys.argv
    work = tempfile.mkdtemp(prefix="dovrel-ladders-")
    print("| sections | steps | capacitors | dovrel-host µs/step | ngspice µs/step | ratio | "
          "dovrel-host MiB | ngspice MiB | ΔV(probe) |")
    print("|---:|---:|---|---:|---:|---:|---:|---:|---:|")
    for sections in (10, 100, 1000):
        for steps in ((10**4,) if quick else (10**4, 10**5)):
            spice_file = os.path.join(work, f"ng_{sections}_{steps}.cir")
            with open(spice_file, "w") as f:
                f.write(ladder(sections, steps, False, True))
            ng_time, ng_memory, ng_out = measured([ng, "-b", spice_file], work)
            for module in (False, True):
                name = os.path.join(work, f"l_{sections}_{steps}_{int(module)}.cir")
                with open(name, "w") as f:
                    f.write(ladder(sections, steps, module, False))
                d_time, d_memory, d_out = measured([host, "-q", "run", name], work)
                difference = abs(vend_value(d_out) - vend(ng_out))
                print(f"| {sections} | {steps} | {'module' if module else 'host'} | "
                      f"{d_time / steps * 1e6:.2f} | {ng_time / steps * 1e6:.2f} | "
                      f"{d_time / ng_time:.2f} | {d_memory / 1024:.1f} | {ng_memory / 1024:.1f} | "
                      f"{difference:.1e} |", flush=True)

    print()
    print("| sweep of 100 runs (ladder of 100, 10^4 steps) | capacitors | threads | wall s | speed-up |")
    print("|---|---|---:|---:|---:|")
    cores = os.cpu_count()
    for module in (False, True):
        text = ladder(100, 10**4, module, False).replace("R1 n0 n1 1k", "R1 n0 n1 {r}")
        text = text.replace(".end\n", ".step param r 1k 100.99k 1k\n.end\n")
        name = os.path.join(work, f"sweep_{int(module)}.cir")
        with open(name, "w") as f:
            f.write(text)
        kind = "module" if module else "host"
        single = None
        for threads in sorted({1, 2, 4, cores}):
            wall, _, _ = measured([host, "-q", "run", name, "--threads", str(threads)], work)
            single = single or wall
            print(f"| 100 runs | {kind} | {threads} | {wall:.2f} | {single / wall:.2f} |", flush=True)


def vend_value(output):
    found = re.search(r"measure +vend = ([-+0-9.eE]+) *([a-zµ]*)V", output)
    if not found:
        return float("nan")
    scale = {"": 1, "m": 1e-3, "µ": 1e-6, "n": 1e-9, "p": 1e-12, "f": 1e-15, "k": 1e3}
    return float(found.group(1)) * scale[found.group(2)]


if __name__ == "__main__":
    main()
