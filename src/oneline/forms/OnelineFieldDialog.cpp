/*
 * Lets the user edit the prefix, digits, rotation and kind of a display field. Fill copies a set
 * of values into the controls and Values reads them back, with the texts passed on unchecked.
 * InstallOnelineFieldDialog registers an opener that runs this round trip on a fresh dialog each
 * time. The id of each radio button is the Kind number, which ties the two directions together.
 */
#include "oneline/forms/OnelineFieldDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ky {

TOnelineDisplayFieldsDlg::TOnelineDisplayFieldsDlg(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle("One-line Display Field Options");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  fFieldPrefix = new QLineEdit;
  Width = new QLineEdit;
  digits = new QLineEdit;
  seRotationAngle = new QSpinBox;
  // The full range of a signed 16-bit number; without this call the box would stop at 99.
  seRotationAngle->setRange(-32768, 32767);
  FieldValue = new QLineEdit;
  FieldValue->setReadOnly(true);
  form->addRow("Field Prefix (e.g., field name   )  ", fFieldPrefix);
  form->addRow("Total Digits in Field", Width);
  form->addRow("Digits to Right of Decimal", digits);
  form->addRow("Rotation Angle in Degree", seRotationAngle);
  form->addRow("Field Value", FieldValue);
  layout->addLayout(form);
  auto* kinds = new QGroupBox("Type of Field");
  auto* grid = new QGridLayout(kinds);
  AnalogType = new QButtonGroup(this);
  const char* names[8] = {"Animation Rate (frames per second)", "Mouse X Position", "Mouse Y Position",
                          "Screen Center X Value", "Screen Center Y Value", "Zoom Percentage", "File Name",
                          "Path\\File Name"};
  // The index is both the button's id and its place, filled column by column with four rows each.
  // Button 5, "Zoom Percentage", gets row 5 % 4 = 1 and column 5 / 4 = 1.
  for (int i = 0; i < 8; ++i) {
    auto* button = new QRadioButton(names[i]);
    AnalogType->addButton(button, i);
    grid->addWidget(button, i % 4, i / 4);
  }
  layout->addWidget(kinds);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TOnelineDisplayFieldsDlg::Fill(const TOnelineFieldDialogValues& v) {
  fFieldPrefix->setText(QString::fromStdString(v.Prefix));
  Width->setText(QString::fromStdString(v.Width));
  digits->setText(QString::fromStdString(v.Decimals));
  seRotationAngle->setValue(v.Rotation);
  FieldValue->setText(QString::fromStdString(v.Value));
  // A Kind outside 0 to 7 has no button and leaves the selection alone. If nothing is checked on
  // OK either, Values returns -1 as the Kind.
  if (QAbstractButton* b = AnalogType->button(v.Kind)) b->setChecked(true);
}

TOnelineFieldDialogValues TOnelineDisplayFieldsDlg::Values() const {
  TOnelineFieldDialogValues v;
  v.Prefix = fFieldPrefix->text().toStdString();
  v.Width = Width->text().toStdString();
  v.Decimals = digits->text().toStdString();
  v.Rotation = seRotationAngle->value();
  v.Value = FieldValue->text().toStdString();
  v.Kind = AnalogType->checkedId();
  return v;
}

void InstallOnelineFieldDialog() {
  SetOnelineFieldDialogOpener(
      [](const TKyFormGenericFieldObject&, const TOnelineFieldDialogValues& values) -> std::optional<TOnelineFieldDialogValues> {
        TOnelineDisplayFieldsDlg dialog(QApplication::activeWindow());
        dialog.Fill(values);
        // Cancel gives no value, which the caller can tell from an OK with unchanged values.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Values();
      });
}

}  // namespace ky
