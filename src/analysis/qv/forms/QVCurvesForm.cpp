// The QV tool window (see QVCurvesForm.h).
#include "analysis/qv/forms/QVCurvesForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <fstream>
#include <vector>

#include "analysis/pv/forms/PVQVDataPlot.h"
#include "analysis/pv/forms/PVQVFormsInstall.h"
#include "analysis/pv/forms/PVQVMonitoringForm.h"
#include "analysis/pv/forms/TrackLimitsPage.h"
#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVQVHandOff.h"
#include "analysis/pv/PVResultFiles.h"
#include "analysis/pv/forms/PVQVSmallDialogs.h"
#include "analysis/pv/forms/ToolSettingsWriter.h"
#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVResults.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "analysis/qv/forms/QVResultsGrid.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/QVOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "objects/KyCaseInUse.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The window's own texts, and the QV tool's messages.
QString Text(const char* key) { return QString::fromStdU16String(GetMsgText("QVCurvesForm", key)); }
std::u16string Wide(const char* key) { return GetMsgText("QVCurvesForm", key); }
std::u16string ToolText(const char* key) { return GetMsgText("QVCurves", key); }

QPlainTextEdit* Memo(const QString& text, QWidget* parent) {
  auto* memo = new QPlainTextEdit(text, parent);
  memo->setReadOnly(true);
  return memo;
}

}  // namespace

TKyQVBusStringGrid::TKyQVBusStringGrid(TPowerSystem* ps) : TKyStringGridPS(75, nullptr, &TBus::StaticClass(), ps) {}

// The rows are the buses whose selected flag is set, in the case's bus order. A bus therefore
// joins the grid by SetSelected(true) followed by RefreshDisplay; the grid keeps no list of its
// own to maintain. Without a case the result is empty.
std::vector<TKyObject*> TKyQVBusStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (TPowerSystem* ps = GetPowerSystem())
    for (TBus* bus : ps->Buses())
      if (bus->GetSelected()) records.push_back(bus);
  return records;
}

