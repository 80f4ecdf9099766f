/*
 * Asks the user to confirm a colour before it is filled into a range, by painting a panel with it
 * and ending with a Yes or No result code.
 */
#include "grids/forms/ColorDataFillDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/MessageSink.h"

namespace ky {

// The lowest byte is red: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF. The top byte is
// ignored.
QColor KyColorOfValue(int value) {
  const auto v = static_cast<std::uint32_t>(value);
  return QColor::fromRgb(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

TKyStringGridColorDataFillDlg::TKyStringGridColorDataFillDlg(QWidget* owner, int colour)
    : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Confirm"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Change color value value shown below?       "), this));
  ColorPanel = new QFrame(this);
  ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
  ColorPanel->setMinimumSize(120, 40);
  // Without this a child frame doesn't paint its palette background, and the colour would not be
  // seen.
  ColorPanel->setAutoFillBackground(true);
  QPalette palette = ColorPanel->palette();
  palette.setColor(QPalette::Window, KyColorOfValue(colour));
  ColorPanel->setPalette(palette);
  layout->addWidget(ColorPanel);
  auto* buttons = new QHBoxLayout();
  BitBtn1 = new QPushButton(QStringLiteral("&Yes"), this);
  BitBtn2 = new QPushButton(QStringLiteral("&No"), this);
  BitBtn1->setDefault(true);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  // done() ends exec() with the given code, so the caller compares with KyResultYes, not with
  // Accepted.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(KyResultYes); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(KyResultNo); });
  CompleteCreation();
}

}  // namespace ky
