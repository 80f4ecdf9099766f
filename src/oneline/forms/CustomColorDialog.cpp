#include "oneline/forms/CustomColorDialog.h"

#include <QColorDialog>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "oneline/CustomColors.h"

namespace ky {

namespace {

QColor ColourOf(std::int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

std::int32_t ValueOf(const QColor& colour) { return colour.red() | colour.green() << 8 | colour.blue() << 16; }

// The colour of a dialog string ("ColorA=ff8000": the hexadecimal digits after "=").
std::int32_t ValueOfString(const std::string& text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) return 0xFFFFFF;
  return static_cast<std::int32_t>(std::strtoul(text.c_str() + eq + 1, nullptr, 16));
}

// The dialog string of custom colour slot (0-based) of the platform dialog.
std::string DialogString(int slot) {
  char text[32];
  std::snprintf(text, sizeof text, "Color%c=%x", static_cast<char>('A' + slot),
                static_cast<unsigned>(ValueOf(QColorDialog::customColor(slot))));
  return text;
}

}  // namespace

std::optional<std::int32_t> KyExecuteColorDialog(QWidget* parent, std::int32_t initial) {
  // The program's custom colours go to the dialog and come back as its dialog strings.
  TCustomColors& colours = ProgramCustomColors();
  const std::vector<std::string> strings = colours.FillDialogStrings();
  for (int i = 0; i < TCustomColors::KySlots; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    QColorDialog::setCustomColor(i, ColourOf(k < strings.size() ? ValueOfString(strings[k]) : 0xFFFFFF));
  }
  const QColor chosen =
      QColorDialog::getColor(initial >= 0 && initial <= 0xFFFFFF ? ColourOf(initial) : QColor(Qt::white), parent);
  if (!chosen.isValid()) return std::nullopt;
  std::vector<std::string> chosenStrings;
  for (int i = 0; i < TCustomColors::KySlots; ++i) chosenStrings.push_back(DialogString(i));
  colours.SetFromDialogStrings(chosenStrings);
  return ValueOf(chosen);
}

}  // namespace ky
