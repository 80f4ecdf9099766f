// "Grid Metrics": the statistics of a block of grid cells (sum, average, variance, standard
// deviation, maximum, minimum, counts) with the block, absolute values and the treatment of
// blank cells chosen in the window. "Update Metrics" computes again with the window's values.
#pragma once

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ky {

class TKyStringGrid;

class TfrmColumnMetrics : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TfrmColumnMetrics(QWidget* owner);

  int HelpContext() const { return 2023; }
  // The block's statistics into the memo, with the window's columns, rows, absolute flag
  // and blank treatment; the grid's selection becomes the block.
  void Compute(TKyStringGrid& grid);

  QSpinBox* seStartCol = nullptr;
  QSpinBox* seEndCol = nullptr;
  QSpinBox* seStartRow = nullptr;
  QSpinBox* seEndRow = nullptr;
  QCheckBox* cbUseAbsValue = nullptr;
  QRadioButton* rbBlanksAsZero = nullptr;
  QRadioButton* rbIgnoreBlanks = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* btnUpdate = nullptr;
  QPushButton* CloseButton = nullptr;
};

// The command of the grid's local menu: the window for the grid's selection (a selection of
// one row measures the columns' whole height); Update Metrics computes again until the
// window is closed. Runs the window modally unless Modal is false (tests).
void DoColumnMetrics(TKyStringGrid& grid, QWidget* owner, bool modal = true);

}  // namespace ky
