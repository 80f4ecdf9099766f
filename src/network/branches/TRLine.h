// TTRLine, an AC branch of the case (line, two-winding transformer, winding of a
// three-winding transformer, section of a multi-section line, series capacitor, breaker,
// disconnector, zero-impedance branch).
//
// A branch joins two terminal buses under a circuit of at most two characters. Its series
// impedance, charging, tap and phase are stored in per unit of the system MVA base (the
// phase in degrees); its transformer control data (TXFormer) exist exactly when the branch
// is a transformer.
//
// The case keeps every branch in one doubly linked branch chain (NextBranch, PrevBranch)
// and adds each branch to the connection lists of its terminal buses. Topology
// consolidation marks branches and moves their ends onto the primary buses of superbuses,
// keeping the original terminals so that expansion restores them exactly.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "network/LimitDataStamp.h"
#include "network/LimitTrack.h"
#include "network/branches/KyBranchDataObject.h"
#include "network/branches/XFormer.h"
#include "network/ge/GERecords.h"
#include "objects/BCKyObject.h"
#include "objects/CompactDataLists.h"

namespace ky {

class TBus;
class TDirection;
class TLODFData;
class TGen;
class TLineShunts;
class T3WXFormer;
class TMSLine;
class TTRLine;
class TSolvedFlowWalk;
class TBCKyDataObject;
class TDeviceOwnerList;
class TArea;
class TZone;
class TBCTRLine;
class TContingencyObjectViolList;
class TPowerSystem;
struct TYBusEntry;
class TYBus;
class TKyStream;
class TKySVector;

// Device types of a branch.
inline constexpr std::uint8_t KyBranchDeviceLine = 0;
inline constexpr std::uint8_t KyBranchDeviceTransformer = 1;
inline constexpr std::uint8_t KyBranchDeviceSeriesCap = 2;
inline constexpr std::uint8_t KyBranchDeviceBreaker = 4;
inline constexpr std::uint8_t KyBranchDeviceDisconnector = 5;
inline constexpr std::uint8_t KyBranchDeviceZBR = 6;

// Transformer control types.
inline constexpr std::int16_t KyXFTypeFixed = 0;
inline constexpr std::int16_t KyXFTypeLTC = 2;
inline constexpr std::int16_t KyXFTypeMvar = 3;
inline constexpr std::int16_t KyXFTypePhase = 4;

// The native file versions from which the branch record holds a transformer's nameplate
// values (fixed taps, nominal kV, MVA base) and the transformer block of every transformer.
inline constexpr int KyBranchVersionControlState = 59;  // the tap regulation state
inline constexpr int KyBranchVersionNameplate = 81;
inline constexpr int KyBranchVersionEconomicValues = 86;  // the nameplate without a block
inline constexpr int KyBranchVersionAlwaysXFBlock = 102;
// Whether a native record of the version holds a transformer of the control type's block
// (its tap and regulation limits and step, its regulated bus); before, only a transformer
// under control has one.
constexpr bool KyBranchRecordHoldsXFBlock(std::int16_t xfType, int version) {
  return version >= KyBranchVersionAlwaysXFBlock || xfType == KyXFTypeLTC || xfType == KyXFTypeMvar ||
         xfType == KyXFTypePhase;
}
// Whether a native record of the version holds a transformer's nameplate values.
constexpr bool KyBranchRecordHoldsNameplate(std::int16_t xfType, int version) {
  return version >= KyBranchVersionEconomicValues ||
         (version >= KyBranchVersionNameplate && KyBranchRecordHoldsXFBlock(xfType, version));
}

// Consolidation marks and removed-list codes of the case's branch list.
inline constexpr std::uint8_t KyConsolidationMarkNone = 0;
inline constexpr std::uint8_t KyConsolidationMarkRemoved = 1;
inline constexpr std::uint8_t KyConsolidationMarkIncremental = 2;
inline constexpr std::uint8_t KyRemovedListNone = 0;
inline constexpr std::uint8_t KyRemovedListFirst = 1;
inline constexpr std::uint8_t KyRemovedListSecond = 2;

// Smallest magnitudes of the series impedance kept by SetR and SetX.
inline constexpr double KyBranchMinR = 0.0000001;
inline constexpr double KyBranchMinX = 0.00001;

// OPF flag bits (OPFFlags).
inline constexpr std::uint8_t KyBranchOPFEnforceMVAEquality = 0x01;
inline constexpr std::uint8_t KyBranchOPFUnenforceable = 0x02;
inline constexpr std::uint8_t KyBranchOPFUnenforceableCtg = 0x04;
inline constexpr std::uint8_t KyBranchOPFBinding = 0x08;
inline constexpr std::uint8_t KyBranchOPFBindingCtg = 0x10;

// State flag bits (StateFlags).
inline constexpr std::uint8_t KyBranchStateDialogChanged = 0x01;
inline constexpr std::uint8_t KyBranchStateContingencyMark = 0x02;
inline constexpr std::uint8_t KyBranchStateCopiedMark = 0x04;
inline constexpr std::uint8_t KyBranchStateStatusSwitched = 0x08;
inline constexpr std::uint8_t KyBranchStateBypassSwitched = 0x10;
inline constexpr std::uint8_t KyBranchStateNormallyOpen = 0x20;
inline constexpr std::uint8_t KyBranchStateFlowsCurrent = 0x40;

// Topology flag bits (TopologyFlags) that keep the branch out of consolidation.
inline constexpr std::uint8_t KyBranchTopoOnRequest = 0x02;
inline constexpr std::uint8_t KyBranchTopoKeepExplicit = 0x20;
inline constexpr std::uint8_t KyBranchTopoContingency = 0x40;

// The eight MVA ratings A..H of a branch, per unit.
using TBranchRatings = std::array<float, 8>;

// Index of the stored flows (StoredFlows).
inline constexpr int KyFlowMWFrom = 0;
inline constexpr int KyFlowMWTo = 1;
inline constexpr int KyFlowMvarFrom = 2;
inline constexpr int KyFlowMvarTo = 3;

// Area and zone display filter of branch-like elements (branches, line shunts,
// three-winding transformers, multi-section lines): true passes an element when either end
// passes; false requires all ends. Foreign-format readers may change it.
inline bool BranchAreaZoneEitherEnd = true;

class TTRLineClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;
  // "Branch", "Branch" (unless the caption store names it), path "Network".
  const TTSResultInputClass* TSResultInputClass() const override;
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  bool SupportsLabels(const TKyStream* stream, int version) const override;
  bool IsNetworkElement() const override;
  // The inherited list plus the transformer, owner and base fields that a record applies
  // first.
  TSGFieldList NewExtraFieldList() const override;
  // The inherited classes, then bus, substation, generator, load, switched shunt,
  // superbus, area, zone, owner, injection group (the classes that exist).
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;

  // ---- Field descriptions (TRLineFields.cpp) ----
  // Terminal-bus fields take the bus's caption followed by the branch's "AtFromBus" or
  // "AtToBus" caption; end fields the field's caption followed by the end's; ratings,
  // owners, fault phases and the LODF / PTDF lists build their captions from pieces.
  // Unknown fields go to the element base, then (when GE data are shown) to the GE records.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  // LineBMVA becomes LineAMVA:1, LineCMVA LineAMVA:2.
  void NormalizeFieldType(std::uint16_t& fieldType, int& location) const override;
  // LineLODFMult and LinePTDFMult have open-ended locations.
  bool AllowsAnyLocation(std::uint16_t fieldType) const override;
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override;
  // Key, required and file-format fields (ElementKeyFields.cpp).
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;

 private:
  // The caption kind asked: 0 caption, 1 column header, 2 description.
  std::u16string FieldText(int kind, std::uint16_t fieldType, int location,
                           int& highestLocation, const IKyObjectDataModel* model) const;
};

// The limit set a branch's limit group names: its name, whether it is disabled, the rating
// (1..8 = A..H) it monitors, the loading fraction at which grids highlight the branch and
// which end counts (0 the end with the larger flow, 1 the smaller).
struct TBranchLimitSet {
  std::string Name = "Default";
  bool Disabled = false;
  int RatingIndex = 1;
  double HighlightFraction = 1.0;
  int EndRule = 0;
};

// The limit set of a branch's group (the case's list, PowerSystemLimitSets.cpp), as the
// branch fields read it.
TBranchLimitSet GetBranchLimitSet(const TPowerSystem* inCase, int group);
int BranchLimitSetCount(const TPowerSystem* inCase);
// The number of the set with the name (trimmed, any case); 0 when none has it.
int FindBranchLimitSetByName(const TPowerSystem* inCase, std::string_view name);


// Kinds of the PV/QV limit tracks of a branch.
inline constexpr int KyTrackPV = 0;
inline constexpr int KyTrackQV = 1;
inline constexpr int KyTrackTap = 0;
inline constexpr int KyTrackLoading = 1;

// The zero-sequence data of a branch for fault analysis (only kept when they differ from
// the defaults the branch implies).
struct TTRLineSequenceData {
  int Configuration = 0;
  double R0 = 0;
  double X0 = 0;
  double B0 = 0;
  double GFrom = 0;
  double BFrom = 0;
  double GTo = 0;
  double BTo = 0;
  // The ground paths of the windings at the from and at the to end (which of them a winding
  // connection takes: the fault analysis's zero-sequence terms).
  double GroundRFrom = 0;
  double GroundXFrom = 0;
  double GroundRTo = 0;
  double GroundXTo = 0;
  bool OpenInZeroSequence = false;
};

