// "Open a copy?": asked when a oneline file that is already open is opened again (Yes opens a
// copy, No shows the open window), or when a oneline is to be placed inside the active one
// (OK or Cancel, the options shown and "Place within existing oneline" fixed on). "Options"
// shows the copy's size, alignment, placement inside the existing oneline and border; Yes or
// OK stores them in the program's choices (oneline/caseview/DuplicateOneline.h).
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace ky {

class TDuplicateOneLineDialog : public QDialog {
 public:
  // `existingMinimised`: the existing oneline is minimised (only the check boxes change).
  TDuplicateOneLineDialog(QWidget* owner, bool existingMinimised, bool forPlacement = false);

  // Yes/OK: stores the shown choices and accepts.
  void Confirm();
  void ToggleOptions();

  QLabel* Explanation = nullptr;
  QPushButton* btnYes = nullptr;
  QPushButton* btnOptions = nullptr;
  QPushButton* btnNo = nullptr;
  QWidget* Options = nullptr;
  QSpinBox* SizeTo = nullptr;
  QCheckBox* PlaceWithin = nullptr;
  QCheckBox* Borderless = nullptr;
  QButtonGroup* Alignment = nullptr;
};

}  // namespace ky
