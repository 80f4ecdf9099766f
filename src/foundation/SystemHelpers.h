// Small system and numeric helpers: build date, processor feature flags, the cubic
// solver of the power flow, the find-by-number search over a sorted bus table, a doubly
// linked chain of integers, the removal of double quotes from short texts and the user's
// data folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/DateTime.h"

namespace ky {

class TBus;

// ---------------------------------------------------------------------------------------
// Services that the case fills in at start-up.

// The message log of the case: one line per call.
using TKyMessageLogFunction = void (*)(const std::string& Line);
void SetSystemHelpersMessageLog(TKyMessageLogFunction Function) noexcept;

// The number of a bus.
using TKyBusNumberFunction = int (*)(const TBus* Bus);
void SetBusNumberFunction(TKyBusNumberFunction Function) noexcept;
TKyBusNumberFunction GetBusNumberFunction() noexcept;

// ---------------------------------------------------------------------------------------
// Build date

// The time stamp of the resource directory of a Windows program file, read as an MS-DOS
// date and time. Empty when the file cannot be read, is not such a program file, has no
// resource section or holds no valid date there.
std::optional<TDateTime> GetFileBuildDate(const std::string& FileName);

// The build date of the running program as the locale's long month name, a blank, the
// day without leading zero, ", " and the four-digit year (for example "March 7, 2024").
std::string GetBuildDateText();

// ---------------------------------------------------------------------------------------
// Processor features

constexpr std::uint32_t kProcessorSSE = 1;
constexpr std::uint32_t kProcessorSSE2 = 2;
constexpr std::uint32_t kProcessorSSE3 = 4;

// The feature bits of the processor (kProcessorSSE, kProcessorSSE2, kProcessorSSE3),
// detected once on first use.
std::uint32_t& ProcessorFlags() noexcept;

// ---------------------------------------------------------------------------------------
// Cubic equation

struct TCubicRoots {
  // False when the equation is not a cubic (A = 0): X1 then holds the fallback 1.0 and
  // X2, X3 are 0.
  bool Solved = false;
  // True when there is one real root (X1) and a complex pair whose real part is X2 = X3.
  bool OneRealRoot = false;
  long double X1 = 0;
  long double X2 = 0;
  long double X3 = 0;
};

// Roots of A x^3 + B x^2 + C x + D = 0. With three real roots X1 is the root of smallest
// magnitude (a positive one below 1.5 preferred over a negative one). A = 0 is reported
// to the message log ("Solvecubic divide by zero - u set to 1.0") and not solved.
TCubicRoots SolveCubic(long double D, long double C, long double B, long double A);

// ---------------------------------------------------------------------------------------
// Bus table search

// Buses[0..Count-1] are buses in ascending order of number; results are 1-based
// positions. The index of the bus with this number, 0 when none; with InsertPos the
// position where Number belongs when no bus has it.
int FindBusIndexByNumber(int Number, int Count, TBus* const* Buses, bool InsertPos);
// The bus with this number, null when none.
TBus* FindBusByNumber(int Number, int Count, TBus* const* Buses);

// ---------------------------------------------------------------------------------------
// Chain of integers

struct TChainNode {
  std::int32_t Value = 0;
  TChainNode* Next = nullptr;
  TChainNode* Prev = nullptr;
};

// Links a new node holding Value after Tail and makes it the Tail. Null when memory
// cannot be obtained.
TChainNode* AppendChainNode(std::int32_t Value, TChainNode*& Tail);
// Unlinks and frees Node (Tail follows when Node was the tail); returns null.
TChainNode* RemoveChainNode(TChainNode* Node, TChainNode*& Tail);

// ---------------------------------------------------------------------------------------
// Texts

// Source with every '"' removed.
std::string RemoveDoubleQuoteChars(const std::string& Source);

// ---------------------------------------------------------------------------------------
// Folders

// The user's data folder: $XDG_DATA_HOME when that is an absolute path, else
// $HOME/.local/share; empty when neither is set.
std::string UserDataFolder();

}  // namespace ky
