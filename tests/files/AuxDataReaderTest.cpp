// The DATA and SCRIPT section reader and the DATA section writer on a small data model of
// their own, so that each rule (creation options, keys, authority, SUBDATA hand-off, quoting,
// bounds) shows without the case's element rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/AuxGrammar.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace aux_data_reader_test {

constexpr std::uint16_t kNum = 1;     // BusNum: key
constexpr std::uint16_t kName = 2;    // BusName: secondary key
constexpr std::uint16_t kValue = 3;   // BusPUVolt: editable
constexpr std::uint16_t kFixed = 5;   // BusNomVolt: read-only
constexpr std::uint16_t kArea = 33;   // AreaNum: required to create

class TPointClass : public TKyObjectClass {
 public:
  TPointClass() : TKyObjectClass(TKyObjectClassSpec{"TAuxTestPoint", &TKyObject::StaticClass(), {}, {}, {}}) {}
};
const TPointClass& PointClass() {
  static const TPointClass cls;
  return cls;
}

class TItem;
class TItemClass : public TKyObjectClass {
 public:
  TItemClass();
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList l;
    l.AddField(kArea, 0);
    return l;
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return {&PointClass()}; }
};

class TItem : public TKyObject {
 public:
  static const TItemClass& StaticClass() {
    static const TItemClass cls;
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  IKyObjectDataModel* GetDataModel() const override { return Model; }

  // A name is refused when another item holds it, or this one (as some element types do).
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  bool PassesOverRefusedFileValue(std::uint16_t fieldType, int, std::string_view) const override {
    return PassesOverNames && fieldType == kName;
  }

  // The name's rule passes over a name the item does not take.
  bool PassesOverNames = false;
  int Number = 0;
  std::string Name;
  double Value = 0;
  double Fixed = 7;
  int Area = 0;
  std::vector<std::string> Points;
  IKyObjectDataModel* Model = nullptr;
};

TItemClass::TItemClass()
    : TKyObjectClass(TKyObjectClassSpec{
          "TAuxTestItem",
          &TKyObject::StaticClass(),
          {KyIntegerField<TItem>(kNum, &TItem::Number, KyAuthorityKeyField),
           KyTextField<TItem>(kName, &TItem::Name), KyRealField<TItem>(kValue, &TItem::Value),
           KyRealField<TItem>(kFixed, &TItem::Fixed, KyAuthorityNever),
           KyIntegerField<TItem>(kArea, &TItem::Area)},
          {{kNum, 0}},
          {{kName, 0}}}) {}

class TTestModel : public TKyGenericDataModel {
 public:
  void GetObjectClasses(TKyClassList& list) const override {
    TKyGenericDataModel::GetObjectClasses(list);
    list.push_back(&TItem::StaticClass());
  }
  int GetMaxAuthorityLevel() const override { return MaxLevel; }
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override {
    return &cls == &TItem::StaticClass() ? ItemLevel : TKyGenericDataModel::GetClassAuthorityLevel(cls);
  }
  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                std::string& errorText, bool& created,
                                std::uint8_t& creationMode) override {
    created = false;
    if (keys.Class != &TItem::StaticClass())
      return TKyGenericDataModel::FindOrCreateObject(keys, values, errorText, created, creationMode);
    const std::string& key = KyRecordValue(values, keys.KeyPositions[0]);
    for (auto& item : Items)
      if (keys.LookupKind == KyLookupPrimaryKey ? std::to_string(item->Number) == key
                                                 : item->Name == key)
        return item.get();
    if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
    auto item = std::make_unique<TItem>();
    item->Model = this;
    if (keys.LookupKind == KyLookupPrimaryKey)
      item->Number = std::stoi(key);
    else
      item->Name = key;
    Items.push_back(std::move(item));
    created = true;
    return Items.back().get();
  }
  bool DeleteObject(TKyObject* object) override {
    const auto at = std::find_if(Items.begin(), Items.end(), [object](const auto& item) { return item.get() == object; });
    if (at == Items.end()) return TKyGenericDataModel::DeleteObject(object);
    Items.erase(at);
    return true;
  }
  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls,
                                                               std::uint8_t, const TKyObject*) override {
    if (&cls != &TItem::StaticClass()) return std::nullopt;
    std::vector<TKyObject*> list;
    for (auto& item : Items) list.push_back(item.get());
    return list;
  }
  TItem* Find(int number) {
    for (auto& item : Items)
      if (item->Number == number) return item.get();
    return nullptr;
  }

  int MaxLevel = 100;
  int ItemLevel = 100;
  std::vector<std::unique_ptr<TItem>> Items;
};

