/*
 * Shows the shapefile attributes of the selection's current object in read-only controls.
 * ShowCurrentObject asks the object for its record and passes the result to ShowFields, which
 * replaces what was displayed before. EditBrowsingPath stores a new search path and then runs
 * ShowCurrentObject again. The window is held by reference and must outlive the dialog.
 */
#include "oneline/forms/ShapeFileRecordDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/KyObjectText.h"
#include "oneline/OnelineServices.h"
#include "oneline/OnelineWindow.h"
#include "oneline/SelectionGroup.h"
#include "oneline/forms/BrowsingPathDialog.h"

namespace ky {

TfrmShapeFileDBFFields::TfrmShapeFileDBFFields(QWidget* owner, TNWin& window)
    : TRootDialogNonKyForm(owner), window_(window) {
  setWindowTitle("Shapefile Database Record");
  auto* layout = new QVBoxLayout(this);
  auto* location = new QGroupBox("File and Record Location", this);
  auto* form = new QFormLayout(location);
  edtFileName = new QLineEdit(location);
  edtFileName->setReadOnly(true);
  edtRecordNumber = new QLineEdit(location);
  edtRecordNumber->setReadOnly(true);
  form->addRow("File Name", edtFileName);
  form->addRow("Record Number", edtRecordNumber);
  btnBrowsingPath = new QPushButton("Edit Oneline Browsing Path", location);
  form->addRow(btnBrowsingPath);
  layout->addWidget(location);
  auto* fields = new QGroupBox("List of Fields", this);
  auto* fieldsLayout = new QVBoxLayout(fields);
  lstFields = new QListWidget(fields);
  fieldsLayout->addWidget(lstFields);
  layout->addWidget(fields, 1);
  connect(btnBrowsingPath, &QPushButton::clicked, this, [this] { EditBrowsingPath(); });
}

void TfrmShapeFileDBFFields::ShowFields(const std::vector<std::string>& lines, const std::string& recordNumber,
                                        const std::string& fileName) {
  // Cleared first, because the dialog is filled repeatedly and the lines of the previous record
  // would otherwise remain.
  lstFields->clear();
  for (const std::string& line : lines) lstFields->addItem(QString::fromStdString(line));
  edtRecordNumber->setText(QString::fromStdString(TrimCopy(recordNumber)));
  edtFileName->setText(QString::fromStdString(fileName));
}

void TfrmShapeFileDBFFields::ShowCurrentObject() {
  const TScreenObject* object = window_.Selection().Current();
  // With nothing selected the dialog keeps showing the last record.
  if (!object) return;
  std::vector<std::string> lines;
  // These starting values are what appears if the object fills in nothing: no fields, record
  // number -1 and an empty file name.
  std::int32_t recordNumber = -1;
  std::string fileName;
  object->DescribeShapeFileRecord(lines, recordNumber, fileName);
  ShowFields(lines, std::to_string(recordNumber), fileName);
}

void TfrmShapeFileDBFFields::EditBrowsingPath() {
  TfrmOnelineBrowsingPath dialog(this, OnelineBrowsingPath());
  if (dialog.exec() != QDialog::Accepted) return;
  std::vector<std::string> paths;
  dialog.StorePaths(paths);
  // The new path must be stored before the record is shown again, so that the object's file lookup
  // can already use it.
  SetOnelineBrowsingPath(std::move(paths));
  ShowCurrentObject();
}

}  // namespace ky
