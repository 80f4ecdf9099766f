// Turning an EMS record model into case elements: groups, owners and limit groups, buses
// and their devices, branches of every kind with circuit identifiers, interfaces, and the
// consolidation settings a node-breaker model is solved with.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "case/PowerSystem.h"
#include "formats/CaseFormats.h"
#include "case/tools/CaseInformation.h"
#include "formats/BranchMerge.h"
#include "formats/ems/EMSModel.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyLabels.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky::ems {

namespace {

std::string N(std::int64_t value) { return std::to_string(value); }

// Builds one case from one model. A step that makes an element stores it in the Element of the
// record it came from, and later steps reach it through that pointer: an ND record leads a device
// to its bus, an LDAREA record leads a load to its injection group, and LN, XF and ZBR records
// lead an interface segment to its branch. A record whose element was not made yields null through
// BusOf or the casts, and what depends on it is skipped. The model and the case are held by
// reference, so both must outlive the builder.
class TBuilder {
 public:
  TBuilder(TModel& model, TPowerSystem& ownerCase, IKyLogSink* log)
      : m_(model), case_(ownerCase), log_(log), base_(TTesSolutionOptions::getSBase()) {
    // Written as a negated comparison so that a NaN base is replaced too. Powers are divided by
    // base_ from here on, which a zero would turn into infinities.
    if (!(base_ > 0)) base_ = 100;
  }

  // The order is part of the design. Buses reads the Element of ST and CO records and the limit
  // group maps, so Substations, Owners and LimitGroups come first. Shunts, generators, loads and
  // branches find their buses through ND records and so follow Buses. Transactions needs the
  // areas, and Interfaces needs the branches. The result is the number of warnings, not a success
  // flag.
  int Run() {
    Description();
    Areas();
    Transactions();
    Substations();
    Zones();
    Owners();
    LimitGroups();
    Buses();
    Shunts();
    Generators();
    Loads(TKind::AUX, "Reading AUX records to create loads", "AUX", 3, 4, 5, 6);
    Loads(TKind::DCCNV, "Reading DCCNV records to create Loads", "DCCNV", 5, 6, 3, 4);
    // Has to come before the LD loads: they join the group found in the Element of their LDAREA
    // record, and before this step there is none. AUX and DCCNV loads join no group, so they may
    // come earlier.
    InjectionGroups();
    Loads(TKind::LD, "Reading LD records to create loads", "LOAD", 3, 4, 5, 6);
    ZBRs();
    Lines();
    Breakers();
    Transformers();
    // Must wait until Transformers is finished, because CorrectionTable finds a table made earlier
    // by its TAB record number, and this step replaces those numbers.
    NumberCorrectionTables();
    AssignCircuitIDs();
    Interfaces();
    Closing();
    return warnings_;
  }

 private:
  void Log(const std::string& text) {
    LogFormatLine(log_, text);
  }
  void Warn(const std::string& text) {
    // Counted even when no log is listening, since Run returns the count.
    ++warnings_;
    Log(text);
  }
  // Where the record stands: " (the file, line n)", as every line about a record not read
  // names it.
  std::string At(const TRecord& r) const { return " (" + m_.FileName + ", line " + std::to_string(r.Line) + ")"; }
  // "  Warning: For <Kind> record <n>, <Field> = <v>, which is an invalid <Target> record."
  std::string For(std::string_view kind, const TRecord& r, std::string_view field, std::int64_t value,
                  std::string_view target) const {
    return "  Warning: For " + std::string(kind) + " record " + N(r.Number()) + ", " + std::string(field) + " = " +
           N(value) + ", which is an invalid " + std::string(target) + " record." + At(r);
  }
  // The record a pointer names; a positive pointer that names none is warned about.
  TRecord* Ptr(TKind target, std::int64_t value, const std::string& warning) {
    // Zero or a negative value means the field points nowhere, which is normal and gives null
    // without a warning. Callers therefore cannot tell an absent pointer from a bad one by the
    // result alone.
    if (value <= 0) return nullptr;
    // The value is 64 bits wide because callers may pass a pointer plus one. A number beyond the
    // 32-bit range cannot name a record, so it goes straight to the warning instead of being
    // narrowed into some other valid number.
    if (value <= INT32_MAX)
      if (TRecord* r = m_.Find(target, static_cast<std::int32_t>(value))) return r;
    Warn(warning);
    return nullptr;
  }
  TRecord* Ptr(TKind target, const TRecord& r, int field, std::string_view kind, std::string_view name) {
    // The same rule for a pointer read directly from a field of the record. The warning text is
    // built here only on failure, with the target's name taken from KindName.
    const std::int32_t value = r.Int(field);
    if (value <= 0) return nullptr;
    if (TRecord* found = m_.Find(target, value)) return found;
    Warn(For(kind, r, name, value, KindName(target)));
    return nullptr;
  }
  // Does nothing for a null object or a case without a label manager, so callers may pass the
  // result of an add call without testing it first.
  void Label(TKyObject* object, const std::string& text) {
    if (object && case_.LabelManager()) case_.LabelManager()->AddLabelUnchecked(text, object, true);
  }
  // Custom string 0 holds the record's own identifier; Closing gives that column its heading. An
  // object that is not a TKyDataObject is left alone.
  static void Identify(TKyObject* object, const std::string& name) {
    if (auto* data = dynamic_cast<TKyDataObject*>(object)) data->SetCustomText(0, name);
  }

  // ---- Chains from a node ----
  TRecord* KVOf(const TRecord* node) { return node ? m_.Find(TKind::KV, node->Int(3)) : nullptr; }
  // The chain runs from node to KV record by ND field 3, then from KV to station by KV field 3. A
  // null at either link passes through as null, so StationOf can be called with the result of a
  // failed Find.
  TRecord* StationOfKV(const TRecord* kv) { return kv ? m_.Find(TKind::ST, kv->Int(3)) : nullptr; }
  TRecord* StationOf(const TRecord* node) { return StationOfKV(KVOf(node)); }
  std::string StationName(const TRecord* node) {
    const TRecord* station = StationOf(node);
    return station ? station->Text(2) : std::string();
  }
  TBus* BusOf(std::int32_t node) {
    // Null both when the node number names no ND record and when the record exists but Buses made
    // no bus for it. Device steps treat the two cases alike and skip the device.
    const TRecord* r = m_.Find(TKind::ND, node);
    return r ? dynamic_cast<TBus*>(r->Element) : nullptr;
  }
  // A device's label: station, the kind word and the name joined by Joint; the name alone
  // without a station.
  std::string DeviceLabel(const TRecord* node, std::string_view word, const std::string& name, std::string_view joint) {
    // With station ALPHA, word UN, name G1 and joint $ the label is ALPHA$UN$G1. With no station
    // it is just G1, without leading joints.
    const std::string station = StationName(node);
    if (station.empty()) return name;
    return station + std::string(joint) + std::string(word) + std::string(joint) + name;
  }

  // ---- Groups ----

  void Description() {
    Log("Reading NTITLE records to populate the Case Description");
    std::vector<std::string>* lines = case_.CaseInformation().GetCaseDescription();
    if (!lines) return;
    for (const TRecord& r : m_.List(TKind::NTITLE)) lines->push_back(r.Text(1));
  }

