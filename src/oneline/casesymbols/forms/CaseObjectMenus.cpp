#include "oneline/casesymbols/forms/CaseObjectMenus.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>

#include "foundation/CaptionLookup.h"

namespace ky {

void FillCaseObjectMenu(QMenu& menu, const std::vector<TKyCaseMenuItem>& items,
                        const std::function<void(const TKyCaseMenuItem&)>& chosen) {
  for (const TKyCaseMenuItem& item : items) {
    const QString caption = QString::fromStdU16String(GetPmiText(item.Section, item.CaptionKey));
    if (!item.SubItems.empty()) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(item.Enabled);
      FillCaseObjectMenu(*sub, item.SubItems, chosen);
      continue;
    }
    QAction* action = menu.addAction(caption);
    action->setEnabled(item.Enabled);
    QObject::connect(action, &QAction::triggered, [&item, chosen] { chosen(item); });
  }
}

namespace {

class TQtCaseObjectUi : public IKyCaseObjectUi {
 public:
  void PopupMenu(TNWin& /*window*/, const std::vector<TKyCaseMenuItem>& items, int /*px*/, int /*py*/) override {
    QMenu menu(QApplication::activeWindow());
    std::function<void()> action;
    FillCaseObjectMenu(menu, items, [&action](const TKyCaseMenuItem& item) { action = item.Action; });
    menu.exec(QCursor::pos());
    // The press that opened the menu is still being handled: an item that deletes or
    // replaces objects waits until it is over.
    if (action) QTimer::singleShot(0, qApp, action);
  }
};

}  // namespace

void InstallCaseObjectMenus() {
  static TQtCaseObjectUi ui;
  SetCaseObjectUi(&ui);
}

}  // namespace ky