bool TItem::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                        int location) {
  if (fieldType == kName && Model) {
    for (const auto& item : static_cast<TTestModel*>(Model)->Items)
      if (item->Name == value) return false;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// A user who answers every question with one result.
class TAnsweringSink : public test::TBoxOnlySink {
 public:
  explicit TAnsweringSink(int answer) : answer_(answer) {}
  int ShowMessageBox(const TKyMessageBoxRequest&) override {
    ++Asked;
    return answer_;
  }
  int Asked = 0;

 private:
  int answer_;
};

class TSinkScope {
 public:
  explicit TSinkScope(IKyMessageSink* sink) : former_(SetKyMessageSink(sink)) {}
  ~TSinkScope() { SetKyMessageSink(former_); }

 private:
  IKyMessageSink* former_;
};

// The point blocks: one point per line; a line "BAD" refuses the block there.
void RegisterPointHandler() {
  TAuxSubDataHandler h;
  h.OwnerClass = &TItem::StaticClass();
  h.SubDataClass = &PointClass();
  h.Write = [](const TKyObject& o, char, int indent) {
    const auto& item = static_cast<const TItem&>(o);
    std::vector<std::string> lines;
    if (item.Points.empty()) return lines;
    lines.push_back(FormatAuxSubDataOpenLine("AuxTestPoint", indent));
    for (const std::string& p : item.Points) lines.push_back(std::string(indent + 2, ' ') + AuxQuoteValue(p));
    lines.push_back(FormatAuxSubDataCloseLine(indent));
    return lines;
  };
  h.Read = [](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink*) {
    auto& item = static_cast<TItem&>(o);
    item.Points.clear();
    std::string line;
    while (source.ReadStatement(line)) {
      if (IsAuxSubDataCloseLine(line)) return true;
      if (line == "BAD") return false;
      const std::vector<std::string> v = AuxSplitValues(line, delimiter);
      if (!v.empty()) item.Points.push_back(v[0]);
    }
    return false;
  };
  RegisterAuxSubDataHandler(std::move(h));
}

struct TLoad {
  bool Ok = false;
  std::string Error;
  TAuxLoadResult Result;
};

TLoad Load(TTestModel& model, const std::string& text, test::TRecordingLog* log = nullptr,
           TAuxLoadOptions options = {}) {
  RegisterPointHandler();
  TLoad r;
  TKyGenericDataModel* m = &model;
  r.Ok = LoadAuxDataText(text, m, r.Error, log, options, &r.Result);
  return r;
}

std::string WriteItems(TTestModel& model, int form) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  options.Form = form;
  options.DefaultWidth = 12;
  options.DefaultDecimals = 6;
  TSGFieldList fields;
  for (std::uint16_t f : {kNum, kName, kValue, kFixed, kArea}) fields.AddField(f, 0);
  std::vector<TKyObject*> objects;
  for (auto& item : model.Items) objects.push_back(item.get());
  RegisterPointHandler();
  EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, model, error, options, objects, &fields,
                                                   TItem::StaticClass()))
      << error;
  return out.str();
}

