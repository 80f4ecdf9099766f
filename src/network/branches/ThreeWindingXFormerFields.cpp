// The three-winding transformer's fields for grids, auxiliary files and scripts. Locations
// name the winding or bus a field refers to: bus fields 0-2 the terminal buses and 3 the star
// bus; winding fields 0-2 the windings; pair fields 0 primary-secondary, 1 secondary-tertiary,
// 2 tertiary-primary; Tap3W 0 the variable tap, 1-3 the winding taps.
//
// Writing R3W or X3W changes the pair value and, unless a bulk update holds the case's
// three-winding counter, every present winding's star R (X) at once through the Y-bus-aware
// setters; Tap3W and NomVolt3W change no winding until the pair data are applied again.
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementFieldText.h"
#include "network/ElementKeyFields.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/Bus.h"
#include "network/groups/OwnerObject.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using brf::AreaName;
using brf::AreaNum;
using brf::BusNameNomVolt;
using brf::LineCircuit;
using brf::LineStatus;
using brf::SubID;
using brf::SubName;
using brf::SubNum;
using brf::ZoneName;
using brf::ZoneNum;

// These numbers are the field type ids shared with the rest of the object system: FieldTypeCaption
// and KyObjectFieldVariableName are asked by them, and the owner ids are passed on unchanged to
// the primary winding. An id altered here alone would therefore address another field there.
constexpr std::uint16_t kOwnerNum = 304;
constexpr std::uint16_t kOwnerName = 305;
constexpr std::uint16_t kOwnPercent = 311;
constexpr std::uint16_t kDevOwnerDefault = 1260;
constexpr std::uint16_t kThreeWindingXFormerFieldsBusNum3W = 545;
constexpr std::uint16_t kThreeWindingXFormerFieldsBusName3W = 546;
constexpr std::uint16_t kThreeWindingXFormerFieldsNomVolt3W = 547;
constexpr std::uint16_t kMW3W = 548;
constexpr std::uint16_t kMVAR3W = 549;
constexpr std::uint16_t kThreeWindingXFormerFieldsR3W = 550;
constexpr std::uint16_t kThreeWindingXFormerFieldsX3W = 551;
constexpr std::uint16_t kThreeWindingXFormerFieldsTap3W = 552;
constexpr std::uint16_t kMVABase = 1227;
constexpr std::uint16_t kMagG = 1679;
constexpr std::uint16_t kMagB = 1680;

// The object type under which captions are looked up in the caption store, both for field names
// and for the location words.
constexpr std::string_view kType = "3WXFormer";

// Fields the transformer does not hold itself: they are answered by the bus at the location, a
// terminal bus for 0 to 2 and the star bus for 3.
bool IsGroupField(std::uint16_t ft) {
  switch (ft) {
    case AreaNum: case AreaName: case ZoneNum: case ZoneName: case SubNum: case SubName: case SubID:
      return true;
    default:
      return false;
  }
}
// Owner data live in the windings. Reads and captions are taken from the branch, and a written
// number or percentage goes to the primary winding first and is then copied to the others.
bool IsOwnerField(std::uint16_t ft) {
  return ft == kOwnerNum || ft == kOwnerName || ft == kOwnPercent || ft == kDevOwnerDefault;
}
bool IsPairField(std::uint16_t ft) { return ft == kThreeWindingXFormerFieldsR3W || ft == kThreeWindingXFormerFieldsX3W || ft == kMVABase; }
// Fields with one value per winding. The nominal voltage comes from the transformer's own data;
// status and flows are read from the winding itself.
bool IsWindingField(std::uint16_t ft) {
  return ft == LineStatus || ft == kThreeWindingXFormerFieldsNomVolt3W || ft == kMW3W || ft == kMVAR3W;
}

// The last valid location of a field, counted from 0. The descriptor rows, SGGetFieldText and
// PutDataText all take their range from here, so a field that gains a location must be changed
// here first. A field without a case of its own has the single location 0.
int HighestLocation(std::uint16_t ft) {
  if (IsGroupField(ft) || ft == kThreeWindingXFormerFieldsBusNum3W || ft == kThreeWindingXFormerFieldsBusName3W || ft == kThreeWindingXFormerFieldsTap3W) return 3;
  if (IsPairField(ft) || IsWindingField(ft)) return 2;
  // Locations 0 to 3 are single buses; 4 and 5 are the combined texts of all three terminal buses,
  // by number and by name.
  if (ft == BusNameNomVolt) return 5;
  if (IsOwnerField(ft)) return 3;
  return 0;
}

