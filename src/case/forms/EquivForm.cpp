// The equivalencing form (see EquivForm.h).
#include "case/forms/EquivForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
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

#include <fstream>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "case/forms/FacilityAnalysisPage.h"
#include "case/forms/SelectObjectsDialog.h"
#include "case/tools/EquivalentSelection.h"
#include "files/OptionsAux.h"
#include "foundation/CaptionLookup.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "powerflow/Equivalencing.h"
#include "ui/MessageSink.h"
#include "ui/forms/MultChoice.h"

namespace ky {

namespace {

// Unit name under which the message texts of this form are looked up; the facility page passes the
// same name.
constexpr const char* kUnit = "EquivNew";
constexpr std::uint32_t kMsgSaveExternalSystem = 1024 + 135;

// Decimals come first because the spin box rounds its range and value to them: with the default
// two decimals, 0.00015 would be stored as 0. The range comes before the value because a value
// outside the current range is clamped, so 9999 would not survive the default maximum of 99.99.
QDoubleSpinBox* Number(QWidget* parent, int decimals, double minimum, double maximum, double value) {
  auto* box = new QDoubleSpinBox(parent);
  box->setDecimals(decimals);
  box->setRange(minimum, maximum);
  box->setValue(value);
  return box;
}

void Inform(const std::u16string& text) { KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false); }

// Any result other than Yes counts as a refusal, so a caller that returns on false changes nothing
// unless the user agreed.
bool Confirm(const std::u16string& text) {
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnCancel, 0, KyResultYes, false) == KyResultYes;
}

std::u16string Count(int n) { return UTF8ToWide(std::to_string(n)); }

}  // namespace

// The mode decides which second page exists. In the facility mode CreatePage never runs, so its
// controls stay null and retainOther_ stays empty; StoreOptions, BuildEquivalentCommand,
// DeleteExternalSystemCommand, SaveExternalSystemCommand and MergeShunts need the equivalencing
// mode.
TKyEquivForm::TKyEquivForm(QWidget* owner, TPowerSystem& ownerCase, TMode mode)
    : TRootDialogForm(owner), case_(ownerCase), mode_(mode) {
  setWindowTitle(mode == TMode::Equivalencing ? "Power System Equivalents/Exports" : "Facility Analysis");
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setMinimumSize(680, 420);
  pages_ = new QTabWidget(this);
  pages_->addTab(SelectionPage(), "Select The Buses");
  if (mode == TMode::Equivalencing) {
    pages_->addTab(CreatePage(), "Create The Equivalent");
    // Runs after CreatePage because it writes to the controls made there and relies on their
    // signal connections.
    SetControlsFromOptions();
  } else {
    facility_ = new TFacilityAnalysisPage(pages_, case_);
    pages_->addTab(facility_, " Facility Analysis");
    // The selection page can change the external flags while the facility page is out of sight, so
    // the graph is rebuilt, with messages, each time that tab becomes current. The connection is
    // made after both tabs are added, so filling the tab widget does not trigger it.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
      if (pages_->widget(index) == facility_) facility_->BuildGraph(true);
    });
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
}

