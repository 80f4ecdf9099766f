/*
 * Gives the points of bid and reserve curves, which live in linked chains inside their owners,
 * object classes of their own. Each descriptor pairs an owner class with a function that yields
 * the address of the chain's head pointer, or null for an owner of another type. Questions about
 * MW and price fields go to TGenBid's descriptor, those about other fields to the owner's. The
 * free functions at the end find, insert, delete, list and replace points, and since they work on
 * the owner's own head pointer, a change to the first point takes effect in the owner.
 */
#include "network/buses/SpecificObjectBid.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

// Slack for the insertion walk in KyFindOrCreateObjectBid: a point at 0.5 does not count as
// smaller than 0.5000005, so the walk stops there.
constexpr double kSameMW = 1e-6;

// The parent is TGenBid's descriptor for every class here; TSpecificObjectBid stands between them
// in C++ only and declares no descriptor.
TKyObjectClassSpec Spec(std::string className) {
  TKyObjectClassSpec spec;
  spec.ClassName = std::move(className);
  spec.Parent = &TGenBid::StaticClass();
  return spec;
}

// A field is the pair of type and location, so the same type at another location is still added.
void AddOnce(TSGFieldList& list, std::uint16_t fieldType, int location) {
  if (list.IndexOfField(fieldType, location) < 0) list.AddField(fieldType, location);
}

// The constructor below instantiates this with TGenBid alone, so the points it makes are plain
// TGenBid objects whose C++ type does not tell which curve they belong to.
template <class T>
TGenBid* SpecificObjectBidMakePoint(TKyObject* owner, float mw, float price, TGenBid* next) {
  return new T(owner, mw, price, next);
}

// Two kinds of null matter to callers: a null result means the object is no generator, while a
// result that points to a null head means a generator whose curve is empty.
TGenBid** GenChain(TKyObject& o) {
  auto* gen = dynamic_cast<TGen*>(&o);
  return gen ? &gen->BidCurve() : nullptr;
}
TGenBid** LoadChain(TKyObject& o) {
  auto* load = dynamic_cast<TBusLoad*>(&o);
  return load ? &load->BenefitCurve() : nullptr;
}
TGenBid** StudyChain(TKyObject& o) {
  auto* study = dynamic_cast<TStudyTrans*>(&o);
  return study ? &study->BidCurve() : nullptr;
}

// Any object that is neither a super area nor a bus group gives null, which the three curve
// functions below pass on.
TOPFReserveMarketConstraint* ReserveOf(TKyObject& o) {
  if (auto* sa = dynamic_cast<TSuperArea*>(&o)) return &sa->ReserveConstraint();
  if (auto* group = dynamic_cast<TBusGroup*>(&o)) return &group->ReserveConstraint();
  return nullptr;
}

// ReserveOf answers for any bus group, so the cast to Group is what ties a class to its owner
// type: without it Regulating<TArea> would hand out the curve of a group that is no area.
template <class Group>
TGenBid** Regulating(TKyObject& o) {
  auto* r = dynamic_cast<Group*>(&o) ? ReserveOf(o) : nullptr;
  return r ? &r->RegulatingCurve : nullptr;
}
template <class Group>
TGenBid** Operating(TKyObject& o) {
  auto* r = dynamic_cast<Group*>(&o) ? ReserveOf(o) : nullptr;
  return r ? &r->OperatingCurve : nullptr;
}
template <class Group>
TGenBid** Contingency(TKyObject& o) {
  auto* r = dynamic_cast<Group*>(&o) ? ReserveOf(o) : nullptr;
  return r ? &r->ContingencyCurve : nullptr;
}

}  // namespace

// The base is initialised before the members, so it receives name and prettyName before they are
// moved from. The owner descriptor is kept by address and must outlive this one.
TSpecificObjectBidClass::TSpecificObjectBidClass(std::string className, const TKyObjectClass& ownerClass,
                                                 TChainOf chain, std::string name,
                                                 std::u16string prettyName)
    : TGenBidClass(Spec(className), name, prettyName, &SpecificObjectBidMakePoint<TGenBid>),
      ownerClass_(&ownerClass),
      chain_(chain),
      name_(std::move(name)),
      prettyName_(std::move(prettyName)) {}

TGenBid** TSpecificObjectBidClass::ChainOf(TKyObject& owner) const { return chain_(owner); }

std::string TSpecificObjectBidClass::objectName() const {
  return name_.empty() ? ownerClass_->objectName() + "Bid" : name_;
}

std::u16string TSpecificObjectBidClass::objectNamePretty() const {
  return prettyName_.empty() ? ownerClass_->objectNamePretty() + u" Bid Curve" : prettyName_;
}

