// The engine input stream: the whole case a transient-stability run needs, written into
// one binary stream that the engine reads back (TTSSolution::WriteTxInputStream).
//
// The writer leaves the case as it found it on every path. Where the stream shows a case
// that differs from the stored one (islands numbered 1, 2, 3 ... in list order; the models
// of a generator without an active machine model shown as not active), the difference is
// computed for the stream and never stored in the case.
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/TaggedRecordStream.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Island.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSModelSearch.h"
#include "stability/records/TSResultSelection.h"
#include "stability/records/TSSequenceValues.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

constexpr std::uint8_t kTxMagic[4] = {0x3E, 0x5F, 0x61, 0x63};
constexpr const char* kTxComment = "Transient Stability Development Format -- Not Supported";
constexpr std::uint16_t kEndTag = 0;
constexpr std::uint16_t kTxInputStreamEventsTag = 1000;
constexpr std::uint16_t kModelIdImpedanceLoad = 5002;
constexpr std::uint16_t kModelIdZIPLoad = 5004;
constexpr std::uint16_t kModelIdEXTLLoad = 5150;

// The writes of one stream; the first failure is kept and every later write is skipped.
class TTxWriter {
 public:
  explicit TTxWriter(TKyStream& stream) : stream_(stream) {}

  bool Ok() const { return ok_; }
  const std::string& Failure() const { return failure_; }
  void Fail(const std::string& text) {
    if (ok_) failure_ = text;
    ok_ = false;
  }

  template <class T>
  void Put(const T& value) {
    if (ok_ && !stream_.WriteValue(value)) Fail("the stream did not take the data");
  }
  void Word(int value) { Put(static_cast<std::uint16_t>(value)); }
  void I32(std::int32_t value) { Put(value); }
  void Single(double value) { Put(static_cast<float>(value)); }
  void Double(double value) { Put(value); }
  void Byte(int value) { Put(static_cast<std::uint8_t>(value)); }
  void Text16(const std::string& text) {
    if (ok_ && !WriteString16(text, stream_)) Fail("the stream did not take a text");
  }
  void Bytes(const void* data, std::size_t size) {
    if (ok_ && !stream_.WriteExact(data, size)) Fail("the stream did not take the data");
  }
  void SectionHead(int tag, std::int64_t count) {
    Word(tag);
    I32(static_cast<std::int32_t>(count));
    Word(0);
  }
  void Record(const TTSGenericObject& record, int version) {
    std::string error;
    if (ok_ && !record.WriteModelRecord(stream_, version, &error)) Fail(error);
  }
  TKyStream& Stream() { return stream_; }

 private:
  TKyStream& stream_;
  bool ok_ = true;
  std::string failure_;
};

std::int32_t TxInputStreamBusNumberOf(const TBus* bus) { return bus != nullptr ? bus->GetBusNum() : 0; }
bool Connected(const TBus* bus) { return bus != nullptr && bus->IsConnected(); }

// The six fractions of a made-up characteristic: constant impedance P and Q, constant
// current P and Q, constant power P and Q.
std::array<double, 6> LoadFractions(const TBusLoad& load, std::uint8_t defaultModel) {
  std::array<double, 6> f{};
  switch (defaultModel) {
    case 1: {  // ZIP: the load's own shares, P at 0, 2, 4 and Q at 1, 3, 5
      auto shares = [&f](double z, double i, double p, std::size_t at) {
        const double sum = std::fabs(z) + std::fabs(i) + std::fabs(p);
        if (sum == 0.0) {
          f[at] = 1.0;
          return;
        }
        f[at] = z / sum;
        f[at + 2] = i / sum;
        f[at + 4] = p / sum;
      };
      shares(load.GetZMW(), load.GetIMW(), load.GetSMW(), 0);
      shares(load.GetZMvar(), load.GetIMvar(), load.GetSMvar(), 1);
      break;
    }
    case 2:  // Current
      f[2] = f[3] = 1.0;
      break;
    case 3:  // PI, QZ
      f[2] = 1.0;
      f[1] = 1.0;
      break;
    default:  // Impedance (with an EXTL record)
      f[0] = f[1] = 1.0;
      break;
  }
  return f;
}

