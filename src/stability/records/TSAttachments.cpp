// The attachment bases: bus, bus device, generator, load model and DC line records.
#include "stability/records/TSAttachments.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSRecordParts.h"

#include "foundation/FieldNumbers.h"

namespace ky {

namespace {

// Bits of the flags word a device record carries from KyTSVersionDeviceFlags on. The reader tests
// kHasSecond to learn whether a second bus number and ID follow; the two counts stand in the
// record whatever the other two bits say.
constexpr std::uint16_t kHasSecond = 1;
constexpr std::uint16_t kHasIntegers = 2;
constexpr std::uint16_t kHasSingles = 4;
// Field numbers that TTSLoadModelObject::SGGetFieldText asks of an owner, zone or area in place of
// the bus-name field, which belongs to buses and loads.
constexpr std::uint16_t kFieldOwnerName = 305;
constexpr std::uint16_t kFieldZoneName = 37;
constexpr std::uint16_t kFieldAreaName = 34;

// The hook lives in a function-local static, so it is constructed on first use and can be set or
// asked for from another file's static initialiser. SetTSChooseObjectHook,
// TSChooseObjectHookInstalled and TSChooseObject share this one object.
TTSChooseObjectHook& ChooseHook() {
  static TTSChooseObjectHook hook;
  return hook;
}

// A 4-byte count of values that must fit in the bytes left.
bool ReadCount(TKyStream& stream, std::int32_t& count, const char* what, std::string& errorText) {
  if (!stream.ReadValue(count)) {
    errorText = std::string("the record ends before its ") + what;
    return false;
  }
  // The product is taken in 64 bits, so a huge count cannot wrap to a small one. With 16 bytes
  // left a count of 4 passes and 5 is refused (20 > 16). The test has to come before ReadValues,
  // which allocates the whole vector up front.
  if (count < 0 || static_cast<std::int64_t>(count) * 4 > stream.Remaining()) {
    errorText = std::string("the record's ") + what + " (" + std::to_string(count) +
                ") do not fit in the bytes left";
    return false;
  }
  return true;
}

// Writes exactly Count values whatever the vector's length: a short vector is filled up with zeros
// and a long one is cut. The record sizes computed from the class's counts rely on this.
template <class T>
bool WriteValues(TKyStream& stream, const std::vector<T>& values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!stream.WriteValue(i < values.size() ? values[i] : T{})) return false;
  return true;
}

// The count must already have passed a check for sign and bytes left, since it sizes the
// allocation. A count of 0 empties the vector and reads nothing; a failed read leaves the vector
// resized, so its contents must not be used.
template <class T>
bool ReadValues(TKyStream& stream, std::int32_t count, std::vector<T>& values) {
  values.assign(static_cast<std::size_t>(count), T{});
  return count == 0 || stream.ReadExact(values.data(), values.size() * sizeof(T));
}

// An entry of a text record: "[Entry#" + index + "=" + text + "] ", the text "blank" for a
// missing token, " (invalid DASH)" inside the bracket for a token that starts with the en
// dash of the Windows code page.
}  // namespace

// Columns count from 1, as on the card. A card that ends early yields the part it has: start 5,
// width 4 on "ABCDEF" gives "EF", and start 7 gives an empty text. For a start of 0 the unsigned
// offset wraps, but the start < 1 test returns before it is used.
std::string TSCardColumns(const std::string& card, int start, int width) {
  const auto from = static_cast<std::size_t>(start - 1);
  if (start < 1 || width <= 0 || from >= card.size()) return {};
  return card.substr(from, static_cast<std::size_t>(width));
}

// Blank columns are no error, because TSCardNumber reads them as 0. An empty result means the
// field can be read; otherwise the text names the columns inclusively, so start 11 and width 5 are
// reported as 11-15. Calling this before TSCardNumber is the way to tell a bad field from a zero,
// since that method returns 0 for both.
std::string TSCardNumberError(const std::string& card, const std::string& cardName, int start, int width) {
  const std::string text(TrimBlankView(TSCardColumns(card, start, width)));
  if (text.empty() || WholeTextToReal(text)) return {};
  return "the " + cardName + " card's columns " + std::to_string(start) + "-" + std::to_string(start + width - 1) +
         " hold \"" + text + "\", which is no number";
}

// Reads a field with an implied decimal point. With two decimals "1234" becomes 12.34, while
// "12.5" has its own point and stays 12.5. Blank, unreadable and non-finite fields all come back
// as 0.
double TSCardNumber(const std::string& card, int start, int width, int decimals) {
  const std::string text = TSCardColumns(card, start, width);
  const std::string_view t = TrimBlankView(text);
  const std::optional<double> value = WholeTextToReal(t);
  if (!value || !std::isfinite(*value)) return 0;
  if (decimals > 0 && t.find('.') == std::string_view::npos) return *value / std::pow(10.0, decimals);
  return *value;
}

// Like TSCardNumber, but a blank or unreadable field takes the caller's default, and no implied
// decimal point is applied: "1234" stays 1234.
double TSCardNumberDef(const std::string& card, int start, int width, double def) {
  const std::string text = TSCardColumns(card, start, width);
  const std::optional<double> value = WholeTextToReal(TrimBlankView(text));
  return value && std::isfinite(*value) ? *value : def;
}

std::string TSCardNumberText(int width, double value) { return FormatRealFitWidthDot(width, false, true, value); }

// Builds the bus key of a card: the name cut to eight characters, then the nominal voltage in four
// columns. A null generator, or one without a bus, gives an empty name and the voltage 0 instead
// of failing.
std::string TSCardBusColumns(const TGen* gen) {
  const TBus* bus = gen ? gen->GetBus() : nullptr;
  const std::string name = bus ? bus->GetName().substr(0, 8) : std::string();
  return LeftJustifyText(name, 8) + TSCardNumberText(4, bus ? bus->GetNomVolt() : 0.0);
}

// The index counts from 0 over the whole record, keys included, so the third key is entry 2. A
// missing eighth token gives "[Entry#7=blank] ". The trailing blank separates entries that callers
// append to one text; TSTextValuesMessage trims the last one.
std::string TSTextTokenError(const std::vector<std::string>& tokens, std::size_t index) {
  std::string text = index < tokens.size() ? PrintableFieldText(tokens[index]) : std::string("blank");
  std::string error = "[Entry#" + std::to_string(index) + "=" + text;
  // A dash pasted from a word processor looks like a minus sign but does not parse. Both encodings
  // are tested, the single byte 0x96 and the three UTF-8 bytes, as the token may hold either.
  if (index < tokens.size() && !text.empty() &&
      (static_cast<unsigned char>(text[0]) == 0x96 || text.rfind("\xE2\x80\x93", 0) == 0))
    error += " (invalid DASH)";
  error += "] ";
  return error;
}

namespace {

// Accepts a whole number written as a real, so "3.0" gives 3 and "3.5" fails. On failure Value is
// left alone, which is why callers set it to 0 beforehand.
bool TokenInteger(const std::vector<std::string>& tokens, std::size_t index, std::int32_t& value) {
  if (index >= tokens.size()) return false;
  const std::string_view text = TrimBlankView(tokens[index]);
  if (const std::optional<std::int32_t> n = WholeTextToInt(text)) {
    value = *n;
    return true;
  }
  const std::optional<double> real = WholeTextToReal(text);
  // The size test must precede the cast: converting a double outside the 32-bit range to an
  // integer is undefined in C++.
  if (real && std::isfinite(*real) && *real == std::trunc(*real) && std::fabs(*real) < 2147483648.0) {
    value = static_cast<std::int32_t>(*real);
    return true;
  }
  return false;
}

}  // namespace

// Value is written on success only. A missing token and an unreadable one both answer false, so a
// caller that treats them differently has to test the index itself, as ReadTextValues does.
bool TSTextTokenReal(const std::vector<std::string>& tokens, std::size_t index, double& value) {
  if (index >= tokens.size()) return false;
  const std::optional<double> real = WholeTextToReal(TrimBlankView(tokens[index]));
  // The values are kept as singles; no parameter comes near the largest number a field holds.
  if (!real || !std::isfinite(*real) || std::fabs(*real) > KyLargestFieldNumber) return false;
  value = *real;
  return true;
}

