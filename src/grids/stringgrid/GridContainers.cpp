/*
 * Serves the windows that hold grids: it reads and writes zoom texts, works out heading kinds,
 * copies menus into plain item lists, remembers toolbar styles per form class and keeps the list
 * of open windows. The functions that refresh or reset grids walk that list, so they reach a
 * window only between RegisterGridContainer and UnregisterGridContainer. The list holds plain
 * pointers and owns nothing; a window has to unregister before it is destroyed.
 */
#include "grids/stringgrid/GridContainers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/FieldNumbers.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "ui/EditionCommands.h"

namespace ky {

namespace {

double RoundToSignificant(double value, int digits) {
  if (value == 0 || !std::isfinite(value)) return value;
  const double magnitude = std::floor(std::log10(std::fabs(value))) + 1;
  const double scale = std::pow(10.0, digits - magnitude);
  return std::round(value * scale) / scale;
}

}  // namespace

std::optional<double> KyZoomFactorFromText(std::string_view text) {
  std::string cleaned;
  for (char c : text)
    if (c != '%') cleaned += c;
  const std::optional<double> percent = StrictRealText(cleaned);
  if (!percent) return std::nullopt;
  // The factor is kept between 2% and 1600%: "87.5%" gives 0.875, "0" gives 0.02 and "5000" gives
  // 16.
  return std::clamp(RoundToSignificant(*percent / 100.0, 4), 0.02, 16.0);
}

std::optional<double> KyZoomChange(std::string_view text, double current) {
  const std::optional<double> factor = KyZoomFactorFromText(text);
  // The shown text is rounded, so entering it again should not count as a change: 0.33333 is shown
  // as 33.33%, which reads back as 0.3333, within the tolerance of about 0.000033.
  if (!factor || std::fabs(*factor - current) <= 1e-4 * *factor) return std::nullopt;
  return factor;
}

std::string KyZoomText(double factor) {
  char buffer[32];
  // The g format drops trailing zeros, so 0.875 becomes "87.5%" and 1 becomes "100%". It would
  // switch to an exponent from 10000 on, but the largest factor read from a text, 16, gives 1600.
  std::snprintf(buffer, sizeof buffer, "%.4g%%", RoundToSignificant(factor * 100.0, 4));
  return buffer;
}

// The kind holds two choices in one number: the heading is 0 or 1, and 2 is added while the key
// fields button is down. Kind 1 becomes 3 when it goes down and 1 again when it comes up; a kind
// already in the wanted state is returned unchanged.
int KyHeadingKindAfterKeyFields(int kind, bool down) {
  if (down && kind < 2) return kind + 2;
  if (!down && kind > 1) return kind - 2;
  return kind;
}

// Replaces the heading part and keeps the 2 for key fields: kind 2 with index 1 gives 3.
int KyHeadingKindAfterHeading(int kind, int index) { return index + (kind >= 2 ? 2 : 0); }

std::vector<std::pair<std::string, TKyObject*>> KyFilterBarDeviceEntries(const std::vector<TKyObject*>& objects) {
  std::vector<std::pair<std::string, TKyObject*>> entries;
  // Beyond the limit the list is empty, not cut short.
  if (objects.size() > KyFilterBarDeviceLimit) return entries;
  for (TKyObject* object : objects)
    if (object) entries.emplace_back(object->GetDescription(0, false), object);
  // Objects with equal descriptions keep the order they came in.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

bool KyListFiltersDirectly(int filterCount) { return filterCount >= 1 && filterCount <= 10; }

std::string KyFilterNameForType(const std::string& name, const std::string& typeName, bool otherType) {
  return otherType ? "<" + typeName + ">" + name : name;
}

// ---- Mirrors ----

namespace {

bool Listed(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The group flag remembers a separator until the next item that is really added. Several
// separators in a row, or separators around hidden items, therefore start one group and leave no
// empty ones.
void Mirror(const TKyMenuItem& menu, std::vector<TKyMirroredItem>& out, const TKyMirrorOptions& options,
            bool& group) {
  for (const auto& child : menu.Items()) {
    if (!child->Visible || !KyEditionCommands().OffersMenuItem(child->Key)) continue;
    if (child->IsSeparator() || TrimBlankView(std::u16string_view(child->Caption)) == u"-") {
      group = true;
      continue;
    }
    if (Listed(options.Exclude, child->Key)) continue;
    // The lists apply to submenus as well: one that is excluded, or not named in a non-empty
    // Include, takes its children with it even if those are listed.
    if (!options.Include.empty() && !Listed(options.Include, child->Key)) continue;
    // An item that has both children and a command is copied as a plain command, without its
    // children.
    if (child->Count() == 0 || child->Command) {
      TKyMirroredItem item;
      item.Caption = child->Caption;
      // A plain pointer into the menu, so the menu has to outlive the mirrored items.
      item.Source = child.get();
      item.Enabled = child->Enabled;
      item.BeginGroup = group;
      group = false;
      out.push_back(std::move(item));
    } else if (options.Nest) {
      TKyMirroredItem item;
      item.Caption = child->Caption;
      item.Enabled = child->Enabled;
      item.SubMenu = true;
      item.BeginGroup = group;
      group = false;
      // A submenu starts with a flag of its own, so its first item begins a group and its
      // separators do not affect the outer list.
      bool inner = true;
      Mirror(*child, item.Items, options, inner);
      out.push_back(std::move(item));
    } else {
      // Without nesting, the children join the outer list and share its flag, so a separator at
      // the end of the submenu still splits off the next outer item.
      Mirror(*child, out, options, group);
    }
  }
}

}  // namespace

void KyMirrorMenuItems(const TKyMenuItem& menu, std::vector<TKyMirroredItem>& out, const TKyMirrorOptions& options) {
  bool group = true;
  Mirror(menu, out, options, group);
}

// ---- Toolbar layouts ----

std::optional<TKyContainerBarStyles> TKyContainerLayouts::Find(std::string_view formClass) const {
  for (const auto& [name, styles] : entries_)
    if (name == formClass) return styles;
  return std::nullopt;
}

TKyContainerBarStyles TKyContainerLayouts::StylesAtCreation(std::string_view formClass,
                                                            const TKyContainerBarStyles& defaults) const {
  return Find(formClass).value_or(defaults);
}

void TKyContainerLayouts::Store(std::string_view formClass, TKyContainerBarStyles shown,
                                std::uint8_t defaultToolbar) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == formClass; });
  const bool isNew = it == entries_.end();
  // The result of insert replaces the iterator, since adding an entry can invalidate the one found
  // before.
  if (isNew) it = entries_.insert(entries_.end(), {std::string(formClass), TKyContainerBarStyles{}});
  // A toolbar value of 0 does not overwrite: a known class keeps its stored value and a new one
  // gets the default. The other styles are taken as shown.
  if (shown.Toolbar == 0) shown.Toolbar = isNew ? defaultToolbar : it->second.Toolbar;
  it->second = shown;
}

