/*
 * Presents the settings of a message log as option fields whose values stay in the log. The
 * constructor builds rows that reach the log at the moment of each read or write; InitInstance or
 * SetLinkedLog supplies the log afterwards. FindRow prefers these rows to those of the class
 * descriptor, which describe the same fields but carry no access to a log.
 */
#include "options/MessLogOptions.h"

#include <memory>

#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "options/OptionRowHelpers.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

using namespace option_rows;

// The seven fields with their kinds; the values live in the log.
struct TLogField {
  std::uint16_t FieldType;
  TOptionKind Kind;
};
// The order counts: the constructor attaches the accessors by position, rows_[0] to rows_[6], so
// an entry put in the middle would shift the later accessors to the wrong fields.
constexpr TLogField kLogFields[] = {
    {1006, TOptionKind::Boolean}, {1007, TOptionKind::Integer}, {1008, TOptionKind::Integer},
    {1009, TOptionKind::Integer}, {1010, TOptionKind::Boolean}, {1011, TOptionKind::Text},
    {1678, TOptionKind::Boolean}};

// Lists the Boolean entries of kLogFields; a new Boolean field has to be added here as well to be
// toggled.
bool Toggled(std::uint16_t fieldType) {
  return fieldType == 1006 || fieldType == 1010 || fieldType == 1678;
}

}  // namespace

TMessLogOptions::TMessLogOptions() : TApplicationOptions(ClassInfo()) {
  // Rows over this object's log: each reads the log (or the default without one) and
  // writes it (refused without one).
  TCircularListBoxGeneric* const* log = &linkedLog_;
  // Turns a change of the log into a setter that refuses while no log is linked. It captures the
  // address of linkedLog_, not its value, which is still null during construction; each call thus
  // sees the log linked at that time. The rows are therefore tied to this object and must not
  // outlive it.
  const auto withLog = [log](auto change) {
    return [log, change](auto value, std::string& message) {
      if (!*log) return Refuse(message, NoLogText());
      change(**log, value);
      return true;
    };
  };
  // All rows are made before any accessor is attached. The reference from emplace_back is used
  // only within its pass, since later growth may move the rows.
  for (const TLogField& f : kLogFields) {
    TOptionFieldDef& row = rows_.emplace_back();
    row.FieldType = f.FieldType;
    row.Name = KyOptionVariableName(f.FieldType, 0, {});
    row.Kind = f.Kind;
    // The value belongs to the log, so the row takes no part in resetting or persistence.
    row.Reset = TOptionReset::Never;
    row.Persist = false;
    row.ToggleMode = Toggled(f.FieldType) ? TOptionToggle::AnswerSetter : TOptionToggle::Never;
  }
  // Without a log, logging reads as disabled.
  rows_[0].Read([log] { return *log ? (*log)->DisableLogging() : true; })
      .SetterBoolean(withLog([](TCircularListBoxGeneric& l, bool v) { l.SetDisableLogging(v); }));
  // This and the next two limits read 0 without a log, and pass the row's 64-bit number through
  // ClampToInt before the log gets it.
  rows_[1]
      .ReadInteger([log] { return static_cast<std::int64_t>(*log ? (*log)->MaxLines() : 0); })
      .SetterInteger(withLog([](TCircularListBoxGeneric& l, std::int64_t v) {
        l.SetMaxLines(ClampToInt(v));
      }));
  rows_[2]
      .ReadInteger(
          [log] { return static_cast<std::int64_t>(*log ? (*log)->SaveEveryLines() : 0); })
      .SetterInteger(withLog([](TCircularListBoxGeneric& l, std::int64_t v) {
        l.SetSaveEveryLines(ClampToInt(v));
      }));
  rows_[3]
      .ReadInteger(
          [log] { return static_cast<std::int64_t>(*log ? (*log)->SaveEverySeconds() : 0); })
      .SetterInteger(withLog([](TCircularListBoxGeneric& l, std::int64_t v) {
        l.SetSaveEverySeconds(ClampToInt(v));
      }));
  rows_[4]
      .Read([log] { return *log && (*log)->SavingEnabled(); })
      .SetterBoolean(withLog([](TCircularListBoxGeneric& l, bool v) { l.SetSavingEnabled(v); }));
  // A blank name changes nothing; the entry is always accepted.
  rows_[5]
      .ReadText([log] { return *log ? (*log)->SaveFileName() : std::string(); })
      .SetterText([log](const std::string& v, std::string&) {
        // Does not use withLog, so a missing log brings no refusal: the name is dropped and the
        // message stays untouched.
        if (*log && !IsBlankOnlyText(v)) (*log)->SetSaveFileName(v);
        return true;
      });
  rows_[6]
      .Read([log] { return *log ? (*log)->ShowTimeStamps() : true; })
      .SetterBoolean(withLog([](TCircularListBoxGeneric& l, bool v) { l.SetShowTimeStamps(v); }));
}

TMessLogOptions::~TMessLogOptions() = default;

const TApplicationOptionsClass& TMessLogOptions::ClassInfo() {
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TMessLogOptions";
    spec.ObjectName = "MessLog_Options";
    // The class's rows only describe the fields; each object answers from its own log.
    for (const TLogField& f : kLogFields) {
      TOptionFieldDef& row = spec.Options.emplace_back();
      row.FieldType = f.FieldType;
      row.Name = KyOptionVariableName(f.FieldType, 0, {});
      row.Kind = f.Kind;
      row.Reset = TOptionReset::Never;
      row.Persist = false;
    }
    spec.Create = [] { return std::make_unique<TMessLogOptions>(); };
    return spec;
  }());
  return cls;
}

void TMessLogOptions::InitInstance() {
  // The cast gives null when the sink is of another kind. The result replaces any earlier link,
  // even with null.
  linkedLog_ = dynamic_cast<TCircularListBoxGeneric*>(GetKyLogSink());
}

const char* TMessLogOptions::NoLogText() {
  return "There is no message log whose settings could be changed.";
}

// Own rows exist for location 0 only; anything else goes to the inherited lookup. The returned
// pointer stays good because rows_ is not resized after construction.
const TOptionFieldDef* TMessLogOptions::FindRow(std::uint16_t fieldType, int location) const {
  if (location == 0)
    for (const TOptionFieldDef& row : rows_)
      if (row.FieldType == fieldType) return &row;
  return TApplicationOptions::FindRow(fieldType, location);
}

}  // namespace ky
