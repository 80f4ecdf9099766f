/*
 * Gives GE DC bus, DC line and DC converter records a field interface and a native stream form.
 * Each field query first asks the record's caption function whether the type is its own; a highest
 * location of -1 sends the call on to the base class. Own fields are then found by type and
 * location in a slot table built for that one call, whose pointers lead straight into the record;
 * line ratings go around the table. Write and Read share no layout description, so their field
 * orders must be changed together. Read also clears the members that Write leaves out.
 */
#include "network/ge/GEDCRecords.h"

#include <cmath>
#include <vector>

#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/ElementRecordReader.h"
#include "objects/FieldTypeTable.h"
#include "objects/PutDataRefusals.h"
#include "objects/KyObject.h"

namespace ky {

using namespace gefield;

namespace {

// One type number serves several records, and the location tells its meaning: kBus at location 1
// is the "DC To" bus of a line but the regulated bus of a converter, and a DC bus has no slot
// there.
constexpr std::uint16_t kBus = 2017;
constexpr std::uint16_t kBusName = 2018;
constexpr std::uint16_t kBusVolt = 2019;
constexpr std::uint16_t kXFBase = 2011;
constexpr std::uint16_t kDCLineXC = 2051;
constexpr std::uint16_t kControlFlag = 2053;
constexpr std::uint16_t kVminComm = 2054;
constexpr std::uint16_t kVdiode = 2055;
constexpr std::uint16_t kTransformerRX = 2056;
constexpr std::uint16_t kVoltMaxMin = 2057;
constexpr std::uint16_t kIrate = 2058;
constexpr std::uint16_t kXsmooth = 2059;
constexpr std::uint16_t kDCVolt = 2060;
constexpr std::uint16_t kLineLength = 2086;
constexpr std::u16string_view kInformationOnly = u" (information only)";

// One field of a record by type and location: where it lives and how it reads.
struct TSlot {
  std::uint16_t Type;
  int Location;
  char Kind;  // 'i' int32, 'b' byte, 'c' control flag byte, 'f' single, 's' short text
  // Untyped address of a member of the record. Kind must match the member's real type, because the
  // slot functions cast by Kind alone. The address holds only while the record lives and stays in
  // place, so tables are built per call and not kept.
  void* Ptr;
};

// The slot points to the whole text object, whose size N is lost here. The slot functions
// therefore never read or write through it; the record's own methods fetch and set the text by
// member name.
template <std::size_t N>
TSlot Text(std::uint16_t type, int location, TGEShortText<N>& text) {
  return {type, location, 's', &text};
}

// The result points into the vector, so callers keep the table in a local variable while they use
// it. Null is a normal answer: a type can be the record's own while the location has no slot.
const TSlot* Find(const std::vector<TSlot>& slots, std::uint16_t type, int location) {
  for (const TSlot& s : slots)
    if (s.Type == type && s.Location == location) return &s;
  return nullptr;
}

// The caption of an own field: the caption and its highest location; -1 for other fields.
struct TCaption {
  std::u16string Text;
  // Highest alone decides ownership. An own type at a location out of range has Highest set and a
  // text that is empty or lacks its location words, so an empty text must not be taken for a
  // foreign field.
  int Highest = -1;
};

// A location outside the array, negative ones included, gives an empty text. The sign is tested
// before the cast, since a negative value would turn into a huge index.
template <std::size_t N>
std::u16string At(const std::array<std::u16string_view, N>& texts, int location) {
  return location >= 0 && static_cast<std::size_t>(location) < N ? std::u16string(texts[static_cast<std::size_t>(location)])
                                                                  : std::u16string();
}

std::u16string C(std::uint16_t type) { return FieldTypeCaption(type); }

// Ownership depends on the type only, not on the location: fGEAreaZoneOwner at location 5 gives an
// empty caption but still Highest 2. The methods that ask at location 0 for the whole type rely on
// this.
TCaption BusCaption(std::uint16_t t, int location) {
  switch (t) {
    case fGEType: case kBus: case kBusName: case kBusVolt: return {C(t), 0};
    case fGEAreaZoneOwner: return {At(std::array<std::u16string_view, 3>{u"GE Area", u"GE Zone", u"GE Owner"}, location), 2};
    case kDCVolt: return {C(t) + At(std::array<std::u16string_view, 2>{u" - Scheduled", u" - Actual"}, location), 1};
    default: return {};
  }
}

TCaption LineCaption(std::uint16_t t, int location) {
  switch (t) {
    case fGEaLoss: case fGENormStatus: case kLineLength: return {C(t), 0};
    case kBus: return {C(t) + At(std::array<std::u16string_view, 2>{u" DC From", u" DC To"}, location), 1};
    case fGEAreaZoneOwner: return {At(std::array<std::u16string_view, 2>{u"DC Line Area", u"DC Line Zone"}, location), 1};
    case fGELineRating: {
      std::u16string text = u"DC Line Rating";
      // Locations count from 0, so location 2 gives 'A' + 2 = 'C', and location 7 gives 'H'.
      // Outside 0 to 7 the caption stays without a letter.
      if (location >= 0 && location <= 7) text += static_cast<char16_t>(u'A' + location);
      return {text, 7};
    }
    case kDCLineXC:
      return {At(std::array<std::u16string_view, 2>{u"GE DC Line Inductance", u"GE DC Line Capacitance"}, location), 1};
    default: return {};
  }
}

TCaption ConverterCaption(std::uint16_t t, int location) {
  switch (t) {
    case fGEaLoss: case fGENormStatus: case fGECircuitID: case kControlFlag: case kVminComm: case kVdiode:
    case kIrate: case kXsmooth: return {C(t), 0};
    case fGEXFTap:
      return {C(t) + At(std::array<std::u16string_view, 5>{u" Fixed AC", u" Fixed DC", u" DC", u" Max", u" Min"}, location),
              4};
    case kXFBase: return {C(t) + At(std::array<std::u16string_view, 3>{u" MVA", u" AC Voltage", u" DC Voltage"}, location), 2};
    // For the bus number, name and voltage of a converter, location 0 is its DC bus and location 1
    // its regulated bus. ConverterSlots and the name choices in FieldText and Put follow the same
    // order.
    case kBus: case kBusName: case kBusVolt:
      return {C(t) + At(std::array<std::u16string_view, 2>{u" DC", u" DC Regulated"}, location), 1};
    case kTransformerRX:
      return {At(std::array<std::u16string_view, 2>{u"GE Transformer Resistance", u"GE Transformer Reactance"}, location), 1};
    case kVoltMaxMin: return {C(t) + At(std::array<std::u16string_view, 2>{u" Max", u" Min"}, location), 1};
    default: return {};
  }
}

// Numbers of every kind widen to long double without loss. A text slot has no numeric value and is
// the one case that clears valid.
long double SlotValue(const TSlot& s, bool& valid) {
  valid = true;
  switch (s.Kind) {
    case 'i': return *static_cast<const std::int32_t*>(s.Ptr);
    case 'b': return *static_cast<const std::uint8_t*>(s.Ptr);
    case 'c': {
      const std::uint8_t flag = *static_cast<const std::uint8_t*>(s.Ptr);
      // The flag is kept in an unsigned byte, where -1 is stored as 255; it is turned back here so
      // that readers see -1, 0 or 1.
      return flag == 255 ? -1 : flag;
    }
    case 'f': return *static_cast<const float*>(s.Ptr);
    default: valid = false; return 0;
  }
}

// The text of an 's' slot must come from the caller, because the slot cannot yield it; it is
// returned without applying the width. Whole numbers pass through double, which holds each int32
// exactly, so the rounding changes nothing.
std::string SlotText(const TSlot& s, int width, int decimals, const std::string& text) {
  bool valid = false;
  const long double value = SlotValue(s, valid);
  if (s.Kind == 's') return text;
  if (s.Kind == 'f') return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(value));
  return IntToStrWidth(static_cast<std::int32_t>(std::lround(static_cast<double>(value))), width);
}

// The current value is handed to the parser as the default, so text that is not a number leaves
// the field as it was. Text slots are ignored here; the callers set those themselves.
void SlotPut(const TSlot& s, std::string_view text) {
  switch (s.Kind) {
    case 'i': {
      auto* v = static_cast<std::int32_t*>(s.Ptr);
      *v = ShortStrToIntDef(text, *v);
      break;
    }
    case 'b': {
      auto* v = static_cast<std::uint8_t*>(s.Ptr);
      *v = KyByteFieldValue(ShortStrToIntDef(text, *v));
      break;
    }
    case 'c': {
      auto* v = static_cast<std::uint8_t*>(s.Ptr);
      const std::int32_t current = *v == 255 ? -1 : *v;
      // Masking to a byte makes -1 into 255, the stored form, which the next test lets through.
      // Other values above 1 collapse to 1: 5 becomes 1, and -2 becomes 254 and then 1. As the
      // mask comes first, 256 ends as 0.
      auto flag = static_cast<std::uint8_t>(ShortStrToIntDef(text, current) & 0xFF);
      if (flag > 1 && flag != 255) flag = 1;
      *v = flag;
      break;
    }
    case 'f': {
      auto* v = static_cast<float*>(s.Ptr);
      *v = static_cast<float>(ShortStrToRealDef(text, *v));
      break;
    }
    default: break;
  }
}

std::u16string Described(const TCaption& c) { return c.Text + std::u16string(kInformationOnly); }

}  // namespace

