// The flows of an AC branch after a solution: the complex power at each end (AC from the
// bus voltages through the pi model, or the DC approximation), the stored flows, losses,
// currents, MVA and percent loading, the limiting flow against a rating, the linearised
// flow sensitivities, the time-step overload accumulator and the flow report line.
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr double kTRLineFlowsDegToRad = std::numbers::pi / 180.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Whether the case marks the stored flows of all its branches as valid. The case keeps no
// such mark yet, so stored flows are always computed afresh.
bool CaseBranchFlowsValid(const TBus* bus) {
  (void)bus;
  return false;
}

// The angle difference kept within one turn, its sign kept.
double TRLineFlowsWrapAngle(double theta) { return std::fmod(theta, kTwoPi); }

// The rating index that the branch's limit group uses. The case keeps no limit groups
// yet, so every group uses rating A.
int LimitGroupRatingIndex(const TTRLine& line) {
  (void)line;
  return 1;
}

// The flow into a branch at bus I from its terms seen from I (Gii, Bii, Gij, Bij), J the far
// end.
void EndFlow(double gii, double bii, double gij, double bij, const TBus& i, const TBus& j, double& p, double& q) {
  const double ei = i.GetBusE();
  const double fi = i.GetBusF();
  const double ej = j.GetBusE();
  const double fj = j.GetBusF();
  const double ir = gii * ei - bii * fi + gij * ej - bij * fj;
  const double ii = gii * fi + bii * ei + gij * fj + bij * ej;
  p = ei * ir + fi * ii;
  q = fi * ir - ei * ii;
}

// The AC flows at both ends of a branch between two different buses from one evaluation of
// its pi model (the values ComputeFlowAtBus gives at each end), stored in its flows; false
// (nothing stored) for a branch without two different terminals.
bool StoreBothEndFlows(TTRLine& line) {
  const TBus* from = line.GetFromBus();
  const TBus* to = line.GetToBus();
  if (!from || !to || from == to) return false;
  const TTRLine::TPiModelTerms t = line.GetPiModelTerms(line.GetStatusByte());
  std::array<double, 4>& f = line.StoredFlows();
  EndFlow(t.Gff, t.Bff, t.Gft, t.Bft, *from, *to, f[KyFlowMWFrom], f[KyFlowMvarFrom]);
  EndFlow(t.Gtt, t.Btt, t.Gtf, t.Btf, *to, *from, f[KyFlowMWTo], f[KyFlowMvarTo]);
  return true;
}

// The flow-reuse scope of the thread: its case and its mark (0: none).
thread_local const TPowerSystem* tReuseCase = nullptr;
thread_local std::uint32_t tReuseMark = 0;
std::atomic<std::uint32_t> gLastReuseMark{0};

std::uint32_t NewReuseMark() {
  std::uint32_t mark = ++gLastReuseMark;
  if (mark == 0) mark = ++gLastReuseMark;  // (0 marks no scope)
  return mark;
}

// What the last complete solution walk of the thread (TSolvedFlowWalk) left: its case (null:
// none), its mark, and the counts of what its flows were worked out from, then.
struct TSolvedFlows {
  const TPowerSystem* Case = nullptr;
  std::uint32_t Mark = 0;
  std::uint64_t VoltageWrites = 0;
  std::uint64_t YBusChanges = 0;
  std::uint64_t Ends = 0;
};
thread_local TSolvedFlows tSolvedFlows;

// The case whose solution walks keep their larger-end flows (TLargerEndFlowsRequest), the
// flows kept and the mark of the walk that kept them (0: none).
thread_local const TPowerSystem* tKeepLargerEndFlowsFor = nullptr;
thread_local std::vector<double> tLargerEndFlows;
thread_local std::uint32_t tLargerEndFlowsMark = 0;

// The mark of the last solution walk of the case on this thread while its flows still stand
// (0 otherwise).
std::uint32_t StandingSolvedFlowMark(const TPowerSystem& ps) {
  const TSolvedFlows& s = tSolvedFlows;
  if (s.Case != &ps || s.VoltageWrites != TBus::VoltageWritesOnThread() ||
      s.YBusChanges != tYBusEntryChanges.load(std::memory_order_relaxed) || s.Ends != TKyBranchDataObject::EndsStamp())
    return 0;
  return s.Mark;
}

