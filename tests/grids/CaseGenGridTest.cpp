// The generator grid's commands: the cost data of the listed or of all generators, the older
// text files (plain or tagged by the extension, read back to the same values), the
// line-drop compensation item, the curve plots; and the load benefit grid.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/AnalysisElementGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/GenTextDataFiles.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/LinearModelLists.h"
#include "network/buses/GenVarLim.h"
#include "network/LimitTrack.h"
#include "network/groups/Area.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"
#include "support/TestTempPath.h"

namespace ky {
namespace case_gen_grid_test {

using namespace case_grid_test;
namespace fs = std::filesystem;

// A front end whose file choices the test sets.
class TFileChoices : public TKyHeadlessGridFrontEnd {
 public:
  // A test that leaves file unset gets nullopt, which stands for a dialog closed without a choice.
  std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&) override { return file; }
  // The filter and its index are recorded before the check for a file, so a call that ends without
  // a choice is logged too. Options such as SaveOnlyListed come from choice, but its FileName is
  // always replaced by file.
  std::optional<TKyGridSaveChoice> ChooseGridSaveFile(const std::string& filter, const std::string&, int filterIndex,
                                                      bool) override {
    filters.push_back(filter);
    indexes.push_back(filterIndex);
    if (!file) return std::nullopt;
    TKyGridSaveChoice c = choice;
    c.FileName = *file;
    return c;
  }
  std::optional<std::string> file;
  TKyGridSaveChoice choice;
  std::vector<std::string> filters;
  std::vector<int> indexes;
};

// Binary mode hands over line ends as they were written, which the comparisons with "BY NUMBER\n"
// and "<HEADER>\n" rely on. A file that cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The record lines of a file's generator DATA section (after its opening brace).
int GenRecords(const std::string& text) {
  std::istringstream in(text);
  int count = 0;
  // Set on the DATA line itself, so a field list that runs over several lines is passed over only
  // because those lines do not begin with a digit. Cleared at "}", so records of later sections of
  // other types do not count. A section with "{", "1 ...", "4 ...", "}" gives 2.
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const std::string t(TrimBlankView(line));
    if (t.starts_with("DATA (Gen")) inside = true;
    else if (inside && t == "{") continue;
    else if (inside && t == "}") inside = false;
    else if (inside && !t.empty() && !t.starts_with("<") && !t.starts_with("//") && std::isdigit(t[0])) ++count;
  }
  return count;
}

// With the unit added at bus 4, each area holds exactly one generator (bus 1 in area 1, bus 4 in
// area 2). Hiding either area therefore leaves a list of one out of two, which is what the tests
// of filtered lists count on.
class GenGridTest : public CaseGridTest {
 protected:
  void SetUp() override {
    // Must come first: it creates the case that the Load below adds to.
    CaseGridTest::SetUp();
    // A second generator in area 2, with a capability curve and a bid curve.
    ASSERT_TRUE(Load("DATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble GenVoltSet "
                     "GenMVRMin GenMVRMax])\n{\n4 \"2\" \"Closed\" 30 0 \"YES\" 0 80 \"YES\" 1 -20 20\n}\n"));
    folder_ = test::UniqueTempPath("gengrid");
    fs::create_directories(folder_);
    // The previous front end is kept so that TearDown can put it back.
    previous_ = SetKyGridFrontEnd(&files_);
  }
  void TearDown() override {
    // files_ is a member of the fixture, so the front end must stop pointing at it before the
    // fixture is destroyed.
    SetKyGridFrontEnd(previous_);
    std::error_code ec;
    // The error_code overload keeps a file that cannot be deleted from throwing out of TearDown.
    fs::remove_all(folder_, ec);
    CaseGridTest::TearDown();
  }
  // Takes front() without a check, so it may be called only for a bus that has a generator: 1 or 4
  // in this fixture.
  TGen* Gen(int bus) const { return Bus(bus)->Generators().front(); }

  fs::path folder_;
  TFileChoices files_;
  IKyGridFrontEnd* previous_ = nullptr;
};

