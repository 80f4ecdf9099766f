// The contour of a diagram: samples collected from the symbols a type accepts, the raster cells
// by kind of value against fixtures reckoned by hand from the documented rules (10 x 10 cells of
// 10 world units), the influence region, the fade table, the raster's size, the value
// interpretations, giving way to user input, the record of the diagram file with its raster,
// the unchanged test and the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "contour/ContourTestSupport.h"
#include "foundation/BitmapFile.h"
#include "foundation/RecordStream.h"
#include "oneline/Canvas.h"

namespace ky {
namespace contour_test {

namespace {

// rows from the top (row 10) down; -1 is no value
constexpr float kAverage[10][10] = {
    {-1, -1, -1, 4.0F, -1, -1, -1, -1, -1, -1},
    {-1, 4.0F, 4.0F, 4.0F, 4.0F, 4.0F, 3.0F, -1, -1, -1},
    {-1, 4.0F, 4.0F, 4.0F, 3.99835F, 3.5F, 3.0F, 3.0F, 3.0F, -1},
    {4.0F, 4.0F, 3.99977F, 4.0F, 3.98703F, 3.11245F, 3.00008F, 3.0F, 3.0F, -1},
    {1.0F, 2.5F, 3.66023F, 3.93666F, 3.69322F, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F},
    {1.0F, 1.00494F, 1.05062F, 1.64893F, 2.02499F, 2.50124F, 2.98718F, 3.0F, 3.0F, -1},
    {1.0F, 1.00008F, 1.0F, 1.5001F, 2.0F, 2.01274F, 2.5F, 2.99418F, 3.0F, -1},
    {1.0F, 1.0F, 1.01282F, 1.5F, 1.98718F, 2.0F, 2.00582F, -1, -1, -1},
    {1.0F, 1.0F, 1.01284F, 1.5F, 1.98716F, 2.0F, 2.0F, -1, -1, -1},
    {-1, -1, 1.0F, -1, 2.0F, -1, -1, -1, -1, -1},
};
// rows from the top (row 10) down; -1 is no value
constexpr float kDensity[10][10] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, 0.0771025F, 0.0771025F, 0.0771025F, -1, -1},
    {-1, -1, -1, -1, 0.0771025F, 0.614777F, 3.37576F, 0.614777F, 0.0771025F, -1},
    {-1, 0.0257008F, 0.0257008F, 0.0257008F, 0.0771025F, 3.37576F, 11.443F, 3.37576F, 0.0771025F, -1},
    {0.0257008F, 0.204926F, 1.12525F, 0.204926F, 0.102803F, 0.614777F, 3.37576F, 0.614777F, 0.0771025F, -1},
    {0.0257008F, 1.12525F, 3.81434F, 1.12525F, 0.0257008F, 0.0771025F, 0.0771025F, 0.0771025F, -1, -1},
    {0.0257008F, 0.204926F, 1.12525F, 0.204926F, 0.0257008F, -1, -1, -1, -1, -1},
    {-1, 0.0257008F, 0.0257008F, 0.0257008F, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};
// rows from the top (row 10) down; -1 is no value
constexpr float kClosest[10][10] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, 3.0F, 3.0F, 3.0F, -1, -1},
    {-1, -1, -1, -1, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F, -1},
    {-1, 1.0F, 1.0F, 1.0F, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F},
    {1.0F, 1.0F, 1.0F, 1.0F, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F},
    {1.0F, 1.0F, 1.0F, 1.0F, 2.0F, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F},
    {1.0F, 1.0F, 1.0F, 1.0F, 2.0F, 2.0F, 3.0F, 3.0F, 3.0F, -1},
    {1.0F, 1.0F, 1.0F, 1.0F, 2.0F, 2.0F, 2.0F, 3.0F, -1, -1},
    {1.0F, 1.0F, 1.0F, 1.0F, 2.0F, 2.0F, 2.0F, -1, -1, -1},
    {-1, 1.0F, 1.0F, 1.0F, 2.0F, 2.0F, -1, -1, -1, -1},
};


