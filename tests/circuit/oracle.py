#!/usr/bin/env python3
"""The circuit host against a peer simulator: each circuit of the table
runs in `dovrel-host run` and in ngspice (batch mode, backward Euler or the
trapezoidal rule at the same fixed step, a module capacitor replaced by a
plain one), and the node voltages and .meas results must agree within the
tolerance stated for the circuit. Prints the table of the differences.

oracle.py WORK_DIR NGSPICE HOST... (HOST: the program, after its
emulator when there is one, and its options: the --module of the
capacitor module and of the example resistor module)."""
import json
import math
import os
import re
import subprocess
import sys

# Each circuit: the netlist for dovrel-host, the same circuit for ngspice
# (module parts as plain elements), the traces compared, and the
# tolerances with their reasons. ngspice runs with tmax = TSTEP but
# shortens steps where its truncation estimate or a source corner asks,
# so its points differ from the fixed grid by up to a step's change.
CASES = [
    {
        "name": "rc_charge",
        "what": "RC charge of a polarized module capacitor to 63.5 V; its 50 V limit crossing",
        "dovrel": """RC charge of a module capacitor
V1 in 0 DC 63.5
R1 in out 1k
U1 out 0 Dovrel 1 "10u;50;E12;"
.tran 10u 50m
.meas tran t50 WHEN V(out)=50
.print tran V(out)
.end
""",
        "ngspice": """RC charge
V1 in 0 DC 63.5
R1 in out 1k
C1 out 0 10u
.tran 10u 50m 0 10u uic
.meas tran t50 WHEN V(out)=50
""",
        "traces": ["V(out)"],
        "method": "euler",
        # Both take backward Euler steps of 10 us on RC = 10 ms: the
        # curves differ only where ngspice takes shorter steps at the
        # start, by a fraction of the one-step change 63.5 V * h/RC.
        "volts": 0.05,
        # The crossing, interpolated on the same curve: within a tenth of
        # a step.
        "seconds": 1e-6,
        "destruction_at": "t50",
    },
    {
        "name": "rc_ladder_10",
        "what": "RC ladder of 10 sections (1 kΩ, 100 nF) after a 1 V step",
        "dovrel": "RC ladder of 10 sections\nV1 n0 0 DC 1\n"
        + "".join(f"R{k} n{k-1} n{k} 1k\nC{k} n{k} 0 100n\n" for k in range(1, 11))
        + ".tran 1u 20m\n.meas tran t_half WHEN V(n10)=0.5\n.print tran V(n5) V(n10)\n.end\n",
        "ngspice": "RC ladder\nV1 n0 0 DC 1\n"
        + "".join(f"R{k} n{k-1} n{k} 1k\nC{k} n{k} 0 100n\n" for k in range(1, 11))
        + ".tran 1u 20m 0 1u uic\n.meas tran t_half WHEN V(n10)=0.5\n",
        "traces": ["V(n5)", "V(n10)"],
        "method": "euler",
        # h = 1 us against the fastest section constant of ~ 100 us / 4:
        # a step changes a node by at most a few mV.
        "volts": 5e-3,
        "seconds": 1e-6,
    },
    {
        "name": "rlc_ringing",
        "what": "series RLC (10 Ω, 1 mH, 1 µF) ringing at 5 kHz, trapezoidal rule",
        "dovrel": """Ringing RLC
V1 in 0 PULSE(0 1 0 1u 1u 1 2)
R1 in a 10
L1 a out 1m
C1 out 0 1u
.options method=trap
.tran 1u 2m
.meas tran peak MAX V(out)
.meas tran first WHEN V(out)=1 RISE=1
.print tran V(out) I(L1)
.end
""",
        "ngspice": """Ringing RLC
V1 in 0 PULSE(0 1 0 1u 1u 1 2)
R1 in a 10
L1 a out 1m
C1 out 0 1u
.options method=trap
.tran 1u 2m 0 1u uic
.meas tran peak MAX V(out)
.meas tran first WHEN V(out)=1 RISE=1
""",
        "traces": ["V(out)"],
        "method": "trap",
        # 200 steps per period of the second-order rule, whose phase error
        # is (w h)^2 / 12 per step: about 0.4 % of the 1.6 V swing after
        # ten periods, where ngspice's own steps differ from the grid.
        "volts": 0.02,
        "seconds": 1e-6,
        # The peak of the sampled curve: the grid misses the top of a
        # 5 kHz swing by up to A (w h / 2)^2 / 2, ~ 1e-4 V, and the two
        # step sequences differ.
        "measure_volts": 1e-3,
    },
    {
        "name": "polarized_reversed",
        "what": "polarized module capacitor behind a pulse source from +10 V to -10 V",
        "dovrel": """Polarized capacitor reversed
V1 in 0 PULSE(10 -10 5m 1u 1u 10m 20m)
R1 in out 100
U1 out 0 Dovrel 1 "10u;0;E12;"
.tran 1u 10m
.meas tran zero WHEN V(out)=0 FALL=1
.print tran V(out)
.end
""",
        "ngspice": """Polarized capacitor reversed
V1 in 0 PULSE(10 -10 5m 1u 1u 10m 20m)
R1 in out 100
C1 out 0 10u
.tran 1u 10m 0 1u uic
.meas tran zero WHEN V(out)=0 FALL=1
""",
        "traces": ["V(out)"],
        "method": "euler",
        # RC = 1 ms with h = 1 us; at the reversal ngspice refines its
        # steps around the source's corner, the fixed grid does not.
        "volts": 0.02,
        "seconds": 2e-6,
        "destruction_at": "zero",
    },
    {
        "name": "resistor_divider",
        "what": "divider of two resistor-example module parts (1 kΩ over 2.2 kΩ) from 10 V",
        "dovrel": """Divider of two module resistors
V1 in 0 DC 10
U1 in mid Resist 0 "1k;250m;E24;"
U2 mid 0 Resist 0 "2.2k;250m;E24;"
.tran 1m 10m
.meas tran vmid FIND V(mid) AT=5m
.print tran V(mid)
.end
""",
        "ngspice": """Divider
V1 in 0 DC 10
R1 in mid 1k
R2 mid 0 2.2k
.tran 1m 10m 0 1m uic
.meas tran vmid FIND V(mid) AT=5m
""",
        "traces": ["V(mid)"],
        "method": "euler",
        # A resistive circuit: both solve the same linear equations.
        "volts": 1e-9,
        "seconds": 0,
        "relative": 1e-9,
    },
]

