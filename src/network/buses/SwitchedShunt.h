// TSwitchedSHunt, a switched shunt at one bus: up to ten blocks of equal switchable steps,
// optionally topped up by a continuous element, that can hold the voltage of a regulated
// bus (or the reactive output of that bus's generators) inside a band.
//
// Powers are per unit of the system MVA base; voltages per unit. When the shunt regulates
// reactive power its band limits and desired values are reactive power per unit too.
//
// A bus keeps its switched shunts in its switched-shunt chain; TSwitchedShuntList works on
// that chain (adds with the single-controller rule, finds by ID, frees). At most one closed
// shunt of a bus is in a controlling mode (Discrete or Continuous).
//
// The record in the native case file is written by SaveToStream and read by
// CreateFromStream / ReadIntoCase for every file version (see SwitchedShunt.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "network/LimitTrack.h"
#include "network/buses/PSShuntObject.h"
#include "network/ge/GEDeviceRecords.h"

namespace ky {

class TBus;
class TKyStream;
class TPowerSystem;
class TSwitchedSHunt;

// Control modes (SSCMode).
inline constexpr std::uint8_t KySSModeFixed = 0;
inline constexpr std::uint8_t KySSModeDiscrete = 1;
inline constexpr std::uint8_t KySSModeContinuous = 2;
inline constexpr std::uint8_t KySSModeBusShunt = 3;

// Regulated quantity kinds (SSRegulates).
inline constexpr std::uint8_t KySSRegulatesVolt = 0;
inline constexpr std::uint8_t KySSRegulatesGenMvar = 1;

inline constexpr int KySSMaxBlocks = 10;

// Per-bus sums of the nominal MW (entry 0) and Mvar (entry 1) of the closed switched shunts,
// indexed by the bus's table slot - 1 (the case keeps one such table).
using TShuntTotals = std::vector<std::array<double, 2>>;

// Case-file versions at which the switched shunt record changed.
inline constexpr int KySSVersionReserved = 10;         // 10 on: two reserved bytes
inline constexpr int KySSVersionIDAndMW = 45;          // 45 on: 3-byte ID and nominal MW
inline constexpr int KySSVersionRegulates = 48;        // 48 on: regulates kind; several per bus
inline constexpr int KySSVersionAreaZone = 53;         // 53 on: area and zone
inline constexpr int KySSVersionFlags = 55;            // 55 on: flags, continuous, desired
inline constexpr int KySSVersionRegulationState = 59;  // 59 on: sensitivity, counter, change
inline constexpr int KySSVersionDesiredHigh = 71;      // 71 on: desired high value
inline constexpr int KySSVersionRemotePercent = 118;   // 118 on: remote regulation percent
inline constexpr int KySSVersionGERecords = 123;       // 123 on: GE records (flag bits 7, 8)
inline constexpr int KySSVersionSecondFlags = 127;     // 127 on: second flags byte
inline constexpr int KySSVersionElementPart = 137;     // 137 on: the element part
inline constexpr int KySSVersionAreaZone32 = 173;      // 173 on: 32-bit area and zone

// The oscillation limit of switched shunts (process-wide; 3 at start-up).
int GetSwitchedShuntOscillationLimit();
void SetSwitchedShuntOscillationLimit(int limit);

// The base-case record of a switched shunt (the case tools make and fill it).
class TBCSwitchedSHunt : public TBCPSShuntObject {
 public:
  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  float NominalMvar = 0;
  float NominalMW = 0;
  double ActualMvar = 0;
  double ActualMW = 0;
  // Closed with its bus connected.
  bool Online = false;
  // Status 1.
  bool Closed = false;
  std::uint8_t ControlMode = 0;
  float VHigh = 0;
  float VLow = 0;
  double RegulatedValue = 0;
  double MaxMvar = 0;
  double MinMvar = 0;
  std::uint8_t Regulates = 0;
  bool Wind = false;
  bool UseContinuousElement = false;
  bool FullCapacitySwitch = false;
  std::array<float, 2> Desired{0, 0};
  float ContinuousMin = 0;
  float ContinuousMax = 0;
  // 0 "valid", 1 "No Bus", 2 "No Shunt with ID", 100 "No Label".
  std::string GetLinkStatusText() const override;
};

// The descriptor of the switched shunt type ("Shunt").
class TSwitchedSHuntClass : public TPSShuntObjectClass {
 public:
  using TPSShuntObjectClass::TPSShuntObjectClass;
  std::string objectName() const override;
  bool IsNetworkElement() const override;
  // Field captions, headers and descriptions (SwitchedShuntFields.cpp).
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
};

// One block: its step count and the Mvar of one step (negative for reactors).
struct TSwitchedShuntBlock {
  std::int16_t Steps = 0;
  float MvarPerStep = 0;
  bool operator==(const TSwitchedShuntBlock&) const = default;
};

// What a native record of an older version holds of a bus's switched shunts. Before
// KySSVersionRegulates a bus holds one: the record of its controlling shunt (the first closed
// one in Discrete or Continuous mode), or of its first shunt without one, stands for the bus
// with the status, nominal Mvar and blocks merged over the bus's closed shunts
// (SwitchedShuntMergedForOldVersion). The other shunts of the bus have no record.
const TSwitchedSHunt* SwitchedShuntRecordOfBus(const TBus& bus);
struct TSwitchedShuntOldVersionValues {
  std::uint8_t Status = 0;
  float NominalMvar = 0;
  std::vector<TSwitchedShuntBlock> Blocks;
};
// The status, nominal Mvar and blocks the record of the shunt carries before
// KySSVersionRegulates; false when the merged blocks would exceed the 10 a record holds.
bool SwitchedShuntMergedForOldVersion(const TSwitchedSHunt& shunt, TSwitchedShuntOldVersionValues& values);

// The values of a switched shunt that a native record before a version has no place for, by
// kind: the first version that holds them, what they are (the save's counted line names
// them), whether the shunt has values other than those a reader of an older record gives it,
// and those values (the ID and nominal MW before 45 read as " 1" and 0, and so on).
struct TSwitchedShuntVersionLoss {
  int Since;
  const char* What;
  bool (*Differs)(const TSwitchedSHunt& shunt);
  void (*TakeReadValues)(TSwitchedSHunt& shunt);
};
const std::vector<TSwitchedShuntVersionLoss>& SwitchedShuntVersionLosses();

// The field rows of the switched shunt type (SwitchedShuntFields.cpp).
std::vector<TKyFieldDef> SwitchedShuntFieldRows();

class TSwitchedSHunt : public TPSShuntObject {
 public:
  // A new shunt at the bus (not yet in the bus's chain: the caller adds it through
  // TSwitchedShuntList). A blank ID becomes " 1"; with a bus the ID is made unique there.
  // The regulated bus is the terminal bus when none is given. At most 10 blocks are kept.
  TSwitchedSHunt(TBus* bus, TBus* regulatedBus, std::uint8_t status, std::uint8_t controlMode,
                 int blockCount, float vHigh, float vLow, float nominalMvar,
                 const std::array<float, 10>& blockMvar,
                 const std::array<std::int16_t, 10>& blockSteps, bool innerPFLoop,
                 std::string_view id, std::uint8_t regulates, float nominalMW,
                 float continuousMin, float continuousMax);
  // Leaves the regulated bus's list of regulating devices and its bus's chain.
  ~TSwitchedSHunt() override;

