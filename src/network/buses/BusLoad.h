// TBusLoad, a load at one bus: a ZIP load made of a constant-power (S), a constant-current
// (I) and a constant-impedance (Z) part, each with MW and Mvar, with a status, an AGC flag,
// an owner, its own MW and Mvar scales and the data the optimal power flow needs to treat
// it as a dispatchable load with a benefit curve.
//
// Powers are per unit of the system MVA base (fields show them times the display base).
// The I and Z parts are the values at 1.0 per unit voltage. At the bus voltage V the load
// takes V^2 times its Z part, V times its I part and its S part; below the solution's
// thresholds MinVoltSLoad and MinVoltILoad the S and I parts fall smoothly to 0 at V = 0.
//
// The load's record in the native case file is written by SaveToStream and read by
// CreateFromStream / ReadIntoCase for every file version (see BusLoad.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "network/LoadGatherStamp.h"
#include "network/buses/PSShuntObjectWithOPFReserve.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/TSLoadModelHolder.h"
#include "network/ge/GEDeviceRecords.h"

namespace ky {

class TBus;
class TGenBid;
class TKyStream;
class TOwnerObject;
class TPowerSystem;
class TSubDataLineSource;
class IKyLogSink;

// Case-file versions at which the load record changed.
inline constexpr int KyLoadVersionElementPart = 23;     // 23 on: element and offer parts
inline constexpr int KyLoadVersionDefaultsFlag = 3;     // 3 on: items 3 to 8 as today
inline constexpr int KyLoadVersionDefaultsByte = 8;     // 8 on: the defaults flag is read
inline constexpr int KyLoadVersionReservedList = 9;     // 9 on: the reserved byte list
inline constexpr int KyLoadVersionReservedWord = 10;    // 10 on: the two reserved bytes
inline constexpr int KyLoadVersionOwner = 12;           // 12 on: OwnerNum
inline constexpr int KyLoadVersionFlags = 49;           // 49 on: the flag byte
inline constexpr int KyLoadVersionOwnAreaZone = 53;     // 53 on: own area and zone kept
inline constexpr int KyLoadVersionCosts = 56;           // 56 on: costs and benefit curve
inline constexpr int KyLoadVersionBenefitModel = 85;    // 85 on: LoadBenefitModel
inline constexpr int KyLoadVersionCostMask = 87;        // 87 on: the cost presence mask
inline constexpr int KyLoadVersionOPFControl = 111;     // 111 on: the OPF control bit
inline constexpr int KyLoadVersionGERecord = 123;       // 123 on: GE record (mask bit 6)
inline constexpr int KyLoadVersionAreaZone32 = 173;     // 173 on: 32-bit area and zone

// Benefit models.
inline constexpr std::uint8_t KyLoadBenefitPiecewiseLinear = 0;
inline constexpr std::uint8_t KyLoadBenefitNone = 1;

// VoltageDerivative kinds.
inline constexpr int KyLoadDerivMWByE = 0;
inline constexpr int KyLoadDerivMWByF = 1;
inline constexpr int KyLoadDerivMvarByE = 2;
inline constexpr int KyLoadDerivMvarByF = 3;
inline constexpr int KyLoadDerivMWByV = 4;
inline constexpr int KyLoadDerivMvarByV = 5;

// The six parts of a load, by index (GetPart / GetPartOf).
inline constexpr int KyLoadPartSMW = 0;
inline constexpr int KyLoadPartSMvar = 1;
inline constexpr int KyLoadPartIMW = 2;
inline constexpr int KyLoadPartIMvar = 3;
inline constexpr int KyLoadPartZMW = 4;
inline constexpr int KyLoadPartZMvar = 5;

// The base-case record of a load (the case tools make and fill it): its MW and Mvar and
// its six parts when the base case was stored.
class TBCBusLoad : public TBCPSShuntObjectWithOPFReserve {
 public:
  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  double MW = 0;
  double Mvar = 0;
  float Parts[6] = {0, 0, 0, 0, 0, 0};
  // 0 "valid", 1 "No Bus", 2 "No Load with ID", 100 "No Label".
  std::string GetLinkStatusText() const override;
};

// The descriptor of the load type ("Load").
class TBusLoadClass : public TPSShuntObjectClass {
 public:
  using TPSShuntObjectClass::TPSShuntObjectClass;
  const TTSResultInputClass* TSResultInputClass() const override;
  std::string objectName() const override;
  bool IsNetworkElement() const override;
  bool LinksToOwners() const override;
  // Field captions, headers and descriptions (LoadFields.cpp).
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
  // TGenBid (GenSubData.cpp).
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
};

// The field rows of the load type (LoadFields.cpp).
std::vector<TKyFieldDef> LoadFieldRows();

// What few loads hold: the parts at the start of a solution (stored only when an area's
// slack is taken up by an injection group, and by a fixed base dispatch) and the bus and ID
// a thrown-over load came from. Made when first stored.
struct TLoadRareValues {
  std::array<float, 6> StartParts{};
  float StartMW = 0;
  bool HasStartParts = false;
  // The bus number and ID the load was thrown over from (0: not thrown over).
  std::int32_t ThrowOverFromBus = 0;
  std::string ThrowOverFromID;
};

class TBusLoad : public TPSShuntObjectWithOPFReserve {
 public:
  // A new load at the bus (not yet in the bus's chain: the caller adds it). The ID is cut
  // to 2 characters, an empty ID becomes "1" and a one-character ID gets a blank. Powers
  // per unit.
  TBusLoad(std::string_view id, std::uint8_t status, TBus* bus, std::int32_t areaNum,
           std::int32_t zoneNum, float smw, float smvar, float imw, float imvar, float zmw,
           float zmvar, float mwScale, float mvarScale);
  ~TBusLoad() override;

