// Two grids of the transient-stability window: "Transient Stability YBus", the engine
// network's admittance matrix as read into the case (one row per bus, one G+jB column per
// bus, headed "Bus" and the bus number), and "Transient Stability Validation", one of the
// case's validation message vectors (errors, warnings or informational messages).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"
#include "stability/records/TSModelLists.h"

namespace ky {

class TTSSolution;

class TKyTSYBusGrid : public TKyElementStringGrid {
 public:
  TKyTSYBusGrid(TPowerSystem* ps, TTSSolution& solution, int columnWidth = 100);
  std::string PasteID() const override { return "Transient Stability YBus"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  void SetLocalMenuOptions() override;
  // The matrix columns are headed "Bus " and the row's bus number in five places.
  std::u16string GetColHeader(int col) const override;
  std::u16string IgnorePreFilterString() const override { return {}; }
  int RowCountOfMatrix() const;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  void ApplyMatrix();
  TTSSolution& solution_;
};

class TKyTSValidationGrid : public TKyElementStringGrid {
 public:
  explicit TKyTSValidationGrid(TPowerSystem* ps, int columnWidth = 300);
  std::string PasteID() const override { return "Transient Stability Validation"; }
  // The vector shown (null: none); bound before each refresh.
  void SetRows(const TKyTSValidationObjectVector* rows);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string IgnorePreFilterString() const override { return {}; }
  // A row on a generator's model record opens the generator's dialog on that record's family.
  void DoShowDialog() override;
  // Opens the generator dialog (slot in the case, the record); the window installs the
  // modal dialog, a test its own.
  std::function<void(int slot, const TTSGenericObject& record)> OpenGenDialog;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  const TKyTSValidationObjectVector* rows_ = nullptr;
};

}  // namespace ky
