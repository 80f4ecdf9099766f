// The dialogs behind a sub-plot's choosers: the program's filter dialog, the field chooser,
// the conditions dialog for an advanced sort, the open dialog and the colour dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plots/PlotChoosers.h"

class QWidget;

namespace ky {

// While one lives, the advanced-sort dialog opens centred horizontally over the control (the
// button that asked for it) and owned by the control's window.
class TKyPlotChooserOwner {
 public:
  explicit TKyPlotChooserOwner(QWidget* control);
  ~TKyPlotChooserOwner();
  TKyPlotChooserOwner(const TKyPlotChooserOwner&) = delete;
  TKyPlotChooserOwner& operator=(const TKyPlotChooserOwner&) = delete;
  static QWidget* Control();

 private:
  QWidget* previous_;
};

class TKyQtPlotChoosers : public IKyPlotChoosers {
 public:
  std::optional<TKyObject*> ChooseFilter(const TKyObjectClass& objectType, TKyObject* present,
                                         TKyGenericDataModel* model) override;
  std::optional<TKyFieldAddress> ChooseField(const TKyObjectClass& objectType, TKyGenericDataModel* model) override;
  std::optional<std::unique_ptr<TKyObject>> DefineAdvancedSort(const TKyObjectClass& objectType,
                                                               const TKyObject* present,
                                                               TKyGenericDataModel* model) override;
  std::optional<std::string> ChooseOpenFile(const std::string& filter, const std::string& defaultExtension) override;
  std::optional<std::int32_t> ChooseColor(std::int32_t initial) override;
};

// Installs the dialogs for the program's sub-plots (once, at the windowed start-up).
void RegisterPlotChooserDialogs();

}  // namespace ky
