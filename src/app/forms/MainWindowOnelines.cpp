// The main window's commands on the active diagram window: the tool buttons that arm the
// pending diagram command, the zoom level combo, the region selection controls, the commands
// on the selection and the layers drop-down (the rules are core:
// app/shell/OnelineRibbonCommands.h).
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>

#include <tuple>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/OnelineRibbonCommands.h"
#include "app/shell/Program.h"
#include "grids/forms/KyGridContainerForm.h"
#include "foundation/CaptionLookup.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/DiagramFrame.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "oneline/forms/AlignDialog.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/SaveViewDialog.h"
#include "oneline/forms/ScreenLayerDialogs.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineLookup.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/insert/forms/ClipboardPicture.h"
#include "oneline/insert/forms/ZoomDialog.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/options/SavedViews.h"

namespace ky {

namespace {

TOnelineWidget* DiagramWidgetOf(QWidget* window) {
  if (!window) return nullptr;
  if (auto* view = qobject_cast<TOnelineWidget*>(window)) return view;
  return window->findChild<TOnelineWidget*>();
}

TOnelineWidget* DiagramWidgetAround(QWidget* widget) {
  for (; widget; widget = widget->parentWidget())
    if (auto* view = qobject_cast<TOnelineWidget*>(widget)) return view;
  return nullptr;
}

constexpr const char* kLayersDropDown = "dxBarSubItemScreenLayers";

// The ribbon's selection rules follow the selection of the diagram the main window shows
// the commands of (queued: the selection changes in the middle of mouse handling).
class TRibbonSelectionFollower : public IKyOnelineWindowObserver {
 public:
  explicit TRibbonSelectionFollower(std::function<void()> changed) : changed_(std::move(changed)) {}
  void SelectionChanged(TNWin&, int) override { changed_(); }

 private:
  std::function<void()> changed_;
};

// Keeps a drop-down open while its check buttons are clicked (one layer after another).
class TStayOpenOnChecks : public QObject {
 public:
  explicit TStayOpenOnChecks(QMenu& menu) : QObject(&menu), menu_(menu) { menu.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &menu_ || event->type() != QEvent::MouseButtonRelease) return false;
    QAction* action = menu_.actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (!action || !action->isCheckable() || !action->isEnabled()) return false;
    action->trigger();
    return true;
  }

 private:
  QMenu& menu_;
};

}  // namespace

TOnelineWidget* TKyMainWindow::ActiveOnelineWidget() const {
  // Another active window (a grid, a dialog) has no active diagram.
  if (QMdiSubWindow* frame = mdi_->activeSubWindow()) {
    TOnelineWidget* view = DiagramWidgetOf(frame->widget());
    // A diagram placed inside the frame's one is the active one while it had the focus last.
    auto* inner = qobject_cast<TOnelineWidget*>(lastDiagram_.data());
    return view && inner && view->isAncestorOf(inner) ? inner : view;
  }
  if (QWidget* active = QApplication::activeWindow(); active && active != this) return DiagramWidgetOf(active);
  // The ribbon has the focus now: the diagram that had it last.
  if (auto* view = qobject_cast<TOnelineWidget*>(lastDiagram_.data()); view && view->isVisible()) return view;
  return nullptr;
}

TNWin* TKyMainWindow::ActiveOneline() const {
  if (activeOneline_) return activeOneline_();
  TOnelineWidget* view = ActiveOnelineWidget();
  return view ? &view->Window() : nullptr;
}

TKyOnelineCommandHost TKyMainWindow::OnelineCommandHost() {
  TKyOnelineCommandHost host;
  host.Window = ActiveOneline();
  host.EditMode = program_.Modes().Mode() == 0;
  host.UpdatingRibbon = updatingRibbon_;
  host.RefreshRibbon = [this](int section) { UpdateRibbonState(section, true); };
  host.Beep = [] { QApplication::beep(); };
  host.OpenWindowDialog = [this, window = host.Window](std::string_view dialog) {
    if (!window) return;
    if (dialog == "Alignment") {
      AlignOnelineSelection(this, *window);
    } else if (dialog == "Layers") {
      if (QWidget* form = CreateScreenLayersForm(this, *window)) form->show();
    } else if (dialog == "Zoom/Pan") {
      // The dialog goes with the diagram it acts on.
      if (auto* form = dynamic_cast<TKyForm*>(window)) ShowZoomDialog(ActiveOnelineWidget(), *form, 1);
    }
  };
  host.ClipboardPicture = [](std::vector<std::uint8_t>& bitmap) { return ClipboardPictureBytes(bitmap); };
  host.MarkClipboard = [] { MarkClipboardAsDiagramCopy(); };
  return host;
}