// What few branches hold: the conductor texts of the line parameter calculator, the
// terminals and circuit kept while the branch is moved onto consolidated buses, the
// three-winding transformer and the multi-section line it belongs to, its chain link and a
// caller's work list. A branch makes the record on the first write of a value other than its
// default and drops it once every value is back at its default.
struct TBranchRareValues {
  std::u16string ConductorType;
  std::u16string TowerConfiguration;
  TBus* SavedFromBus = nullptr;
  TBus* SavedToBus = nullptr;
  std::string SavedCircuit;
  bool CircuitSaved = false;
  T3WXFormer* ThreeWindingXF = nullptr;
  TMSLine* MSLine = nullptr;
  TTRLine* ChainLink = nullptr;
  std::unique_ptr<std::vector<TKyObject*>> WorkList;

  bool IsDefault() const {
    return ConductorType.empty() && TowerConfiguration.empty() && !SavedFromBus && !SavedToBus &&
           SavedCircuit.empty() && !CircuitSaved && !ThreeWindingXF && !MSLine && !ChainLink && !WorkList;
  }
};

// What an analysis or the case gives a few branches only: the units stepped up through each
// end, the results of each end towards the transfer directions, and the PV/QV limit tracks.
struct TBranchAnalysisLists {
  std::array<std::vector<TGen*>, 2> StepUpGenerators;
  std::array<std::unique_ptr<TKyCompactDataList>, 2> DirectionResults;
  std::array<std::array<std::unique_ptr<TLimitTrack>, 2>, 2> Tracks;
};

// What few branches hold: the stored LODFs and the row of the case's LODF matrix, the
// equipment-model record, the own zero-sequence data, the training simulation's overload
// state and the PV, PTDF and loss monitoring choices. The branch makes the record on the
// first write of a value other than its default; without it every reader answers that.
struct TBranchRareMembers {
  TBranchRareMembers();
  ~TBranchRareMembers();
  TBranchRareMembers(const TBranchRareMembers&) = delete;
  TBranchRareMembers& operator=(const TBranchRareMembers&) = delete;
  std::vector<float> StoredLODFs;
  std::unique_ptr<TLODFData> MatrixLODF;
  std::unique_ptr<TGEBranch> GEBranch;
  std::unique_ptr<TTRLineSequenceData> SequenceData;
  double ReturnTime = -1;
  float OverheatIntegral = 0;
  float OverloadAccumulator = 0;
  std::array<std::int16_t, 4> MonitorChoices{};
  std::array<bool, 3> LossMonitors{};
};

class TTRLine : public TKyBranchDataObject {
 public:
  // A new branch between the two buses, linked into the branch chain at Cursor (in front
  // of the cursor's branch when AtFront is set or the cursor is null, else right after
  // it); the cursor then points at the new branch. A tap of 0 is taken as 1; a tap other
  // than 1 makes the branch a transformer with default control data. The bus numbers are
  // not used. The branch is not added to the buses' connection lists.
  TTRLine(TBus* fromBus, TBus* toBus, std::string_view circuit, std::int16_t xfType,
          std::int32_t fromBusNum, std::int32_t toBusNum, double r, double x, double b,
          double tap, double phase, const TBranchRatings& ratings, std::uint8_t status,
          TTRLine*& cursor, bool atFront);
  // A branch between the two buses, not linked anywhere (the case's InsertBranch links it
  // into the branch list and the connection lists). Impedance R 0, X 0 (so the minimums),
  // tap 1, no ratings. The circuit keeps at most its first two characters.
  TTRLine(TBus* fromBus, TBus* toBus, std::string_view circuit, std::uint8_t status,
          std::uint8_t deviceType);
  ~TTRLine() override;

  TTRLine(const TTRLine&) = delete;
  TTRLine& operator=(const TTRLine&) = delete;

  static const TTRLineClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The case of the from bus (else the to bus); null outside a case.
  IKyObjectDataModel* GetDataModel() const override;
  TPowerSystem* GetCase() const;

  // Copies another branch's data (see the .cpp for the list); terminals, chain links,
  // multi-section line, three-winding transformer, series-capacitor flag and analysis
  // data are not copied. Any other class is ignored.
  void AssignData(const TKyObject& source) override;

  // ---- Terminals and keys ----

  TBus* GetFromBus() const { return fromBus_; }
  TBus* GetToBus() const { return toBus_; }
  // A terminal that changes moves EndsStamp on and leaves the area and zone links of the
  // cases of both buses stale (a tie joins the groups of its terminals).
  void SetFromBus(TBus* bus) {
    if (bus == fromBus_) return;
    NoteConnectionKeyChanging();
    MarkGroupLinksStale(fromBus_, bus);
    fromBus_ = bus;
    NoteEndsChanged();
  }
  void SetToBus(TBus* bus) {
    if (bus == toBus_) return;
    NoteConnectionKeyChanging();
    MarkGroupLinksStale(toBus_, bus);
    toBus_ = bus;
    NoteEndsChanged();
  }
  // Marks the area and zone links of the cases of both buses (either may be null) stale.
  static void MarkGroupLinksStale(const TBus* before, const TBus* after);
  // Before a terminal, the circuit or the section changes: a branch the connection lists of
  // its terminals hold moves TBus::ConnectionsStamp on (the lists hold or order it by them).
  void NoteConnectionKeyChanging() const;
  // The other terminal; null when Bus is no terminal.
  TBus* GetOtherBus(const TBus* bus) const;
  const std::string& GetCircuit() const { return *circuit_; }
  // Keeps at most the first two characters.
  void SetCircuit(std::string_view circuit);
  // Exchanges the two terminals (nothing else; as a terminal set, it moves EndsStamp on).
  void SwapEnds();
  // Same two terminals in either direction.
  static bool JoinSameBuses(const TTRLine& a, const TTRLine& b);
  // Larger / smaller terminal nominal kV; 0 without both terminals.
  double GetMaxNominalKV() const;
  double GetMinNominalKV() const;
  // Of the representative buses of the terminals' zero-impedance groups, the one with the
  // lower / higher number; on equal numbers both give the to side's.
  TBus* GetLowerRepresentativeBus() const;
  TBus* GetHigherRepresentativeBus() const;

  // ---- Identification and look-up ----

  // Width >= 0: from text + "  TO  " + to text + " CKT " + circuit; Width < 0: to text +
  // " FROM " + from text + " CKT " + circuit. Each bus text is the bus's own whoAmI with the
  // style and |Width|; the circuit is trimmed. A consolidated case shows the saved
  // terminals.
  std::string whoAmI(int style, int width) const override;
  // FromEnd false: whoAmI(Style, 0). Otherwise Width < 0: to + " TO " + from; Width >= 0:
  // from + "  FROM  " + to; each followed by " CKT " + circuit.
  std::string whoAmIDirected(bool fromEnd, int style, int width) const override;
  // Parses "bus FROM bus CKT c" or "bus TO bus CKT c" (labels first); Found is the first
  // bus. Answers the branch or null.
  TKyObject* FindByDescription(std::string& text, TKyObject*& found,
                               IKyObjectDataModel* model) const override;
  // Reads a GetDescription text (by name or number); null when no branch matches.
  static TTRLine* FindByDescriptionText(std::string_view text, TPowerSystem* inCase);
  using TKyBranchDataObject::GetDescription;
  // "Transformer" or "Line", " from " a " to " b (names, or numbers 5 wide), " ckt. "
  // circuit.
  std::string GetDescription(bool byName) const;
  std::string GetShortKeyText(bool byName) const;
  double GetNumericKey() const;
  // The branch of the other case with the same from number, to number and circuit.
  TTRLine* FindInCase(TPowerSystem* otherCase) const;
  // The from bus's label quoted, then the to bus's label quoted and the trimmed circuit
  // when the to bus has one; empty without a from-bus label.
  std::string GetLabelKeyText() const override;
  // By object type, then lower bus number, higher bus number, circuit.
  int CompareTo(const TKyObject& other) const override;

  // ---- Filters and related objects ----

  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  std::uint16_t GetDefaultTSResultField() const override { return 2845; }  // TSACLineFromP

  // A plain list a caller makes, reads and frees through the element.
  std::vector<TKyObject*>& NewWorkList() {
    std::unique_ptr<std::vector<TKyObject*>>& list = EditRare().WorkList;
    list = std::make_unique<std::vector<TKyObject*>>();
    return *list;
  }
  void FreeWorkList() {
    if (!rare_) return;
    rare_->WorkList.reset();
    DropRareValuesWhenDefault();
  }
  std::vector<TKyObject*>* GetWorkList() const { return Rare().WorkList.get(); }

  // ---- Equipment transfer (ElementTransfer.cpp) ----
  // 0 for the from bus, 1 for the to bus, -1 otherwise.
  int GetTerminalIndex(const TKyObject* bus) const override;
  // 4 when moving the end at Origin to Destination would join the branch to itself (or a
  // winding to the from bus of another winding of its transformer); else 0.
  int CheckTransfer(TKyObject* origin, TKyObject* destination) const override;
  // The end at Origin moves to Destination; a branch that is no winding takes the first free
  // circuit between its new ends when its own is taken there.
  void MoveToBus(TKyObject* origin, TKyObject* destination, int option, double percent) override;

  // |R| and |X| below Threshold; Strict also asks for no charging, no line shunts, no phase
  // shift and tap 1.
  bool IsLowImpedance(bool strict, double threshold) const;
  // The smaller and the larger per-unit voltage of the two terminals (0 without both).
  double GetMinTerminalVpu() const;
  double GetMaxTerminalVpu() const;
  bool MeetsAreaZoneFilter() const override;
  // Some owner share's owner passes the owner filter (a share without a resolved owner
  // passes; so does a branch without shares).
  bool OwnerFilterAllows() const;
  // The group is the area, zone, substation or owner of a terminal, or the super area of
  // a terminal's area.
  bool TouchesGroup(const TKyObject* group) const;
  // The objects of the class linked to the branch, each meeting the filter when one is
  // given, appended to Objects; answers their count.
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;

  // ---- Status ----