  static const TSwitchedSHuntClass& StaticClass();
  const TKyObjectClass& Class() const override;
  int GetDeviceTypeCode() const override;

  // ---- Case stream ----

  // Reads one record of the version (without the label trailer) and hands back the
  // terminal and regulated bus numbers; nothing is attached. Null with the reason when the
  // record is damaged or ends early.
  static std::unique_ptr<TSwitchedSHunt> CreateFromStream(TKyStream& stream, int version,
                                                          std::int32_t& busNumber,
                                                          std::int32_t& regBusNumber,
                                                          std::string* errorText);
  // Writes the record and the label trailer for the version. False with the reason when
  // the shunt cannot be written in that version (nothing of its own part is then written).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // Reads one record with its labels and puts the shunt at its bus of the case: a shunt of
  // that bus with the same ID takes the values read (that shunt is answered). When the bus
  // is unknown the shunt is answered unattached and the caller owns it. Null with the
  // reason for a damaged record (the case is then unchanged).
  static TSwitchedSHunt* ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                                      std::string* errorText);
  // A copy in another case through the record of the current version.
  TSwitchedSHunt* CopyViaStream(TPowerSystem& targetCase, std::string* errorText) const;

  // ---- Copies and keys ----

  // From another switched shunt only (see SwitchedShunt.cpp), then the device base's copy.
  // The regulated bus, the remote percentage and the regulation state are not copied.
  void AssignData(const TKyObject& source) override;
  // A plain list a caller makes, reads and frees through the element.
  std::vector<TKyObject*>& NewWorkList() {
    workList_ = std::make_unique<std::vector<TKyObject*>>();
    return *workList_;
  }
  void FreeWorkList() { workList_.reset(); }
  std::vector<TKyObject*>* GetWorkList() const { return workList_.get(); }

