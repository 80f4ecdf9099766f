/*
 * Describes, for each kind of base case record, which fields it shows, how they are captioned, and
 * how their values are copied from the present case's objects. FieldsOf lists the fields of a
 * kind, TBaseCaseRecordClass turns that list into rows keyed by field id, and BaseCaseRecordClass
 * hands out one shared instance per kind. CompleteBaseCaseCapture runs on records that already
 * exist: it walks the base case and the power system side by side by index, fills the kept values
 * and texts through CaptureKeptFields, and links the records to each other. The area/zone filter
 * then follows those links, from device or branch to bus to area and zone, and ListBaseCaseRecords
 * gathers the records of one kind for display.
 */
#include "case/basecase/BaseCaseRecordTypes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "case/basecase/BaseCase.h"
#include "case/tools/BusNumberSwap.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "network/BCKeptValues.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Nomogram.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"

namespace ky {

namespace {

using BaseCaseRecordTypesC = TBCFieldCaption;

// A field of the record's table.
TBCRecordField F(const char* variable, int highest = 0, bool scaled = false,
                 BaseCaseRecordTypesC caption = BaseCaseRecordTypesC::Element, const char16_t* text = nullptr) {
  // Highest is the last valid location counted from 0, not a count: 0 means a single value, 3
  // means four values at locations 0 to 3.
  TBCRecordField f;
  f.Variable = variable;
  f.Highest = highest;
  f.Scaled = scaled;
  f.Caption = caption;
  f.Text = text;
  return f;
}
// A field the record answers itself.
TBCRecordField BaseCaseRecordTypesN(const char* variable, int highest = 0, BaseCaseRecordTypesC caption = BaseCaseRecordTypesC::Element) {
  // Native makes CaptureKeptFields skip the field, so no kept copy is stored for it there. The row
  // still exists, so captions and headers work as for the others.
  TBCRecordField f = F(variable, highest, false, caption);
  f.Native = true;
  return f;
}
// A power field.
TBCRecordField S(const char* variable, int highest = 0, BaseCaseRecordTypesC caption = BaseCaseRecordTypesC::Element) {
  // Scaled means CaptureKeptFields divides the number by the display MVA base before storing it
  // and marks the kept value, so the stored figure is per unit, not MW or Mvar.
  return F(variable, highest, true, caption);
}

// Joins two field lists in order. The left one is taken by value, so a chain such as device fields
// + own fields + area/zone fields keeps extending one vector, and the rows come out in that
// written order.
std::vector<TBCRecordField> operator+(std::vector<TBCRecordField> a,
                                      const std::vector<TBCRecordField>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The bus fields a device record answers from its bus record.
std::vector<TBCRecordField> DeviceBusFields() {
  // These four are native, unlike the area and zone fields below, which are captured from the
  // device itself.
  return {BaseCaseRecordTypesN("BusNum"), BaseCaseRecordTypesN("BusName"), BaseCaseRecordTypesN("BusNomVolt"), BaseCaseRecordTypesN("BusName_NomVolt")};
}
// Used by the load, shunt and generator lists, which append it after their own fields.
std::vector<TBCRecordField> AreaZoneFields() {
  return {F("AreaNum"), F("AreaName"), F("ZoneNum"), F("ZoneName")};
}
// The end-bus fields of a two-ended record, answered by the end's bus record.
std::vector<TBCRecordField> EndBusFields(BaseCaseRecordTypesC caption) {
  // Each field gets locations 0 and 1. Location 0 is the from or rectifier end and 1 the to or
  // inverter end; the caption style passed in decides which wording is used.
  std::vector<TBCRecordField> list;
  for (const char* v : {"BusNum", "BusName", "BusNomVolt", "AreaNum", "AreaName", "ZoneNum",
                        "ZoneName", "BusName_NomVolt"})
    list.push_back(BaseCaseRecordTypesN(v, 1, caption));
  return list;
}

// Shared by the zone, area and substation lists. The two shunt fields have four locations (total,
// switched, bus, line), and SchedValue has two, the MW and the MVAR load multiplier.
std::vector<TBCRecordField> BusGroupFields() {
  return {S("BGLoadMW"), S("BGLoadMVR"), S("BGGenMW"), S("BGGenMVR"),
          S("BGShuntMW", 3, BaseCaseRecordTypesC::ShuntParts), S("BGShuntMVR", 3, BaseCaseRecordTypesC::ShuntParts), S("BGIntMW"),
          S("BGIntMVR"), S("BGLossMW"), S("BGLossMVR"), S("BGGenAGCRangeUp"),
          S("BGGenAGCRangeDown"), S("BGGenMVRRangeUp"), S("BGGenMVRRangeDown"), F("BGLambdaAvg"),
          F("BGLambdaSD"), F("BGLambdaMax"), F("BGLambdaMin"), F("BGMinNominalKV"),
          F("BGMaxNominalKV"), F("BGMinPUVolt"), F("BGMaxPUVolt"), F("BGAVGPUVolt"),
          F("BGMinVoltDeg"), F("BGMaxVoltDeg"), F("BGAvgVoltDeg"), F("BGMinVoltRad"),
          F("BGMaxVoltRad"), F("BGMAvgVoltRad"), F("sgBGNDeadBus"), F("BGMinGenericSensP"),
          F("BGMaxGenericSensP"), F("BGAvgGenericSensP"), F("BGMinGenericSensQ"),
          F("BGMaxGenericSensQ"), F("BGAVGGenericSensQ"), F("SchedValue", 1, false, BaseCaseRecordTypesC::LoadMult)};
}

// Gives the fields of one kind in display order. Names are matched to field ids later, in the
// TBaseCaseRecordClass constructor, and a name without an id yields no row, so a misspelt name
// here vanishes silently instead of failing.
std::vector<TBCRecordField> FieldsOf(TBCRecordKind kind) {
  switch (kind) {
    case TBCRecordKind::Bus:
      // Voltage, angle, shunt and flow fields here are native, while load and generation powers
      // are captured and scaled. A field moved from one group to the other needs the record itself
      // to start or stop answering it.
      return {BaseCaseRecordTypesN("BusNum"), BaseCaseRecordTypesN("BusName"), BaseCaseRecordTypesN("BusPUVolt"), BaseCaseRecordTypesN("BusNomVolt"), BaseCaseRecordTypesN("BusAngle"),
              S("BusLoadMW"), S("BusLoadMVR"), S("BusGenMW"), S("BusGenMVR"), BaseCaseRecordTypesN("BusG"),
              BaseCaseRecordTypesN("BusB"), S("BusSS"), F("BusMCMW"), F("BusMCMVAR"), F("BusMCVolt"), BaseCaseRecordTypesN("AreaNum"),
              BaseCaseRecordTypesN("AreaName"), BaseCaseRecordTypesN("ZoneNum"), BaseCaseRecordTypesN("ZoneName"), BaseCaseRecordTypesN("LineMW"), BaseCaseRecordTypesN("LineMVR"),
              F("BusgenericSensP"), F("BusgenericSensQ"), S("SSMaxMVR"), S("SSMinMVR"),
              F("OwnerNum"), F("OwnerName"), F("SubNum"), F("SubName"), F("SubID"),
              BaseCaseRecordTypesN("BusName_NomVolt"), F("BusMWMCEnergy"), F("BusMWMCCongestion"),
              F("BusMWMCLosses"), F("BusMvarMCCongestion"), F("BusMvarMCLosses")};
    case TBCRecordKind::Load:
      // Loads reuse generator field names for their dispatch and cost data, so those carry a fixed
      // caption: GenProdCost reads "Hourly Benefit" on a load. The bid fields run over locations 0
      // to 50, that is 51 points.
      return DeviceBusFields() +
             std::vector<TBCRecordField>{
                 F("LoadID"), S("LoadMW"), S("LoadMVR"), F("LoadStatus"), S("LoadSMW"),
                 S("LoadSMVR"), S("LoadIMW"), S("LoadIMVR"), S("LoadZMW"), S("LoadZMVR"),
                 F("GenMWMin", 0, true, BaseCaseRecordTypesC::Fixed, u"Min MW"),
                 F("GenMWMax", 0, true, BaseCaseRecordTypesC::Fixed, u"Max MW"),
                 F("GenAGCAble", 0, false, BaseCaseRecordTypesC::Fixed, u"AGC"),
                 F("GenProdCost", 0, false, BaseCaseRecordTypesC::Fixed, u"Hourly Benefit"),
                 F("GenICost", 0, false, BaseCaseRecordTypesC::Fixed, u"Inc. Benefit"),
                 F("GenFixedCost", 0, false, BaseCaseRecordTypesC::Fixed, u"Fixed Benefit"),
                 S("GenBidMW", 50, BaseCaseRecordTypesC::BidPoint), F("GenBidMWHR", 50, false, BaseCaseRecordTypesC::BidPoint),
                 F("GenLPOrgMW", 0, false, BaseCaseRecordTypesC::Fixed, u"OPF Initial MW"),
                 F("GenLPOrgCost", 0, false, BaseCaseRecordTypesC::Fixed, u"OPF Initial Benefit"), F("OwnerNum"),
                 F("OwnerName"), F("LoadBenefitModel"), F("IsOPFControl")} +
             AreaZoneFields();
    case TBCRecordKind::Shunt:
      return DeviceBusFields() +
             std::vector<TBCRecordField>{
                 F("SSStatus"), F("SSCMode"), S("SSAMVR"), S("SSNMVR"), F("SSVHigh"),
                 F("SSVLow"), F("SSRegVolt"), S("SSMaxMVR"), S("SSMinMVR"), F("ShuntID"),
                 S("SSAMW"), S("SSNMW"), F("SSRegulates"), F("UseContinuousElement"),
                 F("FullCapacitySwitch"), F("DesiredVoltage", 1, false, BaseCaseRecordTypesC::LowHigh),
                 F("ContinuousElementSusceptance", 1, false, BaseCaseRecordTypesC::MinMax)} +
             AreaZoneFields();
    case TBCRecordKind::Gen:
      // The same location in OwnerNum, OwnerName and OwnPercent belongs to one owner slot.
      // Locations 0 to 3 are captioned 1 to 4.
      return DeviceBusFields() +
             std::vector<TBCRecordField>{
                 F("BusLossSensMW"), F("GenID"), F("GenStatus"), S("GenMW"), S("GenMWMin"),
                 S("GenMWMax"), S("GenMVR"), S("GenMVRMin"), S("GenMVRMax"), F("GenParFac"),
                 F("GenVoltSet"), F("GenAGCAble"), F("GenAVRAble"), F("GenIOA"), F("GenIOB"),
                 F("GenIOC"), F("GenIOD"), F("GenFuelCost"), F("GenProdCost"), F("GenICost"),
                 F("GenEnforceMWLimits"), F("GenCostModel"), F("GenFixedCost"),
                 S("GenBidMW", 50, BaseCaseRecordTypesC::BidPoint), F("GenBidMWHR", 50, false, BaseCaseRecordTypesC::BidPoint),
                 S("GenLPOrgMW"), F("GenRMPCT"), F("OwnerNum", 3, false, BaseCaseRecordTypesC::OwnerShare),
                 F("OwnerName", 3, false, BaseCaseRecordTypesC::OwnerShare),
                 F("OwnPercent", 3, false, BaseCaseRecordTypesC::OwnerPercent), S("GenMVA"), F("GenLPOrgCost"),
                 F("GenVariableOM"), F("GenExtraOMCost"), F("GenExtraFuelCost"),
                 F("GenCostMultiplier"), F("GenProdCostUnscaled"), F("GenLPOrgUnscaledCost"),
                 F("IsOPFControl"), F("GenTotalFixedCosts")} +
             AreaZoneFields();
    case TBCRecordKind::Branch:
      // LineMW and LineMVR are native at both ends, but LineMVA, LineAmp and LinePercent are
      // captured. LineAMVA has locations 0 to 7, which must stay within the eight letters A to H
      // that Caption can index.
      return EndBusFields(BaseCaseRecordTypesC::FromToEnd) +
             std::vector<TBCRecordField>{
                 BaseCaseRecordTypesN("LineMW", 1, BaseCaseRecordTypesC::FromToEnd), BaseCaseRecordTypesN("LineMVR", 1, BaseCaseRecordTypesC::FromToEnd),
                 S("LineMVA", 1, BaseCaseRecordTypesC::FromToEnd), F("LineAmp", 1, false, BaseCaseRecordTypesC::FromToEnd),
                 F("LinePercent", 1, false, BaseCaseRecordTypesC::FromToEnd), F("LinePTDF", 1, false, BaseCaseRecordTypesC::FromToEnd),
                 S("LineShuntMW", 1, BaseCaseRecordTypesC::FromToEnd), S("LineShuntMVR", 1, BaseCaseRecordTypesC::FromToEnd),
                 F("LineCircuit"), BaseCaseRecordTypesN("LineStatus"), BaseCaseRecordTypesN("LineR"), BaseCaseRecordTypesN("LineX"), BaseCaseRecordTypesN("LineC"),
                 BaseCaseRecordTypesN("LineG"), BaseCaseRecordTypesN("LineTap"), BaseCaseRecordTypesN("LinePhase"), BaseCaseRecordTypesN("LineLossMW"), BaseCaseRecordTypesN("LineLossMVR"),
                 F("LineMCMVA"), BaseCaseRecordTypesN("LineAMVA", 7, BaseCaseRecordTypesC::Rating),
                 F("OwnerNum", 3, false, BaseCaseRecordTypesC::OwnerShare), F("OwnerName", 3, false, BaseCaseRecordTypesC::OwnerShare),
                 F("OwnPercent", 3, false, BaseCaseRecordTypesC::OwnerPercent)};
    case TBCRecordKind::Transformer:
      // Uses the end-bus fields with "Bus" wording where a branch has "End" wording. The other
      // fields are captured from the transformer data, not from the branch.
      return EndBusFields(BaseCaseRecordTypesC::FromToBus) +
             std::vector<TBCRecordField>{
                 F("LineCircuit"), F("XFAuto"), F("XFRegValue"), F("XFRegMin"), F("XFRegMax"),
                 F("XFTapMin"), F("XFTapMax"), F("XFStep"), F("XFSense"), F("XFPSLPOrgPhase"),
                 F("XFOPFRegEnforceLimits"), F("XFOPFRegUnenforceable"), F("XFOPFRegBinding"),
                 F("XFOPFRegMC"), F("IsOPFControl")};
    case TBCRecordKind::DCLine:
      return EndBusFields(BaseCaseRecordTypesC::RectInv) +
             std::vector<TBCRecordField>{
                 BaseCaseRecordTypesN("DCLMW", 1, BaseCaseRecordTypesC::RectInv), BaseCaseRecordTypesN("DCLMVR", 1, BaseCaseRecordTypesC::RectInv),
                 F("IsOPFControl", 1, false, BaseCaseRecordTypesC::RectInv), F("DCLID"), BaseCaseRecordTypesN("DCLMode"),
                 BaseCaseRecordTypesN("DCLSetPoint"), F("DCLMaxSetVL"), F("DCLMinSetVL"), F("DCLTransmissionCharge"),
                 F("DCLSetPointSpecifiedEnd"), BaseCaseRecordTypesN("DCLSetPointMag")};
    case TBCRecordKind::MTDC:
      // MTDCCount packs three counts into one field: location 0 is converters, 1 is DC buses, 2 is
      // DC lines.
      return {F("MTDCNum", 0, false, BaseCaseRecordTypesC::Prefix, u"Record "),
              F("MTDCCount", 2, false, BaseCaseRecordTypesC::MTDCCount),
              F("MTDCMode", 0, false, BaseCaseRecordTypesC::Prefix, u"Control "),
              F("MTDCControlBus", 0, false, BaseCaseRecordTypesC::Fixed, u"Voltage Controlling AC Bus"),
              F("MTDCStatus"),
              F("DCModeSwitchVolt", 0, false, BaseCaseRecordTypesC::Fixed, u"Minimum DC Voltage for Power Control")};
    case TBCRecordKind::Zone:
      return BusGroupFields() + std::vector<TBCRecordField>{F("ZoneNum"), F("ZoneName")};
    case TBCRecordKind::Area:
      return BusGroupFields() +
             std::vector<TBCRecordField>{F("AreaNum"), F("AreaName"), F("BGAGC"),
                                         S("BGTotSchedMW"), S("BGACE"), F("BGAutoSS"),
                                         F("BGAutoXF"), F("BGLambda"), F("BGHourCost"),
                                         S("AreaUnSpecifiedStudyMW")};
    case TBCRecordKind::Substation:
      return BusGroupFields() +
             std::vector<TBCRecordField>{F("BusNomVolt"), F("AreaNum"), F("AreaName"),
                                         F("ZoneNum"), F("ZoneName"), F("SubNum"),
                                         F("SubName"), F("SubID")};
    case TBCRecordKind::SuperArea:
      // The list is written out instead of built on BusGroupFields, because the shunt powers have
      // a single location here and most of the voltage and sensitivity fields are absent.
      return {S("BGLoadMW"), S("BGLoadMVR"), S("BGGenMW"), S("BGGenMVR"), S("BGShuntMW"),
              S("BGShuntMVR"), S("BGIntMW"), S("BGIntMVR"), S("BGLossMW"), S("BGLossMVR"),
              F("BGAGC"), S("BGTotSchedMW"), S("BGACE"), F("BGLambda"), F("SAName"),
              F("BGLambdaAvg"), F("BGLambdaSD"), F("BGLambdaMax"), F("BGLambdaMin")};
    case TBCRecordKind::Owner:
      return {S("BGLoadMW"), S("BGLoadMVR"), S("BGGenMW"), S("BGGenMVR"),
              S("BGShuntMW", 3, BaseCaseRecordTypesC::ShuntParts),
              S("BGShuntMVR", 3, BaseCaseRecordTypesC::ShuntParts), S("LineLossMW"), S("LineLossMVR"),
              F("GenProdCost"), F("GenProdCostUnscaled"), F("GenLMPProfitScaled"),
              F("GenLMPProfitUnscaled"), F("BGLambdaAvg"), F("BGLambdaSD"), F("BGLambdaMax"),
              F("BGLambdaMin")};
    case TBCRecordKind::InjectionGroup:
      return {F("InjGrpName"), F("InjGrpNumGens"), F("InjGrpNumLoads"), F("InjGrpNumSShunts"),
              S("GenMWMin", 1), S("GenMWMax", 1), S("GenMVRMin", 1), S("GenMVRMax", 1),
              F("InjGrpPctGenPF"), F("InjGrpPctLoadPF", 1), F("InjGrpPctSShuntPF"),
              S("InjGrpMaxVarInc"), S("InjGrpMaxVarDec"), F("PVInjGrpGenMW"),
              S("PVInjGrpGenMVR"), F("PVInjGrpLoadMW"), S("PVInjGrpLoadMVR"),
              S("InjGrpSShuntMVRMax", 1), S("InjGrpSShuntMVRMin", 1), S("InjGrpSShuntMVR"),
              S("InjGrpSShuntMW"), F("InjGrpTotalMW"), S("InjGrpTotalMVR")};
    case TBCRecordKind::Interface:
      // FGLimA covers eight limits in one field, locations 0 to 7, captioned "Limit A" to "Limit
      // H".
      return {F("FGName"), S("FGMW"), F("FGPercent"), S("FGLimA", 7, BaseCaseRecordTypesC::Limit),
              F("IntLPEnforceMWEquality")};
    case TBCRecordKind::InterfaceElement:
      return {S("FGMW")};
    case TBCRecordKind::Nomogram:
      return {F("FGName"), F("FGMW", 1), F("FGPercent")};
    case TBCRecordKind::AreaTransaction:
      return {F("MWTRSched", 0, true, BaseCaseRecordTypesC::Fixed, u"MW Transfer")};
  }
  return {};
}

// Builds the caption of one location. The caller must have checked the location against Highest,
// since several branches index fixed arrays with it directly; SGGetFieldAvail makes that check
// before calling.
std::u16string Caption(const TBCRecordField& f, std::uint16_t id, int location,
                       const TKyObjectClass* element) {
  const std::u16string plain = FieldTypeCaption(id);
  static constexpr const char16_t* kLetters[] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H"};
  // Locations count from 0 but are shown from 1, so location 2 of a bid field becomes "Bid Point
  // 3" followed by the plain caption.
  const auto number = [location] { return UTF8ToWide(std::to_string(location + 1)); };
  switch (f.Caption) {
    case BaseCaseRecordTypesC::Element: {
      if (element) {
        int highest = 0;
        // The element class's own upper limit is received in a local and dropped: the record's
        // Highest decides the range. An empty answer falls through to the plain caption.
        std::u16string c = element->SGGetFieldAvail(id, location, highest, nullptr);
        if (!c.empty()) return c;
      }
      return plain;
    }
    case BaseCaseRecordTypesC::FromToEnd: return plain + (location == 0 ? u" at From End" : u" at To End");
    case BaseCaseRecordTypesC::FromToBus: return plain + (location == 0 ? u" at From Bus" : u" at To Bus");
    case BaseCaseRecordTypesC::RectInv: return plain + (location == 0 ? u" at Rectifier Bus" : u" at Inverter Bus");
    case BaseCaseRecordTypesC::Rating:
      // Location 0 gives "Limit A" and location 7 "Limit H", followed by the current apparent
      // power unit text.
      return u"Limit " + std::u16string(kLetters[location]) + u" " + ApparentPowerUnitText();
    case BaseCaseRecordTypesC::Limit:
      return u"Limit " + std::u16string(kLetters[location]) + u" " + RealPowerUnitText();
    case BaseCaseRecordTypesC::BidPoint: return u"Bid Point " + number() + u" " + plain;
    case BaseCaseRecordTypesC::ShuntParts: {
      // One entry for each location of a field declared with Highest 3. Raising Highest for this
      // style means extending this array too.
      static constexpr const char16_t* kParts[] = {u" (total)", u" (switched)", u" (bus)",
                                                   u" (line)"};
      return plain + kParts[location];
    }
    case BaseCaseRecordTypesC::OwnerShare: return plain + u" " + number();
    case BaseCaseRecordTypesC::OwnerPercent: return u"Owner " + number() + u" " + plain;
    // The low value keeps the unadorned caption; only location 1 gets a suffix.
    case BaseCaseRecordTypesC::LowHigh: return location == 0 ? plain : plain + u" High";
    case BaseCaseRecordTypesC::MinMax: return (location == 0 ? u"Minimum " : u"Maximum ") + plain;
    case BaseCaseRecordTypesC::MTDCCount: {
      static constexpr const char16_t* kParts[] = {u" Converters", u" DC Buses", u" DC Lines"};
      return plain + kParts[location];
    }
    case BaseCaseRecordTypesC::LoadMult: return location == 0 ? u"Load Mult MW" : u"Load Mult MVAR";
    // Without a text the plain caption is used, so a Fixed field with a null Text still has a
    // name.
    case BaseCaseRecordTypesC::Fixed: return f.Text ? std::u16string(f.Text) : plain;
    // The text goes in front of the plain caption, and a null text adds nothing.
    case BaseCaseRecordTypesC::Prefix: return std::u16string(f.Text ? f.Text : u"") + plain;
  }
  return plain;
}

// The class of the present-case object that a record of this kind mirrors. Captions, headers and
// descriptions of fields with the Element style are asked from it.
const TKyObjectClass* ElementClassOf(TBCRecordKind kind) {
  switch (kind) {
    case TBCRecordKind::Bus: return &TBus::StaticClass();
    case TBCRecordKind::Load: return &TBusLoad::StaticClass();
    case TBCRecordKind::Shunt: return &TSwitchedSHunt::StaticClass();
    case TBCRecordKind::Gen: return &TGen::StaticClass();
    case TBCRecordKind::Branch: return &TTRLine::StaticClass();
    case TBCRecordKind::Transformer: return &TXFormer::StaticClass();
    case TBCRecordKind::DCLine: return &TDCLine::StaticClass();
    case TBCRecordKind::MTDC: return &TMultiTerminalDC::StaticClass();
    case TBCRecordKind::Area: return &TArea::StaticClass();
    case TBCRecordKind::Zone: return &TZone::StaticClass();
    case TBCRecordKind::Substation: return &TSubstation::StaticClass();
    case TBCRecordKind::SuperArea: return &TSuperArea::StaticClass();
    case TBCRecordKind::Owner: return &TOwnerObject::StaticClass();
    case TBCRecordKind::InjectionGroup: return &TInjectionGroup::StaticClass();
    case TBCRecordKind::Interface: return &TInterface::StaticClass();
    case TBCRecordKind::InterfaceElement: return &TInterfaceElement::StaticClass();
    case TBCRecordKind::Nomogram: return &TNomogram::StaticClass();
    case TBCRecordKind::AreaTransaction: return &TStudyTrans::StaticClass();
  }
  return nullptr;
}

// One row of the kind table, from which BaseCaseRecordClass builds a record class.
struct TKindSpec {
  TBCRecordKind Kind;
  const char* ClassName;
  // An empty name makes objectName() fall back to the answer of the base class, as for owners.
  const char* ObjectName;
  // Passed to the record class as usesAreaZoneFilter. It is set for buses, devices, branches and
  // DC records, and clear for groups, interfaces, nomograms and transactions.
  bool AreaZoneFilter;
};

// The rows must stand in the same order as the values of TBCRecordKind, because
// BaseCaseRecordClass builds its array in this order and then indexes it with the kind's numeric
// value. A new kind needs a row here at its matching position as well as cases in FieldsOf,
// ElementClassOf and ListBaseCaseRecords.
constexpr TKindSpec kKinds[] = {
    {TBCRecordKind::Bus, "TBCBus", "BaseCaseBus", true},
    {TBCRecordKind::Load, "TBCLoad", "BaseCaseLoad", true},
    {TBCRecordKind::Shunt, "TBCSwitchedShunt", "BaseCaseSwitchedShunt", true},
    {TBCRecordKind::Gen, "TBCGen", "BaseCaseGen", true},
    {TBCRecordKind::Branch, "TBCTRLine", "BaseCaseBranch", true},
    {TBCRecordKind::Transformer, "TBCXFormer", "BaseCaseTransformer", true},
    {TBCRecordKind::DCLine, "TBCDCLine", "BaseCaseDCLine", true},
    {TBCRecordKind::MTDC, "TBCMTDCRecord", "BaseCaseMultiterminalDCRecord", true},
    {TBCRecordKind::Area, "TBCArea", "BaseCaseArea", false},
    {TBCRecordKind::Zone, "TBCZone", "BaseCaseZone", false},
    {TBCRecordKind::Substation, "TBCSubstation", "BaseCaseSubstation", false},
    {TBCRecordKind::SuperArea, "TBCSuperArea", "BaseCaseSuperArea", false},
    {TBCRecordKind::Owner, "TBCOwner", "", false},
    {TBCRecordKind::InjectionGroup, "TBCInjectionGroup", "BaseCaseInjectionGroup", false},
    {TBCRecordKind::Interface, "TBCInterface", "BaseCaseInterface", false},
    {TBCRecordKind::InterfaceElement, "TBCInterfaceElement", "BaseCaseInterfaceElement", false},
    {TBCRecordKind::Nomogram, "TBCNomogram", "BaseCaseNomogram", false},
    {TBCRecordKind::AreaTransaction, "TBCStudyTrans", "BaseCaseAreaTransaction", false},
};
// Sized from the table, so the array of classes grows with it.
constexpr std::size_t kKindCount = std::size(kKinds);

// The present area or zone an area or zone record is linked to: looked up in the case the
// base case is linked to by the record's key and taken only when it points to the record
// (a group deleted since the last relink is not found); null while unlinked.
const TBusGroup* PresentGroupOf(const TBCKeptValues& record) {
  const TPSBaseCase* bc = GetBaseCase();
  const TPowerSystem* ps = bc ? bc->Case() : nullptr;
  // A null Kind casts to null as well, so a record that CompleteBaseCaseCapture has not yet given
  // its kind finds no group.
  const auto* kind = dynamic_cast<const TBaseCaseRecordClass*>(record.Kind);
  // Link status 0 is the one accepted as linked; any other value returns null before a lookup is
  // tried.
  if (!ps || !kind || record.GetLinkStatus() != 0) return nullptr;
  // The lookup has to use the same key as the linking did: names with the secondary key, numbers
  // otherwise.
  const bool byName = bc->KeyKind() == KyBaseCaseKeySecondary;
  const TBusGroup* group = nullptr;
  if (kind->Kind() == TBCRecordKind::Area)
    group = byName ? ps->GetAreaByName(record.Name) : ps->GetAreaByNumber(record.Number);
  else if (kind->Kind() == TBCRecordKind::Zone)
    group = byName ? ps->GetZoneByName(record.Name) : ps->GetZoneByNumber(record.Number);
  // The back pointer settles it. A group that merely carries the same number or name, but points
  // to another record or to none, is rejected.
  return group && group->GetBaseCaseRecord() == &record ? group : nullptr;
}

// A group record meets the filter by the present group it is linked to.
bool GroupRecordMeets(const TBCKyDataObject* record) {
  // The cast also gives null for a null record, so a bus whose area or zone record was not found
  // is not hidden for that reason.
  const auto* kept = dynamic_cast<const TBCKeptValues*>(record);
  if (!kept) return true;
  // An unlinked record passes a null group on, and BaseCaseGroupMeetsFilter decides what that
  // means.
  return BaseCaseGroupMeetsFilter(PresentGroupOf(*kept));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The types

TBaseCaseRecordClass::TBaseCaseRecordClass(std::string className, std::string objectName,
                                           const TKyObjectClass* elementClass,
                                           TBCRecordKind kind, std::vector<TBCRecordField> fields,
                                           bool usesAreaZoneFilter)
    : TBCKyDataObjectClass(
          TKyObjectClassSpec{std::move(className), &TBCKyDataObject::StaticClass(), {}, {}, {}},
          elementClass),
      objectName_(std::move(objectName)),
      kind_(kind),
      fields_(std::move(fields)),
      usesAreaZoneFilter_(usesAreaZoneFilter) {
  // Resolves each variable name to its field id once. Later lookups and the capture go over rows_
  // alone, so a field left out here has no caption from this class and is not captured.
  for (const TBCRecordField& f : fields_)
    if (const std::optional<std::uint16_t> id = FindFieldTypeByVariableName(f.Variable))
      rows_.push_back({f, *id});
}

// The class keeps an empty name as given and substitutes the inherited one on each call.
std::string TBaseCaseRecordClass::objectName() const {
  return objectName_.empty() ? TBCKyDataObjectClass::objectName() : objectName_;
}

// Searches the rows in order and returns the first match, or null when the kind does not have the
// field. The pointer refers into rows_ and is not owned by the caller.
const TBaseCaseRecordClass::TRow* TBaseCaseRecordClass::FindRow(std::uint16_t fieldType) const {
  for (const TRow& row : rows_)
    if (row.Id == fieldType) return &row;
  return nullptr;
}

// Returns the caption of a location, or an empty string if the location is out of range. The
// highest location is set before the range test, so a caller learns it even from a bad location:
// LineAMVA at location 8 sets 7 and returns an empty string. Fields without a row go to the base
// class.
std::u16string TBaseCaseRecordClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                     int& highestLocation,
                                                     const IKyObjectDataModel* model) const {
  if (const TRow* row = FindRow(fieldType)) {
    highestLocation = row->Field.Highest;
    if (location < 0 || location > row->Field.Highest) return {};
    return Caption(row->Field, fieldType, location, GetElementClass());
  }
  return TBCKyDataObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

// Gives the short form for column headings. For a branch's LineMW at location 1 the heading is "To
// " plus the plain caption, where SGGetFieldAvail gives the plain caption plus " at To End".
std::u16string TBaseCaseRecordClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                    const IKyObjectDataModel* model) const {
  const TRow* row = FindRow(fieldType);
  if (!row) return TBCKyDataObjectClass::SGGetColHeader(fieldType, location, model);
  const std::u16string plain = FieldTypeCaption(fieldType);
  switch (row->Field.Caption) {
    case BaseCaseRecordTypesC::FromToEnd:
    case BaseCaseRecordTypesC::FromToBus: return (location == 0 ? u"From " : u"To ") + plain;
    case BaseCaseRecordTypesC::RectInv: return (location == 0 ? u"Rect " : u"Inv ") + plain;
    case BaseCaseRecordTypesC::MTDCCount: {
      static constexpr const char16_t* kParts[] = {u"Num Conv", u"Num Buses", u"Num Lines"};
      // The location is tested here because this path does not pass through the range check in
      // SGGetFieldAvail. Anything outside 0 to 2 gets the plain caption.
      return location >= 0 && location <= 2 ? kParts[location] : plain;
    }
    case BaseCaseRecordTypesC::Element:
      if (const TKyObjectClass* element = GetElementClass()) {
        // The element class is asked first, so a record's column is headed like the same column of
        // the present object; an empty heading falls back to the plain caption.
        std::u16string header = element->SGGetColHeader(fieldType, location, model);
        if (!header.empty()) return header;
      }
      return plain;
    default: {
      // The remaining styles use the full caption as heading, which also means an empty heading
      // for a location out of range.
      int highest = 0;
      return SGGetFieldAvail(fieldType, location, highest, model);
    }
  }
}

std::u16string TBaseCaseRecordClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  const TRow* row = FindRow(fieldType);
  const TKyObjectClass* element = GetElementClass();
  // Only fields captioned by the element class borrow its description. Fields with another caption
  // style, and those where the element has no text, use the description of the base class.
  if (row && row->Field.Caption == BaseCaseRecordTypesC::Element && element) {
    std::u16string text = element->sgGetFieldDescription(fieldType, location);
    if (!text.empty()) return text;
  }
  return TBCKyDataObjectClass::sgGetFieldDescription(fieldType, location);
}

// Copies the non-native fields from the present object into the record, as a number where the
// field is real and the element reports a valid value, and as text otherwise. It only appends, and
// what is already kept for a field and location wins, so running it twice on a record adds no
// duplicates.
void TBaseCaseRecordClass::CaptureKeptFields(TBCKyDataObject& record,
                                             const TKyObject& element) const {
  // Read once, so the powers of one record are all divided by the same base.
  const double sb = GetDisplaySBase();
  for (const TRow& row : rows_) {
    if (row.Field.Native) continue;
    const bool numeric = KyFieldCapRec(row.Id).Kind == KyFieldKindReal;
    for (int loc = 0; loc <= row.Field.Highest; ++loc) {
      // Leaves alone a value stored earlier, whether as number or as text.
      if (record.FindKept(row.Id, loc) || record.FindKeptText(row.Id, loc)) continue;
      bool valid = false;
      // The element is asked for a number only if the field is real; integer and text fields go
      // straight to the text branch with valid still false.
      const double value =
          numeric ? static_cast<double>(element.SGGetValue(row.Id, loc, 0, valid)) : 0.0;
      if (numeric && valid) {
        // With a base of 100, a generator output of 150 MW is kept as 1.5 with the scaled mark. A
        // base of 0 gives 0 and avoids the division.
        const double kept = row.Field.Scaled ? (sb != 0 ? value / sb : 0.0) : value;
        record.KeptValues.push_back({row.Id, loc, kept, row.Field.Scaled});
        continue;
      }
      // Reached by non-real fields and by real ones whose value was not valid, so a blank or
      // special text is kept as the element shows it.
      std::string text = element.SGGetField(row.Id, loc, 0, 0);
      // Bid points and owner shares end at the first empty one.
      const bool list = row.Field.Caption == BaseCaseRecordTypesC::BidPoint || row.Field.Caption == BaseCaseRecordTypesC::OwnerShare ||
                        row.Field.Caption == BaseCaseRecordTypesC::OwnerPercent;
      // Leaves the loop over locations, not the one over rows. If a bid curve has points at
      // locations 0 to 2 and location 3 comes back blank, three are kept and locations 4 to 50 are
      // not asked for.
      if (list && TrimCopy(text).empty()) break;
      // A number the element leaves blank (a substation without area) reads 0.
      if (KyFieldCapRec(row.Id).Kind == KyFieldKindInteger && TrimCopy(text).empty())
        text.assign(1, '0');
      record.KeptTexts.push_back({row.Id, loc, std::move(text)});
    }
  }
}

// The classes are all built on the first call, in a function-local static, so initialisation
// happens once even with several threads. They live until the program ends at fixed addresses,
// which the records' Kind pointers and AsBaseCaseRecordClass depend on.
const TBaseCaseRecordClass& BaseCaseRecordClass(TBCRecordKind kind) {
  static const std::array<std::unique_ptr<TBaseCaseRecordClass>, kKindCount> classes = [] {
    std::array<std::unique_ptr<TBaseCaseRecordClass>, kKindCount> list;
    for (std::size_t i = 0; i < kKindCount; ++i)
      list[i] = std::make_unique<TBaseCaseRecordClass>(
          kKinds[i].ClassName, kKinds[i].ObjectName, ElementClassOf(kKinds[i].Kind),
          kKinds[i].Kind, FieldsOf(kKinds[i].Kind), kKinds[i].AreaZoneFilter);
    return list;
  }();
  // Uses the kind's numeric value as index, which is correct only while kKinds follows the order
  // of the enum.
  return *classes[static_cast<std::size_t>(kind)];
}

// Lists the classes in the order of kKinds. The pointers refer to the shared instances and must
// not be deleted.
std::vector<const TKyObjectClass*> BaseCaseRecordClasses() {
  std::vector<const TKyObjectClass*> list;
  for (const TKindSpec& spec : kKinds) list.push_back(&BaseCaseRecordClass(spec.Kind));
  return list;
}

// Recognises a class by address, not by name, so only the shared instances match. Any other class,
// including that of a present object, gives null.
const TBaseCaseRecordClass* AsBaseCaseRecordClass(const TKyObjectClass& cls) {
  for (const TKindSpec& spec : kKinds)
    if (&cls == &BaseCaseRecordClass(spec.Kind)) return &BaseCaseRecordClass(spec.Kind);
  return nullptr;
}

// The records' types.
const TBCKyDataObjectClass& TBCBus::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::Bus);
}
const TKyObjectClass& TBCBus::Class() const { return StaticClass(); }
const TBCKyDataObjectClass& TBCBusLoad::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::Load);
}
const TKyObjectClass& TBCBusLoad::Class() const { return StaticClass(); }
const TBCKyDataObjectClass& TBCSwitchedSHunt::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::Shunt);
}
const TKyObjectClass& TBCSwitchedSHunt::Class() const { return StaticClass(); }
const TBCKyDataObjectClass& TBCGen::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::Gen);
}
const TKyObjectClass& TBCGen::Class() const { return StaticClass(); }
const TBCKyDataObjectClass& TBCTRLine::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::Branch);
}
const TBCKyDataObjectClass& TBCXFormer::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::Transformer);
}
const TKyObjectClass& TBCXFormer::Class() const { return StaticClass(); }
const TBCKyDataObjectClass& TBCDCLine::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::DCLine);
}
const TBCKyDataObjectClass& TBCMTDCRecord::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::MTDC);
}
// This class answers with the Owner kind, whose registered class name is TBCOwner.
const TBCKyDataObjectClass& TBCPSSubsystem::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::Owner);
}
const TKyObjectClass& TBCPSSubsystem::Class() const { return StaticClass(); }
const TBCKyDataObjectClass& TBCInjectionGroup::StaticClass() {
  return BaseCaseRecordClass(TBCRecordKind::InjectionGroup);
}
// One C++ type serves several kinds, such as areas, zones, substations, interfaces and nomograms,
// so the class comes from the Kind pointer set during the capture. Until that is set, the record
// reports the general base record class.
const TKyObjectClass& TBCKeptValues::Class() const {
  return Kind ? *Kind : TBCKyDataObject::StaticClass();
}

