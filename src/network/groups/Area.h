// TArea, a control area of the case: a bus group with its interchange schedule, area
// generation control (AGC) settings, area control error (ACE), the islands it spans, its
// super area and the study MW transactions it exports.
//
// MW quantities are stored per unit of the system MVA base; the lambda in cost per per-unit
// MW. The native record is in AreaRecord.cpp, the generation control actions (economic and
// participation dispatch through a one-area super area, slack-bus dispatch, cost curve) in
// AreaControl.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "network/groups/BusGroup.h"

namespace ky {

class TBus;
class TGen;
class TInjectionGroup;
class TIsland;
class TKyStream;
class TPowerSystem;
class TStudyTrans;
class TSuperArea;

// AGC status codes of areas and super areas.
inline constexpr std::uint8_t KyAGCOff = 0;
inline constexpr std::uint8_t KyAGCPart = 1;
inline constexpr std::uint8_t KyAGCED = 2;
inline constexpr std::uint8_t KyAGCAreaSlack = 3;
inline constexpr std::uint8_t KyAGCOPF = 4;
inline constexpr std::uint8_t KyAGCIGSlack = 5;

// Area native-record versions.
inline constexpr int KyAreaVersionElement = 17;
inline constexpr int KyAreaVersionTextName = 58;
inline constexpr int KyAreaVersionInt32Number = 198;
inline constexpr int KyAreaVersionSchedValues = 3;
inline constexpr int KyAreaVersionAGCStatus = 8;
inline constexpr int KyAreaVersionTrailingBlock = 9;
inline constexpr int KyAreaVersionLossRatio = 10;
inline constexpr int KyAreaVersionOPFOptions = 21;
inline constexpr int KyAreaVersionOptionBits2 = 26;
inline constexpr int KyAreaVersionMemo = 64;
inline constexpr int KyAreaVersionMargCostReference = 91;
inline constexpr int KyAreaVersionUCInclude = 108;
inline constexpr int KyAreaVersionRefKindMapped = 144;  // up to 144 kinds above 2 are 0
inline constexpr int KyAreaVersionIGSlack = 163;
inline constexpr int KyAreaVersionPVCMultiplier = 204;
// From 233 the scheduled interchange and the AGC tolerance follow as the doubles held.
inline constexpr int KyAreaVersionDoubleValues = 233;

// The global minimum AGC tolerance of areas (per unit).
double GetMinAreaAGCTolerance();
void SetMinAreaAGCTolerance(double value);

class TArea : public TBusGroup {
 public:
  // Interchange and tolerance per unit of the system MVA base; Name keeps at most 255
  // bytes.
  TArea(std::int32_t number, TPowerSystem* ownerCase, double aceTolerance, double interchange,
        TBus* slackBus, std::uint8_t agcStatus, std::string_view name);
  ~TArea() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;
  const TTSResultInputClass* GetTSResultInputClass() const override;

  // ---- Native record (AreaRecord.cpp) ----

  // Reads one record of the version (without the label trailer). The slack bus number is
  // handed back for the case reader to link. Null with the reason when the record is
  // damaged or ends early.
  static std::unique_ptr<TArea> CreateFromStream(TKyStream& stream, int version,
                                                 TPowerSystem* ownerCase,
                                                 std::int32_t& slackBusNumber,
                                                 std::string* errorText);
  // Writes the record for the version, with the label trailer. False with the reason when
  // the area cannot be written in that version; nothing is written then.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

  // ---- Copies ----

  // From another area only; see Area.cpp for what is (not) copied.
  void AssignArea(const TArea& source);
  // Rescales the per-unit values for a change of the system MVA base.
  void ChangeMVABase(double newBase, double oldBase);

  // ---- Settings ----

