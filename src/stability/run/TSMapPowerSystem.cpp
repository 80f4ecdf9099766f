/*
 * Keeps display records for the elements of a case, ties them to the engine objects that simulate
 * them and fills them with the extremes of a run. With an engine, BuildEngineMap makes records for
 * elements that have a twin, and ReadEngineSummaries fills them in the engine's order. From saved
 * results, CreateFromResults makes records without twins and reads the summaries in the case's
 * order, the one WriteSummaries writes. The record lists own the records while the lookup tables
 * hold plain pointers to them, so IndexRecords must follow a change of the lists.
 */
#include "stability/run/TSMapPowerSystem.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/FieldTypeTable.h"
#include "stability/engine/Branches.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/Network.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

// The summaries hold angles in radians; they become degrees when shown.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Micros goes first, then Minutes, the order in which TSummaryBytes takes them back.
bool WriteTime(TKyStream& s, const MinuteMicroTime& t) { return s.WriteValue(t.Micros) && s.WriteValue(t.Minutes); }

// The bytes of one summary of the version (without the optional eigenvalue part).
std::int64_t BusSummaryBytes(int version) { return 13 + (version >= KyTSSummaryTimesVersion ? 16 : 0); }
// A flag byte and five 4-byte values make 21, and four times of 8 bytes add 32: 53 bytes at most.
// A bus has three values and two times, so 13 or 29. The sizes must agree with the fields taken in
// ReadGenSummary and ReadBusSummary, or the next record is read from the wrong place.
std::int64_t GenSummaryBytes(int version) { return 21 + (version >= KyTSSummaryTimesVersion ? 32 : 0); }

// A summary record read whole, its fields taken in their order.
class TSummaryBytes {
 public:
  // The whole record is fetched in one read. A count above the 64 bytes of the buffer is refused
  // before anything is copied. Take makes no check of its own, so the fields taken must not add up
  // to more than was read.
  bool Read(TKyStream& s, std::int64_t count) {
    at_ = 0;
    return count <= static_cast<std::int64_t>(sizeof bytes_) && s.ReadExact(bytes_, static_cast<std::size_t>(count));
  }
  // Copying bytes avoids reading an unaligned value: behind the flag byte the first value sits at
  // offset 1.
  template <class T>
  void Take(T& value) {
    std::memcpy(&value, bytes_ + at_, sizeof value);
    at_ += sizeof value;
  }
  // A time is taken member by member, so its order in the stream does not hang on the layout of
  // the struct.
  void Take(MinuteMicroTime& t) {
    Take(t.Micros);
    Take(t.Minutes);
  }

 private:
  std::uint8_t bytes_[64] = {};
  std::size_t at_ = 0;
};

bool ReadBusSummary(TKyStream& s, int version, TTSBusSummary& b) {
  TSummaryBytes r;
  if (!r.Read(s, BusSummaryBytes(version))) return false;
  std::uint8_t flags = 0;
  r.Take(flags);
  r.Take(b.InitialValue);
  r.Take(b.MinimumValue);
  r.Take(b.MaximumValue);
  b.Recorded = (flags & 1) != 0;
  if (version >= KyTSSummaryTimesVersion) {
    r.Take(b.TimeOfMinimum);
    r.Take(b.TimeOfMaximum);
  }
  return true;
}

