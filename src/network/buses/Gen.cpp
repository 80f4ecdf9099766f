// The generator: construction, setpoints, copies, identity, moves, merging, base change,
// owners, the record of the native case file and the generator chain of a bus.
//
// The record (after the element part and the reserve offer part) holds, in this order,
// with the first version that has an item (the KyGenVersion... constants):
//   bus number, regulated bus number (int32 each); the ID (one character before 35, then a
//   length byte and two characters); flag byte A (41); the fuel type (41, A bit 1; the old
//   fuel codes before 65); the memo (63-64, A bit 8); flag byte B (63) with variable O&M
//   (B bit 1), unit type (B bit 2), extra O&M, extra fuel cost and cost multiplier (87, B
//   bits 4-6) and the unit-commitment record (107, B bit 7); MW, Mvar, Mvar max, Mvar min,
//   voltage setpoint, MVA base, MW max, MW min; the temporary-limit flag and the saved
//   limits (83); the status byte (status + 8 with MW-limit enforcement, else + 4); the
//   impedance and step data (all five before 41, else those whose A bit 2-6 is set);
//   RMPCT; the capability curve (6); cost coefficients, fuel cost, participation factor,
//   AGC, a legacy marker, ramp limits, AVR (8); a reserved word, the cost model and the
//   bid curve (10); OPF MW control (21); a length byte with fixed cost and post-contingency
//   AGC (9); the owners (12; four without a count in 12-13; int16 percentages before 93);
//   the make-up MW (43); the compensation reactance and mode (44); the own area and zone
//   (53; int16 before 173); flag byte C and a reserved byte (111); the second
//   participation factor (114); a GE record (123, C bit 5); the wind control mode and power
//   factor (210); the labels.
// Bits of A: 1 fuel type not 0, 2-6 GenZR not 0, GenZX not 1, GenStepR not 0, GenStepX not
// 0, GenStepTap not 1; 7 OPF fast start; 8 (64 and older) a memo. Bits of C: 1-4 the OPF
// state bits 3-6, 5 GE record, 6 wind control mode 3.
// The writer writes an item for a version only where the reader of that version reads it,
// so a record written for an older version reads back in that version. Text is
// Windows-1252 in the record.

#include "network/TSResultInput.h"
#include "network/buses/Gen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/Windows1252Text.h"
#include "network/buses/Bus.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/ElementRecordReader.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenTSModels.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/OwnerObject.h"