// ---- TGEDCBus ----

const TGEDCBus& TGEDCBus::Prototype() {
  // Built on the first call and shared by all later callers, hence const; Clone gives a separate
  // copy that can be changed.
  static const TGEDCBus prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGEDCBus::Clone() const { return std::make_unique<TGEDCBus>(*this); }

namespace {

// Takes a changeable record because Put writes through the slots. A new own field needs an entry
// here and in BusCaption: without the caption the base class is asked, without the slot reads give
// 0 or empty text and writes do nothing.
std::vector<TSlot> BusSlots(TGEDCBus& r) {
  return {{fGEType, 0, 'b', &r.DCBusType}, {kBus, 0, 'i', &r.Number},      Text(kBusName, 0, r.Name),
          {kBusVolt, 0, 'f', &r.NomKV},    {fGEAreaZoneOwner, 0, 'i', &r.Area}, {fGEAreaZoneOwner, 1, 'i', &r.Zone},
          {fGEAreaZoneOwner, 2, 'i', &r.Owner}, {kDCVolt, 0, 'f', &r.VSched}, {kDCVolt, 1, 'f', &r.VActual}};
}

}  // namespace

std::u16string TGEDCBus::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  const TCaption c = BusCaption(t, location);
  // For a foreign type highestLocation is left to the base class; it is set here only for own
  // types.
  if (c.Highest < 0) return TGEBasic::FieldAvail(t, location, highestLocation);
  highestLocation = c.Highest;
  return c.Text;
}

