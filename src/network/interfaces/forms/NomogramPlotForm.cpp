/*
 * The constructor builds the whole widget tree, and the methods after it pass data on to the
 * embedded plot or to the labels. Points, colours and the operating point are stored in the plot
 * and show on the next RefreshPlot, while captions and legend change their labels at once. The
 * plot's colours and the legend's swatches are set separately, so a caller that changes one
 * through SetColors must also call SetLegend to keep the two alike.
 */
#include "network/interfaces/forms/NomogramPlotForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "network/interfaces/forms/NomogramPlot.h"
#include "network/interfaces/forms/VCLabel.h"

namespace ky {

namespace {

constexpr std::string_view kNomogramPlotFormSection = "nomogramPlot";

// The colour goes into the Window role of a palette copy, which the swatch shows because MakeShape
// turns on the filling of its background.
void SetShapeColor(QFrame* shape, int color) {
  QPalette pal = shape->palette();
  pal.setColor(QPalette::Window, BgrToQColor(color));
  shape->setPalette(pal);
}

QFrame* MakeShape(QWidget* parent, int color) {
  auto* shape = new QFrame(parent);
  shape->setFrameShape(QFrame::Box);
  // The fixed size keeps the legend's layout from stretching the swatch.
  shape->setFixedSize(16, 12);
  shape->setAutoFillBackground(true);
  SetShapeColor(shape, color);
  return shape;
}

}  // namespace

TfrmNomogramPlot::TfrmNomogramPlot(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Nomogram Plot"));
  resize(420, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  titlePanel_ = new QLabel(QStringLiteral("Nomogram Limiting Boundary"), this);
  titlePanel_->setAlignment(Qt::AlignCenter);
  QFont titleFont = titlePanel_->font();
  titleFont.setBold(true);
  titlePanel_->setFont(titleFont);
  layout->addWidget(titlePanel_);

  // The chart area: the B caption beside the chart, the A caption below it.
  auto* mainPanel = new QWidget(this);
  auto* mainLayout = new QHBoxLayout(mainPanel);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  yAxisPanel_ = new QLabel(QStringLiteral("B"), mainPanel);
  yAxisPanel_->setAlignment(Qt::AlignCenter);
  chartPanel_ = new QWidget(mainPanel);
  mainLayout->addWidget(yAxisPanel_);
  // The stretch factor gives the chart the spare width, so the caption beside it stays narrow.
  mainLayout->addWidget(chartPanel_, 1);
  layout->addWidget(mainPanel, 1);
  xAxisPanel_ = new QLabel(QStringLiteral("A"), this);
  xAxisPanel_->setAlignment(Qt::AlignCenter);
  layout->addWidget(xAxisPanel_);

  auto* legendPanel = new QWidget(this);
  auto* legendLayout = new QHBoxLayout(legendPanel);
  legendLayout->setContentsMargins(0, 0, 0, 0);
  regionShape_ = MakeShape(legendPanel, KyNomogramBoundaryColor);
  regionLabel_ = new QLabel(QStringLiteral("Example Operating Region"), legendPanel);
  pointShape_ = MakeShape(legendPanel, KyNomogramPointColor);
  pointLabel_ = new QLabel(QStringLiteral("Operating Point"), legendPanel);
  for (QWidget* w : {static_cast<QWidget*>(regionShape_), static_cast<QWidget*>(regionLabel_),
                     static_cast<QWidget*>(pointShape_), static_cast<QWidget*>(pointLabel_)})
    legendLayout->addWidget(w);
  // The stretch at the end takes up the spare width and keeps the swatches and texts together on
  // the left.
  legendLayout->addStretch(1);
  layout->addWidget(legendPanel);

  xAxisPanel_->setText(QString::fromStdU16String(GetBmcText(kNomogramPlotFormSection, "KYS_Cap_InterfaceA")));
  // The panel's own text is emptied because the turned label inside it writes the caption;
  // otherwise the horizontal text would be painted behind it.
  yAxisPanel_->setText(QString());
  verticalLabel_ = new TVCLabel(yAxisPanel_);
  verticalLabel_->setFont(yAxisPanel_->font());
  verticalLabel_->setText(QString::fromStdU16String(GetBmcText(kNomogramPlotFormSection, "KYS_Cap_InterfaceB")));
  auto* yLayout = new QVBoxLayout(yAxisPanel_);
  yLayout->setContentsMargins(0, 0, 0, 0);
  yLayout->addWidget(verticalLabel_);
  verticalLabel_->show();

  // The plot gets no axis titles of its own, since the labels around it carry the captions.
  plot_ = new TNomogramPlot(chartPanel_, false);
  auto* chartLayout = new QVBoxLayout(chartPanel_);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->addWidget(plot_);
  plot_->show();
}

// The widgets and layouts belong to their Qt parents, which delete them, so nothing is released
// here.
TfrmNomogramPlot::~TfrmNomogramPlot() = default;

void TfrmNomogramPlot::SetAxisCaptions(const std::string& aCaption, const std::string& bCaption) {
  xAxisPanel_->setText(QString::fromStdString(aCaption));
  verticalLabel_->setText(QString::fromStdString(bCaption));
  verticalLabel_->update();
}

void TfrmNomogramPlot::ClearPoints() { plot_->ClearPoints(); }

void TfrmNomogramPlot::SetColors(int boundaryColor, int pointColor) {
  plot_->SetColors(boundaryColor, pointColor);
}

void TfrmNomogramPlot::SetOperatingPoint(double a, double b) { plot_->SetOperatingPoint(a, b); }

void TfrmNomogramPlot::ClearOperatingPoint() { plot_->ClearOperatingPoint(); }

void TfrmNomogramPlot::AddPoint(double a, double b) { plot_->AddPoint(a, b); }

// The texts come region first but the colours point first; swapped colours would compile and show
// the wrong swatches.
void TfrmNomogramPlot::SetLegend(const std::string& regionText, const std::string& pointText,
                                 int pointColor, int regionColor) {
  regionLabel_->setText(QString::fromStdString(regionText));
  pointLabel_->setText(QString::fromStdString(pointText));
  SetShapeColor(pointShape_, pointColor);
  SetShapeColor(regionShape_, regionColor);
}

void TfrmNomogramPlot::RefreshPlot() { plot_->RefreshPlot(); }

}  // namespace ky
