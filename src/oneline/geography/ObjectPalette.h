// Object palettes: the case's buses, substations, areas or zones split into those a case
// diagram shows ("Displayed") and those it does not ("All Undisplayed"), with the neighbours
// of the chosen element split the same way. A name dragged from an undisplayed list and
// dropped on the diagram becomes a symbol there with the default drawing values, and the
// element moves to the displayed side; deleting a symbol or the element itself updates the
// lists. Plain C++; the tool window is in forms/.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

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

  // The symbol dropped at the world point for the dragged element: placed with the
  // default drawing values (its dialog first when asked; cancelling it places nothing),
  // then listed as displayed. Null when nothing was placed.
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

  TNWin* window_;
  TPowerSystem& ps_;
  TPaletteKind kind_;
  std::set<const TKyObject*> marks_;
  std::set<TKyObject*> watched_;
};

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
