// The case as a registry of object types: which types it holds, the authority level of
// each, and how a record of key values finds or makes an element, a group or a table.
//
// Every road by which rows of values reach the case (auxiliary-file DATA sections, grid
// paste, script data commands, automation field access) comes through FindOrCreateObject:
// it looks the object up by the record's keys and, when the creation check of the data
// model passes, makes it with the type's defaults. The caller writes the record's other
// fields afterwards, so a default matters only for a field the record does not carry.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <memory>

#include "case/basecase/BaseCaseRecordTypes.h"
#include "case/CTGSet.h"
#include "case/tools/CaseInformation.h"
#include "case/contingency/CTGApply.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "network/ContingencyObjectViolList.h"
#include "case/PowerSystem.h"
#include "case/CaseObjectTypes.h"
#include "case/TransientModelClasses.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSolution.h"
#include "case/tools/BusGroupSwap.h"
#include "case/tools/BusNumberSwap.h"
#include "case/Direction.h"
#include "case/LimitSet.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFVariable.h"
#include "network/records/BusDataKey.h"
#include "network/records/MutualImpedance.h"
#include "network/records/ConnStatus.h"
#include "case/PowerSystemInterfaceRules.h"
#include "case/PowerSystemClassMatch.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/branches/BranchLineShunts.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/buses/SpecificObjectBid.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/MWTransaction.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "network/groups/Island.h"
#include "network/groups/TieLine.h"
#include "network/branches/LineShunts.h"
#include "network/ge/GEMotor.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "objects/Schedule.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "options/ApplicationClass.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Authority levels of the case's object types.
constexpr int kLevelNetwork = 100;
constexpr int kLevelGroup = 1000;
constexpr int kLevelComputed = -1;
// The maximum levels of the three program modes.
constexpr int kMaxLevelEdit = 100;
constexpr int kMaxLevelRun = 1000;
constexpr int kMaxLevelRealTime = 10001;

constexpr std::string_view kPowerSystemObjectsCaptionSection = "PwrSys";
constexpr std::string_view kBusesFullKey =
    "KYS_Msg_MaximumNumberofBusesReachedforthisVersionBusadditi";

constexpr std::uint16_t kFieldAreaNum = 33;
constexpr double kPowerSystemObjectsPi = 3.14159265358979323846;

const std::string kUndefinedObjects = "The input data does not adequately define each object.";

// ---- Key values ----

std::string_view PowerSystemObjectsTrimView(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  std::size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

// The whole trimmed text as an integer; none for anything else.
std::optional<int> KeyNumber(std::string_view text) {
  text = PowerSystemObjectsTrimView(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// A device ID or circuit: trimmed, then its first two characters.
std::string KeyID(std::string_view text) {
  const std::string_view t = PowerSystemObjectsTrimView(text);
  return std::string(t.substr(0, std::min<std::size_t>(t.size(), 2)));
}

// The value of key field K (0-based) of the record.
const std::string& KeyValue(const TKyKeyLayout& keys, const std::vector<std::string>& values,
                            int k) {
  return KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)]);
}

// The value of extra key field K (0-based); none when the record lacks the column.
std::optional<std::string> ExtraKeyValue(const TKyKeyLayout& keys,
                                         const std::vector<std::string>& values, std::size_t k) {
  if (k >= keys.ExtraKeyPositions.size()) return std::nullopt;
  const int position = keys.ExtraKeyPositions[k];
  if (position < 0 || static_cast<std::size_t>(position) >= values.size()) return std::nullopt;
  return values[static_cast<std::size_t>(position)];
}

// "Error: Can not create <type>: <caption at 0> = <caption at 1>", the refusal of a
// branch-like record whose two ends are the same object.
std::string SameEndsError(const TKyObjectClass& cls, std::uint16_t fieldType,
                          const IKyObjectDataModel* model) {
  int highest = 0;
  const std::u16string first = cls.SGGetFieldAvail(fieldType, 0, highest, model);
  const std::u16string second = cls.SGGetFieldAvail(fieldType, 1, highest, model);
  return "Error: Can not create " + WideToUTF8(cls.objectNamePretty()) + ": " +
         WideToUTF8(first) + " = " + WideToUTF8(second);
}

// The tools' application objects in the order of the case's registry, by sub-mode.
constexpr int kApplicationOrder[] = {7, 2, 25, 9, 10, 11, 12, 13, 6, 5, 14,
                                     27, 15, 16, 17, 18, 19, 24, 22, 4, 8};

}  // namespace

// ---------------------------------------------------------------------------------------
// Object types

void TPowerSystem::GetObjectClasses(TKyClassList& list) const {
  TKyDataModel::GetObjectClasses(list);
  // In the order of the case's registry; types the program does not have yet are left
  // out.
  const TKyObjectClass* const classes[] = {
      &TArea::StaticClass(),          &TBus::StaticClass(),
      &TBusLoad::StaticClass(),       &TGen::StaticClass(),
      &TSwitchedSHunt::StaticClass(), &TTRLine::StaticClass(),
      &TXFormer::StaticClass(),       &TDCLine::StaticClass(),
      &TSubstation::StaticClass(),
      &TZone::StaticClass(),          &TSuperArea::StaticClass(),
      &TAreaTieLine::StaticClass(),   &TZoneTieLine::StaticClass(),
      &TInterface::StaticClass(),     &TInterfaceElement::StaticClass(),
  };
  list.insert(list.end(), std::begin(classes), std::end(classes));
  for (const std::uint8_t type : {KyIntElemBranch, KyIntElemBranchOpen, KyIntElemBranchClose,
                                  KyIntElemDCLine, KyIntElemGen, KyIntElemLoad,
                                  KyIntElemInjGroup, KyIntElemMSLine, KyIntElemInterface})
    list.push_back(&TInterfaceElement::ClassOfType(type));
  list.push_back(&TNomogramInterface::StaticClass());
  list.push_back(&TNomogram::StaticClass());
  list.push_back(&TInterfaceAElement::StaticClass());
  list.push_back(&TInterfaceBElement::StaticClass());
  // The tools' options: the application classes whose option class is registered (the
  // others have no fields to offer).
  for (const int subMode : kApplicationOrder)
    if (const TApplicationObjectClass* application = ApplicationClassForSubMode(subMode))
      if (application->OptionClass()) list.push_back(application);
  const TKyObjectClass* const more[] = {
      &TXFCorrection::StaticClass(),  &TStudyTrans::StaticClass(),
      &TOldImportBid::StaticClass(),  &TOldExportBid::StaticClass(),
      &TAllBid::StaticClass(),        &TOwnerObject::StaticClass(),
      &TMultiTerminalDC::StaticClass(), &TMTDCBus::StaticClass(),
      &TMTDCConverter::StaticClass(), &TMTDCLine::StaticClass(),
      &TFactsDevice::StaticClass(),
      &TMSLine::StaticClass(),        &T3WXFormer::StaticClass(),
      &TGenVarLim::StaticClass(),     &TInjectionGroup::StaticClass(),
      &TPartPoint::StaticClass(),     &TGenPartPoint::StaticClass(),
      &TLoadPartPoint::StaticClass(), &TSShuntPartPoint::StaticClass(),
      &TInjectionGroupPartPoint::StaticClass(),
      &TMWTransaction::StaticClass(), &TDirection::StaticClass(),
      &TLimitSet::StaticClass(),      &TLimitCost::StaticClass(),
      &TGenBid::StaticClass(),        &TLineShunts::StaticClass(),
      &TGEMotor::StaticClass(),
      &TIsland::StaticClass(),        &TSuperbus::StaticClass(),
      &TSubnet::StaticClass(),
      &TBusHub::StaticClass(),        &TTransmissionCorridor::StaticClass(),
      &TSchedule::StaticClass(),
      &TOPFSolutionSummary::StaticClass(), &TOPFVariable::StaticClass(), &TConnStatus::StaticClass(),
      &TMonitoredElement::StaticClass(), &TBusDataKey::StaticClass(), &TMutualImpSC::StaticClass(),
      &MWMarginalCostValuesClass(),   &MvarMarginalCostValuesClass(),
      &LPOPFMarginalControlsClass(),
      &TTSSchedule::StaticClass(),    &TSchedPoint::StaticClass(),
      &TSchedSubscription::StaticClass(),
      &TBusNumberSwap::StaticClass(), &TBusGroupSwapRec::StaticClass(),
      &TWhatOccurredDuringCTGRec::StaticClass(),
      &TCTGRecNaked::StaticClass(),   &TCTGElementBlock::StaticClass(),
      &TCtgRec::StaticClass(),        &TPostPowerFlowSolutionActions::StaticClass(),
      &TContingencyElement::StaticClass(), &TCTGElementBlockElement::StaticClass(),
      &TGlobalContingencyActionsElement::StaticClass(), &TPostPowerFlowActionsElement::StaticClass(),
      &TViolationCTG::StaticClass(),
      &TCTGSpecialLimitMonitoring::StaticClass(), &TKyCaseInformation::StaticClass(),
  };
  list.insert(list.end(), std::begin(more), std::end(more));
  // The points of the bid and reserve requirement curves by owner.
  for (const TSpecificObjectBidClass* bid : SpecificObjectBidClasses()) list.push_back(bid);
  // The records of the stored base case.
  for (const TKyObjectClass* record : BaseCaseRecordClasses()) list.push_back(record);
  // The transient-stability options and the model classes the stability records installed.
  list.push_back(&TTSSolution::StaticClass());
  ListTransientModelClasses(list);
  // The result records of the analyses that registered them.
  ListProvidedObjectClasses(list);
}

