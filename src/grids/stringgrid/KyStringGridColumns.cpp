// The record grid's column actions of the mouse (border drags, header moves, fields dropped
// on the header), the zoom and the decimals steps. Every change goes into the layout and
// marks it modified.
#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "grids/stringgrid/GridLifetime.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/FieldTypeTable.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
// Turns column gestures, fills, zoom and decimal steps into edits of the layout behind layout_,
// then brings the grid in line through ApplyLayout, RefreshDisplay or a notification. Fills and
// header drags span several calls: the anchor or dragged column waits in a field, with -1 for
// none, until the ending call clears it. layout_ points either at a layout passed in by a caller
// or at ownedLayout_, and the methods that edit it return early when it is null.
constexpr int kMinColumnWidth = 8;
constexpr double kMaxZoom = 16;
constexpr double kMinZoom = 0.02;
}  // namespace

bool TKyStringGrid::FillHandleOffered() const {
  const TKyGridRect s = Selection();
  return RangeSelect && s.Left == s.Right && s.Top == s.Bottom;
}

bool TKyStringGrid::BeginFill(int col, int row) {
  FillAnchorCol = FillAnchorRow = -1;
  // The anchor is already cleared here, so a refused start cannot leave an older one for EndFill
  // to use.
  if (row < FixedRows() || col < FixedCols() || !FillHandleOffered() || !IsCellEditable(col, row)) return false;
  FillAnchorCol = col;
  FillAnchorRow = row;
  return true;
}

bool TKyStringGrid::EndFill() {
  const TKyGridRect s = Selection();
  // BeginFill accepted a single cell, so a larger selection now means the handle was dragged.
  // Growth to the right alone counts only with FillAllSelectedColumns.
  const bool fill = FillAnchorCol > 0 && (s.Bottom > s.Top || (FillAllSelectedColumns && s.Right > s.Left));
  if (fill) FillSelection();
  FillAnchorCol = FillAnchorRow = -1;
  NotifyInvalidate();
  return fill;
}

void TKyStringGrid::ResizeColumn(int col, int width) {
  if (!layout_ || NoColumnResize || col < 0 || col >= colCount_) return;
  width = std::max(width, kMinColumnWidth);
  colWidths_[static_cast<std::size_t>(col)] = width;
  layout_->SetCustomized(true);
  // Matrix columns all take the width of the layout's last column.
  const int layoutCol = matrixLayout_ && col >= FirstMatrixColumn() && FirstMatrixColumn() >= 0
                            ? FirstMatrixColumn()
                            : col;
  // The layout keeps widths as at zoom 1: 150 dragged at zoom 1.5 is stored as 100. The test
  // matters because SetColumnWidth applies an index past the end to the last column.
  if (layoutCol < layout_->ColumnCount())
    layout_->SetColumnWidth(layoutCol, static_cast<int>(std::lround(width / Zoom())));
  if (matrixLayout_ && layoutCol != col) RefreshDisplay();
  NotifyStructure();
}

void TKyStringGrid::AddFieldsAtColumn(const std::vector<std::pair<std::uint16_t, int>>& fields, int col) {
  if (!layout_ || ColumnEditMode == 2) return;
  for (const auto& [fieldType, location] : fields) layout_->InsertColumn(col, fieldType, 80, 3, 8, location);
  layout_->SetCustomized(true);
}

bool TKyStringGrid::DropDraggedColumn(int dragColumn, int dropColumn) {
  if (!layout_ || ColumnEditMode == 2 || dragColumn < FixedCols() || dropColumn < FixedCols()) {
    EndHeaderDrag();
    return false;
  }
  // dropColumn is the gap before that column, while MoveColumn counts after the removal. Dragging
  // 2 to 5 gives 4, dragging 5 to 2 gives 2, and dragging 2 to 3 changes nothing and stays -1.
  int to = -1;
  if (dragColumn < dropColumn - 1) to = dropColumn - 1;
  else if (dropColumn < dragColumn) to = dropColumn;
  EndHeaderDrag();
  if (to < 0 || dragColumn >= layout_->ColumnCount()) return false;
  layout_->MoveColumn(dragColumn, std::min(to, layout_->ColumnCount() - 1));
  layout_->SetCustomized(true);
  RefreshDisplay();
  return true;
}

