// BPA stability decks: the writer (LS cards of the events, generator model cards with MZ and
// LN cards, motor and load cards, zero-sequence cards, the FF card and the output section).
#include <cmath>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/dynamics/SwiFile.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/PSElement.h"
#include "network/TSResultInput.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/LoadModels.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSRecordParts.h"
#include "stability/records/TSSolution.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Builds the text of a BPA stability deck from a power system and writes it to a file. SwiDeckText
// appends the sections to one string in a fixed order: event cards, generator models, motors and
// loads, zero-sequence data, DC lines, the FF card and the output section. Small helpers make the
// fixed-width fields, so a card's columns come purely from the order and width of the pieces
// joined. The tallies kept here are filled by the generator section and read for the closing log
// message.
struct TSwiWriteCounts {
  int Lines = 0;
  int Written = 0;
  int Skipped = 0;
};

// A card field of Width columns ("." the separator whatever the locale), no leading zero,
// blanks for a value too small to show.
std::string SwiWriterNumber(int width, double value) { return TSCardNumberText(width, value); }
// The name is cut to 8 characters and then padded to 8, so a long or a short name leaves the later
// columns in place. A null bus gives eight blanks.
std::string SwiWriterName(const TBus* bus) { return LeftJustifyText(bus ? bus->GetName().substr(0, 8) : "", 8); }
// Bus key of 12 columns, 8 for the name and 4 for the nominal voltage. Nearly every card that
// names a bus relies on this width.
std::string SwiWriterBus(const TBus* bus) { return SwiWriterName(bus) + SwiWriterNumber(4, bus ? bus->GetNomVolt() : 0.0); }
// Trimming comes before the cut to one character, so an identifier stored as " 1" gives "1" and
// not a blank.
std::string SwiWriterId(const std::string& id) { return LeftJustifyText(TrimCopy(id).substr(0, 1), 1); }
std::string SwiWriterInt(int width, long value) { return LongIntToStrWidth(static_cast<std::int32_t>(value), width); }

// ---- LS cards ----

std::string SwiWriterLSCard(const TTSEventObject& event, bool& ok, double frequency) {
  // Stays false on the early return, which tells SwiDeckText to drop an event whose element is
  // neither a bus nor a branch.
  ok = false;
  const auto* bus = dynamic_cast<const TBus*>(event.Element);
  const auto* branch = dynamic_cast<const TTRLine*>(event.Element);
  if (!bus && !branch) return {};
  const bool fault = event.Action == TTSEventAction::SolidFault || event.Action == TTSEventAction::ImpedanceFault ||
                     event.Action == TTSEventAction::AdmittanceFault;
  // A subcode of 0 counts as a three-phase fault, so just the other subcodes lead to mode 9.
  const bool balanced = event.SubCode == 0 || event.SubCode == KyTSFault3Phase;
  // Signs for card columns 4, 18 and 36: the first two stand right before the from and to bus
  // keys, the third right before the mode. A blank means no sign.
  char d4 = ' ', d18 = ' ', d36 = ' ';
  std::string mode;
  if (bus) {
    if (fault && !balanced) mode = "9";
    else mode = "2";
    if (event.Action == TTSEventAction::ClearFault) d4 = '-';
  } else {
    // For a branch, value 1 picks the mode: nonzero gives 3, zero gives 1. The unbalanced fault
    // test on the next line overrides either.
    mode = event.GetValue(1) != 0 ? "3" : "1";
    if (fault && !balanced) mode = "9";
    // The end is 0 for both, 1 for the from bus and 2 for the to bus.
    const int end = event.SubOption;
    if (event.Action == TTSEventAction::Open) {
      d36 = '-';
      if (end == 0 || end == 1) d4 = '-';
      if (end == 0 || end == 2) d18 = '-';
    } else if (event.Action == TTSEventAction::Close) {
      // Closing marks the opposite end from opening: with end 1, opening puts the minus in column
      // 4 but closing puts it in column 18. With end 0 closing signs neither bus and leaves just
      // the minus in column 36.
      d36 = '-';
      if (end == 2) d4 = '-';
      if (end == 1) d18 = '-';
    }
  }
  std::string phase = "  ", second = " ";
  // The two phase fields stay blank outside mode 9. A line-to-ground fault, for example, gives "
  // 1" and "1", while a double line-to-ground fault gives " 4" and "4".
  if (mode == "9") {
    if (event.SubCode == KyTSFaultSLG) phase = " 1", second = "1";
    else if (event.SubCode == KyTSFaultLL) phase = " 2", second = "4";
    else if (event.SubCode == KyTSFaultDLG) phase = " 4", second = "4";
  }
  const TBus* from = bus ? bus : branch->GetFromBus();
  std::string card = "LS ";
  card += d4;
  card += SwiWriterBus(from) + " ";
  card += d18;
  // A bus event has no second bus, so 12 blanks hold the place of the bus key and the sign still
  // lands in column 36.
  card += bus ? std::string(12, ' ') : SwiWriterBus(branch->GetToBus());
  card += " " + (bus ? std::string(" ") : SwiWriterId(branch->GetCircuit())) + "   ";
  card += d36;
  // Event times are in seconds and the card wants whole cycles: 0.1 s at 60 Hz gives 6.
  card += mode + "  " + SwiWriterInt(6, std::lround(event.GetTime() * frequency));
  if (bus) {
    // The value order depends on the element. A bus writes values 1 and 2 and leaves the third
    // field blank; a branch writes 2 and 3 and puts value 1, which also chose the mode, last.
    card += SwiWriterNumber(6, event.GetValue(1)) + SwiWriterNumber(6, event.GetValue(2)) + std::string(6, ' ');
  } else {
    card += SwiWriterNumber(6, event.GetValue(2)) + SwiWriterNumber(6, event.GetValue(3)) +
            SwiWriterNumber(6, event.GetValue(1));
  }
  card += " " + phase + " " + second + "  ";
  ok = true;
  return card;
}

