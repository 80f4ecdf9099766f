// The subsystem participation options dialog (see ImportPTISubsystems.h).
#include "formats/forms/ImportPTISubsystems.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formats/pti/PTIAuxiliaryFiles.h"

namespace ky {

// Asks how the participation points of one subsystem are handled at buses with both load and
// generation and at buses with neither. InstallImportPTISubsystemDialog registers a callback that
// runs Ask, which titles a fresh dialog for the subsystem, shows it modally and lets TakeChoices
// copy three flags on OK. Ask returns nothing, so the caller is not told of a dismissal; its
// options simply keep the values they came with.
TImportPTISubsystemForm::TImportPTISubsystemForm(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle("Insert PTI Subsystems into Injection Groups");
  // Only the minimize and maximize hints are cleared; the other window flags are kept.
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  auto* text = new QLabel(
      "Select how defined participation points should be handled for buses at which both load and generation "
      "exist or buses at which no load or generation exists.",
      this);
  text->setWordWrap(true);
  auto* both = new QGroupBox("Buses with Load and Generation", this);
  assignToLoad_ = new QRadioButton("Assign Participation Point to Load", both);
  assignToGen_ = new QRadioButton("Assign Participation Point to Generation", both);
  auto* bothLayout = new QVBoxLayout(both);
  bothLayout->addWidget(assignToLoad_);
  bothLayout->addWidget(assignToGen_);
  auto* neither = new QGroupBox("Buses with No Load or Generation", this);
  ignore_ = new QRadioButton("Ignore Participation Point", neither);
  addLoad_ = new QRadioButton(
      "Add Equivalent Load (closed load with ID='99' and 0 MW and 0 Mvar) and Assign Participation Point to This "
      "Load",
      neither);
  auto* neitherLayout = new QVBoxLayout(neither);
  neitherLayout->addWidget(ignore_);
  neitherLayout->addWidget(addLoad_);
  ok_ = new QPushButton("OK", this);
  forAll_ = new QCheckBox("Same Options for All Subsystems (Do not prompt again)", this);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(both);
  layout->addWidget(neither);
  layout->addWidget(ok_);
  layout->addWidget(forAll_);
  // Radio buttons exclude each other within their parent group box, so each box needs its own
  // default.
  assignToGen_->setChecked(true);
  ignore_->setChecked(true);
  CompleteCreation();
}

void TImportPTISubsystemForm::SetSubsystemName(const std::string& name) {
  setWindowTitle("Subsystem " + QString::fromStdString(name) + " Participation Point Options");
}

void TImportPTISubsystemForm::TakeChoices(TSubsystemImportOptions& options) const {
  // One button of each pair is enough, since the other is its opposite. Defaults left alone give
  // AddEquivalentLoad false, AssignToGeneration true and SameForAll false.
  options.AddEquivalentLoad = addLoad_->isChecked();
  options.AssignToGeneration = assignToGen_->isChecked();
  options.SameForAll = forAll_->isChecked();
}

void TImportPTISubsystemForm::Ask(QWidget* owner, const std::string& name, TSubsystemImportOptions& options) {
  TImportPTISubsystemForm dialog(owner);
  dialog.SetSubsystemName(name);
  if (dialog.exec() == QDialog::Accepted) dialog.TakeChoices(options);
}

void InstallImportPTISubsystemDialog(QWidget* owner) {
  // Becomes null if the window is destroyed before the callback runs; the dialog then opens
  // without an owner.
  const QPointer<QWidget> window(owner);
  SetSubsystemOptionsQuestion([window](const std::string& name, TSubsystemImportOptions& options) {
    TImportPTISubsystemForm::Ask(window.data(), name, options);
  });
}

}  // namespace ky