std::u16string TSpecificObjectBidClass::objectPathPretty() const { return u"OPF\\Reserves"; }

// These keys identify the owner only, so all points of one curve share them; GetExtraKeyFieldList
// adds the MW that tells the points apart.
std::vector<TKyFieldAddress> TSpecificObjectBidClass::GetPrimaryKeyFields() const {
  return ownerClass_->GetPrimaryKeyFields();
}

std::vector<TKyFieldAddress> TSpecificObjectBidClass::GetSecondaryKeyFields() const {
  return ownerClass_->GetSecondaryKeyFields();
}

std::optional<TSGFieldList> TSpecificObjectBidClass::GetExtraKeyFieldList() const {
  // An owner without extra keys counts as having an empty list, so the result holds at least the
  // MW.
  TSGFieldList list = ownerClass_->GetExtraKeyFieldList().value_or(TSGFieldList{});
  list.AddField(KyFieldTypeGenericMW, 0);
  return list;
}

// Builds on the TGenBid list, not the owner's; the owner's required fields enter through
// FieldList.
TSGFieldList TSpecificObjectBidClass::NewRequiredFieldList() const {
  TSGFieldList list = TGenBidClass::NewRequiredFieldList();
  list.AddField(KyFieldTypeGenericCostMWh, 0);
  return list;
}

// The order is fixed: MW and price lead, then the owner's fields. An owner field may be both a key
// and required, hence AddOnce, which keeps its first position.
TSGFieldList TSpecificObjectBidClass::FieldList() const {
  TSGFieldList list;
  list.AddField(KyFieldTypeGenericMW, 0);
  list.AddField(KyFieldTypeGenericCostMWh, 0);
  for (const TKyFieldAddress& a : ownerClass_->GetPrimaryKeyFields()) AddOnce(list, a.FieldType, a.Location);
  for (const TKyFieldAddress& a : ownerClass_->GetSecondaryKeyFields()) AddOnce(list, a.FieldType, a.Location);
  const std::optional<TSGFieldList> extra = ownerClass_->GetExtraKeyFieldList();
  if (extra)
    for (const TSGFieldTypeBusLoc& f : extra->Items()) AddOnce(list, f.FieldType, f.Location);
  // Held in a local so that it outlives the loop: before C++23 a range-for does not keep alive a
  // temporary on which Items() is called.
  const TSGFieldList required = ownerClass_->NewRequiredFieldList();
  for (const TSGFieldTypeBusLoc& f : required.Items()) AddOnce(list, f.FieldType, f.Location);
  return list;
}

void TSpecificObjectBidClass::addFileFormatFields(TSGFieldList& list) const {
  const TSGFieldList fields = FieldList();
  for (const TSGFieldTypeBusLoc& f : fields.Items()) list.AddField(f.FieldType, f.Location);
}

std::u16string TSpecificObjectBidClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                        int& highestLocation,
                                                        const IKyObjectDataModel* model) const {
  // Tested before the field list, so the owner is never asked about these two, even if it knows
  // the same field types.
  if (fieldType == KyFieldTypeGenericMW || fieldType == KyFieldTypeGenericCostMWh)
    return TGenBid::StaticClass().SGGetFieldAvail(fieldType, location, highestLocation, model);
  // Set before the early return, so the caller gets a defined value for a refused field too.
  highestLocation = 0;
  // The owner may offer many more fields; only those in FieldList are offered for a point. The
  // header and description functions below have no such filter.
  if (FieldList().IndexOfField(fieldType, location) < 0) return {};
  return ownerClass_->SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TSpecificObjectBidClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                       const IKyObjectDataModel* model) const {
  if (fieldType == KyFieldTypeGenericMW || fieldType == KyFieldTypeGenericCostMWh)
    return TGenBid::StaticClass().SGGetColHeader(fieldType, location, model);
  return ownerClass_->SGGetColHeader(fieldType, location, model);
}

std::u16string TSpecificObjectBidClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeGenericMW || fieldType == KyFieldTypeGenericCostMWh)
    return TGenBid::StaticClass().sgGetFieldDescription(fieldType, location);
  return ownerClass_->sgGetFieldDescription(fieldType, location);
}

