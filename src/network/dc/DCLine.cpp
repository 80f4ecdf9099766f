// The DC line record: construction, copies, identity, terminals, filters, linked objects
// and the topology moves of consolidation.
#include "network/TSResultInput.h"
#include "network/dc/DCLine.h"

#include <initializer_list>
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/ge/GEDCRecords.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/MultiTerminalDC.h"
#include "options/EnvironmentOptions.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// Matches by class name through the inheritance chain, so a descendant of a named class counts as
// that class. MeetsFilter and GetLinkedObjectsOfClass both choose their branch with this test.
bool DCLineIsOfClassNamed(const TKyObjectClass& cls, std::string_view name) {
  return cls.InheritsFromNamed(name);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Base-case record

// TBCDCLine::StaticClass() is the record type of the stored base case (case/BaseCaseRecordTypes.cpp).
const TKyObjectClass& TBCDCLine::Class() const { return StaticClass(); }

// Statuses 1 and 2 each name one missing terminal and 3 is both together, so a record with neither
// bus reads "No Rect or Inv Bus". Every code not listed, negative ones included, falls to the
// default text.
std::string TBCDCLine::GetLinkStatusText() const {
  switch (GetLinkStatus()) {
    case 0: return "valid";
    case 1: return "No Rect Bus";
    case 2: return "No Inv Bus";
    case 3: return "No Rect or Inv Bus";
    case 100: return "No Label";
    default: return "No DC Line with ID";
  }
}

// Follows the same sign rule as TDCLine::GetSignedSetpoint but reads the snapshot's own mode, so
// present and base values can be subtracted. A magnitude of 500 ordered at the inverter gives -500
// in power mode and 500 in current mode. Keep the two methods in step.
double TBCDCLine::GetSignedSetpoint() const {
  const double mag = SetpointMag;
  return Mode != KyDCLineModeCurrent && !SetpointAtRectifier ? -mag : mag;
}

// ---------------------------------------------------------------------------------------
// Descriptor

const TTSResultInputClass* TDCLineClass::TSResultInputClass() const { return &TTSDCLineResultInputClass(); }

std::string TDCLineClass::objectName() const { return "DCTransmissionLine"; }

// The unadorned type name is the lookup key for the caption; the English text appears only when
// the lookup returns an empty caption.
std::u16string TDCLineClass::objectNamePretty() const {
  std::u16string caption = GetObjectNameCaption(objectName());
  return caption.empty() ? std::u16string(u"DC Transmission Line") : caption;
}

bool TDCLineClass::IsNetworkElement() const { return true; }

bool TDCLineClass::UsesAreaZoneFilter() const { return true; }

void TDCLineClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TPSElementClass::AddRelatedObjects(classes);
  // Multi-section lines and interfaces take their places once their classes exist.
  classes.push_back(&TBus::StaticClass());
  classes.push_back(&TGen::StaticClass());
  classes.push_back(&TBusLoad::StaticClass());
  classes.push_back(&TSwitchedSHunt::StaticClass());
  classes.push_back(&TTRLine::StaticClass());
  classes.push_back(&TSuperbus::StaticClass());
  classes.push_back(&TArea::StaticClass());
  classes.push_back(&TZone::StaticClass());
  classes.push_back(&TSubstation::StaticClass());
  classes.push_back(&TOwnerObject::StaticClass());
  classes.push_back(&TInjectionGroup::StaticClass());
  classes.push_back(&TMultiTerminalDC::StaticClass());
}

bool TDCLineClass::HasRelatedClasses() const { return true; }

const TKyObjectClass& TDCLine::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Construction and copies

TDCLine::TDCLine(TBus* rectifier, char id, TBus* inverter)
    : circuitID_(id), rectifier_(rectifier), inverter_(inverter) {
  name_ = std::string("DC Line ") + id;
  SetClosed();
  InitExtraData();
}

// BeforeDestruction runs while every member of the line still exists; the GE records and the model
// list are destroyed after this body. The destructor has to stay in a source file that includes
// the GE record types, because the header only forward-declares what the unique_ptr members
// delete.
TDCLine::~TDCLine() { BeforeDestruction(); }

// Any end other than 1 reads the rectifier's slot here, whereas the accessors built on End()
// answer null or 0 for such an end. The line keeps ownership; the pointer is valid until the
// record is replaced or the line is destroyed.
TGEDCBus* TDCLine::GetGEDCBus(int end) const { return geBuses_[end == KyDCInverter ? 1 : 0].get(); }

// Takes ownership and destroys the record previously held for that end, so pointers obtained
// earlier from GetGEDCBus dangle afterwards. Passing null removes the record.
void TDCLine::SetGEDCBus(int end, std::unique_ptr<TGEDCBus> record) {
  geBuses_[end == KyDCInverter ? 1 : 0] = std::move(record);
}

