// TBusGroup, the common base of areas, zones and substations: a numbered, named set of
// buses of the case with the devices that belong to it and the elements that tie the group
// to other groups.
//
// The case decides membership: it adds and removes buses when a bus is created, read,
// renumbered or moved to another group, and rebuilds the member lists of all groups after
// bulk changes. The group keeps its members in the order of a chain to which new buses are
// prepended (the most recently added bus comes first).
//
// Besides membership this holds the group's element lists, its tie-line records with the
// interchange computed from them (BusGroupTies.cpp), its totals and bus statistics
// (BusGroupTotals.cpp), the routines that move its generation and scale its loads
// (BusGroupGenControl.cpp) and its OPF reserve requirements (BusGroupReserves.cpp).
//
// Powers are per unit of the system MVA base throughout; the caller scales for display.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "network/PSElement.h"
#include "network/TSLoadModelHolder.h"
#include "network/groups/TieLine.h"

namespace ky {

class TBus;
class TBusGroup;
class TBusLoad;
class TGen;
class TIsland;
class TKyStream;
class TKySVector;
class TOPFReserveMarketConstraint;
class TPowerSystem;
class TSwitchedSHunt;
class TTRLine;
class TArea;
class TZone;
struct TGroupFieldAnswer;
class TBCKeptValues;

// Kinds of tie elements (also the bit numbers of a tie-kind set).
inline constexpr int KyTieKindACBranch = 0;
inline constexpr int KyTieKindDCLine = 1;
inline constexpr int KyTieKindLoad = 6;
inline constexpr int KyTieKindGenerator = 7;
inline constexpr int KyTieKindSwitchedShunt = 8;
inline constexpr int KyTieKindMTDCConverter = 9;
inline constexpr int KyTieKindMTDCLine = 10;

// Sets of tie kinds: bit n stands for kind n (kinds above 15 never match).
using TTieKindSet = std::uint16_t;
inline constexpr TTieKindSet KyTieSetBranches = 0x0001;        // {0}
inline constexpr TTieKindSet KyTieSetACDC = 0x0003;            // {0, 1}
inline constexpr TTieKindSet KyTieSetAll = 0x07FF;             // {0 .. 10}
inline constexpr TTieKindSet KyTieSetDevices = 0x01C0;         // {6, 7, 8}
constexpr bool TieKindInSet(int kind, TTieKindSet set) {
  return kind >= 0 && kind <= 15 && ((set >> kind) & 1U) != 0;
}

// Value kinds of the "Of" getters: 0 present, 1 base case, 2 present minus base case.
// A group without a base-case snapshot answers every kind with the present value.
inline constexpr int KyValuePresent = 0;
inline constexpr int KyValueBaseCase = 1;
inline constexpr int KyValueDifference = 2;

class TBusGroup : public TPSElement {
 public:
  ~TBusGroup() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Keys ----

  std::int32_t GetNumber() const { return number_; }
  void SetNumber(std::int32_t number) { number_ = number; }
  const std::string& GetName() const { return name_; }
  // Keeps at most 255 bytes.
  void SetName(std::string_view name);
  // The 1-based slot of the group in the case's table of areas or zones (0 when the group
  // is in no table).
  std::int32_t GetTableIndex() const { return tableIndex_; }
  void SetTableIndex(std::int32_t index) { tableIndex_ = index; }
  TPowerSystem* GetCase() const { return case_; }
  // The case (its label manager keeps the group's labels).
  IKyObjectDataModel* GetDataModel() const override;

  // Style 0 the trimmed name; 1 the number right-aligned in Width; 2 name (number);
  // 3 number (name).
  std::string whoAmI(int style, int width) const override;
  // Number first: "7 (North)"; else the name cut or padded to 8 characters, " (", number,
  // ")".
  std::string GetChooserText(bool numberFirst) const;
  // By name: the trimmed name with the quote character doubled (and, for the single quote,
  // the double quote too), wrapped in the quote; else the trimmed number.
  std::string GetQuotedKeyText(bool byName, char quote) const;

  // ---- Native record: the group part (TPSElement part and reserve data) ----

  // Reads the group part of an area, zone or substation record of the version. False with
  // the reason when the record ends early or is damaged.
  bool ReadGroupPart(TKyStream& stream, int version, std::string* errorText);
  bool SaveGroupPart(TKyStream& stream, int version, std::string* errorText) const;