// Builds the page that marks buses. Its actions write straight to the external flags of the case,
// so there is no separate step that applies the selection.
QWidget* TKyEquivForm::SelectionPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout;
  const char* captions[3] = {"Buses", "Areas", "Zones"};
  for (int side = 0; side < 2; ++side) {
    const bool external = side == 0;
    auto* box = new QGroupBox(external ? "External" : "Study", page);
    auto* form = new QGridLayout(box);
    // The row index doubles as the TTarget value, so the captions must stay in the order of that
    // enum: row 1 is "Areas" and casts to TTarget::Areas.
    for (int t = 0; t < 3; ++t) {
      auto* edit = new QLineEdit(box);
      auto* add = new QPushButton("Add", box);
      form->addWidget(new QLabel(captions[t], box), t, 0);
      form->addWidget(edit, t, 1);
      form->addWidget(add, t, 2);
      const auto target = static_cast<TTarget>(t);
      // The button and the Enter key share this action. Blank text is ignored, and the edit is
      // cleared after an add, so a second trigger finds nothing left to add. The captures are
      // copies, because the lambda outlives the loop iteration.
      const auto apply = [this, edit, target, external] {
        if (edit->text().trimmed().isEmpty()) return;
        AddByNumbers(target, external, edit->text());
        edit->clear();
      };
      connect(add, &QPushButton::clicked, this, apply);
      connect(edit, &QLineEdit::returnPressed, this, apply);
      auto* find = new QPushButton("Find...", box);
      form->addWidget(find, t, 3);
      connect(find, &QPushButton::clicked, this, [this, edit, target] { FindNumbers(target, edit); });
    }
    grid->addWidget(box, 0, side);
  }
  tiers_ = new QSpinBox(page);
  tiers_->setRange(0, 10);
  filterKV_ = new QCheckBox("Filter by KV:", page);
  filterKV_->setChecked(true);
  // The starting limits of 0 and 9999 let ordinary voltages through, so the filter can be checked
  // from the start without excluding a bus of, say, 345 kV.
  minKV_ = Number(page, 2, 0, 99999, 0);
  maxKV_ = Number(page, 2, 0, 99999, 9999);
  setAll_ = new QPushButton("Set all as external", page);
  auto* load = new QPushButton("Load buses from file", page);
  auto* save = new QPushButton("Save buses to file", page);
  auto* cut = new QPushButton("Select buses using a network cut", page);
  auto* terminalsExternal = new QPushButton("Set Branch Terminals External ...", page);
  auto* terminalsStudy = new QPushButton("Set Branch Terminals Study...", page);
  auto* options = new QFormLayout;
  options->addRow("Include how many tiers of neighbors?", tiers_);
  auto* kvRow = new QHBoxLayout;
  kvRow->addWidget(filterKV_);
  kvRow->addWidget(new QLabel("Min", page));
  kvRow->addWidget(minKV_);
  kvRow->addWidget(new QLabel("Max", page));
  kvRow->addWidget(maxKV_);
  options->addRow(kvRow);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {setAll_, load, save, cut}) buttons->addWidget(b);
  auto* terminals = new QHBoxLayout;
  terminals->addWidget(terminalsExternal);
  terminals->addWidget(terminalsStudy);
  terminals->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid);
  layout->addLayout(options);
  layout->addLayout(buttons);
  layout->addLayout(terminals);
  connect(terminalsExternal, &QPushButton::clicked, this, [this] { SetBranchTerminalsCommand(true); });
  connect(terminalsStudy, &QPushButton::clicked, this, [this] { SetBranchTerminalsCommand(false); });
  layout->addStretch(1);
  connect(setAll_, &QPushButton::clicked, this, &TKyEquivForm::ToggleSetAll);
  connect(load, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getOpenFileName(this, "Load buses from file", "subsys.txt",
                                                      "Text files (*.txt);;Auxiliary files (*.aux);;All files (*)");
    if (!name.isEmpty()) LoadBuses(name.toStdString());
  });
  connect(save, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, SaveBusesTitle(), "subsys.txt", "Text files (*.txt)");
    if (!name.isEmpty()) SaveBuses(name.toStdString());
  });
  connect(cut, &QPushButton::clicked, this, [this] {
    TfrmSelectObjects dialog(this, case_, TCutField::Equivalencing);
    dialog.exec();
    // Recomputed whatever way the dialog was closed, so that the area and zone flags match the bus
    // flags it leaves behind.
    RecomputeGroupExternalFlags(case_);
  });
  return page;
}

