/*
 * Estimates each contingency's post-change flows by superposition instead of solving the case, and
 * turns those over their limits into violations. PrepareDCFastMonitoring or
 * BuildLODFMonitoredLines runs first: they choose the monitored branches and number them through
 * the LODF index kept on each branch. A screening then clears the record's results, applies its
 * monitoring exceptions, gets its switched branches and injection changes, solves a small system
 * for the switched branches' interaction, and adds the weighted factors to the base flows. The
 * actions and injection angles are members overwritten by each record, while the factorized
 * matrices and the per-line caches are shared by records until a refactor is asked for.
 */
#include "analysis/sensitivity/LinearContingency.h"

#include <algorithm>
#include <cmath>

#include "analysis/sensitivity/LinearScreening.h"
#include "case/CTGSet.h"
#include "case/FastMonitoring.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceLinks.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr int KyCTGApplication = 4;

// The base-case rule of the contingency options for a quantity (0 flows, 3 interfaces).
TFastMonitoring::TBuildOptions ContingencyMonitoring(int kind) {
  TFastMonitoring::TBuildOptions o;
  o.Application = kind;
  o.Buses = false;
  o.MergedAwayBuses = false;
  o.Branches = true;
  o.Interfaces = true;
  return o;
}

// The branches the set's contingencies to run switch, each once.
std::vector<TTRLine*> ContingencyBranches(TPowerSystem& ps, const TCTGSet& set) {
  // The linear search keeps first-seen order, which matters because BuildLODFMonitoredLines
  // numbers the branches in the order returned here.
  std::vector<TTRLine*> all;
  std::vector<TTRLine*> one;
  for (TCtgRec* record : set.GetContingencyList()) {
    CollectOpenedBranches(*record, one, ps);
    for (TTRLine* b : one)
      if (std::find(all.begin(), all.end(), b) == all.end()) all.push_back(b);
  }
  return all;
}

// The record's monitoring exceptions as a special monitoring list; none when it ignores them
// or has none.
std::unique_ptr<TSpecialMonitoringList> SpecialListOf(const TCtgRec& record) {
  // An empty list is also returned as null, so the callers need only one test for whether the
  // record has exceptions to apply.
  if (record.UseMonitoringExceptions == 1 || !record.Exceptions) return nullptr;
  auto list = std::make_unique<TSpecialMonitoringList>();
  for (int i = 0; i < record.Exceptions->Count(); ++i)
    if (const TCTGSpecialLimitMonitoring* e = record.Exceptions->Items(i); e && e->Element)
      list->Entries.push_back({e->Element, e->Status, nullptr, nullptr, nullptr});
  if (list->Entries.empty()) return nullptr;
  return list;
}

// The limit (per unit) a branch has in contingency analysis: its rating of the limit set's
// contingency rating set times the set's percentage.
double ContingencyLimit(TPowerSystem& ps, TTRLine& branch) {
  // The rating is looked up on a temporary entry because a branch being closed may have no entry
  // of its own in the monitoring list. RatingPercent is in units of the display base: 250 on a
  // base of 100 gives 2.5 per unit. A zero base gives 0, which the checks take as no limit.
  TFastMonLine entry(&branch);
  TFastMonitoring(&ps).UpdateLine(entry, KyCTGApplication);
  const double base = GetDisplaySBase();
  return base != 0 ? entry.RatingPercent / base : 0.0;
}

// A switched branch being closed is checked when the record's exception says so (Include),
// or by its limit group and the limit-monitoring test (no exception, or Default).
bool ClosingBranchMonitored(const TPowerSystem& ps, const TSpecialMonitoringList* special, const TTRLine& branch) {
  // The first entry for this branch with an action other than 2 decides. An action of 2 leaves the
  // question open, so the loop goes on and may end in the limit group test below.
  if (special)
    for (const TSpecialMonitoringList::TEntry& e : special->Entries)
      if (e.Object == &branch) {
        if (e.Action == 0) return true;
        if (e.Action != 2) return false;
      }
  const int group = branch.GetLimitGroup();
  if (group <= 0) return false;
  const interfacelinks::TLimitSetView set = interfacelinks::LimitSetOf(&ps, group);
  return set.Exists && !set.Disabled &&
         branch.IsMonitored(KyCTGApplication, TLimMonOptions::getLMS_IgnoreRadial(), false, false);
}

// The factors of the switched branches of one screening.
struct TFactors {
  // By switched branch: the factor of every listed branch (by its LODF index).
  std::vector<std::vector<double>> OnLines;
  // By switched branch i: the factor of switched branch j.
  std::vector<std::vector<double>> OnSwitched;
  // With the angle update: the angles of each switched branch's unit pair and its self factor.
  std::vector<std::vector<double>> Angles;
  // Angles and Self are filled only when the angle update is asked for; otherwise both stay empty
  // and must not be indexed.
  std::vector<double> Self;
  // The post-change flows of M y = F.
  std::vector<double> Y;
  std::vector<std::vector<double>> M;
};

// The index is a single field on the branch, rewritten whenever another monitoring list is
// numbered, so a value in range proves nothing by itself. Looking the branch up again in the given
// list rejects an index that belongs to another one. The branch must not be null.
bool IndexedIn(const TTRLine* b, const std::vector<TTRLine*>& lines) {
  const std::int32_t i = b->GetLODFIndex();
  return i >= 0 && static_cast<std::size_t>(i) < lines.size() && lines[static_cast<std::size_t>(i)] == b;
}

}  // namespace

