#include "oneline/forms/ApplyDefaultDrawDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ky {

TfrmApplyDefaultDraw::TfrmApplyDefaultDraw(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Default Drawing Values"));
  auto* top = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Apply These Values"));
  auto* grid = new QGridLayout(box);
  chkThickness = new QCheckBox(QStringLiteral("Thickness"));
  chkFont = new QCheckBox(QStringLiteral("Font"));
  chkSize = new QCheckBox(QStringLiteral("Size"));
  chkColor = new QCheckBox(QStringLiteral("Color"));
  chkFillColor = new QCheckBox(QStringLiteral("Fill Color"));
  chkFontName = new QCheckBox(QStringLiteral("Font Name"));
  chkFontSize = new QCheckBox(QStringLiteral("Font Size"));
  chkFontStyles = new QCheckBox(QStringLiteral("Font Styles"));
  chkFontColor = new QCheckBox(QStringLiteral("Font Color"));
  grid->addWidget(chkThickness, 0, 0);
  grid->addWidget(chkSize, 1, 0);
  grid->addWidget(chkColor, 2, 0);
  grid->addWidget(chkFillColor, 3, 0);
  grid->addWidget(chkFont, 0, 1);
  int row = 1;
  for (QCheckBox* part : fontParts()) {
    grid->addWidget(part, row++, 1);
    part->setContentsMargins(16, 0, 0, 0);
    connect(part, &QCheckBox::clicked, this, [this] { FontPartClicked(); });
  }
  btnSelectAll = new QPushButton(QStringLiteral("Select All"));
  btnUnselectAll = new QPushButton(QStringLiteral("Unselect All"));
  grid->addWidget(btnSelectAll, 5, 0);
  grid->addWidget(btnUnselectAll, 5, 1);
  top->addWidget(box);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  top->addLayout(buttons);
  connect(chkFont, &QCheckBox::clicked, this, [this] {
    if (!reacting_) return;
    // A click on a grayed box checks it.
    const bool on = chkFont->checkState() != Qt::Unchecked;
    reacting_ = false;
    chkFont->setTristate(false);
    chkFont->setChecked(on);
    for (QCheckBox* part : fontParts()) part->setChecked(on);
    reacting_ = true;
  });
  connect(btnSelectAll, &QPushButton::clicked, this, [this] { SetAll(true); });
  connect(btnUnselectAll, &QPushButton::clicked, this, [this] { SetAll(false); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  SetAll(true);
}

void TfrmApplyDefaultDraw::SetAll(bool on) {
  reacting_ = false;
  for (QCheckBox* box : {chkThickness, chkSize, chkColor, chkFillColor, chkFontName, chkFontSize, chkFontStyles,
                         chkFontColor})
    box->setChecked(on);
  chkFont->setTristate(false);
  chkFont->setChecked(on);
  reacting_ = true;
}

void TfrmApplyDefaultDraw::FontPartClicked() {
  if (!reacting_) return;
  const std::array<QCheckBox*, 4> parts = fontParts();
  bool allOn = true, allOff = true;
  for (QCheckBox* part : parts) {
    allOn = allOn && part->isChecked();
    allOff = allOff && !part->isChecked();
  }
  reacting_ = false;
  if (allOn || allOff) {
    chkFont->setTristate(false);
    chkFont->setChecked(allOn);
  } else {
    chkFont->setTristate(true);
    chkFont->setCheckState(Qt::PartiallyChecked);
  }
  reacting_ = true;
}

TApplyDefaultDrawChoice TfrmApplyDefaultDraw::Choice() const {
  TApplyDefaultDrawChoice c;
  c.Thickness = chkThickness->isChecked();
  c.Size = chkSize->isChecked();
  c.Color = chkColor->isChecked();
  c.FillColor = chkFillColor->isChecked();
  c.FontName = chkFontName->isChecked();
  c.FontSize = chkFontSize->isChecked();
  c.FontStyles = chkFontStyles->isChecked();
  c.FontColor = chkFontColor->isChecked();
  return c;
}

}  // namespace ky
