/*
 * Builds the dialog in code and moves values between its controls and three option stores:
 * TTesSolutionOptions, TCTGOptions and TopologyProcessingOptions(). The constructor creates all
 * the controls first, loads them next, and only then connects the signals that would fire on a
 * programmatic change. Most check boxes write their option as soon as they are clicked, while
 * typed file locations reach the options only through SaveControls, which done() runs at close.
 * Actions such as saving or archiving go through Ask to the Request callback, and the mapping page
 * regroups the case before its grid is redrawn.
 */
#include "grids/forms/TopologyProcessingDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "grids/TopologyGroupGrids.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/FileTypeTable.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

QLabel* Note(const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// Fills the box with one radio button per item and numbers them from 0 in list order, so two items
// get ids 0 and 1. Callers compare checkedId() with these positions and store the result, so
// reordering the items changes what a choice means. The box is the parent of both the buttons and
// the group.
QButtonGroup* RadioBox(QGroupBox* box, std::initializer_list<const char*> items) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(item, box);
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return group;
}

// The object name is what findChild and style sheets match on. It is separate from the visible
// text, so the text can change without breaking lookups.
QCheckBox* Check(const char* name, const char* text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

// An edit with its "Browse" button in one row.
QHBoxLayout* BrowseRow(QLineEdit* edit, QPushButton* browse) {
  // The row starts without a parent and gets its owner when a form or layout takes it in. The edit
  // has stretch 1, so it gets the spare width and the button keeps its own size.
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(browse);
  return row;
}

}  // namespace

// Walks the codes upward, so the result is sorted by code. BuildArchivePage keeps the list in
// consTypes_, and the combo rows and save filters are built in the same order.
std::vector<std::uint8_t> KyConsolidatedCaseFileTypes() {
  std::vector<std::uint8_t> types;
  for (int code = 0; code <= KyMaxFileType; ++code) {
    const std::optional<std::string_view> name = KyFileTypeShortName(code);
    // A code is kept only if its short name parses back to that same code. If two codes shared a
    // name that parses to the lower one, only the lower one would be listed. The cast to a byte
    // needs codes of at most 255.
    if (name && KyParseSaveFileType(*name) == code) types.push_back(static_cast<std::uint8_t>(code));
  }
  return types;
}

std::string KyNameWithTypeExtension(const std::string& name, std::uint8_t fileType) {
  const TKyFileTypeRec* rec = KyFileTypeRec(fileType);
  // The empty name is returned early because replace_extension on an empty path would yield a bare
  // extension. An unknown type and the wildcard ".*" leave the name alone too.
  if (name.empty() || !rec || rec->Extension.empty() || rec->Extension == ".*") return name;
  // Only the part after the last dot of the file name is replaced, and a name without a dot gains
  // the extension. With an extension of ".abc", "case.kyb" becomes "case.abc", "case" becomes
  // "case.abc" and "case.v2.kyb" becomes "case.v2.abc".
  return std::filesystem::path(name).replace_extension(std::string(rec->Extension)).string();
}

std::string KyStudyCaseFileName(const std::string& name) {
  // The size test must come first: for a shorter name size() - 4 would wrap around and substr
  // would throw. "study.KYB" is returned as it is, while "study.raw" becomes "study.raw.kyb",
  // since another extension is kept and not replaced.
  if (name.size() >= 4 && AsciiSameText(std::string_view(name).substr(name.size() - 4), ".kyb")) return name;
  return name + ".kyb";
}

