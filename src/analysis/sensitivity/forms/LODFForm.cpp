// The LODF window, its grids and the advanced calculation dialog (see LODFForm.h).
#include "analysis/sensitivity/forms/LODFForm.h"
#include "analysis/sensitivity/forms/SensitivityDeviceChooser.h"

#include "analysis/sensitivity/forms/SensitivityFormTexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <string>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/SingleLODF.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "case/Direction.h"
#include "case/LODFChoice.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/FilterDialog.h"
#include "grids/forms/GroupGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/ObjectSelectGridForm.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/GridLayoutContainer.h"
#include "options/ATCOptions.h"
#include "ui/MessageSink.h"
#include "objects/KyCaseInUse.h"

namespace ky {

namespace {

constexpr int kHelpContext = 1429;
constexpr int kAdvancedHelpContext = 1430;
constexpr int kLayoutLine = 28, kLayoutBus = 29, kLayoutGen = 30;
constexpr int kFirstColumnWarning = 256;

QString Msg(std::string_view unit, std::string_view key) { return QString::fromStdU16String(GetMsgText(unit, key)); }

void Inform(const QString& text) { KyShowMessageOK(text.toStdU16String()); }

// The formatter pads to the given width, which suits columns but not an edit field, so the blanks
// are trimmed.
QString Number(double value, int width, int decimals) {
  return QString::fromStdString(FormatRealWithDecimalsDot(width, decimals, value)).trimmed();
}

QLineEdit* ReadOnlyEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

// The opener is started detached through the desktop's xdg-open, so the program neither waits for
// the viewer nor ends it on exit.
void InstallLODFFileOpener() {
  SetLODFFileOpener([](const std::string& fileName) {
    QProcess::startDetached("xdg-open", {QString::fromStdString(fileName)});
  });
}

// May be called repeatedly, as each window does on construction: a layout that already exists
// under its id is left as it is, along with whatever columns it holds by then.
void RegisterLODFGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  const auto add = [&](const char* name, int id, const TKyObjectClass* cls) {
    if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout(name, id, cls);
  };
  add("LODFLine", kLayoutLine, &TTRLine::StaticClass());
  add("LODFBus", kLayoutBus, &TBus::StaticClass());
  add("LODFGen", kLayoutGen, &TGen::StaticClass());
}

// ---- Grids ----

TKyLineLODFStringGrid::TKyLineLODFStringGrid(TPowerSystem* ps)
    : TKyBasicLineStringGrid(ps, 85, KyProgramLayout(kLayoutLine)) {}

void TKyLineLODFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"BusNum", 1, 78, 1, 9}, {"BusName", 1, 78, 1, 9},
                       {"LineCircuit", 0, 45, 1, 9}, {"LineLODF", 0, KyDefaultWidth, 1, 9},
                       {"LineMW", 0, KyDefaultWidth, 1, 9}, {"LineMW", 1, KyDefaultWidth, 1, 9},
                       {"LineLODFCTGMW", 0, KyDefaultWidth, 1, 9}, {"LineLODFCTGMW", 1, KyDefaultWidth, 1, 9}},
                      defaultColumnWidth_, true);
}

TKyBusLODFStringGrid::TKyBusLODFStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 85, KyProgramLayout(kLayoutBus)) {}

void TKyBusLODFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 1, 9}, {"BusName", 0, KyDefaultWidth, 1, 9},
                       {"AreaName", 0, KyDefaultWidth, 1, 9}, {"BusLODFAngle", 0, 110, 3, 9},
                       {"GenLODFMW", 0, 110, 2, 9}},
                      defaultColumnWidth_, true);
}

TKyGenLODFStringGrid::TKyGenLODFStringGrid(TPowerSystem* ps) : TKyGenStringGrid(ps, 85, KyProgramLayout(kLayoutGen)) {}

void TKyGenLODFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 1, 9}, {"BusName", 0, KyDefaultWidth, 1, 9},
                       {"GenID", 0, 50, 0, 9}, {"AreaName", 0, KyDefaultWidth, 1, 9},
                       {"BusLODFAngle", 0, 100, 3, 9}, {"GenLODFMW", 0, 100, 2, 9},
                       {"GenZX", 0, KyDefaultWidth, 4, 9}, {"GenStepX", 0, KyDefaultWidth, 4, 9},
                       {"GenMVABase", 0, KyDefaultWidth, 1, 9}},
                      defaultColumnWidth_, true);
}

TKyLODFMatrixStringGrid::TKyLODFMatrixStringGrid(TPowerSystem* ps)
    : TKyStringGridPS(85, nullptr, &TTRLine::StaticClass(), ps) {}

// The columns depend on the results the case holds: six describing the processed branch, then one
// per monitored line whose location is that line's index in the case's monitored list. A layout
// built before a run therefore goes stale, and RebuildColumns has to follow any change to that
// list.
void TKyLODFMatrixStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 40, 1, 9}, {"BusName", 0, 65, 1, 9}, {"BusNum", 1, 40, 1, 9},
                       {"BusName", 1, 65, 1, 9}, {"LineCircuit", 0, 35, 1, 9}, {"LineMW", 0, 80, 3, 8}},
                      defaultColumnWidth_, true);
  const TPowerSystem* ps = GetPowerSystem();
  const int monitored = ps ? static_cast<int>(ps->LODFMatrixMonitoredLines().size()) : 0;
  for (int i = 0; i < monitored; ++i) layout.AddColumn(brf::LineLODFMult, i, false, defaultColumnWidth_, 2, 8);
  const int columns = layout.ColumnCount();
  // Leaves at least one column free to scroll whenever some are frozen: a count of 9 freezes 7, a
  // count of 7 freezes 6, and 6 or fewer freeze none.
  layout.SetFrozenColumns(columns > 7 ? 7 : columns > 6 ? 6 : 0);
}