void TPowerSystem::GetAuxObjectClasses(TKyClassList& list) const {
  TKyDataModel::GetAuxObjectClasses(list);
  // The element and group types a whole-case file holds; their points, records and parts
  // travel in SUBDATA blocks or with their owners.
  const TKyObjectClass* const types[] = {
      &TArea::StaticClass(),       &TBus::StaticClass(),         &TBusLoad::StaticClass(),
      &TGen::StaticClass(),        &TSwitchedSHunt::StaticClass(), &TTRLine::StaticClass(),
      &TXFormer::StaticClass(),    &TSubstation::StaticClass(),  &TSuperArea::StaticClass(),
      &TZone::StaticClass(),       &TInjectionGroup::StaticClass(), &TLimitSet::StaticClass(),
      &TOwnerObject::StaticClass(), &TInterface::StaticClass(),  &TNomogram::StaticClass(),
      &TDirection::StaticClass(),   &TMultiTerminalDC::StaticClass(), &TDCLine::StaticClass(),
      &TFactsDevice::StaticClass(), &TSchedule::StaticClass(),     &TMSLine::StaticClass(),
      &T3WXFormer::StaticClass(),  &TTSSchedule::StaticClass(), &TSchedSubscription::StaticClass()};
  list.insert(list.end(), std::begin(types), std::end(types));
  std::stable_sort(list.begin(), list.end(),
                   [](const TKyObjectClass* a, const TKyObjectClass* b) {
                     return a->objectNamePretty() < b->objectNamePretty();
                   });
}

int TPowerSystem::GetMaxAuthorityLevel() const {
  if (!IsRunMode()) return kMaxLevelEdit;
  const TAppSubModeRecord* submode = KyCurrentAppSubModeRecord();
  if (submode && submode->Mode == KyAppModeRealTime) return kMaxLevelRealTime;
  return kMaxLevelRun;
}

int TPowerSystem::GetClassAuthorityLevel(const TKyObjectClass& cls) const {
  const int inherited = TKyDataModel::GetClassAuthorityLevel(cls);
  if (inherited != KyAuthorityNever) return inherited;

  // Rows in order; the first match wins. Only the bid rows accept descendants.
  static const std::array<const TKyObjectClass*, 10> network{
      &TBus::StaticClass(),           &TBusLoad::StaticClass(), &TGen::StaticClass(),
      &TSwitchedSHunt::StaticClass(), &TTRLine::StaticClass(),  &TLineShunts::StaticClass(),
      &TXFormer::StaticClass(),       &TMSLine::StaticClass(),  &T3WXFormer::StaticClass(),
      &TGenVarLim::StaticClass()};
  for (const TKyObjectClass* c : network)
    if (&cls == c) return kLevelNetwork;
  static const std::array<const TKyObjectClass*, 6> dc{
      &TDCLine::StaticClass(),        &TMultiTerminalDC::StaticClass(), &TMTDCBus::StaticClass(),
      &TMTDCConverter::StaticClass(), &TMTDCLine::StaticClass(),        &TFactsDevice::StaticClass()};
  for (const TKyObjectClass* c : dc)
    if (&cls == c) return kLevelNetwork;

  static const std::array<const TKyObjectClass*, 3> computed{
      &TIsland::StaticClass(), &TSubnet::StaticClass(), &TSuperbus::StaticClass()};
  for (const TKyObjectClass* c : computed)
    if (&cls == c) return kLevelComputed;
  if (cls.InheritsFrom(TTieLine::StaticClass())) return kLevelComputed;
  if (&cls == &TNomogramInterface::StaticClass()) return kLevelComputed;
  if (IsInterfaceFamilyClass(cls)) return kLevelGroup;
  if (&cls == &TTransmissionCorridor::StaticClass()) return kLevelComputed;
  if (&cls == &TBusHub::StaticClass()) return kLevelGroup;
  if (&cls == &TMutualImpSC::StaticClass()) return kLevelGroup;
  if (&cls == &TGEMotor::StaticClass()) return kLevelGroup;

  if (AsApplicationClass(cls)) return kLevelGroup;
  if (&cls == &TBusNumberSwap::StaticClass() || &cls == &TBusGroupSwapRec::StaticClass() ||
      &cls == &TWhatOccurredDuringCTGRec::StaticClass() || &cls == &TViolationCTG::StaticClass())
    return kLevelGroup;
  if (cls.InheritsFrom(TCTGRecNaked::StaticClass()) || &cls == &TCTGSpecialLimitMonitoring::StaticClass() ||
      &cls == &TKyCaseInformation::StaticClass())
    return kLevelGroup;
  // The actions of contingencies, blocks and the global and post power flow lists.
  for (const TKyObjectClass* action :
       {&TContingencyElement::StaticClass(), &TCTGElementBlockElement::StaticClass(),
        &TGlobalContingencyActionsElement::StaticClass(), &TPostPowerFlowActionsElement::StaticClass()})
    if (&cls == action) return kLevelGroup;
  static const std::array<const TKyObjectClass*, 13> groups{
      &TArea::StaticClass(),         &TSubstation::StaticClass(),  &TZone::StaticClass(),
      &TSuperArea::StaticClass(),    &TXFCorrection::StaticClass(), &TStudyTrans::StaticClass(),
      &TOwnerObject::StaticClass(),  &TInjectionGroup::StaticClass(),
      &TMWTransaction::StaticClass(), &TLimitSet::StaticClass(),   &TSchedule::StaticClass(),
      &TTSSchedule::StaticClass(),   &TSchedSubscription::StaticClass()};
  for (const TKyObjectClass* c : groups)
    if (&cls == c) return kLevelGroup;
  if (cls.InheritsFrom(TPartPoint::StaticClass())) return kLevelGroup;
  // The bid-point descriptors do not name TGenBid as their parent: each kind counts.
  static const std::array<const TKyObjectClass*, 4> bids{
      &TGenBid::StaticClass(), &TAllBid::StaticClass(), &TOldExportBid::StaticClass(),
      &TOldImportBid::StaticClass()};
  for (const TKyObjectClass* c : bids)
    if (&cls == c || cls.InheritsFrom(*c)) return kLevelGroup;
  if (const ICaseObjectTypeProvider* provider = FindCaseObjectTypeProvider(cls))
    return provider->ClassAuthorityLevel(cls);
  // The transient-stability options and model records.
  if (&cls == &TTSSolution::StaticClass() || dynamic_cast<const TTSModelClass*>(&cls)) return kLevelGroup;

  return inherited;
}

bool TPowerSystem::RecordsOnlyFind(const TKyObjectClass& cls) const {
  return &cls == &TConnStatus::StaticClass() || cls.InheritsFrom(TPartPoint::StaticClass());
}

const TKyObjectClass* TPowerSystem::GetDefaultObjectClass() const { return &TBus::StaticClass(); }

TKyClassList TPowerSystem::GetPrimaryObjectClasses() {
  return {&TBus::StaticClass(),  &TGen::StaticClass(),  &TBusLoad::StaticClass(),
          &TSwitchedSHunt::StaticClass(), &TTRLine::StaticClass(), &TArea::StaticClass(),
          &TZone::StaticClass(), &TSubstation::StaticClass()};
}

// ---------------------------------------------------------------------------------------
// Finding and creating objects by key fields

namespace {

// The look-up and creation rules of one record. Each rule answers the object or null;
// a refusal writes its text into ErrorText.
class TRecordRules {
 public:
  TRecordRules(TPowerSystem& ps, const TKyKeyLayout& keys, const std::vector<std::string>& values,
               std::string& errorText, bool& created, std::uint8_t& creationMode)
      : ps_(ps), keys_(keys), values_(values), errorText_(errorText), created_(created),
        mode_(creationMode) {}

