// The field protocol of DC lines: the line's identity and control data, both converters,
// the terminal buses' values, the results and the OPF settings, with their writes, toggles,
// limit marks and field lists. Location 0 is the rectifier end, location 1 the inverter end
// wherever a field has two. Values follow the case's difference-flow view (present, base
// case, difference) where the line keeps a base-case value.
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementKeyFields.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Field type ids.
constexpr std::uint16_t fBusNum = 1;
constexpr std::uint16_t fBusName = 2;
constexpr std::uint16_t fBusPUVolt = 3;
constexpr std::uint16_t fBusKVVolt = 4;
constexpr std::uint16_t fBusNomVolt = 5;
constexpr std::uint16_t fAreaNum = 33;
constexpr std::uint16_t fAreaName = 34;
constexpr std::uint16_t fZoneNum = 36;
constexpr std::uint16_t fZoneName = 37;
constexpr std::uint16_t fLineCircuit = 118;
constexpr std::uint16_t fLineStatus = 119;
constexpr std::uint16_t fDCLID = 166;
constexpr std::uint16_t fDCLMode = 167;
constexpr std::uint16_t fDCLMW = 168;
constexpr std::uint16_t fDCLMVR = 169;
constexpr std::uint16_t fDCLSetPoint = 170;
constexpr std::uint16_t fDCLSetVolt = 171;
constexpr std::uint16_t fDCLR = 172;
constexpr std::uint16_t fDCLMeter = 173;
constexpr std::uint16_t fBusPout = 361;
constexpr std::uint16_t fSubNum = 453;
constexpr std::uint16_t fSubName = 454;
constexpr std::uint16_t fSubID = 455;
constexpr std::uint16_t fDCLAlpha = 514;
constexpr std::uint16_t fDCLAlphaMin = 515;
constexpr std::uint16_t fDCLAlphaMax = 516;
constexpr std::uint16_t fDCLGamma = 517;
constexpr std::uint16_t fDCLGammaMin = 518;
constexpr std::uint16_t fDCLGammaMax = 519;
constexpr std::uint16_t fDCLRTR = 520;
constexpr std::uint16_t fDCLRTAP = 521;
constexpr std::uint16_t fDCLRTMN = 522;
constexpr std::uint16_t fDCLRTMX = 523;
constexpr std::uint16_t fDCLITR = 524;
constexpr std::uint16_t fDCLITAP = 525;
constexpr std::uint16_t fDCLITMN = 526;
constexpr std::uint16_t fDCLITMX = 527;
constexpr std::uint16_t fMTDCBusVolt = 571;
constexpr std::uint16_t fDCModeSwitchVolt = 812;
constexpr std::uint16_t fDCRComp = 813;
constexpr std::uint16_t fDCMargin = 814;
constexpr std::uint16_t fDCVMin = 815;
constexpr std::uint16_t fNumBridges = 816;
constexpr std::uint16_t fDCRC = 817;
constexpr std::uint16_t fDCXC = 818;
constexpr std::uint16_t fDCBaseAC = 819;
constexpr std::uint16_t fDCStep = 820;
constexpr std::uint16_t fBusNameNomVolt = 980;
constexpr std::uint16_t fDCLMaxSetVL = 1359;
constexpr std::uint16_t fDCLMinSetVL = 1360;
constexpr std::uint16_t fDCLLPControl = 1361;
constexpr std::uint16_t fDCLTransmissionCharge = 1362;
constexpr std::uint16_t fDCLLPIncludeMarginalLosses = 1365;
constexpr std::uint16_t fDCLSetPointSpecifiedEnd = 1369;
constexpr std::uint16_t fDCLSetPointMag = 1370;
constexpr std::uint16_t fIsOPFControl = 1420;
constexpr std::uint16_t fGEBusName = 2018;
constexpr std::uint16_t fDCName = 2767;

// The authority each row below carries. PutDataText does not look at it, so a row marked N is kept
// from change by whoever reads the field definitions and by there being no case for it in that
// switch.
constexpr int DCLineFieldsE = KyAuthorityEditable;
constexpr int DCLineFieldsN = KyAuthorityNever;
constexpr int DCLineFieldsK = KyAuthorityKeyField;