// Needed after each matrix run and each clearing of the results, since the number of LODF columns
// is fixed when the defaults are laid out. The old columns are cleared first because
// SetDefaultData adds to the layout.
void TKyLODFMatrixStringGrid::RebuildColumns() {
  if (TKyStringGridCust* layout = Layout()) {
    layout->ClearColumns();
    SetDefaultData(*layout);
  }
  RefreshDisplay();
}

// An LODF column is headed by the description of the line it monitors, found through the column's
// location. Other columns keep the inherited header.
std::u16string TKyLODFMatrixStringGrid::GetColHeader(int col) const {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps || FieldTypeOfColumn(col) != brf::LineLODFMult) return TKyStringGridPS::GetColHeader(col);
  const std::vector<TTRLine*>& monitored = ps->LODFMatrixMonitoredLines();
  const int i = GetColumnLocation(col);
  // A column can outlast the results it was made for, so a location beyond the present list falls
  // back to the inherited header instead of reading past the end.
  if (i < 0 || i >= static_cast<int>(monitored.size())) return TKyStringGridPS::GetColHeader(col);
  return UTF8ToWide(monitored[static_cast<std::size_t>(i)]->GetDescription(2, true));
}

// The rows are the branches of the last matrix run, not all branches of the case, reduced by the
// grid's own filter. Without a case or results the grid is empty.
std::vector<TKyObject*> TKyLODFMatrixStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return records;
  for (TTRLine* branch : ps->LODFMatrixProcessedLines())
    if (ObjectMeetsFilter(*branch, GetFilter(), false, false)) records.push_back(branch);
  return records;
}

// ---- The advanced calculation dialog ----

TfrmLODFAdvanced::TfrmLODFAdvanced(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle("Advanced LODF Calculation");
  setProperty("helpContext", kAdvancedHelpContext);
  auto* memo1 = new QLabel(
      "This dialog allows you to calculate the LODFs for several different contingent lines. Go to the Contingency "
      "Analysis Tool to define which contingent lines to use (all contingencies that contain a single branch "
      "outage will be used).",
      this);
  auto* memo2 = new QLabel(
      "Also, only lines that are being monitored will have their LODFs calculated. See Limit Monitoring Settings "
      "to change which lines are monitored.",
      this);
  for (QLabel* memo : {memo1, memo2}) {
    memo->setWordWrap(true);
    memo->setMinimumWidth(480);
  }

  auto* formatFrame = new QGroupBox("Format to Save in ", this);
  auto* formatLayout = new QVBoxLayout(formatFrame);
  format_ = new QButtonGroup(formatFrame);
  const char* formats[] = {"Save Only \"Monitored Branch, Contingency\" pairs for PROMOD",
                           "Save Matrix as Comma-delimited text file"};
  // The button ids are the array positions, and FormatChanged and Request compare them with the
  // KyLODFText constants, so the order of the texts must not change alone.
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(formats[i], formatFrame);
    format_->addButton(button, i);
    formatLayout->addWidget(button);
  }
  format_->button(0)->setChecked(true);

  auto* numberFrame = new QGroupBox("LODF Number Format", this);
  auto* numberLayout = new QVBoxLayout(numberFrame);
  numberFormat_ = new QButtonGroup(numberFrame);
  const char* numbers[] = {"Scientific", "Fixed Decimal Points"};
  // These ids are compared with KyLODFNumberFixed in Request, so their order matters too.
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(numbers[i], numberFrame);
    numberFormat_->addButton(button, i);
    numberLayout->addWidget(button);
  }
  numberFormat_->button(0)->setChecked(true);
  decimals_ = new QSpinBox(numberFrame);
  decimals_->setRange(1, 20);
  decimals_->setValue(4);
  auto* decimalsRow = new QHBoxLayout;
  decimalsRow->addWidget(new QLabel("Decimal Points", numberFrame));
  decimalsRow->addWidget(decimals_);
  numberLayout->addLayout(decimalsRow);

  minLODF_ = new QDoubleSpinBox(this);
  minLODF_->setRange(0, 100);
  minLODF_->setDecimals(4);
  minLODF_->setSuffix(" %");
  minLODF_->setValue(0);
  minLODFLabel_ = new QLabel("Only save pairs with an LODF whose\nabsolute value is greater than", this);
  maxColumns_ = new QSpinBox(this);
  maxColumns_->setRange(2, 214743648);
  maxColumns_->setValue(256);
  maxColumnsLabel_ = new QLabel("Maximum Columns Per Text File", this);
  onlyIncreasing_ = new QCheckBox("Only Include Monitored Branches whose MW flow increases", this);
  fileName_ = new QLineEdit(this);
  fileName_->setMinimumWidth(320);
  auto* browse = new QPushButton("Browse", this);

  auto* fields = new QGridLayout;
  fields->addWidget(minLODFLabel_, 0, 0);
  fields->addWidget(minLODF_, 0, 1);
  fields->addWidget(onlyIncreasing_, 1, 0, 1, 2);
  fields->addWidget(maxColumnsLabel_, 2, 0);
  fields->addWidget(maxColumns_, 2, 1);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel("File Name", this));
  fileRow->addWidget(fileName_, 1);
  fileRow->addWidget(browse);

  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  auto* help = new QPushButton("Help", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* choices = new QHBoxLayout;
  choices->addWidget(formatFrame, 1);
  choices->addWidget(numberFrame);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memo1);
  layout->addWidget(memo2);
  layout->addLayout(choices);
  layout->addLayout(fields);
  layout->addLayout(fileRow);
  layout->addLayout(buttons);

  connect(format_, &QButtonGroup::idClicked, this, [this] { FormatChanged(); });
  // Warns once per dialog, the first time the value passes 256. The flag is set before the message
  // is shown, so further value changes while it is open do not raise a second one.
  connect(maxColumns_, &QSpinBox::valueChanged, this, [this](int value) {
    if (value <= kFirstColumnWarning || warnedColumns_) return;
    warnedColumns_ = true;
    Inform(Msg("LODFAdvanced", "KYS_Msg_YouhaveincreasedthemaximumcolumnstohigherthanBeawa:1") +
           Msg("LODFAdvanced", "KYS_Msg_YouhaveincreasedthemaximumcolumnstohigherthanBeawa:2"));
  });
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, "File Name", fileName_->text(), "Text files (*.txt);;All files (*)");
    if (!name.isEmpty()) fileName_->setText(name);
  });
  // Passes through the overridden done, which may refuse and keep the dialog open.
  connect(ok, &QPushButton::clicked, this, [this] { done(KyResultOK); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this,
          [] { KyShowMessage(GetMsgText("KySGStringsForm", "KYS_Msg_Errorhelptopicnotfound"), false); });
  FormatChanged();
}

