// The plain bare program of the power-flow benchmarks: a polar Newton-Raphson on SuiteSparse
// KLU (BareKLUCore.h) that reads a bare case file (BareCaseFile.h), solves it and writes its
// answers, and nothing else: none of the program's libraries, so that its time and its peak
// memory are those of such a solver as a process of its own.
//
//   bare_klu_newton solve <case> <answers> <ordering> <runs>
//     solves the case from its voltages to 1e-8 pu, Runs times (each from the file's start);
//     answers: converged, iterations, the first run's processor time, the median run's, and
//     the median's Y-bus, analysis, factorisation and fill times (ms), then the peak resident
//     set of the process (kB)
//   bare_klu_newton n1 <case> <outages> <answers> <ordering> <var tolerance>
//     the warm-start N-1 of the outages (the case's branch positions, -1 none) on the case as
//     its solved base; answers: outages solved, converged, islanding, not in the case, Newton
//     iterations, mean and median processor time an outage (ms), the peak resident set (kB)
//
//   ordering: "busgraph" (AMD on the Y-bus graph) or "jacobian" (KLU's own on the Jacobian)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/BareCaseFile.h"
#include "support/BareKLUCore.h"

namespace {

using namespace ky::bench;

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

bool WriteAnswers(const std::string& file, const std::vector<double>& values) {
  std::ofstream o(file);
  o.precision(17);
  for (double v : values) o << v << ' ';
  o << '\n';
  return static_cast<bool>(o);
}

TBareOrdering OrderingOf(const char* name) {
  return std::strcmp(name, "jacobian") == 0 ? TBareOrdering::Jacobian : TBareOrdering::BusGraph;
}

int Solve(const std::string& caseFile, const std::string& answers, TBareOrdering ordering, int runs) {
  TBareCase c;
  if (!ReadBareCaseFile(caseFile, c)) return 2;
  std::vector<TBareResult> results;
  std::vector<double> ms;
  for (int k = 0; k < std::max(runs, 1); ++k) {
    const double t0 = BareThreadSeconds();
    results.push_back(SolveBareKLUNewton(c, 1e-8, 20, ordering));
    ms.push_back((BareThreadSeconds() - t0) * 1000);
  }
  std::vector<std::size_t> order(ms.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&ms](std::size_t a, std::size_t b) { return ms[a] < ms[b]; });
  const std::size_t median = order[order.size() / 2];
  const TBareResult& r = results[median];
  const bool ok = WriteAnswers(answers, {r.Converged ? 1.0 : 0.0, static_cast<double>(r.Iterations), ms.front(),
                                         ms[median], r.YBusSeconds * 1000, r.AnalyseSeconds * 1000,
                                         r.FactorSeconds * 1000, r.FillSeconds * 1000,
                                         static_cast<double>(PeakResidentKb())});
  return ok && r.Converged ? 0 : 1;
}

int N1(const std::string& caseFile, const std::string& outagesFile, const std::string& answers, TBareOrdering ordering,
       double varTolerance) {
  TBareCase c;
  std::vector<int> outages;
  if (!ReadBareCaseFile(caseFile, c) || !ReadIntsFile(outagesFile, outages)) return 2;
  const TBareN1Outcome out = SolveBareWarmStartN1(c, outages, 1e-8, 20, varTolerance, ordering);
  const bool ok = WriteAnswers(answers, {static_cast<double>(out.Solved), static_cast<double>(out.Converged),
                                         static_cast<double>(out.Islanding), static_cast<double>(out.NotInCase),
                                         static_cast<double>(out.Iterations), out.MeanMs(), out.MedianMs(),
                                         static_cast<double>(PeakResidentKb())});
  return ok && out.BaseConverged ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "solve") == 0)
    return Solve(argv[2], argv[3], OrderingOf(argv[4]), std::atoi(argv[5]));
  if (argc == 7 && std::strcmp(argv[1], "n1") == 0)
    return N1(argv[2], argv[3], argv[4], OrderingOf(argv[5]), std::atof(argv[6]));
  std::fprintf(stderr, "usage: %s solve <case> <answers> <ordering> <runs> | n1 <case> <outages> <answers> <ordering> <var tolerance>\n",
               argv[0]);
  return 2;
}
