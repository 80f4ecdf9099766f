// The scenarios and the scenario run (see ATCScenarios.h).
#include "analysis/transfer/ATCScenarios.h"

#include <algorithm>

#include "analysis/atc/ATCDriver.h"
#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/atc/LinearATC.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "objects/KyObjectText.h"
#include "options/ATCOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Looks up a log text of this run by its key. Keys ending in ":1" and ":2" are the two halves of
// one message, which callers join around a scenario's name.
std::string T(const char* key) { return WideToUTF8(GetLogText("TransLimits", key)); }

// A null log is allowed and drops the line, so callers pass the request's log on without testing
// it.
void Log(IKyLogSink* log, const std::string& line) {
  if (log) log->AddLine(UTF8ToWide(line), false);
}

std::string Now() { return NowAsText(true, true, false); }

}  // namespace

// Begins consolidation at the given level and keeps what the case returns. The destructor hands
// that value back, so every early return of the enclosing function still ends it. The case must
// outlive the scope.
TATCConsolidationScope::TATCConsolidationScope(TPowerSystem& ps, int level)
    : ps_(ps), held_(ps.BeginTopologyConsolidation(level, false, true)) {}

TATCConsolidationScope::~TATCConsolidationScope() {
  // Zero means that there is nothing to end for this scope.
  if (held_ != 0) ps_.EndTopologyConsolidation(held_, true);
}

// The setters are static, so the zeros apply to the solves that follow and not to one case alone.
// TakeMeToScenario calls this before applying its scenario, Calculate only for the iterated
// methods. The message texts are not used.
void ZeroATCLoadVoltageThresholds() {
  std::string message;
  TTesSolutionOptions::setMinVoltSLoad(0, message);
  TTesSolutionOptions::setMinVoltILoad(0, message);
}

// ---- A scenario ----

IKyObjectDataModel* TATCScenario::GetDataModel() const {
  return case_;
}

// Makes the list on first use and returns that same list on later calls. The scenario owns it, so
// the reference must not be kept beyond the scenario.
TTransferLimiterList& TATCScenario::GetOrCreateLimiterList() {
  if (!limiters_) limiters_ = std::make_unique<TTransferLimiterList>(case_, 20, 5, 5, 99999.0);
  return *limiters_;
}

std::string TATCScenario::GetName() const {
  return ATCScenarioName(TATCScenarioKind::RL, rl_) + ", " + ATCScenarioName(TATCScenarioKind::G, g_) + ", " +
         ATCScenarioName(TATCScenarioKind::I, i_);
}

// Empty text and color -1 when there is no list or the list holds no limiter. Otherwise the list
// sets the color together with the most limiting transfer limit, which is per unit: 3.5 on a
// display base of 100 gives 350.
std::string TATCScenario::GetResultText(int width, int decimals, std::int32_t& color) const {
  color = -1;
  if (!limiters_ || limiters_->Empty()) return {};
  const double mw = limiters_->MostLimitingTransLimAndColor(color) * GetDisplaySBase();
  return FormatRealWithDecimals(width, decimals, mw);
}

long double TATCScenario::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  // The three indexes are returned for any location, but marked valid only for location 0. Other
  // fields go to the base class, which gets the same flag to set.
  valid = location == 0;
  switch (fieldType) {
    case KyFieldATCLineZoneChanges: return rl_;
    case KyFieldATCGenChanges: return g_;
    case KyFieldATCInterfaceChanges: return i_;
    default: break;
  }
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

// The three indexes are the record's key: together they pick out one scenario of the grid. No
// other field can be entered.
int TATCScenario::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyFieldATCLineZoneChanges:
    case KyFieldATCGenChanges:
    case KyFieldATCInterfaceChanges: return KyAuthorityKeyField;
    default: return KyAuthorityNever;
  }
  (void)location;
}

