// The objects of one object type in the case, through a filter.
//
// Every consumer that enumerates a type (grids, auxiliary-file writers, script commands,
// the automation interface) asks GetFilteredObjectList. For each type the case holds, the
// case walks the container where those objects live in its own order and keeps the objects
// that pass the filter kind; the types it does not hold go to the data model's own lists.
//
// A filter object that is not an advanced filter (an element, a group ...) asks for the
// objects related to it instead: the object itself when it is of the type, else its linked
// objects of the type.
#include <algorithm>
#include <optional>
#include <vector>

#include "case/CTGSet.h"
#include "case/CaseObjectTypes.h"
#include "case/tools/CaseInformation.h"
#include "case/basecase/BaseCaseRecordTypes.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGApply.h"
#include "network/ContingencyObjectViolList.h"
#include "case/PowerSystem.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "case/tools/BusGroupSwap.h"
#include "case/tools/BusNumberSwap.h"
#include "case/LimitSet.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "network/records/BusDataKey.h"
#include "network/records/MutualImpedance.h"
#include "network/records/ConnStatus.h"
#include "case/PowerSystemClassMatch.h"
#include "case/PowerSystemInterfaceRules.h"
#include "case/TopologyGroups.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/buses/SpecificObjectBid.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/Island.h"
#include "network/groups/TieLine.h"
#include "network/branches/LineShunts.h"
#include "network/ge/GEMotor.h"
#include "network/groups/BusHub.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/buses/PSShuntObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/Schedule.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/KyObjectHooks.h"
#include "options/ApplicationClass.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

// The candidates that pass the filter kind, in the order they are offered.
class TListBuilder {
 public:
  TListBuilder(std::uint8_t filterKind, const TKyObject* filter)
      : kind_(filterKind), filter_(filter) {}

  void Offer(TKyObject* object) {
    if (object && TKyGenericDataModel::PassesFilterKind(*object, kind_, filter_))
      list_.push_back(object);
  }
  template <class Range>
  void OfferAll(const Range& range) {
    for (auto* object : range) Offer(object);
  }
  // Every point of a bid chain.
  void OfferChain(TGenBid* head) {
    for (TGenBid* point = head; point; point = point->Next()) Offer(point);
  }

  std::vector<TKyObject*> Take() { return std::move(list_); }

 private:
  std::uint8_t kind_;
  const TKyObject* filter_;
  std::vector<TKyObject*> list_;
};

// The objects of the type linked to an element or group; none for other objects.
std::vector<TKyObject*> LinkedObjects(const TKyObject& object, const TKyObjectClass& cls) {
  std::vector<TKyObject*> list;
  int count = 0;
  if (const auto* bus = dynamic_cast<const TBus*>(&object))
    count = bus->GetLinkedObjectsOfClass(cls, nullptr, list);
  else if (const auto* group = dynamic_cast<const TBusGroup*>(&object))
    count = group->GetLinkedObjectsOfClass(cls, nullptr, list);
  else if (const auto* device = dynamic_cast<const TPSShuntObject*>(&object))
    count = device->GetLinkedObjectsOfClass(cls, nullptr, list);
  else if (const auto* branch = dynamic_cast<const TTRLine*>(&object))
    count = branch->GetLinkedObjectsOfClass(cls, nullptr, list);
  else if (const auto* injectionGroup = dynamic_cast<const TInjectionGroup*>(&object))
    count = injectionGroup->GetLinkedObjectsOfClass(cls, nullptr, list);
  else if (const auto* interface = dynamic_cast<const TInterface*>(&object))
    count = interface->GetLinkedObjectsOfClass(cls, nullptr, list);
  else if (const auto* line = dynamic_cast<const TMSLine*>(&object))
    count = line->GetLinkedObjectsOfClass(cls, nullptr, list);
  else if (const auto* transformer = dynamic_cast<const T3WXFormer*>(&object))
    count = transformer->GetLinkedObjectsOfClass(cls, nullptr, list);
  // The interfaces that hold an element of the object.
  if (count == 0 && &cls == &TInterface::StaticClass())
    if (const auto* element = dynamic_cast<const TPSElement*>(&object)) {
      list = InterfacesNaming(*element);
      count = static_cast<int>(list.size());
    }
  list.resize(std::min(list.size(), static_cast<std::size_t>(std::max(count, 0))));
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  return list;
}

}  // namespace

