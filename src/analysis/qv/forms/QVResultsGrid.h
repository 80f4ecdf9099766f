// The QV results of the case in a grid (one row per curve: the bus, the scenario and the
// curve's summary values), and the plot window of one curve: its points against the voltage
// with the line Q = 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/SeriesPlotterInfo.h"
#include "plots/forms/ChartWindow.h"
#include "grids/CaseElementGrids.h"

class QLineSeries;

namespace ky {

class TQVResultListContainer;

// A curve as a grid row: its fields are the curve's.
class TQVCurveGridRow : public TKyObject {
 public:
  explicit TQVCurveGridRow(TQVResultListContainer* curve) : curve_(curve) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  TQVResultListContainer* Curve() const { return curve_; }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;

 private:
  TQVResultListContainer* curve_;
};

class TQVResultsStringGrid : public TKyStringGridPS {
 public:
  explicit TQVResultsStringGrid(TPowerSystem* ps, std::uint16_t plotField = 15, int plotLocation = 0);
  void SetPlotQuantity(std::uint16_t field, int location);
  std::uint16_t PlotField() const { return plotField_; }
  int PlotLocation() const { return plotLocation_; }
  void SetIndividualFilesDir(const std::string& dir) { dir_ = dir; }
  const std::string& IndividualFilesDir() const { return dir_; }

  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void UpdateExtraMenuItems() override;
  // The bus dialog of the current row's curve (the local menu's Show > Bus).
  void ShowCurrentCurveBus();
  TQVResultListContainer* CurrentCurve() const;
  // Plots the current row's curve in a new window (the error in a message box otherwise).
  QWidget* PlotCurrentCurve();
  // The text form of every row's curve in row order, written to the file; false with the
  // error shown.
  bool SaveCurvesText(const std::string& fileName);
  // The current row's curve as one sheet of the session's spreadsheet workbook.
  bool SendCurrentCurveToSpreadsheet(std::string& errorText);

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  std::uint16_t plotField_;
  int plotLocation_;
  std::string dir_;
  std::vector<std::unique_ptr<TQVCurveGridRow>> rows_;
};

// The axis title of the plotted quantity: "Q_sync (Mvar)", "Q_inj (Mvar)", "Q_inj_res (Mvar)",
// "Q_sync_res (Mvar)" ("kvar" in kilo units), "????" for another field.
std::string QVPlotAxisTitle(std::uint16_t field, int location);

// A curve as spreadsheet cells: the header's names, then one row per point (texts with '.').
std::vector<std::vector<std::string>> QVCurveSpreadsheetRows(const TQVResultListContainer& curve);

// One QV curve's plot window: the chart window with the curve's line and the zero line
// across the voltage range. The plot info (its series, title and axis captions) belongs to
// the window and goes with it.
class TfrmQVPlot : public TfrmTeeChart, public IKyPlotWindow {
 public:
  TfrmQVPlot(QWidget* owner, TKySeriesPlotterInfo* info);
  ~TfrmQVPlot() override;
  TKySeriesPlotterInfo* Info() const { return info_; }
  QChart* GetChart() const { return Chart1(); }
  QLineSeries* ZeroLine() const { return zero_; }

  // A point on the curve's line; with Refresh the chart is redrawn.
  void AddDataPoint(bool refresh, double value1, double value2) override;
  // The zero line at Q = 0 across the voltage axis, then the chart's own redraw.
  void Redraw();

  // ---- IKyPlotWindow ----
  // The curve's line from the info, then the zero line.
  void AttachSeries() override;
  void ShowPlotWindow() override;
  void FreeWindowOfInfo() override;

 private:
  TKySeriesPlotterInfo* info_;
  QLineSeries* curve_ = nullptr;
  QLineSeries* zero_ = nullptr;
};

// A new plot window of the curve's points (read back from the individual file in Directory
// when freed); null with the error text when the curve cannot be plotted.
TfrmQVPlot* PlotQVCurve(TQVResultListContainer& curve, std::uint16_t field, int location, const std::string& directory,
                        QWidget* owner, TKySeriesPlotterInfoList* list, std::string& errorText);

}  // namespace ky
