/*
 * Solves the network equations I = YV for the bus voltages, either directly, with loads held as
 * admittances in the matrix, or by Newton's method on the current mismatch. The device lists are
 * read and sorted first. Set-up then fits the loads, fixes the sparsity pattern with its slot
 * tables and fills in the values. Each solution forms injections from the machine, motor, load and
 * DC line states, corrects the voltages and hands them back to the generators. Sources, row
 * products, gathered voltages and the machine table are kept between steps and checked by change
 * counters, so code that alters devices or matrix values must move the matching counter.
 */
#include "stability/engine/Network.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/KyStream.h"
#include "stability/engine/Buses.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

namespace {

constexpr double kPivotFloor = 1e-9;
// The Newton step gives this limit to the forward factorization and the ten times smaller one
// below to both forms of back substitution, whether the factors are new or kept.
constexpr double kFactorDeterminant = 5e-6;
constexpr double kBackwardDeterminant = 5e-7;

// Bus indices start at 1 and matrix rows at 0, so Index 1 is row 0. A null bus gives -1, which the
// pattern and slot code takes as "no row".
std::int32_t Row(const TTxBusObject* bus) { return bus != nullptr ? bus->Index - 1 : -1; }

// True for a bus whose voltage is an unknown of the equations. The rows of other buses are kept as
// identity rows, so whatever adds to a diagonal or an injection asks this first.
bool Energised(const TTxBusObject* bus) { return bus != nullptr && bus->GetEnabled() && !bus->InfiniteBus; }

// The sort is stable, so records with equal keys keep the order in which they were read; input
// already in order costs one comparison pass.
template <class T, class Less>
void SortIfNeeded(std::vector<std::unique_ptr<T>>& items, Less less) {
  auto cmp = [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return less(*a, *b); };
  if (!std::is_sorted(items.begin(), items.end(), cmp)) std::stable_sort(items.begin(), items.end(), cmp);
}

std::string RefusedText(int n, const char* what) {
  return std::to_string(n) + " " + what + " name a bus that does not exist; left out";
}

}  // namespace

// fixedEndLines_ holds plain pointers into Lines, so it must go together with the lines. The
// pattern arrays may stay, because built_ = false makes the next solution or mismatch run
// BuildMatrix, which assigns them again.
void TTxNetwork::Clear() {
  Loads.clear();
  Lines.clear();
  DCLines.clear();
  MTDCLines.clear();
  fixedEndLines_.clear();
  deviceBuses_.clear();
  machineSlots_.clear();
  slotsKnown_ = false;
  built_ = false;
  gathered_ = false;
  outputsKnown_ = false;
  admittanceCheckersKnown_ = false;
  sequenceBuilt_ = false;
  sequenceValue_.clear();
  sequenceIsolated_.clear();
  SequenceFills = 0;
  MatrixBuilds = MatrixRefreshes = MatrixFactorizations = DirectSolves = JacobianBuilds = FailedLoadFits = 0;
  FlooredBuses.clear();
}

void TTxNetwork::Report(const std::string& text) { log_->push_back(text); }

// False means that a count or record could not be read. A record naming a missing bus is no
// failure: it is read first, so the reader stands at the next record, and then it is dropped and
// counted. An unknown section code returns true without reading anything.
bool TTxNetwork::ReadSection(std::uint16_t code, std::int32_t count, TTxReader& reader, int version) {
  TTxMessages& messages = *log_;
  int refused = 0;
  switch (code) {
    case TxSectionLoads:
      if (!reader.CountFits(count, 18, "loads")) return false;
      for (std::int32_t i = 0; i < count; ++i) {
        auto load = std::make_unique<TTxLoadObject>(&ps_, nullptr);
        if (!load->ReadLoadRecord(reader, version, messages)) return false;
        if (load->Bus == nullptr)
          ++refused;
        else
          Loads.push_back(std::move(load));
      }
      SortIfNeeded(Loads, [](const TTxLoadObject& a, const TTxLoadObject& b) { return CompareDevices(a, b) < 0; });
      // Numbered after the sort and after the refusals, so the indices run from 1 without gaps: of
      // three records with one refused, the two left get 1 and 2.
      for (std::size_t i = 0; i < Loads.size(); ++i) Loads[i]->Index = static_cast<std::int32_t>(i + 1);
      if (refused > 0) messages.push_back(RefusedText(refused, "load(s)"));
      return true;
    case TxSectionACLines:
      if (!reader.CountFits(count, 26, "AC lines")) return false;
      for (std::int32_t i = 0; i < count; ++i) {
        auto line = std::make_unique<TTxACLineObject>(&ps_, nullptr);
        if (!line->ReadRecord(reader, version)) return false;
        if (line->FromBus == nullptr || line->ToBus == nullptr)
          ++refused;
        else
          Lines.push_back(std::move(line));
      }
      // Parallel circuits end up side by side. RefreshValues adds lines in this order, so lines
      // with distinct keys sum into the diagonals in the same order however the records were
      // arranged.
      SortIfNeeded(Lines, [](const TTxACLineObject& a, const TTxACLineObject& b) {
        if (a.FromNumber != b.FromNumber) return a.FromNumber < b.FromNumber;
        if (a.ToNumber != b.ToNumber) return a.ToNumber < b.ToNumber;
        return a.Circuit < b.Circuit;
      });
      if (refused > 0) messages.push_back(RefusedText(refused, "AC line(s)"));
      return true;
    case TxSectionDCLines:
      if (!reader.CountFits(count, 150, "DC lines")) return false;
      for (std::int32_t i = 0; i < count; ++i) {
        auto line = std::make_unique<TTxDCLineObject>(&ps_, nullptr);
        if (!line->ReadLineRecord(reader, version, messages)) return false;
        if (line->RectifierBus == nullptr || line->InverterBus == nullptr)
          ++refused;
        else
          DCLines.push_back(std::move(line));
      }
      SortIfNeeded(DCLines, [](const TTxDCLineObject& a, const TTxDCLineObject& b) {
        if (a.RectifierNumber != b.RectifierNumber) return a.RectifierNumber < b.RectifierNumber;
        if (a.InverterNumber != b.InverterNumber) return a.InverterNumber < b.InverterNumber;
        return a.LineId < b.LineId;
      });
      if (refused > 0) messages.push_back(RefusedText(refused, "DC line(s)"));
      return true;
    case TxSectionMTDCLines:
      if (!reader.CountFits(count, 6, "multi-terminal DC lines")) return false;
      for (std::int32_t i = 0; i < count; ++i) {
        auto line = std::make_unique<TTxMTDCLineObject>(&ps_, nullptr);
        if (!line->ReadRecord(reader, version)) return false;
        bool complete = true;
        // Converters are numbered from 1. One converter without a bus refuses the whole line, so a
        // kept line has a bus at every converter.
        for (int c = 1; c <= line->ConverterCount(); ++c)
          if (line->ConverterByIndex(c)->Bus == nullptr) complete = false;
        if (!complete)
          ++refused;
        else
          MTDCLines.push_back(std::move(line));
      }
      SortIfNeeded(MTDCLines,
                   [](const TTxMTDCLineObject& a, const TTxMTDCLineObject& b) { return a.Number < b.Number; });
      if (refused > 0) messages.push_back(RefusedText(refused, "multi-terminal DC line(s)"));
      return true;
    default:
      return true;
  }
}

// The order matters. Loads are fitted and DC lines updated before RefreshValues, which takes their
// admittances into the diagonals, and the sequence values need the positions that BuildMatrix lays
// out. If the direct method is not chosen or factorizeNow is false, factorization waits until a
// solution or impedance asks for it.
void TTxNetwork::CompleteSetUp(bool factorizeNow) {
  TTxMessages& messages = *log_;
  // Every load, in service or not, is fitted at its bus's power-flow voltage.
  FailedLoadFits = 0;
  std::int32_t firstFailed = 0;
  // Loads are fitted ten times closer than the network is solved: a Newton tolerance of 1e-4 gives
  // a fit tolerance of 1e-5.
  const double tolerance = ps_.Options.NewtonTolerance / 10.0;
  for (const auto& load : Loads)
    if (!load->InitializeLoadModels(load->Bus->V0Mag, tolerance)) {
      // The count is tested before it is raised, so only the first failure leaves its bus number.
      // A failed fit does not stop the set-up; it is reported once, with the total.
      if (FailedLoadFits++ == 0) firstFailed = load->Bus->Number;
    }
  if (FailedLoadFits > 0)
    messages.push_back(std::to_string(FailedLoadFits) + " load model(s) could not be fitted to the power-flow load "
                       "(first at bus " + std::to_string(firstFailed) + "); the run does not start flat");
  for (const auto& line : DCLines) line->UpdateDCLine();
  BuildMatrix();
  if (sequenceBuilt_) FillSequenceValues();
  RefreshValues(ps_.Options.NetworkMethod == 0);
  if (ps_.Options.NetworkMethod == 0 && factorizeNow) FactorAdmittance();
}

