// The contingency definition dialog ("Contingency Definition Dialog", or "Contingency Block
// Elements" for blocks): names and defines one contingency on a working copy
// (analysis/contingency/CTGDefinitionEditor.h) whose actions the definition grid shows.
// Nothing reaches the case before Save or OK succeed (Rename and Delete act at once).
#pragma once

#include <memory>

#include "analysis/contingency/CTGDefinitionEditor.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TCTGElementBlock;
class TCTGSpecialMonitoringGrid;
class TKyCTGDefinitionGrid;
class TfrmKyDataObject;
class TKyStringGridView;
class TPowerSystem;

class TCTGDefinitionDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TCTGDefinitionDialog(QWidget* owner, TPowerSystem& ps, bool block);
  ~TCTGDefinitionDialog() override;

  // Shows a copy of the record (a new one when null).
  void ShowRecord(const TCTGElementBlock* record);
  // The controls into the editor, then its save; the controls follow. False when refused.
  bool SaveWorkingCopy();
  void DefineSolutionOptions();
  // "Find...": the chooser of the case's contingencies (blocks); the chosen one is shown.
  void FindRecord();
  void done(int result) override;

  TCTGDefinitionEditor& Editor() { return editor_; }
  TKyCTGDefinitionGrid& Grid() const { return *grid_; }
  QLineEdit* LabelEdit() const { return label_; }
  QCheckBox* UseSpecificOptions() const { return useSpecific_; }
  QCheckBox* IgnoreAllOptions() const { return ignoreAll_; }
  QPushButton* SolutionOptionsButton() const { return solutionOptions_; }
  QLineEdit* AuxFileEdit() const { return auxFile_; }
  QComboBox* MonitoringUse() const { return monitoring_; }
  QLabel* OrderNote() const { return orderNote_; }
  // The working copy's monitoring exceptions (contingencies only; null for blocks).
  TCTGSpecialMonitoringGrid* ExceptionsGrid() const { return exceptions_.get(); }
  TfrmKyDataObject* CustomFields() const { return custom_; }
  QTabWidget* Pages() const { return pages_; }

 private:
  void ControlsFromEditor();
  void ControlsToEditor();
  void UpdateSolutionControls();
  // The stored record's exceptions and custom values reach the working copy and the custom
  // page once for each working copy; after a save they go back into the stored record.
  void LoadStoredExtras();
  void StoreExtras();

  TPowerSystem& ps_;
  TCTGDefinitionEditor editor_;
  std::unique_ptr<TKyCTGDefinitionGrid> grid_;
  TKyStringGridView* view_ = nullptr;
  std::unique_ptr<TCTGSpecialMonitoringGrid> exceptions_;
  TKyStringGridView* exceptionsView_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  const void* extrasWorking_ = nullptr;
  const void* extrasStored_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QLineEdit* label_ = nullptr;
  QLineEdit* auxFile_ = nullptr;
  QCheckBox* useSpecific_ = nullptr;
  QCheckBox* ignoreAll_ = nullptr;
  QPushButton* solutionOptions_ = nullptr;
  QComboBox* monitoring_ = nullptr;
  QLabel* orderNote_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
};

// Installs the dialog as the contingency grids' definition dialog.
void RegisterCTGDefinitionDialog();

}  // namespace ky
