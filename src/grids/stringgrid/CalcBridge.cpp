/*
 * Talks to Calc by running a Python script once per request. Documents, Send and PutIntoWorkbook
 * each build a JSON text, and Run hands it to the child process and splits what comes back into
 * lines of tab-separated fields. The last line, together with the exit code, decides between Done,
 * Absent and Failed; the lines before it carry results such as the document list. Nothing is kept
 * between requests except the connection text, so a document index means something only as long as
 * Calc's list of documents stays the same.
 */
#include "grids/stringgrid/CalcBridge.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "foundation/CaptionList.h"
#include "foundation/ChildProgram.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

namespace {

// The system's Python, which the suite's python3-uno extends.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kBridgeScript = "KyCalcBridge.py";
// Opening a large workbook in Calc takes seconds; a Calc that shows a question of its own
// (a locked file, a document to recover) does not answer until it is answered.
constexpr int kAnswerMilliseconds = 60000;

// Writes a quoted JSON string. Bytes from 0x20 up, other than the quote and the backslash, pass
// through unchanged, so the text has to be UTF-8 already for the request to be valid JSON.
void PutJsonText(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    // Where char is signed, the bytes of a non-ASCII letter are negative and would pass the test
    // for control characters below; the unsigned copy keeps them out of it.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char hex[] = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void PutJsonValue(std::string& out, const TKySheetValue& value) {
  if (const auto* number = std::get_if<double>(&value)) {
    char buffer[32];
    // The shortest text that reads back as the same double, with a point as decimal sign whatever
    // the locale; it fits well within 32 characters. The number has to be finite, since JSON has
    // no form for infinity or NaN; TypedSheetRows lets only finite ones through.
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, *number);
    out.append(buffer, done.ptr);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    PutJsonText(out, *text);
  } else {
    // An empty cell travels as an empty string, so the receiver cannot tell it from an empty text.
    out += "\"\"";
  }
}

// Writes the members of a sheet without the braces around them, because Send puts them straight
// into the request object while PutIntoWorkbook wraps each sheet in an object of its own.
void PutJsonSheet(std::string& out, const TKyCalcSheet& sheet) {
  out += "\"sheet\":";
  PutJsonText(out, sheet.Name);
  out += ",\"where\":";
  out += sheet.First ? "\"first\"" : "\"last\"";
  out += ",\"text\":[";
  for (std::size_t c = 0; c < sheet.TextColumns.size(); ++c) out += (c ? "," : "") + std::string(sheet.TextColumns[c] ? "true" : "false");
  out += "],\"cells\":[";
  for (std::size_t r = 0; r < sheet.Rows.size(); ++r) {
    out += r ? ",[" : "[";
    for (std::size_t c = 0; c < sheet.Rows[r].size(); ++c) {
      if (c) out += ',';
      PutJsonValue(out, sheet.Rows[r][c]);
    }
    out += ']';
  }
  out += ']';
}

// Turns backslash t, n and r back into tab, LF and CR; a backslash before another character yields
// that character, so a doubled one becomes a single one. A lone backslash at the end of the field
// is kept.
std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      text += field[i];
      continue;
    }
    const char next = field[++i];
    text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return text;
}

// Splits first and unescapes afterwards, so an escaped tab or line break inside a title does not
// cut its field in two. Even a blank line yields one empty field, which is why Run can read field
// 0 of the last line without a check.
std::vector<std::vector<std::string>> AnswerLines(const std::string& output) {
  std::vector<std::vector<std::string>> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::vector<std::string> fields;
    std::size_t at = start;
    for (;;) {
      const std::size_t tab = output.find('\t', at);
      // The search for a tab runs over the whole output, so one found beyond this line's end
      // belongs to a later line and the present field is the last.
      if (tab == std::string::npos || tab > end) {
        fields.push_back(Unescaped(std::string_view(output).substr(at, end - at)));
        break;
      }
      fields.push_back(Unescaped(std::string_view(output).substr(at, tab - at)));
      at = tab + 1;
    }
    lines.push_back(std::move(fields));
    start = end + 1;
  }
  return lines;
}

}  // namespace