// The line's stored flows are the AC flows of both ends computed in the thread's scope. (Every
// scope and solution walk takes a mark of its own, and gives it only to branches of its case:
// a branch that carries the scope's mark is of the scope's case.)
bool ReusesStoredFlows(TTRLine& line) { return tReuseMark != 0 && line.FlowReuseMark() == tReuseMark; }

// What GetFlowAtBus would compute afresh at both ends (AC, the branch neither open nor just
// switched, the case's flows not current), computed at once and stored (inside a flow-reuse
// scope of its case, once); false otherwise.
bool FreshBothEndFlows(TTRLine& line, bool dc) {
  if (dc || line.IsOpen() || line.GetStateFlag(KyBranchStateStatusSwitched) || CaseBranchFlowsValid(line.GetFromBus()))
    return false;
  if (ReusesStoredFlows(line)) return true;
  const bool reuse = tReuseMark != 0 && line.GetCase() == tReuseCase;
  const bool stored = StoreBothEndFlows(line);
  line.FlowReuseMark() = reuse && stored ? tReuseMark : 0;
  return stored;
}

double MVA(double p, double q) { return std::sqrt(p * p + q * q); }

// The larger of the two ends' MVA of stored flows.
double LargerEndMVA(const std::array<double, 4>& f) {
  return std::max(MVA(f[KyFlowMWFrom], f[KyFlowMvarFrom]), MVA(f[KyFlowMWTo], f[KyFlowMvarTo]));
}

// The same value by one square root, of the larger square: a correctly rounded root keeps the
// order of what it is taken of (a NaN too, as std::max passes it on).
double LargerEndMVAByOneRoot(const std::array<double, 4>& f) {
  const double from = f[KyFlowMWFrom] * f[KyFlowMWFrom] + f[KyFlowMvarFrom] * f[KyFlowMvarFrom];
  const double to = f[KyFlowMWTo] * f[KyFlowMWTo] + f[KyFlowMvarTo] * f[KyFlowMvarTo];
  return std::sqrt(std::max(from, to));
}

bool IsSlack(const TBus* bus) { return bus->GetBusTypeCode() == KyBusTypeSlack; }

}  // namespace

TBranchFlowReuseScope::TBranchFlowReuseScope(const TPowerSystem& ps)
    : previousCase_(tReuseCase), previousMark_(tReuseMark) {
  // (The flows of a solution walk that still stand are those this scope would compute.)
  const std::uint32_t solved = StandingSolvedFlowMark(ps);
  tReuseCase = &ps;
  tReuseMark = solved != 0 ? solved : NewReuseMark();
}

TSolvedFlowWalk::TSolvedFlowWalk(const TPowerSystem& ps)
    : ps_(ps), mark_(NewReuseMark()), keeps_(tKeepLargerEndFlowsFor == &ps) {
  tSolvedFlows.Case = nullptr;
  tLargerEndFlowsMark = 0;
  if (keeps_) tLargerEndFlows.assign(ps.BranchesInListOrder().size(), std::numeric_limits<double>::quiet_NaN());
}

TSolvedFlowWalk::~TSolvedFlowWalk() {
  tSolvedFlows = {&ps_, mark_, TBus::VoltageWritesOnThread(), tYBusEntryChanges.load(std::memory_order_relaxed),
                  TKyBranchDataObject::EndsStamp()};
  if (keeps_) tLargerEndFlowsMark = mark_;
}

void TSolvedFlowWalk::KeepLargerEndFlow(std::size_t place, TTRLine& line) const {
  if (!keeps_ || place >= tLargerEndFlows.size()) return;
  double& kept = tLargerEndFlows[place];
  // (As GetMaxMVAFlow answers while the walk's flows stand: an open branch has no flow, and
  // the flows of a closed one the walk marked are its stored flows.)
  if (line.IsOpen())
    kept = TLargerEndFlowsRequest::kOpenBranch;
  else if (line.FlowReuseMark() == mark_ && !line.GetStateFlag(KyBranchStateStatusSwitched))
    kept = LargerEndMVAByOneRoot(line.StoredFlows());
  else
    kept = std::numeric_limits<double>::quiet_NaN();
}

TLargerEndFlowsRequest::TLargerEndFlowsRequest(const TPowerSystem& ps) : previous_(tKeepLargerEndFlowsFor) {
  tKeepLargerEndFlowsFor = &ps;
}

TLargerEndFlowsRequest::~TLargerEndFlowsRequest() {
  tKeepLargerEndFlowsFor = previous_;
  if (!previous_) {
    tLargerEndFlowsMark = 0;
    std::vector<double>().swap(tLargerEndFlows);
  }
}