namespace {

// The last parameter index a text record carries: the integers and the fewest floating-point
// values. The extra-object values stand among the keys and are no parameters.
int LastTextRecordParameter(const TTSModelClass& cls) {
  return cls.MinNumberOfAllParameters() - cls.NumberOfExtraValues();
}

// The values of a text record from position P on into the record: the integers, then the
// floating-point values up to the class's fewest; failed tokens leave 0 and are listed.
void ReadTextValues(TTSGenericObject& record, const std::vector<std::string>& tokens,
                    std::size_t p, std::string& errors) {
  // P is the index of the last token already used, hence the increment before each read: with P =
  // 2 the first parameter comes from token 3. A parameter the class skips uses up no token and
  // keeps the value the record was created with. WriteTextValues makes the same skips in the same
  // order, so a change to one needs the same change in the other.
  const TTSModelClass& cls = record.ModelClass();
  const int ni = cls.NumberOfIntegerParameters();
  for (int i = 1; i <= ni; ++i) {
    if (cls.IsParameterSkippedInTextRecord(i)) continue;
    ++p;
    std::int32_t value = 0;
    // A missing integer token counts as a failed one here: it is listed as blank and the parameter
    // becomes 0.
    if (!TokenInteger(tokens, p, value)) errors += TSTextTokenError(tokens, p);
    record.SetParameterValue(i, value);
  }
  for (int i = ni + 1; i <= LastTextRecordParameter(cls); ++i) {
    if (cls.IsParameterSkippedInTextRecord(i)) continue;
    ++p;
    // A missing floating-point token is passed over without an entry in the errors, and the
    // parameter keeps the value it was created with. This is how a record shorter than the class's
    // fewest parameters, which TextRecordCountFits can let through, is read.
    if (p >= tokens.size()) continue;
    double value = 0;
    if (!TSTextTokenReal(tokens, p, value)) {
      errors += TSTextTokenError(tokens, p);
      value = 0;
    }
    record.SetParameterValue(i, value);
  }
}

}  // namespace

namespace {
// Shared by the builder of the message and the test that recognises it, so the wording can change
// here without breaking the pair.
constexpr std::string_view kBadValuesText = "Incorrect numeric values for the following elements: ";
}  // namespace

// No errors give an empty message, which callers take as "nothing to report". The errors
// "[Entry#5=x] " become "... following elements: [Entry#5=x]. Zero was assumed for such values."
std::string TSTextValuesMessage(const std::string& errors) {
  if (errors.empty()) return {};
  return std::string(kBadValuesText) + TrimCopy(errors) + ". Zero was assumed for such values.";
}

// Searches the whole message and not just its start, because a load model record may put the text
// about its extra objects in front of the list of bad values.
bool TSTextValuesMessageNamesBadValues(const std::string& message) {
  return message.find(kBadValuesText) != std::string::npos;
}

// Chooses the shortest loss-free form of what is really stored, a single. 0.05 is written as
// 0.050000 and reads back to the same single, so it stays; 0.00000012 would print as 0.000000 and
// read back as 0, so it takes the round-trip form. A non-finite value keeps the first form, since
// there is no number to compare.
std::string TSTextValueText(double value) {
  const auto single = static_cast<float>(value);
  std::string text = FormatRealWithDecimalsDot(8, 6, single);
  const std::optional<double> back = WholeTextToReal(TrimBlankView(text));
  if (!std::isfinite(single) || (back && static_cast<float>(*back) == single)) return text;
  return FormatSingleRoundTripInWidth(single, 8);
}

