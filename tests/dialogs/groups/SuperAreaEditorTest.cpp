// The super area dialog's editor on the shared 240-bus case (4 areas): the proposed name,
// areas added by a range list, the save's question about areas of another super area, and
// the Run-mode check of a control type against the areas' islands.
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/groups/SuperAreaEditor.h"
#include "dialogs/Wecc240Case.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace super_area_editor_test {

class SuperAreaEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadWecc240(ps_)); }
  std::vector<int> Members(const TSuperAreaWork& w) {
    std::vector<int> out;
    for (const auto& m : w.Members) out.push_back(m.Area);
    return out;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
};

TEST_F(SuperAreaEditorTest, ANewNameTakesTheFirstFreeNumber) {
  EXPECT_EQ(NewSuperAreaName(ps_), "DefaultSA1");
  ps_.AddSuperArea(new TSuperArea(&ps_, "DefaultSA1"));
  ps_.AddSuperArea(new TSuperArea(&ps_, "defaultsa3"));
  EXPECT_EQ(NewSuperAreaName(ps_), "DefaultSA2");
  const TSuperAreaWork w = LoadSuperAreaWork(ps_, "Missing");
  EXPECT_EQ(w.Name, "DefaultSA2");
  EXPECT_FALSE(w.Stored);
}

TEST_F(SuperAreaEditorTest, AreasByNumberAreAddedOnceInNumberOrder) {
  TSuperAreaWork w = LoadSuperAreaWork(ps_, "");
  ASSERT_TRUE(AddAreasByNumbers(ps_, w, "3,1-2,7", port_));
  EXPECT_EQ(Members(w), (std::vector<int>{1, 2, 3}));  // the case has no area 7
  ASSERT_TRUE(AddAreasByNumbers(ps_, w, "1-4", port_));
  EXPECT_EQ(Members(w), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(AddAreasByNumbers(ps_, w, "1-x", port_));
  EXPECT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(Members(w), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SuperAreaEditorTest, AnAreaOfAnotherSuperAreaMovesOnlyOnYes) {
  TSuperAreaWork first = LoadSuperAreaWork(ps_, "");
  ASSERT_TRUE(AddAreasByNumbers(ps_, first, "1-2", port_));
  ASSERT_TRUE(SaveSuperAreaWork(ps_, first, port_));  // no question: the areas were free
  EXPECT_TRUE(port_.asked.empty());
  TSuperArea* one = ps_.GetAreaByNumber(1)->GetSuperArea();
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->GetName(), "DefaultSA1");

  TSuperAreaWork second = LoadSuperAreaWork(ps_, "");
  EXPECT_EQ(second.Name, "DefaultSA2");
  ASSERT_TRUE(AddAreasByNumbers(ps_, second, "2-3", port_));
  port_.script.push_back({"2 (CALIFORN", 0});
  EXPECT_FALSE(SaveSuperAreaWork(ps_, second, port_));
  EXPECT_EQ(ps_.GetAreaByNumber(2)->GetSuperArea(), one);
  EXPECT_EQ(ps_.SuperAreaCount(), 1);

  port_.script.push_back({"already saved to another superarea", 1});
  EXPECT_TRUE(SaveSuperAreaWork(ps_, second, port_));
  ASSERT_EQ(ps_.SuperAreaCount(), 2);
  EXPECT_EQ(ps_.GetAreaByNumber(2)->GetSuperArea()->GetName(), "DefaultSA2");
  EXPECT_EQ(Members(LoadSuperAreaWork(ps_, "DefaultSA1")), (std::vector<int>{1}));
  EXPECT_EQ(Members(LoadSuperAreaWork(ps_, "DefaultSA2")), (std::vector<int>{2, 3}));
}

TEST_F(SuperAreaEditorTest, RenameRefusesEmptyAndTakenNamesAndSavesOnlyAStoredSuperArea) {
  TSuperAreaWork stored = LoadSuperAreaWork(ps_, "");
  ASSERT_TRUE(AddAreasByNumbers(ps_, stored, "1", port_));
  ASSERT_TRUE(SaveSuperAreaWork(ps_, stored, port_));  // DefaultSA1 with area 1
  ps_.AddSuperArea(new TSuperArea(&ps_, "Taken"));

  struct TCase {
    bool Stored;        // the working copy is the case's DefaultSA1 (else a new copy)
    std::string Entry;  // the input box's answer
    TSuperAreaRename Outcome;
    std::string Message;  // part of the message shown
  };
  const TCase cases[] = {
      {true, "   ", TSuperAreaRename::Refused, "not entered a valid super area name"},
      {true, " taken ", TSuperAreaRename::Refused, "A super area named taken already exists"},
      {false, "Taken", TSuperAreaRename::Refused, "A super area named Taken already exists"},
      {false, " Fresh ", TSuperAreaRename::Locally, "Fresh has been renamed in this dialog only"},
      {true, "North", TSuperAreaRename::InCase, "North has been renamed and saved to the case"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Entry);
    const std::string before = ps_.GetSuperArea(0)->GetName();
    TSuperAreaWork work = c.Stored ? LoadSuperAreaWork(ps_, before) : LoadSuperAreaWork(ps_, "");
    const std::string shownBefore = work.Name;
    if (c.Stored) {
      ASSERT_TRUE(AddAreasByNumbers(ps_, work, "2", port_));  // a pending edit
    }
    port_.messages.clear();
    EXPECT_EQ(RenameSuperAreaWork(ps_, work, c.Entry, port_), c.Outcome);
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find(c.Message), std::string::npos) << port_.messages[0];
    EXPECT_EQ(ps_.SuperAreaCount(), 2);
    switch (c.Outcome) {
      case TSuperAreaRename::Refused:
        EXPECT_EQ(work.Name, shownBefore);
        EXPECT_EQ(ps_.GetSuperArea(0)->GetName(), before);
        break;
      case TSuperAreaRename::Locally:
        EXPECT_EQ(work.Name, "Fresh");
        EXPECT_FALSE(work.Stored);
        EXPECT_EQ(ps_.GetSuperArea(0)->GetName(), before);
        break;
      case TSuperAreaRename::InCase:
        // Renamed at once, with the pending member saved.
        EXPECT_EQ(ps_.GetSuperArea(0)->GetName(), "North");
        EXPECT_TRUE(work.Stored);
        EXPECT_EQ(Members(LoadSuperAreaWork(ps_, "North")), (std::vector<int>{1, 2}));
        EXPECT_EQ(ps_.GetAreaByNumber(2)->GetSuperArea(), ps_.GetSuperArea(0));
        break;
    }
  }

  // A rename whose save is answered No (a pending area belongs to another super area) writes
  // nothing, names nothing saved, and the pending edits stay.
  TSuperAreaWork taken = LoadSuperAreaWork(ps_, "Taken");
  ASSERT_TRUE(AddAreasByNumbers(ps_, taken, "3", port_));
  ASSERT_TRUE(SaveSuperAreaWork(ps_, taken, port_));
  TSuperAreaWork work = LoadSuperAreaWork(ps_, "North");
  ASSERT_TRUE(AddAreasByNumbers(ps_, work, "3", port_));
  port_.messages.clear();
  port_.script = {{"already saved to another superarea", 0}};
  EXPECT_EQ(RenameSuperAreaWork(ps_, work, "South", port_), TSuperAreaRename::Refused);
  EXPECT_TRUE(port_.messages.empty());
  EXPECT_EQ(ps_.GetSuperArea(0)->GetName(), "North");
  EXPECT_EQ(work.Name, "North");
  EXPECT_EQ(Members(work), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Members(LoadSuperAreaWork(ps_, "North")), (std::vector<int>{1, 2}));
}

