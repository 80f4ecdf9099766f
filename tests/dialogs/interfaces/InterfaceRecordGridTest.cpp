// The grids of the case's interfaces on the WECC case: which interfaces each lists, the
// contingencies made from contingent elements (once, with free names), reverse-direction
// interfaces, and the ratings question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "analysis/contingency/CTGListMaintenance.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "dialogs/interfaces/InterfaceRecordGrids.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "foundation/StringClass.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/BasicObj.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

// Checks the record grids of interfaces against a freshly read case that holds one known
// interface, "X" with number 4, measuring the first branch. A test first changes the case through
// ps_, then builds a grid with Grid() and compares its records, menu state or output with the
// objects it added. Grids already built are driven through their commands, and the effect is read
// back from the case itself. Tests that replace a process-wide hook, such as the message sink, the
// log sink or the bus identifier question, put the earlier one back, because the replacement
// refers to locals of the test.
class InterfaceRecordGridTest : public ::testing::Test {
 protected:
  // A failed read ends SetUp with a fatal failure, so GoogleTest skips the test body and no test
  // runs with branch_ and plain_ still null.
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    branch_ = ps_.FirstBranch();
    plain_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 4, "X"));
    plain_->AddElement(KyIntElemBranch, branch_, nullptr, false, true, 1.0F);
  }
  // Builds a grid in the order the tests rely on: construct, AfterConstruction, then RefreshData
  // so that the records reflect the case at this moment. Changes to the case that should show in
  // the records must therefore come before the call. The grid keeps to ps_, which as a fixture
  // member outlives the test's locals.
  template <class T = TKyFGStringGrid>
  std::unique_ptr<T> Grid() {
    auto grid = std::make_unique<T>(&ps_);
    grid->AfterConstruction();
    grid->RefreshData();
    return grid;
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"wecc"};
  // Both pointers are borrowed from ps_, which owns the objects; they are set in SetUp.
  TTRLine* branch_ = nullptr;
  TInterface* plain_ = nullptr;
};

// The file commands of the interface grid under Load and Save As; the segment interface grid
// offers none of them, nor Delete, the contingency commands or the automatic insertion.
TEST_F(InterfaceRecordGridTest, TheSegmentInterfaceGridHidesTheFileAndCaseCommands) {
  const char* const hidden[] = {"InterfacesOlderFormat.Save",
                                "InterfacesOlderFormat.Load",
                                "KYS_PMI_SendNERCBookofFlowgatestoExcel",
                                "KYS_PMI_NERCBookofFlowgatesfromExcel",
                                "KYS_PMI_NERCBookOfFlowgatesfromCSV",
                                "KYS_PMI_CreateContingenciesfromContingentInterfac",
                                "KYS_PMI_CalculatePostCTGMWflows",
                                "KYS_PMI_AutoInsertInterfaces",
                                "KYS_PMI_Delete"};
  auto plain = Grid();
  auto segments = Grid<TNomoGramInterfaceStringGrid>();
  for (const char* key : hidden) {
    SCOPED_TRACE(key);
    const TKyMenuItem* offered = plain->LocalMenu().Find(key);
    const TKyMenuItem* absent = segments->LocalMenu().Find(key);
    ASSERT_NE(offered, nullptr);
    // The segment grid's menu still contains the entry; it is withheld by Visible being false, not
    // by being absent.
    ASSERT_NE(absent, nullptr);
    EXPECT_TRUE(offered->Visible);
    EXPECT_FALSE(absent->Visible);
  }
  const TKyMenuItem* saveAs = plain->LocalMenu().Find("KYS_PMI_SaveAs");
  ASSERT_NE(saveAs, nullptr);
  // The loop found this key from the menu's root; searching from the Save As item shows that it
  // sits beneath that item.
  EXPECT_NE(saveAs->Find("InterfacesOlderFormat.Save"), nullptr);
}

