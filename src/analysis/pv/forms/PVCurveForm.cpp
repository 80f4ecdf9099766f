// The PV curve tool window (see PVCurveForm.h).
#include "analysis/pv/forms/PVCurveForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "analysis/pv/PVResultFiles.h"
#include "analysis/pv/PVStatus.h"
#include "analysis/pv/forms/PVQVSmallDialogs.h"
#include "analysis/pv/forms/ToolSettingsWriter.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "ui/LogSink.h"
#include "analysis/pv/forms/PVQVDataPlot.h"
#include "analysis/pv/forms/PVQVMonitoringForm.h"
#include "analysis/pv/forms/PVScenariosGrid.h"
#include "analysis/pv/forms/TrackLimitsPage.h"
#include "analysis/transfer/forms/ATCExtraMonitorForm.h"
#include "grids/forms/KyStringGridView.h"
#include "case/CTGSet.h"
#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/InjectionGroup.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"
#include "objects/KyCaseInUse.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

using O = TPVOptions;

constexpr std::intptr_t kInjectionGroupsNode = 32;
constexpr std::intptr_t kLimitMonitoringLinesPage = 1;

// Window messages carry plain integers, so the case travels as its address and must still exist
// when the message is handled.
std::intptr_t CaseParameter(TPowerSystem* ps) { return reinterpret_cast<std::intptr_t>(ps); }

std::string Msg(const char* key) { return WideToUTF8(GetMsgText("PVCurveTool", key)); }

std::string S(const QString& text) { return text.toStdString(); }

// A number typed by the user: '.' first, then the program's locale form.
std::optional<double> Number(const QLineEdit* edit) {
  const std::string text = TrimCopy(S(edit->text()));
  // Blank and unreadable text both give nothing; each caller decides whether that is an error, a
  // zero or a reason to keep the stored value.
  if (text.empty()) return std::nullopt;
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(text, ok, 0);
  if (!ok) return std::nullopt;
  return value;
}

QString Fixed(int width, int decimals, double value) {
  // Blanks that the width may add are trimmed, so the text suits an edit box. Values shown this
  // way are rounded to the given decimals, and ApplyEntries reads that rounded text back.
  return Q(TrimCopy(FormatRealWithDecimals(width, decimals, value)));
}

QLineEdit* LabelledEdit(QGridLayout* grid, int row, const char* caption, QWidget* parent) {
  grid->addWidget(new QLabel(caption, parent), row, 0);
  auto* edit = new QLineEdit(parent);
  grid->addWidget(edit, row, 1);
  return edit;
}

// The island (its slack bus) of every point of the group; false when they differ.
bool CommonIsland(const TInjectionGroup& group, TBus*& slack) { return group.GetCommonIslandSlackBus(slack); }

double GroupField(const TInjectionGroup& group, std::string_view variable) {
  // An unknown variable name and an invalid value both show as 0, so the information line can
  // always be built.
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable);
  if (!field) return 0;
  bool valid = false;
  const long double v = group.SGGetValue(*field, 0, 0, valid);
  return valid ? static_cast<double>(v) : 0.0;
}

}  // namespace

void OpenInEditor(const std::string& fileName) {
  // A blank name, as from a log that was never written, opens nothing.
  if (TrimCopy(fileName).empty()) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(Q(fileName)));
}

// Builds the pages first, then fills them from the stored options. The calculator is held by
// reference and must outlive the window. Widgets made here belong to their Qt parents, except the
// scenarios grid and its view, which the destructor takes apart in order.
TfrmPVCurve::TfrmPVCurve(QWidget* owner, TKyPVCurveCalculator& calculator)
    : TRootDialogNonKyForm(owner), calc_(calculator) {
  setWindowTitle("PV Curve Calculator");
  // Closing only hides the window, so its entries and results display are still there when it is
  // shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_);

  auto* setup = new QWidget;
  BuildSetupPage(setup);
  pages_->addTab(setup, "Setup");
  auto* tracking = new QWidget;
  auto* trackingLayout = new QVBoxLayout(tracking);
  monitoring_ = new TfrmPVQVMonitoring(tracking, this, calc_.GetCase());
  trackingLayout->addWidget(monitoring_);
  pages_->addTab(tracking, "Quantities to track");
  auto* ctg = new QWidget;
  BuildContingencyPage(ctg);
  pages_->addTab(ctg, "Contingencies");
  auto* viol = new QWidget;
  BuildViolationPage(viol);
  pages_->addTab(viol, "Limit violations");
  auto* output = new QWidget;
  BuildOutputPage(output);
  pages_->addTab(output, "PV output");
  auto* qv = new QWidget;
  qvPage_ = qv;
  BuildQVPage(qv);
  pages_->addTab(qv, "QV setup");
  auto* results = new QWidget;
  BuildResultsPage(results);
  pages_->addTab(results, "PV Results");
  // Pages are recognised by their caption, so a tab renamed above must be renamed here too.
  // Connecting after the tabs are added keeps the first addTab from triggering a refresh.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (pages_->tabText(index) == "Quantities to track") monitoring_->RefreshActivePage();
    if (pages_->tabText(index) == "PV Results") RefreshResults();
  });

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  layout->addWidget(status_);

  auto* buttons = new QHBoxLayout;
  run_ = new QPushButton("Run", this);
  stop_ = new QPushButton("Stop", this);
  // A run cannot be held half-way and resumed safely; the button stays hidden.
  pause_ = new QPushButton("Pause", this);
  pause_->setVisible(false);
  auto* restore = new QPushButton("Restore Original", this);
  viewDetailed_ = new QPushButton("View detailed results", this);
  auto* other = new QPushButton("Other actions >>", this);
  auto* close = new QPushButton("Close", this);
  for (QPushButton* b : {run_, stop_, pause_, restore, viewDetailed_, other, close}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(run_, &QPushButton::clicked, this, [this] { RunCommand(); });
  connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
  connect(restore, &QPushButton::clicked, this, [this] {
    calc_.RestoreInitialState();
    RefreshResults();
  });
  connect(viewDetailed_, &QPushButton::clicked, this, [this] { ViewDetailedResults(); });
  BuildOtherActions();
  connect(other, &QPushButton::clicked, this, [this, other] {
    otherActions_->popup(other->mapToGlobal(QPoint(10, other->height())));
  });
  connect(close, &QPushButton::clicked, this, [this] { CloseCommand(); });

  // The calculator may write to the labels from here on, so they must all exist by now. The group
  // boxes are filled before LoadOptions, which selects the stored source and sink by name among
  // their entries.
  calc_.SetDisplay(this);
  ReloadGroups();
  LoadOptions();
  RefreshResults();
}

TfrmPVCurve::~TfrmPVCurve() {
  // Another display may have been registered in the meantime; only this window's own registration
  // is withdrawn.
  if (calc_.GetDisplay() == this) calc_.SetDisplay(nullptr);
  // The view goes before the grid it shows.
  delete scenariosView_;
}

// ---- Pages ----

void TfrmPVCurve::BuildSetupPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* groups = new QGridLayout;
  groups->addWidget(new QLabel("Source", page), 0, 0);
  source_ = new QComboBox(page);
  groups->addWidget(source_, 0, 1);
  auto* sourceAreas = new QPushButton("Areas ...", page);
  sourceAreas->setVisible(false);
  sourceAreas->setEnabled(false);
  sourceInfo_ = new QLabel(page);
  groups->addWidget(sourceInfo_, 1, 1);
  groups->addWidget(new QLabel("Sink", page), 2, 0);
  sink_ = new QComboBox(page);
  groups->addWidget(sink_, 2, 1);
  auto* sinkAreas = new QPushButton("Areas ...", page);
  sinkAreas->setVisible(false);
  sinkAreas->setEnabled(false);
  sinkInfo_ = new QLabel(page);
  groups->addWidget(sinkInfo_, 3, 1);
  auto* defineGroups = new QPushButton("View / Define Groups", page);
  groups->addWidget(defineGroups, 0, 2);
  connect(defineGroups, &QPushButton::clicked, this,
          [] { SendMainWindowMessage(KyMsgOpenCaseInfoDisplay, 0, kInjectionGroupsNode); });
  layout->addLayout(groups);
  // Either box refreshes both information lines, since UpdateGroupBoxes always goes through the
  // pair.
  connect(source_, &QComboBox::currentIndexChanged, this, [this] { UpdateGroupBoxes(); });
  connect(sink_, &QComboBox::currentIndexChanged, this, [this] { UpdateGroupBoxes(); });

  coiLine_ = new QGroupBox("COI/PDCI Split", page);
  auto* coi = new QHBoxLayout(coiLine_);
  maintainPDCI_ = new QCheckBox("Maintain PDCI/COI ratio of", coiLine_);
  coiPercent_ = new QLineEdit(coiLine_);
  coiMax_ = new QLineEdit(coiLine_);
  coi->addWidget(maintainPDCI_);
  coi->addWidget(coiPercent_);
  coi->addWidget(new QLabel("up to a limit of", coiLine_));
  coi->addWidget(coiMax_);
  coi->addWidget(new QLabel("MW.", coiLine_));
  // Decided once, while the window is built. LoadOptions tests the same condition before it ticks
  // the box inside, so a hidden box is not left on by a stored option.
  coiLine_->setVisible(calc_.HasCOIAndPDCI());
  layout->addWidget(coiLine_);
  connect(maintainPDCI_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });

  auto* sub = new QTabWidget(page);
  auto* common = new QWidget;
  BuildCommonOptions(common);
  sub->addTab(common, "Common Options");
  auto* advanced = new QWidget;
  BuildAdvancedOptions(advanced);
  sub->addTab(advanced, "Advanced Options");
  layout->addWidget(sub);
  auto* solution = new QPushButton("Base Case Solution Options ...", page);
  layout->addWidget(solution, 0, Qt::AlignLeft);
  connect(solution, &QPushButton::clicked, this, [] { SendMainWindowMessage(KyMsgShowOptionsDialog, 0, 0); });
}

