// The case onelines' local menu: shown at a right release on an empty spot of the diagram,
// its commands run here on the diagram that was clicked.
#include <QApplication>
#include <QMenu>
#include <QMessageBox>

#include "app/forms/MainWindow.h"
#include "app/shell/OnelineLocalMenu.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/DiagramFrame.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/SavedViewChooser.h"
#include "grids/forms/KyGridContainerForm.h"
#include "oneline/forms/ScreenLayerDialogs.h"
#include "oneline/insert/forms/ZoomDialog.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Fills the menu in the list's order and calls itself for a nested list, so the same rules hold at
// each depth. An item that is not visible is dropped before anything else is looked at, its
// submenu included.
void AddLocalMenuItems(QMenu& menu, const std::vector<TKyLocalMenuItem>& items) {
  for (const TKyLocalMenuItem& item : items) {
    if (!item.Visible) continue;
    if (item.Separator) {
      menu.addSeparator();
      continue;
    }
    const QString caption = QString::fromStdU16String(item.Caption);
    // An item with a submenu serves only as its parent: its own command, tag and check state are
    // not used, and disabling it closes off the whole branch.
    if (!item.Submenu.empty()) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(item.Enabled);
      AddLocalMenuItems(*sub, item.Submenu);
      continue;
    }
    QAction* action = menu.addAction(caption);
    action->setEnabled(item.Enabled);
    action->setCheckable(item.Checkable);
    action->setChecked(item.Checked);
    // The command and its tag travel with the action as a two-element list, command first;
    // PopupOnelineLocalMenu reads them back by these positions.
    action->setData(QList<QVariant>{static_cast<int>(item.Command), item.Tag});
  }
}

}  // namespace

// Gathers the frame's state, builds the items from it, shows them and hands the choice to
// RunLocalMenuCommand. px and py are in the view's own coordinates.
void TKyMainWindow::PopupOnelineLocalMenu(TOnelineWidget& view, std::uint32_t shift, int px, int py) {
  auto* form = dynamic_cast<TKyForm*>(&view.Window());
  if (!form || !OnelineLocalMenuWanted(*form, shift, px, py)) return;
  TKyLocalMenuFrame frame;
  // A diagram embedded in another one sits inside that diagram's view.
  for (QWidget* up = view.parentWidget(); up; up = up->parentWidget())
    if (qobject_cast<TOnelineWidget*>(up)) frame.Embedded = true;
  QWidget* frameWidget = view.window();
  // window() is the top-level widget around the view, so the flag read here is that of the whole
  // window and not of the diagram widget.
  frame.Borderless = (frameWidget->windowFlags() & Qt::FramelessWindowHint) != 0;
  const std::vector<TKyLocalMenuItem> items = BuildOnelineLocalMenu(*form, frame);
  std::optional<std::pair<TKyLocalMenuCommand, int>> chosen;
  QMenu menu(&view);
  AddLocalMenuItems(menu, items);
  // A picker that is set takes the place of the modal menu and gets the filled menu as well as the
  // items.
  if (localMenuPicker_) {
    chosen = localMenuPicker_(view, items, menu);
  } else {
    // exec blocks until the menu closes and returns null when it is dismissed, which leaves chosen
    // empty. The action belongs to the menu, so its data is read while the menu still exists.
    const QAction* action = menu.exec(view.mapToGlobal(QPoint(px, py)));
    if (action && action->data().isValid()) {
      const QList<QVariant> picked = action->data().toList();
      chosen = std::pair{static_cast<TKyLocalMenuCommand>(picked.value(0).toInt()), picked.value(1).toInt()};
    }
  }
  if (chosen && chosen->first != TKyLocalMenuCommand::None) RunLocalMenuCommand(view, chosen->first, chosen->second);
}

// RunOnelineLocalMenuCommand gets the command first, and a true result ends the work here after a
// repaint. What it leaves falls to the switch, which opens windows or triggers the main window's
// own commands.
void TKyMainWindow::RunLocalMenuCommand(TOnelineWidget& view, TKyLocalMenuCommand command, int tag) {
  auto* form = dynamic_cast<TKyForm*>(&view.Window());
  if (!form) return;
  if (RunOnelineLocalMenuCommand(*form, command, tag)) {
    view.update();
    UpdateRibbonState(0, true);
    return;
  }
  // Triggering the registered action runs the handler bound to that name, as for Print1; a name
  // without an action does nothing.
  const auto trigger = [this](const char* name) {
    if (QAction* action = Command(name)) action->trigger();
  };
  using Cmd = TKyLocalMenuCommand;
  switch (command) {
    case Cmd::FindObjectOnOneline: ShowZoomDialog(&view, *form, 0); break;
    case Cmd::PanZoomControl: ShowZoomDialog(&view, *form, 1); break;
    case Cmd::EditScreenLayers:
    case Cmd::ShowLayer:
      if (QWidget* layers = CreateScreenLayersForm(&view, *form)) layers->show();
      break;
    case Cmd::SaveEditDeleteView: SaveViewOfActiveOneline(); break;
    case Cmd::GotoView: {
      // A negative tag: the chooser over all saved views, modal.
      TSaveViewListElemChooser chooser(this);
      chooser.SetUpChooser(form);
      if (chooser.exec() == QDialog::Accepted) chooser.ApplyChosenView();
      break;
    }
    case Cmd::DifferenceFlows: trigger("DifferenceFlows1"); break;
    case Cmd::AllDisplayObjects: trigger("ShowOnelineObjects1"); break;
    case Cmd::OnlySelectedDisplayObjects: trigger("ShowSelectedOneLineObjects1"); break;
    case Cmd::LoadDisplayAuxiliaryFile: trigger("dxBarBtnLoadDisplayAuxiliary"); break;
    case Cmd::PrintOneline: trigger("Print1"); break;
    case Cmd::CopyImageToClipboard: {
      std::string error;
      if (!view.CopyPictureToClipboard(error)) QMessageBox::warning(this, windowTitle(), Q(error));
      break;
    }
    case Cmd::ExportImageToFile: trigger("mnuExportOneLine"); break;
    case Cmd::ToggleFullScreen: ToggleDiagramFullScreen(*form, view); break;
    case Cmd::Borderless: {
      QWidget* frame = view.window();
      // Changing a window flag makes Qt hide the window, so the show() below is needed to bring it
      // back.
      frame->setWindowFlag(Qt::FramelessWindowHint, !(frame->windowFlags() & Qt::FramelessWindowHint));
      frame->show();
      break;
    }
    case Cmd::EmbedADisplay: CaseOnelineEvents().EmbedRequested(*form); break;
    default: break;
  }
  UpdateRibbonState(0, true);
}

}  // namespace ky
