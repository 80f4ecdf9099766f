// The event script reader over the 9-bus case: events join the chain in time order with the
// fields the executor and the recordings look up, refused lines name file, line and field,
// and a case's initial script travels with the case file and runs its events due at 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "analysis/simulation/CaseEventExecutor.h"
#include "analysis/simulation/EventScript.h"
#include "analysis/simulation/SimulationEvents.h"
#include "NineBusCaseFixture.h"
#include "files/CaseFileDispatch.h"
#include "files/CaseInitialScript.h"
#include "grids/PowerFlowList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "network/events/TimedEvent.h"
#include "objects/KyDataModelHolder.h"
#include "options/ToolOptionRegistration.h"
#include "plots/events/CaseEventShell.h"
#include "support/TestTempPath.h"

namespace ky::event_script_test {

namespace fs = std::filesystem;

// Feeds script text to ReadEventScript and checks the events it links, the errors it reports and
// what the events do to the nine-bus case. The reader, the executor and the recording writer all
// work on the one chain held by ps_, so a test that reads twice empties it in between. Most tests
// stop at the chain; one also runs it and records from it. The last fixture goes through a file
// instead: it saves a case with a script, opens it and looks at the new system, whose events at
// time 0 have already run.
constexpr std::uint8_t Kind(std::string_view k) { return EventKindCode(k); }
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

class EventScriptTest : public test::NineBusCaseTest {
 protected:
  void TearDown() override {
    // The events go before the case does, since an event can point at an element of it, such as a
    // branch.
    FreeEventChain(ps_.EventChain());
    test::NineBusCaseTest::TearDown();
  }
  TEventScriptRead Read(std::string_view text, long double now = 0) {
    // No file is opened: "drill.scp" is only the name that error messages quote. The time now
    // decides which events count as due in EventsDueNow.
    return ReadEventScript(text, "drill.scp", ps_, ps_.EventChain(), now);
  }
};

TEST_F(EventScriptTest, EventsJoinTheChainInTimeOrderWithTheirElementsAndValues) {
  // Times are plain seconds or parts split by colons: 0:01:00 is 60 and 2:00 is 120. The lines are
  // out of time order on purpose, and they mix in lower case keywords, a carriage return, both
  // comment styles and an empty line.
  const TEventScriptRead read = Read(
      "// a drill\n"
      "120 BRANCH 4 5 1 OPEN\n"
      "\n"
      "0:01:00 gen 2 1 mw 150.5\r\n"
      "60 WRGEN 3 1 MW\n"
      "# the cost curve\n"
      "2:00 GEN 1 1 COSTMODEL1 100 20 0.05 0.001\n"
      "0 SIMULATION UNEXPECTEDEVENTS 3\n"
      "300 WRCASE IEEE \"end state.cf\"\n"
      "30 WINDOW ONELINE \"case9 main\" MOVE 10 20\n"
      "90 AREA 1 AGC 1\n");
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(read.Errors.empty()) << read.Errors.front();
  // Eleven lines less two comments and one empty line.
  EXPECT_EQ(read.Events, 8);
  // At now = 0 only the SIMULATION event is due.
  EXPECT_EQ(read.EventsDueNow, 1);

  std::vector<std::string> order;
  for (const TEvent* e = ps_.EventChain(); e; e = e->Next())
    order.push_back(std::to_string(static_cast<int>(e->Time)) + " " + std::string(EventKindKeyword(e->Kind)));
  // 60 s twice: the generator line comes first, as in the script.
  EXPECT_EQ(order, (std::vector<std::string>{"0 SIMULATION", "30 WINDOW", "60 GEN", "60 WRGEN", "90 AREA",
                                             "120 BRANCH", "120 GEN", "300 WRCASE"}));

  const TEvent* e = ps_.EventChain();
  EXPECT_EQ(e->Action, Act("UNEXPECTEDEVENTS"));
  EXPECT_FLOAT_EQ(e->Value1, 3);
  // The assignment inside the cast moves e on to the next event. The checks from here on walk the
  // chain in the order listed above, so a new script line shifts all that follow it.
  const auto* window = dynamic_cast<const TFormEvent*>(e = e->Next());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->FormName, "ONELINE");
  // The quotes are gone and the space inside them is kept.
  EXPECT_EQ(window->Text, u"case9 main");
  EXPECT_FLOAT_EQ(window->LeftPercent, 10);
  EXPECT_FLOAT_EQ(window->TopPercent, 20);
  e = e->Next();
  EXPECT_EQ(e->Key1, 2);
  EXPECT_EQ(e->ID, "1");
  EXPECT_EQ(e->Action, Act("MW"));
  EXPECT_FLOAT_EQ(e->Value1, 150.5f);
  // Key1 holds the bus number as written, Index the place of the bus in the case, so it is checked
  // by looking the bus up both ways.
  EXPECT_EQ(ps_.GetBus(e->Index), ps_.GetBusByNumber(2));
  // Steps over the WRGEN event to the AREA event.
  e = e->Next()->Next();
  EXPECT_EQ(ps_.GetArea(e->Index), ps_.GetAreaByNumber(1));
  e = e->Next();
  EXPECT_EQ(e->Element, ps_.FindBranch(4, 5, "1"));  // the branch recordings need it
  EXPECT_EQ(e->Action, Act("OPEN"));
  // The curve has four values, which takes a TEvent4; a plain TEvent holds two.
  const auto* cost = dynamic_cast<const TEvent4*>(e = e->Next());
  ASSERT_NE(cost, nullptr);
  EXPECT_FLOAT_EQ(cost->Value3, 0.05f);
  EXPECT_FLOAT_EQ(cost->Value4, 0.001f);
  const auto* file = dynamic_cast<const TFileEvent*>(e->Next());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Action, Act("IEEE"));
  EXPECT_EQ(file->FileName, "end state.cf");
}

