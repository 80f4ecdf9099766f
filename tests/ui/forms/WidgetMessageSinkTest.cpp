/*
 * Checks the message functions with the widget front end installed: which box comes up, what it
 * shows and which answer each way of closing it gives. The calls block in a modal loop, so a
 * WhenModal callback is registered first; it inspects the box, copies out what is needed and
 * presses a button or key. The answer then comes back as the function's result and is compared
 * after the call. The last test turns automation mode on and requires the same functions to answer
 * without showing a window.
 */
#include "ui/forms/WidgetMessageSink.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/InputStringBoxForm.h"
#include "ui/forms/ThreeOptionDlg.h"

namespace ky {
namespace widget_message_sink_test {

using testing::FormsTest;
using testing::WhenModal;

// The front end is installed after the base fixture's own set-up, so the message functions reach
// real widgets in these tests.
class MessageSinkWidgets : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    InstallKyUiFrontEnd();
  }
};

// Gives null when the modal window is not a QMessageBox or has no such button.
QAbstractButton* ButtonOf(QWidget* modal, QMessageBox::StandardButton which) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  return box != nullptr ? box->button(which) : nullptr;
}

TEST_F(MessageSinkWidgets, MessageBoxAnswersTheButtonPressed) {
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  // The box no longer exists once KyMessageDlg returns, so title, icon and button texts are copied
  // into locals for the checks below. An ASSERT inside the lambda leaves only the lambda, not the
  // test.
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    icon = box->icon();
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
    QTest::mouseClick(ButtonOf(modal, QMessageBox::No), Qt::LeftButton);
  });
  EXPECT_EQ(KyMessageDlg(u"Save the case?", KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0,
                         KyResultCancel, false),
            KyResultNo);
  EXPECT_EQ(title, QStringLiteral("Confirm"));
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(buttons.size(), 3);
  // The question is also logged, and is the first entry of the general list.
  EXPECT_EQ(GeneralMessageList().Strings(0), u"Save the case?");

  // Keys: Enter takes the default button (OK, else Yes, else Retry), Escape the escape button
  // (Cancel, else No, else OK).
  struct Case {
    int buttons;
    int key;
    int expected;
  };
  const Case cases[] = {
      {KyBtnYes | KyBtnNo, Qt::Key_Return, KyResultYes},
      {KyBtnYes | KyBtnNo, Qt::Key_Escape, KyResultNo},
      {KyBtnYes | KyBtnNo | KyBtnCancel, Qt::Key_Escape, KyResultCancel},
      {KyBtnOK | KyBtnCancel, Qt::Key_Return, KyResultOK},
      {KyBtnAbort | KyBtnRetry | KyBtnIgnore, Qt::Key_Return, KyResultRetry},
      {KyBtnOK, Qt::Key_Escape, KyResultOK},
  };
  for (const Case& c : cases) {
    // The key is captured by value, so the callback does not depend on the loop variable.
    WhenModal([key = c.key](QWidget* modal) { QTest::keyClick(modal, static_cast<Qt::Key>(key)); });
    EXPECT_EQ(KyMessageDlg(u"Question", KyDlgWarning, c.buttons, 0, KyResultNone, false), c.expected)
        << c.buttons << " " << c.key;
  }

  // The buttons without a platform answer of their own still answer theirs.
  WhenModal([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QStringLiteral("All")) QTest::mouseClick(button, Qt::LeftButton);
    }
  });
  EXPECT_EQ(KyMessageDlg(u"Replace?", KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnAll, 0,
                         KyResultNone, false),
            KyResultAll);
}

TEST_F(MessageSinkWidgets, BoxesGoWhereTheyAreTold) {
  QPoint position;
  QString title;
  WhenModal([&](QWidget* modal) {
    position = modal->pos();
    title = modal->windowTitle();
    QTest::keyClick(modal, Qt::Key_Return);
  });
  // Only x is compared below, as y is given as -1.
  EXPECT_EQ(KyMessageDlgPos(u"Placed", KyDlgInformation, KyBtnOK, 0, 100, -1), KyResultOK);
  EXPECT_EQ(position.x(), 100);
  EXPECT_EQ(title, QStringLiteral("Information"));

  WhenModal([&](QWidget* modal) {
    title = modal->windowTitle();
    QTest::mouseClick(ButtonOf(modal, QMessageBox::Retry), Qt::LeftButton);
  });
  // The second argument is the caption, and this kind of box offers a Retry button, which the
  // callback presses.
  EXPECT_EQ(KyMessageBoxOfKind(u"Disk busy", u"Copying", 5), KyResultRetry);
  EXPECT_EQ(title, QStringLiteral("Copying"));
}

