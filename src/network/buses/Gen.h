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

#include "network/LimitTrack.h"
#include "network/ge/GEDeviceRecords.h"
#include "network/buses/PSShuntObjectWithOPFReserve.h"

namespace ky {

class TArea;
class TBus;
class TGenBid;
class TGenVarLimList;
class TOwnerObject;
class TDeviceOwnerList;
class TKyStream;
class TPowerSystem;
class TSubDataLineSource;
class IKyLogSink;
class TGen;
class TTSGenericObject;
struct TGenTSModelLists;
struct TTSModelUsage;
enum class TTSGenModelFamily : std::uint8_t;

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

// What a native record of an older version holds of a bus's units. Before
// KyGenVersionIDString an ID is one character: the first of a unit's ID, unless a unit before
// it at its bus holds that one already, then the first of 1 to 9 and A to Z that none holds
// (the units of the bus in their order; the characters are Windows-1252).
std::string GenOneCharacterIDs(const TBus& bus);
// The fuel type a record of the version reads back: none before KyGenVersionFlagsA, through
// the older codes before KyGenVersionNewFuelCodes; the unit type is held from
// KyGenVersionNewFuelCodes on (none before).
std::uint8_t GenFuelTypeReadBack(std::uint8_t fuelType, int version);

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

// The unit-commitment values of a generator's base-case record: made at capture when the unit
// has a value that is not zero or a flag set.
class TBCGenUC : public TGenUC {};

// The sequence and neutral data of a generator for fault analysis. Without a record the
// defaults hold: a grounded neutral, neutral impedance 0 and every sequence impedance
// GenZR + jGenZX. Sequences 0 positive, 1 negative, 2 zero.
struct TGenSC {
  bool NeutralGrounded = true;
  double NeutralR = 0;
  double NeutralX = 0;
  std::array<double, 3> SeqR{0, 0, 0};
  std::array<double, 3> SeqX{0, 0, 0};
  // The defaults of the generator (see above).
  static TGenSC DefaultsOf(const TGen& gen);
  // Equal to the defaults of the generator.
  bool IsDefault(const TGen& gen) const;
};

// The base-case record of a generator (the case tools make and fill it).
class TBCGen : public TBCPSShuntObjectWithOPFReserve {
 public:
  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  bool Online = false;
  float MW = 0;
  float MWMax = 0;
  float MWMin = 0;
  float MWOrgMax = 0;
  float MWOrgMin = 0;
  float Mvar = 0;
  float MvarMax = 0;
  float MvarMin = 0;
  float VoltSet = 1;
  // Cost at the stored MW without (0) and with (1) the extras.
  std::array<double, 2> Cost{0, 0};
  double IncrementalCost = 0;
  double LossSensitivity = 0;
  // The unit-commitment values; null when the unit had none.
  std::unique_ptr<TBCGenUC> UC;
  // "valid" while linked to its generator, else "No Gen".
  std::string GetLinkStatusText() const override;
};

// The count of var-limit enforcements at which a generator's AVR is turned off
// (process-wide; 5 at start-up).
int GetGenVarLimitOscillationLimit();
void SetGenVarLimitOscillationLimit(int limit);

// Result of TGen::DispatchAtLambda: the MW range (per unit) and the flags. AtMinimum and
// AtMaximum are set by the caller and cleared by the dispatch.
struct TGenDispatch {
  double LowMW = 0;
  double HighMW = 0;
  bool AtMinimum = false;
  bool AtMaximum = false;
  bool BothRoots = false;
};

// The descriptor of the generator type ("Gen").
class TGenClass : public TPSShuntObjectWithOPFReserveClass {
 public:
  using TPSShuntObjectWithOPFReserveClass::TPSShuntObjectWithOPFReserveClass;
  const TTSResultInputClass* TSResultInputClass() const override;
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  bool IsNetworkElement() const override;
  bool LinksToOwners() const override;
  // Field captions, headers and descriptions (GenFields.cpp).
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override;
  // Key, required and file-format fields (ElementKeyFields.cpp).
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  TSGFieldList NewExtraFieldList() const override;
  // TGenBid and TGenVarLim, in that order (GenSubData.cpp).
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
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
  // Asks for the lines that IsOnline, the output and the voltage control read, for a walk that
  // reaches the unit a little later (a hint only).
  void PrefetchOnlineState() const {
    PrefetchBusLink();
    __builtin_prefetch(&status_);
    __builtin_prefetch(&avr_);
  }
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
  // Base case from the base-case record, else IsOnline without fast start.
  bool IsOnlineOf(int kind) const;
  // Stores the status; answers false when it equals the present one. Closing with ramp
  // limits enforced puts GenMW at GenMWMin. Sets StatusChanged.
  bool ChangeStatus(std::uint8_t status);
  // Mode 1 always, mode 2 with MW limits enforced, keeps GenMW within its limits; ramp
  // limits cut the change when enforced and TimeSpan is not negative. Answers the change.
  double ChangeMW(int mode, bool force, double timeSpan, double change);
  // GenMVR + Change within the reactive limits; answers the change made.
  double ChangeMvar(double change);
  double GetMVA() const;
  // Value kinds: 0 present, 1 base case, 2 present minus base case, 3 present; without a
  // base-case record every kind is the present value.
  double GetMWOf(int kind) const;
  double GetMWMaxOf(int kind) const;
  double GetMWMinOf(int kind) const;
  double GetMWOrgMaxOf(int kind) const;
  double GetMWOrgMinOf(int kind) const;
  double GetMvarOf(int kind) const;
  double GetMvarMaxOf(int kind) const;
  double GetMvarMinOf(int kind) const;
  double GetMVAOf(int kind) const;
  double GetVoltSetpointOf(int kind) const;
  // Room to move MW down (Direction <= 0) or up; 0 when not online.
  double MWHeadroom(int direction) const;
  double MWHeadroomPositive(int direction) const;
  bool HasMWHeadroom(int direction) const;
  // A terminal bus, its area's and the unit's own enforcement and the solution option on.
  bool MWLimitsEnforced() const;
  const TBCKyDataObject* GetBaseCaseRecord() const override { return baseCase_; }
  void SetBaseCaseRecord(const TBCGen* record) { baseCase_ = record; }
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
  // Island AGC work values: the setpoint when the present solution started (stored by the
  // case), where AGC wants the setpoint to go, and a setpoint kept aside between iterations.
  float GetStartSetpoint() const { return startSetpoint_; }
  void SetStartSetpoint(float mw) { startSetpoint_ = mw; }
  float GetAGCTargetMW() const { return agcTargetMW_; }
  void SetAGCTargetMW(float mw) { agcTargetMW_ = mw; }
  float GetRememberedSetpoint() const { return rememberedSetpoint_; }
  void SetRememberedSetpoint(float mw) { rememberedSetpoint_ = mw; }
  // The setpoint before the last interchange adjustment (stored when a solution starts and
  // before each adjustment): what an island slack picked up is the setpoint minus this.
  float GetPreviousMW() const { return previousMW_; }
  void SetPreviousMW(float mw) { previousMW_ = mw; }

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
  // The widest reactive range (min, max): wind modes 1 and 2 their limits, a used curve
  // its extremes, else the fixed limits.
  std::array<float, 2> ReactiveRange();
  // Sets AtVarLimit when the unit sits at (or has no room beyond) a reactive limit.
  void CheckVarLimit();
  // A generator not at the slack bus checks its var limit.
  static void CheckObjectState(TKyObject* object);
  // Room to move Mvar down (Direction <= 0) or up; 0 with AVR off; never below 0.
  double MaxVarChange(int direction) const;
  // Counts one enforcement of the reactive limit; at the oscillation limit (with the
  // solution option PreventOscillations) a log line and AVR off.
  void CountVarLimitEnforcement();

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
  // Makes the curve when absent; an empty curve gets points at GenMWMin and GenMWMax with
  // the present reactive limits.
  void EnsureCapabilityCurve();
  // A used curve ending with a zero maximum: GenMWMax becomes the larger of the online MW
  // and the second-to-last point's MW.
  void TrimMWMaxToCurve();

