// The column plot window ("String Grid Plot"): numeric columns of a data grid plotted
// against one chosen column, one line per chosen column with its line options, scales
// typed or automatic, an automatic x window for time-point grids, saving and printing.
// Replotting reads the grid again, so an open window follows the grid's data.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "plots/ColumnPlots.h"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QValueAxis;

namespace ky {

// Save formats of the column plot, in the order of the save dialog's filter.
inline constexpr int KyColumnPlotSaveText = 4;

class TfrmSGPlot : public QWidget {
 public:
  // XColumn: the grid's column plot x column (-1 none).
  TfrmSGPlot(std::unique_ptr<TColumnPlotSource> source, const QString& caption, int xColumn, bool dateTime,
             QWidget* parent = nullptr);
  ~TfrmSGPlot() override;

  void FillOptions(bool allColumns);
  void Replot();
  void ShowAxisValues();
  void ApplyScales();
  // Saves as bitmap (1), PDF (2), JPEG (3) or text (4); an existing file is overwritten only
  // when the user agrees. The file written, empty when nothing was.
  std::string SaveAs(const std::string& fileName, int format);

  std::vector<TPlotLineOption>& Options() { return choices_.Options; }
  const TColumnPlotChoices& Choices() const { return choices_; }
  // The plotted series: name and points.
  const std::vector<std::pair<std::string, std::vector<TPlotPoint>>>& Plotted() const { return plotted_; }
  QChart* Chart() const { return chart_; }

  QComboBox* XVars = nullptr;
  QTableWidget* OptionGrid = nullptr;
  QPushButton* PlotButton = nullptr;
  QPushButton* FillAllButton = nullptr;
  QLineEdit* XMaxEdit = nullptr;
  QLineEdit* XMinEdit = nullptr;
  QLineEdit* YMaxEdit = nullptr;
  QLineEdit* YMinEdit = nullptr;
  QCheckBox* XMaxAuto = nullptr;
  QCheckBox* XMinAuto = nullptr;
  QCheckBox* YMaxAuto = nullptr;
  QCheckBox* YMinAuto = nullptr;
  QCheckBox* AutoWindow = nullptr;
  QSpinBox* WindowHours = nullptr;
  QMenu* PopupMenu = nullptr;

 private:
  void FillOptionGrid();
  void OptionCellChanged(int row, int col);
  void OptionCellDoubleClicked(int row, int col);
  int ColumnOfName(const std::string& name) const;
  void ScaleEdited(QLineEdit* edit, QCheckBox* automatic);

  std::unique_ptr<TColumnPlotSource> source_;
  int xColumn_;
  bool dateTime_;
  bool scalesChanged_ = false;
  bool updating_ = false;
  TColumnPlotChoices choices_;
  std::vector<std::pair<std::string, std::vector<TPlotPoint>>> plotted_;
  double recordedXMin_ = 0;
  double recordedXMax_ = 0;
  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QValueAxis* xAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
};

// Installs the window behind the grids' Plot Columns command: a grid shown in a view gets a
// window of its columns, owned by the view (it closes with it); a grid without a view (a
// script run) gets none.
void RegisterColumnPlotWindow();

}  // namespace ky
