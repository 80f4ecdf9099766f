/*
 * Carries one generator between the case and the texts of its dialog. LoadGenEntries formats the
 * unit, or the starting values of a new one, and remembers each text as shown; SaveGenEntries
 * compares against those texts, so an untouched entry writes back the stored number and not its
 * rounded display. A save first reads and checks the entries and only then writes, so a refused
 * entry leaves the generator unchanged. The helpers between them rework the entries alone, for a
 * new machine base, a new fuel cost or a cubic cost turned into a bid curve. Units are found by
 * bus number and ID, not by a kept pointer.
 */
#include "dialogs/generators/GenEditor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr const char* kUnit = "GenDOpt";
// Both the step of the wind power factor and the half width of the gap around 0 that a step jumps
// over.
constexpr double kWindBand = 0.01;

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

std::string Trimmed(std::string_view text) { return TrimBlank(text); }

std::string BusNumberText(int number) { return IntToStrWidth(number, -5); }

// The owner page of a generator, or of a new one at Bus (which takes the bus's owner).
void ShowOwnersAndGroups(const TGen* gen, const TBus* bus, TGenEntries& e) {
  // Every slot is filled first, so that unused owners show blank with 0 percent and owner 1 starts
  // at 100.
  for (std::size_t i = 0; i < 4; ++i) {
    e.OwnerNumber[i] = e.OwnerName[i] = std::string();
    e.OwnerPercent[i] = EntryText(0, 1, i == 0 ? 100.0 : 0.0);
  }
  e.DefaultOwner = !gen || gen->HasDefaultOwner();
  if (gen) {
    for (int n = 1; n <= std::min(gen->OwnerCount(), 4); ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      // An owner number of 0 or less leaves its slot as blanked above; the later owners keep their
      // places.
      if (gen->GetOwnerNumber(n) <= 0) continue;
      e.OwnerNumber[i] = IntToStrWidth(gen->GetOwnerNumber(n), 6);
      e.OwnerName[i] = gen->GetOwner(n) ? gen->GetOwner(n)->GetName() : std::string();
      e.OwnerPercent[i] = EntryText(0, 1, gen->GetOwnerPercent(n));
    }
  } else if (bus && bus->GetOwnerNum() > 0) {
    e.OwnerNumber[0] = IntToStrWidth(bus->GetOwnerNum(), 6);
    e.OwnerName[0] = bus->GetOwner() ? bus->GetOwner()->GetName() : std::string();
  }
  ShowGroupEntry(gen ? gen->GetArea() : (bus ? bus->GetArea() : nullptr), e.AreaNumber, e.AreaName2);
  ShowGroupEntry(gen ? gen->GetZone() : (bus ? bus->GetZone() : nullptr), e.ZoneNumber, e.ZoneName);
  // The substation is always the bus's; area and zone come from the generator when there is one.
  ShowGroupEntry(bus ? bus->GetSubstation() : nullptr, e.SubNumber, e.SubName);
}

// The owner page as read for the save: owners 1 to Count (a blank number after owner 1
// ends them), each a number from 0 (no owner) and a percentage from 0 to 100.
struct TOwnerShares {
  int Count = 0;
  std::array<int, 4> Number{};
  std::array<float, 4> Percent{};
};

// False with the message of the first owner entry that is no number or out of range.
bool ReadOwnerShares(const TGenEntries& e, TOwnerShares& shares, IObjectDialogPort& port) {
  for (int n = 0; n < 4; ++n) {
    const auto i = static_cast<std::size_t>(n);
    // The first blank number ends the reading, so a blank owner 2 means that owners 3 and 4 are
    // neither read nor checked. Count then tells WriteOwnerShares how many entries replace stored
    // owners.
    if (TrimBlankView(e.OwnerNumber[i]).empty()) break;
    const std::optional<int> number = ReadEntryInteger(e.OwnerNumber[i]);
    const std::optional<double> percent = ReadEntryNumber(e.OwnerPercent[i]);
    if (!number || *number < 0 || *number > 32767 || !percent || *percent < 0 || *percent > 100) {
      port.ShowMessage(InvalidFieldText(kUnit, u"Owner " + UTF8ToWide(std::to_string(n + 1))));
      return false;
    }
    shares.Number[i] = *number;
    shares.Percent[i] = static_cast<float>(*percent);
    shares.Count = n + 1;
  }
  return true;
}

// Owners 1 to Count take the entries; owners after them stay as they were. Shares of one
// owner merge, entries of no owner go, the percentages are scaled to 100 and a single share
// of the bus's owner is the default owner again.
void WriteOwnerShares(TPowerSystem& ps, TGen& gen, const TOwnerShares& shares) {
  std::vector<std::pair<int, float>> list;
  for (int n = 0; n < shares.Count; ++n)
    list.emplace_back(shares.Number[static_cast<std::size_t>(n)], shares.Percent[static_cast<std::size_t>(n)]);
  // Gathered before the list is cleared below. With three stored owners and only owner 1 filled
  // in, the list is the new owner 1 followed by the stored owners 2 and 3; an owner is therefore
  // removed by the number 0, not by a blank. A unit on the default owner has no stored shares to
  // keep.
  if (!gen.HasDefaultOwner())
    for (int n = shares.Count + 1; n <= gen.OwnerCount(); ++n) list.emplace_back(gen.GetOwnerNumber(n), gen.GetOwnerPercent(n));
  // Has to run while the unit still has its old owner list.
  gen.RegisterWithOwners(false);
  gen.ClearOwners();
  TDeviceOwnerList& owners = gen.EnsureOwnerList();
  // Only the numbers are known here; LinkOwnedElements at the end ties them to the owner objects.
  for (const auto& [number, percent] : list) owners.Add(nullptr, -1, percent, number);
  owners.MergeDuplicates(true);
  const int busOwner = gen.GetBus() ? gen.GetBus()->GetOwnerNum() : 0;
  // Two entries of 60 and 40 percent for owner 5 have merged into one share by now; if the bus
  // belongs to owner 5 too, the list goes and the unit follows its bus again.
  if (owners.Empty() || (owners.Count() == 1 && owners.GetItem(0)->Number == busOwner)) gen.ClearOwners();
  ps.Owners().LinkOwnedElements(false);
}

}  // namespace

