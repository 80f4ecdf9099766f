/*
 * Answers field queries and edits for GE device records from one table per record, and moves those
 * records to and from a binary stream. The table methods ask the record's Ref for a kind letter, a
 * pointer, a word and the highest location, then act on the kind; a field type that Ref does not
 * know goes to the base class. Write and Read do not use the table: they run the base part first
 * and then the record's own fields in a fixed order, so the two must change together. Both take
 * the case version, which decides whether the later fields are in the stream.
 */
#include "network/ge/GEDeviceRecords.h"

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementRecordReader.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/PutDataRefusals.h"
#include "objects/KyObject.h"

namespace ky {

using namespace gefield;

// ---- The table protocol ----

template <class Base>
bool TGETableRecord<Base>::Holds(std::uint16_t t) const {
  // Location 0 alone decides whether the table owns a field, so Ref must return a nonzero kind
  // there even when no value is present. Kind 'z' counts as held: a transformer without winding
  // impedances still answers for fGEXFWindingRX here instead of passing it to the base class.
  const TGEFieldRef ref = ConstRef(t, 0);
  return ref.Kind != 0;
}

template <class Base>
std::u16string TGETableRecord<Base>::Description(std::uint16_t t, int location) const {
  if (!Holds(t)) return Base::Description(t, location);
  const TGEFieldRef ref = ConstRef(t, location);
  // The words carry their own leading space, so location 1 of fGECompensatingRX gives the caption,
  // then " Reactance", then " (information only)". With an empty word a single space keeps the
  // caption and the bracket apart.
  const std::u16string word = ref.Kind ? std::u16string(ref.Word) : std::u16string();
  return FieldTypeCaption(t) + (word.empty() ? u" " : word + u" ") + u"(information only)";
}

template <class Base>
std::u16string TGETableRecord<Base>::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  if (!Holds(t)) return Base::FieldAvail(t, location, highestLocation);
  // The highest location is taken from location 0, so a caller may pass an out-of-range location
  // and still learn the range. The caption then comes back without a word where Ref leaves the
  // word empty.
  highestLocation = ConstRef(t, 0).Highest;
  const TGEFieldRef ref = ConstRef(t, location);
  return FieldTypeCaption(t) + (ref.Kind ? std::u16string(ref.Word) : std::u16string());
}

template <class Base>
std::u16string TGETableRecord<Base>::ColHeader(std::uint16_t t, int location) const {
  if (!Holds(t)) return Base::ColHeader(t, location);
  int highest = 0;
  return FieldAvail(t, location, highest);
}

template <class Base>
long double TGETableRecord<Base>::Value(std::uint16_t t, int location, bool& valid) const {
  if (!Holds(t)) return Base::Value(t, location, valid);
  const TGEFieldRef ref = ConstRef(t, location);
  // Text has no number, so kind 't' gives 0 with valid false. A 'z' location gives 0 with valid
  // true, that is, it reads as a real zero.
  valid = ref.Kind != 't';
  // The kind letter is the sole record of the type behind the untyped pointer: 'i' is a 32-bit
  // integer, 'b' a byte, 'r' a float, 't' a std::string. A table entry whose letter does not match
  // its member would be read through the wrong type, and the compiler would not notice.
  switch (ref.Kind) {
    case 'i': return *static_cast<const std::int32_t*>(ref.Value);
    case 'b': return *static_cast<const std::uint8_t*>(ref.Value);
    case 'r': return *static_cast<const float*>(ref.Value);
    default: return 0;
  }
}

