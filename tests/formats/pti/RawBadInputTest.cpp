// Damaged copies of small RAW files (a fixed seed: cut, lines dropped, repeated or
// swapped, fields garbled) each read or fail with an error naming the file and a line; none
// crashes or hangs, and a failed append leaves the case as it was.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/DamagedText.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawSamples.h"
#include "foundation/FileStringList.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "options/SimulationOptions.h"

namespace ky {
namespace raw_bad_input_test {

// Copies made of each sample.
constexpr int kCopies = 1000;

class RawBadInputTest : public test::RawCaseFixture {};

TEST_F(RawBadInputTest, DamagedCopiesReadOrFailWithTheFileAndLine) {
  std::mt19937 random(29);
  int failed = 0;
  for (const char* sample : {test::kRevision30, test::kRevision32, test::kCompositeBranches30, test::kDCLinks30}) {
    for (int copy = 0; copy < kCopies; ++copy) {
      const std::string text = test::DamageText(sample, random);
      TFileStringList lines;
      if (!lines.LoadFromText(text, "damaged.raw")) continue;
      TOPFSystem ps("RAW");
      TRawReadOptions options;
      options.Log = &log_;
      TRawReadResult result;
      if (ReadPTIRawFile(lines, ps, options, result)) continue;
      ++failed;
      EXPECT_EQ(result.ErrorText.rfind("damaged.raw, line ", 0), 0U) << result.ErrorText << "\n" << text;
      log_.Clear();
    }
  }
  // The damage is meant to break files: a fair share of the copies fail.
  EXPECT_GT(failed, kCopies / 10);
}

// Counts and numbers from the file are bounded: a multi-terminal record that announces more
// lines than a record may hold fails the read at its line; 16-bit fields keep the nearest
// value they can hold.
TEST_F(RawBadInputTest, CountsAndSixteenBitFieldsAreBounded) {
  std::string text = test::kDCLinks30;
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  // Bridges of 70000 (DC line) and -40000 (multi-terminal converter).
  replace("3,2,30,5,0,10,138", "3,70000,30,5,0,10,138");
  replace("5,4,20,5,0,8,138,0.5,1,1.5,0.5,0.00625,-100.0", "5,-40000,20,5,0,8,138,0.5,1,1.5,0.5,0.00625,-100.0");
  {
    TOPFSystem ps("RAW");
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile("case.raw", &text, 30, ps, &log_, warnings, error)) << error;
    EXPECT_EQ(ps.GetDCLine(1)->GetBridges(KyDCRectifier), 32767);
    EXPECT_EQ(ps.MTDCRecords().GetItem(0)->Converters().FindByACBusNumber(5)->GetBridges(), -32768);
  }
  replace("1,3,3,2,1,4,0.0,0", "1,3,3,5000,1,4,0.0,0");
  TOPFSystem ps("RAW");
  int warnings = 0;
  std::string error;
  EXPECT_FALSE(ReadPTIRawCaseFile("case.raw", &text, 30, ps, &log_, warnings, error));
  EXPECT_EQ(error, "case.raw, line 28: a multi-terminal DC record announces 5000 lines (at most 1000)");
}

// The 100 001st generator does not fit the case's table: the read fails with the file and
// the line of that record instead of ending the program.
TEST_F(RawBadInputTest, TheGeneratorBeyondTheTableFailsTheRead) {
  std::string text = "0, 100.0\nT\nT\n";
  constexpr int kBuses = 1001;
  for (int b = 1; b <= kBuses; ++b)
    text += std::to_string(b) + ",'B',138.0," + (b == 1 ? "3" : "2") + ",0,0,1,1,1.0,0.0,1\n";
  text += "0 / END OF BUS DATA\n0 / END OF LOAD DATA\n";
  int records = 0;
  int failing = 0;
  for (int b = 1; b <= kBuses; ++b)
    for (int k = 0; k < 100; ++k) {
      text += std::to_string(b) + ",'" + static_cast<char>('A' + k / 10) + static_cast<char>('0' + k % 10) +
              "',1.0,0.0,10.0,-10.0,1.0\n";
      if (++records == KyMaxGenerators + 1) failing = 3 + kBuses + 2 + records;
    }
  text += "0 / END OF GENERATOR DATA\n";
  TOPFSystem ps("RAW");
  int warnings = 0;
  std::string error;
  EXPECT_FALSE(ReadPTIRawCaseFile("case.raw", &text, 30, ps, &log_, warnings, error));
  EXPECT_EQ(error, "case.raw, line " + std::to_string(failing) + ": the generator table is full (100000 generators)");
}

}  // namespace raw_bad_input_test
}  // namespace ky