  double GetAGCTolerance() const { return agcTolerance_; }
  void SetAGCTolerance(double value) { agcTolerance_ = value; }
  double GetACETolerance() const { return agcTolerance_; }
  void SetACETolerance(double value) { agcTolerance_ = value; }
  // The unspecified (not transaction) interchange.
  double GetUnspecifiedInterchange() const { return interchange_; }
  void SetUnspecifiedInterchange(double value) { interchange_ = value; }
  double GetMWTransactionSchedule() const { return mwTransSchedule_; }
  void SetMWTransactionSchedule(double value) { mwTransSchedule_ = value; }
  TBus* GetSlackBus() const { return slackBus_; }
  // Links the slack bus (the case reader links it after all buses are read).
  void SetSlackBus(TBus* bus) { slackBus_ = bus; }
  // Clears the slack bus; Area Slack becomes Off.
  void RemoveSlackBus();
  double GetLossRatio() const { return lossRatio_; }
  void SetLossRatio(double value) { lossRatio_ = value; }
  bool HasLossRatio() const { return lossRatio_ > -0.5; }
  // The cost the training simulation has charged to the area so far.
  double GetSimulationCost() const { return simulationCost_; }
  void AddSimulationCost(double cost) { simulationCost_ += cost; }
  double GetLambda() const { return lambda_; }
  void SetLambda(double value) { lambda_ = value; }
  double GetAGCWorkingValue() const { return agcWorking_; }
  void SetAGCWorkingValue(double value) { agcWorking_ = value; }
  std::uint8_t GetEDLimitState() const { return edLimitState_; }
  void SetEDLimitState(std::uint8_t value) { edLimitState_ = value; }
  bool GetEDStart() const { return edStart_ != 0; }
  void SetEDStart(bool value) { edStart_ = value ? 1 : 0; }
  bool GetEnergized() const { return energized_ != 0; }
  void SetEnergized(bool value) { energized_ = value ? 1 : 0; }
  bool GetStatus() const override { return energized_ != 0; }
  float GetCTGMakeUpGen() const { return ctgMakeUpGen_; }
  void SetCTGMakeUpGen(float value) { ctgMakeUpGen_ = value; }
  // The injection changes the contingency tools have made in the area (per unit).
  double GetMakeUpTotal() const { return makeUpTotal_; }
  void SetMakeUpTotal(double value) { makeUpTotal_ = value; }

  // Byte settings (see the field names).
  std::uint8_t GetEnforceGenMWLimits() const { return enforceGenMWLimits_; }
  void SetEnforceGenMWLimits(std::uint8_t value) { enforceGenMWLimits_ = value; }
  std::uint8_t GetAutoXF() const { return autoXF_; }
  void SetAutoXF(std::uint8_t value) { autoXF_ = value; }
  std::uint8_t GetAutoSS() const { return autoSS_; }
  void SetAutoSS(std::uint8_t value) { autoSS_ = value; }
  float GetReservedValue(int which) const { return reserved_[which == 2 ? 1 : 0]; }
  void SetReservedValue(int which, float value) { reserved_[which == 2 ? 1 : 0] = value; }
  bool GetEDUsePenaltyFactors() const { return edPenalty_ != 0; }
  void SetEDUsePenaltyFactors(bool value) { edPenalty_ = value ? 1 : 0; }
  bool GetDisplayFilter() const { return GetFilterIncluded(); }
  void SetDisplayFilter(bool value) { SetFilterIncluded(value); }
  bool GetReservedFlag2() const { return reservedFlag2_ != 0; }
  void SetReservedFlag2(bool value) { reservedFlag2_ = value ? 1 : 0; }

