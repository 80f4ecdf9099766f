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
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/EveryTypeCase.h"
#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/expressions/CustomExpression.h"
#include "network/schedules/SchedSubscription.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/ModeFlags.h"
#include "objects/ObjectFieldDescriptions.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "options/QVOptions.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "stability/records/TSGenericObject.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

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

// The one record of a type that the case keeps outside its lists (the global and the post
// power flow contingency actions): what a record naming no key finds; null for other types.
TKyObject* SingleRecord(TPowerSystem& ps, const TKyObjectClass& cls) {
  if (!cls.GetPrimaryKeyFields().empty() || !cls.GetSecondaryKeyFields().empty()) return nullptr;
  if (const auto listed = ps.GetObjectList(cls); listed && !listed->empty()) return nullptr;
  TKyKeyLayout keys;
  keys.Class = &cls;
  std::string error;
  bool created = false;
  std::uint8_t mode = KyCreateNever;
  return ps.FindOrCreateObject(keys, {}, error, created, mode);
}

// The first three locations of every field that the first object of each type offers (or the
// one record of a type kept outside the case's lists), its keys and labels aside.
std::vector<TMember> Members(TPowerSystem& ps) {
  std::vector<TMember> members;
  const auto add = [&](const TKyObjectClass& cls, TKyObject& object, std::uint16_t type, int loc) {
    if (loc <= 2 && !NamesObjects(cls, type, loc) && type != kSaveUnlinked && type != kShowGEDataInGrids)
      members.push_back({&cls, &object, type, loc});
  };
  ForEachFieldOfFirstObjects(
      ps, [](const TKyObjectClass& cls) { return IsStoredType(cls) || cls.objectName().ends_with("_Options"); }, add);
  TKyClassList classes;
  ps.GetObjectClasses(classes);
  std::set<const TKyObjectClass*> seen;
  for (const TKyObjectClass* cls : classes) {
    if (!cls || IsStoredType(*cls) || !seen.insert(cls).second) continue;
    TKyObject* single = SingleRecord(ps, *cls);
    if (!single) continue;
    for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
      const auto type = static_cast<std::uint16_t>(ft);
      int highest = 0;
      if (cls->SGGetFieldAvail(type, 0, highest, &ps).empty()) continue;
      for (int loc = 0; loc <= std::min(highest, 8); ++loc) add(*cls, *single, type, loc);
    }
  }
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
    held_ = Members(case_);
    for (const TMember& m : held_) {
      // Most options are the program's, shared by every case: their texts go back at the end.
      if (m.Class->objectName().ends_with("_Options") &&
          m.Object->EnterAuthorityLevel(m.Type, m.Location) != KyAuthorityNever)
        options_.push_back({m, FieldText(*m.Object, m.Type, m.Location)});
      if (Reachable(m)) members_.push_back(m);
    }
  }
  void TearDown() override {
    for (const auto& [m, text] : options_)
      if (FieldText(*m.Object, m.Type, m.Location) != text) m.Object->PutData(m.Type, text, m.Location);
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
    log_.Clear();
    TKyGenericDataModel* model = &case_;
    return RunScriptText(model, &log_, text, error_);
  }
  bool Load(const std::string& section) {
    error_.clear();
    log_.Clear();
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

  // SetData and a DATA record refuse the value for the member, saying Said after it, and the
  // field keeps its text; each way that does not is added to Wrong.
  void RefusedBySetDataAndData(const TMember& m, const std::string& value, const std::string& said,
                               std::vector<std::string>& wrong);

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem case_{"Every type"};
  std::vector<TMember> members_;
  // Every member of the case as built, reached or not.
  std::vector<TMember> held_;
  std::vector<std::pair<TMember, std::string>> options_;
  std::string error_;
};

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The members a family's invariant does not hold for, one a line.
void ExpectNoneWrong(const std::vector<std::string>& wrong, int checked, const std::string& what) {
  std::string all;
  for (const std::string& w : wrong) all += "  " + w + "\n";
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << checked << " " << what << ":\n" << all;
}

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

void FieldValueFamilies::RefusedBySetDataAndData(const TMember& m, const std::string& value, const std::string& said,
                                                std::vector<std::string>& wrong) {
  const std::string before = FieldText(*m.Object, m.Type, m.Location);
  const bool ran = Run(SetDataStatement(m, value));
  if (std::string w = Unrefused(m, value, ran, error_, before, said); !w.empty()) wrong.push_back(w);
  if (InDataHeader(m) && (Load(DataSection(m, value)) || error_.find("\"" + value + "\" " + said) == std::string::npos ||
                          FieldText(*m.Object, m.Type, m.Location) != before))
    wrong.push_back(m.Name() + " DATA \"" + value + "\": " + error_);
}

// Every type the case holds an object of is reached by the walks below: its first object is
// found by its key values, and a statement of a field's present text changes nothing. The
// types whose records cannot name one object stand here with the reason.
TEST_F(FieldValueFamilies, TheWalksReachEveryTypeTheCaseHolds) {
  const std::map<std::string, std::string> unreached{
      {"MWTransaction", "every record makes a new transaction; no key names one"},
      {"ReactiveCapability", "a record names the generator, and each makes a point of its curve"},
      {"BidCurve", "a point of its load's bid curve, read and written in its load's record"},
  };
  std::set<std::string> reached;
  for (const TMember& m : members_) reached.insert(m.Class->objectName());
  std::set<std::string> held;
  std::vector<std::string> wrong;
  for (const TMember& m : held_) {
    const std::string type = m.Class->objectName();
    if (!held.insert(type).second) continue;
    if (reached.count(type) == unreached.count(type))
      wrong.push_back(type + (reached.count(type) ? ": reached, though listed as not" : ": not reached"));
  }
  for (const auto& [type, reason] : unreached)
    if (!held.count(type)) wrong.push_back(type + ": listed, but the case holds none");
  EXPECT_GT(held.size(), 300u);
  ExpectNoneWrong(wrong, static_cast<int>(held.size()), "types");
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
    // The value passed over is said in one line, naming the field.
    if (log_.Count("gave 1 value of the read-only field " + KyObjectFieldVariableName(m.Type, m.Location) + ";") != 1)
      wrong.push_back(m.Name() + " DATA \"" + value + "\": passed over without its line:\n" + Logged());
  }
  EXPECT_GT(checked, 2500);
  ExpectNoneWrong(wrong, checked, "read-only fields");
}

// The read-only values of a DATA section (a file of results) are said in one counted line a
// field, not one line a value; a value the field shows already is no value passed over, and
// those passed over change nothing.
TEST_F(FieldValueFamilies, TheReadOnlyValuesOfADataSectionAreSaidInOneCountedLineAField) {
  std::vector<const TMember*> readOnly;
  for (const TMember& m : members_)
    if (m.Class->objectName() == "Bus" && m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever &&
        readOnly.size() < 2 && StrictRealText(FieldText(*m.Object, m.Type, m.Location)) &&
        (readOnly.empty() || readOnly[0]->Type != m.Type))
      readOnly.push_back(&m);
  ASSERT_EQ(readOnly.size(), 2u);
  const std::string first = KyObjectFieldVariableName(readOnly[0]->Type, readOnly[0]->Location);
  const std::string second = KyObjectFieldVariableName(readOnly[1]->Type, readOnly[1]->Location);
  const std::optional<std::vector<TKyObject*>> all = case_.GetObjectList(*readOnly[0]->Class);
  ASSERT_TRUE(all);
  ASSERT_GE(all->size(), 3u);
  const auto text = [](const TKyObject& bus, const TMember& m) { return FieldText(bus, m.Type, m.Location); };
  std::vector<std::string> before;
  for (const TKyObject* bus : *all) before.push_back(text(*bus, *readOnly[0]) + " " + text(*bus, *readOnly[1]));
  // Every bus gives another first value; all but the first bus another second one (the first
  // gives the value it shows).
  std::string section = "DATA (Bus, [BusNum, " + first + ", " + second + "], AUXCSV)\n{\n";
  for (std::size_t k = 0; k < all->size(); ++k)
    section += FieldText(*(*all)[k], *FindFieldTypeByVariableName("BusNum"), 0) + ", 9871, " +
               (k == 0 ? "\"" + text(*(*all)[k], *readOnly[1]) + "\"" : std::string("9872")) + "\n";
  ASSERT_TRUE(Load(section + "}\n")) << error_;
  const std::size_t buses = all->size();
  EXPECT_EQ(log_.Count("read-only"), 2) << Logged();
  EXPECT_TRUE(log_.Has("line 2: the DATA section of Bus gave " + std::to_string(buses) +
                       " values of the read-only field " + first +
                       "; they were passed over, and the field keeps its values."))
      << Logged();
  EXPECT_TRUE(log_.Has("line 2: the DATA section of Bus gave " + std::to_string(buses - 1) +
                       " values of the read-only field " + second +
                       "; they were passed over, and the field keeps its values."))
      << Logged();
  std::vector<std::string> after;
  for (const TKyObject* bus : *all) after.push_back(text(*bus, *readOnly[0]) + " " + text(*bus, *readOnly[1]));
  EXPECT_EQ(after, before);
}

// Whether the text is one of the words, in either case ("Not active" is "Not Active").
bool AmongWords(const std::vector<std::string>& words, const std::string& text) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return AsciiUpperText(w) == AsciiUpperText(TrimBlankView(text)); });
}