// Degrees per radian, about 57.2958. The firing angles are held in radians and shown in degrees,
// so reads multiply by it and writes divide: a text of 15 is held as about 0.2618.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// The fields answered by a terminal bus.
bool IsTerminalBusField(std::uint16_t t) {
  // These fields belong to the bus, not the line. The location picks the terminal, and the
  // question is then passed to that bus, so the line keeps no copy that could go stale.
  switch (t) {
    case fBusNum: case fBusName: case fBusNameNomVolt: case fBusPUVolt: case fBusKVVolt:
    case fBusNomVolt: case fAreaNum: case fAreaName: case fZoneNum: case fZoneName: case fSubNum:
    case fSubName: case fSubID: return true;
    default: return false;
  }
}

// The converter fields of both ends.
bool IsConverterField(std::uint16_t t) {
  // A field listed here skips the main switches in SGGetValue and PutDataText and is handled by
  // the per-end ones there. Adding a field means adding a case to both of those inner switches, as
  // their default is the tap step.
  return t == fNumBridges || t == fDCRC || t == fDCXC || t == fDCBaseAC || t == fDCStep;
}

// One row for each field the line declares. The second argument is 0 for a field with a single
// value and 1 for a field with a value at each end. A field answered in the switches below but not
// declared here, such as fLineStatus, is not found as a row of this class.
std::vector<TKyFieldDef> DCLineRows() {
  std::vector<TKyFieldDef> rows;
  rows.push_back(ElementFieldRow(fDCLID, 0, DCLineFieldsK));
  for (std::uint16_t t : {fDCLMode, fDCLSetPoint, fDCLSetVolt, fDCLR, fDCLMeter, fDCLAlpha,
                          fDCLAlphaMin, fDCLAlphaMax, fDCLGamma, fDCLGammaMin, fDCLGammaMax,
                          fDCLRTR, fDCLRTAP, fDCLRTMN, fDCLRTMX, fDCLITR, fDCLITAP, fDCLITMN,
                          fDCLITMX, fDCModeSwitchVolt, fDCRComp, fDCMargin, fDCVMin, fDCLMaxSetVL,
                          fDCLMinSetVL, fDCLLPControl, fDCLTransmissionCharge,
                          fDCLLPIncludeMarginalLosses, fDCLSetPointSpecifiedEnd, fDCLSetPointMag,
                          fDCName})
    rows.push_back(ElementFieldRow(t, 0, DCLineFieldsE));
  // Shown but not written: PutDataText has no case for it, so a write goes on to the parent class.
  rows.push_back(ElementFieldRow(fIsOPFControl, 0, DCLineFieldsN));
  // Values read through the terminal buses or computed from the solution. They have one value for
  // each end and cannot be edited from the line.
  for (std::uint16_t t : {fBusNum, fBusName, fBusNameNomVolt, fBusPUVolt, fBusKVVolt, fBusNomVolt,
                          fAreaNum, fAreaName, fZoneNum, fZoneName, fSubNum, fSubName, fSubID,
                          fDCLMW, fDCLMVR, fMTDCBusVolt, fBusPout})
    rows.push_back(ElementFieldRow(t, 1, DCLineFieldsN));
  for (std::uint16_t t : {fNumBridges, fDCRC, fDCXC, fDCBaseAC, fDCStep})
    rows.push_back(ElementFieldRow(t, 1, DCLineFieldsE));
  rows.push_back(ElementFieldRow(fGEBusName, 1, DCLineFieldsE));
  return rows;
}

// The end of a two-location field; none for another location.
std::optional<int> EndOf(int location) {
  // The gate before a location is used to pick a terminal or a converter. Callers must handle the
  // empty result, since a location such as 2 names no end.
  if (location == KyDCRectifier || location == KyDCInverter) return location;
  return std::nullopt;
}

// A real read from the text; none (the value kept) for a text that is no number.
std::optional<double> RealOf(const std::string& text) {
  // The separate ok flag is what tells a typed 0 from a text that cannot be read: "0" gives 0.0,
  // while "abc" gives no value and the caller leaves the field as it was.
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(TrimCopy(text), ok, 0);
  if (!ok) return std::nullopt;
  return v;
}

// The first character of the trimmed, upper-cased text; 0 for an empty text.
char DCLineFieldsFirstLetter(const std::string& text) {
  // Lets a user type a whole word, any case: " current" gives 'C'. The 0 for an empty text counts
  // as false, which callers use to keep the old value.
  const std::string u = UpperTrim(text);
  return u.empty() ? '\0' : u[0];
}

