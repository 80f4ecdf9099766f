// The fields every bus group (area, zone, substation) offers to grids, auxiliary files,
// scripts and the automation interface: totals, bus statistics, counts, identity and
// settings, and the OPF reserve market fields. Areas and zones add theirs on top
// (AreaFields.cpp, ZoneFields.cpp) and hand the rest to this layer, which hands what it
// does not know to the element base.
//
// Groups keep no base-case snapshot: every value kind answers with the present value.
// Fields whose result a later analysis produces (bus mismatches, PTDF shares, fast-monitor
// limit counts, the bus net injection totals) answer "no value" with an empty text.
// A write that is refused (text that is no number, a value out of range) answers false and
// leaves the case's modified flag alone.
#include "network/groups/BusGroupFields.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "objects/PutDataRefusals.h"
#include "case/FastMonitoring.h"
#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/groups/GroupPTDF.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/groups/BusGroupReserves.h"
#include "network/buses/BusLoad.h"
#include "network/BCKeptValues.h"
#include "network/ElementFieldRow.h"
#include "network/buses/Gen.h"
#include "network/groups/Island.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

using namespace groupfield;

// ---------------------------------------------------------------------------------------
// Shared pieces

std::string GroupAnswerText(const TGroupFieldAnswer& a, int width, int decimals) {
  using K = TGroupFieldAnswer::TKind;
  // The kind of the answer decides which arguments count: decimals matter for Number alone, and
  // width is ignored for Boolean and Text. Kind None ends at the empty text after the switch.
  switch (a.Kind) {
    case K::Number:
      // Valid and ShowText are separate on purpose. A group without loads answers its load MW with
      // Valid set and ShowText clear, so a grid cell stays blank while GroupAnswerValue still
      // gives a usable 0.
      if (!a.Valid || !a.ShowText) return {};
      return FormatRealWithDecimalsDot(width, decimals, a.Value);
    case K::Integer: {
      std::string text = std::to_string(static_cast<long long>(a.Value));
      // Pads on the left only: 42 in width 5 becomes three spaces and "42". A number longer than
      // the width keeps all its digits, and width 0 or less asks for no padding.
      if (width > 0 && static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width - static_cast<int>(text.size())), ' ');
      return text;
    }
    case K::Boolean: return KyBooleanToYesNo(a.Value != 0);
    case K::Text: return a.Text;
    case K::None: break;
  }
  return {};
}

long double GroupAnswerValue(const TGroupFieldAnswer& a, bool& valid) {
  using K = TGroupFieldAnswer::TKind;
  // Text and None answers carry no number, so fields answered as words, such as the filter flag's
  // Yes/No, have no numeric value. ShowText is not looked at here.
  valid = (a.Kind == K::Number && a.Valid) || a.Kind == K::Integer || a.Kind == K::Boolean;
  return valid ? a.Value : 0.0L;
}

// Reads a typed number but protects precision the user never saw. When the text is just the
// rounded picture of the current value, that value comes back unrounded. With 1.23456 stored and
// "1.23" entered, two decimals are counted, the stored value formats to "1.23", and 1.23456 is
// answered. Entering "1.24" answers 1.24. Text that does not parse answers nullopt, which callers
// turn into a refusal.
std::optional<double> GroupShownNumber(const std::string& text, double shown) {
  std::string trimmed = TrimCopy(text);
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(trimmed, ok, shown);
  if (!ok) return std::nullopt;
  // Only a dot counts as the decimal mark here. Text such as "1,5" is taken as having 0 decimals,
  // fails the comparison below with its comma, and so yields the parsed value.
  const std::size_t dot = trimmed.find('.');
  const int decimals =
      dot == std::string::npos ? 0 : static_cast<int>(trimmed.size() - dot - 1);
  // A double holds about 15 significant decimal digits, so a longer fraction is not compared. The
  // finite test keeps an infinite or NaN current value out of the formatting, and the parsed
  // number is used instead.
  if (decimals <= 15 && std::isfinite(shown) &&
      TrimCopy(FormatRealWithDecimalsDot(0, decimals, shown)) == trimmed)
    return shown;
  return value;
}

void GroupMarkModified(TPowerSystem* ownerCase) {
  if (ownerCase) ownerCase->SetModified(true);
}

// The optional key kind steers four methods below: with one, the key fields, required fields and
// file-format fields come from the shared element helpers; without one, TNamedElementClass
// answers. The key kind is fixed at construction, so the four stay consistent with each other.
TGroupElementClass::TGroupElementClass(TKyObjectClassSpec spec, std::string typeName,
                                       std::u16string prettyName, std::u16string path,
                                       std::optional<TKyElementKeyKind> keyKind,
                                       std::vector<TKyFieldAddress> commonlyUsed)
    : TNamedElementClass(std::move(spec), std::move(typeName), std::move(prettyName),
                         std::move(path)),
      keyKind_(keyKind),
      commonlyUsed_(std::move(commonlyUsed)) {}

std::vector<TKyFieldAddress> TGroupElementClass::GetPrimaryKeyFields() const {
  return keyKind_ ? ElementPrimaryKeyFields(*keyKind_) : TNamedElementClass::GetPrimaryKeyFields();
}

std::vector<TKyFieldAddress> TGroupElementClass::GetSecondaryKeyFields() const {
  return keyKind_ ? ElementSecondaryKeyFields(*keyKind_)
                  : TNamedElementClass::GetSecondaryKeyFields();
}

TSGFieldList TGroupElementClass::NewRequiredFieldList() const {
  return keyKind_ ? ElementRequiredFieldList(*keyKind_) : TNamedElementClass::NewRequiredFieldList();
}

void TGroupElementClass::addFileFormatFields(TSGFieldList& list) const {
  if (keyKind_)
    AddElementFileFormatFields(*keyKind_, list);
  else
    TNamedElementClass::addFileFormatFields(list);
}