namespace {

// The values of a record as text-record columns.
void WriteTextValues(const TTSGenericObject& record, std::string& text) {
  // Writes the columns that ReadTextValues expects, integers first, and ends the record with the
  // slash. Skipped parameters leave no gap in the text.
  const TTSModelClass& cls = record.ModelClass();
  const int ni = cls.NumberOfIntegerParameters();
  for (int i = 1; i <= ni; ++i) {
    if (cls.IsParameterSkippedInTextRecord(i)) continue;
    text += "  " + IntToStrWidth(static_cast<std::int32_t>(record.GetParameterValue(i)), 8);
  }
  const int last = LastTextRecordParameter(cls);
  for (int j = ni + 1; j <= last; ++j) {
    if (cls.IsParameterSkippedInTextRecord(j)) continue;
    text += "  " + TSTextValueText(record.GetParameterValue(j));
    // The line break depends on the parameter's index, not on how many values were written: it
    // falls after parameters 7, 16, 25 and so on. With two integers the first line therefore holds
    // five floating-point values. The last parameter gets no break, which keeps the closing slash
    // on its line.
    if ((j + 2) % 9 == 0 && j != last) text += "\n";
  }
  text += "  /\n";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Text-record checks

namespace {

// The record's version and its number of parameters (the tokens after the three keys).
bool TextRecordCountFits(const TTSModelClass* cls, int version, std::string& message, int maxParameters,
                         int minParameters, const std::vector<std::string>& tokens) {
  // Another version is refused without a message, so callers get false and an empty text. A wrong
  // number of parameters does set the message.
  if (version != 30) return false;
  // The signed conversion matters: two tokens give -1, which is refused, where unsigned arithmetic
  // would wrap to a huge count. Passing this check with a minimum of 0 or more also guarantees
  // that tokens 0 to 2 exist, and both callers then index them directly.
  const int n = static_cast<int>(tokens.size()) - 3;
  // A record is long enough when it reaches the caller's minimum or the class's own text-record
  // count, whichever is smaller. Without a class the minimum alone decides.
  const bool enough = n >= minParameters || (cls && n >= cls->NumberOfTextRecordParameters());
  if (!enough || n > maxParameters) {
    message = "Incorrect number of parameters for element. Model was not read.";
    return false;
  }
  return true;
}

}  // namespace

// Finds the generator a text record belongs to. Generator is null whenever the answer is false,
// and the message is empty if the version was the reason. The count check has to run first,
// because the steps after it read tokens 0 and 2 without testing the size.
bool CheckGenTextRecord(TPowerSystem& ps, const TTSModelClass* cls, int version,
                        std::string& message, TGen*& generator, int maxParameters,
                        int minParameters, const std::vector<std::string>& tokens) {
  message.clear();
  generator = nullptr;
  if (!TextRecordCountFits(cls, version, message, maxParameters, minParameters, tokens)) return false;
  std::int32_t bus = 0;
  if (!TokenInteger(tokens, 0, bus)) {
    message = "Bus identifier must be an integer. " + tokens[0] + " was entered.";
    return false;
  }
  // Trimmed before it is cut, so that blanks inside the quotes do not use up the two characters of
  // the ID.
  const std::string id = TrimCopy(tokens[2]).substr(0, 2);
  generator = ps.GetGenByBusAndID(bus, id);
  if (!generator) {
    message = "Generator " + tokens[0] + " " + tokens[2] + " not found.";
    return false;
  }
  return true;
}

// Finds what a load model record applies to. The last two letters of the model name give the
// scope: CLODZN with number 5 means zone 5. True with a null element is a valid answer and means
// the whole system, so callers must go by the return value and not by the pointer.
bool CheckLoadTextRecord(TPowerSystem& ps, const TTSModelClass* cls, int version,
                         std::string& message, TKyObject*& element, int maxParameters,
                         int minParameters, const std::vector<std::string>& tokens) {
  message.clear();
  element = nullptr;
  if (!TextRecordCountFits(cls, version, message, maxParameters, minParameters, tokens)) return false;
  std::int32_t number = 0;
  if (!TokenInteger(tokens, 0, number)) {
    message = "Element identifier must be an integer. " + tokens[0] + " was entered.";
    return false;
  }
  const std::string model = UpperTrim(tokens[1]);
  const std::string scope = model.size() >= 2 ? model.substr(model.size() - 2) : std::string();
  const std::string id = TrimCopy(tokens[2]);
  bool found = false;
  if (scope == "BL") {
    // Under the BL scope an asterisk attaches the model to the bus itself; another ID names one
    // load there.
    if (id == "*") {
      element = ps.GetBusByNumber(number);
    } else {
      element = ps.GetLoadByBusAndID(number, id.substr(0, 2));
      // A second try without a leading M, made when the ID as written names no load. "M1" finds
      // load "1" if there is no load "M1"; "M12" is looked up as "M1" first and then as "12".
      if (!element && id.size() > 1 && (id[0] == 'M' || id[0] == 'm'))
        element = ps.GetLoadByBusAndID(number, id.substr(1, 2));
    }
    found = element != nullptr;
  } else if (scope == "OW") {
    element = ps.Owners().FindOwner(number);
    found = element != nullptr;
  } else if (scope == "ZN") {
    element = ps.GetZoneByNumber(number);
    found = element != nullptr;
  } else if (scope == "AR") {
    element = ps.GetAreaByNumber(number);
    found = element != nullptr;
  } else if (scope == "AL") {
    // The whole system has no object to find, so the number must be 0 and the element stays null.
    // This case is why Found is kept apart from the pointer.
    found = number == 0;
  }
  if (!found) {
    element = nullptr;
    message = "Element " + tokens[0] + " " + tokens[2] + " not found.";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Bus rows

namespace {

// The Y-bus rows: field 563 at the locations 1 .. the case's bus count, headed by the bus
// of each row; every other field is the bus's.
class TTSBusObjectClass : public TTSModelClass {
 public:
  using TTSModelClass::TTSModelClass;
  std::u16string SGGetFieldAvail(std::uint16_t t, int l, int& highest,
                                 const IKyObjectDataModel* model) const override {
    // Fields other than the Y-bus one take their availability from the bus class, matching
    // TTSBusObject::SGGetFieldText, which asks the bus for their text.
    if (t != tsfield::YBus) return TBus::StaticClass().SGGetFieldAvail(t, l, highest, model);
    const auto* ps = dynamic_cast<const TPowerSystem*>(model);
    highest = ps ? ps->BusCount() : 0;
    // The upper limit is tested only when the model is a case. Without one, Highest is 0 but a
    // location from 1 up still gets the caption, so the field can be listed before a case is open.
    if (l < 1 || (ps && l > highest)) return {};
    return FieldTypeCaption(t);
  }
  std::u16string SGGetColHeader(std::uint16_t t, int l,
                                const IKyObjectDataModel* model) const override {
    if (t != tsfield::YBus) return TBus::StaticClass().SGGetColHeader(t, l, model);
    const auto* ps = dynamic_cast<const TPowerSystem*>(model);
    // A location outside the case, or a call without one, is headed with bus number 0 instead of
    // indexing past the buses.
    const TBus* bus = ps && l >= 1 && l <= ps->BusCount() ? ps->GetBus(l) : nullptr;
    return UTF8ToWide("Bus " + IntToStrWidth(bus ? bus->GetBusNum() : 0, 5));
  }
};

}  // namespace

const TTSModelClass& TTSBusObject::StaticClass() {
  // The class object is a function-local static, built once on first call. Calling the parent's
  // StaticClass inside the initialiser makes sure the parent exists first, whatever the start-up
  // order of the files. The lambda runs on the spot and returns the filled-in model data. The
  // other attachment bases below are built the same way.
  static const TTSBusObjectClass cls(
      TKyObjectClassSpec{"TTSBusObject", &TTSGenericObject::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info;
        info.ModelType = "Generic Bus Object";
        info.ModelId = 100;
        info.Attachment = TTSAttachment::Bus;
        info.Make = [](TPowerSystem* s, TKyObject* o) { return std::make_unique<TTSBusObject>(s, o); };
        return info;
      }());
  return cls;
}

const TKyObjectClass& TTSBusObject::Class() const { return StaticClass(); }

TBus* TTSBusObject::GetBus() const { return dynamic_cast<TBus*>(GetOwner()); }

// Reads the head of a Y-bus row and makes its record; ReadEntries must then be called on the same
// stream to take the entries. Null means failure with the reason in ErrorText, and the stream is
// then left in the middle of the row, so the reader cannot go on to the next one.
std::unique_ptr<TTSBusObject> TTSBusObject::CreateFromYBusRow(TPowerSystem& ps, int rowIndex,
                                                              TKyStream& stream,
                                                              std::string& errorText) {
  std::int32_t number = 0;
  if (!stream.ReadValue(number)) {
    errorText = "the Y-bus row ends before its bus number";
    return nullptr;
  }
  // The bus at the row's own position is tried first and kept only if its number agrees with the
  // one read. The search by number covers rows whose order differs from the case's.
  TBus* bus = rowIndex >= 1 && rowIndex <= ps.BusCount() ? ps.GetBus(rowIndex) : nullptr;
  if (!bus || bus->GetBusNum() != number) bus = ps.GetBusByNumber(number);
  if (!bus) {
    errorText = "the Y-bus row names bus " + std::to_string(number) + ", which the case lacks";
    return nullptr;
  }
  // Sixteen bytes between the bus number and the first entry hold nothing this record keeps. They
  // must still be consumed, or ReadEntries would take them for a column.
  std::uint8_t unused[16];
  if (!stream.ReadExact(unused, sizeof unused)) {
    errorText = "the Y-bus row of bus " + std::to_string(number) + " ends early";
    return nullptr;
  }
  std::unique_ptr<TTSGenericObject> made = StaticClass().Create(&ps, true, bus);
  // Create returns the base type. The cast relies on this class's Make producing a TTSBusObject,
  // and ownership passes straight from one pointer to the other.
  std::unique_ptr<TTSBusObject> row(static_cast<TTSBusObject*>(made.release()));
  row->rowIndex_ = rowIndex;
  return row;
}

// Reads column, G, B triples until a column of 0, which therefore cannot be a real column number.
// The entries are appended: a second call adds to the first, and after a failure those already
// read stay in the record.
bool TTSBusObject::ReadEntries(TKyStream& stream, std::string& errorText) {
  for (;;) {
    std::int32_t column = 0;
    if (!stream.ReadValue(column)) {
      errorText = "the Y-bus row ends before its last entry";
      return false;
    }
    if (column == 0) return true;
    TTSYbsObject entry;
    entry.Column = column;
    if (!stream.ReadValue(entry.G) || !stream.ReadValue(entry.B)) {
      errorText = "a Y-bus entry ends early";
      return false;
    }
    entries_.push_back(entry);
  }
}

// A linear search that returns the first entry of a column, or null where the matrix has none. The
// pointer goes into the entry vector, so a later ReadEntries may leave it dangling.
const TTSYbsObject* TTSBusObject::FindEntry(std::int32_t column) const {
  for (const TTSYbsObject& e : entries_)
    if (e.Column == column) return &e;
  return nullptr;
}

// The case record holds the common header and the bus number; the matrix entries are not written.
// TxStreamRecordSize counts the same 4 bytes after the header and must follow a change here.
bool TTSBusObject::WriteTxStreamRecord(TKyStream& stream, int) const {
  const TBus* bus = GetBus();
  return WriteCommonHeader(stream) && stream.WriteValue(bus ? bus->GetBusNum() : std::int32_t{0});
}

std::int64_t TTSBusObject::TxStreamRecordSize(int) const { return kCommonHeaderSize + 4; }

// The bus number is read to move the stream past it and then dropped; this method does not attach
// the record to a bus.
bool TTSBusObject::ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) {
  std::int32_t number = 0;
  if (!TTSGenericObject::ReadFromCaseStream(stream, version, errorText)) return false;
  if (!stream.ReadValue(number)) {
    errorText = "the record ends before its bus number";
    return false;
  }
  return true;
}

std::string TTSBusObject::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width,
                                         std::uint8_t decimals, int reserved) const {
  if (t == tsfield::YBus) {
    // The location is the column number. A column without an entry shows as an empty cell, not as
    // zero.
    const TTSYbsObject* e = FindEntry(l);
    return e ? ComplexToStr(width, decimals, e->G, e->B) : std::string();
  }
  if (const TBus* bus = GetBus()) return bus->SGGetField(t, l, width, decimals, reserved);
  return {};
}

// Visits the stored entries instead of the whole row, since most columns of a Y-bus row are empty.
// With FirstColumn 3 the entry of column 1 goes to grid column 4. Blank clears exactly the cells
// that the same call without it fills.
void TTSBusObject::FillGridColumns(std::uint16_t t, int firstColumn, bool blank, int width,
                                   int decimals,
                                   const std::function<void(int, const std::string&)>& setCell) const {
  if (t != tsfield::YBus) return;
  for (const TTSYbsObject& e : entries_)
    setCell(e.Column + firstColumn,
            blank ? std::string() : ComplexToStr(width, decimals, e.G, e.B));
}

// ---------------------------------------------------------------------------------------
// Bus devices

const TTSModelClass& TTSBusShuntObject::StaticClass() {
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTSBusShuntObject", &TTSGenericObject::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info;
        info.ModelType = "Generic Bus Shunt Object";
        info.ModelId = 200;
        info.Attachment = TTSAttachment::BusDevice;
        info.Make = [](TPowerSystem* s, TKyObject* o) { return std::make_unique<TTSBusShuntObject>(s, o); };
        return info;
      }());
  return cls;
}

