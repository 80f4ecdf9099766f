// The event script reader (see EventScript.h).
#include "analysis/simulation/EventScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include "analysis/simulation/CaseEventExecutor.h"
#include "analysis/simulation/SimulationEvents.h"
#include "files/CaseInitialScript.h"
#include "plots/events/CaseEventShell.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "network/events/TimedEvent.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Turns script text into timed events linked into a case's chain, and runs the due ones for a
// case's initial script. ReadEventScript cuts the text into lines, SplitFields cuts a line into
// fields, and ReadEventLine checks them through a TLineReader before it creates the event; an
// INSERT branches off to ReadInsertEvent. A line that fails adds one error text and reading goes
// on with the next. The chain passed in is the shared state: events read before an error stay
// linked in it.
constexpr std::uint8_t K(std::string_view keyword) { return EventKindCode(keyword); }
constexpr std::uint8_t A(std::string_view keyword) { return EventActionCode(keyword); }

// What names the element of a kind, between the kind and the action keyword.
enum class TLayout { Bus, BusAndID, Branch, Area, TwoAreas, Transaction, Nothing, File, Window, NotRead };

// Decides which fields ReadEventLine expects between kind and action. A kind without a case here
// gives NotRead and is refused, so a new kind needs a case before scripts can use it.
TLayout LayoutOf(std::uint8_t kind) {
  switch (kind) {
    case K("BUS"): case K("CAP"): case K("WRBUS"): case K("WRCAP"): case K("POUT"): return TLayout::Bus;
    case K("LOAD"): case K("SWITCHEDSHUNT"): case K("GEN"): case K("WRSWITCHEDSHUNT"): case K("WRGEN"):
    case K("WRLOAD"): return TLayout::BusAndID;
    case K("BRANCH"): case K("TRANSFORMER"): case K("WRBRANCH"): case K("WRTRANSFORMER"): return TLayout::Branch;
    case K("AREA"): case K("WRAREA"): return TLayout::Area;
    case K("PTDF"): return TLayout::TwoAreas;
    case K("TRANSACTION"): return TLayout::Transaction;
    case K("SIMULATION"): case K("SOLVE"): case K("DYNAMICS"): return TLayout::Nothing;
    case K("WRCASE"): return TLayout::File;
    case K("WINDOW"): return TLayout::Window;
    default: return TLayout::NotRead;
  }
}

struct TToken {
  std::string Text;
  bool Quoted = false;
};

// Blank-separated fields; a field in double quotes may hold blanks. False for a quote left open.
bool SplitFields(std::string_view line, std::vector<TToken>& out) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Blanks at the end of the line stop here, so they don't add an empty field.
    if (i >= line.size()) break;
    TToken token;
    // A quote opens a quoted field only at the field's start; inside a bare field, as in ab"c, it
    // is an ordinary character. The field ends at the next quote, with no escape for a quote
    // inside it. The two quotes alone give an empty field, and text right after the closing quote
    // starts a new field.
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      token.Text = std::string(line.substr(i + 1, close - i - 1));
      token.Quoted = true;
      i = close + 1;
    } else {
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      token.Text = std::string(line.substr(start, i - start));
    }
    out.push_back(std::move(token));
  }
  return true;
}