// The threshold and the increasing-flow choice apply to the pairs format, the column limit to the
// matrix format. Disabled fields keep their values, so switching back and forth loses nothing.
void TfrmLODFAdvanced::FormatChanged() {
  const bool pairs = format_->checkedId() == KyLODFTextPairs;
  minLODF_->setEnabled(pairs);
  minLODFLabel_->setEnabled(pairs);
  onlyIncreasing_->setEnabled(pairs);
  maxColumns_->setEnabled(!pairs);
  maxColumnsLabel_->setEnabled(!pairs);
}

void TfrmLODFAdvanced::SetFileName(const QString& name) { fileName_->setText(name); }

// Collects every field whatever the format, including the disabled ones; the Format value tells
// the writer which apply. A checked id other than the matrix or fixed one falls back to pairs or
// scientific.
TLODFTextFilesRequest TfrmLODFAdvanced::Request() const {
  TLODFTextFilesRequest request;
  request.Format = format_->checkedId() == KyLODFTextMatrix ? KyLODFTextMatrix : KyLODFTextPairs;
  request.FileName = fileName_->text().toStdString();
  request.MaxColumns = maxColumns_->value();
  request.Pairs.MinLODFPercent = minLODF_->value();
  request.Pairs.OnlyIncreasing = onlyIncreasing_->isChecked();
  request.Pairs.NumberFormat = numberFormat_->checkedId() == KyLODFNumberFixed ? KyLODFNumberFixed : KyLODFNumberScientific;
  request.Pairs.Decimals = decimals_->value();
  // Not a choice of this dialog: it follows the program-wide linear method, which the LODF
  // window's method buttons set.
  request.PhaseShifters = TTransactionDistributionFactor::LinearMethodIsTwo();
  return request;
}

// Checks the target folder only when the dialog is accepted, so cancelling works with any file
// name. A refused name returns without calling the base, which leaves the dialog open for
// correction.
void TfrmLODFAdvanced::done(int result) {
  if (result == KyResultOK) {
    const std::filesystem::path path(fileName_->text().toStdString());
    std::error_code error;
    // A bare name such as lodf.txt has no parent and is checked against the current folder. A path
    // ending in a slash has an empty file name and is refused.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // With the error code passed in, a folder that cannot be examined counts as missing and does
    // not throw.
    if (path.filename().empty() || !std::filesystem::is_directory(folder, error)) {
      Inform(Msg("LODFAdvanced", "KYS_Msg_ThepathspecifiedbyfilenamedoesnotexistPleaseentera"));
      return;
    }
  }
  TRootDialogNonKyForm::done(result);
}

// ---- The window ----

