// The field protocol of injection groups: totals over the devices reached from a group
// (nested groups included), weighted where it makes sense by the default normalised
// participation factors; the settings a group keeps; the fields of the subsystem base that
// a group hides; the group's related objects in filters and linked-object lists.
//
// Every total is asked for with a value kind: 0 the present case, 1 the base-case snapshot
// (TBCInjectionGroup), 2 present minus snapshot; without a snapshot every kind is the
// present case.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/groups/Subsystem.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Field type ids of the group's own fields.
constexpr std::uint16_t fLoadSMW = 75;
// The twelve load, generator and shunt components are told apart by id alone, so the value of each
// constant must stay equal to the id that the bus and load classes use where a field is passed on
// to them, as SGGetValue does with the six load components.
constexpr std::uint16_t fLoadSMVR = 76;
constexpr std::uint16_t fLoadIMW = 77;
constexpr std::uint16_t fLoadIMVR = 78;
constexpr std::uint16_t fLoadZMW = 79;
constexpr std::uint16_t fLoadZMVR = 80;
// This is the id asked of the buses when the group itself is asked for fBGGenericSensP; the two
// ids differ, so SGGetValue translates one into the other.
constexpr std::uint16_t fBusgenericSensP = 270;
constexpr std::uint16_t fInjGrpNumGens = 290;
constexpr std::uint16_t fInjGrpNumLoads = 291;
constexpr std::uint16_t fInjGrpPctGenPF = 295;
constexpr std::uint16_t fInjGrpPctLoadPF = 296;
constexpr std::uint16_t fBGGenericSensP = 330;
constexpr std::uint16_t fPVMonGrpVarReserve = 339;
constexpr std::uint16_t fInjGrpMaxVarInc = 349;
constexpr std::uint16_t fInjGrpMaxVarDec = 350;
constexpr std::uint16_t fPVMonGrpGenMW = 1063;
constexpr std::uint16_t fPVMonGrpGenMVR = 1064;
constexpr std::uint16_t fPVMonGrpLoadMW = 1065;
constexpr std::uint16_t fPVMonGrpLoadMVR = 1066;
constexpr std::uint16_t fPVInjGrpGenMW = 1067;
constexpr std::uint16_t fPVInjGrpGenMVR = 1068;
constexpr std::uint16_t fPVInjGrpLoadMW = 1069;
constexpr std::uint16_t fPVInjGrpLoadMVR = 1070;
constexpr std::uint16_t fBusMWMCEnergy = 1151;
constexpr std::uint16_t fBusMWMCCongestion = 1152;
constexpr std::uint16_t fBusMWMCLosses = 1153;
constexpr std::uint16_t fMultBusTLRSens = 1229;
constexpr std::uint16_t fInjGrpSShuntMVRMax = 1688;
constexpr std::uint16_t fInjGrpSShuntMVRMin = 1689;
constexpr std::uint16_t fInjGrpSShuntMVR = 1690;
constexpr std::uint16_t fInjGrpSShuntMW = 1691;
constexpr std::uint16_t fInjGrpNumSShunts = 1692;
constexpr std::uint16_t fPVMonGrpSShuntMW = 1693;
constexpr std::uint16_t fPVMonGrpSShuntMVR = 1694;
constexpr std::uint16_t fInjGrpTotalMW = 1698;
constexpr std::uint16_t fInjGrpTotalMVR = 1699;
constexpr std::uint16_t fInjGrpPctSShuntPF = 1700;

constexpr int InjectionGroupFieldsE = KyAuthorityEditable;
constexpr int InjectionGroupFieldsN = KyAuthorityNever;

constexpr TPointTypeSet kGensAndLoads = PointTypes({KyPointGen, KyPointLoad});
// The point types whose devices stand at a terminal bus. Group points are left out because the
// devices of nested groups are reached by the walk itself.
constexpr TPointTypeSet kInjectionGroupFieldsBusDevices = PointTypes({KyPointGen, KyPointLoad, KyPointShunt});

// The PV monitoring flags by field, in the order of their flag numbers.
constexpr std::uint16_t kPVMonFields[] = {fPVMonGrpGenMW,  fPVMonGrpGenMVR,  fPVMonGrpLoadMW,
                                          fPVMonGrpLoadMVR, fPVMonGrpSShuntMW, fPVMonGrpSShuntMVR};
// The position in kPVMonFields is the flag number, so the table must keep the order of the KyPVMon
// constants: fPVMonGrpLoadMW stands at index 2, which is KyPVMonLoadMW. Answers -1 for any other
// field, which callers use to go on to their next case.
int PVMonFlag(std::uint16_t t) {
  for (int k = 0; k < 6; ++k)
    if (kPVMonFields[k] == t) return k;
  return -1;
}

// Indexed by the stored setting 0 to 2. PutDataText compares the upper-case forms of the same
// words, so a changed text must be changed there too or it will be read back as 0.
constexpr const char* kVarReserveTexts[] = {"NO", "Max-MVR", "MVR-Min"};

// The subsystem fields a group never offers.
bool IsHiddenField(std::uint16_t t) {
  // These ids are known to the subsystem base, which would answer them if asked. Availability,
  // values, texts and writes each test this list before falling back on the base, so a field added
  // here disappears from all four.
  switch (t) {
    case KyFieldBGShuntMW: case KyFieldBGShuntMVR: case KyFieldBGDisplayFilter:
    case KyFieldBGMinBusNum: case KyFieldBGMaxBusNum: case KyFieldLoadMW: case KyFieldLoadMVR:
    case KyFieldGenMW: case KyFieldGenMVR: case KyFieldGenProdCost: case KyFieldLineLossMW:
    case KyFieldLineLossMVR: case KyFieldSSMaxMVR: case KyFieldSSMinMVR: case KyFieldOwnerNum:
    case KyFieldOwnerName: case KyFieldNumItemsOwned: case KyFieldNumBusesOwned:
    case KyFieldNumLoadsOwned: case KyFieldNumGensOwned: case KyFieldNumLinesOwned:
    case KyFieldBGLambdaSD: case KyFieldGenLMPProfitUnscaled: case KyFieldGenProdCostUnscaled:
    case KyFieldGenLMPProfitScaled: return true;
    default: return false;
  }
}

