/*
 * Takes a snapshot of a power system case's present values, keeps it as the process's one base
 * case, and serves base and difference totals from it. Constructing the snapshot switches the case
 * to the present view, copies values object by object into records, then links each live object it
 * can match to its record by raw pointer. Matching follows the key kind (number, name with nominal
 * kV, or label) and is repeated when the key kind changes or another case is opened. Since live
 * objects point into the snapshot, it must be detached before either side is destroyed. Below that
 * come the functions that replace, clear and view the base case, and the totals used both at
 * capture and for the present view.
 */
#include "case/basecase/BaseCase.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <unordered_map>

#include "case/basecase/BaseCaseRecordTypes.h"
#include "case/PowerSystem.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "network/BCKeptValues.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Nomogram.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationClock.h"
#include "options/SimulationOptions.h"
#include "foundation/CaptionLookup.h"
#include "network/branches/BranchLineShunts.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The pointer is a function-local static, so it is created on first use and holds null until a
// base case is set. It is returned by reference so that callers can reset or replace the owner
// itself.
std::unique_ptr<TPSBaseCase>& StoredBaseCase() {
  static std::unique_ptr<TPSBaseCase> baseCase;
  return baseCase;
}

// Zero stands for a variable name the field table does not know. KeepFields and PresentText both
// test for it before reading.
std::uint16_t FieldOf(std::string_view variable) {
  const std::optional<std::uint16_t> id = FindFieldTypeByVariableName(variable);
  return id ? *id : 0;
}

// The value of a field in the present view (whatever the case's display mode).
double PresentValue(const TKyObject& object, std::uint16_t field, int location) {
  // The call needs somewhere to report validity, but the flag is not looked at: the number that
  // comes back is kept as it is.
  bool valid = false;
  return static_cast<double>(object.SGGetValue(field, location, 0, valid));
}

// A field a group record keeps: its variable name, location and whether it is a power value.
struct TKeptField {
  // Points at a string literal in the tables below, so nothing has to own or free it.
  const char* Variable;
  int Location;
  // When true, KeepFields divides the shown value by the display power base before storing it, and
  // the flag is stored along with the value.
  bool Scaled;
};

// The totals every bus group (area, zone, substation) keeps.
constexpr TKeptField kBusGroupFields[] = {
    {"BGLoadMW", 0, true},          {"BGLoadMVR", 0, true},         {"BGGenMW", 0, true},
    {"BGGenMVR", 0, true},          {"BGShuntMW", 0, true},         {"BGShuntMW", 1, true},
    {"BGShuntMW", 2, true},         {"BGShuntMW", 3, true},         {"BGShuntMVR", 0, true},
    {"BGShuntMVR", 1, true},        {"BGShuntMVR", 2, true},        {"BGShuntMVR", 3, true},
    {"BGIntMW", 0, true},           {"BGIntMVR", 0, true},          {"BGLossMW", 0, true},
    {"BGLossMVR", 0, true},         {"BGGenAGCRangeUp", 0, true},   {"BGGenAGCRangeDown", 0, true},
    {"BGGenMVRRangeUp", 0, true},   {"BGGenMVRRangeDown", 0, true}, {"BGLambdaAvg", 0, false},
    {"BGLambdaSD", 0, false},       {"BGLambdaMax", 0, false},      {"BGLambdaMin", 0, false},
    {"BGMinNominalKV", 0, false},   {"BGMaxNominalKV", 0, false},   {"BGMinPUVolt", 0, false},
    {"BGMaxPUVolt", 0, false},      {"BGAVGPUVolt", 0, false},      {"BGMinVoltDeg", 0, false},
    {"BGMaxVoltDeg", 0, false},     {"BGAvgVoltDeg", 0, false},     {"BGMinVoltRad", 0, false},
    {"BGMaxVoltRad", 0, false},     {"BGMAvgVoltRad", 0, false},    {"sgBGNDeadBus", 0, false},
    {"BGMinGenericSensP", 0, false}, {"BGMaxGenericSensP", 0, false},
    {"BGAvgGenericSensP", 0, false}, {"BGMinGenericSensQ", 0, false},
    {"BGMaxGenericSensQ", 0, false}, {"BGAVGGenericSensQ", 0, false}};
// What areas keep besides.
constexpr TKeptField kAreaFields[] = {{"BGTotSchedMW", 0, true}, {"BGACE", 0, true},
                                      {"BGLambda", 0, false},     {"BGHourCost", 0, false},
                                      {"AreaUnSpecifiedStudyMW", 0, true}};
// The marginal prices of the OPF reserve constraints that areas and zones keep.
constexpr TKeptField kReservePriceFields[] = {
    {"OPFBGOReserveMargPrice", 0, false},     {"OPFBGRReserveMargPriceUp", 0, false},
    {"OPFBGRReserveMargPriceDown", 0, false}, {"OPFBGCReserveMargPrice", 0, false},
    {"OPFBGSpinPercentReservePrice", 0, false}};
// What nomograms keep: the flows of their two interfaces.
constexpr TKeptField kNomogramFields[] = {{"FGMW", 0, false}, {"FGMW", 1, false}};
// What study transactions keep.
constexpr TKeptField kStudyTransFields[] = {{"MWTRSched", 0, true},       {"MWTRMaxMW", 0, true},
                                           {"MWTRMinMW", 0, true},       {"MWTRExportTransmissionCharge", 0, false},
                                           {"MWTRImportTransmissionCharge", 0, false}};
// What super areas keep.
constexpr TKeptField kSuperAreaFields[] = {
    {"BGLoadMW", 0, true},   {"BGLoadMVR", 0, true},  {"BGGenMW", 0, true},
    {"BGGenMVR", 0, true},   {"BGShuntMW", 0, true},  {"BGShuntMVR", 0, true},
    {"BGIntMW", 0, true},    {"BGIntMVR", 0, true},   {"BGLossMW", 0, true},
    {"BGLossMVR", 0, true},  {"BGTotSchedMW", 0, true}, {"BGACE", 0, true},
    {"BGLambda", 0, false},  {"BGLambdaAvg", 0, false}, {"BGLambdaSD", 0, false},
    {"BGLambdaMax", 0, false}, {"BGLambdaMin", 0, false}};

// What interfaces keep for their records' own fields.
constexpr TKeptField kInterfaceFields[] = {
    {"FGMW", 0, true},   {"FGPercent", 0, false}, {"FGLimA", 0, true}, {"FGLimA", 1, true},
    {"FGLimA", 2, true}, {"FGLimA", 3, true},     {"FGLimA", 4, true}, {"FGLimA", 5, true},
    {"FGLimA", 6, true}, {"FGLimA", 7, true}};

// Reads each listed field through the generic field access and appends it to the record. Power
// values are stored relative to the display base: with a base of 100, a shown 250 is kept as 2.5,
// while a price or voltage is kept unchanged. The array size is deduced from the table, so a table
// can grow without touching the calls.
template <std::size_t N>
void KeepFields(TBCKeptValues& record, const TKyObject& group, const TKeptField (&fields)[N]) {
  const double sb = GetDisplaySBase();
  for (const TKeptField& f : fields) {
    const std::uint16_t id = FieldOf(f.Variable);
    // Unknown names are left out, so a record can hold fewer values than its table has rows.
    // Entries have to be found by field id and location, not by position.
    if (id == 0) continue;
    double v = PresentValue(group, id, f.Location);
    // A display base of zero would make the division meaningless, so the value is stored as 0
    // instead.
    if (f.Scaled) v = sb != 0 ? v / sb : 0.0;
    record.KeptValues.push_back({id, f.Location, v, f.Scaled});
  }
}

// The caller owns the new record. Kinds that are matched by name or by order, such as super areas,
// nomograms and interfaces, pass 0 as the number. The callers pass string literals for the missing
// text, so it outlives the record.
std::unique_ptr<TBCKeptValues> NewKept(std::int32_t number, std::string name,
                                       const char* missing) {
  auto record = std::make_unique<TBCKeptValues>();
  record->Number = number;
  record->Name = std::move(name);
  record->MissingText = missing;
  return record;
}

// The text of a field in the present view (the case is in Present mode during a capture).
std::string PresentText(const TKyObject& object, std::string_view variable, int location = 0) {
  const std::uint16_t id = FieldOf(variable);
  return id == 0 ? std::string() : TrimCopy(object.SGGetField(id, location, 0, 0));
}

