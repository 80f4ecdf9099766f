// Paste Special: the choice of the copied objects' own coordinates before the paste.
#include <QDialog>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/forms/MainWindow.h"
#include "dialogs/forms/ModalRunner.h"
#include "ui/forms/QtText.h"

namespace ky {

// Runs the ordinary "Paste1" command with one extra setting, PasteAbsolute, which has to be on the
// host before OnelineWindowCommand receives it. Without a window or outside edit mode it returns
// before any dialog appears, and Cancel returns before the paste and the ribbon update. The two
// radio buttons exclude each other because they share a parent; relative starts checked, so OK on
// an untouched dialog passes PasteAbsolute as false.
void TKyMainWindow::PasteSpecialIntoActiveOneline() {
  TKyOnelineCommandHost host = OnelineCommandHost();
  if (!host.Window || !host.EditMode) return;
  QDialog dialog(this);
  dialog.setObjectName("frmPasteSpecial");
  dialog.setWindowTitle(Q("Paste Special"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* relative = new QRadioButton(Q("Paste at the Last Click (Relative Coordinates)"), &dialog);
  auto* absolute = new QRadioButton(Q("Use Absolute Coordinates"), &dialog);
  absolute->setObjectName("rbCoordAbsolute");
  relative->setChecked(true);
  layout->addWidget(relative);
  layout->addWidget(absolute);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (RunModalDialog(dialog) != QDialog::Accepted) return;
  host.PasteAbsolute = absolute->isChecked();
  OnelineWindowCommand(host, "Paste1");
  UpdateRibbonState(0, true);
}

}  // namespace ky
