// The fields of an AC branch as grids, auxiliary files, scripts and the automation
// interface read and write them: the rows the branch offers, the composite captions,
// headers and descriptions, the values of lines (identity, status, impedance, ratings,
// flows, limits, sensitivities, ownership, monitoring) and their writes. Transformer, OPF,
// fault and PV/QV fields are in XFormerFields.cpp; validity, toggles and authority levels
// in TRLineValidity.cpp.
#include <algorithm>
#include <cmath>

#include "case/Direction.h"
#include "case/LODFChoice.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/FaultFieldValues.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/BranchOwners.h"
#include "network/buses/Bus.h"
#include "network/ElementFieldRow.h"
#include "network/ContingencyObjectViolList.h"
#include "network/ElementFieldText.h"
#include "network/groups/Substation.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/branches/MSLine.h"
#include "network/branches/LODFData.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "network/branches/TRLineFieldHelpers.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/branches/XFormer.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/ModeFlags.h"
#include "objects/SGFieldList.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "objects/PutDataRefusals.h"
#include "objects/StatusText.h"

namespace ky {

using namespace brf;

namespace {

constexpr double kMilesToKm = 1.609344;

bool TRLineFieldsUseDC() { return TPowerSystem::UseDCApprox(); }

TTRLine& TRLineFieldsMutable(const TTRLine& line) { return const_cast<TTRLine&>(line); }

// The amps mode the limit check of the branch's limit set uses: 0 amp limits (a line between
// equal voltages compares amps), 1 MVA ("Treat Line Limits as Equivalent Amps" off, or no set).
int TRLineFieldsAmpMode(const TTRLine& line) {
  // Same reading of the group as TTRLine::GetLimitSet: 0 stands for set 1, and a negative group
  // still names its set although monitoring is off.
  const int group = line.GetLimitGroup() == 0 ? 1 : std::abs(static_cast<int>(line.GetLimitGroup()));
  const TPowerSystem* ps = line.GetCase();
  const TLimitSet* set = ps ? ps->GetLimitSet(group) : nullptr;
  return set && TLimitSet::EffectiveAmpMVA(set, false) == KyLimitAmpMVA ? 0 : 1;
}

// ---- Rows ----

constexpr std::uint16_t kBusFields[] = {BusNum,    BusName,        BusPUVolt,      BusKVVolt,
                                        BusNomVolt, BusAngle,      BusMCMW,        AreaNum,
                                        AreaName,  ZoneNum,        ZoneName,       IslandNumber,
                                        SubNum,    SubName,        SubID,          BusNameNomVolt,
                                        Latitude,  Longitude,      LatitudeString, LongitudeString,
                                        Datum,     UTMMGRS};

// Decides in reading, captions and writing whether a terminal bus answers. BranchRows builds its
// bus rows from the same array, so an entry added there is offered and answered alike.
bool IsBusField(std::uint16_t ft) {
  return std::find(std::begin(kBusFields), std::end(kBusFields), ft) != std::end(kBusFields);
}

// The location at which a terminal bus answers a field of the branch: Latitude and
// Longitude of a bus without a position of its own fall back to its substation's, which the
// bus answers at location 1.
int TerminalFieldLocation(const TBus& bus, std::uint16_t ft) {
  if (ft == Latitude && !bus.HasValidLatitude()) return 1;
  if (ft == Longitude && !bus.HasValidLongitude()) return 1;
  return 0;
}

// Fields whose locations 0 and 1 are the from and the to end.
bool IsEndField(std::uint16_t ft) {
  // FieldText uses this after its switch, for fields that need no more than an end piece:
  // locations 0 and 1 get a text and higher ones none.
  switch (ft) {
    case LineMVA: case LineAmp: case LinePercent: case LinePTDF: case LineLODFCTGMW:
    case LineShuntMW: case LineShuntMVR: case XFFixedTap: case XFNominalKV: case BranchSeqG:
    case BranchSeqB:
      return true;
    default:
      return false;
  }
}

std::vector<TKyFieldDef> BranchRows() {
  // Builds the table of fields the branch offers, with the highest location and the authority
  // level of each. A value case in GetFieldValue is reached through SGGetValue for declared
  // fields, so a new field needs a row here as well as its case there.
  std::vector<TKyFieldDef> rows;
  // Highest location 1 gives every bus field two places, 0 for the from bus and 1 for the to bus.
  for (std::uint16_t ft : kBusFields) rows.push_back(ElementFieldRow(ft, 1));
  struct R {
    std::uint16_t Field;
    // Counted from 0, so LineAMVA with 7 has eight ratings and LineMW with 3 has four places: both
    // ends as solved and both ends as calculated.
    int Highest;
    int Level;
  };
  constexpr int E = KyAuthorityEditable;
  constexpr int N = KyAuthorityNever;
  static constexpr R kRows[] = {
      {LineCircuit, 0, KyAuthorityKeyField}, {LineStatus, 0, E}, {LineR, 2, E}, {LineX, 2, E},
      {LineC, 1, E}, {LineXfmr, 0, E}, {LineTap, 1, E}, {LinePhase, 0, E},
      {LineAMVA, 7, KyAuthorityAlways}, {LineBMVA, 0, E}, {LineCMVA, 0, E},
      {LineLimMVA, 0, KyAuthorityAlways}, {LineLossMW, 0, N}, {LineLossMVR, 0, N},
      {LineMW, 3, KyAuthorityKeyField}, {LineMVR, 3, KyAuthorityKeyField}, {LineMVA, 1, N},
      {LineMaxMVA, 0, N}, {LineAmp, 1, N}, {LineMaxActAmp, 0, N}, {LinePercent, 1, N},
      {LineMaxPercent, 0, N}, {LineMCMVA, 0, E}, {LineLimitType, 0, N}, {LineMaxNomVolt, 0, N},
      {LineMinNomVolt, 0, N}, {LineLimitFlow, 2, N}, {LineLimitPercent, 2, N},
      {LineLimitValue, 0, N}, {LineXFType, 0, E}, {LineTapPhase, 0, N},
      {LinePTDF, 1, KyAuthorityKeyField}, {LinePTDFLosses, 0, N}, {LinePTDFMaxMW, 0, N},
      {CTGViol, 0, N}, {LineLength, 0, E}, {OwnerNum, 3, E}, {OwnerName, 3, N},
      {OwnPercent, 3, E}, {PartOfCkt, 0, N}, {LineLODF, 0, N}, {LineLODFCTGMW, 1, N},
      {BusObjectOnline, 0, N}, {LineMaxPercentContingency, 0, N},
      {LineMaxPercentContingencyName, 0, N}, {CTGViolDiff, 0, N}, {AbsValPTDF, 0, N},
      {LineMonEle, 1, E}, {LSName, 0, KyAuthorityAlways}, {LineShuntMW, 1, N},
      {LineShuntMVR, 1, N}, {SeriesCapStatus, 0, E}, {LineMaxPercentCTGCompare, 0, N},
      {LineMaxPercentCTGDiff, 2, N}, {LineG, 1, E}, {LineIsSeriesCap, 0, E},
      {AggrPercentOverload, 0, N}, {TimeDomainSelected, 0, E}, {LineMaxMW, 0, N},
      {LineMaxMVR, 0, N}, {TimeDomainSelectedXF, 0, E}, {CtgOverloadDir, 0, N},
      {AggrMVAOverload, 0, N}, {LineMeter, 0, E}, {DevOwnerDefault, 0, N},
      {BranchVpuLow, 0, N}, {BranchVpuHigh, 0, N}, {NormLineStatus, 0, E},
      {TCLinePercent, 0, N}, {TCLineForwardPTDF, 0, N}, {TCLineBackwardPTDF, 0, N},
      {TCLineFlowThru, 0, N}, {BranchDeviceType, 0, E}, {ConsolidateBranch, 0, E},
      {LineConductorType, 0, KyAuthorityKeyField}, {LineTowerConfiguration, 0, KyAuthorityKeyField},
      {LineLODFMult, 0, N}, {LinePTDFMult, 0, N},
      // Transformer, OPF, fault, PV/QV and market fields.
      {XFAuto, 0, E}, {XFRegBus, 0, E}, {XFRegValue, 0, N}, {XFRegError, 0, N},
      {XFRegMin, 0, E}, {XFRegMax, 0, E}, {XFTapMin, 1, E}, {XFTapMax, 1, E}, {XFStep, 1, E},
      {XFTableNum, 0, E}, {XFActiveRegError, 0, N}, {XFSense, 0, N}, {OPFAreaXFPS, 0, E},
      {XFPSGenericSens, 0, N}, {XFPSLPOrgPhase, 0, N}, {XFPSLPDeltaPhase, 0, N},
      {LineLPUnenforceableMVA, 0, N}, {XFLTCGenericSens, 0, N}, {PVMonBranchMW, 0, E},
      {PVMonBranchMVR, 0, E}, {PVMonBranchMVA, 0, E}, {XFVRegRange, 0, N}, {XFTapRange, 0, N},
      {XFTapPos, 0, N}, {LPOPFConstraint, 0, E}, {ABCPhaseI, 5, N}, {ABCPhaseAngle, 5, N},
      {FltSeqI, 5, N}, {FltSeqAngle, 5, N}, {XFPhasePTDF, 0, N},
      {LineLPEnforceMVAEquality, 0, E}, {LineFaultPUAmps, 5, N}, {BranchSeqR, 0, E},
      {BranchSeqX, 0, E}, {BranchSeqC, 0, E}, {MonBranchPLoss, 0, E}, {MonBranchQLoss, 0, E},
      {BranchMonPTDF, 0, E}, {XFConfiguration, 0, KyAuthorityKeyField}, {PVMonXfmrTap, 0, E},
      {XFFixedTap, 1, E}, {XFNominalKV, 1, E}, {XFMVABase, 0, E}, {PVMonXFRegVal, 0, E},
      {PVMonXFTapPos, 0, E}, {PVMonXFRegErr, 0, E}, {XFOPFRegEnforceLimits, 0, E},
      {XFOPFRegUnenforceable, 0, N}, {XFOPFRegBinding, 0, N}, {XFOPFRegMC, 0, N},
      {IsOPFControl, 0, N}, {LPOPFDeviceConstraintStatus, 0, N}, {PVTrackLimits, 0, N},
      {QVTrackLimits, 0, N}, {PVTrackLimits2, 0, N}, {QVTrackLimits2, 0, N},
      {XfrmerMagnetizingG, 1, E}, {XfrmerMagnetizingB, 1, E}, {XFRegTargetType, 0, E},
      {FaultCurMag, 0, N}, {FaultCurAng, 0, N}, {BranchSeqG, 1, E}, {BranchSeqB, 1, E},
      {XFGroundPathR, 1, E}, {XFGroundPathX, 1, E}, {FAOpenInZeroSequence, 0, E},
      {MarketPowerSelected, 0, E}, {XFRegBusOnWhichSide, 0, N}, {XFXLDCRCC, 0, E},
      {XFUseLDCRCC, 0, E}, {XFRLDCRCC, 0, E},
  };
  for (const R& r : kRows) rows.push_back(ElementFieldRow(r.Field, r.Highest, r.Level));
  return rows;
}

// ---- Caption pieces ----

// The branch's text for one of the fixed piece keys.
std::u16string Piece(int kind, std::string_view key) {
  // Headers (kind 1) put the piece before the field's words and so end it with a blank; captions
  // and descriptions put it after and start it with one. The stored text wins over these
  // fallbacks. An unlisted key has an empty fallback.
  std::u16string fallback;
  if (key == "AtFromBus") fallback = kind == 1 ? u"From " : u" at From Bus";
  else if (key == "AtToBus") fallback = kind == 1 ? u"To " : u" at To Bus";
  else if (key == "Used") fallback = kind == 1 ? u"Used " : u" Used";
  else if (key == "LineMWMVRCalculated") fallback = u" (calculated)";
  else if (key == "LineMWMVRPowerFlowSolution") fallback = u" (power flow solution)";
  return StoredFieldTextOr(kind, "Branch", key, fallback);
}

std::u16string EndPiece(int kind, int end) { return Piece(kind, end == 0 ? "AtFromBus" : "AtToBus"); }

// The branch's own text of a field at a location (the table caption as fall-back).
std::u16string Own(int kind, std::uint16_t ft, int location) {
  // The fallback adds the location behind a colon when it is not 0, as in ":3", so that places
  // without a stored text of their own stay distinguishable.
  std::u16string table = FieldTypeCaption(ft);
  if (location != 0) table += u":" + UTF8ToWide(std::to_string(location));
  return StoredFieldTextOr(kind, "Branch", KyObjectFieldVariableName(ft, location), table);
}

// Adds an end piece after a field text: headers get a blank between, captions directly.
std::u16string WithEnd(int kind, std::u16string text, int end) {
  if (kind == 1) return text + u" " + EndPiece(kind, end);
  return text + EndPiece(kind, end);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

const TTRLineClass& TTRLine::StaticClass() {
  // Built once, on the first call, from a lambda that runs inside the initialisation of the
  // static. The parent is reached through its own StaticClass, so it exists before this class
  // whatever the start order of the program. Field lookups compare class addresses, so there must
  // be one instance.
  static const TTRLineClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TTRLine";
    spec.Parent = &TKyBranchDataObject::StaticClass();
    spec.Fields = BranchRows();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TTRLine::Class() const { return StaticClass(); }

namespace {

// A field of the branch's GE record (the branch has none of its own in that range).
bool IsGEBranchField(std::uint16_t fieldType) {
  // Asks the record's prototype for a header and, failing that, for a caption at location 0; one
  // non-empty answer makes it a GE field. The read and write paths test this first, ahead of the
  // branch's own fields.
  int highest = 0;
  return !TGEBranch::Prototype().ColHeader(fieldType, 0).empty() ||
         !TGEBranch::Prototype().FieldAvail(fieldType, 0, highest).empty();
}

// A field of the GE transformer record that the branch's own GE record does not answer.
bool IsGEXFOnlyField(std::uint16_t fieldType) {
  return !IsGEBranchField(fieldType) && IsGERecordField(TGEXF::Prototype(), fieldType);
}

// The transformer data that keeps the GE transformer record of a transformer branch: its
// own, or the first winding's for a winding of a three-winding transformer.
TXFormer* GEXFHolder(const TTRLine& branch) {
  // Falls back to the branch's own transformer data when the first winding is missing or has none.
  // The result is null for a plain line, so callers test it before use.
  if (const T3WXFormer* t = branch.GetThreeWindingXF())
    if (TTRLine* first = t->GetPrimary(); first && first->XFData()) return first->XFData();
  return branch.XFData();
}

}  // namespace

// One routine for three texts, so they cannot drift apart in which places exist: kind 0 is the
// caption in field lists, 1 the column header and 2 the description. An empty text means the place
// is not offered. The highest location is returned beside it and can depend on the model, as for
// the LODF and PTDF matrix columns.
std::u16string TTRLineClass::FieldText(int kind, std::uint16_t ft, int location, int& highest,
                                       const IKyObjectDataModel* model) const {
  highest = 0;
  const TKyFieldDef* def = FindFieldDef(ft);
  // Fields declared by a parent class are passed on too, since the lookup finds them but the
  // declaring class differs.
  if (!def || FieldDeclaringClass(ft) != this) {
    // Not a branch field: the element base answers (GE records are offered once they
    // exist, under "EPC File\").
    if (IsGEBranchField(ft)) {
      const TGEBranch& record = TGEBranch::Prototype();
      switch (kind) {
        case 0: return GEFieldAvail(record, ft, location, highest);
        case 1: return record.ColHeader(ft, location);
        default: return record.Description(ft, location);
      }
    }
    if (IsGEXFOnlyField(ft)) {
      const TGEXF& record = TGEXF::Prototype();
      switch (kind) {
        case 0: return GEFieldAvail(record, ft, location, highest);
        case 1: return record.ColHeader(ft, location);
        default: return record.Description(ft, location);
      }
    }
    switch (kind) {
      case 0: return TPSElementClass::SGGetFieldAvail(ft, location, highest, model);
      case 1: return TPSElementClass::SGGetColHeader(ft, location, model);
      default: return TPSElementClass::sgGetFieldDescription(ft, location);
    }
  }
  // Starting value from the row; the matrix and track cases below replace it with a count from the
  // case or the run parameters.
  highest = def->HighestLocation;
  if (location < 0) return {};
  // The words come from the bus class, and the branch adds the end: before them in a header ("From
  // "), after them otherwise (" at From Bus").
  if (IsBusField(ft)) {
    if (location > 1) return {};
    const std::u16string busText = ClassFieldText(kind, TBus::StaticClass(), ft, model);
    if (kind == 1) return EndPiece(kind, location == 0 ? 0 : 1) + busText;
    return busText + EndPiece(kind, location == 0 ? 0 : 1);
  }
  switch (ft) {
    case LineMW:
    case LineMVR: {
      if (location > 3) return {};
      // The remainder gives the end and the half gives the source: location 3 is the to end (3 % 2
      // = 1) and, being 2 or more, the calculated flow. GetFieldValue splits the location the same
      // way.
      std::u16string text = WithEnd(kind, Own(kind, ft, 0), location % 2);
      if (location >= 2) text += Piece(kind, "LineMWMVRCalculated");
      else if (kind == 2) text += Piece(kind, "LineMWMVRPowerFlowSolution");
      return text;
    }
    case LineLimitFlow:
    case LineLimitPercent: {
      if (location > 2) return {};
      const std::u16string base = Own(kind, ft, 0);
      // Location 2 is the end that the limit set's end rule selects, so it is named "Used" and not
      // after an end.
      if (location == 2) return kind == 1 ? base + u" " + Piece(kind, "Used") : base + Piece(kind, "Used");
      return WithEnd(kind, base, location);
    }
    case LineAMVA: {
      if (location > 7) return {};
      // The letter's index is the location plus 1, matching the rating index that GetFieldValue
      // and PutFieldOwn use.
      return Own(kind, ft, 0) + UTF8ToWide(KyIndexToLetter(location + 1, 8)) + u" " +
             ApparentPowerUnitText();
    }
    case OwnerNum:
    case OwnerName:
    case OwnPercent: {
      int highestOwner = 0;
      // The owner list supplies both the number to append and the highest place it knows; a place
      // beyond that has no text.
      const std::string number = TDeviceOwnerList::GetOwnerFieldLocationText(location, highestOwner);
      if (location > highestOwner) return {};
      std::u16string text = Own(kind, ft, 0) + UTF8ToWide(number);
      // The store's text after the owner's number; none without one.
      if (ft == OwnPercent) text += StoredFieldTextOr(kind, "Branch", KyObjectFieldVariableName(ft, 1), u"");
      return text;
    }
    case LineLODFMult: {
      // One location per monitored branch of the case's last LODF matrix; without one the
      // one location names the matrix.
      const auto* ps = dynamic_cast<const TPowerSystem*>(model);
      const std::vector<TTRLine*>* monitored = ps ? &ps->LODFMatrixMonitoredLines() : nullptr;
      if (kind == 2) return location == 0 || (monitored && location < static_cast<int>(monitored->size()))
                                ? u"Multiple LODF calculations"
                                : std::u16string();
      if (monitored && !monitored->empty()) {
        highest = static_cast<int>(monitored->size()) - 1;
        // A header beyond the matrix still gets the general name, while the caption is empty and
        // so ends the list of places.
        if (location > highest) return kind == 1 ? u"LODF Matrix Values" : std::u16string();
        const std::u16string text = UTF8ToWide((*monitored)[static_cast<std::size_t>(location)]->GetDescription(2, true));
        return kind == 1 ? text : Own(kind, LineLODF, 0) + u" Multiple\\" + text;
      }
      // Without a case (a file's or script's column being read) every location may name a
      // column of the matrix.
      if (location > 0 && ps) return {};
      // The place asked for is reported as the highest, so a caller checking the range accepts it
      // when no case can tell the real size.
      if (!ps) highest = location;
      if (kind == 1) return u"LODF Matrix Values";
      return Own(kind, LineLODF, 0) + u" Multiple\\Matrix values appear in here";
    }
    case LinePTDFMult: {
      // One location per transfer direction of the case; without one the one location names
      // the values.
      const auto* ps = dynamic_cast<const TPowerSystem*>(model);
      // The count is 0 without a case, so a positive count below also proves that ps is not null.
      const int directions = ps ? ps->DirectionCount() : 0;
      if (kind == 2) return location == 0 || location < directions ? u"Multiple direction PDTF values" : std::u16string();
      if (directions > 0) {
        highest = directions - 1;
        if (location > highest) return kind == 1 ? u"Multiple Direction PTDF Values" : std::u16string();
        const std::u16string name = UTF8ToWide(TrimCopy(ps->GetDirection(location)->GetName()));
        return kind == 1 ? name + u"  " + EndPiece(kind, 0) + u" " + name : Own(kind, LinePTDF, 0) + u" Multiple\\" + name;
      }
      if (location > 0 && ps) return {};
      if (!ps) highest = location;
      if (kind == 1) return u"Multiple Direction PTDF Values";
      return Own(kind, LinePTDF, 0) + u" Multiple\\Multiple Direction values shown here";
    }
    case ABCPhaseI:
    case ABCPhaseAngle:
    case FltSeqI:
    case FltSeqAngle: {
      if (location > 5) return {};
      static const char16_t* const kPhase[] = {u" A", u" B", u" C"};
      static const char16_t* const kSeq[] = {u" +", u" -", u" 0"};
      const bool phase = ft == ABCPhaseI || ft == ABCPhaseAngle;
      // Three values for each end: location 4 gives 4 % 3 = 1, phase B, and lies in the second
      // three, the to end.
      std::u16string text = Own(kind, ft, 0) + (phase ? kPhase : kSeq)[location % 3];
      return text + EndPiece(kind, location < 3 ? 0 : 1);
    }
    case BranchSeqR:
    case BranchSeqX:
    case BranchSeqC:
      if (location != 0) return {};
      return Own(kind, ft, 0) + u" 0";
    case FaultCurMag:
    case FaultCurAng:
      return Own(kind, ft, location);
    case LinePTDF:
      if (location > 1) return kind == 1 ? std::u16string() : std::u16string();
      break;
    case PVTrackLimits:
    case PVTrackLimits2:
    case QVTrackLimits:
    case QVTrackLimits2: {
      const std::vector<float>& steps =
          (ft == PVTrackLimits || ft == PVTrackLimits2) ? PVRunParameters() : QVRunParameters();
      // Places follow the run's parameter steps, so they change with the run. Place 1 belongs to
      // the first step, steps[0]; place 0 has no header.
      highest = static_cast<int>(steps.size());
      if (location > highest) return {};
      if (kind == 1) {
        if (location < 1) return {};
        return UTF8ToWide(FormatRealWithDecimals(5, 2, steps[static_cast<std::size_t>(location - 1)]));
      }
      return Own(kind, ft, location);
    }
    default:
      break;
  }
  // Reached by fields that left the switch with a break, LinePTDF among them, as well as those
  // without a case.
  if (IsEndField(ft)) {
    if (location > 1) return {};
    return WithEnd(kind, Own(kind, ft, 0), location);
  }
  if (location > def->HighestLocation) return {};
  return Own(kind, ft, location);
}

std::u16string TTRLineClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                             int& highestLocation,
                                             const IKyObjectDataModel* model) const {
  return FieldText(0, fieldType, location, highestLocation, model);
}

std::u16string TTRLineClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                            const IKyObjectDataModel* model) const {
  int highest = 0;
  // Answered ahead of FieldText because the location here selects the ends concerned: 1 from, 2
  // to, and another number both.
  if (fieldType == TSEventBranch)
    return location == 1 ? u"From End Only" : location == 2 ? u"To End Only" : u"Both Ends";
  return FieldText(1, fieldType, location, highest, model);
}

std::u16string TTRLineClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  int highest = 0;
  // No model is at hand, so the matrix and multiple-direction fields cannot count their columns
  // and describe location 0 alone.
  return FieldText(2, fieldType, location, highest, nullptr);
}

// Turns the separate fields for the second and third rating into places 1 and 2 of LineAMVA, so
// that both spellings lead to one field. The location passed in is overwritten.
void TTRLineClass::NormalizeFieldType(std::uint16_t& fieldType, int& location) const {
  if (fieldType == LineBMVA) {
    fieldType = LineAMVA;
    location = 1;
  } else if (fieldType == LineCMVA) {
    fieldType = LineAMVA;
    location = 2;
  }
}

bool TTRLineClass::AllowsAnyLocation(std::uint16_t fieldType) const {
  // The corridor fields take the corridor's place in the case's list as location.
  return fieldType == LineLODFMult || fieldType == LinePTDFMult || fieldType == TCLinePercent ||
         fieldType == TCLineForwardPTDF || fieldType == TCLineBackwardPTDF ||
         fieldType == TCLineFlowThru || TPSElementClass::AllowsAnyLocation(fieldType);
}

void TTRLineClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  // The base's fields come first and the branch's flows, limit, tap and control state follow, each
  // at location 0.
  TPSElementClass::GetListOfCommonlyUsedFieldTypes(list);
  for (std::uint16_t ft : {LineMW, LineMVR, LineMVA, LineAmp, LineLossMW, LineLossMVR,
                           LineLimMVA, LineTap, LinePhase, XFTapPos, XFAuto, SeriesCapStatus})
    list.AddField(ft, 0);
}

