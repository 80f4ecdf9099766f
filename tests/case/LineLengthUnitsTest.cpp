/*
 * Checks when a case asks about the unit of its line lengths and what the answer does to them.
 * Each row sets the global measurement unit, builds a two-bus case with one line, queues an answer
 * in a recording message sink and calls the question once. The box count, the wording, the return
 * value and the resulting length are then compared with the row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace line_length_units_test {

// A line of 16.09344 (or 0) between two buses; the question is asked only when lengths are
// shown in kilometres and a branch has a length, and only Yes converts them to miles.
TEST(LineLengthUnitsTest, AskedOnlyInKilometresWithLengthsAndOnlyYesConverts) {
  struct Row {
    const char* what;
    int units;
    float length;
    int answer;
    bool asked;
    float after;
  };
  const std::vector<Row> rows = {
      {"kilometres, Yes", 1, 16.09344F, KyResultYes, true, 10.0F},
      {"kilometres, No", 1, 16.09344F, KyResultNo, true, 16.09344F},
      {"miles", 0, 16.09344F, KyResultYes, false, 16.09344F},
      {"every length 0", 1, 0.0F, KyResultYes, false, 0.0F},
  };
  const test::TProgramCaptions captions;
  // The unit is a setting of the whole program, so it is kept here and put back after the loop for
  // the tests that follow.
  const int savedUnits = TTesEnvironmentOptions::getMeasurementUnits();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row has its own sink, so an answer left over from a row that asks nothing cannot reach
    // the next one.
    test::TQueuedAnswerSink sink;
    IKyMessageSink* previous = SetKyMessageSink(&sink);
    std::string message;
    TTesEnvironmentOptions::setMeasurementUnits(row.units, message);
    TOPFSystem ps("Lengths");
    TTRLine* line = test::AddTestLine(ps, test::AddTestBus(ps, 1), test::AddTestBus(ps, 2), 0.1);
    line->SetLength(row.length);
    sink.answers.push_back(row.answer);
    // The result reports a conversion, not that the question was asked: No gives false as well.
    EXPECT_EQ(ps.AskLineLengthUnits(), row.asked && row.answer == KyResultYes);
    ASSERT_EQ(sink.boxes.size(), row.asked ? 1U : 0U);
    EXPECT_NEAR(line->GetLength(), row.after, 1e-5);
    if (row.asked) {
      const std::string text = WideToUTF8(sink.boxes.front().Text);
      // Searching backwards from position 0 can match at the very start alone, so this tests the
      // beginning of the text and leaves its middle free.
      EXPECT_EQ(text.rfind("Earlier versions of the binary case format did not store the unit of line "
                           "lengths.\r\nLine lengths are shown in kilometres at present.\r\n\r\nIf the",
                           0),
                0U)
          << text;
      EXPECT_NE(text.find("\r\n\r\nWere the line lengths of this case entered in kilometres?"), std::string::npos);
      EXPECT_EQ(sink.boxes.front().Buttons, KyBtnYes | KyBtnNo);
    }
    SetKyMessageSink(previous);
  }
  std::string message;
  TTesEnvironmentOptions::setMeasurementUnits(savedUnits, message);
}

}  // namespace line_length_units_test
}  // namespace ky
