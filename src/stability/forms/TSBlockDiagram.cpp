// The block-diagram window (see TSBlockDiagram.h).
#include "stability/forms/TSBlockDiagram.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "stability/records/TSGenericObject.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

namespace {

TfrmTSBlockDiagram::TOpener& BlockDiagramOpener() {
  static TfrmTSBlockDiagram::TOpener opener;
  return opener;
}

std::string& BlockDiagramFolder() {
  static std::string folder;
  return folder;
}

QDir BlockDiagramDir() {
  return QDir(BlockDiagramFolder().empty() ? QCoreApplication::applicationDirPath() : Q(BlockDiagramFolder()));
}

}  // namespace

TfrmTSBlockDiagram::TOpener TfrmTSBlockDiagram::SetOpener(TOpener opener) {
  TOpener previous = std::move(BlockDiagramOpener());
  BlockDiagramOpener() = std::move(opener);
  return previous;
}

std::string TfrmTSBlockDiagram::SetDocumentFolder(std::string folder) {
  std::string previous = std::move(BlockDiagramFolder());
  BlockDiagramFolder() = std::move(folder);
  return previous;
}

std::string TfrmTSBlockDiagram::DocumentPath() {
  return BlockDiagramDir().filePath(QStringLiteral("Block Diagrams.pdf")).toStdString();
}

std::string TfrmTSBlockDiagram::CopyPath() {
  return BlockDiagramDir().filePath(QStringLiteral("Block Diagrams_Copy.pdf")).toStdString();
}

QUrl TfrmTSBlockDiagram::DocumentUrl(const std::string& destination) {
  QUrl url = QUrl::fromLocalFile(Q(DocumentPath()));
  url.setFragment(QStringLiteral("nameddest=") + Q(destination));
  return url;
}

