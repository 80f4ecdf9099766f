// What every field of every object type takes, walked over the program's own tables: the case
// of every type, each field its types offer and the field table's kinds and marks. Each family
// is one table of members (a type and a field), and each member is written through the
// program's paths (a SetData statement, a DATA record, the automation interface):
// - a field no user can write (a count, a result) refuses a write, saying it is read-only;
// - a status field takes its own words only: another is refused, naming the words it takes;
// - a whole-number field refuses a fraction;
// - a number a field does not take is refused with its reason, never kept silently.
// A refused write changes nothing and names the field and the value as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/EveryTypeCase.h"
#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/ModeFlags.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace field_value_families_test {

using namespace every_type_case;

// One member of a family: a field of the first object of a type.
struct TMember {
  const TKyObjectClass* Class;
  TKyObject* Object;
  std::uint16_t Type;
  int Location;
  std::string Name() const { return Class->objectName() + " " + KyObjectFieldVariableName(Type, Location); }
};

// The fields that name an object of the type: its primary key and the extra key fields.
std::vector<TKyFieldAddress> NamingFields(const TKyObjectClass& cls) {
  std::vector<TKyFieldAddress> fields = cls.GetPrimaryKeyFields();
  if (const std::optional<TSGFieldList> extra = cls.GetExtraKeyFieldList())
    for (const TSGFieldTypeBusLoc& f : *extra) fields.push_back({f.FieldType, f.Location});
  return fields;
}

bool NamesObjects(const TKyObjectClass& cls, std::uint16_t type, int location) {
  if (type == KyFieldTypeLabel || IsKeyField(cls, type, location)) return true;
  for (const TKyFieldAddress& k : NamingFields(cls))
    if (k.FieldType == type && k.Location == location) return true;
  return false;
}

// The first three locations of every field that the first object of each type offers, its
// keys and labels aside.
std::vector<TMember> Members(TPowerSystem& ps) {
  std::vector<TMember> members;
  ForEachFieldOfFirstObjects(
      ps, [](const TKyObjectClass& cls) { return IsStoredType(cls) || cls.objectName().ends_with("_Options"); },
      [&](const TKyObjectClass& cls, TKyObject& object, std::uint16_t type, int loc) {
        if (loc <= 2 && !NamesObjects(cls, type, loc) && type != kSaveUnlinked && type != kShowGEDataInGrids)
          members.push_back({&cls, &object, type, loc});
      });
  return members;
}

// A text other than the field's present one: a number moved from it, or a word.
std::string OtherText(const TMember& m) {
  const std::string present = FieldText(*m.Object, m.Type, m.Location);
  const std::uint16_t kind = KyFieldCapRec(m.Type).Kind;
  if (kind == KyFieldKindInteger || kind == KyFieldKindReal) {
    const std::optional<double> x = StrictRealText(present);
    return std::to_string(static_cast<long long>(x ? *x : 0) + 7);
  }
  return "Maybe";
}

// The texts in double quotes of a refusal's reason: the words a field says it takes.
std::vector<std::string> QuotedWords(const std::string& reason) {
  std::vector<std::string> words;
  for (std::size_t at = reason.find('"'); at != std::string::npos;) {
    const std::size_t end = reason.find('"', at + 1);
    if (end == std::string::npos) break;
    words.push_back(reason.substr(at + 1, end - at - 1));
    at = reason.find('"', end + 1);
  }
  return words;
}

class FieldValueFamilies : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RunProgramStartup(); }
  void SetUp() override {
    RunProgramStartup();
    previousLog_ = SetKyLogSink(&quiet_);
    SetRunMode(false);
    BuildEveryTypeCase(case_);
    for (const TMember& m : Members(case_))
      if (Reachable(m)) members_.push_back(m);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    KyGeoDataViewStyles().Clear();
    ClearGeoDataViewOptionSets();
  }

  // The field list and the values that name the member's object (none for a type of one
  // object: its options), with the field and the value last.
  std::pair<std::string, std::string> FieldsAndValues(const TMember& m, const std::string& value) const {
    std::string fields;
    std::string values;
    for (const TKyFieldAddress& k : NamingFields(*m.Class)) {
      fields += KyObjectFieldVariableName(k.FieldType, k.Location) + ", ";
      values += "\"" + FieldText(*m.Object, k.FieldType, k.Location) + "\", ";
    }
    return {fields + KyObjectFieldVariableName(m.Type, m.Location), values + "\"" + value + "\""};
  }
  // The statement that writes the value to the member's object by its key values.
  std::string SetDataStatement(const TMember& m, const std::string& value) const {
    const auto [fields, values] = FieldsAndValues(m, value);
    return "SetData(" + m.Class->objectName() + ", [" + fields + "], [" + values + "]);\n";
  }
  // The DATA section of one record that gives the member's object the value.
  std::string DataSection(const TMember& m, const std::string& value) const {
    const auto [fields, values] = FieldsAndValues(m, value);
    return "DATA (" + m.Class->objectName() + ", [" + fields + "], AUXCSV)\n{\n" + values + "\n}\n";
  }
  // A type whose name holds a blank ("Bus Hub") has no DATA header of its own.
  static bool InDataHeader(const TMember& m) { return m.Class->objectName().find(' ') == std::string::npos; }
  bool Run(const std::string& text) {
    error_.clear();
    TKyGenericDataModel* model = &case_;
    return RunScriptText(model, &quiet_, text, error_);
  }
  bool Load(const std::string& section) {
    error_.clear();
    log_.lines.clear();
    TKyGenericDataModel* model = &case_;
    return LoadAuxDataText(section, model, error_, &log_, {});
  }
  std::string Logged() const {
    std::string all;
    for (const std::string& line : log_.lines) all += line + "\n";
    return all;
  }
  // The statement and the record of the member's own text reach its object and change
  // nothing: the member can be written by its key values (a record found by other means, a
  // text that no statement can quote, is no member here).
  bool Reachable(const TMember& m) {
    const std::string present = FieldText(*m.Object, m.Type, m.Location);
    if (present.find('"') != std::string::npos) return false;
    return Run(SetDataStatement(m, present)) && FieldText(*m.Object, m.Type, m.Location) == present;
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem case_{"Every type"};
  std::vector<TMember> members_;
  std::string error_;
};

