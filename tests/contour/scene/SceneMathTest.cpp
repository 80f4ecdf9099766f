/*
 * Checks the scene's free math functions on fixed numbers, without a scene or a device: pick
 * colours, texture sizes, projection angle, unprojection and colour conversion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "contour/scene/SceneMath.h"

namespace ky::scene_math_test {

TEST(SceneMathTest, PickIdentifiersEncodeWithANonZeroBlue) {
  const TPickCoding c = TPickCoding::ForBits(8, 8, 8);
  EXPECT_EQ(c.Step[0], 2);
  EXPECT_EQ(c.Tolerance[0], 1);
  EXPECT_EQ(c.Count[0], 128);
  // The identifier is written in base 128, lowest digit in red, times the step of 2. The blue
  // digit starts at one, so 128 * 128 gives blue (1 + 1) * 2 = 4.
  EXPECT_EQ(c.Encode(1), (TRGBA{2, 0, 2, 255}));
  EXPECT_EQ(c.Encode(128), (TRGBA{0, 2, 2, 255}));
  EXPECT_EQ(c.Encode(128 * 128), (TRGBA{0, 0, 4, 255}));
  EXPECT_TRUE(c.Matches({3, 1, 3, 255}, 1));
  EXPECT_FALSE(c.Matches({4, 0, 2, 255}, 1));
}

TEST(SceneMathTest, TexturesTakeTheNextPowerOfTwoAboveTheSize) {
  EXPECT_EQ(TexturePowerOfTwo(640), 1024);
  EXPECT_EQ(TexturePowerOfTwo(480), 512);
  EXPECT_EQ(TexturePowerOfTwo(512), 1024);
  // The next power would be 1 << 24; the default cap stops it at 1 << 22.
  EXPECT_EQ(TexturePowerOfTwo(10000000), 1 << 22);
  // The driver's limit caps it.
  EXPECT_EQ(TexturePowerOfTwo(5000, 4096), 4096);
}

TEST(SceneMathTest, ProjectionAngleIsCappedAndAZoomOfZeroIsReset) {
  float zoom = 0.25F;
  // 60 / 0.25 would be 240, so the cap applies.
  EXPECT_DOUBLE_EQ(ProjectionAngle(60, zoom), 180);
  zoom = 0;
  EXPECT_DOUBLE_EQ(ProjectionAngle(60, zoom), 60);
  EXPECT_FLOAT_EQ(zoom, 1);
  zoom = -2;
  EXPECT_DOUBLE_EQ(ProjectionAngle(60, zoom), 60);
}

TEST(SceneMathTest, UnprojectInvertsTheProjection) {
  const TMatrix4 p = Multiply(PerspectiveMatrix(60, 4.0 / 3, 0.2, 10000), LookAtMatrix({1, 2, 10}, {1, 2, 0}, {0, 1, 0}));
  TVec3 w;
  // Window depth 1 is the far plane, 10000 below the eye at z = 10.
  ASSERT_TRUE(UnProject(320, 240, 1, IdentityMatrix(), p, {0, 0, 640, 480}, w));
  EXPECT_NEAR(w.X, 1, 1e-6);
  EXPECT_NEAR(w.Y, 2, 1e-6);
  EXPECT_NEAR(w.Z, 10 - 10000, 1e-3);
}

TEST(SceneMathTest, ColourConversions) {
  EXPECT_EQ(ColorToRGBA(0xFF0000), (TRGBA{0, 0, 255, 255}));
  EXPECT_EQ(RGBToColor(1, 0.5F, 0), 0x0080FFU);
  EXPECT_EQ(Normalize({0, 0, 0}), (TVec3{0, 0, 0}));
}

}  // namespace ky::scene_math_test