TLODFForm::TLODFForm(QWidget* owner, TPowerSystem& ownerCase) : QWidget(owner), case_(ownerCase) {
  // Closing only hides the window, so its choices survive until the owner deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle("Line Outage Distribution Factors (LODFs)");
  setWindowFlag(Qt::Window, true);  // a window of its own also when the main window owns it
  setProperty("helpContext", kHelpContext);
  // The grids created below take their layouts by id, so these must be registered first.
  RegisterLODFGridLayouts();

  // The branch chooser: the branch and the end it is chosen at.
  chooser_ = new QFrame(this);
  chooser_->setObjectName("panChooser");
  chooser_->setMinimumSize(420, 180);
  branches_ = std::make_unique<TKySensitivityDeviceChooser>(chooser_, case_, TTRLine::StaticClass());

  action_ = new QComboBox(this);
  action_->addItems({"Outage Sensitivities", "Closure Sensitivities"});
  action_->setCurrentIndex(0);

  methodFrame_ = new QGroupBox("Linear Calculation Method", this);
  auto* methodLayout = new QVBoxLayout(methodFrame_);
  method_ = new QButtonGroup(methodFrame_);
  const char* methods[] = {"Linearized AC", "Lossless DC", "Lossless DC With Phase Shifters"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(methods[i], methodFrame_);
    method_->addButton(button, i);
    methodLayout->addWidget(button);
  }
  // The linearized AC method is listed but cannot be picked, so the checked id is 1 or 2 and the
  // calculations need to tell only those two apart.
  method_->button(0)->setEnabled(false);
  method_->button(TATCOptions::getATC_LinCalcMethod() == KyLinearMethodDCPhaseShifters ? 2 : 1)->setChecked(true);

  calculate_ = new QPushButton("Calculate LODFs", this);
  calculate_->setDefault(true);
  advanced_ = new QPushButton("Advanced LODF Calculation ", this);
  outputFrame_ = new QGroupBox("Output Option", this);
  auto* outputLayout = new QVBoxLayout(outputFrame_);
  output_ = new QButtonGroup(outputFrame_);
  const char* outputs[] = {"Single LODF", "LODF Matrix"};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(outputs[i], outputFrame_);
    output_->addButton(button, i);
    outputLayout->addWidget(button);
  }
  output_->button(SingleLODF)->setChecked(true);
  abort_ = new QPushButton("Abort", this);
  abort_->setEnabled(false);
  dcOptions_ = new QPushButton("DC Model Options...", this);
  progress_ = ReadOnlyEdit(this);
  matrixExplain_ = new QLabel(
      "Each row of the results represents the line being outaged/closed.  Each column of the results represents "
      "the line being monitored and the corresponding LODF/LCDF for that line.",
      this);
  matrixExplain_->setWordWrap(true);

  // The figures of the single change (kept hidden as the window opens).
  details_ = new QWidget(this);
  auto* detailsLayout = new QFormLayout(details_);
  pn_ = ReadOnlyEdit(details_);
  loaf_ = ReadOnlyEdit(details_);
  newAngle_ = ReadOnlyEdit(details_);
  orgMW_ = ReadOnlyEdit(details_);
  orgAngle_ = ReadOnlyEdit(details_);
  detailsLayout->addRow("Necessary Injection (MW)  ", pn_);
  detailsLayout->addRow("Line Outage Angle Factor (Degrees/MW)", loaf_);
  detailsLayout->addRow("New Line Angle Difference (Degrees) ", newAngle_);
  detailsLayout->addRow("Original Line Flow (MW)     ", orgMW_);
  detailsLayout->addRow("Original Line Angle Difference (Degrees)    ", orgAngle_);
  genFreeze_ = new QCheckBox("Freeze generator internal angles", details_);
  genFreeze_->setChecked(false);
  genFreeze_->setVisible(false);
  detailsLayout->addRow(genFreeze_);
  details_->setVisible(false);

  // The matrix options.
  matrixOptions_ = new QWidget(this);
  // Builds one set of choices for either group and returns its controls through the references.
  // Only the monitor group has the extra first choice, which moves the other rows down by one
  // without changing their ids: Use Selected is id 2 in both, in row 2 for processing and row 3
  // for monitoring.
  const auto setGroup = [this](const char* title, QButtonGroup*& group, bool sameAsProcess, QPushButton*& areaZone,
                               QPushButton*& selected, QPushButton*& defineFilter, QLineEdit*& filterEdit) {
    auto* frame = new QGroupBox(title, matrixOptions_);
    auto* layout = new QGridLayout(frame);
    group = new QButtonGroup(frame);
    int row = 0;
    if (sameAsProcess) {
      auto* same = new QRadioButton("Same as Lines to Process", frame);
      group->addButton(same, SetSameAsProcess);
      layout->addWidget(same, row++, 0, 1, 2);
    }
    const char* choices[] = {"All ac Lines", "Use Area/Zone/Owner Filter", "Use Selected", "Meets Filter"};
    // The ids are the array positions and are compared elsewhere with the Set constants, so
    // reordering the texts would change what a click selects.
    for (int i = 0; i < 4; ++i) {
      auto* button = new QRadioButton(choices[i], frame);
      group->addButton(button, i);
      layout->addWidget(button, row + i, 0);
    }
    areaZone = new QPushButton("Select Area/Zone...", frame);
    selected = new QPushButton("Select Lines...", frame);
    defineFilter = new QPushButton("Define Filter", frame);
    filterEdit = ReadOnlyEdit(frame);
    layout->addWidget(areaZone, row + 1, 1);
    layout->addWidget(selected, row + 2, 1);
    layout->addWidget(defineFilter, row + 3, 1);
    layout->addWidget(filterEdit, row + 4, 0, 1, 2);
    return frame;
  };
  processFrame_ = setGroup("Lines to Process (Outage or Closure)", process_, false, processAreaZone_, processSelected_,
                           processDefineFilter_, processFilter_);
  monitorFrame_ = setGroup("Lines to Monitor", monitor_, true, monitorAreaZone_, monitorSelected_,
                           monitorDefineFilter_, monitorFilter_);
  doNotMonitorOpen_ = new QCheckBox("Do not monitor lines that are open", monitorFrame_);
  doNotMonitorOpen_->setChecked(true);
  // Row 6 is the first free one: the extra choice takes row 0, the four sets rows 1 to 4 and the
  // filter name row 5.
  static_cast<QGridLayout*>(monitorFrame_->layout())->addWidget(doNotMonitorOpen_, 6, 0, 1, 2);
  // The area/zone/owner filters and the branches' Selected field are the case's; these
  // buttons open the windows that set them.
  for (QPushButton* button : {processAreaZone_, monitorAreaZone_})
    button->setToolTip("Uses the case's area/zone/owner filters");
  for (QPushButton* button : {processSelected_, monitorSelected_})
    button->setToolTip("Uses the branches whose Selected field is YES");
  auto* optionsLayout = new QHBoxLayout(matrixOptions_);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  optionsLayout->addWidget(processFrame_);
  optionsLayout->addWidget(monitorFrame_);
  process_->button(SetAll)->setChecked(true);
  monitor_->button(SetSameAsProcess)->setChecked(true);

  auto* commands = new QGridLayout;
  commands->addWidget(new QLabel("Action", this), 0, 0);
  commands->addWidget(action_, 0, 1);
  commands->addWidget(calculate_, 1, 0, 1, 2);
  commands->addWidget(advanced_, 2, 0, 1, 2);
  commands->addWidget(dcOptions_, 3, 0, 1, 2);
  commands->setRowStretch(4, 1);
  auto* runColumn = new QVBoxLayout;
  runColumn->addWidget(outputFrame_);
  runColumn->addWidget(abort_);
  runColumn->addWidget(progress_);
  runColumn->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(chooser_, 1);
  top->addWidget(matrixOptions_, 1);
  top->addWidget(methodFrame_);
  top->addLayout(commands);
  top->addLayout(runColumn);

  lineGrid_ = std::make_unique<TKyLineLODFStringGrid>(&case_);
  busGrid_ = std::make_unique<TKyBusLODFStringGrid>(&case_);
  genGrid_ = std::make_unique<TKyGenLODFStringGrid>(&case_);
  matrixGrid_ = std::make_unique<TKyLODFMatrixStringGrid>(&case_);
  // Each grid finishes its construction here, before a view is built on it.
  for (TKyStringGridPS* grid : std::initializer_list<TKyStringGridPS*>{lineGrid_.get(), busGrid_.get(), genGrid_.get(),
                                                                      matrixGrid_.get()})
    grid->AfterConstruction();
  pages_ = new QTabWidget(this);
  // The page order matters: UpdateLayout picks index 0 for the single results and 1 for the
  // matrix.
  lodfStack_ = new QStackedWidget(pages_);
  lodfStack_->addWidget(new TKyStringGridView(*lineGrid_, lodfStack_));
  lodfStack_->addWidget(new TKyStringGridView(*matrixGrid_, lodfStack_));
  pages_->addTab(lodfStack_, "LODFs");
  pages_->addTab(new TKyStringGridView(*busGrid_, pages_), "Bus Results");
  pages_->addTab(new TKyStringGridView(*genGrid_, pages_), "Gen Results");
  // These two tabs stay hidden, yet their grids are still refreshed together with the line grid.
  pages_->setTabVisible(BusResults, false);
  pages_->setTabVisible(GenResults, false);
  clearMatrix_ = new QPushButton("Clear LODF Matrix Results", this);
  clearMatrix_->setToolTip("Free memory by deleting the LODF matrix results.");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(matrixExplain_, 1);
  bottom->addStretch();
  bottom->addWidget(clearMatrix_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(bottom);
  layout->addWidget(pages_, 1);

  // Keeps the stored key in step with what the user picks, because RefreshAfterChange relies on
  // that key once the case has changed.
  branches_->SetCallback([this] { RememberChosenBranch(); });
  // A click changes the program-wide option at once, not at the next calculation. When the setter
  // refuses the value, its message is shown.
  connect(method_, &QButtonGroup::idClicked, this, [](int id) {
    std::string message;
    if (!TATCOptions::setATC_LinCalcMethod(id, message)) KyShowMessage(UTF8ToWide(message), false);
  });
  connect(output_, &QButtonGroup::idClicked, this, [this] { UpdateLayout(); });
  connect(process_, &QButtonGroup::idClicked, this, [this] { UpdateEnableStates(); });
  connect(monitor_, &QButtonGroup::idClicked, this, [this] { UpdateEnableStates(); });
  connect(processDefineFilter_, &QPushButton::clicked, this, [this] { DefineFilter(processFilter_); });
  connect(processAreaZone_, &QPushButton::clicked, this, [this] { SelectSetAreaZone(false); });
  connect(monitorAreaZone_, &QPushButton::clicked, this, [this] { SelectSetAreaZone(true); });
  connect(processSelected_, &QPushButton::clicked, this, [this] { SelectSetLines(false); });
  connect(monitorSelected_, &QPushButton::clicked, this, [this] { SelectSetLines(true); });
  connect(monitorDefineFilter_, &QPushButton::clicked, this, [this] { DefineFilter(monitorFilter_); });
  connect(calculate_, &QPushButton::clicked, this, [this] { CalculateLODFs(); });
  connect(advanced_, &QPushButton::clicked, this, [this] { AdvancedLODFCalculation(); });
  connect(abort_, &QPushButton::clicked, this, [this] { Abort(); });
  connect(dcOptions_, &QPushButton::clicked, this, [] { SendMainWindowMessage(KyMsgShowOptionsDialog, KyOptionsPageDC, 0); });
  connect(clearMatrix_, &QPushButton::clicked, this, [this] { ClearLODFMatrixResults(); });

  // The list has to be filled before the case's remembered branch can be chosen in it.
  FillBranchBox();
  const TCaseLODFChoice last = CaseLODFChoice(case_);
  if (last.Branch) ChooseBranch(last.Branch, last.ToEnd);
  UpdateLayout();
  // Registered last, because the refresh it queues touches the chooser and the grids, which must
  // exist by then.
  responder_ = KyListenToCaseChanges(this, [this] { RefreshAfterChange(); });
  resize(1180, 680);
}

