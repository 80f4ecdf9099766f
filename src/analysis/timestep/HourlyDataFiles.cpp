/*
 * Reads hourly tie flows, loads and generator outputs from three text layouts into the time points
 * of a case, dividing the values by GetSBase(). Each public function hands its reader to
 * CheckThenRead, which runs it twice over the same text: first to look for fields that are not
 * numbers, then to store. The two runs differ only in the Apply flag of TTimeDataRead, so a reader
 * has to guard every change to the case with it. TPointMaker finds or creates the points, and a
 * storing run ends by rebuilding the list's input unions.
 */
#include "analysis/timestep/HourlyDataFiles.h"

#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "analysis/timestep/TieFlowMatching.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "network/schedules/TimeSchedule.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/interfaces/Interface.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace hourly_files {

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// The reading of one file: its name, the line and record kind in hand, and the first number
// field that was none. A read that only checks (Apply false) changes nothing.
struct TTimeDataRead {
  bool Apply = true;
  std::string Name;
  int Line = 0;
  std::string Record;
  // Only the first problem is kept. After it, fields go on reading as 0, which may end sections
  // early, so later findings would mislead.
  std::string Error;

  // A number field's text: 0 when blank; a text that is no number notes the error.
  double Number(std::string_view text, const std::string& field) {
    // The caller cannot tell a blank from a bad text by the result, since both give 0; only Error
    // shows the difference.
    if (IsBlankFieldText(text)) return 0;
    if (const std::optional<double> value = StrictRealText(text)) return *value;
    if (Error.empty()) Error = NotANumberText({Name, Line, Record, field}, text);
    return 0;
  }
  // A whole-number field's text (bus numbers, hours, dates): 0 when blank; a text that is no
  // number, or a number that is not whole or beyond 32 bits, notes the error.
  std::int32_t Whole(std::string_view text, const std::string& field) {
    if (IsBlankFieldText(text)) return 0;
    if (const std::optional<std::int32_t> value = StrictIntText(text)) return *value;
    // The second test only picks the wording: 1.5 is a number but not a whole one, while abc is no
    // number at all.
    if (Error.empty())
      Error = StrictRealText(text) ? FieldValueProblemText({Name, Line, Record, field}, text,
                                                           "is not a whole number of at most 32 bits")
                                   : NotANumberText({Name, Line, Record, field}, text);
    return 0;
  }
};

// A cursor over one line: number tokens end at one separator, IDs are two characters.
class TLine {
 public:
  // The cursor keeps a view of the text and a reference to the read, so both must outlive it.
  TLine(std::string_view text, TTimeDataRead& read) : s_(text), read_(read) {}
  bool AtEnd() const { return pos_ >= s_.size(); }
  // The text up to the next separator (consumed with it), as a number; 0 when empty. A
  // text that is no number is noted in the read.
  double Number() { return read_.Number(Token(), FieldPositionName(field_++)); }
  // Past the end of the line the token is empty, so missing trailing fields read as 0 and are no
  // error.
  std::int32_t Integer() { return read_.Whole(Token(), FieldPositionName(field_++)); }
  // An ID after leading blanks and tabs: a comma gives Default; a quote opens a quoted ID
  // (its first two characters count); otherwise the next two characters.
  std::string Id(const std::string& fallback) {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    if (pos_ >= s_.size()) return fallback;
    if (s_[pos_] == ',') {
      ++pos_;
      return fallback;
    }
    std::string id;
    // Inside quotes the whole text is consumed but only two characters are kept: 'ABC' gives AB. A
    // missing closing quote takes the rest of the line.
    if (s_[pos_] == '\'' || s_[pos_] == '"') {
      const char quote = s_[pos_++];
      const std::size_t start = pos_;
      while (pos_ < s_.size() && s_[pos_] != quote) ++pos_;
      id = std::string(s_.substr(start, pos_ - start)).substr(0, 2);
      if (pos_ < s_.size()) ++pos_;
    } else {
      id = std::string(s_.substr(pos_, 2));
      pos_ = std::min(s_.size(), pos_ + 2);
    }
    // One separator after the ID belongs to it. Without this step, in "1 ,50" the ID "1 " would be
    // followed by an empty number field and 50 would land one field too late.
    if (pos_ < s_.size() && IsSeparator(s_[pos_])) ++pos_;
    ++field_;
    return id;
  }

