// The DC sections written back: each two-terminal DC line as two DC bus records, a DC line
// record and two converter records, each value from the element's GE record when it has one,
// else from the case model or a fixed default. The converter records carry the line's
// control as EPC control modes and orders.
#include <cmath>
#include <numbers>
#include <set>

#include "case/PowerSystem.h"
#include "formats/epc/EPCContext.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEDCRecords.h"

namespace ky {

namespace {

constexpr double kDegree = 180 / std::numbers::pi;

std::string Q(std::string_view text) { return " \"" + std::string(text) + "\" "; }

bool InSubset(const TDCLine& line, int subset) {
  if (subset <= 0) return true;
  const bool r = line.GetRectifierBus() && line.GetRectifierBus()->IsExternal();
  const bool i = line.GetInverterBus() && line.GetInverterBus()->IsExternal();
  return subset == 1 ? r && i : r || i;
}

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

const TBus* ACBus(const TDCLine& line, int end) {
  return end == KyDCRectifier ? line.GetRectifierBus() : line.GetInverterBus();
}

std::string DCBusName(const TDCLine& line, int end) {
  std::string name = line.GetGEBusName(end);
  if (name.empty()) name = "Bus" + std::to_string(line.GetGEBusNumber(end));
  return name;
}

double DCKV(const TDCLine& line, int end) {
  const double kv = line.GetBaseAC(end) * line.GetRatio(end);
  return kv > 0 ? kv : ACBus(line, end)->GetNomVolt();
}

std::string Dates(const TGEBasic* ge) {
  return EPCI(ge ? ge->DateInNumber() : 400101, 8) + " " + EPCI(ge ? ge->DateOutNumber() : 391231, 8);
}

// The owners line: the record's additional owners, else the given owner with seven zero
// pairs.
std::string Owners(const TGEBasic* ge, std::int32_t owner, double fraction) {
  std::string line;
  int written = 0;
  if (ge && ge->ExtraOwners) {
    for (const TGEOwnerShare& share : *ge->ExtraOwners) {
      line += EPCI(share.OwnerNumber, 3) + " " + EPCF(share.Fraction, 5, 3) + " ";
      ++written;
    }
  } else {
    line += EPCI(owner, 3) + " " + EPCF(fraction, 5, 3) + " ";
    written = 1;
  }
  for (; written < 8; ++written) line += EPCI(0, 3) + " " + EPCF(0, 5, 3) + " ";
  return line;
}

double Round1(double value) { return std::round(value * 10) / 10; }

}  // namespace

// ---- DC bus numbers of the write ----

void PrepareEPCDCBusNumbers(TPowerSystem& ps) {
  // The numbers multi-terminal DC buses use, then each two-terminal side its GE record's
  // number or the next number free.
  std::set<std::int32_t> used;
  for (int k = 0; k < ps.MTDCCount(); ++k)
    if (const TMultiTerminalDC* record = ps.MTDCRecords().GetItem(k))
      for (int i = 0; i < record->Buses().Count(); ++i) used.insert(record->Buses().GetItem(i)->GetNumber());
  std::int32_t next = 1;
  for (int slot = 1; slot <= ps.DCLineCount(); ++slot) {
    TDCLine* line = ps.GetDCLine(slot);
    if (!line) continue;
    for (int end : {KyDCRectifier, KyDCInverter}) {
      std::int32_t number = 0;
      if (const TGEDCBus* ge = line->GetGEDCBus(end)) number = ge->Number;
      if (number == 0) {
        while (used.count(next)) ++next;
        number = next;
      }
      used.insert(number);
      line->SetGEBusNumber(end, number);
    }
  }
  for (int k = 0; k < ps.MTDCCount(); ++k)
    if (TMultiTerminalDC* record = ps.MTDCRecords().GetItem(k)) record->AssignConverterDCBuses();
}

// ---- Sections ----

void WriteEPCDCBusData(TEPCWriteContext& c) {
  PrepareEPCDCBusNumbers(c.Case);
  const std::vector<TDCLine*> lines = ChosenLines(c);
  c.Line("dc bus data  [" + EPCI(static_cast<std::int64_t>(2 * lines.size()), 2) +
         "]             ty ar  zone   vsched     dc_volt  date_in date_out pid own");
  for (const TDCLine* line : lines)
    for (int end : {KyDCRectifier, KyDCInverter}) {
      const TGEDCBus* ge = line->GetGEDCBus(end);
      const TBus* ac = ACBus(*line, end);
      const double kv = DCKV(*line, end);
      c.Line(EPCI(ge ? ge->Number : line->GetGEBusNumber(end), 8) +
             Q(EPCFit(EPCStripQuotes(DCBusName(*line, end)), static_cast<std::size_t>(c.NameWidth()))) +
             EPCF(kv, 6, 2) + "  : " + EPCI(ge ? ge->DCBusType : (end == KyDCRectifier ? 1 : 2), 2) + " " +
             EPCI(ge ? ge->Area : ac->GetAreaNum(), 3) + " " + EPCI(ge ? ge->Zone : ac->GetZoneNum(), 5) + " " +
             EPCF(ge ? ge->VSched : kv, 9, 3) + " " + EPCF(ge ? ge->VActual : kv, 10, 3) + " " + Dates(ge) + " " +
             EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->Owner : ac->GetOwnerNum(), 3));
    }
}

