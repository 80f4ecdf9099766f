// The element side of the injection group definitions: with the option on only direct
// points are listed (a generator inside a nested group is not), and the groups grid lists
// the groups that hold the current element, empty for an empty element grid.
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/InjectionGroupDefGrids.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/Bus.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"

namespace ky::case_grid_test {
namespace {

class InjectionGroupDefGridsTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    // "Outer" holds the load at bus 2 and the group "Inner"; "Inner" holds the generator
    // and the load at bus 2.
    TBusLoad* load = Bus(2)->Loads().front();
    TGen* gen = ps_->Gens().front();
    ps_->AddInjectionGroup(std::make_unique<TInjectionGroup>("Inner", ps_.get()));
    ps_->AddInjectionGroup(std::make_unique<TInjectionGroup>("Outer", ps_.get()));
    inner_ = ps_->FindInjectionGroupByName("Inner");
    TInjectionGroup* outer = ps_->FindInjectionGroupByName("Outer");
    ASSERT_NE(inner_->AddOrUpdatePoint(gen, KyPointGen, false, 0, 1), nullptr);
    ASSERT_NE(inner_->AddOrUpdatePoint(load, KyPointLoad, false, 0, 1), nullptr);
    ASSERT_NE(outer->AddOrUpdatePoint(load, KyPointLoad, false, 0, 1), nullptr);
    ASSERT_NE(outer->AddOrUpdatePoint(inner_, KyPointGroup, false, 0, 1), nullptr);
  }
  void TearDown() override {
    KyIGDefOnlyMembers() = false;
    CaseGridTest::TearDown();
  }
  TInjectionGroup* inner_ = nullptr;
  static std::vector<std::string> Names(const TKyStringGrid& grid) {
    std::vector<std::string> names;
    for (int row = 1; row <= grid.RecordCount(); ++row)
      names.push_back(static_cast<const TInjectionGroup*>(grid.GetRecord(row))->GetName());
    return names;
  }
};

TEST_F(InjectionGroupDefGridsTest, OnlyDirectPointsAreListedAndTheGroupsFollowTheRow) {
  ASSERT_EQ(ps_->InjectionGroups().size(), 2U);
  auto groups = Make<TKyIGPPointDefStringGrid>(ps_.get());
  auto loads = Make<TKyLoadIGDefStringGrid>(ps_.get());
  loads->Groups = groups.get();
  EXPECT_EQ(loads->RecordCount(), 2);
  KyIGDefOnlyMembers() = true;
  loads->RefreshData();
  ASSERT_EQ(loads->RecordCount(), 1);
  loads->SelectCell(1, 1);
  EXPECT_EQ(Names(*groups), (std::vector<std::string>{"Inner", "Outer"}));

  // The generator was a point of "Inner" only; with "Inner" emptied it is inside no group
  // directly (the nested "Inner" of "Outer" holds nothing), so it is not listed.
  inner_->ClearPoints();
  auto gens = Make<TKyGenIGDefStringGrid>(ps_.get());
  gens->Groups = groups.get();
  gens->RefreshData();
  EXPECT_EQ(gens->RecordCount(), 0);
  EXPECT_EQ(groups->RecordCount(), 0);
  EXPECT_EQ(groups->Element(), nullptr);
}

TEST_F(InjectionGroupDefGridsTest, TheAllPairsGridOpensTheGroupOfItsPointOrANewGroup) {
  auto pairs = Make<TKyAllPartPointStringGrid>(ps_.get());
  ASSERT_EQ(pairs->RecordCount(), 4);
  pairs->SetCurrentCell(1, pairs->FindRecordRow(inner_->Point(0)));
  pairs->DoShowDialog();
  EXPECT_EQ(pairs->GetSpecialKyObjectForPan(pairs->CurrentRow()), ps_->Gens().front());
  for (const auto& group : ps_->InjectionGroups()) group->ClearPoints();
  pairs->MarkRecordsChanged();
  pairs->RefreshDisplay();
  EXPECT_EQ(pairs->RecordCount(), 0);
  pairs->DoInsert();
  ASSERT_EQ(hooks_.Dialogs.size(), 2U);
  EXPECT_EQ(hooks_.Dialogs[0].Dialog, "Injection Groups");
  EXPECT_EQ(hooks_.Dialogs[0].Record, inner_);
  EXPECT_EQ(hooks_.Dialogs[1].Record, nullptr);
}

}  // namespace
}  // namespace ky::case_grid_test
