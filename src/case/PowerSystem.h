// TPowerSystem, the case: the one object that owns every element of an open power-system
// case and finds each element by its key.
//
// Buses and generators live in fixed-capacity tables (slots 1..count, 1-based) kept sorted
// by key, so that a slot number is a stable index for the solution and a number look-up is
// a binary search. Areas and zones have fixed tables too; every other element kind lives in
// a list. The case is a data model (TKyDataModel), so grids, auxiliary files, scripts and
// the automation interface reach its objects through the generic model operations.
//
// The program never makes a bare TPowerSystem: every open case, new case and private copy
// is a TOPFSystem (case/OPFSystem.h).
//
// The operations are implemented in several files, each named after its subject:
//   PowerSystem.cpp        construction, destruction, model mode, bus and generator tables,
//                          key look-ups;
//   PowerSystemGroups.cpp  areas, zones, substations and super areas;
//   PowerSystemTopology.cpp connection lists, branch list, solution structures and
//                          topology consolidation;
//   PowerSystemObjects.cpp object types, authority levels, records by key fields;
//   PowerSystemLists.cpp   the objects of a type through a filter.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case/CaseIdentification.h"
#include "case/FaultSolverHook.h"
#include "case/LimitSet.h"
#include "case/OPFParameters.h"
#include "network/TSLoadModelHolder.h"
#include "objects/KyDataModel.h"

namespace ky {

class TApplicationList;
struct TCaseToolTables;
class TBus;
struct TBusHeldVoltage;
class TGen;
class TBusLoad;
class TSwitchedSHunt;
class TBusShuntWrapper;
class TArea;
class TZone;
class TSubstation;
class TSuperArea;
class TBusGroup;
class TStudyTrans;
class TMWTransaction;
class TInjectionGroup;
class TSubsystem;
class IKyLogSink;
class TTRLine;
class TLineShunts;
class TXFCorrectionList;
class TIsland;
struct TFormedIslands;
class TYBus;
struct TYBusEntry;
class TBusJacobianMatrix;
class TSparMat;
struct TSolutionData;
class TPSElement;
class TOwnerObject;
class TOwnersList;
class TBusHub;
class TBusHubList;
class TTransmissionCorridorList;
class TSubstationList;
class TSubnet;
class TSubnetList;
class TSuperbus;
class TSuperbusList;
struct TConsolidationData;
class TDCLine;
class TKyCaseInformation;
class TMultiTerminalDC;
class TMTDCList;
class TInterface;
class TNomogram;
class TMSLine;
class T3WXFormer;
class TDirection;
class TFastMonitoring;
class TDCFastMonitoring;
class TSchedule;
class TScheduleList;
class TTSScheduleList;
class TSchedSubscriptionList;
class TKyOPFTimePointList;
struct TInterfaceData;
class TFactsDevice;
class TSystemState;
class TCTGSet;
class TCtgRec;
class TLimitViol;
class TLimitViolChain;
class TKyStream;
struct TSpecialMonitoringList;
struct TCaseViolationList;
class TSCMutualImpList;
class TEvent;
struct TTimedValueChange;
class TConnStatus;
class TConnStatusList;
class TBusDataKeyList;
class TOPFSolutionSummary;
class TBusNumberSwapList;
class TBusGroupSwapList;
// The LP OPF's state kept by the case (the OPF library derives from it).
class IKyCaseOPFState {
 public:
  virtual ~IKyCaseOPFState() = default;
  // The elements hold their values from before the OPF (the controls were built).
  virtual bool HoldsInitialValues() const { return false; }
  // An object of the case is about to be freed: what the OPF keeps lets go of it.
  virtual void ObjectDeleted(const TKyObject* /*object*/) {}
  // Appends every case object the OPF's controls and rows name (for the invariant checks).
  virtual void AddReferencedObjects(std::vector<const TKyObject*>& /*objects*/) const {}
};
// What the market power analysis keeps with the case: the generators' values by column
// (1-based); the analysis library makes it on first use and the case frees it before its
// elements.
class IKyCaseMarketPower {
 public:
  virtual ~IKyCaseMarketPower() = default;
  // 0 when the generator has no record or the column lies outside its values.
  virtual double GeneratorValue(const TKyObject* gen, int column) const = 0;
  // An object of the case is about to be freed.
  virtual void ObjectDeleted(const TKyObject* /*object*/) {}
};
// The case's unit-commitment run, kept between runs for its grids; the analysis library
// makes it on first use and the case frees it before its elements.
class IKyCaseUnitCommitment {
 public:
  virtual ~IKyCaseUnitCommitment() = default;
  // An object of the case is about to be freed.
  virtual void ObjectDeleted(const TKyObject* /*object*/) {}
};
class TTSGenericObject;
class TTSGenericObjectList;
class TTSModelClass;
class TTSSolution;

// ---- Capacities (part of the data model, not settings) ----
inline constexpr int KyMaxBuses = 100000;
inline constexpr int KyMaxGenerators = 100000;
inline constexpr int KyMaxAreas = 1500;
inline constexpr int KyMaxZones = 5000;
inline constexpr int KyMaxDCLines = 256;
inline constexpr int KyMaxXFCorrections = 1000;

// Difference-flow display modes of the case (the value kind every grid and field reads).
inline constexpr int KyModelModePresent = 0;
inline constexpr int KyModelModeBaseCase = 1;
inline constexpr int KyModelModeDifference = 2;

// The remembered answer to whether a generator's bid curves follow an entered fuel cost:
// ask each time, rescale without asking, or keep the curves without asking.
enum class TKyFuelCostRescaleAnswer : std::uint8_t { Ask, YesToAll, NoToAll };

// The message that makes the main window refresh every open display (WM_USER + 106).
inline constexpr std::uint32_t KyMsgRefreshAllDisplays = 1024 + 106;

// The way core code sends a message to the main window. The application shell installs a
// handler; without one the message goes nowhere.
using TKyMainWindowMessageHandler = void (*)(std::uint32_t message, std::intptr_t wParam,
                                             std::intptr_t lParam);
TKyMainWindowMessageHandler SetMainWindowMessageHandler(TKyMainWindowMessageHandler handler);
// Sends the message and answers what its handler answered (SetMainWindowMessageResult; 0
// when it answered nothing or no handler is installed).
std::intptr_t SendMainWindowMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);
// A handler's answer to the message it handles.
void SetMainWindowMessageResult(std::intptr_t result);
// Whether the application shell installed its handler.
bool HasMainWindowMessageHandler();

// A device ID as keys compare it: cut to its first 2 characters, trimmed of blanks,
// upper-cased.
std::string NormalizeDeviceID(std::string_view id);

// The version text stored in every case this program creates.
inline constexpr std::string_view KyCaseCreatorVersion = "14";

class TPowerSystem : public TKyDataModel {
 public:
  // Name: the model name (at most 255 bytes are kept).
  explicit TPowerSystem(std::string_view name);
  ~TPowerSystem() override;
  TPowerSystem(const TPowerSystem&) = delete;
  TPowerSystem& operator=(const TPowerSystem&) = delete;

  // ==== Data model and lifetime ====

  const std::string& GetModelName() const { return modelName_; }
  // Also the data model's identifier.
  void SetModelName(std::string_view name);
  // The case's formatting sets address the display classes of the case diagram window.
  std::string_view GetDisplayFormClass() const override { return "TKyForm"; }

  // The difference-flow display mode: 0 present case, 1 base case, 2 present minus base
  // case. Mode 3 is stored as 0. Setting the present mode does nothing; otherwise, with
  // Notify, the main window is told to refresh all displays.
  void SetModelMode(int mode, bool notify) override;
  int GetModelMode() const override { return modelMode_; }
  // The class name of the case's diagram window.
  std::string_view GetOnelineFormClass() const { return "TKyForm"; }

  // Whether the whole program uses the DC approximation (solution option DCPFMode).
  void SetUseDCApprox(bool value, bool notify);
  static bool UseDCApprox();

  // True when a script runs from the script window, the running action is of that kind
  // and an abort was asked for (the script runner's state, objects/ScriptRunner.h).
  static bool IsScriptAbortRequested(int kind);

  // The application objects of the case, one per tool.
  TApplicationList& Applications() { return *applications_; }

  // The version text of the program that created the case and the program's build date
  // (a case read from a file takes the file's).
  const std::string& GetCreatorVersion() const { return creatorVersion_; }
  const std::string& GetBuildDateText() const { return buildDateText_; }
  void SetCreatorVersion(std::string_view text) { creatorVersion_ = std::string(text); }
  void SetBuildDateText(std::string_view text) { buildDateText_ = std::string(text); }
  // The time of the last change to the case (seconds since the epoch).
  void MarkCaseModified();
  std::time_t GetLastModifiedTime() const { return lastModified_; }
  void SetLastModifiedTime(std::time_t time) { lastModified_ = time; }
  // Solving is skipped while the displays animate: the environment option DisplayOnly is on
  // and nothing changed since the last mismatch calculation.
  bool DisplayOnlyActive() const;
  // The case's description lines, kept in the header of its native case file.
  std::vector<std::string>& Description() { return description_; }
  const std::vector<std::string>& Description() const { return description_; }
  // The number of lines at the head of the description that form the title.
  int GetTitleLineCount() const { return titleLineCount_; }
  void SetTitleLineCount(int count) { titleLineCount_ = count; }
  // The case's identification (user names, password digest, valid-until date), kept in
  // the native case file of the edition's form.
  TUserNameAndPW& Identification() { return identification_; }
  const TUserNameAndPW& Identification() const { return identification_; }

  // The case's marked buses (a plain list; the case does not own them through it).
  std::vector<TBus*>& MarkedBuses() { return markedBuses_; }

  // The case's impedance correction tables (made on first use; XFCorrection.cpp).
  TXFCorrectionList& XFCorrections();

  // ==== Object types, authority levels and records by key fields (PowerSystemObjects.cpp) ====

