// The solution, simulation, miscellaneous, OPF, scaling, equivalencing, unit-commitment and
// limit-monitoring option classes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileStringList.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "options/ApplicationClass.h"
#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "options/ScalingOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace tool_options_test {

using Sol = TTesSolutionOptions;
using Sim = TTesSimulationOptions;

// Lists one shared class description per option class, so restoring and persistence can loop over
// all eight. A class left out here would keep its values from one test to the next and would be
// skipped by SettingsStoreRoundTrip.
std::vector<const TApplicationOptionsClass*> AllClasses() {
  return {&TTesSolutionOptions::ClassInfo(), &TTesSimulationOptions::ClassInfo(),
          &TTesMiscOptions::ClassInfo(),     &TOPFOptions::ClassInfo(),
          &TScaleOptions::ClassInfo(),       &TEquivOptions::ClassInfo(),
          &TUCOptions::ClassInfo(),          &TLimMonOptions::ClassInfo()};
}

// Option values belong to the class, not to an options object: a setter called on the class is
// seen by every object of it. Values therefore outlive the objects and the test that set them, and
// have to be put back explicitly.
void RestoreAllFactoryValues() {
  for (const TApplicationOptionsClass* c : AllClasses()) c->initFieldsFromFactory();
  // No factory copy for these two.
  TLimMonOptions::setLMS_IgnoreRadial(false);
  // The setter needs a place for a refusal text. Neither the text nor the answer is looked at
  // here.
  std::string message;
  TTesSolutionOptions::setEPCJumperThreshold(0.00029L, message);
}

// Reads one value as display text. Width and decimals are narrowed to 8 bits, so arguments must
// stay within 0 to 255. Width 0 returns the field's own format, padding included, which is why the
// expected texts contain "NO " or " 1".
std::string Text(const TKyObject& o, std::uint16_t ft, int loc = 0, int width = 0,
                 int decimals = 4) {
  return o.SGGetField(ft, loc, static_cast<std::uint8_t>(width),
                      static_cast<std::uint8_t>(decimals));
}

// Reads through a temporary object that is gone when the statement ends. That works because the
// values are held per class and the text is returned as a string of its own.
std::string Text(const TApplicationOptionsClass& cls, std::uint16_t ft, int loc = 0) {
  return Text(*cls.CreateOptions(), ft, loc);
}

// Index 0 is the newest entry. PutDataTable also calls this right after clearing the list and
// expects "" when nothing was shown, so it relies on reading index 0 of an empty list giving an
// empty text.
std::string NewestMessage() { return WideToUTF8(GeneralMessageList().Strings(0)); }

// Brings every test to the same start: classes registered, refusal messages on, factory values in
// place and an empty message list. The tests change process-wide state freely and leave the
// cleaning up to this fixture.
class ToolOptionsTest : public ::testing::Test {
 protected:
  // The list is cleared last, so that nothing shown during the earlier steps can be taken for a
  // message of the test itself.
  void SetUp() override {
    RegisterAllOptionClasses();
    SetShowPutDataMessages(true);
    RestoreAllFactoryValues();
    GeneralMessageList().Clear();
  }
  // Runs after a failed ASSERT as well, so a test that stops halfway, or one that switched the
  // messages off, does not affect later tests in the same process.
  void TearDown() override {
    RestoreAllFactoryValues();
    SetShowPutDataMessages(true);
  }
};

// ---- Entry by field over all classes: text, accepted or refused, message, value after ----

struct PutCase {
  // Points to the class description that creates the object under test; the row does not own it.
  const TApplicationOptionsClass* Cls;
  std::uint16_t Field;
  // Selects one of several values kept under the same field number. Field 599, for example, holds
  // the general iteration limit at location 0 and the limit of the voltage control loop at
  // location 1.
  int Location;
  const char* Input;
  // The expected answer of PutData. True does not mean that the value changed: some entries are
  // accepted and leave the old value, which only After can show.
  bool Accepted;
  const char* Message;  // shown on refusal ("" none)
  const char* After;    // SGGetField afterwards, width 0 and 4 decimals
  // Entered first (into the field Pre of the same class) to make a change visible.
  std::uint16_t PreField = 0;
  // Used only when PreInput is set. A row may prepare a different field from the one it tests:
  // entering "Area" in 981 first is what makes a tolerance of 0 in 600:1 a refusal.
  int PreLocation = 0;
  // Null means that there is no preparing entry. An empty string would count as one, since only
  // the pointer is tested.
  const char* PreInput = nullptr;
};

