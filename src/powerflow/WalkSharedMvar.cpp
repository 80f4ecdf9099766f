#include "powerflow/WalkSharedMvar.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/IndexCast.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "powerflow/BusMismatches.h"

namespace ky {

namespace {

// By position: the buses at either end of a unit's regulation of another bus. Every unit is at
// a bus that is not plain, so only those are walked. (A shunt regulates inside the loop only
// the voltage of its own bus, which then is not plain either.)
std::vector<std::uint8_t> RegulationMarks(const TPowerSystem& ps, const std::vector<std::int32_t>& nonPlain) {
  std::vector<std::uint8_t> marks(U(ps.BusCount()) + 1, 0);
  auto mark = [&](const TBus* bus) {
    const std::int32_t i = bus ? bus->GetTableIndex() : 0;
    if (i > 0 && U(i) < marks.size() && ps.GetBus(i) == bus) marks[U(i)] = 1;
  };
  for (const std::int32_t i : nonPlain) {
    const TBus* bus = ps.GetBus(i);
    if (!bus) continue;
    for (const TGen* gen : bus->Generators()) {
      const TBus* regulated = gen->GetRegBus();
      if (!regulated || regulated == bus) continue;
      mark(bus);
      mark(regulated);
    }
  }
  return marks;
}

bool WalkSharesMvarOf(const TBus& bus) {
  if (!bus.IsConnected() || bus.GetBusType() != KyBusTypeGenerator || bus.HasSwitchedShunts()) return false;
  // (In a group of buses joined by zero-impedance branches the regulation is the group's; a
  // bus outside every group is its own head, with no members.)
  if ((bus.GetZBRHead() && bus.GetZBRHead() != &bus) || !bus.ZBRMembers().empty()) return false;
  return std::none_of(bus.Generators().begin(), bus.Generators().end(), [](const TGen* gen) { return gen->UsesLDC(); });
}

}  // namespace

std::vector<std::int32_t> PositionsNotSharedByTheWalk(const TPowerSystem& ps, const std::vector<std::int32_t>& nonPlain) {
  const std::vector<std::uint8_t> marks = RegulationMarks(ps, nonPlain);
  std::vector<std::int32_t> kept;
  kept.reserve(nonPlain.size());
  for (const std::int32_t i : nonPlain) {
    const TBus* bus = ps.GetBus(i);
    if (!bus || (U(i) < marks.size() && marks[U(i)]) || !WalkSharesMvarOf(*bus)) kept.push_back(i);
  }
  return kept;
}

bool WalkSharesMvarInCase(const TPowerSystem& ps) {
  if (TPowerSystem::UseDCApprox()) return false;
  return MismatchWalkComputes(ps) && !MismatchWalkAddsConsolidationTerms(ps);
}

}  // namespace ky
