// The revised primal simplex of the tableau: Solve, Iterate, pricing, the ratio test, the
// duals and the two kinds of step (a pivot, or a breakpoint move of the entering variable
// with the basis kept).
//
// Notation: s is the objective sign (+1 minimise, -1 maximise); y the duals (c_B^T B^-1 with
// c = s x cost up of each row's basic variable); the reduced costs of a nonbasic variable
// are s x cost up - y.a and s x cost down - y.a. A variable may enter upwards when its
// reduced cost up is below -tol and downwards when its reduced cost down is above tol.
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/opf/lp/LPTableau.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr const char* kLPSimplexLogSection = "LPBasic";
// Ratios start here; a row counts only with a pivot entry above kPivotTolerance.
constexpr double kNoRatio = 1e10;
constexpr double kPivotTolerance = 1e-6;
// Share of the rows from which a column is priced through a dense copy.
constexpr double kDenseColumnFraction = 0.45;
// Product-form updates kept before the basis is factored afresh.
constexpr int kMaxUpdates = 100;

// The room towards a breakpoint at plus or minus infinity is no limit.
double Finite(double room, double end) { return std::abs(end) >= KyLPInfinity ? kNoRatio * 10 : room; }

}  // namespace

struct TLPTableau::TPricing {
  int Up = 0;
  int Down = 0;
  double BestUp = 0;
  double BestDown = 0;
};

// ---------------------------------------------------------------------------------------
// Duals and pricing

void TLPTableau::ComputeDuals() {
  const int m = RowCount();
  const double s = ObjectiveSign();
  // Inside a solve the rows and basic variables learn their prices at its closing step.
  const bool publish = !inSolve_ || forceFullPricing_;
  LoadBasicCosts();
  std::vector<double>& c = btranWork_;
  c.resize(static_cast<std::size_t>(m));
  for (int k = 0; k < m; ++k) {
    c[static_cast<std::size_t>(k)] = s * costsUp_[static_cast<std::size_t>(k)];
    if (publish)
      if (TLPVariable* b = Variable(GetRow(k + 1)->BasicVariable())) b->SetReducedCosts(0.0, 0.0);
  }
  factor_.Btran(c);
  duals_.resize(static_cast<std::size_t>(m) + 1);
  duals_[0] = 0.0;
  for (int i = 1; i <= m; ++i) {
    const double y = c[static_cast<std::size_t>(i - 1)];
    duals_[static_cast<std::size_t>(i)] = y;
    if (publish) GetRow(i)->SetMarginalCost(s * y);
  }
}

void TLPTableau::PriceOne(int j, bool recompute, int mode, TPricing& p) {
  const auto k = static_cast<std::size_t>(j);
  if (recompute) {
    const double s = ObjectiveSign();
    double z = 0;
    if ((state_[k] & kDense) != 0) {
      const std::vector<double>& d = Variable(j)->DenseColumn();
      const std::size_t n = std::min(d.size(), duals_.size() - 1);
      for (std::size_t r = 0; r < n; ++r) z += duals_[r + 1] * d[r];
    } else {
      for (int e = colStart_[k]; e < colStart_[k + 1]; ++e)
        z += duals_[static_cast<std::size_t>(colRow_[static_cast<std::size_t>(e)])] * colValue_[static_cast<std::size_t>(e)];
    }
    rcUp_[k] = s * costUpCache_[k] - z;
    rcDown_[k] = s * costDownCache_[k] - z;
  }
  const double up = rcUp_[k];
  const double down = rcDown_[k];
  const bool canUp = (state_[k] & kCanUp) != 0;
  const bool canDown = (state_[k] & kCanDown) != 0;
  if (mode == 1) {
    // Smallest index among the improving variables.
    const double tol = Variable(j)->OptimalityTolerance(tolerance_);
    if (canUp && up < -tol && (p.Up == 0 || j < p.Up)) {
      p.Up = j;
      p.BestUp = up;
    }
    if (canDown && down > tol && (p.Down == 0 || j < p.Down)) {
      p.Down = j;
      p.BestDown = down;
    }
    return;
  }
  if (canUp && (p.Up == 0 || up < p.BestUp)) {
    p.Up = j;
    p.BestUp = up;
  }
  if (canDown && (p.Down == 0 || down > p.BestDown)) {
    p.Down = j;
    p.BestDown = down;
  }
}

