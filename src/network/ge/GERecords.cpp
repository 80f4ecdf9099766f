/*
 * Implements the records that hold EPC file data for buses, branches, transactions and owners, and
 * lets callers read and change them by numeric field type plus a location. A lookup starts at the
 * most derived record: a bus or branch answers for the fields it adds and hands the rest to its
 * parent, ending in TGEReallyBasic, which refuses what is left. Transactions and owners answer for
 * their own fields without asking a parent. Saving runs the other way, parent fields first, and
 * Read must take the fields in exactly the order Write put them. The functions at the end ask a
 * prototype record for captions, so no real record is needed.
 */
#include "network/ge/GERecords.h"

#include <cstring>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementRecordReader.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "options/EnvironmentOptions.h"

namespace ky {

using namespace gefield;

namespace {

// Starts with a blank so that it can follow a caption directly. Texts that already end in a blank,
// such as " Max " or " from bus ", append the words without this constant, or two blanks would
// show.
constexpr std::u16string_view kGERecordsInformationOnly = u" (information only)";

std::u16string Caption(std::uint16_t fieldType) { return FieldTypeCaption(fieldType); }

std::u16string Wide(std::string_view text) { return UTF8ToWide(std::string(text)); }

std::string IntText(std::int64_t value, int width) {
  return IntToStrWidth(static_cast<std::int32_t>(value), width);
}

std::string RealText(double value, int width, int decimals) {
  return FormatRealWithDecimalsDot(width, decimals, value);
}

// The present value goes in as the fallback, which is how the Put methods leave a field alone when
// the text is no number.
std::int32_t IntOr(std::string_view text, std::int32_t current) {
  return ShortStrToIntDef(text, current);
}

// Widening the float for the call and narrowing it again loses nothing, so a fallback gives back
// exactly the value the field had.
float RealOr(std::string_view text, float current) {
  return static_cast<float>(ShortStrToRealDef(text, current));
}

// Only the success of the conversion counts here; the number itself is thrown away. The date
// setters use this as their test for acceptable text.
bool IsInteger(std::string_view text) {
  std::int32_t value = 0;
  return StringClass::TryValToInt(text, value);
}

// The default is itself date text, so it goes through the same conversion as the stored date when
// that one does not parse.
std::int32_t DateNumber(const TGEShortText<8>& date, std::string_view def) {
  std::int32_t value = 0;
  if (StringClass::TryValToInt(date.Text(), value)) return value;
  StringClass::TryValToInt(def, value);
  return value;
}

}  // namespace

// ---- Short texts ----

template <std::size_t N>
std::string TGEShortText<N>::Text() const {
  // Length alone marks the end of the text; bytes after it may be left over from an earlier,
  // longer value. The minimum keeps the view inside the array even if Length were above N.
  return Windows1252ToUtf8(std::string_view(Bytes.data(), std::min<std::size_t>(Length, N)));
}

template <std::size_t N>
void TGEShortText<N>::Set(std::string_view utf8) {
  // Conversion comes before the cut because Windows-1252 uses one byte per character, so cutting
  // at N cannot split one. With N = 2, "é12" is four UTF-8 bytes but three converted ones, and is
  // stored as "é1". Cutting the UTF-8 first could leave half a character.
  std::string raw = Utf8ToWindows1252(utf8);
  if (raw.size() > N) raw.resize(N);
  std::memcpy(Bytes.data(), raw.data(), raw.size());
  Length = static_cast<std::uint8_t>(raw.size());
}

template <std::size_t N>
void TGEShortText<N>::Write(TElementRecordWriter& w) const {
  // The whole array is written whatever the length, so a text always takes N + 1 bytes. Read
  // depends on that fixed size to find the next field.
  w.PutByte(Length);
  for (char c : Bytes) w.PutByte(static_cast<unsigned char>(c));
}

template <std::size_t N>
bool TGEShortText<N>::Read(TElementRecordReader& r, const char* what) {
  if (!r.Get(Length, what) || !r.GetBytes(Bytes.data(), N, what)) return false;
  // All N bytes have been read by now, so correcting the length does not shift the fields that
  // follow. For N = 8 a stored length of 200 becomes 8.
  if (Length > N) Length = static_cast<std::uint8_t>(N);
  return true;
}

// The member functions are defined in this source file, so other files can link only against the
// sizes instantiated here. A new text size needs its own line.
template struct TGEShortText<2>;
template struct TGEShortText<4>;
template struct TGEShortText<8>;
template struct TGEShortText<32>;

// ---- TGEReallyBasic ----

bool TGEReallyBasic::CheckForAuthorityLevel(std::uint16_t t, int) {
  // Both ends of each range count: 2008 and 2013 pass while 2009 to 2012 do not, and 2095 passes
  // while 2094 does not. The location plays no part. GEAuthority rests on this list alone and does
  // not ask any record.
  return (t >= 1994 && t <= 2008) || (t >= 2013 && t <= 2060) || t == 2085 || t == 2086 ||
         (t >= 2090 && t <= 2093) || t == 2095;
}

std::u16string TGEReallyBasic::Description(std::uint16_t t, int) const {
  if (t == fGEEPCModificationStatus) return Caption(t) + std::u16string(kGERecordsInformationOnly);
  return {};
}

std::u16string TGEReallyBasic::FieldAvail(std::uint16_t t, int, int& highestLocation) const {
  highestLocation = 0;
  if (t == fGEEPCModificationStatus) return Caption(t);
  return {};
}

std::u16string TGEReallyBasic::ColHeader(std::uint16_t t, int) const {
  if (t == fGEEPCModificationStatus) return Caption(t);
  return {};
}

long double TGEReallyBasic::Value(std::uint16_t t, int, bool& valid) const {
  // The end of the chain for numbers: a nonzero field type that no derived record claimed comes
  // back as 0 with valid false. Callers must look at valid, since 0 is also an ordinary value.
  valid = t == 0;
  return 0;
}

std::string TGEReallyBasic::FieldText(std::uint16_t t, int, int, int) const {
  // The status is shown as a word, and a status outside the three cases gives an empty text.
  if (t != fGEEPCModificationStatus) return {};
  switch (ModificationStatus) {
    case KyGENone: return "None";
    case KyGECreated: return "Created";
    case KyGEModified: return "Modified";
    default: return {};
  }
}

// These three are the refusals that derived records fall back on. A false from Put or Toggle means
// the field is not handled, which differs from a handled field whose text was ignored.
int TGEReallyBasic::Authority(std::uint16_t) const { return KyAuthorityNever; }
bool TGEReallyBasic::Put(std::uint16_t, std::string_view, int) { return false; }
bool TGEReallyBasic::Toggle(std::uint16_t, int, bool, bool) { return false; }

// ---- TGEBasic ----

TGEBasic::TGEBasic() {
  // Both dates hold parseable text from the start, so DateInNumber and DateOutNumber have
  // something to convert in a new record.
  DateIn.Set(KyGEDefaultDateIn);
  DateOut.Set(KyGEDefaultDateOut);
}

// At most eight bytes are looked at, the size of the stored text, so "20240115 x" is taken as
// "20240115". Text that is no integer sets the default date. Put differs here: it keeps the date
// the record already has.
void TGEBasic::SetDateIn(std::string_view text) {
  const std::string_view cut = text.substr(0, std::min<std::size_t>(8, text.size()));
  DateIn.Set(IsInteger(cut) ? cut : KyGEDefaultDateIn);
}

void TGEBasic::SetDateOut(std::string_view text) {
  const std::string_view cut = text.substr(0, std::min<std::size_t>(8, text.size()));
  DateOut.Set(IsInteger(cut) ? cut : KyGEDefaultDateOut);
}

std::int32_t TGEBasic::DateInNumber() const { return DateNumber(DateIn, KyGEDefaultDateIn); }
std::int32_t TGEBasic::DateOutNumber() const { return DateNumber(DateOut, KyGEDefaultDateOut); }

// The list is created with its first owner; until then the optional stays empty. Unlike Put, this
// takes the fraction too. The limit of 255 owners is not tested here but in Write.
void TGEBasic::AddExtraOwner(std::int32_t number, float fraction) {
  if (!ExtraOwners) ExtraOwners.emplace();
  ExtraOwners->push_back({number, fraction});
}

namespace {

// The one list of fields that TGEBasic adds. Captions, headers and Authority all go through it, so
// a new basic field belongs here as well as in Value, FieldText and Put.
bool IsBasicField(std::uint16_t t) {
  return t == fGEProjectID || t == fGEDateIn || t == fGEDateOut || t == fGEExtraOwners ||
         t == fGEFlaggedForDelete;
}

}  // namespace

std::u16string TGEBasic::Description(std::uint16_t t, int location) const {
  if (t == fGEExtraOwners)
    return Caption(t) + Wide(std::to_string(location + 1)) + std::u16string(kGERecordsInformationOnly);
  if (IsBasicField(t)) return Caption(t) + std::u16string(kGERecordsInformationOnly);
  return TGEReallyBasic::Description(t, location);
}

std::u16string TGEBasic::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  highestLocation = 0;
  if (t == fGEExtraOwners) {
    // Locations count from 0 while captions count from 1, so 0 to 3 are offered as 1 to 4. The
    // list may hold more owners than that; Value and Put go by its real size.
    highestLocation = 3;
    return Caption(t) + u" " + Wide(std::to_string(location + 1));
  }
  if (IsBasicField(t)) return Caption(t);
  return TGEReallyBasic::FieldAvail(t, location, highestLocation);
}

