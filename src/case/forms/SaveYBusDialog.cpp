/*
 * Lets the user write the admittance matrix and the power flow Jacobian of a case to text files.
 * The constructor fills the controls from the file names kept with the case and makes sure the
 * matrices are built, or locks the Jacobian half when it is handed a separate matrix. Each save
 * button reads the controls at that moment, passes them to the matrix text writers and reports
 * through the log or a message box, leaving the dialog open for another save. Ending the dialog
 * stores the three file names back in the case.
 */
#include "case/forms/SaveYBusDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "case/BusJacobianMatrix.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "powerflow/MatrixText.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr int kSaveYBusDialogHelpContext = 424;
// These strings serve both as the filter list and as the preselected filter in Browse;
// selectNameFilter matches by text, so both uses need the same constant.
const QString kMatlabFilter = QStringLiteral("Matlab File (*.m)");
const QString kTextFilter = QStringLiteral("Text Files (*.txt)");
const QString kAllFilter = QStringLiteral("All Files (*)");

// Gives each button its list position as id, which the constructor and the save code rely on. No
// button is checked here, so the caller has to check one before checkedId means anything.
QButtonGroup* RadioGroup(QGroupBox* box, const QStringList& items) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    group->addButton(button, i);
    layout->addWidget(button);
  }
  return group;
}

// The caption is looked up by key in the "SaveYBus" section and the tail, here a file name, is
// appended as it is.
void LogLine(std::string_view key, const std::string& tail) {
  AddMessageToLog(GetLogText("SaveYBus", key) + UTF8ToWide(tail), true);
}

