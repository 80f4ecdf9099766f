// The load. See BusLoad.h.
//
// Record of the native case file, as written for a version V and read back (every
// multi-byte value little-endian, singles IEEE 32-bit):
//   1  the element part and the reserve offer part            V > 22
//   2  int32 bus number (0 without bus)
//   3  ID: length byte and 2 characters (Windows-1252)         V > 2
//   4  defaults flag byte: 1 when the bus's area and zone numbers equal AreaNum and
//      ZoneNum, the status is 1 and both scales are 1.0      V > 7 (3 to 7: taken as 0)
//   5  AreaNum, ZoneNum: int32 each (V > 172), else int16    flag 0
//   6  status byte; 7 MW and Mvar scales                      flag 0
//   8  SMW, SMvar
//   9  byte: 1 when any I or Z part is not 0; 10 the four I and Z parts when it is 1
//   For V <= 2 items 3 to 10 are: one ID character, int16 AreaNum, SMW, SMvar, status.
//   11 two reserved zero bytes (V >= 10); 12 a count byte of reserved bytes (V >= 9)
//   13 uint16 OwnerNum (V > 11)
//   14 flag byte: bit 1 AGC, bit 2 OPF control (V > 110)     V > 48
//   15 presence mask of the cost singles (V > 86) and the singles whose bits are set:
//      FixedCost, MWMax, MWMin, ExtraOMCost, CostMultiplier; bit 6 a GE record (V > 122).
//      V 56 to 86: FixedCost, MWMax, MWMin.
//   17 benefit curve: V > 71 the bid chain's own record; V 56 to 71 an int32 count and per
//      point MW, price and 4 unused bytes
//   18 benefit model byte                                     V >= 85
//   19 GE record                                              V > 122 and mask bit 6
//   20 label trailer

#include "network/TSResultInput.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Island.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/ElementRecordReader.h"
#include "foundation/StringClass.h"
#include "foundation/Windows1252Text.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/GenBid.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr double kBusLoadPi = std::numbers::pi;

void BusLoadSetError(std::string* errorText, std::string text) {
  // Callers may pass no error text; the message is then dropped and only their return value tells
  // of the failure.
  if (errorText) *errorText = std::move(text);
}


// ---- The bus's load chain (kept by the bus, BusChains.cpp) ----

TBusLoad* FindLoadWithID(const TBus& bus, std::string_view id) { return bus.FindLoadWithID(id); }

TBusLoad* FindLoadForDescription(const TBus& bus, const std::string& id) {
  return bus.FindLoad(id);
}

TBusLoad* UnlinkLoadByID(TBus& bus, std::string_view id) { return bus.RemoveLoad(id); }

TBusLoad* AddLoadToBus(TBus& bus, TBusLoad* load, bool replace) {
  return bus.AddLoad(load, replace);
}

std::string UniqueLoadID(const TBus& bus, std::string_view id) { return bus.GetUniqueLoadID(id); }

// The case's label manager, when the case has one.
TKyLabelObjectManager* CaseLabels(TPowerSystem& ownerCase) { return ownerCase.LabelManager(); }

// Frees a load that was read but not kept, with any labels read for it.
void DiscardLoad(std::unique_ptr<TBusLoad> load, TPowerSystem& ownerCase) {
  if (!load) return;
  // The labels are removed while the load still exists, because the label manager is given its
  // address.
  if (TKyLabelObjectManager* labels = CaseLabels(ownerCase)) labels->RemoveLabels(load.get());
  load.reset();
}

// ---- Stream helpers ----

class TRecordReader {
 public:
  // The reader holds only references to the stream and the error text, so both must outlive it.
  // Get, Skip and Fail return false on failure, which lets ReadRecord chain reads with || and stop
  // at the first one that fails.
  TRecordReader(TKyStream& stream, std::string* errorText)
      : stream_(stream), errorText_(errorText) {}
  // Reals must be finite, as in every element record (network/ElementRecordReader.h).
  template <class T>
  bool Get(T& value, const char* what) {
    if (!stream_.ReadValue(value)) return Fail(std::string("the record ends before ") + what);
    if constexpr (std::is_floating_point_v<T>) {
      if (!std::isfinite(value)) {
        // The value is cleared before the failure is reported, so that no NaN or infinity stays in
        // a member read directly into, such as genFixedCost_.
        value = 0;
        return Fail(std::string("the ") + what + " is not a finite number");
      }
    }
    return true;
  }
  bool Skip(std::int64_t count, const char* what) {
    // The count is checked against the bytes left before the position moves, so a wrong count
    // cannot push it past the end of the stream.
    if (count < 0 || count > stream_.Remaining())
      return Fail(std::string("the record ends inside ") + what);
    stream_.SetPosition(stream_.Position() + count);
    return true;
  }
  bool Fail(const std::string& text) {
    BusLoadSetError(errorText_, "Load record: " + text);
    return false;
  }
  // Hands the same stream to the GE record's reader, which goes on from the position reached here.
  TKyStream& Stream() { return stream_; }

 private:
  TKyStream& stream_;
  std::string* errorText_;
};

// Tells whether an area or zone number fits the two-byte form of older versions: 32767 does, 32768
// does not.
bool FitsInt16(std::int32_t value) { return value >= -32768 && value <= 32767; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

const TTSResultInputClass* TBusLoadClass::TSResultInputClass() const { return &TTSLoadResultInputClass(); }

std::string TBusLoadClass::objectName() const { return "Load"; }

bool TBusLoadClass::IsNetworkElement() const { return true; }

bool TBusLoadClass::LinksToOwners() const { return true; }

const TBusLoadClass& TBusLoad::StaticClass() {
  // The descriptor is built on the first call and shared by all later ones; initialization of a
  // local static runs once even when several threads arrive together.
  static const TBusLoadClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TBusLoad";
    s.Parent = &TPSShuntObjectWithOPFReserve::StaticClass();
    s.Fields = LoadFieldRows();
    return s;
  }());
  return cls;
}

const TKyObjectClass& TBusLoad::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Construction

TBusLoad::TBusLoad() = default;

// The base constructor takes the bus first, so SetStatus can already work with it. The MW maximum
// starts as the unscaled sum of the MW parts: 10 constant power, 2 constant current and 3 constant
// impedance give 15, whatever mwScale is.
TBusLoad::TBusLoad(std::string_view id, std::uint8_t status, TBus* bus, std::int32_t areaNum,
                   std::int32_t zoneNum, float smw, float smvar, float imw, float imvar,
                   float zmw, float zmvar, float mwScale, float mvarScale)
    : TPSShuntObjectWithOPFReserve(bus, id, areaNum, zoneNum) {
  ApplyIDRule();
  SetStatus(status);
  SetParts(smw, smvar, imw, imvar, zmw, zmvar);
  mwScale_ = mwScale;
  mvarScale_ = mvarScale;
  genMWMax_ = smw + imw + zmw;
  InitExtraData();
}

TBusLoad::~TBusLoad() {
  // The case's list of written loads may name this one: the next restore walks every load.
  if (TPowerSystem* ownerCase = GetCase()) ownerCase->NoteEveryObjectWritten();
  BeforeDestruction();
  // The load owns its benefit curve as a chain of points, so the whole chain is freed with it.
  TGenBid::FreeGenBidList(benefitCurve_);
}