TGEDCConverter* TDCLine::GetGEConverter(int end) const { return geConverters_[end == KyDCInverter ? 1 : 0].get(); }

void TDCLine::SetGEConverter(int end, std::unique_ptr<TGEDCConverter> record) {
  geConverters_[end == KyDCInverter ? 1 : 0] = std::move(record);
}

void TDCLine::SetGEDCLine(std::unique_ptr<TGEDCLine> record) { geLine_ = std::move(record); }

// The target keeps its own terminals, remembered originals and base-case record. Fields are copied
// one by one, so a new data field has to be added here by hand if copies should carry it.
void TDCLine::AssignData(const TKyObject& source) {
  const auto* src = dynamic_cast<const TDCLine*>(&source);
  // A source of another type, or the line itself, leaves everything unchanged, including the
  // inherited part at the end.
  if (!src || src == this) return;
  SetStatus(src->GetStatusByte());
  // Goes through the setter rather than the field, so that a changed circuit also marks the group
  // links of this line's own terminals stale.
  SetCircuitID(src->circuitID_);
  flows_ = src->flows_;
  mode_ = src->mode_;
  SetResistance(src->GetResistance());
  // The sign carries the measuring end, so magnitude and end travel in one value. In current mode
  // the source's signed value has no negative form, and the copy is then measured at the
  // rectifier.
  SetSignedSetpoint(src->GetSignedSetpoint());
  scheduledVoltage_ = src->scheduledVoltage_;
  modeSwitchVoltage_ = src->modeSwitchVoltage_;
  compoundingResistance_ = src->compoundingResistance_;
  margin_ = src->margin_;
  meteredEnd_ = src->meteredEnd_;
  minCompoundedVoltage_ = src->minCompoundedVoltage_;
  for (std::size_t e = 0; e < ends_.size(); ++e) {
    TEnd& to = ends_[e];
    const TEnd& from = src->ends_[e];
    to.Bridges = from.Bridges;
    to.Rc = from.Rc;
    to.Xc = from.Xc;
    to.BaseAC = from.BaseAC;
    to.Ratio = from.Ratio;
    to.Step = from.Step;
    // Tap, maximum and minimum are copied in stored form together with the tap base. The real
    // values therefore come out equal without any conversion, but only as long as all four are
    // copied.
    to.Tap = from.Tap;
    to.TapMax = from.TapMax;
    to.TapMin = from.TapMin;
    to.TapBase = from.TapBase;
    to.Factors = from.Factors;
    to.AngleMax = from.AngleMax;
    to.AngleMin = from.AngleMin;
    // Only the numbers of the measuring bus and the winding are copied. The MeasuringBus and
    // Transformer references stay those of the target until something resolves them again.
    to.MeasuringBusNumber = from.MeasuringBusNumber;
    to.WindingFrom = from.WindingFrom;
    to.WindingTo = from.WindingTo;
    to.WindingCircuit = from.WindingCircuit;
    to.CapacitorReactance = from.CapacitorReactance;
  }
  alpha_ = src->alpha_;
  gamma_ = src->gamma_;
  cccIterationLimit_ = src->cccIterationLimit_;
  cccAcceleration_ = src->cccAcceleration_;
  vdcr_ = src->vdcr_;
  vdci_ = src->vdci_;
  idc_ = src->idc_;
  TKyBranchDataObject::AssignData(source);
}

// ---------------------------------------------------------------------------------------
// Identity

std::string TDCLine::whoAmI(int style, int width) const {
  // The absolute value of the style goes to the buses, so style -2 names them exactly as style 2
  // does.
  const int busStyle = style < 0 ? -style : style;
  const TPowerSystem* owner = OwnerCase();
  const bool consolidated = owner && owner->GetConsolidationState() != 0;
  auto name = [&](TBus* present, TBus* original) {
    // During consolidation the remembered terminal wins, so the line keeps its familiar name
    // although it hangs on a primary bus. An end with no remembered original is named by its
    // present bus, and a missing bus gives empty text.
    const TBus* bus = consolidated && original ? original : present;
    return bus ? bus->whoAmI(busStyle, width) : std::string();
  };
  return "Rec: " + name(rectifier_, originalRectifier_) + "; Inv : " +
         name(inverter_, originalInverter_) + " CKT " +
         TrimCopy(std::string(1, circuitID_));
}

