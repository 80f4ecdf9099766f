/*
 * Checks the process-wide run mode and sub-mode flags, the table of sub-modes, the conversion
 * between indices and letters, and some shared text tables. The flags outlive a single test, so
 * tests that change them use the ModeFlags fixture, whose TearDown resets them; two tests rely on
 * this by expecting run mode off or sub-mode 0 at their start. The letter and table tests leave
 * the flags alone and need no fixture.
 */
#include "objects/ModeFlags.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ky {
namespace mode_flags_test {

// Puts the process-wide flags back as a fresh process has them.
class ModeFlags : public ::testing::Test {
 protected:
  void TearDown() override {
    SetRunMode(false);
    SetAppSubMode(0);
    // Saving after the reset clears the saved sub-mode too; otherwise a later restore would bring
    // back the value of an earlier test.
    SaveAppSubMode();
  }
};

TEST_F(ModeFlags, RunModeFlag) {
  EXPECT_FALSE(IsRunMode());
  // The answer is true for switching on and for switching off, so it is neither the old nor the
  // new state.
  EXPECT_TRUE(SetRunMode(true));
  EXPECT_TRUE(IsRunMode());
  EXPECT_TRUE(SetRunMode(false));
  EXPECT_FALSE(IsRunMode());
}

TEST_F(ModeFlags, SaveAndRestoreSubMode) {
  EXPECT_EQ(GetAppSubMode(), 0);
  // The answer 1 is not the previous sub-mode, which was 0. Then 3 is saved and 2 replaces it as
  // the current one, so the restore must lead back to 3, the ATC row counted from 0.
  EXPECT_EQ(SetAppSubMode(3), 1);
  SaveAppSubMode();
  SetAppSubMode(2);
  EXPECT_EQ(GetAppSubMode(), 2);
  RestoreAppSubMode();
  EXPECT_EQ(GetAppSubMode(), 3);
  EXPECT_EQ(KyCurrentAppSubModeRecord()->Name, "ATC");
}

TEST_F(ModeFlags, SubModeTableRoundTrip) {
  const std::pair<std::string_view, std::uint8_t> rows[] = {
      {"CASE", KyAppModeEdit},  {"POWERFLOW", KyAppModeRun}, {"CONTINGENCY", KyAppModeRun},
      {"ATC", KyAppModeRun},    {"FAULT", KyAppModeRun},     {"PV", KyAppModeRun},
      {"QV", KyAppModeRun},     {"TIMESTEP", KyAppModeRun},  {"RETRIEVE", KyAppModeRealTime},
  };
  // Must stop the test on a mismatch, because the loop below indexes rows up to KyAppSubModeCount.
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(KyAppSubModeCount));
  for (int i = 0; i < KyAppSubModeCount; ++i) {
    const TAppSubModeRecord* rec = KyAppSubModeRecord(i);
    ASSERT_NE(rec, nullptr) << i;
    EXPECT_EQ(rec->Name, rows[i].first);
    EXPECT_EQ(rec->Mode, rows[i].second) << rec->Name;
    EXPECT_EQ(KyFindAppSubMode(rec->Name), std::optional<std::uint8_t>(i));
    std::string lower(rec->Name);
    // Shifting by a fixed distance works only because the names consist of the capitals A to Z; a
    // digit or blank in a name would be garbled.
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(KyFindAppSubMode(" " + lower + "\t"), std::optional<std::uint8_t>(i)) << lower;
  }
  // The search wants the whole name: a blank inside it or a bare first letter finds nothing.
  for (std::string_view unknown : {"", "EDIT", "RUN", "POWER FLOW", "P"})
    EXPECT_EQ(KyFindAppSubMode(unknown), std::nullopt) << unknown;
}