// A project's start-up script holds its INITIALIZATION section beside the events: the section
// is the project opener's, and the reader passes over it without errors.
TEST_F(EventScriptTest, DynamicsEventsAreReadAndAProjectsStartupSectionIsPassedOver) {
  // Everything from INITIALIZATION to END is skipped, which leaves two events and no errors,
  // although none of those lines starts with a time.
  const TEventScriptRead read = Read(
      "INITIALIZATION\n"
      "CASE KYB \"case.kyb\"\n"
      "ONELINE \"case.kyd\"\n"
      "AUTOSTART\n"
      "END\n"
      "0 DYNAMICS TIME 3600 7200 2\n"
      "10 SOLVE NEWTON\n");
  EXPECT_TRUE(read.Errors.empty()) << read.Errors.front();
  ASSERT_EQ(read.Events, 2);
  // The DYNAMICS event at 0 is ahead of SOLVE at 10. Its three values make it a TEvent4.
  const auto* times = dynamic_cast<const TEvent4*>(ps_.EventChain());
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(times->Kind, Kind("DYNAMICS"));
  EXPECT_EQ(times->Action, Act("TIME"));
  EXPECT_FLOAT_EQ(times->Value1, 3600);
  EXPECT_FLOAT_EQ(times->Value2, 7200);
  EXPECT_FLOAT_EQ(times->Value3, 2);
  // A section left open takes the rest of the file.
  FreeEventChain(ps_.EventChain());
  // The keyword is found in lower case too. As no END follows, the SOLVE line belongs to the
  // section and gives no event.
  EXPECT_EQ(Read("initialization\n10 SOLVE NEWTON\n").Events, 0);
}

