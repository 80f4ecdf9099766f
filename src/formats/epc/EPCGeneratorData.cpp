// The "generator data" section: one two-line record per generator, and the check of bus
// types and generator reactive ranges after the whole file is read.
#include <algorithm>
#include <memory>
#include <cmath>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/CaseFormats.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/ge/GEDeviceRecords.h"
#include "network/groups/DeviceOwnerList.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Loads generator records into the case and writes them back as two-line records. A reading pass
// goes from ReadEPCGeneratorData through ReadGenRecord, which fills a TGenRecord with ParseGen and
// then updates or creates the TGen and its TGEGen. Buses have to be in the case first, because a
// record is attached by bus number. CheckBusTypesAndVarRanges looks at connections and generators
// together, so it runs after both are loaded. Writing goes the other way: one function selects the
// units, another formats them, and the selected list also feeds the log lines about data the
// format cannot hold.
constexpr std::string_view kTooManyGenerators = "Maximum number of generators reached - Increase MXGen";

// Holds one record in the file's own units, so limits are compared and clamped in MW and Mvar
// before anything is divided by the system base.
struct TGenRecord {
  std::int32_t Bus = 0;
  std::string ID = "1";
  std::string LongID;
  std::int32_t Status = 1;
  std::int32_t RegBus = 0;
  double Prf = 0, Qrf = 0;
  std::int32_t Area = 0, Zone = 0;
  double PGen = 0, PMax = 0, PMin = 0, QGen = 0, QMax = 0, QMin = 0, MBase = 0;
  double CmpR = 0, CmpX = 0, GenR = 0, GenX = 0;
  std::int32_t HighBus = 0;
  std::string HighName;
  double HighKV = 0;
  std::int32_t TermBus = 0;
  std::string TermName;
  double TermKV = 0;
  std::string DateIn, DateOut;
  std::int32_t Project = 0, Normal = 0;
  double StepR = 0, StepX = 0, StepTap = 0;
  // The first four pairs go to the generator's own owner list and the last four to the extra
  // owners of its GE record.
  std::array<std::pair<std::int32_t, double>, 8> Owners{};
  std::int32_t Governor = 0, AGC = 0, Dispatch = 1, BaseLoad = 0, AirTemp = 15, Turbine = 0, CapCurve = 0;
  double PMax2 = 0;
};