TEST_F(GenGridTest, AFilteredListAsksWhetherToSaveOnlyTheListedGeneratorsAndAllSavesEvery) {
  // The filter is set before Make, because Make loads the list. Only the generator at bus 1 is
  // left in it.
  ps_->GetAreaByNumber(2)->SetDisplayFilter(false);
  const auto grid = Make<TKyGenStringGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 1);
  files_.file = (folder_ / "cost.aux").string();
  answers_.answers = {KyResultAll};
  grid->SaveFuelCostAux();
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_EQ(answers_.boxes[0].Buttons, KyBtnYes | KyBtnAll);
  EXPECT_EQ(GenRecords(Read(*files_.file)), 2);
  // Yes: only the listed one; the existing file is overwritten when no one is asked.
  answers_.answers = {KyResultYes};
  grid->SaveFuelCostAux();
  EXPECT_EQ(GenRecords(Read(*files_.file)), 1);
  // A list of every generator asks nothing.
  ps_->GetAreaByNumber(2)->SetDisplayFilter(true);
  // The grid still holds the one-record list built under the old filter. It has to be reloaded
  // before the save can see that both generators are listed.
  grid->MarkRecordsChanged();
  grid->RefreshData();
  // Drops the boxes recorded by the two saves above, so that an empty list proves the next save
  // asked nothing.
  answers_.boxes.clear();
  grid->SaveFuelCostAux();
  EXPECT_TRUE(answers_.boxes.empty());
  EXPECT_EQ(GenRecords(Read(*files_.file)), 2);
}

TEST_F(GenGridTest, OlderTextFilesArePlainForTheirOwnExtensionInAnyCaseAndTaggedOtherwise) {
  const auto grid = Make<TKyGenStringGrid>(ps_.get());
  struct TCase {
    const char* Name;
    int Kind;
    bool Plain;
  };
  // The plain form depends on the pair of kind and extension, not on the extension alone:
  // "cost.gcp" carries the curves' extension but holds cost data, so it is expected to be tagged.
  for (const TCase& c : {TCase{"curves.gcp", KyGenTextCapabilityCurves, true}, TCase{"CURVES.GCP", KyGenTextCapabilityCurves, true},
                         TCase{"curves.txt", KyGenTextCapabilityCurves, false}, TCase{"cost.Gcd", KyGenTextCostData, true},
                         TCase{"cost.gcp", KyGenTextCostData, false}}) {
    files_.file = (folder_ / c.Name).string();
    grid->SaveOlderFormat(c.Kind);
    const std::string text = Read(*files_.file);
    EXPECT_EQ(text.starts_with("BY NUMBER\n"), c.Plain) << c.Name << ":\n" << text;
    EXPECT_EQ(text.starts_with("<HEADER>\n"), !c.Plain) << c.Name;
  }
  // The third filter of the save dialog is preselected.
  EXPECT_EQ(files_.indexes.back(), 2);
}