// The characteristic written in place of a missing one or of an EXTL record: the layout of
// a load-owned load model record, with its true body size.
void WriteMadeUpLoadModel(TTxWriter& w, const TBusLoad& load, const TTSLoadModelObject* extl,
                          std::uint8_t defaultModel, int version) {
  const std::int32_t busNumber = TxInputStreamBusNumberOf(load.GetBus());
  const bool impedanceOnly = extl == nullptr && defaultModel == 0;
  TKyMemoryStream body;
  TTxWriter b(body);
  b.Word(KyTSOwnerLoad);
  b.I32(busNumber);
  b.Text16(load.GetID());
  b.Word(1);  // common header: active
  b.I32(busNumber);
  b.Text16(load.GetID());
  b.Word(4);
  b.I32(0);
  if (impedanceOnly) {
    b.I32(0);
  } else {
    b.I32(6);
    for (double v : LoadFractions(load, defaultModel)) b.Single(v);
    // The EXTL record's own values follow the six, although the count says six.
    if (extl != nullptr)
      for (float v : extl->SingleParameters()) b.Put(v);
  }
  if (!b.Ok()) {
    w.Fail(b.Failure());
    return;
  }
  w.Word(impedanceOnly ? kModelIdImpedanceLoad : (extl != nullptr ? kModelIdEXTLLoad : kModelIdZIPLoad));
  if (version < KyTSVersionLongRecordSize)
    w.Word(static_cast<int>(body.Size()));
  else
    w.I32(static_cast<std::int32_t>(body.Size()));
  w.Bytes(body.Memory(), static_cast<std::size_t>(body.Size()));
}

TTSSequenceValuesSource& SequenceValuesSource() {
  static TTSSequenceValuesSource source;
  return source;
}

// The zero-sequence values of a stream for an unbalanced fault: the fault analysis's when
// it is installed; without it only the buses' stored shunt fault data (G0, B0), which the
// stream carries as they stand.
TTSSequenceValues StreamSequenceValues(TPowerSystem& ps) {
  TTSSequenceValues values;
  if (const TTSSequenceValuesSource& source = SequenceValuesSource();
      source && source(ps, KyTSSequenceZero, values))
    return values;
  values = {};
  for (const TBus* bus : ps.Buses())
    if (const auto& d = bus->GetFaultLoadData()) values.BusShunts[bus] = {(*d)[1], (*d)[3]};  // G2, G0, B2, B0
  return values;
}

// An element's values rounded to single; true when one of them is not zero.
template <class TKey, std::size_t N>
bool StreamSingles(const std::unordered_map<const TKey*, std::array<double, N>>& values, const TKey* key,
                   float (&out)[N]) {
  const auto at = values.find(key);
  if (at == values.end()) return false;
  bool any = false;
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = static_cast<float>(at->second[i]);
    if (out[i] != 0) any = true;
  }
  return any;
}

}  // namespace

void SetTSSequenceValuesSource(TTSSequenceValuesSource source) { SequenceValuesSource() = std::move(source); }

bool TTSSolution::ChoosesAnyResults() {
  if (case_ == nullptr) return false;
  if (ITSPlotDefinitions* plots = PlotDefinitions()) {
    std::vector<std::pair<const TKyObject*, std::uint16_t>> fields;
    plots->PlottedFields(fields);
    if (!fields.empty()) return true;
  }
  for (int k = 0; k < KyTSResultInputKindCount; ++k)
    for (const TPSElement* e : TSResultSelectionElements(*case_, static_cast<TTSResultInputKind>(k)))
      if (e->TSResultInput() != nullptr && e->TSResultInput()->HasAnyFlag()) return true;
  return false;
}