// ---------------------------------------------------------------------------------------
// Case, helpers

TPowerSystem* TTRLine::GetCase() const {
  // The case is found through the terminals, from bus first. A branch whose buses are in no case
  // gives null, and callers have to allow for it.
  if (fromBus_ && fromBus_->GetCase()) return fromBus_->GetCase();
  return toBus_ ? toBus_->GetCase() : nullptr;
}

IKyObjectDataModel* TTRLine::GetDataModel() const { return GetCase(); }

// Const because it changes the case and not the branch; without a case there is nothing to mark.
void TTRLine::MarkModified() const {
  if (TPowerSystem* c = GetCase()) c->SetModified(true);
}

// The case's Y-bus when it is built for the case's buses and holds both terminals: a field
// write (a status, an impedance, a tap) then changes the branch's terms in it, so the next
// solution sees the branch as written. A Y-bus that cannot follow (its buses are not the
// case's) is given up: the next solution builds it afresh.
TYBus* TTRLine::CaseYBus() const {
  TPowerSystem* ownerCase = GetCase();
  TYBus* yBus = ownerCase ? ownerCase->GetYBus() : nullptr;
  if (!yBus) return nullptr;
  // The bus count is compared before the diagonals are looked up. Both terminals need a diagonal
  // because a change of the branch alters the terms at both ends.
  if (yBus->Size() == ownerCase->BusCount() && yBus->DiagonalOf(fromBus_) && yBus->DiagonalOf(toBus_)) return yBus;
  // Callers then get null, so the write changes the branch's own data without a matrix to update.
  ownerCase->FreeSolutionStructures(false, false);
  return nullptr;
}

