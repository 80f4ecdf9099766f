// TGen, one generating unit of the case: a device at one bus, keyed by that bus and a
// two-character ID, that injects MW and Mvar, may regulate the voltage of a bus (its own or
// a remote one), carries an operating-cost model, unit-commitment data, ownership shares
// and impedance data.
//
// The case owns every generator and keeps it in its generator table (sorted by bus number,
// then ID); the terminal bus keeps it in its generator chain, sorted by ID (see the chain
// operations at the end of this header). The constructor links the unit into neither:
// the caller does both. The unit is registered in the regulating-device list of exactly
// the bus it regulates.
//
// MW and Mvar quantities are single-precision values per unit of the system MVA base.
//
// The unit's record in the native case file is written by SaveToStream and read by
// CreateFromStream / ReadIntoCase for every file version (see Gen.cpp); CopyViaStream copies
// a unit into another case through the record of the current version.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/PSShuntObjectWithOPFReserve.h"

namespace ky {

class TBus;
class TGenBid;
class TGenVarLimList;
class TOwnerObject;
class TDeviceOwnerList;
class TKyStream;
class TPowerSystem;

// Case-file versions at which the generator record changed (first version that has the
// item).
inline constexpr int KyGenVersionCapabilityCount = 6;
inline constexpr int KyGenVersionCostData = 8;       // cost coefficients to AVR
inline constexpr int KyGenVersionExtraItems = 9;     // length-prefixed extra items
inline constexpr int KyGenVersionCostModel = 10;     // reserved word, cost model, bid curve
inline constexpr int KyGenVersionOwners = 12;        // 12-13: always four owners, no count
inline constexpr int KyGenVersionOwnerCount = 14;
inline constexpr int KyGenVersionLPMW = 21;
inline constexpr int KyGenVersionIDString = 35;      // before: one ID character
inline constexpr int KyGenVersionFlagsA = 41;        // flag byte A, fuel type, optional impedances
inline constexpr int KyGenVersionMakeUp = 43;
inline constexpr int KyGenVersionLDC = 44;
inline constexpr int KyGenVersionAreaZone = 53;
inline constexpr int KyGenVersionFlagsB = 63;        // flag byte B, variable O&M, unit type
inline constexpr int KyGenVersionNewFuelCodes = 65;  // before: old fuel codes, memo (63-64)
inline constexpr int KyGenVersionTempLimits = 83;
inline constexpr int KyGenVersionCostModelNone = 84;  // before: None is written as Cubic
inline constexpr int KyGenVersionCostExtras = 87;
inline constexpr int KyGenVersionOwnerPercentSingle = 93;
inline constexpr int KyGenVersionUnitCommitment = 107;
inline constexpr int KyGenVersionShutDownCost = 108;  // also: no reserved legacy singles
inline constexpr int KyGenVersionFlagsC = 111;
inline constexpr int KyGenVersionSecondParFac = 114;
inline constexpr int KyGenVersionGERecord = 123;
inline constexpr int KyGenVersionAreaZone32 = 173;
inline constexpr int KyGenVersionWind = 210;

// Cost models.
inline constexpr std::uint8_t KyGenCostCubic = 0;
inline constexpr std::uint8_t KyGenCostPiecewiseLinear = 1;
inline constexpr std::uint8_t KyGenCostNone = 2;

// Wind control modes.
inline constexpr std::uint8_t KyGenWindNone = 0;
inline constexpr std::uint8_t KyGenWindBoundaryPF = 1;
inline constexpr std::uint8_t KyGenWindConstantPF = 2;
inline constexpr std::uint8_t KyGenWindFollowMinMvar = 3;

// Bits of the OPF state byte (1 = least significant).
inline constexpr int KyGenOPFBitSavedAGC = 1;
inline constexpr int KyGenOPFBitFastStart = 2;
inline constexpr int KyGenOPFBitStatusBefore = 3;
inline constexpr int KyGenOPFBitStatusAfter = 4;
inline constexpr int KyGenOPFBitRounded = 5;
inline constexpr int KyGenOPFBitOPFControl = 6;
inline constexpr int KyGenOPFBitConstructed = 7;

// The unit-commitment data of a generator (made when a value is first set non-zero).
class TGenUC {
 public:
  float ColdStartTime = 0;  // minutes
  float MinDownTime = 0;
  float MinUpTime = 0;
  float StartUpCostCold = 0;
  float StartUpCostWarm = 0;
  float ShutDownCost = 0;
  // Bit 1 must run, bit 2 never run, bit 3 include.
  std::uint16_t Flags = 0;

