// The field protocol of the bus: which fields a bus offers, their values and texts, how
// entered texts are converted and checked, toggles, entry levels and the explanations for
// values that are not shown. The fields of analysis results are in BusResultFields.cpp.
//
// Powers are held per unit of the system MVA base and shown in display units; angles are
// held in radians. Kinds 1 (base case) and 2 (present minus base case) read the bus's
// base-case record; without one every kind reads the present value.
//
// An entry that is refused leaves the case's modified flag alone; an entry that the bus
// handles answers True even when it refused the value (after telling the user while
// messages are on), so that callers do not pass the field on.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "objects/PutDataRefusals.h"
#include "foundation/Geometry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/dc/DCTerminalInjection.h"
#include "network/buses/BusFieldTypes.h"
#include "network/buses/BusLoad.h"
#include "network/ElementFieldRow.h"
#include "network/buses/Gen.h"
#include "network/groups/Island.h"
#include "network/groups/BusHub.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldHelpers.h"
#include "network/groups/Zone.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

using namespace busfield;

namespace {

// A bus voltage limit is a magnitude in per unit.
constexpr const char* kVoltageLimitReason = "a voltage limit is a number of 0 or more (per unit)";


// Reading an angle in degrees and entering one must use this same constant: the round-trip text of
// BusAngle is tested with the arithmetic that PutFieldEntry later applies to it.
constexpr double kBusFieldsPi = 3.1415926535897932385;
constexpr std::string_view kMsgUnit = "Globals";
// The object type under which stored field descriptions are looked up.
constexpr std::string_view kBusType = "Bus";

WideString Msg(const std::string& key) { return GetMsgText(kMsgUnit, key); }

// With messages off nothing is shown, so a caller that must pass on the reason as well notes it
// with NoteKyValueRefusal before calling this.
void ShowInformation(const WideString& text) {
  if (ShowPutDataMessages()) KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// The key's pieces ":1" and ":2" joined around the text.
WideString MsgAround(const std::string& key, const std::string& inserted) {
  // No blanks are added around the inserted text, so any spacing has to come from the two message
  // pieces.
  WideString text = Msg(key + ":1");
  text += UTF8ToWide(inserted);
  text += Msg(key + ":2");
  return text;
}

// The number of the area or zone an entry names: the number typed (by number; above zero,
// Current when the text is no number), or the number of the group the typed name finds;
// none, after telling the user why (and noting it as the refusal's reason), when it names
// neither. Kind names the group with its article ("a zone").
template <class TFindByName>
std::optional<int> EnteredGroupNumber(const std::string& trimmed, bool byNumber, int current,
                                      TFindByName findByName, const std::string& numberKey,
                                      const std::string& nameKey, std::string_view kind) {
  if (byNumber) {
    // With a current number of 12, "7" gives 7 and "abc" gives 12, which the caller then sees as
    // no change. "0" and "-3" are refused, and so is a text that is no number when the current
    // number is itself 0 or less.
    const int number = ShortStrToIntDef(trimmed, current);
    if (number <= 0) {
      NoteKyValueRefusal("the number of " + std::string(kind) + " is a whole number from 1 to 2147483647");
      ShowInformation(Msg(numberKey));
      return std::nullopt;
    }
    return number;
  }
  const TBusGroup* group = findByName(trimmed);
  if (!group) {
    // Drops the article for the message: "a zone" becomes "zone" and "an area" becomes "area".
    // Without a blank, find gives npos, adding 1 wraps to 0 and the whole text is kept.
    NoteKyValueRefusal("no " + std::string(kind.substr(kind.find(' ') + 1)) + " of the case has that name");
    ShowInformation(MsgAround(nameKey, trimmed));
    return std::nullopt;
  }
  return group->GetNumber();
}

// A blank text gives the null character, which matches none of the letters the entry methods test
// for.
char FirstUpper(const std::string& value) {
  const std::string t = UpperTrim(value);
  return t.empty() ? '\0' : t[0];
}

// A number in the whole trimmed text ('.' or the locale's separator); none otherwise.
std::optional<double> ParseNumber(const std::string& value) {
  bool ok = false;
  // The default of 0.0 does not reach callers, because a failed read leaves as none. A typed 0 and
  // a text that is no number therefore stay distinct.
  const double v = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, 0.0);
  if (!ok) return std::nullopt;
  return v;
}

// The fields that give the bus voltage, in per unit, kV, degrees, radians or rectangular
// parts.
bool IsVoltageField(std::uint16_t fieldType) {
  // PutFieldEntry checks these six before its switch, so a non-blank text that is no number is
  // refused there and does not silently fall back to the present voltage.
  switch (fieldType) {
    case BusPUVolt: case BusKVVolt: case BusAngle: case BusRad: case BusE: case BusF:
      return true;
    default:
      return false;
  }
}

// Hides the failure of the read, so the fallback carries the meaning: callers pass the present
// value to keep it, or -1 where a negative number is refused next.
double NumberOr(const std::string& value, double fallback) {
  return ParseNumber(value).value_or(fallback);
}

// Readers multiply by this base and entries divide by it. On a base of 100, 0.5 per unit is shown
// as 50, and an entry of 50 is stored as 0.5.
double DisplayBase() { return GetDisplaySBase(); }

std::string IntText(long long value, int width) {
  std::string text = std::to_string(value);
  // Pads on the left and does not cut: 42 at width 5 gets three blanks in front, 1234567 at width
  // 5 stays whole, and a width of 0 adds nothing.
  if (width > 0 && static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width - static_cast<int>(text.size())), ' ');
  return text;
}

// The position in this list is the stored topology type, 0 to 3, and Toggle steps through it in
// this order. Entry recognises a type by its first letter, so the letter table in PutFieldEntry
// has to change with this list.
const char* const kTopologyTypes[] = {"BusbarSection", "Junction", "Internal_3WND", "Ground"};

// These share bit 0x01 of mcFlags_. PutMarginalCostEntry treats a cost field outside this group as
// a reactive one, so a new MW cost field must be added here.
bool IsMWCostField(std::uint16_t t) {
  return t == BusMCMW || t == BusMWMCEnergy || t == BusMWMCCongestion || t == BusMWMCLosses;
}

// These share bit 0x02 of mcFlags_ and have their own chain of explanations in CheckValidity.
bool IsMvarCostField(std::uint16_t t) {
  return t == BusMCMVAR || t == BusMCVolt || t == BusMvarMCCongestion || t == BusMvarMCLosses;
}

// For these four CheckLimitValidity explains a value that is not in effect by the limit group and
// by the bus's choice of own limits.
bool IsLimitValueField(std::uint16_t t) {
  return t == BusVoltLimLow || t == BusVoltLimHigh || t == BusVoltCtgLimLow ||
         t == BusVoltCtgLimHigh;
}

// Fields the bus reads but does not offer in its field lists.
bool IsNotListed(std::uint16_t t) {
  // A field named here gets an empty caption from SGGetFieldAvail, while AnswerField or
  // SGGetFieldText can still read it. Its description is built from its column header.
  switch (t) {
    case BusRegHeadNum: case BusRegSlave: case BusPout: case BusLambda: case BusMCMWValue:
    case BusMCMVARValue: case BusMarginalControl: case BusRGGenNum: case BusMaxVoltageCTGCompare:
    case BusMinVoltageCTGCompare: case BusLODFAngle: case GenLODFMW: case BusTCFlowThruForward:
    case BusTCFlowThruBackward: case BusTCLevelForward: case BusTCLevelBackward: case YBus:
    case PosSeqMatrix: case NegSeqMatrix: case ZeroSeqMatrix: case JacID: case JacElement:
    case BPMatEle: case BPPMatEle:
      return true;
    default:
      return false;
  }
}

// Fields without a column header.
bool HasNoHeader(std::uint16_t t) { return t == BusRegHeadNum || t == BusRegSlave || t == BusPout; }

// Location suffixes of the fault fields (phases or sequences).
const char16_t* FaultSuffix(std::uint16_t t, int location) {
  // The order is the order of locations: location 1 is phase B in one list and negative sequence
  // in the other.
  static const char16_t* const phases[] = {u" A", u" B", u" C"};
  static const char16_t* const sequences[] = {u" +", u" -", u" 0"};
  // The null answer serves as a test as well: callers use this function both to recognise a fault
  // field at a usable location and to get its suffix.
  if (location < 0 || location > 2) return nullptr;
  if (t == ABCPhaseV || t == ABCPhaseAngle || t == ABCLoadI || t == ABCLoadAngle)
    return phases[location];
  if (t == FltSeqV || t == FltSeqAngle) return sequences[location];
  return nullptr;
}

// One line of the field table in BusFieldRows: the field type, the kind of its value, the highest
// location offered and the general entry level.
struct TRowSpec {
  std::uint16_t Type;
  TKyFieldValueType Kind;
  int Highest;
  int Level;
};

