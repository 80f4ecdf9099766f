/*
 * Lets the user edit one breaker symbol as a round trip of a plain value record.
 * ShowBreakerOptionsDialog reads the breaker into TBreakerDialogValues, Fill puts them into the
 * widgets, and after OK Values reads them back for ApplyBreakerDialogValues. The dialog itself
 * never touches the breaker, so Cancel has nothing to undo. Beside the widgets the one state kept
 * is the default shape, which shapeChange needs together with the chosen shape item to enable
 * orientation and thickness.
 */
#include "oneline/fieldoptions/forms/BreakerOptionsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/forms/ModalRunner.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "ui/forms/QtText.h"

namespace ky {

TCBDisplayOptions::TCBDisplayOptions(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle("Circuit Breaker Options");
  setProperty("helpContext", 132);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* keys = new QFormLayout;
  NearBusNum = new QLineEdit;
  FarBusNum = new QLineEdit;
  Circuit = new QLineEdit;
  Circuit->setMaxLength(2);
  keys->addRow("From Bus", NearBusNum);
  keys->addRow("To Bus", FarBusNum);
  keys->addRow("Circuit", Circuit);
  top->addLayout(keys, 1);
  LStatus = new QGroupBox("Status");
  auto* statusLayout = new QVBoxLayout(LStatus);
  // The button ids are the meaning: 0 is open and 1 is closed, and Fill and Values both rely on
  // that.
  Status = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(i == 0 ? "Open" : "Closed");
    Status->addButton(button, i);
    statusLayout->addWidget(button);
  }
  top->addWidget(LStatus);
  layout->addLayout(top);

  auto* display = new QGroupBox("Display Options");
  auto* displayLayout = new QHBoxLayout(display);
  auto* form = new QFormLayout;
  PixelWidth = new QSpinBox;
  PixelWidth->setRange(1, 32);
  PixelLabel = new QLabel("Pixel Thickness");
  form->addRow(PixelLabel, PixelWidth);
  shape = new QComboBox;
  for (int item = 0; item < KyBreakerShapeItemCount; ++item) shape->addItem(BreakerShapeItemText(item));
  form->addRow("Shape", shape);
  size = new QDoubleSpinBox;
  size->setRange(0.01, 9999);
  size->setDecimals(2);
  form->addRow("Size", size);
  anchored = new QCheckBox("Anchored");
  anchored->setChecked(true);
  form->addRow(anchored);
  displayLayout->addLayout(form, 1);
  OrientationBox = new QGroupBox("Orientation");
  auto* orientationLayout = new QVBoxLayout(OrientationBox);
  Orientation = new QButtonGroup(this);
  const char* const directions[] = {"Right", "Up", "Left", "Down"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(directions[i]);
    Orientation->addButton(button, i);
    orientationLayout->addWidget(button);
  }
  displayLayout->addWidget(OrientationBox);
  layout->addWidget(display);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Connected last on purpose: adding the first shape item already moves the index from -1 to 0,
  // and shapeChange would then use OrientationBox before it exists.
  QObject::connect(shape, &QComboBox::currentIndexChanged, this, [this] { shapeChange(); });
}

void TCBDisplayOptions::Fill(const TBreakerDialogValues& v) {
  // Must be set before the shape index below, whose change signal runs shapeChange, which reads
  // it.
  defaultShape_ = v.DefaultShape;
  NearBusNum->setText(Q(v.FromBus));
  FarBusNum->setText(Q(v.ToBus));
  Circuit->setText(Q(v.Circuit));
  LStatus->setVisible(v.StatusShown);
  Status->button(v.Closed ? 1 : 0)->setChecked(true);
  // The spin box clamps to 1 to 32, so a thickness of 0 comes back from Values as 1. The size box
  // does the same from 0.01 up and rounds to two decimals.
  PixelWidth->setValue(v.Thickness);
  anchored->setChecked(v.Anchored);
  if (QAbstractButton* b = Orientation->button(v.OrientationItem)) b->setChecked(true);
  shape->setCurrentIndex(v.ShapeItem);
  size->setValue(v.Size);
  // Called outright because setCurrentIndex sends no signal when the index stays the same, as with
  // item 0 on a fresh dialog.
  shapeChange();
}

TBreakerDialogValues TCBDisplayOptions::Values() const {
  TBreakerDialogValues v;
  v.FromBus = NearBusNum->text().toStdString();
  v.ToBus = FarBusNum->text().toStdString();
  v.Circuit = Circuit->text().toStdString();
  // Asks isHidden, not isVisible: the values are read after the dialog has closed, when no child
  // is visible any more.
  v.StatusShown = !LStatus->isHidden();
  v.Closed = Status->checkedId() == 1;
  v.Thickness = PixelWidth->value();
  v.Anchored = anchored->isChecked();
  // No checked button gives -1, which is read as item 0, "Right".
  v.OrientationItem = Orientation->checkedId() < 0 ? 0 : Orientation->checkedId();
  v.ShapeItem = shape->currentIndex();
  v.DefaultShape = defaultShape_;
  v.Size = size->value();
  return v;
}

void TCBDisplayOptions::shapeChange() {
  const int item = shape->currentIndex();
  OrientationBox->setEnabled(BreakerOrientationEnabled(item, defaultShape_));
  const bool thickness = BreakerThicknessEnabled(item, defaultShape_);
  PixelLabel->setEnabled(thickness);
  PixelWidth->setEnabled(thickness);
}

bool ShowBreakerOptionsDialog(TCBObject& breaker) {
  TCBDisplayOptions dialog(QApplication::activeWindow());
  dialog.Fill(BreakerDialogValues(breaker));
  if (RunModalDialog(dialog) != QDialog::Accepted) return false;
  // Applying can still refuse after OK; the window is repainted and true returned only when the
  // values were taken.
  const bool applied = ApplyBreakerDialogValues(breaker, dialog.Values());
  if (applied && breaker.Window) breaker.Window->RepaintView();
  return applied;
}

}  // namespace ky