// Fields are found by token position alone. Positions 1, 2, 5, 8 and 9 are not read: the writer
// puts the bus name and kV, the colon, and the regulated bus's name and kV there.
TGenRecord ParseGen(const TEPCReadContext& c, const TEPCRecord& r) {
  TGenRecord g;
  g.Bus = c.Int(r, 0, 0);
  g.ID = c.Text(r, 3, 2);
  // A marker or blank ID becomes "1", so the lookup by bus and ID has a real ID to work with.
  if (g.ID == "!" || g.ID == " " || g.ID.empty()) g.ID = "1";
  g.LongID = c.Text(r, 4, 8);
  // A marker in the long ID turns into eight blanks, the same text the writer uses for a unit
  // without a GE record.
  if (!g.LongID.empty() && g.LongID[0] == '!') g.LongID = std::string(8, ' ');
  g.Status = c.Int(r, 6, 1);
  // The fallback is the unit's own bus, so Bus must be parsed before this line. The high side and
  // terminal buses further down use the same fallback.
  g.RegBus = c.Int(r, 7, g.Bus);
  g.Prf = c.Real(r, 10, 0);
  g.Qrf = c.Real(r, 11, 0);
  g.Area = c.NonNegativeInt(r, 12, 0);
  g.Zone = c.NonNegativeInt(r, 13, 0);
  g.PGen = c.Real(r, 14, 0);
  g.PMax = c.Real(r, 15, 0);
  g.PMin = c.Real(r, 16, 0);
  g.QGen = c.Real(r, 17, 0);
  g.QMax = c.Real(r, 18, 0);
  g.QMin = c.Real(r, 19, 0);
  g.MBase = c.Real(r, 20, 0);
  g.CmpR = c.Real(r, 21, 0);
  g.CmpX = c.Real(r, 22, 0);
  g.GenR = c.Real(r, 23, 0);
  g.GenX = c.Real(r, 24, 0);
  g.HighBus = c.Int(r, 25, g.Bus);
  g.HighName = c.Text(r, 26, 255);
  g.HighKV = c.Real(r, 27, 0);
  g.TermBus = c.Int(r, 28, g.Bus);
  g.TermName = c.Text(r, 29, 255);
  g.TermKV = c.Real(r, 30, 0);
  g.DateIn = c.Text(r, 31, 8);
  g.DateOut = c.Text(r, 32, 8);
  g.Project = c.Int(r, 33, 0);
  g.Normal = c.Int(r, 34, 0);
  g.StepR = c.Real(r, 35, 0);
  g.StepX = c.Real(r, 36, 0);
  g.StepTap = c.Real(r, 37, 0);
  // Pair k sits at tokens 38 + 2k and 39 + 2k: k = 0 reads 38 and 39, k = 7 reads 52 and 53, which
  // is why the flags start at 54.
  for (int k = 0; k < 8; ++k)
    g.Owners[static_cast<std::size_t>(k)] = {c.Int(r, 38 + 2 * k, 0), c.Real(r, 39 + 2 * k, 0)};
  g.Governor = c.Int(r, 54, 0);
  g.AGC = c.Int(r, 55, 0);
  g.Dispatch = c.Int(r, 56, 1);
  g.BaseLoad = c.Int(r, 57, 0);
  g.AirTemp = c.Int(r, 58, 15);
  g.Turbine = c.Int(r, 59, 0);
  // Below this version the two fields are not looked for and both keep the 0 from the struct.
  if (c.Options.Version >= KyEPCVersion15) {
    g.CapCurve = c.Int(r, 60, 0);
    g.PMax2 = c.Real(r, 61, 0);
  }
  return g;
}

// Names the unit by bus number and ID at the start of a status message, and is handed to
// CheckEPCStatus for that purpose.
std::u16string GenLead(const TGenRecord& g) {
  return TEPCReadContext::Text("KYS_Log_GeneratorTag:1") + UTF8ToWide(std::to_string(g.Bus)) +
         TEPCReadContext::Text("KYS_Log_Branchfrombustobushasstatusofbypassedbut:4") + UTF8ToWide(g.ID);
}

