/*
 * Expands caption placeholders once a dialog's creation completes, picks a default size for it,
 * and answers which objects it refers to. The expansion hangs on the AfterCreation hook that the
 * base class calls before the first show, so texts set later need their own call to
 * ExpandPlaceholdersOf. RefersTo builds on the virtual ListReferencedObjects, so a derived dialog
 * need override just the list.
 */
#include "ui/forms/RootDialogForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QToolBox>

#include <algorithm>

#include "foundation/CaptionPlaceholders.h"

namespace ky {

namespace {

QString Expanded(const QString& text) {
  // A text below three characters is too short for a placeholder, which skips two string
  // conversions.
  if (text.size() < 3) return text;
  return QString::fromStdU16String(ExpandCaptionPlaceholders(text.toStdU16String()));
}

}  // namespace

TRootDialogForm::TRootDialogForm(QWidget* owner, Qt::WindowFlags flags)
    : TRootDialogNonKyForm(owner, flags) {}

void TRootDialogForm::AfterCreation() { ExpandPlaceholdersOf(this); }

void TRootDialogForm::ExpandPlaceholdersOf(QWidget* root) {
  if (root == nullptr) return;
  root->setWindowTitle(Expanded(root->windowTitle()));
  // findChildren searches all levels below root but leaves out root itself, hence the prepend.
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* widget : widgets) {
    if (!widget->toolTip().isEmpty()) widget->setToolTip(Expanded(widget->toolTip()));
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(Expanded(label->text()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      button->setText(Expanded(button->text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      group->setTitle(Expanded(group->title()));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setTabText(i, Expanded(tabs->tabText(i)));
        tabs->setTabToolTip(i, Expanded(tabs->tabToolTip(i)));
      }
    } else if (auto* box = qobject_cast<QToolBox*>(widget)) {
      for (int i = 0; i < box->count(); ++i) {
        box->setItemText(i, Expanded(box->itemText(i)));
        box->setItemToolTip(i, Expanded(box->itemToolTip(i)));
      }
    }
  }
}

void TRootDialogForm::SetDefaultSize() {
  if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isMaximized()) {
    return;
  }
  int width = 0;
  int height = 0;
  QWidget* main = KyMainWindow();
  if (FreeFloatingWindows.load() || main == nullptr) {
    int largestWidth = 0;
    int largestHeight = 0;
    // Width and height are maximised separately, so they may come from two different monitors.
    for (QScreen* screen : QGuiApplication::screens()) {
      largestWidth = std::max(largestWidth, screen->geometry().width());
      largestHeight = std::max(largestHeight, screen->geometry().height());
    }
    // One 1920 x 1080 monitor gives 1500 * 2 / 3 = 1000 wide and 1080 / 3 = 360 high.
    width = std::min(largestWidth, 1500) * 2 / 3;
    height = std::min(largestHeight, 1500) / 3;
  } else {
    width = main->width() * 2 / 3;
    height = main->height() / 3;
  }
  if (width > 0 && height > 0) resize(width, height);
}

// Clearing drops whatever the caller's vector held before.
void TRootDialogForm::ListReferencedObjects(std::vector<TKyObject*>& list) { list.clear(); }

bool TRootDialogForm::RefersTo(const TKyObject* object) {
  std::vector<TKyObject*> list;
  ListReferencedObjects(list);
  return std::find(list.begin(), list.end(), object) != list.end();
}

void TRootDialogForm::DataModelReplaced(TKyGenericDataModel* /*model*/, bool /*flag*/) {}

void TRootDialogForm::DataModelChanged(TKyGenericDataModel* /*model*/) {}

}  // namespace ky
