// The contingency result grids over the whole case: what the actions did (every
// contingency's entries, read only) and every contingency's violations with the contingent
// interfaces made from them.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/EditTestSupport.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/interfaces/Interface.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyObjectText.h"

namespace ky {
namespace ctg_what_occurred_grid_test {

using namespace case_grid_test;

// Exercises two result grids on the base fixture's case without running an analysis. Each test
// adds branch outages to the case's contingency set and plants results by hand, either as text in
// WhatOccurred or as violation records in the elements' lists. It then makes the grid over the
// case and reads its records back by row, counting from 1. The violation lists keep plain pointers
// to records the test itself owns, and the case outlives those records, so tests that fill the
// lists empty them before they end.
class CTGWhatOccurredGridTest : public CaseGridTest {};

TEST_F(CTGWhatOccurredGridTest, TheEntriesOfEveryContingencyAreListedWithTheirPieces) {
  TTRLine* first = ps_->FirstBranch();
  TCtgRec* a = ps_->CTGSet().AddBranchOutage("Alpha", *first);
  TCtgRec* b = ps_->CTGSet().AddBranchOutage("Beta", *first->NextBranch());
  ASSERT_TRUE(a && b);
  // A line ending in a colon is a heading, and the indented lines below it are entries of that
  // heading. Within an entry " | " separates the pieces: the second is read back through field
  // 659, the fourth through 718 and the fifth through 3040 at location 1.
  a->WhatOccurred = {"Applied:", "  OPEN Line 1 2 | Line filter | Check | first | Opened", "Skipped:", "  OPEN Load 2 | criteria"};
  b->WhatOccurred = {"Applied:", "  OPEN Line 2 3"};
  const auto grid = Make<TKyWhatOccurredDuringCTGRecStringGrid>(ps_.get());
  // Headings give no rows of their own: two entries from Alpha and one from Beta make 3, although
  // the texts hold six lines.
  ASSERT_EQ(grid->RecordCount(), 3);
  std::vector<std::string> rows;
  for (int row = 1; row <= grid->RecordCount(); ++row) {
    TKyObject* entry = grid->GetRecord(row);
    ASSERT_NE(entry, nullptr);
    rows.push_back(TrimCopy(entry->SGGetField(204, 0, 0, 0, 0)) + "/" + TrimCopy(entry->SGGetField(205, 0, 0, 0, 0)));
  }
  // Sorting keeps the comparison below independent of the order in which the grid lists the
  // entries.
  std::sort(rows.begin(), rows.end());
  // The pieces of an entry's text fill their own columns.
  const TKyObject* entry = nullptr;
  for (int row = 1; row <= grid->RecordCount(); ++row)
    if (TrimCopy(grid->GetRecord(row)->SGGetField(718, 0, 0, 0, 0)) == "first") entry = grid->GetRecord(row);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(TrimCopy(entry->SGGetField(659, 0, 0, 0, 0)), "Line filter");
  EXPECT_EQ(TrimCopy(entry->SGGetField(3040, 1, 0, 0, 0)), "Opened");
  EXPECT_EQ(rows, (std::vector<std::string>{"Alpha/Applied", "Alpha/Skipped", "Beta/Applied"}));
  // Nothing is inserted, shown or deleted from here.
  grid->PrepareLocalMenu();
  // An item may be either left out of the menu or present but hidden; both count as not offered.
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_ShowDialog", "KYS_PMI_Delete"}) {
    const TKyMenuItem* item = grid->MenuItem(key);
    EXPECT_TRUE(item == nullptr || !item->Visible) << key;
  }
}

TEST_F(CTGWhatOccurredGridTest, SelectedViolationsBecomeInterfacesOnlyUnderContingenciesOfBranches) {
  TTRLine* watched = ps_->FindBranch(1, 2, "1");
  TTRLine* opened = ps_->FindBranch(2, 3, "1");
  ASSERT_TRUE(watched && opened);
  TCtgRec* lines = ps_->CTGSet().AddBranchOutage("Lines", *opened);
  TCtgRec* withGen = ps_->CTGSet().AddBranchOutage("With unit", *opened);
  ASSERT_TRUE(lines && withGen);
  // This action makes the contingency a mix of a branch and a generator, which is what bars it
  // from giving an interface.
  withGen->Actions().AddSimpleAction(ctg_kind::Gen, Bus(1)->Generators().front(), ctg_action::Open);
  // The vector owns the records through pointers, so the addresses handed to the violation lists
  // stay valid when it grows.
  std::vector<std::unique_ptr<TLimitViol>> violations;
  const auto violation = [&](TKyObject* element, TBus* bus, std::uint8_t kind) {
    violations.push_back(std::make_unique<TLimitViol>(ps_.get(), element, bus, 1, kind, 110, 100, nullptr));
    return violations.back().get();
  };
  TLimitViol* flow = violation(watched, Bus(1), 0);
  TLimitViol* low = violation(Bus(2), Bus(2), 2);
  // The same branch violation twice under "Lines", once under the contingency with a unit, and
  // a bus violation.
  watched->GetViolationList().AddViolation(lines, flow);
  watched->GetViolationList().AddViolation(lines, flow);
  watched->GetViolationList().AddViolation(withGen, flow);
  Bus(2)->GetViolationList().AddViolation(lines, low);
  const auto grid = Make<TKyViolationCTGGenericStringGrid>(ps_.get());
  // The repeated violation is not merged: two rows for it under "Lines", one under "With unit" and
  // one for the bus make 4.
  ASSERT_EQ(grid->RecordCount(), 4);
  // Rows start at 1, so 0 means that no row was found.
  int withGenRow = 0;
  for (int row = 1; row <= grid->RecordCount(); ++row)
    if (static_cast<TViolationCTG*>(grid->GetRecord(row))->Contingency == withGen) withGenRow = row;
  ASSERT_GT(withGenRow, 0);
  grid->SetCurrentCell(1, withGenRow);
  grid->RightMouseDown(1, withGenRow);
  EXPECT_FALSE(grid->MenuItem("KYS_PMI_CreateContingentInterfaceForSelection")->Enabled);
  // The object to pan to is the violated branch, not the record that pairs it with its
  // contingency.
  EXPECT_EQ(grid->GetSpecialKyObjectForPan(withGenRow), watched);

  grid->SetSelection({1, 1, 1, grid->RecordCount()});
  // The result counts rows handled, not interfaces made: both rows of the repeated violation
  // count, yet a single interface comes of them. The row under "With unit" and the bus row are
  // selected too but add nothing.
  EXPECT_EQ(grid->CreateContingentInterfaces(), 2);  // the two rows of one violation
  ASSERT_EQ(ps_->Interfaces().size(), 1U);
  const TInterface* face = ps_->Interfaces().front().get();
  EXPECT_NE(face->GetName().find("| Lines"), std::string::npos) << face->GetName();
  EXPECT_EQ(face->ElementCount(), 2);
  // The lists must let go of the records here, because the vector destroys them when the test
  // returns while the buses and branches live on.
  for (TBus* bus : ps_->Buses())
    if (bus->ViolationList()) bus->GetViolationList().Clear();
  watched->GetViolationList().Clear();
}

// Records the refresh requests of the open grid windows.
class TCountingNotices : public IKyDisplayNotices {
 public:
  void RefreshAllGridForms() override { ++refreshes; }
  int refreshes = 0;
};

TEST_F(CTGWhatOccurredGridTest, TheViolationsGridLocatesRowsOpensTheElementsDialogAndRefreshesOnToggles) {
  TTRLine* watched = ps_->FindBranch(1, 2, "1");
  TCtgRec* a = ps_->CTGSet().AddBranchOutage("A", *ps_->FindBranch(2, 3, "1"));
  TCtgRec* b = ps_->CTGSet().AddBranchOutage("B", *ps_->FindBranch(3, 4, "1"));
  ASSERT_TRUE(watched && a && b);
  TLimitViol flow(ps_.get(), watched, Bus(1), 1, 0, 110, 100, nullptr);
  TLimitViol low(ps_.get(), Bus(2), nullptr, 0, 2, 0.85F, 0.9F, nullptr);
  watched->GetViolationList().AddViolation(a, &flow);
  watched->GetViolationList().AddViolation(b, &flow);
  Bus(2)->GetViolationList().AddViolation(a, &low);
  const auto grid = Make<TKyViolationCTGGenericStringGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 3);
  const auto pairAt = [&](int row) { return static_cast<TViolationCTG*>(grid->GetRecord(row)); };

