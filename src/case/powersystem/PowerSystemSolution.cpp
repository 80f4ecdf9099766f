// The solution structures of the case (Y-bus, bus Jacobian, the two solution matrices of
// the decoupled and DC solutions, the per-bus solution values), the flat start and the
// steps that the iterative solutions apply to the bus voltages, and small services of the
// solution, the sensitivities and the OPF.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "case/BusJacobianMatrix.h"
#include "case/BusesWithDevices.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/SparMat.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr double kPowerSystemSolutionPi = std::numbers::pi;

// TBus::kPrefetchAhead, as the bus positions of the walks below count.
constexpr int kVoltagePrefetchAhead = static_cast<int>(TBus::kPrefetchAhead);

// An angle brought into [-pi, pi].
double Wrapped(double angle) {
  constexpr double kTurn = 2 * kPowerSystemSolutionPi;
  if (angle >= -kPowerSystemSolutionPi && angle <= kPowerSystemSolutionPi) return angle;
  // Where one turn off brings it inside, that is the remainder below, to the bit: the
  // difference of two numbers within a factor of two of each other is exact, and a result of
  // exactly pi either way is left to the remainder, which rounds its half turn to even.
  if (angle > 0) {
    // For example, 4.0 gives 4.0 - 6.2832 = -2.2832, which is returned here. For 10.0 one turn off
    // leaves 3.7168, still above pi, so the remainder below takes two turns off and gives -2.5664.
    if (const double less = angle - kTurn; less < kPowerSystemSolutionPi) return less;
  } else if (angle < 0) {
    if (const double more = angle + kTurn; more > -kPowerSystemSolutionPi) return more;
  }
  return std::remainder(angle, kTurn);
}

}  // namespace

// =======================================================================================
// Structures: Y-bus, Jacobian, freeing

void TPowerSystem::FreeYBusLists(bool freeArrays) {
  (void)freeArrays;
  // What was built on the Y-bus goes with it: the Jacobian's contents and both solution matrices.
  // Unlike FreeSolutionStructures, this leaves the per-bus solution values and their
  // MismatchesValid flag as they are.
  if (jacobian_) jacobian_->Clear(false);
  FreeSolutionMatrices(true, true);
  yBus_.reset();
}

// Mismatches are marked stale even when the arrays stay, because they were worked out with the
// structures freed here. With freeArrays the record of regulated buses goes too, so the next
// ClearRemoteRegulation clears every bus and CountStructureMismatches checks every bus.
void TPowerSystem::FreeSolutionStructures(bool freeArrays, bool freeJacobian) {
  if (jacobian_) jacobian_->Clear(freeJacobian);
  FreeSolutionMatrices(true, true);
  yBus_.reset();
  if (solution_) solution_->MismatchesValid = false;
  if (freeArrays) solution_.reset();
}

// Takes ownership of the new Y-bus. The matrices are dropped first because their elements are
// linked with entries of the old one. A null argument leaves the case without a Y-bus.
void TPowerSystem::SetYBus(std::unique_ptr<TYBus> yBus) {
  FreeYBusLists(false);
  yBus_ = std::move(yBus);
}

// A Y-bus is reused when its size equals the bus count, and nothing else is compared. After an
// edit that keeps the count, a caller that needs a new one must free the old one first. When the
// old one is reused, the islands are not determined, whatever the argument says.
TYBus* TPowerSystem::BuildYBus(bool determineIslands) {
  if (yBus_ && yBus_->Size() == BusCount()) return yBus_.get();
  FreeSolutionStructures(false, false);
  if (determineIslands) DetermineIslands(true, true);
  yBus_ = TYBus::BuildFromCase(*this);
  return yBus_.get();
}

void TPowerSystem::RefillYBusValues() {
  if (yBus_) yBus_->Refill(*this);
}

void TPowerSystem::ClearYBusJacobianLinks() {
  if (yBus_) yBus_->ClearJacobianLinks();
}

TYBusEntry* TPowerSystem::GetYBusDiagonal(int position) const {
  return yBus_ ? yBus_->Diagonal(position) : nullptr;
}

TBusJacobianMatrix& TPowerSystem::Jacobian() {
  if (!jacobian_) jacobian_ = std::make_unique<TBusJacobianMatrix>(this, BusCount());
  return *jacobian_;
}

// The Y-bus has to fit before the Jacobian is built, and the order matters: BuildYBus clears the
// Jacobian when it makes a new Y-bus, so calling it afterwards would empty the structure just
// built. Islands are not determined on this path. A case without buses gives false.
bool TPowerSystem::BuildJacobianStructure() {
  if (BusCount() == 0) return false;
  if (!yBus_ || yBus_->Size() != BusCount()) BuildYBus(false);
  return Jacobian().Build();
}

// Positions count from 1 and -1 means that there is no such block, which is also the answer while
// no structure is built. Only the row position is checked here, not the column.
std::int32_t TPowerSystem::FindJacobianEntry(int position, int column) const {
  if (!jacobian_ || !jacobian_->StructureBuilt() || position < 1 || position > BusCount()) return -1;
  return jacobian_->FindBlock(position, column);
}

// The arrays have one slot more than there are buses, so that a bus's table position is its index
// and slot 0 is spare: 3 buses need 4 entries. A changed bus count resizes them here, so
// references into the arrays should not be held across a call that may follow such a change.
TSolutionData& TPowerSystem::Solution() {
  if (!solution_) solution_ = std::make_unique<TSolutionData>();
  if (solution_->Mismatches.size() != static_cast<std::size_t>(BusCount()) + 1) solution_->Resize(BusCount());
  return *solution_;
}

// The calculation is a function plugged into the case. Without one the result is 0.0, which then
// says that nothing was calculated, not that the buses balance.
double TPowerSystem::CalculateBusMismatches(int method, int first, int last, bool includeAll) {
  return mismatchFunction_ ? mismatchFunction_(*this, method, first, last, includeAll) : 0.0;
}

