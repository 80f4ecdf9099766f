// The executor of timed case events (see CaseEvents.h).
#include "plots/events/CaseEvents.h"

#include <chrono>
#include <cmath>
#include <complex>
#include <memory>

#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "options/SolutionOptions.h"
#include "plots/events/CaseEventShell.h"
#include "plots/events/WindowEvents.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

// Fractional seconds since the system clock's epoch. ResumeAt is on the same scale, so a pause
// length can simply be added to this value.
double ICaseEventShell::WallClockSeconds() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool ICaseEventShell::SolveCase(TPowerSystem& ps, int method) {
  bool changed = false;
  // The answer is read from the case's solution status afterwards; the changed flag is only there
  // to satisfy the call.
  ky::SolvePowerFlow(method, ps, changed, false, KyCallerGeneral, false, true, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

namespace {

// Being constexpr, it lets action words serve as case labels. Two words with the same code in one
// switch would not compile.
constexpr std::uint8_t A(std::string_view word) { return CaseEventAction(word); }

// Event times of the dynamics are accepted within one week.
constexpr double kWeekSeconds = 604800;

// Halves go to the even neighbour in the default rounding mode, so an on/off value of 0.5 counts
// as 0 and 1.5 becomes 2.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// The fallback of 100 keeps the per-unit divisions below from dividing by zero or by a negative
// base.
double SBase() {
  const double base = GetSBase();
  return base > 0 ? base : 100;
}

// Events carry MW and Mvar while the network is set in per unit: 50 MW on a base of 100 becomes
// 0.5.
float PerUnit(float mw) { return static_cast<float>(static_cast<double>(mw) / SBase()); }

// The element of the event, filled in on first use.
template <typename T>
T* EventElement(TEvent& event) {
  // Null both when no element is stored and when it is of another type. Callers then look the
  // element up by its keys and store it in the event for next time.
  return dynamic_cast<T*>(event.Element);
}

// Deleting an element frees the events that name it: the running event lets go first.
void ReleaseElement(TEvent& event) { event.Element = nullptr; }

// Changes of the network reach a Y-bus already built (the solution keeps it between solves):
// the values in place, and the mark that makes the solution refactor before its next step.
void NoteNetworkChanged(TPowerSystem& ps) {
  if (TYBus* y = ps.GetYBus()) y->SetNetworkChanged(true);
}

template <typename F>
void ChangeShunts(TPowerSystem& ps, TBus& bus, F change) {
  // The snapshot must be taken before the change runs, because FollowShunts is given the earlier
  // shunts to bring the Y-bus in line with the new ones. Without a Y-bus only the change itself
  // happens.
  const TYBus::TShuntsBefore before = TYBus::ShuntsOf(&bus);
  change();
  if (TYBus* y = ps.GetYBus()) y->FollowShunts(before);
  NoteNetworkChanged(ps);
}

// ---- BUS ----

bool InsertBus(TEvent& event, TPowerSystem& ps) {
  auto* insert = dynamic_cast<TInsertBusEvent*>(&event);
  // A bus number already in use makes the insertion fail before anything is allocated.
  if (!insert || ps.GetBusByNumber(event.Key1)) return false;
  std::string name = TrimBlank(insert->Name);
  // A blank name is replaced by the number, so bus 12 without a name is called "12".
  if (name.empty()) name = std::to_string(event.Key1);
  auto* bus = new TBus(&ps, name, event.Key1, insert->Integers[0], insert->Integers[1], KyBusTypeLoad,
                       insert->Values[1], insert->Values[2], insert->Values[0], 0, 0);
  if (ps.InsertBus(bus, true) == 0) return false;  // the table is full; the bus was freed
  ps.SetModified(true);
  return true;
}

// A bolted fault is a shunt susceptance of 1000 per unit at the bus. It is kept apart from
// the bus's fixed shunt, so that taking it off gives the fixed shunt back exactly.
constexpr double kFaultB = 1000;

void FlatStart(TPowerSystem& ps) { ps.ResetToFlatStart(false, false, true, false, false, false); }

bool BusEvent(TEvent& event, TPowerSystem& ps, ICaseEventShell& shell) {
  // Insertion comes before the lookup, since its bus does not exist yet and the lookup would fail
  // the event.
  if (event.Action == A("INSERT")) return InsertBus(event, ps);
  auto* bus = EventElement<TBus>(event);
  if (!bus) bus = ps.GetBusByNumber(event.Key1);
  if (!bus) return false;
  event.Element = bus;
  switch (event.Action) {
    case A("AREA"): {
      TArea* area = ps.GetAreaByNumber(Round(event.Value1));
      if (!area) return false;
      return ps.SetBusArea(bus, area->GetNumber(), true, true, area->GetName()) != nullptr;
    }
    case A("DELETE"):
      // The order matters: the diagrams need the bus alive to find its symbols, and the event must
      // forget it before the deletion, which frees the events that still name it.
      shell.DropDiagramObjectsOf(*bus);
      ReleaseElement(event);
      ps.DeleteBus(bus);
      ps.SetModified(true);
      return true;
    case A("FAULTON"):
      ChangeShunts(ps, *bus, [&] { bus->AddFaultB(-kFaultB); });
      return true;
    case A("FAULTOFF"):
      // Adds the exact opposite of what FAULTON added, so one pair cancels out. Only taking the
      // fault off resets the voltages; putting it on leaves them alone.
      ChangeShunts(ps, *bus, [&] { bus->AddFaultB(kFaultB); });
      FlatStart(ps);
      return true;
    default:
      return false;
  }
}

// ---- LOAD, CAP, SWITCHEDSHUNT ----

bool LoadEvent(TEvent& event, TPowerSystem& ps) {
  auto* load = EventElement<TBusLoad>(event);
  if (!load) {
    // Without a stored load the event takes the first load of the bus at its index; further loads
    // at that bus are not touched.
    TBus* bus = ps.GetBus(event.Index);
    if (bus && !bus->Loads().empty()) load = bus->Loads().front();
  }
  if (!load) return false;
  event.Element = load;
  double mwScale = 0;
  double mvarScale = 0;
  load->GetScales(mwScale, mvarScale);
  // A load scaled by zero cannot be given a scaled value.
  auto byScale = [](float value, double scale, double& out) {
    if (scale == 0) return false;
    // The stored part is the wanted power before scaling. With a base of 100 and a scale of 0.5, a
    // value of 30 MW is stored as 30 / (100 * 0.5) = 0.6 per unit.
    out = static_cast<double>(value) / (SBase() * scale);
    return true;
  };
  double mw = 0;
  double mvar = 0;
  switch (event.Action) {
    case A("CLOSE"): load->SetStatus(1); return true;
    case A("OPEN"): load->SetStatus(0); return true;
    case A("LOAD"):
      // Both parts are computed before either is set, so a zero scale on one side leaves the whole
      // load unchanged.
      if (!byScale(event.Value1, mwScale, mw) || !byScale(event.Value2, mvarScale, mvar)) return false;
      load->SetPart(KyLoadPartSMW, static_cast<float>(mw));
      load->SetPart(KyLoadPartSMvar, static_cast<float>(mvar));
      return true;
    case A("MW"):
      if (!byScale(event.Value1, mwScale, mw)) return false;
      load->SetPart(KyLoadPartSMW, static_cast<float>(mw));
      return true;
    case A("MVR"):
      if (!byScale(event.Value1, mvarScale, mvar)) return false;
      load->SetPart(KyLoadPartSMvar, static_cast<float>(mvar));
      return true;
    // The BASE actions set the part before scaling, so they do not divide by the scale and also
    // work when it is zero.
    case A("MWBASE"): load->SetPart(KyLoadPartSMW, PerUnit(event.Value1)); return true;
    case A("MVRBASE"): load->SetPart(KyLoadPartSMvar, PerUnit(event.Value1)); return true;
    default: return false;
  }
}

bool CapEvent(TEvent& event, TPowerSystem& ps) {
  TBus* bus = ps.GetBus(event.Index);
  if (!bus || event.Action != A("MVRBASE")) return false;
  ChangeShunts(ps, *bus, [&] {
    // Only the susceptance changes; the conductance is passed back as it was. The event's index
    // counts from 1 and the slot passed here from 0.
    bus->SetShunt(event.Index - 1, &ps.SwitchedShuntTotals(), PerUnit(event.Value1), bus->GetShuntG(),
                  ps.GetKeepShuntTotals());
  });
  return true;
}

bool SwitchedShuntEvent(TEvent& event, TPowerSystem& ps) {
  auto* shunt = EventElement<TSwitchedSHunt>(event);
  if (!shunt) shunt = ps.GetSwitchedShuntByBusAndID(event.Key1, event.ID);
  if (!shunt) return false;
  event.Element = shunt;
  TBus* bus = shunt->GetBus();
  // Runs the action inside ChangeShunts when the shunt has a bus, so that the Y-bus follows it,
  // and directly otherwise. It returns true so that each case can return its result.
  auto change = [&](auto action) {
    if (bus)
      ChangeShunts(ps, *bus, action);
    else
      action();
    return true;
  };
  switch (event.Action) {
    case A("MVRBASE"):
      return change([&] {
        shunt->SetNominalMvar(PerUnit(event.Value1), &ps.SwitchedShuntTotals(), ps.GetKeepShuntTotals());
      });
    case A("OPEN"): return change([&] { shunt->ChangeStatus(0); });
    case A("CLOSE"): return change([&] { shunt->ChangeStatus(1); });
    default: return false;
  }
}

// ---- GEN ----

bool InsertGen(TEvent& event, TPowerSystem& ps) {
  auto* insert = dynamic_cast<TInsertGenEvent*>(&event);
  TBus* bus = ps.GetBusByNumber(event.Key1);
  if (!insert || !bus) return false;
  const std::int32_t regNumber = insert->Integers[0];
  // A regulated bus number of 0 or less means the unit's own bus. A positive number that is not
  // found fails the event instead of falling back.
  TBus* regBus = regNumber > 0 ? ps.GetBusByNumber(regNumber) : bus;
  if (!regBus || bus->FindGen(event.ID)) return false;
  const auto& v = insert->Values;
  // Powers and their limits are converted to per unit; v[4] here and v[8] below are passed on as
  // they stand.
  auto* gen = new TGen(event.ID, bus, regBus, 1, PerUnit(v[2]), PerUnit(v[1]), PerUnit(v[6]), PerUnit(v[5]),
                       v[4], PerUnit(v[7]), PerUnit(v[0]));
  if (insert->Integers[1] == 0) gen->SetAVR(false);
  // The unit joins its bus only after the table has accepted it. The other way round, a refusal
  // would leave the bus pointing at a freed unit.
  if (ps.InsertGen(gen) == 0) return false;  // the table is full; the unit was freed
  bus->AddGen(gen);
  if (bus->GetBusType() != KyBusTypeSlack) gen->CheckVarLimit();
  gen->SetRMPCT(v[8]);
  ReleaseElement(event);
  ps.SetModified(true);
  return true;
}

bool MoveOrJoinGen(TEvent& event, TPowerSystem& ps, TGen& gen) {
  TBus* target = ps.GetBusByNumber(event.Key2);
  if (!target) return false;
  // The unit keeps its ID at the target bus unless the event brings a second ID that is not blank.
  std::string id = gen.GetID();
  if (auto* move = dynamic_cast<TMoveBusObjectEvent*>(&event); move && !TrimBlank(move->SecondID).empty())
    id = move->SecondID;
  TGen* there = target->FindGen(id);
  ReleaseElement(event);
  // The unit already stands at the target under that ID. Without this return a MOVE would delete
  // it as the unit in its way.
  if (there == &gen) return true;
  // JOIN merges only when a unit with the ID is there; otherwise it acts as a move. A MOVE onto an
  // occupied ID deletes the unit found there and takes its place.
  if (event.Action == A("JOIN") && there) {
    gen.MergeInto(*there);
    ps.DeleteGen(&gen, true);
  } else {
    if (there) ps.DeleteGen(there, true);
    gen.SetID(id);
    gen.MoveToBus(target, nullptr);
    // Sorting waits until both the ID and the bus have changed.
    ps.SortGenerators();
    ps.SetTopologyChanged(true);
  }
  ps.SetModified(true);
  return true;
}

bool GenEvent(TEvent& event, TPowerSystem& ps) {
  if (event.Action == A("INSERT")) return InsertGen(event, ps);
  auto* gen = EventElement<TGen>(event);
  if (!gen) gen = ps.GetGenByBusAndID(event.Key1, event.ID);
  if (!gen) return false;
  event.Element = gen;
  // Any value that does not round to 0 means on: 1 and -1 switch on, 0.4 switches off.
  const bool on = Round(event.Value1) != 0;
  switch (event.Action) {
    case A("AGC"): gen->SetAGC(on); return true;
    case A("AVR"): gen->SetAVR(on); return true;
    case A("OPFFASTSTART"): gen->SetOPFFastStart(on); return true;
    case A("CLOSE"): gen->ChangeStatus(1); return true;
    case A("OPEN"): gen->ChangeStatus(0); return true;
    case A("COSTMODEL1"): {
      // Only the four-value event type carries the last two coefficients; any other type sets them
      // to 0 rather than leaving the old ones.
      auto* four = dynamic_cast<TEvent4*>(&event);
      gen->SetIOCoefficient(0, event.Value1);
      gen->SetIOCoefficient(1, event.Value2);
      gen->SetIOCoefficient(2, four ? four->Value3 : 0);
      gen->SetIOCoefficient(3, four ? four->Value4 : 0);
      return true;
    }
    case A("DELETE"):
      ReleaseElement(event);
      ps.DeleteGen(gen, true);
      ps.SetModified(true);
      return true;
    case A("MVR"): gen->SetMvar(PerUnit(event.Value1)); return true;
    case A("MVRDELTA"):
      // A unit on voltage control keeps its Mvar, and the event still counts as done.
      if (!gen->GetAVR()) gen->ChangeMvar(PerUnit(event.Value1));
      return true;
    case A("MVRLIMITS"):
      gen->SetMvarMin(PerUnit(event.Value1));
      gen->SetMvarMax(PerUnit(event.Value2));
      return true;
    case A("MVRMAX"): gen->SetMvarMax(PerUnit(event.Value1)); return true;
    case A("MVRMIN"): gen->SetMvarMin(PerUnit(event.Value1)); return true;
    case A("MW"): gen->SetMW(PerUnit(event.Value1)); return true;
    case A("MWDELTA"):
      // AGC goes off before the change and stays off afterwards, whereas the MW action leaves the
      // AGC setting alone.
      gen->SetAGC(false);
      gen->ChangeMW(2, true, -1, PerUnit(event.Value1));
      return true;
    case A("MWLIMITS"):
      gen->SetMWMin(PerUnit(event.Value1));
      gen->SetMWMax(PerUnit(event.Value2));
      return true;
    case A("MWMAX"): gen->SetMWMax(PerUnit(event.Value1)); return true;
    case A("MWMIN"): gen->SetMWMin(PerUnit(event.Value1)); return true;
    case A("MWRAMPLIMITS"):
      gen->SetMWRampLimit(0, PerUnit(event.Value1));
      gen->SetMWRampLimit(1, PerUnit(event.Value2));
      return true;
    case A("SETVOLT"):
      if (event.Value1 > 0) {
        gen->SetVoltSetpoint(event.Value1);
        // At the slack bus the voltage itself is set along with the setpoint, and its angle is
        // kept. A value of 0 or less changes nothing but still succeeds.
        if (TBus* bus = gen->GetBus(); bus && bus->GetBusType() == KyBusTypeSlack)
          bus->SetVoltPolar(event.Value1, bus->GetAngleRad());
      }
      return true;
    case A("JOIN"):
    case A("MOVE"): return MoveOrJoinGen(event, ps, *gen);
    default: return false;
  }
}

// ---- BRANCH, TRANSFORMER ----

bool InsertBranch(TEvent& event, TPowerSystem& ps) {
  auto* insert = dynamic_cast<TInsertLineEvent*>(&event);
  TBus* from = ps.GetBusByNumber(event.Key1);
  TBus* to = ps.GetBusByNumber(event.Key2);
  if (!insert || !from || !to || from == to) return false;
  // A branch that was found blocks the insertion only when its circuit equals the event's after
  // trimming, so a parallel circuit between the same buses can be added.
  if (const TTRLine* there = ps.FindBranch(event.Key1, event.Key2, event.ID);
      there && TrimBlank(there->GetCircuit()) == TrimBlank(event.ID))
    return false;
  const auto& v = insert->Values;
  TBranchRatings ratings{};
  // The values 3 to 5 fill the first three ratings; the others stay 0 from the initialisation.
  for (int k = 0; k < 3; ++k) ratings[static_cast<std::size_t>(k)] = PerUnit(v[static_cast<std::size_t>(3 + k)]);
  auto* branch = new TTRLine(from, to, event.ID, KyBranchStatusClosed, 0);
  // A ratio of 0 is taken as not given and becomes 1.
  branch->SetElectricalData(ratings, KyBranchStatusClosed, v[0], v[1], v[2], v[6] == 0 ? 1 : v[6], v[7]);
  return ps.InsertBranch(branch);  // a refused branch was freed
}

// The parallel equivalent of both branches goes into the second, and the first is opened so
// that its admittance is not counted twice.
bool JoinBranches(TEvent& event, TPowerSystem& ps, TTRLine& first) {
  auto* join = dynamic_cast<TJoinLineEvent*>(&event);
  // The event's own ID is the circuit of the second branch; the circuit of the first comes from
  // FirstCircuit in EventBranch. Joining a branch with itself is refused, as it would double its
  // admittance and then open it.
  TTRLine* second = join ? ps.FindBranch(join->SecondFrom, join->SecondTo, event.ID) : nullptr;
  if (!second || second == &first) return false;
  // Admittances in parallel add up. Two branches of r 0 and x 0.2 give -j5 - j5 = -j10, hence z =
  // j0.1. The sum is complete before R changes below, so the new R does not affect the new X.
  const std::complex<double> y = 1.0 / std::complex<double>(first.GetR(), first.GetX()) +
                                 1.0 / std::complex<double>(second->GetR(), second->GetX());
  const std::complex<double> z = 1.0 / y;
  TYBus* yBus = ps.GetYBus();
  second->ChangeRInYBus(yBus, z.real());
  second->ChangeXInYBus(yBus, z.imag());
  second->ChangeGInYBus(yBus, first.GetG() + second->GetG());
  second->ChangeBInYBus(yBus, first.GetB() + second->GetB());
  TBranchRatings ratings = second->GetRatings();
  // The joined branch may carry what both carried: ratings of 1.0 and 0.8 per unit become 1.8.
  for (std::size_t k = 0; k < ratings.size(); ++k) ratings[k] += first.GetRatings()[k];
  second->SetRatings(ratings);
  // The line shunts count at the branch's ends only: its end terms come out and go back in.
  second->RemoveFromYBus(yBus, true);
  // The shunts are copied as new objects owned by the second branch. The first keeps its own,
  // since it is opened and not deleted.
  for (const auto& shunt : first.LineShunts())
    second->LineShunts().push_back(std::make_unique<TLineShunts>(second, shunt->GetG(), shunt->GetB(),
                                                                 shunt->IsAtFromEnd(), shunt->GetStatus(),
                                                                 shunt->GetID()));
  second->AddToYBus(yBus, true);
  if (first.GetStatusByte() != KyBranchStatusOpen) {
    first.ChangeLineStatus(yBus, yBus != nullptr, KyBranchStatusOpen, false);
    ps.SetTopologyChanged(true);
  }
  NoteNetworkChanged(ps);
  return true;
}

// Phase and ratio stay within the limits of a controlling transformer.
void SetPhaseRatio(TPowerSystem& ps, TTRLine& branch, double phase, double ratio) {
  // A branch without transformer data skips the limits and takes phase and ratio as given.
  if (const TXFormer* xf = branch.XFData()) {
    const double low = xf->GetTapMin();
    const double high = xf->GetTapMax();
    if (low > 0 && high > 0) {
      // std::clamp requires a lower bound that does not exceed the upper one, which the smaller of
      // the two limits guarantees. With limits 0.9 and 1.1, a ratio of 1.2 becomes 1.1.
      if (branch.GetXFType() == 2) ratio = std::clamp(ratio, std::min(low, high), high);
      if (branch.GetXFType() == KyXFTypePhase) phase = std::clamp(phase, std::min(low, high), high);
    }
  }
  branch.ChangePhaseInYBus(ps.GetYBus(), phase);
  branch.ChangeTapInYBus(ps.GetYBus(), ratio);
  NoteNetworkChanged(ps);
}

// Opens or closes the branch in the kept Y-bus. A status that was already so counts as done.
// The change answers 0 both for that and for a refusal: a branch the Y-bus has no entries
// for keeps its status (the error is shown), and the event fails.
bool SetBranchStatus(TPowerSystem& ps, TTRLine& branch, std::uint8_t status) {
  branch.ChangeLineStatus(ps.GetYBus(), ps.GetYBus() != nullptr, status, false);
  if (branch.GetStatusByte() != status) return false;
  ps.SetTopologyChanged(true);
  return true;
}

bool BranchAction(TEvent& event, TPowerSystem& ps, TTRLine& branch) {
  switch (event.Action) {
    case A("CLOSE"): return SetBranchStatus(ps, branch, KyBranchStatusClosed);
    case A("OPEN"): {
      // A value of 2 or 3 is passed on as the status itself; any other value, such as 0 or 5,
      // gives status 0.
      const int status = Round(event.Value1);
      return SetBranchStatus(ps, branch, static_cast<std::uint8_t>(status == 2 || status == 3 ? status : 0));
    }
    case A("DELETE"):
      ReleaseElement(event);
      return ps.DeleteBranch(&branch);
    case A("IMPEDANCE"):
      branch.ChangeRInYBus(ps.GetYBus(), event.Value1);
      branch.ChangeXInYBus(ps.GetYBus(), event.Value2);
      NoteNetworkChanged(ps);
      return true;
    case A("SUSCEPTANCE"):
      branch.ChangeBInYBus(ps.GetYBus(), event.Value1);
      NoteNetworkChanged(ps);
      return true;
    // The quantity that is not being changed is passed at its present value and goes through
    // SetPhaseRatio's limits too, so a PHASE event can also move a ratio that lies outside them.
    case A("PHASE"): SetPhaseRatio(ps, branch, event.Value1, branch.GetTap()); return true;
    case A("RATIO"): SetPhaseRatio(ps, branch, branch.GetPhase(), event.Value1); return true;
    case A("RATING"): {
      const int number = Round(event.Value2);
      // Ratings are numbered from 1 in the event, so number 1 is entry 0. A number outside 1 to 8
      // changes nothing and still succeeds.
      if (number >= 1 && number <= 8) {
        TBranchRatings ratings = branch.GetRatings();
        ratings[static_cast<std::size_t>(number - 1)] = PerUnit(event.Value1);
        branch.SetRatings(ratings);
      }
      return true;
    }
    case A("SERIESCAP"): {
      const bool inService = Round(event.Value1) != 0;
      // In service is the opposite of bypassed. Comparing first means that repeating the event
      // does not mark the topology as changed again.
      if (inService != branch.GetNotBypassed()) {
        branch.ChangeBypassStatus(ps.GetYBus(), inService);
        ps.SetTopologyChanged(true);
      }
      return true;
    }
    case A("JOIN"): return JoinBranches(event, ps, branch);
    // The sign of the branch's limit group number says whether the OPF enforces it.
    case A("OPFENFORCE"): return branch.PutData(brf::LineLPEnforceMVA, event.Value1 > 0.5F ? "YES" : "NO");
    default: return false;
  }
}

TTRLine* EventBranch(TEvent& event, TPowerSystem& ps) {
  auto* branch = EventElement<TTRLine>(event);
  if (!branch) {
    const auto* join = dynamic_cast<const TJoinLineEvent*>(&event);
    // A join event names two branches: its ID belongs to the second, so the first is looked up by
    // its separate circuit.
    branch = ps.FindBranch(event.Key1, event.Key2, join ? std::string_view(join->FirstCircuit) : event.ID);
  }
  if (branch) event.Element = branch;
  return branch;
}

bool BranchEvent(TEvent& event, TPowerSystem& ps) {
  if (event.Action == A("INSERT")) {
    const bool done = InsertBranch(event, ps);
    if (done) ps.SetModified(true);
    return done;
  }
  TTRLine* branch = EventBranch(event, ps);
  if (!branch) return false;
  // After a DELETE the branch may be gone, so nothing below this call may use the pointer.
  const bool done = BranchAction(event, ps, *branch);
  ps.SetModified(true);
  return done;
}

bool TransformerEvent(TEvent& event, TPowerSystem& ps) {
  TTRLine* branch = EventBranch(event, ps);
  TXFormer* xf = branch ? branch->XFData() : nullptr;
  // An ordinary line has no transformer data, so every transformer action on it fails.
  if (!xf) return false;
  switch (event.Action) {
    case A("ARR"):
    case A("AVR"):
    case A("AWR"): xf->SetXFAuto(Round(event.Value1) != 0 ? 1 : 0); return true;
    case A("MWLIMITS"):
      // MW limits and voltage limits share the same pair of fields. MW values are converted to per
      // unit, while voltages are stored as given.
      xf->SetRegMin(PerUnit(event.Value1));
      xf->SetRegMax(PerUnit(event.Value2));
      return true;
    case A("VOLTLIMITS"):
      xf->SetRegMin(event.Value1);
      xf->SetRegMax(event.Value2);
      return true;
    case A("PHASELIMITS"):
    case A("RATIOLIMITS"):
      // Phase and ratio limits use the same two fields, the ones SetPhaseRatio reads; the branch's
      // transformer type decides which quantity they bound.
      xf->SetTapMin(event.Value1);
      xf->SetTapMax(event.Value2);
      return true;
    case A("PHASESTEP"):
    case A("RATIOSTEP"): xf->SetTapStep(event.Value1); return true;
    default: return false;
  }
}

// ---- AREA, DYNAMICS, SIMULATION, SOLVE ----

bool AreaEvent(TEvent& event, TPowerSystem& ps, ICaseEventShell& shell) {
  TArea* area = ps.GetArea(event.Index);
  if (!area || event.Action != A("AGC")) return false;
  if (Round(event.Value1) != 0) {
    // Units are switched on only when the area goes from off to on. Repeating the event therefore
    // leaves a unit off that was taken off AGC on its own, for example by MWDELTA. Switching the
    // area off does not touch its units.
    if (area->GetAGCStatus() == KyAGCOff)
      for (TGen* gen : ps.Gens())
        if (gen->GetAreaNumber() == area->GetNumber()) gen->SetAGC(true);
    area->SetAGCStatus(KyAGCED);
  } else {
    area->SetAGCStatus(KyAGCOff);
  }
  auto& table = shell.Simulation().AreaAGCStatus;
  // The table grows to reach the area: index 3 on an empty table makes three entries, two of them
  // 0, and writes the last.
  if (table.size() < static_cast<std::size_t>(event.Index)) table.resize(static_cast<std::size_t>(event.Index), 0);
  table[static_cast<std::size_t>(event.Index - 1)] = area->GetAGCStatus();
  return true;
}

// A time outside a week leaves that time as it was; the event still succeeds, as a speed
// that is not positive does: the step increment is taken either way.
bool DynamicsEvent(TEvent& event, ICaseEventShell& shell) {
  if (event.Action != A("TIME")) return false;
  TCaseEventSimulation& sim = shell.Simulation();
  // Zero is accepted and 604800 itself is not. Start and end are judged separately, so one may
  // change while the other keeps its old value.
  auto accepted = [](double t) { return t >= 0 && t < kWeekSeconds; };
  if (accepted(event.Value1)) sim.StartTime = event.Value1;
  if (accepted(event.Value2)) sim.EndTime = event.Value2;
  const auto* four = dynamic_cast<const TEvent4*>(&event);
  sim.StepIncrement = four ? four->Value3 : 0;
  return true;
}

bool SimulationEvent(TEvent& event, TPowerSystem& ps, ICaseEventShell& shell) {
  TCaseEventSimulation& sim = shell.Simulation();
  switch (event.Action) {
    case A("ANIMATEDFLOWS"): sim.AnimatedFlows = Round(event.Value1); return true;
    case A("BEEP"): shell.Beep(); return true;
    case A("CONTINUE"): shell.ContinueSimulation(); return true;
    case A("PAUSE"):
      // The resume time is set before the pause call, so the shell can already read it there: a
      // value of 5 resumes five seconds from now. A value of 0 or less leaves ResumeAt as it was.
      if (event.Value1 > 0) sim.ResumeAt = shell.WallClockSeconds() + event.Value1;
      shell.PauseSimulation();
      return true;
    case A("RESET"):
      // The running event leaves the list first, so that clearing the list spares it.
      event.Unlink();
      // ExecuteCaseEvent still reads this event's kind and may log it after the return, so it must
      // outlive the chain. Applied faults go next, before the shell starts the simulation again.
      FreeEventChain(ps.EventChain());
      ClearAppliedFaults(ps);
      shell.ResetSimulation();
      return true;
    case A("ENFORCEGENRAMPLIMITS"): sim.EnforceGenRampLimits = Round(event.Value1) != 0; return true;
    case A("ONELINEDETAIL"):
      // The value is mirrored around 1: an event value of 0 gives detail 2, and 2 gives 0.
      sim.OnelineDetail = 2 - Round(event.Value1);
      shell.ApplyDiagramMode();
      shell.CloseObjectPalette();
      return true;
    case A("SPEED"):
      if (event.Value1 > 0) sim.Speed = event.Value1;
      return true;
    case A("UNEXPECTEDEVENTS"): sim.UnexpectedEvents = Round(event.Value1); return true;
    case A("VOLTKV"):
    case A("VOLTPU"): {
      const bool perUnit = event.Action == A("VOLTPU");
      // Only the parity is switched and the rest of the mode is kept: VOLTPU turns 2 into 3, and
      // VOLTKV turns 3 back into 2. A mode of the right parity stays, but is still applied to the
      // diagrams.
      if ((sim.DiagramMode % 2 != 0) != perUnit) sim.DiagramMode += perUnit ? 1 : -1;
      shell.ApplyDiagramMode();
      return true;
    }
    default: return false;
  }
}

// ---- TRANSACTION ----

// A study transaction between two areas: its MW (the pair's amount), its MW limits and its
// status.
bool TransactionEvent(TEvent& event, TPowerSystem& ps) {
  auto* transaction = EventElement<TStudyTrans>(event);
  // The stored transaction is tried first; the search by both area numbers and the ID is needed
  // only when there is none.
  if (!transaction) transaction = ps.FindStudyTransactionByNumbers(event.Key1, event.Key2, event.ID);
  if (!transaction) return false;
  event.Element = transaction;
  switch (event.Action) {
    case A("MW"): transaction->SetScheduledMW(PerUnit(event.Value1)); return true;
    case A("MWLIMITS"):
      transaction->SetMinMW(PerUnit(event.Value1));
      transaction->SetMaxMW(PerUnit(event.Value2));
      return true;
    case A("OPEN"): transaction->SetEnabled(false); return true;
    case A("CLOSE"): transaction->SetEnabled(true); return true;
    case A("STATUS"): transaction->SetEnabled(Round(event.Value1) != 0); return true;
    default: return false;
  }
}

bool SolveEvent(TEvent& event, TPowerSystem& ps, ICaseEventShell& shell) {
  // The event succeeds only if the case solved, so a solution that does not converge is logged as
  // a failure.
  if (event.Action == A("NEWTON")) return shell.SolveCase(ps, KyMethodRectangularNR);
  if (event.Action == A("FDPF")) return shell.SolveCase(ps, KyMethodFastDecoupled);
  return false;
}

bool ModeAllows(const TEvent& event, ICaseEventShell& shell) {
  switch (event.ModeRequirement) {
    case KyEventModeRunFirst:
      // Leaves run mode if needed and lets the event go on without checking that the switch took
      // place.
      if (shell.InRunMode()) shell.SwitchToEditMode();
      return true;
    case KyEventModeEnterRun:
      if (!shell.InRunMode()) shell.SwitchToRunMode();
      // Asked again because the switch may not take effect; the shell's default does nothing. The
      // event then fails.
      return shell.InRunMode();
    // The two drop modes never switch the application; they only refuse the event when it is in
    // the wrong mode.
    case KyEventModeDropInRun: return !shell.InRunMode();
    case KyEventModeDropOutsideRun: return shell.InRunMode();
    default: return true;
  }
}

}  // namespace

bool ExecuteCaseEvent(TEvent& event, TPowerSystem& ps, ICaseEventShell& shell, bool& finished) {
  // Finished unless something below says otherwise. An event refused by its mode requirement
  // therefore counts as finished, and is logged as failed and not tried again as pending.
  finished = true;
  bool success = ModeAllows(event, shell);
  if (success) {
    switch (event.Kind) {
      case CaseEventKind("BUS"): success = BusEvent(event, ps, shell); break;
      case CaseEventKind("LOAD"): success = LoadEvent(event, ps); break;
      case CaseEventKind("CAP"): success = CapEvent(event, ps); break;
      case CaseEventKind("SWITCHEDSHUNT"): success = SwitchedShuntEvent(event, ps); break;
      case CaseEventKind("GEN"): success = GenEvent(event, ps); break;
      case CaseEventKind("BRANCH"): success = BranchEvent(event, ps); break;
      case CaseEventKind("TRANSFORMER"): success = TransformerEvent(event, ps); break;
      case CaseEventKind("AREA"): success = AreaEvent(event, ps, shell); break;
      case CaseEventKind("TRANSACTION"): success = TransactionEvent(event, ps); break;
      case CaseEventKind("DYNAMICS"): success = DynamicsEvent(event, shell); break;
      case CaseEventKind("SIMULATION"): success = SimulationEvent(event, ps, shell); break;
      case CaseEventKind("SOLVE"): success = SolveEvent(event, ps, shell); break;
      // A window event sets finished itself, as an animated pan or zoom may need further calls.
      case CaseEventKind("WINDOW"): success = ExecuteWindowEvent(event, ps, shell, finished); break;
      default: finished = false; break;
    }
    // Only the event is read here, never its element, which the action may have deleted. Window
    // and simulation events do not mark the case as modified.
    const bool changesCase = event.Kind != CaseEventKind("WINDOW") && event.Kind != CaseEventKind("SIMULATION");
    if (success && finished && changesCase) ps.MarkCaseModified();
  }
  // An unfinished event is not logged yet, so an animation does not add an entry on every call.
  if (finished && shell.EventLoggingOn()) shell.LogEvent(event, success);
  return success;
}

int ClearAppliedFaults(TPowerSystem& ps) {
  int cleared = 0;
  for (TBus* bus : ps.Buses()) {
    if (bus->GetFaultB() == 0) continue;
    // Sets the fault to 0 outright instead of adding the opposite, which clears it whatever amount
    // has built up. The bus's fixed shunt is held apart and stays.
    ChangeShunts(ps, *bus, [&] { bus->SetFaultB(0); });
    AddMessageToLog("The fault applied at bus " + std::to_string(bus->GetBusNum()) + " (" +
                        TrimBlank(bus->GetName()) + ") was taken off by the simulation reset.",
                    false);
    ++cleared;
  }
  // One reset of the voltages serves all cleared buses. When no fault was found, the solved
  // voltages are kept.
  if (cleared > 0) FlatStart(ps);
  return cleared;
}

}  // namespace ky
