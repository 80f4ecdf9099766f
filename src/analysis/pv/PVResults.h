// The results of a PV study: one container per scenario (the base case and each
// contingency) holding the three shift levels of every stored point (nominal transfer,
// export, import; MW), the values of every monitored quantity at those points, why the
// scenario became critical, the voltage violations of its last point and the buses whose
// voltage was inadequate at each point; and the set of the containers of one study with its
// monitored elements, built from the case's PV tracking flags.
//
// The calculator writes a step first as pending (StorePoint, CheckBusVoltages) and commits
// it later, appended (contingencies) or merged by nominal shift (the base case).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/pv/ResultContainers.h"
#include "case/contingency/LimitViol.h"
#include "objects/KyObject.h"

namespace ky {

class TBus;
class TCtgRec;
class TPowerSystem;
class TSystemState;
class TFastMonBus;
class TFastMonitoring;
class TKyPVResultListContainerSet;
class TPVBusInadequateVoltagesList;

// -99999 marks a shift level that is not set.
inline constexpr float KyPVUnset = -99999.0F;

// Point columns of a PV container.
inline constexpr int KyPVColExport = 0;
inline constexpr int KyPVColImport = 1;
inline constexpr int KyPVColNominal = 2;

// Critical reasons.
inline constexpr std::uint8_t KyPVReachedNose = 1;
inline constexpr std::uint8_t KyPVInadequateVoltage = 2;
inline constexpr std::uint8_t KyPVReasonSourceMaxed = 3;
inline constexpr std::uint8_t KyPVReasonSinkMaxed = 4;
inline constexpr std::uint8_t KyPVSolvableReverse = 5;
inline constexpr std::uint8_t KyPVRTSourceMaxed = 6;
inline constexpr std::uint8_t KyPVRTSinkMaxed = 7;
inline constexpr std::uint8_t KyPVNoseInBaseCase = 8;

// Why a scenario became critical.
struct TKyPVCriticalInfo {
  std::uint8_t Kind = 0;
  TBus* PBus = nullptr;
  TBus* QBus = nullptr;
  float MWMismatch = 0;
  float MvarMismatch = 0;
  std::string Detail;

  std::string ReasonText() const;
  // Sets the kind (and the detail where the text carries one); nothing when no rule
  // matches.
  void ParseReason(const std::string& text);
};

struct TKyPVShiftLevelRecord {
  float Export = 0;
  float Import = 0;
  float Nominal = 0;
};

struct TKyPVInadequateBusRecord : TKyPVShiftLevelRecord {
  TBus* Bus = nullptr;
  float Voltage = 0;
};
using TKyPVInadequateList = std::vector<TKyPVInadequateBusRecord>;

// One monitored element of a set: the element (none for a transfer quantity), its field
// type and location.
struct TPVMonitoredElement {
  TKyObject* Element = nullptr;
  std::uint16_t Field = 0;
  int Location = 0;
  // An extra monitor of the transfer tools (its element's flow, field 132 or 184): its
  // values are captured by the set at each level, not sampled by the container.
  bool ExtraMonitor = false;
};

// One monitored quantity of one scenario.
class TKyPVResultObject : public TMonitoredResultObject {
 public:
  using TMonitoredResultObject::TMonitoredResultObject;
  // The bus that topology processing merged a bus into is sampled in its place.
  TKyObject* SampledElement() const;
  std::unique_ptr<TBasicResultObject> CreateFor(TResultListContainer* container) const override;
  // The monitored copy, the pending value and the extra-monitor flag.
  void Assign(const TBasicResultObject& source) override;
  // The record through which grids, files and scripts see the quantity (made on first use).
  TKyObject* AsObject();
  std::optional<float> Pending;
  bool ExtraMonitor = false;

 private:
  std::unique_ptr<TKyObject> object_;
};

class TKyPVResultListContainer : public TMonitoredResultListContainer {
 public:
  explicit TKyPVResultListContainer(TCtgRec* contingency);
  ~TKyPVResultListContainer() override;