std::u16string TGEDCBus::ColHeader(std::uint16_t t, int location) const {
  const TCaption c = BusCaption(t, location);
  return c.Highest < 0 ? TGEBasic::ColHeader(t, location) : c.Text;
}

std::u16string TGEDCBus::Description(std::uint16_t t, int location) const {
  const TCaption c = BusCaption(t, location);
  return c.Highest < 0 ? TGEBasic::Description(t, location) : Described(c);
}

long double TGEDCBus::Value(std::uint16_t t, int location, bool& valid) const {
  if (BusCaption(t, location).Highest < 0) return TGEBasic::Value(t, location, valid);
  // The const is cast away only to share one table with Put; this path just reads through the
  // pointers.
  const auto slots = BusSlots(const_cast<TGEDCBus&>(*this));
  const TSlot* s = Find(slots, t, location);
  valid = true;
  // An own type at a location without a slot answers 0 and stays valid. The name does have a slot,
  // and there SlotValue sets valid to false.
  return s ? SlotValue(*s, valid) : 0;
}

std::string TGEDCBus::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  if (BusCaption(t, location).Highest < 0) return TGEBasic::FieldText(t, location, width, decimals);
  const auto slots = BusSlots(const_cast<TGEDCBus&>(*this));
  const TSlot* s = Find(slots, t, location);
  return s ? SlotText(*s, width, decimals, Name.Text()) : std::string();
}

