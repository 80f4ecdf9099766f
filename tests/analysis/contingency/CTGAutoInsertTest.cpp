// The contingency list's maintenance and the automatic insertion of outages: counts and
// names of combinations, line and transformer classification, multi-section lines, re-runs,
// the action code, the question and the neighbourhood rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "options/CtgAutoInsertOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_auto_insert_test {

using O = TCtgAutoInsertOptions;

// Puts every option back to its factory value.
void FactoryOptions() {
  // The options are static and shared by all tests in the program, so one test's settings would
  // otherwise leak into the next. The messages the setters write to m are not looked at.
  const TCtgAutoInsertDefaults& f = CtgAutoInsertFactorySettings;
  std::string m;
  O::setCtgAutoInsElementType(f.CtgAutoInsElementType);
  for (int k = 0; k < 3; ++k) {
    O::setCtgAutoInsCombinationVal(k, f.CtgAutoInsCombinationVal[static_cast<std::size_t>(k)], m);
    O::setCtgAutoInsUseElementFilter(k, false, m);
    O::setCtgAutoInsElementFilter(k, "", m);
  }
  for (int k = 0; k < 4; ++k) O::setCtgAutoInsPrefix(k, f.CtgAutoInsPrefix[static_cast<std::size_t>(k)], m);
  O::setBusIdentifier(f.BusIdentifier);
  O::setIncludeNomVolt(false);
  O::setCtgAutoInsDeleteExistCtgs(false);
  O::setCtgAutoInsUseAreaZoneFilters(true);
  O::setCtgAutoInsOnlyIncludeWithin(false);
  O::setCtgAutoInsOnlyIncludeWithinNum(0, m);
  O::setCtgAutoInsOnlyIncludeWithinBus(0);
  O::setCtgAutoInsOpenBreakers(false);
}

// Element type 5 selects combinations. The three slots say how many lines, transformers and
// generators go out together in one contingency.
void Combination(int lines, int transformers, int gens) {
  std::string m;
  O::setCtgAutoInsElementType(5);
  O::setCtgAutoInsCombinationVal(0, lines, m);
  O::setCtgAutoInsCombinationVal(1, transformers, m);
  O::setCtgAutoInsCombinationVal(2, gens, m);
}

class CTGAutoInsertTest : public ::testing::Test {
 protected:
  // The reset comes first because it switches the area and zone filters on; they are then turned
  // off so that the small test cases are not narrowed by them.
  void SetUp() override {
    FactoryOptions();
    O::setCtgAutoInsUseAreaZoneFilters(false);
    previousLog_ = SetKyLogSink(&log_);
    previousSink_ = SetKyMessageSink(&boxes_);
  }
  // The sinks are members of the fixture, so the program must stop pointing at them before they
  // are destroyed. The options go back to factory values for whatever test runs next.
  void TearDown() override {
    SetKyMessageSink(previousSink_);
    SetKyLogSink(previousLog_);
    FactoryOptions();
  }
  // Ten 138 kV buses in a ring of ten lines, generators "1" at buses 1 to 4.
  void BuildRing() {
    for (int n = 1; n <= 10; ++n) test::AddTestBus(ps_, n);
    // The remainder closes the ring: bus 9 leads to 9 % 10 + 1 = 10, and bus 10 to 10 % 10 + 1 =
    // 1. The buses must exist before the lines that join them.
    for (int n = 1; n <= 10; ++n) test::AddTestLine(ps_, ps_.GetBusByNumber(n), ps_.GetBusByNumber(n % 10 + 1), 0.1);
    for (int n = 1; n <= 4; ++n) test::AddTestGen(ps_, ps_.GetBusByNumber(n), "1", 0.5F);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& r : ps_.CTGSet().Records()) names.push_back(r->GetName());
    return names;
  }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  test::TQueuedAnswerSink boxes_;
  IKyLogSink* previousLog_ = nullptr;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFSystem ps_{"Auto"};
};

