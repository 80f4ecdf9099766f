// The grids of what one owner owns on the 14-bus case: a unit of several owners shows all
// four owner and percent pairs, and a three-winding transformer is listed once, for the
// owners of its first winding only.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/groups/OwnerBusGrid.h"
#include "dialogs/groups/OwnerObjectGrids.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/OwnerObject.h"
#include "support/TestCaptions.h"

namespace ky {
namespace owner_grids_test {

// Each test first writes ownership onto the generators, branches or buses, then calls
// LinkOwnedElements to bring the owners' own lists up to date, and only then makes a grid for one
// owner. That order matters, because the grids show what an owner is linked to. Expected rows are
// checked by record or count, so a test tells apart an element that is missing from one listed
// twice.
class OwnerObjectGridsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadIeee14(ps_));
    // These owners start without elements, so whatever a grid lists for them was assigned by the
    // test itself.
    for (int n : {7, 8, 9}) ps_.Owners().FindOrAddOwner(n, "Owner" + std::to_string(n), true);
  }
  TOwnerObject* Owner(int n) { return ps_.Owners().FindOwner(n); }
  // A grid made whole and filled, as the dialog makes it.
  template <class TGrid>
  std::unique_ptr<TGrid> Make(TOwnerObject* owner) {
    auto grid = std::make_unique<TGrid>(&ps_, owner);
    grid->AfterConstruction();
    // This last step fills the rows, so a grid from Make can be read at once.
    grid->RefreshDisplay();
    return grid;
  }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
};

TEST_F(OwnerObjectGridsTest, AUnitOfSeveralOwnersShowsFourPairs) {
  TGen* gen = ps_.GetGenByBusAndID(2, "1");
  ASSERT_TRUE(gen);
  const int first = gen->GetOwnerNumber(1);
  // The first owner is cut to 40 to make room for the others: 40 + 30 + 20 + 10 = 100 percent.
  gen->SetOwnerPercent(1, 40);
  ASSERT_TRUE(gen->AddOwner(7, 30));
  ASSERT_TRUE(gen->AddOwner(8, 20));
  ASSERT_TRUE(gen->AddOwner(9, 10));
  ps_.Owners().LinkOwnedElements(false);
  // Owner 8 is the third on the unit, which shows that a unit is listed for a later owner too and
  // not just for the first.
  auto made = Make<TKyOwnerGenGrid>(Owner(8));
  TKyOwnerGenGrid& grid = *made;
  ASSERT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(grid.GetRecord(1), gen);
  std::vector<std::string> numbers;
  // Looking the field up by name lets the loop below pick its columns by type, whatever their
  // position in the grid.
  const auto ownerNum = TKyObject::VariableNameToFieldType(TGen::StaticClass(), "OwnerNum");
  ASSERT_TRUE(ownerNum.Ok);
  for (int c = 1; c < grid.ColCount(); ++c)
    if (grid.FieldTypeOfColumn(c) == ownerNum.FieldType) numbers.push_back(TrimBlank(grid.GetCellText(1, c)));
  // Five columns carry this field type: the four pairs in owner order, and one more that repeats
  // the first owner's number.
  EXPECT_EQ(numbers, (std::vector<std::string>{std::to_string(first), "7", "8", "9", std::to_string(first)}));
}