  // ---- Members ----

  // Prepends the bus (no test for duplicates: callers remove a bus from its old group
  // first).
  void AddBus(TBus* bus);
  // Removes the first (most recently added) entry of the bus; false when it is no member.
  virtual bool RemoveBus(TBus* bus);
  virtual bool ContainsBus(const TBus* bus) const;
  bool ContainsBusNumber(std::int32_t number) const;
  void ClearBuses() { members_.clear(); }
  // The member buses, most recently added first.
  std::vector<TBus*> GetBusList() const;
  // The member buses (of the island only, when given). With PrimaryOnly and a consolidated
  // case only the primary buses of their superbus. The list is emptied first when Clear.
  void GetBusList(std::vector<TBus*>& list, const TIsland* island, bool primaryOnly,
                  bool clear) const;
  int MemberCount() const { return static_cast<int>(members_.size()); }
  // The most recently added bus; null when the group is empty.
  TBus* GetFirstBus() const { return members_.empty() ? nullptr : members_.back(); }
  // True when the group has member buses or tie entries of loads, generators or switched
  // shunts (devices whose own group is this one).
  bool HasMembers() const;
  // True when no member bus is connected (also for an empty group).
  bool AllBusesDead() const;
  // Member buses (only external ones when asked); also kept as the last count.
  int CountBuses(bool externalOnly);
  int GetLastBusCount() const { return busCount_; }
  std::int32_t GetMinBusNumber() const;
  std::int32_t GetMaxBusNumber() const;
  double GetMaxNomKV() const;
  // The first member bus of type slack (3); null when none.
  TBus* GetSlackBus() const;
  int CountConnections() const;
  static void SortBusesByNumber(std::vector<TBus*>& list);

  // The group of the same kind as this one (area, zone or substation) that holds the bus.
  virtual TBusGroup* GroupOfSameKind(const TBus* bus) const;
  // The group of the same kind that a load, generator or switched shunt is assigned to.
  virtual TBusGroup* DeviceGroupOfSameKind(const TPSElement* device) const;
  // The area (zone) of the case with the number, when this group is an area (zone); null
  // for other groups. Multi-terminal DC buses name their groups by number.
  TBusGroup* GroupOfSameKindByNumbers(std::int32_t areaNumber, std::int32_t zoneNumber) const;

  // ---- Element lists ----

  // Generators of the member buses, then of the generator tie records, that pass the
  // status test (online, or offline fast-start units with AllowFastStart, at member buses
  // only), the group filter when asked and the area/zone check. A frozen GenList is copied.
  void GetGenList(std::vector<TGen*>& list, bool onlineOnly, bool useFilter,
                  bool allowFastStart) const;
  void RefreshGenList(bool onlineOnly, bool useFilter, bool allowFastStart);
  const std::vector<TGen*>& GenList() const { return genList_; }
  bool GetGenListFrozen() const { return genListFrozen_; }
  void SetGenListFrozen(bool value) { genListFrozen_ = value; }
  void GetLoadList(std::vector<TBusLoad*>& list) const;
  void RefreshLoadList();
  const std::vector<TBusLoad*>& LoadList() const { return loadList_; }
  void GetSwitchedShuntList(std::vector<TSwitchedSHunt*>& list, bool includeDeadBuses) const;
  // Distinct areas (zones) of the member buses in first-met order.
  std::vector<TArea*> GetMemberAreas() const;
  std::vector<TZone*> GetMemberZones() const;
  // The island of the group's online generators when they all lie in one island; null
  // when they lie in several or there is none. The Ex form also gives that island's slack
  // bus and whether the group has no online generator.
  struct TGenIsland {
    TIsland* Island = nullptr;
    TBus* SlackBus = nullptr;
    bool NoOnlineGen = true;
  };
  TGenIsland GetGenIslandEx();
  TIsland* GetGenIsland() { return GetGenIslandEx().Island; }
  // Kind 1 any online generator in GenList; 2 any closed load at a connected bus in
  // LoadList; 3 any connected member bus with a closed switched shunt; other kinds any
  // connected member bus.
  bool HasEnergizedDevices(int kind) const;

  // ---- Filter ----