namespace ky {

namespace {

void GenSetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

bool GenBit(std::uint8_t flags, int bit) { return ((flags >> (bit - 1)) & 1U) != 0; }

void SetBit(std::uint8_t& flags, int bit, bool on) {
  const auto mask = static_cast<std::uint8_t>(1U << (bit - 1));
  flags = static_cast<std::uint8_t>(on ? (flags | mask) : (flags & ~mask));
}

// Fuel codes of files older than 65, and back.
std::uint8_t OldToNewFuelCode(std::uint8_t code) {
  switch (code) {
    case 2: return 7;
    case 3: return 4;
    case 4: return 5;
    case 5: return 8;
    case 6: return 2;
    case 7: return 10;
    case 8: return 12;
    case 9: return 14;
    default: return code;
  }
}

std::uint8_t NewToOldFuelCode(std::uint8_t code) {
  switch (code) {
    case 2:
    case 6:
    case 9: return 6;
    case 3:
    case 11:
    case 13:
    case 14: return 9;
    case 4: return 3;
    case 5: return 4;
    case 7: return 2;
    case 8: return 5;
    case 10: return 7;
    case 12: return 8;
    default: return code;
  }
}

// A compensation reactance of magnitude at most 0.0001 becomes +-0.0001.
float ClampLDCX(float value) {
  if (std::fabs(value) <= 0.0001F) return value < 0 ? -0.0001F : 0.0001F;
  return value;
}

bool GenFitsInt16(std::int32_t value) {
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

std::string GenOneCharacterIDs(const TBus& bus) {
  static constexpr std::string_view kSpare = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string ids;
  for (const TGen* gen : bus.Generators()) {
    const std::string trimmed = TrimBlank(Utf8ToWindows1252(gen->GetID()).substr(0, 2));
    char id = trimmed.empty() ? ' ' : trimmed[0];
    if (ids.find(id) != std::string::npos)
      for (const char spare : kSpare)
        if (ids.find(spare) == std::string::npos) {
          id = spare;
          break;
        }
    ids += id;
  }
  return ids;
}

std::uint8_t GenFuelTypeReadBack(std::uint8_t fuelType, int version) {
  if (version < KyGenVersionFlagsA) return 0;
  return version < KyGenVersionNewFuelCodes ? OldToNewFuelCode(NewToOldFuelCode(fuelType)) : fuelType;
}

// ---------------------------------------------------------------------------------------
// Unit commitment record and descriptor

bool TGenUC::IsAllDefault() const {
  return ColdStartTime == 0 && MinDownTime == 0 && MinUpTime == 0 && StartUpCostCold == 0 &&
         StartUpCostWarm == 0 && ShutDownCost == 0 && Flags == 0;
}

const TTSResultInputClass* TGenClass::TSResultInputClass() const { return &TTSGenResultInputClass(); }

std::string TGenClass::objectName() const { return "Gen"; }

std::u16string TGenClass::objectNamePretty() const {
  std::u16string name = GetObjectNameCaption("Gen");
  return name.empty() ? std::u16string(u"Generator") : name;
}

bool TGenClass::IsNetworkElement() const { return true; }

bool TGenClass::LinksToOwners() const { return true; }

const TGenClass& TGen::StaticClass() {
  static const TGenClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TGen";
    spec.Parent = &TPSShuntObjectWithOPFReserve::StaticClass();
    spec.Fields = GenFieldRows();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TGen::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Construction and destruction

TGen::TGen() {
  InitDefaults();
  EnsureOwnerList();
  InitExtraData();
}

TGen::TGen(std::string_view id, TBus* bus, TBus* regBus, std::uint8_t status, float mwMin,
           float mwMax, float mvarMin, float mvarMax, float voltSetpoint, float mvar, float mw)
    : TPSShuntObjectWithOPFReserve(bus, id, bus ? bus->GetAreaNum() : 0,
                                   bus ? bus->GetZoneNum() : 0) {
  InitDefaults();
  RegisterWithRegBus(regBus ? regBus : bus);
  ApplySetpoints(status, mwMin, mwMax, mvarMin, mvarMax, voltSetpoint, mvar, mw);
  costMultiplier_ = 1;
  parFac2_ = -1;
  SetOPFStateBit(KyGenOPFBitConstructed, true);
  windMode_ = KyGenWindNone;
  SetWindPowerFactor(1.0);
  InitExtraData();
}

TGen::TGen(std::string_view id, TBus* bus, std::uint8_t status, float mwMin, float mwMax,
           float mvarMin, float mvarMax, float voltSetpoint, float mvar, float mw)
    : TGen(id, bus, nullptr, status, mwMin, mwMax, mvarMin, mvarMax, voltSetpoint, mvar, mw) {}

TGen::~TGen() {
  BeforeDestruction();
  UnregisterFromRegBus();
  TGenBid::FreeGenBidList(bid_);
  TGenBid::FreeGenBidList(parked_[0]);
  TGenBid::FreeGenBidList(parked_[1]);
}

void TGen::InitDefaults() {
  costModel_ = KyGenCostNone;
  voltSet_ = 1.0F;
}

void TGen::RegisterWithRegBus(TBus* bus) {
  regBus_ = bus;
  if (bus) bus->RegisterRegulator(this);
}

void TGen::UnregisterFromRegBus() {
  if (regBus_) regBus_->UnregisterRegulator(this);
  regBus_ = nullptr;
}

TDeviceOwnerList& TGen::EnsureOwnerList() {
  if (!owners_) {
    TDeviceOwnerList::NoteOwnershipChanged();
    owners_ = std::make_unique<TDeviceOwnerList>();
  }
  return *owners_;
}

// ---------------------------------------------------------------------------------------
// Setpoints

void TGen::ApplySetpoints(std::uint8_t status, float mwMin, float mwMax, float mvarMin,
                          float mvarMax, float voltSetpoint, float mvar, float mw) {
  mw_ = mw;
  mwDispatchTarget_ = mw;
  workingMW1_ = mw;
  workingMW2_ = 0;
  mwDeviation_ = 0;
  mvar_ = mvar;
  SetMvarMax(mvarMax);
  SetMvarMin(mvarMin);
  SetMWMax(mwMax);
  SetMWMin(mwMin);
  rampUp_ = -1;
  rampDown_ = -1;
  SetVoltSetpoint(voltSetpoint);
  SetStatus(status);
  io_[1] = 10;
  io_[2] = 0.01F;
  SetFuelCost(false, 1);
  avr_ = 1;
  atVarLimit_ = 0;
  mvaBase_ = 100;
  impedance_[1] = 1;
  impedance_[4] = 1;
  rmpct_ = 100;
  useCapCurve_ = 0;
  lpMW_ = 1;
  ctgMakeUpGen_ = -1;
  xLDCRCC_ = ClampLDCX(0);
  useLDCRCC_ = 0;
  TGenBid::FreeGenBidList(bid_);
  postCTGPreventAGC_ = 0;
}

// ---------------------------------------------------------------------------------------
// Status, output and limits

void TGen::SetStatus(std::uint8_t status) {
  status_ = status;
  if (GetBus() && ControlArea())
    if (TPowerSystem* ownerCase = GetCase()) ownerCase->SetTopologyChanged(true);
}

bool TGen::IsOnline(bool allowFastStart) const {
  const TBus* bus = GetBus();
  if (bus && !bus->IsConnected()) return false;
  return status_ == 1 || (allowFastStart && GetOPFFastStart());
}

double TGen::GetMW(bool ignoreStatus) const {
  if (!ignoreStatus && !IsOnline(false)) return 0;
  if (const TPowerSystem* ownerCase = GetCase(); ownerCase && ownerCase->GetSysFreqModel() != 0)
    return static_cast<double>(IsOnline(false) ? mw_ : 0.0F) - mwDeviation_;
  return mw_;
}

float TGen::GetMWSetpoint() const { return IsOnline(false) ? mw_ : 0.0F; }

void TGen::SetMW(float mw) {
  mw_ = mw;
  UpdateReactiveLimits();
}

double TGen::GetMvar(bool ignoreStatus) const {
  return (ignoreStatus || IsOnline(false)) ? mvar_ : 0.0;
}

void TGen::SetMvarMax(float value) {
  if (atVarLimit_ && mvarMax_ == mvarMin_ && value != mvarMax_) atVarLimit_ = 0;
  mvarMax_ = value;
}

void TGen::SetMvarMin(float value) {
  if (atVarLimit_ && mvarMax_ == mvarMin_ && value != mvarMin_) atVarLimit_ = 0;
  mvarMin_ = value;
}

void TGen::SetUsingTempLimit(bool on) {
  if (!usingTempLimit_ && on) {
    mwOrgMax_ = mwMax_;
    mwOrgMin_ = mwMin_;
  } else if (usingTempLimit_ && !on) {
    mwMax_ = mwOrgMax_;
    mwMin_ = mwOrgMin_;
  }
  usingTempLimit_ = on ? 1 : 0;
}

bool TGen::IsUsingTempLimit() const {
  return usingTempLimit_ != 0 && (mwOrgMax_ != mwMax_ || mwOrgMin_ != mwMin_);
}

std::array<float, 2> TGen::ReactiveLimitsAt(float mw) {
  double lo = mvarMin_;
  double hi = mvarMax_;
  if (windMode_ == KyGenWindBoundaryPF) {
    double q = std::tan(std::acos(std::fabs(windPF_))) * mw_;
    if (q >= 0 && q < 0.002)
      q = 0.002;
    else if (q < 0 && q > -0.002)
      q = -0.002;
    hi = q;
    lo = -q;
  } else if (windMode_ == KyGenWindConstantPF) {
    const double q = std::tan(std::acos(windPF_)) * mw_;
    hi = q;
    lo = q;
    mvar_ = static_cast<float>(q);
  } else {
    if (useCapCurve_ && capCurve_ && !capCurve_->Empty()) {
      const int count = capCurve_->Count();
      int upper = 0;
      while (upper < count && capCurve_->GetItem(upper)->GetMW() <= mw) ++upper;
      if (upper >= count) {
        const TGenVarLim* last = capCurve_->GetItem(count - 1);
        hi = last->GetMvarMax();
        lo = last->GetMvarMin();
      } else if (upper == 0) {
        const TGenVarLim* first = capCurve_->GetItem(0);
        hi = first->GetMvarMax();
        lo = first->GetMvarMin();
      } else {
        const TGenVarLim* a = capCurve_->GetItem(upper - 1);
        const TGenVarLim* b = capCurve_->GetItem(upper);
        const double span = static_cast<double>(b->GetMW()) - a->GetMW();
        const double t = span != 0 ? (mw - a->GetMW()) / span : 0.0;
        hi = a->GetMvarMax() + t * (static_cast<double>(b->GetMvarMax()) - a->GetMvarMax());
        lo = a->GetMvarMin() + t * (static_cast<double>(b->GetMvarMin()) - a->GetMvarMin());
      }
    }
    if (windMode_ == KyGenWindFollowMinMvar) {
      hi = lo;
      mvar_ = static_cast<float>(lo);
    }
  }
  return {static_cast<float>(lo), static_cast<float>(hi)};
}

void TGen::UpdateReactiveLimits() {
  const std::array<float, 2> limits = ReactiveLimitsAt(mw_);
  SetMvarMin(limits[0]);
  SetMvarMax(limits[1]);
  if (windMode_ != KyGenWindConstantPF && windMode_ != KyGenWindFollowMinMvar) return;
  // A unit that holds its power factor leaves the group that shares the regulation of its
  // regulated bus: the group chooses its master again.
  TBus* regulated = GetRegBus() ? GetRegBus() : GetBus();
  if (regulated && regulated->GetZBRHead()) regulated = regulated->GetZBRHead();
  if (!regulated || regulated->RegulatingBuses().empty()) return;
  regulated->AssignRegulationMaster();
  if (TPowerSystem* ownerCase = GetCase()) ownerCase->SetRegulationChanged(true);
}

// ---------------------------------------------------------------------------------------
// Capability curve

void TGen::AddCapabilityPoint(float mvarA, float mvarB, float mw) {
  if (!capCurve_) capCurve_ = std::make_unique<TGenVarLimList>();
  capCurve_->AddPoint(this, mw, mvarA, mvarB);
}

void TGen::ClearCapabilityCurve() { capCurve_.reset(); }

int TGen::CapabilityPointCount() const { return capCurve_ ? capCurve_->Count() : 0; }

// ---------------------------------------------------------------------------------------
// Voltage control

void TGen::SetVoltSetpoint(float value) {
  if (!(value > 0)) return;
  voltSet_ = value;
  if (TBus* bus = GetBus(); bus && bus->GetBusTypeCode() == KyBusTypeSlack)
    bus->SetVoltPolar(value, bus->GetAngleRad());
}

void TGen::SetRegBus(TBus* bus) {
  UnregisterFromRegBus();
  RegisterWithRegBus(bus);
}

void TGen::SetLDCX(float value) {
  value = ClampLDCX(value);
  xLDCRCC_ = value;
  if (const TBus* bus = GetBus())
    for (TGen* gen : bus->Generators())
      if (gen) gen->xLDCRCC_ = value;
}

void TGen::SetWindControlMode(std::uint8_t mode) {
  windMode_ = mode;
  if (mode >= KyGenWindBoundaryPF && mode <= KyGenWindFollowMinMvar) UpdateReactiveLimits();
}

void TGen::SetWindPowerFactor(double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 0.01))
    value = value < 0 ? -0.01 : 0.01;
  else if (magnitude > 1)
    value = value < 0 ? -1.0 : 1.0;
  windPF_ = value;
  UpdateReactiveLimits();
}

// ---------------------------------------------------------------------------------------
// OPF state and costs

void TGen::SetOPFStateBit(int bit, bool on) { SetBit(opfStateBits_, bit, on); }

void TGen::SetCostModel(std::uint8_t model) {
  costModel_ = model;
  if (model == KyGenCostPiecewiseLinear && !bid_)
    bid_ = new TGenBid(this, mwMin_, fuelCost_ * io_[1], nullptr);
}

void TGen::SetFuelCost(bool rescale, float value) {
  if (rescale && std::fabs(value - fuelCost_) > 0.0001F && fuelCost_ != 0) {
    const double ratio = static_cast<double>(value) / fuelCost_;
    for (TGenBid* head : {bid_, parked_[0], parked_[1]})
      for (TGenBid* p = head; p; p = p->Next())
        p->SetPrice(static_cast<float>(p->GetStoredPrice() * ratio));
  }
  fuelCost_ = value;
}

TGenUC& TGen::EnsureUC() {
  if (!uc_) uc_ = std::make_unique<TGenUC>();
  return *uc_;
}

bool TGen::HasUCData() const { return uc_ && !uc_->IsAllDefault(); }

// ---------------------------------------------------------------------------------------
// Copies, keys and identity

void TGen::AssignData(const TKyObject& source) {
  const auto* s = dynamic_cast<const TGen*>(&source);
  if (!s || s == this) return;
  SetIDText(s->GetID());
  mvar_ = s->mvar_;
  status_ = s->status_;
  statusChanged_ = s->statusChanged_;
  voltSet_ = s->voltSet_;
  SetMvarMax(s->mvarMax_);
  SetMvarMin(s->mvarMin_);
  workingMW1_ = s->workingMW1_;
  parFac_ = s->parFac_;
  parFac2_ = s->parFac2_;
  postCTGPreventAGC_ = s->postCTGPreventAGC_;
  mwMax_ = s->mwMax_;
  mwMin_ = s->mwMin_;
  mwOrgMax_ = s->mwOrgMax_;
  mwOrgMin_ = s->mwOrgMin_;
  usingTempLimit_ = s->usingTempLimit_;
  rampUp_ = s->rampUp_;
  rampDown_ = s->rampDown_;
  SetCostModel(s->costModel_);
  io_ = s->io_;
  variableOM_ = s->variableOM_;
  extraOMCost_ = s->extraOMCost_;
  extraFuelCost_ = s->extraFuelCost_;
  costMultiplier_ = s->costMultiplier_;
  SetFuelCost(false, s->fuelCost_);
  lossSensitivity_ = s->lossSensitivity_;
  enforceMWLimits_ = s->enforceMWLimits_;
  agc_ = s->agc_;
  avr_ = s->avr_;
  atVarLimit_ = s->atVarLimit_;
  mw_ = s->mw_;
  mwDispatchTarget_ = s->mwDispatchTarget_;
  mwDeviation_ = s->mwDeviation_;
  ctgMakeUpGen_ = s->ctgMakeUpGen_;
  useLDCRCC_ = s->useLDCRCC_;
  xLDCRCC_ = s->xLDCRCC_;
  workingMW2_ = s->workingMW2_;
  capCurve_.reset();
  if (s->capCurve_ && !s->capCurve_->Empty()) {
    capCurve_ = std::make_unique<TGenVarLimList>();
    for (int i = 0; i < s->capCurve_->Count(); ++i) {
      const TGenVarLim* p = s->capCurve_->GetItem(i);
      capCurve_->AddPoint(this, p->GetMW(), p->GetMvarMin(), p->GetMvarMax());
    }
  }
  useCapCurve_ = s->useCapCurve_;
  mvaBase_ = s->mvaBase_;
  impedance_ = s->impedance_;
  rmpct_ = s->rmpct_;
  if (s->owners_ && !s->owners_->Empty()) CopyOwnerList(*s->owners_, EnsureOwnerList());
  TPSShuntObjectWithOPFReserve::AssignData(source);
}

std::string TGen::whoAmI(int style, int width) const {
  const TBus* bus = GetBus();
  if (const TPowerSystem* ownerCase = GetCase();
      ownerCase && ownerCase->GetConsolidationState() != 0 && GetOriginalBus())
    bus = GetOriginalBus();
  std::string text = bus ? bus->whoAmI(style, width) : std::string("0");
  return text + " #" + TrimBlank(GetID());
}

TGen* TGen::FindByDescription(std::string& text, TPowerSystem* inCase) {
  text = AsciiUpperText(text);
  if (!inCase) return nullptr;
  const std::size_t hash = text.find('#');
  std::string busText(TrimBlankView(std::string_view(text).substr(0, hash)));
  // The bus description's style from its shape, as the bus reads it.
  int style = 1;
  if (const std::size_t open = busText.find('('); open != std::string::npos)
    style = (open > 0 && busText[0] >= '0' && busText[0] <= '9') ? 3 : 2;
  TBus* bus = TBus::FindByDescription(busText, style, inCase);
  if (!bus) return nullptr;
  if (hash == std::string::npos)
    return bus->Generators().empty() ? nullptr : bus->Generators().front();
  return BusFindGen(*bus, std::string_view(text).substr(hash + 1, 2));
}

TKyObject* TGen::FindByDescription(std::string& text, TKyObject*& found,
                                   IKyObjectDataModel* model) const {
  auto* inCase = dynamic_cast<TPowerSystem*>(model);
  if (!inCase) inCase = GetCase();
  found = FindByDescription(text, inCase);
  return found;
}

TGen* TGen::FindSameInCase(const TPowerSystem& otherCase) const {
  return otherCase.GetGenByBusAndID(GetBusNumber(), GetID());
}

std::int32_t TGen::GetAreaNumber() const {
  if (GetAreaNum() != 0) return GetAreaNum();
  return GetBus() ? GetBus()->GetAreaNum() : 0;
}

// ---------------------------------------------------------------------------------------
// Consolidation and moves

bool TGen::MoveToConsolidatedBus(bool remember) {
  bool moved = false;
  TBus* bus = GetBus();
  if (TBus* target = bus ? bus->GetRepresentativeBus() : nullptr; target && target != bus) {
    if (remember) {
      SetOriginalBus(bus);
      SetOriginalID(GetID());
    }
    BusUnlinkGen(*bus, this);
    SetIDText(BusGetUniqueGenID(*target, GetID()));
    SetBus(target);
    BusAddGen(*target, this);
    moved = true;
  }
  if (TBus* target = regBus_ ? regBus_->GetRepresentativeBus() : nullptr;
      target && target != regBus_) {
    if (remember) SetOriginalRegBus(regBus_);
    SetRegBus(target);
    moved = true;
  }
  return moved;
}

bool TGen::RestoreOriginalBus() {
  bool moved = false;
  TBus* original = GetOriginalBus();
  if (original && original != GetBus()) {
    if (TBus* present = GetBus()) BusUnlinkGen(*present, this);
    SetIDText(GetOriginalID());
    SetBus(original);
    BusAddGen(*original, this);
    moved = true;
  }
  if (TBus* originalReg = GetOriginalRegBus(); originalReg && originalReg != regBus_) {
    SetRegBus(originalReg);
    moved = true;
  }
  return moved;
}

bool TGen::MoveToBus(TBus* bus, TBus* newRegBus) {
  if (!bus) return false;
  TBus* old = GetBus();
  if (old == bus) return true;
  if (old) BusUnlinkGen(*old, this);
  if (newRegBus)
    SetRegBus(newRegBus);
  else if (regBus_ == old)
    SetRegBus(bus);
  // An ID taken at the new bus would leave the unit outside every chain.
  if (BusFindGen(*bus, GetID())) SetIDText(BusGetUniqueGenID(*bus, GetID()));
  SetBus(bus);
  BusAddGen(*bus, this);
  return true;
}

// ---------------------------------------------------------------------------------------
// Combining and base change

void TGen::MergeInto(TGen& target) const {
  if (&target == this) return;
  target.mwMax_ += mwMax_;
  target.mvaBase_ += mvaBase_;
  if (mwMin_ > 0 || target.mwMin_ > 0)
    target.mwMin_ = std::min(target.mwMin_, mwMin_);
  else
    target.mwMin_ += mwMin_;
  target.mvarMax_ += mvarMax_;
  if (mvarMin_ <= 0 && target.mvarMin_ <= 0)
    target.mvarMin_ += mvarMin_;
  else
    target.mvarMin_ = std::min(target.mvarMin_, mvarMin_);
  target.SetMW(static_cast<float>(target.GetMW(false) + GetMW(false)));
  target.mvar_ += mvar_;
  target.rmpct_ += rmpct_;
}

void TGen::RescaleToBase(double oldBase, double newBase) {
  if (!(oldBase > 0) || !(newBase > 0)) return;
  const double f = oldBase / newBase;
  auto scale = [f](float& value) { value = static_cast<float>(value * f); };
  // Negative values of these mean "none" and stay as they are.
  if (ctgMakeUpGen_ >= 0) scale(ctgMakeUpGen_);
  if (rampUp_ >= 0) scale(rampUp_);
  if (rampDown_ >= 0) scale(rampDown_);
  scale(mvar_);
  scale(mwMax_);
  scale(mwMin_);
  scale(mwOrgMax_);
  scale(mwOrgMin_);
  scale(mvarMax_);
  scale(mvarMin_);
  scale(mw_);
  scale(lpOrgMW_);
  xLDCRCC_ = ClampLDCX(static_cast<float>(xLDCRCC_ * newBase / oldBase));
  TGenBid::RescaleChainToBase(bid_, oldBase, newBase);
  if (capCurve_) capCurve_->RescaleToBase(oldBase, newBase);
  RescaleReserveToBase(oldBase, newBase);
}

// ---------------------------------------------------------------------------------------
// Owners

namespace {

std::int32_t BusOwnerNumber(const TBus* bus) { return bus ? bus->GetOwnerNum() : 0; }

}  // namespace

bool TGen::HasDefaultOwner() const {
  if (!owners_ || owners_->Empty()) return true;
  return owners_->Count() == 1 && std::as_const(*owners_).GetItem(0)->Number == BusOwnerNumber(GetBus());
}

int TGen::OwnerCount() const { return HasDefaultOwner() ? 1 : owners_->Count(); }

TOwnerObject* TGen::GetOwner(int i) const {
  if (HasDefaultOwner()) return (i == 1 && GetBus()) ? GetBus()->GetOwner() : nullptr;
  const TDeviceOwner* entry = std::as_const(*owners_).GetItem(i - 1);
  if (!entry || entry->Number == 0) return nullptr;
  if (entry->Owner) return entry->Owner;
  // Not resolved yet: the bus's owner when it carries that number.
  TOwnerObject* busOwner = GetBus() ? GetBus()->GetOwner() : nullptr;
  return busOwner && busOwner->GetNumber() == entry->Number ? busOwner : nullptr;
}

std::int32_t TGen::GetOwnerNumber(int i) const {
  if (HasDefaultOwner()) return i == 1 ? BusOwnerNumber(GetBus()) : 0;
  const TDeviceOwner* entry = std::as_const(*owners_).GetItem(i - 1);
  return entry ? entry->Number : 0;
}

float TGen::GetOwnerPercent(int i) const {
  if (HasDefaultOwner()) return i == 1 ? 100.0F : 0.0F;
  const TDeviceOwner* entry = std::as_const(*owners_).GetItem(i - 1);
  return entry ? entry->Percent : 0.0F;
}

bool TGen::SetOwner(int i, std::int32_t number) {
  if (number > std::numeric_limits<std::int16_t>::max()) return false;
  TDeviceOwnerList& list = EnsureOwnerList();
  const TBus* bus = GetBus();
  if (number <= 0) {
    list.Delete(i - 1);
    if (list.Count() == 1 && list.GetItem(0)->Number == BusOwnerNumber(bus)) list.Clear();
    return true;
  }
  TOwnerObject* busOwner = bus ? bus->GetOwner() : nullptr;
  TOwnerObject* owner = busOwner && busOwner->GetNumber() == number ? busOwner : nullptr;
  const auto number16 = static_cast<std::int16_t>(number);
  if (i == 0) i = list.Count() + 1;
  if (i > list.Count()) {
    if (i == 1) {
      list.Add(owner, -1, 100, number16);
    } else {
      if (list.Empty() && GenFitsInt16(BusOwnerNumber(bus)))
        list.Add(busOwner, -1, 100, static_cast<std::int16_t>(BusOwnerNumber(bus)));
      list.Add(owner, -1, 0, number16);
    }
  } else {
    TDeviceOwner* entry = list.GetItem(i - 1);
    entry->Number = number16;
    entry->Owner = owner;
  }
  return true;
}

bool TGen::AddOwner(std::int32_t number, float percent) {
  if (number <= 0 || !SetOwner(0, number)) return false;
  SetOwnerPercent(owners_->Count(), percent);
  return true;
}

void TGen::SetOwnerName(int i, std::string_view name) {
  const std::string_view trimmed = TrimBlankView(name);
  if (trimmed.empty()) return;
  if (TOwnerObject* owner = GetOwner(i)) owner->SetName(trimmed);
}

void TGen::SetOwnerPercent(int i, float percent) {
  if (owners_) {
    if (TDeviceOwner* entry = owners_->GetItem(i - 1)) entry->Percent = percent;
  }
  RegisterWithOwners(false);
  RegisterWithOwners(true);
}

void TGen::RegisterWithOwners(bool add) {
  if (HasDefaultOwner()) {
    if (TOwnerObject* owner = GetBus() ? GetBus()->GetOwner() : nullptr) {
      if (add)
        owner->AddDevice(this);
      else
        owner->RemoveDevice(this);
    }
    return;
  }
  for (int i = 1; i <= owners_->Count(); ++i) {
    TOwnerObject* owner = GetOwner(i);
    if (!owner) continue;
    if (add && owners_->GetItem(i - 1)->Percent > 0)
      owner->AddDevice(this);
    else
      owner->RemoveDevice(this);
  }
}

double TGen::OwnerShare(const TOwnerObject* owner) const {
  if (HasDefaultOwner()) return owner && GetBus() && owner == GetBus()->GetOwner() ? 1.0 : 0.0;
  return owners_->GetShareOf(owner);
}

void TGen::ClearOwners() {
  if (owners_) TDeviceOwnerList::NoteOwnershipChanged();
  owners_.reset();
}

void TGen::DeleteOwnerEntry(int i) {
  if (owners_) owners_->Delete(i - 1);
}

bool TGen::AnyOwnerFlag() const {
  for (int i = 1; i <= OwnerCount(); ++i)
    if (const TOwnerObject* owner = GetOwner(i); owner && owner->GetShown()) return true;
  return false;
}

bool TGen::MeetsOwnerFilter() const {
  // Without any known owner object there is nothing to filter by.
  bool anyOwner = false;
  for (int i = 1; i <= OwnerCount() && !anyOwner; ++i) anyOwner = GetOwner(i) != nullptr;
  return !anyOwner || AnyOwnerFlag();
}

void TGen::GetFilterOwners(std::vector<TKyObject*>& owners) const {
  for (int i = 1; i <= OwnerCount(); ++i)
    if (TOwnerObject* owner = GetOwner(i)) owners.push_back(owner);
}

// ---------------------------------------------------------------------------------------
// Case stream: writing

bool TGen::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  TKyMemoryStream buffer;
  if (!WriteElementAndReserveRecord(buffer, version, errorText)) return false;
  if (!WriteRecord(buffer, version, errorText)) return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, "Generator record");
}