void TKyStringGrid::RemoveDraggedColumn() {
  // Reads DragColumn itself, so it has to run before EndHeaderDrag clears it.
  if (!layout_ || ColumnEditMode == 2 || DragColumn < 0 || DragColumn >= layout_->ColumnCount()) return;
  layout_->DeleteColumn(DragColumn);
  layout_->SetCustomized(true);
}

void TKyStringGrid::TakeOwnLayout() {
  if (OwnsLayout()) return;
  if (layout_) CaptureVisualState();
  ownedLayout_ = TKyStringGridCust::CreateForClass(recordClass_);
  layout_ = ownedLayout_.get();
  SetDefaultData(*layout_);
  ApplyLayout(true);
  MarkRecordsChanged();
}

void TKyStringGrid::ReplaceLayout(TKyStringGridCust* layout) {
  if (layout_ && layout_ != layout) CaptureVisualState();
  // Following ends before the reset below, which may destroy the very layout that layout_ pointed
  // at.
  KyFollowGridLayout(layout_, ownedLayout_.get(), this, false);
  layout_ = layout;
  if (layout != ownedLayout_.get()) ownedLayout_.reset();
  KyFollowGridLayout(layout_, ownedLayout_.get(), this, true);
  MarkRecordsChanged();
}

void TKyStringGrid::EndHeaderDrag() {
  DropColumn = -1;
  DragColumn = -1;
}

bool TKyStringGrid::StepDecimals(int step) {
  if (!layout_) return false;
  const TKyGridRect sel = Selection();
  // The first real or numeric range column in the selection sets the count for all selected
  // columns: if it shows 3, a step of -1 gives 2 everywhere. A step below 0 is refused.
  int decimals = -1;
  for (int c = std::max(sel.Left, 1); c <= sel.Right && c < layout_->ColumnCount(); ++c) {
    const int kind = ColumnKind(c);
    if (kind == KyFieldKindReal || kind == KyFieldKindNumericRange) {
      decimals = layout_->GetColumnDecimals(c) + step;
      break;
    }
  }
  if (decimals < 0) return false;
  for (int c = std::max(sel.Left, 1); c <= sel.Right && c < layout_->ColumnCount(); ++c)
    layout_->SetColumnDecimals(c, decimals);
  ApplyLayout(true);
  layout_->SetCustomized(true);
  RefreshDisplay();
  return true;
}

bool TKyStringGrid::IncreaseDecimals() { return StepDecimals(1); }
bool TKyStringGrid::DecreaseDecimals() { return StepDecimals(-1); }

void TKyStringGrid::SetZoom(double zoom) {
  // NaN fails both range comparisons below and would reach the layout unclamped.
  if (!layout_ || std::isnan(zoom)) return;
  if (zoom > kMaxZoom || zoom < kMinZoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    KyMessageDlg(GetMsgText("KyStringGrid", "KYS_Msg_ZoomLevelmustbebetweenand"), KyDlgInformation, KyBtnOK, 0,
                 KyResultOK, false);
  }
  // The current cell keeps its place in the window.
  const int rows = VisibleRowCount();
  // Share of the window above the current row. With row 15, top row 5 and 20 visible rows it is
  // 0.5; if 10 rows fit after the zoom, the new top is 15 - 5 = 10. -1 means there is nothing to
  // restore.
  const double rowFrac = rows > 0 && currentRow_ >= FixedRows() ? double(currentRow_ - topRow_) / rows : -1;
  layout_->SetZoomLevel(zoom);
  const bool enabled = Enabled;
  Enabled = false;
  ApplyLayout(false);
  Enabled = enabled;
  headerRowHeight_ = 0;
  if (rowFrac >= 0) {
    const int top = currentRow_ - static_cast<int>(std::lround(rowFrac * VisibleRowCount()));
    if (top >= FixedRows()) SetTopRow(top);
  }
  NotifyInvalidate();
}

}  // namespace ky
