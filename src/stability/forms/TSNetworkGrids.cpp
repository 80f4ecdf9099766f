/*
 * Fills two grids from vectors held elsewhere: a square matrix of Y-bus rows and a list of
 * validation messages. The Y-bus grid reads the solution afresh on each call, and row k and matrix
 * column k come from the same vector entry, so the matrix size is set again whenever the layout is
 * applied. The validation grid keeps a bare pointer to the vector it was last given. Both hand the
 * base grid plain pointers to objects that the vectors go on owning.
 */
#include "stability/forms/TSNetworkGrids.h"

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSSolution.h"

namespace ky {

// ---- Y-bus ----

TKyTSYBusGrid::TKyTSYBusGrid(TPowerSystem* ps, TTSSolution& solution, int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &TTSBusObject::StaticClass(), ps, nullptr), solution_(solution) {}

int TKyTSYBusGrid::RowCountOfMatrix() const { return static_cast<int>(solution_.YBusRows().size()); }

std::vector<TKyObject*> TKyTSYBusGrid::Candidates() const {
  std::vector<TKyObject*> rows;
  for (const auto& row : solution_.YBusRows()) rows.push_back(row.get());
  return rows;
}

// Gives the matrix field as many columns as there are rows, so 3 Y-bus rows make 3 matrix columns.
void TKyTSYBusGrid::ApplyMatrix() {
  SetMatrixField(false, tsfield::YBus);
  SetLvMatrixCols(RowCountOfMatrix());
}

void TKyTSYBusGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {}, defaultColumnWidth_, true);
  layout.AddColumn(1, 0, CheckDefaultFields(), defaultColumnWidth_, 3, 8);
  layout.AddColumn(2, 0, CheckDefaultFields(), 150, 0, 8);
  ApplyMatrix();
  // Wide enough for "-0.000 - j -00.000" at the grid's font.
  layout.AddColumn(tsfield::YBus, 1, CheckDefaultFields(), 140, 3, 8);
}

void TKyTSYBusGrid::ApplyLayout(bool fillHeaders) {
  // The number of rows may have changed since the defaults were built, so the matrix size is
  // brought up to date before the base lays out the columns.
  ApplyMatrix();
  TKyElementStringGrid::ApplyLayout(fillHeaders);
}

void TKyTSYBusGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_PantoObjectonOpenOnelines", "KYS_PMI_ShowDialog"}, false);
}

std::u16string TKyTSYBusGrid::GetColHeader(int col) const {
  if (FieldTypeOfColumn(col) == tsfield::YBus) {
    // The location of a matrix column is its 1-based place in the vector: location 3 reads
    // rows[2]. A location out of range or a row without a bus falls through to the base header.
    const int k = GetColumnLocation(col);
    const auto& rows = solution_.YBusRows();
    const TBus* bus = k >= 1 && k <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(k - 1)]->GetBus()
                                                                  : nullptr;
    if (bus != nullptr) return UTF8ToWide("Bus " + IntToStrWidth(bus->GetBusNum(), 5));
  }
  return TKyElementStringGrid::GetColHeader(col);
}

// ---- validation ----

TKyTSValidationGrid::TKyTSValidationGrid(TPowerSystem* ps, int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &TKyTSValidationObject::StaticClass(), ps, nullptr) {}

// Borrows the vector, which must stay alive while the grid uses it. The records are marked changed
// even when the pointer is the same, since its contents may differ.
void TKyTSValidationGrid::SetRows(const TKyTSValidationObjectVector* rows) {
  rows_ = rows;
  MarkRecordsChanged();
}

std::vector<TKyObject*> TKyTSValidationGrid::Candidates() const {
  std::vector<TKyObject*> rows;
  if (rows_ != nullptr)
    for (const auto& row : *rows_) rows.push_back(row.get());
  return rows;
}

void TKyTSValidationGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {}, defaultColumnWidth_, true);
  layout.AddColumn(tsfield::ValidationObject, 0, CheckDefaultFields(), defaultColumnWidth_, 0, 8);
  layout.AddColumn(tsfield::ValidationString, 0, CheckDefaultFields(), 520, 0, 8);
}

void TKyTSValidationGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_PantoObjectonOpenOnelines"}, false);
}

// Goes from message to model record to generator to the generator's slot in the case, and does
// nothing if a link is missing or the record belongs to another kind of element. Slot 0 stands for
// no generator.
void TKyTSValidationGrid::DoShowDialog() {
  const auto* row = dynamic_cast<const TKyTSValidationObject*>(GetRecord(CurrentRow()));
  const auto* record = row != nullptr ? dynamic_cast<const TTSGenericObject*>(row->GetObject()) : nullptr;
  if (record == nullptr || record->ModelClass().Attachment() != TTSAttachment::Gen) return;
  const auto* gen = dynamic_cast<const TGen*>(record->GetOwner());
  TPowerSystem* ps = GetPowerSystem();
  const int slot = gen != nullptr && ps != nullptr ? ps->GetGenIndex(gen) : 0;
  if (slot >= 1 && OpenGenDialog) OpenGenDialog(slot, *record);
}

}  // namespace ky