// =======================================================================================
// Remote-regulation blocks and structure checks

namespace {

// The bus the bus regulates: its generators' regulated bus (the ZBR head as a fallback) or,
// without generators, its regulating switched shunt's regulated bus.
void RegulatedBuses(const TBus& bus, TBus*& direct, TBus*& representative) {
  // Both results stay null for a bus that has neither generators nor a regulating continuous
  // shunt. Generators take precedence: once the bus has one, in service or not, its shunts are not
  // asked.
  direct = representative = nullptr;
  if (!bus.Generators().empty()) {
    direct = bus.GetRegulatedBus(true);
    representative = bus.GetRegulatedBus(false);
  } else if (const TSwitchedSHunt* shunt = bus.GetRegulatingContinuousShunt(false)) {
    direct = representative = shunt->GetRegBus() ? shunt->GetRegBus() : const_cast<TBus*>(&bus);
  }
}

// The slots at which a structure check can count, in table order: the buses the last set-up
// of the remote regulation gave lists of regulating buses (the case's record of them, which
// holds while every bus in it is still at its slot: no other bus has a list then) and the
// buses with switched shunts (a regulating continuous shunt). False when the record does not
// hold (every bus is checked).
bool SlotsForStructureChecks(const TPowerSystem& ps, std::vector<int>& slots) {
  // A false return can leave some slots in the list, so the caller must not use it then. A bus can
  // be in both sources and would be counted twice, hence the removal of duplicates: recorded slots
  // 4 and 9 with shunt slots 2 and 9 give 2, 4, 9.
  if (!RecordedRegulatedPositions(ps, slots)) return false;
  for (const int slot : SlotsOfBusesWithUnitsOrShunts(ps))
    if (ps.GetBus(slot)->HasSwitchedShunts()) slots.push_back(slot);
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  return true;
}

}  // namespace

// Notes at each regulating bus which Jacobian block in its row stands in the column of the bus it
// regulates. The result tells whether some bus regulates another one, and it is true even where no
// block was found.
bool TPowerSystem::LinkRemoteRegulationEntries() {
  bool any = false;
  // (Only a bus with units or switched shunts has either.)
  for (const int i : SlotsOfBusesWithUnitsOrShunts(*this)) {
    TBus* bus = GetBus(i);
    if (bus->Generators().empty() && !bus->GetRegulatingContinuousShunt(false)) continue;
    TBus* direct = nullptr;
    TBus* representative = nullptr;
    RegulatedBuses(*bus, direct, representative);
    // A bus that regulates itself needs no remote block. Writing -1 also removes an index left
    // from an earlier regulation.
    if (!direct || direct == bus) {
      bus->SetRemoteRegJacobianBlock(-1);
      continue;
    }
    any = true;
    // An index already held is kept without a search while its column is still that of the
    // regulated bus. The range test must come before ColumnBus, since the structure may have
    // become smaller since the index was stored.
    const std::int32_t present = bus->GetRemoteRegJacobianBlock();
    if (present >= 0 && jacobian_ && present < jacobian_->BlockCount() &&
        jacobian_->ColumnBus(present) == direct->GetTableIndex())
      continue;
    std::int32_t block = FindJacobianEntry(i, direct->GetTableIndex());
    // When the row has no column for the regulated bus itself, the column of the other candidate,
    // the head of its zero-impedance group, is tried. If that is missing too, -1 is stored, and
    // CountStructureMismatches can count the bus as unlinked.
    if (block < 0 && representative) block = FindJacobianEntry(i, representative->GetTableIndex());
    bus->SetRemoteRegJacobianBlock(block);
  }
  return any;
}

