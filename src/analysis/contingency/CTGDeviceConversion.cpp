// Breaker-to-device conversion of the contingency list (see CTGDeviceConversion.h).
#include "analysis/contingency/CTGDeviceConversion.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>

#include "analysis/contingency/CTGAuxWriter.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGApply.h"
#include "case/contingency/CTGRecords.h"
#include "objects/KyObjectText.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/CTGOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Rewrites breaker-level contingencies as outages of the devices they disconnect. The list
// function prepares a reference state, converts each record, restores the case and then writes the
// two lists and the report. Each conversion goes back to the reference statuses, takes a snapshot
// of energised buses, node groups and closed branches, applies the actions, and compares the
// result with the snapshot. Buses that went dead supply the device actions, while changed node
// groups decide which breaker actions stay. The case itself is the shared working state, so the
// records must be converted one after another.
void LogLine(const std::string& text) { AddMessageToLog(UTF8ToWide(text), false); }

// The node group of every bus: the buses joined by closed branches that topology processing
// would consolidate, numbered by the lowest bus number of the group.
std::unordered_map<const TBus*, int> NodeGroups(TPowerSystem& ps) {
  // A union-find forest in which a bus that is its own parent is the root of its group.
  std::unordered_map<const TBus*, const TBus*> parent;
  for (const TBus* b : ps.Buses())
    if (b) parent[b] = b;
  // Follows the parents to the root and shortens the path on the way, so that long chains of
  // closed breakers stay cheap to search.
  const auto root = [&parent](const TBus* b) {
    while (parent[b] != b) b = parent[b] = parent[parent[b]];
    return b;
  };
  for (const TTRLine* br = ps.FirstBranch(); br; br = br->NextBranch()) {
    if (!br->GetConsolidateBranch() || !br->GetStatus() || !br->GetFromBus() || !br->GetToBus()) continue;
    const TBus* a = root(br->GetFromBus());
    const TBus* c = root(br->GetToBus());
    // The root with the lower bus number always wins, which makes the root's number the lowest of
    // the group. With branches 5-8 and then 8-3, bus 8 first goes under 5, then 5 goes under 3,
    // and all three buses report group 3.
    if (a != c) parent[a->GetBusNum() < c->GetBusNum() ? c : a] = a->GetBusNum() < c->GetBusNum() ? a : c;
  }
  std::unordered_map<const TBus*, int> groups;
  // The lookup changes parents of existing keys but adds no keys, so the loop over the same map
  // stays valid.
  for (const auto& [bus, _] : parent) groups[bus] = root(bus)->GetBusNum();
  return groups;
}

std::string BranchIdentifier(const TTRLine& b) {
  return std::to_string(b.GetFromBus()->GetBusNum()) + " " + std::to_string(b.GetToBus()->GetBusNum()) + " " +
         TrimCopy(b.GetCircuit());
}

// Returns the first action on the object, or null when the record has none. The record keeps
// ownership, so the pointer must not be used after that action is removed.
TCTGElement* ElementOn(TCtgRec& record, const TKyObject* object) {
  for (const auto& a : record.Actions().All())
    if (a->TheObject == object) return a.get();
  return nullptr;
}

// Value of an action's Mark while a conversion runs: the breaker action must survive the final
// removal.
constexpr std::uint8_t kKeep = 1;

}  // namespace

// 7 March 2031, 09:05:02 gives "03-07-2031_09-05-02". The text has no colons, so it can be part of
// a file name, and the fallback for a time that cannot be decoded has the same shape.
std::string ConversionDateTimeText() {
  const std::optional<TDateTimeParts> parts = DecodeDateTime(NowAsDateTime());
  if (!parts) return "00-00-0000_00-00-00";
  const auto two = [](int v) { return IntToStrZeroPad(v, 2); };
  return two(parts->Month) + "-" + two(parts->Day) + "-" + IntToStrZeroPad(parts->Year, 4) + "_" + two(parts->Hour) +
         "-" + two(parts->Minute) + "-" + two(parts->Second);
}

TCTGConversionFiles ConversionFileNames(const TPowerSystem& ps, const std::string& dateTime, const std::string& folder) {
  std::filesystem::path casePath(ps.GetCaseFileName());
  // A case without a file name puts the lists in the folder under the name "Case"; otherwise the
  // folder matters to the report alone.
  if (casePath.empty()) casePath = std::filesystem::path(folder) / "Case";
  // Only the last extension is dropped: "North.v2.raw" becomes "North.v2".
  const std::filesystem::path stem = casePath.parent_path() / casePath.stem();
  TCTGConversionFiles files;
  files.BreakerList = stem.string() + "_CBCTGs" + dateTime + ".aux";
  files.DeviceList = stem.string() + "_DEVCTGs" + dateTime + ".aux";
  files.Report = (std::filesystem::path(folder) / ("CTGConversionResult" + dateTime + ".txt")).string();
  return files;
}