// A failure does not end the loop: the remaining loads are still initialized and can add their own
// messages, and the result is false if one or more failed.
bool TTxNetwork::InitializeLoads(TTxIntegrationObject& integrator, TTxMessages& messages) {
  bool ok = true;
  for (const auto& load : Loads)
    if (load->GetEnabled() && !load->Initialize(&integrator, messages, false)) ok = false;
  return ok;
}

bool TTxNetwork::InitializeDCModels(TTxIntegrationObject& integrator, TTxMessages& messages) {
  bool ok = true;
  // Unlike the loads above, a line is not asked whether it is in service; having a model is enough
  // to have that model initialized.
  for (const auto& line : DCLines)
    if (line->Model() != nullptr && !line->Model()->Initialize(&integrator, messages, false)) ok = false;
  return ok;
}

// ---- the matrix ----

std::int32_t TTxNetwork::CsrPosition(std::int32_t row, std::int32_t column) const {
  // A row stores its diagonal first and then its other columns in ascending order, so the diagonal
  // needs no search and the binary search starts one place later. Row 2 with neighbours 0 and 5
  // holds columns 2, 0, 5. A pair without a link gives -1.
  const auto first = csrColumn_.begin() + csrStart_[static_cast<std::size_t>(row)];
  const auto last = csrColumn_.begin() + csrStart_[static_cast<std::size_t>(row) + 1];
  if (row == column) return csrStart_[static_cast<std::size_t>(row)];
  const auto it = std::lower_bound(first + 1, last, column);
  return it != last && *it == column ? static_cast<std::int32_t>(it - csrColumn_.begin()) : -1;
}

// Lays out the pattern, the slots and the per-bus device flags, but no values. Lines enter the
// pattern whether in service or not, so switching one needs only RefreshValues; adding a line or
// moving its end to another bus needs a new build.
void TTxNetwork::BuildMatrix() {
  const std::int32_t n = ps_.BusCount();
  std::vector<std::vector<std::int32_t>> adjacent(static_cast<std::size_t>(n));
  // Each link is entered in both rows, which keeps the pattern symmetric. Ends without a row and
  // lines from a bus to itself add no off-diagonal place.
  auto link = [&](std::int32_t a, std::int32_t b) {
    if (a < 0 || b < 0 || a == b) return;
    adjacent[static_cast<std::size_t>(a)].push_back(b);
    adjacent[static_cast<std::size_t>(b)].push_back(a);
  };
  for (const auto& line : Lines) link(Row(line->FromBus), Row(line->ToBus));
  // A DC line adds nothing off the diagonal to the admittance matrix, but the Jacobian couples its
  // two ends. All matrices share one pattern, so the place is reserved here.
  for (const auto& line : DCLines) link(Row(line->RectifierBus), Row(line->InverterBus));
  TSparseGraph graph;
  graph.Nodes = n;
  graph.Start.assign(1, 0);
  csrStart_.assign(1, 0);
  csrColumn_.clear();
  for (std::int32_t i = 0; i < n; ++i) {
    auto& a = adjacent[static_cast<std::size_t>(i)];
    // Parallel circuits push the same neighbour several times. Sorting and removing duplicates
    // leaves one place where their admittances add up: two circuits between rows 3 and 7 leave a
    // single 7 in row 3.
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    graph.Adjacent.insert(graph.Adjacent.end(), a.begin(), a.end());
    graph.Start.push_back(static_cast<std::int32_t>(graph.Adjacent.size()));
    csrColumn_.push_back(i);
    csrColumn_.insert(csrColumn_.end(), a.begin(), a.end());
    csrStart_.push_back(static_cast<std::int32_t>(csrColumn_.size()));
  }
  // The admittance matrix is analysed first and its elimination order is given to the other two.
  // They must share it, because csrSlot_, made from y_ below, is also used to address the values
  // of the Jacobian and the sequence matrix.
  y_.Analyse(graph);
  jac_.Analyse(graph, &y_.Order());
  sequenceBuilt_ = ps_.SequenceNetwork;
  if (sequenceBuilt_) sequence_.Analyse(graph, &y_.Order());
  sequenceIsolated_.clear();  // filled again on its next use
  csrSlot_.resize(csrColumn_.size());
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t p = csrStart_[static_cast<std::size_t>(i)]; p < csrStart_[static_cast<std::size_t>(i) + 1]; ++p)
      csrSlot_[static_cast<std::size_t>(p)] = y_.Slot(i, csrColumn_[static_cast<std::size_t>(p)]);
  csrValue_.assign(csrColumn_.size(), {});
  ++valuesChanges_;
  rowProductsKept_ = false;
  gathered_ = false;
  outputsKnown_ = false;
  admittanceCheckersKnown_ = false;
  lineSlots_.assign(Lines.size(), {});
  // A line from a bus to itself has both diagonal positions at the same place and -1 for the
  // off-diagonals, so both its end admittances land on one diagonal and the coupling terms are
  // skipped.
  for (std::size_t k = 0; k < Lines.size(); ++k) {
    const std::int32_t f = Row(Lines[k]->FromBus);
    const std::int32_t t = Row(Lines[k]->ToBus);
    if (f < 0 || t < 0) continue;
    lineSlots_[k] = {CsrPosition(f, f), f != t ? CsrPosition(f, t) : -1, f != t ? CsrPosition(t, f) : -1,
                     CsrPosition(t, t)};
    Lines[k]->SlotFT = f != t ? y_.Slot(f, t) : -1;
    Lines[k]->SlotTF = f != t ? y_.Slot(t, f) : -1;
  }
  // These slots address the Jacobian only. The four stand in the order RR, RI, IR, II, which
  // FillJacobian relies on, and a line with both ends on one bus keeps -1 and is passed over
  // there.
  dcSlots_.assign(DCLines.size(), {-1, -1, -1, -1});
  for (std::size_t k = 0; k < DCLines.size(); ++k) {
    const std::int32_t r = Row(DCLines[k]->RectifierBus);
    const std::int32_t i = Row(DCLines[k]->InverterBus);
    if (r < 0 || i < 0 || r == i) continue;
    dcSlots_[k] = {jac_.Slot(r, r), jac_.Slot(r, i), jac_.Slot(i, r), jac_.Slot(i, i)};
    DCLines[k]->SlotRI = dcSlots_[k][1];
    DCLines[k]->SlotIR = dcSlots_[k][2];
  }
  work_.assign(static_cast<std::size_t>(n), {});
  fixedEndLines_.clear();
  // Only lines with exactly one end of fixed voltage are listed, because only they drive a known
  // current into a bus that is solved for. ComputeInjections puts that current on the right-hand
  // side.
  for (const auto& line : Lines)
    if (IsFixedBus(line->FromBus) != IsFixedBus(line->ToBus)) fixedEndLines_.push_back(line.get());
  deviceBuses_.clear();
  deviceBusGenerators_ = 0;
  busLessGenerators_.clear();
  for (const auto& gen : ps_.Generators)
    if (gen->Bus == nullptr) busLessGenerators_.push_back(gen.get());
  busSources_.assign(static_cast<std::size_t>(n), {});
  busInjections_.assign(static_cast<std::size_t>(n), {});
  for (std::int32_t i = 1; i <= n; ++i) {
    TTxBusObject* bus = ps_.BusByIndex(i);
    if (bus->GeneratorCount() == 0 && bus->LoadCount() == 0) continue;
    TDeviceBus d;
    d.Bus = bus;
    d.Row = static_cast<std::size_t>(i - 1);
    // A motor's source or a salient machine's follows the voltage; loads without motors
    // have no source.
    d.MotorLoads = bus->HasMotorLoads();
    // These flags say how much of a bus's injection may be reused within one Newton solution. A
    // bus with one machine of fixed source and loads that draw no current reuses the whole
    // injection; if one of its loads may draw current, only the source is reused and the load is
    // evaluated again each time.
    d.FixedSources = !d.MotorLoads;
    for (const TTxGenObject* gen : bus->Generators()) {
      if (gen->Machine() != nullptr && gen->Machine()->IsVoltageDependentSource()) d.FixedSources = false;
      if (gen->Machine() == nullptr) d.GeneratorsMayInject = true;
    }
    for (int k = 1; k <= bus->LoadCount(); ++k)
      if (bus->LoadByIndex(k)->MayDrawCurrent()) d.LoadsMayDraw = true;
    d.FixedInjection = d.FixedSources && !d.GeneratorsMayInject && !d.LoadsMayDraw;
    deviceBuses_.push_back(d);
    // Only generators that name this bus as their own are counted. TakeSolvedVoltages compares the
    // sum with the total to decide whether a visit by bus reaches every generator exactly once.
    for (const TTxGenObject* gen : bus->Generators())
      if (gen->Bus == bus) ++deviceBusGenerators_;
  }
  slotsKnown_ = false;
  built_ = true;
  // This count is more than a statistic: RefreshMachineTable compares it, so raising it makes the
  // table follow the new list of device buses.
  ++MatrixBuilds;
  ++JacobianBuilds;
  ps_.MatrixChanged = true;
}

