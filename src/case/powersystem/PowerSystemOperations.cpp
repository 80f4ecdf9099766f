// Case-wide element operations (the operations section of PowerSystem.h): the change of the
// system MVA base, branch splits, bus merges, the combination of switched shunts for
// writers that allow one shunt per bus, and small whole-case loops.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "case/basecase/BaseCase.h"
#include "case/BusJacobianMatrix.h"
#include "case/CTGSet.h"
#include "case/OPFSolutionSummary.h"
#include "case/BusesWithDevices.h"
#include "case/PowerSystem.h"
#include "network/groups/Substation.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFormer.h"
#include "case/YBus.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/records/BusDataKey.h"
#include "network/records/ConnStatus.h"
#include "network/records/MutualImpedance.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/MessageSink.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// System MVA base

bool TPowerSystem::ChangeSystemMVABase(double newBase) {
  // The old base has to be read before setSBase replaces it, since the rescaling below works on
  // the ratio of the two.
  const double oldBase = TTesSolutionOptions::getSBase();
  std::string message;
  // A refused base leaves the case as it was, because nothing has been rescaled yet.
  if (!TTesSolutionOptions::setSBase(newBase, message)) return false;
  // Without a positive old base there is no ratio to scale by, so the new base stands and the
  // stored per-unit values are kept as they are. The negated test also catches a NaN.
  if (!(oldBase > 0) || oldBase == newBase) return true;
  for (TBus* bus : buses_) {
    // Mind the argument order in the calls that follow: some take the old base first, others the
    // new one. Both are plain doubles, so the compiler does not notice a swap.
    bus->ScaleShuntToBase(oldBase, newBase);
    for (TBusLoad* load : bus->Loads()) load->RescaleToBase(oldBase, newBase);
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) shunt->RescaleToBase(oldBase, newBase);
  }
  for (TGen* gen : gens_) gen->RescaleToBase(oldBase, newBase);
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) b->ChangeMVABase(newBase, oldBase);
  for (TArea* area : areas_) area->ChangeMVABase(newBase, oldBase);
  // A per-unit power keeps its MW when multiplied by old over new: going from 100 to 200 MVA, a
  // tolerance of 0.05 (5 MW) becomes 0.025.
  for (TSuperArea* sa : superAreas_) sa->SetAGCTolerance(sa->GetAGCTolerance() * oldBase / newBase);
  for (const auto& interface : Interfaces()) interface->ChangeMVABase(newBase, oldBase);
  for (const auto& nomogram : Nomograms()) nomogram->ScaleBreakPoints(newBase, oldBase);
  for (int k = 0; k < MTDCCount(); ++k) MTDCRecords().GetItem(k)->ScaleConverterPQ(newBase, oldBase);
  for (const auto& t : mwTransactions_) t->SetMW(static_cast<float>(t->GetMW() * oldBase / newBase));
  if (ctgSet_) ctgSet_->RescaleMW(oldBase, newBase);
  if (compareSet_) compareSet_->RescaleMW(oldBase, newBase);
  RescaleTolerancesForMVABase(newBase, oldBase);
  RescalePVOptionsForMVABase(newBase, oldBase);
  // Stored fault sequence data: impedances with the base, admittances against it.
  const double up = newBase / oldBase;
  // Per-unit impedance grows with the base and admittance shrinks: from 100 to 200 MVA, up is 2
  // and down is 0.5, so an X0 of 0.3 becomes 0.6 and a B0 of 0.04 becomes 0.02.
  const double down = oldBase / newBase;
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) {
    const TTRLineSequenceData* data = b->GetSequenceData();
    if (!data) continue;
    // The stored record is reachable only through a const pointer, so a copy is scaled and handed
    // back with SetSequenceData. Branches without sequence data are passed over.
    TTRLineSequenceData d = *data;
    for (double* z : {&d.R0, &d.X0, &d.GroundRFrom, &d.GroundXFrom, &d.GroundRTo, &d.GroundXTo}) *z *= up;
    for (double* y : {&d.B0, &d.GFrom, &d.BFrom, &d.GTo, &d.BTo}) *y *= down;
    b->SetSequenceData(d);
  }
  for (TBus* bus : buses_) bus->ScaleFaultDataToBase(oldBase, newBase);
  if (mutualImpedances_)
    for (auto& coupling : mutualImpedances_->Items()) coupling->ScaleImpedance(up);
  if (faultSolver_) faultSolver_->ChangeSystemBase(newBase, oldBase);
  // What was kept at the old base goes (the stored base case too); the solution structures
  // are made again.
  ClearBaseCase(this, true);
  FreeStateSnapshots();
  FreeSolutionStructures(true, true);
  // These follow the freeing above and run after the rescaling, so the admittance matrix is built
  // from values at the new base.
  DetermineIslands(true, true);
  BuildYBus(false);
  Jacobian().Reset(BusCount());
  return true;
}