// Builds the field table in four batches that differ in the highest location and in whether the
// field can be edited. A field missing here is not declared by this class, and SGGetFieldText then
// leaves it to the base class unless it is named there.
std::vector<TKyFieldDef> GroupRows() {
  std::vector<TKyFieldDef> rows;
  for (std::uint16_t t : {KyFieldBusMCMW, fLoadSMW, fLoadSMVR, fLoadIMW, fLoadIMVR, fLoadZMW,
                          fLoadZMVR, KyFieldGenMVRMin, KyFieldGenMVRMax, fInjGrpPctGenPF,
                          fBGGenericSensP, fInjGrpMaxVarInc, fInjGrpMaxVarDec, fPVInjGrpGenMW,
                          fPVInjGrpGenMVR, fPVInjGrpLoadMW, fPVInjGrpLoadMVR, fBusMWMCEnergy,
                          fBusMWMCCongestion, fBusMWMCLosses, fInjGrpSShuntMVR, fInjGrpSShuntMW,
                          fInjGrpTotalMW, fInjGrpTotalMVR, fInjGrpPctSShuntPF})
    rows.push_back(ElementFieldRow(t, 0, InjectionGroupFieldsN));
  // The name and the settings a user may edit. PutDataText has a branch for each of them, and
  // addFileFormatFields lists the same eight fields.
  for (std::uint16_t t : {KyFieldInjGrpName, fPVMonGrpVarReserve, fPVMonGrpGenMW, fPVMonGrpGenMVR,
                          fPVMonGrpLoadMW, fPVMonGrpLoadMVR, fPVMonGrpSShuntMW, fPVMonGrpSShuntMVR})
    rows.push_back(ElementFieldRow(t, 0, InjectionGroupFieldsE));
  // These fields have a second meaning at location 1: the MW reserve instead of the limit, the
  // unlinked points instead of the linked ones, the load share beside shunts instead of beside
  // generators, or the shunt Mvar room left. SGGetValue must handle both locations for each.
  for (std::uint16_t t : {KyFieldGenMWMin, KyFieldGenMWMax, fInjGrpNumGens, fInjGrpNumLoads,
                          fInjGrpPctLoadPF, fInjGrpSShuntMVRMax, fInjGrpSShuntMVRMin,
                          fInjGrpNumSShunts})
    rows.push_back(ElementFieldRow(t, 1, InjectionGroupFieldsN));
  TKyFieldDef tlr = ElementFieldRow(fMultBusTLRSens, 0, InjectionGroupFieldsN);
  // The location of this field is handed on to the buses unchanged, so its range is theirs and no
  // highest location can be fixed here.
  tlr.AllowsAnyLocation = true;
  rows.push_back(tlr);
  return rows;
}

class TInjectionGroupClass : public TPSSubsystemClass {
 public:
  using TPSSubsystemClass::TPSSubsystemClass;

  // Hidden fields answer an empty text, the sensitivity field asks the bus class, and the group's
  // own fields go to TNamedElementClass directly. That last step passes over TPSSubsystemClass, so
  // its handling of an id that both classes declare does not apply to groups. SGGetColHeader and
  // sgGetFieldDescription choose in the same way.
  std::u16string SGGetFieldAvail(std::uint16_t t, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    // Set before the early return, so that a hidden field leaves the caller with a defined
    // location.
    highestLocation = 0;
    if (IsHiddenField(t)) return {};
    if (t == fMultBusTLRSens)
      return TBus::StaticClass().SGGetFieldAvail(t, location, highestLocation, model);
    if (FieldDeclaringClass(t) == this)
      return TNamedElementClass::SGGetFieldAvail(t, location, highestLocation, model);
    return TPSSubsystemClass::SGGetFieldAvail(t, location, highestLocation, model);
  }
  std::u16string SGGetColHeader(std::uint16_t t, int location,
                                const IKyObjectDataModel* model) const override {
    if (t == fMultBusTLRSens) return TBus::StaticClass().SGGetColHeader(t, location, model);
    if (FieldDeclaringClass(t) == this) return TNamedElementClass::SGGetColHeader(t, location, model);
    return TPSSubsystemClass::SGGetColHeader(t, location, model);
  }
  std::u16string sgGetFieldDescription(std::uint16_t t, int location) const override {
    if (t == fMultBusTLRSens) return TBus::StaticClass().sgGetFieldDescription(t, location);
    if (FieldDeclaringClass(t) == this) return TNamedElementClass::sgGetFieldDescription(t, location);
    return TPSSubsystemClass::sgGetFieldDescription(t, location);
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return {&TPartPoint::StaticClass()};
  }
  // The name comes first, being the primary key, followed by the settings. Computed totals are
  // left out since PutDataText could not take them back from a file.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (std::uint16_t t : {KyFieldInjGrpName, fPVMonGrpVarReserve, fPVMonGrpGenMW, fPVMonGrpGenMVR,
                            fPVMonGrpLoadMW, fPVMonGrpLoadMVR, fPVMonGrpSShuntMW,
                            fPVMonGrpSShuntMVR})
      list.AddField(t, 0);
  }
  // Each class named here has a branch in TInjectionGroup::RelatedObjects. A class added without
  // such a branch would yield an empty list, so filters on it would not be met and its
  // linked-object lists would stay empty.
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override {
    TPSSubsystemClass::AddRelatedObjects(classes);
    const TKyObjectClass* const related[] = {
        &TBus::StaticClass(),         &TGen::StaticClass(),        &TBusLoad::StaticClass(),
        &TSwitchedSHunt::StaticClass(), &TTRLine::StaticClass(),   &TDCLine::StaticClass(),
        &TMultiTerminalDC::StaticClass(), &TSuperbus::StaticClass(), &TSubstation::StaticClass(),
        &TArea::StaticClass(),        &TZone::StaticClass()};
    for (const TKyObjectClass* c : related)
      classes.push_back(c);
  }
  bool HasRelatedClasses() const override { return true; }
};

