// The case information display registry (see CaseInfoDisplays.h).
#include "grids/CaseInfoDisplays.h"

#include <map>
#include <mutex>

#include "foundation/StringClass.h"

namespace ky {

namespace {

// Lock guards Displays in each function below. The map keeps the displays in id order, and its
// nodes stay put when others are added, so a pointer handed out still holds after the lock is
// released.
struct TRegistry {
  std::mutex Lock;
  std::map<int, TKyCaseInfoDisplay> Displays;
};

// Built on the first call, so a library can register from a static initialiser whatever the order
// in which the units start.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

void RegisterCaseInfoDisplay(int id, std::string key, const TKyObjectClass* recordClass, TKyExplorerOpenProc create) {
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  r.Displays[id] = TKyCaseInfoDisplay{id, std::move(key), recordClass, std::move(create)};
}

const TKyCaseInfoDisplay* FindCaseInfoDisplay(int id) {
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  const auto it = r.Displays.find(id);
  return it == r.Displays.end() ? nullptr : &it->second;
}

const TKyCaseInfoDisplay* FindCaseInfoDisplay(std::string_view key) {
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  const std::string wanted = AsciiUpperText(TrimBlankView(key));
  // Keys need not be unique: when two displays share one, the lower id is found.
  for (const auto& [id, display] : r.Displays)
    if (AsciiUpperText(display.Key) == wanted) return &display;
  return nullptr;
}

std::vector<const TKyCaseInfoDisplay*> CaseInfoDisplays() {
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  std::vector<const TKyCaseInfoDisplay*> list;
  for (const auto& [id, display] : r.Displays) list.push_back(&display);
  return list;
}

}  // namespace ky