void TfrmPVCurve::BuildCommonOptions(QWidget* page) {
  auto* grid = new QGridLayout(page);
  agcTol_ = LabelledEdit(grid, 0, "Island-Based AGC Tolerance", page);
  iniStep_ = LabelledEdit(grid, 1, "Initial Step Size (MW):", page);
  minStep_ = LabelledEdit(grid, 2, "Minimimum Step Size (MW):", page);
  reduce_ = LabelledEdit(grid, 3, "reduce step by a factor of", page);
  capped_ = new QCheckBox("Stop when transfer exceeds", page);
  grid->addWidget(capped_, 4, 0);
  maxShift_ = new QLineEdit(page);
  grid->addWidget(maxShift_, 4, 1);
  reverse_ = new QCheckBox("Apply Reverse Transfer", page);
  grid->addWidget(reverse_, 5, 0);
  maxReverseLabel_ = new QLabel("Maximum Reverse Transfer (MW > 0)", page);
  grid->addWidget(maxReverseLabel_, 6, 0);
  maxReverse_ = new QLineEdit(page);
  grid->addWidget(maxReverse_, 6, 1);
  // Qt makes radio buttons with the same parent exclusive. This and the power factor choice below
  // are the only two on the page, so they need no button group.
  constPF_ = new QRadioButton("Maintain the MW/MVAR ratio at each load, but then scale MVAR by a factor of", page);
  grid->addWidget(constPF_, 7, 0);
  qMult_ = new QLineEdit(page);
  grid->addWidget(qMult_, 7, 1);
  changePF_ = new QRadioButton("As MW changes, change the MVAR at a power factor of", page);
  grid->addWidget(changePF_, 8, 0);
  powerFac_ = new QLineEdit(page);
  grid->addWidget(powerFac_, 8, 1);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{capped_, reverse_, constPF_, changePF_})
    connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnabling(); });
}