  // The object types of the case (buses, generators ...) after the base records.
  void GetObjectClasses(TKyClassList& list) const override;
  void GetAuxObjectClasses(TKyClassList& list) const override;
  // 100 in Edit mode, 1000 in Run mode, 10001 in Real-Time mode.
  int GetMaxAuthorityLevel() const override;
  // Network elements 100; groups, owners, tables and records of the tools 1000; objects
  // the case computes (islands, topology groups) -1.
  int GetClassAuthorityLevel(const TKyObjectClass& cls) const override;
  // The connection status records (the diagram's symbols make them, a file only finds them)
  // and the participation points (a group keeps a point whose device the case lacks, unlinked,
  // from its own block, and the case's file writes such a point's record too).
  bool RecordsOnlyFind(const TKyObjectClass& cls) const override;
  const TKyObjectClass* GetDefaultObjectClass() const override;
  // The chooser of the case's objects.
  std::string_view GetChooserFormClass() const override { return "TfrmReturnObject"; }
  // The types a user looks at first, in their order.
  static TKyClassList GetPrimaryObjectClasses();
  // Finds the element, group or table a record names by its key values and, when the
  // creation check passes, makes it with the type's defaults.
  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                std::string& errorText, bool& created,
                                std::uint8_t& creationMode) override;
  // What a record's creation made beside the object it answered: a new three-winding
  // transformer's star bus (when the case had none of its number) and the windings the case
  // did not have.
  struct TCreatedParts {
    const TKyObject* Object = nullptr;
    std::vector<TBus*> Buses;
    std::vector<TTRLine*> Branches;
    // The records made to hold it (a multi-terminal DC record for its new DC bus, an
    // interface for its new element, a contingency block for its new action).
    std::vector<TKyObject*> Holders;
  };
  // Kept for the object FindOrCreateObject answers; the next call forgets them.
  void NoteCreatedParts(TCreatedParts parts) { lastCreatedParts_ = std::move(parts); }
  // Deletes the branches of Parts, then its buses.
  void TakeBackCreatedParts(const TCreatedParts& parts);
  // The object the last FindOrCreateObject made goes with what was made beside it, and only
  // that: a star bus and windings the case had stay, and so do the holders it did not make.
  // Other objects go through DeleteObject.
  bool DiscardCreatedObject(TKyObject* object) override;
  // The application object of a tool sub-mode (options, made on first request); null for a
  // number without one.
  TKyObject* GetToolApplication(int toolNumber) override;

  // ==== Object lists (PowerSystemLists.cpp) ====

  // A new list of the type's objects that pass the filter kind, walked in the order of the
  // container that holds them (an empty list for a type the case holds but has none of). A
  // filter object that is not an advanced filter lists the objects related to it instead:
  // itself when it is of the type, else its linked objects of the type. Types the case
  // does not hold: the data model's answer.
  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls,
                                                               std::uint8_t filterKind,
                                                               const TKyObject* filter) override;

  // Bulk updates: auxiliary files, file readers and automation batches begin and end a
  // load of an object class; while a load runs the sorted name lists are enabled.
  void BeginClassLoad(const TKyObjectClass& cls) override;
  void EndClassLoad(const TKyObjectClass& cls, IKyLogSink* log) override;
  // The start of a batch of changes: the change bit of every bus and the stability plots'
  // changed note are cleared (and, in a case without buses, the note that the per-solution
  // marks were reset).
  void ResetChangeFlags() override;
  // The end of a batch: the plot windows of plots read; the topology groups the case holds
  // formed again when a branch switched (not while the case is consolidated: its groups are
  // the ones the expansion needs); the summaries of the area, super area and island of every bus
  // with its change bit marked stale, and the bit cleared; the per-solution marks reset
  // once after a batch that began without buses; the stability plot windows rebuilt when
  // the batch read stability plots.
  void ProcessChangedObjects() override;
  // A batch read stability plot definitions (their object types say so at the end of the
  // section).
  void NoteStabilityPlotsChanged() { stabilityPlotsChanged_ = true; }
  bool GetStabilityPlotsChanged() const { return stabilityPlotsChanged_; }
  // The per-solution marks were reset for the case's buses (cleared by a batch that begins
  // without buses, set by the end of that batch).
  bool GetDerivedBusDataComputed() const { return derivedBusDataComputed_; }
  // The loss summaries of the area and of its super area no longer describe their buses:
  // unknown (-1) until they are refreshed after a solution. Nothing for null.
  static void MarkGroupSummariesStale(TArea* area);
  // Enables the sorted name lists; disabling frees them.
  void SetNameListsEnabled(bool enabled);
  bool GetNameListsEnabled() const { return nameListsEnabled_; }

  // ==== Bus table ====

  int BusCount() const { return static_cast<int>(buses_.size()); }
  // The bus in a slot (1-based); null outside 1..BusCount.
  TBus* GetBus(int slot) const {
    return slot < 1 || slot > BusCount() ? nullptr : buses_[static_cast<std::size_t>(slot - 1)];
  }
  // The buses in slot order (element i is slot i + 1).
  const std::vector<TBus*>& Buses() const { return buses_; }

  // Takes ownership of Bus and puts it at its number's position (a bus of the same number
  // is not refused: the new one goes in front of it); slots from there on are rewritten.
  // With Link the bus joins the area and zone of its stored numbers. At the capacity the
  // message "Maximum Number of Buses Reached for this Version" is shown, the bus is freed
  // and 0 is returned. Returns the slot.
  int InsertBus(TBus* bus, bool link);

  TBus* GetBusByNumber(int number) const;
  // Slot of the bus whose trimmed name equals the trimmed Name ignoring case; 0 when none
  // or Name is blank. Without the sorted name list the lowest such slot.
  int FindBusIndexByName(std::string_view name);
  TBus* GetBusByName(std::string_view name);
  // The first bus whose name matches (with MatchCase also exactly) and whose nominal kV
  // matches KV (equal, or within 0.1 % of the bus's own non-zero nominal kV).
  TBus* GetBusByNameAndKV(std::string_view name, bool matchCase, double kV);
  // "Name_kV": by name and kV when the part behind the last "_" is a number above 0,
  // else by the name alone.
  TBus* GetBusByNameKV(std::string_view text);
  int GetBusNumberByNameKV(std::string_view text);
  // Add every matching bus to List.
  void GetBusesByName(std::string_view name, std::vector<TBus*>& list);
  void GetBusesByNameAndKV(std::string_view name, std::vector<TBus*>& list, double kV);
  void GetBusesByNameKV(std::string_view text, std::vector<TBus*>& list);
  void GetBusesByNameAndKVTolerance(std::string_view name, std::vector<TBus*>& list,
                                    double tolerance, double kV);
  // A bus number, else a bus name, else "text (number)".
  TBus* GetBusFromText(std::string_view text);
  // Decimal digits of the highest bus number; 6 for an empty table.
  int BusNumberDigits() const;
  // Sorts the table by number when it is out of order; true when it sorted.
  bool SortBusesByNumber();
  // Numbers the buses 1..N in name order (equal names by nominal kV) and re-sorts.
  void RenumberBusesByName();
  // Rewrites every bus's stored slot number from First on.
  void IndexBuses(int first = 1);

  // A permutation of bus slots ordered by upper-cased name.
  void BuildBusNameIndex(std::vector<int>& index) const;
  // Binary search in such an index; the bus and the first and last positions (0-based in
  // Index) of the run of equal names; null when none. With PrefixLength > 0 only that many
  // leading characters are compared. With ScanWhenMissing a miss scans every bus.
  TBus* FindBusInNameIndex(std::string_view name, int prefixLength, bool scanWhenMissing,
                           int& first, int& last, const std::vector<int>& index) const;

  // The sorted bus-name list of bulk updates (null while the name lists are disabled;
  // built on first use while they are enabled).
  const std::vector<TBus*>* GetSortedBusNameList();
  void BuildSortedBusNameList();
  void FreeSortedBusNameList();
  // Index of a bus with that name or -1, and where such a name belongs.
  int FindInSortedBusNameList(std::string_view name, int& insertAt) const;
  void AddToSortedBusNameList(TBus* bus);
  void RemoveFromSortedBusNameList(TBus* bus);
  // A bus's name changes: the case keeps its sorted list in step.
  void RenameBus(TBus* bus, std::string_view name);

  // ==== Generator table ====

  int GenCount() const { return static_cast<int>(gens_.size()); }
  TGen* GetGen(int slot) const;
  const std::vector<TGen*>& Gens() const { return gens_; }

  // Takes ownership of Gen and puts it at the position of its key (a generator of the same
  // key goes in front of it). At the capacity the message "Maximum Number of Generators
  // Reached for this Version" is shown, the generator is freed and 0 is returned. Returns
  // the slot. The generator's bus chain is the caller's.
  int InsertGen(TGen* gen);

  int FindGenIndex(int busNumber, std::string_view id, bool wantInsertPosition) const;
  TGen* GetGenByBusAndID(int busNumber, std::string_view id) const;
  int GetGenIndex(const TGen* gen) const;
  int FindGenIndexByBusNameAndID(std::string_view busName, std::string_view id) const;
  bool SortGenerators();

  void SaveGenAGCFlags();
  void RestoreGenAGCFlags();
  void SetGenAGCByType(int area, int type, bool value);
  void SetGenSavedMWLimits(bool value);
  void RestoreGenMWLimits();
  bool AnyGenMWLimitsSaved() const;

  // Re-sorts buses, generators, areas and zones by their keys and rebuilds the connection
  // lists and the branch list.
  void SortAllTables();

  // ==== Loads and switched shunts ====

  int CountLoads() const;
  int CountSwitchedShunts() const;
  // The load (switched shunt) of the ID at the bus of the number; null when none.
  TBusLoad* GetLoadByBusAndID(int busNumber, std::string_view id) const;
  TSwitchedSHunt* GetSwitchedShuntByBusAndID(int busNumber, std::string_view id) const;

  // ==== Remembered answers and flags of device entries ====

  // The answers remembered for moving a device into another area or zone by field entry
  // (KyResultYes for a new case; KyResultYesToAll and KyResultNoToAll stop the question).
  int GetAreaMoveAnswer() const { return areaMoveAnswer_; }
  void SetAreaMoveAnswer(int answer) { areaMoveAnswer_ = answer; }
  int GetZoneMoveAnswer() const { return zoneMoveAnswer_; }
  void SetZoneMoveAnswer(int answer) { zoneMoveAnswer_ = answer; }
  // The answer remembered for rescaling bid curves on a fuel cost entry (Ask for a new case).
  TKyFuelCostRescaleAnswer GetFuelCostRescaleAnswer() const { return fuelCostRescaleAnswer_; }
  void SetFuelCostRescaleAnswer(TKyFuelCostRescaleAnswer answer) {
    fuelCostRescaleAnswer_ = answer;
  }
  // The page of the run-mode branch dialog last shown (the next one opens on it).
  int GetRunBranchDialogPage() const { return runBranchDialogPage_; }
  void SetRunBranchDialogPage(int page) { runBranchDialogPage_ = page; }
  // Set when the islands must be determined again before the next solution (area moves
  // of devices, load status changes).
  bool GetIslandRecheckNeeded() const { return islandRecheckNeeded_; }
  void SetIslandRecheckNeeded(bool value) { islandRecheckNeeded_ = value; }

  // Marks that device changes set for the next solution (the solve driver reads and
  // clears them): voltage control changed, regulation changed; and the
  // generator-regulation-off state in which no generator regulates a voltage. (The
  // structure-changed mark is below.)
  bool GetVoltageControlChanged() const { return voltageControlChanged_; }
  void SetVoltageControlChanged(bool value) { voltageControlChanged_ = value; }
  bool GetRegulationChanged() const { return regulationChanged_; }
  void SetRegulationChanged(bool value) { regulationChanged_ = value; }
  bool GetGenRegulationOff() const { return genRegulationOff_; }
  void SetGenRegulationOff(bool value) { genRegulationOff_ = value; }
  // The system frequency model of the case (SYSFREQMODEL; 0 for a new case): with 1 the
  // generators' MW answers the setpoint minus their MW deviation.
  std::int16_t GetSysFreqModel() const { return sysFreqModel_; }
  void SetSysFreqModel(std::int16_t value) { sysFreqModel_ = value; }
  // Line-drop compensation of the generators is switched off for the case.
  bool GetLineDropCompOff() const { return lineDropCompOff_; }
  void SetLineDropCompOff(bool value) { lineDropCompOff_ = value; }
  // The sensitivity of the voltage magnitude of bus Regulated to the reactive injection at
  // bus Injecting, as the power flow gives it (per unit). The power flow installs the
  // function; without one every sensitivity is 0.
  using TVoltageSensitivityFunction = double (*)(const TPowerSystem& ownerCase,
                                                 const TBus* regulated, const TBus* injecting);
  void SetVoltageSensitivityFunction(TVoltageSensitivityFunction function) {
    voltageSensitivity_ = function;
  }
  double GetVoltageSensitivity(const TBus* regulated, const TBus* injecting) const {
    return voltageSensitivity_ ? voltageSensitivity_(*this, regulated, injecting) : 0.0;
  }
  // The nominal MW and Mvar sums of the closed switched shunts of each bus, indexed by the
  // bus's table slot, and whether they are kept; the switched shunt setters move them.
  std::vector<std::array<double, 2>>& SwitchedShuntTotals() { return shuntTotals_; }
  bool GetKeepShuntTotals() const { return keepShuntTotals_; }
  void SetKeepShuntTotals(bool value) { keepShuntTotals_ = value; }

  // ==== The last LODF matrix (PowerSystemReferences.cpp) ====
  // The branches it processed and monitored; each processed branch keeps its row
  // (TTRLine::MatrixLODFData). Deleting a listed branch drops the results.
  std::vector<TTRLine*>& LODFMatrixProcessedLines() { return lodfMatrixProcessed_; }
  std::vector<TTRLine*>& LODFMatrixMonitoredLines() { return lodfMatrixMonitored_; }
  const std::vector<TTRLine*>& LODFMatrixMonitoredLines() const { return lodfMatrixMonitored_; }
  // Frees every branch's row and empties both lists.
  void ClearLODFMatrixResults();

  // ==== The elements of the last sensitivity calculations ====
  // The last TLR flowgate: a branch by its buses in the calculation's direction and its
  // circuit, or an interface by its name; and the reference's description.
  struct TLastTLRFlowgate {
    std::int32_t FromBus = 0;
    std::int32_t ToBus = 0;
    std::string Circuit;
    std::string InterfaceName;
    std::string Reference;
  };
  // The element of the last flow or voltage sensitivity: Kind 0 a branch (its buses in the
  // chosen direction), 1 an interface (First its index), 2 a bus (First its number); -1 none.
  struct TLastSensitivityElement {
    int Kind = -1;
    std::int32_t First = 0;
    std::int32_t Second = 0;
    int FlowKind = 0;
  };
  TLastTLRFlowgate& LastTLRFlowgate() { return lastTLRFlowgate_; }
  TLastSensitivityElement& LastSensitivityElement() { return lastSensitivityElement_; }

  // ==== Bus hubs, transmission corridors and the transfer PTDFs (PowerSystemHubs.cpp) ====

  TBusHubList& BusHubs() { return *busHubs_; }
  const TBusHubList& BusHubs() const { return *busHubs_; }
  TTransmissionCorridorList& Corridors() { return *corridors_; }
  const TTransmissionCorridorList& Corridors() const { return *corridors_; }
  // The PTDFs of a transfer from the source hub to the sink hub, as the sensitivities give
  // them: each branch is left with its from-end and to-end PTDF (the transfer flow leaving
  // that end's bus into the branch, per unit of the transfer), the hubs injecting by their
  // injection patterns. 0 on success; otherwise the reason is in ErrorText. The
  // sensitivities install the calculation; without one it fails with a reason.
  using TTransferPTDFFunction = std::function<int(TPowerSystem& ownerCase, const TBusHub& source,
                                                  const TBusHub& sink, std::string& errorText)>;
  // For tests: this case's own calculation in place of the default below; answers the one
  // it replaces.
  TTransferPTDFFunction SetTransferPTDFFunction(TTransferPTDFFunction function);
  // The calculation every case uses that has none of its own (the sensitivities install it at
  // start-up); answers the one installed before.
  using TDefaultTransferPTDFs = int (*)(TPowerSystem& ownerCase, const TBusHub& source, const TBusHub& sink,
                                        std::string& errorText);
  static TDefaultTransferPTDFs SetDefaultTransferPTDFFunction(TDefaultTransferPTDFs function);
  int CalculateTransferPTDFs(const TBusHub& source, const TBusHub& sink, std::string& errorText);

  // ==== Limit sets (PowerSystemLimitSets.cpp) ====
  // Buses, branches and interfaces name a set by a signed limit-group number: |group| is
  // the set's 1-based position, 0 none; the sign is the element's monitor flag. Position 0
  // always holds "Default", made with the case.

  int LimitSetCount() const { return static_cast<int>(limitSets_.size()); }
  // The set at the 0-based position |Index|; null beyond the list.
  TLimitSet* GetLimitSetByIndex(int index) const;
  // The set of the group (|Group| - 1 is its position); null for 0 and beyond the list.
  TLimitSet* GetLimitSet(int group) const;
  // The set's name; empty for group 0 and missing sets.
  std::string GetLimitSetName(int group) const;
  // The position of the last set whose trimmed name equals the trimmed Name ignoring case;
  // -1 when none.
  int FindLimitSetIndexByName(std::string_view name) const;
  TLimitSet* FindLimitSetByName(std::string_view name) const;
  // The group of the set of the name with the sign of Current; Current when none.
  int LimitGroupFromName(std::string_view name, int current) const;
  // |Group| + 1, or 1 past the last set; negative for a negative Group.
  int NextLimitGroup(int group) const;
  // -Group, and 1 for 0.
  static int NegateLimitGroup(int group);
  // The set of the name takes the values and is enabled; a new set of the name with the
  // values is appended when none has it. Answers the set.
  TLimitSet* AddOrUpdateLimitSet(std::string_view name, const TLimitSetValues& values);
  // AddOrUpdateLimitSet with the values of a new set.
  TLimitSet* AddDefaultLimitSet(std::string_view name);
  // Appends a set read from a file (owned from now on; its number becomes its position + 1).
  TLimitSet* AppendLimitSet(std::unique_ptr<TLimitSet> set);
  // Deletes the set: refused (false) for the first set and for a set not in the list.
  // Elements of the deleted set's group get -1, those of later groups move one step toward
  // 0 (keeping their sign), and later sets take their new position + 1 as number.
  bool DeleteLimitSet(TLimitSet* set);
  // The buses, interfaces and branches whose |group| is Group.
  struct TLimitGroupUsers {
    int Buses = 0;
    int Interfaces = 0;
    int Branches = 0;
  };
  TLimitGroupUsers CountLimitGroupUsers(int group) const;
  // The set names in list order (for choice lists).
  std::vector<std::string> GetLimitSetNames() const;
  // Frees every set and empties the list.
  void FreeLimitSets();

  // ==== Load schedules (PowerSystemSchedules.cpp) ====

  // The case's load schedules (an empty list until the first is added).
  TScheduleList& Schedules();
  const TScheduleList& Schedules() const;
  // The schedule of an old area or zone record's load-change list: named Prefix ("Area" or
  // "Zone") followed by the group's name (cut to 24 characters), weekly for kind 1,
  // weekday/weekend for kind 2, else daily, with the (seconds, scale) points in their order.
  TSchedule* AddLegacySchedule(std::string_view prefix, std::string_view groupName, int kind,
                               const std::vector<std::pair<float, float>>& points);

  // Legacy schedules of old files (case/tools/LegacySchedules.cpp). The first schedule
  // whose trimmed name equals the trimmed name (any case) and its index; null and -1 when
  // none.
  TSchedule* FindLegacySchedule(std::string_view name, int& index) const;
  void FreeLegacySchedules();
  // Every legacy schedule with points becomes a periodic time-step schedule dated from
  // today (Today gives the date; the present local date when empty): a weekly one from the
  // Saturday before this week's Monday over seven days, a weekday/weekend one likewise with
  // its first day's points on the five weekdays and its other points on the weekend days, a
  // daily one over today. The suffix is "NUM.PER7d0h.N" (or "NUM.PER1d0h.N" for daily
  // ones) followed by the number of points added. Answers how many were converted.
  int ConvertLegacySchedules(const std::function<double()>& today = {});

  // ==== Time-step simulation data (PowerSystemTimeSchedules.cpp) ====

  // The schedules and schedule subscriptions of the time-step simulation (empty lists until
  // the first is added).
  TTSScheduleList& TimeSchedules();
  const TTSScheduleList& TimeSchedules() const;
  TSchedSubscriptionList& SchedSubscriptions();
  const TSchedSubscriptionList& SchedSubscriptions() const;
  // The time point list, made by the time-step library (analysis/timestep) on first use;
  // null until then.
  TKyOPFTimePointList* TimePointList() const { return timePointList_.get(); }
  void SetTimePointList(std::shared_ptr<TKyOPFTimePointList> list) {
    timePointList_ = std::move(list);
  }
  // The mode of the time-step form: 100 full, 10 study, 0 test (nothing of a time point is
  // editable in test mode).
  std::uint8_t GetFormMode() const { return formMode_; }
  void SetFormMode(std::uint8_t mode) { formMode_ = mode; }
  // Two active subscriptions of the area to the schedule (0-based index in TimeSchedules) for
  // the area's schedule value field at locations 0 and 1; false for an index outside the list.
  bool AddAreaScheduleSubscriptions(int scheduleIndex, TArea* area);
  // Takes the generator out of its bus and the generator table and frees it (objects that
  // refer to it are told as it goes). False when the case does not hold it.
  bool DeleteGen(TGen* gen);

  // ==== Injection groups (PowerSystemInjectionGroups.cpp) ====

  // The groups, kept in the order of their trimmed names (any case).
  const std::vector<std::unique_ptr<TInjectionGroup>>& InjectionGroups() const {
    return injectionGroups_;
  }
  int InjectionGroupCount() const { return static_cast<int>(injectionGroups_.size()); }
  // 0-based; null outside the list.
  TInjectionGroup* GetInjectionGroup(int index) const;
  // Takes ownership, puts the group at its name's place; answers its index.
  int AddInjectionGroup(std::unique_ptr<TInjectionGroup> group);
  // The first group whose trimmed, upper-cased name equals the name's; null when none.
  TInjectionGroup* FindInjectionGroupByName(std::string_view name) const;
  // Puts the groups in the order of their names again (after a rename).
  void SortInjectionGroups();
  // Every group, from the last to the first, links again its unlinked points that name
  // NewObject (any object when null); answers whether a group still has an unlinked point.
  bool RelinkUnlinkedPartPoints(TKyObject* newObject);
  // Appends to List (when given) every group that is circular, is Group itself, or holds
  // Group among its points (nested groups searched).
  void CollectRelatedInjectionGroups(const TInjectionGroup* group,
                                     std::vector<TInjectionGroup*>* list) const;
  // Frees the group; its former index, or -1 (false) when the case does not hold it.
  bool DeleteInjectionGroup(const TInjectionGroup* group, int& index);
  void FreeInjectionGroups();
  // The circular check of every group, in list order.
  void CheckInjectionGroups();
  // Every group's problems (TInjectionGroup::ReportProblems) into the list, in list order.
  void LogInjectionGroupProblems(std::vector<std::string>& messages) const;
  // LogInjectionGroupProblems, then CheckInjectionGroups: after groups were read or copied.
  void ValidateInjectionGroups(std::vector<std::string>& messages);
  // While load marking is on (the default): every load's transfer mark becomes 0, then the
  // loads of Source get 1 and those of Sink 2 (either may be null).
  void MarkInjectionGroupLoads(const TInjectionGroup* source, const TInjectionGroup* sink);
  bool GetLoadMarking() const { return loadMarking_; }
  void SetLoadMarking(bool on) { loadMarking_ = on; }
  // Every group links its unlinked group points (logging what it cannot link), then the
  // circular check runs for all.
  void RelinkInjectionGroupPoints(IKyLogSink* log);
  // The element set, among those of the groups, whose trimmed name equals the name (any
  // case); null when none.
  TSubsystem* FindSubsystemByName(std::string_view name) const;
  // The groups marked for scaling; only the first of them (list order) stays marked.
  int CountScalingSelectedGroups() const;
  void KeepFirstScalingSelectedGroup();
  // The group names in list order for a choice list; Selected the last position whose
  // trimmed name equals the trimmed name given (any case), -1 when none.
  std::vector<std::string> InjectionGroupNames(std::string_view name, int& selected) const;
  // The bus injections of linear analyses, by bus slot (index slot - 1); sized to the bus
  // table on request.
  std::vector<double>& LinearInjections();

  // ==== MW transactions (PowerSystemTransactions.cpp) ====

  // The transactions, the newest first.
  const std::vector<std::unique_ptr<TMWTransaction>>& MWTransactions() const {
    return mwTransactions_;
  }
  // Takes ownership and puts the transaction at the head of the list.
  TMWTransaction* AddMWTransaction(std::unique_ptr<TMWTransaction> transaction);
  // A new transaction of MW per unit from First to Second, at the head of the list.
  TMWTransaction* NewMWTransaction(TArea* first, TArea* second, float mw);
  // Unlinks and frees the transaction: 1 when it was in the list, 0 otherwise.
  int DeleteTransaction(const TMWTransaction* transaction);
  void FreeTransactions();
  // Frees every transaction whose first or second area has no members; true when any went.
  bool RemoveTransactionsOfEmptyAreas();
  // Sets the simulation clock from Time (seconds, wrapped into one day from the start day)
  // and recomputes every area's MW-transaction schedule at that day and time: each
  // transaction's scheduled MW adds to its first area's and subtracts from its second
  // area's. True when some area's schedule changed.
  bool SetTimeAndTransactionInterchange(long double time);
  bool UpdateTransactionInterchange(long double time) {
    return SetTimeAndTransactionInterchange(time);
  }
  // Counts for the writers of case files (case/tools/TransactionCounts.cpp). Energized
  // filter: 0 every transaction, below 0 none, above 0 those whose two areas both hold an
  // energized bus; with an area only those it is one side of. With IncludeStudy the study
  // transactions are added (CountStudyTransactions).
  int CountTransactions(int energizedFilter, bool includeStudy, const TArea* area) const;
  // Every pair of areas with study transactions once (the side whose other area has the
  // higher number); with the filter only areas holding energized buses, with an area only
  // its pairs.
  int CountStudyTransactions(int energizedFilter, const TArea* area) const;
  // Multi-section lines (with ShortOnly those of fewer than 10 dummy buses).
  int CountMSLines(bool shortOnly) const;

  // ==== Slack buses, owners and bus-entry flags (BusLimits.cpp) ====

  // Set when a bus's limit group or monitoring changed through its fields.
  bool GetLimitSettingsChanged() const { return limitSettingsChanged_; }
  void SetLimitSettingsChanged(bool value) { limitSettingsChanged_ = value; }
  // Set when the network's structure changed (a status, an area, a slack bus, a read of
  // buses); the next determination of the islands rebuilds the topology and clears it.
  bool GetTopologyChanged() const { return topologyChanged_; }
  void SetTopologyChanged(bool value) { topologyChanged_ = value; }
  // The slack buses of the case, in the order they became slack.
  const std::vector<TBus*>& SlackBuses() const { return slackBuses_; }
  void AddSlackBus(TBus* bus);
  void RemoveSlackBus(const TBus* bus);
  // The case's owners (OwnerObject.h), made with the case.
  TOwnersList& Owners() { return *owners_; }
  const TOwnersList& Owners() const { return *owners_; }
  // The owner of the number (never 0), by name (see TOwnersList::FindOwnerByName).
  TOwnerObject* GetOwnerByNumber(int number) const;
  TOwnerObject* GetOwnerByName(std::string_view name) const;
  // The owner of the number, made (named by its number) when missing; null for 0.
  TOwnerObject* FindOrAddOwner(int number);
  // Set when the ownership of a generator or branch changed; the owner linking clears it.
  bool GetOwnersChanged() const { return ownersChanged_; }
  void SetOwnersChanged(bool value) { ownersChanged_ = value; }
  // Whether the owners' element lists are those a link of the whole case would make now:
  // linked since the last change of an element list, of the owners or of an element's
  // ownership (TDeviceOwnerList::OwnershipStamp).
  bool OwnerLinksCurrent() const;
  // Told by the owner linking when it has made every owner's lists.
  void NoteOwnerLinksMade();
  // While a load of owners runs, the owners' SUBDATA blocks leave the linking to its end.
  bool GetOwnerLinksDeferred() const { return ownerLinksDeferred_; }
  // The remembered answers of the substation questions of bus entries (0 none yet).
  int GetSubstationCreateAnswer() const { return substationCreateAnswer_; }
  void SetSubstationCreateAnswer(int answer) { substationCreateAnswer_ = answer; }
  int GetSubstationRenameAnswer() const { return substationRenameAnswer_; }
  void SetSubstationRenameAnswer(int answer) { substationRenameAnswer_ = answer; }

  // ==== Areas, zones, substations and super areas (PowerSystemGroups.cpp) ====
  // The declarations of the two sections below are completed by the files that implement
  // them. PowerSystem.cpp relies on: SetBusArea and SetBusZone (InsertBus with Link),
  // SortAreas and SortZones (SortAllTables), FreeGroups (destructor, after the generators
  // and before the branches and buses), FreeSolutionStructures (InsertBus,
  // SortBusesByNumber, destructor), CreateBusConnections and RebuildBranchList
  // (SortAllTables), FreeBranches (destructor, before the buses).
  // ---- BEGIN group section ----
  // -- Areas: slots 1..AreaCount; a new area goes behind the last one. --
  int AreaCount() const { return static_cast<int>(areas_.size()); }
  // The area in a slot (1-based); null outside 1..AreaCount.
  TArea* GetArea(int slot) const;
  const std::vector<TArea*>& Areas() const { return areas_; }
  // Slot of the area of that number (binary search, then a scan); 0 when none.
  int FindAreaIndex(int number) const;
  TArea* GetAreaByNumber(int number) const;
  // Slot of the area whose trimmed name equals the trimmed Name ignoring case; 0 when none
  // or Name is blank.
  int FindAreaIndexByName(std::string_view name) const;
  TArea* GetAreaByName(std::string_view name) const;
  // -1 when no area has the name.
  int GetAreaNumberByName(std::string_view name) const;
  void BuildSortedAreaNameList();
  void FreeSortedAreaNameList();
  // The list or null; never builds it.
  const std::vector<TArea*>* GetSortedAreaNameList() const { return sortedAreaNames_.get(); }
  // The area of that number when it exists (arguments ignored). Otherwise Area (owned from
  // now on; its slack bus set to SlackBus) or a new area from the arguments goes into the
  // slot behind the last. At the capacity the message is shown, Area is freed and null is
  // answered; the case is unchanged.
  TArea* AddArea(TArea* area, int number, double aceTolerance, double interchange,
                 TBus* slackBus, std::uint8_t agcStatus, std::string_view name);
  // Joins the bus to the area of that number (made when missing, named Name or the number);
  // null (the bus unchanged) when the area table is full.
  TArea* SetBusArea(TBus* bus, int number, bool moveDevices, bool mergeInterchange,
                    std::string_view name);
  void MoveBusToArea(TBus* bus, TArea* area, bool removeFromOld, bool moveDevices,
                     bool mergeInterchange);
  // False (nothing changed) while the area has members.
  bool DeleteArea(TArea* area);
  bool DeleteEmptyAreas();
  void IndexAreas();
  bool SortAreas();
  void SortAreaTransactions();
  TStudyTrans* FindStudyTransaction(const TArea* area, const TBusGroup* other,
                                    std::string_view name) const;
  TStudyTrans* FindStudyTransactionByNumbers(int areaNumber, int otherNumber,
                                             std::string_view name) const;

  // -- Zones: slots 1..ZoneCount, always in number order. --
  int ZoneCount() const { return static_cast<int>(zones_.size()); }
  TZone* GetZone(int slot) const;
  const std::vector<TZone*>& Zones() const { return zones_; }
  int FindZoneIndex(int number) const;
  TZone* GetZoneByNumber(int number) const;
  int FindZoneIndexByName(std::string_view name) const;
  TZone* GetZoneByName(std::string_view name) const;
  // 0 when no zone has the name.
  int GetZoneNumberByName(std::string_view name) const;
  void BuildSortedZoneNameList();
  void FreeSortedZoneNameList();
  const std::vector<TZone*>* GetSortedZoneNameList() const { return sortedZoneNames_.get(); }
  // The zone of that number (renamed with Rename); otherwise Zone (owned from now on) or a
  // new zone goes into its number's slot. At the capacity the message is shown, Zone is
  // freed and null is answered; the case is unchanged.
  TZone* AddZone(TZone* zone, int number, bool rename, std::string_view name);
  TZone* SetBusZone(TBus* bus, int number, bool moveDevices, std::string_view name);
  void MoveBusToZone(TBus* bus, TZone* zone, bool moveDevices);
  bool DeleteZone(TZone* zone);
  bool DeleteEmptyZones();
  void IndexZones();
  bool SortZones();

  // -- Relinking and tie lists --
  void RelinkBusAreas(bool create);
  void RelinkBusZones(bool create);
  void RebuildGroupBusLists();
  void RelinkAreasAndZones(bool areas, bool zones, bool includeDC);
  void EnsureGroupsLinked();
  void ClearGroupTieLists(bool areas, bool zones);
  // DCTerminal: the multi-terminal DC bus inside the group for converters and DC lines.
  void AddGroupTieElement(TBusGroup* group, int kind, TPSElement* element, TBus* bus,
                          TPSElement* dcTerminal = nullptr);
  void RemoveGroupTieElement(TBusGroup* group, const TPSElement* element);
  bool GroupTieListsValid() const { return groupTieListsValid_; }
  // A change of a device chain or of a bus's or device's area or zone: the group tie lists
  // are made again, and the next restore of a state snapshot walks every load.
  void InvalidateGroupTieLists() {
    ElementListsChanged();
    restoreMarksAll_ = true;
  }

  // -- Substations: a list in number order. --
  // When a substation loses its last bus: 0 keep it, 1 delete it, 2 ask.
  static constexpr int KyEmptiedSubstationKeep = 0;
  static constexpr int KyEmptiedSubstationDelete = 1;
  static constexpr int KyEmptiedSubstationAsk = 2;
  int SubstationCount() const;
  // The substation at a 0-based list index; null outside the list.
  TSubstation* GetSubstation(int index) const;
  // The list itself (made on first use).
  TSubstationList& Substations();
  // A substation's number changed: the list is sorted again when the substation now stands
  // out of order between its neighbours.
  void SubstationNumberChanged(TSubstation* substation);
  // Renames the substation, keeping the sorted name list in step.
  void RenameSubstation(TSubstation* substation, std::string_view name);
  // Null and the index at which the number belongs when none.
  TSubstation* GetSubstationByNumber(int number, int& index) const;
  TSubstation* FindSubstationByName(std::string_view name);
  TSubstation* FindSubstationByID(std::string_view id) const;
  // The highest substation number; 0 without substations.
  int SubstationHighestNumber() const;
  // The substation of that number; otherwise Substation (owned from now on) or a new one
  // inserted in number order.
  TSubstation* AddSubstation(TSubstation* substation, int number, std::string_view id,
                             std::string_view name);
  TSubstation* SetBusSubstationByNumber(TBus* bus, int number, bool useBusName, int whenEmptied,
                                        std::string_view id, std::string_view name);
  TSubstation* SetBusSubstationByName(TBus* bus, int number, int whenEmptied, std::string_view id,
                                      std::string_view name);
  TSubstation* SetBusSubstationByID(TBus* bus, int number, int whenEmptied, std::string_view id,
                                    std::string_view name);
  void SetBusSubstation(TBus* bus, TSubstation* substation, int whenEmptied);
  void RemoveBusFromSubstation(TBus* bus, int whenEmptied);
  void DeleteSubstation(TSubstation* substation);
  // True when any was deleted.
  bool DeleteEmptySubstations();
  // Rebuilds every substation's bus list from the buses of the table.
  void RebuildSubstationBusLists();
  void BuildSortedSubstationNameList();
  void FreeSortedSubstationNameList();
  // Built on first use while the name lists are enabled; null otherwise.
  const std::vector<TSubstation*>* GetSortedSubstationNameList();

  // -- Super areas: a plain list; each stores its index. --
  int SuperAreaCount() const { return static_cast<int>(superAreas_.size()); }
  // Takes ownership and appends.
  TSuperArea* AddSuperArea(TSuperArea* superArea);
  // Null and the list length when none.
  TSuperArea* FindSuperAreaByName(std::string_view name, int& index) const;
  TSuperArea* GetSuperArea(int index) const;
  bool DeleteSuperArea(TSuperArea* superArea);
  void DeleteAllSuperAreas();
  void IndexSuperAreas();

  // Frees every area, zone, substation and super area (the case's destructor).
  void FreeGroups();
  // ---- END group section ----

  // ==== Connection lists, branch list, solution structures (PowerSystemTopology.cpp) ====
  // ---- BEGIN topology section ----
  // -- AC branches: one doubly linked branch list, plus two lists of the branches that
  //    consolidation took out. --
  TTRLine* FirstBranch() const { return branchHead_; }
  // The branch list as one contiguous array in list order, for walks that read every
  // branch: each branch's address is at hand without waiting for the one before it. Made
  // again on first use after the list changed; every writer of the list leaves it stale
  // (BranchListChanged), so the array never names a branch that left the list. Valid until
  // the list changes.
  const std::vector<TTRLine*>& BranchesInListOrder() const;
  // Whether the branch stands at that list number (1 the first) in BranchesInListOrder:
  // pointers are compared only, so a branch freed since is never read.
  bool BranchStandsAt(const TTRLine* branch, std::int32_t number) const {
    const std::vector<TTRLine*>& list = BranchesInListOrder();
    return number >= 1 && static_cast<std::size_t>(number) <= list.size() &&
           list[static_cast<std::size_t>(number) - 1] == branch;
  }
  // The branches of that array that have transformer data, in list order, for walks that
  // look at transformers only. Made again on first use after the list changed or any branch
  // of the process gained, replaced or lost its transformer data
  // (TTRLine::TransformerDataStamp); valid until then.
  const std::vector<TTRLine*>& TransformersInListOrder() const;
  // Whether each bus's connection lists name exactly the AC branches of the list at its
  // ends (built from the list, with no branch taken out of it, and written nowhere since)
  // and each branch of the list holds its place in BranchesInListOrder as its list number:
  // a walk of the connections of a few buses then finds their branches and their order
  // without walking the list.
  bool ConnectionsAndNumbersFollowList() const;
  // A branch of the list as the islands join it: the table positions of its terminals (0
  // for a terminal not in the bus table) and its status byte.
  struct TBranchEnds {
    std::int32_t From = 0;
    std::int32_t To = 0;
    std::uint8_t Status = 0;
  };
  // The ends of the list's branches, in list order, for walks that need only which buses
  // each branch joins and its status. Made again on first use after the branch list
  // changed, the bus table is not the one it was made from (same buses in the same places,
  // each at its own position), or a branch of the process changed its status or a terminal
  // (TKyBranchDataObject::EndsStamp); valid until then.
  const std::vector<TBranchEnds>& BranchEndsInListOrder() const;
  // The head of removed list 1 or 2; null for another number.
  TTRLine* FirstRemovedBranch(int list) const;
  int BranchCount() const;
  // Takes ownership of the branch, appends it to the branch list and adds it to the
  // connection lists of its terminals. False (the branch freed) without both terminals.
  bool InsertBranch(TTRLine* branch);

  // -- Connection lists --
  void CreateBusConnections();
  // Whether each bus's connection list is the one CreateBusConnections would make now:
  // built from the branch list as it stands, with no removed branch or bus, and no
  // connection, listed branch's terminal, circuit or section, or bus number written since
  // (TBus::ConnectionsStamp).
  bool BusConnectionsCurrent() const;
  // CreateBusConnections unless the lists are current (a case with DC records builds them).
  void EnsureBusConnections();
  void ClearBusConnections();
  // Removes the AC connection to ToBus with the circuit from FromBus's list, then the one
  // to FromBus from ToBus's list; the branch of the first removal, else of the second.
  TTRLine* RemoveBranchConnections(TBus* fromBus, TBus* toBus, std::string_view circuit);
  void RebuildBranchList(bool resetRemovedLists);
  // 0 lines, 1 series capacitors, 2/3/4 LTC/Mvar/phase transformers, 5 breakers,
  // 6 disconnectors, 7 ZBRs, above 7 all branches of the branch list.
  int CountBranchesOfType(int type) const;
  bool HasBreakers() const;
  int CountRemovedBranches() const;
  int CountRemovedInternalBranches() const;
  void ClearBreakerStatusChangeMarks();

  // -- Solution structures (PowerSystemSolution.cpp) --
  // Frees the Y-bus (the Jacobian's structure first, since it is linked to it).
  void FreeYBusLists(bool freeArrays);
  // Frees the solution structures: the Y-bus, the Jacobian's structure (with FreeJacobian
  // also its vectors) and the two solution matrices. FreeArrays also releases the per-bus
  // solution arrays.
  void FreeSolutionStructures(bool freeArrays, bool freeJacobian);
  bool IsYBusBuilt() const { return yBus_ != nullptr; }
  // The Y-bus of the present solution (null when none is built); the case owns it. Entered
  // changes of a bus's fixed shunt and of branches correct it in place.
  TYBus* GetYBus() const { return yBus_.get(); }
  // For tests: installs a Y-bus built elsewhere (null frees the present one together with
  // the structures linked to it).
  void SetYBus(std::unique_ptr<TYBus> yBus);

  // -- Topology consolidation --
  // 0 expanded, 1 consolidated, 2 consolidated with some subnets expanded again.
  int GetConsolidationState() const { return consolidationState_; }
  // The level held by the application that began the consolidation (0 none).
  int GetConsolidationLevel() const { return consolidationLevel_; }
  // The flow multiplier of the last single outage's factors: the bus angle change of the
  // outage is each bus's LODF angle times it (0 when the outage islands the system).
  double GetLODFFlowMultiplier() const { return lodfFlowMultiplier_; }
  void SetLODFFlowMultiplier(double value) { lodfFlowMultiplier_ = value; }
  // The buses consolidation took out of the bus table.
  const std::vector<TBus*>& RemovedBuses() const;
  TSubnetList& Subnets();
  TSuperbusList& Superbuses();
  // Whether topology groups were formed (subnets or superbuses held); makes nothing.
  bool HoldsTopologyGroups() const;
  // The bus's group in the case's lists, made first when the lists keep the bus alone; null
  // without one (or without lists).
  TSubnet* SubnetOf(const TBus* bus) const;
  TSuperbus* SuperbusOf(const TBus* bus) const;
  // Every group the lists keep as a record of a bus alone is made now.
  void MakeLoneTopologyGroups() const;
  void DetermineTopologyGroups(bool markConsolidated, bool withContingencies);
  // Level when the case takes the consolidation at that level (with DoIt it consolidates
  // and holds the level), else 0.
  int BeginTopologyConsolidation(int level, bool withContingencies, bool doIt);
  // Level when that level is held (with DoIt the case is expanded and holds 0), else 0.
  int EndTopologyConsolidation(int level, bool doIt);
  void Consolidate(bool withContingencies);
  void Expand(bool redetermineGroups);
  // Expands the subnets whose switching devices changed (or that carry the incremental
  // mark or a branch an applied contingency holds) and consolidates them again; logs a
  // summary.
  void IncrementalTopologyProcessing(bool withContingencies, bool incremental);
  // Once a contingency's reference state is back: a consolidated case in incremental
  // topology processing mode (the contingency option RTCTGAnaMode) processes again the
  // subnets the contingency processed, so that the reference's topology is back too.
  void RestoreContingencyTopology();

  // Frees every AC branch, the removed-branch lists, the bus connection lists and the
  // buses consolidation took out (the case's destructor).
  void FreeBranches();
  // ---- END topology section ----

  // ==== Two-terminal DC lines and multi-terminal DC records (PowerSystemDC.cpp) ====
  // ---- BEGIN DC section ----
  // -- Two-terminal DC lines: slots 1..DCLineCount in the order added, at most KyMaxDCLines.
  int DCLineCount() const { return static_cast<int>(dcLines_.size()); }
  // The line in a slot (1-based); null outside 1..DCLineCount.
  TDCLine* GetDCLine(int slot) const;
  const std::vector<TDCLine*>& DCLines() const { return dcLines_; }
  // Takes ownership of the line, puts it behind the last slot and adds it to the connection
  // lists of its terminals; with RegisterTies it joins the tie lists of their areas (zones)
  // when these differ. Answers the slot. A full table refuses the line on every path: it is
  // freed, the refusal is logged and 0 is answered.
  int AddDCLine(TDCLine* line, bool registerTies);
  // The given line, or the line in Slot: leaves the connection and tie lists and is freed;
  // the lines behind it move down. False for no such line.
  bool DeleteDCLine(TDCLine* line, int slot);
  // Moves the line to new terminals under the circuit ID. With Ask the user confirms
  // first; any answer but Yes changes nothing (false). False when the line or a bus is
  // missing.
  bool MoveDCLineTerminals(TDCLine* line, TBus* rectifierBus, bool registerTies, bool ask, char id,
                           TBus* inverterBus);
  // The first circuit ID from '1' on that no DC line between the two buses (other than
  // Except) uses.
  char GetFreeDCCircuitID(const TBus* first, const TBus* second, const TDCLine* except) const;
  // The first line in slot order whose terminals are the two buses (either order) and whose
  // circuit ID is the ID (trimmed, any case; a blank ID matches any); null when none.
  TDCLine* FindDCLine(int rectifierNumber, int inverterNumber, std::string_view id) const;
  // The first line whose GE rectifier or inverter DC bus name is the name (case ignored);
  // IsRectifier tells which matched.
  TDCLine* FindDCLineByGEBusName(std::string_view name, bool& isRectifier) const;
  // The slot of the line; 0 when the case does not hold it.
  int GetDCLineIndex(const TDCLine* line) const;
  // The firing-angle measuring buses, and the controlling transformers (their automatic
  // control switched off), looked up from the numbers the line stores.
  void ResolveDCLineMeasuringBuses(TDCLine& line) const;
  void ResolveDCLineTransformers(TDCLine& line);

  // -- Multi-terminal DC records: a list; each converter's AC bus holds a kind-5 connection.
  TMTDCList& MTDCRecords();
  int MTDCCount() const;
  // Takes ownership, appends the record and adds its connection records.
  TMultiTerminalDC* AddMTDC(std::unique_ptr<TMultiTerminalDC> record);
  TMultiTerminalDC* GetMTDCByNumber(int number) const;
  // Removes the record's connection records and frees it; false when the case does not
  // hold it.
  bool DeleteMTDC(TMultiTerminalDC* record);

  // While set, DC lines and converters answer the flows a transient-stability run left
  // instead of computing them.
  bool GetShowsTransientStabilityValues() const { return tsValuesShown_; }
  void SetShowsTransientStabilityValues(bool value) { tsValuesShown_ = value; }
  // ---- END DC section ----

  // ==== Renumbering (PowerSystemRenumbering.cpp) ====
  // The case's bus swap list and area/zone/substation swap list (made on first use).
  TBusNumberSwapList& BusSwapList();
  TBusGroupSwapList& BusGroupSwapList();
  // The bus renumbering window's remembered choices: the change option (0 case and
  // onelines, 1 case, 2 onelines) and the list source (0 to 4).
  int BusSwapChangeOption = 0;
  int BusSwapListSource = 0;
  // Buses were renumbered: the numbers the DC lines and buses store (measuring, winding and
  // throw-over buses) take their new values through NewNumber (old number -> new number).
  void RefreshDCLineBusNumbers(const std::function<std::int32_t(std::int32_t)>& newNumber);
  // The bus numbers the DC lines keep of their measuring buses and controlling transformers
  // become the numbers of the buses they are linked to (after buses were renumbered one by
  // one).
  void RememberDCLineReferenceNumbers();
  // After bus, area, zone or substation numbers changed: every table and sorted list is put
  // in number order again and the connection lists and the branch list are rebuilt.
  void ResortAfterBusRenumbering();
  // ==== Islands and slack buses (PowerSystemIslands.cpp) ====
  // ---- BEGIN island section ----
  // The islands of the last determination, linked through TIsland::NextIsland.
  TIsland* FirstIsland() const { return islandHead_; }
  int IslandCount() const { return islandCount_; }
  // Rebuilds the islands and the slack bus of each; with Energise the buses of energised
  // islands are connected and all others disconnected; with AllowNewSlack an island
  // without a slack may get one (ChooseIslandSlack). Formed, when given (with Energise): a
  // record of an earlier forming over the same state (TFormedIslands), whose islands are made
  // again without walking the network and the devices when it still fits the case; else the
  // islands are formed and the record keeps that forming.
  void DetermineIslands(bool energise, bool allowNewSlack, TFormedIslands* formed = nullptr);
  // True when the islands must be determined again before the next solution.
  bool ValidateIslandSlacks();
  // Whether the islands stand as DetermineIslands formed them over the network that check
  // would walk: the same branch-ends array at the same stamp, connection lists built from
  // that branch list at that stamp and written nowhere since, no branch the array leaves out
  // that could join two islands, and each energised island's slack its own member. The
  // check then answers from the islands without walking them.
  bool IslandsStandAsFormed() const;
  // The islands of a consolidated case, over the representative buses only.
  void DetermineConsolidatedIslands(bool allowNewSlack);
  // Sets the island's slack bus (its first bus of type 3, else a chosen one when allowed);
  // answers whether the island is energised.
  bool ChooseIslandSlack(TIsland* island, bool allowNewSlack);
  // An in-service DC line or multi-terminal DC record joins the island to another island.
  bool IsIslandDCLinked(const TIsland* island) const;
  // The sets of buses that DC links join: each DC line's two terminals, each multi-terminal
  // record's converter buses. ClosedOnly keeps closed lines, in-service records and their
  // in-service converters.
  std::vector<std::vector<TBus*>> CollectDCLinks(bool closedOnly) const;
  TIsland* FindIslandByLabel(std::int32_t label) const;
  // The first member bus of type 3, or null.
  TBus* FindIslandSlackBus(const TIsland* island) const;
  bool IsIslandOfCase(const TKyObject* object) const;
  // Islands that are energised or hold more than one bus (1 when there are none).
  int CountIslands() const;
  // The 1-based number of the island among the islands CountIslands counts; 0 for an
  // island it does not count.
  int GetIslandNumber(const TIsland* island) const;
  // Adds Angle (radians) to every member of the island that is not a slack bus.
  void ShiftIslandAngles(TIsland* island, double angle);
  // Freezes the control of every closed phase shifter on a radial branch (and unfreezes
  // every other transformer).
  void MarkRadialPhaseShifters();
  void CheckIslandControl();
  void CheckAreaIslandControl();
  void CheckSuperAreaIslandControl();
  // Stores each AC branch's 1-based position in the branch list in the branch.
  void NumberBranches();
  // Frees every island: areas forget them, each slack bus gets its former type back.
  void ClearIslands();
  // ---- END island section ----

  // ==== Solution set-up (PowerSystemSolution.cpp, PowerSystemRegulation.cpp) ====
  // ---- BEGIN solution section ----
  // -- Y-bus --
  // Builds the Y-bus of the whole case when none is built (after determining the islands
  // when asked, so that bus energisation is current); answers it.
  TYBus* BuildYBus(bool determineIslands = false);
  // Recomputes every value of the built Y-bus (after a restore of the state).
  void RefillYBusValues();
  // Every Y-bus entry forgets its Jacobian block.
  void ClearYBusJacobianLinks();
  TYBusEntry* GetYBusDiagonal(int position) const;

  // -- Jacobian --
  TBusJacobianMatrix& Jacobian();
  // Builds the Y-bus when missing and the Jacobian's structure on it; false when the case
  // has no buses.
  bool BuildJacobianStructure();
  // The block of the bus's Jacobian row at a column bus; -1 when the structure is not
  // built or the position lies outside 1..BusCount.
  std::int32_t FindJacobianEntry(int position, int column) const;
  // Stores each bus's block that couples it to the bus it regulates; true when some bus
  // regulates another bus.
  bool LinkRemoteRegulationEntries();
  // The couplings the built structures lack (0 when they fit the case).
  int CountStructureMismatches(bool checkJacobian, bool checkBPSize);

  // -- The first (B') and second (B'') solution matrices --
  TSparMat* GetBPMatrix() const { return bpMatrix_.get(); }
  TSparMat* GetBPPMatrix() const { return bppMatrix_.get(); }
  bool GetPhaseShifterAngleRows() const { return phaseShifterAngleRows_; }
  void BuildSolutionMatrices(bool buildBP, bool buildBPP, bool phaseShifterRows);
  void FreeSolutionMatrices(bool freeBP, bool freeBPP);
  void ClearPhaseShifterRows();
  int CountPhaseShifterRows() const;

  // -- Per-bus solution values (mismatches, right-hand sides, work vectors) --
  // Made (and sized to the bus table) on first use.
  TSolutionData& Solution();
  // The values when they exist (null before the first use).
  const TSolutionData* GetSolutionData() const { return solution_.get(); }
  // The Jacobian when the case has made one (null before).
  const TBusJacobianMatrix* GetJacobian() const { return jacobian_.get(); }
  // Installs the power flow's mismatch calculation (CalculateBusMismatches) for the
  // elements that read mismatches; without one nothing is computed and 0 is answered.
  using TMismatchFunction = double (*)(TPowerSystem& ownerCase, int method, int first, int last,
                                       bool includeAll);
  void SetMismatchFunction(TMismatchFunction function) { mismatchFunction_ = function; }
  double CalculateBusMismatches(int method, int first, int last, bool includeAll);
  bool HasMismatchFunction() const { return mismatchFunction_ != nullptr; }

  // -- Remote regulation and zero-impedance groups (PowerSystemRegulation.cpp) --
  void BuildZBRGroups();
  void FreeZBRLines() {
    zbrLines_.clear();
    zbrGroupsBuilt_ = false;
    ++zbrGroupChanges_;
  }
  // The group builds and clearings and the node rank computations so far: while the count
  // stands, the groups and the node ranks are those the last build made.
  std::uint64_t ZBRGroupChanges() const { return zbrGroupChanges_; }
  // Whether the last build joined any two buses in a group: while not, no bus of the case
  // has a group of more than one member (only the build adds members).
  bool ZBRGroupsJoinBuses() const { return zbrGroupsJoinBuses_; }
  // True when the groups were built (and not freed since) and every zero-impedance branch
  // still has the status recorded at the build: a case whose groups were never built, or
  // freed by a deletion, has them built by its next solution.
  bool ZBRStatusUnchanged() const;
  void ComputeNodeRanks();
  void ClearRemoteRegulation();
  void BuildRemoteRegulation(bool anyStatus, bool rebuildGroups);
  void CheckRemoteRegulation();
  void FixGeneratorsWithoutMvarRange();

  // -- Flat start and solution steps --
  void ResetToFlatStart(bool releaseGenLimits, bool uniform, bool flatVoltages, bool switchedShunts,
                        bool ltcTaps, bool phaseShifters);
  // One (angle change, magnitude change) pair per bus position (index 0 unused).
  void ApplyPolarStep(const std::vector<std::array<double, 2>>& step);
  // One (E change, F change) pair per bus position; answers the factor used.
  long double ApplyRectangularStep(const std::vector<std::array<float, 2>>& step, bool limit,
                                   bool recomputePolar, long double factor);
  // ApplyRectangularStep(step, false, true, 1.0L) in two parts, each bus moved by the same
  // arithmetic: first at the given positions (each bus's voltage as it was held before kept
  // in Before, in the order of the positions; a position given twice is moved twice), then
  // at every other bus (Marks, by position: non-zero at the positions moved first).
  void ApplyRectangularStepAt(const std::vector<std::int32_t>& positions,
                              const std::vector<std::array<float, 2>>& step,
                              std::vector<TBusHeldVoltage>& before);
  void ApplyRectangularStepElsewhere(const std::vector<std::uint8_t>& marks,
                                     const std::vector<std::array<float, 2>>& step);
  // Stores the bus angles a rectangular step left to be worked out when asked for (a walk
  // only after such a step).
  void SettleAngles();
  void AddAngles(const std::vector<double>& angles);
  void SetAngles(const std::vector<double>& angles, bool reduce);
  void AddVoltageMagnitudes(const std::vector<double>& changes);
  bool HasExcessiveAngleDifference() const;
  bool GetAngleCheck() const { return angleCheck_; }
  void SetAngleCheck(bool value) { angleCheck_ = value; }
  void CalcPolarVoltageRange(int first, int last, bool generators);
  void CalcRectVoltageRange(int first, int last);

  // -- Services of the solution, sensitivities and the OPF --
  void ClearSensitivityVectorA();
  void ClearSensitivityVectorB();
  // Sets every transformer's reversal count and last move and every switched shunt's last
  // change, oscillation count and regulation mark to zero; the walk over the objects runs
  // only when one may differ from zero (ControlCountersNoted).
  void ResetControlCounters();
  // Whether one of those counters may differ from zero: every writer of a value other than
  // zero notes it here (and every bus or branch joining the case, and every switched shunt
  // read into it), and ResetControlCounters takes the note away with the counters.
  bool ControlCountersNoted() const { return controlCountersNoted_; }
  void NoteControlCounters() { controlCountersNoted_ = true; }
  void ClearOPFBindingMarks();
  void CollectRegulatedBusTargets();
  bool GetSCOPFActive() const { return scopfActive_; }
  void SetSCOPFActive(bool value) { scopfActive_ = value; }
  int GetSCOPFIterations() const { return scopfIterations_; }
  void SetSCOPFIterations(int value) { scopfIterations_ = value; }
  bool SCOPFMustIncludeActive() const;
  static bool NegateFlag(bool flag) { return !flag; }
  bool OPFBranchLimitExceeded(TTRLine* branch, double solutionValue, TBus*& terminal, double& flow,
                              double& limit);
  bool OPFPhaseShifterOutside(TTRLine* branch, double& angle, double& maximum, double& minimum) const;
  bool OPFGenUpReserveShort(const TGen* gen, double& outputPlusReserves, double& maximum,
                            double& minimum) const;
  bool OPFGenDownReserveShort(const TGen* gen, double& outputMinusReserve, bool spinning,
                              double& minimum, double& maximum) const;
  bool OPFAreaReserveRequired(const TArea* area, double& requirement, double& output1,
                              double& output2) const;
  // ---- END solution section ----

  // ==== Three-winding transformers and multi-section lines (PowerSystemCompositeBranches.cpp) ====
  // ---- BEGIN composite branch section ----
  // The AC branch from the bus numbered From to the bus numbered To under the circuit
  // (trimmed, any case; empty: the first); null when a bus or the branch is missing.
  TTRLine* FindBranch(int fromNumber, int toNumber, std::string_view circuit) const;
  // Moves the branch onto new terminals under the circuit: it leaves its old terminals'
  // connection lists and joins the new ones' (the solution structures are freed). False
  // without both buses.
  bool MoveBranchEnds(TTRLine* branch, TBus* fromBus, TBus* toBus, std::string_view circuit);

  // -- Device moves of the equipment transfer (PowerSystemDeviceMoves.cpp). Nothing without
  //    the target or the device, or when the target is the device's bus; a percentage move
  //    also needs a percentage above 0. With Confirm the user is asked first (the default
  //    answer Yes); true when the case changed.
  //    Answer (when given) receives the answer once the move got as far as asking (Yes
  //    when nothing was asked); with Several the question also offers No to All.
  // The generator moves whole, its ID made free at the target when taken there.
  bool MoveGenerator(TBus* target, TGen* gen, bool confirm, int* answer = nullptr,
                     bool several = false);
  // A new unit at the target takes Percent of the generator's MW and Mvar output, with its
  // limits, set point and regulated bus.
  bool MoveGeneratorPercent(TBus* target, TGen* gen, float percent, bool confirm,
                            int* answer = nullptr, bool several = false);
  bool MoveLoad(TBus* target, TBusLoad* load, bool confirm, int* answer = nullptr,
                bool several = false);
  // Percent of every load at the load's bus goes to the target's first load (a new load "1"
  // when it has none); the loads left keep the rest.
  bool MoveLoadPercent(TBus* target, TBusLoad* load, float percent, bool confirm,
                       int* answer = nullptr, bool several = false);
  bool MoveSwitchedShunt(TBus* target, TSwitchedSHunt* shunt, bool confirm, int* answer = nullptr,
                         bool several = false);
  // A new shunt at the target with the shunt's definition takes Percent of its nominal Mvar.
  // Refused with the reason in Message for a missing bus or shunt, the shunt's own bus, a
  // percentage not above 0 and a fixed or bus-shunt control mode.
  bool MoveSwitchedShuntPercent(TBus* target, TSwitchedSHunt* shunt, float percent, bool confirm,
                                std::string& message, int* answer = nullptr, bool several = false);
  // Percent of the wrapper's G and B leave its bus's shunt for the target's.
  bool MoveBusShuntPercent(TBus* target, const TBusShuntWrapper& shunt, float percent,
                           bool confirm);

  // -- Open case onelines hear of device moves and branch reconnections through the
  //    notifier the oneline subsystem installs (without one nobody is told).
  struct TOnelineNotifier {
    // The device now stands at the bus of the number; WithID: a switchable device under ID.
    void (*DeviceMoved)(TKyObject* device, int busNumber, std::string_view id, bool withID) = nullptr;
    // The branch (or multi-section line) now joins the buses under the circuit.
    void (*BranchChanged)(TKyObject* branch, int fromNumber, std::string_view circuit,
                          int toNumber) = nullptr;
  };
  static void SetOnelineNotifier(const TOnelineNotifier& notifier);
  void NotifyOnelinesDeviceMoved(TKyObject* device, int busNumber, std::string_view id);
  void NotifyOnelinesBranchChanged(TKyObject* branch, int fromNumber, std::string_view circuit,
                                   int toNumber);

  // -- Reconnecting branches (PowerSystemBranchReconnect.cpp). The questions answer Yes,
  //    No or No to All (No whenever the text cannot be made).
  int ConfirmBranchChange(std::string_view prefix, const TTRLine* branch, bool several,
                          std::string_view circuit, const TBus* toBus, const TBus* fromBus,
                          const TBus* presentFromBus);
  int ConfirmMSLineChange(std::string_view prefix, const TMSLine* line, bool several,
                          std::string_view circuit, const TBus* toBus, const TBus* fromBus,
                          const TBus* presentFromBus);
  int ConfirmDCLineChange(std::string_view prefix, const TDCLine* line, char circuit,
                          const TBus* toBus, const TBus* fromBus);
  int ConfirmInterfaceChange(std::string_view prefix, const TKyObject* present, bool several,
                             const TKyObject* replacement);
  // Reconnects the branch to the two buses under the circuit (a winding of a three-winding
  // transformer, a section of a multi-section line included). 1 when it was reconnected.
  int ChangeBranchTerminals(TTRLine* branch, TBus* fromBus, int* answer, bool several,
                            bool confirm, std::string_view circuit, TBus* toBus);

  // -- Three-winding transformers: an owning list in the order added; their windings are
  //    branches of the branch list.
  int ThreeWindingXFCount() const { return static_cast<int>(threeWindingXFs_.size()); }
  // 0-based; null outside the list.
  T3WXFormer* GetThreeWindingXF(int index) const;
  const std::vector<std::unique_ptr<T3WXFormer>>& ThreeWindingXFs() const { return threeWindingXFs_; }
  T3WXFormer* AddThreeWindingXF(std::unique_ptr<T3WXFormer> transformer);
  // Frees the transformer (its windings stay branches); false when the case does not hold it.
  bool DeleteThreeWindingXF(const T3WXFormer* transformer);
  // Orders the list by primary, then secondary, then tertiary bus number (stable).
  void SortThreeWindingXFs();
  // The first transformer on the connections of bus Bus1 whose terminal numbers contain Bus1,
  // Bus2 and (when not 0) Bus3 and whose circuit equals Circuit (trimmed, any case; empty:
  // any); null when none. Except is passed over.
  T3WXFormer* Find3WXFormer(int bus1, int bus2, int bus3, std::string_view circuit,
                            const T3WXFormer* except = nullptr) const;
  // Circuit, or the first circuit after it (stepped as IDs of two characters) that no
  // transformer on the three buses but Except uses.
  std::string UniqueThreeWindingCircuit(int bus1, int bus2, int bus3, std::string_view circuit,
                                        const T3WXFormer* except = nullptr) const;
  // The update counter of three-winding data: a single R3W or X3W write raises it by one while
  // it runs; a bulk update of three-winding transformers sets it to 2 and, at its end, applies
  // every transformer's pair R and X and sets it to 0. While it is not 0 the winding setters
  // leave the pair data alone.
  std::uint8_t GetThreeWindingUpdateCounter() const { return threeWindingUpdateCounter_; }
  void SetThreeWindingUpdateCounter(std::uint8_t value) { threeWindingUpdateCounter_ = value; }

  // -- Multi-section lines: a singly linked chain (TMSLine::NextMSLine) ordered by from-bus
  //    number.
  TMSLine* FirstMSLine() const { return msLineHead_; }
  int MSLineCount() const { return msLineCount_; }
  // Takes ownership and puts the line behind the last line of a from-bus number not above
  // its own.
  TMSLine* AddMSLine(std::unique_ptr<TMSLine> line);
  // Takes the line out of the chain; its sections forget it; interfaces and directions forget
  // it; it is freed. False when the case does not hold it.
  bool DeleteMSLine(TMSLine* line);
  // The line between the two buses (either way) under the circuit: through the buses'
  // sections, else (a line not linked) through the chain; null when none.
  TMSLine* FindMSLine(int fromNumber, int toNumber, std::string_view circuit) const;
  // Lines whose sections are no longer all available are deleted; answers how many went.
  int DeleteUnavailableMSLines();

  // The voltage estimate of newly energized buses (the power flow installs it; slack buses
  // are left out of the list first); without one the buses keep their voltages.
  using TNewBusVoltageEstimator = void (*)(TPowerSystem& ownerCase, std::vector<TBus*>& buses);
  void SetNewBusVoltageEstimator(TNewBusVoltageEstimator estimator) { newBusEstimator_ = estimator; }
  void EstimateVoltagesForNewBuses(std::vector<TBus*> buses);

  // Frees every multi-section line and three-winding transformer (the case's destructor).
  void FreeCompositeBranches();
  // ---- END composite branch section ----

  // ==== Interfaces, nomograms and transfer directions (PowerSystemInterfaces.cpp) ====
  // ---- BEGIN interface section ----
  // -- Interfaces: one list ordered by trimmed name without regard to case; segment
  //    interfaces of nomograms (NomogramInterface.h) are in it too.
  int InterfaceCount() const;
  // 0-based; null outside the list.
  TInterface* GetInterfaceByIndex(int index) const;
  const std::vector<std::unique_ptr<TInterface>>& Interfaces() const;
  TInterface* FindInterfaceByName(std::string_view name) const;
  // The list index of the name; -1 when none.
  int IndexOfInterfaceName(std::string_view name) const;
  // The first interface of the number in list order.
  TInterface* FindInterfaceByNumber(int number) const;
  // The segment interface of the nomogram's name with the segment number.
  TInterface* FindNomogramInterface(std::string_view nomogramName, int segment) const;
  // Takes ownership: an interface of the same name takes over the new one's data (the new
  // one is freed); otherwise the new one goes to its place. Answers the interface kept.
  TInterface* AddInterface(std::unique_ptr<TInterface> interface);
  // Frees the interface and clears the reference (with Log a log line names it); answers
  // the interface a display shows next (the one before it, else the one after, else none).
  // Nothing happens (null) when the case does not hold it.
  TInterface* DeleteInterface(TInterface*& interface, bool log);
  // Renames the interface and keeps the list in order.
  void RenameInterface(TInterface* interface, std::string_view name);
  // The cycle check of every interface (each marks itself when it lies on a cycle of nested
  // interfaces).
  void CheckInterfaceReferences();
  // Frees every interface (the segment interfaces with their nomograms, which cannot live
  // without them); the case then has none. Directions stay; the fast monitoring list, which
  // names interfaces, is emptied to be made again.
  void FreeInterfaceList();
  // Every interface tries its unlinked elements again (those that fit the object when one
  // is given); answers how many linked.
  int RelinkInterfaceElements(const TKyObject* object);
  bool HasUnlinkedInterfaceElements() const;
  // Before an object goes: every interface drops the elements that name it, and every
  // transfer direction forgets it as its source or sink.
  void RemoveInterfaceReferencesTo(const TKyObject* object);
  // Every interface's contingency factors are to be computed again.
  void InvalidateInterfaceFactors();
  // Whether interface flows count their contingent elements for an application, by the
  // solution option ContingentInterfaceEnforcement: 0 never, 2 always, 1 except for
  // contingency analysis (application 4) and while a contingency is applied.
  bool UseContingentInterfaceElements(int application) const;
  void SetContingencyBeingApplied(bool value);
  // -- Nomograms, in the order added.
  int NomogramCount() const;
  TNomogram* GetNomogram(int index) const;
  const std::vector<std::unique_ptr<TNomogram>>& Nomograms() const;
  TNomogram* AddNomogram(std::unique_ptr<TNomogram> nomogram);
  // The first nomogram of the name, upper-cased names compared.
  TNomogram* FindNomogramByName(std::string_view name) const;
  // Takes the nomogram out of the list and frees it (with its segment interfaces).
  bool DeleteNomogram(TNomogram* nomogram);
  // -- Transfer directions, in the order added.
  int DirectionCount() const;
  TDirection* GetDirection(int index) const;
  const std::vector<std::unique_ptr<TDirection>>& Directions() const;
  // A direction with the same two ends (either order) is replaced. Answers the new one.
  TDirection* AddDirection(std::unique_ptr<TDirection> direction);
  // The first direction of exactly that name; Index its position (the count when none).
  TDirection* FindDirectionByName(std::string_view name, int& index) const;
  TDirection* FindDirectionByEnds(const TKyObject* a, const TKyObject* b) const;
  bool DeleteDirection(TDirection* direction);
  // The largest direction number; 0 when none is positive.
  int MaxDirectionNumber() const;
  // Sort order of the direction grid: by number, then by name (ordinal); -1, 0 or 1.
  static int CompareDirections(const TDirection& a, const TDirection& b);
  // Empties the direction results of every AC branch (those consolidation took out too) and
  // interface, then frees every direction (each marked as being freed first).
  void FreeDirections();
  // Every direction's results are to be computed again: each direction is marked not
  // processed, and every AC branch (those consolidation took out too) and interface holds
  // empty direction result lists.
  void ResetDirectionResults();
  // Every AC branch and interface forgets the direction's results (a direction that goes).
  void ForgetDirectionResults(const TDirection* direction);
  // The direction names in list order for a choice list; Selected the position of the
  // given direction (found by its name), -1 when none.
  std::vector<std::string> DirectionNames(const TDirection* direction, int& selected) const;
  // -- Passes over the interface list.
  // The list index of the interface when the list holds this very object; -1 otherwise.
  int IndexOfInterfaceObject(const TInterface* interface) const;
  // The first interface with an element joining the two objects (either order).
  TInterface* FindInterfaceJoining(const TKyObject* a, const TKyObject* b) const;
  // Deletes (last first) every interface without elements; with Log each is named, and a
  // summary line counts them, after which the grid forms refresh. Answers how many went.
  int DeleteInterfacesWithoutElements(bool log);
  // Every interface's list position becomes its index. Adding an interface renumbers
  // while the renumber-on-add switch is on (a batch of additions switches it off and
  // renumbers once at its end).
  void RenumberInterfaces();
  void SetInterfaceRenumberOnAdd(bool value);
  void ClearInterfaceMarks();
  // Whether some interface has a contingency element in force; with Reset every
  // interface's contingent flows are cleared and taken anew first. Every interface is
  // visited.
  bool AnyInterfaceHasContingencyElements(bool reset);
  // Before solutions and sensitivity runs: every interface's contingency matrices and
  // contingent flows are made again at their next use (the marks cleared first when
  // asked).
  void PrepareInterfaceContingencyElements(bool clearMarks);
  // -- The case's fast limit monitoring (made on first use).
  TFastMonitoring& FastMonitoring();
  // -- The monitoring of a linear contingency run (none until a run sets it up).
  TDCFastMonitoring* DCFastMonitoring();
  void SetDCFastMonitoring(std::unique_ptr<TDCFastMonitoring> monitoring);
  // Frees the interface list (FreeInterfaceList), directions and the DC fast monitoring: the
  // case's destructor.
  void FreeInterfaceData();
  // The name prefix of automatically inserted interfaces (at most 3 characters).
  const std::string& GetInterfaceNamePrefix() const { return interfaceNamePrefix_; }
  void SetInterfaceNamePrefix(std::string prefix) { interfaceNamePrefix_ = std::move(prefix); }
  // ---- END interface section ----

  // ==== Small case services (PowerSystemCaseServices.cpp) ====
  // The description lines joined by CR LF (none after the last).
  std::string GetCaseDescriptionText() const;
  // Interfaces named "COI" and "PDCI" and at least one multi-terminal DC record.
  bool HasCOIConfiguration() const;
  // Without that configuration the PV tool's interface split fields leave the list.
  void RemoveCaseSpecificFields(TSGFieldList& list) override;
  // Buses: every bus's Selected flag is cleared; other classes: nothing.
  void SetSelectedOfClass(const TKyObjectClass& cls, bool value);
  // The object types a stored system state is read back with, in reading order.
  static std::vector<const TKyObjectClass*> CreateStateFileClassList();
  // Column Bus of the impedance matrix of the admittances (rows 1..n of a matrix of the
  // Y-bus layout): entries 1..n the real parts, n+1..2n the imaginary parts.
  // Vector is sized and zeroed first; false when the matrix cannot be factored.
  static bool ComputeImpedanceColumn(std::vector<double>& vector, const TBus& bus, const TYBus& admittances,
                                     const TPowerSystem& ps);
  // Prefix + the currency symbol of the user's locale + suffix.
  static std::string JoinCurrencyText(std::string_view prefix, std::string_view suffix);
  // Fixed-point text of Value with Decimals, padded on the left to Width; answers its
  // length.
  static int FormatMoney(int width, int decimals, std::string& text, double value);
  // After bus numbers changed: the tables sorted where out of order, the connections and
  // the branch list rebuilt.
  void ReorderAfterBusChange();
  // The owner leaves the list and is freed when it owns nothing; null: every owner that
  // owns nothing goes.
  int DeleteOwnerObject(const TOwnerObject* owner);

  // ==== Voltage, shunt and transformer controls (PowerSystemControls.cpp) ====
  // ---- BEGIN controls section ----
  // (The controls that solve with the Jacobian are the power flow's: powerflow/
  // VoltageControls.h, powerflow/TransformerControl.h.)
  // For each bus of positions First..Last (only slack buses in mode 3): the generation
  // update of the mode and, unless the mode is 3, the update of its continuous switched
  // shunt.
  void UpdateBusGeneration(int first, int last, int mode);
  // The same for the listed bus positions only (those with generators or switched shunts:
  // the update does nothing at the others).
  void UpdateBusGeneration(const std::vector<std::int32_t>& positions, int mode);
  // An online AVR generator with line-drop or reactive-current compensation away from a
  // slack bus.
  bool HasLDCRCCGenerators() const;
  // The line-drop compensation check of every bus.
  void CheckLDCRCCControls();
  // Clamps the tap of an LTC (both limits positive) or the phase of a phase shifter into its
  // limits and applies both through the branch (the Y-bus follows).
  void SetBranchTapAndPhase(TTRLine* branch, double phase, double tap);
  // Every phase shifter rounds to whole steps with the solution option ModelPSDiscrete.
  void ApplyModelPSDiscrete();
  // Switched-shunt moves asked for during the mismatch calculation: set by the element code,
  // carried out (with ChkShunts) and cleared by MoveSwitchedShuntsToTarget.
  bool GetShuntMovePending() const { return shuntMovePending_; }
  // The number of rows of the OPF's LP tableau; 0 while the case holds none. The buses'
  // marginal cost values exist only with a tableau.
  int GetLPTableauRowCount() const { return lpTableauRows_; }
  void SetLPTableauRowCount(int rows) { lpTableauRows_ = rows > 0 ? rows : 0; }
  void SetShuntMovePending(bool value) { shuntMovePending_ = value; }
  void MoveSwitchedShuntsToTarget();
  // Appends every discrete switched shunt that may be solved as a continuous one inside the
  // loop; true when one was added.
  bool CollectInnerLoopShunts(std::vector<TSwitchedSHunt*>& list) const;
  // Mode 2: the shunts turn continuous and their buses step them; mode 1: they turn discrete
  // again and snap back to their blocks (the Y-bus follows). Other modes do nothing.
  void SetShuntsControlMode(const std::vector<TSwitchedSHunt*>& list, int mode);
  // On which side of each voltage-regulating transformer its regulated bus lies (the
  // transformer's XFRegBusOnWhichSide). Method 0 topology only, 1 then tap sensitivities,
  // 2 then path distances by impedance. OnlyUndetermined keeps sides found before.
  void DetermineXFRegulatedBusSides(bool onlyUndetermined, std::uint8_t method);
  // The closed AC branch of smallest |X| that leaves the zero-impedance group of Bus into the
  // group of RegulatedBus (to RegulatedBus itself when the two share a group); null when
  // none.
  TTRLine* FindClosestLinkToGroup(TBus* bus, TBus* regulatedBus) const;
  // The sensitivity of a transformer's regulated quantity to its tap (or phase), through
  // the factored Jacobian; the power flow installs it (without it every sensitivity is 0).
  using TTapSensitivityFunction = double (*)(TPowerSystem& ownerCase, TTRLine* branch, TBus* meterBus,
                                             bool refactor);
  void SetTapSensitivityFunction(TTapSensitivityFunction function) { tapSensitivity_ = function; }
  // ---- END controls section ----

  // ==== FACTS devices (PowerSystemFacts.cpp) ====

  // The devices in the order added.
  const std::vector<std::unique_ptr<TFactsDevice>>& FactsDevices() const { return factsDevices_; }
  // Takes ownership and appends the device (its case set to this one).
  TFactsDevice* AddFactsDevice(std::unique_ptr<TFactsDevice> device);
  // The first device of the number; null when none.
  TFactsDevice* FindFactsDevice(int number) const;
  // Frees the device; false when the case does not hold it.
  bool DeleteFactsDevice(const TFactsDevice* device);
  void FreeFactsDevices();

  // ==== Generator participation factors (PowerSystemParticipation.cpp) ====
  // Rules: |MW maximum|, MW maximum - MW output, the constant, from a file (not by this
  // operation: a message per generator).
  static constexpr int KyParFacMaxMW = 0;
  static constexpr int KyParFacReserve = 1;
  static constexpr int KyParFacConstant = 2;
  static constexpr int KyParFacFromFile = 3;
  // Sets the factor of the selected generators by the rule. Selection: with a group position
  // below 1 every generator, or with UseFilter those that meet the filter (null: the display
  // filters); else the generators of the area (group kind 1) or zone (2) in that slot.
  void SetParticipationFactors(bool useFilter, const TKyObject* filter, int groupKind,
                               int groupPosition, float constant, int rule);
  // Reads a participation factor file (a header line holding NAMES or NUMBERS, then "bus,
  // ID, factor" lines) and sets the factors it names; with SetAreaControl each generator's
  // area goes to participation-factor control and the generator to AGC. A missing header
  // changes nothing; a malformed line stops the reading (the factors before it stay). The
  // problem is shown as a message and answered as the error text.
  bool ReadParticipationFactorFile(const std::string& fileName, bool setAreaControl,
                                   std::string& errorText);

  // ==== Bus names for fixed-width formats (case/tools/BusNameShortening.cpp) ====
  // True as soon as a bus's trimmed name is longer than Width.
  bool HasBusNameLongerThan(int width) const;
  // The names before shortening, one per bus in table order.
  using TSavedBusNames = std::vector<std::pair<std::string, TBus*>>;
  // Shortens every name longer than Width to its first characters and "~N" (N counting the
  // names of one prefix in name order); buses of equal names keep equal names, and no new
  // name equals another bus's name. With Saved given it first receives every name.
  void ShortenBusNames(int width, TSavedBusNames* saved);
  // Every bus of the list gets its saved name back.
  void RestoreBusNames(const TSavedBusNames* saved);
  // A bus from a fixed-column field: an 8-character name and the nominal kV behind it,
  // else a 12-character name and the kV; null when neither finds a bus.
  TBus* FindBusByNameKVColumns(std::string_view text);

  // ==== SQL INSERT statements of the case (case/tools/DefaultDrawingSQL.cpp) ====
  // The statements that describe the case under the key text: those of the case
  // information object, then one per default drawing option of the program.
  std::vector<std::string> GetSQLInsert(const std::string& keyText) const override;

  // ==== Cost-curve repair and cross-compound units (case/tools/CostCurveRepair.cpp) ====
  // Every AGC unit's cubic cost curve that falls or bends the wrong way between its MW
  // limits is replaced by 0 + 1 P + 0.001 P^2; the worst shapes are logged. With
  // CrossCompound a unit "H" or "L" first has its curve shifted by its partner's MW
  // maximum. Good counts the units left as they were or repaired without a log line; the
  // other two counters stay 0.
  void RepairCostCurves(int& good, int& second, int& third, bool crossCompound);
  // Every AGC unit (meeting the filter with UseFilter) corrects its cost curve; the
  // answers 0, 1 and -1 are counted in the three counters.
  void CheckCostCurves(int& unchanged, int& corrected, int& failed, const TKyObject* filter, bool useFilter);
  // Each unit whose ID starts a pair of the program's cross-compound list takes the MW
  // limits and output of the unit of the pair's second ID at its bus; that unit is left
  // with none and without AGC.
  void CombineCrossCompoundUnits();

  // ==== Fault analysis: the case's one fault solver (made on first use by analysis/fault,
  //      freed with the case) and the fault settings it keeps ====
  IKyFaultSolver* GetFaultSolver() const { return faultSolver_.get(); }
  // Installs (null: frees) the solver; the one in place goes first.
  void SetFaultSolver(std::unique_ptr<IKyFaultSolver> solver);
  TFaultCaseSettings& FaultSettings() { return faultSettings_; }
  // The zero-sequence mutual couplings between branches (network/records/MutualImpedance.h),
  // made on first use; MutualImpedanceList answers null until then.
  TSCMutualImpList& MutualImpedances() const;
  TSCMutualImpList* MutualImpedanceList() const { return mutualImpedances_.get(); }
  const TFaultCaseSettings& FaultSettings() const { return faultSettings_; }

  // ==== Solution state and the services of the solve (PowerSystemSolveServices.cpp) ====
  // ---- BEGIN solve services section ----
  // The outcome of the last solution (0 solved; the codes of powerflow/SolutionLoop.h) and
  // the inner iterations of its last loop.
  int GetSolutionStatus() const { return solutionStatus_; }
  void SetSolutionStatus(int status) { solutionStatus_ = status; }
  int GetSolutionIterations() const { return solutionIterations_; }
  void SetSolutionIterations(int count) { solutionIterations_ = count; }
  // Set while a solution loop iterates.
  bool GetSolutionInProgress() const { return solutionInProgress_; }
  void SetSolutionInProgress(bool value) { solutionInProgress_ = value; }
  // Set while a contingency is applied to the case and solved: what would open, close,
  // replace or save over the case is refused meanwhile.
  bool GetContingencyInProgress() const { return contingencyInProgress_; }
  void SetContingencyInProgress(bool value) { contingencyInProgress_ = value; }
  // The file the case was opened from (empty for a case made in memory); the folder where
  // files the case names are looked for after the working folder.
  const std::string& GetCaseFileName() const { return caseFileName_; }
  void SetCaseFileName(std::string fileName) { caseFileName_ = std::move(fileName); }
  // The last loop ended after one outer iteration without an inner one.
  bool GetSolvedWithoutIteration() const { return solvedWithoutIteration_; }
  void SetSolvedWithoutIteration(bool value) { solvedWithoutIteration_ = value; }
  // Set before each interchange adjustment, cleared by the area control.
  bool GetInterchangeControlRun() const { return interchangeControlRun_; }
  void SetInterchangeControlRun(bool value) { interchangeControlRun_ = value; }
  // Every branch's stored end flows at the present voltages (DC flows with DC).
  void CalculateBranchFlows(bool dc);
  // Every bus that consolidation took out takes its primary bus's voltage.
  void CopyVoltagesToConsolidatedBuses();
  // The interchange summaries of areas, super areas and islands: loss fractions refreshed.
  void UpdateInterchangeSummaries();
  // Clears the status-changed and bypass-changed marks of every branch, the newly-energised
  // bit of every bus and the marks of the topology records. The walk over the objects runs
  // only when a mark may have been set since the last one (ChangeMarksNoted).
  void ClearChangeMarks();
  // Whether a branch's status or bypass mark or a bus's newly-energised bit may be set:
  // every writer that sets one (and every bus or branch joining the case) notes it here,
  // and ClearChangeMarks takes the note away with the marks. Without a note every mark of
  // the case is clear.
  bool ChangeMarksNoted() const { return changeMarksNoted_; }
  void NoteChangeMark() {
    changeMarksNoted_ = true;
    changeMarksUnlisted_ = true;
  }
  // A branch or bus that held no mark ClearChangeMarks clears has just taken one: it goes on
  // the list of marked objects, so that the clear visits those alone. Past a few the list
  // gives way to a walk of every object, as a note without an object does.
  void NoteBranchChangeMark(TTRLine* branch);
  void NoteBusChangeMark(TBus* bus);
  // Whether the branches and buses that took a mark since the last clear are all listed
  // (with their list number or table position when marked) and each still stands there; a
  // listed object's mark may have been cleared since, and an object may be listed twice.
  bool ChangeMarksListed() const;
  const std::vector<std::pair<std::int32_t, TTRLine*>>& ChangeMarkedBranches() const { return changeMarkedBranches_; }
  const std::vector<std::pair<std::int32_t, TBus*>>& ChangeMarkedBuses() const { return changeMarkedBuses_; }
  // The loads written since the last restore of a state snapshot (each once: the load's
  // restore mark), so that the next restore of that snapshot puts back only those. A writer
  // that cannot say which objects it wrote (a chain changed, a device freed, a file read)
  // sets the case-wide mark instead (NoteEveryObjectWritten), and the next restore walks
  // every load. RestoreMarksOwner names the snapshot capture whose restore last cleared the
  // marks (0 none): the marks say what changed since that restore only.
  // NoteRestorableLoad answers whether the load is to take its mark: not while a restore
  // runs (PauseRestoreMarks), which writes the captured values back.
  bool NoteRestorableLoad(TBusLoad* load) {
    if (restoreMarksPaused_) return false;
    if (!restoreMarksAll_) writtenLoads_.push_back(load);
    return true;
  }
  // The branches alike (TTRLine::NoteRestorableWrite), under the same case-wide mark and owner;
  // a branch's stored flows take no mark (every solution writes them).
  bool NoteRestorableBranch(TTRLine* branch) {
    if (restoreMarksPaused_) return false;
    if (!restoreMarksAll_) writtenBranches_.push_back(branch);
    return true;
  }
  // The switched shunts alike (TSwitchedSHunt::NoteRestorableWrite); a shunt added, deleted
  // or moved between buses changes a device chain, which sets the case-wide mark.
  bool NoteRestorableShunt(TSwitchedSHunt* shunt) {
    if (restoreMarksPaused_) return false;
    if (!restoreMarksAll_) writtenShunts_.push_back(shunt);
    return true;
  }
  const std::vector<TSwitchedSHunt*>& WrittenShunts() const { return writtenShunts_; }
  const std::vector<TTRLine*>& WrittenBranches() const { return writtenBranches_; }
  // After a restore put back every written branch (the branches' own marks cleared by it).
  void ClearWrittenBranches() { writtenBranches_.clear(); }
  void NoteEveryObjectWritten() { restoreMarksAll_ = true; }
  bool EveryObjectWritten() const { return restoreMarksAll_; }
  const std::vector<TBusLoad*>& WrittenLoads() const { return writtenLoads_; }
  void PauseRestoreMarks(bool paused) { restoreMarksPaused_ = paused; }
  std::uint64_t RestoreMarksOwner() const { return restoreMarksOwner_; }
  // After a restore that put back every written object: the list empties and the marks
  // count from this restore of Owner's capture.
  void ResetRestoreMarks(std::uint64_t owner) {
    writtenLoads_.clear();
    writtenShunts_.clear();
    restoreMarksAll_ = false;
    restoreMarksOwner_ = owner;
  }
  // Set once start values were estimated for the present marks (the caller of a solution
  // or the solve driver estimates, not both); cleared with the marks and by a new mark.
  bool GetStartValuesEstimated() const { return startValuesEstimated_; }
  void SetStartValuesEstimated(bool value) { startValuesEstimated_ = value; }
  // Shifts the angles of an energised island whose angles drifted past 160 degrees or
  // wrapped around 180 degrees, with a warning per island; answers whether it shifted any.
  bool CheckIslandAngleRange();
  // Every area's, super area's and island's loss fraction from the present solution (below
  // -0.5 where a group has no load). Pays loss fractions left owed.
  void UpdateLossFractions();
  // The loss fractions of the state a contingency solved on its own left, owed by a script's
  // run of single solves (SolveSingleContingency): worked out by SettleOwedWork before any
  // other statement, or made void by the next single solve, whose restore of the reference
  // state writes every one of them before anything reads them.
  void OweLossFractions() { lossFractionsOwed_ = true; }
  void DropOwedLossFractions() { lossFractionsOwed_ = false; }
  void SettleOwedWork() override {
    if (lossFractionsOwed_) UpdateLossFractions();
  }
  // Every area's study transactions so that its schedule equals its present tie flows.
  void SetTransactionsFromTieFlows();
  // Before a solution: each generator's previous MW (and a slack unit's start setpoint
  // without AGC) takes its present MW; each load remembers its start parts when some area's
  // slack is an injection group's (the only reader of them).
  void StoreSolutionStartValues();
  // Set while a transfer run holds its fixed base dispatch: a solution then leaves the
  // generators' and loads' start values (the base its generation control measures from) as
  // the run put them, instead of storing them anew.
  bool GetATCSpecialBaseDispatchActive() const { return atcSpecialBaseDispatchActive_; }
  void SetATCSpecialBaseDispatchActive(bool value) { atcSpecialBaseDispatchActive_ = value; }
  // One generation change estimate over the super areas and areas (or the islands): each
  // group's generation is brought to its required generation by its AGC status; true when
  // generation changed.
  bool AreaInterchangeControlStep(bool opfDispatch, double stepValue);
  bool IslandInterchangeControlStep(bool opfDispatch, double stepValue);
  // The larger of the island AGC tolerance and four times the convergence tolerance.
  static float IslandAGCTolerance();
  // The slack generator error records of the PV tool.
  struct TAccumulatedSlackErrorGen {
    TGen* Gen = nullptr;
    float Error = 0;
  };
  void NewSlackErrorList() { slackErrors_ = std::make_unique<std::vector<TAccumulatedSlackErrorGen>>(); }
  void FreeSlackErrorList() { slackErrors_.reset(); }
  const std::vector<TAccumulatedSlackErrorGen>* SlackErrors() const { return slackErrors_.get(); }
  void CollectSlackErrors();
  void ApplySlackErrors(const TIsland* island, double& total);
  // The slack bus of the island with the most buses (a slack bus without island wins when
  // met); null when none.
  TBus* GetMainSlackBus() const;
  // The buses below the minimum voltages of constant-power (CurrentBelow false) and
  // constant-current loads whose loads the power flow therefore reduces; each once.
  void ListReducedLoadBuses(std::vector<TBus*>& list, bool& currentBelow, bool& powerBelow) const;
  // ---- END solve services section ----



  // ==== Case-wide element operations (PowerSystemOperations.cpp) ====
  // ---- BEGIN operations section ----
  // Sets the solution option SBase and rescales every per-unit value of the case (devices,
  // branches, groups, interfaces, nomogram breakpoints, multi-terminal converters, MW
  // transactions and the options' tolerances) from the old base to the new one, so that
  // every value in MW and Mvar stays; the snapshots go and the solution structures are made
  // again. False (nothing changed) when the option refuses the base.
  bool ChangeSystemMVABase(double newBase);
  // Splits a line (not a transformer) at Percent (0 < Percent < 100) of its length at a
  // new bus: A from the from-bus to NewBus, B from NewBus to the to-bus, R, X and length
  // shared by the percentage, status, circuit, ratings and limit group copied, each with
  // the given branch's line shunts of its own end; Mode 1 shares the charging by the
  // percentage too, other modes give each part half the charging as a line shunt at its
  // new-bus end. Both join the case. The given branch stays. False (nothing made)
  // otherwise.
  bool SplitBranch(TTRLine* branch, int mode, TTRLine*& branchA, TTRLine*& branchB, TBus* newBus,
                   double percent);
  // The same, and then: a section of a multi-section line is replaced in its line by A and
  // B (NewBus becomes a dummy bus); another line with MakeMSLine becomes the new
  // multi-section line "t<from>-<to>" of A and B; with DeleteGiven the given branch is
  // deleted.
  bool SplitBranch(TTRLine* branch, bool makeMSLine, int mode, bool deleteGiven, TTRLine*& branchA,
                   TTRLine*& branchB, TBus* newBus, double percent);
  int GetLastSplitBus() const { return lastSplitBus_; }
  // Every branch with both terminal buses computes its end flows from their voltages and
  // marks them computed; the case marks its branch flows valid.
  void CalculateBranchEndValues(bool dc);
  // Set by CalculateBranchFlows and CalculateBranchEndValues; cleared through the setter.
  bool GetBranchFlowsValid() const { return branchFlowsValid_; }
  void SetBranchFlowsValid(bool value) { branchFlowsValid_ = value; }
  // Marks and lists the buses each switched shunt regulating generators' Mvar regulates (the
  // buses whose generators regulate its regulated bus; its own bus when it names none);
  // true when any. ClearShuntRegulatedBusMarks clears the marks of the listed buses. The
  // Newton loop marks them for its first pass: the generator-limit check leaves their
  // generators holding voltage while the shunts can take their Mvar.
  bool CollectShuntRegulatedBuses();
  void ClearShuntRegulatedBusMarks();
  const std::vector<TBus*>& ShuntRegulatedBuses() const { return shuntRegulatedBuses_; }
  // The shunts that marked the bus are asked to move at their next switched-shunt pass,
  // inside their band too (TBus::MarkShuntForRegulation on each shunt's own bus).
  void MarkShuntsRegulating(const TBus& marked);
  // Opens every branch whose two buses are in service; List and Statuses (when given) get
  // each branch that was closed and its status.
  void OpenAllBranches(std::vector<TTRLine*>* list, std::vector<std::uint8_t>* statuses);
  // False, after a message, when a bus of the list is a terminal of a DC line or a
  // multi-terminal DC record.
  bool CanMergeBuses(const std::vector<TBus*>& buses) const;
  // Merges the listed buses into KeptBus: a slack bus makes KeptBus a slack bus, the devices
  // move there (with IDs free there), the branches to KeptBus or to another listed bus stay,
  // the others move their end; then every table is sorted again.
  void MergeBuses(const std::vector<TBus*>& buses, TBus* keptBus);
  // The same, and: a multi-section line whose buses are all among the buses and KeptBus is
  // rebuilt over its remaining sections; with DeleteMerged each listed bus but the one of
  // number KeepNumber is deleted (with the branches left between merged buses).
  void MergeBuses(const std::vector<TBus*>& buses, TBus* keptBus, int keepNumber, bool deleteMerged);
  // For writers that allow one switched shunt per bus: at each bus with at least two
  // unreferenced shunts, those are replaced by one that holds all their blocks (the kept,
  // referenced ones follow it); CombinedCount counts the shunts combined. True when any
  // bus needed it. UncombineSwitchedShunts gives every bus its shunts back.
  bool CombineSwitchedShunts(int& combinedCount);
  void UncombineSwitchedShunts();
  // The combination of CombineSwitchedShunts becomes the case's own: the shunts combined are
  // deleted (through DeleteObject) and the combined ones stay at their buses. Answers how
  // many shunts were deleted.
  int KeepCombinedSwitchedShunts();
  // Every switched shunt orders its blocks and drops those of 0 Mvar per step.
  void RemoveZeroSwitchedShuntBlocks();
  // Buses of the external system.
  int CountExternalBuses() const;
  // What a writer of the external system alone writes: devices at external buses, branches,
  // DC lines, multi-terminal records, multi-section lines (with LimitSections only those of
  // fewer than 10 sections) and three-winding transformers external by their terminals (all
  // of them with BothEnds, else any), the groups that have external buses and the correction
  // tables of external transformers.
  struct TExternalCounts {
    int Loads = 0, SwitchedShunts = 0, Generators = 0, Branches = 0, DCLines = 0, MTDCRecords = 0,
        MSLines = 0, Areas = 0, Zones = 0, Substations = 0, CorrectionTables = 0, ThreeWindings = 0;
  };
  TExternalCounts CountExternalElements(bool bothEnds, bool limitSections) const;
  // The weight of the bus in remote regulation: the magnitude of the Y-bus diagonal
  // susceptance of the bus its first generator regulates, at most 20; 1 below 0.001 or
  // without a Y-bus or regulated bus.
  double RegulationWeight(const TBus* bus) const;
  // Every branch sets its device type from its first three custom strings.
  void SetBranchDeviceTypesFromCustomStrings();
  // True when the list holds a generator whose selection flag is set.
  static bool ListHasFlaggedGen(const std::vector<TKyObject*>& list);
  // The connection status records, ascending by number, and the first of a number.
  TConnStatusList& ConnStatusList();
  TConnStatus* GetConnStatus(std::int32_t number);
  // The bus data keys of the OPF (made with the case).
  TBusDataKeyList& BusDataKeys();
  // ---- END operations section ----

  // ==== Deleting elements and objects (PowerSystemDeletion.cpp) ====
  // ---- BEGIN deletion section ----
  // Moves the bus to the slot of its new number (the name too when given and different,
  // compared trimmed and upper-cased).
  void RenumberBus(TBus* bus, int number, const std::string* name);
  // Null, or a bus without generators, loads, switched shunts and connections.
  static bool IsBusBare(const TBus* bus);
  // Everything at the bus goes: multi-terminal converters (a record left with fewer than
  // two goes too), branches, DC lines, generators, loads and switched shunts; the far
  // buses of its connections get the device-changed mark.
  void RemoveBusAttachments(TBus* bus);
  void DeleteBus(TBus* bus);
  // The bus of the slot leaves its groups, the slack lists and its island and is freed;
  // with Compact the slots behind it move down.
  void DeleteBusAt(int slot, bool compact);
  void DeleteGen(TGen* gen, bool notifyDiagrams);
  void DeleteGenAt(int slot, bool notifyDiagrams);
  void DeleteLoad(TBusLoad* load);
  // DeleteObject when given; the devices-changed and owner marks either way.
  void DeleteObjectAndMark(TKyObject* object);
  // The branch leaves the branch list, its terminals' connections, the tie lists and its
  // multi-section line, and is freed. A winding of a three-winding transformer takes its
  // transformer and the other windings with it. False for null.
  bool RemoveBranch(TTRLine* branch);
  bool DeleteBranch(TTRLine* branch);
  // The first line shunt of the branch with the shunt's ID and end is freed (a list left
  // empty too); false when none.
  bool RemoveLineShunt(TLineShunts* shunt);
  // The next (previous) switched shunt across the bus table: Slot and ID in and out.
  void NextSwitchedShunt(int& slot, std::string& id) const;
  void PreviousSwitchedShunt(int& slot, std::string& id) const;
  // Every element the object expands to went through DeleteObject.
  bool DeleteExpandedObject(TKyObject* object);
  // Removes (and mostly frees) one object of the case; refused (false) below the authority
  // the present mode asks, for null and for kinds the case does not delete.
  bool DeleteObject(TKyObject* object) override;
  // A multi-section line with its sections and dummy buses.
  bool DeleteObjectWithParts(TKyObject* object);
  // The buses of the list (and the star buses of listed windings) go first; what went with
  // them leaves the list; the rest stays for the caller.
  void DeleteObjectList(std::vector<TKyObject*>& list) override;
  // ---- END deletion section ----

  // ==== Isolating a device by opening breakers (PowerSystemIsolation.cpp) ====
  // ---- BEGIN isolation section ----
  // Buses, AC branches, DC lines and every bus device.
  static bool SupportsIsolation(const TKyObject* object);
  // Opens the closed breakers that cut the device's part of the network off (and the online
  // generators inside when that part carries load); true when breakers were found and
  // opened. The report goes to Message (when given), to the log when something was opened,
  // and with Show to a message box and the main window (message 1130).
  bool IsolateDevice(TKyObject* device, bool show, std::string* message = nullptr);
  // The search from StartBus for the boundary breakers: Breakers and Gens may hold entries
  // of earlier searches (their lengths on entry are the boundaries; an entry found again is
  // moved to just before the boundary, counted in the re-found count, and its companion
  // entry moves with it). PassThrough breakers are crossed; OwnElements (generators,
  // branches, DC lines) are opened for the search and closed again. False with the reason
  // in Message when nothing can be isolated.
  bool FindIsolatingBreakers(std::vector<TTRLine*>& breakers, std::vector<void*>* breakerCompanions,
                             int& refoundBreakers, std::vector<TGen*>& gens,
                             std::vector<void*>* genCompanions, int& refoundGens, TBus* startBus,
                             const std::vector<TTRLine*>* passThrough,
                             std::vector<TKyObject*>* ownElements, std::string& message);
  // ---- END isolation section ----

  // ==== Injection transfers between buses (PowerSystemInjectionTransfers.cpp) ====
  // ---- BEGIN injection transfer section ----
  // The amounts a contingency action moves: with Absolute off, Amount is a fraction of the
  // stored injection the source bus had when the action was defined; with it on, MW or Mvar.
  // Kind (absolute amounts only): 0 MW and Mvar, 1 MW only, 2 Mvar only; other kinds move
  // nothing. The source bus counts as energized while the transfer runs.
  struct TStoredLoad {
    float SMW = 0, IMW = 0, ZMW = 0, SMvar = 0, IMvar = 0, ZMvar = 0;
  };
  void TransferLoad(TBus* source, TBus* target, std::uint8_t createdMarker, const TStoredLoad& stored,
                    int kind, bool absolute, float amount);
  // Selector: which of the bus's switched-shunt totals the amounts go to.
  void TransferShunt(TBus* source, TBus* target, int selector, float storedMW, float storedMvar,
                     int kind, bool absolute, float amount);
  void TransferGeneration(TBus* source, TBus* target, std::uint8_t createdMarker, float storedMW,
                          float storedMvar, int kind, bool absolute, float amount);
  // ---- END injection transfer section ----

  // ==== Multi-section lines from parallel sections (PowerSystemMSLineProcessing.cpp) ====
  // ---- BEGIN multi-section line processing section ----
  // Parallel branches of one circuit between two buses that carry different section numbers
  // become a multi-section line through new dummy buses; a second branch of the same section
  // number is a duplicate and goes. ConvertMode 1 then converts the lines made to single
  // branches, 2 asks first, others never convert. Answers the dummy buses made.
  int ProcessMultiSectionLines(std::uint8_t convertMode);
  // Each line's runs of plain line sections merge into one branch of the chained two-port;
  // dummy buses left without connections go, and a line left without dummy buses goes (the
  // interfaces that monitored it monitor the merged branch).
  void ConvertMultiSectionLinesToBranches(const std::vector<TMSLine*>& lines);
  // ---- END multi-section line processing section ----

  // ==== Removing the external system (PowerSystemExternal.cpp) ====
  // ---- BEGIN external system section ----
  // Generators, switched shunts and transformers of the study system that regulate an
  // external bus: with Keep that bus is no longer external, otherwise they regulate their own
  // bus (a transformer its from bus). Answers the generators and transformers found.
  int FixExternalRegulation(bool keep);
  // Every element touching an external bus goes, then the external buses; the connections,
  // groups and islands are made again. Answers the buses removed.
  int RemoveExternalSystem();
  // ---- END external system section ----

  // ==== Transient-stability model records of the case (PowerSystemTSModels.cpp) ====
  // ---- BEGIN transient-stability records section ----
  // The case's transient-stability object: the run options ("Transient_Options") and the
  // section of the native case file (made on first use).
  TTSSolution& TSSolution() const;
  // The system-wide load characteristic and load relay lists.
  TTSLoadModelLists& SystemTSLoadModels() { return TSLoadModelListsOf(systemTSLoadModels_); }
  const TTSLoadModelLists* GetSystemTSLoadModels() const { return systemTSLoadModels_.get(); }
  // The model class whose ModelType equals the name (both trimmed, any case) among the
  // groups of the base class (all groups without one), in the order machine models,
  // exciters, governors, stabilizers, other generator models, DC line models, load
  // characteristics, load relays; null when none.
  const TTSModelClass* FindTSModelClassByName(const TTSModelClass* baseClass,
                                              std::string_view name) const;
  // A record of the class of that name for the element, with its defaults (the last class of
  // that name in the registry's order); null when no class has the name. Not added to a list.
  std::unique_ptr<TTSGenericObject> CreateTSModelByName(TKyObject* element, std::string_view name);
  // The list an element keeps for records of the class: a generator's list of the family, a
  // DC line's list, the load model lists of a load, bus, owner, zone or area, or the case's
  // system-wide lists (element null); null for anything else.
  TTSGenericObjectList* GetTSModelListOf(TKyObject* element, const TTSModelClass& modelClass);
  // Appends the case's records of the class (a family base: every record of the family; any
  // other class: records of exactly that class), owner by owner in the case's order.
  void GetTSModelRecords(const TTSModelClass& modelClass, std::vector<TTSGenericObject*>& list) const;
  // The load characteristic (load relay) records of the class: with Kind null and AllPlaces,
  // or Kind TBus or TBusLoad, bus by bus the records of its loads (Kind null or TBusLoad)
  // and its own (Kind null or TBus); then owners, zones and areas (Kind null with AllPlaces,
  // or the matching kind); finally the system-wide ones whenever Kind is null.
  void GetLoadCharacteristicRecords(const TTSModelClass& modelClass, std::vector<TTSGenericObject*>& list,
                                    bool allPlaces, const TKyObjectClass* kind) const;
  void GetLoadRelayRecords(const TTSModelClass& modelClass, std::vector<TTSGenericObject*>& list,
                           bool allPlaces, const TKyObjectClass* kind) const;
  bool HasTSModelRecords() const;
  // Empties every list of records of the case.
  void ClearTSModelRecords();
  // The machine, exciter, governor and stabilizer lists keep at most one active record
  // (the first); the others are made not active and, with Log, logged.
  void KeepOneActiveTSModelPerGenerator(bool log);
  // The native case file's block of load characteristic records: an int32 count and the
  // framed records. The reader skips (and logs) records of model ids it does not know;
  // false with the reason when the block is damaged.
  bool WriteLoadCharacteristicRecords(TKyStream& stream, int version, std::string& errorText) const;
  bool ReadLoadCharacteristicRecords(TKyStream& stream, int version, std::string& errorText);
  // ---- END transient-stability records section ----

  // ==== References to objects that go (PowerSystemReferences.cpp) ====
  // ---- BEGIN references section ----
  // The object leaves every record that refers to it (interfaces, directions, group and
  // island lists, regulation, ties, monitoring, copies).
  void ObjectDeleted(TKyObject* object) override;
  bool IsObjectReferenced(const TKyObject* object) const override;
  // Records still holding text references link the objects they name (Element, or all).
  void LinkPendingReferences(TKyObject* element, const TKyObjectClass* ownerClass);
  bool HasPendingReferences(const TKyObjectClass* ownerClass) const;
  bool IsAreaZoneFilterInForce() const;
  // ---- END references section ----

  // ==== Whole-case copy (CaseCopyTo.cpp) ====
  // ---- BEGIN copy section ----
  // Copies the whole case into an empty case object, element by element in the source's
  // order (see CaseCopyTo.cpp); the two cases are linked as a pair and every bus, device,
  // branch and DC record of the copy links to its source and back. Answers the target.
  virtual TPowerSystem* CopyCaseTo(TPowerSystem& target, bool buildYBus, bool copyIslands,
                                   bool resetJacobian);
  // Whether a whole-case copy takes the contingency set along (the topology-processing
  // option that keeps the breakers active contingency actions use; process-wide, off at
  // start).
  static bool GetSavePreservesCB();
  static void SetSavePreservesCB(bool value);
  // The case this one was copied from, and the copy made from it (null when none).
  TPowerSystem* GetTwinSource() const { return twinSource_; }
  TPowerSystem* GetTwinCopy() const { return twinCopy_; }
  // OfCopy: the elements of the copy made from this case forget their sources; otherwise
  // the elements of the case this one was copied from forget their copies.
  void ClearTwinLinks(bool ofCopy);
  // Copies the islands (flags, counts, slack and member buses by slot) into the target,
  // whose buses and areas then refer to the copies.
  void CopyIslandsTo(TPowerSystem& target) const;
  // The chain of timed events, ordered by time (events made with this head as their chain
  // join it), and the chain of timed value changes (case/TimedChanges.h); the case frees
  // both.
  TEvent*& EventChain() { return eventChain_; }
  const TTimedValueChange* TimedValueChanges() const { return timedChanges_; }
  // Takes the chain (the one held before is freed).
  void SetTimedValueChanges(std::unique_ptr<TTimedValueChange> chain);
  // The target gets its own copy of the timed value changes; its event chain stays empty.
  void CopyTimedValueChangesTo(TPowerSystem& target) const;
  // The branch of this case copied from Branch (null when none).
  TTRLine* FindBranchCopy(const TTRLine* branch) const;
  void FreeTimedChangesAndEvents();
  // The results of the case's last LP OPF solution (made on first use).
  TOPFSolutionSummary& OPFSummary();
  // What the LP OPF keeps with the case between its runs (controls, tableau, flags); the
  // OPF library makes it on first use and the case frees it before its elements.
  std::unique_ptr<IKyCaseOPFState>& OPFState() { return opfState_; }
  const IKyCaseOPFState* GetOPFState() const { return opfState_.get(); }
  // The case's market power analysis (made on first use by the analysis library).
  std::unique_ptr<IKyCaseMarketPower>& MarketPower() { return marketPower_; }
  const IKyCaseMarketPower* GetMarketPower() const { return marketPower_.get(); }
  std::unique_ptr<IKyCaseUnitCommitment>& UnitCommitment() { return unitCommitment_; }
  // What the tools keep with the case between their runs (CaseToolTables.h; made on first
  // use, gone with the case).
  TCaseToolTables& ToolTables() const;
  // The OPF parameters of the case.
  TOPFParameters& OPFParameters() { return opfParameters_; }
  const TOPFParameters& OPFParameters() const { return opfParameters_; }
  // ---- END copy section ----

  // ==== State snapshots and the contingency set (PowerSystemStates.cpp) ====
  // ---- BEGIN states section ----
  // The case's contingency set (made on first use).
  TCTGSet& CTGSet();
  bool HasCTGSet() const { return ctgSet_ != nullptr; }
  // Takes the contingency set out of the case (the case then has none) and puts one back,
  // for a save that is to carry no contingencies.
  std::shared_ptr<TCTGSet> DetachCTGSet() { return std::move(ctgSet_); }
  void AttachCTGSet(std::shared_ptr<TCTGSet> set) { ctgSet_ = std::move(set); }
  // The first contingency whose description (GetDescription style 7, no type name) equals the
  // name without regard to case; null when none or when the case has no contingency set.
  TCtgRec* FindContingencyByDescription(std::string_view name) const;
  // The case information object: the case description and the case's counts and totals
  // (case/tools/CaseInformation.h); made when first asked for.
  TKyCaseInformation& CaseInformation();
  // The frozen copy of earlier results that the contingency set is compared against (null
  // when none). Setting one (or none) first unlinks the set's records from the one held
  // before, which is freed.
  TCTGSet* GetComparisonCTGSet() const { return compareSet_.get(); }
  void SetComparisonCTGSet(std::unique_ptr<TCTGSet> set);
  // Contingency actions whose amount names the expression follow its new name.
  void ModelExpressionRenamed(std::string_view oldName, std::string_view newName) override;
  // The contingency reference state (null when none).
  TSystemState* GetCTGReferenceState() const { return ctgReferenceState_.get(); }
  // Replaces the contingency reference state by a new snapshot (keeping MW transactions)
  // captured with refresh and the consolidation setting, and clears the contingency set's
  // reference-values mark.
  TSystemState& SetCTGReferenceState(bool consolidated);
  // The snapshot of the last successful solution that a restore brings back (null when
  // none); whatever solves the case afresh for its own purpose discards it first.
  TSystemState* GetLastSolutionState() const { return lastSolutionState_.get(); }
  void SetLastSolutionState(std::shared_ptr<TSystemState> state) { lastSolutionState_ = std::move(state); }
  void FreeLastSolutionState() { lastSolutionState_.reset(); }
  // The snapshot taken when the case entered Run mode (null when none).
  TSystemState* GetRunModeState() const { return runModeState_.get(); }
  void SetRunModeState(std::shared_ptr<TSystemState> state) { runModeState_ = std::move(state); }
  // The snapshot the OPF keeps: made, not captured, on the first ask after the case entered
  // Run mode, with a record for each element the case holds then (null outside Run mode); a
  // solve step that runs the OPF captures it first.
  TSystemState* OPFSnapshot();
  bool HasOPFSnapshot() const { return opfSnapshot_ != nullptr; }
  void FreeOPFSnapshot() { opfSnapshot_.reset(); }
  // The state before the first population with real-time data (null when none), kept for
  // any number of restores until it is cleared.
  TSystemState* GetPrePopulationState() const { return prePopulationState_.get(); }
  void SetPrePopulationState(std::shared_ptr<TSystemState> state) { prePopulationState_ = std::move(state); }
  // The last real-time step done: 0 nothing retrieved, 1 data retrieved, 2 data mapped,
  // 3 populated, 4 solved, 5 full case saved, 6 consolidated case saved.
  std::uint8_t GetRealTimeStep() const { return realTimeStep_; }
  void SetRealTimeStep(std::uint8_t step) { realTimeStep_ = step; }
  // Frees every snapshot the case holds (after an element was deleted).
  void FreeStateSnapshots();
  // The regulated bus a generator had before the topology was consolidated (null when
  // none is remembered).
  TBus* PreConsolidationRegBus(const TGen* gen) const;
  // Refills and factors the power flow Jacobian at the present voltages; the power flow
  // installs it (without it nothing happens).
  using TJacobianRefreshFunction = void (*)(TPowerSystem& ownerCase);
  void SetJacobianRefreshFunction(TJacobianRefreshFunction function) { jacobianRefresh_ = function; }
  void RefreshJacobian() {
    if (jacobianRefresh_) jacobianRefresh_(*this);
  }
  // After an element of the case was deleted: the snapshots and the violation list go (neither
  // may outlive an element it names). The case's delete operations call it.
  void CleanUpAfterDelete() {
    FreeStateSnapshots();
    FreeViolationList();
  }
  // ---- END states section ----

  // ==== The case's limit violation list (case/contingency/CaseViolationList.cpp) ====
  // Application codes of the list: 4 contingency analysis (contingency limits and the
  // screening against the reference state), 2 the OPF; others read the normal limits.
  struct TViolationCounts {
    int DisconnectedBuses = 0;
    int Interfaces = 0;
    int Buses = 0;
    int Branches = 0;
  };
  // Rebuilds the list from the present solution: the monitored branches, buses and
  // interfaces over their limit sets' limits (with the special monitoring list, or fast
  // monitoring mode 2, the monitoring verdicts decide which are monitored). In contingency
  // analysis the values are screened against the contingency set's reference values by the
  // base-case options, and disconnected buses are reported when the options ask.
  // SolutionValue is handed to the branch limit test; ContingencyRating makes every branch
  // use its limit set's contingency rating. Answers buses + branches + interfaces (the
  // disconnected buses not included).
  int BuildViolationList(int application, int solutionValue, int fastMonitoringMode,
                         TSpecialMonitoringList* specialMonitoring, TViolationCounts& counts,
                         bool contingencyRating);
  // A contingency-set violation collector (SetCTGViolationCollector): builds the list for
  // contingency analysis and hands its records over in Chain. Not installed by default.
  static bool CollectContingencyViolations(TPowerSystem& ps, TLimitViolChain& chain);
  // The list of the last build (an empty chain until then); a contingency record takes its
  // records with TCtgRec::TakeViolations.
  TLimitViolChain& ViolationList();
  // Inspection, for tests and diagnostics: the first record of the list, and the time of the
  // last build (seconds since the epoch; 0 after FreeViolationList).
  TLimitViol* FirstViolation() const;
  double ViolationListBuildTime() const;
  // True when some bus monitored for the application (the purpose of a solution: 1 power
  // flow, 2 and 3 OPF, 4 contingency analysis) is below its limit set's low-voltage suspect
  // cutoff: the solution may be a low-voltage one.
  bool AnyBusBelowLowVoltageCutoff(int application) const;
  // Frees every record of the list and clears the build time.
  void FreeViolationList();
  // A 32-bit count and that many records, appended to the case's list; the first record
  // read (null for none or a damaged stream, whose reason goes to ErrorText).
  TLimitViol* ReadViolations(TKyStream& stream, int fileVersion, std::string* errorText = nullptr);
  // The records from First on that name an element or a terminal (up to version 163
  // without the disconnected-bus kinds): their count as 32 bits, then the records.
  void WriteViolations(TKyStream& stream, int fileVersion, const TLimitViol* first) const;
  // Numbers the records 1, 2, 3 ... from First on.
  static void NumberViolations(TLimitViol* first);
  // Every record from First on points to its element in this case again.
  void RelinkViolations(TLimitViol* first);
  // The first record from First on whose terminal (or element) is the object; null when none.
  static TLimitViol* FindViolationOfElement(const TKyObject* element, TLimitViol* first);
  // The buses found below their low-voltage suspect cutoff by the last build.
  const std::vector<TBus*>& LowVoltageSuspects() const;
  void ClearLowVoltageSuspects();
  void AddLowVoltageSuspect(TBus* bus);

  // ==== Structure signatures (case/basecase/CaseSignatures.cpp) ====
  // Numbers that change whenever the set of buses, loads, generators, switched shunts or
  // branches changes (an element added, removed, renumbered or, for branches, given another
  // circuit). Elements count by their serial ids, so equal signatures mean the same live
  // elements. InServiceOnly sums only the branches in service; CountFlag has no effect on
  // the values.
  double BusSignature(bool countFlag = false, bool inServiceOnly = false) const;
  double LoadSignature(bool countFlag = false, bool inServiceOnly = false) const;
  double GenSignature(bool countFlag = false, bool inServiceOnly = false) const;
  double SwitchedShuntSignature(bool countFlag = false, bool inServiceOnly = false) const;
  double BranchSignature(bool countFlag = false, bool inServiceOnly = false) const;
  // The sum of the five.
  double StructureSignature() const;
  // Every AC branch keeps its present MW flow at its from bus, every interface its present
  // flow (contingent elements as the transfer tools count them) as its reference flow.
  void StoreReferenceFlows();

  // ==== Contingency reference, comparison and automation states
  //      (case/contingency/CTGReferenceStates.cpp) ====
  // Puts the contingency reference state back (when there is one) and solves the case with
  // the solution options' method through the installed contingency engine; the main window
  // is told to refresh. False with "The reference case did not converge." when the
  // solution fails.
  bool RestoreCTGReference(std::string& errorText);
  // The comparison set (SetComparisonCTGSet) becomes a copy of the contingency set with its
  // results; every contingency is linked to the copy's contingency of the same name.
  void KeepContingencyComparisonCopy();
  // Numbers every contingency's violations 1, 2, 3 ..., then the contingencies (before a
  // case file is written).
  void NumberContingencyViolations();
  // After a case file was read: every contingency enters its violations in the lists of
  // the elements they name again, in set order.
  void RelinkContingencyReferences();
  // Numbers the contingencies and sorts every element's list of contingency violations by
  // contingency.
  void SortContingencyReferenceLists();
  // The post power flow actions find their model criteria again by name.
  void RelinkPostPowerFlowActions();
  // The state the automation client's SaveState keeps and LoadState gives back. Without a
  // saved state LoadState changes nothing; a failure while it restores is logged.
  void SaveAutomationState();
  // Writes the saved state back (nothing without one); a failure is logged and its message
  // given in Error (when asked); false then.
  bool RestoreAutomationState(std::string* error = nullptr);
  TSystemState* GetAutomationState() const { return automationState_.get(); }

 protected:
  // ---- Group members (PowerSystemGroups.cpp) ----
  // ---- BEGIN group members ----
  std::vector<TArea*> areas_;
  std::vector<TZone*> zones_;
  std::unique_ptr<std::vector<TSubstation*>> sortedSubstationNames_;
  std::unique_ptr<std::vector<TArea*>> sortedAreaNames_;
  std::unique_ptr<std::vector<TZone*>> sortedZoneNames_;
  TSubstationList* substations_ = nullptr;  // owned; made on first use
  std::vector<TSuperArea*> superAreas_;     // owned
  bool groupTieListsValid_ = false;
  bool groupRelinkInProgress_ = false;
  // The remembered answer about deleting emptied substations: 0 none, 1 always yes,
  // 2 always no.
  std::uint8_t emptiedSubstationAnswer_ = 0;
  // ---- END group members ----

  // ---- Topology members (PowerSystemTopology.cpp) ----
  // ---- BEGIN topology members ----
  TTRLine* branchHead_ = nullptr;
  TTRLine* branchTail_ = nullptr;
  // BranchesInListOrder's array and whether it still holds the list.
  mutable std::vector<TTRLine*> branchArray_;
  mutable bool branchArrayValid_ = false;
  // TransformersInListOrder's array, whether it still holds the list's transformers, and
  // the transformer-data stamp it was made at.
  mutable std::vector<TTRLine*> transformerArray_;
  mutable bool transformerArrayValid_ = false;
  mutable std::uint64_t transformerArrayStamp_ = 0;
  // BranchEndsInListOrder's array, whether it still holds the list, the ends stamp and the
  // bus table it was made at.
  mutable std::vector<TBranchEnds> branchEnds_;
  mutable bool branchEndsValid_ = false;
  mutable std::uint64_t branchEndsStamp_ = 0;
  mutable std::vector<TBus*> branchEndsTable_;
  // How many times that array has been made (so that a record of one build tells it from a
  // later one made at the same stamp).
  mutable std::uint64_t branchEndsBuilds_ = 0;
  // Whether the connection lists were last built from the branch list as it stands, with no
  // removed branches, the connections stamp (TBus::ConnectionsStamp) they were left at and
  // the branches' ends stamp they were built at.
  bool connectionsOfList_ = false;
  std::uint64_t connectionsBuiltStamp_ = 0;
  std::uint64_t connectionsEndsStamp_ = 0;
  // Whether every branch's list number is its place in the list: set by the walks that
  // number them all, cleared with every change of the list.
  bool branchesNumbered_ = false;
  void BranchListChanged() {
    branchArrayValid_ = false;
    transformerArrayValid_ = false;
    branchEndsValid_ = false;
    branchesNumbered_ = false;
    connectionsOfList_ = false;
    ownerLinksMade_ = false;
  }
  std::array<TTRLine*, 2> removedBranchHeads_{};
  std::unique_ptr<TYBus> yBus_;
  std::uint8_t consolidationState_ = 0;
  std::int16_t consolidationLevel_ = 0;
  double lodfFlowMultiplier_ = 0;
  // Subnets, superbuses, removed buses and the saved originals; owned, made on first use.
  TConsolidationData* consolidation_ = nullptr;
  TConsolidationData& ConsolidationData();
  // The two steps of incremental topology processing; each answers how many subnets it
  // processed (with Log it writes its own line).
  int ExpandChangedSubnets(bool log);
  int ConsolidateExpandedSubnets(bool withContingencies, bool incremental, bool log);
  // Takes every bus that is not its own primary bus out of the bus table.
  void CompactBusTable();
  // While consolidated, before the external system goes: every bus consolidation set aside
  // takes the external mark of its primary bus; those of external superbuses leave the
  // set-aside list (into Gone, for the caller to free), and what was saved of the external
  // buses and their devices is forgotten, so that expansion brings none of it back.
  void TakeSetAsideExternalBuses(std::vector<TBus*>& gone);
  // Every generator regulating a bus that is not its own primary bus regulates the primary.
  void RegulatePrimaryBuses();
  // After a consolidation or expansion: the islands and slack buses again, then the Y-bus
  // and the Jacobian structure.
  void RebuildSolutionSetUp();
  // ---- END topology members ----

  // ---- DC members (PowerSystemDC.cpp) ----
  // ---- BEGIN DC members ----
  std::vector<TDCLine*> dcLines_;  // owned
  // Owned. Held by a shared pointer so that its type may stay incomplete here.
  std::shared_ptr<TMTDCList> mtdc_;
  bool tsValuesShown_ = false;
  // The connection records of every DC line and multi-terminal DC record.
  void AddDCConnections();
  // The tie elements of DC lines, multi-terminal DC converters and lines.
  void RelinkDCTies(bool areas, bool zones);
  void RegisterDCLineTies(TDCLine* line);
  void UnregisterDCLineTies(TDCLine* line);
  // Consolidation moves every DC line to the primary buses (remembering its terminals);
  // expansion gives them back. The AC branches at converter buses stay explicit.
  void ConsolidateDCLines();
  void MarkBranchesAtConvertersExplicit();
  void ExpandDCLines();
  // Frees every DC line and record (the case's destructor).
  void FreeDCElements();
  // ---- END DC members ----
  // ---- Island and solution members (PowerSystemIslands.cpp, PowerSystemSolution.cpp) ----
  // ---- BEGIN solution members ----
  TIsland* islandHead_ = nullptr;
  int islandCount_ = 0;
  // The branch-ends array the islands were last formed over (its build), and the ends stamp
  // then; build 0 when the islands were cleared or formed otherwise since.
  std::uint64_t islandsFormedEndsBuild_ = 0;
  std::uint64_t islandsFormedEndsStamp_ = 0;
  std::unique_ptr<TBusJacobianMatrix> jacobian_;
  std::unique_ptr<TSparMat> bpMatrix_;
  std::unique_ptr<TSparMat> bppMatrix_;
  bool phaseShifterAngleRows_ = false;
  std::unique_ptr<TSolutionData> solution_;
  TMismatchFunction mismatchFunction_ = nullptr;
  bool angleCheck_ = true;
  bool scopfActive_ = false;
  int scopfIterations_ = 0;
  // The zero-impedance branches of the last group build with their status then, newest
  // first.
  struct TZBRLine {
    TTRLine* Branch = nullptr;
    std::uint8_t Status = 0;
  };
  std::vector<TZBRLine> zbrLines_;
  std::uint64_t zbrGroupChanges_ = 0;
  bool zbrGroupsJoinBuses_ = false;
  bool zbrGroupsBuilt_ = false;
  // Appends an island to the island list.
  void AppendIsland(TIsland* island);
  // The user's slack buses that may become island slacks now.
  std::vector<TBus*> SlackCandidates() const;
  // Labels every bus with its island and makes the islands: one for each candidate and one
  // for each other connected set (only one without AllowMultIslands). Over representatives:
  // only representative buses join islands; the others follow theirs.
  void FormIslands(const std::vector<TBus*>& candidates, bool overRepresentatives);
  // Makes the islands of the record's labelling again (the candidates made slack as
  // FormIslands makes them); false, changing nothing, when the record does not fit the case.
  bool AdoptFormedIslands(const TFormedIslands& formed, const std::vector<TBus*>& candidates);
  // Keeps what FormIslands and the devices' walk made in the record.
  void KeepFormedIslands(TFormedIslands& formed, const std::vector<TBus*>& candidates) const;
  // ---- END solution members ----

  // ---- Composite branch members (PowerSystemCompositeBranches.cpp) ----
  std::vector<std::unique_ptr<T3WXFormer>> threeWindingXFs_;
  std::uint8_t threeWindingUpdateCounter_ = 0;
  TCreatedParts lastCreatedParts_;
  TMSLine* msLineHead_ = nullptr;
  int msLineCount_ = 0;
  TNewBusVoltageEstimator newBusEstimator_ = nullptr;

  // ---- Interface members (PowerSystemInterfaces.cpp) ----
  // Owned, made on first use. Held by a shared pointer so that its type may stay incomplete.
  std::shared_ptr<TInterfaceData> interfaceData_;
  std::string interfaceNamePrefix_;
  TInterfaceData& InterfaceData() const;

  // ---- Renumbering members (PowerSystemRenumbering.cpp) ----
  std::shared_ptr<TBusNumberSwapList> busSwapList_;
  std::shared_ptr<TBusGroupSwapList> groupSwapList_;

  // ---- Transient-stability members (PowerSystemTSModels.cpp) ----
  // Made on first use; a shared pointer so that its type may stay incomplete here.
  mutable std::shared_ptr<TTSSolution> tsSolution_;
  TTSLoadModelListsHolder systemTSLoadModels_;

 private:
  void FreeSortedNameLists();
  // Sorted bus-name list helpers.
  int LowerBoundInSortedBusNames(std::string_view key) const;

  std::string modelName_;
  std::unique_ptr<TApplicationList> applications_;
  std::vector<TBus*> buses_;
  std::vector<TGen*> gens_;
  std::vector<TBus*> markedBuses_;
  // Owned. Held by a shared pointer so that its type may stay incomplete here.
  std::shared_ptr<TXFCorrectionList> xfCorrections_;
  std::unique_ptr<std::vector<TBus*>> sortedBusNames_;
  bool nameListsEnabled_ = false;
  std::uint8_t modelMode_ = KyModelModePresent;
  std::string creatorVersion_;
  std::string buildDateText_;
  std::vector<std::string> description_;
  int titleLineCount_ = 0;
  TUserNameAndPW identification_;
  std::time_t lastModified_ = 0;
  // The same moment as a date-time (to the millisecond), compared with the mismatch time.
  double lastChangeTime_ = 0;
  int areaMoveAnswer_ = 6;  // Yes
  int zoneMoveAnswer_ = 6;  // Yes
  TKyFuelCostRescaleAnswer fuelCostRescaleAnswer_ = TKyFuelCostRescaleAnswer::Ask;
  int runBranchDialogPage_ = 0;
  bool islandRecheckNeeded_ = false;
  // Limit sets (PowerSystemLimitSets.cpp); slack buses and owners (BusLimits.cpp).
  std::vector<std::unique_ptr<TLimitSet>> limitSets_;
  // Injection groups and the linear injections (PowerSystemInjectionGroups.cpp).
  std::vector<std::unique_ptr<TInjectionGroup>> injectionGroups_;
  std::vector<double> linearInjections_;
  // FACTS devices (PowerSystemFacts.cpp).
  std::vector<std::unique_ptr<TFactsDevice>> factsDevices_;
  // Load schedules (PowerSystemSchedules.cpp); made on first use.
  mutable std::shared_ptr<TScheduleList> schedules_;
  // Time-step schedules, subscriptions and time points (PowerSystemTimeSchedules.cpp).
  mutable std::shared_ptr<TTSScheduleList> timeSchedules_;
  mutable std::shared_ptr<TSchedSubscriptionList> schedSubscriptions_;
  std::shared_ptr<TKyOPFTimePointList> timePointList_;
  std::uint8_t formMode_ = 100;
  // MW transactions, the newest first (PowerSystemTransactions.cpp).
  std::vector<std::unique_ptr<TMWTransaction>> mwTransactions_;
  // The transactions forget an area that leaves the case.
  void ForgetAreaInTransactions(const TArea* area);
  bool limitSettingsChanged_ = false;
  bool topologyChanged_ = false;
  bool ownersChanged_ = false;
  bool ownerLinksDeferred_ = false;
  // Whether the owners' lists were made since the last change of an element list, and the
  // ownership stamp then (see OwnerLinksCurrent).
  bool ownerLinksMade_ = false;
  std::uint64_t ownerLinksStamp_ = 0;
  // A device chain, a bus or branch table or a terminal changed: the area, zone and owner
  // links are stale.
  void ElementListsChanged() {
    groupTieListsValid_ = false;
    ownerLinksMade_ = false;
  }
  bool stabilityPlotsChanged_ = false;
  bool derivedBusDataComputed_ = true;
  int substationCreateAnswer_ = 0;
  int substationRenameAnswer_ = 0;
  std::vector<TBus*> slackBuses_;
  // Owned. Held by a shared pointer so that its type may stay incomplete here.
  std::shared_ptr<TOwnersList> owners_;
  // Bus hubs and transmission corridors (PowerSystemHubs.cpp); owned like the owners.
  std::shared_ptr<TBusHubList> busHubs_;
  std::shared_ptr<TTransmissionCorridorList> corridors_;
  TTransferPTDFFunction transferPTDFs_;
  std::vector<TTRLine*> lodfMatrixProcessed_;
  std::vector<TTRLine*> lodfMatrixMonitored_;
  TLastTLRFlowgate lastTLRFlowgate_;
  TLastSensitivityElement lastSensitivityElement_;
  bool voltageControlChanged_ = false;
  bool regulationChanged_ = false;
  bool genRegulationOff_ = false;
  std::int16_t sysFreqModel_ = 0;
  bool lineDropCompOff_ = false;
  TVoltageSensitivityFunction voltageSensitivity_ = nullptr;
  std::vector<std::array<double, 2>> shuntTotals_;
  bool keepShuntTotals_ = false;
  // Controls (PowerSystemControls.cpp).
  bool shuntMovePending_ = false;
  int lpTableauRows_ = 0;
  TTapSensitivityFunction tapSensitivity_ = nullptr;
  // Solve services (PowerSystemSolveServices.cpp).
  int solutionStatus_ = 0;
  int solutionIterations_ = 0;
  bool solutionInProgress_ = false;
  bool contingencyInProgress_ = false;
  std::string caseFileName_;
  bool solvedWithoutIteration_ = false;
  bool interchangeControlRun_ = false;
  bool startValuesEstimated_ = false;
  bool lossFractionsOwed_ = false;
  bool changeMarksNoted_ = true;
  // Whether a mark may be set on an object the lists below leave out; else each marked
  // branch with its list number and each marked bus with its table position when marked.
  bool changeMarksUnlisted_ = true;
  std::vector<std::pair<std::int32_t, TTRLine*>> changeMarkedBranches_;
  std::vector<std::pair<std::int32_t, TBus*>> changeMarkedBuses_;
  bool restoreMarksAll_ = true;
  bool restoreMarksPaused_ = false;
  std::uint64_t restoreMarksOwner_ = 0;
  std::vector<TBusLoad*> writtenLoads_;
  std::vector<TTRLine*> writtenBranches_;
  std::vector<TSwitchedSHunt*> writtenShunts_;
  bool controlCountersNoted_ = true;
  // Whether a rectangular step left bus angles to be worked out (SettleAngles).
  bool anglesPending_ = false;
  std::unique_ptr<std::vector<TAccumulatedSlackErrorGen>> slackErrors_;
  // State snapshots and the contingency set (PowerSystemStates.cpp); shared pointers so
  // that their types may stay incomplete here.
  std::shared_ptr<TCTGSet> ctgSet_;
  std::shared_ptr<TKyCaseInformation> caseInformation_;
  std::shared_ptr<TCTGSet> compareSet_;
  bool branchFlowsValid_ = false;
  std::vector<TBus*> shuntRegulatedBuses_;
  bool atcSpecialBaseDispatchActive_ = false;
  // Each marked bus with the bus of a shunt that marked it.
  std::vector<std::pair<TBus*, TBus*>> shuntRegulators_;
  std::unique_ptr<IKyFaultSolver> faultSolver_;
  TFaultCaseSettings faultSettings_;
  mutable std::unique_ptr<TSCMutualImpList> mutualImpedances_;
  std::shared_ptr<TSystemState> ctgReferenceState_;
  std::shared_ptr<TSystemState> lastSolutionState_;
  std::shared_ptr<TSystemState> runModeState_;
  std::shared_ptr<TSystemState> opfSnapshot_;
  std::shared_ptr<TSystemState> prePopulationState_;
  std::uint8_t realTimeStep_ = 0;
  // The automation client's saved state and the case's violation list (case/contingency);
  // shared pointers so that their types may stay incomplete here.
  std::shared_ptr<TSystemState> automationState_;
  mutable std::shared_ptr<TCaseViolationList> violationList_;
  TJacobianRefreshFunction jacobianRefresh_ = nullptr;
  // Whole-case copy (CaseCopyTo.cpp).
  TPowerSystem* twinSource_ = nullptr;
  TPowerSystem* twinCopy_ = nullptr;
  TOPFParameters opfParameters_;
  TEvent* eventChain_ = nullptr;
  // Connection status records and bus data keys (PowerSystemOperations.cpp); made on first
  // use, shared pointers so that their types may stay incomplete here.
  std::shared_ptr<TConnStatusList> connStatus_;
  std::shared_ptr<TBusDataKeyList> busDataKeys_;
  std::shared_ptr<TOPFSolutionSummary> opfSummary_;
  std::unique_ptr<IKyCaseOPFState> opfState_;
  std::unique_ptr<IKyCaseMarketPower> marketPower_;
  std::unique_ptr<IKyCaseUnitCommitment> unitCommitment_;
  mutable std::unique_ptr<TCaseToolTables> toolTables_;
  int lastSplitBus_ = 0;
  struct TCombinedShunts {
    TBus* Bus = nullptr;
    std::vector<TSwitchedSHunt*> Original;
    TSwitchedSHunt* Combined = nullptr;
  };
  std::vector<TCombinedShunts> combinedShunts_;
  TTimedValueChange* timedChanges_ = nullptr;
  // Both sides of the pair forget each other (the destructor).
  void DropTwins();
  // While set, deletions leave the case-wide passes over every bus (solution links between
  // buses, island member lists) to the bulk operation, which does them once at its end.
  bool bulkDeletion_ = false;
  bool loadMarking_ = true;
  // What a bulk deletion freed, for the groups to forget in one pass at its end.
  std::vector<const TKyObject*> bulkGone_;

 public:
  // Branch lengths of a file that did not say its unit: when lengths are shown in
  // kilometres and a branch has a length, asks through the message sink whether they are
  // kilometres (default Yes), and on Yes stores them in miles. True when it converted
  // (PowerSystemLineLengths.cpp).
  bool AskLineLengthUnits();

 private:
  // The records beside the elements (OPF state, fault solver, timed events and changes,
  // connection status records, bus data keys, FACTS devices, slack errors) let go of an
  // object about to be freed (PowerSystemRecordReferences.cpp).
  void ForgetInCaseRecords(TKyObject* object);
};

}  // namespace ky