// Builds the controls and connects them, but leaves the option values to SetControlsFromOptions.
// The two "Remove External Objects from Onelines" boxes are not options: they start unchecked and
// are read only when their command runs.
QWidget* TKyEquivForm::CreatePage() {
  auto* page = new QWidget(this);
  auto* options = new QGroupBox("Equivalencing Options", page);
  auto* form = new QFormLayout(options);
  deleteAllExtGen_ = new QCheckBox("Delete All External Generators", options);
  retainGenMW_ = Number(options, 2, 0, 1e9, 0);
  form->addRow(deleteAllExtGen_);
  form->addRow("or Retain External Generators with Max ppp Ratings Above", retainGenMW_);
  convertShunts_ = new QCheckBox("Convert Equivalent Shunts to PQ Load", options);
  form->addRow(convertShunts_);
  maxImpedance_ = Number(options, 4, 0, 1e6, 2.5);
  form->addRow("Max Per Unit Impedance for Equivalent Lines", maxImpedance_);
  lineID_ = new QComboBox(options);
  lineID_->addItems({"99", "EQ", "98", "97"});
  form->addRow("Equivalent line ID", lineID_);
  retainRemote_ = new QCheckBox("Retain Remotely Regulated Buses", options);
  form->addRow(retainRemote_);
  auto* retain = new QGroupBox("Retain Branch Terminals for", options);
  auto* retainLayout = new QVBoxLayout(retain);
  // The position of each caption is the index used with getEquivRetainOther and
  // setEquivRetainOther, so "Area Tie Lines" is index 2. A new or moved caption must match those
  // indexes and the loops that count to 4.
  for (const char* caption : {"Transformers", "Zero Impedance Ties (X < 0.001)", "Area Tie Lines", "Zone Tie Lines"}) {
    retainOther_.push_back(new QCheckBox(caption, retain));
    retainLayout->addWidget(retainOther_.back());
  }
  form->addRow(retain);
  removeRadial_ = new QCheckBox("Remove Radial Systems", options);
  deleteEmpty_ = new QCheckBox("Delete Empty Areas/Zones/Substations that occur from Equivalencing", options);
  adjustACE_ = new QCheckBox("Adjust Area Unspecified Interchange to Zero Out ACE", options);
  removeFromOnelines_ = new QCheckBox("Remove External Objects from Onelines", options);
  for (QCheckBox* b : {removeRadial_, deleteEmpty_, adjustACE_, removeFromOnelines_}) form->addRow(b);
  auto* build = new QPushButton("Build Equivalent System", options);
  form->addRow(build);

  auto* deleteBox = new QGroupBox("Delete External System", page);
  auto* deleteLayout = new QVBoxLayout(deleteBox);
  deleteEmptyIncluded_ = new QCheckBox("Delete empty Areas/Zones/Substations included in the External System", deleteBox);
  deleteFromOnelines_ = new QCheckBox("Remove External Objects from Onelines", deleteBox);
  auto* del = new QPushButton("Delete External System", deleteBox);
  for (QWidget* w : std::initializer_list<QWidget*>{deleteEmptyIncluded_, deleteFromOnelines_, del})
    deleteLayout->addWidget(w);

  auto* saveBox = new QGroupBox("Save External System in File", page);
  auto* saveLayout = new QVBoxLayout(saveBox);
  saveChoice_ = new QButtonGroup(saveBox);
  auto* entire = new QRadioButton("Entire External System", saveBox);
  auto* ties = new QRadioButton("Entire External System and Ties", saveBox);
  // One button is checked from the start and the group is exclusive, so checkedId gives 0 or 1 and
  // not the -1 of an empty choice.
  saveChoice_->addButton(entire, 0);
  saveChoice_->addButton(ties, 1);
  ties->setChecked(true);
  auto* saveExternal = new QPushButton("Save External System", saveBox);
  for (QWidget* w : std::initializer_list<QWidget*>{entire, ties, saveExternal}) saveLayout->addWidget(w);

  auto* mergeBox = new QGroupBox("Merge Bus Shunts Across Zero Impedance Branches", page);
  auto* mergeForm = new QFormLayout(mergeBox);
  impedanceThreshold_ = Number(mergeBox, 6, 0, 1, 0.00015);
  mergeAbove_ = Number(mergeBox, 6, 0, 1e6, 0);
  merge_ = new QPushButton("Merge Shunts", mergeBox);
  mergeForm->addRow("X, R <", impedanceThreshold_);
  mergeForm->addRow("Merge Bus Shunt Values Above", mergeAbove_);
  mergeForm->addRow(merge_);
  auto* saveAux = new QPushButton("Save To Aux", page);

  auto* right = new QVBoxLayout;
  right->addWidget(deleteBox);
  right->addWidget(saveBox);
  right->addWidget(mergeBox);
  right->addWidget(saveAux);
  right->addStretch(1);
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(options, 1);
  layout->addLayout(right);

  // The rating limit has no effect while all external generators are to be deleted, so its edit is
  // disabled then.
  connect(deleteAllExtGen_, &QCheckBox::toggled, retainGenMW_, [this](bool on) { retainGenMW_->setEnabled(!on); });
  // The two boxes show one setting and mirror each other. This does not loop, because setChecked
  // emits toggled only when the state really changes.
  connect(deleteEmpty_, &QCheckBox::toggled, deleteEmptyIncluded_, &QCheckBox::setChecked);
  connect(deleteEmptyIncluded_, &QCheckBox::toggled, deleteEmpty_, &QCheckBox::setChecked);
  // A new line ID goes into the options at once, unlike the other controls, which wait for
  // StoreOptions. A refusal is silent here; StoreOptions sets the same ID again and shows the
  // message.
  connect(lineID_, &QComboBox::currentTextChanged, this, [](const QString& id) {
    std::string message;
    TEquivOptions::setEquivLineID(id.toStdString(), message);
  });
  connect(build, &QPushButton::clicked, this, &TKyEquivForm::BuildEquivalentCommand);
  connect(del, &QPushButton::clicked, this, &TKyEquivForm::DeleteExternalSystemCommand);
  connect(saveExternal, &QPushButton::clicked, this, &TKyEquivForm::SaveExternalSystemCommand);
  connect(merge_, &QPushButton::clicked, this, [this] { MergeShunts(); });
  connect(saveAux, &QPushButton::clicked, this, [this] {
    // The file is written from the options and not from the controls, so the page is stored first
    // and a refused value stops the save. Cancelling the file dialog afterwards does not undo the
    // stored options.
    if (!StoreOptions()) return;
    const QString name = QFileDialog::getSaveFileName(this, "Save Equivalencing Options", QString(),
                                                      "Auxiliary files (*.aux);;All files (*)");
    if (name.isEmpty()) return;
    std::string error;
    if (!SaveToAux(name.toStdString(), error)) Inform(UTF8ToWide(error));
  });
  return page;
}

