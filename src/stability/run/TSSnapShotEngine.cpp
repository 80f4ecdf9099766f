/*
 * Moves a paused run's state between a live engine and a snapshot record, in both directions.
 * Capture only reads the engine, and the stream writer captures into a temporary record that it
 * then writes out. Applying first checks that the record matches the engine, then sets the clock
 * and counters, the voltages, the switched elements, the delay blocks and finally the integration
 * states, and ends with a network solution. Switched elements are matched by bus numbers and ids,
 * but states, voltages and delay blocks only by position, so both engines must number these alike.
 */
#include "stability/run/TSSnapShotEngine.h"

#include "foundation/Complex.h"
#include "foundation/KyVector.h"
#include "stability/engine/Blocks.h"
#include "stability/engine/Branches.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/SolutionObject.h"

namespace ky {

namespace {

// Microseconds come first in both time types; the apply step builds its times in the same order.
MinuteMicroTime ToMinuteMicros(const TTxTime& t) { return {t.Micros, t.Minutes}; }
std::complex<double> ToComplex(const TComplex& c) { return {c.Re, c.Im}; }

// A snapshot saved with another set-up (models or buses changed since, or a damaged file)
// holds other counts of states or buses: applied, it would resume the saved time from the
// start's states.
bool FitsEngine(const TTSSnapShot& s, const TTxSolutionObject& engine) {
  const auto states = static_cast<std::size_t>(engine.Integrator().StateCount());
  const auto buses = static_cast<std::size_t>(engine.PowerSystemOf().BusCount());
  // The sign is tested before the cast, since -1 would turn into a huge unsigned count. The stored
  // count and the length of the list are separate values, so a count of 120 with 119 states is
  // refused too.
  return s.StateCount >= 0 && static_cast<std::size_t>(s.StateCount) == states && s.States.size() == states &&
         s.BusVoltageMagnitudes.size() == buses && s.BusVoltageAngles.size() == buses;
}

}  // namespace

void CaptureTSSnapShot(const TTxSolutionObject& engine, TTSSnapShot& s) {
  // Everything below appends to lists, so a reused snapshot would otherwise keep its earlier
  // entries.
  s.Clear();
  const TTxPowerSystem& ps = engine.PowerSystemOf();
  const TTxIntegrationObject& integrator = engine.Integrator();
  s.StartTime = ToMinuteMicros(engine.StartTime);
  s.PresentTime = ToMinuteMicros(engine.CurrentTime);
  s.RunState = engine.EngineState;
  s.StateChangeTime = engine.StateTime;
  s.TimeStep = engine.StepSize;
  s.StepMode = engine.StepInCycles ? 1 : 0;
  s.StepCount = engine.StepsTaken;
  s.AppliedEventCount = engine.AppliedEventCount();
  s.StateCount = integrator.StateCount();
  s.TotalAngleShift = ps.TotalAngleShift;
  // The integrator numbers states from 1 and the list from 0: state 1 lands in States[0], and
  // applying adds the 1 back.
  for (int i = 1; i <= integrator.StateCount(); ++i) s.States.push_back(integrator.GetState(i));
  ps.BusVoltageTable(s.BusVoltageMagnitudes, s.BusVoltageAngles);
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TTxBusObject* b = ps.BusByIndex(i);
    if (b->EnabledChanged()) s.Buses.push_back({b->GetEnabled(), b->Number, b->FaultFlag, ToComplex(b->FaultAdmittance)});
  }
  for (int i = 1; i <= ps.LoadCount(); ++i) {
    // A load without a bus object falls back to the bus number it was read with. The id is cut to
    // two characters; a shorter one such as "1" stays whole.
    const TTxLoadObject* l = ps.LoadByIndex(i);
    if (l->EnabledChanged())
      s.Loads.push_back({l->GetEnabled(), l->Bus != nullptr ? l->Bus->Number : l->BusNumberRead, l->Id.substr(0, 2)});
  }
  for (const auto& g : ps.Generators)
    if (g->EnabledChanged())
      s.Generators.push_back({g->GetEnabled(), g->Bus != nullptr ? g->Bus->Number : g->BusNumberRead, g->Id.substr(0, 2)});
  for (int i = 1; i <= ps.ACLineCount(); ++i) {
    const TTxACLineObject* l = ps.ACLineByIndex(i);
    if (l->EnabledChanged())
      s.ACLines.push_back({l->GetEnabled(), l->OpenEnd, l->FromNumber, l->ToNumber, l->Circuit.substr(0, 2),
                           l->Faulted, ToComplex(l->FaultY), l->FaultLocation});
  }
  // Blocks are known by their place in the integrator's list, counted from 1, and every block is
  // stored, changed or not.
  std::int32_t index = 0;
  for (void* p : integrator.DelayBlocks) {
    const auto* block = static_cast<const TTxDelayBlock*>(p);
    TTSDelayBlockState d;
    d.BlockIndex = ++index;
    d.HeldValue = block->DelayInput;
    for (const TTxTimePoint& point : block->Points()) d.Points.push_back({point.Value, ToMinuteMicros(point.Time)});
    s.DelayBlocks.push_back(std::move(d));
  }
}