  static const TBusLoadClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The load's 1-based place in the walk of every bus's loads, set whenever the case lists
  // loads.
  std::int32_t GetSequenceNumber() const { return sequenceNumber_; }
  void SetSequenceNumber(std::int32_t number) { sequenceNumber_ = number; }

  // ---- Case stream ----

  // Reads one load record of the version (without the label trailer). The bus number of
  // the record is handed back; the bus is not looked up. Null with the reason when the
  // record is damaged or ends early.
  static std::unique_ptr<TBusLoad> CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                    std::int32_t& busNumber, int version,
                                                    std::string* errorText);
  // Writes the record and the label trailer for the version. False with the reason when
  // the load cannot be written in that version (nothing of the load's own part is then
  // written).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // Reads one record with its labels and puts the load at its bus of the case (see
  // BusLoad.cpp). Null with the reason for a damaged record (the case is then unchanged),
  // or null without a reason when the bus is missing and FreeWhenNoBus is set.
  static TBusLoad* ReadIntoCase(TKyStream& stream, int version, bool freeWhenNoBus, bool merge,
                                TPowerSystem& ownerCase, std::string* errorText);
  // A copy of the load in the case, made through the record of the current version (no
  // merge; unattached when that case lacks the bus). Null with the reason when that fails.
  TBusLoad* CopyViaStream(TPowerSystem& targetCase, std::string* errorText) const;

  // ---- Copies and keys ----

  // From another load only: status, ID, the six parts, both scales, cost multiplier,
  // extra O&M cost, OwnerNum, then the device base's copy.
  void AssignData(const TKyObject& source) override;
  // At most 2 characters; one character gets a blank (an empty ID stays empty).
  void SetID(std::string_view id);
  int GetDeviceTypeCode() const override;
  // The load of the case with the same bus number and ID; null when none.
  TBusLoad* FindSameInCase(const TPowerSystem& otherCase) const;
  // The load before this one in its bus's chain; null for the first.
  TBusLoad* PreviousInChain() const;

  // ---- Status, parts and scales ----

  std::uint8_t GetLoadStatus() const { return status_; }
  // Keeps the island bookkeeping in step (see BusLoad.cpp), then stores the status.
  void SetStatus(std::uint8_t status);
  bool GetStatus() const override { return status_ == 1; }
  // Status 1 and the bus connected.
  bool IsInService() const override;
  bool IsSwitchableDevice() const override;

  float GetSMW() const { return smw_; }
  float GetSMvar() const { return smvar_; }
  float GetIMW() const { return imw_; }
  float GetIMvar() const { return imvar_; }
  float GetZMW() const { return zmw_; }
  float GetZMvar() const { return zmvar_; }
  // The part of an index (KyLoadPart...); 0 for other indexes.
  float GetPart(int index) const;
  void SetPart(int index, float value);
  float GetOwnMWScale() const { return mwScale_; }
  float GetOwnMvarScale() const { return mvarScale_; }
  void SetOwnMWScale(float value) {
    NoteRestorableWrite();
    NoteLoadGatherWrite();
    mwScale_ = value;
  }
  void SetOwnMvarScale(float value) {
    NoteRestorableWrite();
    NoteLoadGatherWrite();
    mvarScale_ = value;
  }
  // The Mvar-to-MW ratio the constant-power-factor spins of the load's fields keep.
  float GetConstantPFRatio() const { return constantPFRatio_; }
  void SetConstantPFRatio(float ratio) { constantPFRatio_ = ratio; }