void TfrmPVCurve::BuildAdvancedOptions(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  const char* zipTexts[3] = {"Vary using proportions specified below:",
                             "All changes apply to constant power (S MW, S MVAR)",
                             "Vary in proportion to existing Z,I,P ratios"};
  // The buttons appear in the order 1, 2, 0 but are stored by option value, so zip_[v] always
  // matches the stored number v. Choice 0 comes last to stand directly above the composition panel
  // that it enables.
  for (int v : {1, 2, 0}) {
    zip_[static_cast<std::size_t>(v)] = new QRadioButton(zipTexts[v], page);
    layout->addWidget(zip_[static_cast<std::size_t>(v)]);
    connect(zip_[static_cast<std::size_t>(v)], &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  }
  compositionPanel_ = new QWidget(page);
  auto* grid = new QGridLayout(compositionPanel_);
  const char* heads[6] = {"S (P)", "I (P)", "Z (P)", "S (Q)", "I (Q)", "Z (Q)"};
  for (int c = 0; c < 6; ++c) grid->addWidget(new QLabel(heads[c], compositionPanel_), 0, c + 1);
  for (int side = 0; side < 2; ++side) {
    grid->addWidget(new QLabel(side == 0 ? "Source" : "Sink", compositionPanel_), side + 1, 0);
    for (int c = 0; c < 6; ++c) {
      auto* edit = new QLineEdit(compositionPanel_);
      // Each side takes six places: source 0 to 5, sink 6 to 11. The sink's I (Q) edit has side 1
      // and c 4 and so lands at index 10. LoadOptions and ApplyEntries use the same layout.
      composition_[static_cast<std::size_t>(side * 6 + c)] = edit;
      grid->addWidget(edit, side + 1, c + 1);
      if (c % 3 == 2) {
        edit->setReadOnly(true);
        continue;
      }
      // This signal comes when the entry is complete, not with each key, so a half-typed number
      // does not rewrite its neighbours. Setting text from code does not emit it, so
      // CompositionEdited cannot call itself.
      connect(edit, &QLineEdit::editingFinished, this,
              [this, side, c] { CompositionEdited(side, c / 3, c % 3); });
    }
  }
  layout->addWidget(compositionPanel_);
  enforceAGC_ = new QCheckBox("Allow only AGC units to vary", page);
  enforceMW_ = new QCheckBox("Enforce unit MW limits", page);
  posLoad_ = new QCheckBox("Do not allow negative loads", page);
  for (QCheckBox* b : {enforceAGC_, enforceMW_, posLoad_}) layout->addWidget(b);
  auto* merit = new QGroupBox("Dispatch generators in merit order:", page);
  auto* meritLayout = new QHBoxLayout(merit);
  meritSource_ = new QCheckBox("Source", merit);
  meritSink_ = new QCheckBox("Sink", merit);
  meritLayout->addWidget(meritSource_);
  meritLayout->addWidget(meritSink_);
  layout->addWidget(merit);
  layout->addStretch();
}

void TfrmPVCurve::BuildContingencyPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  skipCtg_ = new QCheckBox("Skip contingencies", page);
  baseToCompletion_ = new QCheckBox("Run base case to completion", page);
  layout->addWidget(skipCtg_);
  layout->addWidget(baseToCompletion_);
  auto* stopLine = new QHBoxLayout;
  stopLine->addWidget(new QLabel("Stop after finding at least", page));
  numLimit_ = new QSpinBox(page);
  // The upper end is only a start value; LoadOptions, ApplyEntries and RefreshResults set it to
  // MaxCriticalScenarios.
  numLimit_->setRange(1, 1000);
  stopLine->addWidget(numLimit_);
  stopLine->addWidget(new QLabel("critical scenarios", page));
  layout->addLayout(stopLine);
  auto* lockBox = new QGroupBox("Lock these controllers during contingencies ....", page);
  auto* lockLayout = new QVBoxLayout(lockBox);
  const char* lockTexts[3] = {"Switched shunts", "LTC transformers", "Phase-shifting transformers"};
  // The order matters: box k stands for bit 1, 2 or 4 of the stored lock mask.
  for (int k = 0; k < 3; ++k) {
    lock_[static_cast<std::size_t>(k)] = new QCheckBox(lockTexts[k], lockBox);
    lockLayout->addWidget(lock_[static_cast<std::size_t>(k)]);
  }
  layout->addWidget(lockBox);
  manageCtgs_ = new QPushButton("Manage contingency list ...", page);
  layout->addWidget(manageCtgs_);
  layout->addStretch();
  connect(skipCtg_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  // The main window opens the contingency analysis window of the case.
  connect(manageCtgs_, &QPushButton::clicked, this, [this] {
    if (TPowerSystem* ps = calc_.GetCase()) SendMainWindowMessage(KyMsgManageContingencies, CaseParameter(ps), 0);
  });
}

void TfrmPVCurve::BuildViolationPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  flagLow_ = new QCheckBox("Low Voltage Violations", page);
  lowest_ = new QCheckBox("Always Report Lowest Voltage", page);
  flagHigh_ = new QCheckBox("High Voltage Violations", page);
  stopInadequate_ = new QCheckBox("Stop when voltage becomes inadequate", page);
  storeInadequate_ = new QCheckBox("Store inadequate voltages", page);
  interpolate_ = new QCheckBox("Interpolate inadequate voltages", page);
  radial_ = new QCheckBox(
      "Do not consider radial buses to have inadequate voltage (including buses that become radial due to a "
      "contingency)",
      page);
  for (QCheckBox* b : {flagLow_, lowest_, flagHigh_, stopInadequate_, storeInadequate_, interpolate_, radial_}) {
    layout->addWidget(b);
    connect(b, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  }
  const char* typeTexts[3] = {"Specify voltage for all buses in pu", "Use Low Voltage Violation Limits for each bus",
                              "Use a specified Low Voltage Limit Set"};
  // The group makes the three choices exclusive, and each button's index is the value stored as
  // the inadequate voltage type.
  auto* typeGroup = new QButtonGroup(page);
  for (int k = 0; k < 3; ++k) {
    inadType_[static_cast<std::size_t>(k)] = new QRadioButton(typeTexts[k], page);
    typeGroup->addButton(inadType_[static_cast<std::size_t>(k)]);
    layout->addWidget(inadType_[static_cast<std::size_t>(k)]);
    connect(inadType_[static_cast<std::size_t>(k)], &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  }
  inadVolt_ = new QLineEdit(page);
  limitSet_ = new QComboBox(page);
  limitSet_->addItems({"A", "B", "C", "D"});
  layout->addWidget(inadVolt_);
  layout->addWidget(limitSet_);
  auto* limitGroups = new QPushButton("Limit Group Definitions ...", page);
  layout->addWidget(limitGroups, 0, Qt::AlignLeft);
  connect(limitGroups, &QPushButton::clicked, this, [this] {
    if (TPowerSystem* ps = calc_.GetCase())
      SendMainWindowMessage(KyMsgLimitMonitoring, CaseParameter(ps), kLimitMonitoringLinesPage);
  });
  layout->addStretch();
}

void TfrmPVCurve::BuildOutputPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  const char* archiveTexts[3] = {"Do not save system states", "Save only the base case for each critical contingency",
                                 "Save all states"};
  // Index 0 must stay the choice that saves nothing, because ApplyEntries and UpdateEnabling take
  // any other choice as a sign that a folder is needed.
  auto* archiveGroup = new QButtonGroup(page);
  for (int k = 0; k < 3; ++k) {
    archive_[static_cast<std::size_t>(k)] = new QRadioButton(archiveTexts[k], page);
    archiveGroup->addButton(archive_[static_cast<std::size_t>(k)]);
    layout->addWidget(archive_[static_cast<std::size_t>(k)]);
    connect(archive_[static_cast<std::size_t>(k)], &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  }
  archiveFormat_ = new QComboBox(page);
  archiveFormat_->addItems({"aux (text) files", "kyb (binary) files", "Both aux and kyb files"});
  layout->addWidget(archiveFormat_);
  layout->addWidget(new QLabel("Where should they be stored?", page));
  auto* whereLine = new QHBoxLayout;
  statesWhere_ = new QLineEdit(page);
  statesBrowse_ = new QPushButton("Browse", page);
  whereLine->addWidget(statesWhere_);
  whereLine->addWidget(statesBrowse_);
  layout->addLayout(whereLine);
  layout->addWidget(new QLabel("Specify a prefix to use in naming the state archives:", page));
  prefix_ = new QLineEdit(page);
  layout->addWidget(prefix_);
  connect(statesBrowse_, &QPushButton::clicked, this, [this] {
    const QString dir = QFileDialog::getExistingDirectory(this, "Browse for a folder", statesWhere_->text());
    if (!dir.isEmpty()) statesWhere_->setText(dir);
  });

  saveToFile_ = new QCheckBox("Save results to file", page);
  layout->addWidget(saveToFile_);
  auto* fileLine = new QHBoxLayout;
  outFile_ = new QLineEdit(page);
  outBrowse_ = new QPushButton("Browse", page);
  view_ = new QPushButton("View", page);
  fileLine->addWidget(outFile_);
  fileLine->addWidget(outBrowse_);
  fileLine->addWidget(view_);
  layout->addLayout(fileLine);
  singleHeader_ = new QCheckBox("Single Header File", page);
  transpose_ = new QCheckBox("Transpose results", page);
  includeExtra_ = new QCheckBox("Include ATC Extra Monitors", page);
  layout->addWidget(singleHeader_);
  layout->addWidget(transpose_);
  layout->addWidget(includeExtra_);
  auto* extraMonitors = new QPushButton("Define ATC Extra Monitors", page);
  layout->addWidget(extraMonitors, 0, Qt::AlignLeft);
  connect(extraMonitors, &QPushButton::clicked, this, [this] {
    if (TPowerSystem* ps = calc_.GetCase()) {
      TKyATCExtraMonitorGridForm monitors(this, *ps);
      monitors.exec();
    }
  });
  layout->addStretch();
  connect(saveToFile_, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  connect(outFile_, &QLineEdit::textChanged, this, [this] { UpdateEnabling(); });
  // Transposed output has no single header file. The tick is remembered when transposing is
  // switched on and put back when it is switched off, so trying the option loses nothing.
  connect(transpose_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      singleHeaderRemembered_ = singleHeader_->isChecked();
      singleHeader_->setChecked(false);
    } else {
      singleHeader_->setChecked(singleHeaderRemembered_);
    }
    singleHeader_->setEnabled(!on);
  });
  // Written to the stored options at once, unlike the other boxes on this page, which wait for
  // ApplyEntries. Closing the window without saving therefore does not undo it.
  connect(includeExtra_, &QCheckBox::toggled, this, [](bool on) { O::setPVCIncludeATCExtraMonitor(on); });
  connect(outBrowse_, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, "Select output file");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("csv");
    dialog.setNameFilters({"Comma-separated text (*.csv)", "Text files (*.txt)"});
    // The overwrite question comes when the entries are applied.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      outFile_->setText(dialog.selectedFiles().front());
  });
  connect(view_, &QPushButton::clicked, this, [this] { ViewDetailedResults(); });
}

void TfrmPVCurve::BuildQVPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  autoQV_ = new QCheckBox("Automatically launch QV analysis at end of PV computation", page);
  layout->addWidget(autoQV_);
  layout->addWidget(new QLabel("QV options file", page));
  auto* fileLine = new QHBoxLayout;
  qvFile_ = new QLineEdit(page);
  auto* browse = new QPushButton("Browse", page);
  fileLine->addWidget(qvFile_);
  fileLine->addWidget(browse);
  layout->addLayout(fileLine);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString name =
        QFileDialog::getOpenFileName(this, "Select QV options file", qvFile_->text(), "Auxiliary files (*.aux)");
    if (!name.isEmpty()) qvFile_->setText(name);
  });
  // Four radio buttons share this page. Without two separate groups, Qt would treat them as one
  // set and choosing a trace method would clear the scenario choice.
  auto* policy = new QButtonGroup(page);
  qvUnsolved_ = new QRadioButton("Consider just the unsolved scenarios", page);
  qvAll_ = new QRadioButton("Consider all scenarios in the current list", page);
  policy->addButton(qvUnsolved_);
  policy->addButton(qvAll_);
  layout->addWidget(qvUnsolved_);
  layout->addWidget(qvAll_);
  auto* accel = new QButtonGroup(page);
  qvAccel_ = new QRadioButton("Trace abbreviated QV curves using these settings ...", page);
  qvNoAccel_ = new QRadioButton("Do not use shortcuts; trace the entire QV curve", page);
  accel->addButton(qvAccel_);
  accel->addButton(qvNoAccel_);
  layout->addWidget(qvAccel_);
  auto* grid = new QGridLayout;
  qvInc_ = LabelledEdit(grid, 0, "Max voltage increase", page);
  qvDec_ = LabelledEdit(grid, 1, "Max voltage decrease", page);
  layout->addLayout(grid);
  layout->addWidget(qvNoAccel_);
  layout->addStretch();
  connect(qvAccel_, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
}

void TfrmPVCurve::BuildResultsPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* sub = new QTabWidget(page);
  auto* overview = new QWidget;
  auto* grid = new QGridLayout(overview);
  grid->addWidget(new QLabel("Present nominal shift", overview), 0, 0);
  nominalShift_ = new QLabel(overview);
  grid->addWidget(nominalShift_, 0, 1);
  grid->addWidget(new QLabel("Present step size", overview), 1, 0);
  stepSize_ = new QLabel(overview);
  grid->addWidget(stepSize_, 1, 1);
  limitingCases_ = new QLabel(overview);
  grid->addWidget(limitingCases_, 2, 0, 1, 2);
  // The window owns the grid and the view only refers to it, which is why the destructor deletes
  // the view by hand before members are destroyed.
  scenarios_ = std::make_unique<TKyPVScenariosGrid>(calc_.GetCase(), calc_.GetResults(), KyPVScenariosOverview);
  scenarios_->AfterConstruction();
  scenariosView_ = new TKyStringGridView(*scenarios_, overview);
  grid->addWidget(scenariosView_, 3, 0, 1, 2);
  grid->setRowStretch(3, 1);
  sub->addTab(overview, "Overview");
  auto* plotPage = new QWidget;
  auto* plotLayout = new QVBoxLayout(plotPage);
  plot_ = new TfrmPVQVDataPlot(5, calc_.GetResults(), plotPage, calc_.GetCase());
  plotLayout->addWidget(plot_);
  sub->addTab(plotPage, "Plot");
  // Created without a parent; addTab below hands it to the tab widget.
  trackLimits_ = new TPVQVTrackLimitsPage(calc_.GetCase(), true, nullptr);
  sub->addTab(trackLimits_, "Track Limits");
  layout->addWidget(sub);
}

