// Moving devices to another bus, whole or by a percentage: what the equipment transfer of a
// bus carries out for each device it moves.
#include <array>
#include <cstdio>
#include <string>

#include "case/PowerSystem.h"
#include "case/OnelineRecordsRemoved.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/BusShuntWrapper.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/GridLayoutContainer.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Asks (Yes, No and, for several moves, No to All; Yes without a user) unless Confirm is
// off; the answer goes to Answer when given.
bool Confirmed(bool confirm, const std::string& question, int* answer, bool several) {
  // Starting from Yes means that with confirm off the caller gets true and an answer of Yes. No to
  // All also returns false, and the answer is what lets a caller moving several devices tell it
  // from a plain No and stop.
  int result = KyResultYes;
  if (confirm)
    result = KyMessageDlg(UTF8ToWide(question), KyDlgConfirmation,
                          KyBtnYes | KyBtnNo | (several ? KyBtnNoToAll : 0), 0, KyResultYes,
                          false);
  if (answer) *answer = result;
  return result == KyResultYes;
}

// Shared by the whole program and empty until SetOnelineNotifier is called, so each member is
// tested before it is called.
TPowerSystem::TOnelineNotifier gOnelineNotifier;

std::string PowerSystemDeviceMovesNumber(const TBus* bus) { return std::to_string(bus->GetBusNum()); }

std::string PercentText(float percent) {
  char text[32];
  // The field is at least five characters wide: 25 gives 25.00, 7.5 gives 7.50 with a leading
  // space, and 100 simply grows to 100.00.
  std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(percent));
  return text;
}

// Both buses must exist and differ. Callers test the device first, since they have to ask it for
// its present bus.
bool Movable(const TBus* target, const TBus* present) {
  return target && present && target != present;
}

}  // namespace

// Moves the whole generator object, so pointers to it stay valid. False means that the buses do
// not allow a move or that the user declined, and nothing has changed in either case.
bool TPowerSystem::MoveGenerator(TBus* target, TGen* gen, bool confirm, int* answer,
                                 bool several) {
  if (!gen || !Movable(target, gen->GetBus())) return false;
  // The ID is settled before the question is asked, so that the user sees the one the generator
  // will end up with.
  const bool taken = target->FindGen(gen->GetID()) != nullptr;
  const std::string id = taken ? target->GetUniqueGenID(gen->GetID()) : gen->GetID();
  std::string question = "Move generator " + gen->GetID() + " from bus " + PowerSystemDeviceMovesNumber(gen->GetBus()) +
                         " to bus " + PowerSystemDeviceMovesNumber(target);
  if (taken)
    question += " (generator with that ID already exists; ID will be changed to " + id + ")";
  if (!Confirmed(confirm, question + " ?", answer, several)) return false;
  // The new ID is set before the move, so the target does not hold two generators with the same ID
  // even for a moment.
  gen->SetID(id);
  gen->MoveToBus(target, nullptr);
  // The generator's bus and possibly its ID have changed, so the table is put in order again.
  SortGenerators();
  SetTopologyChanged(true);
  NotifyOnelinesDeviceMoved(gen, target->GetBusNum(), id);
  return true;
}

bool TPowerSystem::MoveGeneratorPercent(TBus* target, TGen* gen, float percent, bool confirm,
                                        int* answer, bool several) {
  // Written as a negated comparison, the test turns away zero, negative values and NaN alike.
  if (!gen || !Movable(target, gen->GetBus()) || !(percent > 0)) return false;
  if (!Confirmed(confirm, "Move " + PercentText(percent) + "% of generator " + gen->GetID() +
                              " from bus " + PowerSystemDeviceMovesNumber(gen->GetBus()) + " to bus " + PowerSystemDeviceMovesNumber(target) +
                              "?",
                 answer, several))
    return false;
  const std::string id =
      target->GetUniqueGenID(target->FindGen(gen->GetID()) ? gen->GetID() : std::string("1"));
  // Both shares are taken from the output before it is reduced. Moving 25% of a generator at 80 MW
  // gives 20 to the new one and leaves 60.
  const auto movedMW = static_cast<float>(percent / 100.0 * gen->GetMW(true));
  const auto movedMvar = static_cast<float>(percent / 100.0 * gen->GetMvar());
  gen->SetMW(static_cast<float>(gen->GetMW(true)) - movedMW);
  gen->SetMvar(gen->GetMvar() - movedMvar);
  // The new generator takes over status, limits, voltage setpoint and regulated bus from the old
  // one unchanged; only the output is divided. The constructor takes Mvar before MW, and swapping
  // the two would still compile.
  auto* part = new TGen(id, target, gen->GetRegBus(), gen->GetStatus() ? 1 : 0, gen->GetMWMin(),
                        gen->GetMWMax(), gen->GetMvarMin(), gen->GetMvarMax(),
                        gen->GetVoltSetpoint(), movedMvar, movedMW);
  if (InsertGen(part) == 0) return false;  // the table is full and freed it
  target->AddGen(part);
  SetTopologyChanged(true);
  if (percent >= 100) NotifyOnelinesDeviceMoved(gen, target->GetBusNum(), gen->GetID());
  return true;
}