const std::vector<double>* StandingLargerEndFlows(const TPowerSystem& ps) {
  const std::uint32_t mark = StandingSolvedFlowMark(ps);
  if (mark == 0 || mark != tLargerEndFlowsMark || tLargerEndFlows.size() != ps.BranchesInListOrder().size())
    return nullptr;
  return &tLargerEndFlows;
}

TBranchFlowReuseScope::~TBranchFlowReuseScope() {
  tReuseCase = previousCase_;
  tReuseMark = previousMark_;
}

// ---------------------------------------------------------------------------------------
// Flows at the terminals

void TTRLine::ComputeFlowAtBus(const TBus* bus, double& p, bool dc, double& q) {
  p = 0;
  q = 0;
  if (bus == nullptr || fromBus_ == nullptr || toBus_ == nullptr) return;
  if (bus != fromBus_ && bus != toBus_) return;
  const bool atFrom = bus == fromBus_;
  if (dc) {
    const double theta = TRLineFlowsWrapAngle(fromBus_->GetAngleRad() - toBus_->GetAngleRad() -
                                   static_cast<double>(phase_) * kTRLineFlowsDegToRad);
    const double x = GetDCReactance();
    p = atFrom ? theta / x : -theta / x;
    p += g_ / 2.0;
    if (atFrom && xfData_) p += xfData_->GetMagnetizingG();
    double lsG = 0;
    double lsB = 0;
    GetLineShuntSums(atFrom, lsG, lsB);
    p += lsG;
    return;
  }
  double gii = 0;
  double bii = 0;
  double gij = 0;
  double bij = 0;
  TBus* other = nullptr;
  if (!GetTermsSeenFromBus(GetStatusByte(), bus, gii, bii, gij, bij, other)) return;
  EndFlow(gii, bii, gij, bij, *bus, *other, p, q);
}


void TTRLine::GetFlowAtBus(const TBus* bus, double& p, bool force, bool dc, double& q) {
  p = 0;
  q = 0;
  if (bus == nullptr || (bus != fromBus_ && bus != toBus_)) return;
  if (!force && (IsOpen() || GetStateFlag(KyBranchStateStatusSwitched))) return;
  const bool atFrom = bus == fromBus_;
  const int pIndex = atFrom ? KyFlowMWFrom : KyFlowMWTo;
  const int qIndex = atFrom ? KyFlowMvarFrom : KyFlowMvarTo;
  // (An AC flow of one end is the one computed with both: a line holding its scope's flows
  // answers them.)
  if (!CaseBranchFlowsValid(bus) && (dc || !ReusesStoredFlows(*this))) {
    double pp = 0;
    double qq = 0;
    ComputeFlowAtBus(bus, pp, dc, qq);
    storedFlows_[static_cast<std::size_t>(pIndex)] = pp;
    storedFlows_[static_cast<std::size_t>(qIndex)] = qq;
    flowReuseMark_ = 0;
  }
  p = storedFlows_[static_cast<std::size_t>(pIndex)];
  q = storedFlows_[static_cast<std::size_t>(qIndex)];
}

double TTRLine::GetMWFlowAtBus(const TBus* bus, bool dc) {
  double p = 0;
  double q = 0;
  GetFlowAtBus(bus, p, false, dc, q);
  return p;
}

double TTRLine::GetMvarFlowAtBus(const TBus* bus, bool dc) {
  double p = 0;
  double q = 0;
  GetFlowAtBus(bus, p, false, dc, q);
  return q;
}

double TTRLine::GetMWFlowAtBusAnyStatus(const TBus* bus, bool dc) {
  if (!IsOpen()) return GetMWFlowAtBus(bus, dc);
  if (bus == nullptr || fromBus_ == nullptr || toBus_ == nullptr) return 0;
  if (bus != fromBus_ && bus != toBus_) return 0;
  if (dc) {
    const double theta = TRLineFlowsWrapAngle(fromBus_->GetAngleRad() - toBus_->GetAngleRad() -
                                   static_cast<double>(phase_) * kTRLineFlowsDegToRad);
    return theta / GetDCReactance();
  }
  const TBus* other = GetOtherBus(bus);
  return std::sin(bus->GetAngleRad() - other->GetAngleRad()) * other->GetVoltPU() *
         bus->GetVoltPU() / x_;
}

