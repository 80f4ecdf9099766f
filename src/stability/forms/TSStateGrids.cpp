#include "stability/forms/TSStateGrids.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/generators/forms/GenRunOptions.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/engine/Generators.h"
#include "stability/forms/TSGenInfoDialog.h"
#include "stability/forms/TSGenSMIBDialog.h"
#include "stability/run/TSMapPowerSystem.h"

namespace ky {

namespace {

// A default column: field, location, width (0: the grid's), decimals, digits.
struct TSStateGridsColumn {
  std::uint16_t Field;
  int Location = 0;
  int Width = 0;
  int Decimals = 0;
  int Digits = 8;
};

void TSStateGridsAddColumns(TKyStringGridCust& layout, int defaultWidth,
                            std::initializer_list<TSStateGridsColumn> columns) {
  for (const TSStateGridsColumn& c : columns)
    layout.AddColumn(c.Field, c.Location, TKyStringGridPS::CheckDefaultFields(), c.Width > 0 ? c.Width : defaultWidth,
                     c.Decimals, c.Digits);
}

// The leading empty column and the key columns of the generator grids (bus number and name,
// ID, area name) or of the bus grids (bus number and name, area name).
void TSStateGridsKeys(TKyStringGridCust& layout, int d, bool gen) {
  KyAddDefaultColumns(layout, {}, d, true);
  if (gen)
    TSStateGridsAddColumns(layout, d, {{1}, {2}, {91, 0, 50}, {34}});
  else
    TSStateGridsAddColumns(layout, d, {{1}, {2}, {34}});
}

template <class TRecord>
std::vector<TKyObject*> TSStateGridsRecords(const std::vector<std::unique_ptr<TRecord>>& records) {
  std::vector<TKyObject*> list;
  list.reserve(records.size());
  for (const auto& r : records) list.push_back(r.get());
  return list;
}

}  // namespace

// ---- the common part ----

TKyTSMapRecordGrid::TKyTSMapRecordGrid(TTSMapPowerSystem& map, const TKyObjectClass& recordClass, int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &recordClass, &map.Case(), nullptr), map_(map) {}

void TKyTSMapRecordGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_PantoObjectonOpenOnelines", "KYS_PMI_SaveAs", "KYS_PMI_Load"},
                     false);
  if (atBuses_) ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline, KyPmiSubstationViewOneline}, true);
}

TGen* TKyTSMapRecordGrid::GenOfRow(int row) const {
  const auto* record = dynamic_cast<const TKyTXGen*>(GetRecord(row));
  return record != nullptr ? dynamic_cast<TGen*>(record->CaseElement) : nullptr;
}

int TKyTSMapRecordGrid::BusIndexOfCell(int /*col*/, int row) const {
  if (const TGen* gen = GenOfRow(row)) return IndexOfBus(gen->GetBus());
  if (const auto* bus = dynamic_cast<const TKyTxBus*>(GetRecord(row)))
    return IndexOfBus(dynamic_cast<const TBus*>(bus->CaseElement));
  return 0;
}

void TKyTSMapRecordGrid::ShowGenTSOptionsOfRow() {
  const TGen* gen = GenOfRow(CurrentRow());
  const int slot = gen != nullptr ? map_.Case().GetGenIndex(gen) : 0;
  if (slot < 1) return;
  TGenTSOptions dialog(nullptr, std::nullopt, slot, map_.Case());
  if (RunModalDialog(dialog) == QDialog::Accepted) RefreshDisplay();
}

// ---- all states ----

TKyTSAllStateGrid::TKyTSAllStateGrid(TTSMapPowerSystem& map, int columnWidth)
    : TKyTSMapRecordGrid(map, TKyTxState::StaticClass(), columnWidth) {}

std::vector<TKyObject*> TKyTSAllStateGrid::Candidates() const { return TSStateGridsRecords(Map().StateRecords); }

void TKyTSAllStateGrid::RefreshData() {
  if (NeedsReload()) Map().BuildStateList();
  TKyTSMapRecordGrid::RefreshData();
}

void TKyTSAllStateGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout, {}, d, true);
  TSStateGridsAddColumns(layout, d,
                         {{2753, 0, 0, 0, 0},
                          {2752, 0, 0, 0, 0},
                          {2754, 0, 0, 0, 0},
                          {2751, 0, 0, 0, 0},
                          {2750, 0, 0, 0, 0},
                          {2749, 0, 0, 0, 0},
                          {2507, 0, 0, 4, 8},
                          {2658, 0, 0, 7, 10}});
}

void TKyTSAllStateGrid::DoShowDialog() {
  const auto* state = dynamic_cast<const TKyTxState*>(GetRecord(CurrentRow()));
  const auto* model = state != nullptr ? dynamic_cast<const TTxDynamicGenObject*>(state->Model) : nullptr;
  if (model == nullptr || model->Generator() == nullptr) return;
  for (const auto& record : Map().GenRecords)
    if (record->EngineObject == model->Generator()) {
      const int slot = Map().Case().GetGenIndex(dynamic_cast<const TGen*>(record->CaseElement));
      if (slot < 1) return;
      TGenTSOptions dialog(nullptr, std::nullopt, slot, Map().Case());
      if (RunModalDialog(dialog) == QDialog::Accepted) RefreshDisplay();
      return;
    }
}

// ---- generator and bus states ----

TKyTSGenStateGrid::TKyTSGenStateGrid(TTSMapPowerSystem& map, int columnWidth)
    : TKyTSMapRecordGrid(map, TKyTXGen::StaticClass(), columnWidth) {
  atBuses_ = true;
}

std::vector<TKyObject*> TKyTSGenStateGrid::Candidates() const { return TSStateGridsRecords(Map().GenRecords); }

void TKyTSGenStateGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  TSStateGridsKeys(layout, d, true);
  TSStateGridsAddColumns(layout, d,
                         {{2229, 0, 0, 4, 8},
                          {2230, 0, 0, 3, 8},
                          {2184, 0, 0, 3, 8},
                          {2656, 0, 0, 4, 8},
                          {2187, 1, 0, 2, 8},
                          {2225, 1, 0, 2, 8},
                          {2226, 1, 0, 2, 8},
                          {2584, 1, 0, 2, 8},
                          {2657, 1, 0, 2, 8},
                          {2228, 0, 0, 4, 4},
                          {2544, 0, 0, 4, 8},
                          {2580, 0, 0, 4, 8},
                          {2581, 0, 0, 4, 8},
                          {2582, 0, 0, 4, 8},
                          {2583, 0, 0, 4, 8}});
}

TKyTSBusStateGrid::TKyTSBusStateGrid(TTSMapPowerSystem& map, int columnWidth)
    : TKyTSMapRecordGrid(map, TKyTxBus::StaticClass(), columnWidth) {
  atBuses_ = true;
}

std::vector<TKyObject*> TKyTSBusStateGrid::Candidates() const { return TSStateGridsRecords(Map().BusRecords); }

void TKyTSBusStateGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  TSStateGridsKeys(layout, d, false);
  TSStateGridsAddColumns(layout, d,
                         {{2229, 0, 0, 4, 8},
                          {2230, 0, 0, 2, 8},
                          {1178, 0, 0, 3, 8},
                          {2603, 1, 0, 2, 8},
                          {2604, 1, 0, 2, 8},
                          {2605, 1, 0, 2, 8},
                          {2606, 1, 0, 2, 8}});
}

void TKyTSBusStateGrid::SetLocalMenuOptions() {
  TKyTSMapRecordGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, false);
}

// ---- minimum and maximum values ----

TKyTSGenMinMaxGrid::TKyTSGenMinMaxGrid(TTSMapPowerSystem& map, int columnWidth)
    : TKyTSMapRecordGrid(map, TKyTXGen::StaticClass(), columnWidth) {
  atBuses_ = true;
}

std::vector<TKyObject*> TKyTSGenMinMaxGrid::Candidates() const { return TSStateGridsRecords(Map().GenRecords); }

void TKyTSGenMinMaxGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  TSStateGridsKeys(layout, d, true);
  TSStateGridsAddColumns(layout, d,
                         {{2764, 2, 0, 3, 8},
                          {2764, 0, 0, 3, 8},
                          {2996, 0, 0, 3, 8},
                          {2764, 1, 0, 3, 8},
                          {2996, 1, 0, 3, 8},
                          {2764, 5, 0, 3, 8},
                          {2765, 0, 0, 3, 8},
                          {2997, 0, 0, 3, 8},
                          {2765, 1, 0, 3, 8},
                          {2997, 1, 0, 3, 8},
                          {2765, 2, 0, 3, 8}});
}

