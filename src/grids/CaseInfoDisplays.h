// The case information display registry: the record windows of the case that the model
// explorer and the menus open, each under a display id and a key with the class of its
// records. The window libraries register their creators at start-up; the creator makes the
// window for an owner, the case, the oneline form and the explorer node, loads its grid and
// answers it (the forms layer gives the pointers their types).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "objects/ExplorerNodes.h"

namespace ky {

class TKyObjectClass;

struct TKyCaseInfoDisplay {
  int Id = 0;
  std::string Key;
  const TKyObjectClass* RecordClass = nullptr;
  TKyExplorerOpenProc Create;
};

// Registers a display; a later registration of the same id replaces the earlier one.
void RegisterCaseInfoDisplay(int id, std::string key, const TKyObjectClass* recordClass, TKyExplorerOpenProc create);
// The display of an id or a key (the key without regard to case); null when none.
const TKyCaseInfoDisplay* FindCaseInfoDisplay(int id);
const TKyCaseInfoDisplay* FindCaseInfoDisplay(std::string_view key);
// Every display in id order.
std::vector<const TKyCaseInfoDisplay*> CaseInfoDisplays();

}  // namespace ky
