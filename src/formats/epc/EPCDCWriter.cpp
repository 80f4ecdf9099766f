// The DC sections written back: each two-terminal DC line as two DC bus records, a DC line
// record and two converter records, each value from the element's GE record when it has one,
// else from the case model or a fixed default. The converter records carry the line's
// control as EPC control modes and orders.
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/epc/EPCContext.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEDCRecords.h"

namespace ky {

namespace {

// Turns the model's alpha, gamma and converter angles, held in radians, into the degrees the
// converter records carry: 0.2618 becomes about 15.0.
constexpr double kEPCDCWriterDegree = 180 / std::numbers::pi;

// The returned text already has a blank on both sides of the quotes, so callers join it straight
// to the fields around it. Adding another blank there would shift the columns.
std::string Q(std::string_view text) { return " \"" + std::string(text) + "\" "; }

// A subset of 0 or less takes every line, 1 needs both AC buses external, and a higher value is
// satisfied by one external end. A missing bus counts as not external.
bool InSubset(const TDCLine& line, int subset) {
  if (subset <= 0) return true;
  const bool r = line.GetRectifierBus() && line.GetRectifierBus()->IsExternal();
  const bool i = line.GetInverterBus() && line.GetInverterBus()->IsExternal();
  return subset == 1 ? r && i : r || i;
}

// All three sections pick their two-terminal lines through this one function, so their counts and
// order agree as long as the case and options do not change between them. Slots run from 1 and may
// be empty. A line lacking either AC bus is dropped here, which is why the code below dereferences
// both buses without a check.
std::vector<TDCLine*> ChosenLines(const TEPCWriteContext& c) {
  std::vector<TDCLine*> lines;
  for (int slot = 1; slot <= c.Case.DCLineCount(); ++slot) {
    TDCLine* line = c.Case.GetDCLine(slot);
    if (!line || !line->GetRectifierBus() || !line->GetInverterBus()) continue;
    if (c.Options.FilterActive && !line->MeetsFilter(nullptr, true)) continue;
    if (!InSubset(*line, c.Options.Subset)) continue;
    lines.push_back(line);
  }
  return lines;
}

// Any end other than KyDCRectifier is taken as the inverter.
const TBus* ACBus(const TDCLine& line, int end) {
  return end == KyDCRectifier ? line.GetRectifierBus() : line.GetInverterBus();
}

// The fallback name is built from the number that PrepareEPCDCBusNumbers stored on the line, so it
// has to run after that. With number 12 an unnamed bus becomes "Bus12".
std::string DCBusName(const TDCLine& line, int end) {
  std::string name = line.GetGEBusName(end);
  if (name.empty()) name = "Bus" + std::to_string(line.GetGEBusNumber(end));
  return name;
}

// The DC side's kV is the AC base times the transformer ratio: 230 at ratio 0.5 gives 115. If the
// product is zero or negative, the AC bus's nominal voltage stands in, so the line must have a bus
// at this end, as ChosenLines ensures.
double DCKV(const TDCLine& line, int end) {
  const double kv = line.GetBaseAC(end) * line.GetRatio(end);
  return kv > 0 ? kv : ACBus(line, end)->GetNomVolt();
}

// Without a GE record the pair is the fixed 400101 and 391231.
std::string Dates(const TGEBasic* ge) {
  return EPCI(ge ? ge->DateInNumber() : 400101, 8) + " " + EPCI(ge ? ge->DateOutNumber() : 391231, 8);
}

// The owners line: the record's additional owners, else the given owner with seven zero
// pairs.
std::string Owners(const TGEBasic* ge, std::int32_t owner, double fraction) {
  std::string line;
  int written = 0;
  // Additional owners replace the given owner and fraction; they are not added to them. A list
  // that is present but empty therefore leaves only zero pairs.
  if (ge && ge->ExtraOwners) {
    for (const TGEOwnerShare& share : *ge->ExtraOwners) {
      line += EPCI(share.OwnerNumber, 3) + " " + EPCF(share.Fraction, 5, 3) + " ";
      ++written;
    }
  } else {
    line += EPCI(owner, 3) + " " + EPCF(fraction, 5, 3) + " ";
    written = 1;
  }
  // Fills the line up to eight pairs: three additional owners are followed by five pairs of 0 and
  // 0.000.
  for (; written < 8; ++written) line += EPCI(0, 3) + " " + EPCF(0, 5, 3) + " ";
  return line;
}

// Brings a value to the one decimal that the orders and flows are printed with, so two values
// compare equal when they would print alike: 999.97 and 1000.04 both become 1000.0.
double Round1(double value) { return std::round(value * 10) / 10; }

// The same subset rule for a multi-terminal record, taken over all its converters. Starting from
// the converter count keeps a record with no converters from passing subset 1 merely because
// nothing failed the test. A converter without an AC bus counts as not external.
bool InSubset(const TMultiTerminalDC& record, int subset) {
  if (subset <= 0) return true;
  bool all = record.Converters().Count() > 0;
  bool any = false;
  for (int i = 0; i < record.Converters().Count(); ++i) {
    const TBus* bus = record.Converters().GetItem(i)->GetACBus();
    const bool external = bus && bus->IsExternal();
    all = all && external;
    any = any || external;
  }
  return subset == 1 ? all : any;
}

// The counterpart of ChosenLines, and likewise shared by the three sections. These records are
// indexed from 0, while the DC line slots start at 1.
std::vector<TMultiTerminalDC*> ChosenRecords(const TEPCWriteContext& c) {
  std::vector<TMultiTerminalDC*> records;
  for (int k = 0; k < c.Case.MTDCCount(); ++k) {
    TMultiTerminalDC* record = c.Case.MTDCRecords().GetItem(k);
    if (!record) continue;
    if (c.Options.FilterActive && !record->MeetsFilter(nullptr, true)) continue;
    if (!InSubset(*record, c.Options.Subset)) continue;
    records.push_back(record);
  }
  return records;
}

// The written DC buses and lines of a record (those an EPC reader added are left out; a line
// whose DC bus the record does not hold too).
std::vector<const TMTDCBus*> WrittenBuses(const TMultiTerminalDC& record) {
  std::vector<const TMTDCBus*> buses;
  for (int i = 0; i < record.Buses().Count(); ++i)
    if (const TMTDCBus* bus = record.Buses().GetItem(i); bus->GetWriteToEPC()) buses.push_back(bus);
  return buses;
}

std::vector<const TMTDCLine*> WrittenLines(const TMultiTerminalDC& record) {
  std::vector<const TMTDCLine*> lines;
  // Both end buses must be present, because the line section reads their numbers, names and
  // voltages without a check.
  for (int i = 0; i < record.Lines().Count(); ++i)
    if (const TMTDCLine* line = record.Lines().GetItem(i);
        line->GetWriteToEPC() && line->GetFromBus() && line->GetToBus())
      lines.push_back(line);
  return lines;
}

// A null bus and a bus without a GE record both give 500 kV.
double NomKV(const TMTDCBus* bus) {
  const TGEDCBus* ge = bus ? bus->GetGERecord() : nullptr;
  return ge ? ge->NomKV : 500.0;
}

}  // namespace

// ---- DC bus numbers of the write ----

void PrepareEPCDCBusNumbers(TPowerSystem& ps) {
  // The numbers the multi-terminal DC buses use; a number used twice renumbers them all.
  std::set<std::int32_t> used;
  // Set as soon as one number fails to go into the set, which also ends both loops. Buses numbered
  // 1, 2 in one record and 2, 3 in the next set it at the second 2.
  bool renumber = false;
  for (int k = 0; k < ps.MTDCCount() && !renumber; ++k)
    if (const TMultiTerminalDC* record = ps.MTDCRecords().GetItem(k))
      for (int i = 0; i < record->Buses().Count() && !renumber; ++i)
        renumber = !used.insert(record->Buses().GetItem(i)->GetNumber()).second;
  // On a renumbering the old numbers no longer matter and are forgotten, so the new ones can start
  // from 1. Without one they stay in the set, so that nextFree steps over them when it numbers the
  // two-terminal sides.
  if (renumber) used.clear();
  // The smallest number from 1 up not given yet.
  const auto nextFree = [&used] {
    // The search restarts at 1 on each call and the result goes into the set at once, so two calls
    // cannot return the same number. With 1, 2 and 4 used it gives 3, then 5.
    std::int32_t number = 1;
    while (used.count(number)) ++number;
    used.insert(number);
    return number;
  };
  // Each two-terminal side: its GE record's number, else the smallest number free.
  for (int slot = 1; slot <= ps.DCLineCount(); ++slot) {
    // Every occupied slot gets its numbers, including lines that the filter or subset later leaves
    // out of the sections.
    TDCLine* line = ps.GetDCLine(slot);
    if (!line) continue;
    for (int end : {KyDCRectifier, KyDCInverter}) {
      // Zero means no number, whether the GE record is missing or holds 0; both lead to nextFree.
      std::int32_t number = 0;
      if (const TGEDCBus* ge = line->GetGEDCBus(end)) number = ge->Number;
      if (number == 0)
        number = nextFree();
      else
        used.insert(number);
      line->SetGEBusNumber(end, number);
    }
  }
  // The multi-terminal DC buses, record by record, each taking the next free number (so none
  // meets a number a two-terminal side kept from its GE record); their own numbers come back
  // with RestoreEPCDCBusNumbers.
  if (renumber)
    for (int k = 0; k < ps.MTDCCount(); ++k)
      if (TMultiTerminalDC* record = ps.MTDCRecords().GetItem(k)) {
        // Holds one new number for each DC bus, in the order of the record's bus list. The record
        // keeps what RestoreDCBusNumbers needs to undo the change.
        std::vector<std::int32_t> numbers;
        for (int i = 0; i < record->Buses().Count(); ++i) numbers.push_back(nextFree());
        record->RenumberDCBuses(numbers);
      }
  // Runs for every record, renumbered or not, and after the numbers are settled: the bus and
  // converter sections find a converter's DC bus by comparing these numbers.
  for (int k = 0; k < ps.MTDCCount(); ++k)
    if (TMultiTerminalDC* record = ps.MTDCRecords().GetItem(k)) record->AssignConverterDCBuses();
}

// The closing half of PrepareEPCDCBusNumbers, called at the end of WriteEPCDCConverterData. It
// covers the multi-terminal records; the numbers set on two-terminal lines stay as they are.
void RestoreEPCDCBusNumbers(TPowerSystem& ps) {
  for (int k = 0; k < ps.MTDCCount(); ++k)
    if (TMultiTerminalDC* record = ps.MTDCRecords().GetItem(k)) record->RestoreDCBusNumbers();
}

// ---- Sections ----

void WriteEPCDCBusData(TEPCWriteContext& c) {
  // This changes numbers in the case itself, and the line and converter sections read them from
  // there. The three sections must therefore run in the order bus, line, converter, the last one
  // putting the multi-terminal numbers back.
  PrepareEPCDCBusNumbers(c.Case);
  const std::vector<TDCLine*> lines = ChosenLines(c);
  const std::vector<TMultiTerminalDC*> records = ChosenRecords(c);
  // The count stands in the header ahead of the records, so it has to be worked out with the same
  // selection as the loops below: three lines and a record with four written buses give 10.
  std::size_t count = 2 * lines.size();
  for (const TMultiTerminalDC* record : records) count += WrittenBuses(*record).size();
  c.Line("dc bus data  [" + EPCI(static_cast<std::int64_t>(count), 2) +
         "]             ty ar  zone   vsched     dc_volt  date_in date_out pid own");
  for (const TDCLine* line : lines)
    for (int end : {KyDCRectifier, KyDCInverter}) {
      const TGEDCBus* ge = line->GetGEDCBus(end);
      const TBus* ac = ACBus(*line, end);
      // Without a GE record this one voltage fills three fields: the nominal, the scheduled and
      // the actual DC voltage. Area, zone and owner then come from the AC bus at the same end.
      const double kv = DCKV(*line, end);
      c.Line(EPCI(ge ? ge->Number : line->GetGEBusNumber(end), 8) +
             Q(EPCFit(EPCStripQuotes(DCBusName(*line, end)), static_cast<std::size_t>(c.NameWidth()))) +
             EPCF(kv, 6, 2) + "  : " + EPCI(ge ? ge->DCBusType : (end == KyDCRectifier ? 1 : 2), 2) + " " +
             EPCI(ge ? ge->Area : ac->GetAreaNum(), 3) + " " + EPCI(ge ? ge->Zone : ac->GetZoneNum(), 5) + " " +
             EPCF(ge ? ge->VSched : kv, 9, 3) + " " + EPCF(ge ? ge->VActual : kv, 10, 3) + " " + Dates(ge) + " " +
             EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->Owner : ac->GetOwnerNum(), 3));
    }
  for (const TMultiTerminalDC* record : records)
    for (const TMTDCBus* bus : WrittenBuses(*record)) {
      const TGEDCBus* ge = bus->GetGERecord();
      // The first converter on this DC bus decides its type and voltage. A bus with no converter,
      // such as a junction between lines, keeps null here and is written as type 1.
      const TMTDCConverter* converter = nullptr;
      for (int i = 0; i < record->Converters().Count() && !converter; ++i)
        if (record->Converters().GetItem(i)->GetDCBusNumber() == bus->GetNumber())
          converter = record->Converters().GetItem(i);
      // The converter's scheduled voltage comes first, then the GE record's actual voltage, then
      // 500.
      const double dcVolt = converter ? converter->GetScheduledVoltage() : ge ? ge->VActual : 500.0;
      c.Line(EPCI(bus->GetNumber(), 8) + Q(EPCFit(EPCStripQuotes(bus->GetName()), static_cast<std::size_t>(c.NameWidth()))) +
             EPCF(NomKV(bus), 6, 2) + "  :  " + EPCI(converter && converter->GetType() == KyMTDCInverter ? 2 : 1, 1) + " " +
             EPCI(bus->GetAreaNum(), 3) + " " + EPCI(bus->GetZoneNum(), 5) + " " +
             EPCF(ge ? ge->VSched : bus->GetVoltage(), 9, 3) + " " + EPCF(dcVolt, 10, 3) + " " + Dates(ge) + " " +
             EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->Owner : 0, 3));
    }
}

