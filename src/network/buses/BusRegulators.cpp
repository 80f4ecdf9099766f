// What a bus answers of the devices that regulate it and of its own devices: the regulating
// generators, transformers and switched shunts, the buses of its node's regulating
// generators, the release of its regulators before the bus goes away, its switched shunts'
// modes, its load throw-over bus and its stored voltage sensitivities.
#include <algorithm>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"

namespace ky {

namespace {

bool IsRegulatingGen(const TGen& gen) { return gen.GetAVR() && gen.GetStatus(); }

// A shunt in any other mode, such as fixed, or out of service does not count as regulating.
bool IsRegulatingShunt(const TSwitchedSHunt& shunt) {
  const std::uint8_t mode = shunt.GetControlMode();
  return (mode == KySSModeDiscrete || mode == KySSModeContinuous) && shunt.GetStatus();
}

// Wind control modes Constant Power Factor (2) and Follow Min Mvar Capability (3).
bool IsWindRegulatingGen(const TGen& gen) {
  return gen.GetWindControlMode() == 2 || gen.GetWindControlMode() == 3;
}

}  // namespace

// The result tells a bus without switched shunts (false, mvar 0) from one whose shunts add up to 0
// (true).
bool TBus::GetSwitchedShuntNominalMvar(double& mvar) const {
  mvar = 0;
  if (switchedShunts_.empty()) return false;
  mvar = GetSwitchedShuntTotal(2, true, false, false);
  return true;
}

// Looks at the shunts standing at this bus, whichever bus they regulate; GetRegulatingShunts asks
// the opposite question through RegulatingDevices.
bool TBus::HasRegulatingSwitchedShunt() const {
  return std::any_of(switchedShunts_.begin(), switchedShunts_.end(),
                     [](const TSwitchedSHunt* s) { return s && IsRegulatingShunt(*s); });
}

// The old modes are overwritten, so a caller that wants them back must call SaveSwitchedShuntModes
// first.
void TBus::FixSwitchedShunts() {
  for (TSwitchedSHunt* shunt : switchedShunts_)
    if (shunt) shunt->SetControlMode(KySSModeFixed, false);
}

// A null slot still adds an entry, because RestoreSwitchedShuntModes matches modes to shunts by
// position.
std::vector<std::uint8_t> TBus::SaveSwitchedShuntModes() const {
  std::vector<std::uint8_t> modes;
  for (const TSwitchedSHunt* shunt : switchedShunts_)
    modes.push_back(shunt ? shunt->GetControlMode() : KySSModeFixed);
  return modes;
}

void TBus::RestoreSwitchedShuntModes(const std::vector<std::uint8_t>& modes) {
  // The shorter length bounds the loop: three saved modes and two present shunts restore the first
  // two. Adding, removing or reordering shunts between save and restore would give modes to the
  // wrong shunts.
  const std::size_t n = std::min(modes.size(), switchedShunts_.size());
  for (std::size_t i = 0; i < n; ++i)
    if (switchedShunts_[i]) switchedShunts_[i]->SetControlMode(modes[i], false);
}

std::vector<TGen*> TBus::GetRegulatingGens() const {
  std::vector<TGen*> list;
  for (TKyObject* device : RegulatingDevices())
    if (auto* gen = dynamic_cast<TGen*>(device); gen && IsRegulatingGen(*gen)) list.push_back(gen);
  return list;
}

std::vector<TXFormer*> TBus::GetRegulatingXFormers() const {
  std::vector<TXFormer*> list;
  for (TKyObject* device : RegulatingDevices()) {
    auto* xf = dynamic_cast<TXFormer*>(device);
    // A transformer counts when its automatic control is on and its branch exists and is closed.
    if (xf && xf->GetXFAuto() != KyXFAutoNo && xf->GetBranch() && xf->GetBranch()->IsClosed())
      list.push_back(xf);
  }
  return list;
}

std::vector<TSwitchedSHunt*> TBus::GetRegulatingShunts() const {
  std::vector<TSwitchedSHunt*> list;
  for (TKyObject* device : RegulatingDevices())
    if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(device); shunt && IsRegulatingShunt(*shunt))
      list.push_back(shunt);
  return list;
}

// Works from any bus of the node by going to the head first. A head without listed members stands
// for itself, so the result is never empty.
std::vector<TBus*> TBus::NodeBuses() const {
  const TBus* head = zbrHead_ ? zbrHead_ : this;
  std::vector<TBus*> buses;
  for (TBus* bus : head->ZBRMembers())
    if (bus) buses.push_back(bus);
  if (buses.empty()) buses.push_back(const_cast<TBus*>(head));
  return buses;
}

// The list receives the buses where the regulating generators stand, without duplicates and in the
// order found, while k counts from 1 in bus number order. With 30, 10 and 20 found, k = 1 returns
// bus 10 and the list stays 30, 10, 20. A k out of range returns null but still fills the list.
TBus* TBus::GetRegulatingGenBus(std::vector<TBus*>* list, int k) const {
  std::vector<TBus*> local;
  std::vector<TBus*>& found = list ? *list : local;
  found.clear();
  // Only the head answers for a node; its other members return null with the list emptied.
  if (zbrHead_ && zbrHead_ != this) return nullptr;
  for (const TBus* bus : NodeBuses())
    for (const TGen* gen : bus->GetRegulatingGens())
      if (TBus* at = gen->GetBus(); at && std::find(found.begin(), found.end(), at) == found.end())
        found.push_back(at);
  if (k < 1 || k > static_cast<int>(found.size())) return nullptr;
  std::vector<TBus*> sorted = found;
  std::sort(sorted.begin(), sorted.end(),
            [](const TBus* a, const TBus* b) { return a->busNum_ < b->busNum_; });
  return sorted[static_cast<std::size_t>(k - 1)];
}