// A field of the bus's GE record (the bus has none of its own in that range).
bool IsGEBusField(std::uint16_t fieldType) {
  // The shared prototype is asked, so the answer does not depend on whether a given bus has such a
  // record. A column header or a caption is enough for a field to count.
  int highest = 0;
  return !TGEBus::Prototype().ColHeader(fieldType, 0).empty() ||
         !TGEBus::Prototype().FieldAvail(fieldType, 0, highest).empty();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Rows

std::vector<TKyFieldDef> BusFieldRows() {
  using K = TKyFieldValueType;
  // Short names that keep the table below readable. The level in a row is a general one;
  // TBus::EnterAuthorityLevel can answer differently for a given bus and location. BusG, for
  // instance, is editable here but not at location 0.
  constexpr int E = KyAuthorityEditable;
  constexpr int N = KyAuthorityNever;
  constexpr int S = KyAuthorityKeyField;
  constexpr int A = KyAuthorityAlways;
  // The table is built once and each call copies it into a new vector. The third column is the
  // highest location: 1 for BusNum covers locations 0 and 1, and 4 for BusVoltLimLow covers the
  // limit in force and four own limits.
  static const TRowSpec specs[] = {
      {BusNum, K::Integer, 1, E}, {BusName, K::Text, 0, E}, {BusNameNomVolt, K::Text, 1, E},
      {BusLongName, K::Text, 0, E}, {BusNomVolt, K::Real, 0, E}, {AreaNum, K::Integer, 0, E},
      {AreaName, K::Text, 0, E}, {ZoneNum, K::Integer, 0, E}, {ZoneName, K::Text, 0, E},
      {SAName, K::Text, 0, N}, {OwnerNum, K::Integer, 0, E}, {OwnerName, K::Text, 0, N},
      {SubNum, K::Integer, 0, E}, {SubName, K::Text, 0, E}, {SubID, K::Text, 0, E},
      {Latitude, K::Real, 1, E}, {Longitude, K::Real, 1, E}, {LatitudeString, K::Text, 0, E},
      {LongitudeString, K::Text, 0, E}, {UTMMGRS, K::Text, 0, N}, {Datum, K::Text, 0, E},
      {Priority, K::Integer, 0, E}, {TopologyBusType, K::Text, 0, E}, {BusEquiv, K::Text, 0, E},
      {BusScale, K::Text, 0, E}, {TimeDomainSelected, K::Text, 0, E},
      {DCLossMultiplier, K::Real, 0, E}, {BusStatus, K::Text, 0, N}, {BusSlack, K::Text, 0, S},
      {BusCat, K::Text, 0, N}, {IslandNumber, K::Text, 0, N}, {BusNeighbors, K::Integer, 1, N},
      {BusNeighborList, K::Text, 1, N}, {NumberOfConections, K::Integer, 0, N},
      {DummyMasterLine, K::Text, 0, N}, {BusZBRBusNum, K::Integer, 0, N},
      {BusZBRNeighbors, K::Text, 0, N}, {BusRegHeadNum, K::Text, 0, N},
      {BusRegSlave, K::Text, 0, N}, {BusNumRegControls, K::Integer, 0, N},
      {BusPVRegString, K::Text, 3, N}, {TPBuses, K::Text, 0, N}, {TPPrimaryNode, K::Integer, 0, N},
      {BusIsAngleReference, K::Text, 0, N},
      // Voltage and solution.
      {BusPUVolt, K::Real, 0, E}, {BusKVVolt, K::Real, 0, E}, {BusAngle, K::Real, 0, E},
      {BusRad, K::Real, 0, E}, {BusE, K::Real, 0, E}, {BusF, K::Real, 0, E},
      {BusMismatchP, K::Real, 0, N}, {BusMismatchQ, K::Real, 0, N}, {BusMismatchS, K::Real, 0, N},
      {BusLossSensMW, K::Real, 0, S}, {BusLossSensMVR, K::Real, 0, S},
      {BusPenaltyFactor, K::Real, 0, N}, {Frequency, K::Real, 0, N}, {BusPout, K::Text, 0, N},
      // Devices.
      {BusLoadMW, K::Real, 0, N}, {BusLoadMVR, K::Real, 0, N}, {BusLoadMVA, K::Real, 0, N},
      {BusGenMW, K::Real, 0, N}, {BusGenMVR, K::Real, 0, N}, {BusG, K::Real, 1, E},
      {BusB, K::Real, 1, E}, {BusSS, K::Real, 0, N}, {BusSSMW, K::Real, 0, N},
      {SSMaxMVR, K::Real, 0, N}, {SSMinMVR, K::Real, 0, N}, {GenMWMin, K::Real, 0, N},
      {GenMWMax, K::Real, 0, N}, {GenMVRMin, K::Real, 0, N}, {GenMVRMax, K::Real, 0, N},
      {LineMW, K::Real, 0, N}, {LineMVR, K::Real, 0, N}, {BusNetMW, K::Real, 0, N},
      {BusNetMVR, K::Real, 0, N}, {BusNetMVA, K::Real, 0, N}, {PowerFactor, K::Real, 1, N},
      {MWDistance, K::Real, 0, N},
      // Regulation.
      {BusRGVoltSet, K::Real, 0, E}, {BusRGVoltDiff, K::Real, 0, N}, {BusRGAVRable, K::Text, 0, E},
      {BusRGVars, K::Real, 0, N}, {BusRGMinVar, K::Real, 0, N}, {BusRGMaxVar, K::Real, 0, N},
      {BusRGGenNum, K::Integer, 0, N},
      // Marginal costs.
      {BusMCMW, K::Real, 0, E}, {BusLambda, K::Real, 0, N}, {BusMCMVAR, K::Real, 0, E},
      {BusMCVolt, K::Real, 0, E}, {BusMWMCEnergy, K::Real, 0, E},
      {BusMWMCCongestion, K::Real, 0, E}, {BusMWMCLosses, K::Real, 0, E},
      {BusMvarMCCongestion, K::Real, 0, E}, {BusMvarMCLosses, K::Real, 0, E},
      {BusMCMWValue, K::Real, 0, N}, {BusMCMVARValue, K::Real, 0, N},
      {BusMarginalControl, K::Real, 0, N}, {LPOPFConstraint, K::Text, 0, S},
      {BusVoltLPUnenforce, K::Text, 0, S},
      // Limit monitoring.
      {BusMonEle, K::Text, 1, E}, {LSName, K::Text, 0, A}, {BusVoltLim, K::Text, 0, A},
      {BusVoltLimLow, K::Real, 4, A}, {BusVoltLimHigh, K::Real, 4, A},
      {BusVoltCtgLimLow, K::Real, 0, A}, {BusVoltCtgLimHigh, K::Real, 0, A},
      // Analysis results.
      {CTGViol, K::Integer, 0, N}, {CTGViolDiff, K::Integer, 0, N},
      {BusMaxVoltageContingency, K::Real, 0, N}, {BusMinVoltageContingency, K::Real, 0, N},
      {BusMaxVoltageContingencyName, K::Text, 0, N}, {BusMinVoltageContingencyName, K::Text, 0, N},
      {BusMaxVoltageCTGCompare, K::Real, 0, N}, {BusMinVoltageCTGCompare, K::Real, 0, N},
      {BusMaxVoltageCTGDiff, K::Real, 2, N}, {BusMinVoltageCTGDiff, K::Real, 2, N},
      {BusMaxdVdQContingency, K::Real, 1, N}, {BusMaxdVdQContingencyName, K::Text, 1, N},
      {BusgenericSensP, K::Real, 0, N}, {BusgenericSensQ, K::Real, 0, N},
      {BusGenericSensV, K::Real, 0, N}, {MultBusTLRSens, K::Real, 0, N}, {ETLR, K::Real, 0, N},
      {WTLR, K::Real, 0, N}, {BusLODFAngle, K::Real, 0, N}, {GenLODFMW, K::Real, 0, N},
      {BusSensVP, K::Real, 0, N}, {BusSensVQ, K::Real, 0, N}, {BusdVdP, K::Real, 0, N},
      {pvBusdVdQ, K::Real, 0, N}, {BusSensdAngledP, K::Real, 2, N},
      {BusSensdAngledQ, K::Real, 2, N}, {BusTCFlowThruForward, K::Real, 0, N},
      {BusTCFlowThruBackward, K::Real, 0, N}, {BusTCLevelForward, K::Real, 0, N},
      {BusTCLevelBackward, K::Real, 0, N}, {PVmonBusVoltage, K::Text, 0, E},
      {PVmonBusAngle, K::Text, 0, E}, {PVmonBusPLoad, K::Text, 0, E},
      {PVmonBusQLoad, K::Text, 0, E}, {pvMonVQSense, K::Text, 0, E},
      {PVMonBusShunt, K::Text, 0, E}, {PVMonBusVoltageKV, K::Text, 0, E},
      {PVMonBusSensVP, K::Text, 0, E}, {qvBusMinVolt, K::Real, 0, E},
      {qvBusMaxVolt, K::Real, 0, E}, {qvBusStepSize, K::Real, 0, E},
      {ABCPhaseV, K::Real, 2, N}, {ABCPhaseAngle, K::Real, 2, N}, {FltSeqV, K::Real, 2, N},
      {FltSeqAngle, K::Real, 2, N}, {ABCLoadI, K::Real, 2, N}, {ABCLoadAngle, K::Real, 2, N},
      {FaultBusThevImp, K::Text, 2, N}, {FaultCurMag, K::Real, 0, N},
      {FaultCurAng, K::Real, 0, N}, {BusSeqG, K::Real, 1, E}, {BusSeqB, K::Real, 1, E},
      {YBus, K::Text, 0, N}, {PosSeqMatrix, K::Text, 0, N}, {NegSeqMatrix, K::Text, 0, N},
      {ZeroSeqMatrix, K::Text, 0, N}, {JacID, K::Text, 0, N}, {JacElement, K::Text, 0, N},
      {BPMatEle, K::Text, 0, N}, {BPPMatEle, K::Text, 0, N}, {BusInternalOrder, K::Integer, 0, N},
      {BusFillsAdded, K::Integer, 0, N}, {HubNum, K::Integer, 0, E}, {HubWeight, K::Real, 0, E},
  };
  std::vector<TKyFieldDef> rows;
  rows.reserve(std::size(specs));
  for (const TRowSpec& spec : specs)
    rows.push_back(ElementFieldRow(spec.Type, spec.Kind, spec.Highest, spec.Level));
  return rows;
}

// ---------------------------------------------------------------------------------------
// Descriptor answers

std::u16string TBusClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                          int& highestLocation,
                                          const IKyObjectDataModel* model) const {
  // This test comes first so that the special captions below cannot bring back a field that is
  // kept out of the lists. The output argument is set as well, since the caller reads it even when
  // the caption is empty.
  if (IsNotListed(fieldType)) {
    highestLocation = 0;
    return {};
  }
  // The caption is borrowed from BusgenericSensP and extended by a further menu level, with
  // backslashes parting the levels. The highest location is set again after the call, because the
  // call may have written that of the borrowed field.
  if (fieldType == MultBusTLRSens) {
    highestLocation = 0;
    std::u16string caption = TPSElementClass::SGGetFieldAvail(BusgenericSensP, 0, highestLocation, model);
    highestLocation = 0;
    caption += u" Multiple\\Multiple TLR values appear here";
    return caption;
  }
  // Locations 1 to 4 get the letters A to D: location 3 adds 2 to 'A' and gives "C". The base is
  // asked for location 0, so the letter is added to the plain caption.
  if ((fieldType == BusVoltLimLow || fieldType == BusVoltLimHigh) && location >= 1 &&
      location <= 4) {
    std::u16string caption = TPSElementClass::SGGetFieldAvail(fieldType, 0, highestLocation, model);
    caption += u' ';
    caption += static_cast<char16_t>(u'A' + (location - 1));
    return caption;
  }
  if (const char16_t* suffix = FaultSuffix(fieldType, location)) {
    std::u16string caption = TPSElementClass::SGGetFieldAvail(fieldType, 0, highestLocation, model);
    return caption + suffix;
  }
  std::u16string caption = TPSElementClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  // The GE record is asked last, so a caption from the bus's own table wins.
  if (caption.empty()) caption = GEFieldAvail(TGEBus::Prototype(), fieldType, location, highestLocation);
  return caption;
}

std::u16string TBusClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                         const IKyObjectDataModel* model) const {
  if (HasNoHeader(fieldType)) return {};
  // BusLambda is read from the same value as BusMCMW, so it is shown under the same header.
  if (fieldType == BusLambda) return TPSElementClass::SGGetColHeader(BusMCMW, 0, model);
  if ((fieldType == BusVoltLimLow || fieldType == BusVoltLimHigh) && location >= 1 &&
      location <= 4) {
    std::u16string header = TPSElementClass::SGGetColHeader(fieldType, 0, model);
    header += u' ';
    header += static_cast<char16_t>(u'A' + (location - 1));
    return header;
  }
  // Location 2 gives the plain header followed directly by "2". Location 0 falls through to the
  // header without a number.
  if (fieldType == BusRGGenNum && location >= 1)
    return TPSElementClass::SGGetColHeader(fieldType, 0, model) +
           UTF8ToWide(std::to_string(location));
  if (fieldType == MultBusTLRSens) return u"Multiple TLR Value";
  if (fieldType == YBus || fieldType == PosSeqMatrix || fieldType == NegSeqMatrix ||
      fieldType == ZeroSeqMatrix || fieldType == JacElement || fieldType == BPMatEle ||
      fieldType == BPPMatEle) {
    // The header names the bus of the column; none beyond the case's bus table.
    const auto* ps = dynamic_cast<const TPowerSystem*>(model);
    // For JacElement the column is what remains of the location: 2000015 gives table position 15.
    // A remainder of 0 is turned away by the range check that follows.
    const int column = fieldType == JacElement ? location % 1000000 : location;
    if (!ps || column < 1 || column > ps->BusCount()) return {};
    const TBus* bus = ps->GetBus(column);
    if (!bus) return {};
    // The three sequence matrices borrow the header of YBus, while the Jacobian and the two BP
    // matrices keep their own.
    const std::uint16_t headerField = fieldType == JacElement || fieldType == BPMatEle ||
                                              fieldType == BPPMatEle
                                          ? fieldType
                                          : YBus;
    return TPSElementClass::SGGetColHeader(headerField, 0, model) +
           UTF8ToWide(IntToStrWidth(bus->GetBusNum(), 5));
  }
  if (const char16_t* suffix = FaultSuffix(fieldType, location))
    return TPSElementClass::SGGetColHeader(fieldType, 0, model) + suffix;
  if (IsGEBusField(fieldType)) return TGEBus::Prototype().ColHeader(fieldType, location);
  return TPSElementClass::SGGetColHeader(fieldType, location, model);
}

// Fields read but not offered still have the description of their header.
std::u16string TBusClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  if (IsGEBusField(fieldType)) return TGEBus::Prototype().Description(fieldType, location);
  if (HasNoHeader(fieldType)) return {};
  if (!IsNotListed(fieldType)) return TPSElementClass::sgGetFieldDescription(fieldType, location);
  // No case is passed here, so the matrix fields, whose header needs a bus of the case, come back
  // empty and get no description.
  const std::u16string header = SGGetColHeader(fieldType, location, nullptr);
  if (header.empty()) return {};
  const std::u16string stored =
      GetFieldDescription(kBusType, KyObjectFieldVariableName(fieldType, location));
  // A stored text that starts with "DSC::" is not used as a description; the column header takes
  // its place.
  return stored.rfind(u"DSC::", 0) == 0 ? header : stored;
}

// The rows of these fields give 0 as the highest location, so the usual bound taken from the row
// does not describe them.
bool TBusClass::AllowsAnyLocation(std::uint16_t fieldType) const {
  // The corridor fields take the corridor's place in the case's list as location.
  return fieldType == MultBusTLRSens || fieldType == BusTCFlowThruForward ||
         fieldType == BusTCFlowThruBackward || fieldType == BusTCLevelForward ||
         fieldType == BusTCLevelBackward;
}

void TBusClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  // The base's list comes first and the bus's seven fields follow at location 0, in the order
  // written here.
  TPSElementClass::GetListOfCommonlyUsedFieldTypes(list);
  for (std::uint16_t t : {BusName, BusNum, BusPUVolt, BusMCMW, BusMCMVAR, BusAngle, BusLossSensMW})
    list.AddField(t, 0);
}

// ---------------------------------------------------------------------------------------
// Values

bool TBus::MeetsAreaZoneFilter() const {
  // A bus is left out as soon as one of its groups is filtered out. A group that is not set does
  // not count against the bus.
  if (area_ && !area_->GetFilterIncluded()) return false;
  if (zone_ && !zone_->GetFilterIncluded()) return false;
  if (owner_ && !owner_->GetShown()) return false;
  return true;
}

// Works through the groups: showing this bus also switches on its area, zone and owner, which can
// bring other buses into view. Passing False changes nothing, since hiding the groups would hide
// their other members too.
void TBus::IncludeInDisplayFilter(bool include) {
  if (!include) return;
  if (area_) area_->SetFilterIncluded(true);
  if (zone_) zone_->SetFilterIncluded(true);
  if (owner_) owner_->SetShown(true);
}

bool TBus::HasOscillatingGen() const {
  // Asks for a generator that is on line, regulates voltage and has met its var limit oscillation
  // at least five times. One such generator is enough.
  return std::any_of(generators_.begin(), generators_.end(), [](const TGen* gen) {
    return gen && gen->IsOnline(false) && gen->GetAVR() && gen->GetVarLimitOscillationCount() >= 5;
  });
}

void TBus::ConvertLoadToShunt(int index, std::vector<std::array<double, 2>>* totals) {
  if (busType_ == 6 || !IsConnected() || GetSkipLoadToShunt()) return;
  const double v2 = voltPU_ * voltPU_;
  // Written so that a zero voltage is turned away before the division below, and a value that is
  // not a number as well.
  if (!(v2 > 0)) return;
  double p = 0;
  double q = 0;
  for (const TBusLoad* load : loads_) {
    p += load->GetMW(false);
    q += load->GetMvar(false);
  }
  // At the present voltage the new shunt draws what the loads draw: with P 0.9, Q 0.18 and a
  // squared voltage of 0.9, g rises by 1.0 and b falls by 0.2. The signs differ because a positive
  // b supplies reactive power. The loads are not changed here, so a caller must not count both.
  SetShunt(index, totals, static_cast<float>(b_ - q / v2), static_cast<float>(g_ + p / v2),
           totals != nullptr);
}