// Present text, or with a base-case value: kind 1 the base text, kind 2 both joined by "|"
// when they differ.
std::string ByKind(int kind, bool hasBase, const std::string& present, const std::string& base) {
  // Without a base-case record the kind is ignored and the base argument is not read, which is why
  // callers may pass an empty text for it. With one, a present "Rectifier" over a base "Inverter"
  // gives "Rectifier|Inverter" in the difference view, and just "Rectifier" when both agree.
  if (!hasBase) return present;
  if (kind == KyModelModeBaseCase) return base;
  if (kind == KyModelModeDifference && base != present) return present + "|" + base;
  return present;
}

// Takes the mode as an argument instead of reading the line's own, so the base-case mode and the
// next mode of a toggle can be put into words too.
std::string ModeTextOf(int mode) {
  std::string text;
  TDCLine::ModeText(mode, text);
  return text;
}

// The first letters, R and I, are the ones PutDataText tells apart when such a text is written
// back, so a changed wording must keep them.
const char* EndText(bool rectifier) { return rectifier ? "Rectifier" : "Inverter"; }

// Tells the user that a typed margin was out of range. It shows text only: the caller limits the
// value and notes the refusal, and does both even when messages are switched off.
void MarginMessage() {
  if (!ShowPutDataMessages()) return;
  const std::string key = "KYS_Msg_TherectifiermarginvaluemustbebetweenandItrepresent";
  std::u16string text;
  // The message is stored as five separate lines under the key with ":1" to ":5" added, so the
  // count starts at 1 and a newline goes before every line but the first.
  for (int k = 1; k <= 5; ++k) {
    if (k > 1) text += u"\n";
    text += GetMsgText("DCGlobals", key + ":" + std::to_string(k));
  }
  KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor and field lists

const TDCLineClass& TDCLine::StaticClass() {
  // Built once, on the first call, and then shared, so the reference returned stays valid. Asking
  // for the parent's descriptor inside the lambda makes sure that one is built first.
  static const TDCLineClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TDCLine";
    spec.Parent = &TKyBranchDataObject::StaticClass();
    spec.Fields = DCLineRows();
    // The ID is part of both keys because two lines may join the same pair of buses. Order
    // matters: the rectifier bus comes first, so ID 1 from bus 10 to bus 20 has the key 10, 20, 1.
    // The secondary key swaps the numbers for name and nominal voltage.
    spec.PrimaryKeyFields = {{fBusNum, 0}, {fBusNum, 1}, {fDCLID, 0}};
    spec.SecondaryKeyFields = {{fBusNameNomVolt, 0}, {fBusNameNomVolt, 1}, {fDCLID, 0}};
    return spec;
  }());
  return cls;
}

TSGFieldList TDCLineClass::NewRequiredFieldList() const {
  TSGFieldList list;
  // Control data and limits, one value each. The key fields are not in this list.
  for (std::uint16_t t : {fDCLMode, fDCLR, fDCLSetPoint, fDCLSetVolt, fDCLRTR, fDCLITR, fDCLRTAP,
                          fDCLRTMN, fDCLRTMX, fDCLITAP, fDCLITMN, fDCLITMX, fDCLAlpha, fDCLAlphaMin,
                          fDCLAlphaMax, fDCLGamma, fDCLGammaMin, fDCLGammaMax, fDCModeSwitchVolt,
                          fDCRComp, fDCMargin, fDCVMin})
    list.AddField(t, 0);
  // Each converter field is added for the rectifier and then the inverter, so the two ends of one
  // quantity sit next to each other in the list.
  for (std::uint16_t t : {fNumBridges, fDCRC, fDCXC, fDCBaseAC, fDCStep}) {
    list.AddField(t, 0);
    list.AddField(t, 1);
  }
  return list;
}