// ---------------------------------------------------------------------------------------
// Branches

bool TPowerSystem::SplitBranch(TTRLine* branch, int mode, TTRLine*& branchA, TTRLine*& branchB,
                               TBus* newBus, double percent) {
  // Both results are null before the checks, so a refused call does not leave the caller with old
  // pointers.
  branchA = branchB = nullptr;
  // The percentage must lie strictly between 0 and 100, as either limit would give one part no
  // impedance. The negated form refuses a NaN too.
  if (!branch || !newBus || !(percent > 0 && percent < 100) || branch->IsTransformer()) return false;
  // The share is measured from the from bus: at 25 percent an X of 0.08 becomes 0.02 on the first
  // part and 0.06 on the second.
  const double p = percent / 100.0;
  // Mode 1 shares the charging by the percentage; otherwise each part gets half of it as a
  // line shunt at its new-bus end. Both keep the given branch's line shunts of their own
  // end.
  auto part = [&](TBus* from, TBus* to, double share, bool fromPart) {
    auto* line = new TTRLine(from, to, branch->GetCircuit(), branch->GetStatusByte(), KyBranchDeviceLine);
    line->SetR(branch->GetR() * share);
    line->SetX(branch->GetX() * share);
    line->SetLength(branch->GetLength() * share);
    line->SetRatings(branch->GetRatings());
    line->SetIsSeriesCap(branch->IsSeriesCap());
    line->SetLimitGroup(branch->GetLimitGroup());
    // The first part takes the shunts of the given branch's from end and the second those of its
    // to end, so no shunt is copied twice.
    CopyLineShunts(*line, branch, fromPart, !fromPart);
    // With B 0.10 split at 25 percent, mode 1 gives the parts 0.025 and 0.075. Any other mode puts
    // a line shunt of 0.05 on both parts, whatever the percentage.
    if (mode == 1) {
      line->SetB(branch->GetB() * share);
      line->SetG(branch->GetG() * share);
    } else {
      // The new bus is the to end of the first part and the from end of the second, hence the
      // negation.
      const bool newBusAtFrom = !fromPart;
      SetLineShunt(*line, GetUniqueLineShuntID(*line, newBusAtFrom), newBusAtFrom, 1,
                   static_cast<float>(branch->GetB() / 2), static_cast<float>(branch->GetG() / 2));
    }
    return InsertBranch(line) ? line : nullptr;
  };
  // Both parts keep the direction of the given branch: from bus to new bus, then new bus to to
  // bus.
  branchA = part(branch->GetFromBus(), newBus, p, true);
  branchB = part(newBus, branch->GetToBus(), 1 - p, false);
  lastSplitBus_ = newBus->GetBusNum();
  return branchA && branchB;
}

// Splits with the overload above, then settles what becomes of multi-section lines and of the
// given branch, which stays in the case beside its two parts unless deleteGiven is set.
bool TPowerSystem::SplitBranch(TTRLine* branch, bool makeMSLine, int mode, bool deleteGiven, TTRLine*& branchA,
                               TTRLine*& branchB, TBus* newBus, double percent) {
  if (!SplitBranch(branch, mode, branchA, branchB, newBus, percent)) return false;
  // A branch that is already a section is replaced by its two parts within its own line, whether
  // or not makeMSLine is set.
  if (TMSLine* line = branch->GetMSLine()) {
    line->InsertSection(branch, branchA, branchB);
  } else if (makeMSLine) {
    // The name joins the end bus numbers: a branch from 101 to 205 gives t101-205.
    const std::string name = "t" + std::to_string(branch->GetFromBus()->GetBusNum()) + "-" +
                             std::to_string(branch->GetToBus()->GetBusNum());
    auto made = std::make_unique<TMSLine>(this, nullptr, branchA->GetCircuit(), name);
    made->SetFromBus(branchA->GetFromBus());
    made->SetToBus(branchB->GetToBus());
    // The new bus becomes the one intermediate bus, with section 1 before it and section 2 after
    // it. The sections are linked once the line has been added to the case, which takes over
    // ownership.
    made->SetBus(1, newBus);
    made->SetSectionCircuit(1, branchA->GetCircuit());
    made->SetSectionCircuit(2, branchB->GetCircuit());
    AddMSLine(std::move(made))->LinkSections();
  }
  // The deletion comes last because the steps above still read the given branch.
  if (deleteGiven) DeleteBranch(branch);
  return true;
}