double TTRLine::GetStoredMWFlowFrom() {
  if (!CaseBranchFlowsValid(fromBus_) && fromBus_ != nullptr) {
    double p = 0;
    double q = 0;
    ComputeFlowAtBus(fromBus_, p, true, q);
    storedFlows_[KyFlowMWFrom] = p;
    storedFlows_[KyFlowMvarFrom] = q;
  }
  return storedFlows_[KyFlowMWFrom];
}

void TTRLine::UpdateStoredFlows(bool dc) {
  storedFlows_ = {};
  flowReuseMark_ = 0;
  if (IsOpen()) return;
  if (!dc && StoreBothEndFlows(*this)) return;
  ComputeFlowAtBus(fromBus_, storedFlows_[KyFlowMWFrom], dc, storedFlows_[KyFlowMvarFrom]);
  ComputeFlowAtBus(toBus_, storedFlows_[KyFlowMWTo], dc, storedFlows_[KyFlowMvarTo]);
}

void TTRLine::UpdateStoredFlows(bool dc, const TSolvedFlowWalk& walk) {
  UpdateStoredFlows(dc);
  // (What StoreBothEndFlows stored.)
  if (!dc && !IsOpen() && fromBus_ && toBus_ && fromBus_ != toBus_) flowReuseMark_ = walk.Mark();
}

void TTRLine::UpdateStoredFlowsIfStale(bool dc) {
  if (GetFlowsCurrent()) return;
  UpdateStoredFlows(dc);
  SetFlowsCurrent(true);
}

void TTRLine::SetStoredFlows(double q, double p) {
  flowReuseMark_ = 0;
  storedFlows_[KyFlowMWFrom] = p;
  storedFlows_[KyFlowMWTo] = -p;
  storedFlows_[KyFlowMvarFrom] = q;
  storedFlows_[KyFlowMvarTo] = -q;
}

TTRLine::TEndFlows TTRLine::GetSeriesFlows() {
  TEndFlows out;
  if (fromBus_ == nullptr || toBus_ == nullptr) return out;
  TPiModelTerms t;
  GetPiModelTerms(GetStatusByte(), t, true, true, false, false, 1.0);
  auto flow = [](double gii, double bii, double gij, double bij, const TBus* i, const TBus* j,
                 double& p, double& q) {
    const double ir = gii * i->GetBusE() - bii * i->GetBusF() + gij * j->GetBusE() -
                      bij * j->GetBusF();
    const double ii = gii * i->GetBusF() + bii * i->GetBusE() + gij * j->GetBusF() +
                      bij * j->GetBusE();
    p = i->GetBusE() * ir + i->GetBusF() * ii;
    q = i->GetBusF() * ir - i->GetBusE() * ii;
  };
  flow(t.Gff, t.Bff, t.Gft, t.Bft, fromBus_, toBus_, out.PFrom, out.QFrom);
  flow(t.Gtt, t.Btt, t.Gtf, t.Btf, toBus_, fromBus_, out.PTo, out.QTo);
  return out;
}

void TTRLine::GetSeriesLosses(double& pLoss, double& qLoss) {
  const TEndFlows f = GetSeriesFlows();
  pLoss = f.PFrom + f.PTo;
  qLoss = f.QFrom + f.QTo;
}

void TTRLine::GetLosses(double& pLoss, double& qLoss, bool dc, bool includeLineShunts) {
  pLoss = 0;
  qLoss = 0;
  if (dc || IsOpen()) return;
  double pf = 0;
  double qf = 0;
  double pt = 0;
  double qt = 0;
  GetFlowAtBus(fromBus_, pf, false, false, qf);
  GetFlowAtBus(toBus_, pt, false, false, qt);
  pLoss = pf + pt;
  qLoss = qf + qt;
  if (!includeLineShunts && !lineShunts_.empty()) {
    double gf = 0;
    double bf = 0;
    double gt = 0;
    double bt = 0;
    GetLineShuntSums(true, gf, bf);
    GetLineShuntSums(false, gt, bt);
    const double vf2 = fromBus_->GetVoltPU() * fromBus_->GetVoltPU();
    const double vt2 = toBus_->GetVoltPU() * toBus_->GetVoltPU();
    pLoss -= vf2 * gf + vt2 * gt;
    qLoss += vf2 * bf + vt2 * bt;
  }
}

// ---------------------------------------------------------------------------------------
// Currents, MVA and loading