// The device of a bus device point.
const TPSShuntObject* AsBusDevice(const TPSElement* device) {
  return dynamic_cast<const TPSShuntObject*>(device);
}

// The bus pointer is tested before it is used, so a device without a bus counts as out of service
// rather than failing.
bool InService(const TPSShuntObject& device) {
  return device.GetStatus() && device.GetBus() && device.GetBus()->IsConnected();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

const TPSSubsystemClass& TInjectionGroup::StaticClass() {
  // Built once, on first use. Taking the parent's class inside the initialiser makes sure the
  // parent exists first, whatever the order in which the classes are asked for.
  static const TInjectionGroupClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TInjectionGroup";
    spec.Parent = &TPSSubsystem::StaticClass();
    spec.Fields = GroupRows();
    spec.PrimaryKeyFields = {{KyFieldInjGrpName, 0}};
    return spec;
  }(), "InjectionGroup", u"Injection Group", u"Aggregations");
  return cls;
}

const TKyObjectClass& TInjectionGroup::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Base-case snapshot

// TBCInjectionGroup::StaticClass() is the record type of the stored base case (case/BaseCaseRecordTypes.cpp).
const TKyObjectClass& TBCInjectionGroup::Class() const { return StaticClass(); }

std::string TBCInjectionGroup::GetLinkStatusText() const {
  return GetLinkStatus() == 0 ? "valid" : "No InjectionGroup";
}

// Asks for everything with the present kind, so a snapshot already attached to the group does not
// enter the new one. The values are kept per unit, in the form GroupOfKind and the reserve and
// percent methods later subtract or return.
void TBCInjectionGroup::Capture(const TInjectionGroup& group) {
  constexpr int k = KyModelModePresent;
  Name = group.GetName();
  const double base = GetDisplaySBase();
  const TPSSubsystem::TGenAndLoad gl = group.GetGenAndLoadMW(k);
  // GetGenAndLoadMW answers MW already multiplied by the display base, unlike the other totals, so
  // it is divided back to per unit: 150 MW on a base of 100 is stored as 1.5. A base of 0 stores 0
  // instead of dividing by it.
  Gen[0] = base != 0 ? gl.GenMW / base : 0;
  Load[0] = base != 0 ? gl.LoadMW / base : 0;
  GenMWMax = group.GetGenMWMaxOf(k);
  GenMWMin = group.GetGenMWMinOf(k);
  GenMvarMax = group.GetGenMvarMaxOf(k);
  GenMvarMin = group.GetGenMvarMinOf(k);
  GenMvar = group.GetGenMvarOf(k);
  LoadMvar = group.GetLoadMvarOf(k);
  ShuntMvar = group.GetShuntMvarOf(k);
  ShuntMW = group.GetShuntMWOf(k);
  ShuntMvarMax = group.GetShuntMvarMaxOf(k);
  ShuntMvarMin = group.GetShuntMvarMinOf(k);
  NumGens = group.CountDevices(KyPointGen, k);
  NumLoads = group.CountDevices(KyPointLoad, k);
  ShuntCount = group.CountDevices(KyPointShunt, k);
  const TInjectionGroup::TMWReserves reserves = group.GetMWReservesOf(k);
  MWReserveUp = reserves.Up;
  MWReserveDown = reserves.Down;
  // Load percents are stored twice because the two sharings differ: here loads share with
  // generators, below with shunts. The same load can thus be 40 percent in one and 90 percent in
  // the other.
  const TInjectionGroup::TPercents genLoad = group.GetGenLoadPercentsOf(k);
  GenPercent = genLoad.First;
  LoadPercent = genLoad.Second;
  const TInjectionGroup::TPercents loadShunt = group.GetLoadShuntPercentsOf(k);
  LoadShuntLoadPercent = loadShunt.First;
  ShuntPercent = loadShunt.Second;
}

// ---------------------------------------------------------------------------------------
// Totals

const TBCInjectionGroup* TInjectionGroup::GroupSnapshot() const {
  // Null when nothing is stored or when the snapshot is of another type; both cases make the
  // callers answer with present values.
  return dynamic_cast<const TBCInjectionGroup*>(GetSnapshot());
}

template <class Present, class Stored>
double TInjectionGroup::GroupOfKind(int kind, Present present, Stored stored) const {
  // Present is a callable so that the walk over the devices is skipped when only the stored value
  // is wanted. With 1.2 per unit now and 1.0 stored, kind 0 gives 1.2, kind 1 gives 1.0 and kind 2
  // gives 0.2. A kind outside these is taken as the present case.
  const TBCInjectionGroup* snapshot = GroupSnapshot();
  if (!snapshot || (kind != KyModelModeBaseCase && kind != KyModelModeDifference)) return present();
  const double base = stored(*snapshot);
  return kind == KyModelModeBaseCase ? base : present() - base;
}

double TInjectionGroup::SumOverDevices(TPointTypeSet types,
                                       const std::function<double(const TPSElement&)>& value) const {
  double sum = 0;
  // GetDevices lists a device once for each point that reaches it, so a device in two nested
  // groups is added twice. A circular group yields no devices and so a sum of 0. Null entries
  // stand for unlinked points and are skipped.
  for (const TPSElement* device : GetDevices(types))
    if (device) sum += value(*device);
  return sum;
}

namespace {

// These casts answer null for a device of another kind. Code that walks mixed types tests the
// result, while the single-type totals below use it directly and so depend on a point of a type
// holding a device of that type.
const TGen* Gen(const TPSElement& d) { return dynamic_cast<const TGen*>(&d); }
const TBusLoad* Load(const TPSElement& d) { return dynamic_cast<const TBusLoad*>(&d); }
const TSwitchedSHunt* Shunt(const TPSElement& d) { return dynamic_cast<const TSwitchedSHunt*>(&d); }

constexpr TPointTypeSet kGens = PointTypes({KyPointGen});
constexpr TPointTypeSet kLoads = PointTypes({KyPointLoad});
constexpr TPointTypeSet kShunts = PointTypes({KyPointShunt});

}  // namespace