const TKyObjectClass& TTSBusShuntObject::Class() const { return StaticClass(); }

TPSShuntObject* TTSBusShuntObject::GetOwnerDevice() const {
  return dynamic_cast<TPSShuntObject*>(GetOwner());
}

std::int32_t TTSBusShuntObject::GetBusNumber() const {
  const TPSShuntObject* device = GetOwnerDevice();
  return device ? device->GetBusNumber() : 0;
}

TBus* TTSBusShuntObject::GetBus() const {
  const TPSShuntObject* device = GetOwnerDevice();
  return device ? device->GetBus() : nullptr;
}

// The ID is cut to two bytes here, and both the writer and the size method take it from here, so
// the declared size stays right even when the device's own ID is longer.
std::string TTSBusShuntObject::GetDeviceID() const {
  const TPSShuntObject* device = GetOwnerDevice();
  if (!device) return {};
  const std::string& id = device->GetID();
  return id.substr(0, std::min<std::size_t>(2, id.size()));
}

// Three hooks for data a model stores beyond its parameters, empty in this base. A class that
// overrides one needs all three: the reader must consume what the writer wrote, and the size must
// count it.
bool TTSBusShuntObject::WriteExtraRecordData(TKyStream&, int) const { return true; }
bool TTSBusShuntObject::ReadExtraRecordData(TKyStream&, int, std::string&) { return true; }
std::int64_t TTSBusShuntObject::ExtraRecordDataSize(int) const { return 0; }
// A plain bus device has no machine base, so the answer is 0 and rescaling does nothing.
// TTSGenObject answers with its generator's base.
double TTSBusShuntObject::MachineMVABase() const { return 0; }
void TTSBusShuntObject::RescaleToGenMVABase(double) {}

// Writes the header, bus number and ID, then one of two layouts. From KyTSVersionDeviceFlags on
// come flags, the second element if the class can have one, both counts, the extra data and the
// values. Before that come the extra data and then each vector behind its own count, with count
// and vector left out when the class has none. ReadFromCaseStream and TxStreamRecordSize follow
// the same branches, and the three must change together.
bool TTSBusShuntObject::WriteTxStreamRecord(TKyStream& stream, int version) const {
  const TTSModelClass& cls = ModelClass();
  const auto ni = static_cast<std::size_t>(cls.NumberOfIntegerParameters());
  const auto ns = static_cast<std::size_t>(cls.NumberOfSingleParameters());
  if (!WriteCommonHeader(stream) || !stream.WriteValue(GetBusNumber()) ||
      !WriteString16(GetDeviceID(), stream))
    return false;
  if (version >= KyTSVersionDeviceFlags) {
    const bool second = cls.CanHaveSecondKyObjectClass() != nullptr;
    std::uint16_t flags = 0;
    if (second) flags |= kHasSecond;
    if (ni > 0) flags |= kHasIntegers;
    if (ns > 0) flags |= kHasSingles;
    if (!stream.WriteValue(flags)) return false;
    if (second && (!stream.WriteValue(GetSecondBusNumber()) ||
                   !WriteWideStringUTF8(UTF8ToWide(GetSecondID()), stream)))
      return false;
    // Both counts are written even when the class keeps no parameter vectors, because the reader
    // of this layout expects them before it looks at the class.
    if (!stream.WriteValue(static_cast<std::int32_t>(ni)) ||
        !stream.WriteValue(static_cast<std::int32_t>(ns)))
      return false;
  }
  if (!cls.UsesParameterVectors()) return true;
  if (!WriteExtraRecordData(stream, version)) return false;
  const bool counted = version < KyTSVersionDeviceFlags;
  // The number of values comes from the class, not from the vector, so a vector that is too short
  // is written out with zeros.
  if (ni > 0 && ((counted && !stream.WriteValue(static_cast<std::int32_t>(ni))) ||
                 !WriteValues(stream, IntegerParameters(), ni)))
    return false;
  if (ns > 0 && ((counted && !stream.WriteValue(static_cast<std::int32_t>(ns))) ||
                 !WriteValues(stream, SingleParameters(), ns)))
    return false;
  return true;
}

std::int64_t TTSBusShuntObject::TxStreamRecordSize(int version) const {
  const TTSModelClass& cls = ModelClass();
  const std::int64_t ni = cls.NumberOfIntegerParameters();
  const std::int64_t ns = cls.NumberOfSingleParameters();
  // The fixed part is the 4-byte bus number, the 2-byte length of the ID and its characters. With
  // ID "1", 2 integers, 10 singles, no second element and no extra data, the flagged layout takes
  // 4 + 2 + 1 + 10 + 48 = 65 bytes after the header, and the older one 4 + 2 + 1 + 48 + 8 = 63.
  std::int64_t size = kCommonHeaderSize + 4 + static_cast<std::int64_t>(GetDeviceID().size()) + 2;
  if (version >= KyTSVersionDeviceFlags) {
    size += 2 + 8;
    if (cls.CanHaveSecondKyObjectClass())
      size += 4 + WideStringUTF8Size(UTF8ToWide(GetSecondID()));
  }
  if (cls.UsesParameterVectors()) {
    size += ExtraRecordDataSize(version) + 4 * (ni + ns);
    if (version < KyTSVersionDeviceFlags) size += (ni > 0 ? 4 : 0) + (ns > 0 ? 4 : 0);
  }
  return size;
}

