// The diagram form base: percentages place a normal window and not a maximised one, a resize
// keeps the percentages current, and a suppressed Alt never reaches the window.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "oneline/forms/DiagramForm.h"

namespace ky::diagram_form_test {

TOnelinePlacementContext Desktop() {
  TOnelinePlacementContext c;
  c.Desktop = {0, 0, 1000, 800};
  return c;
}

class TKeyCountingForm : public TDiagramFormBase {
 public:
  using TDiagramFormBase::TDiagramFormBase;
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void keyReleaseEvent(QKeyEvent*) override { ++keys; }
};

TEST(DiagramFormTest, PercentagesPlaceNormalWindowsOnly) {
  TDiagramFormBase normal(nullptr, Desktop(), 10, 20, 50, 25);
  EXPECT_EQ(normal.geometry(), QRect(100, 160, 500, 200));
  normal.show();
  normal.resize(250, 400);
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(normal.Placement().WidthPercent, 25);
  EXPECT_FLOAT_EQ(normal.Placement().HeightPercent, 50);
  // A move keeps the left and top percentages current, which the oneline file stores.
  normal.move(300, 400);
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(normal.Placement().LeftPercent, 30);
  EXPECT_FLOAT_EQ(normal.Placement().TopPercent, 50);

  TDiagramFormBase maximised(nullptr, Desktop(), 10, 20, 50, 25, Qt::WindowMaximized);
  EXPECT_EQ(maximised.Placement().WidthPercent, 0.0F);
  EXPECT_NE(maximised.geometry(), QRect(100, 160, 500, 200));
}

TEST(DiagramFormTest, ASuppressedAltNeverReachesTheWindow) {
  TKeyCountingForm form(nullptr, Desktop(), 0, 0, 50, 50);
  OnelineAltKeyFilter().SuppressAltKey = true;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(&form, &press);
  QApplication::sendEvent(&form, &release);
  EXPECT_EQ(form.keys, 0);
  EXPECT_FALSE(OnelineAltKeyFilter().SuppressAltKey);
  EXPECT_FALSE(OnelineAltKeyFilter().AltKeyDown);
  // Without the suppression Alt passes.
  QApplication::sendEvent(&form, &press);
  EXPECT_EQ(form.keys, 1);
  QApplication::sendEvent(&form, &release);
}

}  // namespace ky::diagram_form_test