// Gives the sort order of lines, with 0 for equal keys. The first differing key decides, and the
// direction of the line is no part of the key.
int TDCLine::CompareTo(const TKyObject& other) const {
  const std::string mine = objectName();
  const std::string theirs = other.objectName();
  if (mine != theirs) return mine < theirs ? -1 : 1;
  const auto* o = dynamic_cast<const TDCLine*>(&other);
  if (!o) return 0;
  auto numbers = [](const TDCLine& line) {
    const int r = line.rectifier_ ? line.rectifier_->GetBusNum() : 0;
    const int i = line.inverter_ ? line.inverter_->GetBusNum() : 0;
    // Sorting the pair makes the comparison independent of direction: a line from bus 30 to bus 10
    // and one from 10 to 30 both give (10, 30). A missing terminal counts as bus number 0.
    return std::pair<int, int>(std::min(r, i), std::max(r, i));
  };
  const auto a = numbers(*this);
  const auto b = numbers(*o);
  if (a.first != b.first) return a.first < b.first ? -1 : 1;
  if (a.second != b.second) return a.second < b.second ? -1 : 1;
  if (circuitID_ == o->circuitID_) return 0;
  // Compares as unsigned so that identifiers above 127 sort after the ASCII ones whether or not
  // the platform's char is signed.
  return static_cast<unsigned char>(circuitID_) < static_cast<unsigned char>(o->circuitID_) ? -1
                                                                                          : 1;
}

// The key exists only if the rectifier bus has a label; otherwise the text is empty.
std::string TDCLine::GetLabelKeyText() const {
  if (!rectifier_) return {};
  TKyLabelObjectManager* labels = rectifier_->GetLabelManager();
  if (!labels) return {};
  const std::string first = labels->GetLabelText(rectifier_, '\'', false);
  if (first.empty()) return {};
  const std::string second = inverter_ ? labels->GetLabelText(inverter_, '\'', false) : std::string();
  // Without an inverter label the result is the rectifier's label alone, with no circuit, so
  // parallel lines from that bus share the text.
  if (second.empty()) return first;
  return first + " " + second + " " + std::string(1, circuitID_);
}

IKyObjectDataModel* TDCLine::GetDataModel() const {
  return rectifier_ ? rectifier_->GetDataModel() : nullptr;
}

// The line stores no pointer to its case and reaches it through the rectifier bus. With no
// rectifier there is no owner, even when an inverter is present.
TPowerSystem* TDCLine::OwnerCase() const { return rectifier_ ? rectifier_->GetCase() : nullptr; }

int TDCLine::GetTerminalIndex(const TKyObject* bus) const {
  // The test for null keeps a null argument from matching an end that has no bus. If both ends sit
  // on the same bus, the answer is the rectifier.
  if (bus && bus == rectifier_) return KyDCRectifier;
  if (bus && bus == inverter_) return KyDCInverter;
  return TKyBranchDataObject::GetTerminalIndex(bus);
}

// ---------------------------------------------------------------------------------------
// Terminals

TBus* TDCLine::GetTerminal(int end) const {
  if (end == KyDCRectifier) return rectifier_;
  if (end == KyDCInverter) return inverter_;
  return nullptr;
}

namespace {

// The DC ties of the areas and zones join the groups of the terminals: terminals that change
// leave the links of the cases of the buses before and after stale.
void MarkTerminalsChanged(std::initializer_list<const TBus*> buses) {
  for (const TBus* bus : buses)
    if (bus) bus->MarkGroupLinksStale();
}

}  // namespace

// An unchanged identifier returns early, so repeating the same value does not invalidate the
// links.
void TDCLine::SetCircuitID(char id) {
  if (id == circuitID_) return;
  circuitID_ = id;
  MarkTerminalsChanged({rectifier_, inverter_});
}

void TDCLine::SetTerminals(TBus* rectifier, TBus* inverter) {
  // Must run before the assignments below, since it needs the old buses as well as the new ones:
  // the groups that lose the tie are as stale as those that gain it.
  if (rectifier != rectifier_ || inverter != inverter_) MarkTerminalsChanged({rectifier_, inverter_, rectifier, inverter});
  rectifier_ = rectifier;
  inverter_ = inverter;
}

// Null is refused first, because it would otherwise match a missing terminal and return the other
// end. A line with both ends on one bus returns that same bus.
TBus* TDCLine::GetFarBus(const TBus* bus) const {
  if (!bus) return nullptr;
  if (bus == rectifier_) return inverter_;
  if (bus == inverter_) return rectifier_;
  return nullptr;
}

bool TDCLine::MeetsExternalRule(int rule) const {
  // A missing terminal counts as not external, so rule 1 fails and rule 2 depends on the other end
  // alone.
  const bool r = rectifier_ && rectifier_->IsExternal();
  const bool i = inverter_ && inverter_->IsExternal();
  if (rule == 1) return r && i;
  if (rule == 2) return r || i;
  return true;
}