// The unit's positive sequence impedance must already be the new one, because the defaults are
// measured against it. The six values come in the order R2, X2, R0, X0, Rn, Xn.
void WriteGenFaultRecord(TPowerSystem& ps, TGen& gen, const TGenEntries& e, const std::array<float, 6>& fault,
                         bool keepWhileResultsValid) {
  const float r1 = gen.GetImpedanceValue(0), x1 = gen.GetImpedanceValue(1);
  // Default means that negative and zero sequence equal the positive one, the neutral impedance is
  // 0 and the neutral is grounded. The comparison can be exact because the save casts both sides
  // to float from the same numbers.
  const bool isDefault = fault[0] == r1 && fault[1] == x1 && fault[2] == r1 && fault[3] == x1 && fault[4] == 0 &&
                         fault[5] == 0 && e.Grounded;
  TPowerSystemSC* solver = FaultSolverOf(ps);
  if (TGenSCRecord* record = solver ? solver->FindGenSC(&gen) : nullptr; record && isDefault) {
    // The results of a fault calculation refer to the record: it stays while they are valid.
    if (!(keepWhileResultsValid && solver->ResultsValid())) solver->ElementDeleted(gen);
    return;
  }
  // A unit on the defaults needs no record, so no fault solver is created for its sake.
  if (e.FaultDefaultsShown || isDefault) return;
  TPowerSystemSC& s = GetOrCreateFaultSolver(ps);
  if (TGenSCRecord* record = s.FindGenSC(&gen)) {
    record->IsDefault = false;
    record->R2 = fault[0];
    record->X2 = fault[1];
    record->R0 = fault[2];
    record->X0 = fault[3];
    record->Rn = fault[4];
    record->Xn = fault[5];
    record->NeutralGrounded = e.Grounded;
  } else {
    // The zero sequence pair goes before the negative one here, unlike in the array.
    s.AddGenSC(&gen, false, e.Grounded, fault[2], fault[3], fault[0], fault[1], fault[4], fault[5], r1, x1, true);
  }
}

// Without a record the given positive sequence values stand in for both other sequences. A save
// passes the new impedance, so a unit on the defaults stays on them when its impedance changes.
std::array<double, 6> StoredGenFaultValues(const TPowerSystem& ps, const TGen* gen, double r1, double x1) {
  const TPowerSystemSC* solver = FaultSolverOf(ps);
  const TGenSCRecord* record = (gen && solver) ? solver->FindGenSC(gen) : nullptr;
  return record ? std::array<double, 6>{record->R2, record->X2, record->R0, record->X0, record->Rn, record->Xn}
                : std::array<double, 6>{r1, x1, r1, x1, 0, 0};
}

std::string OwnerNumberControl(int n) { return "Owner" + std::to_string(n) + "Number"; }
std::string OwnerPercentControl(int n) { return "Owner" + std::to_string(n) + "Percent"; }

// An unreadable number counts as 0 and finds nothing.
TGen* FindGenByNumberEntry(const TPowerSystem& ps, const std::string& number, const std::string& id,
                           bool fromBusField) {
  const int bus = ReadEntryInteger(number).value_or(0);
  if (bus <= 0) return nullptr;
  TGen* gen = ps.GetGenByBusAndID(bus, Trimmed(id));
  // When the user typed a new bus, the ID still shown may belong to the unit before; a second
  // lookup with a blank ID then follows. An ID typed by the user gets no such second try.
  return gen || !fromBusField ? gen : ps.GetGenByBusAndID(bus, " ");
}

TGen* FindGenByNameEntry(const TPowerSystem& ps, const std::string& name, const std::string& id, bool fromBusField) {
  if (TrimBlankView(name).empty()) return nullptr;
  int slot = ps.FindGenIndexByBusNameAndID(name, Trimmed(id));
  // Slot 0 means not found, so real slots start at 1.
  if (slot == 0 && fromBusField) slot = ps.FindGenIndexByBusNameAndID(name, " ");
  return ps.GetGen(slot);
}

// Steps through the table by slot. A key that finds no unit, as for one not yet saved, has no
// neighbours.
TGen* NeighbourGen(const TPowerSystem& ps, const TGenKey& key, bool forward) {
  const TGen* gen = FindGenOfKey(ps, key);
  const int slot = gen ? ps.GetGenIndex(gen) : 0;
  return slot > 0 ? ps.GetGen(forward ? slot + 1 : slot - 1) : nullptr;
}

// No value means that nothing was deleted; an empty key means that the deletion left no unit to
// show.
std::optional<TGenKey> DeleteGenOfKey(TPowerSystem& ps, const TGenKey& key, IObjectDialogPort& port,
                                      const std::function<void(TGen&)>& beforeDelete) {
  TGen* gen = FindGenOfKey(ps, key);
  if (!gen || !DialogWritesCase(ps) ||
      !port.Confirm(Msg("KYS_Msg_WishDeleteGenerator") + UTF8ToWide(IntToStrWidth(gen->GetBusNumber(), 5)) + u"?"))
    return std::nullopt;
  // The slot and the bus are read while the unit still exists; after DeleteGen the pointer must
  // not be used.
  const int slot = ps.GetGenIndex(gen);
  if (TBus* bus = gen->GetBus()) bus->SetDeviceChangedMark(true);
  // Runs after the user's Yes, with the unit still in the case, so the caller can act on it.
  if (beforeDelete) beforeDelete(*gen);
  if (!ps.DeleteGen(gen)) return std::nullopt;
  ps.SetModified(true);
  ps.SetTopologyChanged(true);
  // The count is already the smaller one: deleting slot 2 of 5 shows slot 2 again, deleting slot 5
  // of 5 shows slot 4.
  const TGen* after = ps.GetGen(std::min(slot, ps.GenCount()));
  return after ? TGenKey{after->GetBusNumber(), Trimmed(after->GetID())} : TGenKey{};
}

