// The records that hold contingency actions: the global actions every contingency applies
// (TCTGRecNaked), named reusable blocks of actions (TCTGElementBlock) and the contingency
// record (TCtgRec) with its per-contingency options and the results of its last solution.
// The case's contingency set owns them (case/CTGSet.h).
//
// A record expands into the flat list of actions it applies: its own actions with each
// block call replaced by the block's actions, then the global actions. Actions whose object
// is deleted become unlinked (kind 10, their text kept) and link again when an object of that
// identity appears; block calls follow blocks by exact name.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGViolationServices.h"
#include "case/contingency/LimitViol.h"
#include "objects/KyDataObject.h"

namespace ky {

class IKyLogSink;
class TCTGElementBlock;
class TCTGSet;
class TSubDataLineSource;
class TCTGSpecialLimitMonitoringList;
class TWhatOccurredDuringCTGRecList;
class TGen;
class TKyStream;
class TPowerSystem;
class TBus;
class TTRLine;
class TViolationCTG;

// File versions from which the records grow.
inline constexpr int KyCtgRecLoadLostVersion = 88;
inline constexpr int KyCtgRecDisconnectedVersion = 163;
inline constexpr int KyCtgRecGenLostVersion = 171;
inline constexpr int KyCtgRecDataObjectVersion = 173;
inline constexpr int KyCtgRecExceptionsVersion = 201;
inline constexpr int KyCtgRecFileNameVersion = 224;

// Not-set values of the result extremes.
inline constexpr float KyCtgNotSet = -9999.9F;

// The actions a record applies, each with the criteria and status that decide it.
struct TCTGExpandedActions {
  std::vector<TCTGElement*> Actions;
  std::vector<TKyObject*> Criteria;
  std::vector<std::uint8_t> Status;
};

class TCTGRecNaked : public TKyDataObject {
 public:
  explicit TCTGRecNaked(TPowerSystem* ps,
                        TCTGElementClassKind kind = TCTGElementClassKind::Global);
  ~TCTGRecNaked() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

  TCTGElementList& Actions() { return actions_; }
  const TCTGElementList& Actions() const { return actions_; }
  TPowerSystem* GetCase() const { return actions_.GetCase(); }
  // The contingency set of the record's case; null without a case.
  TCTGSet* Set() const;
  bool Skip = false;

  // Copies the skip flag and the actions (not those made from breaker-isolation actions).
  virtual void Assign(const TCTGRecNaked& source);

  // ---- Native case file ----
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // Reads the record SaveToStream writes; false with the reason.
  virtual bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

