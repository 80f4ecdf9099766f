// A time point of the time-step simulation: the input data applied to the case when the
// simulation reaches its time (loads, area and zone loads, generator output and maximum
// output, branch statuses, tie-flow targets, scripts, the kind of solution) and the results
// kept once it was solved (costs, marginal costs, binding constraints, contingency counts,
// custom result values).
//
// Powers in the element lists are per unit on the system MVA base, kept as singles. The
// points belong to the case's time point list (TimePointList.h), which keeps them in time
// order; a point is written to and read from the time simulation binary file as the record
// below (WriteToStream / ReadFromStream).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/schedules/TimeAction.h"
#include "objects/CompactDataLists.h"
#include "objects/KyObject.h"

namespace ky {

class TKyOPFTimePointList;
class TGen;
class TSuperArea;
class TPowerSystem;
class TKyStream;
class TKyOPFTimePointClass;

// Versions of the time point record.
inline constexpr int KyTimePointVersionCurrent = 24;

// Maximum-output codes of GenMaxMW.
inline constexpr float KyGenMaxAsGenerated = -9999.0F;
inline constexpr float KyGenMaxCaseMaximum = -8888.0F;
inline constexpr float KyGenMaxDerateBase = -4444.0F;
// Kinds GenMaxMWAt answers.
inline constexpr int KyGenMaxKindCaseMaximum = 0;
inline constexpr int KyGenMaxKindAsGenerated = 1;
inline constexpr int KyGenMaxKindExplicit = 2;
inline constexpr int KyGenMaxKindDerated = 3;

// The ten kinds of custom results, in the order of the point's vectors.
enum class TKyCustomResultKind : int {
  Area, Bus, Gen, Interface, Line, SuperArea, Zone, Transformer, InjectionGroup, Owner
};
inline constexpr int KyCustomResultKinds = 10;

class TKyOPFTimePoint : public TKyObject {
 public:
  TKyOPFTimePoint(TKyOPFTimePointList* owner, double timeStamp);
  ~TKyOPFTimePoint() override;

  static const TKyOPFTimePointClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TKyOPFTimePointList* Owner() const { return owner_; }
  // The owner's case; null for a point outside a list.
  TPowerSystem* Case() const;

  double TimeStamp = 0;
  bool Skip = false;
  bool Pause = false;
  std::uint8_t SolutionType = 0;
  bool Processed = false;
  std::uint8_t TieFlowMode = 0;
  std::uint8_t SolvedState = 0;
  bool RunContingencies = false;
  std::string PreScript;
  std::string PostScript;

  TKyCompactDataList Loads;            // two singles: MW, Mvar
  TKyCompactDataList GenOutputs;
  TKyCompactDataList GenMaxMW;
  TKyCompactDataList BranchStatuses;   // integer status word, bit 1 closed
  TKyCompactDataList TieFlows;         // desired, actual; second object the measurement bus
  TKyCompactDataList StoredGenMW;
  TKyCompactDataList StoredGenMvar;
  TKyCompactDataList StoredShuntMvar;
  TKyCompactDataList StoredTaps;
  TKyCompactDataList StoredPhases;
  TKyCompactDataList AreaLoads;
  TKyCompactDataList ZoneLoads;
  float ActualTieTotal = 0;
  TKyCompactDataList UnconstrainedGenMW;
  TKyCompactDataList FinalGenMW;
  TKyCompactDataList BusMarginalCosts;
  TKyCompactDataList BindingBranches;    // value and contingency name
  TKyCompactDataList BindingInterfaces;
  TKyCompactDataList BindingBuses;
  float InitialCost = 0;
  float UnconstrainedCost = 0;
  float FinalCost = 0;
  float LambdaAvg = 0;
  float LambdaSD = 0;
  float LambdaMin = 0;
  float LambdaMax = 0;
  float ReservedResult = 0;
  std::int32_t CtgsWithViolations = 0;
  std::int16_t CtgsUnsolvable = 0;
  std::int32_t BranchViolations = 0;
  std::int32_t InterfaceViolations = 0;
  std::int32_t VoltageViolations = 0;
  std::int32_t ReservedCount = 0;
  std::int32_t ResultSlot10 = 0;
  std::int32_t ResultSlot11 = 0;
  std::int32_t ResultSlot12 = 0;
  std::int16_t LineBinding = 0;
  std::int16_t LineUnenforceable = 0;
  std::int16_t InterfaceBinding = 0;
  std::int16_t InterfaceUnenforceable = 0;
  std::int16_t VoltBinding = 0;
  std::int16_t VoltUnenforceable = 0;
  std::int16_t AreaBinding = 0;
  std::int16_t AreaUnenforceable = 0;
  std::int32_t CtgCount = 0;
  std::int32_t LPIterations = 0;
  float TotalAbsFlow = 0;
  float TotalFlowError = 0;
  std::vector<float> CustomResults[KyCustomResultKinds];
  TTimeActionList Actions;
  double WindowLower = 0;
  double WindowUpper = 0;