bool ReadGenSummary(TKyStream& s, int version, double frequencyFactor, TTSGenSummary& g) {
  TSummaryBytes r;
  if (!r.Read(s, GenSummaryBytes(version))) return false;
  std::uint8_t flags = 0;
  r.Take(flags);
  r.Take(g.InitialAngle);
  r.Take(g.MinimumAngle);
  r.Take(g.MaximumAngle);
  r.Take(g.MinimumFrequency);
  r.Take(g.MaximumFrequency);
  g.Recorded = (flags & 1) != 0;
  // Stored per unit of the nominal frequency, kept in Hz: a deviation of -0.01 at 60 Hz becomes
  // -0.6.
  g.MinimumFrequency = static_cast<float>(g.MinimumFrequency * frequencyFactor);
  g.MaximumFrequency = static_cast<float>(g.MaximumFrequency * frequencyFactor);
  if (version < KyTSSummaryTimesVersion) return true;
  r.Take(g.TimeOfMinimumAngle);
  r.Take(g.TimeOfMaximumAngle);
  r.Take(g.TimeOfMinimumFrequency);
  r.Take(g.TimeOfMaximumFrequency);
  // Bit 1 announces the eigenvalue part, which follows the fixed bytes and is read straight from
  // the stream. It carries the extremes and the counts but no list of eigenvalues. If it is cut
  // short, the caller drops the whole summary.
  if ((flags & 2) == 0) return true;
  g.EigenCalculated = true;
  return s.ReadValue(g.MinimumEigenvalue) && s.ReadValue(g.MaximumEigenvalue) && s.ReadValue(g.EigenvalueCount) &&
         s.ReadValue(g.ZeroEigenvalueCount);
}

// A count of records of at least minBytes each, bounded by the bytes left.
bool ReadCount(TKyStream& s, std::int64_t minBytes, std::int32_t& count, std::string& errorText, const char* what) {
  // The limit is worked out after the count itself has been read. With 100 bytes left and 29 per
  // record, 3 records fit, so a count of 4 is refused before a loop starts. Dividing the bytes
  // left, not multiplying the count, keeps a huge count from overflowing.
  if (!s.ReadValue(count) || count < 0 || count > (s.Size() - s.Position()) / minBytes) {
    errorText = std::string("The ") + what + " summary count does not fit the results.";
    return false;
  }
  return true;
}

}  // namespace

// ---- state records ----

int TKyTxState::LocalIndex() const { return Model != nullptr ? StateIndex - Model->FirstStateIndex() : 0; }

// The text also marks a field as the record's own (see IsOwnField), so a field added here needs
// its text in FieldText.
std::string TKyTxState::Header(std::uint16_t fieldType) {
  switch (fieldType) {
    case 2507: return "Value";
    case 2658: return "Derivative";
    case 2749: return "State Name";
    case 2750: return "State Ignored";
    case 2751: return "At Limit";
    case 2752: return "Model Type";
    case 2753: return "Model Class";
    case 2754: return "Object Name";
    default: return {};
  }
}

// The location plays no part. Without an engine or a model there is no value. While the integrator
// has no output derivatives, the derivative is given as 0 and still counts as valid.
bool TKyTxState::OwnValue(std::uint16_t fieldType, int, double& value) const {
  TTxSolutionObject* engine = Map != nullptr ? Map->Engine() : nullptr;
  if (engine == nullptr || Model == nullptr) return false;
  TTxIntegrationObject& integrator = engine->Integrator();
  if (fieldType == 2507) {
    // A state is shown as it stands after the reference's pending turn (its machine's
    // angle, a motor's voltages in the network's frame).
    engine->PowerSystemOf().TakePendingTurn();
    value = integrator.GetState(StateIndex);
  } else if (fieldType == 2658) value = integrator.HasOutputDerivatives() ? integrator.OutputDerivative(StateIndex) : 0.0;
  else return false;
  return true;
}

std::string TKyTxState::FieldText(std::uint16_t fieldType, int width, int decimals) const {
  TTxSolutionObject* engine = Map != nullptr ? Map->Engine() : nullptr;
  if (engine == nullptr || Model == nullptr) return {};
  TTxIntegrationObject& integrator = engine->Integrator();
  // A model that is not a TTxGenericObject has no names to offer: its state name, type and class
  // are blank, while its value, limit and key text are still shown.
  const auto* generic = dynamic_cast<const TTxGenericObject*>(Model);
  switch (fieldType) {
    case 2507:
    case 2658: return TKyTxObject::OwnText(fieldType, 0, width, decimals);
    // State numbers run through the whole integrator, names are looked up per model: with a first
    // state of 11, state 13 has the local index 2.
    case 2749: return generic != nullptr ? generic->ClassInfo().StateNameAt(LocalIndex()) : std::string();
    case 2750: return integrator.IsAlgebraic(StateIndex) ? "YES" : "NO ";
    case 2751: {
      const std::uint8_t limit = integrator.GetLimitStatus(StateIndex);
      return limit == 1 ? "High Limit" : limit == 2 ? "Low Limit" : "";
    }
    case 2752: return generic != nullptr ? TTSResults::ModelTypeText(generic->ModelName()) : std::string();
    case 2753: return generic != nullptr ? generic->FamilyName() : std::string();
    case 2754: return Model->KeyText(3, 0);
    default: return {};
  }
}