// Zero means that the existing structure can serve the present regulation; a larger result means
// that it lacks places. The size check wins over the other flag and gives just 0 or 1: with 100
// buses and 3 phase-shifter rows the first matrix must have dimension 103. The other checks add up
// missing entries, and the same gap may be counted more than once.
int TPowerSystem::CountStructureMismatches(bool checkJacobian, bool checkBPSize) {
  const int n = BusCount();
  // The first matrix has phase-shifter angle rows only when it was built with them.
  if (checkBPSize)
    return bpMatrix_ && bpMatrix_->Dim() == n + (phaseShifterAngleRows_ ? CountPhaseShifterRows() : 0) ? 0 : 1;
  // One mark per bus position, with slot 0 spare. Each row's marks are set, used and then taken
  // off again by walking the same row, so the array need not be refilled for each regulating bus.
  std::vector<std::uint8_t> mark(static_cast<std::size_t>(n) + 1, 0);
  int count = 0;
  // A continuous shunt that regulates another bus needs that bus's column in its own row. The
  // caller passes the lookup, so the same test serves the second matrix and the Jacobian.
  auto shuntCheck = [&](int i, auto hasColumn) {
    const TBus* bus = GetBus(i);
    const TSwitchedSHunt* shunt = bus->GetRegulatingContinuousShunt(false);
    const TBus* t = shunt ? shunt->GetRegBus() : nullptr;
    if (t && t != bus && !hasColumn(t->GetTableIndex())) ++count;
  };
  // Every bus, or only those at which a check can count.
  thread_local std::vector<int> slots;
  // The vector keeps its memory between calls on the same thread. Its contents count only when
  // this returns true; otherwise all positions from 1 to n are walked.
  const bool some = SlotsForStructureChecks(*this, slots);
  auto forEachSlot = [&](auto check) {
    if (some) {
      for (const int i : slots) check(i);
    } else {
      for (int i = 1; i <= n; ++i) check(i);
    }
  };
  if (!checkJacobian) {
    if (!bpMatrix_ || !bppMatrix_) return 1;
    TSparMat& bpp = *bppMatrix_;
    forEachSlot([&](int i) {
      const TBus* bus = GetBus(i);
      for (const TBus* q : bus->RegulatingBuses()) {
        // The row of each regulating bus must hold the column of the bus it regulates, which is
        // the place BuildSolutionMatrices reserves for it.
        const TSparMatLL row = bpp.Row(q->GetTableIndex());
        for (TMatEle e = row.First(); e; e = e.Next()) mark[static_cast<std::size_t>(e.Col())] = 1;
        if (!mark[static_cast<std::size_t>(i)]) ++count;
        for (TMatEle e = row.First(); e; e = e.Next()) mark[static_cast<std::size_t>(e.Col())] = 0;
      }
      shuntCheck(i, [&](int column) { return static_cast<bool>(bpp.FindElement(i, column)); });
    });
    return count;
  }
  // Without a built structure the bus count itself is returned, so a case with buses is reported
  // as not fitting.
  if (!jacobian_ || !jacobian_->StructureBuilt()) return n;
  const TBusJacobianMatrix& jac = *jacobian_;
  // The neighbour test below reads Y-bus rows by bus position, which has a meaning only while the
  // Y-bus has one row per bus of the case. Otherwise that test is left out and the others still
  // run.
  const bool fitsYBus = yBus_ && yBus_->Size() == n;
  // The Jacobian's rows are stored by step, not by bus position, so the position is translated
  // first. The columns come back as bus positions and can index the marks directly.
  auto markRow = [&](int position, std::uint8_t value) {
    const int step = jac.StepOfBus(position);
    for (std::int32_t k = jac.RowBegin(step); k < jac.RowEnd(step); ++k)
      mark[static_cast<std::size_t>(jac.ColumnBus(k))] = value;
  };
  forEachSlot([&](int i) {
    const TBus* bus = GetBus(i);
    for (const TBus* q : bus->RegulatingBuses()) {
      markRow(q->GetTableIndex(), 1);
      // Each pair of regulating buses is looked at in both orders. If bus 5 is regulated by 2, 3
      // and 4 and row 2 lacks column 4, that adds one; a leading member without its remote block
      // adds one for each of the three rows.
      for (const TBus* r : bus->RegulatingBuses()) {
        const TBus* head = r->GetZBRHead() ? r->GetZBRHead() : r;
        if (!r->GetRegSlave() && r->GetRemoteRegJacobianBlock() < 0 && head != bus) ++count;
        if (!mark[static_cast<std::size_t>(r->GetTableIndex())]) ++count;
        // A member's sharing row takes the derivatives of the other members' Mvar, so it
        // holds their neighbours too (the regulated bus's own column apart): a structure
        // built before the members shared (a zero-impedance group built by the first
        // solution after Run mode built the structure) lacks them, and its Newton steps
        // would leave those terms out.
        if (r == q || !fitsYBus || GetBus(r->GetTableIndex()) != r || GetBus(q->GetTableIndex()) != q) continue;
        for (const TYBusEntry* e : yBus_->Entries(r->GetTableIndex()))
          if (e->Column != i && !mark[static_cast<std::size_t>(e->Column)]) ++count;
      }
      // The marks must be off before the next regulating bus is taken, or columns of this row
      // would hide gaps in that one.
      markRow(q->GetTableIndex(), 0);
    }
    shuntCheck(i, [&](int column) { return jac.FindBlock(i, column) >= 0; });
  });
  return count;
}

// =======================================================================================
// The first (B') and second (B'') solution matrices

void TPowerSystem::ClearPhaseShifterRows() {
  // Row 0 stands for no angle row, which is free to use because matrix rows count from 1. The
  // element handles are emptied as well, since they refer to elements of the matrix being dropped
  // or replaced.
  for (TTRLine* b : BranchesInListOrder())
    if (TXFormer* xf = b->XFData()) {
      xf->SetAngleRow(0);
      xf->SetAngleRowElements({});
    }
}

// The condition must stay the same as in the loop of BuildSolutionMatrices that numbers these
// rows, or the matrix size and the rows would not agree. Open phase shifters count too, so
// switching one does not change the dimension.
int TPowerSystem::CountPhaseShifterRows() const {
  int n = 0;
  for (const TTRLine* b : BranchesInListOrder())
    if (b->IsTransformer() && b->GetXFType() == KyXFTypePhase) ++n;
  return n;
}

void TPowerSystem::FreeSolutionMatrices(bool freeBP, bool freeBPP) {
  // (Cheap when nothing is built: structural edits free the structures one by one.)
  const bool bp = freeBP && bpMatrix_;
  // Both questions are settled before anything is reset, because the Y-bus has to be told
  // afterwards which of the two matrices was really there.
  const bool bpp = freeBPP && bppMatrix_;
  if (bp) {
    bpMatrix_.reset();
    ClearPhaseShifterRows();
  }
  if (bpp) bppMatrix_.reset();
  if (yBus_ && (bp || bpp)) yBus_->ClearMatrixLinks(bp, bpp);
}

