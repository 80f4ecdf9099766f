/*
 * Writes PV results as a text report, as spreadsheet rows and as an auxiliary DATA section, and
 * reads the section's SUBDATA blocks back. The report path runs from WritePVResultsFile through
 * WritePVResults to one writer per scenario, by rows or by columns, with TPVReportFormat deciding
 * separators, widths and headers. The auxiliary path writes one record per scenario followed by
 * its blocks from WritePVSubData. ReadPVSubData must understand what WritePVSubData produces, so
 * the key words, the "?f=" and "&v=" marks and the blank voltage cells have to change on both
 * sides together.
 */
#include "analysis/pv/PVResultFiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>

#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/pv/PVResultFields.h"
#include "analysis/pv/PVResults.h"
#include "case/PowerSystem.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "network/buses/Bus.h"
#include "objects/KyObject.h"
#include "objects/SubDataLineSource.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::string Q(const std::string& t) { return "\"" + t + "\""; }

// Used for the aligned layout only; comma-separated cells are written at their natural length.
std::string Fit(const std::string& t, int c) { return FitTextToWidth(t, c, true); }

std::string PVResultFilesTrim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// A monitored value below 0.001 in magnitude, zero included, goes out in scientific form, so that
// a small value is not rounded away by the fixed decimals. Transfer levels pass false and keep the
// fixed form.
std::string NumberCell(double v, bool monitored, const TPVReportFormat& f) {
  const std::string text =
      monitored && std::fabs(v) < 0.001 ? FormatScientific7(v) : FormatRealStr(f.Width, f.Decimals, v);
  return f.CommaSeparated ? text : Fit(text, f.CellWidth);
}

// The quoted flag matters only for comma-separated output; aligned cells never get quotes.
std::string TextCell(const std::string& t, bool quoted, const TPVReportFormat& f) {
  if (!f.CommaSeparated) return Fit(t, f.CellWidth);
  return quoted ? Q(t) : t;
}

const char* Sep(const TPVReportFormat& f) { return f.CommaSeparated ? "," : " "; }

std::vector<const TKyPVResultObject*> Objects(const TKyPVResultListContainer& c) {
  std::vector<const TKyPVResultObject*> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(static_cast<const TKyPVResultObject*>(c.ResultAt(i)));
  return out;
}

// A point without a value counts as 0, which keeps the later columns of the row in place.
double ObjectValue(const TKyPVResultObject* r, int i) {
  double v = 0;
  return r->ValueAt(i, v) ? v : 0;
}

void Log(IKyLogSink* log, const std::string& line) {
  if (log) log->AddLine(UTF8ToWide(line), false);
}

// Blank text is refused even if the parser accepts it, so an empty piece left by splitting a line
// never becomes a 0 in a value list.
bool ToNumber(const std::string& text, double& value) {
  bool ok = false;
  value = DotOrLocaleStrToRealCheck(PVResultFilesTrim(text), ok, 0);
  return ok && !PVResultFilesTrim(text).empty();
}

// Below 10 the scientific form keeps the digits of per-unit sized values; larger ones get five
// decimals. So 0.98 is written in scientific form and 138 in fixed form.
std::string ResultValueText(double v) { return v < 10 ? FormatScientific7(v) : FormatRealStr(7, 5, v); }

// The bus identifier of the key-identifier style.
std::string BusKey(const TBus& bus, int keyStyle) {
  // A bus without a label falls through to the plain identifier, so the label style still yields a
  // key for it.
  if (keyStyle == 2 && !bus.GetLabel().empty()) return bus.GetLabelIdentifier();
  if (keyStyle == 1) return bus.GetKeyText();
  return bus.GetIdentifierText();
}

}  // namespace

TPVReportFormat TPVReportFormat::ForPVRun(const std::string& fileName) {
  TPVReportFormat f;
  const std::size_t dot = fileName.find_last_of('.');
  // The test covers everything from the last dot and ignores case, so results.csv and results.CSV
  // both switch to commas. A name without a dot gives the aligned layout.
  f.CommaSeparated = dot != std::string::npos && Upper(fileName.substr(dot)) == ".CSV";
  f.Transposed = TPVOptions::getPVCTranspose();
  f.SingleHeader = TPVOptions::getPVCUseSingleHeaderFile();
  return f;
}

// ---- The report ----