// Builds the descriptor's rows. The levels given here for the owner, pair, tap, nominal voltage
// and magnetizing fields are repeated in EnterAuthorityLevel, so a change of level has to be made
// in both places to keep them in agreement.
std::vector<TKyFieldDef> ThreeWindingXFormerFieldsRows() {
  constexpr int N = KyAuthorityNever;
  constexpr int E = KyAuthorityEditable;
  constexpr int K = KyAuthorityKeyField;
  struct R {
    std::uint16_t Field;
    int Level;
  };
  static constexpr R kRows[] = {
      {AreaNum, N},    {AreaName, N}, {ZoneNum, N},    {ZoneName, N},       {SubNum, N},
      {SubName, N},    {SubID, N},    {LineCircuit, K}, {LineStatus, N},    {kOwnerNum, E},
      {kOwnerName, N}, {kOwnPercent, E}, {kDevOwnerDefault, N}, {kThreeWindingXFormerFieldsBusNum3W, K},
      {kThreeWindingXFormerFieldsBusName3W, N}, {kThreeWindingXFormerFieldsNomVolt3W, K}, {kMW3W, N},    {kMVAR3W, N},        {kThreeWindingXFormerFieldsR3W, E},
      {kThreeWindingXFormerFieldsX3W, E},       {kThreeWindingXFormerFieldsTap3W, K},   {BusNameNomVolt, K}, {kMVABase, E},   {kMagG, E},
      {kMagB, E}};
  std::vector<TKyFieldDef> rows;
  for (const R& r : kRows) rows.push_back(ElementFieldRow(r.Field, HighestLocation(r.Field), r.Level));
  return rows;
}

// The location words, captions of the object type.
std::u16string Word(int kind, std::string_view key, std::u16string_view fallback) {
  return StoredFieldTextOr(kind, kType, key, fallback);
}
// Any index outside 0 to 2 yields the star word, so the caller has to check the range beforehand;
// FieldText does so before it asks for a word.
std::u16string WindingWord(int kind, int k) {
  switch (k) {
    case 0: return Word(kind, "Primary", u"Primary");
    case 1: return Word(kind, "Secondary", u"Secondary");
    case 2: return Word(kind, "Tertiary", u"Tertiary");
    default: return Word(kind, "Star", u"Star");
  }
}
// Names the two windings of a pair in the cyclic order of the pair data: pair 1 gives a = 1 and b
// = 2, "Secondary-Tertiary"; pair 2 gives a = 2 and b = 0, "Tertiary-Primary".
std::u16string PairWords(int kind, int pair) {
  const int a = pair == 0 ? 0 : pair == 1 ? 1 : 2;
  const int b = pair == 0 ? 1 : pair == 1 ? 2 : 0;
  return WindingWord(kind, a) + u"-" + WindingWord(kind, b);
}

std::u16string BusText(int kind, std::uint16_t ft, const IKyObjectDataModel* model) {
  return ClassFieldText(kind, TBus::StaticClass(), ft, model);
}

