// TTSResults, what a transient-stability run produced: the stored value columns (element,
// result field, location), the values of every column at every stored time point, the
// events of the run and a header (maximum angle difference, solver counters).
//
// The store is filled from the results stream of the engine (the first block of a run
// carries the result objects, later blocks only time points and events), from a results
// file (".kyz", the same stream form) or from the case file's stored-results block, and is
// written back into the case file. Every count and length it reads is checked against the
// bytes that are left, and a block that does not read in full changes nothing.
//
// Results stream (little-endian): byte objects included; int32 version; the header
// (int32 kept word, double start date-time in days since 1899-12-30, single solve seconds,
// double maximum angle difference in radians, time of the maximum, four int32 counters);
// the map-system block (uint16 flags, int32 bus count and per bus 29 bytes, int32
// generator count and per generator 53 bytes, kept as it stands); when objects are
// included seven object sections (generators, buses, loads, AC lines, DC lines, areas,
// zones: int32 count and per object its key, (field, location) pairs and a 16-bit 0);
// int32 time point count, each a time, int32 value count and the singles; int32 event
// count and the event records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/DateTime.h"

namespace ky {

class TKyObject;
class TKyStream;
class TPowerSystem;
class TTSSolution;

// The kinds of result objects, in the order of the object sections.
enum class TTSResultKind : std::uint8_t { Gen = 0, Bus, Load, ACLine, DCLine, Area, Zone };
inline constexpr int KyTSResultKindCount = 7;

// The format version of the results stream this program writes.
inline constexpr std::int32_t KyTSResultsStreamVersion = 230;

// An element's key as the streams carry it: the numbers and the ID text the kind uses.
struct TTSResultKey {
  std::int32_t Number1 = 0;
  std::int32_t Number2 = 0;
  std::string Id;
};

class TTSResultObject {
 public:
  TTSResultObject(TTSResultKind kind, TKyObject* element, std::int32_t baseIndex)
      : Kind(kind), Element(element), BaseIndex(baseIndex) {}

  int FieldCount() const { return static_cast<int>(FieldTypes.size()); }
  // BaseIndex + i of the first pair i (1-based) that matches both, 0 when none.
  int IndexOf(std::uint16_t field, std::uint16_t location) const;

  TTSResultKind Kind;
  // Null when no element of the case matches the key; the key is kept either way.
  TKyObject* Element;
  TTSResultKey Key;
  std::vector<std::uint16_t> FieldTypes;
  std::vector<std::uint16_t> Locations;
  std::int32_t BaseIndex;
};

struct TTSTimePointResult {
  MinuteMicroTime Time;
  std::vector<float> Values;  // value position p is Values[p - 1]

  double TimeSeconds() const { return MinuteMicrosToSeconds(Time); }
  // The single at a 1-based position, 0 outside 1 to count.
  float ValueAt(int position) const;
};

struct TTSTimePointResultEvent {
  MinuteMicroTime Time;
  std::uint8_t Level = 0;   // 0 "Error", 1 "Info"
  std::uint8_t Action = 0;  // the engine's event action code
  // 0 none, 1 bus, 2 generator, 3 load, 4 switched shunt, 5 AC line, 6 DC line.
  std::uint8_t ElementKind = 0;
  TTSResultKey Key;
  TKyObject* Element = nullptr;
  std::string ModelClass, ModelName, Description;

  double TimeSeconds() const { return MinuteMicrosToSeconds(Time); }
};

struct TTSResultsHeader {
  std::int32_t KeptWord = 0;
  double StartDateTime = 0.0;  // days since 1899-12-30
  float SolveSeconds = 0.0F;
  double MaxAngleDifference = 0.0;  // radians
  MinuteMicroTime MaxAngleTime;
  std::int32_t JacobianFactorizations = 0;
  std::int32_t ForwardBackwardSubstitutions = 0;
  std::int32_t NewtonIterations = 0;
  std::int32_t NetworkSolutions = 0;
};

// The display options a value is shown with.
struct TTSResultDisplay {
  bool AnglesInRadians = false;
  bool SpeedAbsolute = false;
  bool SpeedInHz = false;
  double Frequency = 60.0;
  // The system MVA base in the display power unit (times 1000 when power is in kW).
  double DisplaySBase = 100.0;
};

// A stored value as shown: angles (stored in degrees) in radians when asked; speed (stored
// as the deviation in rad/s) absolute and in Hz when asked; powers (stored in per unit)
// times the display base; the DC line current (stored in kA) in amperes; every other result
// field as stored.
double TSResultDisplayValue(double stored, std::uint16_t field, const TTSResultDisplay& display);

class TTSResults {
 public:
  // Either may be null: without a case no element is found, without a solution the display
  // options are the defaults.
  TTSResults(TPowerSystem* ownerCase, TTSSolution* solution);
  ~TTSResults();
  TTSResults(const TTSResults&) = delete;
  TTSResults& operator=(const TTSResults&) = delete;

  // The first results block of a run; null with the reason when the block is damaged.
  static std::unique_ptr<TTSResults> CreateFromEngine(TKyStream& stream, TPowerSystem* ownerCase,
                                                      TTSSolution* solution, std::string& errorText);
  // The case file's stored-results block (no leading byte or version): the object sections of
  // AC and DC lines from version 217, of areas and zones above 224, events from 228.
  static std::unique_ptr<TTSResults> CreateFromCase(TKyStream& stream, int version, TPowerSystem* ownerCase,
                                                    TTSSolution* solution, std::string& errorText);
  // A results file (one results stream, objects included); null with the reason.
  static std::unique_ptr<TTSResults> LoadFromFile(const std::string& fileName, TPowerSystem* ownerCase,
                                                  TTSSolution* solution, std::string& errorText);