// The totals from here to GetShuntMvarMinOf share one pattern: the first callable sums the present
// devices, the second picks the matching snapshot field. The two must name the same quantity, or
// the difference kind would subtract unlike values. Results are per unit; SGGetValue applies the
// display base.
double TInjectionGroup::GetGenMWMaxOf(int kind) const {
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kGens, [](const TPSElement& d) { return double(Gen(d)->GetMWMax()); }); },
      [](const TBCInjectionGroup& s) { return s.GenMWMax; });
}
double TInjectionGroup::GetGenMWMinOf(int kind) const {
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kGens, [](const TPSElement& d) { return double(Gen(d)->GetMWMin()); }); },
      [](const TBCInjectionGroup& s) { return s.GenMWMin; });
}
double TInjectionGroup::GetGenMvarMaxOf(int kind) const {
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kGens, [](const TPSElement& d) { return double(Gen(d)->GetMvarMax()); }); },
      [](const TBCInjectionGroup& s) { return s.GenMvarMax; });
}
double TInjectionGroup::GetGenMvarMinOf(int kind) const {
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kGens, [](const TPSElement& d) { return double(Gen(d)->GetMvarMin()); }); },
      [](const TBCInjectionGroup& s) { return s.GenMvarMin; });
}
double TInjectionGroup::GetGenMvarOf(int kind) const {
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kGens, [](const TPSElement& d) { return Gen(d)->GetMvar(false); }); },
      [](const TBCInjectionGroup& s) { return s.GenMvar; });
}
double TInjectionGroup::GetLoadMvarOf(int kind) const {
  // Read once, so that the whole sum uses the same setting. It reaches only the present value; the
  // stored Mvar was taken under the setting in force when the snapshot was captured.
  const bool dc = TPowerSystem::UseDCApprox();
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kLoads, [dc](const TPSElement& d) { return Load(d)->GetMvar(dc); }); },
      [](const TBCInjectionGroup& s) { return s.LoadMvar; });
}
double TInjectionGroup::GetShuntMvarOf(int kind) const {
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kShunts, [](const TPSElement& d) { return Shunt(d)->GetActualMvar(); }); },
      [](const TBCInjectionGroup& s) { return s.ShuntMvar; });
}
double TInjectionGroup::GetShuntMWOf(int kind) const {
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kShunts, [](const TPSElement& d) { return Shunt(d)->GetActualMW(); }); },
      [](const TBCInjectionGroup& s) { return s.ShuntMW; });
}
double TInjectionGroup::GetShuntMvarMaxOf(int kind) const {
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kShunts, [](const TPSElement& d) { return Shunt(d)->GetMaxMvar(true); }); },
      [](const TBCInjectionGroup& s) { return s.ShuntMvarMax; });
}
double TInjectionGroup::GetShuntMvarMinOf(int kind) const {
  return GroupOfKind(
      kind, [&] { return SumOverDevices(kShunts, [](const TPSElement& d) { return Shunt(d)->GetMinMvar(true); }); },
      [](const TBCInjectionGroup& s) { return s.ShuntMvarMin; });
}

double TInjectionGroup::CountDevices(std::uint8_t type, int kind) const {
  // Counted by list size, so null entries of unlinked points are included and a device reached
  // twice counts twice. The count is worked out even when the stored one is returned.
  const double present = circular_ ? 0.0 : static_cast<double>(GetDevices(PointTypes({type})).size());
  return GroupOfKind(kind, [present] { return present; }, [type](const TBCInjectionGroup& s) {
    switch (type) {
      case KyPointLoad: return s.NumLoads;
      case KyPointShunt: return s.ShuntCount;
      default: return s.NumGens;  // the snapshot keeps no counts of unlinked points
    }
  });
}

// Cannot use GroupOfKind, which handles one number at a time; the pair comes from a single walk
// and the choice by kind is repeated at the end.
TInjectionGroup::TMWReserves TInjectionGroup::GetMWReservesOf(int kind) const {
  TMWReserves r;
  const bool dc = TPowerSystem::UseDCApprox();
  for (const TPSElement* device : GetDevices(kInjectionGroupFieldsBusDevices)) {
    if (!device) continue;
    if (const TGen* gen = Gen(*device)) {
      // An offline generator offers neither headroom nor room to back down, so it adds nothing to
      // either reserve.
      if (!gen->IsOnline(false)) continue;
      // A unit at 1.2 per unit with limits 0.5 and 2.0 adds 0.8 up and 0.7 down. There is no floor
      // at 0 here, so a unit outside its limits lowers the sum, unlike the Mvar reserves.
      r.Up += gen->GetMWMax() - gen->GetMW(false);
      r.Down += gen->GetMW(false) - gen->GetMWMin();
    } else if (const TBusLoad* load = Load(*device)) {
      // The load's whole present MW counts as reserve up, because shedding it raises the net
      // injection of the group by that much.
      r.Up += load->GetMW(dc);
      // A load can always take more: the reserve down is unlimited from here on.
      r.Down = 9999.9;
    } else if (const TSwitchedSHunt* shunt = Shunt(*device)) {
      r.Down += shunt->GetActualMW();
    }
  }
  const TBCInjectionGroup* snapshot = GroupSnapshot();
  // The same test as in GroupOfKind: without a snapshot, or for a kind that is neither base case
  // nor difference, the present values are the answer.
  if (!snapshot || (kind != KyModelModeBaseCase && kind != KyModelModeDifference)) return r;
  if (kind == KyModelModeBaseCase) return {snapshot->MWReserveUp, snapshot->MWReserveDown};
  return {r.Up - snapshot->MWReserveUp, r.Down - snapshot->MWReserveDown};
}

