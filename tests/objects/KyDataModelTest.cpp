#include "objects/KyDataModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/CaseRecordFakes.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/ExportFormats.h"
#include "objects/GridLayoutContainer.h"
#include "objects/SupplementalData.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace ky_data_model_test {

using test::FakeClass;
using test::TFakeCaseInfo;
using test::TFakeCaseRecords;
using test::TFakeLayout;
using test::TFakeRecord;

// The case's data model with a settable maximum level (100 as in Edit mode) and levels of its
// own for some types.
class TCaseModel : public TKyDataModel {
 public:
  int GetMaxAuthorityLevel() const override { return maxLevel; }
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override {
    for (const auto& [c, level] : ownLevels)
      if (c == &cls) return level;
    return TKyDataModel::GetClassAuthorityLevel(cls);
  }
  TFakeCaseRecords& Records() { return static_cast<TFakeCaseRecords&>(*CaseRecords()); }
  TFakeCaseInfo& CaseInfo() { return static_cast<TFakeCaseInfo&>(*CustomCaseInfo()); }

  int maxLevel = 100;
  std::vector<std::pair<const TKyObjectClass*, int>> ownLevels;
};

struct TAnswer {
  TKyObject* Object = nullptr;
  bool Created = false;
  std::string Error;
  std::uint8_t Mode = 0;
};

class KyDataModelTest : public ::testing::Test {
 protected:
  // A record of the type with its key values (and extra key values after them).
  TAnswer Ask(TKyDataModel& model, const TKyObjectClass& cls, std::vector<std::string> values,
              std::uint8_t mode, std::vector<int> extra = {}) {
    TKyKeyLayout keys;
    keys.Class = &cls;
    keys.KeyCount = static_cast<int>(std::min<std::size_t>(values.size(), 3));
    for (int k = 0; k < keys.KeyCount; ++k) keys.KeyPositions[static_cast<std::size_t>(k)] = k;
    keys.ExtraKeyPositions = std::move(extra);
    TAnswer a;
    a.Mode = mode;
    a.Object = model.FindOrCreateObject(keys, values, a.Error, a.Created, a.Mode);
    return a;
  }
  TKyObject* LookUp(TKyDataModel& model, const TKyObjectClass& cls, std::vector<std::string> values,
                    std::vector<int> extra = {}) {
    TKyKeyLayout keys;
    keys.Class = &cls;
    keys.KeyCount = static_cast<int>(std::min<std::size_t>(values.size(), 3));
    for (int k = 0; k < keys.KeyCount; ++k) keys.KeyPositions[static_cast<std::size_t>(k)] = k;
    keys.ExtraKeyPositions = std::move(extra);
    std::string error;
    return model.FindObjectByKeyValues(keys, values, error);
  }

  void TearDown() override { KySupplementalClassifications().Clear(); }

  test::TInstalledCaseRecordFakes fakes;
  const TKyObjectClass& layoutClass = fakes.layouts.LayoutClass();
  const TKyObjectClass& userClass = fakes.layouts.UserDefinedLayoutClass();
};

