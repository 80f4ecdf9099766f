// TCondition, one test of an advanced filter: a field of the tested object (field type and
// location of the field protocol) compared by an operator with one or two values, or a
// reference to another advanced filter that the object must meet or not meet. The same
// class carries one key of an advanced sort (operators ascending and descending).
//
// A value is a constant, another field of the same object (named by its variable name) or
// a model expression of the object's data model (by name). Numeric constants are kept as
// 32-bit floats and widened for every comparison without tolerance: a condition equal to
// 1.05 compares with the single nearest 1.05.
//
// Conditions live inside their filter, which owns them and keeps them in number order. They
// travel as SUBDATA lines of a Filter record, as binary records and field by field.
//
// Evaluation may run on several threads at once (contingency workers test filters through
// model criteria): the look-ups a condition caches on first use (the field a Field value
// names, the filter it refers to) are made under a lock and published atomically.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grids/filters/CriteriaRecordClass.h"
#include "objects/Criteria.h"
#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TFilter;
class TKyStream;

// ---- Operators ----

inline constexpr std::uint8_t KyOpBetween = 0;
inline constexpr std::uint8_t KyOpNotBetween = 1;
inline constexpr std::uint8_t KyOpEqual = 2;
inline constexpr std::uint8_t KyOpNotEqual = 3;
inline constexpr std::uint8_t KyOpGreaterThan = 4;
inline constexpr std::uint8_t KyOpLessThan = 5;
inline constexpr std::uint8_t KyOpGreaterThanOrEqual = 6;
inline constexpr std::uint8_t KyOpLessThanOrEqual = 7;
inline constexpr std::uint8_t KyOpContains = 8;
inline constexpr std::uint8_t KyOpStartsWith = 9;
inline constexpr std::uint8_t KyOpInRange = 10;
inline constexpr std::uint8_t KyOpAscending = 11;
inline constexpr std::uint8_t KyOpDescending = 12;
inline constexpr std::uint8_t KyOpNotContains = 13;
inline constexpr std::uint8_t KyOpNotStartsWith = 14;
inline constexpr std::uint8_t KyOpNotInRange = 15;
inline constexpr std::uint8_t KyOpMeets = 16;
inline constexpr std::uint8_t KyOpNotMeets = 17;
inline constexpr std::uint8_t KyOpIsBlank = 18;
inline constexpr std::uint8_t KyOpNotIsBlank = 19;
inline constexpr int KyConditionOperatorCount = 20;

// Operators without a value (ascending, descending, isblank, notisblank).
bool KyOperatorHasNoValue(std::uint8_t op);
// Operators with two values (between, notbetween).
bool KyOperatorHasTwoValues(std::uint8_t op);
// Integer range list operators (inrange, notinrange).
bool KyOperatorIsRange(std::uint8_t op);
// Operators whose value is always typed as text (the string and range operators).
bool KyOperatorIsTypedText(std::uint8_t op);

// The word written to files ("between", "<>" ...); empty for an unknown code.
std::string_view KyConditionOperatorWord(std::uint8_t op);
// The condition editor's text (" between", "not between" ...); empty for an unknown code.
std::string_view KyConditionOperatorDisplayText(std::uint8_t op);
// The code of a written word or one of the other words read (any case, not trimmed);
// none for an unknown word. "descreasing" reads as descending, "decreasing" does not.
std::optional<std::uint8_t> KyConditionOperatorFromWord(std::string_view word);
// Whether the field protocol accepts the operator for a field of the value kind
// (KyFieldKind...); with another filter only meets and notmeets are accepted.
bool KyConditionOperatorAccepted(std::uint8_t op, std::uint16_t fieldKind, bool anotherFilter);
// Why the operator is not accepted, as the clause of a message ('"contains" tests text
// fields').
std::string KyConditionOperatorRefusal(std::uint8_t op, std::uint16_t fieldKind, bool anotherFilter);

// Field value kinds as conditions group them: numeric (real, integer, real list) and text
// (string, complex shown as text).
bool KyIsNumericFieldKind(std::uint16_t fieldKind);
bool KyIsTextFieldKind(std::uint16_t fieldKind);

// ---- Value kinds ----

inline constexpr std::uint8_t KyValueKindConstant = 0;
inline constexpr std::uint8_t KyValueKindField = 1;
inline constexpr std::uint8_t KyValueKindExpression = 2;

// "Constant", "Field", "Expression".
std::string_view KyValueKindName(std::uint8_t kind);
// The kind of a name (trimmed, any case); Constant for an unknown name.
std::uint8_t KyValueKindFromName(std::string_view name);

// ---- Flags ----