// Opens the branches between connected buses and can record what is needed to close them again.
// The vectors are appended to, not cleared.
void TPowerSystem::OpenAllBranches(std::vector<TTRLine*>* list, std::vector<std::uint8_t>* statuses) {
  for (TTRLine* b = branchHead_; b; b = b->NextBranch()) {
    // A branch with a disconnected end bus is left alone: it is neither opened nor listed.
    if (!b->GetFromBus()->IsConnected() || !b->GetToBus()->IsConnected()) continue;
    // Branches already open are not listed, so a caller restoring from the list does not close
    // them. The status byte is read before SetOpen changes it, and entry k of statuses belongs to
    // the k-th branch added here. Without a list, no statuses are recorded either.
    if (list && !b->IsOpen()) {
      list->push_back(b);
      if (statuses) statuses->push_back(b->GetStatusByte());
    }
    b->SetOpen();
  }
}

// ---------------------------------------------------------------------------------------
// Buses

bool TPowerSystem::CanMergeBuses(const std::vector<TBus*>& buses) const {
  // The message is two caption pieces around the bus number. The result is false in every case, so
  // that the checks below can return it directly.
  auto refuse = [](const char* first, const char* second, int number) {
    const std::u16string text = GetMsgText("PowerSystem", std::string("KYS_Msg_BusisaterminalbusofaDClineBusesarenotmergedBusisat") + first) +
                                UTF8ToWide(std::to_string(number)) +
                                GetMsgText("PowerSystem", std::string("KYS_Msg_BusisaterminalbusofaDClineBusesarenotmergedBusisat") + second);
    KyShowMessage(text, true);
    return false;
  };
  // The first DC terminal found ends the search, so at most one message is shown. MergeBuses does
  // not make this check itself and moves no DC terminals, so callers need to ask here first.
  for (const TBus* bus : buses) {
    for (const TDCLine* line : dcLines_)
      if (line->GetRectifierBus() == bus || line->GetInverterBus() == bus) return refuse(":1", ":2", bus->GetBusNum());
    for (const TConnection& c : bus->Connections())
      if (c.Kind == KyConnectionMultiTerminalDC) return refuse(":3", ":4", bus->GetBusNum());
  }
  return true;
}

