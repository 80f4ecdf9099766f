// The block-diagram window (see TSBlockDiagram.h).
#include "stability/forms/TSBlockDiagram.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/StringClass.h"
#include "stability/records/TSGenericObject.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

TfrmTSBlockDiagram::TOpener& BlockDiagramOpener() {
  static TfrmTSBlockDiagram::TOpener opener;
  return opener;
}

std::string& BlockDiagramDocumentFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

TfrmTSBlockDiagram::TOpener TfrmTSBlockDiagram::SetOpener(TOpener opener) {
  TOpener previous = std::move(BlockDiagramOpener());
  BlockDiagramOpener() = std::move(opener);
  return previous;
}

std::string TfrmTSBlockDiagram::SetDocumentFolder(std::string folder) {
  std::string previous = std::move(BlockDiagramDocumentFolder());
  BlockDiagramDocumentFolder() = std::move(folder);
  return previous;
}

std::string TfrmTSBlockDiagram::DocumentPath() {
  const std::string& folder = BlockDiagramDocumentFolder();
  const QDir place(folder.empty() ? QCoreApplication::applicationDirPath() : Q(folder));
  return place.filePath(QStringLiteral("Block Diagrams.pdf")).toStdString();
}

QUrl TfrmTSBlockDiagram::DocumentUrl(const std::string& destination) {
  QUrl url = QUrl::fromLocalFile(Q(DocumentPath()));
  url.setFragment(QStringLiteral("nameddest=") + Q(destination));
  return url;
}

TfrmTSBlockDiagram::TfrmTSBlockDiagram(QWidget* owner) : QWidget(owner, Qt::Window), owner_(owner) {
  setObjectName(QStringLiteral("frmTSBlockDiagram"));
  setWindowTitle(QStringLiteral("Block Diagram"));
  auto* layout = new QVBoxLayout(this);
  auto* toolbar = new QToolBar(this);
  open_ = toolbar->addAction(QStringLiteral("Open in Document Viewer"), this, [this] { OpenInViewer(); });
  open_->setObjectName(QStringLiteral("actionOpenInViewer"));
  open_->setToolTip(QStringLiteral("Open the block diagram document at this model's page"));
  layout->addWidget(toolbar);
  model_ = new QLabel(this);
  model_->setObjectName(QStringLiteral("labelModel"));
  QFont bold = model_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  model_->setFont(bold);
  layout->addWidget(model_);
  document_ = new QLabel(this);
  document_->setObjectName(QStringLiteral("labelDocument"));
  document_->setWordWrap(true);
  document_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(document_);
  layout->addStretch(1);
  resize(420, 300);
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
  if (owner != nullptr) window->move(owner->mapToGlobal(QPoint(500, 0)));
  window->LoadDocument();
  return window;
}

void TfrmTSBlockDiagram::LoadDocument() {
  documentFound_ = QFileInfo::exists(Q(DocumentPath()));
  document_->setText(QStringLiteral("Document: ") + Q(DocumentPath()));
  open_->setEnabled(documentFound_);
  if (!documentFound_)
    KyMessageDlg(UTF8ToWide("Cannot find the block diagram file: " + DocumentPath()), KyDlgError, KyBtnOK, 0,
                 KyResultOK, false);
}

bool TfrmTSBlockDiagram::ShowModel(const std::string& modelTypeName) {
  if (!documentFound_) return false;
  destination_ = AsciiUpperText(modelTypeName);
  model_->setText(Q(modelTypeName));
  document_->setText(QStringLiteral("Document: ") + Q(DocumentPath()) + QStringLiteral("\nPage: ") + Q(destination_));
  return true;
}

bool TfrmTSBlockDiagram::OpenInViewer() const {
  if (!documentFound_ || destination_.empty()) return false;
  const QUrl url = DocumentUrl(destination_);
  if (const TOpener& opener = BlockDiagramOpener()) return opener(url);
  return QDesktopServices::openUrl(url);
}

void TfrmTSBlockDiagram::PlaceBesideOwner() {
  if (!owner_) return;
  QWidget* host = owner_->window();
  ownerTop_ = host->y();
  ownerLeft_ = host->x();
  ownerHeight_ = host->height();
  ownerWidth_ = host->width();
  move(ownerLeft_ + ownerWidth_, ownerTop_);
  resize(width(), ownerHeight_);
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
  move(left, top);
  resize(width(), h);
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
    window_->show();
    button_->setText(QStringLiteral("Hide Block Diagram"));
  }
}

void TTSModelBlockDiagramButton::Free() {
  if (!window_) return;
  window_->ClosedCallback = nullptr;
  delete window_.data();
  window_ = nullptr;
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