// Absolute value (numeric fields) or case sensitive (text fields).
inline constexpr std::uint8_t KyConditionFlagAbsOrCase = 0x01;
inline constexpr std::uint8_t KyConditionFlagValue1KindMask = 0x06;
inline constexpr std::uint8_t KyConditionFlagValue2KindMask = 0x18;
inline constexpr std::uint8_t KyConditionFlagAnotherFilter = 0x20;

// The text that stands for the field of a condition that uses another filter.
inline constexpr std::string_view KyUseAnotherFilterText = "_UseAnotherFilter";

// The process-wide switch that lets the condition editor offer "_UseAnotherFilter"; on from
// start-up, and set again whenever a condition is made to use another filter.
bool KyConditionsMayUseAnotherFilter();

// ---- Field types of the protocol ----

inline constexpr std::uint16_t KyFieldVariableName = 655;
inline constexpr std::uint16_t KyFieldConditionType = 656;
inline constexpr std::uint16_t KyFieldConditionCaseAbs = 657;
inline constexpr std::uint16_t KyFieldConditionValue = 658;
inline constexpr std::uint16_t KyFieldFilterName = 659;
inline constexpr std::uint16_t KyFieldFilterLogic = 660;
inline constexpr std::uint16_t KyFieldFilterPre = 661;
inline constexpr std::uint16_t KyFieldEnabled = 2577;
inline constexpr std::uint16_t KyFieldConditionNumber = 3086;

// ---- Sort keys ----

// The key of an object for one sort condition: a number (real and integer fields) or a
// text.
struct TSortKey {
  bool IsText = false;
  double Number = 0;
  std::string Text;
};
// -1, 0 or 1: numbers numerically, texts by their character codes.
int CompareSortKeys(const TSortKey& a, const TSortKey& b);

// ---- Binary records ----

// Record versions of conditions and filters.
inline constexpr int KyConditionVersionLeadingByte = 32;   // up to this version
inline constexpr int KyConditionVersionFlags = 33;         // from this version
inline constexpr int KyConditionVersionIntegers = 186;     // from this version

// ---- The condition ----

class TConditionClass : public TCriteriaRecordClass {
 public:
  using TCriteriaRecordClass::TCriteriaRecordClass;
  // ConditionNumber after the key fields ObjectType and FilterName.
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override;
  // VariableName and ConditionType.
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
};

class TCondition : public TCriteria {
 public:
  // An empty condition (field 0, operator between, values 0 and empty, flags 0). A number
  // of 0 or less takes the smallest positive number no condition of the filter uses; with
  // a filter the condition goes into it at once.
  TCondition(TFilter* filter, int number);
  // A condition with its test given in full.
  TCondition(TFilter* filter, int number, std::uint8_t op, std::uint16_t fieldType, int location,
             float value1, float value2, std::int32_t integer1, std::int32_t integer2,
             std::string text1, std::string text2, std::uint8_t flags);
  ~TCondition() override;

  static const TConditionClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- State ----
  int GetNumber() const { return number_; }
  TFilter* OwnerFilter() const { return filter_; }
  std::uint16_t GetFieldType() const { return fieldType_; }
  int GetLocation() const { return location_; }
  void SetField(std::uint16_t fieldType, int location);
  std::uint8_t GetOperator() const { return op_; }
  void SetOperator(std::uint8_t op) { op_ = op; }
  std::uint8_t GetFlags() const { return flags_; }
  float GetSingle(int index) const { return singles_[Slot(index)]; }
  std::int32_t GetInteger(int index) const { return integers_[Slot(index)]; }
  const std::string& GetText(int index) const { return texts_[Slot(index)]; }

  bool UsesAnotherFilter() const { return (flags_ & KyConditionFlagAnotherFilter) != 0; }
  void SetUsesAnotherFilter(bool value);
  bool GetAbsOrCase() const { return (flags_ & KyConditionFlagAbsOrCase) != 0; }
  void SetAbsOrCase(bool value);
  std::uint8_t GetValueKind(int index) const;
  void SetValueKind(int index, std::uint8_t kind);

  // ---- Test ----
  bool MeetsCriteria(const TKyObject& object, bool context) const override;
  // What keeps the condition from testing objects of its filter's type, as the clause of a
  // message ('"GenMWW" is not a field of Gen objects', '"1ooo" is not a number', 'the
  // filter "North" does not exist'); empty when it can be used. A field the type does not
  // have, an operator the field's kind does not take (a string test of a number, a sort
  // operator), a constant that is no number, a range list that does not read, a Field value
  // naming no field and another filter that does not exist (the last only with References)
  // are such.
  std::string DefinitionProblem() const override { return Problem(true); }
  bool StandsAlone() const override { return false; }
  std::string Problem(bool references) const;

  // ---- Values as text ----
  // Value 1 or 2 (index 0 or 1) from text; clears that value's cached field.
  void SetValueFromText(int index, std::string_view text);
  std::string GetValueText(int index, int width, int decimals, bool quote, bool kindPrefix) const;