// Builds the pages first and fills them last. The loading and refreshing calls at the end write to
// controls and grids on several pages, so a new page or control has to be created before them.
TfrmQVCurves::TfrmQVCurves(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle(Text("KYS_Cap_QVCurves"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  run_ = new QPushButton("Run", this);
  top->addWidget(run_);
  auto* explanation = Memo(Text("KYS_Memo_ToCalculateQVCurvesAtASetOfBuses"), this);
  explanation->setMaximumHeight(60);
  top->addWidget(explanation);
  layout->addLayout(top);
  pages_ = new QTabWidget(this);
  pages_->addTab(BuildBusesPage(), "Buses");
  auto* tracking = new QWidget;
  auto* trackingLayout = new QVBoxLayout(tracking);
  monitoring_ = new TfrmPVQVMonitoring(tracking, this, &ps_);
  trackingLayout->addWidget(monitoring_);
  pages_->addTab(tracking, "Quantities to track");
  pages_->addTab(BuildOptionsPage(), "Options");
  pages_->addTab(BuildResultsPage(), "Results");
  layout->addWidget(pages_);
  auto* bottom = new QHBoxLayout;
  close_ = new QPushButton("Close", this);
  auto* saveButton = new QPushButton("Save ...", this);
  auto* loadButton = new QPushButton("Load ...", this);
  bottom->addStretch();
  for (QPushButton* b : {saveButton, loadButton, close_}) bottom->addWidget(b);
  layout->addLayout(bottom);
  connect(saveButton, &QPushButton::clicked, this, [this] { SaveCommand(); });
  auto* loadMenu = new QMenu(this);
  // The position in the names is the mode LoadFrom takes: 0 for all content, 1 for settings only,
  // 2 for results only. Reordering the captions without changing LoadFrom would load the wrong
  // part. The mode is captured by value because the loop variable is gone when the action fires.
  for (int mode = 0; mode < 3; ++mode) {
    const char* names[3] = {"All content", "Settings only", "Results only"};
    connect(loadMenu->addAction(names[mode]), &QAction::triggered, this, [this, mode] {
      QFileDialog dialog(this, "Auxiliary Files");
      dialog.setDefaultSuffix("aux");
      dialog.setNameFilters({"Text Files (*.txt)", "Korvantine Auxiliary Files (*.aux)"});
      dialog.selectNameFilter("Korvantine Auxiliary Files (*.aux)");
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        LoadFrom(dialog.selectedFiles().front().toStdString(), mode);
    });
  }
  connect(loadButton, &QPushButton::clicked, this,
          [loadMenu, loadButton] { loadMenu->popup(loadButton->mapToGlobal(QPoint(10, loadButton->height()))); });
  connect(run_, &QPushButton::clicked, this, [this] { RunCommand(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  // Connected after the pages are added, since QTabWidget also emits currentChanged when its first
  // tab goes in. The pages are recognised by their captions, so a renamed tab needs the same
  // change here or it stops refreshing when it is opened.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (pages_->tabText(index) == "Buses") busGrid_->RefreshDisplay();
    if (pages_->tabText(index) == "Quantities to track") monitoring_->RefreshActivePage();
    if (pages_->tabText(index) == "Results") RefreshResults();
  });

  // The run state follows the option values because it sets the Run caption and the Close button.
  // The result set is dropped before RefreshResults, so that the plot page is handed the set as it
  // stands after the drop.
  LoadControlsFromOptions();
  RunStateChanged(false);
  FreeQVResultSet();
  RefreshResults();
}

// The grids belong to the window's smart pointers, while Qt deletes child widgets only in the base
// class destructor, after the members are gone. Left to Qt, the views would outlive the grids they
// refer to. Deleting a child here also takes it out of its parent, so it is not deleted twice.
TfrmQVCurves::~TfrmQVCurves() {
  if (running_) StopQVRun();
  // The views go before the grids they show.
  delete busView_;
  delete resultsView_;
}

QWidget* TfrmQVCurves::BuildBusesPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // The window owns the grid, and the view belongs to the page and keeps only a reference to the
  // grid. AfterConstruction runs before the view is made on it.
  busGrid_ = std::make_unique<TKyQVBusStringGrid>(&ps_);
  busGrid_->AfterConstruction();
  busView_ = new TKyStringGridView(*busGrid_, page);
  layout->addWidget(busView_);
  layout->addWidget(new QLabel(
      "Note: The active defined contingencies affect the selection of super buses and resulting selected buses.", page));
  auto* single = new QPushButton("Modify Selected Buses to Select Only Single Bus Per Super Bus", page);
  layout->addWidget(single);
  connect(single, &QPushButton::clicked, this, [this] { SelectSingleBusPerSuperBusCommand(); });

  auto* add = new QGroupBox("To add buses to the QV analysis, specify ...  ", page);
  auto* grid = new QGridLayout(add);
  grid->addWidget(new QLabel("A range of bus numbers", add), 0, 0);
  range_ = new QLineEdit(add);
  auto* addRange = new QPushButton("Add", add);
  grid->addWidget(range_, 0, 1);
  grid->addWidget(addRange, 0, 2);
  grid->addWidget(new QLabel("or the name of a bus", add), 1, 0);
  name_ = new QLineEdit(add);
  auto* addName = new QPushButton("Add", add);
  grid->addWidget(name_, 1, 1);
  grid->addWidget(addName, 1, 2);
  // Shared by the Add button and the Return key. Selecting the whole text afterwards lets the next
  // entry overwrite the last one without the mouse.
  const auto rangeCommand = [this] {
    AddBusRange(range_->text().toStdString());
    range_->setFocus();
    range_->selectAll();
  };
  const auto nameCommand = [this] {
    AddBusByName(name_->text().toStdString());
    name_->setFocus();
    name_->selectAll();
  };
  connect(addRange, &QPushButton::clicked, this, rangeCommand);
  connect(range_, &QLineEdit::returnPressed, this, rangeCommand);
  connect(addName, &QPushButton::clicked, this, nameCommand);
  connect(name_, &QLineEdit::returnPressed, this, nameCommand);
  autoID_ = new QCheckBox("Additionally, automatically draw curves for ", add);
  countV_ = new QSpinBox(add);
  countV_->setRange(0, 100000);
  countDVDQ_ = new QSpinBox(add);
  countDVDQ_->setRange(0, 100000);
  limitGroup_ = new QComboBox(add);
  grid->addWidget(autoID_, 2, 0);
  grid->addWidget(countV_, 2, 1);
  grid->addWidget(new QLabel("lowest-voltage buses and ", add), 2, 2);
  grid->addWidget(countDVDQ_, 3, 1);
  grid->addWidget(new QLabel("highest dv/dq buses", add), 3, 2);
  grid->addWidget(new QLabel("from limit group ", add), 4, 0);
  grid->addWidget(limitGroup_, 4, 1);
  layout->addWidget(add);
  connect(autoID_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  return page;
}

QWidget* TfrmQVCurves::BuildOptionsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* sub = new QTabWidget(page);

  auto* solution = new QWidget;
  auto* solutionLayout = new QVBoxLayout(solution);
  auto* defaults = new QGroupBox("Default solution parameters", solution);
  auto* grid = new QGridLayout(defaults);
  const char* labels[3] = {"Voltage step size (pu)", "Minimum voltage (pu)", "Maximum voltage (pu)"};
  // Addresses of the member pointers, so that the loop can assign step_, minV_ and maxV_
  // themselves. The entries must stay in the order of the labels: index 1 is the minimum voltage
  // in both arrays.
  QLineEdit** edits[3] = {&step_, &minV_, &maxV_};
  for (int k = 0; k < 3; ++k) {
    grid->addWidget(new QLabel(labels[k], defaults), k, 0);
    *edits[k] = new QLineEdit(defaults);
    grid->addWidget(*edits[k], k, 1);
  }
  grid->addWidget(Memo(Text("KYS_Memo_TheseAreaTheDefaultParameters"), defaults), 3, 0, 1, 2);
  initialAsMax_ = new QCheckBox("Use initial voltage as Vmax (applies to all buses)", defaults);
  grid->addWidget(initialAsMax_, 4, 0, 1, 2);
  solutionLayout->addWidget(defaults);
  solutionLayout->addStretch();
  sub->addTab(solution, "Solution");

  auto* ctgs = new QWidget;
  auto* ctgLayout = new QVBoxLayout(ctgs);
  doCTGs_ = new QCheckBox("Process each of the currently defined contingencies", ctgs);
  ctgLayout->addWidget(doCTGs_);
  ctgLayout->addWidget(Memo(Text("KYS_Memo_TheQVCurveUtilityAllowsYouToComp"), ctgs));
  skipBase_ = new QCheckBox("Skip base case", ctgs);
  makeSolvable_ = new QCheckBox("Attempt to make unsolvable contingencies solvable with synchronous condenser", ctgs);
  ctgLayout->addWidget(skipBase_);
  ctgLayout->addWidget(makeSolvable_);
  sub->addTab(ctgs, "Contingencies");

  auto* output = new QWidget;
  auto* outputLayout = new QVBoxLayout(output);
  auto* csv = new QGroupBox("Save results in comma-delimited format", output);
  auto* csvLayout = new QGridLayout(csv);
  save_ = new QCheckBox("Save Results to File", csv);
  file_ = new QLineEdit(csv);
  browse_ = new QPushButton("Browse", csv);
  csvLayout->addWidget(save_, 0, 0);
  csvLayout->addWidget(file_, 1, 0);
  csvLayout->addWidget(browse_, 1, 1);
  csvLayout->addWidget(
      Memo("Name the file to which to save a comma-delimited version of the results.  This will allow \n"
           "you to import the results into a spreadsheet easily.  You will NOT be able to import the \n"
           "results back into Korvanto using this format.  To write a file of results that can later be \n"
           "imported back into Korvanto, press the Save button at the bottom of this form and elect\n"
           "to save the results.",
           csv),
      2, 0, 1, 2);
  outputLayout->addWidget(csv);
  plotCurves_ = new QCheckBox("Plot curves as they are computed", output);
  plotCurves_->setToolTip(
      "Curves plotted automatically are those of the base case and of every contingency whose QVAutoplot field is "
      "YES");
  outputLayout->addWidget(plotCurves_);
  auto* qBox = new QGroupBox("When plotting V versus Q, treat Q as  ...", output);
  auto* qLayout = new QVBoxLayout(qBox);
  qSync_ = new QRadioButton("The output of the fictitious synchronous condenser (Qsync)", qBox);
  qTotal_ = new QRadioButton("The total reactive injection at the bus, including shunts but excluding load.", qBox);
  reserves_ = new QCheckBox("Include reserves (status = closed, generators on AVR, switched shunts not fixed)", qBox);
  for (QWidget* w : std::initializer_list<QWidget*>{qSync_, qTotal_, reserves_}) qLayout->addWidget(w);
  outputLayout->addWidget(qBox);
  outputLayout->addStretch();
  sub->addTab(output, "Output");
  connect(save_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  connect(browse_, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("csv");
    dialog.setNameFilter("Text files (*.csv, *.txt, *.dat, *.out) (*.CSV *.TXT *.DAT *.OUT *.csv *.txt *.dat *.out)");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      file_->setText(dialog.selectedFiles().front());
  });
  // The plot choice takes effect at once only when curves exist to show it.
  const auto plotChoice = [this] {
    // Without curves the choice stays in the buttons until ValidateAndStoreOptions stores it
    // through EntriesFromControls. With curves the option, the grid's plot quantity and the
    // display change together, so that they keep showing the same quantity.
    if (!HasQVResults(ps_)) return;
    TQVOptions::setQVPlotQAsQSync(PlotQMode());
    const auto [field, location] = QVPlotQuantityOfMode(PlotQMode());
    resultsGrid_->SetPlotQuantity(field, location);
    RefreshResults();
  };
  // One connection serves both radio buttons. They exclude each other inside their group box, so
  // choosing the total also toggles qSync_; connecting qTotal_ as well would run the choice twice
  // for one click.
  connect(qSync_, &QRadioButton::toggled, this, plotChoice);
  connect(reserves_, &QCheckBox::toggled, this, plotChoice);

  layout->addWidget(sub);
  auto* buttons = new QHBoxLayout;
  auto* setOptions = new QPushButton("Set Options", page);
  auto* restore = new QPushButton("Restore Defaults", page);
  buttons->addStretch();
  buttons->addWidget(setOptions);
  buttons->addWidget(restore);
  layout->addLayout(buttons);
  connect(setOptions, &QPushButton::clicked, this, [this] { SetOptionsCommand(); });
  connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
  return page;
}

QWidget* TfrmQVCurves::BuildResultsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  status_ = new QLabel(page);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  auto* sub = new QTabWidget(page);
  auto* listing = new QWidget;
  auto* listingLayout = new QVBoxLayout(listing);
  // The grid starts with field 15 at location 0, the pair QVPlotQuantityOfMode gives for mode 0.
  // The plot choice on the options page calls SetPlotQuantity on this grid, which is why that
  // handler may run only once this page is built.
  resultsGrid_ = std::make_unique<TQVResultsStringGrid>(&ps_, 15, 0);
  resultsGrid_->AfterConstruction();
  resultsView_ = new TKyStringGridView(*resultsGrid_, listing);
  listingLayout->addWidget(resultsView_);
  sub->addTab(listing, "Listing");
  auto* plots = new QWidget;
  auto* plotsLayout = new QVBoxLayout(plots);
  plot_ = new TfrmPVQVDataPlot(6, nullptr, plots, &ps_);
  plotsLayout->addWidget(plot_);
  sub->addTab(plots, "Plots");
  trackLimits_ = new TPVQVTrackLimitsPage(&ps_, false, nullptr);
  sub->addTab(trackLimits_, "Track Limits");
  layout->addWidget(sub);
  return page;
}

// ---- Options ----

int TfrmQVCurves::PlotQMode() const {
  // Packs two controls into the one number the options store. The reserves box turns 0 into 3 and
  // 1 into 2, so the numbers are not a pair of bits. Total injection with reserves, for example,
  // gives 2. LoadControlsFromOptions unpacks the same numbers and has to be changed together with
  // this.
  if (qSync_->isChecked()) return reserves_->isChecked() ? 3 : 0;
  return reserves_->isChecked() ? 2 : 1;
}

// Copies the stored options into the controls and overwrites entries not yet stored. It serves the
// constructor, RestoreDefaults and LoadFrom, so it must work on controls that already hold values.
void TfrmQVCurves::LoadControlsFromOptions() {
  const TQVOptionEntries e = QVOptionEntriesFromOptions();
  step_->setText(Q(e.Step));
  minV_->setText(Q(e.MinVolt));
  maxV_->setText(Q(e.MaxVolt));
  file_->setText(Q(e.OutputFile));
  save_->setChecked(e.SaveToFile);
  plotCurves_->setChecked(e.Plot);
  doCTGs_->setChecked(e.DoCTGs);
  skipBase_->setChecked(e.SkipBaseCase);
  makeSolvable_->setChecked(e.MakeSolvable);
  initialAsMax_->setChecked(e.UseInitialVAsVMax);
  {
    // Without the blockers each button set here would run the plot choice on a half-set group.
    // Going from mode 0 to mode 2 with curves present, the switch to the total comes while the
    // reserves box is still off, so mode 1 would be stored and drawn first.
    const QSignalBlocker b1(qSync_);
    const QSignalBlocker b2(qTotal_);
    const QSignalBlocker b3(reserves_);
    qSync_->setChecked(e.PlotQAsQSync == 0 || e.PlotQAsQSync == 3);
    qTotal_->setChecked(e.PlotQAsQSync == 1 || e.PlotQAsQSync == 2);
    reserves_->setChecked(e.PlotQAsQSync == 2 || e.PlotQAsQSync == 3);
  }
  // The five flag and filter pairs go in by index, 0 to 4. EntriesFromControls reads them back by
  // the same index, so both places must keep one order.
  monitoring_->LoadTrackLimits(e.TrackFlags[0], e.TrackFilters[0], e.TrackFlags[1], e.TrackFilters[1],
                               e.TrackFlags[2], e.TrackFilters[2], e.TrackFlags[3], e.TrackFilters[3],
                               e.TrackFlags[4], e.TrackFilters[4]);
  // Cleared first because this method runs more than once and would otherwise repeat the names. A
  // stored name that matches no limit set gives index -1, which leaves the box without a choice.
  limitGroup_->clear();
  for (int i = 0; i < ps_.LimitSetCount(); ++i)
    if (const TLimitSet* set = ps_.GetLimitSetByIndex(i)) limitGroup_->addItem(Q(set->GetName()));
  limitGroup_->setCurrentIndex(limitGroup_->findText(Q(e.LimitGroup)));
  autoID_->setChecked(e.AutoID);
  resultsGrid_->SetIndividualFilesDir(QVIndividualFilesDir());
  // The spin box clamps what it is given, so a stored count outside 0 to 100000 shows as the
  // nearest end of that range.
  countV_->setValue(e.AutoIDBusV);
  countDVDQ_->setValue(e.AutoIDdVdQ);
  // A check box emits toggled only when its state changes. The explicit call sets the dependent
  // controls also when the loaded value equals the one already shown, as on the first load with an
  // unticked box.
  UpdateEnabling();
}

// Collects the entries without checking them. The step and the voltage limits stay text here;
// reading them as numbers is left to ValidateAndStoreQVOptions, which can then report a bad entry.
TQVOptionEntries TfrmQVCurves::EntriesFromControls() const {
  TQVOptionEntries e;
  e.Step = step_->text().toStdString();
  e.MinVolt = minV_->text().toStdString();
  e.MaxVolt = maxV_->text().toStdString();
  e.SaveToFile = save_->isChecked();
  e.OutputFile = file_->text().toStdString();
  e.AutoID = autoID_->isChecked();
  // With no limit group chosen the index is -1, and an empty name is stored.
  e.LimitGroup = limitGroup_->currentIndex() >= 0 ? limitGroup_->currentText().toStdString() : std::string();
  e.AutoIDBusV = countV_->value();
  e.AutoIDdVdQ = countDVDQ_->value();
  e.Plot = plotCurves_->isChecked();
  e.DoCTGs = doCTGs_->isChecked();
  e.SkipBaseCase = skipBase_->isChecked();
  e.MakeSolvable = makeSolvable_->isChecked();
  e.UseInitialVAsVMax = initialAsMax_->isChecked();
  e.PlotQAsQSync = PlotQMode();
  for (int k = 0; k < 5; ++k) {
    e.TrackFlags[static_cast<std::size_t>(k)] = monitoring_->TrackLimitFlag(k);
    e.TrackFilters[static_cast<std::size_t>(k)] = monitoring_->TrackLimitFilter(k);
  }
  return e;
}

// Passes the entries by reference to the check, which may rewrite the texts, and shows them again
// whether or not it succeeds. The bus settings are purged only on success, because they are
// compared with the options just stored. On failure errorText holds the reason, and showing it is
// left to the caller.
bool TfrmQVCurves::ValidateAndStoreOptions(std::string& errorText) {
  TQVOptionEntries e = EntriesFromControls();
  const bool ok = ValidateAndStoreQVOptions(e, &ps_, errorText);
  // The edits show what was read (a decimal comma becomes a point).
  step_->setText(Q(e.Step));
  minV_->setText(Q(e.MinVolt));
  maxV_->setText(Q(e.MaxVolt));
  if (ok) {
    // Bus settings that now equal the options' are the options' again.
    for (TBus* bus : ps_.Buses()) bus->PurgeQVConstraints();
    busGrid_->RefreshDisplay();
  }
  return ok;
}

bool TfrmQVCurves::SetOptionsCommand() {
  std::string error;
  if (ValidateAndStoreOptions(error)) return true;
  KyShowMessage(Wide("KYS_Msg_ThefollowingerroroccurredYoumustcorrectthiserrorbe:1") + u"\n\n" + UTF8ToWide(error) +
                    u"\n\n" + Wide("KYS_Msg_ThefollowingerroroccurredYoumustcorrectthiserrorbe:2") +
                    Wide("KYS_Msg_ThefollowingerroroccurredYoumustcorrectthiserrorbe:3"),
                false);
  return false;
}

// The reset acts on the option class itself, not merely on the edits, so it holds without pressing
// Set Options. The controls are then read back from the options, in that order, or they would go
// on showing the old values.
void TfrmQVCurves::RestoreDefaults() {
  TQVOptions::ClassInfo().initFieldsFromFactory();
  LoadControlsFromOptions();
}

void TfrmQVCurves::UpdateEnabling() {
  file_->setEnabled(save_->isChecked());
  browse_->setEnabled(save_->isChecked());
  // The list type is spelled out because the spin boxes and the combo box are different pointer
  // types, from which the loop could not deduce one.
  for (QWidget* w : std::initializer_list<QWidget*>{countV_, countDVDQ_, limitGroup_}) w->setEnabled(autoID_->isChecked());
}

// ---- Buses ----

int TfrmQVCurves::AddBusRange(const std::string& text) {
  // Returns how many buses were newly selected, which is 0 for a text that does not parse. Buses
  // already selected are left out of the count: if the ranges cover buses 101, 102 and 103 and 102
  // is selected, the result is 2. The grid is redrawn only when something changed.
  const TIntegerRangeList ranges = TIntegerRangeList::CreateFromText(text, true);
  if (!ranges.Valid) return 0;
  int added = 0;
  for (TBus* bus : ps_.Buses())
    if (!bus->GetSelected() && ranges.IndexOfValue(bus->GetBusNum()) >= 0) {
      bus->SetSelected(true);
      ++added;
    }
  if (added > 0) busGrid_->RefreshDisplay();
  return added;
}

// Compares trimmed names without regard to case and stops at the first match in bus order. Where
// several buses share a name, only that first one is selected. A match that was already selected
// still returns true.
bool TfrmQVCurves::AddBusByName(const std::string& name) {
  const QString wanted = QString::fromStdString(TrimCopy(name));
  for (TBus* bus : ps_.Buses())
    if (QString::fromStdString(TrimCopy(bus->GetName())).compare(wanted, Qt::CaseInsensitive) == 0) {
      bus->SetSelected(true);
      busGrid_->RefreshDisplay();
      return true;
    }
  return false;
}

void TfrmQVCurves::SelectSingleBusPerSuperBusCommand() {
  SelectSingleBusPerSuperBus(ps_, GetKyLogSink());
  busGrid_->RefreshDisplay();
}

// ---- Running ----

void TfrmQVCurves::PrepareRun() {
  // Common start of RunCommand and RunHandOff. It drops the last run's mirror set and plots, hands
  // the monitoring page's filters to the limits page, and installs the progress hook, which both
  // callers clear again after the run.
  FreeQVResultSet();
  plot_->ClearAll();
  trackLimits_->TakeFilters(*monitoring_);
  // The run lets the window's events through between its steps: the Run button, which reads
  // Stop meanwhile, ends it at the next step.
  SetQVProgressHook([](const TQVProgress&) {
    // Handling events here means that clicks reach this window while the run is still on the call
    // stack. RunCommand can thus be entered a second time; it then calls StopQVRun, and the hook's
    // false result ends the run. Code reachable from the window's controls has to allow for this.
    QCoreApplication::processEvents();
    return IsQVRunning();
  });
}

// The same button starts and stops. The call that finds running_ set only asks for the stop and
// returns; the outer call, still waiting for RunQVAnalysis, does the clearing up and the refresh.
void TfrmQVCurves::RunCommand() {
  if (running_) {
    StopQVRun();
    return;
  }
  PrepareRun();
  // The lambda bounds the life of the in-use mark. It is released as soon as the run returns,
  // before an error message can hold the window open.
  const std::string error = [this] {
    const TKyCaseInUse inUse;  // the case stays until the run returns
    return RunQVAnalysis(ps_, this, false);
  }();
  SetQVProgressHook({});
  // Runs on success, error and stop alike, so the button reads Run again and Close is enabled
  // however the run ended.
  RunStateChanged(false);
  if (!error.empty()) ShowError(error);
  RefreshResults();
}

// ---- Settings and results files ----

void TfrmQVCurves::SaveCommand() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("aux");
  dialog.setNameFilters({"Auxiliary files (*.aux)", "Text files (*.txt)"});
  // An existing file is asked about when it is opened (overwrite, append or cancel).
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string file = dialog.selectedFiles().front().toStdString();
  TfrmQVCurveToolSettingsConfirm confirm(this);
  confirm.SaveContingencies()->setChecked(true);
  confirm.SaveSolutionOptions()->setChecked(true);
  confirm.SaveResults()->setChecked(HasQVResults(ps_));
  confirm.SaveResults()->setEnabled(HasQVResults(ps_));
  std::string error;
  // The entries are stored before anything is written because SaveTo passes the case to the
  // writer, not the controls. A bad entry does not stop the save: the options are unticked and
  // locked, and the other parts can still be saved.
  if (!ValidateAndStoreOptions(error)) {
    KyShowMessage(UTF8ToWide(error) + u"\n" + Wide("KYS_Msg_Theoptionswillnotbesavedtodisk"), false);
    confirm.SaveOptions()->setChecked(false);
    confirm.SaveOptions()->setEnabled(false);
  }
  if (confirm.exec() != QDialog::Accepted) return;
  SaveTo(file, confirm.Choices());
}