  // OPF option bytes, in declared order.
  enum TOPFOption : int {
    OPFUnenforceable = 0,
    OPFBranchMVA = 1,
    OPFInterfaceMW = 2,
    OPFBusVoltage = 3,
    OPFReservedA = 4,
    OPFXFTaps = 5,
    OPFXFPhase = 6,
    OPFReservedB = 7
  };
  std::uint8_t GetOPFOption(int which) const { return opfOptions_[static_cast<std::size_t>(which & 7)]; }
  void SetOPFOption(int which, std::uint8_t value) { opfOptions_[static_cast<std::size_t>(which & 7)] = value; }
  std::uint8_t GetOPFDCLineMW() const { return opfDCLineMW_; }
  void SetOPFDCLineMW(std::uint8_t value) { opfDCLineMW_ = value; }
  std::uint8_t GetIncludeMarginalLosses() const { return includeMargLosses_; }
  void SetIncludeMarginalLosses(std::uint8_t value) { includeMargLosses_ = value; }
  float GetOPFMWMarginalCost() const { return opfMWMC_; }
  void SetOPFMWMarginalCost(float value) { opfMWMC_ = value; }
  std::uint8_t GetOPFLoadDispatch() const { return opfLoadDispatch_; }
  void SetOPFLoadDispatch(std::uint8_t value) { opfLoadDispatch_ = value; }
  // The unit-commitment include flag of the controlling group (the super area's when it
  // controls, else the area's own GenUCInclude).
  bool GetControllingUCInclude() const;
  std::uint32_t GetSolverWord(int index) const { return solverWords_[static_cast<std::size_t>(index & 7)]; }
  void SetSolverWord(int index, std::uint32_t value) { solverWords_[static_cast<std::size_t>(index & 7)] = value; }

  // Marginal cost reference: kind 0 Existing, 1 Load, 2 Injection Group, 3 Bus.
  std::uint8_t GetMargCostReferenceKind() const { return refKind_; }
  void SetMargCostReferenceKind(std::uint8_t value) { refKind_ = value; }
  const std::string& GetMargCostReferenceText() const { return refText_; }
  void SetMargCostReferenceText(std::string_view value) { refText_ = std::string(value); }
  // Kind and text together (the area dialog).
  void GetMarginalCostReference(std::uint8_t& kind, std::string& text) const {
    kind = refKind_;
    text = refText_;
  }
  void SetMarginalCostReference(std::uint8_t kind, std::string_view text) {
    refKind_ = kind;
    refText_ = std::string(text);
  }
  // Splits the prices of the member buses into energy, loss and congestion parts against
  // the area's reference (PriceReference.h); a reference that names nothing any more turns
  // the kind to Existing.
  void ComputePriceComponents(bool dc, bool useLosses, bool reactive);

  // Injection-group slack: flag bits 1 Enforce AGC, 2 Enforce Pos Load, 3 Use Constant
  // Power Factor, 4 Enforce Gen MW Limits.
  std::uint8_t GetIGSlackFlags() const { return igSlackFlags_; }
  void SetIGSlackFlags(std::uint8_t value) { igSlackFlags_ = value & 0x0F; }
  float GetIGSlackPowerFactor() const { return igSlackPF_; }
  void SetIGSlackPowerFactor(float value) { igSlackPF_ = value; }
  const std::string& GetIGSlackGroupName() const { return igSlackGroup_; }
  void SetIGSlackGroupName(std::string_view value) { igSlackGroup_ = std::string(value); }
  float GetPVCQMultiplier() const { return pvcQMult_; }
  void SetPVCQMultiplier(float value) { pvcQMult_ = value; }

  // Report limits kV (BGReportLimMinKV, BGReportLimMaxKV; kept by the bus group).
  float GetReportLimMinKV() const { return GetReportMinKV(); }
  float GetReportLimMaxKV() const { return GetReportMaxKV(); }
  void SetReportLimKV(float minKV, float maxKV) {
    SetReportMinKV(minKV);
    SetReportMaxKV(maxKV);
  }

  // The sampled composite incremental-cost curve (MW points, price points).
  std::vector<float>& CostCurveMW() { return costCurveMW_; }
  std::vector<float>& CostCurvePrice() { return costCurvePrice_; }

  // ---- AGC status and controlling group ----