// Fills the values for one of two methods. With direct set, loads enter by their equivalent
// admittance and the DC lines in service by their fixed one; otherwise only constant-admittance
// parts enter and the rest comes through ComputeInjections. valuesDirect_ records which kind is
// held, so the solvers know when to fill again.
void TTxNetwork::RefreshValues(bool direct) {
  if (!built_) BuildMatrix();
  ++MatrixRefreshes;
  ++valuesChanges_;
  std::fill(csrValue_.begin(), csrValue_.end(), TComplex{});
  const int n = ps_.BusCount();
  for (int i = 1; i <= n; ++i) {
    const TTxBusObject* bus = ps_.BusByIndex(i);
    TComplex& d = csrValue_[static_cast<std::size_t>(csrStart_[static_cast<std::size_t>(i - 1)])];
    // A unit diagonal makes the row return its own right-hand side: V0 for an infinite bus in the
    // direct method, and a zero correction in the Newton method, where its mismatch is set to
    // zero.
    if (!bus->GetEnabled() || bus->InfiniteBus) {
      d = {1.0, 0.0};
      continue;
    }
    d = {bus->G, bus->B};
    if (bus->SwitchedShuntChange.Re != 0.0 || bus->SwitchedShuntChange.Im != 0.0)
      d = ComplexAdd(d, bus->SwitchedShuntChange);
    if (bus->FaultFlag) d = ComplexAdd(d, bus->FaultAdmittance);
    d = ComplexAdd(d, direct ? bus->LoadEquivalentAdmittance() : bus->LoadConstantAdmittance());
    for (const TTxGenObject* gen : bus->Generators()) gen->AddNetworkAdmittance(d, direct);
  }
  for (std::size_t k = 0; k < Lines.size(); ++k) {
    const TTxACLineObject& line = *Lines[k];
    if (!line.GetEnabled() || lineSlots_[k].FF < 0) continue;
    TTxBranchEntries e;
    line.BranchAdmittances(e, false, true);
    const TLineSlots& s = lineSlots_[k];
    csrValue_[static_cast<std::size_t>(s.FF)] = ComplexAdd(csrValue_[static_cast<std::size_t>(s.FF)], e.Yff);
    csrValue_[static_cast<std::size_t>(s.TT)] = ComplexAdd(csrValue_[static_cast<std::size_t>(s.TT)], e.Ytt);
    if (s.FT >= 0) {
      csrValue_[static_cast<std::size_t>(s.FT)] = ComplexAdd(csrValue_[static_cast<std::size_t>(s.FT)], e.Yft);
      csrValue_[static_cast<std::size_t>(s.TF)] = ComplexAdd(csrValue_[static_cast<std::size_t>(s.TF)], e.Ytf);
    }
  }
  auto addDiagonal = [&](const TTxBusObject* bus, const TComplex& y) {
    if (!Energised(bus)) return;
    TComplex& d = csrValue_[static_cast<std::size_t>(csrStart_[static_cast<std::size_t>(Row(bus))])];
    d = ComplexAdd(d, y);
  };
  for (const auto& line : DCLines) {
    // This condition is the counterpart of the one in ComputeInjections, where lines with
    // FixedInjection are skipped. A DC line must be either in the matrix or among the injections;
    // change both tests together or its current is counted twice or lost.
    if (!line->GetEnabled() || !(direct || line->FixedInjection)) continue;
    addDiagonal(line->RectifierBus, line->FixedAdmittance(true));
    addDiagonal(line->InverterBus, line->FixedAdmittance(false));
  }
  for (const auto& line : MTDCLines)
    for (int c = 1; c <= line->ConverterCount(); ++c) {
      const TTxMTDCConverter* conv = line->ConverterByIndex(c);
      if (line->GetEnabled() && conv->GetEnabled()) addDiagonal(conv->Bus, conv->ConverterAdmittance());
    }
  valuesDirect_ = direct;
  // Both factorizations were made from the old values, so neither may be used again. Clearing
  // MatrixChanged comes last and tells the solvers that the values now match the network.
  y_.ClearFactorized();
  jac_.ClearFactorized();
  ps_.MatrixChanged = false;
}

// The copy writes only the slots of the pattern, so the others are cleared first. Floored pivots
// make the result false and are reported with their bus numbers, but the factors remain and
// DirectSolve still solves with them.
bool TTxNetwork::FactorAdmittance() {
  y_.ZeroValues();
  for (std::size_t p = 0; p < csrValue_.size(); ++p) y_.Value(csrSlot_[p]) = csrValue_[p];
  const bool ok = y_.Factorize(kPivotFloor, 0.0);
  ++MatrixFactorizations;
  FlooredBuses.clear();
  for (std::int32_t row : y_.FlooredRows()) FlooredBuses.push_back(ps_.BusByIndex(row + 1)->Number);
  if (!ok)
    Report("The network admittance matrix has " + std::to_string(FlooredBuses.size()) +
           " isolated bus(es) whose pivots were floored (first: bus " + std::to_string(FlooredBuses.front()) + ")");
  return ok;
}

namespace {

// Comparing bits tells +0 from -0 and treats a NaN as equal to itself when its bits agree, neither
// of which == would do. Only then can kept products stand for newly formed ones exactly.
bool SameBits(const TComplex& a, const TComplex& b) {
  return std::bit_cast<std::uint64_t>(a.Re) == std::bit_cast<std::uint64_t>(b.Re) &&
         std::bit_cast<std::uint64_t>(a.Im) == std::bit_cast<std::uint64_t>(b.Im);
}

}  // namespace

bool TTxNetwork::StoreSolvedVoltage(std::size_t i, const TTxBusObject& bus) {
  // Zero for a bus out of service or of fixed voltage: its products are then +-0, which
  // leave every finite row sum as it was. Compared bit for bit, as the products would be.
  const bool solved = bus.GetEnabled() && !bus.InfiniteBus;
  const TComplex v = solved ? bus.V : TComplex{};
  const std::uint8_t flag = solved ? 1 : 0;
  TComplex& kept = solvedV_[i];
  const bool changed = solvedBus_[i] != flag || !SameBits(kept, v);
  solvedBus_[i] = flag;
  kept = v;
  return changed;
}

