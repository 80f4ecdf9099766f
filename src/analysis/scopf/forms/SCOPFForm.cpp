// The security-constrained OPF form.

#include "analysis/scopf/forms/SCOPFForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFSolve.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTimeText.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/FileClass.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

constexpr const char* kSection = "SCOPFFrm";
constexpr const char* kRunCaption = "Run Full Security Constrained OPF";

QString Msg(const char* key) { return QString::fromStdU16String(GetMsgText(kSection, key)); }
QString Fixed(int width, int decimals, double value) {
  return QString::fromStdString(FormatRealWithDecimalsDot(width, decimals, value));
}

// The grid's columns: caption and width (0: the grid's default).
struct TColumn {
  const char* Caption;
  int Width;
};
constexpr TColumn kColumns[] = {{"Label", 160},      {"Category", 0},      {"Element", 145},
                                {"Value", 0},        {"Scaled Limit", 0},  {"New Value", 0},
                                {"Error", 0},        {"Included", 0},      {"Marginal Cost", 0},
                                {"Unenforceable", 0}, {"Skip Violation?", 0}};

QString YesNo(bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); }

}  // namespace

TSCOPFForm::TSCOPFForm(QWidget* owner, TPowerSystem& ownerCase) : TRootDialogNonKyForm(owner), case_(ownerCase) {
  setWindowTitle(QStringLiteral("Security Constrained Optimal Power Flow Form"));
  auto* layout = new QVBoxLayout(this);

  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  auto* form = new QFormLayout(options);
  auto* methods = new QGroupBox(QStringLiteral("Basecase Solution Method"), options);
  auto* methodLayout = new QVBoxLayout(methods);
  byPowerFlow_ = new QRadioButton(QStringLiteral("Solve base case using the power flow"), methods);
  byOPF_ = new QRadioButton(QStringLiteral("Solve base case using optimal power flow"), methods);
  methodLayout->addWidget(byPowerFlow_);
  methodLayout->addWidget(byOPF_);
  form->addRow(methods);
  maxOuter_ = new QSpinBox(options);
  maxOuter_->setRange(1, 999);
  form->addRow(QStringLiteral("Maximum Number of Outer Loop Iterations"), maxOuter_);
  maxPerElement_ = new QSpinBox(options);
  maxPerElement_->setRange(1, 999);
  form->addRow(QStringLiteral("Maximum Number of Contingency Violations Allow Per Element"), maxPerElement_);
  radialLoad_ = new QComboBox(options);
  radialLoad_->addItems({QStringLiteral("Flag violations but do not include them in SCOPF"),
                         QStringLiteral("Completely ignore these violations"),
                         QStringLiteral("Include these violations in the SCOPF")});
  form->addRow(QStringLiteral("Handling of Contingent Violations Due to Radial Load"), radialLoad_);
  mustInclude_ = new QCheckBox(QStringLiteral("Consider Binding Contingent Violations from Last SCOPF Solution"), options);
  lastTableau_ = new QCheckBox(QStringLiteral("Initialize SCOPF with Previously Binding Constraints"), options);
  setAsReference_ = new QCheckBox(QStringLiteral("Set Solution as Contingency Analysis Reference Case"), options);
  setAsReference_->setChecked(true);
  form->addRow(mustInclude_);
  form->addRow(lastTableau_);
  form->addRow(setAsReference_);
  layout->addWidget(options);

  // The options as they stand, then every change written at once (the setters' refusals are
  // kept out of sight: the controls cannot make a value they refuse).
  (TOPFOptions::getSCOPFBasecaseMethod() == 1 ? byOPF_ : byPowerFlow_)->setChecked(true);
  maxOuter_->setValue(TOPFOptions::getSCOPFMaxOuterLoopItr());
  maxPerElement_->setValue(TOPFOptions::getSCOPFMaxElementCTGViol());
  radialLoad_->setCurrentIndex(TOPFOptions::getSCOPFRadialLoad());
  mustInclude_->setChecked(TOPFOptions::getSCOPFUseMustInclude());
  lastTableau_->setChecked(TOPFOptions::getOPFUseLastTableau());
  connect(byOPF_, &QRadioButton::toggled, this, [](bool on) {
    std::string refused;
    TOPFOptions::setSCOPFBasecaseMethod(on ? 1 : 0, refused);
  });
  connect(maxOuter_, &QSpinBox::valueChanged, this, [](int value) {
    std::string refused;
    TOPFOptions::setSCOPFMaxOuterLoopItr(value, refused);
  });
  connect(maxPerElement_, &QSpinBox::valueChanged, this, [](int value) {
    std::string refused;
    TOPFOptions::setSCOPFMaxElementCTGViol(value, refused);
  });
  connect(radialLoad_, &QComboBox::currentIndexChanged, this, [](int value) {
    std::string refused;
    TOPFOptions::setSCOPFRadialLoad(value, refused);
  });
  connect(mustInclude_, &QCheckBox::toggled, this, [](bool on) { TOPFOptions::setSCOPFUseMustInclude(on); });
  connect(lastTableau_, &QCheckBox::toggled, this, [](bool on) { TOPFOptions::setOPFUseLastTableau(on); });

  auto* results = new QGroupBox(QStringLiteral("SCOPF Results Summary"), this);
  auto* summary = new QFormLayout(results);
  const char* captions[] = {"Number of Contingent Violations", "Outer Loop Number", "Total Solution Time (seconds)",
                            "Start Time", "End Time", "Total LP Iterations"};
  for (std::size_t k = 0; k < summary_.size(); ++k) {
    summary_[k] = new QLabel(results);
    summary->addRow(QString::fromLatin1(captions[k]), summary_[k]);
  }
  layout->addWidget(results);

  grid_ = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
  for (int c = 0; c < grid_->columnCount(); ++c) {
    grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kColumns[c].Caption)));
    if (kColumns[c].Width > 0) grid_->setColumnWidth(c, kColumns[c].Width);
  }
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grid_);

  auto* buttons = new QHBoxLayout();
  run_ = new QPushButton(QString::fromLatin1(kRunCaption), this);
  buttons->addWidget(run_);
  saveAux_ = new QPushButton(QStringLiteral("Save As Aux"), this);
  buttons->addWidget(saveAux_);
  buttons->addStretch();
  layout->addLayout(buttons);
  status_ = new QLabel(this);
  layout->addWidget(status_);
  connect(run_, &QPushButton::clicked, this, [this] { RunClick(); });
  connect(saveAux_, &QPushButton::clicked, this, [this] { SaveAsAuxClick(); });
  Refresh();
}

