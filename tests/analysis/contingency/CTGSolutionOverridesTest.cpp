// Overrides of the power flow solution options as two texts of names and values.
#include <gtest/gtest.h>

#include "analysis/contingency/CTGSolutionOverrides.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace ctg_solution_overrides_test {

using O = TCTGSolutionOverrides;

// Fills override sets by hand or through Load, lets Store turn them into a text of names and a
// text of values, and compares both literally, blanks included. The two texts pair up by position,
// so a name and its value have to appear or be left out together. Round trips load the stored
// texts into a second object, so nothing can survive in the first one's fields. The 100.0 passed
// to Store and Load scales the tolerance and must be the same both ways. This first case starts
// from non-empty strings to show that Store replaces them.
TEST(CTGSolutionOverrides, NothingInTheSetGivesTwoEmptyTexts) {
  O overrides;
  overrides.SetFactoryDefaults();
  overrides.Clear();
  std::string names = "x", values = "y";
  overrides.Store(names, values, 100.0);
  EXPECT_EQ(names, "");
  EXPECT_EQ(values, "");
}

TEST(CTGSolutionOverrides, SwitchesAreWrittenOnlyWhenSetAndDisablingBoxesInverted) {
  struct TCase {
    O::TSwitch Switch;
    std::optional<bool> Box;
    const char* Names;
    const char* Values;
  };
  // A disabling box is stored under the option that enables the same thing: DisableSwitchedShunts
  // on gives ChkShunts NO, off gives YES. FlatStart is not inverted. NO carries a trailing blank,
  // so both words fill four characters.
  const TCase cases[] = {
      {O::DisableSwitchedShunts, std::nullopt, "", ""},
      {O::DisableSwitchedShunts, true, "ChkShunts", " NO "},
      {O::DisableSwitchedShunts, false, "ChkShunts", " YES"},
      {O::FlatStart, true, "FlatStart", " YES"},
      {O::DisablePhaseShifters, true, "ChkPhaseShifters", " NO "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("switch " + std::to_string(c.Switch) + (c.Box ? (*c.Box ? " on" : " off") : " grey"));
    O overrides;
    overrides.Switches[c.Switch] = c.Box;
    std::string names, values;
    overrides.Store(names, values, 100.0);
    EXPECT_EQ(names, c.Names);
    EXPECT_EQ(values, c.Values);
    // Read back, the box is as it was.
    O again;
    again.Load(names, values, 100.0);
    EXPECT_EQ(again.Switches[c.Switch], c.Box);
  }
}

TEST(CTGSolutionOverrides, TheToleranceIsStoredPerUnitAndShownInTheDisplayUnit) {
  O overrides;
  overrides.Numbers[O::Tolerance] = "0.1";
  std::string names, values;
  overrides.Store(names, values, 100.0);
  EXPECT_EQ(names, "ConvergenceTol");
  // 0.1 in the display unit divided by 100.0 is 0.001, written with six decimals. Load multiplies
  // it back, so the edit shows 0.100000 rather than the 0.1 typed.
  EXPECT_EQ(values, " 0.001000");
  O again;
  again.Load(names, values, 100.0);
  EXPECT_EQ(again.Numbers[O::Tolerance], "0.100000");
  // A tolerance that does not read is left out of both texts.
  overrides.Numbers[O::Tolerance] = "abc";
  overrides.Store(names, values, 100.0);
  EXPECT_EQ(names, "");
  EXPECT_EQ(values, "");
}

TEST(CTGSolutionOverrides, TheIterationLimitsReachTheirEditsByLocation) {
  O overrides;
  // The suffix after the colon picks the edit, not the order of the names: location 1 is the
  // control loop limit, a bare MaxItr the iteration limit.
  overrides.Load("MaxItr:1 MaxItr", "7 33", 100.0);
  EXPECT_EQ(overrides.Numbers[O::ControlLoopIterations], "7");
  EXPECT_EQ(overrides.Numbers[O::MaxIterations], "33");
  // MaxItr:0 means the same as the bare name. The unknown name is passed over, and the control
  // loop edit, absent from these texts, is emptied instead of keeping its 7.
  overrides.Load("MaxItr:0 UnknownOption", "12 YES", 100.0);
  EXPECT_EQ(overrides.Numbers[O::MaxIterations], "12");
  EXPECT_EQ(overrides.Numbers[O::ControlLoopIterations], "");
  std::string names, values;
  overrides.Numbers[O::ControlLoopIterations] = "4";
  overrides.Store(names, values, 100.0);
  EXPECT_EQ(names, "MaxItr MaxItr:1");
  EXPECT_EQ(values, " 12 4");
}

TEST(CTGSolutionOverrides, FactoryDefaultsRoundTripAndTheirTextsReachTheOptions) {
  O overrides;
  overrides.SetFactoryDefaults();
  std::string names, values;
  overrides.Store(names, values, 100.0);
  O again;
  again.Load(names, values, 100.0);
  EXPECT_EQ(again.Switches, overrides.Switches);
  EXPECT_EQ(again.Numbers[O::MaxIterations], "50");
  EXPECT_EQ(again.Numbers[O::Tolerance], "0.100000");
  // The options read the texts as a contingency's solution puts them in.
  const auto words = [](const std::string& text) {
    // The blank added to the text flushes the last word, and empty words are dropped, so " NO "
    // yields just NO and names and values stay aligned.
    std::vector<std::string> list;
    std::string word;
    for (char c : text + " ") {
      if (c != ' ') {
        word += c;
      } else if (!word.empty()) {
        list.push_back(word);
        word.clear();
      }
    }
    return list;
  };
  TTesSolutionDefaults options;
  // These starting values differ from the expected ones, so the checks below can pass only if the
  // texts were applied.
  options.ChkShunts = false;
  options.MaxItr = {5, 5};
  options.FlatStart = true;
  PutSolutionOptionTexts(options, words(names), words(values));
  EXPECT_TRUE(options.ChkShunts);
  EXPECT_FALSE(options.FlatStart);
  EXPECT_EQ(options.MaxItr[0], 50);
  EXPECT_EQ(options.MaxItr[1], 20);
  EXPECT_NEAR(static_cast<double>(options.ConvergenceTol), 0.001, 1e-12);
}

TEST(CTGSolutionOverrides, NumbersThatDoNotReadAreNamedInOneMessage) {
  const test::TProgramCaptions captions;
  O overrides;
  // Edits left empty are not errors.
  EXPECT_EQ(overrides.CheckNumbers(), "");
  overrides.Numbers[O::MaxIterations] = "abc";
  // An iteration limit must be a whole number, so 2.5 is refused although it reads as a decimal.
  overrides.Numbers[O::ControlLoopIterations] = "2.5";
  overrides.Numbers[O::MinVoltSLoad] = "0.8";
  const std::string message = overrides.CheckNumbers();
  EXPECT_NE(message.find("abc is not a number."), std::string::npos) << message;
  EXPECT_NE(message.find("2.5 is not a number."), std::string::npos) << message;
  EXPECT_NE(message.find("\r\n"), std::string::npos) << message;
  EXPECT_EQ(message.find("0.8"), std::string::npos) << message;
}

}  // namespace ctg_solution_overrides_test
}  // namespace ky