TEST_F(CTGAutoInsertTest, CombinationsCountNameAndOrderTheirActions) {
  BuildRing();
  struct TRow {
    int Lines, Gens;
    long long Expected;
  };
  // Ten lines with four generators give 10 x 4 = 40. Two lines out of ten can be chosen in 45
  // ways, which makes 45 x 4 = 180 with a generator and 45 without.
  for (const TRow& row : {TRow{1, 1, 40}, TRow{2, 1, 180}, TRow{2, 0, 45}}) {
    SCOPED_TRACE(std::to_string(row.Lines) + " lines, " + std::to_string(row.Gens) + " generators");
    // Without clearing, the records of the previous row would be counted too.
    ps_.CTGSet().Clear();
    Combination(row.Lines, 0, row.Gens);
    // The estimate works from the candidates and must agree with the number of records really
    // made, since a user is asked to confirm a count before the insertion.
    EXPECT_EQ(EstimateAutoInsertCount(CollectAutoInsertCandidates(ps_)), row.Expected);
    EXPECT_EQ(AutoInsertContingencies(ps_, false), row.Expected);
    ASSERT_EQ(ps_.CTGSet().Count(), row.Expected);
    EXPECT_TRUE(log_.Has("Contingency records automatically inserted: " + std::to_string(row.Expected)));
  }
  // Two lines: both line parts joined by "&", the first combination first.
  EXPECT_EQ(ps_.CTGSet().Get(0)->GetName(), "L_000001B1-000002B2C1&L_000002B2-000003B3C1");
  // The list still holds the last row of the loop, two lines and no generator, so a change in the
  // order of the rows would break these checks.
  EXPECT_EQ(ps_.CTGSet().Get(0)->Actions().Count(), 2);

  ps_.CTGSet().Clear();
  Combination(1, 0, 1);
  AutoInsertContingencies(ps_, false);
  const TCtgRec& first = *ps_.CTGSet().Get(0);
  EXPECT_EQ(first.GetName(), "G_000001B1U1 &L_000001B1-000002B2C1");
  ASSERT_EQ(first.Actions().Count(), 2);
  // The actions stand in the same order as the parts of the name, generator before line.
  EXPECT_EQ(first.Actions().Items(0)->ObjectKind, ctg_kind::Gen);
  EXPECT_EQ(first.Actions().Items(1)->ObjectKind, ctg_kind::Branch);
  EXPECT_EQ(first.Actions().Items(1)->Action, ctg_action::Open);
  // Generators outermost: the second record changes the line.
  EXPECT_EQ(ps_.CTGSet().Get(1)->GetName(), "G_000001B1U1 &L_000002B2-000003B3C1");
}

TEST_F(CTGAutoInsertTest, LinesOnACaseOfOnlyTransformersGiveNothingAndSaySo) {
  for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n);
  // Both ends have the same voltage here, so it is the transformer flag that keeps these branches
  // out of the line outages.
  test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.1)->SetIsTransformer(true);
  test::AddTestLine(ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(3), 0.1)->SetIsTransformer(true);
  O::setCtgAutoInsElementType(0);
  EXPECT_EQ(EstimateAutoInsertCount(CollectAutoInsertCandidates(ps_)), 0);
  EXPECT_EQ(AutoInsertContingencies(ps_, true), 0);
  // A single box means that the notice replaced the question: with nothing to insert, no
  // confirmation is asked for, and none is queued.
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(WideToUTF8(boxes_.boxes[0].Text),
            "No contingencies exist for your current settings. Cancelling the insertion.");
  EXPECT_EQ(ps_.CTGSet().Count(), 0);
}

TEST_F(CTGAutoInsertTest, ABranchBetweenVoltageLevelsIsATransformerUnlessItsCircuitIsAnEquivalent) {
  struct TRow {
    const char* Circuit;
    int ElementType;
    const char* Prefix;  // of the one contingency made, empty for none
  };
  // Type 0 takes lines, 1 transformers and 2 both. Circuit "1" between two voltage levels is found
  // by types 1 and 2 but not by 0; "99" or "eq", in either letter case, is found by 0 and 2 but
  // not by 1.
  const TRow rows[] = {{"1", 1, "T_"}, {"1", 0, ""},   {"99", 0, "T_"}, {"eq", 0, "T_"},
                       {"99", 1, ""},  {"1", 2, "T_"}, {"EQ", 2, "L_"}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string("circuit ") + row.Circuit + ", type " + std::to_string(row.ElementType));
    // Each row gets its own case, so the count of 0 or 1 belongs to that row.
    TOPFSystem ps{"Levels"};
    test::AddTestBus(ps, 1);
    test::AddTestBus(ps, 2)->SetNomVolt(69.0F);
    test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1)->SetCircuit(row.Circuit);
    O::setCtgAutoInsElementType(row.ElementType);
    AutoInsertContingencies(ps, false);
    if (!*row.Prefix) {
      EXPECT_EQ(ps.CTGSet().Count(), 0);
      continue;
    }
    ASSERT_EQ(ps.CTGSet().Count(), 1);
    // The name's prefix follows the voltage levels; an equivalent circuit names a line.
    const std::string name = ps.CTGSet().Get(0)->GetName();
    const bool equivalent = std::string(row.Circuit) != "1";
    EXPECT_EQ(name.substr(0, 2), equivalent ? "L_" : "T_") << name;
  }
}

