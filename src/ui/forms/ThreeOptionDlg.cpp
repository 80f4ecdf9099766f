#include "ui/forms/ThreeOptionDlg.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/MessageSink.h"

namespace ky {

namespace {

void ApplyKind(QPushButton* button, int kind) {
  QStyle::StandardPixmap pixmap;
  switch (kind) {
    case KyBtnKindOK: pixmap = QStyle::SP_DialogOkButton; break;
    case KyBtnKindCancel: pixmap = QStyle::SP_DialogCancelButton; break;
    case KyBtnKindYes: pixmap = QStyle::SP_DialogYesButton; break;
    case KyBtnKindNo: pixmap = QStyle::SP_DialogNoButton; break;
    case KyBtnKindClose: pixmap = QStyle::SP_DialogCloseButton; break;
    case KyBtnKindAbort:
    case KyBtnKindRetry:
    case KyBtnKindIgnore:
    case KyBtnKindAll:
    default: return;  // no glyph of the platform, or a custom button
  }
  button->setIcon(button->style()->standardIcon(pixmap, nullptr, button));
}

}  // namespace

Tfrm3OptionDlg::Tfrm3OptionDlg(QWidget* owner, const QString& captionOne,
                               const QString& captionTwo, const QString& captionThree,
                               int kindOne, int kindTwo, int kindThree, bool showButtonTwo,
                               const QString& message, const QString& caption)
    : TRootDialogNonKyForm(owner) {
  setObjectName(QStringLiteral("frm3OptionDlg"));
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  memoMessage = new QPlainTextEdit(this);
  memoMessage->setObjectName(QStringLiteral("memoMessage"));
  memoMessage->setReadOnly(true);
  memoMessage->setFrameShape(QFrame::NoFrame);
  memoMessage->setFocusPolicy(Qt::NoFocus);
  memoMessage->setPlainText(message);
  layout->addWidget(memoMessage, 1);

  auto* panel = new QWidget(this);
  panel->setFixedHeight(41);
  btnOne = new QPushButton(panel);
  btnOne->setObjectName(QStringLiteral("btnOne"));
  btnOne->setGeometry(8, 8, 90, 25);
  btnTwo = new QPushButton(panel);
  btnTwo->setObjectName(QStringLiteral("btnTwo"));
  btnTwo->setGeometry(112, 8, 90, 25);
  btnThree = new QPushButton(panel);
  btnThree->setObjectName(QStringLiteral("btnThree"));
  btnThree->setGeometry(216, 8, 90, 25);
  layout->addWidget(panel);

  ApplyKind(btnOne, kindOne);
  if (showButtonTwo) {
    ApplyKind(btnTwo, kindTwo);
  } else {
    btnTwo->hide();
  }
  ApplyKind(btnThree, kindThree);
  btnOne->setText(captionOne);
  btnTwo->setText(captionTwo);
  btnThree->setText(captionThree);

  const auto choose = [this](int choice) {
    Choice = choice;
    accept();
  };
  connect(btnOne, &QPushButton::clicked, this, [choose] { choose(0); });
  connect(btnTwo, &QPushButton::clicked, this, [choose] { choose(1); });
  connect(btnThree, &QPushButton::clicked, this, [choose] { choose(2); });

  setFixedSize(314, 124);  // a fixed dialog frame as designed
}

bool Tfrm3OptionDlg::MayShow() { return !RemotixServerMode.load(); }

void Tfrm3OptionDlg::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  QFont font = memoMessage->font();
  font.setPointSize(10);
  memoMessage->setFont(font);
}

}  // namespace ky