// Fills a bus record from the live bus and adds up its switched shunts. It reads fields through
// the present view, so the case has to be in Present mode, which the constructor arranges before
// Capture runs.
void CaptureBus(TBCBus& r, const TBus& bus, TKyLabelObjectManager* labels) {
  const double sb = GetDisplaySBase();
  r.BusNum = bus.GetBusNum();
  r.Name = bus.GetName();
  r.NomVolt = bus.GetNomVolt();
  r.AreaNum = bus.GetAreaNum();
  r.AreaName = PresentText(bus, "AreaName");
  r.ZoneNum = bus.GetZoneNum();
  r.ZoneName = PresentText(bus, "ZoneName");
  r.OwnerNum = bus.GetOwnerNum();
  r.OwnerName = PresentText(bus, "OwnerName");
  r.Connected = bus.IsConnected();
  // The second argument picks the kind of device asked about: 1 for generators, 2 for loads, 3 for
  // shunts.
  r.HasOnlineGen = bus.IsOnlineOf(0, 1);
  r.HasClosedLoad = bus.IsOnlineOf(0, 2);
  r.HasInServiceShunt = bus.IsOnlineOf(0, 3);
  r.VoltPU = bus.GetVoltPU();
  r.Angle = bus.GetAngleRad();
  r.GenericSensP = bus.GetGenericSensP();
  r.GenericSensQ = bus.GetGenericSensQV();
  r.LossSensMW = bus.GetLossSensMW();
  r.LossSensMvar = bus.GetLossSensMvar();
  // The first argument picks the G part (1) or the B part (2). The second chooses between the
  // actual value (false) and the nominal one (true).
  r.ShuntGActual = bus.GetShuntPower(1, false);
  r.ShuntBActual = bus.GetShuntPower(2, false);
  r.ShuntGNominal = bus.GetShuntPower(1, true);
  r.ShuntBNominal = bus.GetShuntPower(2, true);
  // The loop below accumulates into these fields, so they start from zero. A bus without switched
  // shunts keeps the zeros.
  r.SwitchedMvar = r.SwitchedMW = r.SwitchedNominalMvar = r.SwitchedNominalMW = 0;
  r.SwitchedMaxMvar = r.SwitchedMinMvar = 0;
  for (const TSwitchedSHunt* s : bus.SwitchedShunts()) {
    r.SwitchedMvar += s->GetActualMvar();
    r.SwitchedMW += s->GetActualMW();
    r.SwitchedNominalMvar += s->GetNominalMvar();
    r.SwitchedNominalMW += s->GetNominalMW();
    r.SwitchedMaxMvar += s->GetMaxMvar(false);
    r.SwitchedMinMvar += s->GetMinMvar(false);
  }
  r.MCMW = bus.GetMCMW();
  r.MCMvar = bus.GetMCMvar();
  r.MCVolt = bus.GetMCVolt();
  r.MWMCEnergy = static_cast<float>(PresentValue(bus, FieldOf("BusMWMCEnergy"), 0));
  r.MWMCCongestion = static_cast<float>(PresentValue(bus, FieldOf("BusMWMCCongestion"), 0));
  r.MWMCLosses = static_cast<float>(PresentValue(bus, FieldOf("BusMWMCLosses"), 0));
  r.MvarMCCongestion = static_cast<float>(PresentValue(bus, FieldOf("BusMvarMCCongestion"), 0));
  r.MvarMCLosses = static_cast<float>(PresentValue(bus, FieldOf("BusMvarMCLosses"), 0));
  r.Frequency = PresentValue(bus, FieldOf("Frequency"), 0);
  // The line flows come back in display units and are brought to the same per-base form as the
  // scaled fields in KeepFields, with 0 when the base is zero.
  r.LineMW = sb != 0 ? PresentValue(bus, FieldOf("LineMW"), 0) / sb : 0.0;
  r.LineMvar = sb != 0 ? PresentValue(bus, FieldOf("LineMVR"), 0) / sb : 0.0;
  r.CopyUserData(bus, labels);
}

// The area and zone of a device (numbers and names), as the device shows them now.
template <class Record>
void CaptureDeviceGroups(Record& r, const TPSShuntObject& device) {
  r.AreaNum = static_cast<std::int32_t>(PresentValue(device, KyFieldAreaNum, 0));
  r.ZoneNum = static_cast<std::int32_t>(PresentValue(device, KyFieldZoneNum, 0));
  r.AreaName = PresentText(device, "AreaName");
  r.ZoneName = PresentText(device, "ZoneName");
}

// Loads are stored one record per device. Area and zone come from the load's own fields, which
// need not be read from the bus record.
void CaptureLoad(TBCBusLoad& r, const TBusLoad& load, TKyLabelObjectManager* labels) {
  // Power is read under the solution method in force at capture. The stored numbers do not follow
  // if that option is changed later.
  const bool dc = TPowerSystem::UseDCApprox();
  CaptureDeviceGroups(r, load);
  r.MW = load.GetPowerOf(0, 1, dc);
  r.Mvar = load.GetPowerOf(0, 2, dc);
  for (int i = 0; i < 6; ++i) r.Parts[i] = static_cast<float>(load.GetPartOf(0, i));
  // A load without a reserve offer takes the default values, so Reserve is filled in either case
  // and readers need no null test.
  r.Reserve = load.GetReserveOffer() ? *load.GetReserveOffer() : KyReserveValuesWithoutRecord();
  r.CopyUserData(load, labels);
}

// Keeps both what the shunt delivers and the control settings that led to it, so that each can be
// compared with the present case.
void CaptureShunt(TBCSwitchedSHunt& r, const TSwitchedSHunt& s, TKyLabelObjectManager* labels) {
  CaptureDeviceGroups(r, s);
  r.NominalMvar = s.GetNominalMvar();
  r.NominalMW = s.GetNominalMW();
  r.ActualMvar = s.GetActualMvar();
  r.ActualMW = s.GetActualMW();
  // Two separate facts are kept: Online is the answer of IsOnline, while Closed looks only at the
  // shunt's own status byte being 1.
  r.Online = s.IsOnline(0);
  r.Closed = s.GetStatusByte() == 1;
  r.ControlMode = s.GetControlMode();
  r.VHigh = s.GetVHigh();
  r.VLow = s.GetVLow();
  r.RegulatedValue = s.GetRegulatedValue();
  // The limits are asked for with the same argument as in CaptureBus, so the limits summed there
  // correspond to the ones held in these records.
  r.MaxMvar = s.GetMaxMvar(false);
  r.MinMvar = s.GetMinMvar(false);
  r.Regulates = s.GetRegulates();
  r.Wind = s.GetWind();
  r.UseContinuousElement = s.GetUseContinuousElement();
  r.FullCapacitySwitch = s.GetFullCapacitySwitch();
  r.Desired = {s.GetDesiredValue(0), s.GetDesiredValue(1)};
  r.ContinuousMin = s.GetContinuousMin();
  r.ContinuousMax = s.GetContinuousMax();
  r.CopyUserData(s, labels);
}

// Copies the output, limits, costs and reserve of one generator. ResetPresentToBaseCase later
// writes MW, Mvar and VoltSet back from this record, and does so only where Online is true.
void CaptureGen(TBCGen& r, const TGen& gen, TKyLabelObjectManager* labels) {
  CaptureDeviceGroups(r, gen);
  r.Online = gen.IsOnline(false);
  r.MW = static_cast<float>(gen.GetMWOf(0));
  r.MWMax = gen.GetMWMax();
  r.MWMin = gen.GetMWMin();
  r.MWOrgMax = gen.GetOrgMWMax();
  r.MWOrgMin = gen.GetOrgMWMin();
  r.Mvar = static_cast<float>(gen.GetMvarOf(0));
  r.MvarMax = gen.GetMvarMax();
  r.MvarMin = gen.GetMvarMin();
  r.VoltSet = gen.GetVoltSetpoint();
  r.Cost = {gen.GetCostOf(0, false), gen.GetCostOf(0, true)};
  // The incremental cost depends on the operating point, so the present output is passed in and
  // the stored cost belongs to that output.
  r.IncrementalCost = gen.GetIncrementalCost(true, false, true, false, false, gen.GetMW(false));
  r.LossSensitivity = gen.GetLossSensitivity();
  r.Reserve = gen.GetReserveOffer() ? *gen.GetReserveOffer() : KyReserveValuesWithoutRecord();
  // Unit commitment data is stored only when some of it differs from the defaults. A null UC
  // pointer in the record therefore means there is nothing but defaults to show.
  if (const TGenUC* uc = gen.GetUC(); uc && !uc->IsAllDefault()) {
    r.UC = std::make_unique<TBCGenUC>();
    // The cast makes this an assignment to the TGenUC part alone, which lets a plain TGenUC be
    // copied into the derived record.
    static_cast<TGenUC&>(*r.UC) = *uc;
  }
  r.CopyUserData(gen, labels);
}

