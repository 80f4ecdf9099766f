// A user contours mp_case118 by its bus voltages: a oneline of the case's buses is saved with a
// bus voltage contour and its raster (the program's own writer), opened again through Open
// Oneline, drawn under its symbols with its colour key, and a view saved from Onelines > Save
// View with another contour type brings that type back and recomputes it. The colour-map
// editor opens on the case's maps. The windows are pictured on the way.
#include "journeys/JourneyTestCase.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

#include <filesystem>

#include "app/forms/Ribbon.h"
#include "app/shell/CaseOnelines.h"
#include "case/PowerSystem.h"
#include "contour/Contour.h"
#include "contour/forms/ColorMapDialog.h"
#include "network/buses/Bus.h"
#include "objects/forms/ColorKeyForm.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SaveDisplayAs.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/SaveViewDialog.h"
#include "oneline/options/SavedViews.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace contour_journey {

class ContourJourney : public test::JourneyTestCase {
 protected:
  void TearDown() override {
    TTesEnvironmentOptions::setSaveContour(saveContour_);
    JourneyTestCase::TearDown();
  }
  TOnelineWidget* ViewOf(TKyForm& form) const {
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* view = qobject_cast<TOnelineWidget*>(widget); view && &view->Window() == &form) return view;
    return nullptr;
  }
  TKyForm* OpenedForm(const std::string& fileName) const {
    for (TKyForm* form : KyOnelineHost()->Forms())
      if (WideToUTF8(form->GetFileName()) == fileName) return form;
    return nullptr;
  }
  bool saveContour_ = TTesEnvironmentOptions::getSaveContour();
};

