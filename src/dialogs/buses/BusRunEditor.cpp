/*
 * Turns one bus of the case into named texts and flags for the run-mode dialog and writes the few
 * editable ones back. Bus numbers, not pointers, go in and out of the public calls, so the bus is
 * looked up again in each of them. A load empties the record of loaded texts and fills it anew; a
 * save compares the user's texts with that record, so it needs the one from the load that filled
 * the dialog. The finds, the voltage write and the load fault entries are shared with the
 * edit-mode dialog.
 */
#include "dialogs/buses/BusRunEditor.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "analysis/fault/FaultSolver.h"
#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "dialogs/FaultResultTexts.h"
#include "dialogs/buses/BusEditor.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/XFormer.h"
#include "network/FaultFieldValues.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "objects/ModeFlags.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr const char* kBusRunEditorUnit = "BusROpt";
// Factor from degrees to radians: a typed angle of 30 becomes about 0.5236.
constexpr double kBusRunEditorDegree = std::numbers::pi / 180;

// Table position of the bus, counted from 1. A number no bus has gives 0, the place just before
// the first bus, and StepBus builds on that.
int SlotOf(const TPowerSystem& ps, int number) {
  const TBus* bus = ps.GetBusByNumber(number);
  return bus ? bus->GetTableIndex() : 0;
}

}  // namespace

const std::string& TBusRunEntries::Text(const std::string& control) const { return ControlText(Texts, control); }

namespace {

// The desired voltage of the bus's regulation and the lines of its regulating devices; empty
// when nothing regulates the bus. A regulating switched shunt's or transformer's set point
// comes first, else the generators' (of a slack bus, a bus regulating itself or one that
// regulates a remote bus), else that of the devices that regulate the bus from elsewhere.
std::string RegulationEntries(const TBus& bus, std::vector<std::string>& lines) {
  // Cleared before the early return below, so a bus nothing regulates does not keep lines from an
  // earlier call.
  lines.clear();
  // May be null, which is why remote tests it before comparing. A bus that regulates itself counts
  // as own only when it has generators.
  const TBus* regulated = bus.GetRegulatedBus(true);
  const bool slack = bus.GetBusTypeCode() == 3;
  const bool own = regulated == &bus && bus.HasGens();
  const bool remote = regulated && regulated != &bus;
  if (!slack && !own && !remote && !bus.HasActiveRegulator()) return {};
  lines = bus.GetRegulatingDevicesLines(7);
  double setpoint = 0;
  // The order decides what is shown. A slack bus with a regulating shunt takes the shunt's set
  // point here; were the generator branch tested first, it would show the generators' set point
  // instead.
  if (!bus.GetRegulatingShunts().empty())
    setpoint = bus.GetActiveRegulatorSetpoint();  // the first shunt answers
  else if (const std::vector<TXFormer*> xfs = bus.GetRegulatingXFormers(); !xfs.empty())
    setpoint = xfs.front()->GetTargetValue(static_cast<float>(bus.GetVoltPU()));
  else if (slack || own || remote)
    setpoint = bus.GetGenVoltSetpoint();
  else
    setpoint = bus.GetActiveRegulatorSetpoint();
  return TrimBlank(EntryText(8, 4, setpoint));
}

// The fault result entries of the bus (see TBusRunEntries).
void PutFaultResults(const TPowerSystem& ps, const TBus& bus, TBusRunEntries& e) {
  // Null leaves all three results below hidden, with empty texts.
  const IKyFaultSolver* solver = FaultResultsOf(&ps);
  const char* const phases[] = {"A", "B", "C"};
  // The phases' texts under Suffix; shown (else empty) when the bus has that result.
  auto put = [&](const TPhaseValueOf& get, bool isCurrent, const char* suffix) {
    std::complex<double> first;
    // Phase 1 alone decides whether the result counts as present; the value it delivers is not
    // used. Testing solver first keeps the call from going through a null pointer.
    const bool shown = solver && get(*solver, 1, first);
    const TPhaseCurrentTexts t = shown ? PhaseCurrentTexts(ps, bus.GetNomVolt(), get, isCurrent) : TPhaseCurrentTexts{};
    for (std::size_t p = 0; p < 3; ++p) {
      // The name is put together from phase, quantity and suffix: "A", "Mag" and "Volt" give
      // AMagVolt. An entry is added for hidden results too, so a lookup finds an empty text. These
      // texts are not remembered as loaded, because SaveBusRunEntries does not take them back.
      e.Texts.emplace_back(std::string(phases[p]) + "Mag" + suffix, TrimBlank(t.Magnitude[p]));
      e.Texts.emplace_back(std::string(phases[p]) + "Ang" + suffix, TrimBlank(t.Angle[p]));
    }
    return shown;
  };
  e.FaultVoltagesShown = put([&bus](const IKyFaultSolver& s, int p, std::complex<double>& v) {
    return s.BusFaultVoltage(bus, true, p, v);
  }, false, "Volt");
  e.LoadCurrentShown = put([&bus](const IKyFaultSolver& s, int p, std::complex<double>& i) {
    return s.LoadFaultCurrent(bus, nullptr, p, i);
  }, true, "Load");
  e.ShuntCurrentShown = put([&bus](const IKyFaultSolver& s, int p, std::complex<double>& i) {
    return s.ShuntFaultCurrent(bus, nullptr, p, i);
  }, true, "SS");
}

}  // namespace