double TTRLine::GetCurrentPU(const TBus* bus, bool dc) {
  if (IsOpen() || GetStateFlag(KyBranchStateStatusSwitched)) return 0;
  if (bus == nullptr || !bus->IsConnected() || bus->GetVoltPU() == 0) return 0;
  double p = 0;
  double q = 0;
  GetFlowAtBus(bus, p, false, dc, q);
  if (dc) return std::fabs(p);
  return std::sqrt(p * p + q * q) / bus->GetVoltPU();
}

double TTRLine::GetAmpsPerUnit(const TBus* bus) {
  if (bus == nullptr || bus->GetNomVolt() <= 0) return 0;
  return GetSBase() / (std::sqrt(3.0) * bus->GetNomVolt()) * 1000.0;
}

double TTRLine::GetAmps(const TBus* bus, bool dc) {
  if (bus == nullptr || bus->GetNomVolt() == 0) return 0;
  return GetAmpsPerUnit(bus) * GetCurrentPU(bus, dc);
}

double TTRLine::GetMVAFlowAtBus(const TBus* bus, bool dc) {
  double p = 0;
  double q = 0;
  GetFlowAtBus(bus, p, false, dc, q);
  return std::sqrt(p * p + q * q);
}

double TTRLine::GetMaxMVAFlow(bool dc) {
  // (The AC flows of a closed branch at both ends from one evaluation of its pi model, stored
  // as GetFlowAtBus stores them.)
  if (FreshBothEndFlows(*this, dc)) return LargerEndMVA(storedFlows_);
  return std::max(GetMVAFlowAtBus(fromBus_, dc), GetMVAFlowAtBus(toBus_, dc));
}

double TTRLine::GetPercentLoadingAtBus(const TBus* bus, int ratingIndex, bool dc) {
  const double rating = GetRatingMVA(ratingIndex);
  if (rating <= 0) return 0;
  return GetMVAFlowAtBus(bus, dc) / rating * 100.0;
}

double TTRLine::GetMaxPercentLoading(int ratingIndex, bool dc) {
  return std::max(GetPercentLoadingAtBus(fromBus_, ratingIndex, dc),
                  GetPercentLoadingAtBus(toBus_, ratingIndex, dc));
}

bool TTRLine::UsesAmpsRating(int mode) const {
  if (xfData_ || mode == 1 || fromBus_ == nullptr || toBus_ == nullptr) return false;
  return fromBus_->GetNomVolt() == toBus_->GetNomVolt() && fromBus_->GetNomVolt() != 0;
}

double TTRLine::GetRatingInDisplayUnits(int ratingIndex, int mode) const {
  const double rating = GetRatingMVA(ratingIndex);
  if (UsesAmpsRating(mode))
    return rating * GetSBase() / (fromBus_->GetNomVolt() * 1.732051) * 1000.0;
  return rating * GetDisplaySBase();
}

void TTRLine::GetLimitingFlow(bool dc, bool mwOnly, bool& limitInMVA, double& limit,
                              double& flowAtTo, double& flowAtFrom, int ratingIndex, int mode) {
  if (!UsesAmpsRating(mode) || mwOnly) {
    const double base = GetDisplaySBase();
    if (mwOnly) {
      flowAtFrom = GetMWFlowAtBus(fromBus_, dc) * base;
      flowAtTo = GetMWFlowAtBus(toBus_, dc) * base;
    } else if (FreshBothEndFlows(*this, dc)) {
      flowAtFrom = MVA(storedFlows_[KyFlowMWFrom], storedFlows_[KyFlowMvarFrom]) * base;
      flowAtTo = MVA(storedFlows_[KyFlowMWTo], storedFlows_[KyFlowMvarTo]) * base;
    } else {
      flowAtFrom = GetMVAFlowAtBus(fromBus_, dc) * base;
      flowAtTo = GetMVAFlowAtBus(toBus_, dc) * base;
    }
    limitInMVA = true;
    limit = GetRatingMVA(ratingIndex) * base;
    return;
  }
  flowAtFrom = GetAmps(fromBus_, dc);
  flowAtTo = GetAmps(toBus_, dc);
  limitInMVA = false;
  limit = GetRatingInDisplayUnits(ratingIndex, mode);
}

