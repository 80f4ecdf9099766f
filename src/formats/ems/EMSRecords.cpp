// The record model of EMS network model files: splitting the lines, the column layout of
// each record kind, field conversions and record look-up.
#include <algorithm>
#include <charconv>
#include <optional>
#include <cmath>

#include "formats/CaseFormats.h"
#include "formats/ems/EMSModel.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky::ems {

namespace {

// Each kind's keyword, its number of columns and the columns its layout skips.
struct TLayout {
  // Compared with the upper-cased first column of a line, so it must be in capitals here.
  const char* Keyword;
  // Counts the columns after the keyword, skipped ones included: XF has 28 and yields 25 fields.
  int Columns;
  // File columns, 1-based and in ascending order; ColumnOfField relies on that order.
  std::vector<int> Skipped;
};

const std::array<TLayout, KindCount>& Layouts() {
  // An entry's position is its TKind value, so the table and the enum must change together;
  // otherwise a keyword would be read with another kind's columns.
  static const std::array<TLayout, KindCount> layouts = {{
      {"TAB", 3, {}},     {"TABPT", 3, {}},    {"TABVAL", 3, {}}, {"NTITLE", 1, {}},  {"ITEMS", 1, {}},
      {"AREA", 3, {}},    {"DV", 4, {}},       {"CO", 3, {}},     {"ST", 3, {}},      {"TR", 4, {}},
      {"MNL", 4, {3}},    {"MONGRP", 3, {}},   {"VLIM", 6, {}},   {"KV", 5, {}},      {"VL", 2, {}},
      {"BS", 4, {}},      {"ND", 5, {}},       {"UN", 18, {3}},   {"LDAREA", 4, {3}}, {"LD", 10, {7, 9}},
      {"CP", 9, {}},      {"AUX", 6, {}},      {"DCCNV", 6, {}},  {"LINE", 2, {}},    {"LN", 12, {}},
      {"LN2", 6, {2}},    {"LNLIM", 5, {}},    {"CBTYP", 2, {}},  {"CB", 10, {3}},    {"PS", 9, {7}},
      {"TAPTY", 8, {}},   {"XFLIM", 5, {}},    {"XF2", 6, {2}},   {"XF", 28, {3, 16, 24}},
      {"ZBLIM", 5, {}},   {"ZBR2", 6, {2}},    {"ZBR", 9, {}},    {"LNSEG", 3, {}},   {"XFSEG", 3, {}},
      {"ZBRSEG", 3, {}},  {"INTRFC", 7, {}},
  }};
  return layouts;
}

// The two kinds without record numbers stay in file order and skip the sort and the numbering
// check in Load.
bool Numbered(TKind kind) { return kind != TKind::NTITLE && kind != TKind::ITEMS; }

std::optional<std::int32_t> StrictInt(std::string_view text) {
  std::int32_t value = 0;
  // from_chars accepts a minus but no plus, so a leading plus is dropped first. The whole text
  // must then be used up: "+12" gives 12, while "12.0", an empty text and a value beyond 32 bits
  // give nothing.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The columns of a line: commas separate; a column that starts with a single quote runs to
// its closing quote (two quotes stand for one) and keeps its quotes.
std::vector<std::string> SplitColumns(std::string_view line) {
  std::vector<std::string> columns;
  std::size_t at = 0;
  for (;;) {
    std::string column;
    if (at < line.size() && line[at] == '\'') {
      column += '\'';
      ++at;
      while (at < line.size()) {
        if (line[at] == '\'') {
          if (at + 1 < line.size() && line[at + 1] == '\'') {
            // The pair stays doubled here and is reduced in TRecord::Text; a comma inside the
            // quotes does not end the column.
            column += "''";
            at += 2;
            continue;
          }
          column += '\'';
          ++at;
          break;
        }
        column += line[at++];
      }
    }
    // Text between a closing quote and the next comma still belongs to the column. An unclosed
    // quote has already run to the end of the line, so nothing is left to add. An empty line gives
    // one empty column, which lets Load use columns.front() unchecked.
    const std::size_t comma = line.find(',', at);
    column += line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    columns.push_back(std::move(column));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return columns;
}

}  // namespace

std::string_view KindName(TKind kind) { return Layouts()[static_cast<std::size_t>(kind)].Keyword; }

std::string_view TRecord::Raw(int field) const {
  // A field outside the record reads as empty, which Int turns into 0 and Real into its default.
  if (field < 1 || static_cast<std::size_t>(field) > Fields.size()) return {};
  return Fields[static_cast<std::size_t>(field - 1)];
}

namespace {

// The file's column of a field: the columns the layout skips come before it too.
int ColumnOfField(TKind kind, int field) {
  // Each skipped column at or before the running position pushes it one further. For XF, field 15
  // starts at 15, passes 3 to become 16, passes 16 to become 17 and stops short of 24: column 17.
  int column = field;
  for (const int skipped : Layouts()[static_cast<std::size_t>(kind)].Skipped)
    if (skipped <= column) ++column;
  return column;
}

void NoteGarbled(const TRecord& r, int field, std::string_view text) {
  // The first garbled field wins; later ones leave the message as it is.
  if (!r.FieldError || !r.FieldError->empty()) return;
  *r.FieldError = RefusedNumberText({r.FileName ? *r.FileName : std::string(), r.Line, std::string(KindName(r.Kind)),
                                  "column " + std::to_string(ColumnOfField(r.Kind, field))},
                                 text);
}

}  // namespace

std::int32_t TRecord::Int(int field) const {
  const std::string_view text = Raw(field);
  if (IsBlankFieldText(text)) return 0;
  if (const std::optional<std::int32_t> value = GatedIntText(text)) return *value;
  NoteGarbled(*this, field, text);
  return 0;
}

double TRecord::Real(int field, double def) const {
  const std::string_view text = Raw(field);
  if (IsBlankFieldText(text)) return def;
  // Rounds to single precision, so 0.1 comes back as about 0.1000000015; the default is returned
  // unrounded.
  if (const std::optional<double> value = GatedRealText(text)) return static_cast<float>(*value);
  NoteGarbled(*this, field, text);
  return def;
}

std::string TRecord::Text(int field) const {
  const std::string_view raw = Raw(field);
  std::string text;
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') {
    const std::string_view inner = raw.substr(1, raw.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
      text += inner[i];
      // Keeps the first quote of a pair and steps over the second: 'O''HARE' becomes O'HARE.
      if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
    }
  } else if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
    text = raw.substr(1, raw.size() - 2);
  } else {
    text = raw;
  }
  return std::string(TrimBlankView(text));
}