// ---- Generators ----

void SwiWriterGenModel(const TTSGenericObject* model, std::string& text, TSwiWriteCounts& counts) {
  // An absent model is not counted as skipped; a model that is present but inactive, unsupported
  // by BPA or without cards is.
  if (!model) return;
  const auto* gen = dynamic_cast<const TTSGenObject*>(model);
  std::vector<std::string> lines;
  const int n = gen && model->IsActive() && model->ModelClass().ModelSupport(KyTSProgramBPA) ? gen->WriteBPACards(lines) : 0;
  if (n <= 0) {
    ++counts.Skipped;
    return;
  }
  for (const std::string& line : lines) text += line + "\n";
  counts.Lines += n;
  ++counts.Written;
}

// Decides which generators get an LN card: in service, with no active machine model, and not on a
// type 3 bus while infinite bus modeling is switched on.
bool SwiWriterIsNetted(const TPowerSystem& ps, const TGen& gen) {
  if (!gen.GetStatus()) return false;
  if (gen.GetTSModels() && gen.GetTSModels()->Machines.GetActiveModel()) return false;
  const bool infinite = ps.TSSolution().Options().InfiniteBusModeling != 0 && gen.GetBus() && gen.GetBus()->GetBusType() == 3;
  return !infinite;
}

void SwiWriterGenerators(const TPowerSystem& ps, std::string& text, TSwiWriteCounts& counts) {
  const double system = GetDisplaySBase();
  for (const TGen* gen : ps.Gens()) {
    const TGenTSModelLists* lists = gen->GetTSModels();
    // The machine model gates the rest: exciter, governor and stabilizer cards are written just
    // for a generator that has an active machine.
    const TTSGenericObject* machine = lists ? lists->Machines.GetActiveModel() : nullptr;
    if (machine) {
      SwiWriterGenModel(machine, text, counts);
      const double stepR = gen->GetImpedanceValue(2);
      const double stepX = gen->GetImpedanceValue(3);
      // Repeats the support tests of SwiWriterGenModel, so a machine BPA does not support gets no
      // MZ card. Two zero step-up values mean there is nothing to write.
      if (machine->IsActive() && machine->ModelClass().ModelSupport(KyTSProgramBPA) && (stepR != 0 || stepX != 0)) {
        // Converts the step-up impedance from the generator base to the system base. With a system
        // base of 100 and a generator base of 200, a reactance of 0.1 becomes 0.05. A zero
        // generator base falls back to the system base, which avoids the division by zero and
        // leaves the value unchanged. On the card the reactance comes before the resistance.
        const double base = gen->GetMVABase() != 0 ? gen->GetMVABase() : system;
        text += "MZ " + SwiWriterBus(gen->GetBus()) + SwiWriterId(gen->GetID()) + std::string(12, ' ') +
                SwiWriterNumber(5, system * stepX / base) + SwiWriterNumber(4, system * stepR / base) + "\n";
      }
      SwiWriterGenModel(lists->Exciters.GetActiveModel(), text, counts);
      SwiWriterGenModel(lists->Governors.GetActiveModel(), text, counts);
      SwiWriterGenModel(lists->Stabilizers.GetActiveModel(), text, counts);
    } else if (SwiWriterIsNetted(ps, *gen)) {
      text += "LN " + SwiWriterBus(gen->GetBus()) + SwiWriterId(gen->GetID()) + "\n";
      ++counts.Lines;
    }
  }
}

