// Bus names for formats that hold names of a fixed width: shortening them so that they stay
// distinct, putting them back after the file is written, and finding a bus from a
// fixed-column name and kV field.
#include <algorithm>
#include <unordered_set>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

// Keys for comparing names without regard to case; the stored names keep their own case.
std::string BusNameShorteningUpper(std::string_view text) { return AsciiUpperText(text); }

}  // namespace

bool TPowerSystem::HasBusNameLongerThan(int width) const {
  for (const TBus* bus : Buses())
    if (static_cast<int>(TrimBlankView(bus->GetName()).size()) > width) return true;
  return false;
}

void TPowerSystem::ShortenBusNames(int width, TSavedBusNames* saved) {
  // Saved before any change, with the untrimmed names, so that RestoreBusNames puts back exactly
  // what was there.
  if (saved) {
    saved->clear();
    for (TBus* bus : Buses()) saved->emplace_back(bus->GetName(), bus);
  }
  struct TEntry {
    std::string Name;
    TBus* Bus;
    std::string NewName;
  };
  std::vector<TEntry> work;
  for (TBus* bus : Buses()) work.push_back({std::string(TrimBlankView(bus->GetName())), bus, {}});
  // Sorting brings equal names and names with the same beginning together, which the duplicate
  // test and the running counter below depend on.
  std::stable_sort(work.begin(), work.end(),
                   [](const TEntry& a, const TEntry& b) { return BusNameShorteningUpper(a.Name) < BusNameShorteningUpper(b.Name); });
  // Names that stay as they are; a shortened name must not equal one of them (nor another
  // shortened name).
  std::unordered_set<std::string> taken;
  for (const TEntry& e : work)
    if (static_cast<int>(e.Name.size()) <= width) taken.insert(BusNameShorteningUpper(e.Name));
  std::string previous;
  std::string prefix;
  int counter = 1;
  for (std::size_t k = 0; k < work.size(); ++k) {
    TEntry& e = work[k];
    // Buses that already shared a name, apart from case, go on sharing one after shortening.
    if (k > 0 && BusNameShorteningUpper(e.Name) == BusNameShorteningUpper(previous)) {
      e.NewName = work[k - 1].NewName;
      continue;
    }
    previous = e.Name;
    // Below width 3 there is no room for a letter, "~" and a digit, so names stay whole.
    if (static_cast<int>(e.Name.size()) <= width || width < 3) {
      e.NewName = e.Name;
      prefix.clear();
      counter = 1;
      continue;
    }
    // At width 8 "NORTHSIDE EAST" and "NORTHSIDE WEST" share the head "NORTHS" and become
    // "NORTHS~1" and "NORTHS~2". A tenth one keeps a letter less: "NORTH~10".
    const std::string head = e.Name.substr(0, static_cast<std::size_t>(width - 2));
    counter = BusNameShorteningUpper(head) == BusNameShorteningUpper(prefix) ? counter + 1 : 1;
    prefix = head;
    for (;;) {
      const std::string suffix = "~" + std::to_string(counter);
      const int keep = std::max(0, width - static_cast<int>(suffix.size()));
      e.NewName = e.Name.substr(0, static_cast<std::size_t>(keep)) + suffix;
      // The insertion fails when the name is taken, and the counter then moves on until a free one
      // is found.
      if (taken.insert(BusNameShorteningUpper(e.NewName)).second) break;
      ++counter;
    }
  }
  for (const TEntry& e : work) e.Bus->SetName(e.NewName);
  // The sorted name list was built from the old names and must be dropped after renaming.
  FreeSortedBusNameList();
}

void TPowerSystem::RestoreBusNames(const TSavedBusNames* saved) {
  if (!saved) return;
  for (const auto& [name, bus] : *saved)
    if (bus) bus->SetName(name);
  FreeSortedBusNameList();
}

TBus* TPowerSystem::FindBusByNameKVColumns(std::string_view text) {
  auto attempt = [&](std::size_t nameWidth) -> TBus* {
    if (text.size() <= nameWidth) return nullptr;
    const std::string_view name = TrimBlankView(text.substr(0, nameWidth));
    const std::optional<double> kv = WholeTextToReal(TrimBlankView(text.substr(nameWidth)));
    if (!kv || name.empty()) return nullptr;
    return GetBusByNameAndKV(name, false, *kv);
  };
  // The 8-column name is tried first. For "NORTH STATIO 138" the text after column 8 is "ATIO
  // 138", which is no number, so the 12-column split is used.
  if (TBus* bus = attempt(8)) return bus;
  return text.size() > 12 ? attempt(12) : nullptr;
}

}  // namespace ky
