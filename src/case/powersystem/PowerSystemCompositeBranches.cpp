// The case's three-winding transformers and multi-section lines: the owning list of the
// transformers with their look-ups and update counter, the chain of multi-section lines, and
// the branch moves and look-ups both rely on.
#include <algorithm>
#include <array>
#include <tuple>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Branches

TTRLine* TPowerSystem::FindBranch(int fromNumber, int toNumber, std::string_view circuit) const {
  // Both numbers are resolved before the search, so a number without a bus gives null and never a
  // call through a null pointer.
  const TBus* from = GetBusByNumber(fromNumber);
  const TBus* to = GetBusByNumber(toNumber);
  return from && to ? from->FindBranch(to, circuit) : nullptr;
}

// Re-hangs an existing branch between two other buses and gives it a new circuit. The old buses
// are read from the branch itself, so their connection records must go before the ends are
// overwritten. A null argument returns false with nothing changed.
bool TPowerSystem::MoveBranchEnds(TTRLine* branch, TBus* fromBus, TBus* toBus,
                                  std::string_view circuit) {
  if (!branch || !fromBus || !toBus) return false;
  // This comes after the null tests, so a refused move leaves the solution structures alone.
  FreeSolutionStructures(false, false);
  if (TBus* oldFrom = branch->GetFromBus()) oldFrom->RemoveConnection(branch);
  if (TBus* oldTo = branch->GetToBus()) oldTo->RemoveConnection(branch);
  branch->SetFromBus(fromBus);
  branch->SetToBus(toBus);
  branch->SetCircuit(circuit);
  fromBus->AddConnection(KyConnectionACBranch, toBus, branch);
  toBus->AddConnection(KyConnectionACBranch, fromBus, branch);
  // Whether a branch is a tie depends on the groups of its end buses, and which buses hang
  // together may change as well, so tie lists and islands are both marked for renewal.
  InvalidateGroupTieLists();
  SetIslandRecheckNeeded(true);
  return true;
}

// ---------------------------------------------------------------------------------------
// Three-winding transformers

T3WXFormer* TPowerSystem::GetThreeWindingXF(int index) const {
  // Indexes count from 0 here, unlike the DC line slots of the case, which count from 1.
  if (index < 0 || index >= ThreeWindingXFCount()) return nullptr;
  return threeWindingXFs_[static_cast<std::size_t>(index)].get();
}

// The list takes ownership. The returned pointer stays valid while the list grows or is sorted,
// because the vector moves the owning pointers and not the transformers.
T3WXFormer* TPowerSystem::AddThreeWindingXF(std::unique_ptr<T3WXFormer> transformer) {
  if (!transformer) return nullptr;
  threeWindingXFs_.push_back(std::move(transformer));
  return threeWindingXFs_.back().get();
}

bool TPowerSystem::DeleteThreeWindingXF(const T3WXFormer* transformer) {
  const auto it = std::find_if(threeWindingXFs_.begin(), threeWindingXFs_.end(),
                               [transformer](const auto& x) { return x.get() == transformer; });
  // A transformer that is not in the list is refused before any interface is touched.
  if (it == threeWindingXFs_.end()) return false;
  // The references must go while the object still exists, since the erase destroys it.
  RemoveInterfaceReferencesTo(transformer);
  threeWindingXFs_.erase(it);
  return true;
}

// Sorting changes what an index given to GetThreeWindingXF means, while pointers to transformers
// stay good.
void TPowerSystem::SortThreeWindingXFs() {
  // By the primary, secondary and tertiary bus numbers, then the circuit.
  const auto key = [](const std::unique_ptr<T3WXFormer>& x) {
    int primary = 0, secondary = 0, tertiary = 0;
    std::string circuit;
    x->GetKeys(primary, secondary, tertiary, circuit);
    // The circuit compares as text, so among equal bus numbers circuit "10" comes before "2".
    return std::make_tuple(primary, secondary, tertiary, circuit);
  };
  std::stable_sort(threeWindingXFs_.begin(), threeWindingXFs_.end(),
                   [&key](const auto& a, const auto& b) { return key(a) < key(b); });
}

// Searches the branches at bus1 that belong to a three-winding transformer. A bus3 of 0 and a
// blank circuit act as wildcards, and except lets a transformer that is being edited ignore
// itself. With windings at 10, 20 and 30, the call (30, 10, 0, "") finds it through its branch at
// bus 30.
T3WXFormer* TPowerSystem::Find3WXFormer(int bus1, int bus2, int bus3, std::string_view circuit,
                                        const T3WXFormer* except) const {
  const TBus* first = GetBusByNumber(bus1);
  if (!first) return nullptr;
  const std::string wanted = UpperTrim(circuit);
  for (const TConnection& c : first->Connections()) {
    const TTRLine* branch = c.GetBranch();
    T3WXFormer* xf = branch ? branch->GetThreeWindingXF() : nullptr;
    if (!xf || xf == except) continue;
    int p = 0, s = 0, t = 0;
    std::string ownCircuit;
    xf->GetKeys(p, s, t, ownCircuit);
    auto has = [&](int number) { return number == p || number == s || number == t; };
    // The numbers are tested for membership and not for position, so the caller need not know
    // which winding is the primary.
    if (!has(bus1) || !has(bus2) || (bus3 != 0 && !has(bus3))) continue;
    // Case and surrounding blanks do not count when circuits are compared.
    if (!wanted.empty() && UpperTrim(ownCircuit) != wanted) continue;
    return xf;
  }
  return nullptr;
}

