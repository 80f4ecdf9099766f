// The nomogram plot window that the nomogram dialog embeds or shows: a title, the plot
// (without axis titles of its own) between the caption of the B axis, written upwards on
// the left, and the caption of the A axis below it, and a legend with the colours of the
// operating region and the operating point. The nomogram side fills it through
// INomogramPlotTarget.
#pragma once

#include <string>

#include "network/interfaces/Nomogram.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QFrame;
class QLabel;

namespace ky {

class TNomogramPlot;
class TVCLabel;

class TfrmNomogramPlot : public TRootDialogNonKyForm, public INomogramPlotTarget {
  Q_OBJECT

 public:
  explicit TfrmNomogramPlot(QWidget* owner = nullptr);
  ~TfrmNomogramPlot() override;

  TNomogramPlot* Plot() const { return plot_; }
  TVCLabel* VerticalLabel() const { return verticalLabel_; }
  QLabel* TitlePanel() const { return titlePanel_; }
  QLabel* XAxisCaptionPanel() const { return xAxisPanel_; }
  QLabel* YAxisCaptionPanel() const { return yAxisPanel_; }
  QLabel* RegionLabel() const { return regionLabel_; }
  QLabel* PointLabel() const { return pointLabel_; }
  QFrame* RegionShape() const { return regionShape_; }
  QFrame* PointShape() const { return pointShape_; }

  // The A axis caption below the plot and the B axis caption beside it.
  void SetAxisCaptions(const std::string& aCaption, const std::string& bCaption);

  // ---- INomogramPlotTarget ----
  void ClearPoints() override;
  void SetColors(int boundaryColor, int pointColor) override;
  void SetOperatingPoint(double a, double b) override;
  void ClearOperatingPoint() override;
  void AddPoint(double a, double b) override;
  // The legend's two texts and the colours of its two swatches.
  void SetLegend(const std::string& regionText, const std::string& pointText, int pointColor,
                 int regionColor) override;
  void RefreshPlot() override;

 private:
  QLabel* titlePanel_;
  QLabel* yAxisPanel_;
  QLabel* xAxisPanel_;
  QWidget* chartPanel_;
  QFrame* regionShape_;
  QLabel* regionLabel_;
  QFrame* pointShape_;
  QLabel* pointLabel_;
  TNomogramPlot* plot_ = nullptr;
  TVCLabel* verticalLabel_ = nullptr;
};

}  // namespace ky