template <class Base>
std::string TGETableRecord<Base>::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  if (!Holds(t)) return Base::FieldText(t, location, width, decimals);
  const TGEFieldRef ref = ConstRef(t, location);
  switch (ref.Kind) {
    case 'i': return IntToStrWidth(*static_cast<const std::int32_t*>(ref.Value), width);
    case 'b': return IntToStrWidth(*static_cast<const std::uint8_t*>(ref.Value), width);
    case 'r': return FormatRealWithDecimalsDot(width, decimals, *static_cast<const float*>(ref.Value));
    // A location without a value prints as a real zero with the requested decimals, even when the
    // field's other locations are integers or text.
    case 'z': return FormatRealWithDecimalsDot(width, decimals, 0.0);
    // Text is returned at its own length; width and decimals are ignored.
    case 't': return *static_cast<const std::string*>(ref.Value);
    default: return {};
  }
}

template <class Base>
int TGETableRecord<Base>::Authority(std::uint16_t t) const {
  if (!Holds(t)) return Base::Authority(t);
  return ConstRef(t, 0).ReadOnly ? KyAuthorityNever : KyAuthorityEditable;
}

template <class Base>
bool TGETableRecord<Base>::Put(std::uint16_t t, std::string_view text, int location) {
  if (!Holds(t)) return Base::Put(t, text, location);
  // Ref is called after Holds and used at once, because its pointer leads straight into the
  // record, so assigning through it is the whole edit.
  const TGEFieldRef ref = Ref(t, location);
  switch (ref.Kind) {
    case 'i': {
      auto& v = *static_cast<std::int32_t*>(ref.Value);
      // The current value is handed over as the default, so the field has a value to keep when the
      // text gives no number.
      v = ShortStrToIntDef(text, v);
      break;
    }
    case 'b': {
      auto& v = *static_cast<std::uint8_t*>(ref.Value);
      v = KyByteFieldValue(ShortStrToIntDef(text, v));
      break;
    }
    case 'r': {
      auto& v = *static_cast<float*>(ref.Value);
      v = static_cast<float>(ShortStrToRealDef(text, v));
      break;
    }
    case 't': *static_cast<std::string*>(ref.Value) = std::string(text); break;
    // A 'z' location has a null pointer and must not be written. The call still returns true,
    // which tells the caller that the field belongs to this record, not that a value was stored.
    default: break;
  }
  return true;
}

// The member bodies above are in this source file, so a table record over a further base class
// needs its own line here to link. The lines must stay below the bodies, since an explicit
// instantiation covers the members defined before it.
template class TGETableRecord<TGEGeneral>;
template class TGETableRecord<TGELineFields>;

// A field counts as known when the prototype gives it a heading or a caption at location 0. Both
// are tested because a base class may answer one and leave the other empty.
bool IsGERecordField(const TGEReallyBasic& prototype, std::uint16_t fieldType) {
  int highest = 0;
  return !prototype.ColHeader(fieldType, 0).empty() || !prototype.FieldAvail(fieldType, 0, highest).empty();
}

namespace {

// A field held at one location.
template <class T>
TGEFieldRef One(char kind, T& value, int location, bool readOnly = false) {
  // Locations other than 0 give 'z' and not an empty reference, so they read as zero. The
  // read-only mark is kept the same for both results.
  if (location != 0) return {'z', nullptr, u"", 0, readOnly};
  return {kind, &value, u"", 0, readOnly};
}

// A field held at two locations with their words.
template <class T>
TGEFieldRef Two(char kind, T& a, T& b, const char16_t* wordA, const char16_t* wordB, int location,
                bool readOnly = false) {
  // Highest is 1 in all three results, so the range does not depend on which location was asked
  // for.
  if (location == 0) return {kind, &a, wordA, 1, readOnly};
  if (location == 1) return {kind, &b, wordB, 1, readOnly};
  return {'z', nullptr, u"", 1, readOnly};
}

}  // namespace

// ---- TGEGen ----

const TGEGen& TGEGen::Prototype() {
  static const TGEGen prototype;
  return prototype;
}

// The copy is made as the concrete type, so a caller holding just the base pointer still gets the
// fields of the derived record.
std::unique_ptr<TGEReallyBasic> TGEGen::Clone() const { return std::make_unique<TGEGen>(*this); }