bool TTSBusShuntObject::ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) {
  if (!TTSGenericObject::ReadFromCaseStream(stream, version, errorText)) return false;
  const TTSModelClass& cls = ModelClass();
  std::int32_t bus = 0;
  std::string id;
  // The key is read to get past it and is not stored: GetBusNumber and GetDeviceID ask the owner
  // device instead.
  if (!stream.ReadValue(bus) || !ReadString16(stream, id)) {
    errorText = "the record ends inside its device key";
    return false;
  }
  std::vector<std::int32_t>& integers = MutableIntegers();
  std::vector<float>& singles = MutableSingles();
  if (version >= KyTSVersionDeviceFlags) {
    std::uint16_t flags = 0;
    if (!stream.ReadValue(flags)) {
      errorText = "the record ends before its flags";
      return false;
    }
    if ((flags & kHasSecond) != 0) {
      std::int32_t secondBus = 0;
      WideString secondID;
      if (!stream.ReadValue(secondBus) || !ReadWideStringUTF8(stream, secondID)) {
        errorText = "the record ends inside its second element";
        return false;
      }
      if (secondID.size() > 255) {
        errorText = "the record's second ID is too long";
        return false;
      }
      SetSecondBusNumber(secondBus);
      SetSecondID(WideToUTF8(secondID));
    }
    std::int32_t ni = 0;
    std::int32_t ns = 0;
    // The two counts stand together ahead of the extra data, while the values come after it. That
    // is why the room for the values is tested again further down, once the extra data has been
    // consumed.
    if (!ReadCount(stream, ni, "integer parameters", errorText) ||
        !ReadCount(stream, ns, "floating-point parameters", errorText))
      return false;
    if (!ReadExtraRecordData(stream, version, errorText)) return false;
    if (cls.UsesParameterVectors()) {
      if (static_cast<std::int64_t>(ni + ns) * 4 > stream.Remaining()) {
        errorText = "the record's parameters do not fit in the bytes left";
        return false;
      }
      if (!ReadValues(stream, ni, integers) || !ReadValues(stream, ns, singles)) {
        errorText = "the record ends inside its parameters";
        return false;
      }
      // The singles are brought to the class's length: 8 stored values for a class of 10 gain two
      // zeros, and 12 lose the last two. Code that indexes by the class's count can then do so
      // whatever length the file had.
      singles.resize(static_cast<std::size_t>(cls.NumberOfSingleParameters()), 0.0F);
    }
    return true;
  }
  if (!cls.UsesParameterVectors()) return true;
  if (!ReadExtraRecordData(stream, version, errorText)) return false;
  // In the older layout a count is present only if the class has parameters of that kind, so the
  // class decides whether to read one. The writer makes the same test.
  if (cls.NumberOfIntegerParameters() > 0) {
    std::int32_t ni = 0;
    if (!ReadCount(stream, ni, "integer parameters", errorText) || !ReadValues(stream, ni, integers)) {
      // ReadCount has already given its own reason, and ReadValues gives none. The test keeps the
      // more exact text, and it relies on ErrorText being empty when the method is entered.
      if (errorText.empty()) errorText = "the record ends inside its integer parameters";
      return false;
    }
  }
  if (cls.NumberOfSingleParameters() > 0) {
    std::int32_t ns = 0;
    if (!ReadCount(stream, ns, "floating-point parameters", errorText) ||
        !ReadValues(stream, ns, singles)) {
      if (errorText.empty()) errorText = "the record ends inside its floating-point parameters";
      return false;
    }
  }
  singles.resize(static_cast<std::size_t>(cls.NumberOfSingleParameters()), 0.0F);
  return true;
}

// ---------------------------------------------------------------------------------------
// Generators

const TTSModelClass& TTSGenObject::StaticClass() {
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTSGenObject", &TTSBusShuntObject::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info;
        info.ModelType = "Generic Gen";
        info.KindName = "Stability Object";
        info.ModelId = 300;
        info.Support = KyTSSupportOwn;
        info.Attachment = TTSAttachment::Gen;
        info.Make = [](TPowerSystem* s, TKyObject* o) { return std::make_unique<TTSGenObject>(s, o); };
        return info;
      }());
  return cls;
}

const TKyObjectClass& TTSGenObject::Class() const { return StaticClass(); }

TGen* TTSGenObject::GetGen() const { return dynamic_cast<TGen*>(GetOwner()); }

double TTSGenObject::MachineMVABase() const {
  const TGen* gen = GetGen();
  return gen ? gen->GetMVABase() : 0.0;
}

// The first letter after blanks decides, in either case: "Active" and " a" are active, and an
// empty text is not.
bool TTSGenObject::IsActiveText(std::string_view text) {
  const std::string_view t = TrimBlankView(text);
  return !t.empty() && (t.front() == 'A' || t.front() == 'a');
}

// Zero cards, and the list is left untouched. The BPA stabilizers override this.
int TTSGenObject::WriteBPACards(std::vector<std::string>&) const { return 0; }

namespace {

// Fields that show the generator's data, not the record's. The methods below pass reads of them on
// to the generator and refuse edits, so a machine cannot be changed through one of its models.
bool IsGenField(std::uint16_t t) {
  return t == tsfield::BusNum || t == tsfield::BusName || t == tsfield::GenID ||
         t == tsfield::GenMVABase || t == tsfield::BusNameNomVolt;
}

}  // namespace

std::string TTSGenObject::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width,
                                         std::uint8_t decimals, int reserved) const {
  int index = 0;
  // Parameters are tested first, so a field and location that the model uses for a parameter are
  // answered by the record even if the generator knows the same field. The value, authority and
  // edit methods keep this order.
  if (!IsParameterField(t, l, index)) {
    if (IsGenField(t)) {
      const TGen* gen = GetGen();
      return gen ? gen->SGGetField(t, l, width, decimals, reserved) : std::string();
    }
    if (t == tsfield::ObjectType) return l == 0 ? ModelType() : std::string();
  }
  return TTSBusShuntObject::SGGetFieldText(t, l, width, decimals, reserved);
}

long double TTSGenObject::SGGetValue(std::uint16_t t, int l, int mode, bool& valid) const {
  int index = 0;
  if (!IsParameterField(t, l, index) && IsGenField(t)) {
    // Set before the call, so a record without a generator returns 0 marked as invalid.
    valid = false;
    const TGen* gen = GetGen();
    return gen ? gen->SGGetValue(t, l, mode, valid) : 0.0L;
  }
  return TTSBusShuntObject::SGGetValue(t, l, mode, valid);
}

int TTSGenObject::EnterAuthorityLevel(std::uint16_t t, int l) const {
  int index = 0;
  if (!IsParameterField(t, l, index)) {
    if (t == KyFieldTypeNone || t == tsfield::ObjectType) return KyAuthorityNever;
    if (IsGenField(t)) return KyAuthorityNever;
  }
  return TTSBusShuntObject::EnterAuthorityLevel(t, l);
}

bool TTSGenObject::PutDataText(std::uint16_t t, const std::string& value,
                               const std::string& extraText, int l) {
  int index = 0;
  if (!IsParameterField(t, l, index) && (IsGenField(t) || t == tsfield::ObjectType))
    return false;
  return TTSBusShuntObject::PutDataText(t, value, extraText, l);
}

// Makes a generator model from the tokens of a text record. A record that fails the checks returns
// null with Ok false. Unreadable values do not fail it: they become 0, Ok is true, and the message
// lists them, so a caller has to look at the message even on success.
std::unique_ptr<TTSGenericObject> TTSGenObject::CreateFromTextRecord(
    const TTSModelClass& cls, TPowerSystem& ps, bool& ok, std::string& message,
    const std::vector<std::string>& tokens, int version) {
  ok = false;
  TGen* gen = nullptr;
  if (!CheckGenTextRecord(ps, &cls, version, message, gen, cls.NumberOfKeyFields(),
                          cls.MinNumberOfAllParameters(), tokens))
    return nullptr;
  std::unique_ptr<TTSGenericObject> record = cls.Create(&ps, true, gen);
  if (!record) return nullptr;
  std::string errors;
  // P follows the last key token: 2 for a plain model, 3 with a second bus, 4 with a second bus
  // and device ID. In the last case the first parameter is token 5.
  std::size_t p = 2;
  if (cls.CanHaveSecondKyObjectClass()) {
    std::int32_t second = 0;
    // An unreadable second bus number is listed with the bad values and kept as 0; the record is
    // still made.
    if (!TokenInteger(tokens, 3, second)) errors += TSTextTokenError(tokens, 3);
    record->SetSecondBusNumber(second);
    if (cls.SecondElementIsBusDevice()) {
      record->SetSecondID(tokens.size() > 4 ? TrimCopy(tokens[4]) : std::string());
      p = 4;
    } else {
      p = 3;
    }
  }
  ReadTextValues(*record, tokens, p, errors);
  message = TSTextValuesMessage(errors);
  ok = true;
  return record;
}

