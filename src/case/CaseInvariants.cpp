/*
 * Gathers the addresses of the objects a case holds into one set, then walks the case's tables,
 * lists and records and reports pointers that are not in that set. Beside this membership test it
 * compares links that must agree from both sides, such as a generator and its bus's chain, or a
 * branch and the connections at its two ends. The set has to be filled before the first check
 * runs, and the findings gather in one list in the order in which the checks met them.
 */
#include "case/CaseInvariants.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "case/CTGSet.h"
#include "case/Direction.h"
#include "case/LimitSet.h"
#include "case/contingency/CTGRecords.h"
#include "case/PowerSystem.h"
#include "case/TimedChanges.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/events/TimedEvent.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/PartPoint.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/TieLine.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/groups/MWTransaction.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Nomogram.h"
#include "network/records/BusDataKey.h"
#include "network/records/ConnStatus.h"
#include "objects/KyLabels.h"

namespace ky {

namespace {

// Serves a single run. The live set is a snapshot taken at the start, and Run moves the findings
// out at the end, so a second look at the case needs a new checker.
class TChecker {
 public:
  explicit TChecker(TPowerSystem& ps) : ps_(ps) {}

  std::vector<std::string> Run() {
    // Has to come first: with the set still empty, the checks would report every non-null
    // reference they test.
    CollectLive();
    CheckTables();
    CheckBranches();
    CheckGroups();
    CheckRecords();
    return std::move(problems_);
  }

 private:
  void Fail(std::string text) { problems_.push_back(std::move(text)); }
  // Null is not live here, while Need lets null pass. A link that must exist, such as a branch's
  // terminal bus, is therefore tested with Live, and an optional one, such as a regulated bus,
  // with Need.
  bool Live(const void* object) const { return object && live_.count(object) != 0; }
  // Records that name objects through their common base are checked by that address.
  void Need(const TKyObject* object, const std::string& what) { Need(static_cast<const void*>(object), what); }
  // Overload resolution prefers a conversion to a base class over one to void, so a pointer whose
  // type derives from TKyObject goes to the overload above and is tested by its base address.
  // Other pointers arrive here with the address they have.
  void Need(const void* object, const std::string& what) {
    if (object && !Live(object)) Fail(what + " names an object the case does not hold");
  }

  // An object is live by its own address and, for the case's objects, by that of their
  // common base (records that name objects through the base are checked by it).
  template <class T>
  void Add(const T* object) {
    // Under multiple inheritance the base part can lie at another address than the whole object,
    // so one address alone would make the same object look dead through the other pointer type. A
    // null entry does no harm, because Live refuses null before it looks in the set.
    live_.insert(object);
    if constexpr (std::is_base_of_v<TKyObject, T>) live_.insert(static_cast<const void*>(static_cast<const TKyObject*>(object)));
  }

