// The zero-sequence values of every element as the transient-stability engine input stream
// carries them for an unbalanced fault: the same admittance terms that build the zero
// sequence matrix of a fault calculation, under the solved power flow's profile (the engine
// runs on the solved case). Nothing of the case changes: the working records are made here
// and dropped again.
//
// A coupled line keeps its own series part, as it has without the coupling: the stream
// has no place for an entry between two lines.
#include <memory>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/TSSequenceValues.h"

namespace ky {

bool SequenceValues(TPowerSystem& ps, int sequence, TTSSequenceValues& values) {
  if (sequence != KyTSSequenceZero) return false;
  const TFaultProfile solved;
  values = {};
  for (TBus* bus : ps.Buses()) {
    for (TGen* gen : bus->Generators()) {
      double g = 0;
      double b = 0;
      TPowerSystemSC::MakeGenRecord(*gen)->AddSeqAdmittance(g, b, solved.RatioOne, solved.Profile, 2);
      values.Gens[gen] = {g, b};
    }
    if (const auto load = TPowerSystemSC::MakeLoadRecord(*bus)) {
      double g = 0;
      double b = 0;
      load->AddSeqAdmittance(g, b, solved.Profile, 2);
      values.BusShunts[bus] = {g, b};
    }
    if (const auto shunt = TPowerSystemSC::MakeShuntRecord(*bus)) {
      double g = 0;
      double b = 0;
      shunt->AddSeqAdmittance(g, b, solved.ShuntMode, solved.Profile, 2);
      values.SwitchedShunts[bus] = {g, b};
    }
  }
  for (TTRLine* branch = ps.FirstBranch(); branch != nullptr; branch = branch->NextBranch()) {
    TBranchTerms t{};
    TPowerSystemSC::MakeLineRecord(*branch)->AddZeroSeqAdmittance(t, solved, false);
    values.Branches[branch] = {t.Ytt.real(), t.Ytt.imag(), t.Ytf.real(), t.Ytf.imag(),
                               t.Yft.real(), t.Yft.imag(), t.Yff.real(), t.Yff.imag()};
  }
  return true;
}

}  // namespace ky
