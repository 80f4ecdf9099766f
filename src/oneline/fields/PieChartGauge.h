// The pie chart and gauge base: an element field that shows where its value lies between a
// zero-percent deadband and a low and a high limit, as a pie chart or as a bar gauge. The
// limits, deadband, colours and sizes are the object's own or those of a named pie chart and
// gauge style of its window. Limits in the wrong order and a deadband outside the limits
// are repaired, never refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/fields/ElementField.h"

namespace ky {

class TKyPieChartGaugeStyle;
class TNWin;
class TScreenObjectStyle;

struct TPieLimits {
  double High = 0;
  double DeadbandHigh = 0;
  double DeadbandLow = 0;
  double Low = 0;
  bool UsesDeviceLimits = false;
  bool Repaired = false;
};

// The axis of a bar gauge: the values at its top (T) and bottom (U), the span between the
// overhangs, whether the deadband is drawn and the scale from values to the body's length.
struct TGaugeAxis {
  double Low = 0;
  double DeadbandLow = 0;
  double DeadbandHigh = 0;
  double High = 0;
  bool DeadbandShown = false;
  double DeadbandWidth = 0;
  double Span = 0;
  double T = 0;
  double U = 0;
  double K = 0;
  // Where along the body (0 bottom or left, 1 top or right) a value's line stands.
  double FractionOf(double value) const;
  // The deadband line, and the end of the fill for a value and its percent.
  double DeadbandFraction() const { return FractionOf(DeadbandLow); }
};

struct TGaugeOptions {
  double OverhangTop = 0;
  double OverhangBottom = 0;
  bool FillFromBottom = false;
  bool IgnoreDeadband = false;
  bool OverrideLowWithZero = false;
};

// The axis for the limits and options; false when high and low are equal (nothing but the
// outline is drawn).
bool ComputeGaugeAxis(const TPieLimits& limits, const TGaugeOptions& options, TGaugeAxis& axis);
// The fill of a gauge from its start to its end, as fractions of the body.
struct TGaugeFill {
  double Start = 0;
  double End = 0;
  bool Drawn = false;
};
TGaugeFill ComputeGaugeFill(const TGaugeAxis& axis, const TGaugeOptions& options, double value, double percent);

class TGenericPiechartGaugeObject : public TKyAnalogGenericObject {
 public:
  TGenericPiechartGaugeObject(TNWin* window, double x, double y, double size);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  bool CanRotate() const override { return false; }
  // The position, then the size, gauge width, angle and turn before a move or a resize.
  std::unique_ptr<TUndoFormatGeneric> CreateMoveUndo() const override;
  // After the text's own handling, a resize handle (5 bottom, 7 right, 8 corner) sizes the
  // chart, or the gauge's length and width.
  void MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) override;
  int GetHelpContext() const override { return 161; }
  // Its options are its page in either mode (Run mode's menu offers them).
  int GetRunModeHelpContext() const override { return GetHelpContext(); }

  TKyPieChartGaugeStyle* GetStyle() const { return Style; }
  void SetStyle(TKyPieChartGaugeStyle* style) { Style = style; }
  TScreenObjectStyle* GetScreenStyle() const override;
  // A style that is no pie chart or gauge style is not taken.
  void SetScreenStyle(TScreenObjectStyle* style) override;
  // Looks the name up (without case) in the window's pie chart and gauge styles.
  TKyPieChartGaugeStyle* FindWindowStyle(const std::string& name) const;

  // Effective limits and deadband (the style's when it is used, else the own).
  double GetHighLimit() const;
  double GetLowLimit() const;
  double GetZeroDeadbandHigh() const;
  double GetZeroDeadbandLow() const;
  double GetLimitRange(int mode) const {
    const TPieLimits l = GetLimits(mode, false);
    return l.High - l.Low;
  }
  bool UsesFixedRatio() const;
  double FixedRatio() const;

