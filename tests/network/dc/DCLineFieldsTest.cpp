// The field protocol of DC lines: entries and their rules, texts by the difference-flow
// view, toggles, limit marks and the field lists of files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "network/dc/DCTestCase.h"
#include "objects/KyObject.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace dc_line_fields_test {

// These numbers name the fields that the tests pass to one DC line between bus 1 and bus 2. Text
// goes in through PutData or Toggle and is checked through the line's getters, while SGGetField
// and SGGetValue are checked for what they give back. The fixture builds the line anew for each
// test, but steps inside a test build on each other, so their order matters. The last test asks
// the class itself for its key, file and required field lists.
constexpr std::uint16_t kBusNum = 1;
constexpr std::uint16_t kBusName = 2;
constexpr std::uint16_t kDCLID = 166;
constexpr std::uint16_t kDCLMode = 167;
constexpr std::uint16_t kDCLMW = 168;
constexpr std::uint16_t kDCLSetPoint = 170;
constexpr std::uint16_t kDCLR = 172;
constexpr std::uint16_t kDCLMeter = 173;
constexpr std::uint16_t kBusPout = 361;
constexpr std::uint16_t kDCLAlpha = 514;
constexpr std::uint16_t kDCLAlphaMin = 515;
constexpr std::uint16_t kDCLRTR = 520;
constexpr std::uint16_t kDCLRTAP = 521;
constexpr std::uint16_t kDCLRTMN = 522;
constexpr std::uint16_t kDCMargin = 814;
constexpr std::uint16_t kNumBridges = 816;
constexpr std::uint16_t kDCXC = 818;
constexpr std::uint16_t kDCLSetPointSpecifiedEnd = 1369;
constexpr std::uint16_t kDCName = 2767;

class DCLineFieldsTest : public test::DCCaseTest {
 protected:
  void SetUp() override {
    DCCaseTest::SetUp();
    line_ = Line(Bus(1), Bus(2));
    // Cleared last, so that messages raised while the case was built don't count in a test.
    GeneralMessageList().Clear();
  }

  // A new line in place of the present one.
  void FreshLine() {
    // Only the line is replaced and the two buses stay, so they are looked up by number. The old
    // pointer must not be used after this call, which is why line_ is assigned again at once.
    ps_.DeleteDCLine(line_, 0);
    line_ = Line(ps_.GetBusByNumber(1), ps_.GetBusByNumber(2));
  }

  TDCLine* line_ = nullptr;
};

