/*
 * Runs two tool windows beside a diagram: a palette whose names can be dragged onto it and a table
 * of its unlinked objects. Palette actions change the TObjectPalette first, then ShowLists
 * rebuilds the four lists from it. A drag passes its element through BeginDrag into the palette;
 * the event filter on the diagram's view turns the drop into world coordinates and calls Drop.
 * Both windows hold a plain pointer to a diagram they don't own: the palette clears it when told
 * of the closing, the table when UpdateCounts no longer finds the diagram among the open ones.
 */
#include "oneline/geography/forms/GeographyWindows.h"

#include <map>
#include <vector>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "grids/forms/FilterDialog.h"
#include "case/PowerSystem.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "oneline/WindowListeners.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/ScreenObject.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/geography/ObjectPalette.h"
#include "oneline/geography/UnlinkedObjects.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Marks a drag as coming from a palette. mouseMoveEvent sets this format and eventFilter tests for
// it, so both must use the same string.
constexpr const char* kPaletteMime = "application/x-korvanto-palette-element";

// Compares addresses without dereferencing the argument, so it may be asked about a window that
// has already been destroyed.
bool IsOpen(const TNWin* window) {
  for (const TNWin* open : OpenOnelineWindows())
    if (open == window) return true;
  return false;
}

// Registry of palettes keyed by the diagram's address. The QPointer turns null when its palette is
// destroyed, so a reader must expect an entry without a palette.
std::map<const TNWin*, QPointer<TfrmPaletteKyObject>>& Palettes() {
  static std::map<const TNWin*, QPointer<TfrmPaletteKyObject>> palettes;
  return palettes;
}

// A list whose left press on an item starts the drag of its element.
class TPaletteListWidget : public QListWidget {
 public:
  // The two flags are fixed per list: drags lets names be dragged out, fromNeighbors is handed on
  // to BeginDrag to tell which list the element came from.
  TPaletteListWidget(TfrmPaletteKyObject& palette, bool drags, bool fromNeighbors)
      : palette_(palette), drags_(drags), fromNeighbors_(fromNeighbors) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    QListWidget::mousePressEvent(event);
    // Remembered as the origin for the distance test and for finding the pressed item in
    // mouseMoveEvent.
    start_ = event->pos();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    QListWidget::mouseMoveEvent(event);
    if (!drags_ || !(event->buttons() & Qt::LeftButton)) return;
    // Keeps a slightly shaky click from becoming a drag. With Qt's default distance of 10, a move
    // by (6, 3) gives 9 and is ignored, while (6, 4) gives 10 and goes on.
    if ((event->pos() - start_).manhattanLength() < QApplication::startDragDistance()) return;
    // Looks under the press position, not the pointer, which may have reached a neighbouring row
    // by now. A press on empty space gives null and no drag.
    QListWidgetItem* item = itemAt(start_);
    if (!item) return;
    // Must precede exec: the drop is handled while exec is still running, and Drop takes the
    // element from the palette. The mime data carries just the name, as a marker.
    palette_.BeginDrag(static_cast<TKyObject*>(item->data(Qt::UserRole).value<void*>()), fromNeighbors_);
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kPaletteMime, item->text().toUtf8());
    drag->setMimeData(mime);
    // Blocks until the drag ends. A drop on the diagram calls ShowLists, which deletes the list
    // items, so item must not be used after this line.
    drag->exec(Qt::CopyAction);
  }

 private:
  TfrmPaletteKyObject& palette_;
  bool drags_;
  bool fromNeighbors_;
  QPoint start_;
};

// Gives the untranslated start of the window title; the constructor passes it through tr and
// appends the diagram's file name. A value outside the four kinds gives an empty text.
const char* PaletteCaption(TPaletteKind kind) {
  switch (kind) {
    case TPaletteKind::Bus: return "Bus Palette for ";
    case TPaletteKind::Substation: return "Substation Palette for ";
    case TPaletteKind::Area: return "Area Palette for ";
    case TPaletteKind::Zone: return "Zone Palette for ";
  }
  return "";
}

}  // namespace

