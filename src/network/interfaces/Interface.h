// TInterface, a named and numbered group of network elements whose flows are summed into one
// flow and compared with MW limits: transfer paths between areas, flowgates, monitored cut
// sets. The case owns every interface and keeps them in a name-sorted list; an interface
// owns its elements (InterfaceElement.h). An element may itself be an interface; nesting may
// form a cycle, which is not refused but flagged: a flagged interface skips its nested
// interfaces in every walk.
//
// Flows, limits and offsets are per unit of the system MVA base. The operations are in
// several files, each named after its subject:
//   Interface.cpp             life, the element list, cycles, relinking, key texts;
//   InterfaceFlows.cpp        flows, PTDFs, limits, percentages, monitoring, OPF, losses;
//   InterfaceContingency.cpp  the contingent flows of branch-open and branch-close elements;
//   InterfaceRecord.cpp       the native case-file record;
//   InterfaceSubData.cpp      element texts: parsing, resolving, the SUBDATA block;
//   InterfaceFields.cpp       the field protocol and the descriptor's field lists;
//   InterfaceQueries.cpp      membership, filters, terminals, weights, track limits, the
//                             branch list and DC converter scaling.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "network/LimitTrack.h"
#include "network/PSElement.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/CompactDataLists.h"

namespace ky {

class IKyLogSink;
class TBus;
class TContingencyObjectViolList;
class TBusGroup;
class TDirection;
class TKyFullMatrix;
class TKyDVector;
class TKyStream;
class TPowerSystem;
class TSubDataLineSource;
class TTRLine;

// Native record versions of interfaces.
inline constexpr int KyInterfaceVersionTrailingFlags = 9;
inline constexpr int KyInterfaceVersionNumber = 13;
inline constexpr int KyInterfaceVersionTrailingFlagsRead = 23;
inline constexpr int KyInterfaceVersionMarginalCost = 24;
inline constexpr int KyInterfaceVersionElementFlags = 25;
inline constexpr int KyInterfaceVersionFlags = 27;
inline constexpr int KyInterfaceVersionLimitGroup = 28;
inline constexpr int KyInterfaceVersionEnforceEquality = 32;
inline constexpr int KyInterfaceVersionMatrices = 62;
inline constexpr int KyInterfaceVersionDataText = 64;
inline constexpr int KyInterfaceVersionViolations = 68;
inline constexpr int KyInterfaceVersionNames = 79;
inline constexpr int KyInterfaceVersionWeight = 80;
inline constexpr int KyInterfaceVersionMoreLimits = 95;
inline constexpr int KyInterfaceVersionFlowOffset = 112;
inline constexpr int KyInterfaceVersionNestedTypes = 139;
inline constexpr int KyInterfaceVersionUnlinked = 161;
inline constexpr int KyInterfaceVersionNestedName = 162;
// The most elements one record may announce (a sanity bound of the reader besides the
// bytes left).
inline constexpr std::int32_t KyMaxInterfaceElements = 1000000;

// Bits of the direction byte.
inline constexpr std::uint8_t KyInterfaceReverseDirection = 0x01;
inline constexpr std::uint8_t KyInterfaceBothDirections = 0x02;
// Bits of the OPF flag byte.
inline constexpr std::uint8_t KyInterfaceOPFEnforceEquality = 0x01;
inline constexpr std::uint8_t KyInterfaceOPFUnenforceable = 0x02;
inline constexpr std::uint8_t KyInterfaceOPFUnenforceableCtg = 0x04;
inline constexpr std::uint8_t KyInterfaceOPFBinding = 0x08;
inline constexpr std::uint8_t KyInterfaceOPFBindingCtg = 0x10;

// Kinds of track-limit records.
inline constexpr int KyTrackLimitsPV = KyTrackKindPV;
inline constexpr int KyTrackLimitsQV = KyTrackKindQV;

// What the stored base case keeps of an interface (the base-case tool makes and owns it).
struct TBCInterfaceValues {
  std::array<float, 8> Limits{};
  float MarginalCost = 0;
  bool Valid = true;
  bool EnforceEquality = false;
  std::string OPFStatusText;
};

// What the outage-factor computation is asked for one switched branch. It leaves, on every
// branch of Monitored (TTRLine::SetLODF), the change of that branch's from-to MW flow per
// unit of the switched branch's flow measured from its from bus (from its to bus with
// Reverse). ClosedBranches are open branches that the computation treats as closed.
struct TOutageFactorRequest {
  TPowerSystem* Case = nullptr;
  TTRLine* Branch = nullptr;
  bool Reverse = false;
  const std::vector<TTRLine*>* ClosedBranches = nullptr;
  const std::vector<TTRLine*>* Monitored = nullptr;
  const std::set<int>* BusNumbers = nullptr;
  bool Mode = false;
  bool FirstCall = false;
  bool Opening = true;
};
// The sensitivity tools install it; false when the factors could not be computed.
using TOutageFactorFunction = std::function<bool(const TOutageFactorRequest&)>;
TOutageFactorFunction SetOutageFactorFunction(TOutageFactorFunction function);
const TOutageFactorFunction& GetOutageFactorFunction();

// The descriptor of "Interface" (and of "NomogramInterface", NomogramInterface.h).
class TInterfaceClass : public TPSElementClass {
 public:
  TInterfaceClass(TKyObjectClassSpec spec, std::string typeName, std::u16string prettyName);

  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  bool SupportsLabels(const TKyStream* stream, int version) const override;

  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  void NormalizeFieldType(std::uint16_t& fieldType, int& location) const override;
  bool AllowsAnyLocation(std::uint16_t fieldType) const override;
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  bool UsesAreaZoneFilter() const override;
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;