  // ---- Voltage control ----

  float GetVoltSetpoint() const { return voltSet_; }
  // Ignored unless positive; at the slack bus the bus voltage takes the value too.
  void SetVoltSetpoint(float value);
  bool GetAVR() const { return avr_ != 0; }
  // A change marks the case's voltage control changed (with a terminal bus).
  void SetAVR(bool value);
  // A second voltage-control flag that analyses keep beside GenAVRAble; state snapshots
  // capture and restore it. Not kept in files.
  bool GetSecondAVR() const { return secondAVR_; }
  void SetSecondAVR(bool value) { secondAVR_ = value; }
  // The MW setpoint (per unit) of an online AGC unit when a state snapshot was last
  // restored; analyses that move units measure their changes from it. Not kept in files.
  float GetReferenceMW() const { return referenceMW_; }
  void SetReferenceMW(float value) { referenceMW_ = value; }
  // Whether the unit regulates a voltage now (AVR, limits, status, bus and case state).
  bool RegulatesVoltage() const;
  // The larger of GenRMPCT and Floor; 0 at the slack bus when ZeroAtSlack.
  double GetRMPCT(bool zeroAtSlack, double floor) const;
  // Not at the slack bus and GenUseLDCRCC is 1.
  bool UsesLDC() const;
  // Turns compensation on (1: AVR on, the bus sets the compensating setpoints) or, for a
  // reactance too small to use, off again (2: the bus's units regulate their own bus at its
  // voltage); 0 when not online.
  int ActivateLDC();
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
  // Marks the case's structure changed (with an area and a terminal bus).
  void SetAGC(bool value);
  // GenParFac, 0 for a unit at the limit it would move beyond and while StatusChanged.
  double EffectiveParticipation(bool force, double change) const;
  // GenParFac when online (and on AGC when required), else 0.
  double AGCParticipation(bool requireAGC) const;
  // OPF reserve-limit marks (0, 1, 2) and their tests.
  std::uint8_t GetReserveMaxMark() const { return reserveMaxMark_; }
  std::uint8_t GetReserveMinMark() const { return reserveMinMark_; }
  void SetReserveMaxMark(std::uint8_t mark) { reserveMaxMark_ = mark; }
  void SetReserveMinMark(std::uint8_t mark) { reserveMinMark_ = mark; }
  bool TestReserveMaxMark(double percent, double limit, double value);
  bool TestReserveMinMark(double percent, double limit, double value);

