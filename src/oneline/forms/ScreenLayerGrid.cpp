/*
 * Presents the window's layers as grid rows and hands inserting, editing and the delete question
 * to the EditLayer and AskDeleteMode hooks. A deletion builds on state passed between methods:
 * ConfirmDelete puts the answer in DeleteMode, DeleteRecord uses it and sets it back to 0, and
 * AfterDelete requests the repaint noted in refreshWindow_. The grid holds the window by reference
 * and still calls it from the destructor, so the window must outlive the grid.
 */
#include "oneline/forms/ScreenLayerGrid.h"

#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/LayerAndPointEdits.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"

namespace ky {

TScreenLayerStringGrid::TScreenLayerStringGrid(TNWin& window) : TKyStringGrid(80, nullptr), window_(window) {
  HelpContext = 713;
}

TScreenLayerStringGrid::~TScreenLayerStringGrid() { window_.RequestRepaint(); }

const TKyObjectClass* TScreenLayerStringGrid::GetRecordClass() const { return &TScreenLayer::StaticClass(); }

void TScreenLayerStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(KyFieldTypeSLName, 0, false, 100, 0, 0);
  layout.AddColumn(KyFieldTypeSLShown, 0, false, DefaultColWidth(), 0, 0);
  layout.AddColumn(KyFieldTypeSelectableInEditMode, 0, false, DefaultColWidth(), 0, 0);
  layout.AddColumn(KyFieldTypeSOZoomCond, 0, false, 130, 0, 0);
  layout.AddColumn(KyFieldTypeSOZoomLow, 0, false, 100, 2, 8);
  layout.AddColumn(KyFieldTypeSOZoomHigh, 0, false, 100, 2, 8);
}

std::vector<TKyObject*> TScreenLayerStringGrid::SourceRecords() {
  std::vector<TKyObject*> layers;
  for (const auto& layer : window_.Layers().Items()) layers.push_back(layer.get());
  return layers;
}

TScreenLayer* TScreenLayerStringGrid::LayerOfRow(int row) const { return dynamic_cast<TScreenLayer*>(GetRecord(row)); }

void TScreenLayerStringGrid::SetLocalMenuOptions() {
  TKyStringGrid::SetLocalMenuOptions();
  if (TKyMenuItem* find = MenuItem("KYS_PMI_Find")) find->Visible = false;
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_Delete"})
    if (TKyMenuItem* item = MenuItem(key)) item->Visible = true;
}

bool TScreenLayerStringGrid::PrepareLocalMenu() {
  const bool show = TKyStringGrid::PrepareLocalMenu();
  if (TKyMenuItem* del = MenuItem("KYS_PMI_Delete")) {
    const TScreenLayer* layer = LayerOfRow(CurrentRow());
    // A row without a layer record gives null here, which disables the command just as "Default
    // Layer" does.
    del->Enabled = layer && !layer->IsDefaultLayer();
  }
  return show;
}

void TScreenLayerStringGrid::DoInsert() {
  // Without a hook, or when the dialog was not applied, nothing is marked as changed; the grid is
  // read again in either case.
  if (EditLayer && EditLayer(nullptr)) MarkRecordsChanged();
  RefreshData();
}

void TScreenLayerStringGrid::DoShowDialog() {
  TScreenLayer* layer = LayerOfRow(CurrentRow());
  if (!layer || !EditLayer) return;
  EditLayer(layer);
  MarkRecordsChanged();
  RefreshData();
}

bool TScreenLayerStringGrid::ConfirmDelete() {
  const int mode = AskDeleteMode ? AskDeleteMode() : 0;
  // Any other answer, such as 1 from the cancel button, stops here and leaves DeleteMode as it
  // was.
  if (mode != 0 && mode != -1) return false;
  DeleteMode = mode;
  return true;
}

bool TScreenLayerStringGrid::DeleteRecord(TKyObject* record) {
  auto* layer = dynamic_cast<TScreenLayer*>(record);
  if (!layer) {
    DeleteMode = 0;
    // A null record counts as deleted, while a record of another class is refused.
    return record == nullptr;
  }
  if (DeleteMode == -1) refreshWindow_ = true;
  const bool removed = DeleteScreenLayer(window_, layer, DeleteMode == -1);
  DeleteMode = 0;
  return removed;
}

void TScreenLayerStringGrid::AfterDelete() {
  if (refreshWindow_) window_.RequestRepaint();
  refreshWindow_ = false;
}

void TScreenLayerStringGrid::CellEdited(int col, int /*row*/) {
  if (FieldTypeOfColumn(col) == KyFieldTypeSLShown) window_.RequestRepaint();
}

}  // namespace ky