bool TTSSolution::WriteTxInputStream(TKyStream& stream, int version, bool initialiseOnly,
                                     std::string& errorText) {
  TPowerSystem& ps = *case_;
  // Sequence data go only into the stream of a run with an unbalanced fault.
  const bool sequences = events_.HasUnbalancedFault();
  const TTSSequenceValues sequenceValues = sequences ? StreamSequenceValues(ps) : TTSSequenceValues();
  TTxWriter w(stream);
  w.Bytes(kTxMagic, sizeof kTxMagic);
  w.I32(version);
  w.I32(initialiseOnly ? 1 : 0);
  w.Word(1);
  w.Text16(kTxComment);
  // The engine always solves the network by Newton's method.
  options_.NetworkSolution = 1;
  if (w.Ok() && !WriteOptionRecords(stream)) w.Fail("the stream did not take the transient stability options");

  // Islands, numbered for the stream in list order.
  std::map<const TIsland*, std::int32_t> islandNumbers;
  std::vector<const TIsland*> islands;
  for (const TIsland* island = ps.FirstIsland(); island != nullptr; island = island->NextIsland) {
    islands.push_back(island);
    islandNumbers[island] = static_cast<std::int32_t>(islands.size());
  }
  w.SectionHead(50, static_cast<std::int64_t>(islands.size()));
  for (const TIsland* island : islands) {
    w.Word(island->Energized ? 1 : 0);
    w.I32(islandNumbers[island]);
    w.Word(0);
    w.I32(TxInputStreamBusNumberOf(island->SlackBus));
  }
  w.SectionHead(60, ps.AreaCount());
  for (const TArea* area : ps.Areas()) {
    w.Word(1);
    w.I32(area->GetNumber());
    w.Word(0);
  }
  w.SectionHead(70, ps.ZoneCount());
  for (const TZone* zone : ps.Zones()) {
    w.Word(1);
    w.I32(zone->GetNumber());
    w.Word(0);
  }

  w.SectionHead(100, ps.BusCount());
  for (const TBus* bus : ps.Buses()) {
    const auto island = islandNumbers.find(bus->GetIsland());
    const double v = bus->GetVoltPU();
    const double a = bus->GetAngleRad();
    w.Word(bus->IsConnected() ? 1 : 0);
    w.I32(bus->GetBusNum());
    w.Text16(bus->GetName());
    w.I32(island != islandNumbers.end() ? island->second : 0);
    w.I32(bus->GetAreaNum());
    w.I32(bus->GetZoneNum());
    w.Put(bus->GetNomVolt());
    // The engine takes these two singles as the bus's shunt admittance on the system base
    // (fixed and switched shunts, as the power flow's admittance matrix holds them); the
    // voltage follows in full precision as its rectangular parts.
    w.Single(bus->GetTotalShuntG());
    w.Single(bus->GetTotalShuntB());
    w.Double(v * std::cos(a));
    w.Double(v * std::sin(a));
    w.I32(0);
    w.I32(0);
    float shunts[2] = {}, busShunts[2] = {};
    const bool withShunts = sequences && StreamSingles(sequenceValues.SwitchedShunts, bus, shunts);
    const bool withBusShunts = sequences && StreamSingles(sequenceValues.BusShunts, bus, busShunts);
    w.Word((IsInfiniteTSBus(bus, options_) ? 1 : 0) | (withShunts ? 2 : 0) | (withBusShunts ? 4 : 0));
    if (withShunts) w.Bytes(shunts, sizeof shunts);
    if (withBusShunts) w.Bytes(busShunts, sizeof busShunts);
  }
  w.SectionHead(110, ps.BusCount());
  for (const TBus* bus : ps.Buses()) {
    w.Word(1);
    w.I32(bus->GetBusNum());
    w.Word(0);
    w.I32(bus->GetBusNum());
  }

  w.SectionHead(200, ps.GenCount());
  for (const TGen* gen : ps.Gens()) {
    const TBus* bus = gen->GetBus();
    const TGenTSModelLists* lists = gen->GetTSModels();
    const TTSGenericObject* machine = lists != nullptr ? lists->Machines.GetActiveModel() : nullptr;
    const bool slackInfinite = IsInfiniteTSBus(bus, options_);
    const bool live = gen->GetStatus() && Connected(bus);
    const bool infinite = IsInfiniteTSMachine(machine);
    const bool modelled = !slackInfinite && live && !infinite;
    std::vector<const TTSGenericObject*> records;
    int others = 0;
    std::uint16_t flags = 0;
    if (modelled && machine != nullptr) {
      records.push_back(machine);
      flags |= 1;
      const TTSGenericObjectList* families[] = {&lists->Exciters, &lists->Governors, &lists->Stabilizers};
      for (int i = 0; i < 3; ++i)
        if (const TTSGenericObject* r = families[i]->GetActiveModel()) {
          records.push_back(r);
          flags |= static_cast<std::uint16_t>(2U << i);
        }
      if (lists->Others.GetNthActive(1) != nullptr) {
        flags |= 32;
        others = lists->Others.CountActiveExclusive();
      }
    }
    // Without an active machine model the generator's other models are left out of the
    // stream (as not active) and it runs as a negative load.
    if (IsTSNegativeLoadGen(*gen, options_)) flags |= 16;
    if (infinite) flags |= 64;
    float pair[2] = {};
    if (sequences && StreamSingles(sequenceValues.Gens, gen, pair)) flags |= 128;
    w.Word(live ? 1 : 0);
    w.I32(TxInputStreamBusNumberOf(bus));
    w.Text16(gen->GetID());
    w.Single(gen->GetMW(false));
    w.Single(gen->GetMvar(false));
    w.Put(gen->GetMVABase());
    w.Put(gen->GetImpedanceValue(2));
    w.Put(gen->GetImpedanceValue(3));
    w.Put(gen->GetImpedanceValue(4));
    w.Word(flags);
    if ((flags & 128) != 0) w.Bytes(pair, sizeof pair);
    for (const TTSGenericObject* r : records) w.Record(*r, version);
    if ((flags & 32) != 0) {
      w.Word(others);
      for (int n = 1; n <= others; ++n)
        if (const TTSGenericObject* r = lists->Others.GetNthActive(n)) w.Record(*r, version);
    }
  }

  int loadCount = 0;
  for (const TBus* bus : ps.Buses()) loadCount += static_cast<int>(bus->Loads().size());
  w.SectionHead(250, loadCount);
  for (const TBus* bus : ps.Buses())
    for (const TBusLoad* load : bus->Loads()) {
      w.Word(load->GetStatus() && Connected(bus) ? 1 : 0);
      w.I32(bus->GetBusNum());
      w.Text16(load->GetID());
      w.Single(load->GetMW(false));
      w.Single(load->GetMvar(false));
      if (const TTSLoadModelObject* m =
              FindTSLoadModel(ps, *load, [](const auto& l) { return l.FirstActiveFrequency(); })) {
        w.Word(3);
        w.Record(*m, version);
      }
      if (const TTSLoadModelObject* m =
              FindTSLoadModel(ps, *load, [](const auto& l) { return l.FirstActiveMotor(); })) {
        w.Word(2);
        w.Record(*m, version);
      }
      const TTSLoadModelObject* plain =
          FindTSLoadModel(ps, *load, [](const auto& l) { return l.FirstActivePlain(); });
      w.Word(1);
      if (plain != nullptr && plain->KyModelID() != kModelIdEXTLLoad)
        w.Record(*plain, version);
      else
        WriteMadeUpLoadModel(w, *load, plain, options_.DefaultLoadModel, version);
      w.Word(0);
    }

  // The switched shunts, so that events switch them during the run: the bus's shunt above
  // holds those closed now; each record carries the admittance the shunt has when closed.
  // A case without switched shunts writes no section.
  int shuntCount = 0;
  for (const TBus* bus : ps.Buses()) shuntCount += static_cast<int>(bus->SwitchedShunts().size());
  if (shuntCount > 0) {
    w.SectionHead(260, shuntCount);
    for (const TBus* bus : ps.Buses())
      for (const TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
        w.Word(shunt->GetStatus() ? 1 : 0);
        w.I32(bus->GetBusNum());
        w.Text16(shunt->GetID());
        w.Single(shunt->GetNominalMW());
        w.Single(shunt->GetNominalMvar());
      }
  }

  std::vector<const TTRLine*> branches;
  for (const TTRLine* b = ps.FirstBranch(); b != nullptr; b = b->NextBranch()) branches.push_back(b);
  w.SectionHead(500, static_cast<std::int64_t>(branches.size()));
  for (const TTRLine* branch : branches) {
    w.Word(branch->GetStatus() ? 1 : 0);
    w.I32(TxInputStreamBusNumberOf(branch->GetFromBus()));
    w.I32(TxInputStreamBusNumberOf(branch->GetToBus()));
    std::uint8_t circuit[3] = {0, 0, 0};
    const std::string& c = branch->GetCircuit();
    circuit[0] = static_cast<std::uint8_t>(c.size() < 2 ? c.size() : 2);
    for (std::size_t i = 0; i < circuit[0]; ++i) circuit[i + 1] = static_cast<std::uint8_t>(c[i]);
    w.Bytes(circuit, sizeof circuit);
    w.Single(branch->GetEffectiveR(false));
    w.Single(branch->GetEffectiveX(false));
    w.Single(branch->GetB());
    const double fromG = branch->GetLineShuntGOf(0, true), fromB = branch->GetLineShuntBOf(0, true);
    const double toG = branch->GetLineShuntGOf(0, false), toB = branch->GetLineShuntBOf(0, false);
    const double optional[] = {branch->GetG(), fromG, fromB, toG, toB, branch->GetTap(), branch->GetPhase()};
    const double neutral[] = {0, 0, 0, 0, 0, 1, 0};
    std::uint8_t present = 0;
    for (int i = 0; i < 7; ++i)
      if (optional[i] != neutral[i]) present |= static_cast<std::uint8_t>(1U << i);
    const std::uint8_t capStatus = branch->GetNotBypassed() ? 1 : 0;
    if (capStatus != 1) present |= 128;
    w.Byte(present);
    for (int i = 0; i < 7; ++i)
      if ((present & (1U << i)) != 0) w.Single(optional[i]);
    if ((present & 128) != 0) w.Byte(capStatus);
    const TXFormer* xf = branch->XFData();
    std::uint8_t extra = 0;
    if (xf != nullptr) extra |= 1;
    if (branch->GetThreeWindingXF() != nullptr) extra |= 2;
    float sequence[8] = {};
    // Written when any entry is not zero: a grounded winding at the from end has its
    // only entry there.
    if (sequences && StreamSingles(sequenceValues.Branches, branch, sequence)) extra |= 4;
    w.Byte(extra);
    if (xf != nullptr) {
      w.Put(xf->GetMagnetizingG());
      w.Put(xf->GetMagnetizingB());
    }
    if ((extra & 4) != 0) w.Bytes(sequence, sizeof sequence);
  }

  w.SectionHead(600, ps.DCLineCount());
  for (const TDCLine* line : ps.DCLines()) {
    const TTSGenericObject* model = line->TSModels().GetActiveModel();
    const TDCLineFlows& flows = line->GetFlows();
    w.Word(line->IsInService() ? 1 : 0);
    w.I32(TxInputStreamBusNumberOf(line->GetRectifierBus()));
    w.I32(TxInputStreamBusNumberOf(line->GetInverterBus()));
    w.Byte(line->GetCircuitID());
    for (double v : flows) w.Double(v);
    w.Word((model != nullptr ? 1 : 0) | (line->GetSetpointAtRectifier() ? 0 : 2) | 4);
    w.Byte(line->GetMode());
    w.Single(line->GetSetpointMag());
    w.Single(line->GetMargin());
    w.Single(line->GetResistance());
    w.Single(line->GetScheduledVoltage());
    w.Single(line->GetCompoundingResistance());
    w.Byte(line->GetMeteredEnd());
    for (int end = 0; end < 2; ++end) w.Word(line->GetBridges(end));
    for (int end = 0; end < 2; ++end) w.Single(line->GetCommutatingResistance(end));
    for (int end = 0; end < 2; ++end) w.Single(line->GetCommutatingReactance(end));
    for (int end = 0; end < 2; ++end) w.Single(line->GetBaseAC(end));
    for (int end = 0; end < 2; ++end) w.Single(line->GetRatio(end));
    for (int end = 0; end < 2; ++end) w.Single(line->GetStoredTap(end));
    w.I32(1);
    w.I32(1);
    for (int end = 0; end < 2; ++end) w.Single(line->GetTapStep(end));
    w.Double(line->GetAlpha());
    w.Double(line->GetGamma());
    w.Single(line->GetAngleMax(0));
    w.Single(line->GetAngleMin(0));
    w.Single(line->GetAngleMax(1));
    w.Single(line->GetAngleMin(1));
    if (model != nullptr) w.Record(*model, version);
  }

  const int mtdcCount = ps.MTDCCount();
  w.SectionHead(610, mtdcCount);
  if (mtdcCount > 0) {
    const TMTDCList& records = ps.MTDCRecords();
    for (int i = 0; i < records.Count(); ++i) {
      const TMultiTerminalDC* record = records.GetItem(i);
      w.Word(record->GetStatus() ? 1 : 0);
      w.Word(record->GetNumber());
      w.Word(record->Converters().Count());
      for (int k = 0; k < record->Converters().Count(); ++k) {
        const TMTDCConverter* conv = record->Converters().GetItem(k);
        const TBus* bus = conv->GetACBus();
        w.Word(Connected(bus) ? 1 : 0);
        w.I32(TxInputStreamBusNumberOf(bus));
        w.Single(conv->GetP());
        w.Single(conv->GetQ());
      }
    }
  }
  w.Word(kEndTag);

  w.Word(kTxInputStreamEventsTag);
  if (w.Ok() && !events_.SaveToStream(stream, version)) w.Fail("the stream did not take the events");
  // The elements' result selections, kind by kind, with the plotted fields.
  std::vector<TTSPlottedField> plotted;
  if (plots_) {
    std::vector<std::pair<const TKyObject*, std::uint16_t>> fields;
    plots_->PlottedFields(fields);
    for (const auto& [element, field] : fields) plotted.push_back({element, field});
  }
  for (int k = 0; k < KyTSResultInputKindCount && w.Ok(); ++k) {
    const auto kind = static_cast<TTSResultInputKind>(k);
    w.Word(TSResultSelectionTag(kind));
    WriteTSResultSelectionEngineBlock(stream, *case_, kind, &events_, options_.SaveResultsForOpenDevices, &plotted);
  }
  w.Word(kEndTag);
  if (!w.Ok()) errorText = "The engine input stream could not be written: " + w.Failure();
  return w.Ok();
}

}  // namespace ky