  // A violation under two contingencies: the last of its rows stays current.
  ASSERT_TRUE(grid->LocateObject(&flow));
  // The loop runs on after a match, so it ends with the highest of the two rows that show this
  // violation.
  int last = 0;
  for (int row = 1; row <= grid->RecordCount(); ++row)
    if (pairAt(row)->Violation == &flow) last = row;
  EXPECT_EQ(grid->CurrentRow(), last);
  ASSERT_TRUE(grid->LocateObject(b));
  EXPECT_EQ(pairAt(grid->CurrentRow())->Contingency, b);
  // Bus 5 is neither violated nor a contingency, so no row matches and the call reports failure.
  EXPECT_FALSE(grid->LocateObject(Bus(5)));

  // The dialog follows the kind of the violated element.
  for (const auto& [violation, dialog] : {std::pair{&flow, "Branch Information Dialog"}, std::pair{&low, "Bus Information"}}) {
    // Locating comes first because the dialog opens for the current row.
    ASSERT_TRUE(grid->LocateObject(violation));
    grid->DoShowDialog();
    ASSERT_FALSE(hooks_.Dialogs.empty());
    EXPECT_EQ(hooks_.Dialogs.back().Dialog, dialog);
    EXPECT_EQ(hooks_.Dialogs.back().Record, violation->Element);
  }

  // Toggling the skip flag of a row's contingency refreshes every grid window; another
  // column does not.
  TCountingNotices notices;
  // The earlier receiver is kept so that it can be put back before the local counter goes out of
  // scope.
  IKyDisplayNotices* previous = SetKyDisplayNotices(&notices);
  grid->Layout()->AddColumn(*FindFieldTypeByVariableName("CTGSkip"), 0, false, 50, 0, 8);
  // The added column has to be applied to the grid before FindColumn can give its position.
  grid->ApplyLayout(true);
  grid->RefreshDisplay();
  const int skipCol = grid->FindColumn(*FindFieldTypeByVariableName("CTGSkip"), 0);
  ASSERT_GE(skipCol, 1);
  {
    // The block limits the recording front end to the toggle, so exactly one busy on and off pair
    // is expected.
    const grid_edit_support::TInstalledFrontEnd front;
    grid->ToggleCell(skipCol, 1);
    EXPECT_EQ(front.frontEnd.busy, (std::vector<bool>{true, false}));  // under the wait cursor
  }
  EXPECT_TRUE(pairAt(1)->Contingency->Skip);
  EXPECT_EQ(notices.refreshes, 1);
  // An edit in column 1 must leave the count at 1, the single refresh the toggle caused.
  grid->CellEdited(1, 1);
  EXPECT_EQ(notices.refreshes, 1);
  SetKyDisplayNotices(previous);
  watched->GetViolationList().Clear();
  Bus(2)->GetViolationList().Clear();
}

}  // namespace ctg_what_occurred_grid_test
}  // namespace ky
