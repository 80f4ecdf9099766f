// The interface element dialog's editor on the WECC case (four areas joined by tie lines):
// what an element shows and how it is written back, inserting an element the interface
// holds, replacing, an incomplete choice, and deleting.
#include <gtest/gtest.h>

#include <string>

#include "../DialogTestSupport.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "dialogs/interfaces/InterfaceElementEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Checks how an interface element is shown as a choice, saved from one and deleted, without
// building a dialog. SetUp reads the case afresh for each test and adds one empty interface; the
// tests put elements on it, call the editor's functions, and then look at the interface, the
// target pointer and the messages of the scripted port. The target pointer selects the mode: null
// inserts, an element is edited in place, and after a successful save it points to the element
// written. The chooser test at the end needs no case, but it changes the remembered element type,
// which is shared state.
class InterfaceElementEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a case that
    // was not read.
    ASSERT_TRUE(test::ReadWecc240(ps_));
    ASSERT_GE(ps_.AreaCount(), 2);
    branch_ = ps_.FirstBranch();
    other_ = branch_->NextBranch();
    interface_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Edited"));
  }
  // The bus expresses the direction: saving with the from bus gives direction true, with the to
  // bus false.
  TInterfaceElementChoice BranchChoice(TTRLine* b, bool fromFirst, bool farEnd) const {
    TInterfaceElementChoice c;
    c.Type = KyIntElemBranch;
    c.Object = b;
    c.Bus = fromFirst ? b->GetFromBus() : b->GetToBus();
    c.FarEnd = farEnd;
    return c;
  }

  // The case owns the branches and the interface; the three pointers below only borrow them and
  // are valid as long as ps_ lives.
  TPowerSystem ps_{"wecc"};
  TTRLine* branch_ = nullptr;
  TTRLine* other_ = nullptr;
  TInterface* interface_ = nullptr;
  test::TProgramCaptions captions_;
  test::TScriptedPort port_;
};

// Each kind of element shows a choice that, saved back, leaves it as it was.
TEST_F(InterfaceElementEditorTest, ShownChoiceWritesTheElementBackUnchanged) {
  TArea* a1 = ps_.GetArea(1);
  TArea* a2 = ps_.GetArea(2);
  TGen* gen = ps_.Gens().front();
  TBusLoad* load = nullptr;
  // Keeps the first load found; later buses change nothing because load is then set. It stays null
  // if no bus has a load, which the assertion below catches.
  for (TBus* bus : ps_.Buses())
    if (!load && !bus->Loads().empty()) load = bus->Loads().front();
  ASSERT_TRUE(gen && load);
  // The first two rows set far end and direction to opposite values, so an editor that mixed up
  // the two flags would fail. Only the area row has a second group.
  struct TCase {
    std::uint8_t Type;
    TKyObject* Object;
    TBusGroup* Second;
    bool FarEnd;
    bool Direction;
  } cases[] = {
      {KyIntElemBranch, branch_, nullptr, true, false},
      {KyIntElemBranch, other_, nullptr, false, true},
      {KyIntElemBranchOpen, branch_, nullptr, false, true},
      {KyIntElemArea, a1, a2, false, false},
      {KyIntElemGen, gen, nullptr, false, false},
      {KyIntElemLoad, load, nullptr, false, false},
  };
  for (const TCase& c : cases) {
    // Leaves one element per case, so the count of 1 below shows that saving edited the element
    // and did not add another.
    interface_->ClearElements();
    // The weight 0.5 differs from the 1.0 that an insert sets, so finding 0.5 afterwards proves
    // the save took the edit path.
    TInterfaceElement* e = interface_->AddElement(c.Type, c.Object, c.Second, c.FarEnd, c.Direction, 0.5F);
    ASSERT_NE(e, nullptr);
    const TInterfaceElementChoice shown = ChoiceOfInterfaceElement(*e);
    EXPECT_EQ(shown.Type, c.Type);
    // The save may change the pointer it is given, so it gets a copy, and e stays available for
    // the comparison.
    TInterfaceElement* target = e;
    // The type is an 8-bit integer, which a stream would print as a character; int() makes the
    // failure text a number.
    ASSERT_TRUE(SaveInterfaceElement(*interface_, target, shown, port_)) << int(c.Type);
    EXPECT_EQ(target, e);
    EXPECT_EQ(interface_->ElementCount(), 1);
    EXPECT_EQ(e->GetElement(), c.Object);
    EXPECT_EQ(e->GetOtherGroup(), c.Second);
    EXPECT_EQ(e->GetDirection(), c.Direction) << int(c.Type);
    EXPECT_EQ(e->GetMeasureFarEnd(), c.FarEnd) << int(c.Type);
    EXPECT_FLOAT_EQ(e->GetWeight(), 0.5F);
  }
  EXPECT_TRUE(port_.messages.empty());
}

