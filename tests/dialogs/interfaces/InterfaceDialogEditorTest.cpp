// The interface dialog's editor on the WECC case: what it writes only through Save, the
// checks of a save, the add, delete and clone commands, the views that write nothing, and
// what goes when the dialog closes.
#include <gtest/gtest.h>

#include <memory>

#include "../DialogTestSupport.h"
#include "dialogs/interfaces/InterfaceDialogEditor.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Fixture with two interfaces, numbers 3 and 7, on consecutive branches. The editor works without
// a window: port_ collects its messages and answers its questions from the script, so a test can
// check both.
class InterfaceDialogEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    branch_ = ps_.FirstBranch();
    first_ = Add(3, "First", branch_);
    second_ = Add(7, "Second", branch_->NextBranch());
  }
  TInterface* Add(int number, const char* name, TTRLine* branch) {
    TInterface* i = ps_.AddInterface(std::make_unique<TInterface>(&ps_, number, name));
    // A null branch leaves the interface empty, the state that the save and closing rules treat
    // differently.
    if (branch) i->AddElement(KyIntElemBranch, branch, nullptr, false, true, 1.0F);
    return i;
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"wecc"};
  test::TScriptedPort port_;
  TTRLine* branch_ = nullptr;
  TInterface* first_ = nullptr;
  TInterface* second_ = nullptr;
};

// The editor holds a working copy of the loaded interface, and the entries hold the texts and
// check marks of the dialog. Save takes both: the element added to the copy and the changed
// entries reach the case together.
TEST_F(InterfaceDialogEditorTest, TheCaseChangesOnlyBySaveAndSaveWritesTheEntries) {
  TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
  editor.Load(first_, true, true);
  EXPECT_EQ(editor.Names().size(), 2U);
  EXPECT_EQ(editor.SelectedName(), 0);
  EXPECT_EQ(editor.Entries().Name, "First");
  editor.ElementGrid().DoInsert();  // without a dialog hook: nothing
  editor.Working().AddElement(KyIntElemBranch, branch_->NextBranch()->NextBranch(), nullptr, false, true, 1.0F);
  EXPECT_EQ(first_->ElementCount(), 1) << "the working copy is edited, not the case";

  TInterfaceDialogEntries e = editor.Entries();
  // The spaces around the name are cut off by the save, so the interface is found as "Renamed".
  e.Name = "  Renamed ";
  e.Number = "11";
  // Entry 0 belongs to limit 1. The text is in display units and the stored limit is divided by
  // the base: with a base of 100, "250" would be stored as 2.5.
  e.Limits[0] = "250";
  e.FromTo = false;
  e.Enforce = false;
  e.Equality = true;
  ASSERT_TRUE(editor.Save(e));
  EXPECT_EQ(first_->GetName(), "Renamed");
  EXPECT_EQ(ps_.FindInterfaceByName("Renamed"), first_);
  EXPECT_EQ(first_->GetNumber(), 11);
  EXPECT_EQ(first_->ElementCount(), 2);
  EXPECT_NEAR(first_->GetLimit(1) * GetDisplaySBase(), 250.0, 1e-3);
  EXPECT_FALSE(first_->IsFromToDirection());
  // Enforcement is kept in the sign of the limit group: switched off, the group becomes negative.
  EXPECT_LT(first_->GetLimitGroup(), 0);
  EXPECT_TRUE(first_->GetEnforceEquality());
  EXPECT_TRUE(port_.messages.empty());
}