  TKyObject* Run(const TKyObjectClass& cls) {
    if (IsClass(cls, TBus::StaticClass())) return Bus();
    if (IsClass(cls, TGen::StaticClass())) return Gen();
    if (IsClass(cls, TGenVarLim::StaticClass())) return CapabilityPoint();
    if (IsClass(cls, TBusLoad::StaticClass())) return Load();
    if (IsClass(cls, TSwitchedSHunt::StaticClass())) return Shunt();
    if (IsClass(cls, TTRLine::StaticClass())) return Branch(false);
    if (IsClass(cls, TXFormer::StaticClass())) return Branch(true);
    if (IsClass(cls, TLineShunts::StaticClass())) return LineShunt();
    if (IsClass(cls, TGEMotor::StaticClass())) return GEMotor();
    if (IsClass(cls, TMSLine::StaticClass())) return MSLine();
    if (IsClass(cls, T3WXFormer::StaticClass())) return ThreeWindingXFormer();
    if (IsClass(cls, TArea::StaticClass())) return Area();
    if (IsClass(cls, TZone::StaticClass())) return Zone();
    if (IsClass(cls, TSubstation::StaticClass())) return Substation();
    if (IsClass(cls, TSuperArea::StaticClass())) return SuperArea();
    if (IsClass(cls, TOwnerObject::StaticClass())) return Owner();
    if (IsClass(cls, TBusHub::StaticClass())) return BusHub();
    if (IsClass(cls, TMutualImpSC::StaticClass())) return MutualImpedance();
    if (IsClass(cls, TStudyTrans::StaticClass())) return StudyTransaction();
    if (IsClass(cls, TXFCorrection::StaticClass())) return CorrectionTable();
    if (IsClass(cls, TLimitSet::StaticClass())) return LimitSet();
    if (IsClass(cls, TInjectionGroup::StaticClass())) return InjectionGroup();
    if (IsClass(cls, TMWTransaction::StaticClass())) return MWTransaction();
    if (IsClass(cls, TSchedule::StaticClass())) return Schedule();
    // Contingency records: by name (any case), made when missing; the set's one global and
    // post power flow action records whatever the keys.
    if (IsClass(cls, TCtgRec::StaticClass())) return Contingency();
    if (IsClass(cls, TCTGElementBlock::StaticClass())) return ContingencyBlock();
    if (IsClass(cls, TWhatOccurredDuringCTGRec::StaticClass())) return WhatOccurredEntry();
    if (IsClass(cls, TCTGSpecialLimitMonitoring::StaticClass())) return MonitoringException();
    if (IsClass(cls, TContingencyElement::StaticClass())) return ContingencyAction(TCTGElementClassKind::Contingency);
    if (IsClass(cls, TCTGElementBlockElement::StaticClass())) return ContingencyAction(TCTGElementClassKind::Block);
    if (IsClass(cls, TGlobalContingencyActionsElement::StaticClass()))
      return ContingencyAction(TCTGElementClassKind::Global);
    if (IsClass(cls, TPostPowerFlowActionsElement::StaticClass()))
      return ContingencyAction(TCTGElementClassKind::PostPowerFlow);
    if (IsClass(cls, TCTGRecNaked::StaticClass())) return &ps_.CTGSet().GlobalActions();
    if (IsClass(cls, TPostPowerFlowSolutionActions::StaticClass())) return &ps_.CTGSet().PostPowerFlowActions();
    // The case's one information object.
    if (IsClass(cls, TKyCaseInformation::StaticClass())) return &ps_.CaseInformation();
    if (IsClass(cls, TTSSchedule::StaticClass())) return TimeSchedule();
    if (IsClass(cls, TSchedSubscription::StaticClass())) return Subscription();
    if (IsClass(cls, TConnStatus::StaticClass())) return ConnectionStatus();
    if (IsClass(cls, TBusNumberSwap::StaticClass()))
      return FindOrCreateBusSwapRecord(ps_, keys_, values_, errorText_, created_, mode_);
    if (IsClass(cls, TBusGroupSwapRec::StaticClass()))
      return FindOrCreateGroupSwapRecord(ps_, keys_, values_, errorText_, created_, mode_);
    if (IsInterfaceFamilyClass(cls))
      return FindOrCreateInterfaceFamilyRecord(ps_, keys_, values_, errorText_, created_, mode_);
    if (cls.InheritsFrom(TPartPoint::StaticClass())) return PartPoint(cls);
    if (const TSpecificObjectBidClass* bid = AsSpecificObjectBidClass(cls)) return ObjectBid(*bid);
    if (IsClass(cls, TDCLine::StaticClass())) return DCLine();
    if (IsClass(cls, TMultiTerminalDC::StaticClass())) return MTDCRecord(0, true);
    if (IsClass(cls, TMTDCBus::StaticClass())) return MTDCBus();
    if (IsClass(cls, TMTDCConverter::StaticClass())) return MTDCConverter();
    if (IsClass(cls, TMTDCLine::StaticClass())) return MTDCLine();
    if (IsClass(cls, TFactsDevice::StaticClass())) return FactsDevice();
    // The case's one OPF solution summary, whatever the keys; never created here.
    if (IsClass(cls, TOPFSolutionSummary::StaticClass())) return &ps_.OPFSummary();
    if (cls.InheritsFrom(TTieLine::StaticClass())) {
      std::string text = WideToUTF8(cls.objectNamePretty());
      text.append(" can not be edited this way");
      return Refuse(std::move(text));
    }
    // The case's transient-stability options, whatever the keys; model records by their
    // element.
    if (IsClass(cls, TTSSolution::StaticClass())) return &ps_.TSSolution();
    if (const auto* model = dynamic_cast<const TTSModelClass*>(&cls)) return TSModelRecord(*model);
    if (IsClass(cls, TIsland::StaticClass())) return Refuse(IslandText("Island", "island"));
    if (IsClass(cls, TSubnet::StaticClass())) return Refuse(IslandText("Subnet", "subnet"));
    if (IsClass(cls, TSuperbus::StaticClass()))
      return Refuse(IslandText("SuperBus", "superbus"));
    // Base-case copies and every type without a rule.
    return nullptr;
  }

 private:
  bool Primary() const { return keys_.LookupKind == KyLookupPrimaryKey; }
  const std::string& Key(int k) const { return KeyValue(keys_, values_, k); }

  bool MayCreate() { return ps_.CanCreateObject(keys_, values_, errorText_, mode_); }

  template <class T>
  T* Made(T* object) {
    if (object) created_ = true;
    return object;
  }

  TKyObject* Refuse(std::string text) {
    errorText_ = std::move(text);
    return nullptr;
  }

  // The object goes with the holder this record made for it, when the record is refused.
  void HeldBy(const TKyObject* object, TKyObject* holder) {
    TPowerSystem::TCreatedParts parts;
    parts.Object = object;
    parts.Holders.push_back(holder);
    ps_.NoteCreatedParts(std::move(parts));
  }

  static std::string IslandText(std::string_view upper, std::string_view lower) {
    std::string text;
    text.reserve(128);
    text.append(upper);
    text.append(" records are internally managed by Korvanto.  You are not able to query a "
                "specific ");
    text.append(lower);
    text.append(" by key field.");
    return text;
  }

  // A bus by the key: its number under the primary kind, its name_kV text otherwise.
  TBus* BusByKey(int k) {
    const std::string& text = Key(k);
    if (Primary()) {
      const std::optional<int> number = KeyNumber(text);
      return number ? ps_.GetBusByNumber(*number) : nullptr;
    }
    return ps_.GetBusByNameKV(text);
  }

  // The bus of a device's key. A bus the case lacks makes no device: when the section may
  // create, that is said, so that the record fails rather than reads as one nobody asked for.
  TBus* DeviceBus(int k) {
    TBus* bus = BusByKey(k);
    if (!bus && mode_ != KyCreateNever && errorText_.empty())
      errorText_ = "no bus \"" + std::string(PowerSystemObjectsTrimView(Key(k))) + "\" exists";
    return bus;
  }

  // The buses of keys 1 and 2 of a device that joins two buses, as DeviceBus.
  bool DeviceEnds(TBus*& from, TBus*& to) {
    if (!DeviceBus(0) || !DeviceBus(1)) return false;
    return TwoEnds(from, to);
  }

  // The buses of keys 1 and 2; false when one is missing or both are the same bus (then
  // with the refusal text).
  bool TwoEnds(TBus*& from, TBus*& to) {
    from = BusByKey(0);
    to = BusByKey(1);
    if (!from || !to) return false;
    if (from != to) return true;
    const std::vector<TKyFieldAddress> fields = keys_.Class->GetPrimaryKeyFields();
    Refuse(SameEndsError(*keys_.Class, fields.empty() ? 1 : fields[0].FieldType, &ps_));
    return false;
  }

  // A one-character circuit: the first character of the trimmed key, '1' when empty.
  char KeyCircuit(int k) const {
    const std::string_view trimmed = PowerSystemObjectsTrimView(Key(k));
    return trimmed.empty() ? '1' : trimmed.front();
  }

  // True (with the message when the user is asked) when the bus table holds no more bus.
  bool BusTableFull() {
    if (ps_.BusCount() < KyMaxBuses) return false;
    if (mode_ == KyCreateAsk)
      KyMessageDlg(GetMsgText(kPowerSystemObjectsCaptionSection, kBusesFullKey), KyDlgInformation, KyBtnOK, 0,
                   KyResultOK, false);
    return true;
  }

  // ---- Buses and bus devices ----

  TKyObject* Bus() {
    std::string name = "newbus";
    float nomKV = 138.0F;
    int number = 0;
    if (Primary()) {
      const std::optional<int> n = KeyNumber(Key(0));
      if (!n) return nullptr;
      if (TBus* bus = ps_.GetBusByNumber(*n)) return bus;
      number = *n;
    } else {
      if (TBus* bus = ps_.GetBusByNameKV(Key(0))) return bus;
      const std::string& text = Key(0);
      const std::size_t cut = text.rfind('_');
      nomKV = 0;
      if (cut == std::string::npos) {
        name = std::string(PowerSystemObjectsTrimView(text));
      } else {
        name = std::string(PowerSystemObjectsTrimView(std::string_view(text).substr(0, cut)));
        double kV = 0;
        if (StringClass::TryValToDouble(std::string(PowerSystemObjectsTrimView(std::string_view(text).substr(cut + 1))), kV))
          nomKV = static_cast<float>(kV);
      }
      number = ps_.BusCount() > 0 ? ps_.GetBus(ps_.BusCount())->GetBusNum() + 1 : 1;
    }
    if (BusTableFull()) return nullptr;
    if (!MayCreate()) return nullptr;
    const bool grouped = ps_.AreaCount() > 0 && ps_.ZoneCount() > 0;
    const int area = grouped ? ps_.GetArea(1)->GetNumber() : 1;
    const int zone = grouped ? ps_.GetZone(1)->GetNumber() : 1;
    auto* bus = new TBus(&ps_, name, number, area, zone, KyBusTypeLoad, 1.0, 0.0, nomKV, 0, 0);
    bus->SetNewlyEnergized(true);
    return Made(ps_.GetBus(ps_.InsertBus(bus, true)));
  }

