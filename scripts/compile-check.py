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
  --build-pch
             with --syntax: build the precompiled headers the checked units use first
  --since REV
             with --syntax: only the translation units a change since REV reaches (a source or
             header of the unit changed, or a source added to or taken from its target), by
             the dependency lists of the build folder --deps (default build, a built GCC or
             clang folder of the same tree); every unit when a build file changed (a
             CMakeLists.txt, cmake/, the check's own scripts) or the dependency lists are
             missing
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


# A change to one of these reaches every unit: the flags, the batches, the precompiled headers
# or the check itself.
BUILD_FILES = re.compile(r"(^|/)CMakeLists\.txt$|^cmake/|^scripts/(clang-check\.sh|compile-check\.py)$")


def git_lines(*arguments):
    done = subprocess.run(["git", "-C", ROOT, *arguments], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"git {' '.join(arguments)}: {done.stderr.strip()}")
    return [line for line in done.stdout.splitlines() if line]


def changes_since(revision):
    """The files changed since the revision (committed, staged, in the working tree or new),
    and the sources added or taken away, as paths relative to the checkout."""
    changed, moved = set(), set()
    for line in git_lines("diff", "--name-status", "--no-renames", revision):
        status, path = line.split("\t", 1)
        changed.add(path)
        if status[0] in "AD" and path.endswith((".cpp", ".cc", ".cxx")):
            moved.add(path)
    for path in git_lines("ls-files", "--others", "--exclude-standard"):
        changed.add(path)
        if path.endswith((".cpp", ".cc", ".cxx")):
            moved.add(path)
    return changed, moved


def dependency_lists(build):
    """Each object of the build folder (relative to it) with the files its compilation read
    (absolute), from Ninja's record; empty when the folder has none."""
    done = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    lists = {}
    current = None
    for line in done.stdout.splitlines() if done.returncode == 0 else []:
        if not line.startswith(" "):
            current = lists.setdefault(line.split(":", 1)[0], set()) if "(VALID)" in line else None
        elif current is not None and line.strip():
            current.add(os.path.realpath(os.path.join(build, line.strip())))
    return lists


def object_of(arguments):
    return arguments[arguments.index("-o") + 1] if "-o" in arguments else None


def target_of(obj):
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", obj or "")
    return match.group(1) if match else None


def reached_units(jobs, objects, deps_build, revision):
    """The jobs of the units a change since the revision reaches, and why; None when every
    unit is reached."""
    changed, moved = changes_since(revision)
    if any(BUILD_FILES.search(path) for path in changed):
        return None, "a build file changed"
    lists = dependency_lists(deps_build)
    if not lists:
        return None, f"{deps_build} has no dependency lists"
    changed = {os.path.join(ROOT, path) for path in changed}
    moved_folders = {os.path.dirname(os.path.join(ROOT, path)) for path in moved}
    members = {}
    for source, _, _, _ in jobs:
        obj = objects.get(source)
        if "/Unity/unity_" in source:
            with open(source) as u:
                members[source] = {os.path.realpath(m) for m in re.findall(r'#include "([^"]+)"', u.read())}
        else:
            members[source] = {source}
        if obj is not None and obj not in lists:
            return None, f"{deps_build} has no dependency list of {obj}"
    # A source added or taken away moves the batches of its target.
    moved_targets = {target_of(objects.get(source)) for source, _, _, _ in jobs
                     if any(os.path.dirname(m) in moved_folders for m in members[source])}
    reached = []
    for job in jobs:
        source = job[0]
        obj = objects.get(source)
        read = members[source] | lists.get(obj, set())
        if read & changed or target_of(obj) in moved_targets:
            reached.append(job)
    return reached, f"{len(reached)} reached by the changes since {revision}"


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
    parser.add_argument("--build-pch", action="store_true")
    parser.add_argument("--since")
    parser.add_argument("--deps", default="build")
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

    if args.since:
        if not args.syntax:
            parser.error("--since goes with --syntax")
        objects = {source: object_of(arguments) for source, _, arguments in units}
        reached, why = reached_units(jobs, objects, os.path.abspath(args.deps), args.since)
        print(f"{len(jobs) if reached is None else len(reached)} of {len(jobs)} translation units to check: {why}",
              flush=True)
        if reached is not None:
            jobs = reached

    if args.build_pch and args.syntax and jobs:
        targets = sorted({m for _, command, _, _ in jobs for a in command
                          for m in re.findall(r"CMakeFiles/(ky_pch_[a-z_]+)\.dir/", a)})
        if targets:
            built = subprocess.run(["cmake", "--build", build, "-j", str(args.jobs), "--target", *targets])
            if built.returncode != 0:
                return 1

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
