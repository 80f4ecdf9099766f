// TTSSolution, the case's transient-stability object: the run options (object type
// "Transient_Options" in auxiliary files, scripts and grids), the validation and summary
// rows of a run, and the transient-stability section of the native case file.
//
// The options travel as tagged records (foundation/TaggedRecordStream.h): one record per
// option in a fixed order, ended by tag 0; tags 7005 and 7006 carry a 4-byte single
// although they lie in the 7000s, and the time options carry a minute-microsecond time as
// their 8 bytes. A reader skips a tag it does not know by its width.
//
// The section (WriteTSOptions / ReadTSOptions), after the case's elements:
//   1. the option records, ended by tag 0;
//   2. from version 166, per generator in case order, its model block (GenTSModels.h);
//   3. from version 208, an int32 count and the framed load characteristic records;
//   4. from version 217, per DC line a count byte and its framed DC line model records;
//   5. tagged blocks, ended by a 16-bit 0, in any order: the events (1000), the elements'
//      result selections (1200 .. 1222, TSResultSelection.h) and the stored results (2000,
//      TSResults.h), and, with the storage option 3, the snapshot of the paused run (2005,
//      TSSnapShot.h): the live engine's, or without one a paused run read with the case and
//      not yet resumed, and the plot definitions (2010, when there are any). These blocks
//      carry no length; without a maker of plot definitions installed a file that holds a
//      plot list is refused, naming the block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "objects/KyObject.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSModelLists.h"

