// Applying an action container to the case and solving it (see CTGApplyAndSolve.h).
#include "analysis/contingency/CTGApplyAndSolve.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGApply.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/ContingencyRankIndices.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/BusIslandStamp.h"
#include "network/LoadGatherStamp.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/AngleSmoothing.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kCTGApplyAndSolveSection = "CTGAna";
const WideString kFrame = u"****---------------------------------------------------****";

constexpr std::int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr std::int32_t kRed = Rgb(255, 0, 0);
constexpr std::int32_t kGroupTint = Rgb(255, 200, 255);
constexpr std::int32_t kPostCheckTint = Rgb(255, 200, 200);

WideString Text(std::string_view key) { return GetLogText(kCTGApplyAndSolveSection, key); }

// The contingency whose lines are counted rather than written (null: written): a scenario
// of a PV, QV or transfer study solved while its step counts its lines; a study of thousands
// of contingencies would otherwise frame each of them anew at every step.
thread_local const TCtgRec* tCountedRecord = nullptr;
constexpr TKyCountedKind kScenarioActions{"CTGScenarioActions", u"scenario contingencies applied and solved"};

void Tinted(const WideString& text, std::int32_t tint, bool update = false) {
  if (tCountedRecord && CountedLogCollecting()) {
    AddCountedMessageToLog(kScenarioActions, UTF8ToWide(tCountedRecord->GetName()), text, tint);
    return;
  }
  AddMessageToLogEx(text, -1, tint, update);
}

// Counts the record's lines for the life of the scope when another analysis solves it as a
// scenario of its own inside a counting scope.
class TCountedRecordScope {
 public:
  TCountedRecordScope(const TCtgRec& record, int kind) : former_(tCountedRecord) {
    if (kind != KyCTGKindContingency && CountedLogCollecting()) tCountedRecord = &record;
  }
  ~TCountedRecordScope() { tCountedRecord = former_; }
  TCountedRecordScope(const TCountedRecordScope&) = delete;
  TCountedRecordScope& operator=(const TCountedRecordScope&) = delete;

 private:
  const TCtgRec* former_;
};

void Red(const WideString& text) {
  if (tCountedRecord && CountedLogCollecting())
    AddCountedMessageToLog(kScenarioActions, UTF8ToWide(tCountedRecord->GetName()), text, kRed);
  else
    AddColoredMessageToLog(text, kRed, false);
}

// A frame line, the title line and the closing frame line.
void Frame(const WideString& title, std::int32_t tint) {
  Tinted(kFrame, tint);
  Tinted(u"**** " + title + u" ****", tint);
  Tinted(kFrame, tint, true);
}

// The contingency-in-progress mark of the case for the life of the scope.
class TInProgress {
 public:
  explicit TInProgress(TPowerSystem& ps) : ps_(ps), was_(ps.GetContingencyInProgress()) {
    ps_.SetContingencyInProgress(true);
  }
  ~TInProgress() { ps_.SetContingencyInProgress(was_); }
  TInProgress(const TInProgress&) = delete;
  TInProgress& operator=(const TInProgress&) = delete;

 private:
  TPowerSystem& ps_;
  bool was_;
};

bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

// The override lists are blank-separated names and values, double quotes grouping.
void ApplyCTGSolutionOptions(const TCtgRec& record, TSolutionOptionsScope& scope) {
  auto put = [&scope](const std::string& names, const std::string& values) {
    PutSolutionOptionTexts(scope.Values(), StringClass::SplitQuoted(TrimCopy(names), " ", '"'),
                           StringClass::SplitQuoted(TrimCopy(values), " ", '"'));
  };
  put(TCTGOptions::getSolutionOptionNames(), TCTGOptions::getSolutionOptionValues());
  put(record.SolutionOptionNames, record.SolutionOptionValues);
}

