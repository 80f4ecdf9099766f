// The interface definitions browser's grids on the WECC case: the element lists that keep
// only what some interface uses (a tie line of an area pair among them), the interfaces of
// one element, the interface grid driving the element grids, and the pair list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dialogs/interfaces/InterfaceDefinitions.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Fixture with three interfaces on the WECC case: "Areas" holds an area pair, "Gen one" a
// generator, and "Gen two" the same generator and the first branch. That makes 1 + 1 + 2 = 4
// elements, and the tests' row counts rest on these shared uses.
class InterfaceDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    // The settings are shared by the grids and outlive a test, so a copy is kept for TearDown to
    // put back.
    settings_ = InterfaceDefinitionsSettings();
    // A tie line of areas 1 and 2.
    for (TTRLine* b = ps_.FirstBranch(); b && !tie_; b = b->NextBranch())
      if (b->GetFromBus()->GetArea() != b->GetToBus()->GetArea()) tie_ = b;
    // The loop stops at the first branch whose ends lie in different areas; without one, the area
    // pair below could not be built.
    ASSERT_NE(tie_, nullptr);
    areas_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Areas"));
    // The pair is made from the areas at the tie line's own ends, so the line belongs to "Areas"
    // without being named by an element.
    areas_->AddElement(KyIntElemArea, tie_->GetFromBus()->GetArea(), tie_->GetToBus()->GetArea(), false, false, 1.0F);
    gen_ = ps_.Gens().front();
    first_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 2, "Gen one"));
    first_->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
    second_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 3, "Gen two"));
    second_->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
    second_->AddElement(KyIntElemBranch, ps_.FirstBranch(), nullptr, false, true, 1.0F);
  }
  void TearDown() override { InterfaceDefinitionsSettings() = settings_; }
  template <class T>
  std::unique_ptr<T> Make(T* grid) {
    // The pointer is owned before the next calls, so the grid is freed even if one throws.
    // AfterConstruction runs as a separate step after the constructor, and the refresh then fills
    // the rows.
    std::unique_ptr<T> owned(grid);
    owned->AfterConstruction();
    owned->RefreshData();
    return owned;
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"wecc"};
  TInterfaceDefinitionsSettings settings_;
  TTRLine* tie_ = nullptr;
  TGen* gen_ = nullptr;
  TInterface *areas_ = nullptr, *first_ = nullptr, *second_ = nullptr;
};

// The tie line is used only through the area pair, the first branch through an element of its own;
// both must be in the narrowed list.
TEST_F(InterfaceDefinitionsTest, OnlyUsedElementsListTheTieLinesOfAnAreaPair) {
  InterfaceDefinitionsSettings().OnlyUsedElements = true;
  auto lines = Make(new TKyLineFGDefStringGrid(&ps_));
  EXPECT_GE(lines->FindRecordRow(tie_), 1);
  EXPECT_GE(lines->FindRecordRow(ps_.FirstBranch()), 1);
  EXPECT_LT(lines->RecordCount(), ps_.BranchCount());
  auto gens = Make(new TKyGenFGDefStringGrid(&ps_, TGen::StaticClass()));
  // Two interfaces use the generator, but it takes one row.
  EXPECT_EQ(gens->RecordCount(), 1);

  InterfaceDefinitionsSettings().OnlyUsedElements = false;
  // The grid is refreshed after the setting changes, so that its rows are built under the new
  // value.
  lines->RefreshData();
  EXPECT_EQ(lines->RecordCount(), ps_.BranchCount());
}

