// The look of a multi-section line's diagram symbol as the multi-section line dialog's
// "Display Options" page shows and writes it: pixel thickness, the symbol's width across the
// line, the gap of the section devices, anchoring, whether the section buses and devices are
// drawn, one bus per vertex, and the segment the sections start at.
#pragma once

#include <optional>

namespace ky {

class TMSLine;
class TMSLineObject;
class TNWin;

struct TMSLineSymbolEntries {
  int Thickness = 0;       // PixelWidth
  double Size = 0;         // symbolsize: the scaled width
  int PercentLength = 0;   // SymbolPercentLength: the device gap in whole percent
  // StartSymbolSegment and its range: from 1 to the symbol's vertices - 1 (at least 2).
  int StartSegment = 1, MinSegment = 1, MaxSegment = 2;
  bool Anchored = false;         // anchored
  bool DrawBuses = false;        // DrawBuses: the section buses
  bool DrawSymbols = false;      // DrawSymbols: the section devices
  bool OneBusPerVertex = false;  // DrawOneBusPerVertex
};

// What the page changes. A value shown rounded (size, gap) or clamped into its range
// (thickness, gap, start segment) is written only when the user changed it, so an untouched
// page keeps the symbol's values exact.
struct TMSLineSymbolEdits {
  std::optional<int> Thickness;
  std::optional<double> Size;
  std::optional<int> PercentLength;
  std::optional<int> StartSegment;
  bool Anchored = false, DrawBuses = false, DrawSymbols = false, OneBusPerVertex = false;
};

// The symbol the dialog edits. NewSymbol: drawn just now and not yet saved; it takes the
// drawing defaults of its kind on loading and records nothing for undo (undoing its drawing
// removes it); a save clears the flag.
struct TMSLineSymbolLink {
  TMSLineObject* Symbol = nullptr;
  TNWin* Window = nullptr;
  bool NewSymbol = false;
};

// The first visible multi-section line symbol of the window linked to the line; null when none.
TMSLineObject* FindMSLineSymbol(const TNWin& window, const TMSLine& line);

// The drawing defaults of the symbol's kind for the lower nominal kV of the line's terminal
// buses (the symbol's key buses without a line).
void ApplyMSLineSymbolDefaults(TMSLineObject& symbol, const TMSLine* line);

// The symbol's values.
TMSLineSymbolEntries LoadMSLineSymbolEntries(const TMSLineObject& symbol);

// Keys the symbol to the line (from and to bus numbers, circuit and section count; zeros and
// an empty circuit without a line) and writes the edits, all in one undo group of its window,
// then links it again to its record. The symbol is no longer new afterwards.
void SaveMSLineSymbolEntries(TMSLineSymbolLink& link, const TMSLine* line, const TMSLineSymbolEdits& edits);

}  // namespace ky