int TBus::CountConnections() const {
  // Multi-terminal DC converters are kept in the connection list with their own kind.
  return static_cast<int>(connections_.size());
}

bool TBus::IsOnOPFControl() const {
  if (!IsConnected() || !area_) return false;
  // A super area goes before its areas. If it is on OPF control, so is the bus. If it is under
  // another kind of AGC, the area's own setting does not count. Only a super area that is off
  // leaves the choice to the area.
  if (const TSuperArea* super = area_->GetSuperArea()) {
    if (super->GetAGCStatus() == KyAGCOPF) return true;
    return area_->GetAGCStatus() == KyAGCOPF && super->GetAGCStatus() == KyAGCOff;
  }
  return area_->GetAGCStatus() == KyAGCOPF;
}

std::string TBus::GetModelText() const { return GetControlCategoryText(GetControlCategory()); }

int TBus::GetFieldTypeKind(std::uint16_t fieldType) const {
  // Groups fields by the device behind them: 1 for generator fields, 2 for load fields and 3 for
  // switched shunt fields. Other fields are left to the base.
  switch (fieldType) {
    case BusGenMW: case BusGenMVR: case GenMWMin: case GenMWMax: case GenMVRMin: case GenMVRMax:
      return 1;
    case BusLoadMW: case BusLoadMVR: case BusLoadMVA:
      return 2;
    case BusSS: case SSMaxMVR: case SSMinMVR:
      return 3;
    default:
      return TPSElement::GetFieldTypeKind(fieldType);
  }
}

bool TBus::PassesOverRefusedFileValue(std::uint16_t fieldType, int location, std::string_view value) const {
  // A nominal voltage of exactly 0 in a file may be passed over, although an entry refuses it. A
  // negative number or a text that is no number does not get this treatment.
  if (fieldType == BusNomVolt) {
    const std::optional<double> kV = StrictRealText(value);
    return kV && *kV == 0;
  }
  return fieldType == HubNum || TPSElement::PassesOverRefusedFileValue(fieldType, location, value);
}

bool TBus::AcceptsBlankEntry(std::uint16_t fieldType, int location) const {
  // For these fields a blank has a meaning of its own. A blank SubNum, for example, takes the bus
  // out of its substation, and a blank Latitude sets the stored mark for no latitude.
  switch (fieldType) {
    case BusLongName: case SubNum: case qvBusMinVolt: case qvBusMaxVolt: case qvBusStepSize:
    case Latitude: case Longitude: case LatitudeString: case LongitudeString: case Datum:
      return true;
    default:
      return TPSElement::AcceptsBlankEntry(fieldType, location);
  }
}

// In the base-case and difference views a text that a grid shows for a field and writes
// back unchanged (a base-case value, a difference, "present|base") must not be taken as a
// new present value. Numbers compare at the decimals the text carries.
bool TBus::ShowsBaseCaseText(std::uint16_t fieldType, int location,
                             const std::string& trimmed) const {
  // Outside these two views, or without a base-case record, the shown text is the present value,
  // so an entry is taken at its word.
  const int mode = GetModelMode();
  if (!baseCase_ || (mode != 1 && mode != 2) || trimmed.empty()) return false;
  // Fields that are never entered keep their refusal.
  if (EnterAuthorityLevel(fieldType, location) < 0) return false;
  // A bus in the case's table must get its refusal from PutFieldEntry even when the typed number
  // is the one shown. Answering True here would pass the entry off as accepted.
  if (fieldType == BusNum && location == 0 && tableIndex_ > 0) return false;
  TBusFieldAnswer shown;
  if (!AnswerField(fieldType, location, mode, shown)) return false;
  if (shown.HasText) return TrimCopy(shown.Text) == trimmed;
  if (!shown.HasNumber || !(shown.Valid || shown.ShowWhenInvalid)) return false;
  // The text sets the precision of the comparison: "1.02" has two decimals, so a shown value of
  // 1.0196, which also formats as 1.02, counts as restated. Only the dot is looked for, since the
  // formatter used below writes a dot.
  const std::size_t dot = trimmed.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(trimmed.size() - dot - 1);
  if (decimals > 15) return false;
  return TrimCopy(FormatRealWithDecimalsDot(0, static_cast<std::uint8_t>(decimals), shown.Value)) ==
         trimmed;
}

bool TBus::RestatesShownVoltage(std::uint16_t fieldType, const std::string& trimmed,
                                double number) const {
  // Writing such a rounded text back would move the stored voltage slightly. The check covers
  // these four fields; per unit and degree entries go straight on to be stored.
  if (fieldType != BusKVVolt && fieldType != BusRad && fieldType != BusE && fieldType != BusF)
    return false;
  TBusFieldAnswer present;
  if (!AnswerField(fieldType, 0, 0, present) || !present.HasNumber) return false;
  // A text that reads back to the very value shown (a file written at full precision)
  // restates it, whatever its decimals.
  if (number == present.Value) return true;
  const int decimals = brf::DecimalsOfText(trimmed);
  // With fewer than four decimals the text is too coarse to be taken for a copy. "138.0" over a
  // present 138.04 is a new value, while "138.0412" over 138.04119 formats alike and leaves the
  // voltage alone.
  if (decimals < 4 || decimals > 15) return false;
  const auto at = [decimals](double v) {
    return TrimCopy(FormatRealWithDecimalsDot(0, static_cast<std::uint8_t>(decimals), v));
  };
  return at(number) == at(present.Value);
}

std::string TBCBus::GetLinkStatusText() const {
  // A status other than 0 and 100 reads as "No Bus".
  switch (GetLinkStatus()) {
    case 0: return "valid";
    case 100: return "No Label";
    default: return "No Bus";
  }
}