void TfrmPVCurve::BuildOtherActions() {
  otherActions_ = new QMenu(this);
  QAction* log = otherActions_->addAction("View activity log");
  connect(log, &QAction::triggered, this, [this] { OpenInEditor(calc_.ActivityLogFileToView()); });
  // Checked each time the menu opens, because a log may have been named or dropped since the last
  // time.
  connect(otherActions_, &QMenu::aboutToShow, this,
          [log] { log->setEnabled(!TKyPVCurveCalculator::GetActivityLogFileName().empty()); });
  connect(otherActions_->addAction("Clear results"), &QAction::triggered, this, [this] {
    // No is the default answer, and anything but Yes, including closing the question, keeps the
    // results.
    if (KyMessageDlg(GetMsgText("PVCurveTool", "KYS_Msg_Areyousurewanttocleartheresultscollectedthusfar"),
                     KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
      return;
    calc_.ClearResults();
    // The plot holds its own curves, so it is cleared separately; RefreshResults then hands the
    // present result set to the grid and the plot.
    plot_->ClearAll();
    RefreshResults();
  });
  connect(otherActions_->addAction("Save critical contingencies"), &QAction::triggered, this, [this] {
    // With nothing critical found the user is not even asked for a file name.
    if (calc_.CriticalContingencies().empty()) return;
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), "Auxiliary files (*.aux)");
    if (!name.isEmpty()) SaveCriticalContingencies(name.toStdString());
  });
  connect(otherActions_->addAction("Restore initial state"), &QAction::triggered, this, [this] {
    calc_.RestoreInitialState();
    RefreshResults();
  });
  connect(otherActions_->addAction("Restore last solved state"), &QAction::triggered, this, [this] {
    calc_.RestoreLastSolvedState();
    RefreshResults();
  });
  connect(otherActions_->addAction("Set current state as initial"), &QAction::triggered, this,
          [this] { calc_.SetCurrentAsInitial(); });
  connect(otherActions_->addAction("Start over"), &QAction::triggered, this, [this] {
    const std::u16string text = GetMsgText("PVCurveTool", "KYS_Msg_Thisactionwillrestoretheinitialstatecleartheresult:1") +
                                GetMsgText("PVCurveTool", "KYS_Msg_Thisactionwillrestoretheinitialstatecleartheresult:2");
    // As with clearing the results, only an explicit Yes goes on, since the call below also
    // replaces the present state of the case.
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return;
    calc_.StartOver();
    plot_->ClearAll();
    RefreshResults();
  });
  connect(otherActions_->addAction("Save Auxiliary ..."), &QAction::triggered, this, [this] { SaveSettings(); });
  connect(otherActions_->addAction("Load  Auxiliary ..."), &QAction::triggered, this, [this] { LoadSettings(); });
  launchQV_ = otherActions_->addAction("Launch QV curve tool ...");
  connect(launchQV_, &QAction::triggered, this, [this] { LaunchQV(); });
  connect(otherActions_->addAction("Run QV tool"), &QAction::triggered, this, [this] { LaunchQV(); });
}

// ---- Options ----

int TfrmPVCurve::MaxCriticalScenarios() const {
  // One scenario remains when contingencies are skipped. Otherwise it is one more than the number
  // counted in the contingency set, so 12 counted contingencies allow up to 13; a case without a
  // set gives 1.
  if (skipCtg_->isChecked()) return 1;
  TPowerSystem* ps = calc_.GetCase();
  return 1 + (ps && ps->HasCTGSet() ? ps->CTGSet().CountContingencies(true) : 0);
}

void TfrmPVCurve::ReloadGroups() {
  // The selection is remembered by name, because the entries and the group pointers behind them
  // are about to be replaced.
  const QString source = source_->currentText();
  const QString sink = sink_->currentText();
  // Clearing and filling would otherwise call UpdateGroupBoxes again and again on half-filled
  // boxes. It is called once by hand at the end instead.
  const QSignalBlocker b1(source_);
  const QSignalBlocker b2(sink_);
  source_->clear();
  sink_->clear();
  if (TPowerSystem* ps = calc_.GetCase())
    for (int i = 0; i < ps->InjectionGroupCount(); ++i)
      if (TInjectionGroup* g = ps->GetInjectionGroup(i)) {
        // The entry carries a plain pointer to the group. The boxes must be reloaded after groups
        // are removed from the case, before anything asks for the selected group.
        source_->addItem(Q(g->GetName()), QVariant::fromValue(static_cast<void*>(g)));
        sink_->addItem(Q(g->GetName()), QVariant::fromValue(static_cast<void*>(g)));
      }
  // A name that is no longer there gives index -1, which leaves the box without a selection.
  source_->setCurrentIndex(source_->findText(source));
  sink_->setCurrentIndex(sink_->findText(sink));
  UpdateGroupBoxes();
}

TInjectionGroup* TfrmPVCurve::SelectedGroup(QComboBox* box) const {
  if (box->currentIndex() < 0) return nullptr;
  return static_cast<TInjectionGroup*>(box->currentData().value<void*>());
}

void TfrmPVCurve::SelectGroup(QComboBox* box, const std::string& name) {
  // An unknown name clears the selection; SelectedGroup then returns null and ApplyEntries answers
  // 14 when it validates.
  box->setCurrentIndex(box->findText(Q(name)));
}

void TfrmPVCurve::UpdateGroupBoxes() {
  for (auto [box, info] : {std::pair{source_, sourceInfo_}, std::pair{sink_, sinkInfo_}}) {
    const TInjectionGroup* g = SelectedGroup(box);
    if (!g) {
      info->clear();
      continue;
    }
    info->setText(QString("Load S %1  I %2  Z %3 MW, Gen %4 MW")
                      .arg(Fixed(4, 2, GroupField(*g, "LoadSMW")), Fixed(4, 2, GroupField(*g, "LoadIMW")),
                           Fixed(4, 2, GroupField(*g, "LoadZMW")), Fixed(4, 2, GroupField(*g, "PVInjGrpGenMW"))));
  }
}

void TfrmPVCurve::CompositionEdited(int side, int quantity, int which) {
  const std::size_t base = static_cast<std::size_t>(side * 6 + quantity * 3);
  QLineEdit* edited = composition_[base + static_cast<std::size_t>(which)];
  QLineEdit* other = composition_[base + static_cast<std::size_t>(1 - which)];
  QLineEdit* z = composition_[base + 2];
  const double e = Number(edited).value_or(0);
  const double o = Number(other).value_or(0);
  // If the two typed shares fit, Z takes the rest: 0.5 and 0.3 leave 0.2. If they exceed 1, the
  // value just typed wins: entering 0.8 beside 0.3 changes the other share to 0.2 and sets Z to 0.
  // A blank or unreadable share counts as 0.
  if (e + o <= 1) {
    z->setText(Fixed(6, 4, 1 - e - o));
  } else {
    other->setText(Fixed(6, 4, 1 - e));
    z->setText(Fixed(6, 4, 0));
  }
}

