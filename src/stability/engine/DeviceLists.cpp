// The devices attached to each bus and the lines that end there, and the power system's
// look-ups of generators, loads and lines by position and by key.
#include <algorithm>
#include <cctype>

#include "foundation/StringClass.h"
#include "stability/engine/Network.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

namespace {

// The key part of a device id or circuit: trimmed, upper-cased, at most two characters.
std::string DeviceKey(const std::string& id) {
  std::string key = TrimBlank(id);
  if (key.size() > 2) key.resize(2);
  key = TrimBlank(key);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return key;
}

const std::string& CircuitOf(const TTxBusConnection& c) {
  static const std::string none;
  return c.Branch != nullptr ? c.Branch->Circuit : none;
}

// Orders connections by the other bus's number, then by circuit (byte comparison).
bool NotGreater(const TTxBusConnection& a, const TTxBusConnection& b) {
  const std::int32_t na = a.OtherBus != nullptr ? a.OtherBus->Number : 0;
  const std::int32_t nb = b.OtherBus != nullptr ? b.OtherBus->Number : 0;
  if (na != nb) return na < nb;
  return CircuitOf(a).compare(CircuitOf(b)) <= 0;
}

template <class T>
T* ByPosition(const std::vector<std::unique_ptr<T>>& items, int i) {
  return i >= 1 && i <= static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

}  // namespace

// ---- bus ----

void TTxBusObject::ClearDevices() {
  gens_.clear();
  loads_.clear();
  connections_.clear();
}

TTxGenObject* TTxBusObject::GeneratorByIndex(int i) const {
  return i >= 1 && i <= GeneratorCount() ? gens_[static_cast<std::size_t>(i - 1)] : nullptr;
}

int TTxBusObject::EnabledGeneratorCount() const {
  return static_cast<int>(std::count_if(gens_.begin(), gens_.end(), [](const auto* g) { return g->GetEnabled(); }));
}

TTxGenObject* TTxBusObject::FindGenerator(const std::string& id) const {
  const std::string key = DeviceKey(id);
  for (TTxGenObject* gen : gens_)
    if (DeviceKey(gen->Id) == key) return gen;
  return nullptr;
}

TTxLoadObject* TTxBusObject::LoadByIndex(int i) const {
  return i >= 1 && i <= LoadCount() ? loads_[static_cast<std::size_t>(i - 1)] : nullptr;
}

TTxLoadObject* TTxBusObject::FindLoad(const std::string& id) const {
  const std::string key = DeviceKey(id);
  for (TTxLoadObject* load : loads_)
    if (DeviceKey(load->Id) == key) return load;
  return nullptr;
}

// A load out of service draws nothing, whatever its models would give at this voltage.
double TTxBusObject::LoadP() const {
  double sum = 0.0;
  for (const TTxLoadObject* load : loads_)
    if (load->GetEnabled()) sum += load->TotalP();
  return sum;
}

double TTxBusObject::LoadQ() const {
  double sum = 0.0;
  for (const TTxLoadObject* load : loads_)
    if (load->GetEnabled()) sum += load->TotalQ();
  return sum;
}

void TTxBusObject::AddConnection(std::uint8_t kind, TTxBusObject* otherBus, TTxBranchObject* branch) {
  const TTxBusConnection node{kind, otherBus, branch};
  auto at = std::find_if(connections_.begin(), connections_.end(),
                         [&](const TTxBusConnection& c) { return NotGreater(node, c); });
  connections_.insert(at, node);
}

const TTxBusConnection* TTxBusObject::ConnectionByIndex(int i) const {
  return i >= 1 && i <= ConnectionCount() ? &connections_[static_cast<std::size_t>(i - 1)] : nullptr;
}

TTxBranchObject* TTxBusObject::FindBranch(std::int32_t otherBus, const std::string& circuit) const {
  const std::string key = DeviceKey(circuit);
  for (const TTxBusConnection& c : connections_)
    if (c.OtherBus != nullptr && c.OtherBus->Number == otherBus && DeviceKey(CircuitOf(c)) == key) return c.Branch;
  return nullptr;
}

TComplex TTxBusObject::NetworkInjection() const {
  TComplex leaving;
  for (const TTxBusConnection& c : connections_) {
    if (c.Kind != 0 || c.Branch == nullptr || !c.Branch->GetEnabled()) continue;
    const auto* line = static_cast<const TTxACLineObject*>(c.Branch);
    if (line->FromBus == nullptr || line->ToBus == nullptr) continue;
    TTxBranchEntries e;
    line->BranchAdmittances(e, true, true);
    const bool fromEnd = line->FromBus == this;
    const TComplex i = fromEnd ? ComplexAdd(ComplexMul(e.Yff, line->FromBus->V), ComplexMul(e.Yft, line->ToBus->V))
                               : ComplexAdd(ComplexMul(e.Ytt, line->ToBus->V), ComplexMul(e.Ytf, line->FromBus->V));
    leaving = ComplexAdd(leaving, i);
  }
  return ComplexMul(V, ComplexConj(leaving));
}

TComplex TTxBusObject::GeneratorSourceCurrent() const {
  TComplex i;
  for (const TTxGenObject* gen : gens_) i = ComplexAdd(i, gen->SourceCurrent());
  return i;
}

TComplex TTxBusObject::SourceCurrent() const {
  TComplex i = GeneratorSourceCurrent();
  // The loads' motors: the Norton source Ys*E behind their stator admittance.
  for (const TTxLoadObject* load : loads_)
    if (load->HasMotors()) i = ComplexAdd(i, load->MotorSourceCurrent());
  return i;
}

TComplex TTxBusObject::LoadConstantAdmittance() const {
  TComplex y;
  for (const TTxLoadObject* load : loads_) {
    y = ComplexAdd(y, load->ConstantAdmittance());
    load->AddMotorAdmittances(y);
  }
  return y;
}

TComplex TTxBusObject::LoadEquivalentAdmittance() const {
  TComplex y;
  for (const TTxLoadObject* load : loads_) {
    y = ComplexAdd(y, load->EquivalentAdmittance(V0Mag));
    load->AddMotorAdmittances(y);
  }
  return y;
}

bool TTxBusObject::LoadCurrentInjection(double& ire, double& iim) const {
  ire = iim = 0.0;
  bool any = false;
  for (const TTxLoadObject* load : loads_) {
    double r = 0.0;
    double i = 0.0;
    if (!load->CurrentInjection(V, r, i)) continue;
    ire += r;
    iim += i;
    any = true;
  }
  return any;
}

bool TTxBusObject::InjectionJacobian(TTxCurrentJacobian& j) const {
  j = {};
  bool any = false;
  for (const TTxLoadObject* load : loads_) {
    TTxCurrentJacobian l;
    if (!load->CurrentJacobian(V, l)) continue;
    j.IrVr += l.IrVr;
    j.IrVi += l.IrVi;
    j.IiVr += l.IiVr;
    j.IiVi += l.IiVi;
    any = true;
  }
  for (const TTxGenObject* gen : gens_) {
    double rr = 0.0, ri = 0.0, ii = 0.0, ir = 0.0;
    if (!gen->DrawsInjectionCurrent() || !gen->InjectionJacobian(rr, ri, ii, ir)) continue;
    j.IrVr -= rr;
    j.IrVi -= ri;
    j.IiVr -= ir;
    j.IiVi -= ii;
    any = true;
  }
  return any;
}

void TTxBusObject::UpdateGeneratorCurrents() {
  for (TTxGenObject* gen : gens_) gen->UpdateMachineCurrent();
}

bool TTxBusObject::HasMotorLoads() const {
  return std::any_of(loads_.begin(), loads_.end(), [](const TTxLoadObject* load) { return load->HasMotors(); });
}

void TTxBusObject::UpdateMachineCurrents() {
  UpdateGeneratorCurrents();
  UpdateMotorCurrents();
}

void TTxBusObject::UpdateMotorCurrents() {
  for (TTxLoadObject* load : loads_)
    if (load->HasMotors()) load->UpdateMotorCurrents();
}

// ---- power system ----

void TTxPowerSystem::AttachBusDevices() {
  for (const auto& bus : Buses) bus->ClearDevices();
  for (const auto& gen : Generators)
    if (gen->Bus != nullptr) gen->Bus->AddGenerator(gen.get());
  for (const auto& load : Network->Loads)
    if (load->Bus != nullptr) load->Bus->AddLoad(load.get());
  // Lines out of service are listed too, so that switching one back on finds it; the
  // injection leaves them out while they are off.
  for (const auto& line : Network->Lines) {
    if (line->FromBus == nullptr || line->ToBus == nullptr) continue;
    line->FromBus->AddConnection(0, line->ToBus, line.get());
    line->ToBus->AddConnection(0, line->FromBus, line.get());
  }
}

int TTxPowerSystem::GeneratorCount() const { return Generators.Count(); }
TTxGenObject* TTxPowerSystem::GeneratorByIndex(int i) const { return Generators.ByIndex(i); }

TTxGenObject* TTxPowerSystem::FindGenerator(std::int32_t busNumber, const std::string& id) const {
  const TTxBusObject* bus = BusByNumber(busNumber);
  return bus != nullptr ? bus->FindGenerator(id) : nullptr;
}

int TTxPowerSystem::DisabledGeneratorCount() const {
  return static_cast<int>(
      std::count_if(Generators.begin(), Generators.end(), [](const auto& gen) { return gen->EnabledChanged(); }));
}

int TTxPowerSystem::LoadCount() const { return static_cast<int>(Network->Loads.size()); }
TTxLoadObject* TTxPowerSystem::LoadByIndex(int i) const { return ByPosition(Network->Loads, i); }
int TTxPowerSystem::ACLineCount() const { return static_cast<int>(Network->Lines.size()); }
TTxACLineObject* TTxPowerSystem::ACLineByIndex(int i) const { return ByPosition(Network->Lines, i); }
int TTxPowerSystem::DCLineCount() const { return static_cast<int>(Network->DCLines.size()); }
int TTxPowerSystem::MTDCLineCount() const { return static_cast<int>(Network->MTDCLines.size()); }
TTxMTDCLineObject* TTxPowerSystem::MTDCLineByIndex(int i) const { return ByPosition(Network->MTDCLines, i); }

TTxLoadObject* TTxPowerSystem::FindLoad(std::int32_t busNumber, const std::string& id) const {
  const TTxBusObject* bus = BusByNumber(busNumber);
  return bus != nullptr ? bus->FindLoad(id) : nullptr;
}

TTxSwitchedShuntObject* TTxPowerSystem::FindSwitchedShunt(std::int32_t busNumber, const std::string& id) const {
  const std::string key = DeviceKey(id);
  for (const auto& shunt : SwitchedShunts)
    if (shunt->BusNumberRead == busNumber && DeviceKey(shunt->Id) == key) return shunt.get();
  return nullptr;
}

TTxACLineObject* TTxPowerSystem::FindACLine(std::int32_t from, std::int32_t to, const std::string& circuit) const {
  // Every line, in service or not (a switched-off line has no bus connection).
  const auto ends = [](std::int32_t a, std::int32_t b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
  };
  if (!linesIndexValid_ || linesIndexed_ != Network->Lines.size()) {
    linesByEnds_.clear();
    for (const auto& line : Network->Lines) linesByEnds_[ends(line->FromNumber, line->ToNumber)].push_back(line.get());
    linesIndexed_ = Network->Lines.size();
    linesIndexValid_ = true;
  }
  const auto found = linesByEnds_.find(ends(from, to));
  if (found == linesByEnds_.end()) return nullptr;
  const std::string key = DeviceKey(circuit);
  for (TTxACLineObject* line : found->second)
    if (DeviceKey(line->Circuit) == key) return line;
  return nullptr;
}

TTxDCLineObject* TTxPowerSystem::FindDCLine(std::int32_t from, std::int32_t to, const std::string& id) const {
  const std::string key = TrimBlank(id);
  return key.empty() ? nullptr : Network->FindDCLine(from, to, static_cast<std::uint8_t>(key[0]));
}

int TTxPowerSystem::DisabledLoadCount() const {
  return static_cast<int>(std::count_if(Network->Loads.begin(), Network->Loads.end(),
                                        [](const auto& load) { return load->EnabledChanged(); }));
}

int TTxPowerSystem::DisabledACLineCount() const {
  return static_cast<int>(std::count_if(Network->Lines.begin(), Network->Lines.end(),
                                        [](const auto& line) { return line->EnabledChanged(); }));
}

}  // namespace ky