// Each row makes one entry and checks four things: the answer, the message, the text afterwards
// and, through the preparing entry, whether an accepted input really moved the value. A refused
// row expects the value from before the entry.
TEST_F(ToolOptionsTest, PutDataTable) {
  const auto* sol = &TTesSolutionOptions::ClassInfo();
  const auto* sim = &TTesSimulationOptions::ClassInfo();
  const auto* misc = &TTesMiscOptions::ClassInfo();
  const auto* opf = &TOPFOptions::ClassInfo();
  const auto* scale = &TScaleOptions::ClassInfo();
  const auto* equiv = &TEquivOptions::ClassInfo();
  const auto* uc = &TUCOptions::ClassInfo();
  const auto* limmon = &TLimMonOptions::ClassInfo();
  // Several rows sit just past a storage limit. 70000 cut to 16 bits would be 4464 and pass a
  // "greater than 0" check, and 258 cut to 8 bits would be 2, a valid solution type; both must be
  // refused. Text that is no integer is accepted and gives the default: 1451 goes from 1 back to 0
  // on "x". Times within the week run from 0 up to but not including 604800, which is 7 * 86400,
  // while the percentage in 1418 allows both 0 and 100.
  const PutCase cases[] = {
      // Solution: 16-bit iteration limits are never wrapped.
      {sol, 599, 0, "70000", false, "Maximum number of iterations must be greater than 0", "50"},
      {sol, 599, 0, "40000", false, "Maximum number of iterations must be greater than 0", "50"},
      {sol, 599, 0, "32767", true, "", "32767"},
      {sol, 599, 0, "abc", true, "", "50"},
      {sol, 599, 1, "0", false,
       "Maximum number of voltage control loop iterations must be greater than 0", "20"},
      // Loss sensitivity function by first (and second) letter.
      {sol, 733, 0, "Selected", true, "", "Selected Areas"},
      {sol, 733, 0, "Superarea", true, "", "Superarea/Area"},
      {sol, 733, 0, "s", true, "", "Superarea/Area"},
      {sol, 733, 0, "Sx", true, "", "None", 733, 0, "U"},
      {sol, 733, 0, "none", true, "", "None", 733, 0, "U"},
      {sol, 733, 0, "", true, "", "Island", 733, 0, "I"},
      {sol, 733, 0, "5", true, "", "User-Specified"},
      {sol, 1241, 0, "NAMES", true, "", "Names"},
      {sol, 1241, 0, "Number", true, "", "Numbers", 1241, 0, "B"},
      {sol, 1241, 0, "x", true, "", "Both", 1241, 0, "B"},
      {sol, 1241, 0, "N", true, "", "Both", 1241, 0, "B"},
      {sol, 981, 0, "A", true, "", "Area Part Factors"},
      {sol, 981, 0, "5", true, "", "Use Area/SuperArea ACE"},
      {sol, 1788, 0, "sum", true, "", "SumRegPerc"},
      {sol, 2116, 0, "self", true, "", "Self"},
      {sol, 1337, 0, "-0.1", false,
       "Minimum Per Unit Voltage for Constant Power Loads must be >= 0", "0.7000"},
      {sol, 1765, 0, "-0.1", false,
       "Minimum Per Unit Voltage for Constant Current Loads must be >= 0", "0.5000"},
      {sol, 1765, 0, "0", true, "", "0.0000"},
      {sol, 600, 0, "0", false, "Convergence tolerance must be greater than 0", "0.0010"},
      {sol, 600, 0, "0.0005", true, "", "0.0005"},
      // The island AGC tolerance keeps its value while the make-up is by ACE.
      {sol, 600, 1, "0", true, "", "0.0500"},
      {sol, 600, 1, "0", false, "IslandBasedAGC tolerance must be greater than 0", "0.0500",
       981, 0, "Area"},
      {sol, 608, 0, "0", false, "Per Unit Base must be greater than 0", "100.0000"},
      {sol, 738, 0, "0", false, "Minimum LTC Sensitivity must be greater than 0", "0.0100"},
      {sol, 836, 0, "1.5", false, "Power Factor value must be between 0.0 and 1.0", "1.0000"},
      {sol, 1702, 0, "-1", false,
       "Power factor Mvar multiplier value must be between 0.0 and 1.0", "1.0000"},
      {sol, 1121, 0, "3", false, "ContingentInterfaceInclusion must be between 0 and 2", " 1"},
      {sol, 1121, 0, "300", true, "", " 1"},
      {sol, 1121, 0, "2", true, "", " 2"},
      {sol, 1451, 0, "2", false, "DCPFModelType must be zero 0 or 1", "0"},
      {sol, 1451, 0, "x", true, "", "0", 1451, 0, "1"},
      {sol, 734, 0, "7", false, "7 not a valid Solution Method setting (0 to 4)", "RectNR"},
      {sol, 734, 0, "PolarNR", true, "", "PolarNR"},
      {sol, 734, 0, "3", true, "", "FastDecoupled"},
      {sol, 734, 0, "1", true, "", "DCPF", 1547, 0, "YES"},
      {sol, 601, 0, "yes", true, "", "YES"},
      {sol, 289, 0, "  West Gens  ", true, "", "West Gens"},
      {sol, 1356, 2, "255", true, "", "255"},
      // Simulation: days, times within the week, positive and non-negative reals.
      {sim, 628, 0, "7", false, "7 not a valid Starting Day setting (0 to 6, a day of the week)", "0"},
      {sim, 628, 0, "70000", false, "70000 not a valid Starting Day setting (0 to 6, a day of the week)", "0"},
      {sim, 628, 0, "6", true, "", "6"},
      {sim, 746, 0, "-1", false, "-1 not a valid Current Day setting (0 to 6, a day of the week)", "0"},
      {sim, 747, 0, "7", false, "7 not a valid End Day setting (0 to 6, a day of the week)", "0"},
      {sim, 751, 0, "604800", false, "Invalid Current Time", "0.0000"},
      {sim, 751, 0, "604799.5", true, "", "604799.5000"},
      {sim, 627, 0, "-1", false, "Invalid Start Time", "0.0000"},
      {sim, 626, 0, "604800", false, "Invalid End Time", "86399.0000"},
      {sim, 750, 0, "0", true, "", "0.0000"},
      {sim, 750, 0, "-1", false, "Tap Delay cannot be negative", "30.0000"},
      {sim, 629, 0, "0", false, "Simulation Speedup value must be greater than 0", "60.0000"},
      {sim, 631, 0, "0", false, "Blocks for Transactions must be greater than 0", "0.5000"},
      {sim, 632, 0, "-1", false, "Transaction Ramp time cannot be negative", "600.0000"},
      {sim, 748, 0, "-1", false, "Cost of Unserved Energy cannot be negative", "0.0000"},
      {sim, 749, 0, "0", false, "Case Load Multiplier must be greater than 0", "1.0000"},
      {sim, 633, 0, "0", false, "System frequency must be greater than 0", "60.0000"},
      {sim, 633, 0, "50", true, "", "50.0000"},
      {sim, 1400, 0, " run.tsb ", true, "", " run.tsb "},
      // Miscellaneous: colour range, the template switch that stays off.
      {misc, 617, 0, "50331648", false,
       "50331648 is not within allowed High color range (0 to 50331647)", "16711680"},
      {misc, 617, 0, "50331647", true, "", "50331647"},
      {misc, 618, 0, "-1", false, "-1 is not within allowed Low color range (0 to 50331647)",
       "255"},
      {misc, 637, 0, "yes", true, "", "NO "},
      {misc, 641, 0, "/t/a.pwt", true, "", "/t/a.pwt"},
      // OPF.
      {opf, 677, 0, "1.5", true, "", "5"},
      {opf, 677, 0, "1", false, "Cannot have less than two points per curve", "5"},
      {opf, 677, 0, "70000", false, "Cannot have less than two points per curve", "5"},
      {opf, 1092, 0, "300", true, "", " 1"},
      {opf, 1092, 0, "4", false, "OPF Area Initial PF Control value must be between 0 and 3",
       " 1"},
      {opf, 1112, 0, "abc", true, "", " 0", 1093, 0, "3"},
      {opf, 1113, 0, "3", false, "LPSolutionTrace value must be between 0 and 2", " 0"},
      {opf, 905, 0, "abc", true, "", "0", 905, 0, "7"},
      {opf, 1418, 0, "100", true, "", "100.0000"},
      {opf, 1418, 0, "0", true, "", "0.0000"},
      {opf, 1418, 0, "100.5", false, "OPF FastStartTurnOnPercent must be between 0 and 100",
       "2.0000"},
      {opf, 1418, 0, "-1", false, "OPF FastStartTurnOnPercent must be between 0 and 100",
       "2.0000"},
      {opf, 673, 0, "2", false, "2 is not a valid objective function setting (0 or 1)", "0"},
      {opf, 674, 0, "258", false, "258 is not a valid solution type setting (0, 1 or 2)", "1"},
      {opf, 676, 0, "3", false, "3 is not a valid cost model setting (0, 1 or 2)", "1"},
      {opf, 675, 0, "-1", false, "Maximum number of iterations cannot be negative", "9999"},
      {opf, 678, 0, "0", false, "MW per segment must be greater than 0", "10.0000"},
      {opf, 1169, 0, "0", false, "SCOPFMaxElementCTGViol must be greater than zero", " 12"},
      {opf, 1071, 0, "-1", false, "SCOPF outer loop iterations must be >= 0", "   1"},
      {opf, 2176, 0, "0", false, "OPF CyclingMinItr must be greater than zero", "50"},
      {opf, 2177, 0, "0", false, "OPF CyclingRowMult must be greater than zero", "10"},
      {opf, 1567, 0, "-1", false,
       "OPF DCPhaseShifterMaxLimitChange must be greater than or equal to zero", "10"},
      {opf, 906, 0, "-1", false, "PFUpdateGenChange cannot be negative", "5.0000"},
      // Scaling, equivalencing, unit commitment, limit monitoring.
      {scale, 1792, 0, "Zero", true, "", "Zero"},
      {scale, 1792, 0, "Q", true, "", "Zero", 1792, 0, "1"},
      {scale, 1792, 0, "p", true, "", "Present", 1792, 0, "z"},
      {equiv, 1123, 0, "A   ", true, "", "A "},
      {equiv, 1123, 0, "  X", false,
       "Only first two characters are significant; at least one of these characters must be "
       "non-blank.",
       "99"},
      {equiv, 1123, 0, "", false,
       "Only first two characters are significant; at least one of these characters must be "
       "non-blank.",
       "99"},
      {equiv, 853, 0, "0", true, "", "0.0000"},
      {equiv, 853, 0, "-0.5", false, "Retain Gen MW must be larger or equal to zero.", "0.0000"},
      {equiv, 857, 0, "0", false, "Maximum equivalence line impedance must be larger than zero.",
       "2.5000"},
      {uc, 1396, 0, "0", false, "Timestep must be great than zero", "60"},
      {uc, 1396, 0, "1", true, "", "1"},
      {uc, 1406, 0, "0", false, "Lambda tolerance must be great than zero", "0.1000"},
      {uc, 1407, 0, "0", false, "Maximum iterations must be great than zero", "20"},
      {uc, 1408, 0, "-1", false, "Duality gap tolerance must be great than zero", "0.0400"},
      {limmon, 715, 0, "yes", true, "", "YES"},
  };
  for (const PutCase& c : cases) {
    // Names class, field, location and input in a failure report; without it the row could not be
    // told, because all rows fail on the same source lines.
    SCOPED_TRACE(c.Cls->objectName() + " " + std::to_string(c.Field) + ":" +
                 std::to_string(c.Location) + " <" + c.Input + ">");
    // Restoring per row keeps the rows independent, so they can be reordered or removed. Without
    // it an After text such as "50" would depend on the rows before it.
    RestoreAllFactoryValues();
    std::unique_ptr<TApplicationOptions> o = c.Cls->CreateOptions();
    if (c.PreInput) {
      // A preparing entry that fails ends the whole test, since the row's expectations would mean
      // nothing without it.
      ASSERT_TRUE(o->PutData(c.PreField, c.PreInput, c.PreLocation));
    }
    // Cleared after the preparing entry, so the message checked below can only come from the entry
    // under test.
    GeneralMessageList().Clear();
    EXPECT_EQ(o->PutData(c.Field, c.Input, c.Location), c.Accepted);
    // The whole text is compared, so any change of wording in a refusal needs the same change in
    // its row. For accepted rows this proves that nothing was shown.
    EXPECT_EQ(NewestMessage(), c.Message);
    // Read through the object that took the entry, with the field's own width and 4 decimals. A
    // tolerance of 0.0005 is still visible that way; smaller differences would be rounded off.
    EXPECT_EQ(Text(*o, c.Field, c.Location), c.After);
  }
}