// ---- Motors and loads ----

const TBPAGenericInductionMotorModel* SwiWriterMotorOf(const TTSLoadModelLists* lists) {
  // Searches the whole list for the first active motor instead of asking for the active model, so
  // the result does not depend on which entry GetActiveModel returns.
  if (!lists) return nullptr;
  const TTSGenericObjectList& list = lists->Characteristics;
  for (int i = 0; i < list.GetCount(); ++i)
    if (const auto* motor = dynamic_cast<const TBPAGenericInductionMotorModel*>(list.GetItem(i)))
      if (motor->IsActive()) return motor;
  return nullptr;
}
const TTSGenericObject* SwiWriterLoadOf(const TTSLoadModelLists* lists) {
  // Unlike the motor search, this looks at the active model alone and accepts it just when it is
  // of one of the two types tested here.
  const TTSGenericObject* active = lists ? lists->Characteristics.GetActiveModel() : nullptr;
  return active && (dynamic_cast<const TBPATypeLA*>(active) || dynamic_cast<const TBPATypeLB*>(active)) ? active
                                                                                                        : nullptr;
}

void SwiWriterMotorsAndLoads(const TPowerSystem& ps, std::string& text) {
  // A motor set on the bus replaces those of its loads: a bus with its own motor and two loads
  // with motors gives one card, and without its own motor it gives two. Zones and areas follow
  // with their own cards.
  for (const TBus* bus : ps.Buses()) {
    if (const auto* motor = SwiWriterMotorOf(bus->GetTSLoadModels())) {
      text += motor->BPACardText() + "\n";
    } else {
      for (const TBusLoad* load : bus->Loads())
        if (const auto* m = SwiWriterMotorOf(load->GetTSLoadModels())) text += m->BPACardText() + "\n";
    }
  }
  for (const TZone* zone : ps.Zones())
    if (const auto* motor = SwiWriterMotorOf(zone->GetTSLoadModels())) text += motor->BPACardText() + "\n";
  for (const TArea* area : ps.Areas())
    if (const auto* motor = SwiWriterMotorOf(area->GetTSLoadModels())) text += motor->BPACardText() + "\n";
  // Second pass, after every motor card, with the same bus-before-loads rule. It is decided
  // separately from the first, so a bus can take its motor from the bus level and its load cards
  // from the individual loads.
  for (const TBus* bus : ps.Buses()) {
    if (const TTSGenericObject* model = SwiWriterLoadOf(bus->GetTSLoadModels())) {
      text += BPALoadCardText(*model) + "\n";
    } else {
      for (const TBusLoad* load : bus->Loads())
        if (const TTSGenericObject* m = SwiWriterLoadOf(load->GetTSLoadModels())) text += BPALoadCardText(*m) + "\n";
    }
  }
  for (const TZone* zone : ps.Zones())
    if (const TTSGenericObject* model = SwiWriterLoadOf(zone->GetTSLoadModels())) text += BPALoadCardText(*model) + "\n";
  for (const TArea* area : ps.Areas())
    if (const TTSGenericObject* model = SwiWriterLoadOf(area->GetTSLoadModels())) text += BPALoadCardText(*model) + "\n";
}