// Copies the control settings and the power at both ends. The line is asked once per terminal bus,
// and the two results go to separate slots of Flows.
void CaptureDCLine(TBCDCLine& r, TDCLine& line, TKyLabelObjectManager* labels) {
  const bool dc = TPowerSystem::UseDCApprox();
  r.Mode = line.GetMode();
  r.SetpointMag = static_cast<float>(line.GetSetpointMag());
  r.SetpointAtRectifier = line.GetSetpointAtRectifier();
  r.MinSetpoint = static_cast<float>(line.GetMinSetpoint());
  r.MaxSetpoint = static_cast<float>(line.GetMaxSetpoint());
  r.TransmissionCharge = static_cast<float>(line.GetTransmissionCharge());
  r.IsOPFControl = line.GetIsOPFControl();
  double mw = 0, mvar = 0;
  line.GetTerminalPQ(line.GetRectifierBus(), dc, mw, mvar);
  r.Flows[KyDCFlowMWRectifier] = mw;
  // Under the DC approximation reactive power is stored as zero, whatever the terminal call
  // reported.
  r.Flows[KyDCFlowMvarRectifier] = dc ? 0.0 : mvar;
  // The same two variables are reused, so the rectifier values must already be stored before this
  // call overwrites them.
  line.GetTerminalPQ(line.GetInverterBus(), dc, mw, mvar);
  r.Flows[KyDCFlowMWInverter] = mw;
  r.Flows[KyDCFlowMvarInverter] = dc ? 0.0 : mvar;
  r.CopyUserData(line, labels);
}

// Shared by owners and injection groups, which both derive from TPSSubsystem. The order in which
// the arrays are filled here is the order their readers have to use.
void CaptureSubsystem(TBCPSSubsystem& r, const TPSSubsystem& s, TKyLabelObjectManager* labels) {
  constexpr int k = 0;
  r.Number = s.GetNumber();
  r.Name = s.GetName();
  // The four entries are the plain question first, then the same question with one of the three
  // flags raised in turn.
  r.Active = {s.HasActiveMembers(false, false, false), s.HasActiveMembers(true, false, false),
              s.HasActiveMembers(false, true, false), s.HasActiveMembers(false, false, true)};
  r.NumBuses = s.GetNumBuses(k);
  r.NumLoads = s.GetNumLoads(k);
  r.NumGens = s.GetNumGens(k);
  r.NumLines = s.GetNumLines(k);
  // Parts are numbered from 1 in the calls but from 0 in the arrays, so part 1 lands in index 0
  // and part 2 in index 1.
  for (int part = 1; part <= 2; ++part) {
    const auto i = static_cast<std::size_t>(part - 1);
    r.Load[i] = s.GetLoadOf(part, k);
    r.Gen[i] = s.GetGenOf(part, k);
    r.Loss[i] = s.GetLossOf(part, k);
    const TPSSubsystem::TShuntParts p = s.GetShuntOf(part, k);
    r.Shunt[i] = {p.Switched, p.Bus, p.Line};
  }
  r.GenMWMax = s.GetGenMWMaxOf(k);
  r.GenMWMin = s.GetGenMWMinOf(k);
  r.GenMvarMax = s.GetGenMvarMaxOf(k);
  r.GenMvarMin = s.GetGenMvarMinOf(k);
  r.ProductionCost = {s.GetProductionCostOf(k, true), s.GetProductionCostOf(k, false)};
  r.Profit = {s.GetProfitOf(k, true), s.GetProfitOf(k, false)};
  r.SSMaxMvar = s.GetSwitchedShuntLimitSum(k, true);
  r.SSMinMvar = s.GetSwitchedShuntLimitSum(k, false);
  // Lambda is laid out by statistic first and location second. The statistics are average,
  // standard deviation, maximum and minimum, so Lambda[2][1] is the maximum at location 1.
  for (int loc = 0; loc < 3; ++loc) {
    const auto l = static_cast<std::size_t>(loc);
    r.Lambda[0][l] = s.GetLambdaAvgOf(k, loc);
    r.Lambda[1][l] = s.GetLambdaSDOf(k, loc);
    r.Lambda[2][l] = s.GetLambdaMaxOf(k, loc);
    r.Lambda[3][l] = s.GetLambdaMinOf(k, loc);
  }
  r.BusMCMW = {s.GetWeightedMarginalCostOf(k, 0), s.GetWeightedMarginalCostOf(k, 1)};
  r.CopyUserData(s, labels);
}

// The buses of a case by trimmed, upper-cased name, each name's buses in nominal kV order (then
// table order). Find gives the first in table order whose nominal kV equals the key's or lies
// within 0.1 % of the bus's own non-zero nominal kV.
class TBusNameIndex {
 public:
  // Groups the buses by normalised name. The bus count is an upper bound for the number of names,
  // so reserving it avoids rehashing. The index holds raw bus pointers and is good only while the
  // bus table stays as it is, which is why Relink builds a new one each time.
  void Build(const TPowerSystem& ps) {
    byName_.reserve(ps.Buses().size());
    for (std::size_t i = 0; i < ps.Buses().size(); ++i) {
      TBus* bus = ps.Buses()[i];
      byName_[UpperTrim(bus->GetName())].push_back({bus->GetNomVolt(), static_cast<int>(i), bus});
    }
    // Find uses a binary search on each name's list, so the lists must be sorted before the first
    // lookup.
    for (auto& [name, entries] : byName_) std::sort(entries.begin(), entries.end());
  }
  // Searches a window slightly wider than the real tolerance, then tests each bus in it. For a key
  // of 138 kV the window is about 137.724 to 138.276. A bus at 138.1 differs by 0.07 % and
  // matches; one at 138.2 is inside the window but differs by 0.14 % and is rejected. An unknown
  // name or no match gives null.
  TBus* Find(std::string_view name, double kV) const {
    const auto it = byName_.find(UpperTrim(name));
    if (it == byName_.end()) return nullptr;
    const std::vector<TEntry>& entries = it->second;
    // Every match lies within 0.2 % of the key (the tolerance is relative to the bus's kV).
    const double low = kV - std::fabs(kV) * 0.002 - 1e-12;
    // The index -1 sorts before any real index, so the search starts at the first bus at or above
    // the lower edge, even when a bus has exactly that voltage.
    auto e = std::lower_bound(entries.begin(), entries.end(), TEntry{low, -1, nullptr});
    TBus* best = nullptr;
    int bestIndex = 0;
    for (; e != entries.end() && e->KV <= kV + std::fabs(kV) * 0.002 + 1e-12; ++e) {
      // A bus with zero nominal kV matches only a key of exactly zero. The test for zero also
      // keeps the relative difference from dividing by it.
      const bool match = e->KV == kV || (e->KV != 0 && std::fabs(e->KV - kV) / std::fabs(e->KV) < 0.001);
      // The walk goes in kV order, but the result must be the first bus in table order. If index 7
      // at 137.9 kV is met first and index 3 at 138.0 kV next, index 3 replaces it.
      if (match && (!best || e->Index < bestIndex)) {
        best = e->Bus;
        bestIndex = e->Index;
      }
    }
    return best;
  }