 protected:
  // Kind 0 caption, 1 header, 2 description of the fields the table cannot name.
  bool SpecialText(int kind, std::uint16_t fieldType, int location, int& highestLocation,
                   const IKyObjectDataModel* model, std::u16string& text) const;

 private:
  std::string typeName_;
  std::u16string prettyName_;
};

class TInterface : public TPSElement {
 public:
  // Number, name and limits A to H (per unit); ATC values 0, limit group 1, no elements.
  TInterface(TPowerSystem* ownerCase, std::int32_t number, std::string_view name,
             const std::array<float, 8>& limits = {});
  ~TInterface() override;

  static const TInterfaceClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;
  TPowerSystem* GetCase() const { return case_; }
  void SetCase(TPowerSystem* ownerCase) { case_ = ownerCase; }

  // ---- Copies (Interface.cpp) ----

  // From another interface: number, name, limits, OPF bits, constraint state, direction,
  // marginal cost, base-case values and limit group, and a copy of every element with its
  // contingent flow; then the element part. Anything else changes nothing.
  void AssignData(const TKyObject& source) override;
  // The interface dialog's copy: the same without base-case values, limit group,
  // contingent flows and element part; the source elements are merged into the list.
  void CopyDefinitionFrom(const TInterface& source);
  // Every per-unit value x old base / new base.
  void ChangeMVABase(double newBase, double oldBase);

  // ---- Keys and settings ----