std::string TATCScenario::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                         std::uint8_t decimals, int reserved) const {
  // Pads on the left to the column width and never cuts: 12 in width 4 gets two leading blanks,
  // while 1023 in width 3 stays four digits.
  const auto number = [width](int v) {
    std::string s = std::to_string(v);
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
  };
  switch (fieldType) {
    case KyFieldATCLineZoneChanges: return number(rl_);
    case KyFieldATCGenChanges: return number(g_);
    case KyFieldATCInterfaceChanges: return number(i_);
    case KyFieldATCLineZoneChangesName: return ATCScenarioName(TATCScenarioKind::RL, rl_);
    case KyFieldATCGenChangesName: return ATCScenarioName(TATCScenarioKind::G, g_);
    case KyFieldATCInterfaceChangesName: return ATCScenarioName(TATCScenarioKind::I, i_);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TATCScenario::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                               int location) {
  // The indexes name the scenario: a record writes them only to find it.
  switch (fieldType) {
    // Reports success without storing anything. Changing an index here would break the match
    // between a scenario's place in the list and its indexes, on which ScenarioAt and Rebuild
    // depend.
    case KyFieldATCLineZoneChanges:
    case KyFieldATCGenChanges:
    case KyFieldATCInterfaceChanges: return true;
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

// ---- The list ----

TATCScenarioList::TATCScenarioList(TPowerSystem* ps)
    : case_(ps),
      lines_(ps, TATCChangeListKind::Lines),
      linesB_(ps, TATCChangeListKind::LinesB),
      generators_(ps, TATCChangeListKind::Generators),
      zones_(ps, TATCChangeListKind::Zones),
      interfaces_(ps, TATCChangeListKind::Interfaces) {
  // The counts belong to the process and not to this object, so a new list has to put them back to
  // 1 or it would start with the grid size of an earlier one.
  ResetATCScenarioCounts();
}

TATCScenarioList::~TATCScenarioList() = default;

// Pointers to the list's own members, valid as long as this object lives. Code that must reach
// every kind of change loops over this, so a new kind has to be added here, in HasChanges and in
// the steps of ApplyScenarioByIndex.
std::vector<TATCScenarioChangeList*> TATCScenarioList::ChangeLists() {
  return {&lines_, &linesB_, &generators_, &zones_, &interfaces_};
}

bool TATCScenarioList::HasChanges() const {
  return lines_.Count() + linesB_.Count() + generators_.Count() + zones_.Count() + interfaces_.Count() > 0;
}

// Searches only the present grid. A scenario that Rebuild has moved to the spares gives -1, which
// TakeMeToScenario takes as nothing to do.
int TATCScenarioList::IndexOf(const TATCScenario* scenario) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == scenario) return static_cast<int>(i);
  return -1;
}

TATCScenario* TATCScenarioList::ScenarioAt(int rl, int g, int i) const {
  if (rl < 0 || g < 0 || i < 0 || rl >= rlCount_ || g >= gCount_ || i >= iCount_) return nullptr;
  // RL varies fastest, then G, then I, the same order as the loops of Rebuild. With 3 RL and 2 G
  // scenarios, (1, 1, 1) is at 1 + 3 * (1 + 2 * 1) = 10. The two must be changed together.
  const long long index = rl + static_cast<long long>(rlCount_) * (g + static_cast<long long>(gCount_) * i);
  return index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Brings the grid in line with the process counts while keeping scenario objects, and so their
// results and skip flags, wherever the same three indexes still exist. Call it only with the case
// in its initial state, because it also saves the present values that restoring writes back later.
void TATCScenarioList::Rebuild() {
  const int rl = ATCScenarioCount(TATCScenarioKind::RL);
  const int g = ATCScenarioCount(TATCScenarioKind::G);
  const int in = ATCScenarioCount(TATCScenarioKind::I);
  // Unchanged counts leave everything alone, including the saved values. The built flag is needed
  // for the first call, which must save the values whatever the counts are.
  if (built_ && rl == rlCount_ && g == gCount_ && in == iCount_) return;
  std::vector<std::unique_ptr<TATCScenario>> order;
  order.reserve(static_cast<std::size_t>(rl) * static_cast<std::size_t>(g) * static_cast<std::size_t>(in));
  for (int i = 0; i < in; ++i)
    for (int k = 0; k < g; ++k)
      for (int j = 0; j < rl; ++j) {
        std::unique_ptr<TATCScenario> taken;
        // Moving a scenario out leaves a null pointer behind in the old vector, hence the null
        // test in both searches. What is still set after the loops was not used.
        for (auto& s : items_)
          if (s && s->RL() == j && s->G() == k && s->I() == i) {
            taken = std::move(s);
            break;
          }
        // Spares hold scenarios dropped by a smaller grid. If RL goes from 3 to 2 and back to 3,
        // the scenarios with RL index 2 return from here with their results.
        if (!taken)
          for (auto& s : spares_)
            if (s && s->RL() == j && s->G() == k && s->I() == i) {
              taken = std::move(s);
              break;
            }
        if (!taken) taken = std::make_unique<TATCScenario>(case_, j, k, i);
        order.push_back(std::move(taken));
      }
  // Drops the entries just taken, then adds the scenarios that the new grid has no place for. This
  // has to come before items_ is replaced, which would destroy them.
  std::erase_if(spares_, [](const auto& s) { return !s; });
  for (auto& s : items_)
    if (s) spares_.push_back(std::move(s));
  items_ = std::move(order);
  // These are the values RestoreAll writes back, which is why it skips the change lists until the
  // first build is done.
  for (TATCScenarioChangeList* list : ChangeLists()) list->SavePresentValues();
  built_ = true;
  rlCount_ = rl;
  gCount_ = g;
  iCount_ = in;
}

// Captures the state to which scenarios are undone. An existing capture is kept unless ask is true
// and the user answers No; then it is dropped and a new one taken. With ask false it can be called
// repeatedly, and only the first call captures.
void TATCScenarioList::StoreInitialState(bool ask) {
  if (!case_) return;
  const TATCConsolidationScope consolidation(*case_, 1);
  if (initial_ && ask) {
    const std::string text = WideToUTF8(GetMsgText("TransLimits", "KYS_Msg_AninitialstatehasbeenstoredfrompreviousATCanalysis:1")) +
                             "\n" +
                             WideToUTF8(GetMsgText("TransLimits", "KYS_Msg_AninitialstatehasbeenstoredfrompreviousATCanalysis:2")) +
                             "\n" +
                             WideToUTF8(GetMsgText("TransLimits", "KYS_Msg_AninitialstatehasbeenstoredfrompreviousATCanalysis:3"));
    if (KyMessageDlg(UTF8ToWide(text), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultNo)
      initial_.reset();
  }
  if (initial_) return;
  initial_ = std::make_unique<TSystemState>(*case_, false);
  initial_->Capture(false, false);
  case_->StoreReferenceFlows();
}

// Does nothing before a state was stored. Islands are determined after the restore, since they
// have to follow from the restored state and not from the scenario's.
void TATCScenarioList::RestoreInitialState() {
  if (!initial_ || !case_) return;
  initial_->Restore(false, true, true);
  case_->DetermineIslands(true, true);
}

// The changes go back first and the stored state last, so the stored state decides wherever both
// cover the same value.
void TATCScenarioList::RestoreAll() {
  if (built_)
    for (TATCScenarioChangeList* list : ChangeLists()) list->RestoreAll();
  RestoreInitialState();
}

bool TATCScenarioList::ApplyScenarioByIndex(int index) {
  if (index < 0 || index >= Count() || !case_) return false;
  const TATCScenario& s = *items_[static_cast<std::size_t>(index)];
  // One RL index drives three lists: scenario (2, 0, 1) applies value 2 of both line lists and the
  // zones, value 0 of the generators and value 1 of the interfaces.
  const std::pair<TATCScenarioChangeList*, int> steps[] = {
      {&lines_, s.RL()}, {&linesB_, s.RL()}, {&generators_, s.G()}, {&zones_, s.RL()}, {&interfaces_, s.I()}};
  // Stops at the first list that fails and leaves the earlier ones applied. Nothing is undone
  // here; RunAll calls RestoreAll after success and failure alike.
  for (const auto& [list, scenario] : steps)
    if (!list->ApplyScenario(scenario)) return false;
  return SolveForTransferScenario(*case_);
}

// Moves the case into the scenario and leaves it there. It starts from the initial state, so that
// a scenario applied earlier does not add to this one. A scenario outside the list, or a missing
// case, returns true with nothing done.
bool TATCScenarioList::TakeMeToScenario(TATCScenario& scenario, IKyLogSink* log) {
  const int index = IndexOf(&scenario);
  if (index < 0 || !case_) return true;
  const TATCConsolidationScope consolidation(*case_, 3);
  Log(log, T("KYS_Log_SettingCasebacktoInitialState"));
  // Without a stored state the case as it stands counts as the initial one, and StoreInitialState
  // captures it below, after the solve.
  if (initial_) RestoreAll();
  SolveForTransferScenario(*case_);
  Log(log, T("KYS_Log_FinishedsettingCasebacktoInitialState"));
  StoreInitialState(false);
  ZeroATCLoadVoltageThresholds();
  Log(log, T("KYS_Log_AttemptingtomovesystemstatetoScenario") + scenario.GetName() + ".");
  if (ApplyScenarioByIndex(index)) {
    Log(log, T("KYS_Log_SuccessfullymovedsystemstatetoScenario") + scenario.GetName() + ".");
    return true;
  }
  Log(log, T("KYS_Log_ErrorUnabletomovesystemstatetothisscenario"));
  return false;
}

// Decides whether a scenario is run, asking only when it already has results. The two flags belong
// to the caller and carry a "to all" answer over to the scenarios that follow.
bool TATCScenarioList::ConfirmRecalculate(const TATCScenario& scenario, bool several, bool& recalculateAll,
                                          bool& skipAll) const {
  const bool hasResults = scenario.GetLimiterList() != nullptr;
  // The scenario's own skip flag wins over everything. An earlier "No to all" passes over only
  // scenarios with results; those without are still calculated.
  if (scenario.GetSkip() || (skipAll && hasResults)) return false;
  if ((several && recalculateAll) || !hasResults) return true;
  std::string question = "A transfer limit for Scenario " + scenario.GetName() +
                         " has already been calculated.  Would you like to recalculate the limit?";
  if (!several)
    return KyMessageDlg(UTF8ToWide(question), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) ==
           KyResultYes;
  question += "\nClick All to recalculate for all Scenarios";
  switch (KyMessageDlg(UTF8ToWide(question), KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll, 0,
                       KyResultYesToAll, false)) {
    case KyResultYes: return true;
    case KyResultNoToAll: skipAll = true; return false;
    case KyResultYesToAll: recalculateAll = true; return true;
    default: return false;
  }
}

// Runs the chosen method into the current list and, if the scenario was not aborted meanwhile,
// hands that list over to it. Method 0 is the linear run; other values iterate, and 2 does so with
// full AC. The caller must have set the state to calculating.
void TATCScenarioList::Calculate(TATCScenario& scenario, const TTransactionDistributionFactor& direction,
                                 std::unique_ptr<TTransferLimiterList>& current, const TATCRunRequest& request) {
  if (!current) current = TTransferLimiterList::FromOptions(case_);
  if (request.SolutionMethod != 0) {
    ZeroATCLoadVoltageThresholds();
    TTesSolutionOptions::setAllowMultIslands(false);
  }
  if (request.SolutionMethod == 0) {
    RunLinearATC(*case_, direction, *current, request.ReportBaseCase, request.IncludeContingencies, request.Log, false);
  } else {
    TIteratedATCRequest r;
    r.ReportBaseCase = request.ReportBaseCase;
    r.IncludeContingencies = request.IncludeContingencies;
    r.FullAC = request.SolutionMethod == 2;
    r.ForcePreContingencyRamping = request.SolutionMethod == 2 && request.ForcePreContingencyRamping;
    r.Log = request.Log;
    double atc = 0;
    DetermineIteratedATC(*case_, direction, *current, r, atc);
  }
  // RequestAbort sets the running scenario to failed, so another state here means that the result
  // is incomplete. It is not given to the scenario, whose earlier results stay.
  if (scenario.GetState() != KyATCScenarioCalculating) return;
  current->CaptureExtraMonitorEstimates();
  // Ownership passes to the scenario, so the estimates are captured before this, while current
  // still holds the list. A new list from the options follows, leaving the caller with a usable
  // one.
  scenario.SetLimiterList(std::move(current));
  current = TTransferLimiterList::FromOptions(case_);
  scenario.SetState(KyATCScenarioCalculated);
  Log(request.Log, T("KYS_Log_FinishinganalysisforScenarioat:1") + scenario.GetName() +
                       T("KYS_Log_FinishinganalysisforScenarioat:2") + Now());
  Log(request.Log, "");
}

// Runs the grid one scenario at a time, each from the same initial state. True only when the loop
// ended without an abort; a scenario that failed does not make the run fail.
bool TATCScenarioList::RunAll(const TTransactionDistributionFactor& direction,
                              std::unique_ptr<TTransferLimiterList>& current, const TATCRunRequest& request) {
  if (!case_) return false;
  // Must precede Rebuild: with a scenario still applied, its values would be saved as the ones to
  // restore.
  if (initial_) RestoreAll();
  Rebuild();
  runState_ = KyATCRunRunning;
  SolveForTransferScenario(*case_);
  StoreInitialState(false);
  // Without confirmation the run behaves as if "Yes to all" had been answered before the first
  // scenario.
  bool recalculateAll = !request.Confirm;
  bool skipAll = false;
  const bool several = Count() > 1;
  for (int index = 0; index < Count() && runState_ == KyATCRunRunning; ++index) {
    TATCScenario& s = *items_[static_cast<std::size_t>(index)];
    if (!ConfirmRecalculate(s, several, recalculateAll, skipAll)) continue;
    Log(request.Log, T("KYS_Log_StartinganalysisforScenarioat:1") + s.GetName() +
                         T("KYS_Log_StartinganalysisforScenarioat:2") + Now());
    // Set before the work starts, so that RequestAbort knows which scenario to mark as failed.
    current_ = index;
    s.SetState(KyATCScenarioCalculating);
    Log(request.Log, ATCLogIndent(2) + T("KYS_Log_AttemptingtoimplementinitialpowerflowsolutionforSc:1") + s.GetName() +
                         T("KYS_Log_AttemptingtoimplementinitialpowerflowsolutionforSc:2") + Now());
    if (!ApplyScenarioByIndex(index)) {
      Log(request.Log, T("KYS_Log_ErrorUnabletoimplementtheinitialpowerflowsolutionf"));
      Log(request.Log, "");
      s.SetState(KyATCScenarioFailed);
    } else if (runState_ == KyATCRunRunning) {
      Log(request.Log, ATCLogIndent(2) + T("KYS_Log_Successfullyimplementedinitialpowerflowsolutionfor:1") +
                           s.GetName() + T("KYS_Log_Successfullyimplementedinitialpowerflowsolutionfor:2") + Now());
      Calculate(s, direction, current, request);
    }
    // Undone after every scenario, whether applied, failed or aborted, and solved again so that
    // the next one starts from a solved initial state.
    RestoreAll();
    SolveForTransferScenario(*case_);
  }
  Log(request.Log, T("KYS_Log_Beginningtorestoretheinitialsystemstate"));
  RestoreAll();
  SolveForTransferScenario(*case_);
  Log(request.Log, T("KYS_Log_Finishedrestoringtheinitialsystemstateat") + Now());
  // From here on an abort request finds no running scenario to mark as failed.
  current_ = -1;
  if (runState_ == KyATCRunRunning) {
    done_ = Count();
    runState_ = KyATCRunFinished;
    return true;
  }
  // A scenario the abort caught while it was set up is failed, not left calculating.
  for (auto& s : items_)
    if (s->GetState() == KyATCScenarioCalculating) s->SetState(KyATCScenarioFailed);
  Log(request.Log, T("KYS_Log_CalculationhasbeenABORTED"));
  return false;
}

// Tells each level that may be working: the loop of RunAll, the current scenario, the change lists
// and the transfer calculation. It only sets flags and returns; RunAll still restores the case
// before it ends.
void TATCScenarioList::RequestAbort() {
  runState_ = KyATCRunAbortRequested;
  if (current_ >= 0 && current_ < Count()) items_[static_cast<std::size_t>(current_)]->SetState(KyATCScenarioFailed);
  for (TATCScenarioChangeList* list : ChangeLists()) list->SetRunning(KyATCRunAbortRequested);
  RequestATCAbort();
}

// Tests whether the grid matches the present counts, not whether each scenario was calculated. If
// 2 x 1 x 1 was built and G is then raised to 2, 4 scenarios are wanted against 2, and the message
// is given until the next Rebuild.
bool TATCScenarioList::ResultsComplete(bool show, std::string* message) const {
  const long long wanted = static_cast<long long>(ATCScenarioCount(TATCScenarioKind::RL)) *
                           ATCScenarioCount(TATCScenarioKind::G) * ATCScenarioCount(TATCScenarioKind::I);
  if (built_ && Count() == wanted) return true;
  const std::u16string text = GetMsgText("TransLimits", "KYS_Msg_Scenariosresultshavenotbeendeterminedyet");
  if (message) *message = WideToUTF8(text);
  if (show) KyShowMessage(text, true);
  return false;
}

void TATCScenarioList::TrimAllValues() {
  for (TATCScenarioChangeList* list : const_cast<TATCScenarioList*>(this)->ChangeLists()) list->TrimValues();
}

// ---- Results as a workbook and as text ----

namespace {

constexpr const char* kNoLimiters = "No transfer Limiters determined for this Scenario yet.";

}  // namespace

std::vector<std::string> ATCDefaultResultFields() {
  return {"LimitingElement", "LimitingCTG", "TransLim", "PTDF", "OTDF", "LimitUsed", "PreTransEst", "IterativelyFound"};
}

// Names match without regard to case. An unknown name gives an empty header, and
// ATCLimiterFieldText gives an empty value for it, so the columns stay aligned.
std::string ATCLimiterFieldHeader(const std::string& field) {
  static const std::pair<const char*, const char*> headers[] = {
      {"LimitingElement", "Limiting Element"}, {"LimitingCTG", "Limiting CTG"}, {"TransLim", "Transfer Limit"},
      {"PTDF", "PTDF"}, {"OTDF", "OTDF"}, {"LimitUsed", "Limit Used"}, {"PreTransEst", "Pre-Transfer Value Estimate"},
      {"TransLimLastIter", "Transfer Limit Last Iteration"}, {"InitValue", "Initial Value"},
      {"IterativelyFound", "Iteratively Found"}, {"Rating", "Rating"}};
  for (const auto& [name, header] : headers)
    if (AsciiUpperText(field) == AsciiUpperText(name)) return header;
  return {};
}

// Powers are stored per unit and multiplied by the display base; factors are fractions shown in
// percent, so a PTDF of 0.254 becomes 25.40. The initial value is written unscaled, and empty when
// there is none.
std::string ATCLimiterFieldText(const TTransferLimiter& l, const std::string& field) {
  const double base = GetDisplaySBase();
  const std::string f = AsciiUpperText(field);
  if (f == "LIMITINGELEMENT") return l.GetElementDescription();
  if (f == "LIMITINGCTG") return l.GetContingency() ? l.GetContingencyName() : std::string("Base Case");
  if (f == "TRANSLIM") return FormatRealWithDecimalsDot(0, 2, l.GetTransLim() * base);
  if (f == "PTDF") return FormatRealWithDecimalsDot(0, 2, l.GetPTDF() * 100);
  if (f == "OTDF") return FormatRealWithDecimalsDot(0, 2, l.GetOTDF() * 100);
  if (f == "LIMITUSED") return FormatRealWithDecimalsDot(0, 2, l.GetLimitUsed() * base);
  if (f == "PRETRANSEST") return FormatRealWithDecimalsDot(0, 2, l.GetPreTransEst() * base);
  if (f == "TRANSLIMLASTITER") return FormatRealWithDecimalsDot(0, 2, l.GetTransLimLastIter() * base);
  if (f == "INITVALUE") {
    const std::optional<double> v = l.GetInitialValue();
    return v ? FormatRealWithDecimalsDot(0, 2, *v) : std::string();
  }
  if (f == "ITERATIVELYFOUND") return std::string(l.GetStateText());
  if (f == "RATING") return FormatRealWithDecimalsDot(0, 2, l.GetRating() * base);
  return {};
}

// Used for sheet names and file names alike, so it replaces what either forbids: "Peak/Off [1]"
// becomes "Peak_Off _1_". The cast to unsigned keeps UTF-8 bytes above 127 from counting as
// control characters.
std::string ATCSafeNamePart(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || std::string_view("/\\:*?\"<>|[]").find(c) != std::string_view::npos) c = '_';
  return out;
}

// One sheet per interface scenario, in it one block per RL scenario with a header row, and in the
// block one row per G scenario showing its most limiting element only.
bool TATCScenarioList::WriteResultsToExcel(const std::string& fileName, const std::vector<std::string>& fields,
                                           const std::string& fallbackSheetName, std::string& errorText) const {
  if (!ResultsComplete(false, &errorText)) return false;
  TKySpreadsheetBook book;
  book.Path = fileName;
  std::vector<std::string> names;
  for (int i = 0; i < iCount_; ++i) {
    std::string name = interfaces_.Count() == 0 && !fallbackSheetName.empty()
                           ? fallbackSheetName
                           : ATCScenarioName(TATCScenarioKind::I, i);
    // The names given so far are passed along because different scenario names can become equal
    // once characters are replaced, and the fallback name is the same for each sheet.
    name = MakeUniqueSheetName(ATCSafeNamePart(name), KySheetNameMaxLength, &names);
    names.push_back(name);
    TKySpreadsheetSheet sheet;
    sheet.Name = name;
    sheet.TextColumns = {true, true, true};
    sheet.Cells.emplace_back();  // the first row stays empty
    for (int j = 0; j < rlCount_; ++j) {
      std::vector<std::string> head{ATCScenarioName(TATCScenarioKind::RL, j)};
      for (const std::string& f : fields) head.push_back(ATCLimiterFieldHeader(f));
      sheet.Cells.push_back(std::move(head));
      for (int k = 0; k < gCount_; ++k) {
        std::vector<std::string> row{ATCScenarioName(TATCScenarioKind::G, k)};
        const TATCScenario* s = ScenarioAt(j, k, i);
        const TTransferLimiterList* list = s ? s->GetLimiterList() : nullptr;
        // A scenario without a list gets the notice; one whose list has no most limiting entry
        // gets a row with just its name.
        if (!list) {
          row.emplace_back(kNoLimiters);
        } else if (const TTransferLimiter* most = list->MostLimiting()) {
          for (const std::string& f : fields) row.push_back(ATCLimiterFieldText(*most, f));
        }
        sheet.Cells.push_back(std::move(row));
      }
      sheet.Cells.emplace_back();
    }
    book.Sheets.push_back(std::move(sheet));
  }
  return WriteSpreadsheetBook(book, errorText);
}

// Writes the same blocks as the workbook, but one file per interface scenario: "out/res.csv" with
// a scenario named Summer gives "out/res_Summer.csv". It stops at the first file that fails, and
// files written before it remain.
bool TATCScenarioList::WriteResultsToText(const std::string& fileName, const std::vector<std::string>& fields,
                                          char delimiter, bool append, std::string& errorText) const {
  if (!ResultsComplete(false, &errorText)) return false;
  // The extension is what follows the last dot of the file's own name (not of a folder).
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  // In "run.1/results" the dot belongs to the folder, so there is no extension and the scenario
  // name goes at the very end.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? fileName.substr(0, dot) : fileName;
  const std::string extension = hasExtension ? fileName.substr(dot) : std::string();
  const std::string d(1, delimiter);
  for (int i = 0; i < iCount_; ++i) {
    const std::string iName = ATCScenarioName(TATCScenarioKind::I, i);
    std::string text = "Interface Scenario " + iName + "\n";
    for (int j = 0; j < rlCount_; ++j) {
      text += ATCScenarioName(TATCScenarioKind::RL, j);
      for (const std::string& f : fields) text += d + ATCLimiterFieldHeader(f);
      text += "\n";
      for (int k = 0; k < gCount_; ++k) {
        text += ATCScenarioName(TATCScenarioKind::G, k);
        const TATCScenario* s = ScenarioAt(j, k, i);
        const TTransferLimiterList* list = s ? s->GetLimiterList() : nullptr;
        if (!list) {
          text += d + kNoLimiters;
        } else if (const TTransferLimiter* most = list->MostLimiting()) {
          for (const std::string& f : fields) text += d + ATCLimiterFieldText(*most, f);
        }
        text += "\n";
      }
      text += "\n";
    }
    if (!WriteTextFileSafely(stem + "_" + ATCSafeNamePart(iName) + extension, text, append, errorText)) return false;
  }
  return true;
}

}  // namespace ky
