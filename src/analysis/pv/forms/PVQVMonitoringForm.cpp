// The PV and QV monitoring settings (see PVQVMonitoringForm.h).
#include "analysis/pv/forms/PVQVMonitoringForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/TrackedLimits.h"
#include "case/PowerSystem.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/FilterDialog.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

const TKyObjectClass& KindClass(int kind) {
  switch (kind) {
    case 0: return TBus::StaticClass();
    case 1: return TGen::StaticClass();
    case 2: return TInjectionGroup::StaticClass();
    case 3: return TTRLine::StaticClass();
    case 4: return TXFormer::StaticClass();
    case 5: return TSwitchedSHunt::StaticClass();
    default: return TInterface::StaticClass();
  }
}

struct TColumn {
  std::uint16_t Field;
  int Location = 0;
  int Width = 0;  // 0: the grid's default
  int Decimals = 2;
};

std::vector<TColumn> KindColumns(int kind) {
  switch (kind) {
    case 0: return {{1}, {2}, {5}, {331}, {1295}, {332}, {334}, {335}, {782}, {1616}, {1162}};
    case 1: return {{1}, {2}, {5}, {91, 0, 60, 4}, {336}, {337}, {338}};
    case 2: return {{289}, {339}, {1063}, {1064}, {1065}, {1066}};
    case 3:
      return {{1, 0}, {2, 0},  {1, 1, 80}, {2, 1, 80}, {118, 0, 50}, {340, 0, 80}, {341, 0, 80},
              {342, 0, 80}, {1021, 0, 80}, {1022, 0, 80}, {1051, 0, 80}, {1160, 0, 80}};
    case 4:
      return {{1, 0, 65, 1},  {2, 0, 70, 1},  {1, 1, 65, 1},  {2, 1, 70, 1},  {118, 0, 40, 1},
              {147, 0, 45, 1}, {1347, 0, 50}, {1348, 0, 50}, {1349, 0, 50}};
    case 5: return {{1}, {2}, {957}, {1341}, {1342}, {1345}, {1346}, {1343}, {1344}};
    default: return {{183, 0, 150, 1}, {343}, {344}, {345}, {1023}, {1024}, {1052, 0, 0, 1}};
  }
}

const char* kTabNames[7] = {"Buses", "Generators", "Injection Groups", "Lines", "Transformers", "Switched Shunts",
                            "Interfaces"};
const char* kTrackTexts[5] = {"Generators Var Limits", "Switched Shunts Var Limits", "LTC Transformers Tap Limits",
                              "Lines Thermal Limits", "Interfaces Thermal Limits"};

}  // namespace

TKyPVQVMonStringGrid::TKyPVQVMonStringGrid(TPowerSystem* ps, int kind)
    : TKyStringGridPS(75, nullptr, &KindClass(kind), ps), kind_(kind) {}

void TKyPVQVMonStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  for (const TColumn& c : KindColumns(kind_))
    layout.AddColumn(c.Field, c.Location, false, c.Width > 0 ? c.Width : 75, c.Decimals, 8);
}

TfrmPVQVMonitoring::TfrmPVQVMonitoring(QWidget* parent, QWidget* host, TPowerSystem* ps)
    : TRootDialogNonKyForm(parent, Qt::Widget), ps_(ps), host_(host) {
  setWindowTitle("PVQV Monitoring Settings");
  IsSubDialog = true;
  DoNotSavePlacement = true;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_);
  for (int k = 0; k < 7; ++k) {
    tabs_[static_cast<std::size_t>(k)] = new QWidget;
    auto* tabLayout = new QVBoxLayout(tabs_[static_cast<std::size_t>(k)]);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    pages_->addTab(tabs_[static_cast<std::size_t>(k)], kTabNames[k]);
  }
  // The bus page's super-bus panel.
  auto* busPanel = new QWidget(tabs_[0]);
  auto* busLayout = new QVBoxLayout(busPanel);
  busLayout->addWidget(new QLabel(
      "Note: The active defined contingencies affect the selection of super buses and resulting tracked buses.",
      busPanel));
  auto* single = new QPushButton("Modify Existing Bus Tracking to Track Only Single Bus Per Super Bus", busPanel);
  busLayout->addWidget(single);
  tabs_[0]->layout()->addWidget(busPanel);
  connect(single, &QPushButton::clicked, this, [this] {
    if (!ps_) return;
    TrackSingleBusPerSuperBus(*ps_, GetKyLogSink());
    if (Grid(0)) Grid(0)->RefreshDisplay();
  });

  auto* limits = new QWidget;
  auto* limitsLayout = new QVBoxLayout(limits);
  auto* group = new QGroupBox("Track Hitting and Backing Off Limits during Ramping", limits);
  auto* grid = new QGridLayout(group);
  for (int k = 0; k < 5; ++k) {
    const auto i = static_cast<std::size_t>(k);
    track_[i] = new QCheckBox(kTrackTexts[k], group);
    filters_[i] = new QComboBox(group);
    define_[i] = new QPushButton("Define...", group);
    filters_[i]->setEnabled(false);
    define_[i]->setEnabled(false);
    grid->addWidget(track_[i], k, 0);
    grid->addWidget(filters_[i], k, 1);
    grid->addWidget(define_[i], k, 2);
    connect(track_[i], &QCheckBox::toggled, this, [this, i](bool on) {
      filters_[i]->setEnabled(on);
      define_[i]->setEnabled(on);
    });
    // "Define...": the filter dialog for the kind's objects, the chosen filter selected after.
    connect(define_[i], &QPushButton::clicked, this, [this, i, k] {
      const TKyObjectClass& cls = TTrackedLimits::KindClass(k);
      TFilter* present = KyFilterList().FindByName(&cls, filters_[i]->currentText().toStdString());
      const std::optional<TKyObject*> chosen = KyShowFilterDialog(this, cls, present, ps_);
      FillFilterCombo(k);
      if (auto* filter = chosen ? dynamic_cast<TFilter*>(*chosen) : nullptr)
        filters_[i]->setCurrentIndex(filters_[i]->findText(QString::fromStdString(filter->GetName())));
    });
    FillFilterCombo(k);
  }
  limitsLayout->addWidget(group);
  limitsLayout->addStretch();
  pages_->addTab(limits, "Devices At Limits");
  pages_->setCurrentIndex(0);
  connect(pages_, &QTabWidget::currentChanged, this, [this] { RefreshActivePage(); });
}