  std::int32_t GetNumber() const { return number_; }
  // Kept non-negative: a negative number is stored as its absolute value.
  void SetNumber(std::int32_t number);
  const std::string& GetName() const { return name_; }
  // The case keeps its list sorted: rename through TPowerSystem::RenameInterface.
  void SetName(std::string_view name) { name_ = std::string(name); }
  bool GetNumberStoredNegated() const { return numberStoredNegated_; }
  // The 0-based position in the case's list (set when the case renumbers its interfaces).
  std::int32_t GetListPosition() const { return listPosition_; }
  void SetListPosition(std::int32_t position) { listPosition_ = position; }
  void SetNumberStoredNegated(bool value) { numberStoredNegated_ = value; }
  // Limit 1..8 (A..H), per unit; 0 outside.
  float GetLimit(int index) const;
  // Ignored outside 1..8.
  void SetLimit(int index, double value);
  const std::array<float, 8>& Limits() const { return limits_; }
  std::int16_t GetLimitGroup() const { return limitGroup_; }
  // The interface's violations over all contingencies, made when first asked for.
  TContingencyObjectViolList& GetViolationList();
  const TContingencyObjectViolList* ViolationList() const { return violationList_.get(); }
  // Refused (false, unchanged) outside -128..127: the case file keeps one signed byte.
  bool SetLimitGroup(std::int16_t group);
  float GetFlowOffset() const { return flowOffset_; }
  void SetFlowOffset(double value) { flowOffset_ = static_cast<float>(value); }
  std::uint8_t GetDirectionByte() const { return directionByte_; }
  void SetDirectionByte(std::uint8_t value) { directionByte_ = value & 0x03; }
  bool IsFromToDirection() const { return (directionByte_ & KyInterfaceReverseDirection) == 0; }
  void SetFromToDirection(bool value);
  bool GetMonitorDirection() const { return (directionByte_ & KyInterfaceBothDirections) != 0; }
  void SetMonitorDirection(bool value);
  // Made by a flowgate file's reader (kept in the case file).
  bool GetReadFromFlowgateFile() const { return readFromFlowgateFile_; }
  void SetReadFromFlowgateFile(bool value) { readFromFlowgateFile_ = value; }
  std::uint8_t GetOPFFlags() const { return opfFlags_; }
  void SetOPFFlags(std::uint8_t flags) { opfFlags_ = flags & 0x1F; }
  void SetOPFFlag(std::uint8_t mask, bool on);
  std::uint8_t GetStoredConstraintState() const { return constraintState_; }
  void SetStoredConstraintState(std::uint8_t state) { constraintState_ = state <= 2 ? state : 0; }
  float GetStoredMarginalCost() const { return marginalCost_; }
  void SetStoredMarginalCost(double value) { marginalCost_ = static_cast<float>(value); }
  float GetATCValue(int index) const { return atc_[static_cast<std::size_t>(index & 3)]; }
  void SetATCValue(int index, double value) {
    atc_[static_cast<std::size_t>(index & 3)] = static_cast<float>(value);
  }
  // Monitor flags 0..5: PVFGMonMWFlow, PVFGMonMVRFlow, PVFGMonMVAFlow, MonInterfacePLoss,
  // MonInterfaceQLoss, InterfaceMonPTDF.
  bool GetMonitorFlag(int index) const { return monitorFlags_[static_cast<std::size_t>(index)]; }
  void SetMonitorFlag(int index, bool value) {
    monitorFlags_[static_cast<std::size_t>(index)] = value;
  }
  bool GetTimeDomainSelected() const { return timeDomainSelected_; }
  void SetTimeDomainSelected(bool value) { timeDomainSelected_ = value; }
  bool GetContingentFlowsComputed() const { return ctgFlowsComputed_; }
  void SetContingentFlowsComputed(bool value) { ctgFlowsComputed_ = value; }
  double GetContingentPTDFPart() const { return ctgPTDFPart_; }
  void SetContingentPTDFPart(double value) { ctgPTDFPart_ = value; }
  // The flow of the non-contingent elements before a contingency run: per unit and MW.
  float GetPreContingencyFlow(int which) const { return preCtgFlow_[which == 1 ? 1 : 0]; }
  void SetPreContingencyFlow(int which, double value) {
    preCtgFlow_[which == 1 ? 1 : 0] = static_cast<float>(value);
  }
  // The flow kept by the case's StoreReferenceFlows (per unit), which transfer scenarios
  // compare with.
  float GetReferenceFlow() const { return referenceFlow_; }
  void SetReferenceFlow(double value) { referenceFlow_ = static_cast<float>(value); }
  const TBCInterfaceValues* GetBaseCaseValues() const { return baseCase_; }
  void SetBaseCaseValues(const TBCInterfaceValues* values) { baseCase_ = values; }
  bool HasGEData() const { return geData_; }
  void SetHasGEData(bool value) { geData_ = value; }
  // What an appended EPC file did to it (GE records' modification status; not stored).
  std::uint8_t GetGEModificationStatus() const { return geModification_; }
  void SetGEModificationStatus(std::uint8_t status) { geModification_ = status; }
  // The PTDF of each transfer direction of the last multiple-direction run (keys compared by
  // address only); the list is absent until a calculation or a reset creates it.
  const TKyCompactDataList* DirectionResults() const { return directionResults_.get(); }
  void SetDirectionPTDF(TDirection* direction, double value);
  bool GetDirectionPTDF(const TDirection* direction, double& value) const;
  // The list emptied; with Create an absent one is created.
  void ClearDirectionResults(bool create) { ClearResultList(directionResults_, create); }
  // A direction that goes forgets its value.
  void ForgetDirection(const TDirection* direction);

  // ---- The element list (Interface.cpp) ----

