#include "network/ElementUnitHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "network/buses/Bus.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace element_unit_helpers_test {

// Keeps the lines with what is appended to them, and the nesting depth.
class RecordingLog : public test::TRecordingLog {
 public:
  void RaiseNestingLevel() override { ++nesting; }
  void LowerNestingLevel() override { --nesting; }
  void AppendToLastLine(const WideString& text, bool) override {
    if (!lines.empty()) lines.back() += WideToUTF8(text);
  }
  int nesting = 0;
};

class RecordingBoxes : public test::TBoxOnlySink {
 public:
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    texts.push_back(WideToUTF8(request.Text));
    return KyResultOK;
  }
  std::vector<std::string> texts;
};

int gBeeps = 0;
void CountBeep() { ++gBeeps; }

TEST(ElementUnitHelpersTest, LogHelpersWithoutAndWithALog) {
  IKyLogSink* before = SetKyLogSink(nullptr);
  AddMessageToLog(std::string("dropped"), true);  // no log: nothing happens, nothing kept
  RecordingLog log;
  SetKyLogSink(&log);
  AddMessageToLog(std::string("one"), true);
  AppendToLastLogLine(std::string(" more"), false);
  AddMessageToLogEx(std::string("two"), 255, false, "Source");
  IncLogNesting();
  DecLogNesting();
  IncLogNesting();
  SetKyLogSink(before);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"one more", "two"}));
  EXPECT_EQ(log.nesting, 1);
}

TEST(ElementUnitHelpersTest, ErrorMessageLevelsAndHaltThatReturns) {
  RecordingLog log;
  RecordingBoxes boxes;
  IKyLogSink* oldLog = SetKyLogSink(&log);
  IKyMessageSink* oldBoxes = SetKyMessageSink(&boxes);
  TKyBeepFunction oldBeep = SetKyBeepFunction(&CountBeep);
  gBeeps = 0;

  EXPECT_FALSE(ShowErrorMessage("hidden", "", true, -1, false));
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(gBeeps, 0);

  EXPECT_FALSE(ShowErrorMessage("shown", "Caption", true, 1, false));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"shown"});
  EXPECT_EQ(gBeeps, 1);

  // A halt shows the box, closes the output files, logs and returns to the caller.
  KyOutputTextFiles()[2].open("/dev/null");
  ASSERT_TRUE(KyOutputTextFiles()[2].is_open());
  EXPECT_TRUE(ShowErrorMessage("fatal", "", false, -1, true));
  EXPECT_EQ(boxes.texts.back(), "fatal");
  EXPECT_FALSE(KyOutputTextFiles()[2].is_open());
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("ClosingoutputfileshaltrequestedClosingoutputfilesn:1"),
            std::string::npos)
      << log.lines[0];

  SetKyBeepFunction(oldBeep);
  SetKyMessageSink(oldBoxes);
  SetKyLogSink(oldLog);
}

TEST(ElementUnitHelpersTest, EquivalentCircuitIDs) {
  struct Case {
    const char* id;
    const char* equiv;
    bool expected;
  };
  const Case cases[] = {{"99", "", true},   {"990", "", true}, {"98", "", true},
                        {"97", "", true},   {"9", "", false},  {"96", "", false},
                        {"eq", "", true},   {"Eq", "", true},  {"EQ1", "", true},
                        {"E1", "E1", true}, {"e1", "E1", false}, {"1", "E1", false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsEquivalentCircuitID(c.id, c.equiv), c.expected) << c.id << " / " << c.equiv;
}

TEST(ElementUnitHelpersTest, Comparators) {
  TKyMWCurvePoint a{10, 5};
  TKyMWCurvePoint b{10, 8};
  TKyMWCurvePoint c{5, 1};
  std::vector<const TKyMWCurvePoint*> points{&a, &b, &c};
  std::sort(points.begin(), points.end(),
            [](auto* x, auto* y) { return CompareCurvePoints(x, y) < 0; });
  EXPECT_EQ(points, (std::vector<const TKyMWCurvePoint*>{&c, &b, &a}));
  EXPECT_EQ(CompareCurvePoints(nullptr, &a), 0);

  TBus low(nullptr, "Low", 5, 1, 1, KyBusTypeLoad, 1, 0, 138, 0, 0);
  TBus high(nullptr, "High", 70, 1, 1, KyBusTypeLoad, 1, 0, 138, 0, 0);
  EXPECT_LT(CompareByNumber(&low, &high), 0);
  EXPECT_GT(CompareByNumber(&high, &low), 0);
  EXPECT_EQ(CompareByNumber(&low, nullptr), 0);

  int g1 = 0;
  int g2 = 0;
  EXPECT_LT(CompareByGroupNumberThenName(1, &g1, "b", 2, &g2, "a"), 0);
  EXPECT_LT(CompareByGroupNumberThenName(1, &g1, "B", 1, &g1, "a"), 0);  // case-sensitive
  EXPECT_EQ(CompareByGroupNumberThenName(1, &g1, "a", 1, &g1, "a"), 0);
  EXPECT_NE(CompareByGroupNumberThenName(1, &g1, "a", 1, &g2, "a"), 0);
}

}  // namespace element_unit_helpers_test
}  // namespace ky
