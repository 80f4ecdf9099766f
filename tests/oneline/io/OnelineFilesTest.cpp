// Display objects of a window without a screen, through an auxiliary DATA section and a
// script, and the display object conditions in the case file's window extras.
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "grids/filters/FilterList.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/io/OnelineWindowExtras.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/options/DisplayOptionSets.h"
#include "support/ScriptTestServices.h"

namespace ky::oneline_files_test {

// A drawn display type of the tests.
class TTestBox : public TPokeObject {
 public:
  explicit TTestBox(TNWin* window) : TPokeObject(window, KyObjectModeIdle, 0, 0, 0) {}
  static const TKyObjectClass& StaticClass() {
    // Function-local static, so the class record is built on the first call and the parent's
    // record is obtained during that build. Later calls return the same object, which matters
    // because the tests put its address in class lists and look managers up by it.
    static const TScreenObjectClass cls(
        [] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TTestBox";
          spec.Parent = &TPokeObject::StaticClass();
          return spec;
        }(),
        TScreenObjectClassSpec{KyScreenObjectFormatKinds, nullptr, {}});
    return cls;
  }
  // Reports the test class for an instance; without the override a box would answer with the class
  // its base reports.
  const TKyObjectClass& Class() const override { return StaticClass(); }
};

// Each test gets its own window, but the condition lists and the display option sets are shared by
// the whole program. Tests that fill them therefore clear them at the start and again at the end,
// so that nothing carries over into the next test.
class OnelineFilesTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, as registrations are program-wide. The factory
  // given for the box class takes the window that is to hold the object. Auxiliary text and
  // scripts then name the class "TestBox", without the leading T.
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
    RegisterOnelineObjectClasses();
    RegisterOnelineCaseFileBlock();
    RegisterDrawnDisplayClass(TTestBox::StaticClass(),
                              [](TNWin& window) { return std::make_unique<TTestBox>(&window); });
  }
  OnelineFilesTest() : window_(std::array<float, 4>{0, 100, 0, 100}, nullptr) {}
  // Searches the window's own list first and then the members of group "G1", since an object moved
  // into a group is no longer in the window's list. Returns null when neither holds a box with
  // that identifier; other groups are not searched.
  TTestBox* Box(const std::string& id) const {
    TTestBox* found = nullptr;
    // The walk doesn't stop at a match, so with duplicate identifiers the last box in the list
    // would be returned.
    window_.Objects().ForEach([&](TScreenObject* o) {
      if (auto* box = dynamic_cast<TTestBox*>(o); box && box->AuxiliaryID == id) found = box;
    });
    if (!found)
      if (TMultiplePokeObject* group = window_.FindGroupObject("G1"))
        for (TScreenObject* m : group->Members())
          if (m->AuxiliaryID == id) found = dynamic_cast<TTestBox*>(m);
    return found;
  }
  TNWin window_;
  std::string error_;
};

TEST_F(OnelineFilesTest, AnAuxSectionAndAScriptChangeDisplayObjectsWithoutAScreen) {
  TKyGenericDataModel* model = window_.GetDisplayModel();
  TAuxLoadResult result;
  // The first section is comma separated and may create objects; the second is separated by
  // blanks, lacks CREATE and only changes a box that is already there. The second B1 row finds the
  // box made by the first and moves it from 5, 6 to 9, 10.
  ASSERT_TRUE(LoadAuxDataText("DATA (TestBox, [SOAuxiliaryID, SOX, SOY, SLName], AUXCSV, CREATE)\n"
                              "{\n"
                              "\"B1\", 5, 6, \"Upper\"\n"
                              "\"B2\", 7, 8, \"\"\n"
                              "\"B1\", 9, 10, \"Upper\"\n"
                              "}\n"
                              "DATA (TestBox, [SOAuxiliaryID, SOBelongsToGroup], AUXDEF)\n"
                              "{\n"
                              "\"B2\" \"G1\"\n"
                              "}\n",
                              model, error_, nullptr, {}, &result))
      << error_;
  // Three rows but two identifiers, so two boxes are created and the repeated B1 counts as a
  // change.
  EXPECT_EQ(result.Created, 2);
  ASSERT_TRUE(Box("B1"));
  EXPECT_EQ(Box("B1")->X, 9);
  EXPECT_EQ(Box("B1")->GetLayer(0), window_.FindLayer("Upper", false));
  // B2 went into a group object made for it, in its place in the list.
  TMultiplePokeObject* group = window_.FindGroupObject("g1");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->MemberCount(), 1);
  // The two entries are B1 and the new group. B2 is counted as a member of the group and not a
  // second time in the window's list.
  EXPECT_EQ(window_.Objects().Count(), 2);
  EXPECT_EQ(Box("B2")->SGGetField(KyFieldTypeSOBelongsToGroup, 0, 0, 0), "G1");

  window_.BeginUndoGroup();
  // Puts something on the undo stack before the script runs. Without this record the later check
  // for an empty stack would pass even if the script left the stack alone.
  window_.AddUndoRecord(Box("B1"), KyUndoFormat, std::make_unique<TUndoFormatInteger>(&window_, 4, 1));
  window_.EndUndoGroup();
  // Level and font styles are given as text, the colour as a number. The identifier comes first
  // and picks the object to change.
  ASSERT_TRUE(RunScriptText(model, nullptr,
                            "SetData(TestBox, [SOAuxiliaryID, SOColor, SOLevel, FontStyles], "
                            "[\"B1\", 255, \"top\", \"bold, strikeout\"]);",
                            error_))
      << error_;
  EXPECT_EQ(Box("B1")->Color, 255);
  EXPECT_EQ(Box("B1")->StackLevel, KyStackLevelTop);
  EXPECT_TRUE(window_.UndoStack().IsEmpty());
  // A display object the script names that does not exist is refused, not made.
  EXPECT_FALSE(RunScriptText(model, nullptr, "SetData(TestBox, [SOAuxiliaryID, SOColor], [\"B9\", 1]);", error_));
  // Still B1 and the group, so the refused command added nothing.
  EXPECT_EQ(window_.Objects().Count(), 2);
}