TEST_F(OwnerObjectGridsTest, AThreeWindingTransformerIsListedOnceThroughItsFirstWinding) {
  // Buses 101 to 103 are the outer ends of the windings and 104 is the bus they share, giving
  // branches 101-104, 102-104 and 103-104.
  for (int n = 101; n <= 104; ++n)
    ps_.InsertBus(new TBus(&ps_, "T" + std::to_string(n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0.0F, 0.0F), true);
  TTRLine* w[3] = {};
  for (int k = 0; k < 3; ++k) {
    w[k] = new TTRLine(ps_.GetBusByNumber(101 + k), ps_.GetBusByNumber(104), "1", 1, KyBranchDeviceTransformer);
    w[k]->SetX(0.1);
    ASSERT_TRUE(ps_.InsertBranch(w[k]));
  }
  ASSERT_TRUE(ps_.AddThreeWindingXF(std::make_unique<T3WXFormer>(w[0], w[1], w[2], "1", T3WXFormerData{})));
  // Owner 7 holds half the first winding; owner 8 holds the other windings only.
  for (TTRLine* b : w) DropDefaultOwnerList(*b);
  // The default owners are gone at this point, so the shares on each winding add up to 100 again:
  // 50 + 50 on the first, 100 on each of the others.
  ASSERT_TRUE(AddBranchOwner(*w[0], 7, 50));
  ASSERT_TRUE(AddBranchOwner(*w[0], 9, 50));
  ASSERT_TRUE(AddBranchOwner(*w[1], 8, 100));
  ASSERT_TRUE(AddBranchOwner(*w[2], 8, 100));
  ps_.Owners().LinkOwnedElements(false);
  // Owners 7 and 9 share the first winding and list the transformer; owner 8 has two whole
  // windings and still does not.
  for (const auto& [owner, listed] : std::vector<std::pair<int, int>>{{7, 1}, {9, 1}, {8, 0}}) {
    SCOPED_TRACE(owner);
    EXPECT_EQ(Make<TKyOwner3WXFormerGrid>(Owner(owner))->RecordCount(), listed);
    // The line grid lists windings as single branches, so owner 8 gets two rows and the others one
    // each.
    EXPECT_EQ(Make<TKyOwnerLineGrid>(Owner(owner))->RecordCount(), owner == 8 ? 2 : 1);
  }
}

TEST_F(OwnerObjectGridsTest, TheOwnerBusGridListsTheOwnersBusesAndOpensTheirDialogUnlessShiftWasHeld) {
  for (int n : {4, 9, 12}) ps_.GetBusByNumber(n)->SetOwnerNumber(7);
  ps_.Owners().LinkOwnedElements(false);
  std::vector<TKyCaseDialogRequest> dialogs;
  // The hooks are shared state reached by reference, so this copy keeps the earlier ones while
  // ShowDialog is replaced.
  const TKyCaseGridHooks saved = KyCaseGridHooks();
  KyCaseGridHooks().ShowDialog = [&dialogs](const TKyCaseDialogRequest& r) {
    dialogs.push_back(r);
    // The request is recorded and answered as if the user had cancelled, so no dialog opens.
    return KyResultCancel;
  };
  auto grid = Make<TKyOwnerBusGrid>(Owner(7));
  ASSERT_EQ(grid->RecordCount(), 3);
  std::vector<int> numbers;
  for (int row = 1; row <= 3; ++row) numbers.push_back(static_cast<TBus*>(grid->GetRecord(row))->GetBusNum());
  // Sorted because the test is about which buses are listed, not their order.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{4, 9, 12}));
  EXPECT_EQ(grid->PasteID(), "Owner Bus Data");
  EXPECT_TRUE(grid->IgnorePreFilterString().empty());
  // The row's bus, none outside the records.
  const auto* first = static_cast<TBus*>(grid->GetRecord(1));
  EXPECT_EQ(grid->BusIndexOfCell(1, 1), first->GetTableIndex());
  // With three records, row 4 is one past the end; 0 stands for no bus.
  EXPECT_EQ(grid->BusIndexOfCell(1, 4), 0);
  grid->SetCurrentCell(1, 1);
  // With Shift held, DoShowDialog opens nothing but still makes the row's bus the current one.
  grid->MouseDownShift = KyGridShiftKey;
  grid->DoShowDialog();
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(KyCurrentBusNumber(ps_), first->GetBusNum());
  // The shift state stays as set until changed, so it is cleared before the plain call.
  grid->MouseDownShift = 0;
  grid->DoShowDialog();
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_EQ(dialogs[0].Record, first);
  // Another owner: its buses (none here).
  grid->SetOwner(Owner(9));
  // SetOwner reloads the rows by itself; no RefreshDisplay call is needed.
  EXPECT_EQ(grid->RecordCount(), 0);
  KyCaseGridHooks() = saved;
}

}  // namespace owner_grids_test
}  // namespace ky
