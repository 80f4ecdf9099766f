/*
 * Keeps one log list box filling the window and mirrors the window's placement into the shared
 * LogWindowSettings. The constructor has CreateLogBox build the box only on request, passes it to
 * SetLogBox and then applies the shared font, which does nothing without a box. Move and resize
 * events store the new geometry when StoresSharedPlacement allows it, and an accepted close writes
 * the box's waiting lines before the signal goes out.
 */
#include "ui/forms/CircularListForm.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "ui/CircularListBoxGeneric.h"
#include "ui/forms/CircularListBox.h"

namespace ky {

TCircularListForm::TCircularListForm(QWidget* owner, bool createLogBox, bool notifyMainOnClose)
    : TRootDialogNonKyForm(owner, Qt::Dialog | Qt::WindowSystemMenuHint |
                                      Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      NotifyMainOnClose(notifyMainOnClose) {
  // The log windows keep their own placement (LogWindowSettings), not their class's.
  DoNotSavePlacement = true;
  KeepOwnFont = true;  // the log shows the log font
  setWindowTitle(QStringLiteral("Message Log"));
  resize(262, 116);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (createLogBox) {
    // A virtual call in a constructor runs this class's CreateLogBox, not an override in a derived
    // window, so a window with its own box must install it itself.
    SetLogBox(CreateLogBox());
    ApplySharedLogFont();
  }
  BaseCaption = windowTitle().toStdU16String();
}

TCircularListForm::~TCircularListForm() = default;  // the box goes with the window

TCircularListBox* TCircularListForm::CreateLogBox() { return new TCircularListBox(true, this); }

TCircularListBox* TCircularListForm::SetLogBox(TCircularListBox* box) {
  TCircularListBox* previous = TakeLogBox();
  logBox_ = box;
  if (box != nullptr) {
    box->setParent(this);
    layout()->addWidget(box);
    // Qt hides a widget whose parent changes, so the box has to be shown again.
    box->show();
  }
  return previous;
}

TCircularListBox* TCircularListForm::TakeLogBox() {
  TCircularListBox* box = logBox_;
  logBox_ = nullptr;
  if (box != nullptr) {
    layout()->removeWidget(box);
    // Without a parent the box is no longer deleted with the window; the caller now owns it.
    box->setParent(nullptr);
  }
  return box;
}

void TCircularListForm::ApplySharedLogFont() {
  if (logBox_ == nullptr) return;
  const TLogWindowSettings& shared = LogWindowSettings();
  logBox_->SetLogFont(shared.LogFontSize, shared.LogFontName, shared.LogFontColor,
                      shared.LogFontBold, shared.LogFontItalic);
  logBox_->UpdateRowHeight();
}

void TCircularListForm::SetPlacement(int top, int left, int height, int width) {
  // Takes the area without the window frame, the same measure the move and resize events store, so
  // a saved placement comes back without drifting.
  setGeometry(left, top, width, height);
}

bool TCircularListForm::StoresSharedPlacement() const {
  // Geometry set before the window shows, such as the constructor's 262 by 116, must not overwrite
  // the stored placement.
  if (!isVisible()) return false;
  QWidget* owner = parentWidget();
  return owner == nullptr || owner == KyMainWindow();
}

void TCircularListForm::moveEvent(QMoveEvent* event) {
  TRootDialogNonKyForm::moveEvent(event);
  if (!StoresSharedPlacement()) return;
  LogWindowSettings().LogWindowTop = geometry().top();
  LogWindowSettings().LogWindowLeft = geometry().left();
}

void TCircularListForm::resizeEvent(QResizeEvent* event) {
  TRootDialogNonKyForm::resizeEvent(event);
  if (!StoresSharedPlacement()) return;
  LogWindowSettings().LogWindowHeight = geometry().height();
  LogWindowSettings().LogWindowWidth = geometry().width();
}

void TCircularListForm::closeEvent(QCloseEvent* event) {
  TRootDialogNonKyForm::closeEvent(event);
  // A refused close leaves the window in use, so nothing is saved or signalled.
  if (!event->isAccepted()) return;
  // Lines waiting for the log file are written when the log closes.
  if (logBox_ != nullptr) logBox_->Log().SaveUnsaved();
  if (NotifyMainOnClose) emit MainNotifiedOfClose();
}

}  // namespace ky
