// The dialog "Mutual Impedance Record": the two lines of a coupling (from bus, to bus,
// circuit each), the mutual R and X and the stretch of each line the coupling covers. When
// the six identifiers name a stored coupling (in any order and direction) it is loaded; Save
// and OK write the values (analysis/fault/MutualImpedanceEdit.h). The dialog answers
// whether a record was saved during its life.
#pragma once

#include "ui/forms/RootDialogNonKyForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TMutualImpSC;
class TPowerSystem;

class TMutImpDisplay : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Record: the coupling to edit, or null for a new one.
  TMutImpDisplay(QWidget* owner, TPowerSystem& ownerCase, TMutualImpSC* record);

  // Writes what was typed; false (with its message on Save) when nothing could be saved.
  bool Save(bool tellWhy);
  bool SavedAny() const { return saved_; }
  TMutualImpSC* Record() const { return record_; }

  QComboBox* FromBus1() const { return ids_[0]; }
  QComboBox* ToBus1() const { return ids_[1]; }
  QComboBox* ID1() const { return ids_[2]; }
  QComboBox* FromBus2() const { return ids_[3]; }
  QComboBox* ToBus2() const { return ids_[4]; }
  QComboBox* ID2() const { return ids_[5]; }
  QLineEdit* MutR() const { return r_; }
  QLineEdit* MutX() const { return x_; }
  QLineEdit* Range(int k) const { return ranges_[k]; }
  QPushButton* OKButton() const { return ok_; }
  QPushButton* SaveButton() const { return save_; }

 private:
  void Load();
  void FindTyped();
  // The circuits of the branches between the line's two buses, when both exist.
  void FillCircuits(int line, QComboBox& box) const;

  TPowerSystem& case_;
  TMutualImpSC* record_;
  bool saved_ = false;
  bool loading_ = false;
  QComboBox* ids_[6];
  QLineEdit* r_;
  QLineEdit* x_;
  QLineEdit* ranges_[4];
  QPushButton* ok_;
  QPushButton* save_;
};

}  // namespace ky