  // ---- PV (track 5) and QV (track 6) limit tracks ----
  // States: 1 at minimum, 2 within range, 3 at maximum.
  void ResetTrack(int track);
  void ClearTrack(int track);
  void RecordTrackPoint(int track, bool ordered, double x);
  int TrackState(int track, double x) const;
  // "At Min", "Within Range", "At Max"; empty for other states.
  std::string TrackStateText(int track, double x) const;
  bool TrackHasPoints(int track, bool changesOnly) const;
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
  // A unit-commitment value (GetUCValue) or flag (GetUCFlag) by value kind: 1 the base case's
  // (0 or false when its record keeps none), 2 present minus base; the present value
  // without a record.
  double GetUCValueOf(int which, int valueKind) const;
  bool GetUCFlagOf(int bit, int valueKind) const;
  TGenUC& EnsureUC();
  // A record exists and is not all default.
  bool HasUCData() const;

  // ---- Cost model (GenCost.cpp); MW per unit, costs per hour ----

  // None, Cubic, Piecewise Linear, None ...
  static std::uint8_t NextCostModel(std::uint8_t model);
  // "Cubic", "Piecewise Linear", "None".
  static std::string CostModelText(std::uint8_t model);
  bool HasBidCurves() const;
  double GetTotalFixedCosts() const;
  double GetCost(bool withExtras, bool ignoreStatus, double mw) const;
  double GetCostOf(int kind, bool withExtras) const;
  double GetIncrementalCost(bool withExtras, bool bidFlag, bool requireOnline,
                            bool useBusPrice, bool snapFlag, double mw) const;
  double GetSecondDerivative(double mw) const;
  double GetMarginalCostOf(int kind) const;
  double GetAverageHeatRate(double mw) const;
  double GetProfit(bool withExtras, bool ignoreStatus, double price, double mw) const;
  // Economic dispatch at the lambda (per per-unit MW hour); see GenCost.cpp.
  void DispatchAtLambda(bool withExtras, bool applyLossPenalty, bool bidFlag, double lambda,
                        bool clamp, TGenDispatch& result) const;
  bool IsMWRangeDegenerate() const;
  // ---- Cost curve shape (ElementQueries.cpp) ----
  // The MW limits lie within 0.0001 per unit of each other.
  bool HasFixedMW() const;
  // A bid curve, a fixed MW or non-negative cubic coefficients; otherwise a cost not below 0
  // at the MW minimum and an incremental cost and its slope not below 0 at both limits.
  bool IsCostCurveConvex() const;
  // Logs KYS_Log_BadCostCurveNameNumID (the bus's name and number, the ID) when the cost
  // curve is not convex; true when it logged.
  bool LogIfCostCurveNotConvex() const;
  // The MW range (MW) in which the cubic cost rises; width in per unit, 0 (and AGC off when
  // a search finds nothing) when there is none.
  double GetPositiveCostRange(double& lowMW, double& highMW);
  bool HasNonNegativeCoefficients() const;
  bool IsConvexAtMW() const;
  // Tests of the bid curve.
  bool AllPricesNonPositive() const;
  bool HasNonPositivePrice() const;
  bool HasNonIncreasingPrice() const;
  bool IsBidCurveConvex() const;
  TGenBid* FirstPositivePricePoint() const;
  bool RemoveBidPoint(TGenBid* point);
  // Warnings (and AGC off with EnforceConvex) for a non-convex or negative-cost cubic unit
  // on economic dispatch.
  void CheckCostCurveForAGC();
  // 0 nothing done, 1 corrected, -1 could not be corrected (logged, AGC off).
  int CorrectCostCurve();
  // Replaces the bid curve by N points of the cubic's incremental cost.
  void BuildBidCurveFromCubic(int n);
  void BuildBidCurveFromParameters(bool setModel, int n, double a, double bPercent, double c,
                                   double d, double e);
  // Re-expresses the cubic so that the new curve at P equals the old one at P - X (MW).
  void ShiftCostCurve(double x);