int TfrmPVCurve::LoadOptions() {
  setWindowTitle("PV CURVES");
  if (source_->count() == 0) ReloadGroups();
  // Power options are stored per unit of the system base and shown in MW. With a base of 100, a
  // stored step of 0.25 is shown as 25; ApplyEntries divides by the base again.
  const double base = GetSBase();
  // The transpose handler would remember and change the single header box while options are being
  // loaded. With its signal held back, both the box and the remembered tick are set directly
  // further down.
  const QSignalBlocker block(transpose_);
  agcTol_->setText(Fixed(10, 4, static_cast<double>(TTesSolutionOptions::getConvergenceTol(1)) * base));
  iniStep_->setText(Fixed(10, 3, O::getPVCIniStep() * base));
  // At least 0.1 MW is shown even when less is stored, and the raised figure is what ApplyEntries
  // writes back.
  minStep_->setText(Fixed(10, 3, std::max(0.1, static_cast<double>(O::getPVCMinStep()) * base)));
  reduce_->setText(Fixed(10, 3, O::getPVCReduceFactor()));
  capped_->setChecked(O::getPVCCapped());
  maxShift_->setText(O::getPVCCapped() ? Fixed(10, 3, O::getPVCMaxShift(0) * base) : QString("0"));
  reverse_->setChecked(O::getPVCApplyReverseTransfer());
  maxReverse_->setText(Fixed(10, 3, O::getPVCMaxShift(1) * base));
  constPF_->setChecked(O::getPVCUseConstantPF());
  changePF_->setChecked(!O::getPVCUseConstantPF());
  powerFac_->setText(Fixed(6, 4, O::getPVCPowerFac()));
  qMult_->setText(Fixed(6, 4, O::getPVCQPowerFactMult()));
  const int zip = O::getPVCUseZIPFactors();
  // A stored number outside the three choices falls back to 1, so one button is always ticked. The
  // inadequate voltage type and the archive choice below are guarded likewise, with 0 as fallback.
  zip_[static_cast<std::size_t>(zip >= 0 && zip <= 2 ? zip : 1)]->setChecked(true);
  for (int k = 0; k < 6; ++k) {
    composition_[static_cast<std::size_t>(k)]->setText(Fixed(6, 4, O::getPVCSellerPartFact(k)));
    composition_[static_cast<std::size_t>(6 + k)]->setText(Fixed(6, 4, O::getPVCBuyerPartFact(k)));
  }
  enforceAGC_->setChecked(O::getPVCEnforceAGC());
  enforceMW_->setChecked(O::getPVCEnforceGenMWLimits());
  posLoad_->setChecked(O::getPVCEnforcePosLoad());
  meritSource_->setChecked(O::getPVCUseGenMeritOrder(0));
  meritSink_->setChecked(O::getPVCUseGenMeritOrder(1));
  const auto named = [this](const std::string& name) {
    if (calc_.GetSource() && calc_.GetSource()->GetName() == name) return calc_.GetSource()->GetName();
    return name;
  };
  SelectGroup(source_, named(O::getPVCSource()));
  SelectGroup(sink_, named(O::getPVCSink()));
  skipCtg_->setChecked(O::getPVCSkipCtg());
  baseToCompletion_->setChecked(O::getPVCRunBaseToCompletion());
  // The maximum depends on the skip box set just above, and it must be set before the value: a
  // spin box cuts a value down to the maximum in force at that moment.
  numLimit_->setMaximum(MaxCriticalScenarios());
  numLimit_->setValue(O::getPVCNumLimitCases());
  const int lock = O::getPVCLockControls();
  // A control is also shown as locked when the general solution options have it switched off. A
  // stored mask of 5 ticks shunts and phase shifters; LTC transformers are ticked as well if tap
  // control is off.
  lock_[0]->setChecked((lock & 1) != 0 || !TTesSolutionOptions::getChkShunts());
  lock_[1]->setChecked((lock & 2) != 0 || !TTesSolutionOptions::getChkTaps());
  lock_[2]->setChecked((lock & 4) != 0 || !TTesSolutionOptions::getChkPhaseShifters());
  flagLow_->setChecked(O::getPVCFlagLowVolt(0));
  lowest_->setChecked(O::getPVCFlagLowVolt(1));
  flagHigh_->setChecked(O::getPVCFlagHighVolt());
  stopInadequate_->setChecked(O::getPVCStopWhenInadequate());
  storeInadequate_->setChecked(O::getPVCFlagInadequate());
  interpolate_->setChecked(O::getPVCInterpolateInadequate());
  radial_->setChecked(O::getPVCDoNotConsiderRadialBuses());
  const int type = O::getPVCInadequateVoltType();
  inadType_[static_cast<std::size_t>(type >= 0 && type <= 2 ? type : 0)]->setChecked(true);
  inadVolt_->setText(Fixed(8, 5, O::getPVCInadequateVolt()));
  // The option counts the sets from 1 to 4 while the box counts from 0, so a stored 3 selects C.
  limitSet_->setCurrentIndex(std::clamp(O::getPVCInadequateVoltLimitSet(), 1, 4) - 1);
  const int archive = O::getPVCArchiveState();
  archive_[static_cast<std::size_t>(archive >= 0 && archive <= 2 ? archive : 0)]->setChecked(true);
  archiveFormat_->setCurrentIndex(std::clamp(O::getPVCArchiveStateFormat(), 0, 2));
  statesWhere_->setText(Q(O::getPVCStoreStatesWhere()));
  prefix_->setText(Q(O::getPVCStateArchivePrefix()));
  saveToFile_->setChecked(O::getPVCSaveToFile());
  outFile_->setText(Q(O::getPVCOutFile()));
  transpose_->setChecked(O::getPVCTranspose());
  singleHeader_->setChecked(O::getPVCUseSingleHeaderFile() && !O::getPVCTranspose());
  // Taken from the option and not from the box, which is unticked while results are transposed, so
  // switching transpose off brings the stored choice back.
  singleHeaderRemembered_ = O::getPVCUseSingleHeaderFile();
  includeExtra_->setChecked(O::getPVCIncludeATCExtraMonitor());
  autoQV_->setChecked(O::getPVCAutoLaunchQV());
  qvFile_->setText(Q(O::getPVCQVOptionsFile()));
  qvUnsolved_->setChecked(O::getPVCQVCtgPolicy());
  qvAll_->setChecked(!O::getPVCQVCtgPolicy());
  qvAccel_->setChecked(O::getPVCQVAccel());
  qvNoAccel_->setChecked(!O::getPVCQVAccel());
  qvInc_->setText(Fixed(5, 3, O::getPVCQVMaxVInc()));
  qvDec_->setText(Fixed(5, 3, O::getPVCQVMaxVDec()));
  maintainPDCI_->setChecked(O::getPVDoCOISplit() && calc_.HasCOIAndPDCI());
  coiPercent_->setText(Fixed(5, 3, O::getPVCOIPercent()));
  coiMax_->setText(Fixed(5, 3, O::getPVCOIPDCIMaxMW()));
  monitoring_->LoadTrackLimits(O::getPVTrackLimitsFlag(0), O::getPVTrackLimitsFilter(1), O::getPVTrackLimitsFlag(2),
                               O::getPVTrackLimitsFilter(3), O::getPVTrackLimitsFlag(4), O::getPVTrackLimitsFilter(5),
                               O::getPVTrackLimitsFlag(6), O::getPVTrackLimitsFilter(7), O::getPVTrackLimitsFlag(8),
                               O::getPVTrackLimitsFilter(9));
  monitoring_->RefreshActivePage();
  RefreshPlot();
  // Needed although most boxes call it when toggled: a box whose stored value equals its present
  // tick sends no signal.
  UpdateEnabling();
  return KyPVSuccess;
}

// Checks the QV page and, as it goes, passes its values to the calculator and the stored options.
// It returns KyPVSuccess or the status number of the first failure, which PVCStatusText turns into
// text. A failure in the voltage entries comes after the file and the scenario choice have been
// handed over, so those two stay set.
int TfrmPVCurve::ValidateQVSettings() {
  const std::string file = TrimCopy(S(qvFile_->text()));
  if (file.empty()) return 28;
  std::error_code ec;
  // The overload with an error code does not throw; a path the system cannot examine becomes
  // status 30, and a path that is merely absent becomes 29.
  const bool exists = std::filesystem::exists(std::filesystem::path(file), ec);
  if (ec) return 30;
  if (!exists) return 29;
  if (!StringClass::IsValidFileNameText(std::filesystem::path(file).filename().string(), true, false)) return 30;
  calc_.SetQVOptionsFile(file);
  calc_.SetQVScenarioPolicy(qvUnsolved_->isChecked());
  O::setPVCQVCtgPolicy(qvUnsolved_->isChecked());
  if (qvAccel_->isChecked()) {
    // Blank and unreadable entries are reported apart: a missing number gives 31, text that is no
    // number gives 32.
    if (TrimCopy(S(qvInc_->text())).empty() || TrimCopy(S(qvDec_->text())).empty()) return 31;
    const std::optional<double> inc = Number(qvInc_);
    const std::optional<double> dec = Number(qvDec_);
    if (!inc || !dec) return 32;
    calc_.SetQVAccelerator(true, static_cast<float>(*inc), static_cast<float>(*dec));
    O::setPVCQVAccel(true);
    O::setPVCQVMaxVInc(static_cast<float>(*inc));
    O::setPVCQVMaxVDec(static_cast<float>(*dec));
  } else {
    // Without the abbreviated trace both voltage limits are stored as -1, and the numbers typed on
    // the page are not read.
    calc_.SetQVAccelerator(false, -1, -1);
    O::setPVCQVAccel(false);
    O::setPVCQVMaxVInc(-1);
    O::setPVCQVMaxVDec(-1);
  }
  return KyPVSuccess;
}