int TLPTableau::Choose(int mode, const TPricing& p, bool& up, double& rc) const {
  const int u = p.Up;
  const int d = p.Down;
  const double du = p.BestUp;
  const double dd = p.BestDown;
  int winner = 0;
  bool winnerUp = true;
  if (mode == 1) {
    if (u != 0 && (d == 0 || u < d || (u == d && std::abs(du) >= std::abs(dd)))) {
      winner = u;
    } else if (d != 0) {
      winner = d;
      winnerUp = false;
    }
  } else {
    const bool uOk = u != 0 && du < -Variable(u)->OptimalityTolerance(tolerance_);
    const bool dOk = d != 0 && dd > Variable(d)->OptimalityTolerance(tolerance_);
    if (!uOk && !dOk) return 0;
    if (uOk && !dOk) {
      winner = u;
    } else if (dOk && !uOk) {
      winner = d;
      winnerUp = false;
    } else if (du >= 0 || (std::abs(du) <= std::abs(dd) && dd >= 0)) {
      winner = d;
      winnerUp = false;
    } else {
      winner = u;
    }
  }
  if (winner == 0) return 0;
  up = winnerUp;
  rc = up ? du : dd;
  return winner;
}

int TLPTableau::Price(int mode, bool recompute, int preferred, bool& fromPreferred, bool& up,
                      double& rc) {
  rc = 0;
  ComputeDuals();
  fromPreferred = true;
  TPricing p;
  if (preferred > 0) {
    const TLPVariable* v = Variable(preferred);
    if (v && !v->IsBasic() && !v->IsSlave()) {
      PriceOne(preferred, recompute, mode, p);
      if (const int chosen = Choose(mode, p, up, rc); chosen > 0) return chosen;
    }
  }
  fromPreferred = false;
  p = TPricing{};
  const int n = VariableCount();
  auto fullPass = [&] {
    for (int j : nonBasic_) {
      if (j < 1 || j > n || (state_[static_cast<std::size_t>(j)] & kSlave) != 0) continue;
      PriceOne(j, true, mode, p);
    }
  };
  const bool full = forceFullPricing_ || mode == 1 || !variables_->CandidatesActive() ||
                    variables_->IsFullPricingDue(iterationCount_);
  if (full) {
    fullPass();
    // The candidates: every nonbasic variable that may improve, in index order.
    candidates_.clear();
    for (int j = 1; j <= n; ++j) {
      const auto k = static_cast<std::size_t>(j);
      const std::uint8_t st = state_[k];
      if ((st & (kBasic | kSlave)) != 0) continue;
      if (((st & kCanUp) != 0 && rcUp_[k] < 0) || ((st & kCanDown) != 0 && rcDown_[k] > 0)) candidates_.push_back(j);
    }
    variables_->SetCandidates(candidates_, iterationCount_);
    return Choose(mode, p, up, rc);
  }
  for (int j : variables_->Candidates()) {
    if (j < 1 || j > n || (state_[static_cast<std::size_t>(j)] & (kBasic | kSlave)) != 0) continue;
    PriceOne(j, recompute, mode, p);
  }
  if (const int chosen = Choose(mode, p, up, rc); chosen > 0) return chosen;
  p = TPricing{};
  fullPass();
  return Choose(mode, p, up, rc);
}

// ---------------------------------------------------------------------------------------
// Ratio test