// Signature of the topology, compared for exact equality. Bus numbers, status, reactance and list
// position all enter, and the two ends are weighted differently so that reversing a branch changes
// it. A first branch from bus 1 to bus 2 contributes about sqrt(500001) = 707.1 when closed and
// -707.1 when open, plus its reactance term, so opening it moves the code by about 1414.
double LinearCaseCode(TPowerSystem& ps) {
  double code = ps.BusCount();
  int k = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    ++k;
    const double from = b->GetFromBus() ? b->GetFromBus()->GetBusNum() : 0;
    const double to = b->GetToBus() ? b->GetToBus()->GetBusNum() : 0;
    code += std::sqrt(from + 250000.0 * to) * (b->IsClosed() ? 1.0 : -1.0) * (1.0 + k * 1e-6) +
            b->GetDCReactance() * (1.0 + k * 1e-3);
  }
  return code;
}

// Gathers the base-case monitoring into a local object and builds from it the DC monitoring that
// ScreenContingencyDC later finds on the case. The switched branches are passed along so that they
// are numbered with the monitored ones.
void PrepareDCFastMonitoring(TPowerSystem& ps, TCTGSet& set, int kind, bool singleMode) {
  const TFastMonitoring::TBuildOptions options = ContingencyMonitoring(kind);
  TFastMonitoring collected(&ps);
  collected.Evaluate(options, false);
  auto monitoring = std::make_unique<TDCFastMonitoring>(&ps, kind, 1, ContingencyBranches(ps, set), &collected);
  monitoring->SetTTRLineLODFIndex();
  if (!singleMode) {
    // Factor vectors stored on the branches are positional, so they hold only for the same
    // monitored list and the same topology. If either signature differs they are cleared before
    // the new signatures are recorded; ScreenContingencyDC then fills them again as it goes. In
    // single mode the stored factors are left as they are.
    if (TCTGOptions::getCTGStoreLODFS() != 0) {
      const double monitoredCode = monitoring->DCMonLinesCode();
      const double caseCode = LinearCaseCode(ps);
      if (!set.GetLODFStored() || monitoredCode != set.GetMonitoredLineSignature() ||
          caseCode != set.GetCaseSignature())
        set.ClearStoredLODFs();
      set.SetLODFStored(monitoredCode, caseCode);
    } else {
      set.ClearStoredLODFs();
    }
  }
  ps.SetDCFastMonitoring(std::move(monitoring));
}

// Numbers the branches for ScreenContingencyFast, which takes its line list from the set. The
// numbering must still stand when that runs: for a branch whose index was rewritten, IndexedIn
// fails and the effect of the switched branches on its flow is left out.
void BuildLODFMonitoredLines(TPowerSystem& ps, TCTGSet& set) {
  // Every index is cleared first, so that in add below a valid index can only come from this pass.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) b->SetLODFIndex(-1);
  TFastMonitoring& monitoring = ps.FastMonitoring();
  monitoring.SetNeedsRebuild(true);
  monitoring.Evaluate(ContingencyMonitoring(KyCTGApplication), false);
  std::vector<std::unique_ptr<TLODFMonitoredLineObject>> list;
  // Adds a branch once and merges its roles. A branch monitored directly and also part of an
  // interface gets one entry with both bits set, in the initial as well as the run flags. The
  // index gives the earlier entry without searching the list.
  auto add = [&list](TTRLine* b, std::uint8_t role) {
    if (!b) return;
    const std::int32_t i = b->GetLODFIndex();
    if (i >= 0 && static_cast<std::size_t>(i) < list.size() && list[static_cast<std::size_t>(i)]->Branch == b) {
      list[static_cast<std::size_t>(i)]->InitialFlags |= role;
      list[static_cast<std::size_t>(i)]->RunFlags |= role;
      return;
    }
    b->SetLODFIndex(static_cast<std::int32_t>(list.size()));
    list.push_back(std::make_unique<TLODFMonitoredLineObject>(b, role));
  };
  for (const auto& e : monitoring.Lines()) add(e->Branch, KyDCMonDirect);
  for (const auto& e : monitoring.Interfaces()) {
    e->Interface->BuildMonitoredBranchList(true);
    for (TTRLine* b : e->Interface->MonitoredBranches()) add(b, KyDCMonInterface);
  }
  for (TTRLine* b : ContingencyBranches(ps, set)) add(b, KyDCMonContingency);
  set.LODFMonitoredLines() = std::move(list);
}

// Prepares the factor calculator and the injection solver with the same settings, so that flow
// terms taken from one fit the angles of the other. Nothing here notices a change of status or
// reactance in the case: the caller must set refactor for that. After a failed preparation ready_
// stays false and the next call tries again.
bool TLinearContingencyScreening::EnsureFactored(bool& refactor) {
  const bool phaseShifters = TCTGOptions::getCTG_CalculationMethod() == 2;
  if (refactor || !ready_ || phaseShifters != phaseShifters_) {
    ready_ = calc_.Prepare(ps_, phaseShifters, false) && solver_.Prepare(ps_, phaseShifters, false);
    phaseShifters_ = phaseShifters;
    topologyKey_ = LinearCaseCode(ps_);
    topology_.Build(ps_);
    // The cached terms and facts hold values read from the matrix and from branch statuses and
    // reactances, so they go out together with the old factorization.
    termLines_.clear();
    terms_.clear();
    factLines_.clear();
    factEntries_.clear();
    facts_.clear();
    refactor = false;
  }
  return ready_;
}