  // Equipment transfer: the shunt moves whole (ElementTransfer.cpp).
  void MoveToBus(TKyObject* origin, TKyObject* destination, int option, double percent) override;

  // The shunt of the other case at the same bus number with the same ID.
  TSwitchedSHunt* FindSameInCase(const TPowerSystem& otherCase) const;

  // ---- PV and QV monitoring flags and limit tracks ----

  // Bit 1 PVMonShuntActQ, 2 PVMonShuntActP, 3 PVMonShuntRegErr, 4 PVMonShuntRegVal,
  // 5 PVMonShuntNomQ, 6 PVMonShuntNomP; any other bit reads false and is not set.
  bool GetMonitorFlag(int bit) const;
  void SetMonitorFlag(int bit, bool on);
  // The track of kind 5 (PV) or 6 (QV); null for another kind or before it was started.
  const TLimitTrack* GetTrack(int kind) const { return tracks_.Get(kind); }
  // Makes the kind's track when missing and empties it.
  void StartTrack(int kind);
  void ClearTrack(int kind);
  // Records the shunt's present state at the curve parameter: with its maximum above its
  // minimum 3 at or above the maximum, 1 at or below the minimum, 2 between; otherwise 1 at
  // or above the maximum and 3 below it.
  void RecordTrackPoint(int kind, bool ascending, double parameter);
  std::uint8_t GetTrackState(int kind, double parameter) const;
  std::string GetTrackStateText(int kind, double parameter) const;
  bool HasTrack(int kind, bool changingOnly) const;

  // ---- Status, mode, regulation ----

  std::uint8_t GetStatusByte() const { return status_; }
  void SetStatus(std::uint8_t status) { Put(status_, status); }
  // A status change: closing a Fixed shunt with zero nominal Mvar first sets it to one step
  // of its first positive block (when that exceeds the tolerance). Answers whether the
  // status changed.
  bool ChangeStatus(std::uint8_t status);
  bool GetStatus() const override { return status_ == 1; }
  bool IsSwitchableDevice() const override;
  // Clears the PV/QV monitoring flags.
  void InitExtraData() override;
  // Closed and the terminal bus connected.
  bool IsInService() const override;
  // The same by view (0 present, 1 base case, 2 present; base case from the record).
  bool IsOnline(int view) const;

  std::uint8_t GetControlMode() const { return controlMode_; }
  // With Register a controlling mode sets the bus's other closed shunts (not Bus Shunt) to
  // Fixed.
  void SetControlMode(std::uint8_t mode, bool registerMode);
  // How many switched shunts of the process, in every case, are in continuous control mode
  // now: none means that no bus anywhere has a regulating continuous shunt, which answers
  // the case-wide looks for them without a walk.
  static std::size_t ContinuousCountInProcess();
  bool IsControlling() const;
  static std::uint8_t NextControlMode(std::uint8_t mode);
  // "Fixed", "Discrete", "Continuous", "Bus Shunt"; empty for other values.
  static std::string ControlModeText(std::uint8_t mode);