TEST_F(EventScriptTest, LinesThatCannotBeReadAreLeftOutNamingFileLineAndField) {
  struct TRow {
    std::string Line;
    std::string Error;
  };
  // Fields are counted from 1 at the time, so the first value is field 5 for a bus (time, kind,
  // bus, action), 6 for a generator with its ID and 7 for a branch. A fault of the whole line,
  // such as an open quote, names no field. The number 1e39 is well formed but larger than a float
  // can hold, so it gets its own message.
  const std::vector<TRow> rows = {
      {"1O GEN 2 1 MW 100", "drill.scp, line 2, field 1 (time): \"1O\" is not a time in seconds or h:mm:ss"},
      {"10 GENERATOR 2 1 MW 100", "drill.scp, line 2, field 2 (kind): \"GENERATOR\" is not an event kind"},
      {"10 TRANSACTION 1 2 1 MW 5",
       "drill.scp, line 2, field 3 (from area): the case has no transaction from area 1 to area 2 ID 1"},
      {"10 TRANSACTION 1 x 1 MW 5", "drill.scp, line 2, field 4 (to area): \"x\" is not a whole number"},
      {"10 POUT 1 MW 5", "drill.scp, line 2, field 4 (action): POUT events are PFLIST"},
      {"10 POUT 99 PFLIST", "drill.scp, line 2, field 3 (bus): the case has no bus 99"},
      {"10 WRBUS 4 VOLTPU 1e39", "drill.scp, line 2, field 5 (value 1): \"1e39\" is out of range"},
      {"10 GEN 99 1 MW 100", "drill.scp, line 2, field 3 (bus): the case has no bus 99"},
      {"10 GEN 2.5 1 MW 100", "drill.scp, line 2, field 3 (bus): \"2.5\" is not a whole number"},
      {"10 BRANCH 4 9 7 OPEN", "drill.scp, line 2, field 3 (from bus): the case has no branch 4 - 9 circuit 7"},
      {"10 GEN 2 1", "drill.scp, line 2, field 5 (action): missing"},
      {"10 GEN 2 1 MEGAWATT 100", "drill.scp, line 2, field 5 (action): \"MEGAWATT\" is not an event action"},
      {"10 GEN 2 1 MW 1,5", "drill.scp, line 2, field 6 (value 1): \"1,5\" is not a number"},
      {"10 GEN 2 1 MW 1 2 3 4 5", "drill.scp, line 2, field 10 (value 5): an event holds at most 4 values"},
      {"10 BUS 20 INSERT", "drill.scp, line 2, field 5 (value): an INSERT of a bus (name, nominal kV, voltage, angle, "
                           "area, zone) holds 6 values after the action"},
      {"10 BUS 20 INSERT New 230 1.0x 0 1 1", "drill.scp, line 2, field 7 (voltage): \"1.0x\" is not a number"},
      {"10 BUS 20 INSERT New 230 1 0 40000 1", "drill.scp, line 2, field 9 (area): 40000 is not 1 to 32767"},
      {"10 GEN 20 1 INSERT 50 100 0 1.02 40 -30 10 100 0 2", "drill.scp, line 2, field 15 (AVR): 2 is not 0 to 1"},
      {"10 BRANCH 20 5 1 INSERT 0.01 0.1 0.02 250 200 150 0",
       "drill.scp, line 2, field 14 (value): an INSERT of a branch (R, X, B, ratings A, B and C, tap, phase) holds "
       "8 values after the action"},
      {"10 LOAD 5 1 INSERT 10 5", "drill.scp, line 2, field 5 (action): INSERT is read for BUS, GEN and BRANCH events"},
      {"10 WINDOW ONELINE \"main MOVE 1 2", "drill.scp, line 2: a quote is not closed"},
      {"10 PTDF 1 4 AREA", "drill.scp, line 2, field 4 (second area): the case has no area 4"},
      {"10 GEN 2 1 MW " + std::string(KyEventScriptMaxLineLength, '0'),
       "drill.scp, line 2: longer than 4096 characters"},
  };
  for (const TRow& row : rows) {
    // Cut to 60 characters because the last row is over 4096 long.
    SCOPED_TRACE(row.Line.substr(0, 60));
    // Drops the events of the row before, which would otherwise pile up in the shared chain.
    FreeEventChain(ps_.EventChain());
    // The bad line stands second between two good ones. This checks the line number and also that
    // reading goes on after an error.
    const TEventScriptRead read = Read("0 SOLVE NEWTON\n" + row.Line + "\n20 GEN 2 1 MW 90\n");
    // Must hold before front() is used.
    ASSERT_EQ(read.Errors.size(), 1u);
    EXPECT_EQ(read.Errors.front(), row.Error);
    EXPECT_EQ(read.Events, 2);  // the lines around it are read
  }
}