// Separates the refusal from its display: with the switch off the entries still answer False. The
// equivalencing class shows its text regardless of the switch.
TEST_F(ToolOptionsTest, RefusalsAreShownOnlyWhileMessagesAreOnExceptScalingAndEquivalencing) {
  SetShowPutDataMessages(false);
  TOPFOptions opf;
  TUCOptions uc;
  TTesSimulationOptions sim;
  EXPECT_FALSE(opf.PutData(677, "1"));
  EXPECT_FALSE(uc.PutData(1396, "0"));
  EXPECT_FALSE(sim.PutData(628, "7"));
  // Has to come before the equivalencing entry, which does add a message. SetUp left the list
  // empty, so 0 means that none of the three refusals was shown.
  EXPECT_EQ(GeneralMessageList().Count(), 0);
  TEquivOptions equiv;
  EXPECT_FALSE(equiv.PutData(853, "-1"));
  EXPECT_EQ(NewestMessage(), "Retain Gen MW must be larger or equal to zero.");
  // A setter's refusal text also reaches a direct caller.
  std::string message;
  // The end of the week is exclusive: exactly KySecondsPerWeek is refused, half a second less is
  // accepted. The refusal text arrives in the string even though the display switch is off.
  EXPECT_FALSE(Sim::setCurrentTime(KySecondsPerWeek, message));
  EXPECT_EQ(message, "Invalid Current Time");
  EXPECT_TRUE(Sim::setCurrentTime(604799.5L, message));
  // Exact comparison is possible because 604799.5 has an exact binary representation.
  EXPECT_EQ(Sim::getCurrentTime(), 604799.5L);
}

// ---- Toggle ----