// The parent's fields go in first and the class's own are appended in their given order. A field
// and location pair already in the list is skipped, so a field the parent added keeps its place
// and format and never appears twice.
void TGroupElementClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  TNamedElementClass::GetListOfCommonlyUsedFieldTypes(list);
  for (const TKyFieldAddress& f : commonlyUsed_)
    if (list.IndexOfField(f.FieldType, f.Location) < 0)
      list.AddFieldWithFormat(f.FieldType, f.Location, KyFieldFormatNotGiven, KyFieldFormatNotGiven);
}

// ---------------------------------------------------------------------------------------
// Rows

namespace {

constexpr int E = KyAuthorityEditable;
constexpr int N = KyAuthorityNever;

// Lists the 18 field ids that ReserveAmount can compute: amount, maximum and cost for six
// reserves. The default branch of AnswerGroupField relies on it, so a new id is needed both here
// and in the switches of ReserveAmount.
bool IsReserveAmountOrCost(std::uint16_t t) {
  switch (t) {
    case fOPFBGOReserveMW: case fOPFBGRReserveMWUp: case fOPFBGRReserveMWDown:
    case fOPFBGCReserveMW: case fOPFBGSReserveMW: case fOPFBGXReserveMW:
    case fOPFBGOReserveMax: case fOPFBGRReserveMaxUp: case fOPFBGRReserveMaxDown:
    case fOPFBGCReserveMax: case fOPFBGSReserveMax: case fOPFBGXReserveMax:
    case fOPFBGOReserveCost: case fOPFBGRReserveCostUp: case fOPFBGRReserveCostDown:
    case fOPFBGCReserveCost: case fOPFBGSReserveCost: case fOPFBGXReserveCost:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Builds the field table as data, apart from the code that answers the fields. A new field also
// needs a case in AnswerGroupField and, when it can be written, one in PutDataText. Its level here
// should agree with EnterAuthorityLevel, which is asked separately.
std::vector<TKyFieldDef> BusGroupFieldRows() {
  struct R {
    std::uint16_t Field;
    int Highest;
    int Level;
  };
  // The middle number is the highest location of the field: fBGShuntMW has 3 because its locations
  // run 0 total, 1 switched, 2 bus and 3 line, and fSchedValue has 2 for MW, Mvar and both.
  static constexpr R kRows[] = {
      {fBGLoadMW, 0, N}, {fBGLoadMVR, 0, N}, {fBGGenMW, 0, N}, {fBGGenMVR, 0, N},
      {fBGShuntMW, 3, N}, {fBGShuntMVR, 3, N}, {fBGIntMW, 0, N}, {fBGIntMVR, 0, N},
      {fBGLossMW, 0, N}, {fBGLossMVR, 0, N}, {fBGGenAGCRangeUp, 0, N},
      {fBGGenAGCRangeDown, 0, N}, {fGenMWMin, 0, N}, {fGenMWMax, 0, N}, {fGenMVRMin, 0, N},
      {fGenMVRMax, 0, N}, {fLineMW, 0, N}, {fLineMVR, 0, N}, {fSSMaxMVR, 0, N},
      {fSSMinMVR, 0, N}, {fBGPosSpinReserve, 0, N}, {fBGNegSpinReserve, 0, N},
      {fBGGenMVRRangeUp, 0, N}, {fBGGenMVRRangeDown, 0, N}, {fBGNetMW, 0, N},
      {fBGNetMVR, 0, N}, {fBGNetMVA, 0, N}, {fBusMismatchP, 0, N}, {fBusMismatchQ, 0, N},
      {fBusMismatchS, 0, N}, {fBusMCMW, 0, N}, {fGenProdCost, 0, N},
      {fGenProdCostUnscaled, 0, N}, {fGenLMPProfitUnscaled, 0, N},
      {fGenLMPProfitScaled, 0, N}, {fBGLambdaAvg, 0, N}, {fBGLambdaSD, 0, N},
      {fBGLambdaMax, 0, N}, {fBGLambdaMin, 0, N}, {fBGGenPF, 0, N}, {fBGLoadPF, 0, N},
      {fGenQPRatio, 0, N}, {fBGGenPart, 0, N}, {fBGPTDFLosses, 0, N}, {fBGPTDFGen, 0, N},
      {fAggrPercentOverload, 0, N}, {fAggrMVAOverload, 0, N}, {fFrequency, 0, N},
      {fBGMinNominalKV, 0, N}, {fBGMaxNominalKV, 0, N}, {fBGMinPUVolt, 0, N},
      {fBGMaxPUVolt, 0, N}, {fBGAVGPUVolt, 0, N}, {fBGMinVoltDeg, 0, N},
      {fBGMaxVoltDeg, 0, N}, {fBGAvgVoltDeg, 0, N}, {fBGMinVoltRad, 0, N},
      {fBGMaxVoltRad, 0, N}, {fBGMAvgVoltRad, 0, N}, {fBGMinGenericSensP, 0, N},
      {fBGMaxGenericSensP, 0, N}, {fBGAvgGenericSensP, 0, N}, {fBGMinGenericSensQ, 0, N},
      {fBGMaxGenericSensQ, 0, N}, {fBGAVGGenericSensQ, 0, N}, {fBGMaxMagGenericSensP, 0, N},
      {fBGNominalkvRange, 0, N}, {fBGNumBuses, 0, N}, {fBGMinBusNum, 0, N},
      {fBGMaxBusNum, 0, N}, {fIslandNumber, 0, N}, {fMTDCNum, 0, N}, {fsgBGNDeadBus, 0, N},
      {fNumberOfConections, 0, N}, {fGenNum, 0, N}, {fBusLoadNum, 0, N}, {fSSNum, 0, N},
      {fBranchNum, 7, N}, {fDCLineNum, 0, N}, {fInjGrpNum, 0, N}, {fBGLimCount, 3, N},
      {fLineShuntNum, 0, N}, {fMSLineNum, 0, N}, {f3WXFNum, 0, N}, {fAreaNumberOf, 0, N},
      {fZoneNumberOf, 0, N}, {fSubNumberOf, 0, N}, {fBGNum, 0, N}, {fBGName, 0, N},
      {fBGDisplayFilter, 0, KyAuthorityAlways}, {fBGEquiv, 0, E}, {fBGReportLimits, 0, E},
      {fSchedValue, 2, E}, {fBGReportLimMinKV, 0, E}, {fBGReportLimMaxKV, 0, E},
      {fMWDistance, 0, N}, {fBGGenericSensP, 0, N}, {fBGScale, 0, E},
      {fTimeDomainSelected, 0, E}, {fDCLossMultiplier, 0, E}, {fBGLambda, 0, N},
      {fSchedName, 0, N}, {fSchedStatus, 0, N},
      // OPF reserve market.
      {fOPFBGOReserveMW, 0, N}, {fOPFBGRReserveMWUp, 0, N}, {fOPFBGRReserveMWDown, 0, N},
      {fOPFBGCReserveMW, 0, N}, {fOPFBGSReserveMW, 0, N}, {fOPFBGXReserveMW, 0, N},
      {fOPFBGOReserveMax, 0, N}, {fOPFBGRReserveMaxUp, 0, N}, {fOPFBGRReserveMaxDown, 0, N},
      {fOPFBGCReserveMax, 0, N}, {fOPFBGSReserveMax, 0, N}, {fOPFBGXReserveMax, 0, N},
      {fOPFBGOReserveCost, 0, N}, {fOPFBGRReserveCostUp, 0, N},
      {fOPFBGRReserveCostDown, 0, N}, {fOPFBGCReserveCost, 0, N}, {fOPFBGSReserveCost, 0, N},
      {fOPFBGXReserveCost, 0, N}, {fOPFBGOReserveBenefit, 0, N},
      {fOPFBGRReserveBenefitUp, 0, N}, {fOPFBGRReserveBenefitDown, 0, N},
      {fOPFBGCReserveBenefit, 0, N}, {fOPFBGOReserveMargPrice, 0, N},
      {fOPFBGRReserveMargPriceUp, 0, N}, {fOPFBGRReserveMargPriceDown, 0, N},
      {fOPFBGCReserveMargPrice, 0, N}, {fOPFBGSpinPercentReservePrice, 0, N},
      {fOPFBGSpinPercentValue, 0, E}, {fOPFBGOReserveEnforce, 0, E},
      {fOPFBGRReserveEnforce, 0, E}, {fOPFBGCReserveEnforce, 0, E},
      {fOPFBGSpinPercentEnforce, 0, E},
  };
  std::vector<TKyFieldDef> rows;
  for (const R& r : kRows) rows.push_back(ElementFieldRow(r.Field, r.Highest, r.Level));
  return rows;
}

// ---------------------------------------------------------------------------------------
// Values

namespace {

// Many of the group's totals are not const because they can refresh the generator and load lists,
// while field queries are. The cast bridges the two, so reading a field may change those cached
// lists. It is valid only as long as no group object is itself declared const.
TBusGroup& Mutable(const TBusGroup& g) { return const_cast<TBusGroup&>(g); }

// Answers one reserve field for location 0 generators plus loads, 1 generators alone or 2 loads
// alone. Amounts and maxima are found through a pair of getters picked by the first switch. Costs
// leave that pair null and fall through to the second switch.
double ReserveAmount(TBusGroup& g, std::uint16_t t, int loc, int kind) {
  using C = TOPFReserveMarketConstraint;
  // The MW field and the Max field of a reserve share their getters, so this flag is what tells
  // the two apart in the calls below.
  const bool max = t == fOPFBGOReserveMax || t == fOPFBGRReserveMaxUp ||
                   t == fOPFBGRReserveMaxDown || t == fOPFBGCReserveMax ||
                   t == fOPFBGSReserveMax || t == fOPFBGXReserveMax;
  double (*gen)(TBusGroup&, int, bool, bool) = nullptr;
  double (*load)(TBusGroup&, int, bool, bool) = nullptr;
  switch (t) {
    case fOPFBGOReserveMW: case fOPFBGOReserveMax:
      gen = &C::GetOperatingReserveGen; load = &C::GetOperatingReserveLoad; break;
    case fOPFBGRReserveMWUp: case fOPFBGRReserveMaxUp:
      gen = &C::GetRegUpReserveGen; load = &C::GetRegUpReserveLoad; break;
    case fOPFBGRReserveMWDown: case fOPFBGRReserveMaxDown:
      gen = &C::GetRegDownReserveGen; load = &C::GetRegDownReserveLoad; break;
    case fOPFBGCReserveMW: case fOPFBGCReserveMax:
      gen = &C::GetContingencyReserveGen; load = &C::GetContingencyReserveLoad; break;
    case fOPFBGSReserveMW: case fOPFBGSReserveMax:
      gen = &C::GetSpinReserveGen; load = &C::GetSpinReserveLoad; break;
    case fOPFBGXReserveMW: case fOPFBGXReserveMax:
      gen = &C::GetSuppReserveGen; load = &C::GetSuppReserveLoad; break;
    default: break;
  }
  if (gen) {
    const double g1 = loc == 2 ? 0.0 : gen(g, kind, max, true);
    const double l1 = loc == 1 ? 0.0 : load(g, kind, max, true);
    // The getters work in per unit. With 0.5 from generators and 0.25 from loads on a display base
    // of 100, location 0 shows 75, location 1 shows 50 and location 2 shows 25.
    return (g1 + l1) * GetDisplaySBase();
  }
  // These numbers are the selector that GetReserveCostGen and GetReserveCostLoad take, so they
  // must match the order those two use. The starting -1 never reaches them, because an id without
  // a case returns 0 first.
  int reserveKind = -1;
  switch (t) {
    case fOPFBGRReserveCostUp: reserveKind = 0; break;
    case fOPFBGRReserveCostDown: reserveKind = 1; break;
    case fOPFBGSReserveCost: reserveKind = 2; break;
    case fOPFBGXReserveCost: reserveKind = 3; break;
    case fOPFBGCReserveCost: reserveKind = 4; break;
    case fOPFBGOReserveCost: reserveKind = 5; break;
    default: return 0;
  }
  const double gc = loc == 2 ? 0.0 : C::GetReserveCostGen(g, reserveKind, kind, true);
  const double lc = loc == 1 ? 0.0 : C::GetReserveCostLoad(g, reserveKind, kind, true);
  // Costs are not powers, so the display base that scales the amounts above is left out here.
  return gc + lc;
}

}  // namespace

// Fills the answer and returns true for a field the group knows, and returns false without
// touching the answer otherwise. That result is also the ownership test: SGGetValue and
// SGGetFieldText go to the parent on false, and PutDataText refuses a write on true. Powers leave
// here in display units.
bool TBusGroup::AnswerGroupField(std::uint16_t t, int loc, int kind, TGroupFieldAnswer& a) const {
  using A = TGroupFieldAnswer;
  TBusGroup& g = Mutable(*this);
  const double sb = GetDisplaySBase();
  const bool dc = TPowerSystem::UseDCApprox();
  // Used by the load and generation cases only. It depends on the parity of their ids, so
  // renumbering those four fields would swap MW and Mvar. The other pairs compare the id itself.
  const int pq = (t % 2 == 0) ? 1 : 2;  // most MW/Mvar pairs: even id MW, odd id Mvar
  switch (t) {
    case fBGLoadMW: case fBGLoadMVR: {
      // The list serves only to decide whether text is shown. The total comes from its own call,
      // so a group without loads shows a blank instead of 0.
      std::vector<TBusLoad*> loads;
      GetLoadList(loads);
      a = A::Number(g.GetTotalLoadOf(kind, pq) * sb, true, !loads.empty());
      return true;
    }
    case fBGGenMW: case fBGGenMVR: {
      std::vector<TGen*> gens;
      // Offline generators are in this list too, so a group whose units are all off shows a
      // generation of 0, and only a group without units shows a blank.
      GetGenList(gens, false, false, true);
      a = A::Number(g.GetTotalGenOf(kind, pq) * sb, true, !gens.empty());
      return true;
    }
    case fBGShuntMW: case fBGShuntMVR: {
      const TShuntParts p = g.GetShuntParts(t == fBGShuntMW ? 1 : 2, dc);
      double v = p.Total;
      bool show = p.HasLine || p.HasBus || p.HasSwitched;
      // Location 1 narrows the display test as well as the value: a group with bus shunts but no
      // switched shunts shows a blank there, although location 0 shows its total.
      if (loc == 1) { v = p.Switched; show = p.HasSwitched; }
      if (loc == 2) v = p.Bus;
      if (loc == 3) v = p.Line;
      a = A::Number(v * sb, true, show);
      return true;
    }
    case fBGIntMW: case fBGIntMVR:
      a = A::Number(g.GetNetInjection(t == fBGIntMW ? 1 : 2, dc) * sb);
      return true;
    case fBGLossMW: case fBGLossMVR:
      a = A::Number(GetLosses(t == fBGLossMW ? 1 : 2, dc) * sb);
      return true;
    case fBGGenAGCRangeUp: case fBGGenAGCRangeDown: {
      const TAGCRange r = g.GetGenAGCRange(true);
      a = A::Number((t == fBGGenAGCRangeUp ? r.Up : r.Down) * sb);
      return true;
    }
    case fGenMWMin: case fGenMVRMin:
      // Both flags are false, so fast-start minimums are not skipped and offline units count. The
      // flag order differs from GetGenMaxTotal, where the third argument is onlineOnly and the
      // fourth allowFastStart, so the two argument lists can't be copied from one to the other.
      a = A::Number(g.GetGenMinTotal(kind, t == fGenMWMin ? 1 : 2, false, false) * sb);
      return true;
    case fGenMWMax: case fGenMVRMax:
      a = A::Number(g.GetGenMaxTotal(kind, t == fGenMWMax ? 1 : 2, false, true) * sb);
      return true;
    case fLineMW: case fLineMVR:
      a = A::Number(g.GetThroughput(kind, t == fLineMW ? 1 : 2, dc) * sb);
      return true;
    case fBGPosSpinReserve: case fBGNegSpinReserve:
      // No display base is applied here, because GetSpinningReserve already answers in display
      // units. A second factor would scale the result twice.
      a = A::Number(g.GetSpinningReserve(t == fBGPosSpinReserve));
      return true;
    case fBGGenMVRRangeUp: case fBGGenMVRRangeDown: {
      double up = 0, down = 0;
      g.GetGenMvarReserves(up, down);
      a = A::Number((t == fBGGenMVRRangeUp ? up : down) * sb);
      return true;
    }
    // Results of later analyses: no value yet.
    case fSSMaxMVR: case fSSMinMVR: case fBGNetMW: case fBGNetMVR: case fBGNetMVA:
    case fBGPTDFGen:
      a = A::Number(GroupGenPTDFSum(g) * 100.0);
      return true;
    case fBGPTDFLosses:  // the share of the transfer the group's own losses take
      // Kind 3 makes GetTieLineInterchange add up PTDFs instead of power. If the generator PTDFs
      // sum to 0.30 and the ties carry 0.28 out of the group, the remaining 0.02 is shown as 2
      // percent.
      a = A::Number((GroupGenPTDFSum(g) - g.GetTieLineInterchange(3, dc)) * 100.0);
      return true;
    case fBusMismatchP: case fBusMismatchQ: case fBusMismatchS: case fBusMCMW:
      a = A::NoResult();
      return true;
    case fGenProdCost: case fGenProdCostUnscaled:
      a = A::Number(g.GetTotalGenCost(kind, t == fGenProdCost, true));
      return true;
    case fGenLMPProfitUnscaled: case fGenLMPProfitScaled:
      a = A::Number(g.GetTotalGenProfit(kind, t == fGenLMPProfitScaled, true));
      return true;
    case fBGLambdaAvg: case fBGLambdaSD: case fBGLambdaMax: case fBGLambdaMin: {
      const TBusStatistic s = GetBusStatistic(4);
      double v = t == fBGLambdaAvg ? s.Avg : t == fBGLambdaSD ? s.SD : t == fBGLambdaMax ? s.Max : s.Min;
      a = A::Number(s.Valid ? v : 0.0);
      return true;
    }
    case fBGGenPF: a = A::Number(g.GetGenPF(dc)); return true;
    case fBGLoadPF: a = A::Number(g.GetLoadPF(dc)); return true;
    case fGenQPRatio: {
      bool valid = false;
      const double v = g.GetGenQPRatio(valid);
      // A ratio that can't be formed is marked not valid, so the text is blank and the numeric
      // query reports no value, rather than passing off 0 as a result.
      a = A::Number(valid ? v : 0.0, valid);
      return true;
    }
    case fBGGenPart: a = A::Number(g.GetTotalParticipation(false)); return true;
    case fAggrPercentOverload: a = A::Number(GetAggrPercentOverload()); return true;
    case fAggrMVAOverload: a = A::Number(GetAggrMVAOverload()); return true;
    case fFrequency: a = A::Number(GetAverageFrequency(kind)); return true;
    case fBGMinNominalKV: case fBGMaxNominalKV: {
      const TBusStatistic s = GetBusStatistic(3);
      a = A::Number(t == fBGMinNominalKV ? s.Min : s.Max);
      return true;
    }
    case fBGMinPUVolt: case fBGMaxPUVolt: case fBGAVGPUVolt:
    case fBGMinVoltDeg: case fBGMaxVoltDeg: case fBGAvgVoltDeg:
    case fBGMinVoltRad: case fBGMaxVoltRad: case fBGMAvgVoltRad: {
      // The range tests and the remainder below need the nine ids to be consecutive, in the order
      // minimum, maximum, average for per unit, then degrees, then radians. The fifth id, for
      // example, has offset 4: it falls in the degrees group, and 4 % 3 = 1 picks the maximum.
      const int which = t <= fBGAVGPUVolt ? 0 : t <= fBGAvgVoltDeg ? 1 : 2;
      const int pos = (t - fBGMinPUVolt) % 3;
      const TBusStatistic s = GetBusStatistic(which);
      a = A::Number(pos == 0 ? s.Min : pos == 1 ? s.Max : s.Avg);
      return true;
    }
    case fBGMinGenericSensP: case fBGMaxGenericSensP: case fBGAvgGenericSensP:
    case fBGMinGenericSensQ: case fBGMaxGenericSensQ: case fBGAVGGenericSensQ:
    case fBGMaxMagGenericSensP: {
      // The P and Q ids must each form a run of minimum, maximum, average. The largest-magnitude
      // field has to lie outside the Q run, as it would otherwise be answered from the Q
      // sensitivities.
      const int which = (t >= fBGMinGenericSensQ && t <= fBGAVGGenericSensQ) ? 1 : 0;
      const TSensitivityStatistic s = GetSensitivityStatistic(which, loc);
      double v = s.MaxMagnitude;
      if (t != fBGMaxMagGenericSensP) {
        const int pos = (t - (which ? fBGMinGenericSensQ : fBGMinGenericSensP)) % 3;
        v = pos == 0 ? s.Min : pos == 1 ? s.Max : s.Avg;
      }
      a = A::Number(v);
      return true;
    }
    case fBGNominalkvRange: {
      // Takes in every member bus, whereas the minimum and maximum kV fields use GetBusStatistic,
      // which leaves out disconnected and filtered buses. The two can therefore differ for the
      // same group.
      std::set<double> kv;
      for (const TBus* b : members_) kv.insert(b->GetNomVolt());
      if (kv.empty()) { a = A::TextOnly(""); return true; }
      // The set is sorted, so its ends are the lowest and highest kV. Buses at 138 and 345 give
      // "138.00 to 345.00", and a group with 138 alone gives "138.00 (only)". The small tolerance
      // treats values that differ by rounding noise as one level.
      const double lo = *kv.begin(), hi = *kv.rbegin();
      const std::string low = TrimCopy(FormatRealWithDecimalsDot(0, 2, lo));
      a = A::TextOnly(hi - lo < 1e-7 ? low + " (only)"
                                     : low + " to " + TrimCopy(FormatRealWithDecimalsDot(0, 2, hi)));
      return true;
    }
    case fBGNumBuses: a = A::Integer(MemberCount()); return true;
    case fBGMinBusNum: a = A::Integer(GetMinBusNumber()); return true;
    case fBGMaxBusNum: a = A::Integer(GetMaxBusNumber()); return true;
    case fIslandNumber: {
      // The set counts each island once however many member buses lie in it. Buses without an
      // island and islands that are not energized are left out, so a dead group answers 0.
      std::set<const TIsland*> islands;
      for (const TBus* b : members_)
        if (b->GetIsland() && b->GetIsland()->Energized) islands.insert(b->GetIsland());
      a = A::Integer(static_cast<long long>(islands.size()));
      return true;
    }
    case fsgBGNDeadBus: a = A::Integer(CountDeadBuses()); return true;
    case fNumberOfConections: a = A::Integer(CountConnections()); return true;
    case fGenNum: {
      std::vector<TGen*> gens;
      GetGenList(gens, false, false, true);
      a = A::Integer(static_cast<long long>(gens.size()));
      return true;
    }
    case fBusLoadNum: {
      std::vector<TBusLoad*> loads;
      GetLoadList(loads);
      a = A::Integer(static_cast<long long>(loads.size()));
      return true;
    }
    case fSSNum: {
      std::vector<TSwitchedSHunt*> shunts;
      GetSwitchedShuntList(shunts, true);
      a = A::Integer(static_cast<long long>(shunts.size()));
      return true;
    }
    case fAreaNumberOf: a = A::Integer(static_cast<long long>(GetMemberAreas().size())); return true;
    case fZoneNumberOf: a = A::Integer(static_cast<long long>(GetMemberZones().size())); return true;
    case fSubNumberOf: {
      // Only the identity of the substations matters for the count, so plain addresses are enough
      // and each substation counts once.
      std::set<const void*> subs;
      for (const TBus* b : members_)
        if (b->GetSubstation()) subs.insert(b->GetSubstation());
      a = A::Integer(static_cast<long long>(subs.size()));
      return true;
    }
    // Counts of element kinds the case does not hold yet, and of later analyses.
    case fMTDCNum: case fDCLineNum: case fMSLineNum: case f3WXFNum: case fInjGrpNum:
    case fLineShuntNum: case fBranchNum:
      a = A::NoResult();
      return true;
    case fBGLimCount: {
      // The case's fast monitoring (refreshed first when stale): location 1 violated buses
      // of the group, 2 violated branches touching it, 3 violated interfaces related to it,
      // 0 the sum of the three.
      if (!case_) {
        a = A::NoResult();
        return true;
      }
      TFastMonitoring& monitoring = case_->FastMonitoring();
      // Each count runs only when the location asks for it, so locations 1 to 3 do not pay for the
      // other two. A location outside 0 to 3 answers 0.
      const int buses = loc == 0 || loc == 1 ? monitoring.CountViolatingBuses(this) : 0;
      const int lines = loc == 0 || loc == 2 ? monitoring.CountViolatingLines(this) : 0;
      const int faces = loc == 0 || loc == 3 ? monitoring.CountViolatingInterfaces(this) : 0;
      a = A::Integer(buses + lines + faces);
      return true;
    }
    case fAreaNum: case fZoneNum: case fBGNum: a = A::Integer(GetNumber()); return true;
    case fAreaName: case fZoneName: case fBGName: a = A::TextOnly(GetName()); return true;
    case fBGDisplayFilter: a = A::TextOnly(KyBooleanToYesNo(GetFilterIncluded())); return true;
    // The first letters of these words are what PutDataText accepts, so a text written out by this
    // field can be read back in.
    case fBGEquiv: a = A::TextOnly(GetExternal() ? "External" : "Study"); return true;
    case fBGReportLimits: a = A::Boolean(GetReportLimits()); return true;
    // Location 2 stands for both scales and shows the MW one. Writing to it sets both, so the two
    // scales can differ and still show as a single number here.
    case fSchedValue: a = A::Number(GetSchedValue(loc == 1 ? 1 : 0)); return true;
    case fBGReportLimMinKV: a = A::Number(GetReportMinKV()); return true;
    case fBGReportLimMaxKV: a = A::Number(GetReportMaxKV()); return true;
    case fMWDistance: a = A::Number(GetMWDistance()); return true;
    case fBGGenericSensP: a = A::Number(GetGenericSensP()); return true;
    case fBGScale: a = A::Boolean(GetScale()); return true;
    case fTimeDomainSelected: a = A::Boolean(GetTimeDomainSelected()); return true;
    case fDCLossMultiplier: a = A::Number(GetDCLossMultiplier()); return true;
    case fGenUCInclude: a = A::Boolean(GetUCInclude()); return true;
    case fOPFBGSpinPercentValue:
      a = A::Number(ReserveConstraint().SpinFraction * 100.0);
      return true;
    case fOPFBGOReserveEnforce: a = A::Boolean(ReserveConstraint().EnforceOperating); return true;
    case fOPFBGRReserveEnforce: a = A::Boolean(ReserveConstraint().EnforceRegulating); return true;
    case fOPFBGCReserveEnforce: a = A::Boolean(ReserveConstraint().EnforceContingency); return true;
    case fOPFBGSpinPercentEnforce: a = A::Boolean(ReserveConstraint().EnforceSpinPercent); return true;
    case fOPFBGOReserveBenefit: a = A::Number(ReserveConstraint().GetOperatingBenefit(g, kind)); return true;
    case fOPFBGRReserveBenefitUp: a = A::Number(ReserveConstraint().GetRegUpBenefit(g, kind)); return true;
    case fOPFBGRReserveBenefitDown: a = A::Number(ReserveConstraint().GetRegDownBenefit(g, kind)); return true;
    case fOPFBGCReserveBenefit: a = A::Number(ReserveConstraint().GetContingencyBenefit(g, kind)); return true;
    case fOPFBGOReserveMargPrice: a = A::Number(ReserveConstraint().OperatingPrice); return true;
    case fOPFBGRReserveMargPriceUp: a = A::Number(ReserveConstraint().RegUpPrice); return true;
    case fOPFBGRReserveMargPriceDown: a = A::Number(ReserveConstraint().RegDownPrice); return true;
    case fOPFBGCReserveMargPrice: a = A::Number(ReserveConstraint().ContingencyPrice); return true;
    case fOPFBGSpinPercentReservePrice: a = A::Number(ReserveConstraint().SpinPercentPrice); return true;
    default:
      if (IsReserveAmountOrCost(t)) {
        // A location outside 0 to 2 answers 0 and still counts as a known field, so it is not
        // passed on to the parent.
        a = A::Number(loc >= 0 && loc <= 2 ? ReserveAmount(g, t, loc, kind) : 0.0);
        return true;
      }
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Protocol

namespace {

// Texts follow the model mode chosen in the case, while SGGetValue uses the mode its caller
// passes. A group without a case shows present values.
int DisplayKind(const TPowerSystem* ps) { return ps ? ps->GetModelMode() : 0; }

}  // namespace

// Defined here and not in the header because turning the pointer into one to its base class needs
// the full definition of TBCKeptValues, which the header only forward declares.
const TBCKyDataObject* TBusGroup::GetBaseCaseRecord() const { return baseCase_; }

// Replaces the present value in an answer by the base-case value (mode 1) or the difference (mode
// 2) when the record holds that field. The answer stays as it was for other modes, a missing
// record, a field not kept, and Boolean, Text or None answers.
void ApplyKeptValue(const TBCKeptValues* record, std::uint16_t field, int location, int mode,
                    TGroupFieldAnswer& a) {
  if (!record || (mode != 1 && mode != 2)) return;
  if (a.Kind != TGroupFieldAnswer::TKind::Number && a.Kind != TGroupFieldAnswer::TKind::Integer)
    return;
  bool kept = false;
  const double v = TBCKeptValues::ValueOfMode(record, field, location, mode, a.Value,
                                              GetDisplaySBase(), kept);
  if (!kept) return;
  // ValueOfMode receives the present value, so it must be called before this line overwrites it.
  // Valid is set because a kept value counts even when the present one has no result. ShowText is
  // left alone, so a blanked text stays blank.
  a.Value = v;
  a.Valid = true;
  // The difference of two counts is shown as a number with the requested decimals, while a
  // base-case count in mode 1 keeps its integer text.
  if (a.Kind == TGroupFieldAnswer::TKind::Integer && mode == 2) a.Kind = TGroupFieldAnswer::TKind::Number;
}

long double TBusGroup::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                  bool& valid) const {
  TGroupFieldAnswer a;
  // The present value is always worked out first, even for mode 1, because the answer's kind
  // decides whether a kept value may replace it.
  if (AnswerGroupField(fieldType, location, mode, a)) {
    ApplyKeptValue(baseCase_, fieldType, location, mode, a);
    return GroupAnswerValue(a, valid);
  }
  return TPSElement::SGGetValue(fieldType, location, mode, valid);
}

std::string TBusGroup::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                      std::uint8_t decimals, int reserved) const {
  TGroupFieldAnswer a;
  const int mode = DisplayKind(case_);
  if (AnswerGroupField(fieldType, location, mode, a)) {
    ApplyKeptValue(baseCase_, fieldType, location, mode, a);
    return GroupAnswerText(a, width, decimals);
  }
  return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

namespace {
constexpr const char* kDCLossMultiplierReason = "DC Loss Estimate Multiplier must be greater than 0 and smaller than 2";
}  // namespace

bool TBusGroup::PutDataText(std::uint16_t t, const std::string& value,
                            const std::string& extraText, int loc) {
  // Every accepted write ends here, so the case is marked modified in one place. The refusals
  // return false directly and never reach it, and they come before any setting is changed.
  auto accept = [this] {
    GroupMarkModified(case_);
    return true;
  };
  auto number = [&](double shown) { return GroupShownNumber(value, shown); };
  switch (t) {
    case fBGDisplayFilter:
      SetFilterIncluded(TextToBoolean(value));
      return accept();
    case fBGEquiv: {
      const std::string u = UpperTrim(value);
      // Only the first letter counts, in either case: "ext" means external and "Study" means
      // study. Empty text or another first letter is refused.
      if (u.empty() || (u[0] != 'E' && u[0] != 'S')) return false;
      SetExternal(u[0] == 'E');
      // The push takes no argument and works from the group's own flag, so the flag has to be set
      // before it. Without the push the member buses would keep their old setting.
      PushExternalToBuses();
      return accept();
    }
    case fBGReportLimits:
      SetReportLimits(TextToBoolean(value));
      return accept();
    case fDCLossMultiplier: {
      // (Areas and zones take it themselves; a substation's passes to its buses here.)
      const auto v = number(GetDCLossMultiplier());
      if (!v) return false;
      // Written as a negated range test so that NaN, which fails every comparison, is refused
      // along with 0, 2 and everything beyond them.
      if (!(*v > 0 && *v < 2)) {
        NoteKyValueRefusal(kDCLossMultiplierReason);
        return false;
      }
      // When the entry only repeats the shown value, GroupShownNumber hands back the stored one
      // and nothing is assigned. The write still counts as accepted and marks the case modified.
      if (*v != GetDCLossMultiplier()) SetDCLossMultiplier(static_cast<float>(*v));
      return accept();
    }
    case fSchedValue: {
      if (loc < 0 || loc > 2) return false;
      std::string text;
      // The letters N and D are dropped wherever they stand, so "1.05N" is read as 1.05. Any other
      // letter stays in the text for the number check to judge.
      for (char c : value)
        if (c != 'N' && c != 'n' && c != 'D' && c != 'd') text += c;
      const auto v = GroupShownNumber(text, GetSchedValue(loc == 1 ? 1 : 0));
      if (!v) return false;
      // Location 0 writes the MW scale, 1 the Mvar scale and 2 both. An entry of 1.05 at location
      // 2 leaves both scales at 1.05, even if they differed before.
      if (loc == 0 || loc == 2) SetSchedValue(0, *v);
      if (loc == 1 || loc == 2) SetSchedValue(1, *v);
      return accept();
    }
    case fBGReportLimMinKV: case fBGReportLimMaxKV: {
      const bool low = t == fBGReportLimMinKV;
      const auto v = number(low ? GetReportMinKV() : GetReportMaxKV());
      if (!v) return false;
      if (low) SetReportMinKV(static_cast<float>(*v));
      else SetReportMaxKV(static_cast<float>(*v));
      return accept();
    }
    case fBGScale:
      SetScale(TextToBoolean(value));
      PushScaleToBuses();
      return accept();
    case fTimeDomainSelected:
      SetTimeDomainSelected(TextToBoolean(value));
      return accept();
    case fGenUCInclude:
      SetUCInclude(TextToBoolean(value));
      return accept();
    case fOPFBGSpinPercentValue: {
      const auto v = number(ReserveConstraint().SpinFraction * 100.0);
      if (!v) return false;
      // The field is in percent and the setting is a fraction, so 5 is stored as 0.05. Skipping an
      // unchanged value keeps the stored fraction from drifting through the multiply, divide and
      // narrowing to float.
      if (*v != ReserveConstraint().SpinFraction * 100.0)
        ReserveConstraint().SpinFraction = static_cast<float>(*v / 100.0);
      return accept();
    }
    case fOPFBGOReserveEnforce: ReserveConstraint().EnforceOperating = TextToBoolean(value); return accept();
    case fOPFBGRReserveEnforce: ReserveConstraint().EnforceRegulating = TextToBoolean(value); return accept();
    case fOPFBGCReserveEnforce: ReserveConstraint().EnforceContingency = TextToBoolean(value); return accept();
    case fOPFBGSpinPercentEnforce: ReserveConstraint().EnforceSpinPercent = TextToBoolean(value); return accept();
    default:
      break;
  }
  // Read-only fields of the group (totals, counts, identity) are not passed on.
  TGroupFieldAnswer a;
  // The answer is thrown away, since only the return value matters: a field the group can answer
  // but has no case for above is read-only. A new writable field therefore stays refused until it
  // gets its own case in this switch.
  if (AnswerGroupField(t, loc, 0, a)) return false;
  return TPSElement::PutDataText(t, value, extraText, loc);
}

bool TBusGroup::Toggle(std::uint16_t t, int loc, bool forceOn, bool forceOff, bool& ask,
                       std::u16string& yesCaption, std::u16string& noCaption,
                       const std::string& text) {
  // The parent has the first say here, the reverse of the value and text methods. A field it
  // handles never reaches the switch below.
  if (TPSElement::Toggle(t, loc, forceOn, forceOff, ask, yesCaption, noCaption, text)) return true;
  // The reserve settings are plain booleans without setters, so their cases only point at the
  // member and the shared line after the switch toggles it. It stays null for fields toggled
  // through a setter.
  bool* flag = nullptr;
  TOPFReserveMarketConstraint& r = ReserveConstraint();
  switch (t) {
    case fBGDisplayFilter: SetFilterIncluded(KyToggledBoolean(GetFilterIncluded(), forceOn, forceOff)); break;
    case fBGEquiv:
      yesCaption = u"External";
      noCaption = u"Study";
      // Both force flags together are a question about the captions, not a change. The captions
      // are set above this test so that the question gets them while the group, its buses and the
      // modified flag stay as they are.
      if (forceOn && forceOff) return true;
      SetExternal(KyToggledBoolean(GetExternal(), forceOn, forceOff));
      PushExternalToBuses();
      break;
    case fBGReportLimits: SetReportLimits(KyToggledBoolean(GetReportLimits(), forceOn, forceOff)); break;
    case fBGScale:
      SetScale(KyToggledBoolean(GetScale(), forceOn, forceOff));
      // A query must not reach the member buses, because a push would overwrite buses whose own
      // scale flag differs from the group's.
      if (!(forceOn && forceOff)) PushScaleToBuses();
      break;
    case fTimeDomainSelected:
      SetTimeDomainSelected(KyToggledBoolean(GetTimeDomainSelected(), forceOn, forceOff));
      break;
    case fGenUCInclude: SetUCInclude(KyToggledBoolean(GetUCInclude(), forceOn, forceOff)); break;
    case fOPFBGOReserveEnforce: flag = &r.EnforceOperating; break;
    case fOPFBGRReserveEnforce: flag = &r.EnforceRegulating; break;
    case fOPFBGCReserveEnforce: flag = &r.EnforceContingency; break;
    case fOPFBGSpinPercentEnforce: flag = &r.EnforceSpinPercent; break;
    default: return false;
  }
  if (flag) *flag = KyToggledBoolean(*flag, forceOn, forceOff);
  // A query leaves the modified flag alone, so merely asking about a field does not make the case
  // look changed.
  if (!KyToggleIsQuery(forceOn, forceOff)) GroupMarkModified(case_);
  return true;
}

// Gives the right to edit field by field, with the parent deciding for ids not named here. These
// levels repeat those of BusGroupFieldRows for the settings, so a change to one belongs in the
// other too.
int TBusGroup::EnterAuthorityLevel(std::uint16_t t, int loc) const {
  switch (t) {
    case fBGDisplayFilter: return KyAuthorityAlways;
    case fBGEquiv: case fBGReportLimits: case fSchedValue: case fBGReportLimMinKV:
    case fBGReportLimMaxKV: case fBGScale: case fTimeDomainSelected: case fDCLossMultiplier:
    case fGenUCInclude: case fOPFBGSpinPercentValue: case fOPFBGOReserveEnforce:
    case fOPFBGRReserveEnforce: case fOPFBGCReserveEnforce: case fOPFBGSpinPercentEnforce:
      return KyAuthorityEditable;
    case fLineMW: case fLineMVR: case fSchedName: case fSchedStatus:
      return KyAuthorityNever;
    default:
      return TPSElement::EnterAuthorityLevel(t, loc);
  }
}

}  // namespace ky
