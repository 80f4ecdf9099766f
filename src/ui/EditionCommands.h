// What this edition offers of the main window's commands, asked by every place besides the
// ribbon that shows or runs one: the local menus of diagrams, grids and bus views, and the
// keys. The main window's set-up of its ribbon says which commands the edition withholds;
// a local menu's item is the same command as a ribbon item when the table of the .cpp pairs
// its caption key with that item. With nothing set up (scripts, a library's tests) every
// command is offered.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyEditionCommands {
 public:
  // The commands of the ribbon the edition's set-up hides (names compared without regard
  // to letter case); replaces the ones set before.
  void SetWithheld(const std::vector<std::string>& commands);
  bool Offers(std::string_view command) const;
  // A local menu's item by its caption key ("KYS_PMI_SplitBus"): offered unless it stands
  // for a withheld command.
  bool OffersMenuItem(std::string_view captionKey) const;

 private:
  std::set<std::string> withheld_;  // upper-cased
};

TKyEditionCommands& KyEditionCommands();

}  // namespace ky
