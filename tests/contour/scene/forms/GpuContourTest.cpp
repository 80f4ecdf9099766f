/*
 * Compares the contour raster drawn by the GPU with the one the processor computes from the same
 * samples, and checks the fallback when a shader program does not compile. The fixture puts the
 * process-wide state (GPU availability, the acceleration option and the replaced shader sources)
 * into a known condition around each test, because a failed compile switches the GPU path off for
 * whatever runs next. The raster test computes the contour first, attaches it to the scene,
 * renders, reads the texture back and compares it cell by cell.
 */
#include <cmath>

#include "contour/ContourTestSupport.h"
#include "contour/scene/forms/GpuContour.h"
#include "contour/scene/forms/SceneGLTestSupport.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky::gpu_contour_test {

using namespace contour_test;

// Collects log lines for as long as it lives. The constructor installs it and keeps the sink it
// replaces, and the destructor puts that one back, so nested instances must end in reverse order.
class TLinesLog : public IKyLogSink {
 public:
  TLinesLog() { previous_ = SetKyLogSink(this); }
  ~TLinesLog() override { SetKyLogSink(previous_); }
  void AddLine(const WideString& text, bool) override { Lines.push_back(WideToUTF8(text)); }
  void AddLineEx(const WideString& text, std::int32_t, std::int32_t, bool) override { AddLine(text, false); }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}
  std::vector<std::string> Lines;

 private:
  IKyLogSink* previous_ = nullptr;
};

class GpuContour : public scene_gl_test::SceneGLTest {
 protected:
  void SetUp() override {
    // Availability and the option are set before the base set-up, so a compile failure in an
    // earlier test cannot carry over into this one.
    ResetGpuContourAvailable();
    TBasicObjOptions::setContourUseGPUAcceleration(true);
    SceneGLTest::SetUp();
  }
  void TearDown() override {
    SceneGLTest::TearDown();
    // Drops the replaced sources, which would otherwise reach the programs of the next test.
    SetGpuContourSourcesForTesting(nullptr, nullptr);
    ResetGpuContourAvailable();
  }
  TContourOptionsScope options_;
};

