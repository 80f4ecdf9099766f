// "Direction Dialog": one of the case's transfer directions by its name, with its number,
// source and sink (area, zone, super area, slack, injection group or bus, each picked in the
// case's chooser embedded in the dialog) and whether it is in the list of monitored
// directions. Save keeps the dialog open; OK saves and closes; Delete asks first. A name the
// case has edits that direction, a new name adds one.
#pragma once

#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TDirection;
class TfrmReturnObject;
class TKyObject;
class TPowerSystem;

class TfrmDirectionDialog : public TRootDialogForm {
  Q_OBJECT

 public:
  // Direction: the one shown first; none for a new one.
  TfrmDirectionDialog(QWidget* owner, TPowerSystem& ownerCase, TDirection* direction);

  // Empty name, both ends the slack, included.
  void Reset();
  void ShowDirection(TDirection* direction);
  // The type of an end (0 area ... 3 slack ... 5 bus) and, for the others, its object.
  void SetEnd(bool sink, int type, TKyObject* object = nullptr);
  TKyObject* EndObject(bool sink) const;
  // Save: the direction of the name edited or a new one; false (message shown) for an empty
  // name or the same source and sink.
  bool Save();
  // Delete: the direction of the name after the question; the one before it (the first when
  // it was first) is shown, or nothing is left.
  void DeleteShown();
  // The spin button: the direction after (up) or before the one shown; a beep at the end.
  void Step(bool up);
  // The name typed and Enter: that direction, or a reset when the case has none of the name.
  void FindTyped();

  QComboBox* NameBox() const { return name_; }
  QLineEdit* NumberEdit() const { return number_; }
  QCheckBox* IncludeBox() const { return include_; }
  TfrmReturnObject& Chooser(bool sink) const { return sink ? *sinkChooser_ : *sourceChooser_; }
  TDirection* Shown() const { return shown_; }

 protected:
  void done(int result) override;

 private:
  void FillNames();
  void TypeChanged(bool sink);

  TPowerSystem& case_;
  TDirection* shown_ = nullptr;
  QComboBox* name_;
  QLineEdit* number_;
  QButtonGroup* sourceType_;
  QButtonGroup* sinkType_;
  TfrmReturnObject* sourceChooser_;
  TfrmReturnObject* sinkChooser_;
  QCheckBox* include_;
  QPushButton* save_;
  QPushButton* delete_;
  int dropDownIndex_ = -1;
  bool keepOpen_ = false;
};

}  // namespace ky