// Gives no value for text that is not a number and for infinities and NaN. Callers combine it with
// value_or and the present value, so unreadable input leaves the data as they were instead of
// writing 0.
std::optional<double> ParseNumber(const std::string& text) {
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(TrimCopy(text), ok, 0.0);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Doubles each quote inside the text so that names stay separable when several are joined in one
// field: O'Hare becomes 'O''Hare', and an empty name becomes ''.
std::string QuotedSingle(const std::string& text) {
  std::string result = "'";
  for (const char c : text) {
    if (c == '\'') result += '\'';
    result += c;
  }
  return result + "'";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

const T3WXFormerClass& T3WXFormer::StaticClass() {
  // Built once, at the first call, because the static is local to the function. The parent
  // descriptor is obtained inside the same initialization, so it exists before this one refers to
  // it.
  static const T3WXFormerClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "T3WXFormer";
    spec.Parent = &TPSElement::StaticClass();
    spec.Fields = ThreeWindingXFormerFieldsRows();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& T3WXFormer::Class() const { return StaticClass(); }

// The common source of the three descriptor texts; kind selects which: 0 the available-field text,
// 1 the column header, anything else the description. The same number is passed on to the caption
// lookups, so the three public methods differ only in kind and in what they do with highest.
std::u16string T3WXFormerClass::FieldText(int kind, std::uint16_t ft, int location, int& highest,
                                          const IKyObjectDataModel* model) const {
  // Set before anything can return, so the caller never reads an undefined value.
  highest = 0;
  const TKyFieldDef* def = FindFieldDef(ft);
  // A field unknown here or declared by an ancestor is described by the parent class; only rows
  // this class declares itself go on to the code below.
  if (!def || FieldDeclaringClass(ft) != this) {
    switch (kind) {
      case 0: return TPSElementClass::SGGetFieldAvail(ft, location, highest, model);
      case 1: return TPSElementClass::SGGetColHeader(ft, location, model);
      default: return TPSElementClass::sgGetFieldDescription(ft, location);
    }
  }
  if (IsOwnerField(ft)) {
    // Captions and locations of the branch.
    const TKyObjectClass& branch = TTRLine::StaticClass();
    switch (kind) {
      case 0: return branch.SGGetFieldAvail(ft, location, highest, model);
      case 1: return branch.SGGetColHeader(ft, location, model);
      default: return branch.sgGetFieldDescription(ft, location);
    }
  }
  // Stored before the range check, so a caller that asks with a location out of range gets an
  // empty text but still learns the highest valid one.
  highest = def->HighestLocation;
  if (location < 0 || location > highest) return {};
  const std::u16string gap = kind == 1 ? u" " : u" ";
  if (IsGroupField(ft)) return BusText(kind, ft, model) + gap + WindingWord(kind, location);
  // The stored caption is looked up by the field's variable name; the general caption of the field
  // type stands in when the store has none.
  const std::u16string own =
      StoredFieldTextOr(kind, kType, KyObjectFieldVariableName(ft, 0), FieldTypeCaption(ft));
  if (ft == kThreeWindingXFormerFieldsBusNum3W || ft == kThreeWindingXFormerFieldsBusName3W || IsWindingField(ft))
    return own + gap + WindingWord(kind, location);
  if (IsPairField(ft)) return own + gap + PairWords(kind, location);
  // Location 0 is the variable tap, which belongs to no winding index, so the winding taps are
  // shifted by one: location 2 takes word 1, "Secondary".
  if (ft == kThreeWindingXFormerFieldsTap3W)
    return own + gap + (location == 0 ? Word(kind, "Variable", u"Variable") : WindingWord(kind, location - 1));
  if (ft == BusNameNomVolt) {
    // The caption of the field itself comes from the bus class, so it reads the same here as for a
    // bus. Locations 4 and 5 cover all terminals and take a suffix in place of a winding word.
    const std::u16string bus = BusText(kind, ft, model);
    if (location <= 3) return bus + gap + WindingWord(kind, location);
    return bus + (location == 4 ? u" (Numbers)" : u" (Names)");
  }
  return own;
}

std::u16string T3WXFormerClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                int& highestLocation,
                                                const IKyObjectDataModel* model) const {
  return FieldText(0, fieldType, location, highestLocation, model);
}

std::u16string T3WXFormerClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                               const IKyObjectDataModel* model) const {
  int highest = 0;
  return FieldText(1, fieldType, location, highest, model);
}

std::u16string T3WXFormerClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  int highest = 0;
  // A description is asked for without a data model, so the texts it draws on are requested with a
  // null one.
  return FieldText(2, fieldType, location, highest, nullptr);
}

std::vector<TKyFieldAddress> T3WXFormerClass::GetPrimaryKeyFields() const {
  return ElementPrimaryKeyFields(TKyElementKeyKind::ThreeWindingXFormer);
}

std::vector<TKyFieldAddress> T3WXFormerClass::GetSecondaryKeyFields() const {
  return ElementSecondaryKeyFields(TKyElementKeyKind::ThreeWindingXFormer);
}

TSGFieldList T3WXFormerClass::NewRequiredFieldList() const {
  return ElementRequiredFieldList(TKyElementKeyKind::ThreeWindingXFormer);
}

void T3WXFormerClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::ThreeWindingXFormer, list);
}

// ---------------------------------------------------------------------------------------
// Values

