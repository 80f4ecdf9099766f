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
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFSolve.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/scopf/SCOPFGrids.h"
#include "analysis/scopf/forms/LPDialogs.h"
#include "analysis/scopf/forms/SCOPFDialogs.h"
#include "grids/forms/KyStringGridView.h"
#include "ui/LogSink.h"
#include "ui/forms/CircularListBox.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTimeText.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/FileClass.h"
#include "options/CTGOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"
#include "objects/KyCaseInUse.h"
#include "ui/forms/ScrollingContents.h"

namespace ky {
namespace {

constexpr const char* kSection = "SCOPFFrm";
// The constructor gives the run button this caption, and Refresh puts it back when a run has ended
// and the button no longer means abort.
constexpr const char* kRunCaption = "Run Full Security Constrained OPF";

QString Msg(const char* key) { return QString::fromStdU16String(GetMsgText(kSection, key)); }
QString Fixed(int width, int decimals, double value) {
  return QString::fromStdString(FormatRealWithDecimalsDot(width, decimals, value));
}

}  // namespace

TSCOPFForm::TSCOPFForm(QWidget* owner, TPowerSystem& ownerCase) : TRootDialogNonKyForm(owner), case_(ownerCase) {
  setWindowTitle(QStringLiteral("Security Constrained Optimal Power Flow Form"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  auto* optionsPage = new QWidget(pages_);
  auto* optionsLayout = new QVBoxLayout(optionsPage);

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
  // The position of an item is the value of the option: 0 flags, 1 ignores and 2 includes. The
  // index is read and written without translation, so the items must not be reordered.
  radialLoad_ = new QComboBox(options);
  radialLoad_->addItems({QStringLiteral("Flag violations but do not include them in SCOPF"),
                         QStringLiteral("Completely ignore these violations"),
                         QStringLiteral("Include these violations in the SCOPF")});
  form->addRow(QStringLiteral("Handling of Contingent Violations Due to Radial Load"), radialLoad_);
  mustInclude_ = new QCheckBox(QStringLiteral("Consider Binding Contingent Violations from Last SCOPF Solution"), options);
  lastTableau_ = new QCheckBox(QStringLiteral("Initialize SCOPF with Previously Binding Constraints"), options);
  setAsReference_ = new QCheckBox(QStringLiteral("Set Solution as Contingency Analysis Reference Case"), options);
  // This choice is not loaded from an option or written to one. It starts checked in every new
  // form and is read when a run starts.
  setAsReference_->setChecked(true);
  form->addRow(mustInclude_);
  form->addRow(lastTableau_);
  form->addRow(setAsReference_);
  // The DC options of the contingency step: the stored outage factors.
  auto* dcOptions = new QGroupBox(QStringLiteral("DC SCOPF Options"), options);
  auto* dcLayout = new QFormLayout(dcOptions);
  clearLODFs_ = new QPushButton(QStringLiteral("Clear Stored Contingency Analysis LODFs"), dcOptions);
  storeLODFs_ = new QComboBox(dcOptions);
  storeLODFs_->addItems({QStringLiteral("None (used and disgarded)"), QStringLiteral("Stored in memory only"),
                         QStringLiteral("Stored in memory and case kyb file")});
  // The stored value is set before the signal is connected, so opening the form does not write the
  // option back. As with the radial load list, the item position is the value.
  storeLODFs_->setCurrentIndex(TCTGOptions::getCTGStoreLODFS());
  dcLayout->addRow(clearLODFs_);
  dcLayout->addRow(QStringLiteral("Storage and Reuse of LODFs (when appropriate)"), storeLODFs_);
  form->addRow(dcOptions);
  connect(clearLODFs_, &QPushButton::clicked, this, [this] { case_.CTGSet().ClearStoredLODFs(); });
  connect(storeLODFs_, &QComboBox::currentIndexChanged, this, [](int value) {
    std::string refused;
    TCTGOptions::setCTGStoreLODFS(value, refused);
  });
  auto* input = new QGroupBox(QStringLiteral("Contingency Analysis Input "), options);
  auto* inputLayout = new QFormLayout(input);
  activeContingencies_ = new QLabel(input);
  inputLayout->addRow(QStringLiteral("Number of Active Contingencies"), activeContingencies_);
  viewContingencies_ = new QPushButton(QStringLiteral("View Contingency Analysis Form"), input);
  inputLayout->addRow(viewContingencies_);
  form->addRow(input);
  connect(viewContingencies_, &QPushButton::clicked, this, [this] {
    // The contingency form is opened through a callback that the owner of this form sets. While it
    // is empty the button does nothing.
    if (ShowContingencyForm) ShowContingencyForm(case_);
  });
  optionsLayout->addWidget(options);

  // The options as they stand, then every change written at once (the setters' refusals are
  // kept out of sight: the controls cannot make a value they refuse).
  (TOPFOptions::getSCOPFBasecaseMethod() == 1 ? byOPF_ : byPowerFlow_)->setChecked(true);
  // The spin box holds 1 to 999, so a stored value outside that range shows as the nearest limit.
  // The connections come later, so the option itself keeps its value until the user changes the
  // box.
  maxOuter_->setValue(TOPFOptions::getSCOPFMaxOuterLoopItr());
  maxPerElement_->setValue(TOPFOptions::getSCOPFMaxElementCTGViol());
  radialLoad_->setCurrentIndex(TOPFOptions::getSCOPFRadialLoad());
  mustInclude_->setChecked(TOPFOptions::getSCOPFUseMustInclude());
  lastTableau_->setChecked(TOPFOptions::getOPFUseLastTableau());
  // The two method buttons exclude each other, so byOPF_ toggles whichever of them is chosen. One
  // connection therefore writes both cases, 1 for the optimal power flow and 0 for the power flow.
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
  // Refresh fills these labels by index, so the order of the captions must match the order it
  // writes them in.
  for (std::size_t k = 0; k < summary_.size(); ++k) {
    summary_[k] = new QLabel(results);
    summary->addRow(QString::fromLatin1(captions[k]), summary_[k]);
  }
  optionsLayout->addWidget(results);
  auto* messagesGroup = new QGroupBox(QStringLiteral("Contingency Analysis Results"), optionsPage);
  auto* messagesLayout = new QVBoxLayout(messagesGroup);
  messages_ = new TCircularListBox(false, messagesGroup);
  messages_->Log().SetMaxLines(1500);
  if (const TLogFont& font = SCOPFMessageFont(); !font.Name.empty())
    messages_->SetLogFont(font.Size, font.Name, font.Color, font.Bold, font.Italic);
  messagesLayout->addWidget(messages_);
  optionsLayout->addWidget(messagesGroup);
  // The options scroll on a screen lower than they are.
  pages_->addTab(ScrollingContents(optionsPage, pages_), QStringLiteral("Options"));

  // The results and the LP, each grid on a page of its own.
  candidates_ = std::make_unique<TKyLPOPFCTGViolGrid>(&case_);
  // The two bus grids share one class, and the flag tells them apart: false for the price details,
  // true for the marginal controls. The two variable grids differ in the same way, all variables
  // or the basic ones.
  busPrices_ = std::make_unique<TKyOPFBusPriceGrid>(&case_, false);
  marginalControls_ = std::make_unique<TKyOPFBusPriceGrid>(&case_, true);
  variables_ = std::make_unique<TLPVariableGrid>(&case_, false);
  basic_ = std::make_unique<TLPVariableGrid>(&case_, true);
  basis_ = std::make_unique<TPSLPConstraintGrid>(&case_, false);
  for (TKyStringGrid* grid : std::initializer_list<TKyStringGrid*>{candidates_.get(), busPrices_.get(),
                                                                     marginalControls_.get(), variables_.get(),
                                                                     basic_.get(), basis_.get()})
    grid->AfterConstruction();
  // The dialog lends its vectors to the case's key lists and returns them in its destructor. Being
  // a local run with exec, it has given them back by the time this callback ends.
  candidates_->ShowSensitivities = [this](int index) {
    TSCOPFCtgSenseDlg dialog(this, case_, index);
    dialog.exec();
  };
  KyOpenLPDialogsFromGrids(this, case_, *variables_, *basic_, *basis_);
  resultPages_ = new QTabWidget(pages_);
  resultPages_->addTab(new TKyStringGridView(*candidates_, resultPages_), QStringLiteral("Contingency Violations"));
  resultPages_->addTab(new TKyStringGridView(*busPrices_, resultPages_), QStringLiteral("Bus Marginal Price Details"));
  resultPages_->addTab(new TKyStringGridView(*marginalControls_, resultPages_), QStringLiteral("Bus Marginal Controls"));
  pages_->addTab(resultPages_, QStringLiteral("Results"));
  lpPages_ = new QTabWidget(pages_);
  lpPages_->addTab(new TKyStringGridView(*variables_, lpPages_), QStringLiteral("All LP Variables"));
  lpPages_->addTab(new TKyStringGridView(*basic_, lpPages_), QStringLiteral("LP Basic Variables"));
  lpPages_->addTab(new TKyStringGridView(*basis_, lpPages_), QStringLiteral("LP Basis Matrix"));
  pages_->addTab(lpPages_, QStringLiteral("LP Solution Details"));
  layout->addWidget(pages_);
  // The connections are made after the pages are added, because a tab widget already reports a
  // page change when it receives its first page. A change of page refreshes with prepare set,
  // unlike the plain Refresh.
  for (QTabWidget* tabs : {pages_, resultPages_, lpPages_})
    connect(tabs, &QTabWidget::currentChanged, this, [this] { RefreshShownGrid(true); });

  // The old page: hidden, its commands wired.
  auto* old = new QGroupBox(QStringLiteral("Old No Longer Supported Stuff"), this);
  auto* oldLayout = new QHBoxLayout(old);
  initialize_ = new QPushButton(QStringLiteral("Do SCOPF Initialization"), old);
  runContingencies_ = new QPushButton(QStringLiteral("Run Contingency Analysis, Saving Violation Sensitivities"), old);
  solveExisting_ =
      new QPushButton(QStringLiteral("Solve Security Constrained OPF using Existing Contingent Violations"), old);
  abortContingencies_ = new QPushButton(QStringLiteral("Abort CA"), old);
  pause_ = new QPushButton(Msg("KYS_Cap_PauseCA"), old);
  useParallel_ = new QCheckBox(QStringLiteral("Use Parallel Processing "), old);
  useParallel_->setVisible(false);
  for (QWidget* w : std::initializer_list<QWidget*>{initialize_, runContingencies_, solveExisting_, abortContingencies_,
                                                    pause_, useParallel_})
    oldLayout->addWidget(w);
  // The group is hidden but its controls must exist: Refresh sets the captions and enabled states
  // of these buttons at every call.
  old->setVisible(false);
  layout->addWidget(old);
  connect(initialize_, &QPushButton::clicked, this, [this] { InitializeClick(); });
  connect(runContingencies_, &QPushButton::clicked, this, [this] { RunContingenciesClick(); });
  connect(solveExisting_, &QPushButton::clicked, this, [this] { SolveWithExistingClick(); });
  connect(abortContingencies_, &QPushButton::clicked, this, [this] { AbortContingenciesClick(); });
  connect(pause_, &QPushButton::clicked, this, [this] { PauseClick(); });
  connect(useParallel_, &QCheckBox::clicked, this, [](bool on) { SetUseParallelContingencies(on); });

  auto* buttons = new QHBoxLayout();
  run_ = new QPushButton(QString::fromLatin1(kRunCaption), this);
  buttons->addWidget(run_);
  saveAux_ = new QPushButton(QStringLiteral("Save As Aux"), this);
  buttons->addWidget(saveAux_);
  loadAux_ = new QPushButton(QStringLiteral("Load Aux"), this);
  buttons->addWidget(loadAux_);
  buttons->addStretch();
  layout->addLayout(buttons);
  status_ = new QLabel(this);
  layout->addWidget(status_);
  connect(run_, &QPushButton::clicked, this, [this] { RunClick(); });
  connect(saveAux_, &QPushButton::clicked, this, [this] { SaveAsAuxClick(); });
  connect(loadAux_, &QPushButton::clicked, this, [this] { LoadAuxClick(); });
  // The settings question is a replaceable callback. Cancel returns false and leaves the choices
  // untouched; OK reads them from the dialog, which exec has hidden but which still exists.
  ConfirmSettings = [this](const TSCOPFAuxOffer& offer, TSCOPFAuxChoices& choices) {
    TfrmSCOPFSettingsConfirm dialog(this, offer);
    if (dialog.exec() != QDialog::Accepted) return false;
    choices = dialog.Choices();
    return true;
  };
  // Refresh touches controls from every page and both button rows, so the first call has to wait
  // until all of them have been created.
  Refresh();
  // Runs started elsewhere (a script, the LP OPF dialog) show here once they end.
  runListener_ = KyListenToOPFRuns(this, case_, [this] {
    // While a run is going, the form is brought up to date by Notify, so the listener stays quiet
    // until the state has left the running ones.
    if (!Running()) Refresh();
  });
}

// The font lives as long as the program, not the form. The destructor stores the message list's
// font here, and the next form applies it if the name is not empty, so the first form keeps the
// default.
TLogFont& SCOPFMessageFont() {
  static TLogFont font;
  return font;
}

TSCOPFForm::~TSCOPFForm() {
  // The listener's callback holds a pointer to this form, so it is removed before anything else is
  // taken down.
  KyRemoveOPFRunListener(runListener_);
  SCOPFMessageFont() = messages_->GetLogFont();
  // The views go before the grids they show.
  for (QWidget* view : findChildren<TKyStringGridView*>()) delete view;
}

// State 2 is the contingency step at work and 5 the solution running, as the status texts in
// Refresh show. A paused step, state 3, does not count, so the run button then starts a run
// instead of asking to abort.
bool TSCOPFForm::Running() const {
  const int state = KyOPFCaseState(case_).SCOPF.State;
  return state == 2 || state == 5;
}

// Only a request is left here; the run ends when it next looks for one. Any answer but Yes changes
// nothing and the run goes on.
void TSCOPFForm::AskToAbort(const char* key) {
  if (KyMessageDlg(GetMsgText(kSection, key), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) !=
      KyResultYes)
    return;
  // Two places are marked because the request is collected by two methods: AbortRequested takes
  // the flag, and PendingContingencyRequest takes the number during the contingency step.
  abortRequested_ = true;
  pendingRequest_ = KySCOPFRequestAbort;
  // The contingency run reads its run state before each contingency.
  if (case_.HasCTGSet() && case_.CTGSet().GetRunState() == KyCTGRunRunning) case_.CTGSet().SetRunState(KyCTGRunAborted);
}

// The form is refreshed first, then the main window is told to refresh every other display, since
// a run or a loaded file changes the case they show.
void TSCOPFForm::AfterRun() {
  Refresh();
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 1);
}

void TSCOPFForm::ShowRunFailure() {
  // An abort the user asked for is no failure to explain.
  const TKyOPFCaseState& state = KyOPFCaseState(case_);
  if (abortRequested_ || state.Status == 0) return;
  std::u16string text = GetMsgText(kSection, "KYS_Msg_SCOPFAbortedWithError") + UTF8ToWide(KyOPFErrorText(state.Status));
  const std::vector<std::u16string> advice = KyOPFErrorAdvice(state.Status, &case_);
  // This newline and the one in front of each advice line leave one blank line between the error
  // and the advice. Without advice the message ends with the error text.
  if (!advice.empty()) text += u"\n";
  for (const std::u16string& line : advice) text += u"\n" + line;
  KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

bool TSCOPFForm::RunClick() {
  // One button starts the run and aborts it. A second click can arrive while the first call is
  // still inside RunFullSCOPF, because Notify and PendingContingencyRequest process events; that
  // inner call only asks and returns false.
  if (Running()) {
    AskToAbort("KYS_Msg_AbortSCOPFQ");
    Refresh();
    return false;
  }
  // Requests left from an earlier run are cleared, or the new run would find them at its first
  // look and stop or pause.
  abortRequested_ = false;
  pendingRequest_ = 0;
  const TKyCaseInUse inUse;  // the window's events run meanwhile: the case stays
  // The form passes itself to the run, which can then report through Notify and collect requests
  // through AbortRequested and PendingContingencyRequest. The form must therefore outlive this
  // call, which is why closeEvent refuses to close during a run.
  const bool ok = RunFullSCOPF(case_, this, byOPF_->isChecked() ? 1 : 0, false, setAsReference_->isChecked(), true);
  AfterRun();
  if (!ok) ShowRunFailure();
  return ok;
}

bool TSCOPFForm::SaveAsAuxClick() {
  std::string fileName = lastAuxFile_;
  if (!FileClass::BrowseForFile(false, "aux", fileName, "SCOPF File Dialog", "Korvanto Auxiliary File (*.aux)|*.aux"))
    return false;
  // The name is kept before the settings are confirmed, so a cancelled confirmation still offers
  // the same file next time. Loading and saving share this name.
  lastAuxFile_ = fileName;
  TSCOPFAuxChoices choices;
  const TSCOPFAuxOffer offer = SCOPFAuxOffer(case_);
  // The offer's own choices are the starting point and are what gets written when no
  // ConfirmSettings callback is set.
  choices = offer.Choices;
  if (ConfirmSettings && !ConfirmSettings(offer, choices)) return false;
  std::string error;
  if (WriteSCOPFAuxFile(case_, fileName, choices, error)) return true;
  KyShowMessage(UTF8ToWide(error), false);
  return false;
}

bool TSCOPFForm::LoadAuxClick() {
  std::string fileName = lastAuxFile_;
  if (!FileClass::BrowseForFile(true, "aux", fileName, "SCOPF File Dialog", "Korvanto Auxiliary File (*.aux)|*.aux"))
    return false;
  lastAuxFile_ = fileName;
  // The file replaces the case's contingencies and the SCOPF tableau: asked first.
  const bool replaces = (case_.HasCTGSet() && case_.CTGSet().Count() > 0) || KyOPFCaseState(case_).Tableau;
  // The question is put only when there are contingencies or a tableau to lose. Any answer but Yes
  // leaves the case as it is, though the file name has already been remembered.
  if (replaces && KyMessageDlg(GetMsgText(kSection, "KYS_Msg_LoadAuxReplacesContingencies"), KyDlgConfirmation,
                               KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
    return false;
  std::string error;
  const bool ok = LoadSCOPFAuxFile(case_, fileName, GetKyLogSink(), error);
  // A failed load without an error text returns false and shows no message.
  if (!ok && !error.empty()) KyShowMessage(UTF8ToWide(error), false);
  // The candidates are marked as changed before AfterRun refreshes the grids. Both steps are taken
  // after a failed load too, so the displays follow whatever the case now holds.
  candidates_->MarkRecordsChanged();
  AfterRun();
  return ok;
}

void TSCOPFForm::InitializeClick() {
  const TKyCaseInUse inUse;  // the window's events run meanwhile: the case stays
  SCOPFDoInitialization(case_, this, byOPF_->isChecked() ? 1 : 0);
  AfterRun();
}

bool TSCOPFForm::RunContingenciesClick() {
  pendingRequest_ = 0;
  const TKyCaseInUse inUse;  // the window's events run meanwhile: the case stays
  // isVisible is false while the box or the group around it is hidden, so a box that is checked
  // but not on screen counts as off.
  const bool added = SCOPFRunContingencyStep(case_, this, useParallel_->isVisible() && useParallel_->isChecked());
  AfterRun();
  return added;
}

bool TSCOPFForm::SolveWithExistingClick() {
  // In state 5 this button carries the abort caption, so a click asks to abort the running
  // solution and starts nothing.
  if (KyOPFCaseState(case_).SCOPF.State == 5) {
    AskToAbort("KYS_Msg_AbortSCOPFQ");
    Refresh();
    return false;
  }
  // The solution works on the tableau that initialization leaves in the case. Without one the user
  // is told to initialize first and nothing is run.
  if (!KyOPFCaseState(case_).Tableau) {
    KyMessageDlg(GetMsgText(kSection, "KYS_Msg_MustRunSCOPFInitialization"), KyDlgError, KyBtnOK, 0, KyResultOK,
                 false);
    return false;
  }
  abortRequested_ = false;
  std::string error;
  const TKyCaseInUse inUse;  // the window's events run meanwhile: the case stays
  const bool ok = SCOPFSolveWithExistingViolations(case_, this, setAsReference_->isChecked(), error);
  AfterRun();
  if (!ok) ShowRunFailure();
  return ok;
}

// The first click requests a pause and the next one continues, told apart by the run state of the
// contingency set. In any other state a click only refreshes the form.
void TSCOPFForm::PauseClick() {
  if (!case_.HasCTGSet()) return;
  const std::uint8_t state = case_.CTGSet().GetRunState();
  if (state == KyCTGRunRunning) {
    case_.CTGSet().SetRunState(KyCTGRunPauseRequested);
    pendingRequest_ = KySCOPFRequestPause;
  } else if (state == KyCTGRunPauseRequested) {
    // The old pause request is dropped before continuing; otherwise the continued step could
    // collect it and pause again at once.
    pendingRequest_ = 0;
    const TKyCaseInUse inUse;  // the window's events run meanwhile: the case stays
    SCOPFPauseOrContinue(case_, this, useParallel_->isVisible() && useParallel_->isChecked());
    AfterRun();
    return;
  }
  Refresh();
}

void TSCOPFForm::AbortContingenciesClick() {
  // Only a step that is running can be aborted here. Unlike AskToAbort, this puts no question to
  // the user.
  if (!case_.HasCTGSet() || case_.CTGSet().GetRunState() != KyCTGRunRunning) return;
  SCOPFAbortContingencies(case_, GetUseParallelContingencies());
  pendingRequest_ = KySCOPFRequestAbort;
}

void TSCOPFForm::Notify(TKySCOPFEvent event) {
  // A set still marked finished from an earlier run is put back to idle before the first
  // contingency step of the new one.
  if (event == TKySCOPFEvent::FirstContingencyStep && case_.HasCTGSet() &&
      case_.CTGSet().GetRunState() == KyCTGRunFinished)
    case_.CTGSet().SetRunState(KyCTGRunIdle);
  // Each contingency step starts without a request, so a click meant for the previous step does
  // not affect it.
  if (event == TKySCOPFEvent::ContingencyStepStarting) pendingRequest_ = 0;
  // Refresh comes before the log entry because the entry copies the text of status_, which Refresh
  // has just set from the run's state.
  Refresh();
  // A run that ended before its passes leaves its reason in the message log too.
  if (event == TKySCOPFEvent::EndedWithError) AddMessageToLog(status_->text().toStdU16String(), true);
  // Processing events repaints the form and delivers clicks in the middle of a run. Click handlers
  // can therefore run inside this call, and they check the run's state before they act.
  QCoreApplication::processEvents();
}

// Reading the request also clears it, so one abort is reported once.
bool TSCOPFForm::AbortRequested() {
  const bool asked = abortRequested_;
  abortRequested_ = false;
  return asked;
}

IKyLogSink* TSCOPFForm::ContingencyLog() { return &messages_->Log(); }

int TSCOPFForm::PendingContingencyRequest() {
  // The request is taken and cleared before events are processed. A pause clicked during that
  // processing is stored anew and returned by the next call; clearing afterwards would lose it.
  const int request = pendingRequest_;
  pendingRequest_ = 0;
  QCoreApplication::processEvents();
  return request;
}

// Prepare is true when the user changes pages and false when Refresh calls this on every run
// event.
void TSCOPFForm::RefreshShownGrid(bool prepare) { KyRefreshShownGrid(*pages_, resultPages_, lpPages_, prepare); }

// Everything shown is derived anew from the case's run record, so this can be called at any time,
// during a run as well, and needs no knowledge of what changed.
void TSCOPFForm::Refresh() {
  const TKyOPFCaseState& state = KyOPFCaseState(case_);
  const TKySCOPFRunRecord& run = state.SCOPF;
  run_->setText(Running() ? Msg("KYS_Cap_AbortSCOPF") : QString::fromLatin1(kRunCaption));
  solveExisting_->setText(run.State == 5 ? Msg("KYS_Cap_AbortSCOPF")
                                         : QStringLiteral("Solve Security Constrained OPF using Existing Contingent Violations"));
  pause_->setText(run.State == 3 ? Msg("KYS_Cap_ContinueCA") : Msg("KYS_Cap_PauseCA"));
  // Run and initialisation are enabled, the others as the state allows.
  run_->setEnabled(true);
  initialize_->setEnabled(true);
  // The four step buttons are switched off first and the switch then enables those that fit the
  // state. States 0 and 7 enable none of them, so only a full run or an initialization can follow.
  for (QPushButton* b : {runContingencies_, solveExisting_, abortContingencies_, pause_}) b->setEnabled(false);
  switch (run.State) {
    case 1: runContingencies_->setEnabled(true); break;
    case 2:
    case 8:
      pause_->setEnabled(true);
      abortContingencies_->setEnabled(true);
      initialize_->setEnabled(false);
      break;
    // While paused, only this button is enabled among the four, and its caption has become the one
    // for continuing.
    case 3: pause_->setEnabled(true); break;
    case 4:
    case 6:
      runContingencies_->setEnabled(true);
      solveExisting_->setEnabled(true);
      break;
    case 5: solveExisting_->setEnabled(true); break;
    default: break;
  }
  // This comes after the switch because it overrides it: with parallel processing chosen, pausing
  // is not available in any state.
  if (useParallel_->isVisible() && useParallel_->isChecked()) pause_->setEnabled(false);

  // HasCTGSet is asked first here and below, so a case without a contingency set shows 0 and no
  // current contingency.
  const int active = case_.HasCTGSet() ? case_.CTGSet().CountContingencies(true) : 0;
  QString text;
  switch (run.State) {
    case 0: text = Msg("KYS_Msg_SCOPFSolutionNotInitialized"); break;
    case 1: text = Msg("KYS_Msg_SCOPFInitialized"); break;
    case 2: {
      // The two parts of the message stand around the first number. With 12 contingencies visited
      // and 300 active, the text runs part 1, 12, part 2, 300, followed by the current
      // contingency's name in brackets if there is one.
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
      // The progress is added once the pass has taken in a violation: with 3 added of 8 candidates
      // it shows 3 and 8. The current violation is named only if it has an element to describe.
      if (run.AddedThisPass > 0) {
        text += Msg("KYS_Msg_ProcessingCTGViolation:1") + QString::number(run.AddedThisPass) +
                Msg("KYS_Msg_ProcessingCTGViolation:2") + QString::number(static_cast<int>(run.Candidates.size()));
        if (const TKyOPFCTGViolation* current = run.Candidates.Current; current && current->Element)
          text += Msg("KYS_Msg_CTG") + QString::fromStdString(current->ContingencyName) + QStringLiteral("    ") +
                  QString::fromStdString(current->Element->GetDescription(1, false));
      }
      break;
    case 6: text = Msg("KYS_Msg_SCOPFSolvedCorrectly"); break;
    case 7: text = Msg("KYS_Msg_SCOPFAbortedWithError") + QString::fromStdString(KyOPFErrorText(state.Status)); break;
    case 8: text = Msg("KYS_Msg_SCOPFBuldingCTG"); break;
    default: break;
  }
  status_->setText(text);

  activeContingencies_->setText(QString::number(active));
  // Skipped candidates stay in the list but are not counted: 5 candidates of which 2 are skipped
  // show as 3.
  int unskipped = 0;
  for (const auto& v : run.Candidates) unskipped += !v->Skip;
  summary_[0]->setText(QString::number(unskipped));
  summary_[1]->setText(Fixed(5, 0, run.OuterLoop));
  summary_[2]->setText(Fixed(0, 3, run.TotalSeconds));
  summary_[3]->setText(run.StartTime > 0 ? QString::fromStdString(DateTimeCText(run.StartTime)) : Msg("KYS_Msg_NotStarted"));
  // An end time above zero is shown as such. Without one, a run that has started reads as not
  // finished, and one that has not started leaves the field blank.
  summary_[4]->setText(run.EndTime > 0    ? QString::fromStdString(DateTimeCText(run.EndTime))
                       : run.StartTime > 0 ? Msg("KYS_Msg_NotFinished")
                                           : QString());
  summary_[5]->setText(QString::number(run.TotalLPIterations));

  // The grid on show is refreshed without prepare here; the grids on the other pages get their
  // turn when the user changes to them.
  RefreshShownGrid(false);
}

void TSCOPFForm::changeEvent(QEvent* event) {
  // Coming back to the form shows the contingencies as they are now.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
  TRootDialogNonKyForm::changeEvent(event);
}

// During a run the close is refused even if the user agrees to abort, because the run is still
// calling into this form further up the stack. Once it has ended, a second close goes through.
void TSCOPFForm::closeEvent(QCloseEvent* event) {
  if (Running()) {
    AskToAbort("KYS_Msg_FormCannotBeClosed");
    event->ignore();
    return;
  }
  TRootDialogNonKyForm::closeEvent(event);
}

}  // namespace ky
