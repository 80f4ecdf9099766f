// The results store of a run as the run controller sees it: the case's TTSResults, made
// from the first results block of a run and appended to by the later ones.
#pragma once

#include <memory>
#include <string>

#include "stability/records/TSResults.h"
#include "stability/run/TSRunController.h"

namespace ky {

class TTSRunResults : public TTSRunResultStore {
 public:
  TTSRunResults(TPowerSystem* ownerCase, TTSSolution* solution) : case_(ownerCase), solution_(solution) {}

  TTSResults* Results() const { return results_.get(); }
  bool HasStore() const override { return results_ != nullptr; }
  // None yet, or the one held is empty.
  bool NeedsNewStore() const override { return results_ == nullptr || results_->IsEmpty(); }
  bool ReadResults(TKyStream& stream, bool newStore, std::string& errorText) override;
  void ClearResults() override {
    if (results_ != nullptr) results_->Clear();
  }
  void FreeResults() override { results_.reset(); }

 private:
  TPowerSystem* case_;
  TTSSolution* solution_;
  std::unique_ptr<TTSResults> results_;
};

}  // namespace ky