// Moves generators, loads, switched shunts and outside branches to the kept bus. The merged buses
// themselves stay in the case; deleting them is left to the overload below.
void TPowerSystem::MergeBuses(const std::vector<TBus*>& buses, TBus* keptBus) {
  if (!keptBus) return;
  auto listed = [&buses](const TBus* bus) { return std::find(buses.begin(), buses.end(), bus) != buses.end(); };
  for (TBus* bus : buses) {
    if (bus == keptBus) continue;
    // The slack role must pass to the kept bus, or the system could lose its slack when the merged
    // bus is deleted.
    if (bus->GetBusType() == KyBusTypeSlack) keptBus->SetBusType(KyBusTypeSlack);
    // The lists of generators, loads and shunts are copied before their loops, since moving an
    // element changes the bus's own list and would upset a loop running over it.
    const std::vector<TGen*> gens = bus->Generators();
    for (TGen* gen : gens) gen->MoveToBus(keptBus, nullptr);
    const std::vector<TBusLoad*> loads = bus->Loads();
    for (TBusLoad* load : loads) {
      // The clash is settled before the move: if both buses have a load "1", the arriving one gets
      // an unused ID and the kept bus's load keeps its own.
      if (keptBus->FindLoadWithID(load->GetID())) load->SetID(keptBus->GetUniqueLoadID(load->GetID()));
      load->MoveToBus(keptBus);
    }
    const std::vector<TSwitchedSHunt*> shunts = bus->SwitchedShunts();
    for (TSwitchedSHunt* shunt : shunts) {
      // A shunt is moved by hand: out of the old bus's list, renamed if its ID is taken, pointed
      // at the kept bus, and then added to that bus's list.
      TSwitchedShuntList(*bus).RemoveShunt(shunt);
      if (keptBus->FindSwitchedShunt(shunt->GetID()))
        shunt->SetIDText(keptBus->GetUniqueSwitchedShuntID(shunt->GetID()));
      shunt->SetBus(keptBus);
      TSwitchedShuntList(*keptBus).AddShunt(shunt);
    }
    // Branches to the kept bus or to another merged bus stay; the others move their end.
    for (TTRLine* b = branchHead_; b; b = b->NextBranch()) {
      const bool atFrom = b->GetFromBus() == bus;
      if (!atFrom && b->GetToBus() != bus) continue;
      const TBus* far = atFrom ? b->GetToBus() : b->GetFromBus();
      // With buses 1 and 2 merged into 3, a branch 1-2 or 1-3 is left as it is, because moving it
      // would join bus 3 to itself, while 1-9 becomes 3-9. The far end may be listed even if its
      // bus has already been handled.
      if (far == keptBus || listed(far)) continue;
      if (atFrom)
        b->SetFromBus(keptBus);
      else
        b->SetToBus(keptBus);
    }
  }
  // Moved elements have new bus numbers and perhaps new IDs, so the tables are sorted once at the
  // end instead of after every move.
  SortAllTables();
}

// Wraps the plain merge with the care of multi-section lines and the deletion of the merged buses.
// The order matters: lines are examined while they still have their old buses, and compacted after
// the merge and the deletions.
void TPowerSystem::MergeBuses(const std::vector<TBus*>& buses, TBus* keptBus, int keepNumber, bool deleteMerged) {
  if (!keptBus) return;
  // Multi-section lines that stay a chain once the buses are one keep their other sections.
  std::vector<TBus*> all = buses;
  // The kept bus need not be in the given list, but a line has to be judged against the whole
  // group that becomes one bus.
  all.push_back(keptBus);
  std::vector<TMSLine*> kept;
  for (TMSLine* line = msLineHead_; line; line = line->NextMSLine()) {
    bool touched = false;
    // The sequence runs from the from bus at 0 through the intermediate buses to the to bus: with
    // two intermediate buses, k goes from 0 to 3.
    for (int k = 0; k <= line->GetDummyBusCount() + 1 && !touched; ++k)
      touched = std::find(buses.begin(), buses.end(), line->GetSequenceBus(k)) != buses.end();
    if (touched && line->AcceptBusMerge(all)) kept.push_back(line);
  }
  MergeBuses(buses, keptBus);
  if (deleteMerged)
    for (TBus* bus : buses)
      if (bus != keptBus && bus->GetBusNum() != keepNumber) DeleteBus(bus);
  for (TMSLine* line : kept) line->CompactAfterMerge();
}

// ---------------------------------------------------------------------------------------
// Switched shunts for writers that allow one shunt per bus