// A window with a symbol and its record for every sample.
struct TDiagram {
  explicit TDiagram(std::vector<std::array<double, 3>> samples, int width = 100, int height = 100)
      : Window(NewWindow(width, height)) {
    for (const auto& [x, y, v] : samples) {
      Records.push_back(std::make_unique<TSampleRecord>(v));
      Window->AddObject(std::make_unique<TSampleSymbol>(Window.get(), x, y, Records.back().get()));
    }
  }
  std::unique_ptr<TNWin> Window;
  std::vector<std::unique_ptr<TSampleRecord>> Records;
};

// A contour of 10 x 10 cells (resolution 100 at a fifth of full scale).
std::unique_ptr<TContour> TenByTen(TDiagram& d, int kind, int influence) {
  std::string message;
  TBasicObjOptions::setSEContourLowResMinPixels(1, message);
  auto contour = std::make_unique<TContour>(d.Window.get(), 230, SampleTypes(), nullptr);
  TContourTypeInfo& type = *contour->TypeInfo;
  type.KindOfValue = static_cast<std::uint8_t>(kind);
  type.InfluenceRegion = static_cast<std::uint8_t>(influence);
  type.Resolution = 100;
  type.UseDynamicInfluenceRegion = false;
  type.Values = {0, 1, 2, 3, 4};
  EXPECT_TRUE(contour->CollectDataPoints());
  EXPECT_TRUE(contour->Compute(0.2));
  return contour;
}

void ExpectCells(const TContour& contour, const float (&expected)[10][10]) {
  ASSERT_EQ(contour.Columns, 10);
  ASSERT_EQ(contour.Rows, 10);
  for (int row = 1; row <= 10; ++row) {
    for (int col = 1; col <= 10; ++col) {
      float v = 0;
      const bool has = contour.CellValue(col, row, v);
      const float want = expected[10 - row][col - 1];
      SCOPED_TRACE(testing::Message() << "cell " << col << ", " << row);
      ASSERT_EQ(has, want != -1);
      if (has) {
        EXPECT_NEAR(v, want, 1e-5 * std::max(1.0F, std::fabs(want)));
      }
    }
  }
}

}  // namespace

TEST(ContourTest, CellsOfEachKindOfValueMatchTheReckonedFixtures) {
  TContourOptionsScope options;
  TDiagram four({{25, 35, 1}, {45, 35, 2}, {65, 55, 3}, {35, 65, 4}});
  ExpectCells(*TenByTen(four, KyContourAverage, 10), kAverage);
  TDiagram two({{25, 35, 1}, {65, 55, 3}});
  ExpectCells(*TenByTen(two, KyContourDensity, 40), kDensity);
  // Cell (4, 4) lies as near the first sample as the third: the earlier one keeps it.
  TDiagram three({{25, 35, 1}, {65, 55, 3}, {45, 35, 2}});
  const std::unique_ptr<TContour> closest = TenByTen(three, KyContourClosest, 5);
  ExpectCells(*closest, kClosest);
  // Closest cells are not blended: a pixel of each cell carries its colour.
  const TPixelBuffer* bitmap = closest->GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 19);
  EXPECT_EQ(bitmap->Height(), 19);
  EXPECT_EQ(bitmap->GetPixel(2 * 4 - 3, 19 - 2 * 4 + 2), closest->ColorForValue(1));
  EXPECT_EQ(bitmap->GetPixel(0, 0), closest->BackgroundColor());
}