// The reverse of StoreOptions: it copies the shared options into the controls of the second page.
void TKyEquivForm::SetControlsFromOptions() {
  retainGenMW_->setValue(TEquivOptions::getEquivRetainGen());
  deleteAllExtGen_->setChecked(TEquivOptions::getDeleteAllExtGen());
  // The toggled signal is emitted only on a change, so the enabled state is also set directly from
  // the box.
  retainGenMW_->setEnabled(!deleteAllExtGen_->isChecked());
  convertShunts_->setChecked(TEquivOptions::getEquivConvertShuntsToLoad());
  maxImpedance_->setValue(TEquivOptions::getEquivMaxLineImpedance());
  const QString id = QString::fromStdString(TEquivOptions::getEquivLineID()).trimmed().toUpper();
  {
    // Without the blocker, selecting the entry would run the change handler and write the option
    // back while it is only being shown. The block ends with the braces, so later choices by the
    // user are handled again.
    const QSignalBlocker block(lineID_);
    lineID_->setCurrentIndex(id == "EQ" ? 1 : 0);
  }
  retainRemote_->setChecked(TEquivOptions::getEquivRetainRemotelyRegulatedBuses());
  for (int i = 0; i < 4; ++i) retainOther_[static_cast<std::size_t>(i)]->setChecked(TEquivOptions::getEquivRetainOther(i));
  removeRadial_->setChecked(TEquivOptions::getLMS_IgnoreRadial());
  // Through the mirrored connection this also sets the matching box of the delete group.
  deleteEmpty_->setChecked(TEquivOptions::getDeleteEmptyBusGroups());
  adjustACE_->setChecked(TEquivOptions::getAdjustAreaUnspecifiedInterchange());
}

// Both limits are inclusive: with 100 and 230, buses at 100 kV and 230 kV pass and one at 69 kV
// does not. With the filter unchecked every voltage passes, and a minimum above the maximum lets
// none through.
bool TKyEquivForm::PassesKV(double kv) const {
  return !filterKV_->isChecked() || (minKV_->value() <= kv && kv <= maxKV_->value());
}

// Only fills the edit. Nothing is marked until Add or Enter passes the text to AddByNumbers.
void TKyEquivForm::FindNumbers(TTarget target, QLineEdit* edit) {
  const TKyObjectClass* cls = target == TTarget::Buses   ? static_cast<const TKyObjectClass*>(&TBus::StaticClass())
                              : target == TTarget::Areas ? static_cast<const TKyObjectClass*>(&TArea::StaticClass())
                                                         : static_cast<const TKyObjectClass*>(&TZone::StaticClass());
  std::string numbers;
  ChooseObjectNumbers(&case_, cls, this, edit->text().toStdString(), numbers);
  edit->setText(QString::fromStdString(numbers));
}

