// The grid control on the offscreen platform: of 100000 records only the cells in view ask
// their records for text, header clicks sort low to high, high to low and (with Shift) by
// absolute value, and column 0 gives back the load order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPaintEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "grids/GridTestSupport.h"
#include "grids/forms/ColumnMetrics.h"
#include "grids/forms/KyStringGridView.h"
#include "ui/forms/SearchText.h"

namespace ky {
namespace ky_string_grid_view_test {

using namespace grid_test_support;

// The records belong to records_, while the grid's source list holds bare pointers to them. The
// views are locals of the tests, so they are destroyed before the grid they show.
class KyStringGridViewTest : public ::testing::Test {
 protected:
  // Record i gets the number i + 1, the text "R" and that number, and a real value of i % 97, so
  // the first four records hold 0, 1, 2 and 3. The second loop runs over the whole of records_, so
  // a second call in one test would list the earlier records twice. The grid itself is loaded by
  // the caller's RefreshData.
  void MakeRecords(int count) {
    for (int i = 0; i < count; ++i) {
      records_.push_back(std::make_unique<TGridRecord>(i + 1));
      records_.back()->Set(kText, "R" + std::to_string(i + 1)).Set(kReal, std::to_string(i % 97));
    }
    for (const auto& r : records_) grid_->source.push_back(r.get());
  }
  // The click lands in the middle of the section because near its edges a header takes the mouse
  // for resizing. A section at 60 that is 80 wide is clicked at x = 100. It goes to the header's
  // viewport, whose coordinates sectionViewportPosition uses.
  void ClickHeader(TKyStringGridView& view, int col, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QHeaderView* header = view.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, keys, at);
  }
  // Goes through all rows of the model, scrolled into view or not, so it makes text for each of
  // them and has no place in a test that counts reads.
  std::vector<std::string> ColumnInView(TKyStringGridView& view, int col) {
    std::vector<std::string> texts;
    for (int r = 0; r < view.model()->rowCount(); ++r)
      texts.push_back(view.model()->index(r, col).data().toString().toStdString());
    return texts;
  }