// Narrows which kept numbers of area, zone and substation records count as numeric values. For the
// other kinds, and for fields without a kept number, the base class answers unchanged.
long double TBCKeptValues::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                      bool& valid) const {
  const auto* kind = dynamic_cast<const TBaseCaseRecordClass*>(Kind);
  const bool busGroup = kind && (kind->Kind() == TBCRecordKind::Area ||
                                 kind->Kind() == TBCRecordKind::Zone ||
                                 kind->Kind() == TBCRecordKind::Substation);
  if (busGroup && FindKept(fieldType, location)) {
    // The ids are looked up once, on the first such request, and kept for the rest of the run.
    // Names without an id are left out.
    static const std::vector<std::uint16_t> numeric = [] {
      std::vector<std::uint16_t> ids;
      for (const char* v :
           {"BGGenAGCRangeUp", "BGGenAGCRangeDown", "BGGenMVRRangeUp", "BGGenMVRRangeDown",
            "BGMinNominalKV", "BGMaxNominalKV", "BGMinPUVolt", "BGMaxPUVolt", "BGAVGPUVolt",
            "BGMinVoltDeg", "BGMaxVoltDeg", "BGAvgVoltDeg", "BGMinVoltRad", "BGMaxVoltRad",
            "BGMAvgVoltRad", "sgBGNDeadBus", "BGMinGenericSensP", "BGMaxGenericSensP",
            "BGAvgGenericSensP", "BGMinGenericSensQ", "BGMaxGenericSensQ", "BGAVGGenericSensQ"})
        if (const std::optional<std::uint16_t> id = FindFieldTypeByVariableName(v))
          ids.push_back(*id);
      return ids;
    }();
    // A kept number outside the list is reported as not valid, with 0 returned. So an area's kept
    // BGLoadMW gives valid = false here, while its BGMinPUVolt goes on to the base class and
    // returns its value.
    if (std::find(numeric.begin(), numeric.end(), fieldType) == numeric.end()) {
      valid = false;
      return 0;
    }
  }
  return TBCKyDataObject::SGGetValue(fieldType, location, mode, valid);
}