// Gathers the result lines before the file is opened: first the curves of the buses, then their
// mirror in the PV result framework, if there is such a set. Without the results choice the list
// stays empty.
bool TfrmQVCurves::SaveTo(const std::string& fileName, const TToolSettingsChoices& choices) {
  std::vector<std::string> results;
  if (choices.Results) {
    results = WriteQVCurvesAux(CaseQVCurves(ps_), ',', QVIndividualFilesDir());
    if (const TKyQVResultListContainerSet* set = QVResultSet()) {
      const std::vector<std::string> mirror = WritePVAuxResults(*set, ',');
      results.insert(results.end(), mirror.begin(), mirror.end());
    }
  }
  std::string error;
  const bool ok = TCustomAuxFileData::WriteAuxFileOutput(
      fileName,
      [&](std::ostream& out, std::string& reason) {
        return WriteToolSettings(out, ps_, "QVCurve_Options", "THE FOLLOWING ARE THE QV CURVE TOOL OPTIONS", choices,
                                 results, reason);
      },
      error);
  // A false result with no error text means that the question about an existing file was
  // cancelled. That is the user's own choice, so no message appears.
  if (!ok && error.empty()) return false;  // cancelled
  if (!ok)
    ShowError(WideToUTF8(Wide("KYS_Msg_ThefollowingerroroccurredTheQVcurveoptionswerenots:1")) + "\n\n" + error +
              "\n\n" + WideToUTF8(Wide("KYS_Msg_ThefollowingerroroccurredTheQVcurveoptionswerenots:2")) +
              WideToUTF8(Wide("KYS_Msg_ThefollowingerroroccurredTheQVcurveoptionswerenots:3")));
  return ok;
}