TEST_F(ToolOptionsTest, ToggleAnswersAndValues) {
  struct ToggleCase {
    const TApplicationOptionsClass* Cls;
    std::uint16_t Field;
    int Location;
    // What Toggle returns. It differs by class even for plain yes/no fields: equivalencing 854
    // answers True, scaling 832 answers False, and both end as "NO ".
    bool Answer;
    // The text after a single toggle from the factory value, so "YES" stands for a flip only where
    // the factory value is "NO ".
    const char* After;
  };
  // The rows run without a restore in between, so each pair of class, field and location may
  // appear only once; a second row for the same pair would start from the toggled value. Field 715
  // appears twice because the two classes keep separate values.
  const ToggleCase cases[] = {
      {&TOPFOptions::ClassInfo(), 680, 1, false, "NO "},    // flips, answers False
      {&TOPFOptions::ClassInfo(), 904, 0, false, "YES"},    // not toggled
      {&TOPFOptions::ClassInfo(), 685, 0, false, "0.0100"}, // numbers are not toggled
      {&TScaleOptions::ClassInfo(), 832, 0, false, "NO "},
      {&TScaleOptions::ClassInfo(), 101, 1, false, "YES"},
      {&TEquivOptions::ClassInfo(), 854, 0, true, "NO "},
      {&TEquivOptions::ClassInfo(), 1062, 3, true, "YES"},
      {&TEquivOptions::ClassInfo(), 715, 0, false, "YES"},
      {&TUCOptions::ClassInfo(), 1415, 0, false, "NO "},
      {&TLimMonOptions::ClassInfo(), 715, 0, false, "YES"},
      {&TTesMiscOptions::ClassInfo(), 637, 0, true, "NO "},
      {&TTesMiscOptions::ClassInfo(), 616, 0, true, "YES"},
      {&TTesSimulationOptions::ClassInfo(), 780, 0, true, "NO "},
      {&TTesSolutionOptions::ClassInfo(), 601, 0, true, "YES"},
      {&TTesSolutionOptions::ClassInfo(), 733, 1, true, "YES"},
  };
  // Output parameters shared by all calls below. The table ignores them; they are checked only
  // after the enumeration toggles.
  bool ask = false;
  std::u16string yes, no;
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.Cls->objectName() + " " + std::to_string(c.Field));
    std::unique_ptr<TApplicationOptions> o = c.Cls->CreateOptions();
    EXPECT_EQ(o->Toggle(c.Field, c.Location, false, false, ask, yes, no, ""), c.Answer);
    EXPECT_EQ(Text(*o, c.Field, c.Location), c.After);
  }
  // Selected keeps the root's answer.
  TOPFOptions opf;
  EXPECT_TRUE(opf.Toggle(KyFieldTypeSelected, 0, false, false, ask, yes, no, ""));
  // The mismatch threshold behind ChkVars.
  EXPECT_FLOAT_EQ(Sol::getChkVars(), Sol::ChkVarsAtOnce);
  TTesSolutionOptions sol;
  ASSERT_TRUE(sol.PutData(601, "no"));
  EXPECT_EQ(Sol::getChkVars(), 0.0f);
  // Enumerations cycle with the next name as the Yes caption.
  ASSERT_TRUE(sol.PutData(733, "User"));
  EXPECT_TRUE(sol.Toggle(733, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(Text(sol, 733), "None");
  EXPECT_EQ(yes, u"None");
  EXPECT_TRUE(ask);
  // With both flags set the call only asks: the caption names the next value, Names, while the
  // field keeps Numbers. The calls with both flags False do change the value.
  EXPECT_TRUE(sol.Toggle(1241, 0, true, true, ask, yes, no, ""));
  EXPECT_EQ(yes, u"Names");
  EXPECT_EQ(Text(sol, 1241), "Numbers");
  // Starts from the factory value Coordinated.
  EXPECT_TRUE(sol.Toggle(2116, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(Text(sol, 2116), "Self");
  // The method and the colours are not toggled.
  EXPECT_FALSE(sol.Toggle(734, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(sol.Toggle(1356, 0, false, false, ask, yes, no, ""));
}

// ---- Factory values, new case, program start ----

TEST_F(ToolOptionsTest, FactoryValues) {
  struct Expect {
    const TApplicationOptionsClass* Cls;
    std::uint16_t Field;
    int Location;
    const char* Text;
  };
  const auto* sol = &TTesSolutionOptions::ClassInfo();
  const auto* sim = &TTesSimulationOptions::ClassInfo();
  const auto* misc = &TTesMiscOptions::ClassInfo();
  const auto* opf = &TOPFOptions::ClassInfo();
  const auto* scale = &TScaleOptions::ClassInfo();
  const auto* equiv = &TEquivOptions::ClassInfo();
  const auto* uc = &TUCOptions::ClassInfo();
  const auto* limmon = &TLimMonOptions::ClassInfo();
  // The padding is part of the expectation: " 1" is two characters wide, "   1" is four, and "NO "
  // matches the length of "YES". Fields with several locations can differ in their defaults, as
  // 1006 does with "NO " at 0 and "YES" at 5.
  const Expect expected[] = {
      {sol, 591, 0, "NO "},  {sol, 729, 0, "YES"},   {sol, 599, 0, "50"},
      {sol, 599, 1, "20"},   {sol, 733, 0, "None"},  {sol, 733, 1, "NO "},
      {sol, 734, 0, "RectNR"}, {sol, 1127, 0, "Rectangular Newton-Raphson"},
      {sol, 1450, 0, "YES"}, {sol, 2178, 0, "YES"},  {sol, 1451, 0, "0"},
      {sol, 600, 0, "0.0010"}, {sol, 600, 1, "0.0500"}, {sol, 608, 0, "100.0000"},
      {sol, 1337, 0, "0.7000"}, {sol, 1765, 0, "0.5000"}, {sol, 1006, 0, "NO "},
      {sol, 1006, 5, "YES"}, {sol, 1356, 0, "16711680"}, {sol, 1356, 1, "8388736"},
      {sol, 1356, 2, "32768"}, {sol, 1356, 3, "8388863"}, {sol, 1356, 4, "33023"},
      {sol, 1356, 5, "16711680"}, {sol, 1241, 0, "Numbers"}, {sol, 593, 0, "YES"},
      {sol, 596, 0, "YES"},  {sol, 1788, 0, "RegPerc"}, {sol, 601, 0, "NO "},
      {sol, 738, 0, "0.0100"}, {sol, 2116, 0, "Coordinated"},
      {sol, 981, 0, "Use Area/SuperArea ACE"}, {sol, 289, 0, ""}, {sol, 836, 0, "1.0000"},
      {sol, 1121, 0, " 1"},  {sol, 2667, 0, "NO "},
      {sim, 630, 0, "NO "},  {sim, 745, 0, "YES"},   {sim, 628, 0, "0"},
      {sim, 631, 0, "0.5000"}, {sim, 629, 0, "60.0000"}, {sim, 632, 0, "600.0000"},
      {sim, 749, 0, "1.0000"}, {sim, 750, 0, "30.0000"}, {sim, 633, 0, "60.0000"},
      {sim, 626, 0, "86399.0000"}, {sim, 780, 0, "YES"}, {sim, 1398, 0, "YES"},
      {sim, 2508, 0, "NO "},
      {misc, 637, 0, "NO "}, {misc, 638, 0, "YES"},  {misc, 639, 0, "YES"},
      {misc, 617, 0, "16711680"}, {misc, 618, 0, "255"}, {misc, 616, 0, "NO "},
      {opf, 673, 0, "0"},    {opf, 674, 0, "1"},     {opf, 675, 0, "9999"},
      {opf, 677, 0, "5"},    {opf, 678, 0, "10.0000"}, {opf, 680, 0, "NO "},
      {opf, 680, 1, "YES"},  {opf, 685, 0, "0.0100"}, {opf, 687, 0, "0.1000"},
      {opf, 904, 0, "YES"},  {opf, 906, 0, "5.0000"}, {opf, 689, 0, "75.0000"},
      {opf, 690, 0, "1000.0000"}, {opf, 1384, 0, "0.1000"}, {opf, 953, 0, "YES"},
      {opf, 1071, 0, "   1"}, {opf, 1092, 0, " 1"}, {opf, 1169, 0, " 12"},
      {opf, 1125, 0, "YES"}, {opf, 1418, 0, "2.0000"}, {opf, 2176, 0, "50"},
      {opf, 2539, 0, "NO "},
      {scale, 832, 0, "YES"}, {scale, 53, 0, "NO "}, {scale, 1261, 0, "YES"},
      {scale, 101, 0, "NO "}, {scale, 101, 1, "NO "}, {scale, 1792, 0, "Present"},
      {equiv, 853, 0, "0.0000"}, {equiv, 854, 0, "YES"}, {equiv, 857, 0, "2.5000"},
      {equiv, 1062, 2, "NO "}, {equiv, 1123, 0, "99"}, {equiv, 1374, 0, "YES"},
      {uc, 1396, 0, "60"},   {uc, 1406, 0, "0.1000"}, {uc, 1407, 0, "20"},
      {uc, 1408, 0, "0.0400"}, {uc, 1416, 0, "YES"},
      {limmon, 715, 0, "NO "},
  };
  // EXPECT rather than ASSERT lets one run report all wrong defaults, and the streamed text tells
  // which row each belongs to.
  for (const Expect& e : expected)
    EXPECT_EQ(Text(*e.Cls, e.Field, e.Location), e.Text)
        << e.Cls->objectName() << " " << e.Field << ":" << e.Location;
  // This threshold has no factory copy, so the value read is the one RestoreAllFactoryValues
  // entered. Comparing with the long double literal also requires that it is kept without rounding
  // to a narrower type.
  EXPECT_EQ(Sol::getEPCJumperThreshold(), 0.00029L);
  EXPECT_TRUE(Sol::getEPCDCTapEnabled());
  EXPECT_EQ(TOPFOptions::getPhaseShifterControlParameter(), 2.0f);
  EXPECT_EQ(TOPFOptions::getSCOPFBasecaseMethod(), 0);
  EXPECT_FALSE(TOPFOptions::getUseSameRRControlForUpDown());
}

// Moves values of both kinds away from their defaults, opens a new case and looks at which ones
// came back. Every entry has to differ from the factory value, or a restored value could not be
// told from a kept one.
TEST_F(ToolOptionsTest, NewCaseRestoresCaseSpecificOptionsOnly) {
  std::string m;
  TTesSolutionOptions sol;
  TTesSimulationOptions sim;
  TTesMiscOptions misc;
  TOPFOptions opf;
  TScaleOptions scale;
  TEquivOptions equiv;
  TUCOptions uc;
  TLimMonOptions limmon;
  // Case-specific values.
  ASSERT_TRUE(sol.PutData(599, "7"));
  ASSERT_TRUE(sol.PutData(600, "0.01"));
  // Location 5 of field 1006 belongs to the case, while location 2 of the same field, set further
  // down, is a preference. The split is made per location, not per field.
  ASSERT_TRUE(sol.PutData(1006, "NO", 5));
  ASSERT_TRUE(sim.PutData(627, "100"));
  ASSERT_TRUE(sim.PutData(626, "200"));
  ASSERT_TRUE(misc.PutData(616, "YES"));
  ASSERT_TRUE(opf.PutData(677, "9"));
  ASSERT_TRUE(opf.PutData(680, "NO", 1));
  ASSERT_TRUE(TOPFOptions::setSCOPFBasecaseMethod(1, m));
  ASSERT_TRUE(uc.PutData(1396, "15"));
  // Preferences and values kept across cases.
  ASSERT_TRUE(sol.PutData(1356, "123", 1));
  ASSERT_TRUE(sol.PutData(1006, "YES", 2));
  ASSERT_TRUE(sol.PutData(597, "YES"));
  // Current time and current day survive a new case, unlike the start and end times entered above.
  ASSERT_TRUE(sim.PutData(751, "500"));
  ASSERT_TRUE(sim.PutData(746, "3"));
  ASSERT_TRUE(misc.PutData(640, "YES"));
  ASSERT_TRUE(scale.PutData(1792, "Zero"));
  ASSERT_TRUE(equiv.PutData(1123, "EQ"));
  ASSERT_TRUE(limmon.PutData(715, "YES"));

  // The single action under test; the groups of checks below read the same objects as before,
  // which see the restored class values.
  ResetCaseSpecificOptionsOnOpen();

  EXPECT_EQ(Text(sol, 599), "50");
  EXPECT_EQ(Text(sol, 600), "0.0010");
  EXPECT_EQ(Text(sol, 1006, 5), "YES");
  EXPECT_EQ(Text(sim, 627), "0.0000");
  EXPECT_EQ(Text(sim, 626), "86399.0000");
  EXPECT_EQ(Text(misc, 616), "NO ");
  EXPECT_EQ(Text(opf, 677), "5");
  EXPECT_EQ(Text(opf, 680, 1), "YES");
  EXPECT_EQ(TOPFOptions::getSCOPFBasecaseMethod(), 0);
  EXPECT_EQ(Text(uc, 1396), "60");
  EXPECT_EQ(Text(sol, 1356, 1), "123");
  EXPECT_EQ(Text(sol, 1006, 2), "YES");
  EXPECT_EQ(Text(sol, 597), "YES");
  EXPECT_EQ(Text(sim, 751), "500.0000");
  EXPECT_EQ(Text(sim, 746), "3");
  EXPECT_EQ(Text(misc, 640), "YES");
  EXPECT_EQ(Text(scale, 1792), "Zero");
  EXPECT_EQ(Text(equiv, 1123), "EQ");
  EXPECT_EQ(Text(limmon, 715), "YES");

  // Program start restores the preferences of the classes it initialises; the equivalencing
  // and limit monitoring values are left alone (the equivalencing unit sets its own at start).
  InitAllOptionsFromFactory();
  // Proves that the values kept above do have a factory copy and were spared by the new case on
  // purpose of that call, not for want of a default.
  EXPECT_EQ(Text(sol, 1356, 1), "8388736");
  EXPECT_EQ(Text(sol, 597), "NO ");
  EXPECT_EQ(Text(sim, 751), "0.0000");
  EXPECT_EQ(Text(misc, 640), "NO ");
  EXPECT_EQ(Text(scale, 1792), "Present");
  EXPECT_EQ(Text(equiv, 1123), "EQ");
  EXPECT_EQ(Text(limmon, 715), "YES");
}

// ---- Module operations of the solution options ----

TEST_F(ToolOptionsTest, MvaBaseRescalesTolerancesInMW) {
  TTesSolutionOptions sol;
  ASSERT_TRUE(sol.PutData(608, "1000"));  // the option only; nothing rescaled
  EXPECT_EQ(GetSBase(), 1000.0f);
  EXPECT_EQ(Sol::getConvergenceTol(0), 0.001L);
  // The new base comes first, the old one second, and a tolerance is multiplied by old / new.
  // 0.001 * 100 / 1000 gives 0.0001, which is 0.1 MW on either base; the island tolerance goes
  // from 0.05 to 0.005 in the same way.
  RescaleTolerancesForMVABase(1000, 100);
  EXPECT_NEAR(static_cast<double>(Sol::getConvergenceTol(0)), 0.0001, 1e-15);
  EXPECT_NEAR(static_cast<double>(Sol::getConvergenceTol(1)), 0.005, 1e-9);
  // A base that is not above 0 changes nothing.
  RescaleTolerancesForMVABase(0, 100);
  // The guard covers both arguments: 0 was tried as the new base, here -5 is the old one. Without
  // it the tolerances could become infinite or negative.
  RescaleTolerancesForMVABase(100, -5);
  EXPECT_NEAR(static_cast<double>(Sol::getConvergenceTol(0)), 0.0001, 1e-15);
}

// Covers getters that return something other than the plain stored number, and setters that are
// called directly, without PutData in between.
TEST_F(ToolOptionsTest, SolutionGettersWithRules) {
  std::string m;
  // The method reads 4 under the DC power flow whatever is stored.
  ASSERT_TRUE(Sol::setSolutionMethod(1, m));
  EXPECT_EQ(Sol::getSolutionMethod(), 1);
  // Switching the mode on does not go through setSolutionMethod; the stored 1 is simply hidden.
  // Code that needs the method in force must therefore use the getter.
  Sol::setDCPFMode(true);
  EXPECT_EQ(Sol::getSolutionMethod(), 4);
  EXPECT_EQ(Text(TTesSolutionOptions(), 1127), "DC Power Flow");
  // The EPC jumper threshold.
  EXPECT_TRUE(Sol::setEPCJumperThreshold(0.5L, m));
  EXPECT_EQ(Sol::getEPCJumperThreshold(), 0.5L);
  // A refused threshold leaves the earlier 0.5 in force, as the check after the message confirms.
  EXPECT_FALSE(Sol::setEPCJumperThreshold(0, m));
  EXPECT_EQ(m, "Jumper threshold must be greater than 0 - set to 0.00029 default");
  EXPECT_EQ(Sol::getEPCJumperThreshold(), 0.5L);
  // Loss sensitivity keeps the low 7 bits.
  EXPECT_TRUE(Sol::setLossSenseFunc(129));
  EXPECT_EQ(Sol::getLossSenseFunc(), 1);
  // 100 fits into 7 bits and is stored although no function has that number; its text is then
  // empty instead of falling back to a valid name.
  EXPECT_TRUE(Sol::setLossSenseFunc(100));
  EXPECT_EQ(Text(TTesSolutionOptions(), 733), "");
  // Bus identifier styles.
  struct Style {
    int Identifier;
    bool NomVolt;
    int Expected;
  };
  for (const Style& s : {Style{0, false, 1}, Style{1, false, 0}, Style{2, false, 2},
                         Style{0, true, 5}, Style{1, true, 4}, Style{2, true, 6}}) {
    ASSERT_TRUE(Sol::setBusIdentifier(s.Identifier, m));
    Sol::setIncludeNomVolt(s.NomVolt);
    EXPECT_EQ(getBusIdentifierStyle(), s.Expected) << s.Identifier << s.NomVolt;
  }
  EXPECT_FALSE(Sol::setBusIdentifier(3, m));
  EXPECT_EQ(m, "The bus identifier must be set to 0 (number), 1 (name), or 2 (both)");
}

// Takes a snapshot of solution options as texts, wipes the options and rebuilds them from the
// texts, which must carry enough digits for the tolerances.
TEST_F(ToolOptionsTest, StateSnapshotTextsRoundTrip) {
  TTesSolutionOptions sol;
  ASSERT_TRUE(sol.PutData(599, "33"));
  ASSERT_TRUE(sol.PutData(600, "0.00025"));
  ASSERT_TRUE(sol.PutData(601, "YES"));
  ASSERT_TRUE(sol.PutData(1788, "MinMax"));
  ASSERT_TRUE(sol.PutData(2116, "Self"));
  TSGFieldList fields;
  std::vector<std::string> texts;
  // Fills two parallel lists: texts[i] belongs to fields.GetField(i). The order matters to a
  // reader that uses indexes, as the checks below do.
  CaptureSolutionOptionTexts(fields, texts);
  ASSERT_EQ(fields.Count(), 22);
  ASSERT_EQ(texts.size(), 22u);
  EXPECT_EQ(fields.GetField(4)->FieldType, 599);
  EXPECT_EQ(fields.GetField(4)->Location, 1);
  // Trimmed because snapshot texts are padded, as the fixed length of 20 in the next check shows.
  // Twelve decimals keep 0.00025 whole, where the usual 4 would not.
  EXPECT_EQ(TrimCopy(texts[5]), "0.000250000000");
  EXPECT_EQ(texts[3].size(), 20u);

  // Without this the values checked below would still be those entered at the top, and the restore
  // would prove nothing.
  RestoreAllFactoryValues();
  SetShowPutDataMessages(false);  // restore leaves the switch on afterwards
  RestoreSolutionOptionTexts(fields, texts);
  EXPECT_TRUE(ShowPutDataMessages());
  EXPECT_EQ(Text(sol, 599), "33");
  EXPECT_NEAR(static_cast<double>(Sol::getConvergenceTol(0)), 0.00025, 1e-15);
  // The snapshot carries field 601 as yes/no, so "YES" comes back as the standard threshold.
  EXPECT_FLOAT_EQ(Sol::getChkVars(), Sol::ChkVarsAtOnce);
  EXPECT_EQ(Text(sol, 1788), "MinMaxRange");
  EXPECT_EQ(Text(sol, 2116), "Self");
}

// ---- Field descriptions ----

TEST_F(ToolOptionsTest, OfferedFieldsCaptionsAuthorityAndColours) {
  struct Count {
    const TApplicationOptionsClass* Cls;
    int Fields;  // offered (field, location) pairs, Selected included
  };
  // The sums follow the locations. For the solution options, 43 fields have one value, 3 have two,
  // 2 have six, and Selected adds one: 43 + 6 + 12 + 1 = 62. A new field or location has to be
  // added here too.
  const Count counts[] = {
      {&TTesSolutionOptions::ClassInfo(), 43 + 3 * 2 + 2 * 6 + 1},
      {&TTesSimulationOptions::ClassInfo(), 20 + 1},
      {&TTesMiscOptions::ClassInfo(), 4 + 1},
      {&TOPFOptions::ClassInfo(), 51 + 1},
      {&TScaleOptions::ClassInfo(), 9 + 1},
      {&TEquivOptions::ClassInfo(), 13 + 1},
      {&TUCOptions::ClassInfo(), 6 + 1},
      {&TLimMonOptions::ClassInfo(), 1 + 1},
  };
  for (const Count& c : counts) {
    TSGFieldList fields;
    AddAllAvailableFields(*c.Cls, fields);
    EXPECT_EQ(fields.Count(), c.Fields) << c.Cls->objectName();
  }
  const TApplicationOptionsClass& sol = TTesSolutionOptions::ClassInfo();
  // Receives the highest location of the field asked about, so 5 means locations 0 to 5. Each
  // check of it belongs to the call just before it, because later calls reuse the variable.
  int highest = -1;
  // An empty caption is how a class says that a field is not offered.
  EXPECT_TRUE(sol.SGGetFieldAvail(734, 0, highest, nullptr).empty());
  EXPECT_TRUE(sol.SGGetFieldAvail(1127, 0, highest, nullptr).empty());
  EXPECT_FALSE(sol.SGGetFieldAvail(1356, 0, highest, nullptr).empty());
  EXPECT_EQ(highest, 5);
  TTesSolutionOptions so;
  EXPECT_EQ(so.EnterAuthorityLevel(734, 0), -1);
  EXPECT_EQ(so.EnterAuthorityLevel(600, 1), 1000);
  // The flag is set for the colour fields, 1356 here and 617 in the miscellaneous options, and not
  // for the yes/no field 1006.
  EXPECT_TRUE(so.GetFieldFlag(1356, 3));
  EXPECT_FALSE(so.GetFieldFlag(1006, 3));
  TTesMiscOptions misc;
  EXPECT_EQ(misc.EnterAuthorityLevel(641, 0), 1000);  // answered though not offered
  EXPECT_TRUE(misc.GetFieldFlag(617, 0));

  const TApplicationOptionsClass& opf = TOPFOptions::ClassInfo();
  EXPECT_EQ(opf.SGGetFieldAvail(680, 1, highest, nullptr), u"Disable Load MW");
  EXPECT_EQ(highest, 1);
  EXPECT_EQ(opf.SGGetFieldAvail(678, 0, highest, nullptr), u"MW Per Segment");
  EXPECT_EQ(opf.SGGetFieldAvail(953, 0, highest, nullptr),
            u"Treat area MW constraints with Small ACE as Unenforceable");
  // Compares only the first 23 characters, the length of the expected beginning, so the rest of
  // the description may change freely.
  EXPECT_EQ(opf.sgGetFieldDescription(953, 0).substr(0, 23), u"Set to NO means to not ");
  // An unknown field number gives an empty description.
  EXPECT_EQ(opf.sgGetFieldDescription(0, 0), u"");
  TOPFOptions opfo;
  EXPECT_EQ(opfo.EnterAuthorityLevel(905, 0), -1);
  EXPECT_EQ(opfo.EnterAuthorityLevel(906, 0), -1);
  EXPECT_EQ(opfo.EnterAuthorityLevel(904, 0), 1000);
  EXPECT_EQ(Text(opfo, 1071, 0, 10), "   1");  // fixed width whatever is asked

  const TApplicationOptionsClass& scale = TScaleOptions::ClassInfo();
  EXPECT_EQ(scale.SGGetFieldAvail(101, 1, highest, nullptr), u"Use AGC Flag for Scale Only");
  EXPECT_EQ(scale.SGGetColHeader(101, 1, nullptr), u"Use AGC Flag for Scale Only");
  EXPECT_EQ(scale.sgGetFieldDescription(101, 1),
            u"Ignore AGC flag to calculate participation but use AGC flag to scale individual "
            u"loads or generators");
  EXPECT_EQ(scale.SGGetFieldAvail(101, 0, highest, nullptr), u"AGC Able");
  const TApplicationOptionsClass& equiv = TEquivOptions::ClassInfo();
  // Field 715 exists in two classes with a caption of its own in each, so a caption can only be
  // looked up together with the class.
  EXPECT_EQ(equiv.SGGetFieldAvail(715, 0, highest, nullptr), u"Remove Radial Systems");
  EXPECT_EQ(equiv.SGGetFieldAvail(1062, 2, highest, nullptr), u"Retain Area Ties Lines");
  EXPECT_EQ(highest, 3);
  EXPECT_EQ(TLimMonOptions::ClassInfo().SGGetFieldAvail(715, 0, highest, nullptr),
            u"Ignore Radial?");
}

// ---- The two LMS_IgnoreRadial values and the monitored elements ----

TEST_F(ToolOptionsTest, LimitMonitoringKeepsItsOwnValueAndElementList) {
  TLimMonOptions limmon;
  TEquivOptions equiv;
  ASSERT_TRUE(limmon.PutData(715, "YES"));
  EXPECT_TRUE(TLimMonOptions::getLMS_IgnoreRadial());
  EXPECT_FALSE(TEquivOptions::getLMS_IgnoreRadial());
  ASSERT_TRUE(equiv.PutData(715, "YES"));
  // Turning one off while the other is on covers the opposite direction; a shared value would now
  // read False for both.
  ASSERT_TRUE(limmon.PutData(715, "NO"));
  EXPECT_TRUE(TEquivOptions::getLMS_IgnoreRadial());

  // Nothing has assigned a list, so callers must expect null here.
  EXPECT_EQ(limmon.GetElementsToMonitor(), nullptr);
}

// ---- Application objects ----

TEST_F(ToolOptionsTest, ApplicationObjectsHandOutTheOptions) {
  // These numbers are the key by which an application finds its option class. They rely on
  // RegisterAllOptionClasses having run in SetUp.
  const std::pair<int, const TApplicationOptionsClass*> registered[] = {
      {2, &TOPFOptions::ClassInfo()},   {8, &TLimMonOptions::ClassInfo()},
      {9, &TTesSolutionOptions::ClassInfo()}, {11, &TTesSimulationOptions::ClassInfo()},
      {12, &TTesMiscOptions::ClassInfo()}, {14, &TScaleOptions::ClassInfo()},
      {15, &TEquivOptions::ClassInfo()}, {25, &TUCOptions::ClassInfo()},
  };
  for (const auto& [subMode, cls] : registered) EXPECT_EQ(OptionClassRegistry(subMode), cls);
  TApplicationList list;
  TApplicationClass* solApp = list.ApplicationForSubMode(9);
  // ASSERT, since the pointer is used on the next lines.
  ASSERT_NE(solApp, nullptr);
  EXPECT_EQ(solApp->objectName(), "Tes_Solution_Options");
  // An entry made through the application object ends up in the class-wide value, which the static
  // getter then reads.
  EXPECT_TRUE(solApp->PutData(599, "12"));
  EXPECT_EQ(Sol::getMaxItr(0), 12);
  // The cast is unchecked, so sub mode 2 must really be served by a TOPFApplication.
  auto* opfApp = static_cast<TOPFApplication*>(list.ApplicationForSubMode(2));
  ASSERT_NE(opfApp->getOPFOptions(), nullptr);
  // The refusal for fewer than two points per curve passes through the application unchanged.
  EXPECT_FALSE(opfApp->PutData(677, "1"));
  for (int subMode : {8, 11, 12, 14, 15, 25})
    EXPECT_NE(list.ApplicationForSubMode(subMode)->GetOptionObject(), nullptr) << subMode;
  EXPECT_EQ(list.ApplicationForSubMode(11)->objectName(), "Tes_Simulation_Options");
  EXPECT_EQ(list.ApplicationForSubMode(12)->objectName(), "Tes_Misc_Options");
}

// ---- Persistence ----

TEST_F(ToolOptionsTest, SettingsStoreRoundTrip) {
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::string path = (ky::test::TestFolder() /
                            ("ky_tooloptions_" + std::to_string(::getpid()) + ".conf"))
                               .string();
  // Removes a leftover from an aborted run, as a failed ASSERT skips the removal at the end. A
  // missing file is no error.
  std::filesystem::remove(path);
  std::string m;
  TTesSolutionOptions sol;
  TTesSimulationOptions sim;
  TTesMiscOptions misc;
  TOPFOptions opf;
  TScaleOptions scale;
  TEquivOptions equiv;
  TUCOptions uc;
  TLimMonOptions limmon;
  ASSERT_TRUE(sol.PutData(599, "77"));
  ASSERT_TRUE(sol.PutData(600, "0.0025"));
  ASSERT_TRUE(sol.PutData(733, "Selected"));
  ASSERT_TRUE(sol.PutData(601, "YES"));
  ASSERT_TRUE(sol.PutData(289, "West"));
  ASSERT_TRUE(sol.PutData(1356, "42", 4));
  ASSERT_TRUE(Sol::setEPCJumperThreshold(0.5L, m));
  ASSERT_TRUE(sim.PutData(751, "1234.5"));
  ASSERT_TRUE(sim.PutData(628, "4"));
  // The backslashes and the non-ASCII letter must survive being written to the text file and read
  // back.
  ASSERT_TRUE(misc.PutData(641, "C:\\T\\d\u00e9f.pwt"));
  ASSERT_TRUE(opf.PutData(680, "NO", 1));
  ASSERT_TRUE(opf.PutData(1092, "3"));
  ASSERT_TRUE(TOPFOptions::setSCOPFBasecaseMethod(1, m));
  ASSERT_TRUE(scale.PutData(1792, "Zero"));
  ASSERT_TRUE(equiv.PutData(1123, "E1"));
  ASSERT_TRUE(uc.PutData(1407, "8"));
  ASSERT_TRUE(limmon.PutData(715, "YES"));
  {
    // This registry object goes out of scope before a second one opens the same path, so what is
    // loaded later comes from the file and not from its memory.
    TKyRegistry reg(path);
    for (const TApplicationOptionsClass* c : AllClasses()) c->SaveToRegistry(reg);
  }
  // Ensures that the values checked at the end can only come from the load.
  RestoreAllFactoryValues();
  {
    TKyRegistry reg(path);
    ASSERT_TRUE(reg.Load().Ok);
    const std::string key = TTesSolutionOptions::ClassInfo().RegistryKey();
    // Looks at the stored form directly: the key and value names are part of the file format, so
    // renaming one would lose existing settings. The jumper threshold was set to 0.5 above but is
    // not written.
    EXPECT_TRUE(reg.TryReadInteger(key, "MaxItr"));
    EXPECT_FALSE(reg.TryReadReal(key, "EPCJumperThreshold"));
    for (const TApplicationOptionsClass* c : AllClasses()) c->LoadFromRegistry(reg);
  }
  EXPECT_EQ(TTesSolutionOptions::ClassInfo().RegistryKey(),
            TKyRegistry::JoinKey(KyRegistryRootKey, "Solution"));
  EXPECT_EQ(Text(sol, 599), "77");
  EXPECT_NEAR(static_cast<double>(Sol::getConvergenceTol(0)), 0.0025, 1e-12);
  EXPECT_EQ(Text(sol, 733), "Selected Areas");
  EXPECT_EQ(Text(sol, 601), "YES");
  EXPECT_EQ(Text(sol, 289), "West");
  EXPECT_EQ(Text(sol, 1356, 4), "42");
  EXPECT_EQ(Text(sim, 751), "1234.5000");
  EXPECT_EQ(Text(sim, 628), "4");
  EXPECT_EQ(Text(misc, 641), "C:\\T\\d\u00e9f.pwt");
  EXPECT_EQ(Text(opf, 680, 1), "NO ");
  EXPECT_EQ(Text(opf, 1092), " 3");
  EXPECT_EQ(TOPFOptions::getSCOPFBasecaseMethod(), 1);
  EXPECT_EQ(Text(scale, 1792), "Zero");
  EXPECT_EQ(Text(equiv, 1123), "E1");
  EXPECT_EQ(Text(uc, 1407), "8");
  EXPECT_EQ(Text(limmon, 715), "NO ");  // False at every program start
  std::filesystem::remove(path);
}

// ---- A private block of solution options inside another tool's SUBDATA ----

TEST_F(ToolOptionsTest, SolutionOptionLinesAreCheckedWithoutChangingOptions) {
  TTextFileReader file;
  file.OpenText(
      "// solution options for this run\n"
      "MaxItr, MaxItr:1, ConvergenceTol, LossSenseFunc, ChkVars\n"
      "25, 10, 0.0005, Area, YES\n"
      "</SUBDATA>\nNEXT\n");
  // The comment line is skipped, the next two lines are returned and the end mark is consumed, so
  // the reader stands at "NEXT" afterwards and the caller can go on from there.
  const TOptionValueLines r =
      ReadOptionValueLines(TTesSolutionOptions::ClassInfo(), file, ',', "</SUBDATA>");
  EXPECT_EQ(r.ErrorText, "");
  EXPECT_EQ(file.ReadLine(), "NEXT");
  TTesSolutionOptions sol;
  EXPECT_EQ(Text(sol, 599), "50");
  EXPECT_EQ(Text(sol, 733), "None");
  EXPECT_EQ(Text(sol, 601), "NO ");
  // The caller applies the lines later.
  EXPECT_EQ(KySetFieldsFromText(sol, r.NamesLine, r.ValuesLine, ','), "");
  EXPECT_EQ(Text(sol, 599), "25");
  EXPECT_EQ(Text(sol, 599, 1), "10");
  EXPECT_EQ(Text(sol, 600), "0.0005");
  EXPECT_EQ(Text(sol, 733), "Area");
  EXPECT_EQ(Text(sol, 601), "YES");

  // The method number is not offered, so such a block cannot name it.
  TTextFileReader bad;
  bad.OpenText("MaxItr, NoSuchOption, SolutionMethod\n5, 6, 1\n</SUBDATA>\n");
  // All unknown names are collected into one message, in the order of the line, instead of
  // stopping at the first.
  EXPECT_EQ(ReadOptionValueLines(TTesSolutionOptions::ClassInfo(), bad, ',', "</SUBDATA>")
                .ErrorText,
            "The following unknown variable names were found: NoSuchOption, SolutionMethod");
  // Still 25 from the first block: the valid MaxItr of 5 in the rejected block was not applied
  // either.
  EXPECT_EQ(Text(sol, 599), "25");
}

}  // namespace tool_options_test
}  // namespace ky
