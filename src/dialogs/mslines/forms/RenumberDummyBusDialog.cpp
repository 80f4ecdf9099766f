/*
 * Runs a renumbering of buses from a text file the user picks and shows the outcome in a status
 * line. The dialog knows nothing of what is renumbered: it calls a routine bound beforehand to one
 * case, and that routine logs and shows its own errors. RunRenumberingDialog joins the two,
 * looking up the texts and binding the routine just before the modal run.
 */
#include "dialogs/mslines/forms/RenumberDummyBusDialog.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "case/tools/CompositeBusRenumbering.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using TFileRenumbering = bool (*)(const std::string&, TPowerSystem&, IKyLogSink*, std::string&);

// The returned routine holds the case by reference, so it must not outlive it; the modal dialog
// that owns the routine ends before RunRenumberingDialog returns.
TRenumberRoutine FromFileRenumbering(TPowerSystem& ps, TFileRenumbering renumber) {
  return [&ps, renumber](const std::string& fileName) {
    std::string error;
    const bool clean = renumber(fileName, ps, GetKyLogSink(), error);
    if (!error.empty()) {
      if (IKyLogSink* log = GetKyLogSink()) log->AddLine(UTF8ToWide(error), true);
      KyShowMessage(UTF8ToWide(error), false);
    }
    // Both signals must agree: a run that returns true but leaves an error text still counts as
    // failed.
    return clean && error.empty();
  };
}

}  // namespace

TRenumberRoutine MSLineDummyBusRenumbering(TPowerSystem& ps) {
  return FromFileRenumbering(ps, &RenumberMSLineDummyBusesFromFile);
}

TRenumberRoutine StarBusRenumbering(TPowerSystem& ps) { return FromFileRenumbering(ps, &RenumberStarBusesFromFile); }

TRenumberDummyBusDialog::TRenumberDummyBusDialog(QWidget* owner, const QString& fileTitle, const QString& caption,
                                                 TRenumberRoutine routine)
    : QDialog(owner), fileTitle_(fileTitle), routine_(std::move(routine)) {
  setObjectName("TRenumberDummyBusDialog");
  setWindowTitle(caption);
  auto* top = new QVBoxLayout(this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel("Filename", this));
  fileName_ = new QLineEdit(this);
  fileName_->setObjectName("ebFileName");
  // Room for 48 letters n in the field's own font, so the width follows the font size.
  fileName_->setMinimumWidth(fileName_->fontMetrics().horizontalAdvance(QString(48, 'n')));
  fileRow->addWidget(fileName_);
  browse_ = new QPushButton("Browse", this);
  fileRow->addWidget(browse_);
  top->addLayout(fileRow);
  auto* statusBox = new QGroupBox("Status", this);
  auto* statusRow = new QVBoxLayout(statusBox);
  status_ = new QLabel(statusBox);
  status_->setObjectName("lblStatus");
  statusRow->addWidget(status_);
  top->addWidget(statusBox);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* renumber = new QPushButton("Renumber", this);
  close_ = new QPushButton("Close", this);
  close_->setObjectName("bitbtnCancel");
  buttons->addWidget(renumber);
  buttons->addWidget(close_);
  top->addLayout(buttons);
  connect(browse_, &QPushButton::clicked, this, [this] { BrowseClick(); });
  connect(renumber, &QPushButton::clicked, this, [this] { RenumberClick(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

void TRenumberDummyBusDialog::BrowseClick() {
  const QString file = QFileDialog::getOpenFileName(this, fileTitle_, fileName_->text(),
                                                    "Text File (*.txt);;All Files (*.*)");
  // Cancelling the file dialog returns an empty string, and the name already entered then stays.
  if (!file.isEmpty()) fileName_->setText(file);
}

void TRenumberDummyBusDialog::RenumberClick() {
  // The casts give the three different widget classes one common pointer type, which the
  // initializer list needs.
  auto enable = [this](bool on) {
    for (QWidget* w : {static_cast<QWidget*>(close_), static_cast<QWidget*>(browse_), static_cast<QWidget*>(fileName_)})
      w->setEnabled(on);
  };
  status_->setText("Renumbering...");
  enable(false);
  // An empty std::function would throw when called; the test before it turns a missing routine
  // into the "with errors" status instead.
  const bool clean = routine_ && routine_(fileName_->text().toStdString());
  status_->setText(clean ? "Renumbering completed without errors."
                         : "Renumbering completed with errors.  See log for details.");
  enable(true);
}

// captionKey names the text of the dialog's own window title and titleKey that of the file
// chooser. The constructor takes them in the opposite order, file title first.
void RunRenumberingDialog(QWidget* owner, TPowerSystem& ps, const char* unit, const char* captionKey,
                          const char* titleKey, TRenumberRoutine (*routine)(TPowerSystem&)) {
  TRenumberDummyBusDialog dialog(owner, QString::fromStdU16String(GetBmcText(unit, titleKey)),
                                 QString::fromStdU16String(GetBmcText(unit, captionKey)), routine(ps));
  dialog.exec();
}

}  // namespace ky