bool TSCOPFForm::Running() const {
  const int state = KyOPFCaseState(case_).SCOPF.State;
  return state == 2 || state == 5;
}

void TSCOPFForm::AskToAbort(const char* key) {
  if (KyMessageDlg(GetMsgText(kSection, key), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) !=
      KyResultYes)
    return;
  abortRequested_ = true;
  // The contingency run reads its run state before each contingency.
  if (case_.HasCTGSet() && case_.CTGSet().GetRunState() == KyCTGRunRunning) case_.CTGSet().SetRunState(KyCTGRunAborted);
}

bool TSCOPFForm::RunClick() {
  if (Running()) {
    AskToAbort("KYS_Msg_AbortSCOPFQ");
    Refresh();
    return false;
  }
  abortRequested_ = false;
  const bool ok = RunFullSCOPF(case_, this, byOPF_->isChecked() ? 1 : 0, false, setAsReference_->isChecked(), true);
  Refresh();
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 1);
  return ok;
}

bool TSCOPFForm::SaveAsAuxClick() {
  std::string fileName = lastAuxFile_;
  if (!FileClass::BrowseForFile(false, "aux", fileName, "SCOPF File Dialog", "Tessarine Auxiliary File (*.aux)|*.aux"))
    return false;
  lastAuxFile_ = fileName;
  std::string error;
  if (WriteSCOPFAuxFile(case_, fileName, TSCOPFAuxChoices{}, error)) return true;
  KyShowMessage(UTF8ToWide(error), false);
  return false;
}

void TSCOPFForm::Notify(TKySCOPFEvent) {
  Refresh();
  QCoreApplication::processEvents();
}

bool TSCOPFForm::AbortRequested() {
  const bool asked = abortRequested_;
  abortRequested_ = false;
  return asked;
}

