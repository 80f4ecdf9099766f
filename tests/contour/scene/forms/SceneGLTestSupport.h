// A scene shown in its window control on the software renderer, for the tests that draw.
// A machine without an OpenGL context fails these tests with the reason (they never pass
// silently).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "contour/scene/ContourScene.h"
#include "contour/scene/forms/OGLSceneWidget.h"

namespace ky::scene_gl_test {

class TGLOneline : public TOGLOneline {
 public:
  TGLOneline() : TOGLOneline(nullptr, 0xFFFFFF) {}
  void ApplyOnelineSettings(TKyFormGeneric&) override {}
};

class SceneGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    scene_ = std::make_unique<TGLOneline>();
    widget_ = std::make_unique<TOGLSceneWidget>(*scene_, nullptr);
    widget_->resize(200, 150);
    ASSERT_TRUE(widget_->InitGL()) << "no OpenGL context on this machine: " << widget_->FailureReason().toStdString()
                                   << " (the tests need Mesa's drivers; see scripts/install-deps.sh)";
    widget_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    widget_.reset();
    scene_.reset();
  }
  // The device pixel of a world point through the scene's projection.
  QPoint Project(double x, double y, double z) {
    const TMatrix4 m = scene_->ProjectionMatrix();
    const double in[4] = {x, y, z, 1};
    double out[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) out[r] += m[k * 4 + r] * in[k];
    const double nx = out[0] / out[3], ny = out[1] / out[3];
    return {static_cast<int>((nx + 1) / 2 * scene_->ViewportWidth),
            static_cast<int>((1 - (ny + 1) / 2) * scene_->ViewportHeight)};
  }
  QColor At(const QPoint& p) { return widget_->Frame().pixelColor(p); }

  std::unique_ptr<TGLOneline> scene_;
  std::unique_ptr<TOGLSceneWidget> widget_;
};

}  // namespace ky::scene_gl_test