// ---- bus and generator records ----

TKyTxBus::TKyTxBus(TTSMapPowerSystem* map, TBus* bus, TTxGenericObject* engineObject)
    : TKyTxPair(map, bus, engineObject) {}

TKyTXGen::TKyTXGen(TTSMapPowerSystem* map, TGen* gen, TTxGenericObject* engineObject)
    : TKyTxPair(map, gen, engineObject) {}

// The positions of the texts must match the values array in MinMaxValue. For a bus the drop comes
// before the increase; for a generator the increase comes before the decrease.
std::string TKyTxBus::Header(std::uint16_t fieldType, int location) {
  static const char* const volts[] = {"Minimum Volt",      "Maximum Volt",          "Original Volt",
                                      "Maximum Volt Drop", "Maximum Volt Increase", "Max-Min Volt"};
  if (fieldType == 1178) return "Freq. Deviation (Hz)";
  if (fieldType == 2766 && location >= 0 && location <= 5) return volts[location];
  if (fieldType == 2998 && (location == 0 || location == 1)) return location == 0 ? "Time Min Volt" : "Time Max Volt";
  return {};
}

bool TKyTxBus::MinMaxValue(std::uint16_t fieldType, int location, double& value) const {
  const TTSBusSummary& s = Summary;
  const double mn = s.MinimumValue, mx = s.MaximumValue, init = s.InitialValue;
  if (fieldType == 2766) {
    // With a minimum of 0.82, a maximum of 1.05 and an original of 1.00, the locations 0 to 5 give
    // 0.82, 1.05, 1.00, 0.18, 0.05 and 0.23.
    const double values[] = {mn, mx, init, init - mn, mx - init, mx - mn};
    if (location < 0 || location > 5) return false;
    value = values[location];
    return true;
  }
  if (fieldType == 2998 && (location == 0 || location == 1)) {
    value = Map->TimeForDisplay(location == 0 ? s.TimeOfMinimum : s.TimeOfMaximum);
    return true;
  }
  return false;
}

std::string TKyTXGen::Header(std::uint16_t fieldType, int location) {
  static const char* const angles[] = {"Minimum Angle",          "Maximum Angle",          "Original Angle",
                                       "Maximum Angle Increase", "Maximum Angle Decrease", "Maximum Angle Change"};
  static const char* const freqs[] = {"Minimum Freq, Hz", "Maximum Freq, Hz", "Maximum Abs Hz"};
  const bool time = location == 0 || location == 1;
  if (fieldType == 2764 && location >= 0 && location <= 5) return angles[location];
  if (fieldType == 2765 && location >= 0 && location <= 2) return freqs[location];
  if (fieldType == 2996 && time) return location == 0 ? "Time Min Angle" : "Time Max Angle";
  if (fieldType == 2997 && time) return location == 0 ? "Time Min Freq" : "Time Max Freq";
  if ((fieldType >= 3027 && fieldType <= 3030) || fieldType == 3032) return WideToUTF8(FieldTypeCaption(fieldType));
  // Eigenvalue headings have no upper limit here, since the number of eigenvalues can differ
  // between generators; OwnText leaves those past the end blank.
  if (fieldType == 3031 && location >= 1) return "Eigenvalue " + std::to_string(location);
  return {};
}

