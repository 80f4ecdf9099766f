// "Line/Transformer Flow Object": the options of one line flow object, or the settings of the
// insertion of flow objects, pie charts or breakers on the branch symbols of a case diagram
// (TLineFlowDialogMode). The mode decides which panels show; the dialog only shows and
// checks, its callers load the values and use the results.
#pragma once

#include <functional>

#include "oneline/autoinsert/AutoInsertDialogValues.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace ky {

class TLineFlowObject;
class TPowerSystem;

class TLineFlowObjectDisplayOptions : public TRootDialogForm {
 public:
  // Chooses a branch of the case for "Find ...": the branch, with the bus of the end the
  // user picked in Near; null on Cancel.
  using TBranchChooser = std::function<TKyObject*(QWidget* owner, TPowerSystem& ps, TKyObject*& nearBus)>;

  TLineFlowObjectDisplayOptions(QWidget* owner, TLineFlowDialogMode mode, TPowerSystem* ps);

  TLineFlowDialogMode Mode() const { return mode_; }
  // Replaces the case's object chooser (tests).
  void SetBranchChooser(TBranchChooser chooser) { chooser_ = std::move(chooser); }

  void LoadValues(const TLineFlowDialogValues& values);
  TLineFlowDialogValues Values() const;
  void SetSelectionChoice(const TSelectionChoice& choice);
  // The enabling rule of the flow boxes (callers run it after loading values).
  void ShowMWClick();
  // "Find ...": the chosen branch seen from the end picked; Cancel changes nothing.
  void FindClick();

  QWidget* panIdentifier = nullptr;
  QWidget* panDisplayOptions = nullptr;
  QWidget* panAutoInsertStuff = nullptr;
  QWidget* panSize = nullptr;
  QWidget* panButtons = nullptr;

  QLineEdit* nBusnum = nullptr;
  QLineEdit* nBusName = nullptr;
  QLineEdit* nNomkV = nullptr;
  QLineEdit* fBusNum = nullptr;
  QLineEdit* fBusName = nullptr;
  QLineEdit* fNomkV = nullptr;
  QLineEdit* Circuit = nullptr;
  QPushButton* btnFind = nullptr;

  QLabel* labAngle = nullptr;
  QDoubleSpinBox* edAngle = nullptr;
  QCheckBox* Anchored = nullptr;
  QCheckBox* cbAutoOrientArrow = nullptr;
  QCheckBox* cbShowMW = nullptr;
  QCheckBox* cbShowMVAR = nullptr;
  QCheckBox* cbShowMVA = nullptr;
  QCheckBox* cbShowComplexMWMvar = nullptr;
  QCheckBox* cbShowSuffix = nullptr;
  QGroupBox* rgTextPosition = nullptr;
  QButtonGroup* textPosition = nullptr;
  QSpinBox* TotalDigits = nullptr;
  QSpinBox* DecimalPlaces = nullptr;

  QGroupBox* rgWhereToInsertFlowObjects = nullptr;
  QButtonGroup* whereToInsert = nullptr;
  QDoubleSpinBox* rseMinKV = nullptr;
  QCheckBox* chkAISelected = nullptr;
  QCheckBox* cbDoNotInsertIfTheyAlreadyExist = nullptr;
  QCheckBox* cbInsertMSLinePies = nullptr;

  QDoubleSpinBox* size = nullptr;
  QLabel* labPieCBOnly = nullptr;

  // OK on one flow object stays open while its identifier names no branch.
  void accept() override;

 private:
  void ShowIdentifier(const TLineFlowIdentifier& id);

  // The values loaded and what the rounding edits showed of them: an angle or size left as
  // shown gives back the value loaded, not its rounding.
  TLineFlowDialogValues loaded_;
  bool haveLoaded_ = false;
  double loadedAngleShown_ = 0;
  double loadedSizeShown_ = 0;

  TLineFlowDialogMode mode_;
  TPowerSystem* ps_;
  TBranchChooser chooser_;
};

// The options of one flow object: true when OK applied them.
bool ShowLineFlowObjectOptions(QWidget* owner, TLineFlowObject& flow);

// The insertion of flow objects, pie charts or breakers (the mode) on the window with the
// dialog: on the selection (its box checked and hidden) or on the window; nothing on Cancel.
// The objects added.
int AutoInsertLineDecorations(QWidget* owner, TKyForm& window, TLineFlowDialogMode mode, bool forSelection);

}  // namespace ky