std::u16string TGEBasic::ColHeader(std::uint16_t t, int location) const {
  if (t == fGEExtraOwners) return Caption(t) + u" " + Wide(std::to_string(location + 1));
  if (IsBasicField(t)) return Caption(t);
  return TGEReallyBasic::ColHeader(t, location);
}

long double TGEBasic::Value(std::uint16_t t, int location, bool& valid) const {
  valid = true;
  if (t == fGEProjectID) return ProjectID;
  if (t == fGEExtraOwners) {
    // A location without an owner gives 0 while valid stays true, so an unused owner column reads
    // as zero and not as an invalid field.
    if (ExtraOwners && location >= 0 && location < static_cast<int>(ExtraOwners->size()))
      return (*ExtraOwners)[static_cast<std::size_t>(location)].OwnerNumber;
    return 0;
  }
  return TGEReallyBasic::Value(t, location, valid);
}

std::string TGEBasic::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  switch (t) {
    case fGEProjectID: return IntText(ProjectID, width);
    case fGEDateIn: return DateIn.Text();
    case fGEDateOut: return DateOut.Text();
    case fGEExtraOwners: {
      bool valid = false;
      // The number travels through a long double, which holds every 32-bit integer exactly, so the
      // cast back does not change it. Going through Value also reuses its range check.
      return IntText(static_cast<std::int64_t>(Value(t, location, valid)), width);
    }
    case fGEFlaggedForDelete: return KyBooleanToYesNo(FlaggedForDelete);
    default: return TGEReallyBasic::FieldText(t, location, width, decimals);
  }
}

int TGEBasic::Authority(std::uint16_t t) const {
  return IsBasicField(t) ? KyAuthorityEditable : TGEReallyBasic::Authority(t);
}