double TTRLine::DisplayBase() const { return GetDisplaySBase(); }

// The winding that keeps the owners: the first one for another winding of a three-winding
// transformer, otherwise the branch itself. It is recognised by its from bus. The first winding
// returns itself, which ends the forwarding in PutFieldOwn after one step; callers must compare
// the result with this.
TTRLine* TTRLine::OwnerWinding() {
  if (!GetThreeWindingXF()) return this;
  TTRLine* first = GetThreeWindingXF()->GetPrimary();
  if (!first || !first->GetFromBus() || first->GetFromBus() == fromBus_) return this;
  return first;
}

TKyObject* TTRLine::GetFieldBus(std::uint16_t fieldType, int location) const {
  // Location 0 is the from bus, and another location the to bus.
  if (fieldType == KyObjectField) return location == 0 ? fromBus_ : toBus_;
  return TKyBranchDataObject::GetFieldBus(fieldType, location);
}

TKyObject::TGeographicPosition TTRLine::GetGeographicPosition(int projectionKind,
                                                              const TKyObject* asking) const {
  TGeographicPosition result;
  // The branch lies at the midpoint of its terminals and needs both: with one bus missing or
  // unplaced the default result goes back. Ends at (10, 40) and (20, 50) give (15, 45).
  if (!fromBus_ || !toBus_) return result;
  const TGeographicPosition a = fromBus_->GetGeographicPosition(projectionKind, asking);
  const TGeographicPosition b = toBus_->GetGeographicPosition(projectionKind, asking);
  if (!a.Found || !b.Found) return result;
  result.Found = true;
  result.Own = 1;
  result.SecondFlag = 1;
  result.X = (a.X + b.X) / 2;
  result.Y = (a.Y + b.Y) / 2;
  return result;
}

