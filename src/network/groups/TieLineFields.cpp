// The field protocol of tie-line records: their descriptors, the captions of the end
// fields, and the grid row each kind answers from its object, its ends and its groups.
//
// Per-unit values are shown times the system MVA base in display units. The near bus of a
// branch or DC line row is its terminal inside the record's group (the from end first),
// the far bus the other one; flow fields are read at the metered bus (location 0) or the
// other terminal (location 1) and turned into the group's direction.
#include <cmath>
#include <string>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "network/ElementFieldRow.h"
#include "network/ElementFieldText.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/Bus.h"
#include "network/buses/PSShuntObject.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/BusGroupFields.h"
#include "network/groups/TieLine.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/ModeFlags.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// The fields of device status and multi-terminal DC parts a row reads or writes; the rest
// are the branch fields.
namespace tf {
using namespace brf;
inline constexpr std::uint16_t LoadStatus = 74;
inline constexpr std::uint16_t SSStatus = 81;
inline constexpr std::uint16_t GenStatus = 92;
inline constexpr std::uint16_t MTDCLineStatus = 589;
inline constexpr std::uint16_t MTDCConvStatus = 1035;
}  // namespace tf

bool IsAreaZoneField(std::uint16_t ft) {
  return ft == tf::AreaNum || ft == tf::AreaName || ft == tf::ZoneNum || ft == tf::ZoneName;
}

// Fields read from one terminal bus (near at location 0, far at 1).
bool IsEndBusField(std::uint16_t ft) {
  // For branch and DC line rows all of these are passed to one terminal bus. Devices and
  // multi-terminal DC records treat some of them differently, above all area and zone, so their
  // answer methods test those first.
  switch (ft) {
    case tf::BusNum: case tf::BusName: case tf::BusPUVolt: case tf::BusKVVolt:
    case tf::BusNomVolt: case tf::SubNum: case tf::SubName: case tf::SubID:
    case tf::BusNameNomVolt:
      return true;
    default:
      return IsAreaZoneField(ft);
  }
}

// Fields read at the metered bus (location 0) or the other terminal (1).
bool IsEndFlowField(std::uint16_t ft) {
  return ft == tf::LineMW || ft == tf::LineMVR || ft == tf::LineMVA || ft == tf::LineAmp ||
         ft == tf::LinePercent || ft == tf::LinePTDF;
}

bool TieLineFieldsIsDeviceKind(int kind) {
  return kind == KyTieKindLoad || kind == KyTieKindGenerator || kind == KyTieKindSwitchedShunt;
}

// Lists the fields a tie-line row describes. The end fields come first with 1 as their second
// argument, matching the two locations (0 and 1) that the answer methods accept for them.
std::vector<TKyFieldDef> TieLineRows() {
  std::vector<TKyFieldDef> rows;
  for (std::uint16_t ft : {tf::BusNum, tf::BusName, tf::BusPUVolt, tf::BusKVVolt, tf::BusNomVolt,
                           tf::AreaNum, tf::AreaName, tf::ZoneNum, tf::ZoneName, tf::SubNum,
                           tf::SubName, tf::SubID, tf::BusNameNomVolt, tf::LineMW, tf::LineMVR,
                           tf::LineMVA, tf::LineAmp, tf::LinePercent, tf::LinePTDF})
    rows.push_back(ElementFieldRow(ft, 1));
  // The 7 goes with the eight letters that FieldText can append to this caption, for locations 0
  // to 7.
  rows.push_back(ElementFieldRow(tf::LineAMVA, 7));
  for (std::uint16_t ft : {tf::LineCircuit, tf::LineStatus, tf::LineR, tf::LineX, tf::LineC,
                           tf::LineTap, tf::LinePhase, tf::LineLimMVA, tf::LineLossMW,
                           tf::LineLossMVR, tf::LineMaxMVA, tf::LineMaxNomVolt,
                           tf::LineMinNomVolt, KyFieldTypeObjectType, tf::LineG})
    rows.push_back(ElementFieldRow(ft, 0));
  return rows;
}