namespace ky {

class TGen;
class TKyStream;
class TPowerSystem;
class TTSBusObject;
class TTSResults;
class TTSSnapShot;
class TTSMapPowerSystem;

// The option field types.
namespace tsofield {
inline constexpr std::uint16_t MaxItr = 599;
inline constexpr std::uint16_t ConvergenceTol = 600;
inline constexpr std::uint16_t EndTime = 626;
inline constexpr std::uint16_t StartTime = 627;
inline constexpr std::uint16_t TimeStep = 1396;
inline constexpr std::uint16_t StorageOption = 2907;
inline constexpr std::uint16_t SaveConfirmation = 2908;
inline constexpr std::uint16_t UpdateDisplayNTimeStep = 2909;
inline constexpr std::uint16_t TransferOnManualTimeStep = 2910;
inline constexpr std::uint16_t TransferOnRunUntil = 2911;
inline constexpr std::uint16_t TimeStepUpdateTransferToPF = 2912;
inline constexpr std::uint16_t TimeStepUpdateResults = 2913;
inline constexpr std::uint16_t ShowResultPageWhenDone = 2914;
inline constexpr std::uint16_t BusIDFormat = 2915;
inline constexpr std::uint16_t MVABaseForInputDisplay = 2916;
inline constexpr std::uint16_t ValidationAllowUnSupportedModel = 2917;
inline constexpr std::uint16_t MaxAngleDifference = 2918;
inline constexpr std::uint16_t InfiniteBusModeling = 2919;
inline constexpr std::uint16_t AngleReferenceOption = 2920;
inline constexpr std::uint16_t InitRefAngleAtZero = 2921;
inline constexpr std::uint16_t AngleRefGenNum = 2922;
inline constexpr std::uint16_t AngleRefGenID = 2923;
inline constexpr std::uint16_t FastValvingOption = 2924;
inline constexpr std::uint16_t FastValvingParameter = 2925;
inline constexpr std::uint16_t DefaultLoadModel = 2926;
inline constexpr std::uint16_t DisplayAnglesInRadians = 2927;
inline constexpr std::uint16_t DisplayWAbsolute = 2928;
inline constexpr std::uint16_t DisplayWInHz = 2929;
inline constexpr std::uint16_t GroupResultsBy = 2930;
inline constexpr std::uint16_t ResultsUseAreaZoneFilters = 2931;
inline constexpr std::uint16_t SaveResultsForOpenDevices = 2932;
inline constexpr std::uint16_t SaveResultsOption = 2933;
inline constexpr std::uint16_t SaveResultsTimeStepsPerSave = 2934;
inline constexpr std::uint16_t ManualTimeSteps = 2935;
inline constexpr std::uint16_t ManualRunUntilTime = 2936;
inline constexpr std::uint16_t UseCyclesForTimeStep = 2937;
inline constexpr std::uint16_t SaveMinMaxValues = 2941;
inline constexpr std::uint16_t SaveMinMaxValuesTime = 2942;
// Location 0: the swing equation's speed effects (the power form); location 1: the stator's
// speed voltage.
inline constexpr std::uint16_t IgnoreSpeedInSwing = 3282;
// The most memory, in MB, the stored results of a run may take (0: half of the machine's).
inline constexpr std::uint16_t ResultsMemoryLimitMB = 3341;
}  // namespace tsofield

// The values of the options; a fresh value holds the factory defaults.
struct TTSOptionValues {
  MinuteMicroTime StartTime{0, 0};
  MinuteMicroTime EndTime{0, 0};  // 10 s (set by the defaults)
  MinuteMicroTime LastRunTime{0, 0};
  MinuteMicroTime ManualRunUntilTime{0, 0};
  MinuteMicroTime SaveMinMaxValuesTime{0, 0};
  // Microseconds, or thousandths of a cycle with UseCyclesForTimeStep.
  std::int32_t TimeStep = 20000;
  bool UseCyclesForTimeStep = false;
  std::int32_t MaxItr = 25;
  float ConvergenceTol = 0.001F;
  std::uint8_t StorageOption = 0;
  std::uint8_t SaveConfirmation = 0;
  std::int32_t UpdateDisplayNTimeStep = 10;
  bool TransferOnManualTimeStep = true;
  bool TransferOnRunUntil = true;
  bool TimeStepUpdateTransferToPF = false;
  bool TimeStepUpdateResults = false;
  bool ShowResultPageWhenDone = true;
  // The low 7 bits hold the format.
  std::uint8_t BusIDFormat = 0;
  std::uint8_t MVABaseForInputDisplay = 0;
  std::uint8_t ValidationAllowUnSupportedModel = 0;
  double MaxAngleDifference = 1080;
  std::uint8_t InfiniteBusModeling = 0;
  std::uint8_t AngleReferenceOption = 0;
  bool InitRefAngleAtZero = false;
  std::int32_t AngleRefGenNum = 0;
  std::string AngleRefGenID;
  std::uint8_t FastValvingOption = 0;
  double FastValvingParameter = 0.1;
  std::uint8_t DefaultLoadModel = 0;
  bool DisplayAnglesInRadians = false;
  bool DisplayWAbsolute = false;
  bool DisplayWInHz = false;
  std::uint8_t GroupResultsBy = 0;
  bool ResultsUseAreaZoneFilters = false;
  bool SaveResultsForOpenDevices = false;
  std::uint8_t SaveResultsOption = 0;
  std::uint16_t SaveResultsTimeStepsPerSave = 1;
  std::int32_t ManualTimeSteps = 1;
  std::uint8_t SaveMinMaxValues = 0;
  // Options without a field of their own.
  std::uint8_t ShowTimesInCycles = 0;          // 5013
  std::uint8_t ResultEventLogging = 0;         // 5014
  bool TransferImmediatelyForEvents = true;    // 4014
  bool RunInRealTime = false;                  // 4015
  float RealTimeSlowdown = 5;                  // 1007
  bool UseVoltageExtrapolation = false;        // 4013
  float InnerLoopScalar = 1;                   // 1006
  bool IgnoreSpeedEffects = false;             // 4017
  // The machines' voltage behind the subtransient reactance taken without the speed factor
  // (1 + dw): written only when set.
  bool IgnoreStatorSpeedVoltage = false;       // 4018
  float NewtonRecheckInterval = 0.5F;          // 1008
  float JacobianRefreshMismatch = 20;          // 7006
  std::int32_t JacobianRefreshIteration = 3;   // 3005
  float FrequencyMeasurementTime = 0.04F;      // 1005
  std::uint8_t NetworkSolution = 0;            // 5010
  double LastRunStarted = 0;                   // 7000
  float AccumulatedRunTime = 0;                // 1002
  bool LogValidationSummary = true;            // not stored
  // The most memory, in MB, a run's stored results may take; 0: half of the memory of the
  // machine that runs it. Not stored: it belongs to the machine, not the case.
  std::int32_t ResultsMemoryLimitMB = 0;

