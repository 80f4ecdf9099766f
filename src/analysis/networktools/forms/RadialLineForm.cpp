// The radial-line window (see RadialLineForm.h).
#include "analysis/networktools/forms/RadialLineForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/networktools/NetworkToolGrids.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/filters/FilterList.h"
#include "grids/forms/FilterDialog.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyCaseInUse.h"

namespace ky {

namespace {

// The values serve both as button ids and as rows of the options layout, which puts each extra
// control beside its choice: kFilter is 3, so the filter combo and its button stand in row 3. The
// captions in the constructor must keep this order.
enum TOption { kAll, kAreaZone, kSelected, kFilter };

QString Caption(std::string_view key) { return QString::fromStdU16String(GetBmcText("RadialLineForm", key)); }

}  // namespace

TKyRadialLineForm::TKyRadialLineForm(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Find Branches that Create Islands");
  setProperty("helpContext", 1440);
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  optionsBox_ = new QGroupBox("Line Processing Options", this);
  auto* grid = new QGridLayout(optionsBox_);
  options_ = new QButtonGroup(this);
  const char* const names[] = {"All ac Lines", "Use Area/Zone/Owner Filter", "Use Selected", "Meets Filter"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(names[i], optionsBox_);
    options_->addButton(button, i);
    grid->addWidget(button, i, 0);
  }
  areaZone_ = new QPushButton("Select Area/Zone...", optionsBox_);
  grid->addWidget(areaZone_, kAreaZone, 1);
  selectLines_ = new QPushButton("Select Lines...", optionsBox_);
  grid->addWidget(selectLines_, kSelected, 1);
  lineFilters_ = new QComboBox(optionsBox_);
  grid->addWidget(lineFilters_, kFilter, 1);
  defineFilter_ = new QPushButton("Define Filter", optionsBox_);
  grid->addWidget(defineFilter_, kFilter, 2);
  // Under the choices, so that the form stays narrow enough to stand beside another.
  noSingle_ = new QCheckBox("Do not display radial lines creating a single bus island", optionsBox_);
  // Row 4 lies below the four choices (rows 0 to 3), and the box spans all three columns.
  grid->addWidget(noSingle_, 4, 0, 1, 3);
  top->addWidget(optionsBox_);
  auto* run = new QVBoxLayout;
  determine_ = new QPushButton("Determine Branches", this);
  run->addWidget(determine_);
  auto* processing = new QLabel("Processing Branches for Option:", this);
  processing->setWordWrap(true);
  run->addWidget(processing);
  optionLabel_ = new QLabel(this);
  run->addWidget(optionLabel_);
  progress_ = new QProgressBar(this);
  run->addWidget(progress_);
  auto* buttons = new QHBoxLayout;
  abort_ = new QPushButton("Abort", this);
  auto* close = new QPushButton("Close", this);
  buttons->addWidget(abort_);
  buttons->addWidget(close);
  run->addLayout(buttons);
  top->addLayout(run);
  main->addLayout(top);

  radialGrid_ = std::make_unique<TRadialLineStringGrid>(&ps);
  busGrid_ = std::make_unique<TRadialBusStringGrid>(&ps);
  radialGrid_->AfterConstruction();
  busGrid_->AfterConstruction();
  radialView_ = new TKyStringGridView(*radialGrid_);
  busView_ = new TKyStringGridView(*busGrid_);
  auto* tabs = new QTabWidget(this);
  auto* page = new QSplitter(Qt::Vertical);
  page->addWidget(radialView_);
  auto* lower = new QWidget;
  auto* lowerLayout = new QVBoxLayout(lower);
  auto* lineRow = new QHBoxLayout;
  lineRow->addWidget(new QLabel("Islanded Buses for Line (From Bus, To Bus, Ckt): ", lower));
  selectedLine_ = new QLabel(lower);
  lineRow->addWidget(selectedLine_, 1);
  lowerLayout->addLayout(lineRow);
  lowerLayout->addWidget(busView_);
  page->addWidget(lower);
  tabs->addTab(page, "Branches that Create Islands");
  main->addWidget(tabs, 1);

  running_ = true;
  abort_->setEnabled(false);
  ps_.DetermineIslands(true, true);
  options_->button(kAll)->setChecked(true);
  // setChecked emits no idClicked, so the handler is called directly to disable the controls of
  // the other three choices.
  OptionChanged(kAll);
  FillLineFilterCombo({});
  radialGrid_->RefreshDisplay();
  busGrid_->RefreshDisplay();

  connect(options_, &QButtonGroup::idClicked, this, [this](int id) { OptionChanged(id); });
  connect(determine_, &QPushButton::clicked, this, [this] { DetermineRadialLines(); });
  connect(abort_, &QPushButton::clicked, this, [this] { running_ = false; });
  // Hiding single-bus islands changes which records have rows, so the grid is told that its
  // records changed before it is refreshed. The bus list and line label belong to the row selected
  // earlier and are cleared, since that row may now be gone or show another record.
  connect(noSingle_, &QCheckBox::toggled, this, [this](bool on) {
    radialGrid_->HideSingleBus = on;
    radialGrid_->MarkRecordsChanged();
    radialGrid_->RefreshDisplay();
    busGrid_->Bind(nullptr);
    busGrid_->RefreshDisplay();
    selectedLine_->clear();
  });
  // The view counts rows from 0, but SelectRadialRow takes them from 1: view row 0 becomes 1 and
  // view row 4 becomes 5. Row 0 is passed when there is no current cell.
  connect(radialView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { SelectRadialRow(current.isValid() ? current.row() + 1 : 0); });
  connect(selectLines_, &QPushButton::clicked, this, [this] {
    if (SelectLinesDialog) SelectLinesDialog(*this);
  });
  // The filter dialog for AC branches unless the program installs another.
  DefineFilterDialog = [](TKyRadialLineForm& form) {
    // The filter named in the combo is looked up so that the dialog can open on it.
    TFilter* present =
        KyFilterList().FindByName(&TTRLine::StaticClass(), form.LineFilters()->currentText().toStdString());
    const std::optional<TKyObject*> chosen = KyShowFilterDialog(&form, TTRLine::StaticClass(), present, &form.ps_);
    // A result that is empty or not a filter keeps the present text. The combo is refilled in
    // either case, because the dialog may have altered the list of filters.
    auto* filter = chosen ? dynamic_cast<TFilter*>(*chosen) : nullptr;
    form.FillLineFilterCombo(filter ? QString::fromStdString(filter->GetNameForClass(&TTRLine::StaticClass()))
                                    : form.LineFilters()->currentText());
  };
  connect(defineFilter_, &QPushButton::clicked, this, [this] {
    if (DefineFilterDialog) DefineFilterDialog(*this);
  });
  connect(areaZone_, &QPushButton::clicked, this, [this] {
    if (AreaZoneFilterDialog) AreaZoneFilterDialog(*this);
  });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// The views are deleted while the grids they refer to still exist, as members are destroyed before
// the base widget frees its remaining children. Unbinding first makes the grids let go of the
// search records.
TKyRadialLineForm::~TKyRadialLineForm() {
  UnbindGrids();
  delete radialView_;
  delete busView_;
}

void TKyRadialLineForm::OptionChanged(int id) {
  lineFilters_->setEnabled(id == kFilter);
  defineFilter_->setEnabled(id == kFilter);
  selectLines_->setEnabled(id == kSelected);
  areaZone_->setEnabled(id == kAreaZone);
}

void TKyRadialLineForm::FillLineFilterCombo(const QString& select) {
  std::vector<std::string> names;
  KyFilterList().GetFilterNames(&TTRLine::StaticClass(), names, nullptr, true);
  lineFilters_->clear();
  for (const std::string& name : names) lineFilters_->addItem(QString::fromStdString(name));
  // Qt selects the first item added to an empty combo, so the index is always set afterwards: to
  // -1 without a wanted name, otherwise to its position. A name no longer in the list also gives
  // -1.
  lineFilters_->setCurrentIndex(select.isEmpty() ? -1 : lineFilters_->findText(select));
}

std::vector<TTRLine*> TKyRadialLineForm::GetLinesToProcess() {
  // Besides collecting the branches, each known choice writes its caption to the progress area, so
  // the label tells what the running search covers. With no button checked, all lines are taken
  // and the label stays as it was.
  switch (options_->checkedId()) {
    case kAll:
      optionLabel_->setText(Caption("KYS_Cap_AllACLines"));
      return GetRadialLinesToProcess(ps_, TRadialLineChoice::All);
    case kAreaZone:
      optionLabel_->setText(Caption("KYS_Cap_AreaZoneOwnerFilter"));
      return GetRadialLinesToProcess(ps_, TRadialLineChoice::AreaZoneFilter);
    case kSelected:
      optionLabel_->setText(Caption("KYS_Cap_Selected"));
      return GetRadialLinesToProcess(ps_, TRadialLineChoice::Selected);
    case kFilter:
      optionLabel_->setText(Caption("KYS_Cap_Filter") + lineFilters_->currentText());
      return GetRadialLinesToProcess(ps_, TRadialLineChoice::Filter, lineFilters_->currentText().toStdString());
    default: return GetRadialLinesToProcess(ps_, TRadialLineChoice::All);
  }
}

void TKyRadialLineForm::UnbindGrids() {
  radialGrid_->Bind(nullptr);
  busGrid_->Bind(nullptr);
}

void TKyRadialLineForm::DetermineRadialLines() {
  abort_->setEnabled(true);
  // If the box was checked, this fires its toggled handler, which turns the hiding off in the grid
  // too. Each search thus starts by showing every record.
  noSingle_->setChecked(false);
  determine_->setEnabled(false);
  optionsBox_->setEnabled(false);
  // The grids hold plain pointers into the records: the radial grid to the list, the bus grid to
  // the island of one record. Both must let go before the list is freed.
  UnbindGrids();
  records_.reset();
  radialGrid_->RefreshDisplay();
  busGrid_->RefreshDisplay();
  selectedLine_->clear();
  records_ = std::make_unique<TRadialLineList>();
  // An earlier Abort leaves the flag false, which would tell the new search to stop, so it is set
  // again before each run.
  running_ = true;
  progress_->setMinimum(0);
  progress_->setValue(0);
  // Collected before the repaint, since this call also sets the option label that the repaint
  // should show.
  const std::vector<TTRLine*> branches = GetLinesToProcess();
  repaint();
  TRadialLineHost host;
  // Abort works through these callbacks: the search runs on the interface thread, so a click is
  // only handled when Breathe processes events. The click sets running_ to false, and Running then
  // reports it to the search. Because other clicks get through as well, the Determine button and
  // the options were disabled above, so a second run cannot start from them and replace records_
  // during the search.
  host.Running = [this] { return running_; };
  host.Progress = [this](int position, int maximum) {
    progress_->setMaximum(maximum);
    progress_->setValue(position);
  };
  host.Breathe = [this] {
    repaint();
    QApplication::processEvents();
    if (OnBreathe) OnBreathe();
  };
  {
    const TKyCaseInUse inUse;  // the case stays until the search returns
    FindRadialLines(ps_, branches, *records_, host);
  }
  // Also reached after an abort; the grid then shows whatever records the search had left in the
  // list.
  radialGrid_->Bind(records_.get());
  radialGrid_->RefreshDisplay();
  determine_->setEnabled(true);
  optionsBox_->setEnabled(true);
  abort_->setEnabled(false);
}

void TKyRadialLineForm::SelectRadialRow(int row) {
  const TRadialLineObject* record = radialGrid_->RecordOfRow(row);
  // The grid is given the record's own bus list, not a copy, so it has to be unbound before the
  // records are freed. Without a record it shows no buses.
  busGrid_->Bind(record ? &record->IslandedBuses() : nullptr);
  busGrid_->RefreshDisplay();
  // A record without a branch still has its buses shown; just the label is left blank.
  if (!record || !record->Branch()) {
    selectedLine_->clear();
    return;
  }
  const TTRLine& b = *record->Branch();
  // For a line from bus North, number 12, to bus South, number 15, circuit 1, the label reads
  // "North (12) South (15) 1".
  selectedLine_->setText(QString::fromStdString(b.GetFromBus()->GetName() + " (" +
                                                std::to_string(b.GetFromBus()->GetBusNum()) + ") " +
                                                b.GetToBus()->GetName() + " (" +
                                                std::to_string(b.GetToBus()->GetBusNum()) + ") " + b.GetCircuit()));
}

}  // namespace ky
