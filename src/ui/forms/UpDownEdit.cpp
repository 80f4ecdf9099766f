#include "ui/forms/UpDownEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/forms/KyEdit.h"

namespace ky {

// ---- TKyUpDownButtons ----

TKyUpDownButtons::TKyUpDownButtons(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto makeButton = [this, layout](Qt::ArrowType arrow, int delta) {
    auto* b = new QToolButton(this);
    b->setArrowType(arrow);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(b, &QToolButton::clicked, this, [this, delta] { emit Step(delta); });
    layout->addWidget(b);
    return b;
  };
  up_ = makeButton(Qt::UpArrow, +1);
  down_ = makeButton(Qt::DownArrow, -1);
  setFixedWidth(16);
}

// ---- TKyUpDownEditFrame ----

TKyUpDownEditFrame::TKyUpDownEditFrame(QWidget* parent)
    : QWidget(parent), memText_(new TKyEdit(this)), buttons_(new TKyUpDownButtons(this)) {
  memText_->setObjectName("memText");
  memText_->SetAlignment(TKyEdit::TAlignment::taRightJustify);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 1, 0, 0);
  layout->setSpacing(0);
  PlaceChildren();
  setMinimumHeight(22);
  resize(115, 22);
  setFocusProxy(memText_);
}

void TKyUpDownEditFrame::Wire() {
  connect(buttons_, &TKyUpDownButtons::Step, this, [this](int delta) { CoreSpinStep(delta); });
  connect(memText_, &TKyEdit::Change, this, &TKyUpDownEditFrame::Change);
  memText_->installEventFilter(this);
  SyncButtons();
}

void TKyUpDownEditFrame::Unwire() {
  memText_->removeEventFilter(this);
  disconnect(buttons_, nullptr, this, nullptr);
}

void TKyUpDownEditFrame::PlaceChildren() {
  auto* layout = static_cast<QHBoxLayout*>(this->layout());
  layout->removeWidget(memText_);
  layout->removeWidget(buttons_);
  if (alignButton_ == TAlignButton::udLeft) {
    layout->addWidget(buttons_);
    layout->addWidget(memText_, 1);
  } else {
    layout->addWidget(memText_, 1);
    layout->addWidget(buttons_);
  }
}

void TKyUpDownEditFrame::SetAlignButton(TAlignButton align) {
  if (alignButton_ == align) return;
  alignButton_ = align;
  PlaceChildren();
}

void TKyUpDownEditFrame::SetPopupMenu(QMenu* menu) {
  popupMenu_ = menu;
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(memText_),
                     static_cast<QWidget*>(buttons_)}) {
    disconnect(w, &QWidget::customContextMenuRequested, this, nullptr);
    w->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    if (menu)
      connect(w, &QWidget::customContextMenuRequested, this,
              [this, w](const QPoint& pos) { ShowPopupMenu(w, pos); });
  }
}

void TKyUpDownEditFrame::ShowPopupMenu(QWidget* source, const QPoint& pos) {
  if (popupMenu_) popupMenu_->popup(source->mapToGlobal(pos));
}

bool TKyUpDownEditFrame::Focused() const {
  return hasFocus() || memText_->hasFocus() || buttons_->UpButton()->hasFocus() ||
         buttons_->DownButton()->hasFocus();
}

void TKyUpDownEditFrame::SetFocus() { memText_->setFocus(); }

void TKyUpDownEditFrame::SyncButtons() { buttons_->setEnabled(CoreButtonsEnabled()); }

void TKyUpDownEditFrame::AfterSpinClick(TUDBtnType button) {
  emit SpinClick(button);
  emit Click();
  SetFocus();
  QPointer<TKyEdit> edit = memText_;
  QTimer::singleShot(0, edit, [edit] {
    if (edit) edit->selectAll();
  });
}

bool TKyUpDownEditFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memText_) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
          if (CoreArrowKeyStep(key == Qt::Key_Up ? +1 : -1)) return true;
        }
        break;
      }
      case QEvent::FocusIn:
        emit Entered();
        break;
      case QEvent::FocusOut:
        CoreEditExit();
        emit Exited();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- TKyLongUpDownEdit ----

TKyLongUpDownEdit::TKyLongUpDownEdit(QWidget* parent)
    : TKyUpDownEditFrame(parent), core_(*memText()) {
  upDownButtons()->setObjectName("ludValue");
  core_.OnChanging = [this](auto&, bool& allow) { emit Changing(allow); };
  core_.OnChangingEx = [this](auto&, bool& allow, int32_t v, TUpDownDirection d) {
    emit ChangingEx(allow, v, d);
  };
  core_.OnSpinClick = [this](auto&, TUDBtnType b) { AfterSpinClick(b); };
  Wire();
}

TKyLongUpDownEdit::~TKyLongUpDownEdit() { Unwire(); }

void TKyLongUpDownEdit::SetReadOnly(bool readOnly) {
  core_.SetReadOnly(readOnly);
  SyncButtons();
}

void TKyLongUpDownEdit::SetEnabled(bool enabled) {
  core_.SetEnabled(enabled);
  SyncButtons();
}

// ---- TKyRealUpDownEdit ----

TKyRealUpDownEdit::TKyRealUpDownEdit(QWidget* parent)
    : TKyUpDownEditFrame(parent), core_(*memText()) {
  upDownButtons()->setObjectName("rudValue");
  core_.OnChanging = [this](auto&, bool& allow) { emit Changing(allow); };
  core_.OnChangingEx = [this](auto&, bool& allow, double v, TUpDownDirection d) {
    emit ChangingEx(allow, v, d);
  };
  core_.OnSpinClick = [this](auto&, TUDBtnType b) { AfterSpinClick(b); };
  Wire();
}

TKyRealUpDownEdit::~TKyRealUpDownEdit() { Unwire(); }

void TKyRealUpDownEdit::SetReadOnly(bool readOnly) {
  core_.SetReadOnly(readOnly);
  SyncButtons();
}

void TKyRealUpDownEdit::SetEnabled(bool enabled) {
  core_.SetEnabled(enabled);
  SyncButtons();
}

}  // namespace ky