// Returns whether a solved voltage differs from the one kept. The mismatch uses the answer to
// decide whether the products YV can be used again.
bool TTxNetwork::GatherSolvedVoltages() {
  const auto n = static_cast<std::size_t>(ps_.BusCount());
  // While no bus voltage was written and nothing switched since the voltages were last
  // taken whole, they stand as kept.
  if (gathered_ && solvedV_.size() == n && gatheredWrites_ == TTxBusObject::VoltageWriteCount() &&
      gatheredSwitches_ == TTxGenericObject::EnabledChangeCount())
    return false;
  bool changed = solvedV_.size() != n;
  solvedV_.resize(n);
  // New entries start with flag 2, which matches neither 0 nor 1, so their first comparison always
  // reports a change.
  solvedBus_.resize(n, 2);
  for (std::size_t i = 0; i < n; ++i)
    if (StoreSolvedVoltage(i, *ps_.BusByIndex(static_cast<int>(i) + 1))) changed = true;
  NoteVoltagesGathered();
  return changed;
}

// Must be called after the last write to the buses, since a later write moves the count and makes
// the kept voltages stale. The counts belong to the classes, not to this network, so writes
// elsewhere can only cause an extra gathering.
void TTxNetwork::NoteVoltagesGathered() {
  gathered_ = true;
  gatheredWrites_ = TTxBusObject::VoltageWriteCount();
  gatheredSwitches_ = TTxGenericObject::EnabledChangeCount();
}

void TTxNetwork::RefreshMachineTable() {
  // The table is valid while these four counts stand: machines set, devices switched, machine
  // constants set and matrix builds. A slot copies G, B, tap and ratio from its unit, so a change
  // to them that moves none of the counts would not be seen.
  const std::array<std::uint64_t, 4> at{TTxGenObject::MachineSetCount(), TTxGenericObject::EnabledChangeCount(),
                                        TTxGenericSynchMachineModel::ConstantsSetCount(),
                                        static_cast<std::uint64_t>(MatrixBuilds)};
  // The table's states must still lie within the integrator's vector.
  if (slotsKnown_ && at == slotsAt_ &&
      (slotIntegrator_ == nullptr || slotIntegrator_->States.Count() >= slotStatesNeeded_))
    return;
  slotsKnown_ = true;
  slotsAt_ = at;
  ++MachineTableBuilds;
  machineSlots_.clear();
  slotStart_.assign(deviceBuses_.size() + 1, 0);
  busTabled_.assign(deviceBuses_.size(), 0);
  busEnergised_.assign(deviceBuses_.size(), 0);
  injectorStart_.assign(deviceBuses_.size() + 1, 0);
  injectors_.clear();
  slotIntegrator_ = nullptr;
  slotStatesNeeded_ = 0;
  for (std::size_t k = 0; k < deviceBuses_.size(); ++k) {
    const TDeviceBus& d = deviceBuses_[k];
    busEnergised_[k] = Energised(d.Bus) ? 1 : 0;
    injectorStart_[k] = static_cast<std::int32_t>(injectors_.size());
    if (d.GeneratorsMayInject)
      for (const TTxGenObject* gen : d.Bus->Generators())
        if (gen->GetEnabled() && gen->Machine() == nullptr) injectors_.push_back(gen);
    const std::size_t first = machineSlots_.size();
    slotStart_[k] = static_cast<std::int32_t>(first);
    // A bus with motor loads is left out of the table because its source includes the motors. It
    // is evaluated through its own methods instead.
    bool tabled = !d.MotorLoads;
    for (TTxGenObject* gen : d.Bus->Generators()) {
      // A generator listed here that names another bus makes the whole bus unfit for the table;
      // the slots already added for it are removed below.
      if (gen->Bus != d.Bus) {
        tabled = false;
        break;
      }
      TMachineSlot slot;
      slot.Gen = gen;
      slot.Bus = gen->Bus;
      auto* m = dynamic_cast<TTxGENSALMachineModel*>(gen->Machine());
      const double* states = m != nullptr ? m->RegisteredStates() : nullptr;
      // Every tabled machine must have its states in the same integrator's vector, because
      // TableStates hands out a single base address. A unit that fails the test keeps a slot
      // without a machine and is evaluated by its own calls, so the order of summation is
      // unchanged.
      if (!gen->GetEnabled() || states == nullptr || m->PowerSystem() != &ps_ ||
          (slotIntegrator_ != nullptr && m->Integrator() != slotIntegrator_)) {
        // Through its unit: out of service, another machine, or states not registered.
        machineSlots_.push_back(slot);
        continue;
      }
      slotIntegrator_ = m->Integrator();
      slot.Machine = m;
      // Kept as an offset rather than an address, since the base is fetched again at each use and
      // the vector's storage may have moved meanwhile.
      slot.State = static_cast<std::size_t>(states - m->Integrator()->States.Data());
      // The highest state count any slot needs: offset 12 with a FluxStateCount of 5 needs 17. A
      // vector that has become shorter forces a rebuild before it is read.
      slotStatesNeeded_ = std::max(slotStatesNeeded_, static_cast<int>(slot.State) + m->FluxStateCount());
      slot.G = m->G;
      slot.B = m->B;
      slot.Ratio = m->SourceRatio();
      slot.Tap = gen->Tap;
      slot.TapF = gen->Tap;
      slot.InvTap = gen->InvTap;
      machineSlots_.push_back(slot);
    }
    if (!tabled) machineSlots_.resize(first);
    busTabled_[k] = tabled ? 1 : 0;
  }
  // The closing entries let the last bus find the end of its range at k + 1 like the others.
  slotStart_[deviceBuses_.size()] = static_cast<std::int32_t>(machineSlots_.size());
  injectorStart_[deviceBuses_.size()] = static_cast<std::int32_t>(injectors_.size());
}

// Null when no tabled slots remain. The slots with a Machine are the only ones that read through
// this pointer.
const double* TTxNetwork::TableStates() const {
  return slotIntegrator_ != nullptr && !machineSlots_.empty() ? slotIntegrator_->States.Data() : nullptr;
}

