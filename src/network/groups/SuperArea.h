// TSuperArea, a named set of areas under one generation control: one AGC status, one
// economic-dispatch lambda, participation-factor control over all of them and one area
// control error. An area that dispatches its own generation does it through a temporary
// super area that holds only that area (TArea, AreaControl.cpp), so the dispatch here is
// the generation-control engine of every area as well.
//
// Quantities are per unit of the system MVA base; the economic-dispatch lambda is held as
// $/MWh times the system MVA base.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/PSElement.h"

namespace ky {

class IKyLogSink;
class TArea;
class TBus;
class TIsland;
class TKyStream;
class TOPFReserveMarketConstraint;
class TPowerSystem;
class TSubDataLineSource;
struct TGroupFieldAnswer;

// Super-area native-record versions.
inline constexpr int KySuperAreaVersionLossPenalty = 10;
inline constexpr int KySuperAreaVersionOPF = 21;
inline constexpr int KySuperAreaVersionElement = 22;  // also the AGC tolerance
inline constexpr int KySuperAreaVersionFactors = 43;
inline constexpr int KySuperAreaVersionMemo = 64;
inline constexpr int KySuperAreaVersionReference = 91;
inline constexpr int KySuperAreaVersionUCInclude = 108;
inline constexpr int KySuperAreaVersionRefKindMapped = 144;
inline constexpr int KySuperAreaVersionLegacyReserve = 182;  // 182-188
inline constexpr int KySuperAreaVersionLegacyReserveOperating = 185;
inline constexpr int KySuperAreaVersionReserveRecord = 189;
// The capacity of the name in the native record.
inline constexpr std::size_t KySuperAreaRecordNameLength = 20;

// One member of a super area: the area, its summed effective participation for the present
// change (a working value) and its participation factor inside the super area.
struct TSuperAreaArea {
  TArea* Area = nullptr;
  float Share = 0;
  float ParticipationFactor = 1;
};

// Orders two members by the number of their area, ascending (-1, 0, 1); a missing member
// or area compares equal.
int CompareSuperAreaMembers(const TSuperAreaArea* a, const TSuperAreaArea* b);

class TBCKeptValues;

class TSuperArea : public TPSElement {
 public:
  TSuperArea(TPowerSystem* ownerCase, std::string_view name);
  TSuperArea(std::uint8_t agcStatus, TPowerSystem* ownerCase, std::string_view name);
  // The member areas lose their link to the super area.
  ~TSuperArea() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::string whoAmI(int style, int width) const override;

  // ---- Native record ----

  // Reads one record of the version and its label trailer; members are looked up by number
  // in the case and moved here (unknown numbers are skipped). Null with the reason when the
  // record is damaged or ends early; the case is then unchanged.
  static std::unique_ptr<TSuperArea> CreateFromStream(TKyStream& stream, int version,
                                                      TPowerSystem* ownerCase,
                                                      std::string* errorText);
  // Writes the record and the label trailer. A name longer than the record holds is cut
  // to its first 20 characters, and the cut is reported in the log.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

  // ---- Copies ----

  // From another super area: the same areas (not relinked) and the settings.
  void AssignSuperArea(const TSuperArea& source);
  // From a super area of another case: members looked up by number and linked.
  void AssignSuperAreaData(const TSuperArea& source);

  // ---- Keys and settings ----

  const std::string& GetName() const { return name_; }
  // Keeps at most 255 bytes.
  void SetName(std::string_view name);
  // The 0-based position in the case's super area list.
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  TPowerSystem* GetCase() const { return case_; }