// Seconds, or h:mm:ss (the seconds may have decimals).
std::optional<long double> ParseEventTime(std::string_view text) {
  long double total = 0;
  int parts = 0;
  std::size_t start = 0;
  // Each further part multiplies the sum so far by 60: 1:02:30.5 goes 1, 62, 3750.5 seconds. Two
  // parts are therefore minutes and seconds (5:30 is 330), and a part may exceed 59 (90:00 is
  // 5400).
  while (true) {
    const std::size_t colon = text.find(':', start);
    const std::string_view part = text.substr(start, colon == std::string_view::npos ? colon : colon - start);
    const std::optional<double> v = StrictRealText(part);
    // Negative parts and a fourth part are refused, so a script event's time is never below 0.
    if (!v || *v < 0 || ++parts > 3) return std::nullopt;
    total = total * 60 + *v;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return total;
}

// Reads the fields of one line by zero-based position. The readers return false once Fail has
// stored the message, so calls can be joined with || and the first failure is the one reported.
// The reader keeps a view of the file name and a reference to the fields; both must outlive it.
class TLineReader {
 public:
  TLineReader(std::string_view fileName, int lineNumber, const std::vector<TToken>& fields)
      : file_(fileName), line_(lineNumber), fields_(fields) {}

  std::string Error;

  // Returns false in all cases, so a caller can report and leave with a single return statement.
  bool Fail(int field, std::string_view name, const std::string& what) {
    Error = std::string(file_) + ", line " + std::to_string(line_) + ", " + FieldPositionName(field, name) + ": " +
            what;
    return false;
  }
  bool Has(int field) const { return field < static_cast<int>(fields_.size()); }
  // Has no bounds check: call it only for a field that Has has confirmed.
  const std::string& Text(int field) const { return fields_[static_cast<std::size_t>(field)].Text; }
  bool Int(int field, std::string_view name, std::int32_t& out) {
    if (!Has(field)) return Fail(field, name, "missing");
    const std::optional<std::int32_t> v = StrictIntText(Text(field));
    if (!v) return Fail(field, name, "\"" + Text(field) + "\" is not a whole number");
    out = *v;
    return true;
  }
  bool Real(int field, std::string_view name, float& out) {
    if (!Has(field)) return Fail(field, name, "missing");
    const std::optional<double> v = StrictRealText(Text(field));
    if (!v) return Fail(field, name, "\"" + Text(field) + "\" is not a number");
    // Checked before the cast because a double beyond the float range, such as 1e39, has no
    // defined conversion to float.
    if (std::fabs(*v) > std::numeric_limits<float>::max())
      return Fail(field, name, "\"" + Text(field) + "\" is out of range");
    out = static_cast<float>(*v);
    return true;
  }
  // A whole number within Low .. High.
  bool IntIn(int field, std::string_view name, std::int32_t low, std::int32_t high, std::int32_t& out) {
    // The number is stored before the range is tested, so after a failure the output may hold a
    // value outside the range.
    if (!Int(field, name, out)) return false;
    if (out < low || out > high)
      return Fail(field, name, std::to_string(out) + " is not " + std::to_string(low) + " to " + std::to_string(high));
    return true;
  }
  bool Word(int field, std::string_view name, std::string& out) {
    if (!Has(field)) return Fail(field, name, "missing");
    out = Text(field);
    return true;
  }

 private:
  std::string_view file_;
  int line_;
  const std::vector<TToken>& fields_;
};

// The fields after an INSERT: the new element's data (buses and generators, which the
// editing mode takes, switch to it first). False with the reader's error.
bool ReadInsertEvent(TLineReader& r, int f, int fieldCount, std::uint8_t kind, std::int32_t key1, std::int32_t key2,
                     const std::string& id, TEvent*& chain, long double time) {
  // Here f is the first field after the action. A bus INSERT has f = 4 and needs 10 fields: with 9
  // the error points at position 9, the first missing one, and with 12 at position 10, the first
  // one too many.
  const auto exactly = [&](int count, const char* what) {
    if (fieldCount == f + count) return true;
    return r.Fail(std::min(fieldCount, f + count), "value",
                  std::string("an INSERT of ") + what + " holds " + std::to_string(count) + " values after the action");
  };
  if (kind == K("BUS")) {
    std::string name;
    std::array<float, 3> values{};
    std::int32_t area = 0, zone = 0;
    if (!exactly(6, "a bus (name, nominal kV, voltage, angle, area, zone)") || !r.Word(f, "name", name) ||
        !r.Real(f + 1, "nominal kV", values[0]) || !r.Real(f + 2, "voltage", values[1]) ||
        !r.Real(f + 3, "angle", values[2]) || !r.IntIn(f + 4, "area", 1, 32767, area) ||
        !r.IntIn(f + 5, "zone", 1, 32767, zone))
      return false;
    // The narrowing casts lose nothing, since area and zone were held to 32767 above. The event is
    // created only after the last field has passed, so a refused line leaves no half-filled event
    // in the chain.
    auto* e = new TInsertBusEvent(time, key1, name, values,
                                  {static_cast<std::int16_t>(area), static_cast<std::int16_t>(zone)}, &chain, true);
    e->ModeRequirement = KyEventModeRunFirst;
    return true;
  }
  if (kind == K("GEN")) {
    // The event keeps MW, maximum and minimum MW, a place of its own, the voltage set point,
    // maximum and minimum Mvar, Mvar and the participation factor.
    std::array<float, 9> values{};
    std::int32_t regulated = 0, avr = 0;
    // Maps the script's order to the event's slots. Slot 3 is skipped and stays 0, so the fourth
    // value on the line, the voltage set point, goes to slot 4 and the eighth to slot 8.
    constexpr std::array<int, 8> kPlaces{0, 1, 2, 4, 5, 6, 7, 8};
    constexpr std::array<const char*, 8> kNames{"MW",   "maximum MW", "minimum MW", "voltage set point",
                                                "maximum Mvar", "minimum Mvar", "Mvar", "participation factor"};
    if (!exactly(10, "a generator (MW, maximum and minimum MW, voltage set point, maximum and minimum Mvar, Mvar, "
                     "participation factor, regulated bus, AVR)"))
      return false;
    for (std::size_t k = 0; k < kPlaces.size(); ++k)
      if (!r.Real(f + static_cast<int>(k), kNames[k], values[static_cast<std::size_t>(kPlaces[k])])) return false;
    // The upper limit is the largest value the type holds, so this check in effect refuses only
    // negative bus numbers.
    if (!r.IntIn(f + 8, "regulated bus", 0, std::numeric_limits<std::int32_t>::max(), regulated) ||
        !r.IntIn(f + 9, "AVR", 0, 1, avr))
      return false;
    auto* e = new TInsertGenEvent(time, key1, id, values, {regulated, avr}, &chain, true);
    e->ModeRequirement = KyEventModeRunFirst;
    return true;
  }
  // What is left is a branch: the caller lets only BUS, GEN and BRANCH through to this function.
  std::array<float, 8> values{};
  constexpr std::array<const char*, 8> kNames{"R", "X", "B", "rating A", "rating B", "rating C", "tap", "phase"};
  if (!exactly(8, "a branch (R, X, B, ratings A, B and C, tap, phase)")) return false;
  for (std::size_t k = 0; k < kNames.size(); ++k)
    if (!r.Real(f + static_cast<int>(k), kNames[k], values[k])) return false;
  new TInsertLineEvent(time, key1, key2, id, values, &chain, true);
  return true;
}

// One line read into an event in the chain; false with the reader's error.
bool ReadEventLine(TLineReader& r, int fieldCount, TPowerSystem& ps, TEvent*& chain, long double& time) {
  // Fields are read from left to right, and the event is made only after the last check, so a line
  // that fails leaves the chain as it was. The time is stored early and may be set even when the
  // result is false.
  if (!r.Has(0)) return r.Fail(0, "time", "missing");
  const std::optional<long double> t = ParseEventTime(r.Text(0));
  if (!t) return r.Fail(0, "time", "\"" + r.Text(0) + "\" is not a time in seconds or h:mm:ss");
  time = *t;
  std::string kindWord;
  if (!r.Word(1, "kind", kindWord)) return false;
  // Keywords match in upper or lower case, while error texts quote the word as it was written.
  const std::uint8_t kind = EventKindCode(AsciiUpperText(kindWord));
  const TLayout layout = LayoutOf(kind);
  // Tested before the layout, so that a misspelt word and a known kind that scripts don't support
  // get different messages.
  if (kind == 0) return r.Fail(1, "kind", "\"" + kindWord + "\" is not an event kind");
  if (layout == TLayout::NotRead) return r.Fail(1, "kind", kindWord + " events are not read from scripts");

  // The element's keys; whether the case has it is asked once the action is known (an
  // INSERT names an element still to come).
  constexpr int kKeys = 2;
  // f moves along the line while kKeys stays at the first key, so that later lookups can still
  // name the right field. In "10 BRANCH 1 2 1 OPEN" the keys are fields 2 to 4 and the action is
  // field 5.
  int f = kKeys;
  std::int32_t key1 = 0, key2 = 0, index = 0;
  std::string id, formName, windowName;
  TKyObject* element = nullptr;
  switch (layout) {
    case TLayout::Bus:
    case TLayout::BusAndID:
      if (!r.Int(f++, "bus", key1)) return false;
      if (layout == TLayout::BusAndID && !r.Word(f++, "ID", id)) return false;
      break;
    case TLayout::Branch:
      if (!r.Int(f, "from bus", key1) || !r.Int(f + 1, "to bus", key2) || !r.Word(f + 2, "circuit", id))
        return false;
      f += 3;
      break;
    case TLayout::Transaction:
      if (!r.Int(f, "from area", key1) || !r.Int(f + 1, "to area", key2) || !r.Word(f + 2, "ID", id)) return false;
      f += 3;
      break;
    case TLayout::Area:
    case TLayout::TwoAreas:
      if (!r.Int(f++, "area", key1)) return false;
      if (layout == TLayout::TwoAreas && !r.Int(f++, "second area", key2)) return false;
      break;
    case TLayout::Window:
      if (!r.Word(f, "window kind", formName) || !r.Word(f + 1, "window name", windowName)) return false;
      f += 2;
      break;
    // Kinds without an element have their action right after the kind. So does a file event, whose
    // file name comes after the action.
    default: break;
  }

  std::string actionWord;
  if (!r.Word(f, "action", actionWord)) return false;
  const std::uint8_t action = EventActionCode(AsciiUpperText(actionWord));
  if (action == 0) return r.Fail(f, "action", "\"" + actionWord + "\" is not an event action");
  // From here on f is the first field after the action, and f - 1 names the action in errors.
  ++f;
  if (action == A("INSERT")) {
    if (kind != K("BUS") && kind != K("GEN") && kind != K("BRANCH"))
      return r.Fail(f - 1, "action", "INSERT is read for BUS, GEN and BRANCH events");
    // An INSERT leaves before the case lookups, so its bus numbers and ID are passed on as read,
    // without a check against the case.
    return ReadInsertEvent(r, f, fieldCount, kind, key1, key2, id, chain, time);
  }
  // Buses and areas are handed to the event as a table index, branches and transactions as an
  // object pointer; the one not used stays 0 or null. For a kind with a bus and an ID only the bus
  // is looked up here, so an unknown ID doesn't fail the line.
  switch (layout) {
    case TLayout::Bus:
    case TLayout::BusAndID: {
      const TBus* bus = ps.GetBusByNumber(key1);
      if (!bus) return r.Fail(kKeys, "bus", "the case has no bus " + std::to_string(key1));
      index = bus->GetTableIndex();
      break;
    }
    case TLayout::Branch: {
      TTRLine* branch = ps.FindBranch(key1, key2, id);
      if (!branch)
        return r.Fail(kKeys, "from bus", "the case has no branch " + std::to_string(key1) + " - " +
                                             std::to_string(key2) + " circuit " + id);
      element = branch;
      break;
    }
    case TLayout::Transaction: {
      TStudyTrans* transaction = ps.FindStudyTransactionByNumbers(key1, key2, id);
      if (!transaction)
        return r.Fail(kKeys, "from area", "the case has no transaction from area " + std::to_string(key1) +
                                              " to area " + std::to_string(key2) + " ID " + id);
      element = transaction;
      break;
    }
    case TLayout::Area:
    case TLayout::TwoAreas:
      index = ps.FindAreaIndex(key1);
      if (!ps.GetArea(index)) return r.Fail(kKeys, "area", "the case has no area " + std::to_string(key1));
      // The second area is only checked to exist. The event gets it as the number in key2, while
      // index belongs to the first area.
      if (layout == TLayout::TwoAreas && !ps.GetAreaByNumber(key2))
        return r.Fail(kKeys + 1, "second area", "the case has no area " + std::to_string(key2));
      break;
    default: break;
  }
  if (kind == K("TRANSACTION") && action != A("MW") && action != A("MWLIMITS") && action != A("OPEN") &&
      action != A("CLOSE") && action != A("STATUS"))
    return r.Fail(f - 1, "action", "TRANSACTION events are MW, MWLIMITS, OPEN, CLOSE or STATUS");
  if (kind == K("POUT") && action != A("PFLIST")) return r.Fail(f - 1, "action", "POUT events are PFLIST");
  if (kind == K("TRANSACTION")) {
    // Transactions need an exact count: two values for MWLIMITS, one for MW or STATUS, none for
    // OPEN and CLOSE. Other kinds may leave values out, and those stay 0.
    const int wanted = action == A("MWLIMITS") ? 2 : action == A("MW") || action == A("STATUS") ? 1 : 0;
    if (fieldCount - f != wanted)
      return r.Fail(std::min(fieldCount, f + wanted), "value",
                    "a TRANSACTION " + std::string(EventActionKeyword(action)) + " event holds " +
                        std::to_string(wanted) + (wanted == 1 ? " value" : " values"));
  }

  std::string fileName, viewName;
  if (layout == TLayout::File) {
    if (!r.Word(f, "file name", fileName)) return false;
    if (fileName.size() > 255) return r.Fail(f, "file name", "longer than 255 characters");
    ++f;
  }
  if (layout == TLayout::Window && action == A("VIEW")) {
    if (!r.Word(f, "view name", viewName)) return false;
    ++f;
  }
  float values[4] = {0, 0, 0, 0};
  // Can't be negative, since each field passed so far was confirmed to exist.
  const int valueCount = fieldCount - f;
  if (valueCount > 4) return r.Fail(f + 4, "value 5", "an event holds at most 4 values");
  for (int v = 0; v < valueCount; ++v)
    if (!r.Real(f + v, "value " + std::to_string(v + 1), values[v])) return false;

  TEvent* made = nullptr;
  if (layout == TLayout::File) {
    made = new TFileEvent(kind, action, time, fileName, &chain, true);
  } else if (layout == TLayout::Window) {
    auto* e = new TFormEvent(kind, 0, 0, 0, {}, nullptr, time, action, values[0], values[1], &chain, true);
    e->FormName = formName;
    e->Text = UTF8ToWide(windowName);
    e->ViewName = UTF8ToWide(viewName);
    // The same values land in different members by action: OPEN 10 20 50 40 sets left 10, top 20,
    // width 50 and height 40, while RESIZE 50 40 sets only width and height.
    if (action == A("MOVE") || action == A("OPEN")) {
      e->LeftPercent = values[0];
      e->TopPercent = values[1];
    }
    if (action == A("OPEN")) {
      e->WidthPercent = values[2];
      e->HeightPercent = values[3];
    }
    if (action == A("RESIZE")) {
      e->WidthPercent = values[0];
      e->HeightPercent = values[1];
    }
    // Animated actions end at the last value's time; axis scaling takes the intervals.
    if (action == A("PAN")) e->EndTime = valueCount >= 3 ? values[2] : time;
    // The end time is an absolute time in seconds, not a duration, and its place depends on the
    // action: third value for PAN, second for ZOOM, first for VIEW. Without it the end equals the
    // start time.
    if (action == A("ZOOM")) e->EndTime = valueCount >= 2 ? values[1] : time;
    if (action == A("VIEW")) e->EndTime = valueCount >= 1 ? values[0] : time;
    if (action == A("XAXISSCALE") || action == A("YAXISSCALE")) e->Value3 = valueCount >= 3 ? values[2] : -1;
    made = e;
  } else if (valueCount > 2) {
    // A plain TEvent is built with two values, so a third or fourth needs TEvent4. With three
    // values the fourth stays 0.
    auto* e = new TEvent4(kind, index, key1, key2, id, element, time, action, values[0], values[1], &chain, true);
    e->Value3 = values[2];
    e->Value4 = values[3];
    made = e;
  } else {
    made = new TEvent(kind, index, key1, key2, id, element, time, action, values[0], values[1], &chain, true);
  }
  // Deleting an element needs the edit mode, as the events of the editors do.
  if (action == A("DELETE")) made->ModeRequirement = KyEventModeRunFirst;
  return true;
}

}  // namespace