  TTSOptionValues();
};

// What keeps pointers to the case's elements beside the solution (a run's map of the case
// to the engine, its saved power flow) and must let go of an element before it is freed.
class ITSCaseElementWatcher {
 public:
  virtual ~ITSCaseElementWatcher() = default;
  virtual void CaseElementDeleted(const TKyObject* element) = 0;
};

class TTSSolution;

// The power flow model of the case while a run window holds an engine: whether it holds
// values transferred from the engine, whether the state saved before the run is there, and
// putting that state back (true when it did).
class ITSPowerFlowHolder {
 public:
  virtual ~ITSPowerFlowHolder() = default;
  virtual bool PowerFlowHoldsTransferredValues() const = 0;
  virtual bool HasSavedPowerFlow() const = 0;
  virtual bool RestoreSavedPowerFlow() = 0;
};

// The solution's plot definitions, which the stability plots layer keeps (the records know
// them only through this).
class ITSPlotDefinitions {
 public:
  virtual ~ITSPlotDefinitions() = default;
  virtual bool IsEmpty() const = 0;
  // The binary block of the case file (after its tag); Load reads into an empty list.
  virtual bool Save(TKyStream& stream, int version, std::string& errorText) const = 0;
  virtual bool Load(TKyStream& stream, int version, std::string& errorText) = 0;
  // An element of the case is about to be freed: no series keeps pointing at it.
  virtual void ElementDeleted(const TKyObject* element) = 0;
  // Every series' element and result field (the engine input stores them).
  virtual void PlottedFields(std::vector<std::pair<const TKyObject*, std::uint16_t>>& out) const = 0;
  // Definitions read or changed in a batch: the windows that show them are built again.
  virtual void Refresh() {}
};
// How a solution makes its plot definitions (installed once at start-up; none: it keeps none).
using TTSPlotDefinitionsMaker = std::function<std::unique_ptr<ITSPlotDefinitions>(TTSSolution& solution)>;
void SetTSPlotDefinitionsMaker(TTSPlotDefinitionsMaker maker);
// A new, empty list of the installed maker; null without one.
std::unique_ptr<ITSPlotDefinitions> NewTSPlotDefinitions(TTSSolution& solution);

class TTSSolution : public TKyObject {
 public:
  explicit TTSSolution(TPowerSystem* ownerCase);
  ~TTSSolution() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TPowerSystem* GetCase() const { return case_; }
  TTSOptionValues& Options() { return options_; }
  const TTSOptionValues& Options() const { return options_; }
  // The tab last active in a generator's dynamic-model pages (the next ones open on it).
  std::uint8_t LastTSDialogTab = 0;
  // The factory defaults of every option.
  void SetFactoryDefaults() { options_ = TTSOptionValues(); }
  // Drops what the last run left: its validation rows, model summary, stored results and
  // paused-run snapshot (they name elements a changed network may no longer have). The
  // options, the model records and the events stay.
  void Reset();

  // ---- Rows of a run ----
  TKyTSValidationObjectVector& Errors() { return errors_; }
  TKyTSValidationObjectVector& Warnings() { return warnings_; }
  TKyTSValidationObjectVector& Others() { return others_; }
  TTSModelSummaryVector& ModelSummary() { return summary_; }
  // The events of a run, in the event order.
  TTSEventObjectVector& Events() { return events_; }
  const TTSEventObjectVector& Events() const { return events_; }