// Of two injection groups and two multi-section lines, the lists keep the one an interface
// uses until every element is asked for; the used one's row leads to its interface.
TEST_F(InterfaceDefinitionsTest, InjectionGroupAndMultiSectionLineListsKeepTheUsedOnes) {
  TInjectionGroup* groups[2] = {};
  TMSLine* lines[2] = {};
  for (int k = 0; k < 2; ++k) {
    const char* name = k == 0 ? "Unused" : "Used";
    ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>(name, &ps_));
    groups[k] = ps_.FindInjectionGroupByName(name);
    auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", name);
    // Both lines join the buses of the tie line, so they differ by name and not by place; index 1
    // is the used one of each pair.
    line->SetFromBus(tie_->GetFromBus());
    line->SetToBus(tie_->GetToBus());
    lines[k] = ps_.AddMSLine(std::move(line));
    ASSERT_NE(groups[k], nullptr);
    ASSERT_NE(lines[k], nullptr);
  }
  TInterface* uses = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 4, "Uses both"));
  uses->AddElement(KyIntElemInjGroup, groups[1], nullptr, false, false, 1.0F);
  uses->AddElement(KyIntElemMSLine, lines[1], nullptr, false, true, 1.0F);

  InterfaceDefinitionsSettings().OnlyUsedElements = true;
  // This grid is declared before the two that point to it, so it is destroyed after them and their
  // raw pointers stay valid.
  auto ofElement = Make(new TKyFGEleDefStringGrid(&ps_));
  auto groupGrid = Make(new TKyIGFGDefStringGrid(&ps_, TInjectionGroup::StaticClass()));
  auto lineGrid = Make(new TKyMSLineFGDefStringGrid(&ps_, TMSLine::StaticClass()));
  groupGrid->InterfacesOfElement = ofElement.get();
  lineGrid->InterfacesOfElement = ofElement.get();
  const struct {
    TKyStringGrid* Grid;
    TKyObject* Used;
    // The two grids have different types and are held here as their common base, so the call is
    // wrapped in a function for each.
    std::function<void()> ShowInterfaces;
  } cases[] = {{groupGrid.get(), groups[1], [&] { groupGrid->ShowInterfacesOfSelected(); }},
               {lineGrid.get(), lines[1], [&] { lineGrid->ShowInterfacesOfSelected(); }}};
  for (const auto& c : cases) {
    ASSERT_EQ(c.Grid->RecordCount(), 1);
    EXPECT_EQ(c.Grid->GetRecord(1), c.Used);
    // The second argument is the row, and records start at row 1. The current row decides which
    // element's interfaces are shown by the next call.
    c.Grid->SetCurrentCell(1, 1);
    c.ShowInterfaces();
    ASSERT_EQ(ofElement->RecordCount(), 1);
    EXPECT_EQ(ofElement->GetRecord(1), uses);
  }
  InterfaceDefinitionsSettings().OnlyUsedElements = false;
  for (const auto& c : cases) {
    c.Grid->RefreshData();
    // The unused and the used one together make 2, which also means that the WECC case brings none
    // of its own.
    EXPECT_EQ(c.Grid->RecordCount(), 2);
  }
}

TEST_F(InterfaceDefinitionsTest, TheInterfacesOfAnElementFollowTheSelection) {
  EXPECT_EQ(InterfacesContaining(ps_, gen_), (std::vector<TInterface*>{first_, second_}));
  // The line is found through its area pair. It must not be the first branch, since "Gen two"
  // would then be in the result as well.
  EXPECT_EQ(InterfacesContaining(ps_, tie_), (std::vector<TInterface*>{areas_}));

  auto ofElement = Make(new TKyFGEleDefStringGrid(&ps_));
  auto gens = Make(new TKyGenFGDefStringGrid(&ps_, TGen::StaticClass()));
  gens->InterfacesOfElement = ofElement.get();
  gens->SetCurrentCell(1, 1);
  gens->ShowInterfacesOfSelected();
  ASSERT_EQ(ofElement->RecordCount(), 2);
  EXPECT_EQ(ofElement->GetRecord(1), first_);
  EXPECT_EQ(ofElement->GetRecord(2), second_);
  // Setting no element empties the list instead of leaving the last interfaces in it.
  ofElement->SetElement(nullptr);
  EXPECT_EQ(ofElement->RecordCount(), 0);
}

// The interface grid passes its selected interface to the grids given to SetElementGrids. For "Gen
// two" the grid without a kind shows 2 elements and the branch grid 1, leaving out the generator.
TEST_F(InterfaceDefinitionsTest, TheInterfaceGridDrivesTheElementGridsAndThePairsListEveryElement) {
  auto all = Make(new TElementStringGrid(&ps_));
  auto branches = Make(new TElementStringGrid(&ps_, TInterfaceElementGridKind::Branch));
  auto interfaces = Make(new TKyFGDefStringGrid(&ps_));
  interfaces->SetElementGrids({all.get(), branches.get()});
  interfaces->SetCurrentCell(1, interfaces->FindRecordRow(second_));
  interfaces->ShowElementsOfSelected();
  EXPECT_EQ(all->GetInterface(), second_);
  EXPECT_EQ(all->RecordCount(), 2);
  EXPECT_EQ(branches->RecordCount(), 1);

  auto pairs = Make(new TKyAllInterfaceElementGrid(&ps_));
  // The pair list does not depend on a selection: it has one row for each element of the three
  // interfaces, 1 + 1 + 2 = 4.
  EXPECT_EQ(pairs->RecordCount(), 4);
}

}  // namespace
}  // namespace ky
