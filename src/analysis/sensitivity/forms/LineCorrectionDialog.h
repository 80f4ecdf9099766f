// The "Line Flow Correction Dialog": one generation change pair of the overload correction
// (the elements to increase and decrease, their combined sensitivity, the correction still
// needed, the largest change the elements allow and the change that corrects fully) and the
// MW to move, which starts at the smaller of the last two. In edit mode only the combined
// sensitivity and the amount are shown, with Delete, which asks first.
#pragma once

#include "ui/forms/RootDialogForm.h"

class QLineEdit;
class QPushButton;

namespace ky {

class TKyObject;
class TKyRealUpDownEdit;

class TLineCorrectionDialog : public TRootDialogForm {
  Q_OBJECT

 public:
  // S1 minus the increase element's sensitivity, S2 the decrease element's; Correction and
  // MaxChange in MW.
  TLineCorrectionDialog(QWidget* owner, const TKyObject* increase, const TKyObject* decrease, double s1, double s2,
                        double correction, double maxChange, bool editMode);

  double GetGenChange();
  // The amount times the combined sensitivity.
  double GetFlowDecrease();
  bool Deleted() const { return deleted_; }
  // Asks; Yes marks the pair deleted and closes with OK.
  void DeletePair();

  QLineEdit* IncreaseEdit() const { return gen1_; }
  QLineEdit* DecreaseEdit() const { return gen2_; }
  QLineEdit* SensitivityEdit() const { return sensitivity_; }
  QLineEdit* RecommendedEdit() const { return recommended_; }
  TKyRealUpDownEdit* ChangeEdit() const { return change_; }
  QPushButton* DeleteButton() const { return delete_; }

 private:
  double s1_;
  double s2_;
  bool deleted_ = false;
  QLineEdit* gen1_;
  QLineEdit* gen2_;
  QLineEdit* sensitivity_;
  QLineEdit* correction_;
  QLineEdit* maxGen_;
  QLineEdit* recommended_;
  TKyRealUpDownEdit* change_;
  QPushButton* delete_;
};

}  // namespace ky