// ---------------------------------------------------------------------------------------
// The area/zone filter

bool TBCBus::MeetsAreaZoneFilter() const {
  // Both the area and the zone must pass; failing either one hides the bus and whatever takes its
  // answer from it.
  return GroupRecordMeets(AreaRecord) && GroupRecordMeets(ZoneRecord);
}

bool TBCPSShuntObject::MeetsAreaZoneFilter() const {
  // The answer is that of the device's bus. A device whose bus link is not set passes.
  return !BusRecord || BusRecord->MeetsAreaZoneFilter();
}

// One passing end is enough, so a tie between a shown and a hidden area stays listed. With both
// ends unlinked the branch passes, but with one end linked that end alone decides.
bool TBCTRLine::MeetsAreaZoneFilter() const {
  if (!FromRecord && !ToRecord) return true;
  return (FromRecord && FromRecord->MeetsAreaZoneFilter()) ||
         (ToRecord && ToRecord->MeetsAreaZoneFilter());
}

// Takes the answer of its branch record. The link is set in CompleteBaseCaseCapture, and without
// it the transformer passes.
bool TBCXFormer::MeetsAreaZoneFilter() const { return !Branch || Branch->MeetsAreaZoneFilter(); }

// Same rule as for a branch, with the rectifier and inverter buses as the two ends.
bool TBCDCLine::MeetsAreaZoneFilter() const {
  if (!RectifierRecord && !InverterRecord) return true;
  return (RectifierRecord && RectifierRecord->MeetsAreaZoneFilter()) ||
         (InverterRecord && InverterRecord->MeetsAreaZoneFilter());
}