  int ElementCount() const { return static_cast<int>(elements_.size()); }
  // 0-based; null outside the list.
  TInterfaceElement* GetElement(int index) const;
  const std::vector<std::unique_ptr<TInterfaceElement>>& Elements() const { return elements_; }
  // The last element with the type, object and second group.
  TInterfaceElement* FindElement(std::uint8_t type, const TKyObject* element,
                                 const TKyObject* otherGroup) const;
  // An element of that type, object and group that exists (and is not unlinked) takes the
  // flags and weight; otherwise a new element is appended. Null (nothing added) for a type
  // code outside 0..10 and 255. A nested interface runs the case-wide cycle check.
  TInterfaceElement* AddElement(std::uint8_t type, TKyObject* element, TBusGroup* otherGroup,
                                bool measureFarEnd, bool direction, float weight);
  // Removes and frees the element; false when the interface does not hold it.
  bool RemoveElement(TInterfaceElement* element);
  // Removes every element that names the object (as element or second group), last first.
  bool RemoveElementsOf(const TKyObject* object);
  void ClearElements();
  // Elements of type 255.
  bool HasUnlinkedElements() const;
  // Whether the element is in the list (by identity).
  bool HasElement(const TInterfaceElement* element) const;
  bool GetMatricesBuilt() const { return matricesBuilt_; }
  void ClearMatricesBuilt() { matricesBuilt_ = false; }

  // ---- Element texts (InterfaceSubData.cpp) ----

  // The outcome of resolving an element text.
  struct TResolvedElement {
    std::uint8_t Type = KyIntElemUnlinked;
    TKyObject* Element = nullptr;
    TBusGroup* OtherGroup = nullptr;
    float Weight = 1.0F;
    bool Direction = false;
    bool FarEnd = false;
    bool NotFound = true;
    std::string ErrorText;
  };
  // Resolves a keyword and three identifiers (far-end and weight texts as written) in the
  // case, or, with an object, tests whether the texts identify that object.
  TResolvedElement ResolveElementText(std::string_view keyword, std::string_view id1,
                                      std::string_view id2, std::string_view id3,
                                      std::string_view farEndText, std::string_view weightText,
                                      const TKyObject* object) const;
  // The keyword and identifiers of an element text ("BRANCH 1 2 1", items split at the
  // delimiter); an unknown keyword gives an unresolved result without an error.
  TResolvedElement ParseElementText(std::string_view text, char delimiter) const;
  TInterfaceElement* FindElementByText(std::string_view text, char delimiter) const;
  TInterfaceElement* AddElementFromText(std::string_view text, char delimiter);
  // Tries the unlinked elements again (those whose keyword fits the object's class when one
  // is given); answers how many linked.
  int Relink(const TKyObject* object);
  // The SUBDATA block of the elements (InterfaceElement, or the nomogram's
  // InterfaceAElement and InterfaceBElement): reading replaces the elements; false when the
  // file ended before "</SUBDATA>". A class that is none of the three reads nothing.
  virtual bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                           IKyLogSink* log);
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  // The text of one element as the block writes it; empty when the element is not written.
  // The weight is the shortest text that reads back to the same value.
  std::string ElementSubDataText(const TInterfaceElement& element, char delimiter, int keyStyle) const;
  // One element line of the block (an unlinked element's stored line has the same form):
  // the element it names is added or updated; a line whose object the case lacks is kept
  // as an unlinked element, and the log, when given, names it. False (nothing added) for a
  // line that names no element type.
  bool AddElementFromSubDataLine(std::string_view line, char delimiter, IKyLogSink* log);
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  // 0 write the block, 1 never.
  int SubDataWriteMode(const TKyObjectClass& cls) const;

  // ---- Native case file (InterfaceRecord.cpp) ----

  // Reads one record of the version (labels included); elements are resolved in the case.
  // Null with the reason for a short or damaged record.
  static std::unique_ptr<TInterface> CreateFromStream(TKyStream& stream, int version,
                                                      TPowerSystem* ownerCase,
                                                      bool shortName, std::string* errorText);
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

  // ---- Cycles (Interface.cpp) ----

  bool IsCircular() const { return circular_; }
  void SetCircular(bool value) { circular_ = value; }
  std::int16_t GetVisitMark() const { return visitMark_; }
  void SetVisitMark(std::int16_t mark) { visitMark_ = mark; }
  // Sets the flag when the interface lies on a cycle of nested interfaces; answers it.
  bool CheckCircularReference();

  // ---- Keys and texts (Interface.cpp) ----

  std::string whoAmI(int style, int width) const override;
  TKyObject* FindByDescription(std::string& text, TKyObject*& found,
                               IKyObjectDataModel* model) const override;
  // The interface of a case from a text in a style; the style is reported back as 1 or 0
  // when the number or the name found it.
  static TInterface* FindByDescriptionText(std::string_view text, int& style, TPowerSystem* inCase);
  std::string GetTitle() const { return "Interface " + name_; }
  std::string GetQuotedName(char quote) const;
  TInterface* FindNamesakeIn(const TPowerSystem& otherCase) const;