  void Areas() {
    Log("Reading AREA records to create Areas");
    TArea* largest = nullptr;
    double sum = 0;
    for (TRecord& r : m_.List(TKind::AREA)) {
      // Areas past the table's capacity are passed over without a warning. Their records keep no
      // area, so transactions that name them are skipped later.
      if (r.Number() <= 0 || case_.AreaCount() >= KyMaxAreas) continue;
      TArea* area = case_.AddArea(nullptr, r.Number(), 0.01, 0, nullptr, 0, r.Text(2));
      if (!area) continue;
      r.Element = area;
      const double interchange = r.Real(3) / 100;
      area->SetUnspecifiedInterchange(interchange);
      sum += interchange;
      // Compared by magnitude, so a large import can be chosen as well as a large export. On a tie
      // the earlier area stays.
      if (!largest || std::fabs(interchange) > std::fabs(largest->GetUnspecifiedInterchange())) largest = area;
      Label(area, r.Text(2));
    }
    // Makes the interchanges add up to zero by putting the whole mismatch on the area with the
    // largest one, where it matters least in proportion. With stored values 3, -1 and -0.5 the sum
    // is 1.5, so the first area becomes 1.5 and the total is 0. This needs the full sum and
    // therefore stands after the loop.
    if (largest) largest->SetUnspecifiedInterchange(largest->GetUnspecifiedInterchange() - sum);
  }

  void Transactions() {
    Log("Reading TR records to create MW Transactions");
    for (const TRecord& r : m_.List(TKind::TR)) {
      const std::int32_t from = r.Int(2), to = r.Int(3);
      // The areas by their AREA record numbers, not by their places in the area table.
      const TRecord* fromRecord = m_.Find(TKind::AREA, from);
      const TRecord* toRecord = m_.Find(TKind::AREA, to);
      TArea* a = fromRecord ? dynamic_cast<TArea*>(fromRecord->Element) : nullptr;
      TArea* b = toRecord ? dynamic_cast<TArea*>(toRecord->Element) : nullptr;
      // A transaction with an unknown area is dropped quietly; only one from an area to itself is
      // warned about below.
      if (!a || !b) continue;
      if (from == to) {
        Warn("  Warning: TR record from " + N(from) + " to " + N(to) + " ignored." + At(r));
        continue;
      }
      std::string name = "1";
      // Finds a free identifier for a second transaction between the same two areas, counting up
      // from 1. The limit on tries keeps the loop finite even if the lookup goes on finding a
      // match.
      for (int tries = 0; tries < 1000 && case_.FindStudyTransaction(a, b, name); ++tries) name = StringClass::IncrementID(name, 1);
      const double amount = r.Real(4) / base_;
      a->AddStudyTransaction(b, name, amount, false);
      // The unspecified part shrinks by what the transaction now specifies. If the first area has
      // 3 unspecified and sends 1, it keeps 2 while the receiver goes from -3 to -2. The amount is
      // subtracted on one side and added on the other, so the zero sum that Areas arranged is
      // kept.
      a->SetUnspecifiedInterchange(a->GetUnspecifiedInterchange() - amount);
      b->SetUnspecifiedInterchange(b->GetUnspecifiedInterchange() + amount);
    }
  }

  void Substations() {
    Log("Reading ST records to create Substations");
    for (TRecord& r : m_.List(TKind::ST)) {
      if (r.Number() <= 0) continue;
      // The record's text serves twice here, and the result goes into Element so that Buses can
      // attach its buses to the substation.
      r.Element = case_.AddSubstation(nullptr, r.Number(), r.Text(2), r.Text(2));
      Label(r.Element, r.Text(2));
    }
  }

  void Zones() {
    Log("Reading DV records to create Zones");
    for (const TRecord& r : m_.List(TKind::DV)) {
      // Unlike areas, zones are not stored in their records: Buses uses the DV record's number
      // directly as the zone number of the bus.
      if (r.Number() <= 0 || case_.ZoneCount() >= KyMaxZones) continue;
      Label(case_.AddZone(nullptr, r.Number(), false, r.Text(2)), r.Text(2));
    }
  }

  void Owners() {
    Log("Reading CO records to create Owners");
    // Owner numbers are held in 16 bits on the bus, hence the upper bound. A CO record outside the
    // range keeps no owner object, and Buses then falls back to setting a number only.
    for (TRecord& r : m_.List(TKind::CO))
      if (r.Number() > 0 && r.Number() <= 32767) r.Element = case_.Owners().FindOrAddOwner(r.Number(), r.Text(2), true);
  }

  void LimitGroups() {
    // The first set is the fallback that GroupOf returns as group 1. It gets plain limits and is
    // disabled, so elements without a monitoring group of their own are not monitored through it.
    if (TLimitSet* first = case_.GetLimitSetByIndex(0)) {
      first->SetPULimits(0.9F, 1.1F);
      first->SetCtgPULimits(0.9F, 1.1F);
      first->SetDisabled(true);
    }
    Log("Reading MONGRP records to create Limit Groups");
    for (const TRecord& r : m_.List(TKind::MONGRP)) {
      // A record without a name would give a set called just M_, shared by all such records, so it
      // is skipped and its number stays out of the map. References to it then end in group 1.
      if (r.Text(2).empty()) continue;
      TLimitSetValues values;
      values.LineCtgRateSet = 2;
      values.InterfaceCtgRateSet = 2;
      if (TLimitSet* set = case_.AddOrUpdateLimitSet("M_" + r.Text(2), values)) set->SetDisabled(!r.Flag(3));
      // The map holds the set's index plus one, because limit groups are numbered from 1 on the
      // elements. A set at index 4 is stored as 5. The M_ and V_ prefixes keep a monitoring group
      // and a voltage limit of the same name apart.
      monitorGroups_[r.Number()] = case_.FindLimitSetIndexByName("M_" + r.Text(2)) + 1;
    }
    Log("Reading VLIM records to create Limit Groups");
    for (const TRecord& r : m_.List(TKind::VLIM)) {
      if (r.Text(2).empty()) continue;
      TLimitSetValues values;
      values.PUHigh = static_cast<float>(r.Real(3, 2.0));
      values.PULow = static_cast<float>(r.Real(4));
      values.CtgPUHigh = static_cast<float>(r.Real(5, 2.0));
      values.CtgPULow = static_cast<float>(r.Real(6));
      case_.AddOrUpdateLimitSet("V_" + r.Text(2), values);
      voltageGroups_[r.Number()] = case_.FindLimitSetIndexByName("V_" + r.Text(2)) + 1;
    }
  }
  // The limit group of a branch or interface: that of the monitoring group its MNL names.
  std::int16_t BranchGroup(const TRecord* mnl) const { return mnl ? GroupOf(monitorGroups_, mnl->Int(2)) : 1; }
  // The limit group made for the record of that number; 1 without one.
  static std::int16_t GroupOf(const std::map<std::int32_t, int>& groups, std::int32_t number) {
    // Both maps are keyed by record number, not by place in the list. A number that is not in the
    // map, including 0, falls back to the first set.
    const auto it = groups.find(number);
    return static_cast<std::int16_t>(it != groups.end() ? it->second : 1);
  }

