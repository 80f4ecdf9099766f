// The bus's fixed shunt with its Y-bus correction, its answers to filters and to queries
// for linked objects, its related classes and extra fields, and its two work lists.
#include <algorithm>
#include <string_view>

#include "case/TopologyGroups.h"
#include "case/YBus.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectHooks.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

constexpr std::uint16_t kFieldBusNomVolt = 5;
constexpr std::uint16_t kFieldSubNum = 453;

// Connection kinds of the bus's connection list.
constexpr std::uint8_t kConnectionACBranch = 0;
constexpr std::uint8_t kConnectionDCLine = 1;

bool BusAccessorsIsOfClassNamed(const TKyObjectClass& cls, std::string_view name) {
  return cls.InheritsFromNamed(name);
}

// A null object fails whatever the filter is, while a null filter lets every existing object
// through. Both halves matter to the linked-object queries, which hand over pointers such as the
// area or owner that may be null.
bool PassesFilter(const TKyObject* object, const TKyObject* filter) {
  return object && (!filter || object->MeetsFilter(filter, true));
}

// Unlike PassesFilter this passes the filter on as it is, because it runs after a related filter
// class has been recognised. A null device or group counts as not meeting the filter.
bool MeetsOwn(const TKyObject* own, const TKyObject* filter, bool flag) {
  return own && own->MeetsFilter(filter, flag);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

TSGFieldList TBusClass::NewExtraFieldList() const {
  // Starts from the inherited list, so the two bus fields extend what the parent class already
  // offers instead of replacing it.
  TSGFieldList list = TPSElementClass::NewExtraFieldList();
  list.AddField(kFieldBusNomVolt, 0);
  list.AddField(kFieldSubNum, 0);
  return list;
}

// Appends behind whatever the caller and the parent class have put in the vector, and clears
// nothing. The vector is not searched first, so calling this twice on one vector lists the classes
// twice.
void TBusClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TPSElementClass::AddRelatedObjects(classes);
  const TKyObjectClass* const related[] = {
      &TGen::StaticClass(),        &TBusLoad::StaticClass(),        &TSwitchedSHunt::StaticClass(),
      &TTRLine::StaticClass(),     &TSubstation::StaticClass(),     &TSuperbus::StaticClass(),
      &TArea::StaticClass(),       &TZone::StaticClass(),           &TOwnerObject::StaticClass(),
      &TInterface::StaticClass(),  &TInjectionGroup::StaticClass(), &TMSLine::StaticClass(),
      &TDCLine::StaticClass(),     &TMultiTerminalDC::StaticClass(), &T3WXFormer::StaticClass()};
  classes.insert(classes.end(), std::begin(related), std::end(related));
}

bool TBusClass::HasRelatedClasses() const { return true; }

// ---------------------------------------------------------------------------------------
// Fixed shunt

void TBus::SetShuntB(TYBus* yBus, bool adjust, float value) {
  // The old value must be read before the member is overwritten, because the Y-bus receives the
  // difference and not the new value. Going from 10 to 25 adds 15 to the diagonal, which leaves
  // the shares of branches and other shunts in that entry untouched.
  const float old = b_;
  b_ = value;
  // The member has already changed at this point. A call without adjustment therefore leaves the
  // matrix as it was, and a later adjusted call adds just its own step: 10 to 25 unadjusted, then
  // 25 to 30 adjusted, adds 5.
  if (!adjust || !yBus || !case_) return;
  yBus->AddToDiagonalB(this, static_cast<double>(value) - static_cast<double>(old));
}

// Works as SetShuntB does, with the difference going to the conductance part of the diagonal. The
// subtraction is done in double so that it is not rounded to float first.
void TBus::SetShuntG(TYBus* yBus, bool adjust, float value) {
  const float old = g_;
  g_ = value;
  if (!adjust || !yBus || !case_) return;
  yBus->AddToDiagonalG(this, static_cast<double>(value) - static_cast<double>(old));
}

// ---------------------------------------------------------------------------------------
// Filters