// ---- Zero-sequence cards ----

std::string SwiWriterXR(const TBus* bus, double r, double x) {
  return "XR  " + SwiWriterBus(bus) + std::string(5, ' ') + SwiWriterNumber(7, r) + SwiWriterNumber(7, x) + "\n";
}

void SwiWriterSequence(const TPowerSystem& ps, std::string& text) {
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const TTRLineSequenceData* d = b->GetSequenceData();
    // Lines that are out of service or lack sequence data get no card; transformers wait for the
    // last loop.
    if (!b->GetStatus() || b->IsTransformer() || !d) continue;
    text += "LO  " + SwiWriterBus(b->GetFromBus()) + "  " + SwiWriterBus(b->GetToBus()) + "  " +
            SwiWriterId(b->GetCircuit()) + "  " + SwiWriterNumber(7, d->R0) + SwiWriterNumber(7, d->X0) +
            SwiWriterNumber(7, d->GFrom) + SwiWriterNumber(7, d->BFrom);
    // The to-end shunt is added just when it differs from the from end. With B of 0.02 at both
    // ends the card stops after the from fields; with 0.03 at the to end both to fields are
    // appended.
    if (d->GTo != d->GFrom || d->BTo != d->BFrom) text += SwiWriterNumber(7, d->GTo) + SwiWriterNumber(7, d->BTo);
    text += "\n";
  }
  for (const TBus* bus : ps.Buses()) {
    double rg = 0;
    double xg = 0;
    if (const auto& load = bus->GetFaultLoadData()) {
      // Admittance parts become impedance parts, and the zero tests keep the divisions finite. A
      // susceptance of -0.5 gives a reactance of 2, hence the minus sign on the next line.
      if ((*load)[1] != 0) rg = 1 / (*load)[1];
      if ((*load)[3] != 0) xg = -1 / (*load)[3];
    }
    if (const TSShuntSeqData* shunt = bus->GetFaultShuntData()) {
      double b0 = 0;
      // At most eight blocks are summed, however large BlockCount is.
      for (int k = 0; k < shunt->BlockCount && k < 8; ++k) b0 += shunt->BlockB0[static_cast<std::size_t>(k)];
      if (shunt->G0 != 0) rg += 1 / shunt->G0;
      if (b0 != 0) xg -= 1 / b0;
    }
    if (rg != 0 || xg != 0) text += SwiWriterXR(bus, rg, xg);
  }
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const TTRLineSequenceData* d = b->GetSequenceData();
    if (!b->GetStatus() || !b->IsTransformer() || !d) continue;
    const int code = d->Configuration;
    // Codes 1 to 3 go onto the XO card unchanged, with X0 before R0, the reverse of the LO card.
    // Codes 6 and 7 become a grounding XR card at the from or the to bus. Other codes write
    // nothing.
    if (code >= 1 && code <= 3) {
      text += "XO  " + SwiWriterBus(b->GetFromBus()) + "  " + SwiWriterBus(b->GetToBus()) + " " +
              std::to_string(code) + " " + SwiWriterId(b->GetCircuit()) + "   " + SwiWriterNumber(7, d->X0) +
              SwiWriterNumber(7, d->R0) + "\n";
    } else if (code == 6 || code == 7) {
      text += SwiWriterXR(code == 6 ? b->GetFromBus() : b->GetToBus(), d->R0, d->X0);
    }
  }
}

// ---- DC lines ----

