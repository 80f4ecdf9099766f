// TInjectionGroup, a named set of devices that together inject power into the network:
// generators, loads, switched shunts and other injection groups, each taking part through a
// participation point with a factor. Every tool that moves power between places of the
// network uses groups as its sources and sinks.
//
// The group owns its points in the order they were added or read. A group that reaches
// itself through group points is flagged circular and behaves as empty. Walks through
// nested groups keep their own stacks, so that deep nesting costs no call depth.
//
// How a change of injection is shared among the devices is in InjectionChange.cpp; the
// group's records in files in InjectionGroupRecord.cpp; its field protocol, totals and
// filters in InjectionGroupFields.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "network/groups/PSSubsystem.h"
#include "network/groups/PartPoint.h"

namespace ky {

class IKyLogSink;
class TKyLabelObjectManager;
class TKyStream;
class TSubDataLineSource;
class TArea;
class TBus;
class TBusGroup;
class TSubsystem;

// PV monitoring flags of a group (PVMonGrp... fields).
inline constexpr int KyPVMonGenMW = 0;
inline constexpr int KyPVMonGenMvar = 1;
inline constexpr int KyPVMonLoadMW = 2;
inline constexpr int KyPVMonLoadMvar = 3;
inline constexpr int KyPVMonShuntMW = 4;
inline constexpr int KyPVMonShuntMvar = 5;

// Native record versions of injection groups.
inline constexpr int KyGroupVersionTextName = 46;
inline constexpr int KyGroupVersionMemo = 64;  // this version alone keeps the memo
inline constexpr int KyGroupVersionSpareByte = 65;
inline constexpr int KyGroupVersionShuntPoints = 142;
inline constexpr int KyGroupVersionGroupPoints = 152;

// Whether the SUBDATA blocks of the present save carry the unlinked points of groups: the
// user's answer to the question the injection group grid asks before a save (no by
// default).
bool SaveUnlinkedPartPointsInAux();
void SetSaveUnlinkedPartPointsInAux(bool agreed);

// Moves the points whose device (or nested group) has a label out of List into a new list,
// walking List from its end (so the moved points stand in reverse order there).
std::vector<TPartPoint*> SplitLabelledPartPoints(TKyLabelObjectManager* labels,
                                                 std::vector<TPartPoint*>& list);

// What the look-up of a point's device found: the type (made unlinked when nothing was
// found), the bus, the device and, when nothing was found, the reason.
struct TPointResolution {
  std::uint8_t Type = KyPointGen;
  bool Unlinked = true;
  TBus* Bus = nullptr;
  TPSElement* Device = nullptr;
  std::string Message;
};

// Load models of an injection change.
inline constexpr std::uint8_t KyLoadModelFractions = 0;
inline constexpr std::uint8_t KyLoadModelConstantPower = 1;
inline constexpr std::uint8_t KyLoadModelExisting = 2;

// The flags of a factor computation.
struct TFactorFlags {
  bool ExcludeNonAGC = false;
  bool EnforceLoadFloor = false;
  bool EnforceGenLimits = false;
  double Amount = 0;
  bool LinearMode = false;
  bool ShuntsTakePart = false;
  bool ClosedLoadsOnly = false;
  bool OnlineGensOnly = false;
  bool DropNonAGCShare = false;
  // The default set: online generators and closed loads only.
  static TFactorFlags Default() {
    TFactorFlags f;
    f.ClosedLoadsOnly = true;
    f.OnlineGensOnly = true;
    return f;
  }
};

// The settings of one injection change (ApplyInjectionChange).
struct TInjectionChange {
  // Per unit; MW, or Mvar for loads and switched shunts when the power factor is 0.
  double Amount = 0;
  // 0: reactive for loads and shunts; above 0 the power factor of the load change; below 0
  // each load keeps its own power factor.
  float PowerFactor = 1.0F;
  bool ExcludeNonAGC = false;
  bool EnforceGenLimits = false;
  bool EnforceLoadFloor = false;
  bool UseMeritOrder = false;
  bool AllowOpeningUnits = false;
  bool AddToAreaInterchange = false;
  bool AddToAreaMakeUp = false;
  bool LinearMode = false;
  std::uint8_t LoadModel = KyLoadModelConstantPower;
  bool UseFirstFractions = true;
  // Multiplies the Mvar change of loads that keep their own power factor.
  float QMultiplier = 1.0F;
  // MW S, I, Z then Mvar S, I, Z.
  std::array<float, 6> FirstFractions{1, 0, 0, 1, 0, 0};
  std::array<float, 6> SecondFractions{1, 0, 0, 1, 0, 0};
  // The area totals receive each change divided by it; 0 is taken as 1.
  double Divisor = 1;
  bool ClosedLoadsOnly = true;
  bool OnlineGensOnly = true;
  bool DropNonAGCShare = false;
  TPointTypeSet Types = KyPointsAll;
};

class TInjectionGroup;

// The base-case snapshot of an injection group: the group's totals of the present case when
// the base case is stored (the case tools capture it; InjectionGroupFields.cpp).
class TBCInjectionGroup : public TBCPSSubsystem {
 public:
  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // 0 "valid", any other status "No InjectionGroup".
  std::string GetLinkStatusText() const override;
  // Takes every total of the group with value kind 0.
  void Capture(const TInjectionGroup& group);