// Brings the ID to its two-character form: an empty ID becomes "1 ", "A" becomes "A ", and an ID
// of two characters stays as it is. Characters are counted, not UTF-8 bytes.
void TBusLoad::ApplyIDRule() {
  const std::string& id = GetID();
  if (id.empty())
    SetIDText("1 ");
  else if (IDCharCount(id) == 1)
    SetIDText(id + " ");
}

void TBusLoad::SetID(std::string_view id) {
  const std::string text = CutID(id);
  // A single character is padded with a blank as in ApplyIDRule, but a text left empty by the cut
  // stays empty instead of becoming "1 ".
  SetIDText(IDCharCount(text) == 1 ? text + " " : text);
}

int TBusLoad::GetDeviceTypeCode() const { return KyDeviceTypeLoad; }

void TBusLoad::AssignData(const TKyObject& source) {
  if (const auto* other = dynamic_cast<const TBusLoad*>(&source); other && other != this) {
    // The status goes through its setter rather than a plain copy, so that the island's count of
    // closed loads follows. A source of another type, or the load itself, skips this block and
    // reaches only the base class.
    SetStatus(other->status_);
    SetIDText(other->GetID());
    SetParts(other->smw_, other->smvar_, other->imw_, other->imvar_, other->zmw_, other->zmvar_);
    NoteRestorableWrite();
    NoteLoadGatherWrite();
    mwScale_ = other->mwScale_;
    mvarScale_ = other->mvarScale_;
    genCostMultiplier_ = other->genCostMultiplier_;
    genExtraOMCost_ = other->genExtraOMCost_;
    // Ownership is reported as changed only when the number really differs, and while the old
    // number can still be compared.
    if (ownerNum_ != other->ownerNum_) TDeviceOwnerList::NoteOwnershipChanged();
    ownerNum_ = other->ownerNum_;
  }
  TPSShuntObjectWithOPFReserve::AssignData(source);
}

TBusLoad* TBusLoad::FindSameInCase(const TPowerSystem& otherCase) const {
  // Loads of two cases correspond when bus number and ID agree; without such a bus in the other
  // case the result is null.
  const TBus* bus = otherCase.GetBusByNumber(GetBusNumber());
  return bus ? FindLoadWithID(*bus, GetID()) : nullptr;
}

TBusLoad* TBusLoad::PreviousInChain() const {
  if (!GetBus()) return nullptr;
  const auto& chain = GetBus()->Loads();
  const auto it = std::find(chain.begin(), chain.end(), this);
  // Null covers three cases: no bus, a load that is not in the bus's chain, and the first load of
  // the chain.
  if (it == chain.end() || it == chain.begin()) return nullptr;
  return *(it - 1);
}

// ---------------------------------------------------------------------------------------
// Status, parts and scales

void TBusLoad::SetStatus(std::uint8_t status) {
  TPowerSystem* ownerCase = GetCase();
  if (ownerCase && GetBus()) {
    // The island's count of closed loads follows the change; without that count (no
    // island, or one that keeps none) closing a load asks for a new island check, and an
    // island left without closed loads does so too.
    TIsland* island = GetBus()->GetIsland();
    const bool kept = island && island->KeepsLoadCount;
    if (status_ == 0 && status == 1) {
      if (kept)
        ++island->ClosedLoadCount;
      else
        ownerCase->SetIslandRecheckNeeded(true);
    } else if (status_ == 1 && status != 1 && kept) {
      if (--island->ClosedLoadCount <= 0) ownerCase->SetIslandRecheckNeeded(true);
    }
  }
  NoteRestorableWrite();
  if (status != status_) NoteLoadGatherWrite();
  // The new status is stored last, because the island count and the gather note above both compare
  // it with the old one.
  status_ = status;
}

void TBusLoad::NoteRestorableWrite() {
  // The mark lets the case be told once rather than on each write. It is set only when the case
  // accepts the note, so a load without a case, or one the case turns down, asks again at its next
  // write.
  if (restoreMark_) return;
  TPowerSystem* ownerCase = GetCase();
  if (ownerCase && ownerCase->NoteRestorableLoad(this)) restoreMark_ = true;
}

// A closed load on a disconnected bus is out of service too. Code that has seen true here may use
// GetBus() without a null check, as GetMWMvar does.
bool TBusLoad::IsInService() const { return status_ == 1 && GetBus() && GetBus()->IsConnected(); }

bool TBusLoad::IsSwitchableDevice() const { return true; }

float TBusLoad::GetPart(int index) const {
  switch (index) {
    case KyLoadPartSMW: return smw_;
    case KyLoadPartSMvar: return smvar_;
    case KyLoadPartIMW: return imw_;
    case KyLoadPartIMvar: return imvar_;
    case KyLoadPartZMW: return zmw_;
    case KyLoadPartZMvar: return zmvar_;
    default: return 0;
  }
}

void TBusLoad::SetPart(int index, float value) {
  // The write is noted before the index is looked at, so an unknown index changes no part but
  // still counts as a write.
  NoteRestorableWrite();
  NoteLoadGatherWrite();
  switch (index) {
    case KyLoadPartSMW: smw_ = value; break;
    case KyLoadPartSMvar: smvar_ = value; break;
    case KyLoadPartIMW: imw_ = value; break;
    case KyLoadPartIMvar: imvar_ = value; break;
    case KyLoadPartZMW: zmw_ = value; break;
    case KyLoadPartZMvar: zmvar_ = value; break;
    default: break;
  }
}

void TBusLoad::SetValues(std::uint8_t status, float smw, float smvar, float imw, float imvar,
                         float zmw, float zmvar, float mwScale, float mvarScale) {
  SetStatus(status);
  SetParts(smw, smvar, imw, imvar, zmw, zmvar);
  NoteRestorableWrite();
  NoteLoadGatherWrite();
  mwScale_ = mwScale;
  mvarScale_ = mvarScale;
}

void TBusLoad::SetParts(float smw, float smvar, float imw, float imvar, float zmw, float zmvar) {
  NoteRestorableWrite();
  NoteLoadGatherWrite();
  smw_ = smw;
  smvar_ = smvar;
  imw_ = imw;
  imvar_ = imvar;
  zmw_ = zmw;
  zmvar_ = zmvar;
}

void TBusLoad::AddParts(float smw, float smvar, float imw, float imvar, float zmw, float zmvar) {
  // The additions are nominal amounts, added before scales and voltage apply: adding 5 to a
  // constant power part of 10 stores 15 even when the load's MW scale is 0.5.
  SetParts(smw_ + smw, smvar_ + smvar, imw_ + imw, imvar_ + imvar, zmw_ + zmw, zmvar_ + zmvar);
}

void TBusLoad::ClearParts() { SetParts(0, 0, 0, 0, 0, 0); }

// ---------------------------------------------------------------------------------------
// Powers

double TBusLoad::PartsAt(double v, double vS, double vI, double s, double i, double z) {
  // Below its threshold the constant power part falls along a cosine to 0. With s = 100 and vS =
  // 0.7, a voltage of 0.35 gives 100 * (1 - cos(pi/2)) / 2 = 50, and at 0.7 the formula reaches
  // the full 100, so there is no jump. A threshold of 0 or less switches the reduction off and
  // also keeps the division from being reached.
  const double sTerm = (v >= vS || vS <= 0) ? s : s * (1 - std::cos(kBusLoadPi * v / vS)) / 2;
  // Constant current is proportional to voltage, with a further sine factor below vI. For vI = 0.5
  // and v = 0.25 the factor is sin(pi/4) = 0.707, which gives about 0.177 * i instead of 0.25 * i.
  const double iTerm = (v >= vI || vI <= 0) ? v * i : v * std::sin(kBusLoadPi / 2 * v / vI) * i;
  return v * v * z + sTerm + iTerm;
}

