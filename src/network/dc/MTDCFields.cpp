// The field protocol of multi-terminal DC records and their parts (DC buses, converters,
// DC lines): the descriptors with their rows and field lists, values, texts, entries with
// their rules, toggles and entry levels. Powers are shown in the display power unit, DC
// currents in amperes (held in kA), firing angles in degrees (held in radians).
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MTDCFieldIds.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEDCRecords.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/StatusText.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

using namespace mtdcfield;

namespace {

// Lists, reads, shows and takes the fields of a multi-terminal DC record, its DC buses, converters
// and DC lines, each field chosen by id and location. The StaticClass methods build one descriptor
// per class. Numbers come from SGGetValue and reach the screen through ValueText in
// SGGetFieldText; PutDataText turns text back into the held units, so the two must convert alike.
// Ids a class does not handle go to its base class, and for the three parts the texts and entries
// then go on to the attached GE record. Changes handled here mark the case as modified.
constexpr int E = KyAuthorityEditable;
constexpr int N = KyAuthorityNever;
constexpr int K = KyAuthorityKeyField;
// Multiplies radians into degrees for display and divides degrees into radians on entry. The exact
// round trip of the firing angle relies on both ways using this one constant.
constexpr double kDegrees = 180.0 / std::numbers::pi;
// Location of the first converter in the BusPout text: 131 is item 0 of the converter list, 132 is
// item 1.
constexpr int kFlowLocation = 131;
constexpr const char* kSection = "DCGlobals";

std::vector<const TKyObjectClass*> RecordSubDataClasses() {
  return {&TMTDCBus::StaticClass(), &TMTDCConverter::StaticClass(), &TMTDCLine::StaticClass()};
}

// An empty result means the text is no number, and the entry methods then leave the field as it
// was.
std::optional<double> RealOf(const std::string& text) {
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(TrimCopy(text), ok, 0);
  if (!ok) return std::nullopt;
  return v;
}

// The second attempt takes a real only if rounding does not change it and it lies inside the range
// of int, since casting a larger one would be undefined. So "7.0" gives 7 and "7.5" gives nothing.
std::optional<int> IntegerOf(const std::string& text) {
  if (const std::optional<int> n = WholeTextToInt(TrimCopy(text))) return n;
  // A whole number written with decimals ("5.0000").
  if (const std::optional<double> v = RealOf(text); v && std::nearbyint(*v) == *v &&
                                                    std::fabs(*v) < 2147483647.0)
    return static_cast<int>(*v);
  return std::nullopt;
}

// Gives the null character for a blank text, which lets callers tell a blank entry, which they
// ignore, from a wrong word, which they may refuse.
char FirstLetter(const std::string& text) {
  const std::string u = UpperTrim(text);
  return u.empty() ? '\0' : u[0];
}

std::string RecordModeText(int mode) {
  std::string text;
  TDCLine::ModeText(mode, text);
  return text;
}

std::string Number(double value, std::uint8_t width, std::uint8_t decimals) {
  return FormatRealWithDecimalsDot(width, decimals, value);
}

// Halves round away from zero: 2.5 shows as 3 and -2.5 as -3.
std::string Whole(long double value, std::uint8_t width) {
  return IntToStrWidth(static_cast<std::int32_t>(std::lround(static_cast<double>(value))), width);
}

// The text of a numeric answer: reals with the caller's width and decimals, integer rows
// rounded; empty when there is no value.
std::string ValueText(const TKyObject& object, std::uint16_t t, int location, std::uint8_t width,
                      std::uint8_t decimals) {
  bool valid = false;
  // Asks the object's own SGGetValue in its current model mode. A field sent here must therefore
  // be answered there, or the text stays empty.
  const long double v = object.SGGetValue(t, location, object.GetModelMode(), valid);
  if (!valid) return {};
  // A field without a row in the descriptor is written as a real.
  const TKyFieldDef* row = object.Class().FindFieldDef(t);
  if (row && row->ValueType == TKyFieldValueType::Integer) return Whole(v, width);
  return Number(static_cast<double>(v), width, decimals);
}

// The message of a converter margin outside 0 to 1 (its five pieces on five lines).
void MarginMessage() {
  // With entry messages turned off, no box appears. The caller still limits the margin and notes
  // the reason.
  if (!ShowPutDataMessages()) return;
  const std::string key = "KYS_Msg_TherectifiermarginvaluemustbebetweenandItrepresent";
  std::u16string text;
  for (int k = 1; k <= 5; ++k) {
    if (k > 1) text += u"\n";
    text += GetMsgText(kSection, key + ":" + std::to_string(k));
  }
  KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

// An error box of a two-piece message around a text, while entry messages may show.
void EntryError(const char* key, const std::string& inserted) {
  if (!ShowPutDataMessages()) return;
  const std::string k(key);
  std::u16string text = GetMsgText(kSection, k + ":1");
  text += UTF8ToWide(inserted);
  text += GetMsgText(kSection, k + ":2");
  KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

// A status text that is none: the field keeps its status, and the reason is noted.
bool RefusedStatus() {
  // Returns false so that a caller can leave with this result at once, before it reaches
  // MarkModified.
  NoteKyValueRefusal(KyStatusWordsReason);
  return false;
}

void MarkModified(TPowerSystem* ps) {
  // A part that belongs to no case has nothing to mark, so null is accepted.
  if (ps) ps->SetModified(true);
}

// Rows of a descriptor from (field, highest location, level) triples.
struct TRowSpec {
  std::uint16_t Field;
  // The last valid location, not a count: 3 means locations 0 to 3.
  int Highest;
  // One of E, N and K above. It holds for the whole row; levels that differ by location are
  // decided in EnterAuthorityLevel.
  int Level;
};
std::vector<TKyFieldDef> Rows(std::initializer_list<TRowSpec> specs) {
  std::vector<TKyFieldDef> rows;
  for (const TRowSpec& r : specs) rows.push_back(ElementFieldRow(r.Field, r.Highest, r.Level));
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptors

const TMultiTerminalDCClass& TMultiTerminalDC::StaticClass() {
  // Built on the first call and kept until the program ends. There is one object per class, so its
  // address can identify the class.
  static const TMultiTerminalDCClass cls(
      [] {
        TKyObjectClassSpec spec{"TMultiTerminalDC", &TKyBranchDataObject::StaticClass(), {}, {}, {}};
        // Three rows have more than one location or differ in kind from a plain number: the count
        // covers converters, buses and lines at 0 to 2, and the P and Q row splits rectifiers and
        // inverters over 0 to 3.
        spec.Fields = Rows({{MTDCNum, 0, N}, {MTDCCount, 2, N}, {MTDCMode, 0, K},
                            {MTDCControlBus, 0, E}, {MTDCConvIDC, 0, N}, {MTDCConvPQ, 3, N},
                            {MTDCStatus, 0, E}, {DCModeSwitchVolt, 0, E}, {DCName, 0, E}});
        spec.PrimaryKeyFields = {{MTDCNum, 0}};
        return spec;
      }(),
      "MTDCRecord", u"Multi-Terminal DC Record",
      TMTDCPartClass::TFieldLists{
          {{MTDCMode, 0}, {MTDCControlBus, 0}, {MTDCStatus, 0}},
          {{MTDCNum, 0}, {DCName, 0}, {MTDCMode, 0}, {MTDCControlBus, 0}, {MTDCStatus, 0},
           {DCModeSwitchVolt, 0}},
          {},
          &RecordSubDataClasses});
  return cls;
}

const TKyObjectClass& TMultiTerminalDC::Class() const { return StaticClass(); }

namespace {

// The common return type gives the three functions one signature, so each part descriptor can take
// its own as the same kind of function pointer.
const TGEReallyBasic& GEBusPrototype() { return TGEDCBus::Prototype(); }
const TGEReallyBasic& GEConverterPrototype() { return TGEDCConverter::Prototype(); }
const TGEReallyBasic& GELinePrototype() { return TGEDCLine::Prototype(); }

// The GE record's authority where the part itself gives none.
int WithGEAuthority(int level, const TGEReallyBasic& prototype, std::uint16_t t, int location) {
  int highest = 0;
  // The part's own level wins unless it is never. Only then is the GE level used, and only for a
  // field and location that the GE prototype has; otherwise never stands.
  if (level != KyAuthorityNever || prototype.FieldAvail(t, location, highest).empty()) return level;
  return GEAuthority(t, location);
}

}  // namespace

const TMTDCPartClass& TMTDCBus::StaticClass() {
  static const TMTDCPartClass cls(
      [] {
        TKyObjectClassSpec spec{"TMTDCBus", &TPSElement::StaticClass(), {}, {}, {}};
        // The BusName row covers two names at one level, although only the DC bus's own name at
        // location 0 can be entered. EnterAuthorityLevel makes that distinction.
        spec.Fields = Rows({{BusNum, 1, N}, {BusName, 1, E}, {BusNameNomVolt, 1, N},
                            {AreaNum, 0, E}, {ZoneNum, 0, E}, {OwnerNum, 0, E}, {OwnerName, 0, K},
                            {MTDCNum, 0, N}, {MTDCBusRgrnd, 0, K}, {MTDCBusVolt, 0, K}});
        // DC bus numbers may repeat from record to record, for instance after each has been
        // numbered from 1, so the key also needs the record number.
        spec.PrimaryKeyFields = {{BusNum, 0}, {MTDCNum, 0}};
        return spec;
      }(),
      "MTDCBus", u"Multi-Terminal DC Bus",
      TMTDCPartClass::TFieldLists{
          {{MTDCBusVolt, 0}, {AreaNum, 0}, {ZoneNum, 0}, {OwnerNum, 0}},
          {{BusNum, 0}, {BusName, 0}, {MTDCBusRgrnd, 0}, {MTDCBusVolt, 0}, {AreaNum, 0},
           {ZoneNum, 0}, {OwnerNum, 0}},
          {},
          nullptr,
          &GEBusPrototype});
  return cls;
}

const TKyObjectClass& TMTDCBus::Class() const { return StaticClass(); }

const TMTDCPartClass& TMTDCConverter::StaticClass() {
  static const TMTDCPartClass cls(
      [] {
        TKyObjectClassSpec spec{"TMTDCConverter", &TPSElement::StaticClass(), {}, {}, {}};
        // The tap row is E as a whole, while EnterAuthorityLevel lowers or raises single
        // locations: the tap itself gets K, its limits and step stay E. A new location needs both
        // places changed.
        spec.Fields = Rows({{BusNum, 1, N}, {BusName, 1, N}, {BusNameNomVolt, 1, N},
                            {MTDCNum, 0, N}, {MTDCMode, 1, N}, {MTDCConvNbridges, 0, E},
                            {MTDCConvAngMxMn, 2, E}, {MTDCConvComm, 1, E}, {MTDCConvEBas, 0, E},
                            {MTDCConvXFRat, 0, E}, {MTDCConvTapVals, 3, E}, {MTDCConvSetVL, 0, E},
                            {MTDCConvDCPF, 0, E}, {MTDCConvMargin, 0, E}, {MTDCSchedVolt, 0, K},
                            {MTDCConvIDC, 0, K}, {MTDCConvPQ, 1, K}, {MTDCConvType, 0, K},
                            {DCModeSwitchVolt, 0, E}, {MTDCMaxConvCurrent, 0, E},
                            {MTDCFixedACTap, 0, E}, {MTDCConvDCBase, 0, E},
                            {MTDCConvStatus, 0, E}});
        // AC bus, DC bus and record number together identify a converter. The DC bus number is 0
        // while no DC bus is found.
        spec.PrimaryKeyFields = {{BusNum, 0}, {BusNum, 1}, {MTDCNum, 0}};
        return spec;
      }(),
      "MTDCConverter", u"Multi-Terminal DC Converter",
      TMTDCPartClass::TFieldLists{
          {{MTDCConvNbridges, 0}, {MTDCConvEBas, 0}, {MTDCConvAngMxMn, 0}, {MTDCConvAngMxMn, 1},
           {MTDCConvAngMxMn, 2}, {MTDCConvComm, 1}, {MTDCConvXFRat, 0}, {MTDCFixedACTap, 0},
           {MTDCConvTapVals, 0}, {MTDCConvTapVals, 1}, {MTDCConvTapVals, 2}, {MTDCConvTapVals, 3},
           {MTDCConvSetVL, 0}, {MTDCSchedVolt, 0}, {MTDCConvType, 0}, {MTDCConvStatus, 0}},
          {{BusNum, 0}, {BusName, 0}, {MTDCConvNbridges, 0}, {MTDCConvEBas, 0},
           {MTDCConvAngMxMn, 0}, {MTDCConvAngMxMn, 1}, {MTDCConvAngMxMn, 2}, {MTDCConvComm, 0},
           {MTDCConvComm, 1}, {MTDCConvXFRat, 0}, {MTDCFixedACTap, 0}, {MTDCConvTapVals, 0},
           {MTDCConvTapVals, 1}, {MTDCConvTapVals, 2}, {MTDCConvTapVals, 3}, {MTDCConvSetVL, 0},
           {MTDCConvDCPF, 0}, {MTDCConvMargin, 0}, {MTDCSchedVolt, 0}, {MTDCConvIDC, 0},
           {MTDCConvPQ, 0}, {MTDCConvPQ, 1}, {MTDCConvType, 0}, {MTDCMaxConvCurrent, 0},
           {MTDCConvStatus, 0}, {DCModeSwitchVolt, 0}, {BusNameNomVolt, 0}, {MTDCConvDCBase, 0}},
          {},
          nullptr,
          &GEConverterPrototype});
  return cls;
}

const TKyObjectClass& TMTDCConverter::Class() const { return StaticClass(); }

const TMTDCPartClass& TMTDCLine::StaticClass() {
  static const TMTDCPartClass cls(
      [] {
        TKyObjectClassSpec spec{"TMTDCLine", &TKyBranchDataObject::StaticClass(), {}, {}, {}};
        spec.Fields = Rows({{BusNum, 1, K}, {BusName, 1, N}, {AreaNum, 1, N}, {ZoneNum, 1, N},
                            {MTDCNum, 0, N}, {MTDCConvIDC, 0, N}, {MTDCLineCkt, 0, K},
                            {MTDCLineRL, 1, E}, {MTDCLineStatus, 0, K}, {MTDCLineP, 1, N},
                            {DCLMeter, 0, E}});
        // The two ends and the circuit character form the key; the record number is not part of it
        // and stands in a field list of its own below.
        spec.PrimaryKeyFields = {{BusNum, 0}, {BusNum, 1}, {MTDCLineCkt, 0}};
        return spec;
      }(),
      "MTDCTransmissionLine", u"Multi-Terminal DC Transmission Line",
      TMTDCPartClass::TFieldLists{
          {{MTDCLineRL, 0}, {MTDCLineRL, 1}},
          {{BusNum, 0}, {BusNum, 1}, {BusName, 0}, {BusName, 1}, {MTDCLineCkt, 0},
           {MTDCLineStatus, 0}, {MTDCLineRL, 0}, {MTDCLineRL, 1}, {DCLMeter, 0}},
          {{MTDCNum, 0}},
          nullptr,
          &GELinePrototype});
  return cls;
}

const TKyObjectClass& TMTDCLine::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// The record

std::string TMultiTerminalDC::TextByKind(bool status) const {
  // Mode and status share this method, so both follow the same rules for present, base case and
  // difference.
  auto text = [status](std::uint8_t mode, std::uint8_t statusByte) {
    return status ? KyClosedOpen(statusByte == 1) : RecordModeText(mode);
  };
  const std::string present = text(mode_, status_);
  // Without a base case, or with one of another type, the cast gives null and the present text is
  // shown in every model mode.
  const auto* bc = dynamic_cast<const TBCMTDCRecord*>(baseCase_);
  const int kind = GetModelMode();
  if (!bc || kind == KyModelModePresent) return present;
  const std::string base = text(bc->Mode, bc->Status);
  if (kind == KyModelModeBaseCase) return base;
  // In the remaining mode a change shows as the present text, a bar and the base text, so present
  // A and base B give "A|B". Equal texts are shown once.
  return base == present ? present : present + "|" + base;
}

long double TMultiTerminalDC::SGGetValue(std::uint16_t t, int location, int mode,
                                         bool& valid) const {
  // Set first so that each case can return directly. A case that breaks, as for an unknown
  // location, falls through to the base class, which then decides on validity.
  valid = true;
  switch (t) {
    case MTDCNum: return number_;
    case MTDCCount:
      if (location == 0) return converters_.Count();
      if (location == 1) return buses_.Count();
      if (location == 2) return lines_.Count();
      break;
    case MTDCConvIDC: {
      double sum = 0;
      // Current that enters the DC network at one converter leaves it at others, so the magnitudes
      // count it twice. Converters at 2, 1.2 and 0.8 kA sum to 4, and half of that shows as 2000
      // A.
      for (const auto& c : converters_) sum += std::fabs(c->GetDCCurrent());
      return sum / 2 * 1000.0;
    }
    case MTDCConvPQ: {
      if (location < 0 || location > 3) break;
      // The upper half of the location picks the converter type and its parity picks P or Q below:
      // location 3 is the Q of the inverters.
      const char type = location < 2 ? KyMTDCRectifier : KyMTDCInverter;
      double sum = 0;
      for (const auto& c : converters_) {
        if (c->GetType() != type) continue;
        // The zeros matter, because GetPQOfKind leaves both arguments untouched for a kind outside
        // 0 to 2. Such a converter then adds nothing.
        double p = 0;
        double q = 0;
        c->GetPQOfKind(mode, p, q);
        sum += location % 2 == 0 ? p : q;
      }
      // The stored sums are per unit, and the display base turns them into the shown power unit.
      return sum * GetDisplaySBase();
    }
    case DCModeSwitchVolt: return modeSwitchVoltage_;
    default: break;
  }
  valid = false;
  return TKyBranchDataObject::SGGetValue(t, location, mode, valid);
}

std::string TMultiTerminalDC::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  switch (t) {
    case MTDCMode: return TextByKind(false);
    case MTDCStatus: return TextByKind(true);
    case MTDCControlBus:
      // Without a control bus the text is a zero padded to seven characters instead of an empty
      // one.
      return controlBus_ ? controlBus_->whoAmI(2, 0) : RightJustifyText("0", 7);
    case DCName: return name_;
    case BusPout: {
      const TMTDCConverter* c = converters_.GetItem(location - kFlowLocation);
      if (!c) return {};
      double p = 0;
      double q = 0;
      c->GetPQOfKind(GetModelMode(), p, q);
      const double base = GetDisplaySBase();
      // The columns are P, Q and their magnitude: 0.3 and 0.4 per unit on a display base of 100
      // give 30.00, 40.00 and 50.0.
      return " INTO MTDC Network       " + Number(p * base, 8, 2) + Number(q * base, 8, 2) +
             Number(std::hypot(p, q) * base, 8, 1) + " (MTDC Conv. Terminal)";
    }
    case MTDCNum: case MTDCCount: case MTDCConvIDC: case MTDCConvPQ: case DCModeSwitchVolt:
      return ValueText(*this, t, location, width, decimals);
    default: return TKyBranchDataObject::SGGetFieldText(t, location, width, decimals, reserved);
  }
}

bool TMultiTerminalDC::PutDataText(std::uint16_t t, const std::string& value,
                                   const std::string& extraText, int location) {
  switch (t) {
    case MTDCMode:
      // Only the first letter counts, in either case. A text that begins with another letter, or a
      // blank one, leaves the mode as it is.
      switch (FirstLetter(value)) {
        case 'B': mode_ = KyMTDCModeBlocked; break;
        case 'C': mode_ = KyMTDCModeCurrent; break;
        case 'P': mode_ = KyMTDCModePower; break;
        default: break;
      }
      break;
    case MTDCControlBus: {
      TBus* bus = case_ ? case_->GetBusFromText(TrimCopy(value)) : nullptr;
      // A text that names no bus of the case keeps the present control bus.
      if (!bus) break;
      // The test for a converter applies only while entry messages may show. With them off, the
      // bus is handed to SetControlBus without it.
      if (!HasConverterAtBus(bus) && ShowPutDataMessages()) {
        const std::string key = "KYS_Msg_ThisACbusdoesnothaveaconverterforthisMultiterminal";
        std::u16string text = GetMsgText(kSection, key + ":1");
        text += u"\n";
        text += GetMsgText(kSection, key + ":2");
        KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false);
        break;
      }
      SetControlBus(bus);
      break;
    }
    case MTDCStatus:
      // Tested before the status is touched, so a refused text changes nothing and does not mark
      // the case.
      if (!TakesStatusText(value)) return false;
      status_ = TextToBoolean(TrimCopy(value)) ? 1 : 0;
      break;
    case DCModeSwitchVolt:
      if (const std::optional<double> v = RealOf(value)) SetModeSwitchVoltage(*v);
      break;
    case DCName: name_ = value; break;
    default: return TKyBranchDataObject::PutDataText(t, value, extraText, location);
  }
  MarkModified(case_);
  return true;
}

bool TMultiTerminalDC::Toggle(std::uint16_t t, int location, bool forceOn, bool forceOff,
                              bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                              const std::string& text) {
  if (t != MTDCStatus)
    return TKyBranchDataObject::Toggle(t, location, forceOn, forceOff, ask, yesCaption, noCaption,
                                       text);
  ask = false;
  yesCaption = u"&Closed";
  noCaption = u"&Open";
  status_ = KyToggledBoolean(status_ == 1, forceOn, forceOff) ? 1 : 0;
  // A call that only asks for the state and captions must not mark the case as modified.
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified(case_);
  return true;
}

// ---------------------------------------------------------------------------------------
// DC bus

long double TMTDCBus::SGGetValue(std::uint16_t t, int location, int mode, bool& valid) const {
  valid = true;
  switch (t) {
    case BusNum:
      if (location == 0) return number_;
      // Location 1 is the AC bus. A DC bus without one breaks out and lets the base class answer.
      if (location == 1 && acBus_) return acBus_->GetBusNum();
      break;
    case AreaNum: return areaNum_;
    case ZoneNum: return zoneNum_;
    case OwnerNum: return ownerNum_;
    // A bus outside any record reports record number 0 as a valid value.
    case MTDCNum: return record_ ? record_->GetNumber() : 0;
    case MTDCBusRgrnd: return groundResistance_;
    case MTDCBusVolt: return voltage_;
    default: break;
  }
  valid = false;
  return TPSElement::SGGetValue(t, location, mode, valid);
}

std::string TMTDCBus::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                     std::uint8_t decimals, int reserved) const {
  switch (t) {
    case BusName:
      // Location 0 is the DC bus itself; every other location shows the name of the attached AC
      // bus, or nothing without one.
      if (location == 0) return name_;
      return acBus_ ? acBus_->GetName() : std::string();
    case BusNameNomVolt:
      if (location == 0) return name_;
      return acBus_ ? acBus_->SGGetField(BusNameNomVolt, 0, width, decimals) : std::string();
    case AreaName: {
      // The name is looked up by number at each call, so a renamed area shows at once. A number
      // without an area gives an empty text.
      const TArea* area = case_ ? case_->GetAreaByNumber(areaNum_) : nullptr;
      return area ? area->GetName() : std::string();
    }
    case ZoneName: {
      const TZone* zone = case_ ? case_->GetZoneByNumber(zoneNum_) : nullptr;
      return zone ? zone->GetName() : std::string();
    }
    case OwnerName: {
      const TOwnerObject* owner = case_ ? case_->GetOwnerByNumber(ownerNum_) : nullptr;
      return owner ? owner->GetName() : std::string();
    }
    case BusNum: case AreaNum: case ZoneNum: case OwnerNum: case MTDCNum: case MTDCBusRgrnd:
    case MTDCBusVolt:
      return ValueText(*this, t, location, width, decimals);
    default: {
      std::string text = TPSElement::SGGetFieldText(t, location, width, decimals, reserved);
      // The GE record is asked only when the base class has no text, so it can add fields but not
      // replace any.
      if (text.empty() && geRecord_) text = geRecord_->FieldText(t, location, width, decimals);
      return text;
    }
  }
}

bool TMTDCBus::PutDataText(std::uint16_t t, const std::string& value, const std::string& extraText,
                           int location) {
  switch (t) {
    case BusName:
      // Only the DC bus's own name can be entered here; the other location belongs to the AC bus.
      if (location != 0) return false;
      SetName(TrimCopy(value));
      break;
    case AreaNum:
    case ZoneNum: {
      const std::optional<int> n = IntegerOf(value);
      if (!n) break;
      // A number is taken only if the case has such an area or zone. A bus without a case
      // therefore keeps its number, with the message for a missing one.
      const bool exists = case_ && (t == AreaNum ? case_->GetAreaByNumber(*n) != nullptr
                                                 : case_->GetZoneByNumber(*n) != nullptr);
      if (!exists) {
        EntryError(t == AreaNum ? "KYS_Msg_AnareanumbereddoesnotexistTryagain"
                                : "KYS_Msg_AnzonenumbereddoesnotexistTryagain",
                   TrimCopy(value));
        break;
      }
      t == AreaNum ? SetAreaNum(*n) : SetZoneNum(*n);
      break;
    }
    case OwnerNum:
      // An owner number that the case does not know is passed over without a message, unlike an
      // area or zone.
      if (const std::optional<int> n = IntegerOf(value);
          n && case_ && case_->GetOwnerByNumber(*n))
        ownerNum_ = *n;
      break;
    case MTDCBusRgrnd:
      if (const std::optional<double> v = RealOf(value)) SetGroundResistance(*v);
      break;
    case MTDCBusVolt:
      if (const std::optional<double> v = RealOf(value)) voltage_ = *v;
      break;
    default:
      // The base class has the first try, and the GE record gets the entry only if that one
      // returns false.
      if (TPSElement::PutDataText(t, value, extraText, location)) return true;
      return GEPutData(geRecord_, t, value, location);
  }
  MarkModified(case_);
  return true;
}

int TMTDCBus::EnterAuthorityLevel(std::uint16_t t, int location) const {
  // The AC bus name shows on the DC bus but belongs to the AC bus, so it cannot be entered here.
  if (t == BusName) return location == 0 ? E : N;
  return WithGEAuthority(TPSElement::EnterAuthorityLevel(t, location), TGEDCBus::Prototype(), t, location);
}

// ---------------------------------------------------------------------------------------
// Converter

long double TMTDCConverter::SGGetValue(std::uint16_t t, int location, int mode,
                                       bool& valid) const {
  valid = true;
  switch (t) {
    case BusNum:
      if (location == 0 && acBus_) return acBus_->GetBusNum();
      if (location == 1) {
        // FindDCBus may find nothing, and the DC bus number is then 0 and still valid.
        const TMTDCBus* bus = FindDCBus();
        return bus ? bus->GetNumber() : 0;
      }
      break;
    case MTDCNum: return record_ ? record_->GetNumber() : 0;
    case MTDCConvNbridges: return bridges_;
    case MTDCConvAngMxMn:
      // Only the firing angle is held in radians. Its limits are held in degrees and pass through
      // unchanged, here and on entry.
      if (location == 0) return angle_ * kDegrees;
      if (location == 1) return angleMax_;
      if (location == 2) return angleMin_;
      break;
    case MTDCConvComm:
      if (location == 0) return rc_;
      if (location == 1) return xc_;
      break;
    case MTDCConvEBas: return baseAC_;
    case MTDCConvXFRat: return ratio_;
    case MTDCConvTapVals:
      if (location == 0) return tap_;
      if (location == 1) return tapMax_;
      if (location == 2) return tapMin_;
      if (location == 3) return tapStep_;
      break;
    case MTDCConvSetVL: return enteredSetpoint_;
    case MTDCConvDCPF: return participationFactor_;
    case MTDCSchedVolt: return scheduledVoltage_;
    case MTDCConvIDC: return idc_ * 1000.0;
    case MTDCConvPQ: {
      if (location != 0 && location != 1) break;
      double p = 0;
      double q = 0;
      // Reads the stored P and Q without calculating them anew.
      GetPQOfKind(mode, p, q);
      return (location == 0 ? p : q) * GetDisplaySBase();
    }
    case DCModeSwitchVolt: return modeSwitchVoltage_;
    case MTDCMaxConvCurrent: return maxCurrent_;
    case MTDCFixedACTap: return fixedACTap_;
    // The DC base is not held but derived: ratio 0.5 on an AC base of 230 kV gives 115 kV. The
    // single ratio is widened first, so the product is formed in double, as in GetDCBaseVoltage.
    case MTDCConvDCBase: return static_cast<double>(ratio_) * baseAC_;
    default: break;
  }
  valid = false;
  return TPSElement::SGGetValue(t, location, mode, valid);
}

std::string TMTDCConverter::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                           std::uint8_t decimals, int reserved) const {
  switch (t) {
    case BusName:
      if (location == 0) return acBus_ ? acBus_->GetName() : std::string();
      if (const TMTDCBus* bus = FindDCBus()) return bus->GetName();
      return {};
    case BusNameNomVolt:
      if (location == 0)
        return acBus_ ? acBus_->SGGetField(BusNameNomVolt, 0, width, decimals) : std::string();
      if (const TMTDCBus* bus = FindDCBus()) return bus->GetName();
      return {};
    case MTDCMode: {
      if (!record_) return {};
      const TBus* control = record_->GetControlBus(location == 1);
      // The converter on the control bus holds the voltage, so it does not show the power or
      // current mode of the record.
      if (acBus_ && acBus_ == control) return "Voltage";
      return RecordModeText(record_->GetMode());
    }
    case MTDCConvMargin:
      // An inverter shows no margin, which agrees with EnterAuthorityLevel, where it cannot be
      // entered either. SGGetValue has no case for the margin, so the text is made here.
      return type_ == KyMTDCInverter ? std::string() : Number(margin_, width, decimals);
    case MTDCConvType: return type_ == KyMTDCInverter ? "Inv" : "Rect";
    // Numbers read back through a conversion: the firing angle in degrees of the radians
    // held, its limits the singles held, the DC base as the single ratio times the AC base.
    case MTDCConvAngMxMn:
      // These special texts are only for an exact round trip. With ordinary decimals the field
      // breaks out to the common path below.
      if (decimals != KyRoundTripDecimals) break;
      if (location == 0) {
        const double held = angle_;
        // Searches for the shortest degrees that give exactly the held radians when divided by
        // kDegrees. PutDataText does that same division, so the text read back restores the angle
        // bit for bit.
        return BlankPadLeft(
            ShortestTextAccepted(held * kDegrees, [held](double back) { return back / kDegrees == held; }), width);
      }
      if (location == 1 || location == 2)
        return FormatSingleRoundTripInWidth(location == 1 ? angleMax_ : angleMin_, width);
      break;
    case MTDCConvDCBase:
      // If the ratio leaves the AC base unchanged, there is no ratio to recover and the common
      // path writes the number. PutDataText uses the same test to choose what an entry changes.
      if (decimals == KyRoundTripDecimals && static_cast<double>(ratio_) * baseAC_ != baseAC_)
        return BlankPadLeft(FormatScaledSingleRoundTrip(ratio_, baseAC_), width);
      break;
    case MTDCConvStatus: return status_ == 1 ? "Closed" : "Open";
    default: break;
  }
  // Numeric fields whose row this class declares go through ValueText. Text fields and inherited
  // ones go on to the base class and then to the GE record.
  if (const TKyFieldDef* row = Class().FindFieldDef(t);
      row && Class().FieldDeclaringClass(t) == &StaticClass() &&
      row->ValueType != TKyFieldValueType::Text)
    return ValueText(*this, t, location, width, decimals);
  std::string text = TPSElement::SGGetFieldText(t, location, width, decimals, reserved);
  if (text.empty() && geRecord_) text = geRecord_->FieldText(t, location, width, decimals);
  return text;
}