  double GenMvar = 0, LoadMvar = 0, ShuntMvar = 0, ShuntMW = 0, ShuntMvarMax = 0,
         ShuntMvarMin = 0, ShuntCount = 0, MWReserveUp = 0, MWReserveDown = 0;
  // Generator and load percents; load and shunt percents with shunts taking part.
  double GenPercent = 0, LoadPercent = 0, LoadShuntLoadPercent = 0, ShuntPercent = 0;
};

class TInjectionGroup : public TPSSubsystem {
 public:
  using TPointList = std::vector<std::unique_ptr<TPartPoint>>;

  // Number 0, no points, a new element set of the name, PV settings off.
  TInjectionGroup(std::string_view name, TPowerSystem* ownerCase);
  ~TInjectionGroup() override;

  static const TPSSubsystemClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Settings ----

  // 0 "NO", 1 "Max-MVR", 2 "MVR-Min".
  std::int16_t GetPVVarReserve() const { return pvVarReserve_; }
  void SetPVVarReserve(std::int16_t value) { pvVarReserve_ = value; }
  bool GetPVMonitor(int which) const { return pvMonitor_[static_cast<std::size_t>(which)]; }
  void SetPVMonitor(int which, bool value) { pvMonitor_[static_cast<std::size_t>(which)] = value; }
  bool IsCircular() const { return circular_; }
  // Marked for scaling (the scaling tools work on the first marked group).
  bool GetScalingSelected() const { return scalingSelected_; }
  void SetScalingSelected(bool value) { scalingSelected_ = value; }
  // The area an area runs its own control step through the group for; null otherwise.
  TArea* GetAreaRestriction() const { return areaRestriction_; }
  void SetAreaRestriction(TArea* area) { areaRestriction_ = area; }
  TSubsystem* GetElementSet() const { return elementSet_.get(); }
  void SetElementSet(std::unique_ptr<TSubsystem> set);
  float GetStoredGenMW() const { return storedGenMW_; }
  float GetStoredLoadMW() const { return storedLoadMW_; }

  // ---- Points ----

  const TPointList& Points() const { return points_; }
  int PointCount() const { return static_cast<int>(points_.size()); }
  // 0-based; null outside.
  TPartPoint* Point(int index) const;
  // The point of the device takes the factor, kind and fixed flag (its type stays); a new
  // point is appended otherwise (a leaf class for types 0, 1, 4, 6, a plain point for the
  // unlinked types). Null for a type outside 0-7.
  TPartPoint* AddOrUpdatePoint(TPSElement* device, std::uint8_t type, bool fixed,
                               std::uint8_t kind, double factor);
  // Appends a point read from a file (owned from now on).
  TPartPoint* AppendPoint(std::unique_ptr<TPartPoint> point);
  // The 0-based index of the first point of the object; -1 for null or none.
  int FindPointIndex(const TKyObject* object) const;
  // Deletes and frees the point (unregistering it from its device when asked), clearing
  // Point; false when the group does not hold it. With Recheck and a group point, the case
  // checks every group for circular nesting.
  bool RemovePoint(TPartPoint*& point, bool unregister, bool recheck);
  void ClearPoints();