int TGEDCBus::Authority(std::uint16_t t) const {
  // Location 0 can stand for the whole type because BusCaption decides ownership without looking
  // at the location.
  return BusCaption(t, 0).Highest >= 0 ? KyAuthorityEditable : TGEBasic::Authority(t);
}

// For own types true means that the field belongs to this record, not that a value changed:
// unreadable numbers and locations without a slot also return true. Type 0 is refused before the
// base class is asked.
bool TGEDCBus::Put(std::uint16_t t, std::string_view text, int location) {
  if (t == 0) return false;
  if (BusCaption(t, location).Highest < 0) return TGEBasic::Put(t, text, location);
  const auto slots = BusSlots(*this);
  if (const TSlot* s = Find(slots, t, location)) {
    if (s->Kind == 's')
      Name.Set(text);
    else
      SlotPut(*s, text);
  }
  return true;
}

// The order of these calls is the stream layout. Owner comes last, after the two voltages, and not
// beside Area and Zone. DCBusType is not stored.
bool TGEDCBus::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  if (!TGEBasic::Write(w, version, reason)) return false;
  w.Put(Number);
  Name.Write(w);
  w.Put(NomKV);
  w.Put(Area);
  w.Put(Zone);
  w.Put(VSched);
  w.Put(VActual);
  w.Put(Owner);
  return true;
}

bool TGEDCBus::Read(TElementRecordReader& r, int version) {
  // Write does not store this member, so it is cleared lest a reused record keep its old type. The
  // chain below stops at the first failed read, leaving the later members as they were.
  DCBusType = 0;
  return TGEBasic::Read(r, version) && r.Get(Number, "GE DC bus") && Name.Read(r, "GE DC bus name") &&
         r.Get(NomKV, "GE DC bus") && r.Get(Area, "GE DC bus") && r.Get(Zone, "GE DC bus") &&
         r.Get(VSched, "GE DC bus") && r.Get(VActual, "GE DC bus") && r.Get(Owner, "GE DC bus");
}

// ---- TGEDCLine ----

const TGEDCLine& TGEDCLine::Prototype() {
  static const TGEDCLine prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGEDCLine::Clone() const { return std::make_unique<TGEDCLine>(*this); }

// Ratings are numbered 1 to 8 here while field locations run from 0 to 7, hence the "location + 1"
// in the callers. A line without ratings, or a number out of range, gives 0.
float TGEDCLine::Rating(int index) const {
  return Ratings && index >= 1 && index <= 8 ? (*Ratings)[static_cast<std::size_t>(index - 1)] : 0.0F;
}

void TGEDCLine::SetRating(int index, float value) {
  if (index < 1 || index > 8) return;
  // The array comes into being with the first rating set, the other seven starting at 0. Setting a
  // 0 creates it as well, and Write then marks the record as having ratings.
  if (!Ratings) Ratings.emplace();
  (*Ratings)[static_cast<std::size_t>(index - 1)] = value;
}

namespace {

// The ratings have no slots because their array may not exist, so there may be nothing to point
// to. Value, FieldText and Put must handle fGELineRating before they search this table.
std::vector<TSlot> LineSlots(TGEDCLine& r) {
  return {{fGEaLoss, 0, 'f', &r.LossFactor},     {fGENormStatus, 0, 'b', &r.NormalStatus},
          {kLineLength, 0, 'f', &r.Length},      {kBus, 0, 'i', &r.FromBus},
          {kBus, 1, 'i', &r.ToBus},              {fGEAreaZoneOwner, 0, 'i', &r.Area},
          {fGEAreaZoneOwner, 1, 'i', &r.Zone},   {kDCLineXC, 0, 'f', &r.Inductance},
          {kDCLineXC, 1, 'f', &r.Capacitance}};
}

}  // namespace

std::u16string TGEDCLine::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  const TCaption c = LineCaption(t, location);
  if (c.Highest < 0) return TGEGeneral::FieldAvail(t, location, highestLocation);
  highestLocation = c.Highest;
  return c.Text;
}

std::u16string TGEDCLine::ColHeader(std::uint16_t t, int location) const {
  const TCaption c = LineCaption(t, location);
  return c.Highest < 0 ? TGEGeneral::ColHeader(t, location) : c.Text;
}