// Applies one record. A unit with the same bus and ID is updated in place, otherwise a new one is
// built, and the settings after that branch are shared by both. A record whose bus is not in the
// case, or which fails the filter, changes nothing.
void ReadGenRecord(TEPCReadContext& c, const TEPCRecord& r) {
  TGenRecord g = ParseGen(c, r);
  TBus* bus = c.Case.GetBusByNumber(g.Bus);
  if (!bus) return;
  if (c.Options.FilterOn) {
    std::vector<std::int32_t> owners;
    // Zero marks an empty owner slot, so just the positive numbers of all eight pairs take part in
    // the filter.
    for (const auto& [number, fraction] : g.Owners)
      if (number > 0) owners.push_back(number);
    if (!c.MeetsListFilter(g.Area, g.Zone, owners)) return;
  }
  // The result is null when the regulated bus is not in the case. The setpoint and the new
  // generator then both fall back to the unit's own bus.
  TBus* regulated = g.RegBus == g.Bus ? bus : c.Case.GetBusByNumber(g.RegBus);
  const TGEBus* geReg = regulated ? regulated->GetGEBus() : nullptr;
  const TGEBus* geBus = bus->GetGEBus();
  // The record carries no voltage setpoint, so it comes from the GE data of the buses: the
  // regulated bus first, then the unit's own bus, then 1.0. With no GE record on the regulated bus
  // and a VSched of 1.02 on the own bus, the setpoint is 1.02.
  double vset = geReg ? geReg->VSched : (geBus ? geBus->VSched : 1.0);
  if (vset < 0.01) {
    vset = 1.0;
    std::string number = std::to_string(g.Bus);
    // Pads short bus numbers to five columns, so 42 is logged with three leading blanks.
    if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
    c.LogRed(TEPCReadContext::Text("KYS_Log_Warninggeneratoratbusregulationvoltagetoolowsetto:1") +
             UTF8ToWide(number) + TEPCReadContext::Text("KYS_Log_Warninggeneratoratbusregulationvoltagetoolowsetto:2"));
  }
  TGen* gen = bus->FindGen(std::string(TrimBlankView(g.ID)));
  // On a marked bus the reactive limits of the record are replaced by a range of -9999 to 9999
  // Mvar, and the output is not clamped.
  if (bus->GetGEMarker()) {
    g.QMin = -9999;
    g.QMax = 9999;
  } else {
    // The limits are put in order before the output is clamped to them. With QMin 50, QMax 30 and
    // QGen 45, QMin drops to 30, then QGen drops to 30 and the last test leaves it there.
    if (g.QMin > g.QMax) g.QMin = g.QMax;
    if (g.QGen > g.QMax) g.QGen = g.QMax;
    if (g.QGen < g.QMin) g.QGen = g.QMin;
  }
  // CheckEPCStatus takes this by name along with the status, and the value ends up in the GE
  // record as FlaggedForDelete.
  bool flagged = false;
  const auto status = static_cast<std::uint8_t>(CheckEPCStatus(c, GenLead(g), g.Status, true, flagged));
  const double base = c.SBase;
  // The generator stores power per unit on the system base: 150 MW on a base of 100 becomes 1.5.
  const auto pu = [base](double v) { return static_cast<float>(v / base); };
  // Must be taken before the branch below assigns gen, since the modification status at the end
  // still needs to know whether the unit is new.
  const bool created = gen == nullptr;
  // Only a note is made. An out-of-service unit keeps the output given in the record.
  if (status == 0 && (g.PGen != 0 || g.QGen != 0)) c.Notes.Note(KyNoteUnitsOutOfService, "line " + std::to_string(r.Line));
  // Notes a slack bus whose present voltage differs from the setpoint by more than 1e-6 per unit.
  // Neither value is changed here.
  if (bus->GetBusType() == KyBusTypeSlack && vset > 0 && std::fabs(bus->GetVoltPU() - vset) > 1e-6)
    c.Notes.Note(KyNoteSlackVoltage, "line " + std::to_string(r.Line));
  // When appending, meeting a unit that the case already has is expected, so the duplicate message
  // is logged just for a plain read.
  if (gen) {
    if (!c.Options.Append)
      c.LogRed(UTF8ToWide("Multiple generators found at bus " + std::to_string(g.Bus) + " with the same ID of \"" +
                          g.ID + "\". The last generator found in the file will overwrite all previous ones."));
    gen->SetStatus(status);
    gen->SetMWMin(pu(g.PMin));
    gen->SetMWMax(pu(g.PMax));
    gen->SetMvarMin(pu(g.QMin));
    gen->SetMvarMax(pu(g.QMax));
    gen->SetVoltSetpoint(static_cast<float>(vset));
    gen->SetMvar(pu(g.QGen));
    gen->SetMW(pu(g.PGen));
  } else {
    // Checked on the create path alone, so a full table still allows existing units to be updated.
    // The message and line number are left in the context along with Abort.
    if (c.Case.GenCount() >= KyMaxGenerators) {
      // The table is full: the read fails here (the caller keeps its case).
      c.FailText = std::string(kTooManyGenerators);
      c.FailLine = r.Line;
      c.Abort = true;
      return;
    }
    // The constructor takes its numbers by position: minimum before maximum for MW and then Mvar,
    // the voltage setpoint, and last the outputs with Mvar before MW.
    gen = new TGen(g.ID, bus, regulated ? regulated : bus, status, pu(g.PMin), pu(g.PMax), pu(g.QMin), pu(g.QMax),
                   static_cast<float>(vset), pu(g.QGen), pu(g.PGen));
    if (c.Case.InsertGen(gen) == 0 && c.Case.GetGenIndex(gen) < 0) return;
    // The bus gets the unit after the case table has accepted it. A later record with the same bus
    // and ID is looked up through the bus.
    BusAddGen(*bus, gen);
  }
  gen->SetAreaNum(g.Area);
  gen->SetZoneNum(g.Zone);
  // With this option a positive flag blocks AGC after a contingency. The raw flag is kept in the
  // GE record either way.
  if (c.Options.BaseLoadFlagMeaning) gen->SetPostCTGPreventAGC(g.BaseLoad > 0 ? 1 : 0);
  // Limits are enforced when the output already lies inside them or the unit is off. An online
  // unit at 120 MW with limits of 20 and 100 gets false.
  gen->SetEnforceMWLimits((g.PMin <= g.PGen && g.PGen <= g.PMax) || status == 0);
  gen->SetUseCapCurve(g.CapCurve == 1);
  gen->SetMVABase(static_cast<float>(g.MBase));
  // Slots 0 and 1 hold the generator's own R and X, slots 2 to 4 the step-up R, X and tap. The
  // writer reads the same slots, so the numbering has to change in both places.
  gen->SetImpedanceValue(0, static_cast<float>(g.GenR));
  gen->SetImpedanceValue(1, static_cast<float>(g.GenX));
  gen->SetImpedanceValue(2, static_cast<float>(g.StepR));
  gen->SetImpedanceValue(3, static_cast<float>(g.StepX));
  gen->SetImpedanceValue(4, static_cast<float>(g.StepTap));
  // The file gives a fraction and the generator holds a percentage: 0.35 becomes 35, and the
  // writer divides by 100 again.
  gen->SetRMPCT(static_cast<float>(g.Qrf * 100));
  // A slack bus keeps its type and its units get no participation factor here. Elsewhere the
  // factor is the machine base over the system base, so 250 MVA on 100 gives 2.5.
  if (bus->GetBusType() != KyBusTypeSlack) {
    gen->SetParFac(0, static_cast<float>(std::fabs(g.MBase / base)));
    if (bus->GetBusType() != KyBusTypeGenerator) bus->SetBusType(KyBusTypeGenerator);
  }
  // AGC is switched on whatever the record says. The record's own AGC value is stored only in
  // ge.AGCFlag.
  gen->SetAGC(true);
  // An append replaces the owners of a unit already in the case, so the old ones go before the
  // record's are added.
  if (c.Options.Append) gen->ClearOwners();
  bool anyOwner = false;
  // Shares are handed over as percentages, so a fraction of 0.5 is added as 50.
  for (std::size_t k = 0; k < 4; ++k)
    if (g.Owners[k].first > 0 && gen->AddOwner(g.Owners[k].first, static_cast<float>(g.Owners[k].second * 100)))
      anyOwner = true;
  // The same owner number can fill more than one of the four slots, so the list is merged once
  // they are all in.
  if (anyOwner) gen->EnsureOwnerList().MergeDuplicates(true);

  // Keeps the fields that the generator itself does not hold, so that the writer can put them back
  // into the record.
  TGEGen& ge = gen->EnsureGEGen();
  SetEPCDates(ge, g.DateIn, g.DateOut);
  ge.ProjectID = g.Project;
  if (c.Options.Append) ge.ExtraOwners.reset();
  // Unlike the first four, these shares stay fractions: 0.25 is stored as 0.25, and GenOwners
  // prints it unchanged.
  for (std::size_t k = 4; k < 8; ++k)
    if (g.Owners[k].first != 0) ge.AddExtraOwner(g.Owners[k].first, static_cast<float>(g.Owners[k].second));
  ge.LongID.Set(g.LongID);
  ge.RealPowerFactor = static_cast<float>(g.Prf);
  ge.CompensatingR = static_cast<float>(g.CmpR);
  ge.CompensatingX = static_cast<float>(g.CmpX);
  ge.HighBus = g.HighBus;
  ge.HighBusName = g.HighName;
  ge.HighBusVolt = static_cast<float>(g.HighKV);
  ge.TerminalBus = g.TermBus;
  ge.TerminalBusName = g.TermName;
  ge.TerminalBusVolt = static_cast<float>(g.TermKV);
  ge.NormalStatus = static_cast<std::uint8_t>(g.Normal & 0xFF);
  ge.GovernorFlag = g.Governor;
  ge.AGCFlag = g.AGC;
  ge.DispatchFlag = g.Dispatch;
  ge.BaseLoadFlag = g.BaseLoad;
  ge.AirTemperature = g.AirTemp;
  ge.TurbineType = g.Turbine;
  ge.RealPowerMax2 = static_cast<float>(g.PMax2);
  ge.FlaggedForDelete = flagged;
  if (c.Options.Append) ge.ModificationStatus = created ? KyGECreated : KyGEModified;
  // This comes last because the var limit check needs the limits, setpoint, output and bus type in
  // place. Units on a slack bus do not go through it.
  if (bus->GetBusType() == KyBusTypeSlack)
    gen->SetAGC(true);
  else
    gen->CheckVarLimit();
}

}  // namespace