// The nineteen types after the base records, by name, in order, with their levels.
TEST_F(KyDataModelTest, RegistersTheCaseWideTypesWithTheirLevels) {
  TCaseModel model;
  TKyClassList list;
  model.GetObjectClasses(list);
  TKyClassList base;
  TKyGenericDataModel::AddBaseObjectClasses(base);
  ASSERT_EQ(list.size(), base.size() + 19);
  const struct {
    const char* Name;
    int Level;
  } expected[] = {
      {"AuxFileExportFormatData", 1000}, {"AuxFileExportFormatDisplay", 1000},
      {"KMLExportFormat", 1000},         {"Filter", 1000},
      {"Condition", 1000},               {"ModelCondition", 1000},
      {"ModelFilter", 1000},             {"CustomExpression", 1000},
      {"ModelExpression", 1000},         {"DataGrid", -1},
      {"UserDefinedDataGrid", 1000},     {"ColorMap", 1000},
      {"ShortCut", 1000},                {"CustomCaseInfoRow", 1000},
      {"CustomCaseInfo", 1000},          {"SupplementalData", 1000},
      {"SupplementalClassification", 1000}, {"CustomFieldDescription", 1000},
      {"RT_Study_Options", -1},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const TKyObjectClass* cls = list[base.size() + i];
    EXPECT_EQ(cls->objectName(), expected[i].Name) << i;
    EXPECT_EQ(model.GetClassAuthorityLevel(*cls), expected[i].Level) << expected[i].Name;
    EXPECT_EQ(model.FindObjectClass(expected[i].Name, false), cls) << expected[i].Name;
  }
  // A kind derived from an export family counts as that family.
  const TKyObjectClass& ownKind = FakeClass("OwnKMLFormat", &TKMLExportFormatData::StaticClass());
  EXPECT_EQ(model.GetClassAuthorityLevel(ownKind), 1000);

  // Without the other subsystems only the model's own types remain.
  SetKyCaseWideServices(nullptr);
  SetKyCaseRecordServices(nullptr);
  SetKyFilterRecords(nullptr);
  SetKyGridLayoutFactory(nullptr);
  TCaseModel bare;
  TKyClassList own;
  bare.GetObjectClasses(own);
  EXPECT_EQ(own.size(), base.size() + 7);
  SetKyCaseWideServices(&fakes.services);
  SetKyCaseRecordServices(&fakes.services.records);
  SetKyFilterRecords(&fakes.services.filters);
  SetKyGridLayoutFactory(&fakes.layouts);
}

// One look-up and one creation of each type, and what a second record finds.
TEST_F(KyDataModelTest, FindsOrMakesEveryTypeByItsKeys) {
  TCaseModel model;
  auto& s = fakes.services;
  struct TRow {
    const TKyObjectClass* Class;
    std::vector<std::string> Values;
    std::vector<int> Extra;
    // Custom case information is made whatever the section's mode.
    bool MadeUnderModeNever = false;
  };
  const TRow rows[] = {
      {&s.filters.FilterRecordClass(), {"Bus", "High"}, {}},
      {&s.filters.ConditionRecordClass(), {"Bus", "High", "2"}, {2}},
      {&FakeClass("ModelCondition"), {"Overload"}, {}},
      {&FakeClass("ModelFilter"), {"Watch"}, {}},
      {&FakeClass("CustomExpression"), {"Margin"}, {}},
      {&FakeClass("ModelExpression"), {"Total"}, {}},
      {&s.shortCuts.ShortCutClass(), {"F5"}, {}},
      {&model.CaseInfo().DisplayClass(), {"Summary"}, {}, true},
      {&model.CaseInfo().RowListClass(), {"Summary", "3"}, {}, true},
      {&TAuxFileExportFormatData::StaticClass(), {"Export"}, {}},
      {&TCustomFieldTypeDescription::StaticClass(), {"Bus", "string"}, {}},
      {&TKySupplementalClassification::StaticClass(), {"Plant"}, {}},
      {&TKySupplementalData::StaticClass(), {"Plant", "North"}, {}},
      {&userClass, {"Peak buses", "Bus"}, {}},
  };
  // A registered type named Bus for the filters, displays and descriptions.
  struct TWithBus : public TCaseModel {
    void GetObjectClasses(TKyClassList& list) const override {
      TCaseModel::GetObjectClasses(list);
      list.push_back(&FakeClass("Bus"));
    }
  } withBus;
  for (const TRow& r : rows) {
    if (!r.MadeUnderModeNever) {
      const TAnswer none = Ask(withBus, *r.Class, r.Values, KyCreateNever, r.Extra);
      EXPECT_EQ(none.Object, nullptr) << r.Class->objectName();
    }
    const TAnswer made = Ask(withBus, *r.Class, r.Values,
                             r.MadeUnderModeNever ? KyCreateNever : KyCreateWithoutAsking, r.Extra);
    ASSERT_NE(made.Object, nullptr) << r.Class->objectName() << " " << made.Error;
    EXPECT_TRUE(made.Created) << r.Class->objectName();
    const TAnswer again = Ask(withBus, *r.Class, r.Values, KyCreateWithoutAsking, r.Extra);
    EXPECT_EQ(again.Object, made.Object) << r.Class->objectName();
    EXPECT_FALSE(again.Created) << r.Class->objectName();
    EXPECT_EQ(LookUp(withBus, *r.Class, r.Values, r.Extra), made.Object) << r.Class->objectName();
  }
  // The condition's filter was made with it; the supplemental record is in the case.
  EXPECT_EQ(s.filters.filters.size(), 1U);
  EXPECT_EQ(withBus.FindSupplementalData("plant", "north")->GetClassificationName(), "Plant");
  // The saved layouts and the real-time study options are never made, only found.
  EXPECT_EQ(Ask(withBus, layoutClass, {"Nowhere"}, KyCreateWithoutAsking).Object, nullptr);
  const TAnswer options = Ask(withBus, *s.TopologyOptionsClass(), {}, KyCreateWithoutAsking);
  EXPECT_EQ(options.Object, &s.options);
  EXPECT_FALSE(options.Created);
}

