// "Shapefile Database Record": the attribute record of the current object of a diagram's
// selection when the object came from a shapefile (its fields, record number and file), with
// the command that edits the oneline browsing path (a file not found may be found then).
#pragma once

#include <string>
#include <vector>

#include "ui/forms/RootDialogNonKyForm.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace ky {

class TNWin;

class TfrmShapeFileDBFFields : public TRootDialogNonKyForm {
 public:
  TfrmShapeFileDBFFields(QWidget* owner, TNWin& window);

  void ShowFields(const std::vector<std::string>& lines, const std::string& recordNumber, const std::string& fileName);
  // The record of the selection's current object; nothing changes without one.
  void ShowCurrentObject();
  // The browsing path dialog on the program's path; after OK the path is stored and the
  // record shown again.
  void EditBrowsingPath();
  int HelpContext() const { return 2336; }

  QLineEdit* edtFileName = nullptr;
  QLineEdit* edtRecordNumber = nullptr;
  QPushButton* btnBrowsingPath = nullptr;
  QListWidget* lstFields = nullptr;

 private:
  TNWin& window_;
};

}  // namespace ky