  // Status not open and both terminals energized.
  bool IsEnergized() const;
  // IsEnergized, false when the test fails.
  bool IsEnergizedGuarded() const;

  // ---- Electrical data ----

  // Sets R, X, B, G 0, the tap (1 when Tap is 0), the phase, the ratings and the status,
  // and clears the bypass.
  void SetElectricalData(const TBranchRatings& ratings, std::uint8_t status, double r, double x,
                         double b, double tap, double phase);
  double GetR() const { return r_; }
  double GetX() const { return x_; }
  double GetG() const { return g_; }
  double GetB() const { return b_; }
  double GetTap() const { return tap_; }
  double GetPhase() const { return phase_; }
  double GetEnteredX() const { return enteredX_; }
  bool GetNotBypassed() const { return notBypassed_; }
  // R with a magnitude of at least KyBranchMinR.
  void SetR(double value);
  // EnteredX = Value; X with a magnitude of at least KyBranchMinX.
  void SetX(double value);
  void SetEnteredX(double value) {
    const float x = static_cast<float>(value);
    if (x != enteredX_) NoteRestorableWrite();
    enteredX_ = x;
  }
  void SetB(double value) { b_ = static_cast<float>(value); }
  void SetG(double value) { g_ = static_cast<float>(value); }
  // A tap other than 1 creates default transformer data when there are none.
  void SetTap(double value);
  void SetPhase(double value) {
    const float phase = static_cast<float>(value);
    if (phase != phase_) NoteRestorableWrite();
    phase_ = phase;
  }
  void SetNotBypassed(bool value) {
    if (value != notBypassed_) NoteRestorableWrite();
    notBypassed_ = value;
  }
  // Rescales the stored per-unit values from OldBase to NewBase.
  void ChangeMVABase(double newBase, double oldBase);

  // ---- Transformer ----

  bool IsTransformer() const { return xfData_ != nullptr; }
  // True: default transformer data when missing, device type transformer, no series cap.
  // False: frees the transformer data and sets the tap to 1.
  void SetIsTransformer(bool value);
  TXFormer* XFData() const { return xfData_.get(); }
  // Asks for the memory of the transformer link ahead of its use: a walk over many branches
  // calls it kPrefetchXFDataAhead branches ahead. Nothing is read or changed.
  void PrefetchXFData() const { __builtin_prefetch(&xfData_); }
  // Asks, to be written, for the lines a restore of the branch's state writes (its status, tap,
  // phase, flags and stored flows) and for its transformer link. Nothing is read or changed.
  void PrefetchRestoredState() const {
    PrefetchStatus();
    __builtin_prefetch(&tap_, 1);
    __builtin_prefetch(&storedFlows_, 1);
    __builtin_prefetch(&xfData_);
  }
  // How many branches ahead a walk over branches or transformers asks for a branch's
  // transformer link: far enough for the fetch to arrive before the branch is reached.
  static constexpr std::size_t kPrefetchXFDataAhead = 8;
  // Takes ownership of the data (null frees the present data).
  void SetXFData(std::unique_ptr<TXFormer> data);
  // A number that moves on whenever a branch of the process gains, replaces or loses its
  // transformer data: a case's list of its transformers made at one stamp holds while the
  // stamp and the branch list stay as they were.
  static std::uint64_t TransformerDataStamp();
  std::int16_t GetXFType() const { return xfType_; }
  void SetXFType(std::int16_t type) { xfType_ = type; }
  // Stores both into the transformer data when present.
  void SetMagnetizingAdmittance(double g, double b);
  bool IsLTC() const;
  bool IsPhaseShifter() const;
  bool IsOPFPhaseShifter() const;
  bool IsPhaseShifterControlled(bool flag) const;
  // The control index of the transformer data when the branch is energized and its
  // automatic control is active; else 0.
  std::int32_t GetAutoControlIndex() const;
  T3WXFormer* GetThreeWindingXF() const { return Rare().ThreeWindingXF; }
  void SetThreeWindingXF(T3WXFormer* xf) { SetRarePointer(&TBranchRareValues::ThreeWindingXF, xf); }

  // ---- Device type ----

  // 2 for a series capacitor, 1 for a transformer, else the stored type (a stored 1 or 2
  // that is no longer backed by the data is reset to 0).
  std::uint8_t GetBranchDeviceType();
  std::uint8_t GetStoredDeviceType() const { return deviceType_; }
  void SetDeviceType(std::uint8_t type) { deviceType_ = type; }
  // Sets the device type by the first rule that matches any of the element's first three
  // classification texts (trimmed, any case): "breaker" 4, "zbr" 6, "line" 0,
  // "transformer" 1; none leaves it. A series capacitor then forces 2, transformer data 1.
  void SetDeviceTypeFromClassifications(const std::array<std::string, 3>& texts);
  bool GetConsolidate() const { return consolidate_; }
  void SetConsolidate(bool value) { consolidate_ = value; }
  // Consolidate set and the device type a breaker, disconnector or ZBR.
  bool GetConsolidateBranch() const;
  bool IsSeriesCap() const { return seriesCap_; }
  void SetIsSeriesCap(bool value) { seriesCap_ = value; }

  // ---- Ratings ----

  // 1..8: that rating; 0: the smallest positive rating (0 when none); others 0.
  double GetRatingMVA(int index) const;
  // 1..8 only; others are ignored.
  void SetRatingMVA(int index, double value);
  const TBranchRatings& GetRatings() const { return ratings_; }
  void CopyRatings(TBranchRatings& out) const { out = ratings_; }
  void SetRatings(const TBranchRatings& ratings) {
    NoteLimitDataWrite();
    ratings_ = ratings;
  }
  double GetMinPositiveRating() const;
  std::int16_t GetLimitGroup() const { return limitGroup_; }
  void SetLimitGroup(std::int16_t group) {
    NoteLimitDataWrite();
    limitGroup_ = group;
  }

  // ---- Overheating in the training simulation ----
  // Seconds of full overload accumulated while the branch runs above its limit, and the
  // simulation time from which an outage of the branch may end (negative: none pending).
  float GetOverheatIntegral() const { return RareMembers().OverheatIntegral; }
  void SetOverheatIntegral(float seconds) { SetRareMember(&TBranchRareMembers::OverheatIntegral, seconds); }
  double GetReturnTime() const { return RareMembers().ReturnTime; }
  void SetReturnTime(double time) { SetRareMember(&TBranchRareMembers::ReturnTime, time); }

  // ---- The case's branch chain ----

  TTRLine* NextBranch() const { return next_; }
  TTRLine* PrevBranch() const { return prev_; }
  void SetNextBranch(TTRLine* branch) { next_ = branch; }
  void SetPrevBranch(TTRLine* branch) { prev_ = branch; }
  // Position 1..n in the list.
  std::int32_t GetListNumber() const { return listNumber_; }
  void SetListNumber(std::int32_t number) { listNumber_ = number; }
  // 0 none, 1 taken out by consolidation, 2 handled by incremental processing.
  std::uint8_t GetConsolidationMark() const { return consolidationMark_; }
  void SetConsolidationMark(std::uint8_t mark) { consolidationMark_ = mark; }
  // 0 in the branch list, 1 in the first removed list, 2 in the second.
  std::uint8_t GetRemovedListCode() const { return removedListCode_; }
  void SetRemovedListCode(std::uint8_t code) { removedListCode_ = code; }
  TTRLine* GetChainLink() const { return Rare().ChainLink; }
  void SetChainLink(TTRLine* branch) { SetRarePointer(&TBranchRareValues::ChainLink, branch); }
  bool HasChainLink() const { return GetChainLink() != nullptr; }

  // ---- Step-up generators and representative ends (ElementQueries.cpp) ----
  // The bus that stands for the terminal in the merged topology (the terminal itself when
  // it has no representative).
  TBus* GetFromPrimaryBus() const;
  TBus* GetToPrimaryBus() const;
  // A generator of the end's step-up list is open.
  bool HasOpenFromStepUpGen() const;
  bool HasOpenToStepUpGen() const;
  // The status byte of a branch that is not closed; a closed one: 3 with an open from-end
  // step-up generator, 2 with an open to-end one, 0 with both, else 1.
  std::uint8_t GetStepUpStatus() const;
  // The sums of the step-up transformer R and X of both ends' step-up generators.
  void GetStepUpImpedance(double& r, double& x) const;

  // ---- Related objects ----