// The descriptor of the record types: the end fields carry the record's end captions.
class TTieLineClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;

  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    return FieldText(0, fieldType, location, highestLocation, model);
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    // FieldText needs the highest location for its range check, but this caller has no use for it,
    // so it goes into a local.
    int highest = 0;
    return FieldText(1, fieldType, location, highest, model);
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    int highest = 0;
    return FieldText(2, fieldType, location, highest, nullptr);
  }

 private:
  // Kind 0 caption, 1 column header, 2 description.
  std::u16string FieldText(int kind, std::uint16_t ft, int location, int& highest,
                           const IKyObjectDataModel* model) const {
    highest = 0;
    // Custom expressions and fields without a definition here keep the inherited text for the
    // location asked, with no end caption added.
    if (ft == KyFieldTypeCustomExpression || !FindFieldDef(ft)) {
      switch (kind) {
        case 0: return TNamedObjectClass::SGGetFieldAvail(ft, location, highest, model);
        case 1: return TNamedObjectClass::SGGetColHeader(ft, location, model);
        default: return TNamedObjectClass::sgGetFieldDescription(ft, location);
      }
    }
    // Runs for all three kinds of text, because this call also fills in the highest location that
    // the next line checks. The text is taken at location 0, since the end wording is added below;
    // for headers and descriptions it is then replaced.
    std::u16string base = TNamedObjectClass::SGGetFieldAvail(ft, 0, highest, model);
    // An empty text marks a location the field does not have.
    if (location < 0 || location > highest) return {};
    if (kind == 1) base = TNamedObjectClass::SGGetColHeader(ft, 0, model);
    if (kind == 2) base = TNamedObjectClass::sgGetFieldDescription(ft, 0);
    // An empty key means that the field has no near, far or metered end, and the base text is
    // returned as it is.
    std::string_view key;
    // The two groups of fields number their ends differently: location 0 is the near bus for bus
    // fields but the metered bus for flow fields. These can be opposite terminals of the same row.
    if (IsEndBusField(ft)) key = location == 0 ? "AtNearBus" : "AtFarBus";
    else if (IsEndFlowField(ft)) key = location == 0 ? "AtMeteredBus" : "AtNonMeteredBus";
    // Locations count from 0 and letters from 1, hence the added 1.
    if (ft == tf::LineAMVA)
      return base + UTF8ToWide(KyIndexToLetter(location + 1, 8)) + u" " + ApparentPowerUnitText();
    if (key.empty()) return base;
    // A header takes the end wording in front, while a caption or description takes it behind.
    // Descriptions use the caption wording (kind 0), as Piece has only two forms.
    if (kind == 1) return Piece(1, key) + base;
    return base + Piece(0, key);
  }

  // The end caption: " at Near Bus" after a caption, "Near " before a header.
  static std::u16string Piece(int kind, std::string_view key) {
    std::u16string fallback;
    if (key == "AtNearBus") fallback = kind == 1 ? u"Near " : u" at Near Bus";
    else if (key == "AtFarBus") fallback = kind == 1 ? u"Far " : u" at Far Bus";
    else if (key == "AtMeteredBus") fallback = kind == 1 ? u"Metered " : u" at Metered Bus";
    else fallback = kind == 1 ? u"Non-Metered " : u" at Non-Metered Bus";
    // The wording set above is only the fallback handed to the lookup, so a changed key here must
    // match the key under which a text is stored.
    return StoredFieldTextOr(kind, "TieLine", key, fallback);
  }
};

const TTieLineClass& BaseClass() {
  // A function-local static is built on first use, so the descriptor is ready even when another
  // static object asks for it during start-up. It also keeps one address, which the specs made by
  // KindSpec hold as their parent.
  static const TTieLineClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TTieLine";
    spec.Fields = TieLineRows();
    return spec;
  }(), "TieLine", u"TieLine", u"Aggregations");
  return cls;
}

// Leaves Fields empty and names the base class as parent, so the field list is kept in one place,
// in TieLineRows.
TKyObjectClassSpec KindSpec(const char* className) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  spec.Parent = &BaseClass();
  return spec;
}

