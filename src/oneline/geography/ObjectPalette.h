// Object palettes: the case's buses, substations, areas or zones split into those a case
// diagram shows ("Displayed") and those it does not ("All Undisplayed"), with the neighbours
// of the chosen element split the same way. A name dragged from an undisplayed list and
// dropped on the diagram becomes a symbol there with the default drawing values, and the
// element moves to the displayed side; deleting a symbol or the element itself updates the
// lists. Plain C++; the tool window is in forms/.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "oneline/autoinsert/AutoInsertDialogValues.h"
#include "ui/Persistent.h"

namespace ky {

class TKyForm;
class TKyObject;
class TKyObjectClass;
class TNWin;
class TPowerSystem;
class TScreenObject;

enum class TPaletteKind : std::uint8_t { Bus, Substation, Area, Zone };

struct TPaletteEntry {
  std::string Text;
  TKyObject* Element = nullptr;
  bool operator==(const TPaletteEntry&) const = default;
};
using TPaletteList = std::vector<TPaletteEntry>;

class TObjectPalette : private IReferenceNotificationSubscriber {
 public:
  TObjectPalette(TNWin& window, TPowerSystem& ps, TPaletteKind kind);
  ~TObjectPalette() override;
  TObjectPalette(const TObjectPalette&) = delete;
  TObjectPalette& operator=(const TObjectPalette&) = delete;

  TPaletteKind Kind() const { return kind_; }
  TPowerSystem& Case() const { return ps_; }
  TNWin* Window() const { return window_; }
  const TKyObjectClass& ElementClass() const;

  // Rebuilds every list from the window's symbols; keeps the displayed selection when it is
  // still listed, else selects the first undisplayed element and shows its neighbours.
  void Refresh();
  // Shows the neighbours of the element (none: clears them).
  void ShowNeighbors(TKyObject* element);
  // Selects the element when it is displayed (with its neighbours).
  void SelectElement(TKyObject* element);
  // A symbol of the element was placed (by a drag from the palette or otherwise).
  void ObjectInserted(TKyObject* element, bool byDrag);
  // The element left the diagram (Keep) or the case.
  void ElementRemoved(TKyObject* element, bool keep);
  // A display object of the window is being deleted.
  void ScreenObjectRemoved(const TScreenObject& object);
  // The window goes: the palette forgets it.
  void WindowClosing() { window_ = nullptr; }

  // The element a display object of the palette's kind shows, or null.
  TKyObject* ElementOfDisplayObject(const TScreenObject& object) const;
  std::string ElementText(const TKyObject& element) const;
  bool IsNeighbor(const TKyObject& element, const TKyObject& other) const;
  // The number of the dragged element, 0 when none.
  std::int32_t DraggedKey() const;
  // The first symbol of the element on the window.
  TScreenObject* FirstSymbolOf(const TKyObject* element) const;
  // A bus palette over a case with multi-section lines while the program-wide option is on:
  // the lines' internal buses are listed nowhere, and a line's section lists the line's far
  // end ("... (MSLine)") as the neighbour of an end bus.
  bool ExcludesInternalBuses() const;

  // The symbol dropped at the world point for the dragged element: placed with the
  // default drawing values (its dialog first when asked; cancelling it places nothing),
  // then listed as displayed. A bus or substation is followed, in the same undo step, by the
  // automatic insertion the program-wide options ask for. Null when nothing was placed.
  TScreenObject* DropDragged(TKyForm& window, double x, double y, bool showDialog);

  // An advanced filter of the element class (none: every element; buses and substations
  // then follow the area/zone display filter).
  const TKyObject* Filter = nullptr;
  bool ShowDialogAfterInsert = false;
  bool AutoZoomWhenPanning = true;

  TPaletteList Displayed, DisplayedNeighbors, UndisplayedNeighbors, AllUndisplayed;
  std::vector<std::string> History;
  TKyObject* SelectedDisplayed = nullptr;
  TKyObject* SelectedUndisplayed = nullptr;
  TKyObject* Dragged = nullptr;
  bool DragFromNeighbors = false;

 private:
  void ElementFreed(TKyPersistentObject* controller) override;
  std::vector<TKyObject*> Elements() const;
  bool PassesFilter(const TKyObject& element) const;
  TKyObject* ElementOfBus(const TKyObject* bus) const;
  void Watch(TKyObject* element);
  std::set<const TKyObject*> ExcludedInternalBuses() const;

  TNWin* window_;
  TPowerSystem& ps_;
  TPaletteKind kind_;
  std::set<const TKyObject*> marks_;
  std::set<TKyObject*> watched_;
};

// The program-wide palette options, kept for the session (the values below are the start
// values). The two automatic-insertion options belong to the bus and substation palettes and
// decide what is drawn around each bus or substation dropped from a palette.
struct TPaletteOptions {
  // The bus palette's option: leave the internal buses of multi-section lines out.
  bool ExcludeMSLineInternalBuses = false;
  // Lines to the symbols next to each dropped symbol (used while the option below is off).
  bool AutoInsertLinesAfterEachInsertion = true;
  // Lines, generators, loads and switched shunts around each dropped symbol.
  bool AutoInsertLinesGensLoadsShunts = true;
};
TPaletteOptions& KyPaletteOptions();

// The "lines after each insertion" item can be changed only while the combined one is off.
bool LinesAfterEachInsertionEnabled(const TPaletteOptions& options);
// What runs after a dropped bus or substation: the combined insertion when its option is on,
// else the lines when theirs is, else nothing.
std::optional<TAutoInsertCommand> AutoInsertAfterDrop(const TPaletteOptions& options);
// Clears the window's selection and selects the symbol with the bus and substation symbols of
// the buses joined to its buses by a branch.
void SelectWithConnected(TKyForm& window, TScreenObject& symbol);
// After a bus or substation symbol was dropped from a palette: the symbol and the symbols
// connected to it are selected and the insertion of the options runs on that selection
// alone. Nothing (and the selection untouched) when both options are off.
TAutoInsertCounts AutoInsertAroundDropped(TKyForm& window, TScreenObject& symbol, const TPaletteOptions& options);

// The "Search For..." chooser's entries: every displayed element, then every undisplayed one,
// that meets the chooser's filter (none: all), by its description (name first with NameFirst,
// else number first) followed by " : Displayed" or " : Undisplayed".
struct TPaletteSearchEntry {
  std::string Text;
  TKyObject* Element = nullptr;
};
std::vector<TPaletteSearchEntry> PaletteSearchEntries(const TObjectPalette& palette, const TKyObject* filter,
                                                      bool nameFirst);
// A chosen entry: the element is selected among the displayed (with its neighbours) when it
// is listed there, else among the undisplayed (with its neighbours).
void ChoosePaletteSearchEntry(TObjectPalette& palette, TKyObject* element);

// The palette text export: one undisplayed item a line.
std::string PaletteUndisplayedText(const TObjectPalette& palette);

}  // namespace ky
