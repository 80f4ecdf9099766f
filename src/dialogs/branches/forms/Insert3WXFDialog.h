// "Inserting Three Winding Transformer": the primary winding's control type, phase, tap and
// regulation limits and regulated bus, and the limits every winding branch gets, asked when
// the two-winding equivalents of a three-winding transformer are set. The caller reads the
// values after OK.
#pragma once

#include <QDialog>

#include <array>

#include "dialogs/branches/ThreeWindingEditors.h"

class QLineEdit;
class QRadioButton;

namespace ky {

class IObjectDialogPort;
class T3WXFormer;
class TBranchLimitArrayGrid;
class TPowerSystem;

class TInsert3WXFDlg : public QDialog {
 public:
  // Xf: the transformer whose equivalents are set; null for a new one.
  TInsert3WXFDlg(QWidget* owner, const T3WXFormer* xf, TPowerSystem& ps);

  // The entries read with their corrections; RegBus null: the primary bus is regulated.
  TInsert3WXFValues ReadValues(IObjectDialogPort& port) const;

  QRadioButton* ControlButton(int index) const { return control_[static_cast<std::size_t>(index)]; }
  QLineEdit* PhaseEdit() const { return phase_; }
  QLineEdit* TapMaxEdit() const { return tapMax_; }
  QLineEdit* TapMinEdit() const { return tapMin_; }
  QLineEdit* StepSizeEdit() const { return step_; }
  QLineEdit* VoltMaxEdit() const { return regMax_; }
  QLineEdit* VoltMinEdit() const { return regMin_; }
  QLineEdit* RegNumEdit() const { return regBus_; }
  TBranchLimitArrayGrid* LimitGrid() const { return limits_; }

 private:
  TPowerSystem& ps_;
  std::array<QRadioButton*, 4> control_{};
  QLineEdit* phase_ = nullptr;
  QLineEdit* tapMax_ = nullptr;
  QLineEdit* tapMin_ = nullptr;
  QLineEdit* step_ = nullptr;
  QLineEdit* regMax_ = nullptr;
  QLineEdit* regMin_ = nullptr;
  QLineEdit* regBus_ = nullptr;
  TBranchLimitArrayGrid* limits_ = nullptr;
};

}  // namespace ky