void WritePVScenarioRows(const TKyPVResultListContainer& c, const TPVReportFormat& f, std::vector<std::string>& out) {
  const std::vector<const TKyPVResultObject*> objects = Objects(c);
  const std::string sep = Sep(f);
  // With a single header the titles come once from WritePVResults, and each row starts with the
  // scenario name instead.
  if (!f.SingleHeader) {
    out.push_back("**Scenario** " + Q(c.ScenarioName()));
    std::string h;
    if (f.CommaSeparated) {
      h = Q("Nominal") + "," + Q("Export") + ", " + Q("Import");
      for (const TKyPVResultObject* r : objects) h += "," + Q(r->GetDescription());
      // The extra title appears only for the base case, matching the condition under which the
      // rows below may append an entry.
      if (c.IsBaseCase()) h += "," + Q("Newly Critical");
    } else {
      h = Fit("Nominal", f.CellWidth) + sep + Fit("Export", f.CellWidth) + sep + Fit("Import", f.CellWidth);
      for (const TKyPVResultObject* r : objects) h += sep + Fit(r->GetDescription(), f.CellWidth);
      if (c.IsBaseCase()) h += sep + Fit("Newly Critical", f.CellWidth);
    }
    out.push_back(h);
  }
  for (int i = 0; i < c.PointCount(); ++i) {
    std::string line;
    if (f.SingleHeader) line = TextCell(c.ScenarioName(), false, f) + sep;
    // The order nominal, export, import, then the monitored objects must stay the same as in both
    // header forms, here and in WritePVResults; nothing else ties a value to its title.
    line += NumberCell(c.PointValue(KyPVColNominal, i), false, f) + sep +
            NumberCell(c.PointValue(KyPVColExport, i), false, f) + sep +
            NumberCell(c.PointValue(KyPVColImport, i), false, f);
    for (const TKyPVResultObject* r : objects) line += sep + NumberCell(ObjectValue(r, i), true, f);
    // The list may be shorter than the number of points: with five points and three entries, rows
    // four and five simply end after the last monitored value.
    if (!f.SingleHeader && c.IsBaseCase() && c.NewlyCritical() && i < static_cast<int>(c.NewlyCritical()->size()))
      line += sep + (*c.NewlyCritical())[static_cast<std::size_t>(i)];
    out.push_back(line);
  }
}

// The transposed layout: each quantity is a line and each transfer level a column. It writes its
// own scenario line whatever SingleHeader says, which is why WritePVResults leaves out the common
// header when Transposed is set.
void WritePVScenarioColumns(const TKyPVResultListContainer& c, const TPVReportFormat& f,
                            std::vector<std::string>& out) {
  const std::string sep = Sep(f);
  const int n = c.PointCount();
  out.push_back("**Scenario** " + Q(c.ScenarioName()));
  out.emplace_back();
  const std::pair<const char*, int> columns[] = {
      {"Nominal", KyPVColNominal}, {"Export", KyPVColExport}, {"Import", KyPVColImport}};
  for (const auto& [title, column] : columns) {
    std::string line = TextCell(title, true, f);
    for (int i = 0; i < n; ++i) line += sep + NumberCell(c.PointValue(column, i), false, f);
    out.push_back(line);
  }
  for (const TKyPVResultObject* r : Objects(c)) {
    std::string line = TextCell(r->GetDescription(), true, f);
    for (int i = 0; i < n; ++i) line += sep + NumberCell(ObjectValue(r, i), true, f);
    out.push_back(line);
  }
  if (c.IsBaseCase()) {
    std::string line = TextCell("Newly Critical", true, f);
    // Stops at the shorter of the point count and the list, so an entry without a point is not
    // written.
    if (const std::vector<std::string>* nc = c.NewlyCritical())
      for (int i = 0; i < n && i < static_cast<int>(nc->size()); ++i) line += sep + (*nc)[static_cast<std::size_t>(i)];
    out.push_back(line);
  }
  // A blank line separates this scenario's block from the next one.
  out.emplace_back();
}