void TKyMainWindow::BindOnelineCommands() {
  TKyCommandRegistry& c = *commands_;
  TToolBarCommand& pending = KyToolBarCommand();
  pending.ShowButton = [this](const std::string& button, bool down) {
    ribbonModel_.SetDown(button, down);
    if (QAction* action = Command(button)) action->setChecked(down);
  };
  for (const TKyCommandData& command : c.Data().Commands()) {
    const std::string name = command.Name;
    if (ToolButtonCommand(name) != 0) {
      c.Bind(name, [this, name] {
        QAction* action = Command(name);
        const bool down = action && action->isChecked();
        TKyOnelineCommandHost host = OnelineCommandHost();
        OnelineToolClicked(host, ribbonModel_, name, down);
        ribbon_->Sync();
      });
      continue;
    }
    if (IsOnelineWindowCommand(name))
      c.Bind(name, [this, name] {
        OnelineWindowCommand(OnelineCommandHost(), name);
        ribbon_->Sync();
      });
  }
  c.BindValue("dxBarComboZoomLevel", [this](int, const QString& text) {
    const std::u16string shown = SetZoomAccordingToolbar(OnelineCommandHost(), text.toStdU16String());
    if (!updatingRibbon_) ribbonModel_.SetText("dxBarComboZoomLevel", shown);
    ribbon_->Sync();
  });
  c.BindValue("dxBarIComboSelectRegion", [this](int index, const QString&) {
    if (updatingRibbon_) return;
    ribbonModel_.SetItemIndex("dxBarIComboSelectRegion", index);
    SelectRegionChosen(OnelineCommandHost(), ribbonModel_, index);
    ribbon_->Sync();
  });
  c.BindValue("dxBarIComboSelectMode", [this](int index, const QString&) {
    if (updatingRibbon_) return;
    ribbonModel_.SetItemIndex("dxBarIComboSelectMode", index);
    SelectModeChosen(index);
  });
  c.Bind("dxBarToggleFullScreen", [this] {
    TOnelineWidget* view = ActiveOnelineWidget();
    if (!view) return;
    // Inside the main window's area the diagram's frame fills the area instead.
    if (auto* window = dynamic_cast<TKyFormGeneric*>(&view->Window())) ToggleDiagramFullScreen(*window, *view);
  });
  // The selected transmission line symbols become background lines.
  c.Bind("dxBarBtnConvertACLinetoBackLine", [this] {
    auto* form = dynamic_cast<TKyForm*>(ActiveOneline());
    if (!form || program_.Modes().Mode() != 0) return;
    ConvertACLinesToBackground(*form, false, false, -1);
    ribbon_->Sync();
  });
  // The buses next to the selected bus that the diagram does not show yet, then the lines
  // among them, then also their devices.
  for (const auto& [name, lines, devices] : {std::tuple{"dxBarButtonInsertConnectedObjects", false, false},
                                             std::tuple{"dxBarButtonInsertConnectedObjectsPlusLines", true, false},
                                             std::tuple{"dxBarButtonInsertConnectedObjectsPlusLinesShunts", true, true}})
    c.Bind(name, [this, withLines = lines, withDevices = devices] {
      auto* form = dynamic_cast<TKyForm*>(ActiveOneline());
      if (!form || program_.Modes().Mode() != 0) return;
      InsertConnectedObjects(*form, withLines, withDevices);
      UpdateRibbonState(0, true);
    });
  // Paste Special: the paste, after the choice of the copied objects' own coordinates.
  c.Bind("PasteSpecial", [this] { PasteSpecialIntoActiveOneline(); });
  // The saved views of the active case diagram and the case's display option sets.
  c.Bind("dxBarBtnSaveView", [this] { SaveViewOfActiveOneline(); });
  // The active case oneline's 3D view, shown or left for the flat diagram.
  const auto show3D = [this](bool on) {
    auto* form = dynamic_cast<TKyForm*>(ActiveOneline());
    if (!form) return;
    if (on)
      form->Show3DView();
    else
      form->Hide3DView();
    UpdateRibbonState(0, true);
  };
  c.Bind("N3DView", [this, show3D] {
    if (auto* form = dynamic_cast<TKyForm*>(ActiveOneline())) show3D(!form->ThreeDShown);
  });
  c.BindValue("dxBarCombo3DView", [this, show3D](int index, const QString&) {
    if (!updatingRibbon_) show3D(index == 1);
  });
  c.BindList("dxBarListItemSavedViews", [this] { return ToQStrings(SavedViewListEntries(ActiveOneline())); },
             [this](int, const QString& name) { ShowSavedViewOf(ActiveOneline(), name.toStdString()); });
  c.BindList("dxBarListItemNWinOptions", [] { return ToQStrings(OptionSetListEntries()); },
             [this](int, const QString& name) { ApplyOptionSetToWindow(ActiveOneline(), name.toStdString()); });
  if (QMenu* layers = c.Menu(kLayersDropDown)) {
    connect(layers, &QMenu::aboutToShow, this, [this] { FillLayersDropDown(); });
    new TStayOpenOnChecks(*layers);
  }
  // Paste follows what the clipboard holds.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    if (!closing_) UpdateRibbonState(0, true);
  });
  // The diagram that had the focus last stays the active one while the ribbon has it.
  // The ribbon shows the options and commands of the diagram that becomes the active one.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    TOnelineWidget* view = DiagramWidgetAround(now);
    if (!view || view == lastDiagram_) return;
    lastDiagram_ = view;
    FollowSelectionOf(view);
    if (!closing_) UpdateRibbonState(0, true);
  });
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
    NoteWindowActivated(frame);
    if (frame && DiagramWidgetOf(frame->widget()) && !closing_) {
      FollowSelectionOf(DiagramWidgetOf(frame->widget()));
      UpdateRibbonState(0, true);
    }
  });
}

