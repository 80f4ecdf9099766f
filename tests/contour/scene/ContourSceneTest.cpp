/*
 * Checks the contour answers and the saved view settings of a 3D scene. Settings travel by two
 * routes: Written and ReadAll pass them through a tagged byte stream, and KeepThreeDSettings and
 * ApplyKeptThreeDSettings pass them through the options of a oneline window. On both routes the
 * receiving scene registers its cylinder options first, because stacks go into the option of the
 * same name. The contour test instead hands the scene a live contour and follows how its samples
 * and active flag change the answers.
 */
#include <gtest/gtest.h>

#include "contour/ContourTestSupport.h"
#include "foundation/KyStream.h"
#include "foundation/RecordStream.h"
#include "oneline/OnelineRecord.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "contour/scene/SceneTestSupport.h"

namespace ky::contour_scene_test {

using scene_test::TTestOneline;

TEST(ContourSceneTest, ASceneWithoutContourAnswersTheDefaults) {
  TTestOneline scene(nullptr);
  EXPECT_FLOAT_EQ(scene.GetInfluenceRadius(), 100);
  EXPECT_EQ(scene.GetContourClearColor(), 1U);
  EXPECT_TRUE(scene.HasNoContour());
  EXPECT_FALSE(scene.IsGPUContour());
  // The texture size is checked only after this call; with no contour attached it comes out as 640
  // by 480.
  scene.UpdateContourTextureSize();
  EXPECT_FLOAT_EQ(scene.ContourTextureWidth, 640);
  EXPECT_FLOAT_EQ(scene.ContourTextureHeight, 480);
}

// Writing takes a format index while ReadAll takes a version code; the two are separate constants
// and must not be swapped.
std::vector<std::uint8_t> Written(const TTestOneline& scene, int formatIndex) {
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream);
  scene.WriteTaggedSettings(writer, formatIndex);
  return stream.Bytes();
}

// Reads tag after tag as the oneline window's tagged reader does.
void ReadAll(TTestOneline& scene, const std::vector<std::uint8_t>& bytes, std::int32_t version) {
  TKyMemoryStream stream(bytes);
  TKyRecordReader reader(stream);
  while (reader.Remaining() > 0 && !reader.Failed()) {
    const std::int16_t tag = reader.Int16();
    // A fatal assertion leaves only this helper, so the calling test goes on with whatever was
    // read before the refused tag.
    ASSERT_TRUE(scene.ReadTaggedSetting(reader, version, tag)) << tag;
  }
  // The loop also ends quietly when the reader fails, so the failure has to be checked here.
  EXPECT_FALSE(reader.Failed());
}

TEST(ContourSceneTest, ViewSettingsRoundTripThroughTheTaggedSection) {
  TTestOneline scene(nullptr);
  scene.CameraX = 12.5, scene.CameraY = -3, scene.CameraZ = 40;
  scene.SetElevation(-1.0);
  scene.FontType = 2;
  scene.AmbientIntensity = 0.4F;
  scene.SkyTopColor = ColorToRGBA(0x123456);
  T3DCylinderObjectOption* o =
      scene.CylinderOptions.AddOption({"Gen", nullptr, [](const T3DGraphObject&) { return true; }});
  o->AddSlice(true, 93, 0xFF, 0);
  const auto bytes = Written(scene, KyOnelineCurrentFormatIndex);

  TTestOneline read(nullptr);
  T3DCylinderObjectOption* target =
      read.CylinderOptions.AddOption({"Gen", nullptr, [](const T3DGraphObject&) { return true; }});
  ReadAll(read, bytes, KyOnelineCurrentVersionCode);
  EXPECT_DOUBLE_EQ(read.CameraX, 12.5);
  EXPECT_DOUBLE_EQ(read.CameraZ, 40);
  EXPECT_DOUBLE_EQ(read.Elevation, -1.0);
  // The test does not set TopView itself; it is expected to be off once an elevation of -1.0 has
  // been read.
  EXPECT_FALSE(read.TopView);
  EXPECT_EQ(read.FontType, 2);
  EXPECT_FLOAT_EQ(read.AmbientIntensity, 0.4F);
  EXPECT_EQ(RGBAToColor(read.SkyTopColor), 0x123456U);
  EXPECT_EQ(target->SliceCount(), 1);
  // Format 85 carries no cylinder options.
  EXPECT_LT(Written(scene, 85).size(), bytes.size());
}