std::string TTSGenObject::TextRecord(int version) const {
  const TGen* gen = GetGen();
  // Without a generator there is no key to write, so the text is empty, as it is for versions up
  // to 29.
  if (version <= 29 || !gen) return {};
  const TTSModelClass& cls = ModelClass();
  std::string text = "  " + std::to_string(GetBusNumber()) + " '" + cls.ModelTypeInGEorPTI() +
                     "' " + TrimCopy(GetDeviceID());
  if (cls.CanHaveSecondKyObjectClass()) {
    text += " " + std::to_string(GetSecondBusNumber());
    if (cls.SecondElementIsBusDevice()) {
      const std::string id = TrimCopy(GetSecondID());
      // A blank second ID is written as 0. Left out, it would move every following value one token
      // forward when the record is read back.
      text += " " + (id.empty() ? std::string("0") : id);
    }
  }
  WriteTextValues(*this, text);
  return text;
}

// ---------------------------------------------------------------------------------------
// Load models

const TTSModelClass& TTSLoadModelObject::StaticClass() {
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTSLoadModelObject", &TTSGenericObject::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info;
        info.ModelType = "Generic Load Model Object";
        info.ModelId = 5000;
        info.Attachment = TTSAttachment::Load;
        info.Make = [](TPowerSystem* s, TKyObject* o) { return std::make_unique<TTSLoadModelObject>(s, o); };
        return info;
      }());
  return cls;
}

const TKyObjectClass& TTSLoadModelObject::Class() const { return StaticClass(); }

// The kind is worked out from the owner's type at each call and not stored. A null owner means the
// whole system, and an owner of another type gives the same answer.
std::uint16_t TTSLoadModelObject::OwnerKind() const {
  const TKyObject* owner = GetOwner();
  if (!owner) return KyTSOwnerNone;
  if (dynamic_cast<const TBusLoad*>(owner)) return KyTSOwnerLoad;
  if (dynamic_cast<const TBus*>(owner)) return KyTSOwnerBus;
  if (dynamic_cast<const TOwnerObject*>(owner)) return KyTSOwnerOwner;
  if (dynamic_cast<const TZone*>(owner)) return KyTSOwnerZone;
  if (dynamic_cast<const TArea*>(owner)) return KyTSOwnerArea;
  return KyTSOwnerNone;
}

std::int32_t TTSLoadModelObject::OwnerNumber() const {
  const TKyObject* owner = GetOwner();
  if (const auto* load = dynamic_cast<const TBusLoad*>(owner)) return load->GetBusNumber();
  if (const auto* bus = dynamic_cast<const TBus*>(owner)) return bus->GetBusNum();
  if (const auto* o = dynamic_cast<const TOwnerObject*>(owner)) return o->GetNumber();
  if (const auto* group = dynamic_cast<const TBusGroup*>(owner)) return group->GetNumber();
  return 0;
}

std::string TTSLoadModelObject::OwnerLoadID() const {
  const auto* load = dynamic_cast<const TBusLoad*>(GetOwner());
  if (!load) return {};
  const std::string& id = load->GetID();
  return id.substr(0, std::min<std::size_t>(2, id.size()));
}

bool TTSLoadModelObject::ReadOwnerPart(TKyStream& stream, int version, TPowerSystem& ps,
                                       TKyObject*& owner, bool& found, std::string& errorText) {
  std::string ownerText;
  return ReadLoadModelOwnerPart(stream, version, ps, owner, found, errorText, ownerText);
}

// False means a damaged stream. An owner the case does not have is no damage: the method returns
// true with Found false, the stream stands after the owner part, and OwnerText describes what was
// sought. A record for the whole system returns Found true with a null owner and leaves OwnerText
// as it was.
bool ReadLoadModelOwnerPart(TKyStream& stream, int version, TPowerSystem& ps, TKyObject*& owner, bool& found,
                            std::string& errorText, std::string& ownerText) {
  owner = nullptr;
  found = true;
  std::uint16_t kind = 0;
  std::int32_t number = 0;
  std::string id;
  if (!stream.ReadValue(kind)) {
    errorText = "the load model record ends before its owner";
    return false;
  }
  // This limit also guards the table of kind names below, which is indexed by the kind.
  if (kind > KyTSOwnerArea) {
    errorText = "the load model record names owner kind " + std::to_string(kind);
    return false;
  }
  if (kind == KyTSOwnerNone) return true;
  if (!stream.ReadValue(number)) {
    errorText = "the load model record ends before its owner's number";
    return false;
  }
  if (kind == KyTSOwnerLoad) {
    // Older files keep the ID in three fixed bytes, a length and two characters: 1, '1', 0 is the
    // ID "1". The length is capped at 2 so that a bad byte cannot make the copy run past the
    // buffer.
    if (version < KyTSVersionLoadOwnerBlock) {
      std::uint8_t raw[3] = {};
      if (!stream.ReadExact(raw, sizeof raw)) {
        errorText = "the load model record ends inside its load ID";
        return false;
      }
      id.assign(reinterpret_cast<const char*>(raw + 1), std::min<std::size_t>(raw[0], 2));
    } else if (!ReadString16(stream, id)) {
      errorText = "the load model record ends inside its load ID";
      return false;
    }
  }
  {
    // The order of the names must follow the values of the owner kinds, as the kind is the index.
    // The text is built before the search, so it is there to report an owner that is not found.
    static const char* const kKinds[] = {"", "load", "bus", "owner", "zone", "area"};
    ownerText = kind == KyTSOwnerLoad ? "load '" + TrimCopy(id) + "' at bus " + std::to_string(number)
                                       : std::string(kKinds[kind]) + " " + std::to_string(number);
  }
  switch (kind) {
    case KyTSOwnerLoad: owner = ps.GetLoadByBusAndID(number, TrimCopy(id)); break;
    case KyTSOwnerBus: owner = ps.GetBusByNumber(number); break;
    // Just the low 16 bits of the number take part in the search for an owner: 70000 would look
    // for 4464.
    case KyTSOwnerOwner: owner = ps.Owners().FindOwner(number & 0xFFFF); break;
    case KyTSOwnerZone: owner = ps.GetZoneByNumber(number); break;
    case KyTSOwnerArea: owner = ps.GetAreaByNumber(number); break;
    default: break;
  }
  found = owner != nullptr;
  return true;
}

// Unlike a device record, this one puts its owner in front of the common header, where
// ReadLoadModelOwnerPart takes it before the record itself is read. The whole-system kind is
// written alone, without a number.
bool TTSLoadModelObject::WriteTxStreamRecord(TKyStream& stream, int version) const {
  const std::uint16_t kind = OwnerKind();
  const std::int32_t number = OwnerNumber();
  const std::string id = OwnerLoadID();
  if (!stream.WriteValue(kind)) return false;
  if (kind != KyTSOwnerNone && !stream.WriteValue(number)) return false;
  if (kind == KyTSOwnerLoad) {
    if (version < KyTSVersionLoadOwnerBlock) {
      // OwnerLoadID returns at most two characters, so the ID fits behind the length byte; a
      // shorter one leaves zeros.
      std::uint8_t raw[3] = {static_cast<std::uint8_t>(id.size()), 0, 0};
      for (std::size_t i = 0; i < id.size(); ++i) raw[i + 1] = static_cast<std::uint8_t>(id[i]);
      if (!stream.WriteExact(raw, sizeof raw)) return false;
    } else if (!WriteString16(id, stream)) {
      return false;
    }
  }
  if (!WriteCommonHeader(stream)) return false;
  // The newer layout repeats the owner's number and ID after the header and adds a 16-bit zero.
  // For the whole system this block is still written, with number 0 and an empty ID.
  if (version >= KyTSVersionLoadOwnerBlock &&
      (!stream.WriteValue(number) || !WriteString16(id, stream) ||
       !stream.WriteValue(std::uint16_t{0})))
    return false;
  const bool vectors = ModelClass().UsesParameterVectors();
  // The counts are the vectors' actual lengths, not the class's, and the size method counts the
  // same way. A class without vectors writes two zeros.
  const auto ni = static_cast<std::int32_t>(vectors ? IntegerParameters().size() : 0);
  const auto ns = static_cast<std::int32_t>(vectors ? SingleParameters().size() : 0);
  if (!stream.WriteValue(ni) || !stream.WriteValue(ns)) return false;
  return !vectors || (WriteValues(stream, IntegerParameters(), IntegerParameters().size()) &&
                      WriteValues(stream, SingleParameters(), SingleParameters().size()));
}

