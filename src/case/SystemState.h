// State snapshots of a case: TSystemState records the variable operating state of every
// element (voltages, statuses, setpoints, control modes, taps, flows, limits that analyses
// move, study transactions, the solution options) so that an analysis can change the case
// freely and put it back afterwards.
//
// A snapshot refers to the elements of one case; it never creates or deletes elements,
// except that a restore removes the loads an analysis added at a bus and the study
// transactions created after the snapshot was made. The set of elements is fixed when the
// snapshot is made; elements added later keep their values at a restore. The case frees
// the snapshots it holds whenever an element is deleted, so a snapshot never outlives an
// element it names.
//
// Values are kept at the precision of the element's own member, so that a restore puts
// back every captured value bit for bit.
//
// TOPFSystemState keeps the OPF's generator data (MW limits and reserve offers) for the
// time-step OPF.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "case/FormedIslands.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/SGFieldList.h"

namespace ky {

class TArea;
class TKyObject;
class TBus;
class TBusLoad;
class TDCLine;
class TGen;
class TLimitSet;
class TMTDCConverter;
class TMWTransaction;
class TMultiTerminalDC;
class TPowerSystem;
class TStudyTrans;
class TSuperArea;
class TSwitchedSHunt;
class TTRLine;

class TSystemState {
 public:
  // Builds one record per element the case holds now (the records stay empty until
  // Capture, except the study transaction records, which take the effective scheduled MW
  // and the enabled flag at once) and reads the minimum load voltages.
  TSystemState(TPowerSystem& ownerCase, bool keepMWTransactions);
  ~TSystemState();
  TSystemState(const TSystemState&) = delete;
  TSystemState& operator=(const TSystemState&) = delete;

  TPowerSystem& Case() const { return case_; }
  bool GetKeepMWTransactions() const { return keepMWTransactions_; }
  // True once Capture has run.
  bool IsCaptured() const { return captured_; }

  // Stores the present values of every element. RefreshFirst recomputes the loss fractions
  // of areas, super areas and islands first; UseConsolidatedSettings keeps the settings
  // switched shunts and generators had before the topology was consolidated.
  void Capture(bool refreshFirst, bool useConsolidatedSettings);
  // Writes the records back and repairs what derives from them (see SystemState.cpp).
  // A snapshot never captured changes nothing.
  void Restore(bool restoreContingencyOptions, bool rebuildJacobian, bool refreshGroupsAfter);
  // Restore for one contingency on the case it was captured from: no solution options are
  // written (they are shared by every thread), no loss fractions refreshed and no
  // Jacobian rebuilt.
  void RestoreForContingency();
  // Only the statuses and control modes of buses, devices, DC records and branches.
  void RestoreStatuses();
  // Only the generators' AGC flags, the transformers' automatic control and the solution
  // options.
  void RestoreControlFlags();
  // Only the captured solution options.
  void RestoreSolutionOptions();
  // Only the options a whole Restore with the contingency options puts back: the case's
  // contingency option overrides undone, the minimum load voltages and the captured solution
  // options. (A single contingency's solve puts these back first and leaves the state to its
  // own RestoreForContingency.)
  void RestoreOptions();
  // True when a restore writes the loss fraction of every area and super area the case holds
  // now (each has a record) and of every energised island (always): captured, nothing added
  // since.
  bool RestoresEveryLossFraction() const;

  struct TStudyTransState {
    TStudyTrans* Transaction = nullptr;
    double ScheduledMW = 0;
    bool Enabled = false;
  };
  // The record of a study transaction; null when the snapshot has none.
  const TStudyTransState* FindStudyTransState(const TStudyTrans* transaction) const;

  // The captured solution-option fields and their texts (empty before Capture).
  const TSGFieldList& SolutionOptionFields() const { return optionFields_; }
  const std::vector<std::string>& SolutionOptionTexts() const { return optionTexts_; }