bool TKyTXGen::MinMaxValue(std::uint16_t fieldType, int location, double& value) const {
  const TTSGenSummary& s = Summary;
  if (fieldType == 2764) {
    const double mn = s.MinimumAngle, mx = s.MaximumAngle, init = s.InitialAngle;
    // With -0.2, 0.9 and an original of 0.5 rad the increase is 0.4, the decrease 0.7, and the
    // change is the larger of the two: 0.7 rad, or about 40.1 degrees.
    const double values[] = {mn, mx, init, mx - init, init - mn, std::max(init - mn, mx - init)};
    if (location < 0 || location > 5) return false;
    value = values[location] * kDegreesPerRadian;
    return true;
  }
  if (fieldType == 2765) {
    // Both extremes are deviations from nominal, so the minimum changes sign for the comparison:
    // -0.6 and 0.3 Hz give 0.6.
    const double values[] = {s.MinimumFrequency, s.MaximumFrequency,
                             std::max(-static_cast<double>(s.MinimumFrequency), static_cast<double>(s.MaximumFrequency))};
    if (location < 0 || location > 2) return false;
    value = values[location];
    return true;
  }
  if ((fieldType == 2996 || fieldType == 2997) && (location == 0 || location == 1)) {
    const MinuteMicroTime& t = fieldType == 2996 ? (location == 0 ? s.TimeOfMinimumAngle : s.TimeOfMaximumAngle)
                                                 : (location == 0 ? s.TimeOfMinimumFrequency : s.TimeOfMaximumFrequency);
    value = Map->TimeForDisplay(t);
    return true;
  }
  // Without an analysis the extremes have no value, as a 0 would read like a real eigenvalue. The
  // counts below are given either way.
  if ((fieldType == 3027 || fieldType == 3028) && s.EigenCalculated) {
    value = fieldType == 3027 ? s.MinimumEigenvalue : s.MaximumEigenvalue;
    return true;
  }
  if (fieldType == 3029 || fieldType == 3030) {
    value = fieldType == 3029 ? s.EigenvalueCount : s.ZeroEigenvalueCount;
    return true;
  }
  return false;
}

// ---- the map ----

TTSMapPowerSystem::TTSMapPowerSystem(TPowerSystem& ownerCase, TTSSolution& solution)
    : case_(ownerCase), solution_(solution) {}

double TTSMapPowerSystem::NominalFrequency() const { return TTSSolution::Frequency(); }

double TTSMapPowerSystem::TimeForDisplay(const MinuteMicroTime& time) const { return solution_.TimeForDisplay(time); }

int TTSMapPowerSystem::TimeDecimals() const { return solution_.Options().ShowTimesInCycles == 1 ? 1 : 3; }

TTxGenericObject* TTSMapPowerSystem::EngineObjectOf(const TKyObject* caseElement) const {
  const auto it = links_.find(caseElement);
  return it != links_.end() ? it->second : nullptr;
}

// Linking to null removes the entry, so links_ holds no null objects and EngineObjectOf answers
// null just for an element without a twin.
void TTSMapPowerSystem::Link(const TKyObject* caseElement, TTxGenericObject* engineObject) {
  if (engineObject != nullptr) links_[caseElement] = engineObject;
  else links_.erase(caseElement);
}

// Without freeAll the state and bus records stay. The index is rebuilt in both cases, as recordOf_
// would otherwise point at destroyed records. links_ and engine_ are left alone.
void TTSMapPowerSystem::Clear(bool freeAll) {
  if (freeAll) {
    StateRecords.clear();
    BusRecords.clear();
  }
  GenRecords.clear();
  LoadRecords.clear();
  BranchRecords.clear();
  DCLineRecords.clear();
  MTDCRecords.clear();
  MTDCConverterRecords.clear();
  IndexRecords();
}

// recordOf_ and the tables in engine order point at the records, so both go stale when a list
// changes. The engine tables are just marked invalid here and rebuilt when the next engine message
// needs them. A record whose element was deleted is passed over.
void TTSMapPowerSystem::IndexRecords() {
  engineIndexValid_ = false;
  recordOf_.clear();
  const auto index = [this](const auto& records) {
    for (const auto& r : records)
      if (r->CaseElement != nullptr) recordOf_[r->CaseElement] = r.get();
  };
  index(BusRecords);
  index(GenRecords);
  index(LoadRecords);
  index(BranchRecords);
  index(DCLineRecords);
  index(MTDCRecords);
  index(MTDCConverterRecords);
}