void TBusLoad::GetReductionThresholds(double& power, double& current) const {
  // Without a case both thresholds stay 0, which PartsAt takes as no reduction at low voltage.
  power = 0;
  current = 0;
  if (GetCase()) {
    power = TTesSolutionOptions::getMinVoltSLoad();
    current = TTesSolutionOptions::getMinVoltILoad();
  }
}

double TBusLoad::PartsAtVoltage(bool mw, bool withThresholds) const {
  // A load without a bus is taken at 1.0 per unit, where the result without thresholds is the
  // plain sum of the parts.
  const double v = GetBus() ? GetBus()->GetVoltPU() : 1.0;
  double vS = 0;
  double vI = 0;
  if (withThresholds) GetReductionThresholds(vS, vI);
  return mw ? PartsAt(v, vS, vI, smw_, imw_, zmw_) : PartsAt(v, vS, vI, smvar_, imvar_, zmvar_);
}

double TBusLoad::MWAtBusVoltage(bool dc, bool withThresholds) const {
  if (dc) return GetNominalMW(false);
  return PartsAtVoltage(true, withThresholds);
}

double TBusLoad::MvarAtBusVoltage(bool dc, bool withThresholds) const {
  // The DC form ignores voltage and carries no reactive power: passing true for dc makes
  // GetNominalMvar return 0.
  if (dc) return GetNominalMvar(false, true);
  return PartsAtVoltage(false, withThresholds);
}

double TBusLoad::GetNominalMW(bool force) const {
  // The first operand is widened so that the sum is formed in double rather than single precision.
  if (force || IsInService()) return static_cast<double>(smw_) + imw_ + zmw_;
  return 0;
}

double TBusLoad::GetNominalMvar(bool force, bool dc) const {
  // force outranks dc: a forced call returns the sum of the parts even for the DC form, while an
  // unforced one returns 0 there.
  if (force || (IsInService() && !dc)) return static_cast<double>(smvar_) + imvar_ + zmvar_;
  return 0;
}

double TBusLoad::GetMWScale(bool withDCMultiplier) const {
  double scale = mwScale_;
  const TArea* area = GetArea();
  // Multipliers stack up: a load scale of 1.0, a case multiplier of 1.1, an area value of 0.9 and
  // a zone value of 1.0 give 0.99. The case multiplier and the DC loss multiplier apply only to a
  // load that has an area. Schedule value 0 is the MW one; GetMvarScale uses value 1.
  if (area) scale *= TTesSimulationOptions::getCaseLoadMult() * area->GetSchedValue(0);
  if (const TZone* zone = GetZone()) scale *= zone->GetSchedValue(0);
  if (area && withDCMultiplier && TPowerSystem::UseDCApprox() && GetBus())
    scale *= GetBus()->GetDCLossMultiplier();
  return scale;
}

double TBusLoad::GetMvarScale() const {
  double scale = mvarScale_;
  if (const TArea* area = GetArea())
    scale *= TTesSimulationOptions::getCaseLoadMult() * area->GetSchedValue(1);
  if (const TZone* zone = GetZone()) scale *= zone->GetSchedValue(1);
  return scale;
}

double TBusLoad::GetMW(bool dc) const {
  if (!IsInService()) return 0;
  // Voltage dependence comes first and scales after it, so the thresholds act on the bus voltage
  // alone and do not depend on how the load is scaled.
  return MWAtBusVoltage(dc, true) * GetMWScale(true);
}

double TBusLoad::GetMvar(bool dc) const {
  if (!IsInService()) return 0;
  return MvarAtBusVoltage(dc, true) * GetMvarScale();
}

bool TBusLoad::InReductionBand() const {
  const double v = GetBus() ? GetBus()->GetVoltPU() : 0.0;
  double vS = 0;
  double vI = 0;
  GetReductionThresholds(vS, vI);
  // Only the constant power threshold decides here. With vS = 0.7 a voltage of 0.5 lies in the
  // band; a dead bus at 0, or a load without a bus, does not.
  return v > 0.0001 && v < vS;
}

void TBusLoad::GetScales(double& mw, double& mvar) const {
  mw = GetMWScale(true);
  mvar = GetMvarScale();
}

// Gives the AC values of GetMW and GetMvar in one pass, with the voltage and the thresholds read
// once for both. A load out of service leaves both at 0.
void TBusLoad::GetMWMvar(double& mw, double& mvar) const {
  mw = mvar = 0;
  if (!IsInService()) return;
  const double v = GetBus()->GetVoltPU();
  double vS = 0;
  double vI = 0;
  GetReductionThresholds(vS, vI);
  double mwScale = 0;
  double mvarScale = 0;
  GetScales(mwScale, mvarScale);
  mw = PartsAt(v, vS, vI, smw_, imw_, zmw_) * mwScale;
  mvar = PartsAt(v, vS, vI, smvar_, imvar_, zmvar_) * mvarScale;
}

double TBusLoad::GetMWEvenIfOpen(bool dc) const {
  if (IsInService()) return GetMW(dc);
  // An open load is valued at its nominal parts times its scale, without voltage dependence, since
  // its bus may have no usable voltage.
  return GetNominalMW(true) * GetMWScale(true);
}

double TBusLoad::GetMvarEvenIfOpen(bool dc) const {
  if (IsInService()) return GetMvar(dc);
  return GetNominalMvar(true, dc) * GetMvarScale();
}

std::string TBCBusLoad::GetLinkStatusText() const {
  switch (GetLinkStatus()) {
    case 0: return "valid";
    case 1: return "No Bus";
    case 100: return "No Label";
    default: return "No Load with ID";
  }
}

double TBusLoad::GetPowerOf(int kind, int part, bool dc) const {
  const double present = part == 1 ? GetMW(dc) : GetMvar(dc);
  // Kind 1 asks for the base case value and kind 2 for the change from it: 120 now against 100 in
  // the base case gives 100 and 20. Without a stored base case both kinds return the present
  // value.
  if (!baseCase_ || kind <= 0 || kind > 2) return present;
  const double base = part == 1 ? baseCase_->MW : baseCase_->Mvar;
  return kind == 1 ? base : present - base;
}

double TBusLoad::GetPartOf(int kind, int index) const {
  const double present = GetPart(index);
  // The index is checked before the stored base parts are read; outside 0 to 5 the result of
  // GetPart is passed on.
  if (!baseCase_ || kind <= 0 || kind > 2 || index < 0 || index > 5) return present;
  const double base = baseCase_->Parts[index];
  return kind == 1 ? base : present - base;
}

TBusLoad::TDerivativeBand TBusLoad::DerivativeBandAt(double v, double vS, double vI, bool currentParts) {
  TDerivativeBand band;
  band.Power = v > 0.0001 && v < vS;
  // This is the derivative of the cosine curve in PartsAt for a part of size 1. For vS = 0.7 and v
  // = 0.35 it is sin(pi/2) * 0.5 * pi / 0.7, about 2.24. The band test ensures that vS is above 0
  // before the division, so both formulas must change together if the curve changes.
  if (band.Power) band.PowerSlope = std::sin(kBusLoadPi * v / vS) * 0.5 * kBusLoadPi / vS;
  band.Current = currentParts && v >= 0.0001;
  if (band.Current && v < vI) {
    const double h = v * kBusLoadPi / (2 * vI);
    // The product rule applied to v * sin(h), the reduced current curve of PartsAt. Reaching this
    // line means v < vI with v at least 0.0001, so vI cannot be 0.
    band.CurrentSlope = v * std::cos(h) * kBusLoadPi / (2 * vI) + std::sin(h);
  }
  return band;
}