// The one reader behind both the text and the value of a field, and also behind the checks for
// restated entries and limits. It answers True once the field is recognised, even when there is no
// value, and fills the answer; False tells the caller to ask the base class.
bool TBus::AnswerField(std::uint16_t t, int loc, int kind, TBusFieldAnswer& a) const {
  using A = TBusFieldAnswer;
  const double dsb = DisplayBase();
  const bool dc = TPowerSystem::UseDCApprox();
  // These helpers fill the answer and return True, so that a case can end with a single return
  // statement.
  auto number = [&](double v, bool valid = true) {
    a = A::Number(v, valid);
    return true;
  };
  auto text = [&](std::string s) {
    a = A::OfText(std::move(s));
    return true;
  };
  // The number carries its own text, which keeps the caller's decimals away from whole numbers.
  auto integer = [&](long long v, int width = 0) {
    a = A::NumberWithText(static_cast<double>(v), true, IntText(v, width));
    return true;
  };
  auto emptyNumber = [&]() {
    a = A::NumberWithText(0, false, std::string());
    return true;
  };
  // The base-case record when the kind asks for it.
  const TBCBus* bc = (kind == 1 || kind == 2) ? baseCase_ : nullptr;
  // With a present value of 1.05 and a base of 1.02, kind 1 gives 1.02 and kind 2 gives 0.03;
  // without a record either gives 1.05. Both arguments are worked out before the call, so callers
  // must test the record themselves before they read a base value from it.
  auto ofKind = [&](double present, double base) {
    if (!bc) return present;
    return kind == 1 ? base : present - base;
  };
  // Key-like texts: the base-case text, or in the difference view the present text, "|"
  // and the base-case text when they differ (compared upper-cased and trimmed).
  auto keyText = [&](const std::string& present, const std::string& base) {
    // Without a record the base text is ignored, which is why callers can pass an empty one.
    if (!bc) return text(present);
    if (kind == 1) return text(base);
    // "North" and " NORTH " count as the same name, and the present spelling is shown.
    if (UpperTrim(present) == UpperTrim(base)) return text(present);
    return text(present + "|" + base);
  };
  // Key-like numbers: the base-case number; in the difference view the number when both
  // agree, else no value and the two texts joined by "|".
  auto keyNumber = [&](long long present, long long base) {
    if (!bc) return integer(present);
    if (kind == 1) return integer(base);
    if (present == base) return integer(present);
    // Subtracting group numbers would mean nothing, so a change from 7 to 3 is shown as "3|7" and
    // is not valid as a number.
    a = A::NumberWithText(0, false, IntText(present, 0) + "|" + IntText(base, 0));
    return true;
  };

  switch (t) {
    // ---- Identity, grouping and place ----
    case BusNum:
      if (loc == 0) return integer(busNum_, 5);
      if (loc == 1) {
        // Without a second bus the cell is blank, yet the number 0 is valid, so a numeric reader
        // sees "none" as a real answer.
        if (GetSecondBusNum() == 0) {
          a = A::NumberWithText(0, true, std::string());
          return true;
        }
        return integer(GetSecondBusNum());
      }
      return emptyNumber();
    case BusName:
      // Kind 3 is outside the two kinds that set the record pointer above, so the bus's record is
      // read directly here.
      if (kind == 3 && baseCase_) return text(baseCase_->Name);
      return keyText(busName_, bc ? bc->Name : std::string());
    case BusNameNomVolt:
      if (loc == 0) return text(GetNameNomVoltText());
      if (loc == 1) {
        // The second bus is kept as a number and looked up on each read. A number that no longer
        // names a bus of the case gives an empty text.
        const TBus* second = GetSecondBusNum() != 0 && case_ ? case_->GetBusByNumber(GetSecondBusNum()) : nullptr;
        if (!second) return text({});
        // Under the label key identifier the second bus is named by its label when it has one.
        if (KeyIdentifierChoice.load() == KyKeyIdentifierLabel && case_->LabelManager()) {
          const std::string label = case_->LabelManager()->GetLabelText(second, std::nullopt, false);
          if (!label.empty()) return text(label);
        }
        return text(second->GetNameNomVoltText());
      }
      return text({});
    case BusLongName:
      return text(GetLongName());
    case BusNomVolt:
      return number(busNomVolt_);
    case AreaNum:
      return keyNumber(areaNum_, bc ? bc->AreaNum : 0);
    case AreaName:
      return keyText(area_ ? area_->GetName() : std::string(), bc ? bc->AreaName : std::string());
    case ZoneNum:
      return keyNumber(zoneNum_, bc ? bc->ZoneNum : 0);
    case ZoneName:
      return keyText(zone_ ? zone_->GetName() : std::string(), bc ? bc->ZoneName : std::string());
    case SAName:
      return text(area_ && area_->GetSuperArea() ? area_->GetSuperArea()->GetName() : std::string());
    case OwnerNum:
      return keyNumber(ownerNum_, bc ? bc->OwnerNum : 0);
    case OwnerName: {
      std::string name;
      if (owner_) {
        // The owner may be known by number alone. The case's list is then asked, so that the name
        // does not go missing because the pointer is not set.
        name = owner_->GetName();
      } else if (const TOwnerObject* listed = case_ ? case_->GetOwnerByNumber(ownerNum_) : nullptr) {
        name = listed->GetName();
      }
      return keyText(name, bc ? bc->OwnerName : std::string());
    }
    case SubNum:
      if (!substation_) return emptyNumber();
      return integer(substation_->GetNumber());
    case SubName:
      return text(substation_ ? substation_->GetName() : std::string());
    case SubID:
      return text(substation_ ? substation_->GetSubID() : std::string());
    case Latitude:
    case Longitude: {
      const bool lat = t == Latitude;
      if (loc == 0) {
        const double v = lat ? GetLatitude() : GetLongitude();
        return number(v, lat ? HasValidLatitude() : HasValidLongitude());
      }
      if (loc == 1 && substation_) {
        // The centroid comes as a position with X as longitude and Y as latitude, and Found tells
        // whether there is one.
        const TGeographicPosition p = substation_->GetCentroidPosition(0, this);
        return number(lat ? p.Y : p.X, p.Found);
      }
      return number(0, false);
    }
    case LatitudeString:
    case LongitudeString: {
      std::string s;
      if (loc == 0) {
        if (t == LatitudeString && HasValidLatitude()) LatitudeToText(true, s, 0, 0, GetLatitude());
        if (t == LongitudeString && HasValidLongitude()) LongitudeToText(true, s, 0, 0, GetLongitude());
      }
      return text(TrimCopy(s));
    }
    case UTMMGRS: {
      // Both coordinates are needed, and both parts of the result as well: a zone without its band
      // letter, or the reverse, is shown as an empty text.
      if (!HasValidLatitude() || !HasValidLongitude()) return text({});
      const std::string zoneText = UTMZoneText(GetLongitude());
      const std::string band = UTMBandLetter(GetLatitude());
      return text(zoneText.empty() || band.empty() ? std::string() : zoneText + band);
    }
    case Datum:
      return text(GetDatum());
    case HubNum:
      if (!GetHub()) return emptyNumber();
      return integer(GetHub()->GetNumber());
    case Priority:
      return integer(GetPriority());
    case TopologyBusType:
      // A stored type above 3 reads as the first entry, so the list is not read past its end.
      return text(kTopologyTypes[topologyBusType_ <= 3 ? topologyBusType_ : 0]);
    case BusEquiv:
      return text(IsExternal() ? "External" : "Study");
    case BusScale:
      return text(KyBooleanToYesNo(GetBusScale()));
    case TimeDomainSelected:
      return text(KyBooleanToYesNo(timeDomainSelected_));
    case DCLossMultiplier:
      return number(GetDCLossMultiplier());
    case BusStatus:
      return text(IsConnected() ? "Connected" : "Disconnected");
    case BusSlack:
      // The blank after "NO" makes both answers three characters wide. Entry looks at the first
      // letter alone, so the shown text can be written back.
      return text(GetBusTypeCode() == KyBusTypeSlack ? "YES" : "NO ");
    case BusCat:
      return text(GetBusCatText());
    case IslandNumber: {
      // The island's number among the islands that are energised or hold several buses.
      const int position = case_ && island_ ? case_->GetIslandNumber(island_) : 0;
      return text(position > 0 ? IntToStrWidth(position, 2) : std::string());
    }
    case BusNeighbors:
    case BusNeighborList: {
      // Collects distinct far buses and skips connections that lead back to the bus itself. With
      // two circuits to bus 5 and an open line to bus 9, BusNeighbors reads 1 at location 0 and 2
      // at location 1, and the list reads "5,9".
      std::vector<const TBus*> far;
      for (const TConnection& c : connections_) {
        if (!c.FarBus || c.FarBus == this) continue;
        // Open connections are dropped for the count at location 0 alone; the list keeps them.
        if (t == BusNeighbors && loc == 0 && !c.IsClosed(true)) continue;
        if (std::find(far.begin(), far.end(), c.FarBus) == far.end()) far.push_back(c.FarBus);
      }
      if (t == BusNeighbors) return integer(static_cast<long long>(far.size()));
      std::string list;
      for (const TBus* b : far) {
        if (!list.empty()) list += ',';
        list += std::to_string(b->GetBusNum());
      }
      return text(list);
    }
    case NumberOfConections:
      return integer(CountConnections());
    case DummyMasterLine:
      return text({});
    case BusZBRBusNum:
      if (!zbrHead_) return emptyNumber();
      return integer(zbrHead_->GetBusNum());
    case BusZBRNeighbors: {
      // The numbers are sorted first because runs are found by comparing neighbours: 7, 2, 1 and 3
      // become "1-3,7". The outer loop jumps past each finished run, so a number is written once.
      std::vector<std::int32_t> numbers;
      for (const TBus* b : ZBRMembers())
        if (b) numbers.push_back(b->GetBusNum());
      std::sort(numbers.begin(), numbers.end());
      std::string s;
      for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!s.empty()) s += ',';
        s += std::to_string(numbers[i]);
        if (j > i) s += "-" + std::to_string(numbers[j]);
        i = j + 1;
      }
      return text(s);
    }
    case BusRegHeadNum:
      // A bus that heads its own regulation group reads "Self", which sets it apart from one that
      // follows another bus.
      if (!regHead_) return text({});
      return text(regHead_ == this ? std::string("Self") : std::to_string(regHead_->GetBusNum()));
    case BusRegSlave:
      return text(regSlave_ ? "YES" : "NO ");
    case BusNumRegControls:
      return integer(numRegControls_);
    case BusPVRegString: {
      // The devices are sorted by their type at run time. One that is neither a generator nor a
      // switched shunt is listed as an LTC.
      std::vector<std::string> gens;
      std::vector<std::string> shunts;
      std::vector<std::string> ltcs;
      for (const TKyObject* device : RegulatingDevices()) {
        if (!device) continue;
        const std::string id = device->whoAmI(getBusIdentifierStyle(), 0);
        if (dynamic_cast<const TGen*>(device))
          gens.push_back(id);
        else if (dynamic_cast<const TSwitchedSHunt*>(device))
          shunts.push_back(id);
        else
          ltcs.push_back(id);
      }
      // An empty group gives an empty text, without its heading, and the joining loop below relies
      // on that to leave out a stray "; ".
      auto group = [](const std::vector<std::string>& ids, const char* one, const char* many) {
        if (ids.empty()) return std::string();
        std::string s = ids.size() == 1 ? one : many;
        for (std::size_t i = 0; i < ids.size(); ++i) s += (i ? ", " : "") + ids[i];
        return s;
      };
      std::vector<std::string> parts;
      // Location 0 shows the groups in the fixed order generators, LTCs, switched shunts, whatever
      // order the devices came in. The location numbers of the single groups do not follow that
      // order.
      if (loc == 0 || loc == 3) parts.push_back(group(gens, "Generator: ", "Generators: "));
      if (loc == 0 || loc == 1) parts.push_back(group(ltcs, "LTC: ", "LTCs: "));
      if (loc == 0 || loc == 2)
        parts.push_back(group(shunts, "Switched Shunt: ", "Switched Shunts: "));
      std::string s;
      for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!s.empty()) s += "; ";
        s += p;
      }
      return text(s);
    }
    case TPBuses:
      return text({});
    case TPPrimaryNode:
      // A bus without a representative stands for itself.
      return integer(representative_ ? representative_->GetBusNum() : busNum_);

    // ---- Voltage and solution ----
    case BusPUVolt:
      return number(GetVoltPUOf(kind));
    case BusKVVolt:
      // The nominal voltage of the present case is used for every kind: a difference of 0.01 per
      // unit at 138 kV reads as 1.38 kV.
      return number(GetVoltPUOf(kind) * busNomVolt_);
    case BusAngle:
      return number(GetVoltAngleOf(kind) * 180.0 / kBusFieldsPi, loc == 0);
    case BusRad:
      return number(GetVoltAngleOf(kind), loc == 0);
    case BusE:
      return number(GetVoltEOf(kind));
    case BusF:
      return number(GetVoltFOf(kind));
    case BusMismatchP:
    case BusMismatchQ:
    case BusMismatchS: {
      // From the case's mismatches of the last calculation (the DC ones under the DC
      // approximation); no value without them or outside the bus table.
      const TSolutionData* data = case_ ? case_->GetSolutionData() : nullptr;
      // The mismatches are stored by position in the bus table, which counts from 1. Index 0
      // therefore stands for a bus outside the table.
      const auto i = static_cast<std::size_t>(tableIndex_ > 0 ? tableIndex_ : 0);
      // The last test makes sure that the table really holds this bus at that position. Without
      // it, a bus object that merely carries the index would show another bus's mismatch.
      if (!data || !data->MismatchesValid || i == 0 || i >= data->Mismatches.size() || case_->GetBus(tableIndex_) != this)
        return number(0, false);
      // The DC approximation has no reactive part, so BusMismatchQ is empty and BusMismatchS is
      // the size of P. A missing DC entry reads as 0.
      if (dc) {
        const double p = i < data->DCMismatches.size() ? data->DCMismatches[i] * dsb : 0.0;
        if (t == BusMismatchQ) return emptyNumber();
        return number(t == BusMismatchP ? p : std::fabs(p));
      }
      const double p = data->Mismatches[i][0] * dsb;
      const double q = data->Mismatches[i][1] * dsb;
      return number(t == BusMismatchP ? p : (t == BusMismatchQ ? q : std::hypot(p, q)));
    }
    case BusLossSensMW:
      return number(ofKind(GetLossSensMW(), bc ? bc->LossSensMW : 0));
    case BusLossSensMVR:
      return number(ofKind(GetLossSensMvar(), bc ? bc->LossSensMvar : 0));
    case BusPenaltyFactor:
      // The factor is 1 / (1 - sensitivity): 0.2 gives 1.25. A sensitivity of exactly 1 would
      // divide by zero, so a word is shown in place of the number.
      if (GetLossSensMW() == 1.0F) {
        a = A::NumberWithText(0, false, "Infinite");
        return true;
      }
      return number(1.0 / (1.0 - GetLossSensMW()));
    case Frequency:
      return number(ofKind(static_cast<double>(TTesSimulationOptions::getFreqModel()) + freqDeviation_,
                           bc ? bc->Frequency : 0));

    // ---- Devices ----
    case BusLoadMW:
    case BusLoadMVR:
    case BusLoadMVA: {
      // A bus without loads shows nothing, while one whose loads add up to zero shows 0. The
      // generator and switched shunt sums make the same distinction.
      if (loads_.empty()) return number(0, false);
      double p = 0;
      double q = 0;
      for (const TBusLoad* load : loads_) {
        p += load->GetPowerOf(kind, 1, dc);
        q += load->GetPowerOf(kind, 2, dc);
      }
      // The MVA comes from the summed P and Q, not from the MVA of each load: loads of 3 + j4 and
      // 3 - j4 give 6, not 10.
      const double v = t == BusLoadMW ? p : (t == BusLoadMVR ? q : std::hypot(p, q));
      return number(v * dsb);
    }
    case BusGenMW:
    case BusGenMVR: {
      if (generators_.empty()) return number(0, false);
      double sum = 0;
      for (const TGen* gen : generators_)
        if (gen->IsOnlineOf(kind)) sum += t == BusGenMW ? gen->GetMWOf(kind) : gen->GetMvarOf(kind);
      return number(sum * dsb);
    }
    case BusG:
    case BusB:
      if (loc != 0 && loc != 1) return number(0, false);
      // The shunt reader knows the present state alone, so the base value is picked from the
      // record here, nominal for location 1 and actual for location 0, and the base is applied to
      // the result.
      return number(ofKind(GetShuntPower(t == BusG ? 1 : 2, loc == 1),
                           !bc ? 0
                               : t == BusG ? (loc == 1 ? bc->ShuntGNominal : bc->ShuntGActual)
                                           : (loc == 1 ? bc->ShuntBNominal : bc->ShuntBActual)) *
                    dsb);
    case BusSS:
    case BusSSMW: {
      if (switchedShunts_.empty()) return number(0, false);
      // The record keeps totals for the bus and not single devices, so the sum is finished before
      // it is compared with the base case.
      double sum = 0;
      for (const TSwitchedSHunt* s : switchedShunts_)
        sum += t == BusSS ? s->GetActualMvar() : s->GetActualMW();
      return number(ofKind(sum, !bc ? 0 : t == BusSS ? bc->SwitchedMvar : bc->SwitchedMW) * dsb);
    }
    case SSMaxMVR:
    case SSMinMVR: {
      double sum = 0;
      for (const TSwitchedSHunt* s : switchedShunts_)
        sum += t == SSMaxMVR ? s->GetMaxMvar(false) : s->GetMinMvar(false);
      return number(
          ofKind(sum, !bc ? 0 : t == SSMaxMVR ? bc->SwitchedMaxMvar : bc->SwitchedMinMvar) * dsb);
    }
    case GenMWMin:
    case GenMWMax:
    case GenMVRMin:
    case GenMVRMax: {
      // Location 1 drops the generators that are off line in the kind asked for, so a unit off
      // line now but on line in the base case counts when the base case is shown.
      if (generators_.empty() || loc < 0 || loc > 1) return emptyNumber();
      double sum = 0;
      for (const TGen* gen : generators_) {
        if (loc == 1 && !gen->IsOnlineOf(kind)) continue;
        switch (t) {
          case GenMWMin: sum += gen->GetMWMinOf(kind); break;
          case GenMWMax: sum += gen->GetMWMaxOf(kind); break;
          case GenMVRMin: sum += gen->GetMvarMinOf(kind); break;
          default: sum += gen->GetMvarMaxOf(kind); break;
        }
      }
      return number(sum * dsb);
    }
    case LineMW:
    case LineMVR: {
      // Half the absolute injections and flows at the bus.
      const bool mw = t == LineMW;
      // With the bus's record the present total is compared with the stored one.
      const int k = bc ? 0 : kind;
      // Sizes are added without their signs and halved at the end, because what enters the bus
      // also leaves it. With 100 arriving on one line, 60 leaving on another and a load of 40, the
      // total is 200 and the passing flow is 100.
      double total = std::fabs(GetShuntPower(mw ? 1 : 2, false));
      for (const TBusLoad* load : loads_) total += std::fabs(load->GetPowerOf(k, mw ? 1 : 2, dc));
      for (const TGen* gen : generators_)
        if (gen->IsOnlineOf(k)) total += std::fabs(mw ? gen->GetMWOf(k) : gen->GetMvarOf(k));
      for (const TSwitchedSHunt* s : switchedShunts_)
        total += std::fabs(mw ? s->GetActualMW() : s->GetActualMvar());
      // A connection without a branch is passed over here. The flows of DC terminals are added by
      // the loop that follows, so they are not lost.
      for (const TConnection& c : connections_) {
        TTRLine* branch = c.GetBranch();
        if (!branch) continue;
        double p = 0;
        double q = 0;
        branch->GetFlowAtBus(this, p, false, dc, q);
        total += std::fabs(mw ? p : q);
      }
      for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*this, k, dc))
        total += std::fabs(mw ? flow.P : flow.Q);
      // The base case keeps the passing flows themselves.
      return number(ofKind(total / 2.0, !bc ? 0 : mw ? bc->LineMW : bc->LineMvar) * dsb);
    }
    case BusNetMW:
    case BusNetMVR:
    case BusNetMVA:
    case PowerFactor: {
      // Generators and loads are asked for the kind directly, while shunts are read at their
      // present state and brought to the kind further down. Applying ofKind to the first two as
      // well would subtract the base case twice.
      double genP = 0, genQ = 0, loadP = 0, loadQ = 0, ssP = 0, ssQ = 0;
      for (const TGen* gen : generators_)
        if (gen->IsOnlineOf(kind)) {
          genP += gen->GetMWOf(kind);
          genQ += gen->GetMvarOf(kind);
        }
      for (const TBusLoad* load : loads_) {
        loadP += load->GetPowerOf(kind, 1, dc);
        loadQ += load->GetPowerOf(kind, 2, dc);
      }
      for (const TSwitchedSHunt* s : switchedShunts_) {
        ssP += s->GetActualMW();
        ssQ += s->GetActualMvar();
      }
      double shP = GetShuntPower(1, false);
      double shQ = GetShuntPower(2, false);
      // The present shunt totals are replaced here by those of the base case or by the difference,
      // so that the formulas below serve every kind.
      if (bc) {
        ssP = ofKind(ssP, bc->SwitchedMW);
        ssQ = ofKind(ssQ, bc->SwitchedMvar);
        shP = ofKind(shP, bc->ShuntGActual);
        shQ = ofKind(shQ, bc->ShuntBActual);
      }
      if (t == PowerFactor) {
        double p = loadP;
        double q = loadQ;
        bool valid = !loads_.empty();
        // Shunt conductance adds to the active power drawn, while shunt susceptance supplies
        // reactive power and so lowers Q. The value now also exists at a bus that has shunts but
        // no load.
        if (loc == 1) {
          p = loadP + shP + ssP;
          q = loadQ - shQ - ssQ;
          valid = !loads_.empty() || !switchedShunts_.empty() || HasFixedShunt();
        } else if (loc != 0) {
          return number(0, false);
        }
        // With P 0.8 and Q 0.6 the result is 0.8. A negative P gives a negative factor, and a P of
        // 0 is answered as 0 outright.
        return number(p == 0 ? 0.0 : std::cos(std::atan2(q, p)), valid);
      }
      // Counts power into the bus as positive: generation 100, load 60 and a shunt drawing 5 leave
      // 35. Shunt Q has the opposite sign because a positive value is supplied, not drawn.
      const double p = genP - loadP - shP - ssP;
      const double q = genQ - loadQ + shQ + ssQ;
      const double v = t == BusNetMW ? p : (t == BusNetMVR ? q : std::hypot(p, q));
      return number(v * dsb);
    }
    case MWDistance: {
      double v = 0;
      // The larger of the area's and the zone's value is shown, and 0 when the bus has neither.
      if (area_) v = area_->GetMWDistance();
      if (zone_) v = std::max(v, static_cast<double>(zone_->GetMWDistance()));
      return number(v);
    }

    // ---- Regulation ----
    case BusRGVoltSet:
    case BusRGVoltDiff: {
      // The first generator found on the regulating buses answers for the group, even when others
      // hold another setpoint. The difference is setpoint minus voltage, so 1.03 against 1.01
      // reads as 0.02.
      for (const TBus* reg : RegulatingBuses())
        for (const TGen* gen : reg->Generators()) {
          const double set = gen->GetVoltSetpoint();
          return number(t == BusRGVoltSet ? set : set - voltPU_);
        }
      return number(0, false);
    }
    case BusRGAVRable: {
      // Counts only generators on line. They must agree for "Yes" or "No" and otherwise read
      // "Mixed"; with none on line the text is empty.
      int on = 0, off = 0;
      for (const TBus* reg : RegulatingBuses())
        for (const TGen* gen : reg->Generators())
          if (gen->IsOnline(false)) (gen->GetAVR() ? on : off)++;
      if (on + off == 0) return text({});
      return text(off == 0 ? "Yes" : (on == 0 ? "No" : "Mixed"));
    }
    case BusRGVars:
    case BusRGMinVar:
    case BusRGMaxVar: {
      // No value without a regulating bus. When there are such buses but their generators are off
      // line, the sum is a valid 0.
      if (RegulatingBuses().empty()) return number(0, false);
      double sum = 0;
      for (const TBus* reg : RegulatingBuses())
        for (const TGen* gen : reg->Generators()) {
          if (!gen->IsOnline(false)) continue;
          sum += t == BusRGVars ? gen->GetMvar(false)
                                : (t == BusRGMinVar ? gen->GetMvarMin() : gen->GetMvarMax());
        }
      return number(sum * dsb);
    }
    case BusRGGenNum: {
      // The K-th bus, by number, of the generators that regulate the node.
      const TBus* bus = GetRegulatingGenBus(nullptr, loc);
      return bus ? integer(bus->GetBusNum()) : emptyNumber();
    }

    // ---- Marginal costs ----
    case BusMCMW:
    case BusLambda:
    case BusMWMCEnergy:
    case BusMWMCCongestion:
    case BusMWMCLosses: {
      const TBusAnalysisValues& values = Analysis();
      // BusMCMW and BusLambda are not named in the chain: both take the last branch, the total MW
      // cost. The base values are chosen by the same pattern, so the two chains must be changed
      // together.
      const double present = t == BusMWMCEnergy ? values.MWMCEnergy
                             : t == BusMWMCCongestion ? values.MWMCCongestion
                             : t == BusMWMCLosses ? values.MWMCLosses
                                                  : values.MCMW;
      const double base = !bc ? 0
                          : t == BusMWMCEnergy ? bc->MWMCEnergy
                          : t == BusMWMCCongestion ? bc->MWMCCongestion
                          : t == BusMWMCLosses ? bc->MWMCLosses
                                               : bc->MCMW;
      const double v = ofKind(present, base);
      const bool costsValid = (mcFlags_ & 0x01) != 0;
      // In the other views a value that is not zero is shown even when the present costs are not
      // valid, because the base case may have costs of its own.
      const bool shown = costsValid || (kind != 0 && v != 0);
      a = A::Number(v, costsValid);
      // Lets the text reader show the number while the value reader still reports it as not valid.
      // The two answers can therefore differ for this field.
      a.ShowWhenInvalid = shown;
      if (!shown) {
        a.HasText = true;
        a.Text = "Not Valid";
      }
      return true;
    }
    case BusMCMVAR:
    case BusMvarMCCongestion:
    case BusMvarMCLosses:
    case BusMCVolt: {
      const TBusAnalysisValues& values = Analysis();
      const double present = t == BusMvarMCCongestion ? values.MvarMCCongestion
                             : t == BusMvarMCLosses ? values.MvarMCLosses
                             : t == BusMCVolt ? values.MCVolt
                                              : values.MCMvar;
      const double base = !bc ? 0
                          : t == BusMvarMCCongestion ? bc->MvarMCCongestion
                          : t == BusMvarMCLosses ? bc->MvarMCLosses
                          : t == BusMCVolt ? bc->MCVolt
                                           : bc->MCMvar;
      const double v = ofKind(present, base);
      const bool costsValid = (mcFlags_ & 0x02) != 0;
      const bool shown = costsValid || (kind != 0 && v != 0);
      a = A::Number(v, present != 0);
      if (!shown) {
        a.HasText = true;
        a.Text = "Not Valid";
      } else if (t != BusMCVolt && v == 0 && GetControlCategory() != 1) {
        // A zero cost at a bus whose control category is not 1 is replaced by the name of that
        // category, which tells the user why there is no price. BusMCVolt is left out of this.
        a.HasText = true;
        a.Text = GetModelText();
      } else {
        a.ShowWhenInvalid = true;
      }
      return true;
    }
    case BusMCMWValue:
    case BusMCMVARValue:
    case BusMarginalControl: {
      // Item Location of the block's values; valid only while the case holds an LP tableau.
      const std::vector<float>& values =
          Analysis().MarginalValues[t == BusMCMWValue ? 0 : (t == BusMCMVARValue ? 1 : 2)];
      // Location 1 reads the first element, so locations below 1 or beyond the size of the list
      // have no value.
      if (!case_ || case_->GetLPTableauRowCount() <= 0 || loc < 1 ||
          loc > static_cast<int>(values.size()))
        return number(0, false);
      return number(values[static_cast<std::size_t>(loc - 1)]);
    }
    case LPOPFConstraint: {
      static const char* const names[] = {"No", "High Lim", "Low Lim"};
      // A disconnected bus reads "No" whatever is stored, and an unexpected code also falls back
      // to the first name.
      const int c = IsConnected() ? GetLPOPFConstraint() : 0;
      return text(names[c >= 0 && c <= 2 ? c : 0]);
    }
    case BusVoltLPUnenforce:
      return text(GetVoltLPUnenforce() ? "YES" : "   ");

    // ---- Limit monitoring ----
    case BusMonEle:
      // The sign of the group number is the switch: 3 is monitored in group 3, -3 remembers group
      // 3 but is not monitored, and 0 has no group. Location 1 tells whether the bus is monitored
      // once the other settings are applied.
      if (loc == 0) return text(KyBooleanToYesNo(limitGroup_ > 0));
      if (loc == 1) return text(KyBooleanToYesNo(IsMonitoredInFact()));
      return text({});
    case LSName: {
      return text(case_ ? case_->GetLimitSetName(limitGroup_) : std::string());
    }
    case BusVoltLim:
      return text(KyBooleanToYesNo(GetUseOwnLimits()));
    case BusVoltLimLow:
    case BusVoltLimHigh: {
      const bool low = t == BusVoltLimLow;
      if (loc == 0) return number(low ? GetVoltLimitLow() : GetVoltLimitHigh());
      // The own limits are kept for low and high separately, so a bus can have values on one side
      // and none on the other.
      if (loc >= 1 && loc <= 4) {
        const bool has = low ? HasOwnVoltLimitsLow() : HasOwnVoltLimitsHigh();
        return number(has ? (low ? GetOwnVoltLimitLow(loc) : GetOwnVoltLimitHigh(loc)) : 0, has);
      }
      return number(0, false);
    }
    case BusVoltCtgLimLow:
      return number(GetCtgVoltLimitLow());
    case BusVoltCtgLimHigh:
      return number(GetCtgVoltLimitHigh());
    default:
      break;
  }
  // What is left goes to the reader of the analysis results. Its answer tells the caller whether
  // the bus knows the field at all.
  return AnswerResultField(t, loc, kind, a);
}