TKyObject::TGeographicPosition TTRLine::GetCentroidPosition(int projectionKind,
                                                            const TKyObject* asking) const {
  return GetGeographicPosition(projectionKind, asking);
}

// ---------------------------------------------------------------------------------------
// Values

bool TTRLine::GetFieldValue(std::uint16_t ft, int location, int mode, double& value) const {
  value = 0;
  const double base = DisplayBase();
  const bool dc = TRLineFieldsUseDC();
  const TBus* end = EndBus(location);
  switch (ft) {
    case ABCPhaseI:
    case ABCPhaseAngle:
    case FltSeqI:
    case FltSeqAngle: {
      // Fault results: locations 0-2 at the from end, 3-5 at the to end.
      if (location < 0 || location > 5) return false;
      const bool phase = ft == ABCPhaseI || ft == ABCPhaseAngle;
      const TBus* at = location < 3 ? fromBus_ : toBus_;
      // A missing terminal passes a nominal voltage of 0. The solver counts its places from 1, so
      // location 0 to 5 goes in as 1 to 6.
      return FaultFieldValue(GetCase(), ft == ABCPhaseAngle || ft == FltSeqAngle, true, at ? at->GetKnownNomVolt() : 0,
                             [&](const IKyFaultSolver& s, std::complex<double>& z) {
                               return s.BranchFaultCurrent(*this, phase, location + 1, z);
                             },
                             value);
    }
    case LineR:
    case LineX: {
      // Location 0 is on the system base and location 1 on the transformer's: with a ratio of 0.5,
      // a system value of 0.05 shows as 0.1. PutFieldOwn multiplies by the same ratio, so a value
      // read and written back is unchanged. Location 2 is the effective value, taken from the
      // present state in every mode.
      const double v = ft == LineR ? GetROf(mode) : GetXOf(mode);
      if (location == 0) value = v;
      else if (location == 1) {
        if (!xfData_) return false;
        value = v / xfData_->GetImpedanceBaseRatio();
      } else if (location == 2) {
        value = ft == LineR ? GetEffectiveR(false) : GetEffectiveX(false);
      } else {
        return false;
      }
      return true;
    }
    case LineC:
    case LineG: {
      const double v = ft == LineC ? GetBOf(mode) : GetGOf(mode);
      if (location == 0) value = v;
      else if (location == 1 && xfData_) value = v / xfData_->GetAdmittanceBaseRatio();
      else return false;
      return true;
    }
    case LineTap:
      if (location == 0) value = GetTapOf(mode);
      else if (location == 1 && xfData_) value = xfData_->TapFromSystem(GetTapOf(mode), true);
      else return false;
      return true;
    case LinePhase: value = GetPhaseOf(mode); return true;
    case LineAMVA:
      if (location < 0 || location > 7) return false;
      // Places count from 0 and ratings from 1. A rating of 1.5 per unit on a base of 100 shows as
      // 150.
      value = GetRatingMVAForMode(mode, location + 1) * base;
      return true;
    case LineBMVA: value = GetRatingMVAForMode(mode, 2) * base; return true;
    case LineCMVA: value = GetRatingMVAForMode(mode, 3) * base; return true;
    case LineLimMVA: value = GetRatingMVAForMode(mode, GetLimitRatingIndex()) * base; return true;
    case LineLossMW:
    case LineLossMVR: {
      double p = 0;
      double q = 0;
      GetLossesOf(mode, p, q);
      value = (ft == LineLossMW ? p : q) * base;
      return true;
    }
    case LineMW:
    case LineMVR: {
      if (location < 0 || location > 3) return false;
      const TBus* bus = EndBus(location % 2);
      // Places 0 and 1 show the stored flows and follow the display mode. Places 2 and 3 are
      // worked out anew from the present state; an open branch shows 0 there, as a valid value.
      if (location < 2) {
        value = (ft == LineMW ? GetMWAtBusOf(mode, bus) : GetMvarAtBusOf(mode, bus)) * base;
      } else if (!IsOpen()) {
        double p = 0;
        double q = 0;
        TRLineFieldsMutable(*this).ComputeFlowAtBus(bus, p, dc, q);
        value = (ft == LineMW ? p : q) * base;
      }
      return true;
    }
    case LineMVA: value = GetMVAAtBusOf(mode, end) * base; return true;
    case LineMaxMVA: value = GetMaxMVAOf(mode) * base; return true;
    case LineAmp: value = GetCurrentAtBusOf(mode, end, true); return true;
    case LineMaxActAmp: value = GetMaxAmpsOf(mode); return true;
    case LinePercent: value = GetPercentLoadingOf(mode, GetLimitRatingIndex(), end); return true;
    case LineMaxPercent:
      // Takes the larger of the two ends. In the difference mode each end gives the size of its
      // change, so this is the larger change and not the change of the maximum.
      value = std::max(GetPercentLoadingOf(mode, GetLimitRatingIndex(), fromBus_),
                       GetPercentLoadingOf(mode, GetLimitRatingIndex(), toBus_));
      return true;
    case LineMCMVA:
      value = mvaMarginalCost_;
      // A marginal cost of 0 counts as no value, so the cell stays blank.
      return value != 0;
    case LineMaxNomVolt: value = GetMaxNominalKV(); return true;
    case LineMinNomVolt: value = GetMinNominalKV(); return true;
    case LineLimitFlow:
    case LineLimitPercent:
    case LineLimitValue: {
      // Group 0 has no limit to report; a negative group, with monitoring off, still shows its
      // figures.
      if (limitGroup_ == 0 || location < 0 || location > 2) return false;
      bool inMVA = true;
      double limit = 0;
      double atTo = 0;
      double atFrom = 0;
      // The base case keeps no limiting flow: present values in every display mode (the last
      // argument chooses amps or MVA ratings, not the display mode), in the unit the limit
      // check of the branch's limit set uses.
      TRLineFieldsMutable(*this).GetLimitingFlow(dc, false, inMVA, limit, atTo, atFrom, GetLimitRatingIndex(),
                                                 TRLineFieldsAmpMode(*this));
      if (ft == LineLimitValue) {
        value = limit;
        return true;
      }
      double flow = location == 0 ? atFrom : atTo;
      if (location == 2) {
        const bool larger = std::fabs(atFrom) >= std::fabs(atTo);
        // Rule 1 takes the end with the smaller magnitude, another rule the larger. With 90 at the
        // from end and -95 at the to end, larger is false: rule 1 picks 90, the others pick -95.
        // The sign is kept in the result.
        flow = (GetLimitEndRule() == 1) != larger ? atFrom : atTo;
      }
      // Without a positive limit the percent is 0, which avoids dividing by it.
      value = ft == LineLimitFlow ? flow : (limit > 0 ? flow / limit * 100.0 : 0.0);
      return true;
    }
    case LineTapPhase:
      // One column for both controls: the angle for a phase shifter and the ratio for other
      // branches.
      value = xfType_ == KyXFTypePhase ? GetPhaseOf(mode) : GetTapOf(mode);
      return true;
    case LinePTDF:
      if (location == 0) value = GetFromEndPTDFOf(mode) * 100.0;
      else if (location == 1) value = GetToEndPTDFOf(mode) * 100.0;
      else return false;
      return true;
    // The factors at the two ends have opposite signs for power passing through, so their sum is
    // the share lost on the branch: 0.20 and -0.19 give 1 percent.
    case LinePTDFLosses: value = (GetToEndPTDFOf(mode) + GetFromEndPTDFOf(mode)) * 100.0; return true;
    case LinePTDFMaxMW:
      // Without a rating there is no limit to reach, so the field has no value; a factor of 0
      // instead shows the very large number that GetMWTransferUntilLimit returns.
      if (GetRatingMVA(GetLimitRatingIndex()) <= 0) return false;
      value = GetMWTransferUntilLimit(GetLimitRatingIndex()) * base;
      return true;
    case CTGViol: value = violationList_ ? violationList_->Count() : 0; return true;
    case CTGViolDiff: value = violationList_ ? violationList_->CountNew() : 0; return true;
    case LineLength:
      // The length is kept in miles and converted for display: 10 miles show as 16.09344 km.
      value = TTesEnvironmentOptions::getMeasurementUnits() == 1 ? length_ * kMilesToKm : length_;
      return true;
    case OwnerNum:
    case OwnPercent: {
      if (location < 0 || location > 3) return false;
      const int m = EffectiveMode(mode);
      const TBranchOwnerShare share = GetBranchOwnerShare(*this, location + 1);
      // The first place also counts as filled when the branch has no owner of its own and belongs
      // to its from bus's owner.
      const bool present = share.Found || (location == 0 && HasDefaultOwner(*this));
      const TBCTRLine* bc = GetBCRecord();
      const bool inBase = bc && static_cast<std::size_t>(location) < bc->Owners.size();
      if (m == 1) {
        if (!inBase) return false;
        const auto& o = bc->Owners[static_cast<std::size_t>(location)];
        value = ft == OwnerNum ? o.Number : o.Percent;
        return true;
      }
      // Owner numbers have no meaningful difference; the text path shows "present|base" for them
      // instead.
      if (m == 2 && ft == OwnerNum) return false;
      if (!present) return false;
      value = ft == OwnerNum ? share.Number : share.Percent;
      // An owner missing in the base case counts as 0 percent there. A share of 60 now against 100
      // before gives -40; a new owner with 40 gives 40.
      if (m == 2) value -= inBase ? bc->Owners[static_cast<std::size_t>(location)].Percent : 0.0;
      return true;
    }
    case LineLODF: value = GetLODFOf(mode, nullptr) * 100.0; return true;
    case LineLODFCTGMW: {
      if (location < 0 || location > 1) return false;
      // The flow after the change of the case's last LODF branch.
      const TPowerSystem* ps = GetCase();
      const TCaseLODFChoice choice = ps ? CaseLODFChoice(*ps) : TCaseLODFChoice{};
      value = GetLODFOutageMW(end, choice.Branch, choice.ToEnd) * base;
      return true;
    }
    case AbsValPTDF:
    case DoNotUseWithCodeLineMaxPTDF:
      // The magnitudes are compared, so a strong negative factor is not hidden by a small positive
      // one.
      value = std::max(std::fabs(GetFromEndPTDFOf(mode)), std::fabs(GetToEndPTDFOf(mode))) * 100.0;
      return true;
    case LineShuntMW:
    case LineShuntMVR: {
      if (location < 0 || location > 1) return false;
      const int kind = ft == LineShuntMW ? 1 : 2;
      value = (location == 0 ? GetFromLineShuntTotal(*this, kind, false)
                             : GetToLineShuntTotal(*this, kind, false)) * base;
      return true;
    }
    case LineMaxMW:
    case LineMaxMVR: {
      const bool mw = ft == LineMaxMW;
      const double a = mw ? GetMWAtBusOf(mode, fromBus_) : GetMvarAtBusOf(mode, fromBus_);
      const double b = mw ? GetMWAtBusOf(mode, toBus_) : GetMvarAtBusOf(mode, toBus_);
      // Magnitude of the more loaded end; in the difference mode, of the end that changed more.
      value = std::max(std::fabs(a), std::fabs(b)) * base;
      return true;
    }
    case BranchVpuLow:
    case BranchVpuHigh: {
      if (!fromBus_ || !toBus_) return false;
      value = ft == BranchVpuLow ? GetMinTerminalVpu() : GetMaxTerminalVpu();
      return true;
    }
    case TCLinePercent:
    case TCLineForwardPTDF:
    case TCLineBackwardPTDF:
    case TCLineFlowThru: {
      // The location is the corridor's place in the case's list; no value beyond it.
      const TPowerSystem* ps = fromBus_ ? fromBus_->GetCase() : nullptr;
      const TTransmissionCorridor* c = ps ? ps->Corridors().GetCorridor(location) : nullptr;
      if (!c) return false;
      value = ft == TCLinePercent       ? c->GetLinePercent(this)
              : ft == TCLineForwardPTDF  ? c->GetLineForwardPTDF(this)
              : ft == TCLineBackwardPTDF ? c->GetLineBackwardPTDF(this)
                                         : c->GetLineFlowThru(this);
      return true;
    }
    // Contingency results: from the branch's violations over all contingencies (no value
    // without one).
    case LineMaxPercentContingency:
    case LineMaxPercentCTGCompare:
    case LineMaxPercentCTGDiff:
    case AggrPercentOverload:
    case AggrMVAOverload: {
      const TContingencyObjectViolList* list = violationList_.get();
      if (!list || list->Count() == 0) return false;
      const TViolationCTG* worst = list->WorstBranchLoading();
      // The kind of the worst violation selects the category in which the list is searched, so
      // values of another kind do not mix in. Without a violation record it is 0.
      const std::uint8_t category = worst && worst->Violation ? worst->Violation->Kind : 0;
      const TPowerSystem* ps = GetCase();
      switch (ft) {
        case LineMaxPercentContingency: return list->WorstValue(category, value);
        case LineMaxPercentCTGCompare: return list->WorstComparedValue(category, value);
        case LineMaxPercentCTGDiff:
          // Location 0 sets the first flag, location 1 the second, and location 2 both.
          return list->ExtremeDifference(category, value, location != 1, location != 0);
        case AggrPercentOverload:
          if (!ps) return false;
          value = list->AggregateBranchOverload(*ps);
          return true;
        default:
          if (!ps) return false;
          value = list->AggregateOverloadPower(*ps);
          return true;
      }
    }
    // The LODF / PTDF matrices exist only after the analyses that fill them.
    case LineLODFMult: {
      // The factor (percent) of this branch's matrix row on the monitored branch at the location.
      const TLODFData* row = MatrixLODFData();
      // The row can be missing or shorter than the column asked for, since the texts allow any
      // place when no case is known.
      if (!row || location < 0 || location >= row->Count()) return false;
      value = static_cast<double>(row->GetValue(location)) * 100.0;
      return true;
    }
    case LinePTDFMult: {
      // The from-end factor (percent) of the direction at the location, when one is kept.
      const TPowerSystem* ps = fromBus_ ? fromBus_->GetCase() : nullptr;
      // The location is checked against the direction count before the direction is fetched; a
      // direction without a kept factor gives no value rather than 0.
      const TDirection* direction = ps && location >= 0 && location < ps->DirectionCount() ? ps->GetDirection(location)
                                                                                           : nullptr;
      float v = 0;
      if (!direction || !GetDirectionPTDF(direction, true, v)) return false;
      value = static_cast<double>(v) * 100.0;
      return true;
    }
    default:
      break;
  }
  return false;
}