bool TTRLine::CheckFlowLimit(int mode, bool dc, TBus*& limitingBus, double& limit,
                             double& flow, bool& limitInAmps, double factor, int ratingIndex,
                             int endRule, int ratingMode) {
  (void)ratingMode;
  bool inMVA = true;
  double atTo = 0;
  double atFrom = 0;
  limit = 0;
  GetLimitingFlow(dc, false, inMVA, limit, atTo, atFrom, ratingIndex, mode);
  limitInAmps = !inMVA;
  limitingBus = nullptr;
  flow = 0;
  bool useFrom = true;
  if (endRule == 0)
    useFrom = std::fabs(atFrom) >= std::fabs(atTo);
  else if (endRule == 1)
    useFrom = !(std::fabs(atFrom) > std::fabs(atTo));
  else
    return false;
  limitingBus = useFrom ? fromBus_ : toBus_;
  flow = useFrom ? atFrom : atTo;
  return limit > 0 && std::fabs(flow) > factor * limit;
}

// ---------------------------------------------------------------------------------------
// Sensitivities

void TTRLine::GetFlowVoltageSensitivity(const TBus* flowBus, const TBus* varBus, bool force,
                                        double& dQ, double& dP, bool skip, int kind) {
  dP = 0;
  dQ = 0;
  if (skip) return;
  if (!force && (IsOpen() || GetStateFlag(KyBranchStateStatusSwitched))) return;
  double gii = 0;
  double bii = 0;
  double gij = 0;
  double bij = 0;
  TBus* other = nullptr;
  if (!GetTermsSeenFromBus(GetStatusByte(), flowBus, gii, bii, gij, bij, other)) return;
  const double vi = flowBus->GetVoltPU();
  const double vj = other->GetVoltPU();
  const double a = std::cos(flowBus->GetAngleRad() - other->GetAngleRad());
  const double b = std::sin(flowBus->GetAngleRad() - other->GetAngleRad());
  const bool magnitude = kind == KyFlowSensMagnitude;
  if (varBus == flowBus) {
    if (magnitude) {
      dP = 2 * vi * gii + (gij * a + bij * b) * vj;
      dQ = -2 * vi * bii + (gij * b - bij * a) * vj;
    } else {
      dP = vi * vj * (bij * a - gij * b);
      dQ = vi * vj * (gij * a + bij * b);
    }
  } else if (varBus == other) {
    if (magnitude) {
      dP = (gij * a + bij * b) * vi;
      dQ = (gij * b - bij * a) * vi;
    } else {
      dP = vi * vj * (gij * b - bij * a);
      dQ = -vi * vj * (gij * a + bij * b);
    }
  }
}

double TTRLine::GetMVAFlowSensitivity(const TBus* flowBus, const TBus* varBus, bool force,
                                      bool dc, int kind) {
  double p = 0;
  double q = 0;
  GetFlowAtBus(flowBus, p, force, dc, q);
  double dP = 0;
  double dQ = 0;
  GetFlowVoltageSensitivity(flowBus, varBus, force, dQ, dP, false, kind);
  const double s = std::sqrt(p * p + q * q);
  if (s == 0) return p + q;
  return (p * dP + q * dQ) / s;
}

void TTRLine::AddFlowSensitivityTerms(int quantity, bool sign, double scale, bool force,
                                      std::array<double, 2>& toAccumulator,
                                      std::array<double, 2>& fromAccumulator, bool skip,
                                      const TBus* flowBus) {
  if (fromBus_ == nullptr || toBus_ == nullptr) return;
  const double d = sign ? scale : -scale;
  auto derivative = [&](const TBus* varBus, int kind) {
    if (quantity == 2) return skip ? 0.0 : GetMVAFlowSensitivity(flowBus, varBus, force, false, kind);
    double dP = 0;
    double dQ = 0;
    GetFlowVoltageSensitivity(flowBus, varBus, force, dQ, dP, skip, kind);
    return quantity == 0 ? dP : dQ;
  };
  // Every terminal's two derivatives: which of them a solve takes (no angle of a slack bus,
  // the magnitude of a voltage-controlled bus for its set point) is the solver's matter.
  auto add = [&](const TBus* bus, std::array<double, 2>& acc) {
    acc[0] += d * derivative(bus, KyFlowSensAngle);
    acc[1] += d * derivative(bus, KyFlowSensMagnitude);
  };
  add(toBus_, toAccumulator);
  add(fromBus_, fromAccumulator);
}