TEST_F(OnelineFilesTest, ConditionsTravelInTheCaseFilesWindowExtras) {
  TDisplayObjectConditionList& list = KyDisplayObjectConditions();
  list.Clear();
  // The list takes ownership and returns a plain pointer to the stored condition, which stays
  // usable only until the list is cleared or read again.
  auto* condition = list.Add(std::make_unique<TDisplayObjectCondition>(nullptr, TKyClassList{&TTestBox::StaticClass()}, "Set1"));
  condition->AllExceptCriteria = true;
  TDOCScreenObjectManager* manager = condition->Managers.ManagerFor(TTestBox::StaticClass());
  ASSERT_TRUE(manager);
  manager->Selected = true;
  // With the restriction on, only fields in the list are accepted. After the read this shows as
  // colour accepted and thickness rejected.
  manager->RestrictToFields = true;
  manager->FieldList.AddField(KyFieldTypeSOColor, 0);
  // Masking with 2 tests that one bit, so other extras being present or absent doesn't affect the
  // check.
  EXPECT_EQ(GetOnelineExtrasFlags() & 2, 2);

  TPowerSystem written("written");
  TKyMemoryStream stream;
  ASSERT_TRUE(WriteBinaryCase(stream, written, 230, TNativeCaseForm::Standard, error_)) << error_;
  // Emptied before reading, so a condition found afterwards can only have come from the stream.
  list.Clear();
  // Writing leaves the position behind the last byte; reading has to start from the beginning.
  stream.SetPosition(0);
  TPowerSystem read("read");
  TNativeCaseReadResult result;
  ASSERT_TRUE(ReadBinaryCase(stream, read, {}, result)) << result.ErrorText;
  // The lookup ignores case and surrounding blanks: " set1 " finds "Set1".
  TDisplayObjectCondition* back = list.FindByName(" set1 ");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->AllExceptCriteria);
  TDOCScreenObjectManager* m = back->Managers.ManagerFor(TTestBox::StaticClass());
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->Selected);
  EXPECT_TRUE(m->AcceptsField(KyFieldTypeSOColor, 0));
  EXPECT_FALSE(m->AcceptsField(KyFieldTypeSOThickness, 0));

  // A cut block is refused and leaves the program's conditions as they are.
  TKyMemoryStream extras;
  ASSERT_TRUE(WriteOnelineWindowExtras(extras, 230, nullptr, error_));
  std::vector<std::uint8_t> bytes = extras.Bytes();
  bytes.resize(bytes.size() - 3);
  TKyMemoryStream cut(bytes);
  EXPECT_FALSE(ReadOnelineWindowExtras(cut, 230, nullptr, error_));
  EXPECT_FALSE(error_.empty());
  // The one condition is the one restored from the case above.
  EXPECT_EQ(list.Count(), 1);
  // An empty block (a file from before the extras were kept) stores nothing.
  TKyMemoryStream empty;
  EXPECT_TRUE(ReadOnelineWindowExtras(empty, 230, nullptr, error_));
  EXPECT_EQ(list.Count(), 1);
  list.Clear();
}