 private:
  std::string_view Token() {
    // Exactly one separator is consumed, so neighbouring separators enclose an empty field:
    // "10,,20" reads as 10, 0, 20, and two blanks in a row do the same.
    const std::size_t start = pos_;
    while (pos_ < s_.size() && !IsSeparator(s_[pos_])) ++pos_;
    const std::string_view token = s_.substr(start, pos_ - start);
    if (pos_ < s_.size()) ++pos_;
    return token;
  }
  std::string_view s_;
  std::size_t pos_ = 0;
  int field_ = 0;
  TTimeDataRead& read_;
};

std::string TrimmedId(const std::string& id) { return TrimCopy(id); }

// A circuit is right-aligned: one character, or a blank second one, gives blank + first.
std::string Circuit(std::string id) {
  // The alignment does not survive the final trim: "1", "1 " and " 1" all come back as "1", which
  // is the form handed to FindBranch.
  if (id.size() == 1 || (id.size() == 2 && id[1] == ' ')) id = std::string(" ") + id[0];
  return TrimCopy(id);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed, so the carriage return of a Windows line end is taken
    // off here. Blank lines are kept, which keeps the line numbers in messages right.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The points of a file: existing ones take the file's data; the user hears of them once.
class TPointMaker {
 public:
  explicit TPointMaker(TKyOPFTimePointList& list) : list_(list) {}
  // The message is written when the maker is destroyed, so the readers choose the moment by
  // resetting it.
  ~TPointMaker() {
    if (existing_ > 0)
      AddMessageToLog(UTF8ToWide(std::to_string(existing_)) +
                          u" time points of the file existed already; the file's data was added to them.",
                      false);
  }
  TKyOPFTimePoint& At(double time) {
    int index = 0;
    // Times are a date plus a fraction such as 7/24, which need not compare equal bit for bit, so
    // points are matched within a tolerance.
    if (TKyOPFTimePoint* p = list_.FindTimePoint(KyTimeMatchTolerance, time, index)) {
      // A point counts at its first meeting only. One made by this file is already in seen_, so
      // meeting it again in a later row does not count it as existing.
      if (seen_.insert(p).second && !made_.count(p)) ++existing_;
      return *p;
    }
    bool added = false;
    TKyOPFTimePoint* p = list_.AddTimePoint(time, added);
    made_.insert(p);
    seen_.insert(p);
    return *p;
  }

 private:
  TKyOPFTimePointList& list_;
  std::set<TKyOPFTimePoint*> seen_;
  std::set<TKyOPFTimePoint*> made_;
  int existing_ = 0;
};

void AddControl(TKyOPFTimePointList& list, TGen* gen) {
  // Callers pass the result of a lookup directly; a generator that was not found is passed over
  // without a message.
  if (!gen) return;
  list.FlowControls().AddGenControl(*gen);
  list.Track(gen);
}

// CSV cells: up to a comma or tab, quotes with ' or " removed, trimmed, upper-cased.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t i = 0;
  // The test is <= so that a trailing separator yields a last empty cell: "A,B," gives three
  // cells. An empty line gives one empty cell, so the result always has at least one.
  while (i <= line.size()) {
    std::string cell;
    while (i < line.size() && (line[i] == ' ')) ++i;
    // A separator inside quotes belongs to the cell, and anything between the closing quote and
    // the next separator is dropped: "A,B"x,C gives the cells A,B and C.
    if (i < line.size() && (line[i] == '"' || line[i] == '\'')) {
      const char q = line[i++];
      while (i < line.size() && line[i] != q) cell += line[i++];
      if (i < line.size()) ++i;
      while (i < line.size() && line[i] != ',' && line[i] != '\t') ++i;
    } else {
      while (i < line.size() && line[i] != ',' && line[i] != '\t') cell += line[i++];
    }
    // Upper-casing lets keywords match however the file writes them; names taken from cells reach
    // the lookups in upper case too.
    cells.push_back(AsciiUpperText(TrimCopy(cell)));
    if (i >= line.size()) break;
    ++i;
  }
  return cells;
}

// A CSV date: leading characters dropped until a digit 1 to 9, then the short date.
std::optional<double> CSVDate(std::string cell) {
  std::size_t k = 0;
  while (k < cell.size() && !(cell[k] >= '1' && cell[k] <= '9')) ++k;
  // "01/05/2024" is parsed as "1/05/2024". A cell without such a digit leaves an empty text;
  // substr accepts k equal to the size, so this does not throw.
  const std::optional<TDateTime> d = ParseDateTimeText(cell.substr(k));
  if (!d || *d <= 0) return std::nullopt;
  return static_cast<double>(*d);
}

