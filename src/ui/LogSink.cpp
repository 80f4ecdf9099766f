#include "ui/LogSink.h"

#include <atomic>

namespace ky {

namespace {
std::atomic<IKyLogSink*> g_logSink{nullptr};
thread_local IKyLogSink* t_threadSink = nullptr;

IKyLogSink* Sink() { return t_threadSink ? t_threadSink : g_logSink.load(); }
}  // namespace

IKyLogSink* SetKyLogSink(IKyLogSink* sink) { return g_logSink.exchange(sink); }

IKyLogSink* GetKyLogSink() { return Sink(); }

IKyLogSink* SetThreadLogSink(IKyLogSink* sink) {
  IKyLogSink* previous = t_threadSink;
  t_threadSink = sink;
  return previous;
}

void AddMessageToLog(const WideString& text, bool updateDisplay) {
  if (IKyLogSink* sink = Sink()) sink->AddLine(text, updateDisplay);
}

void AddColoredMessageToLog(const WideString& text, std::int32_t color, bool updateDisplay) {
  if (IKyLogSink* sink = Sink()) sink->AddLineEx(text, color, -1, updateDisplay);
}

void AddMessageToLogEx(const WideString& text, std::int32_t fontColor,
                       std::int32_t backgroundColor, bool updateDisplay) {
  if (IKyLogSink* sink = Sink()) {
    sink->AddLineEx(text, fontColor, backgroundColor, updateDisplay);
  }
}

void RaiseLogNestingLevel() {
  if (IKyLogSink* sink = Sink()) sink->RaiseNestingLevel();
}

void LowerLogNestingLevel() {
  if (IKyLogSink* sink = Sink()) sink->LowerNestingLevel();
}

void AppendToLastLogLine(const WideString& text, bool updateDisplay) {
  if (IKyLogSink* sink = Sink()) sink->AppendToLastLine(text, updateDisplay);
}

void RefreshLogDisplay() {
  if (IKyLogSink* sink = Sink()) sink->Refresh();
}

}  // namespace ky