 private:
  struct TEntry {
    double KV;
    int Index;
    TBus* Bus;
    // Orders by voltage and then by table index, which is the order that both the sort and the
    // binary search rely on.
    bool operator<(const TEntry& other) const {
      return KV != other.KV ? KV < other.KV : Index < other.Index;
    }
  };
  std::unordered_map<std::string, std::vector<TEntry>> byName_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation and capture

TPSBaseCase::TPSBaseCase(TPowerSystem& ps, std::uint8_t keyKind) : keyKind_(keyKind) {
  // The records are given the function and not its current result, so the display base is not
  // frozen at the moment of capture.
  TBCKyDataObject::SetKeptDisplayBase(&GetDisplaySBase);
  // Values are taken in the present view, whatever the case shows now.
  const int mode = ps.GetModelMode();
  // In the base or difference view, field reads would not give the live values. The second
  // argument is false to keep this temporary switch, and the one back, from notifying anyone.
  ps.SetModelMode(KyModelModePresent, false);
  Capture(ps);
  ps.SetModelMode(mode, false);
  // This has to be set before Relink. Relink clears the study transactions' records when the case
  // differs from case_, and Capture has just linked them.
  case_ = &ps;
  Relink(ps, true);
  needsRelink_ = false;
}

// Live objects hold raw pointers to the records owned here. Detaching clears those pointers while
// the records still exist; without it they would dangle.
TPSBaseCase::~TPSBaseCase() { DetachCase(); }

// Walks the whole case and appends a record for each object, so it expects empty lists. Records
// are kept in case order, and several lists depend on that order to stay parallel. Linking is left
// to Relink, except for study transactions.
void TPSBaseCase::Capture(TPowerSystem& ps) {
  TKyLabelObjectManager* labels = ps.LabelManager();
  casePath_ = ps.GetModelIdentifier();
  // The simulation's time of day and weekday from its clock.
  {
    // The current time and day options are brought up to the simulation clock before anything is
    // read. This changes global options as a side effect of the capture; the message the setters
    // fill in is not used.
    int weekday = 0;
    const double time = WrapSecondsToDay(TTesSimulationOptions::getStartDay(), weekday,
                                         GetSimulationClock());
    std::string message;
    TTesSimulationOptions::setCurrentTime(time, message);
    TTesSimulationOptions::setCurrentDay(weekday, message);
  }
  // Areas, zones, substations.
  for (TArea* area : ps.Areas()) {
    auto r = NewKept(area->GetNumber(), area->GetName(), "No Area");
    KeepFields(*r, *area, kBusGroupFields);
    KeepFields(*r, *area, kAreaFields);
    KeepFields(*r, *area, kReservePriceFields);
    r->CopyUserData(*area, labels);
    areas_.push_back(std::move(r));
    // Its study transactions, in order; linked only here (they always read "valid").
    std::vector<std::unique_ptr<TBCKeptValues>> transactions;
    for (TStudyTrans* t : area->StudyTransactions()) {
      auto tr = NewKept(0, t->GetID(), "No Area Transaction");
      KeepFields(*tr, *t, kStudyTransFields);
      tr->CopyUserData(*t, labels);
      // Relink has no matching step for transactions, so this is the one place where they receive
      // their record.
      t->SetBaseCaseRecord(tr.get());
      transactions.push_back(std::move(tr));
    }
    // One list is added per area, even when it is empty, so the outer index agrees with areas_.
    studyTransactions_.push_back(std::move(transactions));
  }
  // Zone slots run from 1 up to and including the count, as DC line slots do further down.
  // Substations, owners and injection groups are counted from 0.
  for (int slot = 1; slot <= ps.ZoneCount(); ++slot) {
    TZone* zone = ps.GetZone(slot);
    auto r = NewKept(zone->GetNumber(), zone->GetName(), "No Zone");
    KeepFields(*r, *zone, kBusGroupFields);
    KeepFields(*r, *zone, kReservePriceFields);
    r->CopyUserData(*zone, labels);
    zones_.push_back(std::move(r));
  }
  for (int i = 0; i < ps.SubstationCount(); ++i) {
    TSubstation* sub = ps.GetSubstation(i);
    auto r = NewKept(sub->GetNumber(), sub->GetName(), "No Substation");
    KeepFields(*r, *sub, kBusGroupFields);
    r->CopyUserData(*sub, labels);
    substations_.push_back(std::move(r));
  }
  // Owners and injection groups.
  for (int i = 0; i < ps.Owners().Count(); ++i) {
    auto r = std::make_unique<TBCPSSubsystem>();
    CaptureSubsystem(*r, *ps.Owners().GetOwner(i), labels);
    owners_.push_back(std::move(r));
  }
  for (int i = 0; i < ps.InjectionGroupCount(); ++i) {
    TInjectionGroup* group = ps.GetInjectionGroup(i);
    auto r = std::make_unique<TBCInjectionGroup>();
    CaptureSubsystem(*r, *group, labels);
    // Adds what is particular to an injection group, after the part it shares with owners has been
    // filled in.
    r->Capture(*group);
    injectionGroups_.push_back(std::move(r));
  }
  // Buses with their loads and switched shunts.
  buses_.reserve(ps.Buses().size());
  busKeys_.reserve(ps.Buses().size());
  for (TBus* bus : ps.Buses()) {
    // The size before the record is appended is the position it will get. Loads and shunts store
    // this index to find their bus again.
    const int index = static_cast<int>(buses_.size());
    auto r = std::make_unique<TBCBus>();
    CaptureBus(*r, *bus, labels);
    // The key is copied beside the record, at the same index, so later matching uses the identity
    // the bus had at capture even if it is renumbered or renamed.
    busKeys_.push_back({bus->GetBusNum(), bus->GetName(), bus->GetNomVolt()});
    buses_.push_back(std::move(r));
    for (TBusLoad* load : bus->Loads()) {
      // A device is remembered by its bus index and ID and not by pointer, which is what allows it
      // to be found again in a newly opened case.
      TDeviceEntry<TBCBusLoad> e{std::make_unique<TBCBusLoad>(), index, load->GetID()};
      CaptureLoad(*e.Rec, *load, labels);
      loads_.push_back(std::move(e));
    }
    for (TSwitchedSHunt* s : bus->SwitchedShunts()) {
      TDeviceEntry<TBCSwitchedSHunt> e{std::make_unique<TBCSwitchedSHunt>(), index, s->GetID()};
      CaptureShunt(*e.Rec, *s, labels);
      shunts_.push_back(std::move(e));
    }
  }
  // The index of a bus's record (the records are parallel to the case's bus table).
  std::unordered_map<const TBus*, int> indexOf;
  // Branches, generators and DC lines come from case-wide tables, so their bus pointers must be
  // turned into record indexes. The map saves a search of the bus table for each of them.
  indexOf.reserve(ps.Buses().size());
  for (std::size_t i = 0; i < ps.Buses().size(); ++i) indexOf.emplace(ps.Buses()[i], static_cast<int>(i));
  // A null bus or one outside the table gives -1, which busAt in Relink turns back into a null
  // bus.
  auto busIndex = [&indexOf](const TBus* bus) {
    const auto it = indexOf.find(bus);
    return it == indexOf.end() ? -1 : it->second;
  };
  // Branches with their transformer records.
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
    TBranchEntry e;
    e.Rec = std::make_unique<TBCTRLine>();
    e.Rec->CaptureFrom(*branch);
    e.Rec->CopyUserData(*branch, labels);
    e.FromIndex = busIndex(branch->GetFromBus());
    e.ToIndex = busIndex(branch->GetToBus());
    e.Circuit = branch->GetCircuit();
    // The transformer record exists only for branches that are transformers at capture. Relink and
    // UnlinkedCount test it for null.
    if (branch->IsTransformer()) {
      e.XFormer = std::make_unique<TBCXFormer>();
      e.XFormer->CaptureFrom(*branch->XFData());
      e.XFormer->CopyUserData(*branch->XFData(), labels);
    }
    branches_.push_back(std::move(e));
  }
  // Interfaces.
  for (const std::unique_ptr<TInterface>& i : ps.Interfaces()) {
    TInterfaceEntry e;
    e.Name = i->GetName();
    e.Values = std::make_unique<TBCInterfaceValues>();
    // Limits are numbered 1 to 8 in the interface and stored from index 0.
    for (int n = 1; n <= 8; ++n)
      e.Values->Limits[static_cast<std::size_t>(n - 1)] = i->GetLimit(n);
    e.Values->MarginalCost = static_cast<float>(i->GetMarginalCost(0));
    std::string reason;
    // A positive result counts as valid. The reason text is demanded by the call and then dropped.
    e.Values->Valid = i->CheckValidity(0, 0, 0, reason) > 0;
    e.Values->EnforceEquality = i->GetEnforceEquality();
    e.Values->OPFStatusText = i->GetOPFStatusText();
    // Elements and ElementRecords grow together, one entry per element. Relink pairs them with the
    // live elements by position, so the order must be preserved.
    for (const std::unique_ptr<TInterfaceElement>& element : i->Elements()) {
      auto v = std::make_unique<TBCInterfaceElementValues>();
      v->MWFlow = static_cast<float>(element->GetContingentFlow());
      e.Elements.push_back(std::move(v));
      e.ElementRecords.push_back(NewKept(0, e.Name, "No Interface Element"));
    }
    e.Record = NewKept(0, e.Name, "No Interface");
    KeepFields(*e.Record, *i, kInterfaceFields);
    e.Record->CopyUserData(*i, labels);
    interfaces_.push_back(std::move(e));
  }
  // Generators.
  for (TGen* gen : ps.Gens()) {
    // This must come after the index map has been built, because the bus of a generator is stored
    // as an index here too.
    TDeviceEntry<TBCGen> e{std::make_unique<TBCGen>(), busIndex(gen->GetBus()), gen->GetID()};
    CaptureGen(*e.Rec, *gen, labels);
    gens_.push_back(std::move(e));
  }
  // Super areas (the table holds as many as a case may have areas).
  for (int i = 0; i < ps.SuperAreaCount() && i < KyMaxAreas; ++i) {
    // The loop stops at the area limit even if the case reports more super areas, so the extra
    // ones get no record.
    TSuperArea* sa = ps.GetSuperArea(i);
    auto r = NewKept(0, sa->GetName(), "No SuperArea");
    KeepFields(*r, *sa, kSuperAreaFields);
    r->CopyUserData(*sa, labels);
    superAreas_.push_back(std::move(r));
  }
  // DC lines.
  for (int slot = 1; slot <= ps.DCLineCount(); ++slot) {
    TDCLine* line = ps.GetDCLine(slot);
    TDCLineEntry e;
    e.Rec = std::make_unique<TBCDCLine>();
    CaptureDCLine(*e.Rec, *line, labels);
    e.RectifierIndex = busIndex(line->GetRectifierBus());
    e.InverterIndex = busIndex(line->GetInverterBus());
    e.ID = line->GetCircuitID();
    dcLines_.push_back(std::move(e));
  }
  // The totals are computed here, while the case is still in the present view set by the
  // constructor.
  CaptureTotals(ps);
  // Nomograms and multi-terminal DC records.
  for (const std::unique_ptr<TNomogram>& n : ps.Nomograms()) {
    auto r = NewKept(0, n->GetName(), "No Nomogram");
    KeepFields(*r, *n, kNomogramFields);
    r->CopyUserData(*n, labels);
    nomograms_.push_back(std::move(r));
  }
  for (int i = 0; i < ps.MTDCRecords().Count(); ++i) {
    TMultiTerminalDC* m = ps.MTDCRecords().GetItem(i);
    auto r = std::make_unique<TBCMTDCRecord>();
    r->Mode = m->GetMode();
    r->Status = m->GetStatus() ? 1 : 0;
    r->CopyUserData(*m, labels);
    mtdc_.push_back(std::move(r));
    // The number is kept in a second list at the same index as the record, because the record is
    // matched by it in Relink.
    mtdcNumbers_.push_back(m->GetNumber());
  }
  // Runs last, when all the lists above are filled.
  CompleteBaseCaseCapture(*this, ps);
}