// Builds the right-hand side in v, which must already have one entry per bus. Fixed voltages and
// line currents come first, then the device buses, then the DC lines; the reuse of kept injections
// depends on this order.
void TTxNetwork::ComputeInjections(std::vector<TComplex>& v, bool direct) {
  // All bits zero is +0 + j0: one block clear rather than a store a bus.
  static_assert(std::is_trivially_copyable_v<TComplex>);
  if (!v.empty()) std::memset(static_cast<void*>(v.data()), 0, v.size() * sizeof(TComplex));
  const int n = ps_.BusCount();
  if (direct)
    for (int i = 1; i <= n; ++i) {
      const TTxBusObject* bus = ps_.BusByIndex(i);
      if (bus->InfiniteBus) v[static_cast<std::size_t>(i - 1)] = bus->V0;
    }
  // A line with one end of fixed voltage: the current that end drives into the other.
  for (const TTxACLineObject* line : fixedEndLines_) {
    if (!line->GetEnabled()) continue;
    TTxBranchEntries e;
    line->BranchAdmittances(e, true, true);
    if (IsFixedBus(line->FromBus)) {
      TComplex& t = v[static_cast<std::size_t>(Row(line->ToBus))];
      // With Vf known, the term Ytf*Vf moves from the left to the right of the bus's equation and
      // changes sign. In real numbers, Ytf = -10 and V0 = 1 add +10 to the injection.
      t = ComplexSub(t, ComplexMul(e.Ytf, line->FromBus->V0));
    } else {
      TComplex& f = v[static_cast<std::size_t>(Row(line->FromBus))];
      f = ComplexSub(f, ComplexMul(e.Yft, line->ToBus->V0));
    }
  }
  // The generators' Norton sources; without a machine, the Newton method's constant-current
  // injections.
  // A bus without generators and loads adds nothing. Within one Newton solution only the
  // voltages move, so a bus whose sources do not depend on its voltage gives the currents it
  // gave at the solution's first mismatch.
  // A bus whose whole injection is its fixed sources gives the injection of that first
  // mismatch as it stands.
  const bool reuse = reuseSources_ && !direct;
  RefreshMachineTable();
  const double* states = TableStates();
  const bool speedVoltage = ps_.StatorSpeedVoltage;
  for (std::size_t k = 0; k < deviceBuses_.size(); ++k) {
    const TDeviceBus& d = deviceBuses_[k];
    // Assigned, not added: the kept injection was formed on top of the line currents already in v,
    // so it contains them. The kept source below is the source alone and is therefore added.
    if (reuse && d.FixedInjection) {
      v[d.Row] = busInjections_[d.Row];
      continue;
    }
    const TTxBusObject* bus = d.Bus;
    if (busEnergised_[k] == 0) {
      if (!direct) busInjections_[d.Row] = v[d.Row];
      continue;
    }
    // Summed in a local, part by part: the source comes back in two registers, and one
    // load of the pair after two stores of its halves would wait for both.
    TComplex t = v[d.Row];
    if (reuse && d.FixedSources) {
      t = ComplexAdd(t, busSources_[d.Row]);
    } else {
      double sourceRe = 0.0;
      double sourceIm = 0.0;
      if (busTabled_[k] != 0) {
        const TMachineSlot* end = machineSlots_.data() + slotStart_[k + 1];
        for (const TMachineSlot* s = machineSlots_.data() + slotStart_[k]; s != end; ++s) {
          TComplex i;
          if (s->Machine == nullptr) {
            i = s->Gen->SourceCurrent();
          } else {
            const double* x = states + s->State;
            const auto& f = s->Machine->FluxesAt(x);
            // With stator speed voltage on, the source grows with the speed deviation in the
            // second state: x[1] = 0.01 scales the ratio by 1.01.
            const double ratio = speedVoltage ? s->Ratio * (1.0 + x[1]) : s->Ratio;
            i = TxSubtransientSource(s->Machine->RotationAt(x[0]), ratio, f.D, f.Q, s->G, s->B);
          }
          sourceRe += i.Re;
          sourceIm += i.Im;
        }
      } else {
        const TComplex source = d.MotorLoads ? bus->SourceCurrent() : bus->GeneratorSourceCurrent();
        sourceRe = source.Re;
        sourceIm = source.Im;
      }
      t.Re += sourceRe;
      t.Im += sourceIm;
      busSources_[d.Row] = TComplex{sourceRe, sourceIm};
    }
    if (!direct) {
      for (std::int32_t g = injectorStart_[k]; g < injectorStart_[k + 1]; ++g) {
        const TTxGenObject* gen = injectors_[static_cast<std::size_t>(g)];
        double ir = 0.0;
        double ii = 0.0;
        if (gen->DrawsInjectionCurrent() && gen->InjectionCurrent(ir, ii)) t = ComplexAddParts(t, ir, ii);
      }
      double ir = 0.0;
      double ii = 0.0;
      // The sign differs from the generators' above, because a load reports the current it draws
      // and not the current it injects.
      if (d.LoadsMayDraw && bus->LoadCurrentInjection(ir, ii)) t = ComplexSubParts(t, ir, ii);
      busInjections_[d.Row] = t;
    }
    v[d.Row] = t;
  }
  if (direct) return;
  // Added after the device buses so that the kept injections never contain a DC line's current.
  // That current is evaluated anew at each mismatch and would otherwise be counted twice on reuse.
  for (const auto& line : DCLines) {
    if (line->FixedInjection || !line->GetEnabled()) continue;
    TComplex ir;
    TComplex ii;
    line->DCInjections(ir, ii, nullptr);
    if (Energised(line->RectifierBus)) {
      TComplex& r = v[static_cast<std::size_t>(Row(line->RectifierBus))];
      r = ComplexAdd(r, ir);
    }
    if (Energised(line->InverterBus)) {
      TComplex& t = v[static_cast<std::size_t>(Row(line->InverterBus))];
      t = ComplexAdd(t, ii);
    }
  }
}

double TTxNetwork::ComputeMismatch(std::vector<TComplex>& mismatch) {
  if (!built_) BuildMatrix();
  mismatch.resize(static_cast<std::size_t>(ps_.BusCount()));
  // With the direct method's values the loads and DC lines are in the matrix already.
  ComputeInjections(mismatch, valuesDirect_);
  return MismatchAtSolvedVoltages(mismatch, GatherSolvedVoltages());
}

// Needs rowProducts_ at its final size and the solved voltages gathered. A pair of rows runs
// together up to the shorter length and the longer one finishes alone: rows of 3 and 5 entries
// take three joint steps and two single ones. An odd last row is handled after the pairs.
void TTxNetwork::FormRowProducts() {
  const std::size_t n = rowProducts_.size();
  const std::int32_t* start = csrStart_.data();
  const std::int32_t* column = csrColumn_.data();
  const TComplex* value = csrValue_.data();
  const TComplex* v = solvedV_.data();
  TComplex* product = rowProducts_.data();
  // Each row's sum runs in its own order; two rows at a time, so that one row's additions
  // need not wait for the one before.
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    TComplex s0;
    TComplex s1;
    std::int32_t p0 = start[i];
    std::int32_t p1 = start[i + 1];
    const std::int32_t end0 = start[i + 1];
    const std::int32_t end1 = start[i + 2];
    for (; p0 < end0 && p1 < end1; ++p0, ++p1) {
      s0 = ComplexAdd(s0, ComplexMul(value[p0], v[column[p0]]));
      s1 = ComplexAdd(s1, ComplexMul(value[p1], v[column[p1]]));
    }
    for (; p0 < end0; ++p0) s0 = ComplexAdd(s0, ComplexMul(value[p0], v[column[p0]]));
    for (; p1 < end1; ++p1) s1 = ComplexAdd(s1, ComplexMul(value[p1], v[column[p1]]));
    product[i] = s0;
    product[i + 1] = s1;
  }
  for (; i < n; ++i) {
    TComplex s;
    for (std::int32_t p = start[i]; p < start[i + 1]; ++p) s = ComplexAdd(s, ComplexMul(value[p], v[column[p]]));
    product[i] = s;
  }
}

double TTxNetwork::MismatchAtSolvedVoltages(std::vector<TComplex>& mismatch, bool changed) {
  // The injections less Y V, row by row, and their largest component in the same pass.
  const std::size_t n = mismatch.size();
  // The products depend on voltages and matrix values alone, so they hold while neither has
  // changed, even when the injections have. The flag is dropped at once and set again only at the
  // normal end, so the early return for a NaN leaves nothing marked as kept.
  const bool kept = rowProductsKept_ && !changed && rowProductsChanges_ == valuesChanges_ && rowProducts_.size() == n;
  rowProducts_.resize(n);
  rowProductsKept_ = false;
  if (!kept) FormRowProducts();
  const TComplex* product = rowProducts_.data();
  const std::uint8_t* solved = solvedBus_.data();
  TComplex* z = mismatch.data();
  // A NaN compares false with everything: it would never count as the largest and the
  // solution would read as converged. The largest of the magnitudes (none negative, none a
  // NaN) is the same whichever order they are compared in.
#if defined(__SSE2__)
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  __m128d largest = _mm_setzero_pd();
  for (std::size_t i = 0; i < n; ++i) {
    // A bus that is not solved must not raise the largest mismatch or receive a correction, so its
    // entry is set to zero whatever was injected there.
    if (solved[i] == 0) {
      z[i] = TComplex{};
      continue;
    }
    const __m128d d = _mm_sub_pd(_mm_loadu_pd(&z[i].Re), _mm_loadu_pd(&product[i].Re));
    _mm_storeu_pd(&z[i].Re, d);
    // Infinity fails the tolerance test and exceeds any finite refactoring limit, so the iteration
    // goes on with a new Jacobian instead of ending as solved.
    if (_mm_movemask_pd(_mm_cmpunord_pd(d, d)) != 0) return std::numeric_limits<double>::infinity();
    largest = _mm_max_pd(largest, _mm_and_pd(d, magnitude));
  }
  // One lane holds the largest real part and the other the largest imaginary part. The result is
  // the larger component, not a complex magnitude: an entry of 0.02 - j0.05 counts as 0.05.
  const double m = std::max(_mm_cvtsd_f64(largest), _mm_cvtsd_f64(_mm_unpackhi_pd(largest, largest)));
#else
  double m = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (solved[i] == 0) {
      z[i] = TComplex{};
      continue;
    }
    z[i] = ComplexSub(z[i], product[i]);
    if (std::isnan(z[i].Re) || std::isnan(z[i].Im)) return std::numeric_limits<double>::infinity();
    m = std::max({m, std::abs(z[i].Re), std::abs(z[i].Im)});
  }
#endif
  rowProductsKept_ = true;
  rowProductsChanges_ = valuesChanges_;
  return m;
}