void TTRLine::SetMatrixLODFData(std::unique_ptr<TLODFData> row) {
  // The branch takes over the row. A null row clears an existing one but does not create the rare
  // members just to hold nothing.
  if (row || rareMembers_) EditRareMembers().MatrixLODF = std::move(row);
}

void TTRLine::SetDirectionPTDF(TDirection* direction, float fromEnd, float toEnd) {
  // The first list holds the from-end factors and the second the to-end ones; both are written
  // together under the same direction.
  TBranchAnalysisLists& lists = EditLists();
  SetResultValue(lists.DirectionResults[0], direction, fromEnd);
  SetResultValue(lists.DirectionResults[1], direction, toEnd);
}

bool TTRLine::GetDirectionPTDF(const TDirection* direction, bool fromEnd, float& value) const {
  return GetResultValue(DirectionResults(fromEnd), direction, value);
}

void TTRLine::ClearDirectionResults(bool create) {
  // Without lists there is nothing to clear, so a branch that has no results stays without them
  // unless the caller asks for creation.
  if (!lists_ && !create) return;
  for (auto& list : EditLists().DirectionResults) ClearResultList(list, create);
}

// The results are filed under the direction's pointer, so they have to go when the direction does;
// an entry left behind would refer to an object that is gone. Branches without lists are left as
// they are.
void TTRLine::ForgetDirection(const TDirection* direction) {
  if (!lists_) return;
  for (auto& list : lists_->DirectionResults)
    if (list) list->RemoveReferencesTo(direction);
}

