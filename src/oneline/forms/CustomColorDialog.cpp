#include "oneline/forms/CustomColorDialog.h"

#include <QColorDialog>

#include "oneline/CustomColors.h"

namespace ky {

namespace {

QColor ColourOf(std::int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

std::int32_t ValueOf(const QColor& colour) { return colour.red() | colour.green() << 8 | colour.blue() << 16; }

}  // namespace

std::optional<std::int32_t> KyExecuteColorDialog(QWidget* parent, std::int32_t initial) {
  TCustomColors& colours = ProgramCustomColors();
  for (int i = 0; i < TCustomColors::KySlots; ++i) {
    const std::int32_t slot = i < colours.Count() ? colours.Slot(i + 1) : 0xFFFFFF;
    QColorDialog::setCustomColor(i, ColourOf(slot));
  }
  const QColor chosen =
      QColorDialog::getColor(initial >= 0 && initial <= 0xFFFFFF ? ColourOf(initial) : QColor(Qt::white), parent);
  if (!chosen.isValid()) return std::nullopt;
  colours.Clear();
  for (int i = 0; i < TCustomColors::KySlots; ++i) colours.AddColor(ValueOf(QColorDialog::customColor(i)));
  return ValueOf(chosen);
}

}  // namespace ky
