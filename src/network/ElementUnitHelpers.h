// Small helpers that code all over the program calls through the element unit: logging
// without knowing whether the log exists, the error box with its optional halt, closing the
// program's output text files, the system beep, list comparators, initialisers of small
// records of the network matrices and the test for equivalent-branch circuit IDs.
//
// The log routines themselves (AddMessageToLog, AddColoredMessageToLog, AddMessageToLogEx,
// AppendToLastLogLine) are those of ui/LogSink.h; this unit adds the 8-bit overloads that
// element code uses and the nesting brackets.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky {

class TKyObject;

// ---- Message log (nothing without a log) ----

void AddMessageToLog(const std::string& text, bool updateDisplay);
void AddColoredMessageToLog(const std::string& text, std::int32_t color, bool updateDisplay);
// Source names who writes the line; the log keeps lines without their source.
void AddMessageToLogEx(const std::string& text, std::int32_t color, bool updateDisplay,
                       std::string_view source);
void AppendToLastLogLine(const std::string& text, bool updateDisplay);
// The lines added from now on are one group level deeper (shallower).
void IncLogNesting();
void DecLogNesting();

// ---- System beep ----

// The front end installs the beep (null removes it); without one the beep does nothing.
using TKyBeepFunction = void (*)();
TKyBeepFunction SetKyBeepFunction(TKyBeepFunction function);
// The default system beep.
void MessageBeep();

// ---- Error box and halt ----

// Shows Text in a message box with Caption when Level is 0 or more or Halt is set (with the
// beep when asked; under automation no box is shown). With Halt the output files are then
// closed and the halt is logged; the program does not end here: the answer true tells the
// caller to stop what it does and return. False when no halt was asked.
bool ShowErrorMessage(const std::string& text, const std::string& caption, bool beep, int level,
                      bool halt);

// The program's five output text files (opened by whoever writes them).
inline constexpr int KyOutputTextFileCount = 5;
std::array<std::ofstream, KyOutputTextFileCount>& KyOutputTextFiles();
// Closes the five output files (an unopened one is left alone), clears their error states
// and logs the closing text (key ":1" with Halt, ":2" without). The process is never ended
// here: with Halt the caller stops its work and returns.
void CloseOutputFilesAndHalt(bool halt);

// ---- Comparators (negative, 0 or positive) ----

// Ascending by the objects' numbers (their first primary key field, BusNum for buses); 0
// when either is null.
int CompareByNumber(const TKyObject* a, const TKyObject* b);
// Ascending by the number of the object each item refers to, then by the item's name
// (case-sensitive); 0 only for the same object and the same name. Items that refer to
// different objects of the same number keep a fixed order by object address.
int CompareByGroupNumberThenName(std::int32_t numberA, const void* objectA, std::string_view nameA,
                                 std::int32_t numberB, const void* objectB, std::string_view nameB);
// A curve point: its MW value first, then its second value.
struct TKyMWCurvePoint {
  double First = 0;
  double Second = 0;
};
// Ascending by the first value, then descending by the second; 0 when either is null or both
// values are equal.
int CompareCurvePoints(const TKyMWCurvePoint* a, const TKyMWCurvePoint* b);

// ---- Records of the network matrices ----

struct TKyIntegerBlock4 {
  std::array<std::int32_t, 4> Values{};
};
struct TKyIntegerBlock8 {
  std::array<std::int32_t, 8> Values{};
};
// One element of a sparse matrix row: its values, the next element of the row and three
// counters.
struct TKyMatrixElementRecord {
  double Real = 0;
  double Imaginary = 0;
  std::int32_t Column = 0;
  TKyMatrixElementRecord* Next = nullptr;
  std::array<std::int32_t, 3> Counters{};
};
TKyIntegerBlock4 InitIntegerBlock4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
TKyIntegerBlock8 InitIntegerBlock8(const std::array<std::int32_t, 8>& values);
TKyMatrixElementRecord InitMatrixElementRecord(double real, double imaginary, std::int32_t column);

// ---- Equivalent branches ----

// The ID cut to its first two characters is "99", "98" or "97", equals EquivText exactly,
// or is "EQ" in any case.
bool IsEquivalentCircuitID(std::string_view id, std::string_view equivText);

}  // namespace ky