// The stream opened here serves as the test that the file can be read, in every mode. Only mode 2
// reads on from it; the other modes close it and let LoadAuxFile open the file by name.
bool TfrmQVCurves::LoadFrom(const std::string& fileName, int mode) {
  std::ifstream in(fileName, std::ios::binary);
  SkipByteOrderMark(in);
  if (!in) {
    ShowError(WideToUTF8(Wide("KYS_Msg_ThefollowingerroroccurredwhiletryingtoreadthefileT:1")) +
              WideToUTF8(Wide("KYS_Msg_ThefollowingerroroccurredwhiletryingtoreadthefileT:2")) + fileName + ":\n\n" +
              "The file cannot be opened." + "\n\n" +
              WideToUTF8(Wide("KYS_Msg_ThefollowingerroroccurredwhiletryingtoreadthefileT:3")));
    return false;
  }
  bool ok = true;
  if (mode == 2) {
    // Results only; the load of all content reads the curves with the rest.
    std::vector<std::string> lines;
    // The file is opened in binary, so lines ending in CR LF keep their CR after getline. It is
    // removed here because the reader is given bare lines.
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    ReadQVCurvesAux(lines, ps_, GetKyLogSink());
  } else {
    in.close();
    // The selection is cleared before the load, so that buses the file selects do not add to those
    // selected earlier.
    for (TBus* bus : ps_.Buses()) bus->SetSelected(false);
    TKyGenericDataModel* model = &ps_;
    std::string error;
    ok = LoadAuxFile(fileName, model, KyAuxFileKindAux, GetKyLogSink(), error);
    if (!ok) ShowError(error);
    busGrid_->RefreshDisplay();
    monitoring_->RefreshActivePage();
  }
  // Loading may have changed the options, so the controls are filled again. Otherwise the next
  // ValidateAndStoreOptions, which closing the window also calls, would write the old entries over
  // the loaded ones.
  LoadControlsFromOptions();
  if (mode != 1) RefreshResults();
  return ok;
}