double TBusLoad::DerivativeAt(int which, double v, double e, double f, double vS, double vI, double m, double s,
                              double i, double z, bool currentParts) {
  return DerivativeIn(DerivativeBandAt(v, vS, vI, currentParts), which, v, e, f, m, s, i, z);
}

double TBusLoad::VoltageDerivative(int which) const {
  if (which < 0 || which > 5 || !GetBus()) return 0;
  const TBus& bus = *GetBus();
  // The requested derivative decides which set of parts and which scale are used: the three MW
  // kinds take the MW parts, the other three the Mvar parts.
  const bool mw = which == KyLoadDerivMWByE || which == KyLoadDerivMWByF ||
                  which == KyLoadDerivMWByV;
  const double m = mw ? GetMWScale(true) : GetMvarScale();
  double vS = 0;
  double vI = 0;
  GetReductionThresholds(vS, vI);
  // The current term is requested when either current part is not 0, even if the one for the
  // chosen power is 0.
  return DerivativeAt(which, bus.GetVoltPU(), bus.GetBusE(), bus.GetBusF(), vS, vI, m, mw ? smw_ : smvar_,
                      mw ? imw_ : imvar_, mw ? zmw_ : zmvar_, imw_ != 0 || imvar_ != 0);
}

void TBusLoad::SetMW(bool keepPowerFactor, double mw) {
  NoteRestorableWrite();
  NoteLoadGatherWrite();
  const double displayBase = GetDisplaySBase();
  // The input is in display units and is brought to the units of the parts: with a display base of
  // 100, 50 MW becomes 0.5.
  const double target = displayBase != 0 ? mw / displayBase : mw;
  const int mode = GetCase() ? GetCase()->GetModelMode() : 0;
  const double present = GetPowerOf(mode, 1, false);
  if (present != 0) {
    // Present power already includes voltage effects and scales, so multiplying the parts by the
    // ratio hits the target without undoing either, as long as both stay put. A target of 0.5
    // against a present 0.25 doubles all three MW parts and keeps their proportions.
    const double factor = target / present;
    smw_ = static_cast<float>(smw_ * factor);
    imw_ = static_cast<float>(imw_ * factor);
    zmw_ = static_cast<float>(zmw_ * factor);
    if (keepPowerFactor) {
      smvar_ = static_cast<float>(smvar_ * factor);
      imvar_ = static_cast<float>(imvar_ * factor);
      zmvar_ = static_cast<float>(zmvar_ * factor);
    }
  } else {
    // With no present power there is no ratio to apply, for example when the load is open. The
    // target then goes into the constant power part as it is, without dividing by the scales, and
    // the current and impedance parts stay unchanged.
    smw_ = static_cast<float>(target);
  }
}

void TBusLoad::SetMvar(bool keepPowerFactor, double mvar) {
  NoteRestorableWrite();
  NoteLoadGatherWrite();
  const double displayBase = GetDisplaySBase();
  const double target = displayBase != 0 ? mvar / displayBase : mvar;
  const int mode = GetCase() ? GetCase()->GetModelMode() : 0;
  const double present = GetPowerOf(mode, 2, false);
  if (present != 0) {
    // Works as in SetMW with the roles exchanged: here the Mvar parts follow the target, and
    // keeping the power factor scales the MW parts along by the same ratio.
    const double factor = target / present;
    smvar_ = static_cast<float>(smvar_ * factor);
    imvar_ = static_cast<float>(imvar_ * factor);
    zmvar_ = static_cast<float>(zmvar_ * factor);
    if (keepPowerFactor) {
      smw_ = static_cast<float>(smw_ * factor);
      imw_ = static_cast<float>(imw_ * factor);
      zmw_ = static_cast<float>(zmw_ * factor);
    }
  } else {
    smvar_ = static_cast<float>(target);
  }
}

void TBusLoad::SetMWMvar(double mw, double mvar) {
  // Both calls leave the power factor free; keeping it would make the second call change the MW
  // that the first one has just set.
  SetMW(false, mw);
  SetMvar(false, mvar);
}

void TBusLoad::StorePowerFactor(bool dc, bool nominal, bool force) {
  double q = 0;
  double p = 0;
  if (nominal) {
    q = GetMvarScale() * GetNominalMvar(force, dc);
    p = GetMWScale(true) * GetNominalMW(force);
  } else {
    q = GetMvar(dc);
    p = GetMW(dc);
  }
  // For p = 4 and q = 3 the result is cos(atan(0.75)) = 0.8. It is never negative, so it does not
  // tell lagging from leading. Zero p stores 0 and avoids the division.
  storedPowerFactor_ = p == 0 ? 0.0F : static_cast<float>(std::cos(std::atan(q / p)));
  powerFactorStored_ = true;
}

void TBusLoad::SaveStartParts() {
  TLoadRareValues& kept = EditRare();
  // The six parts are kept as stored, without scales, while StartMW is the resulting power with
  // scales, and with voltage when the DC approximation is off.
  for (int i = 0; i < 6; ++i) kept.StartParts[static_cast<std::size_t>(i)] = GetPart(i);
  kept.StartMW = static_cast<float>(GetMW(TPowerSystem::UseDCApprox()));
  kept.HasStartParts = true;
}

float TBusLoad::GetStartPart(int index) const {
  return index >= 0 && index < 6 ? Rare().StartParts[static_cast<std::size_t>(index)] : 0.0F;
}

void TBusLoad::RestoreStartParts(bool mw, bool mvar) {
  // Without saved parts nothing is restored; otherwise zeros would overwrite the load. The saved
  // values stay in place, so they can be restored more than once.
  if (!HasStartParts()) return;
  // Read whole before any part is set.
  std::array<float, 6> parts{};
  for (int i = 0; i < 6; ++i) parts[static_cast<std::size_t>(i)] = GetStartPart(i);
  for (int i = 0; i < 6; ++i)
    if ((i % 2 == 0) ? mw : mvar) SetPart(i, parts[static_cast<std::size_t>(i)]);
}

void TBusLoad::RescaleToBase(double oldBase, double newBase) {
  if (newBase == 0) return;
  // Per-unit values are converted so that the power in MW stays the same: 0.5 on a base of 100
  // becomes 1.0 on a base of 50. A new base of 0 is ignored above. The curve and the reserve data
  // must be converted with the parts, or the load would mix two bases.
  const double f = oldBase / newBase;
  NoteRestorableWrite();
  NoteLoadGatherWrite();
  for (float* v : {&smw_, &smvar_, &imw_, &imvar_, &zmw_, &zmvar_, &genMWMax_, &genMWMin_,
                   &genLPOrgMW_})
    *v = static_cast<float>(*v * f);
  TGenBid::RescaleChainToBase(benefitCurve_, oldBase, newBase);
  RescaleReserveToBase(oldBase, newBase);
}

// ---------------------------------------------------------------------------------------
// Flags and owner

void TBusLoad::SetAGC(bool value) {
  NoteRestorableWrite();
  // Only bit 1 changes; the OPF control bit in the same byte is kept.
  flags_ = static_cast<std::uint8_t>(value ? (flags_ | 0x01U) : (flags_ & ~0x01U));
}