// Replaces the cubic cost by Count steps of equal width, each priced at the marginal cost in its
// middle. From 0 to 100 MW in 2 steps with B 10, C 0.01, D 0, fuel cost 1 and no variable O&M, the
// rows are 0 MW at 10.50 and 50 MW at 11.50. The constant IOA has no part in a marginal cost. Only
// the entries change; the save writes them.
bool ConvertCubicToLinearEntries(TGenEntries& e, int count, IObjectDialogPort& port) {
  if (count < 1) {
    port.ShowMessage(Msg("KYS_Msg_EnterNumberBreakpoints"));
    return false;
  }
  // The MW limits are shown in the display power unit, the bid grid in MW.
  const double toMW = GetSBase() / GetDisplaySBase();
  const double low = ReadEntryNumberDef(e.MinMW, 0) * toMW, high = ReadEntryNumberDef(e.MaxMW, 1000) * toMW;
  // An empty or reversed range gives no steps; the entries stay as they were and no message is
  // shown.
  if (!(high > low)) return false;
  const double b = ReadEntryNumberDef(e.IOB, 10), c = ReadEntryNumberDef(e.IOC, 0.01), d = ReadEntryNumberDef(e.IOD, 0);
  const double fuel = ReadEntryNumberDef(e.FuelCost, 0), om = ReadEntryNumberDef(e.VariableOM, 0);
  const double step = (high - low) / count;
  TCurveCells grid(2, count + 1);
  grid.SetCell(0, 0, e.Bids.Cell(0, 0));
  grid.SetCell(1, 0, e.Bids.Cell(1, 0));
  for (int i = 0; i < count; ++i) {
    // The row shows the MW at which the step starts, the price is taken at its middle.
    const double p = low + (i + 0.5) * step;
    grid.SetCell(0, i + 1, EntryText(8, 1, low + i * step));
    // The derivative of the cubic, B + 2Cp + 3Dp², times the fuel cost, plus the variable O&M.
    grid.SetCell(1, i + 1, EntryText(8, 2, fuel * (b + 2 * c * p + 3 * d * p * p) + om));
  }
  e.Bids = grid;
  e.CostModel = CostModelToIndex(KyGenCostPiecewiseLinear);
  return true;
}

TGen* FindGenOfKey(const TPowerSystem& ps, const TGenKey& key) {
  if (key.Bus <= 0) return nullptr;
  return ps.GetGenByBusAndID(key.Bus, key.ID);
}

// The list's order differs from the stored codes: 0, 1 and 2 show as items 1, 2 and 0.
// IndexToCostModel has to stay the exact reverse, or a save without an edit would change the
// model.
int CostModelToIndex(int model) {
  switch (model) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
  }
}

int IndexToCostModel(int index) {
  switch (index) {
    case 0: return 2;
    case 2: return 1;
    default: return 0;
  }
}

// Without wind control both the capability curve and the Mvar limits are open; following the curve
// leaves only the curve, and the two power factor modes only the power factor.
TWindEnables WindModeEnables(int mode) {
  TWindEnables e;
  e.PowerFactor = mode == kWindBoundaryPF || mode == kWindConstantPF;
  e.CapabilityCurve = mode == kWindNone || mode == kWindFollowCurve;
  e.MvarLimits = mode == kWindNone;
  return e;
}

