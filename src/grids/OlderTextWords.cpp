/*
 * Turns a text file into numbered data lines, cuts a line into words, and builds the refusals that
 * name where reading failed. A first pass looks for a header tag before any line is kept, because
 * that decides whether text outside the data block counts. The functions share no state: results
 * go to the caller's references, and the return value or Valid tells of failure.
 */
#include "grids/OlderTextWords.h"

#include <cctype>

#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"

namespace ky {

bool ReadOlderTextDataLines(const std::string& fileName, std::vector<std::pair<int, std::string>>& lines,
                            std::string& headerName, std::string& errorText) {
  TFileStringList file;
  if (!file.LoadFromFile(fileName, &errorText)) {
    // The loader's own reason is kept; this text only fills in when it left none.
    if (errorText.empty()) errorText = "Cannot open " + fileName;
    return false;
  }
  const auto upperLine = [&file](std::int32_t i) {
    return AsciiUpperText(std::string(TrimBlankView(file.Strings(i))));
  };
  bool tagged = false;
  for (std::int32_t i = 0; i < file.Count() && !tagged; ++i) tagged = upperLine(i) == "<HEADER>";
  bool inData = !tagged;
  bool inHeader = false;
  for (std::int32_t i = 0; i < file.Count(); ++i) {
    const std::string upper = upperLine(i);
    if (upper.empty() || upper.rfind("//", 0) == 0) continue;
    if (tagged && upper == "<HEADER>") {
      // Only the first header block names the kind, so headerName must come in empty or the file's
      // name is not taken.
      inHeader = headerName.empty();
      continue;
    }
    if (inHeader) {
      if (upper != "</HEADER>") headerName = upper;
      // One line is the whole name; further header lines fall through and are dropped while inData
      // is false.
      inHeader = false;
      continue;
    }
    if (tagged && upper == "<DATA>") {
      inData = true;
      continue;
    }
    if (tagged && upper == "</DATA>") {
      inData = false;
      continue;
    }
    if (inData) lines.emplace_back(i + 1, std::string(file.Strings(i)));
  }
  return true;
}

TOlderTextWords SplitOlderTextWords(std::string_view line) {
  TOlderTextWords words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    // A quote opens a name only at the start of a word: ab'c stays one plain word.
    if (line[i] == '\'') {
      std::string word;
      std::size_t at = i + 1;
      for (;;) {
        const std::size_t end = line.find('\'', at);
        if (end == std::string_view::npos) {
          words.Valid = false;
          return words;
        }
        word += line.substr(at, end - at);
        // For 'A''B' the first pass adds A and a quote, the second adds B, giving A'B.
        if (end + 1 < line.size() && line[end + 1] == '\'') {
          word += '\'';
          at = end + 2;
          continue;
        }
        i = end + 1;
        break;
      }
      words.Items.push_back(std::move(word));
      words.Quoted.push_back(true);
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    words.Items.emplace_back(line.substr(i, end - i));
    words.Quoted.push_back(false);
    i = end;
  }
  return words;
}

std::string OlderTextLineError(const std::string& fileName, int line, std::string_view why) {
  return fileName + ", line " + std::to_string(line) + ": " + std::string(why);
}

namespace {

TFieldPlace PlaceOf(const TOlderTextField& where) {
  return {where.File, where.Line, std::string(where.Record), std::string(where.Field)};
}

}  // namespace

std::optional<int> OlderTextWholeNumber(std::string_view text, const TOlderTextField& where, std::string& errorText) {
  // errorText is untouched when the number reads, so callers must test the returned value.
  const std::optional<std::int32_t> value = StrictIntText(text);
  if (!value) errorText = NotANumberText(PlaceOf(where), text);
  return value;
}

std::optional<double> OlderTextNumber(std::string_view text, const TOlderTextField& where, std::string& errorText) {
  const std::optional<double> value = StrictRealText(text);
  if (!value) errorText = NotANumberText(PlaceOf(where), text);
  return value;
}

}  // namespace ky
