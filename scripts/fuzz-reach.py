#!/usr/bin/env python3
"""Counts the share of a fuzz target's reader edges that its corpus reaches, two ways.

  scripts/fuzz-reach.py --coverage FILE --sources PATTERN (--binary PROGRAM [--cache FILE] | --calls LISTING)

  --coverage  the target's function coverage: libFuzzer's -print_coverage=1 output over the
              corpus and the seeds (COVERED_FUNC / UNCOVERED_FUNC lines: hits, edges covered
              of all, the function, its file and line)
  --sources   the target's reader sources: a pattern (a regular expression) of source paths
  --binary    the target's program, whose direct calls make the call graph (objdump -d -C)
  --cache     where the program's call graph is kept (compressed), with the program's size and
              time, so that a second count of the same program disassembles nothing
  --calls     a disassembly listing to take the call graph from instead of the program

Prints two figures, "covered/all (share%)" each, of the edges of the functions of the sources:
  every function of the sources, and
  the functions the reader reaches: every function the corpus covered, and those that the
  target's entry (LLVMFuzzerTestOneInput) or a covered function of the sources reaches in the
  program's call graph. A function's edges there are its direct calls, its jumps to another
  function's start and the function addresses it takes (named, or as an immediate that is a
  function's start), between every function of the program, instrumented or not. The walk does
  not go into the harness's set-up (the functions of fuzz/FuzzSupport.cpp: the scratch folder,
  the start-up registrations, the rich case), which is not the reader.
A virtual call or a call through a pointer loaded from data is not seen by the graph: a
function reached only that way counts once the corpus covers it (and what it calls with it),
and is left out before. A function inlined into every caller has no call to it: its edges
count in its callers, its own copy, when one is kept, is left out.
"""
import argparse
import gzip
import os
import re
import subprocess
import sys

ENTRY = 'LLVMFuzzerTestOneInput'
HARNESS_FILE = re.compile(r'(^|/)fuzz/FuzzSupport\.cpp$')

# "0000000000401000 <ky::TFoo::Read(int)>:"
_HEADER = re.compile(r'^([0-9a-f]+) <(.*)>:$')
# "  401020:\tcall   402000 <ky::Bar()>", "  jmp 402000 <...>", "lea 0x10(%rip),%rax  # 402000 <...>"
_TARGET = re.compile(r'^\s*[0-9a-f]+:\s+(\S+)\s+.*?([0-9a-f]+) <(.*)>$')
_IMMEDIATE = re.compile(r'\$0x([0-9a-f]+)')
_OFFSET = re.compile(r'\+0x[0-9a-f]+$')
_CLONE = re.compile(r'(\s*\[clone [^\]]*\]|\s*\(\.[A-Za-z_][^)]*\))+$')


def normalise(name):
    """A function's name without the suffixes of the compiler's local copies."""
    return _CLONE.sub('', name.strip())


def parse_coverage(lines):
    """The functions of a -print_coverage listing: (name, file, covered edges, all edges, covered)."""
    functions = []
    for line in lines:
        if not (line.startswith('COVERED_FUNC:') or line.startswith('UNCOVERED_FUNC:')):
            continue
        fields = line.rstrip('\n').split(' ')
        try:
            at = fields.index('edges:')
        except ValueError:
            continue
        got, _, total = fields[at + 1].partition('/')
        if not got.isdigit() or not total.isdigit():
            continue
        file = re.sub(r':[0-9]+$', '', fields[-1])
        name = normalise(' '.join(fields[at + 2:-1]))
        functions.append((name, file, int(got), int(total), line.startswith('COVERED_FUNC:')))
    return functions


def call_graph(listing):
    """The callees of each function of a disassembly listing: its direct calls, its jumps to
    another function's start and the function addresses it takes (an address relative to the
    instruction, which the listing names, or an immediate, the form of a program not built
    position independent, matched against the functions' starts)."""
    calls = {}
    addresses = {}
    starts = {}
    current = name = None
    for line in listing:
        line = line.rstrip('\n')
        header = _HEADER.match(line)
        if header:
            name = normalise(header.group(2))
            starts[int(header.group(1), 16)] = name
            current = calls.setdefault(name, set())
            addresses.setdefault(name, set())
            continue
        if current is None:
            continue
        for value in _IMMEDIATE.findall(line):
            addresses[name].add(int(value, 16))
        if '<' not in line:
            continue
        target = _TARGET.match(line)
        if not target:
            continue
        callee = target.group(3)
        if _OFFSET.search(callee) or '@' in callee:  # a jump inside a function, a shared library's entry
            continue
        current.add(normalise(callee))
    for name, values in addresses.items():
        # Only functions: a name the listing gives a data object is none.
        calls[name] = {callee for callee in calls[name] if callee in calls}
        calls[name].update(starts[value] for value in values if value in starts)
    return calls