  // Whatever is left out here is reported wherever a record names it, so a new kind of object that
  // records can refer to has to be added here too.
  void CollectLive() {
    for (TBus* bus : ps_.Buses()) {
      Add(bus);
      for (TBusLoad* load : bus->Loads()) Add(load);
      for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) Add(shunt);
    }
    // Removed buses and branches count as held, so a record that still names one of them is not
    // reported.
    for (TBus* bus : ps_.RemovedBuses()) Add(bus);
    for (TGen* gen : ps_.Gens()) Add(gen);
    for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) Add(b);
    // The lists of removed branches are numbered 1 and 2, not from 0.
    for (int list = 1; list <= 2; ++list)
      for (TTRLine* b = ps_.FirstRemovedBranch(list); b; b = b->NextBranch()) Add(b);
    for (TDCLine* line : ps_.DCLines()) Add(line);
    for (int i = 0; i < ps_.MTDCCount(); ++i) {
      const TMultiTerminalDC* record = ps_.MTDCRecords().GetItem(i);
      Add(record);
      for (const auto& bus : record->Buses()) Add(bus.get());
      for (const auto& converter : record->Converters()) Add(converter.get());
      for (const auto& line : record->Lines()) Add(line.get());
    }
    for (TArea* area : ps_.Areas()) Add(area);
    for (TZone* zone : ps_.Zones()) Add(zone);
    for (int i = 0; i < ps_.SubstationCount(); ++i) Add(ps_.GetSubstation(i));
    for (int i = 0; i < ps_.SuperAreaCount(); ++i) Add(ps_.GetSuperArea(i));
    for (int i = 0; i < ps_.InterfaceCount(); ++i) Add(ps_.GetInterfaceByIndex(i));
    for (const auto& group : ps_.InjectionGroups()) Add(group.get());
    for (int i = 0; i < ps_.Owners().Count(); ++i) Add(ps_.Owners().GetOwner(i));
    for (int i = 0; i < ps_.BusHubs().Count(); ++i) Add(ps_.BusHubs().GetHub(i));
    for (TMSLine* line = ps_.FirstMSLine(); line; line = line->NextMSLine()) Add(line);
    for (const auto& xf : ps_.ThreeWindingXFs()) Add(xf.get());
    for (const TIsland* island = ps_.FirstIsland(); island; island = island->NextIsland) Add(island);
    for (const auto& device : ps_.FactsDevices()) Add(device.get());
    // Records that may carry labels.
    for (int i = 0; i < ps_.NomogramCount(); ++i) Add(ps_.GetNomogram(i));
    for (int i = 0; i < ps_.DirectionCount(); ++i) Add(ps_.GetDirection(i));
    for (const auto& transaction : ps_.MWTransactions()) Add(transaction.get());
    // Limit sets are counted from 1, unlike the index loops above, which start at 0.
    for (int i = 1; i <= ps_.LimitSetCount(); ++i) Add(ps_.GetLimitSet(i));
    if (ps_.HasCTGSet())
      for (const auto& record : ps_.CTGSet().Records()) Add(record.get());
  }

  void CheckTables() {
    const auto& buses = ps_.Buses();
    for (std::size_t i = 0; i < buses.size(); ++i) {
      const TBus* bus = buses[i];
      const std::string name = "bus " + std::to_string(bus->GetBusNum());
      // Slots are stored from 1: the bus at position 0 of the table must hold table index 1.
      if (bus->GetTableIndex() != static_cast<int>(i) + 1) Fail(name + " has a wrong slot");
      // A decrease is what gets reported; neighbours with equal numbers pass this test.
      if (i > 0 && buses[i - 1]->GetBusNum() > bus->GetBusNum()) Fail(name + " is out of order");
      if (bus->GetCase() != &ps_) Fail(name + " belongs to another case");
      for (const TGen* gen : bus->Generators()) {
        Need(gen, name + "'s generator chain");
        // Live stands before GetBus so that a generator the case no longer holds is reported by
        // the line above and not read through.
        if (Live(gen) && gen->GetBus() != bus) Fail(name + " lists a generator of another bus");
      }
      // Loads and shunts need no membership test, because CollectLive took them from these same
      // bus lists; what remains to test is their link back to the bus.
      for (const TBusLoad* load : bus->Loads())
        if (load->GetBus() != bus) Fail(name + " lists a load of another bus");
      for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
        if (shunt->GetBus() != bus) Fail(name + " lists a switched shunt of another bus");
      for (const TConnection& c : bus->Connections()) {
        Need(c.FarBus, name + "'s connection");
        Need(c.Element, name + "'s connection");
        // A null or dead element ends the work on this connection before the element is used as a
        // branch.
        if (!Live(c.Element)) continue;
        if (const TTRLine* b = c.GetBranch()) {
          // The branch may run either way: at bus 5 with far bus 9, both 5 to 9 and 9 to 5 are
          // accepted.
          const bool ends = (b->GetFromBus() == bus && b->GetToBus() == c.FarBus) ||
                            (b->GetToBus() == bus && b->GetFromBus() == c.FarBus);
          if (!ends) Fail(name + " has a connection whose branch does not join it to its far bus");
        }
      }
      if (bus->GetArea() && !Live(bus->GetArea())) Fail(name + "'s area is gone");
      if (bus->GetZone() && !Live(bus->GetZone())) Fail(name + "'s zone is gone");
      if (bus->GetSubstation() && !Live(bus->GetSubstation()))
        Fail(name + "'s substation is gone");
      // Islands are looked up in the island chain itself and not in the live set.
      if (bus->GetIsland() && !IslandLive(bus->GetIsland())) Fail(name + "'s island is gone");
    }
    const auto& gens = ps_.Gens();
    for (std::size_t i = 0; i < gens.size(); ++i) {
      const TGen* gen = gens[i];
      const std::string name = "generator " + gen->GetID() + " at bus " +
                               std::to_string(gen->GetBusNumber());
      // A generator without a live bus is reported once; its chain, order and regulated bus are
      // then not looked at.
      if (!Live(gen->GetBus())) {
        Fail(name + " stands at a bus the case does not hold");
        continue;
      }
      // The other half of the generator check made in the bus loop: there a chained generator must
      // point to the bus, here a generator of the table must be found in the chain of the bus it
      // points to.
      const auto& chain = gen->GetBus()->Generators();
      if (std::find(chain.begin(), chain.end(), gen) == chain.end())
        Fail(name + " is missing from its bus's chain");
      if (i > 0) {
        const TGen* prev = gens[i - 1];
        // The order is by bus number, then by normalized ID within a bus. The IDs are normalized
        // on both sides, so the comparison does not rest on how an ID was typed.
        if (prev->GetBusNumber() > gen->GetBusNumber() ||
            (prev->GetBusNumber() == gen->GetBusNumber() &&
             NormalizeDeviceID(prev->GetID()) > NormalizeDeviceID(gen->GetID())))
          Fail(name + " is out of order");
      }
      Need(gen->GetRegBus(), name + "'s regulated bus");
    }
    for (TBus* bus : ps_.Buses())
      for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
        Need(shunt->GetRegBus(), "a switched shunt's regulated bus");
    for (const TBus* bus : ps_.SlackBuses()) Need(bus, "the slack bus list");
  }

