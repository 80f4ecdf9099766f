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
class TKyCTGDefinitionGrid;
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

 private:
  void ControlsFromEditor();
  void ControlsToEditor();
  void UpdateSolutionControls();

  TPowerSystem& ps_;
  TCTGDefinitionEditor editor_;
  std::unique_ptr<TKyCTGDefinitionGrid> grid_;
  TKyStringGridView* view_ = nullptr;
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
