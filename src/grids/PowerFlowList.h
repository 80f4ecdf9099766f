// The power flow lists: the solved case read bus by bus as text. Each listed bus gives a
// block of lines: the bus line, its generators (not at buses of type 5 or more), loads,
// fixed shunt, switched shunts, branches, DC lines and multi-terminal DC converters. Every
// line is a record with a row code; its text is the record's BusPout field at that code, so
// the texts come from the element classes and the lists only choose, order and read them.
//
// TKyPoutStringGrid is the one-column grid of every listed bus (closing each block with the
// bus's mismatch line); TKyQuickPoutList collects the blocks of the buses the user asks for
// in a bounded line list and reads the lines back (the bus of a line, the n-th connection
// of a " TO" line), which the quick list window and its commands use.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grids/CaseGridPS.h"

namespace ky {

class TBus;
class TCircularListBoxGeneric;
class TMSLine;
class TPSElement;
class TTRLine;

// Row codes of the power flow lines.
namespace pout_code {
inline constexpr int Bus = 1;
inline constexpr int FixedShunt = 3;
inline constexpr int Closing = 19;
inline constexpr int FirstGen = 20;  // 20 + k: the k-th generator of the bus
inline constexpr int Load = 50;
inline constexpr int BranchFrom = 81;
inline constexpr int BranchTo = 82;
inline constexpr int DCRectifier = 121;
inline constexpr int DCInverter = 122;
inline constexpr int FirstMTDC = 131;  // 131 + k: converter k of a multi-terminal DC record
inline constexpr int SwitchedShunt = 150;
inline constexpr int MSLineFirst = 161;
inline constexpr int MSLineSecond = 162;
}  // namespace pout_code

// The element dialogs the lists open beside those of the element grids.
namespace case_dialog {
inline constexpr std::string_view BranchOptions = "Branch Options";
inline constexpr std::string_view MSLineOptions = "Multi-Section Line Options";
inline constexpr std::string_view MSLineInformation = "Multi-Section Line Information";
}  // namespace case_dialog

// One line of a block: the record and its row code.
struct TKyPoutLine {
  TKyObject* Record = nullptr;
  int Code = 0;
};

// The bus has a fixed shunt line: its stored G or B is above 1e-4 in magnitude.
bool KyBusHasFixedShunt(const TBus& bus);
// The multi-section line an AC branch at the bus is shown as: with the flag set, when the
// branch is an end section of its line, the line shows as one line (its sections are not
// mixed, or it asks to be shown so) and the bus is one of the line's two ends; else null.
TMSLine* KyPoutMSLineAt(const TTRLine& branch, const TBus& bus, bool showMSLines);
// The element lines of a bus block in their fixed order (no closing line).
std::vector<TKyPoutLine> KyBusPoutLines(TPowerSystem& ps, TBus& bus, bool showMSLines);
// The location of the BusPout field a line reads: the row code (0 for the lines of
// generators, loads and switched shunts, whose texts have one location).
int KyPoutFieldLocation(int code);
// The text of a line: the record's BusPout field at the line's location.
std::string KyPoutLineText(const TKyPoutLine& line);
// The bus a line stands at (the device's bus, the end of a branch, the converter's bus);
// null when there is none.
TBus* KyPoutLineBus(const TKyPoutLine& line);
// The bus at the other end of a branch or DC line line; null for any other line.
TBus* KyPoutLineOtherBus(const TKyPoutLine& line);
// The line's branch or multi-section line switched to the opposite of its status (a
// multi-section line: closed when open, open when closed or mixed), with the case's Y-bus
// updated when built. False for any other line.
bool KyTogglePoutLine(TPowerSystem& ps, const TKyPoutLine& line);

// ---- The grid ----

class TKyPoutStringGrid : public TKyStringGridPS {
 public:
  explicit TKyPoutStringGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr, int columnWidth = 75,
                             void* onelineForm = nullptr);