std::int64_t TTSLoadModelObject::TxStreamRecordSize(int version) const {
  const std::uint16_t kind = OwnerKind();
  const auto idLength = static_cast<std::int64_t>(OwnerLoadID().size());
  std::int64_t size = 0;
  // The owner part takes 2 + 4 + 3 = 9 bytes for a load in the older layout and 2 + 4 + 2 plus the
  // ID in the newer, 6 for other owners and 2 for the whole system. The repeated block adds 4 + 2
  // + 2 plus the ID. Load "1" in the newer layout thus needs 9 + 9 + 8 = 26 bytes besides the
  // header and the parameters.
  if (kind == KyTSOwnerLoad) size = version < KyTSVersionLoadOwnerBlock ? 9 : 8 + idLength;
  else if (kind != KyTSOwnerNone) size = 6;
  else size = 2;
  if (version >= KyTSVersionLoadOwnerBlock) size += 8 + idLength;
  size += 8;
  if (ModelClass().UsesParameterVectors())
    size += 4 * static_cast<std::int64_t>(IntegerParameters().size() + SingleParameters().size());
  return size + kCommonHeaderSize;
}

// Starts at the common header, so ReadLoadModelOwnerPart must have consumed the owner part first.
// The repeated owner block is read and dropped.
bool TTSLoadModelObject::ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) {
  if (!TTSGenericObject::ReadFromCaseStream(stream, version, errorText)) return false;
  if (version >= KyTSVersionLoadOwnerBlock) {
    std::int32_t number = 0;
    std::string id;
    std::uint16_t reserved = 0;
    if (!stream.ReadValue(number) || !ReadString16(stream, id) || !stream.ReadValue(reserved)) {
      errorText = "the record ends inside its owner block";
      return false;
    }
  }
  std::int32_t ni = 0;
  std::int32_t ns = 0;
  if (!ReadCount(stream, ni, "integer parameters", errorText) ||
      !ReadCount(stream, ns, "floating-point parameters", errorText))
    return false;
  if (!ModelClass().UsesParameterVectors()) return true;
  return ReadTSVectors(stream, ni, ns, MutableIntegers(), MutableSingles(), errorText);
}

// Returns the index of the last token used. The base has no extra objects, so it answers 2, the
// last of the three keys. A model that reads more keys returns a higher index, and needs the
// matching WriteExtraObjectsToText for its text to read back.
int TTSLoadModelObject::ReadExtraObjectsFromText(TPowerSystem&, int, std::string&,
                                                 const std::vector<std::string>&) {
  return 2;
}

void TTSLoadModelObject::WriteExtraObjectsToText(std::string&, const std::string&, int) const {}

std::unique_ptr<TTSGenericObject> TTSLoadModelObject::CreateFromTextRecord(
    const TTSModelClass& cls, TPowerSystem& ps, bool& ok, std::string& message,
    const std::vector<std::string>& tokens, int version) {
  ok = false;
  TKyObject* element = nullptr;
  if (!CheckLoadTextRecord(ps, &cls, version, message, element, cls.NumberOfKeyFields(),
                           cls.MinNumberOfAllParameters(), tokens))
    return nullptr;
  // The element may be null here, which makes a model of the whole system.
  std::unique_ptr<TTSGenericObject> record = cls.Create(&ps, true, element);
  auto* load = dynamic_cast<TTSLoadModelObject*>(record.get());
  if (!load) return nullptr;
  std::string extra;
  const int last = load->ReadExtraObjectsFromText(ps, version, extra, tokens);
  std::string errors;
  // The lower limit of 2 keeps an override that returns a smaller index from having the keys read
  // as parameters.
  ReadTextValues(*record, tokens, static_cast<std::size_t>(std::max(last, 2)), errors);
  message = TSTextValuesMessage(errors);
  if (!extra.empty()) message = message.empty() ? extra : extra + " " + message;
  ok = true;
  return record;
}

// The inverse of CheckLoadTextRecord. Loads and buses share the suffix BL and are told apart by
// the ID, an asterisk for the bus. For the model CLOD, load 1 at bus 101 begins "101 'CLODBL' 1",
// zone 5 begins "5 'CLODZN' *" and the whole system "0 'CLODAL' *".
std::string TTSLoadModelObject::TextRecord(int version) const {
  if (version <= 29) return {};
  std::string suffix;
  switch (OwnerKind()) {
    case KyTSOwnerLoad:
    case KyTSOwnerBus: suffix = "BL"; break;
    case KyTSOwnerOwner: suffix = "OW"; break;
    case KyTSOwnerZone: suffix = "ZN"; break;
    case KyTSOwnerArea: suffix = "AR"; break;
    default: suffix = "AL"; break;
  }
  const std::string id = OwnerKind() == KyTSOwnerLoad ? TrimCopy(OwnerLoadID()) : std::string("*");
  std::string text = "  " + std::to_string(OwnerNumber()) + " '" +
                     ModelClass().ModelTypeInGEorPTI() + suffix + "' " + id;
  WriteExtraObjectsToText(text, " ", version);
  WriteTextValues(*this, text);
  return text;
}

namespace {


std::string OwnerTypeName(const TKyObject* owner) {
  return owner ? owner->Class().objectName() : std::string("System");
}

}  // namespace

std::string TTSLoadModelObject::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width,
                                               std::uint8_t decimals, int reserved) const {
  int index = 0;
  if (!IsParameterField(t, l, index)) {
    const TKyObject* owner = GetOwner();
    switch (t) {
      // The bus-number column shows the owner's number of whatever kind, so a model on zone 5
      // shows 5 there and one on the whole system shows 0.
      case tsfield::BusNum: return IntToStrWidth(OwnerNumber(), width);
      case tsfield::BusName:
      case tsfield::BusNameNomVolt: {
        if (!owner) return "System";
        // A load or bus answers the bus-name field itself; for an owner, zone or area the field is
        // exchanged for the one that holds its name.
        std::uint16_t field = t;
        if (dynamic_cast<const TOwnerObject*>(owner)) field = kFieldOwnerName;
        else if (dynamic_cast<const TZone*>(owner)) field = kFieldZoneName;
        else if (dynamic_cast<const TArea*>(owner)) field = kFieldAreaName;
        return owner->SGGetField(field, 0, width, decimals, reserved);
      }
      case tsfield::LoadID: return OwnerLoadID();
      case tsfield::ObjectType:
        if (l == 0) return OwnerTypeName(owner);
        if (l == 1) return ModelType();
        return {};
      case tsfield::WhoAmI: {
        // The location is the number of the extra object, counted from 0; ExtraObjectPosition
        // turns it into the place where the record stores it.
        if (l < 0 || l >= NumberOfExtraObjects()) return {};
        const TKyObject* object = GetExtraObject(ExtraObjectPosition(l));
        return object ? object->GetIdentifierText() : std::string("none");
      }
      default: break;
    }
  }
  return TTSGenericObject::SGGetFieldText(t, l, width, decimals, reserved);
}

int TTSLoadModelObject::EnterAuthorityLevel(std::uint16_t t, int l) const {
  if (t == tsfield::WhoAmI && l >= 0 && l < NumberOfExtraObjects()) return KyAuthorityEditable;
  return TTSGenericObject::EnterAuthorityLevel(t, l);
}

