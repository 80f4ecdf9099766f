// The plot page of the PV and QV tools and their plot window. The page lets the user pick the
// scenarios and the monitored elements to plot, the vertical axis's field type and the
// horizontal axis's quantity; "Plot" opens a window with one series per scenario and element.
// The window saves its chart as PNG, SVG, JPEG or text (an existing file is only replaced
// after the user agreed), copies it to the clipboard and prints it.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "analysis/pv/forms/PVQVPlotData.h"
#include "foundation/SeriesPlotterInfo.h"
#include "foundation/forms/KyPlotForm.h"
#include "grids/CaseElementGrids.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;

namespace ky {

class TKyPVScenariosGrid;
class TKyStringGridView;

// A monitored element as a row of the quantity grid: its description (871) and whether it is
// chosen for plotting (928, "Plot?").
class TPVPlotQuantityRecord : public TKyObject {
 public:
  TPVPlotQuantityRecord(const TPVMonitoredElement& element, TPVPlotSelection& selection)
      : element_(element), selection_(selection) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  const TPVMonitoredElement& Element() const { return element_; }
  TPVPlotSelection& Selection() const { return selection_; }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;

 private:
  TPVMonitoredElement element_;
  TPVPlotSelection& selection_;
};

// "Monitored Quantities to Plot": the set's monitored elements of one field type.
class TKyPVPlotQuantitySelectionGrid : public TKyStringGridPS {
 public:
  TKyPVPlotQuantitySelectionGrid(TPowerSystem* ps, TPVPlotSelection& selection);
  // The set and field type whose elements are listed (none: no rows).
  void SetList(const TKyPVResultListContainerSet* set, std::uint16_t field);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TPVPlotSelection& selection_;
  const TKyPVResultListContainerSet* set_ = nullptr;
  std::uint16_t field_ = 0;
  std::vector<std::unique_ptr<TPVPlotQuantityRecord>> rows_;
};

class TKySingle2D2AxisPlotForm : public TKyPlotForm {
  Q_OBJECT

 public:
  TKySingle2D2AxisPlotForm(QWidget* owner, TKySeriesPlotterInfo* info);
  QChart* GetChart() override { return chart_; }
  void AttachSeries() override { AttachChartLines(chart_); }
  QChartView* View() const { return view_; }
  QMenu* Menu() const { return menu_; }

  // Saves the chart by the filter (1 PNG, 2 SVG, 3 JPEG, 4 text): an existing file is replaced
  // only when the user agrees. False when nothing was written.
  bool SaveToFile(const QString& fileName, int filterIndex);
  // The chart as a picture on the clipboard.
  void CopyToClipboard();
  // Prints the chart into the middle of the page (10 % to 80 % of its width and height).
  void Print();
  // The chart's lines as an SVG drawing.
  QString SvgText() const;
  // Embed/Release: the window is released from the oneline it is embedded in, else taken into
  // the active oneline (nothing without one). False when nothing changed.
  bool EmbedOrRelease();
  // "Release" while the window is embedded in a oneline, else "Embed".
  QString EmbedCaption() const;
  QAction* EmbedAction() const { return embed_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SaveCommand();
  QChart* chart_;
  QChartView* view_;
  QMenu* menu_;
  QAction* embed_;
};

class TfrmPVQVDataPlot : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Tool kind 5 PV, 6 QV (without "Always include base case" and "Pre-contingency"). The set
  // is not owned.
  TfrmPVQVDataPlot(int toolKind, TKyPVResultListContainerSet* set, QWidget* parent, TPowerSystem* ps = nullptr);
  ~TfrmPVQVDataPlot() override;

  void SetResultSet(TKyPVResultListContainerSet* set);
  TKyPVResultListContainerSet* ResultSet() const { return set_; }
  // Refills the scenario list from the set.
  void RefreshScenarios();
  // Refills the element list for the vertical axis's field type.
  void RefreshQuantityGrid();
  void ClearAll();
  // The Plot button: the window opened, or null (with the message when an axis is missing).
  TKySingle2D2AxisPlotForm* PlotCommand(bool show = true);
  // The Clear button.
  void ClearCommand();
  // Closes every plot window, the newest first.
  void ClosePlots();
  int OpenPlotCount() const { return plots_.Count(); }
  TPVPlotSelection& Selection() { return selection_; }

  TKyPVScenariosGrid& Scenarios() const { return *scenarios_; }
  TKyPVPlotQuantitySelectionGrid& Quantities() const { return *quantities_; }
  QComboBox* Vertical() const { return vertical_; }
  QComboBox* Horizontal() const { return horizontal_; }
  QCheckBox* AlwaysIncludeBase() const { return alwaysBase_; }
  QCheckBox* PreContingency() const { return preCtg_; }
  QLineEdit* PlotTitle() const { return title_; }

 private:
  std::vector<TPVMonitoredElement> HorizontalChoices() const;

  int toolKind_;
  TKyPVResultListContainerSet* set_;
  TKySeriesPlotterInfoList plots_;
  TPVPlotSelection selection_;
  QCheckBox* alwaysBase_;
  std::unique_ptr<TKyPVScenariosGrid> scenarios_;
  std::unique_ptr<TKyPVPlotQuantitySelectionGrid> quantities_;
  TKyStringGridView* scenariosView_ = nullptr;
  TKyStringGridView* quantitiesView_ = nullptr;
  QComboBox* vertical_;
  QComboBox* horizontal_;
  QCheckBox* preCtg_;
  QLineEdit* title_;
};

}  // namespace ky