// The record stays in its list with a null element, so the positions of the others do not shift
// and its summary is kept.
void TTSMapPowerSystem::CaseElementDeleted(const TKyObject* element) {
  links_.erase(element);
  const auto it = recordOf_.find(element);
  if (it == recordOf_.end()) return;
  it->second->CaseElement = nullptr;
  recordOf_.erase(it);
}

// Takes the engine out of the map. The other records keep their summaries, so the extremes can
// still be shown; the state records go, as they read their values through the engine's models.
void TTSMapPowerSystem::Unlink() {
  engine_ = nullptr;
  engineIndexValid_ = false;
  links_.clear();
  const auto forget = [](auto& records) {
    for (auto& r : records) r->EngineObject = nullptr;
  };
  forget(BusRecords);
  forget(GenRecords);
  forget(LoadRecords);
  forget(BranchRecords);
  forget(DCLineRecords);
  forget(MTDCRecords);
  forget(MTDCConverterRecords);
  StateRecords.clear();
}

void TTSMapPowerSystem::BuildEngineMap(TTxSolutionObject* engine) {
  Clear(false);
  // Clear(false) has kept the bus records and indexed them again, so both have to go here before
  // new ones are made.
  BusRecords.clear();
  recordOf_.clear();
  links_.clear();
  engine_ = engine;
  if (engine == nullptr) return;
  // BuildStateList reads engine_, which is why that is set before this call.
  BuildStateList();
  TTxPowerSystem& ps = engine->PowerSystemOf();
  for (TGen* gen : case_.Gens()) {
    // A generator is matched by bus number and ID, and one without a bus has no twin. A generator
    // without a twin gets no record, so a position in GenRecords need not be its position in the
    // case or in the engine.
    TTxGenObject* twin = gen->GetBus() != nullptr ? ps.Generators.Find(gen->GetBus()->GetBusNum(), gen->GetID()) : nullptr;
    Link(gen, twin);
    if (twin != nullptr) GenRecords.push_back(std::make_unique<TKyTXGen>(this, gen, twin));
  }
  for (TBus* bus : case_.Buses()) {
    TTxBusObject* twin = ps.BusByNumber(bus->GetBusNum());
    Link(bus, twin);
    if (twin != nullptr) BusRecords.push_back(std::make_unique<TKyTxBus>(this, bus, twin));
    for (TBusLoad* load : bus->Loads()) {
      TTxLoadObject* loadTwin = ps.FindLoad(bus->GetBusNum(), load->GetID());
      Link(load, loadTwin);
      if (loadTwin != nullptr) LoadRecords.push_back(std::make_unique<TKyTXLoad>(this, load, loadTwin));
    }
  }
  for (TTRLine* b = case_.FirstBranch(); b != nullptr; b = b->NextBranch()) {
    TTxACLineObject* twin = b->GetFromBus() != nullptr && b->GetToBus() != nullptr
                                ? ps.FindACLine(b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(), b->GetCircuit())
                                : nullptr;
    Link(b, twin);
    if (twin != nullptr) BranchRecords.push_back(std::make_unique<TKyTXBranch>(this, b, twin));
  }
  // The engine sorts its DC lines by their buses and leaves out a line whose bus it lacks, so
  // each line is found by its rectifier, inverter and id.
  for (TDCLine* line : case_.DCLines()) {
    const TBus* rectifier = line->GetRectifierBus();
    const TBus* inverter = line->GetInverterBus();
    TTxDCLineObject* twin = rectifier != nullptr && inverter != nullptr
                                ? ps.Network->FindDCLine(rectifier->GetBusNum(), inverter->GetBusNum(),
                                                         static_cast<std::uint8_t>(line->GetCircuitID()))
                                : nullptr;
    Link(line, twin);
    if (twin != nullptr) DCLineRecords.push_back(std::make_unique<TKyTXDCLine>(this, line, twin));
  }
  // Multi-terminal records by number (the engine sorts them so and leaves out incomplete
  // ones); a record's converters keep the order the stream writes them in.
  for (int k = 0; k < case_.MTDCCount(); ++k) {
    TMultiTerminalDC* record = case_.MTDCRecords().GetItem(k);
    if (record == nullptr) continue;
    TTxMTDCLineObject* twin = nullptr;
    for (int i = 1; i <= ps.MTDCLineCount() && twin == nullptr; ++i)
      if (ps.MTDCLineByIndex(i)->Number == record->GetNumber()) twin = ps.MTDCLineByIndex(i);
    Link(record, twin);
    if (twin == nullptr) continue;
    MTDCRecords.push_back(std::make_unique<TKyTXMTDCLine>(this, record, twin));
    // Converters are numbered from 0 in the case and from 1 in the engine: c = 0 pairs with
    // ConverterByIndex(1). Each gets a record, whether or not a twin comes back.
    for (int c = 0; c < record->Converters().Count(); ++c) {
      TMTDCConverter* converter = record->Converters().GetItem(c);
      TTxMTDCConverter* converterTwin = twin->ConverterByIndex(c + 1);
      Link(converter, converterTwin);
      MTDCConverterRecords.push_back(std::make_unique<TKyTXMTDCConverter>(this, converter, converterTwin));
    }
  }
  IndexRecords();
}