// A null filter changes nothing and answers 0. Otherwise the whole branch list is walked and each
// match counted once, even if its buses already had the wanted flag, so the result is a number of
// branches and not of changed buses.
int TKyEquivForm::SetBranchTerminals(const TKyObject* filter, bool external) {
  if (!filter) return 0;
  int count = 0;
  const auto branches = case_.GetFilteredObjectList(TTRLine::StaticClass(), KyFilterKindAll, nullptr);
  // A missing list is treated as an empty one. The loop runs over a copy of the pointers.
  for (TKyObject* object : branches ? *branches : std::vector<TKyObject*>{}) {
    auto* branch = static_cast<TTRLine*>(object);
    if (!branch->MeetsFilter(filter, true)) continue;
    ++count;
    for (TBus* bus : {branch->GetFromBus(), branch->GetToBus()})
      if (bus) bus->SetExternal(external);
  }
  // Once after the loop is enough, since the group flags depend on the final state of the buses.
  RecomputeGroupExternalFlags(case_);
  return count;
}

// Gets the filter from the user and leaves the marking to SetBranchTerminals. Every cancelled
// dialog returns before any flag is touched.
void TKyEquivForm::SetBranchTerminalsCommand(bool external) {
  IKyChooserFilterServices* services = ChooserFilterServices();
  // The filter services may be absent; the command then does nothing.
  if (!services) return;
  const TKyObjectClass& branches = TTRLine::StaticClass();
  const std::vector<TKyChooserItem> filters = services->FilterNames(branches);
  TKyObject* filter = nullptr;
  if (filters.empty()) {
    // No filter of branches yet: the user defines one.
    const std::optional<TKyObject*> defined = services->ShowFilterDialog(this, branches, false, nullptr, &case_);
    // An empty optional means that no filter was defined. A present but null pointer goes on to
    // SetBranchTerminals, which ignores it.
    if (!defined) return;
    filter = *defined;
  } else {
    TfrmMultipleChoice choice(this);
    choice.SetChoices(filters);
    choice.SetCaptionAndExplanation(external ? "Set Branch Terminals External" : "Set Branch Terminals Study",
                                    "Choose the advanced filter of the branches:");
    if (choice.exec() != QDialog::Accepted) return;
    filter = choice.GetChosenObject();
  }
  SetBranchTerminals(filter, external);
}

// Walks all buses and tests each against the listed numbers, instead of looking numbers up, so a
// number with no object is simply never matched. For areas and zones the test is on the group the
// bus belongs to, and a bus without one is not chosen.
void TKyEquivForm::AddByNumbers(TTarget target, bool external, const QString& text) {
  const TIntegerRangeList numbers = TIntegerRangeList::CreateFromText(text.toStdString(), true);
  const auto listed = [&numbers](int n) { return numbers.IndexOfValue(n) >= 0; };
  // Shared by all MarkBusTiers calls of this one add, and fresh for the next add.
  std::vector<float> marks;
  const int tiers = tiers_->value();
  // Bus slots count from 1 up to and including BusCount.
  for (int slot = 1; slot <= case_.BusCount(); ++slot) {
    TBus* bus = case_.GetBus(slot);
    bool chosen = false;
    switch (target) {
      case TTarget::Buses: chosen = listed(bus->GetBusNum()); break;
      case TTarget::Areas: chosen = bus->GetArea() && listed(bus->GetArea()->GetNumber()); break;
      case TTarget::Zones: chosen = bus->GetZone() && listed(bus->GetZone()->GetNumber()); break;
    }
    // The kV filter is applied here to the listed bus, before its neighbours are considered. With
    // "1-3" typed, limits of 100 to 230 and bus 2 at 69 kV, the marking starts from buses 1 and 3
    // only.
    if (chosen && PassesKV(bus->GetNomVolt())) MarkBusTiers(case_, marks, external, bus, tiers);
  }
  // The listed groups are flagged directly, even when the kV filter left out some or all of their
  // buses.
  if (target == TTarget::Areas)
    for (TArea* a : case_.Areas())
      if (listed(a->GetNumber())) a->SetExternal(external);
  if (target == TTarget::Zones)
    for (TZone* z : case_.Zones())
      if (listed(z->GetNumber())) z->SetExternal(external);
  // The other kind of group follows its buses (a listed group keeps the flag just set).
  RecomputeGroupExternalFlags(case_, target != TTarget::Areas, target != TTarget::Zones);
}