  // ---- SUBDATA blocks of auxiliary files (CTGAuxBlocks.cpp) ----
  // 0 write with every record, 1 leave out (the writer may ask for it).
  virtual int SubDataWriteMode(const TKyObjectClass& cls) const;
  // The block's lines, opening and closing lines included; none for a block not written.
  virtual std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter, int indent) const;
  // Reads the block after its opening line up to its closing line; false for a block the
  // record does not read. Warnings go to Log (none: no messages).
  virtual bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter, IKyLogSink* log);

  // ---- Following the case's objects ----
  // The object (or model criteria) goes away: actions on it become unlinked with their
  // text. True when an action became unlinked.
  virtual bool ReleaseReference(const TKyObject* object);
  // Unlinked actions parse their text again (restricted to NewObject when given, and then
  // only those whose kind word fits its class). True when one linked.
  bool RelinkUnlinkedActions(TKyObject* newObject);
  bool HasUnlinkedActions() const { return actions_.CountKind(ctg_kind::Unlinked) > 0; }
  bool ReferencesObject(const TKyObject* object) const;
  // Every action points at the objects of the same keys in another copy of the case (block
  // calls at that copy's blocks), keeping its own links; RestoreLinks gives them back. The
  // record stays in its own case's set.
  void RelinkToCase(TPowerSystem& ps);
  void RestoreLinks();
  // Block calls without a block whose text is the block's name exactly get the block.
  void AttachBlock(TCTGElementBlock* block);
  // Block calls of the block keep its name as their text.
  void DetachBlock(TCTGElementBlock* block);

  // ---- Expansion ----
  // The record's actions (block calls replaced, NEVER and skipped blocks left out), then,
  // with a case, the global actions of its set.
  void ExpandActions(TCTGExpandedActions& out, TPowerSystem* ps) const;
  void CollectActions(TCTGExpandedActions& out, const TCTGElement* override) const;

  bool HasActions() const { return actions_.Count() > 0; }
  bool HasOpenCBSAction() const;

  // ---- Applying and solving ----
  // Applies the actions to the case solution group by solution group and solves after each
  // (through the installed contingency engine; false without one or without a case); a
  // contingency record first prepares its post-contingency state (its auxiliary file,
  // generator settings, solution option overrides).
  // Kind: the caller kind (4 contingency analysis, 5 PV, 6 QV, 7 transfer capability, 26 a
  // PV-type study, or the power flow's own kind for the post power flow actions). PassFlag
  // is handed to every solution; KeepFlag is not used. Iterations: the last solution's.
  // True when the last solution that ran converged (or none was needed).
  virtual bool ApplyAndSolve(int kind, TPowerSystem* ps, bool passFlag, bool keepFlag, int& iterations);
  // The background tint of the container's log lines (a colour 0x00BBGGRR), that of its
  // action class.
  std::int32_t GetLogTint() const;
  void SetApplied(std::uint8_t value);
  // Every action without a comment gets its grid text as comment.
  void FillBlankComments();
  bool ContainsInterfaceAction() const;
  // An action on an injection group, or on an interface with injection-group elements.
  bool NeedsInjectionGroupDefinitions() const;
  // Exactly the branch actions that open Open's branches and close Close's (in any order).
  bool HasExactlyBranchActions(const std::vector<TTRLine*>& open, const std::vector<TTRLine*>& close) const;
  void AddBranchActions(const std::vector<TTRLine*>& open, const std::vector<TTRLine*>& close);
  // The objects of the class the actions name (through block calls; the devices of the
  // class at the bus of a generator, load or shunt amount action), each once, those that
  // meet Filter when one is given.
  std::vector<TKyObject*> GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter) const;
  // A filter of another type is met when an action's object meets it (never while the
  // actions' links belong to a worker).
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  // The generators whose output the record's expanded actions change (amount actions on
  // generators, other than voltage, and the generators of injection groups changed or set).
  std::vector<TGen*> ChangedGenerators(TPowerSystem& ps) const;

 protected:
  // False while another thread owns the actions' links (a run's worker may point them at
  // its private copy's objects).
  virtual bool ActionLinksReadable() const { return true; }
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TCTGElementList actions_;
};

class TCTGElementBlock : public TCTGRecNaked {
 public:
  TCTGElementBlock(std::string_view name, TPowerSystem* ps,
                   TCTGElementClassKind kind = TCTGElementClassKind::Block);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::string whoAmI(int style, int width) const override;

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  void Assign(const TCTGRecNaked& source) override;
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText) override;
  // The block's name field typed by the user (UserEdit) or read from a file: a blank text
  // changes nothing; a user's name of another block is refused with a message.
  virtual void PutLabel(std::string_view text, bool userEdit);
  // The block of its own name in the case's block list.
  TCTGElementBlock* FindSelfInCase(TPowerSystem& ps) const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  std::string name_;
};

// One violation a contingency's solution left. Kind: 0 branch loading, 1 low voltage, 2
// high voltage, 3 interface loading.
struct TCtgViolation {
  std::uint8_t Kind = 0;
  std::int32_t Bus = 0;  // the bus, or the from bus of a branch
  std::int32_t ToBus = 0;
  std::string Circuit;
  double Value = 0;  // per unit voltage, or percent loading
  double Limit = 0;
  // False for a violation a filter took out of the counts.
  bool Counted = true;
  // Branches: 1 when the flow goes from the from bus to the to bus, -1 the other way, 0
  // unknown.
  std::int8_t Direction = 0;
  // The transfer's distribution factors on the element without and with the contingency,
  // once computed.
  bool HasPTDF = false;
  float PTDF = 0;
  float OTDF = 0;
};

// Opaque PV and QV results a contingency may keep.
class TPVQVData {
 public:
  virtual ~TPVQVData() = default;
};