TEST_F(OnelineFilesTest, DisplayOptionSetsTravelInTheCaseFile) {
  TDisplayObjectConditionList& conditions = KyDisplayObjectConditions();
  conditions.Clear();
  TDisplayObjectCondition* big =
      conditions.Add(std::make_unique<TDisplayObjectCondition>(nullptr, TKyClassList{&TTestBox::StaticClass()}, "Big"));
  TNWinOptionsList& sets = KyDisplayOptionSets();
  // The versions lie on both sides of two limits checked below: the pie colour is kept from 122
  // and the emphasis filter from 126. Version 76 is below both, while 126 and 230 keep both.
  for (int version : {76, 126, 230}) {
    SCOPED_TRACE(version);
    ResetDisplayOptionSets();
    TKyFormOptions* night = sets.Add(std::make_unique<TKyFormOptions>("Night"));
    // A plain pointer to a condition in the shared list. It is looked up again after each read, so
    // the next pass doesn't assign a condition that the read has replaced.
    night->Values.EmphasisFilter = big;
    night->Values.UseEmphasisFilter = true;
    night->Form.DisplayDetail = 2;
    night->Pies.GetSettings(KyPieKindInterface, 4)->NormalColor = 0x123456;
    sets.Add(std::make_unique<TKyFormOptions>("Day"))->Values.GridColor = 7;
    TPowerSystem written("written");
    TKyMemoryStream stream;
    ASSERT_TRUE(WriteBinaryCase(stream, written, version, TNativeCaseForm::Standard, error_)) << error_;
    ResetDisplayOptionSets();
    // Reading must replace the sets and not add to them. If it merged, the count would be 3 and
    // "stale" would still be found.
    sets.Add(std::make_unique<TKyFormOptions>("Stale"));
    stream.SetPosition(0);
    TPowerSystem read("read");
    TNativeCaseReadResult result;
    ASSERT_TRUE(ReadBinaryCase(stream, read, {}, result)) << result.ErrorText;
    ASSERT_EQ(sets.Count(), 2);
    EXPECT_EQ(sets.FindByName("stale"), nullptr);
    TKyFormOptions* back = sets.FindByName("NIGHT");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Form.DisplayDetail, 2);
    // The case's conditions are read again, so the filter is the one of that name now.
    big = conditions.FindByName("Big");
    ASSERT_TRUE(big);
    EXPECT_EQ(back->Values.EmphasisFilter, version >= 126 ? big : nullptr);
    // Version 76 comes back with the default colour 16776960, versions 126 and 230 with the one
    // set above.
    EXPECT_EQ(back->Pies.GetSettings(KyPieKindInterface, 4)->NormalColor, version >= 122 ? 0x123456 : 16776960);
    EXPECT_EQ(sets.FindByName("Day")->Values.GridColor, 7);
  }

  // A damaged block is refused and the sets stay as they are.
  TKyMemoryStream block;
  ASSERT_TRUE(WriteDisplayOptionSetsBlock(block, 230, error_));
  std::vector<std::uint8_t> bytes = block.Bytes();
  bytes.resize(bytes.size() - 5);
  TKyMemoryStream cut(bytes);
  EXPECT_FALSE(ReadDisplayOptionSetsBlock(cut, 230, false, error_));
  EXPECT_FALSE(error_.empty());
  // Night and Day from the last pass are still there after the failed read.
  EXPECT_EQ(sets.Count(), 2);

  // Deleting a condition clears it from every set.
  ASSERT_EQ(sets.FindByName("Night")->Values.EmphasisFilter, big);
  conditions.Delete(big);
  EXPECT_EQ(sets.FindByName("Night")->Values.EmphasisFilter, nullptr);
  // The use flag is switched off together with the filter, so no set is left asking for a filter
  // it no longer has.
  EXPECT_FALSE(sets.FindByName("Night")->Values.UseEmphasisFilter);
  ResetDisplayOptionSets();
  conditions.Clear();
}

