// Generator reactive capability curves in the PTI curve file: one line per generator with
// its bus number, its ID and the MW, Mvar maximum and Mvar minimum of each point, in MW and
// Mvar; the last line "0".
//
// Reading takes the whole file first and changes the curves only when it could be read to
// its end (or to its "0" line): a file that fails midway leaves every curve as it was.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "formats/pti/RawRecords.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr int kMostPointsWritten = 10;

void LogLine(IKyLogSink* log, const std::string& text) {
  if (log)
    log->AddLine(UTF8ToWide(text), true);
  else
    AddMessageToLog(UTF8ToWide(text), true);
}

struct TCurvePoint {
  float MW, A, B;
};

}  // namespace

bool WriteCapabilityCurveFile(std::ostream& out, TPowerSystem& ownerCase, IKyLogSink* log) {
  const double base = GetSBase();
  for (const TGen* gen : ownerCase.Gens()) {
    const TGenVarLimList* curve = gen->GetCapabilityCurve();
    if (!gen->GetUseCapCurve() || !curve || curve->Empty() || !gen->GetBus()) continue;
    std::string id = gen->GetID();
    if (id.size() < 2) id.resize(2, ' ');
    std::string line = pti::IntText(gen->GetBus()->GetBusNum(), 8) + "," + id;
    for (int k = 0; k < curve->Count(); ++k) {
      if (k == kMostPointsWritten) {
        LogLine(log, gen->GetDescription(2, true) +
                         " has more than 10 points on the capability curve.  Only the first 10 points are written "
                         "to the GCP file.");
        break;
      }
      const TGenVarLim* p = curve->GetItem(k);
      line += "," + pti::RealText(p->GetMW() * base, 12, 4) + "," + pti::RealText(p->GetMvarMax() * base, 12, 4) + "," +
              pti::RealText(p->GetMvarMin() * base, 12, 4);
    }
    out << line << "\r\n";
  }
  out << "0\r\n";
  return static_cast<bool>(out);
}

bool ReadCapabilityCurveFile(TFileStringList& lines, TPowerSystem& ownerCase, std::string& errorText,
                             IKyLogSink* log) {
  errorText.clear();
  const double base = GetSBase();
  lines.Rewind();
  std::vector<std::pair<TGen*, std::vector<TCurvePoint>>> curves;
  bool anyData = false;
  while (!lines.Eof()) {
    const std::string text = lines.ReadNextDataLineQuoted("/", false);
    if (TrimBlankView(text).empty()) continue;
    anyData = true;
    pti::TRawRecord r = pti::SplitRawLine(text);
    r.Line = lines.LineNumber() - 1;
    std::vector<std::string> fields;
    for (int i = 0; i < r.DataCount(); ++i)
      fields.push_back(pti::Unquote(TrimBlankView(r.Fields[static_cast<std::size_t>(i)]), true));
    int n = 0;
    if (!fields.empty()) {
      const auto number = pti::RawInt(fields[0]);
      if (!number) {
        // A line whose generator number is no number fails the read (the curves stay).
        LogLine(log, "Invalid integer starting line :" + text);
        errorText = lines.FileName() + ", line " + std::to_string(r.Line) + ": Invalid integer starting line :" + text +
                    " (" + NotANumberText({"", 0, "capability curve", FieldPositionName(0)}, fields[0]) + ")";
        return false;
      }
      n = *number;
    }
    if (n <= 0) break;
    if (fields.size() < 3) {
      LogLine(log, "Not enough entries in line :" + text);
      continue;
    }
    TGen* gen = ownerCase.GetGenByBusAndID(n, TrimBlankView(fields[1].substr(0, std::min<std::size_t>(2, fields[1].size()))));
    if (!gen) {
      LogLine(log, "Unable to find generator for :" + text);
      continue;
    }
    std::vector<TCurvePoint> points;
    const auto value = [&](std::size_t i) {
      const auto place = [&] {
        return TFieldPlace{lines.FileName(), r.Line, "capability curve", FieldPositionName(static_cast<int>(i))};
      };
      return i < fields.size() ? static_cast<float>(ReadRealField(fields[i], 0, place, errorText) / base) : 0.0F;
    };
    for (std::size_t i = 0; i < fields.size() / 3; ++i) points.push_back({value(3 * i + 2), value(3 * i + 3), value(3 * i + 4)});
    if (!errorText.empty()) return false;
    // A later line for the same generator replaces the curve of an earlier one.
    std::erase_if(curves, [gen](const auto& c) { return c.first == gen; });
    curves.emplace_back(gen, std::move(points));
  }
  if (!anyData) {
    errorText = lines.FileName() + ", line 1: the file holds no data line";
    return false;
  }
  for (auto& [gen, points] : curves) {
    gen->ClearCapabilityCurve();
    for (const TCurvePoint& p : points) gen->AddCapabilityPoint(p.A, p.B, p.MW);
  }
  return true;
}

}  // namespace ky
