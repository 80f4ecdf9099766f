// The limit violation grids: which categories they list, and the contingent interfaces made
// from branch violations under a contingency.
#include <gtest/gtest.h>

#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/ViolationGrids.h"
#include "network/buses/Gen.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {
namespace violation_grids_test {

using namespace case_grid_test;

// Buses ALPHA (10) and BETA (20) joined by circuit 1, and a generator at BETA.
constexpr const char* kPair =
    "DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum])\n{\n10 \"ALPHA\" 138 1 1\n20 \"BETA\" 138 1 1\n}\n"
    "DATA (Branch, [BusNum BusNum:1 LineCircuit LineStatus LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2])\n{\n"
    "10 20 \"1\" \"Closed\" 0 0.1 0 100 100 100\n10 20 \"2\" \"Closed\" 0 0.1 0 100 100 100\n}\n"
    "DATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble GenVoltSet GenMVRMin "
    "GenMVRMax])\n{\n20 \"1\" \"Closed\" 0 0 \"YES\" 0 100 \"YES\" 1 -50 50\n}\n";

// The tests make their violations by hand: Add appends them to one chain, the grid is given the
// head of that chain, and RefreshData must run before the rows are read.
class ViolationGridTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    ASSERT_TRUE(Load(kPair));
    circuit1_ = ps_->FindBranch(10, 20, "1");
    circuit2_ = ps_->FindBranch(10, 20, "2");
    ASSERT_NE(circuit1_, nullptr);
  }
  void TearDown() override {
    // Frees the violations while the case, buses and branches they were built on still exist; the
    // base TearDown comes after.
    chain_.reset();
    CaseGridTest::TearDown();
  }
  // A violation appended to the test's chain.
  TLimitViol* Add(TKyObject* element, TBus* bus, std::int8_t direction, std::uint8_t kind) {
    // The constructor gets the address of tail_ and links the new violation behind the last one.
    // Only the first goes into chain_: resetting it to a later one would delete the whole chain,
    // the new violation included.
    auto* v = new TLimitViol(ps_.get(), element, bus, direction, kind, 110, 100, &tail_);
    if (!chain_) chain_.reset(v);
    return v;
  }
  struct TFreeChain {
    // Next is read before the delete and cleared in the violation, so a destructor finds no
    // follower and each violation is deleted exactly once.
    void operator()(TLimitViol* head) const {
      while (head) {
        TLimitViol* next = head->Next;
        head->Next = nullptr;
        delete head;
        head = next;
      }
    }
  };
  std::unique_ptr<TLimitViol, TFreeChain> chain_;
  // Borrowed, not owned. It starts null for every test, because gtest builds a new fixture object
  // for each one.
  TLimitViol* tail_ = nullptr;
  TTRLine* circuit1_ = nullptr;
  TTRLine* circuit2_ = nullptr;
};

// Three violations of kinds 2, 5 and 15 go in and one row comes out, the bus violation of kind 2.
// Its object for panning is the bus itself.
TEST_F(ViolationGridTest, OnlyTheActiveCategoriesAreListed) {
  Add(Bus(10), Bus(10), 0, 2);
  Add(circuit1_, Bus(10), 1, 5);
  Add(Bus(20), Bus(20), 0, 15);
  const auto grid = Make<TKyViolStringGrid>(ps_.get());
  grid->SetViolations(chain_.get());
  grid->RefreshData();
  ASSERT_EQ(grid->RecordCount(), 1);
  EXPECT_EQ(static_cast<TLimitViol*>(grid->GetRecord(1))->Kind, 2);
  EXPECT_EQ(grid->GetSpecialKyObjectForPan(1), Bus(10));
}

// The sign of the direction orders the two ends. Circuit 1 runs from 10 to 20, so -1 gives BETA ->
// ALPHA, and +1 on circuit 2 gives ALPHA -> BETA. A bus violation has no such pair of ends and
// gives an empty name.
TEST_F(ViolationGridTest, TheContingentInterfaceIsNamedFromTheViolatedEndOnward) {
  TLimitViol* negative = Add(circuit1_, Bus(20), -1, 0);
  EXPECT_EQ(KyContingentInterfaceName(*negative, "L1"), "BETA (20) -> ALPHA (10) CKT 1  | L1");
  TLimitViol* positive = Add(circuit2_, Bus(10), 1, 0);
  EXPECT_EQ(KyContingentInterfaceName(*positive, "L1"), "ALPHA (10) -> BETA (20) CKT 2  | L1");
  EXPECT_EQ(KyContingentInterfaceName(*Add(Bus(10), Bus(10), 0, 2), "L1"), "") << "not a branch violation";
}