TGEFieldRef TGEGen::Ref(std::uint16_t t, int l) {
  switch (t) {
    case fGENormStatus: return One('b', NormalStatus, l);
    case fGECompensatingRX: return Two('r', CompensatingR, CompensatingX, u" Resistance", u" Reactance", l);
    case fGERealPowerFactor: return One('r', RealPowerFactor, l);
    case fGEBusNumber: return Two('i', HighBus, TerminalBus, u" - High", u" - Terminal", l);
    case fGEBusName: return Two('t', HighBusName, TerminalBusName, u" - High", u" - Terminal", l, true);
    case fGEBusVolt: return Two('r', HighBusVolt, TerminalBusVolt, u" - High", u" - Terminal", l);
    case fGEGovernorFlag: return One('i', GovernorFlag, l);
    case fGEAGCFlag: return One('i', AGCFlag, l);
    case fGEDispatchFlag: return One('i', DispatchFlag, l);
    case fGEBaseLoadFlag: return One('i', BaseLoadFlag, l);
    case fGEAirTemperature: return One('i', AirTemperature, l);
    case fGETurbineType: return One('i', TurbineType, l);
    case fGERealPowerMax: {
      // The word is set after One has run, so it also shows for a location without a value.
      // Because the table holds this field type, the base class is not asked for it on a
      // generator.
      TGEFieldRef ref = One('r', RealPowerMax2, l);
      ref.Word = u" 2";
      return ref;
    }
    default: return {};
  }
}

bool TGEGen::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  if (!TGEGeneral::Write(w, version, reason)) return false;
  w.Put(RealPowerFactor);
  w.Put(CompensatingR);
  w.Put(CompensatingX);
  w.Put(HighBus);
  // The name is the one kind of own field here that can refuse to be written. The fields before it
  // have already been put by then, so a false result means the record is incomplete in the writer.
  // The reason pointer may be null.
  if (!w.PutText16(HighBusName)) {
    if (reason) *reason = "a GE high-side bus name is longer than 32767 characters";
    return false;
  }
  w.Put(HighBusVolt);
  w.Put(TerminalBus);
  if (!w.PutText16(TerminalBusName)) {
    if (reason) *reason = "a GE terminal bus name is longer than 32767 characters";
    return false;
  }
  w.Put(TerminalBusVolt);
  w.Put(NormalStatus);
  // Four integers shrink to one bit each, so just their sign survives: 5 reads back as 1 and -1 as
  // 0. With the governor and dispatch flags set the byte is 2 + 8 = 10. Bit 1 is left unused, and
  // Read ignores it.
  w.PutByte((GovernorFlag > 0 ? 2U : 0U) | (AGCFlag > 0 ? 4U : 0U) | (DispatchFlag > 0 ? 8U : 0U) |
            (BaseLoadFlag > 0 ? 16U : 0U));
  if (version >= KyGEGenTemperatureVersion) {
    w.Put(AirTemperature);
    w.Put(TurbineType);
  }
  if (version >= KyGEUnitsVersion) w.Put(RealPowerMax2);
  return true;
}

bool TGEGen::Read(TElementRecordReader& r, int version) {
  std::uint8_t flags = 0;
  // The chain stops at the first failed read, so a false result leaves the record partly
  // overwritten. The order must match Write exactly, as the stream carries no field marks.
  if (!TGEGeneral::Read(r, version) || !r.Get(RealPowerFactor, "GE participation factor") ||
      !r.Get(CompensatingR, "GE compensating impedance") || !r.Get(CompensatingX, "GE compensating impedance") ||
      !r.Get(HighBus, "GE high-side bus") || !r.GetText16(HighBusName, "GE high-side bus name") ||
      !r.Get(HighBusVolt, "GE high-side bus") || !r.Get(TerminalBus, "GE terminal bus") ||
      !r.GetText16(TerminalBusName, "GE terminal bus name") || !r.Get(TerminalBusVolt, "GE terminal bus") ||
      !r.Get(NormalStatus, "GE normal status") || !r.Get(flags, "GE generator flags"))
    return false;
  GovernorFlag = (flags & 2) ? 1 : 0;
  AGCFlag = (flags & 4) ? 1 : 0;
  DispatchFlag = (flags & 8) ? 1 : 0;
  BaseLoadFlag = (flags & 16) ? 1 : 0;
  // Cleared before the version tests, so that a record object read a second time from an older
  // case does not keep values from the first.
  AirTemperature = TurbineType = 0;
  RealPowerMax2 = 0;
  if (version >= KyGEGenTemperatureVersion &&
      (!r.Get(AirTemperature, "GE air temperature") || !r.Get(TurbineType, "GE turbine type")))
    return false;
  if (version >= KyGEUnitsVersion && !r.Get(RealPowerMax2, "GE second MW maximum")) return false;
  return true;
}

