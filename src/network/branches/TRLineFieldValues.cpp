// The values of an AC branch by display mode (present, base case, difference), its
// loading against the limit set of its limit group, the PTDF and LODF values it keeps, the
// MW transfer until its limit, its OPF constraint state, tie and MW-mile helpers, the
// PV/QV limit tracks and its base-case record.
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/BranchOwners.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "network/branches/TRLine.h"
#include "objects/KyObjectText.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Read anew at each call, so a present value follows the DC choice in force at that moment, while
// a base-case value keeps the model that was in force when CaptureFrom ran.
bool UseDC() { return TPowerSystem::UseDCApprox(); }

// The flow getters refresh the branch's stored flows (a cache); reading a value through a
// const branch may do that.
TTRLine& Mutable(const TTRLine& line) { return const_cast<TTRLine&>(line); }

// Scales, rounds to a whole number and scales back: 0.1234567 becomes 12345.67, then 12346, then
// 0.12346. std::round takes halves away from zero, so negative values round symmetrically.
double RoundTo5(double value) { return std::round(value * 1e5) / 1e5; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Limit sets and the PV/QV step lists

// A group without a set (a branch outside a case, a number beyond the list) reads the
// values of a new set: rating A, 100 percent, the higher end.
TBranchLimitSet GetBranchLimitSet(const TPowerSystem* inCase, int group) {
  TBranchLimitSet set;
  if (const TLimitSet* ls = inCase ? inCase->GetLimitSet(group) : nullptr) {
    set.Name = ls->GetName();
    set.Disabled = ls->GetDisabled();
    set.RatingIndex = ls->GetLineRateSet(0);
    set.HighlightFraction = ls->GetLinePercent();
    set.EndRule = ls->GetEndMonitor();
  }
  return set;
}

// At least 1, even without a case or with an empty list: group 1 then reads the default values of
// GetBranchLimitSet, so a loop from 1 to this count has a set to look at.
int BranchLimitSetCount(const TPowerSystem* inCase) {
  const int count = inCase ? inCase->LimitSetCount() : 0;
  return count > 0 ? count : 1;
}

// The comparison ignores case and outer blanks, and the first match wins when two sets share a
// name. Group numbers start at 1, which leaves 0 free to mean "no such set"; the write of the
// LSName field keeps the old group on 0.
int FindBranchLimitSetByName(const TPowerSystem* inCase, std::string_view name) {
  const std::string key = UpperTrim(name);
  for (int n = 1; n <= BranchLimitSetCount(inCase); ++n)
    if (UpperTrim(GetBranchLimitSet(inCase, n).Name) == key) return n;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Base-case record

// TBCTRLine::StaticClass() is the record type of the stored base case (case/BaseCaseRecordTypes.cpp).
const TKyObjectClass& TBCTRLine::Class() const { return StaticClass(); }

// The codes for a missing from bus (1) and a missing to bus (2) add up to the code for both (3). A
// code without its own case, 4 for example, falls to the missing-branch text.
std::string TBCTRLine::GetLinkStatusText() const {
  switch (GetLinkStatus()) {
    case 0: return "valid";
    case 1: return "No From Bus";
    case 2: return "No To Bus";
    case 3: return "No From or To Bus";
    case 5: return "No XFMR on Branch";
    case 100: return "No Label";
    default: return "No Branch with ID";
  }
}

// Copies the present state into this record, which the Of getters below later return in mode 1 or
// subtract in mode 2. Values are stored in the units the branch getters give, without the display
// base. The branch is not const because the flow getters may refresh its stored flows.
void TBCTRLine::CaptureFrom(TTRLine& branch) {
  // Read once, so that flows, currents, loading and losses of one record come from the same model.
  const bool dc = UseDC();
  TBus* from = branch.GetFromBus();
  TBus* to = branch.GetToBus();
  Closed = !branch.IsOpen();
  R = branch.GetR();
  X = branch.GetX();
  B = branch.GetB();
  G = branch.GetG();
  Tap = branch.GetTap();
  Phase = branch.GetPhase();
  Ratings = branch.GetRatings();
  PTDFFrom = branch.GetPTDFFrom();
  PTDFTo = branch.GetPTDFTo();
  branch.GetFlowAtBus(from, MWFrom, false, dc, MvarFrom);
  branch.GetFlowAtBus(to, MWTo, false, dc, MvarTo);
  CurrentFrom = branch.GetCurrentPU(from, dc);
  CurrentTo = branch.GetCurrentPU(to, dc);
  AmpsPerUnitFrom = branch.GetAmpsPerUnit(from);
  AmpsPerUnitTo = branch.GetAmpsPerUnit(to);
  // The percent is taken against the limit rating chosen at this moment. The rating index itself
  // is not stored, so the figure cannot be converted to another rating later.
  MaxPercent = branch.GetMaxPercentLoading(branch.GetLimitRatingIndex(), dc);
  // The last argument counts the line shunts as losses, as GetLossesOf does for the present value;
  // with different settings the difference mode would show the shunts as a change.
  branch.GetLosses(LossMW, LossMvar, dc, true);
  ShuntGFrom = GetFromLineShuntG(branch);
  ShuntBFrom = GetFromLineShuntB(branch);
  ShuntGTo = GetToLineShuntG(branch);
  ShuntBTo = GetToLineShuntB(branch);
  LODF = branch.GetLODF();
  OPFFlags = branch.GetOPFFlags();
  MVAMarginalCost = branch.GetMVAMarginalCost();
  // Emptied first, so capturing again into the same record replaces the owners instead of
  // appending to them. Owner n of the branch lands at index n - 1, the index by which the owner
  // fields look it up.
  Owners.clear();
  for (int n = 1; n <= GetOwnerCount(branch); ++n) {
    const TBranchOwnerShare share = GetBranchOwnerShare(branch, n);
    Owners.push_back({share.Number, share.Name, share.Percent});
  }
  // XFData is read for a transformer alone; another branch stores an empty text and 0 instead of
  // following a pointer it may not have.
  HasXF = branch.IsTransformer();
  XFAutoText = HasXF ? branch.XFData()->GetXFAutoText() : std::string();
  XFOPFFlags = HasXF ? branch.XFData()->GetOPFFlags() : 0;
}

// ---------------------------------------------------------------------------------------
// Values by display mode

const TBCTRLine* TTRLine::GetBCRecord() const {
  // The cast gives null both for a missing record and for a record of another type, and callers
  // take null as "no base case".
  return dynamic_cast<const TBCTRLine*>(baseCaseRecord_);
}

// Display modes are 0 present, 1 base case and 2 difference. Any other number, and every mode on a
// branch without a base-case record, falls back to 0. A result of 1 or 2 therefore guarantees that
// GetBCRecord is not null, which callers rely on when they dereference it.
int TTRLine::EffectiveMode(int mode) const {
  if (!GetBCRecord()) return 0;
  return (mode == 1 || mode == 2) ? mode : 0;
}

namespace {

// Present, base-case or difference value of one quantity.
template <class Present, class Base>
double ByMode(const TTRLine& line, int mode, Present present, Base base) {
  // Both values come in as callables so that just the needed ones run: mode 1 does not touch the
  // present flows and so causes no refresh of them. With a present value of 0.9 and a base of 0.7,
  // the modes 0, 1 and 2 give 0.9, 0.7 and 0.2.
  const int m = line.EffectiveMode(mode);
  if (m == 0) return present();
  const TBCTRLine& bc = *line.GetBCRecord();
  if (m == 1) return base(bc);
  return present() - base(bc);
}

}  // namespace

double TTRLine::GetROf(int mode) const {
  return ByMode(*this, mode, [this] { return static_cast<double>(r_); },
                [](const TBCTRLine& bc) { return bc.R; });
}

double TTRLine::GetXOf(int mode) const {
  return ByMode(*this, mode, [this] { return static_cast<double>(x_); },
                [](const TBCTRLine& bc) { return bc.X; });
}

double TTRLine::GetBOf(int mode) const {
  return ByMode(*this, mode, [this] { return static_cast<double>(b_); },
                [](const TBCTRLine& bc) { return bc.B; });
}

double TTRLine::GetGOf(int mode) const {
  return ByMode(*this, mode, [this] { return static_cast<double>(g_); },
                [](const TBCTRLine& bc) { return bc.G; });
}

double TTRLine::GetTapOf(int mode) const {
  return ByMode(*this, mode, [this] { return static_cast<double>(tap_); },
                [](const TBCTRLine& bc) { return bc.Tap; });
}

double TTRLine::GetPhaseOf(int mode) const {
  return ByMode(*this, mode, [this] { return static_cast<double>(phase_); },
                [](const TBCTRLine& bc) { return bc.Phase; });
}

// The index runs from 1 to 8 while the record's array starts at 0, so rating 3 is Ratings[2]; an
// index outside gives 0 for the base case. In mode 2 the result is a change of rating and can be 0
// or negative, so it must not serve as a divisor.
double TTRLine::GetRatingMVAForMode(int mode, int index) const {
  return ByMode(*this, mode, [this, index] { return GetRatingMVA(index); },
                [index](const TBCTRLine& bc) {
                  return (index >= 1 && index <= 8)
                             ? static_cast<double>(bc.Ratings[static_cast<std::size_t>(index - 1)])
                             : 0.0;
                });
}

// Both ends change sign together, since their sum is shown as the loss factor. The base-case
// record keeps the sign it was stored with.
void TTRLine::NegatePTDFs() {
  ptdfFrom_ = -ptdfFrom_;
  ptdfTo_ = -ptdfTo_;
}

double TTRLine::GetFromEndPTDFOf(int mode) const {
  return ByMode(*this, mode, [this] { return GetFromEndPTDF(IsEnergized()); },
                [](const TBCTRLine& bc) { return bc.PTDFFrom; });
}

double TTRLine::GetToEndPTDFOf(int mode) const {
  return ByMode(*this, mode, [this] { return GetToEndPTDF(IsEnergized()); },
                [](const TBCTRLine& bc) { return bc.PTDFTo; });
}

// Gives the factor of the end opposite to the bus: the to-end factor for the from bus and the
// reverse. Both outputs are reset before the bus is checked, so a null bus or one that is no
// terminal leaves 0 and false.
bool TTRLine::PTDFSeenFromBusAbove(const TBus* bus, double x, double& value,
                                   bool& magnitudeBelow) const {
  value = 0;
  magnitudeBelow = false;
  if (bus == nullptr) return false;
  if (bus == fromBus_)
    value = ptdfTo_;
  else if (bus == toBus_)
    value = ptdfFrom_;
  else
    return false;
  // The two answers differ for negative factors, since this one takes the magnitude and the return
  // value the signed number. With x = 0.05, a value of 0.03 gives true here and returns false;
  // -0.2 gives false for both.
  magnitudeBelow = std::fabs(value) < x;
  return value > x;
}

// In the base-case record a bus other than the from bus reads the to end, so the caller has to
// pass one of the two terminals.
double TTRLine::GetMWAtBusOf(int mode, const TBus* bus) const {
  const bool atFrom = bus == fromBus_;
  return ByMode(*this, mode, [this, bus] { return Mutable(*this).GetMWFlowAtBus(bus, UseDC()); },
                [atFrom](const TBCTRLine& bc) { return atFrom ? bc.MWFrom : bc.MWTo; });
}

double TTRLine::GetMvarAtBusOf(int mode, const TBus* bus) const {
  const bool atFrom = bus == fromBus_;
  return ByMode(*this, mode,
                [this, bus] { return Mutable(*this).GetMvarFlowAtBus(bus, UseDC()); },
                [atFrom](const TBCTRLine& bc) { return atFrom ? bc.MvarFrom : bc.MvarTo; });
}

double TTRLine::GetMVAAtBusOf(int mode, const TBus* bus) const {
  const bool atFrom = bus == fromBus_;
  return ByMode(*this, mode, [this, bus] { return Mutable(*this).GetMVAFlowAtBus(bus, UseDC()); },
                [atFrom](const TBCTRLine& bc) {
                  const double p = atFrom ? bc.MWFrom : bc.MWTo;
                  const double q = atFrom ? bc.MvarFrom : bc.MvarTo;
                  return std::sqrt(p * p + q * q);
                });
}

double TTRLine::GetCurrentAtBusOf(int mode, const TBus* bus, bool inAmps) const {
  const bool atFrom = bus == fromBus_;
  return ByMode(*this, mode,
                [this, bus, inAmps] {
                  const double pu = Mutable(*this).GetCurrentPU(bus, UseDC());
                  return inAmps ? pu * Mutable(*this).GetAmpsPerUnit(bus) : pu;
                },
                [atFrom, inAmps](const TBCTRLine& bc) {
                  // The base amps use the amps-per-unit factor stored with the record, so a later
                  // change of that factor on the branch does not shift the base value.
                  const double pu = atFrom ? bc.CurrentFrom : bc.CurrentTo;
                  return inAmps ? pu * (atFrom ? bc.AmpsPerUnitFrom : bc.AmpsPerUnitTo) : pu;
                });
}

double TTRLine::GetMaxMVAOf(int mode) const {
  return ByMode(*this, mode, [this] { return Mutable(*this).GetMaxMVAFlow(UseDC()); },
                [](const TBCTRLine& bc) {
                  return std::max(std::hypot(bc.MWFrom, bc.MvarFrom), std::hypot(bc.MWTo, bc.MvarTo));
                });
}

// Picks the end by magnitude but returns its value with the sign it has. The comparison is strict,
// so equal ends give the from end.
double TTRLine::GetMaxAmpsOf(int mode) const {
  return ByMode(*this, mode,
                [this] {
                  const double a = Mutable(*this).GetAmps(fromBus_, UseDC());
                  const double b = Mutable(*this).GetAmps(toBus_, UseDC());
                  return std::fabs(b) > std::fabs(a) ? b : a;
                },
                [](const TBCTRLine& bc) {
                  const double a = bc.CurrentFrom * bc.AmpsPerUnitFrom;
                  const double b = bc.CurrentTo * bc.AmpsPerUnitTo;
                  return std::fabs(b) > std::fabs(a) ? b : a;
                });
}

// The record holds one percent, taken with the rating in force at capture, so ratingIndex acts on
// the present value alone.
double TTRLine::GetMaxPercentOf(int mode, int ratingIndex) const {
  return ByMode(*this, mode,
                [this, ratingIndex] { return Mutable(*this).GetMaxPercentLoading(ratingIndex, UseDC()); },
                [](const TBCTRLine& bc) { return bc.MaxPercent; });
}

// Two results come from one calculation, so this does the mode choice itself instead of going
// through ByMode. The locals keep the present losses apart until the mode is known.
void TTRLine::GetLossesOf(int mode, double& pLoss, double& qLoss) const {
  double p = 0;
  double q = 0;
  // Line shunts count as losses unless the case leaves them out; it keeps no such setting
  // yet, so they count.
  Mutable(*this).GetLosses(p, q, UseDC(), true);
  const int m = EffectiveMode(mode);
  if (m == 0) {
    pLoss = p;
    qLoss = q;
    return;
  }
  const TBCTRLine& bc = *GetBCRecord();
  pLoss = m == 1 ? bc.LossMW : p - bc.LossMW;
  qLoss = m == 1 ? bc.LossMvar : q - bc.LossMvar;
}

double TTRLine::GetLineShuntGOf(int mode, bool fromEnd) const {
  return ByMode(*this, mode,
                [this, fromEnd] { return fromEnd ? GetFromLineShuntG(*this) : GetToLineShuntG(*this); },
                [fromEnd](const TBCTRLine& bc) { return fromEnd ? bc.ShuntGFrom : bc.ShuntGTo; });
}

double TTRLine::GetLineShuntBOf(int mode, bool fromEnd) const {
  return ByMode(*this, mode,
                [this, fromEnd] { return fromEnd ? GetFromLineShuntB(*this) : GetToLineShuntB(*this); },
                [fromEnd](const TBCTRLine& bc) { return fromEnd ? bc.ShuntBFrom : bc.ShuntBTo; });
}

// A yes/no state has no difference, so mode 2 answers with the present status.
bool TTRLine::GetStatusOf(int mode) const {
  if (EffectiveMode(mode) == 1) return GetBCRecord()->Closed;
  return IsInService();
}

// Three-phase amps from MVA and kV, with 1.732051 for the square root of 3: a rating of 1.0 on a
// 100 MVA base at 138 kV gives 100 / (138 * 1.732051) * 1000, about 418.4 A. A null bus or a
// nominal voltage of 0 gives 0 and so avoids the division.
double TTRLine::GetRatingAmpsForMode(int mode, int index, const TBus* bus) const {
  if (bus == nullptr || bus->GetNomVolt() == 0) return 0;
  return GetRatingMVAForMode(mode, index) * GetSBase() / (bus->GetNomVolt() * 1.732051) * 1000.0;
}

double TTRLine::GetPercentLoadingOf(int mode, int ratingIndex, const TBus* bus) const {
  const int m = EffectiveMode(mode);
  // Takes flow and rating from the same state. A rating of 0 means no limit and gives 0 percent
  // instead of a division by zero.
  auto percent = [&](int kind) {
    const double rating = GetRatingMVAForMode(kind, ratingIndex);
    if (rating == 0) return 0.0;
    return std::fabs(GetMVAAtBusOf(kind, bus)) / rating * 100.0;
  };
  // The difference is formed from two finished percents, because a difference of ratings is often
  // 0 and cannot be divided by. The sign is dropped: 80 percent now against 95 in the base case
  // shows 15.
  if (m == 2) return std::fabs(percent(0) - percent(1));
  return percent(m);
}

// The sign of the group carries the monitoring switch and its magnitude the set, so -3 still reads
// set 3. Group 0 reads set 1.
TBranchLimitSet TTRLine::GetLimitSet() const {
  const int group = limitGroup_ == 0 ? 1 : std::abs(static_cast<int>(limitGroup_));
  return GetBranchLimitSet(GetCase(), group);
}

// Works per unit on the present from-end flow. With a rating of 1.0 and 0.6 Mvar, 0.8 MW is left;
// at 0.5 MW a factor of 0.1 allows (0.8 - 0.5) / 0.1 = 3.0. A factor of -0.1 drives the flow
// towards -0.8 and allows 13.0. A flow already past the limit in the factor's direction gives 0,
// and a factor of 0 gives 1e10 for "no limit".
double TTRLine::GetMWTransferUntilLimit(int ratingIndex) const {
  const double p = GetMWAtBusOf(0, fromBus_);
  const double q = GetMvarAtBusOf(0, fromBus_);
  const double s = GetRatingMVA(ratingIndex);
  // The MW the rating leaves beside the present Mvar; none when the Mvar alone already
  // reaches the rating (the squared remainder must not stand in for MW).
  const double d2 = s * s - q * q;
  const double d = d2 > 0 ? std::sqrt(d2) : 0.0;
  const double t = ptdfFrom_;
  if (t > 0) return d > p ? (d - p) / t : 0.0;
  if (t == 0) return 1e10;
  return -d > p ? 0.0 : std::fabs((d + p) / t);
}

double TTRLine::GetLODFOf(int mode, const TTRLine* outaged) const {
  auto present = [this, outaged] {
    if (!IsEnergized()) return 0.0;
    double value = lodf_;
    // For an open outaged branch the factor is scaled by that branch's own: 0.3 against 0.6 gives
    // 0.5. The test for 0 keeps the division defined.
    if (outaged && outaged->IsOpen() && outaged->lodf_ != 0) value /= outaged->lodf_;
    return value;
  };
  return ByMode(*this, mode, present, [](const TBCTRLine& bc) { return bc.LODF; });
}

// Adds the share of the outaged branch's flow that moves onto this one. With a factor of 0.25 and
// 0.8 MW on the outaged branch the shift is 0.2: a from-end flow of 0.5 becomes 0.7 and a to-end
// flow of -0.49 becomes -0.69. An open outaged branch is asked through the any-status getter, and
// an open branch itself carries 0.
double TTRLine::GetLODFOutageMW(const TBus* bus, const TTRLine* outaged, bool outagedAtTo) const {
  if (IsOpen()) return 0;
  double mw = GetMWAtBusOf(0, bus);
  if (outaged) {
    TTRLine& o = Mutable(*outaged);
    const TBus* end = outagedAtTo ? o.toBus_ : o.fromBus_;
    const double outMW = o.IsOpen() ? o.GetMWFlowAtBusAnyStatus(end, UseDC())
                                    : o.GetMWFlowAtBus(end, UseDC());
    const double shift = lodf_ * outMW;
    mw += bus == fromBus_ ? shift : -shift;
  }
  return mw;
}

// Ratio of loading to limit, 1.0 being full. Kind 1 compares MW, 2 Mvar, 3 amps where the rating
// is in amps, and 5 returns the factor's magnitude instead of a ratio; other kinds compare MVA.
// The values follow the model's display mode.
double TTRLine::GetLoadingRatio(const TBus* bus, bool bothEnds, int kind) const {
  const int mode = GetModelMode();
  if (kind == 4) return 0;  // no contingency results are kept yet
  if (kind == 5)
    return std::fabs(bus == fromBus_ ? GetFromEndPTDFOf(mode) : GetToEndPTDFOf(mode));
  const bool amps = kind == 3 && UsesAmpsRating(mode);
  auto endValues = [&](const TBus* b, double& mw, double& mvar, double& s2, double& a) {
    mw = GetMWAtBusOf(mode, b);
    mvar = GetMvarAtBusOf(mode, b);
    s2 = mw * mw + mvar * mvar;
    a = amps ? GetCurrentAtBusOf(mode, b, true) : 0;
  };
  double mw = 0;
  double mvar = 0;
  double s2 = 0;
  double a = 0;
  endValues(bus, mw, mvar, s2, a);
  if (bothEnds) {
    double mw2 = 0;
    double mvar2 = 0;
    double s22 = 0;
    double a2 = 0;
    endValues(GetOtherBus(bus), mw2, mvar2, s22, a2);
    // End rule 1 asks for the less loaded end; group 0 takes the higher end whatever the rule
    // says.
    const bool smaller = limitGroup_ != 0 && GetLimitEndRule() == 1;
    double mine = 0;
    double other = 0;
    switch (kind) {
      case 1: mine = std::fabs(mw); other = std::fabs(mw2); break;
      case 2: mine = std::fabs(mvar); other = std::fabs(mvar2); break;
      default:
        mine = amps ? std::fabs(a) : s2;
        other = amps ? std::fabs(a2) : s22;
        break;
    }
    // The second end replaces the first as a whole set, so MW, Mvar, MVA and amps stay from one
    // end. On a tie the bus asked for is kept. Comparing squared MVA is enough here, as the order
    // is the same without the root.
    if (smaller ? other < mine : other > mine) {
      mw = mw2;
      mvar = mvar2;
      s2 = s22;
      a = a2;
    }
  }
  const double limit = mode == 3 ? GetRatingMVAForMode(mode, GetLimitRatingIndex())
                                 : GetRatingMVA(GetLimitRatingIndex());
  // No rating means no loading figure; this also covers the divisions below.
  if (limit <= 0) return 0;
  if (amps) {
    const double ampsLimit = GetRatingInDisplayUnits(GetLimitRatingIndex(), mode);
    return ampsLimit > 0 ? std::fabs(a / ampsLimit) : 0.0;
  }
  switch (kind) {
    case 1: return std::fabs(mw / limit);
    case 2: return std::fabs(mvar / limit);
    default: return std::fabs(std::sqrt(s2) / limit);
  }
}

std::uint8_t TTRLine::GetOPFConstraintStateShown(double limit) const {
  // The monitoring test of the limit monitoring settings comes with the limit monitoring
  // tool; until then a branch with a positive limit group is monitored.
  if (IsOpen() || limit == 0 || limitGroup_ <= 0) return 0;
  return opfConstraintState_;
}

// Returns the area of the metered end. isTie is set before the early return, so it holds even when
// the result is null. A missing terminal counts as area null, which makes the branch a tie if the
// other end has an area.
TArea* TTRLine::GetTieArea(bool tiesOnly, bool& isTie) const {
  TArea* a = fromBus_ ? fromBus_->GetArea() : nullptr;
  TArea* b = toBus_ ? toBus_->GetArea() : nullptr;
  isTie = a != b;
  if (!isTie && tiesOnly) return nullptr;
  return meteredAtFrom_ ? a : b;
}

TZone* TTRLine::GetTieZone(bool tiesOnly, bool& isTie) const {
  TZone* a = fromBus_ ? fromBus_->GetZone() : nullptr;
  TZone* b = toBus_ ? toBus_->GetZone() : nullptr;
  isTie = a != b;
  if (!isTie && tiesOnly) return nullptr;
  return meteredAtFrom_ ? a : b;
}

// A terminal without an area leaves its side empty, so the text can read "East-"; the substation
// pair below instead gives no text at all when one side is missing.
std::string TTRLine::GetAreaPairText() const {
  auto name = [](const TBus* bus) {
    const TArea* area = bus ? bus->GetArea() : nullptr;
    return area ? TrimCopy(area->GetName()) : std::string();
  };
  return name(fromBus_) + "-" + name(toBus_);
}

std::string TTRLine::GetSubstationPairText() const {
  const TSubstation* a = fromBus_ ? fromBus_->GetSubstation() : nullptr;
  const TSubstation* b = toBus_ ? toBus_->GetSubstation() : nullptr;
  if (!a || !b) return {};
  return TrimCopy(a->GetName()) + "-" + TrimCopy(b->GetName());
}

// MW-miles are transfer times distance times factor: 100 MW over 20 miles at 0.1 gives 200. A tie
// keeps the signed product and ignores both flags. Otherwise the sign of the result tells the
// direction against the present flow: positive with it, negative against it, and 0 where the
// matching flag is off. A branch without flow counts as with the flow.
double TTRLine::GetMWMileContribution(double transferMW, double distance, bool isTie,
                                      bool atFrom, bool withFlowOnly, bool counterFlowOnly) const {
  const double d = transferMW * distance * (atFrom ? ptdfFrom_ : ptdfTo_);
  if (isTie) return d;
  if (!withFlowOnly && !counterFlowOnly) return d;
  const double mw = GetMWAtBusOf(0, atFrom ? fromBus_ : toBus_);
  double result = 0;
  if (withFlowOnly && d * mw >= 0) result = std::fabs(d);
  if (counterFlowOnly && d * mw < 0) result = -std::fabs(d);
  return result;
}

// ---------------------------------------------------------------------------------------
// PV/QV limit tracks

TLimitTrack* TTRLine::Track(int kind, int state) const {
  // Tracks sit in a two-by-two table, PV or QV by tap or loading, and are created on first use.
  // The slot owns the track; callers get a plain pointer.
  std::unique_ptr<TLimitTrack>& slot =
      EditLists().Tracks[kind == KyTrackQV ? 1 : 0][state == KyTrackLoading ? 1 : 0];
  if (!slot) slot = std::make_unique<TLimitTrack>();
  return slot.get();
}

void TTRLine::ClearTrack(int kind, int state) { Track(kind, state)->Clear(); }

// States are 0 for none, 1 at minimum, 2 within and 3 at maximum. Loading has no lower limit, so
// it gives 2 or 3, and 100 percent exactly counts as at maximum.
int TTRLine::CurrentTrackState(int state) const {
  if (state == KyTrackLoading) {
    const double percent = GetMaxPercentOf(0, GetLimitRatingIndex());
    return percent >= 100.0 ? 3 : 2;
  }
  if (!xfData_) return 0;
  // All on the transformer's base.
  const bool phase = xfType_ == KyXFTypePhase;
  const double x = phase ? phase_ : xfData_->TapFromSystem(tap_, true);
  const double max = phase ? xfData_->GetTapMax() : xfData_->TapFromSystem(xfData_->GetTapMax(), false);
  const double min = phase ? xfData_->GetTapMin() : xfData_->TapFromSystem(xfData_->GetTapMin(), false);
  // The maximum is tested first, so a range of zero width reads as at maximum.
  if (x >= max) return 3;
  if (x > min) return 2;
  return 1;
}

// A branch without transformer data has no tap state and gets no point, and no empty track is
// created for it.
void TTRLine::RecordTrackState(int kind, int state, double x, bool ordered) {
  const int value = CurrentTrackState(state);
  if (value == 0) return;
  Track(kind, state)->Record(static_cast<std::uint8_t>(value), ordered, x);
}

// Reads the lists directly instead of through Track, so showing a value does not create lists or
// tracks. A missing track answers 0, which has no text.
int TTRLine::GetTrackStateAt(int kind, int state, double x) const {
  if (!lists_) return 0;
  const std::unique_ptr<TLimitTrack>& slot =
      lists_->Tracks[kind == KyTrackQV ? 1 : 0][state == KyTrackLoading ? 1 : 0];
  return slot ? slot->StateAt(x) : 0;
}

std::string TTRLine::TrackStateText(int state, int value) {
  if (state == KyTrackTap) {
    switch (value) {
      case 1: return "At Min";
      case 2: return "Within Range";
      case 3: return "At Max";
      default: return {};
    }
  }
  switch (value) {
    case 1:
    case 2: return "Within Limits";
    case 3: return "At Max";
    default: return {};
  }
}

bool TTRLine::HasTrackStates(int kind, int state, bool changesOnly) const {
  if (!lists_) return false;
  const std::unique_ptr<TLimitTrack>& slot =
      lists_->Tracks[kind == KyTrackQV ? 1 : 0][state == KyTrackLoading ? 1 : 0];
  return slot && slot->HasPoints(changesOnly);
}

// ---------------------------------------------------------------------------------------
// Fault sequence data

TTRLineSequenceData TTRLine::EstimatedSequenceData() const {
  // Starts from the defaults of the data type and fills in what follows from the present
  // impedances. A line takes 2.5 times its R and X for zero sequence, so 0.02 becomes 0.05; a
  // branch with transformer data keeps them unchanged.
  TTRLineSequenceData d;
  d.B0 = b_;
  d.GFrom = GetLineShuntGOf(0, true);
  d.BFrom = GetLineShuntBOf(0, true);
  d.GTo = GetLineShuntGOf(0, false);
  d.BTo = GetLineShuntBOf(0, false);
  if (xfData_) {
    d.R0 = r_;
    d.X0 = x_;
    // Accepts a shift within half a degree of 30 either way: 29.8 gives 7 and -30 gives 6. Other
    // shifts leave the type's default.
    if (std::fabs(std::fabs(phase_) - 30) < 0.5) d.Configuration = phase_ >= 0 ? 7 : 6;
  } else {
    d.R0 = 2.5 * r_;
    d.X0 = 2.5 * x_;
  }
  return d;
}

// Decides whether data need storing. The second impedance test lets a value that was shown with 5
// decimals and written back still count as the estimate: 0.12346 matches 0.123456.
bool TTRLine::IsDefaultSequenceData(const TTRLineSequenceData& d) const {
  const TTRLineSequenceData e = EstimatedSequenceData();
  // (An impedance is the estimate's as it is or as shown to 5 decimals.)
  const auto impedance = [](double v, double estimate) {
    return std::fabs(v - estimate) < 1e-9 || std::fabs(v - RoundTo5(estimate)) < 1e-9;
  };
  // Narrowed to float before comparing, so a difference beyond single precision is not taken as an
  // entry of the user.
  const auto single = [](double a, double b) { return static_cast<float>(a) == static_cast<float>(b); };
  return !d.OpenInZeroSequence && d.GroundRFrom == 0 && d.GroundXFrom == 0 && d.GroundRTo == 0 &&
         d.GroundXTo == 0 && single(d.GFrom, e.GFrom) && single(d.BFrom, e.BFrom) && single(d.GTo, e.GTo) &&
         single(d.BTo, e.BTo) && std::max(d.Configuration, 0) == e.Configuration && single(d.B0, e.B0) &&
         impedance(d.R0, e.R0) && impedance(d.X0, e.X0);
}

TTRLineSequenceData TTRLine::SequenceDataOrEstimate() const {
  return GetSequenceData() ? *GetSequenceData() : EstimatedSequenceData();
}

// Keeps a record just for data that differ from the estimate. Dropping the record lets the values
// follow later changes of R, X and shunts; a stored copy would freeze them. Clearing does not
// create the rare members.
void TTRLine::SetSequenceData(const TTRLineSequenceData& data) {
  if (IsDefaultSequenceData(data)) {
    if (rareMembers_) rareMembers_->SequenceData.reset();
  } else {
    EditRareMembers().SequenceData = std::make_unique<TTRLineSequenceData>(data);
  }
}

}  // namespace ky
