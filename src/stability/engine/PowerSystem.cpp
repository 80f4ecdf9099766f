/*
 * Holds one run's network model: it fills the model from the engine input stream, sets it up, and
 * carries the system's part of every time step. ReadSections reads until a zero section code and
 * then calls CompleteSetUp, which links devices to buses and resets the counters. InitializeModels
 * follows, then network solutions, with FinishStep after each step. The angle reference runs
 * through all of this: after a step the correction is only added to PendingTurn, and readers take
 * it off until TakePendingTurn rotates the voltages themselves. Any change to the network has to
 * go through MarkMatrixChanged so that dependents notice it.
 */
#include "stability/engine/PowerSystem.h"

#include <cmath>

#include "stability/engine/LoadModels.h"
#include "stability/engine/Network.h"

namespace ky {

namespace {

constexpr double kPowerSystemPi = 3.14159265358979323846;
constexpr double kPowerSystemTwoPi = 2.0 * kPowerSystemPi;

// Reads count records of a group kind into the vector.
template <class T>
bool ReadGroups(TTxReader& reader, int version, std::int32_t count, std::int64_t minBytes, TTxPowerSystem* ps,
                TTxGroupVector<T>& groups, const char* what) {
  // The count comes from the stream, so it is checked against minBytes per record before any
  // object is made.
  if (!reader.CountFits(count, minBytes, what)) return false;
  for (std::int32_t i = 0; i < count && reader.Ok(); ++i) {
    auto group = std::make_unique<T>(ps, nullptr);
    // A record that returns false is dropped and the loop goes on, as long as the reader itself is
    // still good.
    if (group->ReadRecord(reader, version)) groups.Add(std::move(group));
  }
  // Indexes are set after sorting, so they follow the number order and not the stream order.
  if (!groups.IsSortedByNumber()) groups.SortByNumber();
  groups.SetIndexes();
  return reader.Ok();
}

}  // namespace

TTxPowerSystem::TTxPowerSystem(TTxSolutionObject* solution)
    : Solution(solution), Network(std::make_unique<TTxNetwork>(*this)) {}

TTxPowerSystem::~TTxPowerSystem() = default;

// Devices go before the buses, and the buses before their zones, areas and islands, because the
// former hold plain pointers to the latter. The line index and ReferenceGenerator are also plain
// pointers into what is cleared here. Options, frequency and the AngleReference choice stay as
// they are.
void TTxPowerSystem::ClearSystem() {
  Network->Clear();
  linesByEnds_.clear();
  linesIndexValid_ = false;
  Generators.Clear();
  SwitchedShunts.clear();
  Buses.Clear();
  Zones.Clear();
  Areas.Clear();
  Islands.Clear();
  Extrapolation.Clear();
  ReferenceGenerator = nullptr;
  MatrixChanged = true;
}

// The order of sections matters: buses are bound to the areas and zones already read, and bus
// frequency records look up buses already read. The first failing section ends the read with
// false, leaving the system partly filled and CompleteSetUp not run.
bool TTxPowerSystem::ReadSections(TTxReader& reader, int version, bool factorizeNow, TTxMessages& messages) {
  Network->SetLog(&messages);
  for (;;) {
    const std::uint16_t code = reader.U16("a section code");
    if (reader.Failed()) return false;
    if (code == 0) break;
    const std::int32_t count = reader.I32("a section count");
    // The third header value is read and dropped, to bring the reader to the first record.
    reader.U16("a section header");
    if (reader.Failed()) return false;
    switch (code) {
      case TxSectionIslands:
        if (!ReadGroups(reader, version, count, 12, this, Islands, "islands")) return false;
        for (const auto& island : Islands) {
          // The islands copy the frequency at this moment, so SetFrequency has to be called before
          // the read. At 60 Hz the factor is 1 / 376.99, about 0.00265.
          island->F0 = static_cast<float>(Frequency);
          island->AngularPeriodFactor = 1.0 / (kPowerSystemTwoPi * Frequency);
        }
        break;
      case TxSectionAreas:
        if (!ReadGroups(reader, version, count, 8, this, Areas, "areas")) return false;
        break;
      case TxSectionZones:
        if (!ReadGroups(reader, version, count, 8, this, Zones, "zones")) return false;
        break;
      case TxSectionBuses: {
        if (!reader.CountFits(count, 58, "buses")) return false;
        for (std::int32_t i = 0; i < count && reader.Ok(); ++i) {
          auto bus = std::make_unique<TTxBusObject>(this, nullptr);
          if (bus->ReadRecord(reader, version)) Buses.Add(std::move(bus));
        }
        if (reader.Failed()) return false;
        if (!Buses.IsSortedByNumber()) Buses.SortByNumber();
        Buses.BindGroups(Areas, Zones);
        break;
      }
      case TxSectionBusFrequency:
        if (!ReadBusFrequencyModels(reader, version, count, messages)) return false;
        break;
      case TxSectionLoads:
      case TxSectionACLines:
      case TxSectionDCLines:
      case TxSectionMTDCLines:
        if (!Network->ReadSection(code, count, reader, version)) return false;
        break;
      case TxSectionGenerators:
        if (!Generators.ReadSection(reader, version, count, this, messages)) return false;
        break;
      case TxSectionSwitchedShunts:
        if (!reader.CountFits(count, 16, "switched shunts")) return false;
        for (std::int32_t i = 0; i < count && reader.Ok(); ++i) {
          auto shunt = std::make_unique<TTxSwitchedShuntObject>(this, nullptr);
          if (shunt->ReadRecord(reader, version)) SwitchedShunts.push_back(std::move(shunt));
        }
        if (reader.Failed()) return false;
        break;
      default:
        break;
    }
  }
  return CompleteSetUp(factorizeNow);
}

// Each model found is handed over to its bus. One without a usable bus is destroyed at the end of
// its pass and only counted, so many orphans give a single message. Unlike the group sections, a
// record that returns false ends the whole read.
bool TTxPowerSystem::ReadBusFrequencyModels(TTxReader& reader, int version, std::int32_t count,
                                            TTxMessages& messages) {
  if (!reader.CountFits(count, 12, "bus frequency measurements")) return false;
  int orphans = 0;
  for (std::int32_t i = 0; i < count && reader.Ok(); ++i) {
    auto model = std::make_unique<TTxBusFreqMeasModel>(this, nullptr);
    if (!model->ReadRecord(reader, version)) return false;
    TTxBusObject* bus = Buses.FindBus(model->BusNumber);
    if (bus == nullptr || bus->Island == nullptr) {
      ++orphans;
      continue;
    }
    bus->SetFrequencyModel(std::move(model));
  }
  if (orphans > 0)
    messages.push_back(std::to_string(orphans) +
                       " bus frequency measurement(s) name a bus that does not exist or has no island; left out");
  return reader.Ok();
}

// The steps build on each other: buses join their islands, voltages are reset, generators are
// attached, and only then are terminal conditions worked out and the network completed.
bool TTxPowerSystem::CompleteSetUp(bool factorizeNow) {
  linesIndexValid_ = false;
  for (const auto& bus : Buses)
    if (bus->Island != nullptr) bus->Island->AddBus(bus.get());
  // Despite its name, the flag is set by a single island with an infinite bus. ReReferenceAngles
  // then leaves all angles alone.
  MultiIsland = false;
  for (const auto& island : Islands)
    if (island->HasInfiniteBus) MultiIsland = true;
  Buses.ResetVoltages();
  AttachBusDevices();
  Generators.AttachToBuses(true);
  Generators.BindReferences();
  Generators.SetVoltageDependentInjection(Options.NetworkMethod == 1);
  Generators.InitializeAllTerminalConditions();
  Network->CompleteSetUp(factorizeNow);
  TotalAngleShift = AngleShift = PendingTurn = 0.0;
  JacobianFactorizations = NewtonIterations1 = NewtonIterations2 = NetworkSolutions = 0;
  LastIterationTime = TTxTime{};
  MatrixChanged = true;
  return true;
}

void TTxPowerSystem::SetFrequency(double hz) {
  Frequency = hz;
  Omega0 = kPowerSystemTwoPi * hz;
}

// The look-up needs the generators to be read already. Reference 2 with an unknown generator, for
// example, becomes 0, the plain average.
void TTxPowerSystem::SetAngleReference(std::int32_t busNumber, const std::string& id) {
  ReferenceGenerator = Generators.Find(busNumber, id);
  // Only the references that need the generator (its terminal or internal angle) fall back
  // to the average without one; a weighted average stays weighted.
  if (ReferenceGenerator == nullptr && (AngleReference == 2 || AngleReference == 3)) AngleReference = 0;
}

int TTxPowerSystem::DisabledBusCount() const {
  int n = 0;
  for (const auto& bus : Buses)
    if (bus->EnabledChanged()) ++n;
  return n;
}

// With SBase 100 and a nominal 230 kV the result is about 251 A. A bus without a nominal voltage
// gives 0 instead of a division by zero.
double TTxPowerSystem::CurrentBaseAmps(const TTxBusObject& bus) const {
  return bus.NominalKV != 0.0F ? SBase / bus.NominalKV * 577.35027 : 0.0;
}

// The angles are the ones held: PendingTurn is not taken off here. Both tables are in bus order,
// one entry per bus.
void TTxPowerSystem::BusVoltageTable(std::vector<double>& magnitudes, std::vector<double>& angles) const {
  magnitudes.clear();
  angles.clear();
  for (const auto& bus : Buses) {
    magnitudes.push_back(ComplexAbs(bus->V));
    angles.push_back(ComplexArg(bus->V));
  }
}

void TTxPowerSystem::SetBusFault(std::int32_t busNumber, bool enabled, bool faultFlag, const TComplex& admittance) {
  TTxBusObject* bus = BusByNumber(busNumber);
  if (bus == nullptr) return;
  bus->SetEnabled(enabled);
  bus->FaultFlag = faultFlag;
  bus->FaultAdmittance = admittance;
  MarkMatrixChanged();
}

// Each initialiser stands to the left of "&& ok", so all of them run and add their messages even
// after one has failed.
bool TTxPowerSystem::InitializeModels(TTxIntegrationObject& integrator, TTxMessages& messages) {
  StepSeconds = InvTwoPiStep = InvTwoPiStepFrequency = 0.0;
  bool ok = Generators.InitializeGenerators(integrator, messages);
  ok = Network->InitializeLoads(integrator, messages) && ok;
  ok = Buses.InitializeFrequencyMeasurements(integrator, messages) && ok;
  ok = Network->InitializeDCModels(integrator, messages) && ok;
  // The turn comes before the initial angle is stored. A reference at 0.5 rad is first brought to
  // about 0, and later steps then measure their drift from that value.
  if (ReferenceAtStart) ReReferenceAngles(true);
  InitialReferenceAngle = ReferenceAngle();
  return ok;
}

// The change is counted whatever the solution returns, since the voltages may have moved even when
// it did not converge.
int TTxPowerSystem::SolveNetwork(const TTxTime& time, bool final) {
  ++DerivativeInputChanges;
  return Network->Solve(time, final);
}

void TTxPowerSystem::SolveInitialNetwork(const TTxTime& time) {
  SolveNetwork(time, true);
  // Only the flag is cleared. The MatrixChanges counter runs on, so those who compare counts still
  // see earlier marks.
  MatrixChanged = false;
}

bool TTxPowerSystem::FinishStep(const TTxTime& time, double stepSeconds, const TTxTime& minMaxStartTime,
                                bool& minMaxStarted) {
  StepSeconds = stepSeconds;
  // A step of 0.01 s gives about 15.92, and at 60 Hz the next factor is about 0.265. A zero step
  // or frequency gives 0 and no division.
  InvTwoPiStep = stepSeconds > 0.0 ? 1.0 / (kPowerSystemTwoPi * stepSeconds) : 0.0;
  InvTwoPiStepFrequency = Frequency != 0.0 ? InvTwoPiStep / Frequency : 0.0;
  ReReferenceAngles(false);
  // The motors' under-voltage timers, for every load with a motor at a bus in service.
  for (const auto& load : Network->Loads)
    if (load->HasMotors() && load->Bus != nullptr && load->Bus->GetEnabled()) {
      load->CheckMotorTrips(time);
      ++DerivativeInputChanges;
    }
  // The caller keeps minMaxStarted between steps. On the first step at or after the start time it
  // is still false, so the trackers get true once and false from then on.
  if (minMaxStartTime <= time) {
    Buses.TrackAllVoltageExtremes(!minMaxStarted, time);
    Generators.TrackAllExtremes(!minMaxStarted, time);
    minMaxStarted = true;
  }
  if (Options.VoltageExtrapolation != 0) Extrapolation.Store(time, Buses);
  return true;
}

// Rotor angles are taken as they are, without wrapping, while the terminal angle of reference 2 is
// wrapped into (-pi, pi]. Both have PendingTurn taken off.
double TTxPowerSystem::ReferenceAngle() const {
  switch (AngleReference) {
    case 0: return ReferencedAngle(Generators.AverageRotorAngle(false));
    case 1: return ReferencedAngle(Generators.AverageRotorAngle(true));
    case 2: return ReferenceGenerator != nullptr ? ReferencedPhasorAngle(ReferenceGenerator->EtAngle()) : 0.0;
    case 3:
      // Out of service, the generator's machine holds no angle: its last one stands in.
      if (ReferenceGenerator == nullptr) return 0.0;
      return ReferencedAngle(ReferenceGenerator->GetEnabled() ? ReferenceGenerator->RotorAngle()
                                                              : ReferenceGenerator->PreTripRotorAngle);
    default: return 0.0;
  }
}

double TTxPowerSystem::ReferencedPhasorAngle(double angle) const {
  if (PendingTurn == 0.0) return angle;
  // In (-pi, pi], as the arctangent gives a phasor's angle; a turn within half a turn
  // needs one correction at most.
  double a = angle - PendingTurn;
  // A larger turn could leave the angle several turns out, which one correction would not mend.
  // For a small one, 3.0 less a pending -0.5 is 3.5, and the next line makes it about -2.78.
  if (std::abs(PendingTurn) > kPowerSystemPi) a = std::remainder(a, kPowerSystemTwoPi);
  if (a > kPowerSystemPi) a -= kPowerSystemTwoPi;
  else if (!(a > -kPowerSystemPi)) a += kPowerSystemTwoPi;
  return a;
}

// ReferenceAngle already has the pending turn off, so each shift is only the new drift. From an
// initial angle of 0, a held angle of 0.30 makes PendingTurn 0.30; a held 0.35 after the next step
// adds 0.05, for 0.35 in all.
void TTxPowerSystem::ReReferenceAngles(bool initial) {
  AngleShift = 0.0;
  if (MultiIsland || AngleReference == 4) return;
  // The first turn (the reference to 0 at the start) counts in the total too: the unshifted
  // angles, which the bus frequency measurements follow, then never jump.
  AngleShift = initial ? ReferenceAngle() : ReferenceAngle() - InitialReferenceAngle;
  // A terminal angle is read in (-pi, pi]: one that steps across pi has moved by the small
  // step, not by a whole turn.
  if (!initial && AngleReference == 2) AngleShift = std::remainder(AngleShift, kPowerSystemTwoPi);
  if (AngleShift == 0.0) return;
  // After a step nothing turns yet: every angle the models hold turns alike, so the
  // solution goes on in the frame it has, and what is read of it takes the turn off.
  PendingTurn += AngleShift;
  if (initial) TakePendingTurn();
}

// PendingTurn has to drop to zero together with the rotation, or ReferencedAngle would take the
// same turn off twice. TotalAngleShift keeps the sum, so the unturned angles can still be
// recovered.
void TTxPowerSystem::TakePendingTurn() {
  if (PendingTurn == 0.0) return;
  const double turn = PendingTurn;
  PendingTurn = 0.0;
  TotalAngleShift += turn;
  ++DerivativeInputChanges;
  const TComplex r = ComplexFromPolar(1.0, -turn);
  for (const auto& bus : Buses) bus->ShiftAngle(r, -turn);
  // The terminal conditions turn with the voltages (a terminal-angle reference reads them).
  Generators.UpdateAllTerminalConditions();
  // The stored voltages turn as well; otherwise an extrapolation would mix points from two angle
  // frames.
  Extrapolation.ShiftAngle(-turn);
}

// Bus indexes start at 1, the network's rows at 0.
bool TTxPowerSystem::DrivingPointImpedance(const TTxBusObject& bus, int kind, TComplex& z) {
  return Network->DrivingPointImpedance(bus.Index - 1, kind, z);
}

bool TTxPowerSystem::EnsureFactorized() { return Network->EnsureFactorized(); }

// The driving point impedance includes the generator's own admittance, which is subtracted to
// leave the rest of the network. In plain numbers, z = 0.1 gives y = 10; less an own admittance of
// 4 that is 6, so about 0.167 before the change of base.
bool TTxPowerSystem::DeviceEquivalent(const TTxGenObject* gen, TComplex& impedance, TComplex& voltage) {
  impedance = voltage = {};
  TComplex z;
  if (gen == nullptr || gen->Bus == nullptr || !DrivingPointImpedance(*gen->Bus, 0, z) || ComplexIsZero(z))
    return false;
  const TComplex y = ComplexSub(ComplexInvert(z), gen->NetworkAdmittance());
  // Nothing is left beyond the generator itself, so there is no impedance to invert.
  if (ComplexIsZero(y)) return false;
  impedance = ComplexScale(ComplexInvert(y), gen->GenToSystemBase());
  voltage = ComplexSub(gen->Bus->V, ComplexMul(gen->DeviceCurrent(), impedance));
  return true;
}

// The kind numbers differ from those of DrivingPointImpedance: sequence 2 is asked for as its kind
// 1, and sequence 0 as its kind 2. Passing a kind straight through would pick the wrong matrix. An
// installed callback answers for every kind.
bool TTxPowerSystem::SequenceTheveninImpedance(const TTxBusObject& bus, int kind, TComplex& z) {
  if (SequenceImpedance) return SequenceImpedance(bus, kind, z);
  // The negative sequence is taken as the positive one of the admittance matrix; the
  // sequence matrix holds the zero sequence.
  if (kind == 2) return DrivingPointImpedance(bus, 1, z);
  if (kind == 0) return DrivingPointImpedance(bus, 2, z);
  return false;
}

bool TTxPowerSystem::UnbalancedFaultAdmittance(const TTxBusObject& bus, int kind, const TComplex& zf, TComplex& y) {
  if (kind != 0 && kind != 1 && kind != 3) return false;
  TComplex z2;
  TComplex z0;
  if (!SequenceTheveninImpedance(bus, 2, z2)) return false;
  // A line to line fault has no ground path, so it does not need the zero sequence.
  if (kind != 1 && !SequenceTheveninImpedance(bus, 0, z0)) return false;
  if (kind == 0)
    y = ComplexInvert(ComplexAdd(ComplexAdd(ComplexScale(zf, 3.0), z0), z2));
  else if (kind == 1)
    y = ComplexInvert(ComplexAdd(zf, z2));
  else
    y = ComplexAdd(ComplexInvert(ComplexAdd(z0, ComplexScale(zf, 3.0))), ComplexInvert(z2));
  return true;
}

}  // namespace ky
