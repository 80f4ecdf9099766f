#include "objects/KyGenericDataModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyDataModel.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/KyObjectTestTypes.h"
#include "objects/ModeFlags.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace ky_generic_data_model_test {

using test::FtBusName;
using test::FtBusNum;
using test::FtGenID;

// ---- Test object types ----

// A class whose objectName calls are counted (to see the one-entry cache at work).
class TCountingClass : public TKyObjectClass {
 public:
  using Factory = std::unique_ptr<TKyObject> (*)();
  TCountingClass(TKyObjectClassSpec spec, Factory factory,
                 std::vector<const TKyObjectClass*> subData = {}, bool noLabels = false)
      : TKyObjectClass(std::move(spec)),
        factory_(factory),
        subData_(std::move(subData)),
        noLabels_(noLabels) {}
  std::string objectName() const override {
    ++nameCalls;
    return TKyObjectClass::objectName();
  }
  std::unique_ptr<TKyObject> NewInstance() const override {
    return factory_ ? factory_() : nullptr;
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return subData_; }
  bool ExcludedFromLabels() const override { return noLabels_; }

  mutable int nameCalls = 0;

 private:
  Factory factory_;
  std::vector<const TKyObjectClass*> subData_;
  bool noLabels_;
};

// The records of the test models: a number, a name and an ID.
class TRecord : public TKyObject {
 public:
  explicit TRecord(const TKyObjectClass& cls) : cls_(cls) {}
  ~TRecord() override { BeforeDestruction(); }
  const TKyObjectClass& Class() const override { return cls_; }
  IKyObjectDataModel* GetDataModel() const override { return model; }

  int number = 0;
  std::string name;
  std::string id;
  IKyObjectDataModel* model = nullptr;

 private:
  const TKyObjectClass& cls_;
};

TKyObjectClassSpec RecordSpec(const char* className, std::vector<TKyFieldAddress> primary,
                              std::vector<TKyFieldAddress> secondary) {
  TKyObjectClassSpec s;
  s.ClassName = className;
  s.Parent = &TKyObject::StaticClass();
  s.Fields.push_back(KyIntegerField(FtBusNum, &TRecord::number, KyAuthorityKeyField));
  s.Fields.push_back(KyTextField(FtBusName, &TRecord::name));
  s.Fields.push_back(KyTextField(FtGenID, &TRecord::id, KyAuthorityKeyField));
  s.PrimaryKeyFields = std::move(primary);
  s.SecondaryKeyFields = std::move(secondary);
  return s;
}

const TCountingClass& BidCurveClass();
const TCountingClass& BusClass();
const TCountingClass& GenClass();

template <const TCountingClass& (*C)()>
std::unique_ptr<TKyObject> MakeRecord() {
  return std::make_unique<TRecord>(C());
}

// "BidCurve" is only a SUBDATA type of Bus.
const TCountingClass& BidCurveClass() {
  static const TCountingClass cls(RecordSpec("TBidCurve", {{FtBusNum, 0}}, {}), nullptr);
  return cls;
}
// Bus: primary key number, secondary key name.
const TCountingClass& BusClass() {
  static const TCountingClass cls(RecordSpec("TBus", {{FtBusNum, 0}}, {{FtBusName, 0}}),
                                  &MakeRecord<BusClass>, {&BidCurveClass()});
  return cls;
}
// Gen: primary keys bus number and ID, secondary key its name alone.
const TCountingClass& GenClass() {
  static const TCountingClass cls(
      RecordSpec("TGen", {{FtBusNum, 0}, {FtGenID, 0}}, {{FtBusName, 0}}), &MakeRecord<GenClass>);
  return cls;
}
// Area takes no labels; Load and Zone only fill the registry.
const TCountingClass& AreaClass() {
  static const TCountingClass cls(RecordSpec("TArea", {{FtBusNum, 0}}, {}), nullptr, {}, true);
  return cls;
}
const TCountingClass& LoadClass() {
  static const TCountingClass cls(RecordSpec("TLoad", {{FtBusNum, 0}, {FtGenID, 0}}, {}), nullptr);
  return cls;
}
const TCountingClass& ZoneClass() {
  static const TCountingClass cls(RecordSpec("TZone", {{FtBusNum, 0}}, {}), nullptr);
  return cls;
}

// ---- A case-like model ----

// The generic model with records found by key values and made under the creation check, as
// the case does; demands 100 in Edit mode and 1000 in Run mode unless a maximum level is set.
class TTestCase : public TKyGenericDataModel {
 public:
  explicit TTestCase(TKyClassList types = {&AreaClass(), &BusClass(), &GenClass(), &LoadClass(),
                                           &ZoneClass()})
      : types_(std::move(types)) {
    levels[&BusClass()] = 100;
    levels[&GenClass()] = 1000;
  }
  ~TTestCase() override { records.clear(); }