class TCtgRec : public TCTGElementBlock {
 public:
  explicit TCtgRec(std::string_view name, TPowerSystem* ps = nullptr);
  ~TCtgRec() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // Violations of the chosen kinds by the counts of the last solution.
  int CountViolations(bool branch, bool interface, bool disconnected, bool voltage) const;

  void Assign(const TCTGRecNaked& source) override;
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText) override;
  bool ReleaseReference(const TKyObject* object) override;
  // The contingency's name typed by the user or read: a change of letter case is taken; the
  // name of another contingency typed by the user is refused with a message.
  void PutLabel(std::string_view text, bool userEdit) override;

  // Opens the branch (or closes it).
  void AddBranchAction(TTRLine& branch, bool open);

  int SubDataWriteMode(const TKyObjectClass& cls) const override;
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter, int indent) const override;
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter, IKyLogSink* log) override;
  // The older results block: counts, then one line per violation of kinds 0 to 4 (limit and
  // value as shown), "NONE" without any; the caller writes the closing line.
  std::vector<std::string> WriteResultsBlock(int indent) const;
  // Reads it up to "END" or "</SUBDATA>"; WithinSubData: the caller adds the counts to the
  // set's total once itself.
  void ReadResultsBlock(TPowerSystem& ps, TSubDataLineSource& source, bool withinSubData);
  // A base change keeps the lost MW and every action's absolute MW.
  void RescaleMW(double oldBase, double newBase);

  // ---- Results ----
  bool GetSkip() const { return Skip; }
  void SetSkip(bool value) { Skip = value; }
  bool GetProcessed() const { return Processed; }
  void SetProcessed(bool value) { Processed = value; }
  bool GetSolved() const { return Solved; }
  void SetSolved(bool value) { Solved = value; }
  // The 1-based position in the set.
  int GetNumber() const { return Position; }
  void SetNumber(int number) { Position = number; }
  // The worker that solved it (1 or 2; 0 serial or not solved).
  int GetWorkerNumber() const { return SolvingWorker; }
  void SetWorkerNumber(int number) { SolvingWorker = static_cast<std::uint8_t>(number); }
  const std::vector<TCtgViolation>& Violations() const { return violations_; }
  void SetViolations(std::vector<TCtgViolation> violations) { violations_ = std::move(violations); }
  std::vector<TCtgViolation>& MutableViolations() { return violations_; }
  int CountBranchViolations() const;
  int CountInterfaceViolations() const;
  int CountBusViolations() const;
  void ClearResults();
  // ---- A record a parallel run's worker holds ----
  // From the run's start until its worker has finished it, only that worker touches the
  // record's results and its actions' links; every other thread then sees the record as
  // not yet solved (its grid text, the set's violation totals, the overview's bins, the
  // grids that follow it). Held before the workers start; the worker lets go once the
  // record is done, and the run lets go of any record a stopped worker left.
  void HoldForWorker() { heldForWorker_.store(true, std::memory_order_release); }
  void ReleaseFromWorker() { heldForWorker_.store(false, std::memory_order_release); }
  bool HeldForWorker() const { return heldForWorker_.load(std::memory_order_acquire); }
  bool ActionLinksReadable() const override { return !HeldForWorker(); }
  // The entries a held record makes for its violations while it is solved on the case itself
  // wait beside the record, so that the elements' lists (which the main thread reads) are
  // not written meanwhile; once the workers have ended, the run enters them in the
  // elements' lists, each list kept in contingency order.
  void EnterWaitingViolationEntries();

  std::vector<std::string> WhatOccurred;
  // The entries of WhatOccurred as objects (TWhatOccurredDuringCTGRecList::Of).
  std::unique_ptr<TWhatOccurredDuringCTGRecList> WhatOccurredLog;
  float MaxBranchLoading = KyCtgNotSet, MinVolt = KyCtgNotSet, MaxVolt = KyCtgNotSet;
  float MaxdVdQ = KyCtgNotSet, MindVdQ = -KyCtgNotSet, MaxInterfaceLoading = KyCtgNotSet;
  std::unique_ptr<TPVQVData> PVQVData;
  bool PVCritical = false, QVAutoplot = false;
  std::int32_t NIterations = 0;
  float LoadMWLost = 0, GenMWLost = 0;
  std::string SolutionOptionNames, SolutionOptionValues;
  std::string CtgFileName;
  bool IgnoreSolutionOptions = false;
  std::int32_t Position = 0;
  std::array<std::uint8_t, 10> Reserved{};
  std::uint8_t IslandingState = 0;
  bool Processed = false, Solved = false;
  std::uint8_t SolvingWorker = 0;
  std::int32_t NVoltViol = 0, NDisconnectedViol = 0, NBranchViol = 0, NInterfaceViol = 0;
  std::array<std::int32_t, 3> FurtherCounters{};
  std::int32_t NDeadBus = 0;
  float RankValue0 = 0, RankValue1 = 0;
  std::uint8_t UseMonitoringExceptions = 0;
  std::vector<TTRLine*> Branches;

  // ---- The linear model of the last linear evaluation (the sensitivity tools fill it) ----
  // Branches above holds the switched branches; beside them the buses the contingency cuts
  // off, the branches whose status it changes (those of the lost buses included) and, after
  // an evaluation with an effect, the flow change (per unit) its injection changes cause on
  // each entry of the monitoring list used, in its order. IslandingState (1 it isolates
  // buses, 2 it does not) holds for the topology signature IslandingKey.
  std::vector<TBus*> IsolatedBuses;
  std::vector<TTRLine*> StatusChangedBranches;
  std::unique_ptr<std::vector<float>> InjectionChangeFlows;
  double IslandingKey = 0;

  // ---- Limit violations of the last solution (CTGRecordViolations.cpp) ----
  // The record's own chain of violations, their positions (the per-element lists keep
  // them), the record compared against and its violations that found no partner here.
  TLimitViolChain ViolationChain;
  std::vector<TLimitViol*> ViolationIndex;
  TCtgRec* CompareRecord = nullptr;
  std::vector<TLimitViol*> NewInComparison;
  // Monitoring exceptions (created when first set) and whether they changed since they
  // were last applied to the violations.
  std::unique_ptr<TCTGSpecialLimitMonitoringList> Exceptions;
  bool ExceptionsChanged = false;
  TCTGSpecialLimitMonitoringList& MonitoringExceptions();

  // Takes over the case's present violations (the case's chain is emptied), adds those the
  // open case's security-constrained OPF insists on (Run mode, LP variables, not DC), applies the
  // monitoring exceptions, recounts, enters every violation in its element's list and adds
  // the counts to the set's total (the counts it held before are taken off first). Taken
  // on a worker's copy of the case, the entries go to the copy's elements and the
  // violations then point at the main case's.
  void TakeViolations(TPowerSystem& ps, TLimitViolChain& caseViolations);
  // After the contingency was solved: NDeadBus counts the buses it cut off, those the linear
  // model found isolated, or (Linear off) the buses of the solved case that are disconnected
  // while the set's reference state had them energized (all disconnected ones without a
  // reference).
  void NoteIsolatedDevices(const TPowerSystem& ps, bool linear);
  // A violation the security-constrained OPF insists on (branch or interface) for this
  // contingency: made from the element's present flow and limit when the record has none on
  // it, and flagged.
  using TMustInclude = TCTGMustInclude;
  void AddMustIncludeViolations(TPowerSystem& ps, const std::vector<TMustInclude>& list);
  // Enters every violation in its element's list. With the case whose optimal power flow
  // holds LP variables, in Run mode, the entries of elements the OPF enforces become OPF
  // candidates and keep their sensitivities (without a case only the entries are made).
  void RegisterViolations(TPowerSystem* opfCase = nullptr);
  void UnregisterViolations();
  // Takes the violation's entry out of its element's list (the record keeps the violation).
  void UnregisterViolation(const TLimitViol& violation);
  void IndexViolations();
  // Frees the violations (taken out of the elements' lists first) and their counts.
  void FreeViolations();
  // Recounts the violations by kind (excluded and inactive ones not counted).
  void CountLimitViolations();
  void MatchComparisonViolations();
  void ApplyMonitoringExceptions();

  // ---- Filters and summaries of the stored violations (CTGRecordFilters.cpp) ----
  // Re-tests every violation against the present limits, limit monitoring and base-case
  // rules, switching it between its active and inactive kind; recounts (include-always
  // counts in FurtherCounters: voltage, branch, interface) and moves the set's total by
  // the change.
  void RefilterViolations(TPowerSystem& ps);
  // Branch and interface violations whose known OTDF is below the cutoff become inactive;
  // answers how many (the counts and the set's total drop by them).
  int FilterViolationsByOTDF(float cutoff);
  // The worst values the contingency grid shows (-1 where none; the most negative dV/dQ 0).
  void RecomputeViolationSummaries();
  void RecomputeDVDQSummaries();
  // Frees the first violation on the element (its entry in the element's list goes, the
  // counts, the set's total and the worst values are taken again); false when there is none.
  bool RemoveViolationOfElement(const TKyObject* element);
  // Over the branch and interface violations: the percent loadings above their limit-set
  // percentages, summed, and the same weighted by the ratings (display units).
  double AggrPercentOverload() const;
  double AggrMVAOverload() const;
  // The sorted, distinct area, zone or owner names (location 1: numbers) of the elements
  // of the record's actions, joined with ", "; empty for other fields.
  std::string ElementGroupNames(int location, std::uint16_t fieldType) const;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  std::vector<TCtgViolation> violations_;
  std::atomic<bool> heldForWorker_{false};
  std::vector<std::unique_ptr<TViolationCTG>> waitingEntries_;
};