  TKyObject* Gen() {
    TBus* bus = DeviceBus(0);
    if (!bus) return nullptr;
    const std::string id = KeyID(Key(1));
    if (TGen* gen = bus->FindGen(id)) return gen;
    if (!MayCreate()) return nullptr;
    const float base = GetSBase() > 0 ? GetSBase() : 100.0F;
    auto* gen = new TGen(id, bus, bus, 1, 0.0F, 1000.0F / base, -9999.9F / base, 9999.9F / base,
                         1.0F, 0.0F, 0.0F);
    // At the capacity the table reports it and frees the generator.
    if (ps_.InsertGen(gen) == 0) return nullptr;
    BusAddGen(*bus, gen);
    return Made(gen);
  }

  // Points are never looked up: every record that names an existing generator adds one.
  TKyObject* CapabilityPoint() {
    TBus* bus = BusByKey(0);
    if (!bus) return nullptr;
    TGen* gen = bus->FindGen(KeyID(Key(1)));
    if (!gen || !MayCreate()) return nullptr;
    if (TGenVarLimList* curve = gen->GetCapabilityCurve())
      return Made(curve->AddPoint(gen, 0.0F, 0.0F, 0.0F));
    gen->AddCapabilityPoint(0.0F, 0.0F, 0.0F);
    TGenVarLimList* curve = gen->GetCapabilityCurve();
    return Made(curve ? curve->GetItem(0) : nullptr);
  }

  TKyObject* Load() {
    TBus* bus = DeviceBus(0);
    if (!bus) return nullptr;
    const std::string id = KeyID(Key(1));
    if (TBusLoad* load = bus->FindLoad(id)) return load;
    if (!MayCreate()) return nullptr;
    const int area = bus->GetArea() ? bus->GetArea()->GetNumber() : bus->GetAreaNum();
    auto* load = new TBusLoad(id, 1, bus, area, 0, 0, 0, 0, 0, 0, 0, 1.0F, 1.0F);
    if (!bus->AddLoad(load, false)) {
      load->SetBus(nullptr);
      delete load;
      return nullptr;
    }
    return Made(load);
  }

  TKyObject* Shunt() {
    TBus* bus = DeviceBus(0);
    if (!bus) return nullptr;
    const std::string id = KeyID(Key(1));
    if (TSwitchedSHunt* shunt = bus->FindSwitchedShunt(id)) return shunt;
    if (!MayCreate()) return nullptr;
    std::array<float, 10> blockMvar{};
    std::array<std::int16_t, 10> blockSteps{};
    blockSteps[0] = 1;
    auto* shunt = new TSwitchedSHunt(bus, bus, 1, 0, 10, 0.0F, 0.0F, 0.0F, blockMvar, blockSteps,
                                     false, id, 0, 0.0F, 0.0F, 0.0F);
    TSwitchedShuntList(*bus).AddShunt(shunt);
    return Made(shunt);
  }

  // ---- Branches ----

  // A closed line from the record's buses with the circuit, inserted into the branch list.
  TTRLine* NewBranch(TBus* from, TBus* to, const std::string& circuit) {
    ps_.FreeSolutionStructures(false, false);
    auto* branch = new TTRLine(from, to, circuit, 1, KyBranchDeviceLine);
    branch->SetR(0);
    branch->SetX(0.001);
    branch->SetB(0);
    branch->SetTap(1.0);
    branch->SetPhase(0);
    if (!ps_.InsertBranch(branch)) return nullptr;
    ps_.SetIslandRecheckNeeded(true);
    return branch;
  }

  TKyObject* Branch(bool transformer) {
    // A transformer record changes the network's control data: Edit mode only.
    if (transformer && IsRunMode()) return nullptr;
    TBus* from = nullptr;
    TBus* to = nullptr;
    if (!DeviceEnds(from, to)) return nullptr;
    const std::string circuit = KeyID(Key(2));
    TTRLine* branch = from->FindBranch(to, circuit);
    if (!branch) {
      if (!MayCreate()) return nullptr;
      branch = Made(NewBranch(from, to, circuit));
      if (!branch) return nullptr;
    }
    if (transformer && !branch->IsTransformer()) {
      ps_.FreeSolutionStructures(false, false);
      branch->SetXFData(std::make_unique<TXFormer>(KyXFTypeFixed, branch, nullptr,
                                                   KyXFDefaultTapMin, KyXFDefaultTapMax, 0.9,
                                                   1.1, KyXFDefaultTapStep, 0.0F, 0.0F));
      branch->SetIsTransformer(true);
    }
    return branch;
  }

  // The element a model record of the class belongs to: a generator by its bus and ID, a
  // DC line by its two buses and circuit, a load model's owner by the type name of key 1
  // ("Bus", "Load", "Owner", "Zone", "Area"; "System" for the case's own list, which gives
  // no element) and its number or name in key 2, a load's ID in the first extra key. False
  // when the keys name no element of the case.
  // Why a model record found no element to carry it.
  std::string TSModelOwnerMissingText(const TTSModelClass& cls) const {
    const auto trimmed = [this](int k) { return std::string(PowerSystemObjectsTrimView(Key(k))); };
    if (keys_.LookupKind == KyLookupLabel) return "no element labelled \"" + trimmed(0) + "\" carries it";
    switch (cls.Attachment()) {
      case TTSAttachment::Gen: return "no generator " + trimmed(0) + " '" + trimmed(1) + "' exists";
      case TTSAttachment::DCLine:
        return "no DC line " + trimmed(0) + " " + trimmed(1) + " '" + std::string(1, KeyCircuit(2)) + "' exists";
      case TTSAttachment::Load: break;
      default: return "the case has no element of its kind";
    }
    const std::string kind = UpperTrim(Key(0));
    if (kind != "BUS" && kind != "LOAD" && kind != "OWNER" && kind != "ZONE" && kind != "AREA")
      return "\"" + trimmed(0) + "\" is no kind of owner (Bus, Load, Owner, Zone, Area or System)";
    return "no " + AsciiLowerText(kind) + " \"" + trimmed(1) + "\" exists";
  }

  bool TSModelOwner(const TTSModelClass& cls, TKyObject*& owner) {
    owner = nullptr;
    if (keys_.LookupKind == KyLookupLabel) {
      owner = TSModelOwnerByLabel(cls);
      return owner != nullptr;
    }
    switch (cls.Attachment()) {
      case TTSAttachment::Gen: {
        TBus* bus = BusByKey(0);
        owner = bus ? bus->FindGen(KeyID(Key(1))) : nullptr;
        return owner != nullptr;
      }
      case TTSAttachment::DCLine: {
        TBus* from = nullptr;
        TBus* to = nullptr;
        if (!TwoEnds(from, to)) return false;
        owner = from->FindDCLine(to, std::string(1, KeyCircuit(2)));
        return owner != nullptr;
      }
      case TTSAttachment::Load: break;
      default: return false;
    }
    const std::string kind = UpperTrim(Key(0));
    if (kind == "SYSTEM") return true;
    const std::string& text = Key(1);
    const std::optional<int> number = KeyNumber(text);
    if (kind == "BUS" || kind == "LOAD") {
      TBus* bus = BusByKey(1);
      if (!bus || kind == "BUS") {
        owner = bus;
      } else {
        const std::optional<std::string> id = ExtraKeyValue(keys_, values_, 0);
        owner = id ? bus->FindLoad(KeyID(*id)) : nullptr;
      }
    } else if (kind == "OWNER") {
      owner = number ? ps_.GetOwnerByNumber(*number) : ps_.Owners().FindOwnerByName(PowerSystemObjectsTrimView(text));
    } else if (kind == "ZONE") {
      owner = number ? ps_.GetZoneByNumber(*number) : ps_.GetZoneByName(PowerSystemObjectsTrimView(text));
    } else if (kind == "AREA") {
      owner = number ? ps_.GetAreaByNumber(*number) : ps_.GetAreaByName(PowerSystemObjectsTrimView(text));
    }
    return owner != nullptr;
  }

  // Under a label key the owner is the element that carries the label: a generator, a DC
  // line, or for a load model the load, bus, owner, zone or area, tried in that order (each
  // comma-separated part of the label text in turn when the whole text names none).
  TKyObject* TSModelOwnerByLabel(const TTSModelClass& cls) {
    TKyLabelObjectManager* labels = ps_.LabelManager();
    if (!labels) return nullptr;
    std::vector<const TKyObjectClass*> types;
    switch (cls.Attachment()) {
      case TTSAttachment::Gen: types = {&TGen::StaticClass()}; break;
      case TTSAttachment::DCLine: types = {&TDCLine::StaticClass()}; break;
      case TTSAttachment::Load:
        types = {&TBusLoad::StaticClass(), &TBus::StaticClass(), &TOwnerObject::StaticClass(),
                 &TZone::StaticClass(), &TArea::StaticClass()};
        break;
      default: return nullptr;
    }
    const auto find = [&](std::string_view label) -> TKyObject* {
      for (const TKyObjectClass* type : types)
        if (TKyObject* found = labels->FindObjectByLabel(label, type->objectName())) return found;
      return nullptr;
    };
    const std::string label = TrimCopy(Key(0));
    if (label.empty()) return nullptr;
    if (TKyObject* found = find(label)) return found;
    if (label.find(',') == std::string::npos) return nullptr;
    for (const std::string& part : StringClass::SplitAtChar(label, ','))
      if (TKyObject* found = find(PowerSystemObjectsTrimView(part))) return found;
    return nullptr;
  }

