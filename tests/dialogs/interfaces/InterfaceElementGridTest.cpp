// The grids of one interface's elements on the WECC case: the weight column, the kinds each
// grid lists, the direction switch, and a nomogram's segment interface, which no command of
// the grid changes.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Drives the element grid through its own calls and compares record counts, columns and the
// interface's elements afterwards. Grid() shows whatever interface_ points to at that moment, so a
// test that wants another interface must set the pointer first. When elements are added behind a
// grid's back, the test marks the records changed and refreshes again. Insert and show go through
// the OnElementDialog callback, which lets a lambda stand in for the dialog and record that it was
// opened.
class InterfaceElementGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    branch_ = ps_.FirstBranch();
    interface_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Shown"));
  }
  // The refresh comes last because it fills the rows from the interface set just before it.
  std::unique_ptr<TElementStringGrid> Grid(TInterfaceElementGridKind kind = TInterfaceElementGridKind::All) {
    auto grid = std::make_unique<TElementStringGrid>(&ps_, kind);
    grid->AfterConstruction();
    grid->SetInterface(interface_);
    grid->RefreshData();
    return grid;
  }
  // Counts the matching columns instead of looking for one, so a column added twice gives 2 and
  // fails.
  static int WeightColumns(const TElementStringGrid& grid) {
    int count = 0;
    for (int c = 0; c < grid.Layout()->ColumnCount(); ++c)
      if (grid.Layout()->GetColumnFieldType(c) == interfacefield::fLPConWeight) ++count;
    return count;
  }

  test::TProgramCaptions captions_;
  // The grids are given this case's address; as locals of the tests they are destroyed before it.
  TPowerSystem ps_{"wecc"};
  TTRLine* branch_ = nullptr;
  TInterface* interface_ = nullptr;
};

// The column is deleted from the layout first, so when it comes back the refresh must have added
// it. A single weight other than 1.0 is enough for that.
TEST_F(InterfaceElementGridTest, AWeightedElementAddsTheWeightColumnOnceAfterTheDescription) {
  interface_->AddElement(KyIntElemBranch, branch_, nullptr, false, true, 1.0F);
  auto grid = Grid();
  TKyStringGridCust& layout = *grid->Layout();
  layout.DeleteColumn(layout.IndexOfFieldType(interfacefield::fLPConWeight));
  grid->MarkRecordsChanged();
  grid->RefreshData();
  EXPECT_EQ(WeightColumns(*grid), 0) << "all weights 1.0: the layout without the column stays";

  interface_->AddElement(KyIntElemBranch, branch_->NextBranch(), nullptr, false, true, 0.5F);
  // The second pass meets a layout that already has the column; a refresh that did not look for it
  // would add another.
  for (int k = 0; k < 2; ++k) {
    grid->MarkRecordsChanged();
    grid->RefreshData();
  }
  EXPECT_EQ(WeightColumns(*grid), 1);
  EXPECT_EQ(layout.IndexOfFieldType(interfacefield::fLPConWeight), layout.IndexOfFieldType(interfacefield::fIntElementDesc) + 1);
  EXPECT_EQ(grid->RecordCount(), 2);
}

// Kinds and element types do not match one to one: the Branch grid gives two rows here although
// only one element has the type KyIntElemBranch.
TEST_F(InterfaceElementGridTest, EachKindListsItsOwnElements) {
  TArea* a1 = ps_.GetArea(1);
  TArea* a2 = ps_.GetArea(2);
  interface_->AddElement(KyIntElemBranch, branch_, nullptr, false, true, 1.0F);
  interface_->AddElement(KyIntElemArea, a1, a2, false, false, 1.0F);
  interface_->AddElement(KyIntElemBranchOpen, branch_->NextBranch(), nullptr, false, true, 1.0F);
  interface_->AddElement(KyIntElemBranchClose, branch_->NextBranch()->NextBranch(), nullptr, false, true, 1.0F);
  const struct {
    TInterfaceElementGridKind Kind;
    int Rows;
  } cases[] = {{TInterfaceElementGridKind::All, 4},
               {TInterfaceElementGridKind::Branch, 2},
               {TInterfaceElementGridKind::BranchOpen, 1},
               {TInterfaceElementGridKind::BranchClose, 1},
               {TInterfaceElementGridKind::Gen, 0}};
  for (const auto& c : cases) EXPECT_EQ(Grid(c.Kind)->RecordCount(), c.Rows) << static_cast<int>(c.Kind);

  // This grid was first filled from the interface, so the count of 0 shows that a null interface
  // empties the rows already there.
  auto none = Grid();
  none->SetInterface(nullptr);
  none->RefreshData();
  EXPECT_EQ(none->RecordCount(), 0);
}

