// A splitter's panes keep their shares when it is resized: the given ones before a drag, the
// dragged ones after, and the shown panes share the whole while one is hidden.
#include <QApplication>
#include <QSplitter>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/forms/SplitterShares.h"

namespace ky::splitter_shares_test {

// Drags the handle as the user does (the splitter's own move, which tells of the drag).
class TDraggedSplitter : public QSplitter {
 public:
  TDraggedSplitter() : QSplitter(Qt::Horizontal) {}
  void Drag(int position) { moveSplitter(position, 1); }
};

double FirstShare(const QSplitter& splitter) {
  const QList<int> sizes = splitter.sizes();
  return static_cast<double>(sizes[0]) / (sizes[0] + sizes[1]);
}

TEST(SplitterSharesTest, PanesKeepTheirSharesThroughAResize) {
  TDraggedSplitter splitter;
  splitter.setHandleWidth(4);
  auto* left = new QWidget(&splitter);
  auto* right = new QWidget(&splitter);
  splitter.addWidget(left);
  splitter.addWidget(right);
  KeepSplitterShares(splitter, {300, 700});
  splitter.resize(1004, 100);
  splitter.show();
  QApplication::processEvents();
  EXPECT_NEAR(FirstShare(splitter), 0.3, 0.01);
  splitter.resize(504, 100);
  QApplication::processEvents();
  EXPECT_NEAR(FirstShare(splitter), 0.3, 0.01);

  splitter.Drag(250);  // half and half
  splitter.resize(1604, 100);
  QApplication::processEvents();
  EXPECT_NEAR(FirstShare(splitter), 0.5, 0.01);
  EXPECT_EQ(splitter.sizes()[0] + splitter.sizes()[1], 1600);

  // A hidden pane leaves the whole to the other; shown again, the shares come back.
  left->hide();
  splitter.resize(804, 100);
  QApplication::processEvents();
  EXPECT_EQ(splitter.sizes()[1], 804);
  left->show();
  splitter.resize(1004, 100);
  QApplication::processEvents();
  EXPECT_NEAR(FirstShare(splitter), 0.5, 0.01);
}

}  // namespace ky::splitter_shares_test
