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
// refused; the field keeps its value.'
std::string RefusedValueText(const TFieldPlace& place, std::string_view text);

// '<file>, line <n>: <record> record, <field>: "<text>" <problem>.' (the form of the texts
// above, for the other faults of a value: "holds a control character" ...).
std::string FieldValueProblemText(const TFieldPlace& place, std::string_view text, std::string_view problem);
// A field that names something the file or case lacks (a bus number no bus has):
// '<file>, line <n>: <record> record, <field>: no <what> "<text>" exists; <outcome>.'
std::string NoSuchReferenceText(const TFieldPlace& place, std::string_view text, std::string_view what,
                                std::string_view outcome);

// A field's number: Default for a blank text when Required is false. Otherwise a text that is
// no number sets Error (once: the first error of a read is kept) and answers Default.
double ReadRealField(std::string_view text, double def, const TFieldPlace& place, std::string& error,
                     bool required = false);
std::int32_t ReadIntField(std::string_view text, std::int32_t def, const TFieldPlace& place, std::string& error,
                          bool required = false);

}  // namespace ky