  bool IsAllDefault() const;
};

// The descriptor of the generator type ("Gen").
class TGenClass : public TPSShuntObjectWithOPFReserveClass {
 public:
  using TPSShuntObjectWithOPFReserveClass::TPSShuntObjectWithOPFReserveClass;
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  bool IsNetworkElement() const override;
  bool LinksToOwners() const override;
};

class TGen : public TPSShuntObjectWithOPFReserve {
 public:
  // A new unit at the bus, regulating RegBus (the terminal bus when null); not linked into
  // the bus chain or the case table. The ID keeps at most its first two characters. MW and
  // Mvar per unit of the system MVA base; a voltage setpoint that is not positive leaves
  // 1.0.
  TGen(std::string_view id, TBus* bus, TBus* regBus, std::uint8_t status, float mwMin,
       float mwMax, float mvarMin, float mvarMax, float voltSetpoint, float mvar, float mw);
  // The same, regulating the terminal bus.
  TGen(std::string_view id, TBus* bus, std::uint8_t status, float mwMin, float mwMax,
       float mvarMin, float mvarMax, float voltSetpoint, float mvar, float mw);
  // Unregisters from the regulated bus and frees what the unit owns. Leaving the bus chain
  // and the case table is the caller's.
  ~TGen() override;
  TGen(const TGen&) = delete;
  TGen& operator=(const TGen&) = delete;

  static const TGenClass& StaticClass();
  const TKyObjectClass& Class() const override;
  int GetDeviceTypeCode() const override { return KyDeviceTypeGenerator; }

  // ---- Case stream ----

  // Reads one record of the version (element and offer part, then the generator part,
  // without the label trailer). Bus numbers are handed back for the caller to resolve.
  // Null with the reason when the record is damaged or ends early.
  static std::unique_ptr<TGen> CreateFromStream(TKyStream& stream, int version,
                                                std::int32_t& busNumber,
                                                std::int32_t& regBusNumber,
                                                std::string* errorText);
  // Writes the element and offer part, the generator part and the label trailer for the
  // version. False with the reason when the unit cannot be written in that version;
  // nothing is written then.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // Reads one record with its labels and puts the unit into the case (see Gen.cpp). Null
  // with the reason when the record is damaged, its bus is missing, the bus already holds
  // a unit of that ID (without Merge) or the generator table is full; the case is then
  // unchanged. With Merge an existing unit of the bus and ID takes the record's setpoints
  // and is answered.
  static TGen* ReadIntoCase(TKyStream& stream, int version, bool merge, TPowerSystem& ownerCase,
                            std::string* errorText);
  // A copy of the unit in the case, made through the record of the current version. Null
  // with the reason when that fails.
  TGen* CopyViaStream(TPowerSystem& targetCase, std::string* errorText) const;

  // ---- Copies, keys and identity ----

  // From another generator only (see Gen.cpp for what is copied), then the device base's
  // copy.
  void AssignData(const TKyObject& source) override;
  // Keeps at most the first two characters.
  void SetID(std::string_view id) { SetIDText(id); }
  // The terminal bus's text in the style, " #" and the trimmed ID; while the case shows
  // consolidated buses the original bus is used when one is recorded.
  std::string whoAmI(int style, int width) const override;
  // "bus description#ID" finds the bus's unit of that ID; a bus description alone its
  // first unit.
  TKyObject* FindByDescription(std::string& text, TKyObject*& found,
                               IKyObjectDataModel* model) const override;
  static TGen* FindByDescription(std::string& text, TPowerSystem* inCase);
  // The unit of the other case with the same bus number and ID.
  TGen* FindSameInCase(const TPowerSystem& otherCase) const;

  // The own area number, and the number of the area the unit counts in (its own, else its
  // bus's).
  std::int32_t GetOwnAreaNum() const { return GetAreaNum(); }
  void SetOwnAreaNum(std::int32_t number) { SetAreaNum(number); }
  std::int32_t GetAreaNumber() const;

  // ---- Setpoints ----

  // Status, limits, voltage setpoint, Mvar and MW of the unit, and the defaults of the
  // other operating values (see Gen.cpp).
  void ApplySetpoints(std::uint8_t status, float mwMin, float mwMax, float mvarMin,
                      float mvarMax, float voltSetpoint, float mvar, float mw);

  // ---- Status and output ----