  void GetObjectClasses(TKyClassList& list) const override {
    TKyGenericDataModel::GetObjectClasses(list);
    list.insert(list.end(), types_.begin(), types_.end());
  }
  int GetMaxAuthorityLevel() const override {
    return maxLevel ? *maxLevel : (IsRunMode() ? 1000 : 100);
  }
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override {
    const int base = TKyGenericDataModel::GetClassAuthorityLevel(cls);
    if (base != KyAuthorityNever) return base;
    const auto it = levels.find(&cls);
    return it == levels.end() ? KyAuthorityNever : it->second;
  }

  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                std::string& errorText, bool& created,
                                std::uint8_t& creationMode) override {
    TKyObject* found = TKyGenericDataModel::FindOrCreateObject(keys, values, errorText, created,
                                                        creationMode);
    if (found || keys.LookupKind == KyLookupLabel ||
        std::find(types_.begin(), types_.end(), keys.Class) == types_.end())
      return found;
    lookups.push_back(keys.LookupKind);
    const std::vector<TKyFieldAddress> fields = keys.LookupKind == KyLookupPrimaryKey
                                                    ? keys.Class->GetPrimaryKeyFields()
                                                    : keys.Class->GetSecondaryKeyFields();
    const int count = std::min<int>(keys.KeyCount, static_cast<int>(fields.size()));
    for (const auto& r : records) {
      if (&r->Class() != keys.Class) continue;
      bool match = count > 0;
      for (int k = 0; k < count && match; ++k)
        match = keys.KeyPositions[k] >= 0 &&
                TrimCopy(r->SGGetField(fields[k].FieldType, fields[k].Location, 6, 4)) ==
                    TrimCopy(KyRecordValue(values, keys.KeyPositions[k]));
      if (match) return r.get();
    }
    if (!CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
    TRecord& r = Add(*keys.Class);
    for (int k = 0; k < count; ++k)
      r.PutData(fields[k].FieldType, KyRecordValue(values, keys.KeyPositions[k]),
                fields[k].Location);
    created = true;
    return &r;
  }

  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls,
                                                               std::uint8_t kind,
                                                               const TKyObject* filter) override {
    if (auto base = TKyGenericDataModel::GetFilteredObjectList(cls, kind, filter)) return base;
    std::vector<TKyObject*> list;
    for (const auto& r : records)
      if (&r->Class() == &cls && PassesFilterKind(*r, kind, filter)) list.push_back(r.get());
    return list;
  }

  // As the case: the base first, then the authority test, then its own records.
  bool DeleteObject(TKyObject* object) override {
    if (TKyGenericDataModel::DeleteObject(object)) return true;
    if (!object || !HasDeletionAuthority(object->Class())) return false;
    for (auto it = records.begin(); it != records.end(); ++it)
      if (it->get() == object) {
        records.erase(it);
        return true;
      }
    return false;
  }

  TRecord& Add(const TKyObjectClass& cls, int number = 0, std::string name = {},
               std::string id = {}) {
    records.push_back(std::make_unique<TRecord>(cls));
    TRecord& r = *records.back();
    r.number = number;
    r.name = std::move(name);
    r.id = std::move(id);
    r.model = this;
    return r;
  }

  std::optional<int> maxLevel;
  std::map<const TKyObjectClass*, int> levels;
  std::vector<std::unique_ptr<TRecord>> records;
  std::vector<std::uint8_t> lookups;

 private:
  TKyClassList types_;
};

// Answers the questions in order (Cancel when it runs out) and keeps their texts.
class TAnsweringSink : public test::TBoxOnlySink {
 public:
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    questions.push_back(request);
    if (next >= answers.size()) return KyResultCancel;
    return answers[next++];
  }

  std::vector<int> answers;
  std::size_t next = 0;
  std::vector<TKyMessageBoxRequest> questions;
};

// A record "Bus <number>" with a name as its second value (the required one when asked).
TKyKeyLayout BusRecordLayout(bool nameRequired) {
  TKyKeyLayout keys;
  keys.Class = &BusClass();
  keys.KeyPositions = {0, -1, -1};
  keys.KeyCount = 1;
  if (nameRequired) keys.RequiredPositions = {1};
  return keys;
}

// Leaves the process-wide state as found: Edit mode, no automation, no sink.
class DataModelTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    SetRunMode(false);
    RemotixServerMode = false;
    SetKyMessageSink(nullptr);
    GeneralMessageList().Clear();
  }
  test::TCaptionsLoaded captions_;
};

// ---------------------------------------------------------------------------------------
// Type look-up

TEST_F(DataModelTest, FindsTypesByNameWithoutCaseThroughTheCache) {
  TTestCase model;
  const struct {
    const char* name;
    bool alsoSubData;
    const TKyObjectClass* expected;
  } cases[] = {
      {"Gen", false, &GenClass()},      // bisection
      {"bus", false, &BusClass()},      // any case
      {" BUS ", false, &BusClass()},    // stray blanks
      {"\tgen\n", false, &GenClass()},  // control characters are blanks too
      {"Area", false, &AreaClass()},    // first entry
      {"ZONE", false, &ZoneClass()},    // last entry
      {"Load", false, &LoadClass()},
      {"Xyz", false, nullptr},
      {"", false, nullptr},
      {"BidCurve", false, nullptr},  // a SUBDATA-only name ...
      {"bidcurve ", true, &BidCurveClass()},  // ... is found only when asked for
  };
  for (const auto& c : cases)
    EXPECT_EQ(model.FindObjectClass(c.name, c.alsoSubData), c.expected) << c.name;

  // The registry is sorted by upper-cased name and fixed.
  ASSERT_EQ(model.RegisteredClasses().size(), 5u);
  EXPECT_EQ(model.RegisteredClasses().front(), &AreaClass());
  EXPECT_EQ(model.RegisteredClasses().back(), &ZoneClass());

  // A repeated find is answered by the one-entry cache: one name asked, of the cached type.
  // A SUBDATA find does not replace the cached type.
  ASSERT_EQ(model.FindObjectClass("gen", false), &GenClass());
  ASSERT_EQ(model.FindObjectClass("BidCurve", true), &BidCurveClass());
  const TCountingClass* all[] = {&AreaClass(), &BusClass(), &GenClass(), &LoadClass(),
                                 &ZoneClass(), &BidCurveClass()};
  for (const TCountingClass* cls : all) cls->nameCalls = 0;
  EXPECT_EQ(model.FindObjectClass("GEN", false), &GenClass());
  int calls = 0;
  for (const TCountingClass* cls : all) calls += cls->nameCalls;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GenClass().nameCalls, 1);
}