// Uses the same total functions as the present view, so for those totals a difference reads zero
// as long as nothing in the case has changed.
void TPSBaseCase::CaptureTotals(TPowerSystem& ps) {
  totals_.AreaHourlyCost = CaseAreaHourlyCost(ps);
  totals_.OPFTotalCost = 0;
  totals_.LoadMultiplier = TTesSimulationOptions::getCaseLoadMult();
  // Quantity 1 is stored at index 0 and quantity 2 at index 1, the same mapping that Q applies
  // when the totals are read.
  for (int q = 1; q <= 2; ++q) {
    const auto i = static_cast<std::size_t>(q - 1);
    totals_.Load[i] = CaseLoadTotal(ps, q);
    totals_.Generation[i] = CaseGenerationTotal(ps, q);
    totals_.Shunt[i] = CaseShuntTotal(ps, q);
    totals_.Losses[i] = CaseLossTotal(ps, q);
  }
}

// ---------------------------------------------------------------------------------------
// Links

void TPSBaseCase::DetachCase() {
  // Without a case there is nothing to unlink. This makes a second call harmless, for example when
  // the destructor runs after the case was already detached.
  if (!case_) return;
  Relink(*case_, false);
  case_ = nullptr;
}

// Ties the records to the given case, leaving any other case first. Transactions cleared by that
// detachment are not linked again, since only a capture sets their records.
void TPSBaseCase::LinkToCase(TPowerSystem& ps) {
  // The objects of the earlier case still point at these records. They must be cleared before
  // case_ is overwritten, because afterwards that case can no longer be reached.
  if (case_ && case_ != &ps) DetachCase();
  case_ = &ps;
  Relink(ps, true);
  needsRelink_ = false;
}

