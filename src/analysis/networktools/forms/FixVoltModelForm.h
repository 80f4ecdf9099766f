// "Modify Model for Voltage Studies": the tasks of the model refinement (fix narrow LTC taps,
// fix narrow switched shunts, take narrow units off AVR) with their bandwidths, and the
// areas and zones to apply them to, toggled YES or NO in two grids. OK runs the refinement
// and shows what it did; the dialog stays open. And "Flat Start Options", the choices of a
// flat start of the case.
#pragma once

#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace ky {

class TKyRealUpDownEdit;
class TPowerSystem;

class TfrmFixVoltModel : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmFixVoltModel(QWidget* owner, TPowerSystem& ps);

  // OK: refuses with a message when no task is checked; else runs the refinement on the
  // areas and zones set to YES.
  void OkClicked();
  // The Apply cell of a data row clicked: the cell's text toggles between YES and NO, and
  // every selected data row of the grid takes the new text.
  void ToggleApply(QTableWidget* grid, int row);
  // True when the last OK changed the case.
  bool Changed() const { return changed_; }

  QCheckBox* FixTaps() const { return fixTaps_; }
  QCheckBox* FixShunts() const { return fixShunts_; }
  QCheckBox* OffAVR() const { return offAVR_; }
  TKyRealUpDownEdit* TapBandwidth() const { return tapBW_; }
  TKyRealUpDownEdit* ShuntBandwidth() const { return shuntBW_; }
  TKyRealUpDownEdit* QBandwidth() const { return qBW_; }
  QTableWidget* Areas() const { return areas_; }
  QTableWidget* Zones() const { return zones_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  void FillGrid(QTableWidget* grid, bool zones);

  TPowerSystem& ps_;
  bool changed_ = false;
  QCheckBox* fixTaps_;
  QCheckBox* fixShunts_;
  QCheckBox* offAVR_;
  TKyRealUpDownEdit* tapBW_;
  TKyRealUpDownEdit* shuntBW_;
  TKyRealUpDownEdit* qBW_;
  QTabWidget* applyTo_;
  QTableWidget* areas_;
  QTableWidget* zones_;
  QPushButton* ok_;
  QPushButton* close_;
};

class TfrmFlatStartOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TfrmFlatStartOptions(QWidget* owner);
  QCheckBox* VoltageFlat() const { return voltageFlat_; }
  QCheckBox* PhaseMiddle() const { return phaseMiddle_; }
  QCheckBox* ShuntMax() const { return shuntMax_; }
  QCheckBox* LTCMiddle() const { return ltcMiddle_; }
  QCheckBox* GenMvarInRange() const { return genInRange_; }

 private:
  QPlainTextEdit* caption_;
  QCheckBox* voltageFlat_;
  QCheckBox* phaseMiddle_;
  QCheckBox* shuntMax_;
  QCheckBox* ltcMiddle_;
  QCheckBox* genInRange_;
};

// The flat start with the dialog's choices: the case is reset, a log line is written for
// each chosen option and one for the generator outputs.
void ApplyFlatStartChoices(TPowerSystem& ps, bool voltages, bool phaseShifters, bool shunts, bool ltcTaps);

}  // namespace ky
