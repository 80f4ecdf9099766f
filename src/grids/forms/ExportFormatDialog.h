// The export format description dialogs: the case's named data export formats ("AUX Export
// Format Description") and display object export formats ("Display Objects Export Format
// Description"). A description is a list of blocks (an object type, which of its objects, its
// fields and the SUBDATA blocks written with each) with the number format of fields that give
// none; the dialog edits a working copy, keeps it under a name in the case's list, exchanges
// descriptions with auxiliary files, and writes the objects as the description lays them out.
#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "objects/ExportFormats.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace ky {

class TKyDataModel;
class TKyGenericDataModel;
class TKyObjectClass;

// The named descriptions of one family of the case's lists, as the export format dialogs
// offer them: the "Name:  " box with "Save As", "Rename", "Delete", "Save", "New", "Save AUX"
// and "Load AUX". The dialog shows a description (Show), gives what it shows (Store) and
// returns to its start values (ShowNew); the buttons ask for names and files, the operations
// below do the work.
class TExportFormatNames : public QWidget {
  Q_OBJECT

 public:
  struct THooks {
    std::function<void(const TAuxFileExportFormatData&)> Show;
    std::function<void(TAuxFileExportFormatData&)> Store;
    std::function<void()> ShowNew;
    // The auxiliary file to write (saving) or read; empty when cancelled.
    std::function<std::string(bool saving)> AskFileName;
  };
  TExportFormatNames(QWidget* parent, TKyDataModel* caseModel, const TKyObjectClass& family, THooks hooks);

  // Keeps what is shown as the case's description of that name (made when new) and chooses
  // it; false for a blank name or without a case.
  bool SaveFormatAs(const std::string& name);
  // Renames the chosen description; false when the name is blank or another one's.
  bool RenameFormat(const std::string& name);
  // Frees the chosen description; false when none is chosen.
  bool DeleteFormat();
  // "New": no description chosen, the dialog's start values shown.
  void NewFormat();
  // "Save AUX": what is shown, as the description of the name, written to an auxiliary file
  // (the case's list unchanged). "Load AUX": the file's descriptions of the family read into
  // the case's list, and no other record (the file's scripts do not run). False with the
  // reason (empty when the user cancelled).
  bool SaveFormatToAux(const std::string& name, const std::string& fileName, std::string& errorText);
  bool LoadFormatsFromAux(const std::string& fileName, std::string& errorText);
  // The names listed again, the one given chosen (the first for none) and shown.
  void FillFormatNames(const std::string& chosen);
  TAuxFileExportFormatData* ChosenFormat() const;

  QComboBox* FormatName = nullptr;

 private:
  TKyDataModel* caseModel_;
  const TKyObjectClass& family_;
  THooks hooks_;
};

class TAuxFileExportFormatForm : public QDialog {
  Q_OBJECT

 public:
  // Family: TAuxFileExportFormatData (the case's records) or TAuxFileExportFormatDisplay (a
  // diagram's display objects). TypeModel offers the object types of the blocks and their
  // fields (the case, or a diagram's display model); DisplayModel is the diagram whose objects
  // the display family writes (null: its execute button is disabled).
  TAuxFileExportFormatForm(QWidget* owner, TKyDataModel* caseModel, const TKyObjectClass& family,
                           const TKyGenericDataModel* typeModel, TKyGenericDataModel* displayModel = nullptr);

  bool IsDisplayFamily() const;
  // The description being edited (what is shown).
  TAuxFileExportFormatData& Shown() { return shown_; }
  // Shows the description (a copy of it).
  void ShowFormat(const TAuxFileExportFormatData& format);

  // The blocks: a new one of the type after the chosen row (at the end without one), moved
  // up or down, or deleted; the chosen block's fields and SUBDATA types shown beside it.
  void InsertBlock(const TKyObjectClass& cls);
  bool MoveBlock(int delta);
  bool DeleteBlock();
  void ShowBlock(int row);
  // The chosen block's filter as the grid's filter cell gives it: "All", "Selected", "Area/Zone
  // Filter" or the name of an advanced filter.
  void SetBlockFilter(int row, const QString& text);
  // "Create Format for Complete Case" (data family): a block per object type of the case, each
  // with all of its fields and SUBDATA types.
  void CreateFormatForCompleteCase();

  // The named descriptions of the case's list of the family (see TExportFormatNames).
  TExportFormatNames& Names() { return *names_; }
  bool SaveFormatAs(const std::string& name) { return names_->SaveFormatAs(name); }
  bool DeleteFormat() { return names_->DeleteFormat(); }
  void NewFormat() { names_->NewFormat(); }

  // The execute button: the objects written as the description shown lays them out, to the
  // file chosen. False with the reason (empty when the user cancelled).
  bool Execute(std::string& errorText);

  // The file the auxiliary buttons and the execute button use (saving or not); empty when
  // cancelled. A file dialog by default.
  std::function<std::string(bool saving)> AskFileName;
  // Writes the objects of the model as the description lays them out into the file (the main
  // window installs the program's writer). False with the reason.
  std::function<bool(TKyGenericDataModel& model, const TAuxFileExportFormatData& format, const std::string& fileName,
                     std::string& errorText)>
      SaveData;
  // The field list and SUBDATA choosers of "Modify..." (modal by default); false on Cancel.
  std::function<bool(TSGFieldList& fields, const TKyObjectClass& cls)> ChooseFields;
  std::function<bool(std::vector<const TKyObjectClass*>& subData, const TKyObjectClass& cls)> ChooseSubData;

  QTableWidget* BlockGrid = nullptr;
  QPushButton* InsertObjectType = nullptr;
  QPushButton* MoveUp = nullptr;
  QPushButton* MoveDown = nullptr;
  QPushButton* DeleteObjectType = nullptr;
  QLabel* ObjectTypeLabel = nullptr;
  QListWidget* FieldsList = nullptr;
  QPushButton* ModifyFields = nullptr;
  QListWidget* SubDataList = nullptr;
  QPushButton* ModifySubData = nullptr;
  QSpinBox* Digits = nullptr;
  QSpinBox* ROD = nullptr;
  QPushButton* CompleteCase = nullptr;
  QPushButton* ExecuteButton = nullptr;

 private:
  void FillBlockGrid(int chosenRow);
  int ChosenRow() const;
  void StoreNumberFormat();

  TKyDataModel* caseModel_;
  const TKyObjectClass& family_;
  const TKyGenericDataModel* typeModel_;
  TKyGenericDataModel* displayModel_;
  TAuxFileExportFormatData shown_;
  TExportFormatNames* names_ = nullptr;
};

}  // namespace ky