// Works as MoveGenerator does, except that GetUniqueLoadID is asked in every case and the question
// mentions a new ID only when the returned one differs.
bool TPowerSystem::MoveLoad(TBus* target, TBusLoad* load, bool confirm, int* answer,
                            bool several) {
  if (!load || !Movable(target, load->GetBus())) return false;
  const std::string id = target->GetUniqueLoadID(load->GetID());
  std::string question = "Move load " + load->GetID() + " from bus " + PowerSystemDeviceMovesNumber(load->GetBus()) +
                         " to bus " + PowerSystemDeviceMovesNumber(target);
  if (id != load->GetID()) question += " (load ID already exists; will be changed to " + id + ")";
  if (!Confirmed(confirm, question + " ?", answer, several)) return false;
  // The ID is changed first, so that the load arrives at the target under one that is free there.
  load->SetID(id);
  load->MoveToBus(target);
  SetTopologyChanged(true);
  NotifyOnelinesDeviceMoved(load, target->GetBusNum(), load->GetID());
  return true;
}

bool TPowerSystem::MoveLoadPercent(TBus* target, TBusLoad* load, float percent, bool confirm,
                                   int* answer, bool several) {
  TBus* source = load ? load->GetBus() : nullptr;
  if (!load || !Movable(target, source) || !(percent > 0)) return false;
  const std::string id = target->GetUniqueLoadID(load->GetID());
  std::string question = "Move load " + load->GetID() + " from bus " + PowerSystemDeviceMovesNumber(source) +
                         " to bus " + PowerSystemDeviceMovesNumber(target);
  if (id != load->GetID()) question += " (load ID already exists; will be changed to " + id + ")";
  if (!Confirmed(confirm, question + " ?", answer, several)) return false;
  // With 25 percent, share is 0.25 and keep is 0.75, so a part of 40 leaves 30 behind and adds 10
  // to the moved sum.
  const double share = percent / 100.0;
  const double keep = 1.0 - share;
  // The six sums follow the order SMW, SMvar, IMW, IMvar, ZMW, ZMvar. The same order is used by
  // SetParts, AddParts and the TBusLoad constructor, so an index means the same part throughout.
  // They are summed in double and rounded to float once at the end.
  double moved[6] = {};
  for (TBusLoad* each : source->Loads()) {
    const float parts[6] = {each->GetSMW(), each->GetSMvar(), each->GetIMW(),
                            each->GetIMvar(), each->GetZMW(),  each->GetZMvar()};
    float kept[6];
    for (int k = 0; k < 6; ++k) {
      moved[k] += share * parts[k];
      kept[k] = static_cast<float>(keep * parts[k]);
    }
    each->SetParts(kept[0], kept[1], kept[2], kept[3], kept[4], kept[5]);
  }
  const auto f = [&](int k) { return static_cast<float>(moved[k]); };
  // The moved amount is added to the target's first load if it has one. Otherwise a load is
  // created, and its ID 1 cannot clash because the target has no loads.
  if (!target->Loads().empty()) {
    target->Loads().front()->AddParts(f(0), f(1), f(2), f(3), f(4), f(5));
  } else {
    target->AddLoad(new TBusLoad("1", 1, target, target->GetAreaNum(), target->GetZoneNum(), f(0),
                                 f(1), f(2), f(3), f(4), f(5), 1.0F, 1.0F),
                    false);
  }
  SetModified(true);
  if (percent >= 100) NotifyOnelinesDeviceMoved(load, target->GetBusNum(), load->GetID());
  return true;
}

