/*
 * Exercises the root dialog bases through small subclasses, since placement, transparency and
 * window mode are stored under the class name in the shared FormDefaultStyles(). Showing a form
 * applies what its class has stored, while closing it or running a system command writes back. The
 * tests therefore set the class style first, then create and show the form, and finally read the
 * style back as text or through a second form. Other cases cover the unit placeholders, the menus,
 * and the form's picture with the rules for its file name and kind. Modal prompts are answered by
 * a WhenModal callback registered before the blocking call.
 */
#include "ui/forms/RootDialogForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/InputStringBoxForm.h"
#include "ui/forms/WidgetMessageSink.h"

namespace ky {
namespace root_dialog_form_test {

using testing::FormsTest;
using testing::WhenModal;

// A dialog as later forms are written: controls built in the constructor, unit placeholders in
// captions and hints.
class TfrmUnitsDialog : public TRootDialogForm {
 public:
  // Puts a placeholder into a window title, label, hint, check box, group title and tab caption,
  // so that one dialog covers these kinds of text. The expansion is not done here; it comes with
  // CompleteCreation or the first show.
  explicit TfrmUnitsDialog(QWidget* owner = nullptr) : TRootDialogForm(owner) {
    setWindowTitle(QStringLiteral("Flows in ppp"));
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(QStringLiteral("Load (ppp, qqq)"), this);
    label->setToolTip(QStringLiteral("Apparent power in sss"));
    check = new QCheckBox(QStringLiteral("Limit sss"), this);
    group = new QGroupBox(QStringLiteral("Cost $$$/h"), this);
    tabs = new QTabWidget(this);
    tabs->addTab(new QWidget, QStringLiteral("ppp and qqq"));
    edit = new QLineEdit(QStringLiteral("ppp"), this);  // data, not a caption
    layout->addWidget(label);
    layout->addWidget(check);
    layout->addWidget(group);
    layout->addWidget(tabs);
    layout->addWidget(edit);
    resize(300, 200);
  }
  QLabel* label;
  QCheckBox* check;
  QGroupBox* group;
  QTabWidget* tabs;
  QLineEdit* edit;
};

// Adds nothing but a class name, which is the key its style is stored under.
class TfrmOtherDialog : public TRootDialogForm {
 public:
  using TRootDialogForm::TRootDialogForm;
};

// Derives from the window base instead of the dialog base, to show that placeholders are left as
// written there.
class TfrmPlainWindow : public TRootDialogNonKyForm {
 public:
  using TRootDialogNonKyForm::TRootDialogNonKyForm;
};

// Equal minimum and maximum sizes make the frame fixed, so a stored size must not be applied to
// it.
class TfrmFixedDialog : public TRootDialogForm {
 public:
  explicit TfrmFixedDialog(QWidget* owner = nullptr) : TRootDialogForm(owner) { setFixedSize(200, 100); }
};

using RootDialogForm = FormsTest;

TEST_F(RootDialogForm, PlacementIsRememberedPerClassInTheSettingsFile) {
  {
    // Two classes are open at once and get different geometry, so a placement stored under the
    // wrong name would show. Closing is what stores it.
    TfrmUnitsDialog dialog;
    dialog.show();
    dialog.move(120, 80);
    dialog.resize(410, 310);
    TfrmOtherDialog other;
    other.resize(250, 150);
    other.show();
    other.move(30, 40);
    dialog.close();
    other.close();
  }
  // The last four fields are width, height, x and y. A -1 marks a value the class has not stored,
  // here the three fields in front.
  EXPECT_EQ(FormDefaultStyles().Find("TfrmUnitsDialog")->ToText(), "-1:-1:-1:410:310:120:80");
  EXPECT_EQ(FormDefaultStyles().Find("TfrmOtherDialog")->ToText(), "-1:-1:-1:250:150:30:40");

  // The result is an error text, so an empty string means the settings were written.
  ASSERT_EQ(SaveFormSettings(KyRegistryRootKey), "");
  TKyRegistry file(settingsFile_);
  ASSERT_TRUE(file.Load().Ok);
  EXPECT_EQ(file.ReadString(std::string(KyRegistryRootKey) + "Form Settings", "TfrmUnitsDialog", ""),
            "-1:-1:-1:410:310:120:80");

  // Emptying the styles in memory makes sure the placements checked below come from the settings
  // file.
  FormDefaultStyles().ClearAll();
  LoadFormSettings(KyRegistryRootKey);
  TfrmUnitsDialog again;
  again.show();
  EXPECT_EQ(again.pos(), QPoint(120, 80));
  EXPECT_EQ(again.size(), QSize(410, 310));
  TfrmOtherDialog otherAgain;
  otherAgain.show();
  EXPECT_EQ(otherAgain.pos(), QPoint(30, 40));
  EXPECT_EQ(otherAgain.size(), QSize(250, 150));
}

TEST_F(RootDialogForm, PlacementRulesByFrameStateAndScreen) {
  // The numbers are width, height, x and y. Of 500, 400, 20, 30 the fixed dialog takes only the
  // last two.
  FormDefaultStyles().StoreClassPlacement("TfrmFixedDialog", 500, 400, 20, 30);
  {
    TfrmFixedDialog fixed;  // a fixed frame takes only the position
    fixed.show();
    EXPECT_EQ(fixed.pos(), QPoint(20, 30));
    EXPECT_EQ(fixed.size(), QSize(200, 100));
  }
  // Maximised, or marked not to be saved: the class keeps what it had.
  FormDefaultStyles().StoreClassPlacement("TfrmOtherDialog", 300, 200, 10, 10);
  {
    // Neither close may touch the stored 300 by 200 at 10, 10: the first form is maximised at that
    // moment, the second was moved to 50, 50 but is marked as not saved.
    TfrmOtherDialog maximised;
    maximised.show();
    maximised.showMaximized();
    maximised.close();
    TfrmOtherDialog notSaved;
    notSaved.DoNotSavePlacement = true;
    notSaved.show();
    notSaved.move(50, 50);
    notSaved.close();
  }
  EXPECT_EQ(FormDefaultStyles().Find("TfrmOtherDialog")->ToText(), "-1:-1:-1:300:200:10:10");

  // A placement mostly beyond the desktop's right edge is pulled back to show half the form.
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  // QRect::right() is x + width - 1, so only 21 columns of the 300 wide form would be on the
  // desktop. Half the form is 150, which gives the expected x of the desktop's right end minus
  // 150.
  FormDefaultStyles().StoreClassPlacement("TfrmOtherDialog", 300, 200, desktop.right() - 20, 10);
  TfrmOtherDialog outside;
  outside.show();
  EXPECT_EQ(outside.x(), desktop.x() + desktop.width() - 150);
}

TEST_F(RootDialogForm, UnitPlaceholdersAreExpandedInCaptionsAndHints) {
  TfrmUnitsDialog mega;
  // Expands the texts without showing the dialog; the kilo case below reaches the same step
  // through show().
  mega.CompleteCreation();
  EXPECT_EQ(mega.windowTitle(), QStringLiteral("Flows in MW"));
  EXPECT_EQ(mega.label->text(), QStringLiteral("Load (MW, Mvar)"));
  EXPECT_EQ(mega.label->toolTip(), QStringLiteral("Apparent power in MVA"));
  EXPECT_EQ(mega.check->text(), QStringLiteral("Limit MVA"));
  EXPECT_EQ(mega.group->title(), QStringLiteral("Cost $/h"));
  EXPECT_EQ(mega.tabs->tabText(0), QStringLiteral("MW and Mvar"));
  EXPECT_EQ(mega.edit->text(), QStringLiteral("ppp"));

  // The unit is a global setting read when a dialog completes its creation, so it is changed
  // before the next dialog is made.
  SetKiloOrMega(1);
  TfrmUnitsDialog kilo;
  kilo.show();  // the creation completes by itself before showing
  EXPECT_EQ(kilo.windowTitle(), QStringLiteral("Flows in kW"));
  EXPECT_EQ(kilo.label->text(), QStringLiteral("Load (kW, kvar)"));
  EXPECT_EQ(kilo.check->text(), QStringLiteral("Limit kVA"));

  // The window base leaves its texts alone.
  TfrmPlainWindow plain;
  plain.setWindowTitle(QStringLiteral("ppp"));
  plain.show();
  EXPECT_EQ(plain.windowTitle(), QStringLiteral("ppp"));
}

TEST_F(RootDialogForm, TransparencyIsWindowOpacityAndIsStoredForTheClass) {
  // Stored before the dialog exists, so the opacity seen after show() comes from the class style.
  // Alpha runs from 0 to 255: 128 gives 128 / 255, about 0.502.
  FormDefaultStyles().SetClassTransparency("TfrmOtherDialog", true, 128);
  TfrmOtherDialog dialog;
  dialog.show();
  EXPECT_TRUE(dialog.TransparencyOn);
  EXPECT_NEAR(dialog.windowOpacity(), 128 / 255.0, 1e-9);

  dialog.ExecuteSystemCommand(KySysCmdToggleTransparency);
  EXPECT_FALSE(dialog.TransparencyOn);
  EXPECT_DOUBLE_EQ(dialog.windowOpacity(), 1.0);
  // Toggling off clears the flag in the second field but keeps the alpha of 128 in the third.
  EXPECT_EQ(FormDefaultStyles().Find("TfrmOtherDialog")->ToText(), "-1:0:128:-1:-1:-1:-1");

  // Switching on a fully opaque form makes it 80 percent opaque.
  SetFormTransparency(&dialog, false, 255, false);
  dialog.ExecuteSystemCommand(KySysCmdToggleTransparency);
  // 80 percent of 255 is 204, and 204 / 255 gives the text "80" back. Without this step, switching
  // on at alpha 255 would change nothing visible.
  EXPECT_EQ(dialog.AlphaValue, 204);
  EXPECT_EQ(dialog.TransparencyPercentText(), "80");

  // The value prompt: 50 percent is alpha 128.
  InstallKyUiFrontEnd();
  // Must be set up before the command below, which does not return until the prompt is closed.
  WhenModal([](QWidget* modal) {
    auto* box = qobject_cast<TInputStringBoxForm*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->EditBox->text(), QStringLiteral("80"));
    box->EditBox->clear();
    QTest::keyClicks(box->EditBox, QStringLiteral("50"));
    QTest::mouseClick(box->BitBtn1, Qt::LeftButton);
  });
  dialog.ExecuteSystemCommand(KySysCmdSetTransparencyValue);
  // 50 percent of 255 is 127.5, which is rounded up.
  EXPECT_EQ(dialog.AlphaValue, 128);
  EXPECT_NEAR(dialog.windowOpacity(), 128 / 255.0, 1e-9);