// The descriptor is a local static, built on the first call, after the owner's descriptor that its
// arguments ask for. There is one instance per class, which lets other code compare descriptors by
// address. #Name makes the C++ class name the descriptor's class name.
#define KY_DEFINE_OBJECT_BID(Name, Owner, Chain, TypeName, Pretty)                              \
  const TSpecificObjectBidClass& Name::StaticClass() {                                         \
    static const TSpecificObjectBidClass cls(#Name, Owner::StaticClass(), Chain, TypeName, Pretty); \
    return cls;                                                                                \
  }                                                                                            \
  const TKyObjectClass& Name::Class() const { return StaticClass(); }

// The first three classes leave both names empty and derive them from the owner. The reserve
// classes must state theirs: three of them share each owner class, and derived names would be
// identical.
KY_DEFINE_OBJECT_BID(TGeneratorBid, TGen, GenChain, "", u"")
KY_DEFINE_OBJECT_BID(TBusLoadBid, TBusLoad, LoadChain, "", u"")
KY_DEFINE_OBJECT_BID(TStudyTransBid, TStudyTrans, StudyChain, "", u"")
KY_DEFINE_OBJECT_BID(TAreaRegulatingReserveBid, TArea, Regulating<TArea>, "AreaRegulatingReserveBid",
                     u"Area Regulating Reserve Curve")
KY_DEFINE_OBJECT_BID(TAreaOperatingReserveBid, TArea, Operating<TArea>, "AreaOperatingReserveBid",
                     u"Area Operating Reserve Curve")
KY_DEFINE_OBJECT_BID(TAreaContingencyReserveBid, TArea, Contingency<TArea>, "AreaContingencyReserveBid",
                     u"Area Contingency Reserve Curve")
KY_DEFINE_OBJECT_BID(TSuperAreaRegulatingReserveBid, TSuperArea, Regulating<TSuperArea>,
                     "SuperAreaRegulatingReserveBid", u"Super Area Regulating Reserve Curve")
KY_DEFINE_OBJECT_BID(TSuperAreaOperatingReserveBid, TSuperArea, Operating<TSuperArea>,
                     "SuperAreaOperatingReserveBid", u"Super Area Operating Reserve Curve")
KY_DEFINE_OBJECT_BID(TSuperAreaContingencyReserveBid, TSuperArea, Contingency<TSuperArea>,
                     "SuperAreaContingencyReserveBid", u"Super Area Contingency Reserve Curve")
KY_DEFINE_OBJECT_BID(TZoneRegulatingReserveBid, TZone, Regulating<TZone>, "ZoneRegulatingReserveBid",
                     u"Zone Regulating Reserve Curve")
KY_DEFINE_OBJECT_BID(TZoneOperatingReserveBid, TZone, Operating<TZone>, "ZoneOperatingReserveBid",
                     u"Zone Operating Reserve Curve")
KY_DEFINE_OBJECT_BID(TZoneContingencyReserveBid, TZone, Contingency<TZone>, "ZoneContingencyReserveBid",
                     u"Zone Contingency Reserve Curve")
#undef KY_DEFINE_OBJECT_BID

const std::vector<const TSpecificObjectBidClass*>& SpecificObjectBidClasses() {
  // A new class needs an entry here besides its declaration and definition, or
  // AsSpecificObjectBidClass will not recognise it. The first call builds all the descriptors
  // listed.
  static const std::vector<const TSpecificObjectBidClass*> classes{
      &TGeneratorBid::StaticClass(),
      &TBusLoadBid::StaticClass(),
      &TStudyTransBid::StaticClass(),
      &TAreaRegulatingReserveBid::StaticClass(),
      &TAreaOperatingReserveBid::StaticClass(),
      &TAreaContingencyReserveBid::StaticClass(),
      &TSuperAreaRegulatingReserveBid::StaticClass(),
      &TSuperAreaOperatingReserveBid::StaticClass(),
      &TSuperAreaContingencyReserveBid::StaticClass(),
      &TZoneRegulatingReserveBid::StaticClass(),
      &TZoneOperatingReserveBid::StaticClass(),
      &TZoneContingencyReserveBid::StaticClass()};
  return classes;
}

// Compares addresses, not names, so a plain TGenBid descriptor gives null.
const TSpecificObjectBidClass* AsSpecificObjectBidClass(const TKyObjectClass& cls) {
  for (const TSpecificObjectBidClass* c : SpecificObjectBidClasses())
    if (c == &cls) return c;
  return nullptr;
}

TGenBid* KyFindOrCreateObjectBid(const TSpecificObjectBidClass& cls, TKyObject& owner, double mw,
                                 bool& created) {
  // Cleared first, so both a foreign owner and an existing point report false.
  created = false;
  TGenBid** head = cls.ChainOf(owner);
  if (!head) return nullptr;
  if (TGenBid* found = TGenBid::FindByMW(*head, mw)) return found;
  TGenBid* prev = nullptr;
  TGenBid* at = *head;
  // Relies on the chain ascending by MW. With points at 0.2, 0.5 and 0.8 and an MW of 0.6, the
  // walk ends with prev at 0.5 and at on 0.8, and the new point goes between them. For 0.1 prev
  // stays null and the head itself is replaced.
  while (at && at->GetMW() < mw - kSameMW) {
    prev = at;
    at = at->Next();
  }
  TGenBid* point = new TGenBid(&owner, static_cast<float>(mw), 0.0F, at);
  if (prev)
    prev->SetNext(point);
  else
    *head = point;
  created = true;
  return point;
}

// A point knows its owner but not its chain, so each chain the owner can have is tried. A null
// point or one without an owner gives false.
bool KyDeleteObjectBid(TGenBid* point) {
  if (!point || !point->GetOwner()) return false;
  TKyObject& owner = *point->GetOwner();
  std::vector<TGenBid**> chains;
  if (TGenBid** c = GenChain(owner)) chains.push_back(c);
  if (TGenBid** c = LoadChain(owner)) chains.push_back(c);
  if (TGenBid** c = StudyChain(owner)) chains.push_back(c);
  if (TOPFReserveMarketConstraint* r = ReserveOf(owner)) {
    chains.push_back(&r->RegulatingCurve);
    chains.push_back(&r->OperatingCurve);
    chains.push_back(&r->ContingencyCurve);
  }
  // Stops at the first chain that held the point, which is freed by then and must not be used
  // again.
  for (TGenBid** head : chains)
    if (TGenBid::RemovePoint(*head, point)) return true;
  return false;
}

// Works in two steps: the owner class selects the objects to visit, then ChainOf yields each one's
// points. The points still belong to their chains, so the returned pointers hold only until a
// point is deleted or its curve replaced.
std::vector<TKyObject*> KyListObjectBids(TPowerSystem& ps, const TSpecificObjectBidClass& cls) {
  std::vector<TKyObject*> owners;
  const TKyObjectClass& owner = cls.OwnerClass();
  if (&owner == &TGen::StaticClass()) {
    owners.assign(ps.Gens().begin(), ps.Gens().end());
  } else if (&owner == &TBusLoad::StaticClass()) {
    // Loads are collected bus by bus, so their points follow the order of the buses.
    for (TBus* bus : ps.Buses())
      if (bus) owners.insert(owners.end(), bus->Loads().begin(), bus->Loads().end());
  } else if (&owner == &TArea::StaticClass()) {
    owners.assign(ps.Areas().begin(), ps.Areas().end());
  } else if (&owner == &TZone::StaticClass()) {
    owners.assign(ps.Zones().begin(), ps.Zones().end());
  } else if (&owner == &TSuperArea::StaticClass()) {
    for (int i = 0; i < ps.SuperAreaCount(); ++i) owners.push_back(ps.GetSuperArea(i));
  } else if (&owner == &TStudyTrans::StaticClass()) {
    // Without a list from the filter, owners stays empty and so does the result.
    if (std::optional<std::vector<TKyObject*>> list =
            ps.GetFilteredObjectList(TStudyTrans::StaticClass(), KyFilterKindAll, nullptr))
      owners = *list;
  }
  std::vector<TKyObject*> points;
  for (TKyObject* o : owners) {
    if (!o) continue;
    if (TGenBid** head = cls.ChainOf(*o))
      for (TGenBid* p = *head; p; p = p->Next()) points.push_back(p);
  }
  return points;
}

// Works on a copy throughout, so a refused curve leaves both target and the caller's curve as they
// were. On success message is not touched.
bool KyStoreReserveRequirementCurve(TKyObject* owner, TGenBid*& target, const TGenBid* curve,
                                    std::string& message) {
  TGenBid* copy = TGenBid::AppendCopies(owner, curve, nullptr);
  // Sorting comes before the check, so the caller's order of points does not matter: 0.5 at price
  // 10 followed by 0.2 at price 30 becomes 0.2 at 30, 0.5 at 10 and is stored, while 0.2 at 10 and
  // 0.5 at 30 is refused.
  TGenBid::SortChain(copy, false);
  if (!TGenBid::IsMonotonic(copy, false)) {
    TGenBid::FreeGenBidList(copy);
    message = "The reserve requirement curve was not stored: its price must not rise as the MW "
              "rise.";
    return false;
  }
  // The old curve is freed only once its replacement has passed. As target refers to the caller's
  // pointer, pointers to the old points are invalid from here on.
  TGenBid::FreeGenBidList(target);
  target = copy;
  return true;
}

}  // namespace ky