// The result tells whether the field belongs to the record, not whether anything changed: for most
// fields unusable text keeps the old value and still returns true. Extra owners are stricter and
// return false.
bool TGEBasic::Put(std::uint16_t t, std::string_view text, int location) {
  switch (t) {
    case fGEProjectID:
      ProjectID = IntOr(text, ProjectID);
      return true;
    case fGEDateIn:
    case fGEDateOut: {
      const std::string_view cut = text.substr(0, std::min<std::size_t>(8, text.size()));
      // Text that is no integer leaves the date as it was: with "20240115" stored, putting "abc"
      // keeps "20240115", where SetDateIn would go back to the default.
      if (IsInteger(cut)) (t == fGEDateIn ? DateIn : DateOut).Set(cut);
      return true;
    }
    case fGEExtraOwners: {
      // The owner number must be a number: any other text changes nothing and fails.
      std::int32_t number = 0;
      if (location < 0 || !StringClass::TryValToInt(TrimBlankView(text), number)) return false;
      if (!ExtraOwners) ExtraOwners.emplace();
      // An existing owner gets a new number and keeps its fraction. Any location past the end
      // appends one owner with fraction 1, so the list has no gaps: with one owner present,
      // location 3 fills index 1.
      if (location < static_cast<int>(ExtraOwners->size()))
        (*ExtraOwners)[static_cast<std::size_t>(location)].OwnerNumber = number;
      else
        ExtraOwners->push_back({number, 1.0F});
      return true;
    }
    case fGEFlaggedForDelete: {
      // Only the first letter after trimming decides, in either case: " yes" sets the flag, "No"
      // clears it, and "maybe" or a blank text leaves it alone.
      const std::string upper = AsciiUpperText(TrimBlankView(text));
      if (!upper.empty() && upper[0] == 'Y') FlaggedForDelete = true;
      if (!upper.empty() && upper[0] == 'N') FlaggedForDelete = false;
      return true;
    }
    default: return TGEReallyBasic::Put(t, text, location);
  }
}

// The delete flag is the only field that can be toggled, so other types are refused at once. How
// the two force arguments act on the present state is left to ApplyToggle.
bool TGEBasic::Toggle(std::uint16_t t, int, bool forceOn, bool forceOff) {
  if (t != fGEFlaggedForDelete) return false;
  FlaggedForDelete = ApplyToggle(FlaggedForDelete, forceOn, forceOff);
  return true;
}

bool TGEBasic::Write(TElementRecordWriter& w, int, std::string* reason) const {
  // A list that exists but is empty is saved like no list at all, and so comes back as an empty
  // optional.
  const bool owners = ExtraOwners && !ExtraOwners->empty();
  // This test stands before the first byte is written, so a refusal here leaves the writer
  // untouched.
  if (owners && ExtraOwners->size() > 255) {
    // The count is one byte: more owners would come back as a different list.
    if (reason) *reason = "it holds " + std::to_string(ExtraOwners->size()) + " additional GE owners (at most 255)";
    return false;
  }
  DateIn.Write(w);
  DateOut.Write(w);
  w.Put(ProjectID);
  // Bit 0 says that an owner list follows and bit 1 carries the delete flag. A record flagged for
  // deletion with two owners writes 3, then the count 2, then two pairs of number and fraction.
  // Without owners there is no count byte at all.
  w.PutByte((owners ? 1U : 0U) | (FlaggedForDelete ? 2U : 0U));
  if (owners) {
    w.PutByte(static_cast<unsigned>(ExtraOwners->size()));
    for (const TGEOwnerShare& share : *ExtraOwners) {
      w.Put(share.OwnerNumber);
      w.Put(share.Fraction);
    }
  }
  return true;
}

bool TGEBasic::Read(TElementRecordReader& r, int) {
  if (!DateIn.Read(r, "GE in-service date") || !DateOut.Read(r, "GE retirement date")) return false;
  // Stored dates that do not parse are replaced by the defaults, which gives loaded records the
  // same rule that the constructor and the two setters keep: both texts are integers.
  if (!IsInteger(DateIn.Text())) DateIn.Set(KyGEDefaultDateIn);
  if (!IsInteger(DateOut.Text())) DateOut.Set(KyGEDefaultDateOut);
  std::uint8_t flags = 0;
  if (!r.Get(ProjectID, "GE project") || !r.Get(flags, "GE flags")) return false;
  FlaggedForDelete = (flags & 2) != 0;
  // Clears owners left from an earlier use of the object, since the branch below runs only when
  // the record carries a list.
  ExtraOwners.reset();
  if (flags & 1) {
    std::uint8_t count = 0;
    // The count comes from the data, so it is checked against Room, at 8 bytes per owner, before
    // the list is built from it.
    if (!r.Get(count, "GE owner count") || !r.Room(count, 8, "GE owner count")) return false;
    ExtraOwners.emplace();
    for (int i = 0; i < count; ++i) {
      TGEOwnerShare share;
      if (!r.Get(share.OwnerNumber, "GE owners") || !r.Get(share.Fraction, "GE owners")) return false;
      ExtraOwners->push_back(share);
    }
  }
  return true;
}

// ---- TGEGeneral ----

std::u16string TGEGeneral::Description(std::uint16_t t, int location) const {
  if (t == fGELongID) return Caption(t) + std::u16string(kGERecordsInformationOnly);
  return TGEBasic::Description(t, location);
}

std::u16string TGEGeneral::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  highestLocation = 0;
  if (t == fGELongID) return Caption(t);
  return TGEBasic::FieldAvail(t, location, highestLocation);
}

std::u16string TGEGeneral::ColHeader(std::uint16_t t, int location) const {
  if (t == fGELongID) return Caption(t);
  return TGEBasic::ColHeader(t, location);
}

std::string TGEGeneral::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  if (t == fGELongID) return LongID.Text();
  return TGEBasic::FieldText(t, location, width, decimals);
}

// The long identifier is the one field this level adds, and it is text: Value is not overridden,
// so asking for it as a number ends in TGEReallyBasic with valid false.
int TGEGeneral::Authority(std::uint16_t t) const {
  return t == fGELongID ? KyAuthorityEditable : TGEBasic::Authority(t);
}

bool TGEGeneral::Put(std::uint16_t t, std::string_view text, int location) {
  if (t != fGELongID) return TGEBasic::Put(t, text, location);
  LongID.Set(text);
  return true;
}