bool TBus::MeetsFilter(const TKyObject* filter, bool flag) const {
  // An object of a related kind, or an advanced filter of a related kind, is met through
  // the bus's devices, branches and groups; a bus filter tests the bus itself.
  if (const TKyObjectClass* related = KyRelatedFilterClass(*this, filter)) {
    // The tests below go by inheritance and the first that fits answers, so a class derived from a
    // listed one takes the same branch. A related class that fits none of them drops out of the
    // block and is left to the parent's test at the end.
    const TKyObjectClass& cls = *related;
    auto anyMeets = [&](const auto& devices) {
      return std::any_of(devices.begin(), devices.end(),
                         [&](const auto* device) { return MeetsOwn(device, filter, flag); });
    };
    // The kind is compared before the element is asked, so elements of other kinds never see the
    // filter. A bus without a matching connection answers false.
    auto anyConnectionMeets = [&](std::uint8_t kind) {
      return std::any_of(connections_.begin(), connections_.end(), [&](const TConnection& c) {
        return c.Kind == kind && MeetsOwn(c.Element, filter, flag);
      });
    };
    if (BusAccessorsIsOfClassNamed(cls, "TGen")) return anyMeets(generators_);
    if (BusAccessorsIsOfClassNamed(cls, "TBusLoad")) return anyMeets(loads_);
    if (BusAccessorsIsOfClassNamed(cls, "TSwitchedSHunt")) return anyMeets(switchedShunts_);
    if (BusAccessorsIsOfClassNamed(cls, "TTRLine")) return anyConnectionMeets(kConnectionACBranch);
    if (BusAccessorsIsOfClassNamed(cls, "TDCLine")) return anyConnectionMeets(kConnectionDCLine);
    if (BusAccessorsIsOfClassNamed(cls, "TMultiTerminalDC"))
      return anyConnectionMeets(KyConnectionMultiTerminalDC);
    if (BusAccessorsIsOfClassNamed(cls, "TSubstation")) return MeetsOwn(substation_, filter, flag);
    if (BusAccessorsIsOfClassNamed(cls, "TSuperbus")) return MeetsOwn(GetSuperBus(), filter, flag);
    if (BusAccessorsIsOfClassNamed(cls, "TArea")) return MeetsOwn(area_, filter, flag);
    if (BusAccessorsIsOfClassNamed(cls, "TZone")) return MeetsOwn(zone_, filter, flag);
    if (BusAccessorsIsOfClassNamed(cls, "TOwnerObject")) return MeetsOwn(owner_, filter, flag);
    // Multi-section lines and three-winding transformers are tested through their classes
    // once these exist.
  }
  return TPSElement::MeetsFilter(filter, flag);
}

// ---------------------------------------------------------------------------------------
// Linked objects

int TBus::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                  std::vector<TKyObject*>& objects) const {
  // Counting from zero makes the shared collector overwrite the vector from its start. The final
  // resize cuts off old entries: a vector that came in with five objects and gained two leaves
  // with two.
  int count = 0;
  AddLinkedObjectsOfClass(cls, filter, count, objects);
  objects.resize(static_cast<std::size_t>(count));
  return count;
}

// Objects are written from position count onward, and count, not the vector's size, says how many
// entries are valid. A caller can thus gather over several buses with one vector and one counter,
// trimming the vector once at the end.
void TBus::AddLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                   int& count, std::vector<TKyObject*>& objects) const {
  // A negative count would turn into a huge index in the lambda that stores objects, so it is
  // treated as an empty list.
  if (count < 0) count = 0;
  const int startCount = count;
  // Looks through the valid entries alone, since those past count may be left over from earlier
  // use. The smaller of count and size bounds the search in case the caller's count runs ahead of
  // its vector.
  auto held = [&](const TKyObject* object) {
    const auto end = objects.begin() + std::min<std::ptrdiff_t>(count, std::ssize(objects));
    return std::find(objects.begin(), end, object) != end;
  };
  auto add = [&](TKyObject* object) {
    if (!PassesFilter(object, filter)) return;
    // A rejected object leaves count unchanged, so the valid part has no gaps. The vector grows
    // just when it is too short, and otherwise spare entries are reused: with count 3 and size 10,
    // the next object goes to index 3.
    ++count;
    if (std::ssize(objects) < count) objects.resize(static_cast<std::size_t>(count));
    objects[static_cast<std::size_t>(count - 1)] = object;
  };
  auto addConnections = [&](std::uint8_t kind, std::string_view className) {
    for (const TConnection& c : connections_) {
      if (c.Kind != kind || !c.Element || !BusAccessorsIsOfClassNamed(c.Element->Class(), className))
        continue;
      // A line can be listed at both of its end buses, so a caller gathering over several buses
      // may meet it again. With a start count of zero there is nothing earlier to compare with,
      // and the search is skipped.
      if (startCount > 0 && held(c.Element)) continue;
      add(c.Element);
    }
  };

  if (BusAccessorsIsOfClassNamed(cls, "TGen")) {
    for (TGen* gen : generators_) add(gen);
  } else if (BusAccessorsIsOfClassNamed(cls, "TBusLoad")) {
    for (TBusLoad* load : loads_) add(load);
  } else if (BusAccessorsIsOfClassNamed(cls, "TSwitchedSHunt")) {
    for (TSwitchedSHunt* shunt : switchedShunts_) add(shunt);
  } else if (BusAccessorsIsOfClassNamed(cls, "TTRLine")) {
    addConnections(kConnectionACBranch, "TTRLine");
  } else if (BusAccessorsIsOfClassNamed(cls, "TDCLine")) {
    addConnections(kConnectionDCLine, "TDCLine");
  } else if (BusAccessorsIsOfClassNamed(cls, "TMultiTerminalDC")) {
    addConnections(KyConnectionMultiTerminalDC, "TMultiTerminalDC");
  } else if (BusAccessorsIsOfClassNamed(cls, "TSubstation")) {
    add(substation_);
  } else if (BusAccessorsIsOfClassNamed(cls, "TSuperbus")) {
    add(GetSuperBus());
  } else if (BusAccessorsIsOfClassNamed(cls, "TArea")) {
    add(area_);
  } else if (BusAccessorsIsOfClassNamed(cls, "TZone")) {
    add(zone_);
  } else if (BusAccessorsIsOfClassNamed(cls, "TOwnerObject")) {
    add(owner_);
  }
  // Multi-section lines and three-winding transformers are linked once their classes
  // exist.
}

