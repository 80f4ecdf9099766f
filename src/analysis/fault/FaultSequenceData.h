// The case's fault sequence data as a whole: a copy that can be put back, and the
// auxiliary-file form in which the fault form loads and saves it.
//
// Loading replaces the data: the data present are kept aside, cleared, and put back when
// the file cannot be read, so a failed load loses nothing. Saving writes one DATA section
// each for the generators, branches, load buses and switched shunts that have data of their
// own (the switched shunts' zero-sequence conductance has no field and stays behind) and
// for the mutual couplings, through a temporary file that replaces the target only when
// complete.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/records/MutualImpedance.h"

namespace ky {

class IKyLogSink;
class TPowerSystem;

class TFaultSequenceDataCopy {
 public:
  explicit TFaultSequenceDataCopy(const TPowerSystem& ps);
  // Puts every element's data and the couplings back as they were copied.
  void Restore(TPowerSystem& ps) const;

 private:
  std::map<TGen*, TGenSC> gens_;
  std::map<TTRLine*, TTRLineSequenceData> branches_;
  std::map<TBus*, std::array<float, 4>> loads_;
  std::map<TBus*, TSShuntSeqData> shunts_;
  std::vector<TMutualImpSC> mutuals_;
};

bool LoadFaultSequenceDataAux(TPowerSystem& ps, const std::string& fileName, std::string& errorText,
                              IKyLogSink* log);
bool SaveFaultSequenceDataAux(TPowerSystem& ps, const std::string& fileName, std::string& errorText);

}  // namespace ky