std::u16string TGEDCLine::Description(std::uint16_t t, int location) const {
  const TCaption c = LineCaption(t, location);
  if (c.Highest < 0) return TGEGeneral::Description(t, location);
  // Ratings get a text of their own with a space before the letter, which the caption lacks:
  // location 2 reads "DC Line Rating C (information only)".
  if (t == fGELineRating && location >= 0 && location <= 7)
    return u"DC Line Rating " + std::u16string(1, static_cast<char16_t>(u'A' + location)) +
           std::u16string(kInformationOnly);
  return Described(c);
}

long double TGEDCLine::Value(std::uint16_t t, int location, bool& valid) const {
  if (LineCaption(t, location).Highest < 0) return TGEGeneral::Value(t, location, valid);
  valid = true;
  // A location past 7 becomes a number past 8, for which Rating returns 0; the answer still counts
  // as valid.
  if (t == fGELineRating) return Rating(location + 1);
  const auto slots = LineSlots(const_cast<TGEDCLine&>(*this));
  const TSlot* s = Find(slots, t, location);
  return s ? SlotValue(*s, valid) : 0;
}

std::string TGEDCLine::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  if (LineCaption(t, location).Highest < 0) return TGEGeneral::FieldText(t, location, width, decimals);
  if (t == fGELineRating) return FormatRealWithDecimalsDot(width, decimals, Rating(location + 1));
  const auto slots = LineSlots(const_cast<TGEDCLine&>(*this));
  const TSlot* s = Find(slots, t, location);
  // A line has no text slots, so the text argument is never used and can be empty.
  return s ? SlotText(*s, width, decimals, std::string()) : std::string();
}

int TGEDCLine::Authority(std::uint16_t t) const {
  return LineCaption(t, 0).Highest >= 0 ? KyAuthorityEditable : TGEGeneral::Authority(t);
}

bool TGEDCLine::Put(std::uint16_t t, std::string_view text, int location) {
  if (t == 0) return false;
  if (LineCaption(t, location).Highest < 0) return TGEGeneral::Put(t, text, location);
  if (t == fGELineRating) {
    // Text that is not a number writes the present rating back. On a line without ratings that is
    // a 0, and SetRating creates the array for it.
    if (location >= 0 && location <= 7)
      SetRating(location + 1, static_cast<float>(ShortStrToRealDef(text, Rating(location + 1))));
    return true;
  }
  const auto slots = LineSlots(*this);
  if (const TSlot* s = Find(slots, t, location)) SlotPut(*s, text);
  return true;
}

bool TGEDCLine::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  if (!TGEGeneral::Write(w, version, reason)) return false;
  w.Put(FromBus);
  w.Put(ToBus);
  w.Put(Length);
  w.Put(Inductance);
  w.Put(Capacitance);
  // The flag byte keeps "no ratings" apart from "ratings that are all 0"; the second is written as
  // flag 1 and count 0, and Read restores the array for it.
  w.PutByte(Ratings ? 1 : 0);
  if (Ratings) {
    // The count is the number of the last rating above 0, so the tail is dropped but gaps are
    // kept: 100, 0, 80 and then five zeros gives count 3 and writes 100, 0, 80.
    int count = 0;
    for (int k = 1; k <= 8; ++k)
      if (Rating(k) > 0) count = k;
    w.PutByte(static_cast<std::uint8_t>(count));
    for (int k = 1; k <= count; ++k) w.Put(Rating(k));
  }
  // Older versions have no place for area and zone. Read must test the same version, or everything
  // after this record in the stream would be read from the wrong position.
  if (version >= KyGEDCLineAreaVersion) {
    w.Put(Area);
    w.Put(Zone);
  }
  return true;
}