E12 = ["1u", "1.2u", "1.5u", "1.8u", "2.2u", "2.7u", "3.3u", "3.9u", "4.7u", "5.6u", "6.8u", "8.2u"]
SWEEP = {
    "name": "e12_sweep",
    "what": "module capacitor over the E12 values 1 µF to 8.2 µF, its 50 V crossing in each run",
    "dovrel": """E12 sweep of a module capacitor
.param C=1u
V1 in 0 DC 63.5
R1 in out 1k
U1 out 0 Dovrel 1 "{C};0;E12;"
.step param C list """ + " ".join(E12) + """
.tran 1u 20m
.meas tran t50 WHEN V(out)=50
.print tran V(out)
.end
""",
    "ngspice": """E12 point
V1 in 0 DC 63.5
R1 in out 1k
C1 out 0 {value}
.tran 1u 20m 0 1u uic
.meas tran t50 WHEN V(out)=50
""",
    # RC from 1 ms: 1000 Euler steps of 1 us per time constant at the
    # least; the crossing agrees to a fraction of a step.
    "seconds": 1e-6,
}


def run(command, cwd):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, encoding="utf-8")
    return done.returncode, done.stdout, done.stderr


def ngspice(ng, cwd, name, deck, method, traces):
    """Runs a deck in batch mode: its .meas results, and the traces as
    rows of time and values."""
    options = ".options method=gear maxord=1\n" if method == "euler" else ""
    data = f"{name}.ng.txt"
    vectors = " ".join(t.lower() for t in traces)
    control = f".control\nrun\nwrdata {data} {vectors}\n.endc\n" if traces else ""
    with open(os.path.join(cwd, f"{name}.ng.cir"), "w") as f:
        f.write(deck + options + control + ".end\n")
    status, out, err = run([ng, "-b", f"{name}.ng.cir"], cwd)
    if status != 0:
        raise SystemExit(f"ngspice failed on {name}:\n{out}\n{err}")
    measures = {m.group(1).lower(): float(m.group(2))
                for m in re.finditer(r"^\s*(\w+)\s*=\s*([-+0-9.eE]+)", out, re.M)}
    rows = []
    if traces:
        with open(os.path.join(cwd, data)) as f:
            for line in f:
                fields = line.split()
                # wrdata writes a time column before each vector.
                rows.append([float(fields[0])] + [float(fields[2 * k + 1]) for k in range(len(traces))])
    return measures, rows


