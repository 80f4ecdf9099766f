/*
 * Converts a bus to the texts of its dialog and writes the edited texts back to the case.
 * LoadBusEntries fills the texts and remembers them in a TLoadedTexts; SaveBusEntries compares
 * against that record, so that a value shown rounded is not written back merely because it was
 * displayed. The save reads and checks the entries first and changes the case afterwards,
 * reporting problems through the dialog port. Around these two stand helpers for finding and
 * deleting buses, looking up group names and keeping the fault data of a bus's loads. The nominal
 * voltage of the last inserted bus is kept for the whole program as the next default.
 */
#include "dialogs/buses/BusEditor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr const char* kUnit = "BusDOpt";
constexpr double kDegree = std::numbers::pi / 180;

// Starts at 138 kV and is replaced by SaveBusEntries after a successful insertion, so a series of
// new buses at one voltage needs it typed once.
double defaultKV = 138.0;

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

// The entries after reading, before anything is written. An empty optional means the text was not
// edited and the bus keeps its value. The angle is already in radians, while G, B and the load
// stay in displayed units until they are divided by the MVA base.
struct TBusValues {
  double KV = 0;
  int Area = 1, Zone = 1;
  std::optional<double> VoltPU, AngleRad;
  std::optional<double> G, B;
  double LoadMW = 0, LoadMvar = 0;
};

// On failure the value stays untouched and error receives the text to show. Callers chain these
// reads with &&, so the first bad entry is the one reported.
bool ReadInteger(const std::string& text, std::u16string_view caption, int& value, std::u16string& error) {
  const std::optional<int> number = ReadEntryInteger(text);
  if (!number) {
    error = InvalidFieldText(kUnit, caption);
    return false;
  }
  value = *number;
  return true;
}

bool ReadReal(const std::string& text, std::u16string_view caption, std::optional<double>& value,
              std::u16string& error) {
  // Infinity and NaN are refused along with unreadable text, since they would otherwise reach the
  // voltage and shunt fields.
  const std::optional<double> number = ReadEntryNumber(text);
  if (!number || !std::isfinite(*number)) {
    error = InvalidFieldText(kUnit, caption);
    return false;
  }
  value = *number;
  return true;
}

// Collects the buses reachable from root through closed branches, without root itself. The vector
// is both the result and the queue: it grows while the index walks it, which is why the outer loop
// uses an index and not iterators. The search for duplicates is linear, so the cost rises with the
// square of the island's size.
std::vector<TBus*> BusIslandMembers(TBus* root) {
  std::vector<TBus*> seen{root};
  for (std::size_t k = 0; k < seen.size(); ++k)
    for (const TConnection& c : seen[k]->Connections())
      if (c.FarBus && c.GetBranch() && c.IsClosed(true) && std::find(seen.begin(), seen.end(), c.FarBus) == seen.end())
        seen.push_back(c.FarBus);
  seen.erase(seen.begin());
  return seen;
}

}  // namespace

// Either argument may be empty, which keeps that part of the voltage. For a slack bus (type 3) a
// new angle turns the whole island by the same amount, so the angle differences between its buses
// survive: moving the slack from 10 to 15 degrees adds 5 degrees to each other member. The bus
// type must therefore be final before this is called.
void SetBusVoltage(TBus& bus, std::optional<double> magnitudePU, std::optional<double> angleRad) {
  const double magnitude = magnitudePU ? *magnitudePU : bus.GetVoltPU();
  double angle = bus.GetAngleRad();
  if (angleRad) {
    const double change = *angleRad - angle;
    angle = *angleRad;
    if (bus.GetBusType() == 3)
      for (TBus* member : BusIslandMembers(&bus)) member->SetVoltPolar(member->GetVoltPU(), member->GetAngleRad() + change);
  }
  bus.SetVoltPolar(magnitude, angle);
}