void TBusLoad::SetOPFControl(bool value) {
  flags_ = static_cast<std::uint8_t>(value ? (flags_ | 0x02U) : (flags_ & ~0x02U));
}

TOwnerObject* TBusLoad::GetOwner() const {
  // Owner number 0 means the load follows its bus, so a change of the bus's owner shows here at
  // once. With a number of its own the result can still be null, since SetDefaultOwner(false) sets
  // the number and leaves the pointer empty.
  if (ownerNum_ != 0) return owner_;
  return GetBus() ? GetBus()->GetOwner() : nullptr;
}

std::int32_t TBusLoad::GetOwnerNumber() const {
  if (ownerNum_ != 0) return ownerNum_;
  return GetBus() ? GetBus()->GetOwnerNum() : 0;
}

void TBusLoad::SetDefaultOwner(bool reset) {
  TDeviceOwnerList::NoteOwnershipChanged();
  if (reset) {
    // The load must leave its present owner's device list before the number is cleared, because
    // GetOwner afterwards answers with the bus's owner. The second GetOwner call relies on exactly
    // that.
    if (TOwnerObject* present = GetOwner()) present->RemoveDevice(this);
    ownerNum_ = 0;
    owner_ = nullptr;
    if (TOwnerObject* busOwner = GetOwner()) busOwner->AddDevice(this);
    return;
  }
  // Without reset, the bus's present owner number is fixed as the load's own, but only if it had
  // none; from then on the load no longer follows the bus.
  if (ownerNum_ == 0 && GetBus()) {
    ownerNum_ = static_cast<std::uint16_t>(GetBus()->GetOwnerNum());
    owner_ = nullptr;
  }
}

void TBusLoad::SetOwner(TOwnerObject* owner) {
  // Choosing the bus's own owner is treated as no special owner, so the load keeps following its
  // bus instead of storing the same number.
  if (!owner || (GetBus() && owner == GetBus()->GetOwner())) {
    SetDefaultOwner(true);
    return;
  }
  owner_ = owner;
  ownerNum_ = static_cast<std::uint16_t>(owner->GetNumber());
}

bool TBusLoad::MeetsOwnerFilter() const {
  const TOwnerObject* owner = GetOwner();
  // A load without any owner passes, so an owner filter does not hide it.
  return !owner || owner->GetShown();
}

void TBusLoad::GetFilterOwners(std::vector<TKyObject*>& owners) const {
  if (TOwnerObject* owner = GetOwner()) owners.push_back(owner);
}

// ---------------------------------------------------------------------------------------
// OPF data

int TBusLoad::GetCostCurvePoints() const { return TGenBid::ChainCount(benefitCurve_); }

double TBusLoad::Benefit(bool scaled, double mw) const {
  if (!IsInService()) return 0;
  // The curve is integrated up to mw and the fixed cost is added to the result; a load out of
  // service has no benefit at all.
  return TGenBid::CostIntegral(scaled, benefitCurve_, mw) + genFixedCost_;
}

double TBusLoad::LMPProfit(bool scaled, double mw) const {
  if (!IsInService()) return 0;
  const double mc = GetBus() ? GetBus()->GetMCMW() : 0;
  // mw is per unit while the marginal cost is per MW, hence the system base: 0.5 on a base of 100
  // at a marginal cost of 20 subtracts 1000.
  return Benefit(scaled, mw) - GetSBase() * mw * mc;
}

double TBusLoad::IncrementalBenefit(bool scaled, bool upper, bool requireService,
                                    double mw) const {
  if (requireService && !IsInService()) return 0;
  // The walk stops at the last point whose MW does not exceed mw, which requires the chain to be
  // in rising MW order. With points 0 at price 30 and 0.5 at price 20, an mw of 0.3 gives 30 and
  // 0.5 gives 20. Below the first point, the first price is used.
  const TGenBid* point = benefitCurve_;
  if (!point) return 0;
  while (point->Next() && point->Next()->GetMW() <= mw) point = point->Next();
  const TGenBid* next = point->Next();
  // Just short of a breakpoint, upper asks for the price of the next step: with a point at 0.5, an
  // mw of 0.4999 is within the tolerance and already gets that point's price.
  if (upper && next && next->GetMW() - mw <= 0.0002) return next->GetPrice(scaled);
  return point->GetPrice(scaled);
}

double TBusLoad::GetReserveDevicePresentMW() const {
  // Uses the nominal parts with scales, so bus voltage does not affect the reserve amount.
  return GetNominalMW(false) * GetMWScale(true);
}

// ---------------------------------------------------------------------------------------
// Topology consolidation

bool TBusLoad::MoveToConsolidatedBus(bool remember) {
  TBus* bus = GetBus();
  if (!bus) return false;
  TBus* target = bus->GetRepresentativeBus();
  if (!target || target == bus) return false;
  // The bus removes loads by ID, so the load found under this ID must be this very object;
  // otherwise a different load would be unlinked below.
  if (FindLoadWithID(*bus, GetID()) != this) return false;
  if (remember) {
    // Bus and ID are kept before the move, as both may change; RestoreOriginalBus needs them to
    // undo it.
    SetOriginalBus(bus);
    SetOriginalID(GetID());
  }
  // Unlinking comes first, while the load still carries the ID its bus knows it by. Only then may
  // it be renamed to an ID that is free on the target, and it joins the target chain under that
  // new ID.
  UnlinkLoadByID(*bus, GetID());
  SetIDText(UniqueLoadID(*target, GetID()));
  AddLoadToBus(*target, this, false);
  SetBus(target);
  return true;
}

bool TBusLoad::RestoreOriginalBus() {
  TBus* original = GetOriginalBus();
  TBus* bus = GetBus();
  if (!original || original == bus) return false;
  if (bus) {
    // The same identity check as in the move guards the removal by ID. A load that has no bus at
    // present skips this and is simply put back.
    if (FindLoadWithID(*bus, GetID()) != this) return false;
    UnlinkLoadByID(*bus, GetID());
  }
  // The original ID is put back before the load joins the chain, so the bus receives it under its
  // old name.
  SetIDText(GetOriginalID());
  AddLoadToBus(*original, this, false);
  SetBus(original);
  return true;
}

namespace {
// Both flags cover the whole process and go only from false to true, so false means that no load
// has been marked since the program started. Relaxed order is enough because no other data is
// published through them.
std::atomic<bool> gAnyAddedByAnalysis{false};
std::atomic<bool> gAnyThrownOver{false};
}  // namespace

void TBusLoad::SetAddedByAnalysis(bool value) {
  // Taking the mark off one load does not lower the shared flag, as other loads may still carry
  // it.
  if (value) gAnyAddedByAnalysis.store(true, std::memory_order_relaxed);
  addedByAnalysis_ = value;
}

bool TBusLoad::AnyEverAddedByAnalysis() { return gAnyAddedByAnalysis.load(std::memory_order_relaxed); }

bool TBusLoad::AnyEverThrownOver() { return gAnyThrownOver.load(std::memory_order_relaxed); }

bool TBusLoad::ThrowOverTo(TBus& target) {
  TBus* bus = GetBus();
  // A load already thrown over is refused, so the recorded origin remains the first bus and is not
  // replaced by an intermediate one.
  if (!bus || bus == &target || IsThrownOver() || FindLoadWithID(*bus, GetID()) != this) return false;
  gAnyThrownOver.store(true, std::memory_order_relaxed);
  TLoadRareValues& kept = EditRare();
  // The origin is recorded before the load is unlinked and renamed, since GetID may give a
  // different text afterwards.
  kept.ThrowOverFromBus = bus->GetBusNum();
  kept.ThrowOverFromID = GetID();
  UnlinkLoadByID(*bus, GetID());
  SetIDText(UniqueLoadID(target, GetID()));
  AddLoadToBus(target, this, false);
  SetBus(&target);
  return true;
}