// Adds the fields of a file record in a fixed order, with the number of decimals for each. It
// works on the caller's list, which may already hold fields.
void TDCLineClass::addFileFormatFields(TSGFieldList& list) const {
  auto add = [&list](std::uint16_t t, int location, int decimals) {
    // A field already present keeps its place and its format, so calling this on a partly filled
    // list adds no duplicates. The location is part of the test, since the same field at the other
    // end is a separate entry.
    if (list.IndexOfField(t, location) >= 0) return;
    // A negative count means no format of its own, used for names, keys and words; otherwise the
    // field is 8 wide with that many decimals.
    if (decimals < 0)
      list.AddField(t, location);
    else
      list.AddFieldWithFormat(t, location, 8, decimals);
  };
  add(fDCName, 0, -1);
  // The option decides which key identifies the buses. Both ends use the same choice, so a record
  // does not mix numbers and names.
  const std::uint16_t bus = AuxKeyNameStyle() ? fBusNameNomVolt : fBusNum;
  add(bus, 0, -1);
  add(bus, 1, -1);
  add(fDCLID, 0, -1);
  add(fDCLMode, 0, -1);
  add(fDCLR, 0, 4);
  add(fDCLSetPoint, 0, 2);
  add(fDCLSetVolt, 0, 4);
  for (std::uint16_t t : {fDCLRTR, fDCLITR, fDCLRTAP, fDCLRTMN, fDCLRTMX, fDCLITAP, fDCLITMN,
                          fDCLITMX, fDCLAlpha, fDCLAlphaMin, fDCLAlphaMax, fDCLGamma, fDCLGammaMin,
                          fDCLGammaMax})
    add(t, 0, 5);
  for (std::uint16_t t : {fDCModeSwitchVolt, fDCRComp, fDCMargin, fDCVMin}) add(t, 0, 4);
  for (std::uint16_t t : {fNumBridges, fDCRC, fDCXC, fDCBaseAC}) {
    add(t, 0, 4);
    add(t, 1, 4);
  }
  // The tap step gets six decimals where the other converter fields get four: a step of 0.00625
  // would lose its last digit at four.
  add(fDCStep, 0, 6);
  add(fDCStep, 1, 6);
  add(fDCLLPControl, 0, 0);
  for (std::uint16_t t : {fDCLMinSetVL, fDCLMaxSetVL, fDCLTransmissionCharge, fDCLSetPointMag,
                          fDCLSetPointSpecifiedEnd})
    add(t, 0, 2);
  add(fDCLLPIncludeMarginalLosses, 0, -1);
}

void TDCLineClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  // The parent's fields come first, so the line's own follow them in the list.
  TPSElementClass::GetListOfCommonlyUsedFieldTypes(list);
  for (const auto& [t, location] : std::initializer_list<std::pair<std::uint16_t, int>>{
           {fDCName, 0}, {fBusNum, 0}, {fBusNum, 1}, {fBusName, 0}, {fBusName, 1}, {fDCLID, 0},
           {fDCLMode, 0}})
    list.AddField(t, location);
  list.AddFieldWithFormat(fDCLSetVolt, 0, 8, 4);
}

// ---------------------------------------------------------------------------------------
// Values