// Returns nothing when the bus is not found, the case may not be written or the user declines.
// Otherwise it returns the number of the bus to show next, or 0 when there is none.
std::optional<int> DeleteBusOfNumber(TPowerSystem& ps, int number, IObjectDialogPort& port,
                                     const std::function<void(TKyObject&)>& going) {
  TBus* bus = ps.GetBusByNumber(number);
  if (!bus || !DialogWritesCase(ps) ||
      !port.ConfirmDefaultNo(Msg("KYS_Msg_Doyouwishtodeletebusnumber") + UTF8ToWide(std::to_string(number)) + u" ?"))
    return std::nullopt;
  // Read before the deletion, because the bus pointer must not be used afterwards.
  const int slot = bus->GetTableIndex();
  // The callback hears of the bus and its attached objects while they still exist, so its owner
  // can drop references to them.
  if (going) {
    going(*bus);
    for (const TConnection& c : bus->Connections())
      if (c.Element) going(*c.Element);
    for (TGen* gen : bus->Generators()) going(*gen);
    for (TBusLoad* load : bus->Loads()) going(*load);
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) going(*shunt);
  }
  ps.DeleteBus(bus);
  ps.SetModified(true);
  ps.SetTopologyChanged(true);
  // The slot now belongs to the following bus, if there is one; the minimum covers deletion of the
  // last. Deleting slot 5 of 5 leaves four buses, so slot 4 is shown.
  const TBus* then = ps.GetBus(std::min(slot, ps.BusCount()));
  return then ? then->GetBusNum() : 0;
}

double DefaultNewBusKV() { return defaultKV; }

// Finds the name to show beside a typed group number. A known number yields its group's name and
// true. An unknown number keeps the typed name with false, unless another group already has that
// name, in which case the name is cleared.
TGroupNameEntry GroupNameOfNumber(TPowerSystem& ps, TBusGroupBox box, const std::string& numberText,
                                  const std::string& nameText) {
  const std::optional<int> number = ReadEntryInteger(numberText);
  // Substations may have no number, so the typed name is kept here. This return also guarantees
  // that the number can be dereferenced in the Substation case below.
  if (!number && box == TBusGroupBox::Substation) return {nameText, !TrimBlank(numberText).empty()};
  const std::string name = TrimBlank(nameText);
  std::optional<std::string> named;  // the group of the number's name
  bool nameTaken = false;            // the typed name is another group's
  switch (box) {
    case TBusGroupBox::Area:
      if (const TArea* a = number ? ps.GetAreaByNumber(*number) : nullptr) named = a->GetName();
      nameTaken = !name.empty() && ps.GetAreaByName(name);
      break;
    case TBusGroupBox::Zone:
      if (const TZone* z = number ? ps.GetZoneByNumber(*number) : nullptr) named = z->GetName();
      nameTaken = !name.empty() && ps.GetZoneByName(name);
      break;
    case TBusGroupBox::Owner:
      if (const TOwnerObject* o = number && *number > 0 ? ps.GetOwnerByNumber(*number) : nullptr) named = o->GetName();
      nameTaken = !name.empty() && ps.GetOwnerByName(name);
      break;
    case TBusGroupBox::Substation: {
      int index = 0;
      if (const TSubstation* sub = ps.GetSubstationByNumber(*number, index)) named = sub->GetName();
      nameTaken = !name.empty() && ps.FindSubstationByName(name);
      break;
    }
  }
  if (named) return {*named, true};
  return {nameTaken ? std::string() : nameText, false};
}

// Shows the message itself when nothing is found, so the caller only has to handle the empty
// result.
std::optional<int> FindBusOfText(TPowerSystem& ps, std::string_view unit, const std::string& text, bool byName,
                                 IObjectDialogPort& port) {
  const std::string typed = TrimBlank(text);
  if (byName) {
    if (const TBus* bus = typed.empty() ? nullptr : ps.GetBusByName(typed)) return bus->GetBusNum();
    port.ShowMessage(PiecedMsgText(unit, "KYS_Msg_AbusnameddoesnotexistError", typed));
    return std::nullopt;
  }
  // Unreadable text becomes 0, which the test below rejects in the same way as an unknown number.
  const int number = ReadEntryInteger(text).value_or(0);
  if (number > 0 && ps.GetBusByNumber(number)) return number;
  port.ShowMessage(PiecedMsgText(unit, "KYS_Msg_BusnumberdoesnotexistError", typed));
  return std::nullopt;
}

