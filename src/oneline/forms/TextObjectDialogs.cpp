#include "oneline/forms/TextObjectDialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "oneline/DocumentLink.h"
#include "oneline/TextObject.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

TKyLongUpDownEdit* NewRotationBox(QWidget* parent) {
  auto* box = new TKyLongUpDownEdit(parent);
  box->setObjectName("seRotationAngle");
  box->SetMinValue(-32768);
  box->SetMaxValue(32767);
  box->SetIncrement(1);
  box->SetValue(0);
  return box;
}

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

}  // namespace

// ---- Text ----

TfrmTextdopt::TfrmTextdopt(QWidget* owner) : TRootDialogForm(owner) {
  setObjectName("frmTextdopt");
  setWindowTitle("Text Object Dialog");
  setMinimumSize(330, 150);
  resize(330, 150);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  eText = new QLineEdit(this);
  eText->setObjectName("eText");
  eText->setMinimumWidth(225);
  form->addRow("Enter the text", eText);
  seRotationAngle = NewRotationBox(this);
  form->addRow("Rotation Angle", seRotationAngle);
  layout->addLayout(form);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TfrmTextdopt::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  eText->setFocus();
}

void LoadTextDialog(TfrmTextdopt& dialog, const TTextObject& text) {
  dialog.eText->setText(QString::fromStdString(text.Text));
  dialog.seRotationAngle->SetValue(text.Rotation);
}

void SaveTextDialog(const TfrmTextdopt& dialog, TTextObject& text) {
  text.Text = dialog.eText->text().toStdString();
  text.SetRotation(static_cast<std::int16_t>(dialog.seRotationAngle->Value()));
}

bool EditTextObject(QWidget* owner, TTextObject& text) {
  if (RemotixServerMode.load()) return false;
  TfrmTextdopt dialog(owner);
  LoadTextDialog(dialog, text);
  if (dialog.exec() != QDialog::Accepted) return false;
  SaveTextDialog(dialog, text);
  return true;
}

// ---- Document link ----

TfrmHTMLLinkOptions::TfrmHTMLLinkOptions(QWidget* owner) : TRootDialogForm(owner) {
  setObjectName("frmHTMLLinkOptions");
  setWindowTitle("Document Link");
  setFixedHeight(252);
  resize(420, 252);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Enter the URL or file path and a display caption below.", this));
  auto* grid = new QGridLayout;
  txtURL = new QLineEdit(this);
  txtURL->setObjectName("txtURL");
  btnBrowse = new QPushButton("&Browse...", this);
  btnBrowse->setObjectName("btnBrowse");
  connect(btnBrowse, &QPushButton::clicked, this, &TfrmHTMLLinkOptions::BrowseClick);
  edParams = new QLineEdit(this);
  edParams->setObjectName("edParams");
  txtCaption = new QLineEdit(this);
  txtCaption->setObjectName("txtCaption");
  seRotationAngle = NewRotationBox(this);
  grid->addWidget(new QLabel("URL or Path", this), 0, 0);
  grid->addWidget(txtURL, 0, 1);
  grid->addWidget(btnBrowse, 0, 2);
  grid->addWidget(new QLabel("Parameters", this), 1, 0);
  grid->addWidget(edParams, 1, 1, 1, 2);
  auto* note = new QLabel("Note: Parameters are only used with executable files.", this);
  grid->addWidget(note, 2, 1, 1, 2);
  grid->addWidget(new QLabel("Caption", this), 3, 0);
  grid->addWidget(txtCaption, 3, 1, 1, 2);
  grid->addWidget(new QLabel("Rotation Angle", this), 4, 0);
  grid->addWidget(seRotationAngle, 4, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  buttons->setCenterButtons(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmHTMLLinkOptions::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setTabOrder(txtURL, btnBrowse);
}

void TfrmHTMLLinkOptions::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  txtURL->setFocus();
}

void TfrmHTMLLinkOptions::BrowseClick() {
  const QString file = QFileDialog::getOpenFileName(this);
  if (!file.isEmpty()) txtURL->setText(file);
}

void TfrmHTMLLinkOptions::accept() {
  if (txtCaption->text().trimmed().isEmpty()) {
    KyMessageDlg(GetMsgText("HTMLOpt", "KYS_Msg_Thecaptionmustnotbeempty"), KyDlgError, KyBtnOK, 0, 0, false);
    txtCaption->setFocus();
    return;
  }
  if (txtURL->text().trimmed().isEmpty()) {
    KyMessageDlg(GetMsgText("HTMLOpt", "KYS_Msg_Youmustenterafilepathorwebaddress"), KyDlgError, KyBtnOK, 0, 0,
                 false);
    txtURL->setFocus();
    return;
  }
  TRootDialogForm::accept();
}

void LoadLinkDialog(TfrmHTMLLinkOptions& dialog, const THTMLLinkObject& link) {
  dialog.txtURL->setText(QString::fromStdString(link.Target));
  dialog.edParams->setText(QString::fromStdString(link.Parameters));
  dialog.txtCaption->setText(QString::fromStdString(link.Text));
  dialog.seRotationAngle->SetValue(link.Rotation);
}

bool SaveLinkDialog(const TfrmHTMLLinkOptions& dialog, THTMLLinkObject& link) {
  const std::string target = Trimmed(dialog.txtURL->text());
  if (target.empty()) return false;
  link.Target = target;
  link.Parameters = Trimmed(dialog.edParams->text());
  link.Text = dialog.txtCaption->text().toStdString();
  link.SetRotation(static_cast<std::int16_t>(dialog.seRotationAngle->Value()));
  return true;
}

bool EditDocumentLink(QWidget* owner, THTMLLinkObject& link) {
  if (RemotixServerMode.load()) return false;
  TfrmHTMLLinkOptions dialog(owner);
  LoadLinkDialog(dialog, link);
  if (dialog.exec() != QDialog::Accepted) return false;
  return SaveLinkDialog(dialog, link);
}

}  // namespace ky