  // Compares pointers along the chain without reading through the one being asked about, so it can
  // be called with an island that is already gone.
  bool IslandLive(const TIsland* island) const {
    for (const TIsland* i = ps_.FirstIsland(); i; i = i->NextIsland)
      if (i == island) return true;
    return false;
  }

  void CheckBranches() {
    const TTRLine* prev = nullptr;
    // The previous branch is updated in the loop header, so it advances on continue as well;
    // otherwise a branch with a dead terminal would make the next one look wrongly linked. The
    // first branch must have a null back link.
    for (const TTRLine* b = ps_.FirstBranch(); b; prev = b, b = b->NextBranch()) {
      const std::string name = "branch " + std::to_string(b->GetListNumber());
      if (b->PrevBranch() != prev) Fail(name + " has a wrong back link");
      if (!Live(b->GetFromBus()) || !Live(b->GetToBus())) {
        Fail(name + " ends at a bus the case does not hold");
        continue;
      }
      for (const TBus* end : {b->GetFromBus(), b->GetToBus()}) {
        // Exactly one entry is right at either end: a count of 0 means the bus has lost the
        // branch, and 2 means it was entered twice.
        const auto n = std::count_if(end->Connections().begin(), end->Connections().end(),
                                     [b](const TConnection& c) { return c.Element == b; });
        if (n != 1) Fail(name + " is listed " + std::to_string(n) + " times at its terminal");
      }
      // Transformer data is read for transformers only; a null regulated bus is accepted.
      if (b->IsTransformer()) Need(b->XFData()->GetRegBus(), name + "'s regulated bus");
      Need(b->GetMSLine(), name + "'s multi-section line");
      Need(b->GetThreeWindingXF(), name + "'s three-winding transformer");
      for (int end = 0; end < 2; ++end)
        for (const TGen* gen : b->StepUpGenerators(end)) Need(gen, name + "'s step-up list");
    }
    for (const TDCLine* line : ps_.DCLines()) {
      Need(line->GetRectifierBus(), "a DC line's rectifier");
      Need(line->GetInverterBus(), "a DC line's inverter");
    }
    for (TMSLine* line = ps_.FirstMSLine(); line; line = line->NextMSLine()) {
      Need(line->GetFromBus(), "a multi-section line's end");
      Need(line->GetToBus(), "a multi-section line's end");
      // Dummy buses and sections are both numbered from 1 up to and including their count.
      for (int i = 1; i <= line->GetDummyBusCount(); ++i)
        Need(line->GetBus(i), "a multi-section line's dummy bus");
      for (int i = 1; i <= line->GetSectionCount(); ++i) {
        const TTRLine* section = line->GetSection(i);
        Need(section, "a multi-section line's section");
        // Membership is tested from both sides: the line lists the section, and the section must
        // name this same line. The liveness test keeps a dead section from being read.
        if (Live(section) && section->GetMSLine() != line)
          Fail("a multi-section line's section belongs to another line");
      }
    }
    for (const auto& xf : ps_.ThreeWindingXFs())
      for (int w = 0; w < 3; ++w) {
        const TTRLine* winding = xf->GetWinding(w);
        Need(winding, "a three-winding transformer's winding");
        if (Live(winding) && winding->GetThreeWindingXF() != xf.get())
          Fail("a three-winding transformer's winding names another transformer");
      }
  }