  std::string PasteID() const override { return "Pout Records"; }
  std::string DefaultFontName() const override { return "Courier New"; }
  int DefaultFontSize() const override;
  int DefaultRowHeight() const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The row numbers are not shown.
  void ApplyLayout(bool fillHeaders) override;
  void SetLocalMenuOptions() override;
  void AddLocalMenuItems() override;
  bool PrepareLocalMenu() override;
  int CellFieldLocation(int row, int col) const override;
  int BusIndexOfCell(int col, int row) const override;
  // Builds the bus order and the rows of every listed bus; the rows are never re-sorted.
  void RefreshData() override;
  void DoShowDialog() override;
  void DoFind() override;
  void GotoRecord(const TKyObject* record) override;

  // The line of a row (Record null outside 1..RowCount).
  TKyPoutLine LineOfRow(int row) const;
  int RowCodeOf(int row) const;
  // The listed buses in display order.
  const std::vector<TBus*>& BusOrder() const { return busOrder_; }
  // The first row of the bus's block; 0 when the bus is not listed.
  int FirstRowOfBus(const TBus* bus) const;
  // The bus block of the other end of the current row's branch or DC line comes into view
  // from its first line down; nothing on other rows.
  void GotoLinesOtherBus();
  void ShowBlockOfRow(int row);
  // The current row's branch or multi-section line to the opposite status; only that row
  // is rebuilt.
  void ToggleLineStatus();
  bool ShowMultiSectionLines() const { return showMSLines_; }
  void SetShowMultiSectionLines(bool show);
  // The window text the last refresh gave the grid.
  const std::u16string& GridText() const { return gridText_; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  void BuildBusOrder();
  std::vector<TBus*> busOrder_;
  std::vector<int> rowCodes_;  // 1-based
  bool showMSLines_ = true;
  std::u16string gridText_;
};

// ---- The quick list ----

class TKyQuickPoutList {
 public:
  static constexpr int MaxLines = 2000;
  // The lines go into the list (not owned); its maximum is set to 2000.
  TKyQuickPoutList(TPowerSystem& ps, TCircularListBoxGeneric& lines);

  TPowerSystem& Case() const { return *ps_; }
  TCircularListBoxGeneric& Lines() const { return *lines_; }
  bool ShowMultiSectionLines = true;

  // Appends the bus's block (its element lines, then the mismatch lines); the number of
  // lines appended.
  int AppendBusBlock(TBus& bus);
  // The closing lines of a block: the "Mismatch" line when the bus is not balanced within
  // the convergence tolerance (doubled in model mode 2), then one blank line.
  int AppendMismatchLine(TBus& bus);

  // The bus of a line: the nearest "BUS" line at or above it (its number in characters
  // 4-10), with the count of " TO" lines from there down to the line; null when none.
  TBus* BusOfLine(int lineIndex, int& toCount) const;
  // The n-th connection (1-based) of the bus as the list shows it: the element, and the
  // multi-section line when the branch shows as one; nulls when there is none.
  struct TConnectionOfLine {
    TPSElement* Element = nullptr;
    TMSLine* MSLine = nullptr;
  };
  TConnectionOfLine ConnectionOfLine(int lineIndex) const;
  // The bus numbered in characters 4-10 of a line (the far bus of a " TO" line, the bus of
  // a bus line); null when they hold no number of a bus.
  TBus* NumberedBusOfLine(int lineIndex) const;

  // The blocks of the buses whose numbers are in the range text, in table order. Between
  // buses Pump runs (pending window events); the run ends at the last bus, when Stop is
  // set, or when the case was replaced meanwhile (CaseStillValid answers false). False
  // when the text cannot be read.
  bool ShowBusRange(std::string_view rangeText, const std::function<void()>& pump,
                    const std::function<bool()>& caseStillValid);
  bool Running() const { return running_; }
  void RequestStop() { stop_ = true; }

 private:
  TPowerSystem* ps_;
  TCircularListBoxGeneric* lines_;
  bool running_ = false;
  std::atomic<bool> stop_ = false;
};

// The text of the mismatch line for P and Q in MW and Mvar ("Mismatch" and 19 blanks, P in
// 7.2, and with AC one blank and Q in 7.2).
std::string KyQuickMismatchLine(double p, double q, bool dc);

}  // namespace ky