TEST_F(CTGAutoInsertTest, TheSectionsOfAMultiSectionLineMakeOneContingency) {
  test::TCTGActionCase c;
  // Type 2 takes lines and transformers together, so the sections could each have shown up as an
  // outage of their own.
  O::setCtgAutoInsElementType(2);
  AutoInsertContingencies(c.ps, false);
  int ms = 0;
  for (const auto& r : c.ps.CTGSet().Records())
    if (r->GetName().find("-MS") != std::string::npos) {
      ++ms;
      // The name gives the end buses of the whole line and keeps the apostrophe and quotation
      // marks of the bus name.
      EXPECT_EQ(r->GetName(), "L_000006Six-000007O'Hare\"N\"CM-MS");
    }
  EXPECT_EQ(ms, 1);
}

TEST_F(CTGAutoInsertTest, ARerunRefillsTheSameRecordsInPlace) {
  BuildRing();
  O::setCtgAutoInsElementType(0);
  // A record made by hand stands at index 0, so the inserted ones start at index 1 and the record
  // at index 3 is the third of them.
  ps_.CTGSet().Add(std::make_unique<TCtgRec>("Mine", &ps_));
  AutoInsertContingencies(ps_, false);
  const std::vector<std::string> names = Names();
  TCtgRec* third = ps_.CTGSet().Get(3);
  // Results are faked on one record, and the list's total is raised by the same 2, to show that
  // the rerun clears both the record's state and its share of the total.
  third->Processed = third->Solved = true;
  third->NBranchViol = 2;
  ps_.CTGSet().AddViolations(2);
  // The return value counts refilled records as well: it is 10 again although the list has not
  // grown.
  EXPECT_EQ(AutoInsertContingencies(ps_, false), 10);
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(ps_.CTGSet().Get(3), third);
  EXPECT_FALSE(third->Processed);
  // Still one action: the old ones are removed before the record is filled, not added to.
  EXPECT_EQ(third->Actions().Count(), 1);
  EXPECT_EQ(ps_.CTGSet().GetViolationTotal(), 0);
  // Deleting the existing ones first leaves only the inserted ones.
  O::setCtgAutoInsDeleteExistCtgs(true);
  AutoInsertContingencies(ps_, false);
  EXPECT_EQ(ps_.CTGSet().Count(), 10);
  EXPECT_FALSE(ps_.CTGSet().FindByName("Mine"));
}

TEST_F(CTGAutoInsertTest, OpeningBreakersNeedsABreakerInTheCase) {
  BuildRing();
  O::setCtgAutoInsElementType(0);
  O::setCtgAutoInsOpenBreakers(true);
  AutoInsertContingencies(ps_, false);
  // The option has no effect by itself; in a case without breakers the action remains a plain
  // opening.
  EXPECT_EQ(ps_.CTGSet().Get(0)->Actions().Items(0)->Action, ctg_action::Open);
  // One breaker in the case is enough to change the action. The second run refills the existing
  // records, so index 0 is still the right one to look at.
  ps_.FirstBranch()->SetDeviceType(KyBranchDeviceBreaker);
  AutoInsertContingencies(ps_, false);
  EXPECT_EQ(ps_.CTGSet().Get(0)->Actions().Items(0)->Action, ctg_action::OpenCBs);
}