long double T3WXFormer::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                   bool& valid) const {
  // Valid stays true unless a branch below clears it. A missing bus or winding is treated in two
  // ways: bus numbers and flows answer a valid 0, while area, zone and substation fields answer
  // invalid.
  valid = true;
  if (fieldType == kThreeWindingXFormerFieldsR3W || fieldType == kThreeWindingXFormerFieldsX3W) {
    // Rejected here because GetPairValue is defined for pair locations 0 to 2 only.
    if (location < 0 || location > 2) {
      valid = false;
      return 0;
    }
    return GetPairValue(fieldType == kThreeWindingXFormerFieldsR3W, location);
  }
  switch (fieldType) {
    case kThreeWindingXFormerFieldsBusNum3W: {
      const TBus* bus = location == 3 ? GetStarBus() : GetTerminalBus(location);
      return bus ? bus->GetBusNum() : 0;
    }
    case kThreeWindingXFormerFieldsNomVolt3W:
      // Every location other than 0 and 1 answers the tertiary value; the range is not tested
      // here. SGGetFieldText tests it before it calls, and a direct caller must keep to 0 to 2.
      return location == 0 ? data_.NominalKV1 : location == 1 ? data_.NominalKV2 : data_.NominalKV3;
    case kThreeWindingXFormerFieldsTap3W:
      switch (location) {
        case 0: return data_.VariableTap;
        case 1: return data_.PrimaryTap;
        case 2: return data_.SecondaryTap;
        default: return data_.TertiaryTap;
      }
    case kMW3W:
    case kMVAR3W: {
      const TTRLine* w = GetWinding(location);
      if (!w) return 0;
      // A winding's from bus is its terminal bus, so this is the flow at the terminal and not at
      // the star end. The winding's value is scaled by the display MVA base before it is returned.
      const double value = fieldType == kMW3W ? w->GetMWAtBusOf(mode, w->GetFromBus())
                                              : w->GetMvarAtBusOf(mode, w->GetFromBus());
      return value * GetDisplaySBase();
    }
    case kMVABase: return GetMVABase(location);
    case kMagG: return data_.MagnetizingG;
    case kMagB: return data_.MagnetizingB;
    default:
      break;
  }
  if (IsGroupField(fieldType)) {
    const TBus* bus = location == 3 ? GetStarBus() : GetTerminalBus(location);
    if (!bus) {
      valid = false;
      return 0;
    }
    // The bus is asked at its own location 0: the location given here has already been used up in
    // choosing the bus.
    return bus->SGGetValue(fieldType, 0, mode, valid);
  }
  // The primary winding speaks for the whole transformer. Without one the field falls through to
  // the base class.
  if (IsOwnerField(fieldType) && primary_) return primary_->SGGetValue(fieldType, location, mode, valid);
  return TPSElement::SGGetValue(fieldType, location, mode, valid);
}

std::string T3WXFormer::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                       std::uint8_t decimals, int reserved) const {
  const bool handled = IsGroupField(fieldType) || IsOwnerField(fieldType) ||
                       IsPairField(fieldType) || IsWindingField(fieldType) ||
                       fieldType == LineCircuit || fieldType == kThreeWindingXFormerFieldsBusNum3W ||
                       fieldType == kThreeWindingXFormerFieldsBusName3W || fieldType == kThreeWindingXFormerFieldsTap3W ||
                       fieldType == BusNameNomVolt || fieldType == kMagG || fieldType == kMagB;
  // Fields outside the list above, such as those of the base element, keep the base class's text
  // and its own handling of locations.
  if (!handled) return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
  // From here on the location is known to lie in the field's range, which the lambdas and the
  // winding and tap choices below rely on. A transformer without a case shows empty texts.
  if (!GetCase() || location < 0 || location > HighestLocation(fieldType)) return {};
  auto bus = [this](int k) { return k == 3 ? GetStarBus() : GetTerminalBus(k); };
  auto number = [&](double v) { return FormatRealWithDecimalsDot(width, decimals, v); };
  if (IsGroupField(fieldType)) {
    const TBus* b = bus(location);
    return b ? b->SGGetField(fieldType, 0, width, decimals) : std::string();
  }
  if (IsOwnerField(fieldType))
    return primary_ ? primary_->SGGetField(fieldType, location, width, decimals) : std::string();
  switch (fieldType) {
    case LineCircuit: return circuit_;
    case LineStatus: {
      const TTRLine* w = GetWinding(location);
      if (!w) return {};
      return w->IsOpen() ? "Open" : "Closed";
    }
    case kThreeWindingXFormerFieldsBusNum3W: {
      const TBus* b = bus(location);
      // A missing tertiary prints 0 instead of an empty text, in line with the key numbers GetKeys
      // gives.
      return IntToStrWidth(b ? b->GetBusNum() : 0, width);
    }
    case kThreeWindingXFormerFieldsBusName3W: {
      const TBus* b = bus(location);
      return b ? b->GetName() : std::string();
    }
    case BusNameNomVolt: {
      if (location <= 3) {
        const TBus* b = bus(location);
        return b ? b->GetNameNomVoltText() : std::string();
      }
      std::string text;
      // Each terminal keeps its place even when it is missing: buses 101 and 102 without a
      // tertiary give "101 102 0" at location 4, and at location 5 the third entry is ''. A reader
      // can thus split the text by position.
      for (int k = 0; k < 3; ++k) {
        if (k > 0) text += ' ';
        const TBus* b = GetTerminalBus(k);
        if (location == 4) text += std::to_string(b ? b->GetBusNum() : 0);
        else text += QuotedSingle(b ? b->GetNameNomVoltText() : std::string());
      }
      return text;
    }
    // The magnetizing values are always written with five decimals, whatever number of decimals
    // the caller asks for; only the width is taken over.
    case kMagG: return FormatRealWithDecimalsDot(width, 5, data_.MagnetizingG);
    case kMagB: return FormatRealWithDecimalsDot(width, 5, data_.MagnetizingB);
    // The pair values, MVA bases, taps, nominal voltages and flows arrive here. They are formatted
    // from SGGetValue in the model's present mode, so text and number come from one source; an
    // invalid value becomes an empty text.
    default: {
      bool valid = false;
      const double v = static_cast<double>(SGGetValue(fieldType, location, GetModelMode(), valid));
      return valid ? number(v) : std::string();
    }
  }
}

