// The case information plots window: a device type, its numeric fields, "Add >>" into the
// plot designer beside them, the plot windows and the saving of the definitions.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "plots/PlotList.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace ky {

class TKyPlotDesigner;
class TKyPlotLevelGrid;
class TKyPlotWindows;

class TKyPlotForm : public QWidget {
 public:
  // The plot list is the model's case information plot list.
  TKyPlotForm(TKyGenericDataModel& model, TKyPlotList& list, QWidget* parent = nullptr);
  ~TKyPlotForm() override;

  TKyPlotDesigner& Designer() const { return *designer_; }
  TKyPlotWindows& Windows() const { return *windows_; }
  QComboBox* DeviceType() const { return deviceType_; }
  QTreeWidget* Fields() const { return fields_; }
  QPushButton* AddButton() const { return add_; }
  // The grids of the "Plot Definition Grids" page: plots, sub-plots, axis groups, series.
  TKyPlotLevelGrid& LevelGrid(int index) const { return *grids_[static_cast<std::size_t>(index)]; }
  // The chosen device type.
  const TKyObjectClass* ChosenClass() const;
  // Chooses the device type (its item) and shows its fields.
  bool ChooseDeviceType(const TKyObjectClass& cls);
  // Selects the fields in the tree (others are deselected).
  void SelectFields(const std::vector<TKyFieldAddress>& fields);
  // "Add >>": the selected fields into the designer (a new plot for another type).
  void AddSelectedFields();
  // The grids show the definitions as they are now.
  void RefreshGrids();
  // "Generate Selected Plots".
  void GenerateSelectedPlots();
  // Saves the definitions (".aux" put on a bare name); the file written, empty when nothing
  // was written (the reason shown through the message sink).
  std::string SaveDefinitions(const std::string& fileName);

 private:
  void FillDeviceTypes();
  void ShowFields(const TKyObjectClass* cls);
  void UpdateAddButton();

  TKyGenericDataModel& model_;
  TKyPlotList& list_;
  std::unique_ptr<TKyPlotWindows> windows_;
  std::vector<std::unique_ptr<TKyPlotLevelGrid>> grids_;
  std::vector<QWidget*> gridViews_;
  TKyPlotDesigner* designer_ = nullptr;
  QComboBox* deviceType_ = nullptr;
  QTreeWidget* fields_ = nullptr;
  QPushButton* add_ = nullptr;
  const TKyObjectClass* shown_ = nullptr;
};

}  // namespace ky