// The elements linked to Y-bus entries come first, then the phase-shifter rows, then the places
// that remote regulation needs, and the ordering last. Matrices not asked for are left alone.
void TPowerSystem::BuildSolutionMatrices(bool buildBP, bool buildBPP, bool phaseShifterRows) {
  if (!buildBP && !buildBPP) return;
  // This must come before the new matrices are made: building a Y-bus frees both of them. Islands
  // are determined on the way when a new one is needed.
  if (!yBus_ || yBus_->Size() != BusCount()) BuildYBus(true);
  const int n = BusCount();
  ClearPhaseShifterRows();
  phaseShifterAngleRows_ = phaseShifterRows;
  // The angle rows follow the bus rows: with 100 buses and 3 phase shifters they are rows 101 to
  // 103.
  const int k = phaseShifterRows ? CountPhaseShifterRows() : 0;
  if (buildBP) {
    // The links to the previous matrix are cleared at once, since its elements are gone and each
    // link is set again in the walk over the Y-bus rows.
    bpMatrix_ = std::make_unique<TSparMat>(n + k);
    yBus_->ClearMatrixLinks(true, false);
  }
  if (buildBPP) {
    bppMatrix_ = std::make_unique<TSparMat>(n);
    yBus_->ClearMatrixLinks(false, true);
  }
  for (int i = 1; i <= n; ++i)
    yBus_->ForEachLinkInRow(i, [&](std::uint32_t link, const TYBusEntry& e) {
      // Each Y-bus entry is tied to its element in the matrix; false picks the first matrix and
      // true the second. Both start from the entry's B value.
      if (buildBP) yBus_->LinkMatrixElement(false, link, *bpMatrix_, i, e.B);
      if (buildBPP) yBus_->LinkMatrixElement(true, link, *bppMatrix_, i, e.B);
    });
  if (buildBP && phaseShifterRows) {
    int r = n;
    for (TTRLine* b : BranchesInListOrder()) {
      if (!b->IsTransformer() || b->GetXFType() != KyXFTypePhase) continue;
      ++r;
      TXFormer* xf = b->XFData();
      xf->SetAngleRow(r);
      TXFormer::TAngleRowElements links;
      // With 1 on the diagonal and zero couplings, the row is independent of the buses until real
      // values are put in. The zeros only reserve the places.
      links.Diagonal = bpMatrix_->CreateElement(r, r, 1.0);
      bpMatrix_->Row(r).AddLast(links.Diagonal);
      // Makes the pair of elements that couples the angle row with one terminal and joins them as
      // twins, so that either leads to the other. For row 101 and a terminal at position 7 they
      // are (101, 7) and (7, 101). A bus that the Y-bus does not know gives an empty handle and no
      // elements.
      auto couple = [&](const TBus* bus) {
        const int position = yBus_->IndexOf(bus);
        if (position == 0) return TMatEle();
        TMatEle inRow = bpMatrix_->CreateElement(r, position, 0.0);
        bpMatrix_->Row(r).AddLast(inRow);
        TMatEle inBus = bpMatrix_->CreateElement(position, r, 0.0);
        bpMatrix_->Row(position).AddLast(inBus);
        inRow.SetTwin(inBus);
        inBus.SetTwin(inRow);
        return inRow;
      };
      links.From = couple(b->GetFromBus());
      links.To = couple(b->GetToBus());
      xf->SetAngleRowElements(links);
    }
  }
  if (buildBP) bpMatrix_->LocateDiagonals();
  if (buildBPP) {
    TSparMat& bpp = *bppMatrix_;
    bpp.LocateDiagonals();
    for (int i = 1; i <= n; ++i) {
      const TBus* bus = GetBus(i);
      if (bus->RegulatingBuses().empty()) continue;
      bpp.Row(i).SetDeferred(true);
      bool allOnlyToThis = true;
      // A regulating bus's row may have to take in terms of the whole group, so places are
      // reserved for the regulated bus, the other regulating buses and the AC neighbours of each
      // member. If bus 5 is regulated by 2 and 3, and 3 is joined to 8, row 2 gets places at 5, 3
      // and 8. Missing places are what CountStructureMismatches looks for.
      for (const TBus* q : bus->RegulatingBuses()) {
        const int qi = q->GetTableIndex();
        bpp.SetSymmetric(qi, i, 0.0, true, false, true);
        for (const TBus* p : bus->RegulatingBuses()) {
          if (p != q) bpp.SetElement(qi, p->GetTableIndex(), 0.0, true, false, true);
          for (const TConnection& c : p->Connections())
            if (c.Kind == KyConnectionACBranch && c.FarBus && c.FarBus->GetTableIndex() >= 1 &&
                c.FarBus->GetTableIndex() <= n)
              bpp.SetElement(qi, c.FarBus->GetTableIndex(), 0.0, true, false, true);
        }
        if (q->GetSingleNeighbour() != bus) allOnlyToThis = false;
      }
      // One regulating bus with another neighbour, or with several, is enough to keep the row
      // deferred.
      if (allOnlyToThis) bpp.Row(i).SetDeferred(false);
      if (const TBus* s = bus->GetShuntRegulator(); s && s->GetTableIndex() >= 1 && s->GetTableIndex() <= n)
        bpp.SetSymmetric(i, s->GetTableIndex(), 0.0, true, false, true);
    }
  }
  // The ordering has to see all places reserved above, including those that still hold zero.
  if (buildBP) bpMatrix_->ComputeOrdering();
  if (buildBPP) bppMatrix_->ComputeOrdering();
}

// =======================================================================================
// Flat start and solution steps

