// Interfaces: the element list, nested interfaces and their cycles, relinking, key texts,
// and the case's name-ordered interface list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network/interfaces/InterfaceCase.h"

namespace ky::test {
namespace interface_test {

using InterfaceTest = InterfaceCaseTest;

// Two elements are equal when type and object agree; far end, direction and weight do not count.
// Adding an equal one returns the element already there with the new values put in place of the
// old, so the weight becomes 0.5 and not 1.5.
TEST_F(InterfaceTest, AddingMergesEqualElementsExceptUnlinkedOnes) {
  TInterface* i = Add("List");
  TInterfaceElement* first = i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  TInterfaceElement* again = i->AddElement(KyIntElemBranch, l12_, nullptr, true, false, 0.5F);
  EXPECT_EQ(first, again);
  EXPECT_EQ(i->ElementCount(), 1);
  EXPECT_TRUE(first->GetMeasureFarEnd());
  EXPECT_FALSE(first->GetDirection());
  EXPECT_EQ(first->GetWeight(), 0.5F);
  // The same branch as a contingency is another element.
  EXPECT_NE(i->AddElement(KyIntElemBranchOpen, l12_, nullptr, false, true, 1.0F), first);
  EXPECT_EQ(i->ElementCount(), 2);
  // Both have no object, so a comparison by type and object would merge them and lose one text.
  // Two linked and two unlinked elements make four.
  i->AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, 1.0F);
  i->AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, 1.0F);
  EXPECT_EQ(i->ElementCount(), 4);
  EXPECT_TRUE(i->HasUnlinkedElements());
  // The type has to fit the object: 11 is the type of a nested interface, but l12_ is a branch. A
  // refused element gives null and leaves the list as it was.
  EXPECT_EQ(i->AddElement(11, l12_, nullptr, false, true, 1.0F), nullptr);
  EXPECT_EQ(i->AddElement(254, l12_, nullptr, false, true, 1.0F), nullptr);
  EXPECT_EQ(i->ElementCount(), 4);
  EXPECT_TRUE(i->HasElement(first));
  EXPECT_TRUE(i->RemoveElement(first));
  EXPECT_FALSE(i->HasElement(first));
}

TEST_F(InterfaceTest, RemovingTheElementsOfAnObject) {
  TInterface* i = Add("Areas");
  i->AddElement(KyIntElemArea, Area(1), Area(2), false, false, 1.0F);
  i->AddElement(KyIntElemArea, Area(2), Area(3), false, false, 1.0F);
  i->AddElement(KyIntElemArea, Area(3), Area(1), false, false, 1.0F);
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  // Area 1 is the first area of one element and the second area of another, and both go. Left are
  // area 2 to area 3 and the branch.
  EXPECT_TRUE(i->RemoveElementsOf(Area(1)));
  ASSERT_EQ(i->ElementCount(), 2);
  EXPECT_EQ(i->GetElement(0)->GetElement(), Area(2));
  EXPECT_TRUE(i->RemoveElementsOf(nullptr));
  // The case drops the elements of an object before it goes, directions forget it too.
  ps_.RemoveInterfaceReferencesTo(l12_);
  // The branch is gone and the element from area 2 to area 3 remains.
  EXPECT_EQ(i->ElementCount(), 1);
}