  // Stores the filter when it is one (a criteria object); else clears it and answers false.
  bool SetGroupFilter(TKyObject* filter);
  void SetFilter(TKyObject* filter) override { SetGroupFilter(filter); }
  TKyObject* GetFilter() const override { return filter_; }
  bool BusPassesFilter(const TBus* bus) const;
  bool GenPassesFilter(const TGen* gen) const;

  // ---- Settings of the group ----

  // Inclusion in the area/zone filter (on for a new group).
  bool GetFilterIncluded() const { return filterIncluded_; }
  void SetFilterIncluded(bool value) { filterIncluded_ = value; }
  // BGReportLimits: limits of the group's elements are reported (on for a new group).
  bool GetReportLimits() const { return reportLimits_; }
  void SetReportLimits(bool value) { reportLimits_ = value; }
  float GetReportMinKV() const { return reportMinKV_; }
  void SetReportMinKV(float value) { reportMinKV_ = value; }
  float GetReportMaxKV() const { return reportMaxKV_; }
  void SetReportMaxKV(float value) { reportMaxKV_ = value; }
  // SchedValue: location 0 the MW scale, location 1 the Mvar scale of the group's loads
  // (1.0 for a new group; other locations read 1.0 and are not stored).
  double GetSchedValue(int location) const {
    return location == 0 ? loadMWScale_ : location == 1 ? loadMvarScale_ : 1.0;
  }
  void SetSchedValue(int location, double value) {
    if (location == 0) loadMWScale_ = value;
    if (location == 1) loadMvarScale_ = value;
  }
  // A mark cleared when a bus or device moves into the group.
  bool GetMemberMovedFlag() const { return memberMovedFlag_; }
  void SetMemberMovedFlag(bool value) { memberMovedFlag_ = value; }
  bool GetScale() const { return scale_; }
  void SetScale(bool value) { scale_ = value; }
  bool GetExternal() const { return external_; }
  void SetExternal(bool value) { external_ = value; }
  float GetDCLossMultiplier() const { return dcLossMultiplier_; }
  void SetDCLossMultiplier(float value) { dcLossMultiplier_ = value; }
  bool GetUCInclude() const { return ucInclude_; }
  void SetUCInclude(bool value) { ucInclude_ = value; }
  float GetMWDistance() const { return mwDistance_; }
  void SetMWDistance(float value) { mwDistance_ = value; }
  float GetGenericSensP() const { return genericSensP_; }
  void SetGenericSensP(float value) { genericSensP_ = value; }
  bool GetTimeDomainSelected() const { return timeDomainSelected_; }
  void SetTimeDomainSelected(bool value) { timeDomainSelected_ = value; }
  double GetToolScratch() const { return toolScratch_; }
  void SetToolScratch(double value) { toolScratch_ = value; }
  std::int32_t GetAreaNumberHint() const { return areaNumberHint_; }
  void SetAreaNumberHint(std::int32_t value) { areaNumberHint_ = value; }
  std::uint8_t GetOptionBits() const { return optionBits_; }
  void SetOptionBits(std::uint8_t value) { optionBits_ = value; }

  void PushScaleToBuses();
  void PushExternalToBuses();
  void PushDCLossMultiplierToBuses();
  // Group flag from the buses: true when every member has it, false when none has; a mixed
  // group keeps its flag (an empty group ends false). Which: 0 external, 1 scale.
  void UpdateFlagFromBuses(int which);
  // Member buses with nominal kV in [LowKV, HighKV] and their AC branches get the limit
  // group.
  void AssignLimitGroupInKVRange(std::int16_t limitGroup, double highKV, double lowKV);
  // Refreshes LoadList and sets all six power components of each load to zero.
  void ZeroLoads();

  // ---- OPF reserve requirements ----

  TOPFReserveMarketConstraint& ReserveConstraint() { return *reserve_; }
  const TOPFReserveMarketConstraint& ReserveConstraint() const { return *reserve_; }

  // ---- Tie lines (BusGroupTies.cpp) ----