  // ---- Unit commitment ----
  // Values 0 cold start time, 1 minimum down time, 2 minimum up time, 3 cold start-up cost,
  // 4 warm start-up cost, 5 shut-down cost; flag bits 1 must run, 2 never run, 3 include.
  double GetUCValue(int which) const;
  void SetUCValue(int which, double value);
  bool GetUCFlag(int bit) const;
  void SetUCFlag(int bit, bool on);
  double GetStartUpCost(double timeOffLine) const;
  // Steps of minimum up time, minimum down time and cold start time.
  std::array<int, 3> UCStepCounts(int stepCount, double stepMinutes) const;
  double UCProfitAtPrice(bool withExtras, double price) const;
  // The area's controlling group (its active super area, else the area); null without an
  // area.
  TPSElement* GetControllingGroup() const;
  // Included in unit commitment, the controlling group's switch on, the bus connected and
  // the area under area control; must-run and never-run units only when IgnoreFixedStates.
  bool IsUCCandidate(bool ignoreFixedStates) const;

  // ---- Fuel and unit types ----
  static std::string FuelTypeText(std::uint8_t type);
  static std::uint8_t FuelTypeFromText(std::string_view text);
  static std::uint8_t NextFuelType(std::uint8_t type);
  static std::vector<std::string> FuelTypeList();
  static std::string UnitTypeText(std::uint8_t type);
  static std::uint8_t UnitTypeFromText(std::string_view text);
  static std::uint8_t NextUnitType(std::uint8_t type);
  static std::vector<std::string> UnitTypeList();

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
  // Equipment transfer: 100 percent moves the unit, less a part of its output
  // (ElementTransfer.cpp); Option asks the user first.
  void MoveToBus(TKyObject* origin, TKyObject* destination, int option, double percent) override;
  bool CanMovePartially() const override { return true; }
  std::uint16_t GetDefaultTSResultField() const override { return 2184; }  // TSGenDelta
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
  // The share list, made empty when the unit has none.
  TDeviceOwnerList& EnsureOwnerList();
  bool MeetsOwnerFilter() const override;
  void GetFilterOwners(std::vector<TKyObject*>& owners) const override;