// The level depends on the field alone; the location matters only to the base class, which decides
// for the fields not named here.
int T3WXFormer::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case kOwnerNum: case kOwnPercent: case kThreeWindingXFormerFieldsR3W: case kThreeWindingXFormerFieldsX3W: case kMVABase: case kMagG: case kMagB:
      return KyAuthorityEditable;
    case kOwnerName: case kThreeWindingXFormerFieldsBusName3W:
      return KyAuthorityNever;
    case kThreeWindingXFormerFieldsNomVolt3W: case kThreeWindingXFormerFieldsTap3W:
      return KyAuthorityKeyField;
    default:
      return TPSElement::EnterAuthorityLevel(fieldType, location);
  }
}

// ---------------------------------------------------------------------------------------
// Writes

bool T3WXFormer::PutOwnerNumber(const std::string& value, int location) {
  TPowerSystem* ps = GetCase();
  // The negative default sends text that is not an integer down the same path as 0 and negative
  // numbers, so one test refuses them all.
  const int number = ShortStrToIntDef(TrimCopy(value), -100);
  if (number <= 0) {
    NoteKyValueRefusal(KyOwnerNumberReason);
    return true;
  }
  TOwnerObject* owner = ps->GetOwnerByNumber(number);
  if (!owner) {
    // Yes is the preset answer, so with messages turned off a missing owner is created without a
    // question. If the user answers No, owner stays null and no winding is changed.
    int answer = KyResultYes;
    if (ShowPutDataMessages())
      answer = KyMessageDlgOnTop(
          GetMsgText("Globals", "KYS_Msg_OwnernumberdoesnotexistWouldyouliketocreateanewown:1") +
              UTF8ToWide(std::to_string(number)) +
              GetMsgText("Globals", "KYS_Msg_OwnernumberdoesnotexistWouldyouliketocreateanewown:2"),
          KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false);
    if (answer == KyResultYes) owner = ps->FindOrAddOwner(number);
  }
  if (owner && primary_) {
    // The order matters: the primary winding must hold the new owner before CopyOwnersToWindings
    // reads it from there. Shares are counted from 1 and locations from 0, so location 0 copies
    // share 1; passing the bare location would make 0 mean all four shares.
    primary_->PutData(kOwnerNum, std::to_string(owner->GetNumber()), location);
    CopyOwnersToWindings(location + 1, true, false);
  }
  ps->SetOwnersChanged(true);
  return true;
}