// Asks in a fixed order: the terminal bus, the transformer fields, the branch's own fields, then
// the base class. valid tells a real 0 from no value.
long double TTRLine::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                bool& valid) const {
  valid = false;
  if (IsBusField(fieldType)) {
    // Location 0 reads the from bus and 1 the to bus; a further location or a missing bus gives no
    // value.
    const TBus* bus = location == 0 ? fromBus_ : (location == 1 ? toBus_ : nullptr);
    if (!bus) return 0;
    return bus->SGGetValue(fieldType, TerminalFieldLocation(*bus, fieldType), mode, valid);
  }
  bool handled = false;
  double value = 0;
  const bool ok = GetXFFieldValue(fieldType, location, mode, value, handled);
  if (handled) {
    // "handled" says the field belongs to the transformer part, "ok" that it has a value. A
    // handled field stops here even without one, and an infinite or undefined number is reported
    // as no value.
    valid = ok && std::isfinite(value);
    return valid ? value : 0.0;
  }
  const TKyFieldDef* def = Class().FindFieldDef(fieldType);
  // A field that a parent class declares is also found by the lookup, so the declaring class is
  // compared to leave it to the base class.
  if (def && Class().FieldDeclaringClass(fieldType) == &Class()) {
    valid = GetFieldValue(fieldType, location, mode, value);
    return valid ? value : 0.0;
  }
  return TKyBranchDataObject::SGGetValue(fieldType, location, mode, valid);
}

// ---------------------------------------------------------------------------------------
// Texts

namespace {

std::string StatusName(bool closed) { return closed ? "Closed" : "Open"; }

bool IsClosedText(std::string_view text) { return StatusTextIsClosed(text); }

}  // namespace

// Texts that are no plain numbers. True means the field is answered here, even with an empty text;
// false sends SGGetFieldText on to the formatting of numbers.
bool TTRLine::GetFieldTextOwn(std::uint16_t ft, int location, std::uint8_t width,
                              std::uint8_t decimals, std::string& text) const {
  const int mode = GetModelMode();
  switch (ft) {
    case LineCircuit: text = BlankPadRight(GetCircuit(), width); return true;
    case LineStatus: {
      std::string reason;
      const int m = EffectiveMode(mode);
      // Present and base-case modes show one status. The difference mode shows "Closed|Open" when
      // the present differs from the base and a single word when they agree; PutDataText relies on
      // this order when it keeps the part before the bar.
      if (m != 2) {
        text = StatusName(CheckValidity(m, LineStatus, 0, reason) >= 1);
      } else {
        const std::string present = StatusName(!IsOpen());
        const std::string base = StatusName(GetBCRecord()->Closed);
        text = present == base ? present : present + "|" + base;
      }
      return true;
    }
    case LineLimitType:
      // The unit the limit check uses: amps only where the limit set treats limits as amps.
      text = UsesAmpsRating(TRLineFieldsAmpMode(*this)) ? std::string("Amps")
                                                         : WideToUTF8(ApparentPowerUnitText()) + " ";
      return true;
    case OwnerName: {
      if (location < 0 || location > 3) return true;
      const int m = EffectiveMode(mode);
      const TBranchOwnerShare share = GetBranchOwnerShare(*this, location + 1);
      const bool present = share.Found || (location == 0 && HasDefaultOwner(*this));
      const TBCTRLine* bc = GetBCRecord();
      const bool inBase = bc && static_cast<std::size_t>(location) < bc->Owners.size();
      const std::string baseName = inBase ? bc->Owners[static_cast<std::size_t>(location)].Name : "";
      if (m == 1) text = baseName;
      else if (!present) text.clear();
      else text = share.Name;
      // The base name is added when the two differ by more than case or outer blanks, so a new
      // owner where the base had none ends in a bare bar.
      if (m == 2 && UpperTrim(text) != UpperTrim(baseName)) text += "|" + baseName;
      return true;
    }
    case OwnerNum: {
      // Other modes return false, and the number is then formatted as an integer through
      // SGGetValue. Mode 2 implies a base-case record, so bc is used below without a test.
      if (EffectiveMode(mode) != 2) return false;
      const TBranchOwnerShare share = GetBranchOwnerShare(*this, location + 1);
      const TBCTRLine* bc = GetBCRecord();
      const std::int32_t baseNum = static_cast<std::size_t>(location) < bc->Owners.size()
                                       ? bc->Owners[static_cast<std::size_t>(location)].Number
                                       : 0;
      text = std::to_string(share.Number);
      if (share.Number != baseNum) text += "|" + std::to_string(baseNum);
      return true;
    }
    case PartOfCkt:
      // The name of the multi-section line, or its description when it has none.
      text.clear();
      if (GetMSLine()) {
        text = TrimCopy(GetMSLine()->GetName());
        if (text.empty()) text = GetMSLine()->GetDescription(2, false);
      }
      return true;
    case BusPout: {
      double p = 0;
      double q = 0;
      // Location 0 or an odd row code (81): seen from the from bus; 82: from the to bus.
      const bool atFrom = location == 0 || location % 2 != 0;
      text = TRLineFieldsMutable(*this).GetFlowReportLine(mode, atFrom, p, q, false);
      return true;
    }
    case BusObjectOnline: text = KyBooleanToYesNo(IsEnergizedGuarded()); return true;
    case LineMaxPercentContingencyName: {
      text.clear();
      const TViolationCTG* worst = violationList_ ? violationList_->WorstBranchLoading() : nullptr;
      if (worst && worst->Contingency) text = worst->Contingency->GetName();
      return true;
    }
    case CtgOverloadDir:
      text = violationList_ ? violationList_->OverloadDirection() : std::string();
      return true;
    case LineMonEle:
    case LineLPEnforceMVA:
      // Place 0 is the switch, the sign of the group. Place 1 is whether monitoring takes effect,
      // which also needs an enabled limit set and the monitoring test.
      if (location == 0) text = KyBooleanToYesNo(limitGroup_ > 0);
      else if (location == 1)
        text = KyBooleanToYesNo(limitGroup_ > 0 && !GetLimitSet().Disabled &&
                                IsMonitored(1, TLimMonOptions::getLMS_IgnoreRadial(), false, false));
      else text.clear();
      return true;
    case LSName: text = GetLimitSet().Name; return true;
    case WhoAmI: text = whoAmI(2, 0); return true;
    case SeriesCapStatus: text = notBypassed_ ? "Not Bypassed" : "Bypassed"; return true;
    case LineIsSeriesCap: text = KyBooleanToYesNo(seriesCap_); return true;
    case TimeDomainSelected: text = KyBooleanToYesNo(timeDomainSelected_); return true;
    case TimeDomainSelectedXF: text = KyBooleanToYesNo(timeDomainSelectedXF_); return true;
    case LineMeter: text = meteredAtFrom_ ? "From" : "To"; return true;
    case DevOwnerDefault: text = KyBooleanToYesNo(HasDefaultOwner(*this)); return true;
    case NormLineStatus: text = StatusName(!GetNormallyOpen()); return true;
    case BranchDeviceType:
      text = BranchDeviceTypeName(TRLineFieldsMutable(*this).GetBranchDeviceType());
      return true;
    case ConsolidateBranch: {
      const std::uint8_t t = TRLineFieldsMutable(*this).GetBranchDeviceType();
      // Other device types show a blank although the flag may be stored, see the write of this
      // field.
      if (t == KyBranchDeviceBreaker || t == KyBranchDeviceDisconnector || t == KyBranchDeviceZBR)
        text = KyBooleanToYesNo(consolidate_);
      else
        text.clear();
      return true;
    }
    case LineConductorType: text = WideToUTF8(GetConductorType()); return true;
    case LineTowerConfiguration: text = WideToUTF8(GetTowerConfiguration()); return true;
    default:
      break;
  }
  (void)width;
  (void)decimals;
  return false;
}

// The GE records are asked first, then the bus, the transformer texts and the branch's own texts.
// A numeric field falls through to the formatting below, and the rest goes to the base class. A
// missing record or bus gives an empty text.
std::string TTRLine::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                    std::uint8_t decimals, int reserved) const {
  if (IsGEBranchField(fieldType))
    return GetGEBranch() ? GetGEBranch()->FieldText(fieldType, location, width, decimals) : std::string();
  if (IsGEXFOnlyField(fieldType)) {
    const TXFormer* holder = GEXFHolder(*this);
    const TGEXF* ge = holder ? holder->GetGEXF() : nullptr;
    return ge ? ge->FieldText(fieldType, location, width, decimals) : std::string();
  }
  if (IsBusField(fieldType)) {
    const TBus* bus = location == 0 ? fromBus_ : (location == 1 ? toBus_ : nullptr);
    return bus ? bus->SGGetField(fieldType, TerminalFieldLocation(*bus, fieldType), width, decimals)
               : std::string();
  }
  std::string text;
  if (GetXFFieldText(fieldType, location, width, decimals, text)) return text;
  if (GetFieldTextOwn(fieldType, location, width, decimals, text)) return text;
  const bool own = Class().FindFieldDef(fieldType) &&
                   Class().FieldDeclaringClass(fieldType) == &Class();
  if (own || fieldType == DoNotUseWithCodeLineMaxPTDF) {
    bool valid = false;
    const long double value = SGGetValue(fieldType, location, GetModelMode(), valid);
    // No value gives an empty text, so a blank cell is not confused with 0.
    if (!valid) return {};
    // Integer fields are rounded to the nearest whole number rather than cut off: 2.6 becomes 3.
    if (KyFieldCapRec(fieldType).Kind == KyFieldKindInteger)
      return IntToStrWidth(static_cast<std::int32_t>(std::llround(value)), width);
    return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(value));
  }
  return TKyBranchDataObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// ---------------------------------------------------------------------------------------