TEST_F(KyDataModelTest, CreationRulesOfTheCaseWideTypes) {
  TCaseModel model;
  auto& s = fakes.services;

  // A colour map is made even under mode 0, but never by a look-up.
  EXPECT_EQ(LookUp(model, TColorMap::StaticClass(), {"Heat"}), nullptr);
  EXPECT_EQ(model.ColorMaps().Count(), 0);
  const TAnswer map = Ask(model, TColorMap::StaticClass(), {"Heat"}, KyCreateNever);
  ASSERT_NE(map.Object, nullptr);
  EXPECT_TRUE(map.Created);
  EXPECT_EQ(model.ColorMaps().Count(), 1);

  // A row list is made under mode 0 (its own mode applies) ...
  const TKyObjectClass& rows = model.CaseInfo().RowListClass();
  const TAnswer row = Ask(model, rows, {"Summary", "1"}, KyCreateNever);
  ASSERT_NE(row.Object, nullptr);
  EXPECT_EQ(LookUp(model, rows, {"Summary", "2"}), nullptr);
  EXPECT_EQ(model.CaseInfo().rows.size(), 1U);
  // ... but not past the authority rule: a level of 100 under a demand of 1000.
  model.ownLevels.push_back({&rows, 100});
  model.maxLevel = 1000;
  const TAnswer refused = Ask(model, rows, {"Summary", "2"}, KyCreateWithoutAsking);
  EXPECT_EQ(refused.Object, nullptr);
  EXPECT_NE(refused.Error.find("RecordsCanNotBeCreatedInRunMode"), std::string::npos) << refused.Error;
  model.ownLevels.clear();
  model.maxLevel = 100;
  // A row number that is not an integer finds and makes nothing.
  EXPECT_EQ(Ask(model, rows, {"Summary", "x"}, KyCreateWithoutAsking).Object, nullptr);

  // A condition number that is not an integer gives nothing and makes nothing.
  EXPECT_EQ(Ask(model, s.filters.ConditionRecordClass(), {"ColorMap", "F", "two"}, KyCreateWithoutAsking, {2})
                .Object,
            nullptr);
  EXPECT_TRUE(s.filters.filters.empty());
  // An unknown object type gives no filter.
  EXPECT_EQ(Ask(model, s.filters.FilterRecordClass(), {"Nothing", "F"}, KyCreateWithoutAsking).Object, nullptr);

  // Two export formats of one name: the later one is found.
  auto& formats = const_cast<TKyDataModel::TExportFormatList&>(model.DataExportFormats());
  formats.push_back(std::make_unique<TAuxFileExportFormatData>("Same"));
  formats.push_back(std::make_unique<TAuxFileExportFormatData>("Same"));
  EXPECT_EQ(Ask(model, TAuxFileExportFormatData::StaticClass(), {" Same "}, KyCreateNever).Object,
            formats[1].get());
  // Each family keeps its own list.
  ASSERT_NE(Ask(model, TKMLExportFormatData::StaticClass(), {"Same"}, KyCreateWithoutAsking).Object,
            nullptr);
  EXPECT_EQ(model.KMLExportFormats().size(), 1U);
  EXPECT_EQ(model.DataExportFormats().size(), 2U);

  // A record of an unknown classification is not made.
  EXPECT_EQ(Ask(model, TKySupplementalData::StaticClass(), {"Plant", "A"}, KyCreateWithoutAsking).Object,
            nullptr);
  EXPECT_EQ(model.SupplementalData().Count(), 0);
}