// Builds the controls, then hooks the palette to its diagram: removal listener, event filter on
// the view, window listener and registry entry. The destructor undoes these, so a new registration
// here needs its counterpart there. The view may be null; the palette then works without taking
// drops.
TfrmPaletteKyObject::TfrmPaletteKyObject(QWidget* owner, TKyForm& window, QWidget* view, TPowerSystem& ps,
                                         TPaletteKind kind)
    : TRootDialogNonKyForm(owner, Qt::Tool),
      palette_(std::make_unique<TObjectPalette>(window, ps, kind)),
      view_(view),
      window_(&window) {
  setObjectName("TfrmPaletteKyObject");
  setWindowTitle(tr(PaletteCaption(kind)) + QString::fromStdU16String(window.FileName));
  // Closing the window also destroys it, which is what runs the destructor's unregistering.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(530, 150);
  setMinimumWidth(680);
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  filter_ = new QPushButton(tr("Define a Filter"));
  connect(filter_, &QPushButton::clicked, this, [this] { EditFilter(); });
  auto* options = new QPushButton(tr("Options >"));
  connect(options, &QPushButton::clicked, this, [this, options] {
    // -1 stands for no list, so PopupMenu hides the entry that acts on the displayed neighbours.
    PopupMenu(-1)->exec(options->mapToGlobal(QPoint(10, options->height())));
  });
  top->addWidget(filter_);
  top->addWidget(options);
  top->addStretch(1);
  outer->addLayout(top);
  auto* layout = new QHBoxLayout;
  outer->addLayout(layout, 1);
  // This order is the index used throughout the class: 0 displayed, 1 displayed neighbours, 2
  // undisplayed neighbours, 3 all undisplayed. ShowLists has its sources in the same order.
  const char* titles[] = {"Displayed", "Displayed Neighbors", "Undisplayed Neighbors", "All Undisplayed"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto* column = new QVBoxLayout;
    captions_[i] = new QLabel(tr(titles[i]));
    captions_[i]->setAutoFillBackground(true);
    column->addWidget(captions_[i]);
    // Lists 2 and 3 can be dragged from, as their elements are not on the diagram yet; list 2
    // alone reports its drags as coming from the neighbours.
    lists_[i] = new TPaletteListWidget(*this, i >= 2, i == 2);
    lists_[i]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lists_[i], &QListWidget::customContextMenuRequested, this, [this, i](const QPoint& at) {
      // A right click makes the item under the pointer current first, because the menu's first
      // action works on the current item of list 1.
      if (QListWidgetItem* item = lists_[i]->itemAt(at)) lists_[i]->setCurrentItem(item);
      PopupMenu(static_cast<int>(i))->exec(lists_[i]->viewport()->mapToGlobal(at));
    });
    lists_[i]->setToolTip(i == 0 ? tr("Click to select; double-click to pan") : i == 3 ? tr("Drag name onto oneline to place") : QString());
    column->addWidget(lists_[i], 1);
    layout->addLayout(column, 1);
  }
  connect(lists_[0], &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The element is read before ShowLists, which deletes the clicked item.
    palette_->SelectElement(static_cast<TKyObject*>(item->data(Qt::UserRole).value<void*>()));
    ShowLists();
  });
  connect(lists_[3], &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // Clearing the displayed selection makes ShowLists move the yellow caption from "Displayed" to
    // "All Undisplayed". The neighbours are then worked out for the undisplayed element.
    palette_->SelectedDisplayed = nullptr;
    palette_->SelectedUndisplayed = static_cast<TKyObject*>(item->data(Qt::UserRole).value<void*>());
    palette_->ShowNeighbors(palette_->SelectedUndisplayed);
    ShowLists();
  });
  // Both displayed lists pan on a double click. An element without a symbol gives null and the
  // diagram stays where it is.
  for (int i : {0, 1})
    connect(lists_[static_cast<std::size_t>(i)], &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
      TScreenObject* symbol = palette_->FirstSymbolOf(static_cast<TKyObject*>(item->data(Qt::UserRole).value<void*>()));
      if (symbol) PanToScreenObject(symbol);
    });
  // The diagram's symbols that go tell the palette; the diagram takes the drops.
  removalListener_ = AddOnelineObjectRemovedListener([this](TNWin& from, TScreenObject& object) {
    // The listener hears removals from other diagrams too; those don't concern this palette.
    if (&from != window_) return;
    palette_->ScreenObjectRemoved(object);
    ShowLists();
  });
  if (view_) {
    view_->setAcceptDrops(true);
    view_->installEventFilter(this);
  }
  AddOnelineWindowListener(this);
  Palettes()[&window] = this;
  // Refresh fills the palette's data and ShowLists copies it into the widgets, so they run in this
  // order.
  palette_->Refresh();
  ShowLists();
}

