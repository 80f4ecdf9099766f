/*
 * Drives the scene options dialog and the cylinder stack dialog as a user would, through their
 * widgets, and then reads the scene or the option list to see what was stored. Some choices act at
 * once, while others wait for SaveToScene or StoreStack, and the tests tell the two apart by
 * reading the target before and after. The cylinder tests share a fixture whose option list holds
 * one stack with an empty position and one stack without positions.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "contour/scene/CylinderOptions.h"
#include "contour/scene/forms/CylindersDialog.h"
#include "contour/scene/forms/OGLSceneDialog.h"
#include "contour/scene/forms/SceneGLTestSupport.h"
#include "objects/KyObject.h"
#include "ui/forms/UpDownEdit.h"
#include "support/TestTempPath.h"

namespace ky::scene_dialogs_test {

using scene_gl_test::TGLOneline;

// Writes a picture of the widget to the test folder. Only the writing is checked, not the pixels.
// The widget is shown and pending events are handled first, so that its layout is done before the
// grab.
void Save(QWidget& w, const char* name) {
  w.show();
  QApplication::processEvents();
  const QString folder = QString::fromStdString(ky::test::TestFolder().string()) + QStringLiteral("/scene");
  QDir().mkpath(folder);
  // High-density screens get their own name, so their pictures do not replace the ordinary ones.
  const QString suffix = w.devicePixelRatioF() > 1.5 ? QStringLiteral("_dpr2.png") : QStringLiteral(".png");
  EXPECT_TRUE(w.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + suffix));
}

TEST(SceneDialogs, CancelKeepsTheSceneButTheImmediateChoicesAct) {
  TGLOneline scene;
  scene.CameraZ = 10;
  scene.AllowNegativeZ = false;
  {
    TOGLSceneDlg dialog(nullptr, &scene);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scene Options Dialog"));
    EXPECT_EQ(dialog.fontQualityTrackBar->value(), 70);
    // The scene starts looking straight down, and the dialog shows the angle in degrees.
    EXPECT_DOUBLE_EQ(dialog.ZAngle->Value(), -90);
    // This value stays in the dialog, because reject does not write it to the scene.
    dialog.ZPos->SetValue(99);
    dialog.fontQualityTrackBar->setValue(50);
    Save(dialog, "scene_options");
    dialog.reject();
  }
  EXPECT_DOUBLE_EQ(scene.CameraZ, 10);
  // The font quality acted at once.
  EXPECT_FLOAT_EQ(scene.FontDeviation, 0.05F);
}

TEST(SceneDialogs, ANegativeZWithoutAllowNegZBecomesZero) {
  TGLOneline scene;
  scene.AllowNegativeZ = false;
  TOGLSceneDlg dialog(nullptr, &scene);
  dialog.ZPos->SetValue(-5);
  // Checking the box in the same visit does not keep the negative height.
  dialog.AllowNegZ->setChecked(true);
  // The height is tested against the flag the scene still holds, and the state of the box takes
  // effect only afterwards. That is why -5 ends as 0 although negative heights are allowed from
  // then on.
  ASSERT_TRUE(dialog.SaveToScene());
  EXPECT_DOUBLE_EQ(scene.CameraZ, 0);
  EXPECT_TRUE(scene.AllowNegativeZ);
  // OK starts the free camera where the map camera is, looking down.
  EXPECT_DOUBLE_EQ(scene.Eye.Z, 0);
  EXPECT_DOUBLE_EQ(scene.Target.X, scene.CameraX);
}

TEST(SceneDialogs, PolygonEnablesTheCoefficientsAndTextsMustBeNumbers) {
  TGLOneline scene;
  TOGLSceneDlg dialog(nullptr, &scene);
  EXPECT_FALSE(dialog.txtc->isEnabled());
  dialog.ContourGroup.Buttons[1]->setChecked(true);
  EXPECT_TRUE(dialog.txtc->isEnabled());
  EXPECT_TRUE(dialog.txte->isEnabled());
  dialog.ContourGroup.Buttons[0]->setChecked(true);
  EXPECT_FALSE(dialog.txtd->isEnabled());
  // A coefficient that is no number is refused and nothing is written.
  dialog.ZPos->SetValue(42);
  dialog.txtd->setText(QStringLiteral("two"));
  EXPECT_FALSE(dialog.SaveToScene());
  // The height still has its starting value, so the texts are checked before the first write;
  // otherwise the 42 would already be in the scene.
  EXPECT_DOUBLE_EQ(scene.CameraZ, 10);
  dialog.txtd->setText(QStringLiteral("2.5"));
  EXPECT_TRUE(dialog.SaveToScene());
  EXPECT_FLOAT_EQ(scene.PolygonHeightD, 2.5F);
  // The key labels follow the scheme.
  dialog.ControlGroup.Buttons[1]->setChecked(true);
  EXPECT_EQ(dialog.KeyLabels[QStringLiteral("lblx1")]->text(), QStringLiteral("a"));
  dialog.ControlGroup.Buttons[0]->setChecked(true);
  EXPECT_TRUE(dialog.KeyLabels[QStringLiteral("Label7")]->text().isEmpty());
}

// A case element class with two numeric fields for the slices.
constexpr std::uint16_t kMW = 93, kMvar = 96;
// The class is built once, on the first call, and later calls return the same object. Options hold
// its address, so it has to last as long as the program.
const TKyObjectClass& ElementClass() {
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSliceElement";
    spec.Parent = &TKyObject::StaticClass();
    for (std::uint16_t f : {kMW, kMvar}) {
      TKyFieldDef d;
      d.FieldType = f;
      d.ValueType = TKyFieldValueType::Real;
      // The value does not matter to these tests; the field only has to exist and be numeric so
      // that the dialog can offer it.
      d.GetReal = [](const TKyObject&, int) { return 1.0; };
      spec.Fields.push_back(d);
    }
    return spec;
  }());
  return cls;
}

// Gives each test a fresh list: \"Gen\" with three positions, the middle one without a field, and
// \"Load\" with none.
class CylindersDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    T3DCylinderObjectOption* o = options_.AddOption({"Gen", &ElementClass(), {}});
    o->HeightScalar = 0.05F;
    o->AddSlice(true, kMW, 0xFF, 0);
    o->AddSlice(false, 0, 0, 0);
    o->AddSlice(true, kMvar, 0xFF00, 0);
    options_.AddOption({"Load", &ElementClass(), {}});
  }
  TGLOneline scene_;
  T3DCylinderObjectOptionList options_;
};

TEST_F(CylindersDialogTest, AnEmptyPositionLoadsAsARowAndIsDroppedWhenStored) {
  TfrmOGL3DCylinders dialog(nullptr, &scene_, &options_, nullptr, nullptr);
  ASSERT_EQ(dialog.Rows().size(), 3U);
  EXPECT_TRUE(dialog.Rows()[1]->tntcbFieldType->currentText().isEmpty());
  EXPECT_FALSE(dialog.Rows()[0]->tntcbFieldType->currentText().isEmpty());
  // The scalar 0.05 shows 3 decimals and steps by 0.01.
  EXPECT_EQ(dialog.rseHeightScalar->Decimals(), 3);
  EXPECT_DOUBLE_EQ(dialog.rseHeightScalar->Increment(), 0.01);
  dialog.resize(700, 450);
  Save(dialog, "cylinders");
  dialog.StoreStack();
  EXPECT_EQ(options_.Option(0)->SliceCount(), 2);
  // The kMvar slice was the third position. With the empty one dropped it moves up to index 1.
  EXPECT_EQ(options_.Option(0)->GetSlice(1)->FieldType, kMvar);
  // Another object type stores the one shown first; a stack without positions shows one row.
  dialog.tntlbObjectTypes->setCurrentRow(1);
  EXPECT_EQ(dialog.Rows().size(), 1U);
  EXPECT_EQ(dialog.tntgbRight->title(), QStringLiteral("Load Stack"));
}

TEST_F(CylindersDialogTest, DeletingRowsRenumbersAndDisablingTheStackDisablesItsControls) {
  TfrmOGL3DCylinders dialog(nullptr, &scene_, &options_, nullptr, nullptr);
  dialog.AddRow(-1, nullptr, true, true);
  ASSERT_EQ(dialog.Rows().size(), 4U);
  // The frames are remembered by address, to show that deletion keeps the remaining rows
  // themselves instead of building new ones.
  TFrameOGL3DCylinderSlice* second = dialog.Rows()[1];
  TFrameOGL3DCylinderSlice* fourth = dialog.Rows()[3];
  // The answers are given in order. The first is no range list, so the dialog has to ask a second
  // time.
  std::vector<std::string> asked = {"x-", "1,3"};
  dialog.AskRowsToDelete = [&asked](std::string& text) {
    // With no answers left, false ends the questions, so a dialog that kept asking would not hang
    // the test.
    if (asked.empty()) return false;
    // The text is copied before the erase, which would invalidate the reference from front.
    text = asked.front();
    asked.erase(asked.begin());
    return true;
  };
  dialog.btnDelete->click();
  // A text that is no range list asks again.
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(dialog.Rows().size(), 2U);
  // Both numbers refer to the rows as they stood before the deletion. If row 1 went first and the
  // rest were renumbered, 3 would hit the former fourth row.
  EXPECT_EQ(dialog.Rows()[0], second);
  EXPECT_EQ(dialog.Rows()[1], fourth);
  EXPECT_EQ(second->tntSliceNumber->text(), QStringLiteral("1"));
  EXPECT_EQ(fourth->tntSliceNumber->text(), QStringLiteral("2"));

  dialog.tntcbCylinderEnabled->setChecked(false);
  // The list mixes stack controls with controls inside two of the rows, since disabling must reach
  // both. The object name in the message tells which one failed.
  for (QWidget* w : std::initializer_list<QWidget*>{dialog.tntgbCylinderSlices, dialog.btnAdd, dialog.btnInsert,
                                                    dialog.btnDelete, dialog.tntbtnMoveUp, dialog.tntBtnMoveDown,
                                                    dialog.rseHeightScalar, dialog.sePercentTransparent,
                                                    second->tntcbFieldType, fourth->tntcbEnabled})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  dialog.tntcbCylinderEnabled->setChecked(true);
  EXPECT_TRUE(dialog.btnDelete->isEnabled());
  EXPECT_TRUE(dialog.btnAdd->isEnabled());
  // Moving the selected row takes the selection along.
  dialog.SelectRow(second);
  dialog.tntBtnMoveDown->click();
  EXPECT_EQ(dialog.Rows()[1], second);
  // Rows are indexed from 0 here, while the numbers shown in them start at 1.
  EXPECT_EQ(dialog.SelectedRow(), 1);
}

// The increment is the power of ten at or below the value, and the decimals are one more than that
// power needs, never under zero. For 0.05 the power is -2, giving 0.01 and 1 + 2 = 3; for 50 it is
// 1, giving 10 and 1 - 1 = 0.
TEST(SceneDialogs, HeightScalarDecimalsFollowTheValue) {
  const struct {
    double Value;
    int Decimals;
    double Increment;
  } cases[] = {{5e-8, 9, 1e-8}, {0.05, 3, 0.01}, {0.5, 2, 0.1}, {5, 1, 1}, {50, 0, 10}};
  for (const auto& c : cases) {
    // Neither start value is an expected result, so a call that sets nothing fails.
    int decimals = -1;
    double increment = 0;
    HeightScalarFormat(c.Value, decimals, increment);
    EXPECT_EQ(decimals, c.Decimals) << c.Value;
    EXPECT_DOUBLE_EQ(increment, c.Increment) << c.Value;
  }
}

}  // namespace ky::scene_dialogs_test