  // ---- Buses and devices ----

  void Buses() {
    Log("Reading ND, KV, BS, and VL to create Buses. (Monitoring uses MNL and VLIM)");
    for (TRecord& nd : m_.List(TKind::ND)) {
      // The tables reached from one node: BS gives the solved voltage, KV leads to VL for the
      // nominal voltage and to ST for the station, ST leads to DV, and DV leads to AREA and CO.
      // Any link may be missing, in which case the links behind it are null too and the bus is
      // built with the fallback values below.
      TRecord* bs = m_.Find(TKind::BS, nd.Int(4));
      TRecord* kv = KVOf(&nd);
      TRecord* vl = kv ? m_.Find(TKind::VL, kv->Int(4)) : nullptr;
      TRecord* st = StationOfKV(kv);
      TRecord* dv = st ? m_.Find(TKind::DV, st->Int(3)) : nullptr;
      TRecord* area = dv ? m_.Find(TKind::AREA, dv->Int(3)) : nullptr;
      TRecord* co = dv ? m_.Find(TKind::CO, dv->Int(4)) : nullptr;
      const std::int32_t number = nd.Number();
      if (number <= 0 || case_.GetBusByNumber(number)) continue;  // reported with the numbering
      if (case_.BusCount() >= KyMaxBuses) {
        Warn("  Warning: The bus table is full; ND record " + N(number) + " and the rest are not read." + At(nd));
        // Ends this step only. The later steps still run, and devices at nodes without a bus are
        // left out when BusOf returns null.
        return;
      }
      const std::string stName = st ? st->Text(2) : std::string();
      // Station ALPHA, level 138 and node N1 give ALPHA_138_N1. The underscores stay when a part
      // is missing, so the position of each part in the name is fixed.
      const std::string name = stName + "_" + (vl ? vl->Text(2) : std::string()) + "_" + nd.Text(2);
      auto* bus = new TBus(&case_, name, number, area ? area->Number() : 1, dv ? dv->Number() : 1, KyBusTypeLoad,
                           bs ? bs->Real(2, 1) : 1.0, bs ? bs->Real(4) : 0.0, vl ? static_cast<float>(vl->Real(2)) : 0.F, 0, 0);
      if (case_.InsertBus(bus, true) == 0) continue;
      // Fetched again by number so that the rest of the loop works on the bus the case actually
      // holds under that number.
      bus = case_.GetBusByNumber(number);
      if (!bus) continue;
      if (st && st->Element) case_.SetBusSubstation(bus, static_cast<TSubstation*>(st->Element), 0);
      if (co) {
        // The owner the file names takes the bus into its list; a number no owner was made
        // for stays the bus's number only.
        if (auto* owner = static_cast<TOwnerObject*>(co->Element)) {
          owner->TakeBus(bus);
        } else {
          // The clamp stops a large number from wrapping when it is narrowed to 16 bits: 40000
          // becomes 32767 rather than a negative number.
          bus->SetOwnerNumber(static_cast<std::int16_t>(std::clamp(co->Number(), 0, 32767)));
        }
      }
      Identify(bus, nd.Text(2));
      Label(bus, stName.empty() ? nd.Text(2) : stName + "$BS$" + nd.Text(2));
      bus->SetLimitGroup(BusGroup(nd, kv, co));
      // Set last, once the bus is in the case. From here on BusOf finds it, and the device and
      // branch steps can use the node.
      nd.Element = bus;
    }
  }

  // The most specific pointer decides: the node's own MNL, else that of its voltage level, else
  // that of its company. The choice is made on the pointer being positive, not on its being valid.
  // A node with a bad MNL pointer therefore gets a warning and group 1; it does not go on to the
  // KV record.
  std::int16_t BusGroup(const TRecord& nd, const TRecord* kv, const TRecord* co) {
    const TRecord* mnl = nullptr;
    if (nd.Int(5) > 0) {
      mnl = Ptr(TKind::MNL, nd.Int(5), For("ND", nd, "I__MNL_ND", nd.Int(5), "MNL"));
    } else if (kv && kv->Int(5) > 0) {
      mnl = Ptr(TKind::MNL, kv->Int(5),
                "  Warning: For ND record " + N(nd.Number()) + ", for KV record " + N(kv->Number()) +
                    ", I__MNL_KV  = " + N(kv->Int(5)) + ", which is an invalid MNL record.");
    } else if (co && co->Int(3) > 0) {
      mnl = Ptr(TKind::MNL, co->Int(3),
                "  Warning: For ND record " + N(nd.Number()) + ", for KV record " + N(kv ? kv->Number() : 0) +
                    ", for CO record " + N(co->Number()) + ", I__MNL_CO = " + N(co->Int(3)) +
                    ", which is an invalid MNL record.");
    }
    // MNL field 3 names the VLIM record that applies to buses. BranchGroup reads field 2 of the
    // same record for the monitoring group.
    return mnl ? GroupOf(voltageGroups_, mnl->Int(3)) : 1;
  }

  void Shunts() {
    Log("Reading CP records to create Switched Shunts");
    for (TRecord& r : m_.List(TKind::CP)) {
      TBus* bus = BusOf(r.Int(3));
      if (!bus) continue;
      TBus* regulated = bus;
      if (r.Int(4) > 0) {
        const TRecord* node = Ptr(TKind::ND, r, 4, "CP", "REG__ND_CP");
        // The remote node is used only when the regulation flag in field 9 is set and the node has
        // a bus. Otherwise the shunt regulates its own bus. A bad pointer is reported in either
        // case, because Ptr runs before the flag is tested.
        if (node && r.Flag(9) && BusOf(node->Number())) regulated = BusOf(node->Number());
      }
      double low = 0.99, high = 1.0;
      const double setpoint = r.Real(7);
      if (setpoint <= 0.001) {
        regulated->SetVoltPolar(1.0, regulated->GetAngleRad());
      } else {
        // The deviation may be written with either sign, and the minimum keeps the range from
        // closing to a point. A setpoint of 1.02 with a deviation of -0.01 gives 1.01 to 1.03;
        // with 0 it gives 1.0199 to 1.0201.
        const double band = std::max(std::fabs(r.Real(8)), 0.0001);
        low = setpoint - band;
        high = setpoint + band;
      }
      std::array<float, 10> mvar{};
      std::array<std::int16_t, 10> steps{};
      steps.fill(1);
      // The whole capacitor bank is one block of one step, and the other nine blocks have zero
      // Mvar. A bank of 50 on a base of 100 becomes a single block of 0.5, which is also passed as
      // the present output.
      mvar[0] = static_cast<float>(r.Real(5) / base_);
      const std::string id = bus->HasSwitchedShunts() ? bus->GetUniqueSwitchedShuntID("1") : std::string("1");
      auto* shunt = new TSwitchedSHunt(bus, regulated, r.Flag(6) ? 0 : 1, KySSModeDiscrete, 10, static_cast<float>(high),
                                       static_cast<float>(low), mvar[0], mvar, steps, false, id, r.Flag(9) ? 1 : 0, 0, 0, 0);
      shunt->SetAreaNum(bus->GetAreaNum());
      shunt->SetZoneNum(bus->GetZoneNum());
      TSwitchedShuntList(*bus).AddShunt(shunt);
      r.Element = shunt;
      Identify(shunt, r.Text(2));
      const TRecord* node = m_.Find(TKind::ND, r.Int(3));
      const TRecord* kv = KVOf(node);
      const TRecord* vl = kv ? m_.Find(TKind::VL, kv->Int(4)) : nullptr;
      const std::string station = StationName(node);
      Label(shunt, station.empty() ? r.Text(2) : station + "_" + (vl ? vl->Text(2) : std::string()) + "_" + r.Text(2));
    }
  }