bool TGEDCLine::Read(TElementRecordReader& r, int version) {
  // Loss factor and normal status are not written by Write, and area and zone are absent from
  // older versions; clearing all four first gives them a defined value in either case.
  LossFactor = 0;
  NormalStatus = 0;
  Area = 0;
  Zone = 0;
  std::uint8_t flag = 0;
  if (!TGEGeneral::Read(r, version) || !r.Get(FromBus, "GE DC line") || !r.Get(ToBus, "GE DC line") ||
      !r.Get(Length, "GE DC line") || !r.Get(Inductance, "GE DC line") || !r.Get(Capacitance, "GE DC line") ||
      !r.Get(flag, "GE DC line ratings"))
    return false;
  // Ratings from an earlier use of the object must go even when the record brings none. Only the
  // lowest bit of the flag is looked at.
  Ratings.reset();
  if ((flag & 1) != 0) {
    std::uint8_t count = 0;
    if (!r.Get(count, "GE DC line ratings")) return false;
    // A line has eight ratings: a larger count is a damaged record.
    if (count > 8) return r.Fail("the GE DC line record has more than 8 ratings");
    // The new array starts at 0, so the ratings that Write dropped from the tail come back as 0:
    // with count 3, the last five stay 0.
    Ratings.emplace();
    for (int k = 0; k < count; ++k)
      if (!r.Get((*Ratings)[static_cast<std::size_t>(k)], "GE DC line ratings")) return false;
  }
  // For an older version the test is already true and nothing more is read; area and zone keep the
  // 0 set above.
  return version < KyGEDCLineAreaVersion || (r.Get(Area, "GE DC line") && r.Get(Zone, "GE DC line"));
}

// ---- TGEDCConverter ----

const TGEDCConverter& TGEDCConverter::Prototype() {
  static const TGEDCConverter prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGEDCConverter::Clone() const { return std::make_unique<TGEDCConverter>(*this); }

namespace {

// Locations must agree with the order of the words in ConverterCaption: tap location 3 is
// captioned " Max" and points to TapMax, location 4 " Min" and TapMin. A swap in one place would
// show and edit the wrong member under a caption.
std::vector<TSlot> ConverterSlots(TGEDCConverter& r) {
  return {{fGEaLoss, 0, 'f', &r.LossFactor},   {fGENormStatus, 0, 'b', &r.NormalStatus},
          Text(fGECircuitID, 0, r.CircuitID),   {kControlFlag, 0, 'c', &r.ControlFlag},
          {kVminComm, 0, 'f', &r.VMinComm},     {kVdiode, 0, 'f', &r.VDiode},
          {kIrate, 0, 'f', &r.IRate},           {kXsmooth, 0, 'f', &r.XSmooth},
          {fGEXFTap, 0, 'f', &r.FixedACTap},    {fGEXFTap, 1, 'f', &r.FixedDCTap},
          {fGEXFTap, 2, 'f', &r.DCTap},         {fGEXFTap, 3, 'f', &r.TapMax},
          {fGEXFTap, 4, 'f', &r.TapMin},        {kXFBase, 0, 'f', &r.XFMVA},
          {kXFBase, 1, 'f', &r.ACBaseKV},       {kXFBase, 2, 'f', &r.DCBaseKV},
          {kBus, 0, 'i', &r.DCBus},             {kBus, 1, 'i', &r.RegBus},
          Text(kBusName, 0, r.DCBusName),       Text(kBusName, 1, r.RegBusName),
          {kBusVolt, 0, 'f', &r.DCBusKV},       {kBusVolt, 1, 'f', &r.RegBusKV},
          {kTransformerRX, 0, 'f', &r.XFR},     {kTransformerRX, 1, 'f', &r.XFX},
          {kVoltMaxMin, 0, 'f', &r.VoltMax},    {kVoltMaxMin, 1, 'f', &r.VoltMin}};
}

}  // namespace

std::u16string TGEDCConverter::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  const TCaption c = ConverterCaption(t, location);
  if (c.Highest < 0) return TGEGeneral::FieldAvail(t, location, highestLocation);
  highestLocation = c.Highest;
  return c.Text;
}

std::u16string TGEDCConverter::ColHeader(std::uint16_t t, int location) const {
  // Tested before the caption because ConverterCaption also knows this type and would put its
  // longer words into the column header.
  if (t == kTransformerRX) return At(std::array<std::u16string_view, 2>{u"GE XF R", u"GE XF X"}, location);
  const TCaption c = ConverterCaption(t, location);
  return c.Highest < 0 ? TGEGeneral::ColHeader(t, location) : c.Text;
}