TfrmRTStudy::TfrmRTStudy(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner), case_(ps) {
  setWindowTitle("Topology Processing Dialog");
  setProperty("helpContext", 2500);
  // The grid model is owned here and must exist before gridView_ is created, because the view is
  // given a reference to it.
  mapping_ = std::make_unique<TKyBusMappingStringGrid>(&ps);
  mapping_->AfterConstruction();

  auto* outer = new QTabWidget(this);
  outer_ = outer;
  // Two tab widgets are nested: outer_ holds the four main tabs, and pages_ is the inner one on
  // the first of them, with the solution options at index 0 and the bus mapping at index 1.
  pages_ = new QTabWidget(outer);
  pages_->setObjectName("pcTPOptions");
  outer->addTab(pages_, "TP Options");

  auto* solution = new QWidget(pages_);
  auto* solutionLayout = new QVBoxLayout(solution);
  auto* pfBox = new QGroupBox("Power Flow Solution Options", solution);
  auto* pfLayout = new QVBoxLayout(pfBox);
  pfLayout->addWidget(Note("Check this option to use Topology Processing when doing numerical analysis: power flow, "
                           "sensitivity analysis, contingency analysis, etc.",
                           pfBox));
  useConsolidation_ = new QCheckBox("Use Consolidation (This is a Full-Topology Model)", pfBox);
  useConsolidation_->setObjectName("cbPFUseConsolidation");
  pfLayout->addWidget(useConsolidation_);
  solutionLayout->addWidget(pfBox);

  auto* ctgBox = new QGroupBox("Contingency Analysis", solution);
  auto* ctgLayout = new QVBoxLayout(ctgBox);
  ctgLayout->addWidget(Note("Set this option in the Contingency Analysis Dialog -> Options -> Modeling.  The option is "
                            "presented here for information purposes only.  ",
                            ctgBox));
  // The two buttons need no button group: radio buttons with the same parent exclude each other,
  // and both are children of ctgBox.
  preserveCB_ = new QRadioButton("Preserve Breakers Included in Active CTG Actions", ctgBox);
  preserveCB_->setObjectName("rbPreserveCB");
  useIncTP_ = new QRadioButton("Use Incremental Topology Processing", ctgBox);
  useIncTP_->setObjectName("rbUseIncTP");
  ctgLayout->addWidget(preserveCB_);
  ctgLayout->addWidget(useIncTP_);
  solutionLayout->addWidget(ctgBox);

  auto* saveBox = new QGroupBox("Consolidated Case Save Options", solution);
  auto* saveLayout = new QVBoxLayout(saveBox);
  saveLayout->addWidget(Note("Note: You can convert Breaker CTGs to Device CTGs in the Contingeny Analysis Dialog -> "
                             "Other -> Convert to Device CTGs, before saving the consolidated case",
                             saveBox));
  auto* saveRow = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  saveConsolidated_ = new QPushButton("Save Consolidated Case Now", saveBox);
  saveConsolidated_->setObjectName("btnSaveConsolidatedCase");
  shuntBlocks_ = new QCheckBox("Convert Shunts to Blocks", saveBox);
  shuntBlocks_->setObjectName("cbCreateShuntBlocks");
  deadBranches_ = new QCheckBox("Open Non-Energized Branches", saveBox);
  deadBranches_->setObjectName("cbOpenDeadBranches");
  checks->addWidget(saveConsolidated_);
  checks->addWidget(shuntBlocks_);
  checks->addWidget(deadBranches_);
  checks->addStretch();
  saveRow->addLayout(checks);
  auto* contingencies = new QGroupBox("Contingencies", saveBox);
  contingencies->setObjectName("rgSavePreserveCB");
  savePreserveCB_ = RadioBox(contingencies, {"Do not save contingencies (will make smallest case size)",
                                             "Save contingencies (must preserve all elements including breakers)"});
  saveRow->addWidget(contingencies, 1);
  saveLayout->addLayout(saveRow);
  solutionLayout->addWidget(saveBox);
  solutionLayout->addStretch();
  pages_->addTab(solution, "Solution Options");

  auto* mappingPage = new QWidget(pages_);
  auto* mappingLayout = new QVBoxLayout(mappingPage);
  auto* viewBox = new QGroupBox("Viewing Mapping For", mappingPage);
  viewBox->setObjectName("rgMappingView");
  // The id of the checked button is passed unchanged to KyRebuildTopologyForMappingView, so the
  // order of these items must agree with the view codes that function takes.
  mappingView_ = RadioBox(viewBox, {"Power Flow Solution", "Contingency Analysis", "Saved Consolidated Case"});
  mappingView_->button(KyMappingPowerFlow)->setChecked(true);
  mappingLayout->addWidget(viewBox);
  gridView_ = new TKyStringGridView(*mapping_, mappingPage);
  mappingLayout->addWidget(gridView_, 1);
  pages_->addTab(mappingPage, "Primary Bus Mapping");

  // These three pages take positions 1 to 3, which the loop below hides by index. They are built
  // even though they are hidden, because LoadControls and SaveControls use their controls without
  // checking for null.
  outer->addTab(BuildArchivePage(), "Model Archive");
  outer->addTab(BuildStudyModePage(), "Study Mode");
  outer->addTab(BuildPopulationPage(), "Population Options");

  auto* close = new QPushButton("Close", this);
  auto* help = new QPushButton("Help", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(outer);
  layout->addLayout(buttons);
  resize(600, 550);

  mapping_->RefreshData();
  // Loading comes before the connections below because toggled also fires on setChecked. Connected
  // earlier, the loading itself would write options. It also has to follow the page builders,
  // which create the controls and fill consTypes_.
  LoadControls();
  UpdateReferenceButtons();
  // Set by hand here because the handler that normally does this listens to clicked, which
  // setChecked does not emit.
  sequence_->setEnabled(!automatic_->isChecked());
  // Their options are reached through auxiliary files.
  for (int page = 1; page <= 3; ++page) outer->setTabVisible(page, false);
  connect(useConsolidation_, &QCheckBox::toggled, this,
          [](bool on) { TTesSolutionOptions::setSEOUseConsolidation(on); });
  // The clicked signal comes from the user only, so setting the other button here does not run its
  // handler in turn. Both handlers store the same flag: true for incremental processing, false for
  // preserved breakers.
  connect(preserveCB_, &QRadioButton::clicked, this, [this] {
    useIncTP_->setChecked(!preserveCB_->isChecked());
    TCTGOptions::setRTCTGAnaMode(!preserveCB_->isChecked());
  });
  connect(useIncTP_, &QRadioButton::clicked, this, [this] {
    preserveCB_->setChecked(!useIncTP_->isChecked());
    TCTGOptions::setRTCTGAnaMode(useIncTP_->isChecked());
  });
  connect(shuntBlocks_, &QCheckBox::toggled, this, [](bool on) {
    // The options are read, changed in one field and written back as a whole, so the other fields
    // keep their current values.
    TKyTPOptionValues values = TopologyProcessingOptions().Values();
    values.RTCreateShuntBlocks = on;
    TopologyProcessingOptions().SetValues(values);
  });
  connect(deadBranches_, &QCheckBox::toggled, this, [](bool on) {
    TKyTPOptionValues values = TopologyProcessingOptions().Values();
    values.RTOpenDeadBranches = on;
    TopologyProcessingOptions().SetValues(values);
  });
  connect(savePreserveCB_, &QButtonGroup::idClicked, this,
          [](int id) { TopologyProcessingOptions().SetSavePreservesCB(id == 1); });
  connect(mappingView_, &QButtonGroup::idClicked, this, [this](int) { MappingViewChanged(); });
  // Runs on every change of the inner page, so the groups are rebuilt both on entering the mapping
  // page and on leaving it. Connecting after the pages are added keeps the first addTab, which
  // makes its page current, from triggering a rebuild.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) { MappingViewChanged(); });
  connect(saveConsolidated_, &QPushButton::clicked, this, [this] { Ask(KyTPRequestSaveConsolidatedCase); });
  // accept() ends in done(), which is where the controls are saved.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Members are destroyed before the QWidget base deletes its children, so without this delete
// mapping_ would be gone while the view still referred to it. Deleting a child takes it off its
// parent, so it is not deleted a second time.
TfrmRTStudy::~TfrmRTStudy() {
  // The view goes before the grid it shows.
  delete gridView_;
}

// Copies the stored options into the controls of all pages, including the hidden ones.
// SaveControls is the reverse and must be kept in step with it when an option is added.
void TfrmRTStudy::LoadControls() {
  const TKyTPOptionValues values = TopologyProcessingOptions().Values();
  useConsolidation_->setChecked(TTesSolutionOptions::getSEOUseConsolidation());
  const bool incremental = TCTGOptions::getRTCTGAnaMode();
  useIncTP_->setChecked(incremental);
  preserveCB_->setChecked(!incremental);
  shuntBlocks_->setChecked(values.RTCreateShuntBlocks);
  deadBranches_->setChecked(values.RTOpenDeadBranches);
  savePreserveCB_->button(TopologyProcessingOptions().GetSavePreservesCB() ? 1 : 0)->setChecked(true);
  // The hidden pages: their controls signal only on clicks and edits, so loading them
  // writes nothing back.
  automatic_->setChecked(values.ArchiveActive);
  // The spin box limits the value to its range of 1 to 1000000, so a stored 0 is shown as 1.
  times_->setValue(values.ArchiveNumRetrievals);
  populate_->setChecked(values.ArchivePopulate);
  // Both pages show this same option, so the two boxes start out equal and their click handlers
  // keep them so.
  smPopulate_->setChecked(values.ArchivePopulate);
  runPF_->setChecked(values.ArchiveRunPF);
  saveFullCase_->setChecked(values.ArchiveSaveFullCase);
  saveConsCase_->setChecked(values.ArchiveSaveConsCase);
  fullLocation_->setText(QString::fromStdString(values.ArchiveFileNameFullCase));
  saveFull_->button(values.ArchiveUseSuffixFullSave ? 1 : 0)->setChecked(true);
  consLocation_->setText(QString::fromStdString(values.ArchiveFileNameConsCase));
  // Turns the stored type code into its row. If the list were 2, 5, 9, a stored 5 would select row
  // 1. A type that is not in the list gives -1, which leaves the combo without a selection.
  const auto stored = std::find(consTypes_.begin(), consTypes_.end(), values.ArchiveSaveConsType);
  consType_->setCurrentIndex(stored == consTypes_.end() ? -1 : static_cast<int>(stored - consTypes_.begin()));
  smRunPF_->setChecked(values.StudyModeRunPF);
  studyLocation_->setText(QString::fromStdString(values.StudyModeFileNameStudyCase));
  programLocation_->setText(QString::fromStdString(values.StudyModeFileNameProgram));
  createRef_->setChecked(values.PopulationCreateUPFRef);
  voltageTop_->setChecked(values.PopulationUseVoltageTop);
  angleTop_->setChecked(values.PopulationUseAngleTap);
  (values.PopulationRetainNodeVoltages ? sameAsPF_ : disconnected_)->setChecked(true);
  checkErrors_->setChecked(values.PopulationCheckTPError);
  // Disabling the group greys out the two correction boxes but keeps their check marks, so their
  // values are still loaded and saved.
  correctionGroup_->setEnabled(values.PopulationCheckTPError);
  correctCB_->setChecked(values.PopulationCorrectCBStatus);
  equalVolt_->setChecked(values.PopulationEqualBranchVolt);
  runMapping_->setChecked(values.PopulationRunTPAfterRetrieval);
  // Has to follow the location and the suffix choice, from which the sample is made. Setting those
  // two from code does not trigger the handlers that refresh it.
  UpdateSampleName();
}

// Writes the state of the controls back to the three option stores in one pass, whether or not
// anything was changed.
void TfrmRTStudy::SaveControls() {
  TTesSolutionOptions::setSEOUseConsolidation(useConsolidation_->isChecked());
  TCTGOptions::setRTCTGAnaMode(useIncTP_->isChecked());
  // Starts from the current values and not from an empty record, so options without a control in
  // this dialog are preserved.
  TKyTPOptionValues values = TopologyProcessingOptions().Values();
  values.RTOpenDeadBranches = deadBranches_->isChecked();
  values.RTCreateShuntBlocks = shuntBlocks_->isChecked();
  // With no row selected the index is -1 and the stored type stays as it was, so a type the combo
  // cannot show is not lost by opening and closing the dialog.
  const int typeIndex = consType_->currentIndex();
  if (typeIndex >= 0 && static_cast<std::size_t>(typeIndex) < consTypes_.size())
    values.ArchiveSaveConsType = consTypes_[static_cast<std::size_t>(typeIndex)];
  values.PopulationRunTPAfterRetrieval = runMapping_->isChecked();
  values.ArchiveActive = automatic_->isChecked();
  // Reading populate_ alone is enough, because a click on either this box or its study mode twin
  // sets the other.
  values.ArchivePopulate = populate_->isChecked();
  values.ArchiveRunPF = runPF_->isChecked();
  values.ArchiveSaveFullCase = saveFullCase_->isChecked();
  values.ArchiveSaveConsCase = saveConsCase_->isChecked();
  values.PopulationCreateUPFRef = createRef_->isChecked();
  values.PopulationUseVoltageTop = voltageTop_->isChecked();
  values.PopulationUseAngleTap = angleTop_->isChecked();
  // One button of the pair decides the flag: if sameAsPF_ is not checked, the choice is to set
  // voltage and angle to zero.
  values.PopulationRetainNodeVoltages = sameAsPF_->isChecked();
  values.PopulationCheckTPError = checkErrors_->isChecked();
  values.PopulationCorrectCBStatus = correctCB_->isChecked();
  values.PopulationEqualBranchVolt = equalVolt_->isChecked();
  values.StudyModeRunPF = smRunPF_->isChecked();
  values.ArchiveNumRetrievals = times_->value();
  values.ArchiveUseSuffixFullSave = saveFull_->checkedId() == 1;
  values.ArchiveFileNameFullCase = fullLocation_->text().toStdString();
  values.ArchiveFileNameConsCase = consLocation_->text().toStdString();
  values.StudyModeFileNameStudyCase = studyLocation_->text().toStdString();
  values.StudyModeFileNameProgram = programLocation_->text().toStdString();
  TopologyProcessingOptions().SetValues(values);
  // This choice has its own getter and setter and is not one of the fields set in the values
  // above. Id 1 is the item that saves the contingencies.
  TopologyProcessingOptions().SetSavePreservesCB(savePreserveCB_->checkedId() == 1);
}

void TfrmRTStudy::UpdateReferenceButtons() {
  const bool held = case_.GetPrePopulationState() != nullptr;
  restoreRef_->setEnabled(held);
  clearRef_->setEnabled(held);
}

// Only the displayed sample changes here; no option is written. The flag passed is true for id 1,
// the time suffix, and false for the fixed suffix that overwrites the same file.
void TfrmRTStudy::UpdateSampleName() {
  sampleName_->setText(QString::fromStdString(
      MakeRealTimeFileName(fullLocation_->text().toStdString(), saveFull_->checkedId() == 1)));
}

void TfrmRTStudy::SaveConsTypeChanged() {
  const int index = consType_->currentIndex();
  // An index of -1, or one past the list, changes neither the stored type nor the location.
  if (index < 0 || static_cast<std::size_t>(index) >= consTypes_.size()) return;
  const std::uint8_t type = consTypes_[static_cast<std::size_t>(index)];
  TKyTPOptionValues values = TopologyProcessingOptions().Values();
  values.ArchiveSaveConsType = type;
  TopologyProcessingOptions().SetValues(values);
  // The type is already stored at this point, but the new location is only text in the edit until
  // SaveControls stores it. An empty location stays empty.
  consLocation_->setText(QString::fromStdString(KyNameWithTypeExtension(consLocation_->text().toStdString(), type)));
}

// Without a Request callback nothing is asked, but the buttons are still refreshed. The refresh
// reads the case as soon as the callback returns, so a callback that finishes its work later has
// to call UpdateReferenceButtons itself.
void TfrmRTStudy::Ask(int action) {
  if (Request) Request(action);
  UpdateReferenceButtons();
}

// The member pointer names the field to set, so one function serves all the bool options.
// StoreOption(&V::ArchiveActive, true), for instance, changes ArchiveActive and writes the other
// fields back as they were read.
void TfrmRTStudy::StoreOption(bool TKyTPOptionValues::*field, bool value) {
  TKyTPOptionValues values = TopologyProcessingOptions().Values();
  values.*field = value;
  TopologyProcessingOptions().SetValues(values);
}

// Creates the controls and connects them at once, before LoadControls runs. That works because the
// signals used here (clicked, textEdited, idClicked and activated) come from user actions and not
// from values set in code.
QWidget* TfrmRTStudy::BuildArchivePage() {
  auto* page = new QWidget(this);
  page->setObjectName("tabArchive");
  auto* layout = new QVBoxLayout(page);
  auto* steps = new QGridLayout;
  populate_ = Check("cbPopulate", "Populate Model with Real-Time Data", page);
  runPF_ = Check("cbRunPF", "Solve Power Flow", page);
  saveFullCase_ = Check("cbSaveFullCase", "Save Full Case in KYB Format", page);
  saveConsCase_ = Check("cbSaveConsolidatedCase", "Save Consolidated Case with Type:", page);
  consType_ = new QComboBox(page);
  consType_->setObjectName("cbSaveConsType");
  consType_->setToolTip("File Type");
  consTypes_ = KyConsolidatedCaseFileTypes();
  // Row i of the combo must stand for consTypes_[i], because the index is the only link between
  // them. Sorting the combo or adding a row of its own would store the wrong type.
  for (const std::uint8_t type : consTypes_)
    consType_->addItem(QString::fromUtf8(std::string(KyFileTypeRec(type)->FilterText)));
  steps->addWidget(populate_, 0, 0);
  steps->addWidget(runPF_, 1, 0);
  steps->addWidget(saveFullCase_, 2, 0);
  steps->addWidget(saveConsCase_, 3, 0);
  steps->addWidget(consType_, 3, 1);
  steps->setColumnStretch(1, 1);
  layout->addLayout(steps);

  auto* fullBox = new QGroupBox("Full Case", page);
  auto* fullForm = new QFormLayout(fullBox);
  fullLocation_ = new QLineEdit(fullBox);
  fullLocation_->setObjectName("edSaveFullLocation");
  auto* fullBrowse = Button("btnSaveFullBrowse", "Browse", fullBox);
  fullForm->addRow("Location and Name", BrowseRow(fullLocation_, fullBrowse));
  auto* suffixBox = new QGroupBox(fullBox);
  suffixBox->setObjectName("rgSaveFull");
  saveFull_ = RadioBox(suffixBox, {"Use RT Suffix: Name_RT.kyb. This overwrites the file each archive",
                                   "Use Time Suffix:  Name_RT_yyyymmdd_hhnnss.KYB"});
  fullForm->addRow(suffixBox);
  sampleName_ = new QLineEdit(fullBox);
  sampleName_->setObjectName("edSampleFileName");
  sampleName_->setReadOnly(true);
  fullForm->addRow("Sample File name", sampleName_);
  layout->addWidget(fullBox);

  auto* consBox = new QGroupBox("Consolidated Case", page);
  auto* consForm = new QFormLayout(consBox);
  consLocation_ = new QLineEdit(consBox);
  consLocation_->setObjectName("edSaveConsLocation");
  auto* consBrowse = Button("btnSaveConsBrowse", "Browse", consBox);
  consForm->addRow("Location and Name", BrowseRow(consLocation_, consBrowse));
  layout->addWidget(consBox);

  auto* autoRow = new QHBoxLayout;
  automatic_ = Check("cbTPAutomatic", "Run Automatically after", page);
  times_ = new QSpinBox(page);
  times_->setObjectName("seTimes");
  times_->setRange(1, 1000000);
  autoRow->addWidget(automatic_);
  autoRow->addWidget(times_);
  autoRow->addWidget(new QLabel("data retrievals", page));
  autoRow->addStretch();
  sequence_ = Button("btnTPSequence", "Archive Model Now", page);
  autoRow->addWidget(sequence_);
  layout->addLayout(autoRow);
  layout->addWidget(Note("(All settings below can only be saved in an Auxiliary File)", page));
  layout->addStretch();

  using V = TKyTPOptionValues;
  // The study mode box is set first and the shared option stored once. setChecked emits no clicked
  // signal, so the two handlers do not call each other.
  connect(populate_, &QCheckBox::clicked, this, [this](bool on) {
    smPopulate_->setChecked(on);
    StoreOption(&V::ArchivePopulate, on);
  });
  connect(runPF_, &QCheckBox::clicked, this, [this](bool on) {
    smRunPF_->setChecked(on);
    StoreOption(&V::ArchiveRunPF, on);
  });
  connect(saveFullCase_, &QCheckBox::clicked, this, [this](bool on) { StoreOption(&V::ArchiveSaveFullCase, on); });
  connect(saveConsCase_, &QCheckBox::clicked, this, [this](bool on) { StoreOption(&V::ArchiveSaveConsCase, on); });
  // While automatic archiving is on, the button for archiving by hand is disabled.
  connect(automatic_, &QCheckBox::clicked, this, [this](bool on) {
    sequence_->setEnabled(!on);
    if (!on) UpdateReferenceButtons();
    StoreOption(&V::ArchiveActive, on);
  });
  // textEdited reports typing only, so code that calls setText has to refresh the sample itself,
  // as the Browse handler does.
  connect(fullLocation_, &QLineEdit::textEdited, this, [this] { UpdateSampleName(); });
  connect(saveFull_, &QButtonGroup::idClicked, this, [this](int) { UpdateSampleName(); });
  connect(consType_, &QComboBox::activated, this, [this](int) { SaveConsTypeChanged(); });
  connect(fullBrowse, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, QString(), fullLocation_->text(), "Korvantine Binary (*.kyb)");
    // An empty name means that the user cancelled, and the old location is kept.
    if (name.isEmpty()) return;
    fullLocation_->setText(name);
    UpdateSampleName();
  });
  connect(consBrowse, &QPushButton::clicked, this, [this] {
    // The filters are listed in the order of consTypes_, so the position of the chosen filter is
    // also the row of the combo.
    QStringList filters;
    for (const std::uint8_t type : consTypes_) {
      const TKyFileTypeRec* rec = KyFileTypeRec(type);
      filters << QString::fromUtf8(std::string(rec->FilterText));
    }
    QString chosen;
    const QString name =
        QFileDialog::getSaveFileName(this, QString(), consLocation_->text(), filters.join(";;"), &chosen);
    if (name.isEmpty()) return;
    consLocation_->setText(name);
    // Selecting the row from code does not emit activated, so SaveConsTypeChanged does not run:
    // the picked name keeps its extension and the type is stored at close. A filter text that is
    // not found gives -1 and clears the selection.
    consType_->setCurrentIndex(static_cast<int>(filters.indexOf(chosen)));
  });
  connect(sequence_, &QPushButton::clicked, this, [this] { Ask(KyTPRequestArchiveSequence); });
  return page;
}

