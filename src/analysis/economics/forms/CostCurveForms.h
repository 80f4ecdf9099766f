// The cost curve windows: the curves of one generator, the composite incremental cost curve
// of an area or super area, and the incremental cost curves of an area's generators; and the
// dialogs of the cost curves (approximation of non-convex curves, cost curve data options).
// The curves come from analysis/economics/CostCurves.h; the windows only draw them.
#pragma once

#include <QString>
#include <vector>

#include "analysis/economics/CostCurves.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QChart;
class QChartView;
class QCheckBox;
class QLineSeries;
class QPushButton;
class QRadioButton;
class QScatterSeries;
class QValueAxis;

namespace ky {

class TArea;
class TGen;
class TPowerSystem;
class TSuperArea;

// A window with one chart of lines on a value x axis and a value y axis.
class TKyCostGraphWindow : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TKyCostGraphWindow(QWidget* owner, const char* printSection, int printDefault);

  QChart* Chart() const { return chart_; }
  QValueAxis* XAxis() const { return x_; }
  QValueAxis* YAxis() const { return y_; }
  // Asks "Print this graph?" (Yes, No, Cancel; without a user the window's default) and
  // prints on Yes. Answers the result of the question.
  int Print();
  // The chart as an image file (the format by the extension); false when not written.
  bool SaveToFile(const QString& fileName);

 protected:
  QLineSeries* NewLine(const QString& name);
  static void Fill(QLineSeries* line, const TKyCurveLine& points);
  void SetAxes(const QString& xTitle, const TKyAxisRange& x, const QString& yTitle, const TKyAxisRange& y);

 private:
  QChart* chart_;
  QChartView* view_;
  QValueAxis* x_;
  QValueAxis* y_;
  const char* printSection_;
  int printDefault_;
};

// The curves of one generator ("Generator Fuel-Cost Curve"), with the mark of its present
// operating point: a red dot and its guide lines from both axes.
class TGenCurveForm : public TKyCostGraphWindow {
  Q_OBJECT

 public:
  TGenCurveForm(QWidget* owner, TGen& gen, int kind, bool bidFlag, const QString& openerTitle,
                bool guideLines = true);
  void Draw();
  QLineSeries* FirstLine() const { return first_; }
  QLineSeries* SecondLine() const { return second_; }
  QScatterSeries* Marker() const { return marker_; }
  // The mark's guide lines: up from the lowest visible y, across from the left edge (each
  // empty when not drawn).
  QLineSeries* VerticalGuide() const { return vertical_; }
  QLineSeries* HorizontalGuide() const { return horizontal_; }

 private:
  TGen& gen_;
  int kind_;
  bool bidFlag_;
  bool guideLines_;
  QLineSeries* first_;
  QLineSeries* second_;
  QScatterSeries* marker_;
  QLineSeries* vertical_;
  QLineSeries* horizontal_;
};

// The composite incremental cost curve of an area, or of a super area when Area is null.
class TAreaICCostForm : public TKyCostGraphWindow {
  Q_OBJECT

 public:
  TAreaICCostForm(QWidget* owner, TArea* area, TSuperArea* superArea);
  void Draw();
  // The curve points as text on the clipboard.
  void Copy();
  const TKyCompositeCurve& Curve() const { return curve_; }
  QLineSeries* CurveLine() const { return line_; }
  QLineSeries* MarkerLine() const { return marker_; }

 private:
  TArea* area_;
  TSuperArea* superArea_;
  TKyCompositeCurve curve_;
  QLineSeries* line_;
  QLineSeries* marker_;
};

// The incremental cost curves of an area's generators side by side. A click on a curve
// tells whose it is in a hint at the mouse.
class TBGCurvesForm : public TKyCostGraphWindow {
  Q_OBJECT

 public:
  TBGCurvesForm(QWidget* owner, TArea& area, bool bidFlag);
  void Draw();
  const std::vector<QLineSeries*>& Lines() const { return lines_; }
  QScatterSeries* Markers() const { return markers_; }
  // The generator of a curve line (null for another series).
  TGen* GeneratorOf(const QLineSeries* line) const;
  // Shows the hint of the line's generator at the mouse; answers its text (empty for a line
  // of no generator).
  QString ShowLineHint(const QLineSeries* line);

 private:
  TArea& area_;
  std::vector<TGen*> gens_;
  bool bidFlag_;
  std::vector<QLineSeries*> lines_;
  QScatterSeries* markers_;
};

// "Approximate non-convex cost curves": apply to all units on AGC or those of the current
// filter.
class TfrmApproxNonConvex : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TfrmApproxNonConvex(QWidget* owner);
  QRadioButton* AllButton() const { return all_; }
  QRadioButton* FilterButton() const { return filtered_; }
  // Runs the approximation over the case (the filter applies with "Current filter") and
  // shows the report; answers it.
  std::string Apply(TPowerSystem& ps, const std::function<bool(const TGen&)>& currentFilter);

 private:
  QRadioButton* all_;
  QRadioButton* filtered_;
};

// "Cost Curve Data Options": set units on AGC, lump cross-compound units.
class TfrmCostCurveOptions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TfrmCostCurveOptions(QWidget* owner);
  QCheckBox* SetAGCBox() const { return setAGC_; }
  QCheckBox* LumpBox() const { return lump_; }
  QPushButton* HowToIdentifyButton() const { return howTo_; }

 private:
  QCheckBox* setAGC_;
  QCheckBox* lump_;
  QPushButton* howTo_;
};

// Shows a window that is freed when it is closed.
template <class Form>
Form* KyShowFreedOnClose(Form* form) {
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
  return form;
}

// Openers for the grids and diagrams that offer the windows (shown at once, freed when closed).
TGenCurveForm* KyShowGenCostCurveForm(QWidget* owner, TGen& gen, int kind, bool bidFlag, const QString& openerTitle);
TAreaICCostForm* KyShowAreaCompositeCostForm(QWidget* owner, TArea* area, TSuperArea* superArea);
TBGCurvesForm* KyShowAreaGeneratorCurvesForm(QWidget* owner, TArea& area, bool bidFlag);

}  // namespace ky