TEventScriptRead ReadEventScript(std::string_view text, std::string_view fileName, TPowerSystem& ps, TEvent*& chain,
                                 long double now) {
  TEventScriptRead read;
  std::size_t start = 0;
  int lineNumber = 0;
  bool inStartupSection = false;
  while (start < text.size()) {
    // A last line without a line break is still read, as its end is then the end of the text.
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Moved on before any check, so that each continue below goes to the next line instead of
    // repeating this one.
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = TrimBlankView(line);
    if (trimmed.empty() || trimmed.starts_with("//") || trimmed.starts_with('#')) continue;
    // A project's start-up section names the files to open; the project opener reads it.
    const std::string firstWord = AsciiUpperText(trimmed.substr(0, trimmed.find_first_of(" \t")));
    // The INITIALIZATION and END lines are skipped along with what lies between them. Without an
    // END the rest of the script is skipped, and no error is added.
    if (inStartupSection || firstWord == "INITIALIZATION") {
      inStartupSection = firstWord != "END";
      continue;
    }
    const std::string where = std::string(fileName) + ", line " + std::to_string(lineNumber);
    // Measures the line with its outer blanks, not the trimmed text.
    if (line.size() > KyEventScriptMaxLineLength) {
      read.Errors.push_back(where + ": longer than " + std::to_string(KyEventScriptMaxLineLength) + " characters");
      continue;
    }
    // Only events that were read count towards the limit, and comments or blank lines after the
    // last allowed event don't raise the error. Reading stops here, so this message appears at
    // most once.
    if (read.Events >= KyEventScriptMaxEvents) {
      read.Errors.push_back(where + ": the script holds more than " + std::to_string(KyEventScriptMaxEvents) +
                            " events; the rest is not read");
      break;
    }
    std::vector<TToken> fields;
    if (!SplitFields(trimmed, fields)) {
      read.Errors.push_back(where + ": a quote is not closed");
      continue;
    }
    TLineReader reader(fileName, lineNumber, fields);
    long double time = 0;
    if (!ReadEventLine(reader, static_cast<int>(fields.size()), ps, chain, time)) {
      read.Errors.push_back(reader.Error);
      continue;
    }
    ++read.Events;
    // With now = 0 only events at time 0 count as due.
    if (time <= now) ++read.EventsDueNow;
  }
  return read;
}

