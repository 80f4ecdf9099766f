/*
 * Finds chains of AC branches that run through two-connection buses, and creates, changes, deletes
 * and steps through the multi-section lines built on them. ListMSLinePaths does the walking, and
 * MatchingMSLinePath repeats that walk to see whether a stored line still fits the network.
 * ApplyMSLineEntries turns a chosen path into a line's buses and section circuits. The walk reads
 * the buses' connection lists, so those must be up to date before paths are listed.
 */
#include "dialogs/mslines/MSLineEditor.h"

#include <algorithm>
#include <set>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

constexpr const char* kUnit = "MSLinOpt";

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

// The AC connection of a dummy bus that does not run along Came.
const TConnection* OtherBranchConnection(const TBus& bus, const TPSElement* came) {
  // Compares the element and not the far bus, so two parallel branches to the same neighbour still
  // count as different ways on.
  for (const TConnection& c : bus.Connections())
    if (c.Kind == KyConnectionACBranch && c.Element != came) return &c;
  return nullptr;
}

}  // namespace

bool IsDummyBus(const TBus& bus) {
  const auto& connections = bus.Connections();
  // The size test is needed beside all_of, which is true for an empty list: a bus without
  // connections would otherwise pass.
  return connections.size() == 2 &&
         std::all_of(connections.begin(), connections.end(),
                     [](const TConnection& c) { return c.Kind == KyConnectionACBranch; });
}

std::string MSLinePathText(const TMSLinePath& path, int style) {
  std::string text;
  for (const TBus* bus : path) {
    if (!text.empty()) text += ", ";
    text += TrimBlank(bus->whoAmI(style, 0));
  }
  return text;
}

// Walks once from each AC branch of From. Take From-d1-d2-B with d1 and d2 dummy buses: with
// target B the result is {d1, d2, B}; without a target it is {d1, d2} and {d1, d2, B}. {d1} alone
// is left out because it is a single branch.
std::vector<TMSLinePath> ListMSLinePaths(const TBus& from, const TBus* target, int style) {
  std::vector<TMSLinePath> paths;
  for (const TConnection& start : from.Connections()) {
    if (start.Kind != KyConnectionACBranch || !start.FarBus) continue;
    TMSLinePath path{start.FarBus};
    // From counts as passed from the start, so a ring that leads back to it ends the walk too.
    std::set<const TBus*> passed{&from, start.FarBus};
    const TPSElement* came = start.Element;
    while (true) {
      TBus* bus = path.back();
      // The target is tested before the dummy test: a target with just two branches would
      // otherwise be walked through instead of ending the path.
      if (target && bus == target) {
        if (path.size() >= 2) paths.push_back(path);
        break;
      }
      if (!IsDummyBus(*bus)) {
        if (!target && path.size() >= 2) paths.push_back(path);
        break;
      }
      if (!target && path.size() >= 2) paths.push_back(path);
      const TConnection* next = OtherBranchConnection(*bus, came);
      // A ring of dummy buses comes back to a bus already passed: the walk ends there.
      if (!next || !next->FarBus || !passed.insert(next->FarBus).second) break;
      came = next->Element;
      path.push_back(next->FarBus);
    }
  }
  std::sort(paths.begin(), paths.end(), [style](const TMSLinePath& a, const TMSLinePath& b) {
    return MSLinePathText(a, style) < MSLinePathText(b, style);
  });
  return paths;
}

std::optional<TMSLinePath> MatchingMSLinePath(const TMSLine& line) {
  const TBus* from = line.GetFromBus();
  const TBus* to = line.GetToBus();
  if (!from || !to) return std::nullopt;
  const int n = line.GetDummyBusCount();
  for (const TMSLinePath& path : ListMSLinePaths(*from, to, 1)) {
    // A path also holds the to bus, hence n + 1: two dummy buses need a path of three. Only the
    // first n are compared below, since every listed path already ends at the to bus.
    if (static_cast<int>(path.size()) != n + 1) continue;
    bool same = true;
    for (int i = 1; i <= n && same; ++i) same = path[static_cast<std::size_t>(i - 1)] == line.GetBus(i);
    if (same) return path;
  }
  return std::nullopt;
}

