// A long computation asks whether the user wants attention: input that arrived meanwhile
// (posted here, as the window system queues it) is seen without being delivered, no window
// paints inside the computation, and everything reaches its window once, in its order, when
// the computation is back in the event loop.
#include "ui/forms/PendingInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ky::pending_input_test {

// A window that records what reaches it.
class TRecordingWidget : public QWidget {
 public:
  std::vector<std::string> Seen;
  int Paints = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override { Seen.push_back("key " + event->text().toStdString()); }
  void wheelEvent(QWheelEvent*) override { Seen.push_back("wheel"); }
  void mouseMoveEvent(QMouseEvent*) override { Seen.push_back("move"); }
  void paintEvent(QPaintEvent*) override { ++Paints; }
};

QPointF Centre(const QWidget& widget) { return QPointF(widget.width() / 2.0, widget.height() / 2.0); }

void PostMove(TRecordingWidget& widget) {
  const QPointF at = Centre(widget);
  QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
}

TEST(PendingInputTest, InputThatArrivedIsSeenHeldAndDeliveredOnceAfterwards) {
  TRecordingWidget widget;
  widget.resize(200, 120);
  widget.setMouseTracking(true);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QApplication::processEvents();

  // Nothing waits: the computation goes on.
  EXPECT_FALSE(KyUserInputPending(&widget, false));
  // A move over the window gives way only while the view is dragged.
  PostMove(widget);
  EXPECT_FALSE(KyUserInputPending(&widget, false));
  PostMove(widget);
  EXPECT_TRUE(KyUserInputPending(&widget, true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget.Seen.size() == 2; }, 2000));
  EXPECT_EQ(widget.Seen, (std::vector<std::string>{"move", "move"}));
  widget.Seen.clear();

  // A key and a wheel turn, and a repaint asked for, while the computation runs.
  const int paints = widget.Paints;
  QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  widget.update();
  EXPECT_TRUE(KyUserInputPending(&widget, false));
  QCoreApplication::postEvent(&widget, new QWheelEvent(Centre(widget), widget.mapToGlobal(Centre(widget)), QPoint(),
                                                       QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                       Qt::NoScrollPhase, false));
  EXPECT_TRUE(KyUserInputPending(&widget, false)) << "still waiting";
  EXPECT_TRUE(widget.Seen.empty()) << "nothing delivered inside the computation";
  EXPECT_EQ(widget.Paints, paints) << "no paint inside the computation";
  // Back in the event loop: delivered once, in order, and the window paints.
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget.Seen.size() == 2 && widget.Paints > paints; }, 2000));
  QApplication::processEvents();
  EXPECT_EQ(widget.Seen, (std::vector<std::string>{"key a", "wheel"}));
  EXPECT_FALSE(KyUserInputPending(&widget, false)) << "delivered input no longer waits";
}

}  // namespace ky::pending_input_test