  TMSLine* GetMSLine() const { return Rare().MSLine; }
  void SetMSLine(TMSLine* line) { SetRarePointer(&TBranchRareValues::MSLine, line); }
  // MSLine set; TouchesEnd: one terminal is an end bus of that line.
  bool IsMSLineSection(bool* touchesEnd) const;
  const TBCKyDataObject* GetBaseCaseRecord() const override { return baseCaseRecord_; }
  void SetBaseCaseRecord(const TBCKyDataObject* record) { baseCaseRecord_ = record; }
  // The owner shares the branch holds (null when it holds none: it is then wholly its from
  // bus's owner's). A branch whose shares are one owner's whole 100 %, with no owner object
  // linked yet (what a reader gives nearly every branch), keeps only that owner's number:
  // OwnerList makes the list of that share when asked, MadeOwnerList does not.
  TDeviceOwnerList* OwnerList() const;
  const TDeviceOwnerList* MadeOwnerList() const { return ownerList_.get(); }
  // The number of the one whole share kept without a list; 0 when the branch keeps none.
  std::int16_t SoleOwnerNumber() const { return soleOwner_; }
  // The owner list, created when missing.
  TDeviceOwnerList& EnsureOwnerList();
  // The branch holds the shares given (a reader's), in place of any it held.
  void TakeOwnerList(const TDeviceOwnerList& shares);
  // Empties the shares where they stand (a list made stays made).
  void ClearOwnerList();
  void FreeOwnerList();
  // Null until a violation is first entered (GetViolationList makes the list).
  TContingencyObjectViolList* ViolationList() const { return violationList_.get(); }
  TContingencyObjectViolList& GetViolationList();
  // Line shunts of the branch (owned).
  std::vector<std::unique_ptr<TLineShunts>>& LineShunts() { return lineShunts_; }
  const std::vector<std::unique_ptr<TLineShunts>>& LineShunts() const { return lineShunts_; }
  // Asks for the memory of the line-shunt list and the impedances that lie just past it
  // ahead of their use (the pi-model terms and the flows read both): a walk over many
  // branches calls it a few branches ahead. Nothing is read or changed.
  void PrefetchLineShuntsAndImpedances() const {
    __builtin_prefetch(&lineShunts_);
    __builtin_prefetch(&r_);
  }
  // Generators whose step-up R and X are added to the branch (0 from end, 1 to end).
  // The non-constant list is made on first ask; the constant one is empty until then.
  std::vector<TGen*>& StepUpGenerators(int end) { return EditLists().StepUpGenerators[end == 0 ? 0 : 1]; }
  const std::vector<TGen*>& StepUpGenerators(int end) const {
    static const std::vector<TGen*> none;
    return lists_ ? lists_->StepUpGenerators[end == 0 ? 0 : 1] : none;
  }
  // Cached off-diagonal Y-bus elements; null after creation and copy.
  // The branch's (from, to) and (to, from) entries of the Y-bus whose serial is kept with
  // them (0 and null when it keeps none).
  TYBusEntry* GetYBusFromTo() const { return yBusFromTo_; }
  TYBusEntry* GetYBusToFrom() const { return yBusToFrom_; }
  std::uint64_t GetYBusSerial() const { return yBusSerial_; }
  void SetYBusEntries(std::uint64_t serial, TYBusEntry* fromTo, TYBusEntry* toFrom) {
    yBusSerial_ = serial;
    yBusFromTo_ = fromTo;
    yBusToFrom_ = toFrom;
  }

  // ---- Other data ----

  float GetPTDFFrom() const { return ptdfFrom_; }
  float GetPTDFTo() const { return ptdfTo_; }
  void SetPTDFFrom(double value) { ptdfFrom_ = static_cast<float>(value); }
  void SetPTDFTo(double value) { ptdfTo_ = static_cast<float>(value); }
  bool GetMeteredAtFrom() const { return meteredAtFrom_; }
  void SetMeteredAtFrom(bool value) { meteredAtFrom_ = value; }
  const std::u16string& GetConductorType() const { return Rare().ConductorType; }
  void SetConductorType(std::u16string_view text) {
    if (rare_ || !text.empty()) EditRare().ConductorType = text;
  }
  const std::u16string& GetTowerConfiguration() const { return Rare().TowerConfiguration; }
  void SetTowerConfiguration(std::u16string_view text) {
    if (rare_ || !text.empty()) EditRare().TowerConfiguration = text;
  }
  // Whether the branch holds its record of rare values; one that never had it reads them
  // at their defaults.
  bool HoldsRareValues() const { return rare_ != nullptr; }
  bool HoldsRareMembers() const { return rareMembers_ != nullptr; }
  // Both terminals lie in one superbus.
  bool GetInsideSuperbus() const { return insideSuperbus_; }
  void SetInsideSuperbus(bool value) { insideSuperbus_ = value; }
  std::uint8_t GetOPFConstraintState() const { return opfConstraintState_; }
  void SetOPFConstraintState(std::uint8_t state) { opfConstraintState_ = state; }
  float GetMVAMarginalCost() const { return mvaMarginalCost_; }
  void SetMVAMarginalCost(double value) { mvaMarginalCost_ = static_cast<float>(value); }
  std::int32_t GetLODFIndex() const { return lodfIndex_; }
  void SetLODFIndex(std::int32_t index) { lodfIndex_ = index; }
  // Stored LODF values (kept when the contingency options ask for it).
  // The list to write makes the branch's record of rare members.
  std::vector<float>& StoredLODFs() { return EditRareMembers().StoredLODFs; }
  const std::vector<float>& StoredLODFs() const { return RareMembers().StoredLODFs; }
  // Drops the stored LODF values and their memory.
  void ClearStoredLODFs() {
    if (rareMembers_) std::vector<float>().swap(rareMembers_->StoredLODFs);
  }
  // The MW flow at the from bus kept by the case's StoreReferenceFlows (per unit), which
  // transfer scenarios compare with.
  float GetReferenceFlow() const { return referenceFlow_; }
  void SetReferenceFlow(double value) { referenceFlow_ = static_cast<float>(value); }
  std::int16_t GetSectionNumber() const { return sectionNumber_; }
  void SetSectionNumber(std::int16_t number);

  // ---- GE EPC data (network/ge/GERecords.h) ----
  // The branch's GE record; null while it has none.
  TGEBranch* GetGEBranch() const { return rareMembers_ ? rareMembers_->GEBranch.get() : nullptr; }
  TGEBranch& EnsureGEBranch();
  void SetGEBranch(std::unique_ptr<TGEBranch> record) {
    if (record || rareMembers_) EditRareMembers().GEBranch = std::move(record);
  }
  // The area number of the EPC record that made the branch (0: none).
  std::int32_t GetEPCBranchArea() const { return epcBranchArea_; }
  void SetEPCBranchArea(std::int32_t area) { epcBranchArea_ = area; }
  float GetLength() const { return length_; }
  void SetLength(double miles) { length_ = static_cast<float>(miles); }
  float GetOverloadAccumulator() const { return RareMembers().OverloadAccumulator; }
  void SetOverloadAccumulator(double value) {
    SetRareMember(&TBranchRareMembers::OverloadAccumulator, static_cast<float>(value));
  }
  // Marked as a constrained line for the market power analysis.
  bool GetMarketPowerSelected() const { return marketPowerSelected_; }
  void SetMarketPowerSelected(bool value) { marketPowerSelected_ = value; }
  // The restore mark: set once a value a state snapshot's restore puts back, other than the
  // stored flows (the status, tap, phase, reactance, bypass, state flags and the transformer's
  // control values), changes after the case's last restore of a snapshot; the branch then goes
  // on the case's list of written branches (TPowerSystem::NoteRestorableBranch), once. The
  // restore clears it.
  void ClearRestoreMark() { restoreMark_ = false; }
  void NoteRestorableWrite() {
    if (!restoreMark_) NoteFirstRestorableWrite();
  }
  bool GetTimeDomainSelected() const { return timeDomainSelected_; }
  void SetTimeDomainSelected(bool value) { timeDomainSelected_ = value; }
  bool GetTimeDomainSelectedXF() const { return timeDomainSelectedXF_; }
  void SetTimeDomainSelectedXF(bool value) { timeDomainSelectedXF_ = value; }
  // PV and PTDF monitoring choices: 0 PVMonBranchMW, 1 PVMonBranchMVR, 2 PVMonBranchMVA,
  // 3 BranchMonPTDF; each 0 "NO", 1 "FROM-TO", 2 "TO-FROM".
  std::int16_t GetMonitorChoice(int index) const { return RareMembers().MonitorChoices[Clamp4(index)]; }
  void SetMonitorChoice(int index, std::int16_t value) {
    if (rareMembers_ || value != 0) EditRareMembers().MonitorChoices[Clamp4(index)] = value;
  }
  // Loss and tap monitoring: 0 MonBranchPLoss, 1 MonBranchQLoss, 2 PVMonXfmrTap.
  bool GetLossMonitor(int index) const { return RareMembers().LossMonitors[Clamp3(index)]; }
  void SetLossMonitor(int index, bool value) {
    if (rareMembers_ || value) EditRareMembers().LossMonitors[Clamp3(index)] = value;
  }
  // MW from, MW to, Mvar from, Mvar to of the last flow update, per unit.
  double GetStoredFlow(int index) const { return storedFlows_[Clamp4(index)]; }
  void SetStoredFlow(int index, double value) {
    storedFlows_[Clamp4(index)] = value;
    flowReuseMark_ = 0;
  }
  std::array<double, 4>& StoredFlows() { return storedFlows_; }
  const std::array<double, 4>& StoredFlowsValue() const { return storedFlows_; }
  // All four at once, as SetStoredFlow writes each.
  void PutStoredFlows(const std::array<double, 4>& flows) {
    storedFlows_ = flows;
    flowReuseMark_ = 0;
  }
  // The mark of the flow-reuse scope whose flows the stored flows hold (TBranchFlowReuseScope).
  std::uint32_t& FlowReuseMark() { return flowReuseMark_; }

  // ---- Flags ----

  std::uint8_t GetOPFFlags() const { return opfFlags_; }
  void SetOPFFlags(std::uint8_t flags) { opfFlags_ = flags; }
  bool GetOPFFlag(std::uint8_t mask) const { return (opfFlags_ & mask) != 0; }
  void SetOPFFlag(std::uint8_t mask, bool on);
  std::uint8_t GetStateFlags() const { return stateFlags_; }
  void SetStateFlags(std::uint8_t flags);
  bool GetStateFlag(std::uint8_t mask) const { return (stateFlags_ & mask) != 0; }
  void SetStateFlag(std::uint8_t mask, bool on);
  std::uint8_t GetTopologyFlags() const { return topologyFlags_; }
  void SetTopologyFlags(std::uint8_t flags) { topologyFlags_ = flags; }
  bool GetTopologyFlag(std::uint8_t mask) const { return (topologyFlags_ & mask) != 0; }
  void SetTopologyFlag(std::uint8_t mask, bool on);
  bool GetNormallyOpen() const { return GetStateFlag(KyBranchStateNormallyOpen); }
  void SetNormallyOpen(bool on) { SetStateFlag(KyBranchStateNormallyOpen, on); }
  bool GetFlowsCurrent() const { return GetStateFlag(KyBranchStateFlowsCurrent); }
  void SetFlowsCurrent(bool on) { SetStateFlag(KyBranchStateFlowsCurrent, on); }
  // "Unenforceable", "Unenforceable for contingency", "Binding", "Binding for
  // contingency" (the first whose bit is set), else empty.
  std::string GetOPFStatusText() const;

