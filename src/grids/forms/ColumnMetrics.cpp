/*
 * Builds the window for the statistics of a block of grid cells and runs it against a grid. The
 * constructor lays out the controls, DoColumnMetrics fills the block's bounds from the grid's
 * selection, and Compute passes the control values to the grid and shows the lines it returns. The
 * update button ends the dialog's event loop as accepted, so the recomputing happens in
 * DoColumnMetrics and not in a slot.
 */
#include "grids/forms/ColumnMetrics.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "grids/stringgrid/KyStringGrid.h"

namespace ky {

TfrmColumnMetrics::TfrmColumnMetrics(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setObjectName(QStringLiteral("frmColumnMetrics"));
  setWindowTitle(tr("Grid Metrics"));
  auto* layout = new QVBoxLayout(this);
  auto* block = new QGridLayout;
  const auto spin = [this](const char* name) {
    auto* box = new QSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    // A spin box stops at 99 by default and clamps larger values, so without this range a block
    // reaching row 500 would be cut to row 99.
    box->setRange(0, 1 << 30);
    return box;
  };
  seStartCol = spin("seStartCol");
  seEndCol = spin("seEndCol");
  seStartRow = spin("seStartRow");
  seEndRow = spin("seEndRow");
  block->addWidget(new QLabel(tr("Start Column"), this), 0, 0);
  block->addWidget(seStartCol, 0, 1);
  block->addWidget(new QLabel(tr("End Column"), this), 0, 2);
  block->addWidget(seEndCol, 0, 3);
  block->addWidget(new QLabel(tr("Start Row"), this), 1, 0);
  block->addWidget(seStartRow, 1, 1);
  block->addWidget(new QLabel(tr("End Row"), this), 1, 2);
  block->addWidget(seEndRow, 1, 3);
  layout->addLayout(block);
  cbUseAbsValue = new QCheckBox(tr("Use Absolute Values"), this);
  layout->addWidget(cbUseAbsValue);
  auto* blanks = new QGroupBox(tr("Treatment of blank cells"), this);
  auto* blanksLayout = new QVBoxLayout(blanks);
  rbBlanksAsZero = new QRadioButton(tr("Treat blank cells as zero"), blanks);
  rbIgnoreBlanks = new QRadioButton(tr("Ignore blank cells for calculation"), blanks);
  blanksLayout->addWidget(rbBlanksAsZero);
  blanksLayout->addWidget(rbIgnoreBlanks);
  rbBlanksAsZero->setChecked(true);
  layout->addWidget(blanks);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  QFont fixed(QStringLiteral("monospace"));
  // The hint lets Qt choose another fixed-pitch font where no family is called "monospace".
  fixed.setStyleHint(QFont::Monospace);
  Memo1->setFont(fixed);
  layout->addWidget(Memo1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnUpdate = new QPushButton(tr("Update Metrics"), this);
  CloseButton = new QPushButton(tr("&Close"), this);
  CloseButton->setDefault(true);
  buttons->addWidget(btnUpdate);
  buttons->addWidget(CloseButton);
  layout->addLayout(buttons);
  // Accepted means "compute again" here, not "finished": DoColumnMetrics loops on this result, and
  // any other result ends the loop.
  connect(btnUpdate, &QPushButton::clicked, this, &QDialog::accept);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  CompleteCreation();
}

void TfrmColumnMetrics::Compute(TKyStringGrid& grid) {
  const std::vector<std::string> lines = grid.ColumnMetricsLines(
      seStartCol->value(), seEndCol->value(), seStartRow->value(), seEndRow->value(),
      cbUseAbsValue->isChecked(), rbIgnoreBlanks->isChecked() ? KyBlanksIgnored : KyBlanksAsZero);
  QString text;
  for (const std::string& line : lines) text += QString::fromStdString(line) + QLatin1Char('\n');
  Memo1->setPlainText(text);
}

void DoColumnMetrics(TKyStringGrid& grid, QWidget* owner, bool modal) {
  TfrmColumnMetrics dialog(owner);
  const TKyGridRect s = grid.Selection();
  dialog.seStartCol->setValue(std::min(s.Left, s.Right));
  dialog.seEndCol->setValue(std::max(s.Left, s.Right));
  // A one-row selection stands for whole columns without row 0: with 20 rows, selecting row 4
  // alone gives rows 1 to 19. The lower limit of 1 keeps the end from falling below the start when
  // the grid has only row 0.
  if (s.Top == s.Bottom) {
    dialog.seStartRow->setValue(1);
    dialog.seEndRow->setValue(std::max(grid.RowCount() - 1, 1));
  } else {
    dialog.seStartRow->setValue(std::min(s.Top, s.Bottom));
    dialog.seEndRow->setValue(std::max(s.Top, s.Bottom));
  }
  dialog.CloseButton->setFocus();
  // The first computation comes before the window opens, so it never appears empty. The same
  // dialog object is executed again, which keeps the user's values between rounds. Without modal
  // the body runs once and the window is not shown.
  do {
    dialog.Compute(grid);
  } while (modal && dialog.exec() == QDialog::Accepted);
}

}  // namespace ky
