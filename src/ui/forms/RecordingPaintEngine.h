// What the picture devices that record a drawing (the SVG drawing and the enhanced metafile)
// share: the paint engine's state (pen, brush, transform), integer polygons taken as real
// ones, and the device metrics of a picture of a size at 96 pixels to the inch.
#pragma once

#include <QBrush>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygonF>
#include <QSize>
#include <QTransform>

#include <cmath>
#include <optional>

namespace ky {

inline constexpr int kKyPictureDotsPerInch = 96;

class TKyRecordingPaintEngine : public QPaintEngine {
 public:
  TKyRecordingPaintEngine()
      : QPaintEngine(AllFeatures & ~(PatternBrush | PerspectiveTransform | ConicalGradientFill | PorterDuff)) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& changed) override {
    const DirtyFlags flags = changed.state();
    if (flags & DirtyPen) pen_ = changed.pen();
    if (flags & DirtyBrush) brush_ = changed.brush();
    if (flags & DirtyTransform) transform_ = changed.transform();
  }

  using QPaintEngine::drawPolygon;
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    QPolygonF polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) polygon << QPointF(points[i]);
    drawPolygon(polygon.constData(), count, mode);
  }

 protected:
  QPen pen_;
  QBrush brush_;
  QTransform transform_;
};

// The metrics of a picture of the size with the colour depth; none for the others, which the
// base device answers.
inline std::optional<int> KyPictureMetric(QPaintDevice::PaintDeviceMetric metric, QSize size, int depth,
                                          const QPaintDevice& device) {
  switch (metric) {
    case QPaintDevice::PdmWidth: return size.width();
    case QPaintDevice::PdmHeight: return size.height();
    case QPaintDevice::PdmWidthMM: return static_cast<int>(std::lround(size.width() * 25.4 / kKyPictureDotsPerInch));
    case QPaintDevice::PdmHeightMM: return static_cast<int>(std::lround(size.height() * 25.4 / kKyPictureDotsPerInch));
    case QPaintDevice::PdmNumColors: return 0xffffff;
    case QPaintDevice::PdmDepth: return depth;
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY: return kKyPictureDotsPerInch;
    case QPaintDevice::PdmDevicePixelRatio: return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled: return static_cast<int>(device.devicePixelRatioFScale());
    default: return std::nullopt;
  }
}

}  // namespace ky