  void Generators() {
    Log("Reading UN records to create Generators");
    for (TRecord& r : m_.List(TKind::UN)) {
      TBus* bus = BusOf(r.Int(4));
      if (!bus) continue;
      if (case_.GenCount() >= KyMaxGenerators) {
        Warn("  Warning: The generator table is full; UN record " + N(r.Number()) + " and the rest are not read." + At(r));
        // Leaves the step for good instead of trying the remaining records, so a full table gives
        // one warning and not one for each unit left.
        return;
      }
      TBus* regulated = bus;
      if (r.Int(16) > 0) {
        const TRecord* node = Ptr(TKind::ND, r, 16, "UN", "REG__ND_UN");
        if (node && BusOf(node->Number())) regulated = BusOf(node->Number());
      }
      const double setpoint = r.Real(14);
      // The setpoint becomes the starting voltage of the regulated bus, with the angle kept. A
      // unit without a positive setpoint leaves the voltage as it was. When several units regulate
      // the same bus, the last one with a setpoint decides.
      regulated->SetVoltPolar(setpoint > 0 ? setpoint : regulated->GetVoltPU(), regulated->GetAngleRad());
      const auto pu = [&](int field) { return static_cast<float>(r.Real(field) / base_); };
      auto* gen = new TGen(bus->GetUniqueGenID("1"), bus, regulated, r.Flag(5) ? 0 : 1, pu(10), pu(13), pu(8), pu(11),
                           static_cast<float>(setpoint), pu(9), pu(12));
      const int slot = case_.InsertGen(gen);
      // InsertGen answers with a slot, and a result of 0 or less means the unit was not taken. The
      // pointer is read back from the slot, so nothing below touches a unit that the case does not
      // hold.
      gen = slot > 0 ? case_.GetGen(slot) : nullptr;
      if (!gen) continue;
      BusAddGen(*bus, gen);
      gen->SetAGC(!r.Flag(6));
      gen->SetAVR(!r.Flag(7));
      // The area named by the UN record itself takes precedence over the area of the bus, so a
      // unit can belong to a different area than the node it is connected to.
      if (const TRecord* area = m_.Find(TKind::AREA, r.Int(3))) gen->SetAreaNum(area->Number());
      gen->SetVoltSetpoint(static_cast<float>(setpoint));
      gen->SetParFac(0, static_cast<float>(r.Real(17)));
      bus->SetBusType(KyBusTypeGenerator);
      CapabilityCurve(*gen, r);
      gen->CheckVarLimit();
      r.Element = gen;
      Identify(gen, r.Text(2));
      Label(gen, DeviceLabel(m_.Find(TKind::ND, r.Int(4)), "UN", r.Text(2), "$"));
    }
  }

  // The reactive capability curve of TAB field 15: MW from the table's points, the Mvar
  // limits from the values of the same numbers.
  void CapabilityCurve(TGen& gen, const TRecord& r) {
    if (r.Int(15) <= 0) return;
    const std::vector<TRecord>& tables = m_.List(TKind::TAB);
    const TRecord* table = m_.Find(TKind::TAB, r.Int(15));
    if (!table) return;
    if (!curveAnnounced_) Log("Reading TAB, TABPT, and TABVAL to create Generator Reactive Capability Curves");
    curveAnnounced_ = true;
    // Children takes the parent's place in its list, not its record number. The place comes from
    // subtracting pointers, which is valid because Find returned a pointer into this same list.
    // The result is a half-open range of TABPT places, so first equal to end means a table without
    // points.
    const auto [first, end] = m_.Children(TKind::TAB, static_cast<std::size_t>(table - tables.data()), 3, TKind::TABPT);
    for (std::size_t k = first; k < end; ++k) {
      const TRecord& point = m_.List(TKind::TABPT)[k];
      const TRecord* value = m_.Find(TKind::TABVAL, point.Number());
      if (!value) continue;
      gen.AddCapabilityPoint(static_cast<float>(value->Real(2) / base_), static_cast<float>(value->Real(3) / base_),
                             static_cast<float>(point.Real(2) / base_));
    }
    // A table whose points had no matching TABVAL records leaves the curve switched off, and the
    // limits given to the constructor stay in force.
    gen.SetUseCapCurve(gen.CapabilityPointCount() > 0);
    gen.SetMW(gen.GetGenMW());  // the limits of the curve at the unit's MW
  }

  // Shared by three record kinds that differ in their layout. AUX and LD have the open flag in
  // field 4 and MW and Mvar in 5 and 6, while DCCNV has MW and Mvar in 3 and 4, the node in 5 and
  // the flag in 6. The word goes into the label.
  void Loads(TKind kind, const char* message, std::string_view word, int nodeField, int openField, int mwField,
             int mvarField) {
    Log(message);
    for (TRecord& r : m_.List(kind)) {
      TBus* bus = BusOf(r.Int(nodeField));
      if (!bus) continue;
      auto* load = new TBusLoad(bus->GetUniqueLoadID("1"), r.Flag(openField) ? 0 : 1, bus, bus->GetAreaNum(),
                                bus->GetZoneNum(), static_cast<float>(r.Real(mwField) / base_),
                                static_cast<float>(r.Real(mvarField) / base_), 0, 0, 0, 0, 1, 1);
      load = bus->AddLoad(load, false);
      if (!load) continue;
      r.Element = load;
      Identify(load, r.Text(2));
      Label(load, DeviceLabel(m_.Find(TKind::ND, r.Int(nodeField)), word, r.Text(2), "$"));
      // The remaining lines are for LD records alone. Field 8 of the other kinds is not read as a
      // load area.
      if (kind != TKind::LD || r.Int(8) <= 0) continue;
      const TRecord* area = Ptr(TKind::LDAREA, r, 8, "LD", "I__LDAREA_LD");
      if (auto* group = area ? dynamic_cast<TInjectionGroup*>(area->Element) : nullptr)
        group->AddOrUpdatePoint(load, 1, false, KyPFSpecified, r.Real(7));
    }
  }

