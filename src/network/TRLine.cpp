/*
 * Tracks the two ends of an AC branch as topology consolidation moves them onto other buses and
 * back. Each move follows one sequence: work out the new ends, leave the connection lists of the
 * old ones, change buses and circuit, then join the lists of the new ones. A circuit that clashes
 * after a move is replaced through the two free functions at the end, which search the connection
 * lists of a bus. The first original buses and circuit stay saved in the branch until a restore
 * uses them.
 */
#include "network/TRLine.h"

#include "foundation/StringClass.h"
#include "network/Bus.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

void SetBit(std::uint8_t& flags, std::uint8_t mask, bool on) {
  flags = static_cast<std::uint8_t>(on ? (flags | mask) : (flags & ~mask));
}

// The bus a terminal is consolidated into; null when it stands for itself.
TBus* ConsolidatedInto(const TBus* bus) {
  // A null representative also differs from the bus, so it is passed on as null and the end counts
  // as not moved.
  if (!bus) return nullptr;
  TBus* primary = bus->GetRepresentativeBus();
  return primary != bus ? primary : nullptr;
}

}  // namespace

TTRLine::TTRLine(TBus* fromBus, TBus* toBus, std::string_view circuit, std::uint8_t status,
                 std::uint8_t deviceType)
    : fromBus_(fromBus), toBus_(toBus), deviceType_(deviceType) {
  SetCircuit(circuit);
  SetStatus(status);
  InitExtraData();
}

// Runs here, while the members of this class still exist; by the time the base destructor starts
// they are gone.
TTRLine::~TTRLine() { BeforeDestruction(); }