  // ---- Topology marks ----

  // The status changed since the marks were cleared. Setting this mark, the bypass mark or
  // the status-switched state flag on a branch that had none of them notes the branch in the
  // case (TPowerSystem::NoteBranchChangeMark).
  bool GetStatusChangedMark() const { return (markFlags_ & 0x08U) != 0; }
  void SetStatusChangedMark(bool on);
  // The status was changed to open.
  bool GetOpenedMark() const { return (markFlags_ & 0x10U) != 0; }
  void SetOpenedMark(bool on);
  // Used by a contingency (bit 2 of the state flags).
  bool GetContingencyElementMark() const { return GetStateFlag(KyBranchStateContingencyMark); }
  void SetContingencyElementMark(bool on) { SetStateFlag(KyBranchStateContingencyMark, on); }
  // Must stay outside superbuses (bit 6 of the topology flags).
  bool GetKeepExplicitMark() const { return GetTopologyFlag(KyBranchTopoKeepExplicit); }
  void SetKeepExplicitMark(bool on) { SetTopologyFlag(KyBranchTopoKeepExplicit, on); }
  // An applied contingency holds the branch (bit 7 of the topology flags): it stays
  // outside superbuses too.
  bool GetAppliedContingencyMark() const { return GetTopologyFlag(KyBranchTopoContingency); }
  void SetAppliedContingencyMark(bool on) { SetTopologyFlag(KyBranchTopoContingency, on); }
  // The bypass changed since the marks were cleared.
  bool GetBypassChangedMark() const { return (markFlags_ & 0x20U) != 0; }
  void SetBypassChangedMark(bool on);

  // ---- Consolidation ----

  // Moves the ends whose bus is consolidated into another bus (Ends 0 from, 1 to, 2 both)
  // onto that bus: the branch leaves its old terminals' connection lists and joins the new
  // ones'; a circuit already used between the new terminals is replaced by a free one.
  // With Keep the original terminals and circuit are saved first. True when anything
  // moved.
  bool MoveToConsolidatedBuses(bool keep, int ends);
  // Puts back the saved terminals of the ends (0 from, 1 to, 2 both; connection lists
  // included) and forgets them; once no end is left moved the saved circuit comes back
  // too. True when anything changed.
  bool RestoreSavedBuses(int ends = 2);
  TBus* GetSavedFromBus() const { return Rare().SavedFromBus; }
  TBus* GetSavedToBus() const { return Rare().SavedToBus; }
  const std::string& GetSavedCircuit() const { return Rare().SavedCircuit; }

  // ---- Admittance model and Y-bus updates (TRLineAdmittance.cpp) ----
  // A Y-bus argument that is null means that no Y-bus is built: the value changes alone.

  // The complex terms of the branch by row and column: Yff and Ytt on the diagonals of the
  // from and the to bus, Yft in the from bus's row, Ytf in the to bus's row.
  struct TPiModelTerms {
    double Gtt = 0;
    double Btt = 0;
    double Gtf = 0;
    double Btf = 0;
    double Gft = 0;
    double Bft = 0;
    double Gff = 0;
    double Bff = 0;
  };
  // The changes of P and Q at each end (flow derivatives, series flows).
  struct TFlowDerivatives {
    float PFrom = 0;
    float QFrom = 0;
    float PTo = 0;
    float QTo = 0;
  };

  // R and X in use. Mode 0: times the correction table's factor at the present tap or
  // phase (1 while the DC approximation ignores correction tables); 1: times the table's
  // factor always; 2: no factor; 3: times Scale. A factor of 0 counts as 1. A bypassed
  // branch answers the minimums whatever R, X and the factor are.
  void GetEffectiveImpedance(double& r, double& x, double scale, bool addStepUp,
                             int mode) const;
  double GetEffectiveR(bool addStepUp) const;
  double GetEffectiveX(bool addStepUp) const;
  // Adds the branch's terms for the end status (0 or 1 both ends, 2 to end open, 3 from
  // end open) to T, zeroed first with Clear. SeriesOnly: the series element alone. UseScale:
  // the impedance of mode 3 with Scale. A tap of 0 is first set to 1.
  void GetPiModelTerms(std::uint8_t endStatus, TPiModelTerms& t, bool clear, bool seriesOnly,
                       bool addStepUp, bool useScale, double scale);
  TPiModelTerms GetPiModelTerms(std::uint8_t endStatus);
  // The terms of the row of the terminal Bus and the other terminal; false when Bus is no
  // terminal.
  bool GetTermsSeenFromBus(std::uint8_t endStatus, const TBus* bus, double& gii, double& bii,
                           double& gij, double& bij, TBus*& other);
  // Subtract / add the present diagonal terms only (around changes of the shunt part);
  // nothing without Update, for an open branch or a terminal outside the Y-bus.
  void RemoveFromYBus(TYBus* yBus, bool update);
  void AddToYBus(TYBus* yBus, bool update);
  // Changes the status and, with UpdateYBus (never for a branch inside a superbus), the
  // four Y-bus entries by the difference of the terms. 1 when the status changed. When the
  // Y-bus has no element for the branch the error is shown and nothing changes (0).
  int ChangeLineStatus(TYBus* yBus, bool updateYBus, std::uint8_t newStatus, bool sectionOnly);
  // 1 when the bypass changed (the Y-bus updated).
  int ChangeBypassStatus(TYBus* yBus, bool notBypassed);
  // Stores tap, phase, bypass, R, X, B and G with one Y-bus update; with UseScale the new
  // terms use the impedance times Scale.
  void ChangeLineParameters(TYBus* yBus, bool notBypassed, bool useScale, double tap,
                            double phase, double r, double x, double b, double g, double scale);
  // One value with the Y-bus update (old terms out, value changed, new terms in).
  void ChangeTapInYBus(TYBus* yBus, double value);
  void ChangePhaseInYBus(TYBus* yBus, double value);
  void ChangeRInYBus(TYBus* yBus, double value);
  void ChangeXInYBus(TYBus* yBus, double value);
  void ChangeBInYBus(TYBus* yBus, double value);
  void ChangeGInYBus(TYBus* yBus, double value);
  void ChangeBypassInYBus(TYBus* yBus, bool notBypassed);
  // Links the transformer to the case's correction table of the number (0 or less: none)
  // with the Y-bus update; nothing for a branch without transformer data.
  void ChangeCorrectionTable(TYBus* yBus, std::int32_t number);
  // Reactance and susceptance of the DC approximation; A = -1/x, B = 1/x.
  double GetDCReactance() const;
  double GetDCSusceptance(int kind) const;
  void GetDCAdmittancePair(double& a, double& b) const;
  // Derivatives of the terms by the tap and by the phase (per radian).
  TPiModelTerms GetTapDerivativeTerms() const;
  TPiModelTerms GetPhaseDerivativeTerms() const;
  // The derivatives of P and Q at both ends by the tap (Tap set) or the phase.
  TFlowDerivatives GetFlowDerivatives(bool tap) const;

  // ---- Flows, losses, loading and sensitivities (TRLineFlows.cpp) ----

  // Flows at both ends, per unit.
  struct TEndFlows {
    double PFrom = 0;
    double QFrom = 0;
    double PTo = 0;
    double QTo = 0;
  };
  // Per-bus changes by Y-bus index (the bus's table slot): real and imaginary part, or
  // angle and magnitude.
  using TBusChangeVector = std::vector<std::array<double, 2>>;
  // Variable kinds of the flow sensitivities.
  static constexpr int KyFlowSensMagnitude = 22;
  static constexpr int KyFlowSensAngle = 23;

