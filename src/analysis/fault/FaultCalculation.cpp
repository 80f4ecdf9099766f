// The fault calculation: the faulted bus, the pre-fault profile, one impedance column per
// sequence, the symmetrical-component formulas of the fault type, and the bus and element
// results.
#include <cmath>
#include <sstream>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Section under which the log and message texts of this calculation are looked up.
constexpr const char* kSection = "FaultAna";

// Drops each part to single precision but returns doubles, so later arithmetic continues with
// exactly the value a single precision field would hold.
TComplexD RoundToSingle(const TComplexD& z) {
  return {static_cast<double>(static_cast<float>(z.real())), static_cast<double>(static_cast<float>(z.imag()))};
}

TFaultComplexS ToSingle(const TComplexD& z) { return {static_cast<float>(z.real()), static_cast<float>(z.imag())}; }

void Log(const char* key) { AddMessageToLog(GetLogText(kSection, key), true); }

}  // namespace

TComplexD TPowerSystemSC::PreFaultVoltage(const TBus& bus) const {
  switch (profile_.Profile) {
    case KyProfileIEC909: return profile_.IECVoltage;
    case KyProfileFlatClassic: return 1.0;
    default: {
      const double v = bus.GetVoltPU();
      const double a = bus.GetAngleRad();
      return {v * std::cos(a), v * std::sin(a)};
    }
  }
}

// Sequence 0 is positive, 1 negative and 2 zero. A missing bus, record or result, or another
// sequence number, answers 0, which a caller cannot tell from a true zero voltage.
TComplexD TPowerSystemSC::SeqVoltage(const TBus* bus, int sequence) const {
  const TBusSC* r = bus ? FindBusSC(bus) : nullptr;
  if (!r || !r->SeqVoltages || sequence < 0 || sequence > 2) return 0;
  return TComplexD((*r->SeqVoltages)[static_cast<std::size_t>(sequence)]);
}