  // Declared before grid_ so that it is set up when MakeGrid runs and is torn down after the grid.
  TGridEnvironment environment_;
  std::unique_ptr<TGridOfRecords> grid_ = MakeGrid();
  std::vector<std::unique_ptr<TGridRecord>> records_;
};

TEST_F(KyStringGridViewTest, OnlyTheCellsInViewAskTheirRecordsForText) {
  MakeRecords(100000);
  grid_->RefreshData();
  // Counted from after the load, so reads made by RefreshData are left out.
  const long before = TGridRecord::Reads.load();
  TKyStringGridView view(*grid_);
  view.resize(500, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Draws the view at once, without waiting for the platform to send a paint event.
  view.grab();
  QApplication::processEvents();
  const long shown = TGridRecord::Reads.load() - before;
  // The division drops a part row, and the 2 allows for rows cut off at the top and at the bottom.
  // A viewport of 270 with rows of 20 gives 13 + 2 = 15 rows, so at most 45 reads.
  const int rowsInView = view.viewport()->height() / grid_->RowHeight() + 2;
  // Without this, a view that painted nothing would pass the upper limit below.
  EXPECT_GT(shown, 0);
  // Each row in view is made into text once, its three fields.
  EXPECT_LE(shown, static_cast<long>(rowsInView) * 3) << "rows in view " << rowsInView;
  // The model leaves out the grid's header row: model row 0 is grid row 1, while the columns have
  // the same numbers in both.
  EXPECT_EQ(view.model()->rowCount(), 100000);
  EXPECT_EQ(view.model()->index(0, 2).data().toString(), "R1");
  // Scrolling to the end makes only the rows that come into view.
  const long scrolled = TGridRecord::Reads.load();
  view.scrollToBottom();
  view.grab();
  EXPECT_LE(TGridRecord::Reads.load() - scrolled, static_cast<long>(rowsInView) * 3);
  EXPECT_EQ(grid_->Cell(100000, 2), "R100000");
  // Cell gives only text that has already been made. Row 50000 was never in view, so it is still
  // empty, while the last row was filled by the scroll.
  EXPECT_EQ(grid_->Cell(50000, 2), "");
}

// The three values are chosen so that each order differs where it matters: a blank sorts as zero,
// between -7 and 5, and comes first by absolute value.
TEST_F(KyStringGridViewTest, HeaderClicksSortAndColumnZeroGivesBackTheLoadOrder) {
  records_.push_back(std::make_unique<TGridRecord>(1));
  records_.back()->Set(kReal, "5");
  records_.push_back(std::make_unique<TGridRecord>(2));
  records_.back()->Set(kReal, "");
  records_.push_back(std::make_unique<TGridRecord>(3));
  records_.back()->Set(kReal, "-7");
  for (const auto& r : records_) grid_->source.push_back(r.get());
  grid_->RefreshData();
  TKyStringGridView view(*grid_);
  view.resize(500, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_EQ(view.model()->headerData(3, Qt::Horizontal).toString().toStdU16String(),
            TGridRecord::StaticClass().SGGetColHeader(kReal, 0, nullptr));
  ClickHeader(view, 3);
  EXPECT_EQ(ColumnInView(view, 3), (std::vector<std::string>{"-7", "", "5"}));
  // A second click on the column already sorted turns the direction round.
  ClickHeader(view, 3);
  EXPECT_EQ(ColumnInView(view, 3), (std::vector<std::string>{"5", "", "-7"}));
  // By absolute value the keys are 0, 5 and 7, so -7 moves to the end.
  ClickHeader(view, 3, Qt::ShiftModifier);
  EXPECT_EQ(ColumnInView(view, 3), (std::vector<std::string>{"", "5", "-7"}));
  EXPECT_EQ(grid_->Layout()->GetSortDirection(), KySortLowToHighAbs);
  ClickHeader(view, 0);
  EXPECT_EQ(ColumnInView(view, 3), (std::vector<std::string>{"5", "", "-7"}));
  EXPECT_EQ(ColumnInView(view, 0), (std::vector<std::string>{"1", "2", "3"}));
  // The load order 5, blank, -7 is also the high to low order, so the sort field type of 0 is what
  // shows that no sort is left.
  EXPECT_EQ(grid_->Layout()->GetSortFieldType(), 0);
}

TEST_F(KyStringGridViewTest, TheViewFollowsTheGridsCurrentCell) {
  MakeRecords(200);
  grid_->RefreshData();
  TKyStringGridView view(*grid_);
  view.resize(400, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Element 150 of records_ is grid row 151 and therefore model row 150.
  grid_->GotoRecord(records_[150].get());
  EXPECT_EQ(view.currentIndex().row(), 150);
  // The other direction: a cell made current in the view moves the grid, with model row 3 becoming
  // grid row 4.
  view.setCurrentIndex(view.model()->index(3, 2));
  EXPECT_EQ(grid_->CurrentRow(), 4);
  EXPECT_EQ(grid_->CurrentCol(), 2);
  // An empty grid shows its texts.
  grid_->source.clear();
  // The source list was changed directly, so the grid is told of it before the refresh.
  grid_->MarkRecordsChanged();
  grid_->RefreshData();
  // A grid without records still has one row, which carries the placeholder text in column 1.
  ASSERT_EQ(view.model()->rowCount(), 1);
  EXPECT_EQ(view.model()->index(0, 1).data().toString(), "None");
}

TEST_F(KyStringGridViewTest, SearchAndMetricsWindowsWorkOnTheGrid) {
  MakeRecords(30);
  grid_->RefreshData();
  TKyStringGridView view(*grid_);
  view.resize(400, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  TfrmSearchText& search = view.DoSearchText();
  // Typed in lower case to show that the search finds "R17" whatever the letter case.
  search.edSearchString()->setText(QStringLiteral("r17"));
  QTest::mouseClick(search.btnSearchNext(), Qt::LeftButton);
  EXPECT_EQ(grid_->CurrentRow(), 17);
  EXPECT_EQ(view.currentIndex().row(), 16);
  search.close();
  // Rows 1 to 4 of the real column (texts 0 to 3).
  view.selectionModel()->select(QItemSelection(view.model()->index(0, 3), view.model()->index(3, 3)),
                                QItemSelectionModel::ClearAndSelect);
  // Model rows 0 to 3 become grid rows 1 to 4, and column 3 stays 3.
  EXPECT_EQ(grid_->Selection(), (TKyGridRect{3, 1, 3, 4}));
  TfrmColumnMetrics metrics(&view);
  metrics.seStartCol->setValue(3);
  metrics.seEndCol->setValue(3);
  metrics.seStartRow->setValue(1);
  metrics.seEndRow->setValue(4);
  metrics.Compute(*grid_);
  const QString memo = metrics.Memo1->toPlainText();
  // 0 + 1 + 2 + 3 = 6. The blanks before the number are part of the match, so a change to the
  // memo's alignment fails here.
  EXPECT_TRUE(memo.contains(QStringLiteral("            6.00 = Sum"))) << memo.toStdString();
  EXPECT_TRUE(memo.contains(QStringLiteral("               4 = Total Items"))) << memo.toStdString();
  metrics.cbUseAbsValue->setChecked(true);
  metrics.rbIgnoreBlanks->setChecked(true);
  metrics.Compute(*grid_);
  // 6 / 4 = 1.50: the record with "0" still counts as an item. Were it taken for a blank, the
  // average would be 2.00.
  EXPECT_TRUE(metrics.Memo1->toPlainText().contains(QStringLiteral("1.50 = Average")));
}

// The most rows one paint event of a widget covered.
class TPaintedHeight : public QObject {
 public:
  int Tallest = 0;
  // Adds up the heights of the region's rectangles, so rectangles side by side count twice. The
  // sum can be too high but never too low, which only makes the caller's limit stricter. The event
  // is passed on, so the bar still paints.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      int rows = 0;
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) rows += r.height();
      Tallest = std::max(Tallest, rows);
    }
    return QObject::eventFilter(watched, event);
  }
};

// A step of the vertical bar's value repaints the bar only about its slider, and the screen
// then holds what a whole repaint of the bar draws: steps inside the range, two steps before
// one paint, steps to and from the ends.
TEST_F(KyStringGridViewTest, AScrollStepRepaintsTheBarAboutItsSliderAsAWholeRepaintWould) {
  MakeRecords(3000);
  grid_->RefreshData();
  TKyStringGridView view(*grid_);
  view.resize(400, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QScrollBar* bar = view.verticalScrollBar();
  // The range must be long against a page, or the slider would fill so much of the bar that
  // repainting about it could not stay under half the height.
  ASSERT_GT(bar->maximum(), 10 * bar->pageStep());
  TPaintedHeight painted;
  bar->installEventFilter(&painted);
  // Pending paints are delivered first, then the pixels are taken from the screen. Grabbing the
  // widget instead would draw the bar afresh and hide anything a partial repaint had left behind.
  const auto onScreen = [&] {
    QApplication::processEvents();
    const QPoint at = bar->mapTo(&view, QPoint(0, 0));
    return view.screen()->grabWindow(view.winId(), at.x(), at.y(), bar->width(), bar->height()).toImage();
  };
  const int middle = bar->maximum() / 2;
  // The steps run in order, each starting from the value the one before left. Inside marks those
  // whose repaint must stay small.
  const struct {
    std::vector<int> Values;
    bool Inside;
  } steps[] = {{{bar->pageStep()}, false},
               {{middle}, true},
               {{middle + 1}, true},
               {{middle - 40, middle + 90}, true},
               {{bar->maximum()}, false},
               {{bar->maximum() - 3}, false},
               {{0}, false},
               {{7}, false}};
  for (const auto& step : steps) {
    painted.Tallest = 0;
    // No events run between the values of one step, so the single paint that follows must clear
    // the slider's place from before both.
    for (int value : step.Values) bar->setValue(value);
    const QImage stepped = onScreen();
    if (step.Inside) {
      EXPECT_LT(painted.Tallest, bar->height() / 2) << "value " << step.Values.back();
    }
    // Asks for a whole repaint to compare with. It comes after the height check because it would
    // raise Tallest to the full bar.
    bar->update();
    EXPECT_EQ(stepped, onScreen()) << "value " << step.Values.back();
  }
}

}  // namespace ky_string_grid_view_test
}  // namespace ky