// Checks the entries first and stores them afterwards, so a rejected entry leaves the PV options
// unchanged; only the QV check writes along the way. Without validate the source and sink checks
// are left out, which lets an unfinished setup be saved. Without askOverwrite an existing output
// file is accepted silently. The result is KyPVSuccess or a status number.
int TfrmPVCurve::ApplyEntries(bool validate, bool askOverwrite) {
  // The contingency list may have changed since the page was filled; lowering the maximum also
  // lowers a number that is now too high.
  numLimit_->setMaximum(MaxCriticalScenarios());
  TInjectionGroup* source = SelectedGroup(source_);
  TInjectionGroup* sink = SelectedGroup(sink_);
  if (validate) {
    if (!source || !sink) return 14;
    if (source == sink) return 15;
    // Each group has to lie within one island, and both groups in the same one. An island is
    // identified by its slack bus, so comparing the two pointers is enough: 52 and 53 report a
    // split source or sink, 51 two different islands.
    TBus* sourceSlack = nullptr;
    TBus* sinkSlack = nullptr;
    if (!CommonIsland(*source, sourceSlack)) return 52;
    if (!CommonIsland(*sink, sinkSlack)) return 53;
    if (sourceSlack != sinkSlack) return 51;
  }
  const std::optional<double> iniStep = Number(iniStep_);
  if (!iniStep) return 17;
  const std::optional<double> minStep = Number(minStep_);
  if (!minStep) return 19;
  const std::optional<double> reduce = Number(reduce_);
  // Written as not greater than zero so that NaN is refused along with 0 and negative factors.
  if (!reduce || !(*reduce > 0)) return 18;
  double maxShift = 0;
  // The limit is checked only while it is in use. Otherwise 0 is stored and any text in the
  // disabled box is ignored.
  if (capped_->isChecked()) {
    const std::optional<double> m = Number(maxShift_);
    if (!m || !(*m > 0)) return 20;
    maxShift = *m;
  }
  // The ratio choice keeps the stored power factor.
  const double powerFactor = constPF_->isChecked() ? 100.0 : Number(powerFac_).value_or(100.0);

  const std::string outFile = TrimCopy(S(outFile_->text()));
  if (saveToFile_->isChecked()) {
    if (outFile.empty()) return 22;
    const std::string name = std::filesystem::path(outFile).filename().string();
    if (name.empty() || !StringClass::IsValidFileNameText(name, true, false)) return 21;
    std::error_code ec;
    const bool exists = std::filesystem::exists(std::filesystem::path(outFile), ec);
    if (ec) return 21;
    // The question is asked during the checks, so answering No returns 23 before anything has been
    // stored.
    if (askOverwrite && exists &&
        KyMessageDlg(GetMsgText("PVCurveTool", "KYS_Msg_TheoutputfileyouhavespecifiedalreadyexistsOverwrite"),
                     KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
      return 23;
  }
  std::string folder = TrimCopy(S(statesWhere_->text()));
  const bool archiving = !archive_[0]->isChecked();
  if (archiving) {
    if (folder.empty()) return 25;
    std::error_code ec;
    const std::filesystem::path path(folder);
    if (!std::filesystem::is_directory(path, ec)) {
      // A folder that does not exist is not an error, as the user is offered to create it. Any
      // other failure to examine the path ends with 27.
      if (ec && ec != std::errc::no_such_file_or_directory) return 27;
      const std::u16string text =
          GetMsgText("PVCurveTool", "KYS_Msg_Thedirectorytowhichtoarchivethesystemstatesdoesnot:1") +
          GetMsgText("PVCurveTool", "KYS_Msg_Thedirectorytowhichtoarchivethesystemstatesdoesnot:2");
      if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return 23;
      std::filesystem::create_directories(path, ec);
      // Success is judged by looking at the folder again, not by the error code of the creation,
      // so a folder that exists by now is accepted whoever made it.
      if (!std::filesystem::is_directory(path, ec)) return 26;
    }
  }
  // Done before the first option is stored, so a faulty QV page stops the whole step and does not
  // leave half of the PV entries written.
  if (autoQV_->isChecked())
    if (const int status = ValidateQVSettings(); status != KyPVSuccess) return status;

  // The setters refuse what they cannot take with their own texts, which are not shown.
  const double base = GetSBase();
  std::string ignored;
  // Entries in MW become per unit: 25 MW with a base of 100 is stored as 0.25.
  O::setPVCIniStep(*iniStep / base, ignored);
  O::setPVCMinStep(*minStep / base, ignored);
  O::setPVCReduceFactor(*reduce, ignored);
  O::setPVCCapped(capped_->isChecked());
  O::setPVCMaxShift(0, maxShift / base, ignored);
  O::setPVCApplyReverseTransfer(reverse_->isChecked());
  // Entries that had no check above are stored only if they read as a number; otherwise the old
  // option stays and no error is returned.
  if (const std::optional<double> r = Number(maxReverse_)) O::setPVCMaxShift(1, *r / base, ignored);
  O::setPVCUseConstantPF(constPF_->isChecked());
  O::setPVCPowerFac(powerFactor, ignored);
  if (const std::optional<double> m = Number(qMult_)) O::setPVCQPowerFactMult(static_cast<float>(*m));
  for (int v = 0; v < 3; ++v)
    if (zip_[static_cast<std::size_t>(v)]->isChecked()) O::setPVCUseZIPFactors(v);
  for (int k = 0; k < 6; ++k) {
    // The shares differ from the optional entries in that unreadable text is stored as 0.
    O::setPVCSellerPartFact(k, static_cast<float>(Number(composition_[static_cast<std::size_t>(k)]).value_or(0)));
    O::setPVCBuyerPartFact(k, static_cast<float>(Number(composition_[static_cast<std::size_t>(6 + k)]).value_or(0)));
  }
  O::setPVCEnforceAGC(enforceAGC_->isChecked());
  O::setPVCEnforceGenMWLimits(enforceMW_->isChecked());
  O::setPVCEnforcePosLoad(posLoad_->isChecked());
  O::setPVCUseGenMeritOrder(0, meritSource_->isChecked());
  O::setPVCUseGenMeritOrder(1, meritSink_->isChecked());
  O::setPVCSkipCtg(skipCtg_->isChecked());
  O::setPVCRunBaseToCompletion(baseToCompletion_->isChecked());
  O::setPVCNumLimitCases(numLimit_->value());
  // One bit per box: shunts 1, LTC transformers 2, phase shifters 4, so shunts and phase shifters
  // together give 5. The ticks are taken even when the boxes are disabled by the skip choice.
  O::setPVCLockControls((lock_[0]->isChecked() ? 1 : 0) + (lock_[1]->isChecked() ? 2 : 0) +
                            (lock_[2]->isChecked() ? 4 : 0),
                        ignored);
  O::setPVCFlagLowVolt(0, flagLow_->isChecked());
  O::setPVCFlagLowVolt(1, lowest_->isChecked());
  O::setPVCFlagHighVolt(flagHigh_->isChecked());
  O::setPVCStopWhenInadequate(stopInadequate_->isChecked());
  O::setPVCFlagInadequate(storeInadequate_->isChecked());
  O::setPVCInterpolateInadequate(interpolate_->isChecked());
  O::setPVCDoNotConsiderRadialBuses(radial_->isChecked());
  for (int k = 0; k < 3; ++k)
    if (inadType_[static_cast<std::size_t>(k)]->isChecked()) O::setPVCInadequateVoltType(k, ignored);
  if (const std::optional<double> v = Number(inadVolt_)) O::setPVCInadequateVolt(*v, ignored);
  O::setPVCInadequateVoltLimitSet(limitSet_->currentIndex() + 1, ignored);
  for (int k = 0; k < 3; ++k)
    if (archive_[static_cast<std::size_t>(k)]->isChecked()) O::setPVCArchiveState(k);
  O::setPVCArchiveStateFormat(archiveFormat_->currentIndex() < 0 ? 1 : archiveFormat_->currentIndex());
  if (archiving) {
    // The folder is stored with a closing slash: data/states becomes data/states/, and a folder
    // that already ends in one is left alone.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    O::setPVCStoreStatesWhere(folder, ignored);
    O::setPVCStateArchivePrefix(TrimCopy(S(prefix_->text())), ignored);
  } else {
    // Without archiving the stored folder and prefix are emptied, so the next LoadOptions shows
    // blank boxes.
    O::setPVCStoreStatesWhere("", ignored);
    O::setPVCStateArchivePrefix("", ignored);
  }
  O::setPVCSaveToFile(saveToFile_->isChecked());
  // Switching the file output off also drops the stored name; ViewDetailedResults then makes up a
  // name from the calculator's.
  O::setPVCOutFile(saveToFile_->isChecked() ? outFile : std::string(), ignored);
  O::setPVCUseSingleHeaderFile(singleHeader_->isChecked());
  O::setPVCTranspose(transpose_->isChecked());
  O::setPVCAutoLaunchQV(autoQV_->isChecked());
  O::setPVDoCOISplit(maintainPDCI_->isChecked());
  if (const std::optional<double> v = Number(coiPercent_)) O::setPVCOIPercent(static_cast<float>(*v));
  if (const std::optional<double> v = Number(coiMax_)) O::setPVCOIPDCIMaxMW(static_cast<float>(*v));
  for (int k = 0; k < 5; ++k) {
    // Flags use the even and filters the odd numbers, just as PrepareTrackedLimits reads them:
    // kind 3, the lines, has its flag at 6 and its filter at 7.
    O::setPVTrackLimitsFlag(2 * k, monitoring_->TrackLimitFlag(k));
    O::setPVTrackLimitsFilter(2 * k + 1, monitoring_->TrackLimitFilter(k));
  }
  // Groups can be missing only when validation was skipped; an empty name is then stored and the
  // calculator receives null.
  O::setPVCSource(source ? source->GetName() : std::string());
  O::setPVCSink(sink ? sink->GetName() : std::string());
  // From here on, closing the window no longer asks whether to save, until it is shown again.
  optionsApplied_ = true;
  // The tolerance is written back only when it was edited: its text shows 4 decimals of MW.
  if (agcTol_->isModified())
    if (const std::optional<double> tol = Number(agcTol_))
      TTesSolutionOptions::setConvergenceTol(1, static_cast<long double>(*tol / base), ignored);
  // The calculator gets the group pointers themselves, so the groups must stay in the case as long
  // as it uses them.
  calc_.SetSource(source);
  calc_.SetSink(sink);
  UpdateGroupBoxes();
  if (O::getPVCAutoLaunchQV()) return ValidateQVSettings();
  return KyPVSuccess;
}

// ---- Running ----

int TfrmPVCurve::Run() {
  // Nothing has started yet if this fails, so the status can be returned without any cleaning up.
  const int status = ApplyEntries(true, true);
  if (status != KyPVSuccess) return status;
  RefreshResults();
  // Between its steps the run lets the window's events through: a click on Stop ends it at
  // the next step.
  calc_.SetProgressHook([this](const TPVProgress& p) {
    ShowNominalShift(p.NominalShiftMW);
    QCoreApplication::processEvents();
    // Stop has AbortRun end the running state during processEvents, and the value returned here
    // passes that on to the calculator.
    return calc_.IsRunning();
  });
  const TKyCaseInUse inUse;  // the case stays until the run returns
  // processEvents can deliver a close request while calc_.Run is still on the stack. closeEvent
  // reads this flag to refuse it, since closing now would pull the window from under the run.
  runActive_ = true;
  const int result = calc_.Run();
  runActive_ = false;
  // The hook captures this window, so it is taken off before the calculator can be used without
  // it.
  calc_.SetProgressHook(nullptr);
  return result;
}

void TfrmPVCurve::RunCommand() {
  // Puts the entries in place before the displays are cleared. The status is not used because Run
  // applies them again and returns its own; leaving out the overwrite question here keeps it from
  // being asked twice.
  ApplyEntries(true, false);
  calc_.SetStatus(KyPVSuccess);
  plot_->ClearAll();
  // The results page gets the filters of the monitoring page at the start, so that its lists match
  // the limits this run tracks.
  trackLimits_->TakeFilters(*monitoring_);
  RefreshResults();
  const int status = Run();
  calc_.SetStatus(static_cast<std::uint8_t>(status));
  ShowStatus(calc_.RunEndText(status));
  calc_.FlushActivityLog();
  RefreshResults();
  // A failed run has no result worth handing on, so the QV step is tried only after a run that did
  // not fail. Its own failure is reported but does not change the status of the PV run.
  if (!calc_.RunFailed(status)) {
    std::string error;
    if (!calc_.AutoLaunchQV(error)) KyShowMessage(UTF8ToWide(error), false);
  }
}

void TfrmPVCurve::LaunchQV() {
  // Also passes the edits on the QV page to the calculator, so the tool starts with what is on the
  // screen even if nothing was applied before.
  const int status = ValidateQVSettings();
  if (status != KyPVSuccess) {
    KyShowMessage(UTF8ToWide(PVCStatusText(status)), false);
    return;
  }
  std::string error;
  if (!calc_.LaunchQVAnalysis(error)) KyShowMessage(UTF8ToWide(error), false);
}

void TfrmPVCurve::Stop() {
  if (calc_.IsRunning()) calc_.AbortRun();
}

void TfrmPVCurve::StopAndClose() {
  Stop();
  // Set before close() so that closeEvent lets the window go and does not ask about saving a
  // second time.
  closing_ = true;
  close();
}

void TfrmPVCurve::CloseCommand() {
  // Entries that have been applied since the window was shown need no question. An edit made after
  // that is not stored by closing.
  if (optionsApplied_) {
    StopAndClose();
    return;
  }
  const int answer = KyMessageDlg(GetMsgText("PVCurveTool", "KYS_Msg_Saveoptions"), KyDlgConfirmation,
                                  KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo, false);
  if (answer == KyResultYes) {
    // Group checks are left out, so a setup without source or sink can be saved on closing. Any
    // other bad entry shows its text and keeps the window open. Cancel matches neither branch and
    // changes nothing.
    const int status = ApplyEntries(false, false);
    if (status == KyPVSuccess)
      StopAndClose();
    else
      KyShowMessage(UTF8ToWide(PVCStatusText(status)), false);
  } else if (answer == KyResultNo) {
    StopAndClose();
  }
}

std::string TfrmPVCurve::ViewDetailedResults() {
  const TKyPVResultListContainerSet* set = calc_.GetResults();
  if (!set) return {};
  // The stored option decides, not the text in the box, so a name just typed counts only after
  // ApplyEntries. UpdateEnabling keeps the View button off while the two differ.
  const std::string file = O::getPVCSaveToFile() && !O::getPVCOutFile().empty()
                               ? O::getPVCOutFile()
                               : calc_.GetName() + "_PVRESULTS.TXT";
  std::string error;
  // The file is written anew on each call, so the editor opens the present results. On failure the
  // reason goes to the status line and an empty name is returned.
  if (!calc_.WriteResultsFile(file, error)) {
    ShowStatus(error);
    return {};
  }
  OpenInEditor(file);
  return file;
}

// ---- Settings files ----

bool TfrmPVCurve::SaveCriticalContingencies(const std::string& fileName) {
  std::string error;
  if (calc_.SaveCriticalContingencies(fileName, error)) return true;
  ShowStatus(Msg("KYS_Msg_TheCriticalContingenciesCouldNotBeSaved") + " " + error);
  return false;
}

void TfrmPVCurve::SaveSettings() {
  // Applied before the file dialog so that a bad entry is reported before the user picks a name.
  // SaveSettingsTo applies the entries again because it can also be called directly.
  const int status = ApplyEntries(false, false);
  if (status != KyPVSuccess) {
    KyShowMessage(UTF8ToWide(PVCStatusText(status)), false);
    return;
  }
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("aux");
  dialog.setNameFilter("Auxiliary Files (*.aux)");
  // An existing file is asked about when it is opened (overwrite, append or cancel).
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  TfrmPVCurveToolSettingsConfirm confirm(this);
  // Results are offered only when there are some; otherwise the box is off and locked.
  confirm.SaveResults()->setChecked(calc_.GetResults() != nullptr);
  confirm.SaveResults()->setEnabled(calc_.GetResults() != nullptr);
  confirm.SaveContingencies()->setChecked(true);
  confirm.SaveSolutionOptions()->setChecked(true);
  if (confirm.exec() != QDialog::Accepted) return;
  SaveSettingsTo(dialog.selectedFiles().front().toStdString(), confirm.Choices());
}

bool TfrmPVCurve::SaveSettingsTo(const std::string& fileName, const TToolSettingsChoices& choices) {
  const int status = ApplyEntries(false, false);
  if (status != KyPVSuccess) {
    KyShowMessage(UTF8ToWide(PVCStatusText(status)), false);
    return false;
  }
  std::vector<std::string> results;
  // The result lines are prepared before the file is opened, and an empty list simply means that
  // none are written.
  if (choices.Results && calc_.GetResults()) results = WritePVAuxResults(*calc_.GetResults(), ',');
  std::string error;
  // The callback does the writing once the output stream is open, and its reason for failing comes
  // back through error.
  const bool ok = TCustomAuxFileData::WriteAuxFileOutput(
      fileName,
      [&](std::ostream& out, std::string& reason) {
        return WriteToolSettings(out, *calc_.GetCase(), "PVCurve_Options", "THE FOLLOWING ARE THE PV CURVE TOOL OPTIONS",
                                 choices, results, reason);
      },
      error);
  if (!ok && error.empty()) return false;  // cancelled
  if (!ok)
    ShowStatus(Msg("KYS_Msg_ThefollowingerroroccurredTheQVcurveoptionswerenots:1") + "\n\n" + error + "\n\n" +
               Msg("KYS_Msg_ThefollowingerroroccurredTheQVcurveoptionswerenots:2"));
  return ok;
}

void TfrmPVCurve::LoadSettings() {
  const QString name =
      QFileDialog::getOpenFileName(this, QString(), QString(), "Auxiliary Files (*.aux)");
  if (!name.isEmpty()) LoadSettingsFrom(name.toStdString());
}

bool TfrmPVCurve::LoadSettingsFrom(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(fileName), ec)) {
    KyShowMessage(GetMsgText("PVCurveTool", "KYS_Msg_TheFileYouSpecifiedDoesNotExist"), false);
    return false;
  }
  TKyGenericDataModel* model = calc_.GetCase();
  std::string error;
  const bool ok = LoadAuxFile(fileName, model, KyAuxFileKindAux, GetKyLogSink(), error);
  if (!ok) ShowStatus(error);
  // Done even after a failed load, as entries read before the error may already have changed the
  // case or the options. The groups come first because the file may bring new ones that
  // LoadOptions has to find by name.
  ReloadGroups();
  LoadOptions();
  // A transfer cap takes precedence over running the base case to completion. Only the box changes
  // here; the stored option follows at the next ApplyEntries.
  if (capped_->isChecked()) baseToCompletion_->setChecked(false);
  plot_->ClearAll();
  RefreshResults();
  return ok;
}

