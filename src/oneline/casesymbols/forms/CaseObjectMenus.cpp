/*
 * Shows the item lists of diagram objects as Qt menus and carries out the dialogs those items ask
 * for. InstallCaseObjectMenus registers one TQtCaseObjectUi; its popup methods call Choose, which
 * builds the menu with FillCaseObjectMenu, waits for the pick and hands back a copy of the item's
 * action. That action is queued to the event loop instead of being run on the spot. The palettes
 * are reached through two replaceable openers kept in function-local statics.
 */
#include "oneline/casesymbols/forms/CaseObjectMenus.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QStringList>
#include <QMenu>
#include <QTimer>

#include "analysis/sensitivity/forms/LineCorrectionForm.h"
#include "case/PowerSystem.h"
#include "oneline/autoinsert/forms/LineFlowObjectDisplayOptions.h"
#include "oneline/caseview/KyForm.h"
#include "foundation/CaptionLookup.h"
#include "ui/EditionCommands.h"
#include "network/branches/TRLine.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/casesymbols/forms/MemoDialog.h"

namespace ky {

// Calls itself for sub-items, passing the same callback down, so a pick at any depth arrives at
// one place.
void FillCaseObjectMenu(QMenu& menu, const std::vector<TKyCaseMenuItem>& items,
                        const std::function<void(const TKyCaseMenuItem&)>& chosen) {
  for (const TKyCaseMenuItem& item : items) {
    // The edition filter comes before everything else, so an item it refuses takes its whole
    // sub-menu with it.
    if (!KyEditionCommands().OffersMenuItem(item.CaptionKey)) continue;
    if (item.CaptionKey == KyMenuSeparatorKey) {
      menu.addSeparator();
      continue;
    }
    // A caption carried by the item wins; the caption file is asked only when that is empty.
    const QString caption =
        QString::fromStdU16String(item.Caption.empty() ? GetPmiText(item.Section, item.CaptionKey) : item.Caption);
    if (!item.SubItems.empty()) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(item.Enabled);
      FillCaseObjectMenu(*sub, item.SubItems, chosen);
      continue;
    }
    QAction* action = menu.addAction(caption);
    action->setEnabled(item.Enabled);
    // The item is captured by reference and the callback by copy: the vector must neither be freed
    // nor reallocated while the menu can still fire.
    QObject::connect(action, &QAction::triggered, [&item, chosen] { chosen(item); });
  }
}

namespace {

TCaseSymbolPaletteOpener& CaseObjectMenusBusPalette() {
  static TCaseSymbolPaletteOpener opener;
  return opener;
}

TCaseSymbolPaletteOpener& CaseObjectMenusGroupPalette() {
  static TCaseSymbolPaletteOpener opener;
  return opener;
}

class TQtCaseObjectUi : public IKyCaseObjectUi {
  void ShowBusPalette(TNWin& window, TScreenObject& busSymbol) override {
    // An empty std::function throws when called, hence the test before the call.
    if (CaseObjectMenusBusPalette()) CaseObjectMenusBusPalette()(window, busSymbol);
  }
  void ShowGroupPalette(TNWin& window, TScreenObject& groupSymbol) override {
    if (CaseObjectMenusGroupPalette()) CaseObjectMenusGroupPalette()(window, groupSymbol);
  }
 public:
  void PopupMenu(TNWin& /*window*/, const std::vector<TKyCaseMenuItem>& items, int /*px*/, int /*py*/) override {
    // A zero timer fires from the event loop, after the current handler returns. The action is a
    // copy, so it no longer needs the menu or the items by then.
    if (std::function<void()> action = Choose(items)) QTimer::singleShot(0, qApp, action);
  }
  void PopupObjectMenu(TNWin& window, const TScreenObject& object, const std::vector<TKyCaseMenuItem>& items,
                       int /*px*/, int /*py*/) override {
    if (std::function<void()> action = Choose(items))
      QTimer::singleShot(0, qApp, [action, w = &window, o = &object] {
        // The window or object may be gone when the timer fires. Only their addresses are kept,
        // and they are checked before the action runs; if the object is no longer shown, the pick
        // is dropped.
        if (MenuObjectStillShown(w, o)) action();
      });
  }
  int ChooseFromList(TNWin& /*window*/, const std::u16string& caption, const std::u16string& prompt,
                     const std::vector<std::u16string>& choices) override {
    QStringList items;
    for (const std::u16string& choice : choices) items << QString::fromStdU16String(choice);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(QApplication::activeWindow(), QString::fromStdU16String(caption),
                                                 QString::fromStdU16String(prompt), items, 0, false, &ok);
    // The dialog returns text, so the index is looked up by text; cancelling gives -1.
    return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
  }
  void AutoInsertOnSelection(TNWin& window, int kind) override {
    auto* form = dynamic_cast<TKyForm*>(&window);
    if (!form || kind < 0 || kind > 2) return;
    // Kinds 0 to 2 map to dialog modes 1 to 3; anything else was turned away above.
    AutoInsertLineDecorations(QApplication::activeWindow(), *form, static_cast<TLineFlowDialogMode>(kind + 1), true);
  }
  void CorrectLineOverloads(TNWin& window, TKyObject& branch) override {
    auto* line = dynamic_cast<TTRLine*>(&branch);
    auto* ps = dynamic_cast<TPowerSystem*>(window.GetCaseModel());
    if (line && ps) ShowLineCorrectionFormModal(QApplication::activeWindow(), *line, *ps);
  }
  bool EditMemo(const std::u16string& caption, std::string& memo) override {
    TMemoDialog dialog(QApplication::activeWindow(), memo);
    dialog.setWindowTitle(QString::fromStdU16String(caption));
    // Cancel leaves the memo untouched. True means OK was pressed, even if the text did not
    // change.
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.GetMemo(memo);
    return true;
  }

 private:
  // The menu at the cursor; the chosen item's action (none when nothing was chosen). The
  // press that opened the menu is still being handled: an item that deletes or replaces
  // objects runs once it is over.
  static std::function<void()> Choose(const std::vector<TKyCaseMenuItem>& items) {
    QMenu menu(QApplication::activeWindow());
    std::function<void()> action;
    // Capturing the local by reference works because exec blocks until the menu closes, and the
    // pick is delivered before it returns.
    FillCaseObjectMenu(menu, items, [&action](const TKyCaseMenuItem& item) { action = item.Action; });
    menu.exec(QCursor::pos());
    return action;
  }
};

}  // namespace

void SetCaseSymbolPaletteOpeners(TCaseSymbolPaletteOpener bus, TCaseSymbolPaletteOpener group) {
  // Each call replaces both openers; passing an empty one turns that palette off.
  CaseObjectMenusBusPalette() = std::move(bus);
  CaseObjectMenusGroupPalette() = std::move(group);
}

void InstallCaseObjectMenus() {
  // Static because only its address is handed over and it must outlive every menu.
  static TQtCaseObjectUi ui;
  SetCaseObjectUi(&ui);
}

}  // namespace ky