  static std::string AGCStatusName(int status);
  // The AGC status a written text names by its first letters: "A" area slack, "E" ED, "P"
  // participation, "OP" OPF, "O" off, and "I" injection-group slack where the group can
  // have it; none for any other text.
  static std::optional<std::uint8_t> AGCStatusFromText(std::string_view text,
                                                       bool injectionGroupSlack);
  std::string GetAGCStatusName() const { return AGCStatusName(agcStatus_); }
  std::uint8_t GetAGCStatus() const { return agcStatus_; }
  // Sets the status as the code maps it (unknown codes give Off); Area Slack without a
  // slack bus gives Off.
  void SetAGCStatus(std::uint8_t status);
  int GetAGCStatusCode() const { return agcStatus_; }
  void SetAGCStatusCode(int code);
  // Enters a status from a field or the dialog: clears the automatic switch-off and makes
  // the status the saved one.
  void EnterAGCStatus(std::uint8_t status);
  // Steps the status through its cycle; with Apply (interactive) clears the automatic
  // switch-off and, in Run mode, checks the island span.
  void StepAGCStatus(bool apply);
  bool GetAGCAutoOff() const { return agcAutoOff_ != 0; }
  std::uint8_t GetSavedAGCStatus() const { return savedAGCStatus_; }

  // The super area that lists the area; joining and leaving go through the super area's
  // membership (TSuperArea::AddArea, RemoveArea) or SetSuperAreaByName, which keep both
  // sides of the link.
  TSuperArea* GetSuperArea() const { return superArea_; }
  int GetSuperAreaAGCStatus() const;
  bool IsSelfControlled() const { return GetSuperAreaAGCStatus() == 0; }
  bool IsOnControl() const { return GetSuperAreaAGCStatus() != 0 || agcStatus_ != KyAGCOff; }
  bool IsOnOPFControl() const { return IsSelfControlled() && agcStatus_ == KyAGCOPF; }
  // The area (status OPF, self-controlled), its super area (status OPF) or null.
  TPSElement* GetOPFControllingGroup() const;
  bool HasOPFControllingGroup() const { return GetOPFControllingGroup() != nullptr; }
  bool OPFEnforcesBranchLimits() const;
  bool OPFEnforcesInterfaceLimits() const;
  bool OPFEnforcesVoltageLimits() const;
  // The super area when it controls (status not Off), else the area.
  TPSElement* GetControllingGroup() const;
  bool UsesOPFMarginalLosses() const;
  bool UsesEDLossPenalties() const;
  // Joins the super area of the name (created when missing; interactive asks first); an
  // empty name leaves the super area. The case re-indexes its super areas.
  void SetSuperAreaByName(std::string_view name, bool interactive);

  // ---- Interchange and ACE (per unit) ----
  // MW (per unit) the injection changes of a contingency's actions booked to the area (added
  // generation positive); the contingency's make-up power reads and clears it.
  float ContingencyMWChange = 0;

  double GetTransactionInterchange() const;
  double GetTotalScheduledInterchange() const;
  // The ACE of the interchange control: MW tie-line export minus the scheduled
  // interchange; 0 when the island lies in a single area.
  double GetTieFlowACE(const TIsland* island, bool dc) const;
  // The ACE from injections (generation minus losses minus load minus shunts) minus the
  // scheduled interchange; 0 when the island lies in a single area.
  double GetInjectionACE(const TIsland* island, bool dc) const;
  // lineShunts: CaseHasLineShunts, when the caller has answered it (see GetShuntParts).
  // EachMember as TBusGroup::RefreshMWTotals.
  void UpdateLossRatio(bool skip, bool lineShunts = true,
                       const std::function<void(const TBus&)>* eachMember = nullptr);
  double GetGenerationTarget(bool estimate, bool skipLosses) const;
  bool AnyAGCGenOutsideMWLimits(bool all) const;

  // ---- Generation control actions (AreaControl.cpp) ----

  // The lambda at which the area's generators produce MW in total.
  double GetIncrementalCostAt(bool includeNonAGC, bool penaltyAllowed, double tolerance,
                              double mw);
  // Economic dispatch of the area's generators from Lambda (updated); true when
  // generation changed.
  bool EconomicDispatch(double& lambda, bool dcApprox, bool penaltyAllowed, bool force,
                        double timeStep, bool log);
  // Participation-factor dispatch of the change (updated); true when generation changed.
  bool ParticipationDispatch(double& change, bool force, bool log, double timeStep,
                             bool iterate);
  // The generators at the area slack bus take the change (unless that bus is its island's
  // slack bus); answers the MW moved.
  double SlackBusDispatch(double change);
  // ---- Injection-group slack (AreaControl.cpp) ----