long double TDCLine::SGGetValue(std::uint16_t t, int location, int mode, bool& valid) const {
  // Assumed true and cleared on the paths with no answer, which then return 0. Since 0 is also a
  // real value, a caller must test valid before using the result. The mode argument is the case's
  // view (present, base case or difference), not the line's control mode in mode_.
  valid = true;
  const double base = GetDisplaySBase();
  const bool dc = TPowerSystem::UseDCApprox();
  if (IsTerminalBusField(t)) {
    // The bus is asked at location 0 because the line's location has done its work in picking the
    // terminal. The bus also sets valid, so an unanswered question there is passed on as such.
    const TBus* bus = EndOf(location) ? GetTerminal(location) : nullptr;
    if (bus) return bus->SGGetValue(t, 0, mode, valid);
    valid = false;
    return 0;
  }
  if (IsConverterField(t)) {
    const std::optional<int> end = EndOf(location);
    if (!end) {
      valid = false;
      return 0;
    }
    switch (t) {
      case fNumBridges: return GetBridges(*end);
      case fDCRC: return GetCommutatingResistance(*end);
      case fDCXC: return GetCommutatingReactance(*end);
      case fDCBaseAC: return GetBaseAC(*end);
      // Stands for fDCStep, the one converter field without a case of its own.
      default: return GetTapStep(*end);
    }
  }
  // This method is const but the terminal flow functions are not, so they are called through this
  // pointer.
  auto* self = const_cast<TDCLine*>(this);
  switch (t) {
    // The line status reads as the control mode. The two part ways on a write: PutDataText handles
    // fDCLMode and leaves fLineStatus to the parent. Both give the present mode whatever view is
    // asked for; SGGetFieldText brings in the base case.
    case fDCLMode: case fLineStatus: return mode_;
    case fDCLSetPoint: return GetSignedSetpointOf(mode);
    case fDCLSetVolt: return scheduledVoltage_;
    case fDCLR: return GetResistance();
    case fDCLMW:
    case fDCLMVR: {
      const TBus* bus = EndOf(location) ? GetTerminal(location) : nullptr;
      // Leaves the switch to the shared exit below, which clears valid, so a line without this
      // terminal shows no flow instead of a flow of 0.
      if (!bus) break;
      // The flows come per unit and are scaled by the display base: 1.5 on a base of 100 gives
      // 150.
      return (t == fDCLMW ? self->GetTerminalMWOf(mode, bus, dc) : self->GetTerminalMvarOf(mode, bus, dc)) *
             base;
    }
    case fDCLAlpha: return alpha_ * kDegrees;
    case fDCLGamma: return gamma_ * kDegrees;
    // The angle limits are already in degrees, unlike the angles themselves, so they must not be
    // multiplied by kDegrees.
    case fDCLAlphaMin: return GetAngleMin(KyDCRectifier);
    case fDCLAlphaMax: return GetAngleMax(KyDCRectifier);
    case fDCLGammaMin: return GetAngleMin(KyDCInverter);
    case fDCLGammaMax: return GetAngleMax(KyDCInverter);
    case fDCLRTR: return GetRatio(KyDCRectifier);
    case fDCLITR: return GetRatio(KyDCInverter);
    case fDCLRTAP: return GetTap(KyDCRectifier);
    case fDCLRTMN: return GetTapMin(KyDCRectifier);
    case fDCLRTMX: return GetTapMax(KyDCRectifier);
    case fDCLITAP: return GetTap(KyDCInverter);
    case fDCLITMN: return GetTapMin(KyDCInverter);
    case fDCLITMX: return GetTapMax(KyDCInverter);
    case fDCModeSwitchVolt: return modeSwitchVoltage_;
    case fDCRComp: return compoundingResistance_;
    case fDCMargin: return margin_;
    case fDCVMin: return minCompoundedVoltage_;
    case fDCLMaxSetVL: return GetMaxSetpointOf(mode);
    case fDCLMinSetVL: return GetMinSetpointOf(mode);
    case fDCLTransmissionCharge: return GetTransmissionChargeOf(mode);
    case fDCLSetPointMag: return GetSetpointMagOf(mode);
    case fMTDCBusVolt: return location == 0 ? vdcr_ : vdci_;
    default: break;
  }
  valid = false;
  return 0;
}

std::string TDCLine::FlowText(const TBus* near, int kind) const {
  // Builds one line of a bus flow listing in fixed-width columns: far bus number, its name, the
  // circuit ID, then the flows. The flows are those at the near bus. A line with no far bus gets
  // number 0 and a blank name, which keeps the columns aligned.
  const TBus* far = GetFarBus(near);
  const bool dc = TPowerSystem::UseDCApprox();
  const double base = GetDisplaySBase();
  auto* self = const_cast<TDCLine*>(this);
  std::string text = " TO ";
  text += IntToStrWidth(far ? far->GetBusNum() : 0, 6);
  text += ' ';
  text += BlankPadRight(far ? far->GetName() : std::string(), 12);
  text += ' ';
  text += BlankPadRight(std::string(1, circuitID_), 2);
  const double mw = self->GetTerminalMWOf(kind, near, dc) * base;
  text += FormatRealWithDecimalsDot(8, 2, mw);
  // Under the DC approximation the reactive and apparent power columns are left out, not written
  // as zeros. Otherwise 30 MW and 40 Mvar are followed by 50.0 MVA.
  if (!dc) {
    const double mvar = self->GetTerminalMvarOf(kind, near, dc) * base;
    text += FormatRealWithDecimalsDot(8, 2, mvar);
    text += FormatRealWithDecimalsDot(8, 1, std::hypot(mw, mvar));
  }
  text += " (DC Line)";
  return text;
}