  // ---- Another filter ----
  // Looks up the referenced filter by name for the class in the program's list when the
  // condition uses another filter, else clears the reference.
  void ResolveReferencedFilter(const TKyObjectClass* objectClass);
  // Uses the filter, meeting it or not.
  void SetReferencedFilter(TFilter* filter, bool meets);
  // The filter the condition refers to now (looked up by name again after the program's
  // list lost or replaced filters); null when it names none that exists.
  TFilter* ReferencedFilter() const;

  // Every Expression value named the old name (case-sensitive) takes the new one.
  void RenameModelExpression(std::string_view oldName, std::string_view newName);
  // A condition that uses another filter of the old name (trimmed, without regard to case)
  // names the new one.
  void RenameFilterReference(std::string_view oldName, std::string_view newName);
  // The items of the condition that do not resolve for the class, as a log text; empty
  // when everything resolves.
  std::string DescribeUnresolvedFields(const TKyObjectClass& objectClass,
                                       const IKyObjectDataModel* model) const;

  // ---- Sort ----
  // The object's key for this condition; Ascending when the operator is ascending.
  TSortKey GetSortKey(const TKyObject& object, bool& ascending) const;
  // 0 ascending, 1 descending, plus 2 with the flag; -1 for other operators.
  int GetSortDirection() const;
  // "Name[:location]:+|-:0|1".
  std::string SortToken() const;

  // Same field, location, operator, flags and the values the operator uses.
  bool IsSameAs(const TCondition& other) const;
  // Copies the test and its caches (not the number).
  void Assign(const TCondition& source);

  // ---- SUBDATA line ----
  std::string SubDataLine(char delimiter) const;
  // Reads a condition line into a new condition of the number in the filter; null when the
  // line cannot be read (a field the filter's type does not have, an operator the field does
  // not take, too few values or more than the line form holds, a value that is no number, a
  // flag other than 0 or 1, a value kind no kind has), with why in Refusal (the clause of a
  // message) when given, else as warnings to the log. A filter it names is looked for later,
  // when the filters are checked (it may stand further on in the file).
  static TCondition* CreateFromSubDataLine(TFilter& filter, int number,
                                           const std::string& ownerDescription,
                                           IKyLogSink* log, char delimiter,
                                           std::string_view line, std::string* refusal = nullptr);

  // ---- Binary record ----
  bool SaveToStream(TKyStream& stream, int version) const;
  // False with the reason when the stream ends early or a length overruns it; the
  // condition is then unchanged.
  bool ReadFromStream(TKyStream& stream, int version, std::string* errorText);
  std::int64_t StreamSize(int version) const;
  // The fewest bytes a record of the version takes.
  static std::int64_t MinimumStreamSize(int version);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  friend class TFilter;

  static int Slot(int index) { return index == 1 ? 1 : 0; }
  std::uint16_t FieldKind() const;
  // Resolves the field variable of a Field value (cached); false when it does not resolve.
  bool ResolveValueField(int index, const TKyObject* object, const TKyObjectClass& cls,
                         const IKyObjectDataModel* model) const;
  void ClearValueCache(int index);
  void SetText(int index, std::string text) { texts_[Slot(index)] = std::move(text); }
  bool MeetsNumeric(const TKyObject& object, std::uint16_t kind) const;
  bool MeetsText(const TKyObject& object) const;
  // The bound of a numeric comparison; none when a Field or Expression value gives none.
  std::optional<double> NumericBound(int index, const TKyObject& object, bool integerField) const;
  std::string TextBound(int index, const TKyObject& object) const;

  int number_ = 0;
  TFilter* filter_ = nullptr;
  std::uint16_t fieldType_ = 0;
  std::int32_t location_ = 0;
  std::uint8_t op_ = KyOpBetween;
  std::array<float, 2> singles_{{0.0F, 0.0F}};
  std::array<std::int32_t, 2> integers_{{0, 0}};
  std::array<std::string, 2> texts_;
  std::uint8_t flags_ = 0;
  // A constant given as text that is no number for the numeric field (kept in Texts).
  std::array<bool, 2> unreadable_{{false, false}};

  // Field-variable caches: 0 not looked up, 1 resolved, 2 failed.
  mutable std::array<std::atomic<std::uint8_t>, 2> fieldState_{};
  mutable std::array<std::uint16_t, 2> cachedField_{{0, 0}};
  mutable std::array<std::int32_t, 2> cachedLocation_{{0, 0}};
  // The referenced filter and the generation of the program's list it was found in.
  mutable std::atomic<TFilter*> referenced_{nullptr};
  mutable std::atomic<std::uint64_t> referencedGeneration_{0};
  mutable std::mutex cacheMutex_;
};

}  // namespace ky