  // An element of the case is about to be freed: the events that name it are kept unlinked,
  // the validation rows and the stored results keep no pointer to it, and every watcher is
  // told (of a multi-terminal record's DC buses, converters and DC links as well).
  void ElementDeleted(const TKyObject* element);
  // A watcher is told of every deletion from its addition until its removal (added once).
  void AddElementWatcher(ITSCaseElementWatcher* watcher);
  void RemoveElementWatcher(ITSCaseElementWatcher* watcher);

  // ---- The verdict of the last run ----
  // Set when a run ends (finished, or ended by an integration error), cleared when one
  // starts; kept in memory only. The result fields TSRunVerdict ("Stable", "Lost
  // Synchronism", "Frequency Collapse" or "Runaway Speed" when an island's frequency left
  // nominal by more than its limit, "Not Judged" without a positive TSOMaxAngleDifference and
  // no frequency failure, blank before a run), TSRunLostSyncTime and TSRunLostSyncGens (blank
  // unless synchronism was lost), TSRunMaxAngleDiff and TSRunMaxAngleDiffTime read it.
  struct TRunVerdict {
    bool Known = false;
    bool Judged = false;
    bool Lost = false;
    double LostSeconds = 0.0;
    double LostDegrees = 0.0;
    std::string Machines;  // "Generator 3 #1 (12) and Generator 1 #1 (1)", leading first
    double MaxDegrees = 0.0;
    double MaxSeconds = 0.0;
    double LimitDegrees = 0.0;
    // The frequency of an island (its machines' mean speed) left nominal by more than the
    // limit: when, by how much (Hz, signed) and the island's largest machine.
    bool FrequencyLost = false;
    double FrequencySeconds = 0.0;
    double FrequencyHz = 0.0;
    std::string FrequencyMachine;
    double FrequencyLimitHz = 0.0;
    // The largest deviation of an island's frequency over the run (Hz, signed) and when.
    double MaxFrequencyHz = 0.0;
    double MaxFrequencySeconds = 0.0;
    // The run lost synchronism or its frequency.
    bool Failed() const { return Lost || FrequencyLost; }
  };
  const TRunVerdict& RunVerdict() const { return verdict_; }
  void SetRunVerdict(const TRunVerdict& verdict) { verdict_ = verdict; }

  // ---- The last state of the last run ----
  // A generator's machine state when the run stopped (finished or paused), by bus number and
  // ID: rotor angle (radians), speed deviation (radians per second), field voltage. A
  // generator's result fields TSGenDelta, TSGenW and TSGenEField read it while the case holds
  // it; a new run, Reset and ClearLastRunState drop it, and the fields answer from the
  // terminal bus again.
  struct TGenRunState {
    double RotorAngle = 0.0;
    double Speed = 0.0;
    double FieldVoltage = 0.0;
  };
  void SetLastRunState(std::vector<std::pair<std::pair<std::int32_t, std::string>, TGenRunState>> states);
  void ClearLastRunState() { lastRunState_.clear(); }
  // False when the case holds no state of the generator.
  bool LastRunState(std::int32_t busNumber, const std::string& id, TGenRunState& state) const;
  // The verdict as the log says it.
  static std::string RunVerdictText(const TRunVerdict& verdict);
  // The verdict in a few words, as a summary shows it: "Stable", "Not Judged", "Lost
  // Synchronism at 1.234 s" with the machines, or "Frequency Collapse at 2.5 s" (or "Runaway
  // Speed") with the island's machine; blank before a run.
  static std::string RunVerdictSummary(const TRunVerdict& verdict);