bool TMTDCConverter::PutDataText(std::uint16_t t, const std::string& value,
                                 const std::string& extraText, int location) {
  // A converter reaches its case through its record; without a record there is no case to mark.
  TPowerSystem* ps = record_ ? record_->GetCase() : nullptr;
  // Read once for all the numeric cases. For a word such as a type or status it stays empty, and
  // those cases do not use it.
  const std::optional<double> v = RealOf(value);
  switch (t) {
    case MTDCConvNbridges:
      if (const std::optional<int> n = IntegerOf(value)) bridges_ = static_cast<std::int16_t>(*n);
      break;
    case MTDCConvAngMxMn:
      if (!v) break;
      if (location == 0) angle_ = *v / kDegrees;
      else if (location == 1) SetAngleMax(*v);
      else if (location == 2) SetAngleMin(*v);
      break;
    case MTDCConvComm:
      if (v && location == 0) SetRc(*v);
      if (v && location == 1) SetXc(*v);
      break;
    case MTDCConvEBas: if (v) SetBaseAC(*v); break;
    case MTDCConvXFRat:
      if (v && *v < 0.01) NoteKyValueRefusal(KyConverterRatioReason);
      if (v) SetRatio(*v);
      break;
    case MTDCConvTapVals:
      if (!v) break;
      if (location == 0) SetTap(*v);
      else if (location == 1) SetTapMax(*v);
      else if (location == 2) SetTapMin(*v);
      else if (location == 3) SetTapStep(*v);
      break;
    case MTDCConvSetVL: if (v) SetSetpoint(*v); break;
    case MTDCConvDCPF: if (v) SetParticipationFactor(*v); break;
    case MTDCConvMargin:
      if (!v) break;
      // A value outside the range is not dropped but moved to the nearer limit: 1.3 becomes 1 and
      // -0.2 becomes 0. The message and the noted reason tell the user why.
      if (*v >= 0 && *v <= 1) {
        SetMargin(*v);
      } else {
        MarginMessage();
        NoteKyValueRefusal("the margin is a fraction of the current order from 0 to 1");
        SetMargin(*v > 1 ? 1.0 : 0.0);
      }
      break;
    case MTDCSchedVolt: if (v) SetScheduledVoltage(*v); break;
    // Entered in amperes and held in kA: 1500 becomes 1.5.
    case MTDCConvIDC: if (v) SetDCCurrent(*v / 1000.0); break;
    case MTDCConvPQ:
      // A display base of zero would make the division fail, so the entry is then ignored.
      if (v && (location == 0 || location == 1) && GetDisplaySBase() != 0) {
        const double pu = *v / GetDisplaySBase();
        // SetPQ takes both values, so the one not entered is passed back as it stands. Entering 50
        // at location 0 on a display base of 100 sets P to 0.5 and keeps Q.
        SetPQ(location == 0 ? pu : p_, location == 1 ? pu : q_);
      }
      break;
    case MTDCConvType:
      // A text that begins with neither type letter leaves the type unchanged.
      if (const char c = FirstLetter(value); c == KyMTDCInverter || c == KyMTDCRectifier) type_ = c;
      break;
    case DCModeSwitchVolt: if (v) SetModeSwitchVoltageOwn(*v); break;
    case MTDCMaxConvCurrent: if (v) SetMaxCurrent(*v); break;
    case MTDCFixedACTap: if (v) SetFixedACTap(*v); break;
    case MTDCConvDCBase:
      // With ratio 0.5 and AC base 230, entering 138 sets the ratio to 138 / 230 = 0.6. With ratio
      // 1, entering 500 makes 500 the AC base. An AC base of 0 also passes the equality test, so
      // the division is never reached with a zero divisor.
      if (!v) break;
      // A converter without its own ratio takes the DC base as its AC base; otherwise the
      // ratio follows.
      if (static_cast<double>(ratio_) * baseAC_ == baseAC_)
        SetBaseAC(*v);
      else
        SetRatio(*v / baseAC_);
      break;
    case MTDCConvStatus:
      // A blank text keeps the status. Any other word that starts with neither letter is refused,
      // and the case is not marked.
      if (const char c = FirstLetter(value); c == 'C') status_ = 1;
      else if (c == 'O') status_ = 0;
      else if (c != '\0') return RefusedStatus();
      break;
    default:
      if (TPSElement::PutDataText(t, value, extraText, location)) return true;
      return GEPutData(geRecord_, t, value, location);
  }
  MarkModified(ps);
  return true;
}