void TKyMainWindow::FollowSelectionOf(QWidget* diagram) {
  if (auto* followed = qobject_cast<TOnelineWidget*>(followedDiagram_.data()); followed && selectionFollower_)
    followed->Window().RemoveObserver(selectionFollower_.get());
  followedDiagram_ = nullptr;
  auto* view = qobject_cast<TOnelineWidget*>(diagram);
  if (!view) return;
  if (!selectionFollower_)
    selectionFollower_ = std::make_unique<TRibbonSelectionFollower>([this] {
      QMetaObject::invokeMethod(this, [this] {
        if (!closing_) UpdateRibbonState(3, true);
      }, Qt::QueuedConnection);
    });
  view->Window().AddObserver(selectionFollower_.get());
  followedDiagram_ = view;
}

void TKyMainWindow::SaveViewOfActiveOneline() {
  auto* form = dynamic_cast<TKyForm*>(ActiveOneline());
  if (!form) return;
  if (!form->SavedViews) form->SavedViews = std::make_shared<TSaveViewList>();
  std::vector<std::string> setNames;
  const TNWinOptionsList& sets = KyDisplayOptionSets();
  for (int i = 0; i < sets.Count(); ++i) setNames.push_back(sets.GetItem(i)->Name);
  std::vector<std::string> hidden;
  for (const TKyLayerEntry& layer : LayerDropDownEntries(*form))
    if (!layer.Shown) hidden.push_back(layer.Name);
  const std::unique_ptr<ISavedViewWindow> view = MakeSavedViewWindow(*form);
  TSaveViewForm dialog(this, *view, *form->SavedViews, false, std::move(setNames), std::move(hidden));
  dialog.SetDisplayWindow(form);
  dialog.exec();
  // The views travel with the diagram's file: a changed list is saved with it.
  if (dialog.ViewsChanged()) form->Modified = true;
}

void TKyMainWindow::FillLayersDropDown() {
  QMenu* menu = commands_->Menu(kLayersDropDown);
  if (!menu) return;
  menu->clear();
  for (QAction* item : popupBarItems_) delete item;
  popupBarItems_.clear();
  TNWin* window = ActiveOneline();
  if (!window) return;
  auto* define = new QAction(QString::fromStdU16String(GetBmcText("MainForm", "KYS_Cap_DefineLayers")), this);
  if (QAction* layersButton = Command("dxBarBtnScreenLayers")) {
    define->setIcon(layersButton->icon());
    connect(define, &QAction::triggered, layersButton, &QAction::trigger);
  }
  popupBarItems_.push_back(define);
  menu->addAction(define);
  menu->addSeparator();
  for (const TKyLayerEntry& entry : LayerDropDownEntries(*window)) {
    auto* item = new QAction(QString::fromStdString(entry.Name), this);
    item->setCheckable(true);
    item->setChecked(entry.Shown);
    item->setEnabled(entry.Enabled);
    connect(item, &QAction::triggered, this, [this, name = entry.Name] {
      if (TNWin* active = ActiveOneline()) ToggleLayerShown(*active, name);
    });
    popupBarItems_.push_back(item);
    menu->addAction(item);
  }
}

}  // namespace ky