  // Goes further than the toggle: the class loses its stored transparency as well, not just the
  // flag.
  dialog.ExecuteSystemCommand(KySysCmdRemoveAllTransparency);
  EXPECT_FALSE(dialog.TransparencyOn);
  EXPECT_DOUBLE_EQ(dialog.windowOpacity(), 1.0);
  EXPECT_FALSE(FormDefaultStyles().Find("TfrmOtherDialog")->HasTransparency);
}

TEST_F(RootDialogForm, WindowModesFollowTheClassAndTheContainer) {
  // Declared before the forms it owns. Locals are destroyed in reverse order, so the forms leave
  // their parent first; otherwise the main window's destructor would delete objects that live on
  // the stack.
  QMainWindow main;
  auto* area = new QMdiArea(&main);
  main.setCentralWidget(area);
  main.resize(700, 500);
  main.show();
  SetKyMainWindow(&main, area);

  FormDefaultStyles().SetClassWindowMode("TfrmOtherDialog", KyWindowModeInContainer);
  {
    TfrmOtherDialog inside(&main);
    inside.show();
    EXPECT_TRUE(inside.IsInContainer());
    EXPECT_EQ(inside.WindowMode(), KyWindowModeInContainer);
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_FALSE(inside.CanBeTransparent());

    // The command acts twice: it takes the live form out of the container and stores the new mode
    // for the class.
    inside.ExecuteSystemCommand(KySysCmdWindowModeFloating);
    EXPECT_FALSE(inside.IsInContainer());
    EXPECT_TRUE(inside.isWindow());
    EXPECT_TRUE(inside.isVisible());
    EXPECT_EQ(inside.WindowMode(), KyWindowModeFloating);
    EXPECT_EQ(FormDefaultStyles().Find("TfrmOtherDialog")->WindowMode, KyWindowModeFloating);

    inside.ExecuteSystemCommand(KySysCmdWindowModeFloatingOnTop);
    EXPECT_EQ(inside.WindowMode(), KyWindowModeFloatingOnTop);

    // Back inside; closing the form hides its frame too.
    inside.ExecuteSystemCommand(KySysCmdWindowModeInContainer);
    // A frame released with a deferred delete stays in the area's list until that event is
    // delivered. Sending it here makes the count cover only the frame now in use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_TRUE(area->subWindowList().front()->isVisible());
    inside.close();
    EXPECT_FALSE(area->subWindowList().front()->isVisible());
  }
  // The form is gone by now, and its frame has to leave the area with it once pending deletes are
  // delivered.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area->subWindowList().isEmpty());

  // Owned by a widget that is not a root form: a sub-dialog, no window modes.
  QWidget foreign;
  TfrmOtherDialog sub(&foreign);
  sub.CompleteCreation();
  EXPECT_TRUE(sub.IsSubDialog);
  EXPECT_FALSE(sub.UsesClassStyle());
  sub.ExecuteSystemCommand(KySysCmdWindowModeInContainer);
  EXPECT_FALSE(sub.IsInContainer());
  // The same dialog owned by the main window is not.
  TfrmOtherDialog owned(&main);
  owned.CompleteCreation();
  EXPECT_FALSE(owned.IsSubDialog);

  // In floating mode no form takes its class's mode.
  FreeFloatingWindows = true;
  TfrmOtherDialog floating(&main);
  floating.show();
  EXPECT_FALSE(floating.IsInContainer());
  // The registration is global while `main` and `area` are local, so it is withdrawn before they
  // are destroyed.
  SetKyMainWindow(nullptr, nullptr);
}

TEST_F(RootDialogForm, ContextMenuOffersOnlyWhatApplies) {
  // Copies the texts out because the menu and its actions end with the lambda. Separators are
  // skipped, so the list's size is the number of commands offered.
  const auto captions = [](TRootDialogNonKyForm& form) {
    QMenu menu;
    form.AddSystemMenuItems(&menu);
    QStringList list;
    for (QAction* action : menu.actions()) {
      if (!action->isSeparator()) list << action->text();
    }
    return list;
  };
  TfrmOtherDialog dialog;
  dialog.show();
  const QStringList free = captions(dialog);
  EXPECT_TRUE(free.contains(QStringLiteral("Free-Floating on Top")));
  EXPECT_TRUE(free.contains(QStringLiteral("Free-Floating")));
  EXPECT_FALSE(free.contains(QStringLiteral("In Container Window")));  // no container
  EXPECT_EQ(free.size(), 5);  // two modes and three transparency commands

  // A dialog shown modally offers nothing.
  TfrmOtherDialog modal;
  // Starts at -1 so that the 0 expected below proves the callback ran.
  int offered = -1;
  WhenModal([&](QWidget* shown) {
    offered = static_cast<int>(captions(modal).size());
    // Ends the loop started by exec(); without it the test would wait forever.
    qobject_cast<QDialog*>(shown)->reject();
  });
  modal.exec();
  EXPECT_EQ(offered, 0);

  // The form-control menu: maximise and restore through its items.
  std::unique_ptr<QMenu> control(CreateFormControlMenu(&dialog));
  // The item is found by its command number, not its caption. The same item is then triggered
  // twice: first it maximises, then it restores.
  QAction* maximize = nullptr;
  for (QAction* action : control->actions()) {
    if (action->data().toInt() == KyFormCtlMaximize) maximize = action;
  }
  ASSERT_NE(maximize, nullptr);
  maximize->trigger();
  EXPECT_TRUE(dialog.isMaximized());
  maximize->trigger();
  EXPECT_FALSE(dialog.isMaximized());
}

TEST_F(RootDialogForm, PictureHasTheCaptionBandAndIsSaved) {
  TfrmUnitsDialog dialog;
  dialog.show();
  const QImage image = dialog.GetFormImage(1.0);
  EXPECT_EQ(image.width(), dialog.width());
  // The band is added above the form's own area, so the picture is taller than the dialog but no
  // wider. The pixel sampled below, in the third row at mid width, lies in it.
  EXPECT_GT(image.height(), dialog.height());
  EXPECT_EQ(image.pixelColor(image.width() / 2, 2), QColor(0, 0, 128));  // the band

  const QString file = QString::fromStdString((dir_ / "form").string());
  // The name has no extension, so filter 3 both appends ".jpg" and sets the kind.
  const TKyFormImageTarget target = FormImageTarget(file, 3);
  EXPECT_EQ(target.FileName, file + ".jpg");
  EXPECT_EQ(target.Kind, 3);
  ASSERT_TRUE(dialog.SaveAsJpeg(target.FileName));
  EXPECT_EQ(QImage(target.FileName).size(), image.size());

  struct Case {
    const char* name;
    int filter;
    const char* expectedName;
    int kind;
  };
  // A name without an extension gets the filter's. An extension already there is kept, and "a.jpg"
  // with filter 1 still becomes kind 1, whereas ".wmf" gives kind 2 even under filter 3. With
  // filter 0 the extension decides, and its case counts: "a.jpg" is kind 3, "a.JPG" kind 0.
  const Case cases[] = {
      {"a", 1, "a.bmp", 1},      {"a", 2, "a.emf", 2},      {"a.jpg", 1, "a.jpg", 1},
      {"a.wmf", 3, "a.wmf", 2},  {"a.JPG", 0, "a.JPG", 0},  {"a.jpg", 0, "a.jpg", 3},
  };
  for (const Case& c : cases) {
    const TKyFormImageTarget t = FormImageTarget(QString::fromLatin1(c.name), c.filter);
    EXPECT_EQ(t.FileName, QString::fromLatin1(c.expectedName)) << c.name << " " << c.filter;
    EXPECT_EQ(t.Kind, c.kind) << c.name << " " << c.filter;
  }
}

}  // namespace root_dialog_form_test
}  // namespace ky