  std::uint8_t GetAGCStatus() const { return agcStatus_; }
  void SetAGCStatus(std::uint8_t status) { agcStatus_ = status <= 5 ? status : 0; }
  std::string GetAGCStatusName() const;
  // Whether the island-span check switched the control off, and the status it restores first.
  bool GetAGCAutoOff() const { return agcAutoOff_; }
  std::uint8_t GetSavedAGCStatus() const { return savedAGCStatus_; }
  void SetAGCAutoOff(bool off, std::uint8_t saved) {
    agcAutoOff_ = off;
    savedAGCStatus_ = off ? saved : 0;
  }
  // Off -> Part. AGC -> ED -> OPF -> Off; any other status -> Off. With CheckIslands in
  // Run mode the island span is checked.
  void StepAGCStatus(bool checkIslands);
  bool GetUseAreaFactors() const { return useAreaFactors_; }
  void SetUseAreaFactors(bool value) { useAreaFactors_ = value; }
  float GetReservedValue(int which) const { return reserved_[which == 2 ? 1 : 0]; }
  void SetReservedValue(int which, float value) { reserved_[which == 2 ? 1 : 0] = value; }
  float GetOPFLambda() const { return opfLambda_; }
  void SetOPFLambda(float value) { opfLambda_ = value; }
  double GetEDLambda() const { return edLambda_; }
  void SetEDLambda(double value) { edLambda_ = value; }
  bool GetEDIncludeLossPF() const { return edIncludeLossPF_; }
  void SetEDIncludeLossPF(bool value) { edIncludeLossPF_ = value; }
  bool GetUnenforceable() const { return unenforceable_; }
  void SetUnenforceable(bool value) { unenforceable_ = value; }
  bool GetOPFMarginalLosses() const { return opfMargLoss_; }
  void SetOPFMarginalLosses(bool value) { opfMargLoss_ = value; }
  double GetAGCTolerance() const { return agcTolerance_; }
  void SetAGCTolerance(double value) { agcTolerance_ = value; }
  bool GetScale() const { return scale_; }
  void SetScale(bool value) { scale_ = value; }
  bool GetTimeDomainSelected() const { return timeDomainSelected_; }
  void SetTimeDomainSelected(bool value) { timeDomainSelected_ = value; }
  double GetLossRatio() const { return lossRatio_; }
  void SetLossRatio(double value) { lossRatio_ = value; }
  bool HasLossRatio() const { return lossRatio_ > -0.5; }
  std::uint8_t GetReferenceType() const { return refType_; }
  void SetReferenceType(std::uint8_t value) { refType_ = value; }
  const std::string& GetReferenceString() const { return refString_; }
  void SetReferenceString(std::string_view value) { refString_ = std::string(value); }
  // Kind and text together (the super area dialog).
  void GetMarginalCostReference(std::uint8_t& kind, std::string& text) const {
    kind = refType_;
    text = refString_;
  }
  void SetMarginalCostReference(std::uint8_t kind, std::string_view text) {
    refType_ = kind;
    refString_ = std::string(text);
  }
  // The member buses of every area, in area order, against the super area's own reference
  // (whatever the areas' references are).
  void ComputePriceComponents(bool dc, bool useLosses, bool reactive);
  bool GetUCInclude() const { return ucInclude_; }
  void SetUCInclude(bool value) { ucInclude_ = value; }
  bool UsesOPFMarginalLosses() const { return agcStatus_ == 4 && opfMargLoss_; }
  TOPFReserveMarketConstraint& ReserveConstraint() { return *reserve_; }
  const TOPFReserveMarketConstraint& ReserveConstraint() const { return *reserve_; }

  // ---- Membership ----

  // Nothing for no area. An area of another super area keeps its factor there as the
  // default and, with MoveFromOld, leaves it. A new member gets Factor when it is not
  // negative, else the remembered factor, else 1. With Link the area points here.
  void AddArea(TArea* area, bool moveFromOld = true, bool link = true, double factor = -1);
  // Removes the area (clearing its link when it points here); false when it is no member.
  bool RemoveArea(TArea* area);
  bool RemoveMember(const TSuperAreaArea& member) { return RemoveArea(member.Area); }
  // With Unlink every member is removed through RemoveArea; the list is emptied.
  void ClearAreas(bool unlink);
  void SortAreas();
  int IndexOfArea(const TArea* area) const;
  TArea* GetArea(int index) const;
  double GetAreaPartFactor(int index) const;
  TSuperAreaArea* GetMember(int index);
  TSuperAreaArea* FindMember(const TArea* area);
  int GetAreaCount() const { return static_cast<int>(members_.size()); }
  bool ContainsAllAreas() const;
  const std::vector<TSuperAreaArea>& Members() const { return members_; }
  // The member areas in list order.
  std::vector<TArea*> Areas() const;

  // MarkIslandsForSlackPickup of every member area.
  void MarkIslandsForSlackPickup();
  // The islands of the member areas, without repeats.
  const std::vector<TIsland*>& GetIslands();

  // ---- Totals over the member areas (kind 1 MW, 2 Mvar) ----

  double GetScheduledInterchange() const;
  double GetTotalLoad(int kind) const;
  double GetTotalGen(int kind) const;
  double GetTotalShunt(int kind, bool dc) const;
  double GetBranchLosses(int kind, bool dc) const;
  double GetBalanceLosses(int kind, bool dc) const;
  double GetInterchange(int kind, bool dc) const;
  // The sums of the members' ACE; none when a member's value cannot be had (so that a
  // failed sum is never taken for a balanced super area).
  std::optional<double> GetInjectionACE(bool dc) const;
  std::optional<double> GetTieFlowACE(bool dc) const;
  bool AnyAGCGenOutsideMWLimits(bool onlineOnly) const;
  double GetGenLimitSum(bool max, bool agcOnly, bool onlineOnly) const;
  bool HasEnergizedMembers(int kind) const;
  // The same for a value kind: super areas keep no base-case presence flags, so every
  // kind gives the present answer.
  bool HasEnergizedMembersOf(int valueKind, int kind) const;
  struct TRangeSum {
    double Up = 0;
    double Down = 0;
    // No member has an online AGC generator.
    bool NoAGC = true;
    // A member has an online AGC generator whose MW limits are enforced.
    bool AnyLimitsEnforced = false;
  };
  // AGC range (maximum minus output, output minus minimum) of the members' online AGC
  // units (for an area on economic dispatch: those with a cost model).
  TRangeSum GetAGCRange() const;
  // The same over online AGC units with a participation factor other than 0.
  TRangeSum GetParticipationRange() const;
  bool HasExternalOPFTransaction() const;
  // The one island that holds the online generators of every member area (members without
  // online generators are skipped), with its slack bus; null when two members differ or
  // none has generation in a single island.
  TIsland* GetCommonIsland(TBus** slackBus) const;
  // Which device class a sum field adds up (1 generators, 2 loads, 3 switched shunts).
  int GetFieldTypeKind(std::uint16_t fieldType) const override;
  double GetAGCWorkingSum() const;
  double GetReservedValue2Sum() const;