TEST_F(SuperAreaEditorTest, TheSummaryTotalsItsAreasAndTheToleranceIsKeptPerUnit) {
  TSuperAreaWork w = LoadSuperAreaWork(ps_, "");
  ASSERT_TRUE(AddAreasByNumbers(ps_, w, "1-2", port_));
  ASSERT_TRUE(SaveSuperAreaWork(ps_, w, port_));
  EXPECT_TRUE(SuperAreaSummary(ps_, "Nowhere").LoadMW.empty());
  const TSuperAreaSummary mw = SuperAreaSummary(ps_, w.Name);
  double areas = 0;
  for (int a : {1, 2}) areas += std::stod(ObjectFieldText(*ps_.GetAreaByNumber(a), "BGLoadMW", 0, 8, 1));
  ASSERT_GT(areas, 0);
  EXPECT_NEAR(std::stod(mw.LoadMW), areas, 0.2);
  EXPECT_EQ(mw.Lambda, "Off ED");
  EXPECT_EQ(mw.Tolerance, "2.00");  // 0.02 per unit on 100 MVA

  // The entry is read back per unit; a text that is no number keeps the tolerance and is
  // refused.
  for (const auto& [text, perUnit] : {std::pair<const char*, double>{"5", 0.05}, {"abc", 0.05}}) {
    EXPECT_EQ(ReadSuperAreaTolerance(w, text), std::string(text) == "5") << text;
    EXPECT_DOUBLE_EQ(w.AGCTolerance, perUnit) << text;
  }
  ASSERT_TRUE(SaveSuperAreaWork(ps_, w, port_));
  EXPECT_DOUBLE_EQ(ps_.GetSuperArea(0)->GetAGCTolerance(), 0.05);

  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  const TSuperAreaSummary kw = SuperAreaSummary(ps_, w.Name);
  TTesEnvironmentOptions::setKiloOrMega(0, message);
  for (auto field : {&TSuperAreaSummary::LoadMW, &TSuperAreaSummary::GenMW}) {
    SCOPED_TRACE(mw.*field);
    EXPECT_NEAR(std::stod(kw.*field), 1000 * std::stod(mw.*field), 50.0);
  }
}