TEST_F(InterfaceDialogEditorTest, RefusedSavesNameTheirReasonAndWriteNothing) {
  TInterface* empty = Add(9, "Empty", nullptr);
  const struct {
    TInterface* Loaded;
    const char* Name;
    const char* Number;
    const char* Limit;
    const char* Expect;
  } cases[] = {
      {first_, "Second", "3", "0", "\"Second\" already exists"},
      {first_, "  ", "3", "0", "Enter a name"},
      {empty, "Empty", "9", "0", "Insert elements"},
      {first_, "First", "7", "0", "already has the number 7"},
      {first_, "First", "x7", "0", "Invalid interface number"},
      {first_, "First", "3", "12a", "Invalid"},
  };
  // Building the fixture changed the case, so the mark is cleared here; what it shows after the
  // loop then comes from the refused saves.
  ps_.SetModified(false);
  for (const auto& c : cases) {
    TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
    editor.Load(c.Loaded, true, true);
    TInterfaceDialogEntries e = editor.Entries();
    e.Name = c.Name;
    e.Number = c.Number;
    e.Limits[2] = c.Limit;
    // Messages of the case before are dropped, so the count of 1 means exactly one reason for this
    // save.
    port_.messages.clear();
    EXPECT_FALSE(editor.Save(e)) << c.Expect;
    ASSERT_EQ(port_.messages.size(), 1U) << c.Expect;
    EXPECT_NE(port_.messages[0].find(c.Expect), std::string::npos) << port_.messages[0];
  }
  EXPECT_EQ(first_->GetName(), "First");
  EXPECT_EQ(first_->GetNumber(), 3);
  EXPECT_EQ(first_->GetLimit(3), 0.0F);
  // Together with the unchanged name, number and limit, this shows that the checks run before
  // anything is written. The last case has a valid name and number and fails on its limit, and
  // still neither was stored.
  EXPECT_FALSE(ps_.GetModified()) << "a refused save leaves the case unmarked";

  // Renaming to a free name passes without elements; the interface then goes on closing.
  TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
  editor.Load(empty, true, true);
  TInterfaceDialogEntries e = editor.Entries();
  // Under its own name the same empty interface was refused in the loop; under a new, free name it
  // is saved. Close then deletes it, so the pointer must not be used afterwards.
  e.Name = "Fresh";
  EXPECT_TRUE(editor.Save(e));
  editor.Close();
  EXPECT_EQ(ps_.FindInterfaceByName("Fresh"), nullptr);
}

TEST_F(InterfaceDialogEditorTest, AddNewInterfaceNumbersAfterTheLargestUnlessTheNumberIsFree) {
  // The largest number at the start is 7. "0" asks for the next one, 8; "7" is taken, so B gets 8
  // + 1 = 9; 42 is free and is used as typed.
  const struct {
    const char* Name;
    const char* Number;
    int Expected;
  } cases[] = {{"A", "0", 8}, {"B", "7", 9}, {"C", "42", 42}};
  for (const auto& c : cases) {
    TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
    editor.Load(first_, true, true);
    TInterfaceDialogEntries e = editor.Entries();
    e.Name = c.Name;
    e.Number = c.Number;
    // The returned focus tells the outcome: Limits after an interface was added, Name when the
    // command was refused.
    EXPECT_EQ(editor.AddNewInterface(e), TAddFocus::Limits);
    ASSERT_NE(ps_.FindInterfaceByName(c.Name), nullptr);
    EXPECT_EQ(ps_.FindInterfaceByName(c.Name)->GetNumber(), c.Expected) << c.Name;
    EXPECT_EQ(editor.CaseInterface(), ps_.FindInterfaceByName(c.Name));
    // Added interfaces keep an element so that the next ones see them.
    editor.CaseInterface()->AddElement(KyIntElemBranch, branch_, nullptr, false, true, 1.0F);
  }

  // Yes to the replace question resets the interface of the name to an empty one.
  TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
  editor.Load(first_, true, true);
  TInterfaceDialogEntries e = editor.Entries();
  e.Name = "Second";
  e.Number = "0";
  // The first part is matched against the question, the second is the answer, with 1 for yes.
  port_.script.push_back({"\"Second\" already exists", 1});
  EXPECT_EQ(editor.AddNewInterface(e), TAddFocus::Limits);
  // The interface is emptied in place, so second_ still points to it. Its number is entered as "0"
  // and becomes 42 + 1 = 43.
  EXPECT_EQ(second_->ElementCount(), 0);
  EXPECT_EQ(second_->GetNumber(), 43);
  EXPECT_EQ(editor.CaseInterface(), second_);
}

