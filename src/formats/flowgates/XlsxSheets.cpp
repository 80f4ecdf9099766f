// Reading the worksheets of an .xlsx workbook over libzip, with a scanner of the few XML
// elements the cells need. Sizes are bounded: a part above 64 MB, a row beyond 1048576 or a
// column beyond 16384 is refused, and so is a worksheet whose cells would take more than
// 2097152 places (a few far-apart cells would otherwise make rows of 16384 empty cells each).
#include "formats/flowgates/XlsxSheets.h"

#include "foundation/ArchiveLibraries.h"

#include <charconv>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>

#include "foundation/StringClass.h"

namespace ky {

namespace {

constexpr zip_uint64_t kMaxPartSize = 64ULL << 20;
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr std::size_t kMaxCellPlaces = std::size_t{1} << 21;

struct TArchiveCloser {
  void operator()(zip_t* archive) const { zipapi::zip_discard(archive); }
};

// The part's bytes; false when it is missing, too large or unreadable.
bool ReadPart(zip_t* archive, const std::string& name, std::string& text) {
  zip_stat_t stat;
  zipapi::zip_stat_init(&stat);
  if (zipapi::zip_stat(archive, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxPartSize)
    return false;
  zip_file_t* file = zipapi::zip_fopen(archive, name.c_str(), 0);
  if (!file) return false;
  text.assign(static_cast<std::size_t>(stat.size), '\0');
  const zip_int64_t read = zipapi::zip_fread(file, text.data(), stat.size);
  zipapi::zip_fclose(file);
  return read == static_cast<zip_int64_t>(stat.size);
}

// The text with its entities resolved.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(';', i);
    if (end == std::string_view::npos || end - i > 10) {
      out += '&';
      continue;
    }
    const std::string_view entity = text.substr(i + 1, end - i - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (!entity.empty() && entity[0] == '#') {
      unsigned code = 0;
      const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
      const std::string_view digits = entity.substr(hex ? 2 : 1);
      std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // The code point in UTF-8 (through its UTF-16 form).
      std::u16string unit;
      if (code >= 0x10000 && code < 0x110000) {
        unit += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        unit += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else if (code < 0x10000) {
        unit += static_cast<char16_t>(code);
      }
      out += WideToUTF8(unit);
    } else {
      out.append(text.substr(i, end - i + 1));
    }
    i = end;
  }
  return out;
}

// A scanner over the elements of an XML text.
class TScanner {
 public:
  explicit TScanner(std::string_view text) : text_(text) {}
  // The next start tag named Name (with or without a namespace prefix) from the position;
  // false when none is left. Tag holds its attributes, Empty whether it closes itself.
  bool Next(std::string_view name, std::string_view& tag, bool& empty) {
    while ((at_ = text_.find('<', at_)) != std::string_view::npos) {
      const std::size_t end = text_.find('>', at_);
      if (end == std::string_view::npos) return false;
      std::string_view inside = text_.substr(at_ + 1, end - at_ - 1);
      at_ = end + 1;
      if (inside.empty() || inside[0] == '/' || inside[0] == '?' || inside[0] == '!') continue;
      std::size_t nameEnd = inside.find_first_of(" \t\r\n/");
      std::string_view tagName = inside.substr(0, nameEnd);
      if (const std::size_t colon = tagName.find(':'); colon != std::string_view::npos) tagName = tagName.substr(colon + 1);
      if (tagName != name) continue;
      empty = inside.back() == '/';
      tag = inside;
      return true;
    }
    return false;
  }
  // The text up to the end tag of Name (its inner XML).
  std::string_view Inner(std::string_view name) {
    const std::size_t end = FindEnd(name);
    const std::string_view inner = text_.substr(at_, end - at_);
    at_ = end;
    return inner;
  }
  // A scanner limited to the inner XML of the element that was just opened.
  TScanner Element(std::string_view name) { return TScanner(Inner(name)); }

  static std::string Attribute(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
      const bool start = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r');
      const std::size_t eq = at + name.size();
      if (start && eq + 1 < tag.size() && tag[eq] == '=' && (tag[eq + 1] == '"' || tag[eq + 1] == '\'')) {
        const std::size_t close = tag.find(tag[eq + 1], eq + 2);
        if (close == std::string_view::npos) return {};
        return Unescape(tag.substr(eq + 2, close - eq - 2));
      }
      at = eq;
    }
    return {};
  }

 private:
  std::size_t FindEnd(std::string_view name) {
    std::size_t at = at_;
    while ((at = text_.find("</", at)) != std::string_view::npos) {
      std::size_t nameStart = at + 2;
      const std::size_t end = text_.find('>', nameStart);
      if (end == std::string_view::npos) break;
      std::string_view tagName = text_.substr(nameStart, end - nameStart);
      if (const std::size_t colon = tagName.find(':'); colon != std::string_view::npos) tagName = tagName.substr(colon + 1);
      if (tagName == name) return at;
      at = end;
    }
    return text_.size();
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

// The text of every <t> element inside the XML.
std::string Texts(std::string_view xml) {
  TScanner scanner(xml);
  std::string text;
  std::string_view tag;
  bool empty = false;
  while (scanner.Next("t", tag, empty))
    if (!empty) text += Unescape(scanner.Inner("t"));
  return text;
}

// "BC12" -> column 55 (0-based 54) and row 12; false when malformed or beyond the bounds.
bool CellPlace(std::string_view ref, int& row, int& column) {
  std::size_t i = 0;
  column = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
    column = column * 26 + (ref[i] - 'A' + 1);
    if (column > kMaxColumns) return false;
    ++i;
  }
  if (i == 0) return false;
  const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
  return ec == std::errc{} && end == ref.data() + ref.size() && row >= 1 && row <= kMaxRows;
}

std::string Resolve(const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  return "xl/" + target;
}

}  // namespace

bool ReadXlsxSheets(const std::string& fileName, std::vector<TXlsxSheet>& sheets, std::string& errorText) {
  sheets.clear();
  int error = 0;
  std::unique_ptr<zip_t, TArchiveCloser> archive(zipapi::zip_open(fileName.c_str(), ZIP_RDONLY, &error));
  const auto fail = [&](const std::string& why) {
    errorText = fileName + ": " + why;
    sheets.clear();
    return false;
  };
  if (!archive) return fail("the file is not an .xlsx workbook (it cannot be opened as a zip archive).");
  std::string workbook, relations, shared;
  if (!ReadPart(archive.get(), "xl/workbook.xml", workbook) || !ReadPart(archive.get(), "xl/_rels/workbook.xml.rels", relations))
    return fail("the workbook part is missing or damaged.");
  std::map<std::string, std::string> targets;
  {
    TScanner scanner(relations);
    std::string_view tag;
    bool empty = false;
    while (scanner.Next("Relationship", tag, empty))
      targets[TScanner::Attribute(tag, "Id")] = TScanner::Attribute(tag, "Target");
  }
  std::vector<std::string> strings;
  if (ReadPart(archive.get(), "xl/sharedStrings.xml", shared)) {
    TScanner scanner(shared);
    std::string_view tag;
    bool empty = false;
    while (scanner.Next("si", tag, empty)) strings.push_back(empty ? std::string() : Texts(scanner.Inner("si")));
  }
  TScanner sheetList(workbook);
  std::string_view tag;
  bool empty = false;
  while (sheetList.Next("sheet", tag, empty)) {
    TXlsxSheet sheet;
    sheet.Name = TScanner::Attribute(tag, "name");
    const auto target = targets.find(TScanner::Attribute(tag, "r:id"));
    std::string xml;
    if (target == targets.end() || !ReadPart(archive.get(), Resolve(target->second), xml))
      return fail("the worksheet \"" + sheet.Name + "\" is missing or damaged.");
    TScanner cells(xml);
    std::string_view cellTag;
    bool cellEmpty = false;
    std::size_t places = 0;  // rows and cells held
    while (cells.Next("c", cellTag, cellEmpty)) {
      int row = 0, column = 0;
      if (!CellPlace(TScanner::Attribute(cellTag, "r"), row, column))
        return fail("a cell of the worksheet \"" + sheet.Name + "\" has no valid place.");
      if (cellEmpty) continue;
      const std::string type = TScanner::Attribute(cellTag, "t");
      TScanner inner = cells.Element("c");
      std::string value;
      std::string_view valueTag;
      bool valueEmpty = false;
      if (type == "inlineStr") {
        if (inner.Next("is", valueTag, valueEmpty) && !valueEmpty) value = Texts(inner.Inner("is"));
      } else if (inner.Next("v", valueTag, valueEmpty) && !valueEmpty) {
        value = Unescape(inner.Inner("v"));
        if (type == "s") {
          std::size_t index = 0;
          const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
          if (ec != std::errc{} || end != value.data() + value.size() || index >= strings.size())
            return fail("a cell of the worksheet \"" + sheet.Name + "\" names a text that is not there.");
          value = strings[index];
        }
      }
      auto& rows = sheet.Rows;
      const std::size_t newRows = static_cast<int>(rows.size()) < row ? static_cast<std::size_t>(row) - rows.size() : 0;
      const std::size_t held = static_cast<std::size_t>(row) <= rows.size() ? rows[static_cast<std::size_t>(row - 1)].size() : 0;
      const std::size_t newCells = static_cast<std::size_t>(column) > held ? static_cast<std::size_t>(column) - held : 0;
      places += newRows + newCells;
      if (places > kMaxCellPlaces) return fail("the worksheet \"" + sheet.Name + "\" is too large.");
      if (newRows > 0) rows.resize(static_cast<std::size_t>(row));
      auto& cellsOfRow = rows[static_cast<std::size_t>(row - 1)];
      if (newCells > 0) cellsOfRow.resize(static_cast<std::size_t>(column));
      cellsOfRow[static_cast<std::size_t>(column - 1)] = std::move(value);
      auto& numbers = sheet.Numbers;
      if (numbers.size() < rows.size()) numbers.resize(rows.size());
      auto& numbersOfRow = numbers[static_cast<std::size_t>(row - 1)];
      if (numbersOfRow.size() < cellsOfRow.size()) numbersOfRow.resize(cellsOfRow.size(), false);
      numbersOfRow[static_cast<std::size_t>(column - 1)] = type.empty() || type == "n";
    }
    sheets.push_back(std::move(sheet));
  }
  if (sheets.empty()) return fail("the workbook holds no worksheet.");
  return true;
}

bool XlsxHoldsOnlyValues(const std::string& fileName, std::string& reason) {
  int error = 0;
  std::unique_ptr<zip_t, TArchiveCloser> archive(zipapi::zip_open(fileName.c_str(), ZIP_RDONLY, &error));
  if (!archive) {
    reason = fileName + ": the file is not an .xlsx workbook.";
    return false;
  }
  // The parts a workbook of values has; a sheet may not hold more than values.
  static const char* const kParts[] = {"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                                       "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                       "xl/theme/theme1.xml", "xl/sharedStrings.xml"};
  static const char* const kSheetOnly[] = {"<f>", "<f ", "<mergeCell", "<hyperlink", "<drawing", "<legacyDrawing",
                                           "<col ", "<tableParts", "<conditionalFormatting", "<dataValidation", " s=\""};
  const zip_int64_t count = zipapi::zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = zipapi::zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    const std::string name = entry ? entry : "";
    const bool sheet = name.rfind("xl/worksheets/sheet", 0) == 0 && name.size() > 23 &&
                       name.compare(name.size() - 4, 4, ".xml") == 0;
    const bool known = sheet || std::any_of(std::begin(kParts), std::end(kParts), [&](const char* p) { return name == p; });
    if (!known) {
      reason = fileName + ": the workbook holds " + name + ".";
      return false;
    }
    if (!sheet && name != "xl/workbook.xml") continue;
    std::string xml;
    if (!ReadPart(archive.get(), name, xml)) {
      reason = fileName + ": the part " + name + " cannot be read.";
      return false;
    }
    if (name == "xl/workbook.xml") {
      if (xml.find("<definedName") != std::string::npos) {
        reason = fileName + ": the workbook defines names.";
        return false;
      }
      continue;
    }
    for (const char* mark : kSheetOnly)
      if (xml.find(mark) != std::string::npos) {
        reason = fileName + ": the worksheet " + name + " holds more than values.";
        return false;
      }
  }
  return true;
}

}  // namespace ky
