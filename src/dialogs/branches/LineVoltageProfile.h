// The series of the voltage profile window without Qt: the voltage magnitude along AC lines
// and along the sections of multi-section lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ky {

class TKyObject;
class TMSLine;
class TTRLine;

struct TProfileSeries {
  std::string Title;                              // the branch's text
  bool Dashed = false;                            // an estimate over a section without profile
  std::vector<std::pair<double, double>> Points;  // percent length, per-unit voltage
};

// A line with a profile gives one series of 101 points over X 0 to 100; a line without one
// (open, or no plain line) gives none.
std::vector<TProfileSeries> LineProfileSeries(TTRLine& line);
// Section k of a multi-section line lies over X 100 (k - 1) to 100 k, in path order from the
// line's from bus. A section without profile is a dashed straight estimate between the
// voltages known before and after it, the rise shared equally among such neighbours.
std::vector<TProfileSeries> MSLineProfileSeries(const TMSLine& line);
// The series of every line and multi-section line of the list; other objects are skipped.
std::vector<TProfileSeries> ProfileSeriesOf(const std::vector<TKyObject*>& objects);

}  // namespace ky
