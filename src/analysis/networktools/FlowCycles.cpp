// Flow cycles (see FlowCycles.h).
#include "analysis/networktools/FlowCycles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// The element classes whose filters a cycle answers through its branches' downstream buses.
constexpr const char* kBusSideClasses[] = {"TBus",      "TGen",     "TBusLoad",         "TSwitchedSHunt",
                                           "TSubstation", "TSuperbus", "TArea",           "TZone",
                                           "TMSLine",   "TDCLine",  "TMultiTerminalDC", "T3WXFormer"};

// A class passes when it is one of the listed names or descends from one, so a subclass of a
// listed class is treated in the same way.
bool IsBusSideClass(const TKyObjectClass& cls) {
  return std::any_of(std::begin(kBusSideClasses), std::end(kBusSideClasses),
                     [&](const char* name) { return cls.InheritsFromNamed(name); });
}

// Flows and losses are held per unit. Multiplying by this base happens only as a field is read, so
// a changed display base shows without a new search.
double DisplayBase() { return GetDisplaySBase(); }

// The flow quantity leaving the bus into the branch, per unit.
double FlowQuantity(TTRLine& branch, const TBus* bus, std::uint8_t cycleType) {
  // Any cycle type other than KyCycleMW is read as Mvar. Both calls take the quantity at the given
  // bus, so the two ends of one branch normally give opposite signs.
  return cycleType == KyCycleMW ? branch.GetMWFlowAtBus(bus, false) : branch.GetMvarFlowAtBus(bus, false);
}

// The cast is unchecked. It holds because these helpers are called only from the getters in
// BranchRows and CycleRows, which are installed in the field table of the matching class.
const TFlowCycleBranch& AsBranch(const TKyObject& o) { return static_cast<const TFlowCycleBranch&>(o); }
const TFlowCycle& AsCycle(const TKyObject& o) { return static_cast<const TFlowCycle&>(o); }

// Common start of the three row builders below, each of which adds just its getter. Locations run
// from 0 to highestLocation, so 1 gives a field two locations and 4 gives it five. The authority
// level keeps the field from being edited.
TKyFieldDef ReadOnlyRow(std::uint16_t fieldType, TKyFieldValueType type, int highestLocation) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = type;
  d.HighestLocation = highestLocation;
  d.AuthorityLevel = KyAuthorityNever;
  return d;
}

TKyFieldDef RealRow(std::uint16_t fieldType, int highestLocation, std::function<double(const TKyObject&, int)> get) {
  TKyFieldDef d = ReadOnlyRow(fieldType, TKyFieldValueType::Real, highestLocation);
  d.GetReal = std::move(get);
  return d;
}

TKyFieldDef IntegerRow(std::uint16_t fieldType, int highestLocation,
                       std::function<std::int64_t(const TKyObject&, int)> get) {
  TKyFieldDef d = ReadOnlyRow(fieldType, TKyFieldValueType::Integer, highestLocation);
  d.GetInteger = std::move(get);
  return d;
}

TKyFieldDef TextRow(std::uint16_t fieldType, int highestLocation, std::function<std::string(const TKyObject&, int)> get) {
  TKyFieldDef d = ReadOnlyRow(fieldType, TKyFieldValueType::Text, highestLocation);
  d.GetText = std::move(get);
  return d;
}

// Location 1 is the upstream bus and every other location the downstream one. The bus fields and
// GetFieldBus share this choice, so a bus column and the bus behind it agree.
TBus* BusAt(const TFlowCycleBranch& b, int location) { return location == 1 ? b.UpstreamBus() : b.DownstreamBus(); }

// Each getter copes with a record that has no branch: the bus fields then answer 0 or empty text,
// and the flow and losses 0.
std::vector<TKyFieldDef> BranchRows() {
  return {
      IntegerRow(KyFieldCycleBusNum, 1,
                 [](const TKyObject& o, int loc) -> std::int64_t {
                   const TBus* bus = BusAt(AsBranch(o), loc);
                   return bus ? bus->GetBusNum() : 0;
                 }),
      TextRow(KyFieldCycleBusName, 1,
              [](const TKyObject& o, int loc) {
                const TBus* bus = BusAt(AsBranch(o), loc);
                return bus ? bus->GetName() : std::string();
              }),
      RealRow(KyFieldCycleBusNomVolt, 1,
              [](const TKyObject& o, int loc) {
                const TBus* bus = BusAt(AsBranch(o), loc);
                return bus ? static_cast<double>(bus->GetNomVolt()) : 0.0;
              }),
      RealRow(KyFieldCycleFlow, 0,
              [](const TKyObject& o, int) {
                const TFlowCycleBranch& b = AsBranch(o);
                return b.Branch() ? b.CycleFlow() * DisplayBase() : 0.0;
              }),
      TextRow(KyFieldCycleBranchDirection, 0,
              [](const TKyObject& o, int) { return std::string(AsBranch(o).Direction() > 0 ? "From-To" : "To-From"); }),
      RealRow(KyFieldCycleBranchLossMW, 0,
              [](const TKyObject& o, int) { return AsBranch(o).CycleLoss(true) * DisplayBase(); }),
      RealRow(KyFieldCycleBranchLossMvar, 0,
              [](const TKyObject& o, int) { return AsBranch(o).CycleLoss(false) * DisplayBase(); }),
  };
}