  void InjectionGroups() {
    Log("Reading LDAREA records to create Injection Groups");
    for (TRecord& r : m_.List(TKind::LDAREA)) {
      auto group = std::make_unique<TInjectionGroup>(r.Text(2), &case_);
      // The raw pointer is taken before the move below, after which the local group is empty.
      r.Element = group.get();
      case_.AddInjectionGroup(std::move(group));
    }
    case_.SortInjectionGroups();
    // Nesting needs a second pass, because a parent may stand later in the table than its child.
    // By now each LDAREA record has its group in Element, whatever the order.
    for (const TRecord& r : m_.List(TKind::LDAREA)) {
      if (r.Int(3) <= 0) continue;
      const TRecord* parent = Ptr(TKind::LDAREA, r, 3, "LDAREA", "H__LDAREA_LDAREA");
      if (auto* group = parent ? dynamic_cast<TInjectionGroup*>(parent->Element) : nullptr)
        group->AddOrUpdatePoint(static_cast<TPSElement*>(r.Element), 6, false, KyPFSpecified, 1.0);
    }
  }

  // ---- Branches ----

  TTRLine* NewBranch(TRecord& r, int fromField, int toField, bool open, const TRecord* limit, std::uint8_t device,
                     bool consolidate, double rr = 1e-7, double x = 0.00001, double b = 0) {
    TBus* from = BusOf(r.Int(fromField));
    TBus* to = BusOf(r.Int(toField));
    // A branch with an end that has no bus is dropped without a message. The callers test the
    // result, and several look up other pointers first so that bad ones are still reported.
    if (!from || !to) return nullptr;
    TBranchValues values;
    values.R = rr;
    values.X = x;
    values.B = b;
    values.Status = open ? 0 : 1;
    if (limit)
      for (int i = 0; i < 3; ++i) values.Ratings[static_cast<std::size_t>(i)] = static_cast<float>(limit->Real(2 + i) / base_);
    // Circuit "1" is passed for each branch here, parallel ones included. The final identifiers
    // are settled by AssignCircuitIDs once the branches have been read.
    TTRLine* branch = AddOrUpdateBranch(case_, false, from->GetBusNum(), to->GetBusNum(), "1", values, -1, log_);
    if (!branch) return nullptr;
    branch->SetDeviceType(device);
    branch->SetConsolidate(consolidate);
    r.Element = branch;
    return branch;
  }

  // Slots 0 and 2 take the values of the first end, slots 1 and 3 those of the last end. One end
  // alone is enough for the flows to be marked current; the slots of the missing end are then left
  // as they were.
  void Flows(TTRLine& branch, const TRecord* first, const TRecord* last) {
    if (first) {
      branch.SetStoredFlow(0, first->Real(4) / base_);
      branch.SetStoredFlow(2, first->Real(5) / base_);
    }
    if (last) {
      branch.SetStoredFlow(1, last->Real(4) / base_);
      branch.SetStoredFlow(3, last->Real(5) / base_);
    }
    if (first || last) branch.SetFlowsCurrent(true);
  }

  // The limit record's MNL: its monitoring group is the branch's limit group.
  std::int16_t LimitGroupOf(const TRecord* limit, std::string_view kind, std::string_view field) {
    if (!limit || limit->Int(5) <= 0) return 1;
    // An empty kind asks for a silent lookup: a bad MNL number gives group 1 without a warning.
    // Transformers uses this form, lines and ZBRs the reporting one.
    if (kind.empty()) return BranchGroup(m_.Find(TKind::MNL, limit->Int(5)));  // not reported
    return BranchGroup(Ptr(TKind::MNL, *limit, 5, kind, field));
  }

  void ZBRs() {
    Log("Reading ZBR, ZBR2, ZBLIM, and LINE records to create ZBR Branch records. (Monitoring uses MNL and MONGRP)");
    for (TRecord& r : m_.List(TKind::ZBR)) {
      const TRecord* line = Ptr(TKind::LINE, r, 7, "ZBR", "P__LINE_ZBR");
      const TRecord* first = Ptr(TKind::ZBR2, r, 4, "ZBR", "I__ZBR2_ZBR");
      const TRecord* last = Ptr(TKind::ZBR2, r, 8, "ZBR", "Z__ZBR2_ZBR");
      const TRecord* limit = Ptr(TKind::ZBLIM, r, 5, "ZBR", "P__ZBLIM_ZBR");
      TTRLine* branch = NewBranch(r, 2, 3, r.Flag(6), limit, KyBranchDeviceZBR, true);
      // Looked up before the test of the branch, so a bad MNL pointer in the limit record is
      // reported even when the branch itself could not be made.
      const std::int16_t group = LimitGroupOf(limit, "ZBLIM", "I__MNL_ZBLIM");
      if (!branch) continue;
      Flows(*branch, first, last);
      branch->SetLimitGroup(group);
      Identify(branch, r.Text(9));
      Label(branch, DeviceLabel(m_.Find(TKind::ND, r.Int(2)), "C", line ? line->Text(2) : std::string("ZBR"), "$"));
    }
  }

  void Lines() {
    Log("Reading LN, LN2, LNLIM, and LINE records to create Line Branch records. (Monitoring uses MNL and MONGRP)");
    for (TRecord& r : m_.List(TKind::LN)) {
      const TRecord* line = Ptr(TKind::LINE, r, 11, "LN", "P__LINE_LN");
      const TRecord* first = Ptr(TKind::LN2, r, 4, "LN", "I__LN2_LN");
      const TRecord* last = Ptr(TKind::LN2, r, 5, "LN", "Z__LN2_LN");
      // The pointer plus one, in 64 bits: the largest integer a column holds does not wrap.
      const std::int64_t next = static_cast<std::int64_t>(r.Int(6)) + 1;
      // The field holds one less than the record number, so 4 refers to LNLIM record 5. At the top
      // of the range, 2147483647 becomes 2147483648, which Ptr reports as invalid instead of
      // searching for a negative number.
      const TRecord* limit = r.Int(6) > 0 ? Ptr(TKind::LNLIM, next, For("LN", r, "P__LNLIM_LN+1", next, "LNLIM")) : nullptr;
      // Noted before the branch is built, so the resistance is examined even for a line whose ends
      // have no buses. The notes are written out together in Closing.
      notes_.NoteBranchResistance(r.Real(7) / 100, "LN record " + N(r.Number()));
      TTRLine* branch = NewBranch(r, 2, 3, r.Flag(10), limit, KyBranchDeviceLine, false, r.Real(7) / 100,
                                  r.Real(8) / 100, r.Real(9) / 100);
      const std::int16_t group = LimitGroupOf(limit, "LNLIM", "I__MNL_LNLIM");
      if (!branch) continue;
      // A negative reactance marks a series capacitor, but only between buses of practically the
      // same nominal voltage. AssignCircuitIDs relies on this mark to place such a branch ahead of
      // ordinary lines.
      branch->SetIsSeriesCap(r.Real(8) < 0 && branch->GetFromBus() && branch->GetToBus() &&
                             std::fabs(branch->GetFromBus()->GetNomVolt() - branch->GetToBus()->GetNomVolt()) < 0.01);
      Flows(*branch, first, last);
      branch->SetLimitGroup(group);
      Identify(branch, r.Text(12));
      const std::string name = line ? line->Text(2) : std::string("LINE");
      Label(branch, DeviceLabel(m_.Find(TKind::ND, r.Int(2)), "LN", name, "$"));
      // Labelled a second time from the station at the other end, so the line can be found from
      // either side. Other branch kinds get a label from their first node only.
      Label(branch, DeviceLabel(m_.Find(TKind::ND, r.Int(3)), "LN", name, "$"));
    }
  }