// A status field (a text field whose name ends in Status) of every type, the views of other
// types' objects (an interface's elements of one kind) included, takes its own words only:
// another word is refused, by SetData and by a DATA record, naming the words the field takes,
// and the field keeps its status; every word the refusal names is taken, the field shows one
// of them before, and after each it shows one of them or a word it takes back. A dynamic
// model's TSDeviceStatus "Closed" is no word of it and turns no model off.
TEST_F(FieldValueFamilies, AStatusFieldTakesItsOwnWordsOnly) {
  std::vector<std::string> wrong;
  int checked = 0;
  std::vector<TMember> statusFields;
  ForEachFieldOfFirstObjects(
      case_, [](const TKyObjectClass& cls) { return !IsStoredType(cls); },
      [&](const TKyObjectClass& cls, TKyObject& object, std::uint16_t type, int loc) {
        if (loc <= 2 && !NamesObjects(cls, type, loc)) statusFields.push_back({&cls, &object, type, loc});
      });
  // (A view that a statement cannot name by its key values is no member.)
  std::erase_if(statusFields, [&](const TMember& m) { return !Reachable(m); });
  const std::size_t viewFields = statusFields.size();
  int viewsChecked = 0;
  statusFields.insert(statusFields.end(), members_.begin(), members_.end());
  for (std::size_t k = 0; k < statusFields.size(); ++k) {
    const TMember& m = statusFields[k];
    const std::string name(KyFieldCapRec(m.Type).VariableName);
    if (!name.ends_with("Status") || KyFieldCapRec(m.Type).Kind != KyFieldKindText) continue;
    if (k < viewFields) ++viewsChecked;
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
      if (!AmongWords(words, before)) wrong.push_back(m.Name() + " shows \"" + before + "\", a word its refusal omits: " + error_);
      const std::string refusal = error_;
      for (const std::string& taken : words) {
        if (!Run(SetDataStatement(m, taken))) wrong.push_back(m.Name() + " \"" + taken + "\", a word it names: " + error_);
        // (A status made of others' shows its own word: a multi-section line whose sections
        // differ shows "Mixed", and takes it back.)
        if (const std::string shown = FieldText(*m.Object, m.Type, m.Location);
            !AmongWords(words, shown) && !Run(SetDataStatement(m, shown)))
          wrong.push_back(m.Name() + " \"" + taken + "\" shows \"" + shown + "\", a word its refusal omits: " + refusal);
      }
      Run(SetDataStatement(m, before));
      if (InDataHeader(m) && (Load(DataSection(m, word)) || error_.find(said) == std::string::npos ||
                              FieldText(*m.Object, m.Type, m.Location) != before))
        wrong.push_back(m.Name() + " DATA \"" + word + "\": " + error_);
    }
  }
  EXPECT_GT(viewsChecked, 15);
  EXPECT_GT(checked, 250);
  ExpectNoneWrong(wrong, checked, "status writes");
}

// A yes-or-no field (every writable text field that shows "YES" or "NO") refuses a blank, by
// SetData and by a DATA record, naming the field and the words it takes, and keeps its value:
// a blank is neither, and was read as no without a word.
TEST_F(FieldValueFamilies, AYesOrNoFieldRefusesABlank) {
  std::vector<std::string> wrong;
  int checked = 0;
  const std::string said = "is refused: a blank is neither yes nor no; the field takes \"YES\" or \"NO\"";
  for (const TMember& m : members_) {
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    if (KyFieldCapRec(m.Type).Kind != KyFieldKindText || (before != "YES" && before != "NO") ||
        m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever)
      continue;
    ++checked;
    RefusedBySetDataAndData(m, "", said, wrong);
  }
  EXPECT_GT(checked, 500);
  ExpectNoneWrong(wrong, checked, "yes-or-no fields");
}

// Whether the member's field holds whole numbers: an integer field of the field table, or a
// dynamic model's parameter that its model keeps as a whole number (a flag, a bus number).
bool HoldsWholeNumbers(const TMember& m) {
  if (KyFieldCapRec(m.Type).Kind == KyFieldKindInteger) return true;
  const auto* model = dynamic_cast<const TTSGenericObject*>(m.Object);
  int count = 0;
  const int index = model ? model->ModelClass().HasParameter(m.Type, m.Location, count) : 0;
  return index > 0 && index <= model->ModelClass().NumberOfIntegerParameters();
}

// A whole-number field (every integer field of the field table that a user writes, and every
// parameter a dynamic model keeps whole) refuses a fraction by SetData and by a DATA record,
// also where it holds no number yet (a custom integer), saying why, and keeps its value. A
// field of the table names no bound for it: the 32-bit range is the store's, and a field's own
// bound (a zone number's, a display thickness's) is its setter's to name.
TEST_F(FieldValueFamilies, AWholeNumberFieldRefusesAFraction) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    if (!HoldsWholeNumbers(m) || m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever) continue;
    ++checked;
    const bool table = KyFieldCapRec(m.Type).Kind == KyFieldKindInteger;
    const std::string said = table ? "is not a whole number; the field holds whole numbers only."
                                   : "is refused: the parameter holds whole numbers";
    RefusedBySetDataAndData(m, "50.5", said, wrong);
  }
  EXPECT_GT(checked, 400);
  ExpectNoneWrong(wrong, checked, "whole-number fields");
}


// A field list that lacks an extra key field of the type (a load model's LoadID, a mutual
// coupling's second branch, a study transaction's MWTRID) names no object: SetData and a DATA
// record change nothing, of that object or of any other, and say what the list lacks, naming
// the extra key fields (not that no object has the key values).
TEST_F(FieldValueFamilies, AFieldListThatLacksAMarkedKeyFieldNamesNoObject) {
  std::vector<std::string> wrong;
  int checked = 0;
  std::set<const TKyObjectClass*> seen;
  for (const TMember& m : members_) {
    const std::optional<TSGFieldList> extra = m.Class->GetExtraKeyFieldList();
    if (!extra || extra->Count() == 0 || m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever ||
        !seen.insert(m.Class).second)
      continue;
    ++checked;
    // The primary key with the member's field, without the extra key fields.
    std::string fields;
    std::string values;
    for (const TKyFieldAddress& k : m.Class->GetPrimaryKeyFields()) {
      fields += KyObjectFieldVariableName(k.FieldType, k.Location) + ", ";
      values += "\"" + FieldText(*m.Object, k.FieldType, k.Location) + "\", ";
    }
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    const std::string statement = "SetData(" + m.Class->objectName() + ", [" + fields +
                                  KyObjectFieldVariableName(m.Type, m.Location) + "], [" + values + "\"" + OtherText(m) +
                                  "\"]);\n";
    // The field's text in every object of the type.
    const auto texts = [&] {
      std::vector<std::string> all;
      if (const auto objects = case_.GetObjectList(*m.Class))
        for (const TKyObject* o : *objects) all.push_back(FieldText(*o, m.Type, m.Location));
      return all;
    };
    const std::vector<std::string> textsBefore = texts();
    // The refusal names the extra key fields the list lacks, as a part of a key.
    std::string lacked;
    for (const TSGFieldTypeBusLoc& f : *extra)
      if (!IsKeyField(*m.Class, f.FieldType, f.Location))
        lacked += (lacked.empty() ? "" : ", ") + KyObjectFieldVariableName(f.FieldType, f.Location);
    const std::string said = " but not " + lacked + " of the key fields ";
    const bool ran = Run(statement);
    if (ran || FieldText(*m.Object, m.Type, m.Location) != before || texts() != textsBefore ||
        error_.find("names objects by a part of their key: the field list holds ") == std::string::npos ||
        error_.find(said) == std::string::npos)
      wrong.push_back(m.Class->objectName() + ": " + (ran ? "taken" : error_));
    // A DATA record of such a list fails the load, saying the same.
    if (InDataHeader(m) &&
        (Load("DATA (" + m.Class->objectName() + ", [" + fields + KyObjectFieldVariableName(m.Type, m.Location) +
              "], AUXCSV)\n{\n" + values + "\"" + OtherText(m) + "\"\n}\n") ||
         error_.find("Could not find ") == std::string::npos ||
         error_.find(said) == std::string::npos || texts() != textsBefore))
      wrong.push_back(m.Class->objectName() + " DATA: " + error_);
  }
  EXPECT_GT(checked, 30);
  ExpectNoneWrong(wrong, checked, "types lacking an extra key field");
}

// The refusal of a field list without keys names every field the type's field list marks as
// a key (SaveObjectFields, GetFieldList: "*1*", "*2A*"): the primary set with its extra key
// fields, and the secondary set with them, on every registered type with a key (also those
// the case holds no object of: the stored base case's records, the participation points and
// interface elements of one kind).
TEST_F(FieldValueFamilies, AKeyRefusalNamesEveryFieldTheFieldListMarksAsAKey) {
  std::vector<std::string> wrong;
  int checked = 0;
  std::set<const TKyObjectClass*> seen;
  TKyClassList classes;
  case_.GetObjectClasses(classes);
  for (const TKyObjectClass* cls : classes) {
    if (!cls || cls->GetPrimaryKeyFields().empty() || !seen.insert(cls).second ||
        cls->objectName().find(' ') != std::string::npos)
      continue;
    // A field of the type that names no object.
    std::string field;
    for (int ft = 1; ft < KyFieldTypeCount && field.empty(); ++ft) {
      const auto type = static_cast<std::uint16_t>(ft);
      int highest = 0;
      if (!cls->SGGetFieldAvail(type, 0, highest, &case_).empty() && !NamesObjects(*cls, type, 0))
        field = KyObjectFieldVariableName(type, 0);
    }
    if (field.empty()) continue;
    ++checked;
    const bool ran = Run("SetData(" + cls->objectName() + ", [" + field + "], [\"1\"]);\n");
    const std::size_t at = error_.find("of the key fields ");
    if (ran || at == std::string::npos) {
      wrong.push_back(cls->objectName() + ": " + (ran ? "taken" : error_));
      continue;
    }
    const std::string named = error_.substr(at);
    const std::string primary = named.substr(0, named.find(" (or "));
    const std::string secondary = named.find(" (or ") == std::string::npos ? "" : named.substr(named.find(" (or "));
    int highest = 0;
    for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
      const auto type = static_cast<std::uint16_t>(ft);
      if (cls->SGGetFieldAvail(type, 0, highest, &case_).empty()) continue;
      for (int loc = 0; loc <= std::min(highest, 8); ++loc) {
        const std::string mark = KyFieldKeyMark(*cls, type, loc);
        if (mark.size() < 3) continue;
        const std::string name = " " + KyObjectFieldVariableName(type, loc);
        const auto lists = [&](std::string text) {
          text += " ";
          return text.find(name + ",") != std::string::npos || text.find(name + " ") != std::string::npos ||
                 text.find(name + ")") != std::string::npos;
        };
        if (std::isdigit(static_cast<unsigned char>(mark[1])) && !lists(primary))
          wrong.push_back(cls->objectName() + ": " + name + " " + mark + " not named in " + named);
        if (!cls->GetSecondaryKeyFields().empty() && std::isalpha(static_cast<unsigned char>(mark[mark.size() - 2])) &&
            !lists(secondary))
          wrong.push_back(cls->objectName() + ": " + name + " " + mark + " not named in " + named);
      }
    }
  }
  EXPECT_GT(checked, 250);
  ExpectNoneWrong(wrong, checked, "types");
}