// The hourly file read once: with Apply false nothing of the case changes.
void ReadHourly(const std::string& text, TPowerSystem& ps, TTimeDataRead& r) {
  const std::vector<std::string> lines = Lines(text);
  std::size_t n = 0;
  // Each line taken also records its number and record kind for messages. n has already moved on
  // by then, so the number counts from 1. The views point into lines, which must stay unchanged
  // while reading.
  const auto next = [&](std::string_view& line, const char* record) {
    if (n >= lines.size()) return false;
    line = lines[n++];
    r.Line = static_cast<int>(n);
    r.Record = record;
    return true;
  };
  const double base = GetSBase();
  std::string_view line;
  if (!next(line, "header")) return;
  {
    TLine header(line, r);
    // The first number is read only to check it and step past it. A second number of 0 deletes the
    // present time points, and a header that leaves it out reads as 0 too.
    header.Integer();
    if (header.Integer() == 0 && r.Apply) TKyOPFTimePointList::DeleteAllTimePoints(ps);
  }
  // The list is fetched after the possible deletion, so the reference is to the list the case has
  // now.
  TKyOPFTimePointList& list = KyCaseTimePoints(ps);
  std::optional<TPointMaker> points;
  // In the checking run points stays empty, so it may be used only under r.Apply.
  if (r.Apply) points.emplace(list);
  // Control generators.
  while (next(line, "control generator")) {
    TLine l(line, r);
    const int bus = l.Integer();
    // Zero ends the section and a negative number skips the line; the other sections follow the
    // same rule. A blank line reads as 0 and therefore ends a section as well.
    if (bus == 0) break;
    if (bus < 0) continue;
    const std::string id = TrimmedId(l.Id("1 "));
    if (r.Apply) AddControl(list, ps.GetGenByBusAndID(bus, id));
  }
  // Blocks.
  while (next(line, "block")) {
    TLine h(line, r);
    const int month = h.Integer();
    if (month == 0) break;
    if (month < 0) continue;
    const int day = h.Integer();
    const int year = h.Integer();
    const int first = h.Integer();
    const int last = h.Integer();
    const std::optional<TDateTime> date = TryEncodeDate(year, month, day);
    // Hours outside 0..23 are outside the format: such a block is read and dropped.
    const bool valid = date && first >= 0 && last <= 23 && first <= last;
    const int hours = valid ? last - first + 1 : 0;
    // One point per hour, in step with the value columns: at[k] belongs to hour first + k. It
    // stays empty in the checking run, so indexing it needs r.Apply.
    std::vector<TKyOPFTimePoint*> at;
    if (r.Apply)
      for (int k = 0; k < hours; ++k) at.push_back(&points->At(static_cast<double>(*date) + (first + k) / 24.0));
    // Tie flows.
    while (next(line, "tie flow")) {
      TLine l(line, r);
      const int from = l.Integer();
      if (from == 0) break;
      if (from < 0) continue;
      const int to = l.Integer();
      const std::string circuit = Circuit(l.Id(" 1"));
      TTRLine* branch = ps.FindBranch(from, to, circuit);
      for (int k = 0; k < hours; ++k) {
        // The value is read before asking whether the branch exists, so the checking run tests
        // every hour's field, including those of unknown branches.
        const double mw = l.Number();
        if (branch && r.Apply)
          at[static_cast<std::size_t>(k)]->TieFlows.AddWithSecondObject(branch, ps.GetBusByNumber(from), true, 0,
                                                                         true, static_cast<float>(mw / base));
      }
    }
    // Loads.
    while (next(line, "load")) {
      TLine l(line, r);
      const int bus = l.Integer();
      if (bus == 0) break;
      if (bus < 0) continue;
      const std::string id = TrimmedId(l.Id("1 "));
      TKyObject* load = ps.GetLoadByBusAndID(bus, id);
      // When no load has the given ID, the bus's first load in service takes the data; if there is
      // none, the values are read and not stored.
      if (!load)
        if (TBus* b = ps.GetBusByNumber(bus)) load = b->FirstInServiceLoad();
      for (int k = 0; k < hours; ++k) {
        // The file gives two numbers per hour, MW then Mvar, while AddTwoSingles is passed the
        // Mvar value first. Hour k therefore uses the pair at positions 2k and 2k + 1 after the
        // ID.
        const double mw = l.Number();
        const double mvar = l.Number();
        if (load && r.Apply)
          at[static_cast<std::size_t>(k)]->Loads.AddTwoSingles(load, true, static_cast<float>(mvar / base),
                                                               static_cast<float>(mw / base));
      }
    }
    // Generators.
    while (next(line, "generator")) {
      TLine l(line, r);
      const int bus = l.Integer();
      if (bus == 0) break;
      if (bus < 0) continue;
      // Unlike loads, generators have no fallback: values for an unknown ID are checked and then
      // left out.
      TKyObject* gen = ps.GetGenByBusAndID(bus, TrimmedId(l.Id("1 ")));
      for (int k = 0; k < hours; ++k) {
        const double mw = l.Number();
        if (gen && r.Apply) at[static_cast<std::size_t>(k)]->GenOutputs.AddSingle(gen, true, static_cast<float>(mw / base));
      }
    }
    // The points are handed to the list once all three sections of the block have filled them.
    for (TKyOPFTimePoint* p : at) list.TrackPoint(*p);
  }
  points.reset();
  if (r.Apply) list.RebuildInputUnions();
}