  void Breakers() {
    Log("Reading CB and CBTYP to create Breaker and Disconnector Branch records");
    for (TRecord& r : m_.List(TKind::CB)) {
      const TRecord* type = Ptr(TKind::CBTYP, r, 9, "CB", "P__CBTYP_CB");
      TTRLine* branch = NewBranch(r, 3, 4, r.Flag(5), nullptr, KyBranchDeviceBreaker, true);
      if (!branch) continue;
      branch->SetStoredFlow(0, r.Int(8) / base_);
      branch->SetStoredFlow(2, r.Int(7) / base_);
      // A CB record has one pair of flows for the whole device. The far end gets the same values
      // with the opposite sign, as a breaker is treated as having no losses.
      branch->SetStoredFlow(1, -r.Int(8) / base_);
      branch->SetStoredFlow(3, -r.Int(7) / base_);
      branch->SetFlowsCurrent(true);
      branch->SetNormallyOpen(r.Flag(6));
      Identify(branch, r.Text(2));
      if (type) {
        branch->SetCustomText(1, type->Text(2));
        // The branch starts as a breaker and is changed only when its type text lacks CB, compared
        // without regard to case. Types such as "cb1" stay breakers, while a type "DIS" becomes a
        // disconnector. Without a type record it stays a breaker.
        if (AsciiUpperText(type->Text(2)).find("CB") == std::string::npos) branch->SetDeviceType(KyBranchDeviceDisconnector);
      }
      Label(branch, DeviceLabel(m_.Find(TKind::ND, r.Int(3)), type ? type->Text(2) : std::string("CB"), r.Text(2), "$"));
    }
  }

  void Transformers() {
    Log("Reading XF, XF2, XFLIM, PS, and TAPTY records to create Transformer Branches. (Monitoring uses MNL and MONGRP)");
    for (TRecord& r : m_.List(TKind::XF)) {
      const TRecord* first = Ptr(TKind::XF2, r, 24, "XF", "I__XF2_XF");
      const TRecord* last = Ptr(TKind::XF2, r, 25, "XF", "Z__XF2_XF");
      const std::int64_t next = static_cast<std::int64_t>(r.Int(5)) + 1;
      const TRecord* limit = r.Int(5) > 0 ? Ptr(TKind::XFLIM, next, For("XF", r, "P__XFLIM_XF+1", next, "XFLIM")) : nullptr;
      const TRecord* regNode = Ptr(TKind::ND, r, 6, "XF", "REG__ND_XF");
      TBus* regulated = regNode ? BusOf(regNode->Number()) : nullptr;
      TTRLine* branch = NewBranch(r, 3, 4, r.Flag(7), limit, KyBranchDeviceTransformer, false);
      const std::int16_t group = LimitGroupOf(limit, "", "");
      if (!branch) continue;
      branch->SetIsTransformer(true);
      Flows(*branch, first, last);
      branch->SetLimitGroup(group);
      Identify(branch, r.Text(2));
      Label(branch, DeviceLabel(m_.Find(TKind::ND, r.Int(3)), "XF", r.Text(2), "$"));
      // Starts as a fixed transformer with placeholder ranges. The tap and phase-shifter sections
      // below change the type and replace the ranges when the record has such data.
      branch->SetXFType(KyXFTypeFixed);
      branch->SetXFData(std::make_unique<TXFormer>(KyXFTypeFixed, branch, nullptr, 0.51, 1.5, 0.51, 1.5, 0.00625, 0, 0));
      TXFormer& xf = *branch->XFData();
      if (r.Real(15) > 0) xf.SetNominalKVFrom(static_cast<float>(r.Real(15)));
      if (r.Real(16) > 0) xf.SetNominalKVTo(static_cast<float>(r.Real(16)));
      xf.SetFixedTapFrom(1);
      xf.SetFixedTapTo(1);
      // Field 19 points to a phase shifter, and the fixed tap on the second side applies only
      // without one. The position in field 22 is turned into a ratio around 1: position 10 with
      // nominal position 8 and step 0.00625 gives 1.0125.
      if (r.Int(21) > 0 && r.Int(19) < 1)
        if (const TRecord* second = Ptr(TKind::TAPTY, r, 21, "XF", "Z__TAPTY_XF"))
          xf.SetFixedTapTo(static_cast<float>((static_cast<double>(r.Int(22)) - second->Int(3)) * second->Real(5) + 1));
      // Impedances are on the transformer's own base.
      const double ratio = xf.GetImpedanceBaseRatio();
      // R and X are percentages multiplied by the base ratio, while the magnetizing admittance,
      // being an inverse quantity, is divided by it. With a ratio of 2, an R of 0.5 becomes 0.01
      // and a shunt value of 0.1 becomes 0.0005.
      branch->SetR(r.Real(10) / 100 * ratio);
      notes_.NoteBranchResistance(r.Real(10) / 100 * ratio, "XF record " + N(r.Number()));
      branch->SetX(r.Real(11) / 100 * ratio);
      branch->SetMagnetizingAdmittance(r.Real(12) / 100 / ratio, r.Real(13) / 100 / ratio);
      xf.SetTapStep(static_cast<float>(std::fabs(r.Real(14))));
      xf.SetRegBus(regulated);
      xf.SetRegTargetType(0);
      // The regulated range for a voltage-controlling transformer: target plus or minus deviation.
      // A phase shifter replaces it below with a power range.
      xf.SetRegMin(static_cast<float>(r.Real(8) - r.Real(9)));
      xf.SetRegMax(static_cast<float>(r.Real(8) + r.Real(9)));
      xf.SetXFAuto(r.Flag(20) ? 1 : 0);
      if (r.Int(17) > 0 && r.Int(19) == 0)
        if (const TRecord* tap = Ptr(TKind::TAPTY, r, 17, "XF", "I__TAPTY_XF")) {
          // Without a bus to regulate the transformer stays fixed, although the tap step, the
          // range and the correction table are still read.
          if (regulated) branch->SetXFType(KyXFTypeLTC);
          const double s = std::fabs(tap->Real(5));
          const std::int32_t n = tap->Int(3);
          xf.SetTapStep(static_cast<float>(s));
          // Positions are counted from the nominal one and then converted by TapToSystem. With
          // step 0.00625, nominal position 17 and limits 1 and 33, the ratios before conversion
          // are 0.9 and 1.1. The subtraction is done in double so that extreme integers do not
          // overflow.
          xf.SetTapMax(static_cast<float>(xf.TapToSystem(s * (static_cast<double>(tap->Int(4)) - n) + 1, true)));
          xf.SetTapMin(static_cast<float>(xf.TapToSystem(s * (static_cast<double>(tap->Int(2)) - n) + 1, true)));
          if (tap->Int(7) > 0)
            if (const TRecord* table = Ptr(TKind::TAB, *tap, 7, "TAPTY", "IMP__TAB_TAPTY"))
              CorrectionTable(xf, *table, false, s, n);
        }
      // The ratio of the tap's dividend and divisor; a divisor of 0 gives no ratio.
      if (r.Real(18) != 0) {
        branch->SetTap(r.Real(23) / r.Real(18));
      } else if (r.Real(23) != 0) {
        Warn("  Warning: For XF record " + N(r.Number()) + ", the tap divisor is 0; the tap ratio stays 1." + At(r));
      }
      // A phase shifter overrides what was set above: the automatic flag, the regulated range, now
      // in per unit of power, the tap limits and the branch type. This block must therefore stay
      // after the general settings.
      if (r.Int(19) > 0)
        if (const TRecord* ps = Ptr(TKind::PS, r, 19, "XF", "I__PS_XF")) {
          xf.SetXFAuto(ps->Flag(6) ? 1 : 0);
          branch->SetPhase(-ps->Real(2));
          xf.SetRegMin(static_cast<float>((ps->Real(4) - ps->Real(5)) / base_));
          xf.SetRegMax(static_cast<float>((ps->Real(4) + ps->Real(5)) / base_));
          // Provisional limits taken from the PS record itself. They are replaced below when a
          // TAPTY record gives the range.
          xf.SetTapMin(static_cast<float>(ps->Int(7)));
          xf.SetTapMax(static_cast<float>(ps->Int(8)));
          branch->SetXFType(KyXFTypePhase);
          xf.SetRegTargetType(0);
          if (ps->Int(3) > 0)
            if (const TRecord* tap = Ptr(TKind::TAPTY, *ps, 3, "PS", "I__TAPTY_PS")) {
              const double s = std::fabs(tap->Real(5));
              const std::int32_t n = tap->Int(3);
              // The range here is an offset from zero, since a phase shift has no ratio of 1 to
              // start from. With step 0.5, nominal position 17 and positions 1 to 33 it runs from
              // -8 to 8.
              double high = s * (static_cast<double>(tap->Int(4)) - n), low = -s * (static_cast<double>(n) - tap->Int(2));
              // The step has lost its sign, but a table may still list its positions in descending
              // order. The swap keeps the minimum at or below the maximum.
              if (low > high) std::swap(low, high);
              xf.SetTapStep(static_cast<float>(s));
              xf.SetTapMax(static_cast<float>(high));
              xf.SetTapMin(static_cast<float>(low));
              if (tap->Int(6) > 0)
                if (const TRecord* table = Ptr(TKind::TAB, *tap, 6, "TAPTY", "I__TAB_TAPTY"))
                  CorrectionTable(xf, *table, true, s, n);
            }
        }
    }
  }