std::optional<int> FindBusForOptions(TPowerSystem& ps, TBusDialogMode mode, const std::string& text, bool byName,
                                     IObjectDialogPort& port) {
  // In insert mode no bus is ever returned: the lookup serves only to warn that a typed number is
  // already in use.
  if (mode != TBusDialogMode::Insert) return FindBusOfText(ps, kUnit, text, byName, port);
  if (!byName && ps.GetBusByNumber(ReadEntryInteger(text).value_or(0)))
    port.ShowMessage(PiecedMsgText(kUnit, "KYS_Msg_BusnumberalreadyexistsError", TrimBlank(text)));
  return std::nullopt;
}

// Reads without creating a solver or a record; a missing one shows as zeros. Returns true when the
// bus has no record of its own or the record is marked as default.
bool LoadFaultTexts(const TPowerSystem& ps, const TBus& bus, std::array<std::string, 4>& texts, TLoadedTexts& loaded) {
  const TPowerSystemSC* solver = FaultSolverOf(ps);
  const TLoadSC* record = solver ? solver->FindLoadSC(&bus) : nullptr;
  const float none = 0;
  const float* values[] = {record ? &record->G2 : &none, record ? &record->B2 : &none,
                           record ? &record->G0 : &none, record ? &record->B0 : &none};
  for (int k = 0; k < 4; ++k) {
    texts[k] = EntryText(9, 5, *values[k]);
    loaded.Remember(kBusRunFaultControls[k], texts[k]);
  }
  return !record || record->IsDefault;
}

// Returns whether the fault data changed. A record is created only when an edited entry leaves a
// nonzero value, and unreadable text counts as 0.
bool SaveLoadFaultEntries(TPowerSystem& ps, TBus& bus, const std::array<std::string, 4>& texts,
                          const TLoadedTexts& loaded, bool keepWhileResultsValid) {
  std::array<float, 4> v{};
  bool edited = false;
  for (int k = 0; k < 4; ++k) {
    v[k] = static_cast<float>(ReadEntryNumberDef(texts[k], 0.0));
    edited = edited || loaded.Edited(kBusRunFaultControls[k], texts[k]);
  }
  TPowerSystemSC* solver = FaultSolverOf(ps);
  TLoadSC* record = solver ? solver->FindLoadSC(&bus) : nullptr;
  const bool allZero = v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0;
  // Untouched entries change nothing (a value shown rounded keeps its digits); zeros typed
  // remove the record, except that the results of a fault calculation refer to it while
  // they are valid.
  if (!edited) return false;
  // The order of the tests matters: record is non-null only when solver is, so the solver calls
  // after it cannot meet a null pointer.
  if (allZero) return record && !(keepWhileResultsValid && solver->ResultsValid()) && solver->RemoveLoadSC(&bus);
  if (!record) {
    GetOrCreateFaultSolver(ps).AddLoadSC(&bus, false, v[0], v[1], v[2], v[3], true);
    return true;
  }
  record->G2 = v[0];
  record->B2 = v[1];
  record->G0 = v[2];
  record->B0 = v[3];
  // Once edited, the values are the user's own, which LoadFaultTexts reports from then on by
  // returning false.
  record->IsDefault = false;
  return true;
}