TEST_F(GpuContour, TheGpuRasterMatchesTheProcessorsOnTheSameSamples) {
  auto window = NewWindow(200, 200);
  std::vector<std::unique_ptr<TSampleRecord>> records;
  // Values between the second and third level: one linear stretch of the colour map.
  const double samples[][3] = {{15, 15, 1.1}, {35, 18, 1.9}, {22, 35, 1.5}, {30, 28, 1.3}, {12, 30, 1.7}};
  for (const auto& s : samples) {
    records.push_back(std::make_unique<TSampleRecord>(s[2]));
    // The symbol gets a plain pointer to its record. The records are held by unique_ptr, so they
    // stay in place while the vector grows.
    window->AddObject(std::make_unique<TSampleSymbol>(window.get(), s[0], s[1], records.back().get()));
  }
  TContour contour(window.get(), 230, SampleTypes(), nullptr);
  TContourTypeInfo& type = *contour.TypeInfo;
  type.KindOfValue = KyContourAverage;
  type.InfluenceRegion = 25;
  type.Resolution = 200;
  type.UseDynamicInfluenceRegion = false;
  type.Values = {0, 1, 2, 3, 4};
  type.NoDataColor = 0x808080;
  contour.ColorMap.Clear();
  contour.ColorMap.AddPoint(0xFF0000, 100);
  contour.ColorMap.AddPoint(0x0000FF, 0);
  // The points were added from the high end down, so they need sorting.
  contour.ColorMap.SortPoints();
  ASSERT_TRUE(contour.CollectDataPoints());
  ASSERT_TRUE(contour.Compute(1));
  contour.Active = true;
  TBasicObjOptions::setContourUseGPUAcceleration(true);

  TOGLScene& s = *scene_;
  scene_->SetContour(&contour);
  s.SetSceneBounds(contour.ViewXMax, contour.ViewXMin, contour.ViewYMax, contour.ViewYMin);
  // The textures are the contour's size whatever the viewport.
  widget_->RenderNow();
  const int w = s.GpuTextureWidth, h = s.GpuTextureHeight;
  // For resolution 200 this is 101.05 + 640 - 0.51 = 740.55, rounded to 741.
  EXPECT_EQ(w, static_cast<int>(std::nearbyint(200 * 48.0F / 95.0F + 640 - 48.0F / 95.0F)));
  auto gpu = widget_->ReadGpuContour();
  ASSERT_TRUE(gpu);
  const double cell = (contour.ViewXMax - contour.ViewXMin) / contour.Columns;
  int inner = 0, close = 0, empty = 0, clear = 0;
  // Cells count from 1. Leaving out two at each side keeps the 5 by 5 neighbourhood read below
  // inside the grid.
  for (int c = 3; c <= contour.Columns - 2; ++c)
    for (int r = 3; r <= contour.Rows - 2; ++r) {
      // The centre of cell c lies half a cell before its upper edge, hence c - 0.5. The same cell
      // size serves both axes.
      const double x = contour.ViewXMin + (c - 0.5) * cell, y = contour.ViewYMin + (r - 0.5) * cell;
      const int tx = static_cast<int>((x - s.SceneMinX) / (s.SceneMaxX - s.SceneMinX) * w);
      const int ty = static_cast<int>((y - s.SceneMinY) / (s.SceneMaxY - s.SceneMinY) * h);
      // ty counts from the bottom and image rows from the top, so the row is flipped.
      const TRGBA g = ColorToRGBA(gpu->GetPixel(tx, h - 1 - ty));
      float v = 0;
      // Becomes false as soon as one cell of the 5 by 5 neighbourhood has no value. Cells near the
      // edge of the coloured region are left out, since the two rasters may place that edge
      // slightly differently.
      bool all = contour.CellValue(c, r, v);
      for (int dc = -2; dc <= 2 && all; ++dc)
        for (int dr = -2; dr <= 2 && all; ++dr) all = contour.CellValue(c + dc, r + dr, v);
      if (!contour.CellValue(c, r, v)) {
        bool none = true;
        for (int dc = -2; dc <= 2; ++dc)
          for (int dr = -2; dr <= 2; ++dr) none = none && !contour.CellValue(c + dc, r + dr, v);
        // A cell without a value but near one that has it is left out for the same reason.
        if (!none) continue;
        ++empty;
        const TRGBA expected = ColorToRGBA(0x808080);
        // 128 * 255 / 256 is 127 in integers, so 126 to 128 pass.
        if (std::abs(g.R - expected.R * 255 / 256) <= 1 && std::abs(g.B - expected.B * 255 / 256) <= 1) ++clear;
        continue;
      }
      if (!all) continue;
      // The neighbourhood loops have overwritten v, so the cell's own value is read again.
      contour.CellValue(c, r, v);
      const TRGBA p = ColorToRGBA(contour.ColorForValue(v));
      ++inner;
      if (std::abs(p.R - g.R) <= 6 && std::abs(p.G - g.G) <= 6 && std::abs(p.B - g.B) <= 6) ++close;
    }
  // Without a minimum count the ratio below would also hold when no cell was compared.
  ASSERT_GT(inner, 100);
  EXPECT_GE(close, inner * 98 / 100) << close << " of " << inner;
  ASSERT_GT(empty, 10);
  EXPECT_EQ(clear, empty);

  // Textures are rebuilt only past 2 pixels or for a new context.
  widget_->resize(260, 190);
  widget_->RenderNow();
  EXPECT_EQ(s.GpuTextureWidth, w);
  // The scene belongs to the fixture and outlives the local contour, so it must let go of the
  // pointer here.
  scene_->SetContour(nullptr);
}

TEST_F(GpuContour, AProgramThatDoesNotCompileTurnsTheGpuPathOffAndTheFrameIsStillDrawn) {
  // The old widget goes first, so that the new one builds its programs from the broken source.
  widget_.reset();
  SetGpuContourSourcesForTesting("#version 120\nvoid main() { this is not a program }", nullptr);
  // Must exist before InitGL, which is where the message is logged.
  TLinesLog log;
  widget_ = std::make_unique<TOGLSceneWidget>(*scene_, nullptr);
  widget_->resize(100, 80);
  ASSERT_TRUE(widget_->InitGL());
  EXPECT_NE(std::find(log.Lines.begin(), log.Lines.end(), "Error creating accumProgram"), log.Lines.end());
  EXPECT_FALSE(GpuContourAvailable());
  EXPECT_FALSE(TBasicObjOptions::getContourUseGPUAcceleration());
  widget_->RenderNow();
  EXPECT_FALSE(widget_->Frame().isNull());
}

TEST(GpuContourTexts, FrameBufferFailuresNameTheirOwnStatus) {
  // 0x8CD9 is the status of incomplete dimensions.
  EXPECT_EQ(TGpuContourRenderer::FrameBufferFailureText(0x8CD9).toStdString(),
            "Framebuffer failure: GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT");
  // A status that is not known gives an empty text.
  EXPECT_TRUE(TGpuContourRenderer::FrameBufferFailureText(0x1234).isEmpty());
}

}  // namespace ky::gpu_contour_test