  TCtgRec* Contingency() const { return contingency_; }
  bool IsBaseCase() const { return contingency_ == nullptr; }
  // The record through which grids, files and scripts see the scenario (made on first use by
  // MakeRecord, which a derived container may answer with a record of its own type).
  TKyObject* AsObject();
  // The inadequate bus voltages per bus and level, built afresh from the stored points; null
  // unless every point has its inadequate-bus list.
  const TPVBusInadequateVoltagesList* InadequateVoltagesTable();
  // The contingency's name, or "base case".
  std::string ScenarioName() const;
  std::string ScenarioKeyText() const;
  // The text of the study's second object in the key style (0 number, 1 name, other
  // identifier): empty for PV; a QV curve's bus.
  virtual std::string SecondaryObjectText(int /*keyStyle*/) const { return {}; }
  TKyPVResultListContainerSet* Set() const;

  // Applies the scenario and solves: a contingency through its record (caller kind 5),
  // the base case by the power flow. True when solved.
  bool SolveScenario(TPowerSystem& ps);

  // ---- Points ----
  int PointCount() const;
  float PointValue(int column, int index) const;
  // 925 nominal, 926 export, 927 import; 0 for another field.
  float PointColumnValue(std::uint16_t field, int index) const;
  void AppendPoint(float exportMW, float importMW, float nominalMW);
  void InsertPoint(int index, float exportMW, float importMW, float nominalMW);
  void StorePoint(bool pending, float exportMW, float importMW, float nominalMW);
  void SampleMonitoredValues(bool pending);
  void CreateResultObjects();
  TKyPVResultObject* FindResultObject(const TKyObject* element, std::uint16_t field, int location) const;
  TKyPVResultObject* AddResultObjectFor(TKyObject* element, std::uint16_t field, int location);
  // The result of an extra monitor of a branch (field 132) or an interface (184); null for
  // another element or field. No tracking flag is set.
  TKyPVResultObject* AddExtraMonitorResult(TKyObject* element, std::uint16_t field);
  const std::optional<TKyPVShiftLevelRecord>& PendingPoint() const { return pendingPoint_; }
  void DropPendingPoint() { pendingPoint_.reset(); }
  void CommitPendingPoint(bool insert, int index);
  void CommitPendingValues(bool insert, int index);
  void CommitPendingStep(bool insert, int index, float shift, bool flagInadequate);
  // Tolerance and value in MW; the index found, or the insertion index that keeps the
  // nominal column ascending.
  int FindShiftLevel(float tolerance, float value, bool& found) const;

  // ---- Critical information ----
  bool IsCritical() const { return critical_.has_value(); }
  const std::optional<TKyPVCriticalInfo>& Critical() const { return critical_; }
  TKyPVCriticalInfo& EnsureCritical();
  void SetCriticalInfo(std::uint8_t kind, TBus* pBus, const std::string& detail, float mwMismatch,
                       float mvarMismatch, TBus* qBus);
  void ClearCritical() { critical_.reset(); }
  const std::optional<TKyPVShiftLevelRecord>& MaxShift() const { return maxShift_; }
  void SetMaxShiftLevels(float exportMW, float importMW, float nominalMW);
  void SetMaxShiftFromLastPoint();
  void SetMaxShiftFromLastBasePoint(const std::vector<bool>& markers);
  void MarkContingencyCritical();
  bool Solved() const { return solved_; }
  void SetSolved(bool value) { solved_ = value; }
  float LastStep() const { return lastStep_; }
  void SetLastStep(float step) { lastStep_ = step; }
  const std::string& CriticalStateFile() const { return criticalStateFile_; }
  void SetCriticalStateFile(const std::string& name) { criticalStateFile_ = name; }
  // "critical_base_state_" + the safe scenario name + ".aux".
  std::string CriticalStateFileName() const;
  // Reads the stored critical-state archive (its data, for the element kinds of a state file)
  // into the case and answers the case's state then; none when no archive is stored or its
  // file is missing.
  std::unique_ptr<TSystemState> LoadCriticalState(TPowerSystem& ps) const;