def interpolate(rows, column, t):
    lo, hi = 0, len(rows) - 1
    if t <= rows[0][0]:
        return rows[0][column]
    if t >= rows[-1][0]:
        return rows[-1][column]
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if rows[mid][0] <= t:
            lo = mid
        else:
            hi = mid
    a, b = rows[lo], rows[hi]
    if b[0] == a[0]:
        return b[column]
    return a[column] + (b[column] - a[column]) * (t - a[0]) / (b[0] - a[0])


def dovrel(host, cwd, name, netlist):
    with open(os.path.join(cwd, f"{name}.cir"), "w", encoding="utf-8") as f:
        f.write(netlist)
    status, out, err = run(host + ["run", f"{name}.cir", "--csv", f"{name}.csv",
                                   "--plot", f"{name}.svg", "--json"], cwd)
    if status != 0:
        raise SystemExit(f"dovrel-host failed on {name} (exit {status}):\n{out}\n{err}")
    result = json.loads(out)
    with open(os.path.join(cwd, f"{name}.csv")) as f:
        lines = f.read().splitlines()
    header = lines[0].split(",")
    rows = [[float(x) for x in line.split(",")] for line in lines[1:]]
    return result, header, rows


def main():
    cwd, ng, host = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(cwd, exist_ok=True)
    table = []
    failed = False

    def report(case, quantity, ours, theirs, tolerance, relative=False):
        nonlocal failed
        difference = abs(ours - theirs)
        limit = tolerance * abs(theirs) if relative else tolerance
        ok = difference <= limit
        failed = failed or not ok
        table.append((case, quantity, ours, theirs, difference, limit, "ok" if ok else "FAILED"))

    for case in CASES:
        result, header, rows = dovrel(host, cwd, case["name"], case["dovrel"])
        measures, ng_rows = ngspice(ng, cwd, case["name"], case["ngspice"], case["method"], case["traces"])
        run0 = result["runs"][0]
        for k, trace in enumerate(case["traces"]):
            column = header.index(f"{trace} (V)")
            worst = max(abs(row[column] - interpolate(ng_rows, k + 1, row[0])) for row in rows if row[0] > 0)
            report(case["name"], f"max |Δ{trace}| (V)", worst, 0.0, case["volts"])
        kinds = dict(re.findall(r"^\.meas tran (\w+) (\w+)", case["dovrel"], re.M | re.I))
        for name, value in run0["measurements"].items():
            theirs = measures[name.lower()]
            if "relative" in case:
                report(case["name"], name, value, theirs, case["relative"], relative=True)
            elif kinds[name].upper() == "WHEN":
                report(case["name"], f"{name} (s)", value, theirs, case["seconds"])
            else:
                report(case["name"], f"{name} (V)", value, theirs, case["measure_volts"])
        if "destruction_at" in case:
            # The module reports the destruction at the first step past the
            # crossing: within one step after it.
            crossing = measures[case["destruction_at"]]
            destroyed = run0["destructions"][0]["time"]
            step = result["step"]
            table.append((case["name"], "destruction (s)", destroyed, crossing, destroyed - crossing, step,
                          "ok" if 0 <= destroyed - crossing <= step * (1 + 1e-9) else "FAILED"))
            failed = failed or not 0 <= destroyed - crossing <= step * (1 + 1e-9)

    result, _, _ = dovrel(host, cwd, SWEEP["name"], SWEEP["dovrel"])
    runs = result["runs"]
    if len(runs) != len(E12):
        raise SystemExit(f"the sweep gave {len(runs)} runs for {len(E12)} values")
    for value, r in zip(E12, runs):
        measures, _ = ngspice(ng, cwd, f"{SWEEP['name']}_{value}", SWEEP["ngspice"].format(value=value),
                              "euler", [])
        report(SWEEP["name"], f"t50 C={value} (s)", r["measurements"]["t50"], measures["t50"],
               SWEEP["seconds"])

    print(f"{'circuit':20} {'quantity':26} {'dovrel-host':>14} {'ngspice':>14} {'difference':>11} "
          f"{'tolerance':>10}")
    for case, quantity, ours, theirs, difference, limit, verdict in table:
        print(f"{case:20} {quantity:26} {ours:14.7g} {theirs:14.7g} {difference:11.3g} {limit:10.3g} {verdict}")
    print("oracle: " + ("FAILED" if failed else "all within tolerance"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