TEST(AuxDataReader, CreationOptionsAndKeys) {
  struct Case {
    const char* name;
    std::string text;
    std::uint8_t defaultMode;
    int answer;  // the user's answer to a creation question (0: no user)
    int created;
    int refused;
    int asked;
    // A section that was to create a record and could not, or that creates nothing and does
    // not find one, fails the load once it is read; a creation the user declined does not.
    bool ok = true;
  } cases[] = {
      {"create", "DATA (AuxTestItem, [BusNum, AreaNum, BusPUVolt], CREATE)\n{\n1, 5, 1.5\n2, 5, 2\n}\n",
       KyCreateNever, 0, 2, 0, 0},
      {"never", "DATA (AuxTestItem, [BusNum AreaNum], NOCREATE)\n{\n1 5\n}\n", KyCreateWithoutAsking, 0, 0,
       1, 0, false},
      {"default", "DATA (AuxTestItem, [BusNum AreaNum])\n{\n1 5\n}\n", KyCreateNever, 0, 0, 1, 0, false},
      {"required missing: look up only", "DATA (AuxTestItem, [BusNum BusPUVolt], CREATE)\n{\n1 5\n}\n",
       KyCreateWithoutAsking, 0, 0, 1, 0, false},
      {"required blank", "DATA (AuxTestItem, [BusNum AreaNum], CREATE)\n{\n1 \"\"\n}\n",
       KyCreateWithoutAsking, 0, 0, 1, 0, false},
      {"ask, automation default Yes to All", "DATA (AuxTestItem, [BusNum AreaNum], ASK)\n{\n1 5\n2 5\n}\n",
       KyCreateNever, 0, 2, 0, 0},
      {"ask, No to All", "DATA (AuxTestItem, [BusNum AreaNum], ASK)\n{\n1 5\n2 5\n}\n", KyCreateNever,
       KyResultNoToAll, 0, 2, 1},
      {"ask, Yes each", "DATA (AuxTestItem, [BusNum AreaNum], ASK)\n{\n1 5\n2 5\n}\n", KyCreateNever,
       KyResultYes, 2, 0, 2},
      {"secondary key", "DATA (AuxTestItem, [BusName AreaNum])\n{\n\"North\" 5\n}\n", KyCreateWithoutAsking,
       0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    TTestModel model;
    TAnsweringSink sink(c.answer);
    TSinkScope scope(c.answer ? &sink : nullptr);
    TAuxLoadOptions options;
    options.DefaultCreateMode = c.defaultMode;
    const TLoad r = Load(model, c.text, nullptr, options);
    EXPECT_EQ(r.Ok, c.ok) << c.name << ": " << r.Error;
    EXPECT_EQ(r.Result.Created, c.created) << c.name;
    EXPECT_EQ(r.Result.Refused, c.refused) << c.name;
    EXPECT_EQ(sink.Asked, c.asked) << c.name;
    EXPECT_EQ(static_cast<int>(model.Items.size()), c.created) << c.name;
  }
}

TEST(AuxDataReader, FoundRecordsGetTheirFieldsAndAnUnusableSectionStopsTheFile) {
  TTestModel model;
  test::TRecordingLog log;
  TLoad r = Load(model,
                 "DATA (AuxTestItem, [BusNum, AreaNum, BusPUVolt, BusName, BusNomVolt])\n{\n"
                 "1, 5, 1.25, \"A\", 99\n"
                 "}\n"
                 "DATA (AuxTestItem, [BusNum, AreaNum, BusPUVolt, BusName, BusNomVolt])\n{\n"
                 "1, 6, @AreaNum, \"@BusNum\", 99\n"
                 "}\n",
                 &log);
  ASSERT_TRUE(r.Ok) << r.Error;
  ASSERT_EQ(model.Items.size(), 1u);
  const TItem& item = *model.Items[0];
  EXPECT_EQ(item.Area, 6);
  // "@" names another field of the same object, as written so far (fields go in list order).
  EXPECT_DOUBLE_EQ(item.Value, 6.0);
  EXPECT_EQ(item.Name, "1");
  EXPECT_DOUBLE_EQ(item.Fixed, 7.0);  // read-only: never written
  EXPECT_EQ(r.Result.Records, 2);
  // A section the reader cannot use (a header with an unknown field, a field list without a
  // whole key, an object type no type has) is not read, and the load fails at it: nothing of
  // it, and nothing after it, changes the model.
  const struct {
    const char* Header;
    const char* Said;
  } unusable[] = {
      {"DATA (AuxTestItem, [BusNum, AreaNum, NoSuchField])\n{\n1, 8, 3\n}\n",
       "Variable name 'NoSuchField' is not defined for AuxTestItem objects (line 1)."},
      {"DATA (AuxTestItem, [AreaNum, BusPUVolt])\n{\n8, 3\n}\n",
       "The DATA section of AuxTestItem cannot name its objects: the field list holds none of the key fields BusNum "
       "(or BusName) that name one AuxTestItem object; it is not read (line 1)."},
      {"DATA (AuxTestItm, [BusNum, AreaNum])\n{\n1, 8\n}\n",
       "Unknown object type \"AuxTestItm\": its DATA section is not read (line 1)."},
  };
  for (const auto& row : unusable) {
    SCOPED_TRACE(row.Header);
    log.Clear();
    r = Load(model, std::string(row.Header) + "DATA (AuxTestItem, [BusNum, AreaNum])\n{\n1, 9\n}\n", &log);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, row.Said);
    EXPECT_EQ(log.Count(row.Said), 1);
    EXPECT_EQ(item.Area, 6);
    EXPECT_EQ(r.Result.Records, 0);
  }
}

