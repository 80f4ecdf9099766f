// "Generator SMIB Eigen Information": one generator of the running simulation against the
// single-machine-infinite-bus equivalent of the network it sees, with the state matrix of
// its models linearised against that equivalent ("A Matrix") and its eigenvalues with the
// participation factors ("Eigenvalues"). The navigator is the one of the generator
// information dialog. Nothing of the case or the engine changes: every value is computed
// from the engine's present operating point, and the dialog stores nothing (Save and OK
// answer success).
#pragma once

#include <memory>

#include "stability/forms/TSGenNavigator.h"
#include "stability/run/TSGenSMIB.h"

class QLineEdit;
class QTabWidget;

namespace ky {

class TKyStringGridView;
class TKyTSEigenMatrixGrid;
class TKyTSEigenValuesGrid;
class TTSMapPowerSystem;

class TGenSMIBDialog : public TTSGenNavigatorForm {
  Q_OBJECT

 public:
  TGenSMIBDialog(QWidget* owner, TTSMapPowerSystem& map, int slot, TPowerSystem& ps);
  ~TGenSMIBDialog() override;

  // The analysis of the generator in the slot; a generator without an engine twin shows
  // blank values and empty grids.
  void ComputeSMIB(TGen* gen);
  const TTSGenSMIBResult& Result() const { return result_; }
  // The text of a value edit (eMVABase, eInfVoltMag, eNetworkXGenBase ...).
  QString ValueText(const char* name) const;
  TKyTSEigenMatrixGrid& MatrixGrid() const { return *matrixGrid_; }
  TKyTSEigenValuesGrid& ValuesGrid() const { return *valuesGrid_; }
  QTabWidget* Pages() const { return pages_; }

 protected:
  void GeneratorShown(TGen* gen) override;
  QString Caption() const override { return QStringLiteral("Generator SMIB Eigenvalue Information"); }

 private:
  QLineEdit* ValueEdit(QWidget* parent, const char* name);
  void SetValue(const char* name, int width, int decimals, double value);
  void ClearValues();

  TTSMapPowerSystem& map_;
  TTSGenSMIBWork work_;
  TTSGenSMIBResult result_;
  std::unique_ptr<TKyTSEigenMatrixGrid> matrixGrid_;
  std::unique_ptr<TKyTSEigenValuesGrid> valuesGrid_;
  QTabWidget* pages_ = nullptr;
};

}  // namespace ky