def reached_functions(calls, roots, stops):
    """The functions the roots reach in the call graph; the walk does not go into a stop."""
    reached = set()
    todo = [root for root in roots if root in calls]
    while todo:
        name = todo.pop()
        if name in reached:
            continue
        reached.add(name)
        if name in stops:
            continue
        todo.extend(callee for callee in calls.get(name, ()) if callee not in reached)
    return reached


def disassembly(program):
    """The program's disassembly, reduced to function heads and the lines that name an address
    or hold an immediate."""
    environment = dict(os.environ, LC_ALL='C')
    objdump = subprocess.Popen(['objdump', '-d', '--no-show-raw-insn', '-C', '-j', '.text', program],
                               stdout=subprocess.PIPE, env=environment)
    named = subprocess.Popen(['grep', '-E', r'>:?$|\$0x'], stdin=objdump.stdout, stdout=subprocess.PIPE,
                             env=environment)
    objdump.stdout.close()
    for raw in named.stdout:
        yield raw.decode('utf-8', 'replace')
    named.wait()
    if objdump.wait() != 0:
        raise RuntimeError(f'objdump could not read {program}')


# The edges the graph takes; a kept graph of other edges is made again.
GRAPH_EDGES = 'direct-calls tail-jumps addresses immediates all-functions'


def program_identity(program):
    status = os.stat(program)
    return f'{os.path.realpath(program)} {status.st_size} {status.st_mtime_ns} {GRAPH_EDGES}'


def program_call_graph(program, cache):
    """call_graph of the program's disassembly, kept in the cache (compressed: the names, then
    each one's callees by their places) and read from it while the program is the same."""
    identity = program_identity(program)
    if cache and os.path.isfile(cache):
        with gzip.open(cache, 'rt', encoding='utf-8') as kept:
            if kept.readline().rstrip('\n') == identity:
                names = [kept.readline().rstrip('\n') for _ in range(int(kept.readline()))]
                return {name: {names[int(i)] for i in kept.readline().split()} for name in names}
    calls = call_graph(disassembly(program))
    if cache:
        place = {name: i for i, name in enumerate(calls)}
        partial = f'{cache}.{os.getpid()}'
        try:
            with gzip.open(partial, 'wt', encoding='utf-8', compresslevel=3) as out:
                out.write(f'{identity}\n{len(calls)}\n')
                out.writelines(name + '\n' for name in calls)
                out.writelines(' '.join(str(place[c]) for c in sorted(callees)) + '\n' for callees in calls.values())
            os.replace(partial, cache)
        except OSError as error:  # a folder not ours to write: counted all the same
            print(f'fuzz-reach: the call graph is not kept: {error}', file=sys.stderr)
    return calls


def harness_stops(functions):
    return {name for name, file, *_ in functions if HARNESS_FILE.search(file)}


def reader_functions(functions, sources, calls):
    """The functions of the sources that the reader reaches: covered, or reached in the call
    graph from the entry or from a covered function of the sources."""
    pattern = re.compile(sources)
    mine = [f for f in functions if pattern.search(f[1])]
    roots = [ENTRY] + [name for name, _, _, _, covered in mine if covered]
    reached = reached_functions(calls, roots, harness_stops(functions))
    return {name for name, _, _, _, covered in mine if covered or name in reached}


def count(functions, sources, calls):
    """(covered, all) edges of the functions of the sources: every one, and those the reader
    reaches."""
    pattern = re.compile(sources)
    kept = reader_functions(functions, sources, calls)
    every = [0, 0]
    reach = [0, 0]
    for name, file, got, total, _ in functions:
        if not pattern.search(file):
            continue
        every[0] += got
        every[1] += total
        if name in kept:
            reach[0] += got
            reach[1] += total
    return tuple(every), tuple(reach)


def figure(edges):
    got, total = edges
    return f'{got}/{total} ({100 * got / total:.0f}%)' if total else '-'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--coverage', required=True)
    parser.add_argument('--sources', required=True)
    parser.add_argument('--binary')
    parser.add_argument('--cache')
    parser.add_argument('--calls')
    arguments = parser.parse_args()
    if not arguments.binary and not arguments.calls:
        parser.error('give --binary or --calls')
    with open(arguments.coverage, encoding='utf-8', errors='replace') as listing:
        functions = parse_coverage(listing)
    if not functions:
        print('-\t-')
        return 0
    if arguments.calls:
        with open(arguments.calls, encoding='utf-8', errors='replace') as listing:
            calls = call_graph(listing)
    else:
        calls = program_call_graph(arguments.binary, arguments.cache)
    every, reach = count(functions, arguments.sources, calls)
    print(f'{figure(every)}\t{figure(reach)}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
