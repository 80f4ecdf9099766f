// Shared pieces of the field protocol of bus groups (areas, zones, substations) and super
// areas: the answer a group gives for one field (so that the value, the text and the check
// of a written-back text all come from one place), the number parsing of writes and the
// descriptor of the group types with their key and file-format field lists.
//
// A group's base-case record keeps the values of its totals; the group answers those fields
// by the display mode from it and every other field with the present value. The totals are
// read-only, so a text shown in any display mode writes back unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "network/ElementKeyFields.h"
#include "network/NamedElementClass.h"

namespace ky {

class TPowerSystem;
class TBCKeptValues;

// One field's answer.
struct TGroupFieldAnswer {
  enum class TKind : std::uint8_t { None, Number, Integer, Text, Boolean };

  TKind Kind = TKind::None;
  double Value = 0;
  // False for a number that has no value (no text is shown then).
  bool Valid = true;
  // False for a valid number whose text is left empty (a total over no devices).
  bool ShowText = true;
  std::string Text;

  static TGroupFieldAnswer Number(double value, bool valid = true, bool showText = true) {
    TGroupFieldAnswer a;
    a.Kind = TKind::Number;
    a.Value = value;
    a.Valid = valid;
    a.ShowText = showText;
    return a;
  }
  // A field whose result a later analysis gives: no value, empty text.
  static TGroupFieldAnswer NoResult() { return Number(0, false); }
  static TGroupFieldAnswer Integer(long long value) {
    TGroupFieldAnswer a;
    a.Kind = TKind::Integer;
    a.Value = static_cast<double>(value);
    return a;
  }
  static TGroupFieldAnswer TextOnly(std::string text) {
    TGroupFieldAnswer a;
    a.Kind = TKind::Text;
    a.Text = std::move(text);
    a.Valid = false;
    return a;
  }
  static TGroupFieldAnswer Boolean(bool value) {
    TGroupFieldAnswer a;
    a.Kind = TKind::Boolean;
    a.Value = value ? 1 : 0;
    return a;
  }
};

// Replaces a number the record keeps by its value in the mode (1 stored, 2 present minus
// stored); answers of other fields, of other modes and without a record stay.
void ApplyKeptValue(const TBCKeptValues* record, std::uint16_t field, int location, int mode,
                    TGroupFieldAnswer& answer);

// The text of an answer: reals with width and decimals ('.' always), integers right-aligned
// in the width, booleans "YES"/"NO ", texts as they are.
std::string GroupAnswerText(const TGroupFieldAnswer& answer, int width, int decimals);
// The numeric value (booleans 1 or 0; texts have none).
long double GroupAnswerValue(const TGroupFieldAnswer& answer, bool& valid);

// The number a written text stands for, given the value now shown: none when the text is
// no number (the write is refused); the shown value itself when the text is that value as
// shown at the decimals it carries (so a displayed text writes back without change).
std::optional<double> GroupShownNumber(const std::string& text, double shown);

// Marks the case modified (nothing without a case).
void GroupMarkModified(TPowerSystem* ownerCase);

// The rows of the fields every bus group offers.
std::vector<TKyFieldDef> BusGroupFieldRows();


// The descriptor of the group types: key and file-format fields from ElementKeyFields,
// commonly used fields from the list given.
class TGroupElementClass : public TNamedElementClass {
 public:
  TGroupElementClass(TKyObjectClassSpec spec, std::string typeName, std::u16string prettyName,
                     std::u16string path, std::optional<TKyElementKeyKind> keyKind,
                     std::vector<TKyFieldAddress> commonlyUsed);

  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override;

 private:
  std::optional<TKyElementKeyKind> keyKind_;
  std::vector<TKyFieldAddress> commonlyUsed_;
};

}  // namespace ky