TEST(ContourTest, InfluenceFadeAndRasterSize) {
  TContourOptionsScope options;
  // The union of the two samples is 40 x 20 world units: 400 a sample.
  TDiagram two({{25, 35, 1}, {65, 55, 3}});
  const auto e = [&](int influence) {
    auto contour = TenByTen(two, KyContourAverage, influence);
    return static_cast<double>(contour->InfluenceRadius) * contour->InfluenceRadius * 3.14159265358979 / 400;
  };
  EXPECT_NEAR(e(60), 60.0, 1e-3);
  EXPECT_NEAR(e(61), 65.0, 1e-3);
  EXPECT_NEAR(e(76), 380.0, 1e-2);
  // A radius past the view's width no longer widens the raster: 9 columns, not 10.
  EXPECT_EQ(TenByTen(two, KyContourAverage, 76)->Columns, 9);
  EXPECT_EQ(TenByTen(two, KyContourAverage, 10)->Columns, 10);
  // A fade beginning at 40 % fades as one at 60 %.
  const auto cells = [&](float begin) {
    auto contour = TenByTen(two, KyContourAverage, 10);
    contour->TypeInfo->BeginFadePercent = begin;
    contour->Compute(0.2);
    std::vector<float> values;
    for (int row = 1; row <= 10; ++row)
      for (int col = 1; col <= 10; ++col) {
        float v = -1;
        contour->CellValue(col, row, v);
        values.push_back(v);
      }
    return values;
  };
  EXPECT_EQ(cells(40), cells(60));
  EXPECT_NE(cells(39), cells(60));

  // Resolution 2000: 640 columns at full scale; a tall view 640 rows; no width, one row.
  TBasicObjOptions::setSEContourUpdateOnlyOnChange(false);
  TDiagram wide({{25, 35, 1}, {65, 55, 3}});
  TContour full(wide.Window.get(), 230, SampleTypes(), nullptr);
  full.TypeInfo->Resolution = 2000;
  full.CollectDataPoints();
  ASSERT_TRUE(full.Compute(1));
  EXPECT_EQ(full.Columns, 640);
  EXPECT_EQ(full.GetBitmap()->Width(), 2 * 640 - 1);
  TDiagram tall({{5, 35, 1}, {6, 55, 3}}, 10, 1000);
  TContour high(tall.Window.get(), 230, SampleTypes(), nullptr);
  high.TypeInfo->Resolution = 2000;
  high.CollectDataPoints();
  ASSERT_TRUE(high.Compute(1));
  EXPECT_EQ(high.Rows, 640);
  EXPECT_LT(high.Columns, 640);
  TDiagram flat({{5, 35, 1}, {6, 55, 3}}, 0, 100);
  TContour none(flat.Window.get(), 230, SampleTypes(), nullptr);
  none.CollectDataPoints();
  ASSERT_TRUE(none.Compute(1));
  EXPECT_EQ(none.Rows, 1);
}

TEST(ContourTest, NoSamplesGiveOneBackgroundPixel) {
  TContourOptionsScope options;
  TDiagram empty({});
  TContour contour(empty.Window.get(), 230, SampleTypes(), nullptr);
  contour.TypeInfo->NoDataColor = 0x123456;
  EXPECT_FALSE(contour.CollectDataPoints());
  EXPECT_TRUE(contour.Compute(1));
  ASSERT_NE(contour.GetBitmap(), nullptr);
  EXPECT_EQ(contour.GetBitmap()->Width(), 1);
  EXPECT_EQ(contour.GetBitmap()->GetPixel(0, 0), 0x123456u);
  EXPECT_EQ(contour.Columns, 1);
  // The no-data colour may be a place on the map or the window's colour.
  contour.TypeInfo->NoDataColor = -101;
  EXPECT_EQ(contour.BackgroundColor(), 0x0000FFu);
  contour.TypeInfo->NoDataColor = -1;
  EXPECT_EQ(contour.BackgroundColor(), 0xFF0000u);
  contour.TypeInfo->NoDataColor = -9999;
  empty.Window->BackgroundColor = 0x02ABCDEF;
  EXPECT_EQ(contour.BackgroundColor(), 0xABCDEFu);
}