// Builds the menu on the first call and reuses it later; the Options button and the four lists
// share it. What differs by caller is the visibility set at the end, where fromList is a list
// index or -1.
QMenu* TfrmPaletteKyObject::PopupMenu(int fromList) {
  if (!menu_) {
    menu_ = new QMenu(this);
    makeCurrent_ = menu_->addAction(tr("Make Current Displayed ") + Q(palette_->ElementClass().objectName()));
    connect(makeCurrent_, &QAction::triggered, this, [this] {
      // Null when no neighbour is current, for instance after a right click on the empty part of a
      // freshly rebuilt list.
      QListWidgetItem* item = lists_[1]->currentItem();
      if (!item) return;
      palette_->SelectElement(static_cast<TKyObject*>(item->data(Qt::UserRole).value<void*>()));
      ShowLists();
    });
    connect(menu_->addAction(tr("Search For...")), &QAction::triggered, this, [this] { SearchFor(); });
    QAction* afterInsert = menu_->addAction(tr("Show Dialog After Insert"));
    afterInsert->setCheckable(true);
    // The state is set before toggled is connected, so showing the initial value doesn't write
    // back into the palette. The zoom entry below follows the same order.
    afterInsert->setChecked(palette_->ShowDialogAfterInsert);
    connect(afterInsert, &QAction::toggled, this, [this](bool on) { palette_->ShowDialogAfterInsert = on; });
    QAction* zoom = menu_->addAction(tr("Auto Zoom When Panning"));
    zoom->setCheckable(true);
    zoom->setChecked(palette_->AutoZoomWhenPanning);
    connect(zoom, &QAction::toggled, this, [this](bool on) { palette_->AutoZoomWhenPanning = on; });
    connect(menu_->addAction(tr("Export All Undisplayed List")), &QAction::triggered, this, [this] {
      const QString file = QFileDialog::getSaveFileName(this, tr("Export All Undisplayed List"), QString(),
                                                        tr("Text File (*.txt)"));
      // An empty name means the file dialog was cancelled.
      if (file.isEmpty()) return;
      std::string error;
      if (!ExportUndisplayed(file.toStdString(), error)) KyShowMessage(UTF8ToWide(error), false);
    });
    connect(menu_->addAction(tr("Refresh Status")), &QAction::triggered, this, [this] {
      palette_->Refresh();
      ShowLists();
    });
    menuSeparator_ = menu_->addSeparator();
  }
  // These two must be set on every call, as the shared menu still has the visibility of the
  // previous one.
  makeCurrent_->setVisible(fromList == 1);
  menuSeparator_->setVisible(fromList == 1);
  return menu_;
}

// The same lambda serves as the chooser's callback and handles the element after OK, so both ways
// select in the palette and rebuild the lists. It is set before Initialize, and since exec is
// modal the chooser can live on the stack.
void TfrmPaletteKyObject::SearchFor() {
  TfrmPaletteReturnObject chooser(this, *palette_);
  const auto choose = [this](TKyObject* element) {
    ChoosePaletteSearchEntry(*palette_, element);
    ShowLists();
  };
  chooser.SetCallback(choose);
  chooser.Initialize();
  if (chooser.exec() == QDialog::Accepted) choose(chooser.GetSelectedObject());
}

TfrmPaletteReturnObject::TfrmPaletteReturnObject(QWidget* owner, TObjectPalette& palette)
    : TfrmBaseReturnStringWithFilter(owner, &palette.Case(), &palette.ElementClass()), palette_(palette) {
  setWindowTitle(Q(GetBmcText("ChooseKyObject", "KYS_BMC_Choosea")) + Q(palette.ElementClass().objectName()));
}

// Puts displayed and undisplayed entries into the first list in the order PaletteSearchEntries
// gives them; the second list stays empty. The chooser's own filter and sort choice are applied
// there, not here.
void TfrmPaletteReturnObject::FillFirstList() {
  for (const TPaletteSearchEntry& entry : PaletteSearchEntries(palette_, ListFilter(), SortChoice() == 1))
    Model().FirstList().Add(UTF8ToWide(entry.Text), entry.Element);
}

