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
class QTabWidget;
class QTreeWidget;

namespace ky {

class TKyPlotDesigner;
class TKyPlotLevelGrid;
class TKyPlotWindows;

class TKyCasePlotsForm : public QWidget {
 public:
  // The plot list is the model's case information plot list.
  TKyCasePlotsForm(TKyGenericDataModel& model, TKyPlotList& list, QWidget* parent = nullptr);
  ~TKyCasePlotsForm() override;

  TKyPlotList& PlotList() const { return list_; }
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
  // Brings the plot into view: the definitions page, the device type and the fields of its
  // sub-plot with the most series chosen, the plot selected in the designer on its series.
  void ShowPlot(TKyPlot* plot);
  // Selects the next field of the tree (after the current one, round) whose caption holds
  // the text or whose variable name is the text, either without regard to case.
  bool FindField(const QString& text);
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
  QTabWidget* pages_ = nullptr;
  QPushButton* add_ = nullptr;
  const TKyObjectClass* shown_ = nullptr;
};

// The open plots form of the list; null when it has none.
TKyCasePlotsForm* KyFindCasePlotsForm(const TKyPlotList& list);

}  // namespace ky