TEST(ContourTest, InterpretationsAndDynamicValues) {
  TContourOptionsScope options;
  TDiagram d({{20, 20, 2}, {40, 40, 2}, {60, 60, 5}, {80, 80, 3}});
  TContour contour(d.Window.get(), 230, SampleTypes(), nullptr);
  TContourTypeInfo& type = *contour.TypeInfo;
  type.ValueInterpretation = KyContourPercentiles;
  contour.CollectDataPoints();
  std::vector<float> values;
  for (const TDataPoint& p : contour.DataPoints) values.push_back(p.Value);
  EXPECT_EQ(values, (std::vector<float>{0, 25, 50, 75}));  // equal values take places in order
  // The deviations divide by the root of the summed squares.
  type.ValueInterpretation = KyContourStandardDeviations;
  contour.CollectDataPoints();
  const double s = std::sqrt(1.0 + 1.0 + 4.0 + 0.0);  // the mean is 3
  EXPECT_NEAR(contour.DataPoints[2].Value, 2 / s, 1e-6);
  TDiagram same({{20, 20, 2}, {40, 40, 2}});
  TContour flat(same.Window.get(), 230, SampleTypes(), nullptr);
  flat.TypeInfo->ValueInterpretation = KyContourStandardDeviations;
  flat.CollectDataPoints();
  EXPECT_EQ(flat.DataPoints[0].Value, 2.0F);
  // Dynamic values: running mean, extremes and the breaks half way.
  type.ValueInterpretation = KyContourDynamic;
  contour.CollectDataPoints();
  EXPECT_EQ(type.Values, (std::array<float, 5>{2, 2.5F, 3, 4, 5}));
}

TEST(ContourTest, AComputationGivesWayToInputEveryTwentySamples) {
  TContourOptionsScope options;
  TBasicObjOptions::setSEContourDoLowResSpeedup(true);
  TBasicObjOptions::setSEContourUpdateOnlyOnChange(false);
  TBasicObjOptions::setContourUseGPUAcceleration(true);
  std::vector<std::array<double, 3>> samples;
  for (int i = 0; i < 25; ++i) samples.push_back({2.0 + 3.8 * i, 50, static_cast<double>(i)});
  TDiagram d(samples);
  TContour contour(d.Window.get(), 230, SampleTypes(), nullptr);
  contour.Compute(1);
  EXPECT_FALSE(TBasicObjOptions::getContourUseGPUAcceleration());
  const int updates = contour.KeyData().Updates;
  contour.TypeInfos.Find(&TPokeObject::StaticClass(), 4, 0, true);
  contour.TypeInfos.MoveToFront(contour.TypeInfos.Item(1));
  ASSERT_NE(contour.TypeInfos.Item(0), contour.TypeInfo);
  int asked = 0;
  SetContourInputPending([&](const TNWin&) {
    ++asked;
    return true;
  });
  EXPECT_FALSE(contour.Compute(1));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(contour.KeyData().Updates, updates);
  EXPECT_NE(contour.TypeInfos.Item(0), contour.TypeInfo);
  // A low-resolution run does not give way; it then updates the key and the type's order.
  EXPECT_TRUE(contour.Compute(0.5));
  EXPECT_EQ(contour.KeyData().Updates, updates + 1);
  EXPECT_EQ(contour.TypeInfos.Item(0), contour.TypeInfo);
  SetContourInputPending(nullptr);
}

