// Series elements on a line body: TACLineSeriesGenericObject keeps the number of the body
// segment that carries the glyph in step with vertex edits, counts the glyph as part of the
// symbol and draws line, glyph, arrows in that order. TTransformerGenericObject
// ("DisplayTransformer") and TACSeriesCapacitorGenericObject ("DisplaySeriesCapacitor") add
// their records and glyphs; the glyph routines are class operations that the multi-section
// line uses too. T3WXformerGenericObject ("Display3WTransformer") is the box-shaped symbol
// of a three-winding transformer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/symbols/LineSymbols.h"

namespace ky {

inline constexpr std::uint16_t KyFieldTypeSOSymbolSegment = 1748;

class TACLineSeriesGenericObject : public TACLineGenericObject {
 public:
  using TACLineGenericObject::TACLineGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  virtual void DrawSeriesSymbol(TKyCanvas& /*canvas*/, bool /*erase*/) {}
  // The vertices s-1 and s of the symbol segment s; false without a body, with fewer than
  // two vertices or segment 0. A segment past the last vertex is clamped (and kept).
  bool GetSymbolSegmentEnds(double& x1, double& y1, double& x2, double& y2);
  void Draw(TKyCanvas& canvas, bool erase) override;
  bool ContainsPoint(double x, double y) const override;
  // The line's, with the symbol's segment widened by half its width.
  THitBound HitBound() const override;
  void SetPokeRegion() override;
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  std::vector<int> RemoveDuplicateVertices() override;
  // After a file's, a paste's or a script's values: the pending segment becomes the segment
  // when the body has enough vertices.
  void AfterValuesApplied() override;
  double GetSizeField() const override { return GetScaledWidth(); }
  void SetSizeField(double value) override { SetScaledWidth(value); }
  std::uint32_t SupportedFormatKinds() const override;

  std::uint8_t SymbolSegment = 0;
  std::uint8_t PendingSymbolSegment = 0;

 protected:
  TACLineSeriesGenericObject(const TACLineSeriesGenericObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// What a glyph is drawn with: the segment's centre, angle from its second point to its first,
// the glyph's length along it and width across it.
struct TKyGlyphFrame {
  double MX = 0, MY = 0, Theta = 0, L = 0, W = 0;
};

class TTransformerGenericObject : public TACLineSeriesGenericObject {
 public:
  using TACLineSeriesGenericObject::TACLineSeriesGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // The symbol segment byte after the line record; the old two-point form (OldForm) converts
  // its box to two points and always has segment 1.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  std::uint32_t SupportedFormatKinds() const override;

  virtual int GetSymbolStyle(bool& fromAtStart) const;
  virtual bool IsRegulating() const { return false; }
  virtual int GetSideColorMode() const { return 1; }
  void DrawSeriesSymbol(TKyCanvas& canvas, bool erase) override;

  static void DrawTransformerGlyph(int style, int sideColorMode, const TKyGlyphFrame& frame, bool fromAtStart,
                                   bool regulating, TNWin& window, std::int32_t thickness, std::int32_t color1,
                                   std::int32_t color2, std::uint8_t penStyle, TKyCanvas& canvas, bool erase);

  bool OldForm = false;

 protected:
  TTransformerGenericObject(const TTransformerGenericObject&) = default;
};

class TACSeriesCapacitorGenericObject : public TACLineSeriesGenericObject {
 public:
  TACSeriesCapacitorGenericObject(TNWin* window, double x, double y, std::int32_t fromBus, std::int32_t toBus,
                                  const std::string& circuit, std::unique_ptr<TLine> body = nullptr);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  virtual bool IsNotBypassed() const { return false; }
  virtual bool IsReactor() const { return false; }
  void DrawSeriesSymbol(TKyCanvas& canvas, bool erase) override;

  static void DrawSeriesCapacitorGlyph(bool notBypassed, bool reactor, const TKyGlyphFrame& frame, double gap,
                                       TNWin& window, std::int32_t thickness, std::int32_t color,
                                       std::uint8_t penStyle, TKyCanvas& canvas, bool erase);

  float Gap = 0.15F;

 protected:
  TACSeriesCapacitorGenericObject(const TACSeriesCapacitorGenericObject&) = default;
};

class T3WXformerGenericObject : public TBasicPwrflowObject {
 public:
  T3WXformerGenericObject(TNWin* window, double x, double y, double height, double width, std::int16_t orientation);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  // 0 coils, 1 circles, anything else draws no windings.
  int GlyphStyle() const;

  std::int32_t ThirdWindingColor = 0;
  std::int32_t Key1 = 0;
  std::int32_t Key2 = 0;
  std::int16_t ThirdWindingSide = 1;
  int HelpContext = 0;
  // F1 over the symbol opens this topic.
  int GetHelpContext() const override { return HelpContext; }

 protected:
  T3WXformerGenericObject(const T3WXformerGenericObject&) = default;
};

}  // namespace ky