  // ---- Flows, limits, monitoring (InterfaceFlows.cpp) ----

  // Which: 0 non-contingent elements, 1 contingent ones, 2 all.
  double GetFlow(int kind, bool includeContingent, const TKyObject* reverseElement, int quantity,
                 bool useDC, int which) const;
  // The flow the grids show: the case's value kind, its contingent-element rule for
  // application 1 and its DC option.
  double GetShownFlow(int quantity, int which) const;
  double GetPTDF(const TKyObject* reverseElement) const;
  double GetLimitOf(int kind, int index) const;
  // The rating set (1..8) of the limit group (group 1 for 0).
  int GetLimitGroupRatingSet() const;
  // The limit group's interface percentage (nomogram percentage for segment interfaces).
  virtual double GetLimitGroupPercent() const;
  double GetPercent(int kind, int index, bool useDC, int quantity) const;
  double GetFlowRange() const;
  double GetLowestPositiveLimit() const;
  double SumElementRatings(int index) const;
  void SetLimitsFromRatings();
  bool HasInServiceElement() const;
  bool IsInMonitoredArea(int mode) const;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  bool IsFieldOutOfLimit(std::uint16_t fieldType) const;
  bool IsFieldAtLimit(std::uint16_t fieldType, int location) const override;
  bool GetEnforceEquality() const { return (opfFlags_ & KyInterfaceOPFEnforceEquality) != 0; }
  std::uint8_t GetConstraintState() const;
  static std::string GetConstraintStateText(int state);
  bool IsConstraintActive(double flow, double limit, double percent);
  std::string GetOPFStatusText() const;
  double GetMarginalCost(int kind) const;
  double GetLosses(int quantity) const;

  // ---- Contingent elements (InterfaceContingency.cpp) ----

  int CountContingencyElements(bool activeOnly) const;
  void BuildMonitoredBranchList(bool rebuild);
  const std::vector<TTRLine*>& MonitoredBranches() const { return monitored_; }
  const std::vector<float>& MonitoredWeights() const { return monitoredWeights_; }
  int NonContingentMonitoredCount() const { return monitoredCount_; }
  bool BuildContingencyMatrices(bool& firstCall, bool mode);
  const TKyFullMatrix* CompensationMatrix() const { return compensation_.get(); }
  const TKyFullMatrix* SensitivityMatrix() const { return sensitivity_.get(); }
  double ComputeContingentFlows(bool& firstCall, bool mode);
  double GetContingentPTDF(bool& firstCall, bool mode);
  void ClearContingentFlows();
  void UpdateContingentFlows(bool& firstCall);
  // Every element row (nested interfaces skipped while flagged); with contingent elements
  // in force also the compensated rows of their branches. Vector by bus slot - 1.
  void AddBusSensitivities(bool useDC, bool withContingent, std::vector<double>& row);
  void AddBusSensitivitiesComplex(int quantity, bool useDC, bool withContingent,
                                  std::vector<std::array<double, 2>>& rows);
  std::vector<TTRLine*> GetMonitoredBranchesWithCodes(bool withCodes,
                                                      std::vector<int>* codes) const;
  std::vector<TTRLine*> GetMonitoredBranches() const {
    return GetMonitoredBranchesWithCodes(false, nullptr);
  }
  bool HasBranchWithoutSensitivityVector() const;

  // ---- Queries (InterfaceQueries.cpp) ----