bool TRecord::Flag(int field) const { return Raw(field) == "T"; }

// Binary search that needs the order Load sets up, so it does not suit NTITLE and ITEMS, which are
// left unsorted. Of repeated numbers it finds the one that came first in the file. The pointer
// goes into the list's vector and is lost when that list grows or is reordered.
TRecord* TModel::Find(TKind kind, std::int32_t number) {
  if (number <= 0) return nullptr;
  std::vector<TRecord>& list = List(kind);
  const auto it = std::lower_bound(list.begin(), list.end(), number,
                                   [](const TRecord& r, std::int32_t n) { return r.Number() < n; });
  return it != list.end() && it->Number() == number ? &*it : nullptr;
}

// The range is half-open, 0-based and counts positions in the sorted child list, not record
// numbers. With 5 children and parents holding 0, 3 and 3, the ranges are 0 to 3, 3 to 3 (no
// children) and 3 to 5.
std::pair<std::size_t, std::size_t> TModel::Children(TKind parent, std::size_t index, int field, TKind child) const {
  const std::vector<TRecord>& parents = List(parent);
  const std::size_t count = List(child).size();
  const auto clamp = [&](std::int32_t n) { return static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(count))); };
  const std::size_t first = clamp(parents[index].Int(field));
  const std::size_t end = index + 1 < parents.size() ? clamp(parents[index + 1].Int(field)) : count;
  // If the next parent's count is smaller than this one's, the range becomes empty instead of
  // running backwards.
  return {first, std::max(first, end)};
}

