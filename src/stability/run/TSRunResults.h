// The results store of a run as the run controller sees it: the case's store, kept by its
// TTSSolution, made from the first results block of a run and appended to by the later ones.
#pragma once

#include <string>

#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSRunController.h"

namespace ky {

class TTSRunResults : public TTSRunResultStore {
 public:
  explicit TTSRunResults(TTSSolution& solution) : solution_(solution) {}

  TTSResults* Results() const { return solution_.Results(); }
  bool HasStore() const override { return Results() != nullptr; }
  // None yet, or the one held is empty.
  bool NeedsNewStore() const override { return Results() == nullptr || Results()->IsEmpty(); }
  bool ReadResults(TKyStream& stream, bool, std::string& errorText) override {
    return solution_.ReadResults(stream, false, true, errorText);
  }
  void ClearResults() override {
    if (Results() != nullptr) Results()->Clear();
  }
  void FreeResults() override { solution_.ReleaseResults(); }
  bool SolveSeconds(double& seconds) const override {
    if (Results() == nullptr || Results()->IsEmpty()) return false;
    seconds = Results()->Header().SolveSeconds;
    return true;
  }

 private:
  TTSSolution& solution_;
};

}  // namespace ky