  std::uint8_t GetGenStatus() const { return status_; }
  void SetStatus(std::uint8_t status);
  void SetGenStatus(std::uint8_t status) { SetStatus(status); }
  bool GetStatus() const override { return status_ == 1; }
  bool IsSwitchableDevice() const override { return true; }
  bool GetStatusChanged() const { return statusChanged_ != 0; }
  void SetStatusChanged(bool value) { statusChanged_ = value ? 1 : 0; }
  // No bus or a connected bus, and closed (or fast start allowed and set).
  bool IsOnline(bool allowFastStart) const;
  // 0 when not online (unless the status is ignored); else GenMW.
  double GetMW(bool ignoreStatus) const;
  // GenMW while online, else 0.
  float GetMWSetpoint() const;
  float GetGenMW() const { return mw_; }
  // GenMW, then the reactive limits are recomputed.
  void SetMW(float mw);
  void SetMWSetpoint(float mw) { SetMW(mw); }
  double GetMvar(bool ignoreStatus) const;
  float GetMvar() const { return mvar_; }
  void SetMvar(float mvar) { mvar_ = mvar; }
  float GetMWDispatchTarget() const { return mwDispatchTarget_; }
  void SetMWDispatchTarget(float mw) { mwDispatchTarget_ = mw; }
  float GetWorkingMW(int which) const { return which == 1 ? workingMW1_ : workingMW2_; }
  void SetWorkingMW(int which, float mw) { (which == 1 ? workingMW1_ : workingMW2_) = mw; }
  float GetMWDeviation() const { return mwDeviation_; }
  void SetMWDeviation(float mw) { mwDeviation_ = mw; }

  // ---- Limits ----

  float GetMWMax() const { return mwMax_; }
  float GetMWMin() const { return mwMin_; }
  void SetMWMax(float value) { mwMax_ = value; }
  void SetMWMin(float value) { mwMin_ = value; }
  float GetMvarMax() const { return mvarMax_; }
  float GetMvarMin() const { return mvarMin_; }
  // A unit at its reactive limit with both limits equal leaves the limit when the new
  // value differs from them.
  void SetMvarMax(float value);
  void SetMvarMin(float value);
  bool GetAtVarLimit() const { return atVarLimit_ != 0; }
  void SetAtVarLimit(bool value) { atVarLimit_ = value ? 1 : 0; }
  std::uint8_t GetVarLimitOscillationCount() const { return varLimitOscillationCount_; }
  void SetVarLimitOscillationCount(std::uint8_t count) { varLimitOscillationCount_ = count; }
  bool GetEnforceMWLimits() const { return enforceMWLimits_ != 0; }
  void SetEnforceMWLimits(bool value) { enforceMWLimits_ = value ? 1 : 0; }
  // Ramp limits: 0 up, 1 down; -1 means none.
  float GetMWRampLimit(int which) const { return which == 0 ? rampUp_ : rampDown_; }
  void SetMWRampLimit(int which, float value) { (which == 0 ? rampUp_ : rampDown_) = value; }

  // Temporary MW limits: on saves the present limits; off puts the saved ones back.
  void SetUsingTempLimit(bool on);
  // The stored flag is set and a saved limit differs from the present one.
  bool IsUsingTempLimit() const;
  bool GetTempLimitFlag() const { return usingTempLimit_ != 0; }
  // The saved limits while temporary limits are in force, else the present ones.
  float GetOrgMWMax() const { return usingTempLimit_ ? mwOrgMax_ : mwMax_; }
  float GetOrgMWMin() const { return usingTempLimit_ ? mwOrgMin_ : mwMin_; }
  // The saved values as stored.
  float GetStoredOrgMWMax() const { return mwOrgMax_; }
  float GetStoredOrgMWMin() const { return mwOrgMin_; }
  // The names the case's whole-table operations use.
  void SetSavedMWLimits(bool on) { SetUsingTempLimit(on); }
  bool SavedMWLimitsDiffer() const { return IsUsingTempLimit(); }

  // Reactive limits at a MW output (capability curve, wind modes), as min and max.
  std::array<float, 2> ReactiveLimitsAt(float mw);
  // Sets the reactive limits from ReactiveLimitsAt(GenMW).
  void UpdateReactiveLimits();

  // ---- Capability curve ----

