// The "Label Manager Dialog" of the one-object dialogs: the labels of one element, the
// primary one first, with commands to add, delete and make primary; and the helpers that
// show an element's labels on a dialog.
#pragma once

#include <QDialog>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ky {

class TKyDataObject;
class TKyLabelObjectManager;

// The element's labels, primary first, or "no labels".
QString ObjectLabelText(const TKyDataObject* object);

// The "Labels" row of an element dialog: the primary label panel ("panPrimaryLabel"), the
// "Labels ..." button ("btnLabels") and the hidden "Aliases ..." button ("btnAliases").
QHBoxLayout* PrimaryLabelRow(QWidget* parent, QLabel*& primary, QPushButton*& labels);

// Labels ...: the label manager of the object (none: nothing), then Panel shows its labels.
void RunLabelManager(QWidget* owner, TKyDataObject* object, QLabel& panel);

class TfrmLabelManagerDialog : public QDialog {
  Q_OBJECT

 public:
  TfrmLabelManagerDialog(QWidget* owner, TKyDataObject* object);

  void AddNewClick();
  // Asks once, then removes every selected label.
  void DeleteClick();
  void MakePrimaryClick();

  QListWidget* List() const { return list_; }
  QLineEdit* NewLabel() const { return newLabel_; }
  QCheckBox* Primary() const { return primary_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* MakePrimaryButton() const { return makePrimary_; }

 private:
  void Fill();
  void SelectionChanged();

  TKyDataObject* object_;
  TKyLabelObjectManager* manager_;
  QListWidget* list_ = nullptr;
  QLineEdit* newLabel_ = nullptr;
  QCheckBox* primary_ = nullptr;
  QPushButton *delete_ = nullptr, *makePrimary_ = nullptr;
};

}  // namespace ky