// "Open" is padded with two spaces to the six characters of "Closed", so both texts have the same
// width.
std::string StatusText(bool closed) { return closed ? "Closed" : "Open  "; }

// The other terminal of a two-terminal object.
TBus* OtherTerminal(const TTieLine& tie, const TBus* bus) {
  // The bus should be one of the tie's terminals. Any bus that is not the first terminal,
  // including null when the first is set, gives the first terminal back.
  TBus* first = nullptr;
  TBus* second = nullptr;
  tie.GetTerminalBuses(first, second);
  return bus == first ? second : first;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptors

const TNamedObjectClass& TTieLine::StaticClass() { return BaseClass(); }
const TKyObjectClass& TTieLine::Class() const { return StaticClass(); }

const TNamedObjectClass& TAreaTieLine::StaticClass() {
  static const TTieLineClass cls(KindSpec("TAreaTieLine"), "AreaTieLine", u"AreaTieLine",
                                 u"Aggregations");
  return cls;
}
const TKyObjectClass& TAreaTieLine::Class() const { return StaticClass(); }

const TNamedObjectClass& TZoneTieLine::StaticClass() {
  static const TTieLineClass cls(KindSpec("TZoneTieLine"), "ZoneTieLine", u"ZoneTieLine",
                                 u"Aggregations");
  return cls;
}
const TKyObjectClass& TZoneTieLine::Class() const { return StaticClass(); }

const TNamedObjectClass& TSubstationTieLine::StaticClass() {
  static const TTieLineClass cls(KindSpec("TSubstationTieLine"), "SubstationTieLine",
                                 u"SubstationTieLine", u"Aggregations");
  return cls;
}
const TKyObjectClass& TSubstationTieLine::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Answers

struct TTieLine::TAnswer {
  // A default answer has neither a target nor a value of its own. The methods below return it as
  // {} for a field or location that the row does not have.
  TAnswer() = default;
  // An own value is an answer.
  TAnswer(TGroupFieldAnswer own) : Own(std::move(own)) {}

  // The row's own value; none when the field is another object's.
  TGroupFieldAnswer Own;
  // Otherwise the field of another object.
  const TKyObject* Target = nullptr;
  // Field and Location are in the target's own terms and can differ from those asked of the row: a
  // far-bus field at row location 1 becomes location 0 of the far bus.
  std::uint16_t Field = 0;
  int Location = 0;
};

// A null target needs no special handling by the caller: Target stays null, so the protocol
// methods fall back to the empty Own and report no value.
TTieLine::TAnswer TTieLine::Ask(const TKyObject* target, std::uint16_t field, int location) {
  TAnswer a;
  a.Target = target;
  a.Field = field;
  a.Location = location;
  return a;
}

TTieLine::TAnswer TTieLine::Answer(std::uint16_t fieldType, int location) const {
  // Negative locations are stopped here, so the methods for each kind need to check only the upper
  // bound.
  if (!object_ || location < 0) return {};
  if (TieLineFieldsIsDeviceKind(kind_)) return AnswerDevice(fieldType, location);
  switch (kind_) {
    case KyTieKindACBranch:
    case KyTieKindDCLine: return AnswerBranchOrDCLine(fieldType, location);
    case KyTieKindMTDCConverter: return AnswerConverter(fieldType, location);
    case KyTieKindMTDCLine: return AnswerMTDCLine(fieldType, location);
    default: return {};
  }
}

TTieLine::TAnswer TTieLine::AnswerBranchOrDCLine(std::uint16_t ft, int location) const {
  // Flows come back in per unit and are multiplied by this base for display.
  const double base = GetDisplaySBase();
  if (IsEndBusField(ft)) {
    if (location > 1) return {};
    // A bus has one value for each of these fields, so it is asked at location 0 whichever end it
    // is. A missing near or far bus gives an empty answer through Ask.
    return Ask(location == 0 ? GetNearBus() : GetFarBus(), ft, 0);
  }
  auto* branch = GetBranch();
  // At most one of branch and line is set, and both are null if the object's class does not match
  // the kind. The code below tests them before use.
  auto* line = kind_ == KyTieKindDCLine ? dynamic_cast<TDCLine*>(object_) : nullptr;
  if (IsEndFlowField(ft)) {
    if (location > 1) return {};
    TBus* metered = GetMeteredBus();
    TBus* bus = location == 0 ? metered : OtherTerminal(*this, metered);
    // Turns a reading at the metered bus into the group's direction: kept when the metered bus is
    // the near one, reversed when it is the far one. This uses the present group membership and
    // not the record's stored sign.
    const double m = metered == GetNearBus() ? 1.0 : -1.0;
    const int mode = case_ ? case_->GetModelMode() : 0;
    TBus* first = nullptr;
    TBus* second = nullptr;
    GetTerminalBuses(first, second);
    // Row location 0 is the metered bus, but the object counts its terminals from its first one.
    // For a branch metered at its to end, row location 0 therefore becomes object location 1.
    const int objectLocation = bus == first ? 0 : 1;
    switch (ft) {
      case tf::LineMW:
      case tf::LineMVR: {
        const bool mw = ft == tf::LineMW;
        double value = 0;
        if (branch)
          value = mw ? branch->GetMWAtBusOf(mode, bus) : branch->GetMvarAtBusOf(mode, bus);
        else if (line)
          value = mw ? line->GetTerminalMWOf(mode, bus, TPowerSystem::UseDCApprox())
                     : line->GetTerminalMvarOf(mode, bus, TPowerSystem::UseDCApprox());
        // The same factor serves both locations, so the two ends keep opposite signs. Take a near
        // end at 1.00, a far end at -0.98 and a base of 100. Metered near, the row shows 100 and
        // -98; metered far, it shows 98 and then -100.
        return TGroupFieldAnswer::Number(value * m * base);
      }
      case tf::LinePTDF:
        // The factor is shown in percent and turned like the MW: 0.25 at a metered near bus shows
        // as 25, at a metered far bus as -25.
        if (branch)
          return TGroupFieldAnswer::Number((bus == branch->GetFromBus() ? branch->GetPTDFFrom()
                                                              : branch->GetPTDFTo()) *
                                 m * 100.0);
        return Ask(object_, ft, objectLocation);
      default:
        // MVA, amperes and percent loading are passed to the object without the direction factor;
        // only the terminal has to be translated.
        return Ask(object_, ft, objectLocation);
    }
  }
  // For a DC line the loss is the sum of what enters at both terminals: 1.00 at one end and -0.98
  // at the other leave 0.02, shown as 2 on a base of 100. An AC branch does not come in here and
  // answers its losses itself through the last line.
  if (line && (ft == tf::LineLossMW || ft == tf::LineLossMVR)) {
    if (location != 0) return {};
    const int mode = case_ ? case_->GetModelMode() : 0;
    const bool dc = TPowerSystem::UseDCApprox();
    double sum = 0;
    for (TBus* bus : {line->GetRectifierBus(), line->GetInverterBus()})
      sum += ft == tf::LineLossMW ? line->GetTerminalMWOf(mode, bus, dc)
                                  : line->GetTerminalMvarOf(mode, bus, dc);
    return TGroupFieldAnswer::Number(sum * base);
  }
  if (ft == KyFieldTypeObjectType) {
    if (location != 0) return {};
    // The DC line is tested first, so the text built below is for branches only. It adds the
    // device type in parentheses, or stays plain "Branch" if the object is not a branch after all.
    if (line) return TGroupFieldAnswer::TextOnly("DCTransmissionLine");
    std::string text = "Branch";
    if (branch) {
      text += " (";
      text += BranchDeviceTypeName(branch->GetBranchDeviceType());
      text += ")";
    }
    return TGroupFieldAnswer::TextOnly(text);
  }
  // Impedances, limits, status and the remaining fields belong to the object as a whole, so field
  // and location pass through unchanged.
  return Ask(object_, ft, location);
}

TTieLine::TAnswer TTieLine::AnswerDevice(std::uint16_t ft, int location) const {
  const auto* device = dynamic_cast<const TPSShuntObject*>(object_);
  if (!device) return {};
  // Must come before the IsEndBusField test, which also accepts area and zone fields and would
  // answer them from the bus. A device tie exists between two groups at one bus, so its two sides
  // are groups, not terminals.
  if (IsAreaZoneField(ft)) {
    if (location > 1 || !group_) return {};
    const TBusGroup* group = group_;
    if (location == 1) {
      const TBusGroup* own = group_->DeviceGroupOfSameKind(device);
      const TBusGroup* atBus = group_->GroupOfSameKind(device->GetBus());
      // Picks whichever of the two groups is not the record's. For a load of area 1 at a bus in
      // area 2, the record of area 1 finds its own group and shows area 2, while the record of
      // area 2 shows area 1.
      group = own == group_ ? atBus : own;
    }
    if (!group) return {};
    if (ft == tf::AreaNum || ft == tf::ZoneNum) return TGroupFieldAnswer::Integer(group->GetNumber());
    return TGroupFieldAnswer::TextOnly(group->GetName());
  }
  if (IsEndBusField(ft)) {
    // A device has a single bus, so there is no far bus to answer at location 1.
    if (location != 0) return {};
    return Ask(device->GetBus(), ft, 0);
  }
  switch (ft) {
    // Both arms of the conditional must have one type: the group answer converts to TAnswer
    // through its constructor, and TAnswer{} stands for no answer.
    case tf::LineCircuit: return location == 0 ? TGroupFieldAnswer::TextOnly(device->GetID()) : TAnswer{};
    case tf::LineStatus: return location == 0 ? TGroupFieldAnswer::TextOnly(StatusText(device->GetStatus())) : TAnswer{};
    case tf::LineMW:
    case tf::LineMVR:
    case tf::LineMVA: {
      if (location > 1) return {};
      const int quantity = ft == tf::LineMW ? 1 : ft == tf::LineMVR ? 2 : 0;
      const double value = GetFlow(quantity, TPowerSystem::UseDCApprox()) * GetDisplaySBase();
      // Location 1 is the exchange seen from the other group, so an MW of 40 at location 0 reads
      // -40 at location 1.
      return TGroupFieldAnswer::Number(location == 1 ? -value : value);
    }
    default:
      break;
  }
  if (ft == KyFieldTypeObjectType && location == 0) {
    static const char* const kNames[] = {"Load", "Gen", "Shunt"};
    // The names must stay in the numeric order of the kinds load, generator and switched shunt,
    // which have to be consecutive. A generator is kind 7 and load is kind 6, so the index is 1.
    return TGroupFieldAnswer::TextOnly(kNames[kind_ - KyTieKindLoad]);
  }
  // Unlike the other kinds, a device is not asked about remaining fields, so impedances, limits
  // and the like stay empty in its row.
  return {};
}

TTieLine::TAnswer TTieLine::AnswerConverter(std::uint16_t ft, int location) const {
  const auto* converter = dynamic_cast<const TMTDCConverter*>(object_);
  if (!converter) return {};
  if (ft == tf::AreaNum || ft == tf::AreaName) {
    // Location 0 is the AC side and location 1 the DC side, whichever of them lies in the record's
    // group.
    if (location == 0) return Ask(converter->GetACBus(), ft, 0);
    if (location != 1) return {};
    const TMTDCBus* dcBus = converter->FindDCBus();
    if (!dcBus) return {};
    if (ft == tf::AreaNum) return TGroupFieldAnswer::Integer(dcBus->GetAreaNum());
    const TArea* area = case_ ? case_->GetAreaByNumber(dcBus->GetAreaNum()) : nullptr;
    // The DC bus stores only an area number, so the name needs a lookup in the case. If no such
    // area is found, the number is still shown and the name is empty.
    return TGroupFieldAnswer::TextOnly(area ? area->GetName() : std::string());
  }
  switch (ft) {
    case tf::LineStatus:
      // The row's status field is a branch field, so it is translated to the converter's own
      // status field before asking.
      return location == 0 ? Ask(converter, tf::MTDCConvStatus, 0) : TAnswer{};
    case tf::LineMW:
    case tf::LineMVR: {
      if (location != 0) return {};
      double p = 0;
      double q = 0;
      converter->GetPQOfKind(case_ ? case_->GetModelMode() : 0, p, q);
      // The direction depends on where the AC bus lies, not on the stored sign: 0.5 per unit on a
      // base of 100 shows as 50 for the group that holds the AC bus and as -50 for the group on
      // the DC side.
      const bool holdsAC = group_ && group_->GroupOfSameKind(converter->GetACBus()) == group_;
      return TGroupFieldAnswer::Number((ft == tf::LineMW ? p : q) * (holdsAC ? 1.0 : -1.0) *
                             GetDisplaySBase());
    }
    default:
      break;
  }
  if (ft == KyFieldTypeObjectType) return location == 0 ? TGroupFieldAnswer::TextOnly("MTDCConverter") : TAnswer{};
  return Ask(converter, ft, location);
}

TTieLine::TAnswer TTieLine::AnswerMTDCLine(std::uint16_t ft, int location) const {
  const auto* line = dynamic_cast<const TMTDCLine*>(object_);
  if (!line) return {};
  if (ft == tf::AreaNum || ft == tf::AreaName) {
    if (location > 1) return {};
    // Areas follow the line's own from and to order, while the MW below follows the metered end.
    // Location 0 of the two fields can therefore refer to different ends.
    const TMTDCBus* bus = location == 0 ? line->GetFromBus() : line->GetToBus();
    if (!bus) return {};
    if (ft == tf::AreaNum) return TGroupFieldAnswer::Integer(bus->GetAreaNum());
    const TArea* area = case_ ? case_->GetAreaByNumber(bus->GetAreaNum()) : nullptr;
    return TGroupFieldAnswer::TextOnly(area ? area->GetName() : std::string());
  }
  const bool meteredAtFrom = line->GetMeteredEnd() == 1;
  switch (ft) {
    case tf::LineCircuit:
      return location == 0 ? TGroupFieldAnswer::TextOnly(std::string(1, line->GetCircuit())) : TAnswer{};
    case tf::LineStatus:
      // As for the converter, the row's status is read from the line's own status field.
      return location == 0 ? Ask(line, tf::MTDCLineStatus, 0) : TAnswer{};
    case tf::LineLossMW:
      // The end values are already in MW, so no base is applied here or to the line's MW below;
      // GetFlow divides the same values by the base to get per unit. Ends of 100 and -97 give a
      // loss of 3.
      return location == 0 ? TGroupFieldAnswer::Number(line->GetEndMW(0) + line->GetEndMW(1)) : TAnswer{};
    case tf::LineMW: {
      if (location > 1) return {};
      const TMTDCBus* meteredBus = meteredAtFrom ? line->GetFromBus() : line->GetToBus();
      // A DC bus carries area and zone numbers rather than pointers, so its group is looked up
      // from them and compared with the record's.
      const bool inGroup =
          meteredBus && group_ &&
          group_->GroupOfSameKindByNumbers(meteredBus->GetAreaNum(), meteredBus->GetZoneNum()) ==
              group_;
      // Location 0 is the metered end and 1 the other. Metered at from, locations 0 and 1 read
      // ends 0 and 1; metered at to, they read ends 1 and 0.
      const int end = (location == 0) == meteredAtFrom ? 0 : 1;
      // One sign serves both locations. With ends of 100 and -97 metered at from, the group
      // holding the from bus sees 100 and -97, and the other group sees -100 and 97.
      return TGroupFieldAnswer::Number(line->GetEndMW(end) * (inGroup ? 1.0 : -1.0));
    }
    case tf::LineMVR:
    case tf::LineMVA:
    case tf::LineAmp:
    case tf::LinePercent:
    case tf::LinePTDF:
    case tf::LineLossMVR:
      // These quantities are answered with a real zero and not left empty, so a multi-terminal DC
      // line has a value in these columns.
      return location <= 1 ? TGroupFieldAnswer::Number(0) : TAnswer{};
    default:
      break;
  }
  if (ft == KyFieldTypeObjectType)
    return location == 0 ? TGroupFieldAnswer::TextOnly("MTDCTransmissionLine") : TAnswer{};
  return Ask(line, ft, location);
}

// ---------------------------------------------------------------------------------------
// Protocol

long double TTieLine::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                 bool& valid) const {
  // Custom expressions are evaluated on the tie-line record itself, before Answer could hand them
  // to the underlying object.
  if (fieldType == KyFieldTypeCustomExpression)
    return TKyObject::SGGetValue(fieldType, location, mode, valid);
  const TAnswer a = Answer(fieldType, location);
  // The target also sets valid, so a field it cannot answer is reported as such through this
  // record.
  if (a.Target) return a.Target->SGGetValue(a.Field, a.Location, mode, valid);
  return GroupAnswerValue(a.Own, valid);
}