std::vector<std::string> WritePVResults(const TKyPVResultListContainerSet& set, const TPVReportFormat& f) {
  std::vector<std::string> out;
  // Picks the scenario whose monitored objects name the columns of a common header: the base case,
  // or the first scenario if the set has none. It stays null for an empty set, and the header then
  // holds only the four fixed titles.
  const TKyPVResultListContainer* h = nullptr;
  for (int i = 0; i < set.Count(); ++i)
    if (set.Container(i)->IsBaseCase()) h = set.Container(i);
  if (!h && set.Count() > 0) h = set.Container(0);
  const std::string sep = Sep(f);
  // Rows under a common header have no column for newly critical entries, so the header scenario's
  // entries are listed ahead of the table, blank ones left out.
  if (h && f.SingleHeader && !f.Transposed && h->NewlyCritical())
    for (const std::string& entry : *h->NewlyCritical()) {
      if (PVResultFilesTrim(entry).empty()) continue;
      out.push_back(f.CommaSeparated ? Q("Newly Critical") + "," + Q(entry) : Fit("Newly Critical", f.CellWidth) + entry);
    }
  if (f.SingleHeader && !f.Transposed) {
    std::string line;
    if (f.CommaSeparated) {
      line = Q("Scenario") + "," + Q("Nominal") + "," + Q("Export") + "," + Q("Import");
      if (h)
        for (const TKyPVResultObject* r : Objects(*h)) line += "," + Q(r->GetDescription());
    } else {
      line = Fit("Scenario", f.CellWidth) + sep + Fit("Nominal", f.CellWidth) + sep + Fit("Export", f.CellWidth) + sep +
             Fit("Import", f.CellWidth);
      if (h)
        for (const TKyPVResultObject* r : Objects(*h)) line += sep + Fit(r->GetDescription(), f.CellWidth);
    }
    out.push_back(line);
  }
  for (int i = 0; i < set.Count(); ++i) {
    if (f.Transposed)
      WritePVScenarioColumns(*set.Container(i), f, out);
    else
      WritePVScenarioRows(*set.Container(i), f, out);
  }
  return out;
}

// The first row holds the titles and each further row one point. Every row has three levels plus
// one cell per monitored object, so the table is rectangular.
std::vector<std::vector<std::string>> PVSpreadsheetRows(const TKyPVResultListContainer& c) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<const TKyPVResultObject*> objects = Objects(c);
  std::vector<std::string> title{"Nominal", "Export", "Import"};
  for (const TKyPVResultObject* r : objects) title.push_back(r->GetDescription());
  rows.push_back(std::move(title));
  for (int i = 0; i < c.PointCount(); ++i) {
    std::vector<std::string> row{FormatRealStr(0, 5, c.PointValue(KyPVColNominal, i)),
                                 FormatRealStr(0, 5, c.PointValue(KyPVColExport, i)),
                                 FormatRealStr(0, 5, c.PointValue(KyPVColImport, i))};
    for (const TKyPVResultObject* r : objects) row.push_back(ResultValueText(ObjectValue(r, i)));
    rows.push_back(std::move(row));
  }
  return rows;
}

bool SendPVScenarioToSpreadsheet(const TKyPVResultListContainer& c, std::string& errorText) {
  std::string text;
  std::size_t columns = 0;
  // Cells are joined by tabs and rows ended by CR LF. The widest row sets the length of the
  // per-column flags passed to Send.
  for (const std::vector<std::string>& row : PVSpreadsheetRows(c)) {
    columns = std::max(columns, row.size());
    for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\r\n";
  }
  // Every column holds numbers below its heading.
  return KySpreadsheetSession().Send(0, text, std::vector<bool>(columns, false), c.ScenarioName(), errorText);
}

bool WritePVResultsFile(const TKyPVResultListContainerSet& set, const std::string& fileName,
                        const TPVReportFormat& format, std::string& errorText, const std::string& title) {
  std::string text;
  if (!title.empty()) text += title + "\r\n";
  // The whole report is built in memory before the file is touched; the optional title goes ahead
  // of it as a line of its own.
  for (const std::string& line : WritePVResults(set, format)) text += line + "\r\n";
  // A write that fails leaves the old file as it was.
  std::string error;
  if (WriteFileSafely(fileName, text, error)) return true;
  errorText = "An error occurred while writing the results. " + error;
  return false;
}

// ---- SUBDATA writing ----