TEST_F(DCLineFieldsTest, EntriesFollowTheirRules) {
  struct Row {
    const char* what;
    std::uint16_t field;
    // For converter fields 0 is the rectifier and 1 the inverter; 2 is neither.
    int location;
    const char* text;
    // A plain function pointer, so the row lambdas can't capture anything. Modes and flags are
    // cast to double so that one column serves them all.
    double (*get)(const TDCLine&);
    double expected;
    int messages;
  };
  // Expected values are in the getter's units, not those of the typed text. With a tap base of
  // 1.02, an entry of 1.05 is stored as 1.05 - 1.02 + 1 = 1.03. Rows whose entry is ignored expect
  // the value the fixture's line starts with, such as margin 0.15, so they change if that line
  // does.
  const Row rows[] = {
      {"alpha 15 degrees is held in radians", kDCLAlpha, 0, "15",
       [](const TDCLine& l) { return l.GetAlpha(); }, 15 * M_PI / 180, 0},
      {"margin 1.5 is refused and becomes 1", kDCMargin, 0, "1.5",
       [](const TDCLine& l) { return l.GetMargin(); }, 1.0, 1},
      {"margin -0.1 becomes 0", kDCMargin, 0, "-0.1",
       [](const TDCLine& l) { return l.GetMargin(); }, 0.0, 1},
      {"margin abc keeps the margin silently", kDCMargin, 0, "abc",
       [](const TDCLine& l) { return l.GetMargin(); }, 0.15, 0},
      {"mode current", kDCLMode, 0, " current", [](const TDCLine& l) { return double(l.GetMode()); },
       KyDCLineModeCurrent, 0},
      {"mode x leaves the mode", kDCLMode, 0, "x", [](const TDCLine& l) { return double(l.GetMode()); },
       KyDCLineModePower, 0},
      {"ratio below 0.01 becomes 1", kDCLRTR, 0, "0.001",
       [](const TDCLine& l) { return l.GetRatio(KyDCRectifier); }, 1.0, 0},
      {"tap through the tap base", kDCLRTAP, 0, "1.05",
       [](const TDCLine& l) { return l.GetStoredTap(KyDCRectifier); }, 1.05 - 1.02 + 1, 0},
      {"resistance floored", kDCLR, 0, "0", [](const TDCLine& l) { return l.GetResistance(); },
       1e-7, 0},
      {"inverter reactance", kDCXC, 1, "7.5",
       [](const TDCLine& l) { return l.GetCommutatingReactance(KyDCInverter); }, 7.5, 0},
      {"a converter field at location 2 changes nothing", kDCXC, 2, "7.5",
       [](const TDCLine& l) { return l.GetCommutatingReactance(KyDCInverter); }, 6.2, 0},
      {"setpoint end rect", kDCLSetPointSpecifiedEnd, 0, "rect",
       [](const TDCLine& l) { return double(l.GetSetpointAtRectifier()); }, 1, 0},
      {"setpoint end I", kDCLSetPointSpecifiedEnd, 0, "I",
       [](const TDCLine& l) { return double(l.GetSetpointAtRectifier()); }, 0, 0},
      {"signed setpoint at the inverter", kDCLSetPoint, 0, "-300",
       [](const TDCLine& l) { return l.GetSignedSetpoint(); }, -300, 0},
  };
  for (const Row& row : rows) {
    FreshLine();
    // Must come before PutData, because the tap row's stored value depends on the base in force at
    // entry.
    line_->SetTapBase(KyDCRectifier, 1.02);
    GeneralMessageList().Clear();
    // Rows that expect one message need messages switched on; the quiet block below gets none for
    // the same kind of entry.
    SetShowPutDataMessages(true);
    // PutData returns true even when the text is ignored or corrected, so the result alone doesn't
    // show that a value was taken.
    EXPECT_TRUE(line_->PutData(row.field, row.text, row.location)) << row.what;
    EXPECT_NEAR(row.get(*line_), row.expected, 1e-6) << row.what;
    EXPECT_EQ(GeneralMessageList().Count(), row.messages) << row.what;
  }
  // Bulk loading keeps the box away, not the rule.
  {
    // A named local lives until the closing brace; an unnamed temporary would be gone before
    // PutData runs.
    const TShowPutDataMessagesOff quiet;
    GeneralMessageList().Clear();
    EXPECT_TRUE(line_->PutData(kDCMargin, "2"));
    EXPECT_EQ(line_->GetMargin(), 1.0);
    EXPECT_EQ(GeneralMessageList().Count(), 0);
  }
  // Alpha reads back in degrees; a blocked line opened by hand is closed by a mode entry.
  ASSERT_TRUE(line_->PutData(kDCLAlpha, "15"));
  EXPECT_EQ(line_->SGGetField(kDCLAlpha, 0, 0, 1), "15.0");
  line_->SetMode(KyDCLineModeBlocked);
  line_->SetOpen();
  ASSERT_TRUE(line_->PutData(kDCLMode, "current"));
  EXPECT_EQ(line_->GetMode(), KyDCLineModeCurrent);
  EXPECT_TRUE(line_->IsClosed());
  // Identity texts.
  ASSERT_TRUE(line_->PutData(kDCLID, " b"));
  ASSERT_TRUE(line_->PutData(kDCLID, ""));
  // The entry " b" was trimmed and upper-cased, and the empty entry after it left the B in place.
  EXPECT_EQ(line_->GetCircuitID(), 'B');
  ASSERT_TRUE(line_->PutData(kDCName, " North tie "));
  // Unlike the circuit ID, the name keeps its outer spaces.
  EXPECT_EQ(line_->SGGetField(kDCName, 0, 0, 0), " North tie ");
  ASSERT_TRUE(line_->PutData(kDCLMeter, "x"));
  EXPECT_EQ(line_->SGGetField(kDCLMeter, 0, 0, 0), "I");
}

