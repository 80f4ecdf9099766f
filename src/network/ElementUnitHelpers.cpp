/*
 * Connects element code to the log, the message box and the beep, and supplies comparators and
 * small record initialisers. The 8-bit log calls convert their text and pass it to the wide
 * overloads, but only while a log sink exists. ShowErrorMessage shows its box first and, when a
 * halt is asked, then closes the shared output files through CloseOutputFilesAndHalt; the caller
 * must act on the returned flag. The beep function and the output files are state shared by the
 * whole program.
 */
#include "network/ElementUnitHelpers.h"

#include <atomic>

#include "foundation/CaptionLookup.h"
#include "objects/KyObject.h"
#include "ui/MessageSink.h"

namespace ky {

// ---- Message log ----

void AddMessageToLog(const std::string& text, bool updateDisplay) {
  // The wide text selects the overload of the log unit, so this call does not recurse.
  if (GetKyLogSink()) AddMessageToLog(UTF8ToWide(text), updateDisplay);
}

void AddColoredMessageToLog(const std::string& text, std::int32_t color, bool updateDisplay) {
  if (GetKyLogSink()) AddColoredMessageToLog(UTF8ToWide(text), color, updateDisplay);
}

void AddMessageToLogEx(const std::string& text, std::int32_t color, bool updateDisplay,
                       std::string_view /*source*/) {
  if (GetKyLogSink()) AddMessageToLogEx(UTF8ToWide(text), color, -1, updateDisplay);
}

void AppendToLastLogLine(const std::string& text, bool updateDisplay) {
  if (GetKyLogSink()) AppendToLastLogLine(UTF8ToWide(text), updateDisplay);
}

void IncLogNesting() { RaiseLogNestingLevel(); }
void DecLogNesting() { LowerLogNestingLevel(); }

// ---- Beep ----

namespace {
// Atomic, so that one thread can replace the function while another beeps.
std::atomic<TKyBeepFunction> gBeep{nullptr};
}  // namespace

// Returns the function installed before, which lets a caller put it back later.
TKyBeepFunction SetKyBeepFunction(TKyBeepFunction function) { return gBeep.exchange(function); }

void MessageBeep() {
  // The pointer is loaded once: a removal between the test and the call cannot turn it into a null
  // call.
  if (TKyBeepFunction beep = gBeep.load()) beep();
}

// ---- Error box and halt ----

bool ShowErrorMessage(const std::string& text, const std::string& caption, bool beep, int level,
                      bool halt) {
  // Level -1 without a halt shows nothing and does not beep; with a halt the box appears at any
  // level.
  if (level >= 0 || halt) {
    if (beep) MessageBeep();
    KyMessageBoxNormalized(UTF8ToWide(text), UTF8ToWide(caption));
  }
  if (halt) CloseOutputFilesAndHalt(true);
  return halt;
}

std::array<std::ofstream, KyOutputTextFileCount>& KyOutputTextFiles() {
  // Made on the first call and shared by later ones, so callers must keep the reference and not a
  // copy.
  static std::array<std::ofstream, KyOutputTextFileCount> files;
  return files;
}

void CloseOutputFilesAndHalt(bool halt) {
  for (std::ofstream& file : KyOutputTextFiles()) {
    if (file.is_open()) file.close();
    // Drops a failure left by earlier writes or by the close, so the next user starts with a good
    // stream.
    file.clear();
  }
  AddMessageToLog(
      GetLogText("Globals", halt ? "KYS_Log_ClosingoutputfileshaltrequestedClosingoutputfilesn:1"
                                 : "KYS_Log_ClosingoutputfileshaltrequestedClosingoutputfilesn:2"),
      true);
}

// ---- Comparators ----

namespace {

bool NumberOf(const TKyObject& object, long double& number) {
  const auto keys = object.Class().GetPrimaryKeyFields();
  if (keys.empty()) return false;
  bool valid = false;
  number = object.SGGetValue(keys.front().FieldType, keys.front().Location, 0, valid);
  return valid;
}

}  // namespace

int CompareByNumber(const TKyObject* a, const TKyObject* b) {
  if (!a || !b) return 0;
  // The zeros are needed: NumberOf leaves its output untouched for a class without key fields, and
  // such objects then compare as 0.
  long double na = 0;
  long double nb = 0;
  NumberOf(*a, na);
  NumberOf(*b, nb);
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

int CompareByGroupNumberThenName(std::int32_t numberA, const void* objectA, std::string_view nameA,
                                 std::int32_t numberB, const void* objectB,
                                 std::string_view nameB) {
  // Compared and not subtracted, since the difference of two 32-bit numbers can overflow.
  if (numberA != numberB) return numberA < numberB ? -1 : 1;
  if (const int c = nameA.compare(nameB); c != 0) return c < 0 ? -1 : 1;
  if (objectA == objectB) return 0;
  // std::less orders pointers to unrelated objects consistently, which the built-in operator does
  // not promise.
  return std::less<const void*>()(objectA, objectB) ? -1 : 1;
}

int CompareCurvePoints(const TKyMWCurvePoint* a, const TKyMWCurvePoint* b) {
  if (!a || !b) return 0;
  if (a->First != b->First) return a->First < b->First ? -1 : 1;
  // At equal first values the larger second comes first: (50, 30) sorts before (50, 20).
  if (a->Second != b->Second) return a->Second > b->Second ? -1 : 1;
  return 0;
}

// ---- Records ----

TKyIntegerBlock4 InitIntegerBlock4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  TKyIntegerBlock4 r;
  r.Values = {a, b, c, d};
  return r;
}

TKyIntegerBlock8 InitIntegerBlock8(const std::array<std::int32_t, 8>& values) {
  TKyIntegerBlock8 r;
  r.Values = values;
  return r;
}

TKyMatrixElementRecord InitMatrixElementRecord(double real, double imaginary, std::int32_t column) {
  // Next stays null and the counters stay 0 from the member defaults; linking the row is left to
  // the caller.
  TKyMatrixElementRecord r;
  r.Real = real;
  r.Imaginary = imaginary;
  r.Column = column;
  return r;
}

// ---- Equivalent branches ----

bool IsEquivalentCircuitID(std::string_view id, std::string_view equivText) {
  // A longer ID counts by its start, so "991" is tested as "99"; a shorter one is kept whole.
  id = id.substr(0, 2);
  if (id == "99" || id == "98" || id == "97") return true;
  if (id == equivText) return true;
  // The size test comes first because a one-character ID has no id[1].
  return id.size() == 2 && (id[0] == 'E' || id[0] == 'e') && (id[1] == 'Q' || id[1] == 'q');
}

}  // namespace ky