TKySheetRows TypedSheetRows(const std::vector<std::vector<std::string>>& cells, const std::vector<bool>& textColumns,
                            std::size_t textRows) {
  TKySheetRows rows;
  rows.reserve(cells.size());
  for (std::size_t r = 0; r < cells.size(); ++r) {
    std::vector<TKySheetValue> row;
    row.reserve(cells[r].size());
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      const std::string& cell = cells[r][c];
      if (cell.empty()) {
        row.emplace_back();
        continue;
      }
      // With textRows 1, the cell "12.5" stays a text in row 0 and becomes the number 12.5 in row
      // 1. Columns beyond the end of textColumns are not text columns.
      const bool asText = r < textRows || (c < textColumns.size() && textColumns[c]);
      bool number = false;
      const double value = asText ? 0 : ShortStrToRealCheck(cell, number, 0);
      // A reading that is infinite or NaN is kept as the text it was typed as.
      if (number && std::isfinite(value)) row.emplace_back(value);
      else row.emplace_back(cell);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string KyCalcConnection() {
  const std::string key = std::string(KyRegistryRootKey) + "Environment";
  // A setting of blanks only counts as no setting and gives the default connection.
  const std::string value = TrimBlank(KyRegistry().ReadString(key, "CalcConnection", ""));
  return value.empty() ? std::string(KyDefaultCalcConnection) : value;
}

TKyCalcBridge::TKyCalcBridge(std::string connection) : connection_(std::move(connection)) {}

// The caller's words in instead are put in mid-sentence and the full stop is added here, so they
// should come without one.
std::string TKyCalcBridge::AbsentText(const std::string& reason, const std::string& instead) const {
  if (!reason.empty()) return "No Calc can be reached (" + reason + "): " + instead + ".";
  return "No Calc is running that accepts the connection \"" + connection_ + "\": " + instead +
         ". To send into a running Calc, start it with soffice --accept=\"" + connection_ +
         "\" (the connection is the setting CalcConnection).";
}

// The word in the last line and the exit code must agree: "ok" with 0 is Done, "absent" with 3 is
// Absent, and other pairs end as Failed. On Done, lines holds at least that last line, and reason
// is left as the caller had it.
TKyCalcReach TKyCalcBridge::Run(const std::string& request, std::vector<std::vector<std::string>>& lines,
                                std::string& reason) const {
  lines.clear();
  const std::string script = (std::filesystem::path(ProgramFolder()) / kBridgeScript).string();
  std::error_code ec;
  // The overload with an error code does not throw; a path that cannot be examined counts as a
  // missing script.
  if (!std::filesystem::is_regular_file(script, ec)) {
    reason = "the program's " + std::string(kBridgeScript) + " is missing";
    return TKyCalcReach::Absent;
  }
  const TKyChildRun run = RunChildProgram({kPython, script}, request, kAnswerMilliseconds);
  if (!run.Started) {
    reason = run.Error;
    return TKyCalcReach::Absent;
  }
  // Calc may have carried out part of the request by now, so this is Failed; Absent would promise
  // that nothing was sent.
  if (run.TimedOut) {
    reason = "Calc did not answer within " + std::to_string(kAnswerMilliseconds / 1000) + " seconds";
    return TKyCalcReach::Failed;
  }
  lines = AnswerLines(run.Output);
  const std::vector<std::string>* last = lines.empty() ? nullptr : &lines.back();
  if (last && (*last)[0] == "absent" && run.ExitCode == 3) {
    reason = last->size() > 1 ? (*last)[1] : "no answer";
    return TKyCalcReach::Absent;
  }
  if (last && (*last)[0] == "ok" && run.ExitCode == 0) return TKyCalcReach::Done;
  if (last && (*last)[0] == "error" && last->size() > 1) reason = (*last)[1];
  else {
    const std::string said = TrimBlank(run.Error);
    // When the answer gives no error text, the last line of the error output serves, which is
    // where Python puts the exception after a traceback. If that output is blank too, the signal
    // or the exit status is named.
    const std::size_t lastLine = said.rfind('\n');
    reason = !said.empty() ? said.substr(lastLine == std::string::npos ? 0 : lastLine + 1)
             : run.Signal   ? "the bridge was ended by signal " + std::to_string(run.Signal)
                            : "the bridge ended with status " + std::to_string(run.ExitCode);
  }
  return TKyCalcReach::Failed;
}

TKyCalcReach TKyCalcBridge::Documents(std::vector<TKyCalcDocument>& documents, std::string& reason) const {
  documents.clear();
  std::string request = "{\"connection\":";
  PutJsonText(request, connection_);
  request += ",\"action\":\"documents\"}";
  std::vector<std::vector<std::string>> lines;
  const TKyCalcReach reach = Run(request, lines, reason);
  if (reach != TKyCalcReach::Done) return reach;
  for (const std::vector<std::string>& line : lines) {
    // Lines with a single field carry no title or sheet name. A sheet line belongs to the nearest
    // document line above it, so one that comes before the first document is dropped.
    if (line.size() < 2) continue;
    if (line[0] == "document") documents.push_back({line[1], {}});
    else if (line[0] == "sheet" && !documents.empty()) documents.back().Sheets.push_back(line[1]);
  }
  return reach;
}

TKyCalcReach TKyCalcBridge::Send(int document, const std::string& title, const TKyCalcSheet& sheet, bool existing,
                                 std::string& sent, std::string& reason) const {
  sent.clear();
  std::string request = "{\"connection\":";
  PutJsonText(request, connection_);
  request += ",\"action\":\"send\",\"document\":" + std::to_string(document < 0 ? -1 : document) + ",\"title\":";
  PutJsonText(request, title);
  request += std::string(",\"existing\":") + (existing ? "true" : "false") + ",";
  PutJsonSheet(request, sheet);
  request += '}';
  std::vector<std::vector<std::string>> lines;
  const TKyCalcReach reach = Run(request, lines, reason);
  // Done means that Run found a last line beginning with "ok", so back() has an element; its
  // second field, when present, is the title.
  if (reach == TKyCalcReach::Done && lines.back().size() > 1) sent = lines.back()[1];
  return reach;
}

TKyCalcReach TKyCalcBridge::PutIntoWorkbook(const std::string& workbook, const std::vector<TKyCalcSheet>& sheets,
                                            const std::string& activate, std::string& title,
                                            std::string& reason) const {
  title.clear();
  std::error_code ec;
  // A relative name is resolved against this program's working folder, as the process that
  // receives it may have another. If that fails, the name goes out as it was given.
  const std::string path = std::filesystem::absolute(workbook, ec).string();
  std::string request = "{\"connection\":";
  PutJsonText(request, connection_);
  request += ",\"action\":\"workbook\",\"workbook\":";
  PutJsonText(request, ec ? workbook : path);
  request += ",\"activate\":";
  PutJsonText(request, activate);
  request += ",\"sheets\":[";
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    request += s ? ",{" : "{";
    PutJsonSheet(request, sheets[s]);
    request += '}';
  }
  request += "]}";
  std::vector<std::vector<std::string>> lines;
  const TKyCalcReach reach = Run(request, lines, reason);
  if (reach == TKyCalcReach::Done && lines.back().size() > 1) title = lines.back()[1];
  return reach;
}

}  // namespace ky