TEST_F(GenGridTest, OlderTextFilesReadBackTheValuesWritten) {
  TGen* gen = Gen(4);
  gen->EnsureCapabilityCurve();
  gen->GetCapabilityCurve()->AddPoint(gen, 0.1F, -0.3F, 0.3F);
  // Thirds and sevenths have no short decimal form. The exact comparisons below hold only if the
  // text carries enough digits to restore the same float.
  gen->GetCapabilityCurve()->AddPoint(gen, 0.7F / 3.0F, -0.2F, 0.25F);
  gen->SetCostModel(KyGenCostPiecewiseLinear);
  gen->SetFixedCost(123.25F);
  // The inner point is the tail of the chain, so the order is 0.1 MW first and 0.8/3 MW second.
  gen->BidCurve() = new TGenBid(gen, 0.1F, 20.5F, new TGenBid(gen, 0.8F / 3.0F, 31.0F / 7.0F, nullptr));
  for (int kind : {KyGenTextCapabilityCurves, KyGenTextCostData}) {
    const std::string file = (folder_ / ("round" + std::to_string(kind) + ".txt")).string();
    std::string error;
    // The count returned is the number of generators written, one at bus 1 and one at bus 4. The
    // fourth argument is true for cost data only, so the two passes cover both of its values.
    ASSERT_EQ(WriteGenTextData(file, *ps_, kind, kind == KyGenTextCostData, true, nullptr, error), 2) << error;
    TOPFSystem copy("copy");
    TKyGenericDataModel* model = &copy;
    // The text file holds curves and costs, not the units themselves. The copy therefore gets the
    // same two generators first, and the read must match both of them.
    ASSERT_TRUE(LoadAuxDataText(kSmallCase, model, error, &log_)) << error;
    ASSERT_TRUE(LoadAuxDataText("DATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax "
                                "GenAVRAble GenVoltSet GenMVRMin GenMVRMax])\n{\n"
                                "4 \"2\" \"Closed\" 0 0 \"YES\" 0 80 \"YES\" 1 -20 20\n}\n",
                                model, error, &log_));
    ASSERT_EQ(ReadGenTextData(file, copy, kind, error), 2) << error;
    const TGen* read = copy.GetBusByNumber(4)->Generators().front();
    if (kind == KyGenTextCapabilityCurves) {
      ASSERT_NE(read->GetCapabilityCurve(), nullptr);
      // The two points of the unit's limits and the two added.
      ASSERT_EQ(gen->GetCapabilityCurve()->Count(), 4);
      ASSERT_EQ(read->GetCapabilityCurve()->Count(), 4);
      for (int i = 0; i < 4; ++i) {
        const TGenVarLim* a = gen->GetCapabilityCurve()->GetItem(i);
        const TGenVarLim* b = read->GetCapabilityCurve()->GetItem(i);
        EXPECT_EQ(a->GetMW(), b->GetMW());
        EXPECT_EQ(a->GetMvarMin(), b->GetMvarMin());
        EXPECT_EQ(a->GetMvarMax(), b->GetMvarMax());
      }
    } else {
      EXPECT_EQ(read->GetCostModel(), KyGenCostPiecewiseLinear);
      EXPECT_EQ(read->GetFixedCost(), 123.25F);
      // Must be an ASSERT: the lines below follow Next(), which is null in a chain of one.
      ASSERT_EQ(TGenBid::ChainCount(read->GetBidCurve()), 2);
      // The second point is the one compared because its values are the ones that are hard to
      // write as decimals.
      EXPECT_EQ(read->GetBidCurve()->Next()->GetMW(), gen->GetBidCurve()->Next()->GetMW());
      EXPECT_EQ(read->GetBidCurve()->Next()->GetStoredPrice(), gen->GetBidCurve()->Next()->GetStoredPrice());
    }
  }
}

// Cost data read for a unit whose cubic curve is not convex is logged with its bus and ID,
// one line for each such unit and none for the others.
TEST_F(GenGridTest, CostDataReadLogsTheUnitsWhoseCurveIsNotConvex) {
  TGen* convex = Gen(1);
  TGen* bent = Gen(4);
  ASSERT_NE(convex, nullptr);
  ASSERT_NE(bent, nullptr);
  const std::string file = (folder_ / "costs.txt").string();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is read. Apart from bus and ID, the records differ only in the fourth number after CUBIC,
  // 10 against -50, and that alone makes the second curve non-convex.
  std::ofstream(file) << "BY NUMBER\n1 '" << convex->GetID() << "' CUBIC 0 1 100 10 0.01 0 0\n4 '"
                      << bent->GetID() << "' CUBIC 0 1 100 -50 0.01 0 0\n";
  // Lines logged while the fixture loaded its case must not enter the count below.
  log_.Clear();
  std::string error;
  ASSERT_EQ(ReadGenTextData(file, *ps_, KyGenTextCostData, error), 2) << error;
  EXPECT_TRUE(convex->IsCostCurveConvex());
  EXPECT_FALSE(bent->IsCostCurveConvex());
  // The start of the message is looked up, not spelled out, so the test does not depend on its
  // wording.
  const std::string head = WideToUTF8(GetLogText("PwrSys", "KYS_Log_BadCostCurveNameNumID:1"));
  ASSERT_EQ(log_.Count(head), 1) << (log_.lines.empty() ? "" : log_.lines.back());
  for (const std::string& line : log_.lines)
    if (line.find(head) != std::string::npos) {
      // The bus number is expected right-aligned in five characters, and the line must end with
      // the generator's ID.
      EXPECT_NE(line.find("    4"), std::string::npos) << line;
      EXPECT_EQ(line.substr(line.size() - bent->GetID().size()), bent->GetID()) << line;
    }
}