// The shunt object itself changes buses. Solution structures are freed after the user has agreed,
// so declining leaves them intact.
bool TPowerSystem::MoveSwitchedShunt(TBus* target, TSwitchedSHunt* shunt, bool confirm,
                                     int* answer, bool several) {
  TBus* source = shunt ? shunt->GetBus() : nullptr;
  if (!shunt || !Movable(target, source)) return false;
  if (!Confirmed(confirm, "Move switched shunt from bus " + PowerSystemDeviceMovesNumber(source) + " to bus " +
                              PowerSystemDeviceMovesNumber(target) + " ?",
                 answer, several))
    return false;
  // A target without switched shunts cannot have a clash, so the shunt keeps its ID there.
  const std::string id = target->HasSwitchedShunts()
                             ? target->GetUniqueSwitchedShuntID(shunt->GetID())
                             : shunt->GetID();
  NotifyOnelinesDeviceMoved(shunt, target->GetBusNum(), id);
  FreeSolutionStructures(false, false);
  // The shunt leaves the source list while it still names the source as its bus. It joins the
  // target list last, when its ID, regulated bus and terminal are already the new ones.
  TSwitchedShuntList(*source).RemoveShunt(shunt);
  // A shunt that regulated its own terminal goes on doing so at the new bus. One that regulates a
  // remote bus keeps that bus.
  if (shunt->GetRegBus() == source) shunt->SetRegBus(target);
  shunt->SetIDText(id);
  shunt->SetBus(target);
  TSwitchedShuntList(*target).AddShunt(shunt);
  SetTopologyChanged(true);
  return true;
}

// Transfers part of the fixed G and B between two buses without creating a device. What the source
// loses the target gains, so the total stays the same: 40% of a B of 50 takes 20 off the source
// and adds 20 to the target.
bool TPowerSystem::MoveBusShuntPercent(TBus* target, const TBusShuntWrapper& shunt,
                                       float percent, bool confirm) {
  TBus* source = shunt.GetBus();
  if (!Movable(target, source) || !(percent > 0)) return false;
  if (!Confirmed(confirm, "Move bus shunt from bus " + PowerSystemDeviceMovesNumber(source) + " to bus " +
                              PowerSystemDeviceMovesNumber(target) + "?",
                 nullptr, false))
    return false;
  // Both amounts are fixed before the first setter runs, so changing the source cannot alter what
  // the target receives.
  const auto movedG = static_cast<float>(percent / 100.0 * shunt.GetG());
  const auto movedB = static_cast<float>(percent / 100.0 * shunt.GetB());
  // The Y-bus is handed to the setters along with each new value, where the switched shunt moves
  // free the solution structures instead.
  TYBus* yBus = GetYBus();
  source->SetShuntB(yBus, true, source->GetShuntB() - movedB);
  source->SetShuntG(yBus, true, source->GetShuntG() - movedG);
  target->SetShuntB(yBus, true, target->GetShuntB() + movedB);
  target->SetShuntG(yBus, true, target->GetShuntG() + movedG);
  SetModified(true);
  return true;
}

