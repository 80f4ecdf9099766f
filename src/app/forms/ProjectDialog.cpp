/*
 * Builds the dialog that gathers the choices for a project file and hands them over as one
 * request. The constructor lays out three file rows and two file lists with the help of two local
 * lambdas, and the browse and add buttons write into those edits and lists. The project edit
 * governs the OK button through UpdateOK. Once the dialog is accepted, Request reads the widgets
 * and builds the result, so the widgets themselves are the only place where the choices are held.
 */
#include "app/forms/ProjectDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "app/shell/ProjectFile.h"

namespace ky {

TfrmCreateProject::TfrmCreateProject(QWidget* owner, const std::string& caseFileName) : TRootDialogNonKyForm(owner) {
  setWindowTitle(tr("Create a Project"));
  // The buttons call this member at the moment of the click, so a replacement set after
  // construction takes effect.
  ChooseFiles = [this](const QString& caption, const QString& filter, bool several) {
    if (several) return QFileDialog::getOpenFileNames(this, caption, QString(), filter);
    const QString name = QFileDialog::getOpenFileName(this, caption, QString(), filter);
    // A cancelled single choice becomes an empty list, not a list holding an empty name. The
    // browse handler's value(0) then yields an empty string, and the edit keeps its text.
    return name.isEmpty() ? QStringList() : QStringList{name};
  };

  auto* files = new QGridLayout;
  int row = 0;
  // The edit is passed as a reference to the member pointer and assigned first, because the click
  // handler copies the pointer when it is connected.
  auto addFileRow = [&](const QString& label, QLineEdit*& edit, const QString& caption, const QString& filter,
                        bool save) {
    edit = new QLineEdit(this);
    auto* browse = new QPushButton(tr("Browse..."), this);
    auto* text = new QLabel(label, this);
    text->setBuddy(edit);
    files->addWidget(text, row, 0);
    files->addWidget(edit, row, 1);
    files->addWidget(browse, row, 2);
    ++row;
    connect(browse, &QPushButton::clicked, this, [this, edit, caption, filter, save] {
      // Save names come straight from Qt's save dialog, which accepts a file that does not exist
      // yet; only the open rows go through ChooseFiles.
      const QString name = save ? QFileDialog::getSaveFileName(this, caption, edit->text(), filter)
                                : (ChooseFiles(caption, filter, false).value(0));
      if (!name.isEmpty()) edit->setText(name);
    });
  };
  addFileRow(tr("&Save project as:"), project_, tr("Save As Project"), tr("Korvantine Project (*.kyp)"), true);
  addFileRow(tr("&Event script:"), script_, tr("Event Script"), tr("Script Files (*.scp)"), false);
  addFileRow(tr("Apply &template:"), template_, tr("Template"), tr("Template Files (*.kyt)"), false);
  files->setColumnStretch(1, 1);

  // The index is the one AddButton and RemoveButton take: 0 for the auxiliary files, 1 for the
  // further files.
  auto addListGroup = [&](int index, const QString& title, QListWidget*& list, const QString& filter) {
    auto* group = new QGroupBox(title, this);
    list = new QListWidget(group);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumHeight(90);
    add_[index] = new QPushButton(tr("Add..."), group);
    remove_[index] = new QPushButton(tr("Remove"), group);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_[index]);
    buttons->addWidget(remove_[index]);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    connect(add_[index], &QPushButton::clicked, this, [this, list, title, filter] {
      // MatchFixedString ignores case, so "A.aux" is not added when "a.aux" is already listed.
      for (const QString& name : ChooseFiles(title, filter, true))
        if (list->findItems(name, Qt::MatchFixedString).isEmpty()) list->addItem(name);
    });
    // Deleting an item also takes it out of its list widget. selectedItems returns a separate
    // list, so the deletion does not disturb the loop over it.
    connect(remove_[index], &QPushButton::clicked, this, [list] { qDeleteAll(list->selectedItems()); });
    return group;
  };
  QGroupBox* aux = addListGroup(0, tr("Auxiliary data files"), auxFiles_, tr("Auxiliary Files (*.aux);;All Files (*)"));
  QGroupBox* further = addListGroup(1, tr("Also include these files"), furtherFiles_, tr("All Files (*)"));
  autoStart_ = new QCheckBox(tr("Start solving and animating when the project is opened"), this);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(project_, &QLineEdit::textChanged, this, [this] { UpdateOK(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(files);
  layout->addWidget(aux);
  layout->addWidget(further);
  layout->addWidget(autoStart_);
  layout->addWidget(buttons);

  // The folder of the case is kept, so the project is proposed beside it. An empty case name
  // leaves the edit empty, and no textChanged comes; the direct UpdateOK call covers that.
  if (!caseFileName.empty())
    project_->setText(QString::fromStdString(std::filesystem::path(caseFileName).replace_extension(".kyp").string()));
  UpdateOK();
  resize(560, sizeHint().height());
  CompleteCreation();
}

// A name of nothing but blanks counts as empty, in line with the trimming in Request.
void TfrmCreateProject::UpdateOK() { ok_->setEnabled(!project_->text().trimmed().isEmpty()); }

TKyProjectSaveRequest TfrmCreateProject::Request() const {
  TKyProjectSaveRequest request;
  std::filesystem::path project(project_->text().trimmed().toStdString());
  // "study" becomes "study.kyp", while "study.v2" already has an extension and stays as typed. An
  // empty name stays empty.
  if (!project.empty() && !project.has_extension()) project += ".kyp";
  request.ProjectFile = project.string();
  request.EventScript = script_->text().trimmed().toStdString();
  request.TemplateFile = template_->text().trimmed().toStdString();
  for (int i = 0; i < auxFiles_->count(); ++i) request.AuxFiles.push_back(auxFiles_->item(i)->text().toStdString());
  for (int i = 0; i < furtherFiles_->count(); ++i)
    request.FurtherFiles.push_back(furtherFiles_->item(i)->text().toStdString());
  request.AutoStart = autoStart_->isChecked();
  return request;
}

}  // namespace ky