// The listener stops first, so no refresh is queued while the window comes apart. The explicit
// delete is needed because the grids are members and would go before QWidget deletes its children,
// leaving the views with references to destroyed grids.
TLODFForm::~TLODFForm() {
  KyStopCaseChanges(responder_);
  // The views go before the grids they show.
  delete pages_;
}

// Refilling may change the selection, so the stored key is taken anew. A caller that wants the old
// choice back must copy the key before this call.
void TLODFForm::FillBranchBox() {
  branches_->Refill();
  RememberChosenBranch();
}

void TLODFForm::RememberChosenBranch() {
  // Kept by its key, so that a case change that rebuilt the branch finds it again.
  TBus* at = nullptr;
  // The bus number 0 stands for no branch chosen, which is what RefreshAfterChange tests. The
  // circuit is stored without surrounding blanks.
  const auto* b = dynamic_cast<const TTRLine*>(branches_->Chosen(&at));
  chosenFrom_ = b ? b->GetFromBus()->GetBusNum() : 0;
  chosenTo_ = b ? b->GetToBus()->GetBusNum() : 0;
  chosenCircuit_ = b ? std::string(TrimBlankView(b->GetCircuit())) : std::string();
  chosenToEnd_ = b && at == b->GetToBus();
}

void TLODFForm::ChooseBranch(const TTRLine* branch, bool toEnd) {
  branches_->ChooseBranch(branch, toEnd);
  RememberChosenBranch();
}