// Works in two passes: clear every reference in the case, then, if linking, look up each record's
// object by the current key kind. Each record gets a link status, where 0 means found and other
// values say what was missing. It can be repeated at will, as no captured value is changed.
void TPSBaseCase::Relink(TPowerSystem& ps, bool link) {
  // Every present reference is cleared first; a relink then sets those it finds.
  for (TArea* a : ps.Areas()) {
    a->SetBaseCaseRecord(nullptr);
    // Transactions keep their records only while linked to the case they were taken from.
    if (!link || &ps != case_)
      for (TStudyTrans* t : a->StudyTransactions()) t->SetBaseCaseRecord(nullptr);
  }
  for (int slot = 1; slot <= ps.ZoneCount(); ++slot) ps.GetZone(slot)->SetBaseCaseRecord(nullptr);
  for (int i = 0; i < ps.SubstationCount(); ++i) ps.GetSubstation(i)->SetBaseCaseRecord(nullptr);
  for (int i = 0; i < ps.Owners().Count(); ++i) ps.Owners().GetOwner(i)->SetSnapshot(nullptr);
  for (int i = 0; i < ps.InjectionGroupCount(); ++i) ps.GetInjectionGroup(i)->SetSnapshot(nullptr);
  for (TBus* bus : ps.Buses()) {
    bus->SetBaseCaseRecord(nullptr);
    for (TBusLoad* load : bus->Loads()) load->SetBaseCaseRecord(nullptr);
    for (TSwitchedSHunt* s : bus->SwitchedShunts()) s->SetBaseCaseRecord(nullptr);
  }
  for (TGen* gen : ps.Gens()) gen->SetBaseCaseRecord(nullptr);
  for (int i = 0; i < ps.SuperAreaCount(); ++i) ps.GetSuperArea(i)->SetBaseCaseRecord(nullptr);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    b->SetBaseCaseRecord(nullptr);
    // Branches that are not transformers may have no transformer data, so the pointer is tested
    // first.
    if (b->XFData()) b->XFData()->SetBaseCaseRecord(nullptr);
  }
  for (int slot = 1; slot <= ps.DCLineCount(); ++slot) ps.GetDCLine(slot)->SetBaseCaseRecord(nullptr);
  for (const std::unique_ptr<TInterface>& i : ps.Interfaces()) {
    i->SetBaseCaseValues(nullptr);
    for (const std::unique_ptr<TInterfaceElement>& e : i->Elements()) e->SetBaseCaseValues(nullptr);
  }
  for (int i = 0; i < ps.MTDCRecords().Count(); ++i)
    ps.MTDCRecords().GetItem(i)->SetBaseCaseRecord(nullptr);
  for (const std::unique_ptr<TNomogram>& n : ps.Nomograms()) n->SetBaseCaseRecord(nullptr);
  // Unlinking ends here. The record statuses stay as the last linking left them.
  if (!link) return;

  const std::uint8_t kind = keyKind_;
  TKyLabelObjectManager* labels = ps.LabelManager();
  // Under secondary keys the buses are indexed once by name, each name's buses by nominal kV.
  TBusNameIndex names;
  // The other key kinds do not search by name and kV, so the index stays empty for them.
  if (kind == KyBaseCaseKeySecondary) names.Build(ps);
  // The object of a class with the stored primary label; null without a label or labels.
  auto byLabel = [&](const TBCKyDataObject& r, const TKyObjectClass& cls) -> TKyObject* {
    // Callers cast the result to the class they expect, so an object of another kind is treated as
    // not found.
    if (r.GetLabelText().empty() || !labels) return nullptr;
    return labels->FindObjectByLabel(r.GetLabelText(), cls.objectName());
  };

  // Areas and zones: number, or name under secondary keys.
  for (const auto& r : areas_) {
    // Only secondary keys switch to names. Under label keys areas and zones are still matched by
    // number, as they are under primary keys.
    TArea* a = kind == KyBaseCaseKeySecondary ? ps.GetAreaByName(r->Name)
                                              : ps.GetAreaByNumber(r->Number);
    r->SetLinkStatus(a ? 0 : 1);
    if (a) a->SetBaseCaseRecord(r.get());
  }
  for (const auto& r : zones_) {
    TZone* z = kind == KyBaseCaseKeySecondary ? ps.GetZoneByName(r->Name)
                                              : ps.GetZoneByNumber(r->Number);
    r->SetLinkStatus(z ? 0 : 1);
    if (z) z->SetBaseCaseRecord(r.get());
  }
  // Substations and owners always by number, injection groups by name.
  for (const auto& r : substations_) {
    // The lookup also returns a position, which is not needed here.
    int index = 0;
    TSubstation* s = ps.GetSubstationByNumber(r->Number, index);
    r->SetLinkStatus(s ? 0 : 1);
    if (s) s->SetBaseCaseRecord(r.get());
  }
  for (const auto& r : owners_) {
    TOwnerObject* o = ps.GetOwnerByNumber(r->Number);
    r->SetLinkStatus(o ? 0 : 1);
    if (o) o->SetSnapshot(r.get());
  }
  for (const auto& r : injectionGroups_) {
    TInjectionGroup* g = ps.FindInjectionGroupByName(r->Name);
    r->SetLinkStatus(g ? 0 : 1);
    if (g) g->SetSnapshot(r.get());
  }
  // Buses.
  std::vector<TBus*> found(buses_.size(), nullptr);
  // Buses go first because devices, branches and DC lines are located through them. The found list
  // runs parallel to buses_ and holds null for each bus that has no match.
  for (std::size_t i = 0; i < buses_.size(); ++i) {
    const TBusKey& key = busKeys_[i];
    TBus* bus = nullptr;
    if (kind == KyBaseCaseKeyPrimary)
      bus = ps.GetBusByNumber(key.Number);
    else if (kind == KyBaseCaseKeySecondary)
      bus = names.Find(key.Name, key.NomKV);
    else
      bus = dynamic_cast<TBus*>(byLabel(*buses_[i], TBus::StaticClass()));
    found[i] = bus;
    // A missing bus is reported as KyBCLinkNoLabel under label keys and as 1 otherwise, so a
    // reader can tell which search failed.
    buses_[i]->SetLinkStatus(bus ? 0 : kind == KyBaseCaseKeyLabel ? KyBCLinkNoLabel : 1);
    if (bus) bus->SetBaseCaseRecord(buses_[i].get());
  }
  auto busAt = [&found](int index) -> TBus* {
    return index >= 0 && index < static_cast<int>(found.size()) ? found[static_cast<std::size_t>(index)]
                                                                : nullptr;
  };
  // Devices at a bus: under labels by their own label, else by bus and ID.
  auto linkDevice = [&](auto& entries, const TKyObjectClass& cls, auto find, auto set) {
    for (auto& e : entries) {
      // The device type is taken from what the find function returns, without calling it. That
      // lets one routine serve loads, shunts and generators.
      typename std::remove_pointer_t<decltype(find(nullptr, e.ID))>* device = nullptr;
      int status = 0;
      if (kind == KyBaseCaseKeyLabel) {
        device = dynamic_cast<decltype(device)>(byLabel(*e.Rec, cls));
        status = device ? 0 : KyBCLinkNoLabel;
      } else {
        TBus* bus = busAt(e.BusIndex);
        device = bus ? find(bus, e.ID) : nullptr;
        // Status 1 means the bus itself was not found, 2 that the bus exists but has no device
        // with this ID, and 0 that the device was linked.
        status = !bus ? 1 : device ? 0 : 2;
      }
      e.Rec->SetLinkStatus(status);
      // The status is written in either case, but a device pointer is set only on success.
      // Unmatched live devices keep the null from the first pass.
      if (device) set(device, e.Rec.get());
    }
  };
  linkDevice(
      loads_, TBusLoad::StaticClass(),
      [](TBus* bus, const std::string& id) -> TBusLoad* { return bus ? bus->FindLoad(id) : nullptr; },
      [](TBusLoad* d, const TBCBusLoad* r) { d->SetBaseCaseRecord(r); });
  // The find functions accept a null bus as well, although linkDevice already tests for it before
  // calling.
  linkDevice(
      shunts_, TSwitchedSHunt::StaticClass(),
      [](TBus* bus, const std::string& id) -> TSwitchedSHunt* {
        return bus ? bus->FindSwitchedShunt(id) : nullptr;
      },
      [](TSwitchedSHunt* d, const TBCSwitchedSHunt* r) { d->SetBaseCaseRecord(r); });
  linkDevice(
      gens_, TGen::StaticClass(),
      [](TBus* bus, const std::string& id) -> TGen* { return bus ? BusFindGen(*bus, id) : nullptr; },
      [](TGen* d, const TBCGen* r) { d->SetBaseCaseRecord(r); });
  // Super areas by name.
  for (const auto& r : superAreas_) {
    int index = 0;
    TSuperArea* sa = ps.FindSuperAreaByName(r->Name, index);
    r->SetLinkStatus(sa ? 0 : 1);
    if (sa) sa->SetBaseCaseRecord(r.get());
  }
  // Branches and their transformer records.
  for (TBranchEntry& e : branches_) {
    TTRLine* branch = nullptr;
    int status = 0;
    if (kind == KyBaseCaseKeyLabel) {
      branch = dynamic_cast<TTRLine*>(byLabel(*e.Rec, TTRLine::StaticClass()));
      status = branch ? 0 : KyBCLinkNoLabel;
    } else {
      TBus* from = busAt(e.FromIndex);
      TBus* to = busAt(e.ToIndex);
      if (from && to) branch = FindConnectedBranch(from, to, e.Circuit);
      // Status 3 means both end buses are missing, 1 the from bus, 2 the to bus, and 4 that both
      // were found but no such branch connects them. For example, a line removed between two buses
      // that still exist reads 4.
      status = !from && !to ? 3 : !from ? 1 : !to ? 2 : branch ? 0 : 4;
    }
    e.Rec->SetLinkStatus(status);
    if (branch) branch->SetBaseCaseRecord(e.Rec.get());
    if (e.XFormer) {
      // Status 5 marks a branch that was found but is no longer a transformer. In other cases the
      // transformer record shares the status of its branch.
      e.XFormer->SetLinkStatus(branch && !branch->IsTransformer() ? 5 : status);
      if (branch && branch->XFData()) branch->XFData()->SetBaseCaseRecord(e.XFormer.get());
    }
  }
  // DC lines.
  for (TDCLineEntry& e : dcLines_) {
    TDCLine* line = nullptr;
    int status = 0;
    if (kind == KyBaseCaseKeyLabel) {
      line = dynamic_cast<TDCLine*>(byLabel(*e.Rec, TDCLine::StaticClass()));
      status = line ? 0 : KyBCLinkNoLabel;
    } else {
      TBus* rect = busAt(e.RectifierIndex);
      TBus* inv = busAt(e.InverterIndex);
      // The lookup uses the numbers of the buses just matched and not the captured ones. Under
      // secondary keys a line is thus still found after its buses were renumbered.
      if (rect && inv) line = ps.FindDCLine(rect->GetBusNum(), inv->GetBusNum(), std::string(1, e.ID));
      status = !rect && !inv ? 3 : !rect ? 1 : !inv ? 2 : line ? 0 : 4;
    }
    e.Rec->SetLinkStatus(status);
    if (line) line->SetBaseCaseRecord(e.Rec.get());
  }
  // Interfaces (their elements are linked in order while the element count agrees), nomograms
  // and multi-terminal DC records.
  for (TInterfaceEntry& e : interfaces_) {
    // Interfaces are matched by name under every key kind.
    TInterface* i = ps.FindInterfaceByName(e.Name);
    e.Record->SetLinkStatus(i ? 0 : 1);
    if (!i) continue;
    i->SetBaseCaseValues(e.Values.get());
    // Elements are paired by position, which means something only while both sides have the same
    // number. If an element was added or removed, none of the interface's elements is linked and
    // they keep the null set above.
    if (i->Elements().size() == e.Elements.size())
      for (std::size_t n = 0; n < e.Elements.size(); ++n)
        i->Elements()[n]->SetBaseCaseValues(e.Elements[n].get());
  }
  for (const auto& r : nomograms_) {
    TNomogram* n = ps.FindNomogramByName(r->Name);
    r->SetLinkStatus(n ? 0 : 1);
    if (n) n->SetBaseCaseRecord(r.get());
  }
  for (std::size_t n = 0; n < mtdc_.size(); ++n) {
    TMultiTerminalDC* m = ps.GetMTDCByNumber(mtdcNumbers_[n]);
    mtdc_[n]->SetLinkStatus(m ? 0 : 1);
    if (m) m->SetBaseCaseRecord(mtdc_[n].get());
  }
}