// The table is built once, when TFlowCycle::StaticClass first runs. The getters hold no state and
// compute their values from the cycle at each read.
std::vector<TKyFieldDef> CycleRows() {
  return {
      IntegerRow(KyFieldCycleNumber, 0,
                 [](const TKyObject& o, int) -> std::int64_t {
                   // The number belongs to the component, so all cycles of one component show the
                   // same one, and a renumbering of the components is seen here at once.
                   const TStronglyConnectedComponent* c = AsCycle(o).Component();
                   return c ? c->Number() : 0;
                 }),
      TextRow(34, 1, [](const TKyObject& o, int loc) { return AsCycle(o).GroupList(false, loc == 1); }),
      TextRow(37, 1, [](const TKyObject& o, int loc) { return AsCycle(o).GroupList(true, loc == 1); }),
      TextRow(2, 0, [](const TKyObject& o, int) { return AsCycle(o).BusNumberList(); }),
      IntegerRow(63, 0,
                 [](const TKyObject& o, int) -> std::int64_t {
                   // The start value is what the field answers for a cycle without terminal buses.
                   // The same goes for the negative start value of the largest bus number below.
                   std::int64_t n = 9999999;
                   for (const TBus* bus : AsCycle(o).TerminalBuses()) n = std::min<std::int64_t>(n, bus->GetBusNum());
                   return n;
                 }),
      IntegerRow(64, 0,
                 [](const TKyObject& o, int) -> std::int64_t {
                   std::int64_t n = -9999999;
                   for (const TBus* bus : AsCycle(o).TerminalBuses()) n = std::max<std::int64_t>(n, bus->GetBusNum());
                   return n;
                 }),
      IntegerRow(KyFieldCycleCount, 0,
                 [](const TKyObject& o, int) -> std::int64_t {
                   return static_cast<std::int64_t>(AsCycle(o).Branches().size());
                 }),
      RealRow(KyFieldCycleFlow, 4,
              [](const TKyObject& o, int loc) {
                const TFlowCycleStatistics& s = AsCycle(o).Statistics();
                // The position in this array is the field's location: 0 minimum, 1 maximum, 2
                // average, 3 weighted by reactance, 4 weighted by resistance. Any other location
                // reads 0, so the order must stay as it is.
                const double values[] = {s.Min, s.Max, s.Average, s.XWeighted, s.RWeighted};
                return (loc >= 0 && loc <= 4 ? values[loc] : 0.0) * DisplayBase();
              }),
      RealRow(KyFieldCycleBranchLossMW, 0, [](const TKyObject& o, int) { return AsCycle(o).SumCycleLoss(true) * DisplayBase(); }),
      RealRow(KyFieldCycleBranchLossMvar, 0,
              [](const TKyObject& o, int) { return AsCycle(o).SumCycleLoss(false) * DisplayBase(); }),
      RealRow(124, 1, [](const TKyObject& o, int loc) { return AsCycle(o).TapExtreme(loc == 1); }),
      RealRow(KyFieldCycleMaxPercent, 0, [](const TKyObject& o, int) { return AsCycle(o).MaxPercent(); }),
  };
}

// The related classes of a cycle: the base's, then buses, their devices and groups, AC
// branches and the branch-like elements.
void AddCycleRelatedClasses(std::vector<const TKyObjectClass*>& classes) {
  // The class objects of the devices and groups are not named directly here. They are looked up by
  // name among the related classes that buses and AC branches report, and a name found in neither
  // is left out.
  std::vector<const TKyObjectClass*> known;
  TBus::StaticClass().AddRelatedObjects(known);
  TTRLine::StaticClass().AddRelatedObjects(known);
  auto add = [&](const TKyObjectClass* cls) {
    // Classes that the base has already put in the list are not added twice.
    if (cls && std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
  };
  for (const char* name : {"TBus", "TGen", "TBusLoad", "TSwitchedSHunt", "TSubstation", "TArea", "TSuperbus", "TZone",
                           "TTRLine", "TMSLine", "TDCLine", "TMultiTerminalDC", "T3WXFormer"}) {
    // Buses and AC branches are added directly, so they appear even if the related lists gathered
    // above do not contain them.
    if (name == std::string_view("TBus")) {
      add(&TBus::StaticClass());
      continue;
    }
    if (name == std::string_view("TTRLine")) {
      add(&TTRLine::StaticClass());
      continue;
    }
    for (const TKyObjectClass* cls : known)
      if (cls && cls->ClassName() == name) {
        add(cls);
        break;
      }
  }
}

class TFlowCycleClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::u16string objectNamePretty() const override {
    const std::u16string caption = objectPathPretty();
    return caption.empty() ? u"Flow Cycle" : caption;
  }
  bool UsesAreaZoneFilter() const override { return true; }
  bool HasRelatedClasses() const override { return true; }
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override {
    TKyObjectClass::AddRelatedObjects(classes);
    AddCycleRelatedClasses(classes);
  }
};