bool TGEGeneral::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  // The parent's bytes come first, and its refusal ends the save with the reason it has already
  // set. Read nests in the same way, so a field added here goes after the parent's part in both.
  if (!TGEBasic::Write(w, version, reason)) return false;
  LongID.Write(w);
  return true;
}

bool TGEGeneral::Read(TElementRecordReader& r, int version) {
  return TGEBasic::Read(r, version) && LongID.Read(r, "GE long identifier");
}

// ---- TGEBus ----

const TGEBus& TGEBus::Prototype() {
  // Built on the first call and shared from then on. It is const because it serves only to answer
  // questions about fields, as GEFieldAvail does, and must not pick up data.
  static const TGEBus prototype;
  return prototype;
}

// Copies with the concrete type, so a caller holding a TGEReallyBasic pointer gets a whole bus
// record. A derived record that did not override Clone would be copied as its parent and lose its
// own fields.
std::unique_ptr<TGEReallyBasic> TGEBus::Clone() const { return std::make_unique<TGEBus>(*this); }

namespace {

// The fields a bus adds to TGEBasic. TGEGeneral is not among its parents, so a bus does not know
// the long identifier. VSched is saved and loaded but has no field type here.
bool GERecordsIsBusField(std::uint16_t t) {
  return t == fGELevel || t == fGEVoltCheckLim || t == fGEIsolationStat || t == fGEIslandNumber;
}

}  // namespace

std::u16string TGEBus::Description(std::uint16_t t, int location) const {
  // Location 0 is the maximum and any other location is worded as the minimum. The word ends in a
  // blank, hence the text without a leading one.
  if (t == fGEVoltCheckLim)
    return Caption(t) + (location == 0 ? u" Max " : u" Min ") + u"(information only)";
  if (GERecordsIsBusField(t)) return Caption(t) + std::u16string(kGERecordsInformationOnly);
  return TGEBasic::Description(t, location);
}

std::u16string TGEBus::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  highestLocation = 0;
  if (t == fGEVoltCheckLim) {
    highestLocation = 1;
    return Caption(t) + (location == 0 ? u" Max" : u" Min");
  }
  if (GERecordsIsBusField(t)) return Caption(t);
  return TGEBasic::FieldAvail(t, location, highestLocation);
}

std::u16string TGEBus::ColHeader(std::uint16_t t, int location) const {
  if (t == fGEVoltCheckLim) return Caption(t) + (location == 0 ? u" Max" : u" Min");
  if (GERecordsIsBusField(t)) return Caption(t);
  return TGEBasic::ColHeader(t, location);
}

long double TGEBus::Value(std::uint16_t t, int location, bool& valid) const {
  valid = true;
  switch (t) {
    case fGELevel: return Level;
    // Stricter than the captions: only location 1 reads the minimum, and further locations give 0
    // with valid still true.
    case fGEVoltCheckLim: return location == 0 ? VoltCheckMax : (location == 1 ? VoltCheckMin : 0.0F);
    case fGEIsolationStat: return IsolationStatus;
    case fGEIslandNumber: return IslandNumber;
    default: return TGEBasic::Value(t, location, valid);
  }
}

std::string TGEBus::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  bool valid = false;
  switch (t) {
    case fGELevel:
    case fGEIsolationStat:
    case fGEIslandNumber: return IntText(static_cast<std::int64_t>(Value(t, location, valid)), width);
    case fGEVoltCheckLim: return RealText(static_cast<double>(Value(t, location, valid)), width, decimals);
    default: return TGEBasic::FieldText(t, location, width, decimals);
  }
}

int TGEBus::Authority(std::uint16_t t) const {
  return GERecordsIsBusField(t) ? KyAuthorityEditable : TGEBasic::Authority(t);
}

bool TGEBus::Put(std::uint16_t t, std::string_view text, int location) {
  switch (t) {
    // The three whole numbers ignore the location, while the voltage limits use it to choose the
    // side and accept other locations without changing anything.
    case fGELevel: Level = IntOr(text, Level); return true;
    case fGEIsolationStat: IsolationStatus = IntOr(text, IsolationStatus); return true;
    case fGEIslandNumber: IslandNumber = IntOr(text, IslandNumber); return true;
    case fGEVoltCheckLim:
      if (location == 0) VoltCheckMax = RealOr(text, VoltCheckMax);
      if (location == 1) VoltCheckMin = RealOr(text, VoltCheckMin);
      return true;
    default: return TGEBasic::Put(t, text, location);
  }
}

bool TGEBus::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  if (!TGEBasic::Write(w, version, reason)) return false;
  w.Put(VSched);
  w.Put(Level);
  // Fields that joined the format at a later version are written only when the target version has
  // them. The tests and their order must match those in Read; otherwise the reader takes one
  // field's bytes for another's.
  if (version >= KyGEBusIslandVersion) {
    w.Put(IsolationStatus);
    w.Put(IslandNumber);
  }
  if (version >= KyGEBusVoltCheckVersion) {
    w.Put(VoltCheckMax);
    w.Put(VoltCheckMin);
  }
  return true;
}

bool TGEBus::Read(TElementRecordReader& r, int version) {
  if (!TGEBasic::Read(r, version) || !r.Get(VSched, "GE scheduled voltage") || !r.Get(Level, "GE level"))
    return false;
  // Data from before the island version does not contain these two, so they are set to zero first
  // and do not keep values from an earlier use of the object.
  IsolationStatus = IslandNumber = 0;
  if (version >= KyGEBusIslandVersion &&
      (!r.Get(IsolationStatus, "GE isolation status") || !r.Get(IslandNumber, "GE island number")))
    return false;
  if (version >= KyGEBusVoltCheckVersion &&
      (!r.Get(VoltCheckMax, "GE voltage check maximum") || !r.Get(VoltCheckMin, "GE voltage check minimum")))
    return false;
  return true;
}