TEST_F(ViolationGridTest, ASecondViolationOfTheBranchReplacesTheInterfaceData) {
  // Declared before the grid, which is given its address, so the grid is destroyed first.
  TCtgRec contingency("L1", ps_.get());
  contingency.Actions().AddSimpleAction(ctg_kind::Branch, circuit2_, ctg_action::Open);
  Add(circuit1_, Bus(20), -1, 0);
  // This one is at the other bus and of another kind, but has the same branch, direction and
  // contingency. Both violations therefore lead to the same interface name.
  Add(circuit1_, Bus(10), -1, 1);
  const auto grid = Make<TKyViolWithCTGStringGrid>(ps_.get());
  grid->SetViolations(chain_.get());
  grid->SetContingency(&contingency);
  grid->RefreshData();
  ASSERT_EQ(grid->RecordCount(), 2);
  ASSERT_TRUE(grid->CanCreateContingentInterfaces());
  grid->SetSelection({1, 1, 1, 2});
  // The result counts the violations handled, not the interfaces: 2 here, although a single
  // interface exists afterwards.
  EXPECT_EQ(grid->CreateContingentInterfaceForSelection(), 2);
  TInterface* face = ps_->FindInterfaceByName("BETA (20) -> ALPHA (10) CKT 1  | L1");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(ps_->Interfaces().size(), 1U);
  // The contingency's branch opened, then the monitored branch: negative direction, measured
  // at the from bus for the second violation (far end), weight 1.
  ASSERT_EQ(face->ElementCount(), 2);
  // Two elements rather than four show that the second violation replaced the definition instead
  // of adding to it. Type 3 is the contingency's opened branch, type 0 the monitored one.
  EXPECT_EQ(face->GetElement(0)->GetElementType(), 3);
  EXPECT_EQ(face->GetElement(0)->GetElement(), circuit2_);
  EXPECT_EQ(face->GetElement(1)->GetElementType(), 0);
  EXPECT_EQ(face->GetElement(1)->GetElement(), circuit1_);
  // False because the interface runs from 20 to 10, against the branch's own order of 10 to 20.
  EXPECT_FALSE(face->GetElement(1)->GetDirection());
  EXPECT_TRUE(face->GetElement(1)->GetMeasureFarEnd());
  EXPECT_EQ(face->GetElement(1)->GetWeight(), 1.0F);
  // A dialog "Interface Definitions" came up for each.
  EXPECT_EQ(hooks_.Dialogs.size(), 2U);
}

// One generator action is enough to rule the contingency out, even though the violation itself is
// on a branch.
TEST_F(ViolationGridTest, AContingencyThatIsNotOnlyBranchesDisablesTheInterfaceCommand) {
  TCtgRec contingency("G1", ps_.get());
  contingency.Actions().AddSimpleAction(ctg_kind::Gen, Bus(20)->Generators().front(), ctg_action::Open);
  Add(circuit1_, Bus(20), -1, 0);
  const auto grid = Make<TKyViolWithCTGStringGrid>(ps_.get());
  grid->SetViolations(chain_.get());
  grid->SetContingency(&contingency);
  grid->RefreshData();
  grid->SetCurrentCell(1, 1);
  grid->RightMouseDown(1, 1);
  EXPECT_FALSE(grid->MenuItem("KYS_PMI_CreateContingentInterfaceForSelection")->Enabled);
  // The command refuses by itself as well: called directly, past the disabled menu item, it
  // returns 0 and creates no interface.
  EXPECT_EQ(grid->CreateContingentInterfaceForSelection(), 0);
  EXPECT_TRUE(ps_->Interfaces().empty());
}

}  // namespace violation_grids_test
}  // namespace ky