// Values left by the Newton method lack the loads' full equivalents, so they are refilled even if
// nothing was switched. Factors still valid are kept, which makes a repeated call cost only the
// injections and the substitution.
bool TTxNetwork::DirectSolve() {
  if (!built_) BuildMatrix();
  if (ps_.MatrixChanged || !valuesDirect_) RefreshValues(true);
  bool ok = true;
  if (!y_.Factorized()) ok = FactorAdmittance();
  ComputeInjections(work_, true);
  y_.Solve(work_, 0.0);
  ++DirectSolves;
  busOutputsSet_ = false;
  for (int i = 1; i <= ps_.BusCount(); ++i) {
    TTxBusObject* bus = ps_.BusByIndex(i);
    // An infinite bus gets V0 itself and not the solved number, so no rounding can creep into a
    // fixed voltage.
    bus->PutVoltage(bus->InfiniteBus ? bus->V0 : work_[static_cast<std::size_t>(i - 1)]);
  }
  return ok;
}

// The correction is added to the voltage, so this matrix is the negative derivative of the
// mismatch, and its network part is Y itself. Each complex entry becomes a real 2x2 block, since
// Ir = G*Vr - B*Vi and Ii = B*Vr + G*Vi: the entry 1 + j2 gives the rows (1, -2) and (2, 1).
void TTxNetwork::FillJacobian() {
  jac_.ZeroValues();
  for (std::size_t p = 0; p < csrValue_.size(); ++p) jac_.Value(csrSlot_[p]) = BlockOfComplex(csrValue_[p]);
  for (int i = 1; i <= ps_.BusCount(); ++i) {
    const TTxBusObject* bus = ps_.BusByIndex(i);
    if (!Energised(bus)) continue;
    TTxCurrentJacobian j;
    if (!bus->InjectionJacobian(j)) continue;
    TTxBlock2& d = jac_.Value(jac_.Slot(i - 1, i - 1));
    d.A11 += j.IrVr;
    d.A12 += j.IrVi;
    d.A21 += j.IiVr;
    d.A22 += j.IiVi;
  }
  for (std::size_t k = 0; k < DCLines.size(); ++k) {
    TTxDCLineObject& line = *DCLines[k];
    if (line.FixedInjection || !line.GetEnabled() || dcSlots_[k][0] < 0) continue;
    TComplex ir;
    TComplex ii;
    std::array<TTxBlock2, 4> blocks;
    line.DCInjections(ir, ii, &blocks);
    const bool rOk = Energised(line.RectifierBus);
    const bool iOk = Energised(line.InverterBus);
    // Block b lies in the rectifier's row for 0 and 1 and the inverter's for 2 and 3; even blocks
    // are in the rectifier's column. Both ends of a block must be solved for, or an identity row
    // or column would be disturbed.
    for (int b = 0; b < 4; ++b) {
      const bool rowOk = b < 2 ? rOk : iOk;
      const bool columnOk = b % 2 == 0 ? rOk : iOk;
      if (!rowOk || !columnOk) continue;
      TTxBlock2& target = jac_.Value(dcSlots_[k][static_cast<std::size_t>(b)]);
      target.A11 += blocks[static_cast<std::size_t>(b)].A11;
      target.A21 += blocks[static_cast<std::size_t>(b)].A21;
      target.A12 += blocks[static_cast<std::size_t>(b)].A12;
      target.A22 += blocks[static_cast<std::size_t>(b)].A22;
    }
  }
}

// Writes the bus count, a flag byte (1 built, 2 factorized) and then the rows. Columns are written
// from 1, which leaves 0 free to end a row: entries in columns 0 and 2 are written as 1 and 3 with
// their values, then 0. A network not yet built writes a count of zero and no rows.
void TTxNetwork::WriteMatrix(TKyStream& stream) const {
  auto put = [&](const auto& value) { stream.Write(&value, sizeof value); };
  const std::int32_t n = built_ ? ps_.BusCount() : 0;
  put(n);
  const std::uint8_t flags = static_cast<std::uint8_t>((built_ ? 1 : 0) | (y_.Factorized() ? 2 : 0));
  put(flags);
  for (std::int32_t i = 0; i < n; ++i) {
    std::vector<std::int32_t> order;
    for (std::int32_t p = csrStart_[static_cast<std::size_t>(i)]; p < csrStart_[static_cast<std::size_t>(i) + 1]; ++p)
      order.push_back(p);
    // The stored rows begin with the diagonal, so the entries are put in column order for the
    // stream.
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
      return csrColumn_[static_cast<std::size_t>(a)] < csrColumn_[static_cast<std::size_t>(b)];
    });
    for (std::int32_t p : order) {
      const std::int32_t column = csrColumn_[static_cast<std::size_t>(p)] + 1;
      put(column);
      put(csrValue_[static_cast<std::size_t>(p)].Re);
      put(csrValue_[static_cast<std::size_t>(p)].Im);
    }
    put(std::int32_t{0});
  }
}

// ---- the sequence network and Thevenin impedances ----

void TTxNetwork::FillSequenceValues() {
  if (!sequenceBuilt_) return;
  const std::int32_t n = ps_.BusCount();
  sequenceValue_.assign(csrValue_.size(), {});
  sequenceIsolated_.assign(static_cast<std::size_t>(n), false);
  auto add = [&](std::int32_t position, float g, float b) {
    if (position < 0) return;
    TComplex& v = sequenceValue_[static_cast<std::size_t>(position)];
    v = ComplexAddParts(v, g, b);
  };
  for (std::int32_t i = 0; i < n; ++i) {
    const TTxBusObject* bus = ps_.BusByIndex(i + 1);
    if (!Energised(bus)) {
      sequenceValue_[static_cast<std::size_t>(csrStart_[static_cast<std::size_t>(i)])] = {1.0, 0.0};
      sequenceIsolated_[static_cast<std::size_t>(i)] = true;
    } else if (bus->HasSecondPair) {
      add(csrStart_[static_cast<std::size_t>(i)], bus->SecondPair[0], bus->SecondPair[1]);
    }
  }
  for (const auto& gen : ps_.Generators)
    if (gen->GetEnabled() && gen->HasAdmittance && Energised(gen->Bus))
      add(csrStart_[static_cast<std::size_t>(Row(gen->Bus))], gen->GAdd, gen->BAdd);
  // A line's entries in the rows of isolated buses are left out: such a row stays the
  // identity, which holds the bus at zero in the sequence network.
  for (std::size_t k = 0; k < Lines.size(); ++k) {
    const TTxACLineObject& line = *Lines[k];
    const TLineSlots& slots = lineSlots_[k];
    if (!line.GetEnabled() || !line.HasSequence || slots.FF < 0) continue;
    const bool from = Energised(line.FromBus);
    const bool to = Energised(line.ToBus);
    const auto& y = line.Sequence;
    // A line open at one end is the same shunt at its other end in this network.
    TTxBranchEntries e{{y[6], y[7]}, {y[4], y[5]}, {y[2], y[3]}, {y[0], y[1]}};
    TxOpenBranchEnd(e, line.OpenEnd);
    if (to) add(slots.TT, static_cast<float>(e.Ytt.Re), static_cast<float>(e.Ytt.Im));
    if (from && to) {
      add(slots.TF, static_cast<float>(e.Ytf.Re), static_cast<float>(e.Ytf.Im));
      add(slots.FT, static_cast<float>(e.Yft.Re), static_cast<float>(e.Yft.Im));
    }
    if (from) add(slots.FF, static_cast<float>(e.Yff.Re), static_cast<float>(e.Yff.Im));
  }
  // A bus in service may still have nothing connected in this network. Its row would be all zero
  // and have no pivot, so it becomes an identity row and is marked isolated like a bus out of
  // service.
  for (std::int32_t i = 0; i < n; ++i) {
    if (sequenceIsolated_[static_cast<std::size_t>(i)]) continue;
    bool empty = true;
    for (std::int32_t p = csrStart_[static_cast<std::size_t>(i)]; p < csrStart_[static_cast<std::size_t>(i) + 1]; ++p)
      if (!ComplexIsZero(sequenceValue_[static_cast<std::size_t>(p)])) empty = false;
    if (!empty) continue;
    sequenceValue_[static_cast<std::size_t>(csrStart_[static_cast<std::size_t>(i)])] = {1.0, 0.0};
    sequenceIsolated_[static_cast<std::size_t>(i)] = true;
  }
  sequence_.ZeroValues();
  for (std::size_t p = 0; p < sequenceValue_.size(); ++p) sequence_.Value(csrSlot_[p]) = sequenceValue_[p];
  sequenceFactorOk_ = sequence_.Factorize(kPivotFloor, 0.0);
  if (!sequenceFactorOk_)
    Report("The sequence admittance matrix has " + std::to_string(sequence_.FlooredRows().size()) +
           " bus(es) without a path to ground whose pivots were floored (first: bus " +
           std::to_string(ps_.BusByIndex(sequence_.FlooredRows().front() + 1)->Number) + ")");
  // DrivingPointImpedance compares this stamp with the current count and fills the matrix again
  // only after a change.
  sequenceChanges_ = ps_.MatrixChanges;
  ++SequenceFills;
}