  // The injection group of the IG Slack status in the case; null when it has none.
  TInjectionGroup* GetIGSlackGroup() const;
  // Whether the group's generators or loads, restricted to this area, can take a change of
  // that size under the area's Enforce AGC, Enforce Pos Load and Enforce Gen MW Limits.
  bool IGSlackCanMove(double change) const;
  // With Enforce Gen MW Limits: each online group generator (AGC units only under Enforce
  // AGC) outside its MW limits takes the limit as setpoint, pending and dispatch setpoint;
  // answers the sum of the limits minus the former setpoints. 0 otherwise.
  double ClampIGSlackGens();
  bool IGSlackGenOutsideLimits() const;
  // Commits what the group's distribution left pending (the values it stored): the
  // generators take their pending setpoints, the loads are put back to their start parts
  // and take their target MW as constant power (with the reactive change the power factor
  // value asks: above 0 that factor, -1 each load's own, 0 none). Answers the MW it moved.
  double ApplyIGSlackChanges(float powerFactor);
  // Makes up the mismatch (updated) through the group, in at most 11 distributions while it
  // exceeds the AGC tolerance; with ClampFirst the units outside their limits are clamped
  // first. False when not active, without the group, or when nothing moved.
  bool IGSlackStep(double& mismatch, bool clampFirst, bool active);

  // Samples the composite incremental-cost curve at N points into the vectors.
  void BuildCostCurve(int n, std::vector<float>& prices, std::vector<float>& mws);
  static double CostCurveSlope(const std::vector<float>& mws, const std::vector<float>& prices);
  // The MW of the online generators at two prices (lambdas per per-unit MW, as the economic
  // dispatch uses them): AGC units (every unit with IncludeNonAGC) that have a cost model
  // are dispatched at each price, with loss penalties only when the solution options, the
  // area and the caller ask for them; their outputs are kept as the unit's two trial
  // outputs (AGC working MW at price 1, AGC target MW at price 2). Other units count
  // their present MW at both prices. The flags stay set while every dispatched unit sits at
  // its minimum (maximum).
  struct TPriceDispatch {
    double MW1 = 0;
    double MW2 = 0;
    double Cost1 = 0;
    double Cost2 = 0;
    bool AllAtMinimum = true;
    bool AllAtMaximum = true;
  };
  TPriceDispatch GetGenMWAtPrices(bool withCosts, bool includeNonAGC, bool penaltyWanted,
                                  double price1, double price2);

  // ---- Islands ----

  const std::vector<TIsland*>& GetIslands() const { return islands_; }
  const std::vector<bool>& GetIslandAGCFlags() const { return islandAGC_; }
  void ClearIslands();
  // The 1-based index of the island, appended when new.
  int AddIsland(TIsland* island);
  void SetIslandHasAGC(int index, bool flag);
  bool GetIslandsKnown() const { return islandsKnown_ != 0; }
  void SetIslandsKnown(bool value) { islandsKnown_ = value ? 1 : 0; }
  // Sets the slack-pickup flag of the island of every energised member bus: the islands'
  // slack buses take up the area's change (an area with nothing to control with).
  void MarkIslandsForSlackPickup();
  // True when no other area of the case lists the island.
  bool IslandInSingleArea(const TIsland* island) const;
  // True when the two areas share an island.
  bool SharesIslandWith(const TArea* other) const;
  // Switches AGC off (remembering the status) when the area's AGC generation lies in two
  // or more islands that other areas share; restores an earlier switch-off first.
  void CheckIslandSpan(bool showMessage);
  // The text "No ACE control for area <name> because <reason>".
  std::string NoACEControlText(std::string_view reason) const;

  // ---- Bus group ----