// ---- TGELoad ----

const TGELoad& TGELoad::Prototype() {
  static const TGELoad prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGELoad::Clone() const { return std::make_unique<TGELoad>(*this); }

// Normal status is the single field added to the table; other field types are answered by the
// general record.
TGEFieldRef TGELoad::Ref(std::uint16_t t, int l) {
  if (t == fGENormStatus) return One('b', NormalStatus, l);
  return {};
}

bool TGELoad::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  if (!TGEGeneral::Write(w, version, reason)) return false;
  w.Put(NormalStatus);
  return true;
}

bool TGELoad::Read(TElementRecordReader& r, int version) {
  return TGEGeneral::Read(r, version) && r.Get(NormalStatus, "GE normal status");
}

// ---- TGEShunt ----

const TGEShunt& TGEShunt::Prototype() {
  static const TGEShunt prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGEShunt::Clone() const { return std::make_unique<TGEShunt>(*this); }

TGEFieldRef TGEShunt::Ref(std::uint16_t t, int l) {
  TGEFieldRef ref;
  switch (t) {
    case fGENormStatus: return One('b', NormalStatus, l);
    case fGEBusNumber: ref = One('i', RegBus, l); break;
    case fGEBusName: ref = One('t', RegBusName, l); break;
    case fGEBusVolt: ref = One('r', RegBusVolt, l); break;
    default: return {};
  }
  // Reached by the three regulated bus fields alone, since normal status and unknown types have
  // returned already.
  ref.Word = u" - regulated";
  return ref;
}

bool TGEShunt::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  if (!TGEGeneral::Write(w, version, reason)) return false;
  // Section is stored first but has no entry in Ref, so the table methods do not offer it.
  w.Put(Section);
  w.Put(NormalStatus);
  w.Put(RegBus);
  if (!w.PutText16(RegBusName)) {
    if (reason) *reason = "a GE regulated bus name is longer than 32767 characters";
    return false;
  }
  w.Put(RegBusVolt);
  return true;
}

bool TGEShunt::Read(TElementRecordReader& r, int version) {
  return TGEGeneral::Read(r, version) && r.Get(Section, "GE section") && r.Get(NormalStatus, "GE normal status") &&
         r.Get(RegBus, "GE regulated bus") && r.GetText16(RegBusName, "GE regulated bus name") &&
         r.Get(RegBusVolt, "GE regulated bus");
}

// ---- TGESwitchedShunt ----

const TGESwitchedShunt& TGESwitchedShunt::Prototype() {
  static const TGESwitchedShunt prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGESwitchedShunt::Clone() const {
  return std::make_unique<TGESwitchedShunt>(*this);
}

TGEFieldRef TGESwitchedShunt::Ref(std::uint16_t t, int l) {
  switch (t) {
    case fGENormStatus: return One('b', NormalStatus, l);
    // Location 0 is the maximum and location 1 the minimum, while the stream holds the minimum
    // first. The two orders are independent, and changing the stream order would swap the limits
    // of stored cases.
    case fGETotalSusceptance: return Two('r', TotalSusceptanceMax, TotalSusceptanceMin, u" Max", u" Min", l);
    case fGEOriginalMode: return One('i', OriginalMode, l);
    default: return {};
  }
}

bool TGESwitchedShunt::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  if (!TGEGeneral::Write(w, version, reason)) return false;
  w.Put(TotalSusceptanceMin);
  w.Put(TotalSusceptanceMax);
  w.Put(NormalStatus);
  return true;
}