bool T3WXFormer::PutDataText(std::uint16_t fieldType, const std::string& value,
                             const std::string& extraText, int location) {
  // The fields written by this class. All others go to the base class, whose answer is returned
  // unchanged; a bus number it did not take also gets a reason, since the buses follow from the
  // windings.
  const bool own = fieldType == kOwnerNum || fieldType == kOwnPercent || fieldType == kThreeWindingXFormerFieldsR3W ||
                   fieldType == kThreeWindingXFormerFieldsX3W || fieldType == kMVABase || fieldType == kMagG ||
                   fieldType == kMagB || fieldType == kThreeWindingXFormerFieldsNomVolt3W || fieldType == kThreeWindingXFormerFieldsTap3W ||
                   fieldType == LineCircuit;
  if (!own) {
    const bool taken = TPSElement::PutDataText(fieldType, value, extraText, location);
    if (!taken && fieldType == kThreeWindingXFormerFieldsBusNum3W)
      NoteKyValueRefusal("a three-winding transformer's buses are those its windings were made with; no field "
                         "moves them");
    return taken;
  }
  TPowerSystem* ps = GetCase();
  if (!ps) return true;  // without a case nothing changes
  // Tested once for all fields, so that the last alternative in the tap and nominal voltage
  // choices below really is the tertiary winding.
  if (location < 0 || location > HighestLocation(fieldType)) return false;
  switch (fieldType) {
    case LineCircuit:
      SetCircuit(value);
      break;
    case kOwnerNum:
      PutOwnerNumber(value, location);
      break;
    case kOwnPercent:
      if (primary_) {
        primary_->PutData(kOwnPercent, TrimCopy(value), location);
        // As with the owner number, the primary is written first and then copied, this time the
        // percentage only, so the owners of the other windings stay as they are.
        CopyOwnersToWindings(location + 1, false, true);
      }
      break;
    case kThreeWindingXFormerFieldsR3W:
    case kThreeWindingXFormerFieldsX3W: {
      float& pair = fieldType == kThreeWindingXFormerFieldsR3W ? PairR(location) : PairX(location);
      // The pair value is stored whether or not it is applied now, so a bulk update that applies
      // the data at its end finds it. Unreadable text stores the old value again.
      pair = static_cast<float>(ParseNumber(value).value_or(pair));
      // The hold raises the counter before the windings are written. Each star R or X set below
      // may report back through WindingImpedanceChanged, and without the hold the pair data would
      // be recomputed from windings of which only some are new. It must therefore outlive the
      // apply call.
      const T3WUpdateHold hold(ps);
      // If the counter was already raised, an outer update is in progress and the application is
      // left to it; only the pair value has changed then.
      if (hold.WasFree()) {
        if (fieldType == kThreeWindingXFormerFieldsR3W) ApplyPairR();
        else ApplyPairX();
      }
      break;
    }
    case kThreeWindingXFormerFieldsTap3W: {
      // The pointer picks the member by location, 0 being the variable tap, so that one line both
      // reads the old value as the fallback and writes the new one.
      float* tap = location == 0 ? &data_.VariableTap : location == 1 ? &data_.PrimaryTap
                   : location == 2 ? &data_.SecondaryTap : &data_.TertiaryTap;
      *tap = static_cast<float>(ParseNumber(value).value_or(*tap));
      break;
    }
    case kThreeWindingXFormerFieldsNomVolt3W: {
      float* kV = location == 0 ? &data_.NominalKV1 : location == 1 ? &data_.NominalKV2 : &data_.NominalKV3;
      *kV = static_cast<float>(ParseNumber(value).value_or(*kV));
      break;
    }
    case kMVABase: {
      // Unreadable text falls back to the present base and stores it again without a message: with
      // a base of 100, "abc" keeps 100. A readable 0 or -5 fails the test below and is refused
      // with the reason.
      const double base = ParseNumber(value).value_or(GetMVABase(location));
      if (base > 0) SetMVABase(location, static_cast<float>(base));
      else NoteKyValueRefusal("a winding pair's MVA base is a number greater than 0");
      break;
    }
    case kMagG:
      // Unlike the taps, the total goes through its setter, which shares it over the present
      // windings at once. Unreadable text hands the present total to the setter again.
      SetMagnetizingG(ParseNumber(value).value_or(data_.MagnetizingG));
      break;
    case kMagB:
      SetMagnetizingB(ParseNumber(value).value_or(data_.MagnetizingB));
      break;
    default:
      break;
  }
  MarkModified();
  // True tells the caller that the field was taken by this class, not that its value changed; a
  // refused value is known only from the refusal note.
  return true;
}

}  // namespace ky
