#include "oneline/forms/BrowsingPathDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "ui/forms/BrowseForFolder.h"

namespace ky {

namespace {

QString BrowsingPathDialogText(const char* key) { return QString::fromStdU16String(GetBmcText("OnelineBrowsingPath", key)); }

}  // namespace

TfrmOnelineBrowsingPath::TfrmOnelineBrowsingPath(QWidget* owner, const std::vector<std::string>& paths)
    : TRootDialogNonKyForm(owner), edit_(paths) {
  setWindowTitle(BrowsingPathDialogText("KYS_BMC_OnelineBrowsingPath"));
  setMinimumSize(442, 254);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(BrowsingPathDialogText("KYS_BMC_OrderedListOfBrowsingPaths"), this));
  auto* listRow = new QHBoxLayout;
  lstPaths = new QListWidget(this);
  listRow->addWidget(lstPaths, 1);
  auto* arrows = new QVBoxLayout;
  btnUp = new QToolButton(this);
  btnUp->setArrowType(Qt::UpArrow);
  btnDown = new QToolButton(this);
  btnDown->setArrowType(Qt::DownArrow);
  arrows->addWidget(btnUp);
  arrows->addWidget(btnDown);
  arrows->addStretch();
  listRow->addLayout(arrows);
  layout->addLayout(listRow, 1);
  auto* editRow = new QHBoxLayout;
  edtPath = new QLineEdit(this);
  btnBrowse = new QPushButton(BrowsingPathDialogText("KYS_BMC_Browse"), this);
  editRow->addWidget(edtPath, 1);
  editRow->addSpacing(8);
  editRow->addWidget(btnBrowse);
  layout->addLayout(editRow);
  auto* buttons = new QHBoxLayout;
  btnAdd = new QPushButton(BrowsingPathDialogText("KYS_BMC_Add"), this);
  btnReplace = new QPushButton(BrowsingPathDialogText("KYS_BMC_Replace"), this);
  btnDelete = new QPushButton(BrowsingPathDialogText("KYS_BMC_Delete"), this);
  btnDeleteInvalid = new QPushButton(BrowsingPathDialogText("KYS_BMC_DeleteInvalidPaths"), this);
  for (QPushButton* b : {btnAdd, btnReplace, btnDelete, btnDeleteInvalid}) buttons->addWidget(b);
  layout->addLayout(buttons);
  lblInvalidNote = new QLabel(BrowsingPathDialogText("KYS_BMC_GrayedItemsDenoteInvalidPath"), this);
  layout->addWidget(lblInvalidNote);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(edtPath, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
  connect(lstPaths, &QListWidget::currentRowChanged, this, [this] {
    btnDelete->setEnabled(lstPaths->currentRow() >= 0);
    btnReplace->setEnabled(lstPaths->currentRow() >= 0);
  });
  connect(btnBrowse, &QPushButton::clicked, this, [this] {
    std::string folder;
    if (BrowseFolderDialog(this, edtPath->text().toStdString(), folder)) edtPath->setText(QString::fromStdString(folder));
  });
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    edit_.Add(edtPath->text().toStdString());
    UpdateControls();
  });
  connect(btnReplace, &QPushButton::clicked, this, [this] {
    edit_.Replace(lstPaths->currentRow(), edtPath->text().toStdString());
    UpdateControls();
  });
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    edit_.Delete(lstPaths->currentRow());
    UpdateControls();
  });
  connect(btnDeleteInvalid, &QPushButton::clicked, this, [this] {
    edit_.DeleteInvalidPaths();
    UpdateControls();
  });
  connect(btnUp, &QToolButton::clicked, this, [this] { Move(true); });
  connect(btnDown, &QToolButton::clicked, this, [this] { Move(false); });
  UpdateControls();
}

void TfrmOnelineBrowsingPath::Move(bool up) {
  const int row = lstPaths->currentRow();
  if (!(up ? edit_.MoveUp(row) : edit_.MoveDown(row))) {
    QApplication::beep();
    return;
  }
  UpdateControls();
  lstPaths->setCurrentRow(up ? row - 1 : row + 1);
}

void TfrmOnelineBrowsingPath::UpdateControls() {
  const int current = lstPaths->currentRow();
  lstPaths->clear();
  const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
  for (int row = 0; row < static_cast<int>(edit_.Paths.size()); ++row) {
    auto* item = new QListWidgetItem(QString::fromStdString(edit_.Paths[static_cast<std::size_t>(row)]), lstPaths);
    if (!edit_.IsValid(row)) item->setForeground(grey);
  }
  if (current >= 0 && current < lstPaths->count()) lstPaths->setCurrentRow(current);
  const bool hasRow = lstPaths->currentRow() >= 0 && lstPaths->count() > 0;
  btnDelete->setEnabled(hasRow);
  btnReplace->setEnabled(hasRow);
  const bool invalid = edit_.HasInvalidPaths();
  btnDeleteInvalid->setEnabled(invalid);
  lblInvalidNote->setVisible(invalid);
  btnAdd->setEnabled(TOnelineBrowsingPathEdit::CanAdd(edtPath->text().toStdString()));
}

}  // namespace ky