std::string TDCLine::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                    std::uint8_t decimals, int reserved) const {
  // Text fields are answered in the switch; real ones fall through to a shared path that formats
  // what SGGetValue returns. The view is taken from the case here, where SGGetValue has it passed
  // in.
  const int kind = GetModelMode();
  const TBCDCLine* bc = baseCase_;
  if (IsTerminalBusField(t)) {
    const TBus* bus = EndOf(location) ? GetTerminal(location) : nullptr;
    return bus ? bus->SGGetField(t, 0, width, decimals) : std::string();
  }
  switch (t) {
    case fDCLID: case fLineCircuit: return std::string(1, circuitID_);
    case fDCLMeter: return std::string(1, meteredEnd_);
    case fDCName: return name_;
    case fDCLMode:
    case fLineStatus:
      // The base text is taken only when there is a base-case record, as the pointer may be null.
      return ByKind(kind, bc != nullptr, ModeTextOf(mode_), bc ? ModeTextOf(bc->Mode) : "");
    case fDCLSetPointSpecifiedEnd:
      return ByKind(kind, bc != nullptr, EndText(setpointAtRectifier_),
                    bc ? EndText(bc->SetpointAtRectifier) : "");
    case fDCLLPControl: return KyBooleanToYesNo(lpControl_);
    case fDCLLPIncludeMarginalLosses: return KyBooleanToYesNo(includeMarginalLosses_);
    case fIsOPFControl:
      return ByKind(kind, bc != nullptr, KyBooleanToYesNo(isOPFControl_),
                    bc ? KyBooleanToYesNo(bc->IsOPFControl) : "");
    case fBusPout: {
      // Location 1 (row code 121) is the line seen from the rectifier bus, 0 (122) from the
      // inverter bus.
      const TBus* near = location == 1 || location == 121 ? rectifier_
                         : location == 0 || location == 122 ? inverter_
                                                              : nullptr;
      return near ? FlowText(near, kind) : std::string();
    }
    case fGEBusName: return EndOf(location) ? GetGEBusName(location) : std::string();
    case fDCLAlpha:
    case fDCLGamma:
      // The angle in degrees of the radians held: the shortest text that reads back to them.
      if (decimals == KyRoundTripDecimals) {
        const double held = t == fDCLAlpha ? alpha_ : gamma_;
        return BlankPadLeft(
            ShortestTextAccepted(held * kDegrees, [held](double back) { return back / kDegrees == held; }), width);
      }
      break;
    case fNumBridges: {
      // Handled apart from the other numbers so that the bridge count is written as a whole
      // number, ignoring the decimals asked for.
      bool valid = false;
      const long double v = SGGetValue(t, location, kind, valid);
      return valid ? IntToStrWidth(static_cast<std::int32_t>(std::lround(v)), width) : std::string();
    }
    default: break;
  }
  // Shared path for all real fields not answered above.
  if (const TKyFieldDef* row = Class().FindFieldDef(t); row && row->ValueType == TKyFieldValueType::Real) {
    bool valid = false;
    const long double v = SGGetValue(t, location, kind, valid);
    if (valid) return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(v));
    // A real field that this class declares itself gives a blank when it has no value, such as a
    // flow at a terminal that is not there. One declared by a parent class goes on to the parent,
    // which may know the answer.
    if (Class().FieldDeclaringClass(t) == &StaticClass()) return {};
  }
  return TKyBranchDataObject::SGGetFieldText(t, location, width, decimals, reserved);
}

// ---------------------------------------------------------------------------------------
// Writes