TKyContainerLayouts& KyContainerFormDefaults() {
  static TKyContainerLayouts layouts;
  return layouts;
}

TKyContainerSearchSettings& KyContainerSearch() {
  static TKyContainerSearchSettings settings;
  return settings;
}

// ---- Open windows ----

namespace {

std::vector<IKyGridContainer*>& Containers() {
  static std::vector<IKyGridContainer*> containers;
  return containers;
}

}  // namespace

IKyGridContainer* GridContainerOf(const TKyStringGrid* grid) {
  if (!grid) return nullptr;
  for (IKyGridContainer* container : OpenGridContainers()) {
    // The grid is only compared by address here and never dereferenced.
    const std::vector<TKyStringGrid*> grids = container->ContainedGrids();
    if (std::find(grids.begin(), grids.end(), grid) != grids.end()) return container;
  }
  return nullptr;
}

void IKyGridContainer::RefreshGrids() {
  for (TKyStringGrid* grid : ContainedGrids())
    if (grid) grid->RefreshDisplay();
}

void RegisterGridContainer(IKyGridContainer* container) {
  auto& list = Containers();
  // Null and a window already listed are ignored; a second entry would make each walk visit the
  // window twice.
  if (container && std::find(list.begin(), list.end(), container) == list.end()) list.push_back(container);
}

void UnregisterGridContainer(IKyGridContainer* container) {
  auto& list = Containers();
  list.erase(std::remove(list.begin(), list.end(), container), list.end());
}

std::vector<IKyGridContainer*> OpenGridContainers() { return Containers(); }

// Each walk takes a copy: a refresh may open or close a window.
void NotifyAllForms() {
  for (IKyGridContainer* container : OpenGridContainers()) {
    const auto& now = Containers();
    // The copy may hold a window that an earlier refresh closed, so each pointer is looked up in
    // the live list before it is used. Windows opened during the walk are not visited.
    if (std::find(now.begin(), now.end(), container) != now.end()) container->RefreshGrids();
  }
}

void ReinitializeAllGrids() {
  for (IKyGridContainer* container : OpenGridContainers())
    for (TKyStringGrid* grid : container->ContainedGrids())
      if (grid) grid->MarkRecordsChanged();
}

void RefreshAllGridData() {
  for (IKyGridContainer* container : OpenGridContainers()) {
    // A window a refresh before it closed is passed over.
    const auto& now = Containers();
    if (std::find(now.begin(), now.end(), container) == now.end()) continue;
    for (TKyStringGrid* grid : container->ContainedGrids()) {
      if (!grid) continue;
      grid->MarkRecordsChanged();
      grid->RefreshData();
    }
  }
}

void RefreshGridsWithLayout(const TKyObject* layout) {
  if (!layout) return;
  for (IKyGridContainer* container : OpenGridContainers())
    for (TKyStringGrid* grid : container->ContainedGrids()) {
      TKyStringGridCust* own = grid ? grid->Layout() : nullptr;
      // Compares addresses, not names: a grid over a different layout object of the same name is
      // left alone.
      if (!own || static_cast<const TKyObject*>(own) != layout) continue;
      grid->SetDefaultData(*own);
      grid->RefreshDisplay();
    }
}

void ForgetGridLayout(const TKyObject* layout) {
  if (!layout) return;
  for (IKyGridContainer* container : OpenGridContainers())
    for (TKyStringGrid* grid : container->ContainedGrids())
      if (grid && grid->Layout() && static_cast<const TKyObject*>(grid->Layout()) == layout) grid->TakeOwnLayout();
}

}  // namespace ky