  // The power leaving Bus into the branch (AC through the pi model, including the
  // branch's shunts at that end; or the DC approximation).
  void ComputeFlowAtBus(const TBus* bus, double& p, bool dc, double& q);
  // The stored flow at that end, refreshed first; 0 for an open or switched branch unless
  // forced, and when Bus is no terminal.
  void GetFlowAtBus(const TBus* bus, double& p, bool force, bool dc, double& q);
  double GetMWFlowAtBus(const TBus* bus, bool dc);
  double GetMvarFlowAtBus(const TBus* bus, bool dc);
  // The flow also of an open branch (from the angle difference).
  double GetMWFlowAtBusAnyStatus(const TBus* bus, bool dc);
  double GetStoredMWFlowFrom();
  void UpdateStoredFlows(bool dc);
  // The same in a solution's walk over every branch (TSolvedFlowWalk): AC flows stored from
  // both ends carry the walk's mark.
  void UpdateStoredFlows(bool dc, const TSolvedFlowWalk& walk);
  void UpdateStoredFlowsIfStale(bool dc);
  // MW from P, MW to -P, Mvar from Q, Mvar to -Q.
  void SetStoredFlows(double q, double p);
  TEndFlows GetSeriesFlows();
  void GetSeriesLosses(double& pLoss, double& qLoss);
  // P_from + P_to and Q_from + Q_to (0 with DC or open); without IncludeLineShunts the
  // line shunts' consumption is taken out.
  void GetLosses(double& pLoss, double& qLoss, bool dc, bool includeLineShunts);
  double GetCurrentPU(const TBus* bus, bool dc);
  double GetAmpsPerUnit(const TBus* bus);
  double GetAmps(const TBus* bus, bool dc);
  double GetMVAFlowAtBus(const TBus* bus, bool dc);
  double GetMaxMVAFlow(bool dc);
  double GetPercentLoadingAtBus(const TBus* bus, int ratingIndex, bool dc);
  double GetMaxPercentLoading(int ratingIndex, bool dc);
  // No transformer data, mode not 1, both nominal kVs equal and not 0.
  bool UsesAmpsRating(int mode) const;
  // The rating in display MVA, or in amperes when UsesAmpsRating.
  double GetRatingInDisplayUnits(int ratingIndex, int mode) const;
  void GetLimitingFlow(bool dc, bool mwOnly, bool& limitInMVA, double& limit, double& flowAtTo,
                       double& flowAtFrom, int ratingIndex, int mode);
  // True when |flow| at the end chosen by EndRule (0 larger, 1 smaller) exceeds Factor
  // times a positive limit.
  bool CheckFlowLimit(int mode, bool dc, TBus*& limitingBus, double& limit, double& flow,
                      bool& limitInAmps, double factor, int ratingIndex, int endRule,
                      int ratingMode);
  // dP and dQ of the flow at FlowBus by the magnitude (kind 22) or angle (23) of VarBus.
  void GetFlowVoltageSensitivity(const TBus* flowBus, const TBus* varBus, bool force,
                                 double& dQ, double& dP, bool skip, int kind);
  double GetMVAFlowSensitivity(const TBus* flowBus, const TBus* varBus, bool force, bool dc,
                               int kind);
  // Adds the derivatives of the quantity (0 MW, 1 Mvar, 2 MVA) to the (angle, magnitude)
  // accumulators of both terminals, whatever their kind.
  void AddFlowSensitivityTerms(int quantity, bool sign, double scale, bool force,
                               std::array<double, 2>& toAccumulator,
                               std::array<double, 2>& fromAccumulator, bool skip,
                               const TBus* flowBus);
  // Coefficients: from slot, to slot, phase; ControlIndex of a controlled transformer.
  void GetDCFlowSensitivity(const TBus* bus, std::int32_t& controlIndex, double scale,
                            bool force, std::array<double, 3>& coefficients);
  void GetFlowSensitivityFromVector(bool flag, const TBus* bus, const TBusChangeVector& changes,
                                    double& dP, double& dQ);
  void GetFlowSensitivityFromVectorAlt(bool flag, const TBus* bus,
                                       const TBusChangeVector& changes, double& dP, double& dQ);
  double GetDCAngleFlowChange(int kind, bool flag, double phaseChange,
                              const std::vector<double>& angleChanges, const TBus* bus);
  // True when the accumulated overload exceeds 600.
  bool AccumulateOverload(int ratingIndex, bool dc, double timeStep);
  std::string GetFlowReportLine(int mode, bool atFromEnd, double& p, double& q, bool mwOnly);
  bool IsInExternalSystem(int mode) const;

  // ---- Native case-file record (TRLineRecord.cpp) ----

