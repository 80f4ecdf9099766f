// The element memo dialog: read-only until editing is allowed, and OK gives the text back
// only when the user changed it (line breaks as the memo keeps them).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <string>

#include "oneline/casesymbols/forms/MemoDialog.h"

namespace ky {
namespace {

TEST(MemoDialog, ReadOnlyUntilAllowedAndTheTextChangesOnlyWhenEdited) {
  const std::string memo = "first line\r\nsecond line";
  TMemoDialog dialog(nullptr, memo);
  EXPECT_EQ(dialog.Memo1->toPlainText().toStdString(), "first line\nsecond line");
  EXPECT_FALSE(dialog.cbAllowEdit->isChecked());
  EXPECT_TRUE(dialog.Memo1->isReadOnly());

  // Allowing the edit without typing changes nothing.
  dialog.cbAllowEdit->setChecked(true);
  EXPECT_FALSE(dialog.Memo1->isReadOnly());
  std::string text = "kept as it was";
  dialog.GetMemo(text);
  EXPECT_EQ(text, "kept as it was");

  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    dialog.show();
    dialog.grab().save(QString::fromUtf8(folder) + "/MemoDialog.png");
  }

  dialog.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(dialog.Memo1, "!");
  QTest::keyClick(dialog.Memo1, Qt::Key_Return);
  QTest::keyClicks(dialog.Memo1, "third");
  dialog.GetMemo(text);
  EXPECT_EQ(text, "first line\r\nsecond line!\r\nthird");

  dialog.cbAllowEdit->setChecked(false);
  EXPECT_TRUE(dialog.Memo1->isReadOnly());
}

}  // namespace
}  // namespace ky
