// The field-type table: for each of the 3342 field types (0 to 3341) its default caption,
// value kind, unit and variable name. Every grid, auxiliary file, script command, dialog and
// the automation interface names a field by these numbers and names. The table is constant
// data generated at build time from data/FieldTypes.tsv.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

// Value kinds of the table's Kind column.
inline constexpr std::uint16_t KyFieldKindReal = 0;
inline constexpr std::uint16_t KyFieldKindInteger = 1;
inline constexpr std::uint16_t KyFieldKindText = 2;
inline constexpr std::uint16_t KyFieldKindComplexText = 3;  // complex or matrix value shown as text
inline constexpr std::uint16_t KyFieldKindNumericRange = 4;

// One row of the table. Caption and Unit may hold the placeholders "ppp", "qqq", "sss"
// (active, reactive, apparent power unit) and "$$$" (currency); see FieldTypeCaption.
struct TSGFieldCapRec {
  std::string_view Caption;       // default column header, in English
  std::uint16_t Kind;             // one of the KyFieldKind... values
  std::string_view Unit;          // empty for most rows
  std::string_view VariableName;  // unique without regard to case
  // The field holds a password, a password digest or other credentials: grids, files and
  // the automation interface must not show or write it in clear.
  bool Secret;
  // The number is kept as a single-precision value wherever the field is offered: files write
  // the shortest text that reads back to that single (KyFieldSingle... below).
  std::uint8_t Single;
  // The text names a filter or display condition of the program: where the field is not the
  // key of its own record, a name that finds none must not leave the record reaching every object.
  bool NamesFilter;
  // The text is a formula of the expression parser over the record's variables: a record
  // whose formula cannot be compiled (or is blank where one is needed) is refused.
  bool Formula;
};

// The values of TSGFieldCapRec::Single.
inline constexpr std::uint8_t KyFieldSingleNone = 0;
// A single shown as it is or times the display MVA base.
inline constexpr std::uint8_t KyFieldSingleKnownScale = 1;
// So at location 0; the other locations are on a scale of their own (a transformer's base).
inline constexpr std::uint8_t KyFieldSingleKnownAtLocation0 = 2;
// A single on a scale of its own at every location.
inline constexpr std::uint8_t KyFieldSingleOwnScale = 3;

inline constexpr int KyFieldTypeCount = 3342;

// The highest field type; loops over all field types run from 0 (or 1) to this value.
constexpr int KyMaxFieldType() { return KyFieldTypeCount - 1; }

// The rows, indexed by field type (generated).
extern const TSGFieldCapRec KyFieldCapTable[KyFieldTypeCount];

// The row of a field type; a number outside 0 to KyMaxFieldType() gives row 0 ("None").
const TSGFieldCapRec& KyFieldCapRec(int fieldType);

// Builds the sorted variable-name index. Called once at start-up; later calls do nothing,
// and the look-ups build the index themselves when it is not built yet. Thread-safe.
void InitFieldTypeNameIndex();

// The field type whose variable name equals the text without regard to case, or none.
// Field type 0 ("None") is not in the index. The text is not trimmed.
std::optional<std::uint16_t> FindFieldTypeByVariableName(std::string_view name);

// The caption of a field type with its placeholders replaced by the present power units
// and currency text.
std::u16string FieldTypeCaption(int fieldType);

// A plain object that carries one field type number, for lists that need objects.
class TSGFieldTypeWrapper {
 public:
  explicit TSGFieldTypeWrapper(std::uint16_t fieldType) : fieldType_(fieldType) {}
  std::uint16_t GetFieldType() const { return fieldType_; }

 private:
  std::uint16_t fieldType_;
};

// Sort comparison of two fields given as (field type, location): by the field types'
// variable names in ordinal, case-sensitive order, then by location ascending. Negative,
// zero or positive like a three-way comparison. Field-list entries compare through this.
int KySortFieldsByVariableName(std::uint16_t fieldType1, int location1, std::uint16_t fieldType2,
                               int location2);

}  // namespace ky
