// Background shapes of a diagram: rectangles, ellipses and arcs. Sized and oriented graphic
// objects whose records are the graphic object's; the arc adds its two angles, which the
// diagram file has no place for (arcs are not kept in diagram files).
#pragma once

#include <memory>

#include "oneline/GraphicObject.h"

namespace ky {

class TRectangleObject : public TGraphicObject {
 public:
  TRectangleObject(TNWin* window, int mode, double x, double y, double height, double width,
                   std::int16_t thickness, std::int16_t orientation);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // Filled: anywhere in the box; unfilled: only near a side.
  bool ContainsPoint(double x, double y) const override;
  // The box widened by the pick tolerance.
  THitBound HitBound() const override;
  void Draw(TKyCanvas& canvas, bool erase) override;

 protected:
  TRectangleObject(const TRectangleObject&) = default;
};

class TEllipseObject : public TGraphicObject {
 public:
  TEllipseObject(TNWin* window, int mode, double x, double y, double height, double width,
                 std::int16_t thickness, std::int16_t orientation);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ContainsPoint(double x, double y) const override;
  // The box widened by the pick tolerance.
  THitBound HitBound() const override;
  // In Run mode an ellipse answers clicks only when it carries a shapefile record.
  bool ClickableInRunMode() const override { return ShapeFileTable != nullptr; }
  void Draw(TKyCanvas& canvas, bool erase) override;

 protected:
  TEllipseObject(const TEllipseObject&) = default;
  // Inside the outer ring of the outline band, and on the band itself.
  void RingTest(double x, double y, bool& inside, bool& onOutline) const;
};

class TArcObject : public TEllipseObject {
 public:
  // Angles in radians, counter-clockwise from the world's positive x axis; the arc runs
  // counter-clockwise from the start angle to the end angle.
  TArcObject(TNWin* window, int mode, double x, double y, double height, double width,
             std::int16_t thickness, std::int16_t orientation, float startAngle, float endAngle);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // Hit only on the drawn part: from the start angle counter-clockwise to the end angle.
  bool ContainsPoint(double x, double y) const override;
  // The box widened by the pick tolerance.
  THitBound HitBound() const override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  bool KeptInFiles() const override { return false; }

  float StartAngle = 0;
  float EndAngle = 0;

 protected:
  TArcObject(const TArcObject&) = default;
};

}  // namespace ky