// The object must be a line or a bus; location, in percent from the line's from end, matters only
// for a line. The answer is true only when new results have been stored.
bool TPowerSystemSC::CalculateFault(TKyObject* object, int location, int type, float rf, float xf) {
  faultType_ = type;
  failureText_.clear();
  faultImpedance_ = {rf, xf};
  // Taken once here, so all later steps use the same profile. The matrices and any inserted bus of
  // the previous fault go before the working records are made anew.
  profile_ = CurrentProfile();
  FreeSequenceMatrices();
  faultLocation_ = location;
  if (faultPointBusNumber_ > 0) RemoveFaultPoint();
  faultPointBusNumber_ = 0;
  // The working records follow the elements' data as they are now.
  CreateDefaultRecords();

  if (auto* branch = dynamic_cast<TTRLine*>(object)) {
    // A point inside the line needs a bus of its own. When the case is already at KyMaxBuses the
    // nearer end is faulted instead: 30 becomes the from bus with location 0, 70 the to bus with
    // location 100, and 50 counts as the from end.
    if (location <= 0) {
      faultedBus_ = branch->GetFromBus();
    } else if (location >= 100) {
      faultedBus_ = branch->GetToBus();
    } else if (case_.BusCount() < KyMaxBuses) {
      TBus* point = InsertFaultPoint(branch->GetFromBus()->GetBusNum(), branch->GetToBus()->GetBusNum(),
                                     branch->GetCircuit());
      if (!point) return false;
      faultedBus_ = point;
      // Remembered so that the next calculation or ClearFault can take the inserted bus out again.
      faultPointBusNumber_ = point->GetBusNum();
    } else if (location <= 50) {
      faultedBus_ = branch->GetFromBus();
      faultLocation_ = 0;
    } else {
      faultedBus_ = branch->GetToBus();
      faultLocation_ = 100;
    }
  } else if (auto* bus = dynamic_cast<TBus*>(object)) {
    faultedBus_ = bus;
  } else {
    KyMessageDlg(GetMsgText(kSection, "KYS_Msg_Cannotperformfaultforspecifiedtypeofobject"), KyDlgInformation,
                 KyBtnOK, 0, KyResultOK, true);
    return false;
  }

  // Runs after a fault point has been inserted, so the new bus gets a solved voltage too. The
  // other profiles need no power flow.
  if (profile_.Profile == KyProfileSolvedPF) {
    // The case is solved afresh from here: a restore must not bring back an older solution.
    case_.FreeLastSolutionState();
    SolvePowerFlow(case_);
    NotifyFaultDisplays(TFaultDisplayNotice::RefreshDisplays, *this);
    if (case_.GetSolutionStatus() != 0) {
      // Results of an earlier fault no longer match the case: they go, and the reason is
      // logged rather than passed over in silence.
      FreeResults();
      resultsValid_ = false;
      failureText_ = GetLogText(kSection, "KYS_Log_FaultPowerFlowFailed");
      Log("KYS_Log_FaultPowerFlowFailed");
      return false;
    }
  }

  Log("KYS_Log_BuildingSequenceAdmittanceMatrices");
  BuildSequenceMatrices();
  // Read after any insertion, so it counts the fault point. The columns are indexed by bus table
  // index from 1, which leaves slot 0 unused.
  const int n = case_.BusCount();
  std::array<std::vector<TComplexD>, 3> z;
  for (auto& column : z) column.assign(static_cast<std::size_t>(n) + 1, 0.0);
  static const char* const kLogKeys[4] = {"KYS_Log_SolvingLinetoGroundFault", "KYS_Log_SolvingLinetoLineFault",
                                          "KYS_Log_SolvingPhaseBalancedFault",
                                          "KYS_Log_SolvingDoubleLinetoGroundFault"};
  // An unknown type is calculated as a three-phase fault. The result also indexes the log keys, so
  // their order must follow the fault type numbers.
  const int kind = type < 0 || type > 3 ? KyFault3PH : type;
  Log(kLogKeys[kind]);
  // Sequences are solved in the order positive, negative, zero: a balanced fault needs the first,
  // line to line the first two, and ground faults all three. Unsolved columns stay zero.
  const int solved = kind == KyFault3PH ? 1 : (kind == KyFaultLL ? 2 : 3);
  for (int s = 0; s < solved; ++s) {
    z[static_cast<std::size_t>(s)] = SolveImpedanceColumn(s, *faultedBus_);
    if (z[static_cast<std::size_t>(s)].empty()) {
      // No column, no fault: earlier results go and the reason is logged.
      FreeResults();
      resultsValid_ = false;
      static const char16_t* const kSequences[3] = {u"positive", u"negative", u"zero"};
      failureText_ = std::u16string(u"The ") + kSequences[s] +
                     u"-sequence admittance matrix could not be factored: the fault was not calculated.";
      AddMessageToLog(failureText_, true);
      return false;
    }
  }
  // Brings each solved column to n + 1 entries, so the loops below can index every bus.
  for (auto& column : z) column.resize(static_cast<std::size_t>(n) + 1, 0.0);

  const int f = faultedBus_->GetTableIndex();
  const TComplexD vf = profile_.Profile == KyProfileSolvedPF ? RoundToSingle(PreFaultVoltage(*faultedBus_))
                                                             : PreFaultVoltage(*faultedBus_);
  const TComplexD zf(rf, xf);
  // The faulted bus's own entries are the impedances seen from the fault; the other entries are
  // transfer impedances.
  const TComplexD z1 = z[0][static_cast<std::size_t>(f)];
  const TComplexD z2 = z[1][static_cast<std::size_t>(f)];
  const TComplexD z0 = z[2][static_cast<std::size_t>(f)];
  TComplexD i1 = 0;
  TComplexD i2 = 0;
  TComplexD i0 = 0;
  TComplexD total = 0;
  switch (kind) {
    case KyFaultSLG:
      // The three sequence networks are in series. With vf = 1, z1 = z2 = j0.1, z0 = j0.2 and no
      // fault impedance, i0 is -j2.5 and the total -j7.5.
      i0 = RoundToSingle(vf / (z1 + z2 + z0 + 3.0 * zf));
      i1 = i2 = i0;
      total = 3.0 * i0;
      break;
    case KyFaultLL:
      // No ground path, so i0 stays 0. With z1 = z2 = j0.1 and vf = 1, i1 is -j5 and the total,
      // the current between the two phases, about -8.66.
      i1 = RoundToSingle(vf / (z1 + z2 + zf));
      i2 = -i1;
      total = TComplexD(0, -std::sqrt(3.0)) * i1;
      break;
    case KyFault3PH:
      i1 = RoundToSingle(vf / (z1 + zf));
      total = i1;
      break;
    default: {
      // Z2 parallel to Z0 + 3Zf, without dividing by their sum.
      const TComplexD a = z0 + 3.0 * zf;
      const double u = std::norm(z2);
      const double o = std::norm(a);
      // With z2 = j0.1 and a = j0.2, w is j0.006 and zpar about j0.0667, the usual parallel value.
      // If either impedance is zero, w is zero and so is zpar.
      const TComplexD w = o * z2 + u * a;
      const double ww = std::norm(w);
      const TComplexD zpar = ww > 0 ? u * o * w / ww : TComplexD(0);
      i1 = RoundToSingle(vf / (z1 + zpar));
      // The positive-sequence voltage left at the fault drives i2, and i0 closes the sum to zero
      // because the unfaulted phase carries no fault current. With z1 = j0.1, the example gives i1
      // = -j6, i2 = j4, i0 = j2 and a total of j6.
      const TComplexD v1f = vf - z1 * i1;
      i2 = z2 != TComplexD(0) ? -v1f / z2 : TComplexD(0);
      i0 = -(i1 + i2);
      total = 3.0 * i0;
      break;
    }
  }
  faultCurrent_ = ToSingle(total);

  // Transfer impedances first, then the voltage changes.
  for (auto& r : buses_) {
    const auto k = static_cast<std::size_t>(r->Bus->GetTableIndex());
    // A bus without a table index in 1 to n has no entry in the columns, so its record is passed
    // over.
    if (k == 0 || k > static_cast<std::size_t>(n)) continue;
    r->TransferImpedances = std::array<TFaultComplexS, 3>{
        ToSingle(z[0][k]), kind == KyFault3PH ? TFaultComplexS(0) : ToSingle(z[1][k]),
        kind == KyFault3PH ? TFaultComplexS(0) : ToSingle(z[2][k])};
  }
  std::array<std::vector<TComplexD>, 3> dv;
  const TComplexD current[3] = {i1, i2, i0};
  for (int s = 0; s < 3; ++s) {
    auto& d = dv[static_cast<std::size_t>(s)];
    d.assign(static_cast<std::size_t>(n) + 1, 0.0);
    // These are drops, which StoreResults subtracts. In a three-phase fault without fault
    // impedance, j0.1 times -j10 is 1, which takes a 1 pu bus to zero.
    for (int i = 1; i <= n; ++i) d[static_cast<std::size_t>(i)] = z[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] * current[s];
  }
  StoreResults(dv);
  resultsValid_ = true;
  LogFaultSummary(TComplexD(faultCurrent_));
  return true;
}