std::optional<std::vector<TKyObject*>> TPowerSystem::GetFilteredObjectList(
    const TKyObjectClass& cls, std::uint8_t filterKind, const TKyObject* filter) {
  // An object given in place of a filter: the objects related to it.
  if (filter && !dynamic_cast<const IKyAdvancedFilter*>(filter)) {
    if (&filter->Class() == &cls) return std::vector<TKyObject*>{const_cast<TKyObject*>(filter)};
    return LinkedObjects(*filter, cls);
  }

  TListBuilder out(filterKind, filter);

  // ---- Network elements ----
  if (IsClass(cls, TBus::StaticClass())) {
    out.OfferAll(Buses());
  } else if (IsClass(cls, TGen::StaticClass())) {
    out.OfferAll(Gens());
  } else if (IsClass(cls, TBusLoad::StaticClass())) {
    // Every load walked (listed or not) keeps its place in the walk.
    std::int32_t sequence = 0;
    for (TBus* bus : Buses())
      for (TBusLoad* load : bus->Loads()) {
        load->SetSequenceNumber(++sequence);
        out.Offer(load);
      }
  } else if (IsClass(cls, TSwitchedSHunt::StaticClass())) {
    for (TBus* bus : Buses()) out.OfferAll(bus->SwitchedShunts());
  } else if (IsClass(cls, TGenVarLim::StaticClass())) {
    for (TGen* gen : Gens())
      if (const TGenVarLimList* curve = gen->GetCapabilityCurve())
        for (int i = 0; i < curve->Count(); ++i) out.Offer(curve->GetItem(i));
  } else if (IsClass(cls, TTRLine::StaticClass())) {
    for (TTRLine* branch = FirstBranch(); branch; branch = branch->NextBranch()) out.Offer(branch);
  } else if (IsClass(cls, TXFormer::StaticClass())) {
    // The branches that carry transformer data, not the transformer records.
    for (TTRLine* branch = FirstBranch(); branch; branch = branch->NextBranch())
      if (branch->IsTransformer()) out.Offer(branch);
  } else if (IsClass(cls, TLineShunts::StaticClass())) {
    for (TTRLine* branch = FirstBranch(); branch; branch = branch->NextBranch())
      for (const auto& shunt : branch->LineShunts()) out.Offer(shunt.get());
  } else if (IsClass(cls, TGEMotor::StaticClass())) {
    for (TBus* bus : Buses())
      for (const auto& motor : bus->GEMotors()) out.Offer(motor.get());
  } else if (IsClass(cls, TDCLine::StaticClass())) {
    // Every DC line keeps its place in the table.
    std::int32_t sequence = 0;
    for (TDCLine* line : DCLines()) {
      line->SetSequenceNumber(++sequence);
      out.Offer(line);
    }
  } else if (IsClass(cls, TMultiTerminalDC::StaticClass())) {
    for (const auto& record : MTDCRecords()) out.Offer(record.get());
  } else if (IsClass(cls, TMTDCBus::StaticClass())) {
    for (const auto& record : MTDCRecords())
      for (const auto& bus : record->Buses()) out.Offer(bus.get());
  } else if (IsClass(cls, TMTDCConverter::StaticClass())) {
    for (const auto& record : MTDCRecords())
      for (const auto& converter : record->Converters()) out.Offer(converter.get());
  } else if (IsClass(cls, TMTDCLine::StaticClass())) {
    for (const auto& record : MTDCRecords())
      for (const auto& line : record->Lines()) out.Offer(line.get());
  } else if (IsClass(cls, TFactsDevice::StaticClass())) {
    for (const auto& device : FactsDevices()) out.Offer(device.get());
  } else if (IsClass(cls, TMSLine::StaticClass())) {
    for (TMSLine* line = FirstMSLine(); line; line = line->NextMSLine()) out.Offer(line);
  } else if (IsClass(cls, T3WXFormer::StaticClass())) {
    for (const auto& transformer : ThreeWindingXFs()) out.Offer(transformer.get());
  } else if (IsClass(cls, TXFCorrection::StaticClass())) {
    TXFCorrectionList& tables = XFCorrections();
    for (int i = 0; i < tables.Count(); ++i) out.Offer(tables.Get(i));
  } else if (IsClass(cls, TIsland::StaticClass())) {
    for (TIsland* island = FirstIsland(); island; island = island->NextIsland) out.Offer(island);
  } else if (IsClass(cls, TSubnet::StaticClass())) {
    for (int i = 0; i < Subnets().Count(); ++i) out.Offer(Subnets().Items(i));
  } else if (IsClass(cls, TSuperbus::StaticClass())) {
    for (int i = 0; i < Superbuses().Count(); ++i) out.Offer(Superbuses().Items(i));

    // ---- Groups, owners and transactions ----
  } else if (IsClass(cls, TArea::StaticClass())) {
    out.OfferAll(Areas());
  } else if (IsClass(cls, TZone::StaticClass())) {
    out.OfferAll(Zones());
  } else if (IsClass(cls, TSubstation::StaticClass())) {
    for (int i = 0; i < SubstationCount(); ++i) out.Offer(GetSubstation(i));
  } else if (IsClass(cls, TSuperArea::StaticClass())) {
    out.OfferAll(superAreas_);
  } else if (IsClass(cls, TOwnerObject::StaticClass())) {
    for (int i = 0; i < owners_->Count(); ++i) out.Offer(owners_->GetOwner(i));
  } else if (IsClass(cls, TBusHub::StaticClass())) {
    for (int i = 0; i < busHubs_->Count(); ++i) out.Offer(busHubs_->GetHub(i));
  } else if (IsClass(cls, TTransmissionCorridor::StaticClass())) {
    for (int i = 0; i < corridors_->Count(); ++i) out.Offer(corridors_->GetCorridor(i));
  } else if (IsClass(cls, TInjectionGroup::StaticClass())) {
    for (const auto& group : InjectionGroups()) out.Offer(group.get());
  } else if (cls.InheritsFrom(TPartPoint::StaticClass())) {
    // Each group's points of the class or a descendant.
    for (const auto& group : InjectionGroups())
      for (const auto& point : group->Points())
        if (point->Class().InheritsFrom(cls)) out.Offer(point.get());
  } else if (IsClass(cls, TStudyTrans::StaticClass())) {
    // A transaction between two areas once: from the area of the lower number.
    for (TArea* area : Areas())
      for (TStudyTrans* transaction : area->StudyTransactions()) {
        const TArea* other = transaction->GetExportingArea() == area
                                 ? transaction->GetImportingArea()
                                 : transaction->GetExportingArea();
        if (other && area->GetNumber() < other->GetNumber()) out.Offer(transaction);
      }

  } else if (IsClass(cls, TAreaTieLine::StaticClass()) || IsClass(cls, TZoneTieLine::StaticClass())) {
    // Each tie once: from the group for which its sign is positive; in the tie-line order.
    std::vector<TTieLine*> ties;
    auto collect = [&ties](TBusGroup* group) {
      for (TTieLine* tie : group->GetAllTieLines())
        if (tie->GetSign() > 0) ties.push_back(tie);
    };
    if (IsClass(cls, TAreaTieLine::StaticClass()))
      for (TArea* area : Areas()) collect(area);
    else
      for (TZone* zone : Zones()) collect(zone);
    std::stable_sort(ties.begin(), ties.end(), [](const TTieLine* a, const TTieLine* b) {
      return TieLineCompare(*a, *b) < 0;
    });
    out.OfferAll(ties);
  } else if (IsClass(cls, TMWTransaction::StaticClass())) {
    for (const auto& transaction : MWTransactions()) out.Offer(transaction.get());
  } else if (IsClass(cls, TLimitSet::StaticClass())) {
    for (int i = 0; i < LimitSetCount(); ++i) out.Offer(GetLimitSetByIndex(i));
  } else if (IsClass(cls, TBusNumberSwap::StaticClass())) {
    for (const auto& r : BusSwapList().Records()) out.Offer(r.get());
  } else if (IsClass(cls, TBusGroupSwapRec::StaticClass())) {
    for (const auto& e : BusGroupSwapList().Entries()) out.Offer(e.get());
  } else if (IsClass(cls, TWhatOccurredDuringCTGRec::StaticClass())) {
    // The logs of the contingencies, contingency by contingency.
    std::vector<TKyObject*> entries;
    if (HasCTGSet())
      for (const auto& record : CTGSet().Records())
        TWhatOccurredDuringCTGRecList::FilterEntries(entries, *record, filter, filterKind);
    return entries;
  } else if (IsClass(cls, TKyCaseInformation::StaticClass())) {
    out.Offer(&CaseInformation());
  } else if (IsClass(cls, TCtgRec::StaticClass())) {
    for (const auto& record : CTGSet().Records()) out.Offer(record.get());
  } else if (IsClass(cls, TViolationCTG::StaticClass())) {
    // Each contingency violation once, from its element's list: the branches', then the
    // buses', then the interfaces'.
    const auto offerList = [&out](const TContingencyObjectViolList* list) {
      for (int i = 0; list && i < list->Count(); ++i) out.Offer(list->Items(i));
    };
    for (TTRLine* branch = FirstBranch(); branch; branch = branch->NextBranch()) offerList(branch->ViolationList());
    for (TBus* bus : Buses()) offerList(bus->ViolationList());
    for (const auto& face : Interfaces())
      if (face) offerList(face->ViolationList());
  } else if (IsClass(cls, TCTGElementBlock::StaticClass())) {
    for (int k = 0; k < CTGSet().Blocks().Count(); ++k) out.Offer(CTGSet().Blocks().Get(k));
  } else if (IsClass(cls, TContingencyElement::StaticClass()) || IsClass(cls, TCTGElementBlockElement::StaticClass()) ||
             IsClass(cls, TGlobalContingencyActionsElement::StaticClass()) ||
             IsClass(cls, TPostPowerFlowActionsElement::StaticClass())) {
    // The actions of each holder of the kind, but those made from other actions.
    const auto offerActions = [&out](const TCTGRecNaked& holder) {
      for (const auto& action : holder.Actions().All())
        if (!action->HasDerivedFrom()) out.Offer(action.get());
    };
    TCTGSet& set = CTGSet();
    if (IsClass(cls, TContingencyElement::StaticClass()))
      for (const auto& record : set.Records()) offerActions(*record);
    else if (IsClass(cls, TCTGElementBlockElement::StaticClass()))
      for (int k = 0; k < set.Blocks().Count(); ++k) offerActions(*set.Blocks().Get(k));
    else if (IsClass(cls, TGlobalContingencyActionsElement::StaticClass()))
      offerActions(set.GlobalActions());
    else
      offerActions(set.PostPowerFlowActions());
  } else if (IsClass(cls, TSchedule::StaticClass())) {
    for (const auto& schedule : Schedules().Items()) out.Offer(schedule.get());
  } else if (IsClass(cls, TTSSchedule::StaticClass())) {
    for (const auto& schedule : TimeSchedules().Items()) out.Offer(schedule.get());
  } else if (IsClass(cls, TSchedSubscription::StaticClass())) {
    for (const auto& subscription : SchedSubscriptions().Items()) out.Offer(subscription.get());
  } else if (IsClass(cls, TOPFSolutionSummary::StaticClass())) {
    out.Offer(&OPFSummary());  // the single record
  } else if (IsClass(cls, TOPFVariable::StaticClass())) {
    if (const auto* opf = dynamic_cast<const TOPFSystem*>(this))
      for (int list = 0; list < TOPFSystem::OPFVariableListCount; ++list)
        for (TOPFVariable* v = opf->FirstOPFVariable(list); v; v = v->Next) out.Offer(v);
  } else if (IsClass(cls, TConnStatus::StaticClass())) {
    for (int i = 0; i < ConnStatusList().Count(); ++i) out.Offer(ConnStatusList().Get(i));
  } else if (IsClass(cls, TBusDataKey::StaticClass())) {
    for (int i = 0; i < BusDataKeys().Count(); ++i) out.Offer(BusDataKeys().GetKey(i));
  } else if (IsClass(cls, TMutualImpSC::StaticClass())) {
    if (const TSCMutualImpList* couplings = MutualImpedanceList())
      for (int i = 0; i < couplings->Count(); ++i) out.Offer(couplings->GetItem(i));

    // ---- Bid curves: each owner's chain, the owners in their list order ----
  } else if (IsClass(cls, TGenBid::StaticClass())) {
    for (TGen* gen : Gens()) out.OfferChain(gen->GetBidCurve());
    for (TBus* bus : Buses())
      for (TBusLoad* load : bus->Loads()) out.OfferChain(load->GetBenefitCurve());
  } else if (IsClass(cls, TAllBid::StaticClass())) {
    if (std::optional<std::vector<TKyObject*>> transactions =
            GetFilteredObjectList(TStudyTrans::StaticClass(), KyFilterKindAll, nullptr))
      for (TKyObject* transaction : *transactions)
        out.OfferChain(static_cast<TStudyTrans*>(transaction)->GetBidCurve());
  } else if (const TSpecificObjectBidClass* bid = AsSpecificObjectBidClass(cls)) {
    for (TKyObject* point : KyListObjectBids(*this, *bid)) out.Offer(point);
  } else if (IsClass(cls, TOldImportBid::StaticClass()) ||
             IsClass(cls, TOldExportBid::StaticClass())) {
    // Curves of these kinds are only read from older files; no owner keeps one.

    // ---- Records of the stored base case, relinked to the case first ----
  } else if (const TBaseCaseRecordClass* record = AsBaseCaseRecordClass(cls)) {
    out.OfferAll(ListBaseCaseRecords(*this, *record));

    // ---- The tools' application objects, made on first request ----
  } else if (const TApplicationObjectClass* application = AsApplicationClass(cls)) {
    out.Offer(Applications().ApplicationForSubMode(application->SubMode()));

    // ---- Interfaces, their elements, nomograms, directions ----
  } else if (IsInterfaceFamilyClass(cls)) {
    return InterfaceFamilyList(*this, cls, filterKind, filter);

    // ---- Transient stability: the options and the model records ----
  } else if (IsClass(cls, TTSSolution::StaticClass())) {
    out.Offer(&TSSolution());
  } else if (const auto* model = dynamic_cast<const TTSModelClass*>(&cls)) {
    std::vector<TTSGenericObject*> records;
    GetTSModelRecords(*model, records);
    out.OfferAll(records);

    // ---- The result records of the analyses that registered them ----
  } else if (const ICaseObjectTypeProvider* provider = FindCaseObjectTypeProvider(cls)) {
    out.OfferAll(provider->ListObjects(*this, cls));

  } else {
    return TKyDataModel::GetFilteredObjectList(cls, filterKind, filter);
  }
  return out.Take();
}

}  // namespace ky