void TTSMapPowerSystem::BuildStateList() {
  StateRecords.clear();
  if (engine_ == nullptr) return;
  TTxIntegrationObject& integrator = engine_->Integrator();
  IntegratorStateCount = integrator.StateCount();
  for (int m = 1; m <= integrator.ModelCount(); ++m) {
    TTxIObject* model = integrator.ModelByIndex(m);
    if (model == nullptr) continue;
    // A model whose first index is below 1 gets no records; one with the states 11 to 13 gets
    // three. The records follow the order of the models.
    for (int i = model->FirstStateIndex(); i >= 1 && i <= model->LastStateIndex(); ++i)
      StateRecords.push_back(std::make_unique<TKyTxState>(this, model, i));
  }
}

// Turns each engine position into its record once, so that reading a message needs no search.
// Position i stands for the engine's object i + 1 and holds null where the map has no record for
// it.
void TTSMapPowerSystem::IndexEngineRecords() {
  genOfEngineIndex_.clear();
  busOfEngineIndex_.clear();
  engineIndexValid_ = engine_ != nullptr;
  if (engine_ == nullptr) return;
  const TTxPowerSystem& ps = engine_->PowerSystemOf();
  std::unordered_map<const void*, TKyTXGen*> genOfTwin;
  std::unordered_map<const void*, TKyTxBus*> busOfTwin;
  for (const auto& r : GenRecords) genOfTwin[r->EngineObject] = r.get();
  for (const auto& r : BusRecords) busOfTwin[r->EngineObject] = r.get();
  const auto recordOf = [](const auto& table, const void* twin) {
    const auto it = twin != nullptr ? table.find(twin) : table.end();
    return it != table.end() ? it->second : nullptr;
  };
  // A negative count would become a huge size in the cast, so it is taken as 0.
  genOfEngineIndex_.resize(static_cast<std::size_t>(std::max(ps.GeneratorCount(), 0)));
  for (std::size_t i = 0; i < genOfEngineIndex_.size(); ++i)
    genOfEngineIndex_[i] = recordOf(genOfTwin, ps.GeneratorByIndex(static_cast<int>(i) + 1));
  busOfEngineIndex_.resize(static_cast<std::size_t>(std::max(ps.BusCount(), 0)));
  for (std::size_t i = 0; i < busOfEngineIndex_.size(); ++i)
    busOfEngineIndex_[i] = recordOf(busOfTwin, ps.BusByIndex(static_cast<int>(i) + 1));
}