const TPSElementClass& TTRLine::StaticClass() {
  static const TPSElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TTRLine";
    spec.Parent = &TKyBranchDataObject::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TTRLine::Class() const { return StaticClass(); }

TBus* TTRLine::GetOtherBus(const TBus* bus) const {
  if (bus == fromBus_) return toBus_;
  if (bus == toBus_) return fromBus_;
  return nullptr;
}

// Blanks and case are kept as given; FindConnectedBranch trims and upper-cases when it compares.
void TTRLine::SetCircuit(std::string_view circuit) { circuit_ = std::string(circuit.substr(0, 2)); }

bool TTRLine::IsEnergized() const {
  return !IsOpen() && fromBus_ && toBus_ && fromBus_->IsConnected() && toBus_->IsConnected();
}

// Not const, because it may write the stored type. A branch built with type 1 but without the
// transformer flag becomes type 0 on the first call. A series capacitor wins when both flags are
// set.
std::uint8_t TTRLine::GetBranchDeviceType() {
  if (seriesCap_) return KyBranchDeviceSeriesCap;
  if (transformer_) return KyBranchDeviceTransformer;
  if (deviceType_ == KyBranchDeviceTransformer || deviceType_ == KyBranchDeviceSeriesCap)
    deviceType_ = KyBranchDeviceLine;
  return deviceType_;
}

bool TTRLine::GetConsolidateBranch() const {
  if (!consolidate_ || seriesCap_ || transformer_) return false;
  return deviceType_ == KyBranchDeviceBreaker || deviceType_ == KyBranchDeviceDisconnector ||
         deviceType_ == KyBranchDeviceZBR;
}

// Switching off leaves the stored type at 1; the next GetBranchDeviceType turns it into 0.
void TTRLine::SetIsTransformer(bool value) {
  transformer_ = value;
  if (value) {
    deviceType_ = KyBranchDeviceTransformer;
    seriesCap_ = false;
  }
}

void TTRLine::SetStatusChangedMark(bool on) { SetBit(topologyFlags_, 0x08U, on); }
void TTRLine::SetOpenedMark(bool on) { SetBit(topologyFlags_, 0x10U, on); }
void TTRLine::SetContingencyElementMark(bool on) { SetBit(markFlags_, 0x02U, on); }
void TTRLine::SetKeepExplicitMark(bool on) { SetBit(markFlags_, 0x20U, on); }

bool TTRLine::MoveToConsolidatedBuses(bool keep, int ends) {
  // Both targets are found before anything changes, so a call that moves nothing leaves the lists
  // untouched. Any value of ends outside 0 to 2 moves nothing.
  TBus* newFrom = (ends == 0 || ends == 2) ? ConsolidatedInto(fromBus_) : nullptr;
  TBus* newTo = (ends == 1 || ends == 2) ? ConsolidatedInto(toBus_) : nullptr;
  if (!newFrom && !newTo) return false;
  if (fromBus_) fromBus_->RemoveConnection(this);
  // A branch with both ends on one bus has a single entry there, so it is removed, and later
  // added, once.
  if (toBus_ && toBus_ != fromBus_) toBus_->RemoveConnection(this);
  if (newFrom) {
    // A second move must not overwrite the first saved bus, or a restore would stop at an
    // intermediate bus.
    if (keep && !savedFromBus_) savedFromBus_ = fromBus_;
    fromBus_ = newFrom;
  }
  if (newTo) {
    if (keep && !savedToBus_) savedToBus_ = toBus_;
    toBus_ = newTo;
  }
  if (keep && !circuitSaved_) {
    savedCircuit_ = circuit_;
    circuitSaved_ = true;
  }
  // The branch is out of the lists at this point, so it cannot clash with its own circuit.
  if (FindConnectedBranch(fromBus_, toBus_, circuit_))
    SetCircuit(UniqueCircuitID(fromBus_, toBus_));
  if (fromBus_) fromBus_->AddConnection(0, toBus_, this);
  if (toBus_ && toBus_ != fromBus_) toBus_->AddConnection(0, fromBus_, this);
  return true;
}

bool TTRLine::RestoreSavedBuses(int ends) {
  const bool fromEnd = ends == 0 || ends == 2;
  const bool toEnd = ends == 1 || ends == 2;
  // The targets are read before the saved pointers are cleared below.
  TBus* newFrom = (fromEnd && savedFromBus_) ? savedFromBus_ : fromBus_;
  TBus* newTo = (toEnd && savedToBus_) ? savedToBus_ : toBus_;
  const bool moved = newFrom != fromBus_ || newTo != toBus_;
  if (fromEnd) savedFromBus_ = nullptr;
  if (toEnd) savedToBus_ = nullptr;
  bool renamed = false;
  // The circuit returns only when neither end is still saved. After restoring end 0 alone while
  // the to end remains moved, the branch keeps its current circuit.
  if (circuitSaved_ && !savedFromBus_ && !savedToBus_) {
    renamed = savedCircuit_ != circuit_;
    if (moved || renamed) {
      // Leave the lists before the circuit changes: they are ordered by circuit.
      if (fromBus_) fromBus_->RemoveConnection(this);
      if (toBus_ && toBus_ != fromBus_) toBus_->RemoveConnection(this);
    }
    SetCircuit(savedCircuit_);
    circuitSaved_ = false;
    savedCircuit_.clear();
  } else if (moved) {
    if (fromBus_) fromBus_->RemoveConnection(this);
    if (toBus_ && toBus_ != fromBus_) toBus_->RemoveConnection(this);
  }
  if (!moved && !renamed) return false;
  fromBus_ = newFrom;
  toBus_ = newTo;
  if (fromBus_) fromBus_->AddConnection(0, toBus_, this);
  if (toBus_ && toBus_ != fromBus_) toBus_->AddConnection(0, fromBus_, this);
  return true;
}

// Kind 0 is the kind under which the moves above add a branch. The cast skips elements of that
// kind that are not TTRLine.
TTRLine* FindConnectedBranch(const TBus* bus, const TBus* farBus, std::string_view circuit) {
  if (!bus || !farBus) return nullptr;
  const std::string key = UpperTrim(circuit);
  for (const TConnection& c : bus->Connections()) {
    if (c.Kind != 0 || c.FarBus != farBus) continue;
    auto* branch = dynamic_cast<TTRLine*>(c.Element);
    if (!branch) continue;
    if (key.empty() || UpperTrim(branch->GetCircuit()) == key) return branch;
  }
  return nullptr;
}

std::string UniqueCircuitID(const TBus* bus, const TBus* farBus) {
  // The empty circuit matches whichever branch comes first in the list.
  TTRLine* first = FindConnectedBranch(bus, farBus, "");
  if (!first) return "1";
  std::string id = first->GetCircuit();
  // At most 36 * 37 two-character identifiers exist; the bound ends the walk even when
  // every one is taken.
  for (int step = 0; step < 36 * 37 + 1; ++step) {
    id = StringClass::IncrementID(id, 2);
    if (!FindConnectedBranch(bus, farBus, id)) break;
  }
  return TrimCopy(id);
}

}  // namespace ky
