#!/usr/bin/env python3
"""The reach counting of scripts/fuzz-reach.py over a small coverage listing and disassembly
(tests/data/fuzzreach): a demo reader whose entry calls the harness's set-up and the reader,
a covered record handler reached only by a virtual call, writers beside the reader."""
import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
DATA = os.path.join(ROOT, 'tests', 'data', 'fuzzreach')

sys.dont_write_bytecode = True  # nothing written beside the script
spec = importlib.util.spec_from_file_location('fuzz_reach', os.path.join(ROOT, 'scripts', 'fuzz-reach.py'))
fuzz_reach = importlib.util.module_from_spec(spec)
spec.loader.exec_module(fuzz_reach)

SOURCES = 'src/formats/demo/'
READ = 'ky::TDemoFile::Read(std::basic_string_view<char, std::char_traits<char> >)'


def fixture():
    with open(os.path.join(DATA, 'coverage.txt'), encoding='utf-8') as listing:
        functions = fuzz_reach.parse_coverage(listing)
    with open(os.path.join(DATA, 'calls.txt'), encoding='utf-8') as listing:
        calls = fuzz_reach.call_graph(listing)
    return functions, calls


class ReachCountingTest(unittest.TestCase):
    def test_each_function_is_kept_or_dropped_by_its_reach(self):
        functions, calls = fixture()
        kept = fuzz_reach.reader_functions(functions, SOURCES, calls)
        cases = [
            # (function, kept, why)
            (READ, True, 'covered'),
            ('ky::TDemoRecord::Apply()', True, 'covered, reached by no direct call'),
            ('ky::(anonymous namespace)::ReadBlock(int)', True, 'uncovered, called by the reader (a local copy)'),
            ('ky::(anonymous namespace)::CheckBlock(int)', True, 'uncovered, a tail jump of a reached function'),
            ('ky::(anonymous namespace)::OnRecord(int)', True, 'uncovered, its address taken by the reader'),
            ('ky::(anonymous namespace)::OnPoint(int)', True, 'uncovered, its address an immediate of the reader'),
            ('ky::(anonymous namespace)::OnLine(int)', False, 'no immediate is its start'),
            ('ky::(anonymous namespace)::ReadTail(int)', True, 'uncovered, reached through a function '
                                                              'the coverage does not list'),
            ('ky::TDemoFile::WriteBlock(int) const', True, 'uncovered, called by a covered function'),
            ('ky::TDemoFile::Export() const', False, 'reached only through the harness set-up, '
                                                     'and a jump into its middle'),
            ('ky::TDemoFile::SaveToFile(std::string const&) const', False, 'called only by an unreached writer'),
            ('ky::TOtherFile::Read()', False, 'not of the sources'),
        ]
        for name, expected, why in cases:
            with self.subTest(name=name, why=why):
                self.assertEqual(name in kept, expected)

    def test_both_figures_count_the_edges(self):
        functions, calls = fixture()
        every, reach = fuzz_reach.count(functions, SOURCES, calls)
        self.assertEqual(every, (8, 60))  # every function of the sources
        self.assertEqual(reach, (8, 39))  # Export, SaveToFile and OnLine left out
        self.assertEqual(fuzz_reach.figure(reach), '8/39 (21%)')
        self.assertEqual(fuzz_reach.figure((0, 0)), '-')

    def test_coverage_lines_are_read_whole(self):
        functions, _ = fixture()
        by_name = {f[0]: f for f in functions}
        self.assertEqual(len(functions), 15)  # the other lines of the log are no functions
        self.assertEqual(by_name[READ][1:], ('/src/formats/demo/DemoFile.cpp', 6, 10, True))
        self.assertEqual(by_name['ky::TDemoFile::SaveToFile(std::string const&) const'][2:], (0, 7, False))


if __name__ == '__main__':
    sys.argv[1:1] = ['-v']
    unittest.main()