// A DATA record that creates nothing and names an object the case lacks (the first object's
// key values with the last one changed) fails the load, naming every key field of the type
// with the value the record gives it, on every type whose records are found by their keys.
TEST_F(FieldValueFamilies, ARecordThatFindsNoObjectNamesItsKeyFieldsAndValues) {
  std::vector<std::string> wrong;
  int checked = 0;
  std::set<const TKyObjectClass*> seen;
  for (const TMember& m : members_) {
    const std::vector<TKyFieldAddress> keys = NamingFields(*m.Class);
    if (keys.empty() || !InDataHeader(m) || !seen.insert(m.Class).second) continue;
    std::string fields;
    std::string values;
    std::vector<std::string> named;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const TKyFieldAddress& key = keys[k];
      std::string value = FieldText(*m.Object, key.FieldType, key.Location);
      if (k + 1 == keys.size())
        value = KyFieldCapRec(key.FieldType).Kind == KyFieldKindText ? value + "Nowhere" : "987654";
      const std::string name = KyObjectFieldVariableName(key.FieldType, key.Location);
      fields += (k ? ", " : "") + name;
      values += (k ? ", \"" : "\"") + value + "\"";
      named.push_back(name + " \"" + value + "\"");
    }
    const bool loaded = Load("DATA (" + m.Class->objectName() + ", [" + fields + "], AUXCSV, NOCREATE)\n{\n" + values + "\n}\n");
    if (loaded || error_.find("Could not find ") == std::string::npos) continue;  // found by other means
    ++checked;
    for (const std::string& n : named)
      if (error_.find(n) == std::string::npos) wrong.push_back(m.Class->objectName() + ": " + n + " not named in " + error_);
  }
  EXPECT_GT(checked, 200);
  ExpectNoneWrong(wrong, checked, "types");
}

// A field that names a filter (marked so in the field table), other than the key of a filter of
// its own, refuses a name that finds no filter: SetData and a DATA record fail naming the
// field, the name and why, and the field keeps its text (a record that kept the name without
// its filter would reach every object). A blank is no filter and is taken. The options below
// keep a name as it is given, to be looked up when they are used or when the condition they
// name is read; a field that shows YES or NO is a switch of the record's own conditions.
TEST_F(FieldValueFamilies, AFieldNamingAFilterRefusesANameThatFindsNone) {
  const std::set<std::string> keptAsGiven{"Ctg_AutoInsert_Options", "Ctg_Options", "KyFormOptions"};
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    if (!KyFieldCapRec(m.Type).NamesFilter || m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever)
      continue;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    if (before == "YES" || before == "NO") continue;
    ++checked;
    if (keptAsGiven.count(m.Class->objectName())) {
      if (!Run(SetDataStatement(m, "NoSuchFilter"))) wrong.push_back(m.Name() + " kept as given: " + error_);
      // A file that leaves the name finding nothing says so once it is read, in one line
      // naming the option, its field and the name; the text stays as given.
      const std::string said = m.Class->objectName() + " " + KyObjectFieldVariableName(m.Type, m.Location) +
                               " names the ";
      if (InDataHeader(m)) {
        if (!Load(DataSection(m, "NoSuchFilter2") + DataSection(m, "NoSuchFilter2")))
          wrong.push_back(m.Name() + " DATA kept as given: " + error_);
        else if (log_.Count(said) != 1 || !log_.Has("filter \"NoSuchFilter2\""))
          wrong.push_back(m.Name() + " DATA \"NoSuchFilter2\": not said once:\n" + Logged());
        if (!Load(DataSection(m, before)) || log_.Count(said) != 0)
          wrong.push_back(m.Name() + " DATA \"" + before + "\", a name that finds its filter, said:\n" + Logged());
      }
    } else {
      RefusedBySetDataAndData(m, "NoSuchFilter", "is refused: the filter \"NoSuchFilter\" ", wrong);
    }
    if (!Run(SetDataStatement(m, ""))) wrong.push_back(m.Name() + " \"\": " + error_);
    Run(SetDataStatement(m, before));
  }
  EXPECT_GE(checked, 10);
  ExpectNoneWrong(wrong, checked, "fields naming a filter");
}

// An option that names a filter the same file defines after it says nothing: the name is
// looked up once the whole file is read.
TEST_F(FieldValueFamilies, AnOptionNamingAFilterTheFileDefinesLaterSaysNothing) {
  ASSERT_TRUE(Load("DATA (Ctg_Options, [CTG_BCVoltSensMonitorFilter])\n{\n\"Later buses\"\n}\n"
                   "DATA (Filter, [ObjectType FilterName FilterLogic FilterPre Enabled])\n{\n"
                   "\"Bus\" \"Later buses\" \"AND\" \"NO\" \"YES\"\n   <SUBDATA Condition>\n   BusNum > 1\n"
                   "   </SUBDATA>\n}\n"))
      << error_;
  EXPECT_EQ(log_.Count("names the filter"), 0) << Logged();
  ASSERT_TRUE(Load("DATA (Ctg_Options, [CTG_BCVoltSensMonitorFilter])\n{\n\"Never defined\"\n}\n")) << error_;
  EXPECT_TRUE(log_.Has("Warning: Ctg_Options CTG_BCVoltSensMonitorFilter names the filter \"Never defined\" of Bus "
                       "objects, which does not exist; the name is kept as given."))
      << Logged();
  Run("SetData(Ctg_Options, [CTG_BCVoltSensMonitorFilter], [\"\"]);\n");
}

// A formula (every field the field table marks as holding one, on every type that offers it)
// that cannot be compiled over the record's variables is refused at its record, by SetData and
// by a DATA record, naming the field, the formula as written and the parser's reason; the
// formula stays as it was. A file with such a record stops its load (its file and line named)
// and the script after it does not run.
TEST_F(FieldValueFamilies, AFormulaThatCannotBeCompiledIsRefusedAtItsRecord) {
  const struct {
    const char* Formula;
    const char* Said;
  } rows[] = {
      {"1 +", "is refused: the formula does not compile: Unexpected end of formula"},
      {"x8 * 2", "is refused: the formula does not compile: Unknown name \"x8\" at character 1 (the record defines"},
      {"NoSuchFunction(1)", "is refused: the formula does not compile: Unknown function \"NoSuchFunction\""},
      {"(1 + 2", "is refused: the formula does not compile: Missing \")\""},
      {"1 ++ * 2", "is refused: the formula does not compile: "},
  };
  std::vector<std::string> wrong;
  std::set<std::string> types;
  int checked = 0;
  for (const TMember& m : members_) {
    if (!KyFieldCapRec(m.Type).Formula || m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever)
      continue;
    types.insert(m.Class->objectName());
    for (const auto& row : rows) {
      ++checked;
      RefusedBySetDataAndData(m, row.Formula, row.Said, wrong);
    }
    // In a file: the load stops at the record, and the statement after it does not run.
    const std::string file = (test::TestFolder() / "formula.aux").string();
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    std::ofstream(file) << DataSection(m, "1 +") << "SCRIPT\n{\nSetData(Area, [AreaNum, AreaName], [1, \"Ran\"]);\n}\n";
    const std::string areaName = FieldText(*case_.GetObjectList(*case_.FindObjectClass("Area", false))->front(),
                                           *FindFieldTypeByVariableName("AreaName"), 0);
    if (Run("LoadAux(\"" + file + "\");\n") || error_.find("formula.aux, line 3: ") == std::string::npos ||
        FieldText(*m.Object, m.Type, m.Location) != before || areaName == "Ran")
      wrong.push_back(m.Name() + " in a file: " + error_);
  }
  EXPECT_EQ(types, (std::set<std::string>{"CustomExpression", "ModelExpression"}));
  ExpectNoneWrong(wrong, checked, "formulas");
}