void SwiWriterDCLines(const TPowerSystem& ps, std::string& text) {
  for (const TDCLine* line : ps.DCLines()) {
    if (!line->GetStatus()) continue;
    const auto* model = dynamic_cast<const TBPADDCLineModel*>(line->TSModels().GetActiveModel());
    if (!model || !model->ModelClass().ModelSupport(KyTSProgramBPA)) continue;
    std::vector<std::string> lines;
    model->WriteBPACards(lines);
    for (const std::string& card : lines) text += card + "\n";
  }
}

// ---- FF card and the output section ----

void SwiWriterFF(const TPowerSystem& ps, std::string& text) {
  const TTSSolution& solution = ps.TSSolution();
  // The field is two columns wide and takes a whole number, so the frequency is rounded first.
  const long frequency = std::lround(TTSSolution::Frequency());
  text += "FF  " + SwiWriterInt(3, std::lround(solution.StartTimeCycles())) + " " +
          SwiWriterNumber(3, solution.TimeStepCycles()) + " " + SwiWriterNumber(5, solution.EndTimeCycles()) +
          std::string(37, ' ') + SwiWriterInt(2, frequency) + "\n";
}

// The running number (from 1, across every plot) of the axis group that holds each series of
// the case's stability plots.
class TSwiPlotGroups {
 public:
  // The series and their group numbers are collected together, once, and share an index. Without a
  // plot list both vectors stay empty and Of answers 0.
  explicit TSwiPlotGroups(const TPowerSystem& ps) : list_(TSPlotList(ps.TSSolution())) {
    if (list_) list_->CollectAllSeries(series_, &numbers_);
  }
  // The group of the element's plotted field (the result field its save field selects); 0
  // when no plot shows it.
  int Of(const TPSElement& element, std::uint16_t saveField) const {
    const TTSResultInputClass* selection = element.GetTSResultInputClass();
    const std::uint16_t plotted = selection ? selection->SaveFieldToResultField(saveField) : 0;
    if (!list_ || plotted == 0) return 0;
    // The search reports its hit through this index; if it is still negative afterwards, the
    // series is not plotted.
    int index = -1;
    FindTSPlotSeries(*list_, &series_, &element, index, 0, plotted);
    return index < 0 ? 0 : numbers_[static_cast<std::size_t>(index)];
  }

 private:
  // Borrowed from the solution and not owned, so this object must not outlive the power system it
  // was built from.
  const TKyTSPlotList* list_;
  std::vector<TKyPlotSeries*> series_;
  std::vector<int> numbers_;
};

// The line with the flag at its column (1-based) after Base: "1" for a stored field, "3" with
// the number of its plot group, 3 wide from GroupColumn, for a plotted one.
std::string SwiWriterFlagLine(const std::string& base, int column, int group, int groupColumn) {
  std::string line = base;
  // Pads so that the flag lands exactly on its column. A 34-character line base needs no padding
  // for column 35 and three blanks for column 38. A base already longer than that would push the
  // flag to the right.
  if (static_cast<int>(line.size()) < column - 1) line.resize(static_cast<std::size_t>(column - 1), ' ');
  if (group <= 0) return line + "1\n";
  line += "3";
  // The group column must lie beyond the flag column, because this resize would otherwise cut the
  // flag off.
  line.resize(static_cast<std::size_t>(groupColumn - 1), ' ');
  return line + SwiWriterInt(3, group) + "\n";
}