TEST(AuxDataReader, AuthorityRefusesCreationButNotUpdates) {
  TTestModel model;
  model.MaxLevel = 1000;  // e.g. Run mode
  model.ItemLevel = 100;
  auto existing = std::make_unique<TItem>();
  existing->Number = 1;
  model.Items.push_back(std::move(existing));
  test::TRecordingLog log;
  const TLoad r = Load(model, "DATA (AuxTestItem, [BusNum AreaNum BusPUVolt], CREATE)\n{\n1 4 0.5\n2 4 0.5\n}\n", &log);
  // The record that could not be made fails the load; the one found is updated.
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error.rfind("Could not create AuxTestItem '2'", 0), 0u) << r.Error;
  EXPECT_EQ(model.Items.size(), 1u);
  EXPECT_EQ(model.Items[0]->Area, 4);
  EXPECT_EQ(r.Result.Refused, 1);
  EXPECT_EQ(log.Count("Could not create AuxTestItem '2'"), 1);
}

// A value of a number field that is no number refuses its whole record (nothing of it is
// applied, nothing is made); the section is read to its end, and then the load fails with the
// first such record (the file, the line, the object type and the field by its name): the
// sections after it are not read.
TEST(AuxDataReader, ANumberThatIsNoNumberRefusesItsRecordAndFailsTheLoad) {
  const struct {
    const char* Record;
    const char* Field;
  } rows[] = {
      {"2, 5, 0.0x24", "BusPUVolt"},
      {"2x, 5, 1.5", "BusNum"},
      {"2, 5.5.5, 1.5", "AreaNum"},
      {"2, 5, abc", "BusPUVolt"},
  };
  const std::string folder = ky::test::TestFolder() / ("ky_aux_garbled_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string name = folder + "/garbled.aux";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Record);
    std::ofstream(name, std::ios::binary) << "DATA (AuxTestItem, [BusNum, AreaNum, BusPUVolt], CREATE)\n{\n1, 5, 1.5\n"
                                          << row.Record << "\n3, 5, @AreaNum\n3, 5, INF\n}\n"
                                          << "DATA (AuxTestItem, [BusNum, AreaNum, BusPUVolt], CREATE)\n{\n4, 5, 1.5\n}\n";
    TTestModel model;
    TKyGenericDataModel* m = &model;
    std::string error;
    TAuxLoadResult result;
    EXPECT_FALSE(LoadAuxDataFile(name, m, error, nullptr, {}, &result));
    EXPECT_EQ(error.rfind(name + ", line 4: AuxTestItem record, " + row.Field + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("is not a number."), std::string::npos) << error;
    // Records 1 and 3 (a reference is a number of a kind) are made, and the section after the
    // refused record is not read; the infinite value, a number no field holds, is refused as well.
    EXPECT_EQ(model.Items.size(), 2u);
    EXPECT_EQ(model.Find(4), nullptr);
    EXPECT_EQ(model.Find(2), nullptr);
    EXPECT_EQ(result.Refused, 2);
  }
  std::filesystem::remove_all(folder);
}

// A value the object refuses refuses its record, named with the file, the line and the field:
// an object made for it goes again, the section's other records are read, and the load fails
// there. A key value that found the object, or a value the field shows already, that the
// object refuses to take again is no refusal.
TEST(AuxDataReader, ARefusedValueRefusesItsRecordAndFailsTheLoad) {
  TTestModel model;
  auto held = std::make_unique<TItem>();
  held->Model = &model;
  held->Number = 9;
  held->Name = "Held";
  model.Items.push_back(std::move(held));
  test::TRecordingLog log;
  const TLoad r = Load(model,
                       "DATA (AuxTestItem, [BusNum, BusName, BusPUVolt, AreaNum], CREATE)\n{\n1, \"Held\", 0.5, 4\n"
                       "2, \"Free\", 0.7, 4\n9, \"Held\", 0.8, 4\n}\n"
                       "DATA (AuxTestItem, [BusName, BusPUVolt])\n{\n\"Held\", 0.9\n}\n",
                       &log);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Error.find("line 3: AuxTestItem record, BusName: \"Held\" is refused; the field keeps its value."),
            std::string::npos)
      << r.Error;
  EXPECT_EQ(model.Find(1), nullptr);
  EXPECT_EQ(model.Find(2)->Name, "Free");
  EXPECT_EQ(model.Find(9)->Value, 0.8);
}

