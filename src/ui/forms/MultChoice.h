// Small dialogs that let the user pick among choices a caller computes at run time.
//
// TfrmMultipleChoice shows the choices as a radio group or as a list (the unsorted list-box
// chooser, which keeps the caller's order and searches as the user types) under a caption
// and an explanation, and answers the chosen index, text, object or texts. "Search All" of
// the list choosers uses it, and so do the grids and dialogs that must ask which of several
// objects is meant. TfrmWideMultipleChoice is the same over the wide-string list.
//
// TAdvancedFilterDeleteForm ("Delete Conditions") shows one check box per numbered item and
// answers the checked numbers as a range text ("1,3,4").
#pragma once

#include <string>
#include <vector>

#include "ui/ChooserModel.h"
#include "ui/forms/ChooseBaseObject.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ky {

class TfrmMultipleChoice : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TfrmMultipleChoice(QWidget* owner) : TfrmMultipleChoice(owner, false) {}

  // The list's items become a copy of the choices, in their order.
  void SetChoices(const std::vector<TKyChooserItem>& choices);
  // The choices as radio buttons (choice 0 chosen; multiple selection off) or as the list.
  void SetUseRadioGroup(bool on);
  // Multiple selection of the list (on also shows the list in place of the radio group).
  void SetMultipleSelection(bool on);
  // A blank explanation hides its panel.
  void SetCaptionAndExplanation(const QString& caption, const QString& explanation);
  // The list's current row when the list shows, else the radio group's choice.
  int GetChoiceIndex() const;
  // The radio group's choice, or the list's click rule on the row (which selects it only in
  // multiple selection).
  void SetChoiceIndex(int index);
  std::string GetChosenText() const;
  TKyObject* GetChosenObject() const;
  // The selected rows' texts (multiple selection; nothing in single selection), or the
  // radio group's chosen text.
  std::vector<std::u16string> GetChosenTexts() const;
  // The chosen choices' indexes: the selected rows (multiple selection), the current row
  // (single selection) or the radio group's choice; none for an empty list.
  std::vector<int> GetChosenIndexes() const;
  void SetChooserCallback(TKyChooserCallback callback);

  TfrmBaseReturnString* List() const { return list_; }
  QFrame* panelExplain = nullptr;
  QLabel* labExplain = nullptr;
  QFrame* panListBox = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QPushButton* btnChoose = nullptr;

 protected:
  TfrmMultipleChoice(QWidget* owner, bool wide);
  void showEvent(QShowEvent* event) override;

 private:
  void FillRadioGroup();
  bool ListShown() const;

  TfrmBaseReturnString* list_ = nullptr;
  QButtonGroup* radios_ = nullptr;
  bool wide_;
};

// The same dialog over the wide-string list box.
class TfrmWideMultipleChoice : public TfrmMultipleChoice {
  Q_OBJECT

 public:
  explicit TfrmWideMultipleChoice(QWidget* owner) : TfrmMultipleChoice(owner, true) {}
};

class TAdvancedFilterDeleteForm : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TAdvancedFilterDeleteForm(QWidget* owner);

  // Check boxes 1..Count, captioned CaptionText + i (the window caption then becomes
  // CaptionText and the caption panel hides), else "Condition " + i.
  void BuildConditionCheckBoxes(int count, const QString& captionText);
  // The checked boxes' numbers joined by ","; empty when none is checked.
  std::string GetCheckedConditions() const;

  QFrame* panCaption = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  std::vector<QCheckBox*> CheckBoxes;

 private:
  QWidget* boxHost_ = nullptr;
  QFrame* buttons_ = nullptr;
};

}  // namespace ky