namespace {

// The shared part of both screenings: the factors of the switched branches over Lines, then
// M y = F. Stored factor vectors on the branches are used when UseStored and written back
// when Store. False when a factor could not be computed.
class TFactorBuilder {
 public:
  // Terms: the lines' flow terms of the calculator's matrix, by line (none: read from the
  // branches).
  TFactorBuilder(TLODFCalculator& calc, const std::vector<TTRLine*>& lines, int& computed,
                 const std::vector<TDCSensitivitySolver::TFlowTerm>* terms = nullptr)
      : calc_(calc), lines_(lines), computed_(computed), terms_(terms) {}

  // Fills f with one row per switched branch, either from the factors stored on the branch or from
  // a new solve. On false f is only partly filled and must not be used.
  bool Build(const std::vector<TTRLine*>& switched, bool useStored, bool store, bool angles, TFactors& f) {
    const std::size_t n = switched.size();
    f = TFactors();
    f.OnLines.resize(n);
    f.OnSwitched.assign(n, std::vector<double>(n, 0.0));
    if (angles) {
      f.Angles.resize(n);
      f.Self.assign(n, 0.0);
    }
    // Stored vectors cover only the listed lines, so the factors between switched branches can be
    // read from them only if each switched branch is itself in the list.
    const bool allIndexed = std::all_of(switched.begin(), switched.end(), [&](const TTRLine* b) { return IndexedIn(b, lines_); });
    for (std::size_t i = 0; i < n; ++i) {
      TTRLine* k = switched[i];
      std::vector<float>& kept = k->StoredLODFs();
      // Stored vectors hold no angles, so the angle update always solves anew. The size test turns
      // away a branch with nothing stored yet, or one stored for a list of another length.
      if (useStored && !angles && allIndexed && kept.size() == lines_.size()) {
        f.OnLines[i].assign(kept.begin(), kept.end());
      } else {
        // The case still has its original statuses, so a closed branch here is one that will open
        // and an open one is one that will close.
        if (!calc_.ComputeOutageAngles(k, k->IsClosed() ? KyLODFOutage : KyLODFClosure)) return false;
        ++computed_;
        bool ok = true;
        f.OnLines[i].resize(lines_.size());
        if (terms_ && terms_->size() == lines_.size()) {
          for (std::size_t l = 0; l < lines_.size(); ++l) f.OnLines[i][l] = calc_.LODFValue(*lines_[l], (*terms_)[l], ok);
        } else {
          for (std::size_t l = 0; l < lines_.size(); ++l) f.OnLines[i][l] = calc_.LODFValue(*lines_[l], ok);
        }
        // Taken straight from the solve, so this works for switched branches outside the list too.
        // The diagonal entry is the branch's factor for its own change; Solve ignores it, but the
        // checks use it to get the flow of a branch being closed.
        for (std::size_t j = 0; j < n; ++j) f.OnSwitched[i][j] = calc_.LODFValue(*switched[j], ok);
        if (angles) {
          f.Angles[i] = calc_.Angles();
          f.Self[i] = calc_.OutageSelfFactor(ok);
        }
        if (store) kept.assign(f.OnLines[i].begin(), f.OnLines[i].end());
        continue;
      }
      for (std::size_t j = 0; j < n; ++j)
        f.OnSwitched[i][j] = f.OnLines[i][static_cast<std::size_t>(switched[j]->GetLODFIndex())];
    }
    return true;
  }

  // Y = M^-1 F with M(j, i) = -factor of j for the change of i, 1 on the diagonal.
  static bool Solve(const std::vector<double>& flows, TFactors& f) {
    // Each switched branch's flow depends on the changes of the others. With F = (1.0, 0.5), a
    // factor of 0.2 on the second for the first and 0.4 on the first for the second: y0 = 1.0 +
    // 0.4 y1 and y1 = 0.5 + 0.2 y0, so y0 = 1.304 and y1 = 0.761. With no switched branches there
    // is nothing to solve and the result is true. A false result means the system could not be
    // solved.
    const std::size_t n = flows.size();
    f.M.assign(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) f.M[j][i] = j == i ? 1.0 : -f.OnSwitched[i][j];
    f.Y = flows;
    return n == 0 || SolveSmallDense(f.M, f.Y);
  }

  // The sensitivity row of a monitored branch solved with the transposed M.
  static std::vector<double> SensitivityRow(const TFactors& f, std::size_t line) {
    // The flow change on the line is the sum of Y[i] times its factors, with Y = M^-1 F. Solving
    // the transposed system with the factors on the right side gives the same change as a row
    // times F, so entry i is the line's sensitivity to the pre-change flow of switched branch i. A
    // failed solve gives zeros.
    const std::size_t n = f.Y.size();
    std::vector<std::vector<double>> t(n, std::vector<double>(n, 0.0));
    std::vector<double> row(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      row[i] = f.OnLines[i][line];
      for (std::size_t j = 0; j < n; ++j) t[i][j] = f.M[j][i];
    }
    if (!SolveSmallDense(t, row)) row.assign(n, 0.0);
    return row;
  }