// An empty case: the interface, segment interface and nomogram grids say so in their first row.
TEST_F(InterfaceRecordGridTest, AnEmptyCaseShowsNoneDefinedInEveryGrid) {
  TInterface* gone = plain_;
  // Only the local copy of the pointer is passed, so plain_ keeps its old value and must not be
  // used after this call.
  ps_.DeleteInterface(gone, false);
  auto plain = Grid();
  auto segments = Grid<TNomoGramInterfaceStringGrid>();
  auto nomograms = Grid<TNomoGramStringGrid>();
  // The casts give the braced list one element type; three different pointer types would not
  // deduce.
  for (TKyStringGrid* grid : {static_cast<TKyStringGrid*>(plain.get()), static_cast<TKyStringGrid*>(segments.get()),
                              static_cast<TKyStringGrid*>(nomograms.get())}) {
    ASSERT_EQ(grid->RecordCount(), 0);
    grid->CellStyle(1, 1);
    // The text is spread over two neighbouring cells of row 1, although the grid counts no
    // records.
    EXPECT_EQ(TrimBlank(grid->Cell(1, 1)), "None");
    EXPECT_EQ(TrimBlank(grid->Cell(1, 2)), "Defined");
  }
}

TEST_F(InterfaceRecordGridTest, SegmentInterfacesAreOnlyInTheNomogramGrid) {
  TNomogram* n = test::AddSegmentedNomogram(ps_, branch_);
  const int segments = static_cast<int>(n->SegmentInterfaces().size());
  ASSERT_GT(segments, 0);
  auto plain = Grid();
  // One record means that neither the segment interfaces nor the nomogram's own interface A appear
  // among the ordinary interfaces. Records are numbered from 1.
  ASSERT_EQ(plain->RecordCount(), 1);
  EXPECT_EQ(plain->GetRecord(1), plain_);
  EXPECT_EQ(plain->PasteID(), "Interface");
  auto nomograms = Grid<TNomoGramInterfaceStringGrid>();
  EXPECT_EQ(nomograms->RecordCount(), segments);
  EXPECT_EQ(nomograms->GetRecord(1), n->SegmentInterfaces().front());
}

TEST_F(InterfaceRecordGridTest, ContingenciesComeFromContingentElementsOnceWithFreeNames) {
  auto grid = Grid();
  grid->LocalMenu();
  grid->PrepareLocalMenu();
  // X has only a plain branch element so far, and that gives no contingency action.
  // PrepareLocalMenu has to run again after the elements change, as it does below, before Enabled
  // is read.
  EXPECT_FALSE(grid->MenuItem("KYS_PMI_CreateContingenciesfromContingentInterfac")->Enabled);

  // Distinct neighbouring branches keep the action lists apart: the second is opened and the third
  // closed for X, and the fourth is opened for Y.
  TTRLine* open = branch_->NextBranch();
  TTRLine* close = open->NextBranch();
  plain_->AddElement(KyIntElemBranchOpen, open, nullptr, false, true, 1.0F);
  plain_->AddElement(KyIntElemBranchOpen, open, nullptr, true, true, 1.0F);  // the same branch again
  plain_->AddElement(KyIntElemBranchClose, close, nullptr, false, true, 1.0F);
  bool existed = false;
  FindOrCreateContingencyAtEnd("X", ps_, existed);  // the name is taken
  grid->PrepareLocalMenu();
  EXPECT_TRUE(grid->MenuItem("KYS_PMI_CreateContingenciesfromContingentInterfac")->Enabled);

  // An interface whose name is free gives its contingency that name.
  TInterface* y = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 5, "Y"));
  y->AddElement(KyIntElemBranchOpen, close->NextBranch(), nullptr, false, true, 1.0F);
  // One contingency for each of the two interfaces. X has four elements but yields two actions:
  // the plain branch gives none, and the branch listed twice for opening counts once, leaving one
  // open and one close.
  EXPECT_EQ(grid->CreateContingencies(), 2);
  ASSERT_NE(FindContingencyByName(ps_, "Y"), nullptr);
  EXPECT_EQ(FindContingencyByName(ps_, "Y")->Actions().Count(), 1);
  // The contingency "X" made above occupies the name, so a number is appended to the interface's
  // name.
  const TCtgRec* made = FindContingencyByName(ps_, "X 1");
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->Actions().Count(), 2);
  EXPECT_EQ(made->Actions().Items(0)->TheObject, open);
  EXPECT_EQ(made->Actions().Items(1)->TheObject, close);

  test::TRecordingLog log;
  IKyLogSink* previousLog = SetKyLogSink(&log);
  const int count = ps_.CTGSet().Count();
  // A second run finds contingencies with the same actions and adds nothing. The checks up to the
  // restoring of the sink are EXPECTs, which do not return early; an ASSERT here could leave the
  // global sink pointing at the destroyed local log.
  EXPECT_EQ(grid->CreateContingencies(), 0);
  EXPECT_EQ(ps_.CTGSet().Count(), count);
  SetKyLogSink(previousLog);
  EXPECT_TRUE(log.Has("same contingent interface elements as in contingency [X 1]."));
  EXPECT_TRUE(log.Has("A contingency for interface X will not be created."));
  EXPECT_TRUE(log.Has("A contingency for interface Y will not be created."));

  EXPECT_EQ(CreateContingenciesFromInterfaces(ps_, 1), 0) << "the same actions, whatever the naming";
}