  // ---- Hooks of the kinds and case-bound charts ----
  // The fraction shown (1.0 = 100 %); keepSign and limitsRepaired are answers.
  virtual double GetPercent(int mode, bool& keepSign, bool& limitsRepaired);
  virtual double GetFieldValue(int /*mode*/) const { return 0; }
  virtual std::string GetFieldUnitText() const;
  virtual TPieLimits GetLimits(int mode, bool repair) const;
  virtual bool HasRelevantData() const { return true; }
  virtual bool IsMonitoredElement() const { return true; }
  // Swaps limits in the wrong order and centres a deadband that lies outside them; true for
  // the latter. Sets the repaired flags.
  bool RepairLimits(double& high, double& deadbandHigh, double& deadbandLow, double& low) const;

  // ---- Style getters ----
  double GetShowValuePercent() const override;
  bool GetShowHeader() const override;
  bool GetShowFooter() const override;
  std::int32_t GetPieBorderColor(std::int32_t fill) const override;
  int GetPieBorderWidth() const override;
  std::int32_t GetPieFontColor() const override;
  double GetPieRelativeFontSize() const override;
  double GetPieMaxZoom() const override;
  std::int32_t GetPieBackgroundColor() const override;
  bool GetPieOnlyMonitored() const override;
  double GetNormalSizeScalar() const override;
  std::int32_t GetNormalColor() const override;
  bool GetDoOpenFormatting() const override;
  bool GetOpenUseBackgroundColor() const override;
  int GetOpenSymbol() const override;
  int GetOpenBorderWidth() const override;
  std::int32_t GetOpenBackgroundColor() const override;
  std::int32_t GetOpenBorderColor() const override;
  std::int32_t GetOpenSymbolColor() const override;
  double GetOpenSizeScalar() const override;
  void GetColorAndScalarForPercent(double percent, TPieFieldBand& answer) const override;
  int GetBandForPercent(double percent) const override;
  std::string GetPieHeaderText() const override;
  std::string GetPieFooterText() const override;

  // ---- Drawing ----
  void Draw(TKyCanvas& canvas, bool erase) override;
  void DrawGauge(TKyCanvas& canvas, bool erase, int mode);
  void SetPokeRegion() override;
  bool IsHorizontal() const;
  double GetGaugeLength() const { return Size * GetSizeFactor(); }
  double GetGaugeWidth();
  // The new size for a drag of a pie's handle 5 (vertical), 7 (horizontal) or 8 (corner) to
  // the point; the old size when the drag gives none.
  double PieSizeForDrag(int handle, double x, double y);
  // Scales a gauge by a drag of handle 5, 7 or 8 to the point.
  void ScaleGaugeForDrag(int handle, double x, double y);

  bool IsGauge() const { return ObjectType == 1; }
  // Before a dialog's OK applies its controls: one undo group on the window that puts back
  // the object type, rotation, the three sizing options, the field (type and location), the
  // four own limits and the two use-style flags.
  void RecordFormatUndo();
  // An element is linked (the case-bound charts link case records).
  virtual bool IsElementLinked() const { return LinkedObject != nullptr; }

  TKyPieChartGaugeStyle* Style = nullptr;
  float OwnDeadbandHigh = 0;
  float OwnDeadbandLow = 0;
  float OwnHighLimit = 0;
  float OwnLowLimit = 0;
  float Angle = 0;
  float Size = 0;
  float GaugeWidth = 0;
  float PieRadius = 0;
  float PieHalfWidth = 0;
  float PieHalfHeight = 0;
  float CurrentSizeScalar = 1.0f;
  bool UseStyleLimits = false;
  bool UseStyleDeadband = false;
  bool UseDeviceHighLimit = false;
  bool UseDeviceLowLimit = false;
  // 0 pie chart, 1 gauge.
  std::uint8_t ObjectType = 0;
  mutable bool LimitsRepaired = false;
  mutable bool DeadbandRepaired = false;
  // Widest limit label and label height of the last gauge drawn, and its value text width.
  std::int32_t ValueTextWidth = 0;

 protected:
  TGenericPiechartGaugeObject(const TGenericPiechartGaugeObject&) = default;
  // The gauge settings of the style (the defaults without one).
  TGaugeOptions GaugeOptions() const;
};

// Every pie chart and gauge of the window drawn with the style From is drawn with To from
// now on, in groups and among the deleted objects its undo stack keeps (a style about to
// leave the window's list hands its charts over).
void SwitchPieGaugeStyle(TNWin& window, const TScreenObjectStyle& from, TScreenObjectStyle& to);

}  // namespace ky