std::string TBus::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                 std::uint8_t decimals, int reserved) const {
  // The GE fields are answered before anything else, and a bus without such a record shows an
  // empty text.
  if (IsGEBusField(fieldType))
    return GetGEBus() ? GetGEBus()->FieldText(fieldType, location, width, decimals) : std::string();
  // Matrix cells go directly to their own reader, since they need the width and decimals, which
  // AnswerField does not get.
  if (fieldType == YBus) return BusYBusCellText(*this, location, width, decimals);
  if (fieldType == PosSeqMatrix || fieldType == NegSeqMatrix || fieldType == ZeroSeqMatrix)
    return BusYBusCellText(*this, location, width, decimals,
                           fieldType == PosSeqMatrix ? 0 : (fieldType == NegSeqMatrix ? 1 : 2));
  // Kind 3 is the present value everywhere but in the name (the base-case name).
  const int kind = GetModelMode();
  TBusFieldAnswer answer;
  if (AnswerField(fieldType, location, kind, answer)) {
    // A text of the answer's own goes before the number and is returned as it stands, without the
    // caller's width.
    if (answer.HasText) return answer.Text;
    // The angle in degrees of the radians held: the shortest text that reads back to them.
    if (fieldType == BusAngle && answer.Valid && decimals == KyRoundTripDecimals) {
      // Converting radians to degrees and back can change the last digits. Each trial text is put
      // through the same steps as an entry, so the chosen one gives back the stored angle. Both
      // places must change together.
      const double held = GetVoltAngleOf(kind);
      return BlankPadLeft(
          ShortestTextAccepted(answer.Value, [held](double back) { return back * kBusFieldsPi / 180.0 == held; }), width);
    }
    return answer.Valid || answer.ShowWhenInvalid
               ? FormatRealWithDecimalsDot(width, decimals, answer.Value)
               : std::string();
  }
  return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

long double TBus::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  TBusFieldAnswer answer;
  if (AnswerField(fieldType, location, mode, answer)) {
    // A field that the bus knows but that has no number ends here as not valid. It does not go on
    // to the base class, which could answer for the wrong thing.
    if (answer.HasNumber) {
      valid = answer.Valid;
      return answer.Valid ? answer.Value : 0.0L;
    }
    valid = false;
    return 0;
  }
  return TPSElement::SGGetValue(fieldType, location, mode, valid);
}

// ---------------------------------------------------------------------------------------
// Entry

bool TBus::PutAreaEntry(std::uint16_t fieldType, const std::string& value) {
  const std::string trimmed = TrimCopy(value);
  // A blank keeps the area and still counts as handled, as in the other group entries for an area
  // or zone.
  if (trimmed.empty() || !case_) return true;
  const std::optional<int> number = EnteredGroupNumber(
      trimmed, fieldType == AreaNum, areaNum_,
      [this](const std::string& name) -> const TBusGroup* { return case_->GetAreaByName(name); },
      "KYS_Msg_AnareamusthaveanareanumbergreaterthanzeroTryagain",
      "KYS_Msg_AnareanameddoesnotexistTryagain", "an area");
  if (!number) return true;
  // Entering the present area again stops here, so that the case is not marked as modified for
  // nothing.
  if (area_ && area_->GetNumber() == *number) return true;
  // The case does the move and may refuse it. The two flags below are set only after it has
  // succeeded.
  if (!case_->SetBusArea(this, *number, false, false, std::string_view())) return true;
  case_->SetTopologyChanged(true);
  case_->SetModified(true);
  return true;
}

bool TBus::PutZoneEntry(std::uint16_t fieldType, const std::string& value) {
  const std::string trimmed = TrimCopy(value);
  if (trimmed.empty() || !case_) return true;
  const std::optional<int> number = EnteredGroupNumber(
      trimmed, fieldType == ZoneNum, zoneNum_,
      [this](const std::string& name) -> const TBusGroup* { return case_->GetZoneByName(name); },
      "KYS_Msg_AzonemusthaveazonenumbergreaterthanzeroTryagain",
      "KYS_Msg_AzonenameddoesnotexistTryagain", "a zone");
  if (!number) return true;
  if (zone_ && zone_->GetNumber() == *number) return true;
  // The bus's loads, generators and switched shunts of the old zone move with it.
  if (!case_->SetBusZone(this, *number, true, std::string_view())) return true;
  case_->SetModified(true);
  return true;
}