void TTRLine::GetDCFlowSensitivity(const TBus* bus, std::int32_t& controlIndex, double scale,
                                   bool force, std::array<double, 3>& coefficients) {
  coefficients = {};
  controlIndex = 0;
  if (!IsEnergized() && !force) return;
  if (bus == nullptr || (bus != fromBus_ && bus != toBus_)) return;
  const double x = GetDCReactance();
  const bool atFrom = bus == fromBus_;
  const TBus* other = atFrom ? toBus_ : fromBus_;
  const std::size_t own = atFrom ? 0 : 1;
  const std::size_t far = atFrom ? 1 : 0;
  if (!IsSlack(bus)) coefficients[own] = -scale / x;
  if (!IsSlack(other)) coefficients[far] = scale / x;
  if (xfData_) {
    const std::int32_t index = GetAutoControlIndex();
    if (index != 0) {
      controlIndex = index;
      coefficients[2] = atFrom ? scale / x : -scale / x;
    }
  }
}

void TTRLine::GetFlowSensitivityFromVector(bool flag, const TBus* bus,
                                           const TBusChangeVector& changes, double& dP,
                                           double& dQ) {
  dP = 0;
  dQ = 0;
  if (!flag || GetStateFlag(KyBranchStateStatusSwitched)) return;
  double gii = 0;
  double bii = 0;
  double gij = 0;
  double bij = 0;
  TBus* other = nullptr;
  if (!GetTermsSeenFromBus(GetStatusByte(), bus, gii, bii, gij, bij, other)) return;
  const auto change = [&](const TBus* b) -> std::array<double, 2> {
    const auto index = static_cast<std::size_t>(b->GetTableIndex());
    return index < changes.size() ? changes[index] : std::array<double, 2>{};
  };
  const auto ci = change(bus);
  const auto cj = change(other);
  const double ei = bus->GetBusE();
  const double fi = bus->GetBusF();
  const double ej = other->GetBusE();
  const double fj = other->GetBusF();
  dP = (2 * gii * ei + gij * ej - bij * fj) * ci[0] + (2 * gii * fi + gij * fj + bij * ej) * ci[1] +
       (gij * ei + bij * fi) * cj[0] + (gij * fi - bij * ei) * cj[1];
  dQ = (-2 * bii * ei - gij * fj - bij * ej) * ci[0] +
       (-2 * bii * fi + gij * ej - bij * fj) * ci[1] + (gij * fi - bij * ei) * cj[0] +
       (-bij * fi - gij * ei) * cj[1];
}

void TTRLine::GetFlowSensitivityFromVectorAlt(bool flag, const TBus* bus,
                                              const TBusChangeVector& changes, double& dP,
                                              double& dQ) {
  dP = 0;
  dQ = 0;
  if (!flag || GetStateFlag(KyBranchStateStatusSwitched)) return;
  const TBus* other = GetOtherBus(bus);
  if (bus == nullptr || other == nullptr) return;
  for (const TBus* varBus : {bus, other}) {
    const auto index = static_cast<std::size_t>(varBus->GetTableIndex());
    const std::array<double, 2> c =
        index < changes.size() ? changes[index] : std::array<double, 2>{};
    double p = 0;
    double q = 0;
    GetFlowVoltageSensitivity(bus, varBus, true, q, p, false, KyFlowSensAngle);
    dP += p * c[0];
    dQ += q * c[0];
    GetFlowVoltageSensitivity(bus, varBus, true, q, p, false, KyFlowSensMagnitude);
    dP += p * c[1];
    dQ += q * c[1];
  }
}

double TTRLine::GetDCAngleFlowChange(int kind, bool flag, double phaseChange,
                                     const std::vector<double>& angleChanges, const TBus* bus) {
  if (!flag || x_ == 0) return 0;
  const TBus* other = GetOtherBus(bus);
  if (bus == nullptr || other == nullptr) return 0;
  auto angle = [&](const TBus* b) {
    const auto index = static_cast<std::size_t>(b->GetTableIndex());
    return index < angleChanges.size() ? angleChanges[index] : 0.0;
  };
  const double s = bus == fromBus_ ? 1.0 : -1.0;
  return (angle(bus) - angle(other) - s * phaseChange) * GetDCSusceptance(kind);
}

// ---------------------------------------------------------------------------------------
// Overload accumulator, report line, external system

bool TTRLine::AccumulateOverload(int ratingIndex, bool dc, double timeStep) {
  const double p = GetPercentLoadingAtBus(fromBus_, ratingIndex, dc) / 100.0;
  if (p > 1.0)
    SetOverloadAccumulator(GetOverloadAccumulator() + timeStep * (p - 1.0));
  else
    SetOverloadAccumulator(0);
  return GetOverloadAccumulator() > 600.0F;
}