QWidget* TfrmRTStudy::BuildStudyModePage() {
  auto* page = new QWidget(this);
  page->setObjectName("tabStudyMode");
  auto* layout = new QVBoxLayout(page);
  smPopulate_ = Check("cbSMPopulate", "Populate Model with Real-Time Data", page);
  smRunPF_ = Check("cbSMRunPF", "Solve Power Flow", page);
  smSaveFull_ = Check("cbSMSaveFullModel", "Save Full Case with suffix \"_RT_yyyymmdd_hhnnss.KYB\"", page);
  layout->addWidget(smPopulate_);
  layout->addWidget(smRunPF_);
  layout->addWidget(smSaveFull_);
  auto* form = new QFormLayout;
  // Neither of the two locations on this page has a handler for typing; SaveControls reads them at
  // close.
  studyLocation_ = new QLineEdit(page);
  studyLocation_->setObjectName("edSaveStudyLocation");
  auto* studyBrowse = Button("btnSaveStudyBrowse", "Browse", page);
  form->addRow("Location and Name", BrowseRow(studyLocation_, studyBrowse));
  programLocation_ = new QLineEdit(page);
  programLocation_->setObjectName("edTessarineLocation");
  auto* programBrowse = Button("TntBitBtn1", "Browse", page);
  form->addRow("Korvanto Location", BrowseRow(programLocation_, programBrowse));
  layout->addLayout(form);
  openStudy_ = Button("btnOpenSM", "Open Study Mode Now", page);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(openStudy_);
  layout->addLayout(row);
  layout->addStretch();

  using V = TKyTPOptionValues;
  // The counterpart of the handler on the archive page: it sets the other box and writes the same
  // ArchivePopulate option.
  connect(smPopulate_, &QCheckBox::clicked, this, [this](bool on) {
    populate_->setChecked(on);
    StoreOption(&V::ArchivePopulate, on);
  });
  connect(smRunPF_, &QCheckBox::clicked, this, [this](bool on) {
    runPF_->setChecked(on);
    StoreOption(&V::ArchiveRunPF, on);
  });
  connect(studyBrowse, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, QString(), studyLocation_->text(), "Korvantine Binary (*.kyb)");
    // The extension is added here because the dialog can return a name typed without one. A
    // cancelled dialog must be filtered out first, or the empty name would turn into ".kyb".
    if (!name.isEmpty()) studyLocation_->setText(QString::fromStdString(KyStudyCaseFileName(name.toStdString())));
  });
  connect(programBrowse, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getOpenFileName(this, QString(), programLocation_->text());
    if (!name.isEmpty()) programLocation_->setText(name);
  });
  connect(openStudy_, &QPushButton::clicked, this, [this] { Ask(KyTPRequestOpenStudyMode); });
  return page;
}