  // ---- The offer's MW range ----
  double GetReserveDeviceMWMax() const override { return mwMax_; }
  double GetReserveDeviceMWMin() const override { return mwMin_; }
  double GetReserveDevicePresentMW() const override { return GetMW(false); }

  // ---- PV monitoring choices, time-domain output, sensitivities ----
  bool GetPVMonMW() const { return pvMonMW_ != 0; }
  void SetPVMonMW(bool value) { pvMonMW_ = value ? 1 : 0; }
  bool GetPVMonMvar() const { return pvMonMvar_ != 0; }
  void SetPVMonMvar(bool value) { pvMonMvar_ = value ? 1 : 0; }
  bool GetPVMonMvarReserve() const { return pvMonMvarReserve_ != 0; }
  void SetPVMonMvarReserve(bool value) { pvMonMvarReserve_ = value ? 1 : 0; }
  bool GetTimeDomainSelected() const { return timeDomainSelected_ != 0; }
  void SetTimeDomainSelected(bool value) { timeDomainSelected_ = value ? 1 : 0; }
  // The PTDF as a fraction (the sensitivity tools write it).
  float GetPTDF() const { return ptdf_; }
  void SetPTDF(float value) { ptdf_ = value; }
  float GetLPOrgCost(bool withExtras) const {
    return withExtras ? lpOrgCost_ : lpOrgUnscaledCost_;
  }
  void SetLPOrgCost(bool withExtras, float value) {
    (withExtras ? lpOrgCost_ : lpOrgUnscaledCost_) = value;
  }

  // ---- Fault data (GenFields.cpp) ----
  // Null without a record (the defaults hold).
  const TGenSC* GetFaultRecord() const { return fault_.get(); }
  // The record is kept only while it differs from the defaults: a record equal to them is
  // freed.
  void SetFaultRecord(const TGenSC& record);
  void ClearFaultRecord() { fault_.reset(); }
  // MVA / (kV x sqrt 3) in kA; 0 for kV 0.
  static double CurrentFromMVA(double kv, double mva);

  // ---- Transient-stability model lists (GenTSModels.cpp) ----
  // The lists (made on first use).
  TGenTSModelLists& TSModels();
  const TGenTSModelLists* GetTSModels() const { return tsModels_.get(); }
  // Into the list of the record's family; false (record freed) for a record of no family.
  bool AddModel(std::unique_ptr<TTSGenericObject> record);
  void RemoveModel(const TTSGenericObject* record);
  TTSGenericObject* FindModelByType(std::string_view modelType) const;
  // The machine, exciter, governor or stabilizer list only.
  bool SetActiveModel(const TTSGenericObject* record);
  int DeactivateAllModels();
  // The block of the case file's transient-stability section (nothing before version
  // 166). False with the reason, nothing written, when a list holds more than 255 records
  // or a record cannot be written.
  bool WriteModelRecords(TKyStream& stream, int version, std::string* errorText) const;
  // False with the reason when the block is damaged or a family has no reader; the lists
  // are unchanged then.
  bool ReadModelRecords(TKyStream& stream, int version, TPowerSystem& ownerCase,
                        std::string* errorText);
  // The same in two steps, so that a reader of many blocks changes the generators only once
  // all are read: the block into fresh lists (Present marks the lists the block gives
  // records for), then those lists take the place of the generator's.
  bool ReadModelBlock(TKyStream& stream, int version, TPowerSystem& ownerCase,
                      TGenTSModelLists& read, std::array<bool, 5>& present, std::string* errorText);
  void ApplyModelBlock(TGenTSModelLists& read, const std::array<bool, 5>& present);
  void CollectModelUsage(TTSModelUsage& usage, bool machines, bool exciters, bool governors,
                         bool stabilizers, bool others) const;
  bool IsClassicalWithoutInertia() const;
  void RescaleModelsToGenMVABase();
  void SetFaultDataFromMachineModel(bool isolateZeroSequence);
  // The model type of the family's active record, else of its first inactive one, else
  // empty; for other models the record at the index.
  std::string ModelNameOf(TTSGenModelFamily family, int index) const;