  std::vector<float>& Results(TKyCustomResultKind kind) {
    return CustomResults[static_cast<int>(kind)];
  }

  // ---- Housekeeping ----
  void ClearResults();
  // One flag per kind in the order area, bus, generator, interface, line, super area, zone,
  // transformer, injection group, owner.
  void ClearResultVectors(const bool (&kinds)[KyCustomResultKinds]);
  void SortInputLists();
  void SortResultLists();
  int HourOfDay() const;
  std::string DateHourText() const;
  static std::string TieFlowModeText(int mode);
  static std::string SolutionTypeText(int type);
  int BindingCount() const;
  int UnenforceableCount() const;
  // The maximum MW of the generator (per unit) and its kind; with WantFraction a derate
  // entry answers its bare fraction.
  double GenMaxMWAt(const TGen* gen, bool wantFraction, int& kind) const;
  double TotalGenMaxMW() const;
  static void SetLineStatusBit(TKyCompactDataListObject& entry, bool closed);
  static bool LineStatusClosed(const TKyCompactDataListObject& entry);
  // Adds the contingency names of the binding branch and interface entries.
  void AddBindingCtgNames(std::vector<std::string>& sortedNames) const;
  // The area's AreaLoads value (per unit), 0 without an entry.
  double AreaLoadAt(const TKyObject* area) const;
  // The super area's present MW load (per unit) with each member area's present load
  // replaced by its AreaLoads value (members without an entry add nothing).
  double SuperAreaLoadAt(const TSuperArea& superArea) const;

  // ---- The record ----
  // The record version a file version writes: 4 gives 17, 10 gives 23, any other 24.
  static int RecordVersionForFile(int fileVersion);
  // Writes the whole record (time stamp and hour first) for a file version, or at a record
  // version (0 writes no version).
  bool WriteToStream(TKyStream& stream, int fileVersion) const;
  bool WriteRecord(TKyStream& stream, int recordVersion) const;
  // Reads the record from its flag byte on (the caller read the time stamp and the hour)
  // into this point; entries naming objects the case lacks are dropped. False with the
  // reason when the record is damaged: the point is then unchanged.
  bool ReadFromStream(TKyStream& stream, int& version, std::string* errorText);

  // ---- Field protocol (TimePointFields.cpp) ----
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool IsFreeTextField(std::uint16_t fieldType, int location) const override;
  const TKyObjectClass* GetFieldObject(std::uint16_t fieldType, int location) const override;
  TKyObject* GetFieldObjectInstance(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  void MarkModified() const;
  // Takes the record read into P (scalars and lists).
  void TakeRecordFrom(TKyOPFTimePoint& p);

  TKyOPFTimePointList* owner_;
};

// The element a column header names (a point's field written at location 0, a pasted
// column): the header's text without the parts the point's headers put around the element.
// A load's header also tells MW (false) or Mvar (true); a branch's the bus named first (its
// measurement bus). Null when the case has no such element.
TKyObject* FindLoadByColumnText(std::string_view text, TPowerSystem& ps, bool* mvar = nullptr);
TKyObject* FindGenByColumnText(std::string_view text, TPowerSystem& ps);
TKyObject* FindBranchByColumnText(std::string_view text, TPowerSystem& ps,
                                  TKyObject** measured = nullptr);
TKyObject* FindInterfaceByColumnText(std::string_view text, TPowerSystem& ps);
TKyObject* FindAreaByColumnText(std::string_view text, TPowerSystem& ps);
TKyObject* FindZoneByColumnText(std::string_view text, TPowerSystem& ps);

// The descriptor: the fields the point offers and their captions.
class TKyOPFTimePointClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return "KyOPFTimePoint"; }
  std::u16string objectNamePretty() const override { return u"Time Point"; }
  std::u16string objectPathPretty() const override { return u"Time Step"; }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
};

}  // namespace ky