bool TPowerSystem::CombineSwitchedShunts(int& combinedCount) {
  // Counts the shunts folded into combined ones, not the buses: three shunts on one bus add 3.
  combinedCount = 0;
  bool any = false;
  for (TBus* bus : buses_) {
    // Shunts that other objects refer to are left out of the combination and stay on the bus under
    // their own identity, so a bus may still hold more than one shunt afterwards.
    std::vector<TSwitchedSHunt*> free;
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (!IsObjectReferenced(shunt)) free.push_back(shunt);
    if (bus->SwitchedShuntCount() < 2 || free.size() < 2) continue;
    any = true;
    // The first shunt in service, or else the first of all, lends its ID, status, regulated bus
    // and voltage range. The combined shunt is therefore in service if any of its parts is.
    const auto on = std::find_if(free.begin(), free.end(), [](const TSwitchedSHunt* s) { return s->GetStatus(); });
    const TSwitchedSHunt* reference = on != free.end() ? *on : free.front();
    std::array<float, 10> noMvar{};
    std::array<std::int16_t, 10> noSteps{};
    auto* combined = new TSwitchedSHunt(bus, reference->GetRegBus(), reference->GetStatusByte(),
                                        reference->GetControlMode(), 0, reference->GetVHigh(),
                                        reference->GetVLow(), 0, noMvar, noSteps, false, reference->GetID(),
                                        reference->GetRegulates(), 0, 0, 0);
    std::vector<TSwitchedShuntBlock> blocks;
    float mvar = 0;
    std::uint8_t mode = 0;
    for (TSwitchedSHunt* shunt : free) {
      const std::vector<TSwitchedShuntBlock> own = shunt->GetBlocks();
      // A shunt without blocks enters as a single step of its nominal Mvar, so that its size is
      // not lost.
      if (own.empty())
        blocks.push_back({1, shunt->GetNominalMvar()});
      else
        blocks.insert(blocks.end(), own.begin(), own.end());
      // Blocks come from all the parts, but the nominal value only from those in service: 30 Mvar
      // on and 20 Mvar off give 30, with blocks for both.
      if (shunt->GetStatus()) mvar += shunt->GetNominalMvar();
      // The highest control mode below 3 wins. Modes from 3 up are passed over, and if no part has
      // a lower one the result is 0.
      if (shunt->GetControlMode() < 3) mode = std::max(mode, shunt->GetControlMode());
      ++combinedCount;
    }
    if (blocks.size() > 10) blocks.resize(10);
    combined->SetBlocks(blocks);
    combined->MergeEqualBlocks(false);
    combined->SetNominalMvar(mvar);
    combined->SetControlMode(mode, false);
    TCombinedShunts saved;
    saved.Bus = bus;
    // The complete list, referenced shunts included, is kept in its order. The shunts combined are
    // not deleted here, so this record is what holds them until UncombineSwitchedShunts or
    // KeepCombinedSwitchedShunts ends the arrangement.
    saved.Original = bus->SwitchedShunts();
    saved.Combined = combined;
    // The combined shunt goes first, followed by the shunts left out in their former order.
    std::vector<TSwitchedSHunt*> list{combined};
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (std::find(free.begin(), free.end(), shunt) == free.end()) list.push_back(shunt);
    bus->SwitchedShuntList() = std::move(list);
    combinedShunts_.push_back(std::move(saved));
  }
  return any;
}

// Undoes CombineSwitchedShunts once the writer is done. The original list goes back before the
// combined shunt is deleted, so the bus does not list a deleted object.
void TPowerSystem::UncombineSwitchedShunts() {
  for (TCombinedShunts& saved : combinedShunts_) {
    saved.Bus->SwitchedShuntList() = std::move(saved.Original);
    delete saved.Combined;
  }
  combinedShunts_.clear();
}

// Makes the combination permanent: the original shunts are deleted and the combined one stays.
// Returns how many were deleted.
int TPowerSystem::KeepCombinedSwitchedShunts() {
  int removed = 0;
  // The records are taken out of the member first, so a later UncombineSwitchedShunts finds
  // nothing to restore and does not delete a shunt that now belongs to its bus.
  std::vector<TCombinedShunts> combined = std::move(combinedShunts_);
  combinedShunts_.clear();
  for (TCombinedShunts& saved : combined) {
    // This must be a copy, as the bus's list is replaced below. Whatever is in the original list
    // but not here was folded into the combined shunt.
    const std::vector<TSwitchedSHunt*> kept = saved.Bus->SwitchedShunts();
    std::vector<TSwitchedSHunt*> gone;
    for (TSwitchedSHunt* shunt : saved.Original)
      if (std::find(kept.begin(), kept.end(), shunt) == kept.end()) gone.push_back(shunt);
    // Back to the bus's own list, so that the shunts combined leave the case as deleted ones
    // do; the combined shunt joins it in their place.
    saved.Bus->SwitchedShuntList() = std::move(saved.Original);
    for (TSwitchedSHunt* shunt : gone)
      if (DeleteObject(shunt)) ++removed;
    TSwitchedShuntList(*saved.Bus).AddShunt(saved.Combined);
    std::vector<TSwitchedSHunt*>& list = saved.Bus->SwitchedShuntList();
    // Takes the last entry to the front, where CombineSwitchedShunts had put the combined shunt:
    // A, B, combined becomes combined, A, B.
    std::rotate(list.begin(), list.end() - 1, list.end());
  }
  if (removed > 0) MarkCaseModified();
  return removed;
}