// Builds the new record in three steps: copy the actions, add an Open action for the devices on
// buses that go dead, then remove the opened breakers that no node split requires. The caller owns
// the result. The record passed in keeps its actions, but its applied state is reset and the case
// is switched.
std::unique_ptr<TCtgRec> ConvertContingencyToDevices(std::vector<std::string>& report, TPowerSystem& ps,
                                                     TCtgRec& c) {
  auto n = std::make_unique<TCtgRec>(c.GetName(), &ps);
  n->Skip = c.Skip;
  for (const auto& a : c.Actions().All()) {
    // The Open Breakers action itself is not carried over; the breaker actions expanded from it
    // are ordinary actions and are copied.
    if (a->Action == ctg_action::OpenCBs) continue;
    auto copy = TCTGElement::New(TCTGElementClassKind::Contingency, &ps);
    copy->Assign(*a);
    // Mark serves as the keep flag further down, so a value copied from the source would wrongly
    // preserve a breaker.
    copy->Mark = 0;
    n->Actions().AddUnique(std::move(copy));
  }
  // Undoes the switching of the record converted before this one. The islands must follow the
  // restored statuses before the snapshot is taken, or its buses would show the earlier
  // contingency.
  if (TSystemState* reference = ps.GetCTGReferenceState()) reference->RestoreStatuses();
  ps.DetermineIslands(true, false);
  c.SetApplied(0);
  std::unordered_map<const TBus*, bool> energisedBefore;
  for (const TBus* b : ps.Buses())
    if (b) energisedBefore[b] = b->IsConnected();
  const std::unordered_map<const TBus*, int> groupsBefore = NodeGroups(ps);
  std::set<const TTRLine*> closedBefore;
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetStatus()) closedBefore.insert(b);

  // From here on, bus connection and branch status describe the case after the contingency; the
  // "before" containers are the sole record of the earlier state.
  ApplyContingencyActions(c, ps, nullptr, -1, false, TCTGOptions::getActionStatus());
  ps.DetermineIslands(true, false);
  const std::unordered_map<const TBus*, int> groupsNow = NodeGroups(ps);

  std::string gens, shunts, loads, lines, buses;
  std::vector<const TBus*> external;
  std::vector<const TTRLine*> boundary;
  std::set<const TBus*> externalSeen;
  for (TBus* bus : ps.Buses()) {
    // Only buses that this contingency de-energised count. A bus that was already dead, or one
    // that is still connected, adds nothing.
    if (!bus || !energisedBefore[bus] || bus->IsConnected()) continue;
    buses += std::to_string(bus->GetBusNum()) + ", ";
    for (TGen* g : bus->Generators()) {
      n->Actions().AddSimpleAction(ctg_kind::Gen, g, ctg_action::Open);
      gens += std::to_string(bus->GetBusNum()) + " " + TrimCopy(g->GetID()) + ", ";
    }
    for (TSwitchedSHunt* s : bus->SwitchedShunts()) {
      n->Actions().AddSimpleAction(ctg_kind::Shunt, s, ctg_action::Open);
      shunts += std::to_string(bus->GetBusNum()) + " " + TrimCopy(s->GetID()) + ", ";
    }
    for (TBusLoad* l : bus->Loads()) {
      n->Actions().AddSimpleAction(ctg_kind::Load, l, ctg_action::Open);
      loads += std::to_string(bus->GetBusNum()) + " " + TrimCopy(l->GetID()) + ", ";
    }
    for (const TConnection& link : bus->Connections()) {
      TTRLine* branch = link.GetBranch();
      if (!branch) continue;
      const bool fromHere = branch->GetFromBus() == bus;
      const TBus* far = link.FarBus;
      // The present bus is dead, so a far bus that differs is still energised: it lies just
      // outside the disconnected area.
      const bool farDiffers = far && far->IsConnected() != bus->IsConnected();
      if (fromHere && !branch->GetConsolidateBranch()) {
        n->Actions().AddSimpleAction(ctg_kind::Branch, branch, ctg_action::Open);
        lines += BranchIdentifier(*branch) + ", ";
      }
      if (fromHere || farDiffers) boundary.push_back(branch);
      // Several branches may lead to the same external bus; the set lets it into the list once, in
      // the order met.
      if (farDiffers && externalSeen.insert(far).second) external.push_back(far);
    }
  }
  report.push_back("CTG: " + TrimCopy(c.GetName()));

  // Breakers whose opening splits a node group stay: first those at the external buses.
  bool preserved = false;
  // Collects the external buses by the node group they shared before the contingency. A split
  // needs at least two members, so groups with one are passed over.
  std::map<int, std::vector<const TBus*>> byGroup;
  for (const TBus* b : external) byGroup[groupsBefore.at(b)].push_back(b);
  for (const auto& [group, members] : byGroup) {
    if (members.size() < 2) continue;
    const int first = groupsNow.at(members.front());
    // If external buses 11 and 14 were both in group 11 and now report 11 and 14, the contingency
    // has divided a node that stays in service. Opening devices alone would not reproduce that, so
    // breakers must remain.
    const bool split = std::any_of(members.begin(), members.end(),
                                   [&](const TBus* b) { return groupsNow.at(b) != first; });
    if (!split) continue;
    for (const TBus* b : members) {
      const TTRLine* at = nullptr;
      for (const TTRLine* br : boundary)
        if (br->GetFromBus() == b || br->GetToBus() == b) at = br;
      if (!at) continue;
      report.push_back("CBs " + BranchIdentifier(*at) + " Preserved");
      // The branch may have no action in the new record; then only the report mentions it.
      if (TCTGElement* e = ElementOn(*n, at)) e->Mark = kKeep;
      preserved = true;
    }
  }
  if (preserved) LogLine("Preserved CBs in CTG: " + TrimCopy(c.GetName()));
  // Then every breaker the actions opened between buses that kept their status but whose node
  // group changed.
  std::vector<const TTRLine*> opened;
  // Takes the consolidated branches that were closed in the snapshot and are open now, so breakers
  // that were open beforehand are left out.
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetConsolidateBranch() && closedBefore.contains(b) && !b->GetStatus()) opened.push_back(b);
  for (const TTRLine* b : opened) {
    const TBus* from = b->GetFromBus();
    const TBus* to = b->GetToBus();
    // An end that changed its energised status belongs to the disconnected area, which the device
    // actions already describe.
    if (from->IsConnected() != energisedBefore[from] || to->IsConnected() != energisedBefore[to]) continue;
    // Both ends shared one group while the breaker was closed. If both still report that number,
    // another closed path joins them and the opening changed nothing.
    if (groupsBefore.at(from) == groupsNow.at(from) && groupsBefore.at(to) == groupsNow.at(to)) continue;
    report.push_back("CBs " + BranchIdentifier(*b) + " Preserved");
    if (TCTGElement* e = ElementOn(*n, b)) e->Mark = kKeep;
  }
  // Removes the opened breakers without a keep mark. The device lines added above are not
  // consolidated branches, so they cannot be among these.
  for (const TTRLine* b : opened)
    if (TCTGElement* e = ElementOn(*n, b); e && e->Mark != kKeep) n->Actions().Remove(e);

  report.push_back("  Disconnected Devices:  " + gens);
  report.push_back("    Gens: " + gens);
  report.push_back("    Shunts: " + shunts);
  report.push_back("    Loads: " + loads);
  report.push_back("    Lines: " + lines);
  report.push_back("    Buses: " + buses);
  report.push_back("  External Buses: Num,  OrigPNode, PNode ");
  for (const TBus* b : external)
    report.push_back("   " + std::to_string(b->GetBusNum()) + ", " + std::to_string(groupsBefore.at(b)) + ", " +
                     std::to_string(groupsNow.at(b)));
  report.push_back(" ");
  // Clears the temporary keep marks before the record leaves the function.
  for (const auto& a : n->Actions().All()) a->Mark = 0;
  return n;
}