TEST_F(GenGridTest, ABadOlderTextFileIsRefusedWithItsLineAndChangesNothing) {
  const std::string file = (folder_ / "bad.txt").string();
  // The record for unit 1 is valid and comes before the bad one. A reader that applied records as
  // it went would already have changed unit 1 when it met "x".
  std::ofstream(file) << "BY NUMBER\n1 '1' 1 10 -5 5\n4 '2' 1 x -5 5\n";
  // A unit without a curve counts as 0, so a curve created by the refused read would show as a
  // difference too.
  const float before = Gen(1)->GetCapabilityCurve() ? static_cast<float>(Gen(1)->GetCapabilityCurve()->Count()) : 0;
  std::string error;
  EXPECT_EQ(ReadGenTextData(file, *ps_, KyGenTextCapabilityCurves, error), -1);
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_NE(error.find("\"x\""), std::string::npos) << error;
  EXPECT_EQ(Gen(1)->GetCapabilityCurve() ? static_cast<float>(Gen(1)->GetCapabilityCurve()->Count()) : 0, before);
}

TEST_F(GenGridTest, SavingOnlyTheListedGeneratorsLeavesTheBusesAsTheyWere) {
  // Bus 4 starts external and the others do not, so the loop at the end catches a save that leaves
  // the flag set or cleared on the wrong bus.
  Bus(4)->SetExternal(true);
  ps_->GetAreaByNumber(1)->SetDisplayFilter(false);
  const auto grid = Make<TKyGenStringGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 1);
  files_.file = (folder_ / "listed.txt").string();
  files_.choice.SaveOnlyListed = true;
  grid->SaveOlderFormat(KyGenTextCostData);
  const std::string text = Read(*files_.file);
  // The leading newline ties the match to the start of a record, so the same characters inside a
  // longer line do not count.
  EXPECT_EQ(text.find("\n1 '1'"), std::string::npos) << text;
  EXPECT_NE(text.find("\n4 '2'"), std::string::npos) << text;
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Bus(n)->IsExternal(), n == 4) << n;
}

TEST_F(GenGridTest, TheLDCItemShowsOnlyOnALineDropColumn) {
  const auto grid = Make<TCTGGenLDCRCCGrid>(ps_.get());
  // Right-clicks row 1 of the variable's column, then reads the item's visibility, which is
  // decided by the column clicked. Column 0 is the fixed one, so a usable column must be above 0.
  const auto visibleAt = [&](std::string_view variable) {
    const int col = grid->FindColumn(*FindFieldTypeByVariableName(variable), 0);
    EXPECT_GT(col, 0) << variable;
    grid->RightMouseDown(col, 1);
    return grid->MenuItem("KYS_PMI_ConvertVoltageSetpointforLDCRCC")->Visible;
  };
  EXPECT_TRUE(visibleAt("GenXLDCRCC"));
  EXPECT_TRUE(visibleAt("GenUseLDCRCC"));
  EXPECT_FALSE(visibleAt("GenStatus"));
}

TEST_F(GenGridTest, PlotItemsOpenTheCurveOfTheRowsGeneratorAndTheOutageListHasNone) {
  const auto grid = Make<TKyGenStringGrid>(ps_.get());
  grid->SetCurrentCell(1, 1);
  TKyMenuItem* plot = grid->MenuItem("KYS_PMI_Plot");
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(plot->Count(), 5);
  // Items count from zero, so this is the last of the five. The command reaches the ShowGenCurve
  // hook, which records the kind and caption checked below.
  plot->Item(4)->Command();
  ASSERT_EQ(hooks_.Curves.size(), 1U);
  EXPECT_EQ(hooks_.Curves[0].first, 6);
  EXPECT_EQ(WideToUTF8(hooks_.Curves[0].second), "Generator Reactive Capability Curve");
  const auto outages = Make<TKyGenStringGrid>(ps_.get(), 75, nullptr, true);
  // Here the item is absent and MenuItem gives null, unlike the line-drop item, which stays in its
  // menu and is only hidden.
  EXPECT_EQ(outages->MenuItem("KYS_PMI_FuelCost"), nullptr);
}

// ---- Tracked limits ----