  std::uint8_t GetRegulates() const { return regulates_; }
  void SetRegulates(std::uint8_t kind) { Put(regulates_, kind); }
  bool GetWind() const { return wind_; }
  void SetWind(bool value) { Put(wind_, value); }
  TBus* GetRegBus() const { return regBus_; }
  // Leaves the old regulated bus's list of regulating devices and joins the new one's.
  void SetRegBus(TBus* bus);

  float GetVHigh() const { return vHigh_; }
  float GetVLow() const { return vLow_; }
  void SetVHigh(float value) { Put(vHigh_, value); }
  void SetVLow(float value) { Put(vLow_, value); }
  float GetDesiredValue(int location) const { return desired_[location == 1 ? 1 : 0]; }
  void SetDesiredValue(int location, float value) { Put(desired_[location == 1 ? 1 : 0], value); }
  bool GetUseVdesiredHigh() const { return useVdesiredHigh_; }
  void SetUseVdesiredHigh(bool value) { Put(useVdesiredHigh_, value); }
  bool GetInnerPFLoop() const { return innerPFLoop_; }
  void SetInnerPFLoop(bool value) { Put(innerPFLoop_, value); }
  float GetRemotePercent() const { return remotePercent_; }
  void SetRemotePercent(float value) { remotePercent_ = value; }

  // ---- Values (per unit) ----

  float GetNominalMvar() const { return nominalMvar_; }
  float GetNominalMW() const { return nominalMW_; }
  // Asks for the lines that the shunt's status and actual output read (a hint only).
  void PrefetchState() const {
    PrefetchBusLink();
    __builtin_prefetch(&status_);
    __builtin_prefetch(&nominalMW_);
  }
  void SetNominalMvar(float value) { Put(nominalMvar_, value); }
  void SetNominalMW(float value) { Put(nominalMW_, value); }
  // The same, moving the bus's entry of the per-bus totals (MW, Mvar pairs indexed by the
  // bus's table slot - 1) by the difference when the shunt is closed and KeepTotals is set.
  void SetNominalMvar(float value, TShuntTotals* busTotals, bool keepTotals);
  void SetNominalMW(float value, TShuntTotals* busTotals, bool keepTotals);
  // V^2 times the nominal values at the terminal bus's voltage; 0 when open.
  double GetActualMvar() const;
  double GetActualMW() const;
  // Kind 0 MVA, 1 MW, 2 Mvar; nominal or actual (actual Mvar 0 under the DC
  // approximation); view 0 present, 1 base case, 2 present minus base case.
  double GetPower(int kind, bool nominal, int view) const;

  // ---- Blocks ----

  int GetBlockCount() const { return blockCount_; }
  const TSwitchedShuntBlock& GetBlock(int index) const { return blocks_[index]; }
  // Sets the blocks (at most 10 kept); no re-ordering.
  void SetBlocks(const std::vector<TSwitchedShuntBlock>& blocks);
  std::vector<TSwitchedShuntBlock> GetBlocks() const;
  // The blocks where the shunt holds them (no copy).
  std::span<const TSwitchedShuntBlock> Blocks() const {
    return {blocks_.data(), static_cast<std::size_t>(blockCount_)};
  }
  // Puts negative blocks first (stably) when a positive block is directly followed by a
  // negative one, with a warning line in the log. Answers whether it re-ordered.
  bool SortBlocks();
  // Deletes block K (1 to 10); clears both limit flags.
  void DeleteBlock(int k);
  // Merges blocks of equal Mvar per step into the earlier one (steps added): adjacent
  // blocks only, or any two.
  void MergeEqualBlocks(bool adjacentOnly);

  bool GetUseContinuousElement() const { return useContinuous_; }
  void SetUseContinuousElement(bool value) { Put(useContinuous_, value); }
  float GetContinuousMin() const { return continuousMin_; }
  float GetContinuousMax() const { return continuousMax_; }
  void SetContinuousRange(float minimum, float maximum);
  bool GetFullCapacitySwitch() const { return fullCapacitySwitch_; }
  void SetFullCapacitySwitch(bool value) { Put(fullCapacitySwitch_, value); }

  // ---- Regulation state ----