// Splits the normalised factors into two percent sums. The parameter First names the device kind
// that goes into the first sum; every other entry goes into the second, so the caller must pass
// types of which exactly one is meant for the first.
TInjectionGroup::TPercents TInjectionGroup::FactorPercents(TPointTypeSet types, bool shunts,
                                                           std::uint8_t first) const {
  TFactorFlags flags = TFactorFlags::Default();
  flags.ShuntsTakePart = shunts;
  std::vector<TPSElement*> devices;
  std::vector<double> factors;
  // The cast is needed because the factor computation is not a const method, while fields are read
  // from const groups. Group points themselves are not asked for, only the devices behind them.
  const_cast<TInjectionGroup*>(this)->ComputeDeviceFactors(devices, factors, types, flags, false);
  TPercents p;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const bool isFirst = (first == KyPointGen && devices[i] && Gen(*devices[i])) ||
                         (first == KyPointLoad && devices[i] && Load(*devices[i]));
    (isFirst ? p.First : p.Second) += factors[i] * 100.0;
  }
  return p;
}

TInjectionGroup::TPercents TInjectionGroup::GetGenLoadPercentsOf(int kind) const {
  const TPercents present = FactorPercents(kGensAndLoads, false, KyPointGen);
  const TBCInjectionGroup* s = GroupSnapshot();
  if (!s || (kind != KyModelModeBaseCase && kind != KyModelModeDifference)) return present;
  if (kind == KyModelModeBaseCase) return {s->GenPercent, s->LoadPercent};
  return {present.First - s->GenPercent, present.Second - s->LoadPercent};
}

TInjectionGroup::TPercents TInjectionGroup::GetLoadShuntPercentsOf(int kind) const {
  // Shunts must be made to take part here, since the default flags leave them out. The first sum
  // is then the load share and the second the shunt share.
  const TPercents present = FactorPercents(PointTypes({KyPointLoad, KyPointShunt}), true, KyPointLoad);
  const TBCInjectionGroup* s = GroupSnapshot();
  if (!s || (kind != KyModelModeBaseCase && kind != KyModelModeDifference)) return present;
  if (kind == KyModelModeBaseCase) return {s->LoadShuntLoadPercent, s->ShuntPercent};
  return {present.First - s->LoadShuntLoadPercent, present.Second - s->ShuntPercent};
}

TInjectionGroup::TMvarReserves TInjectionGroup::GetMvarReserves() const {
  TMvarReserves r;
  for (const TPSElement* device : GetDevices(kInjectionGroupFieldsBusDevices)) {
    if (!device) continue;
    if (const TGen* gen = Gen(*device)) {
      // A generator that does not regulate voltage holds its Mvar, so it has no reserve to offer
      // whatever its limits are.
      if (!gen->GetAVR() || !gen->IsOnline(false)) continue;
      const double mvar = gen->GetMvar(false);
      // Floored at 0 for each unit, so that one beyond a limit does not use up the reserve of the
      // others: at 0.5 per unit with a maximum of 0.4 it adds 0 to the increase, not -0.1.
      r.Increase += std::max(0.0, gen->GetMvarMax() - mvar);
      r.Decrease += std::max(0.0, mvar - gen->GetMvarMin());
    } else if (const TSwitchedSHunt* shunt = Shunt(*device)) {
      if (!InService(*shunt)) continue;
      // Nominal Mvar is used on both sides, not the voltage-dependent actual value that
      // GetShuntMvarOf sums. A shunt at 0.3 per unit with blocks from -0.1 to 0.5 adds 0.2 to the
      // increase and 0.4 to the decrease.
      r.Increase += shunt->GetMaxMvar(true) - shunt->GetNominalMvar();
      r.Decrease += shunt->GetNominalMvar() - shunt->GetMinMvar(true);
    }
  }
  const double base = GetDisplaySBase();
  // Scaled here, unlike the other reserves, so SGGetValue returns these two without multiplying
  // again.
  r.Increase *= base;
  r.Decrease *= base;
  return r;
}

// The sum over the devices of the types of a bus value times the device's default
// normalised factor; Valid as the last bus asked reports it, false without a device.
double TInjectionGroup::WeightedBusValue(TPointTypeSet types, std::uint16_t field, int location,
                                         bool& valid) const {
  std::vector<TPSElement*> devices;
  std::vector<double> factors;
  const_cast<TInjectionGroup*>(this)->ComputeDeviceFactors(devices, factors, types,
                                                           TFactorFlags::Default(), false);
  valid = false;
  double sum = 0;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const TPSShuntObject* device = devices[i] ? AsBusDevice(devices[i]) : nullptr;
    if (!device || !device->GetBus()) continue;
    const double v = static_cast<double>(device->GetBus()->SGGetValue(field, location, 0, valid));
    // With bus values of 20 and 40 and factors of 0.75 and 0.25 the result is 15 + 10 = 25. A bus
    // without a valid value is left out and the remaining factors are not scaled up to make good
    // its share.
    if (valid) sum += v * factors[i];
  }
  return sum;
}

// ---------------------------------------------------------------------------------------
// Values

