// The AC branch grids: device-type grids and their counts, default layouts under the DC
// approximation, cut lines matched to arcs, and the Merge Terminals rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "grids/BranchGrids.h"
#include "grids/BranchTrackLimitGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridTestSupport.h"
#include "network/LimitTrack.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/XFormer.h"
#include "network/branches/TRLine.h"
#include "network/groups/Area.h"
#include "network/groups/TieLine.h"
#include "network/groups/Zone.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"

namespace ky {
namespace branch_grids_test {

using namespace case_grid_test;

class BranchGridsTest : public CaseGridTest {
 protected:
  TTRLine* Branch(int from, int to) const { return ps_->FindBranch(from, to, "1"); }
  static std::vector<std::pair<int, int>> Ends(const TKyStringGrid& grid) {
    std::vector<std::pair<int, int>> ends;
    for (int r = 1; r <= grid.RecordCount(); ++r) {
      const auto* b = dynamic_cast<const TTRLine*>(grid.GetRecord(r));
      ends.push_back({b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum()});
    }
    return ends;
  }
};

TEST_F(BranchGridsTest, DeviceTypeGridsListTheirTypeAndTheExplorerCountsThem) {
  ASSERT_TRUE(Branch(2, 3)->PutData(*FindFieldTypeByVariableName("BranchDeviceType"), "Breaker", "", 0));
  ASSERT_TRUE(Branch(3, 4)->PutData(*FindFieldTypeByVariableName("BranchDeviceType"), "Breaker", "", 0));
  auto breakers = Make<TKySpecificBranchDeviceTypeStringGrid>(ps_.get(), KyBranchDeviceBreaker);
  EXPECT_EQ(Ends(*breakers), (std::vector<std::pair<int, int>>{{2, 3}, {3, 4}}));
  auto lines = Make<TKySpecificBranchDeviceTypeStringGrid>(ps_.get(), KyBranchDeviceLine);
  EXPECT_EQ(lines->RecordCount(), 3);
  EXPECT_EQ(KyBranchDeviceTypeCount(ps_.get(), KyBranchDeviceBreaker), 2);
  EXPECT_EQ(KyBranchDeviceTypeCount(ps_.get(), KyBranchDeviceZBR), 0);
  TKyGenericDataModel notACase;
  EXPECT_EQ(KyBranchDeviceTypeCount(&notACase, KyBranchDeviceLine), 0);
  // Breaker columns without ratings; the ZBR grid adds them.
  const auto breakerColumns = ColumnNames(*breakers->Layout());
  EXPECT_EQ(std::count(breakerColumns.begin(), breakerColumns.end(), "LineAMVA"), 0);
  auto zbr = Make<TKySpecificBranchDeviceTypeStringGrid>(ps_.get(), KyBranchDeviceZBR);
  const auto zbrColumns = ColumnNames(*zbr->Layout());
  EXPECT_NE(std::find(zbrColumns.begin(), zbrColumns.end(), "LineAMVA:2"), zbrColumns.end());
  EXPECT_EQ(KyBranchDeviceTypeGridID(KyBranchDeviceTransformer), KyGridBranchTransformerOnly);
}

TEST_F(BranchGridsTest, TheStateLayoutHasNoMvarColumnsUnderTheDCApproximation) {
  for (const bool dc : {false, true}) {
    ps_->SetUseDCApprox(dc, false);
    auto grid = Make<TKyLineStringGrid>(ps_.get());
    const auto names = ColumnNames(*grid->Layout());
    for (const char* field : {"LineMVR", "LineMVA", "LineLossMVR"})
      EXPECT_EQ(std::find(names.begin(), names.end(), field) != names.end(), !dc) << field << " dc " << dc;
    EXPECT_NE(std::find(names.begin(), names.end(), "LineMW"), names.end());
  }
  ps_->SetUseDCApprox(false, false);
  auto input = Make<TKyLineInputStringGrid>(ps_.get());
  const auto names = ColumnNames(*input->Layout());
  EXPECT_NE(std::find(names.begin(), names.end(), "LineR"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "LineMW"), names.end());
}

// The fault analysis grids list every branch with the sequence data of both ends (input)
// and the six phase currents (output); a missing field name would drop its column.
TEST_F(BranchGridsTest, TheFaultAnalysisGridsShowBothEndsAndSixCurrents) {
  auto input = Make<TFaultBranchInputGrid>(ps_.get());
  auto output = Make<TFaultBranchOutputGrid>(ps_.get());
  EXPECT_EQ(input->RecordCount(), 5);
  EXPECT_EQ(output->RecordCount(), 5);
  const auto in = ColumnNames(*input->Layout());
  EXPECT_EQ(std::vector<std::string>(in.begin() + 5, in.end()),
            (std::vector<std::string>{"BranchSeqR", "BranchSeqX", "BranchSeqC", "BranchSeqG", "BranchSeqB",
                                      "BranchSeqG:1", "BranchSeqB:1", "XFGroundPathR", "XFGroundPathX",
                                      "XFGroundPathR:1", "XFGroundPathX:1", "XFConfiguration"}));
  const auto out = ColumnNames(*output->Layout());
  EXPECT_EQ(std::vector<std::string>(out.begin() + 5, out.end()),
            (std::vector<std::string>{"LineXfmr", "ABCPhaseI", "ABCPhaseI:1", "ABCPhaseI:2", "ABCPhaseI:3",
                                      "ABCPhaseI:4", "ABCPhaseI:5"}));
}

// Areas 1 (buses 1-3) and 2 (buses 4, 5) meet on branches 3-4 and 1-5; the zones (1, 2 | 3, 4
// | 5) on 2-3, 4-5 and 1-5.
TEST_F(BranchGridsTest, TieLineGridsListTheTiesOfTheGroupsOrOfOneGroup) {
  auto areas = Make<TKyTieLineStringGrid>(ps_.get(), &TArea::StaticClass(), true);
  auto zones = Make<TKyTieLineStringGrid>(ps_.get(), &TZone::StaticClass(), false);
  EXPECT_EQ(areas->GetRecordClass(), &TAreaTieLine::StaticClass());
  EXPECT_EQ(areas->RecordCount(), 2);
  EXPECT_EQ(zones->RecordCount(), 3);
  EXPECT_EQ(areas->PasteID(), "TieLine Records");
  // One area's grid shows its own ties, each from that area's side.
  TArea* two = ps_->GetAreaByNumber(2);
  ASSERT_NE(two, nullptr);
  auto group = Make<TKyTieLineStringGrid>(ps_.get(), nullptr, true, two);
  ASSERT_EQ(group->RecordCount(), 2);
  for (int row = 1; row <= group->RecordCount(); ++row) {
    const auto* tie = dynamic_cast<const TTieLine*>(group->GetRecord(row));
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->GetGroup(), two);
  }
  // The bus of a cell: the branch's from bus at location 0, its to bus elsewhere.
  const auto* tie = dynamic_cast<const TTieLine*>(areas->GetRecord(1));
  ASSERT_NE(tie, nullptr);
  ASSERT_NE(tie->GetBranch(), nullptr);
  int near = -1;
  int far = -1;
  for (int c = 1; c < areas->ColCount(); ++c) {
    if (areas->FieldTypeOfColumn(c) != *FindFieldTypeByVariableName("BusNum")) continue;
    (areas->GetColumnLocation(c) == 0 ? near : far) = c;
  }
  ASSERT_GT(near, 0);
  ASSERT_GT(far, 0);
  EXPECT_EQ(areas->BusIndexOfCell(near, 1), tie->GetBranch()->GetFromBus()->GetTableIndex());
  EXPECT_EQ(areas->BusIndexOfCell(far, 1), tie->GetBranch()->GetToBus()->GetTableIndex());
  // Show Dialog opens the branch's dialog of the mode.
  SetRunMode(true);
  areas->SetCurrentCell(1, 1);
  areas->DoShowDialog();
  SetRunMode(false);
  ASSERT_EQ(hooks_.Dialogs.size(), 1u);
  EXPECT_EQ(hooks_.Dialogs[0].Dialog, case_dialog::BranchInformation);
  EXPECT_EQ(hooks_.Dialogs[0].Record, tie->GetBranch());
  // No Mvar columns under the DC approximation.
  for (const bool dc : {false, true}) {
    ps_->SetUseDCApprox(dc, false);
    auto grid = Make<TKyTieLineStringGrid>(ps_.get(), &TArea::StaticClass(), true);
    const auto names = ColumnNames(*grid->Layout());
    for (const char* field : {"LineMVR", "LineLossMVR"})
      EXPECT_EQ(std::find(names.begin(), names.end(), field) != names.end(), !dc) << field << " dc " << dc;
    EXPECT_NE(std::find(names.begin(), names.end(), "AreaName:1"), names.end());
  }
  ps_->SetUseDCApprox(false, false);
}

TEST_F(BranchGridsTest, CutArcsMatchInEitherDirectionAndParallelCircuitsTakeTwoArcs) {
  ASSERT_TRUE(Load("DATA (Branch, [BusNum BusNum:1 LineCircuit LineStatus LineR LineX LineC LineAMVA LineAMVA:1 "
                   "LineAMVA:2])\n{\n4 5 \"2\" \"Closed\" 0.01 0.1 0 100 100 100\n}\n"));
  std::vector<TKyCutArc> arcs{{5, 4, "2"}, {2, 1, "1"}, {9, 8, "1"}, {4, 5, "1"}};
  auto grid = Make<TKyCutLineStringGrid>(ps_.get(), true);
  EXPECT_EQ(grid->RecordCount(), 0);
  EXPECT_EQ(grid->EmptyText1, "None");
  grid->SetCutArcs(&arcs);
  grid->RefreshData();
  // In arc order; the arc no branch matches stays unused.
  EXPECT_EQ(Ends(*grid), (std::vector<std::pair<int, int>>{{4, 5}, {1, 2}, {4, 5}}));
  EXPECT_EQ(grid->CutLines()[0]->GetCircuit(), "2");
  EXPECT_EQ(grid->CutLines()[2]->GetCircuit(), "1");
  EXPECT_TRUE(arcs[0].Used && arcs[1].Used && arcs[3].Used);
  EXPECT_FALSE(arcs[2].Used);
  EXPECT_EQ(grid->PasteID(), "CutLine Records");
}

TEST_F(BranchGridsTest, MergeTerminalsKeepsTheFromBusOrAMultiSectionLinesEndBus) {
  // 4-5 is a section of a line from 3 to 5: its to bus is the line's end and stays.
  auto line = std::make_unique<TMSLine>(ps_.get(), nullptr, "1", "L35");
  line->SetFromBus(Bus(3));
  line->SetToBus(Bus(5));
  TMSLine* added = ps_->AddMSLine(std::move(line));
  ASSERT_NE(added, nullptr);
  Branch(4, 5)->SetMSLine(added);
  auto grid = Make<TKyLineStringGrid>(ps_.get());
  const int row12 = grid->FindRecordRow(Branch(1, 2));
  const int row45 = grid->FindRecordRow(Branch(4, 5));
  ASSERT_GT(row12, 0);
  ASSERT_GT(row45, 0);
  grid->SetSelection({1, row12, 1, row12});
  EXPECT_EQ(grid->MergeTerminals(), 1);
  EXPECT_NE(Bus(1), nullptr);
  EXPECT_EQ(Bus(2), nullptr);
  // Bus 2's other branch now starts at bus 1.
  EXPECT_NE(ps_->FindBranch(1, 3, "1"), nullptr);
  grid->RefreshDisplay();
  const int row = grid->FindRecordRow(Branch(4, 5));
  grid->SetSelection({1, row, 1, row});
  EXPECT_EQ(grid->MergeTerminals(), 1);
  EXPECT_EQ(Bus(4), nullptr);
  EXPECT_NE(Bus(5), nullptr);
  EXPECT_NE(ps_->FindBranch(3, 5, "1"), nullptr);
  // Run mode merges nothing.
  SetRunMode(true);
  grid->RefreshDisplay();
  grid->SetSelection({1, 1, 1, 1});
  EXPECT_EQ(grid->MergeTerminals(), 0);
}

TEST_F(BranchGridsTest, BranchCommandsReachTheirDialogs) {
  auto grid = Make<TKyLineStringGrid>(ps_.get());
  grid->SetCurrentCell(1, 1);
  grid->DoShowDialog();
  grid->TapTransmissionLine();
  grid->SetSelection({1, 1, 1, 2});
  grid->CreateInterfaceFromSelection();
  ASSERT_EQ(hooks_.Dialogs.size(), 3u);
  EXPECT_EQ(hooks_.Dialogs[0].Dialog, case_dialog::BranchOptions);
  EXPECT_EQ(hooks_.Dialogs[1].Dialog, case_dialog::AutoTapLine);
  EXPECT_EQ(hooks_.Dialogs[1].Position, 50);
  EXPECT_EQ(hooks_.Dialogs[2].Records.size(), 2u);
  // The profile of two closed lines opens; of none it says why.
  EXPECT_EQ(grid->ShowLongLineVoltageProfile().size(), 2u);
  ASSERT_TRUE(Branch(1, 2)->PutData(*FindFieldTypeByVariableName("BranchDeviceType"), "Breaker", "", 0));
  grid->RefreshDisplay();
  grid->SetSelection({1, grid->FindRecordRow(Branch(1, 2)), 1, grid->FindRecordRow(Branch(1, 2))});
  EXPECT_TRUE(grid->ShowLongLineVoltageProfile().empty());
  EXPECT_EQ(grid->BusIndexOfCell(grid->FindColumn(*FindFieldTypeByVariableName("BusNum"), 1), grid->FindRecordRow(Branch(1, 2))),
            Bus(2)->GetTableIndex());
}

TEST_F(BranchGridsTest, TheTransformerGridReloadsOnANewBranchSignature) {
  Branch(2, 3)->SetXFData(std::make_unique<TXFormer>(KyXFTypeLTC, Branch(2, 3), Bus(3), 0.9, 1.1, 0.95, 1.05, 0.00625,
                                                     0.0F, 0.0F));
  auto all = Make<TKyXFStringGrid>(ps_.get());
  EXPECT_EQ(Ends(*all), (std::vector<std::pair<int, int>>{{2, 3}}));
  EXPECT_EQ(all->PasteID(), "Transformer Records");
  auto shifters = Make<TKyXFStringGrid>(ps_.get(), true, false);
  EXPECT_EQ(shifters->RecordCount(), 0);
  auto ltc = Make<TKyXFStringGrid>(ps_.get(), false, true);
  EXPECT_EQ(ltc->RecordCount(), 1);
  // A transformer made and a branch added without a change notice: the signature reloads.
  Branch(3, 4)->SetXFData(std::make_unique<TXFormer>(0, Branch(3, 4), nullptr, 0, 0, 0, 0, 0, 0.0F, 0.0F));
  all->RefreshData();
  EXPECT_EQ(all->RecordCount(), 1);
  ASSERT_TRUE(Load("DATA (Branch, [BusNum BusNum:1 LineCircuit LineStatus LineR LineX LineC LineAMVA LineAMVA:1 "
                   "LineAMVA:2])\n{\n2 4 \"1\" \"Closed\" 0.01 0.1 0 100 100 100\n}\n"));
  all->RefreshData();
  EXPECT_EQ(Ends(*all), (std::vector<std::pair<int, int>>{{2, 3}, {3, 4}}));
  const std::u16string caption = all->HolderCaption();
  EXPECT_TRUE(caption.ends_with(u" Transformer Records")) << WideToUTF8(caption);
}

TEST_F(BranchGridsTest, ThePVAndQVBranchGridsListWhatTheRunTrackedOneColumnPerPoint) {
  TTRLine* ltc = Branch(2, 3);
  ltc->SetXFData(std::make_unique<TXFormer>(KyXFTypeLTC, ltc, Bus(3), 0.9, 1.1, 0.95, 1.05, 0.00625, 0.0F, 0.0F));
  auto pvXF = Make<TPVXFTrackLimitsGrid>(ps_.get());
  auto pvLines = Make<TPVTRLTrackLimitsGrid>(ps_.get());
  EXPECT_EQ(pvXF->MatrixColCount(), 0) << "no PV run yet";
  EXPECT_EQ(pvXF->RecordCount(), 0);
  // The transformer's tap reaches its maximum at the second point; line 3-4 keeps its state.
  ltc->SetTap(1.0);
  ltc->RecordTrackState(KyTrackPV, KyTrackTap, 100, true);
  Branch(3, 4)->RecordTrackState(KyTrackPV, KyTrackLoading, 100, true);
  ltc->SetTap(1.1);
  ltc->RecordTrackState(KyTrackPV, KyTrackTap, 200, true);
  Branch(3, 4)->RecordTrackState(KyTrackPV, KyTrackLoading, 200, true);
  PVRunParameters() = {100, 200};
  for (TKyStringGrid* grid : {static_cast<TKyStringGrid*>(pvXF.get()), static_cast<TKyStringGrid*>(pvLines.get())}) {
    grid->ApplyLayout(true);
    grid->RefreshDisplay();
    EXPECT_EQ(grid->MatrixColCount(), 2);
  }
  EXPECT_EQ(Ends(*pvXF), (std::vector<std::pair<int, int>>{{2, 3}}));
  EXPECT_EQ(Ends(*pvLines), (std::vector<std::pair<int, int>>{{3, 4}}));
  const std::vector<std::string> columns = ColumnNames(*pvXF->Layout());
  EXPECT_NE(std::find(columns.begin(), columns.end(), "LineXFType"), columns.end());
  // Only the changing ones: the transformer stays, the steady line goes.
  pvXF->SetShowChangingOnly(1);
  pvLines->SetShowChangingOnly(1);
  pvXF->RefreshDisplay();
  pvLines->RefreshDisplay();
  EXPECT_EQ(pvXF->RecordCount(), 1);
  EXPECT_EQ(pvLines->RecordCount(), 0);
  // The QV tool tracked nothing.
  EXPECT_EQ(Make<TQVXFTrackLimitsGrid>(ps_.get())->RecordCount(), 0);
  EXPECT_EQ(Make<TQVTRLTrackLimitsGrid>(ps_.get())->RecordCount(), 0);
  PVRunParameters().clear();
}

TEST_F(BranchGridsTest, WorkingLineShuntsOfOneIDAreToldApartByTheirEnd) {
  TKyLineShuntStringGrid::TWorkingList working;
  working.push_back(std::make_unique<TLineShunts>(Branch(1, 2), 0.0F, 0.1F, true, 1, "1"));
  working.push_back(std::make_unique<TLineShunts>(Branch(1, 2), 0.0F, 0.2F, false, 1, "1"));
  auto grid = Make<TKyLineShuntStringGrid>(ps_.get(), Branch(1, 2), &working);
  ASSERT_EQ(grid->RecordCount(), 2);
  // The MW and Mvar columns show the layout's 2 decimals.
  grid->RefreshData();
  std::vector<std::string> mvar;
  for (int row : {1, 2}) {
    mvar.emplace_back(TrimBlankView(grid->GetCellText(row, grid->FindColumn(KyFieldLineShuntMVR, 2))));
    EXPECT_EQ(TrimBlankView(grid->GetCellText(row, grid->FindColumn(KyFieldLineShuntMW, 2))), "0.00");
  }
  std::sort(mvar.begin(), mvar.end());
  EXPECT_EQ(mvar, (std::vector<std::string>{"0.10", "0.20"}));
  const int toEnd = working[1]->IsAtFromEnd() ? 1 : 2;
  TKyObject* record = grid->GetRecord(toEnd);
  ASSERT_TRUE(grid->DeleteRecord(record));
  ASSERT_EQ(working.size(), 1u);
  EXPECT_TRUE(working[0]->IsAtFromEnd());
  EXPECT_FLOAT_EQ(working[0]->GetB(), 0.1F);
  // The line dialog's layout has no branch key columns; the case-wide one lists the case's.
  EXPECT_EQ(ColumnNames(*grid->Layout()).front(), "BusNum:2");
  auto caseWide = Make<TKyLineShuntStringGrid>(ps_.get(), nullptr);
  EXPECT_EQ(caseWide->RecordCount(), 0);
  EXPECT_EQ(ColumnNames(*caseWide->Layout()).front(), "BusNum");
  // The line dialog's grid offers neither Paste nor Embed/Release nor Plot Columns; the
  // case-wide one offers Paste and Embed; the transformer records grid keeps Embed.
  auto transformers = Make<TKyXFStringGrid>(ps_.get());
  for (TKyStringGridPS* g : {static_cast<TKyStringGridPS*>(grid.get()), static_cast<TKyStringGridPS*>(caseWide.get()),
                             static_cast<TKyStringGridPS*>(transformers.get())}) {
    g->PrepareLocalMenu();
    const bool inDialog = g == grid.get();
    for (const char* key : {"KYS_PMI_Paste", "KYS_PMI_Embed"}) {
      ASSERT_NE(g->MenuItem(key), nullptr) << key;
      EXPECT_EQ(g->MenuItem(key)->Visible, !inDialog) << key;
    }
  }
  EXPECT_FALSE(grid->MenuItem("KYS_PMI_Plot")->Visible);
}

}  // namespace branch_grids_test
}  // namespace ky