// A cycle branch offers its own fields and, under the branch's pretty name, every field of
// an AC branch.
class TFlowCycleBranchClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::u16string objectNamePretty() const override {
    const std::u16string caption = objectPathPretty();
    return caption.empty() ? u"Flow Cycle Branch" : caption;
  }
  // A field this class declares itself is described by the base. Any other field is first offered
  // to the AC branch class, and the base is asked again only if that gives no caption. The order
  // matters for fields inherited from TKyObject, which count as the branch's.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    if (FindFieldDef(fieldType) && FieldDeclaringClass(fieldType) == this)
      return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    const std::u16string caption =
        TTRLine::StaticClass().SGGetFieldAvail(fieldType, location, highestLocation, model);
    if (caption.empty()) return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    return TTRLine::StaticClass().objectNamePretty() + u"\\" + caption;
  }
  // Unlike the caption above, the header of a branch field carries no prefix.
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location, const IKyObjectDataModel* model) const override {
    if (FindFieldDef(fieldType) && FieldDeclaringClass(fieldType) == this)
      return TKyObjectClass::SGGetColHeader(fieldType, location, model);
    return TTRLine::StaticClass().SGGetColHeader(fieldType, location, model);
  }
};

// True only for a field declared by the object's very class. A field inherited from TKyObject is
// not own, so a cycle branch passes it on to its AC branch.
bool OwnField(const TKyObject& o, std::uint16_t fieldType) {
  return o.Class().FindFieldDef(fieldType) && o.Class().FieldDeclaringClass(fieldType) == &o.Class();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Cycle branches

TFlowCycleBranch::TFlowCycleBranch(TTRLine* branch, int direction, TBus* crossedFrom, double cycleFlow,
                                   TFlowCycle* owner)
    : branch_(branch), direction_(direction), crossedFrom_(crossedFrom), cycleFlow_(cycleFlow), owner_(owner) {}

// Called in this destructor because the object is still a TFlowCycleBranch here. In the base
// destructor its own members would already be gone.
TFlowCycleBranch::~TFlowCycleBranch() { BeforeDestruction(); }

// The class object is made on the first call and lives until the program ends, so its address can
// serve as the identity of the class, as OwnField uses it.
const TKyObjectClass& TFlowCycleBranch::StaticClass() {
  static const TFlowCycleBranchClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TFlowCycleBranch";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields = BranchRows();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TFlowCycleBranch::Class() const { return StaticClass(); }

// A positive direction means that the cycle runs through the branch from its from bus to its to
// bus. Anything else means the reverse, and UpstreamBus mirrors the choice.
TBus* TFlowCycleBranch::DownstreamBus() const {
  if (!branch_) return nullptr;
  return direction_ > 0 ? branch_->GetToBus() : branch_->GetFromBus();
}

TBus* TFlowCycleBranch::UpstreamBus() const {
  if (!branch_) return nullptr;
  return direction_ > 0 ? branch_->GetFromBus() : branch_->GetToBus();
}

// The part of the branch's loss owed to the circulating flow: the present loss less the loss left
// once that flow is taken away, with loss taken as proportional to the square of the flow. With
// 1.0 in at one end, 0.9 out at the other, no Mvar and a weighted cycle flow of 0.3, c falls from
// 0.9 to 0.6 and the answer is 0.1 - 0.1 * 0.36 / 0.81, about 0.056.
double TFlowCycleBranch::CycleLoss(bool mw) const {
  if (!branch_ || !owner_) return 0;
  TTRLine& b = *branch_;
  const double pf = b.GetMWFlowAtBus(b.GetFromBus(), false);
  const double pt = b.GetMWFlowAtBus(b.GetToBus(), false);
  const double qf = b.GetMvarFlowAtBus(b.GetFromBus(), false);
  const double qt = b.GetMvarFlowAtBus(b.GetToBus(), false);
  // The smaller magnitude of the two ends stands for the flow through the branch.
  double c = std::min(std::abs(pf), std::abs(pt));
  double d = std::min(std::abs(qf), std::abs(qt));
  const double s2 = c * c + d * d;
  // A branch that carries almost nothing has no loss to share out, and s2 is the divisor below.
  if (s2 < 1e-8) return 0;
  // MW losses go with resistance and Mvar losses with reactance, hence the two weightings. Which
  // of c and d is reduced depends on the cycle's type instead, so an MW cycle has a Mvar loss too.
  const double s = mw ? owner_->Statistics().RWeighted : owner_->Statistics().XWeighted;
  if (owner_->CycleType() == KyCycleMW)
    c -= s;
  else
    d -= s;
  // Both flows are measured into the branch, so their sum is what stays in it.
  const double loss = mw ? pf + pt : qf + qt;
  return loss - loss * (c * c + d * d) / s2;
}

// Fields not declared by this class are answered by the AC branch, which lets a grid of cycle
// branches show any branch field. Without a branch the base answers. SGGetFieldText makes the same
// split, and the two must agree on it.
long double TFlowCycleBranch::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  if (OwnField(*this, fieldType) || !branch_) return TKyObject::SGGetValue(fieldType, location, mode, valid);
  return branch_->SGGetValue(fieldType, location, mode, valid);
}

std::string TFlowCycleBranch::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  if (OwnField(*this, fieldType) || !branch_)
    return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  return branch_->SGGetField(fieldType, location, width, decimals, reserved);
}

// Nothing of a cycle branch can be entered or toggled, not even the fields borrowed from the AC
// branch.
bool TFlowCycleBranch::PutDataText(std::uint16_t, const std::string&, const std::string&, int) { return false; }

int TFlowCycleBranch::EnterAuthorityLevel(std::uint16_t, int) const { return KyAuthorityNever; }

