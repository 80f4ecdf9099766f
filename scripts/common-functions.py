#!/usr/bin/env python3
"""Writes src/app/CommonFunctions.txt: the functions of the program that its common runs
execute (the start-up, a case opened from RAW, CF or KYB, Run mode, a solve, a contingency run,
a save), one mangled name a line: those of the start-up first, then those each run adds to the
runs before it, each group sorted. The program's link places these functions side by side in
that order at the start of its code (src/app/CMakeLists.txt), so that a run touches a few
megabytes of code
instead of pages spread over all of it: the kernel maps the code a run executes in blocks of
64 kB, and the start-up alone executes some 5 000 functions spread over nearly every block.

A name the build no longer has is passed over, and a function missing from the list is only
placed among the others: a stale list costs memory, never a result. Run it again after large
changes to the start-up or the power flow:

    scripts/common-functions.py build        # a build folder with bin/Korvanto (Release)

It needs valgrind (callgrind) and the public cases of the build (build/test-data/public).
"""
import bisect
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "src", "app", "CommonFunctions.txt")

HEADER = """\
# The functions of the program that its common runs execute (the start-up, a case opened,
# Run mode, a solve, a contingency run, a save), the start-up's first: the program's link places
# them side by side in this order at the start of its code. Written by
# scripts/common-functions.py; do not edit by hand.
"""

SOLVE_OPTIONS = ('SetData(Tes_Solution_Options, [DisableGenMVRCheck, ChkTaps, ChkShunts, ChkPhaseShifters, '
                 'ChkAreaInt, ConvergenceTol], ["YES", "NO", "NO", "NO", "NO", 1e-8]);\n')


def scripts(build, work):
    data = os.path.join(build, "test-data", "public", "cases", "raw")
    ieee300 = os.path.join(build, "bin", "ieee300.cf")
    yield ""
    yield (f'OpenCase("{data}/mp_case2383wp_v33.raw", PTI);\n{SOLVE_OPTIONS}EnterMode(RUN);\n'
           'ResetToFlatStart;\nSolvePowerFlow(POLARNEWTON);\n')
    yield (f'OpenCase("{data}/mp_case_ACTIVSg10k_v33.raw", PTI);\n{SOLVE_OPTIONS}EnterMode(RUN);\n'
           'SolvePowerFlow(POLARNEWTON);\n')
    yield (f'OpenCase("{ieee300}", CF);\nEnterMode(RUN);\nSolvePowerFlow;\nEnterMode(CONTINGENCY);\n'
           'CTGAutoInsert;\nCTGSolveAll;\n'
           f'SaveData("{work}/buses.aux", AUXDEF, Bus, [BusNum, BusPUVolt, BusAngle]);\n'
           f'SaveCase("{work}/case.kyb", KYB);\n')
    # The case the run before saved, opened again, solved and saved as RAW.
    yield (f'OpenCase("{work}/case.kyb", KYB);\nEnterMode(RUN);\nSolvePowerFlow;\n'
           f'SaveCase("{work}/case.raw", PTI);\n')


def symbols_of(program):
    """The program's functions: (address, size, names at that address), by address."""
    out = subprocess.run(["nm", "-S", "--defined-only", program], capture_output=True, text=True, check=True).stdout
    at = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTWw":
            address, size = int(parts[0], 16), int(parts[1], 16)
            entry = at.setdefault(address, [size, []])
            entry[0] = max(entry[0], size)
            entry[1].append(parts[3])
    return sorted((a, size, names) for a, (size, names) in at.items())


def functions_of(callgrind_file, program, symbols):
    """The names of the functions of program that the run executed. Callgrind names a
    function by one of its symbols, or by its address where it keeps none of them (some
    constructors and destructors): both are taken to every symbol at that address. Functions
    whose object callgrind could not name ("???") are taken where the program defines them."""
    starts = [s[0] for s in symbols]
    found = set()
    current = None
    with open(callgrind_file, errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                current = line[3:].strip()
            elif line.startswith("fn=") and current in (program, "???"):
                name = line[3:].strip()
                if re.fullmatch(r"0x[0-9a-f]+", name):
                    i = bisect.bisect_right(starts, int(name, 16)) - 1
                    if i >= 0 and int(name, 16) < symbols[i][0] + max(symbols[i][1], 1):
                        found.update(symbols[i][2])
                else:
                    found.add(name)
    by_name = {n: names for _, _, names in symbols for n in names}
    return {alias for n in found if n in by_name for alias in by_name[n]}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    program = os.path.join(build, "bin", "Korvanto")
    names = []
    symbols = symbols_of(program)
    with tempfile.TemporaryDirectory() as work:
        for k, statements in enumerate(scripts(build, work)):
            script = os.path.join(work, f"run{k}.aux")
            with open(script, "w") as f:
                f.write("SCRIPT\n{\n" + statements + "}\n")
            out = os.path.join(work, f"callgrind{k}.out")
            run = subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no",
                                  "--compress-pos=no", f"--callgrind-out-file={out}", program, "--no-window", script],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False,
                                 env=dict(os.environ, HOME=work, XDG_CONFIG_HOME=work))
            found = functions_of(out, os.path.realpath(program), symbols)
            if run.returncode != 0 or not found:
                sys.exit(f"run {k} of {program} failed (status {run.returncode}): {statements}")
            # Only names the compiler gives sections of their own (not the loader's stubs).
            known = set(names)
            added = sorted(n for n in found if n not in known and re.fullmatch(r"[A-Za-z_][A-Za-z0-9_.$]*", n))
            print(f"run {k}: {len(found)} functions, {len(added)} not in the runs before")
            names += added
    with open(OUT, "w") as f:
        f.write(HEADER)
        for name in names:
            f.write(name + "\n")
    print(f"{len(names)} functions written to {OUT}")


if __name__ == "__main__":
    main()