void WriteEPCDCLineData(TEPCWriteContext& c) {
  // A case with no DC at all gets no section, not even the header. If the case has DC elements but
  // the filter or subset drops them all, the header is still written with a count of 0.
  if (c.Case.DCLineCount() == 0 && c.Case.MTDCCount() == 0) return;
  const std::vector<TDCLine*> lines = ChosenLines(c);
  const std::vector<TMultiTerminalDC*> records = ChosenRecords(c);
  std::size_t count = lines.size();
  for (const TMultiTerminalDC* record : records) count += WrittenLines(*record).size();
  c.Line("dc line data  [" + EPCI(static_cast<std::int64_t>(count), 2) +
         "]                                    ck   long_id_     st ar zone   resist   react    capac   rate1  rate2  "
         "rate3  rate4  len  aloss    date_in date_out PID N  rate5  rate6  rate7  rate8");
  for (const TDCLine* line : lines) {
    const TGEDCLine* ge = line->GetGEDCLine();
    const TBus* inverter = line->GetInverterBus();
    // Area and zone are taken from the GE record as a pair when either is set: area 5 with zone 0
    // is written as 5 and 0. Only when both are 0 do the inverter bus's values take over.
    const bool own = ge && (ge->Area != 0 || ge->Zone != 0);
    // Status, resistance and the metered end come from the line, so changes made in the model
    // reach the file. Inductance, capacitance, ratings and length exist only in the GE record and
    // are written as 0 without one.
    std::string text = EPCI(line->GetGEBusNumber(KyDCRectifier), 7) + Q(DCBusName(*line, KyDCRectifier)) +
                       EPCF(DCKV(*line, KyDCRectifier), 6, 2) + " " + EPCI(line->GetGEBusNumber(KyDCInverter), 7) +
                       Q(DCBusName(*line, KyDCInverter)) + EPCF(DCKV(*line, KyDCInverter), 6, 2) +
                       Q(std::string(1, line->GetCircuitID()) + " ") + "\"" +
                       (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\"  : " + EPCI(line->IsClosed() ? 1 : 0, 2) +
                       " " + EPCI(own ? ge->Area : inverter->GetAreaNum(), 3) + " " +
                       EPCI(own ? ge->Zone : inverter->GetZoneNum(), 4) + " " + EPCF(line->GetResistance(), 8, 4) + " " +
                       EPCF(ge ? ge->Inductance : 0, 8, 4) + " " + EPCF(ge ? ge->Capacitance : 0, 8, 4) + " ";
    for (int k = 1; k <= 4; ++k) text += EPCF(ge ? ge->Rating(k) : 0, 6, 1) + " ";
    // The loss share follows the metered end: 0 for a line metered at 'R', 1 for any other value.
    text += EPCF(ge ? ge->Length : 0, 6, 1) + " " + EPCF(line->GetMeteredEnd() == 'R' ? 0.0 : 1.0, 6, 1) + " " +
            Dates(ge) + " " + EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->NormalStatus : 1, 1) + " ";
    // Ratings 5 to 8 stand after the project and normal status fields, apart from the first four,
    // so the two loops cannot be merged.
    for (int k = 5; k <= 8; ++k) text += EPCF(ge ? ge->Rating(k) : 0, 6, 1) + " ";
    c.Line(text + "/");
    // Used when the GE record has no additional owners. Owner 7 is written with fraction 1.000,
    // while owner 0 gets fraction 0 and makes the whole line zeros.
    const std::int32_t owner = inverter->GetOwnerNum();
    c.Line(Owners(ge, owner, owner == 0 ? 0.0 : 1.0));
  }
  for (const TMultiTerminalDC* record : records)
    for (const TMTDCLine* line : WrittenLines(*record)) {
      const TGEDCLine* ge = line->GetGERecord();
      const TMTDCBus* from = line->GetFromBus();
      const TMTDCBus* to = line->GetToBus();
      // The same pair rule as for a two-terminal line, with the To bus supplying the area and zone
      // when the record has neither.
      const bool own = ge && (ge->Area != 0 || ge->Zone != 0);
      // The status is that of the whole multi-terminal record, so all its lines are written alike.
      // Unlike a two-terminal line, the inductance comes from the line itself and not from its GE
      // record.
      std::string text = EPCI(from->GetNumber(), 7) + Q(EPCFit(from->GetName(), 8)) + EPCF(NomKV(from), 6, 2) + " " +
                         EPCI(to->GetNumber(), 7) + Q(EPCFit(to->GetName(), 8)) + EPCF(NomKV(to), 6, 2) +
                         Q(std::string(1, line->GetCircuit()) + " ") + "\"" +
                         (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\"  : " +
                         EPCI(record->GetStatus() ? 1 : 0, 2) + " " + EPCI(own ? ge->Area : to->GetAreaNum(), 3) + " " +
                         EPCI(own ? ge->Zone : to->GetZoneNum(), 4) + " " + EPCF(line->GetR(), 8, 4) + " " +
                         EPCF(line->GetInductance(), 8, 4) + " " + EPCF(ge ? ge->Capacitance : 0, 8, 4) + " ";
      for (int k = 1; k <= 4; ++k) text += EPCF(ge ? ge->Rating(k) : 0, 6, 1) + " ";
      text += EPCF(ge ? ge->Length : 0, 6, 1) + " " + EPCF(ge ? ge->LossFactor : 1.0, 6, 1) + " " + Dates(ge) + " " +
              EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->NormalStatus : 1, 1) + " ";
      for (int k = 5; k <= 8; ++k) text += EPCF(ge ? ge->Rating(k) : 0, 6, 1) + " ";
      c.Line(text + "/");
      // The fallback owner comes from the GE record of the To bus.
      const TGEDCBus* toGE = to->GetGERecord();
      c.Line(Owners(ge, toGE ? toGE->Owner : 0, 1.0));
    }
  // The DC records hold no name of a line or a multi-terminal system: they read back with the
  // names a new one has.
  std::size_t named = 0;
  for (const TDCLine* line : lines)
    if (line->GetName() != std::string("DC Line ") + line->GetCircuitID()) ++named;
  for (const TMultiTerminalDC* record : records)
    if (record->GetName() != "MTDC Line " + std::to_string(record->GetNumber())) ++named;
  // Tells the user how many names the file could not hold.
  EPCCountedLine(c, named, "the names of ", " DC line were", " DC lines were",
                 " not written (the format's DC records hold none)");
}