TEST_F(SuperAreaEditorTest, ARunModeControlTypeFallsBackToNoneWhenTheAreasAGCSpansIslands) {
  // Islands are only compared by identity here.
  static int tags[2];
  TIsland* north = reinterpret_cast<TIsland*>(&tags[0]);
  TIsland* south = reinterpret_cast<TIsland*>(&tags[1]);
  TSuperAreaWork w = LoadSuperAreaWork(ps_, "");
  ASSERT_TRUE(AddAreasByNumbers(ps_, w, "1-2", port_));
  // Area 1's AGC generation lies in two islands, each shared with an area outside.
  TArea* area = ps_.GetAreaByNumber(1);
  area->SetIslandHasAGC(area->AddIsland(north), true);
  area->SetIslandHasAGC(area->AddIsland(south), true);
  ps_.GetAreaByNumber(3)->AddIsland(north);
  ps_.GetAreaByNumber(4)->AddIsland(south);
  test::TStrictSink sink;
  IKyMessageSink* previousSink = SetKyMessageSink(&sink);
  test::TRecordingLog log;
  IKyLogSink* previousLog = SetKyLogSink(&log);
  for (const std::uint8_t type : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{4}}) {
    SCOPED_TRACE(type);
    sink.boxes.clear();
    log.lines.clear();
    EXPECT_EQ(CheckedSuperAreaControl(ps_, w, type), 0);
    EXPECT_EQ(sink.boxes.size(), 1U);  // the warning, shown
    EXPECT_EQ(log.lines.size(), 2U);   // and logged
  }
  EXPECT_EQ(area->GetSuperArea(), nullptr);  // the case is not changed
  EXPECT_EQ(ps_.SuperAreaCount(), 0);
  // The south island lies in area 1 alone now: the type stands, without a word.
  ps_.GetAreaByNumber(4)->ClearIslands();
  sink.boxes.clear();
  EXPECT_EQ(CheckedSuperAreaControl(ps_, w, 2), 2);
  EXPECT_TRUE(sink.boxes.empty());
  SetKyLogSink(previousLog);
  SetKyMessageSink(previousSink);
  for (TArea* a : ps_.Areas()) a->ClearIslands();
}

// A control the island check switched off comes back at the next check unless the dialog chose
// another type: saving keeps the memory, a type chosen ends it (in either mode), and a Run-mode
// choice that conflicts again is remembered as the one to restore.
TEST_F(SuperAreaEditorTest, AControlSwitchedOffByAConflictComesBackOnlyUntilAnotherTypeIsChosen) {
  static int tags[2];
  TIsland* north = reinterpret_cast<TIsland*>(&tags[0]);
  TIsland* south = reinterpret_cast<TIsland*>(&tags[1]);
  TArea* area = ps_.GetAreaByNumber(1);
  const auto conflict = [&] {
    area->SetIslandHasAGC(area->AddIsland(north), true);
    area->SetIslandHasAGC(area->AddIsland(south), true);
    ps_.GetAreaByNumber(3)->AddIsland(north);
    ps_.GetAreaByNumber(4)->AddIsland(south);
  };
  const auto clearIslands = [&] {
    for (TArea* a : ps_.Areas()) a->ClearIslands();
  };
  test::TStrictSink sink;
  IKyMessageSink* previousSink = SetKyMessageSink(&sink);
  test::TRecordingLog log;
  IKyLogSink* previousLog = SetKyLogSink(&log);

  TSuperAreaWork w = LoadSuperAreaWork(ps_, "");
  ASSERT_TRUE(AddAreasByNumbers(ps_, w, "1-2", port_));
  w.ControlType = 2;
  ASSERT_TRUE(SaveSuperAreaWork(ps_, w, port_));
  TSuperArea* sa = ps_.GetSuperArea(0);
  const struct {
    const char* What;
    int Chosen;     // -1: nothing chosen
    bool RunMode;
    int Restored;   // the type once the islands no longer conflict
  } cases[] = {
      {"saved unchanged", -1, false, 2},
      {"another type chosen in Edit mode", 1, false, 1},
      {"another type chosen in Run mode that conflicts again", 4, true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    sa->SetAGCStatus(2);
    sa->SetAGCAutoOff(false, 0);
    conflict();
    sa->CheckIslandSpan(false);
    ASSERT_EQ(sa->GetAGCStatus(), 0);
    TSuperAreaWork work = LoadSuperAreaWork(ps_, sa->GetName());
    EXPECT_EQ(work.ControlType, 0);
    EXPECT_TRUE(work.AutoOff);
    if (c.Chosen >= 0) ChooseSuperAreaControl(ps_, work, static_cast<std::uint8_t>(c.Chosen), c.RunMode);
    ASSERT_TRUE(SaveSuperAreaWork(ps_, work, port_));
    clearIslands();
    sa->CheckIslandSpan(false);
    EXPECT_EQ(sa->GetAGCStatus(), c.Restored);
  }
  SetKyLogSink(previousLog);
  SetKyMessageSink(previousSink);
  clearIslands();
}

}  // namespace super_area_editor_test
}  // namespace ky