  bool RemoveBus(TBus* bus) override;
  // No filter is met; any filter goes to the bus group (an area filter tests the area).
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  // The area of the case that the text describes in the style: 0 a name, 1 a number, 2 the
  // number between the first "(" and ")", 3 the number before the first "("; when that
  // finds nothing, the whole text as a number (style becomes 1), then as a name (0).
  static TArea* FindByDescription(std::string_view text, int& style, const TPowerSystem* inCase);
  // MW of the value kind of the area's loads at disconnected buses.
  double GetDisconnectedLoadMW(int valueKind);
  // True when an OPF-priced study transaction (priced on either side) links the area to an
  // area whose OPF controlling group differs from this area's.
  bool HasExternalOPFTransaction() const;
  // The set points of the online AGC generators when the present round of interchange
  // control began, which a participation dispatch that iterates starts from again.
  void BeginAGCRound();
  void ClearAGCRound() { agcRoundStart_.clear(); }
  // The recorded start set point of the generator; false when none was recorded.
  bool GetAGCRoundStart(const TGen* gen, float& setpoint) const;

  // ---- Field protocol (AreaFields.cpp) ----

  bool AnswerGroupField(std::uint16_t fieldType, int location, int valueKind,
                        TGroupFieldAnswer& answer) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // ---- Study MW transactions (AreaTransactions.cpp) ----
  // Each pair exists twice: the side in this area's list (positive amount: this area
  // sends) and its mirror in the other area's list with the negated amount. Creating and
  // finding compare the other area by number and the name trimmed and upper-cased;
  // deleting and the MW sums compare the other area by identity and the name exactly.

  // The transactions this area holds (its exports and the mirrors of its imports), in
  // list order.
  std::vector<TStudyTrans*> StudyTransactions() const;
  int StudyTransactionCount() const { return static_cast<int>(transactions_.size()); }
  // The side to Other with the name: its amount becomes MW (added to its amount with
  // Accumulate), or a new side is appended; the same is done for the mirror in Other
  // (made when missing), and the two are linked and the mirror follows this side. Null
  // for a missing or the same area.
  TStudyTrans* AddStudyTransaction(TArea* other, std::string_view id, double mw,
                                   bool accumulate);
  // Adds a side made elsewhere (a file, the dialog): a side of its key takes its amount
  // (the object is freed), else it is appended; then its mirror is made or updated and
  // linked. Null (the object freed) when its other area is missing or this area.
  TStudyTrans* InsertStudyTransaction(std::unique_ptr<TStudyTrans> transaction);
  // The side of the key (other area by number, name trimmed and upper-cased); null when
  // none. The look-up by key of files, scripts and the automation interface.
  TStudyTrans* FindStudyTransactionByKey(const TBusGroup* other, std::string_view id) const;
  // The side to Other with exactly the name; failing that the first side to Other; failing
  // that the first side of the list; null for an empty list. For choosing a side to show,
  // never for a look-up by key.
  TStudyTrans* FindStudyTransaction(const TBusGroup* other, std::string_view id) const;
  // Deletes the side in Other that points back here with exactly the name, then the side
  // here to Other with that name; false when neither existed.
  bool DeleteStudyTransaction(std::string_view id, TArea* other);
  // Deletes every transaction of the area; WithMirrors also deletes their mirrors in the
  // counter-party areas (else those lose their link only).
  void DeleteAllStudyTransactions(bool withMirrors);
  // Orders the list by other area number, then name (plain text order, stable).
  void SortStudyTransactions();
  // Moves a transaction of this area's list into Target's list (a transaction whose
  // exporting area changed); false when it is not listed here.
  bool HandOverStudyTransaction(TStudyTrans* transaction, TArea* target);
  // The scheduled MW (per unit) of the sides to Other with exactly the name, or of all
  // names when none is given.
  double GetStudyTransactionMW(const TArea* other,
                               std::optional<std::string_view> name = std::nullopt) const;
  // The greatest name (plain text order) of the sides to Other; empty when none.
  std::string GetLastStudyTransactionName(const TArea* other) const;
  // That name stepped on at its own length ("1" with none): a name to propose.
  std::string GetNextStudyTransactionName(const TArea* other) const;
  // Adds to the list, once each, every area an MW transaction of the case links to this
  // one and, with IncludeStudy, every other area of this area's study transactions.
  void AddTradingAreas(std::vector<TArea*>& areas, bool includeStudy) const;
  // The scheduled MW (per unit) this area sends to Other by the case's MW transactions at
  // the day and time (single precision; a wheeled transaction goes from its first area
  // through each wheeling area to its second), with IncludeStudy plus
  // GetStudyTransactionMW (Other, Name).
  double GetMWTransactionFlowTo(const TArea* other, std::optional<std::string_view> name,
                                bool includeStudy, int day, double timeOfDay) const;
  // The hourly cost of the area: its generators' operating cost, less what it pays (or
  // plus what it earns) for its study transactions at their average price and half their
  // price spread. Currency per hour.
  struct THourlyCostParts {
    double Generation = 0;
    double Average = 0;
    double Spread = 0;
  };
  THourlyCostParts GetHourlyCostParts();
  double GetTotalHourlyCost();

