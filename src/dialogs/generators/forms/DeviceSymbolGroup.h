// The "Display Information " group of the edit-mode generator and load dialogs: the size,
// width and thickness of the device's diagram symbol, its orientation, anchoring and
// whether the width scales with the size. Without a symbol the group is hidden.
#pragma once

#include <string_view>

#include "dialogs/generators/DeviceSymbolEntries.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace ky {

class IObjectDialogPort;

class TDeviceSymbolGroup {
 public:
  // Builds the group into the parent (the caller lays it out).
  QGroupBox* Build(QWidget* parent);
  // Shows the entries; without a symbol the edits read 0 and the group is hidden.
  void Show(const TDeviceSymbolEntries& e, bool hasSymbol);
  // The entries as edited; a text that is no number keeps the value shown.
  TDeviceSymbolEntries Read() const;
  // A size or width the user changed to a text that is no number: the message naming it
  // (section Section of the captions), the page of Pages holding the group turned to, true
  // (the save writes nothing). False when the entries read.
  bool RefusesEntries(IObjectDialogPort& port, std::string_view section, QTabWidget& pages) const;

  QGroupBox* Box = nullptr;
  QLineEdit* Size = nullptr;
  QLineEdit* Width = nullptr;
  QLineEdit* Thickness = nullptr;
  QComboBox* Orientation = nullptr;
  QCheckBox* Anchored = nullptr;
  QCheckBox* ScaleWidth = nullptr;

 private:
  TDeviceSymbolEntries shown_;
};

}  // namespace ky
