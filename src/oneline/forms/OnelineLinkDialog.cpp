/*
 * Edits a link's caption, target file, saved view and rotation. EditOnelineLink loads the dialog
 * from the link, runs it and, after OK, hands the values to the link's ApplyDialogValues, whose
 * answer decides whether the window is repainted. Within the dialog every change of the file name,
 * whether typed, browsed or loaded, passes through OnelineChange, which switches the saved view on
 * or off. The installed opener connects all this to the links' options command.
 */
#include "oneline/forms/OnelineLinkDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "oneline/OnelineLink.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/TextObjectDialogs.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// The order matters: PrepareFileDialog picks a row by OnelineLinkFilterIndex, which counts from 1,
// so 1 means the "*.kyd" row.
const QStringList& LinkFileFilters() {
  static const QStringList filters{"Oneline Diagram (*.kyd)", "Auxiliary File (*.aux)",
                                   "Display Auxiliary File (*.axd)"};
  return filters;
}

}  // namespace

TOnelinePokeOptions::TOnelinePokeOptions(QWidget* owner) : TRootDialogForm(owner) {
  setObjectName("OnelinePokeOptions");
  setWindowTitle("Insert Oneline or Auxiliary Link");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  TheText = new QLineEdit(this);
  TheText->setObjectName("TheText");
  Oneline = new QLineEdit(this);
  Oneline->setObjectName("Oneline");
  Oneline->setMinimumWidth(260);
  btnBrowse = new QPushButton("Browse", this);
  btnBrowse->setObjectName("btnBrowse");
  labSavedView = new QLabel("Saved View", this);
  labSavedView->setObjectName("labSavedView");
  SavedView = new QLineEdit(this);
  SavedView->setObjectName("SavedView");
  seRotationAngle = NewRotationBox(this);
  grid->addWidget(new QLabel("Link Caption Text", this), 0, 0);
  grid->addWidget(TheText, 0, 1, 1, 2);
  grid->addWidget(new QLabel("Oneline File Name or Auxiliary File Name", this), 1, 0, 1, 3);
  grid->addWidget(Oneline, 2, 0, 1, 2);
  grid->addWidget(btnBrowse, 2, 2);
  grid->addWidget(labSavedView, 3, 0);
  grid->addWidget(SavedView, 3, 1, 1, 2);
  grid->addWidget(new QLabel("Rotation Angle", this), 4, 0);
  grid->addWidget(seRotationAngle, 4, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setCenterButtons(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(btnBrowse, &QPushButton::clicked, this, &TOnelinePokeOptions::BrowseClick);
  connect(Oneline, &QLineEdit::textChanged, this, &TOnelinePokeOptions::OnelineChange);
  // textChanged fires only on a change, so the empty name at the start needs this call to set the
  // state of the saved view.
  OnelineChange();
}

void TOnelinePokeOptions::OnelineChange() {
  const bool offered = OnelineLinkOffersSavedView(Oneline->text().toStdString());
  labSavedView->setEnabled(offered);
  SavedView->setEnabled(offered);
}

// The chooser is made on the first call and reused later; as a child of this dialog it is deleted
// together with it. Name and filter are set on each call, because the file name may have changed
// in between.
QFileDialog* TOnelinePokeOptions::PrepareFileDialog() {
  if (!dlgChooseOneLineFile) {
    dlgChooseOneLineFile = new QFileDialog(this);
    dlgChooseOneLineFile->setObjectName("dlgChooseOneLineFile");
    dlgChooseOneLineFile->setFileMode(QFileDialog::ExistingFile);
    dlgChooseOneLineFile->setAcceptMode(QFileDialog::AcceptOpen);
    dlgChooseOneLineFile->setDefaultSuffix("kyd");
    dlgChooseOneLineFile->setNameFilters(LinkFileFilters());
  }
  const std::string name = Oneline->text().toStdString();
  dlgChooseOneLineFile->selectFile(Oneline->text());
  dlgChooseOneLineFile->selectNameFilter(LinkFileFilters().at(OnelineLinkFilterIndex(name) - 1));
  return dlgChooseOneLineFile;
}

void TOnelinePokeOptions::BrowseClick() {
  QFileDialog* chooser = PrepareFileDialog();
  // Cancel or an empty selection leaves the present file name alone.
  if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty()) return;
  Oneline->setText(chooser->selectedFiles().front());
}

void LoadOnelineLinkDialog(TOnelinePokeOptions& dialog, const TOnelinePokeObject& link) {
  // A changed text runs OnelineChange, so the saved view's state follows the loaded name.
  dialog.Oneline->setText(QString::fromStdString(link.FileName));
  dialog.SavedView->setText(QString::fromStdString(link.ViewName));
  dialog.TheText->setText(QString::fromStdString(link.Text));
  dialog.seRotationAngle->SetValue(link.Rotation);
}

bool SaveOnelineLinkDialog(const TOnelinePokeOptions& dialog, TOnelinePokeObject& link) {
  return link.ApplyDialogValues(dialog.TheText->text().toStdString(), dialog.Oneline->text().toStdString(),
                                dialog.SavedView->text().toStdString(),
                                static_cast<std::int16_t>(dialog.seRotationAngle->Value()));
}

bool EditOnelineLink(QWidget* owner, TOnelinePokeObject& link) {
  // While RemotixServerMode is set no modal dialog is opened, and the link stays as it is.
  if (RemotixServerMode.load()) return false;
  TOnelinePokeOptions dialog(owner);
  LoadOnelineLinkDialog(dialog, link);
  if (dialog.exec() != QDialog::Accepted) return false;
  const bool taken = SaveOnelineLinkDialog(dialog, link);
  // A repaint is requested only after the link took the values, and only if it has a window.
  if (taken && link.Window) link.Window->RequestRepaint();
  return taken;
}

void InstallOnelineLinkOptionsDialog() {
  SetKyOnelineLinkOptionsOpener(
      [](TOnelinePokeObject& link) { return EditOnelineLink(QApplication::activeWindow(), link); });
}

}  // namespace ky