long double TInjectionGroup::SGGetValue(std::uint16_t t, int location, int mode,
                                        bool& valid) const {
  // A case that returns leaves this as true unless it sets the flag itself. A case that breaks out
  // of the switch, for a location it does not know or for lack of devices, ends at the bottom with
  // false and 0.
  valid = true;
  const int kind = mode;
  const double base = GetDisplaySBase();
  // Tests the number of points reached rather than their service state, so a group whose
  // generators are all offline still has a value.
  auto noGensOrLoads = [this] { return GetDevices(kGensAndLoads).empty(); };
  switch (t) {
    case KyFieldBusMCMW: case fBusMWMCEnergy: case fBusMWMCCongestion: case fBusMWMCLosses: {
      if (location != 0 || noGensOrLoads()) break;
      return WeightedBusValue(kGensAndLoads, t, 0, valid);
    }
    // The six load components are summed over loads in service, from the present case whatever the
    // kind, as the snapshot does not store them. The units are those the load's own field gives,
    // so no base is applied. A group with generators but no loads answers a valid 0.
    case fLoadSMW: case fLoadSMVR: case fLoadIMW: case fLoadIMVR: case fLoadZMW: case fLoadZMVR: {
      const std::vector<TPSElement*> devices = GetDevices(kGensAndLoads);
      if (devices.empty()) break;
      double sum = 0;
      for (const TPSElement* device : devices) {
        const TBusLoad* load = device ? Load(*device) : nullptr;
        if (!load || !InService(*load)) continue;
        sum += static_cast<double>(load->SGGetValue(t, location, KyModelModePresent, valid));
      }
      return sum;
    }
    case KyFieldGenMWMin:
      // Location 0 is the sum of the limits, location 1 the reserve against them. With a base of
      // 100, a reserve of 0.7 per unit is given as 70 MW.
      if (location == 0) return GetGenMWMinOf(kind) * base;
      if (location == 1) return GetMWReservesOf(kind).Down * base;
      break;
    case KyFieldGenMWMax:
      if (location == 0) return GetGenMWMaxOf(kind) * base;
      if (location == 1) return GetMWReservesOf(kind).Up * base;
      break;
    case KyFieldGenMVRMin: return location == 0 ? GetGenMvarMinOf(kind) * base : 0.0;
    case KyFieldGenMVRMax: return location == 0 ? GetGenMvarMaxOf(kind) * base : 0.0;
    // One case serves three fields at two locations: the field chooses the kind of device, and the
    // location chooses between linked points (0) and unlinked ones (1).
    case fInjGrpNumGens: case fInjGrpNumLoads: case fInjGrpNumSShunts: {
      if (location != 0 && location != 1) break;
      const std::uint8_t linked = t == fInjGrpNumGens    ? KyPointGen
                                  : t == fInjGrpNumLoads ? KyPointLoad
                                                         : KyPointShunt;
      const std::uint8_t unlinked = t == fInjGrpNumGens    ? KyPointUnlinkedGen
                                    : t == fInjGrpNumLoads ? KyPointUnlinkedLoad
                                                           : KyPointUnlinkedShunt;
      return CountDevices(location == 0 ? linked : unlinked, kind);
    }
    case fInjGrpPctGenPF: return GetGenLoadPercentsOf(kind).First;
    // At location 0 the load share is measured beside the generators, at location 1 beside the
    // switched shunts, so the two do not have to agree.
    case fInjGrpPctLoadPF:
      if (location == 0) return GetGenLoadPercentsOf(kind).Second;
      if (location == 1) return GetLoadShuntPercentsOf(kind).First;
      break;
    case fInjGrpPctSShuntPF: return GetLoadShuntPercentsOf(kind).Second;
    case fBGGenericSensP:
    case fMultBusTLRSens: {
      if (t == fBGGenericSensP && location != 0) break;
      // Without any device the field has no value. With devices whose buses give nothing valid,
      // the loop below answers a valid 0 instead.
      if (GetDevices(KyPointsAll).empty()) break;
      std::vector<TPSElement*> devices;
      std::vector<double> factors;
      const_cast<TInjectionGroup*>(this)->ComputeDeviceFactors(devices, factors, KyPointsAll,
                                                               TFactorFlags::Default(), false);
      double sum = 0;
      for (std::size_t i = 0; i < devices.size(); ++i) {
        const TPSShuntObject* device = devices[i] ? AsBusDevice(devices[i]) : nullptr;
        if (!device || !device->GetBus()) continue;
        // A separate flag keeps one bus without a value from making the whole sum invalid; such a
        // bus only adds nothing.
        bool busValid = false;
        const double v = static_cast<double>(device->GetBus()->SGGetValue(
            t == fBGGenericSensP ? fBusgenericSensP : t, t == fBGGenericSensP ? 0 : location,
            KyModelModePresent, busValid));
        // Sensitivities of 0.1 and 0.3 at factors of 0.6 and 0.4 give 0.06 + 0.12 = 0.18, the
        // effect of one unit injected through the group as a whole.
        if (busValid) sum += v * factors[i];
      }
      return sum;
    }
    case fInjGrpMaxVarInc: return GetMvarReserves().Increase;
    case fInjGrpMaxVarDec: return GetMvarReserves().Decrease;
    case fPVInjGrpGenMW: {
      const TGenAndLoad gl = GetGenAndLoadMW(kind);
      // A total of 0 is ambiguous, so validity tells a group without a generator from one whose
      // generators produce nothing. SGGetFieldText shows the former as an empty text.
      valid = gl.HasGen;
      return gl.GenMW;
    }
    case fPVInjGrpLoadMW: {
      const TGenAndLoad gl = GetGenAndLoadMW(kind);
      valid = gl.HasLoad;
      return gl.LoadMW;
    }
    case fPVInjGrpGenMVR: return GetGenMvarOf(kind) * base;
    case fPVInjGrpLoadMVR: return GetLoadMvarOf(kind) * base;
    case fInjGrpSShuntMVRMax:
      if (location == 0) return GetShuntMvarMaxOf(kind) * base;
      // The room left above the present output. It is worked out from two totals of the same kind,
      // so with kind 2 it is the change in room since the snapshot.
      if (location == 1) return (GetShuntMvarMaxOf(kind) - GetShuntMvarOf(kind)) * base;
      break;
    case fInjGrpSShuntMVRMin:
      if (location == 0) return GetShuntMvarMinOf(kind) * base;
      if (location == 1) return (GetShuntMvarOf(kind) - GetShuntMvarMinOf(kind)) * base;
      break;
    case fInjGrpSShuntMVR: return GetShuntMvarOf(kind) * base;
    case fInjGrpSShuntMW: return GetShuntMWOf(kind) * base;
    case fInjGrpTotalMW: {
      const TGenAndLoad gl = GetGenAndLoadMW(kind);
      // The generation and load are in MW already, while the shunt total is per unit and needs the
      // base. Shunt MW is consumption and is subtracted: 150 - 90 - 0.02 * 100 = 58.
      return gl.GenMW - gl.LoadMW - GetShuntMWOf(kind) * base;
    }
    case fInjGrpTotalMVR:
      // Shunt Mvar is counted as given to the network, hence the plus sign here against the minus
      // sign in the MW total.
      return (GetGenMvarOf(kind) - GetLoadMvarOf(kind) + GetShuntMvarOf(kind)) * base;
    case KyFieldBGLambdaAvg: case KyFieldBGLambdaMax: case KyFieldBGLambdaMin: {
      // Statistics of the marginal costs of the generators' and loads' terminal buses.
      const std::vector<TPSElement*> devices = GetDevices(kGensAndLoads);
      double sum = 0;
      // The starting values lie far outside expected costs, so the first bus replaces both. The
      // count, not these values, tells whether any bus was found.
      double high = -1e10;
      double low = 1e10;
      int n = 0;
      for (const TPSElement* device : devices) {
        const TPSShuntObject* d = device ? AsBusDevice(device) : nullptr;
        if (!d || !d->GetBus()) continue;
        bool busValid = false;
        const double v =
            static_cast<double>(d->GetBus()->SGGetValue(KyFieldBusMCMW, 0, KyModelModePresent, busValid));
        sum += v;
        high = std::max(high, v);
        low = std::min(low, v);
        // Counted once per device, so a bus with two generators weighs twice in the average, while
        // the maximum and minimum are not affected.
        ++n;
      }
      if (n == 0) {
        valid = false;
        return 0;
      }
      return t == KyFieldBGLambdaAvg ? sum / n : t == KyFieldBGLambdaMax ? high : low;
    }
    default:
      // Stops the base class from answering a field that the group hides; the break leads to the
      // invalid result below.
      if (IsHiddenField(t)) break;
      return TPSSubsystem::SGGetValue(t, location, mode, valid);
  }
  valid = false;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Texts

std::string TInjectionGroup::SGGetFieldText(std::uint16_t t, int location, std::uint8_t width,
                                            std::uint8_t decimals, int reserved) const {
  if (t == KyFieldInjGrpName) return GetName();
  if (t == fPVMonGrpVarReserve) {
    // The value is used as an index into a table of three texts, so one outside 0 to 2, which the
    // setter accepts, is put back to 0 first. This changes the group although the method is const.
    if (pvVarReserve_ < 0 || pvVarReserve_ > 2) const_cast<TInjectionGroup*>(this)->pvVarReserve_ = 0;
    return kVarReserveTexts[pvVarReserve_];
  }
  if (const int flag = PVMonFlag(t); flag >= 0) return KyBooleanToYesNo(GetPVMonitor(flag));
  if (IsHiddenField(t)) return {};
  const bool own = StaticClass().FieldDeclaringClass(t) == &StaticClass();
  // The three lambda fields are declared by the base but have their values computed in SGGetValue
  // above, so they are named here to be formatted by the same path as the group's own fields.
  if (own || t == KyFieldBGLambdaAvg || t == KyFieldBGLambdaMax || t == KyFieldBGLambdaMin) {
    bool valid = false;
    const long double v = SGGetValue(t, location, DisplayKind(), valid);
    // Counts are carried as floating point and are rounded before the cast, which would otherwise
    // cut 2.9999 down to 2.
    if (t == fInjGrpNumGens || t == fInjGrpNumLoads || t == fInjGrpNumSShunts)
      return IntToStrWidth(static_cast<std::int32_t>(std::lround(static_cast<double>(v))), width);
    // Other fields without a value are still formatted, and SGGetValue gives 0 for them.
    if (!valid && (t == fPVInjGrpGenMW || t == fPVInjGrpLoadMW)) return {};
    return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(v));
  }
  return TPSSubsystem::SGGetFieldText(t, location, width, decimals, reserved);
}

