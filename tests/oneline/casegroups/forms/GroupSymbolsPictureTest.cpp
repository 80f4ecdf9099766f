// A small case diagram of group symbols and fields drawn on the Qt canvas: an area in an
// ellipse, an owner with its load, a substation in its layout and an area field. Each lands
// in its own box; the picture is written when KY_FORM_IMAGES names a folder.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <memory>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/forms/QtCanvas.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Pixels in the box that are not white.
int InkIn(const QImage& image, int left, int top, int right, int bottom) {
  int ink = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) ink += image.pixelColor(x, y) != QColor(Qt::white);
  return ink;
}

TEST(GroupSymbolsPicture, SymbolsAndFieldsDrawInTheirBoxes) {
  RegisterCaseBoundSymbolClasses();
  TPowerSystem ps{"picture"};
  ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "Lakes");
  TBus* bus = ps.GetBus(ps.InsertBus(new TBus(&ps, "A", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
  TBusLoad* load = bus->AddLoad(new TBusLoad("1", 1, bus, 1, 1, 0.125F, 0.0F, 0, 0, 0, 0, 1, 1), false);
  ps.SetBusSubstationByNumber(bus, 3, false, 0, "S3", "Ridge");
  ps.Owners().FindOrAddOwner(2, "Coast", false)->AddLoad(load);

  TCaseWindow window(&ps);
  window.SetDrawWidth(400);
  window.SetDrawHeight(300);
  window.SetYPixelOffset(300);
  auto* area = window.AddObject(std::make_unique<TAreaObject>(&window, 1, 3, 97, 20, 40));
  area->Style = KyShapeEllipse;
  area->CaptionKind = 2;
  auto* owner = window.AddObject(std::make_unique<TKyOwnerObject>(&window, 2, 50, 97, 20, 40));
  auto* substation = window.AddObject(std::make_unique<TSubstationObject>(&window, 3, 3, 70, 33, 50));
  auto* field = window.AddObject(std::make_unique<TAreaAnaObject>(&window, 60, 50, 1, 0, 7, 2, 0.0F));
  field->FontSize = 40;

  TKyOffscreenCanvas surface(400, 300);
  window.Objects().ForEach([&](TScreenObject* object) {
    object->LinkObject();
    if (auto* f = dynamic_cast<TAreaAnaObject*>(object)) {
      f->UpdateUnitSuffix();
      f->UpdateValue();
    }
    object->Draw(surface.Canvas(), false);
  });
  const QImage image = surface.Finish().convertToFormat(QImage::Format_RGB32);
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) image.save(QString::fromUtf8(folder) + "/GroupSymbols.png");

  EXPECT_EQ(field->FieldTextPlusSuffixText(), "  12.50 MW");
  auto inkOf = [&](const TPokeObject& o) {
    return InkIn(image, window.XToPixel(o.XMIN) + 1, window.YToPixel(o.YMAX) + 1, window.XToPixel(o.XMAX) - 1,
                 window.YToPixel(o.YMIN) - 1);
  };
  EXPECT_GT(inkOf(*area), 50);
  EXPECT_GT(inkOf(*owner), 50);
  EXPECT_GT(inkOf(*substation), 100);
  // Nothing was drawn between the symbols.
  EXPECT_EQ(InkIn(image, window.XToPixel(44), window.YToPixel(96), window.XToPixel(49), window.YToPixel(78)), 0);
}

}  // namespace
}  // namespace ky