// A record's variables may follow its formula: the formula is compiled once the whole record
// is applied. A blank formula changes nothing on an expression that has one; a custom
// expression needs one to be made, a model expression without one is 0.
TEST_F(FieldValueFamilies, AFormulaIsCompiledOverTheVariablesOfItsWholeRecord) {
  const TKyObject* bus = case_.GetObjectList(*case_.FindObjectClass("Bus", false))->front();
  const std::string busVariable = bus->BuildTaggedKeyText(true) + "<VAR>BusPUVolt</VAR>";
  const struct {
    const char* Type;
    const char* Key;  // an expression the record makes
    std::string Variable;
    const char* NewKey;  // one a record with a blank formula would make
    std::string StyleField;  // the style's field and value (none for a custom expression)
    std::string Style;
    // Why a new one with a blank formula is refused; none where a blank formula is 0.
    const char* BlankSaid;
  } rows[] = {
      {"CustomExpression", "Gen:1", "BusPUVolt", "Load:1", "", "", "The required fields can not be blank."},
      {"ModelExpression", "Fresh", busVariable, "Fresher", "CustomExpressionStyle, ", "\"Expression\", ", nullptr},
  };
  const std::uint16_t formula = *FindFieldTypeByVariableName("CustomExpressionString");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Type);
    const TKyObjectClass& cls = *case_.FindObjectClass(row.Type, false);
    const std::size_t count = case_.GetObjectList(cls)->size();
    const std::string key = std::string("\"") + row.Key + "\"";
    ASSERT_TRUE(Load(std::string("DATA (") + row.Type + ", [ObjectType, " + row.StyleField +
                     "CustomExpressionString, VariableName:6], CREATE)\n{\n" + key + ", " + row.Style +
                     "\"x7 * 2\", \"" + row.Variable + "\"\n}\n"))
        << error_;
    const std::vector<TKyObject*> objects = *case_.GetObjectList(cls);
    ASSERT_EQ(objects.size(), count + 1);
    TKyObject* made = nullptr;
    for (TKyObject* o : objects)
      if (FieldText(*o, formula, 0) == "x7 * 2") made = o;
    ASSERT_NE(made, nullptr);
    // A blank changes nothing on an expression that has a formula.
    EXPECT_TRUE(Run(std::string("SetData(") + row.Type + ", [ObjectType, CustomExpressionString], [" + key +
                    ", \"\"]);\n"))
        << error_;
    EXPECT_EQ(FieldText(*made, formula, 0), "x7 * 2");
    const bool created = Run(std::string("CreateData(") + row.Type + ", [ObjectType, " + row.StyleField +
                             "CustomExpressionString], [\"" + row.NewKey + "\", " + row.Style + "\"\"]);\n");
    EXPECT_EQ(created, row.BlankSaid == nullptr) << error_;
    if (row.BlankSaid) {
      EXPECT_NE(error_.find(row.BlankSaid), std::string::npos) << error_;
    }
    EXPECT_EQ(case_.GetObjectList(cls)->size(), count + (created ? 2 : 1));
    // The program's custom expressions outlive the case.
    if (auto* e = dynamic_cast<TCustomExpression*>(made); e && e->Owner() == KyProgramCustomExpressions())
      KyProgramCustomExpressions()->Remove(e);
  }
}

// A schedule subscription that names a schedule the case lacks (resolved only where its
// section ends) fails the load, naming the file, the section, the subscription and why; the
// case keeps the subscriptions it had, and a statement after it does not run.
TEST_F(FieldValueFamilies, ASubscriptionToWhatTheCaseLacksFailsTheLoad) {
  const struct {
    const char* Record;
    const char* Said;
  } rows[] = {
      {R"("other" "Area" 1 0 "" "OPFBGLoadMW" "NoSuchSchedule" "YES")",
       R"(SchedSubscription "OTHER" is refused: SchedName: the schedule "NOSUCHSCHEDULE" does not exist.)"},
  };
  const int before = case_.SchedSubscriptions().Count();
  ASSERT_GT(before, 0);
  const TKyObject* area = nullptr;
  for (const TMember& m : members_)
    if (m.Class->objectName() == "Area") area = m.Object;
  ASSERT_NE(area, nullptr);
  const std::uint16_t areaName = *FindFieldTypeByVariableName("AreaName");
  const std::string name = FieldText(*area, areaName, 0);
  const std::string file = (test::TestFolder() / "sub.aux").string();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Record);
    std::ofstream(file) << "DATA (SchedSubscription, [SchedSubscName, ObjectType, SOID1, SOID2, SOIDString, "
                           "SchedField, SchedName, SchedActive], AUXDEF)\n{\n"
                        << row.Record << "\n}\nSCRIPT\n{\nSetData(Area, [AreaNum, AreaName], [1, \"Ran\"]);\n}\n";
    EXPECT_FALSE(Run("LoadAux(\"" + file + "\");\n"));
    EXPECT_NE(error_.find("sub.aux, the DATA section of SchedSubscription (line 2): " + std::string(row.Said)),
              std::string::npos)
        << error_;
    EXPECT_EQ(case_.SchedSubscriptions().Count(), before);
    EXPECT_EQ(FieldText(*area, areaName, 0), name);
  }
}

// A value with a NUL after it (a field written by a program that ends its texts so) is no
// value of any field: SetData refuses it (as the DATA reader and the automation interface do,
// through the same check), naming the field, the value shown printably and why, and the field
// keeps its value.
TEST_F(FieldValueFamilies, AValueWithANulAfterItIsRefusedSayingWhy) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    if (m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever) continue;
    ++checked;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    const std::string value = before + std::string(1, '\0');
    const bool ran = Run(SetDataStatement(m, value));
    const std::string after = FieldText(*m.Object, m.Type, m.Location);
    const bool said = error_.find("\"" + before + "\\x00\" holds a control character") != std::string::npos ||
                      error_.find("\"" + before + "\\x00\" is not a number") != std::string::npos;
    if (ran || !said || after != before) wrong.push_back(m.Name() + ": " + (ran ? "taken" : error_));
  }
  EXPECT_GT(checked, 5000);
  ExpectNoneWrong(wrong, checked, "fields");
}


// A limit pair of the field table (a field X...Max or X...High beside X...Min or X...Low): a
// value that puts one past the other is kept, as the object keeps it, and SetData says so in
// the log, naming both fields and the other's value.
TEST_F(FieldValueFamilies, ALimitPutPastTheOtherOfItsPairIsSaid) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    const std::string name(KyFieldCapRec(m.Type).VariableName);
    const bool upper = name.ends_with("Max") || name.ends_with("High");
    if (!upper || KyFieldCapRec(m.Type).Kind != KyFieldKindReal ||
        m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever)
      continue;
    const std::string lowerName = name.ends_with("Max") ? name.substr(0, name.size() - 3) + "Min"
                                                        : name.substr(0, name.size() - 4) + "Low";
    const std::optional<std::uint16_t> lower = FindFieldTypeByVariableName(lowerName);
    if (!lower || m.Object->EnterAuthorityLevel(*lower, m.Location) == KyAuthorityNever) continue;
    const std::optional<double> low = StrictRealText(FieldText(*m.Object, *lower, m.Location));
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    if (!low || !StrictRealText(before)) continue;
    const std::string value = FormatRealRoundTrip(*low - 5);
    const bool ran = Run(SetDataStatement(m, value));
    if (!ran) continue;  // a bound of the field's own refuses it (its reason is the other tables')
    ++checked;
    const std::string said = "\"" + value + "\" lies below " + KyObjectFieldVariableName(*lower, m.Location);
    // (An object that moves the other limit with it, a reserve offer made by the write, holds
    // no pair past each other.)
    const bool past = StrictRealText(FieldText(*m.Object, m.Type, m.Location)).value_or(0) <
                      StrictRealText(FieldText(*m.Object, *lower, m.Location)).value_or(0);
    if (past != log_.Has(said)) wrong.push_back(m.Name() + " \"" + value + "\": " + (past ? "no warning" : "a warning"));
    Run(SetDataStatement(m, before));
  }
  EXPECT_GT(checked, 10);
  ExpectNoneWrong(wrong, checked, "upper limits");
}

// Whether the member is a real field a user writes that holds a number (not a whole one).
bool HoldsARealNumber(const TMember& m) {
  return KyFieldCapRec(m.Type).Kind == KyFieldKindReal && !HoldsWholeNumbers(m) &&
         m.Object->EnterAuthorityLevel(m.Type, m.Location) != KyAuthorityNever &&
         StrictRealText(FieldText(*m.Object, m.Type, m.Location));
}

// A number a real field refuses (every writable real field of every type, given a negative,
// a fraction and a large number) is refused with the reason its setter gives, the bound or the
// words it takes, never with a bare "is refused", and the field keeps its value.
TEST_F(FieldValueFamilies, ANumberARealFieldRefusesIsRefusedWithItsReason) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    if (!HoldsARealNumber(m)) continue;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    ++checked;
    for (const char* probe : {"-5", "0.5", "12345.5"}) {
      const std::string was = FieldText(*m.Object, m.Type, m.Location);
      if (Run(SetDataStatement(m, probe))) continue;
      const std::string after = FieldText(*m.Object, m.Type, m.Location);
      if (error_.find("\"" + std::string(probe) + "\" is refused; ") != std::string::npos || after != was)
        wrong.push_back(m.Name() + " \"" + probe + "\": " + error_ + (after != was ? " (now " + after + ")" : ""));
    }
    Run(SetDataStatement(m, before));
  }
  EXPECT_GT(checked, 3000);
  ExpectNoneWrong(wrong, checked, "real fields");
}