// ---------------------------------------------------------------------------------------
// Writes and toggles

bool TInjectionGroup::PutDataText(std::uint16_t t, const std::string& value,
                                  const std::string& extraText, int location) {
  TPowerSystem* ps = GetCase();
  if (t == KyFieldInjGrpName) {
    const std::string name = TrimCopy(value);
    // Both names are compared trimmed, so a change in surrounding blanks alone does not start a
    // search that could find the group itself and report a clash.
    if (name != TrimCopy(GetName())) {
      if (!ps || !ps->FindInjectionGroupByName(name)) {
        SetName(name);
        // The element set carries the group's name from construction on and has to follow it. The
        // case then sorts its groups again, since the new name may belong at another place.
        if (elementSet_) elementSet_->SetName(name);
        if (ps) ps->SortInjectionGroups();
      } else if (ShowPutDataMessages()) {
        const std::string key = "KYS_Msg_Namecannotbechangedsinceaninjectiongroupnamedalrea";
        std::u16string text = GetMsgText("GlobalsSubsystem", key + ":1");
        text += UTF8ToWide(name);
        text += GetMsgText("GlobalsSubsystem", key + ":2");
        KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false);
      }
    }
  } else if (t == fPVMonGrpVarReserve) {
    const std::string u = UpperTrim(value);
    // Case and surrounding blanks do not matter. Any text other than the two words, an empty one
    // included, turns the setting to 0.
    pvVarReserve_ = u == "MAX-MVR" ? 1 : u == "MVR-MIN" ? 2 : 0;
  } else if (const int flag = PVMonFlag(t); flag >= 0) {
    SetPVMonitor(flag, TextToBoolean(TrimCopy(value)));
  } else if (IsHiddenField(t)) {
    return false;
  } else {
    return TPSSubsystem::PutDataText(t, value, extraText, location);
  }
  if (ps) ps->SetModified(true);
  return true;
}

