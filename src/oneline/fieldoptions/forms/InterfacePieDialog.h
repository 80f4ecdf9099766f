// "Interface Flow Pie Chart": the interface, the pie's size, the interface's MW rating, its
// percent and actual value, anchoring and the style.
#pragma once

#include "oneline/fieldoptions/InterfacePieOptions.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ky {

class TInterfacePieDisplayOptions : public TRootDialogNonKyForm {
 public:
  explicit TInterfacePieDisplayOptions(QWidget* owner);
  void Fill(const TInterfacePieDialogValues& values);
  TInterfacePieDialogValues Values() const;

  QComboBox* InterfaceName = nullptr;
  QLineEdit* size = nullptr;
  QLabel* RatingLabel = nullptr;
  QLineEdit* mvarating = nullptr;
  QLineEdit* Percent = nullptr;
  QLineEdit* eValue = nullptr;
  QCheckBox* Anchored = nullptr;
  QButtonGroup* rgStyle = nullptr;

 private:
  bool ratingEdited_ = false;
  bool linked_ = false;
};

bool ShowInterfacePieDialog(TInterfacePieObject& pie);

}  // namespace ky
