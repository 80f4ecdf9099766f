// The numbers of text files, read strictly. Every reader of a text format takes the number
// of a field through these: a field that must hold a number and holds anything else
// (letters, two decimal points, a NUL or another control character, a number cut short) is
// an error that names the file, the line, the record kind and the field, never a zero or a
// default. Only a blank field takes the default, and only where the format gives one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace ky {

// The place of a field, for the error a field that is no number gives.
struct TFieldPlace {
  std::string File;
  // 1-based; 0 when the source has no lines.
  int Line = 0;
  // The kind of record as the format calls it ("branch", "BUS", "Gen" ...).
  std::string Record;
  // The field's name, or its position ("field 5").
  std::string Field;
};

// A field's place, made only when a message needs it: the readers that read a field per
// value pass how to make it (a callable that lives while the call runs) and name the place
// only for a field that is refused.
class TFieldPlaceSource {
 public:
  template <class TMake>
    requires(!std::is_same_v<std::remove_cvref_t<TMake>, TFieldPlaceSource> &&
             std::is_invocable_r_v<TFieldPlace, const TMake&>)
  TFieldPlaceSource(const TMake& make)  // NOLINT(google-explicit-constructor): a lambda passes as it is
      : make_(&make), call_([](const void* m) -> TFieldPlace { return (*static_cast<const TMake*>(m))(); }) {}
  TFieldPlace operator()() const { return call_(make_); }

 private:
  const void* make_;
  TFieldPlace (*call_)(const void*);
};

// The field's name by its position: "field 5" for the 0-based index 4; with a name
// "field 5 (X)".
std::string FieldPositionName(int index, std::string_view name = {});

// The number the whole text holds: blanks and tabs around it allowed, then an optional sign,
// digits with at most one '.', and an optional exponent ("1.5e-3"). Nothing for any other
// text, an empty one included, and for infinities and NaN.
std::optional<double> StrictRealText(std::string_view text);
// A whole number; a real text whose value is whole ("3.0", "1e2") counts as that number.
// Nothing beyond 32 bits.
std::optional<std::int32_t> StrictIntText(std::string_view text);
// True when the text is empty or holds only blanks and tabs.
bool IsBlankFieldText(std::string_view text);
// True when the text begins as a number does (a digit, a sign or a point): such a text that
// is no number is a number garbled, never a keyword or a header.
bool BeginsLikeNumberText(std::string_view text);

// '<file>, line <n>: <record> record, <field>: "<text>" is not a number.' (control
// characters of the text shown as \xNN; a long text cut).
std::string NotANumberText(const TFieldPlace& place, std::string_view text);
// '<file>, line <n>: <record> record, <field> is empty; it must hold a number.'
std::string MissingNumberText(const TFieldPlace& place);
// A value its record refused: '<file>, line <n>: <record> record, <field>: "<text>" is
// refused: <reason>; the field keeps its value.' (without a reason: '... is refused; the
// field keeps its value.'). A reason's closing full stop is left out.
std::string RefusedValueText(const TFieldPlace& place, std::string_view text, std::string_view reason = {});

// '<file>, line <n>: <record> record, <field>: "<text>" <problem>.' (the form of the texts
// above, for the other faults of a value: "holds a control character" ...).
std::string FieldValueProblemText(const TFieldPlace& place, std::string_view text, std::string_view problem);
// A field that names something the file or case lacks (a bus number no bus has):
// '<file>, line <n>: <record> record, <field>: no <what> "<text>" exists; <outcome>.'
std::string NoSuchReferenceText(const TFieldPlace& place, std::string_view text, std::string_view what,
                                std::string_view outcome);

// ---- The gate of every value from outside ----
// Every reader of an outside file, the script commands and the automation methods take a
// number through the gate: it must be a number (StrictRealText), finite, within the field's
// range and whole where the field is whole. What it refuses is named with its place and its
// value, printably.

// The largest magnitude of a real field's number: no quantity of a case comes near it, and a
// larger one (or one a single-precision field cannot hold) only poisons the solves reading it.
inline constexpr double KyLargestFieldNumber = 1e15;
inline constexpr std::string_view KyLargestFieldNumberText = "1E15";