void TPowerSystem::ResetToFlatStart(bool releaseGenLimits, bool uniform, bool flatVoltages,
                                    bool switchedShunts, bool ltcTaps, bool phaseShifters) {
  // 1. Generator limits released.
  if (releaseGenLimits)
    for (TBus* bus : buses_)
      for (TGen* gen : bus->Generators()) {
        gen->SetAtVarLimit(false);
        // The zero is not final: outside the DC approximation the next step brings an online
        // unit's output back into its range. With limits of 10 and 50 Mvar, the unit ends at 10.
        if (gen->RegulatesVoltage()) gen->SetMvar(0);
      }
  // 2. Reactive outputs.
  const bool dc = UseDCApprox();
  // The DC approximation zeroes all units; otherwise offline units keep their output. The limits
  // are put in order before clamping because std::clamp needs the lower one first: a minimum of 20
  // and a maximum of -5 are used as -5 to 20.
  for (TGen* gen : gens_) {
    if (dc)
      gen->SetMvar(0);
    else if (gen->IsOnline(false))
      gen->SetMvar(std::clamp(gen->GetMvar(), std::min(gen->GetMvarMin(), gen->GetMvarMax()),
                              std::max(gen->GetMvarMin(), gen->GetMvarMax())));
  }
  // 3. Flat voltages.
  if (flatVoltages)
    for (TBus* bus : buses_) {
      if (!bus->IsConnected()) continue;
      const bool slack = bus->GetBusType() == KyBusTypeSlack;
      // Without uniform the slack buses keep their voltage. With it they also go to magnitude 1.0
      // but keep their angle.
      if (!uniform && (bus->GetBusType() > 5 || slack)) continue;
      double angle = bus->GetAngleRad();
      if (!slack) {
        const TIsland* island = bus->GetIsland();
        // The bus takes the angle of its island's slack bus, so that the island starts without
        // angle differences against its reference. An island without a slack bus, or a bus without
        // an island, starts at 0. No slack angle changes in this loop, so the order of the buses
        // does not matter.
        angle = island && island->SlackBus ? island->SlackBus->GetAngleRad() : 0.0;
      }
      bus->SetVoltPolar(1.0, angle);
    }
  // 4. Switched shunts halfway up their headroom.
  if (switchedShunts)
    for (TBus* bus : buses_) {
      TSwitchedSHunt* shunt = bus->FirstRegulatingShunt();
      if (!shunt || !shunt->GetArea() || !shunt->GetArea()->GetAutoSS()) continue;
      // The shunt values must be noted before the step, because the Y-bus is brought up to date by
      // comparing with them afterwards.
      const TYBus::TShuntsBefore before = TYBus::ShuntsOf(bus);
      // The step is half the distance from the present nominal value to the maximum: at 20 Mvar
      // with a maximum of 60 it is 20, aiming at 40.
      shunt->ApplyControlStep(true, (shunt->GetMaxMvar(false) - shunt->GetNominalMvar()) / 2.0);
      if (yBus_) yBus_->FollowShunts(before);
    }
  // 5. Transformer controls to the middle of their ranges.
  if ((ltcTaps || phaseShifters) && !uniform)
    for (TTRLine* b : BranchesInListOrder()) {
      TXFormer* xf = b->XFData();
      if (!xf || !b->IsClosed() || !xf->CheckAutoControl(false)) continue;
      // Tap and phase start from the present values because both are handed on together, and just
      // the one that the transformer type controls is replaced. The same two limits serve either
      // kind: 0.9 and 1.1 give a tap of 1.0, while -30 and 30 give a phase of 0.
      double tap = b->GetTap();
      double phase = b->GetPhase();
      const std::int16_t type = b->GetXFType();
      if ((type == KyXFTypeLTC || type == KyXFTypeMvar) && ltcTaps)
        tap = (static_cast<double>(xf->GetTapMin()) + xf->GetTapMax()) / 2.0;
      else if (type == KyXFTypePhase && phaseShifters)
        phase = (static_cast<double>(xf->GetTapMin()) + xf->GetTapMax()) / 2.0;
      b->ChangeLineParameters(yBus_.get(), b->GetNotBypassed(), false, tap, phase, b->GetR(),
                              b->GetEnteredX(), b->GetB(), b->GetG(), 1.0);
    }
  if (!uniform) {
    // 6a. Regulated buses at their setpoints.
    for (TBus* bus : buses_) {
      if (!bus->IsConnected() || bus->GetBusType() > 5 || bus->GetBusType() == KyBusTypeSlack) continue;
      if (!bus->GetRegulatingGen() || bus->GensHaveNoVarRange()) continue;
      const double setpoint = bus->GetGenVoltSetpoint();
      // The regulated bus and the regulating bus both get the setpoint, and the members of the
      // regulated bus's zero-impedance group follow. When several buses regulate the same one, the
      // last in table order decides its starting voltage.
      if (TBus* regulated = bus->GetRegulatedBus(false)) {
        regulated->SetVoltPolar(setpoint, regulated->GetAngleRad());
        if (!regulated->ZBRMembers().empty()) regulated->SetVoltageOfGroupMembers(setpoint, 0.0);
      }
      bus->SetVoltPolar(setpoint, bus->GetAngleRad());
    }
    // 6b. Values carried across near-zero impedances.
    const double threshold = 8e-5 * GetSBase();
    // One pass carries a value along a chain as long as its branches come in a favourable list
    // order; against that order it moves one branch per pass. Five passes therefore bring it at
    // least five branches far.
    for (int pass = 0; pass < 5; ++pass)
      for (TTRLine* b : BranchesInListOrder()) {
        TBus* from = b->GetFromBus();
        TBus* to = b->GetToBus();
        if (!b->IsClosed() || !from || !to) continue;
        // Both parts must be small. With a base of 100 the threshold is 0.008, so a branch with R
        // of 0 and X of 0.01 carries nothing across.
        if (std::fabs(b->GetR()) >= threshold || std::fabs(b->GetX()) >= threshold) continue;
        if (from->GetVoltPU() == to->GetVoltPU()) continue;
        // A magnitude of exactly 1.0 is taken as still flat, so the other end's value wins: 1.0
        // and 1.04 become 1.04 at both ends. When neither end is at 1.0, a connected from bus
        // decides. Angles are not carried across.
        if (from->GetVoltPU() != 1.0 && from->IsConnected())
          to->SetVoltPolar(from->GetVoltPU(), to->GetAngleRad());
        else if (to->IsConnected())
          from->SetVoltPolar(to->GetVoltPU(), from->GetAngleRad());
      }
  }
  DetermineTopologyGroups(false, false);
}