TEST_F(DCLineFieldsTest, TextsFollowTheDifferenceView) {
  TBCDCLine base;
  base.Mode = KyDCLineModeBlocked;
  base.SetpointAtRectifier = false;
  // The line is handed the address of a local, so it must be detached before this test returns.
  line_->SetBaseCaseRecord(&base);
  struct Row {
    int view;
    std::uint16_t field;
    const char* expected;
  };
  // The difference view joins the present text and the base text with a bar, present first.
  const Row rows[] = {
      {KyModelModePresent, kDCLMode, "Power (MW)"},
      {KyModelModeBaseCase, kDCLMode, "Blocked"},
      {KyModelModeDifference, kDCLMode, "Power (MW)|Blocked"},
      {KyModelModeDifference, kDCLSetPointSpecifiedEnd, "Rectifier|Inverter"},
  };
  for (const Row& row : rows) {
    ps_.SetModelMode(row.view, false);
    EXPECT_EQ(line_->SGGetField(row.field, 0, 0, 0), row.expected) << row.view;
  }
  // Back to the present view first, so that no difference view is active once the base record is
  // gone.
  ps_.SetModelMode(KyModelModePresent, false);
  line_->SetBaseCaseRecord(nullptr);
}

TEST_F(DCLineFieldsTest, TerminalValuesFlowsAndTheFlowText) {
  EXPECT_EQ(line_->SGGetField(kBusNum, 1, 0, 0), ps_.GetBusByNumber(2)->SGGetField(kBusNum, 0, 0, 0));
  EXPECT_EQ(line_->SGGetField(kBusName, 0, 0, 0), ps_.GetBusByNumber(1)->GetName());
  bool valid = false;
  line_->SGGetValue(kBusNum, 2, 0, valid);
  EXPECT_FALSE(valid);
  // Width 3 and no decimals pad the single digit on the left with two spaces.
  EXPECT_EQ(line_->SGGetField(kNumBridges, 1, 3, 0), "  2");

  // Fills the flows that the MW reading and the flow text below rely on.
  line_->ComputeTerminalPowers(false);
  const double mw = line_->SGGetValue(kDCLMW, 0, 0, valid);
  EXPECT_TRUE(valid);
  // Flows are held per unit: 1.5 on a base of 100 would read as 150 MW.
  EXPECT_NEAR(mw, line_->GetFlows()[KyDCFlowMWRectifier] * GetDisplaySBase(), 1e-6);
  // Seen from the rectifier bus (location 1): the far bus, then MW, Mvar and MVA.
  const std::string text = line_->SGGetField(kBusPout, 1, 0, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // bus number is right-aligned in six characters.
  EXPECT_EQ(text.rfind(" TO      2 ", 0), 0u) << text;
  EXPECT_NE(text.find(" (DC Line)"), std::string::npos);
  // A bus name longer than 12 characters widens the text instead of being cut. With a shorter one
  // the sum is 4 + 6 + 1 + 12 + 1 + 2 + 24 + 10 = 60.
  EXPECT_EQ(text.size(), std::string(" TO ").size() + 6 + 1 + std::max<std::size_t>(12, ps_.GetBusByNumber(2)->GetName().size()) +
                             1 + 2 + 24 + 10);
}

TEST_F(DCLineFieldsTest, TogglesAndLimitMarks) {
  bool ask = false;
  std::u16string yes;
  std::u16string no;
  // With both flags false, each call moves on from the mode the last one left: power, current,
  // blocked.
  ASSERT_TRUE(line_->Toggle(kDCLMode, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"Current (Amps)");
  EXPECT_EQ(line_->GetMode(), KyDCLineModeCurrent);
  ASSERT_TRUE(line_->Toggle(kDCLMode, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(line_->GetMode(), KyDCLineModeBlocked);
  line_->SetOpen();
  ASSERT_TRUE(line_->Toggle(kDCLMode, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(line_->IsClosed());
  // With the first flag set, the text names the mode to take instead of stepping to the next.
  ASSERT_TRUE(line_->Toggle(kDCLMode, 0, true, false, ask, yes, no, "Blocked"));
  EXPECT_EQ(line_->GetMode(), KyDCLineModeBlocked);

  struct Meter {
    bool on, off;
    char expected;
  };
  // The rows share one line, so order counts: the two plain toggles flip to R and back to I. The
  // first flag forces R and wins when both are set; the second alone forces I.
  for (const Meter& m : {Meter{false, false, 'R'}, Meter{false, false, 'I'}, Meter{true, false, 'R'},
                         Meter{true, true, 'R'}, Meter{false, true, 'I'}}) {
    ASSERT_TRUE(line_->Toggle(kDCLMeter, 0, m.on, m.off, ask, yes, no, ""));
    EXPECT_EQ(line_->GetMeteredEnd(), m.expected);
  }

  // The toggles above left the line blocked, and a blocked line shows no alpha limit mark.
  line_->SetMode(KyDCLineModePower);
  line_->SetAlpha(5 * M_PI / 180);
  line_->SetTap(KyDCRectifier, 0.9);
  EXPECT_TRUE(line_->IsFieldAtLimit(kDCLAlphaMin, 0));
  EXPECT_TRUE(line_->IsFieldAtLimit(kDCLRTMN, 0));
  EXPECT_FALSE(line_->IsFieldAtLimit(kDCLRTR, 0));
  // Alpha is unchanged here, so it is the mode alone that removes the mark.
  line_->SetMode(KyDCLineModeBlocked);
  EXPECT_FALSE(line_->IsFieldAtLimit(kDCLAlphaMin, 0));
}

TEST_F(DCLineFieldsTest, FieldListsAndEntryLevels) {
  const TKyObjectClass& cls = TDCLine::StaticClass();
  const std::vector<TKyFieldAddress> keys = cls.GetPrimaryKeyFields();
  // Stops the test on a wrong count, since the lines below index into the list.
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[1].FieldType, kBusNum);
  EXPECT_EQ(keys[1].Location, 1);
  EXPECT_EQ(keys[2].FieldType, kDCLID);
  TSGFieldList file;
  cls.addFileFormatFields(file);
  EXPECT_EQ(file.Count(), 43);
  EXPECT_EQ(file.GetField(0)->FieldType, kDCName);
  // Position matters as well as membership: moving a field in the file list breaks these index
  // checks.
  EXPECT_EQ(file.GetField(6)->FieldType, kDCLSetPoint);
  EXPECT_EQ(file.GetField(6)->Decimals, 2);
  const TSGFieldList required = cls.NewRequiredFieldList();
  EXPECT_EQ(required.Count(), 22 + 10);
  struct Level {
    std::uint16_t field;
    int location;
    int level;
  };
  // The terminal buses' number and name can't be entered through the line, while its own settings
  // can, at either converter.
  for (const Level& l : {Level{kBusNum, 0, KyAuthorityNever}, Level{kBusName, 1, KyAuthorityNever},
                         Level{kDCLMode, 0, KyAuthorityEditable}, Level{kDCXC, 1, KyAuthorityEditable},
                         Level{kDCName, 0, KyAuthorityEditable}})
    EXPECT_EQ(line_->EnterAuthorityLevel(l.field, l.location), l.level) << l.field;
}

}  // namespace dc_line_fields_test
}  // namespace ky