void TPowerSystem::RemoveZeroSwitchedShuntBlocks() {
  for (TBus* bus : buses_)
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      // Blocks are sorted, then filtered in a copy that is written back. A shunt whose blocks are
      // all zero ends up with an empty list.
      shunt->SortBlocks();
      std::vector<TSwitchedShuntBlock> blocks = shunt->GetBlocks();
      std::erase_if(blocks, [](const TSwitchedShuntBlock& b) { return b.MvarPerStep == 0; });
      shunt->SetBlocks(blocks);
    }
}

bool TPowerSystem::CollectShuntRegulatedBuses() {
  // Starting from a clean state lets the collection be repeated without marks left over from the
  // previous run.
  ClearShuntRegulatedBusMarks();
  // Stores a pair of regulating bus and shunt bus once, and marks the bus at its first pair. A bus
  // tied to shunts at two buses thus has two pairs but one entry in shuntRegulatedBuses_.
  auto mark = [this](TBus* bus, TBus* shuntBus) {
    if (!bus) return;
    if (std::find(shuntRegulators_.begin(), shuntRegulators_.end(), std::make_pair(bus, shuntBus)) ==
        shuntRegulators_.end())
      shuntRegulators_.emplace_back(bus, shuntBus);
    if (bus->GetShuntRegulatedMark()) return;
    bus->SetShuntRegulatedMark(true);
    shuntRegulatedBuses_.push_back(bus);
  };
  // (Only the buses with units or shunts, in table order.)
  for (const int slot : SlotsOfBusesWithUnitsOrShunts(*this)) {
    TBus* bus = GetBus(slot);
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      if (shunt->GetRegulates() != KySSRegulatesGenMvar) continue;
      // A shunt without a regulated bus of its own is taken to regulate the bus it sits on.
      const TBus* regulated = shunt->GetRegBus() ? shunt->GetRegBus() : bus;
      // If nothing regulates that bus, the shunt's own bus stands in, paired with itself.
      if (regulated->RegulatingBuses().empty()) {
        mark(bus, bus);
        continue;
      }
      for (TBus* regulating : regulated->RegulatingBuses()) mark(regulating, bus);
    }
  }
  return !shuntRegulatedBuses_.empty();
}

void TPowerSystem::ClearShuntRegulatedBusMarks() {
  // The marks are found through the list, so they have to be taken off before it is emptied.
  for (TBus* bus : shuntRegulatedBuses_) bus->SetShuntRegulatedMark(false);
  shuntRegulatedBuses_.clear();
  shuntRegulators_.clear();
}

// Looks up the pairs stored by CollectShuntRegulatedBuses and passes the mark on to the buses
// whose shunts act on the given bus. It does nothing if no collection has been made.
void TPowerSystem::MarkShuntsRegulating(const TBus& marked) {
  for (const auto& [bus, shuntBus] : shuntRegulators_)
    if (bus == &marked) shuntBus->MarkShuntForRegulation();
}

// ---------------------------------------------------------------------------------------
// Counts and small loops

int TPowerSystem::CountExternalBuses() const {
  return static_cast<int>(std::count_if(buses_.begin(), buses_.end(), [](const TBus* b) { return b->IsExternal(); }));
}