bool TDCLine::ChangeTerminal(int terminal, TKyObject* target) {
  auto* bus = dynamic_cast<TBus*>(target);
  TPowerSystem* owner = OwnerCase();
  if (!bus || !owner) return false;
  TBus* rectifier = terminal == KyDCInverter ? rectifier_ : bus;
  TBus* inverter = terminal == KyDCInverter ? bus : inverter_;
  // The circuit is chosen for the new pair of buses before the move, so the line may change its
  // identifier along with its terminal. For example, circuit '2' becomes '1' if the new pair has
  // no other DC line.
  const char id = owner->GetFreeDCCircuitID(rectifier, inverter, this);
  return owner->MoveDCLineTerminals(this, rectifier, true, false, id, inverter);
}

bool TDCLine::MoveToPrimaryBuses(bool save, int which) {
  if (!rectifier_ || !inverter_) return true;
  if (rectifier_->GetRepresentativeBus() == rectifier_ &&
      inverter_->GetRepresentativeBus() == rectifier_)
    return true;
  // The moves work on local copies. Reattach needs the fields still holding the old buses, both to
  // detect a change and to remove the old connection records.
  TBus* rectifier = rectifier_;
  TBus* inverter = inverter_;
  auto move = [&](TBus*& end, TBus*& original) {
    TBus* primary = end->GetRepresentativeBus();
    if (primary == end) return;
    if (save) {
      // Only an end that really moves has its original remembered, and the circuit is stored along
      // with it. An end already on its primary bus returns above and keeps whatever was remembered
      // before.
      original = end;
      originalCircuitID_ = circuitID_;
    }
    end = primary;
  };
  if (which == 0 || which == 2) move(rectifier, originalRectifier_);
  if (which == 1 || which == 2) move(inverter, originalInverter_);
  // When neither local changed, as with a value of 3 for which, this call returns without touching
  // the connections.
  Reattach(rectifier, inverter);
  return true;
}

void TDCLine::RestoreOriginalBuses(int which) {
  // Both originals are required even when only one end is to be restored; with either one missing,
  // the terminals and the circuit stay as they are.
  if (!originalRectifier_ || !originalInverter_) return;
  TBus* rectifier = which == 0 || which == 2 ? originalRectifier_ : rectifier_;
  TBus* inverter = which == 1 || which == 2 ? originalInverter_ : inverter_;
  Reattach(rectifier, inverter);
  // The circuit returns whichever end was asked for. The remembered buses are kept, so a second
  // call is possible until ClearOriginalBuses.
  circuitID_ = originalCircuitID_;
}

// Order matters throughout: links are marked and old records removed while the fields still name
// the old buses, then both fields change, then the new records are added. Either terminal may be
// null on both sides of the move.
void TDCLine::Reattach(TBus* rectifier, TBus* inverter) {
  if (rectifier == rectifier_ && inverter == inverter_) return;
  MarkTerminalsChanged({rectifier_, inverter_, rectifier, inverter});
  // Both records name the far bus, so both are made again.
  if (rectifier_) rectifier_->RemoveConnection(this);
  if (inverter_) inverter_->RemoveConnection(this);
  // Both fields must be set before the first AddConnection, because each record is given the
  // opposite terminal. Adding the rectifier's record earlier would store the old inverter bus in
  // it.
  rectifier_ = rectifier;
  inverter_ = inverter;
  if (rectifier_) rectifier_->AddConnection(KyConnectionDCLine, inverter_, this);
  if (inverter_) inverter_->AddConnection(KyConnectionDCLine, rectifier_, this);
}

// Stores both ends and the circuit without a condition, also for ends that never move, which
// satisfies the test for both originals in RestoreOriginalBuses.
void TDCLine::RememberTerminals() {
  originalRectifier_ = rectifier_;
  originalInverter_ = inverter_;
  originalCircuitID_ = circuitID_;
}

