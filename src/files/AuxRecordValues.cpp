#include "files/AuxRecordValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "files/AuxNumberWords.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "objects/ScriptRunner.h"

namespace ky {

namespace {

// A text that a number field takes although it is no number: a reference to another field
// ("@...") or to a model expression ("&..."), and the texts numbers that are not finite are
// written as.
bool TakenAsNumber(std::string_view text) {
  if (text.front() == '@' || text.front() == '&') return true;
  std::string upper = AsciiUpperText(text);
  if (upper.front() == '-' || upper.front() == '+') upper.erase(0, 1);
  return upper == "INF" || upper == "NAN";
}

bool IsNumberText(std::string_view text) {
  text = TrimBlankView(text);
  return !text.empty() && (TakenAsNumber(text) || StrictRealText(text));
}

bool HoldsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 32 && c != '\t' && c != '\n' && c != '\r') || u == 127;
  });
}

bool IsKeyPosition(const TKyKeyLayout* keys, int position) {
  if (!keys) return false;
  const auto end = keys->KeyPositions.begin() + keys->KeyCount;
  return std::find(keys->KeyPositions.begin(), end, position) != end;
}

std::string ControlCharacterText(const TFieldPlace& place, std::string_view text) {
  return FieldValueProblemText(place, text, "holds a control character");
}

// What is wrong with a number a number field is given ("INF", "NAN" and "1e39" read as
// numbers but no field holds them); empty when the field may take it. A reference ('@', '&')
// is the referred field's value and is not looked at here.
std::string NumberRangeProblem(std::uint16_t kind, std::string_view text) {
  text = TrimBlankView(text);
  if (text.front() == '@' || text.front() == '&') return {};
  const std::optional<double> x = StrictRealText(text);
  const bool whole = kind == KyFieldKindInteger;
  const std::string range = whole ? "whole numbers from -2147483648 to 2147483647"
                                  : "numbers from -" + std::string(KyLargestFieldNumberText) + " to " +
                                        std::string(KyLargestFieldNumberText);
  if (!x) return "is no finite number; the field holds " + range;
  const bool inside = whole ? *x >= std::numeric_limits<std::int32_t>::min() &&
                                  *x <= std::numeric_limits<std::int32_t>::max()
                            : std::fabs(*x) <= KyLargestFieldNumber;
  if (inside) return {};
  return "is out of range; the field holds " + range;
}

// The field's present text is a number: a value that is none (a word, a blank) is no value
// of it. A field that shows words ("YES", a date) takes them itself.
bool PresentTextIsNumber(const TKyObject& object, const TSGFieldTypeBusLoc& field) {
  const std::string present =
      object.SGGetField(field.FieldType, field.Location, 0, static_cast<std::uint8_t>(KyRoundTripDecimals));
  return !TrimBlankView(present).empty() && IsNumberText(present);
}

}  // namespace

std::string AuxRefusedRecordValue(const TKyObjectClass& cls, const TSGFieldList& fields, const TKyKeyLayout* keys,
                                  const std::vector<std::string>& values, const TKyObject* object,
                                  const TAuxValuePlace& place, bool blankRefused) {
  for (int p = 0; p < fields.Count() && static_cast<std::size_t>(p) < values.size(); ++p) {
    const std::string& value = values[static_cast<std::size_t>(p)];
    const bool control = HoldsControlCharacter(value);
    const TSGFieldTypeBusLoc* field = fields.GetField(p);
    const std::uint16_t kind = field && field->FieldType != 0 ? KyFieldCapRec(field->FieldType).Kind : KyFieldKindText;
    if (kind == KyFieldKindReal || kind == KyFieldKindInteger) {
      if (IsNumberText(value)) {
        if (std::string problem = NumberRangeProblem(kind, value); !problem.empty())
          return FieldValueProblemText(place(p), value, problem);
        continue;
      }
      if (TrimBlankView(value).empty()) {
        if (blankRefused && object && !IsKeyPosition(keys, p) && PresentTextIsNumber(*object, *field))
          return MissingNumberText(place(p));
        continue;
      }
      if (control) return NotANumberText(place(p), value);
      if (IsAuxNumberFieldWord(cls, field->FieldType, value)) continue;
      if (!IsKeyPosition(keys, p) && (!object || !PresentTextIsNumber(*object, *field))) continue;
      return NotANumberText(place(p), value);
    }
    if (control) return ControlCharacterText(place(p), value);
  }
  return {};
}

namespace {
thread_local int tSlipsLoggedOnly = 0;
}  // namespace

TAuxSlipsLoggedOnly::TAuxSlipsLoggedOnly() { ++tSlipsLoggedOnly; }
TAuxSlipsLoggedOnly::~TAuxSlipsLoggedOnly() { --tSlipsLoggedOnly; }
bool TAuxSlipsLoggedOnly::Active() { return tSlipsLoggedOnly > 0; }

TFieldPlace ScriptValuePlace(std::string record, std::string field) {
  const TScriptStatementPlace at = GetScriptStatementPlace();
  return {at.File, at.Line, std::move(record), std::move(field)};
}

}  // namespace ky
