// The condition's SUBDATA line and binary record.
#include <memory>

#include "foundation/CaptionLookup.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "network/ElementRecordReader.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Turns a condition into its SUBDATA line and binary record, and back. The text side writes items
// by position (field, operator, values, flag, value kinds), so the writer and
// CreateFromSubDataLine must agree on which items may be left out. The reader builds a new
// condition and hands it to the filter only once every item has passed. The binary side is a fixed
// field sequence that varies with the record version, and SaveToStream, ReadFromStream and the two
// size methods must change together.
constexpr std::string_view kConditionRecordSection = "FilterCond";

// Builds one log line from three looked-up pieces, key:1 to key:3, with the two texts set between
// them. The key is part of each look-up, so its spelling at the call sites has to stay exactly as
// it is. Without a log nothing is written.
void LogPieced(IKyLogSink* log, const std::string& key, const std::string& first,
               const std::string& second) {
  if (!log) return;
  std::u16string text = GetLogText(kConditionRecordSection, key + ":1");
  text += UTF8ToWide(first);
  text += GetLogText(kConditionRecordSection, key + ":2");
  text += UTF8ToWide(second);
  text += GetLogText(kConditionRecordSection, key + ":3");
  log->AddLine(text, false);
}

void LogNotEnoughData(IKyLogSink* log, const std::string& owner, std::string_view line) {
  if (!log) return;
  log->AddLine(GetLogText(kConditionRecordSection, "KYS_Log_WarningNotenoughdatainConditionSubdatalinefor") +
                   UTF8ToWide(owner) + u".",
               false);
  log->AddLine(GetLogText(kConditionRecordSection, "KYS_Log_FollowingLineskipped") + UTF8ToWide(line), false);
}

// Widens the float before rounding, so an integer bound is derived from the 32-bit value and not
// from the text: 2.5 becomes 2 and 3.5 becomes 4, as halves go to the even neighbour.
std::int32_t NearestInteger(float value) {
  return RoundHalfEvenToInt32(static_cast<double>(value));
}

