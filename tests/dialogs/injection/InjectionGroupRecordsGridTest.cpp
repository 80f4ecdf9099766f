// The injection group records grid on the 14-bus case: its rows and columns, the question
// about unlinked points before an auxiliary save, and the deletion question of an import.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/injection/InjectionGroupRecordsGrid.h"
#include "grids/KyStringGridCust.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "support/TestCaptions.h"

namespace ky {
namespace injection_records_grid_test {

class InjectionGroupRecordsGridTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  void TearDown() override { SetSaveUnlinkedPartPointsInAux(false); }
  TInjectionGroup& AddGroup(const std::string& name) {
    auto group = std::make_unique<TInjectionGroup>(name, &ps_);
    group->AddOrUpdatePoint(ps_.GetGenByBusAndID(2, "1"), KyPointGen, true, KyPFSpecified, 1);
    TInjectionGroup* raw = group.get();
    ps_.AddInjectionGroup(std::move(group));
    return *raw;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  test::TScriptedPort port_;
};

TEST_F(InjectionGroupRecordsGridTest, OneRowPerGroupWithTheNameFirst) {
  AddGroup("West");
  AddGroup("East");
  TKyParticipationGroupGrid grid(&ps_);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  ASSERT_EQ(grid.RecordCount(), 2);
  EXPECT_EQ(grid.GetRecord(1), ps_.GetInjectionGroup(0));
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, 1)), ps_.GetInjectionGroup(0)->GetName());
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, 2)), "1") << "number of generators";
  EXPECT_EQ(grid.ColCount(), 11);
  EXPECT_EQ(grid.PasteID(), "Participation Groups");
}

TEST_F(InjectionGroupRecordsGridTest, UnlinkedPointsAreAskedAboutOnlyWhenThereAreAny) {
  TInjectionGroup& group = AddGroup("West");
  AskSaveUnlinkedPartPoints(ps_, port_);  // no unlinked point: no question
  EXPECT_FALSE(SaveUnlinkedPartPointsInAux());
  EXPECT_TRUE(port_.asked.empty());

  auto unlinked = std::make_unique<TPartPoint>(nullptr, 1.0, KyPointUnlinkedGen, KyPFSpecified, true, &group);
  unlinked->SetText(0, "GEN 99 1");
  group.AppendPoint(std::move(unlinked));
  ASSERT_TRUE(HasUnlinkedPartPoints(ps_));
  for (const int answer : {1, 0}) {
    port_.script = {{"unlinked points", answer}};
    AskSaveUnlinkedPartPoints(ps_, port_);
    EXPECT_EQ(SaveUnlinkedPartPointsInAux(), answer == 1);
  }
}

TEST_F(InjectionGroupRecordsGridTest, AnImportAsksToDeleteOnlyExistingGroups) {
  EXPECT_FALSE(DeleteGroupsBeforeImport(ps_, port_));
  EXPECT_TRUE(port_.asked.empty()) << "a case without groups asks nothing";
  AddGroup("West");
  AddGroup("East");
  port_.script = {{"Delete the 2 existing injection groups", 0}};
  EXPECT_FALSE(DeleteGroupsBeforeImport(ps_, port_));
  EXPECT_EQ(ps_.InjectionGroupCount(), 2);
  port_.script = {{"Delete the 2 existing injection groups", 1}};
  EXPECT_TRUE(DeleteGroupsBeforeImport(ps_, port_));
  EXPECT_EQ(ps_.InjectionGroupCount(), 0);
}

}  // namespace injection_records_grid_test
}  // namespace ky