// ---------------------------------------------------------------------------------------
// Listing

std::vector<TKyObject*> ListBaseCaseRecords(TPowerSystem& ps, const TBaseCaseRecordClass& cls) {
  // Returns raw pointers to records that the base case holds. The caller must not delete them or
  // use them after the base case is replaced or cleared. Without a base case the list is empty.
  std::vector<TKyObject*> list;
  TPSBaseCase* bc = GetBaseCase();
  if (!bc) return list;
  // The statuses answer the present case.
  bc->LinkToCase(ps);
  // Appends the records of any container of smart pointers. Loads, branches and similar tables
  // hold entries with a record inside, so they need loops of their own.
  auto all = [&list](const auto& records) {
    for (const auto& r : records) list.push_back(r.get());
  };
  switch (cls.Kind()) {
    case TBCRecordKind::Bus: all(bc->Buses()); break;
    case TBCRecordKind::Load:
      for (const auto& e : bc->Loads()) list.push_back(e.Rec.get());
      break;
    case TBCRecordKind::Shunt:
      for (const auto& e : bc->Shunts()) list.push_back(e.Rec.get());
      break;
    case TBCRecordKind::Gen:
      for (const auto& e : bc->Gens()) list.push_back(e.Rec.get());
      break;
    case TBCRecordKind::Branch:
      for (const auto& e : bc->Branches()) list.push_back(e.Rec.get());
      break;
    case TBCRecordKind::Transformer:
      // Transformer records hang on their branch entries, and branches without one are skipped.
      // The list can therefore be shorter than that of the branches, and positions in the two do
      // not correspond.
      for (const auto& e : bc->Branches())
        if (e.XFormer) list.push_back(e.XFormer.get());
      break;
    case TBCRecordKind::DCLine:
      for (const auto& e : bc->DCLines()) list.push_back(e.Rec.get());
      break;
    case TBCRecordKind::MTDC: all(bc->MTDCRecords()); break;
    case TBCRecordKind::Area: all(bc->Areas()); break;
    case TBCRecordKind::Zone: all(bc->Zones()); break;
    case TBCRecordKind::Substation: all(bc->Substations()); break;
    case TBCRecordKind::SuperArea: all(bc->SuperAreas()); break;
    case TBCRecordKind::Owner: all(bc->Owners()); break;
    case TBCRecordKind::InjectionGroup: all(bc->InjectionGroups()); break;
    case TBCRecordKind::Interface:
      for (const auto& e : bc->Interfaces()) list.push_back(e.Record.get());
      break;
    case TBCRecordKind::InterfaceElement:
      // Flattens the elements of all interfaces into one list, interface by interface.
      for (const auto& e : bc->Interfaces()) all(e.ElementRecords);
      break;
    case TBCRecordKind::Nomogram: all(bc->Nomograms()); break;
    case TBCRecordKind::AreaTransaction:
      // There is one list of transactions per area; they are joined in area order.
      for (const auto& transactions : bc->StudyTransactions()) all(transactions);
      break;
  }
  return list;
}