// Keeps the pointer and makes no copy, so the filter object must outlive its use here; null
// removes the filter. Refresh has to run before ShowLists, or the widgets would show the elements
// of the old filter.
void TfrmPaletteKyObject::SetFilter(const TKyObject* filter) {
  palette_->Filter = filter;
  filter_->setText(filter ? tr("Modify the Filter") : tr("Define a Filter"));
  palette_->Refresh();
  ShowLists();
}

void TfrmPaletteKyObject::EditFilter() {
  const std::optional<TKyObject*> chosen =
      KyShowFilterDialog(this, palette_->ElementClass(), const_cast<TKyObject*>(palette_->Filter), &palette_->Case());
  // An empty optional leaves the filter alone, while an optional holding null clears it.
  if (chosen && *chosen != palette_->Filter) SetFilter(*chosen);
}

bool TfrmPaletteKyObject::ExportUndisplayed(const std::string& fileName, std::string& error) {
  return WriteFileSafely(fileName, PaletteUndisplayedText(*palette_), error);
}

// Undoes the constructor's registrations. The registry is searched by palette rather than by
// diagram, because window_ is already null when the diagram closed first; entries whose palette is
// gone are dropped on the way.
TfrmPaletteKyObject::~TfrmPaletteKyObject() {
  auto& palettes = Palettes();
  for (auto it = palettes.begin(); it != palettes.end();)
    it = it->second == this || !it->second ? palettes.erase(it) : std::next(it);
  RemoveOnelineObjectRemovedListener(removalListener_);
  RemoveOnelineWindowListener(this);
  if (view_) view_->removeEventFilter(this);
}

// Lets go of the diagram before closing. The widget may live on until Qt deletes it, and the null
// window_ makes Drop and eventFilter do nothing in that time. The null view_ keeps the destructor
// from touching the view.
void TfrmPaletteKyObject::OnelineWindowClosing(TNWin& window) {
  if (&window != window_) return;
  palette_->WindowClosing();
  window_ = nullptr;
  view_ = nullptr;
  close();
}

// Rebuilds the four lists and captions from the palette without recomputing them, so callers bring
// the palette up to date first. Existing list items are deleted, and pointers to them become
// invalid.
void TfrmPaletteKyObject::ShowLists() {
  const TPaletteList* sources[] = {&palette_->Displayed, &palette_->DisplayedNeighbors, &palette_->UndisplayedNeighbors,
                                   &palette_->AllUndisplayed};
  for (std::size_t i = 0; i < 4; ++i) {
    lists_[i]->clear();
    for (const TPaletteEntry& e : *sources[i]) {
      auto* item = new QListWidgetItem(Q(e.Text), lists_[i]);
      // The item carries the bare element pointer and doesn't own it. The handlers cast it back to
      // TKyObject*, so an element that goes away needs a Refresh and a rebuild.
      item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(e.Element)));
      // The displayed selection is highlighted in whichever list holds it, the undisplayed one
      // just in list 3.
      if (e.Element == palette_->SelectedDisplayed || (i == 3 && e.Element == palette_->SelectedUndisplayed))
        item->setSelected(true);
    }
  }
  captions_[0]->setText(tr("Displayed (%1)").arg(lists_[0]->count()));
  captions_[3]->setText(tr("All Undisplayed (%1)").arg(lists_[3]->count()));
  // Decides which outer caption is yellow. With no displayed selection and 5 undisplayed names it
  // is "All Undisplayed"; with no undisplayed names it falls back to "Displayed". The two
  // neighbour captions stay yellow either way.
  const bool displayedHighlighted = palette_->SelectedDisplayed != nullptr || palette_->AllUndisplayed.empty();
  for (std::size_t i = 0; i < 4; ++i) {
    QPalette p = captions_[i]->palette();
    const bool yellow = i == 1 || i == 2 || (i == 0 && displayedHighlighted) || (i == 3 && !displayedHighlighted);
    p.setColor(QPalette::Window, yellow ? QColor(Qt::yellow) : palette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, Qt::black);
    captions_[i]->setPalette(p);
  }
}

// Leaves the element in the palette for Drop to find; nothing is placed yet.
void TfrmPaletteKyObject::BeginDrag(TKyObject* element, bool fromNeighbors) {
  palette_->Dragged = element;
  palette_->DragFromNeighbors = fromNeighbors;
}

// Takes the element left by BeginDrag, so that call must come first. Returns null once the diagram
// has closed; otherwise the result of DropDragged, after a repaint request and a rebuild of the
// lists.
TScreenObject* TfrmPaletteKyObject::Drop(double x, double y) {
  if (!window_) return nullptr;
  TScreenObject* symbol = palette_->DropDragged(*window_, x, y, palette_->ShowDialogAfterInsert);
  window_->RequestRepaint();
  ShowLists();
  return symbol;
}