  // ---- Voltages ----
  TLimitViolChain& Violations() { return violations_; }
  const TLimitViolChain& Violations() const { return violations_; }
  TLimitViolChain& PendingViolations() { return pendingViolations_; }
  void CommitPendingViolations();
  int ViolationCount() const { return violationCount_; }
  const TLimitViol* WorstViolation() const { return worst_; }
  void RecountViolations();
  // Pending inadequate buses (none when absent).
  TKyPVInadequateList* PendingInadequate() { return pendingInadequate_.get(); }
  void FreePendingInadequate() { pendingInadequate_.reset(); }
  void AddInadequateBus(bool pending, TBus* bus, float nominal, float importMW, float exportMW);
  // Per stored point, the inadequate buses (an entry may be null).
  std::vector<std::unique_ptr<TKyPVInadequateList>>& InadequatePerPoint() { return inadequatePerPoint_; }
  const std::vector<std::unique_ptr<TKyPVInadequateList>>& InadequatePerPoint() const { return inadequatePerPoint_; }
  bool HasStoredInadequate() const;
  void CommitInadequateBuses(bool insert, int index, float shift, bool flagInadequate);
  // The buses below the low-voltage solution cutoff of their limit set: pending and of the
  // last committed point (grids highlight a scenario whose committed list is not empty).
  const std::vector<TBus*>* PendingLowVoltageBuses() const { return pendingLow_.get(); }
  const std::vector<TBus*>* LowVoltageBuses() const { return committedLow_.get(); }
  void CommitLowVoltageBuses();
  void FreePendingLowVoltageBuses() { pendingLow_.reset(); }
  // "at Bus <id> <voltage>" of the lowest pending inadequate bus; empty without one.
  std::string InadequateBusText() const;
  // Among the pending records, the lowest voltage (null and 9999 without one).
  TBus* LowestInadequateBus(float& voltage) const;
  // The nominal shift closest to zero with inadequate voltages; with Interpolate also the
  // shift at which a bus's voltage crossed its threshold between the previous step and
  // this one (per unit).
  void UpdateInadequateShift(float shift, bool interpolate);
  void InterpolateInadequateShift(bool newClosest, float shift);
  float InterpolatedShift() const { return interpolatedShift_; }
  TBus* InterpolatedBus() const { return interpolatedBus_; }
  float InterpolatedThreshold() const { return interpolatedThreshold_; }
  // The candidates of interpolation: (bus, voltage) at the present and the previous step.
  struct TCandidate {
    TBus* Bus = nullptr;
    float Voltage = 0;
  };
  std::vector<TCandidate>& Candidates() { return candidates_; }
  std::vector<TCandidate>& PreviousCandidates() { return previousCandidates_; }
  // The bus's voltage among the previous candidates (sorted by bus number).
  bool PreviousStepVoltage(const TBus* bus, float& voltage) const;
  void FreeInterpolationLists();
  float InadequateShift() const { return inadequateShift_; }
  void SetInadequateShift(float value) { inadequateShift_ = value; }
  TBus* InadequateShiftBus() const { return inadequateBus_; }
  float InadequateShiftVoltage() const { return inadequateVoltage_; }
  void SetInadequateShiftBus(TBus* bus) { inadequateBus_ = bus; }
  void SetInadequateShiftVoltage(float value) { inadequateVoltage_ = value; }
  bool GetPlot() const { return plot_; }
  void SetPlot(bool value) { plot_ = value; }
  // Not critical and not solved, or (with StopAtInadequate) waiting at its first
  // inadequate step.
  bool NeedsRetry(bool stopAtInadequate) const;
  bool WaitingAtFirstInadequate() const;
  // Kind-2 and kind-3 violations of the present voltages (the pending or the committed
  // list), the inadequate buses below the threshold. The buses checked are those of the run's
  // fast monitoring (in bus-number order) when one is given, else every bus monitored by its
  // limit monitoring; a contingency's monitoring exceptions decide over both.
  void CheckBusVoltages(bool pending, TPowerSystem& ps, float nominal, float importMW, float exportMW,
                        bool collectCandidates = false, const struct TPVFastMonitoring* fast = nullptr);
  // A bus's inadequate-voltage threshold by the criteria.
  float InadequateThreshold(const TBus& bus, const struct TPVVoltageCriteria& c) const;