// A field whose own rule passes over a value it does not take keeps its value, logged with
// the file, the line and the field; the record's other values are applied and the load goes
// on and succeeds. Past a hundred such values, one line says that more are not listed.
TEST(AuxDataReader, AValueAFieldPassesOverIsLoggedAndReadingGoesOn) {
  TTestModel model;
  for (const auto& [number, name] : {std::pair<int, const char*>{8, "Held"}, {9, "Nine"}}) {
    auto item = std::make_unique<TItem>();
    item->Model = &model;
    item->Number = number;
    item->Name = name;
    item->PassesOverNames = true;
    model.Items.push_back(std::move(item));
  }
  test::TRecordingLog log;
  TLoad r = Load(model, "DATA (AuxTestItem, [BusNum, BusName, BusPUVolt])\n{\n9, \"Held\", 0.6\n}\n", &log);
  EXPECT_TRUE(r.Ok) << r.Error;
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("line 3: AuxTestItem record, BusName: \"Held\" is refused; the field keeps its value."),
            std::string::npos)
      << log.lines[0];
  EXPECT_EQ(model.Find(9)->Name, "Nine");
  EXPECT_EQ(model.Find(9)->Value, 0.6);

  constexpr int listed = 100;
  // One section a record: a section names each object once.
  std::string many;
  for (int n = 0; n < listed + 5; ++n) many += "DATA (AuxTestItem, [BusNum, BusName])\n{\n9, \"Held\"\n}\n";
  log.Clear();
  r = Load(model, many, &log);
  EXPECT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Result.Records, listed + 5);
  EXPECT_EQ(log.Count("is refused; the field keeps its value."), listed);
  EXPECT_EQ(log.Count("More values are refused"), 1);
  EXPECT_EQ(log.lines.size(), static_cast<std::size_t>(listed + 1));
}

TEST(AuxDataReader, RefusedSubDataBlocksAreLoggedAndReadingGoesOn) {
  TTestModel model;
  test::TRecordingLog log;
  const TLoad r = Load(model,
                       "DATA (AuxTestItem, [BusNum AreaNum], CREATE)\n{\n"
                       "1 5\n"
                       "  <SUBDATA AuxTestPoint>\n  \"p1\"\n  BAD\n  \"p2\"\n  }\n  </SUBDATA>\n"
                       "2 5\n"
                       "  <SUBDATA NoSuchBlock>\n  1 2 3\n  }\n  </SUBDATA>\n"
                       "  <SUBDATA AuxTestPoint>\n  // c\n  \"q1\"\n  \"q2\"\n  </SUBDATA>\n"
                       "3 5\n"
                       "}\n"
                       "DATA (AuxTestItem, [BusNum AreaNum])\n{\n4 5\n}\n",
                       &log);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(model.Items.size(), 4u);
  EXPECT_EQ(model.Find(1)->Points, std::vector<std::string>{"p1"});
  EXPECT_EQ(model.Find(2)->Points, (std::vector<std::string>{"q1", "q2"}));
  EXPECT_EQ(log.Count("AuxTestPoint"), 1);
  EXPECT_EQ(log.Count("NoSuchBlock"), 1);

  // A block that never closes is an error, not a silent swallow of the file.
  TTestModel other;
  const TLoad open = Load(other, "DATA (AuxTestItem, [BusNum AreaNum], CREATE)\n{\n1 5\n<SUBDATA AuxTestPoint>\n\"x\"\n}\n");
  EXPECT_FALSE(open.Ok);
  EXPECT_NE(open.Error.find("</SUBDATA>"), std::string::npos);
}