// The extra-object cells are edited by identifier. An object that is found is set. Otherwise a
// text beginning with N, such as the "none" the cell displays, clears the entry, and other text
// leaves it unchanged. The search comes first, so an identifier that itself begins with N still
// works. The answer is true in each of these cases.
bool TTSLoadModelObject::PutDataText(std::uint16_t t, const std::string& value,
                                     const std::string& extraText, int l) {
  if (t == tsfield::WhoAmI) {
    if (l < 0 || l >= NumberOfExtraObjects()) return false;
    TKyObject* object = nullptr;
    if (auto* ps = GetSystem()) object = ps->FindObjectByIdentifier(TrimCopy(value));
    if (object) {
      SetExtraObject(ExtraObjectPosition(l), object);
    } else {
      const std::string text = TrimCopy(value);
      if (!text.empty() && (text[0] == 'N' || text[0] == 'n')) SetExtraObject(ExtraObjectPosition(l), nullptr);
    }
    return true;
  }
  return TTSGenericObject::PutDataText(t, value, extraText, l);
}

// Toggling an extra-object cell opens the object chooser with the classes the model allows,
// starting from the current object. A cancelled choice returns false and changes nothing; a choice
// of null clears the entry.
bool TTSLoadModelObject::Toggle(std::uint16_t t, int l, bool forceOn, bool forceOff, bool& ask,
                                std::u16string& yesCaption, std::u16string& noCaption,
                                const std::string& text) {
  if (t != tsfield::WhoAmI)
    return TTSGenericObject::Toggle(t, l, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  if (l < 0 || l >= NumberOfExtraObjects() || !GetSystem()) return false;
  std::vector<const TKyObjectClass*> classes;
  ExtraObjectClasses(classes);
  TKyObject* chosen = GetExtraObject(ExtraObjectPosition(l));
  if (!TSChooseObject(*GetSystem(), classes, chosen)) return false;
  SetExtraObject(ExtraObjectPosition(l), chosen);
  return true;
}

// Replaces the earlier hook. An empty one uninstalls it, after which TSChooseObject answers false.
void SetTSChooseObjectHook(TTSChooseObjectHook hook) { ChooseHook() = std::move(hook); }
bool TSChooseObjectHookInstalled() { return static_cast<bool>(ChooseHook()); }

bool TSChooseObject(TPowerSystem& ps, const std::vector<const TKyObjectClass*>& classes, TKyObject*& object) {
  // The hook works on a copy, so the caller's object stays as it was when the hook declines, even
  // if the hook has already changed its argument.
  TKyObject* chosen = object;
  const TTSChooseObjectHook& hook = ChooseHook();
  if (!hook || !hook(ps, classes, chosen)) return false;
  object = chosen;
  return true;
}

// ---------------------------------------------------------------------------------------
// DC lines

const TTSModelClass& TTSDCLineObject::StaticClass() {
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTSDCLineObject", &TTSGenericObject::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info;
        info.ModelType = "Generic DC Line Model Object";
        info.ModelId = 7000;
        info.Attachment = TTSAttachment::DCLine;
        info.Make = [](TPowerSystem* s, TKyObject* o) { return std::make_unique<TTSDCLineObject>(s, o); };
        return info;
      }());
  return cls;
}

const TKyObjectClass& TTSDCLineObject::Class() const { return StaticClass(); }

TDCLine* TTSDCLineObject::GetDCLine() const { return dynamic_cast<TDCLine*>(GetOwner()); }

// The key part is a zero number and a zero 16-bit length, which ReadFromCaseStream reads back as
// an empty text. The record therefore does not say which line it belongs to, and the caller has to
// supply the owner.
bool TTSDCLineObject::WriteTxStreamRecord(TKyStream& stream, int) const {
  const bool vectors = ModelClass().UsesParameterVectors();
  const auto ni = static_cast<std::int32_t>(vectors ? IntegerParameters().size() : 0);
  const auto ns = static_cast<std::int32_t>(vectors ? SingleParameters().size() : 0);
  return WriteCommonHeader(stream) && stream.WriteValue(std::int32_t{0}) &&
         stream.WriteValue(std::uint16_t{0}) && stream.WriteValue(ni) && stream.WriteValue(ns) &&
         (!vectors || (WriteValues(stream, IntegerParameters(), IntegerParameters().size()) &&
                       WriteValues(stream, SingleParameters(), SingleParameters().size())));
}

std::int64_t TTSDCLineObject::TxStreamRecordSize(int) const {
  // After the header come the number (4), the empty text's length (2) and the two counts (4 each),
  // 14 bytes before the parameters.
  std::int64_t size = kCommonHeaderSize + 4 + 2 + 4 + 4;
  if (ModelClass().UsesParameterVectors())
    size += 4 * static_cast<std::int64_t>(IntegerParameters().size() + SingleParameters().size());
  return size;
}

bool TTSDCLineObject::ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) {
  if (!TTSGenericObject::ReadFromCaseStream(stream, version, errorText)) return false;
  std::int32_t unused = 0;
  std::string text;
  if (!stream.ReadValue(unused) || !ReadString16(stream, text)) {
    errorText = "the record ends inside its key part";
    return false;
  }
  std::int32_t ni = 0;
  std::int32_t ns = 0;
  if (!ReadCount(stream, ni, "integer parameters", errorText) ||
      !ReadCount(stream, ns, "floating-point parameters", errorText))
    return false;
  if (!ModelClass().UsesParameterVectors()) return true;
  return ReadTSVectors(stream, ni, ns, MutableIntegers(), MutableSingles(), errorText);
}

namespace {

bool IsDCLineField(std::uint16_t t) {
  return t == tsfield::BusNum || t == tsfield::BusName || t == tsfield::DCLID ||
         t == tsfield::BusNameNomVolt;
}

}  // namespace

std::string TTSDCLineObject::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width,
                                            std::uint8_t decimals, int reserved) const {
  int index = 0;
  // As with generators, the model's own parameters go first, then the fields the line answers for,
  // and the rest goes to the base. A record without a line shows those fields empty.
  if (!IsParameterField(t, l, index)) {
    if (IsDCLineField(t)) {
      const TDCLine* line = GetDCLine();
      return line ? line->SGGetField(t, l, width, decimals, reserved) : std::string();
    }
    if (t == tsfield::ObjectType) return l == 0 ? ModelType() : std::string();
  }
  return TTSGenericObject::SGGetFieldText(t, l, width, decimals, reserved);
}

int TTSDCLineObject::EnterAuthorityLevel(std::uint16_t t, int l) const {
  // The empty field counts as editable here, unlike on a generator record, and PutDataText accepts
  // a value for it without storing anything.
  if (t == KyFieldTypeNone) return KyAuthorityEditable;
  return TTSGenericObject::EnterAuthorityLevel(t, l);
}

bool TTSDCLineObject::PutDataText(std::uint16_t t, const std::string& value,
                                  const std::string& extraText, int l) {
  if (t == KyFieldTypeNone) return true;
  return TTSGenericObject::PutDataText(t, value, extraText, l);
}

// Reads both vectors at the lengths given in the file; nothing is resized to the class's counts.
// If the second read fails the integers have already been replaced, so the record must be
// discarded.
bool ReadTSVectors(TKyStream& stream, std::int32_t ni, std::int32_t ns,
                   std::vector<std::int32_t>& integers, std::vector<float>& singles,
                   std::string& errorText) {
  // Checking the counts one by one is not enough: with 16 bytes left, 3 integers and 3 singles
  // each fit, yet together they need 24. The sum is taken in 64 bits, and the test comes before
  // ReadValues allocates.
  if (ni < 0 || ns < 0 || (static_cast<std::int64_t>(ni) + ns) * 4 > stream.Remaining()) {
    errorText = "the record's parameters do not fit in the bytes left";
    return false;
  }
  if (!ReadValues(stream, ni, integers) || !ReadValues(stream, ns, singles)) {
    errorText = "the record ends inside its parameters";
    return false;
  }
  return true;
}

}  // namespace ky