// A tool window of its owner: it stays in front of the owner's windows (the host dialog, the
// main window) when they are clicked or a dialog of theirs closes.
TfrmTSBlockDiagram::TfrmTSBlockDiagram(QWidget* owner) : QWidget(owner, Qt::Tool), owner_(owner) {
  setObjectName(QStringLiteral("frmTSBlockDiagram"));
  setWindowTitle(QStringLiteral("Block Diagram"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolbar = new QToolBar(this);
  previous_ = toolbar->addAction(QStringLiteral("Previous Page"), this, [this] { GoToPage(shownPage_ - 1); });
  previous_->setObjectName(QStringLiteral("actionPreviousPage"));
  next_ = toolbar->addAction(QStringLiteral("Next Page"), this, [this] { GoToPage(shownPage_ + 1); });
  next_->setObjectName(QStringLiteral("actionNextPage"));
  toolbar->addSeparator();
  QAction* fit = toolbar->addAction(QStringLiteral("Fit Page"), this, [this] { view_->setZoomMode(QPdfView::ZoomMode::FitInView); });
  fit->setObjectName(QStringLiteral("actionFitPage"));
  QAction* width = toolbar->addAction(QStringLiteral("Fit Width"), this, [this] { view_->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
  width->setObjectName(QStringLiteral("actionFitWidth"));
  toolbar->addSeparator();
  open_ = toolbar->addAction(QStringLiteral("Open in Document Viewer"), this, [this] { OpenInViewer(); });
  open_->setObjectName(QStringLiteral("actionOpenInViewer"));
  open_->setToolTip(QStringLiteral("Open the block diagram document at this model's page"));
  layout->addWidget(toolbar);
  noPage_ = new QLabel(this);
  noPage_->setObjectName(QStringLiteral("labelNoPage"));
  noPage_->setWordWrap(true);
  noPage_->setMargin(8);
  noPage_->hide();
  layout->addWidget(noPage_);
  pdf_ = new QPdfDocument(this);
  bookmarks_ = new QPdfBookmarkModel(this);
  view_ = new QPdfView(this);
  view_->setObjectName(QStringLiteral("viewBlockDiagram"));
  view_->setPageMode(QPdfView::PageMode::SinglePage);
  view_->setZoomMode(QPdfView::ZoomMode::FitInView);
  layout->addWidget(view_, 1);
  resize(640, 480);
}

TfrmTSBlockDiagram::~TfrmTSBlockDiagram() {
  if (ClosedCallback) ClosedCallback();
}

TfrmTSBlockDiagram* TfrmTSBlockDiagram::CreateBesideOwner(QWidget* owner) {
  auto* window = new TfrmTSBlockDiagram(owner);
  window->hide();
  window->PlaceBesideOwner();
  window->LoadDocument();
  return window;
}

TfrmTSBlockDiagram* TfrmTSBlockDiagram::CreateAtOffset(QWidget* owner) {
  auto* window = new TfrmTSBlockDiagram(owner);
  window->hide();
  if (owner != nullptr) window->PlaceInView(QRect(owner->mapToGlobal(QPoint(500, 0)), window->frameGeometry().size()));
  window->LoadDocument();
  return window;
}

void TfrmTSBlockDiagram::LoadDocument() {
  const std::string document = DocumentPath();
  documentFound_ = QFileInfo::exists(Q(document));
  open_->setEnabled(documentFound_);
  if (!documentFound_) {
    KyMessageDlg(UTF8ToWide("Cannot find the block diagram file: " + document), KyDlgError, KyBtnOK, 0, KyResultOK,
                 false);
    return;
  }
  // A fresh copy is loaded and removed at once (the view keeps it open); where no copy can be
  // made beside the document, the document itself is read.
  const std::string copy = CopyPath();
  std::string error;
  const bool copied = CopyFileSafely(document, copy, error);
  QPdfDocument::Error loaded = pdf_->load(Q(copied ? copy : document));
  if (copied) QFile::remove(Q(copy));
  // Another program's window may have taken the copy away before it was read.
  if (copied && loaded != QPdfDocument::Error::None) loaded = pdf_->load(Q(document));
  if (loaded != QPdfDocument::Error::None) {
    documentFound_ = false;
    open_->setEnabled(false);
    KyMessageDlg(UTF8ToWide("Cannot read the block diagram file: " + document), KyDlgError, KyBtnOK, 0, KyResultOK,
                 false);
    return;
  }
  bookmarks_->setDocument(pdf_);
  view_->setDocument(pdf_);
}

int TfrmTSBlockDiagram::PageOf(const std::string& destination) const {
  if (!documentFound_) return -1;
  const QString name = Q(destination);
  for (int row = 0; row < bookmarks_->rowCount(); ++row) {
    const QModelIndex index = bookmarks_->index(row, 0);
    if (bookmarks_->data(index, static_cast<int>(QPdfBookmarkModel::Role::Title)).toString() == name)
      return bookmarks_->data(index, static_cast<int>(QPdfBookmarkModel::Role::Page)).toInt();
  }
  return -1;
}

int TfrmTSBlockDiagram::ShownPage() const { return shownPage_; }

void TfrmTSBlockDiagram::GoToPage(int page) {
  if (!documentFound_ || page < 0 || page >= pdf_->pageCount()) return;
  shownPage_ = page;
  view_->pageNavigator()->jump(page, QPointF(), 0);
  previous_->setEnabled(page > 0);
  next_->setEnabled(page + 1 < pdf_->pageCount());
}

bool TfrmTSBlockDiagram::ShowModel(const std::string& modelTypeName) {
  if (!documentFound_) return false;
  destination_ = AsciiUpperText(modelTypeName);
  const int page = PageOf(destination_);
  if (page < 0) {
    shownPage_ = -1;
    noPage_->setText(Q("The block diagram document has no page for " + modelTypeName + "."));
    noPage_->show();
    view_->hide();
    return true;
  }
  noPage_->hide();
  view_->show();
  GoToPage(page);
  return true;
}

bool TfrmTSBlockDiagram::OpenInViewer() const {
  if (!documentFound_ || destination_.empty()) return false;
  const QUrl url = DocumentUrl(destination_);
  if (const TOpener& opener = BlockDiagramOpener()) return opener(url);
  return QDesktopServices::openUrl(url);
}

namespace {

// The place a window of the size wants, moved and cut to the screen's free area: past the
// right edge it goes to the left of Beside (the host) where there is room, else against the
// screen's right edge.
QRect InView(QRect wanted, const QRect& beside, const QRect& screen) {
  if (screen.isEmpty()) return wanted;
  wanted.setWidth(std::min(wanted.width(), screen.width()));
  wanted.setHeight(std::min(wanted.height(), screen.height()));
  if (wanted.right() > screen.right()) {
    const int left = beside.left() - wanted.width();
    wanted.moveLeft(left >= screen.left() ? left : screen.right() + 1 - wanted.width());
  }
  if (wanted.left() < screen.left()) wanted.moveLeft(screen.left());
  if (wanted.bottom() > screen.bottom()) wanted.moveBottom(screen.bottom());
  if (wanted.top() < screen.top()) wanted.moveTop(screen.top());
  return wanted;
}

// Windows of their own open below the main window's ribbon.
QRect FreeAreaOf(const QWidget& widget) { return KyWindowWorkArea(widget); }

// The host's buttons on the screen, which the window leaves clear.
std::vector<QRect> ButtonsOf(const QWidget& host) {
  std::vector<QRect> buttons;
  for (const QAbstractButton* button : host.findChildren<QAbstractButton*>())
    if (button->isVisible() && button->window() == &host &&
        (qobject_cast<const QPushButton*>(button) || qobject_cast<const QToolButton*>(button)))
      buttons.emplace_back(button->mapToGlobal(QPoint(0, 0)), button->size());
  return buttons;
}

// The largest rectangle against the area's right or left edge, as wide and tall as wanted at
// most and the least at least, that covers none of the buttons; near the top asked for. Empty
// when there is none.
QRect ClearOfButtons(const QRect& area, QSize wanted, QSize least, const std::vector<QRect>& buttons, int top) {
  std::vector<int> widths{wanted.width()};
  for (const QRect& b : buttons) widths.insert(widths.end(), {area.right() - b.right(), b.left() - area.left()});
  QRect best;
  for (const bool right : {true, false})
    for (int width : widths) {
      width = std::min(width, wanted.width());
      if (width < least.width()) continue;
      const QRect column = right ? QRect(area.right() + 1 - width, area.top(), width, area.height())
                                 : QRect(area.left(), area.top(), width, area.height());
      // The free stretches of the column between the buttons in it.
      std::vector<std::pair<int, int>> taken;
      for (const QRect& b : buttons)
        if (b.left() <= column.right() && b.right() >= column.left()) taken.emplace_back(b.top(), b.bottom());
      std::sort(taken.begin(), taken.end());
      int from = column.top();
      taken.emplace_back(column.bottom() + 1, column.bottom() + 1);
      for (const auto& [start, end] : taken) {
        const int room = std::min(start, column.bottom() + 1) - from;
        const int height = std::min(room, wanted.height());
        if (height >= least.height()) {
          const int y = std::clamp(top, from, from + room - height);
          const QRect candidate(column.left(), y, width, height);
          if (best.isEmpty() || candidate.width() * candidate.height() > best.width() * best.height()) best = candidate;
        }
        from = std::max(from, end + 1);
      }
    }
  return best;
}

}  // namespace

void TfrmTSBlockDiagram::PlaceBesideOwner() {
  if (!owner_) return;
  QWidget* host = owner_->window();
  ownerTop_ = host->y();
  ownerLeft_ = host->x();
  ownerHeight_ = host->height();
  ownerWidth_ = host->width();
  // The host's height for the window's own, its frame beside the host's frame.
  const QRect hostFrame = host->frameGeometry();
  const int frameHeight = frameGeometry().height() - geometry().height();
  PlaceInView(QRect(hostFrame.right() + 1, hostFrame.top(), frameGeometry().width(), host->height() + frameHeight));
}

void TfrmTSBlockDiagram::PlaceInView(const QRect& wanted) {
  const QRect host = owner_ ? owner_->window()->frameGeometry() : QRect();
  // The frame around the window (none before it first shows) takes its part of the screen.
  const QSize frame = frameGeometry().size() - geometry().size();
  const QRect area = FreeAreaOf(owner_ ? *owner_->window() : *this);
  QRect placed = InView(wanted, host, area);
  // Where there is no room beside the host, the window stands over it clear of its buttons
  // (its OK, Cancel and Print, its pages' Insert and Delete), narrower or lower where it must.
  if (owner_) {
    const std::vector<QRect> buttons = ButtonsOf(*owner_->window());
    if (std::any_of(buttons.begin(), buttons.end(), [&](const QRect& b) { return placed.intersects(b); })) {
      const QRect clear = ClearOfButtons(area, placed.size(), QSize(320, 240) + frame, buttons, placed.top());
      if (!clear.isEmpty()) placed = clear;
    }
  }
  move(placed.topLeft());
  resize(placed.size() - frame);
}

void TfrmTSBlockDiagram::FollowOwner() {
  if (!owner_) return;
  QWidget* host = owner_->window();
  int top = y(), left = x(), h = height();
  top += host->y() - ownerTop_;
  ownerTop_ = host->y();
  left += host->x() - ownerLeft_;
  ownerLeft_ = host->x();
  h += host->height() - ownerHeight_;
  ownerHeight_ = host->height();
  left += host->width() - ownerWidth_;
  ownerWidth_ = host->width();
  PlaceInView(QRect(QPoint(left, top), QSize(width(), h) + (frameGeometry().size() - geometry().size())));
}

void TfrmTSBlockDiagram::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Its frame is known once it shows: the whole window stays on the screen.
  PlaceInView(frameGeometry());
}

void TfrmTSBlockDiagram::closeEvent(QCloseEvent* event) {
  if (ClosedCallback) ClosedCallback();
  event->accept();  // hidden, kept until its page lets it go
}

// ---- the model pages' button and fields ----

void TTSModelBlockDiagramButton::Toggle(QWidget* owner, const TTSGenericObject* model) {
  if (!window_) {
    window_ = TfrmTSBlockDiagram::CreateBesideOwner(owner);
    window_->ClosedCallback = [this] { button_->setText(QStringLiteral("Show Block Diagram")); };
    Show(model);
  } else if (window_->isVisible()) {
    window_->hide();
    button_->setText(QStringLiteral("Show Block Diagram"));
  } else {
    Show(model);
  }
}

void TTSModelBlockDiagramButton::Show(const TTSGenericObject* model) {
  if (!window_) return;
  if (!model) {
    KyMessageDlg(u"No model is inserted", KyDlgError, KyBtnOK, 0, KyResultOK, false);
    Free();
    button_->setText(QStringLiteral("Show Block Diagram"));
    return;
  }
  const std::string name = model->ModelClass().objectName();
  if (window_->ShowModel(name)) {
    window_->setWindowTitle(Q("Block Diagram: " + name));
    // A hidden window comes back beside its host, wherever the host went meanwhile.
    if (!window_->isVisible()) window_->PlaceBesideOwner();
    window_->show();
    button_->setText(QStringLiteral("Hide Block Diagram"));
  }
}

void TTSModelBlockDiagramButton::Free() {
  if (!window_) return;
  window_->ClosedCallback = nullptr;
  delete window_.data();
  window_ = nullptr;
  // The button offers the window again (a page change, a delete let it go).
  if (button_) button_->setText(QStringLiteral("Show Block Diagram"));
}

void LayoutModelParameterFields(const std::vector<QWidget*>& edits, const std::vector<QWidget*>& labels,
                                int labelWidth, int editWidth, int gap, QScrollArea& scroll, QWidget& panel) {
  const int count = static_cast<int>(edits.size());
  const int editHeight = std::max(22, edits.empty() ? 22 : edits.front()->sizeHint().height());
  const int pitch = labelWidth + editWidth + gap;
  const int rowPitch = editHeight + 3;
  const int rows = std::max(1, (scroll.viewport()->height() - 8) / rowPitch);
  for (int i = 0; i < count; ++i) {
    const int left = (i / rows) * pitch + 8;
    const int top = (i % rows) * rowPitch + 3;
    edits[static_cast<std::size_t>(i)]->setGeometry(left + labelWidth + 2, top, editWidth, editHeight);
    labels[static_cast<std::size_t>(i)]->setGeometry(left, top, labelWidth, editHeight);
    edits[static_cast<std::size_t>(i)]->setVisible(true);
    labels[static_cast<std::size_t>(i)]->setVisible(true);
  }
  const int usedColumns = count == 0 ? 0 : (count - 1) / rows + 1;
  panel.resize(std::max(usedColumns * pitch + 16, 10), std::max(std::min(count, rows) * rowPitch + 8, 10));
}

}  // namespace ky