void ReadCSV(const std::string& text, TPowerSystem& ps, TTimeDataRead& r) {
  const std::vector<std::string> lines = Lines(text);
  const double base = GetSBase();
  // A pointer and not a reference, because CLEAR makes the reader fetch the list anew.
  TKyOPFTimePointList* list = &KyCaseTimePoints(ps);
  std::unique_ptr<TPointMaker> points;
  if (r.Apply) points = std::make_unique<TPointMaker>(*list);
  const auto cellNumber = [&](std::string_view cell, std::size_t column) {
    return r.Number(cell, "column " + std::to_string(column + 1));
  };
  const auto cellWhole = [&](std::string_view cell, std::size_t column) {
    return r.Whole(cell, "column " + std::to_string(column + 1));
  };
  // Date, hour and the time; none for a line to skip.
  const auto timeOf = [&](const std::vector<std::string>& c) -> std::optional<double> {
    if (c.size() < 2) return std::nullopt;
    const std::optional<double> date = CSVDate(c[0]);
    if (!date) return std::nullopt;
    // Hours run from 1 to 24 here, not from 0 as in ReadHourly: hour 1 is 1/24 into the day and
    // hour 24 falls on midnight of the following day. A line without a valid date is skipped
    // before its hour is looked at.
    const int hour = cellWhole(c[1], 1);
    if (hour < 1 || hour > 24) return std::nullopt;
    return *date + hour / 24.0;
  };
  const auto isDateHour = [](const std::vector<std::string>& c) {
    return c.size() >= 2 && c[0] == "DATE" && c[1] == "HR";
  };
  std::size_t n = 0;
  // There is no end test here, so callers must make sure that n is below lines.size().
  const auto next = [&](const char* record) {
    r.Line = static_cast<int>(n + 1);
    r.Record = record;
    return Cells(lines[n++]);
  };
  // The outer loop looks for section keywords and ignores other lines; each section takes its own
  // rows through the same n. It stops at the first error.
  while (n < lines.size() && r.Error.empty()) {
    const std::vector<std::string> c = next("CSV");
    if (c.empty()) continue;
    const std::string& key = c[0];
    if (key == "CLEAR") {
      if (!r.Apply) continue;
      // The maker goes first: it holds pointers to the points about to be deleted and a reference
      // to the list. Its message then covers the rows before CLEAR, and a new maker starts
      // counting from nothing.
      points.reset();
      TKyOPFTimePointList::DeleteAllTimePoints(ps);
      list = &KyCaseTimePoints(ps);
      points = std::make_unique<TPointMaker>(*list);
    } else if (key == "SECONTROLS") {
      while (n < lines.size()) {
        const std::vector<std::string> row = next("SECONTROLS");
        if (!row.empty() && row[0].rfind("END", 0) == 0) break;
        if (row.size() < 2) continue;
        const int bus = cellWhole(row[1], 1);
        const std::string id = row.size() > 2 ? row[2] : std::string();
        TGen* gen = nullptr;
        // Without an ID, the first generator at the bus that answers IsOnline(false) with true is
        // taken. If none does, gen stays null and AddControl ignores it.
        if (!id.empty()) {
          gen = ps.GetGenByBusAndID(bus, id);
        } else if (TBus* b = ps.GetBusByNumber(bus)) {
          for (TGen* g : b->Generators())
            if (g->IsOnline(false)) {
              gen = g;
              break;
            }
        }
        if (r.Apply) AddControl(*list, gen);
      }
    } else if (key == "GENDATA" || key == "TIELINEFLOWS") {
      const bool gens = key == "GENDATA";
      // The keyword must be followed directly by a DATE, HR line. Otherwise that line is used up
      // and the search for keywords goes on after it.
      if (n >= lines.size() || !isDateHour(next(gens ? "GENDATA" : "TIELINEFLOWS"))) continue;
      if (n >= lines.size()) break;
      const std::vector<std::string> heads = next(gens ? "GENDATA" : "TIELINEFLOWS");
      // Per column: the element and, for a branch, the bus it is measured at.
      std::vector<std::pair<TKyObject*, TKyObject*>> columns;
      // The first two cells stand above date and hour, so heading k describes columns[k - 2]. The
      // first blank heading ends the columns, even if more follow.
      for (std::size_t k = 2; k < heads.size() && !heads[k].empty(); ++k) {
        const std::string& h = heads[k];
        TKyObject* element = nullptr;
        TKyObject* bus = nullptr;
        if (gens) {
          // A GENDATA heading is a bus number, and the column goes to the first generator in that
          // bus's list, whatever its status.
          if (TBus* b = ps.GetBusByNumber(cellWhole(h, k)))
            if (!b->Generators().empty()) element = b->Generators().front();
        } else if (h.rfind("INTERFACE", 0) == 0) {
          element = ps.FindInterfaceByName(TrimCopy(h.size() > 9 ? h.substr(9) : std::string()));
        } else {
          // A heading such as 101TO205 is split at the first TO into from bus 101 and to bus 205,
          // with at most 8 characters read for the latter. The flow is stored as measured at the
          // from bus.
          const std::size_t to = h.find("TO");
          if (to != std::string::npos) {
            const int from = cellWhole(h.substr(0, to), k);
            const int toBus = cellWhole(h.substr(to + 2, 8), k);
            element = ps.FindBranch(from, toBus, "");
            bus = ps.GetBusByNumber(from);
          }
        }
        // A column whose element was not found is added all the same; leaving it out would shift
        // the values of the columns after it.
        columns.emplace_back(element, bus);
      }
      while (n < lines.size() && r.Error.empty()) {
        const std::vector<std::string> row = next(gens ? "GENDATA" : "TIELINEFLOWS");
        // Only TIELINEFLOWS has an end row. GENDATA runs to the end of the text, skipping rows
        // without a date and hour, so a section placed after it is not recognised.
        if (!gens && !row.empty() && row[0].rfind("END", 0) == 0) break;
        const std::optional<double> time = timeOf(row);
        if (!time) continue;
        TKyOPFTimePoint* p = r.Apply ? &points->At(*time) : nullptr;
        // A row shorter than the headings leaves its remaining columns without a value, and
        // surplus cells are ignored.
        for (std::size_t k = 0; k < columns.size() && k + 2 < row.size(); ++k) {
          // Converted before the element test, so the checking run also covers columns that match
          // nothing in the case.
          const float v = static_cast<float>(cellNumber(row[k + 2], k + 2) / base);
          TKyObject* element = columns[k].first;
          if (!element || !p) continue;
          if (gens) p->GenOutputs.AddSingle(element, true, v);
          else p->TieFlows.AddWithSecondObject(element, columns[k].second, true, 0, true, v);
        }
        if (p) list->TrackPoint(*p);
      }
    }
  }
  points.reset();
  if (r.Apply) list->RebuildInputUnions();
}