  // ---- Stored results ----
  // The store of the last run (or of the case file, or of a results file); null when none.
  TTSResults* Results() const { return results_.get(); }
  void SetResults(std::unique_ptr<TTSResults> results);
  // Frees the store.
  void ReleaseResults();
  // A results block of the engine: with ReleaseFirst the store is freed first; without a
  // store or with an empty one the block makes a new store, else it is appended. With
  // LogNewEvents the block's events go to the message log by the event-log option. False
  // with the reason (the store as it was) when the block is damaged.
  bool ReadResults(TKyStream& stream, bool releaseFirst, bool logNewEvents, std::string& errorText);

  // ---- The engine network's admittance matrix, for display ----
  // One row per bus of the engine's network with its entries; empty until read.
  const std::vector<std::unique_ptr<TTSBusObject>>& YBusRows() const { return ybusRows_; }
  // Reads what the engine writes for the Y-bus display (the rows are cleared first): int32
  // key base, int32 n, n rows (int32 bus number, 16 bytes), int32 m (at most n), a byte,
  // then the entry chains of rows 1 .. m. False with the reason, and no rows, when damaged.
  bool ReadYBus(TKyStream& stream, std::string& errorText);
  void ClearYBus();

  // ---- Plot definitions ----
  // Made on first use; null while no maker is installed.
  ITSPlotDefinitions* PlotDefinitions();
  // The plot definitions when they were made; null otherwise (nothing is made).
  const ITSPlotDefinitions* PlotDefinitionsIfMade() const { return plots_.get(); }
  ITSPlotDefinitions* PlotDefinitionsIfMade() { return plots_.get(); }

  // ---- Snapshot of a paused run ----
  // The snapshot read with the case (made on first use); a run resumes from it when it holds
  // a paused run.
  TTSSnapShot& SnapShot();
  // Writes the snapshot stream of the live engine; installed by the run while an engine
  // exists, so that the case file can carry the engine's state (the case does not reach the
  // engine itself). An empty function: no engine.
  using TSnapShotWriter = std::function<bool(TKyStream& stream, int version)>;
  void SetEngineSnapShotWriter(TSnapShotWriter writer) { engineSnapShotWriter_ = std::move(writer); }
  bool HasEngine() const { return static_cast<bool>(engineSnapShotWriter_); }
  // The map between the case's elements and the engine of the run window that is open (null
  // without one): dialogs opened from the case read the engine's present values through it.
  TTSMapPowerSystem* EngineMap() const { return engineMap_; }
  void SetEngineMap(TTSMapPowerSystem* map) { engineMap_ = map; }
  // When the last single-machine-infinite-bus eigen analysis ran (days; 0: never).
  double EigenAnalysisStamp = 0;
  // The run's hold on the power flow model (null while no run window is open).
  ITSPowerFlowHolder* PowerFlowHolder() const { return powerFlowHolder_; }
  void SetPowerFlowHolder(ITSPowerFlowHolder* holder) { powerFlowHolder_ = holder; }
  // From the save-confirmation option: 0 (Always) true, 1 (On Save, but Not with Save As)
  // true exactly for a save that is not a Save As, 2 (Never) false.
  bool ShouldConfirmSave(bool isSaveAs) const {
    return options_.SaveConfirmation == 0 || (options_.SaveConfirmation == 1 && !isSaveAs);
  }
  // A save of the case is confirmed first: its power flow holds transferred values and the
  // option asks for it.
  bool SaveNeedsConfirmation(bool isSaveAs) const {
    return powerFlowHolder_ != nullptr && powerFlowHolder_->PowerFlowHoldsTransferredValues() &&
           ShouldConfirmSave(isSaveAs);
  }

