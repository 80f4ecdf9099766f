/*
 * Asks how a second oneline is to be opened or placed, and keeps the answers in the program-wide
 * options. The constructor builds the controls once, loads them from those options, and only then
 * adapts texts and visibility to the question asked. Confirm is the one place that writes the
 * options back, so No and Cancel leave them as they were.
 */
#include "oneline/forms/DuplicateOnelineDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "oneline/caseview/DuplicateOneline.h"

namespace ky {

namespace {

constexpr const char* kUnit = "duponelinedlg";

QString Cap(const char* key) { return QString::fromStdU16String(GetBmcText(kUnit, key)); }

}  // namespace

TDuplicateOneLineDialog::TDuplicateOneLineDialog(QWidget* owner, bool existingMinimised, bool forPlacement)
    : QDialog(owner) {
  setWindowTitle(tr("Open a copy?"));
  auto* layout = new QVBoxLayout(this);
  Explanation = new QLabel(this);
  Explanation->setWordWrap(true);
  Explanation->setMinimumWidth(280);
  layout->addWidget(Explanation);
  auto* buttons = new QHBoxLayout;
  btnYes = new QPushButton(this);
  btnOptions = new QPushButton(tr("Options"), this);
  btnNo = new QPushButton(this);
  buttons->addWidget(btnYes);
  buttons->addWidget(btnOptions);
  buttons->addWidget(btnNo);
  layout->addLayout(buttons);

  Options = new QWidget(this);
  auto* options = new QVBoxLayout(Options);
  options->setContentsMargins(0, 0, 0, 0);
  auto* size = new QHBoxLayout;
  auto* sizeLabel = new QLabel(tr("Size to"), Options);
  SizeTo = new QSpinBox(Options);
  // The box clamps what it is given, so a stored size of 5 would show as 10 and be stored as 10 by
  // Yes.
  SizeTo->setRange(10, 100);
  auto* percent = new QLabel(tr("% of existing oneline."), Options);
  size->addWidget(sizeLabel);
  size->addWidget(SizeTo);
  size->addWidget(percent);
  size->addStretch();
  options->addLayout(size);
  PlaceWithin = new QCheckBox(tr("Place within existing oneline"), Options);
  Borderless = new QCheckBox(tr("Borderless"), Options);
  options->addWidget(PlaceWithin);
  options->addWidget(Borderless);
  auto* alignmentBox = new QGroupBox(tr("Alignment"), Options);
  auto* grid = new QGridLayout(alignmentBox);
  Alignment = new QButtonGroup(this);
  // The position in this list is the button id and also the stored alignment code, from 0 for
  // Center to 5 for Automatic; a new order would change the meaning of stored choices.
  const char* names[] = {"Center", "Upper left", "Upper right", "Lower left", "Lower right", "Automatic"};
  for (int i = 0; i < 6; ++i) {
    auto* radio = new QRadioButton(tr(names[i]), alignmentBox);
    Alignment->addButton(radio, i);
    // For example i = 4, "Lower right", lands in row 1 of column 1.
    grid->addWidget(radio, i % 3, i / 3);  // down the first column, then the second
  }
  options->addWidget(alignmentBox);
  layout->addWidget(Options);

  // The program's choices; the size and the alignment only while the existing oneline shows.
  const TDuplicateOneLineOptions& stored = DuplicateOneLineOptions();
  SizeTo->setValue(stored.Size);
  PlaceWithin->setChecked(stored.PlaceWithinExisting);
  // A stored code without a button leaves no alignment chosen, and Confirm then stores 0.
  if (QAbstractButton* chosen = Alignment->button(stored.Alignment)) chosen->setChecked(true);
  for (QWidget* w : {static_cast<QWidget*>(sizeLabel), static_cast<QWidget*>(SizeTo), static_cast<QWidget*>(percent),
                     static_cast<QWidget*>(alignmentBox)})
    w->setEnabled(!existingMinimised);
  // The connection below reports only later changes, so the starting state is set by hand.
  Borderless->setEnabled(PlaceWithin->isChecked());
  connect(PlaceWithin, &QCheckBox::toggled, Borderless, &QWidget::setEnabled);
  connect(btnYes, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(btnNo, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  connect(btnOptions, &QPushButton::clicked, this, [this] { ToggleOptions(); });

  if (forPlacement) {
    Explanation->setText(Cap("KYS_Cap_DialogEnablesPlace") + Cap("KYS_Cap_OKToPlaceOneline") +
                         Cap("KYS_Cap_PressCancelToAbort"));
    btnYes->setText(Cap("KYS_Cap_OK"));
    btnNo->setText(Cap("KYS_Cap_Cancel"));
    btnOptions->hide();
    // This runs after the connection to Borderless, so ticking the box here also enables
    // Borderless; disabling the box afterwards does not undo that.
    PlaceWithin->setChecked(true);
    PlaceWithin->setEnabled(false);
  } else {
    Explanation->setText(Cap("KYS_Cap_OnelineAlreadyOpen") + Cap("KYS_Cap_OpenNewCopy"));
    btnYes->setText(Cap("KYS_Cap_Yes"));
    btnNo->setText(Cap("KYS_Cap_No"));
    Options->hide();
  }
  btnYes->setDefault(true);
}


void TDuplicateOneLineDialog::ToggleOptions() {
  // isHidden tells whether the panel itself was hidden; isVisible would also be false while the
  // dialog is not yet shown.
  Options->setVisible(Options->isHidden());
  adjustSize();
}

void TDuplicateOneLineDialog::Confirm() {
  TDuplicateOneLineOptions& stored = DuplicateOneLineOptions();
  stored.Size = SizeTo->value();
  stored.PlaceWithinExisting = PlaceWithin->isChecked();
  // checkedId answers -1 when nothing is chosen, which as a byte would become 255; the lower bound
  // turns it into 0.
  stored.Alignment = static_cast<std::uint8_t>(std::max(0, Alignment->checkedId()));
  // A tick left in the disabled Borderless box does not count: without placement inside the
  // existing oneline, false is stored.
  stored.Borderless = PlaceWithin->isChecked() && Borderless->isChecked();
  accept();
}

}  // namespace ky