  // The group's tie-line records (TieLine.h), in their list order.
  const TTieLineList& TieLines() const { return ties_; }
  // Adds a record of the group's record class for the element, unless the element already
  // has one (false then). Bus: the element's bus inside this group (null when the group
  // holds a multi-terminal DC bus of it, DCTerminal). The sign is +1 when the element's
  // metered terminal lies in the group (branches, DC lines, multi-terminal DC lines), +1
  // for the group holding a converter's AC bus (-1 for its DC bus), and for loads,
  // generators and switched shunts -1 for the group the device is assigned to, +1 for the
  // group of its bus. While the case rebuilds its tie lists the record is appended (sorted
  // afterwards); otherwise it goes to its place in the list order.
  bool AddTieLine(int kind, TPSElement* element, TBus* bus, TPSElement* dcTerminal = nullptr);
  // Removes and frees the record of the element; false when it has none.
  bool RemoveTieLine(const TPSElement* element);
  // The element (a member bus, a listed generator or load, a tie) leaves every list of
  // the group; its tie records go.
  void ForgetElement(const TKyObject* element);
  // The same for many elements at once (Gone sorted by address), in one pass over each list.
  void ForgetElements(const std::vector<const TKyObject*>& gone);
  void ClearTieLines() { ties_.clear(); }
  // Sorts the records in the list order (TieLineCompare, stable).
  void SortTieLines() { SortTieLineList(ties_); }

  // The records whose kind is in the set and (when given) that touch the other group, after
  // the case has brought its tie lists up to date.
  std::vector<TTieLine*> GetTieLines(TTieKindSet kinds, const TBusGroup* other = nullptr);
  std::vector<TTieLine*> GetBranchTieLines(const TBusGroup* other = nullptr) {
    return GetTieLines(KyTieSetBranches, other);
  }
  std::vector<TTieLine*> GetACDCTieLines(const TBusGroup* other = nullptr) {
    return GetTieLines(KyTieSetACDC, other);
  }
  std::vector<TTieLine*> GetAllTieLines(const TBusGroup* other = nullptr) {
    return GetTieLines(KyTieSetAll, other);
  }
  // The group of the same kind at the far end of a record, from its terminal buses: the
  // group of the first bus when that is not this group, else the group of the second bus
  // when that is not this group, else null (always null for a multi-terminal DC line).
  virtual TBusGroup* GetFarGroup(const TTieLine& tie) const;
  // The distinct far groups of all records, not this one, in record order.
  std::vector<TBusGroup*> GetNeighbourGroups() const;
  struct TTieState {
    bool Tied = false;
    bool AnyInService = false;
    bool AllInService = true;
  };
  TTieState IsTiedTo(const TBusGroup* other) const;
  // Whether one of the AC-branch records (reaching the other group, when given) is the
  // branch's; the metered bus is given then.
  bool FindBranchTie(const TTRLine* branch, const TBusGroup* other, TBus** meteredBus) const;
  // The interchange with the other group over its in-service records (Kind 0 MVA, 1 MW,
  // 2 Mvar, 3 the branches' PTDFs); false when no in-service record reaches it.
  bool GetInterchangeWith(const TBusGroup* other, bool dc, int kind, double& value) const;
  double GetInterchangeWithOf(const TBusGroup* other, int kind, bool dc, int valueKind) const;
  // The export over all records (Kind 0 MVA, 1 MW, 2 Mvar, 3 the tie-line PTDF sum).
  double GetTieLineInterchange(int kind, bool dc) const;
  // Half the sum of the magnitudes of tie flows, loads, online generation and switched
  // shunts (MWorMvar 2 Mvar, otherwise MW).
  virtual double GetThroughput(int valueKind, int mwOrMvar, bool dc);

  // ---- Totals (BusGroupTotals.cpp) ----

  // Kind 1 MW, 2 Mvar, 0 the sum of each load's MVA; loads at connected buses only.
  double GetTotalLoad(int kind, bool refresh);
  // MWorMvar 2 Mvar, else MW of the online generators at connected buses.
  double GetTotalGen(int mwOrMvar, bool refresh);
  double GetTotalLoadOf(int valueKind, int kind);
  double GetTotalGenOf(int valueKind, int mwOrMvar);
  bool HasGens(bool onlineOnly, bool allowFastStart);
  // MWorMvar 1 MW, otherwise Mvar.
  double GetGenMaxTotal(int valueKind, int mwOrMvar, bool onlineOnly, bool allowFastStart);
  double GetGenMinTotal(int valueKind, int mwOrMvar, bool skipFastStartMin, bool onlineOnly);
  double GetGenMWLimitTotal(bool max, bool agcOnly, bool allowFastStart, bool onlineOnly);
  // In display units (times the display S base).
  double GetSpinningReserve(bool positive);
  struct TAGCRange {
    double Up = 0;
    double Down = 0;
    bool AnyFlagged = false;
    bool NoAGC = true;
  };
  TAGCRange GetGenAGCRange(bool refresh);
  void GetGenMvarReserves(double& up, double& down);
  // Sum of the participation factors of the online generators (AGC units only when asked).
  double GetTotalParticipation(bool agcOnly);
  // Sum over online AGC units of their participation factor for a change of that sign (0
  // for a unit at the limit in that direction; a negative factor counts 0).
  double GetAGCParticipation(double change);

