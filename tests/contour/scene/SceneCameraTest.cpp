#include <gtest/gtest.h>

#include <cmath>

#include "contour/scene/SceneTestSupport.h"

namespace ky::scene_camera_test {

using scene_test::TRecordingDevice;
using scene_test::TTestOneline;

TVec3 Transform(const TMatrix4& m, const TVec3& p) {
  return {m[0] * p.X + m[4] * p.Y + m[8] * p.Z + m[12], m[1] * p.X + m[5] * p.Y + m[9] * p.Z + m[13],
          m[2] * p.X + m[6] * p.Y + m[10] * p.Z + m[14]};
}

TEST(SceneCameraTest, AnglesAreCorrectedOnce) {
  TTestOneline scene(nullptr);
  scene.SetAzimuth(3.5);
  EXPECT_DOUBLE_EQ(scene.Azimuth, 3.5 - 2 * M_PI);
  scene.SetAzimuth(7);
  EXPECT_DOUBLE_EQ(scene.Azimuth, 7 - 2 * M_PI);
  scene.SetElevation(-4);
  EXPECT_DOUBLE_EQ(scene.Elevation, -4 + 2 * M_PI);
  EXPECT_FALSE(scene.TopView);
  scene.SetElevation(-M_PI / 2 + 0.0001);
  EXPECT_TRUE(scene.TopView);
}

TEST(SceneCameraTest, TheCameraLooksAlongItsAnglesWithUpAboveTheView) {
  TTestOneline scene(nullptr);
  // The start: straight down with +Y at the top of the window.
  const TVec3 below = Transform(scene.CameraMatrix(), {0, 0, 0});
  EXPECT_NEAR(below.X, 0, 1e-9);
  EXPECT_NEAR(below.Y, 0, 1e-9);
  EXPECT_NEAR(below.Z, -10, 1e-9);
  EXPECT_GT(Transform(scene.CameraMatrix(), {0, 1, 0}).Y, 0.99);
  // Looking east (azimuth 0) and 30 degrees down from (1, 2, 3): a point along the view
  // lies on the eye's -Z axis, a point above the camera up, one to the north on the left.
  scene.CameraX = 1, scene.CameraY = 2, scene.CameraZ = 3;
  scene.SetAzimuth(0);
  scene.SetElevation(-M_PI / 6);
  const TVec3 ahead = Transform(scene.CameraMatrix(), {1 + 4 * std::cos(M_PI / 6), 2, 3 - 4 * std::sin(M_PI / 6)});
  EXPECT_NEAR(ahead.X, 0, 1e-9);
  EXPECT_NEAR(ahead.Y, 0, 1e-9);
  EXPECT_NEAR(ahead.Z, -4, 1e-9);
  EXPECT_NEAR(Transform(scene.CameraMatrix(), {1, 2, 5}).Y, 2 * std::cos(M_PI / 6), 1e-9);
  EXPECT_NEAR(Transform(scene.CameraMatrix(), {1, 3, 3}).X, -1, 1e-9);
  // Mode 1 uses eye, target and up.
  scene.ControlMode = 1;
  scene.Eye = {5, 5, 5};
  scene.Target = {5, 5, 0};
  EXPECT_NEAR(Transform(scene.CameraMatrix(), {5, 5, 0}).Z, -5, 1e-9);
}

TEST(SceneCameraTest, GroundPointsAndTheHorizon) {
  TTestOneline scene(nullptr);
  scene.SetViewport(640, 480, false);
  double gx = 0, gy = 0;
  ASSERT_TRUE(scene.ScreenToGround(320, 240, gx, gy));
  EXPECT_NEAR(gx, 0, 1e-6);
  EXPECT_NEAR(gy, 0, 1e-6);
  // Looking horizontally: the upper half misses the ground, the centre ground point lies
  // halfway between the horizon and the bottom.
  scene.SetElevation(0);
  scene.SetAzimuth(M_PI / 2);
  EXPECT_FALSE(scene.ScreenToGround(320, 100, gx, gy));
  int row = 0;
  bool topOff = false, none = false;
  ASSERT_TRUE(scene.FindHorizonRow(320, row, topOff, none));
  EXPECT_TRUE(topOff);
  EXPECT_NEAR(row, 240, 2);
  ASSERT_TRUE(scene.GetScreenCenterGroundPoint(gx, gy));
  EXPECT_GT(gy, 0);
  // A drag starting above the horizon moves nothing but draws the scene.
  const int frames = scene.Host.Frames;
  scene.MouseDown(1, 0, 320, 100);
  scene.MouseMove(kSceneLeftButton, 330, 110);
  EXPECT_DOUBLE_EQ(scene.CameraX, 0);
  EXPECT_GT(scene.Host.Frames, frames);
}

TEST(SceneCameraTest, KeysMoveTurnAndTiltTheCamera) {
  TTestOneline scene(nullptr);
  scene.SetViewport(640, 480, false);
  scene.AllowNegativeZ = false;
  scene.CameraZ = 0.5;
  scene.KeyDown(TSceneKey::PageDown, 0);
  EXPECT_DOUBLE_EQ(scene.CameraZ, 0);
  scene.CameraZ = 10;
  scene.SetAzimuth(0);
  scene.KeyDown(TSceneKey::Up, 0);
  EXPECT_NEAR(scene.CameraX, 0.4, 1e-12);
  scene.KeyDown(TSceneKey::Left, kSceneCtrl);
  EXPECT_NEAR(scene.Azimuth, M_PI / 18, 1e-12);

  // Alt+Up from 80 degrees above the pivot with a 10-degree step: straight above it.
  TTestOneline tilt(nullptr);
  tilt.SetViewport(640, 480, false);
  tilt.PivotX = 0, tilt.PivotY = 0, tilt.PivotValid = true;
  const double a = 80 * M_PI / 180;
  tilt.CameraX = -10 * std::cos(a), tilt.CameraY = 0, tilt.CameraZ = 10 * std::sin(a);
  tilt.SetAzimuth(0);
  tilt.SetElevation(-a);
  tilt.KeyDown(TSceneKey::Up, kSceneAlt);
  EXPECT_NEAR(tilt.CameraX, 0, 1e-9);
  EXPECT_NEAR(tilt.CameraY, 0, 1e-9);
  EXPECT_NEAR(tilt.CameraZ, 10, 1e-9);
  EXPECT_TRUE(tilt.TopView);
}

TEST(SceneCameraTest, TheWheelZoomsAndTurns) {
  TTestOneline scene(nullptr);
  bool handled = false;
  scene.MouseWheelUp(0, handled);
  EXPECT_TRUE(handled);
  EXPECT_DOUBLE_EQ(scene.CameraZ, 9);
  scene.Azimuth = 3.1;
  scene.MouseWheelDown(kSceneShift, handled);
  // Stored directly, without the range correction.
  EXPECT_DOUBLE_EQ(scene.Azimuth, 3.1 + M_PI / 18);
}

class TPickScene : public scene_test::TTestOneline {
 public:
  using TTestOneline::TTestOneline;
};

TEST(SceneCameraTest, PicksTheOneObjectWhoseColourIsRead) {
  TRecordingDevice device;
  TPickScene scene(&device);
  scene.SetViewport(100, 100, false);
  for (int k = 0; k < 3; ++k)
    scene.AddObject(std::make_unique<T3DRectangleObject>(&scene, 0, nullptr, k, 0, 0, 255, 0, 0, TRotation{}, 1, 1,
                                                         true, 1, 0));
  const TPickCoding coding = TPickCoding::ForBits(8, 8, 8);
  int part = -1;
  device.PixelToRead = coding.Encode(2);
  EXPECT_EQ(scene.Pick(10, 10, part), scene.Objects()[1].get());
  EXPECT_EQ(part, 0);
  // The background and a colour between two identifiers' tolerances give nothing.
  device.PixelToRead = scene.PickBackgroundColor;
  EXPECT_EQ(scene.Pick(10, 10, part), nullptr);
  device.PixelToRead = scene.PickSkyColor;
  EXPECT_EQ(scene.Pick(10, 10, part), nullptr);
  device.PixelToRead = {3, 0, 2, 255};  // within one of both identifiers 1 and 2
  EXPECT_EQ(scene.Pick(10, 10, part), nullptr);
  EXPECT_FALSE(scene.PickPass);
}

TEST(SceneCameraTest, GpuTexturesAreRebuiltOnlyPastTwoPixels) {
  TTestOneline scene(nullptr);
  int w = 0, h = 0;
  scene.SetViewport(800, 600, false);
  ASSERT_TRUE(scene.GpuTexturesNeeded(w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  scene.GpuTextureWidth = w, scene.GpuTextureHeight = h;
  scene.SetViewport(1200, 900, false);
  EXPECT_FALSE(scene.GpuTexturesNeeded(w, h));
  scene.GpuTexturesDirty = true;
  EXPECT_TRUE(scene.GpuTexturesNeeded(w, h));
  // A negative width follows the viewport.
  struct TViewportScene : TTestOneline {
    using TTestOneline::TTestOneline;
    void UpdateContourTextureSize() override { SetContourTextureSize(-1, -1); }
  } follow(nullptr);
  follow.SetViewport(500, 400, false);
  ASSERT_TRUE(follow.GpuTexturesNeeded(w, h));
  EXPECT_EQ(w, 500);
  follow.GpuTextureWidth = w, follow.GpuTextureHeight = h;
  follow.SetViewport(502, 400, false);
  EXPECT_FALSE(follow.GpuTexturesNeeded(w, h));
  follow.SetViewport(503, 400, false);
  EXPECT_TRUE(follow.GpuTexturesNeeded(w, h));
}

}  // namespace ky::scene_camera_test