TEST(ContourTest, UnchangedTestSnapshotsTypeViewAndValues) {
  TContourOptionsScope options;
  TBasicObjOptions::setSEContourUpdateOnlyOnChange(true);
  TDiagram d({{25, 35, 1}, {65, 55, 3}});
  TContour contour(d.Window.get(), 230, SampleTypes(), nullptr);
  contour.IsUnchanged();
  EXPECT_TRUE(contour.IsUnchanged());
  contour.TypeInfo->Resolution = 500;
  EXPECT_FALSE(contour.IsUnchanged());
  EXPECT_TRUE(contour.IsUnchanged());
  d.Window->ClientWidth = 120;
  EXPECT_FALSE(contour.IsUnchanged());
  EXPECT_TRUE(contour.IsUnchanged());
  contour.DataPoints[1].Value = 3.5F;
  EXPECT_FALSE(contour.IsUnchanged());
  EXPECT_TRUE(contour.IsUnchanged());
  TBasicObjOptions::setSEContourUpdateOnlyOnChange(false);
  EXPECT_FALSE(contour.IsUnchanged());
}

// ---- Record ----

std::vector<std::uint8_t> Saved(const TContour& contour, int formatIndex, bool raster) {
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream);
  contour.SaveToStream(writer, formatIndex, raster, 230);
  return stream.Bytes();
}

TEST(ContourTest, RecordsOfEachVersionReadBack) {
  TContourOptionsScope options;
  TBasicObjOptions::setSEContourUpdateOnlyOnChange(false);
  TDiagram d({{25, 35, 1}, {65, 55, 3}});
  TContour contour(d.Window.get(), 230, SampleTypes(), nullptr);
  contour.TypeInfo->Values = {0, 1, 2, 3, 4};
  ASSERT_TRUE(contour.Compute(1));
  contour.Active = true;
  const int cells = contour.Columns;

  // Version 200 ends after the colour maps; a reader keeps the contour inactive.
  const std::vector<std::uint8_t> v200 = Saved(contour, 1, true);
  float version = 0;
  std::memcpy(&version, v200.data(), 4);
  EXPECT_EQ(version, 200.0F);
  TKyMemoryStream s200(v200);
  TKyRecordReader r200(s200);
  TContour back200(d.Window.get(), 230, SampleTypes(), nullptr);
  back200.LoadFromStream(r200);
  EXPECT_FALSE(r200.Failed()) << r200.ErrorText();
  EXPECT_EQ(s200.Remaining(), 0);
  EXPECT_FALSE(back200.Active);
  EXPECT_EQ(back200.GetBitmap(), nullptr);

  // An inactive 250 record, or one without the raster option, holds has-raster 0 and ends.
  contour.Active = false;
  const std::vector<std::uint8_t> inactive = Saved(contour, 92, true);
  contour.Active = true;
  const std::vector<std::uint8_t> unsaved = Saved(contour, 92, false);
  EXPECT_EQ(inactive.back(), 0);
  EXPECT_EQ(unsaved, inactive);

  // With the raster: the bitmap reads exactly its bytes and the raster's size comes back.
  const std::vector<std::uint8_t> full = Saved(contour, 92, true);
  TKyMemoryStream s250(full);
  TKyRecordReader r250(s250);
  TContour back(d.Window.get(), 230, SampleTypes(), nullptr);
  back.LoadFromStream(r250);
  ASSERT_FALSE(r250.Failed()) << r250.ErrorText();
  EXPECT_EQ(s250.Remaining(), 0);
  EXPECT_TRUE(back.Active);
  EXPECT_EQ(back.Columns, 2 * cells - 1);
  EXPECT_EQ(back.GetViewXMax(), contour.GetViewXMax());
  ASSERT_NE(back.GetBitmap(), nullptr);
  for (int y = 0; y < back.GetBitmap()->Height(); y += 7)
    for (int x = 0; x < back.GetBitmap()->Width(); x += 5)
      ASSERT_EQ(back.GetBitmap()->GetPixel(x, y), contour.GetBitmap()->GetPixel(x, y)) << x << "," << y;
  EXPECT_EQ(back.KeyData().Updates, 1);
  // A raster cut short fails the reader.
  std::vector<std::uint8_t> cut(full.begin(), full.end() - 40);
  TKyMemoryStream sCut(cut);
  TKyRecordReader rCut(sCut);
  TContour broken(d.Window.get(), 230, SampleTypes(), nullptr);
  broken.LoadFromStream(rCut);
  EXPECT_TRUE(rCut.Failed());

  // The legacy record is read and dropped; the first type becomes current.
  const std::vector<std::uint8_t> legacy = Saved(contour, 0, true);
  EXPECT_EQ(legacy.size(), 4u + 4 + 4 + 1 + 1 + 20 + 1 + 4 + 4 + 4 + 4 + 1 + 1);
  TKyMemoryStream sOld(legacy);
  TKyRecordReader rOld(sOld);
  TContour old(d.Window.get(), 230, SampleTypes(), nullptr);
  old.LoadFromStream(rOld);
  EXPECT_FALSE(rOld.Failed());
  EXPECT_EQ(sOld.Remaining(), 0);
  EXPECT_EQ(old.TypeInfo, old.TypeInfos.Item(0));
}