// Null when nothing is chosen. The pointer is read from the chooser each time and not stored,
// since a case change can remove the branch behind it.
TTRLine* TLODFForm::ChosenBranch() const { return dynamic_cast<TTRLine*>(branches_->Chosen()); }

// Tells whether the chosen end is the branch's to bus; false also when no branch is chosen.
bool TLODFForm::ChosenAtToEnd() const {
  TBus* at = nullptr;
  const auto* b = dynamic_cast<const TTRLine*>(branches_->Chosen(&at));
  return b && at == b->GetToBus();
}

// Clicks the button instead of checking it, because only a click emits idClicked and so runs
// UpdateLayout. An id without a button does nothing, and neither does a click while the group is
// disabled by a run.
void TLODFForm::SetOutputOption(int option) {
  if (QAbstractButton* button = output_->button(option)) button->click();
}

int TLODFForm::OutputOptionChosen() const { return output_->checkedId(); }

// Goes through a click like SetOutputOption, so that the buttons beside the choices follow.
void TLODFForm::SetProcessSet(int set) {
  if (QAbstractButton* button = process_->button(set)) button->click();
}

void TLODFForm::SetMonitorSet(int set) {
  if (QAbstractButton* button = monitor_->button(set)) button->click();
}

// Switches between the two modes: the matrix shows its options, explanation, progress and Abort
// button, the single mode its branch chooser. Only visibility and the stack page change, so each
// mode keeps its choices and results.
void TLODFForm::UpdateLayout() {
  const bool matrix = OutputOptionChosen() == LODFMatrix;
  matrixOptions_->setVisible(matrix);
  matrixExplain_->setVisible(matrix);
  progress_->setVisible(matrix);
  abort_->setVisible(matrix);
  chooser_->setVisible(!matrix);
  lodfStack_->setCurrentIndex(matrix ? 1 : 0);
  UpdateEnableStates();
}

// Enables in each group just the controls that belong to its checked set. When monitoring is the
// same as processing, the monitor id matches none of the three, and all its controls are disabled.
void TLODFForm::UpdateEnableStates() {
  const int p = process_->checkedId();
  processAreaZone_->setEnabled(p == SetAreaZone);
  processSelected_->setEnabled(p == SetSelected);
  processDefineFilter_->setEnabled(p == SetFilter);
  processFilter_->setEnabled(p == SetFilter);
  const int m = monitor_->checkedId();
  monitorAreaZone_->setEnabled(m == SetAreaZone);
  monitorSelected_->setEnabled(m == SetSelected);
  monitorDefineFilter_->setEnabled(m == SetFilter);
  monitorFilter_->setEnabled(m == SetFilter);
}

// Opens the case's area/zone/owner filter window for either group. Both groups reach the same case
// filters, so a change made from one also counts for the other.
void TLODFForm::SelectSetAreaZone(bool monitor) {
  // A direct call obeys the same rule as the button: nothing opens unless the group's area/zone
  // set is the checked one.
  if (!SetButton(monitor, false)->isEnabled()) return;
  TFilterListForm window(this, case_);
  // When set, the hook takes the place of the modal exec and receives the finished window.
  if (RunSetWindow)
    RunSetWindow(window);
  else
    window.exec();
}