// ---- TGELineFields ----

std::u16string TGELineFields::Description(std::uint16_t t, int location) const {
  if (t == fGEOhmicDF)
    return u"For branches, ohms = 1 will convert the R, X, and B values specified in an EPC file to "
           u"per-unit when loading the data in Korvanto.  R and X are specified in the EPC file in ohms "
           u"while B is specified in micro mhos.  This flag is ignored for transformers.  When writing "
           u"data from Korvanto back to an EPC file, this flag will always be written as 0.";
  if (t == fGEaLoss || t == fGENormStatus) return Caption(t) + std::u16string(kGERecordsInformationOnly);
  return TGEGeneral::Description(t, location);
}

std::u16string TGELineFields::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  highestLocation = 0;
  // No caption means the field is not offered: GEFieldAvail returns an empty text for it. The
  // header, value, text and Put still handle it for a caller that uses the field type directly.
  if (t == fGEOhmicDF) return {};
  if (t == fGEaLoss || t == fGENormStatus) return Caption(t);
  return TGEGeneral::FieldAvail(t, location, highestLocation);
}

std::u16string TGELineFields::ColHeader(std::uint16_t t, int location) const {
  if (t == fGEOhmicDF || t == fGEaLoss || t == fGENormStatus) return Caption(t);
  return TGEGeneral::ColHeader(t, location);
}

long double TGELineFields::Value(std::uint16_t t, int location, bool& valid) const {
  valid = true;
  if (t == fGEOhmicDF) return OhmicDataFlag;
  if (t == fGEaLoss) return LossFactor;
  if (t == fGENormStatus) return NormalStatus;
  return TGEGeneral::Value(t, location, valid);
}

std::string TGELineFields::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  if (t == fGEOhmicDF) return IntText(OhmicDataFlag, width);
  if (t == fGEaLoss) return RealText(LossFactor, width, decimals);
  if (t == fGENormStatus) return IntText(NormalStatus, width);
  return TGEGeneral::FieldText(t, location, width, decimals);
}

int TGELineFields::Authority(std::uint16_t t) const {
  // The ohms flag can be edited even though FieldAvail does not list it, so the two answers must
  // not be derived from each other here.
  if (t == fGEOhmicDF || t == fGEaLoss || t == fGENormStatus) return KyAuthorityEditable;
  return TGEGeneral::Authority(t);
}

bool TGELineFields::Put(std::uint16_t t, std::string_view text, int location) {
  switch (t) {
    case fGEOhmicDF: OhmicDataFlag = static_cast<std::uint8_t>(IntOr(text, OhmicDataFlag)); return true;
    case fGEaLoss: LossFactor = RealOr(text, LossFactor); return true;
    case fGENormStatus: NormalStatus = static_cast<std::uint8_t>(IntOr(text, NormalStatus)); return true;
    default: return TGEGeneral::Put(t, text, location);
  }
}

bool TGELineFields::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  // Long identifier and basic fields come first, then the three line values in the order that Read
  // tests them. The && chain in Read stops at the first field that fails, leaving the later ones
  // unread.
  if (!TGEGeneral::Write(w, version, reason)) return false;
  w.Put(OhmicDataFlag);
  w.Put(LossFactor);
  w.Put(NormalStatus);
  return true;
}

bool TGELineFields::Read(TElementRecordReader& r, int version) {
  return TGEGeneral::Read(r, version) && r.Get(OhmicDataFlag, "GE ohms flag") &&
         r.Get(LossFactor, "GE loss factor") && r.Get(NormalStatus, "GE normal status");
}

// ---- TGEBranch ----

