// Fixtures of the element field tests: a record round trip through the diagram record
// reader, pie chart options with a fixed band, and a pie chart whose value and element a
// test sets.
#pragma once

#include <memory>
#include <vector>

#include "oneline/OnelineTestSupport.h"
#include "oneline/fields/PieChartGauge.h"
#include "oneline/PieChartGaugeStyle.h"

namespace ky::fields_test {

using namespace ky::oneline_test;

// Writes the object at the format index and reads the bytes into Target; false when the
// reader fails or leaves bytes over.
inline bool RoundTrip(TScreenObject& source, int formatIndex, TScreenObject& target) {
  const std::vector<std::uint8_t> bytes = RecordBytes(source, formatIndex);
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  return target.ReadRecord(reader) && !reader.Failed() && reader.Remaining() == 0;
}

// Options whose percents from WarningFrom on are in the warning band and from LimitFrom on
// in the limit band.
class TBandOptions : public IKyPieChartOptions {
 public:
  const TPieLook& Look() const override { return LookValues; }
  void GetColorAndScalarForPercent(const TKyObjectClass*, int, double percent, TPieFieldBand& answer) const override {
    answer.Band = GetBandForPercent(nullptr, 0, percent);
    if (answer.Band == 1) answer = {WarningScalar, WarningColor, 1};
    if (answer.Band == 2) answer = {LimitScalar, LimitColor, 2};
  }
  int GetBandForPercent(const TKyObjectClass*, int, double percent) const override {
    const double p = std::abs(percent);
    return p >= LimitFrom ? 2 : p >= WarningFrom ? 1 : 0;
  }
  TPieLook LookValues;
  double WarningFrom = 80, LimitFrom = 100;
  double WarningScalar = 1.5, LimitScalar = 2.0;
  std::int32_t WarningColor = 0x00FFFF, LimitColor = 0x0000FF;
};

// Installs the options for every window for its lifetime.
class TOptionsScope {
 public:
  explicit TOptionsScope(const IKyPieChartOptions* options) {
    SetPieChartOptionsLookup([options](const TNWin&) { return options; });
  }
  ~TOptionsScope() { SetPieChartOptionsLookup(nullptr); }
  TOptionsScope(const TOptionsScope&) = delete;
  TOptionsScope& operator=(const TOptionsScope&) = delete;
};

// A pie chart or gauge whose value, service state and link the test sets.
class TTestPie : public TGenericPiechartGaugeObject {
 public:
  TTestPie(TNWin* window, double x, double y, double size) : TGenericPiechartGaugeObject(window, x, y, size) {}
  double GetFieldValue(int) const override { return FieldValue; }
  bool IsInService() const override { return InService; }
  bool IsElementLinked() const override { return Linked; }
  double FieldValue = 0;
  bool InService = true;
  bool Linked = true;
};

// A pie that draws a given percent.
class TPercentPie : public TTestPie {
 public:
  using TTestPie::TTestPie;
  double GetPercent(int, bool& keepSign, bool& repaired) override {
    keepSign = KeepSign;
    repaired = false;
    return Percent;
  }
  double GetNormalSizeScalar() const override { return Style ? TTestPie::GetNormalSizeScalar() : 1.0; }
  double Percent = 0;
  bool KeepSign = true;
};

// The calls of one kind.
inline std::vector<TKyCanvasCall> CallsOf(const TKyRecordingCanvas& canvas, TKyCanvasCall::Kind kind) {
  std::vector<TKyCanvasCall> calls;
  for (const TKyCanvasCall& c : canvas.Calls)
    if (c.What == kind) calls.push_back(c);
  return calls;
}

}  // namespace ky::fields_test