namespace {

// Energized-change marks: 0 stayed dead, 1 stayed energized, 2 de-energized, 3 energized.
constexpr std::uint8_t kDeEnergized = 2;
constexpr std::uint8_t kEnergized = 3;

double NominalLoadMW(const TBus& bus) {
  double sum = 0;
  for (const TBusLoad* load : bus.Loads())
    if (load && load->GetStatus()) sum += load->GetNominalMW(true);
  return sum;
}

// The parts of the network that a contingency cuts off. Every island of the case before the
// actions continues in the part that holds most of its buses afterwards (the first such part
// in bus order on a tie); its other buses are cut off: dead ones, and live ones in islands of
// their own, which may run on their own units.
class TCutOffParts {
 public:
  // Marks gets each bus's energized-change mark before any action (1 live, 0 dead).
  TCutOffParts(const TPowerSystem& ps, std::vector<std::uint8_t>& marks)
      : statusStamp_(LoadGatherStamp()), islandStamp_(BusIslandStamp()) {
    std::unordered_map<const TIsland*, int> index;
    before_.reserve(ps.Buses().size());
    marks.clear();
    marks.reserve(ps.Buses().size());
    // Buses of one island mostly follow each other: the last island's number is kept at hand.
    const TIsland* last = nullptr;
    int lastIndex = -1;
    for (const TBus* bus : ps.Buses()) {
      marks.push_back(bus->IsConnected() ? 1 : 0);
      const TIsland* island = bus->IsConnected() ? bus->GetIsland() : nullptr;
      if (island && island != last) {
        last = island;
        lastIndex = index.try_emplace(island, static_cast<int>(index.size())).first->second;
      }
      before_.push_back(island ? lastIndex : -1);
    }
    islandsBefore_ = index.size();
    counted_.assign(ps.Buses().size(), false);
  }

  // The live islands that hold cut-off buses now, each with those buses (in bus order).
  std::vector<std::vector<TBus*>> LiveParts(const TPowerSystem& ps) const {
    // With no bus's status or island written since the first look (every change of a bus's
    // status notes a load gather write), every live bus is still in its former island, which
    // continues whole: nothing is cut off.
    if (LoadGatherStamp() == statusStamp_ && BusIslandStamp() == islandStamp_ && ps.Buses().size() == before_.size())
      return {};
    // Per former island, the present islands of its live buses with their counts, in the
    // order met.
    std::vector<std::vector<std::pair<const TIsland*, int>>> parts(islandsBefore_);
    const auto& buses = ps.Buses();
    for (std::size_t b = 0; b < buses.size() && b < before_.size(); ++b) {
      const TIsland* now = buses[b]->IsConnected() ? buses[b]->GetIsland() : nullptr;
      if (before_[b] < 0 || !now) continue;
      auto& list = parts[static_cast<std::size_t>(before_[b])];
      const auto at = std::find_if(list.begin(), list.end(), [now](const auto& p) { return p.first == now; });
      if (at == list.end())
        list.emplace_back(now, 1);
      else
        ++at->second;
    }
    std::vector<const TIsland*> continuing(islandsBefore_, nullptr);
    std::vector<int> largest(islandsBefore_, 0);
    for (std::size_t k = 0; k < parts.size(); ++k)
      for (const auto& [island, count] : parts[k])
        if (count > largest[k]) {
          largest[k] = count;
          continuing[k] = island;
        }
    std::vector<const TIsland*> order;
    std::vector<std::vector<TBus*>> out;
    for (std::size_t b = 0; b < buses.size() && b < before_.size(); ++b) {
      const TIsland* now = buses[b]->IsConnected() ? buses[b]->GetIsland() : nullptr;
      if (before_[b] < 0 || !now || now == continuing[static_cast<std::size_t>(before_[b])]) continue;
      const auto part = static_cast<std::size_t>(std::find(order.begin(), order.end(), now) - order.begin());
      if (part == order.size()) {
        order.push_back(now);
        out.emplace_back();
      }
      out[part].push_back(buses[b]);
    }
    return out;
  }

  // Counts each bus once: true the first time.
  bool TakeFirst(const TBus* bus) {
    const auto b = static_cast<std::size_t>(bus->GetTableIndex() - 1);
    if (b >= counted_.size() || counted_[b]) return false;
    counted_[b] = true;
    return true;
  }