  // The impedance correction table of TAB record Table (made the first time a transformer
  // names it): for a tap table the system-base tap of each point's position (step S from the
  // nominal position N) with TABVAL field 3 as factor; for a phase-shifter table the
  // position as read with TABVAL field 2.
  void CorrectionTable(TXFormer& xf, const TRecord& table, bool phase, double s, std::int32_t n) {
    const std::int32_t number = table.Number();
    TXFCorrectionList& tables = case_.XFCorrections();
    // Tables are shared by TAB record number. The first transformer to name one decides its
    // contents, including the conversion by its own TapToSystem; later ones receive the table as
    // it stands.
    TXFCorrection* made = tables.FindByNumber(number);
    if (!made) {
      bool& announced = phase ? phaseTablesAnnounced_ : tapTablesAnnounced_;
      if (!announced)
        Log(phase ? "Reading TAB, TABPT, and TABVAL to create Phase Shifter Impedance Correction Tables"
                  : "Reading TAB, TABPT, and TABVAL to create Tap Impedance Correction Tables");
      announced = true;
      std::vector<float> positions, factors;
      const std::vector<TRecord>& all = m_.List(TKind::TAB);
      // The subtraction requires that the reference be an element of the model's own TAB list, as
      // it is when it comes from Ptr. A copy of the record would give a meaningless place.
      const auto [first, end] = m_.Children(TKind::TAB, static_cast<std::size_t>(&table - all.data()), 3, TKind::TABPT);
      for (std::size_t k = first; k < end; ++k) {
        const TRecord& point = m_.List(TKind::TABPT)[k];
        const TRecord* value = m_.Find(TKind::TABVAL, point.Number());
        // A point without a TABVAL record is left out of both vectors, which keeps positions and
        // factors the same length and matched by index.
        if (!value) continue;
        // With step 0.00625 and nominal position 17, point 18 stands for a ratio of 1.00625 before
        // it is converted to the system base.
        positions.push_back(static_cast<float>(phase ? point.Real(2) : xf.TapToSystem(s * (point.Real(2) - n) + 1, true)));
        factors.push_back(static_cast<float>(value->Real(phase ? 2 : 3)));
      }
      auto created = std::make_unique<TXFCorrection>(&case_, table.Text(2), number);
      created->SetPoints(&positions, &factors);
      made = tables.Add(std::move(created));
    }
    xf.SetCorrectionTable(number, made);
  }

  // The tables numbered 1, 2, 3 ... in list order, and every transformer with the new number.
  void NumberCorrectionTables() {
    TXFCorrectionList& tables = case_.XFCorrections();
    // The transformers are updated through the pointer to their table, not through its number, so
    // old and new numbers cannot be confused while they change. Tables with numbers 12, 40 and 7
    // in list order become 1, 2 and 3.
    for (TTRLine* branch = case_.FirstBranch(); branch; branch = branch->NextBranch())
      if (TXFormer* xf = branch->XFData(); xf && xf->GetCorrectionTable())
        xf->SetCorrectionTable(tables.IndexOf(xf->GetCorrectionTable()) + 1, xf->GetCorrectionTable());
    for (int i = 0; i < tables.Count(); ++i) tables.Get(i)->SetNumber(i + 1);
  }

  // Parallel branches between two buses: transformers first, then series capacitors,
  // lines, breakers, disconnectors and ZBRs, numbered 1 .. 9, A ... Z.
  void AssignCircuitIDs() {
    // The connection lists read below are built here, so this has to run after the last branch has
    // been added.
    case_.CreateBusConnections();
    const auto rank = [](TTRLine* branch) {
      switch (branch->GetStoredDeviceType()) {
        case KyBranchDeviceTransformer: return 1;
        case KyBranchDeviceSeriesCap: return 2;
        case KyBranchDeviceLine: return branch->IsSeriesCap() ? 2 : 3;
        case KyBranchDeviceBreaker: return 4;
        case KyBranchDeviceDisconnector: return 5;
        case KyBranchDeviceZBR: return 6;
        default: return 7;
      }
    };
    const auto number = [&](std::vector<TTRLine*>& run) {
      if (run.size() >= 2) {
        std::stable_sort(run.begin(), run.end(), [&](TTRLine* a, TTRLine* b) { return rank(a) < rank(b); });
        std::string id = "1";
        for (TTRLine* branch : run) {
          branch->SetCircuit(id);
          id = StringClass::IncrementID(id, 1);
        }
      }
      run.clear();
    };
    for (const TBus* bus : case_.Buses()) {
      // Groups the connections of one bus by the bus at the far end. The map is ordered by
      // address, which does not affect the result because each run is numbered on its own,
      // starting again from 1.
      std::map<const TBus*, std::vector<TTRLine*>> runs;
      for (const TConnection& connection : bus->Connections())
        if (TTRLine* branch = connection.GetBranch()) runs[connection.FarBus].push_back(branch);
      for (auto& [far, run] : runs) number(run);
    }
    // Blanks around the identifiers are removed from single branches too, which the numbering
    // above skips.
    for (TTRLine* branch = case_.FirstBranch(); branch; branch = branch->NextBranch())
      branch->SetCircuit(std::string(TrimBlankView(branch->GetCircuit())));
  }