// ---- Display ----

void TfrmPVCurve::ShowStatus(const std::string& text) {
  status_->setText(Q(text));
  // Draws the text at once. A plain setText waits for the event loop, which does not turn while a
  // calculation is busy.
  status_->repaint();
}

void TfrmPVCurve::ShowNominalShift(double mw) { nominalShift_->setText(Fixed(8, 3, mw)); }

void TfrmPVCurve::ShowStepSize(double mw) { stepSize_->setText(Fixed(8, 3, mw)); }

void TfrmPVCurve::RefreshOptionControl(std::uint16_t) {
  // The tolerance is refreshed whichever field is named. Setting the text also resets the edit's
  // modified mark, so ApplyEntries does not write the rounded figure back over the exact one.
  agcTol_->setText(Fixed(10, 4, static_cast<double>(TTesSolutionOptions::getConvergenceTol(1)) * GetSBase()));
}

void TfrmPVCurve::RefreshPlot() {
  if (plot_) plot_->SetResultSet(calc_.GetResults());
}

void TfrmPVCurve::RunFinished() { stepSize_->clear(); }

// Brings the whole window in line with the calculator and may be called at any time after
// construction. It runs before and after a run and after each action that changes results or
// state.
void TfrmPVCurve::RefreshResults() {
  numLimit_->setMaximum(MaxCriticalScenarios());
  ShowNominalShift(calc_.GetNominalShift() * GetSBase());
  // A step size means something only during a run, so the label is emptied otherwise.
  if (calc_.IsRunning())
    ShowStepSize(calc_.GetStepSize() * GetSBase());
  else
    stepSize_->clear();
  const int found = calc_.CountLimitingCases();
  if (found == 0)
    limitingCases_->setText(Q(Msg("KYS_Cap_NoLimitingCasesFoundYet")));
  else if (found == 1)
    limitingCases_->setText(Q(Msg("KYS_Cap_FoundOneLimitingCase")));
  else
    limitingCases_->setText(Q(Msg("KYS_Cap_FoundLimitingCases:1") + std::to_string(found) +
                              Msg("KYS_Cap_FoundLimitingCases:2")));
  // The set is fetched again on each refresh because the calculator may hold a different one, or
  // none, after results were cleared or loaded.
  scenarios_->SetResultSet(calc_.GetResults());
  trackLimits_->RefreshAll();
  RefreshPlot();
  run_->setEnabled(!calc_.IsRunning());
  stop_->setEnabled(calc_.IsRunning());
  // The QV tool needs the case for itself, so it cannot be started during a run; with
  // consolidation on, its page is disabled as well.
  launchQV_->setEnabled(!calc_.IsRunning() && !TTesSolutionOptions::getSEOUseConsolidation());
  UpdateGroupBoxes();
  UpdateEnabling();
}