  // ---- Field protocol (GenFields.cpp) ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  // 2 for the bid-curve points (GenBidMW, GenBidMWHR).
  int FieldLocationKind(std::uint16_t fieldType) const override;
  // The generator's fields that may be left blank: the second participation factor and
  // the contingency make-up power.
  bool AcceptsBlankEntry(std::uint16_t fieldType, int location) const override;
  // MW and Mvar at their limits, in the case's display mode.
  bool IsFieldAtLimit(std::uint16_t fieldType, int location) const override;
  // The generator's line of the bus flow report.
  std::string ReportLine(int kind, bool dc) const;

  // ---- SUBDATA blocks (GenSubData.cpp) ----
  // 2 for TGenBid and TGenVarLim, else 1 (see AcceptsSubData of the object root).
  int SubDataAcceptance(const TKyObjectClass& cls) const;
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  // The lines of the block of the class (none for another class or an empty curve).
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  // Reads the block of the class from the source; false for another class. With
  // FromFile the reactive limits are recomputed afterwards (the text-file form).
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log, bool fromFile);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 public:
  // ---- GE EPC data (network/ge/GEDeviceRecords.h); null while there is none ----
  TGEGen* GetGEGen() const { return geGen_.get(); }
  TGEGen& EnsureGEGen() {
    if (!geGen_) geGen_ = std::make_unique<TGEGen>();
    return *geGen_;
  }
  void SetGEGen(std::unique_ptr<TGEGen> record) { geGen_ = std::move(record); }

 private:
  // The stream constructor's start.
  TGen();
  void InitDefaults();
  bool ReadRecord(TKyStream& stream, int version, std::int32_t& busNumber,
                  std::int32_t& regBusNumber, std::string* errorText);
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText) const;
  void UnregisterFromRegBus();
  void RegisterWithRegBus(TBus* bus);
  // The area the unit counts in (null when none).
  TArea* ControlArea() const;
  double OfKind(int kind, double present, double base) const;
  int CorrectBidCurve();
  int CorrectCubicCurve();
  void LogCurveNotCorrected() const;
  void AppendBidPoint(float mw, float price);

  std::uint8_t status_ = 1;
  std::uint8_t statusChanged_ = 0;
  std::uint8_t windMode_ = KyGenWindNone;
  std::uint8_t useCapCurve_ = 0;
  std::uint8_t costModel_ = KyGenCostNone;
  std::uint8_t lpMW_ = 1;
  std::uint8_t usingTempLimit_ = 0;
  std::uint8_t enforceMWLimits_ = 0;
  TBus* regBus_ = nullptr;
  float mw_ = 0;
  float mwDispatchTarget_ = 0;
  float workingMW1_ = 0;
  float workingMW2_ = 0;
  float mwDeviation_ = 0;
  float startSetpoint_ = 0;
  float agcTargetMW_ = 0;
  float rememberedSetpoint_ = 0;
  float previousMW_ = 0;
  float mwMax_ = 0;
  float mwMin_ = 0;
  float mwOrgMax_ = 0;
  float mwOrgMin_ = 0;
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
  float rampUp_ = -1;
  float rampDown_ = -1;
  std::uint8_t useLDCRCC_ = 0;
  float xLDCRCC_ = 0.0001F;
  double windPF_ = 1.0;
  std::unique_ptr<TGenVarLimList> capCurve_;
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
  float referenceMW_ = 0;
  bool secondAVR_ = false;
  float mvaBase_ = 100;
  // GenZR, GenZX, GenStepR, GenStepX, GenStepTap.
  std::array<float, 5> impedance_{0.0F, 1.0F, 0.0F, 0.0F, 1.0F};
  std::unique_ptr<TDeviceOwnerList> owners_;
  const TBCGen* baseCase_ = nullptr;
  // PV and QV limit tracks: states and curve parameter values.
  TLimitTracks tracks_;
  std::uint8_t pvMonMW_ = 0;
  std::uint8_t pvMonMvar_ = 0;
  std::uint8_t pvMonMvarReserve_ = 0;
  std::unique_ptr<TGenSC> fault_;
  std::unique_ptr<TGenTSModelLists> tsModels_;
  std::unique_ptr<TGEGen> geGen_;
};

// The field rows of the generator type (GenFields.cpp).
std::vector<TKyFieldDef> GenFieldRows();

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
