// The form "Fault Analysis": the fault location (a bus, or a point along a branch in percent
// from the chosen end), the fault type and impedance, Calculate and Clear, the fault current
// in per unit or amps, and the pre-fault profile options. The rules of a calculation are
// core code (analysis/fault/FaultFormRules.h); the form asks through the message sink and,
// for a transformer's terminal, through its terminal chooser. The "Fault Data" page shows
// the fault data grids of buses, lines, generators, loads and switched shunts, "Fault
// Options" the mutual couplings, and "Matrices" (only while results are valid) the three
// sequence matrices; each refreshes when it comes into view and after a calculation, Clear
// and a load.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QStringList>

#include "grids/forms/GridContainerForms.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TBus;
class TKyFaultDataStringGrid;
class TKySequenceMatrix;
class TKyStringGridView;
class TMutImpStringGrid;
class TPowerSystem;
class TPowerSystemSC;
class TfrmReturnObject;
class TTRLine;

class TFaultForm : public TKyMultipleStringGridContainerForm {
  Q_OBJECT

 public:
  TFaultForm(QWidget* owner, TPowerSystem& ownerCase);
  ~TFaultForm() override;

  // Preselects a bus fault at the bus, or an in-line fault on the branch at the percent
  // from the bus (one of its ends).
  void SelectFaultedBus(const TBus* bus);
  void SelectBranchPosition(const TBus* nearBus, const TTRLine* branch, int percent);

  // The choice among "Fault bus: " + from bus, "Fault bus: " + to bus and "Neither, cancel
  // calculation"; answers the index. A dialog unless replaced (tests).
  using TTerminalChooser = std::function<int(const QStringList&)>;
  void SetTerminalChooser(TTerminalChooser chooser) { chooser_ = std::move(chooser); }

  void Calculate();
  void Clear();
  // Load Data and Save Data on a chosen file (the buttons ask for it): the sequence data
  // in the auxiliary form, in the older sequence-data form (SeqRevision 12,
  // KyOlderTextSequenceData) or (SeqRevision 24, 27 or 30) as a PTI sequence data file. A
  // load asks first and keeps the present data when the file cannot be read.
  bool LoadData(const std::string& fileName, int seqRevision = 0);
  bool SaveData(const std::string& fileName, int seqRevision = 0);
  void ShowFaultCurrent();
  // The grid of the page in view (and of its inner tab) refreshes; the "Matrices" page is
  // there only while results are valid.
  void RefreshVisibleGrid();
  // Closing tells the displays to redraw.
  void done(int result) override;

  QTabWidget* Pages() const { return pages_; }
  QTabWidget* InfoTabs() const { return infoTabs_; }
  QTabWidget* MatrixTabs() const { return matrixTabs_; }
  TKyFaultDataStringGrid& DataGrid(int kind) const { return *dataGrids_[static_cast<std::size_t>(kind)]; }
  TKySequenceMatrix& MatrixGrid(int sequence) const { return *matrixGrids_[static_cast<std::size_t>(sequence)]; }
  TMutImpStringGrid& MutualGrid() const { return *mutualGrid_; }
  // "Oneline Display": Normal, All Phases, Phase A, B, C.
  QRadioButton* Visualize(int mode) const { return visualize_[mode]; }

  QRadioButton* BusFault() const { return busFault_; }
  QRadioButton* InLineFault() const { return inLineFault_; }
  // The fault location: a bus (Bus Fault), or a near bus and a branch at it (In-Line Fault).
  TfrmReturnObject* LocationChooser() const { return location_; }
  QSpinBox* FaultPct() const { return percent_; }
  QRadioButton* FaultType(int type) const { return types_[type]; }
  QLineEdit* FaultR() const { return r_; }
  QLineEdit* FaultX() const { return x_; }
  QPushButton* CalculateBtn() const { return calculate_; }
  QPushButton* ClearFault() const { return clear_; }
  QPushButton* ClearClose() const { return clearClose_; }
  QPushButton* LoadBtn() const { return load_; }
  QPushButton* SaveBtn() const { return save_; }
  QLineEdit* FaultCurMag() const { return currentMag_; }
  QLineEdit* FaultCurAng() const { return currentAng_; }
  QRadioButton* Amps() const { return amps_; }
  QRadioButton* Profile(int profile) const { return profiles_[profile]; }
  QCheckBox* TRRatio() const { return ratioOne_; }
  QCheckBox* LineCharging() const { return chargingZero_; }
  QRadioButton* ShuntElements(int mode) const { return shuntModes_[mode]; }
  QLineEdit* IECVolt() const { return iecVolt_; }
  QLineEdit* IECPowerFactor() const { return iecAngle_; }

 private:
  TPowerSystemSC& Solver();
  void LoadFromSolver();
  void LocationKindChanged();
  void ProfileChanged();
  void WriteProfileOptions();
  void RunChoice(bool inLine, TBus* bus);
  TBus* ChosenBus() const;
  // The chosen branch with its near bus.
  TTRLine* ChosenBranch(TBus** nearBus = nullptr) const;

  void DisplayModeChanged(int mode);
  void ResultsChanged();

  TPowerSystem& case_;
  TTerminalChooser chooser_;
  std::array<std::unique_ptr<TKyFaultDataStringGrid>, 5> dataGrids_;
  std::array<std::unique_ptr<TKySequenceMatrix>, 3> matrixGrids_;
  std::unique_ptr<TMutImpStringGrid> mutualGrid_;
  std::vector<TKyStringGridView*> views_;
  // The page that holds each grid's view; the grid bars dock there while it is in view.
  std::vector<std::pair<TKyStringGrid*, QWidget*>> gridPages_;
  QTabWidget* pages_ = nullptr;
  QTabWidget* infoTabs_ = nullptr;
  QTabWidget* matrixTabs_ = nullptr;
  QWidget* matricesPage_ = nullptr;
  QGroupBox* visualizeGroup_ = nullptr;
  QRadioButton* visualize_[5] = {};
  QRadioButton* busFault_;
  QRadioButton* inLineFault_;
  TfrmReturnObject* location_;
  QSpinBox* percent_;
  QRadioButton* types_[4];
  QLineEdit* r_;
  QLineEdit* x_;
  QPushButton* calculate_;
  QPushButton* clear_;
  QPushButton* clearClose_ = nullptr;
  QPushButton* load_;
  QPushButton* save_;
  QLineEdit* currentMag_;
  QLineEdit* currentAng_;
  QRadioButton* perUnit_;
  QRadioButton* amps_;
  QRadioButton* profiles_[3];
  QCheckBox* ratioOne_;
  QCheckBox* chargingZero_;
  QRadioButton* shuntModes_[3];
  QLineEdit* iecVolt_;
  QLineEdit* iecAngle_;
};

// Opens the fault analysis form on the case, modeless and freed when closed: a child window
// of the main window, or (windows floating freely) centred on the screen.
TFaultForm* KyShowFaultForm(QWidget* owner, TPowerSystem& ps);

}  // namespace ky