// With a null bus this fills in the defaults for a new one, otherwise the values of the bus.
// shownType has to be handed back to SaveBusEntries, which derives the new type from it.
TBusEntries LoadBusEntries(const TPowerSystem& ps, const TBus* bus, int& shownType, TLoadedTexts& loaded) {
  TBusEntries e;
  // Must come before LoadFaultTexts, which adds its own texts to the same record.
  loaded.Clear();
  const double sbase = GetDisplaySBase();
  if (!bus) {
    shownType = 0;
    // One above the number of the last bus in the table: after 42 it proposes 43, and an empty
    // case starts at 1.
    const int number = ps.BusCount() > 0 ? ps.GetBus(ps.BusCount())->GetBusNum() + 1 : 1;
    e.Number = RightJustifyText(std::to_string(number), 6);
    e.Name = std::to_string(number);
    e.NominalKV = EntryText(6, 2, defaultKV);
    e.VoltPU = EntryText(6, 2, 1);
    e.Angle = EntryText(6, 2, 0);
    const TArea* area = ps.AreaCount() > 0 ? ps.GetArea(1) : nullptr;
    e.AreaNumber = area ? std::to_string(area->GetNumber()) : "1";
    e.AreaName = area ? area->GetName() : "1";
    const TZone* zone = ps.ZoneCount() > 0 ? ps.GetZone(1) : nullptr;
    e.ZoneNumber = zone ? std::to_string(zone->GetNumber()) : "1";
    e.ZoneName = zone ? zone->GetName() : "1";
    e.BaseMW = e.BaseMvar = EntryText(7, 1, 0);
    e.ShuntG = e.ShuntB = EntryText(7, 3, 0);
    const TOwnerObject* owner = ps.Owners().Count() > 0 ? ps.Owners().GetOwner(0) : nullptr;
    e.OwnerNumber = owner ? std::to_string(owner->GetNumber()) : "1";
    e.OwnerName = owner ? owner->GetName() : "   ";
  } else {
    shownType = bus->GetBusType();
    e.Number = RightJustifyText(std::to_string(bus->GetBusNum()), 6);
    e.Name = bus->GetName();
    e.NominalKV = EntryText(6, 1, bus->GetNomVolt());
    e.VoltPU = EntryText(6, 4, bus->GetVoltPU());
    e.Angle = EntryText(8, 3, bus->GetAngleRad() / kDegree);
    // Showing a slack bus changes nothing: the slack list is written by the save only.
    e.SystemSlack = bus->GetBusType() == 3;
    e.AreaNumber = std::to_string(bus->GetAreaNum());
    e.AreaName = bus->GetArea() ? bus->GetArea()->GetName() : RightJustifyText(e.AreaNumber, 3);
    int zone = bus->GetZoneNum();
    // A zone number below 1 is shown as the first zone's number, or 1 without zones, because the
    // save refuses anything lower.
    if (zone < 1) zone = ps.ZoneCount() > 0 ? ps.GetZone(1)->GetNumber() : 1;
    e.ZoneNumber = std::to_string(zone);
    e.ZoneName = bus->GetZone() ? bus->GetZone()->GetName() : RightJustifyText(e.ZoneNumber, 3);
    const bool dc = TPowerSystem::UseDCApprox();
    // Loads and shunts are held per unit and shown on the display base: 0.25 at a base of 100
    // appears as 25.0.
    e.BaseMW = EntryText(7, 1, bus->SumLoadMWAtVoltage(dc, true, false) * sbase);
    e.BaseMvar = EntryText(7, 1, bus->SumLoadMvarAtVoltage(dc, true, false) * sbase);
    e.ShuntG = EntryText(7, 1, bus->GetShuntG() * sbase);
    e.ShuntB = EntryText(7, 1, bus->GetShuntB() * sbase);
    e.FaultPageShown = !bus->Loads().empty();
    if (e.FaultPageShown) LoadFaultTexts(ps, *bus, e.Fault, loaded);
    e.OwnerNumber = std::to_string(bus->GetOwnerNum());
    e.OwnerName = ps.Owners().GetOwnerName(bus->GetOwnerNum());
    if (const TSubstation* sub = bus->GetSubstation()) {
      e.SubNumber = std::to_string(sub->GetNumber());
      e.SubName = sub->GetName();
    }
    e.Geography = ShownGeography(bus->GetLatitude(), bus->GetLongitude(), bus->GetDatum(), loaded);
  }
  // Runs for new and existing buses alike. SaveBusEntries asks for edits by these same keys, so a
  // key renamed here has to be renamed there too.
  loaded.Remember("Voltage", e.NominalKV);
  loaded.Remember("voltpu", e.VoltPU);
  loaded.Remember("voltangle", e.Angle);
  loaded.Remember("shuntg", e.ShuntG);
  loaded.Remember("shuntb", e.ShuntB);
  loaded.Remember("OwnerNumber", e.OwnerNumber);
  loaded.Remember("OwnerName", e.OwnerName);
  loaded.Remember("SubNumber", e.SubNumber);
  loaded.Remember("SubName", e.SubName);
  return e;
}