TPowerSystem::TExternalCounts TPowerSystem::CountExternalElements(bool bothEnds, bool limitSections) const {
  TExternalCounts counts;
  // The same rule in two forms: 1 asks for both ends to be external, 2 for at least one. The
  // element classes take the number, while byMode applies it to multi-section lines here.
  const int mode = bothEnds ? 1 : 2;
  auto external = [](const TBus* bus) { return bus && bus->IsExternal(); };
  auto byMode = [bothEnds](bool first, bool second) { return bothEnds ? first && second : first || second; };
  // Sets of pointers count a group once however many external buses it has. Buses without an area
  // or zone put in a null, which is erased before counting.
  std::set<const void*> areas, zones, substations;
  for (const TBus* bus : buses_) {
    if (!external(bus)) continue;
    counts.Loads += static_cast<int>(bus->Loads().size());
    counts.SwitchedShunts += static_cast<int>(bus->SwitchedShunts().size());
    areas.insert(bus->GetArea());
    zones.insert(bus->GetZone());
    if (bus->GetSubstation()) substations.insert(bus->GetSubstation());
  }
  areas.erase(nullptr);
  zones.erase(nullptr);
  counts.Areas = static_cast<int>(areas.size());
  counts.Zones = static_cast<int>(zones.size());
  counts.Substations = static_cast<int>(substations.size());
  for (const TGen* gen : gens_)
    if (external(gen->GetBus())) ++counts.Generators;
  // Tables are counted by number, so transformers using tables 2, 2 and 5 give 2.
  std::set<std::int32_t> tables;
  for (const TTRLine* b = branchHead_; b; b = b->NextBranch()) {
    if (!b->IsInExternalSystem(mode)) continue;
    ++counts.Branches;
    if (const TXFormer* xf = b->XFData(); xf && xf->GetCorrectionTableNumber() > 0)
      tables.insert(xf->GetCorrectionTableNumber());
  }
  counts.CorrectionTables = static_cast<int>(tables.size());
  for (const TDCLine* line : dcLines_)
    if (line->MeetsExternalRule(mode)) ++counts.DCLines;
  if (mtdc_)
    for (int k = 0; k < mtdc_->Count(); ++k)
      if (const TMultiTerminalDC* record = mtdc_->GetItem(k); record && record->IsExternal(mode)) ++counts.MTDCRecords;
  // With limitSections set, lines of ten or more sections are not counted.
  for (const TMSLine* line = msLineHead_; line; line = line->NextMSLine())
    if (byMode(external(line->GetFromBus()), external(line->GetToBus())) &&
        (!limitSections || line->GetSectionCount() < 10))
      ++counts.MSLines;
  for (const auto& xf : threeWindingXFs_)
    if (xf->IsInExternalSystem(mode)) ++counts.ThreeWindings;
  return counts;
}

// Weighs a bus by the size of the diagonal susceptance at the bus its first generator regulates,
// or at the bus itself if none is set. Without generators or a matrix entry the weight is 1.
double TPowerSystem::RegulationWeight(const TBus* bus) const {
  if (!bus || bus->Generators().empty()) return 1;
  const TBus* regulated = bus->Generators().front()->GetRegBus();
  if (!regulated) regulated = bus;
  const TYBusEntry* diagonal = GetYBusDiagonal(regulated->GetTableIndex());
  if (!diagonal) return 1;
  const double b = std::fabs(diagonal->B);
  // Values below 0.001 count as 1 and large ones stop at 20: 0 gives 1, 0.5 stays 0.5 and 35 gives
  // 20.
  return b < 0.001 ? 1 : std::min(b, 20.0);
}

void TPowerSystem::SetBranchDeviceTypesFromCustomStrings() {
  for (TTRLine* b = branchHead_; b; b = b->NextBranch())
    b->SetDeviceTypeFromClassifications({b->GetCustomText(0), b->GetCustomText(1), b->GetCustomText(2)});
}

bool TPowerSystem::ListHasFlaggedGen(const std::vector<TKyObject*>& list) {
  // The cast yields null for other object types and for null entries, so both are passed over
  // before GetSelected is called.
  return std::any_of(list.begin(), list.end(), [](const TKyObject* o) {
    return dynamic_cast<const TGen*>(o) != nullptr && o->GetSelected();
  });
}

// ---------------------------------------------------------------------------------------
// Connection status records and bus data keys

TConnStatusList& TPowerSystem::ConnStatusList() {
  // Made at first use, so the reference is valid even in a case that has no records. GetConnStatus
  // comes through here and may therefore create the list as well.
  if (!connStatus_) connStatus_ = std::make_shared<TConnStatusList>();
  return *connStatus_;
}

TConnStatus* TPowerSystem::GetConnStatus(std::int32_t number) { return ConnStatusList().FindByNumber(number); }

TOPFSolutionSummary& TPowerSystem::OPFSummary() {
  if (!opfSummary_) opfSummary_ = std::make_shared<TOPFSolutionSummary>(this);
  return *opfSummary_;
}

TBusDataKeyList& TPowerSystem::BusDataKeys() {
  // The list is made at first use and is given this case to work on.
  if (!busDataKeys_) busDataKeys_ = std::make_shared<TBusDataKeyList>(*this);
  return *busDataKeys_;
}

}  // namespace ky