 private:
  std::uint64_t statusStamp_;
  std::uint64_t islandStamp_;
  std::vector<int> before_;
  std::size_t islandsBefore_ = 0;
  std::vector<bool> counted_;
};

// A cut-off part's total load at 1 pu and its units' output and maximum (per unit).
struct TPartTotals {
  double Load = 0;
  double Gen = 0;
  double GenMax = 0;
};

TPartTotals TotalsOf(const std::vector<TBus*>& part) {
  TPartTotals t;
  for (const TBus* bus : part) {
    t.Load += NominalLoadMW(*bus);
    for (const TGen* gen : bus->Generators())
      if (gen && gen->GetStatus()) {
        t.Gen += gen->GetMW(false);
        t.GenMax += gen->GetMWMax();
      }
  }
  return t;
}

// The part's name in the log and in what occurred: its island's slack bus (else its first
// bus) and its size.
std::string PartName(const std::vector<TBus*>& part) {
  const TIsland* island = part.front()->GetIsland();
  const TBus* named = island && island->SlackBus ? island->SlackBus : part.front();
  return "Island at bus " + std::string(TrimBlankView(named->GetDescription(0, false))) + " (" +
         std::to_string(part.size()) + (part.size() == 1 ? " bus)" : " buses)");
}

}  // namespace

double SumOnlineGenMWAtBus(const TBus& bus) {
  double sum = 0;
  // A unit of a dead bus produces nothing now: its own MW is what was lost with it.
  for (const TGen* gen : bus.Generators())
    if (gen && gen->GetStatus()) sum += gen->GetMW(true);
  return sum;
}

std::string FindPostContingencyFile(const TPowerSystem& ps, const std::string& name, bool& fromCaseFolder) {
  fromCaseFolder = false;
  const std::filesystem::path given(name);
  if (given.empty()) return {};
  if (given.is_absolute() || given.has_root_name()) return Exists(given) ? name : std::string();
  if (Exists(given)) return name;
  const std::string& caseFile = ps.GetCaseFileName();
  if (caseFile.empty()) return {};
  const std::filesystem::path beside = std::filesystem::path(caseFile).parent_path() / given;
  if (!Exists(beside)) return {};
  fromCaseFolder = true;
  return beside.string();
}

namespace {

// A solution that failed with parts cut off: the parts that cannot carry their load with
// their units are dropped first (their units switched off, so that their buses go dead), then,
// when the rest still fails, every cut-off part. Each try starts from the state before the
// failed solution. Names the dropped parts in Dropped and the log; answers the iterations of
// the last solution (the case's status tells whether it solved).
int DropUnsolvableParts(TPowerSystem& ps, TSystemState& before, const std::vector<std::vector<TBus*>>& parts,
                        int method, bool passFlag, int solutionKind, std::vector<std::string>* dropped) {
  std::vector<bool> short_(parts.size());
  bool anyShort = false;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const TPartTotals t = TotalsOf(parts[k]);
    short_[k] = t.Load > t.GenMax;
    anyShort = anyShort || short_[k];
  }
  int iterations = 0;
  for (const bool all : {false, true}) {
    if (!all && !anyShort) continue;
    before.RestoreForContingency();
    std::vector<std::string> names;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (!all && !short_[k]) continue;
      names.push_back(PartName(parts[k]));
      for (TBus* bus : parts[k])
        for (TGen* gen : bus->Generators())
          if (gen) gen->ChangeStatus(0);
    }
    if (ps.ValidateIslandSlacks()) ps.DetermineIslands(true, true);
    bool changed = false;
    iterations = SolvePowerFlow(method, ps, changed, passFlag, solutionKind, true, true, -1);
    if (ps.GetSolutionStatus() != 0) continue;
    for (const std::string& name : names) {
      Red(UTF8ToWide(name) + u" could not be solved on its own and was dropped");
      if (dropped) dropped->push_back(name);
    }
    return iterations;
  }
  return iterations;
}

}  // namespace

