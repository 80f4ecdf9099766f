// The event script reader over the 9-bus case: events join the chain in time order with the
// fields the executor and the recordings look up, refused lines name file, line and field,
// and a case's initial script travels with the case file and runs its events due at 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/simulation/EventScript.h"
#include "NineBusCaseFixture.h"
#include "files/CaseFileDispatch.h"
#include "files/CaseInitialScript.h"
#include "network/branches/TRLine.h"
#include "network/events/TimedEvent.h"
#include "objects/KyDataModelHolder.h"
#include "options/ToolOptionRegistration.h"
#include "support/TestTempPath.h"

namespace ky::event_script_test {

namespace fs = std::filesystem;

constexpr std::uint8_t Kind(std::string_view k) { return EventKindCode(k); }
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

class EventScriptTest : public test::NineBusCaseTest {
 protected:
  void TearDown() override {
    FreeEventChain(ps_.EventChain());
    test::NineBusCaseTest::TearDown();
  }
  TEventScriptRead Read(std::string_view text, long double now = 0) {
    return ReadEventScript(text, "drill.scp", ps_, ps_.EventChain(), now);
  }
};

TEST_F(EventScriptTest, EventsJoinTheChainInTimeOrderWithTheirElementsAndValues) {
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
  EXPECT_TRUE(read.Errors.empty()) << read.Errors.front();
  EXPECT_EQ(read.Events, 8);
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
  const auto* window = dynamic_cast<const TFormEvent*>(e = e->Next());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->FormName, "ONELINE");
  EXPECT_EQ(window->Text, u"case9 main");
  EXPECT_FLOAT_EQ(window->LeftPercent, 10);
  EXPECT_FLOAT_EQ(window->TopPercent, 20);
  e = e->Next();
  EXPECT_EQ(e->Key1, 2);
  EXPECT_EQ(e->ID, "1");
  EXPECT_EQ(e->Action, Act("MW"));
  EXPECT_FLOAT_EQ(e->Value1, 150.5f);
  EXPECT_EQ(ps_.GetBus(e->Index), ps_.GetBusByNumber(2));
  e = e->Next()->Next();
  EXPECT_EQ(ps_.GetArea(e->Index), ps_.GetAreaByNumber(1));
  e = e->Next();
  EXPECT_EQ(e->Element, ps_.FindBranch(4, 5, "1"));  // the branch recordings need it
  EXPECT_EQ(e->Action, Act("OPEN"));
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
  const auto* times = dynamic_cast<const TEvent4*>(ps_.EventChain());
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(times->Kind, Kind("DYNAMICS"));
  EXPECT_EQ(times->Action, Act("TIME"));
  EXPECT_FLOAT_EQ(times->Value1, 3600);
  EXPECT_FLOAT_EQ(times->Value2, 7200);
  EXPECT_FLOAT_EQ(times->Value3, 2);
  // A section left open takes the rest of the file.
  FreeEventChain(ps_.EventChain());
  EXPECT_EQ(Read("initialization\n10 SOLVE NEWTON\n").Events, 0);
}

TEST_F(EventScriptTest, LinesThatCannotBeReadAreLeftOutNamingFileLineAndField) {
  struct TRow {
    std::string Line;
    std::string Error;
  };
  const std::vector<TRow> rows = {
      {"1O GEN 2 1 MW 100", "drill.scp, line 2, field 1 (time): \"1O\" is not a time in seconds or h:mm:ss"},
      {"10 GENERATOR 2 1 MW 100", "drill.scp, line 2, field 2 (kind): \"GENERATOR\" is not an event kind"},
      {"10 TRANSACTION 1 2 MW 5", "drill.scp, line 2, field 2 (kind): TRANSACTION events are not read from scripts"},
      {"10 POUT 1 MW 5", "drill.scp, line 2, field 2 (kind): POUT events are not read from scripts"},
      {"10 GEN 99 1 MW 100", "drill.scp, line 2, field 3 (bus): the case has no bus 99"},
      {"10 GEN 2.5 1 MW 100", "drill.scp, line 2, field 3 (bus): \"2.5\" is not a whole number"},
      {"10 BRANCH 4 9 7 OPEN", "drill.scp, line 2, field 3 (from bus): the case has no branch 4 - 9 circuit 7"},
      {"10 GEN 2 1", "drill.scp, line 2, field 5 (action): missing"},
      {"10 GEN 2 1 MEGAWATT 100", "drill.scp, line 2, field 5 (action): \"MEGAWATT\" is not an event action"},
      {"10 GEN 2 1 MW 1,5", "drill.scp, line 2, field 6 (value 1): \"1,5\" is not a number"},
      {"10 GEN 2 1 MW 1 2 3 4 5", "drill.scp, line 2, field 10 (value 5): an event holds at most 4 values"},
      {"10 BUS 2 INSERT", "drill.scp, line 2, field 4 (action): INSERT events carry the new element's data and are "
                          "not read from scripts"},
      {"10 WINDOW ONELINE \"main MOVE 1 2", "drill.scp, line 2: a quote is not closed"},
      {"10 PTDF 1 4 AREA", "drill.scp, line 2, field 4 (second area): the case has no area 4"},
      {"10 GEN 2 1 MW " + std::string(KyEventScriptMaxLineLength, '0'),
       "drill.scp, line 2: longer than 4096 characters"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Line.substr(0, 60));
    FreeEventChain(ps_.EventChain());
    const TEventScriptRead read = Read("0 SOLVE NEWTON\n" + row.Line + "\n20 GEN 2 1 MW 90\n");
    ASSERT_EQ(read.Errors.size(), 1u);
    EXPECT_EQ(read.Errors.front(), row.Error);
    EXPECT_EQ(read.Events, 2);  // the lines around it are read
  }
}

class InitialScriptTest : public EventScriptTest {
 protected:
  void SetUp() override {
    EventScriptTest::SetUp();
    if (HasFatalFailure()) return;
    folder_ = test::UniqueTempPath("initial-script");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    SetCaseInitialScript({});
    SetInitialScriptHandler({});
    std::error_code ec;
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
  SetCaseInitialScript({});

  TCaseOpenRequest request;
  request.FileName = file;
  TCaseOpenResult result;
  ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
  TPowerSystem* opened = GetPowerSystem();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(CaseInitialScript(), script);
  EXPECT_FALSE(opened->FindBranch(4, 5, "1")->IsClosed());  // ran at time 0
  const TEvent* waiting = opened->EventChain();
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->Kind, Kind("GEN"));
  EXPECT_EQ(static_cast<int>(waiting->Time), 600);
  EXPECT_EQ(waiting->Next(), nullptr);
  FreeEventChain(opened->EventChain());
  FreeModelAt(KyFullCaseSlot);

  // A case saved without a script reads back without one.
  SetCaseInitialScript({});
  ASSERT_TRUE(SaveCaseFile(type, file, ps_));
  SetCaseInitialScript("0 SOLVE NEWTON\n");
  ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
  EXPECT_EQ(CaseInitialScript(), "");
  EXPECT_EQ(GetPowerSystem()->EventChain(), nullptr);
  FreeModelAt(KyFullCaseSlot);
}

}  // namespace ky::event_script_test
