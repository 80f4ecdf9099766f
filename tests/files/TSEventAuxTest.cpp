// Transient-stability events through auxiliary files: read by their three key texts into a
// small case, written and read into another case they come back the same; a record whose
// action does not fit its element is refused by name and adds no event.
#include <gtest/gtest.h>

#include <string>

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/AuxFullPrecisionWriter.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFixture.h"
#include "network/buses/Gen.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace ts_event_aux_test {

constexpr const char* kSmallCase = R"(
DATA (Area, [AreaNum AreaName], CREATE)
{
1 "North"
}
DATA (Zone [ZoneNum ZoneName], CREATE)
{
1 "Z1"
}
DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum BusPUVolt BusSlack], CREATE)
{
1 "One" 138 1 1 1.0 "YES"
2 "Two" 138 1 1 1.0 "NO"
}
DATA (Gen [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble GenVoltSet GenMVRMin GenMVRMax], CREATE)
{
1 "1" "Closed" 50 0 "NO" 0 100 "YES" 1.0 -50 50
}
DATA (Branch [BusNum BusNum:1 LineCircuit LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2 LineStatus], CREATE)
{
1 2 "1" 0.01 0.1 0.02 100 120 150 "Closed"
}
)";

constexpr const char* kTwoEvents = R"(
DATA (TSEvent, [TSTimeInSeconds WhoAmI TSEventString TSEventEnabled])
{
1.0 "Branch 1 2 '1'" "FAULT 50 SLG IMPEDANCE 0.01 0.05" "YES"
0.25 "Gen 1 '1'" "RAMP 50 % 2.5" "NO"
}
)";

class TSEventAuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStabilityRecords();
    test::LoadIntoCase(source, kSmallCase);
    test::LoadIntoCase(target, kSmallCase);
  }
  static std::string Write(TPowerSystem& ps) {
    return test::WriteFullPrecisionSections(ps, 0, {&TTSEventObject::StaticClass()});
  }
  // The reader's error text and log lines go to LogText.
  static TAuxLoadResult Load(TPowerSystem& ps, const std::string& text, std::string& logText) {
    TKyGenericDataModel* model = &ps;
    std::string error;
    TAuxLoadResult result;
    test::TRecordingLog log;
    LoadAuxDataText(text, model, error, &log, {}, &result);
    logText += error + "\n";
    for (const std::string& line : log.lines) logText += line + "\n";
    return result;
  }

  TPowerSystem source{"source"};
  TPowerSystem target{"target"};
};

TEST_F(TSEventAuxTest, EventsReadByTheirKeysAreWrittenBackEqual) {
  std::string log;
  TAuxLoadResult read = Load(source, kTwoEvents, log);
  EXPECT_EQ(read.Created, 2) << log;
  const TTSEventObjectVector& events = source.TSSolution().Events();
  ASSERT_EQ(events.Count(), 2);
  // In the event order, with the parsed actions and the flags read.
  const TTSEventObject& ramp = *events.Get(1);
  EXPECT_EQ(ramp.Element, source.GetBusByNumber(1)->FindGen("1"));
  EXPECT_EQ(ramp.Action, TTSEventAction::RampPercent);
  EXPECT_DOUBLE_EQ(ramp.GetValue(2), 2.5);
  EXPECT_FALSE(ramp.Enabled);
  const TTSEventObject& fault = *events.Get(2);
  EXPECT_EQ(fault.Action, TTSEventAction::ImpedanceFault);
  EXPECT_EQ(fault.SubCode, KyTSFaultSLG);
  EXPECT_DOUBLE_EQ(fault.GetValue(3), 0.05);
  EXPECT_TRUE(fault.Enabled);
  // A disabled event's keys are not valid and say why.
  std::string reason;
  EXPECT_EQ(ramp.CheckValidity(0, 2223, 0, reason), -1);
  EXPECT_NE(reason.find(" = NO"), std::string::npos) << reason;
  EXPECT_EQ(fault.CheckValidity(0, 2223, 0, reason), 1);

  // Reading the same records again finds the events instead of adding new ones.
  read = Load(source, kTwoEvents, log);
  EXPECT_EQ(read.Created, 0) << log;
  EXPECT_EQ(events.Count(), 2);

  const std::string text = Write(source);
  ASSERT_NE(text.find("TSEvent"), std::string::npos) << text;
  read = Load(target, text, log);
  EXPECT_EQ(read.Created, 2) << log << text;
  EXPECT_EQ(read.Refused, 0) << log << text;
  EXPECT_EQ(Write(target), text);
}

TEST_F(TSEventAuxTest, AnActionThatDoesNotFitItsElementIsRefusedByName) {
  struct TCase {
    const char* Element;
    const char* Action;
    const char* Said;  // what the refusal must hold besides the action text
  };
  const TCase cases[] = {
      {"Branch 1 2 '1'", "FAULT 50 XLG SOLID", "invalid fault type"},
      {"Bus 2", "FAULT 1PhaseOpen SOLID", "not allowed for buses"},
      {"Gen 1 '1'", "RAMP 50 MW", "not enough parameters"},
      {"Bus 2", "OPEN", "does not fit Bus 2"},
      {"Bus 9", "CLEARFAULT", "is not in the case"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    const std::string text = std::string("DATA (TSEvent, [TSTimeInSeconds WhoAmI TSEventString])\n{\n1.5 \"") +
                             c.Element + "\" \"" + c.Action + "\"\n}\n";
    std::string log;
    const TAuxLoadResult read = Load(source, text, log);
    EXPECT_EQ(read.Refused, 1) << log;
    EXPECT_EQ(read.Created, 0) << log;
    EXPECT_NE(log.find(std::string("\"") + c.Action + "\""), std::string::npos) << log;
    EXPECT_NE(log.find(c.Said), std::string::npos) << log;
    EXPECT_EQ(source.TSSolution().Events().Count(), 0);
  }
}

}  // namespace ts_event_aux_test
}  // namespace ky
