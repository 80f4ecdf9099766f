// Remote voltage regulation and zero-impedance groups: which buses regulate which remote
// bus and which of them leads, the groups of buses joined by zero-impedance branches that
// the solution treats as one node under a representative, the rank of every bus as a
// representative, and whether generators can still reach the remote bus they regulate.
#include <algorithm>
#include <cmath>
#include <vector>

#include "case/BusesWithDevices.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "foundation/CaptionLookup.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

TBus* HeadOf(TBus* bus) { return bus && bus->GetZBRHead() ? bus->GetZBRHead() : bus; }

// The rank a branch device type gives its terminal buses.
int DeviceRank(std::uint8_t device) {
  switch (device) {
    case KyBranchDeviceLine: return 7;
    case KyBranchDeviceTransformer: return 8;
    case KyBranchDeviceSeriesCap: return 9;
    case KyBranchDeviceBreaker: return 5;
    case KyBranchDeviceDisconnector: return 4;
    case KyBranchDeviceZBR: return 6;
    default: return 10;
  }
}

bool CanRegulateRemotely(const TBus* bus) { return bus->GetRegulationAllowed(); }

}  // namespace

void TPowerSystem::ComputeNodeRanks() {
  ++zbrGroupChanges_;
  for (TBus* bus : buses_) {
    std::uint32_t rank = 0;
    if (!bus->Generators().empty()) {
      rank = 13;
    } else if (bus->HasSwitchedShunts()) {
      rank = 12;
    } else if (!bus->Loads().empty()) {
      rank = 11;
    } else {
      for (const TConnection& c : bus->Connections()) {
        TTRLine* branch = c.GetBranch();
        if (!branch) continue;
        const int r = DeviceRank(static_cast<std::uint8_t>(branch->GetBranchDeviceType() & 0x7F));
        if (r == 10) {
          rank = 10;
          break;
        }
        if (rank < static_cast<std::uint32_t>(r)) rank = static_cast<std::uint32_t>(r);
      }
    }
    bus->SetNodeRank(rank);
  }
  for (const TDCLine* line : dcLines_)
    for (TBus* terminal : {line->GetRectifierBus(), line->GetInverterBus()})
      if (terminal) terminal->SetNodeRank(14);
  // (The case's transformers in list order, each one's transformer data asked for a few
  // transformers ahead.)
  const std::vector<TTRLine*>& transformers = TransformersInListOrder();
  for (std::size_t k = 0; k < transformers.size(); ++k) {
    if (k + TTRLine::kPrefetchXFDataAhead < transformers.size())
      transformers[k + TTRLine::kPrefetchXFDataAhead]->PrefetchXFData();
    const TTRLine* b = transformers[k];
    if (b->GetXFType() == KyXFTypeLTC && b->XFData()->GetRegBus()) b->XFData()->GetRegBus()->SetNodeRank(15);
  }
  for (TBus* bus : buses_)
    if (const TSwitchedSHunt* shunt = bus->FirstRegulatingShunt())
      (shunt->GetRegBus() ? shunt->GetRegBus() : bus)->SetNodeRank(16);
  for (TGen* gen : gens_)
    if (gen->IsOnline(false))
      if (TBus* regulated = gen->GetRegBus() ? gen->GetRegBus() : gen->GetBus()) regulated->SetNodeRank(17);
  if (mtdc_)
    for (const auto& record : *mtdc_)
      for (const auto& converter : record->Converters())
        if (converter->GetACBus()) converter->GetACBus()->SetNodeRank(18);
  for (TBus* bus : buses_)
    if (bus->GetBusType() == KyBusTypeSlack) bus->SetNodeRank(19);
}

void TPowerSystem::BuildZBRGroups() {
  for (TBus* bus : buses_) {
    bus->SetZBRHead(bus);
    bus->ClearZBRMembers();
  }
  FreeZBRLines();
  zbrGroupsJoinBuses_ = false;
  const double threshold = 2e-6 * GetSBase();
  for (TTRLine* b : BranchesInListOrder())
    if (std::fabs(b->GetR()) < threshold && std::fabs(b->GetX()) < threshold)
      zbrLines_.insert(zbrLines_.begin(), TZBRLine{b, b->GetStatusByte()});
  ComputeNodeRanks();
  zbrGroupsBuilt_ = true;
  for (const TZBRLine& line : zbrLines_) {
    TTRLine* b = line.Branch;
    if (!b->IsClosed() || !b->GetFromBus() || !b->GetToBus()) continue;
    TBus* fromHead = HeadOf(b->GetFromBus());
    TBus* toHead = HeadOf(b->GetToBus());
    if (fromHead == toHead) continue;
    TBus* survivor = fromHead->IsBetterPrimary(toHead) ? fromHead : toHead;
    TBus* other = survivor == fromHead ? toHead : fromHead;
    zbrGroupsJoinBuses_ = true;
    std::vector<TBus*>& group = survivor->EditZBRMembers();
    if (group.empty()) group.push_back(survivor);
    if (!other->ZBRMembers().empty()) {
      std::vector<TBus*>& joining = other->EditZBRMembers();
      for (TBus* member : joining) {
        if (std::find(group.begin(), group.end(), member) == group.end()) group.push_back(member);
        member->SetZBRHead(survivor);
      }
      joining.clear();
    } else {
      group.push_back(other);
      other->SetZBRHead(survivor);
    }
  }
}