// A null generator gives the starting values of a new unit at newBus, which need not exist.
// Whatever is shown has to be remembered in its final form: a text changed after Remember would
// count as the user's edit.
TGenEntries LoadGenEntries(const TPowerSystem& ps, const TGen* gen, int newBus, const std::string& newID,
                           TLoadedTexts& loaded) {
  loaded.Clear();
  TGenEntries e;
  const double base = GetDisplaySBase();
  // Powers are stored in per unit and shown at the display base: 0.5 at a base of 100 shows as 50.
  auto power = [base](double perUnit, int width, int decimals) { return EntryText(width, decimals, perUnit * base); };
  if (gen) {
    const TBus* bus = gen->GetBus();
    e.Number = BusNumberText(gen->GetBusNumber());
    e.BusName = bus ? bus->GetName() : std::string();
    e.ID = gen->GetID();
    e.AreaName = gen->GetArea() ? gen->GetArea()->whoAmI(2, 0) : std::string();
    e.Status = gen->GetGenStatus() == 1 ? 1 : 0;
    e.FuelType = gen->GetFuelType();
    e.UnitType = gen->GetUnitType();
    e.MW = power(gen->GetMW(false), 6, 3);
    e.MinMW = power(gen->GetMWMin(), 6, 3);
    e.MaxMW = power(gen->GetMWMax(), 6, 3);
    e.ParFac = EntryText(6, 2, gen->GetParFac(0));
    e.AGC = gen->GetAGC();
    e.EnforceMWLimits = gen->GetEnforceMWLimits();
    e.Voltage = EntryText(6, 4, gen->GetVoltSetpoint());
    e.Mvar = power(gen->GetMvar(), 6, 3);
    e.MinMvar = power(gen->GetMvarMin(), 6, 3);
    e.MaxMvar = power(gen->GetMvarMax(), 6, 3);
    e.AVR = gen->GetAVR();
    // A unit without a regulated bus shows its own bus.
    e.RegBus = BusNumberText(gen->GetRegBus() ? gen->GetRegBus()->GetBusNum() : gen->GetBusNumber());
    e.RemoteReg = EntryText(7, 1, std::max<double>(gen->GetRMPCT(), 0.00001));
    e.UseCapCurve = gen->GetUseCapCurve();
    FillCapabilityCurveGrid(gen->GetCapabilityCurve(), e.Capability);
    e.WindMode = gen->GetWindControlMode();
    e.WindPowerFactor = gen->GetWindPowerFactor();
    e.CostModel = CostModelToIndex(gen->GetCostModel());
    e.FixedCost = EntryText(0, 2, gen->GetFixedCost());
    e.IOA = EntryText(0, 2, gen->GetIOCoefficient(0));
    e.IOB = EntryText(6, 2, gen->GetIOCoefficient(1));
    e.IOC = EntryText(6, 4, gen->GetIOCoefficient(2));
    e.IOD = EntryText(6, 4, gen->GetIOCoefficient(3));
    e.FuelCost = EntryText(0, 3, gen->GetFuelCost());
    e.VariableOM = EntryText(0, 3, gen->GetVariableOM());
    e.CostShift = EntryText(0, 3, gen->GetExtraOMCost());
    e.CostMultiplier = EntryText(0, 3, gen->GetCostMultiplier());
    // An empty bid curve shows one row at the linear coefficient times the fuel cost: 10 at a fuel
    // cost of 1.5 gives 15.00. The coefficient is taken from its shown text, so both agree on the
    // rounding.
    const double b = ReadEntryNumberDef(e.IOB, 10);
    FillBidCurveGrid(gen->GetBidCurve(), e.Bids, EntryText(6, 2, b * gen->GetFuelCost()));
    e.MVABase = EntryText(8, 2, gen->GetMVABase());
    e.StepR = EntryText(9, 5, gen->GetImpedanceValue(2));
    e.StepX = EntryText(9, 5, gen->GetImpedanceValue(3));
    e.StepTap = EntryText(9, 5, gen->GetImpedanceValue(4));
    e.PosR = EntryText(9, 5, gen->GetImpedanceValue(0));
    e.PosX = EntryText(9, 5, gen->GetImpedanceValue(1));
    ShowOwnersAndGroups(gen, bus, e);
    e.OPFFastStart = gen->GetOPFFastStart();
    // A stored value above 2 is shown as item 0.
    e.OPFMWControl = gen->GetLPMW() <= 2 ? gen->GetLPMW() : 0;
    e.OriginalMinMW = EntryText(9, 1, gen->GetOrgMWMin() * GetDisplaySBase());
    e.OriginalMaxMW = EntryText(9, 1, gen->GetOrgMWMax() * GetDisplaySBase());
    // Outside the present case the stored base case or the difference is shown (and nothing
    // is written there).
    if (const int kind = ps.GetModelMode(); kind == 1 || kind == 2) {
      // Only these fields are replaced; everything else keeps the values loaded above.
      e.Status = gen->IsOnlineOf(kind) ? 1 : 0;
      e.MW = power(gen->GetMWOf(kind), 6, 3);
      e.MinMW = power(gen->GetMWMinOf(kind), 6, 3);
      e.MaxMW = power(gen->GetMWMaxOf(kind), 6, 3);
      e.Mvar = power(gen->GetMvarOf(kind), 6, 3);
      e.MinMvar = power(gen->GetMvarMinOf(kind), 6, 3);
      e.MaxMvar = power(gen->GetMvarMaxOf(kind), 6, 3);
      e.Voltage = EntryText(6, 4, gen->GetVoltSetpointOf(kind));
      e.OriginalMinMW = power(gen->GetMWOrgMinOf(kind), 9, 1);
      e.OriginalMaxMW = power(gen->GetMWOrgMaxOf(kind), 9, 1);
    }
  } else {
    const TBus* bus = ps.GetBusByNumber(newBus);
    e.Number = BusNumberText(newBus);
    e.BusName = bus ? bus->GetName() : std::string();
    e.ID = newID;
    e.MW = power(0, 6, 3);
    e.Mvar = power(0, 6, 3);
    e.Voltage = EntryText(6, 4, 1.0);
    e.MaxMvar = power(99, 6, 3);
    e.MinMvar = power(-99, 6, 3);
    e.MaxMW = power(10, 6, 3);
    e.MinMW = power(0, 6, 3);
    e.ParFac = EntryText(6, 2, 10);
    e.RegBus = BusNumberText(newBus);
    e.RemoteReg = EntryText(7, 1, 100);
    FillCapabilityCurveGrid(nullptr, e.Capability);
    e.CostModel = CostModelToIndex(2);
    e.IOA = EntryText(0, 2, 100);
    e.IOB = EntryText(6, 2, 10);
    e.IOC = EntryText(6, 4, 0.01);
    e.IOD = EntryText(6, 4, 0);
    e.FuelCost = EntryText(0, 3, 1);
    e.VariableOM = e.CostShift = EntryText(0, 3, 0);
    e.CostMultiplier = EntryText(0, 3, 1);
    e.FixedCost = EntryText(0, 2, 0);
    FillBidCurveGrid(nullptr, e.Bids, EntryText(6, 2, 10));
    e.MVABase = EntryText(8, 2, 100);
    e.StepR = e.StepX = e.PosR = e.PosX = EntryText(9, 5, 0);
    e.StepTap = EntryText(9, 5, 1);
    if (bus) e.AreaName = bus->GetArea() ? bus->GetArea()->whoAmI(2, 0) : std::string();
    ShowOwnersAndGroups(nullptr, bus, e);
  }
  // Pairs each control's name with its entry. SaveGenEntries asks for edits by the same names, so
  // a name has to change in both places.
  const std::pair<const char*, const std::string*> shown[] = {
      {"Number", &e.Number},   {"tGenID", &e.ID},          {"tMW", &e.MW},
      {"tMinMW", &e.MinMW},    {"tMaxMW", &e.MaxMW},       {"tParFac", &e.ParFac},
      {"Voltage", &e.Voltage}, {"tmvr", &e.Mvar},          {"tMinMvr", &e.MinMvar},
      {"tMaxMvr", &e.MaxMvar}, {"RegBusNumber", &e.RegBus}, {"remotereg", &e.RemoteReg},
      {"fFixedCost", &e.FixedCost}, {"tEDA", &e.IOA},      {"tEdB", &e.IOB},
      {"tEdC", &e.IOC},        {"tEdD", &e.IOD},           {"tFuelCost", &e.FuelCost},
      {"tVariableOM", &e.VariableOM}, {"fCostShift", &e.CostShift},
      {"fCostMultiplier", &e.CostMultiplier}, {"GenMVAEdit", &e.MVABase},
      {"StepREdit", &e.StepR}, {"StepXEdit", &e.StepX},   {"StepTapEdit", &e.StepTap},
      {"PosREdit", &e.PosR},   {"PosXEdit", &e.PosX}};
  // The fault page: the generator's sequence record, else the defaults (every sequence as
  // the positive one, no neutral impedance, grounded).
  const TPowerSystemSC* solver = FaultSolverOf(ps);
  const TGenSCRecord* record = (gen && solver) ? solver->FindGenSC(gen) : nullptr;
  if (record) {
    e.NegR = EntryText(9, 5, record->R2);
    e.NegX = EntryText(9, 5, record->X2);
    e.ZeroR = EntryText(9, 5, record->R0);
    e.ZeroX = EntryText(9, 5, record->X0);
    e.NeutralR = EntryText(9, 5, record->Rn);
    e.NeutralX = EntryText(9, 5, record->Xn);
    e.Grounded = record->NeutralGrounded;
    // A record can exist and still be marked as default; it then counts as defaults shown, and
    // WriteGenFaultRecord does not overwrite it.
    e.FaultDefaultsShown = record->IsDefault;
  } else {
    // Copied as text, so that the three sequences look alike to the last digit.
    e.NegR = e.ZeroR = e.PosR;
    e.NegX = e.ZeroX = e.PosX;
    e.NeutralR = e.NeutralX = EntryText(9, 5, 0);
    e.Grounded = true;
    e.FaultDefaultsShown = true;
  }
  for (const TGenFaultText& f : kGenFaultTexts) loaded.Remember(f.Control, e.*f.Text);
  loaded.Remember("Grounded", e.Grounded ? "1" : "0");
  for (const auto& [name, text] : shown) loaded.Remember(name, *text);
  for (int n = 1; n <= 4; ++n) {
    loaded.Remember(OwnerNumberControl(n), e.OwnerNumber[static_cast<std::size_t>(n - 1)]);
    loaded.Remember(OwnerPercentControl(n), e.OwnerPercent[static_cast<std::size_t>(n - 1)]);
  }
  loaded.Remember("tOriginalMinMW", e.OriginalMinMW);
  loaded.Remember("tOriginalMaxMW", e.OriginalMaxMW);
  loaded.Remember("AreaNumber", e.AreaNumber);
  loaded.Remember("ZoneNumber", e.ZoneNumber);
  // The grids are compared as one text each, so any changed cell makes the whole curve count as
  // edited.
  loaded.Remember("Bids", CurveCellsText(e.Bids));
  loaded.Remember("Mvarcap", CurveCellsText(e.Capability));
  return e;
}

