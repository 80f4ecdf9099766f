// The grids of a diagram's display objects: what each group-listing mode lists, the
// selection alone, deleting rows after one question, and the rows written to a display
// auxiliary file that reads back into a window.
#include "oneline/io/OnelineObjectGrids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "oneline/GroupObject.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/Shapes.h"
#include "oneline/io/DisplayAuxFile.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky::oneline_object_grids_test {

using namespace ky::oneline_test;

// The window's list starts with three objects: A, B and the group G, whose members M1 and M2 are
// reached only through it. The expected row texts and counts in the tests rest on this layout.
class OnelineObjectGridsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterScriptServices();
    RegisterOnelineObjectClasses();
    window_ = NewWindow();
    // The previous sink is kept for restoring in TearDown. The test's sink is a member of the
    // fixture, so leaving it installed would let later messages reach a destroyed object.
    former_ = SetKyMessageSink(&sink_);
    // Two loose rectangles and a group of two.
    a_ = Rect("A", 10);
    b_ = Rect("B", 20);
    auto group = std::make_unique<TMultiplePokeObject>(window_.get(), KyObjectModeIdle, 0, 0);
    group->AuxiliaryID = "G";
    for (const char* id : {"M1", "M2"}) {
      auto member = std::make_unique<TRectangleObject>(window_.get(), KyObjectModeIdle, 40, 40, 5, 5, 1, 6);
      member->AuxiliaryID = id;
      // The group takes a raw pointer, so the unique pointer gives up ownership here and the group
      // must hold the member from now on.
      ASSERT_TRUE(group->AddMember(member.release(), false));
    }
    group->SetPokeRegion();
    group_ = window_->AddObject(std::move(group));
  }
  void TearDown() override { SetKyMessageSink(former_); }
  TScreenObject* Rect(const char* id, double x) {
    auto rect = std::make_unique<TRectangleObject>(window_.get(), KyObjectModeIdle, x, x, 10, 10, 1, 6);
    rect->AuxiliaryID = id;
    return window_->AddObject(std::move(rect));
  }
  // Joins the identifiers in row order with single blanks, such as "A B G". Records start at row
  // 1, and an empty grid gives an empty text.
  static std::string Rows(TKyStringGrid& grid) {
    std::string text;
    for (int row = 1; row <= grid.RecordCount(); ++row)
      text += (text.empty() ? "" : " ") + static_cast<TScreenObject*>(grid.GetRecord(row))->AuxiliaryID;
    return text;
  }
  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* former_ = nullptr;
  std::unique_ptr<TNWin> window_;
  // These pointers don't own anything; the objects belong to the window and are valid as long as
  // it keeps them.
  TScreenObject *a_ = nullptr, *b_ = nullptr;
  TMultiplePokeObject* group_ = nullptr;
};

TEST_F(OnelineObjectGridsTest, TheGroupListingModesListWhatTheySay) {
  TAllScreenObjectStringGrid grid(nullptr, window_.get(), window_->GetDisplayModel());
  grid.AfterConstruction();
  struct Case {
    std::uint8_t mode;
    bool lists;  // the group lists its members
    const char* rows;
  };
  // When the group lists its members, the objects mode shows M1 and M2 in place of G, the groups
  // mode shows G alone, and the combined mode shows G followed by both. When it doesn't, G stands
  // for its members even in the objects mode.
  const Case cases[] = {
      {KyGroupListObjects, true, "A B M1 M2"}, {KyGroupListGroups, true, "A B G"}, {KyGroupListBoth, true, "A B G M1 M2"},
      {KyGroupListObjects, false, "A B G"},    {KyGroupListBoth, false, "A B G"},
  };
  for (const Case& c : cases) {
    // Set before the list options, because that call is what fills the rows anew.
    group_->ListObjectsInGroup = c.lists;
    grid.SetListOptions(false, c.mode);
    EXPECT_EQ(Rows(grid), c.rows) << int(c.mode) << c.lists;
  }
  group_->ListObjectsInGroup = true;

  // The selection alone.
  window_->Selection().Add(b_, true);
  grid.SetListOptions(true, KyGroupListBoth);
  EXPECT_EQ(Rows(grid), "B");
  window_->Selection().Clear();
  grid.SetListOptions(true, KyGroupListBoth);
  // An empty selection gives no rows; the grid doesn't fall back to listing everything.
  EXPECT_EQ(grid.RecordCount(), 0);

  // The rectangles' grid lists the members unless groups only.
  TScreenObjectStringGrid rects(nullptr, TRectangleObject::StaticClass(), window_.get(), window_->GetDisplayModel());
  rects.AfterConstruction();
  rects.SetListOptions(false, KyGroupListObjects);
  EXPECT_EQ(Rows(rects), "A B M1 M2");
  rects.SetListOptions(false, KyGroupListGroups);
  // G is missing even in the groups mode, as it is not a rectangle.
  EXPECT_EQ(Rows(rects), "A B");
}

TEST_F(OnelineObjectGridsTest, DeletingThreeRowsAsksOnceNamingThree) {
  Rect("C", 60);
  TScreenObjectStringGrid grid(nullptr, TRectangleObject::StaticClass(), window_.get(), window_->GetDisplayModel());
  grid.AfterConstruction();
  // Keeps M1 and M2 out of the rows, so the deletion below touches the loose rectangles alone.
  grid.SetListOptions(false, KyGroupListGroups);
  ASSERT_EQ(Rows(grid), "A B C");
  grid.ConfirmDeletes = true;
  // Column 1, rows 1 to 3, which are A, B and C.
  grid.SetSelection(TKyGridRect{1, 1, 1, 3});
  // One answer is queued for the single question expected.
  sink_.answers = {KyResultYes};
  grid.DoDelete();
  ASSERT_EQ(sink_.boxes.size(), 1u);
  // The blanks around the digit keep a number such as 13 or 30 from matching.
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find(" 3 "), std::string::npos) << WideToUTF8(sink_.boxes[0].Text);
  EXPECT_EQ(window_->Objects().Count(), 1);  // the group stays
  EXPECT_EQ(grid.RecordCount(), 0);
}

TEST_F(OnelineObjectGridsTest, TheRowsGoToADisplayAuxiliaryFileThatReadsBack) {
  TAllScreenObjectStringGrid grid(nullptr, window_.get(), window_->GetDisplayModel());
  grid.AfterConstruction();
  // The rows are A, B, M1 and M2, so the first two are the loose rectangles.
  grid.SetListOptions(false, KyGroupListObjects);
  grid.SaveSelectedRecordsOnly = true;
  grid.SetSelection(TKyGridRect{1, 1, 1, 2});  // A and B
  const std::string file = test::UniqueTempPath("objects.axd").string();
  std::string error;
  ASSERT_TRUE(grid.SaveRowsToDisplayAux(file, error)) << error;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("DATA (Rectangle"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("DATA (Group"), std::string::npos) << text.str();  // no group chosen

  // A new window, so the objects found in it can only come from the file.
  auto other = NewWindow();
  ASSERT_TRUE(LoadDisplayAuxFile(file, *other, 1));
  std::vector<std::string> ids;
  other->Objects().ForEach([&](TScreenObject* o) { ids.push_back(o->AuxiliaryID); });
  EXPECT_EQ(ids, (std::vector<std::string>{"A", "B"}));
}

}  // namespace ky::oneline_object_grids_test