TEST_F(ContourJourney, AVoltageContourIsSavedOpenedDrawnAndRecalledByAView) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);

  // A oneline of every bus, eleven to a row, with the bus voltage contour on.
  ASSERT_NE(KyOnelineHost(), nullptr);
  ASSERT_TRUE(KyOnelineHost()->NewOneline("Contour118.kyd"));
  QApplication::processEvents();
  TKyForm* made = KyOnelineHost()->Forms().back();
  ASSERT_NE(made->Contour(), nullptr);
  // Twelve to a row over the window's visible part.
  const double left = made->XMin(), upper = made->YMax();
  const double dx = (made->XMax() - left) / 12.5, dy = (upper - made->GetViewYMin()) / 10.5;
  const auto xAt = [&](double column) { return left + dx * (column + 0.5); };
  const auto yAt = [&](double row) { return upper - dy * (row + 0.5); };
  int i = 0;
  for (TBus* bus : ps->Buses()) {
    auto* symbol = new TBusObject(made, KyObjectModeIdle, bus->GetBusNum(), xAt(i % 12), yAt(i / 12), 0.6, 3, 1, 1, 0);
    made->Objects().Add(symbol, false);
    ASSERT_TRUE(symbol->LinkObject());
    ++i;
  }
  TContour& contour = *made->Contour();
  ASSERT_NE(contour.TypeInfo, nullptr);
  EXPECT_EQ(contour.TypeInfo->FieldType(), 3);
  contour.TypeInfo->InfluenceRegion = 40;
  contour.Active = true;
  ASSERT_TRUE(contour.CollectDataPoints());
  EXPECT_EQ(contour.DataPoints.size(), ps->Buses().size());
  ASSERT_TRUE(contour.Compute(1));
  TTesEnvironmentOptions::setSaveContour(true);
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "journeys";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "Contour118.kyd").string();
  ASSERT_EQ(SaveOnelineUnderName(*made, file, KyCurrentOnelineFormatIndex, 230), 1);
  for (QMdiSubWindow* frame : window_->findChild<QMdiArea*>()->subWindowList()) frame->close();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(OpenedForm("Contour118.kyd"), nullptr) << "the saved oneline is still open";

  // Onelines > Open Oneline... reads it back with its contour, raster and key.
  ASSERT_TRUE(window_->OpenOnelineCommand(file, 1));
  QApplication::processEvents();
  TKyForm* form = OpenedForm("Contour118.kyd");
  ASSERT_NE(form, nullptr);
  TContour& opened = *form->Contour();
  EXPECT_TRUE(opened.Active);
  ASSERT_NE(opened.GetBitmap(), nullptr);
  EXPECT_EQ(opened.GetBitmap()->Width(), contour.GetBitmap()->Width());
  TOnelineWidget* view = ViewOf(*form);
  ASSERT_NE(view, nullptr);
  // Scrolled to where the buses lie, as the saved window was.
  form->ScrollTopLeftTo(false, left, upper);
  view->update();
  QApplication::processEvents();
  // The contour lies under the symbols: the picture shows contour colours between the buses
  // and the bus bars over them.
  const QImage picture = view->RenderToBitmap();
  const int px = form->XToPixel(xAt(5.5)), py = form->YToPixel(yAt(3.5));
  ASSERT_TRUE(picture.rect().contains(px, py));
  EXPECT_NE(picture.pixelColor(px, py), QColor(Qt::white));
  ASSERT_NE(opened.KeyWindow(), nullptr);
  EXPECT_TRUE(opened.KeyWindow()->KeyWindowVisible());
  auto* key = view->findChild<TColorKeyForm*>();
  ASSERT_NE(key, nullptr);
  EXPECT_NE(key->windowTitle().indexOf("Volt", 0, Qt::CaseInsensitive), -1) << key->windowTitle().toStdString();
  const std::string ratio = window_->devicePixelRatio() > 1 ? "@2x" : "";
  Snapshot("contour_oneline" + ratio);

  // A view that names the bus angle contour, saved from Onelines > Save View.
  TContourTypeInfo* volts = opened.TypeInfo;
  TContourTypeInfo* angles = opened.TypeInfos.Find(volts->ObjectClass(), 6, 0, true);
  // Break values and decimals as a user gives them to an angle contour.
  angles->Values = {-40.0F, -20.0F, 0.0F, 20.0F, 40.0F};
  angles->DecimalPlaces = 1;
  opened.SetTypeInfo(angles);
  opened.CollectDataPoints();
  ASSERT_TRUE(opened.Compute(1));
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<TSaveViewForm*>(top); dialog && dialog->isVisible()) {
        dialog->chkSaveContour->setChecked(true);
        EXPECT_TRUE(dialog->SaveView("Angles"));
        dialog->close();
      }
  });
  ASSERT_TRUE(Press("dxBarBtnSaveView"));
  ASSERT_NE(form->SavedViews, nullptr);
  ASSERT_NE(form->SavedViews->FindByName("Angles"), nullptr);
  EXPECT_EQ(form->SavedViews->FindByName("Angles")->ContourFieldType, 6);

  // Back to the voltages; choosing the view from its list brings the angles back, computed.
  opened.SetTypeInfo(volts);
  opened.CollectDataPoints();
  ASSERT_TRUE(opened.Compute(1));
  const int updates = opened.KeyData().Updates;
  QMenu* views = window_->Commands().Menu("dxBarListItemSavedViews");
  ASSERT_NE(views, nullptr);
  emit views->aboutToShow();
  QAction* chosen = nullptr;
  for (QAction* action : views->actions())
    if (action->text() == "Angles") chosen = action;
  ASSERT_NE(chosen, nullptr);
  chosen->trigger();
  QApplication::processEvents();
  EXPECT_EQ(opened.TypeInfo, angles);
  EXPECT_GT(opened.KeyData().Updates, updates);
  Snapshot("contour_oneline_angles" + ratio);

  // The colour-map editor over the case's maps, as its owners open it.
  TColorMapDialog editor(window_.get(), ps);
  editor.show();
  QApplication::processEvents();
  EXPECT_GE(editor.ColorMaps->count(), KyPreDefinedColorMapCount);
  editor.close();
}

}  // namespace contour_journey
}  // namespace ky