// Counts the records whose last linking failed. A transformer and its branch count separately, so
// one missing transformer branch adds 2. Study transactions and interface elements are left out.
int TPSBaseCase::UnlinkedCount() const {
  int count = 0;
  auto add = [&count](const TBCKyObject& r) { count += r.GetLinkStatus() != 0 ? 1 : 0; };
  for (const auto& r : buses_) add(*r);
  for (const auto& e : loads_) add(*e.Rec);
  for (const auto& e : shunts_) add(*e.Rec);
  for (const auto& e : gens_) add(*e.Rec);
  for (const auto& e : branches_) {
    add(*e.Rec);
    if (e.XFormer) add(*e.XFormer);
  }
  for (const auto& e : dcLines_) add(*e.Rec);
  for (const auto& r : mtdc_) add(*r);
  // These five lists have the same type, so they can be walked through pointers in one loop.
  for (const auto* list : {&areas_, &zones_, &substations_, &superAreas_, &nomograms_})
    for (const auto& r : *list) add(*r);
  for (const auto& r : owners_) add(*r);
  for (const auto& r : injectionGroups_) add(*r);
  for (const auto& e : interfaces_) add(*e.Record);
  return count;
}

// ---------------------------------------------------------------------------------------
// The process's base case

TPSBaseCase* GetBaseCase() { return StoredBaseCase().get(); }

// Replaces any earlier base case with a new capture of the case. A key kind outside 0 to 2 means
// keeping the earlier one, or primary keys if there was none. The returned pointer remains owned
// by the store and is invalid after the next replacement or clearing.
TPSBaseCase* SetPresentAsBaseCase(TPowerSystem& ps, int keyKind) {
  std::unique_ptr<TPSBaseCase>& stored = StoredBaseCase();
  // The key kind has to be read before the old base case is destroyed below.
  std::uint8_t kind = stored ? stored->KeyKind() : KyBaseCaseKeyPrimary;
  if (keyKind >= 0 && keyKind <= 2) kind = static_cast<std::uint8_t>(keyKind);
  // The old base case must go before the new one is built. Its destructor clears the record
  // pointers in the live case, and if it ran after the new capture it would wipe out the links
  // just made.
  stored.reset();
  stored = std::make_unique<TPSBaseCase>(ps, kind);
  return stored.get();
}

// Destroying the base case unlinks the live objects first. The case is then returned to the
// present view, since the other two views have nothing left to show. A null case skips that step.
void ClearBaseCase(TPowerSystem* ps, bool notify) {
  StoredBaseCase().reset();
  if (ps) ps->SetModelMode(KyModelModePresent, notify);
}

bool SetDifferenceFlowMode(TPowerSystem& ps, int mode, bool notify) {
  TPSBaseCase* bc = GetBaseCase();
  if (mode == KyModelModeBaseCase || mode == KyModelModeDifference) {
    // The request is refused and the case keeps the mode it had.
    if (!bc) return false;
    // This is where a postponed relink is carried out, so the links are current before base or
    // difference values are shown.
    if (bc->NeedsRelink() || bc->Case() != &ps) bc->LinkToCase(ps);
  } else {
    // Values other than the base case and difference modes are treated as Present, which needs no
    // base case.
    mode = KyModelModePresent;
  }
  ps.SetModelMode(mode, notify);
  return true;
}

// The result tells whether a base case exists, not whether anything changed: an equal or
// out-of-range key kind also returns true and leaves the links alone.
bool SetBaseCaseKeyKind(TPowerSystem& ps, std::uint8_t keyKind) {
  TPSBaseCase* bc = GetBaseCase();
  if (!bc) return false;
  if (keyKind == bc->KeyKind() || keyKind > 2) return true;
  bc->SetKeyKind(keyKind);
  // The records are matched again at once, because the old links were found with another key.
  bc->LinkToCase(ps);
  return true;
}

// Either captures the opened case as the new base case or carries the old one over to it. With
// option 2 it captures each time, with option 1 only if there is no base case yet. It returns true
// only when a capture was made.
bool BaseCaseAfterCaseOpened(TPowerSystem& ps) {
  const int option = TTesEnvironmentOptions::getAutoSaveBaseCaseOnLoad();
  TPSBaseCase* bc = GetBaseCase();
  if (option == 2 || (option == 1 && !bc)) {
    // Any earlier base case is destroyed by this call, so bc must not be used after it.
    SetPresentAsBaseCase(ps);
    AddMessageToLog(GetLogText("KyMain", "KYS_Log_AutoSettingBaseCaseForDiffFlows"), false);
    return true;
  }
  if (!bc) return false;
  // If base or difference values are on display, the links are needed now. Otherwise matching is
  // put off until SetDifferenceFlowMode asks for such a view.
  if (ps.GetModelMode() == KyModelModeBaseCase || ps.GetModelMode() == KyModelModeDifference)
    bc->LinkToCase(ps);
  else
    bc->SetNeedsRelink(true);
  return false;
}

// Leaving run mode returns the case to the present view. Entering it renews the links, at once or
// later by the same rule as after opening a case, and does nothing without a base case.
void BaseCaseModeEntered(TPowerSystem& ps, bool run) {
  if (!run) {
    ps.SetModelMode(KyModelModePresent, true);
    return;
  }
  TPSBaseCase* bc = GetBaseCase();
  if (!bc) return;
  if (ps.GetModelMode() == KyModelModeBaseCase || ps.GetModelMode() == KyModelModeDifference)
    bc->LinkToCase(ps);
  else
    bc->SetNeedsRelink(true);
}

// Writes chosen base case values back into the live objects. It reaches the records through the
// objects' own pointers, so the links must be current; unlinked objects are skipped. The result
// counts the objects written to, including those whose values were already equal.
int ResetPresentToBaseCase(TPowerSystem& ps, const TBaseCaseReset& what) {
  int changed = 0;
  if (what.BusVoltages)
    for (TBus* bus : ps.Buses()) {
      const TBCBus* r = bus->GetBCRecord();
      // A bus must be connected both now and in the base case, as otherwise one of the two
      // voltages has no useful meaning.
      if (!r || !bus->IsConnected() || !r->Connected) continue;
      bus->SetVoltPolar(r->VoltPU, r->Angle);
      // The rectangular voltage is derived from the polar one just set, so it has to be computed
      // again to stay consistent.
      bus->CalcRectVoltage();
      ++changed;
    }
  if (what.TransformerTaps)
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      const TBCTRLine* r = b->GetBCRecord();
      // The same two-sided rule applies here: the branch must be in service now and have been
      // closed at capture.
      if (!r || b->IsOpen() || !r->Closed) continue;
      // The tap is written only when it differs, while the phase is written each time.
      if (b->GetTap() != r->Tap) b->SetTap(r->Tap);
      b->SetPhase(r->Phase);
      ++changed;
    }
  if (what.GenMW || what.GenMvar || what.GenVoltageSetpoints)
    for (TGen* gen : ps.Gens()) {
      const auto* r = dynamic_cast<const TBCGen*>(gen->GetBaseCaseRecord());
      if (!r || !gen->IsOnline(false) || !r->Online) continue;
      if (what.GenMW) gen->SetMW(r->MW);
      if (what.GenMvar) gen->SetMvar(r->Mvar);
      if (what.GenVoltageSetpoints) gen->SetVoltSetpoint(r->VoltSet);
      // A generator counts once, however many of its three quantities were restored.
      ++changed;
    }
  // The case is marked as modified only if at least one object was written.
  if (changed > 0) ps.SetModified(true);
  return changed;
}