// The numbers a field holds.
struct TFieldRange {
  double Min = -KyLargestFieldNumber;
  double Max = KyLargestFieldNumber;
  // Only whole numbers ("3.0" and "5e1" are whole; "7.9" is not).
  bool Whole = false;
};
// A real field: finite numbers of at most KyLargestFieldNumber in magnitude.
inline constexpr TFieldRange KyRealFieldRange{};
// A real field that holds no negative number (a rating, a length, a base).
inline constexpr TFieldRange KyNonNegativeRealRange{0, KyLargestFieldNumber, false};
// A whole-number field: 32-bit whole numbers.
inline constexpr TFieldRange KyWholeFieldRange{-2147483648.0, 2147483647.0, true};
// A whole-number field that holds no negative number (an area, a zone, a count).
inline constexpr TFieldRange KyNonNegativeWholeRange{0, 2147483647.0, true};

// The range as a message says it: "numbers from -1E15 to 1E15", "whole numbers from 0 to
// 2147483647".
std::string FieldRangeText(const TFieldRange& range);
// What keeps the text from being a value of a field of the range, as the end of a message
// ("is not a number", "is no finite number; the field holds ...", "is out of range; the field
// holds ...", "is not a whole number; the field holds ..."); empty when the field takes it.
// A blank text is "is not a number" here: the readers decide what a blank field means.
std::string FieldNumberProblem(std::string_view text, const TFieldRange& range);
// The value of a number field of the range, or nothing with Error set (when empty) to the
// message that names the place and the value.
std::optional<double> GateFieldNumber(std::string_view text, const TFieldRange& range, const TFieldPlace& place,
                                      std::string& error);
std::optional<double> GateFieldNumber(std::string_view text, const TFieldRange& range,
                                      const TFieldPlaceSource& place, std::string& error);
// The number of a text through the gate without a message: nothing when the field of the
// range does not take it (the readers that name the place themselves).
std::optional<double> GatedRealText(std::string_view text, const TFieldRange& range = KyRealFieldRange);
std::optional<std::int32_t> GatedIntText(std::string_view text, const TFieldRange& range = KyWholeFieldRange);
// A value the gate refused, as '<place>: "<text>" <problem>.'; empty when it takes it.
std::string FieldNumberRefusal(std::string_view text, const TFieldRange& range, const TFieldPlace& place);
// The message of a number the gate refused where the reader no longer knows the field's
// range: the first problem of the real range, else of the whole-number range (a fraction in
// an integer field).
std::string RefusedNumberText(const TFieldPlace& place, std::string_view text);
// The text as a message shows it on one line: control characters (a NUL) as \xNN, cut after
// Max characters with "...".
std::string PrintableFieldText(std::string_view text, std::size_t max = 40);

// A message as a log line or a terminal shows it whole: control characters other than tabs
// and line breaks (a NUL from a file) as \\xNN, nothing cut.
std::string PrintableMessageText(std::string_view text);

// A field's number: Default for a blank text when Required is false. Otherwise a text that is
// no number sets Error (once: the first error of a read is kept) and answers Default.
// The number goes through the gate with the range (for the integer, the whole part of it).
double ReadRealField(std::string_view text, double def, const TFieldPlace& place, std::string& error,
                     bool required = false, const TFieldRange& range = KyRealFieldRange);
std::int32_t ReadIntField(std::string_view text, std::int32_t def, const TFieldPlace& place, std::string& error,
                          bool required = false, const TFieldRange& range = KyWholeFieldRange);
// The same with the place made only for a field that sets Error.
double ReadRealField(std::string_view text, double def, const TFieldPlaceSource& place, std::string& error,
                     bool required = false, const TFieldRange& range = KyRealFieldRange);
std::int32_t ReadIntField(std::string_view text, std::int32_t def, const TFieldPlaceSource& place,
                          std::string& error, bool required = false, const TFieldRange& range = KyWholeFieldRange);

}  // namespace ky