  // ---- Base case ----
  std::vector<std::string>* NewlyCritical() { return newlyCritical_.get(); }
  const std::vector<std::string>* NewlyCritical() const { return newlyCritical_.get(); }
  void AddNewlyCritical(float tolerance, const std::string& text, float shiftMW);
  void StoreBaseCasePoint(std::vector<bool>& markers, float tolerance, float shiftPU, float base);
  void MergePendingPointIntoBaseCase(std::vector<bool>& markers, float tolerance, float shiftPU, float base);

 protected:
  virtual std::unique_ptr<TKyObject> MakeRecord();

 private:
  TCtgRec* contingency_;
  std::optional<TKyPVShiftLevelRecord> maxShift_;
  std::optional<TKyPVShiftLevelRecord> pendingPoint_;
  std::optional<TKyPVCriticalInfo> critical_;
  TLimitViolChain violations_;
  TLimitViolChain pendingViolations_;
  std::unique_ptr<TKyPVInadequateList> pendingInadequate_;
  std::unique_ptr<std::vector<TBus*>> pendingLow_;
  std::unique_ptr<std::vector<TBus*>> committedLow_;
  std::vector<std::unique_ptr<TKyPVInadequateList>> inadequatePerPoint_;
  bool solved_ = false;
  float lastStep_ = 0;
  int violationCount_ = 0;
  const TLimitViol* worst_ = nullptr;
  std::string criticalStateFile_;
  std::unique_ptr<std::vector<std::string>> newlyCritical_;
  std::unique_ptr<TKyObject> object_;
  std::unique_ptr<TPVBusInadequateVoltagesList> inadequateTable_;
  float inadequateShift_ = KyPVUnset;
  TBus* inadequateBus_ = nullptr;
  float inadequateVoltage_ = 0;
  bool plot_ = false;
  float interpolatedShift_ = KyPVUnset;
  TBus* interpolatedBus_ = nullptr;
  float interpolatedThreshold_ = 0;
  float previousStepShift_ = KyPVUnset;
  std::vector<TCandidate> candidates_;
  std::vector<TCandidate> previousCandidates_;
};

// The scenarios a reverse transfer works on (not owned).
class TUnsolvableBaseCTGRLCList {
 public:
  void Add(TKyPVResultListContainer* c) { items_.push_back(c); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // Null outside 0..Count-1.
  TKyPVResultListContainer* Items(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
  }
  // Some listed scenario is not solved and critical with reason 1 or 2 (a scenario without
  // critical information does not count).
  bool AnyUnsolvedNoseOrInadequate() const;

 private:
  std::vector<TKyPVResultListContainer*> items_;
};

// The buses a PV run checks: the fast monitoring of application 5 with buses only (those
// merged into representative buses included), its bus entries in bus-number order. Built
// once per run.
struct TPVFastMonitoring {
  explicit TPVFastMonitoring(TPowerSystem& ps);
  ~TPVFastMonitoring();
  TPVFastMonitoring(const TPVFastMonitoring&) = delete;
  TPVFastMonitoring& operator=(const TPVFastMonitoring&) = delete;
  std::unique_ptr<TFastMonitoring> Monitoring;
  std::vector<TFastMonBus*> Buses;
};

// The voltage criteria a container checks at a step (from the PV options).
struct TPVVoltageCriteria {
  bool ReportLowest = false;
  bool CheckInadequate = false;
  bool FlagHigh = false;
  bool FlagLow = false;
  bool SkipRadial = false;
  int ThresholdType = 0;  // 1 the bus's low limit, 2 its own limit set, else the fixed value
  int LimitSet = 1;
  float FixedValue = 0.9F;
  static TPVVoltageCriteria FromOptions();
};

class TKyPVResultListContainerSet : public TResultListContainerSet {
 public:
  // Tool kind 5 PV, 6 QV.
  TKyPVResultListContainerSet(TPowerSystem* ps, int toolKind);
  ~TKyPVResultListContainerSet() override;