bool TBus::PutOwnerEntry(std::uint16_t fieldType, const std::string& value) {
  if (!case_) return true;
  if (fieldType == OwnerNum) {
    // The default of -100 sends a text that is no number into the same refusal as a number out of
    // range. The upper bound is the largest value of the 16-bit number stored below.
    const int number = ShortStrToIntDef(TrimCopy(value), -100);
    if (number <= 0 || number > 32767) {
      NoteKyValueRefusal(KyOwnerNumberReason);
      return true;
    }
    TOwnerObject* owner = case_->GetOwnerByNumber(number);
    if (!owner) {
      // With messages off there is nobody to ask, and the answer stays Yes: a load without
      // messages creates the missing owner.
      int answer = KyResultYes;
      if (ShowPutDataMessages()) {
        const std::string key = "KYS_Msg_OwnernumberdoesnotexistWouldyouliketocreateanewown";
        answer = KyMessageDlgOnTop(MsgAround(key, std::to_string(number)), KyDlgConfirmation,
                                   KyBtnYes | KyBtnNo, 0, KyResultYes, false);
      }
      if (answer != KyResultYes) return true;
      owner = case_->FindOrAddOwner(number);
    }
    // The number and the pointer are set together because OwnerNum reads the one and OwnerName
    // prefers the other.
    SetOwnerNumber(static_cast<std::int16_t>(number));
    owner_ = owner;
    case_->SetOwnersChanged(true);
    case_->SetModified(true);
    return true;
  }
  const std::string name = TrimCopy(value);
  if (TOwnerObject* named = case_->GetOwnerByName(name)) {
    SetOwnerNumber(static_cast<std::int16_t>(named->GetNumber()));
    owner_ = named;
    case_->SetOwnersChanged(true);
    case_->SetModified(true);
    return true;
  }
  TOwnerObject* present = owner_ ? owner_ : case_->GetOwnerByNumber(ownerNum_);
  // An unknown name does not create an owner. It is given to the present owner if that has no real
  // name yet: owner 7, blank or named "7", takes the name "North". This renames the owner itself,
  // so its other members see the new name too.
  if (present && !name.empty() &&
      (TrimCopy(present->GetName()).empty() ||
       TrimCopy(present->GetName()) == std::to_string(present->GetNumber()))) {
    present->SetName(name);
    case_->SetOwnersChanged(true);
    case_->SetModified(true);
    return true;
  }
  ShowInformation(MsgAround("KYS_Msg_OwnerdoesnotexistPleasecreatethisownerfirstorenter", name));
  return true;
}

bool TBus::PutSubstationEntry(std::uint16_t fieldType, const std::string& value) {
  if (!case_) return true;
  const std::string trimmed = TrimCopy(value);
  // Decides what becomes of a substation that loses its last bus: the user is asked while messages
  // are on, otherwise it is kept.
  const int whenEmptied =
      ShowPutDataMessages() ? TPowerSystem::KyEmptiedSubstationAsk : TPowerSystem::KyEmptiedSubstationKeep;
  if (fieldType == SubNum) {
    // A blank number takes the bus out of its substation. Without a substation there is nothing to
    // do and the case is not marked.
    if (trimmed.empty()) {
      if (!substation_) return true;
      case_->RemoveBusFromSubstation(this, whenEmptied);
      case_->SetModified(true);
      return true;
    }
    const int number = ShortStrToIntDef(trimmed, -100);
    if (number <= 0) {
      NoteKyValueRefusal("a substation number is a whole number of 1 or more; a blank takes the bus out of its "
                         "substation");
      return true;
    }
    int index = 0;
    TSubstation* target = case_->GetSubstationByNumber(number, index);
    if (!target) {
      // An earlier "to all" answer is kept by the case and settles the question for the following
      // buses. Without one, the user is asked while messages are on, and otherwise the answer is
      // Yes.
      int answer = case_->GetSubstationCreateAnswer();
      if (answer != KyResultYesToAll && answer != KyResultNoToAll) {
        answer = KyResultYes;
        if (ShowPutDataMessages()) {
          const std::string key = "KYS_Msg_AsubstationnumbereddoesnotexistWouldyouliketoc";
          WideString text = MsgAround(key, std::to_string(number));
          text += u'\n';
          text += Msg(key + ":3");
          answer = KyMessageDlg(text, KyDlgConfirmation,
                                KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll, 0,
                                KyResultYesToAll, false);
          if (answer == KyResultYesToAll || answer == KyResultNoToAll)
            case_->SetSubstationCreateAnswer(answer);
        }
      }
      if (answer != KyResultYes && answer != KyResultYesToAll) return true;
    }
    if (substation_ && substation_->GetNumber() == number) return true;
    // The number is passed on, not the object found above, because at this point the substation
    // may not exist yet.
    case_->SetBusSubstationByNumber(this, number, false, whenEmptied, "", "");
    case_->SetModified(true);
    return true;
  }
  if (fieldType == SubID) {
    TSubstation* target = case_->FindSubstationByID(trimmed);
    if (!target) {
      ShowInformation(MsgAround("KYS_Msg_AsubstationwiththeIDdoesnotexist", trimmed));
      return true;
    }
    if (target != substation_) {
      case_->SetBusSubstation(this, target, whenEmptied);
      case_->SetModified(true);
    }
    return true;
  }
  // SubName.
  if (TSubstation* target = case_->FindSubstationByName(trimmed)) {
    if (target != substation_) {
      case_->SetBusSubstation(this, target, whenEmptied);
      case_->SetModified(true);
    }
    return true;
  }
  const std::string key = "KYS_Msg_AsubstationwiththenamedoesnotexistRenameexistingsu";
  if (!substation_) {
    ShowInformation(MsgAround(key, trimmed));
    return true;
  }
  const std::string present = TrimCopy(substation_->GetName());
  const bool defaultName = substation_->HasDefaultName();
  // A substation that still has its default name is renamed without a question, as is any once
  // "yes to all" has been given. In other cases the user must agree, so with messages off a real
  // name is kept.
  bool rename = defaultName || case_->GetSubstationRenameAnswer() == KyResultYesToAll;
  if (!rename && ShowPutDataMessages()) {
    WideString text = Msg(key + ":3");
    text += UTF8ToWide(present);
    const int answer = KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnYesToAll,
                                    0, KyResultYesToAll, false);
    // Only "yes to all" is remembered; a plain No applies to this one entry.
    if (answer == KyResultYesToAll) case_->SetSubstationRenameAnswer(answer);
    rename = answer == KyResultYes || answer == KyResultYesToAll;
  }
  if (!rename || trimmed.empty()) return true;
  case_->RenameSubstation(substation_, trimmed);
  case_->SetModified(true);
  return true;
}

bool TBus::PutSlackEntry(const std::string& value) {
  const bool wasSlack = busType_ == KyBusTypeSlack;
  // A text starting with Y, in either case, makes the bus a slack bus; another text, a blank one
  // included, takes that role away.
  const bool slack = FirstUpper(value) == 'Y';
  if (slack)
    busType_ = KyBusTypeSlack;
  else
    busType_ = generators_.empty() ? KyBusTypeLoad : KyBusTypeGenerator;
  if (slack == wasSlack) return true;
  // The island whose slack bus this was keeps the bus's new type.
  if (!slack && island_ && island_->SlackBus == this) island_->SlackBusOrigType = busType_;
  // The case keeps its own list of slack buses, so the list must follow the bus type. The topology
  // is marked as changed along with it.
  if (case_) {
    if (slack)
      case_->AddSlackBus(this);
    else
      case_->RemoveSlackBus(this);
    case_->SetTopologyChanged(true);
    case_->SetModified(true);
  }
  return true;
}

bool TBus::PutMarginalCostEntry(std::uint16_t t, const std::string& value) {
  const bool mwField = IsMWCostField(t);
  // One bit covers the total and its components, so the MW costs or the reactive costs become
  // valid or not valid as a group.
  const std::uint8_t bit = mwField ? 0x01 : 0x02;
  const bool wasValid = (mcFlags_ & bit) != 0;
  // Lets the shown text "Not Valid" be entered again: it clears the bit but leaves the stored
  // numbers. The components do not take this path.
  if ((t == BusMCMW || t == BusMCMVAR) && FirstUpper(value) == 'N') {
    mcFlags_ = static_cast<std::uint8_t>(mcFlags_ & ~bit);
    if (case_) case_->SetModified(true);
    return true;
  }
  if (t == BusMCVolt) {
    const std::optional<double> v = ParseNumber(value);
    if (!v) return true;
    SetAnalysisValue(&TBusAnalysisValues::MCVolt, *v);
    if (case_) case_->SetModified(true);
    return true;
  }
  using V = TBusAnalysisValues;
  // Pointers to members pick the total and, further down, the component once, so that the code
  // below serves MW and reactive fields alike. A null component means that the total itself was
  // entered.
  double V::*mainValue = mwField ? &V::MCMW : &V::MCMvar;
  float V::*component = nullptr;
  switch (t) {
    case BusMWMCEnergy: component = &V::MWMCEnergy; break;
    case BusMWMCCongestion: component = &V::MWMCCongestion; break;
    case BusMWMCLosses: component = &V::MWMCLosses; break;
    case BusMvarMCCongestion: component = &V::MvarMCCongestion; break;
    case BusMvarMCLosses: component = &V::MvarMCLosses; break;
    default: break;
  }
  const std::optional<double> parsed = ParseNumber(value);
  if (!parsed) return true;
  const double v = *parsed;
  V& values = EditAnalysis();
  if (!component) {
    // The first total entered must agree with its parts. A total of 25 sets the energy part to 25
    // and the other two to 0; on the reactive side the losses part takes it all. When the costs
    // are already valid, the parts are left as they are.
    values.*mainValue = v;
    if (!wasValid) {
      mcFlags_ |= bit;
      if (mwField) {
        values.MWMCEnergy = static_cast<float>(v);
        values.MWMCCongestion = 0;
        values.MWMCLosses = 0;
      } else {
        values.MvarMCCongestion = 0;
        values.MvarMCLosses = static_cast<float>(v);
      }
    }
  } else {
    // The first component entered starts from a clean set: old parts are cleared and the total
    // becomes the entered value. With valid costs only the component changes and the total stays.
    if (!wasValid) {
      mcFlags_ |= bit;
      if (mwField) {
        values.MWMCEnergy = values.MWMCCongestion = values.MWMCLosses = 0;
      } else {
        values.MvarMCCongestion = values.MvarMCLosses = 0;
      }
      values.*mainValue = v;
    }
    values.*component = static_cast<float>(v);
  }
  if (case_) case_->SetModified(true);
  return true;
}

bool TBus::PutLimitEntry(std::uint16_t t, const std::string& value, int location) {
  // Limit changes raise a flag of their own beside the modified flag, so each successful branch
  // below ends with this.
  auto changed = [&]() {
    if (case_) {
      case_->SetLimitSettingsChanged(true);
      case_->SetModified(true);
    }
  };
  switch (t) {
    case BusVoltLim:
      SetUseOwnVoltLimits(TextToBoolean(value));
      changed();
      return true;
    case BusVoltLimLow:
    case BusVoltLimHigh: {
      if (IsBlankFieldText(value)) return true;
      // The fallback of -1 sends a text that is no number into the same refusal as a negative
      // number. An entry of 0 is accepted.
      const double v = NumberOr(value, -1);
      if (v < 0) {
        NoteKyValueRefusal(kVoltageLimitReason);
        return false;
      }
      const bool low = t == BusVoltLimLow;
      int column = location;
      // The limit in force has no storage of its own. An entry at location 0 goes to the own
      // column that the limit set uses now: with low rate set 3 it changes column 3, shown as C.
      // Without own limits the entry is dropped, since the value then belongs to the limit set.
      if (location == 0) {
        if (!GetUseOwnLimits()) return true;
        const TLimitSet* set = GetEffectiveLimitSet();
        column = set ? (low ? set->GetBusLowRateSet() : set->GetBusHighRateSet()) : 1;
        if (column < 1 || column > 4) column = 1;
      }
      if (column < 1 || column > 4) return true;
      if (low)
        SetOwnVoltLimitLow(column, static_cast<float>(v));
      else
        SetOwnVoltLimitHigh(column, static_cast<float>(v));
      changed();
      return true;
    }
    case BusVoltCtgLimLow:
    case BusVoltCtgLimHigh: {
      if (location != 0 || !GetUseOwnLimits() || IsBlankFieldText(value)) return true;
      const double v = NumberOr(value, -1);
      if (v < 0) {
        NoteKyValueRefusal(kVoltageLimitReason);
        return false;
      }
      const TLimitSet* set = GetEffectiveLimitSet();
      const bool low = t == BusVoltCtgLimLow;
      // Contingency limits live in the same four columns as the normal ones. When the limit set
      // points both at one column, an entry here also changes the normal limit.
      int column = set ? (low ? set->GetCtgBusLowRateSet() : set->GetCtgBusHighRateSet()) : 1;
      if (column < 1 || column > 4) column = 1;
      if (low)
        SetOwnVoltLimitLow(column, static_cast<float>(v));
      else
        SetOwnVoltLimitHigh(column, static_cast<float>(v));
      changed();
      return true;
    }
    case BusMonEle: {
      if (location != 0) return false;
      // The size of the group number survives switching off and on: No turns 3 into -3 and Yes
      // turns it back into 3. Yes with no group picks group 1, and No with no group stays 0.
      const int magnitude = std::abs(static_cast<int>(limitGroup_));
      const int group = TextToBoolean(value) ? (magnitude == 0 ? 1 : magnitude) : -magnitude;
      if (!SetLimitGroup(static_cast<std::int16_t>(group))) return true;
      changed();
      return true;
    }
    case LSName: {
      if (!case_) return true;
      const int group = case_->LimitGroupFromName(value, limitGroup_);
      // An unknown name brings back the present group, so the name is looked up once more to tell
      // "not found" from "the same group".
      if (group == limitGroup_ && case_->FindLimitSetIndexByName(value) < 0) return true;
      if (!SetLimitGroup(static_cast<std::int16_t>(group))) return true;
      changed();
      return true;
    }
    default:
      return false;
  }
}