void ReadLoadFormat(const std::string& text, TPowerSystem& ps, TTimeDataRead& r) {
  const std::vector<std::string> lines = Lines(text);
  const double base = GetSBase();
  TKyOPFTimePointList& list = KyCaseTimePoints(ps);
  std::optional<TPointMaker> points;
  if (r.Apply) points.emplace(list);
  r.Record = "load";
  // Starts at 1 because the first line is not read as data.
  for (std::size_t n = 1; n < lines.size() && r.Error.empty(); ++n) {
    const std::string& line = lines[n];
    r.Line = static_cast<int>(n + 1);
    // Five cells separated by commas or tabs, then three number tokens.
    std::size_t pos = 0;
    std::string cells[5];
    for (std::string& cell : cells) {
      const std::size_t end = line.find_first_of(",\t", pos);
      cell = TrimCopy(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
      // After the last separator pos rests at the line's end, so cells that are missing come out
      // empty instead of failing.
      pos = end == std::string::npos ? line.size() : end + 1;
    }
    TLine rest(std::string_view(line).substr(std::min(pos, line.size())), r);
    const int hour = rest.Integer();
    const double kw = rest.Number();
    const double kvar = rest.Number();
    TBus* bus = ps.GetBusByNumber(r.Whole(cells[2], "field 3"));
    // The date is one number, year first: 20240315 gives 2024 by / 10000, 3 by / 100 % 100 and 15
    // by % 100.
    const int ymd = r.Whole(cells[4], "field 5");
    const std::optional<TDateTime> date = TryEncodeDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
    if (!bus || !date || *date <= 0 || hour <= 0) continue;
    // The file's values are in thousandths of the unit the base uses: with a base of 100, 5000
    // becomes 5000 / (1000 * 100) = 0.05.
    const double mw = kw / (1000 * base);
    const double mvar = kvar / (1000 * base);
    // This test and the Apply test stand before At, so a row of zeros creates no time point.
    if (mw == 0 && mvar == 0) continue;
    if (!r.Apply) continue;
    TKyOPFTimePoint& p = points->At(static_cast<double>(*date) + hour / 24.0);
    // Rows carry a bus but no load ID, so the first load in service stands for the bus. Several
    // rows may name the same bus and hour, hence the summing call.
    if (TBusLoad* load = bus->FirstInServiceLoad()) {
      p.Loads.AddOrSumTwoSingles(load, true, true, static_cast<float>(mvar), static_cast<float>(mw));
      list.Track(load);
    }
  }
  points.reset();
  if (r.Apply) list.RebuildInputUnions();
}

// A check of the whole text first, so that a field that is no number leaves the time data
// as it was; then the read.
bool CheckThenRead(void (*read)(const std::string&, TPowerSystem&, TTimeDataRead&), const std::string& text,
                   TPowerSystem& ps, const std::string& name, std::string* errorText) {
  // Nothing is stored until the whole text has passed. Only bad number fields make this fail;
  // unknown buses or branches and invalid dates are skipped by the readers and still give true.
  TTimeDataRead check;
  check.Apply = false;
  check.Name = name;
  read(text, ps, check);
  // Written on success too, so a message left from an earlier call is replaced by an empty one.
  if (errorText) *errorText = check.Error;
  if (!check.Error.empty()) return false;
  // A fresh state, with Apply true by default, so no position from the check carries over.
  TTimeDataRead apply;
  apply.Name = name;
  read(text, ps, apply);
  return true;
}

}  // namespace hourly_files