// Splits a switched shunt in two. On refusal the message gives the reason; when the user declines,
// the result is also false but the message stays empty, which lets the caller tell the two apart.
bool TPowerSystem::MoveSwitchedShuntPercent(TBus* target, TSwitchedSHunt* shunt, float percent,
                                            bool confirm, std::string& message, int* answer,
                                            bool several) {
  message.clear();
  TBus* source = shunt ? shunt->GetBus() : nullptr;
  // The order of the tests matters: the shunt is known to exist before its control mode is read,
  // and the first reason found is the one reported.
  if (!target) message = "Cannot move a shunt to a non-existing bus.";
  else if (!shunt) message = "The shunt does not exist.";
  else if (target == source) message = "Cannot move a shunt to its current terminal bus.";
  else if (!(percent > 0))
    message = "Since the specified percentage of the shunt to move is 0, no part of the shunt was moved.";
  else if (shunt->GetControlMode() == KySSModeFixed || shunt->GetControlMode() == KySSModeBusShunt)
    message = "The shunt is fixed and cannot be changed by a percentage amount.";
  if (!message.empty() || !source) return false;
  if (!Confirmed(confirm, "Move " + PercentText(percent) + "% of switched shunt from " + "bus " +
                              PowerSystemDeviceMovesNumber(source) + " to bus " + PowerSystemDeviceMovesNumber(target) + "?",
                 answer, several))
    return false;
  FreeSolutionStructures(false, false);
  // The share is taken from the nominal Mvar: 30% of 50 moves 15, and the original is later set to
  // 35. The value is kept because the original's nominal is changed before the new shunt's is set.
  const auto moved = static_cast<float>(percent * shunt->GetNominalMvar() / 100.0);
  const std::string id = target->HasSwitchedShunts()
                             ? target->GetUniqueSwitchedShuntID(shunt->GetID())
                             : shunt->GetID();
  // Local regulation follows the new shunt to the target, while a remote regulated bus is shared
  // by both halves.
  TBus* regulated = shunt->GetRegBus() == source ? target : shunt->GetRegBus();
  std::array<float, 10> mvar{};
  std::array<std::int16_t, 10> steps{};
  // The two arrays hold ten entries, the size the constructor takes, so KySSMaxBlocks must not
  // exceed ten.
  for (int k = 0; k < KySSMaxBlocks; ++k) {
    mvar[static_cast<std::size_t>(k)] = shunt->GetBlock(k).MvarPerStep;
    steps[static_cast<std::size_t>(k)] = shunt->GetBlock(k).Steps;
  }
  auto* part = new TSwitchedSHunt(target, regulated, shunt->GetStatusByte(), shunt->GetControlMode(),
                                  shunt->GetBlockCount(), shunt->GetVHigh(), shunt->GetVLow(), 0.0F,
                                  mvar, steps, shunt->GetInnerPFLoop(), id, shunt->GetRegulates(),
                                  0.0F, 0.0F, 0.0F);
  TSwitchedShuntList(*target).AddShunt(part);
  shunt->SetNominalMvar(shunt->GetNominalMvar() - moved);
  part->SetNominalMvar(moved);
  if (percent >= 100) NotifyOnelinesDeviceMoved(shunt, target->GetBusNum(), shunt->GetID());
  SetTopologyChanged(true);
  return true;
}

// Replaces the whole notifier, so a member left empty in the new one silences that notice.
void TPowerSystem::SetOnelineNotifier(const TOnelineNotifier& notifier) { gOnelineNotifier = notifier; }

void TPowerSystem::NotifyOnelinesDeviceMoved(TKyObject* device, int busNumber,
                                             std::string_view id) {
  if (!gOnelineNotifier.DeviceMoved || !device) return;
  // A device that is not a TPSElement is reported as not switchable. The cast tolerates this, so
  // other objects may be passed too.
  const auto* element = dynamic_cast<const TPSElement*>(device);
  gOnelineNotifier.DeviceMoved(device, busNumber, id, element && element->IsSwitchableDevice());
}

void TPowerSystem::NotifyOnelinesBranchChanged(TKyObject* branch, int fromNumber,
                                               std::string_view circuit, int toNumber) {
  // Without a registered handler, or with a null branch, the call does nothing, so callers need
  // not know whether diagrams are in use.
  if (gOnelineNotifier.BranchChanged && branch)
    gOnelineNotifier.BranchChanged(branch, fromNumber, circuit, toNumber);
}

namespace {
// Null until a service is registered, in which case the notice is dropped. Registering null
// switches it off again.
TOnelineRecordsRemovedService gRecordsRemoved = nullptr;
}  // namespace

void SetOnelineRecordsRemovedService(TOnelineRecordsRemovedService service) { gRecordsRemoved = service; }

void NotifyOnelinesRecordsRemoved(TPowerSystem& ps, bool deleteObjects) {
  if (gRecordsRemoved) gRecordsRemoved(ps, deleteObjects);
}

namespace {
TOnelineInterfacesChangedService gInterfacesChanged = nullptr;
}  // namespace

void SetOnelineInterfacesChangedService(TOnelineInterfacesChangedService service) { gInterfacesChanged = service; }

// The registered service hears of the change first and the grids refresh after it. The refresh
// does not depend on the service, but it is skipped when there is no display to notify.
void NotifyInterfaceListChanged(TPowerSystem& ps) {
  if (gInterfacesChanged) gInterfacesChanged(ps);
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

}  // namespace ky