TEST_F(GenGridTest, TrackedLimitGridsListChangingUnitsOnlyWhenAskedAndHaveNoMatrixBeforeARun) {
  // The run parameters outlive a test. Clearing them here as well as at the end covers an earlier
  // test that stopped at a failed ASSERT before its own clearing.
  PVRunParameters().clear();
  const auto grid = Make<TPVGenTrackLimitsGrid>(ps_.get());
  EXPECT_EQ(grid->MatrixColCount(), 0) << "no PV run yet";
  // Unit 1 stays within its range; unit 4 reaches its maximum at the second point.
  Gen(1)->SetMvar(0);
  // Lowers the maximum from 20 to 10. Unit 4 is then inside its range at 0 for the first point and
  // exactly at its limit at 10 for the second.
  Gen(4)->SetMvarMax(10);
  Gen(4)->SetMvar(0);
  for (TGen* g : {Gen(1), Gen(4)}) g->RecordTrackPoint(KyTrackKindPV, true, 100);
  Gen(4)->SetMvar(10);
  for (TGen* g : {Gen(1), Gen(4)}) g->RecordTrackPoint(KyTrackKindPV, true, 200);
  // The same values the points were recorded with. The matrix has one column for each, hence 2
  // below.
  PVRunParameters() = {100, 200};
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordCount(), 2);
  EXPECT_EQ(grid->MatrixColCount(), 2);
  grid->SetChangesOnly(true);
  grid->RefreshDisplay();
  ASSERT_EQ(grid->RecordCount(), 1);
  EXPECT_EQ(grid->GetRecord(1), Gen(4));
  // The QV grid lists what the QV run tracked: nothing.
  const auto qv = Make<TQVGenTrackLimitsGrid>(ps_.get());
  EXPECT_EQ(qv->RecordCount(), 0);
  PVRunParameters().clear();
}

// ---- Load benefit models ----

TEST_F(CaseGridTest, BidFieldsAreOfferedInCaptionListsWhileALinearModelWindowIsOpen) {
  const std::uint16_t bidMW = *FindFieldTypeByVariableName("GenBidMW");
  // Fills a new list on each call, so the answer reflects the number of windows open at that
  // moment.
  const auto offered = [&] {
    TKyFieldCaptionList list;
    KyFillFieldCaptionList(TBusLoad::StaticClass(), list, KyAllFieldKinds, true, ps_.get());
    for (const TKyFieldCaptionItem& item : list)
      if (item.Field && item.Field->FieldType == bidMW) return true;
    return false;
  };
  ASSERT_FALSE(offered());
  // Open windows are counted, not flagged: 1, 2, then back to 1, where the bid fields must still
  // be offered.
  KyChangeOpenLinearModelLists(1);
  KyChangeOpenLinearModelLists(1);
  KyChangeOpenLinearModelLists(-1);
  EXPECT_TRUE(offered()) << "one window left open";
  // Brings the count back to 0, which also leaves the shared state as other tests expect it.
  KyChangeOpenLinearModelLists(-1);
  EXPECT_FALSE(offered());
}

TEST_F(CaseGridTest, ClearBenefitCurveKeepsOneZeroPointAndIgnoresASelectionPastTheEnd) {
  TBusLoad* withCurve = Bus(2)->Loads().front();
  withCurve->BenefitCurve() = new TGenBid(withCurve, 0.1F, 30, new TGenBid(withCurve, 0.2F, 20, nullptr));
  const auto grid = Make<TKyLoadLinearBenefitGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 2);
  // The selection runs to row 3 while the two loads fill rows 1 and 2. The whole call is ignored,
  // not cut down to the valid rows, so the curve keeps both points.
  grid->SetSelection({1, 1, 1, 3});
  grid->ClearBenefitCurve();
  EXPECT_EQ(TGenBid::ChainCount(withCurve->GetBenefitCurve()), 2);
  grid->SetSelection({1, 1, 1, 2});
  grid->ClearBenefitCurve();
  // Clearing leaves a single point of 0 MW at price 0, not a null curve.
  ASSERT_EQ(TGenBid::ChainCount(withCurve->GetBenefitCurve()), 1);
  EXPECT_EQ(withCurve->GetBenefitCurve()->GetMW(), 0.0F);
  EXPECT_EQ(withCurve->GetBenefitCurve()->GetStoredPrice(), 0.0F);
  // The load at bus 5 was in the selection too, but it had no curve and must not be given a zero
  // point.
  EXPECT_EQ(Bus(5)->Loads().front()->GetBenefitCurve(), nullptr);
}

}  // namespace case_gen_grid_test
}  // namespace ky