// Fills the entries in one pass over the bus. For an unknown number the result has Shown false and
// the record of loaded texts is left empty, so nothing of the bus shown before stays in it.
TBusRunEntries LoadBusRunEntries(const TPowerSystem& ps, int number, TLoadedTexts& loaded) {
  TBusRunEntries e;
  loaded.Clear();
  const TBus* bus = ps.GetBusByNumber(number);
  if (!bus) return e;
  e.Shown = true;
  auto put = [&](const char* control, std::string text) {
    // Has to run before the next statement, which moves the text away.
    loaded.Remember(control, text);
    e.Texts.emplace_back(control, std::move(text));
  };
  put("BusNumber", std::to_string(bus->GetBusNum()));
  put("BusName", TrimBlank(bus->GetName()));
  e.HasSubstation = bus->GetSubstation() != nullptr;
  e.Connected = bus->IsConnected();
  e.Slack = bus->GetBusTypeCode() == 3;
  // The same two conditions let SaveBusRunEntries write, so the dialog offers editing just when a
  // save would be carried out.
  e.Editable = !IsRunMode() && DialogWritesCase(ps);
  e.HasLoads = !bus->Loads().empty();
  e.HasGens = bus->HasGens();
  e.HasShunts = bus->HasSwitchedShunts();
  e.FaultPageShown = e.HasLoads;
  // Each control with its bus field (width, decimals) and when it is shown (else empty).
  // kCost: the marginal costs, shown always; an edit whose field the bus cannot give for the
  // value kind is disabled with the reason.
  enum TWhen { kAlways, kSubstation, kLoads, kGens, kShunts, kBusShunt, kCost };
  // When is used as an index into the array shown further down.
  struct TField {
    const char* Control;
    const char* Variable;
    int Width, Decimals;
    TWhen When;
  };
  static const TField fields[] = {
      {"AreaNumber", "AreaNum", 4, 0, kAlways},
      {"areaname", "AreaName", 12, 0, kAlways},
      {"ZoneNumber", "ZoneNum", 4, 0, kAlways},
      {"ZoneName", "ZoneName", 12, 0, kAlways},
      {"OwnerNumber", "OwnerNum", 4, 0, kAlways},
      {"OwnerName", "OwnerName", 12, 0, kAlways},
      {"SubNumber", "SubNum", 5, 0, kSubstation},
      {"SubName", "SubName", 12, 0, kSubstation},
      {"voltpu", "BusPUVolt", 6, 4, kAlways},
      {"NominalVoltage", "BusNomVolt", 7, 2, kAlways},
      {"voltkv", "BusKVVolt", 7, 2, kAlways},
      {"voltangle", "BusAngle", 8, 3, kAlways},
      {"VoltAngleRad", "BusRad", 8, 5, kAlways},
      {"ActMW", "BusLoadMW", 7, 1, kLoads},
      {"ActMvr", "BusLoadMVR", 7, 1, kLoads},
      {"fGenMW", "BusGenMW", 7, 1, kGens},
      {"fGenMVR", "BusGenMVR", 7, 1, kGens},
      {"SwitchedShuntG", "BusSSMW", 7, 3, kShunts},
      {"SwitchedShuntB", "BusSS", 7, 3, kShunts},
      {"shuntg", "BusG", 7, 3, kBusShunt},
      {"shuntb", "BusB", 7, 3, kBusShunt},
      {"MCMW", "BusMCMW", 9, 2, kCost},
      {"MCMWEnergy", "BusMWMCEnergy", 9, 2, kCost},
      {"MCMWCongestion", "BusMWMCCongestion", 9, 2, kCost},
      {"MCMWLosses", "BusMWMCLosses", 9, 2, kCost},
      {"MCMvar", "BusMCMVAR", 9, 2, kCost},
      {"MCMvarCongestion", "BusMvarMCCongestion", 9, 2, kCost},
      {"MCMvarLosses", "BusMvarMCLosses", 9, 2, kCost},
      {"MCMWLossSens", "BusLossSensMW", 8, 3, kCost},
  };
  const double sbase = GetDisplaySBase();
  // The fixed shunt is shown (nominal and actual) only when its nominal G or B is not 0.
  const bool busShunt = bus->GetShuntPower(1, true) * sbase != 0 || bus->GetShuntPower(2, true) * sbase != 0;
  // One flag for each TWhen value, in the order of the enum; a value added there needs its flag at
  // the same place here. ActMW, for example, has kLoads, which is 2, and so follows HasLoads.
  const bool shown[] = {true, e.HasSubstation, e.HasLoads, e.HasGens, e.HasShunts, busShunt, true};
  for (const TField& f : fields) {
    // A control that does not apply is still put, with an empty text, so it is remembered as
    // loaded like the others.
    put(f.Control, shown[f.When] ? ObjectFieldText(*bus, f.Variable, 0, f.Width, f.Decimals) : std::string());
    std::string reason;
    // Only cost rows can be disabled, when the check answers 0 or less. A variable name without a
    // field type leaves the edit enabled.
    if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(f.Variable);
        f.When == kCost && field && bus->CheckValidity(ps.GetModelMode(), *field, 0, reason) <= 0)
      e.Disabled.emplace_back(f.Control, reason);
  }
  // The same fields as shuntg and shuntb in the table, but asked with 1 instead of 0, which
  // selects the nominal value.
  put("shuntgnominal", busShunt ? ObjectFieldText(*bus, "BusG", 1, 7, 3) : std::string());
  put("shuntbnominal", busShunt ? ObjectFieldText(*bus, "BusB", 1, 7, 3) : std::string());
  const int kind = ps.GetModelMode();
  // The number beside the name picks the part: 1 for G, 2 for B. The total is multiplied by the
  // display base, so with a base of 100 a total of 0.5 shows as 50.
  for (const auto& [control, which] : {std::pair{"SwitchedShuntGNominal", 1}, std::pair{"SwitchedShuntBNominal", 2}})
    put(control, e.HasShunts ? TrimBlank(EntryText(7, 3, bus->GetSwitchedShuntTotalOf(kind, which, true) * sbase))
                             : std::string());
  put("fRegVolt", RegulationEntries(*bus, e.Regulators));
  PutGeographyTexts(bus->GetLatitude(), bus->GetLongitude(), bus->GetDatum(), e.Texts, loaded);
  PutFaultResults(ps, *bus, e);
  if (e.HasLoads) {
    std::array<std::string, 4> fault;
    // This call remembers the four texts itself, so they are added directly and not through put.
    // Without loads neither happens, and FaultDefaults stays true.
    e.FaultDefaults = LoadFaultTexts(ps, *bus, fault, loaded);
    for (int k = 0; k < 4; ++k) e.Texts.emplace_back(kBusRunFaultControls[k], fault[k]);
  }
  return e;
}

