// The GE EPC file options dialog (see GEEPCFileLoadOptions.h).
#include "formats/forms/GEEPCFileLoadOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formats/epc/EPCFormat.h"
#include "network/branches/TRLine.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// Collects the choices for reading or writing an EPC file through one dialog that serves both
// directions; the flag passed at construction decides which controls are hidden and how the base
// load box is worded. InstallGEEPCOptionsDialog registers two choosers, which accept at once in
// server mode and otherwise run ChooseReadOptions or ChooseSaveOptions. Each of those builds a
// dialog on the stack, runs it modally and copies the controls into the caller's options only
// after OK. A save also sets BranchAreaZoneEitherEnd, which lives outside the options, so a chosen
// tie-line setting remains in force after the dialog is gone.
constexpr int kVersions[] = {KyEPCVersion17, KyEPCVersion15, KyEPCVersion14};

}  // namespace

// Keeps the order typed and any duplicates. With positiveOnly, "3, x, 0, 7, 3" gives 3, 7, 3. Bad
// items are dropped silently, so a list made only of them comes back empty, which GetReadOptions
// takes as no filter on that list.
std::vector<std::int32_t> ParseEPCFilterList(const std::string& text, bool positiveOnly) {
  std::vector<std::int32_t> numbers;
  for (const std::string& item : StringClass::SplitAtChar(text, ',')) {
    std::int32_t value = 0;
    if (!StringClass::TryValToInt(TrimBlankView(item), value)) continue;
    if (positiveOnly && value < 1) continue;
    numbers.push_back(value);
  }
  return numbers;
}