// setAllExternal_ holds what the next click will do, not the present state of the case. The first
// click therefore marks everything external and changes the caption to the study wording. Other
// ways of marking buses do not alter it.
void TKyEquivForm::ToggleSetAll() {
  for (int slot = 1; slot <= case_.BusCount(); ++slot) case_.GetBus(slot)->SetExternal(setAllExternal_);
  // Areas and zones get the same value as every bus, so no recomputation is needed.
  for (TArea* a : case_.Areas()) a->SetExternal(setAllExternal_);
  for (TZone* z : case_.Zones()) z->SetExternal(setAllExternal_);
  setAllExternal_ = !setAllExternal_;
  setAll_->setText(setAllExternal_ ? "Set all as external" : "Set all as study");
}

bool TKyEquivForm::LoadBuses(const std::string& fileName) {
  std::string error;
  if (!LoadStudyBusFile(case_, fileName, error)) {
    Inform(UTF8ToWide(error));
    return false;
  }
  // The file sets buses, so the area and zone flags have to be brought in line afterwards.
  RecomputeGroupExternalFlags(case_);
  return true;
}

bool TKyEquivForm::SaveBuses(const std::string& fileName) {
  std::string error;
  if (!SaveStudyBusFile(case_, fileName, error)) {
    Inform(UTF8ToWide(error));
    return false;
  }
  return true;
}

// The file holds the study buses, so the dialog says so.
QString TKyEquivForm::SaveBusesTitle() { return "Save Dialog for Bus Numbers in Study System"; }

// A refused value does not stop the rest: the remaining options are still stored, and the method
// answers false at the end. Callers use that to abandon their command.
bool TKyEquivForm::StoreOptions() {
  std::string message;
  bool ok = true;
  // Shows only the first refusal. The setter has already run and filled the message when this is
  // called, because it is evaluated as the argument.
  const auto check = [&ok, &message](bool accepted) {
    if (!accepted && ok) {
      ok = false;
      Inform(UTF8ToWide(message));
    }
  };
  check(TEquivOptions::setEquivRetainGen(retainGenMW_->value(), message));
  TEquivOptions::setDeleteAllExtGen(deleteAllExtGen_->isChecked());
  TEquivOptions::setEquivConvertShuntsToLoad(convertShunts_->isChecked());
  check(TEquivOptions::setEquivMaxLineImpedance(maxImpedance_->value(), message));
  check(TEquivOptions::setEquivLineID(lineID_->currentText().toStdString(), message));
  TEquivOptions::setEquivRetainRemotelyRegulatedBuses(retainRemote_->isChecked());
  for (int i = 0; i < 4; ++i) TEquivOptions::setEquivRetainOther(i, retainOther_[static_cast<std::size_t>(i)]->isChecked());
  TEquivOptions::setLMS_IgnoreRadial(removeRadial_->isChecked());
  TEquivOptions::setDeleteEmptyBusGroups(deleteEmpty_->isChecked());
  TEquivOptions::setAdjustAreaUnspecifiedInterchange(adjustACE_->isChecked());
  return ok;
}