TEST(ContourTest, TheRasterIsStretchedOntoItsViewOrClippedWhenLarge) {
  TContourOptionsScope options;
  TDiagram d({{25, 35, 1}, {65, 55, 3}});
  TContour contour(d.Window.get(), 230, SampleTypes(), nullptr);
  ASSERT_TRUE(contour.Compute(1));
  EXPECT_TRUE(contour.OverlapsView(d.Window.get()));
  EXPECT_TRUE(contour.OverlapsView(nullptr));
  TKyRecordingCanvas canvas;
  contour.Draw(*d.Window, canvas);
  ASSERT_EQ(canvas.Calls.size(), 1u);
  const TKyCanvasCall& drawn = canvas.Calls[0];
  EXPECT_EQ(drawn.Points[0].X, 0);
  EXPECT_EQ(drawn.Points[1].X, 100);
  EXPECT_EQ(drawn.Source.Right, contour.GetBitmap()->Width());
  // Zoomed in 50 times the raster spans 5000 pixels: only the part in the window is drawn.
  d.Window->ZoomBy(false, false, 0.02, false);
  TKyRecordingCanvas zoomed;
  contour.Draw(*d.Window, zoomed);
  ASSERT_EQ(zoomed.Calls.size(), 1u);
  const TKyCanvasCall& clipped = zoomed.Calls[0];
  EXPECT_LT(clipped.Source.Right - clipped.Source.Left, contour.GetBitmap()->Width());
  EXPECT_LE(clipped.Points[1].X - clipped.Points[0].X, 200);
  // Panned away the raster is not drawn.
  d.Window->PanBy(false, false, 1000, 0);
  EXPECT_FALSE(contour.OverlapsView(d.Window.get()));
}

TEST(ContourTest, BitmapFilesReadExactlyTheirBytes) {
  TPixelBuffer picture(3, 2, 24);
  picture.SetPixel(0, 0, 0x0000FF);
  picture.SetPixel(2, 1, 0xFF0000);
  TKyMemoryStream stream;
  ASSERT_TRUE(WriteBitmapToStream(picture, stream));
  EXPECT_EQ(stream.Size(), 54 + 2 * 12);
  stream.WriteValue<std::uint8_t>(0xAB);
  stream.SetPosition(0);
  std::string error;
  const std::unique_ptr<TPixelBuffer> back = ReadBitmapFromStream(stream, error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(stream.Remaining(), 1);
  EXPECT_EQ(back->GetPixel(0, 0), 0x0000FFu);
  EXPECT_EQ(back->GetPixel(2, 1), 0xFF0000u);
  // A file size beyond the stream is refused.
  std::vector<std::uint8_t> bytes = stream.Bytes();
  bytes.resize(60);
  TKyMemoryStream shortStream(bytes);
  EXPECT_EQ(ReadBitmapFromStream(shortStream, error), nullptr);
}

}  // namespace contour_test
}  // namespace ky