  // ---- Records ----
  struct TBusState {
    TBus* Bus = nullptr;
    double VoltPU = 0;
    double Angle = 0;
    std::int32_t IslandSignature = 0;
    // The place of the bus's marginal costs (MW, Mvar, voltage) in the snapshot's list of
    // them; -1 for a bus without analysis values, whose costs are all the default 0.
    std::int32_t MarginalCosts = -1;
    std::int16_t BusType = 0;
    std::uint8_t Status = 0;
    std::uint8_t Flags = 0;
    bool RegSlave = false;
  };
  struct TSwitchedShuntState {
    TSwitchedSHunt* Shunt = nullptr;
    TBus* Bus = nullptr;
    std::uint8_t Status = 0;
    std::uint8_t ControlMode = 0;
    std::vector<TSwitchedShuntBlock> Blocks;
    float VHigh = 0;
    float VLow = 0;
    float ContinuousMin = 0;
    float ContinuousMax = 0;
    std::array<float, 2> Desired{};
    bool UseContinuous = false;
    bool InnerPFLoop = false;
    // The further flag bits and the regulation bytes of the shunt.
    bool FullCapacitySwitch = false;
    bool UseVdesiredHigh = false;
    std::uint8_t Regulates = 0;
    bool Wind = false;
    float NominalMvar = 0;
    float NominalMW = 0;
  };
  // (The records of the loads, units and branches keep their wider members first and their
  // bytes together at the end: a large case holds one of each an element.)
  struct TLoadState {
    TBusLoad* Load = nullptr;
    TBus* Bus = nullptr;
    std::array<float, 6> Parts{};  // S, I, Z MW and Mvar as GetPart numbers them
    float MWScale = 0;
    float MvarScale = 0;
    float MWMax = 0;
    float MWMin = 0;
    std::uint8_t Status = 0;
    bool AGC = false;
    // Thrown over to another bus when captured.
    bool ThrownOver = false;
  };
  struct TCurvePoint {
    float MW = 0;
    float MvarMax = 0;
    float MvarMin = 0;
  };
  struct TGenState {
    TGen* Gen = nullptr;
    TBus* RegBus = nullptr;
    std::vector<TCurvePoint> Curve;
    float MW = 0;
    float Mvar = 0;
    float MWMax = 0;
    float MWMin = 0;
    float VoltSet = 0;
    float MvarMax = 0;
    float MvarMin = 0;
    float ParFac = 0;
    float LDCX = 0;
    float LossSensitivity = 0;
    std::uint8_t Status = 0;
    bool AGC = false;
    bool AVR = false;
    bool SecondAVR = false;
    bool HasCurve = false;
    bool UseCapCurve = false;
    std::uint8_t LDCUse = 0;
  };
  // A branch's transformer control values (of a branch with transformer data).
  struct TXFState {
    float RegMin = 0;
    float RegMax = 0;
    float XLDC = 0.0001F;
    float RLDC = 0;
    std::uint8_t XFAuto = 0;
    bool UseLDC = false;
    std::uint8_t RegTargetType = 0;
  };
  static constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;
  struct TLineState {
    TTRLine* Branch = nullptr;
    // (At the precision the branch keeps them.)
    float Tap = 1;
    float Phase = 0;
    float X = 0;
    float EnteredX = 0;
    // The places of the branch's stored flows in the snapshot's list of them (kNoRecord for a
    // branch of the removed list, whose flows are not kept) and of its transformer values
    // (kNoRecord without transformer data).
    std::uint32_t Flows = kNoRecord;
    std::uint32_t XF = kNoRecord;
    std::uint8_t Status = 0;
    bool NotBypassed = true;
    std::uint8_t StateFlags = 0;
  };
  struct TAreaState {
    TArea* Area = nullptr;
    double UnspecifiedInterchange = 0;
    double AGCTolerance = 0;
    double MWTransactionSchedule = 0;
    std::uint8_t AGCStatus = 0;
    double LossRatio = 0;
  };
  struct TSuperAreaState {
    TSuperArea* SuperArea = nullptr;
    std::uint8_t AGCStatus = 0;
    double AGCTolerance = 0;
    double LossRatio = 0;
  };
  struct TDCLineState {
    TDCLine* Line = nullptr;
    std::uint8_t Mode = 0;
    double SignedSetpoint = 0;
    float SetpointMag = 0;
    bool SetpointAtRectifier = false;
    double ScheduledVoltage = 0;
    double Resistance = 0;
    double CompoundingResistance = 0;
    std::array<double, 2> Taps{};
    double Alpha = 0;
    double Gamma = 0;
    // The status and the terminal powers (per unit), which a transient-stability transfer
    // changes.
    std::uint8_t Status = 0;
    std::array<double, 4> Flows{};
  };
  struct TMTDCConverterState {
    TMTDCConverter* Converter = nullptr;
    double Setpoint = 0;
    double WorkingSetpoint = 0;
    double AngleMax = 0;
    double AngleMin = 0;
    double Tap = 0;
    std::uint8_t Status = 0;
    // The converter's powers, which a transient-stability transfer changes.
    double P = 0, Q = 0;
  };
  struct TMultiTerminalDCState {
    TMultiTerminalDC* Record = nullptr;
    std::int32_t ControlBusNumber = 0;
    std::uint8_t Mode = 0;
    std::uint8_t Status = 0;
    std::vector<TMTDCConverterState> Converters;
  };
  struct TLimitSetState {
    TLimitSet* Set = nullptr;
    std::array<int, 2> LineRateSet{};
    std::array<int, 2> InterfaceRateSet{};
    int BusLowRateSet = 0;
    int BusHighRateSet = 0;
    int CtgBusLowRateSet = 0;
    int CtgBusHighRateSet = 0;
  };

