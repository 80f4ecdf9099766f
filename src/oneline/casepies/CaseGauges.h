// The bar gauges of case diagrams: an upright bar bound to one case record that fills from
// its bottom to the level of a value between a low and a high limit (a fifth of the span
// added above and below), with marks at the limits and the target. The bus gauge shows the
// per-unit voltage, the line gauge the loading of a branch end; the generator gauge only
// keeps its record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oneline/casepies/GaugeScale.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky {

class TBus;
class TTRLine;
class TPowerSystem;

// Format indexes from which gauge records carry their colour and flags, and the
// use-device-limits byte.
inline constexpr int KyGaugeColorFormatIndex = 30;
inline constexpr int KyGaugeDeviceLimitsFormatIndex = 39;

class TKyGaugeObject : public TBasicPwrflowObject {
 public:
  TKyGaugeObject(TNWin* window, std::int32_t keyNumber, double x, double y, double size, double width);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // Anchors to the nearest bus symbol of the key number.
  void SetAnchorFromList() override;

  virtual double GetLowLimit() const { return LowLimit; }
  virtual double GetHighLimit() const { return HighLimit; }
  virtual double GetTarget() const { return Target; }
  void SetLowLimit(double v) { LowLimit = static_cast<float>(v); }
  void SetHighLimit(double v) { HighLimit = static_cast<float>(v); }
  void SetTarget(double v) { Target = static_cast<float>(v); }
  // The value the bar fills to and whether it lies outside the limits (none: no fill).
  virtual std::optional<double> GaugeValue() const { return std::nullopt; }
  // The limits the record keeps: those the gauge shows, in the units it reads them back in.
  virtual double RecordLowLimit() const { return GetLowLimit(); }
  virtual double RecordHighLimit() const { return GetHighLimit(); }
  virtual bool IsViolated() const { return false; }
  TGaugeScale Scale() const { return MakeGaugeScale(GetLowLimit(), GetHighLimit()); }

  // The body from the gauge top (below the label above it) filled to the value, the marks,
  // then, in a font of 0.15 of the drawn height, the labels above and below the body and the
  // mark texts beside it.
  void Draw(TKyCanvas& canvas, bool erase) override;
  void SetPokeRegion() override;

  // The labels drawn above the gauge and just below its body (none in the base).
  struct TGaugeLabels {
    std::string Above;
    std::string Below;
  };
  virtual TGaugeLabels Labels() const { return {}; }
  // A text beside the gauge, centred on world height Y.
  struct TMarkText {
    double Y = 0;
    std::string Text;
  };
  // The texts beside the gauge for the marks of this drawing (FontHeight in world units).
  virtual std::vector<TMarkText> MarkTexts(const TGaugeScale& /*scale*/, double /*gaugeTop*/,
                                           double /*fontHeight*/) const {
    return {};
  }

  double CreationScreenSize = 0;
  float LowLimit = 0;
  float HighLimit = 0;
  float Target = 0;
  std::int16_t Reserved16 = 0;
  std::int32_t Reserved32 = 0;
  double DrawnHeight = 0;
  double DrawnWidth = 0;
  bool UseDeviceLimits = true;
  std::int32_t GaugeColor = 0;
  bool Flag1 = false;
  bool Flag2 = true;
  bool Flag3 = true;
  // Pixel extents of the texts of the last drawing (0 when not drawn).
  std::int32_t ValueLabelWidth = 0;
  std::int32_t ValueLabelHeight = 0;
  std::int32_t LimitLabelWidth = 0;
  std::int32_t LimitLabelHeight = 0;
  std::int32_t UnitLabelWidth = 0;
  std::int32_t UnitLabelHeight = 0;

 protected:
  TKyGaugeObject(const TKyGaugeObject&) = default;
  TPowerSystem* Case() const;
  // The drawn size of this drawing (the bus gauge keeps a violated gauge from shrinking).
  virtual TGaugeDrawnSize DrawnSize() const { return {GetScaledHeight(), GetScaledWidth()}; }
  // What the click regions are measured in: the drawn size (the scaled size before the first
  // drawing) and the world size of one pixel.
  struct TRegionUnits {
    double Width = 0;
    double Height = 0;
    double PerPixelX = 0;
    double PerPixelY = 0;
  };
  TRegionUnits RegionUnits() const;
};

// Read and written back only.
class TGenGaugeObject : public TKyGaugeObject {
 public:
  using TKyGaugeObject::TKyGaugeObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

 protected:
  TGenGaugeObject(const TGenGaugeObject&) = default;
};