// Writes

namespace {

}  // namespace

// Returns 1 when the text is taken, even if it changes nothing, 0 when it is refused or the field
// is read-only, and -1 when the field is not the branch's, so that PutDataText asks the base
// class. Changed yields a number when the text differs from the present value, and parsed tells an
// unchanged value from a text that is no number.
int TTRLine::PutFieldOwn(std::uint16_t ft, const std::string& value, int location) {
  const double base = DisplayBase();
  bool parsed = false;
  // Fetched before the field is known, so a Y-bus that no longer fits is given up on a write to
  // any field that reaches this method.
  TYBus* yBus = CaseYBus();
  switch (ft) {
    case LineStatus: {
      // A text that is no status is refused here, because the next line would take it as open.
      if (!TakesStatusText(value)) return 0;
      const std::uint8_t status = IsClosedText(value) ? KyBranchStatusClosed : KyBranchStatusOpen;
      // The status shown: a branch open at one end only shows (and stays) closed.
      if ((status == KyBranchStatusClosed) == !IsOpen()) return 1;
      // Inside a superbus the status is set directly, without handing the Y-bus to the change;
      // otherwise the branch's terms in it follow.
      if (insideSuperbus_) SetStatus(status);
      else ChangeLineStatus(yBus, yBus != nullptr, status, false);
      // The islands of both ends may have changed with it.
      for (TBus* end : {fromBus_, toBus_})
        if (end) end->SetChangeBit(true);
      return 1;
    }
    case LineR:
    case LineX: {
      // The effective value at location 2 is calculated from other data and cannot be written.
      if (location == 2 || location < 0 || location > 2) return 0;
      // A line has no transformer base; the text is taken without effect instead of being reported
      // as an error.
      if (location == 1 && !xfData_) return 1;
      const double ratio = location == 1 ? xfData_->GetImpedanceBaseRatio() : 1.0;
      const double present = (ft == LineR ? r_ : x_) / ratio;
      const std::optional<double> v = Changed(value, present, parsed);
      if (!parsed) return 0;
      // The test is made on the system base, after the ratio: 0.00002 entered with a ratio of 0.4
      // is 0.000008 and so too small. It adds a note, and the write goes on.
      if (v && ft == LineX && std::fabs(*v * ratio) < KyBranchMinX)
        NoteKyValueRefusal("a reactance nearer 0 than 0.00001 per unit of the system base is taken as 0.00001");
      if (v) {
        if (ft == LineR) ChangeRInYBus(yBus, *v * ratio);
        else ChangeXInYBus(yBus, *v * ratio);
      }
      return 1;
    }
    case LineC:
    case LineG: {
      const bool onXF = location == 1 && xfData_;
      // As for R and X, the transformer-base place of a line is taken without effect.
      if (location == 1 && !xfData_) return 1;
      const double ratio = onXF ? xfData_->GetAdmittanceBaseRatio() : 1.0;
      const double present = (ft == LineC ? b_ : g_) / ratio;
      const std::optional<double> v = Changed(value, present, parsed);
      if (!parsed) return 0;
      if (v) {
        if (ft == LineC) ChangeBInYBus(yBus, *v * ratio);
        else ChangeGInYBus(yBus, *v * ratio);
      }
      return 1;
    }
    case LineTap:
    case LinePhase: {
      // A tap has two places, system and transformer base; a phase shift has one.
      if (location < 0 || location > (ft == LineTap ? 1 : 0)) return 0;
      if (location == 1 && !xfData_) return 1;
      // Remembered before the write, since the steps below give the branch transformer data.
      const bool hadXF = xfData_ != nullptr;
      double present = ft == LineTap ? tap_ : phase_;
      // The comparison has to be on the base in which the text was shown, or an unchanged value
      // would look like a new one.
      if (location == 1) present = xfData_->TapFromSystem(tap_, true);
      const std::optional<double> v = Changed(value, present, parsed);
      if (!parsed) return 0;
      if (!v) return 1;
      if (ft == LineTap) {
        // Reported with a note but returned as taken, so the old tap stays and the rest of the row
        // can go on.
        if (*v == 0) {
          NoteKyValueRefusal("a tap ratio of 0 is no ratio; the tap is a number other than 0");
          return 1;
        }
        ChangeTapInYBus(yBus, location == 1 ? xfData_->TapToSystem(*v, true) : *v);
        // A line given a real ratio becomes a transformer: 1.05 turns it into one with type text
        // "F", while 1, the ratio of a line, leaves it a line. The type goes through PutData so
        // that the usual handling of the field applies.
        if (!hadXF && tap_ != 0 && tap_ != 1) {
          SetIsTransformer(true);
          PutData(LineXFType, "F");
        }
      } else {
        ChangePhaseInYBus(yBus, *v);
        // A shift other than 0 turns a line into a transformer in the same way.
        if (!hadXF && phase_ != 0) {
          SetIsTransformer(true);
          PutData(LineXFType, "F");
        }
      }
      return 1;
    }
    case LineAMVA:
    case LineBMVA:
    case LineCMVA:
    case LineLimMVA: {
      // The four rating fields meet in one index from 1 to 8. LineLimMVA writes whichever rating
      // the limit set uses at this moment, so its target changes with the set.
      int index = location + 1;
      if (ft == LineBMVA) index = 2;
      else if (ft == LineCMVA) index = 3;
      else if (ft == LineLimMVA) index = GetLimitRatingIndex();
      if (index < 1 || index > 8) return 0;
      // Compared on the display base and stored per unit: 150 entered on a base of 100 is kept as
      // 1.5.
      const std::optional<double> v = Changed(value, GetRatingMVA(index) * base, parsed);
      if (!parsed) return 0;
      // A rating of no flow at all (0) marks a branch without a limit; a negative one is none.
      if (v && *v < 0) {
        NoteKyValueRefusal(KyNegativeRatingReason);
        return 0;
      }
      // A display base of 0 cannot be divided by, so the rating then stays as it is.
      if (v && base != 0) SetRatingMVA(index, *v / base);
      return 1;
    }
    case LineMW:
    case LineMVR: {
      // The calculated flows at places 2 and 3 are results and not writable.
      if (location < 0 || location > 1) return 0;
      const int index = ft == LineMW ? (location == 0 ? KyFlowMWFrom : KyFlowMWTo)
                                     : (location == 0 ? KyFlowMvarFrom : KyFlowMvarTo);
      const TBus* bus = EndBus(location);
      // Always the present flow, because the write replaces the stored present one whatever mode
      // is shown.
      const double shown = (ft == LineMW ? GetMWAtBusOf(0, bus) : GetMvarAtBusOf(0, bus)) * base;
      const std::optional<double> v = Changed(value, shown, parsed);
      if (!parsed) return 0;
      if (v && base != 0) {
        // One of the four stored flows is replaced and the others stay. The flows are then marked
        // current, so that the getters keep the entered number instead of working the flows out
        // again.
        storedFlows_[static_cast<std::size_t>(index)] = *v / base;
        flowReuseMark_ = 0;
        SetFlowsCurrent(true);
      }
      return 1;
    }
    case LineMCMVA: {
      const std::optional<double> v = Changed(value, mvaMarginalCost_, parsed);
      if (!parsed) return 0;
      if (v) {
        mvaMarginalCost_ = static_cast<float>(*v);
        // The case's OPF line-constraint setting (2: constraints follow the marginal costs)
        // comes with the OPF; until then no case asks for it.
        constexpr int kCaseLineConstraintSetting = 0;
        if (kCaseLineConstraintSetting == 2) opfConstraintState_ = *v != 0 ? 1 : 0;
      }
      return 1;
    }
    case LinePTDF: {
      if (location < 0 || location > 1) return 0;
      // Shown in percent and stored as a fraction, so 12.5 is kept as 0.125.
      const double present = (location == 0 ? ptdfFrom_ : ptdfTo_) * 100.0;
      const std::optional<double> v = Changed(value, present, parsed);
      if (!parsed) return 0;
      if (v) {
        if (location == 0) SetPTDFFrom(*v / 100.0);
        else SetPTDFTo(*v / 100.0);
      }
      return 1;
    }
    case LineLength: {
      const bool metric = TTesEnvironmentOptions::getMeasurementUnits() == 1;
      // The comparison uses the shown unit and the store miles: 16.09344 km is kept as 10 miles.
      const std::optional<double> v = Changed(value, metric ? length_ * kMilesToKm : length_, parsed);
      if (!parsed) return 0;
      if (v) SetLength(metric ? *v / kMilesToKm : *v);
      return 1;
    }
    case OwnerNum: {
      if (location < 0 || location > 3) return 0;
      // A winding of a three-winding transformer owns what its first winding owns.
      if (TTRLine* first = OwnerWinding(); first != this)
        return first->PutData(ft, value, location) ? 1 : 0;
      const std::optional<std::int32_t> n = ParseInteger(value);
      if (!n) return 0;
      // 0 or less takes away an owner of the branch's own: one of its from bus's owner has none.
      if (*n <= 0 && HasDefaultOwner(*this))
        NoteKyValueRefusal(std::string(KyOwnerNumberReason) + "; 0 or less takes away an owner of the branch's "
                           "own, and it has none: it belongs to its from bus's owner");
      else if (*n <= 0 && location + 1 > GetOwnerCount(*this))
        NoteKyValueRefusal(std::string(KyOwnerNumberReason) + "; 0 or less takes away an owner of the branch's "
                           "own, and it has no owner " + std::to_string(location + 1));
      // The owner already in place is not set again. A refused number leaves the owners as they
      // were.
      if (*n != GetBranchOwnerNumber(*this, location + 1) &&
          !SetBranchOwner(*this, location + 1, *n)) {
        NoteKyValueRefusal(KyOwnerNumberReason);
        return 0;
      }
      // The other windings must show the same owners as the first, so the change is copied at
      // once. The flags choose what is copied: here the number, in the OwnPercent case the
      // percent.
      if (GetThreeWindingXF()) GetThreeWindingXF()->CopyOwnersToWindings(location + 1, true, false);
      return 1;
    }
    case OwnPercent: {
      if (location < 0 || location > 3) return 0;
      if (TTRLine* first = OwnerWinding(); first != this)
        return first->PutData(ft, value, location) ? 1 : 0;
      const std::optional<double> v =
          Changed(value, GetBranchOwnerPercent(*this, location + 1), parsed);
      if (!parsed) return 0;
      if (v) SetBranchOwnerPercent(*this, location + 1, static_cast<float>(*v));
      if (GetThreeWindingXF()) GetThreeWindingXF()->CopyOwnersToWindings(location + 1, false, true);
      return 1;
    }
    case OwnerName:
      if (location < 0 || location > 3) return 0;
      // A name that differs in case or outer blanks alone is the same owner and changes nothing.
      if (UpperTrim(value) != UpperTrim(GetBranchOwnerShare(*this, location + 1).Name))
        SetBranchOwnerName(*this, location + 1, value);
      return 1;
    case LineMonEle:
    case LineLPEnforceMVA: {
      // Place 1 shows whether monitoring takes effect, which is a result; the switch at place 0 is
      // the one to write.
      if (location != 0) return 0;
      const bool on = TextToBoolean(value);
      NoteLimitDataWrite();
      // Switching changes just the sign, so the set survives: 3 becomes -3 when off and 3 again
      // when on. Group 0 becomes 1 when switched on and stays 0 when switched off.
      if (on && limitGroup_ <= 0) limitGroup_ = static_cast<std::int16_t>(limitGroup_ == 0 ? 1 : -limitGroup_);
      else if (!on && limitGroup_ > 0) limitGroup_ = static_cast<std::int16_t>(-limitGroup_);
      if (TPowerSystem* c = GetCase()) c->SetLimitSettingsChanged(true);
      return 1;
    }
    case LSName: {
      // An unknown name gives 0 and leaves the group unchanged, though the write counts as taken.
      const int number = FindBranchLimitSetByName(GetCase(), value);
      NoteLimitDataWrite();
      // The upper bound is what the 16-bit group can hold. A negative group stays negative, so
      // choosing another set does not start monitoring a branch that was off: -2 with set 5
      // becomes -5.
      if (number > 0 && number <= 32767)
        limitGroup_ = static_cast<std::int16_t>(limitGroup_ < 0 ? -number : number);
      if (TPowerSystem* c = GetCase()) c->SetLimitSettingsChanged(true);
      return 1;
    }
    case SeriesCapStatus: {
      const std::string t = UpperTrim(value);
      if (t.empty()) return 0;
      if (t[0] == 'B') ChangeBypassStatus(yBus, false);
      else if (t[0] == 'I' || t[0] == 'N') ChangeBypassStatus(yBus, true);
      else {
        NoteKyValueRefusal("the field takes \"Bypassed\" or \"Not Bypassed\" (\"In Service\")");
        return 0;
      }
      return 1;
    }
    case LineIsSeriesCap: seriesCap_ = TextToBoolean(value); return 1;
    case TimeDomainSelected: timeDomainSelected_ = TextToBoolean(value); return 1;
    case TimeDomainSelectedXF: timeDomainSelectedXF_ = TextToBoolean(value); return 1;
    case LineMeter: {
      const std::string t = UpperTrim(value);
      // Only a text starting with T selects the to end; an empty or unknown text means the from
      // end.
      meteredAtFrom_ = t.empty() || t[0] != 'T';
      return 1;
    }
    case NormLineStatus:
      if (!TakesStatusText(value)) return 0;
      // The field speaks of closed and the member of open, hence the negation.
      SetNormallyOpen(!IsClosedText(value));
      return 1;
    case BranchDeviceType: {
      int type = 0;
      if (!ParseBranchDeviceType(value, type)) return 0;
      // The series-capacitor flag follows the type, so another type clears it. If one record gives
      // both LineIsSeriesCap and the device type, the later write decides.
      seriesCap_ = type == KyBranchDeviceSeriesCap;
      deviceType_ = static_cast<std::uint8_t>(type);
      return 1;
    }
    case ConsolidateBranch:
      // Stored whatever the type (only switching devices show and use it), so that a file
      // giving the flag before the device type keeps it.
      consolidate_ = TextToBoolean(value);
      return 1;
    case LineConductorType: SetConductorType(UTF8ToWide(value)); return 1;
    case LineTowerConfiguration: SetTowerConfiguration(UTF8ToWide(value)); return 1;
    default:
      break;
  }
  // Every other branch field is read-only; fields of other classes are not the branch's.
  if (IsBusField(ft) || (Class().FindFieldDef(ft) && Class().FieldDeclaringClass(ft) == &Class()))
    return 0;
  return -1;
}

