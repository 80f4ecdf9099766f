/*
 * Builds and searches a tree of menu items and keeps one program-wide list of file commands for
 * grids. An item owns its children through unique_ptr, so the raw pointers handed out stay good
 * when siblings are inserted and die with the item. The file commands sit apart from the tree,
 * behind a mutex that both registering and looking up take.
 */
#include "grids/stringgrid/KyGridMenu.h"

#include <algorithm>
#include <mutex>

#include "foundation/StringClass.h"

namespace ky {

TKyMenuItem* TKyMenuItem::Item(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TKyMenuItem* TKyMenuItem::Add(std::string key, std::u16string caption,
                              std::function<void()> command) {
  return Insert(Count(), std::move(key), std::move(caption), std::move(command));
}

TKyMenuItem* TKyMenuItem::Insert(int index, std::string key, std::u16string caption,
                                 std::function<void()> command) {
  auto item = std::make_unique<TKyMenuItem>(std::move(key), std::move(caption), std::move(command));
  TKyMenuItem* made = item.get();
  // With three children, -2 becomes 0 and 9 becomes 3, so the iterator stays within the vector.
  const int at = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + at, std::move(item));
  return made;
}

TKyMenuItem* TKyMenuItem::AddSeparator() { return Add("-", u"-", nullptr); }

int TKyMenuItem::IndexOf(const TKyMenuItem* item) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == item) return i;
  return -1;
}

TKyMenuItem* TKyMenuItem::Find(std::string_view key) const {
  // An item is tested before its own children; the item searched from is not tested itself.
  for (const auto& item : items_) {
    if (item->Key == key) return item.get();
    if (TKyMenuItem* found = item->Find(key)) return found;
  }
  return nullptr;
}

bool TKyMenuItem::HasVisibleItems() const {
  for (const auto& item : items_)
    if (item->Visible && TrimBlankView(std::u16string_view(item->Caption)) != u"-") return true;
  return false;
}

namespace {

struct TGridFileCommands {
  std::mutex Mutex;
  std::vector<TKyGridFileCommand> Items;
};

TGridFileCommands& FileCommands() {
  // Built on the first call, so commands can be registered during static initialization in any
  // order of source files.
  static TGridFileCommands commands;
  return commands;
}

}  // namespace

void RegisterGridFileCommand(TKyGridFileCommand command) {
  TGridFileCommands& all = FileCommands();
  std::lock_guard lock(all.Mutex);
  for (TKyGridFileCommand& c : all.Items)
    if (c.ObjectType == command.ObjectType && c.Caption == command.Caption && c.Save == command.Save) {
      // Replacing in place keeps the command's original position in the list.
      c = std::move(command);
      return;
    }
  all.Items.push_back(std::move(command));
}

std::vector<TKyGridFileCommand> GridFileCommands(std::string_view objectType) {
  TGridFileCommands& all = FileCommands();
  std::lock_guard lock(all.Mutex);
  std::vector<TKyGridFileCommand> found;
  // Copies go out, so the caller runs them without holding the lock.
  for (const TKyGridFileCommand& c : all.Items)
    if (c.ObjectType == objectType) found.push_back(c);
  return found;
}

}  // namespace ky
