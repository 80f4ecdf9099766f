/*
 * Holds the outcome of a stability run in memory and converts it from and to the engine's stream,
 * a results file and a case stream. ReadBlock parses everything into a temporary block, and Take
 * moves it into the members only once the whole block has read, so a failure leaves existing
 * results as they were. A column number links the parts: result objects claim consecutive columns,
 * each time point stores its values in that order, and parallel column vectors tell what each
 * value belongs to. Later blocks append points and events to columns already set. When a network
 * element is deleted, pointers to it are cleared but its columns stay.
 */
#include "stability/records/TSResults.h"

#include <cmath>
#include <algorithm>
#include <climits>
#include <cstring>
#include <numbers>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "stability/records/TSSolution.h"
#include "stability/records/TSStreamReader.h"

namespace ky {

namespace {

// Bytes of one bus and one generator record of the map-system block.
constexpr std::int64_t kMapBusBytes = 1 + 4 * 3 + 16;
// These sums come to 29 bytes for a bus and 53 for a generator. ReadBlock skips over the records
// with them, so a wrong size would misplace everything read after the map-system block.
constexpr std::int64_t kMapGenBytes = 1 + 4 * 5 + 32;
// The smallest object record (a bus: number and the ending 0), time point and event.
constexpr std::int64_t kMinObjectBytes = 6;
// A point takes at least 8 bytes of time and a 4-byte value count.
constexpr std::int64_t kMinPointBytes = 12;
// In stream order: a word, the time, three single bytes, two numbers, the ID's length and the
// three 32-bit text lengths, 35 bytes with all texts empty.
constexpr std::int64_t kMinEventBytes = 2 + 8 + 3 + 8 + 2 + 12;

// Below this version a block ends after its time points; ReadBlock and WriteToCaseStream both test
// it, so that they agree on where the block ends.
constexpr int kEventsFromVersion = 228;

template <class T>
void Put(TKyStream& s, T v) {
  s.WriteValue(v);
}
// The microseconds go ahead of the minutes; the order is part of the stream's layout.
void PutTime(TKyStream& s, const MinuteMicroTime& t) {
  Put(s, t.Micros);
  Put(s, t.Minutes);
}
// Text beyond 65535 bytes is cut so that the 16-bit length matches the bytes that follow.
void TSResultsPutText16(TKyStream& s, const std::string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 0xFFFF);
  Put(s, static_cast<std::uint16_t>(n));
  if (n > 0) s.WriteExact(text.data(), n);
}
// Event texts carry a 32-bit length and are written whole, unlike the IDs with their 16-bit
// length.
void PutUtf8(TKyStream& s, const std::string& text) {
  Put(s, static_cast<std::int32_t>(text.size()));
  if (!text.empty()) s.WriteExact(text.data(), text.size());
}

// This and KindHasId decide which key parts are in the stream. ReadBlock and WriteObjects both ask
// them, so the two sides agree on the layout of each kind.
bool KindHasNumber2(TTSResultKind kind) { return kind == TTSResultKind::ACLine || kind == TTSResultKind::DCLine; }
bool KindHasId(TTSResultKind kind) {
  return kind == TTSResultKind::Gen || kind == TTSResultKind::Load || kind == TTSResultKind::ACLine ||
         kind == TTSResultKind::DCLine;
}

std::string TrimmedText(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Returns null for a null case as well as for a key that matches nothing; callers keep the record
// either way, only without an element.
TKyObject* FindKindElement(const TPowerSystem* ps, TTSResultKind kind, const TTSResultKey& key) {
  if (ps == nullptr) return nullptr;
  switch (kind) {
    case TTSResultKind::Gen: return ps->GetGenByBusAndID(key.Number1, key.Id);
    case TTSResultKind::Bus: return ps->GetBusByNumber(key.Number1);
    case TTSResultKind::Load: {
      TBus* bus = ps->GetBusByNumber(key.Number1);
      return bus ? bus->FindLoad(key.Id) : nullptr;
    }
    case TTSResultKind::ACLine: return ps->FindBranch(key.Number1, key.Number2, key.Id);
    case TTSResultKind::DCLine: {
      // DC lines are looked up by the first character that is not a blank, and a blank ID matches
      // none.
      const std::string id = TrimmedText(key.Id);
      return id.empty() ? nullptr : ps->FindDCLine(key.Number1, key.Number2, id.substr(0, 1));
    }
    case TTSResultKind::Area: return ps->GetAreaByNumber(key.Number1);
    case TTSResultKind::Zone: return ps->GetZoneByNumber(key.Number1);
  }
  return nullptr;
}

TKyObject* FindEventElement(const TPowerSystem* ps, const TTSTimePointResultEvent& e) {
  if (ps == nullptr) return nullptr;
  // Events carry their own numbering of element kinds. Number 4, a switched shunt, has no
  // counterpart among the result kinds and is looked up here directly; an unlisted number gives
  // null and the event is kept without an element.
  switch (e.ElementKind) {
    case 1: return FindKindElement(ps, TTSResultKind::Bus, e.Key);
    case 2: return FindKindElement(ps, TTSResultKind::Gen, e.Key);
    case 3: return FindKindElement(ps, TTSResultKind::Load, e.Key);
    case 4: {
      TBus* bus = ps->GetBusByNumber(e.Key.Number1);
      return bus ? bus->FindSwitchedShunt(e.Key.Id) : nullptr;
    }
    case 5: return FindKindElement(ps, TTSResultKind::ACLine, e.Key);
    case 6: return FindKindElement(ps, TTSResultKind::DCLine, e.Key);
    default: return nullptr;
  }
}

// The object sections a case block of the version holds.
int KindsInCase(int version) {
  // Versions 225 and up hold 7 sections, 217 to 224 hold 5, and older ones 3. Sections are taken
  // from the front of the kinds, so a new kind can only be added at the end.
  if (version > 224) return 7;
  if (version >= 217) return 5;
  return 3;
}

}  // namespace

// Gives the 1-based column of a value. With BaseIndex 10, the first pair of the object is column
// 11. Of duplicate pairs the first wins, and 0 means that the object has no such pair.
int TTSResultObject::IndexOf(std::uint16_t field, std::uint16_t location) const {
  for (std::size_t i = 0; i < FieldTypes.size(); ++i)
    if (FieldTypes[i] == field && Locations[i] == location) return BaseIndex + static_cast<int>(i) + 1;
  return 0;
}

// Positions count from 1. A point that holds fewer values than there are columns yields 0 for the
// rest, since ReadBlock does not compare the two counts.
float TTSTimePointResult::ValueAt(int position) const {
  return position < 1 || position > static_cast<int>(Values.size()) ? 0.0F
                                                                     : Values[static_cast<std::size_t>(position - 1)];
}

// Converts one stored value for display and leaves the stored one alone. Fields not named here
// come back unchanged.
double TSResultDisplayValue(double v, std::uint16_t field, const TTSResultDisplay& display) {
  switch (field) {
    case 2184: case 2230: case 2829: case 2831: case 2832:
      // The factor is pi / 180, so a stored 180 shows as about 3.1416 when radians are asked for.
      return display.AnglesInRadians ? v * 0.017453292519943295 : v;
    case 2185: {
      // The nominal speed is added while the value is still in radians per second, and only then
      // divided into Hz. A stored 0 at a frequency of 60 shows as 60 with both options on, and as
      // 0 with Hz alone.
      const double s = display.SpeedAbsolute ? v + 2.0 * std::numbers::pi * display.Frequency : v;
      return display.SpeedInHz ? s / (2.0 * std::numbers::pi) : s;
    }
    case 2857: return v * 1000.0;
    default: break;
  }
  const bool power = field == 2187 || field == 2225 || field == 2226 || (field >= 2603 && field <= 2606) ||
                     field == 2657 || field == 2800 || field == 2826 || field == 2827 ||
                     (field >= 2845 && field <= 2847) || (field >= 2849 && field <= 2851) ||
                     (field >= 2853 && field <= 2856) || (field >= 2967 && field <= 2970) ||
                     (field >= 2975 && field <= 2978);
  // The power fields are scaled by the display base: 1.5 with a base of 100 shows as 150.
  return power ? v * display.DisplaySBase : v;
}

// Staging area for one parsed block. It is dropped when reading fails, and Take empties it into
// the results when reading succeeds.
struct TTSResults::TBlock {
  TTSResultsHeader Header;
  std::vector<std::uint8_t> MapSystem;
  std::array<std::vector<std::unique_ptr<TTSResultObject>>, KyTSResultKindCount> Objects;
  bool HasObjects = false;
  std::vector<TTSTimePointResult> Points;
  std::vector<TTSTimePointResultEvent> Events;
};

TTSResults::TTSResults(TPowerSystem* ownerCase, TTSSolution* solution) : case_(ownerCase), solution_(solution) {}
TTSResults::~TTSResults() = default;

// Reads either form: with a version the block starts with its own leading byte and version,
// without one the case's version governs the layout. It is const and fills only the block passed
// in, which lets AppendBlock fail without a trace.
bool TTSResults::ReadBlock(TKyStream& stream, bool withVersion, int caseVersion, bool appending, TBlock& block,
                           std::string& errorText) const {
  TTSStreamReader r(stream);
  int version = caseVersion;
  if (withVersion) {
    block.HasObjects = r.Value<std::uint8_t>("the leading byte") != 0;
    version = r.Value<std::int32_t>("the format version");
    // Time points of a later block use the columns of the first one, so a second set of objects is
    // refused rather than allowed to redefine them.
    if (r.Ok() && appending && block.HasObjects) r.Fail("a later block that carries result objects");
  } else {
    block.HasObjects = true;
  }
  TTSResultsHeader& h = block.Header;
  // The order of these reads is the layout itself and must stay that of WriteHeader.
  h.KeptWord = r.Value<std::int32_t>("the header");
  h.StartDateTime = r.Value<double>("the header");
  h.SolveSeconds = r.Value<float>("the header");
  h.MaxAngleDifference = r.Value<double>("the header");
  h.MaxAngleTime = r.Time("the header");
  h.JacobianFactorizations = r.Value<std::int32_t>("the header");
  h.ForwardBackwardSubstitutions = r.Value<std::int32_t>("the header");
  h.NewtonIterations = r.Value<std::int32_t>("the header");
  h.NetworkSolutions = r.Value<std::int32_t>("the header");

  // The map-system block is kept byte for byte.
  const std::int64_t mapStart = stream.Position();
  r.Value<std::uint16_t>("the map-system block");
  const std::int32_t buses = r.Value<std::int32_t>("the map-system block");
  // The count is checked against the bytes left before it is multiplied, so the position moves
  // only over records that can be there.
  if (r.CountFits(buses, kMapBusBytes, "map-system buses")) stream.SetPosition(stream.Position() + buses * kMapBusBytes);
  const std::int32_t gens = r.Value<std::int32_t>("the map-system block");
  if (r.CountFits(gens, kMapGenBytes, "map-system generators"))
    stream.SetPosition(stream.Position() + gens * kMapGenBytes);
  if (r.Ok()) {
    const std::int64_t mapEnd = stream.Position();
    stream.SetPosition(mapStart);
    block.MapSystem = r.Bytes(mapEnd - mapStart, "the map-system block");
  }

  if (block.HasObjects) {
    // A stream with its own version carries a section for every kind; only a case block depends on
    // its version for the number of sections.
    const int kinds = withVersion ? KyTSResultKindCount : KindsInCase(caseVersion);
    std::int32_t base = 0;
    for (int k = 0; k < kinds && r.Ok(); ++k) {
      const auto kind = static_cast<TTSResultKind>(k);
      const std::int32_t count = r.Value<std::int32_t>("an object section count");
      if (!r.CountFits(count, kMinObjectBytes, "result objects")) break;
      for (std::int32_t i = 0; i < count && r.Ok(); ++i) {
        // The running base is the number of columns claimed so far. If the first object has 3
        // fields it holds columns 1 to 3, and the next object starts with base 3 and column 4.
        auto object = std::make_unique<TTSResultObject>(kind, nullptr, base);
        object->Key.Number1 = r.Value<std::int32_t>("a result object key");
        if (KindHasNumber2(kind)) object->Key.Number2 = r.Value<std::int32_t>("a result object key");
        if (KindHasId(kind)) object->Key.Id = r.Text16("a result object key");
        // The pairs have no count, and a field of 0 ends them. The failure test stands beside it
        // so that a stream that breaks off also leaves the loop.
        for (;;) {
          const auto field = r.Value<std::uint16_t>("a result object's fields");
          if (!r.Ok() || field == 0) break;
          object->FieldTypes.push_back(field);
          object->Locations.push_back(r.Value<std::uint16_t>("a result object's fields"));
        }
        // Added in 64 bits because the 32-bit sum could overflow before it was compared.
        if (static_cast<std::int64_t>(base) + object->FieldCount() > INT32_MAX) r.Fail("more result columns than fit");
        base += object->FieldCount();
        // An object whose element is not in the case is still kept: its fields occupy columns, and
        // dropping it would shift the values of all objects behind it.
        object->Element = FindKindElement(case_, kind, object->Key);
        block.Objects[static_cast<std::size_t>(k)].push_back(std::move(object));
      }
    }
  }

  const std::int32_t points = r.Value<std::int32_t>("the time point count");
  // The count is checked before memory is reserved for it, so a damaged count cannot ask for more
  // points than the remaining bytes could hold.
  if (r.CountFits(points, kMinPointBytes, "time points")) {
    block.Points.reserve(static_cast<std::size_t>(points));
    for (std::int32_t i = 0; i < points && r.Ok(); ++i) {
      TTSTimePointResult p;
      p.Time = r.Time("a time point");
      const std::int32_t n = r.Value<std::int32_t>("a time point's value count");
      if (!r.CountFits(n, 4, "values")) break;
      p.Values.resize(static_cast<std::size_t>(n));
      // The values are read straight into the vector in one piece, which takes the floats in the
      // stream to have the layout of floats in memory.
      if (n > 0 && !stream.ReadExact(p.Values.data(), p.Values.size() * sizeof(float)))
        r.Fail("the stream ends in a time point's values");
      block.Points.push_back(std::move(p));
    }
  }

  // Here version is the stream's own when it carries one, and the case's otherwise. Older blocks
  // simply leave the events empty.
  if (version >= kEventsFromVersion) {
    const std::int32_t events = r.Value<std::int32_t>("the event count");
    if (r.CountFits(events, kMinEventBytes, "events")) {
      for (std::int32_t i = 0; i < events && r.Ok(); ++i) {
        TTSTimePointResultEvent e;
        // The leading word is read to move past it and is not kept; WritePointsAndEvents puts a 0
        // in its place.
        r.Value<std::uint16_t>("an event");
        e.Time = r.Time("an event");
        e.Level = r.Value<std::uint8_t>("an event");
        e.Action = r.Value<std::uint8_t>("an event");
        e.ElementKind = r.Value<std::uint8_t>("an event");
        e.Key.Number1 = r.Value<std::int32_t>("an event");
        e.Key.Number2 = r.Value<std::int32_t>("an event");
        e.Key.Id = r.Text16("an event's ID");
        e.ModelClass = r.TextUtf8("an event's model class");
        e.ModelName = r.TextUtf8("an event's model name");
        e.Description = r.TextUtf8("an event's description");
        e.Element = FindEventElement(case_, e);
        block.Events.push_back(std::move(e));
      }
    }
  }
  // One test serves all reads above, as the reader keeps the failure together with its reason.
  if (!r.Ok()) {
    errorText = "the results block is damaged: " + r.Failure();
    return false;
  }
  return true;
}

// Adds a parsed block to the results. Header and map-system bytes are replaced, while points and
// events are appended. The element index is marked stale first, because new events and columns
// would be missing from it.
void TTSResults::Take(TBlock& block, bool withObjects) {
  placesValid_ = false;
  header_ = block.Header;
  mapSystem_ = std::move(block.MapSystem);
  if (withObjects) {
    for (std::size_t k = 0; k < objects_.size(); ++k) {
      objects_[k] = std::move(block.Objects[k]);
      // Objects are walked in the order in which ReadBlock handed out their bases, so column n
      // lands at position n - 1 of the four parallel vectors. They must grow together.
      for (const auto& object : objects_[k])
        for (int i = 0; i < object->FieldCount(); ++i) {
          columnElements_.push_back(object->Element);
          columnFields_.push_back(object->FieldTypes[static_cast<std::size_t>(i)]);
          columnLocations_.push_back(object->Locations[static_cast<std::size_t>(i)]);
          columnKinds_.push_back(object->Kind);
        }
    }
  }
  // Taken before the append: with 5 events already held, the first new one sits at position 5 of
  // the vector. Without new events it equals the event count.
  firstNewEvent_ = static_cast<int>(events_.size());
  for (auto& p : block.Points) timePoints_.push_back(std::move(p));
  for (auto& e : block.Events) events_.push_back(std::move(e));
}

std::unique_ptr<TTSResults> TTSResults::CreateFromEngine(TKyStream& stream, TPowerSystem* ownerCase,
                                                         TTSSolution* solution, std::string& errorText) {
  auto results = std::make_unique<TTSResults>(ownerCase, solution);
  TBlock block;
  // The version argument is 0 because the stream brings its own. Bytes behind the block are left
  // in the stream for the caller.
  if (!results->ReadBlock(stream, true, 0, false, block, errorText)) return nullptr;
  results->Take(block, block.HasObjects);
  return results;
}

std::unique_ptr<TTSResults> TTSResults::CreateFromCase(TKyStream& stream, int version, TPowerSystem* ownerCase,
                                                       TTSSolution* solution, std::string& errorText) {
  auto results = std::make_unique<TTSResults>(ownerCase, solution);
  TBlock block;
  if (!results->ReadBlock(stream, false, version, false, block, errorText)) return nullptr;
  results->Take(block, true);
  return results;
}

std::unique_ptr<TTSResults> TTSResults::LoadFromFile(const std::string& fileName, TPowerSystem* ownerCase,
                                                     TTSSolution* solution, std::string& errorText) {
  TKyFileStream file;
  if (!file.Open(fileName, TKyFileStream::TMode::Read, &errorText)) {
    errorText = "cannot open the results file " + fileName + ": " + errorText;
    return nullptr;
  }
  std::unique_ptr<TTSResults> results = CreateFromEngine(file, ownerCase, solution, errorText);
  // CreateFromEngine stops at the end of its block, so a file with anything behind it is caught
  // here and refused.
  if (results && file.Remaining() != 0) {
    errorText = "the results file " + fileName + " holds bytes after its results";
    return nullptr;
  }
  if (!results) errorText = fileName + ": " + errorText;
  return results;
}

bool TTSResults::AppendBlock(TKyStream& stream, std::string& errorText) {
  TBlock block;
  // On failure the stream goes back to this position, so the caller finds both the stream and the
  // results as before the call.
  const std::int64_t start = stream.Position();
  if (!ReadBlock(stream, true, 0, true, block, errorText)) {
    stream.SetPosition(start);
    return false;
  }
  // The columns already set stay in force; the block brings a new header, more points and more
  // events.
  Take(block, false);
  return true;
}

void TTSResults::WriteHeader(TKyStream& s) const {
  Put(s, header_.KeptWord);
  Put(s, header_.StartDateTime);
  Put(s, header_.SolveSeconds);
  Put(s, header_.MaxAngleDifference);
  PutTime(s, header_.MaxAngleTime);
  Put(s, header_.JacobianFactorizations);
  Put(s, header_.ForwardBackwardSubstitutions);
  Put(s, header_.NewtonIterations);
  Put(s, header_.NetworkSolutions);
  if (mapSystem_.empty()) {
    // No map-system block was read: an empty one (no flags, no buses, no generators).
    Put(s, std::uint16_t{0});
    Put(s, std::int32_t{0});
    Put(s, std::int32_t{0});
  } else {
    s.WriteExact(mapSystem_.data(), mapSystem_.size());
  }
}

void TTSResults::WriteObjects(TKyStream& s, int caseVersion) const {
  // A caseVersion of 0 stands for the results stream, which has every section. A real case version
  // limits the sections to those that ReadBlock will expect.
  const int kinds = caseVersion == 0 ? KyTSResultKindCount : KindsInCase(caseVersion);
  for (int k = 0; k < kinds; ++k) {
    const auto& list = objects_[static_cast<std::size_t>(k)];
    Put(s, static_cast<std::int32_t>(list.size()));
    for (const auto& object : list) {
      // An object whose element is gone gets zeros and an empty ID as its key, with the same parts
      // present, and its pairs are still written. Without them the columns would no longer match
      // the values of the time points.
      const bool found = object->Element != nullptr;
      Put(s, found ? object->Key.Number1 : 0);
      if (KindHasNumber2(object->Kind)) Put(s, found ? object->Key.Number2 : 0);
      if (KindHasId(object->Kind)) TSResultsPutText16(s, found ? object->Key.Id : std::string());
      for (int i = 0; i < object->FieldCount(); ++i) {
        Put(s, object->FieldTypes[static_cast<std::size_t>(i)]);
        Put(s, object->Locations[static_cast<std::size_t>(i)]);
      }
      Put(s, std::uint16_t{0});
    }
  }
}

void TTSResults::WritePointsAndEvents(TKyStream& s, bool withEvents) const {
  Put(s, static_cast<std::int32_t>(timePoints_.size()));
  for (const TTSTimePointResult& p : timePoints_) {
    PutTime(s, p.Time);
    Put(s, static_cast<std::int32_t>(p.Values.size()));
    if (!p.Values.empty()) s.WriteExact(p.Values.data(), p.Values.size() * sizeof(float));
  }
  // The caller decides this by version; a reader of an older case expects nothing after the
  // points.
  if (!withEvents) return;
  Put(s, static_cast<std::int32_t>(events_.size()));
  for (const TTSTimePointResultEvent& e : events_) {
    Put(s, std::uint16_t{0});
    PutTime(s, e.Time);
    Put(s, e.Level);
    Put(s, e.Action);
    Put(s, e.ElementKind);
    // The key is written as it was read even if the event's element is gone, unlike the keys in
    // WriteObjects.
    Put(s, e.Key.Number1);
    Put(s, e.Key.Number2);
    TSResultsPutText16(s, e.Key.Id);
    PutUtf8(s, e.ModelClass);
    PutUtf8(s, e.ModelName);
    PutUtf8(s, e.Description);
  }
}

bool TTSResults::WriteToCaseStream(TKyStream& stream, int version) const {
  const std::int64_t before = stream.Position();
  WriteHeader(stream);
  WriteObjects(stream, version);
  WritePointsAndEvents(stream, version >= kEventsFromVersion);
  // True when the position moved forward, which says that something was written, not that the
  // block is complete.
  return stream.Position() > before;
}

bool TTSResults::WriteToResultStream(TKyStream& stream) const {
  const std::int64_t before = stream.Position();
  // The leading 1 announces that result objects follow, so the output can be read by
  // CreateFromEngine but is refused by AppendBlock.
  Put(stream, std::uint8_t{1});
  Put(stream, KyTSResultsStreamVersion);
  WriteHeader(stream);
  WriteObjects(stream, 0);
  WritePointsAndEvents(stream, true);
  return stream.Position() > before;
}

bool TTSResults::SaveToFile(const std::string& fileName, std::string& errorText) const {
  // The whole block is built in memory first, so the file is handed over in a single call with its
  // full contents.
  TKyMemoryStream memory;
  WriteToResultStream(memory);
  return WriteFileSafely(fileName,
                         std::string_view(reinterpret_cast<const char*>(memory.Memory()),
                                          static_cast<std::size_t>(memory.Size())),
                         errorText);
}

// Empties objects, points, events and columns but keeps the header and the map-system bytes. The
// element index may still point to freed objects, which is why it is marked invalid and rebuilt
// before its next use.
void TTSResults::Clear() {
  for (auto& list : objects_) list.clear();
  timePoints_.clear();
  events_.clear();
  // The columns describe the objects: they go with them.
  columnElements_.clear();
  columnFields_.clear();
  columnLocations_.clear();
  columnKinds_.clear();
  firstNewEvent_ = 0;
  placesValid_ = false;
}

const TTSTimePointResultEvent* TTSResults::Event(int index) const {
  // Indexes count from 1, and one out of range gives null. The pointer goes stale when a later
  // block is appended, since the vector may then move its contents.
  return index < 1 || index > EventCount() ? nullptr : &events_[static_cast<std::size_t>(index - 1)];
}

const TTSTimePointResult* TTSResults::TimePoint(int index) const {
  return index < 1 || index > TimePointCount() ? nullptr : &timePoints_[static_cast<std::size_t>(index - 1)];
}

// Maps each element to all places that point to it. Events and columns are stored as positions
// because their vectors can grow and move, while objects are held by pointers that stay valid as
// long as the objects live.
void TTSResults::IndexPlaces() {
  places_.clear();
  for (const auto& list : objects_)
    for (const auto& object : list)
      if (object->Element != nullptr) places_[object->Element].Objects.push_back(object.get());
  for (std::size_t k = 0; k < events_.size(); ++k)
    if (events_[k].Element != nullptr) places_[events_[k].Element].Events.push_back(k);
  for (std::size_t k = 0; k < columnElements_.size(); ++k)
    if (columnElements_[k] != nullptr) places_[columnElements_[k]].Columns.push_back(k);
  placesValid_ = true;
}

// Clears each pointer to an element that goes away. The address serves only as a lookup key and is
// not followed. The first call after a change scans everything; further deletions then cost one
// lookup each.
void TTSResults::ElementDeleted(const TKyObject* element) {
  if (element == nullptr) return;
  if (!placesValid_) IndexPlaces();
  const auto it = places_.find(element);
  if (it == places_.end()) return;
  for (TTSResultObject* object : it->second.Objects) object->Element = nullptr;
  for (std::size_t k : it->second.Events) events_[k].Element = nullptr;
  for (std::size_t k : it->second.Columns) columnElements_[k] = nullptr;
  // Dropping the entry keeps the index true, since nothing points to this element any more.
  places_.erase(it);
}

const TTSResultObject* TTSResults::FindResultObject(const TKyObject* element) const {
  // Objects that lost their element hold null, so a null argument would otherwise match the first
  // of them.
  if (element == nullptr) return nullptr;
  for (const auto& list : objects_)
    for (const auto& object : list)
      if (object->Element == element) return object.get();
  return nullptr;
}

TKyObject* TTSResults::ColumnElement(int column) const {
  // Null can mean a column out of range or one whose element was deleted; ColumnField still tells
  // the field in the second case.
  return column < 1 || column > ColumnCount() ? nullptr : columnElements_[static_cast<std::size_t>(column - 1)];
}
std::uint16_t TTSResults::ColumnField(int column) const {
  return column < 1 || column > ColumnCount() ? 0 : columnFields_[static_cast<std::size_t>(column - 1)];
}
std::uint16_t TTSResults::ColumnLocation(int column) const {
  return column < 1 || column > ColumnCount() ? 0 : columnLocations_[static_cast<std::size_t>(column - 1)];
}
TTSResultKind TTSResults::ColumnKind(int column) const {
  // The generator kind is also the answer for a column out of range, so the column must be checked
  // first where that matters.
  return column < 1 || column > ColumnCount() ? TTSResultKind::Gen : columnKinds_[static_cast<std::size_t>(column - 1)];
}

std::vector<double> TTSResults::TimesSeconds() const {
  std::vector<double> out;
  out.reserve(timePoints_.size());
  for (const TTSTimePointResult& p : timePoints_) out.push_back(p.TimeSeconds());
  return out;
}

// Holds one entry per time point, in step with TimesSeconds. A column that a point lacks gives 0.
std::vector<double> TTSResults::ColumnValues(int column) const {
  std::vector<double> out;
  out.reserve(timePoints_.size());
  for (const TTSTimePointResult& p : timePoints_) out.push_back(p.ValueAt(column));
  return out;
}

// Resamples a column by linear interpolation. The times asked must ascend, because the search
// position only moves forward and one pass then serves them all. Without time points the result is
// empty instead of a row of zeros.
std::vector<double> TTSResults::ColumnOnTimeGrid(int column, const std::vector<double>& seconds) const {
  std::vector<double> out;
  if (timePoints_.empty()) return out;
  out.reserve(seconds.size());
  std::size_t k = 0;  // the first point at or after the time asked
  for (double x : seconds) {
    while (k < timePoints_.size() && timePoints_[k].TimeSeconds() < x) ++k;
    // A time past the last point holds the last value.
    if (k == timePoints_.size()) {
      out.push_back(timePoints_.back().ValueAt(column));
      continue;
    }
    const TTSTimePointResult& after = timePoints_[k];
    // A time before the first point takes the first value, and a time that is hit exactly takes
    // the stored one. If two points share that time, the earlier one in the list counts.
    if (k == 0 || after.TimeSeconds() == x) {
      out.push_back(after.ValueAt(column));
      continue;
    }
    const TTSTimePointResult& before = timePoints_[k - 1];
    // The divisor is above 0, since the point before lies below x and the point after above it.
    // Between 10 at 1.0 s and 20 at 1.5 s, x = 1.1 gives w = 0.2 and the value 12.
    const double w = (x - before.TimeSeconds()) / (after.TimeSeconds() - before.TimeSeconds());
    out.push_back(before.ValueAt(column) + w * (after.ValueAt(column) - before.ValueAt(column)));
  }
  return out;
}

double TTSResults::DisplayValue(int timePoint, int column, const TTSResultDisplay& display) const {
  const TTSTimePointResult* p = TimePoint(timePoint);
  // A missing point gives 0 without conversion. The check matters because an absolute speed adds
  // the nominal speed even to a stored 0.
  return p ? TSResultDisplayValue(p->ValueAt(column), ColumnField(column), display) : 0.0;
}

TTSResultDisplay TTSResults::DisplayOptions() const {
  TTSResultDisplay d;
  // Without a solution the three switches keep the defaults of the structure, while frequency and
  // power base are filled in either way.
  if (solution_ != nullptr) {
    const TTSOptionValues& o = solution_->Options();
    d.AnglesInRadians = o.DisplayAnglesInRadians;
    d.SpeedAbsolute = o.DisplayWAbsolute;
    d.SpeedInHz = o.DisplayWInHz;
  }
  d.Frequency = TTSSolution::Frequency();
  d.DisplaySBase = GetDisplaySBase();
  return d;
}

std::string TTSResults::ModelTypeText(const std::string& modelName) {
  return modelName == "TXBusObject" ? std::string("Bus") : modelName;
}

std::string TTSResults::EventText(const TTSTimePointResultEvent& event) {
  std::string text = "Time: " + FormatRealWithDecimalsDot(9, 3, event.TimeSeconds()) + " Event: " + event.Description;
  // The element's own text is added only while the element exists; the description stands alone
  // after a deletion.
  if (event.Element != nullptr) text += " " + event.Element->whoAmI(2, 0);
  return text;
}

void TTSResults::LogEvents(int first, std::uint8_t option, const std::function<void(const std::string&)>& log) const {
  // Option 0 logs each event from the first one asked, option 1 only those of level 0, and 2 or
  // more none. A start below 1 is raised to 1.
  if (option >= 2 || !log) return;
  for (int i = std::max(first, 1); i <= EventCount(); ++i) {
    const TTSTimePointResultEvent& e = events_[static_cast<std::size_t>(i - 1)];
    if (option == 1 && e.Level != 0) continue;
    log(EventText(e));
  }
}

}  // namespace ky
