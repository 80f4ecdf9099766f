// The values of one record, checked before any of them is applied: a DATA record of an
// auxiliary file, the values of the script commands SetData and CreateData, and those of the
// automation interface's Change methods all refuse a record the same way, naming its place,
// field and value, and change nothing of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FieldNumbers.h"

namespace ky {

class TKyObject;
class TKyObjectClass;
class TSGFieldList;
struct TKyKeyLayout;

// The place of the value at a position of the field list.
using TAuxValuePlace = std::function<TFieldPlace(int position)>;

// The first value that refuses the whole record, as the error text that names it; empty when
// every value may be applied:
// - a value of a number field (real or integer) that is neither blank nor a number ('@' and
//   '&' references, "INF", "-INF" and "NAN" stand for numbers, and so does a word the field
//   takes in place of a number, AddAuxNumberFieldWord);
// - a number beyond the field's range: a real field holds finite numbers of at most
//   KyLargestFieldNumber in magnitude (so "INF" and "NAN" are refused here), an integer
//   field 32-bit whole numbers;
// - with BlankRefused (a script statement, an automation call), a blank value of a number
//   field whose present text is a number: it would change nothing without a word;
// - any value that holds a control character other than a tab or a line break (a NUL).
// Of the object's fields, a number field whose present text is no number takes words ("YES",
// a date) and is left to the field itself; without the object only the key fields' numbers
// are looked at (Keys may be null: none).
// A whole number of a number field written in another form the number syntax allows ("5e1",
// "7.0", "+2") is written in its digits ("50", "7", "2") in Values, so that every field that
// holds whole numbers, and every key, takes it as the number it is.
std::string AuxRefusedRecordValue(const TKyObjectClass& cls, const TSGFieldList& fields, const TKyKeyLayout* keys,
                                  std::vector<std::string>& values, const TKyObject* object,
                                  const TAuxValuePlace& place, bool blankRefused = false);

// The values an object had before a record was applied, to put back when the record is
// refused after some of its values were taken.
class TAuxRecordUndo {
 public:
  void Note(TKyObject& object, std::uint16_t fieldType, int location, std::string text);
  // Notes what puts back a part of the object that no field's text restores (the points of
  // a curve that a write appended).
  void NoteAction(std::function<void()> putBack);
  // Puts every noted value back, the last noted first, and forgets them.
  void PutBack();
  bool Empty() const { return notes_.empty(); }

 private:
  struct TNote {
    TKyObject* Object;
    std::uint16_t FieldType;
    int Location;
    std::string Text;
    std::function<void()> Action;
  };
  std::vector<TNote> notes_;
};

// Applies the record's values to the object as one: when the object refuses a value that
// asks for a change (its setter answers false, or a whole-number field shows another number
// than the one it was given: a negative zone, a thread count beyond the option's range), or the value is for a field the caller cannot write (a count or a
// result: "the field is read-only"), the values it took are put back and the refusal is
// answered, naming the place, the field, the value and the reason the setter noted ('...
// "-3" is refused: ...; the field keeps its value.'); empty when it took them all.
// A blank value, a key value that found the object and the text the field shows already are
// no refusal. With Undo, the values taken stay noted there, so that the caller can put them
// back too.
// With LoggedRefusals (a DATA section), a value of a read-only field is passed over (files of
// results carry such values beside their data), and a value of a field whose own rule passes
// over what it does not take (PassesOverRefusedFileValue: a base voltage of 0 that the bus
// keeps at its own, an entry a default drawing set does not take) refuses nothing: its
// position is added there for the caller to log (with LoggedReasons, the reason its setter
// noted beside it), and the rest of the record stands.
// With Warnings, a limit the record moved past the other limit of its pair (a GenMWMax below
// the unit's GenMWMin, an SSVHigh below its SSVLow: the object keeps both, as it does) is
// said there, one line a limit, for the caller to log.
// With ReadOnlyPassedOver (a DATA record), the position of each value of a read-only field
// that differs from what the field shows once the record is applied is added there, for the caller
// to count.
std::string AuxApplyRecordValues(TKyObject& object, const TSGFieldList& fields, const TKyKeyLayout* keys,
                                 const std::vector<std::string>& values, int level, bool allowKeyFields,
                                 const std::vector<int>* order, const TAuxValuePlace& place,
                                 TAuxRecordUndo* undo = nullptr, std::vector<int>* loggedRefusals = nullptr,
                                 std::vector<std::string>* loggedReasons = nullptr,
                                 std::vector<std::string>* warnings = nullptr,
                                 std::vector<int>* readOnlyPassedOver = nullptr);

// While one lives on the thread, the slips of a DATA section (an unknown object type or
// field, no whole key, a record a section that creates nothing does not find) are logged
// only: a diagram's display file names types and elements a case may lack, and reads what it
// finds. Otherwise a section the reader cannot use is not read and stops the file, and a
// record not found fails the load once its section is read.
class TAuxSlipsLoggedOnly {
 public:
  TAuxSlipsLoggedOnly();
  ~TAuxSlipsLoggedOnly();
  TAuxSlipsLoggedOnly(const TAuxSlipsLoggedOnly&) = delete;
  TAuxSlipsLoggedOnly& operator=(const TAuxSlipsLoggedOnly&) = delete;
  static bool Active();
};

// The place of a script statement's values: the file and line of the statement the runner
// is at on this thread (empty and 0 outside a run), the command word as the record.
TFieldPlace ScriptValuePlace(std::string record, std::string field);

}  // namespace ky