class TBusGauge : public TKyGaugeObject {
 public:
  using TKyGaugeObject::TKyGaugeObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool LinkObject() override;
  TBus* LinkedBus() const;
  TBusGaugeState State() const;
  double GetLowLimit() const override { return BusGaugeLowLimit(State()); }
  double GetHighLimit() const override { return BusGaugeHighLimit(State()); }
  double GetTarget() const override { return BusGaugeTarget(State()); }
  std::optional<double> GaugeValue() const override;
  bool IsViolated() const override { return BusGaugeViolated(State()); }
  // "Lim Group" or "Lim A".. above and below the body while the device limits are used and
  // the window shows gauge limit labels.
  TGaugeLabels Labels() const override;
  // The high and low limits and the target ("1.05 pu") while the window shows gauge limit
  // values.
  std::vector<TMarkText> MarkTexts(const TGaugeScale& scale, double gaugeTop, double fontHeight) const override;
  // The body with the value texts beside it (1.15 times the width and the widest text),
  // at least as wide as the limit label, and the two limit labels, above and below; a
  // violated gauge's region grows by a fifth of its width to the left, above and below.
  void SetPokeRegion() override;
  // "Voltage Gauge Options" through the case pies' front end (Cancel keeps the keys).
  bool SetDisplayOptions(std::uint32_t shift) override;

 protected:
  TBusGauge(const TBusGauge&) = default;
  TGaugeDrawnSize DrawnSize() const override;
};

class TLineGaugeObject : public TKyGaugeObject {
 public:
  TLineGaugeObject(TNWin* window, double x, double y, double size, double width, std::int32_t nearBus,
                   std::int32_t farBus, const std::string& circuit);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The gauge record, near bus, far bus, circuit and, from format index 49 on, the style.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  bool LinkObject() override;
  // Anchors to the nearest symbol of its branch.
  void SetAnchorFromList() override;
  TTRLine* LinkedBranch() const;
  // The own style, or the window's line gauge style for 255.
  std::uint8_t EffectiveStyle() const;
  double GetLowLimit() const override;
  double GetHighLimit() const override;
  std::optional<double> GaugeValue() const override;
  bool IsViolated() const override;
  // In Run mode hidden by the window's pie chart options: when gauges do not show in Run
  // mode, or only with relevant data and the branch has none for the style.
  void ApplyDisplayFilters() override;
  // The limit letter above the gauge and the unit below its body, each while the window's
  // pie option shows it.
  TGaugeLabels Labels() const override;
  // The value, high and low texts; the value text keeps clear of the limit texts.
  std::vector<TMarkText> MarkTexts(const TGaugeScale& scale, double gaugeTop, double fontHeight) const override;
  // The body with the value texts beside it (1.15 times the width and the widest text), at
  // least as wide as either label; below it the limit label, the unit label and a value
  // text's height, above it a value text's height (a text centred on the top mark).
  void SetPokeRegion() override;
  // The stored limits: they are kept in the style's own units (MW, Mvar, MVA, percent), which
  // the limits shown are not.
  double RecordLowLimit() const override { return LowLimit; }
  double RecordHighLimit() const override { return HighLimit; }
  // The low or high limit as the options dialog shows it: in the style's units, never as a
  // percent of the range.
  std::string DialogLimitText(bool high) const;
  // "Line Gauge Options" through the case pies' front end (Cancel keeps the keys).
  bool SetDisplayOptions(std::uint32_t shift) override;

  std::uint8_t Style = 255;
  std::int32_t NearBus = 0;
  std::int32_t FarBus = 0;
  std::string Circuit = "1 ";

  // Edit mode: after the gauge is let go, the relink question (unless this gauge or every
  // object stopped asking).
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Dropped next to another branch or nearer the other end of its branch outside its middle
  // fifth, asks to move its near end there, while the window's selection mode allows it.
  void VerifyOverlappingObject() override;
  // The stored limits do not apply while the device limits are used.
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  // The style field (SOStyle) is a list: each toggle takes the next style of the cycle.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

 protected:
  TLineGaugeObject(const TLineGaugeObject&) = default;
  // Bus numbers above 0 at locations 0 (near) and 1 (far), refused otherwise (told while
  // values are entered one by one); the circuit trimmed and cut to 2 characters. Every
  // write clears the window's undo stack first.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 public:
  // One drawing reads the branch once: the loading taken as it starts serves its labels,
  // marks and fill.
  void Draw(TKyCanvas& canvas, bool erase) override;

 private:
  // The state the line gauge rules read; Snapshot receives the branch's (while drawing,
  // the drawing's is used).
  TLineGaugeState State(std::optional<TBranchLoadingSnapshot>& snapshot) const;
  // The loading of the linked branch seen from the near bus; none without a branch.
  std::optional<TBranchLoadingSnapshot> BranchLoading() const;
  std::optional<TBranchLoadingSnapshot> drawLoading_;
  bool drawing_ = false;
};

}  // namespace ky