// The real fields whose shown value depends on the state of their object, not only on what
// was written: each with why. Every other writable real field of every type shows what a
// SetData gave it, or refuses it with its reason.
const std::map<std::string, std::string>& ShownByState() {
  static const std::map<std::string, std::string> fields = [] {
    std::map<std::string, std::string> t;
    for (const char* type : {"Branch", "Transformer", "LineShunt"})
      for (const char* field : {"LineMW", "LineMW:1", "LineMVR", "LineMVR:1"})
        t[std::string(type) + " " + field] = "the flow its buses' voltages give; a written flow is kept for a case "
                                             "read without its solution";
    for (const char* type : {"Branch", "Transformer", "LineShunt", "3WXFormer", "Gen", "Load"})
      t[std::string(type) + " OwnPercent"] = "the owners' shares are scaled to 100 percent together";
    t["ModelExpression CustomExpression"] = "the value of the model expression";
    return t;
  }();
  return fields;
}

// The relative precision of a single-precision number (two units of its last place): a field
// kept as a single shows a number within it of the number it was given.
constexpr double kSinglePrecision = 2.0 / (1 << 23);

// A number a real field takes, it shows: every writable real field of every type is given a
// whole number moved from its own, a negative, a fraction and a large number by SetData; a field
// that takes the number shows it (within the precision it keeps: a single's), and one that
// does not refuses it, never showing another number without a word. The fields whose value
// shows their object's state (ShownByState) aside.
TEST_F(FieldValueFamilies, ARealFieldShowsTheNumberItTakes) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    if (!HoldsARealNumber(m) || ShownByState().count(m.Name())) continue;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    const std::optional<double> present = StrictRealText(before);
    ++checked;
    for (const std::string& probe : {FormatRealRoundTrip(std::trunc(*present) + 7), std::string("-5"), std::string("0.5"),
                                     std::string("12345.5")}) {
      if (!Run(SetDataStatement(m, probe))) continue;
      // The text SaveData writes.
      const std::string shown(TrimBlankView(
          m.Object->SGGetField(m.Type, m.Location, 0, static_cast<std::uint8_t>(KyRoundTripDecimals))));
      const std::optional<double> x = StrictRealText(shown);
      const double given = *StrictRealText(probe);
      if (!x || std::fabs(*x - given) > kSinglePrecision * std::max(1.0, std::fabs(given))) wrong.push_back(m.Name() + " \"" + probe + "\": taken, shows " + shown);
    }
    Run(SetDataStatement(m, before));
  }
  EXPECT_GT(checked, 3000);
  ExpectNoneWrong(wrong, checked, "real fields");
}

// An option's refusal says why: every whole-number field of every options type given 99 and
// -1, and every text field given a word no option knows, either takes the value or refuses it
// with its reason, never a bare refusal or "does not take this number"; a setting refused as
// "not a valid ... setting" names the settings it takes ("(0, 1 or 2)"), and every word a
// refusal names is taken; the option keeps its value.
TEST_F(FieldValueFamilies, AnOptionRefusesAValueNamingWhatItTakes) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    const std::uint16_t kind = KyFieldCapRec(m.Type).Kind;
    if (!m.Class->objectName().ends_with("_Options") || m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever ||
        (kind != KyFieldKindInteger && kind != KyFieldKindText))
      continue;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    const std::vector<std::string> probes =
        kind == KyFieldKindInteger ? std::vector<std::string>{"99", "-1"} : std::vector<std::string>{"Nowhere"};
    for (const std::string& probe : probes) {
      if (Run(SetDataStatement(m, probe))) {
        Run(SetDataStatement(m, before));
        continue;
      }
      ++checked;
      const std::string named = KyObjectFieldVariableName(m.Type, m.Location) + ": \"" + probe + "\" is refused: ";
      const std::size_t at = error_.find(named);
      std::string reason = at == std::string::npos ? "" : error_.substr(at + named.size());
      for (std::size_t v = reason.find(probe); v != std::string::npos; v = reason.find(probe)) reason.erase(v, probe.size());
      const std::vector<std::string> words = QuotedWords(reason);
      // A setting refused as "not a valid ... setting" names the settings it takes.
      const bool generic = reason.rfind("; the field keeps its value") == 0 ||
                           reason.rfind("the field does not take this number", 0) == 0 ||
                           (reason.find("not a valid") != std::string::npos &&
                            std::none_of(reason.begin(), reason.end(),
                                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
      if (at == std::string::npos || generic || FieldText(*m.Object, m.Type, m.Location) != before) {
        wrong.push_back(m.Name() + " \"" + probe + "\": " + error_);
        continue;
      }
      if (kind == KyFieldKindText)
        for (const std::string& word : words)
          if (!Run(SetDataStatement(m, word))) wrong.push_back(m.Name() + " \"" + word + "\", a word it names: " + error_);
      Run(SetDataStatement(m, before));
    }
  }
  EXPECT_GT(checked, 60);
  ExpectNoneWrong(wrong, checked, "option refusals");
}

// The refusals the field tables above check by kind, each with the reason and bound a user
// reads, and the values the same fields take.
TEST_F(FieldValueFamilies, RefusalsNameTheirReasonAndTheTrueBound) {
  const struct {
    const char* Statement;
    bool Taken;
    const char* Said;
  } rows[] = {
      {"SetData(Transient_Options, [TSOResultsMemoryLimitMB], [-1]);", false,
       "TSOResultsMemoryLimitMB: \"-1\" is refused: the limit is a whole number of megabytes from 0 to 2147483647"},
      {"SetData(Gen, [BusNum, GenID, OwnerNum:3], [1, \"1\", 50]);", false,
       "OwnerNum:3: \"50\" is refused: the unit has 1 owner; the next owner it can take is OwnerNum:1"},
      {"SetData(Branch, [BusNum, BusNum:1, LineCircuit, SeriesCapStatus], [1, 2, \"1\", \"Maybe\"]);", false,
       "SeriesCapStatus: \"Maybe\" is refused: the field takes \"Bypassed\" or \"Not Bypassed\""},
      {"SetData(PVCurve_Options, [PVCMinStep], [0.0001]);", false,
       "PVCMinStep: \"0.0001\" is refused: Minimum Step Size must be 0.1 MW or greater. The field holds per unit "
       "of the 100 MVA system base: 0.001 or greater;"},
      {"SetData(PVCurve_Options, [PVCMinStep], [0.001]);", true, ""},
      {"SetData(PVCurve_Options, [PVCMinStep], [0.002]);", true, ""},
      {"SetData(ATC_Options, [ATC_SolMethod], [99]);", false,
       "ATC_SolMethod: \"99\" is refused: 99 not a valid ATC solution method setting (0 single linear step, 1 "
       "iterated linear, 2 iterated linear then full contingency solution)"},
      {"SetData(Bus, [BusNum, ZoneNum], [1, -0]);", false, "ZoneNum: \"-0\" is refused"},
      {"SetData(Area, [AreaNum, CustomInteger], [1, 50.5]);", false, "CustomInteger: \"50.5\" is not a whole number"},
      {"SetData(Bus, [BusNum, BusVoltLim, BusVoltLimHigh], [1, \"YES\", -5]);", false,
       "BusVoltLimHigh: \"-5\" is refused: a voltage limit is a number of 0 or more (per unit)"},
      {"SetData(Bus, [BusNum, BusMaxVoltageCTGDiff], [1, 5]);", false,
       "BusMaxVoltageCTGDiff: \"5\" is refused: the field is read-only"},
      {"SetData(Area, [AreaNum, 3WXFNum], [1, 4]);", false, "3WXFNum: \"4\" is refused: the field is read-only"},
      {"SetData(Area, [AreaNum, 3WXFNum], [1, 4.5]);", false, "3WXFNum: \"4.5\" is not a whole number"},
      {"SetData(Bus, [BusNum, BusStatus], [1, \"Maybe\"]);", false, "BusStatus: \"Maybe\" is refused: the field is read-only"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Statement);
    EXPECT_EQ(Run(std::string(row.Statement) + "\n"), row.Taken) << error_;
    if (!row.Taken) {
      EXPECT_NE(error_.find(row.Said), std::string::npos) << error_;
    }
  }
}