  // A model record of the class: found in its element's list by its model type, else made
  // with its defaults (the elements are never made for it).
  TKyObject* TSModelRecord(const TTSModelClass& cls) {
    if (!cls.Info().Make) return nullptr;
    TKyObject* owner = nullptr;
    if (!TSModelOwner(cls, owner)) {
      // Said when the section may create, so that the refusal names what is missing.
      if (mode_ != KyCreateNever && errorText_.empty()) errorText_ = TSModelOwnerMissingText(cls);
      return nullptr;
    }
    TTSGenericObjectList* list = ps_.GetTSModelListOf(owner, cls);
    if (!list) return nullptr;
    if (TTSGenericObject* found = list->FindByModelType(cls.ModelType()))
      if (&found->Class() == &cls) return found;
    if (!MayCreate()) return nullptr;
    std::unique_ptr<TTSGenericObject> record = cls.Create(&ps_, true, owner);
    TTSGenericObject* made = record.get();
    if (!list->AddModel(record, false)) return nullptr;
    return Made(made);
  }

  // A GE motor by its bus and its circuit ID (the first 2 characters, trimmed).
  TKyObject* GEMotor() {
    TBus* bus = DeviceBus(0);
    if (!bus) return nullptr;
    const std::string id(TrimBlankView(Key(1)));
    const std::string cut = id.substr(0, std::min<std::size_t>(2, id.size()));
    if (TGEMotor* motor = bus->FindGEMotor(cut)) return motor;
    if (!MayCreate()) return nullptr;
    bus->GEMotorList().push_back(std::make_unique<TGEMotor>(bus, cut));
    return Made(bus->GEMotorList().back().get());
  }

  TKyObject* LineShunt() {
    if (!Primary()) return nullptr;
    const std::optional<std::string> circuitText = ExtraKeyValue(keys_, values_, 0);
    const std::optional<std::string> idText = ExtraKeyValue(keys_, values_, 1);
    if (!circuitText || !idText) return Refuse(kUndefinedObjects);
    TBus* from = BusByKey(0);
    TBus* to = BusByKey(1);
    TBus* at = BusByKey(2);
    if (!from || !to || !at) return nullptr;
    TTRLine* branch = from->FindBranch(to, KeyID(*circuitText));
    if (!branch) return nullptr;
    const bool fromEnd = branch->GetFromBus() && branch->GetFromBus()->GetBusNum() == at->GetBusNum();
    const std::string id = KeyID(*idText);
    if (TLineShunts* shunt = FindLineShunt(*branch, id, fromEnd)) return shunt;
    if (!MayCreate()) return nullptr;
    return Made(SetLineShunt(*branch, id, fromEnd, 0, 0.001F, 0.001F));
  }

  // ---- Multi-section lines and three-winding transformers ----

  TKyObject* MSLine() {
    TBus* from = BusByKey(0);
    TBus* to = BusByKey(1);
    if (!from || !to) return nullptr;
    if (from == to) {
      const std::vector<TKyFieldAddress> fields = keys_.Class->GetPrimaryKeyFields();
      return Refuse(SameEndsError(*keys_.Class, fields.empty() ? 1 : fields[0].FieldType, &ps_));
    }
    const std::string circuit = KeyID(Key(2));
    if (TMSLine* line = ps_.FindMSLine(from->GetBusNum(), to->GetBusNum(), circuit)) return line;
    if (!MayCreate()) return nullptr;
    auto line = std::make_unique<TMSLine>(&ps_, nullptr, circuit, "");
    line->SetFromBus(from);
    line->SetToBus(to);
    return Made(ps_.AddMSLine(std::move(line)));
  }

  // The three terminal buses of key 1: numbers (primary key) or name_kV texts, each in
  // single quotes when it holds blanks, separated by blanks; "0" or an empty text for none.
  std::vector<std::string> TerminalItems() const {
    std::vector<std::string> items;
    const std::string& text = Key(0);
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && text[i] == ' ') ++i;
      if (i >= text.size()) break;
      std::string item;
      if (text[i] == '\'') {
        ++i;
        while (i < text.size()) {
          if (text[i] == '\'') {
            if (i + 1 < text.size() && text[i + 1] == '\'') {
              item += '\'';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          item += text[i++];
        }
      } else {
        while (i < text.size() && text[i] != ' ') item += text[i++];
      }
      items.push_back(item);
    }
    return items;
  }

  TBus* BusByItem(const std::string& item) {
    if (Primary()) {
      const std::optional<int> number = KeyNumber(item);
      return number && *number != 0 ? ps_.GetBusByNumber(*number) : nullptr;
    }
    return PowerSystemObjectsTrimView(item).empty() ? nullptr : ps_.GetBusByNameKV(item);
  }