// The case's one container of the actions the power flow applies after every converged
// solution outside the DC approximation. Running is set while they are applied and solved,
// so that the solutions they cause do not apply them again.
class TPostPowerFlowSolutionActions : public TCTGRecNaked {
 public:
  explicit TPostPowerFlowSolutionActions(TPowerSystem* ps)
      : TCTGRecNaked(ps, TCTGElementClassKind::PostPowerFlow) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  bool Running = false;
};

class TCTGElementBlockList {
 public:
  int Count() const { return static_cast<int>(blocks_.size()); }
  TCTGElementBlock* Get(int index) const { return blocks_[static_cast<std::size_t>(index)].get(); }
  void Clear() { blocks_.clear(); }
  // Appends the block and attaches it to the calls of the case's set; -1 for none.
  int AddBlock(std::unique_ptr<TCTGElementBlock> block);
  // Detaches the block's calls (they keep its name) and frees it.
  void RemoveBlock(TCTGElementBlock* block);
  // Trimmed, any letter case; null when none.
  TCTGElementBlock* FindBlockByName(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<TCTGElementBlock>> blocks_;
};

// The OTDF and PTDF of the present transfer on an element under a contingency; false when
// they cannot be computed. The transfer tools provide it.
using TCTGElementTransferFactors = bool (*)(TPowerSystem& ps, TCtgRec& contingency, TKyObject* element,
                                            float& otdf, float& ptdf);
// Fills the PTDF and OTDF of every stored branch and interface violation of every
// contingency (branches only with a known direction, both negated for the reverse one);
// Progress, when given, hears how many entries of the total are done.
void DetermineViolationSensitivities(TPowerSystem& ps, TCTGElementTransferFactors factors,
                                     const std::function<void(int done, int total)>& progress);

// Each action whose criteria name is not blank gets the case's model filter of that name,
// else its model condition; without either the trimmed name stays unlinked.
void RelinkPostPowerFlowCriteria(TCTGRecNaked& actions);

// ---- SUBDATA block types of the records ----
const TKyObjectClass& CTGElementBlockClass();        // "CTGElement": replaces the actions
const TKyObjectClass& CTGElementAppendBlockClass();  // "CTGElementAppend": appends
const TKyObjectClass& CTGSolutionOptionsBlockClass();  // "Tes_Solution_Options"
// The block types of the action records; with Contingency also the results, solution
// options, what occurred and monitoring exceptions.
std::vector<const TKyObjectClass*> CTGRecordSubDataClasses(bool contingency);
// Whether result blocks also hold the inactive violations (off at start-up).
bool GetSaveInactiveViolations();
void SetSaveInactiveViolations(bool value);
// Whether the actions travel as DATA rows of their own type (off at start-up): a record's
// action block is then written only when one of its actions has make-up power sources,
// which a row cannot carry.
bool GetActionsWrittenAsRows();
void SetActionsWrittenAsRows(bool value);
// Whether the record's actions can be written as DATA rows (none has make-up sources).
bool ActionsFitRows(const TCTGRecNaked& record);

// ---- Names and copies ----

// A new record of the class of Record in the case (empty name), assigned from it.
std::unique_ptr<TCTGRecNaked> CloneRecord(const TCTGRecNaked& record, TPowerSystem& ps);
// Clears the list and appends a clone of each of Source's blocks.
void AssignBlocksFrom(TCTGElementBlockList& list, const TCTGElementBlockList& source, TPowerSystem& ps);
// Moves out of the list every action whose objects carry labels (reversed order).
std::vector<std::unique_ptr<TCTGElement>> SplitOffLabelled(TPowerSystem& ps, TCTGElementList& list);

// A copy of the record named "<name>- Copy (n)" with the smallest free n, right after it.
TCtgRec* CopyContingency(TPowerSystem& ps, const TCtgRec& record);
// A new contingency "<first> + <second>" at the end with the actions of both.
TCtgRec* CombineContingencies(TPowerSystem& ps, const TCtgRec& first, const TCtgRec& second);

// ---- Names from outaged elements ----

class TGen;
// The name of the generators' and branches' parts, joined with "&". Bus style 0 numbers, 1
// names, 2 both; NearBuses (may be empty) decides which terminal of each branch comes first.
std::string BuildContingencyName(const std::vector<TGen*>* generators,
                                 const std::vector<TTRLine*>* branches,
                                 const std::vector<TBus*>* nearBuses, bool withKV, int busStyle,
                                 std::string_view transformerPrefix, std::string_view linePrefix,
                                 std::string_view generatorPrefix,
                                 const std::vector<TBus*>* nearBuses2 = nullptr,
                                 const std::vector<TTRLine*>* branches2 = nullptr);
// A bus as contingency names show it: the number padded with zeros to 6 digits (style 0),
// the name without blanks (1) or both (2), then with WithKV the nominal kV rounded to 0.01.
std::string ContingencyBusIdentifier(const TBus* bus, bool withKV, int style);
void AppendBranchNames(std::string& name, const std::vector<TTRLine*>& branches,
                       const std::vector<TBus*>* nearBuses, std::string_view transformerPrefix,
                       std::string_view linePrefix, bool withKV, int busStyle);

// ---- Full save of results ----

class TCTGFullSaveObject;
class TCTGFSData {
 public:
  TCTGFSData(TCTGFullSaveObject* owner, std::int32_t elementIndex)
      : Owner(owner), ElementIndex(elementIndex) {}
  virtual ~TCTGFSData() = default;
  // Appends the value and answers its 1-based position.
  int AddValue(double x);
  // "CTGFullSaveValue" at 1..count, "CTGFullSaveMinValue", "CTGFullSaveMaxValue"; blank
  // where no value is.
  std::string GetFieldText(std::string_view field, int location, int width, int decimals) const;

  float MaxValue = -1.0e10F;
  float MinValue = 1.0e10F;
  std::vector<double> Values;
  TCTGFullSaveObject* Owner;
  std::int32_t ElementIndex;
};
class TCTGFSBusData : public TCTGFSData {
 public:
  using TCTGFSData::TCTGFSData;
};
class TCTGFSLineData : public TCTGFSData {
 public:
  using TCTGFSData::TCTGFSData;
};
class TCTGFSInterfaceData : public TCTGFSData {
 public:
  using TCTGFSData::TCTGFSData;
};

class TCTGFullSaveObject {
 public:
  TCTGFullSaveObject(TCTGSet* set, TPowerSystem* ps) : Set(set), Case(ps) {}
  void Clear();
  // The element choice and the per-contingency store do nothing in this program.
  void Initialize() {}
  void StoreContingency(TCtgRec& /*record*/) {}

  TCTGSet* Set;
  TPowerSystem* Case;
  std::vector<TCtgRec*> StoredContingencies;
  std::vector<std::unique_ptr<TCTGFSBusData>> BusData;
  std::vector<std::unique_ptr<TCTGFSLineData>> LineData;
  std::vector<std::unique_ptr<TCTGFSInterfaceData>> InterfaceData;
};

}  // namespace ky