// Refusals of the families above, each as a user reads it, with the reason and the bound:
// a real field that would clamp or drop the number, a blank yes-or-no value, a setting of a
// colour map the style lacks, a value a record keeps none of or shows from another, a
// whole-number field that would show another number (by SetData and by a DATA record).
TEST_F(FieldValueFamilies, AFieldThatWouldHoldAnotherNumberSaysWhy) {
  const struct {
    const char* Member;
    const char* Value;
    const char* Said;
  } rows[] = {
      {"DCTransmissionLine DCMargin", "5",
       "DCMargin: \"5\" is refused: the margin is a fraction of the current order from 0 to 1; the field keeps its value."},
      {"DCTransmissionLine DCLRTR", "-5",
       "DCLRTR: \"-5\" is refused: a transformer ratio is 0.01 or more (a smaller one is taken as 1); the field keeps its "
       "value."},
      {"MTDCConverter MTDCConvMargin", "-5",
       "MTDCConvMargin: \"-5\" is refused: the margin is a fraction of the current order from 0 to 1; the field keeps "
       "its value."},
      {"Tes_Environment_Options SEOMaxArchiveFileNum", "300",
       "SEOMaxArchiveFileNum: \"300\" is refused: the number of archive files kept is a whole number from 0 to 255; the "
       "field keeps its value."},
      {"OPF_Options SCOPFOuterLoopType", "300",
       "SCOPFOuterLoopType: \"300\" is refused: the option holds a whole number from 0 to 255; the field keeps its "
       "value."},
      {"Bus BusVoltLim", "",
       "BusVoltLim: \"\" is refused: a blank is neither yes nor no; the field takes \"YES\" or \"NO\"; the field keeps "
       "its value."},
      // A colour map's settings change only a map the style has.
      {"GeoDataViewStyle ColorMapBrightness:1", "0.5",
       "ColorMapBrightness:1: \"0.5\" is refused: the style has no fill colour map; ColorMapName:1 names one first;"},
      {"GeoDataViewStyle ColorMapBrightness:2", "-0.5",
       "ColorMapBrightness:2: \"-0.5\" is refused: the style has no second fill colour map; ColorMapName:2 names one "
       "first;"},
      {"GeoDataViewStyle ContourValue", "5",
       "ContourValue: \"5\" is refused: the style has no line colour map; ColorMapName names one first;"},
      // A machine on a generator shows the inertia of its kinetic energy.
      {"MachineModel_GEN_BPA_MMG2 TSH", "7.5",
       "TSH: \"7.5\" is refused: on a generator the inertia is the kinetic energy TSEMWS ("},
      // The record names an eleventh parameter and keeps ten.
      {"GenOtherModel_LCFB1 TSPmwset", "5",
       "TSPmwset: \"5\" is refused: the GenOtherModel_LCFB1 record keeps 10 parameters and no value of this one; it shows "
       "0;"},
      {"DefDrawBus SOSize", "-5", "SOSize: \"-5\" is refused: Size must be greater than 0;"},
      {"DefDrawArea SOHeight", "0", "SOHeight: \"0\" is refused: Height must be greater than 0;"},
      {"DefDrawLineTransformer SOXFMRSize", "-5", "SOXFMRSize: \"-5\" is refused: XFMR Size must be greater than 0;"},
      {"DefDrawMSLine SOPercent", "120.5",
       "SOPercent: \"120.5\" is refused: Symbol Length must be greater than 0 and smaller than 100;"},
      {"Transformer XFMVABase", "0", "XFMVABase: \"0\" is refused: a transformer's base of 0 is taken as the system base (100 MVA);"},
      {"Transformer XFNominalKV", "0", "XFNominalKV: \"0\" is refused: a nominal voltage of 0 is taken as the bus's own ("},
      {"3WXFormer XFMVABase:1", "-5", "XFMVABase:1: \"-5\" is refused: a winding pair's MVA base is a number greater than 0;"},
      {"Ctg_Options ConvergenceTol", "0",
       "ConvergenceTol: \"0\" is refused: the make-up power tolerance is a number greater than 0 (per unit of the system "
       "MVA base); 0 or below keeps the present one;"},
      {"Tes_Solution_Options ConvergenceTol:1", "-5",
       "ConvergenceTol:1: \"-5\" is refused: the island-based AGC tolerance is a number greater than 0 (per unit of the "
       "system MVA base); while UseAreaPartsMakeUpPower is 0, 0 or below keeps the present one;"},
      // A number a setter keeps otherwise: the bound or the cause, never only that it keeps it.
      {"Branch LineTap", "0", "LineTap: \"0\" is refused: a tap ratio of 0 is no ratio; the tap is a number other than 0;"},
      {"Transformer LineX:1", "0",
       "LineX:1: \"0\" is refused: a reactance nearer 0 than 0.00001 per unit of the system base is taken as 0.00001;"},
      {"Transformer XFXLDCRCC", "0",
       "XFXLDCRCC: \"0\" is refused: the compensating reactance is never nearer 0 than 0.0001 per unit; a smaller one is "
       "taken as 0.0001 with its sign;"},
      {"Gen GenXLDCRCC", "-0.00005", "GenXLDCRCC: \"-0.00005\" is refused: the compensating reactance is never nearer 0"},
      {"Gen GenRMPCT", "0",
       "GenRMPCT: \"0\" is refused: a share of the remote bus's vars below 0.00001 percent is taken as 0.00001;"},
      {"Load OPFOperatingResourceMax", "-5",
       "OPFOperatingResourceMax: \"-5\" is refused: an operating resource maximum of 0 or less stands for the device's "
       "own MW maximum, which the field shows;"},
      {"Direction DirNum", "0.5", "DirNum: \"0.5\" is refused: the field holds whole numbers;"},
      {"SchedSubscription SchedShiftDay", "12345.5", "SchedShiftDay: \"12345.5\" is refused: the field holds whole numbers;"},
      {"PlotSeries SOWidth", "0.5", "SOWidth: \"0.5\" is refused: the field holds whole numbers;"},
      {"UC_Options TimeStep", "0.5", "TimeStep: \"0.5\" is refused: the field holds whole numbers;"},
      {"Transient_Options TimeStep", "12345.5", "TimeStep: \"12345.5\" is refused: the largest time step is 2147.483647 s;"},
      {"TSSchedule SchedPeriod", "-5",
       "SchedPeriod: \"-5\" is refused: the days of a time span are a whole number of 0 or more (the sign is dropped);"},
      {"TSSchedule SchedPeriod:1", "99",
       "SchedPeriod:1: \"99\" is refused: the hours of a time span are a whole number from 0 to 23 (a larger one is taken "
       "as 23);"},
      {"SchedSubscription SchedShiftTime:2", "99",
       "SchedShiftTime:2: \"99\" is refused: the minutes of a time span are a whole number from 0 to 59 (a larger one is "
       "taken as 59);"},
      {"KyFormOptions SOScalar", "12345.5", "SOScalar: \"12345.5\" is refused: the size scalar is a number from 0 to 100;"},
      {"KyFormOptions MinScreenFontSize", "-5",
       "MinScreenFontSize: \"-5\" is refused: the minimum screen font size is a whole number of 0 or more;"},
      {"SupplementalData Latitude", "99",
       "Latitude: \"99\" is refused: a latitude is a number of degrees from -90 to 90; another shows no position;"},
      {"SupplementalData Longitude", "-12345.5",
       "Longitude: \"-12345.5\" is refused: a longitude is a number of degrees from -180 to 180; another shows no "
       "position;"},
      {"MTDCConverter MTDCConvXFRat", "0",
       "MTDCConvXFRat: \"0\" is refused: a transformer ratio is 0.01 or more (a smaller one is taken as 1);"},
      {"DefDrawBus VoltGaugeColor", "-5",
       "VoltGaugeColor: \"-5\" is refused: a colour is a number of 0 or more; a negative one keeps the colour;"},
      {"KyFormOptions SOColor:1", "-5",
       "SOColor:1: \"-5\" is refused: a colour is a number of 0 or more; a negative one keeps the colour;"},
      // A number that names no owner, bus or substation: the element keeps the one it has.
      {"Bus OwnerNum", "0", "OwnerNum: \"0\" is refused: an owner number is a whole number from 1 to 32767;"},
      {"Load OwnerNum", "-5", "OwnerNum: \"-5\" is refused: an owner number is a whole number from 1 to 65535;"},
      {"3WXFormer BusNum3W:1", "99",
       "BusNum3W:1: \"99\" is refused: a three-winding transformer's buses are those its windings were made with; no "
       "field moves them;"},
      {"Transformer OwnerNum", "-5",
       "OwnerNum: \"-5\" is refused: an owner number is a whole number from 1 to 32767; 0 or less takes away an "
       "owner of the branch's own, and it has none: it belongs to its from bus's owner;"},
      {"Gen GenRegNum", "99", "GenRegNum: \"99\" is refused: the case has no bus 99; the element keeps the bus it has;"},
      {"Shunt SSRegNum", "-5",
       "SSRegNum: \"-5\" is refused: a bus number is a whole number of 1 or more; the element keeps the bus it has;"},
      {"FactsDevice BusNum:1", "99",
       "BusNum:1: \"99\" is refused: the case has no bus 99; the element keeps the bus it has;"},
      {"Bus SubNum", "0",
       "SubNum: \"0\" is refused: a substation number is a whole number of 1 or more; a blank takes the bus out of "
       "its substation;"},
      // A number a count, a table or a mode holds otherwise.
      {"Transformer XFTableNum", "-5",
       "XFTableNum: \"-5\" is refused: an impedance correction table number is a whole number of 0 (no table) or "
       "more; a negative one names no table;"},
      {"Gen GenCostCurvePoints", "0",
       "GenCostCurvePoints: \"0\" is refused: A piecewise linear cost curve must have at least one point;"},
      {"Shunt SSBlockNumSteps:2", "-5",
       "SSBlockNumSteps:2: \"-5\" is refused: a block's steps are a whole number from 0 to 32767; a negative one is "
       "taken as 0;"},
      {"CustomFieldDescription CustomMaxOfType", "-5",
       "CustomMaxOfType: \"-5\" is refused: the number of fields of a type is a whole number from 0 to 100000; a "
       "negative one keeps the count, a larger one is taken as 100000;"},
      {"CustomCaseInfo SOFontSize", "0",
       "SOFontSize: \"0\" is refused: a font size is a whole number of 1 or more; a smaller one is taken as 1;"},
      {"CustomCaseInfo CaseInfoRowHeight", "-5",
       "CaseInfoRowHeight: \"-5\" is refused: a row height is a whole number of pixels from 2 to 32767; a smaller one "
       "is ignored, a larger one taken as 32767;"},
      {"CustomCaseInfo FontColor", "-5",
       "FontColor: \"-5\" is refused: a colour is a number of 0 or more; a negative one is taken as 0 (black);"},
      {"Ctg_Options CTGFullSaveTypes", "-5",
       "CTGFullSaveTypes: \"-5\" is refused: the result types saved are the bits of a 16-bit word: a whole number "
       "from 0 to 65535;"},
      {"GEMotor GEStatus", "-5", "GEStatus: \"-5\" is refused: the field holds a whole number from 0 to 255;"},
      {"FactsDevice FACTSMode", "-5",
       "FACTSMode: \"-5\" is refused: the control mode is a whole number from 0 (disabled) to 255; a negative one is "
       "taken as 0;"},
      {"Interface IntNum", "-5",
       "IntNum: \"-5\" is refused: an interface's number is a whole number of 0 or more; a negative one is kept "
       "without its sign;"},
      {"MTDCConverter MTDCConvDCBase", "-5",
       "MTDCConvDCBase: \"-5\" is refused: the DC base is the AC base (230 kV) times the transformer ratio, which is "
       "0.01 or more: a DC base below 2.3 kV sets the ratio to 1;"},
      {"PVCurve_Options PVCPowerFac", "99",
       "PVCPowerFac: \"99\" is refused: a power factor is a number from 0 to 1; one above 1 is read as a percentage "
       "(99 as 0.99);"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Member);
    const auto m = std::find_if(members_.begin(), members_.end(), [&](const TMember& x) { return x.Name() == row.Member; });
    ASSERT_NE(m, members_.end());
    const std::string before = FieldText(*m->Object, m->Type, m->Location);
    EXPECT_FALSE(Run(SetDataStatement(*m, row.Value)));
    EXPECT_NE(error_.find(row.Said), std::string::npos) << error_;
    EXPECT_EQ(FieldText(*m->Object, m->Type, m->Location), before);
    // A DATA record that gives a whole-number field the number says the same reason: the
    // record is refused and the field keeps its value, or (a default drawing or display option
    // set, whose record stands) the refusal is logged.
    if (KyFieldCapRec(m->Type).Kind == KyFieldKindInteger && InDataHeader(*m)) {
      if (!Load(DataSection(*m, row.Value))) {
        EXPECT_NE(error_.find(row.Said), std::string::npos) << error_;
        EXPECT_EQ(FieldText(*m->Object, m->Type, m->Location), before);
      } else {
        EXPECT_NE(Logged().find(row.Said), std::string::npos) << Logged();
      }
    }
  }
}