  TKyObject* ThreeWindingXFormer() {
    const std::vector<std::string> items = TerminalItems();
    TBus* buses[3] = {};
    for (std::size_t k = 0; k < 3 && k < items.size(); ++k) buses[k] = BusByItem(items[k]);
    if (!buses[0] || !buses[1]) return nullptr;
    constexpr std::uint16_t kBusNum3W = 545;
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : kPairs) {
      if (!buses[pair[0]] || buses[pair[0]] != buses[pair[1]]) continue;
      int highest = 0;
      const TKyObjectClass& cls = *keys_.Class;
      return Refuse("Error: Can not create " + WideToUTF8(cls.objectNamePretty()) + ": " +
                    WideToUTF8(cls.SGGetFieldAvail(kBusNum3W, pair[0], highest, &ps_)) + " = " +
                    WideToUTF8(cls.SGGetFieldAvail(kBusNum3W, pair[1], highest, &ps_)));
    }
    const std::string circuit = KeyID(Key(2));
    TBus* star = BusByKey(1);
    if (star) {
      TTRLine* primary = buses[0]->FindBranch(star, circuit);
      TTRLine* secondary = buses[1]->FindBranch(star, circuit);
      T3WXFormer* found = primary ? primary->GetThreeWindingXF() : nullptr;
      if (!found && secondary) found = secondary->GetThreeWindingXF();
      if (found) return found;
      // A terminal bus cannot be the star bus: its winding would start and end at it.
      for (int k = 0; k < 3; ++k) {
        if (buses[k] != star) continue;
        int highest = 0;
        const TKyObjectClass& cls = *keys_.Class;
        return Refuse("Error: Can not create " + WideToUTF8(cls.objectNamePretty()) + ": " +
                      WideToUTF8(cls.SGGetFieldAvail(kBusNum3W, 3, highest, &ps_)) + " = " +
                      WideToUTF8(cls.SGGetFieldAvail(kBusNum3W, k, highest, &ps_)));
      }
    }
    // A winding of another transformer cannot be one of this one's.
    for (int k = 0; star && k < 3; ++k)
      if (TTRLine* w = buses[k] ? buses[k]->FindBranch(star, circuit) : nullptr; w && w->GetThreeWindingXF())
        return nullptr;
    if (!star && BusTableFull()) return nullptr;
    if (!MayCreate()) return nullptr;
    ps_.FreeSolutionStructures(false, false);
    // What the record makes beside the transformer, so that a record refused afterwards
    // takes back exactly that: a star bus and windings the case had stay.
    TPowerSystem::TCreatedParts parts;
    if (!star) {
      star = NewStarBus(*buses[0]);
      if (!star) return nullptr;
      parts.Buses.push_back(star);
    }
    T3WXFormerData data;
    data.NominalKV1 = buses[0]->GetNomVolt();
    data.NominalKV2 = buses[1]->GetNomVolt();
    data.NominalKV3 = buses[2] ? buses[2]->GetNomVolt() : 0.0F;
    TTRLine* windings[3] = {};
    for (int k = 0; k < 3; ++k) {
      if (!buses[k]) continue;
      windings[k] = buses[k]->FindBranch(star, circuit);
      if (windings[k]) continue;
      windings[k] = NewBranch(buses[k], star, circuit);
      if (!windings[k]) {
        ps_.TakeBackCreatedParts(parts);
        return nullptr;
      }
      windings[k]->SetX(0.0001);
      parts.Branches.push_back(windings[k]);
    }
    auto transformer = std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2],
                                                    circuit, data);
    transformer->SetPendingApply(true);
    T3WXFormer* made = Made(ps_.AddThreeWindingXF(std::move(transformer)));
    parts.Object = made;
    ps_.NoteCreatedParts(std::move(parts));
    return made;
  }

  // The star bus of a new transformer: key 2's number when given, else the first free number
  // above the primary bus's run of consecutive numbers; named after the primary bus.
  TBus* NewStarBus(const TBus& primary) {
    int number = 0;
    if (Primary()) number = KeyNumber(Key(1)).value_or(0);
    if (number <= 0 || ps_.GetBusByNumber(number)) {
      int slot = primary.GetTableIndex();
      number = primary.GetBusNum();
      while (slot < ps_.BusCount() && ps_.GetBus(slot + 1)->GetBusNum() == number + 1) {
        ++slot;
        number = ps_.GetBus(slot)->GetBusNum();
      }
      ++number;
    }
    const std::string name = primary.GetName().substr(0, 5) + "STR";
    auto* bus = new TBus(&ps_, name, number, primary.GetAreaNum(), primary.GetZoneNum(),
                         KyBusTypeLoad, primary.GetVoltPU(), primary.GetAngleRad() * 180.0 / kPowerSystemObjectsPi,
                         primary.GetNomVolt(), 0, 0);
    bus->SetStarBus(true);
    const int slot = ps_.InsertBus(bus, true);
    return slot > 0 ? ps_.GetBus(slot) : nullptr;
  }

  // ---- Groups, owners, tables ----

  // A load schedule by its name.
  TKyObject* Schedule() {
    const std::string name(PowerSystemObjectsTrimView(Key(0)));
    if (name.empty()) return nullptr;
    if (TSchedule* schedule = ps_.Schedules().FindByName(name)) return schedule;
    if (!MayCreate()) return nullptr;
    return Made(ps_.Schedules().Add(std::make_unique<TSchedule>(name)));
  }

  TKyObject* Contingency() {
    const std::string name = TrimCopy(Key(0));
    if (name.empty()) return nullptr;
    if (TCtgRec* record = ps_.FindContingencyByDescription(name)) return record;
    if (!MayCreate()) return nullptr;
    return Made(ps_.CTGSet().Add(std::make_unique<TCtgRec>(name, &ps_)));
  }

  // A line of what occurred: its contingency by name (made when missing) gets one applied
  // entry of the text.
  TKyObject* WhatOccurredEntry() {
    auto* record = dynamic_cast<TCtgRec*>(Contingency());
    const std::string text = TrimCopy(Key(1));
    if (!record || text.empty()) return nullptr;
    TWhatOccurredDuringCTGRecList& log = TWhatOccurredDuringCTGRecList::Of(*record);
    log.AddAppliedEntry(text);
    record->WhatOccurred = log.GetTextForm();
    for (const auto& entry : TWhatOccurredDuringCTGRecList::Of(*record).Entries)
      if (!entry->Skipped && entry->Text == text) return entry.get();
    return nullptr;
  }

  // A monitoring exception: its contingency by name (none: nothing) gets an exception of
  // status Default for the element the identifier names (kept as text when not found);
  // the line's status is put afterwards.
  TKyObject* MonitoringException() {
    TCtgRec* record = ps_.CTGSet().FindByName(TrimCopy(Key(0)));
    std::string text = TrimCopy(Key(1));
    if (!record || text.empty()) return nullptr;
    if (UpperTrim(text.substr(0, 8)) == "UNLINKED") text = TrimCopy(text.substr(8));
    TKyObject* element = ps_.FindObjectByIdentifier(text);
    if (!element) element = ps_.FindObjectByNameAndLabel(text);
    return record->MonitoringExceptions().SetException(record, element, element ? std::string() : text,
                                                       ctg_monitor::Default);
  }

  TKyObject* ContingencyBlock() {
    const std::string name = TrimCopy(Key(0));
    if (name.empty()) return nullptr;
    TCTGElementBlockList& blocks = ps_.CTGSet().Blocks();
    if (TCTGElementBlock* block = blocks.FindBlockByName(name)) return block;
    if (!MayCreate()) return nullptr;
    const int index = blocks.AddBlock(std::make_unique<TCTGElementBlock>(name, &ps_));
    return index < 0 ? nullptr : Made(blocks.Get(index));
  }

  // An action of a contingency (by its name), of a block (by its name; the block made when
  // missing), of the global or of the post power flow actions: the action text parsed as
  // a contingency file reads it, its criteria by name (a name the case lacks is kept as the
  // action's unlinked criteria). An equal action of the list is the record; else, with the
  // creation check's consent, the new action joins the list.
  TKyObject* ContingencyAction(TCTGElementClassKind kind) {
    const bool named = kind == TCTGElementClassKind::Contingency || kind == TCTGElementClassKind::Block;
    const int textKey = named ? 1 : 0;
    const std::string text = UpperTrim(Key(textKey));
    if (text.empty()) return nullptr;
    TCTGRecNaked* holder = nullptr;
    TKyObject* madeHolder = nullptr;
    TCTGSet& set = ps_.CTGSet();
    if (kind == TCTGElementClassKind::Contingency) {
      // An action names its contingency: a row of one the case lacks is refused.
      const std::string name = TrimCopy(Key(0));
      holder = ps_.FindContingencyByDescription(name);
      if (!holder) return Refuse("the case has no contingency \"" + name + "\"");
    } else if (kind == TCTGElementClassKind::Block) {
      const std::string name = TrimCopy(Key(0));
      if (name.empty()) return nullptr;
      holder = set.Blocks().FindBlockByName(name);
      if (!holder) {
        // A block is made for an action that reads; the action text first.
        std::string message;
        std::unique_ptr<TCTGElement> probe;
        bool reads = false;
        try {
          reads = ParseActionText(TCTGElementClassKind::Block, ps_, text, true, false, false, nullptr,
                                  message, probe);
        } catch (const std::exception& e) {
          message = e.what();
        }
        if (!reads || !probe) return Refuse(message.empty() ? "\"" + text + "\" is no contingency action" : message);
        if (!MayCreate()) return nullptr;
        const int index = set.Blocks().AddBlock(std::make_unique<TCTGElementBlock>(name, &ps_));
        holder = index < 0 ? nullptr : set.Blocks().Get(index);
        madeHolder = holder;
      }
    } else {
      holder = kind == TCTGElementClassKind::Global ? &set.GlobalActions()
                                                    : static_cast<TCTGRecNaked*>(&set.PostPowerFlowActions());
    }
    if (!holder) return nullptr;
    TCTGElementList& actions = holder->Actions();
    std::string message;
    std::unique_ptr<TCTGElement> action;
    const bool blocks = kind != TCTGElementClassKind::Block;
    bool parsed = false;
    try {
      parsed = ParseActionText(actions.ElementClass(), ps_, text, true, blocks, false, nullptr, message, action);
    } catch (const std::exception& e) {
      message = e.what();
    }
    if (!parsed || !action) return Refuse(message.empty() ? "\"" + text + "\" is no contingency action" : message);
    // The criteria as the grid shows them: a name the case lacked when the file was written
    // comes with the word that says so.
    std::string criteria = TrimCopy(Key(textKey + 1));
    if (constexpr std::string_view unlinked = "Unlinked: "; criteria.rfind(unlinked, 0) == 0)
      criteria = TrimCopy(criteria.substr(unlinked.size()));
    if (!criteria.empty()) {
      if (TKyObject* found = FindCTGCriteria(ps_, UpperTrim(criteria)))
        action->SetModelCriteria(found);
      else
        action->UnlinkedCriteriaName = criteria;
    }
    if (TCTGElement* same = actions.FindSame(*action)) return same;
    if (!MayCreate()) return nullptr;
    TCTGElement* added = nullptr;
    actions.AddUnique(std::move(action), &added);
    if (added && madeHolder) HeldBy(added, madeHolder);
    return Made(added);
  }

  // A time-step schedule by its name (any case) and suffix (any suffix when empty); a new
  // one is numeric, named in capitals.
  TKyObject* TimeSchedule() {
    const std::string name = UpperTrim(Key(0));
    if (name.empty()) return nullptr;
    const std::string suffix(PowerSystemObjectsTrimView(Key(1)));
    TTSScheduleList& list = ps_.TimeSchedules();
    if (TTSSchedule* schedule = list.FindByNameAndSuffix(name, suffix)) return schedule;
    if (!MayCreate()) return nullptr;
    TTSSchedule* schedule = list.Add(std::make_unique<TTSSchedule>(name, suffix));
    schedule->SetDataModel(&ps_);
    return Made(schedule);
  }

  // A connection status record by its number; the topology tools make them, a record only
  // finds one.
  TKyObject* ConnectionStatus() {
    const std::optional<int> number = KeyNumber(Key(0));
    return number ? ps_.GetConnStatus(*number) : nullptr;
  }

  // A schedule subscription by its name (exactly).
  TKyObject* Subscription() {
    const std::string name(PowerSystemObjectsTrimView(Key(0)));
    if (name.empty()) return nullptr;
    TSchedSubscriptionList& list = ps_.SchedSubscriptions();
    if (TSchedSubscription* subscription = list.FindByName(name)) return subscription;
    if (!MayCreate()) return nullptr;
    TSchedSubscription* subscription = list.Add(std::make_unique<TSchedSubscription>(name));
    subscription->SetDataModel(&ps_);
    return Made(subscription);
  }

  TKyObject* Area() {
    if (Primary()) {
      const std::optional<int> number = KeyNumber(Key(0));
      if (!number) return nullptr;
      if (TArea* area = ps_.GetAreaByNumber(*number)) return area;
      if (*number <= 0 || !MayCreate()) return nullptr;
      return Made(ps_.AddArea(nullptr, *number, 0.01, 0, nullptr, KyAGCOff,
                              std::to_string(*number)));
    }
    const std::string name(PowerSystemObjectsTrimView(Key(0)));
    if (TArea* area = ps_.GetAreaByName(name)) return area;
    int highest = 0;
    for (const TArea* a : ps_.Areas()) highest = std::max(highest, a->GetNumber());
    if (!MayCreate()) return nullptr;
    return Made(ps_.AddArea(nullptr, highest + 1, 0.01, 0, nullptr, KyAGCOff, name));
  }

  TKyObject* Zone() {
    if (Primary()) {
      const std::optional<int> number = KeyNumber(Key(0));
      if (!number) return nullptr;
      if (TZone* zone = ps_.GetZoneByNumber(*number)) return zone;
      if (*number <= 0 || !MayCreate()) return nullptr;
      return Made(ps_.AddZone(nullptr, *number, false, std::to_string(*number)));
    }
    const std::string name(PowerSystemObjectsTrimView(Key(0)));
    if (TZone* zone = ps_.GetZoneByName(name)) return zone;
    int highest = 0;
    for (const TZone* z : ps_.Zones()) highest = std::max(highest, z->GetNumber());
    if (!MayCreate()) return nullptr;
    return Made(ps_.AddZone(nullptr, highest + 1, false, name));
  }

  TKyObject* Substation() {
    int number = 0;
    std::string name;
    if (Primary()) {
      const std::optional<int> n = KeyNumber(Key(0));
      if (!n) return nullptr;
      int index = 0;
      if (TSubstation* sub = ps_.GetSubstationByNumber(*n, index)) return sub;
      number = *n;
      name = std::to_string(number);
    } else {
      name = std::string(PowerSystemObjectsTrimView(Key(0)));
      if (TSubstation* sub = ps_.FindSubstationByName(name)) return sub;
      number = ps_.SubstationHighestNumber() + 1;
    }
    if (number <= 0 || !MayCreate()) return nullptr;
    return Made(ps_.AddSubstation(nullptr, number, "", name));
  }

  TKyObject* SuperArea() {
    const std::string& name = Key(0);
    int index = 0;
    if (TSuperArea* superArea = ps_.FindSuperAreaByName(name, index)) return superArea;
    // The name is the key: a longer one would be cut and name another super area.
    if (name.size() > 255) return Refuse("Super area name is longer than 255 characters");
    if (!MayCreate()) return nullptr;
    TSuperArea* superArea = ps_.AddSuperArea(new TSuperArea(&ps_, name));
    ps_.IndexSuperAreas();
    return Made(superArea);
  }

  TKyObject* Owner() {
    const std::optional<int> number = KeyNumber(Key(0));
    if (!number) return nullptr;
    if (TOwnerObject* owner = ps_.GetOwnerByNumber(*number)) return owner;
    if (!MayCreate()) return nullptr;
    return Made(ps_.FindOrAddOwner(*number));
  }

  // A coupling by line 1 (the key) and line 2 (the extra key): found as named, else made.
  TKyObject* MutualImpedance() {
    const std::optional<int> from1 = KeyNumber(Key(0));
    const std::optional<int> to1 = KeyNumber(Key(1));
    const std::optional<std::string> from2 = ExtraKeyValue(keys_, values_, 0);
    const std::optional<std::string> to2 = ExtraKeyValue(keys_, values_, 1);
    const std::optional<std::string> circuit2 = ExtraKeyValue(keys_, values_, 2);
    const std::optional<int> n2 = from2 ? KeyNumber(*from2) : std::nullopt;
    const std::optional<int> m2 = to2 ? KeyNumber(*to2) : std::nullopt;
    if (!from1 || !to1 || !n2 || !m2) return nullptr;
    const std::string c1(PowerSystemObjectsTrimView(Key(2)));
    const std::string c2(circuit2 ? PowerSystemObjectsTrimView(*circuit2) : std::string_view());
    TSCMutualImpList& list = ps_.MutualImpedances();
    if (TMutualImpSC* found = list.Find(*from1, *to1, c1, *n2, *m2, c2)) return found;
    // A coupling joins two branches of the case.
    if (!ps_.FindBranch(*from1, *to1, c1) || !ps_.FindBranch(*n2, *m2, c2)) {
      if (mode_ == KyCreateNever) return nullptr;
      return Refuse(ps_.FindBranch(*from1, *to1, c1) ? "no branch " + *from2 + " " + *to2 + " \"" + c2 + "\" exists"
                                                     : "no branch " + Key(0) + " " + Key(1) + " \"" + c1 + "\" exists");
    }
    if (!MayCreate()) return nullptr;
    return Made(list.Add(std::make_unique<TMutualImpSC>(*from1, *to1, c1, *n2, *m2, c2, 0, 0, 0, 1, 0, 1), true));
  }

  TKyObject* BusHub() {
    const std::optional<int> number = KeyNumber(Key(0));
    if (!number || *number <= 0) return nullptr;
    if (TBusHub* hub = ps_.BusHubs().FindByNumber(*number)) return hub;
    if (!MayCreate()) return nullptr;
    return Made(ps_.BusHubs().FindOrAdd(*number, "", false));
  }

  TArea* AreaByKey(int k) {
    if (Primary()) {
      const std::optional<int> number = KeyNumber(Key(k));
      return number ? ps_.GetAreaByNumber(*number) : nullptr;
    }
    return ps_.GetAreaByName(Key(k));
  }

  // A point of an owner's curve: the owner by the same keys (never made here), the point by
  // its MW (the last extra key) within 1e-6, else a new point with price 0 in MW order.
  TKyObject* ObjectBid(const TSpecificObjectBidClass& cls) {
    TKyKeyLayout ownerKeys = keys_;
    if (ownerKeys.ExtraKeyPositions.empty()) return nullptr;
    const int mwPosition = ownerKeys.ExtraKeyPositions.back();
    ownerKeys.ExtraKeyPositions.pop_back();
    ownerKeys.RequiredPositions.clear();
    ownerKeys.Class = &cls.OwnerClass();
    std::string ownerError;
    TKyObject* owner = ps_.FindObjectByKeyValues(ownerKeys, values_, ownerError);
    if (!owner) return ownerError.empty() ? nullptr : Refuse(ownerError);
    double mw = 0;
    const std::string& mwText = KyRecordValue(values_, mwPosition);
    if (!StringClass::TryValToDouble(std::string(PowerSystemObjectsTrimView(mwText)), mw) || GetSBase() == 0)
      return Refuse("The MW of a curve point is no number: " + mwText);
    mw /= GetSBase();
    TGenBid** head = cls.ChainOf(*owner);
    if (!head) return nullptr;
    if (TGenBid* point = TGenBid::FindByMW(*head, mw)) return point;
    if (!MayCreate()) return nullptr;
    bool made = false;
    return Made(KyFindOrCreateObjectBid(cls, *owner, mw, made));
  }

  TKyObject* StudyTransaction() {
    TArea* first = AreaByKey(0);
    TArea* second = AreaByKey(1);
    if (!first || !second) return nullptr;
    if (first == second)
      return Refuse(SameEndsError(*keys_.Class, kFieldAreaNum, &ps_));
    const std::optional<std::string> idText = ExtraKeyValue(keys_, values_, 0);
    const std::string id(idText ? PowerSystemObjectsTrimView(*idText) : std::string_view("1"));
    if (TStudyTrans* transaction = ps_.FindStudyTransaction(first, second, id))
      return transaction;
    if (!MayCreate()) return nullptr;
    return Made(first->AddStudyTransaction(second, id, 0, false));
  }

  TKyObject* CorrectionTable() {
    TXFCorrectionList& tables = ps_.XFCorrections();
    if (!Primary()) return tables.FindByName(Key(0));
    const std::optional<int> number = KeyNumber(Key(0));
    if (!number) return nullptr;
    if (TXFCorrection* table = tables.FindByNumber(*number)) return table;
    if (!MayCreate()) return nullptr;
    return Made(tables.Add(std::make_unique<TXFCorrection>(&ps_, "New Table", *number)));
  }

  TKyObject* InjectionGroup() {
    const std::string& name = Key(0);
    if (TInjectionGroup* group = ps_.FindInjectionGroupByName(name)) return group;
    if (!MayCreate()) return nullptr;
    const int index =
        ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>(PowerSystemObjectsTrimView(name), &ps_));
    return Made(ps_.GetInjectionGroup(index));
  }

  TKyObject* LimitSet() {
    const std::string& name = Key(0);
    if (TLimitSet* set = ps_.FindLimitSetByName(name)) return set;
    if (!MayCreate()) return nullptr;
    return Made(ps_.AddDefaultLimitSet(PowerSystemObjectsTrimView(name)));
  }

  // Never looked up: every record makes a transaction, without the creation check. Area
  // numbers need not name areas of the case; names must.
  // Every record makes a new transaction between its two areas, which must exist; a section
  // that creates nothing makes none.
  TKyObject* MWTransaction() {
    TArea* first = AreaByKey(0);
    TArea* second = AreaByKey(1);
    if (!first || !second) {
      if (mode_ != KyCreateNever) return Refuse("no area \"" + std::string(PowerSystemObjectsTrimView(Key(first ? 1 : 0))) + "\" exists");
      return nullptr;
    }
    if (!MayCreate()) return nullptr;
    return Made(ps_.NewMWTransaction(first, second, 0.0F));
  }

  // A participation point of the group named in the first extra key: by its device's bus
  // and ID (a group by its name), the bus by number or, under the secondary key, by name,
  // a device label or a bus label.
  TKyObject* PartPoint(const TKyObjectClass& cls) {
    const std::optional<std::string> groupName = ExtraKeyValue(keys_, values_, 0);
    if (!groupName || PowerSystemObjectsTrimView(*groupName).empty()) return Refuse(kUndefinedObjects);
    std::uint8_t kind = KyPointGen;
    int k = 0;
    if (const auto* specific = dynamic_cast<const TSpecificClassPartPointClass*>(&cls)) {
      kind = specific->PointType();
    } else {
      const std::optional<std::uint8_t> named = PartPointTypeFromText(Key(0));
      if (!named) return nullptr;
      kind = *named;
      k = 1;
    }
    const std::string busText(PowerSystemObjectsTrimView(Key(k)));
    std::string id = kind == KyPointGroup ? std::string(PowerSystemObjectsTrimView(Key(k + 1))) : KeyID(Key(k + 1));
    TKyLabelObjectManager* labels = ps_.LabelManager();
    const char* deviceType = kind == KyPointGen    ? "Gen"
                             : kind == KyPointLoad ? "Load"
                             : kind == KyPointShunt ? "Shunt"
                                                    : "InjectionGroup";
    int busNumber = 0;
    TPSElement* device = nullptr;
    if (kind == KyPointGroup) {
      if (!Primary() && !busText.empty() && labels)
        if (auto* group = dynamic_cast<TInjectionGroup*>(labels->FindObjectByLabel(busText, deviceType)))
          id = group->GetName();
      device = ps_.FindInjectionGroupByName(id);
    } else {
      if (Primary()) {
        const std::optional<int> number = KeyNumber(busText);
        if (!number) return nullptr;
        busNumber = *number;
      } else if (TBus* bus = ps_.GetBusByNameKV(busText)) {
        busNumber = bus->GetBusNum();
      } else if (auto* labelled = labels ? dynamic_cast<TPSShuntObject*>(
                                               labels->FindObjectByLabel(busText, deviceType))
                                         : nullptr;
                 labelled && labelled->GetBus()) {
        busNumber = labelled->GetBus()->GetBusNum();
        id = labelled->GetID();
      } else if (auto* labelledBus =
                     labels ? dynamic_cast<TBus*>(labels->FindObjectByLabel(busText, "Bus")) : nullptr) {
        busNumber = labelledBus->GetBusNum();
      } else {
        return nullptr;
      }
      if (kind == KyPointGen) device = ps_.GetGenByBusAndID(busNumber, id);
      else if (kind == KyPointLoad) device = ps_.GetLoadByBusAndID(busNumber, id);
      else device = ps_.GetSwitchedShuntByBusAndID(busNumber, id);
    }
    if (!device) return nullptr;
    TInjectionGroup* group = ps_.FindInjectionGroupByName(*groupName);
    if (group)
      if (TPartPoint* point = group->FindPointByKey(kind, busNumber, id)) return point;
    if (!MayCreate()) return nullptr;
    if (!group)
      group = ps_.GetInjectionGroup(
          ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>(PowerSystemObjectsTrimView(*groupName), &ps_)));
    return Made(group->AddOrUpdatePoint(device, kind, false, KyPFSpecified, 0));
  }

  // ---- DC transmission ----

  TKyObject* DCLine() {
    TBus* from = nullptr;
    TBus* to = nullptr;
    if (!DeviceEnds(from, to)) return nullptr;
    const char circuit = KeyCircuit(2);
    if (TDCLine* line = from->FindDCLine(to, std::string(1, circuit))) return line;
    if (!MayCreate()) return nullptr;
    auto* line = new TDCLine(from, circuit, to);
    // A full table frees the line and logs it.
    if (ps_.AddDCLine(line, true) == 0) return nullptr;
    return Made(line);
  }

  // The record of the number in key K (or extra key 0 with K negative); made when missing
  // and Create is set (after the creation check).
  TMultiTerminalDC* MTDCRecord(int k, bool create) {
    std::optional<std::string> text;
    if (k >= 0)
      text = Key(k);
    else
      text = ExtraKeyValue(keys_, values_, 0);
    const std::optional<int> number = text ? KeyNumber(*text) : std::nullopt;
    if (!number) return nullptr;
    if (TMultiTerminalDC* record = ps_.GetMTDCByNumber(*number)) return record;
    if (!create || !MayCreate()) return nullptr;
    return Made(ps_.AddMTDC(std::make_unique<TMultiTerminalDC>(
        &ps_, 1, 0, 0, 0, KyMTDCModeBlocked, static_cast<std::int16_t>(*number))));
  }

  TKyObject* MTDCBus() {
    const std::optional<int> number = KeyNumber(Key(0));
    if (!number) return nullptr;
    TMultiTerminalDC* record = MTDCRecord(1, false);
    if (record)
      if (TMTDCBus* bus = record->FindDCBus(*number)) return bus;
    if (!MayCreate()) return nullptr;
    const bool newRecord = !record;
    if (!record) record = MTDCRecord(1, true);
    if (!record) return nullptr;
    TMTDCBus* bus = Made(record->AddBus(std::make_unique<TMTDCBus>(
        record, static_cast<std::int16_t>(*number), nullptr, 0, 0, "", 0, 0.0, 1, 0.0, 1.0)));
    if (bus && newRecord) HeldBy(bus, record);
    return bus;
  }

  TKyObject* MTDCConverter() {
    TMultiTerminalDC* record = MTDCRecord(2, false);
    const std::optional<int> acNumber = KeyNumber(Key(0));
    const std::optional<int> dcNumber = KeyNumber(Key(1));
    if (!record || !acNumber || !dcNumber) return nullptr;
    TBus* acBus = ps_.GetBusByNumber(*acNumber);
    if (TMTDCConverter* converter = acBus ? record->Converters().FindByACBus(acBus) : nullptr)
      return converter;
    TMTDCBus* dcBus = record->FindDCBus(*dcNumber);
    if (!acBus || !dcBus || !MayCreate()) return nullptr;
    TMTDCConverterData data;
    data.ACBus = acBus;
    TMTDCConverter* converter = record->AddConverter(std::make_unique<TMTDCConverter>(record, data));
    dcBus->SetACBus(acBus);
    return Made(converter);
  }

  TKyObject* MTDCLine() {
    TMultiTerminalDC* record = MTDCRecord(-1, false);
    const std::optional<int> from = KeyNumber(Key(0));
    const std::optional<int> to = KeyNumber(Key(1));
    if (!record || !from || !to) return nullptr;
    const char circuit = KeyCircuit(2);
    const int toNumber = std::abs(*to);
    if (TMTDCLine* line = record->FindDCLine(*from, toNumber, circuit)) return line;
    if (!record->FindDCBus(*from) || !record->FindDCBus(toNumber) || !MayCreate()) return nullptr;
    return Made(record->AddLine(std::make_unique<TMTDCLine>(
        record, static_cast<std::int16_t>(*from), static_cast<std::int16_t>(toNumber), circuit,
        0.0, 0.0, 1)));
  }

  // A FACTS device by its number; a new one has the number and every other value 0.
  TKyObject* FactsDevice() {
    const std::optional<int> number = KeyNumber(Key(0));
    if (!number) return nullptr;
    if (TFactsDevice* device = ps_.FindFactsDevice(*number)) return device;
    if (!MayCreate()) return nullptr;
    TFactsDeviceData data;
    data.Number = *number;
    return Made(ps_.AddFactsDevice(std::make_unique<TFactsDevice>(&ps_, data)));
  }

  TPowerSystem& ps_;
  const TKyKeyLayout& keys_;
  const std::vector<std::string>& values_;
  std::string& errorText_;
  bool& created_;
  std::uint8_t& mode_;
};

}  // namespace

