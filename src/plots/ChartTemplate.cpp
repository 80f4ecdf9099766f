/*
 * Writes a chart's look as a short text of keys and values and reads it back with checks. Reading
 * runs from the file checks through KyParseChartTemplate, which fills a fresh template and hands
 * it over only when the whole text was accepted. Failures come back as false with a message in
 * errorText. A key added to the text needs a matching branch in the parser, since unknown keys are
 * skipped without an error.
 */
#include "plots/ChartTemplate.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

std::string Where(const std::string& fileName, int line, const std::string& key) {
  return fileName + ", line " + std::to_string(line) + (key.empty() ? std::string() : ", " + key);
}

bool ReadBool(const std::string& v, bool& out) {
  if (v == "yes") out = true;
  else if (v == "no") out = false;
  else return false;
  return true;
}

// Base 0 takes decimal, 0x and leading-zero octal numbers, so "0xFF" is 255. Text without digits
// or beyond long long throws and is refused; comparing the used length refuses "3px".
bool ReadInt(const std::string& v, long long lo, long long hi, long long& out) {
  if (v.empty()) return false;
  std::size_t used = 0;
  try {
    out = std::stoll(v, &used, 0);
  } catch (...) {
    return false;
  }
  return used == v.size() && out >= lo && out <= hi;
}

}  // namespace

// The alignment is cast to int because a stream would print a uint8_t as a character.
std::string KyChartTemplateText(const TKyChartTemplate& look) {
  std::ostringstream out;
  out << kKyChartTemplateHeader << '\n'
      << "LegendVisible=" << (look.LegendVisible ? "yes" : "no") << '\n'
      << "LegendAlignment=" << int(look.LegendAlignment) << '\n'
      << "GridLinesVisible=" << (look.GridLinesVisible ? "yes" : "no") << '\n'
      << "PlotAreaColor=" << look.PlotAreaColor << '\n'
      << "FontFamily=" << look.FontFamily << '\n';
  return out.str();
}

bool KyParseChartTemplate(const std::string& text, const std::string& fileName, TKyChartTemplate& look,
                          std::string& errorText) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || TrimCopy(line) != kKyChartTemplateHeader) {
    errorText = Where(fileName, 1, "") + ": not a chart options file (a template of another program cannot be read)";
    return false;
  }
  // Keys absent from the text get the defaults, not the caller's present values.
  TKyChartTemplate read;
  // Counting starts at 2 after the header, and blank lines count too, so messages match the line
  // an editor shows.
  for (int number = 2; std::getline(in, line); ++number) {
    const std::string trimmed = TrimCopy(line);
    if (trimmed.empty()) continue;
    // The first "=" divides the line, so a value may itself contain one.
    const std::size_t eq = trimmed.find('=');
    if (eq == std::string::npos) {
      errorText = Where(fileName, number, "") + ": no \"=\"";
      return false;
    }
    const std::string key = TrimCopy(trimmed.substr(0, eq));
    const std::string value = TrimCopy(trimmed.substr(eq + 1));
    long long n = 0;
    bool ok = true;
    if (key == "LegendVisible") ok = ReadBool(value, read.LegendVisible);
    else if (key == "GridLinesVisible") ok = ReadBool(value, read.GridLinesVisible);
    else if (key == "LegendAlignment") {
      ok = ReadInt(value, 0, 3, n);
      if (ok) read.LegendAlignment = static_cast<std::uint8_t>(n);
    } else if (key == "PlotAreaColor") {
      ok = ReadInt(value, -1, 0xFFFFFF, n);
      if (ok) read.PlotAreaColor = static_cast<std::int32_t>(n);
    } else if (key == "FontFamily") {
      ok = value.size() <= 100;
      if (ok) read.FontFamily = value;
    }
    // Keys of later versions are passed over.
    if (!ok) {
      errorText = Where(fileName, number, key) + ": the value \"" + value + "\" cannot be read";
      return false;
    }
  }
  look = read;
  return true;
}

bool KyReadChartTemplate(const std::string& fileName, TKyChartTemplate& look, std::string& errorText) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Tested before opening, so a directory, pipe or device is refused without a read that could
  // block.
  const fs::file_status status = fs::status(fileName, ec);
  if (ec || !fs::is_regular_file(status)) {
    errorText = fileName + ": not a file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(fileName, ec);
  if (ec || size > kKyChartTemplateMaxBytes) {
    errorText = fileName + ": larger than " + std::to_string(kKyChartTemplateMaxBytes) + " bytes";
    return false;
  }
  // Binary mode keeps the byte count equal to the file size; translated line ends would make the
  // read fall short and fail.
  std::ifstream in(fileName, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
    errorText = fileName + ": cannot be read";
    return false;
  }
  // A byte order mark left in place would make the header comparison fail.
  return KyParseChartTemplate(std::string(WithoutByteOrderMark(text)), fileName, look, errorText);
}

bool KyWriteChartTemplate(const std::string& fileName, const TKyChartTemplate& look, std::string& errorText) {
  return WriteFileSafely(fileName, KyChartTemplateText(look), errorText);
}

}  // namespace ky
