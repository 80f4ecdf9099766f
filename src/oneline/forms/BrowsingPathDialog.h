// "Oneline Browsing Path": the ordered folders in which linked diagram files are searched.
// Missing folders are shown grey and "Delete Invalid Paths" removes them; the dialog edits a
// copy that the caller stores back after OK.
#pragma once

#include <string>
#include <vector>

#include "oneline/BrowsingPath.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace ky {

class TfrmOnelineBrowsingPath : public TRootDialogNonKyForm {
 public:
  TfrmOnelineBrowsingPath(QWidget* owner, const std::vector<std::string>& paths);
  void StorePaths(std::vector<std::string>& paths) const { paths = edit_.Paths; }

  // The controls, for the window's callers and tests.
  QListWidget* lstPaths = nullptr;
  QLineEdit* edtPath = nullptr;
  QPushButton* btnBrowse = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnReplace = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnDeleteInvalid = nullptr;
  QToolButton* btnUp = nullptr;
  QToolButton* btnDown = nullptr;
  QLabel* lblInvalidNote = nullptr;

 private:
  void UpdateControls();
  void Move(bool up);

  TOnelineBrowsingPathEdit edit_;
};

}  // namespace ky
