// "Transient Stability Analysis Form" of an induction motor: the steady-state torque-speed
// curve of the motor a load characteristic model describes, listed point by point, with the
// motor's operating point at a terminal voltage and real power. The motor's data are copied
// from the model into the edits when the form opens; the user may change any of them and
// recalculate. Nothing is written back to the model.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "grids/CaseElementGrids.h"
#include "stability/records/TSInductionMotorCurve.h"

class QButtonGroup;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace ky {

class TTSLoadCharacteristicRecord;

// The curve's points, one row each, from slip 1 down to slip 0.
class TKyTSInductMotorTorqueGrid : public TKyElementStringGrid {
 public:
  TKyTSInductMotorTorqueGrid(TPowerSystem* ps, const TInductionMotorTorqueSpeedCurve& curve, int columnWidth = 90);
  std::string PasteID() const override { return "Induction Motor Torque-Speed Curve"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // "Slip", "Speed", "Telect", "Tmech", "Current", "Real Power", "Reactive Power", "Power Factor".
  std::u16string GetColHeader(int col) const override;
  std::u16string IgnorePreFilterString() const override { return {}; }

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  const TInductionMotorTorqueSpeedCurve& curve_;
};

class TTSInductionMotorForm : public QDialog {
  Q_OBJECT

 public:
  // Model: the load characteristic model whose motor the form shows (null: the edits keep
  // their initial values).
  TTSInductionMotorForm(QWidget* owner, const TTSLoadCharacteristicRecord* model, TPowerSystem& ps);
  ~TTSInductionMotorForm() override;

  // Reads every edit, computes the curve, lists it and shows the operating point.
  void RecalculateCurve();
  const TInductionMotorTorqueSpeedCurve& Curve() const { return curve_; }
  TKyTSInductMotorTorqueGrid& Grid() const { return *grid_; }
  // The edit of a name (eVolt, ePower, eRa ... eMechE); null for another name.
  QDoubleSpinBox* Edit(const char* name) const;
  QSpinBox* Points() const { return points_; }
  QButtonGroup* MotorType() const { return type_; }
  // The operating point's texts: slip, reactive power, torque.
  QString SlipText() const;
  QString QText() const;
  QString TorqueText() const;

 private:
  void LoadMotorParameters(const TTSLoadCharacteristicRecord* model);
  double Value(const char* name) const;

  TInductionMotorTorqueSpeedCurve curve_;
  std::unique_ptr<TKyTSInductMotorTorqueGrid> grid_;
  QSpinBox* points_ = nullptr;
  QButtonGroup* type_ = nullptr;
  QLineEdit* slip_ = nullptr;
  QLineEdit* q_ = nullptr;
  QLineEdit* torque_ = nullptr;
  QTabWidget* pages_ = nullptr;
};

}  // namespace ky
