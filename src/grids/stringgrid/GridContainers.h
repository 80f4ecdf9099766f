// The rules of the windows that host record grids behind one set of toolbars: the zoom box,
// the column-heading kind that "Highlight Key Fields" and "Headings" share, how the
// "Filter" drop-down lists a type's advanced filters, the toolbar layout each window class
// keeps while the program runs, and the list of open grid windows through which case-wide
// changes refresh every grid (NotifyAllForms and its kin). No widgets here: the windows of
// the front end register themselves and follow these rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "objects/GridLayoutContainer.h"

namespace ky {

class IKyColorKeyWindow;
class TKyObject;
class TKyStringGrid;

// ---- Zoom ----
// The factor a zoom text asks for: the text without "%" read as a percentage, rounded to 4
// significant digits and held within 0.02 ... 16; nothing for a text that is no number.
std::optional<double> KyZoomFactorFromText(std::string_view text);
// The new factor to apply to a grid showing Current, or nothing when the text is no number
// or the change is within 1e-4 of the new factor.
std::optional<double> KyZoomChange(std::string_view text, double current);
// The zoom box text: the factor times 100 to 4 significant digits and "%".
std::string KyZoomText(double factor);

// ---- Column headings ----
// The heading kind (0 to 3): bit 0 variable-name headings, bit 1 highlighted key fields.
int KyHeadingKindAfterKeyFields(int kind, bool down);
// Choosing heading Index (0 normal, 1 variable names) keeps the key-field highlighting.
int KyHeadingKindAfterHeading(int kind, int index);

// ---- The "Filter" drop-down ----
// A record class with 1 to 10 advanced filters has them listed directly; with more (or
// none) they sit in the class's own sub-menu.
bool KyListFiltersDirectly(int filterCount);
// The name that applies a filter of another type than the grid's record class.
std::string KyFilterNameForType(const std::string& name, const std::string& typeName, bool otherType);

// ---- The filter bar ----
// The "Filter Objects" list of a device filter: the objects by their descriptions, sorted;
// empty when there are more than KyFilterBarDeviceLimit of them.
inline constexpr std::size_t KyFilterBarDeviceLimit = 1000;
std::vector<std::pair<std::string, TKyObject*>> KyFilterBarDeviceEntries(const std::vector<TKyObject*>& objects);

// ---- Drop-downs mirroring a grid's local menu ----
class TKyMenuItem;
struct TKyMirroredItem {
  std::u16string Caption;
  // The menu item whose command the entry runs (null for a sub-menu).
  const TKyMenuItem* Source = nullptr;
  bool Enabled = true;
  // A group separator goes before the entry.
  bool BeginGroup = false;
  bool SubMenu = false;
  std::vector<TKyMirroredItem> Items;
};
struct TKyMirrorOptions {
  // Sub-items become sub-menus (else they are flattened into the same list).
  bool Nest = false;
  std::vector<std::string> Exclude;
  // When not empty, only these keys are taken.
  std::vector<std::string> Include;
};
// Appends the visible children of Menu: a "-" child starts a new group (so does the first
// entry); an item without sub-items, or with a command, becomes an entry; one with sub-items
// a sub-menu (Nest) or its items in line.
void KyMirrorMenuItems(const TKyMenuItem& menu, std::vector<TKyMirroredItem>& out, const TKyMirrorOptions& options);

// ---- Toolbar layout per window class ----
// Docking styles of the three bars: 0 hidden, 1 left, 2 top, 3 right, 4 bottom.
struct TKyContainerBarStyles {
  std::uint8_t Toolbar = 2;
  std::uint8_t SearchBar = 0;
  std::uint8_t FilterBar = 0;
  bool operator==(const TKyContainerBarStyles&) const = default;
};

// The layouts of the window classes while the program runs (never stored in a file).
class TKyContainerLayouts {
 public:
  // The saved styles of the class, or nothing.
  std::optional<TKyContainerBarStyles> Find(std::string_view formClass) const;
  // What a new window of the class applies: the saved styles or the class's defaults.
  TKyContainerBarStyles StylesAtCreation(std::string_view formClass, const TKyContainerBarStyles& defaults) const;
  // A bar changed: the styles of the visible bars (0 for a hidden one) are stored. The
  // toolbar cannot be hidden: when it came out 0, the saved toolbar style stays
  // (DefaultToolbar for a new entry).
  void Store(std::string_view formClass, TKyContainerBarStyles shown, std::uint8_t defaultToolbar);
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::pair<std::string, TKyContainerBarStyles>> entries_;
};
// The one instance of the process.
TKyContainerLayouts& KyContainerFormDefaults();

// Process-wide search settings shared by every grid window while the program runs.
struct TKyContainerSearchSettings {
  std::string Text;
  int ByColumns = 0;
  bool MatchCase = false, EntireCellsOnly = false, IgnoreFilters = false, AllFields = false;
};
TKyContainerSearchSettings& KyContainerSearch();

// ---- Open grid windows ----
class IKyGridContainer {
 public:
  virtual ~IKyGridContainer() = default;
  // Every grid on the window itself (a window nested in it lists its own).
  virtual std::vector<TKyStringGrid*> ContainedGrids() const = 0;
  // Every grid is redisplayed.
  virtual void RefreshGrids();
  // The window's colour key for the contour colouring of a grid column; null when it keeps
  // none.
  virtual IKyColorKeyWindow* GridColorKey() { return nullptr; }
};

// Windows register while they are open (the first registered is the oldest).
void RegisterGridContainer(IKyGridContainer* container);
void UnregisterGridContainer(IKyGridContainer* container);
std::vector<IKyGridContainer*> OpenGridContainers();
// The open window that holds the grid itself; null when none does.
IKyGridContainer* GridContainerOf(const TKyStringGrid* grid);

// RefreshGrids on every open grid window.
void NotifyAllForms();
// Every grid of every open window reloads its records at its next refresh.
void ReinitializeAllGrids();
// Every grid of every open window reloads its records and shows their values as they are now
// (after a power flow, a paste or a file read), keeping its layout as it shows it.
void RefreshAllGridData();
// Every grid that shows through Layout goes back to the layout's default columns.
void RefreshGridsWithLayout(const TKyObject* layout);
// Every grid of the open containers that shows through the layout takes one of its own.
void ForgetGridLayout(const TKyObject* layout);

// The notices the case-wide records send, answered through the open windows; the two
// explorer notices go to the hook when one is set.
class TKyGridContainerNotices : public IKyDisplayNotices {
 public:
  void RefreshAllGridForms() override { NotifyAllForms(); }
  void RefreshGridsWithLayout(const TKyObject* layout) override { ky::RefreshGridsWithLayout(layout); }
  void LayoutGoing(const TKyObject* layout) override { ky::ForgetGridLayout(layout); }
  void UserDefinedDisplaysLoaded() override {
    if (ExplorersChanged) ExplorersChanged();
  }
  void RebuildUserDefinedBranches() override {
    if (ExplorersChanged) ExplorersChanged();
  }
  void RemoveFromRecent(const TGUINodeObject* node) override {
    if (NodeRemoved) NodeRemoved(node);
  }
  std::function<void()> ExplorersChanged;
  std::function<void(const TGUINodeObject*)> NodeRemoved;
};

}  // namespace ky