  const std::vector<TGenState>& GenStates() const { return gens_; }
  // Whether a record of the snapshot names the element (a bus, device, branch, group, DC
  // record, converter, limit set or study transaction); what it never named can go without
  // making the snapshot stale.
  bool NamesElement(const TKyObject* element) const;

 private:
  void RestoreImpl(bool restoreContingencyOptions, bool rebuildJacobian, bool refreshGroupsAfter,
                   bool withOptions);
  void CaptureBus(TBusState& s);
  // Every bus record's rectangular parts from its magnitude and angle, unless taken since the
  // capture.
  void TakeRectParts();
  // The areas, super areas, DC lines, multi-terminal records and limit sets the case holds
  // now.
  std::unordered_set<const void*> PresentGroupsAndRecords() const;
  // Parts: the record's rectangular parts.
  void RestoreBus(const TBusState& s, const std::array<double, 2>& parts, bool consolidatedChain,
                  bool& islandsChanged) const;
  // MarkedOnly: every branch's flows, and the rest of the records of only the branches the
  // case lists as written (see OnlyMarkedBranchesWritten).
  void RestoreLines(bool statusesOnly, bool markedOnly);
  // Whether the branches the case marked as written since this capture's last restore are all
  // those whose values other than their flows may differ from their records (see
  // TPowerSystem::NoteRestorableBranch).
  bool OnlyMarkedBranchesWritten() const;
  void RestoreLoad(const TLoadState& s) const;
  // Whether the loads the case marked as written since this capture's last restore are all
  // the loads that differ from their records (see TPowerSystem::NoteRestorableLoad), and
  // each has a record.
  bool OnlyMarkedLoadsWritten();
  // The inputs of a load's MW beside its own values and its bus's voltage and status: the
  // voltage thresholds, the case load multiplier and the MW scales of areas and zones.
  std::vector<double> LoadMWInputs() const;
  // Whether the case's restore marks count from this capture's last restore and may name
  // every device written since (no consolidation, no bus taken out of the table).
  bool MarksCountFromLastRestore() const;
  void RestoreShunt(const TSwitchedShuntState& s) const;
  // Whether the switched shunts the case marked as written since this capture's last restore
  // are all the shunts that may differ from what that restore left (see
  // TPowerSystem::NoteRestorableShunt), each with a record and still held by its bus.
  bool OnlyMarkedShuntsWritten();
  // MarkedOnly: the loads the case listed as written get their reference MW; otherwise
  // every load of every bus does. ShuntsMarkedOnly: the one-regulating-shunt rule looks only
  // at the buses of the shunts the case listed as written (every other bus kept it since the
  // last restore); otherwise at every bus, whose shunts' restore marks it clears.
  void ApplyReferenceValues(bool markedOnly, bool shuntsMarkedOnly) const;
  void RestoreStudyTransactions();
  void RestoreMWTransactions();