void TPowerSystemSC::LogFaultSummary(const TComplexD& current) const {
  // The fault current at the faulted bus, in per unit and, where the bus's kV is known, in
  // amperes on it, with its angle (the results the fault's fields give).
  const double pu = std::abs(current);
  const double kv = faultedBus_->GetKnownNomVolt();
  // The angle of a vanishing current would be rounding noise, so it is given as 0.
  const double degrees = pu < 1e-12 ? 0.0 : std::arg(current) * 180.0 / 3.14159265358979323846;
  std::ostringstream line;
  line.setf(std::ios::fixed);
  line << "Fault at bus " << faultedBus_->GetBusNum() << " (" << TrimBlank(faultedBus_->GetName()) << "): current ";
  line.precision(4);
  line << pu << " pu";
  if (kv > 0) {
    line.precision(1);
    // Converts with the three-phase base current: 10 pu on a 100 MVA base at 138 kV is about
    // 4183.7 A.
    line << " (" << pu * 1000.0 * GetSBase() / (kv * std::sqrt(3.0)) << " A)";
  }
  line.precision(2);
  line << " at " << degrees << " degrees";
  AddMessageToLog(UTF8ToWide(line.str()), true);
}

// Superposition: the fault voltage is the pre-fault voltage less the change. All bus voltages are
// stored before the element calls, which receive this object and can look them up.
void TPowerSystemSC::StoreResults(const std::array<std::vector<TComplexD>, 3>& dv) {
  const int n = case_.BusCount();
  for (auto& r : buses_) {
    TBus* bus = r->Bus;
    const auto k = static_cast<std::size_t>(bus->GetTableIndex());
    if (k == 0 || k > static_cast<std::size_t>(n)) continue;
    bus->CalcRectVoltage();
    const TComplexD pre = PreFaultVoltage(*bus);
    const TComplexD va = profile_.Profile == KyProfileSolvedPF ? RoundToSingle(pre) : pre;
    // Pre-fault voltages are pure positive sequence.
    const auto prePhase = SequenceToPhase(va, 0, 0);
    const auto change = SequenceToPhase(dv[0][k], dv[1][k], dv[2][k]);
    r->PhaseVoltages = std::array<TFaultComplexS, 3>{ToSingle(prePhase[0] - change[0]), ToSingle(prePhase[1] - change[1]),
                                                ToSingle(prePhase[2] - change[2])};
    // Only the positive sequence has a pre-fault part, so the other two are just the negated
    // changes.
    r->SeqVoltages = std::array<TFaultComplexS, 3>{ToSingle(pre - dv[0][k]), ToSingle(-dv[1][k]), ToSingle(-dv[2][k])};
  }
  if (mutualMatrix_) mutualMatrix_->CalcBranchCurrents(*this);
  for (auto& g : gens_) g->CalcFaultCurrents(*this);
  for (auto& l : lines_) l->CalcFaultCurrents(*this);
  for (auto& l : loads_) l->CalcFaultCurrents(*this);
  for (auto& s : shunts_) s->CalcFaultCurrents(*this);
}

// Empties the results but keeps the records, so SeqVoltage answers 0 afterwards. The validity flag
// is left to the caller.
void TPowerSystemSC::FreeResults() {
  for (auto& r : buses_) {
    r->PhaseVoltages.reset();
    r->SeqVoltages.reset();
    r->TransferImpedances.reset();
  }
  for (auto& g : gens_) g->FaultCurrents.reset();
  for (auto& l : lines_) {
    l->FromCurrents.reset();
    l->ToCurrents.reset();
  }
  for (auto& l : loads_) l->FaultCurrents.reset();
  for (auto& s : shunts_) s->FaultCurrents.reset();
}

void TPowerSystemSC::ClearFault() {
  RemoveDefaultRecords();
  FreeSequenceMatrices();
  mutualMatrix_.reset();
  if (faultPointBusNumber_ > 0) RemoveFaultPoint();
  faultPointBusNumber_ = 0;
  // May point at the inserted bus that has just been removed, so it must not outlive it.
  faultedBus_ = nullptr;
  resultsValid_ = false;
}

}  // namespace ky
