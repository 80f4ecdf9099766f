/*
 * Checks that the free log routines pass their arguments to the installed sink in call order, and
 * do nothing when there is none. The sink is one process-wide pointer, so the test needs it null
 * at the start and removes its own at the end.
 */
#include "ui/LogSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ky {
namespace log_sink_test {

// Writes every call as one line of text.
class RecordingLog : public IKyLogSink {
 public:
  void AddLine(const WideString& text, bool update) override {
    calls.push_back("line " + WideToUTF8(text) + Flag(update));
  }
  void AddLineEx(const WideString& text, std::int32_t fontColor, std::int32_t backgroundColor,
                 bool update) override {
    calls.push_back("lineEx " + WideToUTF8(text) + " " + std::to_string(fontColor) + " " +
                    std::to_string(backgroundColor) + Flag(update));
  }
  void RaiseNestingLevel() override { calls.push_back("raise"); }
  void LowerNestingLevel() override { calls.push_back("lower"); }
  void AppendToLastLine(const WideString& text, bool update) override {
    calls.push_back("append " + WideToUTF8(text) + Flag(update));
  }
  std::vector<std::string> calls;

 private:
  static std::string Flag(bool update) { return update ? " +" : " -"; }
};

void LogEverything() {
  AddMessageToLog(u"plain", true);
  RaiseLogNestingLevel();
  // This routine takes no background colour, so the sink receives -1 for it.
  AddColoredMessageToLog(u"red", 255, false);
  AddMessageToLogEx(u"framed", 0xFF0000, 0xC0C0C0, true);
  LowerLogNestingLevel();
  AppendToLastLogLine(u" done", false);
}

TEST(LogSinkTest, RoutinesReachTheInstalledLogOnly) {
  ASSERT_EQ(GetKyLogSink(), nullptr);
  LogEverything();  // no log: nothing happens

  RecordingLog log;
  EXPECT_EQ(SetKyLogSink(&log), nullptr);
  LogEverything();
  // Installing a sink returns the one it replaces. The removal must come before log goes out of
  // scope, because the caller keeps ownership of it.
  EXPECT_EQ(SetKyLogSink(nullptr), &log);
  LogEverything();  // removed again: nothing reaches it

  EXPECT_EQ(log.calls, (std::vector<std::string>{"line plain +", "raise", "lineEx red 255 -1 -",
                                                 "lineEx framed 16711680 12632256 +", "lower",
                                                 "append  done -"}));
}

}  // namespace log_sink_test
}  // namespace ky
