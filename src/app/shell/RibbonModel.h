// The main window's commands as data and their state, without widgets.
//
// The data (resources/ribbon, built into the program) lists every command item with its kind,
// category, designed visibility, help context, places and caption, the groups (tool bars) and
// the tabs with their groups. The model holds each item's present state (enabled, visibility,
// down, caption, hint, text, item index and list) and the categories' flags; the rules of the
// ribbon (RibbonState.h) write it and the window shows it. Names of items, categories, groups
// and tabs are compared without regard to ASCII case.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

enum class TKyCommandKind { Button, Check, SubMenu, Combo, Spin, Color, List, Text, Progress };

struct TKyCommandData {
  std::string Name;
  TKyCommandKind Kind = TKyCommandKind::Button;
  std::string Category;
  int Visible = 2;      // 0 never, 1 only while customising, 2 always
  int HelpContext = 0;
  std::vector<std::string> Places;  // groups and submenus, in order
  std::u16string Caption;
};

struct TKyRibbonGroupData {
  std::string Name;
  std::u16string Caption;
};

struct TKyRibbonTabData {
  std::string Name;
  std::u16string Caption;
  char KeyTip = 0;
  std::vector<std::string> Groups;
};

class TKyRibbonData {
 public:
  // Parses the two tables; a line that cannot be read is listed in Errors and left out.
  TKyRibbonData(std::string_view commandsText, std::string_view layoutText);

  const std::vector<TKyCommandData>& Commands() const { return commands_; }
  const std::vector<TKyRibbonGroupData>& Groups() const { return groups_; }
  const std::vector<TKyRibbonTabData>& Tabs() const { return tabs_; }
  const std::vector<std::string>& Errors() const { return errors_; }

  const TKyCommandData* FindCommand(std::string_view name) const;
  const TKyRibbonGroupData* FindGroup(std::string_view name) const;
  const TKyRibbonTabData* FindTab(std::string_view name) const;
  // The items that stand in a group or submenu, in order.
  std::vector<const TKyCommandData*> ItemsOf(std::string_view place) const;
  // The category names in use, in the order of their first item.
  std::vector<std::string> Categories() const;

 private:
  std::vector<TKyCommandData> commands_;
  std::vector<TKyRibbonGroupData> groups_;
  std::vector<TKyRibbonTabData> tabs_;
  std::vector<std::string> errors_;
  std::map<std::string, std::size_t> commandIndex_;  // by upper-cased name
};

// The program's tables (parsed once).
const TKyRibbonData& KyRibbonData();

// The state of the items, categories, tabs and tool bars.
class TKyRibbonModel {
 public:
  struct TItemState {
    bool Enabled = true;
    int Visible = 2;
    bool Down = false;
    std::u16string Caption;
    std::u16string Hint;
    std::u16string Text;               // combo, spin, edit and status texts
    int ItemIndex = -1;                // combo and list selection
    std::vector<std::u16string> Items; // combo and list entries
    int Tag = 0;
  };
  struct TCategoryState {
    bool Visible = true;
    int ItemsVisible = 2;
  };

  // Every item of the data with its designed state; every category, tab and bar visible.
  explicit TKyRibbonModel(const TKyRibbonData& data = KyRibbonData());

  const TKyRibbonData& Data() const { return data_; }

  // Null for a name the data does not have.
  TItemState* Item(std::string_view name);
  const TItemState* Item(std::string_view name) const;

  // Writes of one item (nothing for an unknown name).
  void Enable(std::string_view name, bool enabled);
  void SetVisible(std::string_view name, int visible);
  void SetDown(std::string_view name, bool down);
  void SetCaption(std::string_view name, std::u16string caption);
  void SetHint(std::string_view name, std::u16string hint);
  void SetText(std::string_view name, std::u16string text);
  void SetItemIndex(std::string_view name, int index);

  // Category helpers: an unknown name does nothing.
  bool HasCategory(std::string_view name) const;
  void SetCategoryVisibility(std::string_view name, bool visible, int itemsVisible);
  void EnableCategory(std::string_view name, bool enabled);
  void SetCategoryHint(std::string_view name, const std::u16string& hint);
  const TCategoryState* Category(std::string_view name) const;

  // Tabs and tool bars (unknown names do nothing; unknown names answer false).
  void SetTabVisible(std::string_view name, bool visible);
  bool TabVisible(std::string_view name) const;
  void SetBarVisible(std::string_view name, bool visible);
  bool BarVisible(std::string_view name) const;

  // While the user customises the bars, the items of visibility 1 show as well.
  void SetCustomizing(bool customizing);
  bool Customizing() const { return customizing_; }
  // Whether the item shows now: visibility 2, or 1 while customising; false for an unknown name.
  bool Shown(std::string_view name) const;

  // Counts every change; the window shows the model again when it moved.
  std::uint64_t Revision() const { return revision_; }

 private:
  void Touch() { ++revision_; }
  // Writes one field of a known item and counts the change when the value moved.
  template <typename T>
  void SetItemField(std::string_view name, T TItemState::*field, T value);

  const TKyRibbonData& data_;
  std::vector<TItemState> items_;  // in the data's order
  std::map<std::string, TCategoryState> categories_;  // by upper-cased name
  std::map<std::string, bool> tabs_;
  std::map<std::string, bool> bars_;
  std::uint64_t revision_ = 0;
  bool customizing_ = false;
};

// The quick-access bar's customisation: the commands a user may put on it (the buttons and
// check buttons that the edition offers: of visibility 1 or 2, standing in a place the user
// sees, a group of a shown tab, a submenu so offered, the application menu or the bar
// itself; in the table's order, each once), and the names of a list that stay on it (those
// among them, each once, in the list's order).
std::vector<std::string> KyQuickAccessCandidates(const TKyRibbonModel& model);
std::vector<std::string> KyQuickAccessKept(const TKyRibbonModel& model, const std::vector<std::string>& names);

}  // namespace ky
