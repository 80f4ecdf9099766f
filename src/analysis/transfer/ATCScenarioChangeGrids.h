// The grids of the scenario change lists: a row per change (the last added first), the
// element's key columns, a label column when some element of the kind has a label, and a
// column per scenario of the list's kind headed by the scenario's name. Insert picks an
// element of the list's class through the grid front end's chooser; Delete frees the
// changes; a paste with another number of scenario columns changes the kind's scenario
// count (raised at once, lowered after asking once per paste).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "grids/CaseElementGrids.h"

namespace ky {

class TATCScenarioChangeList;

class TATCScenarioChangeListGrid : public TKyElementStringGrid {
 public:
  // List: shown, not owned. FixedColumns: the columns before the scenario columns that a
  // change of the scenario count keeps.
  TATCScenarioChangeListGrid(TPowerSystem* ps, TATCScenarioChangeList& list, int fixedColumns,
                             TKyStringGridCust* layout = nullptr);

  TATCScenarioChangeList& List() const { return list_; }
  int FixedColumnCount() const { return fixedColumns_; }
  bool AskOnPaste() const { return askOnPaste_; }

  void SetLocalMenuOptions() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void RefreshData() override;
  std::string PasteID() const override;
  // Chooses an element of the list's class; one that already has a change is refused with a
  // message.
  void DoInsert() override;
  bool DeleteRecord(TKyObject* record) override;
  TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind, std::string& reason,
                            bool& created, bool& found) override;

  // Keeps the fixed columns, then one scenario column per scenario 0 .. N - 1; the kind's
  // count becomes N and every change of the kind is padded to it.
  void SetScenarioColumns(int count);
  // Run after every reload (the transfer analysis form updates its scenario counts).
  std::function<void()> OnRecordsReloaded;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  // The pasted columns' scenario count against the kind's (see SetScenarioColumns).
  void CheckPastedScenarioCount();
  bool AnyElementHasALabel() const;

  TATCScenarioChangeList& list_;
  int fixedColumns_;
  bool askOnPaste_ = true;
};

// The grid of one of the five lists (branch ratings A and B share the branch layout).
std::unique_ptr<TATCScenarioChangeListGrid> MakeATCScenarioChangeListGrid(TPowerSystem& ps,
                                                                         TATCScenarioChangeList& list);

}  // namespace ky
