// Log sinks for tests: one that keeps every line, one that only counts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky::test {

// Keeps each line written, as UTF-8, with its update flag and colour, and counts the
// refreshes of the display.
class TRecordingLog : public IKyLogSink {
 public:
  void AddLine(const WideString& text, bool update) override {
    lines.push_back(WideToUTF8(text));
    updates.push_back(update);
    colors.push_back(-1);
  }
  void AddLineEx(const WideString& text, std::int32_t color, std::int32_t, bool update) override {
    lines.push_back(WideToUTF8(text));
    updates.push_back(update);
    colors.push_back(color);
  }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}
  void Refresh() override { ++refreshes; }
  void Clear() {
    lines.clear();
    updates.clear();
    colors.clear();
    refreshes = 0;
  }

  // How many lines hold the text.
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  bool Has(const std::string& text) const { return Count(text) > 0; }

  std::vector<std::string> lines;
  std::vector<bool> updates;
  std::vector<std::int32_t> colors;
  int refreshes = 0;
};

// Counts the lines written and keeps none.
class TCountingLog : public IKyLogSink {
 public:
  void AddLine(const WideString&, bool) override { ++lines; }
  void AddLineEx(const WideString&, std::int32_t, std::int32_t, bool) override { ++lines; }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}
  int lines = 0;
};

}  // namespace ky::test
