/*
 * Builds the display group of a device dialog, fills it from a symbol's entries and reads the
 * edits back. Build must run first, since the other methods use its widgets. Show keeps a copy of
 * the entries, which Read falls back on and RefusesEntries compares with.
 */
#include "dialogs/generators/forms/DeviceSymbolGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <utility>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/forms/DialogWidgets.h"

namespace ky {

QGroupBox* TDeviceSymbolGroup::Build(QWidget* parent) {
  Box = new QGroupBox("Display Information ", parent);
  Box->setObjectName("DisplayGroup");
  auto* grid = new QGridLayout(Box);
  Size = NamedEdit(Box, "size");
  Width = NamedEdit(Box, "dWidth");
  Thickness = NamedEdit(Box, "pixelwidth");
  // The validator limits typing only, and text such as an empty entry can still stand in the edit,
  // so Read checks the range again.
  Thickness->setValidator(new QIntValidator(1, 32, Thickness));
  for (QLineEdit* edit : {Size, Width, Thickness}) edit->setMaximumWidth(140);
  grid->addWidget(new QLabel("Display Size", Box), 0, 0);
  grid->addWidget(Size, 0, 1);
  grid->addWidget(new QLabel("Display Width", Box), 1, 0);
  grid->addWidget(Width, 1, 1);
  grid->addWidget(new QLabel("Pixel Thickness", Box), 2, 0);
  grid->addWidget(Thickness, 2, 1);
  ScaleWidth = new QCheckBox("Scale Width with Size ", Box);
  ScaleWidth->setObjectName("ScaleWidth");
  ScaleWidth->setChecked(true);
  grid->addWidget(ScaleWidth, 3, 0, 1, 2);
  Orientation = new QComboBox(Box);
  Orientation->setObjectName("orientation");
  Orientation->addItems({"Right", "Up", "Left", "Down"});
  grid->addWidget(new QLabel("Orientation", Box), 0, 2);
  grid->addWidget(Orientation, 0, 3);
  Anchored = new QCheckBox("Anchored", Box);
  Anchored->setObjectName("anchored");
  Anchored->setChecked(true);
  grid->addWidget(Anchored, 1, 2, 1, 2);
  return Box;
}

void TDeviceSymbolGroup::Show(const TDeviceSymbolEntries& e, bool hasSymbol) {
  shown_ = e;
  Size->setText(SymbolNumberText(e.Size));
  Width->setText(SymbolNumberText(e.Width));
  Thickness->setText(QString::number(e.Thickness));
  // Read-only edits also mark "no symbol" for RefusesEntries, which tests Size alone.
  for (QLineEdit* edit : {Size, Width, Thickness}) edit->setReadOnly(!hasSymbol);
  Orientation->setCurrentIndex(e.Orientation);
  Anchored->setChecked(e.Anchored);
  Box->setVisible(hasSymbol);
}

TDeviceSymbolEntries TDeviceSymbolGroup::Read() const {
  // Starting from the shown entries keeps whatever the widgets do not cover. A size or width that
  // yields no new number keeps its shown value.
  TDeviceSymbolEntries e = shown_;
  e.Size = EditedSymbolNumber(*Size, shown_.Size).value_or(shown_.Size);
  e.Width = EditedSymbolNumber(*Width, shown_.Width).value_or(shown_.Width);
  bool ok = false;
  // A thickness outside 1 to 32 is dropped without a message: an empty edit leaves a shown 3 at 3.
  if (const int v = Thickness->text().trimmed().toInt(&ok); ok && v >= 1 && v <= 32) e.Thickness = v;
  e.Orientation = Orientation->currentIndex();
  e.Anchored = Anchored->isChecked();
  e.ScaleWidth = ScaleWidth->isChecked();
  return e;
}

bool TDeviceSymbolGroup::RefusesEntries(IObjectDialogPort& port, std::string_view section, QTabWidget& pages) const {
  if (Size->isReadOnly()) return false;  // no symbol
  const std::pair<const QLineEdit*, std::u16string_view> entries[] = {{Size, u"Display Size"},
                                                                       {Width, u"Display Width"}};
  for (const auto& [edit, caption] : entries) {
    // Each edit is judged against its own shown value, and the first refused one ends the loop, so
    // one message appears at a time.
    if (!SymbolNumberRefused(*edit, edit == Size ? shown_.Size : shown_.Width)) continue;
    port.ShowMessage(InvalidFieldText(section, caption));
    // Brings the page that holds this group to the front, so the user sees the refused entry.
    for (int i = 0; i < pages.count(); ++i)
      if (pages.widget(i)->isAncestorOf(Box)) pages.setCurrentIndex(i);
    return true;
  }
  return false;
}

}  // namespace ky