 private:
  TLODFCalculator& calc_;
  const std::vector<TTRLine*>& lines_;
  int& computed_;
  const std::vector<TDCSensitivitySolver::TFlowTerm>* terms_;
};

// The run flags of the DC monitoring come back to their initial state on every path.
class TDCFlagsRestore {
 public:
  explicit TDCFlagsRestore(TDCFastMonitoring& m) : m_(m) {}
  ~TDCFlagsRestore() { m_.RestoreRunMonitorStatusToInitialStatus(nullptr); }
  TDCFlagsRestore(const TDCFlagsRestore&) = delete;
  TDCFlagsRestore& operator=(const TDCFlagsRestore&) = delete;

 private:
  TDCFastMonitoring& m_;
};

// The same guard for the fast monitoring: exceptions change the run flags for one record only, and
// an early return would otherwise leave them set for the next one.
class TFastFlagsRestore {
 public:
  explicit TFastFlagsRestore(TFastMonitoring& m) : m_(m) {}
  ~TFastFlagsRestore() { m_.RestoreRunFlags(nullptr); }
  TFastFlagsRestore(const TFastFlagsRestore&) = delete;
  TFastFlagsRestore& operator=(const TFastFlagsRestore&) = delete;

 private:
  TFastMonitoring& m_;
};

// Runs before the skip tests of both screenings, so a record that is skipped or fails ends with no
// violations and zero ranks, yet marked as processed.
void ResetResults(TPowerSystem& ps, TCtgRec& record) {
  TLimitViolChain none;
  record.TakeViolations(ps, none);
  record.RankValue0 = record.RankValue1 = 0;
  record.SetProcessed(true);
}

}  // namespace

// Rebuilt only when the list differs, since records of one run normally share it. A null branch
// gets an empty term so that positions still match the list. The reference is good until a call
// with another list or a refactor, and TFactorBuilder keeps a pointer to it.
const std::vector<TDCSensitivitySolver::TFlowTerm>& TLinearContingencyScreening::FlowTerms(
    const std::vector<TTRLine*>& lines) {
  if (termLines_ != lines) {
    termLines_ = lines;
    terms_.clear();
    for (const TTRLine* b : lines) terms_.push_back(b ? calc_.Solver().FlowTermOf(*b) : TDCSensitivitySolver::TFlowTerm());
  }
  return terms_;
}

// One fact per monitoring entry, in the same order as monitoring.Lines(). The cache is keyed by
// the line list and the address of each entry, not by status or reactance; those are refreshed
// only when EnsureFactored drops the cache, so call this after ApplyLinearForm.
const std::vector<TLinearContingencyScreening::TLineFacts>& TLinearContingencyScreening::LineFacts(
    const TFastMonitoring& monitoring, const std::vector<TTRLine*>& lines) {
  const auto& entries = monitoring.Lines();
  bool same = factLines_ == lines && factEntries_.size() == entries.size();
  for (std::size_t m = 0; same && m < entries.size(); ++m) same = factEntries_[m] == entries[m].get();
  if (same) return facts_;
  factLines_ = lines;
  factEntries_.clear();
  facts_.clear();
  for (const auto& e : entries) {
    const TTRLine* b = e->Branch;
    factEntries_.push_back(e.get());
    facts_.push_back({IndexedIn(b, lines) ? b->GetLODFIndex() : -1, b->IsClosed(), b->GetDCReactance()});
  }
  return facts_;
}

// Leaves the record's switched branches and injections in actions_ and the angles they cause in
// injectionAngles_, replacing those of the record before. The record is marked applied here, so a
// caller that fails later must set that back to 0.
bool TLinearContingencyScreening::ApplyLinearForm(TCtgRec& record, bool& refactor) {
  if (!EnsureFactored(refactor)) return false;
  BuildLinearActions(ps_, record, actions_, topologyKey_, &topology_);
  record.SetApplied(1);
  injectionAngles_.clear();
  if (actions_.HasEffect) solver_.SolveInjection(actions_.InjectionChange, injectionAngles_);
  return true;
}

double TLinearContingencyScreening::InjectionFlow(const TTRLine& branch) {
  return actions_.HasEffect ? solver_.FlowChangeAnyStatus(branch, injectionAngles_) : 0.0;
}

// Keeps the flow changes by position in lines, as InjectionChangeFlow reads them. Lines that are
// null or not monitored stay at 0, and with no injection effect nothing is allocated.
void TLinearContingencyScreening::KeepInjectionFlows(TCtgRec& record, const std::vector<TTRLine*>& lines,
                                                     const std::function<bool(std::size_t)>& monitored) {
  if (!actions_.HasEffect) return;
  auto flows = std::make_unique<std::vector<float>>(lines.size(), 0.0F);
  // The injection solver's matrix is laid out as the factor calculator's: the same terms.
  const std::vector<TDCSensitivitySolver::TFlowTerm>& terms = FlowTerms(lines);
  for (std::size_t l = 0; l < lines.size(); ++l)
    if (lines[l] && monitored(l))
      (*flows)[l] = static_cast<float>(TDCSensitivitySolver::FlowChangeAnyStatus(terms[l], injectionAngles_));
  record.InjectionChangeFlows = std::move(flows);
}

// The right side F: each switched branch's from-end flow after the injection changes but before
// any switching, per unit. A flow of 0.8 with an injection effect of -0.1 enters as 0.7. The
// any-status calls are needed because the list also holds open branches that are to close.
std::vector<double> TLinearContingencyScreening::SwitchedFlows() {
  const bool dc = TPowerSystem::UseDCApprox();
  std::vector<double> flows;
  for (TTRLine* b : actions_.SwitchedBranches)
    flows.push_back(b->GetMWFlowAtBusAnyStatus(b->GetFromBus(), dc) + InjectionFlow(*b));
  return flows;
}