std::optional<int> FindBusByNumberText(TPowerSystem& ps, const std::string& text, IObjectDialogPort& port) {
  return FindBusOfText(ps, kBusRunEditorUnit, text, false, port);
}

std::optional<int> FindBusByNameText(TPowerSystem& ps, const std::string& text, IObjectDialogPort& port) {
  return FindBusOfText(ps, kBusRunEditorUnit, text, true, port);
}

// Moves by table position, not by bus number. In a table of 5 buses, step 1 from the fifth gives
// slot 6 and answers the number passed in. An unknown number starts from slot 0: step 1 answers
// the first bus, step -1 the unknown number itself.
int StepBus(const TPowerSystem& ps, int number, int step) {
  const int slot = SlotOf(ps, number) + step;
  const int count = static_cast<int>(ps.Buses().size());
  if (slot < 1 || slot > count) return number;
  return ps.Buses()[static_cast<std::size_t>(slot - 1)]->GetBusNum();
}

namespace {

}  // namespace

// Answers false without touching the case when the bus is gone, the program is in Run mode or the
// case view does not write.
bool SaveBusRunEntries(TPowerSystem& ps, int number, const TBusRunEdits& edits, const TLoadedTexts& loaded) {
  TBus* bus = ps.GetBusByNumber(number);
  if (!bus || IsRunMode() || !DialogWritesCase(ps)) return false;
  bool changed = false;
  // Compares texts, not values. A stored 1.02347 shown with four decimals is left alone unless its
  // text was changed.
  const bool magnitudeEdited = loaded.Edited("voltpu", edits.VoltPU);
  const bool angleEdited = loaded.Edited("voltangle", edits.Angle);
  if (magnitudeEdited || angleEdited) {
    // An entry that was not edited is passed as no value, so its present value is kept. An edited
    // entry counts as a change even when its text is no number.
    SetBusVoltage(*bus,
                  magnitudeEdited ? std::optional<double>(ReadEntryNumberDef(edits.VoltPU, bus->GetVoltPU())) : std::nullopt,
                  angleEdited ? std::optional<double>(ReadEntryNumberDef(edits.Angle, 0.0) * kBusRunEditorDegree) : std::nullopt);
    changed = true;
  }
  // Compared with the bus's present status, so an unchanged check box neither switches branches
  // nor asks for new islands.
  if (edits.Connected != bus->IsConnected()) {
    if (edits.Connected)
      bus->ReconnectBus(nullptr);
    else
      bus->DisconnectBus(nullptr);
    ps.SetIslandRecheckNeeded(true);
    changed = true;
  }
  const TGeographyEdits geography = ReadGeographyEdits(edits.Geography, edits.GeographyShown, loaded);
  if (ApplyGeographyEdits(*bus, geography)) changed = true;
  // The loads are tested first because the load remembers fault texts only for a bus with loads;
  // without them there is nothing to compare with.
  if (!bus->Loads().empty() && SaveLoadFaultEntries(ps, *bus, edits.Fault, loaded, true)) changed = true;
  if (changed) ps.SetModified(true);
  return changed;
}

}  // namespace ky
