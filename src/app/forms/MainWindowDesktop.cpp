// The main window's desktop conventions: the standard keys (app/shell/StandardKeys.h) shown in
// the menus and run by the key hook of MainWindowShortCuts.cpp, closing the active window, the
// find of the active grid, and the file dialogs of Open Case and Save Case As, asked through a
// hook that tests answer.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeView>

#include <map>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/ShortCuts.h"
#include "grids/forms/GridContainerForms.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "ui/EditionCommands.h"

namespace ky {

namespace {

// The key sequence of a shortcut value (letters, digits and function keys).
QKeySequence KeySequenceOf(std::uint16_t key) { return QKeySequence(QString::fromStdString(ShortCutToText(key))); }

// The grid a window shows: a container's active grid, else its first grid.
TKyStringGrid* GridOfWindow(QWidget* window) {
  if (!window) return nullptr;
  if (auto* container = qobject_cast<TKyMultipleStringGridContainerForm*>(window)) return container->GetActiveGrid();
  for (TKyStringGridView* view : window->findChildren<TKyStringGridView*>())
    if (view->isVisible()) return &view->Grid();
  return nullptr;
}

}  // namespace

void TKyMainWindow::ApplyStandardKeys() {
  // Menus show each command's keys; the key hook runs them (the sequences only show).
  for (const TKyStandardKey& standard : standardKeys_)
    if (QAction* action = Command(standard.Action)) action->setShortcuts({});
  standardKeys_ = StandardKeys(ribbonModel_);
  std::map<QAction*, QList<QKeySequence>> keys;
  for (const TKyStandardKey& standard : standardKeys_)
    if (QAction* action = Command(standard.Action)) keys[action].append(KeySequenceOf(standard.Key));
  for (auto& [action, sequences] : keys) {
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcuts(sequences);
  }
}

bool TKyMainWindow::RunStandardKey(std::uint16_t key) {
  const std::string action = StandardKeyAction(standardKeys_, key);
  if (action.empty()) return false;
  if (action == KyCloseActiveWindowAction) return CloseActiveWindow();
  if (action == KyFindInActiveGridAction) return FindInActiveGrid();
  QAction* command = Command(action);
  if (!command || !command->isEnabled() || !KyEditionCommands().Offers(action)) return false;
  command->trigger();
  return true;
}

bool TKyMainWindow::CloseActiveWindow() {
  QWidget* active = QApplication::activeWindow();
  if (active && active != this && active->isWindow() && !active->isModal()) {
    active->close();
    return true;
  }
  QMdiSubWindow* frame = mdi_->activeSubWindow();
  if (!frame) return false;
  frame->close();
  return true;
}

bool TKyMainWindow::FindInActiveGrid() {
  TKyStringGrid* grid = nullptr;
  for (QWidget* w = QApplication::focusWidget(); w && !grid; w = w->parentWidget())
    if (auto* view = qobject_cast<TKyStringGridView*>(w)) grid = &view->Grid();
  if (!grid) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != this) grid = GridOfWindow(active);
    else if (QMdiSubWindow* frame = mdi_->activeSubWindow()) grid = GridOfWindow(frame->widget());
  }
  if (!grid) return false;
  grid->DoFind();
  return true;
}

namespace {

// Every file dialog of the program (the open and save dialogs and those of the tools): the
// columns of its detail list take the width of what they show, so a size reads "50.3 KiB", not
// "50....KiB"; the name column takes the room left.
class TFileDialogColumnFit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (!dialog || dialog->property("kyColumnsFitted").toBool()) return false;
    dialog->setProperty("kyColumnsFitted", true);
    for (QTreeView* list : dialog->findChildren<QTreeView*>()) {
      QHeaderView* header = list->header();
      header->setStretchLastSection(false);
      header->setSectionResizeMode(0, QHeaderView::Stretch);
      for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    return false;
  }
};

}  // namespace

void TKyMainWindow::InstallFileDialogColumnFit() { qApp->installEventFilter(new TFileDialogColumnFit(this)); }

std::optional<TKyMainWindow::TFileDialogAnswer> TKyMainWindow::RunFileDialog(const TFileDialogRequest& request) {
  if (fileDialog_) return fileDialog_(request);
  QFileDialog box(this, request.Title, request.Folder);
  box.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  box.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // An existing file is refused by the case session rather than overwritten.
  if (request.Save) box.setOption(QFileDialog::DontConfirmOverwrite);
  box.setNameFilters(request.Filters);
  if (request.Filter >= 0 && request.Filter < request.Filters.size())
    box.selectNameFilter(request.Filters[request.Filter]);
  if (!request.FileName.isEmpty()) box.selectFile(request.FileName);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  TFileDialogAnswer answer;
  answer.FileName = box.selectedFiles().front();
  answer.Filter = static_cast<int>(box.nameFilters().indexOf(box.selectedNameFilter()));
  return answer;
}

}  // namespace ky