  struct TShuntParts {
    double Total = 0;
    double Switched = 0;
    double Line = 0;
    double Bus = 0;
    bool HasLine = false;
    bool HasBus = false;
    bool HasSwitched = false;
  };
  // Kind 0 MVA, 1 MW, 2 Mvar; powers consumed by the shunts. lineShunts false says the caller
  // knows no branch of the case carries line shunts (CaseHasLineShunts), so the branches at
  // the group's buses, which then add nothing in AC, are not walked.
  TShuntParts GetShuntParts(int kind, bool dc, bool lineShunts = true);
  // GetTotalLoad(1, true), GetTotalGen(1, true) and GetShuntParts(1, false, lineShunts).Total,
  // the same to the last bit, with the load and unit lists refreshed as those refresh them,
  // from one walk of the member buses. EachMember, when given, is shown every member bus in
  // that walk (for other totals of the same buses while their objects are at hand).
  struct TMWTotals {
    double Load = 0;
    double Gen = 0;
    double Shunt = 0;
  };
  TMWTotals RefreshMWTotals(bool lineShunts, const std::function<void(const TBus&)>* eachMember = nullptr);
  double GetShuntTotal(int kind, bool dc) { return GetShuntParts(kind, dc).Total; }
  // Kind 2 Mvar, else MW. Internal branches counted once, a tie branch at its non-metered
  // end.
  double GetLosses(int kind, bool dc) const;
  // Kind 3 the tie-line PTDF sum; else generation - losses - load -+ shunts.
  double GetNetInjection(int kind, bool dc);
  // Generation - tie-line export - load -+ shunts.
  double GetInterchangeBalance(int kind, bool dc);

  // Ratios and averages.
  double GetGenQPRatio(bool& valid);
  double GetGenPF(bool dc);
  double GetLoadPF(bool dc);

  // Statistics of bus values over connected member buses that pass the filter. Which:
  // 0 per-unit voltage, 1 angle in degrees, 2 angle in radians, 3 nominal kV, 4 MW
  // marginal cost. Valid is false (and the values 0) when no bus took part.
  struct TBusStatistic {
    double Min = 0;
    double Max = 0;
    double Avg = 0;
    double SD = 0;
    bool Valid = false;
  };
  TBusStatistic GetBusStatistic(int which) const;
  int CountDeadBuses() const;

  // ---- Generation control (BusGroupGenControl.cpp) ----

  // Spreads Change (per unit, positive raises) over the qualifying generators and answers
  // the amount spread (limited by the room). With Pending, only the vector (indexed by the
  // generator's 1-based slot in the case's generator table) changes.
  double RedistributeGeneration(bool agcOnly, bool allowFastStart, TKySVector* pending,
                                bool byOrder, double change);
  // The qualifying generator with room in the direction of Change whose bus has the lowest
  // (raising) or highest (lowering) P sensitivity; null when none has room.
  TGen* PickDispatchUnit(bool agcOnly, bool allowFastStart, const TKySVector* pending,
                         double change) const;
  struct TAGCRampResult {
    double Applied = 0;
    double MaxChange = 0;
    double MaxSlackChange = 0;
  };
  TAGCRampResult ApplyAGCRamp(bool log, int clampMode, double timeSpan);
  void MoveGenSetpoints(double fraction);
  void ResetGenSetpoints();
  void ScaleLoads(bool includeOpen, bool agcOnly, double mwFactor, double mvarFactor);

  // ---- Filters, linked objects, geography, texts (BusGroupLinks.cpp) ----