// Estimates the result from the controls, asks, and only then stores the options and builds, so a
// refusal by the user leaves both options and case as they were. The count looks at external flags
// and generator ratings alone, not at the other retain options.
void TKyEquivForm::BuildEquivalentCommand() {
  // The rating spin box stops at 1e9, so 1e10 stands above every value it can give and in practice
  // retains no external generator.
  const double threshold = deleteAllExtGen_->isChecked() ? 1e10 : retainGenMW_->value();
  const double base = GetDisplaySBase();
  int removed = 0;
  bool slackKept = false;
  for (int slot = 1; slot <= case_.BusCount(); ++slot) {
    const TBus* bus = case_.GetBus(slot);
    bool retained = !bus->IsExternal();
    // Ratings are multiplied by the system base to compare with the MW limit. A rating of 0.6 on a
    // base of 100 gives 60, which keeps an external bus at a limit of 50 but not at 80. One such
    // generator is enough, and a rating equal to the limit counts.
    for (const TGen* gen : bus->Generators())
      if (gen->GetMWMax() * base >= threshold) retained = true;
    if (!retained) ++removed;
    if (retained && bus->GetBusType() == KyBusTypeSlack) slackKept = true;
  }
  if (removed == 0) {
    Inform(GetMsgText(kUnit, "KYS_Msg_NoBusesSelected"));
    return;
  }
  // The extra words about the system slack appear when no retained bus is a slack bus.
  const std::u16string slack = slackKept ? std::u16string() : GetMsgText(kUnit, "KYS_Msg_IncludingSystemSlackBuss");
  if (!Confirm(GetMsgText(kUnit, "KYS_Msg_CreateEquivalentRemovingBuses:1") + Count(removed) +
               GetMsgText(kUnit, "KYS_Msg_CreateEquivalentRemovingBuses:2") + slack +
               GetMsgText(kUnit, "KYS_Msg_CreateEquivalentRemovingBuses:3")))
    return;
  // The options must be stored before the build, and a refused value ends the command here with
  // its message already shown.
  if (!StoreOptions()) return;
  std::string error;
  // A failure without a text stays silent.
  if (!BuildEquivalent(case_, removeFromOnelines_->isChecked(), error) && !error.empty()) Inform(UTF8ToWide(error));
}

// Unlike the build, this counts every external bus, whatever its generators, and does not store
// the page's options.
void TKyEquivForm::DeleteExternalSystemCommand() {
  int external = 0;
  bool slack = false;
  for (int slot = 1; slot <= case_.BusCount(); ++slot) {
    const TBus* bus = case_.GetBus(slot);
    if (!bus->IsExternal()) continue;
    ++external;
    if (bus->GetBusType() == KyBusTypeSlack) slack = true;
  }
  if (external == 0) {
    Inform(GetMsgText(kUnit, "KYS_Msg_NotSelectedBusesRemoval"));
    return;
  }
  const std::u16string text = slack ? std::u16string(u", including the system slack,") : std::u16string();
  if (!Confirm(GetMsgText(kUnit, "KYS_Msg_PermanentlyRemoveBuses:1") + Count(external) +
               GetMsgText(kUnit, "KYS_Msg_PermanentlyRemoveBuses:2") + text +
               GetMsgText(kUnit, "KYS_Msg_PermanentlyRemoveBuses:3")))
    return;
  // The delete group has its own box for empty groups, but the setting travels through the shared
  // option. It is replaced for the duration of the call and put back, so that deleting does not
  // change the stored equivalencing options.
  const bool saved = TEquivOptions::getDeleteEmptyBusGroups();
  TEquivOptions::setDeleteEmptyBusGroups(deleteEmptyIncluded_->isChecked());
  DeleteExternalSystem(case_, deleteFromOnelines_->isChecked());
  TEquivOptions::setDeleteEmptyBusGroups(saved);
}

// Does no saving itself: it sends the main window a message with the choice, 0 for the external
// system alone and 1 for the system with its ties. There is no question to the user here.
void TKyEquivForm::SaveExternalSystemCommand() {
  SendMainWindowMessage(kMsgSaveExternalSystem, 0, saveChoice_->checkedId());
}

// Uses the two limits as they stand in the controls, without storing them as options, and answers
// the count it gets from the merge. The button is disabled while the merge runs.
int TKyEquivForm::MergeShunts() {
  merge_->setEnabled(false);
  const int moved =
      MergeBusShuntsAcrossZeroImpedance(case_, impedanceThreshold_->value(), mergeAbove_->value());
  merge_->setEnabled(true);
  return moved;
}

bool TKyEquivForm::SaveToAux(const std::string& fileName, std::string& errorText) {
  // Opening truncates an existing file before the options are written. Binary mode keeps the line
  // ends exactly as the writer produces them.
  std::ofstream out(fileName, std::ios::binary);
  if (!out) {
    errorText = "The file \"" + fileName + "\" could not be written.";
    return false;
  }
  return WriteEquivalencingOptionsToAux(out, case_, errorText);
}

// The form frees itself when it is closed, so the returned pointer is valid only until then and
// must not be deleted afterwards.
TKyEquivForm* KyShowFacilityAnalysis(QWidget* owner, TPowerSystem& ps) {
  auto* form = new TKyEquivForm(owner, ps, TKyEquivForm::TMode::FacilityAnalysis);
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  form->show();
  return form;
}

}  // namespace ky