  bool GetUseCapCurve() const { return useCapCurve_ != 0; }
  void SetUseCapCurve(bool value) { useCapCurve_ = value ? 1 : 0; }
  // Null without a curve.
  const TGenVarLimList* GetCapabilityCurve() const { return capCurve_.get(); }
  TGenVarLimList* GetCapabilityCurve() { return capCurve_.get(); }
  // A point at MW with the larger of A and B as maximum; the curve is made when absent.
  void AddCapabilityPoint(float mvarA, float mvarB, float mw);
  void ClearCapabilityCurve();
  int CapabilityPointCount() const;

  // ---- Voltage control ----

  float GetVoltSetpoint() const { return voltSet_; }
  // Ignored unless positive; at the slack bus the bus voltage takes the value too.
  void SetVoltSetpoint(float value);
  bool GetAVR() const { return avr_ != 0; }
  void SetAVR(bool value) { avr_ = value ? 1 : 0; }
  TBus* GetRegBus() const { return regBus_; }
  // Moves the registration from the old regulated bus to the new one.
  void SetRegBus(TBus* bus);
  float GetRMPCT() const { return rmpct_; }
  void SetRMPCT(float value) { rmpct_ = value; }
  std::uint8_t GetLDCUse() const { return useLDCRCC_; }
  void SetLDCUse(std::uint8_t value) { useLDCRCC_ = value; }
  float GetLDCX() const { return xLDCRCC_; }
  // The value (at least 0.0001 in magnitude) goes to every unit at the terminal bus.
  void SetLDCX(float value);
  std::uint8_t GetWindControlMode() const { return windMode_; }
  // Modes 1 to 3 recompute the reactive limits; 0 leaves them.
  void SetWindControlMode(std::uint8_t mode);
  double GetWindPowerFactor() const { return windPF_; }
  // Magnitude kept within 0.01 and 1; recomputes the reactive limits.
  void SetWindPowerFactor(double value);

  // ---- Area control ----

  bool GetAGC() const { return agc_ != 0; }
  void SetAGC(bool value) { agc_ = value ? 1 : 0; }
  float GetParFac(int location) const { return location == 1 ? parFac2_ : parFac_; }
  void SetParFac(int location, float value) { (location == 1 ? parFac2_ : parFac_) = value; }
  std::uint8_t GetPostCTGPreventAGC() const { return postCTGPreventAGC_; }
  void SetPostCTGPreventAGC(std::uint8_t value) { postCTGPreventAGC_ = value; }
  // -1: not a make-up unit.
  float GetCTGMakeUpGen() const { return ctgMakeUpGen_; }
  void SetCTGMakeUpGen(float value) { ctgMakeUpGen_ = value; }

  // ---- OPF state ----

  bool GetOPFStateBit(int bit) const { return ((opfStateBits_ >> (bit - 1)) & 1U) != 0; }
  void SetOPFStateBit(int bit, bool on);
  std::uint8_t GetOPFStateBits() const { return opfStateBits_; }
  // The case's saved copy of the AGC flag.
  bool GetSavedAGC() const { return GetOPFStateBit(KyGenOPFBitSavedAGC); }
  void SetSavedAGC(bool value) { SetOPFStateBit(KyGenOPFBitSavedAGC, value); }
  bool GetOPFFastStart() const { return GetOPFStateBit(KyGenOPFBitFastStart); }
  void SetOPFFastStart(bool value) { SetOPFStateBit(KyGenOPFBitFastStart, value); }
  std::uint8_t GetLPMW() const { return lpMW_; }
  void SetLPMW(std::uint8_t value) { lpMW_ = value; }
  float GetLPOrgMW() const { return lpOrgMW_; }
  void SetLPOrgMW(float value) { lpOrgMW_ = value; }

  // ---- Costs ----