TEST_F(CTGAutoInsertTest, TheQuestionWarnsAboveTwentyFiveHundredAndNamesTheDeletion) {
  const std::string large = "This large number";
  // The limit itself gets no warning: 2500 is silent and 2501 is the first count that warns.
  EXPECT_NE(WideToUTF8(AutoInsertQuestion(2501, false, 0)).find(large), std::string::npos);
  EXPECT_EQ(WideToUTF8(AutoInsertQuestion(2500, false, 0)).find(large), std::string::npos);
  // Deletion is asked for, but with no existing contingencies the question does not mention it.
  // With 7 of them, the next check finds the sentence.
  EXPECT_EQ(WideToUTF8(AutoInsertQuestion(40, true, 0)),
            "You are about to insert 40 contingencies.\nAre you sure you want to create the new contingencies?");
  EXPECT_NE(WideToUTF8(AutoInsertQuestion(40, true, 7)).find("delete the 7 existing"), std::string::npos);
  // Answered No, nothing is inserted.
  BuildRing();
  O::setCtgAutoInsElementType(0);
  // The answer has to be queued before the call, because the question is asked inside it.
  boxes_.answers.push_back(KyResultNo);
  EXPECT_EQ(AutoInsertContingencies(ps_, true), 0);
  EXPECT_EQ(ps_.CTGSet().Count(), 0);
}

TEST_F(CTGAutoInsertTest, BusesAreNamedByNumberNameAndVoltage) {
  // Bus numbers are padded with zeros to six digits, and longer ones are kept whole: 12 becomes
  // 000012 and 1234567 stays as it is.
  test::AddTestBus(ps_, 12, test::TTestBus().Named("North Bay"))->SetNomVolt(13.8F);
  test::AddTestBus(ps_, 1234567);
  O::setCtgAutoInsElementType(4);
  O::setBusIdentifier(0);
  AutoInsertContingencies(ps_, false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"B_000012", "B_1234567"}));
  // The new identifier gives the buses new names, which would not match the old records. Clearing
  // the list makes index 0 the renamed bus 12.
  ps_.CTGSet().Clear();
  O::setBusIdentifier(2);
  O::setIncludeNomVolt(true);
  AutoInsertContingencies(ps_, false);
  // The space in "North Bay" is dropped, and the nominal voltage follows the name directly.
  EXPECT_EQ(ps_.CTGSet().Get(0)->GetName(), "B_000012NorthBay13.8");
  EXPECT_EQ(ps_.CTGSet().Get(0)->Actions().Items(0)->ObjectKind, ctg_kind::Bus);
}

TEST_F(CTGAutoInsertTest, OnlyElementsNearTheBusQualifyAndAMissingBusLeavesNone) {
  BuildRing();
  O::setCtgAutoInsElementType(0);
  O::setCtgAutoInsOnlyIncludeWithin(true);
  std::string m;
  // One step from bus 5 reaches buses 4 and 6. A line qualifies when one of its ends is in that
  // group, which gives 3-4, 4-5, 5-6 and 6-7.
  O::setCtgAutoInsOnlyIncludeWithinNum(1, m);
  O::setCtgAutoInsOnlyIncludeWithinBus(5);
  // Buses 4, 5 and 6: the lines touching them.
  EXPECT_EQ(CollectAutoInsertCandidates(ps_).Lines.size(), 4u);
  // A bus number that the case lacks leaves no candidates; it does not lift the restriction.
  O::setCtgAutoInsOnlyIncludeWithinBus(99);
  EXPECT_EQ(EstimateAutoInsertCount(CollectAutoInsertCandidates(ps_)), 0);
}

// An element already out of service gets no outage: an open line, a unit switched off and a
// disconnected bus are left out of their kinds' lists and counts.
TEST_F(CTGAutoInsertTest, ElementsAlreadyOutOfServiceGetNoOutage) {
  BuildRing();
  // One element of each kind is taken out: a line, a generator and a bus.
  ps_.FindBranch(3, 4, "1")->SetStatus(0);
  ps_.GetBusByNumber(2)->Generators().front()->SetStatus(0);
  ps_.GetBusByNumber(7)->SetBusStatus(0);
  struct TRow {
    int ElementType;
    long long Expected;
  };
  // Ten lines less one are 9, four generators less one are 3, and ten buses less one are 9. The
  // two lines at the disconnected bus 7 still count as line outages, as their own status is
  // unchanged; otherwise the first row would be 7.
  for (const TRow& row : {TRow{0, 9}, TRow{3, 3}, TRow{4, 9}}) {
    SCOPED_TRACE("element type " + std::to_string(row.ElementType));
    ps_.CTGSet().Clear();
    O::setCtgAutoInsElementType(row.ElementType);
    EXPECT_EQ(AutoInsertContingencies(ps_, false), row.Expected);
    for (const auto& r : ps_.CTGSet().Records()) {
      const std::string name = r->GetName();
      EXPECT_EQ(name.find("000003B3-000004B4"), std::string::npos) << name;
      EXPECT_EQ(name.find("G_000002"), std::string::npos) << name;
      EXPECT_EQ(name.find("B_000007"), std::string::npos) << name;
    }
  }
}