// True only if no pivot was floored. Factors kept from an earlier call are judged by their list of
// floored rows, so the answer stays false without a second report.
bool TTxNetwork::EnsureFactorized() {
  if (!built_) BuildMatrix();
  if (ps_.MatrixChanged) RefreshValues(ps_.Options.NetworkMethod == 0);
  if (!y_.Factorized()) return FactorAdmittance();
  return y_.FlooredRows().empty();
}

// Finds one diagonal element of the inverse from the factors: kind 2 in the sequence matrix, any
// other kind in the admittance matrix. The row counts from 0. A row out of range or a missing
// sequence matrix leaves z at zero; with floored pivots z is still computed but the result is
// false.
bool TTxNetwork::DrivingPointImpedance(std::int32_t row, int kind, TComplex& z) {
  z = {};
  if (row < 0 || row >= ps_.BusCount()) return false;
  if (kind == 2) {
    if (!sequenceBuilt_) return false;
    if (sequenceChanges_ != ps_.MatrixChanges || sequenceIsolated_.size() != static_cast<std::size_t>(ps_.BusCount()))
      FillSequenceValues();
    // An isolated bus has an identity row, whose inverse would read as an impedance of 1. It is
    // given a very large impedance instead, and this counts as success.
    if (sequenceIsolated_[static_cast<std::size_t>(row)]) {
      z = {1e10, 0.0};
      return true;
    }
    z = sequence_.DiagonalOfInverse(row, pathWork_, 0.0);
    return sequenceFactorOk_;
  }
  const bool ok = EnsureFactorized();
  z = y_.DiagonalOfInverse(row, pathWork_, 0.0);
  return ok;
}

// ---- the solution ----

void TTxNetwork::UpdateBusOutputs() {
  // While no voltage was written since every bus last took its magnitude, they all hold.
  if (outputsKnown_ && outputsWrites_ == TTxBusObject::VoltageWriteCount()) return;
  for (int i = 1; i <= ps_.BusCount(); ++i) {
    TTxBusObject* bus = ps_.BusByIndex(i);
    bus->SetVoltage(bus->V);
  }
  // The count is taken after the loop, so the writes made by the loop itself do not read as later
  // changes.
  NoteBusOutputsSet();
}

void TTxNetwork::NoteBusOutputsSet() {
  outputsKnown_ = true;
  outputsWrites_ = TTxBusObject::VoltageWriteCount();
}

void TTxNetwork::CheckAdmittanceChanges() {
  if (!built_) return;
  // Only a machine that checks its admittance can report a change.
  if (!admittanceCheckersKnown_ || admittanceCheckersAt_ != TTxGenObject::MachineSetCount() ||
      admittanceCheckersOf_ != ps_.Generators.Count()) {
    admittanceCheckers_.clear();
    for (const auto& gen : ps_.Generators)
      if (gen->Machine() != nullptr && gen->Machine()->ChecksAdmittance()) admittanceCheckers_.push_back(gen.get());
    admittanceCheckersKnown_ = true;
    admittanceCheckersAt_ = TTxGenObject::MachineSetCount();
    admittanceCheckersOf_ = ps_.Generators.Count();
  }
  // Each machine is given the diagonal its admittance stands in, so a change needs no complete
  // refill. The values do count as changed: kept row products and both factorizations become
  // invalid.
  bool changed = false;
  for (const TTxGenObject* gen : admittanceCheckers_)
    if (Energised(gen->Bus))
      gen->CheckAdmittanceChange(changed, csrValue_[static_cast<std::size_t>(csrStart_[static_cast<std::size_t>(Row(gen->Bus))])]);
  if (!changed) return;
  ++valuesChanges_;
  y_.ClearFactorized();
  jac_.ClearFactorized();
}

bool TTxNetwork::HasVoltageDependentSource() const {
  for (const auto& gen : ps_.Generators)
    if (gen->GetEnabled() && gen->Machine() != nullptr && gen->Machine()->IsVoltageDependentSource()) return true;
  return false;
}

// Returns 0 when solved, 1 when the direct method leaves a voltage above MaxVoltage and 2 when
// Newton's method reaches its iteration limit. In each case the generators and motors take the
// voltages reached, so the caller must look at the result.
int TTxNetwork::Solve(const TTxTime& time, bool final) {
  busOutputsSet_ = false;
  CheckAdmittanceChanges();
  int result = 0;
  if (ps_.Options.NetworkMethod == 0) {
    DirectSolve();
    // A source that depends on the terminal voltage (a salient Norton equivalent) is
    // evaluated again at each new estimate until the voltages settle.
    if (HasVoltageDependentSource())
      for (int pass = 0; pass < kVoltageDependentPasses; ++pass) {
        // The matrix and its factors stay the same through these passes; only the sources are
        // evaluated again. At most kVoltageDependentPasses further solutions are made, and running
        // out of them is not reported.
        voltagesBefore_.resize(static_cast<std::size_t>(ps_.BusCount()));
        for (int i = 1; i <= ps_.BusCount(); ++i) voltagesBefore_[static_cast<std::size_t>(i - 1)] = ps_.BusByIndex(i)->V;
        DirectSolve();
        double change = 0.0;
        for (int i = 1; i <= ps_.BusCount(); ++i) {
          const TComplex d = ComplexSub(ps_.BusByIndex(i)->V, voltagesBefore_[static_cast<std::size_t>(i - 1)]);
          change = std::max({change, std::abs(d.Re), std::abs(d.Im)});
        }
        if (change <= kVoltageDependentTolerance) break;
      }
    if (ps_.MaxVoltage > 0.0)
      for (int i = 1; i <= ps_.BusCount(); ++i) {
        // Each component is compared, not the magnitude: with a limit of 1.5, a voltage of 1.6 +
        // j0 gives result 1. A limit of zero turns the check off.
        const TComplex& v = ps_.BusByIndex(i)->V;
        if (std::abs(v.Re) > ps_.MaxVoltage || std::abs(v.Im) > ps_.MaxVoltage) result = 1;
      }
    ++ps_.NetworkSolutions;
    ps_.Options.NetworkChangeLevel = 0;
  } else {
    result = NewtonSolve(time, final);
  }
  TakeSolvedVoltages();
  return result;
}