// Works in three stages: read and check the entries, settle the bus number, then write. Accepted
// stays unset on a refusal, with FocusVoltage or FocusNumber naming the entry to return to where
// one is to blame. When the case may not be written, Accepted is set without Applied and nothing
// is stored.
TBusSaveResult SaveBusEntries(TPowerSystem& ps, TBusDialogMode mode, int shownNumber, int shownType,
                              const TBusEntries& entries, const TLoadedTexts& loaded, IObjectDialogPort& port) {
  TBusSaveResult result;
  result.Shown = shownNumber;
  result.SymbolNumber = shownNumber;
  if (!DialogWritesCase(ps)) {
    result.Accepted = true;
    return result;
  }
  const std::optional<double> kv = ReadEntryNumber(entries.NominalKV);
  if (!kv || !std::isfinite(*kv) || *kv <= 0) {
    port.ShowMessage(Msg("KYS_Msg_NominalVoltageValuemustbeanintegervaluegreaterthan"));
    result.FocusVoltage = true;
    return result;
  }
  TBus* shown = shownNumber > 0 ? ps.GetBusByNumber(shownNumber) : nullptr;
  TBusValues v;
  v.KV = *kv;
  std::u16string error;
  const TLoadedTexts& edits = loaded;
  bool ok = ReadInteger(entries.AreaNumber, u"Area", v.Area, error) &&
            ReadInteger(entries.ZoneNumber, u"Zone", v.Zone, error);
  // Read only when edited. On a new bus an untouched "1.00" thus leaves the optional empty, and
  // the slightly offset starting voltage given at construction is not overwritten.
  if (ok && edits.Edited("voltpu", entries.VoltPU)) ok = ReadReal(entries.VoltPU, u"Voltage (p.u.)", v.VoltPU, error);
  if (ok && edits.Edited("voltangle", entries.Angle)) {
    ok = ReadReal(entries.Angle, u"Angle (degrees)", v.AngleRad, error);
    if (ok) *v.AngleRad *= kDegree;
  }
  if (ok && edits.Edited("shuntg", entries.ShuntG)) ok = ReadReal(entries.ShuntG, u"G", v.G, error);
  if (ok && edits.Edited("shuntb", entries.ShuntB)) ok = ReadReal(entries.ShuntB, u"B", v.B, error);
  // For an existing bus the base load texts are sums over its loads, which cannot be split back
  // into single ones, so they are read only when no bus is shown.
  if (ok && !shown) {
    std::optional<double> mw, mvar;
    ok = ReadReal(entries.BaseMW, u"Base MW", mw, error) && ReadReal(entries.BaseMvar, u"Base Mvar", mvar, error);
    if (ok) v.LoadMW = *mw, v.LoadMvar = *mvar;
  }
  if (ok && (v.Area < 1 || v.Zone < 1)) {
    error = InvalidFieldText(kUnit, v.Area < 1 ? u"Area" : u"Zone");
    ok = false;
  }
  // The bus keeps its owner in 16 bits; a substation number is blank or positive. An owner
  // left as shown is not touched (a case without owners keeps its buses at 0).
  const bool ownerNamed = edits.Edited("OwnerName", entries.OwnerName) && !TrimBlank(entries.OwnerName).empty();
  // A new bus needs a valid owner in any case. For an existing one, a changed number or a changed,
  // non-blank name counts as an edit.
  const bool ownerEdited = !shown || ownerNamed || edits.Edited("OwnerNumber", entries.OwnerNumber);
  int owner = 0;
  if (ok && ownerEdited) ok = ReadInteger(entries.OwnerNumber, u"Owner", owner, error);
  if (ok && ownerEdited && (owner < 1 || owner > 32767)) {
    error = InvalidFieldText(kUnit, u"Owner");
    ok = false;
  }
  const bool subEdited = edits.Edited("SubNumber", entries.SubNumber);
  if (ok && subEdited && !TrimBlank(entries.SubNumber).empty() && ReadEntryInteger(entries.SubNumber).value_or(0) < 1) {
    error = InvalidFieldText(kUnit, u"Substation");
    ok = false;
  }
  if (!ok) {
    port.ShowMessage(error);
    return result;
  }
  // Clearing the slack box turns type 3 into 2; the write below lowers that to 0 if the bus has no
  // generators. Other types pass through unchanged.
  std::int16_t type = entries.SystemSlack ? 3 : static_cast<std::int16_t>(shownType == 3 ? 2 : shownType);
  const std::optional<int> typed = ReadEntryInteger(entries.Number);
  // An unreadable number falls back to the shown one, so the bus keeps its number. Without a shown
  // bus that is 0, which is refused below.
  const int number = typed ? *typed : shownNumber;
  TBus* other = number > 0 ? ps.GetBusByNumber(number) : nullptr;
  if (other && number != shownNumber) {
    if (mode == TBusDialogMode::Insert) {
      port.ShowMessage(Msg("KYS_Msg_Thatnumberhasalreadybeenassignedtoanotherbus"));
    } else {
      std::u16string text;
      for (const char* piece : {":1", ":2", ":3", ":4"}) {
        if (!text.empty()) text += u"\r\n";
        text += Msg(std::string("KYS_Msg_ThebusnumberentereddoesnotmatchthedisplayeddataTov") + piece);
      }
      port.ShowMessage(text);
    }
    result.FocusNumber = true;
    return result;
  }
  if (number < 1) {
    port.ShowMessage(Msg("KYS_Msg_Busnumbermustbegreaterthan"));
    result.FocusNumber = true;
    return result;
  }
  const std::string name = TrimBlank(entries.Name).empty() ? std::to_string(number) : TrimBlank(entries.Name);
  // Another number means different things by mode: a drawn symbol gets a new bus, while elsewhere
  // the shown bus is renumbered after a question.
  const bool insert = !shown || (mode == TBusDialogMode::Drawn && number != shownNumber);
  if (insert) {
    if (ps.BusCount() >= KyMaxBuses) {
      port.ShowMessage(Msg("KYS_Msg_MaximumNumberofBusesReachedforthisVersion"));
      return result;
    }
    if (mode == TBusDialogMode::Existing) {
      port.ShowMessage(Msg("KYS_Msg_Cannotinsertnewbusesatthistime"));
      return result;
    }
  } else if (number != shownNumber) {
    const std::u16string text = Msg("KYS_Msg_Doyouwishtorenumberbusfromto:1") +
                                UTF8ToWide(RightJustifyText(std::to_string(shownNumber), 5)) +
                                Msg("KYS_Msg_Doyouwishtorenumberbusfromto:2") +
                                UTF8ToWide(RightJustifyText(std::to_string(number), 5)) + u"?";
    if (!port.ConfirmDefaultNo(text)) {
      result.SymbolNumber = shownNumber;  // the symbol links to the shown bus again
      return result;
    }
  }

  // Everything is read and checked: write.
  ps.SetModified(true);
  const double sbase = GetDisplaySBase();
  TBus* bus = shown;
  if (insert) {
    // A new bus starts just off a flat start so that the power flow recognises it as new.
    bus = new TBus(&ps, name, number, v.Area, v.Zone, type, 1.000001, 0.000001, static_cast<float>(v.KV), 0, 0);
    // A result of 0 means failure, and the pointer is dangling by then, so the function leaves
    // before any later step can use it.
    if (ps.InsertBus(bus, true) == 0) return result;  // the insertion freed the bus
    defaultKV = v.KV;
    ps.SetTopologyChanged(true);
    if (v.LoadMW != 0 || v.LoadMvar != 0)
      bus->AddLoad(new TBusLoad("1 ", 1, bus, v.Area, v.Zone, static_cast<float>(v.LoadMW / sbase),
                                static_cast<float>(v.LoadMvar / sbase), 0, 0, 0, 0, 1, 1),
                   false);
  } else {
    if (number != shownNumber) ps.RenumberBus(bus, number, &name);
    bus->SetNomVolt(static_cast<float>(v.KV));
    // Type 2 is kept only on a bus with generators; without them it is stored as 0.
    if (!bus->HasGens() && type == 2) type = 0;
    bus->SetBusType(type);
    if (bus->GetName() != name) bus->SetName(name);
  }
  // Follows SetBusType because SetBusVoltage reads the type: if the bus has just ceased to be the
  // slack, a new angle moves it alone and not its island.
  if (v.VoltPU || v.AngleRad) SetBusVoltage(*bus, v.VoltPU, v.AngleRad);
  if (v.G) bus->SetShuntGValue(static_cast<float>(*v.G / sbase));
  if (v.B) bus->SetShuntBValue(static_cast<float>(*v.B / sbase));
  // The null test also covers a bus whose number already matches but which has no area object yet;
  // the zone is handled alike.
  if (bus->GetAreaNum() != v.Area || !bus->GetArea()) ps.SetBusArea(bus, v.Area, true, false, TrimBlank(entries.AreaName));
  if (bus->GetZoneNum() != v.Zone || !bus->GetZone()) ps.SetBusZone(bus, v.Zone, true, TrimBlank(entries.ZoneName));
  if (ownerEdited) {
    TOwnerObject* o = ps.Owners().FindOrAddOwner(owner, TrimBlank(entries.OwnerName), ownerNamed);
    bus->SetOwnerNumber(static_cast<std::int16_t>(owner));
    bus->SetOwner(o);
    ps.SetOwnersChanged(true);
  }
  if (subEdited)
    if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName("SubNum"))
      bus->PutData(*field, TrimBlank(entries.SubNumber));
  const std::string subName = TrimBlank(entries.SubName);
  // Comes after the substation number is stored, so a new name goes to the substation the bus
  // belongs to by then. A name that already exists in the case is not applied.
  if (TSubstation* sub = bus->GetSubstation();
      sub && !subName.empty() && edits.Edited("SubName", entries.SubName) && !ps.FindSubstationByName(subName))
    ps.RenameSubstation(sub, subName);
  ApplyGeographyEdits(*bus, ReadGeographyEdits(entries.Geography, entries.GeographyShown, loaded));
  if (!bus->Loads().empty()) SaveLoadFaultEntries(ps, *bus, entries.Fault, loaded, false);
  // Brings the slack list into line with the final bus type, in both directions. The search
  // beforehand prevents a second entry for a bus that is already listed.
  const auto& slacks = ps.SlackBuses();
  const bool listed = std::find(slacks.begin(), slacks.end(), bus) != slacks.end();
  if (bus->GetBusType() == 3 && !listed) ps.AddSlackBus(bus);
  if (bus->GetBusType() != 3 && listed) ps.RemoveSlackBus(bus);
  result.Accepted = result.Applied = true;
  result.Shown = result.SymbolNumber = bus->GetBusNum();
  return result;
}

}  // namespace ky