bool ApplyActionsInGroups(TCTGRecNaked& container, int kind, TPowerSystem& ps, const std::string& title,
                          int makeUp, bool robust, TPowerSystem* globalCase, int actionStatus, float& loadMW,
                          float& genMW, int& iterations, bool passFlag, std::vector<std::string>* droppedParts) {
  loadMW = 0;
  genMW = 0;
  if (droppedParts) droppedParts->clear();
  // The working list: the container's actions with block calls expanded, then the global
  // actions (NEVER actions left out).
  TCTGExpandedActions work;
  container.ExpandActions(work, globalCase);
  // Actions on breakers consolidation merged into a superbus are left out (they stay only
  // in incremental topology processing mode).
  for (std::size_t k = work.Actions.size(); k-- > 0;)
    if (work.Actions[k]->IsSkippedBreaker()) {
      const auto at = static_cast<std::ptrdiff_t>(k);
      work.Actions.erase(work.Actions.begin() + at);
      work.Criteria.erase(work.Criteria.begin() + at);
      work.Status.erase(work.Status.begin() + at);
    }
  AssignActionStages(work);
  int groups = 0;
  bool hasPostCheck = false;
  for (std::size_t k = 0; k < work.Actions.size(); ++k) {
    TCTGElement* a = work.Actions[k];
    a->Applied = 0;
    a->ResultText.clear();
    if (a->ObjectKind == ctg_kind::SolvePowerFlow) ++groups;
    if (work.Status[k] == ctg_status::PostCheck && work.Criteria[k]) hasPostCheck = true;
  }
  // Topology processing mode (a consolidated breaker-level case with incremental topology
  // processing): the subnets of the actions' branches are processed again with those
  // branches kept out of superbuses, so that the actions work on explicit branches.
  if (ps.GetConsolidationState() != 0 && TCTGOptions::getRTCTGAnaMode()) {
    for (TCTGElement* a : work.Actions) a->MarkBranchesInRun(true);
    ps.IncrementalTopologyProcessing(false, true);
    for (TCTGElement* a : work.Actions) a->MarkBranchesInRun(false);
  }
  ps.SetSolutionStatus(0);
  for (TArea* area : ps.Areas()) area->ContingencyMWChange = 0;
  // Energized-change marks start from the buses' states before any action.
  std::vector<std::uint8_t> marks;
  TCutOffParts cutOff(ps, marks);
  // The count of writes that every change of a bus's status notes, read when the marks were
  // last brought up to date: while it stands, a walk of the marks would change none.
  std::uint64_t marksStamp = LoadGatherStamp();
  auto applyGroup = [&](int group, bool postCheck) {
    return ApplyContingencyActions(container, ps, globalCase, group, postCheck, actionStatus);
  };
  int group = 0;
  bool applied = applyGroup(0, false);

  // What the solutions of this call read: the thread's options, with the make-up choice.
  TSolutionOptionsScope scope;
  // Islands found sound here need no second check before the first group's solution: nothing
  // in between changes the network, and turning units off AGC cannot put two AGC units of an
  // area into different islands.
  bool islandsSound = false;
  if (makeUp == 0 || makeUp == 1) {
    if (ps.ValidateIslandSlacks())
      ps.DetermineIslands(true, true);
    else
      islandsSound = true;
    scope.Values().ChkAreaInt = true;
    scope.Values().UseAreaPartsMakeUpPower = static_cast<std::uint8_t>(makeUp == 0 ? 2 : 1);
    scope.Values().IslandAGCTolerance = static_cast<float>(
        std::max<long double>(TCTGOptions::getConvergenceTol(), 4 * TTesSolutionOptions::getConvergenceTol(0)));
    TCTGSet::TurnOffAGCOutsideLimits(ps);
  }
  std::unique_ptr<TSystemState> snapshot;
  if (robust) snapshot = std::make_unique<TSystemState>(ps, false);

  const int method = TTesSolutionOptions::getSolutionMethod();
  const int solutionKind = kind == KyCTGKindPV || kind == KyCTGKindPVStudy ? KyCTGKindPVStudy : KyCTGKindContingency;
  const std::int32_t tint = container.GetLogTint();
  const WideString wideTitle = UTF8ToWide(title);
  int postCheckPass = 0;
  bool solved = true;
  std::vector<bool> reported(work.Actions.size(), false);
  for (;;) {
    bool header = false;
    if (group <= groups && groups > 0) {
      header = true;
      RaiseLogNestingLevel();
      Frame(Text("KYS_Log_ApplyingSolutionGroupfor:1") + UTF8ToWide(std::to_string(group + 1)) +
                Text("KYS_Log_ApplyingSolutionGroupfor:2") + wideTitle,
            kGroupTint);
    } else if (group > groups && postCheckPass > 0) {
      header = true;
      RaiseLogNestingLevel();
      Frame(Text("KYS_Log_ApplyingPOSTCHECKIterationfor:1") + UTF8ToWide(std::to_string(postCheckPass)) +
                Text("KYS_Log_ApplyingPOSTCHECKIterationfor:2") + wideTitle,
            kPostCheckTint);
    }
    // What this pass applied (reported once) and what it skipped.
    int lines = 0;
    for (std::size_t k = 0; k < work.Actions.size(); ++k) {
      const TCTGElement* a = work.Actions[k];
      if (reported[k] || a->ObjectKind == ctg_kind::SolvePowerFlow || a->Action == ctg_action::OpenCBs) continue;
      if (a->Applied) {
        Tinted(Text("KYS_Log_APPLYING") + UTF8ToWide(a->SGGetField(499, 0, 0, 0)), tint);
        reported[k] = true;
        ++lines;
      } else if (work.Status[k] != ctg_status::Never) {
        Tinted(Text("KYS_Log_SKIPPING") + UTF8ToWide(a->SGGetField(499, 0, 0, 0)), tint);
        ++lines;
      }
    }
    if (lines == 0) Tinted(u"Warning: No contingency actions performed", kRed);
    Tinted(kFrame, tint, true);

    if (!islandsSound && ps.ValidateIslandSlacks()) ps.DetermineIslands(true, true);
    islandsSound = false;
    EstimateNewlyEnergizedBusVoltages(ps);
    // Buses the contingency energized or cut off; the load and generation cut off.
    const std::uint64_t statusNow = LoadGatherStamp();
    const bool walk = statusNow != marksStamp || ps.Buses().size() != marks.size();
    for (std::size_t b = 0; walk && b < ps.Buses().size() && b < marks.size(); ++b) {
      TBus* bus = ps.Buses()[b];
      if (bus->IsConnected() && marks[b] == 0) {
        marks[b] = kEnergized;
      } else if (!bus->IsConnected() && marks[b] == 1) {
        marks[b] = kDeEnergized;
        // Load thrown over to an energized throw-over bus is served there, not lost.
        if (!cutOff.TakeFirst(bus)) continue;
        const double load = NominalLoadMW(*bus);
        if (!bus->ThrowOverLoad()) loadMW += static_cast<float>(load);
        genMW += static_cast<float>(SumOnlineGenMWAtBus(*bus));
      }
    }
    marksStamp = statusNow;
    // Live parts cut off from the rest: their load and generation are lost to it as well.
    const std::vector<std::vector<TBus*>> parts = cutOff.LiveParts(ps);
    for (const auto& part : parts)
      for (const TBus* bus : part)
        if (cutOff.TakeFirst(bus)) {
          loadMW += static_cast<float>(NominalLoadMW(*bus));
          genMW += static_cast<float>(SumOnlineGenMWAtBus(*bus));
        }
    if (snapshot) snapshot->Capture(false, false);
    // A part that may have to be dropped is dropped from the state before its solution.
    std::unique_ptr<TSystemState> beforeParts;
    if (applied && !parts.empty()) {
      beforeParts = std::make_unique<TSystemState>(ps, false);
      beforeParts->Capture(false, false);
    }
    if (applied) {
      bool changed = false;
      iterations = SolvePowerFlow(method, ps, changed, passFlag, solutionKind, true, true, -1);
      if (ps.GetSolutionStatus() != 0 && snapshot) {
        Frame(Text("KYS_Log_FailedsolutionAttemptingRobustSolutionProcessfor") + wideTitle, kRed);
        snapshot->Restore(false, true, true);
        iterations = RobustSolutionProcess(ps, changed, passFlag, false, kind);
      }
      if (ps.GetSolutionStatus() != 0 && beforeParts)
        iterations = DropUnsolvableParts(ps, *beforeParts, parts, method, passFlag, solutionKind, droppedParts);
    }
    for (TArea* area : ps.Areas()) area->ContingencyMWChange = 0;
    solved = ps.GetSolutionStatus() == 0;
    if (solved) {
      ++group;
      if (group <= groups) {
        applied = applyGroup(group, false);
      } else {
        applied = hasPostCheck && applyGroup(-1, true);
        ++postCheckPass;
      }
    }
    if (header) LowerLogNestingLevel();
    if (!(solved && ((applied && postCheckPass <= KyMaxPostCheckPasses) || (groups > 0 && postCheckPass == 0))))
      break;
  }
  // POSTCHECK actions applied by the evaluation after the last allowed pass would leave the
  // case unsolved: solve once more.
  if (solved && applied && postCheckPass > KyMaxPostCheckPasses) {
    bool changed = false;
    iterations = SolvePowerFlow(method, ps, changed, passFlag, solutionKind, true, true, -1);
    solved = ps.GetSolutionStatus() == 0;
  }
  return solved;
}

