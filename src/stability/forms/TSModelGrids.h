// The grids of the case's dynamic model records: one model class per grid, a concrete model
// type or a family base (every record of the family). Generator, DC line and load families
// get Insert, Delete and Show Dialog; the load grids reload when records of their family
// were made or destroyed anywhere since their last fill.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "case/TransientModelClasses.h"
#include "grids/CaseElementGrids.h"
#include "stability/run/TSDataTree.h"
#include "stability/run/TSLoadModelEditing.h"

namespace ky {

class TDCLine;
class TTSGenericObject;
class TTSModelClass;

class TTransientStabilityStringGrid : public TKyElementStringGrid {
 public:
  TTransientStabilityStringGrid(TPowerSystem* ps, const TTSModelClass& modelClass, int columnWidth = 80);
  const TTSModelClass& ModelClass() const { return modelClass_; }
  // The family class of the grid (none for a single-type grid).
  virtual const TTSModelClass* GetTSClass() const { return nullptr; }
  std::string PasteID() const override;
  // The fixed column, "Fully Supported" first for a type not fully supported, then every
  // field of the class's grid list but "Selected?" and "Cust Expr".
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // A change of a device status redraws the grid at once.
  void CellEdited(int col, int row) override;
  std::u16string IgnorePreFilterString() const override { return {}; }
  // The case grid's refill; the first one also stores the widths into the layout, none wider
  // than twice the default column width (later fills keep the user's widths).
  void RefreshData() override;
  // Told after a record was inserted or deleted (the data form repaints its counts).
  std::function<void()> ModelsChanged;
  // A family's "All" grid writes a DATA section per model type in the family's order, of
  // the grid's rows when it filters them, else of every record; a single type's grid saves
  // as the case's grids do.
  void SaveAsAuxFile() override;
  // The records a family save writes (see SaveAsAuxFile).
  std::vector<TKyObject*> RecordsToSave() const;

 protected:
  // The class group of the grid's family; none for a single type.
  virtual std::optional<TTSModelClassGroup> FamilyGroup() const { return std::nullopt; }
  std::vector<TKyObject*> Candidates() const override;
  void Changed() const;

 private:
  const TTSModelClass& modelClass_;
  int maxColumnWidth_;
};

class TTSGenModelsStringGrid : public TTransientStabilityStringGrid {
 public:
  TTSGenModelsStringGrid(TPowerSystem* ps, const TTSModelClass& modelClass, const TTSModelClass& family,
                         int columnWidth = 80);
  const TTSModelClass* GetTSClass() const override { return &family_; }
  std::optional<TTSModelClassGroup> FamilyGroup() const override;
  void SetLocalMenuOptions() override;
  // The generator dialog on the family, without a generator (the user chooses one).
  void DoInsert() override;
  // The generator dialog on the record's generator and family.
  void DoShowDialog() override;
  // From the generator's list of its family (which frees it).
  bool DeleteRecord(TKyObject* record) override;
  // The modal generator dialog (slot in the case, below 1 none; the family's record class);
  // the window installs it, a test its own.
  static std::function<void(TPowerSystem& ps, int slot, const TTSModelClass& family)>& GenDialog();

 private:
  const TTSModelClass& family_;
};

class TTSDCLineModelsStringGrid : public TTransientStabilityStringGrid {
 public:
  TTSDCLineModelsStringGrid(TPowerSystem* ps, const TTSModelClass& modelClass, int columnWidth = 80);
  const TTSModelClass* GetTSClass() const override;
  std::optional<TTSModelClassGroup> FamilyGroup() const override { return TTSModelClassGroup::DCLine; }
  void SetLocalMenuOptions() override;
  // From the DC line's list (which frees it).
  bool DeleteRecord(TKyObject* record) override;
  // The DC line dialog on its "Stability" tab: Insert for the current row's line (the case's
  // first line without one; nothing opens in a case without DC lines), Show Dialog for the
  // record's line.
  void DoInsert() override;
  void DoShowDialog() override;
  // The modal DC line dialog on the line's stability page; the grid's default opens
  // TDCLineDisplayOptions, a test installs its own.
  static std::function<void(TPowerSystem& ps, TDCLine& line)>& DCLineDialog();

 private:
  TDCLine* RowLine() const;
};

class TTSLoadModelStringGrid : public TTransientStabilityStringGrid {
 public:
  TTSLoadModelStringGrid(TPowerSystem* ps, const TTSModelClass& modelClass, TTSLoadModelKind kind, int columnWidth = 80);
  const TTSModelClass* GetTSClass() const override;
  TTSLoadModelKind Kind() const { return kind_; }
  std::optional<TTSModelClassGroup> FamilyGroup() const override { return TSGroupOfLoadKind(kind_); }
  void SetLocalMenuOptions() override;
  // Records of the family were made or destroyed since the last fill.
  bool DataIsStale() const;
  void RefreshData() override;
  // From its owner's list (which frees it).
  bool DeleteRecord(TKyObject* record) override;
  // The load characteristic dialog: Insert on the family without an element (starting on
  // "System"), Show Dialog on the record's owning element.
  void DoInsert() override;
  void DoShowDialog() override;
  // The modal load characteristic dialog (the family, the element or none, its class or
  // none); the grid's default opens TLoadCharTSOptions, a test installs its own.
  static std::function<void(TPowerSystem& ps, TTSLoadModelKind kind, TKyObject* element, const TKyObjectClass* cls)>&
  LoadDialog();
  // Whose lists the grid reads (every list at first); the data window's owner groups set it.
  void SetOwners(TTSLoadOwners owners) { owners_ = owners; }
  TTSLoadOwners Owners() const { return owners_; }

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  TTSLoadModelKind kind_;
  TTSLoadOwners owners_ = TTSLoadOwners::All;
  std::uint16_t stamp_ = 0;
};

// The records of one model type (no commands of their own).
class TTSStringGridJustOneModelType : public TTransientStabilityStringGrid {
 public:
  using TTransientStabilityStringGrid::TTransientStabilityStringGrid;
};

// The grid of a family (the base given) for one of its classes (the base itself: every
// record), of the owners' lists for load families, with the given default column width
// (AfterConstruction is the caller's). Null for a class of no family.
std::unique_ptr<TTransientStabilityStringGrid> MakeTSModelGrid(TPowerSystem* ps, const TTSModelClass& family,
                                                               const TTSModelClass& cls, TTSLoadOwners owners,
                                                               int columnWidth);

// The family grid of a model explorer entry's record class (a family base): generator
// families, DC line models, load characteristics or relays; null for another class.
std::unique_ptr<TTransientStabilityStringGrid> MakeTSFamilyGrid(TPowerSystem* ps, const TTSModelClass& family);

// Registers the model explorer's family entries (machine models to load relays), each the
// family's data window (TSDataForm.h).
void RegisterTSModelGridDisplays();

}  // namespace ky