// Runs a study handed over by another tool. Scenarios, limits and plot quantity come from the
// hand-off, not from this window's controls. An error goes back in errorText instead of being
// shown, and a second run is refused while one is going on.
bool TfrmQVCurves::RunHandOff(TPVQVHandOff& h, std::string& errorText) {
  if (running_) {
    errorText = "A QV run is going on.";
    return false;
  }
  std::vector<TQVScenario> scenarios;
  if (h.Scenarios) {
    for (int i = 0; i < h.Scenarios->Count(); ++i) {
      // The state is wrapped in a shared pointer whose deleter does nothing, because the list
      // remains its owner. The hand-off's list must therefore outlive RunQVScenarios.
      const TCtgRecAndCase* entry = h.Scenarios->Items(i);
      TQVScenario s;
      s.Contingency = entry->GetContingency();
      s.LockMask = entry->GetOption();
      // The list keeps its states for the whole run.
      if (TSystemState* state = entry->GetState()) s.State = std::shared_ptr<TSystemState>(state, [](TSystemState*) {});
      scenarios.push_back(std::move(s));
    }
  } else {
    // No list at all means one default scenario. A list that is present but empty gives no
    // scenarios.
    scenarios.push_back(TQVScenario{});
  }
  TQVRunSettings settings;
  settings.UseInitialVAsVMax = h.UseInitialVAsVMax;
  settings.ApplyRelativeLimits = h.ApplyRelativeLimits;
  settings.RelMaxOffset = h.RelMaxOffset;
  settings.RelMinOffset = h.RelMinOffset;
  settings.PlotField = h.PlotField;
  settings.PlotLocation = h.PlotLocation;
  settings.ContinueUnsolved = h.ContinueUnsolved;
  // Declared outside the branch so that a captured state lives until the method returns; the run
  // receives it only by reference. It is filled just when the hand-off brings no reference state,
  // and before the run starts.
  std::unique_ptr<TSystemState> present;
  TSystemState* reference = h.ReferenceState;
  if (!reference) {
    present = std::make_unique<TSystemState>(ps_, false);
    present->Capture(false, false);
    reference = present.get();
  }
  PrepareRun();
  // Set before the run so that the button already acts as Stop and closeEvent refuses to close
  // while the hook handles events. A window that deletes itself on closing could otherwise vanish
  // beneath this call.
  RunStateChanged(true);
  const bool ok = RunQVScenarios(ps_, this, settings, scenarios, *reference, errorText);
  SetQVProgressHook({});
  RunStateChanged(false);
  RefreshResults();
  return ok;
}