void TSCOPFForm::Refresh() {
  const TKyOPFCaseState& state = KyOPFCaseState(case_);
  const TKySCOPFRunRecord& run = state.SCOPF;
  run_->setText(Running() ? Msg("KYS_Cap_AbortSCOPF") : QString::fromLatin1(kRunCaption));

  QString text;
  switch (run.State) {
    case 0: text = Msg("KYS_Msg_SCOPFSolutionNotInitialized"); break;
    case 1: text = Msg("KYS_Msg_SCOPFInitialized"); break;
    case 2: {
      int active = 0;
      if (case_.HasCTGSet())
        for (const auto& record : case_.CTGSet().Records()) active += record && !record->GetSkip();
      text = Msg("KYS_Msg_SCOPFProcessingCTG:1") + Fixed(4, 0, case_.HasCTGSet() ? case_.CTGSet().GetVisitedCount() : 0) +
             Msg("KYS_Msg_SCOPFProcessingCTG:2") + QString::number(active);
      if (const TCtgRec* current = case_.HasCTGSet() ? case_.CTGSet().GetCurrentContingency() : nullptr)
        text += QStringLiteral(" (") + QString::fromStdString(current->GetName()) + QStringLiteral(")");
      break;
    }
    case 3: text = Msg("KYS_Msg_SCOPFCTGAnalysisPaused"); break;
    case 4: text = Msg("KYS_Msg_SCOPFCTGAnalysisFinished"); break;
    case 5:
      text = Msg("KYS_Msg_SCOPFSolutionRunning");
      if (run.AddedThisPass > 0) {
        text += Msg("KYS_Msg_ProcessingCTGViolation:1") + QString::number(run.AddedThisPass) +
                Msg("KYS_Msg_ProcessingCTGViolation:2") + QString::number(static_cast<int>(run.Candidates.size()));
        if (run.Current && run.Current->Element)
          text += Msg("KYS_Msg_CTG") + QString::fromStdString(run.Current->ContingencyName) + QStringLiteral("    ") +
                  QString::fromStdString(run.Current->Element->GetDescription(1, false));
      }
      break;
    case 6: text = Msg("KYS_Msg_SCOPFSolvedCorrectly"); break;
    case 7: text = Msg("KYS_Msg_SCOPFAbortedWithError") + QString::fromStdString(KyOPFErrorText(state.Status)); break;
    case 8: text = Msg("KYS_Msg_SCOPFBuldingCTG"); break;
    default: break;
  }
  status_->setText(text);

  int unskipped = 0;
  for (const auto& v : run.Candidates) unskipped += !v->Skip;
  summary_[0]->setText(QString::number(unskipped));
  summary_[1]->setText(Fixed(5, 0, run.OuterLoop));
  summary_[2]->setText(Fixed(0, 3, run.TotalSeconds));
  summary_[3]->setText(run.StartTime > 0 ? QString::fromStdString(DateTimeCText(run.StartTime)) : Msg("KYS_Msg_NotStarted"));
  summary_[4]->setText(run.EndTime > 0    ? QString::fromStdString(DateTimeCText(run.EndTime))
                       : run.StartTime > 0 ? Msg("KYS_Msg_NotFinished")
                                           : QString());
  summary_[5]->setText(QString::number(run.TotalLPIterations));

  grid_->setRowCount(static_cast<int>(run.Candidates.size()));
  int row = 0;
  const double base = GetSBase();
  for (const auto& v : run.Candidates) {
    const double sign = v->Value < 0 ? -1.0 : 1.0;
    const QString cells[] = {
        QString::fromStdString(v->ContingencyName),
        v->Category == 4 ? QStringLiteral("Interface") : QStringLiteral("Branch"),
        v->Element ? QString::fromStdString(v->Element->GetDescription(1, false)) : QString(),
        Fixed(0, 2, v->Value * base),
        Fixed(0, 2, v->Limit * base),
        Fixed(0, 2, v->Value * base),
        Fixed(0, 2, KyOPFViolationAmount(*v) * base),
        YesNo(v->InTableau),
        Fixed(0, 2, v->MarginalCost * sign),
        YesNo(v->Unenforceable),
        YesNo(v->Skip)};
    for (int c = 0; c < grid_->columnCount(); ++c) grid_->setItem(row, c, new QTableWidgetItem(cells[c]));
    ++row;
  }
}

void TSCOPFForm::closeEvent(QCloseEvent* event) {
  if (Running()) {
    AskToAbort("KYS_Msg_FormCannotBeClosed");
    event->ignore();
    return;
  }
  TRootDialogNonKyForm::closeEvent(event);
}

}  // namespace ky