bool TBus::NodeHasRegulatingGen(bool windOnly) const {
  for (const TBus* bus : NodeBuses())
    for (const TGen* gen : bus->GetRegulatingGens())
      if (!windOnly || IsWindRegulatingGen(*gen)) return true;
  return false;
}

// Takes the same generators as NodeHasRegulatingGen, so a sum of 0 can mean either no such
// generator or outputs that cancel.
double TBus::GetNodeRegulatingGenMvar(bool windOnly) const {
  double sum = 0;
  for (const TBus* bus : NodeBuses())
    for (const TGen* gen : bus->GetRegulatingGens())
      if (!windOnly || IsWindRegulatingGen(*gen)) sum += gen->GetMvar(false);
  return sum;
}

// Although const, this changes the shunts: those that regulate generator Mvar and carry the wind
// flag get their recheck mark.
void TBus::MarkWindShuntsForRecheck() const {
  for (const TBus* bus : NodeBuses())
    for (TKyObject* device : bus->RegulatingDevices())
      if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(device);
          shunt && shunt->GetRegulates() == KySSRegulatesGenMvar && shunt->GetWind())
        shunt->SetPendingRecheck(true);
}

void TBus::ReleaseRegulatingDevices() {
  // The setters change the list during the work, so each pass takes the last entry afresh instead
  // of iterating. The unregistering at the end of the pass makes the loop finish even for a device
  // that no branch below changes.
  while (!RegulatingDevices().empty()) {
    TKyObject* device = RegulatingDevices().back();
    if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(device)) {
      TBus* own = shunt->GetBus();
      // A remote shunt is fixed and then pointed at its own bus, so it does not start regulating
      // there.
      if (own != this && shunt->GetRegBus() == this) {
        shunt->SetControlMode(KySSModeFixed, false);
        shunt->SetRegBus(own);
      }
    } else if (auto* xf = dynamic_cast<TXFormer*>(device)) {
      const TTRLine* branch = xf->GetBranch();
      const bool ends = branch && (branch->GetFromBus() == this || branch->GetToBus() == this);
      // A remote transformer falls back to its branch's to bus, or to none without a branch, with
      // automatic control off. One whose branch ends at this bus keeps its settings and is merely
      // unregistered.
      if (!ends && xf->GetRegBus() == this) {
        xf->SetRegBus(branch ? branch->GetToBus() : nullptr);
        xf->SetXFAuto(KyXFAutoNo);
      }
    } else if (auto* gen = dynamic_cast<TGen*>(device)) {
      if (gen->GetRegBus() == this && gen->GetBus() != this) {
        gen->SetRegBus(gen->GetBus());
        gen->SetAVR(false);
      }
    }
    // The setters above leave this bus's list; what is still listed goes now.
    UnregisterRegulator(device);
  }
  if (!case_) return;
  // The case's whole generator table is searched too, which reaches generators that name this bus
  // but were not in its list. The bus's own generators regulating it, left alone by the loop, lose
  // their AVR here.
  for (TGen* gen : case_->Gens())
    if (gen && gen->GetRegBus() == this) {
      gen->SetAVR(false);
      gen->SetRegBus(gen->GetBus());
    }
}

TBus* TBus::GetThrowOverBus() const {
  // A second bus number of 0 means that no throw-over bus is set.
  const std::int32_t second = GetSecondBusNum();
  return second != 0 && case_ ? case_->GetBusByNumber(second) : nullptr;
}

bool TBus::ThrowOverLoad() {
  TBus* target = GetThrowOverBus();
  if (!target || target == this || !target->IsConnected()) return false;
  // Iterating over a copy keeps the loop valid even if moving a load changes loads_.
  const std::vector<TBusLoad*> loads = loads_;
  for (TBusLoad* load : loads) load->ThrowOverTo(*target);
  return true;
}

double TBus::GetSelfdVdQ() const {
  // A slack or voltage-controlled bus holds its voltage, so its own reactive injection does not
  // move it and the answer is 0.
  if (!case_ || busType_ == KyBusTypeSlack || IsVoltageControlled() || !IsConnected()) return 0;
  // The Jacobian's response to a unit right-hand side has the opposite sign of dV/dQ.
  return -case_->GetVoltageSensitivity(this, this);
}

float TBus::GetVoltSens(int i) const {
  const std::vector<float>& values = Analysis().VoltSens;
  if (i < 1 || i > static_cast<int>(values.size())) return 0;
  return values[static_cast<std::size_t>(i - 1)];
}

void TBus::SetVoltSens(int i, float value) {
  // Positions run from 1 to 10, and the first write makes all ten, the rest 0. AnswerResultField
  // reads them by fixed position: 1 to 4 for the voltage fields, 5 to 10 for the angle pairs.
  if (i < 1 || i > 10) return;
  std::vector<float>& values = EditAnalysis().VoltSens;
  if (values.size() < 10) values.resize(10, 0.0F);
  values[static_cast<std::size_t>(i - 1)] = value;
}

}  // namespace ky