void WriteEPCDCLineData(TEPCWriteContext& c) {
  if (c.Case.DCLineCount() == 0 && c.Case.MTDCCount() == 0) return;
  const std::vector<TDCLine*> lines = ChosenLines(c);
  c.Line("dc line data  [" + EPCI(static_cast<std::int64_t>(lines.size()), 2) +
         "]                                    ck   long_id_     st ar zone   resist   react    capac   rate1  rate2  "
         "rate3  rate4  len  aloss    date_in date_out PID N  rate5  rate6  rate7  rate8");
  for (const TDCLine* line : lines) {
    const TGEDCLine* ge = line->GetGEDCLine();
    const TBus* inverter = line->GetInverterBus();
    const bool own = ge && (ge->Area != 0 || ge->Zone != 0);
    std::string text = EPCI(line->GetGEBusNumber(KyDCRectifier), 7) + Q(DCBusName(*line, KyDCRectifier)) +
                       EPCF(DCKV(*line, KyDCRectifier), 6, 2) + " " + EPCI(line->GetGEBusNumber(KyDCInverter), 7) +
                       Q(DCBusName(*line, KyDCInverter)) + EPCF(DCKV(*line, KyDCInverter), 6, 2) +
                       Q(std::string(1, line->GetCircuitID()) + " ") + "\"" +
                       (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\"  : " + EPCI(line->IsClosed() ? 1 : 0, 2) +
                       " " + EPCI(own ? ge->Area : inverter->GetAreaNum(), 3) + " " +
                       EPCI(own ? ge->Zone : inverter->GetZoneNum(), 4) + " " + EPCF(line->GetResistance(), 8, 4) + " " +
                       EPCF(ge ? ge->Inductance : 0, 8, 4) + " " + EPCF(ge ? ge->Capacitance : 0, 8, 4) + " ";
    for (int k = 1; k <= 4; ++k) text += EPCF(ge ? ge->Rating(k) : 0, 6, 1) + " ";
    text += EPCF(ge ? ge->Length : 0, 6, 1) + " " + EPCF(line->GetMeteredEnd() == 'R' ? 0.0 : 1.0, 6, 1) + " " +
            Dates(ge) + " " + EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->NormalStatus : 1, 1) + " ";
    for (int k = 5; k <= 8; ++k) text += EPCF(ge ? ge->Rating(k) : 0, 6, 1) + " ";
    c.Line(text + "/");
    const std::int32_t owner = inverter->GetOwnerNum();
    c.Line(Owners(ge, owner, owner == 0 ? 0.0 : 1.0));
  }
}