void TLPTableau::RatioTest(int q, bool up, int& leaving, bool& leavesUp, double& step,
                           bool& pivot) {
  const int m = RowCount();
  leaving = 0;
  leavesUp = false;
  alpha_.assign(static_cast<std::size_t>(m), 0.0);
  TLPVariable& v = *Variable(q);
  for (const TLPTabEle* e = v.ColumnHead(); e; e = e->NextInColumn)
    alpha_[static_cast<std::size_t>(e->Row->RowNumber() - 1)] = e->Value;
  factor_.Ftran(alpha_);

  int best = 0;  // the limiting row (1-based), 0 when none
  double ratio = kNoRatio;
  int bestBasic = 0;
  for (int i = 1; i <= m; ++i) {
    const double a = alpha_[static_cast<std::size_t>(i - 1)];
    if (std::abs(a) <= kPivotTolerance) continue;
    TLPVariable& b = *Variable(GetRow(i)->BasicVariable());
    double roomUp = 0;
    double roomDown = 0;
    b.ComputeRooms(roomUp, roomDown);
    const int bp = b.GetBreakPoint();
    roomUp = Finite(roomUp, b.BreakPointValue(bp + 1));
    roomDown = Finite(roomDown, b.BreakPointValue(bp));
    // Raising q lowers b where alpha > 0; lowering q raises it.
    const bool falls = up ? a > 0 : a < 0;
    const double t = (falls ? roomDown : roomUp) / std::abs(a);
    if (t >= kNoRatio * 10) continue;
    if (best == 0 || t < ratio || (t == ratio && b.Index() < bestBasic)) {
      best = i;
      ratio = t;
      bestBasic = b.Index();
    }
  }

  double roomUp = 0;
  double roomDown = 0;
  v.ComputeRooms(roomUp, roomDown);
  const int bp = v.GetBreakPoint();
  const double own = up ? Finite(roomUp, v.BreakPointValue(bp + 1))
                        : Finite(roomDown, v.BreakPointValue(v.AtBreakPoint() ? bp - 1 : bp));
  if (own < ratio) {
    pivot = false;
    step = up ? own : -own;
    return;
  }
  pivot = true;
  if (best == 0) {
    step = up ? ratio : -ratio;
    return;
  }
  leaving = bestBasic;
  pivotRow_ = best;
  const double a = alpha_[static_cast<std::size_t>(best - 1)];
  step = up ? ratio : -ratio;
  leavesUp = up ? a < 0 : a > 0;
}

// ---------------------------------------------------------------------------------------
// Steps

void TLPTableau::MoveToLastSegment(TLPVariable& v) const {
  const int c = v.SegmentCount();
  if (c > 0 && v.GetBreakPoint() == c) {
    v.SetAtBreakPoint(false);
    v.SetBreakPoint(c - 1);
    v.ComputeRooms();
  }
}

void TLPTableau::MoveToLastSegmentAndRefresh(TLPVariable& v) {
  MoveToLastSegment(v);
  RefreshCost(v);
}

void TLPTableau::AddTrace(const char* name, std::uint8_t mode, int entering, int leaving) {
  if (!variables_ || !variables_->TraceOn()) return;
  variables_->Trace().Add(
      std::make_unique<TLPSolutionTraceObject>(name, mode, entering, leaving, variables_));
}

void TLPTableau::LogPivot(IKyLogSink* log, const TLPVariable& leaving,
                          const TLPVariable& entering) const {
  const std::string key = "KYS_Log_Variableexitswithvaluevariableenterswithvalue";
  WideString text = GetLogText(kLPSimplexLogSection, key + ":1");
  text += UTF8ToWide(leaving.GetName());
  text += GetLogText(kLPSimplexLogSection, key + ":2");
  text += UTF8ToWide(FormatRealWithDecimalsDot(logWidth_, leaving.LogDecimals(logDecimals_),
                                               leaving.DisplayValue(leaving.Value())));
  text += GetLogText(kLPSimplexLogSection, key + ":3");
  text += UTF8ToWide(entering.GetName());
  text += GetLogText(kLPSimplexLogSection, key + ":4");
  text += UTF8ToWide(FormatRealWithDecimalsDot(logWidth_, entering.LogDecimals(logDecimals_),
                                               entering.DisplayValue(entering.Value())));
  log->AddLine(text, true);
}

void TLPTableau::LogMove(IKyLogSink* log, const TLPVariable& v, double before, double after) const {
  const std::string key = "KYS_Log_Variablemovesbetweenbreakpointsfromtobasisunchange";
  const int decimals = v.LogDecimals(logDecimals_);
  WideString text = GetLogText(kLPSimplexLogSection, key + ":1");
  text += UTF8ToWide(v.GetName());
  text += GetLogText(kLPSimplexLogSection, key + ":2");
  text += UTF8ToWide(FormatRealWithDecimalsDot(logWidth_, decimals, v.DisplayValue(before)));
  text += GetLogText(kLPSimplexLogSection, key + ":3");
  text += UTF8ToWide(FormatRealWithDecimalsDot(logWidth_, decimals, v.DisplayValue(after)));
  text += GetLogText(kLPSimplexLogSection, key + ":4");
  log->AddLine(text, true);
}