// Keeps the wished circuit if it is free between the three buses, otherwise steps through further
// IDs until Find3WXFormer finds no holder.
std::string TPowerSystem::UniqueThreeWindingCircuit(int bus1, int bus2, int bus3,
                                                    std::string_view circuit,
                                                    const T3WXFormer* except) const {
  const std::string trimmed = TrimCopy(circuit);
  // A blank circuit would match any circuit in Find3WXFormer, so the search starts from "1"
  // instead.
  std::string candidate = trimmed.empty() ? std::string(1, '1') : trimmed;
  // At most every two-character circuit is tried.
  for (int step = 0; step < 40 * 40 && Find3WXFormer(bus1, bus2, bus3, candidate, except); ++step)
    candidate = TrimCopy(StringClass::IncrementID(candidate, 2));
  return candidate;
}

// ---------------------------------------------------------------------------------------
// Multi-section lines

TMSLine* TPowerSystem::AddMSLine(std::unique_ptr<TMSLine> line) {
  if (!line) return nullptr;
  // The chain owns its lines through raw pointers. DeleteMSLine and FreeCompositeBranches are
  // where they are deleted.
  TMSLine* added = line.release();
  added->SetCase(this);
  const int number = added->GetFromBus() ? added->GetFromBus()->GetBusNum() : 0;
  // A line without a from bus counts as number 0 and so sorts to the front.
  auto numberOf = [](const TMSLine* l) { return l->GetFromBus() ? l->GetFromBus()->GetBusNum() : 0; };
  // The chain is kept in rising order of from bus number, and a new line goes behind those with
  // the same number. Adding a 10 to 5, 10, 10, 20 walks past both tens and links in before the 20.
  if (!msLineHead_ || numberOf(msLineHead_) > number) {
    added->SetNextMSLine(msLineHead_);
    msLineHead_ = added;
  } else {
    TMSLine* previous = msLineHead_;
    while (previous->NextMSLine() && numberOf(previous->NextMSLine()) <= number)
      previous = previous->NextMSLine();
    added->SetNextMSLine(previous->NextMSLine());
    previous->SetNextMSLine(added);
  }
  ++msLineCount_;
  return added;
}

// The chain is linked one way, so the walk carries the predecessor along to close the gap. A line
// that is not in the chain is neither unlinked nor deleted.
bool TPowerSystem::DeleteMSLine(TMSLine* line) {
  if (!line) return false;
  TMSLine* previous = nullptr;
  TMSLine* present = msLineHead_;
  while (present && present != line) {
    previous = present;
    present = present->NextMSLine();
  }
  if (!present) return false;
  if (previous) previous->SetNextMSLine(line->NextMSLine());
  else msLineHead_ = line->NextMSLine();
  --msLineCount_;
  // Sections and interfaces still refer to the line, so both let go of it before it is freed.
  line->UnlinkSections();
  RemoveInterfaceReferencesTo(line);
  delete line;
  return true;
}

// The buses' own connections are asked first, then the chain, where the line may run in either
// direction. Unlike in Find3WXFormer, a blank circuit is no wildcard in the chain search: it
// matches a line whose circuit is blank too.
TMSLine* TPowerSystem::FindMSLine(int fromNumber, int toNumber, std::string_view circuit) const {
  const TBus* from = GetBusByNumber(fromNumber);
  const TBus* to = GetBusByNumber(toNumber);
  if (!from || !to) return nullptr;
  if (TMSLine* line = from->FindMSLine(to, circuit)) return line;
  // A line whose sections are not linked (yet) is found in the chain.
  const std::string wanted = UpperTrim(circuit);
  for (TMSLine* line = msLineHead_; line; line = line->NextMSLine()) {
    const bool ends = (line->GetFromBus() == from && line->GetToBus() == to) ||
                      (line->GetFromBus() == to && line->GetToBus() == from);
    if (ends && UpperTrim(line->GetCircuit()) == wanted) return line;
  }
  return nullptr;
}

int TPowerSystem::DeleteUnavailableMSLines() {
  int deleted = 0;
  for (TMSLine* line = msLineHead_; line;) {
    // The successor is read first because DeleteMSLine may free the line.
    TMSLine* next = line->NextMSLine();
    if (!line->SectionsAvailable() && DeleteMSLine(line)) ++deleted;
    line = next;
  }
  return deleted;
}

// The list comes by value, so the filtering does not reach the caller's copy. Slack buses drop out
// because their voltage is the reference of the solution. Without an estimator installed nothing
// happens.
void TPowerSystem::EstimateVoltagesForNewBuses(std::vector<TBus*> buses) {
  buses.erase(std::remove_if(buses.begin(), buses.end(),
                             [](const TBus* bus) {
                               return !bus || bus->GetBusType() == KyBusTypeSlack;
                             }),
              buses.end());
  if (buses.empty() || !newBusEstimator_) return;
  newBusEstimator_(*this, buses);
}

// Empties both collections at once. Sections are unlinked before their line is freed, as in
// DeleteMSLine, but interface references are not visited here.
void TPowerSystem::FreeCompositeBranches() {
  while (msLineHead_) {
    TMSLine* next = msLineHead_->NextMSLine();
    msLineHead_->UnlinkSections();
    delete msLineHead_;
    msLineHead_ = next;
  }
  msLineCount_ = 0;
  threeWindingXFs_.clear();
}

}  // namespace ky