bool TBusLoad::ReturnFromThrowOver() {
  if (!IsThrownOver()) return false;
  const std::int32_t number = rare_->ThrowOverFromBus;
  // The ID is copied, not referenced, because the stored text is cleared two lines below. Clearing
  // happens before the checks, so a return that fails leaves the load on its present bus with its
  // origin forgotten.
  const std::string id = rare_->ThrowOverFromID;
  rare_->ThrowOverFromBus = 0;
  rare_->ThrowOverFromID.clear();
  TBus* bus = GetBus();
  TPowerSystem* ownerCase = bus ? bus->GetCase() : nullptr;
  TBus* origin = ownerCase ? ownerCase->GetBusByNumber(number) : nullptr;
  if (!origin || origin == bus || FindLoadWithID(*bus, GetID()) != this) return false;
  UnlinkLoadByID(*bus, GetID());
  // The ID it had, unless another load took it meanwhile.
  SetIDText(FindLoadWithID(*origin, id) ? UniqueLoadID(*origin, id) : id);
  AddLoadToBus(*origin, this, false);
  SetBus(origin);
  return true;
}

void TBusLoad::MoveToBus(TBus* bus) {
  // The load keeps its ID here, so a target bus that already has a load with that ID is refused
  // rather than the load renamed.
  if (!bus || bus == GetBus() || FindLoadWithID(*bus, GetID())) return;
  if (TBus* present = GetBus()) {
    auto& chain = present->LoadChain();
    // Removal goes by address instead of by ID, so it takes out this load even if another one in
    // the chain shares its ID.
    chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
  }
  AddLoadToBus(*bus, this, false);
  SetBus(bus);
}

// ---------------------------------------------------------------------------------------
// Identification

TKyObject* TBusLoad::FindByDescription(std::string& text, TKyObject*& found,
                                       IKyObjectDataModel* model) const {
  found = nullptr;
  auto* ownerCase = dynamic_cast<TPowerSystem*>(model);
  if (!ownerCase) ownerCase = GetCase();
  const std::size_t hash = text.find('#');
  std::string busText = hash == std::string::npos ? text : text.substr(0, hash);
  // At most two characters after the '#' form the ID: "101#1 " splits into bus text "101" and ID
  // "1 ". Without a '#', or with nothing behind it, the ID is empty.
  const std::string id = hash == std::string::npos ? std::string() : text.substr(hash + 1, 2);
  const std::string trimmed = TrimCopy(busText);
  int style = 1;
  // The bus text is classed by its shape: "12 (North)" starts with a digit and has a later
  // bracket, giving style 3; "North (12)" gives 2; text without a bracket gives 1.
  if (const std::size_t open = trimmed.find('('); open != std::string::npos)
    style = (open > 0 && trimmed[0] >= '0' && trimmed[0] <= '9') ? 3 : 2;
  TBus* bus = TBus::FindByDescription(busText, style, ownerCase);
  // The bus is handed back even if the load is not found, so the caller can tell a missing bus
  // from a missing load.
  found = bus;
  return bus ? FindLoadForDescription(*bus, id) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Case stream

bool TBusLoad::WriteRecord(TKyStream& stream, int version, std::string* errorText) const {
  // Refuse what the version cannot hold before anything is written.
  const bool shortNumbers = version < KyLoadVersionAreaZone32;
  if (shortNumbers && (!FitsInt16(GetAreaNum()) || !FitsInt16(GetZoneNum()))) {
    BusLoadSetError(errorText, "Load " + whoAmI(1, 0) + ": area or zone number " +
                            std::to_string(std::max(GetAreaNum(), GetZoneNum())) +
                            " cannot be written in a version " + std::to_string(version) +
                            " file");
    return false;
  }
  // The main part is collected in memory and written in one call, so its pieces need no stream
  // check of their own.
  std::vector<std::uint8_t> out;
  auto put = [&out](const auto& value) {
    // The bytes are taken as they lie in memory, which matches the little-endian file only on a
    // little-endian machine. The casts at the calls fix the width of each item, so removing one
    // can shift everything behind it.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(value));
  };
  auto putByte = [&out](unsigned value) { out.push_back(static_cast<std::uint8_t>(value)); };

  put(static_cast<std::int32_t>(GetBusNumber()));
  // The ID is converted before it is cut: in Windows-1252 each character is one byte, so the cut
  // cannot split a UTF-8 character.
  std::string id = Utf8ToWindows1252(GetID());
  if (id.size() > 2) id.resize(2);
  if (version < KyLoadVersionDefaultsFlag) {
    putByte(id.empty() ? static_cast<unsigned char>(' ') : static_cast<unsigned char>(id[0]));
    put(static_cast<std::int16_t>(GetAreaNum()));
    put(smw_);
    put(smvar_);
    putByte(status_);
  } else {
    putByte(static_cast<unsigned>(id.size()));
    // Both character bytes are written whatever the length, with zero as filler, because the
    // reader takes two in any case.
    for (std::size_t k = 0; k < 2; ++k)
      putByte(k < id.size() ? static_cast<unsigned char>(id[k]) : 0U);
    bool defaults = false;
    if (version >= KyLoadVersionDefaultsByte) {
      const TBus* bus = GetBus();
      // The scales must equal 1.0 exactly; any deviation, however small, has the values written
      // out in full.
      defaults = bus && bus->GetAreaNum() == GetAreaNum() && bus->GetZoneNum() == GetZoneNum() &&
                 status_ == 1 && mwScale_ == 1.0F && mvarScale_ == 1.0F;
      putByte(defaults ? 1 : 0);
    }
    if (!defaults) {
      if (shortNumbers) {
        put(static_cast<std::int16_t>(GetAreaNum()));
        put(static_cast<std::int16_t>(GetZoneNum()));
      } else {
        put(static_cast<std::int32_t>(GetAreaNum()));
        put(static_cast<std::int32_t>(GetZoneNum()));
      }
      putByte(status_);
      put(mwScale_);
      put(mvarScale_);
    }
    put(smw_);
    put(smvar_);
    const bool more = imw_ != 0 || imvar_ != 0 || zmw_ != 0 || zmvar_ != 0;
    putByte(more ? 1 : 0);
    if (more) {
      put(imw_);
      put(imvar_);
      put(zmw_);
      put(zmvar_);
    }
  }
  if (version >= KyLoadVersionReservedWord) put(static_cast<std::uint16_t>(0));
  if (version >= KyLoadVersionReservedList) putByte(0);
  if (version >= KyLoadVersionOwner) put(ownerNum_);
  if (version >= KyLoadVersionFlags) {
    // Older versions get only the bits they define, so an OPF control bit is left out of a file
    // that has no place for it.
    unsigned flags = flags_ & 0x01U;
    if (version >= KyLoadVersionOPFControl) flags |= flags_ & 0x02U;
    putByte(flags);
  }
  if (version >= KyLoadVersionCostMask) {
    // Only values that differ from the reader's defaults are stored. A fixed cost of 5 and an MW
    // maximum of 0.5, with all else at its default, give mask 3 and two singles. The reader sets
    // the same defaults first, 0 for four of the values and 1.0 for the multiplier, so the two
    // sides must stay in step.
    unsigned mask = 0;
    if (genFixedCost_ != 0) mask |= 0x01U;
    if (genMWMax_ != 0) mask |= 0x02U;
    if (genMWMin_ != 0) mask |= 0x04U;
    if (genExtraOMCost_ != 0) mask |= 0x08U;
    if (genCostMultiplier_ != 1.0F) mask |= 0x10U;
    if (version >= KyLoadVersionGERecord && geLoad_) mask |= 0x20U;
    putByte(mask);
    if (mask & 0x01U) put(genFixedCost_);
    if (mask & 0x02U) put(genMWMax_);
    if (mask & 0x04U) put(genMWMin_);
    if (mask & 0x08U) put(genExtraOMCost_);
    if (mask & 0x10U) put(genCostMultiplier_);
  } else if (version >= KyLoadVersionCosts) {
    put(genFixedCost_);
    put(genMWMax_);
    put(genMWMin_);
  }
  if (version >= KyLoadVersionCosts && version <= KyVersionBidChainOldForm) {
    put(static_cast<std::int32_t>(TGenBid::ChainCount(benefitCurve_)));
    for (const TGenBid* p = benefitCurve_; p; p = p->Next()) {
      // Each point takes 12 bytes, two singles and a filler word; ReadRecord uses that size to
      // check the point count.
      put(p->GetMW());
      put(p->GetStoredPrice());
      put(static_cast<std::int32_t>(0));
    }
  }
  if (!stream.WriteExact(out.data(), out.size())) {
    BusLoadSetError(errorText, "The stream did not take the load record");
    return false;
  }
  // The newer curve form writes itself to the stream, so it can only follow once the collected
  // bytes are out.
  if (version > KyVersionBidChainOldForm &&
      !TGenBid::WriteChain(benefitCurve_, stream, version, errorText))
    return false;
  if (version >= KyLoadVersionBenefitModel && !stream.WriteValue(benefitModel_)) {
    BusLoadSetError(errorText, "The stream did not take the load record");
    return false;
  }
  if (version >= KyLoadVersionGERecord && version >= KyLoadVersionCostMask && geLoad_) {
    // The GE record is built in memory first, so an error while forming it is reported before any
    // of its bytes reach the stream.
    TKyMemoryStream buffer;
    TElementRecordWriter w(buffer, errorText, "Load record");
    std::string reason;
    if (!geLoad_->Write(w, version, &reason)) return w.Fail(reason);
    return WriteBufferedRecord(stream, buffer, errorText, "Load record");
  }
  return true;
}

bool TBusLoad::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // A version that cannot hold the area and zone numbers is refused before the element
  // part goes out.
  if (version < KyLoadVersionAreaZone32 && (!FitsInt16(GetAreaNum()) || !FitsInt16(GetZoneNum()))) {
    BusLoadSetError(errorText, "Load " + whoAmI(1, 0) + ": area or zone number " +
                            std::to_string(std::max(GetAreaNum(), GetZoneNum())) +
                            " cannot be written in a version " + std::to_string(version) +
                            " file");
    return false;
  }
  if (version >= KyLoadVersionElementPart &&
      !WriteElementAndReserveRecord(stream, version, errorText))
    return false;
  // The labels go last. On the way back ReadRecord takes the element part and the main record, and
  // ReadIntoCase reads the labels after it, so the order here must match.
  if (!WriteRecord(stream, version, errorText)) return false;
  return WriteLabels(stream, version, errorText);
}