bool TPowerSystem::ZBRStatusUnchanged() const {
  if (!zbrGroupsBuilt_) return false;
  for (const TZBRLine& line : zbrLines_)
    if (line.Branch->GetStatusByte() != line.Status) return false;
  return true;
}

void NoteRegulatedBus(const TPowerSystem& ownerCase, TBus* bus) {
  const TSolutionData* data = ownerCase.GetSolutionData();
  if (!bus || !data || !data->RegulatedBuses.Known) return;
  TRegulatedBusRecord& record = data->RegulatedBuses;
  // A bus outside the table (or not at its slot) cannot be checked at the next clearing.
  const int slot = bus->GetTableIndex();
  if (ownerCase.GetBus(slot) != bus) {
    record.Known = false;
    record.Buses.clear();
    return;
  }
  record.Buses.push_back({bus, slot});
}

bool RecordedRegulatedPositions(const TPowerSystem& ps, std::vector<int>& positions) {
  positions.clear();
  const TSolutionData* data = ps.GetSolutionData();
  if (!data || !data->RegulatedBuses.Known) return false;
  for (const TRegulatedBusRecord::TEntry& e : data->RegulatedBuses.Buses) {
    if (ps.GetBus(e.Slot) != e.Bus) return false;
    positions.push_back(e.Slot);
  }
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return true;
}

void TPowerSystem::ClearRemoteRegulation() {
  auto clear = [](TBus* bus) {
    bus->ClearRegulatingBuses();
    bus->SetRegSlave(false);
    bus->SetRegHeadBus(nullptr);
    bus->SetShuntRegulator(nullptr);
  };
  // The record holds when every bus in it is still in its slot (a bus that left the table
  // or moved makes the table a different one: all are cleared).
  TRegulatedBusRecord* record = solution_ ? &solution_->RegulatedBuses : nullptr;
  bool known = record && record->Known;
  for (std::size_t k = 0; known && k < record->Buses.size(); ++k)
    known = GetBus(record->Buses[k].Slot) == record->Buses[k].Bus;
  if (known) {
    for (const TRegulatedBusRecord::TEntry& r : record->Buses) clear(r.Bus);
  } else {
    for (TBus* bus : buses_) clear(bus);
  }
  if (!record) return;
  record->Buses.clear();
  record->Known = true;
}

