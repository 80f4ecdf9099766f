#include "oneline/forms/DeleteConfirmDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "oneline/OnelineWindow.h"
#include "ui/forms/ThreeOptionDlg.h"

namespace ky {

namespace {

QString DeleteConfirmDialogText(const char* key) { return QString::fromStdU16String(GetBmcText("DeleteConfirm", key)); }

}  // namespace

TConfirm2::TConfirm2(QWidget* owner) : TRootDialogForm(owner) {
  setWindowTitle(DeleteConfirmDialogText("KYS_BMC_ConfirmDeleteCaption"));
  auto* layout = new QVBoxLayout(this);
  auto* reason = new QLabel(QString::fromStdU16String(GetMsgText("DeleteConfirm", "KYS_Msg_DeleteObjectsAndRecords")), this);
  reason->setWordWrap(true);
  layout->addWidget(reason);
  layout->addWidget(new QLabel(DeleteConfirmDialogText("KYS_BMC_SelectOneOption"), this));
  auto* box = new QDialogButtonBox(this);
  btnDeleteRecords = box->addButton(DeleteConfirmDialogText("KYS_BMC_DeleteObjectsAndRecords"), QDialogButtonBox::ActionRole);
  btnObjectsOnly = box->addButton(DeleteConfirmDialogText("KYS_BMC_DeleteObjectsOnly"), QDialogButtonBox::ActionRole);
  btnAlwaysObjectsOnly = box->addButton(DeleteConfirmDialogText("KYS_BMC_AlwaysDeleteObjectsOnly"), QDialogButtonBox::ActionRole);
  box->addButton(QDialogButtonBox::Cancel);
  box->addButton(QDialogButtonBox::Help);
  layout->addWidget(box);
  for (QPushButton* b : {btnDeleteRecords, btnAlwaysObjectsOnly}) b->setAutoDefault(false);
  btnObjectsOnly->setDefault(true);
  const auto answer = [this](int choice) {
    answer_ = choice;
    accept();
  };
  connect(btnDeleteRecords, &QPushButton::clicked, this, [answer] { answer(0); });
  connect(btnObjectsOnly, &QPushButton::clicked, this, [answer] { answer(1); });
  connect(btnAlwaysObjectsOnly, &QPushButton::clicked, this, [answer] { answer(2); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void InstallOnelineDeleteConfirmation() {
  SetOnelineDeleteQuestion([]() -> std::optional<int> {
    if (!Tfrm3OptionDlg::MayShow()) return std::nullopt;
    TConfirm2 dialog(QApplication::activeWindow());
    dialog.exec();
    return dialog.Answer();
  });
}

}  // namespace ky