  float GetSensitivity() const { return sensitivity_; }
  void SetSensitivity(float value) { sensitivity_ = value; }
  double GetLastChange() const { return lastChange_; }
  // These three note a value other than zero in the shunt's case
  // (TPowerSystem::NoteControlCounters).
  void SetLastChange(double value);
  // Asks the shunt to move at the solution's next switched-shunt pass, toward its target
  // inside its band too (set by its bus, TBus::MarkShuntForRegulation; cleared by that pass
  // and before each solution).
  bool GetRegulationMark() const { return regulationMark_; }
  void SetRegulationMark(bool value);
  std::uint8_t GetOscillationCount() const { return oscillationCount_; }
  void SetOscillationCount(std::uint8_t value);
  bool GetAtHighLimit() const { return atHigh_; }
  bool GetAtLowLimit() const { return atLow_; }
  void SetAtHighLimit(bool value) { Put(atHigh_, value); }
  void SetAtLowLimit(bool value) { Put(atLow_, value); }
  bool GetFullCapacityOperated() const { return fullCapacityOperated_; }
  void SetFullCapacityOperated(bool value) { fullCapacityOperated_ = value; }
  bool GetRecheck() const { return recheck_; }
  void SetRecheck(bool value) { recheck_ = value; }
  bool GetPendingRecheck() const { return pendingRecheck_; }
  void SetPendingRecheck(bool value) { pendingRecheck_ = value; }

  // ---- Restore mark ----

  // Every write of a field a state snapshot's restore puts back (status, mode, blocks, band,
  // continuous range, desired values, the control flags, regulated kind, wind, nominal
  // values, and the oscillation count and limit flags a solution leaves) puts the shunt, on
  // its first such write since the last restore, on its case's list of written shunts
  // (TPowerSystem::NoteRestorableShunt), so that the next restore puts back only those.
  void NoteRestorableWrite() {
    if (!restoreMark_) NoteFirstRestorableWrite();
  }
  bool HasRestoreMark() const { return restoreMark_; }
  void ClearRestoreMark() { restoreMark_ = false; }

  // ---- Control steps (per unit) ----

  // The block total of positive (negative) blocks, plus the continuous maximum (minimum)
  // when the continuous element is used or WithContinuous is asked.
  double GetMaxMvar(bool withContinuous) const;
  double GetMinMvar(bool withContinuous) const;
  struct TAvailableMvar {
    double Up = 0;
    double Down = 0;
  };
  TAvailableMvar GetAvailableMvar() const;
  // The smallest change worth making.
  double GetTolerance() const;
  struct TControlStep {
    bool Applied = false;
    double Change = 0;
  };
  // Moves the nominal Mvar by the wanted change DeltaQ within the blocks (see
  // SwitchedShunt.cpp). LowDelta and HighDelta bring the regulated quantity to the band.
  // The nominal Mvar moves through the setter that keeps BusTotals when KeepTotals is set.
  TControlStep ApplyControlStep(bool force, TShuntTotals* busTotals, bool keepTotals,
                                double deltaQ, double lowDelta, double highDelta, bool useBand);
  // The same with the case's totals (kept when the case keeps them).
  TControlStep ApplyControlStep(bool force, double deltaQ, double lowDelta, double highDelta,
                                bool useBand);
  // The short form: one wanted change, no band, the case's totals.
  TControlStep ApplyControlStep(bool force, double change);
  // The continuous element's top-up of a block total towards the wanted value.
  double ClampToContinuous(double total, double wanted) const;
  // The achievable block total for the present nominal Mvar.
  double RoundToBlocks(bool nearest) const;
  // Discrete only: the nominal Mvar becomes RoundToBlocks(false); answers whether it did.
  bool SnapDiscreteNominal(TShuntTotals* busTotals, bool keepTotals);
  // The same with the case's totals.
  bool SnapDiscreteNominal();
  struct TBlockPosition {
    int Block = -1;  // 0-based; -1 when the nominal is not reached
    int Step = 0;
  };
  TBlockPosition GetBlockPosition() const;
  // The settings the blocks reach, ascending: 0, the running sums of the capacitor steps
  // and those of the reactor steps (in block order).
  std::vector<double> GetBlockSettings() const;
  // One block step of a Fixed shunt: the nominal Mvar becomes the next setting above (Up)
  // or below it, when that lies beyond the tolerance; the case's totals follow. Answers
  // whether it stepped (never for another mode or at the end of the blocks).
  bool StepBlock(bool up);
  struct TInnerLoopState {
    bool Eligible = false;
    bool StillActive = false;
  };
  // Closed, Continuous, regulating its own bus's voltage with a range, and the inner-loop
  // solution option on; still active while no limit flag is set.
  TInnerLoopState IsContinuousInnerLoop() const;
  // Sets the at-high (at-low) flag of an eligible, active shunt that has no room left
  // towards its clamped desired value; answers whether a flag was set.
  bool UpdateLimitFlags();
  // Closed, Discrete, regulating its own bus's voltage with a range, its area's automatic
  // shunt flag on, the solution options ChkShunts and SSContPFInnerLoop on and the shunt's
  // own inner-loop flag set.
  bool IsDiscreteInnerLoop() const;
  // For reactive-power regulation: whether the regulated bus (the terminal bus when none)
  // has generators regulating it (wind generators with the wind flag); without any, Warn
  // writes two log lines. Always true for voltage regulation.
  bool CheckRegulatedGenerators(bool warn) const;
  // The regulated quantity (present values): the regulated bus's voltage, or the Mvar of
  // the generators regulating it (plus, with the wind flag, the actual Mvar of the
  // controlling shunts of the terminal bus).
  double GetRegulatedValue() const;
  // The same by view: 0 present, 1 base case, 2 present minus base case.
  double GetRegulatedValueOf(int view) const;
  // How far the regulated value of a view lies outside that view's band (0 inside); views as
  // for GetRegulatedValueOf.
  double GetDeviationOf(int view) const;
  // Counts reversals of the change just applied; at the oscillation limit the shunt is set
  // to Fixed with a log line. The caller stores the change as the last change afterwards.
  void CheckOscillation(double change);