// MW-only screening against the DC monitoring, which must already be on the case. With
// updateAngles it also writes the estimated angles to the buses, and then it runs even for a
// record marked to be skipped.
bool TLinearContingencyScreening::ScreenContingencyDC(TCtgRec& record, bool& refactor, bool updateAngles) {
  ResetResults(ps_, record);
  TDCFastMonitoring* dc = ps_.DCFastMonitoring();
  if ((record.GetSkip() && !updateAngles) || !dc) return false;
  TDCFlagsRestore restore(*dc);
  const std::unique_ptr<TSpecialMonitoringList> special = SpecialListOf(record);
  if (special) {
    dc->SetSpecMonPointers({special.get()});
    dc->SetRunMonitorStatus(*special, record.UseMonitoringExceptions == 2);
  }
  if (!ApplyLinearForm(record, refactor)) return false;
  auto injectionFlow = [this](const TTRLine& b) { return InjectionFlow(b); };

  std::vector<TTRLine*> lines;
  for (const auto& line : dc->DCMonLines()) lines.push_back(line->Branch);
  KeepInjectionFlows(record, lines, [dc](std::size_t l) {
    return (dc->DCMonLines()[l]->RunFlags & (KyDCMonDirect | KyDCMonInterface)) != 0;
  });
  const std::vector<TTRLine*>& switched = actions_.SwitchedBranches;
  const std::size_t n = switched.size();
  TCTGSet* set = record.Set();
  // Using and storing go together: the first record to switch a branch stores its factors and
  // later records reuse them. GetLODFStored shows that PrepareDCFastMonitoring has matched the set
  // to the present signatures.
  const bool keep = set && TCTGOptions::getCTGStoreLODFS() != 0 && set->GetLODFStored();
  TFactors f;
  TFactorBuilder builder(calc_, lines, computed_, &FlowTerms(lines));
  if (!builder.Build(switched, keep, keep, updateAngles, f)) {
    record.SetApplied(0);
    return false;
  }
  if (!TFactorBuilder::Solve(SwitchedFlows(), f)) {
    record.SetApplied(0);
    return false;
  }

  const double sb = GetSBase();
  const TBaseCaseRule flowRule = ContingencyBaseCaseRule(0);
  const TBaseCaseRule interfaceRule = ContingencyBaseCaseRule(3);
  TLimitViolChain chain;
  double rankLoading = 0;
  double rankReactance = 0;
  // Tests one branch, with flow, limit and base given per unit. The ranks are summed before any
  // return, so branches within their limits count too: 120 MW against 100 MW adds 1.44 to the
  // loading rank and, with a reactance of 0.05, 720 to the reactance rank. A branch without a
  // limit adds only to the latter.
  auto check = [&](TTRLine& branch, double flow, double limit, double base, const TDCFastMonLine* entry,
                   std::size_t line) {
    const double flowMW = std::fabs(flow) * sb;
    const double limitMW = limit * sb;
    if (limitMW > 0) rankLoading += (flowMW / limitMW) * (flowMW / limitMW);
    rankReactance += flowMW * flowMW * branch.GetDCReactance();
    if (limitMW <= 0) return;
    // The callback is optional and is asked only up to 1.0002 times the limit, that is 100.02 MW
    // for a limit of 100. A listed branch is then reported even when it does not violate, with
    // kIncludeAlways set.
    const bool report = ListedNearLimit && flowMW <= 1.0002 * limitMW && ListedNearLimit(record, branch);
    bool violating = flowMW >= limitMW;
    const double baseMW = std::fabs(base) * sb;
    bool change = false;
    // The rule may alter violating, so it must run before the test below. 100 / limitMW turns MW
    // into percent of the limit: with a limit of 200 MW, a rise of 30 MW over the base flow is 15
    // percent.
    TLimitViol::ApplyBaseCaseRule(violating, flowRule, 100.0 / limitMW, baseMW > limitMW, flowMW - baseMW, change);
    if (!violating && !report) return;
    // Nothing here deletes v. It is given the tail of the chain, and the chain goes to the record
    // in TakeViolations at the end. The sign of the flow picks the sending end: from bus and 1
    // when it is zero or positive, to bus and -1 otherwise.
    auto* v = new TDCCALimitViol(&ps_, &branch, flow >= 0 ? branch.GetFromBus() : branch.GetToBus(),
                                 static_cast<std::int8_t>(flow >= 0 ? 1 : -1), lv_kind::BranchMVA,
                                 static_cast<float>(flowMW), static_cast<float>(limitMW), chain.Tail());
    if (special && entry)
      v->SetMonitorOverride((entry->InitialFlags & KyDCMonDirect) != 0, (entry->RunFlags & KyDCMonDirect) != 0);
    v->BaseCaseValue = static_cast<float>(baseMW);
    v->SetFlag(TLimitViol::kHasBaseCaseValue, true);
    v->SetFlag(TLimitViol::kIsChange, change);
    v->SetFlag(TLimitViol::kIncludeAlways, report);
    // One sensitivity per switched branch. A line equal to lines.size() is the callers' mark for a
    // branch without factors in the list, and such a violation gets none.
    if (n > 0 && line < lines.size()) {
      const std::vector<double> row = TFactorBuilder::SensitivityRow(f, line);
      v->Sensitivities = std::make_unique<TKyDVector>(static_cast<int>(n));
      for (double value : row) v->Sensitivities->Add(value);
    }
  };

  const auto& entries = dc->DCMonLines();
  for (std::size_t l = 0; l < entries.size(); ++l) {
    const TDCFastMonLine& e = *entries[l];
    TTRLine* b = e.Branch;
    if (!(e.RunFlags & KyDCMonDirect) || !b->IsClosed()) continue;
    // An opened branch carries nothing afterwards, and one being closed is checked in the next
    // loop.
    if (std::find(switched.begin(), switched.end(), b) != switched.end()) continue;
    // Base flow, injection effect and switching effect add up: 0.8 + 0.05 + 0.6 * 0.25 = 1.0 per
    // unit for one switched branch with Y = 0.6 and a factor of 0.25.
    double flow = e.BaseFlow + injectionFlow(*b);
    for (std::size_t i = 0; i < n; ++i) flow += f.Y[i] * f.OnLines[i][l];
    const double base = GetDisplaySBase();
    check(*b, flow, base != 0 ? e.Limit / base : 0.0, e.BaseFlow, &e, l);
  }
  for (std::size_t i = 0; i < n; ++i) {
    TTRLine* b = switched[i];
    // Only branches that are to close are left here. They are open in the case, so the loop above
    // passed them over and their monitoring and limit are worked out separately. The base value is
    // 0 because they carried nothing.
    if (b->IsClosed() || !ClosingBranchMonitored(ps_, special.get(), *b)) continue;
    check(*b, f.Y[i] * f.OnSwitched[i][i], ContingencyLimit(ps_, *b), 0.0, nullptr,
          IndexedIn(b, lines) ? static_cast<std::size_t>(b->GetLODFIndex()) : lines.size());
  }

  for (const auto& fe : dc->DCMonInterfaces()) {
    TInterface* iface = fe->Interface;
    const double limit = fe->LimitPercent;
    // Interfaces with contingent elements are left out, since the sum below covers only the
    // monitored branches' changes.
    if (!(fe->RunFlags & KyDCMonInterface) || limit <= 0 || iface->CountContingencyElements(false) > 0) continue;
    double flow = fe->BaseFlow;
    for (std::size_t e = 0; e < fe->Branches.size(); ++e) {
      TTRLine* b = fe->Branches[e];
      const double s = e < fe->Weights.size() ? fe->Weights[e] : 1.0;
      if (!IndexedIn(b, lines)) continue;
      const auto l = static_cast<std::size_t>(b->GetLODFIndex());
      // Statuses are those before the contingency, so a branch that opens takes this path as well.
      // One that closes had no share in the base flow and takes the other path, without an
      // injection term because Y already includes it.
      if (b->IsClosed()) {
        double change = injectionFlow(*b);
        for (std::size_t i = 0; i < n; ++i) change += f.Y[i] * f.OnLines[i][l];
        flow += s * change;
      } else if (const auto sw = std::find(switched.begin(), switched.end(), b); sw != switched.end()) {
        const auto i = static_cast<std::size_t>(sw - switched.begin());
        flow += s * f.Y[i] * f.OnLines[i][l];
      }
    }
    const bool report =
        ListedNearLimit && flow <= 1.0002 * limit && ListedNearLimit(record, *iface);
    // The flow keeps its sign, so this test is met only in the interface's positive direction.
    // Limit and flow are per unit and become MW through sb.
    bool violating = flow >= limit;
    bool change = false;
    TLimitViol::ApplyBaseCaseRule(violating, interfaceRule, 100.0 / (limit * sb), fe->BaseFlow > limit,
                                  (flow - fe->BaseFlow) * sb, change);
    if (!violating && !report) continue;
    auto* v = new TDCCALimitViol(&ps_, iface, nullptr, 0, lv_kind::Interface, static_cast<float>(flow * sb),
                                 static_cast<float>(limit * sb), chain.Tail());
    v->BaseCaseValue = static_cast<float>(fe->BaseFlow * sb);
    v->SetFlag(TLimitViol::kHasBaseCaseValue, true);
    v->SetFlag(TLimitViol::kIsChange, change);
    v->SetFlag(TLimitViol::kIncludeAlways, report);
  }

  if (updateAngles) {
    // Overwrites the angles in the case, so it has to follow the flow reads above. Each switched
    // branch's unit-pair angles are scaled by its self factor and its solved flow: 0.02 * 1.25 *
    // 0.6 adds 0.015 rad. Magnitudes are kept, and a bus slot outside a vector gets no change from
    // it.
    for (TBus* bus : ps_.Buses()) {
      if (!bus->IsConnected()) continue;
      const auto slot = static_cast<std::size_t>(bus->GetTableIndex());
      double change = actions_.HasEffect && slot < injectionAngles_.size() ? injectionAngles_[slot] : 0.0;
      for (std::size_t i = 0; i < n; ++i)
        if (slot < f.Angles[i].size()) change += f.Y[i] * f.Angles[i][slot] * f.Self[i];
      bus->SetVoltPolar(bus->GetVoltPU(), bus->GetAngleRad() + change);
    }
    // Must follow the loop, which could otherwise add an angle change to the zeros set here.
    MarkIsolatedBusesDead(record);
  }

  record.TakeViolations(ps_, chain);
  record.RankValue0 = static_cast<float>(rankLoading);
  record.RankValue1 = static_cast<float>(rankReactance);
  return true;
}

