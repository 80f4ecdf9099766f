// Menu-item builders: each makes an item with its caption and click handler in a menu and
// hands it back. A top-level item that holds a submenu is an action whose menu() is set.
#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

#include <functional>

namespace ky {

// Appended to the menu's top level.
void KyAddMenuItem(QMenu& menu, QAction*& item, const QString& caption, std::function<void()> handler);
// Inserted into the top level at Index (appended past the end).
void KyInsertMenuItem(int index, QMenu& menu, QAction*& item, std::function<void()> handler,
                      const QString& caption);
// Appended under the top-level item at Index (which gets a submenu when it has none); null
// when there is no such item.
void KyAddSubMenuItem(int index, QMenu& menu, QAction*& item, std::function<void()> handler,
                      const QString& caption);
// Inserted at Position under the top-level item at Index.
void KyInsertSubMenuItem(int index, int position, QMenu& menu, std::function<void()> handler,
                         const QString& caption, QAction*& item);

// The menu lives no longer than the window it acts on: when the window is hidden, closed or
// freed the menu closes and its items (those of its submenus too) go dead, so that nothing
// reaches the window afterwards. A menu made again for the window next time is tied again.
void KyTieMenuToWindow(QMenu& menu, QWidget& window);

}  // namespace ky