TEST_F(KyDataModelTest, FilteredListsOfTheCaseWideTypes) {
  TCaseModel model;
  Ask(model, TColorMap::StaticClass(), {"A"}, KyCreateNever);
  Ask(model, TColorMap::StaticClass(), {"B"}, KyCreateNever).Object->SetSelected(true);
  EXPECT_EQ(model.GetFilteredObjectList(TColorMap::StaticClass(), KyFilterKindSelected, nullptr)->size(), 1U);
  EXPECT_EQ(model.GetObjectList(TColorMap::StaticClass())->size(), 2U);

  // Saved layouts: named ones in use; user-defined ones of a type the model knows.
  IKyGridLayout* used = KyGridLayouts().CreateLayout("ListUsed", 9001, nullptr);
  KyGridLayouts().CreateLayout("ListUnused", 9002, nullptr);
  KyGridLayouts().CreateLayout(" ", 9003, nullptr)->SetInUse(true);
  used->SetInUse(true);
  const std::vector<TKyObject*> layouts = *model.GetObjectList(layoutClass);
  EXPECT_EQ(std::count(layouts.begin(), layouts.end(), &used->LayoutObject()), 1);
  for (TKyObject* l : layouts) EXPECT_TRUE(dynamic_cast<TFakeLayout*>(l)->inUse);
  KyUserDefinedDisplays().AddUserDefinedDisplay("Known", &TColorMap::StaticClass(), nullptr);
  KyUserDefinedDisplays().AddUserDefinedDisplay("Unknown", &FakeClass("Elsewhere"), nullptr);
  EXPECT_EQ(model.GetObjectList(userClass)->size(), 1U);

  // Export formats are all listed, without the filter test.
  Ask(model, TAuxFileExportFormatDisplay::StaticClass(), {"D"}, KyCreateWithoutAsking);
  EXPECT_EQ(model.GetFilteredObjectList(TAuxFileExportFormatDisplay::StaticClass(),
                                        KyFilterKindSelected, nullptr)
                ->size(),
            1U);
  EXPECT_FALSE(model.GetObjectList(FakeClass("NotACaseType")).has_value());
}

TEST_F(KyDataModelTest, EndOfSectionWork) {
  TCaseModel model;
  auto& s = fakes.services;
  auto& notices = fakes.notices.log;
  test::TRecordingLog log;
  struct TRow {
    const TKyObjectClass* Class;
    std::vector<std::string> Notices;
  };
  const TRow rows[] = {{&layoutClass, {"refresh"}},
                       {&userClass, {"refresh", "loaded"}},
                       {&TCustomFieldTypeDescription::StaticClass(), {"refresh"}},
                       {&s.filters.ConditionRecordClass(), {}}};
  for (const TRow& r : rows) {
    notices.clear();
    model.BeginClassLoad(*r.Class);
    model.EndClassLoad(*r.Class, &log);
    EXPECT_EQ(notices, r.Notices) << r.Class->objectName();
  }
  EXPECT_EQ(s.filters.checks, 1);
  // The expression records hear of their sections and of the load around them.
  model.BeginLoad();
  model.EndClassLoad(FakeClass("ModelCondition"), &log);
  model.EndLoad();
  const std::vector<std::string> heard{"begin", "section ModelCondition", "end"};
  EXPECT_EQ(model.Records().log, heard);
}