// Works like SelectSetAreaZone, but opens the list of branches where the Selected field is set.
// That field belongs to the branch, so both groups share it as well.
void TLODFForm::SelectSetLines(bool monitor) {
  if (!SetButton(monitor, true)->isEnabled()) return;
  TKyObjectSelectGridForm window(this, TTRLine::StaticClass(), &case_);
  if (RunSetWindow)
    RunSetWindow(window);
  else
    window.exec();
}

// The edit holds only the filter's name, which is resolved again here and once more when a matrix
// run starts; no filter pointer is kept between the two.
void TLODFForm::DefineFilter(QLineEdit* edit) {
  const TKyObjectClass& cls = TTRLine::StaticClass();
  TKyObject* present = KyFilterList().ResolveFilter(&cls, edit->text().toStdString(), &case_);
  const std::optional<TKyObject*> chosen = KyShowFilterDialog(this, cls, present, &case_);
  // An empty optional means the dialog was cancelled, and the present name stays. A result that is
  // null or not a TFilter clears the name instead.
  if (!chosen) return;
  const auto* filter = dynamic_cast<const TFilter*>(*chosen);
  edit->setText(filter ? QString::fromStdString(filter->GetNameForClass(&cls)) : QString());
}

void TLODFForm::closeEvent(QCloseEvent* event) {
  // A matrix run in progress ends first; the window stays until it has.
  if (running_) {
    Abort();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// Runs on the window's thread after the case has changed. It refills the chooser, finds the former
// branch again and refreshes the grids, which also discards the matrix results, as they belong to
// the case before the change.
void TLODFForm::RefreshAfterChange() {
  // During a run the queued refresh gets in through processEvents, in the middle of the matrix
  // loop. Rebuilding then would pull the results from under the run, so the run is told to stop
  // and CalculateMatrix does the refresh when it ends.
  if (running_) {
    Abort();
    refreshPending_ = true;
    return;
  }
  // The chosen branch may be gone: it is found again by its key, never read.
  const bool toEnd = chosenToEnd_;
  // Copied before FillBranchBox, which overwrites the stored key with whatever the refilled
  // chooser selects.
  const int from = chosenFrom_, to = chosenTo_;
  const std::string circuit = chosenCircuit_;
  FillBranchBox();
  // If the branch no longer exists, the choice made by the refill stands.
  if (from != 0)
    if (const TTRLine* again = case_.FindBranch(from, to, circuit)) ChooseBranch(again, toEnd);
  RefreshGrids();
}

// The flag and the controls change together. While it is set, closing and refreshing are put off,
// and the disabled buttons keep a second calculation from starting when events are processed
// inside the loop.
void TLODFForm::SetRunning(bool running) {
  running_ = running;
  for (QWidget* control : std::initializer_list<QWidget*>{processFrame_, monitorFrame_, action_, methodFrame_,
                                                          outputFrame_, calculate_, advanced_, clearMatrix_})
    control->setEnabled(!running);
  abort_->setEnabled(running);
}

// Resets the stop request first; a 0 left from an aborted run would otherwise end the next matrix
// run at its first branch.
void TLODFForm::CalculateLODFs() {
  continue_ = 1;
  if (OutputOptionChosen() == LODFMatrix)
    CalculateMatrix();
  else
    CalculateSingle();
}

// Turns the window's choices into a request, runs it with a callback that keeps the window
// responsive, then rebuilds the columns for the new monitored list. A refresh that was put off
// during the run happens at the very end.
void TLODFForm::CalculateMatrix() {
  SetRunning(true);
  const TKyObjectClass& cls = TTRLine::StaticClass();
  TLODFMatrixRequest request;
  // Translates a checked button into the request's set. The area/zone choice is sent as a filter
  // set without touching the filter, while a named filter is resolved from its text at this
  // moment. A process filter that names nothing remains a filter set with a null filter.
  const auto setOf = [&](int chosen, QLineEdit* edit, const TKyObject*& filter, bool monitor) {
    switch (chosen) {
      case SetAreaZone:
        return KyLODFSetFilter;
      case SetSelected:
        return KyLODFSetSelected;
      case SetFilter:
        filter = KyFilterList().ResolveFilter(&cls, edit->text().toStdString(), &case_);
        // A monitor filter that names nothing monitors every branch.
        return monitor && !filter ? KyLODFSetAll : KyLODFSetFilter;
      default:
        return KyLODFSetAll;
    }
  };
  request.ProcessSet = setOf(process_->checkedId(), processFilter_, request.ProcessFilter, false);
  // With the same set for both, the monitor fields of the request are left alone.
  request.MonitorSameAsProcess = monitor_->checkedId() == SetSameAsProcess;
  if (!request.MonitorSameAsProcess)
    request.MonitorSet = setOf(monitor_->checkedId(), monitorFilter_, request.MonitorFilter, true);
  // An outage processes branches by status 1, a closure by status 0. The combo box index is
  // compared directly, so the order of its two entries matters.
  request.StatusToProcess = action_->currentIndex() == KyLODFActionOutage ? 1 : 0;
  request.DoNotMonitorOpen = doNotMonitorOpen_->isChecked();
  request.Method = method_->checkedId() == 2 ? KyLinearMethodDCPhaseShifters : KyLinearMethodDC;
  request.Continue = [this](int done, int count) {
    if (BeforeMatrixBranch && !BeforeMatrixBranch(done, count)) continue_ = 0;
    if (continue_ == 0) return false;
    progress_->setText(QString("Processing line %1 of %2").arg(done + 1).arg(count));
    // Events are processed at every twentieth branch, which limits the cost; a click on Abort is
    // therefore noticed after at most that many branches.
    if (done % 20 == 0) {
      progress_->repaint();
      QApplication::processEvents();
    }
    // Asked again because the events just processed may have included an Abort or a case change.
    return continue_ != 0;
  };
  TLODFMatrix matrix;
  std::string error;
  {
    const TKyCaseInUse inUse;  // the case stays until the run returns
    RunLODFMatrix(case_, request, matrix, error);
  }
  if (!error.empty()) Inform(QString::fromStdString(error));
  else progress_->setText("Done");
  // Done whatever the outcome, since the run may have replaced the case's monitored list on which
  // the columns depend.
  matrixGrid_->RebuildColumns();
  SetRunning(false);
  // Has to follow SetRunning(false), or RefreshAfterChange would only put itself off again. The
  // flag is cleared first, so one delayed change leads to one refresh.
  if (refreshPending_) {
    refreshPending_ = false;
    RefreshAfterChange();
  }
}

// Calculates for the chosen branch, fills the detail fields and refreshes the three result grids.
// It runs without a progress callback, so it neither sets the running flag nor can be aborted.
void TLODFForm::CalculateSingle() {
  TTRLine* branch = ChosenBranch();
  // Without a branch the case's remembered choice is cleared too, and a beep is the only feedback.
  if (!branch) {
    SetCaseLODFChoice(case_, nullptr, false);
    QApplication::beep();
    return;
  }
  const bool toEnd = ChosenAtToEnd();
  bool changed = false;
  // The action has to fit the branch's status: a closed branch can only be outaged and an open one
  // only closed. If the chosen action does not fit, the user is told and the combo box is moved to
  // the one that does.
  const int fitting = FittingLODFAction(*branch, action_->currentIndex(), changed);
  if (changed) {
    Inform(Msg("OTDFs", branch->IsClosed() ? "KYS_Msg_ThislineispresentlyclosedOutageSensitivieswillbeca"
                                           : "KYS_Msg_ThislineispresentlyopenInsertionSensitivieswillbec"));
    action_->setCurrentIndex(fitting);
  }
  // Override cursors stack, so each set needs its restore. The branches that show a message
  // restore before it and set again after it, which gives the message a normal pointer and leaves
  // exactly one for the final restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int method = method_->checkedId() == 2 ? KyLinearMethodDCPhaseShifters : KyLinearMethodDC;
  const TSingleLODFSummary summary = RunSingleLODF(case_, *branch, toEnd, method);
  if (summary.IslandsSystem) {
    pn_->setText("Line Islands System");
    loaf_->clear();
    newAngle_->clear();
    // The text comes in three numbered pieces: 1 to 3 for an outage, 4 to 6 for a closure.
    const int first = summary.Closure ? 4 : 1;
    QStringList pieces;
    for (int i = first; i < first + 3; ++i)
      pieces << Msg("OTDFs", "KYS_Msg_Itappearsthatoutagingthislinewillislandpartofthesy:" + std::to_string(i));
    QApplication::restoreOverrideCursor();
    Inform(pieces.join("\r\n"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (summary.Calculated) {
    pn_->setText(Number(summary.NecessaryInjectionMW, 8, 1));
    loaf_->setText(Number(summary.AngleFactorDegPerMW, 9, 5));
    newAngle_->setText(Number(summary.NewAngleDeg, 8, 2));
  } else {
    QApplication::restoreOverrideCursor();
    KyShowSensitivityFailure("line outage distribution factors", KyDCMatrixNotFactored);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  // The original flow and angle are filled in for all three outcomes, as they describe the branch
  // before the change.
  orgMW_->setText(Number(summary.OriginalMW, 8, 2));
  orgAngle_->setText(Number(summary.OriginalAngleDeg, 8, 2));
  lineGrid_->RefreshDisplay();
  busGrid_->RefreshDisplay();
  genGrid_->RefreshDisplay();
  // Other windows may show the sensitivities just stored in the case, so they are asked to redraw
  // as well.
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  QApplication::restoreOverrideCursor();
}

// The columns are rebuilt right after the clearing, because each LODF column points into the
// monitored list.
void TLODFForm::ClearLODFMatrixResults() {
  case_.ClearLODFMatrixResults();
  matrixGrid_->RebuildColumns();
}

// The three single-result grids are only redrawn, whereas the matrix results are dropped: they fit
// only the case they were computed for.
void TLODFForm::RefreshGrids() {
  lineGrid_->RefreshDisplay();
  busGrid_->RefreshDisplay();
  genGrid_->RefreshDisplay();
  ClearLODFMatrixResults();
}

// Runs the dialog modally and writes the files only after OK, which the dialog grants once the
// target folder exists. The request is read while the dialog object is still alive, and a file
// error is shown with the writer's own text.
void TLODFForm::AdvancedLODFCalculation() {
  TfrmLODFAdvanced dialog(this);
  if (dialog.exec() != KyResultOK) return;
  std::vector<std::string> written;
  std::string error;
  if (WriteLODFTextFiles(case_, dialog.Request(), written, error) == KyLODFTextFileError)
    Inform(QString::fromStdString(error));
}

}  // namespace ky
