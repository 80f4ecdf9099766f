/*
 * Builds menu actions with their click handlers, places them in a menu or under one of its items,
 * and shuts a menu down along with the window it acts on. Each action is a child of the menu it
 * goes into, so Qt frees it with that menu and the caller's pointer owns nothing. Indexes count
 * the menu's actions from 0, separators included.
 */
#include "ui/forms/MenuItemHelpers.h"

#include <QEvent>
#include <QList>
#include <QPointer>

namespace ky {

namespace {

QAction* MakeItem(QMenu& owner, const QString& caption, std::function<void()> handler) {
  auto* item = new QAction(caption, &owner);
  // An empty std::function would throw when called, so it is not connected; the item then does
  // nothing on a click.
  if (handler) QObject::connect(item, &QAction::triggered, &owner, [handler = std::move(handler)] { handler(); });
  return item;
}

void InsertAt(QMenu& menu, int index, QAction* item) {
  const QList<QAction*> actions = menu.actions();
  // With three actions, index 1 goes before the second one; 3 or -1 appends.
  if (index >= 0 && index < actions.size()) menu.insertAction(actions[index], item);
  else menu.addAction(item);
}

QMenu* SubMenuOf(QMenu& menu, int index) {
  const QList<QAction*> actions = menu.actions();
  if (index < 0 || index >= actions.size()) return nullptr;
  QAction* parent = actions[index];
  if (!parent->menu()) parent->setMenu(new QMenu(parent->text(), &menu));
  return parent->menu();
}

void DisableAll(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    action->setEnabled(false);
    if (QMenu* sub = action->menu()) DisableAll(*sub);
  }
}

// Watches the window for the menu (a child of the menu, so that it goes with it).
class TMenuWindowTie : public QObject {
 public:
  TMenuWindowTie(QMenu& menu, QWidget& window) : QObject(&menu), menu_(&menu), window_(&window) {
    window.installEventFilter(this);
    connect(&window, &QObject::destroyed, this, [this] { Release(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) Release();
    return false;
  }

 private:
  void Release() {
    if (!menu_) return;
    // A disabled action does not emit triggered, so no handler can start even though the menu
    // object may live on.
    DisableAll(*menu_);
    menu_->close();
  }

  QPointer<QMenu> menu_;
  QPointer<QWidget> window_;
};

}  // namespace

void KyTieMenuToWindow(QMenu& menu, QWidget& window) {
  // One tie per menu, whichever window a later call names. The class has no Q_OBJECT, so
  // dynamic_cast finds it, not qobject_cast.
  for (QObject* child : menu.children())
    if (dynamic_cast<TMenuWindowTie*>(child)) return;  // tied already
  new TMenuWindowTie(menu, window);
}

void KyAddMenuItem(QMenu& menu, QAction*& item, const QString& caption, std::function<void()> handler) {
  item = MakeItem(menu, caption, std::move(handler));
  menu.addAction(item);
}

void KyInsertMenuItem(int index, QMenu& menu, QAction*& item, std::function<void()> handler,
                      const QString& caption) {
  item = MakeItem(menu, caption, std::move(handler));
  InsertAt(menu, index, item);
}

void KyAddSubMenuItem(int index, QMenu& menu, QAction*& item, std::function<void()> handler,
                      const QString& caption) {
  // Cleared first, so a bad index hands back null and not the caller's old pointer.
  item = nullptr;
  QMenu* sub = SubMenuOf(menu, index);
  if (!sub) return;
  item = MakeItem(*sub, caption, std::move(handler));
  sub->addAction(item);
}

void KyInsertSubMenuItem(int index, int position, QMenu& menu, std::function<void()> handler,
                         const QString& caption, QAction*& item) {
  item = nullptr;
  QMenu* sub = SubMenuOf(menu, index);
  if (!sub) return;
  item = MakeItem(*sub, caption, std::move(handler));
  InsertAt(*sub, position, item);
}

}  // namespace ky