// Records whose first token is "!" are passed over. The others go to ReadGenRecord, which has the
// context by reference and so can leave a failure in it.
void ReadEPCGeneratorData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 5, true, [&c](const TEPCRecord& r) {
    if (r[0] != "!") ReadGenRecord(c, r);
  });
}

// Makes two passes over the buses. The first settles slack types and marks buses without a closed
// connection as disconnected, the second turns voltage control off where a bus has almost no
// reactive range.
void CheckBusTypesAndVarRanges(TEPCReadContext& c) {
  for (TBus* bus : c.Case.Buses()) {
    // One closed connection is enough, so the search stops at the first. A bus with no connections
    // at all stays false.
    bool energised = false;
    for (const TConnection& connection : bus->Connections())
      if (connection.IsClosed(true)) {
        energised = true;
        break;
      }
    // A slack bus needs an online unit to stay slack. Without any generator it becomes a load bus,
    // and with offline generators alone it becomes a generator bus.
    if (bus->GetBusType() == KyBusTypeSlack) {
      if (bus->Generators().empty())
        bus->SetBusType(KyBusTypeLoad);
      else if (std::none_of(bus->Generators().begin(), bus->Generators().end(),
                            [](const TGen* g) { return g->GetGenStatus() == 1; }))
        bus->SetBusType(KyBusTypeGenerator);
    }
    if (!energised) bus->SetDisconnectedState();
  }
  int changed = 0;
  int buses = 0;
  // The deadband is in Mvar and the limits are per unit. The small addition lets a range equal to
  // the deadband count as inside it despite rounding: a deadband of 2 on a base of 100 gives
  // 0.020001, so a range of 0.02 is caught.
  const double limit = (c.Options.VarLimitDeadband + 0.0001) / c.SBase;
  for (TBus* bus : c.Case.Buses()) {
    if (bus->Generators().empty()) continue;
    // While a unit is online, only online units add to the range. If all are off, all of them
    // count, since the sum would otherwise be 0 and each such bus would lose voltage control.
    const bool anyOnline = std::any_of(bus->Generators().begin(), bus->Generators().end(),
                                       [](const TGen* g) { return g->GetGenStatus() == 1; });
    double range = 0;
    for (const TGen* g : bus->Generators())
      if (!anyOnline || g->GetGenStatus() == 1) range += static_cast<double>(g->GetMvarMax()) - g->GetMvarMin();
    // The test is on the bus total, not on single units: two units with 1 Mvar each pass a
    // deadband of 1.5.
    if (range > limit) continue;
    // Every unit on the bus is switched, including offline ones that did not count towards the
    // range.
    for (TGen* g : bus->Generators()) {
      g->SetAVR(false);
      ++changed;
    }
    ++buses;
  }
  // The switching is already done by now. LogProgress decides about the messages alone.
  if (changed == 0 || !c.Options.LogProgress) return;
  c.Log(TEPCReadContext::Text("KYS_Log_NoteSeetheGeneratorCaseInformationDisplaytoseegene"));
  c.Log(TEPCReadContext::Text("KYS_Log_Generatorsatbuseswithatotalminmaxvarrangeoflesstha:1") +
        UTF8ToWide(std::string(TrimBlankView(EPCF(c.Options.VarLimitDeadband, 6, 3)))) +
        TEPCReadContext::Text("KYS_Log_Generatorsatbuseswithatotalminmaxvarrangeoflesstha:2"));
  c.Log(TEPCReadContext::Text("KYS_Log_Thereforetherearegeneratorsatdifferentbusesthathav:1") +
        UTF8ToWide(std::to_string(changed)) +
        TEPCReadContext::Text("KYS_Log_Thereforetherearegeneratorsatdifferentbusesthathav:2") +
        UTF8ToWide(std::to_string(buses)) +
        TEPCReadContext::Text("KYS_Log_Thereforetherearegeneratorsatdifferentbusesthathav:3"));
}

