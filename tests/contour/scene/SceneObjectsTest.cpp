/*
 * Runs scene objects against the recording device and reads back what they drew: cylinder spans,
 * disk slices, glyph lists, line primitives and stipple calls. Objects are drawn directly, without
 * rendering a frame, so a test sets DetailLevel itself and calls Prepare where sizes must be
 * computed first. The device keeps its records until they are cleared, which is why tests that
 * draw repeatedly clear them or compare running totals.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "contour/scene/ScreenObjects.h"
#include "contour/scene/SceneTestSupport.h"

namespace ky::scene_objects_test {

using scene_test::TRecordingDevice;
using scene_test::TTestOneline;

// Makes the stack shape a public field, so that a test can switch it between two draws of the same
// object.
class TStackedBox : public T3DGraphObject {
 public:
  using T3DGraphObject::T3DGraphObject;
  int GetStackShape() const override { return Shape; }
  int Shape = 2;
};

TEST(SceneObjectsTest, AStackDrawsItsLastValueAtTheBottom) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  TStackedBox box(&scene, 0, nullptr, 5, 5, 0, 255, 0, 0, {}, 1, 1, 0, 1);
  box.Stack = std::make_unique<T3DCylinderObject>();
  box.Stack->Values = {1, 2, 3};
  box.Stack->Colors = {0xFF, 0xFF00, 0xFF0000};
  box.Prepare();
  // Prepare takes the height from the stack: 1 + 2 + 3 = 6. The spans below then fill 0 to 6
  // without gaps.
  EXPECT_FLOAT_EQ(box.Height, 6);
  box.DrawBody();
  ASSERT_EQ(device.CylinderSpans.size(), 3U);
  EXPECT_EQ(device.CylinderSpans[0], std::make_pair(0.0, 3.0));
  EXPECT_EQ(device.CylinderSpans[1], std::make_pair(3.0, 5.0));
  EXPECT_EQ(device.CylinderSpans[2], std::make_pair(5.0, 6.0));
  // Without a stack shape nothing is drawn.
  box.Shape = 0;
  device.CylinderSpans.clear();
  box.DrawBody();
  EXPECT_TRUE(device.CylinderSpans.empty());
}

TEST(SceneObjectsTest, EllipseSegmentsFollowTheDetailLevel) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  T3DEllipseObject e(&scene, 0, nullptr, 0, 0, 0, 0, 0, 255, {}, 2, 2, true, 1, 0);
  // Indexed by detail level. Level 0 has the most slices, so the counts do not simply rise with
  // the level.
  const int expected[] = {48, 20, 24, 32};
  for (int level = 0; level < 4; ++level) {
    e.DetailLevel = static_cast<std::uint8_t>(level);
    // Without this the slices of earlier levels would remain and the size check would fail from
    // the second level on.
    device.DiskSlices.clear();
    e.DrawOverlay();
    ASSERT_EQ(device.DiskSlices.size(), 1U);
    EXPECT_EQ(device.DiskSlices[0], expected[level]) << level;
  }
}

TEST(SceneObjectsTest, TextsMeasureTenPerCharacterUntilTheirGlyphsExist) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  T3DTextObject text(&scene, 0, nullptr, 0, 0, 0, 0, 0, 0, {}, 1, u"abc", false, 0);
  text.Prepare();
  EXPECT_FLOAT_EQ(text.TextWidth, 30);
  // An empty text measures as one character, not as zero.
  EXPECT_FLOAT_EQ(scene.MeasureArialWidth(u""), 10);
  text.BoxWidth = 3;
  text.DetailLevel = 3;
  text.DrawOverlay();
  // One list per character; the same character again builds nothing more.
  EXPECT_EQ(device.GlyphsBuilt, 3);
  // Both characters already have lists from \"abc\", so the count stays at 3 although the text
  // changed.
  text.SetText(u"aab");
  text.DrawOverlay();
  EXPECT_EQ(device.GlyphsBuilt, 3);
  // Prepare measures again now that the glyphs exist: three advances of 0.6 from the recording
  // device make 1.8.
  text.Prepare();
  EXPECT_NEAR(text.TextWidth, 1.8, 1e-6);
  // An empty face name is Arial of weight 1.
  TFontRecord arial;
  arial.FaceName = u"Arial";
  arial.Weight = 1;
  EXPECT_EQ(scene.Tracker().FindOrAddFont(arial), 1);
}

TEST(SceneObjectsTest, ATextAtDetailTwoDrawsOnlyItsDashedLine) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  T3DTextObject text(&scene, 0, nullptr, 0, 0, 0, 0, 0, 0, {}, 2, u"abc", true, 0xFFFFFF);
  text.DetailLevel = 2;
  text.DrawOverlay();
  EXPECT_EQ(device.GlyphsBuilt, 0);
  ASSERT_EQ(device.Primitives.size(), 1U);
  EXPECT_EQ(device.Primitives[0].Kind, TScenePrimitive::Lines);
  EXPECT_DOUBLE_EQ(device.Primitives[0].Vertices[1].Local.X, 5);
  // 52428 is 0xCCCC, a pattern of two pixels on and two off.
  EXPECT_EQ(device.Calls.front(), "stipple 52428");
  // At level 0 the box is not drawn either.
  device.Calls.clear();
  text.DetailLevel = 0;
  text.DrawOutline();
  text.DrawOverlay();
  EXPECT_TRUE(device.Calls.empty());
}

TEST(SceneObjectsTest, ImageTexturesTakePowerOfTwoSizes) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  // Three bytes per pixel, all zero, so that black picture pixels stand out from the white
  // filling.
  TScenePicture picture{640, 480, std::vector<std::uint8_t>(640 * 480 * 3, 0)};
  T3DImageTexture image(&scene, 0, nullptr, 0, 0, 0, 0, 0, 0, {}, &picture, 10, 7.5F);
  EXPECT_EQ(image.TextureWidth, 1024);
  EXPECT_EQ(image.TextureHeight, 512);
  // The coordinates cover only the picture's share of the texture: 640 / 1024 and 480 / 512.
  EXPECT_DOUBLE_EQ(image.TexCoordS, 0.625);
  EXPECT_DOUBLE_EQ(image.TexCoordT, 0.9375);
  // The texture's rows run bottom-up; rows past the picture are white.
  const std::vector<std::uint8_t> rgb = T3DImageTexture::TexturePixels(picture, 1024, 512);
  // 512 - 480 leaves 32 rows of filling. Row 0 lies in them and row 511 lies in the picture.
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[static_cast<std::size_t>(511) * 1024 * 3], 0);
  // An invalid texture name is reported and nothing drawn.
  image.TextureId = 99;
  image.DrawOverlay();
  EXPECT_EQ(scene.Host.Messages, std::vector<std::string>{"Invalid Texture Name"});
}

TEST(SceneObjectsTest, DirectionSymbolsWalkTheLineAndKeepTheirSize) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  T3DLineObject line(&scene, 0, nullptr, 0, 0, 0, 1, false, false);
  line.AddPoint(0, 0, 0);
  line.AddPoint(10, 0, 0);
  line.AddPoint(10, 10, 0);
  line.ArrowStyle = 3;
  line.ArrowSize = 1;
  line.ArrowSpacing = 4;
  line.ArrowOffset = 2;
  const auto places = line.ArrowPlaces();
  // The line is 20 long. From offset 2 in steps of 4 the symbols sit at distances 2, 6, 10, 14 and
  // 18. Distance 10 is the corner, and 14 is 4 up the second segment, where the direction is +Y.
  ASSERT_EQ(places.size(), 5U);
  EXPECT_DOUBLE_EQ(places[0].P.X, 2);
  EXPECT_DOUBLE_EQ(places[2].P.X, 10);
  EXPECT_DOUBLE_EQ(places[3].P.Y, 4);
  EXPECT_DOUBLE_EQ(places[3].Uy, 1);
  line.DetailLevel = 2;
  line.DrawArrows();
  // The second draw would reveal a size that is rescaled in place and so drifts from frame to
  // frame.
  line.DrawArrows();
  EXPECT_FLOAT_EQ(line.ArrowSize, 1);
  // One vertex, or no spacing, gives no symbols.
  line.ArrowSpacing = 0;
  EXPECT_TRUE(line.ArrowPlaces().empty());
}

TEST(SceneObjectsTest, SpinArrowsAddTwoPickParts) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  T3DAnalogObject field(&scene, 0, nullptr, 0, 0, 0, 0, 0, 0, {}, 1, 3, 4, false, 0);
  EXPECT_EQ(field.GetPickPartCount(), 1);
  field.ShowSpinArrows = true;
  EXPECT_EQ(field.GetPickPartCount(), 3);
}

}  // namespace ky::scene_objects_test