// Models of other type lists made one after the other on a thread (the order of the last
// list sorted is kept): each registry is its own list in the order of the upper-cased names.
TEST_F(DataModelTest, EachModelsRegistryIsItsOwnListSortedByName) {
  const TKyClassList lists[] = {
      {&ZoneClass(), &GenClass(), &AreaClass(), &BusClass(), &LoadClass()},
      {&BusClass(), &AreaClass()},
      {&ZoneClass(), &GenClass(), &AreaClass(), &BusClass(), &LoadClass()},
      {&LoadClass(), &AreaClass(), &BusClass(), &GenClass(), &ZoneClass()},
      {&LoadClass(), &ZoneClass(), &GenClass()},
      {},
      {&GenClass()},
  };
  for (const TKyClassList& list : lists) {
    TKyClassList expected = list;
    std::stable_sort(expected.begin(), expected.end(), [](const TKyObjectClass* a, const TKyObjectClass* b) {
      return AsciiUpperText(a->objectName()) < AsciiUpperText(b->objectName());
    });
    TTestCase model(list);
    EXPECT_EQ(model.RegisteredClasses(), expected) << list.size() << " types";
  }
}

TEST_F(DataModelTest, TypeLookupOfSmallAndEmptyRegistries) {
  // Two types, the query between them: the bisection ends at once.
  TTestCase two({&AreaClass(), &ZoneClass()});
  EXPECT_EQ(two.FindObjectClass("Bus", false), nullptr);
  EXPECT_EQ(two.FindObjectClass("zone", false), &ZoneClass());
  TTestCase one({&GenClass()});
  EXPECT_EQ(one.FindObjectClass("gen", false), &GenClass());
  EXPECT_EQ(one.FindObjectClass("Bus", false), nullptr);
  TTestCase none(TKyClassList{});
  EXPECT_EQ(none.FindObjectClass("Bus", true), nullptr);
  EXPECT_TRUE(none.RegisteredClasses().empty());
  // The class-level variant walks a type list in its order.
  const TKyClassList list{&GenClass(), &BusClass()};
  EXPECT_EQ(TKyGenericDataModel::FindObjectClassByName(list, "BUS", false), &BusClass());
  EXPECT_EQ(TKyGenericDataModel::FindObjectClassByName(list, "BidCurve", false), nullptr);
  EXPECT_EQ(TKyGenericDataModel::FindObjectClassByName(list, "BidCurve", true), &BidCurveClass());
  EXPECT_EQ(TTestCase().GetSubDataOwnerNames(BidCurveClass()), "Bus");
}

// ---------------------------------------------------------------------------------------
// Object look-up

class DataModelLookupTest : public DataModelTest {
 protected:
  void SetUp() override {
    DataModelTest::SetUp();
    bus5 = &model.Add(BusClass(), 5, "North");
    bus7 = &model.Add(BusClass(), 7, "South");
    bus8 = &model.Add(BusClass(), 8, "East");
    bus9 = &model.Add(BusClass(), 9, "West");
    gen5 = &model.Add(GenClass(), 5, "G-North", "1");
    gen7 = &model.Add(GenClass(), 7, "G South", "x'y");
    area1 = &model.Add(AreaClass(), 1, "Area one");
    TKyLabelObjectManager& labels = *model.LabelManager();
    labels.AddLabel("North 1", bus5, true);
    labels.AddLabel("O'Neil", bus7, true);
    labels.AddLabel("B,C", bus8, true);
    labels.AddLabel("A", bus9, true);
    labels.AddLabel("Hill", area1, true);
  }
  TTestCase model;
  TRecord* bus5 = nullptr;
  TRecord* bus7 = nullptr;
  TRecord* bus8 = nullptr;
  TRecord* bus9 = nullptr;
  TRecord* gen5 = nullptr;
  TRecord* gen7 = nullptr;
  TRecord* area1 = nullptr;
};

