// Editing in the grid control on the offscreen platform: typed text goes through the record
// (a refused value shows the old one again), Ctrl with Page Up zooms, Ctrl+C copies on key
// release, Delete clears a colour, a double-clicked toggle flips once, the corner opens no
// menu, and the colour fill confirmation shows its colour.
#include <gtest/gtest.h>

#include <QContextMenuEvent>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

#include "grids/EditTestSupport.h"
#include "grids/forms/ColorDataFillDialog.h"
#include "grids/forms/CopySendSpecial.h"
#include "grids/forms/GridFrontEnd.h"
#include "grids/forms/KyStringGridView.h"

namespace ky {
namespace ky_string_grid_edit_view_test {

using namespace grid_edit_support;

class KyStringGridEditViewTest : public ::testing::Test {
 protected:
  KyStringGridEditViewTest() {
    model_.Add(1, "One", 1.01);
    model_.Add(2, "Two", 1.02);
    model_.Add(3, "Three", 1.03);
    grid_ = std::make_unique<TEditGrid>(&model_);
    grid_->AfterConstruction();
    grid_->RefreshData();
    view_ = std::make_unique<TKyStringGridView>(*grid_);
    view_->resize(900, 300);
    view_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  }
  TEditRecord& Record(int row) { return static_cast<TEditRecord&>(*grid_->GetRecord(row)); }
  void Select(std::uint16_t fieldType, int row) {
    view_->setCurrentIndex(view_->model()->index(row - 1, grid_->Column(fieldType)));
    view_->setFocus();
  }
  QPoint CellCentre(std::uint16_t fieldType, int row) {
    return view_->visualRect(view_->model()->index(row - 1, grid_->Column(fieldType))).center();
  }
  // Types into the current cell's editor and presses Enter there.
  void TypeAndEnter(const QString& text, bool clearFirst = false) {
    QTest::keyClick(view_.get(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    if (clearFirst) editor->clear();
    else editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  QString Shown(std::uint16_t fieldType, int row) {
    return view_->model()->index(row - 1, grid_->Column(fieldType)).data().toString();
  }

  grid_test_support::TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  TEditModel model_;
  std::unique_ptr<TEditGrid> grid_;
  std::unique_ptr<TKyStringGridView> view_;
};

TEST_F(KyStringGridEditViewTest, TypedTextGoesThroughTheRecord) {
  Select(kVolt, 2);
  const QString before = Shown(kVolt, 2);
  TypeAndEnter("abc");
  EXPECT_DOUBLE_EQ(Record(2).volt, 1.02);
  EXPECT_EQ(Shown(kVolt, 2), before);
  Select(kVolt, 2);
  TypeAndEnter("1.5");
  EXPECT_DOUBLE_EQ(Record(2).volt, 1.5);
  EXPECT_EQ(grid_->cellEdited.size(), 2U);
  // Emptied: restored for a field that refuses empty text.
  Select(kVolt, 3);
  TypeAndEnter("", true);
  EXPECT_DOUBLE_EQ(Record(3).volt, 1.03);
  EXPECT_EQ(Shown(kVolt, 3).trimmed(), "1.030");
  // The key cannot be entered: no editor opens.
  Select(kNumber, 1);
  QTest::keyClick(view_.get(), Qt::Key_F2);
  EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
}

TEST_F(KyStringGridEditViewTest, TheEditorWidensToItsTextUpToTheGridsEdge) {
  Select(kName, 1);
  QTest::keyClick(view_.get(), Qt::Key_F2);
  auto* editor = qobject_cast<TKyInplaceEditor*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->selectedText(), "One");
  const int start = editor->width();
  editor->setText(QString(20, 'W'));
  EXPECT_GT(editor->width(), start);
  EXPECT_LE(editor->x() + editor->width(), view_->viewport()->width());
  editor->setText(QString(400, 'W'));
  EXPECT_EQ(editor->x() + editor->width(), view_->viewport()->width());
  editor->setText("W");
  EXPECT_EQ(editor->x() + editor->width(), view_->viewport()->width());  // never narrower
  QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(KyStringGridEditViewTest, CtrlKeysZoomAndActOnRelease) {
  Select(kVolt, 1);
  for (int i = 0; i < 5; ++i) QTest::keyClick(view_.get(), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_NEAR(grid_->Zoom(), std::pow(1.15, 5), 1e-12);
  QTest::keyPress(view_.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(installed_.frontEnd.HasClipboardText);
  QTest::keyRelease(view_.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(installed_.frontEnd.HasClipboardText);
  EXPECT_NE(installed_.frontEnd.Clipboard.find("1.010"), std::string::npos) << installed_.frontEnd.Clipboard;
  // Ctrl+V pastes on release: the copied cell back into the same record.
  Record(1).volt = 7;
  installed_.frontEnd.WriteClipboardText("EditRecord\r\nBusNum\tBusPUVolt\r\n1\t1.25\r\n");
  QTest::keyPress(view_.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(Record(1).volt, 7);
  QTest::keyRelease(view_.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(Record(1).volt, 1.25);
}

TEST_F(KyStringGridEditViewTest, DeleteClearsAColourAndADoubleClickedToggleFlipsOnce) {
  Record(2).color = 255;
  Select(kColor, 2);
  QTest::keyClick(view_.get(), Qt::Key_Delete);
  EXPECT_EQ(Record(2).color, -1);
  EXPECT_TRUE(installed_.sink.boxes.empty());
  QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, CellCentre(KyFieldTypeSelected, 3));
  EXPECT_TRUE(Record(3).GetSelected());
  EXPECT_EQ(grid_->fieldChanged.size(), 1U);
  EXPECT_EQ(grid_->cellEdited.size(), 1U);
}

TEST_F(KyStringGridEditViewTest, TheCornerOpensNoMenuAndACellOpensTheGridsMenu) {
  view_->PopupWithoutWaiting = true;
  QHeaderView* header = view_->horizontalHeader();
  emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(0) + 2, 2));
  EXPECT_EQ(view_->MenusOpened, 0);
  EXPECT_TRUE(view_->OpenLocalMenu(grid_->Column(kVolt), 2, QPoint(10, 10)));
  EXPECT_EQ(view_->MenusOpened, 1);
  EXPECT_EQ(grid_->CurrentRow(), 2);
  std::unique_ptr<QMenu> menu(view_->BuildLocalMenu(view_.get()));
  EXPECT_NE(menu->findChild<QAction*>("KYS_PMI_CopyAll"), nullptr);
  // The view's own commands are bound: the search window opens.
  QAction* search = menu->findChild<QAction*>("KYS_PMI_SearchforText");
  ASSERT_NE(search, nullptr);
  search->trigger();
  EXPECT_NE(view_->findChild<QDialog*>(), nullptr);
}

// A right click opens the grid's menu once: the press and the context menu event that the
// platform sends with it do not each open it (the second came after the first had closed,
// after a dialog opened from it).
TEST_F(KyStringGridEditViewTest, ARightClickOpensTheMenuOnce) {
  view_->PopupWithoutWaiting = true;
  const QPoint at = CellCentre(kVolt, 2);
  QTest::mousePress(view_->viewport(), Qt::RightButton, {}, at);
  QContextMenuEvent context(QContextMenuEvent::Mouse, at, view_->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view_->viewport(), &context);
  QTest::mouseRelease(view_->viewport(), Qt::RightButton, {}, at);
  EXPECT_EQ(view_->MenusOpened, 1);
  EXPECT_EQ(grid_->CurrentRow(), 2);
}

TEST(TfrmCopySendSpecialTest, VectorizeOnlyInMatrixLayoutAndTheRangeIsRemembered) {
  {
    TfrmCopySendSpecial dialog(nullptr, false);
    EXPECT_TRUE(dialog.cbVectorize->isHidden());
    EXPECT_TRUE(dialog.rbCopyAll->isChecked());
    dialog.rbCopySelection->setChecked(true);
    dialog.rbExcel->setChecked(true);
    dialog.reject();
  }
  TfrmCopySendSpecial again(nullptr, true);
  EXPECT_FALSE(again.cbVectorize->isHidden());
  EXPECT_FALSE(again.seDataStart->isEnabled());
  again.cbVectorize->setChecked(true);
  EXPECT_TRUE(again.seDataStart->isEnabled());
  const TKyStringGrid::TCopySendSpecial choice = again.Choice();
  EXPECT_TRUE(choice.Selection);
  EXPECT_EQ(choice.Destination, 1);
  EXPECT_TRUE(choice.Vectorize);
  again.rbCopyAll->setChecked(true);
  again.rbClipboard->setChecked(true);
  again.reject();
}

TEST(KyStringGridColorDataFillDlgTest, ShowsTheColourAndClosingStopsTheFill) {
  TKyStringGridColorDataFillDlg dialog(nullptr, 255);
  EXPECT_EQ(dialog.windowTitle(), "Confirm");
  EXPECT_EQ(dialog.ColorPanel->palette().color(QPalette::Window), QColor(255, 0, 0));
  QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
  EXPECT_NE(dialog.exec(), KyResultYes);
  QTimer::singleShot(0, &dialog, [&] { dialog.BitBtn1->click(); });
  EXPECT_EQ(dialog.exec(), KyResultYes);
  EXPECT_EQ(KyQtFileFilter("Text Files|*.txt|All|*.*").toStdString(), "Text Files (*.txt);;All (*.*)");
}

}  // namespace ky_string_grid_edit_view_test
}  // namespace ky
