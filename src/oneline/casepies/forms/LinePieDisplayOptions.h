// "Line/Transformer Flow Pie Chart": the options of a branch pie (keys, bus names, the
// rating and percent of a linked pie, size, sizing flags, the style). The dialog fills its
// controls from the pie's dialog values and hands them back on OK.
#pragma once

#include <functional>

#include "oneline/casepies/LinePieDialogValues.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace ky {

class TKyObject;

class TLinePieDisplayOptions : public TRootDialogNonKyForm {
 public:
  explicit TLinePieDisplayOptions(QWidget* owner);
  void Fill(const TLinePieDialogValues& values);
  TLinePieDialogValues Values() const;

  QLineEdit* NearBus = nullptr;
  QLineEdit* FarBus = nullptr;
  QLineEdit* Circuit = nullptr;
  QLabel* NearName = nullptr;
  QLabel* FarName = nullptr;
  QGroupBox* RatingPanel = nullptr;
  QLineEdit* Rating = nullptr;
  QLineEdit* Percent = nullptr;
  QLineEdit* Size = nullptr;
  QCheckBox* Anchored = nullptr;
  QCheckBox* IgnoreDynamicSizing = nullptr;
  QCheckBox* IgnoreDynamicOpenSizing = nullptr;
  QCheckBox* AlwaysShowValue = nullptr;
  QGroupBox* StyleGroup = nullptr;
  QButtonGroup* Style = nullptr;

 private:
  TLinePieDialogValues shown_;
};

// Installs the case pies' front end: the Run-mode menus pop up at the cursor, the branch
// pie's, flow arrow's and gauges' options show their dialogs, and a branch's contingency violations are
// shown by ShowViolations (nothing without it).
void InstallCasePieFrontEnd(std::function<void(TKyObject& branch)> showViolations = {});

}  // namespace ky
