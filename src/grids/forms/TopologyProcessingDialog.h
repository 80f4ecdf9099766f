// "Topology Processing Dialog": switches topology consolidation on for a full-topology case,
// chooses how contingency analysis treats switching devices, sets the save options of the
// consolidated case and shows the primary bus mapping of the power flow, contingency or
// saved-case view. Options change as the user clicks and are written again at close; actions
// that change the case are asked of the program through Request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case/TopologyOptions.h"
#include "powerflow/RealTimePopulation.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TKyBusMappingStringGrid;
class TKyStringGridView;
class TPowerSystem;

// The file types a consolidated case may be saved as (those with a save name), in code
// order: item i of the combo stands for the i-th.
std::vector<std::uint8_t> KyConsolidatedCaseFileTypes();
// The name with its extension replaced by the file type's (the name as it is when the type
// has none).
std::string KyNameWithTypeExtension(const std::string& name, std::uint8_t fileType);
// A study case name chosen by browsing: ".kyb" appended unless it ends so in any case.
std::string KyStudyCaseFileName(const std::string& name);

class TfrmRTStudy : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmRTStudy(QWidget* owner, TPowerSystem& ps);
  ~TfrmRTStudy() override;

  QCheckBox* UseConsolidation() const { return useConsolidation_; }
  QRadioButton* PreserveCB() const { return preserveCB_; }
  QRadioButton* UseIncTP() const { return useIncTP_; }
  QCheckBox* CreateShuntBlocks() const { return shuntBlocks_; }
  QCheckBox* OpenDeadBranches() const { return deadBranches_; }
  QButtonGroup* SavePreserveCB() const { return savePreserveCB_; }
  QButtonGroup* MappingView() const { return mappingView_; }
  QPushButton* SaveConsolidatedCaseButton() const { return saveConsolidated_; }
  QTabWidget* Pages() const { return outer_; }
  // Model archive.
  QCheckBox* Populate() const { return populate_; }
  QCheckBox* RunPF() const { return runPF_; }
  QCheckBox* SaveFullCase() const { return saveFullCase_; }
  QCheckBox* SaveConsCase() const { return saveConsCase_; }
  QCheckBox* TPAutomatic() const { return automatic_; }
  QSpinBox* Times() const { return times_; }
  QLineEdit* SaveFullLocation() const { return fullLocation_; }
  QLineEdit* SaveConsLocation() const { return consLocation_; }
  QComboBox* SaveConsType() const { return consType_; }
  QButtonGroup* SaveFull() const { return saveFull_; }
  QLineEdit* SampleFileName() const { return sampleName_; }
  QPushButton* TPSequenceButton() const { return sequence_; }
  // Study mode.
  QCheckBox* SMPopulate() const { return smPopulate_; }
  QCheckBox* SMRunPF() const { return smRunPF_; }
  QLineEdit* SaveStudyLocation() const { return studyLocation_; }
  QLineEdit* ProgramLocation() const { return programLocation_; }
  QPushButton* OpenStudyModeButton() const { return openStudy_; }
  // Population options.
  QCheckBox* CreateUPFRef() const { return createRef_; }
  QPushButton* RestoreRefButton() const { return restoreRef_; }
  QPushButton* ClearRefButton() const { return clearRef_; }
  QRadioButton* SameAsPF() const { return sameAsPF_; }
  QRadioButton* Disconnected() const { return disconnected_; }
  QCheckBox* VoltageTop() const { return voltageTop_; }
  QCheckBox* AngleTop() const { return angleTop_; }
  QCheckBox* CheckTPErrors() const { return checkErrors_; }
  QGroupBox* CorrectionGroup() const { return correctionGroup_; }
  QCheckBox* CorrectCBStatus() const { return correctCB_; }
  QCheckBox* EqualBranchVolt() const { return equalVolt_; }
  QCheckBox* RunTopologyMapping() const { return runMapping_; }
  TKyBusMappingStringGrid& MappingGrid() const { return *mapping_; }

  void LoadControls();
  void SaveControls();
  // The groups rebuilt for the chosen view and the mapping grid refreshed.
  void MappingViewChanged();
  // "Restore" and "Clear" are enabled exactly when the case holds a reference state.
  void UpdateReferenceButtons();
  // The sample name of the full-case archive from its location and suffix choice.
  void UpdateSampleName();
  // The chosen consolidated file type stored and the location's extension made the type's.
  void SaveConsTypeChanged();
  // The program's part: asked with the action code.
  std::function<void(int action)> Request;

 protected:
  void done(int result) override;

 private:
  QWidget* BuildArchivePage();
  QWidget* BuildStudyModePage();
  QWidget* BuildPopulationPage();
  void Ask(int action);
  // The option writes of the check boxes of the hidden pages.
  void StoreOption(bool TKyTPOptionValues::*field, bool value);

  std::vector<std::uint8_t> consTypes_;
  QTabWidget* outer_ = nullptr;
  QCheckBox* populate_ = nullptr;
  QCheckBox* runPF_ = nullptr;
  QCheckBox* saveFullCase_ = nullptr;
  QCheckBox* saveConsCase_ = nullptr;
  QCheckBox* automatic_ = nullptr;
  QSpinBox* times_ = nullptr;
  QLineEdit* fullLocation_ = nullptr;
  QLineEdit* consLocation_ = nullptr;
  QComboBox* consType_ = nullptr;
  QButtonGroup* saveFull_ = nullptr;
  QLineEdit* sampleName_ = nullptr;
  QPushButton* sequence_ = nullptr;
  QCheckBox* smPopulate_ = nullptr;
  QCheckBox* smRunPF_ = nullptr;
  QCheckBox* smSaveFull_ = nullptr;
  QLineEdit* studyLocation_ = nullptr;
  QLineEdit* programLocation_ = nullptr;
  QPushButton* openStudy_ = nullptr;
  QCheckBox* createRef_ = nullptr;
  QPushButton* restoreRef_ = nullptr;
  QPushButton* clearRef_ = nullptr;
  QRadioButton* disconnected_ = nullptr;
  QRadioButton* sameAsPF_ = nullptr;
  QCheckBox* voltageTop_ = nullptr;
  QCheckBox* angleTop_ = nullptr;
  QCheckBox* checkErrors_ = nullptr;
  QGroupBox* correctionGroup_ = nullptr;
  QCheckBox* correctCB_ = nullptr;
  QCheckBox* equalVolt_ = nullptr;
  QCheckBox* runMapping_ = nullptr;
  TPowerSystem& case_;
  std::unique_ptr<TKyBusMappingStringGrid> mapping_;
  TKyStringGridView* gridView_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QCheckBox* useConsolidation_ = nullptr;
  QRadioButton* preserveCB_ = nullptr;
  QRadioButton* useIncTP_ = nullptr;
  QCheckBox* shuntBlocks_ = nullptr;
  QCheckBox* deadBranches_ = nullptr;
  QButtonGroup* savePreserveCB_ = nullptr;
  QButtonGroup* mappingView_ = nullptr;
  QPushButton* saveConsolidated_ = nullptr;
};

}  // namespace ky
