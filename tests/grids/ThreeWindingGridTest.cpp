// Deleting three-winding transformers from their grid: the windings kept as branches, or
// deleted with the star bus and a tertiary bus left with nothing attached. A paste into the
// grid that takes nothing leaves the case as it was: a winding edited afterwards still
// reaches the transformer's pair data.
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/ThreeWindingGrid.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/OwnerObject.h"

namespace ky::case_grid_test {
namespace {

class ThreeWindingGridTest : public CaseGridTest {
 protected:
  // Terminal buses 11, 12, 13 and star bus 14, the windings from each terminal to the star.
  T3WXFormer* Build() {
    for (int n = 11; n <= 14; ++n)
      ps_->InsertBus(new TBus(ps_.get(), "T" + std::to_string(n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0.0F, 0.0F),
                     true);
    TTRLine* windings[3] = {};
    for (int k = 0; k < 3; ++k) {
      windings[k] = new TTRLine(Bus(11 + k), Bus(14), "1", 1, KyBranchDeviceTransformer);
      windings[k]->SetX(0.1);
      EXPECT_TRUE(ps_->InsertBranch(windings[k]));
    }
    return ps_->AddThreeWindingXF(std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], "1", T3WXFormerData{}));
  }
  int Branches() const {
    int n = 0;
    for (const TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) ++n;
    return n;
  }
  // Delete through the grid with the answers to its two questions.
  void Delete(std::initializer_list<int> answers) {
    auto grid = Make<TKy3WXFGrid>(ps_.get());
    ASSERT_EQ(grid->RecordCount(), 1);
    for (int a : answers) answers_.answers.push_back(a);
    ASSERT_TRUE(grid->ConfirmDelete());
    std::vector<TKyObject*> records{grid->GetRecord(1)};
    EXPECT_TRUE(grid->DeleteRecords(records));
    EXPECT_EQ(ps_->ThreeWindingXFCount(), 0);
  }
};

TEST_F(ThreeWindingGridTest, NoKeepsTheWindingsAsBranchesAndTheStarBus) {
  Build();
  const int before = Branches();
  Delete({KyResultNo});
  EXPECT_EQ(Branches(), before);
  for (const TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) EXPECT_EQ(b->GetThreeWindingXF(), nullptr);
  EXPECT_NE(Bus(14), nullptr);
}

TEST_F(ThreeWindingGridTest, YesThenNoDeletesTheWindingsButKeepsAnEmptyStarBus) {
  Build();
  const int before = Branches();
  Delete({KyResultYes, KyResultNo});
  EXPECT_EQ(Branches(), before - 3);
  ASSERT_NE(Bus(14), nullptr);
  EXPECT_TRUE(Bus(14)->Connections().empty());
}

TEST_F(ThreeWindingGridTest, BothYesRemoveTheStarBusButATertiaryBusWithALoadStays) {
  Build();
  ASSERT_TRUE(Load("DATA (Load, [BusNum LoadID LoadStatus LoadSMW LoadSMVR])\n{\n13 \"1\" \"Closed\" 1 0\n}\n"));
  Delete({KyResultYes, KyResultYes});
  EXPECT_EQ(Bus(14), nullptr);
  EXPECT_NE(Bus(13), nullptr);
}

TEST_F(ThreeWindingGridTest, AnEmptyTertiaryBusGoesWithTheStarBus) {
  Build();
  Delete({KyResultYes, KyResultYes});
  EXPECT_EQ(Bus(14), nullptr);
  EXPECT_EQ(Bus(13), nullptr);
  EXPECT_NE(Bus(11), nullptr);
}

// Every way a paste can take nothing: the text of another type (bus records), headings that
// name no field, no key column, and keys of no record. After each, a winding's X set as any
// edit sets it reaches the pair X12 as without the paste (the sum of the two windings' star
// reactances), and owners pasted into next link at once.
TEST_F(ThreeWindingGridTest, APasteThatTakesNothingLeavesWindingEditsReachingThePairData) {
  const std::vector<std::pair<const char*, std::string>> pastes = {
      {"bus records", "Bus\r\nNumber\tName\r\n11\tEleven\r\n"},
      {"unknown headings", "3WXFormer\r\nNo Such Field\r\n1\r\n"},
      {"no key column", "3WXFormer\r\nX3W\r\n0.5\r\n"},
      {"unknown keys", "3WXFormer\r\nBusNum3W\tBusNum3W:1\tBusNum3W:2\tLineCircuit\tX3W\r\n97\t98\t99\t1\t0.5\r\n"},
  };
  TKyHeadlessGridFrontEnd frontEnd;
  IKyGridFrontEnd* const previous = SetKyGridFrontEnd(&frontEnd);
  for (const auto& [what, text] : pastes) {
    SCOPED_TRACE(what);
    ps_ = std::make_unique<TOPFSystem>("Grids");
    ASSERT_TRUE(Load(kSmallCase));
    T3WXFormer* transformer = Build();
    ASSERT_NE(transformer, nullptr);
    auto grid = Make<TKy3WXFGrid>(ps_.get());
    log_.lines.clear();
    frontEnd.WriteClipboardText(text);
    grid->DoPaste();
    EXPECT_TRUE(log_.Has("No data pasted"));
    TTRLine* primary = transformer->GetWinding(0);
    primary->SetX(0.3);
    EXPECT_NEAR(transformer->Data().X12, primary->GetX() + transformer->GetWinding(1)->GetX(), 1e-6);
    EXPECT_NEAR(transformer->Data().X12, 0.4, 1e-6);
    EXPECT_EQ(ps_->GetThreeWindingUpdateCounter(), 0);
    // The owners' batch the same way.
    TKyStringGridPS owners(75, nullptr, &TOwnerObject::StaticClass(), ps_.get());
    owners.AfterConstruction();
    owners.RefreshData();
    frontEnd.WriteClipboardText(text);
    owners.DoPaste();
    EXPECT_FALSE(ps_->GetOwnerLinksDeferred());
  }
  SetKyGridFrontEnd(previous);
}

}  // namespace
}  // namespace ky::case_grid_test