QWidget* TfrmRTStudy::BuildPopulationPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tabPopulation");
  auto* layout = new QVBoxLayout(page);
  auto* refBox = new QGroupBox("Full Model Reference", page);
  auto* refRow = new QHBoxLayout(refBox);
  createRef_ = Check("cbCreateUPFRef", "Create a Reference on First Population", refBox);
  restoreRef_ = Button("btnRestoreRef", "Restore", refBox);
  clearRef_ = Button("btnClearReference", "Clear", refBox);
  refRow->addWidget(createRef_, 1);
  refRow->addWidget(restoreRef_);
  refRow->addWidget(clearRef_);
  layout->addWidget(refBox);

  auto* voltBox = new QGroupBox("In Superbuses without Real-Time Voltage", page);
  auto* voltLayout = new QVBoxLayout(voltBox);
  // This pair is exclusive through its shared parent voltBox. It has no click handler, so the
  // choice is stored by SaveControls.
  disconnected_ = new QRadioButton("Set Volt = 0.0 and Ang = 0.0", voltBox);
  disconnected_->setObjectName("rbtnDisconnected");
  sameAsPF_ = new QRadioButton("Retain Underlying Case Node Voltages", voltBox);
  sameAsPF_->setObjectName("rbtnSameAsPF");
  voltLayout->addWidget(disconnected_);
  voltLayout->addWidget(sameAsPF_);
  layout->addWidget(voltBox);

  voltageTop_ = Check("cbVoltageTop", "Set Voltage Magnitude", page);
  angleTop_ = Check("cbAngleTop", "Set Voltage Angle", page);
  checkErrors_ = Check("cbCheckTPErrors", "Check Topology Errors", page);
  layout->addWidget(voltageTop_);
  layout->addWidget(angleTop_);
  layout->addWidget(checkErrors_);
  // The two boxes are children of this group so that a single setEnabled call switches both, here
  // on a click and in LoadControls on loading.
  correctionGroup_ = new QGroupBox(page);
  auto* correction = new QVBoxLayout(correctionGroup_);
  correctCB_ = Check("cbCorrectCBStatus", "Open circuit breakers that have different from and to bus voltages",
                     correctionGroup_);
  equalVolt_ = Check("cbEqualBranchVolt", "If a voltage Vj of a branch j-k is unknown, make Vj = Vk", correctionGroup_);
  correction->addWidget(correctCB_);
  correction->addWidget(equalVolt_);
  layout->addWidget(correctionGroup_);
  runMapping_ = Check("cbRunTopologyMapping", "Run Topology Mapping for Visualization after Retrieval", page);
  layout->addWidget(runMapping_);
  layout->addStretch();

  using V = TKyTPOptionValues;
  connect(createRef_, &QCheckBox::clicked, this, [this](bool on) { StoreOption(&V::PopulationCreateUPFRef, on); });
  connect(voltageTop_, &QCheckBox::clicked, this, [this](bool on) { StoreOption(&V::PopulationUseVoltageTop, on); });
  connect(angleTop_, &QCheckBox::clicked, this, [this](bool on) { StoreOption(&V::PopulationUseAngleTap, on); });
  connect(correctCB_, &QCheckBox::clicked, this, [this](bool on) { StoreOption(&V::PopulationCorrectCBStatus, on); });
  connect(equalVolt_, &QCheckBox::clicked, this, [this](bool on) { StoreOption(&V::PopulationEqualBranchVolt, on); });
  connect(checkErrors_, &QCheckBox::clicked, this, [this](bool on) {
    StoreOption(&V::PopulationCheckTPError, on);
    correctionGroup_->setEnabled(on);
  });
  connect(runMapping_, &QCheckBox::clicked, this, [this](bool on) {
    StoreOption(&V::PopulationRunTPAfterRetrieval, on);
    UpdateReferenceButtons();
  });
  // Ask refreshes the buttons after the request, so both become disabled once the case no longer
  // holds a reference state.
  connect(restoreRef_, &QPushButton::clicked, this, [this] { Ask(KyTPRequestRestoreReference); });
  connect(clearRef_, &QPushButton::clicked, this, [this] { Ask(KyTPRequestClearReference); });
  return page;
}

void TfrmRTStudy::MappingViewChanged() {
  // The rebuild works on the case itself and has to come before the refresh, or the grid would
  // still show the groups of the previous view.
  KyRebuildTopologyForMappingView(case_, mappingView_->checkedId());
  mapping_->RefreshDisplay();
  // The index is that of the inner pages: 1 is the bus mapping, which has its own help topic.
  setProperty("helpContext", pages_->currentIndex() == 1 ? 2501 : 2500);
}

// The result is not looked at, so a rejected dialog saves its controls just like an accepted one.
void TfrmRTStudy::done(int result) {
  SaveControls();
  TRootDialogNonKyForm::done(result);
  // Sent last, so whoever handles the message finds the new options already stored.
  SendMainWindowMessage(KyMsgRealTimeStep, 0, 0);
}

}  // namespace ky
