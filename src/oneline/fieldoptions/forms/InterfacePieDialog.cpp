/*
 * Edits an interface pie chart through a plain set of values. ShowInterfacePieDialog reads the
 * values from the pie, Fill puts them into the controls, and after OK Values collects them again
 * to be applied to the pie. The dialog itself never touches the pie, so Cancel leaves it
 * unchanged.
 */
#include "oneline/fieldoptions/forms/InterfacePieDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/forms/ModalRunner.h"
#include "foundation/CaptionPlaceholders.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "options/EnvironmentOptions.h"
#include "ui/forms/QtText.h"

namespace ky {

TInterfacePieDisplayOptions::TInterfacePieDisplayOptions(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle("Interface Flow Pie Chart");
  setProperty("helpContext", 1272);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Editable, so that a name outside the list can be shown and entered.
  InterfaceName = new QComboBox;
  InterfaceName->setEditable(true);
  InterfaceName->setMinimumWidth(220);
  size = new QLineEdit;
  mvarating = new QLineEdit;
  RatingLabel = new QLabel("MW Rating");
  Percent = new QLineEdit;
  Percent->setReadOnly(true);
  eValue = new QLineEdit;
  eValue->setReadOnly(true);
  form->addRow("Interface  ", InterfaceName);
  form->addRow("Size", size);
  form->addRow(RatingLabel, mvarating);
  form->addRow("Percent ", Percent);
  form->addRow("Actual Value     ", eValue);
  Anchored = new QCheckBox("Anchored");
  Anchored->setChecked(true);
  form->addRow(Anchored);
  layout->addLayout(form);
  auto* style = new QGroupBox("Style");
  auto* grid = new QGridLayout(style);
  rgStyle = new QButtonGroup(this);
  for (int item = 0; item < KyInterfacePieStyleItemCount; ++item) {
    auto* button = new QRadioButton(Q(ExpandCaptionPlaceholdersAnsi(InterfacePieStyleItemText(item))));
    rgStyle->addButton(button, item);
    // Fills the grid downwards in columns of two: items 0 and 1 take the first column, item 2
    // starts the second, and item 5 lands in row 1 of the third.
    grid->addWidget(button, item % 2, item / 2);
  }
  layout->addWidget(style);
  layout->addWidget(new QLabel("* recommended setting"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // textEdited reports typing only, so the text set by Fill does not count as an edit.
  QObject::connect(mvarating, &QLineEdit::textEdited, this, [this] { ratingEdited_ = true; });
}

void TInterfacePieDisplayOptions::Fill(const TInterfacePieDialogValues& v) {
  InterfaceName->clear();
  for (const std::string& name : v.Interfaces) InterfaceName->addItem(Q(name));
  InterfaceName->setCurrentText(Q(v.Name));
  size->setText(Q(v.Size));
  // Remembered because no control holds it and Values has to return it.
  linked_ = v.Linked;
  // An unlinked pie has no rating row. Its text is still filled in and returned, only hidden.
  RatingLabel->setVisible(v.Linked);
  mvarating->setVisible(v.Linked);
  mvarating->setText(Q(v.Rating));
  Percent->setText(Q(v.Percent));
  eValue->setText(Q(v.Value));
  Anchored->setChecked(v.Anchored);
  if (QAbstractButton* b = rgStyle->button(v.StyleItem)) b->setChecked(true);
  // Each Fill starts afresh, dropping the mark of an earlier edit.
  ratingEdited_ = false;
}

// Percent, Value and Interfaces stay empty in the result: they are only shown, not edited.
TInterfacePieDialogValues TInterfacePieDisplayOptions::Values() const {
  TInterfacePieDialogValues v;
  v.Name = InterfaceName->currentText().toStdString();
  v.Size = size->text().toStdString();
  v.Linked = linked_;
  v.Rating = mvarating->text().toStdString();
  v.RatingEdited = ratingEdited_;
  v.Anchored = Anchored->isChecked();
  // No checked button gives -1, which is returned as item 0.
  v.StyleItem = rgStyle->checkedId() < 0 ? 0 : rgStyle->checkedId();
  return v;
}

bool ShowInterfacePieDialog(TInterfacePieObject& pie) {
  TInterfacePieDisplayOptions dialog(QApplication::activeWindow());
  dialog.Fill(InterfacePieDialogValues(pie));
  if (RunModalDialog(dialog) != QDialog::Accepted) return false;
  ApplyInterfacePieDialogValues(pie, dialog.Values());
  // The repaint comes after the values are applied, so the window shows the new ones; a pie
  // without a window skips it.
  if (pie.Window) pie.Window->RepaintView();
  return true;
}

}  // namespace ky