void TDCLine::ClearOriginalBuses() {
  originalRectifier_ = nullptr;
  originalInverter_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Status and control data

bool TDCLine::IsInService() const {
  return !IsOpen() && rectifier_ && inverter_ && rectifier_->IsConnected() &&
         inverter_->IsConnected();
}

void TDCLine::ModeText(int mode, std::string& text) {
  switch (mode) {
    case KyDCLineModeBlocked: text = "Blocked"; break;
    case KyDCLineModePower: text = "Power (MW)"; break;
    case KyDCLineModeCurrent: text = "Current (Amps)"; break;
    default: break;
  }
}

// The floor is applied on reading too, because a new line holds 0 until a value is set. Only the
// magnitude is tested: 0 reads as 1e-7, while -5 stays -5.
double TDCLine::GetResistance() const {
  return std::fabs(resistance_) < KyDCMinResistance ? KyDCMinResistance : resistance_;
}

void TDCLine::SetResistance(double ohms) {
  resistance_ = static_cast<float>(std::fabs(ohms) < KyDCMinResistance ? KyDCMinResistance : ohms);
}

// Caps the compounding part at the line's own resistance. With R = 5, a compounding resistance of
// 2 gives 2 and leaves 3 remaining; one of 7 gives 5 and leaves 0. For positive R the remaining
// part thus never goes negative.
double TDCLine::GetEffectiveCompoundingResistance() const {
  const double r = GetResistance();
  return compoundingResistance_ <= r ? compoundingResistance_ : r;
}

double TDCLine::GetRemainingResistance() const {
  return GetResistance() - GetEffectiveCompoundingResistance();
}

// The sign stands for the measuring end and not for a reversed power flow. Current mode has no
// sign, so there the result is the stored magnitude at either end.
double TDCLine::GetSignedSetpoint() const {
  const double mag = setpointMag_;
  return mode_ != KyDCLineModeCurrent && !setpointAtRectifier_ ? -mag : mag;
}

// Storing -400 keeps 400 measured at the inverter, which reads back as -400 in power mode but as
// 400 in current mode. Zero always selects the rectifier, negative zero included.
void TDCLine::SetSignedSetpoint(double value) {
  setpointMag_ = static_cast<float>(std::fabs(value));
  setpointAtRectifier_ = value >= 0;
}

// ---------------------------------------------------------------------------------------
// Converter data by end

TDCLine::TEnd* TDCLine::End(int end) {
  return end == KyDCRectifier || end == KyDCInverter ? &ends_[static_cast<std::size_t>(end)]
                                                     : nullptr;
}

const TDCLine::TEnd* TDCLine::End(int end) const {
  return end == KyDCRectifier || end == KyDCInverter ? &ends_[static_cast<std::size_t>(end)]
                                                     : nullptr;
}

std::int16_t TDCLine::GetBridges(int end) const { return End(end) ? End(end)->Bridges : 0; }
void TDCLine::SetBridges(int end, std::int16_t bridges) {
  if (TEnd* e = End(end)) e->Bridges = bridges;
}
double TDCLine::GetCommutatingResistance(int end) const { return End(end) ? End(end)->Rc : 0; }
void TDCLine::SetCommutatingResistance(int end, double ohms) {
  if (TEnd* e = End(end)) e->Rc = static_cast<float>(ohms);
}
double TDCLine::GetCommutatingReactance(int end) const { return End(end) ? End(end)->Xc : 0; }
void TDCLine::SetCommutatingReactance(int end, double ohms) {
  if (TEnd* e = End(end)) e->Xc = static_cast<float>(ohms);
}
double TDCLine::GetBaseAC(int end) const { return End(end) ? End(end)->BaseAC : 0; }
void TDCLine::SetBaseAC(int end, double kV) {
  if (TEnd* e = End(end)) e->BaseAC = static_cast<float>(kV);
}
double TDCLine::GetRatio(int end) const { return End(end) ? End(end)->Ratio : 0; }
void TDCLine::SetRatio(int end, double ratio) {
  // Zero and negative ratios are caught by this test as well, so GetConverterBaseKV is not
  // multiplied by them after a set. A line whose ratio was never set still holds 0.
  if (TEnd* e = End(end)) e->Ratio = static_cast<float>(ratio < 0.01 ? 1.0 : ratio);
}
double TDCLine::GetTapStep(int end) const { return End(end) ? End(end)->Step : 0; }
void TDCLine::SetTapStep(int end, double step) {
  if (TEnd* e = End(end)) e->Step = static_cast<float>(step);
}

// Undoes the offset of the stored form. With a tap base of 0.9, a tap of 1.05 is stored as 1.05 -
// 0.9 + 1 = 1.15 and reads back as 1.15 + 0.9 - 1 = 1.05. With a base of 1 both forms agree.
double TDCLine::GetTap(int end) const {
  const TEnd* e = End(end);
  return e ? static_cast<double>(e->Tap) + e->TapBase - 1.0 : 0;
}
// Uses the tap base in force at the moment of the call, so set the base before the tap, its
// maximum and its minimum.
void TDCLine::SetTap(int end, double tap) {
  if (TEnd* e = End(end)) e->Tap = static_cast<float>(tap - e->TapBase + 1.0);
}
double TDCLine::GetTapMax(int end) const {
  const TEnd* e = End(end);
  return e ? static_cast<double>(e->TapMax) + e->TapBase - 1.0 : 0;
}
void TDCLine::SetTapMax(int end, double tap) {
  if (TEnd* e = End(end)) e->TapMax = static_cast<float>(tap - e->TapBase + 1.0);
}
double TDCLine::GetTapMin(int end) const {
  const TEnd* e = End(end);
  return e ? static_cast<double>(e->TapMin) + e->TapBase - 1.0 : 0;
}
void TDCLine::SetTapMin(int end, double tap) {
  if (TEnd* e = End(end)) e->TapMin = static_cast<float>(tap - e->TapBase + 1.0);
}
double TDCLine::GetTapBase(int end) const { return End(end) ? End(end)->TapBase : 0; }
void TDCLine::SetTapBase(int end, double base) {
  // The stored taps are not adjusted, so changing the base shifts the real tap and both limits by
  // the same amount. A stored 1.15 reads 1.05 at base 0.9 and 1.15 at base 1.
  if (TEnd* e = End(end)) e->TapBase = static_cast<float>(base);
}
double TDCLine::GetTapFactor(int end, int which) const {
  const TEnd* e = End(end);
  // The factor number is 1-based and maps to array index 0 or 1; any other number reads 0, and the
  // setter ignores it.
  return e && (which == 1 || which == 2) ? e->Factors[static_cast<std::size_t>(which - 1)] : 0;
}
void TDCLine::SetTapFactor(int end, int which, double value) {
  if (TEnd* e = End(end); e && (which == 1 || which == 2))
    e->Factors[static_cast<std::size_t>(which - 1)] = static_cast<float>(value);
}
double TDCLine::GetStoredTap(int end) const { return End(end) ? End(end)->Tap : 0; }
double TDCLine::GetStoredTapMax(int end) const { return End(end) ? End(end)->TapMax : 0; }
double TDCLine::GetStoredTapMin(int end) const { return End(end) ? End(end)->TapMin : 0; }
// Writes the stored forms directly, with no tap base involved. Passing real tap values here would
// be right only at a base of 1.
void TDCLine::SetStoredTaps(int end, double tap, double tapMax, double tapMin) {
  if (TEnd* e = End(end)) {
    e->Tap = static_cast<float>(tap);
    e->TapMax = static_cast<float>(tapMax);
    e->TapMin = static_cast<float>(tapMin);
  }
}
double TDCLine::GetAngleMax(int end) const { return End(end) ? End(end)->AngleMax : 0; }
void TDCLine::SetAngleMax(int end, double degrees) {
  if (TEnd* e = End(end)) e->AngleMax = static_cast<float>(degrees);
}
double TDCLine::GetAngleMin(int end) const { return End(end) ? End(end)->AngleMin : 0; }
void TDCLine::SetAngleMin(int end, double degrees) {
  if (TEnd* e = End(end)) e->AngleMin = static_cast<float>(degrees);
}
double TDCLine::GetConverterBaseKV(int end) const {
  const TEnd* e = End(end);
  // A primary base of 230 kV and a ratio of 0.5 give 115 kV. The product is taken in double so
  // that the two floats lose nothing further.
  return e ? static_cast<double>(e->BaseAC) * e->Ratio : 0;
}

std::int32_t TDCLine::GetMeasuringBusNumber(int end) const {
  return End(end) ? End(end)->MeasuringBusNumber : 0;
}
void TDCLine::SetMeasuringBusNumber(int end, std::int32_t number) {
  // Changes the number only. The bus reference is a separate field with its own setter, and
  // neither one updates the other.
  if (TEnd* e = End(end)) e->MeasuringBusNumber = number;
}
TBus* TDCLine::GetMeasuringBus(int end) const { return End(end) ? End(end)->MeasuringBus : nullptr; }
void TDCLine::SetMeasuringBus(int end, TBus* bus) {
  // A plain reference that the line does not own; whoever removes the bus has to clear or replace
  // it here.
  if (TEnd* e = End(end)) e->MeasuringBus = bus;
}
std::int32_t TDCLine::GetWindingFromNumber(int end) const {
  return End(end) ? End(end)->WindingFrom : 0;
}
std::int32_t TDCLine::GetWindingToNumber(int end) const { return End(end) ? End(end)->WindingTo : 0; }
std::int16_t TDCLine::GetWindingCircuit(int end) const {
  return End(end) ? End(end)->WindingCircuit : 0;
}
void TDCLine::SetWinding(int end, std::int32_t fromNumber, std::int32_t toNumber,
                         std::int16_t circuit) {
  // The three values identify one branch together and are set as a unit. The transformer reference
  // is not looked up here and keeps its previous value.
  if (TEnd* e = End(end)) {
    e->WindingFrom = fromNumber;
    e->WindingTo = toNumber;
    e->WindingCircuit = circuit;
  }
}
TTRLine* TDCLine::GetControllingTransformer(int end) const {
  return End(end) ? End(end)->Transformer : nullptr;
}
void TDCLine::SetControllingTransformer(int end, TTRLine* branch) {
  if (TEnd* e = End(end)) e->Transformer = branch;
}

// Replaces the two voltages and the current together, so they belong to one solution. The limit
// state, the compounded voltage, the angles and the flows are not touched.
void TDCLine::SetOperatingPoint(double vdcr, double vdci, double idc) {
  vdcr_ = vdcr;
  vdci_ = vdci;
  idc_ = idc;
}

double TDCLine::GetCapacitorReactance(int end) const {
  return End(end) ? End(end)->CapacitorReactance : 0;
}
void TDCLine::SetCapacitorReactance(int end, double value) {
  if (TEnd* e = End(end)) e->CapacitorReactance = static_cast<float>(value);
}

const std::string& TDCLine::GetGEBusName(int end) const {
  // The result is a reference, so an invalid end needs an object that outlives the call; a
  // temporary string would leave the caller with a dangling reference.
  static const std::string empty;
  return End(end) ? End(end)->GEBusName : empty;
}
void TDCLine::SetGEBusName(int end, std::string_view name) {
  if (TEnd* e = End(end)) e->GEBusName = std::string(name);
}
std::int32_t TDCLine::GetGEBusNumber(int end) const { return End(end) ? End(end)->GEBusNumber : 0; }
void TDCLine::SetGEBusNumber(int end, std::int32_t number) {
  if (TEnd* e = End(end)) e->GEBusNumber = number;
}

// ---------------------------------------------------------------------------------------
// Values by kind

namespace {

// Shared selection for the accessors below. Without a record the base value passed in is ignored.
// With present 120 and base 100, kind 1 gives 100, kind 2 gives 20, and any other kind gives 120.
double OfKind(int kind, double present, const TBCDCLine* record, double base) {
  if (!record) return present;
  if (kind == 1) return base;
  if (kind == 2) return present - base;
  return present;
}

}  // namespace

double TDCLine::GetSignedSetpointOf(int kind) const {
  // The base argument is evaluated before OfKind can test the record, so the null check has to
  // stand here as well; the accessors below repeat it for the same reason.
  return OfKind(kind, GetSignedSetpoint(), baseCase_, baseCase_ ? baseCase_->GetSignedSetpoint() : 0);
}
double TDCLine::GetSetpointMagOf(int kind) const {
  return OfKind(kind, setpointMag_, baseCase_, baseCase_ ? baseCase_->SetpointMag : 0);
}
double TDCLine::GetMinSetpointOf(int kind) const {
  return OfKind(kind, minSetpoint_, baseCase_, baseCase_ ? baseCase_->MinSetpoint : 0);
}
double TDCLine::GetMaxSetpointOf(int kind) const {
  return OfKind(kind, maxSetpoint_, baseCase_, baseCase_ ? baseCase_->MaxSetpoint : 0);
}
double TDCLine::GetTransmissionChargeOf(int kind) const {
  return OfKind(kind, transmissionCharge_, baseCase_,
                baseCase_ ? baseCase_->TransmissionCharge : 0);
}

double TDCLine::GetSetpointScale() const {
  const double base = GetDisplaySBase();
  // Turns the power base into amperes at the compounded voltage: a base of 100 MVA at 500 kV gives
  // 100 * 1000 / 500 = 200 A, so a 1000 A setpoint is 5 per unit. The test for zero above prevents
  // a division by zero before an operating point exists.
  if (mode_ == KyDCLineModeCurrent && compoundedVoltage_ != 0)
    return base * 1000.0 / compoundedVoltage_;
  return base;
}

// ---------------------------------------------------------------------------------------
// Transient-stability models

void TDCLine::CollectModelUsage(TTSModelUsage& usage) const {
  const int size = static_cast<int>(usage.ClassTable.size());
  for (int i = 0; i < tsModels_.GetCount(); ++i) {
    const TTSGenericObject* record = tsModels_.GetItem(i);
    const int id = record->KyModelID();
    // Model ids index the tables directly, and id 0 and ids beyond the class table are skipped.
    // Both count arrays must be at least as long as ClassTable, since only its size is checked.
    if (id < 1 || id >= size) continue;
    const auto at = static_cast<std::size_t>(id);
    usage.ClassTable[at] = record->ModelType();
    // The conditional picks one of the two count arrays and the increment then applies to that
    // array's entry, so each record is counted exactly once.
    ++(record->IsActive() ? usage.ActiveCounts : usage.InactiveCounts)[at];
  }
}

// ---------------------------------------------------------------------------------------
// Filters and linked objects

bool TDCLine::MeetsAreaZoneFilter() const {
  // A missing terminal counts as failing. The line can then still pass through its other end when
  // either end suffices, but not when both are required.
  const bool r = rectifier_ && rectifier_->MeetsAreaZoneFilter();
  const bool i = inverter_ && inverter_->MeetsAreaZoneFilter();
  return BranchAreaZoneEitherEnd ? (r || i) : (r && i);
}

bool TDCLine::MeetsFilter(const TKyObject* filter, bool flag) const {
  // An object of a related kind, or an advanced filter of a related kind, is met through
  // either terminal.
  if (const TKyObjectClass* related = KyRelatedFilterClass(*this, filter)) {
    static constexpr std::string_view kByTerminal[] = {
        "TBus",     "TSubstation",    "TSuperbus",       "TArea",  "TZone",
        "TGen",     "TBusLoad",       "TSwitchedSHunt",  "TInjectionGroup",
        "TTRLine",  "TMSLine",        "TMultiTerminalDC", "TOwnerObject"};
    for (std::string_view name : kByTerminal) {
      // A related class that matches none of these names falls out of the loop and is left to the
      // inherited test at the end.
      if (!DCLineIsOfClassNamed(*related, name)) continue;
      if (!rectifier_ || !inverter_) return false;
      // The identity test lets a terminal bus used as the filter match directly, without asking
      // the bus whether it meets itself.
      auto meets = [&](const TBus* bus) { return filter == bus || bus->MeetsFilter(filter, flag); };
      return meets(rectifier_) || meets(inverter_);
    }
  }
  if (!rectifier_ || !inverter_) return false;
  return TKyBranchDataObject::MeetsFilter(filter, flag);
}

int TDCLine::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                     std::vector<TKyObject*>& objects) const {
  if (!rectifier_ || !inverter_) return 0;
  // The caller's vector may already hold objects, so the result is the growth from this size and
  // not the final size.
  const std::size_t before = objects.size();
  auto add = [&](TKyObject* object) {
    // Missing groups arrive here as null and are dropped, and a null filter accepts every object.
    if (!object || (filter && !object->MeetsFilter(filter, true))) return;
    objects.push_back(object);
  };
  // The group of each terminal, the inverter's only when it differs.
  auto addGroups = [&](auto groupOf) {
    TKyObject* first = groupOf(rectifier_);
    TKyObject* second = groupOf(inverter_);
    add(first);
    // Two terminals in the same area, zone or other group add that group once.
    if (second != first) add(second);
  };
  if (DCLineIsOfClassNamed(cls, "TBus")) {
    add(rectifier_);
    add(inverter_);
  } else if (DCLineIsOfClassNamed(cls, "TSubstation")) {
    addGroups([](TBus* b) -> TKyObject* { return b->GetSubstation(); });
  } else if (DCLineIsOfClassNamed(cls, "TSuperbus")) {
    addGroups([](TBus* b) -> TKyObject* { return b->GetSuperBus(); });
  } else if (DCLineIsOfClassNamed(cls, "TArea")) {
    addGroups([](TBus* b) -> TKyObject* { return b->GetArea(); });
  } else if (DCLineIsOfClassNamed(cls, "TZone")) {
    addGroups([](TBus* b) -> TKyObject* { return b->GetZone(); });
  } else if (DCLineIsOfClassNamed(cls, "TOwnerObject")) {
    addGroups([](TBus* b) -> TKyObject* { return b->GetOwner(); });
  } else {
    static constexpr std::string_view kAtTerminals[] = {
        "TGen", "TBusLoad", "TSwitchedSHunt", "TInjectionGroup", "TTRLine", "TMSLine",
        "TMultiTerminalDC"};
    for (std::string_view name : kAtTerminals) {
      if (!DCLineIsOfClassNamed(cls, name)) continue;
      for (const TBus* bus : {rectifier_, inverter_}) {
        std::vector<TKyObject*> linked;
        bus->GetLinkedObjectsOfClass(cls, filter, linked);
        // The bus has already applied the filter, so its results bypass the add helper. The lists
        // of the two terminals are joined as they come, without comparing one against the other.
        objects.insert(objects.end(), linked.begin(), linked.end());
      }
      // Stops at the first matching name, so a class that descends from several names in the list
      // is not collected repeatedly.
      break;
    }
  }
  return static_cast<int>(objects.size() - before);
}

int TDCLine::CheckValidity(int mode, std::uint16_t fieldType, int location,
                           std::string& reason) const {
  const int inherited = TKyBranchDataObject::CheckValidity(mode, fieldType, location, reason);
  // An inherited refusal is passed on with its own code and reason; the status of the line matters
  // only after that check has succeeded.
  if (inherited <= 0) return inherited;
  // Base-case values are judged by the snapshot's mode, because the line may have been opened or
  // closed since. Without a snapshot, mode 1 falls back to the present status. Only open or closed
  // is tested here, not the connection of the buses that IsInService also requires.
  const bool valid = mode == 1 && baseCase_ ? baseCase_->Mode != KyDCLineModeBlocked : !IsOpen();
  if (valid) return 1;
  reason = "DC line is not in-service";
  return 0;
}

}  // namespace ky