bool TBus::PutDataText(std::uint16_t fieldType, const std::string& value,
                       const std::string& extraText, int location) {
  // The change bit follows the answer of PutFieldEntry, so an answer of False leaves it untouched.
  if (!PutFieldEntry(fieldType, value, extraText, location)) return false;
  SetChangeBit(true);
  return true;
}

bool TBus::PutFieldEntry(std::uint16_t fieldType, const std::string& value,
                         const std::string& extraText, int location) {
  auto modified = [this]() {
    if (case_) case_->SetModified(true);
  };
  // Shared by the magnitude and angle entries. A magnitude of 0 is stored but does not mark the
  // voltage as entered.
  auto putVoltage = [&](double magnitude, double angle) {
    SetVoltPolar(magnitude, angle);
    SetNewlyEnergized(false);
    if (magnitude != 0) SetVoltageEntered(true);
    modified();
  };
  if (IsGEBusField(fieldType)) {
    if (!GEPutData(EditRare().GEBus, fieldType, value, location)) return false;
    modified();
    return true;
  }
  const std::string trimmed = TrimCopy(value);
  // Comes before the switch, so that no branch can take a base-case or difference text for a new
  // present value. The entry counts as handled and nothing is marked as modified.
  if (ShowsBaseCaseText(fieldType, location, trimmed)) return true;
  // A blank voltage text skips both checks and reaches the switch, where the present value serves
  // as the fallback.
  if (IsVoltageField(fieldType) && !trimmed.empty()) {
    const std::optional<double> number = ParseNumber(trimmed);
    if (!number) return false;  // not a number: refused, the voltage is kept
    if (RestatesShownVoltage(fieldType, trimmed, *number)) return true;
  }
  switch (fieldType) {
    case BusNum:
      if (location == 0) {
        // The case's table is sorted by number: a bus in it is renumbered by the case tools.
        if (tableIndex_ > 0) return false;
        SetBusNum(ShortStrToIntDef(trimmed, busNum_));
        modified();
        return true;
      }
      if (location == 1) {
        // A blank clears the second bus by storing 0, while a text that is no number keeps the
        // present one.
        SetSecondBusNum(trimmed.empty() ? 0 : ShortStrToIntDef(trimmed, GetSecondBusNum()));
        modified();
        return true;
      }
      return false;
    case BusName:
      if (trimmed.empty()) return true;
      // A bus in the case's table is renamed through the case and not directly; a bus that stands
      // alone takes the name itself.
      if (case_ && tableIndex_ > 0)
        case_->RenameBus(this, trimmed);
      else
        SetName(trimmed);
      modified();
      return true;
    case BusNameNomVolt: {
      if (location != 1) return false;
      if (!case_) return true;
      // The lookup goes from the most exact key to the loosest: name with kV, then name, then
      // label. If none finds a bus, the second bus is kept and the entry still counts as handled.
      TBus* other = case_->GetBusByNameKV(trimmed);
      if (!other) other = case_->GetBusByName(trimmed);
      if (!other)
        other = dynamic_cast<TBus*>(case_->FindObjectByLabel(trimmed, &TBus::StaticClass()));
      if (!other) return true;
      SetSecondBusNum(other->GetBusNum());
      modified();
      return true;
    }
    case BusLongName:
      SetLongName(value);
      modified();
      return true;
    case BusNomVolt: {
      const std::optional<double> v = ParseNumber(value);
      if (!v || *v <= 0) {  // refused: kept
        NoteKyValueRefusal("a nominal voltage is greater than 0 kV");
        return false;
      }
      // Compared after narrowing to float, because 13.8 as a double differs from the stored float
      // and would look like a change each time. The call comes before the new voltage is stored.
      if (static_cast<float>(*v) != busNomVolt_) KeepLongName();
      busNomVolt_ = static_cast<float>(*v);
      modified();
      return true;
    }
    case AreaNum:
    case AreaName:
      return PutAreaEntry(fieldType, value);
    case ZoneNum:
    case ZoneName:
      return PutZoneEntry(fieldType, value);
    case OwnerNum:
    case OwnerName:
      return PutOwnerEntry(fieldType, value);
    case SubNum:
    case SubName:
    case SubID:
      return PutSubstationEntry(fieldType, value);
    case Latitude:
    case Longitude: {
      if (location != 0) return false;
      const bool lat = fieldType == Latitude;
      double TBusGeography::*target = lat ? &TBusGeography::Latitude : &TBusGeography::Longitude;
      // A blank stores the special value for "no coordinate", not 0, which would be a real place
      // on the equator or the prime meridian.
      if (trimmed.empty())
        SetGeographyValue(target, lat ? KyBusNoLatitude : KyBusNoLongitude);
      else
        SetGeographyValue(target, NumberOr(trimmed, Geography().*target));
      modified();
      return true;
    }
    case LatitudeString:
    case LongitudeString: {
      if (location != 0) return false;
      const bool lat = fieldType == LatitudeString;
      double TBusGeography::*target = lat ? &TBusGeography::Latitude : &TBusGeography::Longitude;
      if (trimmed.empty()) {
        SetGeographyValue(target, lat ? KyBusNoLatitude : KyBusNoLongitude);
        modified();
        return true;
      }
      double v = 0;
      // A text that cannot be read as a coordinate keeps the old value, and the entry counts as
      // handled.
      if (!(lat ? ParseLatitudeText(trimmed, false, v) : ParseLongitudeText(trimmed, false, v)))
        return true;
      SetGeographyValue(target, v);
      modified();
      return true;
    }
    case Datum:
      SetDatum(value);
      modified();
      return true;
    case Priority:
      SetPriority(ShortStrToIntDef(trimmed, GetPriority()));
      modified();
      return true;
    case TopologyBusType: {
      // One letter is enough: "j" and "Junction" both give 1. A blank text matches no letter and
      // is refused.
      const char c = FirstUpper(value);
      const int type = c == 'B' ? 0 : c == 'J' ? 1 : c == 'I' ? 2 : c == 'G' ? 3 : -1;
      if (type < 0) return false;  // unknown: refused, kept
      topologyBusType_ = static_cast<std::uint8_t>(type);
      modified();
      return true;
    }
    case BusEquiv: {
      const char c = FirstUpper(value);
      if (c != 'E' && c != 'S') return false;  // unknown: refused, kept
      SetExternal(c == 'E');
      modified();
      return true;
    }
    case BusScale:
      SetBusScale(TextToBoolean(value));
      modified();
      return true;
    case TimeDomainSelected:
      timeDomainSelected_ = TextToBoolean(value);
      modified();
      return true;
    case DCLossMultiplier: {
      const std::optional<double> check = ParseNumber(value);
      if (!check) return false;  // not a number: refused without a message
      // Both ends are excluded: 1.999 is accepted, while 0 and 2 are refused.
      if (!(*check > 0 && *check < 2)) {
        NoteKyValueRefusal("DC Loss Estimate Multiplier must be greater than 0 and smaller than 2");
        ShowInformation(u"DC Loss Estimate Multiplier must be greater than 0 and smaller than 2");
        return false;
      }
      SetDCLossMultiplier(static_cast<float>(*check));
      modified();
      return true;
    }
    case BusSlack:
      return PutSlackEntry(value);
    case BusPUVolt:
      putVoltage(NumberOr(value, voltPU_), GetAngleRad());
      return true;
    case BusKVVolt: {
      const double kv = NumberOr(value, voltPU_ * busNomVolt_);
      // An entry of 140.76 at 138 kV is stored as 1.02. A nominal voltage of 0 would divide by
      // zero, so the magnitude becomes 0.
      putVoltage(busNomVolt_ == 0 ? 0.0 : kv / busNomVolt_, GetAngleRad());
      return true;
    }
    case BusAngle:
    case BusRad: {
      if (location != 0) return true;
      // The present angle is worked out in the unit of the entered field, so that the fallback and
      // a typed number pass through the same conversion below.
      const double current = fieldType == BusAngle ? GetAngleRad() * 180.0 / kBusFieldsPi : GetAngleRad();
      const double v = NumberOr(value, current);
      putVoltage(voltPU_, fieldType == BusAngle ? v * kBusFieldsPi / 180.0 : v);
      return true;
    }
    case BusE:
    case BusF: {
      // Only the entered part changes and the other is taken from the present voltage, so the
      // magnitude and the angle can both move.
      const double e = fieldType == BusE ? NumberOr(value, busE_) : busE_;
      const double f = fieldType == BusF ? NumberOr(value, busF_) : busF_;
      SetVoltRect(e, f);
      SetNewlyEnergized(false);
      if (voltPU_ != 0) SetVoltageEntered(true);
      modified();
      return true;
    }
    case BusLossSensMW:
      SetAnalysisValue(&TBusAnalysisValues::LossSensMW,
                       static_cast<float>(NumberOr(value, GetLossSensMW())));
      modified();
      return true;
    case BusLossSensMVR:
      SetAnalysisValue(&TBusAnalysisValues::LossSensMvar,
                       static_cast<float>(NumberOr(value, GetLossSensMvar())));
      modified();
      return true;
    case BusG:
    case BusB: {
      // Location 0 depends on the voltage and is not stored, so an entry there has no effect.
      if (location != 1) return true;
      const double dsb = DisplayBase();
      const double current = (fieldType == BusG ? g_ : b_) * dsb;
      // An entry of 50 on a base of 100 is stored as 0.5. The fallback was multiplied by the base
      // above, so it returns to the stored value here.
      const auto pu = static_cast<float>(NumberOr(value, current) / dsb);
      // A built Y-bus follows the change of its diagonal.
      TYBus* yBus = case_ ? case_->GetYBus() : nullptr;
      if (fieldType == BusG)
        SetShuntG(yBus, yBus != nullptr, pu);
      else
        SetShuntB(yBus, yBus != nullptr, pu);
      modified();
      return true;
    }
    case BusRGVoltSet: {
      const std::optional<double> v = ParseNumber(value);
      if (!v) return true;
      // The setpoint goes to the generators of every regulating bus, off line ones included, so
      // the whole group ends with one value.
      for (TBus* reg : RegulatingBuses())
        for (TGen* gen : reg->Generators()) gen->SetVoltSetpoint(static_cast<float>(*v));
      modified();
      return true;
    }
    case BusRGAVRable: {
      if (trimmed.empty()) return true;
      const char c = FirstUpper(value);
      // Texts starting with 0, F or N switch the regulation off and other texts switch it on.
      // Generators that are off line keep their setting.
      const bool on = !(c == '0' || c == 'F' || c == 'N');
      for (TBus* reg : RegulatingBuses())
        for (TGen* gen : reg->Generators())
          if (gen->IsOnline(false)) gen->SetAVR(on);
      modified();
      return true;
    }
    case BusMCMW:
    case BusMCMVAR:
    case BusMCVolt:
    case BusMWMCEnergy:
    case BusMWMCCongestion:
    case BusMWMCLosses:
    case BusMvarMCCongestion:
    case BusMvarMCLosses:
      return PutMarginalCostEntry(fieldType, value);
    case LPOPFConstraint: {
      const char c = FirstUpper(value);
      const int v = c == 'H' ? 1 : c == 'L' ? 2 : c == 'N' ? 0 : -1;
      if (v < 0) return true;
      SetLPOPFConstraint(v);
      modified();
      return true;
    }
    case BusVoltLPUnenforce:
      SetVoltLPUnenforce(TextToBoolean(value));
      modified();
      return true;
    case BusMonEle:
    case LSName:
    case BusVoltLim:
    case BusVoltLimLow:
    case BusVoltLimHigh:
    case BusVoltCtgLimLow:
    case BusVoltCtgLimHigh:
      return PutLimitEntry(fieldType, value, location);
    default:
      break;
  }
  // The fields of analysis results get their turn here, and the base class is asked only when that
  // does not accept the entry.
  if (PutResultEntry(fieldType, value, location)) return true;
  return TPSElement::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// Entry levels, toggles and explanations

int TBus::EnterAuthorityLevel(std::uint16_t t, int loc) const {
  // The answers below depend on the location and on the state of the bus, which the fixed level in
  // the field table cannot express.
  constexpr int E = KyAuthorityEditable;
  constexpr int N = KyAuthorityNever;
  switch (t) {
    case BusNum:
    case BusNameNomVolt:
      return loc == 0 ? N : E;
    case BusG:
    case BusB:
      return loc == 0 ? N : E;
    case BusAngle:
    case BusRad:
      return loc == 0 ? E : N;
    case BusMonEle:
      return loc == 0 ? E : N;
    case Latitude:
    case Longitude:
    case LatitudeString:
    case LongitudeString:
      return loc == 0 ? E : N;
    case SAName:
    case OwnerName:
    case UTMMGRS:
      return N;
    case PVmonBusPLoad:
    case PVmonBusQLoad:
      // Without a load there is nothing for these two flags to monitor. Toggle makes the same
      // check.
      return loads_.empty() ? N : E;
    case BusLossSensMW:
    case BusLossSensMVR:
      return TTesSolutionOptions::getLossSenseFunc() == 5 ? E : KyAuthorityKeyField;
    case LPOPFConstraint:
    case BusVoltLPUnenforce:
    case BusSlack:
      return KyAuthorityKeyField;
    case BusVoltLim:
    case LSName:
      return KyAuthorityAlways;
    case BusVoltLimLow:
    case BusVoltLimHigh:
      // The own columns can be filled before the bus is switched to own limits, but the limit in
      // force can be entered only after that.
      if (GetUseOwnLimits() || (loc >= 1 && loc <= 4)) return KyAuthorityAlways;
      return N;
    case BusVoltCtgLimLow:
    case BusVoltCtgLimHigh:
      return GetUseOwnLimits() ? KyAuthorityAlways : N;
    case BusName: case BusPUVolt: case BusKVVolt: case BusNomVolt: case BusE: case BusF:
    case BusRGVoltSet: case BusRGAVRable: case BusMCMW: case BusMCMVAR: case BusMCVolt:
    case AreaNum: case AreaName: case ZoneNum: case ZoneName: case OwnerNum: case BusEquiv:
    case BusScale: case BusLongName: case SubNum: case SubName: case SubID:
    case PVmonBusVoltage: case PVmonBusAngle: case pvMonVQSense: case PVMonBusShunt:
    case PVMonBusVoltageKV: case PVMonBusSensVP: case qvBusMinVolt: case qvBusMaxVolt:
    case qvBusStepSize: case TimeDomainSelected: case DCLossMultiplier: case BusMWMCEnergy:
    case BusMWMCCongestion: case BusMWMCLosses: case BusMvarMCCongestion: case BusMvarMCLosses:
    case Datum: case HubNum: case HubWeight: case Priority: case BusSeqG: case BusSeqB:
    case TopologyBusType:
      return E;
    default:
      break;
  }
  if (IsGEBusField(t)) return GEAuthority(t, loc);
  // A field that the bus class itself declares but that is not named above is read-only. Inherited
  // fields are left to the base, so a new editable bus field must be added to the switch.
  const TKyFieldDef* def = Class().FindFieldDef(t);
  if (def && Class().FieldDeclaringClass(t) == &StaticClass()) return N;
  return TPSElement::EnterAuthorityLevel(t, loc);
}

bool TBus::Toggle(std::uint16_t t, int loc, bool forceOn, bool forceOff, bool& ask,
                  std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  // Setting both force flags at once is a query for the captions, so it must not mark the case as
  // modified.
  auto modified = [this, forceOn, forceOff]() {
    if (case_ && !KyToggleIsQuery(forceOn, forceOff)) case_->SetModified(true);
  };
  if (const int index = BusPVFlagIndex(t); index >= 0 || t == PVMonBusSensVP) {
    // Answering False means that the field cannot be toggled, in line with its entry level at a
    // bus without loads.
    if ((t == PVmonBusPLoad || t == PVmonBusQLoad) && loads_.empty()) return false;
    if (t == PVMonBusSensVP)
      pvMonBusSensVP_ = KyToggledBoolean(pvMonBusSensVP_, forceOn, forceOff);
    else
      SetPVMonitorFlag(index, KyToggledBoolean(GetPVMonitorFlag(index), forceOn, forceOff));
    modified();
    return true;
  }
  switch (t) {
    case BusVoltLim:
      SetUseOwnVoltLimits(KyToggledBoolean(GetUseOwnLimits(), forceOn, forceOff));
      if (case_) case_->SetLimitSettingsChanged(true);
      modified();
      return true;
    case BusScale:
      SetBusScale(KyToggledBoolean(GetBusScale(), forceOn, forceOff));
      modified();
      return true;
    case TimeDomainSelected:
      timeDomainSelected_ = KyToggledBoolean(timeDomainSelected_, forceOn, forceOff);
      modified();
      return true;
    case BusEquiv:
      yesCaption = u"External";
      noCaption = u"Study";
      SetExternal(KyToggledBoolean(IsExternal(), forceOn, forceOff));
      modified();
      return true;
    case BusRGAVRable: {
      TBusFieldAnswer a;
      // The present state is read from the field's own text, so the toggle acts on what the user
      // sees.
      AnswerField(BusRGAVRable, 0, 0, a);
      if (forceOn && forceOff) return true;
      // Only "Yes" counts as on. "No", "Mixed" and an empty text count as off, so a plain toggle
      // brings a mixed group to one state.
      const bool on = KyToggledBoolean(a.Text == "Yes", forceOn, forceOff);
      for (TBus* reg : RegulatingBuses())
        for (TGen* gen : reg->Generators())
          if (gen->IsOnline(false)) gen->SetAVR(on);
      modified();
      return true;
    }
    case BusMonEle: {
      if (loc != 0) return false;
      int group = limitGroup_;
      if (forceOn && forceOff) return true;
      // Forcing sets the sign and a plain toggle flips it: 3 becomes -3 and then 3 again. A bus
      // without a group gets group 1 on a plain toggle and stays without one when forced.
      if (forceOn)
        group = std::abs(group);
      else if (forceOff)
        group = -std::abs(group);
      else
        group = group == 0 ? 1 : -group;
      if (SetLimitGroup(static_cast<std::int16_t>(group))) {
        if (case_) case_->SetLimitSettingsChanged(true);
        modified();
      }
      return true;
    }
    case LSName: {
      ask = true;
      const int count = case_ ? case_->LimitSetCount() : 0;
      // Steps to the next limit set and wraps around: with three sets, group 3 leads to 4 and back
      // to 1. The sign is dropped for the count because it tells only whether the bus is
      // monitored.
      int next = std::abs(static_cast<int>(limitGroup_)) + 1;
      if (next > count) next = 1;
      const TLimitSet* set = case_ ? case_->GetLimitSet(next) : nullptr;
      yesCaption = UTF8ToWide(set ? set->GetName() : std::string());
      if (forceOn && forceOff) return true;
      if (forceOn) return PutLimitEntry(LSName, text, 0);
      if (!set) return true;
      // The old sign goes onto the new number, so a bus that is not monitored moves from -2 to -3
      // and stays unmonitored.
      if (SetLimitGroup(static_cast<std::int16_t>(limitGroup_ < 0 ? -next : next))) {
        if (case_) case_->SetLimitSettingsChanged(true);
        modified();
      }
      return true;
    }
    case TopologyBusType: {
      ask = true;
      const int current = topologyBusType_ <= 3 ? topologyBusType_ : 0;
      // Steps through the four types and returns from the last to the first. The caption names the
      // type that comes next, not the present one.
      const int next = (current + 1) % 4;
      yesCaption = UTF8ToWide(kTopologyTypes[next]);
      if (forceOn && forceOff) return true;
      if (forceOn || (forceOff && current == 1)) return PutDataText(TopologyBusType, text, "", 0);
      topologyBusType_ = static_cast<std::uint8_t>(next);
      modified();
      return true;
    }
    default:
      break;
  }
  // Fields of the bus that the toggle does not change.
  if (Class().FieldDeclaringClass(t) == &StaticClass()) return false;
  return TPSElement::Toggle(t, loc, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

int TBus::CheckLimitValidity(std::uint16_t t, int loc, std::string& reason) const {
  // An answer of -1 means that there is no objection, and 255 comes with a reason. The checks run
  // from the broadest cause to the narrowest, so the user is told first what has to be put right
  // first.
  const TLimitSet* set = case_ ? case_->GetLimitSet(limitGroup_) : nullptr;
  const std::string groupName = set ? set->GetName() : std::string();
  if (IsLimitValueField(t)) {
    if (limitGroup_ == 0) {
      reason = "Bus is not assigned to a limit group";
      return 255;
    }
    if (limitGroup_ < 0) {
      reason = "Monitor Bus Voltage is set to NO";
      return 255;
    }
    if (set && set->GetDisabled()) {
      reason = "Limit group for bus (" + groupName + ") is disabled";
      return 255;
    }
    // Own columns are stored but not in effect until the bus uses own limits; location 0 shows the
    // limit in force and passes this check.
    if (loc > 0 && !GetUseOwnLimits()) {
      reason = "Bus is not set to use specific limits.  Bus will use the Limit Group per unit values.";
      return 255;
    }
    return -1;
  }
  if (t == BusMonEle || t == LSName) {
    if (limitGroup_ == 0) {
      reason = "Bus is not assigned to a limit group";
      return 255;
    }
    if (limitGroup_ < 0 && (t == LSName || loc != 0)) {
      reason = "Monitor Bus Voltage is set to NO";
      return 255;
    }
    if (t == BusMonEle && set && set->GetDisabled()) {
      reason = "Bus' Limit Group (" + groupName + ") is disabled";
      return 255;
    }
    // Asked last, once the bus has a usable group: the bus may still be left out because it is
    // radial or because of its area or zone, and the reason tells which.
    const bool ignoreRadial = TLimMonOptions::getLMS_IgnoreRadial();
    if (!IsMonitored(1, ignoreRadial)) {
      reason = ignoreRadial && IsRadial()
                   ? "Bus is considered radial and therefore not monitored due to your choice in Limit Monitoring Settings"
                   : "Area or Zone Reporting in Limit Monitoring Settings causes bus to not be monitored";
      return 255;
    }
  }
  return -1;
}

int TBus::CheckValidity(int mode, std::uint16_t t, int loc, std::string& reason) const {
  // Kind 1 asks the base-case record's status; without a record every kind asks the
  // present status.
  int answer = 0;
  // A base-case view is judged by whether the bus was connected then, even if it is out of service
  // now.
  const bool inService = mode == 1 && baseCase_ ? baseCase_->Connected : IsConnected();
  if (!inService) {
    reason = "Bus is not inservice";
    answer = 0;
  } else {
    answer = TPSElement::CheckValidity(mode, t, loc, reason);
  }
  if (IsMWCostField(t)) {
    // The cost checks replace the general reason set above: costs that were never calculated
    // explain an empty cell better than the status of the bus.
    if ((mcFlags_ & 0x01) == 0) {
      reason = "Values have not been calculated by the OPF (or manually entered) yet";
      return 255;
    }
    if (t == BusMWMCLosses && area_) {
      // The super area is asked before the area, but only while its AGC is on. The bus needs the
      // marginal losses enabled at both levels for the value to pass.
      const TSuperArea* super = area_->GetSuperArea();
      if (super && super->GetAGCStatus() != KyAGCOff && !super->UsesOPFMarginalLosses()) {
        reason = "Use of marginal losses is not enabled for super area " + super->GetName();
        return 255;
      }
      if (!area_->UsesOPFMarginalLosses()) {
        reason = "Use of marginal losses is not enabled for area " + area_->GetName();
        return 255;
      }
    }
    return answer;
  }
  if (IsMvarCostField(t)) {
    // Tells apart two causes of missing reactive costs: the area is under OPF control but does not
    // calculate them, or no controlling group covers the bus.
    if ((mcFlags_ & 0x02) == 0) {
      reason = area_ && area_->HasOPFControllingGroup() ? "Reactive power marginal costs not being calculated"
                                                        : "Bus area is not on OPF control";
      return 255;
    }
    const std::string model = GetModelText();
    // BusMCVolt is not in this test, so it is not explained away by the control category.
    if ((t == BusMCMVAR || t == BusMvarMCCongestion || t == BusMvarMCLosses) &&
        GetControlCategory() != 1) {
      reason = "Bus is modeled as a " + model;
      return 255;
    }
    if (t == BusMvarMCLosses && area_ && !area_->UsesOPFMarginalLosses()) {
      reason = "Use of marginal losses is not enabled for area " + area_->GetName();
      return 255;
    }
    return answer;
  }
  // A text of its own keeps the reason already found by the base check when the limit check has
  // nothing to add.
  std::string limitReason;
  const int limitAnswer = CheckLimitValidity(t, loc, limitReason);
  if (limitAnswer >= 0) {
    reason = limitReason;
    return limitAnswer;
  }
  return answer;
}

bool TBus::IsFieldAtLimit(std::uint16_t t, int loc) const {
  switch (t) {
    case BusPUVolt:
    case BusKVVolt: {
      if (limitGroup_ <= 0 || !case_) return false;
      const TLimitSet* set = case_->GetLimitSet(limitGroup_);
      if (!set || set->GetDisabled()) return false;
      // Reaching a limit counts as well as passing it: at 1.05 with a high limit of 1.05 the
      // answer is True.
      return voltPU_ >= GetVoltLimitHigh() || voltPU_ <= GetVoltLimitLow();
    }
    case BusRGMinVar:
    case BusRGMaxVar: {
      if (RegulatingBuses().empty()) return false;
      TBusFieldAnswer vars;
      TBusFieldAnswer limit;
      // Both numbers come from the same reader in display units, so they can be compared directly.
      AnswerField(BusRGVars, 0, 0, vars);
      AnswerField(t, 0, 0, limit);
      return t == BusRGMinVar ? vars.Value <= limit.Value : vars.Value >= limit.Value;
    }
    case BusRGGenNum: {
      TBusFieldAnswer member;
      if (!AnswerField(BusRGGenNum, loc, 0, member) || !member.Valid || !case_) return false;
      const TBus* bus = case_->GetBusByNumber(static_cast<int>(member.Value));
      if (!bus) return false;
      // One generator that is on line, regulating and still within its var range keeps the bus off
      // its limit. If no generator meets that description, the bus counts as being at its limit.
      for (const TGen* gen : bus->Generators())
        if (gen->IsOnline(false) && gen->GetAVR() && !gen->GetAtVarLimit()) return false;
      return true;
    }
    default:
      return TPSElement::IsFieldAtLimit(t, loc);
  }
}

}  // namespace ky
