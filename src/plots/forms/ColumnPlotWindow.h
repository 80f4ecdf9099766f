// The column plot window ("String Grid Plot"): numeric columns of a data grid plotted
// against one chosen column, one line per chosen column with its line options, scales
// typed or automatic, an automatic x window for time-point grids, saving and printing.
// Replotting reads the grid again, so an open window follows the grid's data.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plots/ColumnPlots.h"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeAxis;
class QListWidget;
class QPrinter;
class QTimeEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QValueAxis;

namespace ky {

class TOnelineWidget;

// Save formats of the column plot, in the order of the save dialog's filter.
inline constexpr int KyColumnPlotSaveText = 4;

class TfrmSGPlot : public QWidget {
 public:
  // The open windows whose owner is the widget or lies inside it, also those a diagram holds.
  static std::vector<TfrmSGPlot*> WindowsOwnedBy(const QWidget& widget);

  // XColumn: the grid's column plot x column (-1 none).
  TfrmSGPlot(std::unique_ptr<TColumnPlotSource> source, const QString& caption, int xColumn, bool dateTime,
             QWidget* parent = nullptr);
  ~TfrmSGPlot() override;

  void FillOptions(bool allColumns);
  void Replot();
  void ShowAxisValues();
  void ApplyScales();
  // With "Use Auto Window from Last Point": the x window of the chosen hours ending at the
  // largest x value (date-time x only).
  void ApplyAutoWindow();
  // The option grid's commands on its selected rows (all rows when none is selected): the
  // options as tab-separated text, a paste of such text (rows found by name), and set-all on
  // a column (an empty text toggles: plot takes the flipped flag of the first row, style and
  // stairs step on).
  std::string OptionsText() const;
  bool PasteOptions(const std::string& text);
  void SetAllOptions(int column, const std::string& text);
  // Asks the value for set-all on the current column (an empty answer toggles).
  void PromptSetAll();
  // The chart copied to the clipboard as a drawing and an image, and printed into the page
  // from 10 % to 80 % of its width and height.
  void CopyChart();
  void PrintChart(QPrinter& printer);
  // Saves as bitmap (1), SVG (2), JPEG (3) or text (4); an existing file is overwritten only
  // when the user agrees. The file written, empty when nothing was.
  std::string SaveAs(const std::string& fileName, int format);
  // Embed/Release: a window embedded in a diagram is released from it (a window again, where
  // it was on the screen); else, with a current diagram, it is taken into that diagram over
  // the place it covers and follows its zoom and pan.
  void EmbedOrRelease();
  // The diagram the window is embedded in; null when none.
  TOnelineWidget* EmbeddingOneline() const;
  // The current diagram: the active case diagram's view unless set.
  std::function<TOnelineWidget*()> CurrentOneline;

  std::vector<TPlotLineOption>& Options() { return choices_.Options; }
  const TColumnPlotChoices& Choices() const { return choices_; }
  // The plotted series: name and points.
  const std::vector<std::pair<std::string, std::vector<TPlotPoint>>>& Plotted() const { return plotted_; }
  QChart* Chart() const { return chart_; }
  // The horizontal axis limits in the x variable's units (days for "DateTime", whose axis
  // is labelled with dates and times).
  double XLimit(bool maximum) const;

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
  QMenu* OptionMenu = nullptr;
  // "Old Vars": the names and checks the options were filled with.
  QListWidget* OldVars = nullptr;
  // Date-time limits of the x axis, shown when the x variable is "DateTime".
  QWidget* TimePanel = nullptr;
  QDateEdit* XMaxDate = nullptr;
  QDateEdit* XMinDate = nullptr;
  QTimeEdit* XMaxHour = nullptr;
  QTimeEdit* XMinHour = nullptr;

 private:
  void FillOptionGrid();
  void OptionCellChanged(int row, int col);
  void OptionCellDoubleClicked(int row, int col);
  int ColumnOfName(const std::string& name) const;
  void ScaleEdited(QLineEdit* edit, QCheckBox* automatic);
  std::vector<int> SelectedOptionRows() const;
  // The option field of an option grid column; empty outside the grid.
  std::string_view OptionField(int col) const;
  bool DateTimeX() const;
  double PickedX(bool maximum) const;
  void ShowPickedX(bool maximum, double days);
  // Puts the axis of the x variable (numbers or dates) on the chart.
  void UseXAxis(bool dateTime);
  void SetXRange(double low, double high);

  std::unique_ptr<TColumnPlotSource> source_;
  QPointer<QWidget> owner_;
  int xColumn_;
  bool dateTime_;
  bool scalesChanged_ = false;
  bool updating_ = false;
  QWidget* windowBox_ = nullptr;
  std::vector<std::string> optionFields_;
  std::vector<int> optionWidths_;
  TColumnPlotChoices choices_;
  std::vector<std::pair<std::string, std::vector<TPlotPoint>>> plotted_;
  double recordedXMin_ = 0;
  double recordedXMax_ = 0;
  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QValueAxis* xAxis_ = nullptr;
  QDateTimeAxis* xTimeAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
};

// Installs the window behind the grids' Plot Columns command: a grid shown in a view gets a
// window of its columns, owned by the view (it closes with it); a grid without a view (a
// script run) gets none.
void RegisterColumnPlotWindow();

}  // namespace ky