  // ---- Other operations ----

  // The bus flow report line: " SWITCHED SHUNT ", the ID, MW and, unless short, Mvar, the
  // state letter and MVA (display units); " (OPEN)" when open.
  std::string GetReportLine(bool shortForm) const;
  // Topology processing: moves the shunt to its bus's representative bus (remembering bus,
  // ID and control mode when asked), and back. False when nothing was moved.
  bool MoveToConsolidatedBus(bool remember);
  bool RestoreOriginalBus();
  // A change of the system MVA base: per unit amounts times OldBase / NewBase (band and
  // desired values too when regulating reactive power).
  void RescaleToBase(double oldBase, double newBase);

  const TBCKyDataObject* GetBaseCaseRecord() const override { return baseCase_; }
  void SetBaseCaseRecord(const TBCSwitchedSHunt* record) { baseCase_ = record; }

  // ---- Field protocol (SwitchedShuntFields.cpp) ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  // Whether a value is at its limit (highlighted in grids).
  bool IsFieldAtLimit(std::uint16_t fieldType, int location) const override;
  // After pasted or loaded values were applied: SortBlocks.
  void AfterValuesApplied() override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 public:

  // ---- GE EPC data (network/ge/GEDeviceRecords.h); null while there is none ----
  TGESwitchedShunt* GetGESwitchedShunt() const { return geSwitchedShunt_.get(); }
  TGESwitchedShunt& EnsureGESwitchedShunt() {
    if (!geSwitchedShunt_) geSwitchedShunt_ = std::make_unique<TGESwitchedShunt>();
    return *geSwitchedShunt_;
  }
  void SetGESwitchedShunt(std::unique_ptr<TGESwitchedShunt> record) { geSwitchedShunt_ = std::move(record); }

  // ---- GE EPC data (network/ge/GEDeviceRecords.h); null while there is none ----
  TGEShunt* GetGEShunt() const { return geShunt_.get(); }
  TGEShunt& EnsureGEShunt() {
    if (!geShunt_) geShunt_ = std::make_unique<TGEShunt>();
    return *geShunt_;
  }
  void SetGEShunt(std::unique_ptr<TGEShunt> record) { geShunt_ = std::move(record); }

