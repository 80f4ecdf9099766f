#include "case/tools/EquivalentSelection.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "case/PowerSystem.h"
#include "foundation/FileStringList.h"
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

void RecomputeGroupExternalFlags(TPowerSystem& ps, bool areas, bool zones) {
  if (areas)
    for (TArea* area : ps.Areas()) RecomputeFlag(area);
  if (zones)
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
  SkipByteOrderMark(in);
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

int MergeBusShuntsAcrossZeroImpedance(TPowerSystem& ps, double threshold, double above) {
  const auto zeroImpedance = [threshold](const TTRLine* b) {
    return b->GetStatus() && std::fabs(b->GetR()) < threshold && std::fabs(b->GetX()) < threshold && b->GetB() == 0;
  };
  std::vector<std::uint8_t> visited(static_cast<std::size_t>(ps.BusCount()) + 1, 0);
  int moved = 0;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    if (visited[static_cast<std::size_t>(slot)]) continue;
    TBus* start = ps.GetBus(slot);
    visited[static_cast<std::size_t>(slot)] = 1;
    double g = start->GetShuntG(), b = start->GetShuntB();
    std::vector<TBus*> stack{start};
    while (!stack.empty()) {
      TBus* bus = stack.back();
      stack.pop_back();
      for (const TConnection& c : bus->Connections()) {
        const TTRLine* branch = c.GetBranch();
        TBus* far = c.FarBus;
        if (!branch || !far || !zeroImpedance(branch)) continue;
        const int index = far->GetTableIndex();
        if (index < 1 || index > ps.BusCount() || visited[static_cast<std::size_t>(index)]) continue;
        visited[static_cast<std::size_t>(index)] = 1;
        if (std::fabs(far->GetShuntG()) > above || std::fabs(far->GetShuntB()) > above) {
          g += far->GetShuntG();
          b += far->GetShuntB();
          if (far->GetArea() != start->GetArea() && far->GetArea() && start->GetArea()) {
            const double mw = far->GetShuntG() * far->GetVoltPU() * far->GetVoltPU();
            start->GetArea()->SetUnspecifiedInterchange(start->GetArea()->GetUnspecifiedInterchange() - mw);
            far->GetArea()->SetUnspecifiedInterchange(far->GetArea()->GetUnspecifiedInterchange() + mw);
          }
          far->SetShuntGValue(0);
          far->SetShuntBValue(0);
          ++moved;
        }
        stack.push_back(far);
      }
    }
    start->SetShuntGValue(static_cast<float>(g));
    start->SetShuntBValue(static_cast<float>(b));
  }
  if (moved > 0) {
    ps.FreeSolutionStructures(false, false);
    ps.SetModified(true);
  }
  return moved;
}

}  // namespace ky