TfrmGEEPCFileLoadOptions::TfrmGEEPCFileLoadOptions(QWidget* owner, bool forSave)
    : TRootDialogForm(owner), forSave_(forSave) {
  setWindowTitle("GE EPC File Load Options");

  filterBy_ = new QGroupBox("Filter By...", this);
  areaZoneOwner_ = new QCheckBox("Area/Zone/Owner Filters", filterBy_);
  includeTieLines_ = new QCheckBox("Include Tie Lines", filterBy_);
  // Holds the three lists and their hint in one widget, so that cbAreaZoneOwnerClick can show or
  // hide them together.
  filterPanel_ = new QWidget(filterBy_);
  areas_ = new QLineEdit(filterPanel_);
  zones_ = new QLineEdit(filterPanel_);
  owners_ = new QLineEdit(filterPanel_);
  auto* filterForm = new QFormLayout(filterPanel_);
  filterForm->addRow(new QLabel("Enter numbers separated by commas (leave blank for all)", filterPanel_));
  filterForm->addRow("Areas", areas_);
  filterForm->addRow("Zones", zones_);
  filterForm->addRow("Owners", owners_);
  auto* filterLayout = new QVBoxLayout(filterBy_);
  auto* checks = new QHBoxLayout;
  checks->addWidget(areaZoneOwner_);
  checks->addWidget(includeTieLines_);
  filterLayout->addLayout(checks);
  filterLayout->addWidget(filterPanel_);

  auto* file = new QGroupBox("File", this);
  multiSection_ = new QGroupBox("What To Do With Multi-Section Lines", file);
  multiSectionItems_[0] = new QRadioButton("Maintain sections", multiSection_);
  multiSectionItems_[1] = new QRadioButton("Equivalence sections when possible", multiSection_);
  auto* multiLayout = new QVBoxLayout(multiSection_);
  for (QRadioButton* item : multiSectionItems_) multiLayout->addWidget(item);
  version_ = new QComboBox(file);
  // The entries must stay in the order of kVersions, because GetVersion uses the selected index to
  // look up the version there.
  version_->addItems({"Version 17", "Version 15", "Version 14 and earlier"});
  version_->setCurrentIndex(0);
  auto* versionRow = new QFormLayout;
  versionRow->addRow("EPC File Version", version_);
  generatorVar_ = new QWidget(file);
  deadband_ = new TKyRealUpDownEdit(generatorVar_);
  deadband_->SetDecimals(3);
  deadband_->SetDigits(7);
  deadband_->SetIncrement(1.0);
  auto* varForm = new QFormLayout(generatorVar_);
  varForm->addRow("Assumed Generator Var Limit Deadband", deadband_);
  varForm->addRow("Note:", new QLabel("if [min..max] var range is smaller than this, then Korvanto will assume AVR = NO",
                                      generatorVar_));
  baseLoad_ = new QCheckBox(file);
  // The same box is worded for the direction of the conversion; both getters store it in
  // BaseLoadFlagMeaning.
  baseLoad_->setText(forSave ? "if Post-CTG Prevent Response = YES, then set GE Base Load Flag = 1, else set GE Base "
                               "Load Flag = 0"
                             : "if GE Base Load Flag > 0, then Post-CTG Prevent Response = YES, else Post-CTG Prevent "
                               "Response = NO");
  auto* fileLayout = new QVBoxLayout(file);
  fileLayout->addWidget(multiSection_);
  fileLayout->addLayout(versionRow);
  fileLayout->addWidget(generatorVar_);
  fileLayout->addWidget(baseLoad_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  cancel_ = buttons->button(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filterBy_);
  layout->addWidget(file);
  layout->addWidget(buttons);

  deadband_->SetValue(2.0);
  multiSectionItems_[0]->setChecked(true);
  includeTieLines_->setChecked(true);
  // The hidden controls still exist and hold their defaults, so the accessors stay valid on the
  // save form; GetWriteOptions reads neither group.
  if (forSave) {
    multiSection_->hide();
    generatorVar_->hide();
  }
  areaZoneOwner_->setChecked(false);
  connect(areaZoneOwner_, &QCheckBox::toggled, this, [this] { cbAreaZoneOwnerClick(); });
  // Unchecking a box that is already unchecked emits no signal, so the handler is called once by
  // hand to bring the panel and the tie-line box into their starting state.
  cbAreaZoneOwnerClick();
  CompleteCreation();
}

void TfrmGEEPCFileLoadOptions::cbAreaZoneOwnerClick() {
  const bool on = areaZoneOwner_->isChecked();
  // On the save form the lists stay hidden even with the filter on; there the check box only sets
  // FilterActive.
  filterPanel_->setVisible(on && !forSave_);
  // Disabling the box does not change its check mark, so both getters still read the tie-line
  // choice while the filter is off.
  includeTieLines_->setEnabled(on);
  adjustSize();
}

int TfrmGEEPCFileLoadOptions::GetVersion() const {
  const int index = version_->currentIndex();
  // A combo box without a selection reports index -1; that and any index outside the table fall
  // back to version 17.
  return index >= 0 && index < 3 ? kVersions[index] : KyEPCVersion17;
}

void TfrmGEEPCFileLoadOptions::GetReadOptions(TEPCReadOptions& options) const {
  options.Version = GetVersion();
  // Provisional: the Has flags below depend on it, and the last line of the method clears it again
  // if no list turns out to be usable.
  options.FilterOn = areaZoneOwner_->isChecked();
  options.IncludeTieLines = includeTieLines_->isChecked();
  options.VarLimitDeadband = static_cast<float>(deadband_->Value());
  options.MultiSectionChoice = multiSectionItems_[1]->isChecked() ? 1 : 0;
  options.BaseLoadFlagMeaning = baseLoad_->isChecked();
  // The lists are parsed even with the filter off, so a filled list alone does not mean it
  // applies; the matching Has flag tells that.
  options.AreaFilter = ParseEPCFilterList(areas_->text().toStdString(), true);
  options.ZoneFilter = ParseEPCFilterList(zones_->text().toStdString(), true);
  options.OwnerFilter = ParseEPCFilterList(owners_->text().toStdString(), true);
  options.HasAreaFilter = options.FilterOn && !options.AreaFilter.empty();
  options.HasZoneFilter = options.FilterOn && !options.ZoneFilter.empty();
  options.HasOwnerFilter = options.FilterOn && !options.OwnerFilter.empty();
  // With the box checked, areas "1,2" and the rest blank, only HasAreaFilter is set and FilterOn
  // stays true. With areas "0" and the rest blank, the parsed lists are all empty and FilterOn
  // becomes false.
  if (!options.HasAreaFilter && !options.HasZoneFilter && !options.HasOwnerFilter) options.FilterOn = false;
}

void TfrmGEEPCFileLoadOptions::GetWriteOptions(TEPCWriteOptions& options) const {
  options.Version = GetVersion();
  options.FilterActive = areaZoneOwner_->isChecked();
  options.BaseLoadFlagMeaning = baseLoad_->isChecked();
  // The tie-line choice of the area/zone filters, which branch-like elements consult when
  // the writer tests them.
  BranchAreaZoneEitherEnd = includeTieLines_->isChecked();
}

bool TfrmGEEPCFileLoadOptions::ChooseReadOptions(QWidget* owner, TEPCReadOptions& options) {
  TfrmGEEPCFileLoadOptions dialog(owner, false);
  // Leaves before anything is logged or stored, so a cancelled dialog changes neither the log nor
  // the options.
  if (dialog.exec() != QDialog::Accepted) return false;
  for (const std::u16string& line :
       EPCFilterLogLines(dialog.cbAreaZoneOwner()->isChecked(), dialog.editAreas()->text().toStdString(),
                         dialog.editZones()->text().toStdString(), dialog.editOwners()->text().toStdString()))
    AddMessageToLog(line, true);
  dialog.GetReadOptions(options);
  return true;
}

bool TfrmGEEPCFileLoadOptions::ChooseSaveOptions(QWidget* owner, bool showFilter, TEPCWriteOptions& options) {
  TfrmGEEPCFileLoadOptions dialog(owner, true);
  // Without the group the filter box stays unchecked and the tie-line box checked, so
  // GetWriteOptions yields an inactive filter and sets BranchAreaZoneEitherEnd to true.
  dialog.gbFilterBy()->setVisible(showFilter);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.GetWriteOptions(options);
  return true;
}

std::vector<std::u16string> EPCFilterLogLines(bool filterOn, const std::string& areas, const std::string& zones,
                                              const std::string& owners) {
  std::vector<std::u16string> lines;
  if (!filterOn) return lines;
  // Pairs each caption key with its text; the order here is the order of the log lines.
  const std::pair<const char*, const std::string*> lists[] = {
      {"KYS_Log_FilterByAreas", &areas}, {"KYS_Log_FilterByZones", &zones}, {"KYS_Log_FilterByOwners", &owners}};
  for (const auto& [key, text] : lists)
    if (!text->empty()) lines.push_back(GetLogText("MainForm", key) + UTF8ToWide(*text));
  return lines;
}

void InstallGEEPCOptionsDialog(QWidget* owner) {
  // The choosers are kept beyond this call and may outlive the window. QPointer turns null when
  // the widget is destroyed, so a later dialog opens without an owner instead of using a dangling
  // pointer.
  const QPointer<QWidget> window(owner);
  SetEPCReadOptionsChooser([window](bool, TEPCReadOptions& options) {
    // Without a user the presets apply.
    if (RemotixServerMode.load()) return true;
    return TfrmGEEPCFileLoadOptions::ChooseReadOptions(window.data(), options);
  });
  SetEPCSaveOptionsChooser([window](TEPCWriteOptions& options) {
    // Returning true lets the save go on with the options exactly as the caller filled them.
    if (RemotixServerMode.load()) return true;
    return TfrmGEEPCFileLoadOptions::ChooseSaveOptions(window.data(), true, options);
  });
}

}  // namespace ky
