#include "stability/forms/TSMainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "plots/forms/PlotDesigner.h"
#include "plots/forms/PlotWindows.h"
#include "plots/grids/PlotGrids.h"
#include "stability/forms/TSEventGrid.h"
#include "stability/forms/TSNetworkGrids.h"
#include "stability/forms/TSResultGrids.h"
#include "stability/forms/TSResultInputGrid.h"
#include "stability/forms/TSStateGrids.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSRunSetup.h"
#include "stability/run/TSStudy.h"
#include "stability/run/TSWindowOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

QLineEdit* ReadOnlyEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

TTSMainFrm::TTSMainFrm(TTSSolution& solution, std::function<void()> saveCase, QWidget* owner)
    : QDialog(owner), setup_(solution), services_(setup_), results_(solution), controller_(services_, results_) {
  setObjectName(QStringLiteral("TSMainFrm"));
  setWindowTitle(QStringLiteral("Transient Stability Analysis"));
  // At least 900 wide; as high as the screen allows, its pages scrolling where it is short.
  setMinimumWidth(900);
  // F1 anywhere in the window: the guide's page of the window.
  setProperty("helpContext", 2700);
  // A run starts from the case's solved power flow and refuses to start from an unsolved one.
  InstallCasePowerFlow(setup_, services_);

  controller_.LogLine = [](const std::string& line) { AddMessageToLog(UTF8ToWide(line), true); };
  controller_.ShowMessage = [](const std::string& text) { KyShowMessageOK(UTF8ToWide(text)); };
  // A run that cannot start says why over the window: the log's line and the validation's
  // errors, which this window has no page for.
  controller_.ShowRunRefusal = [this](const std::string& line) {
    std::string text = line;
    if (!setup_.Solution().Errors().empty()) text += "\n";
    for (const auto& row : setup_.Solution().Errors()) {
      text += "\n";
      if (const TKyObject* object = row->GetObject()) text += TSValidationSubjectText(*object) + ": ";
      text += row->GetMessage();
    }
    // Which value to change, and to what, when the step is what the checks refuse.
    if (const std::string advice = setup_.TimeStepAdvice("the Time Step on the Simulation Control page"); !advice.empty()) {
      AddMessageToLog(UTF8ToWide(advice), true);
      text += "\n\n" + advice;
    }
    KyMessageDlg(UTF8ToWide(text), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  };
  controller_.ConfirmClose = [](const std::string& question) {
    return KyMessageDlg(UTF8ToWide(question), KyDlgConfirmation, KyBtnYes | KyBtnCancel, 0, KyResultYes, false) ==
           KyResultYes;
  };
  // The loop lets the window's events run after every step; the status follows the run, and
  // the results at the rate the options give the display.
  controller_.Watched = true;
  controller_.PumpEvents = [this] {
    RefreshControls();
    QCoreApplication::processEvents();
  };
  if (saveCase) controller_.SaveCaseWithSnapshot = std::move(saveCase);

  auto* runBox = new QGroupBox(QStringLiteral("Run Control"), this);
  auto* grid = new QGridLayout(runBox);
  run_ = AddButton("btnTSRun", "Run Transient Stability", &TTSMainFrm::RunClick);
  pauseContinue_ = AddButton("btnTSPauseContinue", tsrun::Pause, &TTSMainFrm::PauseContinueClick);
  abort_ = AddButton("btnTSAbort", "Abort", &TTSMainFrm::AbortClick);
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(run_, 2);
  runRow->addWidget(pauseContinue_, 1);
  runRow->addWidget(abort_, 1);
  grid->addLayout(runRow, 0, 0, 1, 2);

  const TTSOptionValues& options = solution.Options();
  doNSteps_ = AddButton("btnDoNTimeSteps", "Do Specified Number of Timestep(s)", &TTSMainFrm::DoNTimeStepsClick);
  steps_ = new QSpinBox(runBox);
  steps_->setObjectName(QStringLiteral("intManualTimesteps"));
  steps_->setRange(1, 1000000000);
  steps_->setValue(std::max(options.ManualTimeSteps, 1));
  grid->addWidget(doNSteps_, 1, 0);
  grid->addWidget(steps_, 1, 1);

  runUntilButton_ = AddButton("btnRunUntilTime", "Run Until Specified Time", &TTSMainFrm::RunUntilTimeClick);
  runUntil_ = new QDoubleSpinBox(runBox);
  runUntil_->setObjectName(QStringLiteral("eRunUntilTime"));
  // The text goes to the log as it stands, with a point for decimals.
  runUntil_->setLocale(QLocale::c());
  runUntil_->setDecimals(3);
  runUntil_->setRange(0, 1e6);
  runUntil_->setSuffix(QStringLiteral(" s"));
  runUntil_->setValue(MinuteMicrosToSeconds(options.ManualRunUntilTime));
  grid->addWidget(runUntilButton_, 2, 0);
  grid->addWidget(runUntil_, 2, 1);

  resetToStart_ = AddButton("btnResetToStart", "Reset to Start Time", &TTSMainFrm::ResetToStartClick);
  saveSnapshot_ = AddButton("btnSaveSnapshot", "Save Time Snapshot", &TTSMainFrm::SaveSnapshotClick);
  saveSnapshot_->setVisible(static_cast<bool>(controller_.SaveCaseWithSnapshot));
  grid->addWidget(resetToStart_, 3, 0);
  grid->addWidget(saveSnapshot_, 3, 1);

  transfer_ = AddButton("btnTransferToKy", "Transfer Present State to Power Flow", &TTSMainFrm::TransferClick);
  restorePowerFlow_ = AddButton("btnRestorePowerFlow", "Restore Power Flow Model", &TTSMainFrm::RestorePowerFlowClick);
  grid->addWidget(transfer_, 4, 0);
  grid->addWidget(restorePowerFlow_, 4, 1);

  auto* statusBox = new QGroupBox(QStringLiteral("Simulation"), this);
  auto* statusGrid = new QGridLayout(statusBox);
  status_ = ReadOnlyEdit("eSimulationStatus", statusBox);
  solutionTime_ = ReadOnlyEdit("eSimulationTimeToSolve", statusBox);
  statusGrid->addWidget(new QLabel(QStringLiteral("Simulation Status"), statusBox), 0, 0);
  statusGrid->addWidget(status_, 0, 1);
  statusGrid->addWidget(new QLabel(QStringLiteral("Time to Solve (Seconds)"), statusBox), 1, 0);
  statusGrid->addWidget(solutionTime_, 1, 1);

  // The manual step count and run-until time are options of the case as well.
  connect(steps_, qOverload<int>(&QSpinBox::valueChanged), this,
          [this](int value) { setup_.Solution().Options().ManualTimeSteps = value; });
  connect(runUntil_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          [this](double value) { setup_.Solution().Options().ManualRunUntilTime = SecondsToMinuteMicros(value); });

  auto* runControls = new QWidget(this);
  auto* runLayout = new QVBoxLayout(runControls);
  runLayout->setContentsMargins(0, 0, 0, 0);
  runLayout->addWidget(runBox);
  runLayout->addWidget(statusBox);
  BuildPages(runControls);
  controller_.Open();
  RefreshControls();
}

TTSMainFrm::~TTSMainFrm() {
  if (!shutDown_) controller_.Shutdown();
  // The grids' views go before the grids they show.
  delete eventView_;
  for (TKyStringGridView* view : resultViews_) delete view;
  delete timeValuesView_;
  delete resultEventsView_;
  // The designer frees its own series view.
  delete designer_;
  designer_ = nullptr;
  for (TKyStringGridView* view : findChildren<TKyStringGridView*>()) delete view;
}

QPushButton* TTSMainFrm::AddButton(const char* name, const char* caption, void (TTSMainFrm::*handler)()) {
  auto* button = new QPushButton(QString::fromUtf8(caption), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, handler);
  return button;
}

void TTSMainFrm::RefreshControls() {
  const TTSRunControls& c = controller_.Controls();
  const QString status = QString::fromStdString(controller_.Status());
  if (status_->text() != status) status_->setText(status);
  solutionTime_->setText(QString::fromStdString(controller_.SolutionTimeText()));
  run_->setEnabled(c.Run);
  pauseContinue_->setEnabled(c.PauseContinue);
  pauseContinue_->setText(QString::fromLatin1(c.PauseShowsContinue ? tsrun::Continue : tsrun::Pause));
  abort_->setEnabled(c.Abort);
  doNSteps_->setEnabled(c.DoNSteps);
  runUntilButton_->setEnabled(c.RunUntil);
  resetToStart_->setEnabled(c.ResetToStart);
  transfer_->setEnabled(c.TransferToPowerFlow);
  restorePowerFlow_->setEnabled(c.RestorePowerFlow);
  saveSnapshot_->setEnabled(c.SaveSnapshot);
  RefreshResultSummary();
}

void TTSMainFrm::Command(const std::function<void()>& command) {
  command();
  RefreshControls();
  RefreshEvents();
  // Only the outermost command ends a run; a close confirmed during it is due now.
  if (controller_.LoopDepth() == 0 && controller_.Closed() && !shutDown_) {
    controller_.Shutdown();
    shutDown_ = true;
    close();
  }
}

void TTSMainFrm::RunClick() {
  SaveAllResultsAsShown();
  Command([this] { controller_.Run(); });
}

void TTSMainFrm::SaveAllResultsAsShown() {
  if (TSApplySaveAllResults(setup_.Solution())) RefreshResultInputGrids();
}
void TTSMainFrm::PauseContinueClick() {
  Command([this] { controller_.PauseContinue(); });
}
void TTSMainFrm::AbortClick() {
  Command([this] { controller_.Abort(); });
}
void TTSMainFrm::DoNTimeStepsClick() {
  SaveAllResultsAsShown();
  Command([this] { controller_.DoNTimeSteps(steps_->value()); });
}
void TTSMainFrm::RunUntilTimeClick() {
  SaveAllResultsAsShown();
  Command([this] { controller_.RunUntil(runUntil_->value(), runUntil_->cleanText().toStdString()); });
}
void TTSMainFrm::ResetToStartClick() {
  Command([this] { controller_.ResetToStart(); });
}
void TTSMainFrm::TransferClick() {
  Command([this] { controller_.TransferToPowerFlow(); });
}
void TTSMainFrm::RestorePowerFlowClick() {
  Command([this] { controller_.RestorePowerFlow(); });
}
void TTSMainFrm::SaveSnapshotClick() {
  Command([this] { controller_.SaveSnapshot(); });
}
void TTSMainFrm::CancelClick() {
  Command([this] { controller_.CloseRestoringPowerFlow(); });
}

// Escape asks as a close does.
void TTSMainFrm::reject() { close(); }

void TTSMainFrm::closeEvent(QCloseEvent* event) {
  if (!shutDown_) {
    if (!controller_.CloseQuery()) {
      // Cancelled, or waiting for the run's loop to return.
      event->ignore();
      RefreshControls();
      return;
    }
    controller_.Shutdown();
    shutDown_ = true;
  }
  event->accept();
  // The dialog's own close handling would call reject, which closes again.
  QDialog::done(QDialog::Rejected);
}

}  // namespace ky