  void Interfaces() {
    Log("Reading INTRFC, XFSEG, LNSEG, and ZBRSEG to create Interface records");
    const std::vector<TRecord>& list = m_.List(TKind::INTRFC);
    for (std::size_t p = 0; p < list.size(); ++p) {
      const TRecord& r = list[p];
      // INTRFC records with the same name share one interface. A later one adds its segments to
      // the first, and its own limit and MNL pointer are not read.
      TInterface* interface = case_.FindInterfaceByName(r.Text(2));
      if (!interface) {
        std::array<float, 8> limits{};
        limits[0] = limits[1] = limits[2] = static_cast<float>(r.Real(7) / base_);
        auto made = std::make_unique<TInterface>(&case_, static_cast<std::int32_t>(p), r.Text(2), limits);
        if (r.Int(6) > 0)
          if (const TRecord* mnl = Ptr(TKind::MNL, r, 6, "INTRFC", "I__MNL_INTRFC")) made->SetLimitGroup(BranchGroup(mnl));
        interface = case_.AddInterface(std::move(made));
      }
      if (!interface) continue;
      // The three segment kinds differ just in tables, field and wording, so one loop serves them
      // all. A row gives the tables to follow, the INTRFC field that leads to the segments, and
      // the names used in warnings.
      const struct {
        TKind Segment, End, Branch;
        int Field;
        const char* SegmentName;
        const char* EndPointer;
        const char* EndName;
        const char* BranchPointer;
        const char* BranchName;
      } kinds[] = {{TKind::LNSEG, TKind::LN2, TKind::LN, 3, "LNSEG", "I__LN2_SEG", "LN2", "I__LN_LN2", "LN"},
                   {TKind::XFSEG, TKind::XF2, TKind::XF, 4, "XFSEG", "I__XF2_SEG", "XF2", "I__XF_XF2", "XF"},
                   {TKind::ZBRSEG, TKind::ZBR2, TKind::ZBR, 5, "ZBRSEG", "I__ZBR2_SEG", "ZBR2", "I__ZBR_ZBR2", "ZBR"}};
      for (const auto& k : kinds) {
        const auto [first, end] = m_.Children(TKind::INTRFC, p, k.Field, k.Segment);
        for (std::size_t i = first; i < end; ++i) {
          const TRecord& segment = m_.List(k.Segment)[i];
          const std::string where = "  Warning: In INTRFC record " + N(r.Number()) + ", for " + k.SegmentName + " record " +
                                    N(segment.Number()) + ", ";
          // A segment reaches its branch in two hops: field 2 names a line, transformer or ZBR end
          // record, and field 2 of that record names the branch. Either hop may fail with its own
          // warning, which spells out the path followed so far.
          const TRecord* endRecord = Ptr(k.End, segment.Int(2), where + k.EndPointer + " = " + N(segment.Int(2)) +
                                                                     ", which is an invalid " + k.EndName + " record.");
          if (!endRecord) continue;
          const TRecord* owner = Ptr(k.Branch, endRecord->Int(2),
                                     where + "for " + k.EndName + " record " + N(endRecord->Number()) + ", " +
                                         k.BranchPointer + " = " + N(endRecord->Int(2)) + ", which is an invalid " +
                                         k.BranchName + " record.");
          auto* branch = owner ? dynamic_cast<TTRLine*>(owner->Element) : nullptr;
          // No warning here: the branch record exists, but no branch was made from it, for example
          // because one of its nodes has no bus.
          if (!branch) continue;
          const bool endFlag = endRecord->Flag(3);
          interface->AddElement(0, branch, nullptr, !endFlag, true, segment.Flag(3) == endFlag ? 1.F : -1.F);
        }
      }
    }
  }

  void Closing() {
    // Written once, at the end, because lines and transformers add to the notes while they are
    // read.
    notes_.Write(log_, m_.FileName);
    // The custom strings carry the model's identifiers.
    const int kind = KyCustomFieldKindIndex(KyFieldTypeCustomString);
    for (const TKyObjectClass* type : {static_cast<const TKyObjectClass*>(&TBus::StaticClass()),
                                       static_cast<const TKyObjectClass*>(&TGen::StaticClass()),
                                       static_cast<const TKyObjectClass*>(&TBusLoad::StaticClass()),
                                       static_cast<const TKyObjectClass*>(&TSwitchedSHunt::StaticClass()),
                                       static_cast<const TKyObjectClass*>(&TTRLine::StaticClass())}) {
      TCustomFieldDescription* entry = KyCustomFieldDescriptionList().GetOrCreateEntry(type);
      TCustomFieldTypeDescription* strings = entry ? entry->GetOrCreateKindDescription(kind) : nullptr;
      if (!strings) continue;
      // Names the column that Identify fills. Branches get a second name for string 1, where
      // Breakers stores the type text of a CB record.
      strings->SetName(0, u"EMS ID");
      if (type == &TTRLine::StaticClass()) strings->SetName(1, u"EMS CBTyp");
    }
    // These are static options of the solution, not fields of this case. Breakers and ZBRs were
    // marked for consolidation when they were made, and this setting turns its use on.
    TTesSolutionOptions::setSEOUseConsolidation(true);
    std::string message;
    TTesSolutionOptions::setSEORemoteRegVarAlloc(1, message);
  }

  TModel& m_;
  TPowerSystem& case_;
  IKyLogSink* log_;
  // The system base by which powers from the records are divided; above zero once the constructor
  // has run.
  double base_;
  int warnings_ = 0;
  TReadValueNotes notes_;
  // Set when the matching message has been logged, so it appears once however many tables are
  // read, and not at all when none is.
  bool curveAnnounced_ = false, tapTablesAnnounced_ = false, phaseTablesAnnounced_ = false;
  // From MONGRP and VLIM record numbers to limit group numbers counted from 1. LimitGroups fills
  // both maps before the first bus or branch asks for its group.
  std::map<std::int32_t, int> monitorGroups_;
  std::map<std::int32_t, int> voltageGroups_;
};

}  // namespace

// Uses a temporary builder, so the counters, notes and maps start empty for each call. What lasts
// is the filled case, the Element pointers in this model's records and the solution options set in
// Closing.
int TModel::BuildCase(TPowerSystem& ownerCase, IKyLogSink* log) { return TBuilder(*this, ownerCase, log).Run(); }

}  // namespace ky::ems