TEST(AuxDataReader, HostileNamesRoundTripAsData) {
  const std::string hostile =
      "Q \"x\", y // z } {\n}\n<SUBDATA AuxTestPoint>\n</SUBDATA>\nSCRIPT\n{\nQuit;\n}\nDATA (AuxTestItem, [BusNum])";
  for (int form : {AuxFormAuxDef, AuxFormAuxCsv}) {
    TTestModel source;
    for (int n : {1, 2}) {
      auto item = std::make_unique<TItem>();
      item->Number = n;
      item->Name = n == 1 ? hostile : "plain";
      item->Area = 9;
      item->Value = -0.125;
      item->Points = {hostile, "} "};
      source.Items.push_back(std::move(item));
    }
    const std::string text = WriteItems(source, form);
    TTestModel target;
    test::TRecordingLog log;
    bool ran = false;
    const TAuxScriptRunner former = SetAuxScriptRunner(
        [&](TKyGenericDataModel*&, const TScriptStatementList&, IKyLogSink*, std::string&) {
          ran = true;
          return true;
        });
    const TLoad r = Load(target, text, &log);
    SetAuxScriptRunner(former);
    ASSERT_TRUE(r.Ok) << r.Error << "\n" << text;
    EXPECT_FALSE(ran);
    EXPECT_EQ(r.Result.Sections, 1);
    ASSERT_EQ(target.Items.size(), 2u) << text;
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(target.Items[k]->Name, source.Items[k]->Name);
      EXPECT_EQ(target.Items[k]->Area, 9);
      EXPECT_DOUBLE_EQ(target.Items[k]->Value, -0.125);
      EXPECT_EQ(target.Items[k]->Points, source.Items[k]->Points);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  }
}

TEST(AuxDataReader, ScriptSectionsAreParsedAndHandedToTheRunner) {
  TTestModel model;
  const std::string text =
      "SCRIPT First\n{\nDoThis(1, \"a}b\");\nDoThat;\n}\n"
      "DATA (AuxTestItem, [BusNum AreaNum], CREATE)\n{\n1 5\n}\n"
      "SCRIPT Second {\nLast(\n \"x\");\n}\n";
  std::vector<std::string> seen;
  const TAuxScriptRunner former = SetAuxScriptRunner(
      [&](TKyGenericDataModel*&, const TScriptStatementList& list, IKyLogSink*, std::string&) {
        for (const auto& s : list) seen.push_back(s->CommandWord + "/" + std::to_string(s->Arguments.size()));
        return true;
      });
  TLoad r = Load(model, text);
  EXPECT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(seen, (std::vector<std::string>{"DoThis/2", "DoThat/0", "Last/1"}));
  EXPECT_EQ(r.Result.ScriptStatements, 3);

  // By section name and kind.
  seen.clear();
  TTestModel second;
  TAuxLoadOptions options;
  options.SectionName = "second";
  r = Load(second, text, nullptr, options);
  EXPECT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(seen, std::vector<std::string>{"Last/1"});
  EXPECT_TRUE(second.Items.empty());
  seen.clear();
  options.SectionName.clear();
  options.SectionKinds = AuxSectionData;
  r = Load(second, text, nullptr, options);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(second.Items.size(), 1u);

  // A syntax error stops the file with the parser's message.
  r = Load(second, "SCRIPT\n{\nBroken(;\n}\n");
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Error.empty());
  // Without a runner every command is unknown, and says so.
  SetAuxScriptRunner({});
  test::TRecordingLog log;
  r = Load(second, "SCRIPT\n{\nSolvePowerFlow;\n}\n", &log);
  SetAuxScriptRunner(former);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Error.find("\"SolvePowerFlow\"."), std::string::npos);
  // The error is the caller's to report; the reader's log stays for record events.
  EXPECT_EQ(log.Count("\"SolvePowerFlow\"."), 0);
}