  // A later block of the same run: its time points and events go after those held; the
  // columns stay. False with the reason (and nothing changed) when the block is damaged.
  bool AppendBlock(TKyStream& stream, std::string& errorText);
  // The event count before the last AppendBlock (events from there on are new).
  int FirstNewEvent() const { return firstNewEvent_; }

  bool WriteToCaseStream(TKyStream& stream, int version) const;
  // The results stream with every object section (the form of a results file).
  bool WriteToResultStream(TKyStream& stream) const;
  // Writes the results file through a temporary file; false with the reason.
  bool SaveToFile(const std::string& fileName, std::string& errorText) const;

  // Frees every event, time point and result object; the column index stays.
  void Clear();
  // An element of the case is about to be freed: the result objects, columns and events
  // that name it keep their keys and no longer point at it.
  void ElementDeleted(const TKyObject* element);
  bool IsEmpty() const { return timePoints_.empty() && events_.empty(); }

  int EventCount() const { return static_cast<int>(events_.size()); }
  // 1-based; null outside.
  const TTSTimePointResultEvent* Event(int index) const;
  int TimePointCount() const { return static_cast<int>(timePoints_.size()); }
  const TTSTimePointResult* TimePoint(int index) const;
  const std::vector<TTSTimePointResult>& TimePoints() const { return timePoints_; }

  const std::vector<std::unique_ptr<TTSResultObject>>& Objects(TTSResultKind kind) const {
    return objects_[static_cast<std::size_t>(kind)];
  }
  // The first result object of the element, null when none.
  const TTSResultObject* FindResultObject(const TKyObject* element) const;

  // The column index: column c (1-based) describes value position c.
  int ColumnCount() const { return static_cast<int>(columnFields_.size()); }
  TKyObject* ColumnElement(int column) const;
  std::uint16_t ColumnField(int column) const;
  std::uint16_t ColumnLocation(int column) const;
  // The kind of the object a column belongs to.
  TTSResultKind ColumnKind(int column) const;

  // A stored value as shown with the display options.
  double DisplayValue(int timePoint, int column, const TTSResultDisplay& display) const;
  // The display options of the solution (defaults without one), the case's frequency and
  // the display power base.
  TTSResultDisplay DisplayOptions() const;

  // ---- Inspection, for tests and diagnostics ----
  // The stored values of a column at every time point, and the times in seconds.
  std::vector<double> TimesSeconds() const;
  std::vector<double> ColumnValues(int column) const;
  // A column on another time grid (seconds, ascending): linear between the stored points, the
  // first of several points stored at a time (the value just before an event there), the
  // first and last values held before and after the run; empty without time points.
  std::vector<double> ColumnOnTimeGrid(int column, const std::vector<double>& seconds) const;

  const TTSResultsHeader& Header() const { return header_; }
  // The map-system block of the last results read (bus and generator extremes), byte for
  // byte; empty when none was read.
  const std::vector<std::uint8_t>& MapSystemBlock() const { return mapSystem_; }
  // The block the store writes with its header (the map's saved summaries in place of the
  // engine's message).
  void SetMapSystemBlock(std::vector<std::uint8_t> block) { mapSystem_ = std::move(block); }
  double MaxAngleDifferenceDegrees() const { return header_.MaxAngleDifference * 57.29577951308232; }
  double TimeOfMaxAngleDifference() const { return MinuteMicrosToSeconds(header_.MaxAngleTime); }

  // Logs the events from the 1-based index First on by the option: 0 every event, 1 only
  // the errors, 2 and above none. Each line is the event's text.
  void LogEvents(int first, std::uint8_t option, const std::function<void(const std::string&)>& log) const;
  // "Time: " + the seconds (3 decimals, width 9) + " Event: " + the description, and the
  // element's description when it is known.
  static std::string EventText(const TTSTimePointResultEvent& event);
  // The model type a user reads for a model name the engine writes: its bus object's name
  // ("TXBusObject", which result files keep) is "Bus"; other names are shown as they are.
  static std::string ModelTypeText(const std::string& modelName);

 private:
  struct TBlock;
  bool ReadBlock(TKyStream& stream, bool withVersion, int caseVersion, bool appending, TBlock& block,
                 std::string& errorText) const;
  void Take(TBlock& block, bool withObjects);
  void WriteObjects(TKyStream& stream, int caseVersion) const;
  void WritePointsAndEvents(TKyStream& stream, bool withEvents) const;
  void WriteHeader(TKyStream& stream) const;

  TPowerSystem* case_;
  TTSSolution* solution_;
  TTSResultsHeader header_;
  std::vector<std::uint8_t> mapSystem_;
  std::array<std::vector<std::unique_ptr<TTSResultObject>>, KyTSResultKindCount> objects_;
  std::vector<TTSTimePointResult> timePoints_;
  std::vector<TTSTimePointResultEvent> events_;
  std::vector<TKyObject*> columnElements_;
  std::vector<std::uint16_t> columnFields_;
  std::vector<std::uint16_t> columnLocations_;
  std::vector<TTSResultKind> columnKinds_;
  int firstNewEvent_ = 0;
  // Where each element stands (its result objects, columns and events), made at the first
  // deletion after the store changed, so that deleting many elements does not scan the whole
  // store for each.
  struct TElementPlaces {
    std::vector<TTSResultObject*> Objects;
    std::vector<std::size_t> Columns;
    std::vector<std::size_t> Events;
  };
  std::unordered_map<const TKyObject*, TElementPlaces> places_;
  bool placesValid_ = false;
  void IndexPlaces();
};

}  // namespace ky