// A display option set's negative MW fill colour is its "no fill": SetData and a DATA record
// take it without a word, the fill goes off and the colour shows white; a colour of 0 or more
// turns the fill on again with that colour.
TEST_F(FieldValueFamilies, ADisplaySetsNegativeFillColourTurnsTheFillOffWithoutAWord) {
  const auto member = [&](const std::string& name) {
    const auto m = std::find_if(members_.begin(), members_.end(), [&](const TMember& x) { return x.Name() == name; });
    EXPECT_NE(m, members_.end()) << name;
    return m == members_.end() ? TMember{} : *m;
  };
  const TMember fill = member("KyFormOptions SOFillColor");
  const TMember use = member("KyFormOptions SOUseFillColor:1");
  ASSERT_TRUE(fill.Object && use.Object);
  const struct {
    const char* Value;
    const char* Shown;
    const char* Used;
  } rows[] = {{"255", "255", "YES"}, {"-5", "16777215", "NO"}, {"0", "0", "YES"}, {"-1", "16777215", "NO"}};
  for (const bool data : {false, true}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(data ? "DATA " : "SetData ") + row.Value);
      EXPECT_TRUE(data ? Load(DataSection(fill, row.Value)) : Run(SetDataStatement(fill, row.Value))) << error_;
      EXPECT_EQ(Logged().find("refused"), std::string::npos) << Logged();
      EXPECT_EQ(FieldText(*fill.Object, fill.Type, fill.Location), row.Shown);
      EXPECT_EQ(FieldText(*use.Object, use.Type, use.Location), row.Used);
    }
  }
}

// The reason of a refusal that names neither a bound nor a cause: none, or the field "does
// not take this number" or "would hold" another "instead".
bool GivesAGenericReason(const std::string& error) {
  return error.find("\" is refused; the field keeps its value") != std::string::npos ||
         error.find("the field does not take this number") != std::string::npos ||
         (error.find("the field would hold ") != std::string::npos && error.find(" instead") != std::string::npos);
}

// Every refusal of a number says its true reason: every writable number field of every type
// that shows a number is given a negative, a zero, a fraction, a whole number and a large
// fraction by SetData; a number it does not take is refused naming its bound or its cause,
// never only with a generic text, and the field keeps its value.
TEST_F(FieldValueFamilies, EveryRefusalOfANumberSaysItsTrueReason) {
  std::vector<std::string> wrong;
  int checked = 0;
  for (const TMember& m : members_) {
    const std::uint16_t kind = KyFieldCapRec(m.Type).Kind;
    if ((kind != KyFieldKindReal && kind != KyFieldKindInteger) ||
        m.Object->EnterAuthorityLevel(m.Type, m.Location) == KyAuthorityNever)
      continue;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    if (!StrictRealText(TrimBlankView(before))) continue;
    ++checked;
    for (const char* probe : {"-5", "0", "0.5", "99", "12345.5"}) {
      const std::string was = FieldText(*m.Object, m.Type, m.Location);
      if (Run(SetDataStatement(m, probe))) continue;
      const std::string after = FieldText(*m.Object, m.Type, m.Location);
      if (after != was) wrong.push_back(m.Name() + " \"" + probe + "\": refused, now " + after + ": " + error_);
      if (GivesAGenericReason(error_)) wrong.push_back(m.Name() + " \"" + probe + "\": " + error_);
    }
    Run(SetDataStatement(m, before));
  }
  EXPECT_GT(checked, 3800);
  ExpectNoneWrong(wrong, checked, "number fields");
}

// What SaveData writes of a record, LoadAux reads back to the same texts: every writable field
// of every type is given, in one pass, a blank where it is text (its own text otherwise) and,
// in another, a changed text; the type's records are written by SaveData with every such
// field, read back into the case and written again, and the two files are the same.
// The types whose records the format cannot tell apart, each with its reason; and every type
// of the generic list of a model family (..._Generic): the records of an element's models of
// the family share the element's key, which names one record, and its model type is no field
// of the list.
const std::map<std::string, std::string>& SaveDataNotReadBack() {
  static const std::map<std::string, std::string> types = [] {
    std::map<std::string, std::string> t;
    t["MWTransaction"] = "transactions between the same two areas share their key (AreaNum, AreaNum:1), and "
                         "the type has no field of its own that tells them apart";
    return t;
  }();
  return types;
}

TEST_F(FieldValueFamilies, WhatSaveDataWritesLoadAuxReadsBackToTheSameTexts) {
  std::vector<std::string> wrong;
  int checked = 0;
  const std::string first = (test::TestFolder() / "saved.aux").string();
  const std::string again = (test::TestFolder() / "again.aux").string();
  std::map<std::string, std::vector<TMember>> byType;
  for (const TMember& m : members_)
    if (m.Object->EnterAuthorityLevel(m.Type, m.Location) != KyAuthorityNever && InDataHeader(m))
      byType[m.Class->objectName()].push_back(m);
  for (auto& entry : byType) {
    const std::string& type = entry.first;
    std::vector<TMember>& fields = entry.second;
    if (SaveDataNotReadBack().count(type) || type.find("_Generic") != std::string::npos) continue;
    std::string names;
    for (const TMember& m : fields) names += ", " + KyObjectFieldVariableName(m.Type, m.Location);
    for (const bool blank : {true, false}) {
      // (A read, or a write of some fields, may make the type's records anew: the object is
      // looked up again before each use.)
      const auto firstObject = [&]() -> TKyObject* {
        const auto objects = case_.GetObjectList(*fields.front().Class);
        return objects && !objects->empty() ? objects->front() : nullptr;
      };
      for (TMember& m : fields) {
        if (!(m.Object = firstObject())) break;
        const std::string own = FieldText(*m.Object, m.Type, m.Location);
        if (KyFieldCapRec(m.Type).Kind == KyFieldKindText) Run(SetDataStatement(m, blank ? "" : own + "Z"));
      }
      if (!(fields.front().Object = firstObject())) break;
      checked += static_cast<int>(fields.size());
      const auto [keys, values] = FieldsAndValues(fields.front(), "");
      (void)values;
      const std::string keyNames = keys.substr(0, keys.rfind(", ") == std::string::npos ? 0 : keys.rfind(", "));
      const std::string statement = "SaveData(\"%s\", AUXCSV, " + type + ", [" + keyNames + names + "], [], \"\");\n";
      const auto saveTo = [&](const std::string& file) {
        std::string text = statement;
        text.replace(text.find("%s"), 2, file);
        return Run(text);
      };
      if (!saveTo(first)) {
        wrong.push_back(type + " SaveData: " + error_);
        break;
      }
      const std::string written = ReadText(first);
      if (!Run("LoadAux(\"" + first + "\");\n")) {
        wrong.push_back(type + (blank ? " (blanks)" : " (changed texts)") + ": " + error_);
        continue;
      }
      if (!saveTo(again) || ReadText(again) != written)
        wrong.push_back(type + (blank ? " (blanks)" : " (changed texts)") + " reads back otherwise:\n" + written +
                        "\n" + ReadText(again));
    }
  }
  EXPECT_GT(checked, 8000);
  ExpectNoneWrong(wrong, checked, "fields");
}


