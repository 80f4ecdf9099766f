// TBusGenericObject: the symbol of a bus. A bar that starts at its anchor and runs Right (1),
// Up (2), Left (3) or Down (4), drawn as a line when one pixel thick and as a filled
// rectangle (shape 0) or ellipse (shape 1) otherwise; orientation 5 (a shape centred on the
// anchor) is kept for old files, where the shape codes mean the other way round. For a
// Right or Left bar the width is the length and the height the thickness across.
#pragma once

#include <memory>

#include "oneline/symbols/PwrflowObject.h"

namespace ky {

class TBusGenericObject : public TBasicPwrflowObject {
 public:
  // A negative orientation is taken as its absolute value; the fill colour is black.
  TBusGenericObject(TNWin* window, int mode, std::int32_t busNumber, double x, double y, double height, double width,
                    std::int16_t thickness, std::int16_t orientation, std::uint8_t shape);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // Converts records before 2004-12-02 to the present encoding.
  bool ReadRecord(TOnelineReader& reader) override;
  // Format index 43 and below: the old encoding is written and the symbol restored.
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  bool ContainsPoint(double x, double y) const override;
  // Keeps the bus centred on the same point, then swaps the sizes as graphic objects do.
  void SetOrientation(std::int16_t code) override;
  double GetCenterX() const override;
  double GetCenterY() const override;
  bool IsBusSymbol() const override { return true; }
  void Draw(TKyCanvas& canvas, bool erase) override;
  // A circle around the bar in the canvas's present pen and brush: centred on the bar's
  // centre, its radius one and a half times the bar's larger side.
  void DrawHighlightArea(TKyCanvas& canvas) const;
  // Rectangle and ellipse.
  std::uint32_t GetAllowedShapes() const { return 0x3; }
  // The shape takes the format kind of shapes like the other shapes.
  std::uint32_t GetKindMask() const override { return GetAllowedShapes(); }
  std::uint8_t GetShapeStyle() const override { return Style; }
  void SetShapeStyle(std::uint8_t value) override { Style = value; }

 protected:
  TBusGenericObject(const TBusGenericObject&) = default;
};

}  // namespace ky