// Meant to be called while the case's objects still exist, since detaching walks through them.
// Afterwards the base case keeps its records but no longer refers to that case, so its destructor
// will not touch it. Other cases are ignored.
void BaseCaseCaseDestroyed(TPowerSystem* ps) {
  TPSBaseCase* bc = GetBaseCase();
  if (bc && ps && bc->Case() == ps) bc->DetachCase();
}

// ---------------------------------------------------------------------------------------
// Case totals

double CaseLoadTotal(const TPowerSystem& ps, int quantity) {
  const bool dc = TPowerSystem::UseDCApprox();
  double sum = 0;
  for (const TBus* bus : ps.Buses())
    for (const TBusLoad* load : bus->Loads()) sum += load->GetPowerOf(0, quantity == 1 ? 1 : 2, dc);
  return sum;
}

// Sums the online generators only. As in the other totals, quantity 1 means MW and any other value
// Mvar.
double CaseGenerationTotal(const TPowerSystem& ps, int quantity) {
  double sum = 0;
  for (const TGen* gen : ps.Gens())
    if (gen->IsOnline(false)) sum += quantity == 1 ? gen->GetMWOf(0) : gen->GetMvarOf(0);
  return sum;
}

double CaseShuntTotal(const TPowerSystem& ps, int quantity) {
  const bool dc = TPowerSystem::UseDCApprox();
  // The DC approximation has no reactive power, so the walk through the case is skipped.
  if (quantity != 1 && dc) return 0;
  double sum = 0;
  for (const TBus* bus : ps.Buses()) {
    for (const TSwitchedSHunt* s : bus->SwitchedShunts())
      sum += quantity == 1 ? s->GetActualMW() : -s->GetActualMvar();
    sum += quantity == 1 ? bus->GetShuntPower(1, false) : -bus->GetShuntPower(2, false);
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (b->IsOpen()) continue;
    // A line shunt's power grows with the square of the voltage at its end: 1.05 per unit with G
    // of 0.02 gives 1.1025 * 0.02 = 0.02205. A missing end bus counts as zero voltage and adds
    // nothing.
    const double vf = b->GetFromBus() ? b->GetFromBus()->GetVoltPU() : 0.0;
    const double vt = b->GetToBus() ? b->GetToBus()->GetVoltPU() : 0.0;
    if (quantity == 1)
      sum += vf * vf * GetFromLineShuntG(*b) + vt * vt * GetToLineShuntG(*b);
    else
      sum -= vf * vf * GetFromLineShuntB(*b) + vt * vt * GetToLineShuntB(*b);
  }
  return sum;
}

// Adds the losses of branches, DC lines and multi-terminal converters. For DC equipment no loss is
// asked for directly; it is what remains when the terminal powers are summed.
double CaseLossTotal(const TPowerSystem& ps, int quantity) {
  const bool dc = TPowerSystem::UseDCApprox();
  double sum = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    double p = 0, q = 0;
    b->GetLosses(p, q, dc, true);
    sum += quantity == 1 ? p : q;
  }
  for (int slot = 1; slot <= ps.DCLineCount(); ++slot) {
    TDCLine* line = ps.GetDCLine(slot);
    // The two terminal powers have opposite signs when power passes through, so their sum is the
    // loss. Terminals at 1.00 and -0.97, for example, leave 0.03.
    for (TBus* bus : {line->GetRectifierBus(), line->GetInverterBus()}) {
      double p = 0, q = 0;
      line->GetTerminalPQ(bus, dc, p, q);
      sum += quantity == 1 ? p : q;
    }
  }
  // The multi-terminal records are reached through a non-const accessor. The cast is there for
  // that access, and the loop only reads from them.
  TPowerSystem& mutableCase = const_cast<TPowerSystem&>(ps);
  for (int i = 0; i < mutableCase.MTDCRecords().Count(); ++i) {
    TMultiTerminalDC* m = mutableCase.MTDCRecords().GetItem(i);
    for (int c = 0; c < m->Converters().Count(); ++c) {
      double p = 0, q = 0;
      m->Converters().GetItem(c)->GetPQ(p, q);
      sum += quantity == 1 ? p : q;
    }
  }
  return sum;
}

double CaseAreaHourlyCost(const TPowerSystem& ps) {
  double sum = 0;
  for (TArea* area : ps.Areas()) sum += area->GetTotalHourlyCost();
  return sum;
}

namespace {

// View 1 is the base case, 2 the difference as present minus stored, and any other value the
// present.
double OfView(int view, double present, double stored) {
  if (view == 1) return stored;
  if (view == 2) return present - stored;
  return present;
}

// Takes the present total and the stored total as two functions and calls just those the view
// needs. Without a base case, views 1 and 2 fall back to the present value and not to zero.
template <class Present, class Stored>
double TotalView(const TPowerSystem& ps, int view, Present present, Stored stored) {
  const TPSBaseCase* bc = GetBaseCase();
  if (!bc || (view != 1 && view != 2)) return present(ps);
  // Returning here avoids computing the present total, which for most quantities means walking the
  // whole case.
  if (view == 1) return stored(bc->Totals());
  return OfView(view, present(ps), stored(bc->Totals()));
}

// Turns a quantity into an index of the stored pairs: 1 gives 0, anything else gives 1.
// CaptureTotals fills them in the same order.
std::size_t Q(int quantity) { return quantity == 1 ? 0 : 1; }

}  // namespace

// Like the view functions after it, this pairs a present total with its stored counterpart. With a
// present load of 5.2 and a stored one of 5.0, view 0 gives 5.2, view 1 gives 5.0 and view 2 gives
// 0.2.
double CaseLoadView(const TPowerSystem& ps, int view, int quantity) {
  return TotalView(ps, view, [quantity](const TPowerSystem& p) { return CaseLoadTotal(p, quantity); },
                   [quantity](const TBaseCaseTotals& t) { return t.Load[Q(quantity)]; });
}
double CaseGenerationView(const TPowerSystem& ps, int view, int quantity) {
  return TotalView(
      ps, view, [quantity](const TPowerSystem& p) { return CaseGenerationTotal(p, quantity); },
      [quantity](const TBaseCaseTotals& t) { return t.Generation[Q(quantity)]; });
}
// The sign convention of CaseShuntTotal holds for the stored value too, so the two can be
// subtracted directly.
double CaseShuntView(const TPowerSystem& ps, int view, int quantity) {
  return TotalView(ps, view, [quantity](const TPowerSystem& p) { return CaseShuntTotal(p, quantity); },
                   [quantity](const TBaseCaseTotals& t) { return t.Shunt[Q(quantity)]; });
}
double CaseLossView(const TPowerSystem& ps, int view, int quantity) {
  return TotalView(ps, view, [quantity](const TPowerSystem& p) { return CaseLossTotal(p, quantity); },
                   [quantity](const TBaseCaseTotals& t) { return t.Losses[Q(quantity)]; });
}
double CaseAreaCostView(const TPowerSystem& ps, int view) {
  return TotalView(ps, view, [](const TPowerSystem& p) { return CaseAreaHourlyCost(p); },
                   [](const TBaseCaseTotals& t) { return t.AreaHourlyCost; });
}
double CaseOPFCostView(const TPowerSystem& ps, int view) {
  return TotalView(ps, view, [](const TPowerSystem&) { return 0.0; },
                   [](const TBaseCaseTotals& t) { return t.OPFTotalCost; });
}
// The present multiplier is read from the global simulation options and not from the case passed
// in. Both sides are converted to double before they are compared.
double CaseLoadMultiplierView(const TPowerSystem& ps, int view) {
  return TotalView(
      ps, view, [](const TPowerSystem&) { return static_cast<double>(TTesSimulationOptions::getCaseLoadMult()); },
      [](const TBaseCaseTotals& t) { return static_cast<double>(t.LoadMultiplier); });
}

}  // namespace ky
