/*
 * Lets the user pick which copied format attributes go onto a window's selection. The state lives
 * in choices_, not in the check boxes: a click changes choices_, and ShowChoices then writes the
 * whole state back to the boxes. OK hands the resulting mask to the window, while Cancel leaves
 * the window untouched.
 */
#include "oneline/forms/PasteFormatDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"

namespace ky {

// The choices are built once, from the format kinds held when the dialog is created.
TfrmPasteFormat::TfrmPasteFormat(QWidget* owner, TNWin* window)
    : TRootDialogNonKyForm(owner), window_(window), choices_(KyCopiedFormat().HeldKinds()) {
  setWindowTitle(QStringLiteral("Paste Format"));
  setObjectName(QStringLiteral("frmPasteFormat"));

  gbApply = new QGroupBox(QStringLiteral("Apply These Values"), this);
  auto* lines = new QVBoxLayout;
  auto* fonts = new QVBoxLayout;
  cbFont = new QCheckBox(QStringLiteral("Font"), gbApply);
  cbFont->setTristate(true);
  fonts->addWidget(cbFont);
  const std::vector<TPasteFormatBox>& boxes = choices_.Boxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    auto* box = new QCheckBox(QString::fromStdU16String(boxes[i].Caption), gbApply);
    // boxes_ grows in step with choices_.Boxes(), so one index names the same entry in both;
    // ShowChoices relies on that.
    boxes_.push_back(box);
    if (boxes[i].FontBox) {
      // The five font boxes stand indented under "Font".
      auto* row = new QHBoxLayout;
      row->addSpacing(20);
      row->addWidget(box);
      fonts->addLayout(row);
    } else {
      lines->addWidget(box);
    }
    // The index is captured by value because the loop variable is gone by the time a click
    // arrives. The redraw also brings the "Font" box in line with its five boxes.
    connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
      if (updating_) return;
      choices_.SetChecked(i, checked);
      ShowChoices();
    });
  }
  lines->addStretch();
  fonts->addStretch();
  // Qt moves a three-state box to its next state on a click, but that state is ignored here:
  // choices_ decides what the click means and ShowChoices overwrites the box.
  connect(cbFont, &QCheckBox::clicked, this, [this] {
    if (updating_) return;
    choices_.ClickFont();
    ShowChoices();
  });

  btnSelectAll = new QPushButton(QStringLiteral("Select All"), gbApply);
  btnUnselectAll = new QPushButton(QStringLiteral("Unselect All"), gbApply);
  connect(btnSelectAll, &QPushButton::clicked, this, [this] {
    choices_.SelectAll(true);
    ShowChoices();
  });
  connect(btnUnselectAll, &QPushButton::clicked, this, [this] {
    choices_.SelectAll(false);
    ShowChoices();
  });
  auto* selectRow = new QHBoxLayout;
  selectRow->addWidget(btnSelectAll);
  selectRow->addWidget(btnUnselectAll);
  selectRow->addStretch();

  auto* grid = new QGridLayout(gbApply);
  grid->addLayout(lines, 0, 0);
  grid->addLayout(fonts, 0, 1);
  grid->addLayout(selectRow, 1, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPasteFormat::OKClicked);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbApply);
  layout->addWidget(buttons);
  ShowChoices();
}

// Compares the caption shown on screen, "Font" first; with equal captions the box added first
// wins.
QCheckBox* TfrmPasteFormat::Box(const QString& caption) const {
  if (caption == cbFont->text()) return cbFont;
  for (QCheckBox* box : boxes_)
    if (box->text() == caption) return box;
  return nullptr;
}

void TfrmPasteFormat::ShowChoices() {
  updating_ = true;
  const std::vector<TPasteFormatBox>& boxes = choices_.Boxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // Indexing boxes_ needs the constructor's loop to be finished, which is why the first call
    // stands at its end.
    boxes_[i]->setEnabled(boxes[i].Enabled);
    boxes_[i]->setChecked(boxes[i].Checked);
  }
  cbFont->setEnabled(choices_.FontEnabled());
  switch (choices_.FontState()) {
    case TPasteFormatChoices::Checked: cbFont->setCheckState(Qt::Checked); break;
    case TPasteFormatChoices::Grayed: cbFont->setCheckState(Qt::PartiallyChecked); break;
    default: cbFont->setCheckState(Qt::Unchecked); break;
  }
  updating_ = false;
}

void TfrmPasteFormat::OKClicked() {
  // Without a window nothing is pasted, yet the dialog still closes as accepted.
  if (window_) window_->PasteFormatMasked(choices_.Mask());
  accept();
}

}  // namespace ky