namespace {

// The EPC control mode of each side from the line's mode, the end of its setpoint and its
// resistances: the side that holds the order is 1 (current) or 2 (power), the other 3
// (voltage); with the order's side alone in control 4 or 5 and the other 0.
int ConverterMode(const TDCLine& line, int end) {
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
  if (r / 2 > rc) {
    if (atInverter) return inverter ? alone : 0;
    return inverter ? 3 : ordered;
  }
  if (atInverter) return inverter ? ordered : 3;
  return inverter ? 0 : alone;
}

void WriteTwoTerminalConverter(TEPCWriteContext& c, const TDCLine& line, int end) {
  const TGEDCConverter* ge = line.GetGEConverter(end);
  const TBus* ac = ACBus(line, end);
  const bool inverter = end == KyDCInverter;
  const int md = ConverterMode(line, end);
  const double r = line.GetResistance();
  const double rc = line.GetCompoundingResistance();
  const double rw = r / 2 > rc ? rc : r - rc;
  const double s = line.GetSetpointMag();
  const double current = line.GetDCCurrent();
  const double ia = current * 1000;
  const double vset = line.GetScheduledVoltage();
  const auto& flows = line.GetFlows();
  const double pr = flows[KyDCFlowMWRectifier] * c.SBase;
  const double pi = flows[KyDCFlowMWInverter] * c.SBase;
  const double p = inverter ? pi : pr;
  const double q = flows[inverter ? KyDCFlowMvarInverter : KyDCFlowMvarRectifier] * c.SBase;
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
    if (atRectifier != inverter) {
      po = sMag;
      io = Round1(std::fabs(own)) == Round1(sMag) ? ia : 0;
    } else if (Round1(std::fabs(other)) == Round1(sMag)) {
      po = own;
      io = ia;
    }
  } else if (currentMode) {
    if (Round1(ia) == Round1(sMag)) {
      io = sMag;
      po = atRectifier != inverter ? own : vOrder * io / 1000;
    } else if (atRectifier != inverter) {
      io = sMag;
    }
  }
  double margin = 0;
  if (line.GetMode() == KyDCLineModePower) {
    const double v = vset - rc * current;
    margin = v != 0 ? line.GetMargin() * std::fabs(po) / v * 1000 : 0;
  } else if (line.GetMode() == KyDCLineModeCurrent) {
    margin = line.GetMargin() * std::fabs(io);
  }
  const std::uint8_t flag = ge ? ge->ControlFlag : 1;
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
  c.Line(EPCF(ia, 7, 1) + " " + EPCF(inverter ? line.GetInverterDCVoltage() : line.GetRectifierDCVoltage(), 6, 1) + " " +
         EPCF(p, 6, 1) + " " + EPCF(q, 6, 1) + " " + EPCF(std::fabs(po), 6, 1) + " " + EPCF(std::fabs(io), 6, 1) + " " +
         EPCF(vOrder, 6, 1) + " " + EPCF(margin, 6, 1) + " " + EPCF(rw, 6, 4) + " " +
         EPCF(line.GetModeSwitchVoltage(), 6, 1) + " " + EPCF(ge ? ge->VMinComm : 0, 6, 1) + " " +
         EPCF(line.GetBaseAC(end), 6, 1) + " " + EPCF(line.GetBaseAC(end) * line.GetRatio(end), 6, 1) + " /");
  const double angle = (inverter ? line.GetGamma() : line.GetAlpha()) * kDegree;
  std::string third = inverter ? EPCF(0, 7, 1) + " " + EPCF(0, 6, 1) + " " + EPCF(90, 6, 1) + " " + EPCF(angle, 7, 1) +
                                     " " + EPCF(line.GetAngleMin(end), 6, 1) + " " + EPCF(line.GetAngleMax(end), 6, 1)
                               : EPCF(angle, 7, 1) + " " + EPCF(line.GetAngleMin(end), 6, 1) + " " +
                                     EPCF(line.GetAngleMax(end), 6, 1) + " " + EPCF(0, 7, 1) + " " + EPCF(0, 6, 1) + " " +
                                     EPCF(90, 6, 1);
  c.Line(third + " " + EPCF(ge ? ge->VDiode : 0, 6, 2) + " " + EPCF(line.GetCommutatingReactance(end), 6, 3) + " " +
         EPCF(ge ? ge->XFR : 0, 6, 4) + " " + EPCF(ge ? ge->XFX : 0, 6, 4) + " /");
  std::string fourth = EPCF(ge ? ge->XFMVA : 100, 7, 1) + " ";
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
}

}  // namespace

void WriteEPCDCConverterData(TEPCWriteContext& c) {
  const std::vector<TDCLine*> lines = ChosenLines(c);
  c.Line("dc converter data  [" + EPCI(static_cast<std::int64_t>(2 * lines.size()), 2) +
         "]                               id   long_id_    st ty md nb fg  --no---           reg   ar zone  date_in "
         "date_out");
  for (const TDCLine* line : lines) {
    WriteTwoTerminalConverter(c, *line, KyDCRectifier);
    WriteTwoTerminalConverter(c, *line, KyDCInverter);
  }
}

}  // namespace ky