  void SetValues(std::uint8_t status, float smw, float smvar, float imw, float imvar, float zmw,
                 float zmvar, float mwScale, float mvarScale);
  void SetParts(float smw, float smvar, float imw, float imvar, float zmw, float zmvar);
  void AddParts(float smw, float smvar, float imw, float imvar, float zmw, float zmvar);
  void ClearParts();

  // ---- Powers (per unit) ----

  // Unscaled MW (Mvar) at the bus voltage; under DC the nominal MW (and Mvar 0).
  double MWAtBusVoltage(bool dc, bool withThresholds) const;
  double MvarAtBusVoltage(bool dc, bool withThresholds) const;
  // The sum of the parts when forced or in service (Mvar: and not DC); else 0.
  double GetNominalMW(bool force) const;
  double GetNominalMvar(bool force, bool dc) const;
  // The load's own scale times the case load multiplier and the area's and zone's load
  // scales (see BusLoad.cpp).
  double GetMWScale(bool withDCMultiplier) const;
  double GetMvarScale() const;
  // 0 when not in service; else the value at the bus voltage times the scale.
  double GetMW(bool dc) const;
  double GetMvar(bool dc) const;
  // GetMW(false) and GetMvar(false) together (the bus voltage, the thresholds and the
  // scales looked up once).
  void GetMWMvar(double& mw, double& mvar) const;
  // GetMWScale(true) and GetMvarScale() together.
  void GetScales(double& mw, double& mvar) const;
  // The thresholds below which the constant-power and the constant-current parts are
  // reduced (the solution options'; 0, none, for a load outside a case).
  void GetReductionThresholds(double& power, double& current) const;

  // The arithmetic of the voltage dependence, which the power flow's compact copy of the
  // loads shares: one quantity's unscaled value from its parts S, I and Z at voltage V with
  // the reduction thresholds VS and VI (0: none) ...
  static double PartsAt(double v, double vS, double vI, double s, double i, double z);
  // ... and the derivative of its scaled value (scale M) by E, F or V (Which as for
  // VoltageDerivative; E and F the voltage's parts), CurrentParts telling whether the load
  // has a current part in MW or Mvar.
  static double DerivativeAt(int which, double v, double e, double f, double vS, double vI, double m, double s,
                             double i, double z, bool currentParts);
  // The same in two steps, for several derivatives at one voltage: the slopes of the
  // reduction bands at V (once per load and voltage), then each derivative from them.
  struct TDerivativeBand {
    bool Power = false;         // V inside the constant-power part's band
    double PowerSlope = 0;      // its slope by V there, per unit of S and scale
    bool Current = false;       // a current part is counted (CurrentParts, V not zero)
    double CurrentSlope = 1;    // its slope by V, per unit of I and scale (1 above its band)
  };
  static TDerivativeBand DerivativeBandAt(double v, double vS, double vI, bool currentParts);
  static double DerivativeIn(const TDerivativeBand& band, int which, double v, double e, double f, double m,
                             double s, double i, double z) {
    // The factor that turns a derivative by V into one by E, F or V.
    double byPart = 1;
    double zPart = v;
    if (which == KyLoadDerivMWByE || which == KyLoadDerivMvarByE) {
      byPart = v != 0 ? e / v : 0;
      zPart = e;
    } else if (which == KyLoadDerivMWByF || which == KyLoadDerivMvarByF) {
      byPart = v != 0 ? f / v : 0;
      zPart = f;
    }
    double result = 0;
    if (band.Power) result += band.PowerSlope * m * s * byPart;
    if (band.Current && i != 0) result += band.CurrentSlope * m * i * byPart;
    if (z != 0) result += 2 * m * z * zPart;
    return result;
  }
  // In service as GetMW / GetMvar; otherwise the forced nominal sum times the scale.
  double GetMWEvenIfOpen(bool dc) const;
  double GetMvarEvenIfOpen(bool dc) const;
  // Kind 0 present, 1 base case, 2 present minus base case; part 1 MW, 2 Mvar.
  double GetPowerOf(int kind, int part, bool dc) const;
  // The same kinds for one of the six parts (unscaled).
  double GetPartOf(int kind, int index) const;
  // The derivative of the scaled MW or Mvar by the bus voltage (KyLoadDeriv...).
  double VoltageDerivative(int which) const;
  // Whether the load has a part that depends on the voltage (current or impedance).
  bool HasVoltageDependentParts() const {
    return imw_ != 0 || imvar_ != 0 || zmw_ != 0 || zmvar_ != 0;
  }
  // Whether the bus voltage lies where the constant-power part is reduced (above 0.0001 pu
  // and below the solution option's threshold).
  bool InReductionBand() const;
  // MW (Mvar) in display units; see BusLoad.cpp.
  void SetMW(bool keepPowerFactor, double mw);
  void SetMvar(bool keepPowerFactor, double mvar);
  void SetMWMvar(double mw, double mvar);
  void StorePowerFactor(bool dc, bool nominal, bool force);
  float GetStoredPowerFactor() const { return storedPowerFactor_; }
  bool IsPowerFactorStored() const { return powerFactorStored_; }
  // The six parts and the MW when the present solution started (stored by the case's
  // solution start); none until stored. Restoring puts the MW parts, the Mvar parts or both
  // back.
  void SaveStartParts();
  // Stores given parts and MW as those of the solution's start (a fixed base dispatch).
  void SetStartParts(const std::array<float, 6>& parts, float mw) {
    TLoadRareValues& kept = EditRare();
    kept.StartParts = parts;
    kept.StartMW = mw;
    kept.HasStartParts = true;
  }
  bool HasStartParts() const { return Rare().HasStartParts; }
  float GetStartPart(int index) const;
  float GetStartMW() const { return Rare().StartMW; }
  // Whether the load holds its record of rare values; one that never had it reads them at
  // their defaults.
  bool HoldsRareValues() const { return rare_ != nullptr; }
  void RestoreStartParts(bool mw, bool mvar);
  // Forgets the remembered power factor (1.0, not computed).
  void ResetStoredPowerFactor() {
    storedPowerFactor_ = 1.0F;
    powerFactorStored_ = false;
  }
  // A change of the system MVA base: every per unit MW amount times OldBase / NewBase.
  void RescaleToBase(double oldBase, double newBase);