// Each step entry holds the angle change in radians and then the magnitude change, both added.
// Entry 0 is unused because bus positions count from 1. A vector shorter than the table moves just
// the buses it covers, and an empty one moves none.
void TPowerSystem::ApplyPolarStep(const std::vector<std::array<double, 2>>& step) {
  const int n = std::min<int>(BusCount(), static_cast<int>(step.size()) - 1);
  for (int i = 1; i <= n; ++i) {
    TBus* bus = GetBus(i);
    double angle = bus->GetAngleRad() + step[static_cast<std::size_t>(i)][0];
    double magnitude = bus->GetVoltPU() + step[static_cast<std::size_t>(i)][1];
    // A negative magnitude is the same phasor as a positive one turned by half a turn. A bus at
    // 0.1 and 0.5 rad with a change of -0.3 becomes 0.2 at 3.6416, which is then wrapped to
    // -2.6416.
    if (magnitude < 0) {
      magnitude = -magnitude;
      angle += kPowerSystemSolutionPi;
    }
    bus->SetVoltPolar(magnitude, Wrapped(angle));
  }
}

namespace {

// One bus's part of a rectangular step.
[[gnu::always_inline]] inline void MoveByRectangularStep(TBus* bus, const std::array<float, 2>& step,
                                                         long double factor, bool recomputePolar) {
  // The step is subtracted, unlike in ApplyPolarStep where it is added. The arithmetic runs in
  // long double and is rounded to double once, when the parts are stored.
  const long double e = bus->GetBusE() - factor * step[0];
  const long double f = bus->GetBusF() - factor * step[1];
  // (The angles are worked out when asked for or settled: the next pass sets every bus
  // again.)
  if (recomputePolar)
    bus->SetVoltRectAngleLater(static_cast<double>(e), static_cast<double>(f));
  else
    bus->SetRectParts(static_cast<double>(e), static_cast<double>(f));
}

// The walk of a rectangular step over the first N buses (see ApplyRectangularStep).
long double WalkRectangularStep(const std::vector<TBus*>& buses, int n, const std::vector<std::array<float, 2>>& step,
                                bool limit, bool recomputePolar, long double factor) {
  if (limit) {
    // (The largest part is one of the parts, so it is found in their own precision, the two
    // kinds of part apart, and only then widened: the same value.)
    float largestE = 0;
    float largestF = 0;
    for (int i = 1; i <= n; ++i) {
      largestE = std::max(largestE, std::fabs(step[static_cast<std::size_t>(i)][0]));
      largestF = std::max(largestF, std::fabs(step[static_cast<std::size_t>(i)][1]));
    }
    const long double largest = std::max(largestE, largestF);
    // All buses are scaled by the same factor, which keeps the direction of the step while no part
    // moves by more than 0.25. With a largest part of 0.5 and a factor of 1, the factor becomes
    // 0.5. A largest part of zero never gets to this division.
    if (factor * largest > 0.25L) factor = 0.25L / largest;
  }
  for (int i = 1; i <= n; ++i) {
    TBus* bus = buses[static_cast<std::size_t>(i - 1)];
    if (i + kVoltagePrefetchAhead <= n)
      buses[static_cast<std::size_t>(i - 1 + kVoltagePrefetchAhead)]->PrefetchVoltage();
    MoveByRectangularStep(bus, step[static_cast<std::size_t>(i)], factor, recomputePolar);
  }
  return factor;
}

}  // namespace

// Returns the factor really used, which is smaller than the one passed in when the limit took
// effect.
long double TPowerSystem::ApplyRectangularStep(const std::vector<std::array<float, 2>>& step,
                                               bool limit, bool recomputePolar, long double factor) {
  const int n = std::min<int>(BusCount(), static_cast<int>(step.size()) - 1);
  factor = WalkRectangularStep(buses_, n, step, limit, recomputePolar, factor);
  // Angles left for later are noted for the whole case, and SettleAngles must run before code
  // relies on all of them being worked out. Without recomputePolar just the rectangular parts are
  // stored and nothing is marked as pending.
  if (recomputePolar && n > 0) anglesPending_ = true;
  return factor;
}

// Moves the listed buses by the full step and hands back their earlier voltages. Positions out of
// range are skipped, so the saved list can be shorter than the positions and does not match them
// index by index. A position given twice would be moved and saved twice.
void TPowerSystem::ApplyRectangularStepAt(const std::vector<std::int32_t>& positions,
                                          const std::vector<std::array<float, 2>>& step,
                                          std::vector<TBusHeldVoltage>& before) {
  const int n = std::min<int>(BusCount(), static_cast<int>(step.size()) - 1);
  before.clear();
  for (const std::int32_t i : positions) {
    if (i < 1 || i > n) continue;
    TBus* bus = buses_[static_cast<std::size_t>(i - 1)];
    // The voltage has to be saved before the move, or there would be nothing to return to.
    before.push_back(bus->HeldVoltage());
    MoveByRectangularStep(bus, step[static_cast<std::size_t>(i)], 1.0L, true);
  }
  if (n > 0) anglesPending_ = true;
}

// The counterpart of ApplyRectangularStepAt: it moves the buses that are not marked. With marks
// set for just the positions given there, the two calls together move each bus once. A position
// beyond the end of the marks counts as unmarked.
void TPowerSystem::ApplyRectangularStepElsewhere(const std::vector<std::uint8_t>& marks,
                                                 const std::vector<std::array<float, 2>>& step) {
  const int n = std::min<int>(BusCount(), static_cast<int>(step.size()) - 1);
  for (int i = 1; i <= n; ++i) {
    if (i + kVoltagePrefetchAhead <= n)
      buses_[static_cast<std::size_t>(i - 1 + kVoltagePrefetchAhead)]->PrefetchVoltage();
    if (static_cast<std::size_t>(i) < marks.size() && marks[static_cast<std::size_t>(i)]) continue;
    MoveByRectangularStep(buses_[static_cast<std::size_t>(i - 1)], step[static_cast<std::size_t>(i)], 1.0L, true);
  }
  if (n > 0) anglesPending_ = true;
}

