/*
 * Builds interfaces between the tied groups of a case: it walks every ordered pair of areas or
 * zones, drops those that fail the filter, order or tie test, and hands the case one
 * single-element interface for each pair left. Numbers continue from the largest one found after
 * the optional deletion, so the deletion has to come first. The helpers set a nomogram's boundary
 * interfaces apart: they are neither counted nor deleted here, yet their numbers still count
 * towards the largest.
 */
#include "case/InterfaceAutoInsert.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "case/OnelineRecordsRemoved.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/NomogramInterface.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

bool IsNomogramBoundary(const TInterface& i) {
  return dynamic_cast<const TNomogramInterface*>(&i) != nullptr;
}

}  // namespace

int LargestInterfaceNumber(const TPowerSystem& ps) {
  int largest = 0;
  for (const auto& i : ps.Interfaces()) largest = std::max(largest, i->GetNumber());
  return largest;
}

void DeletePlainInterfaces(TPowerSystem& ps) {
  std::vector<TInterface*> doomed;
  for (const auto& i : ps.Interfaces())
    if (!IsNomogramBoundary(*i)) doomed.push_back(i.get());
  // Deletion starts once the scan is over, because removing an interface while the loop above
  // walks the case's list could upset that walk.
  for (TInterface* i : doomed) ps.DeleteInterface(i, false);
}

std::string CutInterfacePrefix(std::string_view prefix) {
  const std::string_view trimmed = TrimBlankView(prefix);
  std::size_t end = 0;
  // One pass takes a lead byte and then its continuation bytes (10xxxxxx), so a character is not
  // split: "ABéD" is cut to the 4 bytes of "ABé".
  for (int characters = 0; end < trimmed.size() && characters < 3; ++characters) {
    ++end;
    while (end < trimmed.size() && (static_cast<unsigned char>(trimmed[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(trimmed.substr(0, end));
}

int CountPlainInterfaces(const TPowerSystem& ps) {
  return static_cast<int>(std::count_if(ps.Interfaces().begin(), ps.Interfaces().end(),
                                        [](const auto& i) { return !IsNomogramBoundary(*i); }));
}

int AutoInsertInterfaces(TPowerSystem& ps, const TAutoInsertInterfacesRequest& request) {
  if (request.DeleteExisting) DeletePlainInterfaces(ps);
  // If the largest number left is 12, the first new interface gets 13; with no interface left it
  // gets 1.
  int number = LargestInterfaceNumber(ps);
  ps.SetInterfaceNamePrefix(CutInterfacePrefix(request.Prefix));
  const std::string& prefix = ps.GetInterfaceNamePrefix();

  const bool areas = request.Kind == TAutoInterfaceKind::AreaToArea;
  std::vector<TBusGroup*> groups;
  if (areas)
    groups.assign(ps.Areas().begin(), ps.Areas().end());
  else
    groups.assign(ps.Zones().begin(), ps.Zones().end());
  const std::uint8_t type = areas ? KyIntElemArea : KyIntElemZone;

  int count = 0;
  for (std::size_t a = 0; a < groups.size(); ++a) {
    for (std::size_t b = 0; b < groups.size(); ++b) {
      TBusGroup* g1 = groups[a];
      TBusGroup* g2 = groups[b];
      if (!g1 || !g2 || g1 == g2) continue;
      if (request.OnlyFiltered && !g1->GetFilterIncluded() && !g2->GetFilterIncluded()) continue;
      // Each unordered pair once, the smaller name first; two groups of one name are taken
      // in table order.
      const int order = g1->GetName().compare(g2->GetName());
      // East and West pass as (East, West) and are dropped as (West, East); equal names at places
      // 2 and 5 pass as (2, 5).
      if (order > 0 || (order == 0 && a > b)) continue;
      if (!g1->IsTiedTo(g2).Tied) continue;
      const std::string name = prefix + std::string(TrimBlankView(g1->GetName())) + "-" +
                               std::string(TrimBlankView(g2->GetName()));
      auto interface = std::make_unique<TInterface>(&ps, ++number, name);
      interface->AddElement(type, g1, g2, false, false, 1.0F);
      if (request.LimitsFromRatings)
        interface->SetLimitsFromRatings();
      else
        for (int k = 0; k < 8; ++k) interface->SetLimit(k + 1, request.Limits[k]);
      ps.AddInterface(std::move(interface));
      // Counts the pairs handed over, so a pair whose name was already taken counts too.
      ++count;
    }
  }
  ps.SetModified(true);
  NotifyInterfaceListChanged(ps);
  AddMessageToLog(GetLogText("lisInter", "KYS_Log_InterfaceRecordsAutomaticallyInserted") +
                      UTF8ToWide(std::to_string(count)),
                  true);
  return count;
}

}  // namespace ky