  // Reads the record of the version: the branch with its transformer data and line shunts,
  // not linked to buses or to the chain; the three bus numbers are for the case reader
  // (labels follow the record and are the case reader's). Null with the reason for a short,
  // damaged or unreadable record.
  static std::unique_ptr<TTRLine> CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                   int version, std::int32_t& regBusNumber,
                                                   std::int32_t& toBusNumber,
                                                   std::int32_t& fromBusNumber,
                                                   std::string* errorText);
  // Writes the record (labels included) for the version; nothing is written and the reason
  // is given when a value cannot be held by that version.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // From-bus number, to-bus number (32-bit each), circuit length (16-bit), circuit.
  bool WriteKeyToStream(TKyStream& stream, std::string* errorText) const;
  // The branch of the case that the key names; null when a bus or the branch is missing or
  // the key is damaged.
  static TTRLine* ReadKeyFromStream(TKyStream& stream, TPowerSystem* ownerCase);

  // ---- Power circles and the long-line model (TRLinePowerCircle.cpp) ----

  // Centre (P, Q) and radius of the power circle of one end (per unit).
  struct TPowerCircle {
    double P = 0;
    double Q = 0;
    double Radius = 0;
  };
  TPowerCircle GetPowerCircle(bool fromEnd) const;
  // Where each end's power circle meets |S| = Limit (per unit MVA; with InAmps a current,
  // each end's limit being Limit times that end's voltage), on the side of Direction's sign.
  void GetPowerCircleLimitPoints(bool inAmps, double& p1, double& q1, double& p2, double& q2,
                                 double limit, double direction) const;
  // The Mvar at each end on that end's circle for the given MW; both 0 when a terminal
  // voltage is 0.
  void GetPowerCircleQForP(double& q1, double& q2, double p2, double p1) const;
  // GammaL = arcosh(1 + ZY/2) and Zc = Z / sinh(GammaL) of a pi model Z = R + jX, Y = G + jB.
  static void ComputeLongLineConstants(double b, double g, double x, double r,
                                       std::complex<double>& gammaL, std::complex<double>& zc);
  // False (both 0) unless the branch is an energized line with charging.
  bool GetLongLineConstants(std::complex<double>& gammaL, std::complex<double>& zc) const;
  // Gives First and Second the exact section values of a split at Percent of the length from
  // the from end; with SetMidVoltage the voltage there goes to First's to bus.
  void SplitLongLine(TTRLine& first, TTRLine& second, bool setMidVoltage, double percent);
  // Count points along the line: position fractions and voltage magnitudes (1-based);
  // false for a branch that is not an energized line.
  bool GetVoltageProfile(int count, TKySVector& positions, TKySVector& magnitudes);
  // Whether the MW and Mvar mismatches of both terminal buses, computed anew with the
  // solution method of the options, lie below the convergence tolerance; false without a
  // built solution, under the DC approximation, or when the case has no mismatch
  // calculation installed.
  bool TerminalBusesConverged();

  // ---- Field protocol (TRLineFields.cpp, XFormerFields.cpp, TRLineValidity.cpp) ----
  // The branch answers its own fields and passes every other one to the element base.
  // Numbers written as text are parsed with the present value as default; a text that is
  // no number is refused (PutData answers false, nothing changes), and a number that equals
  // the value shown at the text's own precision changes nothing, so a displayed text
  // written back leaves the branch as it was.

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  // The field-limit flag of grids: taps at their limits, flows at the highlight loading.
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  // KyObject (2172): the from bus at location 0, the to bus at 1.
  TKyObject* GetFieldBus(std::uint16_t fieldType, int location) const override;
  // The mean of the terminal buses' positions; not found when either has none.
  TGeographicPosition GetGeographicPosition(int projectionKind,
                                            const TKyObject* asking) const override;
  TGeographicPosition GetCentroidPosition(int projectionKind,
                                          const TKyObject* asking) const override;
  // False unless both terminals are set; else whether either terminal is radial (depth 0:
  // the bus has a single connection).
  bool HasRadialTerminal(bool includeOutOfService, int depth, bool statusFlag) const;
  // Whether the branch's limits are monitored: closed with live terminals (unless
  // skipEnergized), not bypassed, at least one terminal whose area and zone both report
  // limits and hold its nominal kV in their ranges (no radial terminal with ignoreRadial),
  // a positive limit group with requireGroup, and for modes 2 and 3 an area at either end
  // that enforces branch limits in the OPF.
  bool IsMonitored(int mode, bool ignoreRadial, bool skipEnergized, bool requireGroup) const;

  // ---- Values by display mode (TRLineFieldValues.cpp) ----
  // Mode 0 present, 1 base case (the base-case record), 2 present minus base case; a
  // branch without a base-case record answers every mode as 0, and other modes answer the
  // present value.

  const TBCTRLine* GetBCRecord() const;
  // The mode that applies (0 without a base-case record).
  int EffectiveMode(int mode) const;
  double GetROf(int mode) const;
  double GetXOf(int mode) const;
  double GetBOf(int mode) const;
  double GetGOf(int mode) const;
  double GetTapOf(int mode) const;
  double GetPhaseOf(int mode) const;
  // Per unit.
  double GetRatingMVAForMode(int mode, int index) const;
  // The factors the multiple-direction calculation keeps per transfer direction: one list
  // for the from end and one for the to end (keys compared by address only, never read
  // through); absent until a calculation or a reset creates them.
  const TKyCompactDataList* DirectionResults(bool fromEnd) const {
    return lists_ ? lists_->DirectionResults[fromEnd ? 0 : 1].get() : nullptr;
  }
  // Whether the branch holds the record of step-up units, direction results and limit tracks.
  bool HoldsAnalysisLists() const { return lists_ != nullptr; }
  void SetDirectionPTDF(TDirection* direction, float fromEnd, float toEnd);
  bool GetDirectionPTDF(const TDirection* direction, bool fromEnd, float& value) const;
  // Both lists emptied; with Create absent ones are created.
  void ClearDirectionResults(bool create);
  // A direction that goes leaves both lists.
  void ForgetDirection(const TDirection* direction);
  // The branch's row of the case's LODF matrix (entry i: monitored branch i of the case's
  // matrix list); none when the last matrix did not process it.
  const TLODFData* MatrixLODFData() const { return rareMembers_ ? rareMembers_->MatrixLODF.get() : nullptr; }
  void SetMatrixLODFData(std::unique_ptr<TLODFData> row);
  double GetFromEndPTDF(bool energized) const { return energized ? ptdfFrom_ : 0.0; }
  double GetToEndPTDF(bool energized) const { return energized ? ptdfTo_ : 0.0; }
  void NegatePTDFs();
  double GetFromEndPTDFOf(int mode) const;
  double GetToEndPTDFOf(int mode) const;
  // The PTDF seen from a terminal (the to-end value for the from bus and the reverse);
  // answers whether it is above X and tells whether its magnitude is below X.
  bool PTDFSeenFromBusAbove(const TBus* bus, double x, double& value, bool& magnitudeBelow) const;
  // Per unit at the terminal.
  double GetMWAtBusOf(int mode, const TBus* bus) const;
  double GetMvarAtBusOf(int mode, const TBus* bus) const;
  double GetMVAAtBusOf(int mode, const TBus* bus) const;
  // Per unit, or amps with InAmps.
  double GetCurrentAtBusOf(int mode, const TBus* bus, bool inAmps) const;
  double GetMaxMVAOf(int mode) const;
  double GetMaxAmpsOf(int mode) const;
  double GetMaxPercentOf(int mode, int ratingIndex) const;
  void GetLossesOf(int mode, double& pLoss, double& qLoss) const;
  double GetLineShuntGOf(int mode, bool fromEnd) const;
  double GetLineShuntBOf(int mode, bool fromEnd) const;
  bool GetStatusOf(int mode) const;
  // Amps of the rating at the index for the terminal's nominal kV.
  double GetRatingAmpsForMode(int mode, int index, const TBus* bus) const;
  // |MVA| / rating x 100 at the terminal; 0 for a rating of 0; mode 2 the absolute
  // difference of the present and base-case percents.
  double GetPercentLoadingOf(int mode, int ratingIndex, const TBus* bus) const;
  // The limit set of the branch's limit group (group 1 for 0).
  TBranchLimitSet GetLimitSet() const;
  int GetLimitRatingIndex() const { return GetLimitSet().RatingIndex; }
  double GetHighlightPercent() const { return GetLimitSet().HighlightFraction * 100.0; }
  int GetLimitEndRule() const { return GetLimitSet().EndRule; }
  // The MW (per unit) that may still be moved in the PTDF direction before the from end
  // reaches the rating; 1e10 with a PTDF of 0.
  double GetMWTransferUntilLimit(int ratingIndex) const;
  // The LODF of the branch for the outage of Outaged (null: the stored value as it is).
  double GetLODFOf(int mode, const TTRLine* outaged) const;
  float GetLODF() const { return lodf_; }
  void SetLODF(double value) { lodf_ = static_cast<float>(value); }
  // The MW at the terminal after Outaged is taken out (per unit).
  double GetLODFOutageMW(const TBus* bus, const TTRLine* outaged, bool outagedAtTo) const;
  // |loading ratio| at the terminal by kind (0 MVA, 1 MW, 2 Mvar, 3 MVA or amps, 4
  // contingency loading, 5 PTDF), BothEnds keeping one end by the limit set's end rule.
  double GetLoadingRatio(const TBus* bus, bool bothEnds, int kind) const;
  // The stored OPF constraint state when the branch is closed, the limit is not 0 and it
  // is monitored; else 0 (No).
  std::uint8_t GetOPFConstraintStateShown(double limit) const;
  // The area (zone) of the metered end; null for a non-tie with TiesOnly. IsTie tells
  // whether the terminals' areas (zones) differ.
  TArea* GetTieArea(bool tiesOnly, bool& isTie) const;
  TZone* GetTieZone(bool tiesOnly, bool& isTie) const;
  std::string GetAreaPairText() const;
  std::string GetSubstationPairText() const;
  double GetMWMileContribution(double transferMW, double distance, bool isTie, bool atFrom,
                               bool withFlowOnly, bool counterFlowOnly) const;

  // ---- PV/QV limit tracking (kind KyTrackPV / KyTrackQV, state KyTrackTap /
  // KyTrackLoading) ----
  // Records the state at the step value (Ordered: keep the entries ordered by value).
  void RecordTrackState(int kind, int state, double x, bool ordered);
  // Tap: 3 at or above the maximum, 2 above the minimum, else 1 (0 without transformer
  // data); loading: 3 at 100 percent or more, else 2.
  int CurrentTrackState(int state) const;
  int GetTrackStateAt(int kind, int state, double x) const;
  static std::string TrackStateText(int state, int value);
  bool HasTrackStates(int kind, int state, bool changesOnly) const;
  void ClearTrack(int kind, int state);

  // ---- Fault sequence data ----
  // The branch's own zero-sequence data; null when it has none and the estimate stands.
  const TTRLineSequenceData* GetSequenceData() const { return rareMembers_ ? rareMembers_->SequenceData.get() : nullptr; }
  // The data the fault analysis takes for a branch without data of its own, and what its
  // fields show then: a transformer's impedance and, from a phase shift within 0.5 degree of
  // -30 or +30, its winding connection (else Wye - Wye); 2.5 times a line's impedance; B0 = B;
  // the positive-sequence line shunts at each end; no ground paths, not open.
  TTRLineSequenceData EstimatedSequenceData() const;
  // Whether the data are the estimate (R0 and X0 exactly or to 5 decimals): no record needed.
  bool IsDefaultSequenceData(const TTRLineSequenceData& data) const;
  // The branch's data, or the estimate without data of its own.
  TTRLineSequenceData SequenceDataOrEstimate() const;
  // Stores the data, or drops the record when they are the estimate.
  void SetSequenceData(const TTRLineSequenceData& data);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  // ---- Field helpers ----
  bool GetFieldValue(std::uint16_t fieldType, int location, int mode, double& value) const;
  bool GetXFFieldValue(std::uint16_t fieldType, int location, int mode, double& value,
                       bool& handled) const;
  bool GetFieldTextOwn(std::uint16_t fieldType, int location, std::uint8_t width,
                       std::uint8_t decimals, std::string& text) const;
  bool GetXFFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                      std::uint8_t decimals, std::string& text) const;
  // -1 not the branch's field, 0 refused (nothing changed), 1 taken.
  int PutFieldOwn(std::uint16_t fieldType, const std::string& value, int location);
  int PutXFField(std::uint16_t fieldType, const std::string& value, int location);
  int PutSequenceField(std::uint16_t fieldType, const std::string& value, int location);
  int XFAuthorityLevel(std::uint16_t fieldType, int location, bool& handled) const;
  bool ToggleXFField(std::uint16_t fieldType, bool forceOn, bool forceOff, bool& ask,
                     std::u16string& yesCaption, std::u16string& noCaption,
                     const std::string& text, bool& handled);
  // Makes the branch a transformer of the type with the type's default control data.
  void MakeTransformerOfType(std::int16_t type);
  // The LineXfmr toggle rule: may the branch become (or stop being) a transformer here.
  bool LineXfmrToggleAllowed() const;
  void MarkModified() const;
  TYBus* CaseYBus() const;
  double DisplayBase() const;
  // The branch whose owner shares stand for this one: the first winding of the branch's
  // three-winding transformer when that winding starts at another bus, else the branch.
  TTRLine* OwnerWinding();
  TBus* EndBus(int location) const { return location == 0 ? fromBus_ : toBus_; }

  TLimitTrack* Track(int kind, int state) const;

 private:
  double GetCorrectionFactor(int mode, double scale) const;
  // The sums of the closed line shunts at one end.
  void GetLineShuntSums(bool fromEnd, double& g, double& b) const;
  void ShiftDiagonalTerms(TYBus* yBus, bool update, double sign);
  template <typename Change>
  void UpdateInYBus(TYBus* yBus, Change change);
  void LogImpedanceCorrection(double oldR, double oldX);

 private:
  static int Clamp4(int i) { return i < 0 ? 0 : (i > 3 ? 3 : i); }
  static int Clamp3(int i) { return i < 0 ? 0 : (i > 2 ? 2 : i); }
  // Creates the transformer data with their defaults.
  void CreateDefaultXFData();
  void LinkIntoChain(TTRLine*& cursor, bool atFront);
  // The terminals the identification texts name.
  std::pair<const TBus*, const TBus*> DisplayTerminals() const;

  TBranchRatings ratings_{};
  float ptdfFrom_ = 0;
  float ptdfTo_ = 0;
  float lodf_ = 0;
  // Made by OwnerList from the sole share when a caller asks for the list.
  mutable std::unique_ptr<TDeviceOwnerList> ownerList_;
  // Made on first write (also by the constant track question, which makes an empty track).
  mutable std::unique_ptr<TBranchAnalysisLists> lists_;
  TBranchAnalysisLists& EditLists() const {
    if (!lists_) lists_ = std::make_unique<TBranchAnalysisLists>();
    return *lists_;
  }
  TBus* fromBus_ = nullptr;
  TBus* toBus_ = nullptr;
  // The circuit: the one string of its text that every branch of that circuit shares (a
  // circuit keeps at most two bytes, so there are few), kept for the life of the process.
  static const std::string& SharedCircuit(std::string_view circuit);
  const std::string* circuit_ = &SharedCircuit({});
  std::unique_ptr<TBranchRareValues> rare_;
  std::unique_ptr<TBranchRareMembers> rareMembers_;
  static const TBranchRareMembers& NoRareMembers() {
    static const TBranchRareMembers none;
    return none;
  }
  const TBranchRareMembers& RareMembers() const { return rareMembers_ ? *rareMembers_ : NoRareMembers(); }
  TBranchRareMembers& EditRareMembers() {
    if (!rareMembers_) rareMembers_ = std::make_unique<TBranchRareMembers>();
    return *rareMembers_;
  }
  template <class V>
  void SetRareMember(V TBranchRareMembers::*member, V value) {
    // A default written without the record needs none; -0 for a default of 0 is kept.
    const V& none = NoRareMembers().*member;
    if (!rareMembers_ && value == none && std::signbit(value) == std::signbit(none)) return;
    EditRareMembers().*member = value;
  }
  static const TBranchRareValues& NoRareValues() {
    static const TBranchRareValues none;
    return none;
  }
  const TBranchRareValues& Rare() const { return rare_ ? *rare_ : NoRareValues(); }
  TBranchRareValues& EditRare() {
    if (!rare_) rare_ = std::make_unique<TBranchRareValues>();
    return *rare_;
  }
  // Drops the record once every value in it is back at its default.
  void DropRareValuesWhenDefault() {
    if (rare_ && rare_->IsDefault()) rare_.reset();
  }
  // Sets a link of the record: made for the first link other than null, dropped once null
  // leaves it at its defaults.
  template <class P>
  void SetRarePointer(P* TBranchRareValues::*member, P* value) {
    if (!rare_ && !value) return;
    EditRare().*member = value;
    if (!value) DropRareValuesWhenDefault();
  }
  std::int16_t xfType_ = KyXFTypeFixed;
  bool meteredAtFrom_ = true;
  bool seriesCap_ = false;
  std::int32_t lodfIndex_ = 0;
  std::unique_ptr<TXFormer> xfData_;
  const TBCKyDataObject* baseCaseRecord_ = nullptr;
  TTRLine* next_ = nullptr;
  TTRLine* prev_ = nullptr;
  TYBusEntry* yBusFromTo_ = nullptr;
  TYBusEntry* yBusToFrom_ = nullptr;
  std::uint64_t yBusSerial_ = 0;
  std::unique_ptr<TContingencyObjectViolList> violationList_;
  std::vector<std::unique_ptr<TLineShunts>> lineShunts_;
  float r_ = static_cast<float>(KyBranchMinR);
  float x_ = static_cast<float>(KyBranchMinX);
  float g_ = 0;
  float b_ = 0;
  bool notBypassed_ = true;
  std::uint8_t deviceType_ = KyBranchDeviceLine;
  bool consolidate_ = true;
  bool insideSuperbus_ = false;
  float tap_ = 1;
  float enteredX_ = 0;
  float phase_ = 0;
  std::uint8_t opfFlags_ = 0;
  std::uint8_t opfConstraintState_ = 0;
  std::uint8_t stateFlags_ = 0;
  std::uint8_t topologyFlags_ = 0;
  std::int16_t sectionNumber_ = -1;
  std::int16_t limitGroup_ = 1;
  float mvaMarginalCost_ = 0;
  float referenceFlow_ = 0;
  std::int32_t epcBranchArea_ = 0;
  float length_ = 0;
  std::array<double, 4> storedFlows_{};
  std::uint32_t flowReuseMark_ = 0;
  // Case-side bookkeeping of the branch list and topology processing.
  std::int32_t listNumber_ = 0;
  std::uint8_t consolidationMark_ = KyConsolidationMarkNone;
  std::uint8_t removedListCode_ = KyRemovedListNone;
  std::uint8_t markFlags_ = 0;
  bool timeDomainSelected_ = false;
  bool restoreMark_ = false;
  bool marketPowerSelected_ = false;
  bool timeDomainSelectedXF_ = false;
  // The sole whole share's owner number while no list is made (see OwnerList); it fills the
  // object's last two bytes.
  mutable std::int16_t soleOwner_ = 0;
  // Whether the branch holds a mark that TPowerSystem::ClearChangeMarks clears.
  bool HasClearedMark() const {
    return (markFlags_ & 0x28U) != 0 || (stateFlags_ & KyBranchStateStatusSwitched) != 0;
  }
  // After a mark was set: notes the branch in its case when it held no such mark before.
  void NoteMarkSet(bool hadMark);
  void NoteFirstRestorableWrite();
  void StatusWritten() override;
};