TEST_F(InterfaceTest, CyclesOfNestedInterfacesAreFlagged) {
  TInterface* a = Add("A");
  TInterface* b = Add("B");
  TInterface* c = Add("C");
  TInterface* self = Add("Self");
  a->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  b->AddElement(KyIntElemBranch, l34_, nullptr, false, true, 1.0F);
  a->AddElement(KyIntElemInterface, b, nullptr, false, true, 1.0F);
  EXPECT_FALSE(a->IsCircular());
  // This closes the cycle A to B to A. C only leads into it and is not on it, so C stays
  // unflagged, while "Self" is a cycle of one.
  b->AddElement(KyIntElemInterface, a, nullptr, false, true, 1.0F);
  c->AddElement(KyIntElemInterface, a, nullptr, false, true, 1.0F);
  self->AddElement(KyIntElemInterface, self, nullptr, false, true, 1.0F);
  EXPECT_TRUE(a->IsCircular());
  EXPECT_TRUE(b->IsCircular());
  EXPECT_FALSE(c->IsCircular());
  EXPECT_TRUE(self->IsCircular());
  // A flagged interface skips its nested interfaces: C's flow stops at A's own branch.
  const double a12 = l12_->GetMWFlowAtBus(B(1), false);
  EXPECT_NEAR(a->GetFlow(0, false, nullptr, KyFlowMW, false, 2), a12, 1e-6);
  EXPECT_NEAR(c->GetFlow(0, false, nullptr, KyFlowMW, false, 2), a12, 1e-6);
  // "Self" has no element but itself, so nothing is left to sum.
  EXPECT_EQ(self->GetFlow(0, false, nullptr, KyFlowMW, false, 2), 0.0);
  std::string reason;
  EXPECT_EQ(a->CheckValidity(0, 0, 0, reason), -1);
  EXPECT_EQ(reason, "A circular reference has been found in the interface definition.");
  // Removing the element that closes the cycle clears the flags.
  ASSERT_TRUE(b->RemoveElement(b->GetElement(1)));
  // Removing the element is enough; the flags of both interfaces are found anew without a further
  // call.
  EXPECT_FALSE(a->IsCircular());
  EXPECT_FALSE(b->IsCircular());
  // With the flags cleared the nesting counts again: C takes A, which takes its own branch 1-2
  // and, through B, branch 3-4.
  EXPECT_NEAR(c->GetFlow(0, false, nullptr, KyFlowMW, false, 2),
              a12 + l34_->GetMWFlowAtBus(B(3), false), 1e-6);
}

TEST_F(InterfaceTest, KeyTextsAndLookUps) {
  TInterface* north = Add("North", 12);
  EXPECT_EQ(north->whoAmI(3, 0), "12 (North)");
  // The second argument is a width: the number is filled with blanks on the left to five
  // characters.
  EXPECT_EQ(north->whoAmI(1, 5), "   12");
  EXPECT_EQ(north->whoAmI(2, 0), "North (12)");
  EXPECT_EQ(north->whoAmI(0, 0), "North");
  EXPECT_EQ(north->whoAmI(4, 0), "");
  EXPECT_EQ(north->GetTitle(), "Interface North");
  // The chosen quote encloses the name and is doubled inside it, and double quotes inside are
  // doubled as well.
  EXPECT_EQ(Add("It's \"x\"")->GetQuotedName('\''), "'It''s \"\"x\"\"'");
  // The style goes in as the form to try first and comes back as the form that matched: "12" is
  // asked as 2 and returns 1, a bare name is asked as 3 and returns 0. It therefore has to be set
  // again before each call.
  int style = 2;
  EXPECT_EQ(TInterface::FindByDescriptionText("North (12)", style, &ps_), north);
  style = 3;
  EXPECT_EQ(TInterface::FindByDescriptionText("12 (North)", style, &ps_), north);
  style = 2;
  EXPECT_EQ(TInterface::FindByDescriptionText("12", style, &ps_), north);
  EXPECT_EQ(style, 1);
  style = 3;
  EXPECT_EQ(TInterface::FindByDescriptionText("north", style, &ps_), north);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(north->FindNamesakeIn(ps_), north);
}

TEST_F(InterfaceTest, TheCaseKeepsOneInterfacePerName) {
  TInterface* first = Add("Path", 1);
  first->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  // The name differs from "Path" by case and a trailing blank only, so it counts as the same name.
  auto same = std::make_unique<TInterface>(&ps_, 5, "path ");
  same->AddElement(KyIntElemBranch, l34_, nullptr, false, true, 1.0F);
  // The interface already in the case survives, so pointers to it stay valid. It takes the number
  // 5 and the elements of the new one, and its old branch 1-2 is replaced, not joined.
  EXPECT_EQ(ps_.AddInterface(std::move(same)), first);
  EXPECT_EQ(ps_.InterfaceCount(), 1);
  EXPECT_EQ(first->GetNumber(), 5);
  ASSERT_EQ(first->ElementCount(), 1);
  EXPECT_EQ(first->GetElement(0)->GetElement(), l34_);
  // The list stays ordered by name; renaming moves the entry.
  Add("Alpha");
  Add("zulu");
  EXPECT_EQ(ps_.GetInterfaceByIndex(0)->GetName(), "Alpha");
  ps_.RenameInterface(first, "Zeta");
  EXPECT_EQ(ps_.FindInterfaceByName("zeta"), first);
  EXPECT_EQ(ps_.FindInterfaceByName("path"), nullptr);
  // The order is now Alpha, Zeta, zulu. The indexes run from 0 to 2, and one outside that range
  // gives null.
  EXPECT_EQ(ps_.GetInterfaceByIndex(1), first);
  EXPECT_EQ(ps_.GetInterfaceByIndex(-1), nullptr);
  EXPECT_EQ(ps_.GetInterfaceByIndex(3), nullptr);
  EXPECT_EQ(ps_.FindInterfaceByNumber(5), first);
}