  std::uint8_t GetCostModel() const { return costModel_; }
  // Piecewise Linear without a bid curve makes a one-point curve at (GenMWMin,
  // GenFuelCost x GenIOB).
  void SetCostModel(std::uint8_t model);
  // Coefficient 0 to 3: GenIOA to GenIOD.
  float GetIOCoefficient(int index) const { return io_[static_cast<std::size_t>(index & 3)]; }
  void SetIOCoefficient(int index, float value) { io_[static_cast<std::size_t>(index & 3)] = value; }
  float GetFuelCost() const { return fuelCost_; }
  // With Rescale (and an old value not 0 that differs by more than 0.0001) every price of
  // the bid curve and of the parked curves is multiplied by new / old.
  void SetFuelCost(bool rescale, float value);
  float GetExtraFuelCost() const { return extraFuelCost_; }
  void SetExtraFuelCost(float value) { extraFuelCost_ = value; }
  float GetVariableOM() const { return variableOM_; }
  void SetVariableOM(float value) { variableOM_ = value; }
  double GetExtraOMCost() const override { return extraOMCost_; }
  void SetExtraOMCost(float value) { extraOMCost_ = value; }
  double GetCostMultiplier() const override { return costMultiplier_; }
  void SetCostMultiplier(float value) { costMultiplier_ = value; }
  float GetFixedCost() const { return fixedCost_; }
  void SetFixedCost(float value) { fixedCost_ = value; }
  std::uint8_t GetFuelType() const { return fuelType_; }
  void SetFuelType(std::uint8_t type) { fuelType_ = type; }
  std::uint8_t GetUnitType() const { return unitType_; }
  void SetUnitType(std::uint8_t type) { unitType_ = type; }
  float GetLossSensitivity() const { return lossSensitivity_; }
  void SetLossSensitivity(float value) { lossSensitivity_ = value; }
  // The bid curve's head (null without one); the unit owns the points.
  TGenBid* GetBidCurve() const { return bid_; }
  TGenBid*& BidCurve() { return bid_; }
  // The two slots in which analyses park the bid curve (0 or 1).
  TGenBid*& ParkedBidCurve(int slot) { return parked_[static_cast<std::size_t>(slot & 1)]; }
  // The unit-commitment data; null until made.
  const TGenUC* GetUC() const { return uc_.get(); }
  TGenUC& EnsureUC();
  // A record exists and is not all default.
  bool HasUCData() const;

  // ---- Machine data ----

  float GetMVABase() const { return mvaBase_; }
  void SetMVABase(float value) { mvaBase_ = value; }
  // 0 GenZR, 1 GenZX, 2 GenStepR, 3 GenStepX, 4 GenStepTap.
  float GetImpedanceValue(int index) const { return impedance_[static_cast<std::size_t>(index)]; }
  void SetImpedanceValue(int index, float value) {
    impedance_[static_cast<std::size_t>(index)] = value;
  }

  // ---- Consolidation and moves ----

  // While the terminal bus is merged into another bus: joins that bus (with an ID unique
  // there) and moves the regulation along; with Remember the originals are kept. True when
  // anything moved.
  bool MoveToConsolidatedBus(bool remember);
  // Back to the recorded original bus, ID and regulated bus; true when anything moved.
  bool RestoreOriginalBus();
  using TKyObject::MoveToBus;
  // Leaves the old chain and joins the bus's; registers with NewRegBus when given, else
  // with the new bus when the unit regulated its old terminal bus. False without a bus.
  bool MoveToBus(TBus* bus, TBus* newRegBus);

  // ---- Combining and base change ----

  // Adds this unit into Target (combined units): limits, MVA bases, MW, Mvar, RMPCT.
  void MergeInto(TGen& target) const;
  // A change of the system MVA base: per unit values x old / new, the compensation
  // reactance x new / old; negative "none" marks (ramp limits, make-up MW) stay.
  void RescaleToBase(double oldBase, double newBase);

  // ---- Owners (entries are 1-based) ----

  bool HasDefaultOwner() const;
  int OwnerCount() const;
  // Entry i's owner; with the default owner entry 1 is the bus's owner.
  TOwnerObject* GetOwner(int i) const;
  std::int32_t GetOwnerNumber(int i) const;
  float GetOwnerPercent(int i) const;
  double GetOwnerFraction(int i) const { return GetOwnerPercent(i) / 100.0; }
  // Sets entry i (0 appends) to the owner of that number; a number <= 0 removes entry i.
  // False for a number beyond 16 bits (nothing changes).
  bool SetOwner(int i, std::int32_t number);
  bool AddOwner(std::int32_t number, float percent);
  void SetOwnerName(int i, std::string_view name);
  void SetOwnerPercent(int i, float percent);
  // Adds the unit to (or removes it from) the device lists of its owners.
  void RegisterWithOwners(bool add);
  double OwnerShare(const TOwnerObject* owner) const;
  void ClearOwners();
  void DeleteOwnerEntry(int i);
  // Some owner passes the owner filter.
  bool AnyOwnerFlag() const;
  const TDeviceOwnerList* GetOwnerList() const { return owners_.get(); }
  bool MeetsOwnerFilter() const override;
  void GetFilterOwners(std::vector<TKyObject*>& owners) const override;

