// Test helper: a case's engine input stream run in the transient-stability engine up to its
// first network solution with a bus faulted. Its own translation unit: the engine's complex
// types and the fault analysis's share names.
#pragma once

#include <complex>
#include <map>
#include <string>
#include <vector>

namespace ky {

class TPowerSystem;

namespace test {

struct TEngineFirstSolution {
  bool SequenceNetwork = false;              // the engine built its sequence network
  std::map<int, std::complex<double>> Voltages;  // by bus number; empty when never faulted
  std::complex<double> FaultAdmittance;       // of the faulted bus
  std::vector<std::string> Messages;
};

// Writes the case's stream and runs it until the events at 1 s are in; false (with the
// reason in Messages) when the stream cannot be written or read or the engine not started.
bool RunToFirstFaultedSolution(TPowerSystem& ps, int faultedBus, TEngineFirstSolution& out);

}  // namespace test
}  // namespace ky