// The hourglass while a save runs.
struct TBusyCursor {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to
  // a scope keeps that true on every way out, and a copy would restore twice, which is why copying
  // is deleted.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

// Both the case and the rows are kept by address, not copied, so they must live as long as the
// dialog.
TSaveYBS::TSaveYBS(QWidget* owner, const TYBus* rows, TPowerSystem& ps) : TRootDialogForm(owner), case_(ps), rows_(rows) {
  setWindowTitle("Save YBus or Power Flow Jacobian");
  setModal(true);
  setProperty("helpContext", kSaveYBusDialogHelpContext);

  auto* yBusGroup = new QGroupBox("YBus in Matlab Format", this);
  yBusGroup->setObjectName("gbYBus");
  yBusName_ = new QLineEdit(yBusGroup);
  yBusName_->setObjectName("YBusName");
  auto* yBusBrowse = new QPushButton("Browse ...", yBusGroup);
  yBusBrowse->setObjectName("YBusBrowse");
  includeVoltage_ = new QCheckBox("Include Bus Voltages", yBusGroup);
  includeVoltage_->setObjectName("IncludeVoltage");
  includeVoltage_->setChecked(true);
  saveYBus_ = new QPushButton("Save YBus in Matlab Format", yBusGroup);
  saveYBus_->setObjectName("SaveYBus");
  auto* yLayout = new QGridLayout(yBusGroup);
  yLayout->addWidget(new QLabel("YBus Save File", yBusGroup), 0, 0);
  yLayout->addWidget(yBusName_, 0, 1);
  yLayout->addWidget(yBusBrowse, 0, 2);
  yLayout->addWidget(includeVoltage_, 1, 1);
  yLayout->addWidget(saveYBus_, 1, 2);
  yLayout->setColumnStretch(1, 1);

  jacobianGroup_ = new QGroupBox("Power Flow Jacobian in Matlab Format", this);
  jacobianGroup_->setObjectName("Jacobian");
  jacName_ = new QLineEdit(jacobianGroup_);
  jacName_->setObjectName("jacname");
  jacID_ = new QLineEdit(jacobianGroup_);
  jacID_->setObjectName("JacID");
  jacID_->setMaxLength(255);
  auto* jacBrowse = new QPushButton("Browse ...", jacobianGroup_);
  jacBrowse->setObjectName("JacobianBrowse");
  auto* idBrowse = new QPushButton("Browse ...", jacobianGroup_);
  idBrowse->setObjectName("JacobianIDBrowse");
  auto* typeBox = new QGroupBox("File Type", jacobianGroup_);
  typeBox->setObjectName("FileType");
  fileType_ = RadioGroup(typeBox, {"Matlab .M Format", "Text for Matlab Ascii"});
  auto* formBox = new QGroupBox("Jacobian Form", jacobianGroup_);
  formBox->setObjectName("JacobianForm");
  jacobianForm_ = RadioGroup(formBox, {"AC Rectangular", "AC Polar", "DC (B Matrix)"});
  saveJacobian_ = new QPushButton("Save Jacobian", jacobianGroup_);
  saveJacobian_->setObjectName("SaveJacobian");
  auto* jLayout = new QGridLayout(jacobianGroup_);
  jLayout->addWidget(new QLabel("Jacobian Save File", jacobianGroup_), 0, 0);
  jLayout->addWidget(jacName_, 0, 1, 1, 2);
  jLayout->addWidget(jacBrowse, 0, 3);
  jLayout->addWidget(new QLabel("Jacobian ID Save File", jacobianGroup_), 1, 0);
  jLayout->addWidget(jacID_, 1, 1, 1, 2);
  jLayout->addWidget(idBrowse, 1, 3);
  jLayout->addWidget(typeBox, 2, 0, 1, 2);
  jLayout->addWidget(formBox, 2, 2, 1, 1);
  jLayout->addWidget(saveJacobian_, 2, 3, Qt::AlignBottom);
  jLayout->setColumnStretch(1, 1);

  auto* close = new QPushButton("Close", this);
  close->setObjectName("btnClose");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("btnHelp");
  help->setProperty("helpContext", kSaveYBusDialogHelpContext);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(yBusGroup);
  layout->addWidget(jacobianGroup_);
  layout->addLayout(buttons);
  resize(560, sizeHint().height());

  yBusName_->setText(QString::fromStdString(MatrixSaveFileNames(ps).YBus));
  jacName_->setText(QString::fromStdString(MatrixSaveFileNames(ps).Jacobian));
  jacID_->setText(QString::fromStdString(MatrixSaveFileNames(ps).JacobianID));
  // Checking a button in code does not emit idClicked, so the file name taken from the case is not
  // rewritten by FileTypeClick here.
  fileType_->button(0)->setChecked(true);
  // Item 2 is the DC B matrix and item 1 the polar form, so the preset follows the solution method
  // in use.
  jacobianForm_->button(TPowerSystem::UseDCApprox() ? 2 : 1)->setChecked(true);
  if (rows_) {
    // The children are disabled one by one besides the group itself, so enabling the group alone
    // would not bring them back.
    for (QWidget* w : jacobianGroup_->findChildren<QWidget*>()) w->setEnabled(false);
    jacobianGroup_->setEnabled(false);
    // SaveYBusClick passes the check box state on even when the box is disabled, so it has to be
    // cleared as well as locked.
    includeVoltage_->setChecked(false);
    includeVoltage_->setEnabled(false);
  } else {
    // Built only when absent, so an existing Y-bus is used as it stands. The Jacobian below is
    // treated the same way, but by its structure: an object without one still gets it built.
    if (!ps.GetYBus()) ps.BuildYBus(true);
    const TBusJacobianMatrix* jacobian = ps.GetJacobian();
    if (!jacobian || !jacobian->StructureBuilt()) ps.BuildJacobianStructure();
  }

  connect(saveYBus_, &QPushButton::clicked, this, [this] { SaveYBusClick(); });
  connect(saveJacobian_, &QPushButton::clicked, this, [this] { SaveJacobianClick(); });
  connect(fileType_, &QButtonGroup::idClicked, this, [this](int) { FileTypeClick(); });
  connect(yBusBrowse, &QPushButton::clicked, this, [this] { Browse(yBusName_, false); });
  connect(jacBrowse, &QPushButton::clicked, this, [this] { Browse(jacName_, false); });
  connect(idBrowse, &QPushButton::clicked, this, [this] { Browse(jacID_, true); });
  // Close and Cancel differ only in the result code. Both end in done, so the file names are
  // stored either way, and Cancel does not undo a save already made.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Saves the given rows, or the case's own matrix when rows_ is null. The answer tells a caller
// whether the file was written.
bool TSaveYBS::SaveYBusClick() {
  const std::string file = yBusName_->text().toStdString();
  std::string error;
  bool ok = false;
  {
    // The inner block ends the hourglass before the error box below opens; otherwise the user
    // would face a message under a wait cursor.
    TBusyCursor busy;
    LogLine("KYS_Log_SavingYBusinFile", file);
    ok = SaveYBusTextFile(case_, rows_, file, includeVoltage_->isChecked(), error);
    if (ok) AddMessageToLog(GetLogText("SaveYBus", "KYS_Log_YBusSaveComplete"), true);
  }
  if (!ok) KyShowMessage(UTF8ToWide(error), false);
  return ok;
}

// Works as SaveYBusClick does, with the matrix form and file format taken from the radio groups.
bool TSaveYBS::SaveJacobianClick() {
  const std::string file = jacName_->text().toStdString();
  std::string error;
  bool ok = false;
  {
    TBusyCursor busy;
    LogLine("KYS_Log_SavingPowerFlowJacobianinFile", file);
    const int kind = JacobianKindOfFormItem(jacobianForm_->checkedId());
    // Button ids start at 0 and the writer's formats at 1: the MATLAB script is id 0 and format 1,
    // the ASCII text id 1 and format 2.
    const int format = fileType_->checkedId() + 1;
    ok = SaveJacobianTextFile(case_, file, jacID_->text().left(255).toStdString(), kind, format, error);
    if (ok) AddMessageToLog(GetLogText("SaveYBus", "KYS_Log_PowerFlowJacobianSaveComplete"), true);
  }
  if (!ok) KyShowMessage(UTF8ToWide(error), false);
  return ok;
}

// Rewrites the name in the edit itself, so a name typed by hand is also adapted when the type is
// clicked. The ID file name is left alone.
void TSaveYBS::FileTypeClick() {
  jacName_->setText(QString::fromStdString(JacobianFileNameForType(jacName_->text().toStdString(), fileType_->checkedId())));
}

void TSaveYBS::StoreFileNames() {
  MatrixSaveFileNames(case_).YBus = yBusName_->text().toStdString();
  MatrixSaveFileNames(case_).Jacobian = jacName_->text().toStdString();
  MatrixSaveFileNames(case_).JacobianID = jacID_->text().toStdString();
}

// accept and reject both pass through here, which makes it the one place to store the names. They
// are read before the base class ends the dialog.
void TSaveYBS::done(int result) {
  StoreFileNames();
  TRootDialogForm::done(result);
}

// Only picks a name: nothing is written until a save button is pressed, and a cancelled dialog
// leaves the edit as it was.
void TSaveYBS::Browse(QLineEdit* edit, bool textFilter) {
  QFileDialog dialog(this, windowTitle());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({kMatlabFilter, kTextFilter, kAllFilter});
  dialog.selectNameFilter(textFilter ? kTextFilter : kMatlabFilter);
  dialog.selectFile(edit->text());
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edit->setText(dialog.selectedFiles().front());
}

// The dialog lives on the stack and exec blocks, so the rows need to stay valid only until this
// returns.
void ShowSaveYBusDialog(QWidget* owner, TPowerSystem& ps, const TYBus* rows) {
  TSaveYBS dialog(owner, rows, ps);
  dialog.exec();
}

}  // namespace ky
