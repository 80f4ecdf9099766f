// "Grouped Objects Dialog": the members of one group object in a grid (type, position and
// layer), with each member's own dialog (Show Dialog) and panning to it, and the button that
// ungroups the objects and closes the dialog. The ungrouping itself is the caller's, after the
// dialog has closed.
#pragma once

#include <memory>

#include "grids/stringgrid/KyStringGrid.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QPushButton;

namespace ky {

class TKyStringGridView;
class TMultiplePokeObject;
class TNWin;

class TMultiplePokeObjectStringGrid : public TKyStringGrid {
 public:
  TMultiplePokeObjectStringGrid(TMultiplePokeObject& group, TNWin& window, TKyStringGridCust* layout, int width);

  const TKyObjectClass* GetRecordClass() const override;
  std::string PasteID() const override { return "Grouped Objects"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // "Type", "X Location", "Y Location", "Layer Name", "Shown", "Selectable In Edit Mode".
  std::u16string GetColHeader(int col) const override;
  // The Type column names each member's own type (the field is offered by the base type
  // only).
  std::string GetCellText(int row, int col) const override;
  // Rebuilds the rows when the window's objects were added, removed or relinked since.
  void RefreshData() override;
  // The member's Run-mode dialog in Run mode, its options dialog otherwise.
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TMultiplePokeObject& group_;
  TNWin& window_;
  double signature_ = 0;
};

class TMultiplePokeObjectDialog : public TRootDialogNonKyForm {
 public:
  TMultiplePokeObjectDialog(QWidget* owner, TMultiplePokeObject& group, TNWin& window);
  ~TMultiplePokeObjectDialog() override;

  void Load(TMultiplePokeObject& group);
  // After the question: sets UngroupRequested and closes with OK on Yes.
  void UngroupAndClose();
  TMultiplePokeObjectStringGrid& Grid() const { return *grid_; }

  bool UngroupRequested = false;
  QPushButton* btnClose = nullptr;
  QPushButton* btnUngroup = nullptr;

 private:
  std::unique_ptr<TKyStringGridCust> layout_;
  std::unique_ptr<TMultiplePokeObjectStringGrid> grid_;
  TKyStringGridView* view_ = nullptr;
};

// Makes a group object's options command open the dialog (over the active window).
void InstallGroupObjectDialog();

}  // namespace ky