// Switching an area pair swaps its first and second area, so a second switch gives back the
// original order.
TEST_F(InterfaceElementGridTest, SwitchingAnAreaPairTwiceRestoresIt) {
  TArea* a1 = ps_.GetArea(1);
  TArea* a2 = ps_.GetArea(2);
  TInterfaceElement* e = interface_->AddElement(KyIntElemArea, a1, a2, false, false, 1.0F);
  auto grid = Grid();
  grid->SetSelection({1, 1, 1, 1});
  grid->SwitchElementDirection();
  EXPECT_EQ(e->GetElement(), a2);
  EXPECT_EQ(e->GetOtherGroup(), a1);
  // The selection is set again so that the second switch does not depend on what the first one
  // left selected.
  grid->SetSelection({1, 1, 1, 1});
  grid->SwitchElementDirection();
  EXPECT_EQ(e->GetElement(), a1);
  EXPECT_EQ(e->GetOtherGroup(), a2);
}

// Follows one element through insert, show and delete, with a lambda in place of the dialog.
TEST_F(InterfaceElementGridTest, InsertAndShowDialogRunTheElementDialogAndDeleteRemoves) {
  int opened = 0;
  auto grid = Grid();
  grid->OnElementDialog = [&](TInterface& i, TInterfaceElement* target) {
    ++opened;
    // A null target means insert, and the callback itself adds the element. For an existing target
    // it adds nothing, so showing row 1 leaves the interface unchanged.
    if (!target) i.AddElement(KyIntElemBranch, branch_, nullptr, false, true, 1.0F);
    return true;
  };
  grid->DoInsert();
  // The test does not refresh here, so the row must come from DoInsert itself.
  EXPECT_EQ(grid->RecordCount(), 1);
  grid->SetCurrentCell(1, 1);
  grid->DoShowDialog();
  // One opening comes from the insert and one from showing the row.
  EXPECT_EQ(opened, 2);
  std::vector<TKyObject*> records{grid->GetRecord(1)};
  EXPECT_TRUE(grid->DeleteRecords(records));
  EXPECT_EQ(interface_->ElementCount(), 0);
}

// The protection is checked at two levels: the menu items are hidden, and the commands change
// nothing when called directly.
TEST_F(InterfaceElementGridTest, ASegmentInterfaceIsReadOnly) {
  TNomogram* n = test::AddSegmentedNomogram(ps_, branch_);
  ASSERT_FALSE(n->SegmentInterfaces().empty());
  // Set before Grid() is called, because the grid takes its interface from this member.
  interface_ = n->SegmentInterfaces().front();
  const int elements = interface_->ElementCount();
  ASSERT_GT(elements, 0);
  auto grid = Grid();
  bool opened = false;
  // The assignment yields true, so the lambda both records the opening and reports an accepted
  // dialog.
  grid->OnElementDialog = [&](TInterface&, TInterfaceElement*) { return opened = true; };
  grid->LocalMenu();
  grid->PrepareLocalMenu();
  // A key without a menu item passes; an item that exists must be hidden.
  for (const char* key : {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog", "KYS_PMI_SwitchElementDirection"})
    if (TKyMenuItem* item = grid->MenuItem(key)) {
      EXPECT_FALSE(item->Visible) << key;
    }
  grid->DoInsert();
  grid->SetCurrentCell(1, 1);
  grid->DoShowDialog();
  std::vector<TKyObject*> records{grid->GetRecord(1)};
  grid->DeleteRecords(records);
  EXPECT_FALSE(opened);
  // Covers insert, show and delete together, since each of them could have changed the number of
  // elements.
  EXPECT_EQ(interface_->ElementCount(), elements);
}

}  // namespace
}  // namespace ky