// SaveData writes a number computed from singles (a unit's room to lower its vars) with the
// fewest digits that read back to it, a name holding a Latin-1 byte (as an 8-bit file gave it)
// as its UTF-8 letter, never the raw byte, and an option's blank text as the blank it is.
TEST_F(FieldValueFamilies, SaveDataWritesTheFewestDigitsAndNoRawByte) {
  const std::string file = (test::TestFolder() / "saved.aux").string();
  ASSERT_TRUE(Run("SetData(Gen, [BusNum, GenID, GenAVRAble, GenMVRMin, GenMVRMax, GenMVR], [3, \"1\", \"YES\", -100, 200, "
                  "47.3]);\n"))
      << error_;
  ASSERT_TRUE(Run("SaveData(\"" + file + "\", AUXCSV, Gen, [BusNum, GenID, GenMaxVarDec, GenMaxVarInc], [], \"\");\n"))
      << error_;
  const std::string saved = ReadText(file);
  EXPECT_NE(saved.find("3,\"1\",147.3,152.7"), std::string::npos) << saved;
  case_.GetBusByNumber(1)->SetName("Caf\xE9");
  ASSERT_TRUE(Run("SaveData(\"" + file + "\", AUXCSV, Bus, [BusNum, BusName], [], \"\");\n")) << error_;
  const std::string names = ReadText(file);
  EXPECT_NE(names.find("1,\"Caf\xC3\xA9\""), std::string::npos) << names;
  EXPECT_EQ(names.find("Caf\xE9\""), std::string::npos);
  // The QV options' blank output folder (the current one) stays blank, written and read back.
  ASSERT_TRUE(Run("SetData(QVCurve_Options, [qvOutputDir], [\"\"]);\nSaveData(\"" + file +
                  "\", AUXCSV, QVCurve_Options, [qvOutputDir], [], \"\");\nLoadAux(\"" + file + "\");\n"))
      << error_;
  EXPECT_NE(ReadText(file).find("\n\"\"\n"), std::string::npos) << ReadText(file);
  EXPECT_EQ(TQVOptions::getqvOutputDir(), "");
}

// The number SaveData writes of the member's first object (its types' objects are written
// in list order, the first object's record first), as written; empty where none is.
std::string SavedNumber(const std::string& written) {
  const std::size_t open = written.find("{\n");
  if (open == std::string::npos) return {};
  const std::size_t start = open + 2;
  const std::string line = written.substr(start, written.find('\n', start) - start);
  const std::size_t comma = line.rfind(',');
  return std::string(TrimBlankView(comma == std::string::npos ? line : line.substr(comma + 1)));
}

// A short decimal a real field takes is written by SaveData as the shortest text that reads
// back to the value the field holds: every writable real field of every type is given 120.5
// and 0.1 by SetData. Where the text written is not the number given but within a single's
// precision of it (the field keeps a single), the number given and the text written, each set
// again, give the same value: the number given was the shorter text of it.
TEST_F(FieldValueFamilies, SaveDataWritesAShortDecimalAFieldTookAsTheShortestTextOfItsValue) {
  std::vector<std::string> wrong;
  int checked = 0;
  const std::string file = (test::TestFolder() / "short.aux").string();
  // A zero-sequence X within 5 decimals of a branch's estimate leaves the branch without data
  // of its own, showing the estimate: 0.1 is that of the case's first branches.
  const std::set<std::string> estimates = {"Branch BranchSeqX", "Transformer BranchSeqX", "LineShunt BranchSeqX"};
  for (const TMember& m : members_) {
    if (!HoldsARealNumber(m) || ShownByState().count(m.Name()) || !InDataHeader(m)) continue;
    const std::string before = FieldText(*m.Object, m.Type, m.Location);
    const auto [fields, values] = FieldsAndValues(m, "");
    (void)values;
    const auto saved = [&, &fields = fields]() {
      Run("SaveData(\"" + file + "\", AUXCSV, " + m.Class->objectName() + ", [" + fields + "], [], \"\");\n");
      return SavedNumber(ReadText(file));
    };
    for (const char* text : {"120.5", "0.1"}) {
      const std::string probe = text;
      if (!Run(SetDataStatement(m, probe))) continue;
      ++checked;
      const std::string written = saved();
      const std::optional<double> x = StrictRealText(written);
      const double given = *StrictRealText(probe);
      if (!x) {
        wrong.push_back(m.Name() + " \"" + probe + "\": written " + written);
        continue;
      }
      if (*x == given || std::fabs(*x - given) > kSinglePrecision * given || (probe == "0.1" && estimates.count(m.Name())))
        continue;
      Run(SetDataStatement(m, written));
      const std::string again = saved();
      Run(SetDataStatement(m, probe));
      if (saved() == again) wrong.push_back(m.Name() + " \"" + probe + "\": written " + written);
    }
    Run(SetDataStatement(m, before));
  }
  EXPECT_GT(checked, 3000);
  ExpectNoneWrong(wrong, checked, "real fields");
}

// A curve's points (every field named like GenBidMW, on every type that offers one, with the
// fields of its points beside it: GenBidMWHR): what each location of each shows.
std::string CurveText(const TKyObjectClass& cls, TKyObject& object, const std::string& mwField, TPowerSystem& ps) {
  std::string text;
  for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    if (!KyObjectFieldVariableName(type, 0).starts_with(mwField) || cls.SGGetFieldAvail(type, 0, highest, &ps).empty())
      continue;
    for (int loc = 0; loc <= highest; ++loc)
      if (const std::string shown = FieldText(object, type, loc); !shown.empty())
        text += KyObjectFieldVariableName(type, loc) + "=" + shown + " ";
  }
  return text;
}

// A refused statement or record that wrote a point of a curve (every field named like GenBidMW,
// on every type that offers one) leaves the curve as it was: no point it appended stays, and
// every point keeps its MW and price. Refused are a statement that appends a point beside a
// value of a read-only field; a statement and a DATA record that append one beside a status
// word the type does not take; and, where the type refuses it, a point far past the curve's
// end, by SetData and by a DATA record.
TEST_F(FieldValueFamilies, ARefusedWriteOfACurvePointLeavesTheCurveAsItWas) {
  std::vector<std::string> wrong;
  std::set<std::string> types;
  int checked = 0;
  int farRefused = 0;
  for (const TMember& m : members_) {
    const std::string field = KyObjectFieldVariableName(m.Type, 0);
    if (m.Location != 0 || !field.ends_with("BidMW")) continue;
    types.insert(m.Class->objectName());
    const std::size_t wrongBefore = wrong.size();
    int highest = 0;
    m.Class->SGGetFieldAvail(m.Type, 0, highest, &case_);
    // Two points at least; a location past the end shows nothing or 0.
    for (int loc = 0; loc < 2; ++loc)
      ASSERT_TRUE(Run(SetDataStatement({m.Class, m.Object, m.Type, loc}, std::to_string(10 * (loc + 1)))))
          << m.Name() << ": " << error_;
    int points = 2;
    while (points <= highest && StrictRealText(FieldText(*m.Object, m.Type, points)).value_or(0) != 0) ++points;
    const std::string before = CurveText(*m.Class, *m.Object, field, case_);
    const auto curveChanged = [&](const std::string& how) {
      if (const std::string now = CurveText(*m.Class, *m.Object, field, case_); now != before)
        wrong.push_back(m.Name() + " " + how + ": " + error_ + " (now " + now + ")");
    };
    // A point appended at the end beside a read-only value.
    const auto readOnly = std::find_if(members_.begin(), members_.end(), [&](const TMember& r) {
      return r.Class == m.Class && r.Object->EnterAuthorityLevel(r.Type, r.Location) == KyAuthorityNever;
    });
    ASSERT_NE(readOnly, members_.end()) << m.Name();
    auto [fields, values] = FieldsAndValues({m.Class, m.Object, m.Type, points}, "250");
    fields += ", " + KyObjectFieldVariableName(readOnly->Type, readOnly->Location);
    values += ", \"" + OtherText(*readOnly) + "\"";
    ++checked;
    if (Run("SetData(" + m.Class->objectName() + ", [" + fields + "], [" + values + "]);\n"))
      wrong.push_back(m.Class->objectName() + " with a read-only value: taken");
    curveChanged(KyObjectFieldVariableName(m.Type, points) + " with a read-only value");
    // A point appended at the end beside a status word the type does not take, by SetData and
    // by a DATA record.
    const auto status = std::find_if(members_.begin(), members_.end(), [&](const TMember& r) {
      return r.Class == m.Class && std::string_view(KyFieldCapRec(r.Type).VariableName).ends_with("Status") &&
             KyFieldCapRec(r.Type).Kind == KyFieldKindText && r.Object->EnterAuthorityLevel(r.Type, r.Location) != KyAuthorityNever;
    });
    if (status != members_.end()) {
      auto [statusFields, statusValues] = FieldsAndValues({m.Class, m.Object, m.Type, points}, "250");
      statusFields += ", " + KyObjectFieldVariableName(status->Type, status->Location);
      statusValues += ", \"Maybe\"";
      ++checked;
      if (Run("SetData(" + m.Class->objectName() + ", [" + statusFields + "], [" + statusValues + "]);\n"))
        wrong.push_back(m.Class->objectName() + " with a status word it does not take: taken");
      curveChanged(KyObjectFieldVariableName(m.Type, points) + " with a status word, SetData");
      if (InDataHeader(m)) {
        ++checked;
        if (Load("DATA (" + m.Class->objectName() + ", [" + statusFields + "], AUXCSV)\n{\n" + statusValues + "\n}\n"))
          wrong.push_back(m.Class->objectName() + " DATA with a status word it does not take: taken");
        curveChanged(KyObjectFieldVariableName(m.Type, points) + " with a status word, DATA");
      }
    }
    // A point far past the end, which the type may take as the next point.
    const TMember far{m.Class, m.Object, m.Type, highest};
    if (!Run(SetDataStatement(far, "250"))) {
      ++checked;
      ++farRefused;
      curveChanged(far.Name() + " SetData");
      if (InDataHeader(m) && !Load(DataSection(far, "250"))) {
        ++checked;
        curveChanged(far.Name() + " DATA");
      }
    }
    if (wrong.size() != wrongBefore) wrong.push_back("  was " + before);
  }
  EXPECT_GE(types.size(), 3u);
  EXPECT_GE(farRefused, 1);
  EXPECT_GE(checked, 2 * static_cast<int>(types.size()));
  ExpectNoneWrong(wrong, checked, "refused curve points");
}

}  // namespace field_value_families_test
}  // namespace ky