bool ConvertContingenciesToDevices(TPowerSystem& ps, bool replace, std::string dateTime, const std::string& folder,
                                   TCTGConversionFiles& files, std::string& errorText) {
  TCTGSet& set = ps.CTGSet();
  // Stops before any file name is formed or the case is touched.
  if (set.Count() == 0) {
    errorText = "There are no contingencies to convert.";
    LogLine(errorText);
    return false;
  }
  if (dateTime.empty()) dateTime = ConversionDateTimeText();
  files = ConversionFileNames(ps, dateTime, folder);
  // Breaker-isolation actions are expanded for the conversion and removed again afterwards.
  const bool expanded = ExpandAllOpenBreakerActions(ps, false);
  LogLine("Starting breaker to device CTG conversion...");
  // An existing reference state is kept; one is set only when there is none, because each
  // conversion restores from it.
  if (!ps.GetCTGReferenceState()) ps.SetCTGReferenceState(false);
  std::vector<std::string> report;
  std::vector<std::unique_ptr<TCtgRec>> converted;
  for (const auto& c : set.Records()) converted.push_back(ConvertContingencyToDevices(report, ps, *c));
  if (TSystemState* reference = ps.GetCTGReferenceState()) reference->Restore(false, false, true);
  if (ps.ValidateIslandSlacks()) ps.DetermineIslands(true, false);
  // Must wait until all records are converted, since the copies are made from the expanded
  // actions, and must precede the writing so that the breaker list shows the original actions.
  if (expanded) RemoveTemporaryCTGElements(ps);

  TCTGAuxWriteChoices choices;
  choices.Options = false;
  choices.Results = false;
  // Written before the replacement below clears these records; a failure here leaves the list in
  // place.
  if (!WriteContingencyAuxFile(ps, files.BreakerList, choices, errorText)) return false;
  if (replace) {
    set.Clear();
    for (auto& r : converted) AppendContingency(ps, std::move(r));
  }
  if (!WriteContingencyAuxFile(ps, files.DeviceList, choices, errorText)) return false;
  std::string text;
  for (const std::string& line : report) text += line + "\r\n";
  if (!WriteFileSafely(files.Report, text, errorText)) return false;
  LogLine("Finished breaker to device CTG conversion.");
  return true;
}

}  // namespace ky