TEST_F(ModeFlags, SubModeRecordMasksAndRefusesUnknownRows) {
  // The top bit of a byte is ignored: 0x81 is 129, and 129 & 127 = 1, the POWERFLOW row. Row 8 is
  // the last, so 9 already gives null.
  const std::pair<int, const char*> cases[] = {
      {0x81, "POWERFLOW"}, {0x88, "RETRIEVE"}, {9, nullptr}, {127, nullptr}, {200, nullptr}, {-1, nullptr},
  };
  for (const auto& [index, name] : cases) {
    const TAppSubModeRecord* rec = KyAppSubModeRecord(index);
    if (name) {
      ASSERT_NE(rec, nullptr) << index;
      EXPECT_EQ(rec->Name, name);
    } else {
      EXPECT_EQ(rec, nullptr) << index;
    }
  }
  SetAppSubMode(200);  // 200 & 127 = 72: no row
  EXPECT_EQ(KyCurrentAppSubModeRecord(), nullptr);
}

TEST(ModeFlagsLetters, IndexToLetterAndBack) {
  struct Case {
    int Index, Count;
    std::string_view Letter;
  };
  // Positions count from 1. Index 300 lies within the count of 400 but has no letter, so the text
  // is empty.
  const Case toLetter[] = {{1, 8, "A"}, {8, 8, "H"}, {0, 8, ""}, {9, 8, ""}, {-1, 8, ""}, {26, 26, "Z"},
                           {300, 400, ""}};
  for (const Case& c : toLetter) EXPECT_EQ(KyIndexToLetter(c.Index, c.Count), c.Letter) << c.Index;

  struct Back {
    std::string_view Text;
    int Default, Count, Expected;
  };
  // Blanks around the text and its case are ignored, and only the first character counts, so "Abc"
  // gives 1. "I" would be 9, beyond the count of 8, so the default 3 is answered.
  const Back toIndex[] = {{" b ", 1, 8, 2}, {"z", 1, 8, 1}, {"", 5, 8, 5},   {"   ", 5, 8, 5},
                          {"H", 1, 8, 8},   {"I", 3, 8, 3}, {"@", 4, 8, 4}, {"Abc", 7, 8, 1},
                          {"1", 6, 8, 6}};
  for (const Back& c : toIndex)
    EXPECT_EQ(KyLetterToIndex(c.Text, c.Default, c.Count), c.Expected) << "[" << c.Text << "]";
  // The default 0 is no valid position, so a letter that is not recognised cannot pass by chance.
  for (int i = 1; i <= 26; ++i) EXPECT_EQ(KyLetterToIndex(KyIndexToLetter(i, 26), 0, 26), i);
}

TEST(ModeFlagsLetters, NextIndexWrapped) {
  const std::array<std::array<int, 3>, 6> cases{{
      {1, 8, 2}, {7, 8, 8}, {8, 8, 1}, {0, 8, 1}, {9, 8, 1},
      {-3, 8, 1},  // a negative index is no position: start again at 1
  }};
  for (const auto& c : cases) EXPECT_EQ(KyNextIndexWrapped(c[0], c[1]), c[2]) << c[0];
}

TEST(ModeFlagsTables, SharedTextTables) {
  EXPECT_EQ(KyTableText(KyLinearStepMethodNames, 2), "(IL) then Full CTG Solution");
  EXPECT_EQ(KyTableText(KyInclusionChoiceNames, 1), "Exclude");
  EXPECT_EQ(KyTableText(KyUseChoiceNames, 2), "Only");
  EXPECT_EQ(KyTableText(KyEventObjectKindNames, 5), "AC Line/Transformer");
  EXPECT_EQ(KyTableText(KyEventActionNames, 0), "None");
  EXPECT_EQ(KyTableText(KyEventActionNames, 11), "Opened for UnderVoltage");
  // Indices read from files may be anything.
  EXPECT_EQ(KyTableText(KyEventActionNames, 12), "");
  EXPECT_EQ(KyTableText(KyEventObjectKindNames, -1), "");
  EXPECT_EQ(KyTableText(KyUseChoiceNames, 3), "");
}

TEST(ModeFlagsTables, ClearSet256) {
  TKySet256 set;
  // Both ends and a bit in the upper half are set, so clearing only part of the set would show.
  set.set(0).set(128).set(255);
  KyClearSet256(set);
  EXPECT_TRUE(set.none());
  EXPECT_EQ(set.size(), 256u);
}

}  // namespace mode_flags_test
}  // namespace ky