  // ---- Gathering ----

  // Visits, depth first, this group's points and those of the nested groups the visitor
  // enters: Visit(group, point) answers 1 to enter the point's nested group next, 0 to go
  // on, -1 to end the walk. A group already on the path (a cycle not flagged yet) is not
  // entered again.
  template <class Visit>
  void WalkPoints(Visit visit) const;

  // Appends the points of the types (nested groups' points after their group point when
  // recursing, except through a circular group), recording Normalizing as their normalising
  // group when given. An area restriction keeps only the generator, load and shunt points
  // of that area.
  void CollectPoints(std::vector<TPartPoint*>& list, TPointTypeSet types,
                     TInjectionGroup* normalizing, bool recurse) const;
  // The devices of the points of the types reached (nothing for a circular group); a
  // device reached twice is listed twice, an unlinked point gives a null entry.
  std::vector<TPSElement*> GetDevices(TPointTypeSet types) const;
  void GetDevicesAndFactors(std::vector<TPSElement*>& devices, std::vector<double>& factors,
                            TPointTypeSet types) const;
  // The devices of the direct points of the class's type.
  std::vector<TPSElement*> GetDevicesOfClass(const TKyObjectClass& cls) const;
  // The terminal bus of every generator, load and shunt reached.
  std::vector<TBus*> GetDeviceBuses() const;

  // ---- Membership ----

  bool ContainsGroup(const TInjectionGroup* group) const;
  bool ContainsElement(const TKyObject* object) const;
  bool HasDeviceInBusGroup(const TBusGroup* group) const;
  bool HasLoads() const;
  bool HasUnlinkedPoints() const;
  bool HasActiveMembers(bool gens, bool loads, bool shunts) const override;
  // Generation and load MW of the generators and loads reached, times the display MVA
  // base; the flags tell whether the group has a generator (a load) at all.
  TGenAndLoad GetGenAndLoadMW(int kind) const override;
  bool FindSlackBusDevice(TBus*& bus) const;
  bool GetCommonIslandSlackBus(TBus*& slackBus) const;
  TBus* GetFirstIslandSlackBus() const;
  bool LastDeviceMonitored(int mode) const;
  // The trimmed name in Quote with the quotes inside doubled (with a single quote also the
  // double quotes).
  std::string GetQuotedName(char quote) const;
  TInjectionGroup* FindSameGroupInCase(const TPowerSystem& otherCase) const;

  // ---- Copies, links, checks ----

  // A copy within a case: the same devices.
  void Assign(const TInjectionGroup& source);
  // A copy from another case: every point is linked again by its key in this group's case.
  void AssignData(const TKyObject& source) override;
  // Links the unlinked group points whose group the case now has (by name, then by label);
  // logs each that it cannot link.
  void RelinkGroupPoints(IKyLogSink* log);
  // Sets the circular flag of this group: whether a walk through its group points comes
  // back to it.
  bool CheckCircularReference();
  // A line for each problem of the group's definition: the group holding itself through its
  // nested groups, and each point that names nothing the case holds.
  void ReportProblems(std::vector<std::string>& messages) const;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // ---- Files (InjectionGroupRecord.cpp) ----

