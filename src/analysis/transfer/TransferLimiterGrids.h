// The grids of transfer limiters: all limiters, branch, interface and nomogram interface
// limiters of one limiter list, or in scenario mode of every scenario's list with the
// scenario's indexes first. Rows are the limiters' records ("TransferLimiter"); a grid
// without a list outside scenario mode says "Not Determined". Each grid shows through the
// program's saved layout of its kind and mode when the layouts are made.
#pragma once

#include <functional>

#include "grids/CaseElementGrids.h"

namespace ky {

class TTransferLimiter;
class TTransferLimiterList;

enum class TLimiterGridKind { All, Branches, Interfaces, NomogramInterfaces };

// The program's layout ids of the grids (single runs, then scenario mode).
int TransferLimiterGridID(TLimiterGridKind kind, bool scenarioMode);

class TKyTransferLimiterStringGrid : public TKyElementStringGrid {
 public:
  TKyTransferLimiterStringGrid(TPowerSystem* ps, TLimiterGridKind kind, bool scenarioMode);

  TLimiterGridKind Kind() const { return kind_; }
  bool ScenarioMode() const { return scenarioMode_; }
  const TTransferLimiterList* List() const { return list_; }
  // The list shown (none: nothing or, in scenario mode, every scenario's) and reloads.
  void SetLimiterList(const TTransferLimiterList* list, bool scenarioMode);
  // The limiter of a row (none outside).
  TTransferLimiter* LimiterAt(int row) const;

  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // Takes the limiter out of the list that owns it.
  bool DeleteRecord(TKyObject* record) override;
  // An edit of a contingency's skip flag or an element's monitor flag changes what other
  // windows show: the program refreshes its displays and the window is told.
  void CellEdited(int col, int row) override;
  std::function<void()> OnFlagsEdited;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  bool Shows(const TTransferLimiter& limiter) const;

  TLimiterGridKind kind_;
  bool scenarioMode_;
  const TTransferLimiterList* list_ = nullptr;
};

}  // namespace ky