// ---- Display ----

void TfrmQVCurves::ShowStatus(const std::string& text) {
  status_->setText(Q(text));
  // Paints at once. A plain update would wait for the event loop, which does not get its turn
  // while a step of the run is computing.
  status_->repaint();
}

// The one place that changes running_, which RunCommand, RunHandOff, closeEvent and the destructor
// read. Disabling Close covers only that button; the title bar's close box is held off by
// closeEvent.
void TfrmQVCurves::RunStateChanged(bool running) {
  running_ = running;
  run_->setText(running ? Text("KYS_Cap_Stop") : QString("Run"));
  close_->setEnabled(!running);
}

// Any result other than Yes counts as a refusal to continue.
bool TfrmQVCurves::AskContinueUnsolved(const std::string& question) {
  return KyMessageDlg(UTF8ToWide(question), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) ==
         KyResultYes;
}

void TfrmQVCurves::ShowError(const std::string& text) { KyShowMessage(UTF8ToWide(text), false); }

// Gives the field and location that TQVResultObject::GetFieldValue takes. Mode 2 gives field 1145
// at location 1, the total plus the reserve term: a point with QTot 50 and QRes 20 plots as 70. A
// number outside 1 to 3 falls back to the condenser output.
std::pair<std::uint16_t, int> QVPlotQuantityOfMode(int mode) {
  switch (mode) {
    case 1: return {1145, 0};
    case 2: return {1145, 1};
    case 3: return {2962, 0};
    default: return {15, 0};
  }
}