// Derives the state of each dependent control from the present ticks alone, so it can be called at
// any time and in any order with the handlers. A new dependent control belongs here, with the
// toggled signal of its box connected to this method.
void TfrmPVCurve::UpdateEnabling() {
  maxShift_->setEnabled(capped_->isChecked());
  const bool inadequate = stopInadequate_->isChecked() || storeInadequate_->isChecked();
  radial_->setEnabled(inadequate);
  for (QRadioButton* b : inadType_) b->setEnabled(inadequate);
  // The pu value serves only the first choice and the limit set only the third; with each bus's
  // own limits neither can be edited.
  inadVolt_->setEnabled(inadequate && inadType_[0]->isChecked());
  limitSet_->setEnabled(inadequate && inadType_[2]->isChecked());
  interpolate_->setEnabled(storeInadequate_->isChecked());
  lowest_->setEnabled(flagLow_->isChecked());
  maxReverseLabel_->setEnabled(reverse_->isChecked());
  maxReverse_->setEnabled(reverse_->isChecked());
  qMult_->setEnabled(constPF_->isChecked());
  powerFac_->setEnabled(changePF_->isChecked());
  compositionPanel_->setEnabled(zip_[0]->isChecked());
  manageCtgs_->setEnabled(!skipCtg_->isChecked());
  for (QCheckBox* b : lock_) b->setEnabled(!skipCtg_->isChecked());
  outFile_->setEnabled(saveToFile_->isChecked());
  outBrowse_->setEnabled(saveToFile_->isChecked());
  std::error_code ec;
  const std::string out = TrimCopy(S(outFile_->text()));
  // View shows the stored file, so the button works only if the name in the box is that file,
  // apart from case and surrounding blanks, and the file exists. After a new name is typed it
  // stays off until the entries are applied.
  view_->setEnabled(calc_.GetResults() && saveToFile_->isChecked() && !out.empty() &&
                    std::filesystem::exists(std::filesystem::path(out), ec) &&
                    UpperTrim(out) == UpperTrim(O::getPVCOutFile()));
  const bool archiving = !archive_[0]->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{statesWhere_, statesBrowse_, prefix_, archiveFormat_})
    w->setEnabled(archiving);
  qvInc_->setEnabled(qvAccel_->isChecked());
  qvDec_->setEnabled(qvAccel_->isChecked());
  coiPercent_->setEnabled(maintainPDCI_->isChecked());
  coiMax_->setEnabled(maintainPDCI_->isChecked());
  // A consolidated case keeps no states and hands nothing to the QV tool.
  const bool consolidated = TTesSolutionOptions::getSEOUseConsolidation();
  for (QRadioButton* b : archive_) b->setEnabled(!consolidated);
  // Must follow the loop above, which enables the same controls according to the archive choice;
  // consolidation overrides that choice.
  if (consolidated)
    for (QWidget* w : std::initializer_list<QWidget*>{statesWhere_, statesBrowse_, prefix_, archiveFormat_})
      w->setEnabled(false);
  qvPage_->setEnabled(!consolidated);
}

void TfrmPVCurve::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  // Each showing starts as not applied, so closing asks about saving unless something applies the
  // entries first.
  optionsApplied_ = false;
}

void TfrmPVCurve::closeEvent(QCloseEvent* event) {
  if (runActive_) {
    // The run is still on the stack below this event: it is stopped, and the window stays
    // until the run has ended.
    Stop();
    // The request is dropped, not postponed: once the run has ended, the user has to close the
    // window again.
    closing_ = false;
    event->ignore();
    return;
  }
  // A hidden window closes without a question, as does one whose entries were applied or whose
  // closing was already decided in StopAndClose.
  if (!closing_ && !optionsApplied_ && isVisible()) {
    // The window's own close box asks as the Close button does.
    event->ignore();
    // If the answer leads to closing, CloseCommand calls close() again and a second event arrives
    // here with closing_ set. That one goes through, while this first one stays ignored.
    CloseCommand();
    return;
  }
  // runActive_ is false at this point, so this concerns only a calculator run that was started
  // from somewhere other than this window.
  Stop();
  // The plots are closed along with the tool, since this object stays alive and would not take
  // them down by being destroyed.
  if (plot_) plot_->ClosePlots();
  TRootDialogNonKyForm::closeEvent(event);
}

}  // namespace ky
