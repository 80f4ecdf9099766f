// A small case diagram of bus, generator, load, line and breaker symbols painted on the
// offscreen surface (saved as a picture when KY_FORM_IMAGES names a folder).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <memory>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/QtCanvas.h"
#include "oneline/layout/BreakerShapes.h"

namespace ky {
namespace {

// Paints a small case diagram on an offscreen surface and reads single pixels back to check the
// colours of the bus bars and of an open breaker. The case is filled first, the symbols are then
// made and linked to its elements, and only after that are they drawn one by one. The window gives
// the scale, two pixels for each world unit, and the same window turns world points into the
// pixels that are checked.
class TRasterWindow : public TKyForm {
 public:
  // The world 0-100 on 200 pixels.
  explicit TRasterWindow(TKyGenericDataModel* model) : TKyForm({0, 100, 0, 100}, model) {
    SetDrawWidth(200);
    SetDrawHeight(200);
    SetYPixelOffset(200);
  }
};

// The colour of a stored colour value (red in the low byte).
QColor ColourOf(std::int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The colours are compared exactly, so the points read must lie where no other symbol paints and
// where edges are not blended.
TEST(CaseSymbolRaster, BusBarAndOpenBreakerShowTheirColours) {
  RegisterCaseBoundSymbolClasses();
  InstallBreakerFigures();
  TPowerSystem ps("Raster");
  TBus* north = ps.GetBus(ps.InsertBus(new TBus(&ps, "North", 1, 1, 1, KyBusTypeSlack, 1.0, 0.0, 138.0F, 0, 0), true));
  TBus* south = ps.GetBus(ps.InsertBus(new TBus(&ps, "South", 2, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
  TGen* gen = ps.GetGen(ps.InsertGen(new TGen("1", north, 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.0F, 0.5F)));
  BusAddGen(*north, gen);
  south->AddLoad(new TBusLoad("1", 1, south, 1, 1, 0.5F, 0.1F, 0, 0, 0, 0, 1, 1), false);
  // The status 0 is where the breaker's open state comes from; the breaker symbol itself is not
  // told to be open.
  auto* line = new TTRLine(north, south, "1", 0, KyBranchDeviceLine);  // open
  line->SetX(0.1);
  ASSERT_TRUE(ps.InsertBranch(line));

  TRasterWindow window(&ps);
  window.SetMode(KyOnelineRunMode);
  TBusObject barNorth(&window, KyObjectModeIdle, 1, 10, 75, 2, 30, 4, 1, 0);
  TBusObject barSouth(&window, KyObjectModeIdle, 2, 60, 25, 2, 30, 4, 1, 0);
  // Red is the low byte, so 0x0000C0 gives red 192, green 0 and blue 0 in ColourOf.
  barNorth.Color = barSouth.Color = 0x0000C0;  // dark red
  TGenObject genSymbol(&window, KyObjectModeIdle, 1, "1", 20, 88, 10, 10, std::int16_t{2}, std::int16_t{4});
  TLoadObject loadSymbol(&window, KyObjectModeIdle, 2, "1", 75, 12, 10, 10, std::int16_t{2}, std::int16_t{2});
  TACTransmissionLineObject lineSymbol(&window, 0.0, 0.0, 1, 2, "1");
  // The line leaves the north bar at (35, 75), crosses at height 50 and ends on the south bar at
  // (65, 25).
  lineSymbol.GetLineBody()->AddPoint(35, 75);
  lineSymbol.GetLineBody()->AddPoint(35, 50);
  lineSymbol.GetLineBody()->AddPoint(65, 50);
  lineSymbol.GetLineBody()->AddPoint(65, 25);
  TCBObject breaker(&window, KyObjectModeIdle, 35, 65, 6, 2, "1", 2, 1);
  // This is also the drawing order. The breaker sits at (35, 65), on the first leg of the line,
  // and comes last so that the line does not paint over it.
  TScreenObject* objects[] = {&barNorth, &barSouth, &lineSymbol, &genSymbol, &loadSymbol, &breaker};
  for (TScreenObject* object : objects) ASSERT_TRUE(object->LinkObject()) << object->Class().ClassName();
  EXPECT_FALSE(breaker.IsInService());

  TKyOffscreenCanvas surface(200, 200);
  for (TScreenObject* object : objects) object->Draw(surface.Canvas(), false);
  const QImage& image = surface.Finish();
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) image.save(QString::fromUtf8(folder) + "/CaseSymbols.png");

  // The bars in their colour.
  EXPECT_EQ(image.pixelColor(window.XToPixel(25), window.YToPixel(75)), ColourOf(barNorth.Color));
  EXPECT_EQ(image.pixelColor(window.XToPixel(75), window.YToPixel(25)), ColourOf(barSouth.Color));
  // The open breaker: its outline in the open colour, its inside without the closed fill.
  const int bx = window.XToPixel(35);
  const int by = window.YToPixel(65);
  const QColor open = ColourOf(window.BreakerOutlineColors[1]);
  bool outlineSeen = false;
  // Scans 17 pixels across the breaker's centre. One exact match is enough, so the test does not
  // depend on where the edge falls to the pixel.
  for (int dx = -8; dx <= 8; ++dx) outlineSeen = outlineSeen || image.pixelColor(bx + dx, by) == open;
  EXPECT_TRUE(outlineSeen);
  EXPECT_NE(image.pixelColor(bx, by), ColourOf(window.BreakerFillColors[0]));
}

}  // namespace
}  // namespace ky
