#!/usr/bin/env python3
"""Compiles the tree's files one by one, syntax only, with the flags of a configured build.

  scripts/compile-check.py [--build DIR] [--jobs N] [--headers | --sources | --syntax] [PATH ...]

  --headers  (the default) every header of src/, tests/ and fuzz/ alone: the only include of
             an empty translation unit, without the precompiled header, with the flags of a
             source of its own folder. A header that compiles only after some other include,
             or only inside the precompiled header, fails naming what it misses.
  --sources  every source without the precompiled header (the test programs' sources one by
             one rather than in their unity batches): a source that includes too little.
  --syntax   every translation unit of the build as the build compiles it (precompiled header
             and unity batches kept), syntax only: each diagnostic the build's compiler gives,
             at a fraction of a build's cost. With a clang build folder this is the clang
             step of CI (scripts/clang-check.sh).
  --build    the configured build folder whose compile_commands.json gives the flags
             (default build); --syntax needs its precompiled headers built
  --jobs     compilations at once (default 3)
  PATH       the files to check, or folders to check every file below (default: every one
             the mode checks)

Exit status 0 when every file compiles, 1 otherwise (each failure printed with its first
errors), 2 for a usage error. See docs/design/build.md, "Compile checks".
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("src", "tests", "fuzz")


def without_pch(arguments):
    """The compile command's flags, without its input, output, dependency file and
    precompiled header."""
    flags = []
    k = 1
    while k < len(arguments):
        a = arguments[k]
        if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            k += 2
        elif a == "-Xclang" and k + 1 < len(arguments) and arguments[k + 1] in ("-include-pch", "-include"):
            k += 4  # -Xclang -include-pch -Xclang <file>
        elif a == "-include" and k + 1 < len(arguments) and "cmake_pch" in arguments[k + 1]:
            k += 2
        elif a in ("-Winvalid-pch", "-MD", "-MMD") or a.endswith((".cpp", ".cxx", ".cc")):
            k += 1
        else:
            flags.append(a)
            k += 1
    return flags


def as_built(arguments):
    """The compile command without its output and dependency file, syntax only."""
    command = []
    k = 0
    while k < len(arguments):
        a = arguments[k]
        if a in ("-o", "-MF", "-MT", "-MQ"):
            k += 2
        elif a in ("-MD", "-MMD", "-c"):
            k += 1
        else:
            command.append(a)
            k += 1
    return command + ["-fsyntax-only"]


def compiler_of(arguments):
    # ccache as the launcher: the compiler is the next word.
    return arguments[1:] if os.path.basename(arguments[0]) == "ccache" else arguments


def load_database(build):
    path = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(path):
        sys.exit(f"{path} is missing: configure the build folder first")
    with open(path) as f:
        entries = json.load(f)
    units = []  # (file, directory, arguments) as the build compiles them
    members = {}  # our source -> (compiler, flags without the precompiled header)
    for e in entries:
        arguments = compiler_of(e.get("arguments") or shlex.split(e["command"]))
        source = os.path.realpath(os.path.join(e["directory"], e["file"]))
        units.append((source, e["directory"], arguments))
        flags = without_pch(arguments)
        if "/Unity/unity_" in source:
            with open(source) as u:
                included = re.findall(r'#include "([^"]+)"', u.read())
        else:
            included = [source]
        for m in included:
            m = os.path.realpath(m)
            if m.startswith(ROOT + os.sep):
                members.setdefault(m, (arguments[0], flags))
    return units, members


def include_index(members):
    """Each of our sources by the quoted names it includes."""
    index = {}
    for source in sorted(members):
        try:
            with open(source, errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        for name in re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M):
            index.setdefault(name, source)
    return index


def header_flags(header, members, by_folder, index):
    """The flags of a source that includes the header, else of a source of its folder, else
    of the nearest folder above or below it that has one."""
    relative = os.path.relpath(header, ROOT)
    for name in (relative, relative.split(os.sep, 1)[-1], os.path.basename(header)):
        if name in index:
            return members[index[name]]
    folder = os.path.dirname(header)
    while folder.startswith(ROOT + os.sep):
        if folder in by_folder:
            return by_folder[folder]
        below = sorted(f for f in by_folder if f.startswith(folder + os.sep))
        if below:
            return by_folder[below[0]]
        folder = os.path.dirname(folder)
    return None


def unity_folder(source, build):
    """The source folder a unity batch of the build folder stands for (its files' folder)."""
    relative = os.path.relpath(os.path.dirname(source), build)
    return os.path.join(ROOT, relative.split(os.sep + "CMakeFiles" + os.sep)[0], "batch")


def run(job):
    path, command, stdin, directory = job
    done = subprocess.run(command, input=stdin, capture_output=True, text=True, cwd=directory)
    if done.returncode == 0:
        return path, None
    lines = [l for l in done.stderr.splitlines() if " note: " not in l and not l.startswith("In file included")]
    return path, "\n".join(lines[:12])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--jobs", type=int, default=3)
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--headers", action="store_true")
    mode.add_argument("--sources", action="store_true")
    mode.add_argument("--syntax", action="store_true")
    parser.add_argument("paths", nargs="*")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    units, members = load_database(build)
    wanted = {os.path.realpath(p) for p in args.paths if not os.path.isdir(p)}
    wanted_below = tuple(os.path.realpath(p) + os.sep for p in args.paths if os.path.isdir(p))

    def selected(path):
        return (not wanted and not wanted_below) or path in wanted or path.startswith(wanted_below)

    jobs = []
    if args.syntax:
        for source, directory, arguments in units:
            # Generated sources (the field-type table, moc output) are the generators' own.
            if not (source.startswith(ROOT + os.sep) or "/Unity/unity_" in source) or "/pch/" in source:
                continue
            if source.startswith(build + os.sep) and "/Unity/unity_" not in source:
                continue
            if not selected(source if "/Unity/unity_" not in source else unity_folder(source, build)):
                continue
            jobs.append((source, as_built(arguments), "", directory))
    elif args.sources:
        for source, (compiler, flags) in sorted(members.items()):
            if source.endswith(".cpp") and selected(source):
                jobs.append((source, [compiler, *flags, "-fsyntax-only", source], "", ROOT))
    else:
        # The fuzz folder's headers only where the build has the fuzz targets.
        tops = [t for t in FOLDERS if any(m.startswith(os.path.join(ROOT, t) + os.sep) for m in members)]
        headers = sorted(wanted) if wanted and not wanted_below else [
            os.path.join(folder, f)
            for top in tops
            for folder, _, files in os.walk(os.path.join(ROOT, top))
            for f in sorted(files) if f.endswith(".h") and selected(os.path.join(folder, f))]
        by_folder = {}
        for source, value in sorted(members.items()):
            by_folder.setdefault(os.path.dirname(source), value)
        index = include_index(members)
        for header in headers:
            found = header_flags(header, members, by_folder, index)
            if not found:
                print(f"{os.path.relpath(header, ROOT)}: no source near it gives its flags")
                continue
            compiler, flags = found
            jobs.append((header, [compiler, *flags, "-fsyntax-only", "-x", "c++", "-"], f'#include "{header}"\n', ROOT))

    started = time.monotonic()
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for path, error in pool.map(run, jobs):
            if error is not None:
                failed += 1
                print(f"{os.path.relpath(path, ROOT)}:\n{error}\n", flush=True)
    kind = "translation units" if args.syntax else "sources" if args.sources else "headers"
    print(f"{len(jobs) - failed} of {len(jobs)} {kind} compile ({time.monotonic() - started:.0f} s)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