TKyTSBusMinMaxGrid::TKyTSBusMinMaxGrid(TTSMapPowerSystem& map, int columnWidth)
    : TKyTSMapRecordGrid(map, TKyTxBus::StaticClass(), columnWidth) {
  atBuses_ = true;
}

std::vector<TKyObject*> TKyTSBusMinMaxGrid::Candidates() const { return TSStateGridsRecords(Map().BusRecords); }

void TKyTSBusMinMaxGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  TSStateGridsKeys(layout, d, false);
  TSStateGridsAddColumns(layout, d,
                         {{2766, 2, 0, 4, 8},
                          {2766, 0, 0, 4, 8},
                          {2998, 0, 0, 3, 8},
                          {2766, 1, 0, 4, 8},
                          {2998, 1, 0, 3, 8},
                          {2766, 5, 0, 4, 8}});
}

void TKyTSBusMinMaxGrid::SetLocalMenuOptions() {
  TKyTSMapRecordGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, false);
}

// ---- SMIB eigenvalues ----

TKyTSGenEigenAnalysisGrid::TKyTSGenEigenAnalysisGrid(TTSMapPowerSystem& map, int columnWidth)
    : TKyTSMapRecordGrid(map, TKyTXGen::StaticClass(), columnWidth) {
  atBuses_ = true;
}

std::vector<TKyObject*> TKyTSGenEigenAnalysisGrid::Candidates() const { return TSStateGridsRecords(Map().GenRecords); }

int TKyTSGenEigenAnalysisGrid::EigenvalueColumnWidth() const {
  return static_cast<int>(std::nearbyint(1.5 * defaultColumnWidth_));
}

void TKyTSGenEigenAnalysisGrid::ApplyMatrix() {
  SetMatrixField(false, 3031);
  SetLvMatrixCols(EigenvalueColumnCount);
}

void TKyTSGenEigenAnalysisGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  TSStateGridsKeys(layout, d, true);
  TSStateGridsAddColumns(layout, d,
                         {{2659, 0, 0, 0, 0},
                          {2660, 0, 0, 0, 0},
                          {2661, 0, 0, 0, 0},
                          {2662, 0, 0, 0, 0},
                          {3032, 0, 50, 0, 8},
                          {3029, 0, 0, 0, 8},
                          {3030, 0, 0, 0, 8},
                          {3028, 0, 0, 4, 8},
                          {3027, 0, 0, 4, 8}});
  ApplyMatrix();
  layout.AddColumn(3031, 1, CheckDefaultFields(), EigenvalueColumnWidth(), 4, 8);
}

void TKyTSGenEigenAnalysisGrid::ApplyLayout(bool fillHeaders) {
  ApplyMatrix();
  TKyTSMapRecordGrid::ApplyLayout(fillHeaders);
}

void TKyTSGenEigenAnalysisGrid::AddLocalMenuItems() {
  TKyTSMapRecordGrid::AddLocalMenuItems();
  AddLocalMenuTopItem("TSShowSMIBDialog", u"Show SMIB Dialog", [this] { ShowSMIBDialog(); });
}

void TKyTSGenEigenAnalysisGrid::DoShowDialog() {
  TGen* gen = GenOfRow(CurrentRow());
  if (gen == nullptr) return;
  TGenRunOptions dialog;
  dialog.LoadFromGen(gen, Map().Case());
  dialog.ShowStabilityKindPage(0);  // the machine models
  RunModalDialog(dialog);
}

void TKyTSGenEigenAnalysisGrid::ShowSMIBDialog() {
  const TGen* gen = GenOfRow(CurrentRow());
  TGenSMIBDialog dialog(nullptr, Map(), gen != nullptr ? Map().Case().GetGenIndex(gen) : 0, Map().Case());
  if (RunModalDialog(dialog) == QDialog::Accepted) RefreshDisplay();
}

}  // namespace ky