// Counts the bytes of the Windows-1252 form, not those of the UTF-8 text held in memory: "é" is
// two bytes in memory but one here.
std::int64_t EncodedSize(const std::string& text) {
  return static_cast<std::int64_t>(Utf8ToWindows1252(text).size());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// SUBDATA line

std::string TCondition::SubDataLine(char delimiter) const {
  const std::string sep(1, delimiter);
  std::string line = UsesAnotherFilter() ? std::string(KyUseAnotherFilterText)
                                         : KyObjectFieldVariableName(fieldType_, location_);
  line += sep;
  line += KyConditionOperatorWord(op_);
  // Operators such as isblank write no value, so the flag, if there is one, moves up to item 2;
  // CreateFromSubDataLine works out the same shift from the operator.
  if (!KyOperatorHasNoValue(op_)) {
    line += sep;
    line += TrimCopy(GetValueText(0, 35, 5, true, false));
  }
  if (KyOperatorHasTwoValues(op_)) {
    line += sep;
    line += TrimCopy(GetValueText(1, 35, 5, true, false));
  }
  const bool kinds = GetValueKind(0) != KyValueKindConstant || GetValueKind(1) != KyValueKindConstant;
  // The flag is left out when it is clear and both values are constants. When a kind follows, "0"
  // is written all the same, because the kinds are found by their place after the flag.
  if (GetAbsOrCase() || kinds) {
    line += sep;
    line += GetAbsOrCase() ? "1" : "0";
    if (kinds) {
      line += sep;
      line += KyValueKindName(GetValueKind(0));
      if (GetValueKind(1) != KyValueKindConstant) {
        // The first kind is already written by now, even if it is Constant, so the second keeps
        // its place: a between of a constant and a field ends in 0, Constant, Field.
        line += sep;
        line += KyValueKindName(GetValueKind(1));
      }
    }
  }
  return line;
}

// Works strictly or leniently, depending on whether refusal is given. Strict reading also rejects
// operators the field does not take, surplus items, flags other than 0 and 1, unknown kinds and
// whatever Problem reports; lenient reading lets these pass and logs only what makes the line
// unreadable. After a strict success refusal is empty.
TCondition* TCondition::CreateFromSubDataLine(TFilter& filter, int number,
                                              const std::string& ownerDescription,
                                              IKyLogSink* log, char delimiter,
                                              std::string_view line, std::string* refusal) {
  // A line that cannot be read: said in Refusal when the caller asks, else to the log.
  const auto refuse = [&](const std::string& why, auto&& logIt) -> TCondition* {
    // The reason goes to one place only: with refusal given, the log callback is not run.
    if (refusal) *refusal = why;
    else logIt();
    return nullptr;
  };
  const TKyObjectClass* cls = filter.GetObjectClass();
  const std::string objects = (cls ? cls->objectName() : std::string("its filter's")) + " objects";
  const std::optional<std::vector<std::string>> parsed =
      KyParseDelimitedValues(TKyObject::StaticClass(), line, delimiter);
  if (!parsed || parsed->size() < 2)
    return refuse("a condition is a field, an operator and its values",
                  [&] { LogNotEnoughData(log, ownerDescription, line); });
  const std::vector<std::string>& items = *parsed;

  bool another = false;
  std::uint16_t fieldType = 0;
  int location = 0;
  if (AsciiSameText(TrimCopy(items[0]), KyUseAnotherFilterText)) {
    another = true;
  } else {
    // A line read whole must name a field of the filter's type; one read line by line names
    // any field, and the filter says which it cannot resolve.
    const TKyParsedFieldVariable v =
        TKyObject::VariableNameToFieldType(cls && refusal ? *cls : TKyObject::StaticClass(), TrimCopy(items[0]));
    // Field type 0 is refused too, as it is the value of a condition without a field of its own.
    if (!v.Ok || v.FieldType == 0)
      return refuse("\"" + TrimCopy(items[0]) + "\" is not a field of " + objects, [&] {
        LogPieced(log, "KYS_Log_WarningInvalidobjecttypeinConditionSubdatalineforL", items[0], ownerDescription);
      });
    fieldType = v.FieldType;
    location = v.Location;
  }
  const std::optional<std::uint8_t> op = KyConditionOperatorFromWord(TrimCopy(items[1]));
  if (!op)
    return refuse("\"" + TrimCopy(items[1]) + "\" is no operator of a condition", [&] {
      LogPieced(log, "KYS_Log_WarningInvalidconditiontypeinConditionSubdatalinef", items[1], ownerDescription);
    });

  const std::uint16_t fieldKind = KyFieldCapRec(fieldType).Kind;
  if (refusal && !KyConditionOperatorAccepted(*op, fieldKind, another)) {
    *refusal = KyConditionOperatorRefusal(*op, fieldKind, another);
    return nullptr;
  }
  // The index of the flag item, which is also 2 plus the number of values: 2 for isblank, 3 for
  // equal, 4 for between.
  const std::size_t flagIndex =
      KyOperatorHasNoValue(*op) ? 2 : (KyOperatorHasTwoValues(*op) ? 4 : 3);
  if (items.size() < flagIndex)
    return refuse("\"" + std::string(KyConditionOperatorWord(*op)) + "\" takes " +
                      (flagIndex == 4 ? "two values" : "a value"),
                  [&] { LogNotEnoughData(log, ownerDescription, line); });
  // The flag, then a kind for each value.
  if (refusal && items.size() > flagIndex + 1 + (flagIndex - 2)) {
    *refusal = "the line holds more than the field, the operator, its values, the flag and their kinds";
    return nullptr;
  }

  std::uint8_t flags = another ? KyConditionFlagAnotherFilter : 0;
  // A blank flag item counts as clear and still holds its place, so kinds may follow it.
  if (items.size() > flagIndex && !TrimCopy(items[flagIndex]).empty()) {
    const std::optional<std::int32_t> flag = WholeTextToInt(TrimCopy(items[flagIndex]));
    if (!flag || (refusal && *flag != 0 && *flag != 1))
      // A flag that is no whole number: the line is refused as an invalid number, naming it.
      return refuse("the flag \"" + TrimCopy(items[flagIndex]) + "\" is neither 0 nor 1", [&] {
        LogPieced(log, "KYS_Log_WarningInvalidnumberinConditionSubdatalineforLines", items[flagIndex],
                  ownerDescription);
      });
    // In lenient reading another whole number, such as 5, gets this far and leaves the flag clear.
    if (*flag == 1) flags |= KyConditionFlagAbsOrCase;
  }
  std::uint8_t kinds[2] = {KyValueKindConstant, KyValueKindConstant};
  for (std::size_t k = 0; k < 2; ++k) {
    if (items.size() <= flagIndex + 1 + k) continue;
    const std::string kindName = TrimCopy(items[flagIndex + 1 + k]);
    kinds[k] = KyValueKindFromName(kindName);
    // An unknown name also comes back as Constant, so the name itself must be compared to tell a
    // real "Constant" from a misspelt kind.
    if (refusal && kinds[k] == KyValueKindConstant && !kindName.empty() && !AsciiSameText(kindName, "Constant")) {
      *refusal = "\"" + kindName + "\" is no kind of value (Constant, Field or Expression)";
      return nullptr;
    }
  }
  // Shifts the kinds into their masks, 0x06 and 0x18. A Field (1) and an Expression (2) give 2 |
  // 16 = 0x12, or 0x13 with the flag set.
  flags = static_cast<std::uint8_t>(flags | (kinds[0] << 1) | (kinds[1] << 3));

  std::string texts[2];
  const std::size_t valueCount = flagIndex - 2;
  for (std::size_t k = 0; k < valueCount && k < 2; ++k) {
    const std::string& item = items[2 + k];
    // Blanks around a constant for a text field are part of the value compared, so they stay.
    // Numbers, field names, expression names and filter names are trimmed.
    const bool keep = !another && KyIsTextFieldKind(fieldKind) && kinds[k] == KyValueKindConstant;
    texts[k] = keep ? item : TrimCopy(item);
  }

  float singles[2] = {0.0F, 0.0F};
  std::int32_t integers[2] = {0, 0};
  // Range lists stay as text even for numeric fields, and so do Field and Expression values, which
  // hold names; their singles and integers remain 0.
  if (!another && KyIsNumericFieldKind(fieldKind) && !KyOperatorIsRange(*op)) {
    for (std::size_t k = 0; k < valueCount && k < 2; ++k) {
      if (kinds[k] != KyValueKindConstant) continue;
      bool ok = false;
      const double value = DotOrLocaleStrToRealCheck(texts[k], ok, 0.0);
      if (!ok)
        return refuse("\"" + texts[k] + "\" is not a number", [&] {
          LogPieced(log, "KYS_Log_WarningInvalidnumberinConditionSubdatalineforLines", texts[k], ownerDescription);
        });
      singles[k] = static_cast<float>(value);
      if (fieldKind == KyFieldKindInteger) integers[k] = NearestInteger(singles[k]);
      // A numeric constant now lives in the single, and for integer fields also in the integer, so
      // its text is emptied.
      texts[k].clear();
    }
  }

  auto condition = std::make_unique<TCondition>(&filter, number, *op, fieldType, location,
                                                singles[0], singles[1], integers[0], integers[1],
                                                texts[0], texts[1], flags);
  if (refusal) {
    // What the line holds must test objects of the filter's type; the filters it names are
    // looked for once the filters are checked.
    *refusal = condition->Problem(false);
    // Returning here destroys the condition through its unique_ptr, before AddCondition is
    // reached.
    if (!refusal->empty()) return nullptr;
  }
  return filter.AddCondition(std::move(condition));
}

// ---------------------------------------------------------------------------------------
// Binary record

std::int64_t TCondition::MinimumStreamSize(int version) {
  // Field type, location, operator, two singles, two text lengths; the leading byte or the
  // flags; the two integers.
  std::int64_t size = 2 + 4 + 1 + 4 + 4 + 2 + 2 + 1;
  // The base is 20 bytes in every version, since the leading byte ends at version 32 and the flags
  // begin at 33, so exactly one of them is present. From version 186 the total is 28.
  if (version >= KyConditionVersionIntegers) size += 8;
  return size;
}

std::int64_t TCondition::StreamSize(int version) const {
  // The fixed part is 24 + 4 = 28 bytes, the same as MinimumStreamSize from version 186, and 20
  // without the integers. Texts of 3 and 5 encoded bytes make 36.
  std::int64_t size = 24 + EncodedSize(texts_[0]) + EncodedSize(texts_[1]) + 4;
  if (version < KyConditionVersionIntegers) size -= 8;
  return size;
}

bool TCondition::SaveToStream(TKyStream& stream, int version) const {
  TElementRecordWriter w(stream, nullptr, "Condition record");
  if (version <= KyConditionVersionLeadingByte) w.PutByte(0);
  w.Put(fieldType_);
  w.Put(location_);
  w.PutByte(op_);
  w.Put(singles_[0]);
  w.Put(singles_[1]);
  // A text that cannot be put ends the save with false and leaves the record incomplete, without
  // flags or integers.
  if (!w.PutText16(texts_[0]) || !w.PutText16(texts_[1])) return false;
  // Records up to version 32 have no place for the flags, so case or absolute value, the value
  // kinds and the use of another filter are not kept in them.
  if (version >= KyConditionVersionFlags) w.PutByte(flags_);
  if (version >= KyConditionVersionIntegers) {
    w.Put(integers_[0]);
    w.Put(integers_[1]);
  }
  return true;
}

// Reads everything into locals and assigns the members only after the last read has succeeded,
// which is what leaves the condition unchanged on failure. The number is not in the record; the
// one already held only names the record in error texts.
bool TCondition::ReadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader r(stream, errorText,
                         "Condition record " + std::to_string(number_), TElementRecordReader::TRealRule::Any);
  std::uint8_t leading = 0;
  if (version <= KyConditionVersionLeadingByte && !r.Get(leading, "leading byte")) return false;
  std::uint16_t fieldType = 0;
  std::int32_t location = 0;
  std::uint8_t op = 0;
  float singles[2] = {0.0F, 0.0F};
  std::string texts[2];
  std::uint8_t flags = 0;
  std::int32_t integers[2] = {0, 0};
  // The order of these calls is the record layout, and the first failure stops the rest.
  if (!r.Get(fieldType, "field type") || !r.Get(location, "location") ||
      !r.Get(op, "operator") || !r.Get(singles[0], "first value") ||
      !r.Get(singles[1], "second value") || !r.GetText16(texts[0], "first value text") ||
      !r.GetText16(texts[1], "second value text"))
    return false;
  if (version >= KyConditionVersionFlags && !r.Get(flags, "flags")) return false;
  if (version >= KyConditionVersionIntegers) {
    if (!r.Get(integers[0], "first integer") || !r.Get(integers[1], "second integer"))
      return false;
  } else {
    // Older records hold no integers, so they are derived from the singles, as in the SUBDATA
    // reader.
    integers[0] = NearestInteger(singles[0]);
    integers[1] = NearestInteger(singles[1]);
  }
  // An operator code of 20 or more becomes 0, between, so the record is still accepted.
  if (op >= KyConditionOperatorCount) op = 0;

  fieldType_ = fieldType;
  location_ = location;
  op_ = op;
  singles_ = {singles[0], singles[1]};
  texts_ = {std::move(texts[0]), std::move(texts[1])};
  flags_ = flags;
  integers_ = {integers[0], integers[1]};
  // The record carries no such mark, so one left from the previous content must not outlive it.
  unreadable_ = {false, false};
  // The cached fields belong to the replaced texts; kept, they would go on supplying the old
  // fields as bounds.
  ClearValueCache(0);
  ClearValueCache(1);
  // Back to the initial generation, so a filter found under the old name is not taken as current
  // for the new one.
  referencedGeneration_.store(0);
  return true;
}

}  // namespace ky