bool TModel::Load(TFileStringList& lines, IKyLogSink* log, std::string& errorText) {
  for (auto& list : lists_) list.clear();
  Warnings = 0;
  FieldError.clear();
  FileName = lines.FileName();
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    const std::vector<std::string> columns = SplitColumns(lines.Strings(i));
    const std::string keyword = AsciiUpperText(TrimBlankView(columns.front()));
    std::size_t kind = 0;
    while (kind < KindCount && keyword != Layouts()[kind].Keyword) ++kind;
    // Blank lines and unknown keywords are passed over without a message.
    if (kind == KindCount) continue;
    const TLayout& layout = Layouts()[kind];
    TRecord record;
    record.Line = i + 1;
    record.Kind = static_cast<TKind>(kind);
    // The record points at members of this model, so the model must stay where it is while its
    // records are in use.
    record.FieldError = &FieldError;
    record.FileName = &FileName;
    for (int column = 1; column <= layout.Columns; ++column) {
      if (std::find(layout.Skipped.begin(), layout.Skipped.end(), column) != layout.Skipped.end()) continue;
      // Column 0 is the keyword, so the layout's column n is columns[n]. Short lines are filled up
      // with empty fields and surplus columns are dropped, which gives all records of a kind the
      // same number of fields.
      record.Fields.push_back(static_cast<std::size_t>(column) < columns.size() ? columns[static_cast<std::size_t>(column)] : std::string());
    }
    // These columns are checked before anything is built, and a blank fails here although Int
    // would read it as 0.
    if (static_cast<TKind>(kind) == TKind::INTRFC)
      for (const int field : {1, 3, 4, 5, 6})
        if (!StrictInt(TrimBlankView(record.Raw(field)))) {
          errorText = lines.FileName() + ", line " + std::to_string(i + 1) + ": column " + std::to_string(field) +
                      " of the INTRFC record is not an integer: \"" + std::string(record.Raw(field)) + "\"";
          for (auto& list : lists_) list.clear();
          return false;
        }
    lists_[kind].push_back(std::move(record));
  }
  for (std::size_t kind = 0; kind < KindCount; ++kind) {
    if (!Numbered(static_cast<TKind>(kind))) continue;
    std::vector<TRecord>& list = lists_[kind];
    // The stable sort keeps repeated numbers in file order, which decides the one Find returns.
    // Blank or garbled numbers count as 0 and sort ahead of the positive ones.
    std::stable_sort(list.begin(), list.end(), [](const TRecord& a, const TRecord& b) { return a.Number() < b.Number(); });
    // Records are numbered 1, 2, 3 ...: a gap or a repeated number is reported once per kind.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::int32_t expected = static_cast<std::int32_t>(i) + 1;
      // With 1, 2, 4, 5 the third record is expected to be 3 but is 4, so a number is missing;
      // with 1, 2, 2 it equals its predecessor and is reported as repeated.
      if (list[i].Number() == expected) continue;
      ++Warnings;
      LogFormatLine(log, "  Warning: " + std::string(Layouts()[kind].Keyword) + " record " + std::to_string(list[i].Number()) +
              " (" + lines.FileName() + ", line " + std::to_string(list[i].Line) + ") breaks the numbering 1, 2, 3 ...: " +
              (i > 0 && list[i].Number() == list[i - 1].Number() ? "the number is repeated" : "a number is missing before it") +
              "; records are found by their numbers.");
      // After one break the following records are usually off as well, so going on would repeat
      // the warning for them.
      break;
    }
  }
  return true;
}

}  // namespace ky::ems