// ---------------------------------------------------------------------------------------
// Completing a capture

namespace {

// The flow records of a zone or area record: one per neighbouring group over the ties and,
// for areas, per area it trades with, in that order.
void CaptureFlows(TBCKeptValues& record, TBusGroup& group, TArea* area) {
  // Read once so that every flow of the record is computed with the same power flow model.
  const bool dc = TPowerSystem::UseDCApprox();
  // Flows are rebuilt from scratch, unlike the kept fields, which are only added to. The duplicate
  // check below also relies on starting empty.
  record.Flows.clear();
  std::vector<TBusGroup*> others = group.GetNeighbourGroups();
  if (area) {
    // An area may trade with another it has no tie to, so trading partners are added to the tie
    // neighbours. The area itself and groups already in the list are left out.
    std::vector<TArea*> trading;
    area->AddTradingAreas(trading, true);
    for (TArea* other : trading)
      if (other != area && std::find(others.begin(), others.end(), other) == others.end())
        others.push_back(other);
  }
  // Day and time are fetched before the loop, so the scheduled transfers of all partners refer to
  // the same moment.
  const int day = TTesSimulationOptions::getCurrentDay();
  const double time = static_cast<double>(TTesSimulationOptions::getCurrentTime());
  for (TBusGroup* other : others) {
    // Flows are identified by the other group's number: a null group is skipped, and so is a
    // second one whose number already has a flow.
    if (!other || record.FindFlow(other->GetNumber())) continue;
    TBCInterBusGroup flow;
    flow.Other = other->GetNumber();
    // The third argument selects the quantity: 1 for MW, 2 for Mvar and 0 for MVA.
    group.GetInterchangeWith(other, dc, 1, flow.MW);
    group.GetInterchangeWith(other, dc, 2, flow.Mvar);
    group.GetInterchangeWith(other, dc, 0, flow.MVA);
    // Scheduled and study transfers exist only between areas. A zone record comes in with a null
    // area, so its flows keep the default values of those two members.
    if (const auto* otherArea = dynamic_cast<const TArea*>(other); area && otherArea) {
      flow.ScheduledMW = area->GetMWTransactionFlowTo(otherArea, std::nullopt, true, day, time);
      flow.StudyMW = area->GetStudyTransactionMW(otherArea);
    }
    record.Flows.push_back(flow);
  }
}

}  // namespace

