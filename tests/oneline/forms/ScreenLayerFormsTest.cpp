// The screen layer grid, its options dialog and its delete question.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include "grids/forms/KyGridContainerForm.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/ScreenLayer.h"
#include "oneline/forms/ScreenLayerDialogs.h"
#include "oneline/forms/ScreenLayerGrid.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky::screen_layer_forms_test {

using namespace ky::oneline_test;

using TSinkScope = test::TQueuedAnswerSinkScope;

// Covers the layer grid of a diagram window, the dialog that makes a layer and the question asked
// before a delete. ConfirmDelete puts the answer into the grid's DeleteMode and the following
// DeleteRecords acts on it: 0 moves the layer's objects to the default layer and -1 deletes them
// too, while an answer of 1 cancels. The grid test feeds in these numbers through AskDeleteMode,
// and the question's own test shows which button gives which. Pictures are written just when
// KY_FORM_IMAGES names a folder, and no check depends on them.
void SaveImage(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) widget.grab().save(QString::fromUtf8(folder) + "/" + name);
}

TEST(ScreenLayerFormsTest, TheGridListsTheLayersAndDeletesAsTheQuestionChose) {
  test::TProgramCaptions captions;
  TSinkScope scope;
  auto window = NewWindow();
  // With true, FindLayer creates a missing layer. Together with the default layer the window then
  // has three.
  TScreenLayer* roads = window->FindLayer("Roads", true);
  TScreenLayer* rivers = window->FindLayer("Rivers", true);
  TPokeObject* road = AddBox(*window, 0, 0, 5, 5);
  road->SetLayer(0, roads);
  AddBox(*window, 10, 0, 15, 5)->SetLayer(0, rivers);

  TScreenLayerStringGrid grid(*window);
  grid.AfterConstruction();
  grid.RefreshData();
  ASSERT_EQ(grid.RecordCount(), 3);
  EXPECT_EQ(grid.LayerOfRow(2), roads);
  EXPECT_EQ(grid.PasteID(), "Screen Layer Records");

  int answer = 1;
  // The answer is captured by reference, so assigning it below changes the reply to the next
  // question.
  grid.AskDeleteMode = [&answer] { return answer; };
  EXPECT_FALSE(grid.ConfirmDelete());  // cancelled

  // The default layer is refused even when passed in directly, because objects of deleted layers
  // are moved to it.
  std::vector<TKyObject*> doomed{window->DefaultLayer()};
  EXPECT_FALSE(grid.DeleteRecords(doomed));
  EXPECT_EQ(window->Layers().Count(), 3);

  answer = 0;
  ASSERT_TRUE(grid.ConfirmDelete());
  doomed = {roads};
  EXPECT_TRUE(grid.DeleteRecords(doomed));
  // With answer 0 the box survives on the default layer, so the window still has two objects.
  EXPECT_EQ(road->GetLayer(0), window->DefaultLayer());
  EXPECT_EQ(window->Objects().Count(), 2);

  answer = -1;
  ASSERT_TRUE(grid.ConfirmDelete());
  EXPECT_EQ(grid.DeleteMode, -1);
  doomed = {rivers};
  EXPECT_TRUE(grid.DeleteRecords(doomed));
  // Deleting the objects too holds for one delete; the mode then falls back to moving them.
  EXPECT_EQ(grid.DeleteMode, 0);
  // The box on Rivers is gone, and the one moved off Roads earlier remains.
  EXPECT_EQ(window->Objects().Count(), 1);
  EXPECT_EQ(window->Layers().Count(), 1);
  EXPECT_TRUE(scope.sink.boxes.empty());
}

TEST(ScreenLayerFormsTest, OptionsStayOpenAfterARefusedNameAndThenCreateTheLayer) {
  test::TProgramCaptions captions;
  TSinkScope scope;
  auto window = NewWindow();
  window->FindLayer("Roads", true);
  window->FindLayer("Rivers", true);
  // The null layer means there is none to edit, so accepting the dialog makes a new one.
  TScreenLayerOptions dialog(nullptr, *window, nullptr);
  EXPECT_EQ(dialog.edtName->text(), QStringLiteral("Layer 3"));
  EXPECT_TRUE(dialog.chkShow->isChecked());
  EXPECT_DOUBLE_EQ(dialog.edtHighZoom->value(), 9900);
  // Shown so that the visibility check after the refused name means something.
  dialog.show();
  SaveImage(dialog, "ScreenLayerOptions.png");

  dialog.edtName->setText(QStringLiteral("  "));
  // A blank name is refused with one message, no layer is added, and the dialog stays open for
  // another try.
  dialog.accept();
  EXPECT_TRUE(dialog.ApplyFailed());
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(scope.sink.boxes.size(), 1u);
  EXPECT_EQ(window->Layers().Count(), 3);

  dialog.edtName->setText(QStringLiteral("Lakes"));
  dialog.chkZoomCondition->setChecked(true);
  dialog.edtLowZoom->setValue(50);
  dialog.chkSelectable->setChecked(false);
  dialog.accept();
  // The failure mark belongs to the latest attempt, so the successful one clears it.
  EXPECT_FALSE(dialog.ApplyFailed());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  TScreenLayer* lakes = window->FindLayer("Lakes", false);
  ASSERT_NE(lakes, nullptr);
  EXPECT_TRUE(lakes->UseZoomRange);
  // The dialog works in percent and the layer keeps a factor: 50 becomes 0.5.
  EXPECT_DOUBLE_EQ(lakes->LowZoom, 0.5);
  EXPECT_FALSE(lakes->SelectableInEditMode);
}

TEST(ScreenLayerFormsTest, TheDeleteQuestionAnswersByItsButtons) {
  test::TProgramCaptions captions;
  struct TCase {
    // A pointer to member lets the table name a button before the dialog of that case exists.
    QPushButton* TScreenLayerDeleteDialog::*button;
    int choice;
  };
  for (const TCase& c : {TCase{&TScreenLayerDeleteDialog::btnTransfer, 0},
                         TCase{&TScreenLayerDeleteDialog::btnDeleteObjects, -1},
                         TCase{&TScreenLayerDeleteDialog::btnCancel, 1}}) {
    TScreenLayerDeleteDialog dialog(nullptr);
    // Shown first, so that being hidden after the click proves the button closed it.
    dialog.show();
    if (c.choice == 0) {
      EXPECT_TRUE(dialog.btnTransfer->isDefault());
      SaveImage(dialog, "ScreenLayerDelete.png");
    }
    (dialog.*c.button)->click();
    EXPECT_EQ(dialog.Choice(), c.choice);
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST(ScreenLayerFormsTest, TheLayersWindowShowsTheGridOfItsDiagram) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  window->FindLayer("Roads", true);
  TKyStringGridContainerForm* form = CreateScreenLayersForm(nullptr, *window);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Screen Layers"));
  EXPECT_EQ(form->Grid().RecordCount(), 2);
  form->resize(640, 200);
  SaveImage(*form, "ScreenLayers.png");
  // Created without a parent, so no other widget deletes it; it goes before the window whose
  // layers it shows.
  delete form;
}

}  // namespace ky::screen_layer_forms_test