// Brings the views into line with the present results. The plot is handed the set anew each time
// because FreeQVResultSet discards the earlier one at the start of a run.
void TfrmQVCurves::RefreshResults() {
  busGrid_->RefreshDisplay();
  resultsGrid_->RefreshDisplay();
  trackLimits_->RefreshAll();
  plot_->SetResultSet(QVResultSet());
}

void TfrmQVCurves::PlotCurve(const TQVResultListContainer& curve, std::uint16_t field, int location) {
  // PlotQVCurve takes a curve it may change, hence the cast. The windows it makes are gathered in
  // autoPlots_ so that closeEvent can delete them. A null window means there is nothing to show,
  // and the run goes on.
  std::string error;
  // The engine hands the finished curve; its points are still in memory.
  if (TfrmQVPlot* window =
          PlotQVCurve(const_cast<TQVResultListContainer&>(curve), field, location, {}, this, &autoPlots_, error))
    window->Info()->ShowPlot(1, false);
}

// Closing also stores the options, so a bad entry keeps the window open until it is corrected. The
// loop over autoPlots_ ends only because a deleted plot window leaves the list; it takes the last
// one each time.
void TfrmQVCurves::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  std::string error;
  if (!ValidateAndStoreOptions(error)) {
    KyShowMessage(UTF8ToWide(error) + u"\n" + ToolText("KYS_Msg_Youmustfixthisproblembeforeyoucancontinue:1") +
                      ToolText("KYS_Msg_Youmustfixthisproblembeforeyoucancontinue:2"),
                  false);
    event->ignore();
    return;
  }
  while (autoPlots_.Count() > 0) delete autoPlots_.Items(autoPlots_.Count() - 1);
  TRootDialogNonKyForm::closeEvent(event);
}

