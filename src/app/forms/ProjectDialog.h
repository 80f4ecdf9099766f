// "Create a Project": what Save As Project packs with the open case. The project file name
// (required; ".kyp" is added when it has no extension), the event script and template
// (optional), the auxiliary data files and the further files, and whether the project
// starts solving when it is opened. It only collects the choices.
#pragma once

#include <QStringList>
#include <functional>
#include <string>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ky {

struct TKyProjectSaveRequest;

class TfrmCreateProject : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // The project's name is proposed from the case file's ("case.kyb" -> "case.kyp").
  TfrmCreateProject(QWidget* owner, const std::string& caseFileName);

  // The choices as the project save takes them.
  TKyProjectSaveRequest Request() const;

  // Asks the name of a file for the edit or the list (the front end's file dialog); the
  // tests replace it.
  std::function<QStringList(const QString& caption, const QString& filter, bool several)> ChooseFiles;

  QLineEdit* txtSaveProjectAs() const { return project_; }
  QLineEdit* txtUseScript() const { return script_; }
  QLineEdit* txtApplyTemplate() const { return template_; }
  QListWidget* lisAuxFiles() const { return auxFiles_; }
  QListWidget* lisAlsoInclude() const { return furtherFiles_; }
  QCheckBox* chkAutoStart() const { return autoStart_; }
  QPushButton* btnOK() const { return ok_; }
  QPushButton* AddButton(int list) const { return add_[list]; }
  QPushButton* RemoveButton(int list) const { return remove_[list]; }

 private:
  void UpdateOK();

  QLineEdit* project_;
  QLineEdit* script_;
  QLineEdit* template_;
  QListWidget* auxFiles_;
  QListWidget* furtherFiles_;
  QCheckBox* autoStart_;
  QPushButton* ok_;
  QPushButton* add_[2];
  QPushButton* remove_[2];
};

}  // namespace ky