TEST(ContourSceneTest, SamplesAreFractionsBetweenTheFiveValuesNeverBelowZero) {
  using namespace contour_test;
  auto window = NewWindow();
  TSampleRecord low(-5), high(3);
  window->AddObject(std::make_unique<TSampleSymbol>(window.get(), 20, 20, &low));
  window->AddObject(std::make_unique<TSampleSymbol>(window.get(), 60, 60, &high));
  TContour contour(window.get(), 230, SampleTypes(), nullptr);
  // The values run evenly from 0 to 4, so the sample 3 becomes 3 / 4 = 0.75, while -5 would give
  // -1.25 and is held at 0.
  contour.TypeInfo->Values = {0, 1, 2, 3, 4};
  ASSERT_TRUE(contour.CollectDataPoints());
  TTestOneline scene(nullptr);
  scene.SetContour(&contour);
  const auto disks = scene.SampleDisks();
  ASSERT_EQ(disks.size(), 2U);
  EXPECT_FLOAT_EQ(disks[0].Value, 0);
  EXPECT_FLOAT_EQ(disks[1].Value, 0.75F);
  // An inactive contour is not drawn on the GPU and reports the default radius.
  EXPECT_FALSE(scene.IsGPUContour());
  EXPECT_FLOAT_EQ(scene.GetInfluenceRadius(), 100);
  // The flag changes after SetContour, so the scene has to consult the contour at each call
  // instead of keeping its state.
  contour.Active = true;
  EXPECT_TRUE(scene.IsGPUContour());
  EXPECT_FLOAT_EQ(scene.GetInfluenceRadius(), contour.InfluenceRadius);
  // The colour-map picture runs from 100 % at the top to 0 % at the bottom.
  scene.PaintColormapBitmap();
  bool below = false;
  const TRGBA top = ColorToRGBA(contour.ColorMap.GetColorAtPercent(100, below));
  // Bytes 0 and 2 are the red and blue of the first pixel, so the picture starts with its top row
  // and a swap of the two channels would show for a colour where they differ.
  EXPECT_EQ(scene.ColormapBitmap().Rgb[0], top.R);
  EXPECT_EQ(scene.ColormapBitmap().Rgb[2], top.B);
}

TEST(ContourSceneTest, UnknownTagsAreSkippedByTheirWidths) {
  TKyMemoryStream stream;
  TKyRecordWriter w(stream);
  // The four skipped payloads take 8, 2, 4 and 1 bytes. One wrong width would shift everything
  // after it, and the camera value behind tag 14005 would no longer be found.
  w.Int16(14255);
  w.Double(1);
  w.Int16(16200);
  w.Int16(7);
  w.Int16(16450);
  w.Int32(7);
  w.Int16(16900);
  w.Byte(7);
  w.Int16(14005);
  w.Double(3.25);
  TTestOneline scene(nullptr);
  ReadAll(scene, stream.Bytes(), KyOnelineCurrentVersionCode);
  EXPECT_DOUBLE_EQ(scene.CameraX, 3.25);
  EXPECT_EQ(TOGLOneline::TagValueWidth(14999), 0);
}

}  // namespace ky::contour_scene_test

namespace ky::contour_scene_file_test {

using scene_test::TTestOneline;

TEST(ContourSceneFileTest, TheWindowKeepsItsSceneSettingsTagByTag) {
  TKyFormGeneric window({0, 100, 0, 100}, nullptr);
  TTestOneline scene(nullptr);
  scene.CameraX = 7.5;
  scene.SetElevation(-0.5);
  scene.FontType = 2;
  scene.CylinderOptions.AddOption({"Gen", nullptr, {}})->AddSlice(true, 93, 0xFF, 0);
  KeepThreeDSettings(scene, window);
  EXPECT_EQ(window.Options.Byte(4510), 1);
  // The count is exact, so a setting that is added to or dropped from the kept ones has to be
  // reflected here.
  EXPECT_EQ(window.ThreeDView.Options.All().size(), 16U);
  EXPECT_DOUBLE_EQ(window.ThreeDView.Options.Double(14005), 7.5);

  // A scene shown later takes them back, the stacks into its own option of that name.
  TTestOneline shown(nullptr);
  T3DCylinderObjectOption* gen = shown.CylinderOptions.AddOption({"Gen", nullptr, {}});
  ApplyKeptThreeDSettings(shown, window);
  EXPECT_DOUBLE_EQ(shown.CameraX, 7.5);
  EXPECT_DOUBLE_EQ(shown.Elevation, -0.5);
  EXPECT_EQ(shown.FontType, 2);
  // Fatal, because the next line dereferences the slice.
  ASSERT_EQ(gen->SliceCount(), 1);
  EXPECT_EQ(gen->GetSlice(0)->FieldType, 93);
}

}  // namespace ky::contour_scene_file_test