// Fills records that must already have been created from this same case. Partners are matched by
// position, not by number or name, so the case must not have gained, lost or reordered objects in
// between. Several loops are bounded by the base case's count alone and rely on this. The order of
// the steps matters too: the area and zone maps must be complete before the buses are linked.
void CompleteBaseCaseCapture(TPSBaseCase& bc, TPowerSystem& ps) {
  auto kind = [](TBCRecordKind k) -> const TBaseCaseRecordClass& { return BaseCaseRecordClass(k); };
  // Sets the kind as well as the fields, for records whose class is known only through Kind.
  // Records with a C++ type of their own, such as buses and generators, call CaptureKeptFields
  // directly.
  auto keep = [](TBCKeptValues& r, const TBaseCaseRecordClass& cls, const TKyObject& element) {
    r.Kind = &cls;
    cls.CaptureKeptFields(r, element);
  };
  // Groups, by the same index as the case's tables.
  std::unordered_map<std::int32_t, const TBCKyDataObject*> areaByNumber, zoneByNumber;
  // Also fills the map that the bus loop uses to find its area record.
  for (std::size_t i = 0; i < bc.Areas().size() && i < ps.Areas().size(); ++i) {
    TBCKeptValues& r = *bc.Areas()[i];
    keep(r, kind(TBCRecordKind::Area), *ps.Areas()[i]);
    // emplace does not overwrite, so if two areas shared a number, the first would stay in the
    // map.
    areaByNumber.emplace(r.Number, &r);
    // The transactions are stored per area under the same index as the area, and are paired by
    // position within it.
    const auto& transactions = bc.StudyTransactions()[i];
    const auto& present = ps.Areas()[i]->StudyTransactions();
    for (std::size_t t = 0; t < transactions.size() && t < present.size(); ++t)
      keep(*transactions[t], kind(TBCRecordKind::AreaTransaction), *present[t]);
  }
  for (std::size_t i = 0; i < bc.Zones().size(); ++i) {
    TBCKeptValues& r = *bc.Zones()[i];
    // GetZone counts from 1, so record 0 belongs to GetZone(1). Substations, super areas and
    // owners below are fetched from 0.
    keep(r, kind(TBCRecordKind::Zone), *ps.GetZone(static_cast<int>(i) + 1));
    zoneByNumber.emplace(r.Number, &r);
  }
  // Zone-to-zone, then area-to-area flows (over up-to-date tie lists).
  ps.EnsureGroupsLinked();
  // Zones have no trading partners, hence the null area: their flows come from ties alone.
  for (std::size_t i = 0; i < bc.Zones().size(); ++i)
    CaptureFlows(*bc.Zones()[i], *ps.GetZone(static_cast<int>(i) + 1), nullptr);
  // The same area is passed twice, as the group for the tie flows and as the area for trading
  // partners and scheduled transfers.
  for (std::size_t i = 0; i < bc.Areas().size() && i < ps.Areas().size(); ++i)
    CaptureFlows(*bc.Areas()[i], *ps.Areas()[i], ps.Areas()[i]);
  for (std::size_t i = 0; i < bc.Substations().size(); ++i)
    keep(*bc.Substations()[i], kind(TBCRecordKind::Substation),
         *ps.GetSubstation(static_cast<int>(i)));
  for (std::size_t i = 0; i < bc.SuperAreas().size(); ++i)
    keep(*bc.SuperAreas()[i], kind(TBCRecordKind::SuperArea),
         *ps.GetSuperArea(static_cast<int>(i)));
  for (std::size_t i = 0; i < bc.Owners().size(); ++i)
    kind(TBCRecordKind::Owner)
        .CaptureKeptFields(*bc.Owners()[i], *ps.Owners().GetOwner(static_cast<int>(i)));
  for (std::size_t i = 0; i < bc.InjectionGroups().size(); ++i)
    kind(TBCRecordKind::InjectionGroup)
        .CaptureKeptFields(*bc.InjectionGroups()[i], *ps.GetInjectionGroup(static_cast<int>(i)));
  // Buses with their devices.
  std::size_t load = 0, shunt = 0;
  // The load and shunt counters are not reset per bus, because the base case holds these devices
  // in single tables in bus order. If the first bus has two loads and the second one, they take
  // entries 0, 1 and 2. Skipping a device here would shift all the later ones onto the wrong
  // record.
  for (std::size_t i = 0; i < bc.Buses().size(); ++i) {
    TBCBus& r = *bc.Buses()[i];
    const TBus& bus = *ps.Buses()[i];
    kind(TBCRecordKind::Bus).CaptureKeptFields(r, bus);
    // Uses the area number already stored in the bus record. An unknown number leaves the link
    // null, which the area/zone filter treats as passing.
    const auto area = areaByNumber.find(r.AreaNum);
    r.AreaRecord = area == areaByNumber.end() ? nullptr : area->second;
    const auto zone = zoneByNumber.find(r.ZoneNum);
    r.ZoneRecord = zone == zoneByNumber.end() ? nullptr : zone->second;
    for (const TBusLoad* l : bus.Loads()) {
      // The link to the bus record is what the device's area/zone filter follows. It stays valid
      // as long as the base case keeps its bus records.
      TBCBusLoad& lr = *bc.Loads()[load++].Rec;
      lr.BusRecord = &r;
      kind(TBCRecordKind::Load).CaptureKeptFields(lr, *l);
    }
    for (const TSwitchedSHunt* s : bus.SwitchedShunts()) {
      TBCSwitchedSHunt& sr = *bc.Shunts()[shunt++].Rec;
      sr.BusRecord = &r;
      kind(TBCRecordKind::Shunt).CaptureKeptFields(sr, *s);
      // Limits of a shunt that regulates generator Mvar are powers.
      if (sr.Regulates != 0) {
        // The table declares these three fields unscaled, since for a voltage-regulating shunt
        // they are voltages. Here they are converted afterwards: a limit of 50 Mvar on a base of
        // 100 becomes 0.5.
        const double sb = GetDisplaySBase();
        for (TBCKeptField& k : sr.KeptValues)
          for (const char* v : {"SSVHigh", "SSVLow", "SSRegVolt"})
            if (k.Field == FindFieldTypeByVariableName(v).value_or(0) && !k.Scaled) {
              // The value and its mark change together. The mark also stops a second run from
              // dividing again, as the capture does not replace values already kept.
              k.Value = sb != 0 ? k.Value / sb : 0.0;
              k.Scaled = true;
            }
      }
    }
  }
  // Turns a stored bus index into its record. A negative index or one past the end gives null, so
  // an end without a bus is left unlinked.
  auto busRecord = [&bc](int index) -> const TBCKyDataObject* {
    return index >= 0 && index < static_cast<int>(bc.Buses().size())
               ? bc.Buses()[static_cast<std::size_t>(index)].get()
               : nullptr;
  };
  for (std::size_t i = 0; i < bc.Gens().size(); ++i) {
    const auto& e = bc.Gens()[i];
    // The cast down is valid because the table holds TBCBus records, and a null stays null.
    // Generators find their bus by stored index, while loads and shunts are reached by walking the
    // buses.
    e.Rec->BusRecord = static_cast<const TBCBus*>(busRecord(e.BusIndex));
    kind(TBCRecordKind::Gen).CaptureKeptFields(*e.Rec, *ps.Gens()[i]);
  }
  std::size_t n = 0;
  // The present branches form a linked list, so a counter runs along with it to index the records.
  // Both must list the branches in the same order; the loop ends with the shorter one.
  for (TTRLine* branch = ps.FirstBranch(); branch && n < bc.Branches().size();
       branch = branch->NextBranch(), ++n) {
    const auto& e = bc.Branches()[n];
    e.Rec->FromRecord = busRecord(e.FromIndex);
    e.Rec->ToRecord = busRecord(e.ToIndex);
    kind(TBCRecordKind::Branch).CaptureKeptFields(*e.Rec, *branch);
    // Both sides are needed: a transformer record to fill and transformer data on the branch to
    // read. Otherwise neither the link nor the fields are set.
    if (e.XFormer && branch->XFData()) {
      e.XFormer->Branch = e.Rec.get();
      kind(TBCRecordKind::Transformer).CaptureKeptFields(*e.XFormer, *branch->XFData());
    }
  }
  for (std::size_t i = 0; i < bc.DCLines().size(); ++i) {
    const auto& e = bc.DCLines()[i];
    // These links carry the DC line's area/zone filter, as the from and to records do for a
    // branch.
    e.Rec->RectifierRecord = busRecord(e.RectifierIndex);
    e.Rec->InverterRecord = busRecord(e.InverterIndex);
    kind(TBCRecordKind::DCLine).CaptureKeptFields(*e.Rec, *ps.GetDCLine(static_cast<int>(i) + 1));
  }
  // MTDC records get their fields only; no bus link is set for them here.
  for (std::size_t i = 0; i < bc.MTDCRecords().size(); ++i)
    kind(TBCRecordKind::MTDC).CaptureKeptFields(*bc.MTDCRecords()[i],
                                                *ps.MTDCRecords().GetItem(static_cast<int>(i)));
  // Interfaces with their elements, nomograms.
  for (std::size_t i = 0; i < bc.Interfaces().size() && i < ps.Interfaces().size(); ++i) {
    const auto& e = bc.Interfaces()[i];
    const TInterface& present = *ps.Interfaces()[i];
    keep(*e.Record, kind(TBCRecordKind::Interface), present);
    // Elements are paired by position within their interface, up to the shorter of the two lists.
    for (std::size_t k = 0; k < e.ElementRecords.size() && k < present.Elements().size(); ++k)
      keep(*e.ElementRecords[k], kind(TBCRecordKind::InterfaceElement), *present.Elements()[k]);
  }
  for (std::size_t i = 0; i < bc.Nomograms().size() && i < ps.Nomograms().size(); ++i)
    keep(*bc.Nomograms()[i], kind(TBCRecordKind::Nomogram), *ps.Nomograms()[i]);
}

}  // namespace ky