// Entry point for a written text. GE fields are settled first, then a base-case or difference text
// is reduced to what it says about the present value, and then the field groups are tried in turn.
// The result is true when the text was taken.
bool TTRLine::PutDataText(std::uint16_t fieldType, const std::string& text,
                          const std::string& extraText, int location) {
  if (IsGEBranchField(fieldType)) {
    if (!GEPutData(EditRareMembers().GEBranch, fieldType, text, location)) return false;
    if (TPowerSystem* ps = GetCase()) ps->SetModified(true);
    return true;
  }
  if (IsGEXFOnlyField(fieldType)) {
    // Only a transformer keeps these; the record is made on first entry.
    TXFormer* holder = GEXFHolder(*this);
    if (!holder || !holder->EnsureGEXF().Put(fieldType, text, location)) return false;
    if (TPowerSystem* ps = GetCase()) ps->SetModified(true);
    return true;
  }
  std::string value = text;
  // In the base-case and difference modes a field shows another value than the present
  // one: the value shown written back changes nothing, and of a difference text
  // ("present|base") the present part is meant.
  const int mode = EffectiveMode(GetModelMode());
  if (mode != 0 && !IsBusField(fieldType)) {
    if (KyFieldCapRec(fieldType).Kind == KyFieldKindText) {
      // "Closed|Open" becomes "Closed". Without a bar find gives npos and the whole text stays.
      if (mode == 2) value = value.substr(0, value.find('|'));
    } else if (const std::optional<double> v = ParseNumber(value)) {
      bool valid = false;
      const long double shown = SGGetValue(fieldType, location, mode, valid);
      // Returns as taken before the case is marked as modified. Without this test a difference of
      // 0.2 written back unedited would be stored as the present value.
      if (valid && SameAsShown(value, *v, static_cast<double>(shown))) return true;
    }
  }
  // Each part answers -1 for a field that is not its own, which passes it to the next; 0 is a
  // refusal and ends the search. The base class comes last.
  int result = PutXFField(fieldType, value, location);
  if (result < 0) result = PutSequenceField(fieldType, value, location);
  if (result < 0) result = PutFieldOwn(fieldType, value, location);
  if (result < 0)
    return TKyBranchDataObject::PutDataText(fieldType, value, extraText, location);
  // Also reached when the text equals the present value, since an unchanged value counts as taken.
  if (result > 0) MarkModified();
  return result > 0;
}

}  // namespace ky