bool TFlowCycleBranch::Toggle(std::uint16_t, int, bool, bool, bool& ask, std::u16string& yesCaption,
                              std::u16string& noCaption, const std::string&) {
  // The output arguments are cleared as well, so a caller finds no question left over from an
  // earlier object.
  ask = false;
  yesCaption.clear();
  noCaption.clear();
  return false;
}

TKyObject* TFlowCycleBranch::GetFieldBus(std::uint16_t, int location) const { return BusAt(*this, location); }

std::string TFlowCycleBranch::whoAmI(int style, int width) const {
  return branch_ ? branch_->whoAmI(style, width) : std::string();
}

// ---------------------------------------------------------------------------------------
// Cycles

TFlowCycle::TFlowCycle(TStronglyConnectedComponent* component, std::uint8_t cycleType)
    : component_(component), cycleType_(cycleType) {}

// The branch records point back to this cycle as their owner, so they are released here while the
// cycle's other members still exist.
TFlowCycle::~TFlowCycle() {
  BeforeDestruction();
  branches_.clear();
}

const TKyObjectClass& TFlowCycle::StaticClass() {
  static const TFlowCycleClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TFlowCycle";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields = CycleRows();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TFlowCycle::Class() const { return StaticClass(); }

// The record keeps this cycle's address, so the cycle must stay where it is in memory. The
// statistics are not updated here; ComputeStatistics has to run after the last branch is added.
void TFlowCycle::AddBranch(TTRLine* branch, int direction, TBus* crossedFrom, double cycleFlow) {
  branches_.push_back(std::make_unique<TFlowCycleBranch>(branch, direction, crossedFrom, cycleFlow, this));
}

// The weighted figures are averages of the flow with each branch's impedance as its weight. Flows
// 0.2 and 0.4 over reactances 0.1 and 0.3 give (0.02 + 0.12) / 0.4 = 0.35, against a plain average
// of 0.3.
void TFlowCycle::ComputeStatistics() {
  stats_ = {};
  if (branches_.empty()) return;
  double mn = 1e12, mx = -1e12, sum = 0, sumX = 0, sumR = 0, sumFX = 0, sumFR = 0;
  for (const auto& record : branches_) {
    const double f = record->CycleFlow();
    mn = std::min(mn, f);
    mx = std::max(mx, f);
    sum += f;
    double r = 0, x = 0;
    // A record without a branch adds no impedance, yet its flow still counts in the minimum,
    // maximum and average.
    if (record->Branch()) record->Branch()->GetEffectiveImpedance(r, x, 1.0, false, 0);
    sumX += x;
    sumR += r;
    sumFX += f * x;
    sumFR += f * r;
  }
  stats_.Min = mn;
  stats_.Max = mx;
  stats_.Average = sum / static_cast<double>(branches_.size());
  // With a reactance sum within 1e-7 of zero there is nothing to weight by, and 1e9 is stored in
  // place of a quotient. The resistance below is handled alike.
  stats_.XWeighted = std::abs(sumX) <= 1e-7 ? 1e9 : sumFX / sumX;
  stats_.RWeighted = std::abs(sumR) <= 1e-7 ? 1e9 : sumFR / sumR;
}

double TFlowCycle::SumCycleLoss(bool mw) const {
  double total = 0;
  for (const auto& record : branches_) total += record->CycleLoss(mw);
  return total;
}

// Each bus is listed once, in the order the branches first reach it. The pointers belong to the
// case, not to the caller.
std::vector<TBus*> TFlowCycle::TerminalBuses() const {
  std::vector<TBus*> buses;
  auto add = [&](TBus* bus) {
    if (bus && std::find(buses.begin(), buses.end(), bus) == buses.end()) buses.push_back(bus);
  };
  for (const auto& record : branches_)
    if (record->Branch()) {
      add(record->Branch()->GetFromBus());
      add(record->Branch()->GetToBus());
    }
  return buses;
}

namespace {

// The items are put in text order, not in order of value, so bus 10 comes before bus 2.
std::string JoinSortedAsText(std::vector<std::string> items) {
  std::sort(items.begin(), items.end(),
            [](const std::string& a, const std::string& b) { return AsciiCompareText(a, b) < 0; });
  // Only neighbours are compared, so this relies on the sort above. It also merges different
  // groups that have the same name.
  items.erase(std::unique(items.begin(), items.end(),
                          [](const std::string& a, const std::string& b) { return AsciiSameText(a, b); }),
              items.end());
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ", ";
    text += item;
  }
  return text;
}

}  // namespace

std::string TFlowCycle::BusNumberList() const {
  std::vector<std::string> numbers;
  for (const TBus* bus : TerminalBuses()) numbers.push_back(std::to_string(bus->GetBusNum()));
  return JoinSortedAsText(std::move(numbers));
}