// Handles drags over the diagram's view. Returning true keeps an event from the view; false lets
// it through, so drags of another format and ordinary events reach the view as usual.
bool TfrmPaletteKyObject::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_ || !window_) return TRootDialogNonKyForm::eventFilter(watched, event);
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast fits both event types. Accepting
    // here is what allows the Drop event to follow.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (!drag->mimeData()->hasFormat(kPaletteMime)) return false;
    drag->acceptProposedAction();
    return true;
  }
  if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData()->hasFormat(kPaletteMime)) return false;
    const QPoint at = drop->position().toPoint();
    // The event gives view pixels, while Drop expects the diagram's world coordinates.
    Drop(window_->PixelToX(at.x()), window_->PixelToY(at.y()));
    drop->acceptProposedAction();
    return true;
  }
  return false;
}

// Null both when the diagram has no entry and when its palette has already been destroyed.
TfrmPaletteKyObject* PaletteOfWindow(const TNWin& window) {
  const auto it = Palettes().find(&window);
  return it == Palettes().end() ? nullptr : it->second.data();
}

void CloseObjectPalettes() {
  // Closes from a copy, so that a palette removing itself from the registry can't disturb the
  // loop. The QPointers also skip a palette destroyed by an earlier close.
  std::vector<QPointer<TfrmPaletteKyObject>> open;
  for (const auto& [window, palette] : Palettes())
    if (palette) open.push_back(palette);
  for (const QPointer<TfrmPaletteKyObject>& palette : open)
    if (palette) palette->close();
}

// Reuses an open palette of the same kind with its lists and filter; owner, view and ps then have
// no effect.
TfrmPaletteKyObject* ShowObjectPalette(QWidget* owner, TKyForm& window, QWidget* view, TPowerSystem& ps,
                                       TPaletteKind kind) {
  TfrmPaletteKyObject* palette = PaletteOfWindow(window);
  if (palette && palette->Palette().Kind() != kind) {
    // Deleted at once instead of closed, so its destructor has unregistered it before the new
    // palette registers for the same diagram.
    delete palette;
    palette = nullptr;
  }
  if (!palette) palette = new TfrmPaletteKyObject(owner, window, view, ps, kind);
  palette->show();
  palette->raise();
  return palette;
}

// ---------------------------------------------------------------------------------------