void SwiWriterOutput(const TPowerSystem& ps, std::string& text) {
  text += ".C" + std::string(23, '/') + " THE  OUTPUT  CONTROL  CARDS  " + std::string(25, '\\') + "\n";
  text += "90\nMH\nGH\n";
  // Built once for the whole section, since the constructor walks every plot series.
  const TSwiPlotGroups groups(ps);
  for (const TGen* gen : ps.Gens()) {
    if (!gen->HasTSResultSelection()) continue;
    const std::string base = "G  " + SwiWriterBus(gen->GetBus()) + " " + SwiWriterId(gen->GetID()) + "  ";
    const bool all = gen->GetResultSavingFlag(2241);  // TSSaveAll
    // Every flag column the reader knows, Ifd (59) included, so that the marks read back.
    for (const auto& [column, field] : kSwiGenOutputColumns)
      if (all || gen->GetResultSavingFlag(field))
        text += SwiWriterFlagLine(base, column, groups.Of(*gen, field), kSwiGenGroupColumn);
  }
  text += "BH\n";
  for (const TBus* bus : ps.Buses()) {
    if (!bus->HasTSResultSelection()) continue;
    const std::string base = "B  " + SwiWriterBus(bus) + "  ";
    for (const auto& [column, field] : kSwiBusOutputColumns)
      if (bus->GetResultSavingFlag(field))
        text += SwiWriterFlagLine(base, column, groups.Of(*bus, field), kSwiBusGroupColumn);
  }
  text += "LH\n";
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->HasTSResultSelection()) continue;
    const std::string circuit = SwiWriterId(b->GetCircuit());
    const std::string from = "L  " + SwiWriterBus(b->GetFromBus()) + " " + SwiWriterBus(b->GetToBus()) + " " + circuit + "    ";
    const std::string to = "L  " + SwiWriterBus(b->GetToBus()) + " " + SwiWriterBus(b->GetFromBus()) + " " + circuit + "    ";
    // Current goes on a copy of the card with C in the second column, so "L  " turns into "LC "
    // and the widths stay the same.
    std::string fromAmps = from;
    fromAmps[1] = 'C';
    std::string toAmps = to;
    toAmps[1] = 'C';
    // TSSaveACLineFromP, FromQ, FromA, ToP, ToQ, ToA.
    const std::pair<const std::string*, std::pair<int, std::uint16_t>> lines[] = {
        {&from, {35, 2887}}, {&from, {38, 2888}}, {&fromAmps, {35, 2890}},
        {&to, {35, 2891}},   {&to, {38, 2892}},   {&toAmps, {35, 2894}}};
    for (const auto& [base, flag] : lines)
      if (b->GetResultSavingFlag(flag.second))
        text += SwiWriterFlagLine(*base, flag.first, groups.Of(*b, flag.second), kSwiLineGroupColumn);
  }
  text += "99\n";
}

}  // namespace

std::string SwiDeckText(const TPowerSystem& ps, const std::string& fileName, bool verbose) {
  std::string text;
  TSwiWriteCounts counts;
  const TTSEventObjectVector& events = ps.TSSolution().Events();
  const double frequency = TTSSolution::Frequency();
  // The event list is indexed from 1, so the loop includes Count itself.
  for (int i = 1; i <= events.Count(); ++i) {
    bool ok = false;
    const std::string card = SwiWriterLSCard(*events.Get(i), ok, frequency);
    if (ok) text += card + "\n";
  }
  SwiWriterGenerators(ps, text, counts);
  SwiWriterMotorsAndLoads(ps, text);
  SwiWriterSequence(ps, text);
  SwiWriterDCLines(ps, text);
  SwiWriterFF(ps, text);
  SwiWriterOutput(ps, text);
  if (verbose) {
    // Lines is raised by generator model cards and LN cards, so this test looks at the generator
    // section alone. The deck text is returned either way.
    if (counts.Lines < 1) {
      AddMessageToLog(UTF8ToWide("No valid BPA dynamics models to write to file " + fileName), true);
    } else {
      AddMessageToLog(UTF8ToWide("Dynamics data written in BPA format to file: " + fileName), true);
      AddMessageToLog(UTF8ToWide("  Models written: " + std::to_string(counts.Written) + ";  Models skipped: " +
                                 std::to_string(counts.Skipped) + ";  Total file lines: " + std::to_string(counts.Lines)),
                      true);
    }
  }
  return text;
}

// The deck is complete in memory before the file is touched; a failure is reported through the
// return value and errorText.
bool WriteSwiCaseFile(const std::string& fileName, const TPowerSystem& ps, std::string& errorText) {
  return WriteFileSafely(fileName, SwiDeckText(ps, fileName, true), errorText);
}

}  // namespace ky