bool TTSMapPowerSystem::ReadSummaryBlock(TKyStream& stream, int version, bool engineMessage, std::string& errorText) {
  // The speeds' extremes travel as per-unit deviations, in the engine's message and in the
  // saved results alike.
  const double factor = NominalFrequency();
  // An engine message needs the engine whose objects it lists.
  if (engineMessage && engine_ == nullptr) {
    errorText = "The map has no engine.";
    return false;
  }
  if (engineMessage && !engineIndexValid_) IndexEngineRecords();
  // The engine's message lists its own objects in its own order; one beyond them has no record.
  const auto engineRecord = [](const auto& table, std::int32_t i) {
    return static_cast<std::size_t>(i) < table.size() ? table[static_cast<std::size_t>(i)] : nullptr;
  };
  const auto readGens = [&]() {
    std::int32_t n = 0;
    if (!ReadCount(stream, GenSummaryBytes(version), n, errorText, "generator")) return false;
    for (std::int32_t i = 0; i < n; ++i) {
      // A fresh summary for each record: what an older version does not hold stays at its default
      // and does not carry over from the record before.
      TTSGenSummary s;
      if (!ReadGenSummary(stream, version, factor, s)) {
        errorText = "A generator summary is cut short.";
        return false;
      }
      // Summaries beyond the case's generators are read and dropped.
      if (TKyTXGen* record = engineMessage ? engineRecord(genOfEngineIndex_, i)
                                           : (i < GenCount() ? GenRecords[static_cast<std::size_t>(i)].get() : nullptr))
        record->Summary = std::move(s);
    }
    return true;
  };
  const auto readBuses = [&]() {
    std::int32_t n = 0;
    if (!ReadCount(stream, BusSummaryBytes(version), n, errorText, "bus")) return false;
    for (std::int32_t i = 0; i < n; ++i) {
      TTSBusSummary s;
      if (!ReadBusSummary(stream, version, s)) {
        errorText = "A bus summary is cut short.";
        return false;
      }
      if (TKyTxBus* record = engineMessage ? engineRecord(busOfEngineIndex_, i)
                                           : (i < BusCount() ? BusRecords[static_cast<std::size_t>(i)].get() : nullptr))
        record->Summary = s;
    }
    return true;
  };
  std::uint16_t flags = 0;
  if (!stream.ReadValue(flags)) {
    errorText = "The summary flags are missing.";
    return false;
  }
  // Bit 0 announces the buses and bit 1 the generators, in this order in the stream. An absent
  // part is no error and leaves those summaries as they were.
  if ((flags & 1) != 0 && !readBuses()) return false;
  return (flags & 2) == 0 || readGens();
}

bool TTSMapPowerSystem::CreateFromResults(int version, TKyStream& stream, std::string& errorText) {
  Unlink();
  Clear(true);
  // Saved summaries carry no names or numbers and are matched by position, so each bus and
  // generator needs a record here, in the order of the case tables. The twins are null, which
  // leaves engine fields blank for these records.
  for (TGen* gen : case_.Gens()) GenRecords.push_back(std::make_unique<TKyTXGen>(this, gen, nullptr));
  for (TBus* bus : case_.Buses()) {
    BusRecords.push_back(std::make_unique<TKyTxBus>(this, bus, nullptr));
    for (TBusLoad* load : bus->Loads()) LoadRecords.push_back(std::make_unique<TKyTXLoad>(this, load, nullptr));
  }
  for (TTRLine* b = case_.FirstBranch(); b != nullptr; b = b->NextBranch())
    BranchRecords.push_back(std::make_unique<TKyTXBranch>(this, b, nullptr));
  for (TDCLine* line : case_.DCLines()) DCLineRecords.push_back(std::make_unique<TKyTXDCLine>(this, line, nullptr));
  for (int k = 0; k < case_.MTDCCount(); ++k) {
    TMultiTerminalDC* record = case_.MTDCRecords().GetItem(k);
    if (record == nullptr) continue;
    MTDCRecords.push_back(std::make_unique<TKyTXMTDCLine>(this, record, nullptr));
    for (int c = 0; c < record->Converters().Count(); ++c)
      MTDCConverterRecords.push_back(std::make_unique<TKyTXMTDCConverter>(this, record->Converters().GetItem(c), nullptr));
  }
  IndexRecords();
  if (ReadSummaryBlock(stream, version, false, errorText)) return true;
  // Records ahead of the damaged place may already be filled; clearing them avoids a mix of read
  // and empty summaries. The records themselves stay and can still show case fields.
  for (auto& g : GenRecords) g->Summary = {};
  for (auto& b : BusRecords) b->Summary = {};
  return false;
}