TEST_F(DataModelLookupTest, FindsObjectsByIdentifierText) {
  const struct {
    std::string text;
    TRecord* expected;
  } cases[] = {
      {"Bus '5'", bus5},
      {"Bus 5", bus5},               // unquoted value
      {"  bus   '5'  ", bus5},       // any case, stray blanks
      {"Bus\t'5'", bus5},
      {"Bus \"5\"", bus5},           // double quotes
      {"Gen 5 '1'", gen5},           // two primary keys
      {"Gen '7' 'x''y'", gen7},      // a quote in a key
      {"Gen 7 \"x'y\"", gen7},       // the other kind of quote is an ordinary character
      {"Gen 'G South'", gen7},       // fewer tokens than primary keys: secondary key
      {"Bus 'South'", bus7},         // primary key fails, secondary key finds
      {"Bus 'O''Neil'", bus7},       // label, with the doubled quote as one
      {"Bus 'North 1'", bus5},       // label holding a blank
      {"Bus \"North 1\"", bus5},
      {"Area 'Hill'", area1},        // this path finds labels even of types that take none
      {"Bus '99'", nullptr},
      {"Bus", nullptr},
      {"Xyz '5'", nullptr},
      {"BidCurve '5'", nullptr},     // no SUBDATA types here
      {"", nullptr},
      {"   ", nullptr},
      {"Bus 'unclosed", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(model.FindObjectByIdentifier(c.text), c.expected) << c.text;

  // The identifier texts that objects write are read back.
  for (TRecord* r : {bus5, bus7, gen5, gen7})
    EXPECT_EQ(model.FindObjectByIdentifier(r->GetIdentifierText()), r) << r->GetIdentifierText();

  // With fewer key tokens than primary keys only the secondary keys are tried.
  model.lookups.clear();
  model.FindObjectByIdentifier("Gen 'G South'");
  EXPECT_EQ(model.lookups, std::vector<std::uint8_t>{KyLookupSecondaryKey});
}

TEST_F(DataModelLookupTest, FindsObjectsByTaggedKeysAndLabelTexts) {
  const struct {
    std::string text;
    TRecord* expected;
  } cases[] = {
      {"Bus <KEY1>7</KEY1>", bus7},
      {"Bus<KEY1> 7 </KEY1>", bus7},
      {"Bus <KEY1>5", bus5},                        // no closing tag: to the end
      {"Gen <KEY1>7</KEY1><KEY2>x'y</KEY2>", gen7},  // a quote in a key
      {"Gen <KEY1>5</KEY1>", nullptr},              // too few keys for either look-up
      {"Bus <key1>7</key1>", nullptr},              // tags are case-sensitive
      {"Bus 'North 1'", bus5},                      // type and label
      {"Bus 'O''Neil'", bus7},
      {"bus 'North 1' // a comment", bus5},
      {"Bus North 1", nullptr},                     // not exactly two items
      {"Area 'Hill'", area1},                       // read from the label manager directly
      {"Xyz <KEY1>7</KEY1>", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(model.FindObjectByLabelText(c.text), c.expected) << c.text;
  // The tagged texts that objects write are read back.
  for (TRecord* r : {bus5, bus7, gen5, gen7})
    EXPECT_EQ(model.FindObjectByLabelText(r->GetTaggedKeyTextWithName()), r)
        << r->GetTaggedKeyTextWithName();
  EXPECT_EQ(model.FindObjectByTaggedKey(&GenClass(), "<KEY1>5</KEY1><KEY2>1</KEY2>"), gen5);
  EXPECT_EQ(model.FindObjectByTaggedKey(nullptr, "<KEY1>5</KEY1>"), nullptr);
}

TEST_F(DataModelLookupTest, FindsByLabelKindAndNeverCreates) {
  const struct {
    std::string value;
    const TKyObjectClass* cls;
    TRecord* expected;
  } cases[] = {
      {"North 1", &BusClass(), bus5},
      {" north 1 ", &BusClass(), bus5},   // trimmed, without case
      {"A,'B,C'", &BusClass(), bus9},     // A first ...
      {"Z,'B,C'", &BusClass(), bus8},     // ... then B,C
      {"'B,C'", &BusClass(), bus8},
      {"North 1", &GenClass(), nullptr},  // labels are per type
      {"Hill", &AreaClass(), nullptr},    // a type that takes no labels
      {"Nowhere", &BusClass(), nullptr},
      {"  ", &BusClass(), nullptr},
  };
  for (const auto& c : cases) {
    TKyKeyLayout keys;
    keys.Class = c.cls;
    keys.KeyPositions = {0, -1, -1};
    keys.KeyCount = 1;
    keys.LookupKind = KyLookupLabel;
    std::string error;
    bool created = true;
    std::uint8_t mode = KyCreateWithoutAsking;
    EXPECT_EQ(model.FindOrCreateObject(keys, {c.value}, error, created, mode), c.expected)
        << c.value;
    EXPECT_FALSE(created);
  }
  EXPECT_EQ(model.records.size(), 7u);
}

// ---------------------------------------------------------------------------------------
// Creation

TEST_F(DataModelTest, CreationByModeAuthorityAndAnswers) {
  constexpr int Y = KyResultYes, N = KyResultNo, NA = KyResultNoToAll, YA = KyResultYesToAll,
                C = KyResultCancel;
  const struct {
    const char* name;
    bool runMode;
    std::optional<int> maxLevel;
    int busLevel;
    std::uint8_t mode;
    std::vector<int> answers;
    const char* expected;  // per record: c created, r refused
    std::size_t questions;
    std::uint8_t finalMode;
    const char* firstError;  // of the first refused record
  } cases[] = {
      {"never", false, {}, 100, 0, {}, "rrrr", 0, 0, ""},
      {"without asking", false, {}, 100, 1, {}, "cccc", 0, 1, ""},
      {"yes and no per record", false, {}, 100, 2, {Y, N, Y, N}, "crcr", 4, 2,
       "Paste canceled by user."},
      {"no to all", false, {}, 100, 2, {Y, NA}, "crrr", 2, 0, "Paste canceled by user."},
      {"yes to all", false, {}, 100, 2, {N, YA}, "rccc", 2, 1, "Paste canceled by user."},
      {"closed box", false, {}, 100, 2, {C, Y, Y, Y}, "rccc", 4, 2, ""},
      {"unknown mode", false, {}, 100, 7, {}, "rrrr", 0, 7, ""},
      {"run mode refuses an edit type", true, {}, 100, 2, {Y}, "rrrr", 0, 0,
       "Records of this type can not be created in the present mode."},
      {"run mode type", true, {}, 1000, 1, {}, "cccc", 0, 1, ""},
      {"never through the model", false, {}, -1, 1, {}, "rrrr", 0, 0,
       "Records of this type can not be created in the present mode."},
      {"maximum capped at 1000", false, 10000, 1000, 1, {}, "cccc", 0, 1, ""},
      {"maximum capped, level below", false, 10000, 999, 1, {}, "rrrr", 0, 0,
       "Records of this type can not be created in the present mode."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetRunMode(c.runMode);
    TAnsweringSink sink;
    sink.answers = c.answers;
    SetKyMessageSink(&sink);
    TTestCase model;
    model.maxLevel = c.maxLevel;
    model.levels[&BusClass()] = c.busLevel;

    // One section: its creation mode is carried from record to record.
    model.BeginClassLoad(BusClass());
    std::uint8_t mode = c.mode;
    std::string results;
    std::string firstError;
    bool refusedSeen = false;
    for (int number = 1; number <= 4; ++number) {
      std::string error;
      bool created = false;
      TKyObject* object = model.FindOrCreateObject(BusRecordLayout(false),
                                                   {std::to_string(number)}, error, created, mode);
      EXPECT_EQ(created, object != nullptr);
      results += object ? 'c' : 'r';
      if (!object && !refusedSeen) {
        firstError = error;
        refusedSeen = true;
      }
    }
    model.EndClassLoad(BusClass(), nullptr);
    EXPECT_EQ(results, c.expected);
    EXPECT_EQ(sink.questions.size(), c.questions);
    EXPECT_EQ(mode, c.finalMode);
    EXPECT_EQ(firstError, c.firstError);
    SetKyMessageSink(nullptr);
  }
}

TEST_F(DataModelTest, CreationQuestionTextAndButtons) {
  TAnsweringSink sink;
  sink.answers = {KyResultYes};
  SetKyMessageSink(&sink);
  TTestCase model;
  TKyKeyLayout keys;
  keys.Class = &GenClass();
  keys.KeyPositions = {0, 2, -1};
  keys.KeyCount = 2;
  keys.ExtraKeyPositions = {-1, 1};  // an absent extra key is left out
  std::string error;
  std::uint8_t mode = KyCreateAsk;
  EXPECT_TRUE(model.CanCreateObject(keys, {"5", "X", "1"}, error, mode));
  ASSERT_EQ(sink.questions.size(), 1u);
  const TKyMessageBoxRequest& q = sink.questions[0];
  EXPECT_EQ(WideToUTF8(q.Text),
            "The Gen described by 5 1 X is not defined.\n\nWould you like to create a new Gen?");
  EXPECT_EQ(q.DialogType, KyDlgConfirmation);
  EXPECT_EQ(q.Buttons, KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll);
  EXPECT_EQ(q.HelpContext, 0);
}

TEST_F(DataModelTest, AutomationAndNoFrontEndAnswerYesToAll) {
  for (bool automation : {true, false}) {
    SCOPED_TRACE(automation ? "automation" : "no front end");
    TAnsweringSink sink;
    sink.answers = {KyResultNo, KyResultNo};
    RemotixServerMode = automation;
    SetKyMessageSink(automation ? &sink : nullptr);
    GeneralMessageList().Clear();
    RemotixMessageList().Clear();
    TTestCase model;
    std::uint8_t mode = KyCreateAsk;
    for (const char* number : {"1", "2"}) {
      std::string error;
      bool created = false;
      EXPECT_NE(model.FindOrCreateObject(BusRecordLayout(false), {number}, error, created, mode),
                nullptr);
    }
    EXPECT_TRUE(sink.questions.empty());
    EXPECT_EQ(mode, KyCreateWithoutAsking);
    // Asked once; the answer Yes to All holds for the rest of the section.
    EXPECT_EQ(GeneralMessageList().Count(), 1);
    EXPECT_EQ(RemotixMessageList().Count(), 0);
  }
}

TEST_F(DataModelTest, RequiredValuesRefuseEvenAfterYesToAll) {
  TAnsweringSink sink;
  sink.answers = {KyResultYesToAll};
  SetKyMessageSink(&sink);
  TTestCase model;
  std::uint8_t mode = KyCreateAsk;
  const struct {
    std::vector<std::string> values;
    bool created;
  } records[] = {
      {{"1", "A"}, true},   // asked: Yes to All
      {{"2", ""}, false},   // refused: required value empty
      {{"3"}, false},       // refused: required value missing from the record
      {{"4", "D"}, true},   // not asked again
  };
  for (const auto& r : records) {
    std::string error;
    bool created = false;
    model.FindOrCreateObject(BusRecordLayout(true), r.values, error, created, mode);
    EXPECT_EQ(created, r.created) << r.values[0];
    EXPECT_EQ(error, r.created ? "" : "The required fields can not be blank.") << r.values[0];
  }
  EXPECT_EQ(sink.questions.size(), 1u);
  // The same refusal in mode 1.
  std::string error;
  mode = KyCreateWithoutAsking;
  EXPECT_FALSE(model.CanCreateObject(BusRecordLayout(true), {"5", ""}, error, mode));
  EXPECT_EQ(error, "The required fields can not be blank.");
}

// Mended: the remembered type and level of the last creation check belonged to the process,
// so another model answered with it; now each model keeps its own, until a section starts.
TEST_F(DataModelTest, CreationCheckStateIsPerModelAndPerSection) {
  SetRunMode(true);
  TTestCase runCase;
  TTestCase other;
  other.levels.erase(&GenClass());
  std::string error;
  std::uint8_t mode = KyCreateWithoutAsking;
  TKyKeyLayout keys = BusRecordLayout(false);
  keys.Class = &GenClass();
  ASSERT_TRUE(runCase.CanCreateObject(keys, {"1"}, error, mode));
  EXPECT_EQ(other.GetClassAuthorityLevel(GenClass()), KyAuthorityNever);
  EXPECT_FALSE(other.CanCreateObject(keys, {"1"}, error, mode));

  // Remembered within the model's section, forgotten when the next section starts.
  runCase.levels[&GenClass()] = 100;
  EXPECT_EQ(runCase.GetClassAuthorityLevel(GenClass()), 1000);
  runCase.BeginClassLoad(GenClass());
  EXPECT_EQ(runCase.GetClassAuthorityLevel(GenClass()), 100);
}

TEST_F(DataModelTest, DeletionNeedsTheUncappedMaximumLevel) {
  const struct {
    int maxLevel;
    int level;
    bool deleted;
  } cases[] = {
      {100, 100, true},    {100, 1000, true},  {1000, 100, false}, {1000, 1000, true},
      {10000, 1000, false},  // not capped at 1000 for deletion
      {100, -1, false},
  };
  for (const auto& c : cases) {
    TTestCase model;
    model.maxLevel = c.maxLevel;
    model.levels[&BusClass()] = c.level;
    TRecord& bus = model.Add(BusClass(), 3, "Mill");
    model.LabelManager()->AddLabel("Mill 3", &bus, true);
    EXPECT_EQ(model.HasDeletionAuthority(BusClass()), c.deleted) << c.maxLevel << "/" << c.level;
    EXPECT_EQ(model.DeleteObject(&bus), c.deleted);
    EXPECT_EQ(model.records.size(), c.deleted ? 0u : 1u);
    // A deleted object takes its labels with it.
    EXPECT_EQ(model.LabelManager()->FindObjectByLabel("Mill 3", "Bus") != nullptr, !c.deleted);
  }
  EXPECT_EQ(TKyGenericDataModel().GetMaxAuthorityLevel(), 10000);
}

// ---------------------------------------------------------------------------------------
// Lists, labels, identity

TEST_F(DataModelLookupTest, ListsByFilterKind) {
  bus7->SetSelected(true);
  const struct {
    std::uint8_t kind;
    const TKyObject* filter;
    std::size_t count;
  } cases[] = {
      {KyFilterKindAll, nullptr, 4},      {KyFilterKindSelected, nullptr, 1},
      {KyFilterKindFilter, nullptr, 4},   // the area/zone filter alone
      {KyFilterKindFilter, bus8, 1},      // another object as filter: only itself
      {KyFilterKindFilterIfGiven, nullptr, 4}, {KyFilterKindFilterIfGiven, bus8, 1},
      {9, nullptr, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model.GetFilteredObjectList(BusClass(), c.kind, c.filter)->size(), c.count)
        << int(c.kind);
  model.SetSelectedForAll(true);
  EXPECT_EQ(model.GetFilteredObjectList(GenClass(), KyFilterKindSelected, nullptr)->size(), 2u);
  EXPECT_FALSE(TKyGenericDataModel().GetObjectList(BusClass()).has_value());
}

// Mended: the copy made the other manager claim this manager's object order, which its own
// list does not have, so its per-object look-ups missed labels.
TEST_F(DataModelTest, CopiedLabelsStayFindableInTheOtherModel) {
  TTestCase source;
  TTestCase target;
  // Numbers rise with the addresses in the source and fall with them in the target, so that
  // the copy appends the target's labels against its own object order.
  auto numberByAddress = [](TTestCase& model, bool rising) {
    std::vector<TRecord*> byAddress;
    for (int n = 0; n < 6; ++n) byAddress.push_back(&model.Add(BusClass()));
    std::sort(byAddress.begin(), byAddress.end(), std::less<TRecord*>());
    for (int i = 0; i < 6; ++i) byAddress[static_cast<std::size_t>(i)]->number = rising ? i + 1 : 6 - i;
  };
  numberByAddress(source, true);
  numberByAddress(target, false);
  auto label = [](int number) { return std::string("L").append(std::to_string(number)); };
  for (const auto& r : source.records) source.LabelManager()->AddLabel(label(r->number), r.get(), true);
  ASSERT_TRUE(source.LabelManager()->HasLabel(source.records[0].get()));  // sorts the list
  ASSERT_TRUE(source.LabelManager()->IsSorted());
  source.CopyLabelsTo(target);
  for (const auto& r : target.records) {
    EXPECT_TRUE(target.LabelManager()->HasLabel(r.get())) << r->number;
    EXPECT_EQ(target.FindObjectByNameAndLabel(std::string("Bus ").append(label(r->number))), r.get());
  }
  std::string quoted;
  ASSERT_TRUE(target.PrimaryLabelQuoted(*target.records[0], quoted));
  EXPECT_EQ(quoted, std::string("'").append(label(target.records[0]->number)).append("'"));
}

TEST_F(DataModelTest, ModelIdentifierAndLabelManagerLife) {
  TKyDataModel model;
  EXPECT_TRUE(model.GetModelIdentifier().empty());
  EXPECT_TRUE(model.GetNotify());
  EXPECT_FALSE(model.GetModified());
  model.SetModified(true);
  EXPECT_TRUE(model.GetModified());
  model.SetModelIdentifier(std::string(300, 'x'));
  EXPECT_EQ(model.GetModelIdentifier().size(), 255u);
  // Not cut inside a two-byte character that would straddle the limit.
  model.SetModelIdentifier(std::string(254, 'x') + "\xC3\xA9" + "y");
  EXPECT_EQ(model.GetModelIdentifier(), std::string(254, 'x'));

  model.FreeLabelManager();
  EXPECT_EQ(model.LabelManager(), nullptr);
  EXPECT_EQ(model.FindObjectByNameAndLabel("Bus 'A'"), nullptr);
  model.CreateLabelManager();
  EXPECT_NE(model.LabelManager(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Base records through the record services

class TFakeRecord : public TKyObject {
 public:
  explicit TFakeRecord(const TKyObjectClass& cls, std::string key = {})
      : cls_(cls), key_(std::move(key)) {}
  const TKyObjectClass& Class() const override { return cls_; }
  const std::string& Key() const { return key_; }

 private:
  const TKyObjectClass& cls_;
  std::string key_;
};

class TFakeFormats : public IKyDynamicFormatList {
 public:
  void AddApplicableFormats(std::vector<IKyFormattingSource*>&, const TKyObject&, std::uint16_t,
                            int) const override {}
  int Count() const override { return static_cast<int>(items.size()); }
  TKyObject* Item(int i) const override { return items.at(static_cast<std::size_t>(i)).get(); }
  TKyObject* FindByName(std::string_view name) const override {
    for (const auto& f : items)
      if (UpperTrim(f->Key()) == UpperTrim(name)) return f.get();
    return nullptr;
  }
  TKyObject* Add(std::string_view name) override;
  void UpdateAll() override {}
  std::vector<std::unique_ptr<TFakeRecord>> items;
};

class TFakePlots : public IKyPlotList {
 public:
  TKyObject* FindPlot(std::string_view) const override { return nullptr; }
  TKyObject* FindSubPlot(std::string_view, int) const override { return nullptr; }
  TKyObject* FindAxisGroup(std::string_view, int, int) const override { return nullptr; }
  TKyObject* FindSeries(std::string_view, int, int, std::uint16_t, int) const override {
    return nullptr;
  }
  TKyObject* MakePlot(std::string_view) override { return nullptr; }
  TKyObject* MakeSubPlot(std::string_view, int) override { return nullptr; }
  TKyObject* MakeAxisGroup(std::string_view, int, int) override { return nullptr; }
  TKyObject* MakeSeries(std::string_view plot, int sub, int group, std::uint16_t fieldType,
                        int location) override;
  bool CanPlot(std::uint16_t fieldType, int) const override { return fieldType == FtBusNum; }
  bool Remove(TKyObject*) override { return false; }
  std::vector<TKyObject*> Records(TKyPlotRecordKind) const override { return {}; }
  void RebuildPlotWindows() override { ++rebuilds; }
  std::vector<std::unique_ptr<TFakeRecord>> series;
  std::vector<std::string> made;
  int rebuilds = 0;
};

class TFakeServices : public IKyModelRecordServices {
 public:
  static TKyObjectClassSpec Spec(const char* name) {
    TKyObjectClassSpec s;
    s.ClassName = name;
    s.Parent = &TKyObject::StaticClass();
    return s;
  }
  TFakeServices()
      : formatsClass(Spec("TDynamicFormatting")),
        colorsClass(Spec("TCustomColors")),
        seriesClass(Spec("TTSPlotSeries")),
        groupClass(Spec("TTSPlotVertAxisGroup")),
        subPlotClass(Spec("TTSSubPlot")),
        plotClass(Spec("TTSPlot")),
        colors(colorsClass) {
    previous = SetKyModelRecordServices(this);
  }
  ~TFakeServices() override { SetKyModelRecordServices(previous); }
  const TKyObjectClass* DynamicFormattingClass() const override { return &formatsClass; }
  const TKyObjectClass* CustomColorsClass() const override { return &colorsClass; }
  const TKyObjectClass& PlotRecordClass(TKyPlotRecordKind kind) const override {
    switch (kind) {
      case TKyPlotRecordKind::Series: return seriesClass;
      case TKyPlotRecordKind::VertAxisGroup: return groupClass;
      case TKyPlotRecordKind::SubPlot: return subPlotClass;
      case TKyPlotRecordKind::Plot: return plotClass;
    }
    return plotClass;
  }
  std::unique_ptr<IKyDynamicFormatList> NewDynamicFormatList(TKyGenericDataModel&) override {
    auto list = std::make_unique<TFakeFormats>();
    formats = list.get();
    return list;
  }
  std::unique_ptr<IKyPlotList> NewPlotList(TKyGenericDataModel&) override {
    auto list = std::make_unique<TFakePlots>();
    plots = list.get();
    return list;
  }
  TKyObject* CustomColors() override { return &colors; }
  IKyGridLayouts* GridLayouts() override { return nullptr; }

  TKyObjectClass formatsClass, colorsClass, seriesClass, groupClass, subPlotClass, plotClass;
  TFakeRecord colors;
  TFakeFormats* formats = nullptr;
  TFakePlots* plots = nullptr;
  IKyModelRecordServices* previous = nullptr;
};

TFakeServices* gServices = nullptr;

TKyObject* TFakeFormats::Add(std::string_view name) {
  items.push_back(std::make_unique<TFakeRecord>(gServices->formatsClass, std::string(name)));
  return items.back().get();
}

TKyObject* TFakePlots::MakeSeries(std::string_view plot, int sub, int group,
                                  std::uint16_t fieldType, int location) {
  made.push_back(std::string(plot) + "/" + std::to_string(sub) + "/" + std::to_string(group) +
                 "/" + std::to_string(fieldType) + ":" + std::to_string(location));
  series.push_back(std::make_unique<TFakeRecord>(gServices->seriesClass));
  return series.back().get();
}

class DataModelRecordsTest : public DataModelTest {
 protected:
  void SetUp() override {
    DataModelTest::SetUp();
    gServices = &services;
  }
  void TearDown() override {
    gServices = nullptr;
    DataModelTest::TearDown();
  }
  TFakeServices services;
};

TEST_F(DataModelRecordsTest, BaseRecordTypesAreRegisteredAndCreatedWithoutQuestions) {
  TTestCase model;
  EXPECT_EQ(model.RegisteredClasses().size(), 11u);
  EXPECT_EQ(model.FindObjectClass("dynamicformatting", false), &services.formatsClass);
  EXPECT_EQ(model.FindObjectClass("TSPlot", false), &services.plotClass);
  EXPECT_EQ(model.GetClassAuthorityLevel(services.seriesClass), 1000);
  EXPECT_EQ(model.ConditionalFormats(), services.formats);

  // A dynamic format is made without a question, and the section's mode stays as it was.
  TAnsweringSink sink;
  SetKyMessageSink(&sink);
  TKyKeyLayout keys;
  keys.Class = &services.formatsClass;
  keys.KeyPositions = {0, -1, -1};
  keys.KeyCount = 1;
  std::string error;
  bool created = false;
  std::uint8_t mode = KyCreateAsk;
  TKyObject* format = model.FindOrCreateObject(keys, {" Hot "}, error, created, mode);
  ASSERT_NE(format, nullptr);
  EXPECT_TRUE(created);
  EXPECT_TRUE(sink.questions.empty());
  EXPECT_EQ(mode, KyCreateAsk);
  EXPECT_EQ(model.FindOrCreateObject(keys, {"HOT"}, error, created, mode), format);
  EXPECT_FALSE(created);
  EXPECT_EQ(model.GetObjectList(services.formatsClass)->size(), 1u);

  // The custom colours are handed out, never made.
  keys.Class = &services.colorsClass;
  EXPECT_EQ(model.FindOrCreateObject(keys, {"x"}, error, created, mode), &services.colors);
  EXPECT_FALSE(created);
}

TEST_F(DataModelRecordsTest, PlotSeriesNeedsPlottableFieldAndIntegerNumbers) {
  TTestCase model;
  TKyKeyLayout keys;
  keys.Class = &services.seriesClass;
  keys.KeyPositions = {0, 1, 2};
  keys.KeyCount = 3;
  keys.ExtraKeyPositions = {3};
  const struct {
    std::vector<std::string> values;
    bool created;
    const char* error;
  } cases[] = {
      {{"P", "1", "2", "BusNum"}, true, ""},
      {{"P", "1", "2", "BusName"}, false, "BusName can not be plotted."},
      {{"P", "x", "2", "BusNum"}, false, ""},  // sub-plot number not an integer
      {{"P", "1", "2.5", "BusNum"}, false, ""},
      {{"P", "1", "2"}, false, ""},            // no variable name
  };
  for (const auto& c : cases) {
    std::string error;
    bool created = false;
    std::uint8_t mode = KyCreateWithoutAsking;
    EXPECT_EQ(model.FindOrCreateObject(keys, c.values, error, created, mode) != nullptr,
              c.created);
    EXPECT_EQ(created, c.created);
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(services.plots->made, std::vector<std::string>{"P/1/2/1:0"});

  // Plot windows are rebuilt once at the end of a load that read plot records.
  model.BeginLoad();
  model.BeginClassLoad(services.seriesClass);
  model.EndClassLoad(services.seriesClass, nullptr);
  EXPECT_TRUE(model.PlotsChanged());
  model.EndLoad();
  EXPECT_EQ(services.plots->rebuilds, 1);
  model.BeginLoad();
  EXPECT_FALSE(model.PlotsChanged());
  model.BeginClassLoad(BusClass());
  model.EndClassLoad(BusClass(), nullptr);
  model.EndLoad();
  EXPECT_EQ(services.plots->rebuilds, 1);
}

}  // namespace ky_generic_data_model_test
}  // namespace ky