  // ---- Times and bases ----
  // The system frequency of the simulation options (60 when it is not positive).
  static double Frequency();
  double StartTimeSeconds() const { return MinuteMicrosToSeconds(options_.StartTime); }
  double EndTimeSeconds() const { return MinuteMicrosToSeconds(options_.EndTime); }
  double StartTimeCycles() const { return StartTimeSeconds() * Frequency(); }
  double EndTimeCycles() const { return EndTimeSeconds() * Frequency(); }
  void SetStartTimeCycles(double cycles);
  void SetEndTimeCycles(double cycles);
  // The time step in its own unit (cycles or seconds), in seconds and in cycles.
  double TimeStepInUnit() const;
  double TimeStepSeconds() const;
  double TimeStepCycles() const;
  std::string TimeStepCaption() const;
  // A time as seconds, or as cycles when the cycles display option is 1.
  double TimeForDisplay(const MinuteMicroTime& time) const;
  std::uint8_t GetMVABaseForInputDisplay() const { return options_.MVABaseForInputDisplay; }
  // B / M and M / B for a machine base M (each 1 unless the option is "System" and M is
  // not 0).
  double SystemOverMachineFactor(double machineBase) const;
  double MachineOverSystemFactor(double machineBase) const;
  // The base values of a record are shown on: the system base with the option "System" or
  // without a record, else the record's machine base.
  double BaseForDisplay(const TTSGenericObject* record) const;
  std::string BaseCaption(const TTSGenericObject* record) const;

  // ---- Native case file ----
  // The option records, ended by tag 0.
  bool WriteOptionRecords(TKyStream& stream) const;
  // Reads option records into Values (the factory defaults first) up to tag 0; false with
  // the reason when the block is damaged.
  static bool ReadOptionRecords(TKyStream& stream, TTSOptionValues& values, std::string& errorText);
  // The whole section; false with the reason.
  bool WriteTSOptions(TKyStream& stream, int version, std::string& errorText) const;
  // Reads the section into the case: the options, the generators' model blocks, the load and
  // DC line model records, the events (block 1000), the result selections, the stored results
  // and the snapshot (cleared when the section has none). Nothing of the case changes unless
  // the whole section reads. The generators' blocks are in the order of GensInFileOrder when
  // given (a null entry: a generator the case left out, whose block is skipped), else in the
  // case's order.
  bool ReadTSOptions(TKyStream& stream, int version, std::string& errorText,
                     const std::vector<TGen*>* gensInFileOrder = nullptr);

  // ---- Engine input stream ----
  // Writes the whole case a run needs (network, active model records, events, empty result
  // selections) at the stream's position, with the model records of Version. The case is the
  // same afterwards on every path, but for the network-solution option, which becomes
  // Newton's method. False with the reason when the stream does not take the data.
  bool WriteTxInputStream(TKyStream& stream, int version, bool initialiseOnly,
                          std::string& errorText);
  // A run stores time values: a field of some element is chosen on its result selection or
  // shown by a plot.
  bool ChoosesAnyResults();

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  IKyObjectDataModel* GetDataModel() const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TPowerSystem* case_;
  TTSOptionValues options_;
  TKyTSValidationObjectVector errors_;
  TKyTSValidationObjectVector warnings_;
  TKyTSValidationObjectVector others_;
  TTSModelSummaryVector summary_;
  TTSEventObjectVector events_;
  std::unique_ptr<TTSResults> results_;
  TRunVerdict verdict_;
  // Sorted by key.
  std::vector<std::pair<std::pair<std::int32_t, std::string>, TGenRunState>> lastRunState_;
  std::vector<std::unique_ptr<TTSBusObject>> ybusRows_;
  std::unique_ptr<TTSSnapShot> snapshot_;
  std::unique_ptr<ITSPlotDefinitions> plots_;
  TSnapShotWriter engineSnapShotWriter_;
  TTSMapPowerSystem* engineMap_ = nullptr;
  ITSPowerFlowHolder* powerFlowHolder_ = nullptr;
  std::vector<ITSCaseElementWatcher*> watchers_;
};

// The format of TSOBusIDFormat from a text: the upper-case words "NAME", "NUM" and "KV" as
// given (no case folding): NAME alone 4, NUM alone 5, both 6 (NAME first) or 7, neither 2;
// without KV 4 less for 4 .. 7.
std::uint8_t BusIDFormatFromText(const std::string& text);

}  // namespace ky