TEST_F(KyDataModelTest, DeletionFollowsTheAuthorityRule) {
  TCaseModel model;
  auto& s = fakes.services;
  // A saved layout is deleted although its level is -1: its grids reset, no longer in use.
  IKyGridLayout* layout = KyGridLayouts().CreateLayout("DeleteMe", 9101, nullptr);
  layout->SetInUse(true);
  EXPECT_TRUE(model.DeleteObject(&layout->LayoutObject()));
  EXPECT_FALSE(layout->InUse());
  EXPECT_EQ(fakes.notices.log, (std::vector<std::string>{"reset grids"}));
  // The real-time study options are never deleted.
  model.maxLevel = -5;
  EXPECT_FALSE(model.DeleteObject(&s.options));
  model.maxLevel = 100;

  // Level 1000 under a demand of 1000 (Run mode) goes; under 10001 it stays.
  TKyObject* map = Ask(model, TColorMap::StaticClass(), {"Heat"}, KyCreateNever).Object;
  model.maxLevel = 10001;
  EXPECT_FALSE(model.DeleteObject(map));
  EXPECT_EQ(model.ColorMaps().Count(), 1);
  model.maxLevel = 1000;
  EXPECT_TRUE(model.DeleteObject(map));
  EXPECT_EQ(model.ColorMaps().Count(), 0);

  // A custom display is exempt as a layout kind; a user-defined display leaves its node.
  model.maxLevel = 10001;
  TKyObject* display = Ask(model, model.CaseInfo().DisplayClass(), {"Sheet"}, KyCreateNever).Object;
  EXPECT_TRUE(model.DeleteObject(display));
  EXPECT_TRUE(model.CaseInfo().displays.empty());
  TGUINodeObjectUserDefined* node =
      KyUserDefinedDisplays().AddUserDefinedDisplay("Mine", &TColorMap::StaticClass(), nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(model.DeleteObject(node->LinkedObject));
  EXPECT_EQ(KyUserDefinedDisplays().UserDefinedCount(), 0);
  EXPECT_EQ(FindUserDefinedNode(u"Mine", &TColorMap::StaticClass()), nullptr);
  model.maxLevel = 100;

  // A row list another case holds is not freed by this one.
  TCaseModel other;
  TKyObject* foreign = Ask(other, other.CaseInfo().RowListClass(), {"S", "1"}, KyCreateNever).Object;
  EXPECT_FALSE(model.DeleteObject(foreign));
  ASSERT_EQ(other.CaseInfo().rows.size(), 1U);
  EXPECT_EQ(other.CaseInfo().rows[0].get(), foreign);
  // Its own row lists go, the later rows of the display numbered down.
  Ask(model, model.CaseInfo().RowListClass(), {"S", "1"}, KyCreateNever);
  TKyObject* second = Ask(model, model.CaseInfo().RowListClass(), {"S", "2"}, KyCreateNever).Object;
  EXPECT_TRUE(model.DeleteObject(model.CaseInfo().rows[0].get()));
  EXPECT_EQ(static_cast<TFakeRecord*>(second)->number, 1);

  // Filters, conditions, criteria, expressions and shortcuts leave their lists.
  for (const TKyObjectClass* cls :
       {&s.shortCuts.ShortCutClass(), &FakeClass("ModelCondition"), &FakeClass("CustomExpression")}) {
    TKyObject* made = Ask(model, *cls, {cls == &s.shortCuts.ShortCutClass() ? "F2" : "X"},
                          KyCreateWithoutAsking).Object;
    ASSERT_NE(made, nullptr) << cls->objectName();
    model.maxLevel = 1000;
    EXPECT_TRUE(model.DeleteObject(made)) << cls->objectName();
    model.maxLevel = 100;
  }
  EXPECT_TRUE(s.shortCuts.items.empty());
  EXPECT_TRUE(model.Records().records.empty());
}

TEST_F(KyDataModelTest, ReferencesOfADeletedObject) {
  TCaseModel model;
  TFakeRecord target(FakeClass("Bus"), "7");
  std::string error;
  auto* onBus = static_cast<TFakeRecord*>(model.Records().AddRecord(FakeClass("ModelCondition"), {"OnBus"}, error));
  onBus->refersTo = &target;
  TKyObject* row = Ask(model, model.CaseInfo().RowListClass(), {"S", "1"}, KyCreateNever).Object;
  static_cast<TFakeRecord*>(row)->refersTo = &target;
  EXPECT_TRUE(model.IsObjectReferenced(&target));
  model.ObjectDeleted(&target);
  EXPECT_TRUE(model.Records().records.empty());
  EXPECT_EQ(static_cast<TFakeRecord*>(row)->refersTo, nullptr);
  EXPECT_FALSE(model.IsObjectReferenced(&target));
  // Model expression values come from the expression records.
  model.Records().AddRecord(FakeClass("ModelExpression"), {"Total"}, error);
  bool valid = false;
  EXPECT_DOUBLE_EQ(model.ModelExpressionValue("total", valid), 2.5);
  EXPECT_TRUE(valid);
  EXPECT_EQ(model.ModelExpressionText("Nothing", 6, 2), "");
}

TEST_F(KyDataModelTest, ColourMapsNamesAndCopies) {
  TCaseModel model;
  Ask(model, TColorMap::StaticClass(), {"Plain"}, KyCreateNever);
  auto* direct = static_cast<TColorMap*>(Ask(model, TColorMap::StaticClass(), {"Direct"}, KyCreateNever).Object);
  direct->SetUseDirectValues(true);
  EXPECT_EQ(model.ListColorMapNames(1), (std::vector<std::string>{"Direct"}));
  const std::vector<std::string> plain = model.ListColorMapNames(0);
  ASSERT_EQ(plain.size(), 1U + KyPreDefinedColorMapCount);
  EXPECT_EQ(plain[0], "Plain");
  EXPECT_EQ(plain[1], "Blue=low, Red=High");
  EXPECT_EQ(model.ListColorMapNames(2).size(), 2U + KyPreDefinedColorMapCount);

  TColorMap target;
  model.ApplyColorMap(target, " direct ", 0);
  EXPECT_EQ(target.GetName(), "Direct");
  EXPECT_TRUE(target.GetUseDirectValues());
  model.ApplyColorMap(target, "Discrete 10 color", 0);
  EXPECT_EQ(target.Points().size(), 10U);
  EXPECT_TRUE(target.GetUseDiscrete());
  model.ApplyColorMap(target, "Nothing", 6);
  EXPECT_EQ(target.GetName(), "Black=low, White=high");
  model.ApplyColorMap(target, "Nothing", -1);
  EXPECT_EQ(target.GetName(), "Black=low, White=high");

  // Copying a case copies its maps, displays and expression records.
  model.CaseInfo().AddDisplay("Sheet");
  std::string error;
  model.Records().AddRecord(FakeClass("ModelFilter"), {"F"}, error);
  TCaseModel copy;
  copy.ColorMaps().Add(std::make_unique<TColorMap>("Gone"));
  copy.Assign(model);
  EXPECT_EQ(copy.ListColorMapNames(2).size(), 2U + KyPreDefinedColorMapCount);
  EXPECT_EQ(copy.CaseInfo().displays.size(), 1U);
  EXPECT_EQ(copy.Records().records.size(), 1U);
}

TEST(ColorMapTest, PredefinedMaps) {
  TColorMap map("Mine");
  map.SetUseDirectValues(true);
  map.LoadPreDefined(15);
  ASSERT_EQ(map.Points().size(), 101U);
  EXPECT_EQ(map.GetName(), "Discrete 100 color");
  EXPECT_TRUE(map.GetUseDirectValues());
  const auto at = [&map](float percent) {
    for (const TColorPoint& p : map.Points())
      if (p.Percent == percent) return p;
    return TColorPoint{};
  };
  EXPECT_EQ(at(89).Color(), 250 + 256 * 122 + 65536 * 236);
  EXPECT_EQ(at(95).Color(), 255 + 256 * 192 + 65536 * 255);
  EXPECT_EQ(at(0).Color(), 0 + 256 * 0 + 65536 * 128);
  map.LoadPreDefined(2);
  EXPECT_EQ(map.Points().size(), 9U);
  EXPECT_TRUE(map.GetUseLevel(1));
  map.LoadPreDefined(21);
  EXPECT_EQ(map.GetName(), "Blue to Red. Highlight Limit");
  EXPECT_EQ(PreDefinedColorMapIndex(" Discrete 10 Green "), 20);
  EXPECT_EQ(PreDefinedColorMapIndex("discrete 10 green"), -1);
}

}  // namespace ky_data_model_test
}  // namespace ky