bool TBusLoad::ReadRecord(TKyStream& stream, int version, std::int32_t& busNumber,
                          std::string* errorText) {
  if (version >= KyLoadVersionElementPart &&
      !ReadElementAndReserveRecord(stream, version, errorText))
    return false;
  TRecordReader r(stream, errorText);
  // The bus number is only handed to the caller; the load is not linked to a bus here. After a
  // failure some members may already be set, which is why CreateFromStream drops the whole load.
  if (!r.Get(busNumber, "its bus number")) return false;
  std::string id;
  std::int32_t areaNum = 0;
  std::int32_t zoneNum = 0;
  std::uint8_t status = 1;
  float mwScale = 1.0F;
  float mvarScale = 1.0F;
  float parts[6] = {0, 0, 0, 0, 0, 0};
  if (version < KyLoadVersionDefaultsFlag) {
    std::uint8_t ch = 0;
    std::int16_t area16 = 0;
    if (!r.Get(ch, "its ID") || !r.Get(area16, "its area") || !r.Get(parts[0], "its MW") ||
        !r.Get(parts[1], "its Mvar") || !r.Get(status, "its status"))
      return false;
    id = Windows1252ToUtf8(std::string(1, static_cast<char>(ch)));
    areaNum = area16;
  } else {
    std::uint8_t length = 0;
    char chars[2] = {0, 0};
    if (!r.Get(length, "its ID") || !r.Get(chars, "its ID")) return false;
    // The length byte comes from the file and may exceed 2, so it is limited to the two characters
    // actually read.
    id = Windows1252ToUtf8(std::string(chars, std::min<std::size_t>(length, 2)));
    std::uint8_t defaults = 0;
    if (version >= KyLoadVersionDefaultsByte && !r.Get(defaults, "its defaults flag"))
      return false;
    // With the defaults flag set, status 1 and scales 1.0 stand as initialized, and area and zone
    // stay 0 until ReadIntoCase fills them in from the bus.
    if (defaults == 0) {
      if (version >= KyLoadVersionAreaZone32) {
        if (!r.Get(areaNum, "its area") || !r.Get(zoneNum, "its zone")) return false;
      } else {
        std::int16_t a = 0;
        std::int16_t z = 0;
        if (!r.Get(a, "its area") || !r.Get(z, "its zone")) return false;
        areaNum = a;
        zoneNum = z;
      }
      if (!r.Get(status, "its status") || !r.Get(mwScale, "its MW scale") ||
          !r.Get(mvarScale, "its Mvar scale"))
        return false;
    }
    if (!r.Get(parts[0], "its MW") || !r.Get(parts[1], "its Mvar")) return false;
    std::uint8_t more = 0;
    if (!r.Get(more, "its part flag")) return false;
    if (more == 1) {
      for (int k = 2; k < 6; ++k)
        if (!r.Get(parts[k], "its current and impedance parts")) return false;
    }
  }
  if (version >= KyLoadVersionReservedWord) {
    std::uint16_t reserved = 0;
    if (!r.Get(reserved, "its reserved bytes")) return false;
  }
  if (version >= KyLoadVersionReservedList) {
    std::uint8_t count = 0;
    // The count byte says how many reserved bytes follow; they must be skipped for the owner
    // number to be read from the right place.
    if (!r.Get(count, "its reserved list") || !r.Skip(count, "its reserved list")) return false;
  }
  SetIDText(id);
  ApplyIDRule();
  // Versions before this one carry no area and zone of the load's own, so both are cleared and
  // later taken from the bus.
  if (version < KyLoadVersionOwnAreaZone) areaNum = zoneNum = 0;
  SetAreaNum(areaNum);
  SetZoneNum(zoneNum);
  SetStatus(status);
  mwScale_ = mwScale;
  mvarScale_ = mvarScale;
  SetParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  TDeviceOwnerList::NoteOwnershipChanged();
  // In a file without an owner item the number stays 0, and the load follows its bus's owner.
  ownerNum_ = 0;
  if (version >= KyLoadVersionOwner && !r.Get(ownerNum_, "its owner")) return false;
  // AGC counts as on for versions without a flag byte; when the byte exists, it replaces this
  // value completely.
  flags_ = 0x01;
  if (version >= KyLoadVersionFlags) {
    std::uint8_t flags = 0;
    if (!r.Get(flags, "its flags")) return false;
    flags_ = static_cast<std::uint8_t>(flags & 0x01U);
    if (version >= KyLoadVersionOPFControl) flags_ |= static_cast<std::uint8_t>(flags & 0x02U);
  }
  // A value whose mask bit is off is absent from the file, so these defaults must be set before
  // the mask is evaluated.
  genFixedCost_ = genMWMax_ = genMWMin_ = genExtraOMCost_ = 0;
  genCostMultiplier_ = 1.0F;
  std::uint8_t mask = 0;
  if (version >= KyLoadVersionCostMask) {
    if (!r.Get(mask, "its cost mask")) return false;
    if ((mask & 0x01U) && !r.Get(genFixedCost_, "its fixed cost")) return false;
    if ((mask & 0x02U) && !r.Get(genMWMax_, "its MW maximum")) return false;
    if ((mask & 0x04U) && !r.Get(genMWMin_, "its MW minimum")) return false;
    if ((mask & 0x08U) && !r.Get(genExtraOMCost_, "its extra O&M cost")) return false;
    if ((mask & 0x10U) && !r.Get(genCostMultiplier_, "its cost multiplier")) return false;
  } else if (version >= KyLoadVersionCosts) {
    if (!r.Get(genFixedCost_, "its fixed cost") || !r.Get(genMWMax_, "its MW maximum") ||
        !r.Get(genMWMin_, "its MW minimum"))
      return false;
  }
  TGenBid::FreeGenBidList(benefitCurve_);
  if (version > KyVersionBidChainOldForm) {
    if (!TGenBid::ReadChain(stream, this, benefitCurve_, version, errorText)) return false;
  } else if (version >= KyLoadVersionCosts) {
    std::int32_t count = 0;
    if (!r.Get(count, "its benefit curve")) return false;
    // The count is checked before the loop, in 64 bits so that the product cannot overflow: 1000
    // points need 12000 remaining bytes. A damaged count is thus refused without creating a single
    // point.
    if (count < 0 || static_cast<std::int64_t>(count) * 12 > stream.Remaining())
      return r.Fail("the benefit curve holds an invalid point count (" + std::to_string(count) +
                    ")");
    TGenBid* last = nullptr;
    for (std::int32_t k = 0; k < count; ++k) {
      float mw = 0;
      float price = 0;
      std::int32_t unused = 0;
      if (!r.Get(mw, "its benefit curve") || !r.Get(price, "its benefit curve") ||
          !r.Get(unused, "its benefit curve"))
        return false;
      auto* point = new TGenBid(this, mw, price, nullptr);
      // Points are appended at the tail, which keeps the file's order. Each is linked as soon as
      // it is created, so if a later read fails, the destructor still frees those already made.
      if (last)
        last->SetNext(point);
      else
        benefitCurve_ = point;
      last = point;
    }
  }
  if (version >= KyLoadVersionBenefitModel) {
    if (!r.Get(benefitModel_, "its benefit model")) return false;
  } else {
    // Files that do not store the model have it derived: a load with a curve is piecewise linear,
    // one without has none.
    benefitModel_ = benefitCurve_ ? KyLoadBenefitPiecewiseLinear : KyLoadBenefitNone;
  }
  geLoad_.reset();
  if (version >= KyLoadVersionGERecord && (mask & 0x20U)) {
    std::string reason;
    // The GE reader gets a text of its own, so its reason can be passed on through r.Fail with the
    // load record's prefix.
    TElementRecordReader ge(r.Stream(), &reason, "GE record");
    if (!(geLoad_ = ReadGERecord<TGELoad>(ge, version))) return r.Fail(reason);
  }
  return true;
}

