// The chart's options dialog ("Advanced Options..."): the settings a sub-plot keeps (titles,
// axes, background, series look) and the legend, on pages the options menu opens by the
// part last clicked. OK stores them into the sub-plot, rebuilds the chart and reads it back.
#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TKyChart;
class TKySubPlot;
struct TKyAxis;
inline namespace plot_definitions {
class TKyPlotSeries;
}

class TKyChartOptionsDialog : public QDialog {
 public:
  // Page: the menu's page number (2 axis, 3 titles, 4 legend, 5 panel, 9 series).
  TKyChartOptionsDialog(TKyChart& chart, int page, QWidget* parent = nullptr);

  QTabWidget* Pages() const { return pages_; }
  // Stores the controls into the sub-plot and the chart (what OK does).
  void Apply();

  // The controls, for the window tests.
  struct TAxisControls {
    QComboBox* Axis;
    QCheckBox* Visible;
    QCheckBox* Inverted;
    QCheckBox* Logarithmic;
    QCheckBox* AutoMinimum;
    QDoubleSpinBox* Minimum;
    QCheckBox* MinimumRound;
    QCheckBox* AutoMaximum;
    QDoubleSpinBox* Maximum;
    QCheckBox* MaximumRound;
    QDoubleSpinBox* Increment;
    QCheckBox* CaptionVisible;
    QLineEdit* CaptionText;
    QSpinBox* CaptionSize;
  } AxisPage{};
  struct THeaderControls {
    QCheckBox* Visible;
    QLineEdit* Text;
    QSpinBox* Size;
  } TitlePage{}, FooterPage{};
  QCheckBox* LegendVisible = nullptr;
  QComboBox* LegendSide = nullptr;
  QPushButton* Background = nullptr;
  struct TSeriesControls {
    QComboBox* Series;
    QCheckBox* Visible;
    QPushButton* Color;
    QComboBox* Dash;
    QSpinBox* Thickness;
    QComboBox* Stairs;
    QComboBox* Symbol;
    QSpinBox* SymbolWidth;
    QSpinBox* SymbolHeight;
  } SeriesPage{};

 private:
  TKyAxis* AxisAt(int index) const;
  TKyPlotSeries* SeriesAt(int index) const;
  void ShowAxis(int index);
  void StoreAxis(int index);
  void ShowSeries(int index);
  void StoreSeries(int index);

  TKyChart& chart_;
  TKySubPlot& sub_;
  QTabWidget* pages_;
  std::vector<TKyPlotSeries*> series_;
  int shownAxis_ = -1;
  int shownSeries_ = -1;
};

}  // namespace ky