TEventScriptRead ReadEventScriptFile(const std::string& fileName, TPowerSystem& ps, TEvent*& chain,
                                     long double now) {
  // With an error code, a missing file or a directory ends in an error text instead of an
  // exception.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
  TEventScriptRead refused;
  if (ec || !std::filesystem::is_regular_file(fileName, ec)) {
    refused.Errors.push_back(fileName + ": the file cannot be read");
    return refused;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
  // exactly the limit is still read.
  if (size > KyEventScriptMaxFileSize) {
    refused.Errors.push_back(fileName + ": larger than " + std::to_string(KyEventScriptMaxFileSize >> 20) +
                             " MiB, not read");
    return refused;
  }
  // Binary mode keeps the byte count equal to the file size. In text mode Windows shortens CR LF
  // pairs, and the read of the full size would then fail.
  std::ifstream in(fileName, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
    refused.Errors.push_back(fileName + ": the file cannot be read");
    return refused;
  }
  // Left in place, the mark would become part of the first field and spoil its time.
  DropByteOrderMark(text);
  return ReadEventScript(text, fileName, ps, chain, now);
}

void LogEventScriptRead(const TEventScriptRead& read, std::string_view fileName) {
  constexpr std::size_t kShown = 20;
  for (std::size_t k = 0; k < read.Errors.size() && k < kShown; ++k)
    AddMessageToLog(UTF8ToWide("Event script: " + read.Errors[k]), false);
  // With 25 errors, 20 are logged one by one and this line reports the other 5.
  if (read.Errors.size() > kShown)
    AddMessageToLog(UTF8ToWide("Event script: " + std::to_string(read.Errors.size() - kShown) +
                               " further lines left out"),
                    false);
  // Only the event count is tested, so a script of nothing but comments gets this message as well.
  if (read.Events == 0)
    AddMessageToLog(UTF8ToWide("Script file " + std::string(fileName) + " has no valid events"), true);
}

TDueEventRun RunInitialEventScript(TPowerSystem& ps, const std::string& text) {
  constexpr std::string_view kName = "the case's initial script";
  const TEventScriptRead read = ReadEventScript(text, kName, ps, ps.EventChain(), 0);
  LogEventScriptRead(read, kName);
  // Later events are already linked into the chain at this point and stay there; only the run is
  // skipped.
  if (read.EventsDueNow == 0) return {};
  // The executor keeps a reference to this local shell, so it must not be stored beyond this call.
  // The null state means that an UNEXPECTEDEVENTS event has no run state to update here.
  ICaseEventShell shell;
  return RunDueEvents(ps.EventChain(), true, false, 0, MakeCaseEventExecutor(ps, shell, nullptr), &ps);
}

void RegisterSimulationInitialScript() {
  SetInitialScriptHandler([](TPowerSystem& ps, const std::string& text) { RunInitialEventScript(ps, text); });
}

}  // namespace ky