bool TInjectionGroup::Toggle(std::uint16_t t, int location, bool forceOn, bool forceOff, bool& ask,
                             std::u16string& yesCaption, std::u16string& noCaption,
                             const std::string& text) {
  // The base goes first and ends the call when it has handled the field; the settings below are
  // reached only after it declines.
  if (TPSSubsystem::Toggle(t, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  if (t == fPVMonGrpVarReserve) {
    // Steps through 0, 1, 2 and back to 0. The clamp brings a stored value outside the range to
    // its nearest end first: 7 becomes 2, and the next is then 0.
    const int next = (std::clamp<int>(pvVarReserve_, 0, 2) + 1) % 3;
    ask = true;
    yesCaption = UTF8ToWide(kVarReserveTexts[next]);
    // Both force flags together mean a query: the caller learns the caption of the next setting
    // and nothing is changed.
    if (forceOn && forceOff) return true;
    // Writes the text supplied by the caller in place of the next setting. PutDataText marks the
    // case as modified itself, so the shared ending is not needed.
    if (forceOn) return PutDataText(t, text, std::string(), location);
    pvVarReserve_ = static_cast<std::int16_t>(next);
  } else if (const int flag = PVMonFlag(t); flag >= 0) {
    ask = false;
    SetPVMonitor(flag, KyToggledBoolean(GetPVMonitor(flag), forceOn, forceOff));
  } else {
    return false;
  }
  // A query must not mark the case as modified, as it changes no setting.
  if (TPowerSystem* ps = GetCase(); ps && !KyToggleIsQuery(forceOn, forceOff)) ps->SetModified(true);
  return true;
}

// ---------------------------------------------------------------------------------------
// Filters and linked objects

std::vector<TKyObject*> TInjectionGroup::RelatedObjects(const TKyObjectClass& cls) const {
  std::vector<TKyObject*> list;
  std::unordered_set<const TKyObject*> seen;
  // Keeps the order in which objects are first met and drops repeats and nulls, so the branches
  // below may pass on whatever a device answers. Two generators at one bus give that bus once.
  auto add = [&](TKyObject* object) {
    if (object && seen.insert(object).second) list.push_back(object);
  };
  auto devices = [this](TPointTypeSet types) {
    std::vector<TPSShuntObject*> result;
    // Unlinked points give null entries, and the cast drops them, so the branches can use each
    // device without a test.
    for (TPSElement* device : GetDevices(types))
      if (auto* d = dynamic_cast<TPSShuntObject*>(device)) result.push_back(d);
    return result;
  };
  if (&cls == &TGen::StaticClass()) {
    for (TPSShuntObject* d : devices(kGens)) add(d);
  } else if (&cls == &TBusLoad::StaticClass()) {
    for (TPSShuntObject* d : devices(kLoads)) add(d);
  } else if (&cls == &TSwitchedSHunt::StaticClass()) {
    for (TPSShuntObject* d : devices(kShunts)) add(d);
  } else if (&cls == &TBus::StaticClass()) {
    for (TPSShuntObject* d : devices(kInjectionGroupFieldsBusDevices)) add(d->GetBus());
  } else if (&cls == &TSubstation::StaticClass()) {
    for (TPSShuntObject* d : devices(kInjectionGroupFieldsBusDevices)) add(d->GetBus() ? d->GetBus()->GetSubstation() : nullptr);
  } else if (&cls == &TSuperbus::StaticClass()) {
    for (TPSShuntObject* d : devices(kInjectionGroupFieldsBusDevices)) add(d->GetBus() ? d->GetBus()->GetSuperBus() : nullptr);
  } else if (&cls == &TArea::StaticClass()) {
    for (TPSShuntObject* d : devices(kInjectionGroupFieldsBusDevices)) add(d->GetArea());
  } else if (&cls == &TZone::StaticClass()) {
    for (TPSShuntObject* d : devices(kInjectionGroupFieldsBusDevices)) add(d->GetZone());
  } else if (&cls == &TTRLine::StaticClass()) {
    for (TPSShuntObject* d : devices(kInjectionGroupFieldsBusDevices))
      if (const TBus* bus = d->GetBus())
        for (const TConnection& c : bus->Connections()) add(c.GetBranch());
  } else if (&cls == &TDCLine::StaticClass() || &cls == &TMultiTerminalDC::StaticClass()) {
    // DC records are matched by bus number rather than by following links from the devices, so the
    // numbers are gathered once and each record's buses are looked up in the set.
    std::unordered_set<int> numbers;
    for (TPSShuntObject* d : devices(kInjectionGroupFieldsBusDevices))
      if (d->GetBus()) numbers.insert(d->GetBus()->GetBusNum());
    TPowerSystem* ps = GetCase();
    if (!ps) return list;
    auto at = [&numbers](const TBus* bus) { return bus && numbers.count(bus->GetBusNum()) != 0; };
    if (&cls == &TDCLine::StaticClass()) {
      // One end at a bus of the group is enough for the line to be related.
      for (TDCLine* line : ps->DCLines())
        if (at(line->GetRectifierBus()) || at(line->GetInverterBus())) add(line);
    } else {
      for (const auto& record : ps->MTDCRecords())
        for (const auto& converter : record->Converters())
          if (at(converter->GetACBus())) {
            add(record.get());
            // One matching converter settles the record, so its remaining converters need no test.
            break;
          }
    }
  }
  return list;
}

bool TInjectionGroup::MeetsFilter(const TKyObject* filter, bool flag) const {
  const TKyObjectClass* cls = KyRelatedFilterClass(*this, filter);
  // With no usable class, or with the group's own class or one of its ancestors, the filter
  // applies to the group itself and the base tests it.
  if (!cls || Class().InheritsFrom(*cls)) return TPSSubsystem::MeetsFilter(filter, flag);
  for (const TKyObject* object : RelatedObjects(*cls))
    if (object->MeetsFilter(filter, flag)) return true;
  return false;
}

int TInjectionGroup::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                             std::vector<TKyObject*>& objects) const {
  if (&cls == &StaticClass()) return 0;
  int count = 0;
  // Repeats are removed within this call alone; objects the caller's list already holds are not
  // checked, so calls for several classes or groups can add an object again.
  for (TKyObject* object : RelatedObjects(cls)) {
    if (filter && !object->MeetsFilter(filter, true)) continue;
    objects.push_back(object);
    ++count;
  }
  return count;
}

}  // namespace ky