// Index is the one to delete among Count interfaces, counted from 0 in name order.
struct TDeleteRow {
  int Index;
  int Count;
  int Next;  // index of the interface a display shows next, -1 none
};

TEST_F(InterfaceTest, DeletingAnInterfaceNamesTheOneShownNext) {
  // The one before is shown next, or the one after when the first is deleted: of A, B and C,
  // deleting C shows B, deleting B shows A, and deleting A shows B.
  const std::vector<TDeleteRow> rows{{0, 1, -1}, {0, 3, 1}, {2, 3, 1}, {1, 3, 0}};
  for (const TDeleteRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.Index) + " of " + std::to_string(row.Count));
    // The interfaces of the row before would shift the indexes and the count, so each row starts
    // with none.
    ps_.FreeInterfaceData();
    std::vector<TInterface*> list;
    // The names A, B, C are made in name order, so a position in this list is also the index in
    // the case.
    for (int k = 0; k < row.Count; ++k) list.push_back(Add(std::string(1, static_cast<char>('A' + k))));
    TInterface* gone = list[static_cast<std::size_t>(row.Index)];
    // The pointer is taken by reference and set to null, so the caller is not left with the
    // address of a deleted interface.
    TInterface* next = ps_.DeleteInterface(gone, true);
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(next, row.Next < 0 ? nullptr : list[static_cast<std::size_t>(row.Next)]);
    EXPECT_EQ(ps_.InterfaceCount(), row.Count - 1);
  }
  TInterface* stranger = nullptr;
  EXPECT_EQ(ps_.DeleteInterface(stranger, false), nullptr);
}

TEST_F(InterfaceTest, CopiesAndMVABaseChanges) {
  TInterface* source = Add("Source", 3);
  source->SetLimit(1, 1.5);
  source->SetFlowOffset(0.2);
  source->SetLimitGroup(-2);
  TInterfaceElement* open = source->AddElement(KyIntElemBranchOpen, l23_, nullptr, false, true, 1.0F);
  open->SetContingentFlow(0.4);
  source->AddElement(KyIntElemBranch, l12_, nullptr, true, false, 2.0F);
  TInterface copy(&ps_, 0, "");
  // A full copy takes the name, the limit group and the elements with their contingent flows.
  copy.AssignData(*source);
  ASSERT_EQ(copy.ElementCount(), 2);
  EXPECT_EQ(copy.GetName(), "Source");
  EXPECT_EQ(copy.GetLimitGroup(), -2);
  EXPECT_EQ(copy.GetElement(0)->GetContingentFlow(), 0.4F);
  EXPECT_TRUE(copy.GetElement(1)->GetMeasureFarEnd());
  TInterface definition(&ps_, 0, "");
  definition.AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  // Copying the definition appends: the generator already there and the two from the source make
  // three. The limit group stays at its initial 1, and the contingent flow, a result and not part
  // of the definition, starts at 0.
  definition.CopyDefinitionFrom(*source);
  EXPECT_EQ(definition.ElementCount(), 3);
  EXPECT_EQ(definition.GetLimitGroup(), 1);
  EXPECT_EQ(definition.GetElement(1)->GetContingentFlow(), 0.0F);
  // From 100 to 200 MVA every per-unit value halves.
  source->ChangeMVABase(200, 100);
  EXPECT_FLOAT_EQ(source->GetLimit(1), 0.75F);
  EXPECT_FLOAT_EQ(source->GetFlowOffset(), 0.1F);
  // The interface passes the change on to its elements, so the contingent flow is scaled by
  // 100/200 as well, from 0.4 to 0.2.
  EXPECT_FLOAT_EQ(open->GetContingentFlow(), 0.2F);
}

// The record stores the group in one signed byte, so -128 to 127 is the whole range. A refused
// value changes nothing, which is why -128 is still there at the end.
TEST_F(InterfaceTest, LimitGroupsThatNoRecordCanHoldAreRefused) {
  TInterface* i = Add("Group");
  EXPECT_TRUE(i->SetLimitGroup(127));
  EXPECT_TRUE(i->SetLimitGroup(-128));
  EXPECT_FALSE(i->SetLimitGroup(128));
  EXPECT_FALSE(i->SetLimitGroup(-200));
  EXPECT_EQ(i->GetLimitGroup(), -128);
}

}  // namespace interface_test
}  // namespace ky::test