// Screening against the case's fast monitoring, with both end flows and, by option, Mvar and amp
// limits. It needs the list made by BuildLODFMonitoredLines. Factors are neither read from nor
// stored on the branches here.
bool TLinearContingencyScreening::ScreenContingencyFast(TCtgRec& record, bool& refactor) {
  ResetResults(ps_, record);
  TCTGSet* set = record.Set();
  if (record.GetSkip() || !set) return false;
  TFastMonitoring& monitoring = ps_.FastMonitoring();
  TFastFlagsRestore restore(monitoring);
  const std::unique_ptr<TSpecialMonitoringList> special = SpecialListOf(record);
  if (special) {
    // The exceptions name network elements, while the fast monitoring works on its own entries, so
    // each is resolved by its type before being applied. Elements of other types keep a null
    // entry.
    for (TSpecialMonitoringList::TEntry& e : special->Entries) {
      if (const auto* b = dynamic_cast<const TTRLine*>(e.Object)) e.FastEntry = monitoring.FindLine(b);
      else if (const auto* i = dynamic_cast<const TInterface*>(e.Object)) e.FastEntry = monitoring.FindInterface(i);
      else if (const auto* bus = dynamic_cast<const TBus*>(e.Object)) e.FastEntry = monitoring.FindBus(bus);
    }
    monitoring.ApplySpecialMonitoring(*special, record.UseMonitoringExceptions == 2);
  }
  if (!ApplyLinearForm(record, refactor)) return false;
  auto injectionFlow = [this](const TTRLine& b) { return InjectionFlow(b); };

  std::vector<TTRLine*> lines;
  for (const auto& e : set->LODFMonitoredLines()) lines.push_back(e->Branch);
  KeepInjectionFlows(record, lines, [](std::size_t) { return true; });
  const std::vector<TTRLine*>& switched = actions_.SwitchedBranches;
  const std::size_t n = switched.size();
  TFactors f;
  TFactorBuilder builder(calc_, lines, computed_, &FlowTerms(lines));
  if (!builder.Build(switched, false, false, false, f) || !TFactorBuilder::Solve(SwitchedFlows(), f)) {
    record.SetApplied(0);
    return false;
  }
  // Flow change of an interface branch, which need not be in the list; outside it only the
  // injection effect is known and returned.
  auto change = [&](TTRLine& b) {
    double c = injectionFlow(b);
    if (IndexedIn(&b, lines))
      for (std::size_t i = 0; i < n; ++i) c += f.Y[i] * f.OnLines[i][static_cast<std::size_t>(b.GetLODFIndex())];
    return c;
  };

  const double sb = GetSBase();
  const double displayBase = GetDisplaySBase();
  const int measure = TCTGOptions::getReactivePowerModel();
  const bool amps = TCTGOptions::getAllowAmpLimits();
  const TBaseCaseRule flowRule = ContingencyBaseCaseRule(0);
  const TBaseCaseRule interfaceRule = ContingencyBaseCaseRule(3);
  TLimitViolChain chain;
  double rankLoading = 0;
  double rankReactance = 0;
  // One branch with its estimated end flows (per unit MW); Closing: a switched branch being
  // closed (no base-case rule, base value 0).
  auto check = [&](TTRLine& b, const TFastMonLine& e, double fromMW, double toMW, bool closing, double reactance) {
    double fromValue = std::fabs(fromMW);
    double toValue = std::fabs(toMW);
    // The estimate covers MW only, so the Mvar flow is taken as it stands in the case. An
    // estimated 0.6 with 0.8 of Mvar gives 1.0 per unit.
    if (measure == 1 || measure == 2) {
      const double qFrom = b.GetMvarFlowAtBus(b.GetFromBus(), false);
      const double qTo = b.GetMvarFlowAtBus(b.GetToBus(), false);
      fromValue = std::hypot(fromMW, qFrom);
      toValue = std::hypot(toMW, qTo);
    }
    const bool atFrom = fromValue >= toValue;
    double value = atFrom ? fromValue : toValue;
    double limit = displayBase != 0 ? e.RatingPercent / displayBase : 0.0;
    if (limit > 0) rankLoading += (value / limit) * (value / limit);
    // Here the squared flow is per unit, whereas the DC screening squares MW, so the reactance
    // ranks of the two are on different scales.
    rankReactance += value * value * reactance;
    double base = closing ? 0.0 : std::max(std::fabs(e.MWFrom), std::fabs(e.MWTo));
    const TBus* from = b.GetFromBus();
    const TBus* to = b.GetToBus();
    const TBus* end = atFrom ? from : to;
    std::uint8_t kind = lv_kind::BranchMVA;
    if (amps && e.AmpsFlag && from->GetNomVolt() > 0 && to->GetNomVolt() > 0 && from->GetVoltPU() > 0 &&
        to->GetVoltPU() > 0) {
      // Amps = MVA / (sqrt(3) * kV) * 1000 at the actual voltage. One per unit on 100 MVA at 230
      // kV is 251 A at nominal voltage and 264 A at 0.95. The limit is converted at nominal
      // voltage, so a low voltage raises the loading. The positive-voltage test above guards the
      // division.
      auto toAmps = [sb](double pu, double kv, double v) { return pu * sb / (kv * v) / std::sqrt(3.0) * 1000.0; };
      value = toAmps(value, end->GetNomVolt(), end->GetVoltPU());
      base = toAmps(base, end->GetNomVolt(), end->GetVoltPU());
      limit = toAmps(limit, from->GetNomVolt(), 1.0);
      kind = lv_kind::BranchAmp;
    } else {
      value *= sb;
      base *= sb;
      limit *= sb;
    }
    if (limit <= 0) return;
    bool violating = value > limit;
    bool changeFlag = false;
    if (!closing)
      TLimitViol::ApplyBaseCaseRule(violating, flowRule, 100.0 / limit, base > limit, value - base, changeFlag);
    if (!violating) return;
    auto* v = new TLimitViol(&ps_, &b, const_cast<TBus*>(end), static_cast<std::int8_t>(fromMW > 0 ? 1 : -1), kind,
                             static_cast<float>(value), static_cast<float>(limit), chain.Tail());
    if (special) v->SetMonitorOverride(e.InitialMonitorStatus, e.RunMonitorStatus);
    v->BaseCaseValue = static_cast<float>(base);
    v->SetFlag(TLimitViol::kHasBaseCaseValue, true);
    v->SetFlag(TLimitViol::kIsChange, changeFlag);
  };

  const std::vector<TLineFacts>& facts = LineFacts(monitoring, lines);
  const std::vector<TDCSensitivitySolver::TFlowTerm>& terms = FlowTerms(lines);
  // facts[m] and monitoring.Lines()[m] describe the same entry, as LineFacts keeps the monitoring
  // order.
  for (std::size_t m = 0; m < facts.size(); ++m) {
    const TFastMonLine& e = *monitoring.Lines()[m];
    TTRLine* b = e.Branch;
    if (!e.RunMonitorStatus) continue;
    const TLineFacts& fact = facts[m];
    const auto sw = std::find(switched.begin(), switched.end(), b);
    if (sw == switched.end()) {
      if (!fact.Closed) continue;
      // Uses the cached term when the branch is in the list, and otherwise has the solver read the
      // branch itself.
      double c = actions_.HasEffect && fact.Index >= 0
                     ? TDCSensitivitySolver::FlowChangeAnyStatus(terms[static_cast<std::size_t>(fact.Index)], injectionAngles_)
                     : injectionFlow(*b);
      if (fact.Index >= 0)
        for (std::size_t i = 0; i < n; ++i) c += f.Y[i] * f.OnLines[i][static_cast<std::size_t>(fact.Index)];
      // Each end's flow is measured into the branch, so a change raises one end and lowers the
      // other, and the base losses stay as they were. With 0.82 and -0.80 and a change of 0.10 the
      // ends become 0.92 and -0.90, and the from end is checked.
      check(*b, e, e.MWFrom + c, e.MWTo - c, false, fact.Reactance);
    } else if (!fact.Closed) {
      // A branch being closed has no base flow, so its whole flow is its solved value times its
      // own factor, equal and opposite at the two ends. A switched branch that is closed now will
      // open, and no check is made for it.
      const auto i = static_cast<std::size_t>(sw - switched.begin());
      const double c = f.Y[i] * f.OnSwitched[i][i];
      check(*b, e, c, -c, true, fact.Reactance);
    }
  }

  for (const auto& fe : monitoring.Interfaces()) {
    TInterface* iface = fe->Interface;
    const double limit = fe->LimitPercent;
    if (!fe->RunMonitorStatus || limit <= 0 || iface->CountContingencyElements(false) > 0) continue;
    iface->BuildMonitoredBranchList(false);
    double flow = fe->Flow;
    // Starts from the interface's base flow and adds only weighted changes, so elements other than
    // these branches keep their base share.
    for (int k = 0; k < iface->NonContingentMonitoredCount(); ++k) {
      TTRLine* b = iface->MonitoredBranches()[static_cast<std::size_t>(k)];
      const double w = iface->MonitoredWeights()[static_cast<std::size_t>(k)];
      if (b->IsClosed()) {
        flow += w * change(*b);
      } else if (const auto sw = std::find(switched.begin(), switched.end(), b); sw != switched.end()) {
        const auto i = static_cast<std::size_t>(sw - switched.begin());
        flow += w * f.Y[i] * f.OnSwitched[i][i];
      }
    }
    // Taken after the sum so that opposing changes still cancel. With this setting a flow of -3.2
    // exceeds a limit of 3.0; without it a reverse flow does not.
    if (iface->GetMonitorDirection()) flow = std::fabs(flow);
    bool violating = flow > limit;
    bool changeFlag = false;
    TLimitViol::ApplyBaseCaseRule(violating, interfaceRule, 100.0 / (limit * sb), fe->Flow > limit,
                                  (flow - fe->Flow) * sb, changeFlag);
    if (!violating) continue;
    auto* v = new TLimitViol(&ps_, iface, nullptr, 0, lv_kind::Interface, static_cast<float>(flow * sb),
                             static_cast<float>(limit * sb), chain.Tail());
    if (special) v->SetMonitorOverride(fe->InitialMonitorStatus, fe->RunMonitorStatus);
    v->BaseCaseValue = static_cast<float>(fe->Flow * sb);
    v->SetFlag(TLimitViol::kHasBaseCaseValue, true);
    v->SetFlag(TLimitViol::kIsChange, changeFlag);
  }

  // The chain is handed over once, after both loops, so the record gets branch violations first
  // and interface violations after them.
  record.TakeViolations(ps_, chain);
  record.RankValue0 = static_cast<float>(rankLoading);
  record.RankValue1 = static_cast<float>(rankReactance);
  return true;
}

}  // namespace ky