int TMTDCConverter::EnterAuthorityLevel(std::uint16_t t, int location) const {
  // The tap has another level than its maximum, minimum and step at locations 1 to 3, and higher
  // locations cannot be entered.
  if (t == MTDCConvTapVals) return location == 0 ? K : location <= 3 ? E : N;
  if (t == MTDCConvMargin) return type_ == KyMTDCInverter ? N : E;
  return WithGEAuthority(TPSElement::EnterAuthorityLevel(t, location), TGEDCConverter::Prototype(), t, location);
}

bool TMTDCConverter::Toggle(std::uint16_t t, int location, bool forceOn, bool forceOff, bool& ask,
                            std::u16string& yesCaption, std::u16string& noCaption,
                            const std::string& text) {
  if (t != MTDCConvStatus)
    return TPSElement::Toggle(t, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  status_ = KyToggledBoolean(status_ == 1, forceOn, forceOff) ? 1 : 0;
  // Marks the case only for a real change request, and only if the converter belongs to a record.
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified(record_ ? record_->GetCase() : nullptr);
  return true;
}

// ---------------------------------------------------------------------------------------
// DC line

long double TMTDCLine::SGGetValue(std::uint16_t t, int location, int mode, bool& valid) const {
  valid = true;
  // The end that a location stands for, or null for any other location or when the bus is not
  // found. The area and zone cases then leave the answer to the base class.
  const TMTDCBus* end = location == 0 ? GetFromBus() : location == 1 ? GetToBus() : nullptr;
  switch (t) {
    case BusNum:
      // The held end numbers are answered directly, so they are valid even if no DC bus with that
      // number exists.
      if (location == 0) return fromBus_;
      if (location == 1) return toBus_;
      break;
    case AreaNum:
      // The area of the end bus counts only if the case has it; otherwise the number is not
      // reported as valid here.
      if (end && case_ && case_->GetAreaByNumber(end->GetAreaNum())) return end->GetAreaNum();
      break;
    case ZoneNum:
      if (end && case_ && case_->GetZoneByNumber(end->GetZoneNum())) return end->GetZoneNum();
      break;
    case MTDCNum: return record_ ? record_->GetNumber() : 0;
    // The sign of the held current is dropped, so the direction of flow does not show in this
    // field.
    case MTDCConvIDC: return std::fabs(current_) * 1000.0;
    case MTDCLineRL:
      if (location == 0) return GetR();
      if (location == 1) return inductance_;
      break;
    case MTDCLineP:
      if (location == 0 || location == 1) {
        const double sbase = GetSBase();
        // The end power is in MW and goes through per unit to the display unit: 150 MW on a system
        // base of 100 is 1.5 and shows as 150 on a display base of 100. A zero system base gives 0
        // instead of a division by zero.
        return sbase != 0 ? GetEndMW(location) / sbase * GetDisplaySBase() : 0.0;
      }
      break;
    default: break;
  }
  valid = false;
  return TKyBranchDataObject::SGGetValue(t, location, mode, valid);
}

std::string TMTDCLine::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                      std::uint8_t decimals, int reserved) const {
  switch (t) {
    case BusName: {
      const TMTDCBus* end = location == 0 ? GetFromBus() : location == 1 ? GetToBus() : nullptr;
      return end ? end->GetName() : std::string();
    }
    case MTDCLineCkt: return std::string(1, circuit_);
    case MTDCLineStatus: return IsOpen() ? "Open" : "Closed";
    // Zero means the to end and any other value the from end. Entry and Toggle keep to the same
    // coding.
    case DCLMeter: return meteredEnd_ == 0 ? "To" : "From";
    case BusNum: case AreaNum: case ZoneNum: case MTDCNum: case MTDCConvIDC: case MTDCLineRL:
    case MTDCLineP:
      return ValueText(*this, t, location, width, decimals);
    default: {
      std::string text = TKyBranchDataObject::SGGetFieldText(t, location, width, decimals, reserved);
      if (text.empty() && geRecord_) text = geRecord_->FieldText(t, location, width, decimals);
      return text;
    }
  }
}