std::u16string TGEDCConverter::Description(std::uint16_t t, int location) const {
  const TCaption c = ConverterCaption(t, location);
  return c.Highest < 0 ? TGEGeneral::Description(t, location) : Described(c);
}

long double TGEDCConverter::Value(std::uint16_t t, int location, bool& valid) const {
  if (ConverterCaption(t, location).Highest < 0) return TGEGeneral::Value(t, location, valid);
  const auto slots = ConverterSlots(const_cast<TGEDCConverter&>(*this));
  const TSlot* s = Find(slots, t, location);
  valid = true;
  return s ? SlotValue(*s, valid) : 0;
}

std::string TGEDCConverter::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  if (ConverterCaption(t, location).Highest < 0) return TGEGeneral::FieldText(t, location, width, decimals);
  const auto slots = ConverterSlots(const_cast<TGEDCConverter&>(*this));
  const TSlot* s = Find(slots, t, location);
  if (!s) return {};
  // The choice is made for every slot, even a numeric one, for which SlotText ignores it. The
  // circuit ID is tested first since it shares location 0 with the DC bus name.
  const std::string text = t == fGECircuitID ? CircuitID.Text() : location == 0 ? DCBusName.Text() : RegBusName.Text();
  return SlotText(*s, width, decimals, text);
}

int TGEDCConverter::Authority(std::uint16_t t) const {
  return ConverterCaption(t, 0).Highest >= 0 ? KyAuthorityEditable : TGEGeneral::Authority(t);
}

bool TGEDCConverter::Put(std::uint16_t t, std::string_view text, int location) {
  if (t == 0) return false;
  if (ConverterCaption(t, location).Highest < 0) return TGEGeneral::Put(t, text, location);
  const auto slots = ConverterSlots(*this);
  const TSlot* s = Find(slots, t, location);
  // An own type at a location without a slot counts as handled and changes nothing. Leaving here
  // also keeps a bus name at location 2 or higher from falling into the regulated bus branch
  // below.
  if (!s) return true;
  if (t == fGECircuitID)
    CircuitID.Set(text);
  else if (t == kBusName)
    (location == 0 ? DCBusName : RegBusName).Set(text);
  else
    SlotPut(*s, text);
  return true;
}

bool TGEDCConverter::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  if (!TGEGeneral::Write(w, version, reason)) return false;
  w.Put(DCBus);
  CircuitID.Write(w);
  // The byte goes out in its stored form, so a flag of -1 is written as 255.
  w.PutByte(ControlFlag);
  w.Put(RegBus);
  RegBusName.Write(w);
  // The order of this list is the stream layout and must match the pointer list in Read. Both are
  // plain floats, so a swapped pair would raise no error and only exchange the values.
  for (float v : {RegBusKV, VMinComm, VDiode, XFR, XFMVA, FixedACTap, FixedDCTap, DCTap, TapMax, TapMin, ACBaseKV,
                  DCBaseKV, VoltMax, VoltMin, LossFactor, IRate, XSmooth})
    w.Put(v);
  return true;
}

bool TGEDCConverter::Read(TElementRecordReader& r, int version) {
  // Write stores none of these four, so they are cleared first; otherwise a reused record would
  // join the old bus name, voltage, reactance and status to the new data.
  DCBusName.Set("");
  DCBusKV = 0;
  XFX = 0;
  NormalStatus = 0;
  if (!TGEGeneral::Read(r, version) || !r.Get(DCBus, "GE converter") || !CircuitID.Read(r, "GE converter circuit") ||
      !r.Get(ControlFlag, "GE converter") || !r.Get(RegBus, "GE converter") ||
      !RegBusName.Read(r, "GE converter regulated bus name"))
    return false;
  // Takes the floats in the order in which Write puts them. A failure midway returns false with
  // the earlier members already replaced, so the record is then a mix of new and previous values.
  for (float* v : {&RegBusKV, &VMinComm, &VDiode, &XFR, &XFMVA, &FixedACTap, &FixedDCTap, &DCTap, &TapMax, &TapMin,
                   &ACBaseKV, &DCBaseKV, &VoltMax, &VoltMin, &LossFactor, &IRate, &XSmooth})
    if (!r.Get(*v, "GE converter")) return false;
  return true;
}

}  // namespace ky