  // ---- Flags and owner ----

  bool GetAGC() const { return (flags_ & 0x01U) != 0; }
  void SetAGC(bool value);
  bool GetOPFControl() const { return (flags_ & 0x02U) != 0; }
  // Set on a load that an analysis made at a bus without loads; restoring a state
  // snapshot removes such loads again. Not kept in files.
  bool GetAddedByAnalysis() const { return addedByAnalysis_; }
  void SetAddedByAnalysis(bool value);
  // Whether any load of the process has ever been marked as added by an analysis, or thrown
  // over: while these answer false, a walk looking for such loads finds none.
  static bool AnyEverAddedByAnalysis();
  static bool AnyEverThrownOver();
  // The MW (per unit) the load drew when a state snapshot was last restored; analyses that
  // move loads measure their changes from it. Not kept in files.
  float GetReferenceMW() const { return referenceMW_; }
  void SetReferenceMW(float value) {
    NoteRestorableWrite();
    referenceMW_ = value;
  }
  // Set by the first write, since the case's last restore of a state snapshot, of a value a
  // restore puts back (status, parts, own scales, AGC, MW limits, reference MW); the write
  // hands the load to its case's list of written loads (TPowerSystem::NoteRestorableLoad),
  // and the restore that puts the load back clears the mark.
  bool GetRestoreMark() const { return restoreMark_; }
  void ClearRestoreMark() { restoreMark_ = false; }
  // The side of a transfer the load belongs to, set by the case's marking of injection-group
  // loads: 0 neither, 1 the source (seller) group, 2 the sink (buyer) group. Not kept in files.
  std::uint8_t GetTransferMark() const { return transferMark_; }
  void SetTransferMark(std::uint8_t value) { transferMark_ = value; }
  // The OPF's reserve-limit marks of the load's maximum and minimum MW rows: 0 off, 1 set
  // by a row that ended at its penalty, 2 always. Cleared with the OPF's binding flags; not
  // kept in files.
  std::uint8_t GetReserveMaxMark() const { return reserveMaxMark_; }
  std::uint8_t GetReserveMinMark() const { return reserveMinMark_; }
  void SetReserveMaxMark(std::uint8_t mark) { reserveMaxMark_ = mark; }
  void SetReserveMinMark(std::uint8_t mark) { reserveMinMark_ = mark; }
  void SetOPFControl(bool value);
  std::uint8_t GetFlags() const { return flags_; }