  // ---- Control ----

  void UpdateLossRatio(bool dcApprox);
  double GetGenerationTarget(bool estimateLosses, bool dcApprox) const;
  // Scale flag from the members: true when all are set, false when none is (or without
  // members), unchanged for a mix.
  void UpdateScaleFromAreas();
  void RescaleForSBase(double newBase, double oldBase);
  void SetMemberEDStatus(std::uint8_t code);
  // The island-span check: switches super-area control off when the members' AGC
  // generation lies in several islands; restores an earlier switch-off first.
  void CheckIslandSpan(bool showMessage);

  // ---- Dispatch (AreaControl.cpp); lambdas in $/MWh times the system MVA base ----

  struct TLambdaDispatch {
    double GenLow = 0;
    double GenHigh = 0;
    double CostLow = 0;
    double CostHigh = 0;
    bool AllAtMin = true;
    bool AllAtMax = true;
  };
  struct TEDResult {
    double MaxChange = 0;
    double MaxSlackChange = 0;
    bool NotConverged = false;
    bool Changed = false;
  };
  // True when an AGC generator's working MW differs from its set point by more than the
  // convergence tolerance, or the differences add up to more.
  bool GenerationChanged() const;
  // Fills each member's share for a change of the sign of Delta; see AreaControl.cpp.
  bool GetParticipationSums(double delta, double& total, double& areaFactorTotal);
  bool HasParticipation(double delta);
  double GetAreaFactorSums();
  // Writes each dispatchable generator's output at LambdaLow as its AGC working MW and at
  // LambdaHigh as its AGC target MW.
  TLambdaDispatch DispatchAtLambda(double lambdaHigh, double lambdaLow, bool includeNonAGC,
                                   bool penaltyAllowed, bool withCosts);
  double FindLambda(bool apply, bool includeNonAGC, bool penaltyAllowed, double tolerance,
                    double target);
  TEDResult EconomicDispatch(double& lambda, bool apply, bool dcApprox, bool estimateLosses,
                             bool penaltyAllowed, bool force, double timeStep, bool log);
  bool ParticipationDispatch(double& delta, bool force, bool log, double timeStep, bool iterate);
  void BlendDispatch(double fraction);
  void ResetAGCTargets();
  // Samples the incremental-cost curve at N points (MW in display units, lambda in $/MWh).
  void BuildSupplyCurve(int n, std::vector<float>& lambdaPoints, std::vector<float>& mwPoints);
  static double SupplyCurveSlope(const std::vector<float>& mw, const std::vector<float>& lambda);

  // Reads the members from a SUBDATA block (the lines after the opening line), replacing
  // the present ones; true when the closing line was met.
  bool ReadSubData(IKyLogSink* log, TSubDataLineSource& source, char delimiter);
  // The SUBDATA block of the members, one line per element of the result.
  std::vector<std::string> WriteSubData(int indent, char delimiter) const;

  // ---- Field protocol (SuperAreaFields.cpp) ----

  // The super area's answer for a field (every value kind answers the present value);
  // false for fields left to the element base.
  bool AnswerField(std::uint16_t fieldType, int location, TGroupFieldAnswer& answer) const;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // The stored base case's record of the super area (not owned); null while it has none.
  const TBCKyDataObject* GetBaseCaseRecord() const override;
  const TBCKeptValues* GetBCRecord() const { return baseCase_; }
  void SetBaseCaseRecord(const TBCKeptValues* record) { baseCase_ = record; }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  bool ReadRecord(TKyStream& stream, int version, std::string* errorText);
  bool WriteRecord(TKyStream& out, int version, std::string* errorText) const;
  void CopySettings(const TSuperArea& source, bool withReference);

  std::vector<TSuperAreaArea> members_;
  std::string name_;
  int index_ = -1;
  TPowerSystem* case_ = nullptr;
  bool useAreaFactors_ = false;
  float reserved_[2] = {1.0f, 1.0f};
  float opfLambda_ = 0;
  bool edIncludeLossPF_ = true;
  bool unenforceable_ = false;
  bool opfMargLoss_ = false;
  double agcTolerance_ = 0.02;
  bool scale_ = false;
  bool timeDomainSelected_ = false;
  double lossRatio_ = -1;
  std::unique_ptr<TOPFReserveMarketConstraint> reserve_;
  std::uint8_t agcStatus_ = 0;
  std::uint8_t savedAGCStatus_ = 0;
  bool agcAutoOff_ = false;
  double edLambda_ = 0;
  std::uint8_t refType_ = 0;
  std::string refString_;
  std::vector<TIsland*> islands_;
  bool ucInclude_ = true;
  const TBCKeptValues* baseCase_ = nullptr;
};

}  // namespace ky