// Steps by 0.01 between -1 and 1 and jumps over 0: up from 0.95 gives 0.96, up from -0.01 gives
// 0.01, down from 0.01 gives -0.01, and up from 1 stays at 1.
double StepWindPowerFactor(double value, bool up) {
  const double stepped = std::clamp(value + (up ? kWindBand : -kWindBand), -1.0, 1.0);
  // Rounded to the field's four decimals so that 0.01 - 0.01 reads as the band's middle.
  const double v = std::round(stepped * 10000) / 10000;
  if (v > -kWindBand && v < kWindBand) return up ? kWindBand : -kWindBand;
  return v;
}

// The impedances are in per unit of the machine base and follow it: from 100 to 200 MVA a
// reactance of 0.1 becomes 0.2. The tap and the fault page's entries are not touched.
// rememberedBase is the base the shown impedances belong to; it moves only when the new base is
// accepted, so calling this twice scales once.
bool ChangeGenMVABase(TGenEntries& e, double& rememberedBase, IObjectDialogPort& port) {
  const double newBase = ReadEntryNumberDef(e.MVABase, 100);
  // A base of 0 is refused and the field returns to the last accepted one; a blank field counts as
  // 100.
  if (newBase == 0) {
    port.ShowMessage(Msg("KYS_Msg_GenMVABaseNotZero"));
    e.MVABase = EntryText(8, 2, rememberedBase);
    return false;
  }
  // A remembered base of 0 gives no ratio, so the new base is taken and the impedances stay.
  if (rememberedBase != 0 && newBase != rememberedBase) {
    const double factor = newBase / rememberedBase;
    for (std::string* text : {&e.StepR, &e.StepX, &e.PosR, &e.PosX})
      if (const auto v = ReadEntryNumber(*text)) *text = EntryText(9, 5, *v * factor);
  }
  rememberedBase = newBase;
  return true;
}

// Prices and fixed cost follow the ratio of the fuel costs: from 2 to 3 a price of 20.00 becomes
// 30.00. Row 0 is the header, and a cell that is no number stays as typed. An old cost of 0 has no
// ratio and changes nothing.
void ScaleBidsForFuelCost(TGenEntries& e, double oldCost, double newCost) {
  if (oldCost == 0 || oldCost == newCost) return;
  const double factor = newCost / oldCost;
  for (int r = 1; r < e.Bids.Rows(); ++r)
    if (const auto v = ReadEntryNumber(e.Bids.Cell(1, r))) e.Bids.SetCell(1, r, EntryText(8, 2, *v * factor));
  if (const auto v = ReadEntryNumber(e.FixedCost)) e.FixedCost = EntryText(0, 2, *v * factor);
}

std::u16string FuelCostChangeQuestion() {
  return Msg("KYS_Msg_ChangedUnitFuelCost") + u"\r\n\r\n" + Msg("KYS_Msg_UpdatePieceWiseLinearToReflect:1") +
         Msg("KYS_Msg_UpdatePieceWiseLinearToReflect:2");
}