// All buses are walked because the flag does not say which ones were moved. When nothing is
// pending the call costs next to nothing, so it can be made freely before angles are read.
void TPowerSystem::SettleAngles() {
  if (!anglesPending_) return;
  const std::size_t n = buses_.size();
  const std::size_t ahead = TBus::kPrefetchAhead;
  for (std::size_t k = 0; k < n; ++k) {
    if (k + ahead < n) buses_[k + ahead]->PrefetchVoltage();
    buses_[k]->SettleAngle();
  }
  anglesPending_ = false;
}

void TPowerSystem::AddAngles(const std::vector<double>& angles) {
  const int n = std::min<int>(BusCount(), static_cast<int>(angles.size()) - 1);
  for (int i = 1; i <= n; ++i) {
    TBus* bus = GetBus(i);
    bus->SetVoltPolar(bus->GetVoltPU(), Wrapped(bus->GetAngleRad() + angles[static_cast<std::size_t>(i)]));
  }
}

// Replaces the angles, where AddAngles adds to them and wraps the sum. Magnitudes stay.
void TPowerSystem::SetAngles(const std::vector<double>& angles, bool reduce) {
  const int n = std::min<int>(BusCount(), static_cast<int>(angles.size()) - 1);
  for (int i = 1; i <= n; ++i) {
    TBus* bus = GetBus(i);
    double angle = angles[static_cast<std::size_t>(i)];
    // The remainder keeps the sign of the angle and lies within one full turn either way, not
    // within half a turn as Wrapped gives: 7.0 becomes 0.7168, -7.0 becomes -0.7168 and 4.0 stays
    // 4.0.
    if (reduce) angle = std::fmod(angle, 2 * kPowerSystemSolutionPi);
    bus->SetVoltPolar(bus->GetVoltPU(), angle);
  }
}

void TPowerSystem::AddVoltageMagnitudes(const std::vector<double>& changes) {
  const int n = std::min<int>(BusCount(), static_cast<int>(changes.size()) - 1);
  for (int i = 1; i <= n; ++i) {
    TBus* bus = GetBus(i);
    // Where this finds a regulating bus, the correction for the position is ignored and the
    // magnitude is set to that bus's generator setpoint.
    if (const TBus* held = bus->GetLastNonSlaveRegBus())
      bus->SetVoltPolar(held->GetGenVoltSetpoint(), bus->GetAngleRad());
    else
      bus->SetVoltPolar(bus->GetVoltPU() + changes[static_cast<std::size_t>(i)], bus->GetAngleRad());
  }
}

// Two angles that both lie in [-pi, pi] differ by one full turn at most, so this can be true only
// when at least one angle lies outside that range. Open branches and branches with a missing
// terminal are skipped.
bool TPowerSystem::HasExcessiveAngleDifference() const {
  if (!angleCheck_) return false;
  for (const TTRLine* b : BranchesInListOrder())
    if (b->IsClosed() && b->GetFromBus() && b->GetToBus() &&
        std::fabs(b->GetFromBus()->GetAngleRad() - b->GetToBus()->GetAngleRad()) > 2 * kPowerSystemSolutionPi)
      return true;
  return false;
}

// The bounds are inclusive and are cut to the table, so a range outside it does nothing. With
// generators they count positions in the generator table, and a bus with several units in the
// range is worked out once for each of them.
void TPowerSystem::CalcPolarVoltageRange(int first, int last, bool generators) {
  first = std::max(first, 1);
  if (generators) {
    last = std::min(last, GenCount());
    for (int i = first; i <= last; ++i)
      if (TBus* bus = GetGen(i)->GetBus()) bus->CalcPolarVoltage();
    return;
  }
  last = std::min(last, BusCount());
  for (int i = first; i <= last; ++i) GetBus(i)->CalcPolarVoltage();
}

void TPowerSystem::CalcRectVoltageRange(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, BusCount());
  for (int i = first; i <= last; ++i) GetBus(i)->CalcRectVoltage();
}

// =======================================================================================
// Services of the solution, the sensitivities and the OPF

void TPowerSystem::ClearSensitivityVectorA() {
  // Solution() makes or resizes the arrays first, so the vector can be cleared before a solution
  // has ever run.
  TSolutionData& data = Solution();
  auto& v = data.InUse(data.SensitivityA);
  std::fill(v.begin(), v.end(), std::complex<double>{});
}

void TPowerSystem::ClearSensitivityVectorB() {
  TSolutionData& data = Solution();
  auto& v = data.InUse(data.SensitivityB);
  std::fill(v.begin(), v.end(), std::complex<double>{});
}

void TPowerSystem::ResetControlCounters() {
  // The flag spares the walk when no counter was touched. Code that writes one of these counters
  // has to set it, or the values would survive this reset.
  if (!controlCountersNoted_) return;
  for (TTRLine* b : TransformersInListOrder()) {
    b->XFData()->SetReversalCount(0);
    b->XFData()->SetLastMoveSteps(0);
  }
  for (TBus* bus : buses_)
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      shunt->SetLastChange(0);
      shunt->SetOscillationCount(0);
      shunt->SetRegulationMark(false);
    }
  controlCountersNoted_ = false;
}

void TPowerSystem::ClearOPFBindingMarks() {
  // The branches' four binding marks (areas, interfaces and super areas keep theirs in the
  // OPF's own records).
  for (TTRLine* b : BranchesInListOrder())
    b->SetOPFFlag(KyBranchOPFUnenforceable | KyBranchOPFUnenforceableCtg | KyBranchOPFBinding |
                      KyBranchOPFBindingCtg,
                  false);
}

