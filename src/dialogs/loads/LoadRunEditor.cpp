/*
 * Fills the load form's texts for the case's current view and writes edited ones back, and
 * supplies the model and place steps that the edit-mode code shares. Stored values are multiplied
 * by the display base on the way out and divided by it on the way in. Each fill remembers the
 * texts it showed; the save compares against them and uses the stored value for an untouched
 * number. Curve and numbers are checked first, and only then does the shared write change the
 * load.
 */
#include "dialogs/loads/LoadRunEditor.h"

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr const char* kLoadRunEditorUnit = "LoadROpt";
}  // namespace

TBusLoad* FindLoadOfKey(const TPowerSystem& ps, const TLoadKey& key) {
  // Bus 0 is the key of "no load", used for a new load and after the last one is deleted, so it is
  // answered without a search.
  if (key.Bus <= 0) return nullptr;
  return ps.GetLoadByBusAndID(key.Bus, key.ID);
}

std::vector<std::u16string> MinVoltNote(bool busConnected, double voltPU, double minVoltSLoad, double minVoltILoad) {
  if (!busConnected) return {};
  // The comparison is strict: a voltage equal to the minimum gives no note. At 0.65 with minimums
  // of 0.7 for constant power and 0.5 for constant current, only the constant power note appears.
  const bool s = minVoltSLoad > voltPU, i = minVoltILoad > voltPU;
  // The combined case has to come first, since either single test below would also match it and
  // drop half of the note.
  if (s && i)
    return {u"Note: The bus voltage is below case minimum voltage for constant power load",
            u"and below case minimum voltage for constant current load.",
            u"These values can be changed on the Power Flow Solution Options Page."};
  if (s)
    return {u"Note: The bus voltage is below case minimum voltage for constant power load.",
            u"This value can be changed on the Power Flow Solution Options Page."};
  if (i)
    return {u"Note: The bus voltage is below case minimum voltage for constant current load.",
            u"This value can be changed on the Power Flow Solution Options Page."};
  return {};
}

// Only the six parts follow the view; status, limits, cost, AGC and curve come from the load
// itself whichever view is shown.
void LoadLoadModelEntries(const TBusLoad& load, int view, TLoadModelEntries& e, TLoadedTexts& loaded) {
  const double base = GetDisplaySBase();
  e.Status = load.GetLoadStatus() == 1 ? 1 : 0;
  // With a base of 100, a stored part of 0.5 is shown as 50.
  for (int i = 0; i < 6; ++i) e.Parts[static_cast<std::size_t>(i)] = EntryText(8, 3, load.GetPartOf(view, i) * base);
  // The radio runs opposite to the stored value: stored 0 selects button 1, piecewise linear.
  // WriteLoadModelEntries turns it round again, so the two lines must change together.
  e.BenefitModel = load.GetBenefitModel() == 0 ? 1 : 0;
  e.MinMW = EntryText(0, 0, load.GetMWMin() * base);
  e.MaxMW = EntryText(0, 0, load.GetMWMax() * base);
  e.FixedCost = EntryText(0, 0, load.GetFixedCost());
  e.AGC = load.GetAGC();
  FillBidCurveGrid(load.GetBenefitCurve(), e.Bids, KyLoadDefaultBenefitPrice);
  // Remembering comes after the last text is filled, so the record matches exactly what the user
  // sees.
  RememberLoadModelEntries(e, loaded);
}

// Status, benefit model and AGC are not remembered: the write compares status and AGC with the
// load itself and sets the model each time.
void RememberLoadModelEntries(const TLoadModelEntries& e, TLoadedTexts& loaded) {
  for (int i = 0; i < 6; ++i) loaded.Remember(KyLoadPartControls[i], e.Parts[static_cast<std::size_t>(i)]);
  loaded.Remember("rseMinMW", e.MinMW);
  loaded.Remember("rseMaxMW", e.MaxMW);
  loaded.Remember("rseFixedCost", e.FixedCost);
  // The grid is remembered as a single text, so a change in one cell marks the entire curve as
  // edited.
  loaded.Remember("Bids", CurveCellsText(e.Bids));
}

void WriteLoadModelEntries(TBusLoad& load, TLoadModelEntries& e, const std::array<float, 6>& parts, double minMW,
                           double maxMW, double fixedBenefit, bool bidsEdited) {
  // The setter is called only for a real change of status, so saving other entries does not
  // trigger whatever a switch brings with it.
  if (load.GetLoadStatus() != static_cast<std::uint8_t>(e.Status == 1 ? 1 : 0))
    load.SetStatus(static_cast<std::uint8_t>(e.Status == 1 ? 1 : 0));
  // The six parts are set together; the caller has already put the stored value in place of each
  // untouched one.
  load.SetParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  load.SetBenefitModel(e.BenefitModel == 1 ? 0 : 1);
  load.SetMWMin(static_cast<float>(minMW));
  load.SetMWMax(static_cast<float>(maxMW));
  load.SetFixedCost(static_cast<float>(fixedBenefit));
  if (load.GetAGC() != e.AGC) load.SetAGC(e.AGC);
  // An untouched curve is not rebuilt from its displayed text, which could lose digits. After an
  // edit the grid is refilled so that it shows what was stored.
  if (bidsEdited) {
    ReadBidCurveGrid(&load, load.BenefitCurve(), e.Bids, false);
    FillBidCurveGrid(load.GetBenefitCurve(), e.Bids, KyLoadDefaultBenefitPrice);
  }
}