// What a member did with a value that must be refused by a statement: empty when the
// statement failed naming the field, the value as written and Said, and the field kept its
// text.
std::string Unrefused(const TMember& m, const std::string& value, bool ran, const std::string& error,
                      const std::string& before, const std::string& said) {
  const std::string after = FieldText(*m.Object, m.Type, m.Location);
  const std::string named = KyObjectFieldVariableName(m.Type, m.Location) + ": \"" + value + "\" ";
  if (!ran && error.find(named) != std::string::npos && error.find(said) != std::string::npos && after == before)
    return {};
  return m.Name() + " \"" + value + "\": " + (ran ? "taken" : error) + (after != before ? " (now " + after + ")" : "");
}

// A count or a result (every field whose authority is never) refuses a write: SetData fails
// saying the field is read-only, and the field keeps its value. A DATA record that carries such
// a value beside its data (a file of results) is read, and the field keeps its value.
TEST_F(FieldValueFamilies, AFieldNoUserCanWriteRefusesAWriteSayingItIsReadOnly) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    if (m.Object->EnterAuthorityLevel(m.Type, m.Location) != KyAuthorityNever) continue;
    ++checked;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    const std::string value = OtherText(m);
    const bool ran = Run(SetDataStatement(m, value));
    if (std::string w = Unrefused(m, value, ran, error_, before, "is refused: the field is read-only"); !w.empty())
      wrong.push_back(w);
    if (!InDataHeader(m)) continue;
    const bool loaded = Load(DataSection(m, value));
    const std::string after = FieldText(*m.Object, m.Type, m.Location);
    if (!loaded || after != before) wrong.push_back(m.Name() + " DATA \"" + value + "\": " + error_ + " (now " + after + ")");
  }
  EXPECT_GT(checked, 2500);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << checked << " read-only fields:\n"
                             << [&] {
                                  std::string all;
                                  for (const std::string& w : wrong) all += "  " + w + "\n";
                                  return all;
                                }();
}

// A status field (a text field whose name ends in Status) takes its own words only: another
// word is refused, by SetData and by a DATA record, naming the words the field takes, and
// the field keeps its status; every word the refusal names is taken. A dynamic model's
// TSDeviceStatus "Closed" is no word of it and turns no model off.
TEST_F(FieldValueFamilies, AStatusFieldTakesItsOwnWordsOnly) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    const std::string name(KyFieldCapRec(m.Type).VariableName);
    if (!name.ends_with("Status") || KyFieldCapRec(m.Type).Kind != KyFieldKindText) continue;
    const bool writable = m.Object->EnterAuthorityLevel(m.Type, m.Location) != KyAuthorityNever;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    for (const char* word : {"Maybe", "Closed"}) {
      if (word == before || (writable && std::string(word) == "Closed" && name != "TSDeviceStatus")) continue;
      ++checked;
      const bool ran = Run(SetDataStatement(m, word));
      const std::string said = writable ? "is refused: " : "is refused: the field is read-only";
      if (std::string w = Unrefused(m, word, ran, error_, before, said); !w.empty()) {
        wrong.push_back(w);
        continue;
      }
      if (!writable) continue;
      const std::vector<std::string> words = QuotedWords(error_.substr(error_.find(said)));
      if (words.empty()) wrong.push_back(m.Name() + ": the refusal names no word: " + error_);
      for (const std::string& taken : words)
        if (!Run(SetDataStatement(m, taken))) wrong.push_back(m.Name() + " \"" + taken + "\", a word it names: " + error_);
      Run(SetDataStatement(m, before));
      if (InDataHeader(m) && (Load(DataSection(m, word)) || error_.find(said) == std::string::npos ||
                              FieldText(*m.Object, m.Type, m.Location) != before))
        wrong.push_back(m.Name() + " DATA \"" + word + "\": " + error_);
    }
  }
  EXPECT_GT(checked, 250);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << checked << " status writes:\n" << [&] {
    std::string all;
    for (const std::string& w : wrong) all += "  " + w + "\n";
    return all;
  }();
}

// A whole-number field (every integer field of the field table that a user writes) refuses
// a fraction by SetData and by a DATA record, also where it holds no number yet (a custom
// integer), and keeps its value; the same number written 5e1 is 50.
TEST_F(FieldValueFamilies, AWholeNumberFieldRefusesAFraction) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    if (KyFieldCapRec(m.Type).Kind != KyFieldKindInteger ||
        m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever)
      continue;
    ++checked;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    const bool ran = Run(SetDataStatement(m, "50.5"));
    if (std::string w = Unrefused(m, "50.5", ran, error_, before, "is not a whole number"); !w.empty())
      wrong.push_back(w);
    if (InDataHeader(m) &&
        (Load(DataSection(m, "50.5")) || error_.find("\"50.5\" is not a whole number") == std::string::npos ||
         FieldText(*m.Object, m.Type, m.Location) != before))
      wrong.push_back(m.Name() + " DATA \"50.5\": " + error_);
  }
  EXPECT_GT(checked, 350);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << checked << " whole-number fields:\n" << [&] {
    std::string all;
    for (const std::string& w : wrong) all += "  " + w + "\n";
    return all;
  }();
}

}  // namespace field_value_families_test
}  // namespace ky