// Three empty interfaces are in the case, but the editor has loaded one. Close removes that one
// and leaves the other two, so being empty is not enough to be deleted.
TEST_F(InterfaceDialogEditorTest, ClosingDeletesOnlyTheDialogsEmptyInterface) {
  TInterface* other = Add(20, "Other empty", nullptr);
  TInterface* made = TInterfaceDialogEditor::CreateInterface(ps_);
  EXPECT_EQ(made->GetName(), "new interface");
  // One above the largest number in the case, the 20 of "Other empty".
  EXPECT_EQ(made->GetNumber(), 21);
  // "new interface" is taken by the first call, so the second adds a number to the name.
  EXPECT_EQ(TInterfaceDialogEditor::CreateInterface(ps_)->GetName(), "new interface 1");
  {
    TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
    editor.Load(made, true, true);
    editor.Close();  // cancelled
  }
  EXPECT_EQ(ps_.FindInterfaceByName("new interface"), nullptr);
  EXPECT_EQ(ps_.FindInterfaceByName("Other empty"), other);
  EXPECT_NE(ps_.FindInterfaceByName("new interface 1"), nullptr);
}

// DeleteInterface returns true when no interface is left and the dialog has to close. False means
// that it stays open, whether the interface was deleted or the user said no.
TEST_F(InterfaceDialogEditorTest, DeleteMovesToTheNeighbourAndClosesAfterTheLast) {
  TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
  editor.Load(second_, true, true);
  port_.script.push_back({"Delete interface Second ?", 1});
  EXPECT_FALSE(editor.DeleteInterface());
  EXPECT_EQ(editor.CaseInterface(), first_);
  // Answer 0 declines the question, so First stays and the count is still 1.
  port_.script.push_back({"First", 0});
  EXPECT_FALSE(editor.DeleteInterface());
  EXPECT_EQ(ps_.InterfaceCount(), 1);
  port_.script.push_back({"First", 1});
  EXPECT_TRUE(editor.DeleteInterface());
  EXPECT_EQ(ps_.InterfaceCount(), 0);
  // Closing must also work after the last interface is gone and the editor has none to look at.
  editor.Close();
}

// In the base case and difference views the entries are still filled, but each command that would
// write is turned down. No answers are scripted, because the refusals come without a question.
TEST_F(InterfaceDialogEditorTest, OtherViewsShowValuesButWriteNothing) {
  for (int mode : {KyModelModeBaseCase, KyModelModeDifference}) {
    ps_.SetModelMode(mode, false);
    TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
    editor.Load(first_, true, true);
    EXPECT_FALSE(editor.State().Editable);
    EXPECT_FALSE(editor.State().SaveVisible);
    EXPECT_EQ(editor.Entries().Name, "First");
    TInterfaceDialogEntries e = editor.Entries();
    e.Name = "Changed";
    EXPECT_FALSE(editor.Save(e));
    EXPECT_EQ(editor.AddNewInterface(e), TAddFocus::Name);
    EXPECT_FALSE(editor.DeleteInterface());
    EXPECT_EQ(first_->GetName(), "First");
    EXPECT_EQ(ps_.InterfaceCount(), 2);
  }
}

TEST_F(InterfaceDialogEditorTest, ContingencyElementsSwitchTheCaptionToOTDF) {
  TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
  editor.Load(first_, true, true);
  EXPECT_TRUE(editor.Flows().ShowsPTDF);
  // The element goes into the working copy without a save, and the caption follows at once, since
  // Flows is worked out from the copy.
  editor.Working().AddElement(KyIntElemBranchOpen, branch_->NextBranch(), nullptr, false, true, 1.0F);
  EXPECT_FALSE(editor.Flows().ShowsPTDF);
}

// A nomogram's interfaces can be looked through but not edited, and the two kinds of dialog keep
// apart: the nomogram dialog lists its segments, the plain one leaves them out.
TEST_F(InterfaceDialogEditorTest, ANomogramsInterfaceOpensPickOnly) {
  TNomogram* n = test::AddSegmentedNomogram(ps_, branch_);
  ASSERT_FALSE(n->SegmentInterfaces().empty());
  TInterface* segment = n->SegmentInterfaces().front();

  TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogNomogram);
  // The object passed is the nomogram, and the editor lands on its first segment interface.
  EXPECT_TRUE(editor.MoveToObject(n));
  EXPECT_EQ(editor.CaseInterface(), segment);
  EXPECT_TRUE(editor.State().PickOnlyNames);
  EXPECT_FALSE(editor.State().SaveVisible);
  EXPECT_FALSE(editor.State().NumberPanelVisible);
  EXPECT_FALSE(editor.State().DirectionEnabled);
  for (const std::string& name : editor.Names()) EXPECT_NE(ps_.FindInterfaceByName(name), first_);
  EXPECT_EQ(editor.Names().size(), n->SegmentInterfaces().size());
  EXPECT_FALSE(editor.Step(1)) << "a single segment: the end";

  // Navigation of the plain dialog skips segment interfaces and stops at the ends.
  TInterfaceDialogEditor plain(ps_, port_, KyInterfaceDialogInterface);
  plain.Load(first_, true, true);
  // The segment interfaces are in the case too, yet the list has just the two of the fixture.
  EXPECT_EQ(plain.Names().size(), 2U);
  EXPECT_FALSE(plain.Step(-1));
  EXPECT_TRUE(plain.Step(1));
  EXPECT_EQ(plain.CaseInterface(), second_);
  // At an end Step returns false and keeps the current interface instead of wrapping round to the
  // first.
  EXPECT_FALSE(plain.Step(1));
  EXPECT_EQ(plain.CaseInterface(), second_);
}