TMSLineRefusal ApplyMSLineEntries(TPowerSystem& ps, TMSLine* shown, std::unique_ptr<TMSLine>& newLine,
                                  const TMSLineEntries& entries, IObjectDialogPort& port) {
  // This refusal shows no message; the caller learns of it from the return value alone.
  if (!DialogWritesCase(ps)) return TMSLineRefusal::NotPresentView;
  TMSLine* line = shown ? shown : newLine.get();
  auto refuse = [&port](TMSLineRefusal why, std::string_view key) {
    port.ShowMessage(Msg(key));
    return why;
  };
  if (!entries.From) return refuse(TMSLineRefusal::NoFromBus, "KYS_Msg_YoumustfirstenterafrombusinFromBusfieldError:1");
  if (!entries.To) return refuse(TMSLineRefusal::NoToBus, "KYS_Msg_YoumustfirstenteratobusinToBusfieldError:1");
  const std::string circuit = RightJustifyText(TrimBlank(entries.Circuit), 2);
  TMSLine* existing = ps.FindMSLine(entries.From->GetBusNum(), entries.To->GetBusNum(), circuit);
  // Finding the line itself is no clash, so a shown line can be saved again under the same buses
  // and circuit.
  if (existing && existing != line)
    return refuse(TMSLineRefusal::LineExists, "KYS_Msg_MultisectionlinealreadyexistsItcantbesavedError:1");
  if (!line) return TMSLineRefusal::NoSection;

  // The walk along the path: each bus joined to the one before by an AC branch.
  std::vector<TBus*> buses;
  std::vector<std::string> circuits;
  TBus* previous = entries.From;
  for (TBus* bus : entries.Path) {
    TTRLine* branch = bus ? previous->FindBranch(bus, "") : nullptr;
    if (!branch) continue;
    // A branch that already belongs to this line is accepted, otherwise a shown line could not be
    // saved again along its own sections.
    if (branch->GetMSLine() && branch->GetMSLine() != line)
      return refuse(TMSLineRefusal::SectionTaken, "KYS_Msg_Alinesectionhasalreadybeenassignedtoanothermultise:1");
    buses.push_back(bus);
    circuits.push_back(branch->GetCircuit());
    previous = bus;
  }
  if (buses.empty())
    return refuse(TMSLineRefusal::NoSection, "KYS_Msg_MultisectionlinemusthaveatleastonesectionItcantbes:1");
  // The last bus is the end of the line and no dummy bus, so it is taken off the count: five buses
  // mean four dummy buses.
  if (static_cast<int>(buses.size()) - 1 > KyMSLineMaxDummyBuses)
    return refuse(TMSLineRefusal::TooManySections, "KYS_Msg_TooManySections");

  // Everything is checked: write.
  line->UnlinkSections();
  // A blank circuit leaves the line's present circuit in place.
  if (TrimBlank(circuit).size() > 0) line->SetCircuit(circuit);
  line->SetFromBus(entries.From);
  line->SetMeteredAtFrom(entries.FromEndMetered);
  line->ClearBuses();
  // Buses and sections are numbered from 1, and there is one section more than dummy buses. {d1,
  // d2, B} gives SetBus(1, d1), SetBus(2, d2) and three section circuits; B is written by
  // SetToBus.
  for (std::size_t i = 0; i + 1 < buses.size(); ++i) line->SetBus(static_cast<int>(i) + 1, buses[i]);
  for (std::size_t i = 0; i < circuits.size(); ++i) line->SetSectionCircuit(static_cast<int>(i) + 1, circuits[i]);
  line->SetToBus(entries.To);
  line->SetName(TrimBlank(entries.Name).substr(0, 12));
  line->LinkSections();
  // The new line is handed over only when it is complete and linked; newLine is empty afterwards.
  if (!shown) ps.AddMSLine(std::move(newLine));
  ps.SetModified(true);
  return TMSLineRefusal::None;
}

bool DeleteMSLineByChoice(TPowerSystem& ps, TMSLine* line, TMSLineDeleteChoice choice) {
  if (!line || choice == TMSLineDeleteChoice::Keep || !DialogWritesCase(ps)) return false;
  // The sections are collected first because they are reached through the line, which is gone
  // after DeleteMSLine. They are deleted last, so a line that could not be deleted keeps them.
  std::vector<TTRLine*> sections;
  if (choice == TMSLineDeleteChoice::LineAndSections)
    for (int i = 1; i <= line->GetSectionCount(); ++i)
      if (TTRLine* section = line->GetSection(i)) sections.push_back(section);
  if (!ps.DeleteMSLine(line)) return false;
  for (TTRLine* section : sections) ps.DeleteBranch(section);
  ps.SetModified(true);
  ps.MarkCaseModified();
  return true;
}

TMSLine* SpinMSLine(const TPowerSystem& ps, const TMSLine* from, bool up) {
  if (!from) {
    for (TMSLine* line = ps.FirstMSLine(); line; line = line->NextMSLine())
      if (line->MeetsAreaZoneFilter() || !line->NextMSLine()) return line;
    return nullptr;
  }
  if (up) {
    for (TMSLine* line = from->NextMSLine(); line; line = line->NextMSLine())
      if (line->MeetsAreaZoneFilter()) return line;
    return nullptr;
  }
  // The chain runs one way: the previous line is the last that passes before From.
  TMSLine* previous = nullptr;
  // With L1 passing the filter, L2 not, and from = L3, the result is L1. If nothing before from
  // passes, it is null.
  for (TMSLine* line = ps.FirstMSLine(); line; line = line->NextMSLine()) {
    if (line == from) return previous;
    if (line->MeetsAreaZoneFilter()) previous = line;
  }
  return nullptr;
}

}  // namespace ky