TEST_F(MessageSinkWidgets, InputBoxesAnswerTheTextOrNothing) {
  WhenModal([](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("InputQueryEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 255);
    // The initial text is selected, so typing replaces it. Otherwise the result would be "oldnew
    // name".
    EXPECT_EQ(edit->selectedText(), QStringLiteral("old"));
    QTest::keyClicks(edit, QStringLiteral("new name"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(KyInputQuery(u"Rename", u"New name:", "old"), std::optional<std::string>("new name"));

  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  // Escape gives no value at all, which a caller can tell from an empty text that was accepted.
  EXPECT_EQ(KyInputQuery(u"Rename", u"New name:", "old"), std::nullopt);

  // Cancel gives the cancel value, whatever was typed.
  WhenModal([](QWidget* modal) {
    auto* box = qobject_cast<TInputStringBoxForm*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Prompt->toPlainText(), QStringLiteral("Line one\nLine two"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Value"));
    box->EditBox->setText(QStringLiteral("changed"));
    QTest::mouseClick(box->BitBtn2, Qt::LeftButton);
  });
  EXPECT_EQ(InputStringBox(u"Value", u"Line one\nLine two", "keep"), "keep");
  WhenModal([](QWidget* modal) {
    auto* box = qobject_cast<TInputStringBoxForm*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->EditBox->text(), QStringLiteral("start"));
    box->EditBox->setText(QStringLiteral("Ünïcode"));
    QTest::mouseClick(box->BitBtn1, Qt::LeftButton);
  });
  // The cancel value and the starting text are separate arguments here: "start" fills the edit,
  // and "keep" would come back only on Cancel. The accented letters also check the conversion from
  // QString to std::string.
  EXPECT_EQ(InputStringBoxEx(u"Value", u"Prompt", "keep", "start"), "Ünïcode");
}

TEST_F(MessageSinkWidgets, ThreeOptionDialogAnswersTheChoice) {
  TKyThreeOptionRequest request;
  request.Caption = u"Duplicate";
  request.Message = u"The bus exists.";
  request.ButtonCaptions[0] = u"Replace";
  request.ButtonCaptions[1] = u"Skip";
  request.ButtonCaptions[2] = u"Rename";
  request.ButtonKinds[0] = KyBtnKindYes;
  request.ButtonKinds[2] = KyBtnKindHelp;

  WhenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<Tfrm3OptionDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->btnOne->text(), QStringLiteral("Replace"));
    EXPECT_FALSE(dialog->btnOne->icon().isNull());
    EXPECT_TRUE(dialog->btnThree->icon().isNull());  // Help gives a plain button
    QTest::mouseClick(dialog->btnThree, Qt::LeftButton);
  });
  // The answer is the index of the button counted from 0, so the third gives 2.
  EXPECT_EQ(KyThreeOptionDlg(request), 2);

  request.ShowButtonTwo = false;
  bool twoVisible = true;
  int choice = -1;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<Tfrm3OptionDlg*>(modal);
    twoVisible = dialog->btnTwo->isVisible();
    // Choice is 0 while the dialog is open, which is also the index of the first button. Closing
    // by the title bar must therefore answer nullopt, or it would look like a press of that
    // button.
    choice = dialog->Choice;
    dialog->close();  // the title-bar button
  });
  EXPECT_EQ(KyThreeOptionDlg(request), std::nullopt);
  EXPECT_FALSE(twoVisible);
  EXPECT_EQ(choice, 0);
}

// Records every window that is shown while it is installed.
class ShownWindows : public QObject {
 public:
  ShownWindows() { qApp->installEventFilter(this); }
  ~ShownWindows() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  // Installed on the application object, the filter sees events before their receivers do. Only
  // top-level widgets count, since child widgets get show events too, and returning false lets the
  // event go on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && widget->isWindow()) {
        ++count;
      }
    }
    return false;
  }
};

TEST_F(MessageSinkWidgets, AutomationModeShowsNoWindowAtAll) {
  RemotixServerMode = true;
  GeneralMessageList().Clear();
  RemotixMessageList().Clear();
  // Taken before any call, so that a window created but never shown is noticed too when the lists
  // are compared at the end.
  const QWidgetList before = QApplication::topLevelWidgets();
  ShownWindows shown;
  // If anything did come up, close it so that the test fails instead of hanging.
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  // Runs while a modal loop would block the test. The close does not hide the mistake, because
  // `shown` has already counted the window.
  closer.start();

  // The fifth argument is the answer used when nobody can be asked, here No. The true at the end
  // asks for a copy in the Remotix list, as does the one for "Notice" below.
  EXPECT_EQ(KyMessageDlg(u"Overwrite?", KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, true),
            KyResultNo);
  EXPECT_EQ(KyMessageDlgOnTop(u"On top", KyDlgWarning, KyBtnOK, 0, KyResultOK, false), KyResultOK);
  KyShowMessage(u"Notice", true);
  KyShowMessageOK(u"Notice OK");
  // This call passes no answer of its own for automation, so it gives KyResultNone.
  EXPECT_EQ(KyMessageBox(u"Box", u"Caption"), KyResultNone);
  EXPECT_EQ(KyMessageDlgPos(u"Pos", KyDlgError, KyBtnOK, 0, 10, 10), KyResultNone);
  EXPECT_EQ(KyInputQuery(u"Query", u"Prompt", "text"), std::nullopt);
  // With no one to type, the cancel value is returned.
  EXPECT_EQ(InputStringBox(u"Box", u"Prompt", "cancel"), "cancel");
  EXPECT_EQ(KyThreeOptionDlg(TKyThreeOptionRequest{}), std::nullopt);
  // The sink itself refuses as well.
  TKyWidgetMessageSink sink;
  EXPECT_EQ(sink.ShowMessageBox(TKyMessageBoxRequest{}), KyResultNone);
  EXPECT_EQ(sink.InputString(u"c", u"p", "t"), std::nullopt);
  // Gives anything queued by the calls a chance to appear before the windows are counted.
  QCoreApplication::processEvents();

  EXPECT_EQ(shown.count, 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  const QWidgetList after = QApplication::topLevelWidgets();
  // Compared as sets because the order of topLevelWidgets() carries no meaning.
  EXPECT_EQ(std::set<QWidget*>(after.begin(), after.end()),
            std::set<QWidget*>(before.begin(), before.end()));
  EXPECT_EQ(GeneralMessageList().Count(), 4);
  EXPECT_EQ(RemotixMessageList().Count(), 2);  // the two that asked for a copy
}

}  // namespace widget_message_sink_test
}  // namespace ky