// A target means something only where one of the two marks of its position is set, since just the
// marks are cleared beforehand. The first mark stands for a shunt and the second for a generator.
void TPowerSystem::CollectRegulatedBusTargets() {
  TSolutionData& data = Solution();
  data.InUse(data.RegulationTargets);
  std::vector<std::array<std::uint8_t, 2>>& marks = data.InUse(data.RegulationMarks);
  std::fill(marks.begin(), marks.end(), std::array<std::uint8_t, 2>{});
  for (TBus* bus : buses_) {
    // Just the first shunt of the bus is looked at, and it counts only when it regulates its own
    // bus.
    const TSwitchedSHunt* shunt = bus->SwitchedShunts().empty() ? nullptr : bus->SwitchedShunts().front();
    if (!shunt || !shunt->GetArea() || !shunt->GetArea()->GetAutoSS()) continue;
    const TBus* regulated = shunt->GetRegBus() ? shunt->GetRegBus() : bus;
    if (regulated != bus) continue;
    const auto i = static_cast<std::size_t>(bus->GetTableIndex());
    marks[i][0] = 1;
    // The target is the middle of the shunt's voltage band: 1.05 and 1.01 give 1.03.
    data.RegulationTargets[i] = (static_cast<double>(shunt->GetVHigh()) + shunt->GetVLow()) / 2.0;
  }
  for (const TGen* gen : gens_) {
    const TBus* regulated = gen->GetRegBus();
    if (!regulated || !gen->RegulatesVoltage()) continue;
    const int position = regulated->GetTableIndex();
    // The slot is compared with the bus itself, so that an index which no longer belongs to it
    // does not write to another bus's entry.
    if (position < 1 || position > BusCount() || GetBus(position) != regulated) continue;
    marks[static_cast<std::size_t>(position)][1] = 1;
    // Generators come after the shunts, so a setpoint replaces a shunt's target for the same bus
    // while both marks stay set. Among several generators the last in table order decides.
    data.RegulationTargets[static_cast<std::size_t>(position)] = gen->GetVoltSetpoint();
  }
}

bool TPowerSystem::SCOPFMustIncludeActive() const {
  // Even with the option off, this becomes true from the second SCOPF iteration on.
  return scopfActive_ && (TOPFOptions::getSCOPFUseMustInclude() || scopfIterations_ > 1);
}

bool TPowerSystem::OPFBranchLimitExceeded(TTRLine* branch, double solutionValue, TBus*& terminal,
                                          double& flow, double& limit) {
  (void)solutionValue;
  // The outputs are cleared first, so a branch that is not checked gives false, no terminal and
  // zeros.
  terminal = nullptr;
  flow = limit = 0;
  if (!branch || TOPFOptions::getOPF_DisLineEnforce() ||
      !branch->IsMonitored(2, TEquivOptions::getLMS_IgnoreRadial(), false, false))
    return false;
  const bool dc = UseDCApprox();
  const TBranchLimitSet set = branch->GetLimitSet();
  bool inAmps = false;
  const bool exceeded = branch->CheckFlowLimit(2, dc, terminal, limit, flow, inAmps,
                                               set.HighlightFraction, set.RatingIndex,
                                               set.EndRule, 0);
  // Flow and limit are divided by the same base, which leaves their ratio alone: 120 against 100
  // on a base of 100 becomes 1.2 against 1.0. A base of zero leaves them undivided.
  const double base = GetDisplaySBase();
  if (base != 0) {
    flow /= base;
    limit /= base;
  }
  if (dc) {
    terminal = branch->GetFromBus();
    flow = branch->GetMWFlowAtBusAnyStatus(terminal, true);
  }
  return exceeded;
}

bool TPowerSystem::OPFPhaseShifterOutside(TTRLine* branch, double& angle, double& maximum,
                                          double& minimum) const {
  angle = maximum = minimum = 0;
  const TXFormer* xf = branch ? branch->XFData() : nullptr;
  if (!xf) return false;
  // For a transformer the angle and its range are given back even when the answer is false. An
  // angle exactly at either end of the range is not outside.
  angle = branch->GetPhase();
  minimum = xf->GetTapMin();
  maximum = xf->GetTapMax();
  return !TOPFOptions::getOPF_DisPhaseShift() && branch->IsPhaseShifter() && branch->IsClosed() &&
         (angle < minimum || angle > maximum);
}

bool TPowerSystem::OPFGenUpReserveShort(const TGen* gen, double& outputPlusReserves, double& maximum,
                                        double& minimum) const {
  outputPlusReserves = 0;
  maximum = gen ? gen->GetMWMax() : 0;
  minimum = gen ? gen->GetMWMin() : 0;
  if (!gen || !gen->IsOnline(false)) return false;
  outputPlusReserves = gen->GetMW(false);
  for (const int kind : {KyReserveRegulating, KyReserveSpinning, KyReserveSupplemental})
    outputPlusReserves += gen->GetReserveMWOf(kind, 0);
  // The small factor makes a unit that is exactly full count as short: 80 MW with 20 MW of
  // reserves against a maximum of 100 gives 100.01. A sum of 99.99 stays just below and does not
  // count.
  return outputPlusReserves * 1.0001 > maximum;
}

bool TPowerSystem::OPFGenDownReserveShort(const TGen* gen, double& outputMinusReserve, bool spinning,
                                          double& minimum, double& maximum) const {
  outputMinusReserve = 0;
  minimum = gen ? gen->GetMWMin() : 0;
  maximum = gen ? gen->GetMWMax() : 0;
  if (!gen || !gen->IsOnline(false)) return false;
  outputMinusReserve =
      gen->GetMW(false) - (spinning ? gen->GetReserveMWOf(KyReserveSpinning, 0) : gen->GetRegReserveMWDownOf(0));
  // There is no margin on this side: 30 MW less 10 MW of reserve against a minimum of 20 is not
  // short, and any less is.
  return outputMinusReserve < minimum;
}

bool TPowerSystem::OPFAreaReserveRequired(const TArea* area, double& requirement, double& output1,
                                          double& output2) const {
  output1 = output2 = 0;
  // A null area has a requirement of 0 and so needs no reserve.
  requirement = area ? area->ReserveConstraint().OperatingRequirement : 0;
  return requirement > 0;
}

}  // namespace ky