  // Checks two things: that the objects in the tie list are live, and that a branch crossing the
  // group's border is in the list. The last argument chooses whether a bus's area or its zone
  // decides the side it is on.
  void CheckTies(TBusGroup& group, const std::string& name, bool areas) {
    for (const auto& tie : group.TieLines()) Need(tie->GetObject(), name + "'s tie list");
    for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) {
      const TBus* from = b->GetFromBus();
      const TBus* to = b->GetToBus();
      // Such a branch was already reported by CheckBranches, so it is passed over without a second
      // message.
      if (!Live(from) || !Live(to)) continue;
      const void* a = areas ? static_cast<const void*>(from->GetArea()) : from->GetZone();
      const void* z = areas ? static_cast<const void*>(to->GetArea()) : to->GetZone();
      // Keeps the branches with exactly one end in the group. A branch from area 1 to area 2 is
      // looked for in the lists of both areas and skipped for area 3. A bus without an area gives
      // null, which counts as being outside.
      if (a == z || (a != &group && z != &group)) continue;
      const bool listed = std::any_of(group.TieLines().begin(), group.TieLines().end(),
                                      [b](const auto& tie) { return tie->GetObject() == b; });
      if (!listed) Fail(name + " misses the tie of branch " + std::to_string(b->GetListNumber()));
    }
  }

  void CheckMembers(TBusGroup& group, const std::string& name) {
    for (const TBus* bus : group.GetBusList()) Need(bus, name + "'s members");
    for (const TGen* gen : group.GenList()) Need(gen, name + "'s generator list");
    for (const TBusLoad* load : group.LoadList()) Need(load, name + "'s load list");
  }

  void CheckGroups() {
    // Has to run before the tie lists are read, or lists not yet brought up to date would be
    // reported as missing ties.
    ps_.EnsureGroupsLinked();
    for (TArea* area : ps_.Areas()) {
      const std::string name = "area " + std::to_string(area->GetNumber());
      CheckMembers(*area, name);
      CheckTies(*area, name, true);
      Need(area->GetSlackBus(), name + "'s slack bus");
    }
    for (TZone* zone : ps_.Zones()) {
      const std::string name = "zone " + std::to_string(zone->GetNumber());
      CheckMembers(*zone, name);
      CheckTies(*zone, name, false);
    }
    for (int i = 0; i < ps_.SubstationCount(); ++i)
      CheckMembers(*ps_.GetSubstation(i), "a substation");
    for (const TIsland* island = ps_.FirstIsland(); island; island = island->NextIsland) {
      Need(island->SlackBus, "an island's slack bus");
      for (const TBus* bus : island->Buses) Need(bus, "an island's member list");
    }
    // Owners and bus hubs are both read through their TPSSubsystem part, whose four lists count
    // from 1.
    auto subsystem = [this](const TPSSubsystem& s, const std::string& name) {
      for (int i = 1; i <= s.BusCount(); ++i) Need(s.GetBus(i), name);
      for (int i = 1; i <= s.LoadCount(); ++i) Need(s.GetLoad(i), name);
      for (int i = 1; i <= s.GenCount(); ++i) Need(s.GetGen(i), name);
      for (int i = 1; i <= s.BranchCount(); ++i) Need(s.GetBranch(i), name);
    };
    for (int i = 0; i < ps_.Owners().Count(); ++i) subsystem(*ps_.Owners().GetOwner(i), "an owner");
    for (int i = 0; i < ps_.BusHubs().Count(); ++i) subsystem(*ps_.BusHubs().GetHub(i), "a bus hub");
    for (const auto& group : ps_.InjectionGroups())
      for (const auto& point : group->Points())
        if (point && !IsUnlinkedPointType(point->GetType()))
          Need(point->GetDevice(), "injection group " + group->GetName() + "'s point");
  }

  void CheckRecords() {
    for (int i = 0; i < ps_.InterfaceCount(); ++i) {
      const TInterface* interface = ps_.GetInterfaceByIndex(i);
      for (const auto& element : interface->Elements()) {
        // An element marked as unlinked is skipped whole, so neither its element nor its other
        // group is tested.
        if (!element || element->GetElementType() == KyIntElemUnlinked) continue;
        Need(element->GetElement(), "interface " + interface->GetName() + "'s element");
        Need(element->GetOtherGroup(), "interface " + interface->GetName() + "'s element");
      }
      for (const TTRLine* b : interface->MonitoredBranches())
        Need(b, "interface " + interface->GetName() + "'s monitored branches");
    }
    for (int i = 0; i < ps_.DirectionCount(); ++i) {
      const TDirection* direction = ps_.GetDirection(i);
      Need(direction->GetSource(), "a direction's source");
      Need(direction->GetSink(), "a direction's sink");
    }
    for (const auto& device : ps_.FactsDevices()) {
      Need(device->GetSendingBus(), "a FACTS device's sending bus");
      Need(device->GetTerminalBus(), "a FACTS device's terminal bus");
      Need(device->GetShuntPart(), "a FACTS device's shunt part");
    }
    TConnStatusList& status = ps_.ConnStatusList();
    for (int i = 0; i < status.Count(); ++i) {
      const TConnStatus* record = status.Get(i);
      Need(record->GetFromBus(), "a connection status record's bus");
      Need(record->GetToBus(), "a connection status record's bus");
      Need(record->GetBranch(), "a connection status record's branch");
    }
    TBusDataKeyList& keys = ps_.BusDataKeys();
    for (int i = 0; i < keys.Count(); ++i) Need(keys.GetKey(i)->GetBus(), "a bus data key");
    for (const TEvent* event = ps_.EventChain(); event; event = event->Next())
      Need(event->Element, "a timed event");
    for (const TTimedValueChange* c = ps_.TimedValueChanges(); c; c = c->Next.get())
      Need(c->Target, "a timed value change");
    // The slack error list, the label manager, the OPF state and the fault solver are optional;
    // where one is null, its check is left out.
    if (const auto* errors = ps_.SlackErrors())
      for (const auto& e : *errors) Need(e.Gen, "the slack error list");
    for (const TDCLine* line : ps_.DCLines())
      for (int end = 0; end < 2; ++end) {
        Need(line->GetMeasuringBus(end), "a DC line's measuring bus");
        Need(line->GetControllingTransformer(end), "a DC line's controlling transformer");
      }
    if (const TKyLabelObjectManager* labels = ps_.LabelManager())
      for (int i = 0; i < labels->Count(); ++i)
        if (const TKyLabelObject* label = labels->GetLabelItem(i))
          Need(label->GetDataObject(), "label " + label->GetLabelText());
    std::vector<const TKyObject*> named;
    if (const IKyCaseOPFState* opf = ps_.GetOPFState()) opf->AddReferencedObjects(named);
    for (const TKyObject* object : named) Need(object, "the OPF's controls or rows");
    // The vector is used again, so it must be emptied here; otherwise dead objects named by the
    // OPF would be reported a second time as the fault solver's.
    named.clear();
    if (const IKyFaultSolver* fault = ps_.GetFaultSolver()) fault->AddReferencedObjects(named);
    for (const TKyObject* object : named) Need(object, "the fault solver's records");
  }

  TPowerSystem& ps_;
  // Holds bare addresses, so objects of unrelated types fit in one set; they serve for comparison
  // and are not read through.
  std::unordered_set<const void*> live_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> CheckCaseInvariants(TPowerSystem& ps) { return TChecker(ps).Run(); }

}  // namespace ky