// An element whose object was not found shows the type of its keyword and its stored text.
TEST_F(InterfaceElementEditorTest, AnUnlinkedElementShowsItsKindAndText) {
  TInterfaceElement* e = interface_->AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, 1.0F);
  ASSERT_NE(e, nullptr);
  e->SetUnlinkedTexts("GEN 99999 1", {"GEN", "99999", "1", ""});
  // The element itself stays unlinked although its text names a generator; only the choice made
  // from it takes the generator type.
  ASSERT_EQ(e->GetElementType(), KyIntElemUnlinked);
  const TInterfaceElementChoice shown = ChoiceOfInterfaceElement(*e);
  EXPECT_EQ(shown.Type, KyIntElemGen);
  EXPECT_NE(shown.UnlinkedText.find("99999"), std::string::npos) << shown.UnlinkedText;
  EXPECT_EQ(shown.Object, nullptr);
}

// Inserting a branch the interface holds updates its flags and sets the weight 1.0;
// replacing an element by another branch keeps its weight.
TEST_F(InterfaceElementEditorTest, InsertUpdatesAnEqualElementAndReplaceKeepsTheWeight) {
  // Direction, far end and weight all differ from what the insert below writes, so each of the
  // three updates is visible.
  TInterfaceElement* held = interface_->AddElement(KyIntElemBranch, branch_, nullptr, false, true, 0.5F);
  TInterfaceElement* target = nullptr;
  // The element is matched by its branch even though direction and far end differ, and target
  // comes back pointing to it.
  ASSERT_TRUE(SaveInterfaceElement(*interface_, target, BranchChoice(branch_, false, true), port_));
  EXPECT_EQ(target, held);
  EXPECT_EQ(interface_->ElementCount(), 1);
  EXPECT_FALSE(held->GetDirection());
  EXPECT_TRUE(held->GetMeasureFarEnd());
  EXPECT_FLOAT_EQ(held->GetWeight(), 1.0F);

  // The insert left the weight at 1.0, so it is set to 0.5 again; otherwise a kept weight could
  // not be told from a reset one.
  held->SetWeight(0.5F);
  // target still points to the held element from the insert, so this call replaces its branch.
  ASSERT_TRUE(SaveInterfaceElement(*interface_, target, BranchChoice(other_, true, false), port_));
  EXPECT_EQ(interface_->ElementCount(), 1);
  EXPECT_EQ(held->GetElement(), other_);
  EXPECT_TRUE(held->GetDirection());
  EXPECT_FLOAT_EQ(held->GetWeight(), 0.5F);

  // The interface now holds other_ and no longer branch_, so inserting branch_ finds no equal
  // element and adds a second one.
  target = nullptr;
  ASSERT_TRUE(SaveInterfaceElement(*interface_, target, BranchChoice(branch_, true, false), port_));
  EXPECT_EQ(interface_->ElementCount(), 2);
  EXPECT_FLOAT_EQ(target->GetWeight(), 1.0F);
}