// The base-case record of a branch (the case tools make it when the base case is stored;
// CaptureFrom fills it from the branch at that moment).
class TBCTRLine : public TBCKyDataObject {
 public:
  struct TOwnerShare {
    std::int32_t Number = 0;
    std::string Name;
    float Percent = 0;
  };

  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::string GetLinkStatusText() const override;
  void CaptureFrom(TTRLine& branch);
  // The records of its end buses in the same snapshot (null without).
  const TBCKyDataObject* FromRecord = nullptr;
  const TBCKyDataObject* ToRecord = nullptr;
  // When either end's bus record meets the filter.
  bool MeetsAreaZoneFilter() const override;

  bool Closed = true;
  double R = 0;
  double X = 0;
  double B = 0;
  double G = 0;
  double Tap = 1;
  double Phase = 0;
  TBranchRatings Ratings{};
  double PTDFFrom = 0;
  double PTDFTo = 0;
  double MWFrom = 0;
  double MWTo = 0;
  double MvarFrom = 0;
  double MvarTo = 0;
  double CurrentFrom = 0;  // per unit
  double CurrentTo = 0;
  double AmpsPerUnitFrom = 0;
  double AmpsPerUnitTo = 0;
  double MaxPercent = 0;
  double LossMW = 0;
  double LossMvar = 0;
  double ShuntGFrom = 0;
  double ShuntBFrom = 0;
  double ShuntGTo = 0;
  double ShuntBTo = 0;
  double LODF = 0;
  std::uint8_t OPFFlags = 0;
  double MVAMarginalCost = 0;
  std::vector<TOwnerShare> Owners;
  bool HasXF = false;
  std::string XFAutoText;
  std::uint8_t XFOPFFlags = 0;

 protected:
  // The stored values of the record's own fields (BaseCaseRecordFields.cpp).
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
};

// The walk of a solution over every branch that stores the flows of the solved state (the
// last work of a solution loop): the flows it stores from both ends of a closed branch
// answer the MVA questions of a flow-reuse scope of the same case opened afterwards on the
// same thread, as long as nothing they were worked out from can have changed in between: no
// bus voltage written on the thread, no Y-bus value and no branch's status or terminal
// changed (TBus::VoltageWritesOnThread, NoteYBusEntriesChanged,
// TKyBranchDataObject::EndsStamp). A branch whose flows are written since answers nothing.
class TSolvedFlowWalk {
 public:
  explicit TSolvedFlowWalk(const TPowerSystem& ps);
  // The walk is complete: its flows stand for the case from here.
  ~TSolvedFlowWalk();
  TSolvedFlowWalk(const TSolvedFlowWalk&) = delete;
  TSolvedFlowWalk& operator=(const TSolvedFlowWalk&) = delete;
  std::uint32_t Mark() const { return mark_; }
  // Whether the walk keeps the larger end's flow of each branch (TLargerEndFlowsRequest) ...
  bool KeepsLargerEndFlows() const { return keeps_; }
  // ... and the one of the branch at Place of the list walked, its stored flows written.
  void KeepLargerEndFlow(std::size_t place, TTRLine& line) const;

 private:
  const TPowerSystem& ps_;
  std::uint32_t mark_;
  bool keeps_;
};

// While one lives on a thread, the solution walks of its case there (TSolvedFlowWalk) keep
// every branch's larger end's flow in list order, beside its stored flows: a pass over the
// solved flows of every branch (a contingency's violation scan) then reads one array instead
// of every branch. Each value is the one GetMaxMVAFlow(false) answers in a flow-reuse scope
// while the walk's flows stand (MVA per unit); kOpenBranch for an open branch (whose flow is
// 0) and a NaN for one whose flow only the branch can answer (switched, or without two
// different terminals).
class TLargerEndFlowsRequest {
 public:
  explicit TLargerEndFlowsRequest(const TPowerSystem& ps);
  ~TLargerEndFlowsRequest();
  TLargerEndFlowsRequest(const TLargerEndFlowsRequest&) = delete;
  TLargerEndFlowsRequest& operator=(const TLargerEndFlowsRequest&) = delete;
  static constexpr double kOpenBranch = -1;

 private:
  const TPowerSystem* previous_;
};

// The larger-end flows the last solution walk of the case on this thread kept, in list
// order, while that walk's flows stand (TBranchFlowReuseScope); null otherwise.
const std::vector<double>* StandingLargerEndFlows(const TPowerSystem& ps);

// While one lives on a thread, the AC flows at both ends of a closed branch of its case, once
// computed there for an MVA question (GetMaxMVAFlow, GetLimitingFlow), answer the later such
// questions instead of being computed afresh; so do those the last solution's walk stored
// (TSolvedFlowWalk) when nothing has changed since. For work that reads the flows of a solved
// state repeatedly and changes neither voltages nor branches (the violations and rankings of
// a contingency); the flows answered are those computed afresh.
class TBranchFlowReuseScope {
 public:
  explicit TBranchFlowReuseScope(const TPowerSystem& ps);
  ~TBranchFlowReuseScope();
  TBranchFlowReuseScope(const TBranchFlowReuseScope&) = delete;
  TBranchFlowReuseScope& operator=(const TBranchFlowReuseScope&) = delete;

 private:
  const TPowerSystem* previousCase_;
  std::uint32_t previousMark_;
};

// "Line", "Transformer", "Series Cap", "Breaker", "Disconnector", "ZBR" for 0, 1, 2, 4,
// 5, 6; empty otherwise.
std::string BranchDeviceTypeName(int type);
// By the first letter of the trimmed, upper-cased text: B 4, D 5, L 0, S 2, X 1, Z 6; any
// other text (or empty) answers false with Type 0.
bool ParseBranchDeviceType(std::string_view text, int& type);

// The label key of a two-ended element: the from bus's label in single quotes (inner quotes
// doubled), then, when the to bus has a label too, a blank, its label quoted the same way, a
// blank and the trimmed circuit; empty without a from-bus label.
std::string TwoBusLabelKeyText(const TBus* fromBus, const TBus* toBus, std::string_view circuit);

// The circuit for a new branch from Bus to FarBus: "1" when no AC branch joins them, else
// the first circuit after the circuit of the first such branch (stepped with width 2) that
// no branch between them uses; trimmed.
std::string UniqueCircuitID(const TBus* bus, const TBus* farBus);
// The AC branch from Bus to FarBus with the circuit (trimmed, upper-cased; an empty circuit
// takes the first); null when none.
TTRLine* FindConnectedBranch(const TBus* bus, const TBus* farBus, std::string_view circuit);

}  // namespace ky