  // The class the filter is made for decides (an object given instead of a filter stands
  // for its class): buses, branches, generators, loads and switched shunts of the group
  // meet it when one of them does; areas, zones, substations and superbuses other than the
  // group's own kind when one of the member buses' groups does. An advanced filter, no
  // filter and every other class test the group itself.
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  // The formats of a field: the group's own (the case's first applicable set for the group),
  // then, for a field whose value the group takes
  // from a field of its buses (load and generation totals, generator limits, lambdas,
  // nominal kV, voltages, angles, generic sensitivities), every case format of buses for
  // that field that one of the member buses meets, in list order.
  void GetFormattingTargets(std::vector<IKyFormattingSource*>& list, std::uint16_t fieldType,
                            int location) const override;
  // Adds the case's formats of buses for the bus field that one of the buses meets.
  void AddBusFormats(std::vector<IKyFormattingSource*>& list, const std::vector<TBus*>& buses,
                     std::uint16_t busField, int location) const;
  // The conditional formats of the group's case; null without one.
  const IKyConditionalFormatList* CaseFormats() const;
  // For BGNominalkvRange the distinct nominal kV values of the member buses, each once.
  bool AddFieldValuesToVector(std::uint16_t fieldType, int location,
                              std::vector<double>& values) const override;
  // The objects of the class linked to the group that meet the filter (all without one):
  // Objects is filled from its start; answers their count.
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;
  // Appends the linked objects of the class at Count (Count grows by one for each). Member
  // buses; each branch once; the generator, load and switched-shunt lists; the distinct
  // areas, zones, substations or superbuses of the member buses in first-met order. With
  // a non-zero Count on entry, branches the vector already holds are not added again.
  void CollectLinkedObjects(const TKyObjectClass& cls, const TKyObject* filter, int& count,
                            std::vector<TKyObject*>& objects) const;
  // The inherited answer; without one the average of the member buses' positions (found
  // when at least one member bus has a position).
  TGeographicPosition GetGeographicPosition(int projectionKind,
                                            const TKyObject* asking) const override;
  TGeographicPosition GetCentroidPosition(int projectionKind,
                                          const TKyObject* asking) const override;
  // The distinct zones (areas) of the member buses described in the style (style 1: padded
  // on the left to 20 characters), sorted as text, each trimmed and wrapped in the quote,
  // joined by the separator.
  std::string GetMemberZonesText(int style, std::string_view separator,
                                 std::string_view quote) const;
  std::string GetMemberAreasText(int style, std::string_view separator,
                                 std::string_view quote) const;

  // A load-change list of an old area or zone record: the place word, the schedule flag
  // (a negative count) and the (key, value) points ordered by key (a point goes after
  // points of an equal key).
  struct TLegacyLoadChangeList {
    std::int16_t Place = 0;
    bool Flag = false;
    std::vector<std::pair<float, float>> Points;
  };
  // Reads the old schedule block of an area or zone record: a presence byte, then (when
  // not 0) the place word, a signed point count and the points. List stays empty without a
  // schedule. False with the reason when the block is cut short; the count is checked
  // against the bytes left before anything is allocated.
  static bool ReadLegacySchedule(TKyStream& stream, std::optional<TLegacyLoadChangeList>& list,
                                 std::string* errorText);
  // Hands such a list to the case, which keeps it as the schedule Prefix ("Area" or "Zone")
  // followed by the group's name. Nothing without a case.
  void KeepLegacySchedule(const TLegacyLoadChangeList& list, std::string_view prefix) const;

  // ---- Interface sensitivities (BusGroupTies.cpp) ----

  // Adds the flow derivatives of the group's AC tie branches (those reaching Other when
  // given) into the accumulators, indexed by the buses' slots in the case's bus table (the
  // vector grows as needed): Kind 0 MW, 1 Mvar, 2 MVA; each branch counted in the direction
  // of its metered end being the group's end, scaled by Weight; IncludeOpen takes open
  // branches too.
  void AddTieFlowSensitivities(int kind, bool extra, double weight, bool includeOpen,
                               std::vector<std::array<double, 2>>& accumulators,
                               const TBusGroup* other);

  // ---- Costs, frequency, overloads, sensitivities (BusGroupTotals.cpp) ----