TEST_F(CTGAutoInsertTest, DeletingAndFindingKeepTheListAndItsNames) {
  BuildRing();
  O::setCtgAutoInsElementType(0);
  AutoInsertContingencies(ps_, false);
  TCtgRec* last = LastContingency(ps_);
  TCtgRec* before = ps_.CTGSet().Get(ps_.CTGSet().Count() - 2);
  // The name is copied because the record is gone after the deletion, when the lookup below still
  // needs it.
  const std::string name = last->GetName();
  EXPECT_TRUE(DeleteContingency(ps_, last));
  EXPECT_EQ(LastContingency(ps_), before);
  EXPECT_FALSE(FindContingencyByName(ps_, name));
  EXPECT_FALSE(DeleteContingency(ps_, nullptr));
  // Starting from true shows that the call really sets the flag to false for a new record.
  bool existed = true;
  // Passing null for the neighbour puts the new record at the front of the list. Spaces around the
  // name are trimmed, and the search further down ignores letter case.
  TCtgRec* head = FindOrCreateContingency("  Head ", ps_, nullptr, existed);
  EXPECT_FALSE(existed);
  EXPECT_EQ(ps_.CTGSet().Get(0), head);
  EXPECT_EQ(FindContingencyByName(ps_, "head"), head);
  // Merging pairs: each earlier with each later one.
  EXPECT_EQ(MergeContingencyPairs(ps_, {ps_.CTGSet().Get(1), ps_.CTGSet().Get(2), ps_.CTGSet().Get(3)}), 3);
  const TCtgRec* merged = FindContingencyByName(ps_, ps_.CTGSet().Get(1)->GetName() + " + " + ps_.CTGSet().Get(2)->GetName());
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->Actions().Count(), 2);
}

TEST_F(CTGAutoInsertTest, AFilesContingenciesPairWithEveryUnskippedOne) {
  BuildRing();
  std::string error;
  // An empty list ends the call with -1 and no question, whatever file is named.
  EXPECT_EQ(CombineWithAuxFileContingencies(ps_, "unused.aux", false, error), -1);  // nothing to combine
  O::setCtgAutoInsElementType(0);
  AutoInsertContingencies(ps_, false);
  while (ps_.CTGSet().Count() > 3) DeleteContingency(ps_, LastContingency(ps_));
  // Skipping counts on both sides. Of the three records here two remain, and of the file's two
  // only F1 does, so 2 x 1 = 2 pairs are expected.
  ps_.CTGSet().Get(2)->SetSkip(true);
  const std::filesystem::path file = test::UniqueTempPath("combine.aux");
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the file is read.
  std::ofstream(file) << "DATA (Contingency, [CTGLabel, CTGSkip])\n{\n"
                         "\"F1\", \"NO\"\n   <SUBDATA CTGElement>\n     \"BRANCH 5 6 1 OPEN\"\n   </SUBDATA>\n"
                         "\"F2\", \"YES\"\n   <SUBDATA CTGElement>\n     \"BRANCH 6 7 1 OPEN\"\n   </SUBDATA>\n}\n";
  const std::vector<std::string> before = Names();
  boxes_.answers.push_back(KyResultYes);
  EXPECT_EQ(CombineWithAuxFileContingencies(ps_, file.string(), true, error), 2) << error;
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NE(WideToUTF8(boxes_.boxes[0].Text).find("insert 2 contingencies"), std::string::npos);
  std::vector<std::string> expected = before;
  expected.push_back(before[0] + " + F1");
  expected.push_back(before[1] + " + F1");
  // Comparing the whole list shows that the originals stay in place, the pairs follow at the end,
  // and neither F1 nor F2 remains as a record of its own.
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(ps_.CTGSet().Get(3)->Actions().Count(), 2);
  // A file that cannot be found gives -1 and must leave the list exactly as it was.
  EXPECT_EQ(CombineWithAuxFileContingencies(ps_, file.string() + ".none", false, error), -1);
  EXPECT_EQ(Names(), expected);
  std::filesystem::remove(file);
}

}  // namespace ctg_auto_insert_test
}  // namespace ky