TEST_F(OnelineFilesTest, TheWindowExtrasCarryTheShapefileExportDescriptions) {
  TDisplayObjectConditionList& exports = KyShapefileExportDescriptions();
  exports.Clear();
  const TKyClassList classes{&TTestBox::StaticClass()};
  // The flag is set through the pointer returned by the list, after ownership has passed to it.
  exports.Add(std::make_unique<TShapeFileExportDescription>(nullptr, classes, "Roads"))->AllExceptCriteria = true;
  TKyMemoryStream extras;
  ASSERT_TRUE(WriteOnelineWindowExtras(extras, 230, nullptr, error_)) << error_;
  exports.Clear();
  extras.SetPosition(0);
  ASSERT_TRUE(ReadOnelineWindowExtras(extras, 230, nullptr, error_)) << error_;
  ASSERT_EQ(exports.Count(), 1);
  // The cast checks that the entry is restored as an export description and not as a plain
  // condition, although the list stores the base type.
  auto* back = dynamic_cast<TShapeFileExportDescription*>(exports.FindByName("roads"));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->AllExceptCriteria);
  // A cut list is refused and keeps the program's list.
  std::vector<std::uint8_t> bytes = extras.Bytes();
  bytes.resize(bytes.size() - 2);
  TKyMemoryStream cut(bytes);
  EXPECT_FALSE(ReadOnelineWindowExtras(cut, 230, nullptr, error_));
  EXPECT_EQ(exports.Count(), 1);
  exports.Clear();
}

TEST_F(OnelineFilesTest, CriteriaSetsAndExportDescriptionsTravelInTheCaseFile) {
  TDisplayObjectConditionList& conditions = KyDisplayObjectConditions();
  TDisplayObjectConditionList& exports = KyShapefileExportDescriptions();
  conditions.Clear();
  exports.Clear();
  ResetDisplayOptionSets();
  const TKyClassList classes{&TTestBox::StaticClass()};
  // The list hands back the base type; the downcast holds because the object added is made as the
  // derived type right here.
  auto* north = static_cast<TDisplayObjectConditionPS*>(
      conditions.Add(std::make_unique<TDisplayObjectConditionPS>(nullptr, classes, "North")));
  north->KVRestricted = true;
  // The second argument is the maximum, which is why 200 is expected in Max after reading.
  north->KVRange = TMaxMin(100, 200);
  north->Managers.Get(0)->Selected = true;
  // A condition of the base type next to the derived one, to show that the file keeps the type of
  // each entry.
  conditions.Add(std::make_unique<TDisplayObjectCondition>(nullptr, classes, "Plain"));
  exports.Add(std::make_unique<TShapeFileExportDescription>(nullptr, classes, "Roads"))->AllExceptCriteria = true;
  // An option set names the set; the sets' block comes after the option sets' block.
  KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Night"))->Values.DisplayDetailFilter = north;
  // Comparing with 6 requires both bits, 2 and 4; either one alone would fail.
  EXPECT_EQ(GetOnelineExtrasFlags() & 6, 6);

  TPowerSystem written("written");
  TKyMemoryStream stream;
  ASSERT_TRUE(WriteBinaryCase(stream, written, 230, TNativeCaseForm::Standard, error_)) << error_;
  // From here on the earlier pointer to "North" must not be used, because its list has been
  // emptied.
  conditions.Clear();
  exports.Clear();
  ResetDisplayOptionSets();
  stream.SetPosition(0);
  TPowerSystem read("read");
  TNativeCaseReadResult result;
  ASSERT_TRUE(ReadBinaryCase(stream, read, {}, result)) << result.ErrorText;
  ASSERT_EQ(conditions.Count(), 2);
  auto* back = dynamic_cast<TDisplayObjectConditionPS*>(conditions.FindByName("north"));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->KVRestricted);
  EXPECT_EQ(back->KVRange.Max, 200);
  ASSERT_TRUE(back->Managers.ManagerFor(TTestBox::StaticClass()));
  EXPECT_TRUE(back->Managers.ManagerFor(TTestBox::StaticClass())->Selected);
  EXPECT_EQ(dynamic_cast<TDisplayObjectConditionPS*>(conditions.FindByName("Plain")), nullptr);
  ASSERT_EQ(exports.Count(), 1);
  EXPECT_NE(dynamic_cast<TShapeFileExportDescription*>(exports.Item(0)), nullptr);
  EXPECT_TRUE(exports.Item(0)->AllExceptCriteria);
  // The option set must point to the newly read condition. As the sets are read after the option
  // sets, the link can only be completed once the conditions exist.
  EXPECT_EQ(KyDisplayOptionSets().FindByName("Night")->Values.DisplayDetailFilter, back);

  // A damaged block of sets is refused.
  TKyMemoryStream block;
  ASSERT_TRUE(WriteCriteriaSetsBlock(block, false, error_));
  std::vector<std::uint8_t> bytes = block.Bytes();
  bytes.resize(bytes.size() - 2);
  TKyMemoryStream cut(bytes);
  EXPECT_FALSE(ReadCriteriaSetsBlock(cut, false, nullptr, true, error_));
  // North and Plain are kept as they were before the failed read.
  EXPECT_EQ(conditions.Count(), 2);
  conditions.Clear();
  exports.Clear();
  ResetDisplayOptionSets();
}

}  // namespace ky::oneline_files_test
