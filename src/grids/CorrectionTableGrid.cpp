/*
 * Lists the transformer impedance correction tables of the case, one per row, and fits its own
 * columns to them. Candidates supplies the tables; on a pending reload RefreshData takes the
 * largest point count, lays out that many tap and factor pairs within the limits, and then lets
 * the base class go on. Both edit commands open the same dialog, with the current table or with
 * none, and call RefreshDisplay afterwards.
 */
#include "grids/CorrectionTableGrid.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/XFCorrection.h"
#include "objects/ModeFlags.h"

namespace ky {

namespace {

constexpr int kMinPairs = 11;
constexpr int kMaxPairs = 49;

bool IsPointField(std::uint16_t field) { return field == KyFieldXFCorTap || field == KyFieldXFCorFactor; }

}  // namespace

TKyXFCorStringGrid::TKyXFCorStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TXFCorrection::StaticClass(), ps, nullptr) {
  HelpContext = 1240;
}

std::vector<TKyObject*> TKyXFCorStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (TPowerSystem* ps = GetPowerSystem()) {
    TXFCorrectionList& tables = ps->XFCorrections();
    for (int i = 0; i < tables.Count(); ++i)
      if (TXFCorrection* t = tables.Get(i)) list.push_back(t);
  }
  return list;
}

void TKyXFCorStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"XFCorTableNum"}, {"XFCorTableName"}}, defaultColumnWidth_, true);
  LayOutPointPairs(kMinPairs);
}

void TKyXFCorStringGrid::LayOutPointPairs(int points) {
  TKyStringGridCust* layout = Layout();
  if (!layout) return;
  // Runs from the right, since deleting a column shifts those after it; column 0 is left alone.
  for (int c = layout->ColumnCount() - 1; c >= 1; --c)
    if (IsPointField(layout->GetColumnFieldType(c))) layout->DeleteColumn(c);
  for (int k = 0; k < points; ++k) {
    layout->AddColumn(KyFieldXFCorTap, k, false, defaultColumnWidth_, 5, 8);
    layout->AddColumn(KyFieldXFCorFactor, k, false, defaultColumnWidth_, 2, 8);
  }
}

// Counting the tap columns is enough, because LayOutPointPairs adds a factor column with each.
int TKyXFCorStringGrid::PointPairs() const {
  const TKyStringGridCust* layout = Layout();
  int pairs = 0;
  for (int c = 1; layout && c < layout->ColumnCount(); ++c)
    pairs += layout->GetColumnFieldType(c) == KyFieldXFCorTap ? 1 : 0;
  return pairs;
}

void TKyXFCorStringGrid::RefreshData() {
  // The columns must be settled before the base class refreshes, so that the rows are built
  // against the new layout.
  if (NeedsReload()) {
    int most = 0;
    for (TKyObject* record : SourceRecords()) most = std::max(most, static_cast<TXFCorrection*>(record)->PointCount());
    // A longest table of 3 points gives 11 pairs, one of 14 gives 14, and one of 60 gives 49. An
    // unchanged number leaves the layout as it is.
    const int pairs = std::clamp(most, kMinPairs, kMaxPairs);
    if (pairs != PointPairs()) {
      LayOutPointPairs(pairs);
      ApplyLayout(true);
      MarkRecordsChanged();
    }
  }
  TKyElementStringGrid::RefreshData();
}

void TKyXFCorStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
}

void TKyXFCorStringGrid::DoShowDialog() {
  auto* table = dynamic_cast<TXFCorrection*>(GetRecord(CurrentRow()));
  if (!table) return;
  TKyCaseDialogRequest request;
  request.Dialog = "Transformer Impedance Correction Tables";
  request.Case = GetPowerSystem();
  request.Record = table;
  request.Position = table->GetNumber();
  KyShowCaseDialog(request);
  RefreshDisplay();
}

void TKyXFCorStringGrid::DoInsert() {
  TKyCaseDialogRequest request;
  request.Dialog = "Transformer Impedance Correction Tables";
  request.Case = GetPowerSystem();
  KyShowCaseDialog(request);
  RefreshDisplay();
}

}  // namespace ky