const TGEBranch& TGEBranch::Prototype() {
  static const TGEBranch prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGEBranch::Clone() const { return std::make_unique<TGEBranch>(*this); }

namespace {

// The highest location of a branch record field; -1 for fields the branch record does not
// add itself.
int BranchHighest(std::uint16_t t) {
  // The branch methods use this to choose between their own code and the parent: below 0 goes to
  // TGELineFields, otherwise locations 0 up to the result are allowed. A new branch field must be
  // entered here first, or its cases in the other methods are never reached.
  switch (t) {
    case fGEType:
    case fGESection:
    case fGEXFMagnetizing:
    case fGELinePoleType:
    case fGELineCondPerBundle:
    case fGELineRating: return 0;
    case fGEXFTap: return 1;
    case fGELineWireStation:
    case fGELineConductor:
    case fGELineAmpacity: return 4;
    case fGELineSectionRXC: return 5;
    default: return -1;
  }
}

// The word after the caption (with its blanks); empty without one or outside the range.
std::u16string BranchLocationWord(std::uint16_t t, int location) {
  // The tables must have one word more than the highest location of their fields: 2 for the taps,
  // 5 for the phase fields and 6 for the section values. The words keep a blank at both ends,
  // since Description puts more text after them.
  static const char16_t* const taps[] = {u" from bus ", u" to bus "};
  static const char16_t* const phases[] = {u" a-phase ", u" b-phase ", u" c-phase ", u" neutral ",
                                           u" service wire "};
  static const char16_t* const sections[] = {u" resistance ", u" reactance ", u" susceptance ",
                                             u" 0 sequence resistance ", u" 0 sequence reactance ",
                                             u" 0 sequence susceptance "};
  // This guards the table lookups below. For a field the branch does not add, the highest location
  // is -1, so every location is turned away.
  if (location < 0 || location > BranchHighest(t)) return {};
  if (t == fGEXFTap) return taps[location];
  if (t == fGELineWireStation || t == fGELineConductor || t == fGELineAmpacity) return phases[location];
  if (t == fGELineSectionRXC) return sections[location];
  return {};
}

// Captions and headers end with the location word, so its closing blank goes: " to bus " becomes "
// to bus". A text without a closing blank is returned unchanged.
std::u16string WithoutTrailingBlank(std::u16string text) {
  if (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

}  // namespace

std::u16string TGEBranch::Description(std::uint16_t t, int location) const {
  if (BranchHighest(t) < 0) return TGELineFields::Description(t, location);
  const std::u16string word = BranchLocationWord(t, location);
  // Fields without a location word get a single blank here, since the words in the tables bring
  // their own.
  return Caption(t) + (word.empty() ? u" " : word) + u"(information only)";
}

std::u16string TGEBranch::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  highestLocation = 0;
  const int highest = BranchHighest(t);
  if (highest < 0) return TGELineFields::FieldAvail(t, location, highestLocation);
  highestLocation = highest;
  return WithoutTrailingBlank(Caption(t) + BranchLocationWord(t, location));
}

std::u16string TGEBranch::ColHeader(std::uint16_t t, int location) const {
  if (BranchHighest(t) < 0) return TGELineFields::ColHeader(t, location);
  return WithoutTrailingBlank(Caption(t) + BranchLocationWord(t, location));
}

long double TGEBranch::Value(std::uint16_t t, int location, bool& valid) const {
  const int highest = BranchHighest(t);
  if (highest < 0) return TGELineFields::Value(t, location, valid);
  // Pole type and conductor names are text, so they have no numeric value. This is set before the
  // range check, so a numeric field at a bad location gives 0 with valid true.
  valid = t != fGELinePoleType && t != fGELineConductor;
  if (location < 0 || location > highest) return 0;
  const auto at = static_cast<std::size_t>(location);
  switch (t) {
    case fGEType: return EPCType;
    case fGESection: return Section;
    case fGEXFMagnetizing: return Magnetizing;
    // TapFrom and TapTo are separate members and not an array, so the location picks between them;
    // the range check above leaves only 0 and 1.
    case fGEXFTap: return location == 0 ? TapFrom : TapTo;
    case fGELineWireStation: return WireStation[at];
    case fGELineCondPerBundle: return ConductorsPerBundle;
    case fGELineRating: return LineRating;
    case fGELineSectionRXC: return LineSection[at];
    case fGELineAmpacity: return Ampacity[at];
    default: return 0;
  }
}

std::string TGEBranch::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  const int highest = BranchHighest(t);
  if (highest < 0) return TGELineFields::FieldText(t, location, width, decimals);
  // A bad location gives an empty text and not a formatted 0, which is why it is tested here
  // before Value is asked.
  if (location < 0 || location > highest) return {};
  if (t == fGELinePoleType) return PoleType.Text();
  if (t == fGELineConductor) return Conductor[static_cast<std::size_t>(location)];
  bool valid = false;
  const long double value = Value(t, location, valid);
  // These fields are whole numbers and are shown without decimals. What remains goes through the
  // real format with the caller's decimals.
  if (t == fGEType || t == fGESection || t == fGELineWireStation || t == fGELineCondPerBundle)
    return IntText(static_cast<std::int64_t>(value), width);
  return RealText(static_cast<double>(value), width, decimals);
}

int TGEBranch::Authority(std::uint16_t t) const {
  return BranchHighest(t) >= 0 ? KyAuthorityEditable : TGELineFields::Authority(t);
}

bool TGEBranch::Put(std::uint16_t t, std::string_view text, int location) {
  const int highest = BranchHighest(t);
  if (highest < 0) return TGELineFields::Put(t, text, location);
  // Leaving here also skips the step at the end, so a location out of range does not turn the
  // record into one with line data.
  if (location < 0 || location > highest) return true;
  const auto at = static_cast<std::size_t>(location);
  switch (t) {
    case fGEType: EPCType = static_cast<std::uint8_t>(IntOr(text, EPCType)); break;
    case fGESection: Section = IntOr(text, Section); break;
    case fGEXFMagnetizing: Magnetizing = RealOr(text, Magnetizing); break;
    case fGEXFTap: (location == 0 ? TapFrom : TapTo) = RealOr(text, location == 0 ? TapFrom : TapTo); break;
    case fGELinePoleType: PoleType.Set(text); break;
    case fGELineWireStation: WireStation[at] = IntOr(text, WireStation[at]); break;
    case fGELineConductor: Conductor[at] = std::string(text); break;
    case fGELineCondPerBundle: ConductorsPerBundle = IntOr(text, ConductorsPerBundle); break;
    case fGELineRating: LineRating = RealOr(text, LineRating); break;
    case fGELineSectionRXC: LineSection[at] = RealOr(text, LineSection[at]); break;
    case fGELineAmpacity: Ampacity[at] = RealOr(text, Ampacity[at]); break;
    default: break;
  }
  // A physical line value set by hand makes the record one with line data, or a save drops it.
  if (t == fGELinePoleType || t == fGELineWireStation || t == fGELineConductor || t == fGELineCondPerBundle ||
      t == fGELineRating || t == fGELineSectionRXC || t == fGELineAmpacity)
    HasLineData = true;
  return true;
}

bool TGEBranch::Write(TElementRecordWriter& w, int version, std::string* reason) const {
  if (!TGELineFields::Write(w, version, reason)) return false;
  w.Put(Section);
  w.Put(Magnetizing);
  w.Put(TapFrom);
  w.Put(TapTo);
  w.Put(EPCType);
  w.PutByte(HasLineData ? 1U : 0U);
  // Without line data the record ends at the flag byte. Section, magnetizing, taps and type are
  // written before it, so they are saved either way and Put need not set the flag for them.
  if (!HasLineData) return true;
  // The length is measured after conversion, since an accented letter takes two bytes in UTF-8 but
  // one in Windows-1252. All names are tested before the line data is started. The earlier fields
  // are already in the writer by then, so after a false result its content is no complete record.
  for (const std::string& conductor : Conductor)
    if (Utf8ToWindows1252(conductor).size() > 0x7FFF) {
      if (reason) *reason = "a GE conductor name is longer than 32767 characters";
      return false;
    }
  PoleType.Write(w);
  for (std::int32_t v : WireStation) w.Put(v);
  for (const std::string& conductor : Conductor) w.PutText16(conductor);
  w.Put(ConductorsPerBundle);
  w.Put(LineRating);
  for (float v : LineSection) w.Put(v);
  for (float v : Ampacity) w.Put(v);
  return true;
}

bool TGEBranch::Read(TElementRecordReader& r, int version) {
  std::uint8_t flags = 0;
  if (!TGELineFields::Read(r, version) || !r.Get(Section, "GE section") ||
      !r.Get(Magnetizing, "GE magnetizing") || !r.Get(TapFrom, "GE taps") || !r.Get(TapTo, "GE taps") ||
      !r.Get(EPCType, "GE type") || !r.Get(flags, "GE line data flag"))
    return false;
  HasLineData = (flags & 1) != 0;
  // The flag decides whether more bytes belong to this record. Reading on without it would consume
  // what follows; the line values are left as they are.
  if (!HasLineData) return true;
  if (!PoleType.Read(r, "GE pole type")) return false;
  for (std::int32_t& v : WireStation)
    if (!r.Get(v, "GE wire stations")) return false;
  for (std::string& conductor : Conductor)
    if (!r.GetText16(conductor, "GE conductor")) return false;
  if (!r.Get(ConductorsPerBundle, "GE conductors per bundle") || !r.Get(LineRating, "GE line rating"))
    return false;
  for (float& v : LineSection)
    if (!r.Get(v, "GE line sections")) return false;
  for (float& v : Ampacity)
    if (!r.Get(v, "GE ampacities")) return false;
  return true;
}

// ---- TGETransaction ----

TGETransaction::TGETransaction() {
  // Both ends of a new transaction start with element type "a"; the identifiers are not set here.
  TypeFrom.Set("a");
  TypeTo.Set("a");
}

const TGETransaction& TGETransaction::Prototype() {
  static const TGETransaction prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGETransaction::Clone() const {
  return std::make_unique<TGETransaction>(*this);
}

// Gives the same transaction seen from the other end: type and identifier change places together,
// since each pair describes one end. From "a"/"1" to "b"/"2" becomes from "b"/"2" to "a"/"1".
// Name, flag, project and status are kept, and the original is not changed.
std::unique_ptr<TGETransaction> TGETransaction::Mirrored() const {
  auto copy = std::make_unique<TGETransaction>(*this);
  std::swap(copy->TypeFrom, copy->TypeTo);
  std::swap(copy->IDFrom, copy->IDTo);
  return copy;
}

// This list is complete for a transaction: other types get an empty caption and are not passed to
// a parent. Authority is derived from it as well, so adding a caption here also makes the field
// editable and calls for a matching case in Put.
std::u16string TGETransaction::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  highestLocation = 0;
  switch (t) {
    case fGEProjectID:
    case fGENormStatus:
    case fGETransactionName: return Caption(t);
    case fGEType:
      highestLocation = 1;
      return location == 0 ? u"GE Element Type - From" : u"GE Element Type - To";
    case fGEFlag: return u"GE Transaction Flag";
    case fGECircuitID:
      highestLocation = 1;
      return location == 0 ? u"GE Element ID - From" : u"GE Element ID - To";
    default: return {};
  }
}

std::u16string TGETransaction::ColHeader(std::uint16_t t, int location) const {
  if (t == fGEType && location == 1) return u"Element Type - To";
  int highest = 0;
  return FieldAvail(t, location, highest);
}

long double TGETransaction::Value(std::uint16_t t, int, bool& valid) const {
  // Only project and status are numbers. Types, identifiers, flag and name are texts that
  // FieldText returns.
  valid = t == fGEProjectID || t == fGENormStatus;
  if (t == fGEProjectID) return ProjectID;
  if (t == fGENormStatus) return NormalStatus;
  return 0;
}

std::string TGETransaction::FieldText(std::uint16_t t, int location, int width, int) const {
  switch (t) {
    case fGEProjectID: return IntText(ProjectID, width);
    case fGENormStatus: return IntText(NormalStatus, width);
    case fGEType: return location == 0 ? TypeFrom.Text() : (location == 1 ? TypeTo.Text() : std::string());
    case fGECircuitID: return location == 0 ? IDFrom.Text() : (location == 1 ? IDTo.Text() : std::string());
    case fGEFlag: return Flag.Text();
    case fGETransactionName: return Name.Text();
    default: return {};
  }
}

int TGETransaction::Authority(std::uint16_t t) const {
  int highest = 0;
  // Location 0 is enough for the question, because the fields with two ends have a caption at
  // both.
  return FieldAvail(t, 0, highest).empty() ? KyAuthorityNever : KyAuthorityEditable;
}

bool TGETransaction::Put(std::uint16_t t, std::string_view text, int location) {
  switch (t) {
    case fGEProjectID: ProjectID = IntOr(text, ProjectID); return true;
    case fGENormStatus: NormalStatus = static_cast<std::uint8_t>(IntOr(text, NormalStatus)); return true;
    case fGEType:
      if (location == 0) TypeFrom.Set(text);
      if (location == 1) TypeTo.Set(text);
      return true;
    case fGECircuitID:
      if (location == 0) IDFrom.Set(text);
      if (location == 1) IDTo.Set(text);
      return true;
    case fGEFlag: Flag.Set(text); return true;
    case fGETransactionName: Name.Set(text); return true;
    default: return false;
  }
}

bool TGETransaction::Write(TElementRecordWriter& w, int, std::string*) const {
  // Both types come before both identifiers, so the ends are interleaved and not stored one after
  // the other. Read repeats this order field by field.
  TypeFrom.Write(w);
  TypeTo.Write(w);
  IDFrom.Write(w);
  IDTo.Write(w);
  Flag.Write(w);
  w.Put(NormalStatus);
  w.Put(ProjectID);
  Name.Write(w);
  return true;
}

bool TGETransaction::Read(TElementRecordReader& r, int) {
  return TypeFrom.Read(r, "GE transaction") && TypeTo.Read(r, "GE transaction") &&
         IDFrom.Read(r, "GE transaction") && IDTo.Read(r, "GE transaction") && Flag.Read(r, "GE transaction") &&
         r.Get(NormalStatus, "GE transaction") && r.Get(ProjectID, "GE transaction") &&
         Name.Read(r, "GE transaction");
}

// ---- TGEOwner ----

const TGEOwner& TGEOwner::Prototype() {
  static const TGEOwner prototype;
  return prototype;
}

std::unique_ptr<TGEReallyBasic> TGEOwner::Clone() const { return std::make_unique<TGEOwner>(*this); }

namespace {

// The index is the location of a power field. Value, Put and these captions must agree on it: 0
// and 1 are the actual MW and Mvar, 2 and 3 the scheduled ones.
const char16_t* const kOwnerPowers[] = {u"Real Power MW - Actual", u"Reactive Power MVAR - Actual",
                                        u"Real Power MW - Scheduled", u"Reactive Power MVAR - Scheduled"};

}  // namespace

std::u16string TGEOwner::Description(std::uint16_t t, int location) const {
  if (t == fGEShortName) return Caption(t) + std::u16string(kGERecordsInformationOnly);
  if (t == fGEAreaZoneOwner) return u"GE Area (information only)";
  if (t == fGEPowerPQ && location >= 0 && location <= 3)
    return std::u16string(kOwnerPowers[location]) + std::u16string(kGERecordsInformationOnly);
  return {};
}

std::u16string TGEOwner::FieldAvail(std::uint16_t t, int location, int& highestLocation) const {
  highestLocation = 0;
  if (t == fGEShortName) return Caption(t);
  if (t == fGEAreaZoneOwner) return u"GE Area";
  if (t == fGEPowerPQ) {
    highestLocation = 3;
    // A location outside 0 to 3 gives an empty caption, though the highest location is still
    // reported as 3.
    return location >= 0 && location <= 3 ? kOwnerPowers[location] : u"";
  }
  return {};
}

std::u16string TGEOwner::ColHeader(std::uint16_t t, int location) const {
  int highest = 0;
  return FieldAvail(t, location, highest);
}

long double TGEOwner::Value(std::uint16_t t, int location, bool& valid) const {
  valid = t == fGEAreaZoneOwner || t == fGEPowerPQ;
  if (t == fGEAreaZoneOwner) return Area;
  if (t != fGEPowerPQ) return 0;
  switch (location) {
    case 0: return NetMWActual;
    case 1: return NetMvarActual;
    case 2: return NetMWScheduled;
    case 3: return NetMvarScheduled;
    default: return 0;
  }
}

std::string TGEOwner::FieldText(std::uint16_t t, int location, int width, int decimals) const {
  bool valid = false;
  if (t == fGEShortName) return ShortName.Text();
  if (t == fGEAreaZoneOwner) return IntText(Area, width);
  // Value supplies the number for the location, so one outside 0 to 3 is shown as a formatted 0.
  // The short name is text and was returned before this point.
  if (t == fGEPowerPQ) return RealText(static_cast<double>(Value(t, location, valid)), width, decimals);
  return {};
}

int TGEOwner::Authority(std::uint16_t t) const {
  return t == fGEShortName || t == fGEAreaZoneOwner || t == fGEPowerPQ ? KyAuthorityEditable
                                                                         : KyAuthorityNever;
}

bool TGEOwner::Put(std::uint16_t t, std::string_view text, int location) {
  switch (t) {
    case fGEShortName: ShortName.Set(text); return true;
    case fGEAreaZoneOwner: Area = IntOr(text, Area); return true;
    case fGEPowerPQ: {
      // The table of pointers lets one line set any of the four values. Its order is the one used
      // by Value, and the range test must come before the index is used.
      float* values[] = {&NetMWActual, &NetMvarActual, &NetMWScheduled, &NetMvarScheduled};
      if (location >= 0 && location <= 3) *values[location] = RealOr(text, *values[location]);
      return true;
    }
    default: return false;
  }
}

bool TGEOwner::Write(TElementRecordWriter& w, int, std::string*) const {
  ShortName.Write(w);
  w.Put(NetMWActual);
  w.Put(NetMvarActual);
  w.Put(NetMWScheduled);
  w.Put(NetMvarScheduled);
  w.Put(Area);
  return true;
}

bool TGEOwner::Read(TElementRecordReader& r, int) {
  return ShortName.Read(r, "GE owner") && r.Get(NetMWActual, "GE owner") && r.Get(NetMvarActual, "GE owner") &&
         r.Get(NetMWScheduled, "GE owner") && r.Get(NetMvarScheduled, "GE owner") && r.Get(Area, "GE owner");
}

// ---- The element side ----

std::u16string GEFieldAvail(const TGEReallyBasic& prototype, std::uint16_t fieldType, int location,
                            int& highestLocation) {
  // With the option off no EPC field is offered, whatever the prototype knows.
  if (!GetShowGEDataInGrids()) return {};
  // The prototype writes to a local variable so that the caller's highestLocation changes only
  // when a caption is found. A caller trying several sources keeps its earlier value when this one
  // has no answer.
  int highest = 0;
  const std::u16string caption = prototype.FieldAvail(fieldType, location, highest);
  if (caption.empty()) return {};
  highestLocation = highest;
  return u"EPC File\\" + caption;
}

int GEAuthority(std::uint16_t fieldType, int location) {
  // Decided by the field type alone, without a record. It can therefore differ from the Authority
  // of a particular record, which knows only its own fields.
  return TGEReallyBasic::CheckForAuthorityLevel(fieldType, location) ? KyAuthorityEditable : KyAuthorityNever;
}

}  // namespace ky