TKyObject* TPowerSystem::FindOrCreateObject(const TKyKeyLayout& keys,
                                            const std::vector<std::string>& values,
                                            std::string& errorText, bool& created,
                                            std::uint8_t& creationMode) {
  // The model's own records, and every look-up by label.
  lastCreatedParts_ = {};
  if (TKyObject* found = TKyDataModel::FindOrCreateObject(keys, values, errorText, created,
                                                          creationMode))
    return found;
  if (!keys.Class) return nullptr;
  // A tool's options: the case's one application object of the tool, whatever the keys;
  // never counted as created.
  if (const TApplicationObjectClass* application = AsApplicationClass(*keys.Class))
    return Applications().ApplicationForSubMode(application->SubMode());
  // By label only the model records go on: the element that carries the label owns them.
  if (keys.LookupKind == KyLookupLabel && !dynamic_cast<const TTSModelClass*>(keys.Class)) return nullptr;
  // The result records of an analysis: its provider finds or makes them.
  if (const ICaseObjectTypeProvider* provider = FindCaseObjectTypeProvider(*keys.Class)) {
    std::vector<std::string> keyValues;
    for (int k = 0; k < keys.KeyCount; ++k) keyValues.push_back(KeyValue(keys, values, k));
    // Then the class's extra keys, in their order.
    for (int position : keys.ExtraKeyPositions)
      keyValues.push_back(position >= 0 && static_cast<std::size_t>(position) < values.size()
                              ? values[static_cast<std::size_t>(position)]
                              : std::string());
    return provider->FindOrCreate(
        *this, *keys.Class, keyValues, [&] { return CanCreateObject(keys, values, errorText, creationMode); },
        created, errorText);
  }
  return TRecordRules(*this, keys, values, errorText, created, creationMode).Run(*keys.Class);
}

TKyObject* TPowerSystem::GetToolApplication(int toolNumber) {
  // A number with its top bit set names no tool.
  if (toolNumber < 0) return nullptr;
  return Applications().ApplicationForSubMode(toolNumber);
}

void TPowerSystem::TakeBackCreatedParts(const TCreatedParts& parts) {
  for (TTRLine* branch : parts.Branches) DeleteBranch(branch);
  for (TBus* bus : parts.Buses) DeleteBus(bus);
}

bool TPowerSystem::DiscardCreatedObject(TKyObject* object) {
  TCreatedParts parts = std::move(lastCreatedParts_);
  lastCreatedParts_ = {};
  auto* transformer = dynamic_cast<T3WXFormer*>(object);
  if (!object || parts.Object != object || !transformer) {
    const bool done = DeleteObject(object);
    if (object && parts.Object == object)
      for (TKyObject* holder : parts.Holders) DeleteObject(holder);
    return done;
  }
  // The record first, so that its windings are plain branches again.
  const bool done = DeleteThreeWindingXF(transformer);
  TakeBackCreatedParts(parts);
  return done;
}

}  // namespace ky