  // Production cost of the online generators (group filter) of the value kind, scaled
  // (with the cost extras) or not; currency per hour.
  double GetTotalGenCost(int valueKind, bool scaled, bool refresh);
  // Profit of the online generators at the MW marginal cost of their bus.
  double GetTotalGenProfit(int valueKind, bool scaled, bool refresh);
  // Operating cost of the online generators at their AGC working MW.
  double GetTotalGenCostAt(bool scaled, bool refresh);
  // As GetGenAGCRange; for an area on economic dispatch every online AGC unit with a cost
  // model counts whatever its participation factor (its cost curve is checked first).
  TAGCRange GetGenAGCRangeFor(bool refresh);
  // Average frequency (Hz) of the connected member buses; the system frequency when none is
  // connected.
  double GetAverageFrequency(int valueKind) const;
  // The aggregate overloads of the branches whose from bus lies in the area of the group's
  // number (in full when the to bus does too, else half).
  double GetAggrMVAOverload() const;
  double GetAggrPercentOverload() const;
  // Statistics of the generic bus sensitivities over connected member buses that pass the
  // filter. Which: 0 the P sensitivity, 1 the Q sensitivity. Location 1 takes only buses
  // with an online generator, 2 those with an online generator or OPF fast-start unit,
  // other locations every bus. MaxMagnitude is the value of largest magnitude, with sign.
  struct TSensitivityStatistic {
    double Min = 0;
    double Max = 0;
    double Avg = 0;
    double MaxMagnitude = 0;
    bool Valid = false;
  };
  TSensitivityStatistic GetSensitivityStatistic(int which, int location) const;
  // Which device class a sum field adds up: 1 generators, 2 loads, 3 switched shunts, 0
  // other fields.
  int GetFieldTypeKind(std::uint16_t fieldType) const override;
  static int GroupFieldTypeKind(std::uint16_t fieldType, int location);

  // ---- Base case ----

  // The stored base case's record of the group (not owned); null while it has none.
  const TBCKyDataObject* GetBaseCaseRecord() const override;
  const TBCKeptValues* GetBCRecord() const { return baseCase_; }
  void SetBaseCaseRecord(const TBCKeptValues* record) { baseCase_ = record; }

  // ---- Field protocol (BusGroupFields.cpp) ----

  // The group's answer for a field in the value kind (groups keep no base-case snapshot:
  // every kind answers the present value); false for fields left to the parent.
  virtual bool AnswerGroupField(std::uint16_t fieldType, int location, int valueKind,
                                TGroupFieldAnswer& answer) const;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  // ---- Transient-stability load models ----
  // The element's load characteristic and load relay lists (made on first use).
  TTSLoadModelLists& TSLoadModels() { return TSLoadModelListsOf(tsLoadModels_); }
  const TTSLoadModelLists* GetTSLoadModels() const { return tsLoadModels_.get(); }

 protected:
  TBusGroup(TPowerSystem* ownerCase, std::int32_t number, std::string_view name);

  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TTSLoadModelListsHolder tsLoadModels_;
  std::int32_t number_ = 0;
  std::string name_;
  std::int32_t tableIndex_ = 0;
  TPowerSystem* case_ = nullptr;
  // In order of addition; the chain order is the reverse.
  std::vector<TBus*> members_;
  TTieLineList ties_;
  std::vector<TGen*> genList_;
  std::vector<TBusLoad*> loadList_;
  bool genListFrozen_ = false;
  TKyObject* filter_ = nullptr;
  bool filterIncluded_ = true;
  bool reportLimits_ = true;
  float reportMinKV_ = 0;
  float reportMaxKV_ = 9999;
  double loadMWScale_ = 1.0;
  double loadMvarScale_ = 1.0;
  bool memberMovedFlag_ = false;
  float mwDistance_ = 0;
  float genericSensP_ = 0;
  int busCount_ = 0;
  bool scale_ = false;
  bool external_ = false;
  std::uint8_t optionBits_ = 0;
  bool timeDomainSelected_ = false;
  double toolScratch_ = 0;
  float dcLossMultiplier_ = 1.0F;
  std::int32_t areaNumberHint_ = 0;
  bool ucInclude_ = true;
  std::unique_ptr<TOPFReserveMarketConstraint> reserve_;
  const TBCKeptValues* baseCase_ = nullptr;
};

}  // namespace ky