void TPowerSystem::BuildRemoteRegulation(bool anyStatus, bool rebuildGroups) {
  ClearRemoteRegulation();
  if (rebuildGroups) BuildZBRGroups();
  auto qualifies = [anyStatus](const TGen* gen, TBus* b) {
    return b->GetBusType() != KyBusTypeSlack && CanRegulateRemotely(b) &&
           (anyStatus || (gen->IsOnline(false) && !b->GensHaveNoVarRange()));
  };
  // The buses that were given regulating buses: the only ones with a list after the clearing.
  std::vector<TBus*> heads;
  for (TGen* gen : gens_) {
    TBus* b = gen->GetBus();
    if (!gen->GetRegBus() || !b) continue;
    TBus* t = HeadOf(gen->GetRegBus());
    if (t != b && qualifies(gen, b)) {
      t->AddRegulatingBus(b);
      b->SetRegHeadBus(t);
      heads.push_back(t);
      NoteRegulatedBus(*this, t);
      NoteRegulatedBus(*this, b);
    }
  }
  // A head's own units join its list. With no remote regulator no bus has a list after the
  // clearing, and the units are not walked again.
  if (!heads.empty())
    for (TGen* gen : gens_) {
      TBus* b = gen->GetBus();
      if (!gen->GetRegBus() || !b) continue;
      TBus* t = HeadOf(gen->GetRegBus());
      if (t == b && !t->RegulatingBuses().empty() && qualifies(gen, b)) {
        b->AddRegulatingBus(b);
        b->SetRegHeadBus(b);
        NoteRegulatedBus(*this, b);
      }
    }
  // The masters are assigned in table order; with one regulated bus (or none) there is no
  // order to keep, and the table is not walked.
  const bool single = std::all_of(heads.begin(), heads.end(), [&heads](const TBus* t) { return t == heads[0]; });
  if (single) {
    if (!heads.empty()) heads[0]->AssignRegulationMaster();
  } else {
    for (TBus* bus : buses_)
      if (!bus->RegulatingBuses().empty()) bus->AssignRegulationMaster();
  }
  // (Continuous shunts regulate only with shunt control and the inner-loop option on, and
  // only shunts in continuous mode are such shunts.)
  if (!TTesSolutionOptions::getChkShunts() || !TTesSolutionOptions::getSSContPFInnerLoop() ||
      TSwitchedSHunt::ContinuousCountInProcess() == 0)
    return;
  for (TBus* bus : buses_) {
    if (!bus->HasSwitchedShunts()) continue;
    const TSwitchedSHunt* shunt = bus->GetRegulatingContinuousShunt(anyStatus);
    TBus* regulated = shunt ? shunt->GetRegBus() : nullptr;
    if (regulated && regulated != bus) {
      regulated->SetShuntRegulator(bus);
      NoteRegulatedBus(*this, regulated);
    }
  }
}

void TPowerSystem::CheckRemoteRegulation() {
  for (TBus* bus : buses_) {
    bus->SetRemoteRegChecked(false);
    bus->SetRemoteRegVisited(false);
  }
  const std::int32_t color = TTesSolutionOptions::getLogColorLogging(1);
  std::vector<TBus*> queue;
  std::vector<TBus*> marked;
  for (TGen* gen : gens_) {
    TBus* bus = gen->GetBus();
    if (!bus || !gen->IsOnline(false) || !bus->IsConnected() || bus->GetRemoteRegChecked()) continue;
    const bool compensated = std::any_of(bus->Generators().begin(), bus->Generators().end(), [](const TGen* g) {
      return g->UsesLDC() && g->GetAVR();
    });
    if (compensated) {
      bus->SetRemoteRegChecked(true);
      continue;
    }
    TBus* q = gen->GetRegBus() ? gen->GetRegBus() : bus;
    bool able = q->IsConnected();
    TBus* t = HeadOf(q);
    if (able && t && t != bus) {
      // Breadth-first over closed elements; buses that hold a voltage of their own stop it.
      able = false;
      queue.assign(1, bus);
      marked.assign(1, bus);
      bus->SetRemoteRegVisited(true);
      for (std::size_t head = 0; head < queue.size() && !able; ++head) {
        TBus* at = queue[head];
        for (const TConnection& c : at->Connections()) {
          TBus* far = c.FarBus;
          if (!far || !c.IsClosed(true) || far->GetRemoteRegVisited()) continue;
          if (far == t) {
            able = true;
            break;
          }
          far->SetRemoteRegVisited(true);
          marked.push_back(far);
          const bool holds = far->IsVoltageControlled() ||
                             std::any_of(far->RegulatingBuses().begin(), far->RegulatingBuses().end(),
                                         [](const TBus* r) { return r->HasOnlineAVRGen(); });
          if (!holds) queue.push_back(far);
        }
      }
      for (TBus* visited : marked) visited->SetRemoteRegVisited(false);
    }
    const bool bit = TBus::FlagBit(bus->GetFlags1(), 5);
    if (able != bit) {
      const std::string key = able ? "KYS_Log_Generatorsatbusarenowabletoregulatetheirremotebuse"
                                   : "KYS_Log_WarningGensatbuscannotregulatetheremotebusbecauset";
      std::string text = WideToUTF8(GetLogText("PwrSys", key + ":1")) + bus->GetDescription(2, false) +
                         WideToUTF8(GetLogText("PwrSys", key + ":2"));
      if (!able) text += q->GetDescription(2, false) + WideToUTF8(GetLogText("PwrSys", key + ":3"));
      AddColoredMessageToLog(text, color, false);
    }
    bus->SetRegulationAllowed(able);
    bus->SetRemoteRegChecked(true);
  }
}

void TPowerSystem::FixGeneratorsWithoutMvarRange() {
  // (A bus without generators has nothing to fix.)
  for (const int slot : SlotsOfBusesWithUnitsOrShunts(*this)) GetBus(slot)->GensHaveNoVarRange();
}

}  // namespace ky
