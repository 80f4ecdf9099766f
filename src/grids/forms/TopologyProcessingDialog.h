// "Topology Processing Dialog": switches topology consolidation on for a full-topology case,
// chooses how contingency analysis treats switching devices, sets the save options of the
// consolidated case and shows the primary bus mapping of the power flow, contingency or
// saved-case view. Options change as the user clicks and are written again at close; actions
// that change the case are asked of the program through Request.
#pragma once

#include <functional>
#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ky {

class TKyBusMappingStringGrid;
class TKyStringGridView;
class TPowerSystem;

// The program's actions the dialog asks for.
inline constexpr int KyTPRequestSaveConsolidatedCase = 4;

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
  TKyBusMappingStringGrid& MappingGrid() const { return *mapping_; }

  void LoadControls();
  void SaveControls();
  // The groups rebuilt for the chosen view and the mapping grid refreshed.
  void MappingViewChanged();
  // The program's part: asked with the action code.
  std::function<void(int action)> Request;

 protected:
  void done(int result) override;

 private:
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
