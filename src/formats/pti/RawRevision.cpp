// Finding the revision of a RAW file: stated in the header from revision 31 on; before, told
// by how many section terminators the file holds and by the field counts of chosen records.
#include <array>
#include <string>

#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawRecords.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

namespace {

// The most terminators counted: revisions 29 and 30 have 16 sections.
constexpr int kMostTerminators = 16;
// The most branch records whose field counts are looked at.
constexpr int kBranchScan = 100;

std::string ReadData(TFileStringList& lines) { return lines.ReadNextDataLineQuoted("/", true); }

// A line that ends a section: "0" or "Q" alone before any "/".
bool IsTerminator(const std::string& line) {
  const std::string head(TrimBlankView(std::string_view(line).substr(0, 5)));
  bool ok = false;
  const double lead = ShortStrToRealCheck(head, ok, 0);
  if (ok && lead != 0) return false;
  const pti::TRawRecord record = pti::SplitRawLine(line);
  if (record.DataCount() != 1) return false;
  const std::string text = AsciiUpperText(pti::Unquote(TrimBlankView(record.Fields[0]), true));
  return text == "Q" || pti::RawInt(text) == 0;
}

// Field 0 as an integer, -1 when it does not read.
int Lead(const pti::TRawRecord& record) {
  return record.Count() > 0 ? pti::RawInt(record.Fields[0]).value_or(-1) : -1;
}

// The data line read from the line after terminator K (1-based line numbers).
pti::TRawRecord After(TFileStringList& lines, const std::array<int, kMostTerminators + 1>& positions, int k) {
  lines.GoToLine(positions[static_cast<std::size_t>(k)]);
  return pti::SplitRawLine(ReadData(lines));
}

// The header line: the first data line that does not begin with "@!".
std::string HeaderLine(TFileStringList& lines) {
  lines.Rewind();
  std::string line;
  do {
    line = ReadData(lines);
  } while (!line.empty() && TrimBlankView(line).substr(0, 2) == "@!");
  return line;
}

}  // namespace

int DetectPTIRawRevision(TFileStringList& lines) {
  const pti::TRawRecord header = pti::SplitRawLine(HeaderLine(lines));
  if (header.DataCount() >= 3) return pti::RawInt(header.Fields[2]).value_or(31);
  for (int i = 0; i < 2 && !lines.Eof(); ++i) lines.ReadRestOfLine();
  const int titleEnd = lines.LineNumber();
  std::array<int, kMostTerminators + 1> positions{};
  int terminators = 0;
  while (!lines.Eof()) {
    const std::string line = ReadData(lines);
    if (line.empty()) break;
    if (!IsTerminator(line)) continue;
    ++terminators;
    if (terminators <= kMostTerminators) positions[static_cast<std::size_t>(terminators)] = lines.LineNumber();
  }
  if (terminators > kMostTerminators) terminators = kMostTerminators;
  if (terminators == 16) {
    // From the fourth line after terminator 4 (the one after it is the first).
    lines.GoToLine(positions[4] + 3);
    pti::TRawRecord r = pti::SplitRawLine(ReadData(lines));
    if (Lead(r) > 0 && r.DataCount() == 16) return 30;
    r = After(lines, positions, 8);
    if (Lead(r) >= 1) return r.Count() > 5 && pti::RawReal(r.Fields[5]) ? 30 : 29;
    r = After(lines, positions, 15);
    if (Lead(r) < 1) return 29;
    return r.DataCount() == 19 ? 30 : 29;
  }
  if (terminators == 15) {
    int smallest = 19;
    int largest = 19;
    lines.GoToLine(positions[3]);
    for (int n = 0; n < kBranchScan; ++n) {
      const pti::TRawRecord r = pti::SplitRawLine(ReadData(lines));
      const int lead = Lead(r);
      if (lead == 0) break;
      if (lead > 0) {
        if (n == 0) {
          smallest = largest = r.DataCount();
        } else {
          smallest = std::min(smallest, r.DataCount());
          largest = std::max(largest, r.DataCount());
        }
      }
      if (smallest == 15 || largest == 25) break;
    }
    pti::TRawRecord r = After(lines, positions, 4);
    if (Lead(r) >= 1) return r.DataCount() < 14 ? 26 : 27;
    r = After(lines, positions, 14);
    if (Lead(r) < 1) return largest == 25 || smallest == 19 ? 26 : 27;
    return r.DataCount() == 15 ? 27 : 26;
  }
  lines.GoToLine(titleEnd);
  const pti::TRawRecord bus = pti::SplitRawLine(ReadData(lines));
  if (Lead(bus) < 1) return 0;
  switch (bus.DataCount()) {
    case 12:
      return 23;
    case 10:
      return 24;
    case 11:
      return 25;
    default:
      return 0;
  }
}

}  // namespace ky