  std::uint16_t GetOwnerNum() const { return ownerNum_; }
  // The owner number as stored (the case's owner linking sets the owner object later).
  void SetOwnerNum(std::uint16_t number) {
    if (number != ownerNum_) TDeviceOwnerList::NoteOwnershipChanged();
    ownerNum_ = number;
  }
  // The own owner when OwnerNum is not 0, else the bus's.
  TOwnerObject* GetOwner() const;
  // OwnerNum, or the bus's owner number when it is 0.
  std::int32_t GetOwnerNumber() const;
  void SetDefaultOwner(bool reset);
  // Null or the bus's owner resets to the bus's; the caller moves the load between the
  // owners' device lists.
  void SetOwner(TOwnerObject* owner);
  // The load follows its bus's owner again (own number 0, no own owner); no owner's list
  // changes (the case's owner linking keeps them).
  void FollowBusOwner() {
    ownerNum_ = 0;
    owner_ = nullptr;
  }
  bool MeetsOwnerFilter() const override;
  void GetFilterOwners(std::vector<TKyObject*>& owners) const override;

  // ---- OPF data ----

  double GetExtraOMCost() const override { return genExtraOMCost_; }
  double GetCostMultiplier() const override { return genCostMultiplier_; }
  void SetExtraOMCost(float value) { genExtraOMCost_ = value; }
  void SetCostMultiplier(float value) { genCostMultiplier_ = value; }
  float GetFixedCost() const { return genFixedCost_; }
  void SetFixedCost(float value) { genFixedCost_ = value; }
  float GetMWMax() const { return genMWMax_; }
  float GetMWMin() const { return genMWMin_; }
  void SetMWMax(float value) {
    NoteRestorableWrite();
    genMWMax_ = value;
  }
  void SetMWMin(float value) {
    NoteRestorableWrite();
    genMWMin_ = value;
  }
  float GetLPOrgMW() const { return genLPOrgMW_; }
  float GetLPOrgCost() const { return genLPOrgCost_; }
  void SetLPOrgMW(float value) { genLPOrgMW_ = value; }
  void SetLPOrgCost(float value) { genLPOrgCost_ = value; }
  std::uint8_t GetBenefitModel() const { return benefitModel_; }
  void SetBenefitModel(std::uint8_t model) { benefitModel_ = model; }
  // The benefit curve (owned); null when empty.
  TGenBid* GetBenefitCurve() const { return benefitCurve_; }
  TGenBid*& BenefitCurve() { return benefitCurve_; }
  int GetCostCurvePoints() const;

  // 0 when not in service; else the curve's integral up to MW (currency per hour) plus the
  // fixed cost.
  double Benefit(bool scaled, double mw) const;
  double LMPProfit(bool scaled, double mw) const;
  double IncrementalBenefit(bool scaled, bool upper, bool requireService, double mw) const;

  double GetReserveDeviceMWMax() const override { return genMWMax_; }
  double GetReserveDeviceMWMin() const override { return genMWMin_; }
  double GetReserveDevicePresentMW() const override;

  // ---- Topology consolidation ----

  // False (nothing changed) when the bus is its own consolidation target or the load is
  // not found under its ID in its bus's chain.
  bool MoveToConsolidatedBus(bool remember);
  bool RestoreOriginalBus();

  // ---- Load throw-over ----

  // Moves the load to the bus under an ID free there, remembering the number of its own bus
  // and its ID; false (nothing changed) when it is not in its bus's chain under its ID, has
  // been thrown over already or the bus is its own.
  bool ThrowOverTo(TBus& bus);
  bool IsThrownOver() const { return Rare().ThrowOverFromBus != 0; }
  // Back to the bus (found by number in the case) and the ID it was thrown over from; false
  // when it was not thrown over. The remembered origin is dropped either way.
  bool ReturnFromThrowOver();
  // Nothing when the bus is null, the present bus, or already has a load with this ID.
  using TPSShuntObjectWithOPFReserve::MoveToBus;
  // Equipment transfer: 100 percent moves the load, less a part of the bus's load
  // (ElementTransfer.cpp); Option asks the user first.
  void MoveToBus(TKyObject* origin, TKyObject* destination, int option, double percent) override;
  bool CanMovePartially() const override { return true; }
  std::uint16_t GetDefaultTSResultField() const override { return 2828; }  // TSLoadVPU
  void MoveToBus(TBus* bus);

  // ---- Identification ----