// Groups are first told apart by address, so an area shared by several buses is taken once. Buses
// without a group are passed over.
std::string TFlowCycle::GroupList(bool zones, bool byNumber) const {
  std::vector<const TBusGroup*> groups;
  for (const TBus* bus : TerminalBuses()) {
    const TBusGroup* group = zones ? static_cast<const TBusGroup*>(bus->GetZone())
                                   : static_cast<const TBusGroup*>(bus->GetArea());
    if (group && std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  std::vector<std::string> texts;
  for (const TBusGroup* group : groups) texts.push_back(byNumber ? std::to_string(group->GetNumber()) : group->GetName());
  return JoinSortedAsText(std::move(texts));
}

double TFlowCycle::TapExtreme(bool largest) const {
  // Start values that give way to the first branch's tap in the usual range. They are also the
  // answer for a cycle without branches.
  double value = largest ? -1.0 : 1e8;
  for (const auto& record : branches_)
    if (record->Branch())
      value = largest ? std::max(value, record->Branch()->GetTap()) : std::min(value, record->Branch()->GetTap());
  return value;
}

double TFlowCycle::MaxPercent() const {
  // Starting from zero, the answer is never negative, and it is 0 for a cycle without branches.
  // Each branch is measured against its own rating index.
  double value = 0;
  for (const auto& record : branches_)
    if (TTRLine* b = record->Branch())
      value = std::max(value, b->GetMaxPercentLoading(b->GetLimitRatingIndex(), false));
  return value;
}

bool TFlowCycle::Toggle(std::uint16_t, int, bool, bool, bool& ask, std::u16string& yesCaption,
                        std::u16string& noCaption, const std::string&) {
  ask = false;
  yesCaption.clear();
  noCaption.clear();
  return false;
}

// The class that the filter speaks of decides how it is tested: bus-side classes against the
// buses, AC branches against the branches, the rest against the cycle itself. One match is enough
// for the whole cycle.
bool TFlowCycle::MeetsFilter(const TKyObject* filter, bool flag) const {
  if (filter) {
    const TKyObjectClass* cls = &filter->Class();
    if (const auto* advanced = dynamic_cast<const IKyAdvancedFilter*>(filter))
      if (const TKyObjectClass* own = advanced->FilterObjectClass()) cls = own;
    if (IsBusSideClass(*cls)) {
      // In a closed cycle every bus is the downstream end of exactly one branch, so looking at
      // these buses alone covers them all without testing any twice.
      for (const auto& record : branches_)
        if (const TBus* bus = record->DownstreamBus(); bus && bus->MeetsFilter(filter, flag)) return true;
      return false;
    }
    if (cls->InheritsFrom(TTRLine::StaticClass())) {
      for (const auto& record : branches_)
        if (record->Branch() && record->Branch()->MeetsFilter(filter, flag)) return true;
      return false;
    }
  }
  return TKyObject::MeetsFilter(filter, flag);
}

// One branch that passes is enough, and a cycle without branches does not pass.
bool TFlowCycle::MeetsAreaZoneFilter() const {
  return std::any_of(branches_.begin(), branches_.end(),
                     [](const auto& record) { return record->Branch() && record->Branch()->MeetsAreaZoneFilter(); });
}

// Fills the list anew and answers its size. A null filter takes every branch; a class that is
// neither an AC branch nor bus-side gives an empty list and 0.
int TFlowCycle::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                        std::vector<TKyObject*>& objects) const {
  objects.clear();
  if (cls.InheritsFrom(TTRLine::StaticClass())) {
    for (const auto& record : branches_)
      if (TTRLine* b = record->Branch(); b && (!filter || b->MeetsFilter(filter, true))) objects.push_back(b);
    return static_cast<int>(objects.size());
  }
  if (IsBusSideClass(cls)) {
    int count = 0;
    // The same count is handed from bus to bus, so the objects of all buses gather in one list.
    for (const auto& record : branches_)
      if (const TBus* bus = record->DownstreamBus()) bus->AddLinkedObjectsOfClass(cls, filter, count, objects);
    // The list is cut to the count, so that its size and the answer agree.
    objects.resize(static_cast<std::size_t>(count));
    return count;
  }
  return 0;
}

std::string TFlowCycle::whoAmI(int, int) const { return "Flow Cycle " + BusNumberList(); }

// ---------------------------------------------------------------------------------------
// Cycle lists

void TFlowCycleList::SortByMinFlow() {
  // Largest minimum flow first, so the weakest cycle is at the end, where ReplaceLastByMinFlow
  // drops it. Cycles with equal flow keep the order in which they were found.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return a->MinFlow() > b->MinFlow(); });
  sorted_ = true;
}

// Needs a list already sorted by SortByMinFlow, and keeps it sorted. Adding 4 to 5, 3, 2 drops the
// 2 and gives 5, 4, 3.
void TFlowCycleList::ReplaceLastByMinFlow(std::unique_ptr<TFlowCycle> cycle) {
  if (!items_.empty()) items_.pop_back();
  // Read before the cycle is moved into the list.
  const double flow = cycle->MinFlow();
  auto at = std::find_if(items_.begin(), items_.end(), [flow](const auto& c) { return c->MinFlow() < flow; });
  items_.insert(at, std::move(cycle));
}

// ---------------------------------------------------------------------------------------
// The finder

namespace {

// A flow edge u -> v of the run's threshold: the bus position of v, the branch, and the
// magnitudes that later, higher thresholds test again.
struct TFlowEdge {
  std::int32_t Far = 0;
  TTRLine* Branch = nullptr;
  double AbsNear = 0;  // |flow quantity at u|
  double AbsFar = 0;   // |flow quantity at v|
  double Magnitude = 0;  // min(|at from bus|, |at to bus|)
  // Both ends have to reach the threshold, and a flow equal to it passes.
  bool Passes(double threshold) const { return AbsNear >= threshold && AbsFar >= threshold; }
};

// Serves a single run: the step count, the end state and the used marks are never reset. It refers
// to the case and the control without owning them, so both must outlive it.
class TFlowCycleFinder {
 public:
  TFlowCycleFinder(TPowerSystem& ps, int maxCycles, std::uint8_t cycleType, double threshold,
                   const TFlowCycleSearchControl& control)
      : ps_(ps), maxCycles_(maxCycles), cycleType_(cycleType), threshold_(threshold), control_(control) {}

  // The steps depend on one another: edges are needed for the components, and the component
  // numbers for the search, which follows only edges that stay inside one component.
  TFlowCycleSearchEnd Run(TStronglyConnectedComponentList& components) {
    BuildEdges();
    FindComponents(components);
    // Components of one bus are dropped; the rest are numbered and searched.
    std::erase_if(components, [](const auto& c) { return c->Buses().size() < 2; });
    for (std::size_t k = 0; k < components.size(); ++k) {
      components[k]->SetNumber(static_cast<int>(k) + 1);
      // Buses of dropped components keep 0 here. Numbers start at 1, so such a bus never seems to
      // belong to a searched component.
      for (TBus* bus : components[k]->Buses()) component_[Pos(bus)] = static_cast<std::int32_t>(k) + 1;
    }
    for (auto& component : components) {
      // After a stop the remaining components are not searched and keep empty cycle lists, while
      // cycles already found stay.
      if (end_ != TFlowCycleSearchEnd::Complete) break;
      SearchComponent(*component);
    }
    auto firstMin = [](const TStronglyConnectedComponent& c) {
      // A component without cycles ranks below every other and so goes to the end.
      return c.Cycles().Count() > 0 ? c.Cycles().At(0)->MinFlow() : -std::numeric_limits<double>::infinity();
    };
    std::stable_sort(components.begin(), components.end(),
                     [&](const auto& a, const auto& b) { return firstMin(*a) > firstMin(*b); });
    // The numbers follow the new order. The positions in component_ still hold the old ones, which
    // is harmless only because the search is over.
    for (std::size_t k = 0; k < components.size(); ++k) components[k]->SetNumber(static_cast<int>(k) + 1);
    return end_;
  }

 private:
  std::int32_t Pos(const TBus* bus) const { return bus->GetTableIndex(); }

  void BuildEdges() {
    const int n = ps_.BusCount();
    // One entry more than there are buses, because bus positions run from 1 to n. Entry 0 stays
    // unused in all four vectors.
    buses_.assign(static_cast<std::size_t>(n) + 1, nullptr);
    edges_.assign(static_cast<std::size_t>(n) + 1, {});
    component_.assign(static_cast<std::size_t>(n) + 1, 0);
    onPath_.assign(static_cast<std::size_t>(n) + 1, 0);
    // This loop must finish first, since the next one checks far buses that may have higher
    // positions than the bus at hand.
    for (int i = 1; i <= n; ++i) buses_[static_cast<std::size_t>(i)] = ps_.GetBus(i);
    for (int i = 1; i <= n; ++i) {
      TBus* u = buses_[static_cast<std::size_t>(i)];
      if (!u) continue;
      for (const TConnection& c : u->Connections()) {
        TTRLine* b = c.Kind == KyConnectionACBranch ? c.GetBranch() : nullptr;
        if (!b || !c.FarBus) continue;
        const std::int32_t far = Pos(c.FarBus);
        // A far bus that is not found at its own position in the case would index the wrong
        // entries later, so its connection is passed over.
        if (far < 1 || far > n || buses_[static_cast<std::size_t>(far)] != c.FarBus) continue;
        const double d = FlowQuantity(*b, u, cycleType_);
        const double e = -FlowQuantity(*b, c.FarBus, cycleType_);
        // d leaves u and e arrives at the far bus, so an edge needs d above zero and e not below
        // it. With 0.50 into the branch at u and -0.48 at the far bus, e is 0.48 and the edge runs
        // from u. Seen from the far bus d is -0.48, so a branch never gives edges both ways.
        if (d * e < 0 || d <= 0) continue;
        TFlowEdge edge{far, b, std::abs(d), std::abs(e), 0};
        // Weaker edges are not stored at all. The search can therefore only raise the threshold,
        // never lower it.
        if (!edge.Passes(threshold_)) continue;
        edge.Magnitude = std::min(std::abs(FlowQuantity(*b, b->GetFromBus(), cycleType_)),
                                  std::abs(FlowQuantity(*b, b->GetToBus(), cycleType_)));
        edges_[static_cast<std::size_t>(i)].push_back(edge);
        // -1 means that no recorded cycle has used the branch yet. Entering every edge's branch
        // here gives the search an entry for each one it looks up.
        used_.emplace(b, -1);
      }
    }
  }

  // Tarjan's strongly connected components over the flow edges, with explicit stacks.
  void FindComponents(TStronglyConnectedComponentList& components) {
    // An index of -1 marks a bus not yet visited. With explicit stacks, a long chain of buses
    // cannot exhaust the program's call stack.
    const std::size_t n = buses_.size();
    std::vector<std::int32_t> index(n, -1), low(n, -1);
    std::vector<char> onStack(n, 0);
    std::vector<std::int32_t> stack;
    struct TFrame {
      std::int32_t Bus;
      std::size_t Next;
    };
    std::vector<TFrame> calls;
    std::int32_t counter = 0;
    for (std::size_t root = 1; root < n; ++root) {
      if (!buses_[root] || index[root] != -1) continue;
      auto visit = [&](std::int32_t v) {
        index[static_cast<std::size_t>(v)] = low[static_cast<std::size_t>(v)] = counter++;
        onStack[static_cast<std::size_t>(v)] = 1;
        stack.push_back(v);
        calls.push_back({v, 0});
      };
      visit(static_cast<std::int32_t>(root));
      while (!calls.empty()) {
        TFrame& frame = calls.back();
        const auto u = static_cast<std::size_t>(frame.Bus);
        const std::vector<TFlowEdge>& out = edges_[u];
        if (frame.Next < out.size()) {
          // Next is advanced before the visit, so the bus goes on with its following edge when its
          // frame is on top again.
          const auto v = static_cast<std::size_t>(out[frame.Next++].Far);
          if (index[v] == -1)
            visit(static_cast<std::int32_t>(v));
          else if (onStack[v])
            low[u] = std::min(low[u], index[v]);
          // visit may have moved the frames in memory, so frame must not be touched after it. The
          // loop fetches it anew.
          continue;
        }
        // No bus reached from u leads back to one visited before u, so u and everything above it
        // on the stack form a component. For 1 -> 2 -> 3 -> 1 the indexes are 0, 1, 2 and the last
        // edge brings low down to 0 for all three; only bus 1 matches, and 3, 2 and 1 are taken
        // off together.
        if (low[u] == index[u]) {
          auto component = std::make_unique<TStronglyConnectedComponent>(cycleType_);
          std::int32_t w = 0;
          do {
            w = stack.back();
            stack.pop_back();
            onStack[static_cast<std::size_t>(w)] = 0;
            component->Buses().push_back(buses_[static_cast<std::size_t>(w)]);
          } while (static_cast<std::size_t>(w) != u);
          components.push_back(std::move(component));
        }
        calls.pop_back();
        if (!calls.empty()) {
          const auto parent = static_cast<std::size_t>(calls.back().Bus);
          // Hands the lowest index reached on to the bus the visit came from, which a recursive
          // version would do on return.
          low[parent] = std::min(low[parent], low[u]);
        }
      }
    }
  }

  // Start buses with strong flows come first, so strong cycles tend to be found early and the
  // threshold can rise sooner. The number used here must be the one stored in component_.
  void SearchComponent(TStronglyConnectedComponent& component) {
    const std::int32_t number = component.Number();
    // Strongest outgoing flow inside the component, largest first.
    std::vector<std::pair<double, TBus*>> order;
    for (TBus* bus : component.Buses()) {
      double strongest = 0;
      for (const TFlowEdge& e : edges_[static_cast<std::size_t>(Pos(bus))])
        if (component_[static_cast<std::size_t>(e.Far)] == number) strongest = std::max(strongest, e.Magnitude);
      order.emplace_back(strongest, bus);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; k < order.size(); ++k) component.Buses()[k] = order[k].second;
    // Each component begins at the run's threshold. The raised value carries over from one start
    // bus to the next, but not to another component.
    double tc = threshold_;
    for (TBus* start : component.Buses()) {
      SearchFrom(Pos(start), component, tc);
      if (end_ != TFlowCycleSearchEnd::Complete) return;
    }
  }

  // The simple-path search from a start bus, with an explicit stack of frames: each frame
  // holds its bus's candidate edges (smallest flow first; taken from the end) and whether
  // its first hop is still to be taken.
  void SearchFrom(std::int32_t start, TStronglyConnectedComponent& component, double& tc) {
    struct TFrame {
      std::int32_t Bus;
      std::vector<const TFlowEdge*> Candidates;
      std::size_t Left;
      bool FirstHop;
    };
    std::vector<TFrame> frames;
    // path and pathFrom grow and shrink together: an edge, and the position of the bus it leaves.
    // The pointers stay valid because edges_ is not changed after BuildEdges.
    std::vector<const TFlowEdge*> path;
    std::vector<std::int32_t> pathFrom;
    auto enter = [&](std::int32_t bus, bool firstHop) {
      // A bus already on the path is refused, which keeps the paths simple.
      if (onPath_[static_cast<std::size_t>(bus)]) return false;
      onPath_[static_cast<std::size_t>(bus)] = 1;
      TFrame frame{bus, {}, 0, firstHop};
      const std::int32_t number = component_[static_cast<std::size_t>(bus)];
      // The edges are tested against the threshold as it stands on entry. Frames already open keep
      // the candidates they were given when it was lower.
      for (const TFlowEdge& e : edges_[static_cast<std::size_t>(bus)])
        if (e.Passes(tc) && component_[static_cast<std::size_t>(e.Far)] == number) frame.Candidates.push_back(&e);
      if (frame.Candidates.size() > 1)
        std::stable_sort(frame.Candidates.begin(), frame.Candidates.end(),
                         [](const TFlowEdge* a, const TFlowEdge* b) { return a->Magnitude < b->Magnitude; });
      frame.Left = frame.Candidates.size();
      frames.push_back(std::move(frame));
      return true;
    };
    auto leave = [&] {
      onPath_[static_cast<std::size_t>(frames.back().Bus)] = 0;
      frames.pop_back();
      // The start bus was not reached by an edge, so when its frame goes there is none to take
      // back.
      if (!path.empty()) {
        path.pop_back();
        pathFrom.pop_back();
      }
    };
    if (!enter(start, true)) return;
    while (!frames.empty()) {
      // On a stop all frames are left in turn, which also clears their marks in onPath_.
      if (!Step()) {
        while (!frames.empty()) leave();
        return;
      }
      TFrame& frame = frames.back();
      if (frame.Left == 0) {
        leave();
        continue;
      }
      const TFlowEdge* edge = frame.Candidates[--frame.Left];
      // While the start bus has taken no edge, branches of cycles already recorded are skipped, so
      // that another start does not simply find the same cycle first. The flag falls with the
      // first edge taken.
      if (frame.FirstHop && used_[edge->Branch] >= 0) continue;
      frame.FirstHop = false;
      path.push_back(edge);
      pathFrom.push_back(frame.Bus);
      // Tested before entering, because the start bus is on the path and enter would refuse it.
      // Only the closing edge is then taken back, and the search goes on from the same bus.
      if (edge->Far == start) {
        RecordCycle(component, path, pathFrom, tc);
        for (const TFlowEdge* e : path) used_[e->Branch] = 1;
        path.pop_back();
        pathFrom.pop_back();
      } else if (!enter(edge->Far, false)) {
        // The bus was refused, so the edge just added is withdrawn. Had it been entered, leave
        // would remove the edge later.
        path.pop_back();
        pathFrom.pop_back();
      }
    }
  }

  // Counts one step of the cycle search; false once the search is to stop.
  bool Step() {
    // Counted over the whole run, not per component, and a step back counts as much as a step
    // forward.
    ++steps_;
    // A limit of zero or less means no limit. With 100, the 101st step stops the search.
    if (control_.MaxSteps > 0 && steps_ > control_.MaxSteps) {
      end_ = TFlowCycleSearchEnd::StepLimit;
      return false;
    }
    // The callback is asked only at every 4096th step to keep its cost low, so a search shorter
    // than that never asks it.
    if (control_.Aborted && steps_ % 4096 == 0 && control_.Aborted()) {
      end_ = TFlowCycleSearchEnd::Aborted;
      return false;
    }
    return true;
  }

  void RecordCycle(TStronglyConnectedComponent& component, const std::vector<const TFlowEdge*>& path,
                   const std::vector<std::int32_t>& pathFrom, double& tc) {
    auto cycle = std::make_unique<TFlowCycle>(&component, cycleType_);
    // The path is walked backwards, so the edge that closes the cycle becomes its first branch.
    for (std::size_t k = path.size(); k-- > 0;) {
      TTRLine* b = path[k]->Branch;
      // The edge runs with the flow, so flow entering at the from bus means that the cycle crosses
      // the branch from there.
      const int direction = FlowQuantity(*b, b->GetFromBus(), cycleType_) > 0 ? 1 : -1;
      cycle->AddBranch(b, direction, buses_[static_cast<std::size_t>(pathFrom[k])], path[k]->Magnitude);
    }
    cycle->ComputeStatistics();
    TFlowCycleList& list = component.Cycles();
    // The limit holds for each component, not for the whole case. Until it is reached, cycles are
    // kept in the order found.
    if (list.Count() < maxCycles_) {
      list.Append(std::move(cycle));
      return;
    }
    // Sorting is needed once, when the first cycle beyond the limit arrives; replacements keep the
    // order afterwards.
    if (!list.Sorted()) list.SortByMinFlow();
    if (list.At(list.Count() - 1)->MinFlow() < cycle->MinFlow()) list.ReplaceLastByMinFlow(std::move(cycle));
    // Edges weaker than the weakest kept cycle cannot give a better one, so the threshold rises to
    // it. With a limit of 2 and cycles of 0.3 and 0.5, a third of 0.4 replaces the 0.3, and buses
    // entered from then on offer only edges of at least 0.4.
    tc = list.At(list.Count() - 1)->MinFlow();
  }

  TPowerSystem& ps_;
  int maxCycles_;
  std::uint8_t cycleType_;
  double threshold_;
  const TFlowCycleSearchControl& control_;
  std::vector<TBus*> buses_;
  std::vector<std::vector<TFlowEdge>> edges_;
  // Component number by bus position, 0 for none.
  std::vector<std::int32_t> component_;
  std::vector<char> onPath_;
  // By branch: -1 until a recorded cycle contains it, 1 afterwards. It is kept across start buses.
  std::unordered_map<const TTRLine*, int> used_;
  std::int64_t steps_ = 0;
  TFlowCycleSearchEnd end_ = TFlowCycleSearchEnd::Complete;
};

}  // namespace

TFlowCycleSearchEnd FindFlowCycles(TPowerSystem& ps, int maxCycles, std::uint8_t cycleType,
                                   TStronglyConnectedComponentList& components, double threshold,
                                   const TFlowCycleSearchControl& control) {
  // The list is emptied before the limit is checked, so a caller who asks for no cycles does not
  // keep an earlier result.
  components.clear();
  if (maxCycles < 1) return TFlowCycleSearchEnd::NothingToKeep;
  TFlowCycleFinder finder(ps, maxCycles, cycleType, threshold, control);
  return finder.Run(components);
}

}  // namespace ky
