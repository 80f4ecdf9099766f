#include "ui/LogSink.h"

#include <atomic>

namespace ky {

namespace {
std::atomic<IKyLogSink*> g_logSink{nullptr};
}  // namespace

IKyLogSink* SetKyLogSink(IKyLogSink* sink) { return g_logSink.exchange(sink); }

IKyLogSink* GetKyLogSink() { return g_logSink.load(); }

void AddMessageToLog(const WideString& text, bool updateDisplay) {
  if (IKyLogSink* sink = g_logSink.load()) sink->AddLine(text, updateDisplay);
}

void AddColoredMessageToLog(const WideString& text, std::int32_t color, bool updateDisplay) {
  if (IKyLogSink* sink = g_logSink.load()) sink->AddLineEx(text, color, -1, updateDisplay);
}

void AddMessageToLogEx(const WideString& text, std::int32_t fontColor,
                       std::int32_t backgroundColor, bool updateDisplay) {
  if (IKyLogSink* sink = g_logSink.load()) {
    sink->AddLineEx(text, fontColor, backgroundColor, updateDisplay);
  }
}

void RaiseLogNestingLevel() {
  if (IKyLogSink* sink = g_logSink.load()) sink->RaiseNestingLevel();
}

void LowerLogNestingLevel() {
  if (IKyLogSink* sink = g_logSink.load()) sink->LowerNestingLevel();
}

void AppendToLastLogLine(const WideString& text, bool updateDisplay) {
  if (IKyLogSink* sink = g_logSink.load()) sink->AppendToLastLine(text, updateDisplay);
}

void RefreshLogDisplay() {
  if (IKyLogSink* sink = g_logSink.load()) sink->Refresh();
}

}  // namespace ky