std::string TTRLine::GetFlowReportLine(int mode, bool atFromEnd, double& p, double& q,
                                       bool mwOnly) {
  const TBus* bus = atFromEnd ? fromBus_ : toBus_;
  const TBus* other = atFromEnd ? toBus_ : fromBus_;
  p = 0;
  q = 0;
  if (bus == nullptr || other == nullptr) return std::string();
  GetFlowAtBus(bus, p, false, false, q);
  const double base = GetDisplaySBase();
  const double mva = std::sqrt(p * p + q * q);
  std::string text = " TO " + IntToStrWidth(other->GetBusNum(), 6) + " " +
                     LeftJustifyText(other->GetName(), 12) + " " +
                     LeftJustifyText(GetCircuit(), 2) + FormatRealWithDecimals(8, 2, p * base);
  if (!mwOnly)
    text += FormatRealWithDecimals(8, 2, q * base) + FormatRealWithDecimals(8, 1, mva * base);
  const double rating = GetRatingMVA(LimitGroupRatingIndex(*this));
  const double percent = rating > 0 ? (mwOnly ? std::fabs(p) : mva) / rating * 100.0 : 0.0;
  text += IntToStrWidth(static_cast<std::int32_t>(std::lround(percent)), 4);

  bool tapShown = false;
  if (!mwOnly) {
    const bool tapDiffers = mode == 2 ? tap_ != 0 : tap_ != 1;
    if (IsTransformer() && (tapDiffers || phase_ != 0)) {
      text += "  " + FormatRealWithDecimals(6, 4, tap_) + (atFromEnd ? "TA " : "NT ") +
              FormatRealWithDecimals(5, 1, phase_);
      tapShown = true;
    }
  } else if (phase_ != 0) {
    text += FormatRealWithDecimals(6, 1, phase_) + (atFromEnd ? " TA" : " NT");
    tapShown = true;
  }

  std::string note;
  const std::uint8_t status = GetStatusByte();
  if (status == KyBranchStatusOpen)
    note = "(OPEN)";
  else if (status == 2)
    note = atFromEnd ? "(Other End Open)" : "(This End Open Only)";
  else if (status == 3)
    note = atFromEnd ? "(This End Open Only)" : "(Other End Open)";
  if (!note.empty()) text += (atFromEnd && tapShown ? " " : "         ") + note;
  return text;
}

bool TTRLine::IsInExternalSystem(int mode) const {
  if (mode == 0) return true;
  const bool fromExt = fromBus_ != nullptr && fromBus_->IsExternal();
  const bool toExt = toBus_ != nullptr && toBus_->IsExternal();
  if (mode == 1) return fromExt && toExt;
  if (mode == 2) return fromExt || toExt;
  return false;
}

namespace {

bool GroupMonitorsKV(const TBusGroup* group, float kv) {
  return group && group->GetReportLimits() && kv >= group->GetReportMinKV() &&
         kv <= group->GetReportMaxKV();
}

bool TerminalQualifies(const TBus* bus) {
  return bus && GroupMonitorsKV(bus->GetArea(), bus->GetNomVolt()) &&
         GroupMonitorsKV(bus->GetZone(), bus->GetNomVolt());
}

}  // namespace

bool TTRLine::IsMonitored(int mode, bool ignoreRadial, bool skipEnergized,
                          bool requireGroup) const {
  if (!skipEnergized) {
    if (!GetStatus()) return false;
    if (!fromBus_ || !toBus_ || !fromBus_->GetStatus() || !toBus_->GetStatus()) return false;
  }
  if (!notBypassed_) return false;
  if (!TerminalQualifies(fromBus_) && !TerminalQualifies(toBus_)) return false;
  if (ignoreRadial && HasRadialTerminal(false, 0, false)) return false;
  if (requireGroup && limitGroup_ <= 0) return false;
  if (mode == 2 || mode == 3) {
    const TArea* fromArea = fromBus_ ? fromBus_->GetArea() : nullptr;
    const TArea* toArea = toBus_ ? toBus_->GetArea() : nullptr;
    if (!(fromArea && fromArea->OPFEnforcesBranchLimits()) &&
        !(toArea && toArea->OPFEnforcesBranchLimits()))
      return false;
  }
  return true;
}

}  // namespace ky