using namespace hourly_files;

// The name serves only to tell the user where a bad field stands; the text itself comes from the
// caller.
bool ReadHourlyDataText(const std::string& text, TPowerSystem& ps, std::string* errorText, const std::string& name) {
  return CheckThenRead(&ReadHourly, text, ps, name, errorText);
}

bool ReadCSVDataText(const std::string& text, TPowerSystem& ps, std::string* errorText, const std::string& name) {
  return CheckThenRead(&ReadCSV, text, ps, name, errorText);
}

bool ReadLoadFormatText(const std::string& text, TPowerSystem& ps, std::string* errorText, const std::string& name) {
  return CheckThenRead(&ReadLoadFormat, text, ps, name, errorText);
}

namespace hourly_files {

bool ReadText(const std::string& fileName, std::string& text, std::string& errorText) {
  // Binary mode keeps the bytes as they are on every platform; Lines deals with the carriage
  // returns.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    errorText = "The file \"" + fileName + "\" cannot be read.";
    return false;
  }
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  // A byte order mark would otherwise stick to the first field and make it unreadable as a number
  // or keyword.
  DropByteOrderMark(text);
  return true;
}

}  // namespace hourly_files

bool ReadHourlyDataFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText) {
  std::string text;
  // An unreadable file and a bad field both answer false with a text in errorText, and in both
  // cases no time data has been stored.
  if (!ReadText(fileName, text, errorText)) return false;
  return ReadHourlyDataText(text, ps, &errorText, fileName);
}

bool ReadCSVDataFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText) {
  std::string text;
  if (!ReadText(fileName, text, errorText)) return false;
  return ReadCSVDataText(text, ps, &errorText, fileName);
}

bool ReadLoadFormatFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText) {
  std::string text;
  if (!ReadText(fileName, text, errorText)) return false;
  return ReadLoadFormatText(text, ps, &errorText, fileName);
}

}  // namespace ky
