/*
 * Steps and types into the up-down edits and checks that value, shown text and signals agree. Keys
 * go to the inner edit and clicks to the inner buttons, as from a user, and the frame reports both
 * through the same signals.
 */
#include "ui/forms/UpDownEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "foundation/LocaleSettings.h"
#include "ui/forms/KyEdit.h"

namespace ky {
namespace up_down_edit_form_test {

TEST(UpDownEditFormTest, UpKeyAndButtonsStepTheValue) {
  // Fixes the number format for the test's duration, since "10.00" and "1,000" depend on the
  // separators.
  TScopedFormatSettings locale{TFormatSettings{}};
  TKyRealUpDownEdit frame;
  frame.SetMaxValue(10);
  frame.SetWrap(true);
  frame.SetValue(9);
  QSignalSpy changes(&frame, &TKyUpDownEditFrame::Change);
  QSignalSpy clicks(&frame, &TKyUpDownEditFrame::SpinClick);

  QTest::keyClick(frame.memText(), Qt::Key_Up);
  EXPECT_EQ(frame.Value(), 10.0);
  EXPECT_EQ(frame.memText()->text(), QString("10.00"));
  QTest::mouseClick(frame.upDownButtons()->UpButton(), Qt::LeftButton);
  // The value was at the maximum of 10, so with wrapping on another step up gives 0 instead of
  // stopping.
  EXPECT_EQ(frame.Value(), 0.0);  // wraps from the maximum
  QTest::keyClick(frame.memText(), Qt::Key_Down);
  EXPECT_EQ(frame.Value(), 10.0);
  EXPECT_EQ(changes.count(), 3);
  EXPECT_EQ(clicks.count(), 3);

  frame.SetReadOnly(true);  // buttons off, edit still enabled
  EXPECT_FALSE(frame.upDownButtons()->isEnabled());
  EXPECT_TRUE(frame.memText()->isEnabled());
  QTest::keyClick(frame.memText(), Qt::Key_Up);
  EXPECT_EQ(frame.Value(), 10.0);
}

TEST(UpDownEditFormTest, TypedTextIsShownAgainWhenTheEditIsLeft) {
  TScopedFormatSettings locale{TFormatSettings{}};
  TKyLongUpDownEdit frame;
  frame.SetValue(42);
  frame.SetModified(false);
  QSignalSpy exits(&frame, &TKyUpDownEditFrame::Exited);
  frame.memText()->selectAll();
  QTest::keyClicks(frame.memText(), "1,000");
  EXPECT_TRUE(frame.Modified());
  // Sent by hand, so the test does not depend on the window really having the focus. Leaving the
  // edit reads "1,000" as 1000 and cuts it to 100.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(frame.memText(), &out);
  EXPECT_EQ(frame.memText()->text(), QString("100"));  // limited to 0..100
  EXPECT_EQ(exits.count(), 1);
  // The letter makes no number, so after leaving, both value and text are still 100.
  QTest::keyClicks(frame.memText(), "x");
  QApplication::sendEvent(frame.memText(), &out);
  EXPECT_EQ(frame.Value(), 100);
  EXPECT_EQ(frame.memText()->text(), QString("100"));
}

}  // namespace up_down_edit_form_test
}  // namespace ky