// INSERT events of buses, generators and branches carry the new element's data and create it
// when they run; TRANSACTION events set a study transaction's amount, limits and status;
// a POUT event writes its bus's power flow list into the recording file. An action that a
// transaction does not take, or a value it lacks, refuses the line.
TEST_F(EventScriptTest, InsertTransactionAndPowerFlowListEventsAreReadAndCarriedOut) {
  // Puts bus 9 into area 2, so that there are two areas for a transaction to run between.
  ASSERT_NE(ps_.SetBusArea(ps_.GetBusByNumber(9), 2, true, true, "Two"), nullptr);
  TStudyTrans* transaction = ps_.GetAreaByNumber(1)->AddStudyTransaction(ps_.GetAreaByNumber(2), "1", 0.3, false);
  ASSERT_NE(transaction, nullptr);
  // The generator and the branch name bus 20, which does not exist yet when the script is read; an
  // INSERT is accepted all the same. They must run after the bus, hence the times 10, 20 and 30.
  const TEventScriptRead read = Read(
      "10 BUS 20 INSERT \"New bus\" 230 1.01 -3.5 2 1\n"
      "20 GEN 20 1 INSERT 50 100 5 1.02 40 -30 10 80 0 1\n"
      "30 BRANCH 20 5 1 INSERT 0.01 0.1 0.02 250 200 150 0 0\n"
      "40 TRANSACTION 1 2 1 MW 75\n"
      "45 TRANSACTION 1 2 1 MWLIMITS -20 90\n"
      "50 TRANSACTION 1 2 1 OPEN\n"
      "60 POUT 5 PFLIST\n"
      "70 TRANSACTION 1 2 1 AGC 1\n"
      "70 TRANSACTION 1 2 1 MWLIMITS 5\n");
  ASSERT_EQ(read.Errors.size(), 2U);
  EXPECT_EQ(read.Errors[0], "drill.scp, line 8, field 6 (action): TRANSACTION events are MW, MWLIMITS, OPEN, CLOSE "
                            "or STATUS");
  // The limits need two values: the 5 is field 7, so the missing one is field 8.
  EXPECT_EQ(read.Errors[1], "drill.scp, line 9, field 8 (value): a TRANSACTION MWLIMITS event holds 2 values");
  ASSERT_EQ(read.Events, 7);
  EXPECT_EQ(ps_.EventChain()->ModeRequirement, KyEventModeRunFirst);

  ICaseEventShell shell;
  // At 50 s the six events from 10 to 50 run, the last one being due exactly now. The POUT event
  // at 60 stays for the recording below.
  RunDueEvents(ps_.EventChain(), true, false, 50, MakeCaseEventExecutor(ps_, shell, nullptr), &ps_);
  const TBus* bus = ps_.GetBusByNumber(20);
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->GetName(), "New bus");
  EXPECT_FLOAT_EQ(static_cast<float>(bus->GetNomVolt()), 230);
  EXPECT_FLOAT_EQ(static_cast<float>(bus->GetVoltPU()), 1.01F);
  // The script gives degrees and the bus returns radians.
  EXPECT_NEAR(bus->GetAngleRad() * 180 / 3.14159265358979323846, -3.5, 1e-6);
  EXPECT_EQ(bus->GetAreaNum(), 2);
  const TGen* gen = ps_.GetGenByBusAndID(20, "1");
  ASSERT_NE(gen, nullptr);
  // Powers are kept per unit on 100 MVA: 50 MW becomes 0.5, the limits 100 and 5 become 1.0 and
  // 0.05, and the 250 MVA rating below becomes 2.5.
  EXPECT_FLOAT_EQ(static_cast<float>(gen->GetGenMW()), 0.5F);
  EXPECT_FLOAT_EQ(static_cast<float>(gen->GetMWMax()), 1.0F);
  EXPECT_FLOAT_EQ(static_cast<float>(gen->GetMWMin()), 0.05F);
  EXPECT_FLOAT_EQ(static_cast<float>(gen->GetMvarMax()), 0.4F);
  EXPECT_FLOAT_EQ(static_cast<float>(gen->GetMvarMin()), -0.3F);
  const TTRLine* branch = ps_.FindBranch(20, 5, "1");
  ASSERT_NE(branch, nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(branch->GetX()), 0.1F);
  EXPECT_FLOAT_EQ(static_cast<float>(branch->GetRatingMVA(1)), 2.5F);
  EXPECT_FLOAT_EQ(static_cast<float>(transaction->GetStoredMW()), 0.75F);
  EXPECT_FLOAT_EQ(static_cast<float>(transaction->GetMinMW()), -0.2F);
  EXPECT_FLOAT_EQ(static_cast<float>(transaction->GetMaxMW()), 0.9F);
  EXPECT_FALSE(transaction->GetEnabled());
  // Opening the transaction stops its schedule, but the stored 0.75 and the limits remain.
  EXPECT_EQ(transaction->GetScheduledMW(), 0);

  // The power flow list: the heading, then the list of bus 5 as the quick power flow list
  // shows it.
  ASSERT_NE(ps_.EventChain(), nullptr);
  std::ostringstream out;
  // Recording at 60 s makes the POUT event due; once written, it leaves the chain empty.
  const TRecordingResult recorded =
      WriteRecordingEvents(out, ps_.EventChain(), true, 60, ps_, DefaultRecordingContext(ky::test::TestFolder()));
  std::string expected = "  0  00:01:00 POUT      5 PFLIST\n";
  // Starts at 1 for the heading line.
  int lines = 1;
  // The expected list is built with the functions of the power flow list itself, so this checks
  // that both agree and does not pin the layout.
  for (const TKyPoutLine& line : KyBusPoutLines(ps_, *ps_.GetBusByNumber(5), false)) {
    expected += KyPoutLineText(line) + "\n";
    ++lines;
  }
  // Without this, an empty list on both sides would pass.
  EXPECT_GT(lines, 3);
  EXPECT_EQ(out.str(), expected);
  EXPECT_EQ(recorded.Written, lines);
  EXPECT_EQ(ps_.EventChain(), nullptr);
}