std::vector<std::string> WritePVSubData(const TKyPVResultListContainer& c, const std::string& blockType,
                                        char delimiter, int indent, int keyStyle) {
  // Stays empty for a block type that none of the branches knows, so the caller adds nothing for
  // it.
  std::vector<std::string> out;
  // A negative indent counts as 0; converted directly to an unsigned size it would ask for an
  // enormous string.
  const std::string in(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string in1 = in + " ";
  if (blockType == KyPVSubResultObject) {
    out.push_back(in + "<SUBDATA " + blockType + ">");
    // The curve's points are the transfer levels even when no quantity is monitored: the
    // block holds them whenever there are points.
    if (c.Count() > 0 || c.PointCount() > 0) {
      // Each key is six letters and a blank. ReadResultObjects recognises the line by exactly
      // those first six characters.
      const std::pair<const char*, int> columns[] = {
          {"INDNOM ", KyPVColNominal}, {"INDEXP ", KyPVColExport}, {"INDIMP ", KyPVColImport}};
      for (const auto& [key, column] : columns) {
        std::string line = in1 + key;
        for (int i = 0; i < c.PointCount(); ++i) line += FormatRealStr(8, 3, c.PointValue(column, i)) + " ";
        out.push_back(line);
      }
      for (const TKyPVResultObject* r : Objects(c)) {
        const TKyObject* o = r->GetMonitoredObject();
        // Builds the monitored object's line: an optional "ATC Mon: " mark, the identifier, "?f="
        // with the field's variable name, then "&v=" with the values separated by blanks. The
        // reader cuts the line at these marks.
        std::string line = in1 + (r->ExtraMonitor ? "ATC Mon: " : "") + (o ? o->GetIdentifierText() : std::string()) + "?f=" +
                           KyObjectFieldVariableName(r->Field(), r->Location());
        // An object without values gets no "&v=" part, and the reader skips such a line, so the
        // object is not created by loading it.
        if (r->ValueCount() > 0) {
          line += "&v=";
          for (int i = 0; i < r->ValueCount(); ++i) line += (i ? " " : "") + ResultValueText(r->Values()[static_cast<std::size_t>(i)]);
        }
        out.push_back(line);
      }
    }
    out.push_back(in + "</SUBDATA>");
  } else if (blockType == KyPVSubLimitViol) {
    out.push_back(in + "<SUBDATA " + blockType + ">");
    for (const TLimitViol* v : c.Violations().Items()) out.push_back(in + "  " + v->GetRecordLine(keyStyle));
    out.push_back(in + "</SUBDATA>");
  } else if (blockType == KyPVSubInadequate) {
    // Unlike the other two blocks, which are written even when empty, this one is left out
    // entirely when nothing was stored.
    if (!c.HasStoredInadequate()) return out;
    out.push_back(in + "<SUBDATA " + blockType + ">");
    // These two lines only explain the layout to a person; ReadBlockLine skips lines that start
    // with two slashes.
    out.push_back(in + " // INDNOM ShiftLevel1 ShiftLevel2 ...");
    out.push_back(in + " // BUS Voltage1 Voltage2 ...");
    const int n = c.PointCount();
    // The lists belong to the points by position. If their number differs from the point count no
    // column can be assigned, and the block holds only the explanatory lines.
    if (n > 0 && static_cast<int>(c.InadequatePerPoint().size()) == n) {
      const std::string d(1, delimiter);
      std::string line = in + " INDNOM";
      for (int i = 0; i < n; ++i) line += d + FormatRealStr(8, 3, c.PointValue(KyPVColNominal, i));
      out.push_back(line);
      // Turns the lists per point into one row per bus, in ascending bus number. The pointers
      // refer into the container's own lists, which do not change while the rows are written.
      std::map<int, std::pair<const TBus*, std::vector<const TKyPVInadequateBusRecord*>>> rows;
      for (int j = 0; j < n; ++j) {
        const auto& list = c.InadequatePerPoint()[static_cast<std::size_t>(j)];
        if (!list) continue;
        for (const TKyPVInadequateBusRecord& r : *list) {
          auto& row = rows[r.Bus->GetBusNum()];
          row.first = r.Bus;
          // Gives the row one slot per point on first use; later calls find it at full length and
          // leave the filled slots alone. With three points, a bus listed at the second and third
          // gets a null slot, then two records.
          row.second.resize(static_cast<std::size_t>(n), nullptr);
          row.second[static_cast<std::size_t>(j)] = &r;
        }
      }
      for (const auto& [number, row] : rows) {
        std::string text = in + " " + Q(BusKey(*row.first, keyStyle));
        for (const TKyPVInadequateBusRecord* r : row.second) {
          // A null slot is written as an empty quoted cell, so each row keeps one cell per level.
          // The reader checks that count and takes the blank as "not listed at this level".
          text += d;
          if (!r)
            text += "\"\"";
          else
            text += std::fabs(r->Voltage) < 0.001 ? FormatScientific7(r->Voltage) : FormatRealStr(9, 5, r->Voltage);
        }
        out.push_back(text);
      }
    }
    out.push_back(in + "</SUBDATA>");
  }
  return out;
}

// ---- SUBDATA reading ----

namespace {

// Hands out the block's next trimmed line, passing over comments. It answers false at the closing
// tag or when the source ends. Readers call it until then even when they ignore the content,
// because otherwise the rest of the block would be taken for what follows it.
bool ReadBlockLine(TSubDataLineSource& source, std::string& line) {
  while (source.ReadStatement(line)) {
    const std::string t = PVResultFilesTrim(line);
    if (t.compare(0, 10, "</SUBDATA>") == 0) return false;
    if (t.compare(0, 2, "//") == 0) continue;
    line = t;
    return true;
  }
  return false;
}

void ReadResultObjects(TKyPVResultListContainer& c, TSubDataLineSource& source) {
  // Values are appended further down, so the old ones go first; without this a second read would
  // lengthen the curves instead of replacing them.
  for (int i = 0; i < c.Count(); ++i) c.ResultAt(i)->ClearValues();
  c.CreateValueLists(3);
  TKyDataModel* model = c.GetDataModel();
  std::string line;
  while (ReadBlockLine(source, line)) {
    const std::string head = line.substr(0, 6);
    if ((head == "INDNOM" || head == "INDEXP" || head == "INDIMP") && line.size() >= 7) {
      const int column = head == "INDNOM" ? KyPVColNominal : head == "INDEXP" ? KyPVColExport : KyPVColImport;
      // Pieces that are not numbers are dropped without a placeholder, which moves the later
      // levels up one position.
      for (const std::string& part : StringClass::SplitAtChars(PVResultFilesTrim(line.substr(6)), " ,")) {
        double v = 0;
        if (ToNumber(part, v)) c.ValueList(column)->push_back(static_cast<float>(v));
      }
      continue;
    }
    const std::size_t a = line.find("?f=");
    // A line needs an identifier ahead of "?f=" and a model to look it up in. Without a model the
    // transfer levels above are still read, but no monitored values.
    if (a == std::string::npos || a == 0 || !model) continue;
    const std::size_t b = line.find("&v=");
    std::string id = PVResultFilesTrim(line.substr(0, a));
    // The mark is eight characters long and compared without regard to case. It has to come off
    // before the lookup because it is no part of the object's identifier.
    const bool extra = id.size() >= 8 && Upper(id.substr(0, 8)) == "ATC MON:";
    if (extra) id = PVResultFilesTrim(id.substr(8));
    TKyObject* object = model->FindObjectByIdentifier(id);
    if (!object) continue;
    // An extra monitor exists only in the program's list of them.
    if (extra && !GetATCExtraMonitors().FindFlowMonitor(object)) continue;
    // Takes the text between the two marks. In "BUS 5?f=X&v=1 2" the first mark is at 5 and the
    // second at 9, so the variable starts at 8 and has length 9 - 5 - 3 = 1; the values start at
    // 12.
    const std::string variable = PVResultFilesTrim(line.substr(a + 3, b == std::string::npos ? std::string::npos : b - a - 3));
    const TKyParsedFieldVariable field = TKyObject::ParseFieldVariable(object->Class(), variable);
    if (!field.Ok || b == std::string::npos) continue;
    // An object already in the container is reused, so its place and settings stay. Only a missing
    // one is added, by the call that suits its kind.
    TKyPVResultObject* r = c.FindResultObject(object, field.FieldType, field.Location);
    if (!r && extra) r = c.AddExtraMonitorResult(object, field.FieldType);
    if (!r && !extra) r = c.AddResultObjectFor(object, field.FieldType, field.Location);
    if (!r) continue;
    for (const std::string& part : StringClass::SplitAtChar(line.substr(b + 3), ' ')) {
      double v = 0;
      if (ToNumber(part, v)) r->AppendValue(v);
    }
  }
}

void ReadViolations(TKyPVResultListContainer& c, TSubDataLineSource& source, char delimiter) {
  // The block replaces the scenario's violations, so the old ones go even when the block turns out
  // empty.
  c.Violations().Clear();
  auto* ps = dynamic_cast<TPowerSystem*>(c.GetDataModel());
  std::string line;
  while (ReadBlockLine(source, line)) {
    // Without a power system nothing can be parsed, yet the loop runs on to bring the source to
    // the end of the block.
    if (!ps) continue;
    std::vector<std::string> tokens =
        StringClass::SplitQuoted(line, delimiter == ' ' ? std::string(" ") : std::string(" ") + delimiter, '"');
    for (std::string& t : tokens) t = PVResultFilesTrim(t);
    std::erase_if(tokens, [](const std::string& s) { return s.empty(); });
    if (tokens.empty()) continue;
    // Each record is parsed into a chain of its own. Only a low or high voltage violation is
    // released from it into the container; any other kind stays behind in the local chain.
    TLimitViolChain read;
    std::string error;
    TLimitViol* v = TLimitViol::ParseRecord(*ps, tokens, tokens[0], read.Tail(), error);
    if (v && (v->Kind == lv_kind::VoltLow || v->Kind == lv_kind::VoltHigh)) c.Violations().Adopt(read.Release());
  }
  // Done once after the loop, so that the count matches the list just read.
  c.RecountViolations();
}

void ReadInadequate(TKyPVResultListContainer& c, TSubDataLineSource& source, IKyLogSink* log) {
  auto& perPoint = c.InadequatePerPoint();
  // Both the lists per point and the pending ones are dropped before reading, so nothing from an
  // earlier run mixes with the block's entries.
  perPoint.clear();
  c.FreePendingInadequate();
  bool ok = true, headerRead = false;
  std::vector<float> levels;
  auto* ps = dynamic_cast<TPowerSystem*>(c.GetDataModel());
  // Marks the whole block as failed and logs the reason with the scenario's name. The loop then
  // only consumes lines, so a single fault is reported rather than one for each following row.
  auto fail = [&](const std::string& text) {
    ok = false;
    Log(log, text);
    Log(log, "Inadequate voltages will not be read for scenario " + c.ScenarioName());
  };
  std::string line;
  while (ReadBlockLine(source, line)) {
    if (!ok) continue;
    // The first line that is no comment must be INDNOM with the levels. The rows depend on it: it
    // fixes how many voltages each must have and the nominal level stored with them.
    if (!headerRead) {
      headerRead = true;
      std::vector<std::string> items = StringClass::SplitQuotedStopAt(line, " ,", "//", '\'');
      StringClass::CleanQuotedItems(items, '\'');
      bool good = !items.empty() && Upper(PVResultFilesTrim(items[0])) == "INDNOM";
      for (std::size_t i = 1; good && i < items.size(); ++i) {
        double v = 0;
        // A bad level ends the loop through the flag; the value pushed here is not used, since the
        // header is then refused.
        if (!ToNumber(items[i], v)) good = false;
        levels.push_back(static_cast<float>(v));
      }
      if (!good) {
        fail("Error in transfer levels format for PVBusInadequateVoltages SUBDATA on line " + line);
        continue;
      }
      perPoint.clear();
      // One empty list per level, so a level at which no bus was inadequate still keeps its
      // position.
      for (std::size_t i = 0; i < levels.size(); ++i) perPoint.push_back(std::make_unique<TKyPVInadequateList>());
      // The block's levels also replace the container's nominal column, so the lists and the
      // points agree in number and order.
      c.ValueList(KyPVColNominal)->assign(levels.begin(), levels.end());
      continue;
    }
    std::vector<std::string> items = StringClass::SplitQuotedStopAt(line, " ,", "//", '"');
    StringClass::CleanQuotedItems(items, '"');
    // A row is the bus plus one cell per level: three levels need exactly four items. Any other
    // count would leave it unclear which level a voltage belongs to.
    if (items.size() != levels.size() + 1) {
      fail("Incorrect number of voltages given in PVBusInadequateVoltages SUBDATA on line " + line);
      continue;
    }
    // The identifier is tried first, then the label, since the writer's key style decides which of
    // them a file holds.
    TKyObject* object = ps ? ps->FindObjectByIdentifier(items[0]) : nullptr;
    if (!object && ps) object = ps->FindObjectByLabel(items[0], nullptr);
    auto* bus = dynamic_cast<TBus*>(object);
    if (!bus) {
      fail("Bus " + items[0] + " cannot be found in PVBusInadequateVoltages SUBDATA on line " + line);
      continue;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
      // A blank cell means the bus was not listed at that level, so no record is made for it.
      if (PVResultFilesTrim(items[i]).empty()) continue;
      double v = 0;
      if (!ToNumber(items[i], v)) {
        fail("Incorrect voltage entry given in PVBusInadequateVoltagesSUBDATA on line " + line);
        // Leaves only the loop over this row's cells; the flag set by fail makes the outer loop
        // ignore the remaining rows.
        break;
      }
      TKyPVInadequateBusRecord r;
      r.Bus = bus;
      r.Voltage = static_cast<float>(v);
      // Item 0 is the bus, so item i belongs to level i - 1: the second voltage, items[2], takes
      // levels[1].
      r.Nominal = levels[i - 1];
      perPoint[i - 1]->push_back(r);
    }
  }
  // All or nothing: records from rows ahead of the faulty one are discarded too, so a partly read
  // block is not taken for a complete result.
  if (!ok) perPoint.clear();
}

}  // namespace

bool ReadPVSubData(TKyPVResultListContainer& c, const std::string& blockType, TSubDataLineSource& source,
                   char delimiter, IKyLogSink* log) {
  // An exception from any of the readers is logged and answered with false, so it does not end the
  // load that called this. What the reader had stored by then stays in the container. An unknown
  // block type also gives false, with the source left unread.
  try {
    if (blockType == KyPVSubResultObject)
      ReadResultObjects(c, source);
    else if (blockType == KyPVSubLimitViol)
      ReadViolations(c, source, delimiter);
    else if (blockType == KyPVSubInadequate)
      ReadInadequate(c, source, log);
    else
      return false;
  } catch (const std::exception& e) {
    Log(log, WideToUTF8(GetLogText("PVResultClasses", "KYS_Log_ErrorintryingtoreadPVcurveresults")) + "\n" + e.what() + ".");
    return false;
  }
  return true;
}

// ---- The DATA section ----

std::vector<std::string> WritePVAuxResults(const TKyPVResultListContainerSet& set, char delimiter) {
  std::vector<std::string> out;
  // A scenario that holds no point and reached no critical state (a run that failed before
  // its first level) has nothing to write: no record of it, and no section without records.
  const auto holdsResults = [](const TKyPVResultListContainer& c) { return c.PointCount() > 0 || c.IsCritical(); };
  // Decided before anything is written, because the header and the opening brace may appear only
  // if at least one record follows.
  bool any = false;
  for (int i = 0; i < set.Count() && !any; ++i) any = holdsResults(*set.Container(i));
  if (!any) return out;
  const std::string d(1, delimiter);
  // Header and values both walk PVResultFileFields, which keeps each value under its own field
  // name.
  out.push_back(ResultDataSectionHeader("KyPVResultListContainer", PVResultFileFields(), delimiter));
  out.push_back("{");
  for (int i = 0; i < set.Count(); ++i) {
    const TKyPVResultListContainer& c = *set.Container(i);
    if (!holdsResults(c)) continue;
    std::string line;
    bool first = true;
    for (const auto& [field, location] : PVResultFileFields()) {
      const std::string text = PVResultFieldText(c, field, location);
      // Numbers are written bare and texts in quotes. An empty number counts as text and becomes a
      // pair of quotes, so the record keeps its number of values even with a blank delimiter.
      const bool number = !text.empty() && (field == 913 || field == 916 || (field >= 917 && field <= 919) ||
                                            field == 925 || field == 930);
      std::string quoted = text;
      // Doubles each quote inside the text. The search resumes two characters on, behind the pair
      // just made: in a"b the quote at 1 becomes two and the search continues at 3. Resuming any
      // earlier would find the inserted quote again and never end.
      for (std::size_t q = quoted.find('"'); q != std::string::npos; q = quoted.find('"', q + 2)) quoted.insert(q, 1, '"');
      line += (first ? "" : d) + (number ? text : Q(quoted));
      first = false;
    }
    out.push_back(line);
    // The blocks follow directly after their record, inside the section's braces, which is what
    // ties them to this scenario. They are written without indent and in the default key style.
    for (const char* block : {KyPVSubResultObject, KyPVSubLimitViol, KyPVSubInadequate})
      for (std::string& l : WritePVSubData(c, block, delimiter, 0)) out.push_back(std::move(l));
  }
  out.push_back("}");
  return out;
}

}  // namespace ky
