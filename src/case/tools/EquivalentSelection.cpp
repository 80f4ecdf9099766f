#include "case/tools/EquivalentSelection.h"

#include <fstream>
#include <sstream>

#include "case/PowerSystem.h"
#include "foundation/SafeFileWrite.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"

namespace ky {

void SpreadExternalToStarBuses(TPowerSystem& ps) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& xf : ps.ThreeWindingXFs())
      if (TBus* star = xf->GetStarBus(); star && !star->IsExternal() && xf->AnyBusExternal()) {
        star->SetExternal(true);
        changed = true;
      }
  }
}

namespace {

template <class TGroup>
void RecomputeFlag(TGroup* group) {
  const std::vector<TBus*> buses = group->GetBusList();
  int external = 0;
  for (const TBus* bus : buses) external += bus->IsExternal() ? 1 : 0;
  if (buses.empty() || external == 0)
    group->SetExternal(false);
  else if (external == static_cast<int>(buses.size()))
    group->SetExternal(true);
}

}  // namespace

void RecomputeGroupExternalFlags(TPowerSystem& ps) {
  for (TArea* area : ps.Areas()) RecomputeFlag(area);
  for (TZone* zone : ps.Zones()) RecomputeFlag(zone);
}

void MarkBusTiers(TPowerSystem& ps, std::vector<float>& marks, bool external, TBus* bus, int tiers) {
  if (!bus) return;
  if (marks.size() < static_cast<std::size_t>(ps.BusCount()) + 1) marks.resize(static_cast<std::size_t>(ps.BusCount()) + 1, 0);
  bus->SetExternal(external);
  const int slot = bus->GetTableIndex();
  if (tiers <= 0 || slot < 1 || slot >= static_cast<int>(marks.size())) return;
  if (tiers + 0.5F <= marks[static_cast<std::size_t>(slot)]) return;
  marks[static_cast<std::size_t>(slot)] = static_cast<float>(tiers);
  for (const TConnection& c : bus->Connections())
    if (c.GetBranch() && c.FarBus && c.FarBus != bus) MarkBusTiers(ps, marks, external, c.FarBus, tiers - 1);
}

bool LoadStudyBusFile(TPowerSystem& ps, const std::string& fileName, std::string& error) {
  std::ifstream in(fileName);
  if (!in) {
    error = "The bus list file \"" + fileName + "\" could not be opened.";
    return false;
  }
  std::vector<TBus*> study;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    long long number = 0;
    if (!(words >> number)) continue;
    if (number < 1 || number > 2147483647LL) continue;
    if (TBus* bus = ps.GetBusByNumber(static_cast<int>(number))) study.push_back(bus);
  }
  if (in.bad()) {
    error = "The bus list file \"" + fileName + "\" could not be read.";
    return false;
  }
  for (int slot = 1; slot <= ps.BusCount(); ++slot) ps.GetBus(slot)->SetExternal(true);
  for (TBus* bus : study) bus->SetExternal(false);
  RecomputeGroupExternalFlags(ps);
  return true;
}

bool SaveStudyBusFile(const TPowerSystem& ps, const std::string& fileName, std::string& error) {
  std::string text;
  for (int slot = 1; slot <= ps.BusCount(); ++slot)
    if (const TBus* bus = ps.GetBus(slot); !bus->IsExternal()) text += std::to_string(bus->GetBusNum()) + "\n";
  return WriteFileSafely(fileName, text, error);
}

}  // namespace ky
