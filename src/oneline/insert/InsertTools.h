// Drawing a case diagram by hand: the insert tool the user picked on the main window turns
// the next left press on a case diagram into the insertion of its object at the press, in
// one undo group (none for the zoom tools and the closest facilities). The routines place
// element symbols (buses, generators, loads, switched shunts, breakers), drawn symbols and
// background graphics (lines, rectangles, ellipses, arcs, measure lines, text) and open the
// new object's dialog through the hooks the front end installs; without hooks (scripts,
// automation) each takes its defaults. Cancel takes the new object out without a trace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "oneline/ScreenObject.h"
#include "oneline/insert/Conversions.h"

namespace ky {

class TKyForm;
class TScreenObject;
class TBus;
class TBusObject;

// Which session field a case information memo shows, and whether its name heads it.
struct TKyCaseMemoChoice {
  std::uint16_t Field = 1005;  // the case description
  bool ShowHeader = true;
};

// What the insertion asks of the front end. An empty hook answers OK with the defaults.
struct TKyInsertionHooks {
  // The dialog of a new symbol (its options page): true on OK.
  std::function<bool(TKyForm& window, TScreenObject& symbol)> SymbolDialog;
  // The closest facilities to the point (world units) of the window, shown modal.
  std::function<void(TKyForm& window, double x, double y)> ClosestFacilities;
  // The memo dialog of a new case information memo; none on Cancel (field 0: none named).
  std::function<std::optional<TKyCaseMemoChoice>(TKyForm& window)> CaseInfoMemo;
  // The picture file to place and the filter it was chosen under (1 all, 2 bitmaps, 3
  // icons, 4 enhanced metafiles, 5 metafiles, 6 JPEG, 7 GIF); none on Cancel. Without the
  // hook no picture is placed.
  std::function<std::optional<std::string>(TKyForm& window, int& filterIndex)> ChoosePicture;
};
TKyInsertionHooks& KyInsertionHooks();

// The tool codes the click dispatch takes: 2 and 7 to 74.
bool IsDispatchedToolCode(int code);

// The press on the window while the tool of the code is armed. False when the ordinary mouse
// handling is to go on with this very press (a right or middle press, which also drops the
// tool, and the tools whose object the ordinary handling then draws vertex by vertex).
bool HandleToolClick(TKyForm& window, int code, TKyMouseButton button, std::uint32_t shift, int px, int py);

// Installs the dispatch on the case diagrams (start-up calls it, as the tests do).
void RegisterOnelineInsertion();

// ---- The routines (the window's last click point is where they place) ----
// Each answers the object it placed and left on the window (null: none, or cancelled).
// A bus symbol linked to the bus number given (0: none; the dialog asks). A case at the
// fixed capacity of buses is refused with its message.
TBusObject* InsertBusSymbol(TKyForm& window, std::int32_t busNumber);
// Generator, load and switched shunt symbols: which device of the nearest bus or substation
// the symbol shows (kind 1 generator, 2 load, 3 switched shunt).
TScreenObject* InsertDeviceSymbol(TKyForm& window, int kind);
// A substation (kind 0), area (1) or zone (2) symbol of 20 by 10 whose dialog names its
// group; areas and zones remember their size for the next one.
TScreenObject* InsertGroupSymbol(TKyForm& window, int kind);
// A bus field with the prefix of three blanks and the digits of the last bus field placed
// (which it then keeps for the next one), styled by its bus's kV after its dialog.
TScreenObject* InsertBusField(TKyForm& window);
// Fields of elements, placed at the click snapped to the grid: kind 1 generator, 2 load,
// 3 switched shunt, 4 AC line, 5 transformer ("Tap", 6 digits, 2 decimals), 6 series
// capacitor, 7 substation. Bus-like fields and line fields start with the digits of the last
// one of their family placed and keep theirs for the next; styled at their record's kV.
TScreenObject* InsertElementField(TKyForm& window, int kind);
// Fields of groups at the click: kind 1 area, 2 zone, 3 super area, 4 owner (the bus digits).
TScreenObject* InsertGroupField(TKyForm& window, int kind);
// A link with an empty text at the click: to another oneline, or (Document) to a document,
// in the window's default font underlined.
TScreenObject* InsertLink(TKyForm& window, bool document);
// A breaker on the branch symbol at the click.
TScreenObject* InsertBreakerSymbol(TKyForm& window);
// A text object after its text dialog; removed when the text stays empty.
TScreenObject* InsertText(TKyForm& window);
// Background rectangle (shape 0), ellipse (1) and arc (2) of 10 pixels, then sized by the
// press that made them.
TScreenObject* InsertBackgroundShape(TKyForm& window, int shape);
// The line drawn vertex by vertex: background line (kind 0), measure line (1), AC line (2),
// transformer (3), series capacitor (4), multi-section line (5), DC line (6), interface (7),
// the line that selects the objects it encloses (8).
TScreenObject* InsertDrawnLine(TKyForm& window, int kind);

// Super area (kind 0), owner (1), injection group (2) and three-winding transformer (3)
// symbols of 20 by 10, styled by the defaults at kV 0, named by their dialog.
TScreenObject* InsertSubsystemSymbol(TKyForm& window, int kind);
// Fields of DC lines (kind 1) and multi-section lines (2) with the line digits, of the
// interface drawn nearest (3), of any record (4), of the oneline (5) and of supplemental
// data (6).
TScreenObject* InsertObjectField(TKyForm& window, int kind);
// A pie chart of an element or group of the kind (TElementPieChartGaugeObject::TKind) at
// the click: the size all of them share (15 when none is stored; 50 for generators, areas,
// super areas and zones when it is not above 0), kept after OK.
TScreenObject* InsertElementPieChart(TKyForm& window, int kind);
// On the branch at the click: its pie chart (kind 0), flow arrow (1), the pie of a
// multi-section line (2); or (3) an interface pie named after the interface nearest. Branch
// pies start at the pie size of the branch's kV (10 without one) and keep theirs after OK.
TScreenObject* InsertBranchPieChart(TKyForm& window, int kind);
// A gauge of the nearest bus (at most 7.5 high, a fifth as wide) or of the branch at the
// click (its MVA limit the maximum, 100 without a branch).
TScreenObject* InsertGauge(TKyForm& window, bool line);
// A text box at the click whose lines are edited in place on the release of the press.
TScreenObject* InsertTextBox(TKyForm& window);
// A case information memo box of the field its dialog names; nothing when it is cancelled
// or names none.
TScreenObject* InsertCaseInfoMemo(TKyForm& window);
// A picture from a file at the click: its kind from the extension or the filter (as the
// hook's filter indexes); a missing file, an unknown kind or unreadable bytes are told and
// place nothing. -1 for an unknown kind.
int PictureKindOfFile(const std::string& path, int filterIndex);
TScreenObject* InsertPictureFile(TKyForm& window, const std::string& path, int filterIndex);
// The picture file the front end's chooser names (nothing without it or on Cancel).
TScreenObject* InsertPicture(TKyForm& window);

// A picture from another program (its bitmap bytes) at the last click on the background
// level, as one undo step; null when the bytes are no picture or more than a record may
// carry (nothing changes then).
TScreenObject* InsertPictureBytes(TKyForm& window, std::vector<std::uint8_t> bitmap);

// A drawn shape becomes a bus symbol placed as given: the bus options dialog names its bus;
// on OK the shape goes and the linked symbol gets its default fields, all in one undo
// group; Cancel leaves the diagram as it was. A case at the fixed capacity of buses is
// refused with its message.
TBusObject* ConvertShapeToBus(TKyForm& window, TScreenObject& shape, const TKyBusPlacement& at);
// The selection's current object, a background line, rectangle or ellipse, to a bus (the
// placing rules of Conversions.h; a line's thickness counts in pixels); null otherwise.
TBusObject* ConvertSelectedShapeToBus(TKyForm& window);
// The same to a grey substation symbol of the shape's box whose dialog names its
// substation; OK keeps it with its default fields at the substation's highest kV.
TScreenObject* ConvertShapeToSubstation(TKyForm& window, TScreenObject& shape, const TKyBoxPlacement& at);
TScreenObject* ConvertSelectedShapeToSubstation(TKyForm& window);
// The selection's current background line to a transmission line symbol on its vertices,
// linked to the buses drawn at its ends; asked whether it shows breakers, pies and the
// default fields; its dialog's OK replaces the line (one undo group), Cancel leaves the
// line. Null when the current object is no background line or on Cancel.
TScreenObject* ConvertBackgroundLineToACLine(TKyForm& window);

// After a line tap: the selected symbols (those of the tapped line) go, a bus symbol of the
// tap bus is placed at the point, styled by its kV and moved off the line by half of a
// quarter of the end bus symbols' larger sides (by its orientation), and the lines among it
// and the two end buses are inserted automatically; one undo group.
TBusObject* InsertTapBusSymbol(TKyForm& window, std::int32_t fromBus, std::int32_t toBus, std::int32_t tapBus,
                               double x, double y);

// Merging buses: where the symbol of the bus that stays goes, measured on the selected bus
// symbols before the merge (half their mean larger side, their mean position, their bus
// numbers); none selected: no numbers.
struct TKyMergedBusPlace {
  double Size = 0, X = 0, Y = 0;
  std::vector<std::int32_t> Numbers;
};
TKyMergedBusPlace MeasureMergedBusSymbols(const TKyForm& window);
// After the merge, without undo records: every symbol keyed to a merged bus number goes, a
// bus symbol of the bus that stays is placed there (styled by its kV, moved by half the size
// by its orientation, with its default fields), the symbols of its branches are drawn again
// to the far buses shown, and its generators, loads and switched shunts are inserted
// automatically. Null without numbers.
TBusObject* InsertMergedBusSymbol(TKyForm& window, const TKyMergedBusPlace& place, TBus& merged);

// "Convert AC Line to Background Line": every selected transmission line symbol (with
// OnlyUnlinked those without a branch; SelectAllFirst selects every object first) becomes a
// background line on the same vertices (at its own stack level when Level is below 0), in
// one undo group; the symbols go through the window's confirmed delete, and a refused
// delete takes the new lines back. Answers how many were converted.
int ConvertACLinesToBackground(TKyForm& window, bool selectAllFirst, bool onlyUnlinked, int level);

// Insert Connected on the selection's current symbol, a linked bus symbol: a bus symbol for
// every bus next to it that the window does not show yet, on a circle of twice the
// symbol's larger side around it (the first at 0 degrees, then evenly), linked and styled by
// its kV with its default fields, in one undo group; then with Lines the lines among them
// and with Devices also their generators, loads and switched shunts are inserted
// automatically. Answers how many bus symbols were made.
int InsertConnectedObjects(TKyForm& window, bool lines, bool devices);

// After a bus split: a bus symbol of the new bus beside the existing bus's first symbol (its
// shape, orientation, thickness and size, 1.2 of its width to the right when it points right,
// else 1.2 of its height up), styled by the new bus's kV with its default fields, both
// selected and the lines among them (the bus tie) inserted; one undo group. Null when the
// existing bus has no symbol (the selection is cleared either way).
TBusObject* AddSplitBusSymbol(TKyForm& window, const TBus& existing, const TBus& newBus);

// New buses in the rectangle of the two corners (world units): the graph of the buses around
// the selection's bus and substation symbols (the program's bus layout options) is laid out
// there; buses the window draws keep their symbols, the others get bus symbols at their
// laid-out places, styled by their kV with their default fields; then everything placed or
// kept is selected and the lines among them are inserted automatically; one undo group.
// Answers how many bus symbols were made.
int InsertBusesInRectangle(TKyForm& window, double x1, double y1, double x2, double y2);

}  // namespace ky