  // "bus#ID": the load of that bus with that ID (the first load for an empty ID).
  TKyObject* FindByDescription(std::string& text, TKyObject*& found,
                               IKyObjectDataModel* model) const override;

  // ---- Base case ----

  const TBCKyDataObject* GetBaseCaseRecord() const override { return baseCase_; }
  // Not owned; the case tools keep the records.
  void SetBaseCaseRecord(const TBCBusLoad* record) { baseCase_ = record; }

  // ---- Field protocol (LoadFields.cpp) ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  // 2 for the benefit-curve points (GenBidMW, GenBidMWHR).
  int FieldLocationKind(std::uint16_t fieldType) const override;
  // The load's line of the bus flow report.
  std::string ReportLine(int kind, bool dc) const;
  // The bus's PowerFactor field at location 0 (loads) or 1 (loads and shunts) for the
  // kind; Valid tells whether the bus has what the location needs.
  static double BusPowerFactor(const TBus& bus, int location, int kind, bool dc, bool& valid);

  // ---- SUBDATA blocks (GenSubData.cpp) ----
  int SubDataAcceptance(const TKyObjectClass& cls) const;
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 public:
  // ---- GE EPC data (network/ge/GEDeviceRecords.h); null while there is none ----
  TGELoad* GetGELoad() const { return geLoad_.get(); }
  TGELoad& EnsureGELoad() {
    if (!geLoad_) geLoad_ = std::make_unique<TGELoad>();
    return *geLoad_;
  }
  void SetGELoad(std::unique_ptr<TGELoad> record) { geLoad_ = std::move(record); }

  // ---- Transient-stability load models ----
  // The element's load characteristic and load relay lists (made on first use).
  TTSLoadModelLists& TSLoadModels() { return TSLoadModelListsOf(tsLoadModels_); }
  const TTSLoadModelLists* GetTSLoadModels() const { return tsLoadModels_.get(); }

 private:
  std::int32_t sequenceNumber_ = 0;
  bool addedByAnalysis_ = false;
  bool restoreMark_ = false;
  std::uint8_t transferMark_ = 0;
  std::uint8_t reserveMaxMark_ = 0;
  std::unique_ptr<TGELoad> geLoad_;
  float referenceMW_ = 0;
  std::uint8_t reserveMinMark_ = 0;
  std::uint8_t status_ = 0;
  std::uint16_t ownerNum_ = 0;
  // Every writer of a value a restore puts back calls this first (see GetRestoreMark).
  void NoteRestorableWrite();
  // OwnerNum (ByNumber) or OwnerName entry (LoadFields.cpp); false when refused.
  bool PutOwner(bool byNumber, const std::string& value);
  // The stream constructor's defaults.
  TBusLoad();
  bool ReadRecord(TKyStream& stream, int version, std::int32_t& busNumber,
                  std::string* errorText);
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText) const;
  // The ID rule of the constructor: cut to 2, empty gives "1", one character gets a blank.
  void ApplyIDRule();
  double PartsAtVoltage(bool mw, bool withThresholds) const;

  TOwnerObject* owner_ = nullptr;
  float smw_ = 0;
  float smvar_ = 0;
  float imw_ = 0;
  float imvar_ = 0;
  float zmw_ = 0;
  float zmvar_ = 0;
  float mwScale_ = 1.0F;
  float mvarScale_ = 1.0F;
  float constantPFRatio_ = 0.0F;
  float storedPowerFactor_ = 0;
  const TBCBusLoad* baseCase_ = nullptr;
  bool powerFactorStored_ = false;
  std::uint8_t flags_ = 0x01;
  std::uint8_t benefitModel_ = KyLoadBenefitPiecewiseLinear;
  float genCostMultiplier_ = 1.0F;
  float genExtraOMCost_ = 0;
  float genFixedCost_ = 0;
  float genMWMax_ = 0;
  float genMWMin_ = 0;
  float genLPOrgMW_ = 0;
  float genLPOrgCost_ = 0;
  TGenBid* benefitCurve_ = nullptr;
  std::unique_ptr<TLoadRareValues> rare_;
  static const TLoadRareValues& NoRareValues() {
    static const TLoadRareValues none;
    return none;
  }
  const TLoadRareValues& Rare() const { return rare_ ? *rare_ : NoRareValues(); }
  TLoadRareValues& EditRare() {
    if (!rare_) rare_ = std::make_unique<TLoadRareValues>();
    return *rare_;
  }
  TTSLoadModelListsHolder tsLoadModels_;
};

}  // namespace ky
