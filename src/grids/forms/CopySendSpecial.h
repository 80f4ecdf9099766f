// The Copy/Send Special dialog: range, destination, heading style, the two copy options, the
// transposed and vectorized layouts and the column where vectorized data starts. The last range
// and destination are remembered for the program run.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "grids/stringgrid/KyStringGrid.h"
#include "ui/forms/RootDialogForm.h"

namespace ky {

class TfrmCopySendSpecial : public TRootDialogForm {
  Q_OBJECT

 public:
  // Matrix: the vectorize controls are shown (the grid is in matrix layout).
  TfrmCopySendSpecial(QWidget* owner, bool matrix);
  TKyStringGrid::TCopySendSpecial Choice() const;

  QRadioButton* rbCopyAll = nullptr;
  QRadioButton* rbCopySelection = nullptr;
  QRadioButton* rbClipboard = nullptr;
  QRadioButton* rbExcel = nullptr;
  QRadioButton* rbCalc = nullptr;
  QRadioButton* rbNormalHeadings = nullptr;
  QRadioButton* rbVariableNames = nullptr;
  QCheckBox* cbIncludeHeadings = nullptr;
  QCheckBox* cbIncludeObjectName = nullptr;
  QPushButton* btnMakeDefault = nullptr;
  QCheckBox* cbTranspose = nullptr;
  QCheckBox* cbVectorize = nullptr;
  QLabel* lblDataStart = nullptr;
  QSpinBox* seDataStart = nullptr;

 protected:
  void done(int result) override;
};

// Runs the dialog for the grid and carries out the choice.
void DoCopySendSpecial(TKyStringGrid& grid, QWidget* owner);
// Prints the grid as text (the selection when more than one cell is selected and chosen).
void DoPrintGrid(TKyStringGrid& grid, QWidget* owner);

}  // namespace ky