  // ---- The offer's MW range ----
  double GetReserveDeviceMWMax() const override { return mwMax_; }
  double GetReserveDeviceMWMin() const override { return mwMin_; }
  double GetReserveDevicePresentMW() const override { return GetMW(false); }

 private:
  // The stream constructor's start.
  TGen();
  void InitDefaults();
  bool ReadRecord(TKyStream& stream, int version, std::int32_t& busNumber,
                  std::int32_t& regBusNumber, std::string* errorText);
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText) const;
  void UnregisterFromRegBus();
  void RegisterWithRegBus(TBus* bus);
  TDeviceOwnerList& EnsureOwnerList();

  std::uint8_t status_ = 1;
  std::uint8_t statusChanged_ = 0;
  TBus* regBus_ = nullptr;
  float mw_ = 0;
  float mwDispatchTarget_ = 0;
  float workingMW1_ = 0;
  float workingMW2_ = 0;
  float mwDeviation_ = 0;
  float mwMax_ = 0;
  float mwMin_ = 0;
  float mwOrgMax_ = 0;
  float mwOrgMin_ = 0;
  std::uint8_t usingTempLimit_ = 0;
  float mvar_ = 0;
  float mvarMax_ = 0;
  float mvarMin_ = 0;
  std::uint8_t atVarLimit_ = 0;
  std::uint8_t varLimitOscillationCount_ = 0;
  float voltSet_ = 1.0F;
  std::uint8_t agc_ = 0;
  std::uint8_t avr_ = 1;
  float parFac_ = 0;
  float parFac2_ = -1;
  float rmpct_ = 100;
  std::uint8_t enforceMWLimits_ = 0;
  float rampUp_ = -1;
  float rampDown_ = -1;
  std::uint8_t useLDCRCC_ = 0;
  float xLDCRCC_ = 0.0001F;
  std::uint8_t windMode_ = KyGenWindNone;
  double windPF_ = 1.0;
  std::uint8_t useCapCurve_ = 0;
  std::unique_ptr<TGenVarLimList> capCurve_;
  std::uint8_t costModel_ = KyGenCostNone;
  std::array<float, 4> io_{0.0F, 10.0F, 0.01F, 0.0F};
  float fuelCost_ = 1;
  float extraFuelCost_ = 0;
  float variableOM_ = 0;
  float extraOMCost_ = 0;
  float costMultiplier_ = 1;
  float fixedCost_ = 0;
  TGenBid* bid_ = nullptr;
  std::array<TGenBid*, 2> parked_{};
  std::uint8_t fuelType_ = 0;
  std::uint8_t unitType_ = 0;
  std::unique_ptr<TGenUC> uc_;
  std::uint8_t lpMW_ = 1;
  float lpOrgMW_ = 0;
  float lpOrgCost_ = 0;
  float lpOrgUnscaledCost_ = 0;
  std::uint8_t opfStateBits_ = 0x40;
  std::uint8_t reserveMaxMark_ = 0;
  std::uint8_t reserveMinMark_ = 0;
  std::uint8_t postCTGPreventAGC_ = 0;
  float ctgMakeUpGen_ = -1;
  std::uint8_t timeDomainSelected_ = 0;
  float ptdf_ = 0;
  float lossSensitivity_ = 0;
  float mvaBase_ = 100;
  // GenZR, GenZX, GenStepR, GenStepX, GenStepTap.
  std::array<float, 5> impedance_{0.0F, 1.0F, 0.0F, 0.0F, 1.0F};
  std::unique_ptr<TDeviceOwnerList> owners_;
};

// ---- The generator chain of a bus ----
// A bus keeps its generators ordered by ID (trimmed, upper-cased, in text order), at most
// one per ID. The case owns the generators; the chain only refers to them.

// Inserts the unit at its place; a unit of the same ID already there is answered
// unchanged (Gen is not added). A bus of type 0 becomes type 2.
TGen* BusAddGen(TBus& bus, TGen* gen);
// Unlinks and answers the unit of that ID (null when none); an emptied chain makes a bus
// of type 2 type 0.
TGen* BusRemoveGen(TBus& bus, std::string_view id);
// Unlinks exactly this unit (nothing when it is not in the chain); an emptied chain makes a
// bus of type 2 type 0.
void BusUnlinkGen(TBus& bus, const TGen* gen);
TGen* BusFindGen(const TBus& bus, std::string_view id);
// The ID when no unit of the bus has it; else the ID after the highest one in use, stepped
// on until it is free.
std::string BusGetUniqueGenID(const TBus& bus, std::string_view id);

}  // namespace ky
