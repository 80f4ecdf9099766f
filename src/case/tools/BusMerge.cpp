/*
 * Merges several buses into one. MergeBusList is the entry: it checks the whole request before it
 * touches the case, then keeps the listed bus with the requested number or has CreateMergedBus
 * make a new one. MergeBusesOffDiagrams then clears the display objects of what is about to go and
 * lets the case do the merge. The order matters, because the diagram eraser needs records that
 * still exist. The eraser is a single program-wide function, and diagrams stay untouched while
 * none is set.
 */
#include "case/tools/BusMerge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"

namespace ky {

namespace {

constexpr std::string_view kBusMergeUnit = "MergeBusForm";

// Puts the number between the two halves of a caption, stored under the key with ":1" and ":2".
std::u16string Pieces(std::string_view key, int number) {
  return GetMsgText(kBusMergeUnit, std::string(key) + ":1") + UTF8ToWide(std::to_string(number)) +
         GetMsgText(kBusMergeUnit, std::string(key) + ":2");
}

// Null for 0 or a negative number without a look-up, so callers can pass 0 to mean no substation.
TSubstation* SubstationOfNumber(const TPowerSystem& ps, int number) {
  int index = 0;
  return number > 0 ? ps.GetSubstationByNumber(number, index) : nullptr;
}

}  // namespace

TKyDiagramEraser& DiagramEraser() {
  static TKyDiagramEraser eraser;
  return eraser;
}

void SetBusMergeDiagramEraser(TKyDiagramEraser eraser) { DiagramEraser() = std::move(eraser); }

void MergeBusesOffDiagrams(TPowerSystem& ps, const std::vector<TBus*>& buses, TBus* kept) {
  if (const TKyDiagramEraser& erase = DiagramEraser()) {
    auto merged = [&](const TBus* bus) {
      return bus && (bus == kept || std::find(buses.begin(), buses.end(), bus) != buses.end());
    };
    // Both ends must be merged buses; a branch to any other bus stays on the diagrams because it
    // survives with a new end.
    for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      if (merged(b->GetFromBus()) && merged(b->GetToBus())) erase(*b);
    for (const TBus* bus : buses)
      if (bus && bus != kept) erase(*bus);
  }
  // Must come last: the branches and buses erased above are deleted here.
  ps.MergeBuses(buses, kept, kept->GetBusNum(), true);
}

int SuggestMergedBusNumber(const TPowerSystem& ps, const std::vector<TBus*>& buses) {
  const int count = ps.BusCount();
  // Table positions run from 1 and the table is taken to be in number order, so the last bus has
  // the highest number.
  const long long highest = count > 0 ? ps.GetBus(count)->GetBusNum() : 0;
  long long suggestion = highest + 1;
  if (!buses.empty()) {
    const TBus* smallest = *std::min_element(buses.begin(), buses.end(), [](const TBus* a, const TBus* b) {
      return a->GetBusNum() < b->GetBusNum();
    });
    // Walks up from the smallest listed bus while the next number is exactly one higher. With
    // buses 5, 6, 7 and 10 and smallest 5 it stops at 7 and suggests 8.
    int i = smallest->GetTableIndex();
    if (i >= 1 && i <= count) {
      while (i < count && ps.GetBus(i + 1)->GetBusNum() == ps.GetBus(i)->GetBusNum() + 1) ++i;
      suggestion = static_cast<long long>(ps.GetBus(i)->GetBusNum()) + 1;
    }
  }
  return suggestion >= 100000 ? 0 : static_cast<int>(suggestion);
}

TBus* CreateMergedBus(TPowerSystem& ps, const std::vector<TBus*>& buses, int number, std::string name,
                      float nominalKV, int substationNumber, int zoneNumber, int areaNumber) {
  // Sums in single precision, as the dialog always kept them.
  float voltage = 0;
  float angle = 0;
  for (const TBus* bus : buses) {
    voltage += static_cast<float>(bus->GetVoltPU());
    angle += static_cast<float>(bus->GetAngleRad() * 180.0 / std::numbers::pi);
  }
  if (!buses.empty()) {
    voltage /= static_cast<float>(buses.size());
    angle /= static_cast<float>(buses.size());
  }
  if (voltage == 0) voltage = 1.0F;
  // A new bus cannot share a number with a listed bus, since those still exist until the merge.
  // The name is filled in afterwards so that it shows the final number.
  const bool listed = std::any_of(buses.begin(), buses.end(), [number](const TBus* b) { return b->GetBusNum() == number; });
  if (listed) number = SuggestMergedBusNumber(ps, buses);
  if (name.empty()) name = std::to_string(number);
  if (ps.BusCount() >= KyMaxBuses) return nullptr;
  auto* bus = new TBus(&ps, name, number, areaNumber, zoneNumber, 0, voltage, angle, nominalKV, 0.0F, 0.0F);
  const int slot = ps.InsertBus(bus, true);
  if (slot <= 0) return nullptr;
  // Fetched again from the table by the slot the insertion returned; this is the pointer handed to
  // the caller.
  TBus* made = ps.GetBus(slot);
  if (TSubstation* substation = SubstationOfNumber(ps, substationNumber))
    ps.SetBusSubstation(made, substation, TPowerSystem::KyEmptiedSubstationKeep);
  return made;
}

TBusMergeOutcome MergeBusList(TPowerSystem& ps, TBusMergeRequest& request, TBus*& remaining, std::u16string& message) {
  remaining = nullptr;
  message.clear();
  TBus* kept = nullptr;
  for (TBus* bus : request.Buses) {
    // A number match marks the bus to keep, but each listed pointer must also still be the case's
    // bus of its number, otherwise nothing is merged.
    if (bus->GetBusNum() == request.Number) kept = bus;
    if (ps.GetBusByNumber(bus->GetBusNum()) != bus) {
      message = Pieces("KYS_Msg_Busdoesnotexist", bus->GetBusNum());
      return TBusMergeOutcome::MissingBus;
    }
  }
  if (!kept && ps.GetBusByNumber(request.Number)) {
    message = Pieces("KYS_Msg_BusalreadyexistsPleaseinputavalidbusnumberforthene", request.Number);
    return TBusMergeOutcome::NumberTaken;
  }
  // Written as a negation so that a NaN voltage is refused too.
  if (!(request.NominalKV > 0)) return TBusMergeOutcome::BadVoltage;
  if (!ps.CanMergeBuses(request.Buses)) return TBusMergeOutcome::NotMergeable;
  if (kept) {
    if (kept->GetAreaNum() != request.Area) ps.SetBusArea(kept, request.Area, true, false, {});
    if (kept->GetZoneNum() != request.Zone) ps.SetBusZone(kept, request.Zone, true, {});
    if (TSubstation* substation = SubstationOfNumber(ps, request.Substation))
      ps.SetBusSubstation(kept, substation, TPowerSystem::KyEmptiedSubstationKeep);
    kept->SetNomVolt(static_cast<float>(request.NominalKV));
    kept->SetName(request.Name);
    // The kept bus leaves the list so that only buses to be deleted remain in it.
    request.Buses.erase(std::remove(request.Buses.begin(), request.Buses.end(), kept), request.Buses.end());
  } else {
    // A full bus table stops the merge before any device moves.
    kept = CreateMergedBus(ps, request.Buses, request.Number, request.Name, static_cast<float>(request.NominalKV),
                           request.Substation, request.Zone, request.Area);
    if (!kept) {
      message = GetMsgText("PwrSys", "KYS_Msg_MaximumNumberofBusesReachedforthisVersionBusadditi");
      return TBusMergeOutcome::CaseFull;
    }
  }
  MergeBusesOffDiagrams(ps, request.Buses, kept);
  ps.SetTopologyChanged(true);
  ps.SetModified(true);
  remaining = kept;
  return TBusMergeOutcome::Merged;
}

}  // namespace ky
