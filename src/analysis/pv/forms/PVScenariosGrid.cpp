// The grid of the scenarios of a PV or QV result set (see PVScenariosGrid.h).
#include "analysis/pv/forms/PVScenariosGrid.h"

#include <cmath>
#include <filesystem>

#include "analysis/pv/PVResultFields.h"
#include "analysis/pv/PVResults.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "grids/KyStringGridCust.h"
#include "grids/forms/KyGridContainerForm.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "options/SolutionOptions.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

namespace {

constexpr const char* kShowViolations = "KYS_PMI_ShowViolations";
constexpr const char* kRestoreCritical = "KYS_PMI_Restorecriticalstate";

TKyPVResultListContainer* ContainerOf(const TKyObject& o) {
  return static_cast<const TPVScenarioRecord&>(o).Container();
}

}  // namespace

const TKyObjectClass& TPVScenarioRecord::StaticClass() {
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TPVScenarioRecord";
        for (std::uint16_t f : {907, 910, 911, 912, 913, 914, 915, 916, 917, 918, 919, 929, 930, 931, 1555})
          spec.Fields.push_back(ElementFieldRow(f, 0));
        TKyFieldDef plot = ElementFieldRow(928, TKyFieldValueType::Boolean, 0, 0);
        plot.GetBoolean = [](const TKyObject& o, int) { return ContainerOf(o) && ContainerOf(o)->GetPlot(); };
        plot.SetBoolean = [](TKyObject& o, int, bool v) {
          if (ContainerOf(o)) ContainerOf(o)->SetPlot(v);
        };
        spec.Fields.push_back(plot);
        TKyFieldDef critical = ElementFieldRow(909, TKyFieldValueType::Boolean, 0, KyAuthorityNever);
        critical.GetBoolean = [](const TKyObject& o, int) { return ContainerOf(o) && ContainerOf(o)->IsCritical(); };
        spec.Fields.push_back(critical);
        return spec;
      }(),
      "PVScenario", u"PV Scenario", u"PV");
  return cls;
}

const TKyObjectClass& TPVScenarioRecord::Class() const { return StaticClass(); }

std::string TPVScenarioRecord::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                              std::uint8_t decimals, int reserved) const {
  if (!container_) return {};
  if (fieldType == 0) return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  return PVResultFieldText(*container_, fieldType, location);
}

bool TPVScenarioRecord::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string&,
                                    int location) {
  return container_ && fieldType == 928 && PutPVResultField(*container_, fieldType, location, value);
}

bool TPVScenarioRecord::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                               std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != 928) return false;
  return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

// ---- The scenarios grid ----

TKyPVScenariosGrid::TKyPVScenariosGrid(TPowerSystem* ps, TKyPVResultListContainerSet* set, int role,
                                       int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, nullptr, &TPVScenarioRecord::StaticClass(), ps), set_(set), role_(role) {}

void TKyPVScenariosGrid::SetResultSet(TKyPVResultListContainerSet* set) {
  set_ = set;
  RefreshDisplay();
}

void TKyPVScenariosGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int w = 75;
  const auto width = [w](double factor) { return static_cast<int>(std::lround(w * factor)); };
  if (role_ == KyPVScenariosOverview) {
    layout.AddColumn(0, 0, false, 40, 0, 0);
    layout.AddColumn(907, 0, false, width(3), 2, 8);
    layout.AddColumn(909, 0, false, w, 2, 8);
    layout.AddColumn(910, 0, false, width(2), 2, 8);
    for (std::uint16_t f : {917, 918, 919, 929}) layout.AddColumn(f, 0, false, w, 2, 8);
    layout.AddColumn(930, 0, false, w, 2, 8);
    layout.AddColumn(931, 0, false, width(2), 2, 8);
    for (std::uint16_t f : {911, 912, 913, 914, 915, 916}) layout.AddColumn(f, 0, false, w, 2, 8);
    return;
  }
  // The plot selections hide the record-number column.
  layout.AddColumn(0, 0, false, 0, 0, 0);
  layout.AddColumn(907, 0, false, width(2.5), 2, 8);
  if (role_ == KyQVScenariosPlotSelection)
    layout.AddColumn(1371, 0, false, w, 2, 8);
  else
    layout.AddColumn(909, 0, false, width(0.5), 2, 8);
  layout.AddColumn(928, 0, false, width(0.5), 2, 8);
}

std::vector<TKyObject*> TKyPVScenariosGrid::SourceRecords() {
  rows_.clear();
  std::vector<TKyObject*> records;
  if (!set_) return records;
  for (int i = 0; i < set_->Count(); ++i) {
    rows_.push_back(std::make_unique<TPVScenarioRecord>(set_->Container(i)));
    records.push_back(rows_.back().get());
  }
  return records;
}

void TKyPVScenariosGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}, false);
  if (!MenuItem(kShowViolations))
    AddLocalMenuTopItem(kShowViolations, GetPmiText("PVScenariosGrid", kShowViolations), [this] { ShowViolations(); });
  if (!MenuItem(kRestoreCritical))
    AddLocalMenuTopItem(kRestoreCritical, GetPmiText("PVScenariosGrid", kRestoreCritical),
                        [this] { RestoreCriticalState(); });
}

TKyPVResultListContainer* TKyPVScenariosGrid::CurrentScenario() const {
  const TKyObject* record = GetRecord(CurrentRow());
  return record ? ContainerOf(*record) : nullptr;
}

void TKyPVScenariosGrid::UpdateExtraMenuItems() {
  const TKyPVResultListContainer* c = CurrentScenario();
  if (TKyMenuItem* item = MenuItem(kShowViolations)) item->Enabled = c && c->ViolationCount() > 0;
  if (TKyMenuItem* item = MenuItem(kRestoreCritical)) {
    std::error_code ec;
    item->Enabled = c && !TTesSolutionOptions::getSEOUseConsolidation() && c->IsCritical() &&
                    !c->CriticalStateFile().empty() &&
                    std::filesystem::exists(std::filesystem::path(c->CriticalStateFile()), ec);
  }
}

void TKyPVScenariosGrid::ShowViolations() {
  TKyPVResultListContainer* c = CurrentScenario();
  if (!c || !GetPowerSystem()) return;
  auto grid = std::make_unique<TKyPVViolationsGrid>(GetPowerSystem(), c->Violations());
  grid->AfterConstruction();
  auto* window = new TKyStringGridContainerForm(
      nullptr, std::move(grid), QString("Limit Violations - Scenario %1").arg(QString::fromStdString(c->ScenarioName())));
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->show();
}

bool TKyPVScenariosGrid::RestoreCriticalState() {
  TKyPVResultListContainer* c = CurrentScenario();
  TPowerSystem* ps = GetPowerSystem();
  if (!c || !ps) return false;
  std::unique_ptr<TSystemState> state = c->LoadCriticalState(*ps);
  if (!state) return false;
  state.reset();
  return c->SolveScenario(*ps);
}

// ---- Violations ----

TKyPVViolationsGrid::TKyPVViolationsGrid(TPowerSystem* ps, const TLimitViolChain& chain)
    : TKyStringGridPS(75, nullptr, &TLimitViol::StaticClass(), ps), chain_(chain) {}

std::vector<TKyObject*> TKyPVViolationsGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  for (TLimitViol* v = chain_.Head(); v; v = v->Next) records.push_back(v);
  return records;
}

}  // namespace ky