// ---- Writing ----

namespace {

// Builds the owner part of the second line: four regular pairs, then the extra owners filled up
// with empty pairs to at least four.
std::string GenOwners(const TGen& gen, const TGEGen* ge) {
  std::string text;
  // A unit without owners of its own is written with its bus's owner at a fraction of 1. For bus
  // owner 7 that is 7 and 1.000, then three empty pairs. An owner number of 0 gets the fraction 0.
  const bool defaultOwner = gen.HasDefaultOwner() || gen.OwnerCount() == 0;
  if (defaultOwner) {
    const std::int32_t owner = gen.GetBus() ? gen.GetBus()->GetOwnerNum() : 0;
    text += EPCI(owner, 3) + " " + EPCF(owner != 0 ? 1.0 : 0.0, 5, 3) + " ";
    for (int k = 0; k < 3; ++k) text += EPCI(0, 3) + " " + EPCF(0, 5, 3) + " ";
  } else {
    // Owners are counted from 1 here, and slots past the last owner are written as zeros.
    for (int k = 1; k <= 4; ++k) {
      const bool has = k <= gen.OwnerCount();
      text += " " + EPCI(has ? gen.GetOwnerNumber(k) : 0, 3) + " " + EPCF(has ? gen.GetOwnerFraction(k) : 0.0, 5, 3);
    }
    text += " ";
  }
  int extra = 0;
  if (ge && ge->ExtraOwners)
    for (const TGEOwnerShare& share : *ge->ExtraOwners) {
      text += EPCI(share.OwnerNumber, 3) + " " + EPCF(share.Fraction, 5, 3) + " ";
      ++extra;
    }
  // The filling keeps the later fields in place. The reader expects the governor flag at token 54,
  // and a missing pair would shift it by two.
  for (; extra < 4; ++extra) text += (ge ? "" : " ") + EPCI(0, 3) + " " + EPCF(0, 5, 3) + " ";
  return text;
}

}  // namespace

