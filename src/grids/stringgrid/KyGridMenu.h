// The local menu of a grid as plain data: a tree of items with their caption key, caption,
// visibility, enabled state, shortcut and command. The grid builds it once and sets the
// states before every popup (TKyStringGrid::PrepareLocalMenu); the front end shows the
// visible items and calls an item's command when it is chosen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyGenericDataModel;

class TKyMenuItem {
 public:
  TKyMenuItem(std::string key, std::u16string caption, std::function<void()> command)
      : Key(std::move(key)), Caption(std::move(caption)), Command(std::move(command)) {}

  // The caption key ("KYS_PMI_Copy..."), or the literal text the item was made with; "-"
  // for a separator.
  std::string Key;
  std::u16string Caption;
  std::function<void()> Command;
  bool Visible = true;
  bool Enabled = true;
  // "Ctrl+F" and the like; empty for none.
  std::string Shortcut;
  // Why the item is greyed, shown as its hint; empty for none.
  std::u16string Hint;
  // The help topic of the item (of the whole menu for the root); 0 for none.
  int HelpContext = 0;

  bool IsSeparator() const { return Key == "-"; }
  const std::vector<std::unique_ptr<TKyMenuItem>>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TKyMenuItem* Item(int index) const;
  // Appends or inserts (an index past the end appends) a child.
  TKyMenuItem* Add(std::string key, std::u16string caption, std::function<void()> command);
  TKyMenuItem* Insert(int index, std::string key, std::u16string caption,
                      std::function<void()> command);
  TKyMenuItem* AddSeparator();
  int IndexOf(const TKyMenuItem* item) const;
  // The first item of the key in this item's subtree (depth first); null when none.
  TKyMenuItem* Find(std::string_view key) const;
  // Whether a visible child has a caption other than "-" (trimmed).
  bool HasVisibleItems() const;

 private:
  std::vector<std::unique_ptr<TKyMenuItem>> items_;
};

// A file command that a later library offers in the local menus of the grids of one object
// type (a format's own file of that type): shown under "Save As" or "Load" with its caption;
// the grid asks the front end for the file (Filter and Extension as ChooseSaveFile and
// ChooseOpenFile take them) and hands it to Run with the grid's data model.
struct TKyGridFileCommand {
  std::string ObjectType;
  std::u16string Caption;
  bool Save = true;
  std::string Filter;
  std::string Extension;
  std::function<void(TKyGenericDataModel& model, const std::string& fileName)> Run;
};
// Registers the command (start-up); a command of the same type, caption and direction is
// replaced.
void RegisterGridFileCommand(TKyGridFileCommand command);
// The commands of the object type, in the order registered.
std::vector<TKyGridFileCommand> GridFileCommands(std::string_view objectType);

}  // namespace ky