// True means that the entries were to follow, not that a number changed: with an old cost of 0 the
// scaling does nothing.
bool FollowFuelCostChange(TPowerSystem& ps, TGenEntries& e, double oldCost, double newCost, IObjectDialogPort& port) {
  if (oldCost == newCost) return false;
  bool follow = false;
  // An answer "to all" is kept in the case, so later generators are decided without a question.
  switch (ps.GetFuelCostRescaleAnswer()) {
    case TKyFuelCostRescaleAnswer::YesToAll: follow = true; break;
    case TKyFuelCostRescaleAnswer::NoToAll: return false;
    case TKyFuelCostRescaleAnswer::Ask: {
      const TYesNoAll answer = port.ConfirmYesNoToAll(FuelCostChangeQuestion());
      if (answer == TYesNoAll::YesToAll) ps.SetFuelCostRescaleAnswer(TKyFuelCostRescaleAnswer::YesToAll);
      if (answer == TYesNoAll::NoToAll) ps.SetFuelCostRescaleAnswer(TKyFuelCostRescaleAnswer::NoToAll);
      // Any answer other than the two kinds of Yes leaves the entries alone.
      follow = answer == TYesNoAll::Yes || answer == TYesNoAll::YesToAll;
      break;
    }
  }
  if (follow) ScaleBidsForFuelCost(e, oldCost, newCost);
  return follow;
}

