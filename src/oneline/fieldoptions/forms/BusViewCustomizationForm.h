// The bus view's customisation: the fields by position of each place of the view (the bus,
// its generators, loads and switched shunts, its branches and the far buses), each position
// modified through the place's field dialog or removed, the two presets, and the case's named
// sets (choose, save, rename, delete). The bus view embeds it in its panel of value mode 3.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "oneline/fieldoptions/BusViewCustomization.h"
#include <QWidget>

class QComboBox;
class QListWidget;

namespace ky {

class TKyGenericDataModel;

// A plain widget: it lives inside the bus view, never as a window of its own.
class TBusViewCustomizationForm : public QWidget {
 public:
  // Working: the set being edited (the bus view's); Sets: the case's named sets.
  TBusViewCustomizationForm(QWidget* parent, TBusViewFormOptions& working, TBusViewFormOptionsList& sets);

  void RefreshLists();
  void RefreshSetNames();
  // Modify and Remove of the selected position of a place (nothing without one).
  void Modify(TBusViewPlace place);
  void Remove(TBusViewPlace place);
  // "Save": asks for a name (the combo's text by default); false when none is given.
  bool SaveAsNamedSet();
  void Rename();
  void Delete();
  // "Save To File": every named set into an auxiliary file the user names; "Load From File":
  // the sets of an auxiliary file (a garbled one is refused with its place) into the case.
  void SaveToFile();
  void LoadFromFile();
  // Chooses a named set: its lists become the working set's.
  void ChooseSet(const std::string& name);
  std::string ChosenName() const;

  QListWidget* List(TBusViewPlace place) const { return lists_[static_cast<std::size_t>(place)]; }
  QComboBox* cbBusViewOptions = nullptr;
  // The case the files are written from and read into.
  TKyGenericDataModel* Model = nullptr;
  // Asks for a name (default: an input box).
  std::function<std::optional<std::string>(const std::string& defaultName)> AskName;

 private:
  TBusViewFormOptions& working_;
  TBusViewFormOptionsList& sets_;
  std::array<QListWidget*, KyBusViewPlaceCount> lists_{};
};

}  // namespace ky