void TLPTableau::Iterate(IKyLogSink* log, int preferred, int& status, int& entering,
                         bool refactorFirst, bool& recompute) {
  entering = 0;
  if (refactorFirst) {
    status = Refactor();
    if (status > 0) return;
  } else if (!InverseValid()) {
    status = Refactor();
    if (status > 0) return;
  }
  // A step outside a solve prepares the pricing arrays for itself.
  const bool ownArrays = !costCacheValid_;
  if (ownArrays) FillCostCache();
  const double s = ObjectiveSign();
  bool fromPreferred = false;
  bool up = true;
  double rc = 0;
  entering = Price(0, recompute, preferred, fromPreferred, up, rc);
  bool basisChanged = false;
  if (entering != 0) {
    TLPVariable* v = Variable(entering);
    MoveToLastSegmentAndRefresh(*v);
    int leaving = 0;
    bool leavesUp = false;
    double step = 0;
    bool pivot = false;
    RatioTest(entering, up, leaving, leavesUp, step, pivot);

    // After a long run of degenerate steps the smallest-index rule chooses; when it finds
    // nothing the first choice stands, so that the step still happens.
    if (step == 0.0 && pivot && degenerateRun_ >= CycleLimit()) {
      bool upAgain = true;
      bool fromAgain = false;
      double rcAgain = 0;
      const int again = Price(1, recompute, 0, fromAgain, upAgain, rcAgain);
      if (again > 0) {
        entering = again;
        up = upAgain;
        fromPreferred = fromAgain;
        v = Variable(entering);
        MoveToLastSegmentAndRefresh(*v);
        RatioTest(entering, up, leaving, leavesUp, step, pivot);
      } else {
        RatioTest(entering, up, leaving, leavesUp, step, pivot);
      }
    }

    recompute = true;
    ++v->timesInBasis_;
    if (leaving > 0) variables_->AddCandidate(leaving);

    if (pivot && leaving == 0) {
      status = KyLPStatusUnbounded;
    } else {
      if (step == 0.0) {
        ++degenerateRun_;
        longestDegenerateRun_ = std::max(longestDegenerateRun_, degenerateRun_);
      } else {
        degenerateRun_ = 0;
      }
      if (pivot) {
        TLPVariable& l = *Variable(leaving);
        const int r = pivotRow_;
        UpdateBasicValues(leaving, step);
        if (step != 0.0) {
          if (alpha_[static_cast<std::size_t>(r - 1)] * step < 0) l.breakPoint_ += 1;
          v->value_ += step;
        } else if (leavesUp) {
          l.breakPoint_ += 1;
        }
        if (!up && v->atBreakPoint_) v->breakPoint_ -= 1;
        // Basis exchange: l takes v's slot in the nonbasic list.
        const int slot = v->nonBasicPosition_;
        nonBasic_[static_cast<std::size_t>(slot - 1)] = leaving;
        l.nonBasicPosition_ = slot;
        l.basisPosition_ = 0;
        l.atBreakPoint_ = true;
        l.value_ = l.BreakPointValue(l.breakPoint_);
        GetRow(r)->basicVariable_ = entering;
        v->basisPosition_ = r;
        v->nonBasicPosition_ = 0;
        v->atBreakPoint_ = false;
        if (TraceWanted(log)) LogPivot(log, l, *v);
        l.ComputeRooms();
        RefreshCost(l);
        RefreshCost(*v);
        basisChanged = true;
        AddTrace("Pivot", variables_->TraceMode(), entering, leaving);
      } else {
        const double before = v->value_;
        recompute = fromPreferred;
        const auto vk = static_cast<std::size_t>(entering);
        rcUp_[vk] -= s * v->CostUp();
        rcDown_[vk] -= s * v->CostDown();
        const bool wasAt = v->atBreakPoint_;
        if (step > 0 || (step == 0.0 && up)) {
          v->breakPoint_ += 1;
        } else if (wasAt) {
          v->breakPoint_ -= 1;
        }
        v->atBreakPoint_ = true;
        v->value_ = v->BreakPointValue(v->breakPoint_);
        if (TraceWanted(log)) LogMove(log, *v, before, v->value_);
        v->ComputeRooms();
        RefreshCost(*v);
        rcUp_[vk] += s * v->CostUp();
        rcDown_[vk] += s * v->CostDown();
        UpdateBasicValues(0, v->value_ - before);
        AddTrace("Move", variables_->TraceMode(), entering, 0);
      }
    }
    ++iterationCount_;
  }
  if (basisChanged) {
    Touch();
    if (iterationCount_ < maxIterations_ && entering != 0 && status == 0) {
      factor_.AddEta(alpha_, pivotRow_ - 1);
      if (factor_.UpdateCount() >= kMaxUpdates ||
          factor_.UpdateEntries() > 2 * factor_.FactorEntries() + 4LL * RowCount()) {
        const int refactored = Refactor();
        if (refactored != 0) status = refactored;
      }
    } else {
      // The inverse no longer stands for the basis; the next use factors it afresh.
      factor_.Invalidate();
    }
  }
  if (variables_ && slavesPresent_) variables_->SlavesFollowMasters();
  if (ownArrays) ReleaseSolveArrays();
}