void ShowLoadPlace(const TBus* bus, const TBusLoad* load, TLoadPlaceEntries& e) {
  // The blanks are set first so that nothing of an earlier load survives. When a larger entries
  // struct is passed, only its place part is reset.
  e = TLoadPlaceEntries{};
  if (!bus) return;
  // An existing load shows its own area and zone, which may differ from the bus's; a new one
  // starts with those of the bus.
  ShowGroupEntry(load ? load->GetArea() : bus->GetArea(), e.AreaNumber, e.AreaName);
  ShowGroupEntry(load ? load->GetZone() : bus->GetZone(), e.ZoneNumber, e.ZoneName);
  // The owner by its number, which a case may give without an owner record.
  const int owner = load ? load->GetOwnerNumber() : bus->GetOwnerNum();
  e.OwnerNumber = owner > 0 ? IntToStrWidth(owner, 6) : std::string();
  const TOwnerObject* record = load ? load->GetOwner() : bus->GetOwner();
  e.OwnerName = record ? record->GetName() : std::string();
  ShowGroupEntry(bus->GetSubstation(), e.SubNumber, e.SubName);
  // An own owner number of 0 means the load follows its bus, so the box is ticked. Without a load
  // the tick keeps its default of true.
  if (load) e.DefaultOwner = load->GetOwnerNum() == 0;
}

TLoadRunEntries LoadLoadRunEntries(const TPowerSystem& ps, const TBusLoad& load, TLoadedTexts& loaded) {
  // Texts remembered for an earlier load would otherwise take part in the comparison at the next
  // save.
  loaded.Clear();
  TLoadRunEntries e;
  const int view = ps.GetModelMode();
  const double base = GetDisplaySBase();
  e.ID = load.GetID();
  LoadLoadModelEntries(load, view, e, loaded);
  const bool dc = TTesSolutionOptions::getDCPFMode();
  e.MW = EntryText(8, 3, load.GetPowerOf(view, 1, dc) * base);
  e.Mvar = EntryText(8, 3, load.GetPowerOf(view, 2, dc) * base);
  // Without a bus the voltage text and the note stay empty, and so do the fault currents further
  // down.
  if (const TBus* bus = load.GetBus()) {
    const double v = bus->GetVoltPUOf(view);
    e.VoltMag = EntryText(6, 4, v);
    e.MinVoltNote = MinVoltNote(bus->IsConnected(), v, TTesSolutionOptions::getMinVoltSLoad(),
                                TTesSolutionOptions::getMinVoltILoad());
  }
  e.LoadMultiplier = EntryText(7, 3, load.GetMWScale(true));
  const TBus* bus = load.GetBus();
  e.BusName = bus ? bus->GetName() : std::string();
  ShowLoadPlace(bus, &load, e);
  // The total current of the bus's loads leaving the bus.
  if (bus)
    e.FaultCurrents = PhaseCurrentTexts(ps, bus->GetKnownNomVolt(),
                                        [bus](const IKyFaultSolver& solver, int phase, std::complex<double>& i) {
                                          return solver.LoadFaultCurrent(*bus, nullptr, phase, i);
                                        });
  return e;
}

TLoadSaveResult SaveLoadRunEntries(TPowerSystem& ps, const TLoadKey& key, TLoadRunEntries& e,
                                   const TLoadedTexts& loaded, IObjectDialogPort& port) {
  TLoadSaveResult result;
  TBusLoad* load = FindLoadOfKey(ps, key);
  // The base-case and difference views show values that are not the load's own: writing
  // them back would put view values into the present case.
  if (!load || !DialogWritesCase(ps)) {
    // Accepted without Applied tells the caller that it may close although the case did not
    // change.
    result.Accepted = true;
    return result;
  }
  const bool bidsEdited = loaded.Edited("Bids", CurveCellsText(e.Bids));
  // The curve is refused before the number entries are read, so the user gets its message first
  // and the load is still untouched.
  if (bidsEdited && !CheckAndSortBidCurveGrid(e.Bids, false)) {
    port.ShowMessage(GetMsgText(kLoadRunEditorUnit, "KYS_Msg_OneormorepointsinthePiecewiseLinearCurveviolatesth"));
    return result;
  }
  const double base = GetDisplaySBase();
  // Every edited number is read first; one that is no number refuses the save.
  TEditedNumberReader numbers(loaded, port, kLoadRunEditorUnit);
  auto read = [&numbers](const char* control, const std::string& text, const std::u16string& caption, double stored,
                         double scale) {
    const auto value = numbers.Read(control, text, caption);
    // An untouched entry keeps its full stored value: with a base of 100, a part of 0.123456 shows
    // as 12.346 but is written back as 0.123456, not 0.12346.
    return value ? *value / scale : stored;
  };
  std::array<double, 6> parts{};
  for (int i = 0; i < 6; ++i)
    parts[static_cast<std::size_t>(i)] =
        read(KyLoadPartControls[i], e.Parts[static_cast<std::size_t>(i)], KyLoadPartCaptions[i], load->GetPart(i), base);
  const double minMW = read("rseMinMW", e.MinMW, u"Min. MW Output", load->GetMWMin(), base);
  const double maxMW = read("rseMaxMW", e.MaxMW, u"Max. MW Output", load->GetMWMax(), base);
  const double fixed = read("rseFixedCost", e.FixedCost, u"Fixed Benefit", load->GetFixedCost(), 1);
  // This is the last way out before the case changes; below it the save always completes.
  if (numbers.Refused()) return result;

  ps.SetModified(true);
  std::array<float, 6> stored{};
  // Parts are read as doubles and narrowed only here, to the float array that the shared write
  // takes.
  for (std::size_t i = 0; i < 6; ++i) stored[i] = static_cast<float>(parts[i]);
  WriteLoadModelEntries(*load, e, stored, minMW, maxMW, fixed, bidsEdited);
  ps.MarkCaseModified();
  result.Accepted = result.Applied = true;
  return result;
}

}  // namespace ky