TEST_F(InterfaceRecordGridTest, ReversingAnAreaPairSwapsItsAreasAndNamesTheCopy) {
  TArea* a1 = ps_.GetArea(1);
  TArea* a2 = ps_.GetArea(2);
  // Only the first of the eight limits is given, the rest are zero; GetLimit counts from 1, so
  // GetLimit(1) reads the 2.5.
  TInterface* tie = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 9, "Tie", std::array<float, 8>{2.5F}));
  tie->AddElement(KyIntElemArea, a1, a2, false, false, 1.0F);
  TInterface* reverse = CreateReverseInterface(ps_, *tie);
  EXPECT_EQ(reverse->GetName(), "Tie (Reverse)");
  EXPECT_EQ(reverse->GetNumber(), 10);
  EXPECT_FLOAT_EQ(reverse->GetLimit(1), 2.5F);
  ASSERT_EQ(reverse->ElementCount(), 1);
  // The element ran from a1 to a2; in the copy the two areas have changed places.
  EXPECT_EQ(reverse->GetElement(0)->GetElement(), a2);
  EXPECT_EQ(reverse->GetElement(0)->GetOtherGroup(), a1);
  // The suffix is appended again, not removed, when a reversed interface is itself reversed.
  EXPECT_EQ(CreateReverseInterface(ps_, *reverse)->GetName(), "Tie (Reverse) (Reverse)");
  // The source keeps its direction: the swap is made on the copy's element.
  EXPECT_EQ(tie->GetElement(0)->GetElement(), a1);
}

TEST_F(InterfaceRecordGridTest, OnlyYesToTheRatingsQuestionChangesLimits) {
  // The measured branch needs a rating, so that Yes has something positive to turn into a limit.
  branch_->SetRatingMVA(1, 150);
  auto grid = Grid();
  // The selection covers just row 1, the row of the only record.
  grid->SetSelection({1, 1, 1, 1});
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  for (int answer : {KyResultNo, KyResultCancel}) {
    sink.answers.push_back(answer);
    grid->SetLimitsFromRatings();
    // The interface was made without limits, so zero here means that the refused question left it
    // untouched.
    EXPECT_EQ(plain_->GetLimit(1), 0.0F);
  }
  sink.answers.push_back(KyResultYes);
  grid->SetLimitsFromRatings();
  SetKyMessageSink(previous);
  EXPECT_GT(plain_->GetLimit(1), 0.0F);
  // Each of the three calls asked exactly once.
  EXPECT_EQ(sink.boxes.size(), 3U);
}