namespace {

// The EPC control mode of each side from the line's mode, the end of its setpoint and its
// resistances: the side that holds the order is 1 (current) or 2 (power), the other 3
// (voltage); with the order's side alone in control 4 or 5 and the other 0.
int ConverterMode(const TDCLine& line, int end) {
  // Example in power mode with resistance 10 and the setpoint at the rectifier: compounding 0
  // gives rectifier 2 and inverter 3, while compounding 10 gives rectifier 5 and inverter 0. With
  // the setpoint at the inverter, compounding 0 gives inverter 5 and rectifier 0, and compounding
  // 10 gives inverter 2 and rectifier 3.
  const double r = line.GetResistance();
  const double rc = line.GetCompoundingResistance();
  // The setpoint's end decides (also for a current order, whose signed setpoint is never
  // negative).
  const bool atInverter = !line.GetSetpointAtRectifier();
  const bool power = line.GetMode() == KyDCLineModePower;
  const bool current = line.GetMode() == KyDCLineModeCurrent;
  const int ordered = power ? 2 : 1;
  const int alone = current ? 4 : 5;
  const bool inverter = end == KyDCInverter;
  // Compounding below half the resistance puts the point of scheduled voltage nearer the inverter,
  // otherwise nearer the rectifier; exactly half counts as the rectifier's. If the setpoint is at
  // that same end, one side carries the whole control, and if not, the two sides share it.
  if (r / 2 > rc) {
    if (atInverter) return inverter ? alone : 0;
    return inverter ? 3 : ordered;
  }
  if (atInverter) return inverter ? ordered : 3;
  return inverter ? 0 : alone;
}

// Each returns whether the converter's transformer ratio is written exactly (EPCKVOfRatio).
bool WriteTwoTerminalConverter(TEPCWriteContext& c, const TDCLine& line, int end) {
  const TGEDCConverter* ge = line.GetGEConverter(end);
  // EPCKVOfRatio clears this through its last argument when the ratio cannot be written exactly.
  bool exact = true;
  const TBus* ac = ACBus(line, end);
  const bool inverter = end == KyDCInverter;
  const int md = ConverterMode(line, end);
  const double r = line.GetResistance();
  const double rc = line.GetCompoundingResistance();
  // The compounding resistance measured from the nearer end, by the same test as in ConverterMode:
  // with a resistance of 10, a compounding of 2 is written as 2 and one of 9 as 1.
  const double rw = r / 2 > rc ? rc : r - rc;
  const double s = line.GetSetpointMag();
  const double current = line.GetDCCurrent();
  // The model's current is in kA and the record's in A.
  const double ia = current * 1000;
  const double vset = line.GetScheduledVoltage();
  const auto& flows = line.GetFlows();
  // The flows are per unit on the system base, so the base turns them into MW and Mvar.
  const double pr = flows[KyDCFlowMWRectifier] * c.SBase;
  const double pi = flows[KyDCFlowMWInverter] * c.SBase;
  const double p = inverter ? pi : pr;
  const double q = flows[inverter ? KyDCFlowMvarInverter : KyDCFlowMvarRectifier] * c.SBase;
  // Moves the scheduled voltage from the compounding point to this end. At 500 kV, 1 kA, 10 ohms
  // and compounding 0, the inverter gets 500 and the rectifier 510.
  const double vOrder = inverter ? vset - rc * current : vset + (r - rc) * current;
  const double sMag = std::fabs(s);
  const bool atRectifier = line.GetSetpointAtRectifier();
  // The orders: the side that holds the setpoint orders it; the other echoes what flows
  // when the flow meets the setpoint. A current order's power is the order at the side's
  // voltage (MW).
  double po = 0;
  double io = 0;
  const bool power = md == 2 || md == 5;
  const bool currentMode = md == 1 || md == 4;
  const double own = inverter ? pi : pr;
  const double other = inverter ? pr : pi;
  if (power) {
    // True when this converter's end is the one holding the setpoint: rectifier with rectifier, or
    // inverter with inverter.
    if (atRectifier != inverter) {
      po = sMag;
      // The current is given beside the power order only while the flow meets that order at one
      // decimal. For an order of 1000 MW a flow of 999.97 does, while 990 does not and leaves the
      // current order at 0.
      io = Round1(std::fabs(own)) == Round1(sMag) ? ia : 0;
    } else if (Round1(std::fabs(other)) == Round1(sMag)) {
      po = own;
      io = ia;
    }
  } else if (currentMode) {
    // A current setpoint is in A, so it is compared with the current already converted to A.
    if (Round1(ia) == Round1(sMag)) {
      io = sMag;
      po = atRectifier != inverter ? own : vOrder * io / 1000;
    } else if (atRectifier != inverter) {
      io = sMag;
    }
  }
  // The record wants the margin in A, while the model holds a fraction of the order. In power mode
  // a margin of 0.1 on 1000 MW at 500 kV gives 200 A, and in current mode 0.1 on 2000 A gives the
  // same. As it is taken from this side's order, a side without one writes 0.
  double margin = 0;
  if (line.GetMode() == KyDCLineModePower) {
    // The voltage at the inverter end, used for both converters. Zero would make the division
    // meaningless, so it gives a margin of 0.
    const double v = vset - rc * current;
    margin = v != 0 ? line.GetMargin() * std::fabs(po) / v * 1000 : 0;
  } else if (line.GetMode() == KyDCLineModeCurrent) {
    margin = line.GetMargin() * std::fabs(io);
  }
  // The flag is an unsigned byte in which 255 stands for -1, and it is turned back when written.
  // Without a GE record a two-terminal converter gets 1.
  const std::uint8_t flag = ge ? ge->ControlFlag : 1;
  // A blocked line is written with status 0 even when it is closed, since none of the control
  // modes expresses blocking.
  c.Line(EPCI(ac->GetBusNum(), 8) + " " + c.QuotedName(ac->GetName()) + " " + EPCF(ac->GetNomVolt(), 6, 2) + " " +
         EPCI(line.GetGEBusNumber(end), 7) + Q(EPCFit(EPCStripQuotes(DCBusName(line, end)), 8)) +
         EPCF(DCKV(line, end), 6, 2) + Q(ge ? EPCFit(ge->CircuitID.Text(), 2) : std::string("1 ")) + "\"" +
         (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\" : " +
         EPCI(line.GetMode() == KyDCLineModeBlocked ? 0 : (line.IsClosed() ? 1 : 0), 2) + " " + EPCI(inverter ? 2 : 1, 2) +
         "  " + EPCI(md, 1) + " " + EPCI(line.GetBridges(end), 2) + " " + EPCI(flag == 255 ? -1 : flag, 2) + " " +
         EPCI(ge ? ge->RegBus : -1, 7) + " \"" +
         (ge ? EPCFit(EPCStripQuotes(ge->RegBusName.Text()), static_cast<std::size_t>(c.NameWidth())) : std::string(8, ' ')) +
         "\" " + EPCF(ge ? ge->RegBusKV : 0, 6, 2) + " " + EPCI(ac->GetAreaNum(), 4) + " " + EPCI(ac->GetZoneNum(), 4) +
         " " + Dates(ge) + " /");
  // The orders are written as magnitudes. The ratio goes out as a DC kV to be divided by the AC
  // base before it, so EPCKVOfRatio is given that base as the very text printed, rounding
  // included.
  c.Line(EPCF(ia, 7, 1) + " " + EPCF(inverter ? line.GetInverterDCVoltage() : line.GetRectifierDCVoltage(), 6, 1) + " " +
         EPCF(p, 6, 1) + " " + EPCF(q, 6, 1) + " " + EPCF(std::fabs(po), 6, 1) + " " + EPCF(std::fabs(io), 6, 1) + " " +
         EPCF(vOrder, 6, 1) + " " + EPCF(margin, 6, 1) + " " + EPCF(rw, 6, 4) + " " +
         EPCF(line.GetModeSwitchVoltage(), 6, 1) + " " + EPCF(ge ? ge->VMinComm : 0, 6, 1) + " " +
         EPCF(line.GetBaseAC(end), 6, 1) + " " +
         EPCKVOfRatio(line.GetRatio(end), EPCF(line.GetBaseAC(end), 6, 1), 6, 1, exact) + " /");
  const double angle = (inverter ? line.GetGamma() : line.GetAlpha()) * kEPCDCWriterDegree;
  // The record has room for both a rectifier's and an inverter's angle with its limits, in that
  // order. The half that does not apply to this converter is filled with 0, 0 and 90.
  std::string third = inverter ? EPCF(0, 7, 1) + " " + EPCF(0, 6, 1) + " " + EPCF(90, 6, 1) + " " + EPCF(angle, 7, 1) +
                                     " " + EPCF(line.GetAngleMin(end), 6, 1) + " " + EPCF(line.GetAngleMax(end), 6, 1)
                               : EPCF(angle, 7, 1) + " " + EPCF(line.GetAngleMin(end), 6, 1) + " " +
                                     EPCF(line.GetAngleMax(end), 6, 1) + " " + EPCF(0, 7, 1) + " " + EPCF(0, 6, 1) + " " +
                                     EPCF(90, 6, 1);
  c.Line(third + " " + EPCF(ge ? ge->VDiode : 0, 6, 2) + " " + EPCF(line.GetCommutatingReactance(end), 6, 3) + " " +
         EPCF(ge ? ge->XFR : 0, 6, 4) + " " + EPCF(ge ? ge->XFX : 0, 6, 4) + " /");
  std::string fourth = EPCF(ge ? ge->XFMVA : 100, 7, 1) + " ";
  // The order of this list is the order of the fields in the record: base, factor 2, stored tap,
  // factor 1, minimum, maximum, step.
  for (double tap : {line.GetTapBase(end), line.GetTapFactor(end, 2), line.GetStoredTap(end), line.GetTapFactor(end, 1),
                     line.GetStoredTapMin(end), line.GetStoredTapMax(end), line.GetTapStep(end)})
    fourth += EPCF(tap, 6, 4) + " ";
  fourth += EPCF(ge ? ge->VoltMax : 0, 6, 4) + " " + EPCF(ge ? ge->VoltMin : 0, 6, 4) + " " +
            EPCF(ge ? ge->LossFactor : 0, 6, 1) + " " + EPCF(ge ? ge->IRate : 0, 6, 1) + " " +
            EPCF(ge ? ge->XSmooth : 0, 6, 2) + " " + EPCI(ge ? ge->ProjectID : 0, 2) + " " +
            EPCI(ge ? ge->NormalStatus : 1, 1) + " /";
  c.Line(fourth);
  const std::int32_t owner = ac->GetOwnerNum();
  c.Line(Owners(ge, owner, owner == 0 ? 0.0 : 1.0));
  return exact;
}

}  // namespace

namespace {

// The five lines of a converter of a multi-terminal record.
bool WriteMultiTerminalConverter(TEPCWriteContext& c, const TMultiTerminalDC& record, const TMTDCConverter& converter) {
  const TGEDCConverter* ge = converter.GetGERecord();
  // Unlike on a two-terminal line, the AC bus may be missing here, so every use of it below has a
  // fallback.
  const TBus* ac = converter.GetACBus();
  // The lookup goes by the number in force during the write, so it depends on
  // AssignConverterDCBuses having run. If it finds nothing, the DC name, number and kV come from
  // the GE record, and failing that are blank or 0.
  const TMTDCBus* dcBus = record.FindDCBus(converter.GetDCBusNumber());
  // A converter is the controlling one when it sits on the record's control bus. The test for null
  // keeps a converter without an AC bus from matching a record without a control bus.
  const bool control = ac && ac == record.GetControlBus(true);
  const int count = record.Converters().Count();
  const bool inverter = converter.GetType() == KyMTDCInverter;
  int rectifiers = 0;
  // Every type other than KyMTDCInverter counts as a rectifier, so the two counts add up to the
  // number of converters.
  for (int i = 0; i < count; ++i) rectifiers += record.Converters().GetItem(i)->GetType() == KyMTDCInverter ? 0 : 1;
  const int inverters = count - rectifiers;
  // With two converters the controlling one carries the whole control, 5 for power or 4 for
  // current, and the other gets 0. With more, the controlling one holds the voltage as 3 and the
  // others follow orders as 2 or 1. A record in mode 0 leaves 0.
  int md = 0;
  if (record.GetMode() == KyMTDCModePower)
    md = count == 2 ? (control ? 5 : 0) : (control ? 3 : 2);
  else if (record.GetMode() != 0)
    md = count == 2 ? (control ? 4 : 0) : (control ? 3 : 1);
  // The default here is 255, written as -1, where a two-terminal converter defaults to 1.
  const std::uint8_t flag = ge ? ge->ControlFlag : 255;
  std::string dcName = std::string(8, ' ');
  if (dcBus)
    dcName = EPCFit(dcBus->GetName(), 8);
  else if (ge)
    dcName = EPCFit(ge->DCBusName.Text(), 8);
  const std::int32_t dcNumber = dcBus ? dcBus->GetNumber() : ge ? ge->DCBus : 0;
  const double dcKV = dcBus ? dcBus->GetBaseVoltage() : ge ? ge->DCBusKV : 0.0;
  const std::int32_t area = dcBus ? dcBus->GetAreaNum() : ac ? ac->GetAreaNum() : 0;
  const std::int32_t zone = dcBus ? dcBus->GetZoneNum() : ac ? ac->GetZoneNum() : 0;
  c.Line(EPCI(ac ? ac->GetBusNum() : 0, 8) + " " + c.QuotedName(ac ? ac->GetName() : std::string()) + " " +
         EPCF(ac ? ac->GetNomVolt() : 0, 6, 2) + " " + EPCI(dcNumber, 7) + Q(dcName) + EPCF(dcKV, 6, 2) + " \"" +
         (ge ? EPCFit(ge->CircuitID.Text(), 2) : std::string("1 ")) + "\" \"" +
         (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\"  :  " +
         EPCI(record.GetStatus() && converter.GetStatusValue() > 0 ? 1 : 0, 2) + " " + EPCI(inverter ? 2 : 1, 2) + " " +
         EPCI(md, 2) + " " + EPCI(converter.GetBridges(), 2) + " " + EPCI(flag == 255 ? -1 : flag, 2) + " " +
         EPCI(ge ? ge->RegBus : -1, 7) + " \"" +
         (ge ? EPCFit(EPCStripQuotes(ge->RegBusName.Text()), static_cast<std::size_t>(c.NameWidth())) : std::string(8, ' ')) +
         "\" " + EPCF(ge ? ge->RegBusKV : 0, 6, 1) + " " + EPCI(area, 4) + " " + EPCI(zone, 4) + " " + Dates(ge) + " /");
  const double vs = converter.GetScheduledVoltage();
  const double pc = converter.GetP() * c.SBase;
  const double qc = converter.GetQ() * c.SBase;
  const double ic = converter.GetDCCurrent() * 1000;
  const double sc = converter.GetSetpoint(true);
  // The controlling converter's setpoint is its voltage, written further on in the voltage field,
  // so its order is taken from what flows. The others use their setpoint. The missing one of power
  // and current follows from the scheduled voltage: 500 MW at 500 kV is 1000 A. A voltage of 0 or
  // less leaves it 0.
  double po = 0;
  double io = 0;
  if (record.GetMode() == KyMTDCModePower) {
    po = control ? pc : sc;
    io = vs > 0 ? po / vs * 1000 : 0;
  } else if (record.GetMode() != 0) {
    io = control ? ic : sc;
    po = vs > 0 ? vs * io / 1000 : 0;
  }
  // The same conversion to A as for a two-terminal converter, here at this converter's own
  // scheduled voltage.
  double margin = 0;
  if (record.GetMode() == KyMTDCModePower)
    margin = vs > 0 ? converter.GetMargin() * std::fabs(po) / vs * 1000 : 0;
  else if (record.GetMode() != 0)
    margin = converter.GetMargin() * std::fabs(io);
  // At a ratio of exactly 1 the AC base field is written as 0 and the base kV moves to the field
  // after it. EPCKVOfRatio is not called then, so the ratio counts as exact.
  const bool unitRatio = converter.GetRatio() == 1;
  bool exact = true;
  c.Line(EPCF(ic, 7, 1) + " " + EPCF(vs, 6, 1) + " " + EPCF(pc, 6, 1) + " " + EPCF(qc, 6, 1) + " " +
         EPCF(std::fabs(po), 6, 1) + " " + EPCF(std::fabs(io), 6, 1) + " " + EPCF(control ? sc : vs, 6, 1) + " " +
         EPCF(margin, 6, 1) + " " + EPCF(0, 6, 4) + " " + EPCF(0, 6, 4) + " " + EPCF(ge ? ge->VMinComm : 0, 6, 1) + " " +
         EPCF(unitRatio ? 0.0 : converter.GetBaseAC(), 6, 1) + " " +
         (unitRatio ? EPCF(converter.GetBaseAC(), 6, 1)
                    : EPCKVOfRatio(converter.GetRatio(), EPCF(converter.GetBaseAC(), 6, 1), 6, 1, exact)) +
         " /");
  const double angle = converter.GetAngle() * kEPCDCWriterDegree;
  const std::string angles = EPCF(angle, 7, 1) + " " + EPCF(converter.GetAngleMin(), 6, 1) + " " +
                             EPCF(converter.GetAngleMax(), 6, 1);
  // Fills the half of the angle record that belongs to the other converter type.
  const std::string none = EPCF(0, 7, 1) + " " + EPCF(0, 6, 1) + " " + EPCF(90, 6, 1);
  c.Line((inverter ? none + " " + angles : angles + " " + none) + " " + EPCF(ge ? ge->VDiode : 0, 6, 2) + " " +
         EPCF(converter.GetXc(), 6, 3) + " " + EPCF(ge ? ge->XFR : 0, 6, 4) + " " + EPCF(ge ? ge->XFX : 0, 6, 4) + " /");
  // A GE record's factor wins. Without one, the only rectifier or the only inverter of the record
  // gets 1.0, and where several share a side the factor is picked from the AC bus name.
  double loss = 0;
  if (ge) {
    loss = ge->LossFactor;
  } else if ((!inverter && rectifiers < 2) || (inverter && inverters < 2)) {
    loss = 1.0;
  } else {
    // Copied into a string of its own because the trimmed view may point into a temporary that
    // ends with this statement.
    const std::string name(TrimBlankView(ac ? ac->GetName() : std::string()));
    const char last = name.empty() ? ' ' : name.back();
    // Goes by the last character after trimming: a name ending in 2 gives 0.4, one ending in 3
    // gives 0.6, and one ending in another character, or an empty name, gives 0.5.
    loss = last == '1' || last == '2' ? 0.4 : last == '3' || last == '4' ? 0.6 : 0.5;
  }
  // A maximum current set on the converter overrides the GE record's rating; 0 means not set. With
  // neither, the field is written as 0 with two decimals instead of one.
  const double irate = converter.GetMaxCurrent() != 0 ? converter.GetMaxCurrent() : ge ? ge->IRate : 0.0;
  c.Line(EPCF(ge ? ge->XFMVA : 100, 7, 1) + " " + EPCF(converter.GetFixedACTap(), 6, 4) + " " +
         EPCF(ge ? ge->FixedDCTap : 1, 6, 4) + " " + EPCF(converter.GetTap(), 6, 4) + " " + EPCF(ge ? ge->DCTap : 1, 6, 4) +
         " " + EPCF(converter.GetTapMin(), 6, 4) + " " + EPCF(converter.GetTapMax(), 6, 4) + " " +
         EPCF(converter.GetTapStep(), 6, 4) + " " + EPCF(ge ? ge->VoltMax : 0, 6, 4) + " " +
         EPCF(ge ? ge->VoltMin : 0, 6, 4) + " " + EPCF(loss, 6, 1) + " " +
         (converter.GetMaxCurrent() == 0 && !ge ? EPCF(0, 6, 2) : EPCF(irate, 6, 1)) + " " +
         EPCF(ge ? ge->XSmooth : 0, 6, 2) + " " + EPCI(ge ? ge->ProjectID : 0, 2) + " " +
         EPCI(ge ? ge->NormalStatus : 1, 1) + " /");
  const std::int32_t owner = ac ? ac->GetOwnerNum() : 0;
  c.Line(Owners(ge, owner, owner == 0 ? 0.0 : 1.0));
  return exact;
}

}  // namespace

// Has to be the last of the three DC sections, because it ends by undoing the numbering that the
// bus section made.
void WriteEPCDCConverterData(TEPCWriteContext& c) {
  const std::vector<TDCLine*> lines = ChosenLines(c);
  const std::vector<TMultiTerminalDC*> records = ChosenRecords(c);
  std::size_t count = 2 * lines.size();
  // Every converter of a chosen record is counted and written, without the GetWriteToEPC test that
  // DC buses and lines go through.
  for (const TMultiTerminalDC* record : records) count += static_cast<std::size_t>(record->Converters().Count());
  c.Line("dc converter data  [" + EPCI(static_cast<std::int64_t>(count), 2) +
         "]                               id   long_id_    st ty md nb fg  --no---           reg   ar zone  date_in "
         "date_out");
  // Counts the converters whose ratio could not be written exactly, for the message at the end.
  std::size_t nearest = 0;
  for (const TDCLine* line : lines)
    for (const int end : {KyDCRectifier, KyDCInverter})
      if (!WriteTwoTerminalConverter(c, *line, end)) ++nearest;
  for (const TMultiTerminalDC* record : records)
    for (int i = 0; i < record->Converters().Count(); ++i)
      if (!WriteMultiTerminalConverter(c, *record, *record->Converters().GetItem(i))) ++nearest;
  // Comes after the last converter, since the records above print the temporary DC bus numbers. A
  // return added before this line would leave those numbers in the user's case.
  RestoreEPCDCBusNumbers(c.Case);
  EPCCountedLine(c, nearest, "the transformer ratios of ", " DC converter were", " DC converters were",
                 " written as the nearest quotient of their DC and AC kV (the record holds the ratio as that quotient "
                 "of two singles)");
}

}  // namespace ky