// Formats the given units without filtering them, so the caller decides what is written. Fields
// held in the GE record get a neutral value when a unit has none.
void WriteEPCGeneratorRecords(TEPCWriteContext& c, const std::vector<TGen*>& generators) {
  c.Line("generator data  [" + EPCI(static_cast<std::int64_t>(generators.size()), 4) +
         "]     id   long_id_    st ---no--     reg_name       prf  qrf  ar zone   pgen   pmax   pmin   qgen   qmax   "
         "qmin   mbase   cmp_r cmp_x gen_r gen_x           hbus                    tbus           date_in date_out "
         "pid N");
  for (const TGen* gen : generators) {
    const TBus* bus = gen->GetBus();
    if (!bus) continue;
    const TGEGen* ge = gen->GetGEGen();
    const TBus* reg = gen->GetRegBus();
    double qmax = gen->GetMvarMax();
    double qmin = gen->GetMvarMin();
    // The record has no field for voltage control being off, so an online unit on a connected bus
    // is written with both limits at its output. When read back, the range is zero, and
    // CheckBusTypesAndVarRanges turns control off again if the bus total stays within the
    // deadband.
    if (!gen->GetAVR() && gen->GetGenStatus() == 1 && bus->GetBusStatus() != 0) qmax = qmin = gen->GetMvar();
    std::string line = EPCI(bus->GetBusNum(), 7) + " " + c.QuotedName(bus->GetName()) + " " +
                       EPCF(bus->GetNomVolt(), 6, 2) + " \"" + EPCFit(gen->GetID(), 2) + "\" \"" +
                       (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\" : " + EPCI(gen->GetGenStatus(), 2) + " ";
    // Without a regulated bus the number is -1 and the name is blank at full width, which keeps
    // the columns and token count.
    line += reg ? EPCI(reg->GetBusNum(), 7) + " " + c.QuotedName(reg->GetName()) + " " + EPCF(reg->GetNomVolt(), 6, 2)
                : EPCI(-1, 7) + " \"" + std::string(static_cast<std::size_t>(c.NameWidth()), ' ') + "\" " +
                      EPCF(0, 6, 2);
    // The percentage goes back to a fraction, so 35 is written as 0.35. The floor of 0.00001 keeps
    // zero and negative values from being printed as such.
    line += " " + EPCF(ge ? ge->RealPowerFactor : 0.0, 5, 2) + " " +
            EPCF(std::max<double>(gen->GetRMPCT(), 0.00001) / 100, 4, 2) + " " + EPCI(gen->GetAreaNum(), 3) + " " +
            EPCI(gen->GetZoneNum(), 4) + " " + EPCS(gen->GetMW(true), 7, 2) + " " +
            EPCS(gen->GetMWMax(), 6, 1) + " " + EPCS(gen->GetMWMin(), 6, 1) + " " +
            EPCS(gen->GetMvar(), 6, 2) + " " + EPCS(qmax, 6, 1) + " " + EPCS(qmin, 6, 1) +
            " " + EPCF(gen->GetMVABase(), 8, 4) + " " + EPCF(ge ? ge->CompensatingR : 0.0, 5, 3) + " " +
            EPCF(ge ? ge->CompensatingX : 0.0, 5, 3) + " " + EPCF(gen->GetImpedanceValue(0), 5, 3) + " " +
            EPCF(gen->GetImpedanceValue(1), 5, 3) + " ";
    const std::string blankName = "\"" + std::string(static_cast<std::size_t>(c.NameWidth()), ' ') + "\"";
    line += EPCI(ge ? ge->HighBus : -1, 7) + " " + (ge ? c.QuotedName(ge->HighBusName) : blankName) + " " +
            EPCF(ge ? ge->HighBusVolt : 0.0, 6, 2) + " " + EPCI(ge ? ge->TerminalBus : -1, 7) + " " +
            (ge ? c.QuotedName(ge->TerminalBusName) : blankName) + " " + EPCF(ge ? ge->TerminalBusVolt : 0.0, 6, 2) +
            " " + EPCI(ge ? ge->DateInNumber() : 400101, 9) + " " + EPCI(ge ? ge->DateOutNumber() : 391231, 8) + " " +
            EPCI(ge ? ge->ProjectID : 0, 3) + " " + (ge ? std::to_string(ge->NormalStatus) : EPCI(0, 1)) + " /";
    // The closing slash joins the next line to this one. Token positions run on across both lines,
    // and the step-up resistance that opens the second line is token 35.
    c.Line(line);
    // Mirrors the reading side: with the option set the flag comes from the generator's
    // post-contingency setting, otherwise from the low byte of the stored raw flag.
    const std::int32_t baseLoad = c.Options.BaseLoadFlagMeaning ? (gen->GetPostCTGPreventAGC() == 1 ? 1 : 0)
                                                                : (ge ? (ge->BaseLoadFlag & 0xFF) : 0);
    std::string second = EPCF(gen->GetImpedanceValue(2), 7, 4) + " " + EPCF(gen->GetImpedanceValue(3), 6, 4) + " " +
                         EPCF(gen->GetImpedanceValue(4), 6, 4) + " " + GenOwners(*gen, ge) +
                         EPCI(ge ? ge->GovernorFlag : 0, 4) + " " + EPCI(ge ? ge->AGCFlag : 0, 3) + " " +
                         EPCI(ge ? ge->DispatchFlag : 0, 3) + " " + EPCI(baseLoad, 3) + " " +
                         EPCI(ge ? ge->AirTemperature : 0, 3) + " " + EPCI(ge ? ge->TurbineType : 0, 3) +
                         EPCI(gen->GetUseCapCurve() ? 1 : 0, 3);
    c.Line(second);
  }
}

// Writes the units that the options keep, then logs which of their settings the record cannot
// carry.
void WriteEPCGeneratorData(TEPCWriteContext& c) {
  std::vector<TGen*> generators;
  for (TGen* gen : c.Case.Gens())
    if (EPCWriteKeeps(c, *gen, gen->GetBus())) generators.push_back(gen);
  WriteEPCGeneratorRecords(c, generators);
  // The record has no place for whether a unit follows AGC or has its MW limits enforced.
  std::vector<const TGen*> units;
  // The record writer skips units without a bus, so they are left out here too and the log speaks
  // of written units alone.
  for (const TGen* gen : generators)
    if (gen->GetBus()) units.push_back(gen);
  for (const std::string& line : UnitControlsNotHeldLines(units, "EPC: "))
    EPCLogLine(c.Options.Log, UTF8ToWide(line), std::nullopt);
  // Nor for a unit's fuel, its unit type or a wind unit's control (they read back unknown,
  // and a wind unit as a conventional one).
  const auto typed = std::count_if(units.begin(), units.end(), [](const TGen* gen) {
    return gen->GetFuelType() != 0 || gen->GetUnitType() != 0 || gen->GetWindControlMode() != 0;
  });
  EPCCountedLine(c, static_cast<std::size_t>(typed), "the fuel type, unit type and wind control of ", " generator were",
                 " generators were", " not written (the record holds none of them: read back unknown)");
}

// ---- The extra EPC data file ----

namespace {

// A bus number of the record: the bus's name and kV when it exists, else -1.
void TakeEPCBus(const TPowerSystem& ps, std::int32_t& number, std::string& name, float& kv) {
  // Zero and negative numbers are not looked up and end as -1, with name and kV left as they were.
  const TBus* bus = number > 0 ? ps.GetBusByNumber(number) : nullptr;
  if (!bus) {
    number = -1;
    return;
  }
  name = bus->GetName();
  kv = static_cast<float>(bus->GetNomVolt());
}

}  // namespace

// Reads one line of the extra file and returns a function that attaches the result to its
// generator. Fields are consumed in file order, so the reads cannot be rearranged. The result is
// empty when the generator is not found, so the caller has to test it before calling.
std::function<void()> ReadExtraEPCGenRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t /*revision*/) {
  const std::int32_t busNumber = f.Int(0);
  const std::string id(TrimBlankView(f.Circuit()));
  // Shared ownership is needed because std::function requires a copyable callable, which a lambda
  // holding a unique_ptr is not.
  auto ge = std::make_shared<TGEGen>();
  f.Dates(*ge);
  ge->ProjectID = f.Int(0);
  ge->LongID.Set(f.Quoted().substr(0, 8));
  ge->RealPowerFactor = static_cast<float>(f.Real(0));
  ge->CompensatingR = static_cast<float>(f.Real(0));
  ge->CompensatingX = static_cast<float>(f.Real(0));
  ge->NormalStatus = static_cast<std::uint8_t>(f.Int(1) & 0xFF);
  ge->HighBus = f.Int(0);
  ge->TerminalBus = f.Int(0);
  f.Owners(*ge, 4);
  // A line that ends with the owners leaves every flag 0.
  if (!f.AtEnd()) {
    ge->GovernorFlag = f.Int(0);
    ge->AGCFlag = f.Int(0);
    ge->DispatchFlag = f.Int(0);
    ge->BaseLoadFlag = f.Int(0);
    ge->AirTemperature = f.Int(15);
    ge->TurbineType = f.Int(1);
  }
  // The lookups happen now and not in the returned function, so these buses must already be in the
  // case.
  TakeEPCBus(ps, ge->HighBus, ge->HighBusName, ge->HighBusVolt);
  TakeEPCBus(ps, ge->TerminalBus, ge->TerminalBusName, ge->TerminalBusVolt);
  TGen* gen = ps.GetGenByBusAndID(busNumber, id);
  if (!gen) return {};
  // Each call attaches a fresh copy of the record. The generator is held by plain pointer and must
  // still exist when the function runs.
  return [gen, ge] { gen->SetGEGen(std::make_unique<TGEGen>(*ge)); };
}

}  // namespace ky
