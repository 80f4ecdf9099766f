// A user turns the active case oneline into its 3D view: Onelines > "3D View" shows the scene
// over the window on the software renderer (never the "no hardware" notice), the scene's menu
// opens its stacks and scene options and exports a picture, and "3D View" again brings the flat diagram back
// with the scene's settings kept for the oneline file.
#include "journeys/JourneyTestCase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QMenu>
#include <QTest>
#include <cmath>

#include <filesystem>
#include <fstream>

#include "app/forms/ThreeDViewHost.h"
#include "app/shell/CaseOnelines.h"
#include "contour/scene/ContourScene.h"
#include "contour/scene/CylinderOptions.h"
#include "contour/scene/forms/CylindersDialog.h"
#include "contour/scene/forms/OGLSceneDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "contour/scene/forms/OGLSceneWidget.h"
#include "foundation/StringClass.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/options/SavedViews.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"
#include "support/TestTempPath.h"

namespace ky {
namespace three_d_journey {

class ThreeDViewJourney : public test::JourneyTestCase {
 protected:
  void TearDown() override {
    SetSceneExportChooser({});
    RegisterSceneOptionsDialog();
    JourneyTestCase::TearDown();
  }
};

bool NoHardwareNotice() {
  for (const WideString& text : GeneralMessageList().Texts())
    if (WideToUTF8(text).find("Hardware does not support 3D rendering") != std::string::npos) return false;
  return true;
}

TEST_F(ThreeDViewJourney, TheActiveCaseOnelineShowsItsSceneAndGoesBackToTheDiagram) {
  qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  ASSERT_NE(KyOnelineHost(), nullptr);
  ASSERT_TRUE(KyOnelineHost()->NewOneline("ThreeD.kyd"));
  QApplication::processEvents();
  TKyForm* form = KyOnelineHost()->Forms().back();

  ASSERT_TRUE(Press("N3DView"));
  EXPECT_TRUE(NoHardwareNotice());
  ASSERT_TRUE(form->ThreeDShown);
  TOGLSceneWidget* scene = ThreeDViewOf(*form);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->IsContextReady()) << scene->FailureReason().toStdString();
  EXPECT_EQ(window_->Command("N3DView")->text().remove(QLatin1Char('&')), QStringLiteral("2D View"));
  QApplication::processEvents();
  scene->RenderNow();
  ASSERT_FALSE(scene->Frame().isNull());
  EXPECT_EQ(scene->Frame().width(), qRound(scene->width() * scene->devicePixelRatioF()));
  if (QWidget* frame = scene->window() == window_.get() ? scene->parentWidget()->parentWidget() : nullptr)
    frame->showMaximized();
  QApplication::processEvents();
  // Ctrl+Up eight times tilts the view from straight down to ten degrees below the horizon:
  // the sky shows above the ground.
  for (int k = 0; k < 8; ++k) QTest::keyClick(scene, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_NEAR(scene->Scene().Elevation, -10 * M_PI / 180, 1e-9);
  const QImage& tilted = scene->Frame();
  EXPECT_EQ(tilted.pixelColor(tilted.width() / 2, 2).blue(), 255);
  EXPECT_LT(tilted.pixelColor(tilted.width() / 2, 2).red(), 128);
  Snapshot(scene->devicePixelRatioF() > 1.5 ? "three_d_view_dpr2" : "three_d_view");

  // The display options item opens the 3D oneline's stacks dialog with the scene options on
  // its second tab: the first kind's stacks turned off there and a new camera height are
  // both taken when the dialog closes.
  bool opened = false;
  auto& oneline = static_cast<TOGLOneline&>(scene->Scene());
  ASSERT_FALSE(oneline.CylinderOptions.Count() == 0);
  const bool wasEnabled = oneline.CylinderOptions.Option(0)->Enabled;
  const TModalRunner keptRunner = SetModalRunner([&opened, &wasEnabled](QDialog& d) {
    auto* dialog = dynamic_cast<TfrmOGL3DCylinders*>(&d);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(QDialog::Rejected);
    opened = true;
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("3D Oneline Options"));
    EXPECT_EQ(dialog->Pages->count(), 2);
    dialog->tntcbCylinderEnabled->setChecked(!wasEnabled);
    const std::filesystem::path picture = ky::test::TestFolder() / "three_d_stacks.png";
    std::filesystem::create_directories(picture.parent_path());
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString(picture.string()), "PNG"));
    dialog->SceneOptions->ZPos->SetValue(250);
    dialog->close();
    return int(QDialog::Accepted);
  });
  const QList<QAction*> items = scene->PopupMenu()->actions();
  ASSERT_EQ(items.size(), 9);
  EXPECT_FALSE(items[4]->isVisible());
  items[0]->trigger();
  SetModalRunner(keptRunner);
  EXPECT_TRUE(opened);
  EXPECT_DOUBLE_EQ(scene->Scene().CameraZ, 250);
  EXPECT_EQ(oneline.CylinderOptions.Option(0)->Enabled, !wasEnabled);

  // The 3D oneline's items: a saved view with a camera of its own places the scene's camera;
  // "Contouring..." opens the window's contour options.
  scene->PopupMenu()->adjustSize();
  const std::filesystem::path menuPicture = ky::test::TestFolder() /
                                            (scene->devicePixelRatioF() > 1.5 ? "three_d_menu@2x.png" : "three_d_menu.png");
  std::filesystem::create_directories(menuPicture.parent_path());
  EXPECT_TRUE(scene->PopupMenu()->grab().save(QString::fromStdString(menuPicture.string()), "PNG"));
  EXPECT_EQ(items[6]->text(), QStringLiteral("Save/Edit/Delete View..."));
  EXPECT_EQ(items[8]->text(), QStringLiteral("Contouring..."));
  ASSERT_NE(items[7]->menu(), nullptr);
  if (!form->SavedViews) form->SavedViews = std::make_shared<TSaveViewList>();
  TSaveViewListElem* high = form->SavedViews->Add("High", 1, 40, 30);
  high->Set3DCamera(400, M_PI / 2, -M_PI / 3);
  emit items[7]->menu()->aboutToShow();
  const QList<QAction*> views = items[7]->menu()->actions();
  ASSERT_EQ(views.size(), form->SavedViews->Count());
  for (QAction* view : views)
    if (view->text() == QStringLiteral("High")) view->trigger();
  EXPECT_DOUBLE_EQ(scene->Scene().CameraX, 30);
  EXPECT_DOUBLE_EQ(scene->Scene().CameraZ, 400);
  EXPECT_NEAR(scene->Scene().Elevation, -M_PI / 3, 1e-12);
  int asked = 0;
  TKyContourOptionsDialog kept = SetKyContourOptionsDialog([&asked](TKyForm&) {
    ++asked;
    return std::optional<bool>(false);
  });
  items[8]->trigger();
  SetKyContourOptionsDialog(std::move(kept));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(form->ThreeDShown);

  // The export item saves a JPEG under a name given without extension.
  const std::filesystem::path base = ky::test::TestFolder() / "scene3d";
  std::filesystem::create_directories(base.parent_path());
  std::filesystem::remove(base.string() + ".jpg");
  SetSceneExportChooser([&base](QWidget*, QString& name, int& filter) {
    name = QString::fromStdString(base.string());
    filter = 1;
    return true;
  });
  items[1]->trigger();
  std::ifstream jpeg(base.string() + ".jpg", std::ios::binary);
  ASSERT_TRUE(jpeg.good());
  EXPECT_EQ(jpeg.get(), 0xFF);
  EXPECT_EQ(jpeg.get(), 0xD8);

  // "3D View" again: the diagram again, with the scene's settings kept for its file.
  ASSERT_TRUE(Press("N3DView"));
  EXPECT_FALSE(form->ThreeDShown);
  EXPECT_EQ(ThreeDViewOf(*form), nullptr);
  EXPECT_EQ(form->Options.Byte(4510), 1);
  EXPECT_DOUBLE_EQ(form->ThreeDView.Options.Double(14015), 400);  // the saved view's camera
  EXPECT_EQ(window_->Command("N3DView")->text().remove(QLatin1Char('&')), QStringLiteral("3D View"));
  EXPECT_TRUE(NoHardwareNotice());
}

}  // namespace three_d_journey
}  // namespace ky
