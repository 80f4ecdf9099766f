// A long computation asks whether the user wants attention: input that arrived meanwhile
// (posted here, as the window system queues it) is seen without being delivered, no window
// paints inside the computation, and everything reaches its window once, in its order, when
// the computation is back in the event loop. The loops that look closer drop the waiting
// mouse input, see a button's release without taking it, and drop key input up to a key's
// press.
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
  void mouseReleaseEvent(QMouseEvent*) override { Seen.push_back("release"); }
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

// What a loop that looks closer sees of the input that arrived, and what is left for the
// windows afterwards.
TEST(PendingInputTest, MouseInputIsFlushedButtonReleasesSeenAndKeysDroppedUpToAPress) {
  TRecordingWidget widget;
  widget.resize(200, 120);
  widget.setMouseTracking(true);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QApplication::processEvents();
  const QPointF at = Centre(widget);
  const auto post = [&](QEvent::Type type, Qt::MouseButton button) {
    QCoreApplication::postEvent(&widget, new QMouseEvent(type, at, widget.mapToGlobal(at), button,
                                                         type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                                                         Qt::NoModifier));
  };
  const auto key = [&](Qt::Key k, const char* text) {
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, text));
  };

  // A right button's release waits: the right one is seen (and stays), the left one is not.
  EXPECT_FALSE(KyLeftButtonUpPending());
  EXPECT_FALSE(KyRightButtonUpPending());
  post(QEvent::MouseButtonRelease, Qt::RightButton);
  EXPECT_TRUE(KyRightButtonUpPending());
  EXPECT_FALSE(KyLeftButtonUpPending());
  EXPECT_TRUE(KyRightButtonUpPending()) << "a look leaves the release waiting";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.Seen.empty(); }, 2000));
  EXPECT_EQ(widget.Seen, std::vector<std::string>{"release"}) << "and it reaches the window afterwards";
  widget.Seen.clear();
  post(QEvent::MouseButtonRelease, Qt::RightButton);
  post(QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_TRUE(KyLeftButtonUpPending());
  // The flush drops both releases and a move; a key stays.
  PostMove(widget);
  key(Qt::Key_B, "b");
  KyFlushMouseMessages();
  EXPECT_FALSE(KyLeftButtonUpPending());
  EXPECT_FALSE(KyRightButtonUpPending());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.Seen.empty(); }, 2000));
  QApplication::processEvents();
  EXPECT_EQ(widget.Seen, std::vector<std::string>{"key b"}) << "only the key reached the window";
  widget.Seen.clear();

  // Keys x, y, z waiting: up to y's press; x and y go, z stays.
  key(Qt::Key_X, "x");
  key(Qt::Key_Y, "y");
  key(Qt::Key_Z, "z");
  EXPECT_TRUE(KyKeyDownPending(Qt::Key_Y));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.Seen.empty(); }, 2000));
  QApplication::processEvents();
  EXPECT_EQ(widget.Seen, std::vector<std::string>{"key z"});
  widget.Seen.clear();
  // No press of the key: every waiting key goes, the wheel stays; any key: the first press.
  key(Qt::Key_P, "p");
  QCoreApplication::postEvent(&widget, new QWheelEvent(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120),
                                                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
  EXPECT_FALSE(KyKeyDownPending(Qt::Key_Q));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.Seen.empty(); }, 2000));
  QApplication::processEvents();
  EXPECT_EQ(widget.Seen, std::vector<std::string>{"wheel"});
  widget.Seen.clear();
  key(Qt::Key_R, "r");
  key(Qt::Key_S, "s");
  EXPECT_TRUE(KyKeyDownPending(0));
  EXPECT_TRUE(KyUserInputPending(&widget, false)) << "s still waits";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.Seen.empty(); }, 2000));
  QApplication::processEvents();
  EXPECT_EQ(widget.Seen, std::vector<std::string>{"key s"});
  EXPECT_FALSE(KyKeyDownPending(0));
}

}  // namespace ky::pending_input_test