  bool InvolvesObject(const TKyObject* object) const;
  bool TouchesBusGroup(const TBusGroup* group) const;
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  bool MeetsAreaZoneFilter() const override;
  void MarkAreaZoneMembership(bool value);
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;
  void AddLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter, int& count,
                               std::vector<TKyObject*>& objects) const;
  void GetElementObjectsOfClass(const TKyObjectClass& cls, std::vector<TKyObject*>& list) const;
  bool HasGroupPair(const TKyObject* groupA, const TKyObject* groupB) const;
  bool FindBranchEnd(const TTRLine* branch, TBus** bus) const;
  bool HasLinkedElement() const;
  void GetContingencyBranches(std::vector<TTRLine*>& openList,
                              std::vector<TTRLine*>& closeList) const;
  std::set<int> GetElementBusNumbers() const;
  bool GetSideBuses(std::vector<TBus*>& nearList, std::vector<TBus*>& farList) const;
  bool GetSingleGroupPair(std::uint8_t& type, TBusGroup*& first, TBusGroup*& second) const;
  std::string GetAreaPairText() const;
  bool AllElementsAreBranches() const;
  double GetMaxTerminalKV() const;
  virtual bool IsInExternalSystem(int mode) const;
  // The contingency tool's switching of the measured branches; nothing for an interface
  // with contingent elements. Changed tells whether any branch changed.
  void SwitchMeasuredBranches(std::uint8_t newStatus, bool updateYBus, bool& changed);
  bool GetGenWeight(const TGen* gen, const TInjectionGroup* group, double& weight) const;
  bool GetLoadWeight(const TBusLoad* load, const TInjectionGroup* group, double& weight) const;
  void InitTrackLimits(int kind);
  void ClearTrackLimits(int kind);
  const TLimitTrack* GetTrackLimitStates(int kind) const;
  void RecordTrackLimitState(int kind, bool ordered, double x);
  int GetTrackLimitStateAt(int kind, double x) const;
  std::string GetTrackLimitText(int kind, double x) const;
  bool HasTrackLimitStates(int kind, bool changes) const;
  // The AC branches the interface measures, element by element (repeats kept).
  void GetBranches(std::vector<TTRLine*>& list) const;
  // The nominal kV its diagram symbols take their drawing defaults at: the highest nominal kV
  // at the ends of its branches, -9999.9 when it measures none.
  double GetDrawingKV() const;
  // With the kind text "DC" (any case, trimmed): scales the multi-terminal DC converters
  // at the interface's branches by the factor and solves their records.
  void ScaleDCConverters(std::string_view kindText, double factor);

  // ---- Field protocol (InterfaceFields.cpp) ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
  // The limit-group (LSName) and monitor (IntMonEle) writes that the nomogram shares.
  void MarkFastMonitoringStale() const;
  // Whether an element of the nested interface may be walked (false while flagged).
  bool WalksNested() const { return !circular_; }
  // The ordered track-limit record of a kind (null for another kind).
  TLimitTrack* TrackRecord(int kind);
  const TLimitTrack* TrackRecord(int kind) const;

 private:
  std::unique_ptr<TContingencyObjectViolList> violationList_;
  friend class TInterfaceRecordIO;
  struct TFieldAnswer;
  bool AnswerField(std::uint16_t fieldType, int location, TFieldAnswer& answer) const;
  void MarkCaseModified() const;
  void ReadElementsFromBlock(const TKyObjectClass& cls, TSubDataLineSource& source,
                             char delimiter, IKyLogSink* log, bool& closed);

  bool geData_ = false;
  std::uint8_t geModification_ = 0;
  std::unique_ptr<TKyDVector> ctgValues_;
  bool ctgFlowsComputed_ = false;
  std::int32_t number_ = 0;
  std::string name_;
  TPowerSystem* case_ = nullptr;
  std::array<float, 8> limits_{};
  bool numberStoredNegated_ = false;
  std::vector<std::unique_ptr<TInterfaceElement>> elements_;
  const TBCInterfaceValues* baseCase_ = nullptr;
  bool timeDomainSelected_ = false;
  std::uint8_t directionByte_ = 0;
  std::array<float, 4> atc_{};
  std::array<bool, 6> monitorFlags_{};
  double ctgPTDFPart_ = 0;
  std::unique_ptr<TKyCompactDataList> directionResults_;
  std::array<float, 2> preCtgFlow_{};
  float referenceFlow_ = 0;
  std::int16_t limitGroup_ = 1;
  float flowOffset_ = 0;
  std::uint8_t opfFlags_ = 0;
  bool readFromFlowgateFile_ = false;
  std::uint8_t constraintState_ = 0;
  float marginalCost_ = 0;
  std::unique_ptr<TKyFullMatrix> compensation_;
  std::unique_ptr<TKyFullMatrix> sensitivity_;
  std::vector<TTRLine*> monitored_;
  std::vector<float> monitoredWeights_;
  int monitoredCount_ = 0;
  std::vector<int> contingencyColumns_;
  bool matricesBuilt_ = false;
  TLimitTracks tracks_;
  bool circular_ = false;
  std::int16_t visitMark_ = 0;
  std::int32_t listPosition_ = 0;
};

}  // namespace ky