TfrmPVQVMonitoring::~TfrmPVQVMonitoring() { FreeGrids(); }

void TfrmPVQVMonitoring::CreateGrids() {
  for (int k = 0; k < 7; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (!grids_[i]) {
      grids_[i] = std::make_unique<TKyPVQVMonStringGrid>(ps_, k);
      grids_[i]->AfterConstruction();
      views_[i] = new TKyStringGridView(*grids_[i], tabs_[i]);
      static_cast<QVBoxLayout*>(tabs_[i]->layout())->insertWidget(0, views_[i]);
    }
    grids_[i]->RefreshDisplay();
  }
}

void TfrmPVQVMonitoring::FreeGrids() {
  for (std::size_t i = 0; i < 7; ++i) {
    delete views_[i];
    views_[i] = nullptr;
    grids_[i].reset();
  }
}

void TfrmPVQVMonitoring::ShowBuses() { pages_->setCurrentIndex(0); }

void TfrmPVQVMonitoring::RefreshActivePage() {
  const int page = pages_->currentIndex();
  if (page < 0 || page >= 7) return;
  if (!grids_[static_cast<std::size_t>(page)]) CreateGrids();
  grids_[static_cast<std::size_t>(page)]->RefreshDisplay();
}

void TfrmPVQVMonitoring::SetCase(TPowerSystem* ps) {
  ps_ = ps;
  for (auto& g : grids_)
    if (g) {
      g->SetDataModel(ps);
      g->RefreshDisplay();
    }
}

bool TfrmPVQVMonitoring::TrackLimitFlag(int index) const {
  return index >= 0 && index < 5 && track_[static_cast<std::size_t>(index)]->isChecked();
}

std::string TfrmPVQVMonitoring::TrackLimitFilter(int index) const {
  return index >= 0 && index < 5 ? filters_[static_cast<std::size_t>(index)]->currentText().toStdString()
                                 : std::string();
}

void TfrmPVQVMonitoring::LoadTrackLimits(bool gens, const std::string& genFilter, bool shunts,
                                         const std::string& shuntFilter, bool ltcs, const std::string& ltcFilter,
                                         bool lines, const std::string& lineFilter, bool interfaces,
                                         const std::string& interfaceFilter) {
  const bool flags[5] = {gens, shunts, ltcs, lines, interfaces};
  const std::string* names[5] = {&genFilter, &shuntFilter, &ltcFilter, &lineFilter, &interfaceFilter};
  for (int k = 0; k < 5; ++k) {
    const auto i = static_cast<std::size_t>(k);
    track_[i]->setChecked(flags[k]);
    FillFilterCombo(k);
    // A filter that no longer exists selects nothing.
    filters_[i]->setCurrentIndex(filters_[i]->findText(QString::fromStdString(*names[k])));
  }
}

void TfrmPVQVMonitoring::FillFilterCombo(int index) {
  QComboBox* box = filters_[static_cast<std::size_t>(index)];
  const QString remembered = box->currentText();
  std::vector<std::string> names;
  KyFilterList().GetFilterNames(&TTrackedLimits::KindClass(index), names, nullptr, false);
  box->clear();
  box->addItem(QString());
  for (const std::string& name : names) box->addItem(QString::fromStdString(name));
  const int at = box->findText(remembered);
  box->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace ky