  TPowerSystem* Case() const { return case_; }
  int ToolKind() const { return toolKind_; }
  TKyPVResultListContainer* Container(int index) const;
  TKyPVResultListContainer* AddScenario(TCtgRec* contingency);
  // The first container of the contingency (null: the base case).
  TKyPVResultListContainer* FindScenario(const TCtgRec* contingency) const;
  TKyPVResultListContainer* BaseCase() const { return FindScenario(nullptr); }

  // From the case's tracking flags.
  void BuildMonitoredElements(TPowerSystem& ps);
  // Every monitored element, list by list: transfer quantities, buses, generators, branches,
  // injection groups, interfaces, switched shunts, transformers.
  std::vector<TPVMonitoredElement> MonitoredElements() const;
  // The order in which a container makes its result objects: buses, generators, injection
  // groups, branches, interfaces, switched shunts, transformers.
  std::vector<TPVMonitoredElement> ResultObjectOrder() const;
  bool AddMonitoredElement(TKyObject* element, std::uint16_t field, int location);
  bool HasFieldType(std::uint16_t field) const;
  void RebuildResultObjects();

  // Containers without critical info and not solved, or (WithInadequate) holding pending
  // inadequate voltages.
  int CountOpenScenarios(bool withInadequate) const;
  int CountCriticalScenarios(bool withInadequate) const;

  // The extra monitors of the transfer tools join the monitored elements (PV runs with
  // PVCIncludeATCExtraMonitor). Capture reads every extra monitor's flow now; Store hands the
  // captured values to the container's results of the monitors (pending or appended).
  bool IncludeExtraMonitors = false;
  void CaptureExtraMonitorValues();
  void StoreExtraMonitorValues(TKyPVResultListContainer& c, bool pending) const;
  void AddExtraMonitor(TKyObject* element, std::uint16_t field);
  const std::vector<TPVMonitoredElement>& ExtraMonitors() const { return monitored_[kExtra]; }

  std::string& NewlyCriticalText() { return newlyCritical_; }
  void AddNewlyCriticalEntry(const std::string& entry);
  void FlushNewlyCritical(float tolerance, float shiftMW);

  // The calculator's context for committing.
  std::vector<bool>* Markers = nullptr;
  bool BaseToCompletion = false;
  bool FlagInadequate = false;

  // The commit of one level (shift in per unit).
  void CommitStep(bool stopAtInadequate, float tolerance, float shiftPU, float base);
  // The last shift (per unit) of a point marked as a base-case step; -1 index when none.
  float LastBaseCaseShift(int& index, float base) const;

 private:
  TPowerSystem* case_;
  int toolKind_;
  // The lists in the order MonitoredElements gives them.
  enum { kTransfer, kBuses, kGens, kBranches, kGroups, kInterfaces, kShunts, kTransformers, kExtra, kLists };
  std::vector<double> extraValues_;
  std::vector<TPVMonitoredElement> monitored_[kLists];
  std::vector<std::uint16_t> fieldTypes_;
  std::string newlyCritical_;
};

// Sets the element's tracking flag of the field (and end); false when the element's kind
// tracks no such field.
bool SetElementTracked(TKyObject& element, std::uint16_t field, int location);

// A file-name-safe form: quote, asterisk, slash, angle brackets, question mark, bar, colon,
// backslash and full stop become "_".
std::string MakeFileNameSafe(const std::string& text);

}  // namespace ky