std::string TTieLine::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                     std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeCustomExpression)
    return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  // Takes the same route as SGGetValue, so a field's text and value come from the same source.
  // Width and decimals go along to the target, which does its own formatting.
  const TAnswer a = Answer(fieldType, location);
  if (a.Target) return a.Target->SGGetField(a.Field, a.Location, width, decimals, reserved);
  return GroupAnswerText(a.Own, width, decimals);
}

// Translates the row's status column into the status field of each device class. The 0 for other
// kinds must not reach the object, so callers test for a device kind first.
std::uint16_t TTieLine::DeviceStatusField() const {
  switch (kind_) {
    case KyTieKindLoad: return tf::LoadStatus;
    case KyTieKindGenerator: return tf::GenStatus;
    case KyTieKindSwitchedShunt: return tf::SSStatus;
    default: return 0;
  }
}

int TTieLine::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // A device row can be edited only in its status at location 0. This has to agree with
  // PutDataText and Toggle, which act on exactly that field and location.
  if (TieLineFieldsIsDeviceKind(kind_))
    return fieldType == tf::LineStatus && location == 0 ? KyAuthorityEditable : KyAuthorityNever;
  return object_ ? object_->EnterAuthorityLevel(fieldType, location) : KyAuthorityNever;
}

bool TTieLine::PutDataText(std::uint16_t fieldType, const std::string& value,
                           const std::string& extraText, int location) {
  if (!object_) return false;
  if (TieLineFieldsIsDeviceKind(kind_)) {
    // Only the status is written; any other value is taken and dropped.
    if (fieldType == tf::LineStatus && location == 0)
      return object_->PutData(DeviceStatusField(), value, extraText, 0);
    // Success is reported although nothing was written, so a caller cannot learn from the result
    // that the value was dropped. Toggle, by contrast, returns false for the same fields.
    return true;
  }
  return object_->PutData(fieldType, value, extraText, location);
}

bool TTieLine::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                      bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                      const std::string& text) {
  if (!object_) return false;
  if (TieLineFieldsIsDeviceKind(kind_)) {
    if (fieldType != tf::LineStatus || location != 0) return false;
    // The device does the switching and fills in the question and its two captions, so these reach
    // the caller as the device set them.
    return object_->Toggle(DeviceStatusField(), 0, forceOn, forceOff, ask, yesCaption, noCaption,
                           text);
  }
  return object_->Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

bool TTieLine::IsFieldAtLimit(std::uint16_t fieldType, int location) const {
  // Only kinds that pass their fields on to the object can report a limit. Device rows and unknown
  // kinds never do, even if the device itself is at one.
  switch (kind_) {
    case KyTieKindACBranch:
    case KyTieKindDCLine:
    case KyTieKindMTDCConverter:
    case KyTieKindMTDCLine:
      return object_ && object_->IsFieldAtLimit(fieldType, location);
    default:
      return false;
  }
}

}  // namespace ky