TEST_F(InterfaceDialogEditorTest, IdentifierClickAndCloneKeepTheDialogOnTheWorkingCopy) {
  TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
  editor.Load(first_, true, true);
  editor.ChooseIdentifiers(TElementIdentifiers::Number);
  EXPECT_EQ(editor.ElementGrid().GetInterface(), &editor.Working());
  // The style is read outside the editor and would outlive it, so NameNumber is chosen again below
  // before the test goes on.
  EXPECT_EQ(InterfaceElementIdentifierStyle(), 1);
  editor.ChooseIdentifiers(TElementIdentifiers::NameNumber);

  second_->SetLimit(1, 4.0);
  second_->SetFromToDirection(false);
  // Cloning adds the other interface's elements to those already there, 1 + 1 = 2, and takes over
  // its limits and direction, while name and number stay those of First.
  editor.CloneFrom(*second_);
  EXPECT_EQ(editor.Working().ElementCount(), 2);
  EXPECT_EQ(editor.Working().GetName(), "First");
  EXPECT_EQ(editor.Entries().Name, "First");
  EXPECT_FALSE(editor.Entries().FromTo) << "the controls show the copied settings";
  EXPECT_EQ(editor.ElementGrid().RecordCount(), 2);
  // The entries are saved just as shown, so the copied limit goes out as text and comes back, and
  // must still be 4.0.
  ASSERT_TRUE(editor.Save(editor.Entries()));
  EXPECT_EQ(first_->GetNumber(), 3);
  EXPECT_NEAR(first_->GetLimit(1), 4.0, 1e-6);
  EXPECT_FALSE(first_->IsFromToDirection());
  EXPECT_EQ(second_->ElementCount(), 1);
}

// The sign of the limit group carries the enforcement, and zero has no sign to change. Both
// settings therefore leave it at 0, and a save must not turn it into another group.
TEST_F(InterfaceDialogEditorTest, EnforceOnAGroupOfZeroLeavesItZero) {
  ASSERT_TRUE(first_->SetLimitGroup(0));
  TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
  editor.Load(first_, true, true);
  for (bool enforce : {false, true}) {
    TInterfaceDialogEntries e = editor.Entries();
    e.Enforce = enforce;
    ASSERT_TRUE(editor.Save(e));
    EXPECT_EQ(first_->GetLimitGroup(), 0);
  }
}

TEST_F(InterfaceDialogEditorTest, ASelectionOfBranchesBecomesTheElements) {
  TInterface* made = TInterfaceDialogEditor::CreateInterface(ps_);
  TInterfaceDialogEditor editor(ps_, port_, KyInterfaceDialogInterface);
  // The branches become elements of the working copy, each measured at its from bus. The new
  // interface in the case stays empty until Save.
  editor.LoadWithNewElements(made, {branch_, branch_->NextBranch()}, true, true);
  ASSERT_EQ(editor.Working().ElementCount(), 2);
  const TInterfaceElement* e = editor.Working().GetElement(0);
  EXPECT_EQ(e->GetMeasuringBus(), branch_->GetFromBus());
  EXPECT_FALSE(e->GetMeasureFarEnd());
  EXPECT_EQ(made->ElementCount(), 0);
  ASSERT_TRUE(editor.Save(editor.Entries()));
  editor.Close();
  // The interface was made empty for this dialog, but the save gave it elements, so Close keeps
  // it.
  EXPECT_EQ(made->ElementCount(), 2);
}

}  // namespace
}  // namespace ky