bool TGen::WriteRecord(TKyStream& out, int version, std::string* errorText) const {
  TElementRecordWriter w(out, errorText,
                         "Generator record of bus " + std::to_string(GetBusNumber()) + " #" +
                             TrimBlank(GetID()));

  // 1-3: buses and ID.
  w.Put(static_cast<std::int32_t>(GetBusNumber()));
  w.Put(static_cast<std::int32_t>(regBus_ ? regBus_->GetBusNum() : 0));
  const std::string id = Utf8ToWindows1252(GetID()).substr(0, 2);
  if (version < KyGenVersionIDString) {
    // Unique at the bus, so that no unit reads back over another.
    const std::string trimmed = TrimBlank(id);
    char one = trimmed.empty() ? ' ' : trimmed[0];
    if (const TBus* bus = GetBus()) {
      const auto& units = bus->Generators();
      const auto at = std::find(units.begin(), units.end(), this);
      if (at != units.end()) one = GenOneCharacterIDs(*bus)[static_cast<std::size_t>(at - units.begin())];
    }
    w.PutByte(static_cast<unsigned char>(one));
  } else {
    w.PutFixedText(id, 2);
  }

  // 4-6: flag byte A, fuel type, the memo of old files.
  std::uint8_t a = 0;
  if (version >= KyGenVersionFlagsA) {
    SetBit(a, 1, fuelType_ != 0);
    SetBit(a, 2, impedance_[0] != 0);
    SetBit(a, 3, impedance_[1] != 1);
    SetBit(a, 4, impedance_[2] != 0);
    SetBit(a, 5, impedance_[3] != 0);
    SetBit(a, 6, impedance_[4] != 1);
    SetBit(a, 7, GetOPFFastStart());
    SetBit(a, 8, version < KyGenVersionNewFuelCodes && !GetMemo().empty());
    w.PutByte(a);
    if (GenBit(a, 1))
      w.PutByte(version < KyGenVersionNewFuelCodes ? NewToOldFuelCode(fuelType_) : fuelType_);
    if (version >= KyGenVersionFlagsB && version < KyGenVersionNewFuelCodes && GenBit(a, 8)) {
      const std::string memo = Utf8ToWindows1252(GetMemo());
      if (memo.size() > 0xFFFF) return w.Fail("the memo is too long for this file version");
      w.Put(static_cast<std::uint16_t>(memo.size()));
      out.WriteExact(memo.data(), memo.size());
    }
  }

  // 7-13: flag byte B and the cost extras.
  if (version >= KyGenVersionFlagsB) {
    std::uint8_t b = 0;
    SetBit(b, 1, variableOM_ != 0);
    SetBit(b, 2, version >= KyGenVersionNewFuelCodes && unitType_ != 0);
    SetBit(b, 4, extraOMCost_ != 0);
    SetBit(b, 5, extraFuelCost_ != 0);
    SetBit(b, 6, costMultiplier_ != 1);
    SetBit(b, 7, version >= KyGenVersionUnitCommitment && HasUCData());
    w.PutByte(b);
    if (GenBit(b, 1)) w.Put(variableOM_);
    if (GenBit(b, 2)) w.PutByte(unitType_);
    if (version >= KyGenVersionCostExtras) {
      if (GenBit(b, 4)) w.Put(extraOMCost_);
      if (GenBit(b, 5)) w.Put(extraFuelCost_);
      if (GenBit(b, 6)) w.Put(costMultiplier_);
    }
    if (GenBit(b, 7)) {
      w.Put(uc_->ColdStartTime);
      w.Put(uc_->MinDownTime);
      w.Put(uc_->MinUpTime);
      w.Put(uc_->StartUpCostCold);
      w.Put(uc_->StartUpCostWarm);
      if (version >= KyGenVersionShutDownCost) w.Put(uc_->ShutDownCost);
      w.Put(uc_->Flags);
      w.Put(static_cast<std::int32_t>(0));
    }
  }

  // 14-26: output, limits, status, impedances, RMPCT.
  w.Put(static_cast<float>(GetMW(true)));
  w.Put(mvar_);
  w.Put(mvarMax_);
  w.Put(mvarMin_);
  w.Put(voltSet_);
  w.Put(mvaBase_);
  w.Put(mwMax_);
  w.Put(mwMin_);
  if (version >= KyGenVersionTempLimits) {
    w.PutByte(usingTempLimit_);
    if (usingTempLimit_ != 0) {
      w.Put(mwOrgMax_);
      w.Put(mwOrgMin_);
    }
  }
  w.PutByte(static_cast<unsigned>(status_) + (enforceMWLimits_ ? 8U : 4U));
  for (int k = 0; k < 5; ++k)
    if (version < KyGenVersionFlagsA || GenBit(a, k + 2))
      w.Put(impedance_[static_cast<std::size_t>(k)]);
  w.Put(rmpct_);

  // 27-28: capability curve.
  if (version >= KyGenVersionCapabilityCount) {
    if (capCurve_) {
      std::string reason;
      if (!capCurve_->WriteToStream(out, useCapCurve_ != 0, &reason)) return w.Fail(reason);
    } else {
      w.PutByte(0);
    }
  }

  // 29-35: costs and control.
  if (version >= KyGenVersionCostData) {
    for (float c : io_) w.Put(c);
    w.Put(fuelCost_);
    w.Put(parFac_);
    w.PutByte(agc_);
    w.PutByte(1);  // legacy marker
    w.Put(rampUp_);
    w.Put(rampDown_);
    w.PutByte(avr_);
  }

  // 36-38: reserved word, cost model, bid curve.
  if (version >= KyGenVersionCostModel) {
    w.Put(static_cast<std::int16_t>(0));
    w.PutByte(version < KyGenVersionCostModelNone && costModel_ == KyGenCostNone ? KyGenCostCubic
                                                                               : costModel_);
    std::string reason;
    if (!TGenBid::WriteChain(bid_, out, version, &reason)) return w.Fail(reason);
  }

  // 39: OPF MW control.
  if (version >= KyGenVersionLPMW) w.PutByte(lpMW_);

  // 40-42: the length-prefixed extra items.
  if (version >= KyGenVersionExtraItems) {
    w.PutByte(5);
    w.Put(fixedCost_);
    w.PutByte(postCTGPreventAGC_);
  }

  // 43-44: owners.
  if (version >= KyGenVersionOwners) {
    const int count = owners_ ? owners_->Count() : 0;
    const bool fixedFour = version < KyGenVersionOwnerCount;
    if (fixedFour && count > 4) return w.Fail("more than four owners do not fit this file version");
    if (!fixedFour && count > 255) return w.Fail("more than 255 owners do not fit the record");
    if (!fixedFour) w.PutByte(static_cast<unsigned>(count));
    const int written = fixedFour ? 4 : count;
    for (int k = 0; k < written; ++k) {
      const TDeviceOwner* entry = k < count ? std::as_const(*owners_).GetItem(k) : nullptr;
      w.Put(static_cast<std::int16_t>(entry ? entry->Number : 0));
      const float percent = entry ? entry->Percent : 0.0F;
      if (version < KyGenVersionOwnerPercentSingle) {
        const long rounded = std::lround(percent);
        if (rounded < std::numeric_limits<std::int16_t>::min() ||
            rounded > std::numeric_limits<std::int16_t>::max())
          return w.Fail("an owner percentage does not fit this file version");
        w.Put(static_cast<std::int16_t>(rounded));
      } else {
        w.Put(percent);
      }
    }
  }

  // 45-48: make-up MW, compensation, own area and zone.
  if (version >= KyGenVersionMakeUp) w.Put(ctgMakeUpGen_);
  if (version >= KyGenVersionLDC) {
    w.Put(xLDCRCC_);
    w.PutByte(useLDCRCC_);
  }
  if (version >= KyGenVersionAreaZone32) {
    w.Put(GetAreaNum());
    w.Put(GetZoneNum());
  } else if (version >= KyGenVersionAreaZone) {
    if (!GenFitsInt16(GetAreaNum()) || !GenFitsInt16(GetZoneNum()))
      return w.Fail("the area or zone number does not fit this file version");
    w.Put(static_cast<std::int16_t>(GetAreaNum()));
    w.Put(static_cast<std::int16_t>(GetZoneNum()));
  }

  // 49-54: flag byte C, second participation factor, wind control.
  if (version >= KyGenVersionFlagsC) {
    std::uint8_t c = 0;
    SetBit(c, 1, GetOPFStateBit(KyGenOPFBitStatusBefore));
    SetBit(c, 2, GetOPFStateBit(KyGenOPFBitStatusAfter));
    SetBit(c, 3, GetOPFStateBit(KyGenOPFBitRounded));
    SetBit(c, 4, GetOPFStateBit(KyGenOPFBitOPFControl));
    SetBit(c, 5, version >= KyGenVersionGERecord && geGen_ != nullptr);
    SetBit(c, 6, windMode_ == KyGenWindFollowMinMvar);
    w.PutByte(c);
    w.PutByte(0);
  }
  if (version >= KyGenVersionSecondParFac) w.Put(parFac2_);
  if (version >= KyGenVersionFlagsC && version >= KyGenVersionGERecord && geGen_) {
    std::string reason;
    if (!geGen_->Write(w, version, &reason)) return w.Fail(reason);
  }
  if (version >= KyGenVersionWind) {
    w.PutByte(windMode_ == KyGenWindFollowMinMvar ? 0U : windMode_);
    w.Put(windPF_);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Case stream: reading

std::unique_ptr<TGen> TGen::CreateFromStream(TKyStream& stream, int version,
                                             std::int32_t& busNumber, std::int32_t& regBusNumber,
                                             std::string* errorText) {
  std::unique_ptr<TGen> gen(new TGen());
  if (!gen->ReadElementAndReserveRecord(stream, version, errorText)) return nullptr;
  if (!gen->ReadRecord(stream, version, busNumber, regBusNumber, errorText)) return nullptr;
  return gen;
}

bool TGen::ReadRecord(TKyStream& stream, int version, std::int32_t& busNumber,
                      std::int32_t& regBusNumber, std::string* errorText) {
  TElementRecordReader r(stream, errorText, "Generator record");

  // 1-3: buses and ID.
  if (!r.Get(busNumber, "bus number") || !r.Get(regBusNumber, "regulated bus number"))
    return false;
  r.SetSubject("Generator record of bus " + std::to_string(busNumber));
  if (version < KyGenVersionIDString) {
    char ch = 0;
    if (!r.Get(ch, "ID")) return false;
    SetIDText(Windows1252ToUtf8(std::string(1, ch)));
  } else {
    std::uint8_t length = 0;
    char chars[2] = {0, 0};
    if (!r.Get(length, "ID") || !r.GetBytes(chars, 2, "ID")) return false;
    if (length > 2) return r.Fail("the ID is damaged (length " + std::to_string(length) + ")");
    SetIDText(Windows1252ToUtf8(std::string(chars, length)));
  }
  r.SetSubject("Generator record of bus " + std::to_string(busNumber) + " #" +
               TrimBlank(GetID()));

  // 4-6: flag byte A, fuel type, the memo of old files.
  std::uint8_t a = 0;
  if (version >= KyGenVersionFlagsA) {
    if (!r.Get(a, "flag byte A")) return false;
    if (GenBit(a, 1)) {
      if (!r.Get(fuelType_, "fuel type")) return false;
      if (version < KyGenVersionNewFuelCodes) fuelType_ = OldToNewFuelCode(fuelType_);
    }
    if (version >= KyGenVersionFlagsB && version < KyGenVersionNewFuelCodes && GenBit(a, 8)) {
      std::string memo;
      if (!r.GetText16(memo, "memo")) return false;
      SetMemo(std::move(memo));
    }
    SetOPFFastStart(GenBit(a, 7));
  }

  // 7-13: flag byte B and the cost extras.
  if (version >= KyGenVersionFlagsB) {
    std::uint8_t b = 0;
    if (!r.Get(b, "flag byte B")) return false;
    if (GenBit(b, 1) && !r.Get(variableOM_, "variable O&M cost")) return false;
    if (GenBit(b, 2) && !r.Get(unitType_, "unit type")) return false;
    if (version >= KyGenVersionCostExtras) {
      if (GenBit(b, 4) && !r.Get(extraOMCost_, "extra O&M cost")) return false;
      if (GenBit(b, 5) && !r.Get(extraFuelCost_, "extra fuel cost")) return false;
      if (GenBit(b, 6) && !r.Get(costMultiplier_, "cost multiplier")) return false;
    }
    if (version >= KyGenVersionUnitCommitment && GenBit(b, 7)) {
      TGenUC uc;
      std::int32_t reserved = 0;
      if (!r.Get(uc.ColdStartTime, "unit commitment data") ||
          !r.Get(uc.MinDownTime, "unit commitment data") ||
          !r.Get(uc.MinUpTime, "unit commitment data") ||
          !r.Get(uc.StartUpCostCold, "unit commitment data") ||
          !r.Get(uc.StartUpCostWarm, "unit commitment data") ||
          (version >= KyGenVersionShutDownCost &&
           !r.Get(uc.ShutDownCost, "unit commitment data")) ||
          !r.Get(uc.Flags, "unit commitment data") || !r.Get(reserved, "unit commitment data"))
        return false;
      uc_ = std::make_unique<TGenUC>(uc);
    }
  }

  // 14-24: output, limits, status.
  float mw = 0;
  float mvar = 0;
  float mvarMax = 0;
  float mvarMin = 0;
  float voltSet = 0;
  float mvaBase = 0;
  float mwMax = 0;
  float mwMin = 0;
  if (!r.GetState(mw, "MW") || !r.GetState(mvar, "Mvar") || !r.Get(mvarMax, "Mvar maximum") ||
      !r.Get(mvarMin, "Mvar minimum") || !r.Get(voltSet, "voltage setpoint") ||
      !r.Get(mvaBase, "MVA base") || !r.Get(mwMax, "MW maximum") || !r.Get(mwMin, "MW minimum"))
    return false;
  if (mvarMin > mvarMax) mvarMin = mvarMax;
  std::uint8_t tempLimit = 0;
  float orgMax = mwMax;
  float orgMin = mwMin;
  if (version >= KyGenVersionTempLimits) {
    if (!r.Get(tempLimit, "temporary-limit flag")) return false;
    orgMax = 0;
    orgMin = 0;
    if (tempLimit != 0 &&
        (!r.Get(orgMax, "saved MW limits") || !r.Get(orgMin, "saved MW limits")))
      return false;
  }
  std::uint8_t statusByte = 0;
  if (!r.Get(statusByte, "status")) return false;
  const auto status = static_cast<std::uint8_t>(statusByte & 1U);
  bool enforce = false;
  if (statusByte < 4)
    enforce = !(mwMin > mw) && mwMax >= mw;
  else
    enforce = (statusByte & 8U) != 0;

  ApplySetpoints(status, mwMin, mwMax, mvarMin, mvarMax, voltSet, mvar, mw);
  mvaBase_ = mvaBase;
  usingTempLimit_ = tempLimit;
  mwOrgMax_ = orgMax;
  mwOrgMin_ = orgMin;
  enforceMWLimits_ = enforce ? 1 : 0;

  // 25-26: impedances and RMPCT.
  for (int k = 0; k < 5; ++k)
    if ((version < KyGenVersionFlagsA || GenBit(a, k + 2)) &&
        !r.Get(impedance_[static_cast<std::size_t>(k)], "impedance data"))
      return false;
  if (!r.Get(rmpct_, "remote regulation percentage")) return false;

  // 27-28: capability curve.
  if (version >= KyGenVersionCapabilityCount) {
    auto curve = std::make_unique<TGenVarLimList>();
    std::optional<bool> useCurve;
    std::string reason;
    if (!curve->ReadFromStream(stream, version, this, useCurve, &reason)) return r.Fail(reason);
    useCapCurve_ = useCurve.value_or(false) ? 1 : 0;
    capCurve_.reset();
    if (!curve->Empty()) capCurve_ = std::move(curve);
  }

  // 29-35: costs and control.
  if (version >= KyGenVersionCostData) {
    float fuelCost = 0;
    std::uint8_t agc = 0;
    std::uint8_t marker = 0;
    for (float& c : io_)
      if (!r.Get(c, "cost coefficients")) return false;
    if (!r.Get(fuelCost, "fuel cost") || !r.Get(parFac_, "participation factor") ||
        !r.Get(agc, "AGC flag") || !r.Get(marker, "legacy marker"))
      return false;
    SetFuelCost(false, fuelCost);
    SetAGC(agc != 0);
    if (marker == 0) {
      if (version < KyGenVersionShutDownCost && !r.Skip(8, "legacy values")) return false;
      if (!r.Skip(8, "legacy values")) return false;
    }
    if (!r.Get(rampUp_, "ramp limits") || !r.Get(rampDown_, "ramp limits") ||
        !r.Get(avr_, "AVR flag"))
      return false;
  }

  // 36-38: reserved word, cost model, bid curve.
  if (version >= KyGenVersionCostModel) {
    std::int16_t reserved = 0;
    if (!r.Get(reserved, "reserved word") || !r.Get(costModel_, "cost model")) return false;
    std::string reason;
    if (!TGenBid::ReadChain(stream, this, bid_, version, &reason)) return r.Fail(reason);
  }

  // 39: OPF MW control.
  if (version >= KyGenVersionLPMW) {
    if (!r.GetState(lpMW_, "OPF MW control")) return false;
    lpMW_ = static_cast<std::uint8_t>(lpMW_ & 3U);
  }

  // 40-42: the length-prefixed extra items.
  if (version >= KyGenVersionExtraItems) {
    std::uint8_t length = 0;
    if (!r.Get(length, "extra-item length")) return false;
    if (length > 3) {
      if (!r.Get(fixedCost_, "fixed cost")) return false;
      if (length > 4 && !r.Get(postCTGPreventAGC_, "post-contingency AGC")) return false;
      if (length > 5 && !r.Skip(length - 5, "extra items")) return false;
    } else if (!r.Skip(length, "extra items")) {
      return false;
    }
  }

  // 43-44: owners.
  if (version >= KyGenVersionOwners) {
    int count = 4;
    if (version >= KyGenVersionOwnerCount) {
      std::uint8_t countByte = 0;
      if (!r.Get(countByte, "owner count")) return false;
      count = countByte;
    }
    const bool percentSingle = version >= KyGenVersionOwnerPercentSingle;
    if (!r.Room(count, percentSingle ? 6 : 4, "owner list")) return false;
    TDeviceOwnerList& list = EnsureOwnerList();
    list.Clear();
    for (int k = 0; k < count; ++k) {
      std::int16_t number = 0;
      float percent = 0;
      if (!r.Get(number, "owner list")) return false;
      if (percentSingle) {
        if (!r.Get(percent, "owner list")) return false;
      } else {
        std::int16_t rounded = 0;
        if (!r.Get(rounded, "owner list")) return false;
        percent = rounded;
      }
      if (number != 0) list.Add(nullptr, -1, percent, number);
    }
  }

  // 45-48: make-up MW, compensation, own area and zone.
  if (version >= KyGenVersionMakeUp && !r.GetState(ctgMakeUpGen_, "make-up MW")) return false;
  if (version >= KyGenVersionLDC) {
    float x = 0;
    if (!r.Get(x, "compensation reactance") || !r.Get(useLDCRCC_, "compensation mode"))
      return false;
    xLDCRCC_ = ClampLDCX(x);
  }
  if (version >= KyGenVersionAreaZone32) {
    std::int32_t area = 0;
    std::int32_t zone = 0;
    if (!r.Get(area, "area number") || !r.Get(zone, "zone number")) return false;
    SetAreaNum(area);
    SetZoneNum(zone);
  } else if (version >= KyGenVersionAreaZone) {
    std::int16_t area = 0;
    std::int16_t zone = 0;
    if (!r.Get(area, "area number") || !r.Get(zone, "zone number")) return false;
    SetAreaNum(area);
    SetZoneNum(zone);
  }

  // 49-54: flag byte C, second participation factor, GE record, wind control.
  std::uint8_t c = 0;
  if (version >= KyGenVersionFlagsC) {
    std::uint8_t reserved = 0;
    if (!r.Get(c, "flag byte C") || !r.Get(reserved, "reserved byte")) return false;
    SetOPFStateBit(KyGenOPFBitStatusBefore, GenBit(c, 1));
    SetOPFStateBit(KyGenOPFBitStatusAfter, GenBit(c, 2));
    SetOPFStateBit(KyGenOPFBitRounded, GenBit(c, 3));
    SetOPFStateBit(KyGenOPFBitOPFControl, GenBit(c, 4));
  }
  if (version >= KyGenVersionSecondParFac && !r.Get(parFac2_, "second participation factor"))
    return false;
  geGen_.reset();
  if (version >= KyGenVersionGERecord && GenBit(c, 5) && !(geGen_ = ReadGERecord<TGEGen>(r, version)))
    return false;
  if (version >= KyGenVersionWind) {
    std::uint8_t mode = 0;
    double pf = 1.0;
    if (!r.Get(mode, "wind control mode") || !r.Get(pf, "wind power factor")) return false;
    if (GenBit(c, 6)) mode = KyGenWindFollowMinMvar;
    SetWindControlMode(mode);
    SetWindPowerFactor(pf);
  }
  SetOPFStateBit(KyGenOPFBitConstructed, true);
  return true;
}

TGen* TGen::ReadIntoCase(TKyStream& stream, int version, bool merge, TPowerSystem& ownerCase,
                         std::string* errorText) {
  std::int32_t busNumber = 0;
  std::int32_t regBusNumber = 0;
  std::unique_ptr<TGen> gen = CreateFromStream(stream, version, busNumber, regBusNumber,
                                               errorText);
  if (!gen) return nullptr;
  const std::string subject =
      "Generator record of bus " + std::to_string(busNumber) + " #" + TrimBlank(gen->GetID());

  // Check the labels record before the case is touched; it is applied once the unit is in.
  const std::int64_t labelsAt = stream.Position();
  const bool keepsLabels = gen->KeepsLabels(&stream, version);
  if (keepsLabels) {
    std::int32_t length = 0;
    if (!stream.ReadValue(length) || length < 0 || length > stream.Remaining()) {
      GenSetError(errorText, subject + ": the labels are damaged");
      return nullptr;
    }
    stream.SetPosition(stream.Position() + length);
  }
  const std::int64_t endAt = stream.Position();

  TBus* bus = ownerCase.GetBusByNumber(busNumber);
  if (!bus) {
    GenSetError(errorText, subject + ": the case has no bus " + std::to_string(busNumber) +
                            "; the generator is left out");
    return nullptr;
  }
  TBus* regBus = ownerCase.GetBusByNumber(regBusNumber);
  if (!regBus) regBus = bus;
  if (gen->GetAreaNum() == 0) gen->SetAreaNum(bus->GetAreaNum());
  if (gen->GetZoneNum() == 0) gen->SetZoneNum(bus->GetZoneNum());

  if (TGen* existing = BusFindGen(*bus, gen->GetID())) {
    if (!merge) {
      GenSetError(errorText, subject + ": the bus already holds a generator with this ID; the "
                                    "generator is left out");
      return nullptr;
    }
    existing->ApplySetpoints(gen->status_, gen->mwMin_, gen->mwMax_, gen->mvarMin_,
                             gen->mvarMax_, gen->voltSet_, gen->mvar_, gen->mw_);
    return existing;
  }

  gen->SetBus(bus);
  gen->RegisterWithRegBus(regBus);
  TGen* raw = gen.release();
  if (ownerCase.InsertGen(raw) == 0) {
    // The case refused (and freed) the unit.
    GenSetError(errorText, subject + ": the case holds the most generators it can (" +
                            std::to_string(KyMaxGenerators) + ")");
    return nullptr;
  }
  BusAddGen(*bus, raw);
  if (keepsLabels) {
    stream.SetPosition(labelsAt);
    raw->ReadLabels(stream, version, &ownerCase, nullptr);
    stream.SetPosition(endAt);
  }
  return raw;
}

TGen* TGen::CopyViaStream(TPowerSystem& targetCase, std::string* errorText) const {
  TKyMemoryStream buffer;
  if (!SaveToStream(buffer, KyCaseFileVersion, errorText)) return nullptr;
  buffer.SetPosition(0);
  return ReadIntoCase(buffer, KyCaseFileVersion, false, targetCase, errorText);
}

// The generator chain of a bus is kept by the bus (BusChains.cpp).

}  // namespace ky
