#include "files/ExternalSystemSave.h"

#include <memory>
#include <set>

#include "case/tools/EquivalentSelection.h"
#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "files/CaseCopy.h"
#include "files/CaseFileDispatch.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

bool SaveExternalSystem(TPowerSystem& ps, const std::string& fileName, std::uint8_t fileType, bool withTies,
                        std::string& errorText) {
  // The star buses join the external system in the case too, as the equivalent would take them.
  SpreadExternalToStarBuses(ps);
  std::set<int> kept;
  for (int slot = 1; slot <= ps.BusCount(); ++slot)
    if (const TBus* bus = ps.GetBus(slot); bus->IsExternal()) kept.insert(bus->GetBusNum());
  if (kept.empty()) {
    errorText = "The external system is empty.";
    return false;
  }
  std::set<int> terminals;
  if (withTies)
    for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      if (b->GetFromBus()->IsExternal() != b->GetToBus()->IsExternal())
        terminals.insert(b->GetFromBus()->IsExternal() ? b->GetToBus()->GetBusNum() : b->GetFromBus()->GetBusNum());
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(ps, &errorText);
  if (!copy) return false;
  for (int slot = 1; slot <= copy->BusCount(); ++slot) {
    TBus* bus = copy->GetBus(slot);
    const int number = bus->GetBusNum();
    bus->SetExternal(!kept.count(number) && !terminals.count(number));
  }
  // Branches between two study terminals are not ties: they go with the rest.
  std::vector<TTRLine*> inner;
  for (TTRLine* b = copy->FirstBranch(); b; b = b->NextBranch())
    if (terminals.count(b->GetFromBus()->GetBusNum()) && terminals.count(b->GetToBus()->GetBusNum()) &&
        !kept.count(b->GetFromBus()->GetBusNum()) && !kept.count(b->GetToBus()->GetBusNum()))
      inner.push_back(b);
  for (TTRLine* b : inner) copy->RemoveBranch(b);
  copy->RemoveExternalSystem();
  for (int slot = 1; slot <= copy->BusCount(); ++slot) copy->GetBus(slot)->SetExternal(false);
  // The copy holds the external system alone (with its ties when asked): every writer writes
  // it whole. A writer's own subset modes pick buses by their external marks, which the copy
  // no longer has, and would write nothing.
  return SaveCaseFile(fileType, fileName, *copy, &errorText, nullptr, 0);
}

}  // namespace ky