TUnlinkedDisplayObjectList::TUnlinkedDisplayObjectList(QWidget* owner, TNWin& window)
    : TRootDialogNonKyForm(owner), window_(&window) {
  setObjectName("TUnlinkedDisplayObjectList");
  setWindowTitle(tr("Unlinked Display Objects"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  top->addWidget(new QLabel(tr("Total Number of Unlinked Display Objects")), 0, 0);
  number_ = new QLabel;
  top->addWidget(number_, 0, 1);
  auto* deleteAll = new QPushButton(tr("Delete Unlinked Objects"));
  // The buttons pass true to ask first; calling code can pass false to delete without the
  // question.
  connect(deleteAll, &QPushButton::clicked, this, [this] { DeleteAll(true); });
  top->addWidget(deleteAll, 0, 2);
  labFiltered_ = new QLabel(tr("Unlinked Display Objects that meet Filter"));
  top->addWidget(labFiltered_, 1, 0);
  numberFiltered_ = new QLabel;
  top->addWidget(numberFiltered_, 1, 1);
  deleteFiltered_ = new QPushButton(tr("Delete Objects that Meet Filter"));
  connect(deleteFiltered_, &QPushButton::clicked, this, [this] { DeleteFiltered(true); });
  top->addWidget(deleteFiltered_, 1, 2);
  auto* filter = new QPushButton(tr("Filter..."));
  filter->setObjectName("btnUnlinkedFilter");
  connect(filter, &QPushButton::clicked, this, [this] {
    // Null once UpdateCounts has found the diagram closed; the filter dialog needs its case model.
    if (!window_) return;
    const std::optional<TKyObject*> chosen =
        KyShowFilterDialog(this, TScreenObject::StaticClass(), const_cast<TKyObject*>(filter_), window_->GetCaseModel());
    if (chosen) SetFilter(*chosen);
  });
  top->addWidget(filter, 0, 3);
  top->setColumnStretch(4, 1);
  layout->addLayout(top);
  grid_ = new QTableWidget;
  grid_->verticalHeader()->hide();
  layout->addWidget(grid_, 1);
  setMinimumSize(760, 320);
  UpdateCounts();
}

TUnlinkedDisplayObjectList::~TUnlinkedDisplayObjectList() = default;

// Counts again on each showing, since the diagram may have changed while the window was hidden.
void TUnlinkedDisplayObjectList::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  UpdateCounts();
}

// Holds the pointer without copying, so the filter must stay alive while it is set. Null shows all
// unlinked objects.
void TUnlinkedDisplayObjectList::SetFilter(const TKyObject* filter) {
  filter_ = filter;
  UpdateCounts();
}

// Rebuilds the table and both counts from the diagram's present state. Nothing here tells this
// window that its diagram closed, so the first step checks that and lets the rest show an empty
// table.
void TUnlinkedDisplayObjectList::UpdateCounts() {
  if (window_ && !IsOpen(window_)) window_ = nullptr;
  const TSGFieldList columns = UnlinkedObjectColumns();
  // clear also removes the header items, so the labels are set anew below.
  grid_->clear();
  grid_->setColumnCount(columns.Count());
  QStringList headers;
  for (const TSGFieldTypeBusLoc& f : columns) {
    headers << Q(std::string(KyFieldCapRec(f.FieldType).Caption));
  }
  grid_->setHorizontalHeaderLabels(headers);
  const std::vector<TScreenObject*> listed = window_ ? UnlinkedObjects(*window_, filter_) : std::vector<TScreenObject*>{};
  grid_->setRowCount(static_cast<int>(listed.size()));
  for (std::size_t r = 0; r < listed.size(); ++r) {
    int c = 0;
    for (const TSGFieldTypeBusLoc& f : columns)
      grid_->setItem(static_cast<int>(r), c++,
                     new QTableWidgetItem(Q(TrimCopy(listed[r]->SGGetField(f.FieldType, f.Location, 8, static_cast<std::uint8_t>(f.Decimals))))));
  }
  grid_->resizeColumnsToContents();
  // Counted without the filter. With 12 unlinked objects of which 5 meet the filter, this gives 12
  // and the table has 5 rows.
  const int total = window_ ? CountUnlinkedObjects(*window_, nullptr) : 0;
  number_->setText(Q(UnlinkedCountText(total)));
  numberFiltered_->setText(Q(UnlinkedCountText(static_cast<int>(listed.size()))));
  // Without a filter the two counts are the same, so the filtered row is hidden.
  for (QWidget* w : {static_cast<QWidget*>(labFiltered_), static_cast<QWidget*>(numberFiltered_),
                     static_cast<QWidget*>(deleteFiltered_)})
    w->setVisible(filter_ != nullptr);
}

// Common path of both delete commands. A null filter means all unlinked objects, which is also
// what a filtered call passes when no filter is set; its button is hidden in that state.
void TUnlinkedDisplayObjectList::Delete(bool filtered, bool ask) {
  if (!window_) return;
  const TKyObject* filter = filtered ? filter_ : nullptr;
  const int n = CountUnlinkedObjects(*window_, filter);
  const std::string key = filtered ? "KYS_Msg_ThisdisplayhasunlinkedobjectsthatmeetthefilterWoul"
                                   : "KYS_Msg_ThisdisplayhasunlinkedobjectsWouldyouliketopermane";
  // The message text comes in two parts, with the count placed between them.
  const std::u16string question = GetMsgText("LisUnLnk", key + ":1") + UTF8ToWide(UnlinkedCountText(n)) +
                                  GetMsgText("LisUnLnk", key + ":2");
  // With ask false the dialog is skipped entirely. Anything but Yes leaves the diagram unchanged.
  if (!ask || KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnCancel, 0, KyResultYes, false) == KyResultYes) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DeleteUnlinkedObjectsUndoable(*window_, filter);
    QApplication::restoreOverrideCursor();
  }
  // Runs after a refusal as well, so the numbers match the diagram in both cases.
  UpdateCounts();
}

void TUnlinkedDisplayObjectList::DeleteAll(bool ask) { Delete(false, ask); }
void TUnlinkedDisplayObjectList::DeleteFiltered(bool ask) { Delete(true, ask); }

}  // namespace ky