TEST(AuxDataReader, MalformedFilesAndHostileCountsAreRefused) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"text before a section", "1 2 3\n"},
      {"no opener", "DATA (AuxTestItem, [BusNum])\n1\n}\n"},
      {"no closer", "DATA (AuxTestItem, [BusNum AreaNum], CREATE)\n{\n1 5\n"},
      {"next section before the closer", "DATA (AuxTestItem, [BusNum])\n{\n1\nDATA (AuxTestItem, [BusNum])\n{\n}\n"},
      {"line over the bound", "DATA (AuxTestItem, [BusNum AreaNum], CREATE)\n{\n1 5 " +
                                  std::string(AuxMaxStatementLength, 'x') + "\n}\n"},
      {"quote open to the end", "DATA (AuxTestItem, [BusName AreaNum], CREATE)\n{\n\"never closed 5\n"},
  };
  for (const Case& c : cases) {
    TTestModel model;
    const TLoad r = Load(model, c.text);
    EXPECT_FALSE(r.Ok) << c.name;
    EXPECT_FALSE(r.Error.empty()) << c.name;
  }
  // A record with more values than the bound is refused; the section goes on, then fails.
  std::string many = "DATA (AuxTestItem, [BusNum AreaNum], CREATE)\n{\n1 5";
  for (std::size_t i = 0; i < AuxMaxRecordValues; ++i) many += " 0";
  many += "\n2 5\n}\n";
  TTestModel model;
  const TLoad r = Load(model, many);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Error.find("values and is ignored"), std::string::npos) << r.Error;
  EXPECT_EQ(r.Result.Refused, 1);
  EXPECT_EQ(model.Items.size(), 1u);
}

TEST(AuxDataWriter, SubDataWriteModeAndKeysInFront) {
  TTestModel model;
  auto item = std::make_unique<TItem>();
  item->Number = 3;
  item->Area = 1;
  item->Points = {"p"};
  model.Items.push_back(std::move(item));
  std::vector<TKyObject*> objects{model.Items[0].get()};
  TSGFieldList fields;
  fields.AddField(kValue, 0);  // neither the key nor the required field
  for (int mode : {0, 1, 2}) {
    RegisterPointHandler();
    TAuxSubDataHandler h = *FindAuxSubDataHandler(TItem::StaticClass(), PointClass());
    h.WriteMode = [mode](const TKyObject&) { return mode; };
    RegisterAuxSubDataHandler(h);
    TAnsweringSink no(KyResultNo);
    TSinkScope scope(mode == 2 ? &no : nullptr);
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, model, error, {}, objects, &fields,
                                                     TItem::StaticClass()));
    const std::string text = out.str();
    EXPECT_EQ(text.find("<SUBDATA") != std::string::npos, mode == 0) << mode << text;
    EXPECT_NE(text.find("[BusNum AreaNum BusPUVolt]"), std::string::npos) << text;
    EXPECT_EQ(no.Asked, mode == 2 ? 1 : 0);
  }
  RegisterPointHandler();  // back to the plain handler
}


// A user who picks one button of the Overwrite / Append / Cancel question.
class TThreeOptionSink : public TAnsweringSink {
 public:
  explicit TThreeOptionSink(int choice) : TAnsweringSink(KyResultNone), choice_(choice) {}
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest&) override {
    ++Asked;
    return choice_;
  }

 private:
  int choice_;
};

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AuxDataWriter, OpenForOutputAsksOverwriteAppendOrCancel) {
  const std::string name =
      (ky::test::TestFolder() / ("auxcore_open_" + std::to_string(::getpid()) + ".aux")).string();
  std::filesystem::remove(name);
  std::string error;
  {
    std::ofstream f;
    ASSERT_TRUE(TCustomAuxFileData::OpenAuxFileForOutput(f, name, error)) << error;
    f << "first\n";
  }
  struct Case {
    int choice;  // -1: no user (automation): overwrite
    bool opened;
    const char* after;
  } cases[] = {{1, true, "first\n\nmore\n"}, {2, false, "first\n\nmore\n"}, {-1, true, "more\n"}, {0, true, "more\n"}};
  for (const Case& c : cases) {
    TThreeOptionSink sink(c.choice);
    TSinkScope scope(c.choice >= 0 ? &sink : nullptr);
    std::ofstream f;
    EXPECT_EQ(TCustomAuxFileData::OpenAuxFileForOutput(f, name, error), c.opened) << c.choice;
    if (c.opened) f << "more\n";
    if (!c.opened) {
      EXPECT_TRUE(error.empty());
    }
    f.close();
    EXPECT_EQ(ReadAll(name), c.after) << c.choice;
  }
  std::filesystem::remove(name);
  std::ofstream f;
  EXPECT_FALSE(TCustomAuxFileData::OpenAuxFileForOutput(f, "/nonexistent-dir/x/y.aux", error));
  EXPECT_EQ(error.rfind("The following error occurred while trying to open the file for output: ", 0), 0u)
      << error;
}

}  // namespace aux_data_reader_test
}  // namespace ky
