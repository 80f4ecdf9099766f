// "Insert Oneline or Auxiliary Link": the options of a oneline link, the caption text, the
// diagram or auxiliary file it opens, the saved view to show (offered only for a diagram
// file) and the text's rotation. The opener fills it from the link and, after OK, hands the
// values back to the link (one undo group).
#pragma once

#include "ui/forms/RootDialogForm.h"

class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

class TKyLongUpDownEdit;
class TOnelinePokeObject;

class TOnelinePokeOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TOnelinePokeOptions(QWidget* owner);
  int HelpContext() const { return 149; }

  // The file chooser, set up for the present file name: that name, and the filter row of
  // its extension. "Browse" shows it; a chosen file replaces the file name.
  QFileDialog* PrepareFileDialog();
  void BrowseClick();
  // The saved view (and its label) is offered exactly for a ".kyd" file name.
  void OnelineChange();

  QLineEdit* TheText = nullptr;
  QLineEdit* Oneline = nullptr;
  QPushButton* btnBrowse = nullptr;
  QLabel* labSavedView = nullptr;
  QLineEdit* SavedView = nullptr;
  TKyLongUpDownEdit* seRotationAngle = nullptr;

 private:
  QFileDialog* dlgChooseOneLineFile = nullptr;
};

// Fills the dialog from the link, and takes its values back into the link (false, nothing
// taken, for an empty file name).
void LoadOnelineLinkDialog(TOnelinePokeOptions& dialog, const TOnelinePokeObject& link);
bool SaveOnelineLinkDialog(const TOnelinePokeOptions& dialog, TOnelinePokeObject& link);
// The dialog over the link; false on Cancel or an empty file name.
bool EditOnelineLink(QWidget* owner, TOnelinePokeObject& link);
// Makes the links' options command open the dialog (start-up).
void InstallOnelineLinkOptionsDialog();

}  // namespace ky