 protected:
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  // The area's side of the membership link, set by the super area alone.
  friend class TSuperArea;
  void SetSuperArea(TSuperArea* superArea) { superArea_ = superArea; }

  // Takes the transaction out of the list and frees it; false when it is not listed.
  bool FreeTransaction(TStudyTrans* transaction);
  // The side of the key, or a new empty side appended to the list.
  TStudyTrans* FindOrAppendSide(TArea* other, std::string_view id);
  // The defaults of a new or freshly read area.
  void InitAreaDefaults();
  bool ReadRecord(TKyStream& stream, int version, std::int32_t& slackBusNumber,
                  std::string* errorText);
  bool WriteRecord(TKyStream& out, int version, std::string* errorText) const;

  double agcTolerance_ = 0.01;
  double interchange_ = 0;
  double mwTransSchedule_ = 0;
  double agcWorking_ = 0;
  double makeUpTotal_ = 0;
  double lossRatio_ = -1;
  double simulationCost_ = 0;
  double lambda_ = 0;
  TBus* slackBus_ = nullptr;
  std::uint8_t agcStatus_ = 0;
  std::uint8_t savedAGCStatus_ = 0;
  std::uint8_t agcAutoOff_ = 0;
  std::uint8_t edLimitState_ = 0;
  std::uint8_t edStart_ = 0;
  std::uint8_t energized_ = 1;
  std::uint8_t islandsKnown_ = 0;
  std::uint8_t opfWorking_ = 0;
  std::uint8_t reservedFlag_ = 1;
  std::uint8_t reservedFlag2_ = 0;
  std::uint8_t enforceGenMWLimits_ = 2;
  std::uint8_t autoXF_ = 1;
  std::uint8_t autoSS_ = 1;
  std::uint8_t edPenalty_ = 1;
  std::uint8_t opfDCLineMW_ = 1;
  std::uint8_t includeMargLosses_ = 0;
  std::uint8_t opfLoadDispatch_ = 0;
  std::uint8_t refKind_ = 0;
  std::uint8_t igSlackFlags_ = 0x04;
  std::array<std::uint8_t, 8> opfOptions_{0, 1, 1, 0, 0, 0, 0, 0};
  std::array<std::uint32_t, 8> solverWords_{};
  std::array<float, 2> reserved_{};
  float ctgMakeUpGen_ = 0;
  float opfMWMC_ = 0;
  float igSlackPF_ = 1.0f;
  float pvcQMult_ = 1.0f;
  std::string refText_;
  std::string igSlackGroup_;
  TSuperArea* superArea_ = nullptr;
  std::vector<TIsland*> islands_;
  std::vector<bool> islandAGC_;
  std::vector<float> costCurveMW_;
  std::vector<float> costCurvePrice_;
  std::vector<std::unique_ptr<TStudyTrans>> transactions_;
  std::vector<std::pair<const TGen*, float>> agcRoundStart_;
};

}  // namespace ky