  // The native record of the version: the element part, the name, the memo flag of version
  // 64, the points the version keeps (each after its stored type code), the labels. False
  // with the reason when a text does not fit (nothing is then written).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // A group read from its record (without its labels), its points linked in the case; null
  // with the reason for a damaged or short record.
  static std::unique_ptr<TInjectionGroup> CreateFromStream(TKyStream& stream, int version,
                                                           TPowerSystem* ownerCase,
                                                           std::string* errorText);
  // Reads a record and its labels and adds the group to the case; null with the reason for
  // a damaged record (the case unchanged).
  static TInjectionGroup* ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                                       std::string* errorText);
  // 0 (always written) for the point class, 1 (never) for any other class.
  int SubDataWriteMode(const TKyObjectClass& cls) const;
  // The "PartPoint" SUBDATA block (nothing for another class). Unlinked points are written
  // as the line they were read from, and only when SaveUnlinkedPartPointsInAux is set.
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  // Replaces every point with those of a block read after its opening line; lines that
  // name no point type are logged and skipped, points whose device is missing stay
  // unlinked with their line. False at the end of the source and for another class.
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);
  // Finds the device of a point of the type by its key (bus number, bus name_kV or label;
  // a group's name or label) and ID; with a candidate, only the candidate is accepted.
  TPointResolution ResolvePointDevice(std::uint8_t type, std::string_view key,
                                      const TKyObject* candidate, std::string_view id) const;
  // Links again the unlinked points whose stored line names NewObject (any object when
  // null).
  void RelinkUnlinkedPoints(TKyObject* newObject);
  // The first direct point of the type with the bus number and key text (its device's ID,
  // or for a group point its group's name); null when none.
  TPartPoint* FindPointByKey(std::uint8_t type, int busNumber, std::string_view key) const;

  // ---- Injection changes (InjectionChange.cpp) ----

  // Sets the working factor of every point reached (nested groups included).
  void PrepareFactors(const TFactorFlags& flags);
  // Appends the normalised factors of the points of the types (Share of the whole).
  void NormalizeFactors(std::vector<TPartPoint*>* points, std::vector<TPSElement*>* devices,
                        std::vector<double>* factors, TPointTypeSet types, double share,
                        bool includeGroupPoints);
  void ComputeFactors(std::vector<TPartPoint*>* points, std::vector<TPSElement*>* devices,
                      std::vector<double>* factors, TPointTypeSet types,
                      const TFactorFlags& flags, bool includeGroupPoints);
  void ComputeDeviceFactors(std::vector<TPSElement*>& devices, std::vector<double>& factors,
                            TPointTypeSet types, const TFactorFlags& flags,
                            bool includeGroupPoints);
  bool HasNonZeroFactor(TPointTypeSet types) const;
  double GetPointPercent(const TPartPoint* point);
  void GetDeviceBusesAndFactors(std::vector<TBus*>& buses, std::vector<float>& factors);
  // Shares the change over the devices; answers the change applied (per unit, positive for
  // more injection); NothingApplied is set when nothing could take it.
  double ApplyInjectionChange(const TInjectionChange& change, bool& nothingApplied);
  double ApplyMeritOrderChange(bool allowOpening, bool& nothingApplied, double amount,
                               bool addToInterchange, bool addToMakeUp, double divisor,
                               bool linear);
  std::vector<TGen*> GetMeritOrderGens() const;
  void ZeroDevices(bool zeroMW, bool zeroMvar, bool genAGCOnly, const TFactorFlags& flags,
                   bool agcLoadsOnly);
  void SaveLoadRatios(std::vector<TPSElement*>& devices, std::vector<double>& ratios,
                      std::vector<int>& marks, const TFactorFlags& flags, bool agcLoadsOnly);
  static void RestoreLoadRatios(const std::vector<TPSElement*>& devices,
                                const std::vector<double>& ratios, const std::vector<int>& marks);
  void StoreAppliedValues();
  void ResetLoadPowerFactors();
  void ZeroOfflineFactors();
  void StoreTotals();
  double GetGenMWTotal() const;
  double GetLoadMWTotal() const;
  double GetNetInjectionChange() const;
  struct TInjectionRange {
    double Up = 0;
    double Down = 0;
    bool ThirdFlag = false;
    bool SecondFlag = false;
    bool NoDevice = true;
  };
  TInjectionRange GetInjectionRange(bool withShunts, bool agcOnly, bool startFlag,
                                    bool loadsBounded, bool limited) const;

  // ---- Totals by value kind (per unit; InjectionGroupFields.cpp) ----

  // Over the generators reached: MW maximum and minimum, Mvar maximum and minimum, present
  // Mvar.
  double GetGenMWMaxOf(int kind) const;
  double GetGenMWMinOf(int kind) const;
  double GetGenMvarMaxOf(int kind) const;
  double GetGenMvarMinOf(int kind) const;
  double GetGenMvarOf(int kind) const;
  // Over the loads reached: present Mvar (with the case's DC flag).
  double GetLoadMvarOf(int kind) const;
  // Over the switched shunts reached: actual Mvar and MW (nominal times V squared, 0 when
  // open), the maximum and minimum Mvar of their blocks.
  double GetShuntMvarOf(int kind) const;
  double GetShuntMWOf(int kind) const;
  double GetShuntMvarMaxOf(int kind) const;
  double GetShuntMvarMinOf(int kind) const;
  // The devices of one point type reached (a circular group has none; an unlinked point
  // counts once).
  double CountDevices(std::uint8_t type, int kind) const;
  // Up: online generators' MW headroom and the loads' MW; down: online generators' MW above
  // their minimum, the shunts' actual MW, and 9999.9 from the first load on.
  struct TMWReserves {
    double Up = 0;
    double Down = 0;
  };
  TMWReserves GetMWReservesOf(int kind) const;
  // Percent sums of the default normalised factors: generators and loads (types {0, 1});
  // loads and shunts (types {1, 4}, shunts taking part).
  struct TPercents {
    double First = 0;
    double Second = 0;
  };
  TPercents GetGenLoadPercentsOf(int kind) const;
  TPercents GetLoadShuntPercentsOf(int kind) const;
  // The Mvar the regulating online generators and the switched shunts in service can still
  // give (Increase) and take (Decrease), times the display MVA base; present case only.
  struct TMvarReserves {
    double Increase = 0;
    double Decrease = 0;
  };
  TMvarReserves GetMvarReserves() const;

  // ---- Field protocol, filters and linked objects (InjectionGroupFields.cpp) ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  // A filter on the group's own class (or none) tests the group; a filter on another class
  // is met when one of the group's related objects of that class meets it.
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  // The related objects of the class (each once) that meet the filter, appended; answers
  // how many were added. Nothing for the group's own class.
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;
  // The group's objects of a class: its devices of that kind, their terminal buses, the
  // buses' substations, superbuses, the devices' areas and zones, the branches at the
  // buses, the DC lines and multi-terminal DC records at buses of those numbers.
  std::vector<TKyObject*> RelatedObjects(const TKyObjectClass& cls) const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  const TBCInjectionGroup* GroupSnapshot() const;
  template <class Present, class Stored>
  double GroupOfKind(int kind, Present present, Stored stored) const;
  double SumOverDevices(TPointTypeSet types,
                        const std::function<double(const TPSElement&)>& value) const;
  TPercents FactorPercents(TPointTypeSet types, bool shunts, std::uint8_t first) const;
  double WeightedBusValue(TPointTypeSet types, std::uint16_t field, int location,
                          bool& valid) const;

  std::unique_ptr<TPartPoint> NewPoint(TPSElement* device, std::uint8_t type, bool fixed,
                                       std::uint8_t kind, double factor);
  // Runs the case's circular check of every group (or this group's alone without a case).
  void RecheckCircularity();

  std::int16_t pvVarReserve_ = 0;
  std::array<bool, 6> pvMonitor_{};
  std::int16_t visitMark_ = -1;
  bool circular_ = false;
  bool scalingSelected_ = false;
  TPointList points_;
  TArea* areaRestriction_ = nullptr;
  std::unique_ptr<TSubsystem> elementSet_;
  float storedGenMW_ = 0;
  float storedLoadMW_ = 0;
};

template <class Visit>
void TInjectionGroup::WalkPoints(Visit visit) const {
  std::vector<std::pair<const TInjectionGroup*, std::size_t>> stack{{this, 0}};
  std::unordered_set<const TInjectionGroup*> onPath{this};
  while (!stack.empty()) {
    auto& [group, next] = stack.back();
    if (next >= group->points_.size()) {
      onPath.erase(group);
      stack.pop_back();
      continue;
    }
    TPartPoint* point = group->points_[next++].get();
    const int answer = visit(group, point);
    if (answer < 0) return;
    if (answer == 0 || point->GetType() != KyPointGroup) continue;
    const auto* nested = dynamic_cast<const TInjectionGroup*>(point->GetDevice());
    if (nested && onPath.insert(nested).second) stack.emplace_back(nested, 0);
  }
}

}  // namespace ky