// The flag is set on the area and zone objects themselves, so it shows at every bus that points to
// the same ones. A missing area or zone is passed over.
void TBus::SetAreaZoneShown(bool shown) {
  if (area_) area_->SetFilterIncluded(shown);
  if (zone_) zone_->SetFilterIncluded(shown);
}

// ---------------------------------------------------------------------------------------
// Devices

bool TBus::IsConnectedWith(int kind) const {
  // A disconnected bus answers false for every kind, even when its devices are switched on. For a
  // connected bus, 1 asks for generators, 2 for loads and 3 for switched shunts; another number
  // asks about the connection alone.
  if (!IsConnected()) return false;
  switch (kind) {
    case 1:
      return std::any_of(generators_.begin(), generators_.end(),
                         [](const TGen* gen) { return gen && gen->IsOnline(false); });
    case 2:
      return std::any_of(loads_.begin(), loads_.end(),
                         [](const TBusLoad* load) { return load && load->IsInService(); });
    case 3:
      return std::any_of(switchedShunts_.begin(), switchedShunts_.end(),
                         [](const TSwitchedSHunt* shunt) { return shunt && shunt->IsInService(); });
    default:
      return true;
  }
}

float TBus::GetNetMvarInjection(bool shunts, bool loads) const {
  // Counts power into the bus as positive: generators and shunts add, loads subtract. Generators
  // giving 50, loads taking 20, a fixed shunt giving 5 and switched shunts giving 10 make 45. The
  // sum is kept in double and narrowed to float at the end.
  double mvar = 0;
  for (const TGen* gen : generators_)
    if (gen) mvar += gen->GetMvar(false);
  if (loads)
    for (const TBusLoad* load : loads_)
      if (load) mvar -= load->GetMvar(false);
  if (shunts) {
    mvar += GetShuntPower(2, false);
    if (IsConnected())
      for (const TSwitchedSHunt* shunt : switchedShunts_)
        if (shunt) mvar += shunt->GetActualMvar();
  }
  return static_cast<float>(mvar);
}

// ---------------------------------------------------------------------------------------
// Work lists

TBus::TWorkList* TBus::NewWorkList(TWorkList*& second) {
  // Assigning new lists destroys the previous pair, so pointers from an earlier call must not be
  // used afterwards. The bus owns both lists; callers get plain pointers and must not delete them.
  TBusRareMembers& rare = EditRare();
  rare.WorkList1 = std::make_unique<TWorkList>();
  rare.WorkList2 = std::make_unique<TWorkList>();
  second = rare.WorkList2.get();
  return rare.WorkList1.get();
}

TBus::TWorkList* TBus::GetWorkList(TWorkList*& second) const {
  second = Rare().WorkList2.get();
  return Rare().WorkList1.get();
}

void TBus::FreeWorkList() {
  // The lists live among the rarely used members, so a bus that has none of these has nothing to
  // release. The rare members object itself stays.
  if (!rare_) return;
  rare_->WorkList1.reset();
  rare_->WorkList2.reset();
}

}  // namespace ky