bool TGESwitchedShunt::Read(TElementRecordReader& r, int version) {
  // The original mode is not in the stream, so it is cleared here and does not survive a write and
  // read.
  OriginalMode = 0;
  return TGEGeneral::Read(r, version) && r.Get(TotalSusceptanceMin, "GE susceptance") &&
         r.Get(TotalSusceptanceMax, "GE susceptance") && r.Get(NormalStatus, "GE normal status");
}

// ---- TGEXF ----

const TGEXF& TGEXF::Prototype() {
  static const TGEXF prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGEXF::Clone() const { return std::make_unique<TGEXF>(*this); }

// The order given here is the order of locations 0 to 3 in Ref and of the values in the stream.
void TGEXF::SetWindingImpedances(float ptR, float ptX, float tsR, float tsX) {
  WindingImpedances = std::vector<float>{ptR, ptX, tsR, tsX};
}

TGEFieldRef TGEXF::Ref(std::uint16_t t, int l) {
  static const char16_t* const windings[] = {u" Resistance Primary - Tertiary", u" Reactance Primary - Tertiary",
                                             u" Resistance Tertiary - Secondary", u" Reactance Tertiary - Secondary"};
  static const char16_t* const units[] = {u" - Tap", u" - Impedance", u" - Admittance"};
  switch (t) {
    case fGEaLoss: return Two('r', LossFactorSecondary, LossFactorTertiary, u" Secondary", u" Tertiary", l);
    case fGECompensatingRX: return Two('r', CompensatingR, CompensatingX, u" Resistance", u" Reactance", l);
    case fGEXFWindingRX: {
      // The range test comes before the cast, since a negative location would turn into a huge
      // index.
      if (l < 0 || l > 3) return {'z', nullptr, u"", 3, false};
      const auto at = static_cast<std::size_t>(l);
      // The impedances may be missing, or shorter than four after a read, because the stream sets
      // their count. The word is still given, so the caption stays complete while the value reads
      // as zero.
      if (!WindingImpedances || WindingImpedances->size() <= at) return {'z', nullptr, windings[l], 3, false};
      // The pointer leads into the vector and is valid until the vector is resized or reset.
      return {'r', &(*WindingImpedances)[at], windings[l], 3, false};
    }
    case fGEXFUnits: {
      std::int32_t* values[] = {&TapUnits, &ImpedanceUnits, &AdmittanceUnits};
      if (l < 0 || l > 2) return {'z', nullptr, u"", 2, false};
      return {'i', values[l], units[l], 2, false};
    }
    default: return {};
  }
}

long double TGEXF::Value(std::uint16_t t, int location, bool& valid) const {
  return TGETableRecord<TGELineFields>::Value(t, location, valid);
}

bool TGEXF::Put(std::uint16_t t, std::string_view text, int location) {
  // Room is made before the table method calls Ref; otherwise Ref would answer 'z' and the edit
  // would be dropped. Putting location 2 into a record without impedances creates four zeros and
  // then sets the third. An out-of-range location creates nothing.
  if (t == fGEXFWindingRX && location >= 0 && location <= 3) {
    if (!WindingImpedances) WindingImpedances = std::vector<float>(4, 0.0F);
    // Values already read are kept and the missing ones become zero. A longer vector is left at
    // its size.
    if (WindingImpedances->size() < 4) WindingImpedances->resize(4, 0.0F);
  }
  return TGETableRecord<TGELineFields>::Put(t, text, location);
}

// The transformer values belong to the caller and sit between the line part and the record's own
// part. Read skips exactly 44 bytes at that place, so the set must hold 11 floats.
bool TGEXF::WriteWithTransformer(TElementRecordWriter& w, int version, const TTransformerValues& values,
                                 std::string* reason) const {
  if (!TGELineFields::Write(w, version, reason)) return false;
  for (float v : values) w.Put(v);
  return WriteOwnPart(w, version, reason);
}

bool TGEXF::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  // A default set of values fills the place, so the layout stays the one Read expects.
  return WriteWithTransformer(w, version, TTransformerValues{}, reason);
}

