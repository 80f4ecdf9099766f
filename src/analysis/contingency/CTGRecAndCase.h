// The scenarios of the PV and QV tools: a contingency record (none stands for the base case)
// paired with an optional snapshot of the case state the scenario is solved from, and the
// list that owns the pairs (and so their snapshots).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TCtgRec;
class TPowerSystem;
class TSolutionOptionsScope;
class TSystemState;

class TCtgRecAndCase : public TKyObject {
 public:
  // Takes the snapshot (may be null); Option is kept for the tool that made the pair.
  TCtgRecAndCase(TCtgRec* contingency, std::uint8_t option, std::unique_ptr<TSystemState> state);
  ~TCtgRecAndCase() override;

  TCtgRec* GetContingency() const { return contingency_; }
  TSystemState* GetState() const { return state_.get(); }
  std::uint8_t GetOption() const { return option_; }
  // The contingency's name, "BASE CASE" for none.
  std::string whoAmI(int style, int width) const override;

  // The held snapshot written back into its case (a full restore, solution structures
  // rebuilt); nothing without one.
  void RestoreState();
  // With a contingency, its ApplyAndSolve of the caller kind from the present state; without
  // one, one power flow solution of the case. True when it solved.
  bool SolveFromPresentState(TPowerSystem& ps, int kind);
  // RestoreState, the island slacks checked, one solution of the restored case; false when
  // that fails, else SolveFromPresentState (a base-case pair is solved twice).
  bool RestoreAndSolve(TPowerSystem& ps, int kind);
  // The contingency's solution option overrides into the scope; nothing for the base case.
  void ApplySolutionOptions(TSolutionOptionsScope& scope) const;

 private:
  TCtgRec* contingency_;
  std::uint8_t option_;
  std::unique_ptr<TSystemState> state_;
};

// Owns its pairs in order.
class TCtgRecAndCaseList {
 public:
  TCtgRecAndCase& Add(std::unique_ptr<TCtgRecAndCase> pair);
  int Count() const { return static_cast<int>(items_.size()); }
  // 0-based.
  TCtgRecAndCase* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }

 private:
  std::vector<std::unique_ptr<TCtgRecAndCase>> items_;
};

}  // namespace ky