TEST_F(InterfaceRecordGridTest, AnAuxiliarySaveAsksAboutUnlinkedElementsOnlyWhenThereAreSome) {
  auto grid = Grid();
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  grid->SaveAsAuxFile();
  // The number of boxes shown by a save without unlinked elements is the baseline; the second save
  // may add exactly one to it.
  const std::size_t plain = sink.boxes.size();
  TInterfaceElement* unlinked = plain_->AddElement(KyIntElemUnlinked, nullptr, nullptr, false, false, 1.0F);
  unlinked->SetUnlinkedTexts("BRANCH 1 2 9", {"BRANCH", "1", "2", "9"});
  sink.answers.push_back(KyResultNo);
  grid->SaveAsAuxFile();
  SetKyMessageSink(previous);
  ASSERT_EQ(sink.boxes.size(), plain + 1);
  // Boxes are indexed from 0, so the old count is the index of the added one; the ASSERT above
  // guards this access.
  EXPECT_NE(WideToUTF8(sink.boxes[plain].Text).find("unlinked elements"), std::string::npos);
  EXPECT_FALSE(SaveUnlinkedInterfaceElements()) << "the answer holds for that save only";
}

// The save asks how the elements' buses are written and puts the style back afterwards.
TEST_F(InterfaceRecordGridTest, AnAuxiliarySaveIdentifiesTheBusesAsChosen) {
  const auto saved = KyBusIdentifierQuestion();
  const int style = KeyIdentifierChoice.load();
  const std::string byName = "'" + std::string(TrimBlankView(branch_->GetFromBus()->GetNameNomVoltText())) + "'";
  const std::string byNumber = "BRANCH " + std::to_string(branch_->GetFromBus()->GetBusNum()) + " ";
  // The answers are 1 for names, 0 for numbers, and no answer at all, which still saves and writes
  // numbers.
  for (const auto& [answer, expect] :
       std::vector<std::pair<std::optional<int>, std::string>>{{1, byName}, {0, byNumber}, {std::nullopt, byNumber}}) {
    SCOPED_TRACE(expect);
    std::string asked;
    // The init-capture copies the answer because a structured binding cannot be captured by
    // reference in C++17.
    KyBusIdentifierQuestion() = [&, answer = answer](std::string_view unit, int) {
      asked = unit;
      return answer;
    };
    auto grid = Grid();
    const std::filesystem::path file = test::UniqueTempPath("interfaces.aux");
    ASSERT_TRUE(grid->SaveRecords(file.string(), false, false, nullptr, 0));
    EXPECT_EQ(asked, "LisInter");
    // The chosen style applies while the file is written; afterwards the global setting has its
    // earlier value again.
    EXPECT_EQ(KeyIdentifierChoice.load(), style);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The stream is closed before the removal, since Windows refuses to delete a file that is
    // open.
    in.close();
    std::filesystem::remove(file);
    const std::string all = text.str();
    const std::size_t sub = all.find("<SUBDATA InterfaceElement>");
    ASSERT_NE(sub, std::string::npos) << all;
    // The search starts at the element subdata, so a match earlier in the file cannot satisfy it.
    EXPECT_NE(all.find(expect, sub), std::string::npos) << all;
  }
  KyBusIdentifierQuestion() = saved;
}

TEST_F(InterfaceRecordGridTest, TheTrackedLimitGridsListTheInterfacesWithATrackOfTheirTool) {
  plain_->SetLimit(1, 1.0e6);  // a limit far above the flow: within range at both points
  // Two points are recorded for the PV tool and none for QV, so the interface belongs in the first
  // grid only.
  plain_->InitTrackLimits(KyTrackLimitsPV);
  plain_->RecordTrackLimitState(KyTrackLimitsPV, true, 0.0);
  plain_->RecordTrackLimitState(KyTrackLimitsPV, true, 1.0);
  auto pv = Grid<TPVIntTrackLimitsGrid>();
  auto qv = Grid<TQVIntTrackLimitsGrid>();
  EXPECT_EQ(pv->RecordCount(), 1);
  EXPECT_EQ(qv->RecordCount(), 0);
  pv->SetShowChangingOnly(true);
  pv->MarkRecordsChanged();
  // The filter shows in the count only after the records are marked and the grid is refreshed, in
  // that order.
  pv->RefreshData();
  EXPECT_EQ(pv->RecordCount(), 0) << "the state did not change between the two points";
}

}  // namespace
}  // namespace ky