bool WriteTSSnapShotFromEngine(TKyStream& stream, int version, const TTxSolutionObject& engine) {
  TTSSnapShot snapshot;
  CaptureTSSnapShot(engine, snapshot);
  return snapshot.WriteToStream(stream, version);
}

bool ApplyTSSnapShotToEngine(TTSSnapShot& s, TTxSolutionObject* engine) {
  // Tested before anything is written, so a refusal leaves both the engine and the snapshot as
  // they were.
  if (engine == nullptr || !FitsEngine(s, *engine)) return false;
  TTxPowerSystem& ps = engine->PowerSystemOf();
  engine->StartTime = {s.StartTime.Micros, s.StartTime.Minutes};
  engine->CurrentTime = {s.PresentTime.Micros, s.PresentTime.Minutes};
  engine->EngineState = s.RunState;
  engine->StateTime = s.StateChangeTime;
  engine->StepSize = s.TimeStep;
  engine->StepInCycles = s.StepMode != 0;
  engine->StepsTaken = s.StepCount;
  engine->SetAppliedEventCount(s.AppliedEventCount);
  engine->RestoreSwitchedShunts();
  engine->RestoreSetpoints();
  ps.Buses.SetVoltagesPolar(s.BusVoltageMagnitudes, s.BusVoltageAngles);
  // The voltages are held turned by the run's shift; the bus frequency measurements follow
  // the angles without it.
  ps.TotalAngleShift = s.TotalAngleShift;
  // Only listed elements are touched here and below; the others keep the status the engine already
  // has, which is why it must be freshly initialised.
  for (const TTSSnapShotBus& b : s.Buses)
    ps.SetBusFault(b.Number, b.Enabled, b.Faulted, {b.FaultAdmittance.real(), b.FaultAdmittance.imag()});
  for (const TTSSnapShotBusShunt& l : s.Loads) ps.SetLoadEnabled(l.Number, l.Id, l.Enabled);
  // A generator's Norton admittance is part of the network matrix, which is rebuilt.
  for (const TTSSnapShotBusShunt& g : s.Generators) ps.SetGenEnabled(g.Number, g.Id, g.Enabled);
  // A line that the engine does not find is passed over, and the rest is still applied.
  for (const TTSSnapShotACLine& l : s.ACLines)
    if (TTxACLineObject* line = ps.FindACLine(l.From, l.To, l.Circuit)) {
      line->SetEnabled(l.Enabled);
      // An open end is kept only for a line in service; a disabled one gets 0.
      line->OpenEnd = l.Enabled ? l.OpenEnd : 0;
      line->Faulted = l.Faulted;
      line->FaultY = {l.FaultAdmittance.real(), l.FaultAdmittance.imag()};
      line->FaultLocation = l.FaultLocation;
      // The fault fields are written directly into the line, so the matrix has to be marked as
      // changed here.
      ps.MarkMatrixChanged();
    }
  TTxIntegrationObject& integrator = engine->Integrator();
  for (const TTSDelayBlockState& d : s.DelayBlocks) {
    // The count of blocks is not part of the fit check, so each index is tested here: with 4
    // blocks, index 3 reaches DelayBlocks[2], while 0 and 5 are skipped.
    if (d.BlockIndex < 1 || d.BlockIndex > static_cast<int>(integrator.DelayBlocks.size())) continue;
    auto* block = static_cast<TTxDelayBlock*>(integrator.DelayBlocks[static_cast<std::size_t>(d.BlockIndex - 1)]);
    // Points left from the engine's own start would otherwise mix with the stored history.
    block->ClearTimePoints();
    block->DelayInput = d.HeldValue;
    for (const TTSDelayBlockTimePoint& p : d.Points) block->AddTimePoint({p.Time.Micros, p.Time.Minutes}, p.Value);
  }
  TKyDVector states;
  states.SetCount(static_cast<int>(s.States.size()));
  for (std::size_t i = 0; i < s.States.size(); ++i) states.Put(static_cast<int>(i) + 1, s.States[i]);
  engine->SetStates(s.StateCount, &states);
  // The machines take their currents from a network solved at the restored states, so that
  // the next step starts from the paused run's operating point.
  engine->SolveNetwork(true);
  // The snapshot is used up by a successful apply; a caller that needs it again must keep a copy.
  s.Clear();
  return true;
}

}  // namespace ky
