// "Supplemental Classifications and Data": the case's supplemental data and the program's
// classifications on two tabs; and "Define Supplemental Data", which makes one record,
// optionally under a new classification.
#pragma once

#include <memory>

#include "ui/forms/RootDialogForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TKyDataModel;
class TKySupplementalClassificationStringGrid;
class TKySupplementalDataStringGrid;

class TKySupplementalDataForm : public TRootDialogForm {
  Q_OBJECT
 public:
  TKySupplementalDataForm(QWidget* owner, TKyDataModel& model);
  QComboBox* cbClassification() const { return classification_; }
  QLineEdit* eName() const { return name_; }
  QPushButton* NewButton() const { return new_; }
  QPushButton* OKButton() const { return ok_; }
  QPushButton* SaveButton() const { return save_; }
  // The classification list from the program's classifications, sorted.
  void RefillClassifications();
  // Checks the two texts (each blank one warns) and finds or makes the record; true when a
  // record came back.
  bool ValidateAndSave();
  // "New...": a classification of the typed name (a blank one warns and adds nothing).
  void NewClassification();

 private:
  TKyDataModel& model_;
  QComboBox* classification_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* save_ = nullptr;
};

class TfrmSupplementalDataList : public TRootDialogNonKyForm {
  Q_OBJECT
 public:
  TfrmSupplementalDataList(QWidget* owner, TKyDataModel& model);
  ~TfrmSupplementalDataList() override;
  QTabWidget* Pages() const { return pages_; }
  TKySupplementalDataStringGrid& DataGrid() const { return *data_; }
  TKySupplementalClassificationStringGrid& ClassificationGrid() const { return *classes_; }
  void TabChanged();

 private:
  std::unique_ptr<TKySupplementalDataStringGrid> data_;
  std::unique_ptr<TKySupplementalClassificationStringGrid> classes_;
  QTabWidget* pages_ = nullptr;
};

// Display 70 and the data grid's Insert dialog.
void RegisterSupplementalDataForms();

}  // namespace ky