  TPowerSystem& case_;
  bool keepMWTransactions_;
  bool captured_ = false;
  // Whether the bus records' rectangular parts were worked out since the capture.
  bool rectPartsTaken_ = false;
  // The Y-bus this snapshot last refilled (its serial, 0 for none) and that matrix's count of
  // whole fills then: while both still hold, the rows not written since are those of this
  // snapshot's state, and a restore refills only the written ones.
  std::uint64_t refilledYBus_ = 0;
  std::uint64_t refilledAtFill_ = 0;
  // The case's count of zero-impedance group builds after this snapshot's last restore built
  // them, and the power base then (groupsBuilt_ false before the first restore of a capture).
  bool groupsBuilt_ = false;
  std::uint64_t groupsBuiltAt_ = 0;
  float groupsSBase_ = 0;
  // Names this capture in the case's restore marks (a number no other capture has).
  std::uint64_t restoreSerial_ = 0;
  // The islands a restore of this capture last formed, made again by a later restore that
  // finds the islands changed (an outage split the network since).
  TFormedIslands formedIslands_;
  // The record of each load (made at the first restore that needs it) and the load MW inputs
  // at the last restore.
  std::unordered_map<const TBusLoad*, std::size_t> loadRecords_;
  // The record of each switched shunt, made alike.
  std::unordered_map<const TSwitchedSHunt*, std::size_t> shuntRecords_;
  std::vector<double> loadMWInputs_;
  float minVoltSLoad_ = 0;
  float minVoltILoad_ = 0;
  std::vector<TBusState> buses_;
  std::vector<TBusState> removedBuses_;  // buses consolidation took out of the table
  // The rectangular parts of the records' (VoltPU, Angle), buses_ then removedBuses_, worked
  // out as the bus's own polar setter works them out, so that a restore writes the four
  // values without taking a sine and cosine: once, at the first restore after the capture
  // (TakeRectParts; a state never restored takes none).
  std::vector<std::array<double, 2>> rectParts_;
  // The marginal costs of the buses that hold analysis values (few do), in capture order.
  std::vector<std::array<double, 3>> marginalCosts_;
  std::vector<TSwitchedShuntState> shunts_;
  std::vector<TLoadState> loads_;
  std::vector<TGenState> gens_;
  std::vector<TLineState> lines_;
  std::vector<TLineState> removedLines_;  // the first list of branches consolidation took out
  // The stored flows of the branches of lines_, in their order (none when no branch held a
  // flow at the capture), and the transformer values, that the line records name.
  std::vector<std::array<double, 4>> lineFlows_;
  // The branches of lines_ in their order (for the walk that writes every branch's flows),
  // and the place of each's record (both made at the first restore that needs them).
  std::vector<TTRLine*> lineBranches_;
  std::unordered_map<const TTRLine*, std::size_t> lineRecords_;
  std::vector<TXFState> lineXFs_;
  std::vector<TAreaState> areas_;
  std::vector<TSuperAreaState> superAreas_;
  std::vector<TDCLineState> dcLines_;
  std::vector<TMultiTerminalDCState> mtdc_;
  std::vector<TLimitSetState> limitSets_;
  TSGFieldList optionFields_;
  std::vector<std::string> optionTexts_;
  std::vector<TStudyTransState> studyTrans_;
  std::vector<std::unique_ptr<TMWTransaction>> mwTransactions_;  // copies, newest first
  // The elements the records name, made at the first NamesElement.
  mutable std::unordered_set<const TKyObject*> named_;
  mutable bool namedMade_ = false;
};

// The OPF's generator data of one generator: its MW limits and reserve offers.
class TOPFGenState {
 public:
  explicit TOPFGenState(TGen* gen, bool captureNow);
  void Capture();
  void Restore() const;
  TGen* Gen() const { return gen_; }

 private:
  TGen* gen_;
  float mwMax_ = 0;
  float mwMin_ = 0;
  bool hasOffer_ = false;
  std::array<bool, 3> reserveAvailable_{};
  std::array<float, 3> reservePrice_{};
  std::array<float, 3> reserveMax_{};
};

class TOPFSystemState {
 public:
  explicit TOPFSystemState(TPowerSystem& ownerCase) : case_(ownerCase) {}
  // One captured record per generator of the table, in table order.
  void Capture();
  // Every record in list order.
  void Restore() const;
  int Count() const { return static_cast<int>(gens_.size()); }

 private:
  TPowerSystem& case_;
  std::vector<TOPFGenState> gens_;
};

}  // namespace ky