// Accepted is set at only two places, after everything is written and where the dialog does not
// write the case; each other return is a refusal. Up to step 4 only the entries may change. Shown
// names the unit the dialog should show next, under its new key after a move.
TGenSaveResult SaveGenEntries(TPowerSystem& ps, const TGenKey& shown, TGenEntries& e, const TLoadedTexts& loaded,
                              double rememberedMVABase, IObjectDialogPort& port) {
  TGenSaveResult result;
  result.Shown = shown;
  if (!DialogWritesCase(ps)) {
    result.Accepted = true;
    return result;
  }
  TGen* gen = FindGenOfKey(ps, shown);
  // A key that finds no unit means a new one, so every entry then counts as edited.
  const bool isNew = gen == nullptr;
  // An existing unit takes only what the user changed; a new one every entry.
  auto edited = [&](std::string_view control, const std::string& text) {
    return isNew || loaded.Edited(control, text);
  };

  // 1. The bid curve: sorted and cut in the grid, refused when a price falls.
  const bool bidsEdited = edited("Bids", CurveCellsText(e.Bids));
  // The sorted and cut grid stays in the entries even when the curve is refused, so the user sees
  // the order that was judged.
  if (bidsEdited && !CheckAndSortBidCurveGrid(e.Bids, true)) {
    port.ShowMessage(Msg("KYS_Msg_CurveViolatesIncreasing"));
    return result;
  }

  // 2. Read every entry.
  const double base = GetDisplaySBase();
  // Asked for even when MW was left as shown: a save without a readable MW is refused.
  const auto mwRead = ReadEntryNumber(e.MW);
  if (!mwRead) {
    port.ShowMessage(Msg("KYS_Msg_InsertingNewGenNoHasBeenSpecified:1") + u"MW (" + RealPowerUnitText() +
                     u")" + Msg("KYS_Msg_InsertingNewGenNoHasBeenSpecified:2") + u"\r\n\r\n" +
                     Msg("KYS_Msg_InsertingNewGenNoHasBeenSpecified:3"));
    result.FocusMW = true;
    return result;
  }
  const int busNumber = ReadEntryInteger(e.Number).value_or(shown.Bus);
  TBus* bus = ps.GetBusByNumber(busNumber);
  if (!bus) {
    port.ShowMessage(Msg("KYS_Msg_BusNumberDoesNotExist"));
    return result;
  }
  const int regNumber = ReadEntryInteger(e.RegBus).value_or(0);
  // A number without a bus gives null: a new unit then regulates its own bus, and an existing one
  // that stays at its bus keeps the bus it regulates.
  TBus* regBus = regNumber > 0 ? ps.GetBusByNumber(regNumber) : nullptr;
  const bool regEdited = edited("RegBusNumber", e.RegBus);

  // A value in per unit: the entry when edited, else the stored one.
  auto powerOf = [&](std::string_view control, const std::string& text, double def, double stored) {
    // The default is in per unit too: it is multiplied by the base to stand in for a blank text
    // and divided again with it. At a base of 100 the entry 50 gives 0.5, and a blank maximum MW
    // gives 1000.
    return edited(control, text) ? ReadEntryNumberDef(text, def * base) / base : stored;
  };
  auto valueOf = [&](std::string_view control, const std::string& text, double def, double stored) {
    return edited(control, text) ? ReadEntryNumberDef(text, def) : stored;
  };
  double mw = edited("tMW", e.MW) ? *mwRead / base : (gen ? gen->GetGenMW() : 0);
  const double mvar = powerOf("tmvr", e.Mvar, 0, gen ? gen->GetMvar() : 0);
  const double volt = valueOf("Voltage", e.Voltage, 1, gen ? gen->GetVoltSetpoint() : 1);
  const double mvarMax = powerOf("tMaxMvr", e.MaxMvar, 9999, gen ? gen->GetMvarMax() : 0);
  const double mvarMin = powerOf("tMinMvr", e.MinMvar, -9999, gen ? gen->GetMvarMin() : 0);
  double mwMax = powerOf("tMaxMW", e.MaxMW, 1000, gen ? gen->GetMWMax() : 0);
  double mwMin = powerOf("tMinMW", e.MinMW, 0, gen ? gen->GetMWMin() : 0);
  // Limits entered the wrong way round are exchanged, not refused.
  if (mwMax < mwMin) std::swap(mwMax, mwMin);
  const double rmpct = valueOf("remotereg", e.RemoteReg, 100, gen ? gen->GetRMPCT() : 100);
  const double io[4] = {valueOf("tEDA", e.IOA, 100, gen ? gen->GetIOCoefficient(0) : 100),
                        valueOf("tEdB", e.IOB, 10, gen ? gen->GetIOCoefficient(1) : 10),
                        valueOf("tEdC", e.IOC, 0.01, gen ? gen->GetIOCoefficient(2) : 0.01),
                        valueOf("tEdD", e.IOD, 0, gen ? gen->GetIOCoefficient(3) : 0)};
  const double parFac = valueOf("tParFac", e.ParFac, mwMax, gen ? gen->GetParFac(0) : mwMax);
  const double fuelCost = valueOf("tFuelCost", e.FuelCost, 0, gen ? gen->GetFuelCost() : 1);
  const double variableOM = valueOf("tVariableOM", e.VariableOM, 0, gen ? gen->GetVariableOM() : 0);
  const double costShift = valueOf("fCostShift", e.CostShift, 0, gen ? gen->GetExtraOMCost() : 0);
  const double costMultiplier = valueOf("fCostMultiplier", e.CostMultiplier, 0, gen ? gen->GetCostMultiplier() : 1);
  const double fixedCost = valueOf("fFixedCost", e.FixedCost, 0, gen ? gen->GetFixedCost() : 0);
  // The base accepted by ChangeGenMVABase wins over the field's text, because the shown impedances
  // were scaled to it.
  const double newMVABase = rememberedMVABase > 0 ? rememberedMVABase : ReadEntryNumberDef(e.MVABase, 100);
  const double oldMVABase = gen ? gen->GetMVABase() : newMVABase;
  // From 100 to 200 MVA this is 2, so a stored reactance of 0.1 is written as 0.2 even if its text
  // was never touched.
  const double zScale = oldMVABase != 0 ? newMVABase / oldMVABase : 1.0;
  double imp[5];
  const std::pair<const char*, const std::string*> impTexts[5] = {
      {"PosREdit", &e.PosR}, {"PosXEdit", &e.PosX}, {"StepREdit", &e.StepR}, {"StepXEdit", &e.StepX},
      {"StepTapEdit", &e.StepTap}};
  for (int i = 0; i < 5; ++i) {
    // An impedance left as shown follows a change of the machine base; the tap has no base.
    const double stored = gen ? gen->GetImpedanceValue(i) * (i < 4 ? zScale : 1.0) : (i == 4 ? 1.0 : 0.0);
    imp[i] = valueOf(impTexts[i].first, *impTexts[i].second, 0, stored);
  }
  // The fault record's values: negative, zero and neutral R and X; a value left as shown
  // keeps what the record (or the default) holds.
  std::array<float, 6> fault{};
  // Takes the new positive sequence values, so that without a record the fault values follow them.
  const std::array<double, 6> storedFault = StoredGenFaultValues(ps, gen, imp[0], imp[1]);
  for (std::size_t i = 0; i < fault.size(); ++i)
    fault[i] = static_cast<float>(valueOf(kGenFaultTexts[i].Control, e.*kGenFaultTexts[i].Text, 0, storedFault[i]));
  // The owner page: owners and the own area and zone, each written only when edited; a
  // blank area or zone keeps the one the unit has.
  bool ownersEdited = false;
  for (int n = 1; n <= 4; ++n)
    ownersEdited = ownersEdited || edited(OwnerNumberControl(n), e.OwnerNumber[static_cast<std::size_t>(n - 1)]) ||
                   edited(OwnerPercentControl(n), e.OwnerPercent[static_cast<std::size_t>(n - 1)]);
  TOwnerShares shares;
  // Read now, so that a bad owner refuses the save before anything is written; WriteOwnerShares
  // uses the result at the end.
  if (ownersEdited && !ReadOwnerShares(e, shares, port)) return result;
  std::optional<int> groupNumber[2];
  const std::pair<const char*, const std::string*> groups[2] = {{"AreaNumber", &e.AreaNumber},
                                                                {"ZoneNumber", &e.ZoneNumber}};
  for (int k = 0; k < 2; ++k) {
    const std::string& text = *groups[k].second;
    // A blank text leaves the number empty, and the write below then skips that group.
    if (!edited(groups[k].first, text) || TrimBlankView(text).empty()) continue;
    groupNumber[k] = ReadEntryInteger(text);
    if (!groupNumber[k] || *groupNumber[k] <= 0) {
      port.ShowMessage(InvalidFieldText(kUnit, k == 0 ? u"Area Number" : u"Zone Number"));
      return result;
    }
  }
  // IDs have at most two characters; the cut comes before the key checks, so they see the ID that
  // will be stored.
  const std::string id = Trimmed(e.ID).substr(0, 2);
  const bool capEdited = edited("Mvarcap", CurveCellsText(e.Capability));
  const std::vector<TCapabilityPoint> capPoints = ReadCapabilityCurveGrid(e.Capability);

  // 3. The key: a move is asked; a new unit needs an ID free at the bus.
  TGenKey oldKey;
  if (gen) {
    if (busNumber != gen->GetBusNumber() || id != Trimmed(gen->GetID())) {
      oldKey = {gen->GetBusNumber(), Trimmed(gen->GetID())};
      // A taken key is refused before the question, so the user is not asked about a move that
      // cannot happen. A No to the question is a refusal too.
      if (FindGenOfKey(ps, {busNumber, id})) {
        port.ShowMessage(Msg("KYS_Msg_AGenExistsDeleteFirst"));
        return result;
      }
      if (!port.Confirm(Msg("KYS_Msg_WishMoveGenerator"))) return result;
    }
  } else {
    if (bus->FindGen(id)) {
      port.ShowMessage(Msg("KYS_Msg_AGenExistsSelectUnique"));
      return result;
    }
    // When the limits are enforced, a new unit outside them starts at the allowed output nearest
    // to 0: with limits of 0.2 and 1, an output of 1.5 becomes 0.2; with -0.5 and 1 it becomes 0.
    if (TTesSolutionOptions::getEnforceGenMWLimits() && e.EnforceMWLimits && (mw < mwMin || mw > mwMax))
      mw = mwMin > 0 ? mwMin : (mwMax > 0 ? 0 : mwMax);
  }

  // 4. Write.
  ps.SetModified(true);
  if (gen) {
    // oldKey is filled only for a move or a new ID, so it serves as the sign of one.
    if (!oldKey.ID.empty() || oldKey.Bus != 0) {
      if (bus != gen->GetBus()) {
        gen->SetIDText(id);
        gen->MoveToBus(bus, regEdited ? regBus : nullptr);
      } else {
        // The ID changes while the unit is off the bus's list, so that it is added again under the
        // new one.
        BusUnlinkGen(*bus, gen);
        gen->SetIDText(id);
        BusAddGen(*bus, gen);
      }
      ps.SortGenerators();
      ps.SetTopologyChanged(true);
      // The open onelines re-key the generator's symbols and fields to the new bus and ID.
      ps.NotifyOnelinesDeviceMoved(gen, bus->GetBusNum(), gen->GetID());
    } else if (regEdited && regBus) {
      gen->SetRegBus(regBus);
    }
    gen->SetMW(static_cast<float>(mw));
    gen->SetMvar(static_cast<float>(mvar));
    gen->SetVoltSetpoint(static_cast<float>(volt));
    gen->SetMvarMax(static_cast<float>(mvarMax));
    gen->SetMvarMin(static_cast<float>(mvarMin));
    gen->SetMWMax(static_cast<float>(mwMax));
    gen->SetMWMin(static_cast<float>(mwMin));
  } else {
    gen = new TGen(id, bus, regBus ? regBus : bus, static_cast<std::uint8_t>(e.Status == 1 ? 1 : 0),
                   static_cast<float>(mwMin), static_cast<float>(mwMax), static_cast<float>(mvarMin),
                   static_cast<float>(mvarMax), static_cast<float>(volt), static_cast<float>(mvar),
                   static_cast<float>(mw));
    if (ps.InsertGen(gen) == 0) return result;  // the table is full: reported and freed
    // Only after the insert has succeeded, since a unit that found no room is gone and must not be
    // linked to the bus.
    BusAddGen(*bus, gen);
    gen->SetMVABase(static_cast<float>(newMVABase));
    ps.SetTopologyChanged(true);
  }
  result.Shown = {bus->GetBusNum(), Trimmed(gen->GetID())};
  // The setpoint belongs to the whole bus: an edited one goes to every generator there. For a new
  // unit it always counts as edited, so the units already at the bus take it as well. The remote
  // regulation share below works the same way, with a floor of 0.00001.
  if (edited("Voltage", e.Voltage))
    for (TGen* g : bus->Generators()) g->SetVoltSetpoint(static_cast<float>(volt));
  gen->SetFuelType(static_cast<std::uint8_t>(std::max(e.FuelType, 0)));
  gen->SetUnitType(static_cast<std::uint8_t>(std::max(e.UnitType, 0)));
  gen->SetWindControlMode(static_cast<std::uint8_t>(std::clamp(e.WindMode, 0, 3)));
  gen->SetWindPowerFactor(e.WindPowerFactor);
  if (edited("remotereg", e.RemoteReg))
    for (TGen* g : bus->Generators()) g->SetRMPCT(static_cast<float>(std::max(rmpct, 0.00001)));
  gen->SetFuelCost(false, static_cast<float>(fuelCost));
  for (int i = 0; i < 4; ++i) gen->SetIOCoefficient(i, static_cast<float>(io[i]));
  gen->SetVariableOM(static_cast<float>(variableOM));
  gen->SetExtraOMCost(static_cast<float>(costShift));
  gen->SetCostMultiplier(static_cast<float>(costMultiplier));
  // The ramp limits are not on the dialog and stay as they are.
  gen->SetParFac(0, static_cast<float>(parFac));
  if (gen->GetAGC() != e.AGC) gen->SetAGC(e.AGC);
  if (gen->GetAVR() != e.AVR) gen->SetAVR(e.AVR);
  gen->SetEnforceMWLimits(e.EnforceMWLimits);
  // The status goes through ChangeStatus, not a plain setter, and only when it differs.
  if (gen->GetGenStatus() != (e.Status == 1 ? 1 : 0)) gen->ChangeStatus(static_cast<std::uint8_t>(e.Status == 1 ? 1 : 0));
  if (capEdited) {
    // The whole curve is replaced, as columns may have been inserted, removed or reordered.
    // Columns that were not complete are already left out of the points.
    gen->ClearCapabilityCurve();
    for (const TCapabilityPoint& p : capPoints)
      gen->AddCapabilityPoint(static_cast<float>(p.MvarA), static_cast<float>(p.MvarB), static_cast<float>(p.MW));
  }
  // Without a point there is no curve to follow, so the mark is dropped whatever the entry says.
  gen->SetUseCapCurve(e.UseCapCurve && gen->CapabilityPointCount() > 0);
  // A regulated slack bus takes the new setpoint as its voltage at once and keeps its angle.
  if (TBus* reg = gen->GetRegBus(); reg && reg->GetBusType() == KyBusTypeSlack)
    reg->SetVoltPolar(gen->GetVoltSetpoint(), reg->GetAngleRad());
  gen->SetCostModel(static_cast<std::uint8_t>(IndexToCostModel(e.CostModel)));
  if (bidsEdited) {
    // The grid is filled again from the chain, so it shows what was stored, without rows that were
    // skipped.
    ReadBidCurveGrid(gen, gen->BidCurve(), e.Bids, true);
    FillBidCurveGrid(gen->GetBidCurve(), e.Bids, e.IOB);
  }
  gen->SetFixedCost(static_cast<float>(fixedCost));
  for (int k = 0; k < 2; ++k)
    if (groupNumber[k]) gen->PutData(k == 0 ? KyFieldAreaNum : KyFieldZoneNum, std::to_string(*groupNumber[k]));
  // The shares replace the first owners only when one of their entries was edited; otherwise the
  // stored percentages stay unrounded.
  if (ownersEdited) WriteOwnerShares(ps, *gen, shares);
  for (int i = 0; i < 5; ++i) gen->SetImpedanceValue(i, static_cast<float>(imp[i]));
  gen->SetMVABase(static_cast<float>(newMVABase));
  // Comes after the impedances, which decide what counts as default. Passing false lets a record
  // that fell back to the defaults go even while fault results are valid.
  WriteGenFaultRecord(ps, *gen, e, fault, false);
  // The output re-applied with no change: the reactive limits follow the capability curve
  // and the wind control as saved.
  gen->ChangeMW(0, false, -1, 0);
  result.Accepted = true;
  return result;
}

}  // namespace ky