std::unique_ptr<TBusLoad> TBusLoad::CreateFromStream(TKyStream& stream, TPowerSystem* /*ownerCase*/,
                                                     std::int32_t& busNumber, int version,
                                                     std::string* errorText) {
  std::unique_ptr<TBusLoad> load(new TBusLoad());
  busNumber = 0;
  if (!load->ReadRecord(stream, version, busNumber, errorText)) return nullptr;
  // The default constructor does not call InitExtraData as the full one does, so it is called here
  // once the record is in.
  load->InitExtraData();
  return load;
}

TBusLoad* TBusLoad::ReadIntoCase(TKyStream& stream, int version, bool freeWhenNoBus, bool merge,
                                 TPowerSystem& ownerCase, std::string* errorText) {
  std::int32_t busNumber = 0;
  std::unique_ptr<TBusLoad> load =
      CreateFromStream(stream, &ownerCase, busNumber, version, errorText);
  if (!load) return nullptr;
  TBus* bus = ownerCase.GetBusByNumber(busNumber);
  // Labels are read before the missing bus is dealt with, so the stream stands behind the complete
  // record even when the load is then dropped.
  if (!load->ReadLabels(stream, version, &ownerCase, errorText)) {
    DiscardLoad(std::move(load), ownerCase);
    return nullptr;
  }
  if (!bus) {
    // With freeWhenNoBus, null is returned without an error text being set here for the missing
    // bus. Otherwise the load comes back unlinked and the caller takes ownership.
    if (freeWhenNoBus) {
      DiscardLoad(std::move(load), ownerCase);
      return nullptr;
    }
    return load.release();
  }
  if (load->GetAreaNum() == 0) load->SetAreaNum(bus->GetAreaNum());
  if (load->GetZoneNum() == 0) load->SetZoneNum(bus->GetZoneNum());
  if (merge) {
    if (TBusLoad* existing = FindLoadWithID(*bus, load->GetID())) {
      // Merging moves only status and parts to the existing load and sets its scales to 1.0; its
      // owner, costs and curve stay as they were. The load just read is then freed, so the caller
      // receives the one already on the bus.
      existing->SetValues(load->status_, load->smw_, load->smvar_, load->imw_, load->imvar_,
                          load->zmw_, load->zmvar_, 1.0F, 1.0F);
      DiscardLoad(std::move(load), ownerCase);
      return existing;
    }
  } else if (FindLoadWithID(*bus, load->GetID())) {
    // Without merging, a load whose ID the bus already has is not added; it is freed and
    // reported rather than lost.
    BusLoadSetError(errorText, "Load record: bus " + std::to_string(busNumber) +
                            " already has a load with ID '" + TrimCopy(load->GetID()) + "'");
    DiscardLoad(std::move(load), ownerCase);
    return nullptr;
  }
  load->SetBus(bus);
  // From here the bus's chain takes over the load, and the returned pointer is only for use, not
  // for freeing.
  return AddLoadToBus(*bus, load.release(), merge);
}

TBusLoad* TBusLoad::CopyViaStream(TPowerSystem& targetCase, std::string* errorText) const {
  TKyMemoryStream stream;
  if (!SaveToStream(stream, KyCaseFileVersion, errorText)) return nullptr;
  // Writing leaves the position at the end, so it must go back to the start before the read. The
  // arguments that follow mean that a load whose bus the target case lacks is still returned,
  // unlinked, while an ID already taken on the bus gives null and an error text.
  stream.SetPosition(0);
  return ReadIntoCase(stream, KyCaseFileVersion, false, false, targetCase, errorText);
}

}  // namespace ky
