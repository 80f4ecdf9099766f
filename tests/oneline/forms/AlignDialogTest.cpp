// The align dialog: the chosen sides align the selection.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QRadioButton>

#include <cstdlib>

#include "oneline/OnelineTestSupport.h"
#include "oneline/forms/AlignDialog.h"
#include "support/TestCaptions.h"

namespace ky::align_dialog_test {

using namespace ky::oneline_test;

// Two selected boxes with different left sides go through the dialog, which starts with both
// directions at 0, meaning no change. Only a horizontal choice is made before ApplyTo works on the
// window's selection.
TEST(AlignDialogTest, LeftSidesAlignTheSelection) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  TPokeObject* a = AddBox(*window, 10, 10, 20, 20);
  TPokeObject* b = AddBox(*window, 40, 50, 60, 60);
  window->Selection().Add(a, true);
  window->Selection().Add(b, true);
  TAlignDlg dialog(nullptr);
  EXPECT_EQ(dialog.Horizontal(), 0);
  EXPECT_EQ(dialog.Vertical(), 0);
  // Button id 1 is the left sides choice; the vertical group stays at 0, so YMIN must remain 10.
  dialog.grpHorizontal->button(1)->setChecked(true);
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) dialog.grab().save(QString::fromUtf8(folder) + "/AlignDialog.png");
  dialog.ApplyTo(*window);
  EXPECT_DOUBLE_EQ(a->XMIN, b->XMIN);
  EXPECT_DOUBLE_EQ(a->YMIN, 10);  // no vertical change
}

}  // namespace ky::align_dialog_test