class InitialScriptTest : public EventScriptTest {
 protected:
  void SetUp() override {
    EventScriptTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be asked for here
    // before going on.
    if (HasFatalFailure()) return;
    folder_ = test::UniqueTempPath("initial-script");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The script and its handler live outside the fixture, so they are cleared here or the next
    // test would start with them.
    SetCaseInitialScript({});
    SetInitialScriptHandler({});
    std::error_code ec;
    // With the error code, a folder that cannot be deleted does not throw out of TearDown.
    fs::remove_all(folder_, ec);
    EventScriptTest::TearDown();
  }
  fs::path folder_;
};

TEST_F(InitialScriptTest, TheScriptTravelsWithTheCaseFileAndRunsItsEventsDueAtTheStart) {
  RegisterToolOptionClasses();
  RegisterSimulationInitialScript();
  const std::string script = "0 BRANCH 4 5 1 OPEN\n600 GEN 2 1 MW 100\n";
  SetCaseInitialScript(script);
  std::uint8_t type = 0;
  const std::string file = (folder_ / "drill.kyb").string();
  ASSERT_TRUE(SaveCaseFile(type, file, ps_));
  // Cleared after saving, so that the script found after the open can only have come from the
  // file.
  SetCaseInitialScript({});

  TCaseOpenRequest request;
  request.FileName = file;
  TCaseOpenResult result;
  ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
  // Opening builds a system of its own; ps_ is not touched and still serves the second save below.
  TPowerSystem* opened = GetPowerSystem();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(CaseInitialScript(), script);
  EXPECT_FALSE(opened->FindBranch(4, 5, "1")->IsClosed());  // ran at time 0
  // The event at 600 s is the only one left, as the one at 0 ran and was removed.
  const TEvent* waiting = opened->EventChain();
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->Kind, Kind("GEN"));
  EXPECT_EQ(static_cast<int>(waiting->Time), 600);
  EXPECT_EQ(waiting->Next(), nullptr);
  // The waiting event is freed first, while the system that holds the chain head still exists. The
  // fixture frees only the chain and case of ps_.
  FreeEventChain(opened->EventChain());
  FreeModelAt(KyFullCaseSlot);

  // A case saved without a script reads back without one.
  SetCaseInitialScript({});
  ASSERT_TRUE(SaveCaseFile(type, file, ps_));
  // A leftover script is set on purpose: opening a case without one has to clear it, not just
  // leave it alone.
  SetCaseInitialScript("0 SOLVE NEWTON\n");
  ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
  EXPECT_EQ(CaseInitialScript(), "");
  EXPECT_EQ(GetPowerSystem()->EventChain(), nullptr);
  FreeModelAt(KyFullCaseSlot);
}

}  // namespace ky::event_script_test