// The engine's message is read with the fixed version 230, apart from the version of any results
// file.
bool TTSMapPowerSystem::ReadEngineSummaries(TKyStream& stream, std::string& errorText) {
  return ReadSummaryBlock(stream, 230, true, errorText);
}

bool TTSMapPowerSystem::WriteSummaries(TKyStream& s, int version) const {
  // The layout of the engine's message (flags, the buses, the generators; speeds as per-unit
  // deviations), one summary for each bus and generator of the case in its table order, so
  // that CreateFromResults gives each its own whatever records the map held.
  const bool times = version >= KyTSSummaryTimesVersion;
  const double f0 = NominalFrequency();
  const auto recordOf = [this](const TKyObject* element) {
    const auto it = recordOf_.find(element);
    return it != recordOf_.end() ? it->second : nullptr;
  };
  // Flags 3 say that both parts follow. After the first failed write, ok keeps the later ones from
  // running and false is returned.
  bool ok = s.WriteValue(std::uint16_t{3}) && s.WriteValue(static_cast<std::int32_t>(case_.Buses().size()));
  for (const TBus* bus : case_.Buses()) {
    // An element without a record is written as an empty summary, so that the positions behind it
    // stay right.
    const auto* record = dynamic_cast<const TKyTxBus*>(recordOf(bus));
    const TTSBusSummary b = record != nullptr ? record->Summary : TTSBusSummary{};
    ok = ok && s.WriteValue(static_cast<std::uint8_t>(b.Recorded ? 1 : 0)) && s.WriteValue(b.InitialValue) &&
         s.WriteValue(b.MinimumValue) && s.WriteValue(b.MaximumValue);
    if (times) ok = ok && WriteTime(s, b.TimeOfMinimum) && WriteTime(s, b.TimeOfMaximum);
  }
  ok = ok && s.WriteValue(static_cast<std::int32_t>(case_.Gens().size()));
  for (const TGen* gen : case_.Gens()) {
    const auto* record = dynamic_cast<const TKyTXGen*>(recordOf(gen));
    const TTSGenSummary g = record != nullptr ? record->Summary : TTSGenSummary{};
    // Undoes the factor of ReadGenSummary: -0.6 Hz at 60 Hz is written as -0.01. With a nominal
    // frequency of 0 it writes 0 and does not divide.
    const auto perUnit = [f0](float hz) { return static_cast<float>(f0 != 0.0 ? hz / f0 : 0.0); };
    // The eigenvalue summary belongs to the session that computed it: not saved.
    ok = ok && s.WriteValue(static_cast<std::uint8_t>(g.Recorded ? 1 : 0)) && s.WriteValue(g.InitialAngle) &&
         s.WriteValue(g.MinimumAngle) && s.WriteValue(g.MaximumAngle) && s.WriteValue(perUnit(g.MinimumFrequency)) &&
         s.WriteValue(perUnit(g.MaximumFrequency));
    if (times)
      ok = ok && WriteTime(s, g.TimeOfMinimumAngle) && WriteTime(s, g.TimeOfMaximumAngle) &&
           WriteTime(s, g.TimeOfMinimumFrequency) && WriteTime(s, g.TimeOfMaximumFrequency);
  }
  return ok;
}

// Numbers start at 1: State(1) is the first record, and 0 or a number past the end gives null. Bus
// and Gen below do the same.
const TKyTxState* TTSMapPowerSystem::State(int i) const {
  return i >= 1 && i <= StateCount() ? StateRecords[static_cast<std::size_t>(i - 1)].get() : nullptr;
}
const TKyTxBus* TTSMapPowerSystem::Bus(int i) const {
  return i >= 1 && i <= BusCount() ? BusRecords[static_cast<std::size_t>(i - 1)].get() : nullptr;
}
const TKyTXGen* TTSMapPowerSystem::Gen(int i) const {
  return i >= 1 && i <= GenCount() ? GenRecords[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

}  // namespace ky
