// The question whether deleted diagram objects take their case records along: each button's
// answer, Cancel, and Enter choosing the safe answer.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <functional>

#include "oneline/forms/DeleteConfirmDialog.h"
#include "support/TestCaptions.h"

namespace ky::delete_confirm_dialog_test {

// Each case opens a new dialog, presses one button or key and compares Answer with the expected
// number, or with no value where the user backs out. Enter is expected to give the same answer as
// the objects only button, because that button is the default.
TEST(DeleteConfirmDialogTest, EachButtonGivesItsAnswerAndEnterKeepsTheRecords) {
  test::TProgramCaptions captions;
  struct Case {
    const char* name;
    std::function<void(TConfirm2&)> press;
    // Empty means that no choice was made, which differs from 0, the answer that deletes the
    // records too.
    std::optional<int> answer;
  };
  const Case cases[] = {
      {"and records", [](TConfirm2& d) { d.btnDeleteRecords->click(); }, 0},
      {"objects only", [](TConfirm2& d) { d.btnObjectsOnly->click(); }, 1},
      {"always objects only", [](TConfirm2& d) { d.btnAlwaysObjectsOnly->click(); }, 2},
      {"enter", [](TConfirm2& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1},
      {"cancel",
       [](TConfirm2& d) { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); },
       std::nullopt},
      {"escape", [](TConfirm2& d) { QTest::keyClick(&d, Qt::Key_Escape); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case keeps an earlier answer from carrying over.
    TConfirm2 dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Confirm"));
    EXPECT_TRUE(dialog.btnObjectsOnly->isDefault());
    EXPECT_EQ(dialog.btnDeleteRecords->text(), QStringLiteral("Delete Object(s) and Record(s)"));
    dialog.show();
    // The dialog must really be on screen first; otherwise the isVisible check after the press
    // would pass even if the press closed nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    if (const char* folder = std::getenv("KY_FORM_IMAGES"))
      dialog.grab().save(QString::fromUtf8(folder) + "/DeleteConfirmDialog.png");
    c.press(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Answer(), c.answer);
  }
}

}  // namespace ky::delete_confirm_dialog_test