bool TMTDCLine::PutDataText(std::uint16_t t, const std::string& value, const std::string& extraText,
                            int location) {
  switch (t) {
    case BusNum:
      // The ends are changed as plain numbers, without a check here that the record has a DC bus
      // of that number.
      if (const std::optional<int> n = IntegerOf(value)) {
        if (location == 0) fromBus_ = static_cast<std::int16_t>(*n);
        else if (location == 1) toBus_ = static_cast<std::int16_t>(*n);
      }
      break;
    case MTDCLineCkt:
      // The circuit is a single upper-case character, so "ab" is taken as A. A blank text keeps
      // the old one.
      if (const char c = FirstLetter(value)) circuit_ = c;
      break;
    case MTDCLineRL:
      if (const std::optional<double> v = RealOf(value)) {
        if (location == 0) SetR(*v);
        else if (location == 1) SetInductance(*v);
      }
      break;
    // A number is tried first and handed to SetStatus; only a text that is none is judged by its
    // first letter. A blank changes nothing, and any other word is refused before the case is
    // marked.
    case MTDCLineStatus:
      // The status as a number, or as the text the field shows.
      if (const std::optional<int> n = IntegerOf(value)) SetStatus(static_cast<std::uint8_t>(*n));
      else if (const char c = FirstLetter(value); c == 'C') SetClosed();
      else if (c == 'O') SetOpen();
      else if (c != '\0') return RefusedStatus();
      break;
    case DCLMeter:
      // T stands for the to end, any other first letter for the from end, and a blank text keeps
      // the present end.
      if (const char c = FirstLetter(value)) meteredEnd_ = c == 'T' ? 0 : 1;
      break;
    default:
      if (TKyBranchDataObject::PutDataText(t, value, extraText, location)) return true;
      return GEPutData(geRecord_, t, value, location);
  }
  MarkModified(case_);
  return true;
}

int TMTDCLine::EnterAuthorityLevel(std::uint16_t t, int location) const {
  return WithGEAuthority(TKyBranchDataObject::EnterAuthorityLevel(t, location), TGEDCLine::Prototype(), t, location);
}

bool TMTDCLine::Toggle(std::uint16_t t, int location, bool forceOn, bool forceOff, bool& ask,
                       std::u16string& yesCaption, std::u16string& noCaption,
                       const std::string& text) {
  // Only the metered end is toggled here. The line status, like every other field, goes to the
  // base class.
  if (t != DCLMeter)
    return TKyBranchDataObject::Toggle(t, location, forceOn, forceOff, ask, yesCaption, noCaption,
                                       text);
  ask = false;
  yesCaption = u"From";
  noCaption = u"To";
  // Yes stands for the from end, so the held 1 matches the first caption and 0 the second.
  // Exchanging the captions alone would reverse what the user picks.
  meteredEnd_ = KyToggledBoolean(meteredEnd_ != 0, forceOn, forceOff) ? 1 : 0;
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified(case_);
  return true;
}

}  // namespace ky