bool TGEXF::WriteOwnPart(TElementRecordWriter& w, int version, std::string* reason) const {
  w.PutByte(StepNotNegative ? 1U : 0U);
  if (version >= KyGEXFFlagsVersion) {
    // Presence and size are separate: an empty vector is written with its flag and a count of 0,
    // and reads back as present but empty.
    const bool impedances = WindingImpedances.has_value();
    // The bound is 536870911 values, which keeps the count and also its size in bytes, 2147483644,
    // within a signed 32-bit integer.
    if (impedances && WindingImpedances->size() > 0x7FFFFFFF / 4) {
      if (reason) *reason = "too many GE winding impedances";
      return false;
    }
    w.PutByte((TypePlusTen ? 1U : 0U) | (impedances ? 2U : 0U));
    if (impedances) {
      w.Put(static_cast<std::int32_t>(WindingImpedances->size()));
      for (float v : *WindingImpedances) w.Put(v);
    }
  }
  if (version >= KyGEUnitsVersion) {
    w.Put(TapUnits);
    w.Put(ImpedanceUnits);
    w.Put(AdmittanceUnits);
    w.Put(LossFactorSecondary);
    w.Put(LossFactorTertiary);
    w.Put(CompensatingR);
    w.Put(CompensatingX);
  }
  return true;
}

bool TGEXF::Read(TElementRecordReader& r, int version) {
  // The transformer values are passed over and not kept in this record.
  if (!TGELineFields::Read(r, version) || !r.Skip(11 * 4, "GE transformer values")) return false;
  std::uint8_t step = 0;
  if (!r.Get(step, "GE step sign")) return false;
  StepNotNegative = step != 0;
  TypePlusTen = false;
  // Reset first, so a case before the flags version, or one without flag 2, ends with no
  // impedances even if the object held some.
  WindingImpedances.reset();
  if (version >= KyGEXFFlagsVersion) {
    std::uint8_t flags = 0;
    if (!r.Get(flags, "GE transformer flags")) return false;
    TypePlusTen = (flags & 1) != 0;
    if (flags & 2) {
      std::int32_t count = 0;
      if (!r.Get(count, "GE winding impedance count")) return false;
      // A negative count must be refused before the cast to an unsigned size below.
      if (count < 0) return r.Fail("the GE winding impedance count is negative");
      // The count comes from the stream, so it is checked against four bytes per value before
      // memory is taken for it.
      if (!r.Room(count, 4, "GE winding impedance count")) return false;
      WindingImpedances.emplace(static_cast<std::size_t>(count));
      for (float& v : *WindingImpedances)
        if (!r.Get(v, "GE winding impedances")) return false;
    }
  }
  // Cleared for cases older than the units version, which hold none of these seven values.
  TapUnits = ImpedanceUnits = AdmittanceUnits = 0;
  LossFactorSecondary = LossFactorTertiary = CompensatingR = CompensatingX = 0;
  if (version >= KyGEUnitsVersion &&
      !(r.Get(TapUnits, "GE units") && r.Get(ImpedanceUnits, "GE units") && r.Get(AdmittanceUnits, "GE units") &&
        r.Get(LossFactorSecondary, "GE loss factors") && r.Get(LossFactorTertiary, "GE loss factors") &&
        r.Get(CompensatingR, "GE compensating impedance") && r.Get(CompensatingX, "GE compensating impedance")))
    return false;
  return true;
}

}  // namespace ky