int TLPTableau::NextWarmStartVariable(int& cursor) const {
  // The key under the cursor stays while its variable is nonbasic: a variable that moved
  // to a breakpoint of its own may still go on into the basis.
  const TLPVariableKeyList& keys = *warmStart_;
  for (; cursor <= keys.Count(); ++cursor) {
    const TLPVariableKey* key = keys.Get(cursor);
    // A key without a variable, or whose variable is basic already, has nothing to offer.
    if (key && key->Matched() && !key->Matched()->IsBasic()) return key->Matched()->Index();
  }
  return 0;
}

int TLPTableau::Solve(IKyLogSink* log, bool useWarmStart, bool resetIterations,
                      bool recomputeBasics) {
  degenerateRun_ = 0;
  longestDegenerateRun_ = 0;
  if (resetIterations) iterationCount_ = 0;
  int status = 0;
  if (!variables_) return KyLPStatusSingularBasis;
  inSolve_ = true;
  initialCost_ = TotalCost(status);
  const bool warm = useWarmStart && warmStart_->Count() > 0;
  if (warm) warmStart_->MatchKeys(*variables_);
  int cursor = 1;
  slavesPresent_ = false;
  for (int j = 1; j <= variables_->Count() && !slavesPresent_; ++j) slavesPresent_ = variables_->Get(j)->SlaveCount() > 0;
  variables_->PrepareColumns(RowCount(), kDenseColumnFraction);
  variables_->ComputeAllRooms();
  variables_->InitTimesInBasis();
  variables_->ClearCandidates(true);
  if (variables_->TraceOn()) AddTrace("PrimalStart", 2, 0, 0);

  if (status == 0) {
    if (Refactor() != 0) {
      status = KyLPStatusSingularBasis;
    } else {
      bool changed = false;
      if (recomputeBasics) ComputeBasicValues(false, changed);
      FillCostCache();
      bool recompute = true;
      int entering = 0;
      // The closing step refactors and prices afresh; should a variable still improve
      // there, the loop goes on from it.
      for (;;) {
        do {
          const int preferred = warm ? NextWarmStartVariable(cursor) : 0;
          Iterate(log, preferred, status, entering, false, recompute);
          // A preferred variable that did not improve gives way to the next key.
          if (preferred != 0 && entering != preferred) ++cursor;
        } while (iterationCount_ < maxIterations_ && entering != 0 && status <= 0);
        if (iterationCount_ >= maxIterations_) {
          status = KyLPStatusIterationLimit;
          break;
        }
        if (status != 0) break;
        finalCost_ = TotalCost(status);
        if (status != 0) break;
        forceFullPricing_ = true;
        Iterate(log, 0, status, entering, true, recompute);
        forceFullPricing_ = false;
        if (status != 0 || entering == 0) break;
        if (iterationCount_ >= maxIterations_) {
          status = KyLPStatusIterationLimit;
          break;
        }
      }
    }
  }
  ReleaseSolveArrays();
  inSolve_ = false;
  variables_->ReleaseColumns();
  warmStart_->Rebuild(*variables_, true);
  variables_->SlavesFollowMasters();
  slavesPresent_ = true;
  return status;
}

}  // namespace ky