bool TDCLine::PutDataText(std::uint16_t t, const std::string& value, const std::string& extraText,
                          int location) {
  // Common end of a handled write: marks the owning case as changed, if there is one, and reports
  // success.
  auto done = [this] {
    if (TPowerSystem* ps = OwnerCase()) ps->SetModified(true);
    return true;
  };
  // Read once for every field, even those that take words. That does no harm, as the result is
  // used just for converter fields and inside setReal.
  const std::optional<double> real = RealOf(value);
  // Runs the given setter only for a text that is a number. Any other text leaves the value alone,
  // and the write still counts as handled, so it does not go on to the parent class.
  auto setReal = [&](auto apply) {
    if (real) apply(*real);
    return done();
  };
  if (IsConverterField(t)) {
    const std::optional<int> end = EndOf(location);
    if (end && real) {
      switch (t) {
        // Rounded to the nearest whole number, so "2.6" sets 3 bridges.
        case fNumBridges: SetBridges(*end, static_cast<std::int16_t>(std::lround(*real))); break;
        case fDCRC: SetCommutatingResistance(*end, *real); break;
        case fDCXC: SetCommutatingReactance(*end, *real); break;
        case fDCBaseAC: SetBaseAC(*end, *real); break;
        // Stands for fDCStep, matching the default in SGGetValue.
        default: SetTapStep(*end, *real); break;
      }
    }
    return done();
  }
  switch (t) {
    case fDCLID:
      // The ID is a single character: "ab" becomes 'A'. An empty text keeps the old one, so the
      // line is not left without an ID.
      if (const char c = DCLineFieldsFirstLetter(value)) circuitID_ = c;
      return done();
    case fDCLMode: {
      // Only the first letter counts, and an unknown one keeps the present mode.
      switch (DCLineFieldsFirstLetter(value)) {
        case 'B': mode_ = KyDCLineModeBlocked; break;
        case 'C': mode_ = KyDCLineModeCurrent; break;
        case 'P': mode_ = KyDCLineModePower; break;
        default: break;
      }
      // A line that is to carry current or power must be in service, so a mode other than blocked
      // also closes it. Toggle does the same for a mode it steps to.
      if (mode_ != KyDCLineModeBlocked) SetClosed();
      return done();
    }
    case fDCLSetPoint: return setReal([this](double v) { SetSignedSetpoint(v); });
    case fDCLSetVolt: return setReal([this](double v) { SetScheduledVoltage(v); });
    case fDCLR: return setReal([this](double v) { SetResistance(v); });
    case fDCLMeter:
      // Other letters are ignored, so the metered end is changed here only to 'I' or 'R'.
      if (const char c = DCLineFieldsFirstLetter(value); c == 'I' || c == 'R') meteredEnd_ = c;
      return done();
    // Degrees typed, radians held. The angle is stored without a check against its limits.
    case fDCLAlpha: return setReal([this](double v) { alpha_ = v / kDegrees; });
    case fDCLGamma: return setReal([this](double v) { gamma_ = v / kDegrees; });
    case fDCLAlphaMin: return setReal([this](double v) { SetAngleMin(KyDCRectifier, v); });
    case fDCLAlphaMax: return setReal([this](double v) { SetAngleMax(KyDCRectifier, v); });
    case fDCLGammaMin: return setReal([this](double v) { SetAngleMin(KyDCInverter, v); });
    case fDCLGammaMax: return setReal([this](double v) { SetAngleMax(KyDCInverter, v); });
    case fDCLRTR:
    case fDCLITR:
      // A ratio below 0.01 is taken as 1.
      return setReal([this, t](double v) {
        // The refusal is noted here so that the user hears of it; the typed value still goes to
        // SetRatio unchanged.
        if (v < 0.01) NoteKyValueRefusal(KyConverterRatioReason);
        SetRatio(t == fDCLRTR ? KyDCRectifier : KyDCInverter, v);
      });
    case fDCLRTAP: return setReal([this](double v) { SetTap(KyDCRectifier, v); });
    case fDCLRTMN: return setReal([this](double v) { SetTapMin(KyDCRectifier, v); });
    case fDCLRTMX: return setReal([this](double v) { SetTapMax(KyDCRectifier, v); });
    case fDCLITAP: return setReal([this](double v) { SetTap(KyDCInverter, v); });
    case fDCLITMN: return setReal([this](double v) { SetTapMin(KyDCInverter, v); });
    case fDCLITMX: return setReal([this](double v) { SetTapMax(KyDCInverter, v); });
    case fDCModeSwitchVolt: return setReal([this](double v) { SetModeSwitchVoltage(v); });
    case fDCRComp: return setReal([this](double v) { SetCompoundingResistance(v); });
    case fDCVMin: return setReal([this](double v) { SetMinCompoundedVoltage(v); });
    case fDCLMaxSetVL: return setReal([this](double v) { SetMaxSetpoint(v); });
    case fDCLMinSetVL: return setReal([this](double v) { SetMinSetpoint(v); });
    case fDCLTransmissionCharge: return setReal([this](double v) { SetTransmissionCharge(v); });
    case fDCLSetPointMag: return setReal([this](double v) { SetSetpointMag(v); });
    case fDCMargin:
      return setReal([this](double v) {
        // Both ends of the range are allowed. A value outside is not dropped but moved to the
        // nearer end: 1.2 becomes 1 and -0.3 becomes 0, with a message and a noted refusal.
        if (v >= 0 && v <= 1) {
          SetMargin(v);
          return;
        }
        MarginMessage();
        NoteKyValueRefusal("the margin is a fraction of the current order from 0 to 1");
        SetMargin(v > 1 ? 1.0 : 0.0);
      });
    case fDCLLPControl: lpControl_ = TextToBoolean(TrimCopy(value)); return done();
    case fDCLLPIncludeMarginalLosses:
      includeMarginalLosses_ = TextToBoolean(TrimCopy(value));
      return done();
    case fDCLSetPointSpecifiedEnd:
      // Rectifier unless the text starts with I, so an empty or unknown text selects the
      // rectifier, unlike the metered end, which would keep its value.
      setpointAtRectifier_ = DCLineFieldsFirstLetter(value) != 'I';
      return done();
    case fDCName: name_ = value; return done();
    case fGEBusName:
      // Without a valid end there is nowhere to store the name, so the write is reported as not
      // done.
      if (!EndOf(location)) return false;
      SetGEBusName(location, value);
      return done();
    default: break;
  }
  return TKyBranchDataObject::PutDataText(t, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// Toggles, entry levels and limit marks

bool TDCLine::Toggle(std::uint16_t t, int location, bool forceOn, bool forceOff, bool& ask,
                     std::u16string& yesCaption, std::u16string& noCaption,
                     const std::string& text) {
  // The parent has first say; only fields it does not handle reach the switch below.
  if (TKyBranchDataObject::Toggle(t, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  // For the yes/no fields: works out the new value from the present one and the two force flags.
  auto toggled = [&](bool v) { return KyToggledBoolean(v, forceOn, forceOff); };
  switch (t) {
    case fDCLMode: {
      // Steps through the three modes and back to the first, which relies on their being numbered
      // 0, 1 and 2.
      const std::uint8_t next = static_cast<std::uint8_t>((mode_ + 1) % 3);
      ask = true;
      yesCaption = UTF8ToWide(ModeTextOf(next));
      // Both flags together are a query: the captions are filled in and nothing changes. This
      // return must stay ahead of the writes below.
      if (forceOn && forceOff) return true;
      // Here the mode comes from the text given, not from the cycle. PutDataText marks the case as
      // changed itself, so the mark at the end is not needed.
      if (forceOn) return PutDataText(t, text, std::string(), location);
      mode_ = next;
      if (mode_ != KyDCLineModeBlocked) SetClosed();
      break;
    }
    case fDCLMeter:
      yesCaption = u"Rectifier";
      noCaption = u"Inverter";
      if (forceOn && forceOff) return true;
      // With neither flag the end is swapped, and anything other than 'R' becomes 'R'.
      if (forceOn) meteredEnd_ = 'R';
      else if (forceOff) meteredEnd_ = 'I';
      else meteredEnd_ = meteredEnd_ == 'R' ? 'I' : 'R';
      break;
    case fDCLLPControl: lpControl_ = toggled(lpControl_); break;
    case fDCLLPIncludeMarginalLosses: includeMarginalLosses_ = toggled(includeMarginalLosses_); break;
    case fDCLSetPointSpecifiedEnd:
      yesCaption = u"Rectifier";
      noCaption = u"Inverter";
      setpointAtRectifier_ = toggled(setpointAtRectifier_);
      break;
    default: return false;
  }
  // A query has changed nothing, so it must not mark the case as changed.
  if (TPowerSystem* ps = OwnerCase(); ps && !KyToggleIsQuery(forceOn, forceOff)) ps->SetModified(true);
  return true;
}

bool TDCLine::IsFieldAtLimit(std::uint16_t t, int /*location*/) const {
  // An open or blocked line has no operating point to compare, so no limit is marked even if the
  // stored numbers touch one.
  if (IsOpen() || mode_ == KyDCLineModeBlocked) return false;
  // Converted to degrees first, because the angle limits are in degrees.
  const double alpha = alpha_ * kDegrees;
  const double gamma = gamma_ * kDegrees;
  switch (t) {
    // The mark goes on the limit field, not on the angle or tap that reached it. Being past a
    // limit counts as well as touching it: with a minimum of 5 degrees, an angle of 5 or 4.8 is
    // marked and 5.1 is not. With equal limits, both can be marked at once.
    case fDCLAlphaMin: return alpha <= GetAngleMin(KyDCRectifier);
    case fDCLAlphaMax: return alpha >= GetAngleMax(KyDCRectifier);
    case fDCLGammaMin: return gamma <= GetAngleMin(KyDCInverter);
    case fDCLGammaMax: return gamma >= GetAngleMax(KyDCInverter);
    case fDCLRTMN: return GetTap(KyDCRectifier) <= GetTapMin(KyDCRectifier);
    case fDCLRTMX: return GetTap(KyDCRectifier) >= GetTapMax(KyDCRectifier);
    case fDCLITMN: return GetTap(KyDCInverter) <= GetTapMin(KyDCInverter);
    case fDCLITMX: return GetTap(KyDCInverter) >= GetTapMax(KyDCInverter);
    default: return false;
  }
}

}  // namespace ky
