// The fault analysis form (see FaultForm.h).
#include "analysis/fault/forms/FaultForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "analysis/fault/FaultFormRules.h"
#include "analysis/fault/FaultGrids.h"
#include "analysis/fault/forms/MutImpDisplay.h"
#include "analysis/fault/FaultSequenceData.h"
#include "analysis/fault/OlderSequenceData.h"
#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "ui/MessageSink.h"
#include "ui/forms/ContainerPlacement.h"
#include "ui/forms/MultChoice.h"

namespace ky {

namespace {

// Section name under which GetMsgText looks up every message key used in this form, including the
// keys PlanFault returns in plan.MessageKey.
constexpr const char* kSection = "FaultDlg";
// Converts the IEC angle between the degrees shown in the form and the radians the solver holds:
// 30 typed is stored as about 0.5236, and LoadFromSolver multiplies by 180 / kPi to show 30 again.
constexpr double kPi = 3.1415926535897932385;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Gives a bus as its number followed by its name without the padding blanks, so bus 12 named
// "NORTH   " reads "12 (NORTH)".
QString BusText(const TBus& bus) {
  return QString::number(bus.GetBusNum()) + " (" + Text(std::string(TrimBlankView(bus.GetName()))) + ")";
}

// The id given here is what the group's idClicked signal later delivers. Several handlers pass it
// straight on as a mode or profile number, so ids must stay equal to the values the solver and the
// case settings use.
QRadioButton* Radio(QWidget* owner, QButtonGroup* group, const char* caption, int id) {
  auto* button = new QRadioButton(QString::fromUtf8(caption), owner);
  group->addButton(button, id);
  return button;
}

}  // namespace

// Builds the pages first, then copies the solver's state into the controls, and connects the
// signals last. Fault settings live in the solver, in its static profile options and in the case's
// FaultSettings, not in the form, so closing the form and opening another shows the same state
// again.
TFaultForm::TFaultForm(QWidget* owner, TPowerSystem& ownerCase)
    : TKyMultipleStringGridContainerForm(owner), case_(ownerCase) {
  CloseOnEscape = true;
  setWindowTitle("Fault Analysis");
  setProperty("helpContext", 1413);  // F1 and the program's help
  // Held as a callable member so that the question of which terminal to fault can be answered
  // without this dialog. A cancelled dialog returns 2, the index of the third item RunChoice
  // offers ("Neither, cancel calculation"), so cancelling and declining end the same way.
  chooser_ = [this](const QStringList& items) {
    std::vector<TKyChooserItem> choices;
    for (const QString& item : items) choices.push_back({item.toStdU16String(), nullptr});
    TfrmMultipleChoice choice(this);
    choice.SetChoices(choices);
    choice.SetCaptionAndExplanation("Fault Analysis", QString());
    choice.SetUseRadioGroup(true);
    return choice.exec() == QDialog::Accepted ? choice.GetChoiceIndex() : 2;
  };
  pages_ = new QTabWidget(this);
  auto* tabs = pages_;
  // Each grid's view sits on a page of its own, around which the grid bars dock while the
  // grid is in view.
  const auto addView = [this](TKyStringGrid& grid, QWidget* parent) {
    // Every grid goes through this helper, and both lists it fills matter later: views_ is what
    // the destructor deletes, and gridPages_ is how RefreshVisibleGrid finds the page to dock the
    // bars on. The pairs hold the grid's address, so a grid must not be replaced after it was
    // added.
    grid.AfterConstruction();
    auto* page = new QWidget(parent);
    QWidget* holder = AddToolbarDockHolder(page);
    auto* view = new TKyStringGridView(grid, holder);
    holder->layout()->addWidget(view);
    AddGridView(view);
    views_.push_back(view);
    gridPages_.emplace_back(&grid, page);
    return page;
  };
  // ---- Fault Data ----
  auto* dataPage = new QWidget(tabs);
  auto* dataLayout = new QVBoxLayout(dataPage);
  auto* location = new QGroupBox("Fault Location", dataPage);
  auto* locationGroup = new QButtonGroup(this);
  busFault_ = Radio(location, locationGroup, "Bus Fault", 0);
  inLineFault_ = Radio(location, locationGroup, "In-Line Fault", 1);
  auto* locationLayout = new QHBoxLayout(location);
  locationLayout->addWidget(busFault_);
  locationLayout->addWidget(inLineFault_);
  dataLayout->addWidget(location);
  auto* place = new QFormLayout;
  auto* chooserPanel = new QFrame(dataPage);
  chooserPanel->setMinimumHeight(200);
  location_ = new TfrmReturnObject(this, &case_, &TBus::StaticClass());
  location_->EmbedInPanel(chooserPanel);
  location_->Initialize();
  // Embedded without its filter, search-button and count panels (typing still searches).
  location_->HideFilterSearchAndNumberPanels();
  percent_ = new QSpinBox(dataPage);
  percent_->setRange(0, 100);
  dataLayout->addWidget(chooserPanel, 1);
  place->addRow("Location %", percent_);
  dataLayout->addLayout(place);
  auto* type = new QGroupBox("Fault Type", dataPage);
  auto* typeGroup = new QButtonGroup(this);
  auto* typeLayout = new QVBoxLayout(type);
  const char* const typeCaptions[] = {"Single Line-to-Ground", "Line-to-Line", "3 Phase Balanced",
                                      "Double Line-to-Ground"};
  // The button's position is the fault type itself: RunChoice passes the index to CalculateFault
  // and LoadFromSolver uses FaultType() as the index. Reordering the captions would therefore
  // change which fault is calculated, for example 2 is the three phase balanced fault.
  for (int k = 0; k < 4; ++k) typeLayout->addWidget(types_[k] = Radio(type, typeGroup, typeCaptions[k], k));
  dataLayout->addWidget(type);
  auto* impedance = new QFormLayout;
  r_ = new QLineEdit(dataPage);
  x_ = new QLineEdit(dataPage);
  impedance->addRow("R : ", r_);
  impedance->addRow("X : ", x_);
  dataLayout->addLayout(impedance);
  auto* current = new QGroupBox("Fault Current", dataPage);
  auto* currentLayout = new QFormLayout(current);
  currentMag_ = new QLineEdit(current);
  currentAng_ = new QLineEdit(current);
  currentMag_->setReadOnly(true);
  currentAng_->setReadOnly(true);
  currentLayout->addRow("Magnitude:", currentMag_);
  currentLayout->addRow("Angle:", currentAng_);
  auto* unitsGroup = new QButtonGroup(this);
  perUnit_ = Radio(current, unitsGroup, "p.u.", 0);
  amps_ = Radio(current, unitsGroup, "Amps", 1);
  currentLayout->addRow(perUnit_, amps_);
  dataLayout->addWidget(current);
  visualizeGroup_ = new QGroupBox("Oneline Display", dataPage);
  auto* visualizeButtons = new QButtonGroup(this);
  auto* visualizeLayout = new QGridLayout(visualizeGroup_);
  const char* const visualizeCaptions[] = {"Normal", "All Phases", "Phase A", "Phase B", "Phase C"};
  // Ids 0 to 4 are stored as the case's DisplayMode, with 0 as the normal display. The buttons
  // fill rows of three, so "Phase B" (k = 3) lands in row 1, column 0.
  for (int k = 0; k < 5; ++k)
    visualizeLayout->addWidget(visualize_[k] = Radio(visualizeGroup_, visualizeButtons, visualizeCaptions[k], k), k / 3,
                               k % 3);
  dataLayout->addWidget(visualizeGroup_);
  // The fault data of every element kind, one tab each.
  infoTabs_ = new QTabWidget(dataPage);
  const char* const infoCaptions[] = {"Buses", "Lines", "Generators", "Loads", "Switched Shunts"};
  // The tab index doubles as the TFaultGridKind of its grid, and RefreshVisibleGrid hands the same
  // index to DataGrid. Captions, enumerators and tabs must keep one order.
  for (int k = 0; k < 5; ++k) {
    dataGrids_[static_cast<std::size_t>(k)] =
        std::make_unique<TKyFaultDataStringGrid>(static_cast<TFaultGridKind>(k), &case_);
    infoTabs_->addTab(addView(*dataGrids_[static_cast<std::size_t>(k)], infoTabs_), infoCaptions[k]);
  }
  dataLayout->addWidget(infoTabs_, 1);
  tabs->addTab(dataPage, "Fault Data");
  // ---- Fault Options ----
  auto* options = new QWidget(tabs);
  auto* optionsLayout = new QVBoxLayout(options);
  auto* profile = new QGroupBox("Pre Fault Profile", options);
  auto* profileGroup = new QButtonGroup(this);
  auto* profileLayout = new QVBoxLayout(profile);
  const char* const profileCaptions[] = {"Solved Power Flow", "Flat IEC-909", "Flat Classical"};
  for (int k = 0; k < 3; ++k) profileLayout->addWidget(profiles_[k] = Radio(profile, profileGroup, profileCaptions[k], k));
  optionsLayout->addWidget(profile);
  ratioOne_ = new QCheckBox("XF turns ratios set to 1.0", options);
  chargingZero_ = new QCheckBox("Line charging set to 0", options);
  optionsLayout->addWidget(ratioOne_);
  optionsLayout->addWidget(chargingZero_);
  auto* shunts = new QGroupBox("Shunt Elements", options);
  auto* shuntGroup = new QButtonGroup(this);
  auto* shuntLayout = new QVBoxLayout(shunts);
  const char* const shuntCaptions[] = {"Normal", "+ Sequence 0", "All Sequences 0"};
  for (int k = 0; k < 3; ++k) shuntLayout->addWidget(shuntModes_[k] = Radio(shunts, shuntGroup, shuntCaptions[k], k));
  optionsLayout->addWidget(shunts);
  auto* iec = new QFormLayout;
  iecVolt_ = new QLineEdit(options);
  iecAngle_ = new QLineEdit(options);
  iec->addRow("Voltage", iecVolt_);
  iec->addRow("Gen. PF", iecAngle_);
  optionsLayout->addLayout(iec);
  auto* mutuals = new QGroupBox("Mutual Impedances", options);
  auto* mutualsLayout = new QVBoxLayout(mutuals);
  mutualGrid_ = std::make_unique<TMutImpStringGrid>(&case_);
  // The grid calls this to edit a record. The dialog's own result is ignored; SavedAny decides
  // what is reported back, so a save followed by a cancel is judged by the save.
  mutualGrid_->Editor = [this](TMutualImpSC* record) {
    TMutImpDisplay dialog(this, case_, record);
    dialog.exec();
    return dialog.SavedAny();
  };
  mutualsLayout->addWidget(addView(*mutualGrid_, mutuals));
  optionsLayout->addWidget(mutuals, 1);
  tabs->addTab(options, "Fault Options");
  // ---- Matrices ----
  matricesPage_ = new QWidget(tabs);
  auto* matricesLayout = new QVBoxLayout(matricesPage_);
  matrixTabs_ = new QTabWidget(matricesPage_);
  const char* const matrixCaptions[] = {"Positive Sequence", "Negative Sequence", "Zero Sequence"};
  // k is the sequence number the solver's matrices are stored under: 0 positive, 1 negative, 2
  // zero.
  for (int k = 0; k < 3; ++k) {
    matrixGrids_[static_cast<std::size_t>(k)] = std::make_unique<TKySequenceMatrix>(k, &case_);
    matrixTabs_->addTab(addView(*matrixGrids_[static_cast<std::size_t>(k)], matrixTabs_), matrixCaptions[k]);
  }
  matricesLayout->addWidget(matrixTabs_);
  tabs->addTab(matricesPage_, "Matrices");

  auto* buttons = new QHBoxLayout;
  calculate_ = new QPushButton("Calculate", this);
  calculate_->setDefault(true);
  clear_ = new QPushButton("Clear", this);
  auto* close = new QPushButton("Close", this);
  clearClose_ = new QPushButton("Clear/Close", this);
  load_ = new QPushButton("Load Data", this);
  save_ = new QPushButton("Save Data", this);
  buttons->addWidget(calculate_);
  buttons->addWidget(clear_);
  buttons->addWidget(load_);
  buttons->addWidget(save_);
  buttons->addWidget(clearClose_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs);
  layout->addLayout(buttons);

  // Runs before any signal is connected, so filling the controls cannot write half-loaded values
  // back to the solver. It also means that no tab or option handler has run yet, which is why the
  // constructor ends with its own RefreshVisibleGrid.
  LoadFromSolver();
  connect(calculate_, &QPushButton::clicked, this, [this] { Calculate(); });
  connect(clear_, &QPushButton::clicked, this, [this] { Clear(); });
  // The file types of Load Data and Save Data and the form of each: the auxiliary form, the
  // older sequence-data form (record kind 12) or a PTI sequence file of its revision.
  const QStringList filters = {"Korvanto Auxiliary File (*.aux)", "Korvanto v5-7 Sequence Data (*.aux)",
                               "PTI Sequence Data File v30 (*.seq)", "PTI Sequence Data File v27-29 (*.seq)",
                               "PTI Sequence Data File v24-26 (*.seq)"};
  // Turns the chosen filter into the number LoadData and SaveData branch on: 0 for the auxiliary
  // form, 12 for the older form, otherwise the PTI revision. The two lists run in parallel, so the
  // fourth filter (v27-29, index 3) gives 27. A filter that is not found counts as the auxiliary
  // form. A new filter needs its entry at the same place in kForms and a wider index check.
  const auto revisionOf = [filters](const QString& chosen) {
    constexpr int kForms[] = {0, KyOlderTextSequenceData, 30, 27, 24};
    const int index = static_cast<int>(filters.indexOf(chosen));
    return index >= 0 && index < 5 ? kForms[index] : 0;
  };
  connect(load_, &QPushButton::clicked, this, [this, filters, revisionOf] {
    QString chosen;
    const QString file = QFileDialog::getOpenFileName(this, "Load Data", {}, filters.join(";;"), &chosen);
    if (!file.isEmpty()) LoadData(file.toStdString(), revisionOf(chosen));
  });
  connect(save_, &QPushButton::clicked, this, [this, filters, revisionOf] {
    QString chosen;
    QString file = QFileDialog::getSaveFileName(this, "Save Data", {}, filters.join(";;"), &chosen);
    if (file.isEmpty()) return;
    const int revision = revisionOf(chosen);
    // An extension the user typed is kept, whatever the form; a bare name gets the one that fits.
    // With revision 30, "case1" becomes "case1.seq" while "case1.txt" stays as it is.
    if (QFileInfo(file).suffix().isEmpty())
      file += revision == 0 || revision == KyOlderTextSequenceData ? ".aux" : ".seq";
    SaveData(file.toStdString(), revision);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(clearClose_, &QPushButton::clicked, this, [this] {
    Clear();
    reject();
  });
  for (QTabWidget* pages : {pages_, infoTabs_, matrixTabs_})
    connect(pages, &QTabWidget::currentChanged, this, [this](int) { RefreshVisibleGrid(); });
  // idClicked comes from the user's clicks and not from setChecked. Code that checks one of these
  // buttons itself must therefore call the matching handler too, as ResultsChanged does with
  // DisplayModeChanged(0) and SelectFaultedBus with LocationKindChanged.
  connect(visualizeButtons, &QButtonGroup::idClicked, this, [this](int id) { DisplayModeChanged(id); });
  connect(locationGroup, &QButtonGroup::idClicked, this, [this](int) { LocationKindChanged(); });
  // The unit is a static setting of the solver class, so it has to be set before the texts and
  // grids are rebuilt from it. Sending the current display mode again changes nothing in the
  // settings but makes the fault displays redraw in the new unit; the normal display is left
  // alone.
  connect(unitsGroup, &QButtonGroup::idClicked, this, [this](int id) {
    TPowerSystemSC::SetShowCurrentsInAmps(id == 1);
    ShowFaultCurrent();
    if (isVisible()) RefreshVisibleGrid();
    if (case_.FaultSettings().DisplayMode != 0) DisplayModeChanged(case_.FaultSettings().DisplayMode);
  });
  connect(profileGroup, &QButtonGroup::idClicked, this, [this](int id) {
    TPowerSystemSC::SetPreFaultProfile(id);
    ProfileChanged();
  });
  connect(shuntGroup, &QButtonGroup::idClicked, this, [this](int) { WriteProfileOptions(); });
  connect(ratioOne_, &QCheckBox::toggled, this, [this](bool) { WriteProfileOptions(); });
  connect(chargingZero_, &QCheckBox::toggled, this, [this](bool) { WriteProfileOptions(); });
  connect(iecVolt_, &QLineEdit::editingFinished, this, [this] {
    TPowerSystemSC::SetIECVoltage(ShortStrToRealDef(iecVolt_->text().toStdString(), 1.0));
  });
  // The field captioned "Gen. PF" takes an angle in degrees, not a power factor between 0 and 1.
  // The fallback is 0 here and 1.0 for the voltage above.
  connect(iecAngle_, &QLineEdit::editingFinished, this, [this] {
    TPowerSystemSC::SetIECPowerFactorAngle(ShortStrToRealDef(iecAngle_->text().toStdString(), 0) * kPi / 180);
  });
  RefreshVisibleGrid();
}

// The grids are members and are destroyed after this body, but before the base class deletes its
// child widgets. Left to Qt, the views would outlive the grids they refer to. Deleting a child
// widget here takes it out of its parent, so Qt does not delete it a second time.
TFaultForm::~TFaultForm() {
  // The views go before the grids they show.
  for (TKyStringGridView* view : views_) delete view;
}

// Close, Escape and Clear/Close all come through here by way of reject, so the notice is sent
// however the form is left. It goes out before the base class closes the form.
void TFaultForm::done(int result) {
  // The results stay (until Clear); the displays redraw without the form.
  NotifyFaultDisplays(TFaultDisplayNotice::RefreshDisplays, Solver());
  TKyMultipleStringGridContainerForm::done(result);
}

// Brings the grid in view up to date and leaves the others until their tab is opened. The
// visibility of the Matrices tab is set before the current index is read, because hiding the page
// in view makes Qt move to another tab. That move emits currentChanged, which enters this method
// again; the outer call then continues with the new index.
void TFaultForm::RefreshVisibleGrid() {
  const bool valid = Solver().ResultsValid();
  pages_->setTabVisible(pages_->indexOf(matricesPage_), valid);
  const int page = pages_->currentIndex();
  TKyStringGrid* shown = nullptr;
  if (page == 0) {
    TKyFaultDataStringGrid& grid = DataGrid(std::max(infoTabs_->currentIndex(), 0));
    // A fault bus may have come or gone.
    grid.MarkRecordsChanged();
    grid.RefreshData();
    shown = &grid;
  } else if (page == 1) {
    mutualGrid_->RefreshData();
    shown = mutualGrid_.get();
  } else if (page == pages_->indexOf(matricesPage_) && valid) {
    TKySequenceMatrix& grid = MatrixGrid(std::max(matrixTabs_->currentIndex(), 0));
    grid.RefreshDisplay();
    shown = &grid;
  }
  // The grid bars move to the grid in view and act on it.
  for (const auto& [grid, holder] : gridPages_)
    if (grid == shown) SetToolbarDockParent(holder, nullptr);
  // Also reached with null, when no known page is in view; then no holder is moved and the form
  // has no active grid.
  SetActiveGrid(shown);
}

// The mode is stored before the notice, since displays that redraw should find the new one. It
// belongs to the case, so LoadFromSolver can restore it in a later form as long as the results are
// still valid.
void TFaultForm::DisplayModeChanged(int mode) {
  case_.FaultSettings().DisplayMode = mode;
  NotifyFaultDisplays(TFaultDisplayNotice::RefreshDisplays, Solver());
}

// To be called after the solver's results have appeared or gone. Without results a phase display
// has nothing to show, so the mode falls back to normal before the group is disabled; otherwise
// the user would be left with a mode that could no longer be switched off.
void TFaultForm::ResultsChanged() {
  const bool valid = Solver().ResultsValid();
  if (!valid && case_.FaultSettings().DisplayMode != 0) {
    visualize_[0]->setChecked(true);
    DisplayModeChanged(0);
  }
  visualizeGroup_->setEnabled(valid);
  RefreshVisibleGrid();
}

TPowerSystemSC& TFaultForm::Solver() { return GetOrCreateFaultSolver(case_); }

// Copies solver and case state into the controls. Numbers outside a button array select its first
// button, so a type of 7 shows as single line-to-ground. A fault point bus number above 0 marks
// the last fault as in-line.
void TFaultForm::LoadFromSolver() {
  TPowerSystemSC& solver = Solver();
  const int type = solver.FaultType();
  types_[type >= 0 && type < 4 ? type : 0]->setChecked(true);
  (solver.FaultPointBusNumber() > 0 ? inLineFault_ : busFault_)->setChecked(true);
  percent_->setValue(solver.FaultLocation());
  r_->setText(Text(FormatRealWithDecimals(8, 5, solver.FaultImpedancePart(true))).trimmed());
  x_->setText(Text(FormatRealWithDecimals(8, 5, solver.FaultImpedancePart(false))).trimmed());
  (TPowerSystemSC::ShowCurrentsInAmps() ? amps_ : perUnit_)->setChecked(true);
  const int profile = TPowerSystemSC::PreFaultProfile();
  profiles_[profile >= 0 && profile < 3 ? profile : 0]->setChecked(true);
  bool ratioOne = true;
  bool chargingZero = true;
  int shuntMode = 1;
  TPowerSystemSC::GetProfileOptions(ratioOne, chargingZero, shuntMode);
  // Unlike idClicked, toggled also fires on setChecked. Once the signals are connected, an
  // unblocked change here would run WriteProfileOptions while the shunt buttons still show the old
  // mode, and write that mix to the solver.
  const QSignalBlocker blockRatio(ratioOne_);
  const QSignalBlocker blockCharging(chargingZero_);
  ratioOne_->setChecked(ratioOne);
  chargingZero_->setChecked(chargingZero);
  shuntModes_[shuntMode >= 0 && shuntMode < 3 ? shuntMode : 0]->setChecked(true);
  iecVolt_->setText(Text(FormatRealWithDecimals(7, 4, TPowerSystemSC::IECVoltage())).trimmed());
  iecAngle_->setText(Text(FormatRealWithDecimals(7, 2, TPowerSystemSC::IECPowerFactorAngle() * 180 / kPi)).trimmed());
  const int mode = solver.ResultsValid() ? case_.FaultSettings().DisplayMode : 0;
  visualize_[mode >= 0 && mode < 5 ? mode : 0]->setChecked(true);
  visualizeGroup_->setEnabled(solver.ResultsValid());
  // Puts the chooser on buses or branches according to the button checked above, so it must come
  // before SelectObject. An in-line location is not selected again here, only a faulted bus.
  LocationKindChanged();
  if (TBus* bus = solver.FaultedBus(); bus && busFault_->isChecked()) location_->SelectObject(bus);
  ProfileChanged();
  ShowFaultCurrent();
}

// Switches the chooser between buses and bus-branch pairs. The class is compared first, so
// repeated calls do not rebuild the list or lose the selection. Location % has a meaning for a
// line alone and is disabled for a bus.
void TFaultForm::LocationKindChanged() {
  const bool inLine = inLineFault_->isChecked();
  // A bus, or a near bus with the branches at it.
  const TKyObjectClass& cls = inLine ? static_cast<const TKyObjectClass&>(TTRLine::StaticClass())
                                     : static_cast<const TKyObjectClass&>(TBus::StaticClass());
  if (location_->ObjectClass() != &cls) {
    location_->SetPairMode(inLine);
    location_->ChangeObjectClass(&case_, &cls);
  }
  percent_->setEnabled(inLine);
}

// Enables the options the chosen profile uses. With the solved power flow, PosNegTerms returns the
// branch terms before it looks at ratios, charging or shunts, so those controls are greyed out.
// Voltage and angle belong to IEC-909: under Flat Classical they are disabled while the ratio,
// charging and shunt options stay open.
void TFaultForm::ProfileChanged() {
  const int profile = TPowerSystemSC::PreFaultProfile();
  iecVolt_->setEnabled(profile == KyProfileIEC909);
  iecAngle_->setEnabled(profile == KyProfileIEC909);
  ratioOne_->setEnabled(profile != KyProfileSolvedPF);
  chargingZero_->setEnabled(profile != KyProfileSolvedPF);
  for (QRadioButton* b : shuntModes_) b->setEnabled(profile != KyProfileSolvedPF);
}

// The three options are set in one call, so each change writes all of them from the controls; the
// shunt mode is the index of the checked button.
void TFaultForm::WriteProfileOptions() {
  int mode = 0;
  for (int k = 0; k < 3; ++k)
    if (shuntModes_[k]->isChecked()) mode = k;
  TPowerSystemSC::SetProfileOptions(ratioOne_->isChecked(), chargingZero_->isChecked(), mode);
}

TBus* TFaultForm::ChosenBus() const {
  return inLineFault_->isChecked() ? nullptr : dynamic_cast<TBus*>(location_->GetSelectedObject());
}

// Null for a bus fault, for no selection, or when the selected object is not a branch. For a bus
// fault nearBus is not written at all, so the caller must set it beforehand, as RunChoice does.
TTRLine* TFaultForm::ChosenBranch(TBus** nearBus) const {
  if (!inLineFault_->isChecked()) return nullptr;
  TKyObject* nearObject = nullptr;
  auto* branch = dynamic_cast<TTRLine*>(location_->GetSelectedPair(nearObject));
  if (nearBus) *nearBus = dynamic_cast<TBus*>(nearObject);
  return branch;
}

// LocationKindChanged has to run between the two other steps: the chooser must list buses before a
// bus can be selected in it.
void TFaultForm::SelectFaultedBus(const TBus* bus) {
  if (!bus) return;
  busFault_->setChecked(true);
  LocationKindChanged();
  location_->SelectObject(const_cast<TBus*>(bus));
}

// The percentage is meant from nearBus; without one the branch's from bus is taken as the near
// end.
void TFaultForm::SelectBranchPosition(const TBus* nearBus, const TTRLine* branch, int percent) {
  if (!branch) return;
  inLineFault_->setChecked(true);
  LocationKindChanged();
  location_->SelectObjectPair(const_cast<TBus*>(nearBus ? nearBus : branch->GetFromBus()),
                              const_cast<TTRLine*>(branch));
  percent_->setValue(percent);
}

// Lets PlanFault judge the choice, then refuses, moves the fault to a terminal bus or calculates.
// Moving to a terminal calls this method again with inLine false, so the second pass carries a bus
// and no branch. The arguments, not the radio buttons, decide which kind of fault is planned.
void TFaultForm::RunChoice(bool inLine, TBus* bus) {
  TPowerSystemSC& solver = Solver();
  TFaultFormChoice choice;
  choice.InLine = inLine;
  choice.Bus = bus;
  TBus* nearBus = nullptr;
  choice.Branch = inLine ? ChosenBranch(&nearBus) : nullptr;
  choice.NearBus = nearBus;
  choice.Percent = percent_->value();
  const TFaultFormPlan plan = PlanFault(solver, case_, choice);
  switch (plan.Step) {
    case TFaultFormStep::Refuse:
      KyMessageDlg(GetMsgText(kSection, plan.MessageKey), plan.DialogType, KyBtnOK, 0, KyResultOK, true);
      return;
    // No question is asked here: the user is told why and the terminal PlanFault named is faulted
    // instead. Selecting it first keeps the form in step with the fault that is calculated.
    case TFaultFormStep::FaultTerminal:
      KyMessageDlg(GetMsgText(kSection, "KYS_Msg_MaxNumberOfBuses") + u"\n" + GetMsgText(kSection, plan.MessageKey),
                   KyDlgInformation, KyBtnOK, 0, KyResultOK, true);
      SelectFaultedBus(plan.Terminal);
      RunChoice(false, plan.Terminal);
      return;
    // Two questions in a row: whether to fault a terminal at all (No is the default) and then
    // which one. Any pick but 0 (from bus) or 1 (to bus) ends the run with the form and the solver
    // as they were.
    case TFaultFormStep::AskTransformerTerminal: {
      const int answer = KyMessageDlg(GetMsgText(kSection, plan.MessageKey) + u"\n\n" +
                                          GetMsgText(kSection, "KYS_Msg_WouldLikeFaultTerminal"),
                                      KyDlgError, KyBtnYes | KyBtnNo, 0, KyResultNo, true);
      if (answer != KyResultYes) return;
      const TTRLine* b = choice.Branch;
      const int pick = chooser_({"Fault bus: " + BusText(*b->GetFromBus()), "Fault bus: " + BusText(*b->GetToBus()),
                                 "Neither, cancel calculation"});
      if (pick != 0 && pick != 1) return;
      TBus* terminal = pick == 0 ? b->GetFromBus() : b->GetToBus();
      SelectFaultedBus(terminal);
      RunChoice(false, terminal);
      return;
    }
    case TFaultFormStep::Calculate: break;
  }
  bool okR = false;
  bool okX = false;
  // Parsed after the plan, so a refused location is reported before a bad number. Either a dot or
  // the locale's decimal sign is accepted. When both fields are unreadable the message names R.
  const double r = DotOrLocaleStrToRealCheck(r_->text().trimmed().toStdString(), okR, 0);
  const double x = DotOrLocaleStrToRealCheck(x_->text().trimmed().toStdString(), okX, 0);
  if (!okR || !okX) {
    const QString bad = okR ? x_->text() : r_->text();
    KyMessageDlg(UTF8ToWide("'" + bad.toStdString() + "' is not a valid floating point value"), KyDlgError, KyBtnOK,
                 0, KyResultOK, true);
    return;
  }
  int type = 0;
  for (int k = 0; k < 4; ++k)
    if (types_[k]->isChecked()) type = k;
  if (!solver.CalculateFault(plan.Object, plan.Location, type, static_cast<float>(r), static_cast<float>(x))) {
    // A calculation that stopped says why here, not only in the log behind the window.
    if (!solver.FailureText().empty())
      KyMessageDlg(solver.FailureText(), KyDlgError, KyBtnOK, 0, KyResultOK, true);
    return;
  }
  if (inLine && choice.Branch && solver.FaultPointBusNumber() > 0) {
    // The location as the solver took it, from the chosen end.
    const bool fromNear = choice.NearBus != choice.Branch->GetToBus();
    // The solver's location counts from the branch's from bus, the form's from the near bus. A
    // solver location of 30 therefore shows as 30 when the near bus is the from bus and as 70 when
    // it is the to bus. Without a near bus the from end counts.
    percent_->setValue(fromNear ? solver.FaultLocation() : 100 - solver.FaultLocation());
  }
  // The case may have gained the fault bus: the lists follow, keeping the choice.
  TKyObject* nearObject = nullptr;
  // Read before Refresh, which rebuilds the list and need not keep the selection. nearObject stays
  // null unless a pair is selected, and that decides below how the choice is put back.
  TKyObject* chosen = location_->GetSelectedPair(nearObject);
  location_->Refresh();
  if (inLine && nearObject)
    location_->SelectObjectPair(nearObject, chosen);
  else
    location_->SelectObject(chosen);
  ShowFaultCurrent();
  ResultsChanged();
  NotifyFaultDisplays(TFaultDisplayNotice::RefreshDisplays, solver);
}

void TFaultForm::Calculate() { RunChoice(inLineFault_->isChecked(), ChosenBus()); }

// ClearFault comes first because ResultsChanged reads from the solver whether results are valid,
// and then hides the Matrices page and resets the display mode.
void TFaultForm::Clear() {
  TPowerSystemSC& solver = Solver();
  solver.ClearFault();
  ResultsChanged();
  // The stored fault current is zeroed separately, before ShowFaultCurrent builds the two texts
  // from the solver again.
  solver.SetFaultCurrent(0, 0);
  ShowFaultCurrent();
  NotifyFaultDisplays(TFaultDisplayNotice::RefreshDisplays, solver);
}

// seqRevision is 0 for the auxiliary form, 12 for the older form and otherwise a PTI revision.
// Answering No or naming a missing file leaves everything as it was. From Clear onwards the old
// results are gone even if reading then fails, since they would not belong to the data being
// loaded.
bool TFaultForm::LoadData(const std::string& fileName, int seqRevision) {
  if (KyMessageDlg(GetMsgText(kSection, "KYS_Msg_ExistingSequenceData"), KyDlgWarning, KyBtnYes | KyBtnNo, 0,
                   KyResultYes, true) != KyResultYes)
    return false;
  if (!QFileInfo::exists(QString::fromStdString(fileName))) {
    KyMessageDlg(GetMsgText(kSection, "KYS_Msg_FileDoesNotExistInDir"), KyDlgError, KyBtnOK, 0, KyResultOK, true);
    return false;
  }
  Clear();
  std::string error;
  bool loaded = false;
  if (seqRevision == KyOlderTextSequenceData) {
    loaded = LoadOlderSequenceDataFile(case_, fileName, error, nullptr);
  } else if (seqRevision != 0) {
    TFileStringList lines;
    loaded = lines.LoadFromFile(fileName, &error);
    if (loaded && lines.Count() == 0) {
      KyMessageDlg(GetMsgText(kSection, "KYS_Msg_FileEmptyNothingLoad"), KyDlgError, KyBtnOK, 0, KyResultOK, true);
      return false;
    }
    // The reader is skipped when the file could not be opened, so error still holds the reason
    // from LoadFromFile for the message below.
    loaded = loaded && ReadPTISequenceData(lines, case_, seqRevision, error, nullptr);
  } else {
    loaded = LoadFaultSequenceDataAux(case_, fileName, error, nullptr);
  }
  RefreshVisibleGrid();
  if (!loaded) {
    KyMessageDlg(GetMsgText(kSection, "KYS_Msg_ErrorReadingFile") + UTF8ToWide(" " + error), KyDlgError, KyBtnOK,
                 0, KyResultOK, true);
    return false;
  }
  return true;
}

// Returns true when a file was written. False means either a failure, which has been reported by
// then, or a cancelled save of the older form, which returns without a message.
bool TFaultForm::SaveData(const std::string& fileName, int seqRevision) {
  std::string error;
  if (seqRevision == KyOlderTextSequenceData) {
    const TOlderSequenceSave saved = SaveOlderSequenceDataFile(case_, fileName, error);
    if (saved != TOlderSequenceSave::Failed) return saved == TOlderSequenceSave::Written;
  } else if (seqRevision != 0) {
    // The whole PTI text is built in memory first, so the file is not touched when the records
    // cannot be produced.
    std::ostringstream text;
    if (WritePTISequenceData(text, case_, true, seqRevision, error) && WriteFileSafely(fileName, text.str(), error))
      return true;
  } else if (SaveFaultSequenceDataAux(case_, fileName, error)) {
    return true;
  }
  KyMessageDlg(GetMsgText(kSection, "KYS_Msg_ErrorOccurredWhileWriting") + UTF8ToWide(" " + error), KyDlgError,
               KyBtnOK, 0, KyResultOK, true);
  return false;
}

void TFaultForm::ShowFaultCurrent() {
  const TFaultCurrentTexts texts = FaultCurrentTexts(Solver(), amps_->isChecked());
  currentMag_->setText(Text(texts.Magnitude));
  currentAng_->setText(Text(texts.Angle));
}

// Shows the form without blocking and returns at once. The form deletes itself when closed, so the
// caller must not delete it or keep using the pointer after that.
TFaultForm* KyShowFaultForm(QWidget* owner, TPowerSystem& ps) {
  auto* form = new TFaultForm(owner, ps);
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  // A child window of the main window; outside it (windows floating freely) centred on the
  // screen. A placement kept for the form's class wins when it is shown.
  const bool contained = PlaceFormInContainer(form);
  form->show();
  if (!contained) {
    // Centres the form when no style is stored for its class or the style has no placement;
    // otherwise the centring would override the position the user left it in.
    const TRootDialogNonKyFormDefaultStyle* style = FormDefaultStyles().Find(form->FormClassName());
    if (!style || !style->HasPlacement) CentreFormOnScreen(form);
  }
  return form;
}

}  // namespace ky