 private:
  std::unique_ptr<TGESwitchedShunt> geSwitchedShunt_;
  std::unique_ptr<TGEShunt> geShunt_;
  TSwitchedSHunt();
  // Every write of the control mode, so that the count of continuous shunts follows it.
  void PutControlMode(std::uint8_t mode);
  // A restored field takes Value, the shunt marked when its bits change.
  template <class T>
  void Put(T& field, T value) {
    if (std::memcmp(&field, &value, sizeof(T)) != 0) NoteRestorableWrite();
    field = value;
  }
  void NoteFirstRestorableWrite();
  // Notes a counter other than zero in the shunt's case.
  void NoteControlCounters() const;
  bool ReadRecord(TKyStream& stream, int version, std::int32_t& busNumber,
                  std::int32_t& regBusNumber, std::string* errorText);
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText) const;
  void ClearRegulationState();
  // The block walk of the control step: the totals before (P) and after (S) the last step
  // taken towards Target; Inclusive stops at |S| >= |Target|, else at |S| > |Target|.
  void WalkSteps(double target, bool inclusive, double& s, double& p) const;
  // The entry of the terminal bus in the totals; null when there is none.
  std::array<double, 2>* TotalsEntry(TShuntTotals* busTotals) const;
  // The case's totals (null without a case) and whether the case keeps them.
  TShuntTotals* CaseTotals(bool& keep) const;

  std::uint8_t status_ = 0;
  std::uint8_t controlMode_ = KySSModeFixed;
  std::uint8_t regulates_ = KySSRegulatesVolt;
  bool wind_ = false;
  float nominalMvar_ = 0;
  float nominalMW_ = 0;
  float vHigh_ = 0;
  float vLow_ = 0;
  TBus* regBus_ = nullptr;
  int blockCount_ = 0;
  std::array<TSwitchedShuntBlock, KySSMaxBlocks> blocks_{};
  bool useContinuous_ = false;
  float continuousMin_ = 0;
  float continuousMax_ = 0;
  bool fullCapacitySwitch_ = false;
  std::array<float, 2> desired_{0, 0};
  bool useVdesiredHigh_ = false;
  bool innerPFLoop_ = false;
  float remotePercent_ = 100.0F;
  // The six PV monitoring flags, bit 1 PVMonShuntActQ to bit 6 PVMonShuntNomP.
  std::uint8_t pvMonFlags_ = 0;
  // The PV (kind 5) and QV (kind 6) limit tracks.
  TLimitTracks tracks_;
  std::unique_ptr<std::vector<TKyObject*>> workList_;
  float sensitivity_ = 0;
  double lastChange_ = 0;
  bool regulationMark_ = false;
  std::uint8_t oscillationCount_ = 0;
  bool atHigh_ = false;
  bool atLow_ = false;
  bool fullCapacityOperated_ = false;
  bool recheck_ = false;
  bool pendingRecheck_ = false;
  bool restoreMark_ = false;
  const TBCSwitchedSHunt* baseCase_ = nullptr;
};

// The switched shunts of one bus: a view on the bus's switched-shunt chain, which owns its
// shunts through this list (FreeAll frees them).
class TSwitchedShuntList {
 public:
  explicit TSwitchedShuntList(TBus& bus) : bus_(bus) {}

  int Count() const;
  // Appends the shunt and applies the single-controller rule; its index, or -1 for null.
  int AddShunt(TSwitchedSHunt* shunt);
  // Applies the single-controller rule for the shunt, then takes it out of the chain
  // without freeing it; false when it is not in the chain.
  bool RemoveShunt(TSwitchedSHunt* shunt);
  // The item at a 0-based index; null out of range.
  TSwitchedSHunt* GetItem(int index) const;
  // IDs compared trimmed and upper-cased; Index -1 when absent.
  TSwitchedSHunt* FindByID(std::string_view id, int& index) const;
  // The first shunt in Discrete or Continuous mode.
  TSwitchedSHunt* FirstControlling() const;
  // The ID when free at the bus, else the one following the highest ID in use (further
  // when that one is taken too).
  std::string UniqueID(std::string_view id) const;
  // Frees every shunt of the chain.
  void FreeAll();

 private:
  TBus& bus_;
};

}  // namespace ky