// An incomplete choice is refused with the message and writes nothing.
TEST_F(InterfaceElementEditorTest, IncompleteChoicesAreRefused) {
  // Each choice has one defect: an area without its partner, a branch without a bus, a branch
  // given as a generator, and an interface put into itself.
  TInterfaceElementChoice oneArea;
  oneArea.Type = KyIntElemArea;
  oneArea.Object = ps_.GetArea(1);
  TInterfaceElementChoice noBus = BranchChoice(branch_, true, false);
  noBus.Bus = nullptr;
  TInterfaceElementChoice wrongClass;
  wrongClass.Type = KyIntElemGen;
  wrongClass.Object = branch_;
  TInterfaceElementChoice itself;
  itself.Type = KyIntElemInterface;
  itself.Object = interface_;
  for (const TInterfaceElementChoice& c : {oneArea, noBus, wrongClass, itself}) {
    // Cleared for each choice, so that the size of 1 below counts one message per refusal.
    port_.messages.clear();
    TInterfaceElement* target = nullptr;
    EXPECT_FALSE(SaveInterfaceElement(*interface_, target, c, port_)) << int(c.Type);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(interface_->ElementCount(), 0);
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find("not saved"), std::string::npos);
  }
}

// Delete asks; No keeps the element, Yes removes it.
TEST_F(InterfaceElementEditorTest, DeleteAsksFirst) {
  TInterfaceElement* e = interface_->AddElement(KyIntElemBranch, branch_, nullptr, false, true, 1.0F);
  // Each entry pairs a text with the answer to give, 0 for No and 1 for Yes, in the order of the
  // calls.
  port_.script = {{"Delete element", 0}, {"Delete element", 1}};
  EXPECT_FALSE(DeleteInterfaceElement(*interface_, e, port_));
  EXPECT_EQ(interface_->ElementCount(), 1);
  EXPECT_TRUE(DeleteInterfaceElement(*interface_, e, port_));
  // The caller's pointer is set to null with the deletion, so it cannot be left pointing to the
  // removed element.
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(interface_->ElementCount(), 0);
  // With a null element the call returns false; the script holds answers for the first two calls
  // only.
  EXPECT_FALSE(DeleteInterfaceElement(*interface_, e, port_));
}

TEST(InterfaceElementChooser, ClassesPairingAndTheRememberedType) {
  // The addresses are compared, so the chooser must return the class object itself and not an
  // equal one.
  EXPECT_EQ(&InterfaceElementChooserClass(KyIntElemBranchClose), &TTRLine::StaticClass());
  EXPECT_EQ(&InterfaceElementChooserClass(KyIntElemZone), &TZone::StaticClass());
  EXPECT_EQ(&InterfaceElementChooserClass(KyIntElemGen), &TGen::StaticClass());
  EXPECT_TRUE(InterfaceElementChooserPaired(KyIntElemArea));
  EXPECT_TRUE(InterfaceElementChooserPaired(KyIntElemMSLine));
  EXPECT_FALSE(InterfaceElementChooserPaired(KyIntElemInjGroup));
  EXPECT_TRUE(InterfaceElementFarEndShown(KyIntElemDCLine));
  EXPECT_FALSE(InterfaceElementFarEndShown(KyIntElemBranchOpen));
  RememberInterfaceElementType(KyIntElemGen);
  EXPECT_EQ(RememberedInterfaceElementType(), KyIntElemGen);
  // The unlinked type is not remembered, so the generator type from before stays.
  RememberInterfaceElementType(KyIntElemUnlinked);
  EXPECT_EQ(RememberedInterfaceElementType(), KyIntElemGen);
  // The remembered type belongs to no object of this test and outlasts it, so this last call
  // decides what later code in the same process starts from.
  RememberInterfaceElementType(0);
}

}  // namespace
}  // namespace ky
