// The grid of a diagram window's screen layers: one row per layer in list order. Insert and
// Show Dialog open the layer options dialog and deleting asks whether the layer's objects go
// to "Default Layer" or are deleted with it; the front end supplies those dialogs as hooks, so
// the grid itself needs no screen.
#pragma once

#include <functional>
#include <vector>

#include "grids/stringgrid/KyStringGrid.h"

namespace ky {

class TNWin;
class TScreenLayer;

class TScreenLayerStringGrid : public TKyStringGrid {
 public:
  explicit TScreenLayerStringGrid(TNWin& window);
  ~TScreenLayerStringGrid() override;

  const TKyObjectClass* GetRecordClass() const override;
  std::string PasteID() const override { return "Screen Layer Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  void DoInsert() override;
  void DoShowDialog() override;
  bool ConfirmDelete() override;
  bool DeleteRecord(TKyObject* record) override;
  void AfterDelete() override;
  void CellEdited(int col, int row) override;

  TNWin& Window() const { return window_; }
  TScreenLayer* LayerOfRow(int row) const;

  // 0: the objects of a deleted layer go to "Default Layer"; -1: they are deleted. Set by the
  // delete question, back to 0 after every deletion.
  int DeleteMode = 0;
  // The options dialog for a layer (null: a new one); true when it was applied.
  std::function<bool(TScreenLayer* layer)> EditLayer;
  // The delete question: 0 transfer the objects, -1 delete them, anything else cancels.
  std::function<int()> AskDeleteMode;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TNWin& window_;
  bool refreshWindow_ = false;
};

}  // namespace ky
