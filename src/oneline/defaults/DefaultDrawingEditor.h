// The editor of the default drawing values: the kinds it lists, the grid of one kind's sets
// (one row per nominal-kV level, highest first), and what Close does to the open views'
// background. The window (oneline/defaults/forms) only binds controls to these.
#pragma once

#include <cstdint>
#include <string>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "grids/CaseGridPS.h"
#include "oneline/defaults/DDOptions.h"

namespace ky {

class TDefaultDrawingValues;
class TDDObjectOptionList;
class TKyGenericDataModel;

// The twelve kinds with the names the list shows, sorted by name.
struct TDDEditorKind {
  TDDKind Kind;
  std::string Name;
};
std::vector<TDDEditorKind> DDEditorKinds();
// The kind of a name the list shows (compared in capitals); none for another text.
std::optional<TDDKind> DDEditorKindOfName(const std::string& name);

// The class name of the kind's display symbols (TBusObject for buses ...).
std::string DDEditorSymbolClassName(TDDKind kind);

// The hint identifier styles: the radio item's stored code and back (another code: item 0).
int HintIdentifierCodeOfItem(int item);
int HintIdentifierItemOfCode(int code);

// The grid of one kind's sets. The rows are the sets, the highest level first; the secondary
// grid (beside the field positions) shows only the level and cannot be edited; the partner
// grid follows the row chosen here.
class TKyDDObjectOptionListGrid : public TKyStringGridPS {
 public:
  TKyDDObjectOptionListGrid(TDDObjectOptionList& list, TPowerSystem* ps, bool secondary);
  // A grid made whole (its layout made and applied).
  static std::unique_ptr<TKyDDObjectOptionListGrid> Make(TDDObjectOptionList& list, TPowerSystem* ps, bool secondary);

  TDDObjectOptionList& List() const { return list_; }
  bool IsSecondary() const { return secondary_; }
  void SetPartner(TKyDDObjectOptionListGrid* partner) { partner_ = partner; }
  // Told when the row chosen changes or the sets were edited (the field positions page).
  std::function<void(TDDBaseOption*)> ShowEntry;

  // The "Field" columns, one per position of the kind (none for a kind without positions);
  // added once.
  void AddFieldColumns();
  int FieldColumnCount() const { return fieldColumns_; }
  // Only the level column (the secondary grid's layout).
  void ReduceToLevelColumn();

  std::string PasteID() const override { return "Default Drawing Values"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void RefreshData() override;
  std::string GetCellText(int row, int col) const override;
  bool UsesDisplayFilter() const override { return false; }
  int CanEditCells() const override { return secondary_ ? 0 : TKyStringGridPS::CanEditCells(); }
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  // A new set from the current row's values on the next free level.
  void DoInsert() override;
  bool DeleteKeyOnCell(int col, int row) override;
  void CellEdited(int col, int row) override;
  void CurrentCellChanged(int col, int row) override;

  // The set on the row (1 = highest level).
  TDDBaseOption* OptionOfRow(int row) const;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool DeleteRecord(TKyObject* record) override;

 private:
  void Changed();
  TDDObjectOptionList& list_;
  bool secondary_;
  TKyDDObjectOptionListGrid* partner_ = nullptr;
  int fieldColumns_ = 0;
  bool following_ = false;
};

// Saves every kind's sets into an auxiliary file (written safely); false with the reason.
bool SaveDefaultDrawingAuxFile(TKyGenericDataModel& model, const std::string& fileName, std::string& errorText);

}  // namespace ky