bool ApplyAndSolveContingency(TCtgRec& record, int kind, TPowerSystem& ps, bool passFlag, int& iterations) {
  const TInProgress inProgress(ps);
  const TCountedRecordScope counted(record, kind);
  const std::int32_t tint = record.GetLogTint();
  if (!tCountedRecord) AddMessageToLog(u"", false);
  Frame(Text("KYS_Log_SolvingContingency") + UTF8ToWide(record.GetName()), tint);
  const bool robust = TCTGOptions::getRetryRobustSolutionProcess() && kind != KyCTGKindPV &&
                      kind != KyCTGKindPVStudy && kind != KyCTGKindQV && kind != KyCTGKindTransfer;

  // The post-contingency auxiliary file: the record's own, else the options'.
  const std::string own = TrimCopy(record.CtgFileName);
  const bool specific = !own.empty();
  const std::string name = specific ? own : TrimCopy(TCTGOptions::getCtgFileName(1));
  if (!name.empty()) {
    bool fromCaseFolder = false;
    const std::string path = FindPostContingencyFile(ps, name, fromCaseFolder);
    const std::u16string prefix = specific ? u"SPECIFIC " : u"";
    if (!path.empty()) {
      TKyGenericDataModel* model = &ps;
      LoadAuxFileWithMessages(path, model, GetKyLogSink(), nullptr, KyCreateWithoutAsking, false);
      Tinted((specific ? u"Loaded SPECIFIC Post-Contingency Auxiliary File " : u"Loaded Post-Contingency Auxiliary File ") +
                 UTF8ToWide(name),
             tint);
      if (fromCaseFolder)
        Tinted(prefix + u"Post-Contingency Auxiliary File loaded from the case directory: " + UTF8ToWide(path), tint);
    } else {
      Red(u"Warning: " + prefix + u"Post-Contingency Auxiliary File does not exist " + UTF8ToWide(name));
    }
  }

  // Line-drop compensation of the units that use it after contingencies.
  int compensating = 0, regulating = 0;
  for (TGen* gen : ps.Gens()) {
    if (gen->GetLDCUse() != 2 || !gen->IsOnline(false)) continue;
    const int how = gen->ActivateLDC();
    if (how == 1) ++compensating;
    if (how == 2) ++regulating;
  }
  auto count = [&](int n, std::u16string_view text) {
    if (n > 0) Tinted(UTF8ToWide(std::to_string(n)) + u" " + std::u16string(text), tint);
  };
  count(compensating, u"generators changed to use Line-Drop Compensation due to Use LDC_RCC Option.");
  count(regulating,
        u"generators changed to regulate their terminal bus due to Use LDC_RCC Option with a very small XLDC_RCC.");

  // Post-contingency generator settings.
  const std::vector<TGen*> moved = record.ChangedGenerators(ps);
  int maxCount = 0, minCount = 0, agcOn = 0, agcOff = 0, factors = 0;
  for (TGen* gen : ps.Gens()) {
    const bool isMoved = std::find(moved.begin(), moved.end(), gen) != moved.end();
    const float response = gen->GetCTGMakeUpGen();
    if (!isMoved && gen->GetStatus() && response >= 0) {
      const float p = static_cast<float>(gen->GetMW(false));
      if (gen->GetMWMax() > p + response) {
        gen->SetMWMax(p + response);
        ++maxCount;
      }
      if (gen->GetMWMin() < p - response) {
        gen->SetMWMin(p - response);
        ++minCount;
      }
    }
    if (gen->GetPostCTGPreventAGC() == 1) {
      if (gen->GetAGC()) ++agcOff;
      gen->SetAGC(false);
    } else if (gen->GetPostCTGPreventAGC() == 2) {
      if (!gen->GetAGC()) ++agcOn;
      gen->SetAGC(true);
    }
    const float factor = gen->GetParFac(1);
    if (factor >= 0) {
      if (factor != gen->GetParFac(0)) ++factors;
      gen->SetParFac(0, factor);
    }
  }
  count(maxCount, u"generators changed maximum MW limit due to Maximum MW Response in Post-Contingency Options.");
  count(minCount, u"generators changed minimum MW limit due to Maximum MW Response in Post-Contingency Options.");
  count(agcOn, u"generators changed AGC status to YES due to Post-Contingency AGC Options.");
  count(agcOff, u"generators changed AGC status to NO due to Post-Contingency AGC Options.");
  count(factors, u"generators changed participation factor due to Post-Contingency AGC Options.");

  // Solution option overrides and the caller kind's settings, for this thread and call.
  TSolutionOptionsScope scope;
  if (!record.IgnoreSolutionOptions &&
      (!TrimCopy(record.SolutionOptionNames).empty() || !TrimCopy(TCTGOptions::getSolutionOptionNames()).empty()))
    ApplyCTGSolutionOptions(record, scope);
  if (kind == KyCTGKindPV || kind == KyCTGKindPVStudy || kind == KyCTGKindQV || kind == KyCTGKindTransfer) {
    scope.Values().MinVoltSLoad = 0;
    scope.Values().MinVoltILoad = 0;
  }
  if (kind == KyCTGKindTransfer) scope.Values().AllowMultIslands = false;

  std::vector<std::string> dropped;
  const bool solved = ApplyActionsInGroups(record, kind, ps, "Contingency" + record.GetName(),
                                           TCTGOptions::getUseAreaPartsMakeUpPower(), robust, &ps,
                                           TCTGOptions::getActionStatus(), record.LoadMWLost, record.GenMWLost,
                                           iterations, passFlag, &dropped);
  // What occurred: the actions applied and skipped, and the parts dropped. The actions keep
  // their applied marks for the caller (the log's making clears them).
  TCTGExpandedActions expanded;
  record.ExpandActions(expanded, &ps);
  std::vector<std::uint8_t> marks;
  for (const TCTGElement* a : expanded.Actions) marks.push_back(a->Applied);
  TWhatOccurredDuringCTGRecList occurred(&record);
  BuildWhatOccurred(record, ps, occurred);
  for (std::size_t k = 0; k < expanded.Actions.size(); ++k) expanded.Actions[k]->Applied = marks[k];
  if (!dropped.empty()) {
    std::vector<std::string> applied, skipped;
    bool inSkipped = false;
    for (const std::string& line : record.WhatOccurred) {
      if (line == "Skipped:") inSkipped = true;
      (inSkipped ? skipped : applied).push_back(line);
    }
    if (applied.empty()) applied.push_back("Applied:");
    for (const std::string& part : dropped)
      applied.push_back("  " + part + " | | | | dropped: it could not be solved on its own");
    applied.insert(applied.end(), skipped.begin(), skipped.end());
    record.WhatOccurred = std::move(applied);
  }
  return solved;
}