void TTxNetwork::TakeSolvedVoltages() {
  if (!busOutputsSet_) UpdateBusOutputs();
  // Every generator with a bus stands on a device bus: its current and then its terminal
  // conditions in one visit (neither reads another generator's).
  const bool byBus = deviceBusGenerators_ + static_cast<int>(busLessGenerators_.size()) == ps_.Generators.Count();
  RefreshMachineTable();
  const double* states = TableStates();
  const bool speedVoltage = ps_.StatorSpeedVoltage;
  for (std::size_t k = 0; k < deviceBuses_.size(); ++k) {
    const TDeviceBus& d = deviceBuses_[k];
    if (byBus && busTabled_[k] != 0) {
      const TMachineSlot* end = machineSlots_.data() + slotStart_[k + 1];
      for (const TMachineSlot* s = machineSlots_.data() + slotStart_[k]; s != end; ++s) {
        if (s->Machine == nullptr) {
          s->Gen->UpdateMachineCurrent();
          s->Gen->UpdateTerminalConditions(d.Bus->V);
          continue;
        }
        const double* x = states + s->State;
        TTxGENSALMachineModel& m = *s->Machine;
        const auto& f = m.FluxesAt(x);
        const TComplex& u = m.RotationAt(x[0]);
        // Id and Iq are written into the machine itself, and the current is then turned to the
        // network axes and scaled by the tap factors before the unit takes it. The flux and speed
        // terms must match those of ComputeInjections, or current and source would disagree.
        TxSubtransientCurrent(u, s->Bus->V, s->Tap, f.D, f.Q, speedVoltage ? 1.0 + x[1] : 1.0, s->G, s->B, m.Id, m.Iq);
        const TComplex i = ComplexScale(ComplexScale(MachineAxesToNetwork(u, m.Id, m.Iq), s->InvTap), s->TapF);
        s->Gen->TakeTerminalConditions(d.Bus->V, i);
      }
      continue;
    }
    if (!byBus) {
      if (d.MotorLoads)
        d.Bus->UpdateMachineCurrents();
      else
        d.Bus->UpdateGeneratorCurrents();
      continue;
    }
    for (TTxGenObject* gen : d.Bus->Generators()) {
      gen->UpdateMachineCurrent();
      gen->UpdateTerminalConditions(d.Bus->V);
    }
    if (d.MotorLoads) d.Bus->UpdateMotorCurrents();
  }
  if (!byBus) {
    ps_.Generators.UpdateAllTerminalConditions();
    return;
  }
  for (TTxGenObject* gen : busLessGenerators_) gen->UpdateTerminalConditions(TComplex{});
}

// Sets the voltages without solving and then runs the same update as after a solution, so currents
// and terminal conditions belong to the start voltages.
void TTxNetwork::HoldStartVoltages() {
  if (!built_) BuildMatrix();
  for (int i = 1; i <= ps_.BusCount(); ++i) {
    TTxBusObject* bus = ps_.BusByIndex(i);
    bus->SetVoltage(bus->StartVoltage());
  }
  busOutputsSet_ = false;
  TakeSolvedVoltages();
}

// work_ carries the mismatch into each linear solution and the voltage correction out of it. The
// extrapolated voltages must be on the buses before the first mismatch, since they are the
// starting estimate.
int TTxNetwork::NewtonSolve(const TTxTime& time, bool final) {
  TTxPowerSystemSolutionOptions& o = ps_.Options;
  if (ps_.MatrixChanged || valuesDirect_) RefreshValues(false);
  if (o.VoltageExtrapolation != 0) ps_.Extrapolation.Extrapolate(time, ps_.Buses);
  double m = ComputeMismatch(work_);
  if (o.NetworkChangeLevel >= 2) {
    // A changed topology: a direct solution as a fresh start, then the Newton matrices anew.
    DirectSolve();
    // DirectSolve has left the direct method's values in the matrix. They must be replaced before
    // the mismatch is formed, or the loads would be treated as admittances there.
    RefreshValues(false);
    ++MatrixBuilds;
    ++JacobianBuilds;
    m = ComputeMismatch(work_);
  }
  double previous = m;
  ++ps_.NetworkSolutions;
  reuseSources_ = true;
  // Solutions that are not final may stop earlier: a tolerance of 1e-4 with a factor of 10 accepts
  // a mismatch of 1e-3.
  const double factor = final ? 1.0 : o.IntermediateToleranceFactor;
  int j = 0;
  for (; j < o.MaxIterations; ++j) {
    if (factor * o.NewtonTolerance >= m) {
      // Even a converged start is iterated once if the last iteration lies further back than the
      // interval. The iteration sets LastIterationTime to the present time, so the next test is
      // not forced again.
      const bool forced = o.MaxIterationInterval > 0.0F &&
                          TimeDiffSeconds(time, ps_.LastIterationTime) > o.MaxIterationInterval;
      if (!forced) break;
    }
    // New factors are made after slow convergence, for a large or growing mismatch and after a
    // network change. The change level is cleared only at the end, so after a change every
    // iteration of that solution refactorizes. At the first iteration previous equals m, so growth
    // cannot be the cause.
    if (j > o.RefactorAfterIterations || m > o.RefactorMismatch || m > previous || o.NetworkChangeLevel >= 1)
      o.RefactorJacobian = true;
    if (!jac_.Factorized() || o.RefactorJacobian) {
      FillJacobian();
      // The forward substitution on work_ is done along with the factorization, so only the
      // backward half remains. With kept factors, Solve does both halves.
      jac_.FactorizeForward(0.0, kFactorDeterminant, work_);
      jac_.Backward(work_, kBackwardDeterminant);
      o.RefactorJacobian = false;
      ++ps_.JacobianFactorizations;
    } else {
      jac_.Solve(work_, kBackwardDeterminant);
    }
    ps_.LastIterationTime = time;
    ++ps_.NewtonIterations1;
    ++ps_.NewtonIterations2;
    // The new voltages go to the buses (with their magnitudes, which the end of the solution
    // then need not take again) and to the solved voltages of the next mismatch. While no
    // voltage was written and nothing switched since they were gathered, a solved bus's
    // voltage is its solved voltage kept, and its new one follows from the kept arrays with
    // a single write to the bus.
    bool changed = false;
    const bool asGathered = gathered_ && solvedV_.size() == static_cast<std::size_t>(ps_.BusCount()) &&
                            gatheredWrites_ == TTxBusObject::VoltageWriteCount() &&
                            gatheredSwitches_ == TTxGenericObject::EnabledChangeCount();
    for (int i = 1; i <= ps_.BusCount(); ++i) {
      TTxBusObject* bus = ps_.BusByIndex(i);
      const auto k = static_cast<std::size_t>(i - 1);
      if (asGathered && solvedBus_[k] == 1) {
        TComplex& kept = solvedV_[k];
        const TComplex v = ComplexAdd(kept, work_[k]);
        if (!SameBits(kept, v)) changed = true;
        kept = v;
        bus->SetVoltage(v);
        continue;
      }
      bus->SetVoltage(bus->InfiniteBus ? bus->V0 : ComplexAdd(bus->V, work_[k]));
      if (StoreSolvedVoltage(k, *bus)) changed = true;
    }
    // Both notes must follow the last voltage write of the loop; taken earlier, the loop's own
    // writes would make the kept arrays look stale.
    NoteVoltagesGathered();
    NoteBusOutputsSet();
    busOutputsSet_ = true;
    previous = m;
    ComputeInjections(work_, valuesDirect_);
    m = MismatchAtSolvedVoltages(work_, changed);
  }
  reuseSources_ = false;
  // Voltages from before a network change are no guide to those after it, so the history is
  // dropped before the new solution is stored.
  if (o.NetworkChangeLevel > 0 && o.VoltageExtrapolation != 0) ps_.Extrapolation.Clear();
  o.NetworkChangeLevel = 0;
  // Convergence is tested at the head of the loop, so the mismatch after the last allowed
  // correction is not tested: with MaxIterations = 20, success comes after at most 19 corrections.
  // A solution that needed no iteration is not stored for extrapolation.
  if (j == o.MaxIterations) return 2;
  if (j > 0 && o.VoltageExtrapolation != 0) ps_.Extrapolation.Store(time, ps_.Buses);
  return 0;
}

// ---- look-ups ----

TTxLoadObject* TTxNetwork::FindLoad(std::int32_t bus, const std::string& id) const {
  // Only the first two characters of the id asked for are compared, so "12X" finds the load "12".
  // The first match is returned, or null if there is none.
  for (const auto& load : Loads)
    if (load->Bus != nullptr && load->Bus->Number == bus && load->Id == id.substr(0, 2)) return load.get();
  return nullptr;
}

TTxACLineObject* TTxNetwork::FindLine(std::int32_t from, std::int32_t to, const std::string& circuit) const {
  // The direction counts: a line stored from 3 to 7 is not found as 7 to 3, and the circuit must
  // match in full.
  for (const auto& line : Lines)
    if (line->FromNumber == from && line->ToNumber == to && line->Circuit == circuit) return line.get();
  return nullptr;
}

TTxDCLineObject* TTxNetwork::FindDCLine(std::int32_t rectifier, std::int32_t inverter, std::uint8_t id) const {
  for (const auto& line : DCLines)
    if (line->RectifierNumber == rectifier && line->InverterNumber == inverter && line->LineId == id) return line.get();
  return nullptr;
}

}  // namespace ky