void InstallQVForms() {
  SetPVQVLauncher([](TPVQVHandOff& h, std::string& errorText) {
    if (!h.Case) {
      errorText = "There is no case to study.";
      return false;
    }
    // A display that is absent or is not a widget gives null here, and the main window becomes the
    // owner instead.
    auto* owner = dynamic_cast<QWidget*>(h.Display);
    auto* form = new TfrmQVCurves(owner ? owner : PVQVMainWindow(), *h.Case);
    form->setAttribute(Qt::WA_DeleteOnClose, true);
    // Shown before the run, since RunHandOff returns only when the run is over. The form then
    // stays open with its results and deletes itself when the user closes it.
    form->show();
    return form->RunHandOff(h, errorText);
  });
}

TfrmQVCurves* ShowQVCurvesForm(TPowerSystem& ps) {
  // Keeps a single window for the program. The guarded pointer turns null when the window deletes
  // itself on closing, so the next call makes a new one instead of using a dangling pointer.
  static QPointer<TfrmQVCurves> window;
  // A window holds a reference to its case and cannot be moved to another, so one opened for a
  // different case is deleted. That also clears the guarded pointer, and the next test creates the
  // replacement. Deleting bypasses closeEvent, so entries not yet stored are dropped.
  if (window && &window->Case() != &ps) delete window.data();
  if (!window) {
    window = new TfrmQVCurves(PVQVMainWindow(), ps);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
  }
  window->show();
  window->raise();
  return window.data();
}

}  // namespace ky