bool ApplyAndSolveContainer(TCTGRecNaked& container, int kind, TPowerSystem& ps, bool passFlag, int& iterations) {
  if (auto* record = dynamic_cast<TCtgRec*>(&container))
    return ApplyAndSolveContingency(*record, kind, ps, passFlag, iterations);
  float load = 0, gen = 0;
  return ApplyActionsInGroups(container, kind, ps, container.Class().objectName(), 2, false, nullptr,
                              ctg_status::Check, load, gen, iterations, passFlag);
}

void ComputeContingencyRankIndices(TPowerSystem& ps, float& index0, float& index1) {
  TContingencyRankSums sums;
  const bool dc = TPowerSystem::UseDCApprox();
  const double base = GetDisplaySBase();
  // The branch array in list order (the sums keep their order), the status, ratings and
  // stored flows of the branch a few places on asked for ahead: each branch would otherwise
  // wait on the one before it. Hints only.
  const std::vector<TTRLine*>& branches = ps.BranchesInListOrder();
  constexpr std::size_t kAhead = 8;
  for (std::size_t k = 0; k < branches.size(); ++k) {
    if (k + kAhead < branches.size()) {
      TTRLine& further = *branches[k + kAhead];
      __builtin_prefetch(&std::as_const(further).GetRatings());
      __builtin_prefetch(&further.StoredFlows());
    }
    AddContingencyRankTerms(ps, *branches[k], dc, base, sums);
  }
  index0 = sums.Index0;
  index1 = sums.Index1;
}

}  // namespace ky
