/*
 * Draws cost curves as line charts and runs the dialogs that go with them. A shared base window
 * holds the chart, its two value axes, printing and saving; the derived windows add their series
 * and refill them in Draw with points from the curve functions, so Draw can run again once the
 * data has changed. The windows refer to generators and areas without owning them, so these must
 * outlive the window. The openers at the end return a window that deletes itself on close, and the
 * pointer is good only until then.
 */
#include "analysis/economics/forms/CostCurveForms.h"
#include "analysis/economics/forms/EconomicsGridForms.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/LocaleSettings.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "oneline/casesymbols/CostCurveMark.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"
#include "ui/forms/PictureFiles.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// OK and Cancel at the bottom right, closing the dialog with accept and reject.
void AddOKCancel(QDialog& dialog, QVBoxLayout& layout) {
  // The buttons have no parent until the last line: adding their row to a layout that is already
  // installed on the dialog hands them over to it. The caller must therefore have built the layout
  // on the dialog first.
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout.addLayout(buttons);
}

// Read at each call and not cached, so a window takes the unit in force when its titles are built.
QString PowerUnit() { return Q(RealPowerUnitText()); }
QString Currency() { return Q(LocaleFormatSettings().CurrencyString); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The graph window

TKyCostGraphWindow::TKyCostGraphWindow(QWidget* owner, const char* printSection, int printDefault)
    : TRootDialogNonKyForm(owner),
      chart_(new QChart),
      view_(new QChartView(chart_, this)),
      x_(new QValueAxis),
      y_(new QValueAxis),
      printSection_(printSection),
      printDefault_(printDefault) {
  chart_->legend()->hide();
  // The axes are made without a parent and belong to the chart from here on, as the chart itself
  // belongs to the view. They must be in the chart before NewLine attaches a series to them.
  chart_->addAxis(x_, Qt::AlignBottom);
  chart_->addAxis(y_, Qt::AlignLeft);
  view_->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(view_);
  resize(600, 450);
}

// The series goes into the chart before its axes are attached, because Qt Charts refuses to attach
// an axis to a series that is in no chart. The chart then owns the line.
QLineSeries* TKyCostGraphWindow::NewLine(const QString& name) {
  auto* line = new QLineSeries;
  line->setName(name);
  chart_->addSeries(line);
  line->attachAxis(x_);
  line->attachAxis(y_);
  return line;
}

// The points are swapped in with one replace, so the chart is told of one change per curve and old
// points vanish even when the new curve is empty.
void TKyCostGraphWindow::Fill(QLineSeries* line, const TKyCurveLine& points) {
  QList<QPointF> list;
  list.reserve(static_cast<qsizetype>(points.size()));
  for (const TKyCurvePoint& p : points) list.append(QPointF(p.X, p.Y));
  line->replace(list);
}

void TKyCostGraphWindow::SetAxes(const QString& xTitle, const TKyAxisRange& x, const QString& yTitle,
                                 const TKyAxisRange& y) {
  x_->setTitleText(xTitle);
  x_->setRange(x.Min, x.Max);
  // A tick stands at both ends, so 5 divisions need 6 ticks. Qt Charts accepts no fewer than 2,
  // which is what 0 divisions come to.
  x_->setTickCount(std::max(2, x.Divisions + 1));
  y_->setTitleText(yTitle);
  // A range without height cannot be drawn, so it is widened by one unit: 5 to 5 becomes 5 to 6.
  // Code that needs the visible limits should read them from the axis and not from the range
  // passed in.
  y_->setRange(y.Min, y.Max > y.Min ? y.Max : y.Min + 1);
  y_->setTickCount(std::max(2, y.Divisions + 1));
}

int TKyCostGraphWindow::Print() {
  const int answer = KyMessageDlg(GetMsgText(printSection_, "KYS_Msg_Printthisgraph"), KyDlgConfirmation,
                                  KyBtnYes | KyBtnNo | KyBtnCancel, 0, printDefault_, false);
  // No and Cancel leave before the wait cursor is set; past this point each path reaches the
  // restore below, which must stay paired with it.
  if (answer != KyResultYes) return answer;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QPrinter printer;
  QPainter painter;
  if (painter.begin(&printer)) {
    // Without a target rectangle the view is scaled to fill the page while keeping its
    // proportions.
    view_->render(&painter);
    painter.end();
  }
  QApplication::restoreOverrideCursor();
  return answer;
}

// The picture is a grab of the view as it stands on the screen, so its size in pixels follows the
// window. A failed write comes back through the error text, which PictureWritten receives along
// with the result.
bool TKyCostGraphWindow::SaveToFile(const QString& fileName) {
  const std::string name = fileName.toStdString();
  std::string error;
  return PictureWritten(WriteImageFile(name, view_->grab().toImage(), ImageFormatOfName(fileName), -1, error), name,
                        error);
}

// ---------------------------------------------------------------------------------------
// One generator

TGenCurveForm::TGenCurveForm(QWidget* owner, TGen& gen, int kind, bool bidFlag, const QString& openerTitle,
                             bool guideLines)
    : TKyCostGraphWindow(owner, "GenCurve", KyResultNo), gen_(gen), kind_(kind), bidFlag_(bidFlag),
      guideLines_(guideLines) {
  setWindowTitle(QStringLiteral("Generator Fuel-Cost Curve"));
  first_ = NewLine(QStringLiteral("First"));
  second_ = NewLine(QStringLiteral("Second"));
  vertical_ = NewLine(QStringLiteral("Vertical"));
  horizontal_ = NewLine(QStringLiteral("Horizontal"));
  for (QLineSeries* guide : {vertical_, horizontal_}) guide->setPen(QPen(Qt::red, 1));
  // A scatter series cannot come from NewLine, so the steps are repeated here in the same order:
  // into the chart first, then onto both axes.
  marker_ = new QScatterSeries;
  marker_->setColor(Qt::red);
  marker_->setBorderColor(Qt::red);
  marker_->setMarkerSize(10);
  Chart()->addSeries(marker_);
  marker_->attachAxis(XAxis());
  marker_->attachAxis(YAxis());
  const TBus* bus = gen.GetBus();
  // An opener's title replaces the general one and is preceded by the bus number, as in "Bus 12
  // ..."; a generator without a bus shows 0.
  if (!openerTitle.isEmpty())
    setWindowTitle(QStringLiteral("Bus ") + QString::number(bus ? bus->GetBusNum() : 0) + QStringLiteral(" ") +
                   openerTitle);
  QString yTitle;
  switch (kind) {
    case KyCurveInputOutput: yTitle = QStringLiteral("Input-Output (MBtu/h)"); break;
    case KyCurveFuelCost: yTitle = QStringLiteral("Fuel Cost (") + Currency() + QStringLiteral("/h)"); break;
    case KyCurveIncrementalCost:
      yTitle = QStringLiteral("Incremental Cost (") + Currency() + "/" + PowerUnit() + QStringLiteral("h)");
      break;
    case KyCurveHeatRate: yTitle = QStringLiteral("Heat Rate (MBtu/") + PowerUnit() + QStringLiteral("h)"); break;
    case KyCurveFrequency: yTitle = QStringLiteral("Frequency (Hz)"); break;
    // Every kind not named above is labelled as reactive power, so a new curve kind needs its own
    // case.
    default: yTitle = QStringLiteral("Reactive Power (") + Q(ReactivePowerUnitText()) + ")"; break;
  }
  // The axes must be set before Draw, which takes the lower ends of the guide lines from them.
  // They are set only here: a later Draw moves the curves and the mark but keeps the scale.
  SetAxes(QStringLiteral("Generator Power (") + PowerUnit() + ")", KyGenCurveXAxis(gen), yTitle,
          KyGenCurveYAxis(gen, kind, bidFlag));
  Draw();
}

void TGenCurveForm::Draw() {
  const TKyGenCurves curves = KyGenCostCurves(gen_, kind_, bidFlag_);
  Fill(first_, curves.First);
  Fill(second_, curves.Second);
  // The visible bottom of the y axis is passed in so that the vertical guide starts at the chart's
  // edge even where the axis does not start at 0.
  const TKyCostMarkGeometry mark = KyCostMarkGeometry(&gen_, kind_, guideLines_, bidFlag_, YAxis()->min());
  const QPointF at(mark.X, mark.Y);
  // With the mark at (80, 12) and a bottom of 0 the vertical guide runs from (80, 0) to (80, 12).
  // A guide that is not wanted gets an empty list, which also clears one left by an earlier Draw.
  vertical_->replace(mark.Vertical ? QList<QPointF>{QPointF(mark.X, mark.Bottom), at} : QList<QPointF>{});
  horizontal_->replace(mark.Horizontal ? QList<QPointF>{QPointF(XAxis()->min(), mark.Y), at} : QList<QPointF>{});
  marker_->replace(QList<QPointF>{at});
}

// ---------------------------------------------------------------------------------------
// Composite incremental cost

TAreaICCostForm::TAreaICCostForm(QWidget* owner, TArea* area, TSuperArea* superArea)
    : TKyCostGraphWindow(owner, "AreaIncCost", KyResultCancel), area_(area), superArea_(area ? nullptr : superArea) {
  // The area wins when both are given: superArea_ is then null, so title and curve always speak of
  // the same group.
  line_ = NewLine(QStringLiteral("Curve"));
  marker_ = NewLine(QStringLiteral("Present"));
  QString name;
  if (area_)
    name = QStringLiteral("Area ") + Q(std::string(TrimBlankView(area_->GetName())));
  else if (superArea_)
    name = QStringLiteral("Super Area ") + Q(std::string(TrimBlankView(superArea_->GetName())));
  setWindowTitle(name + QStringLiteral(" Composite Incremental Cost"));
  Draw();
}

void TAreaICCostForm::Draw() {
  curve_ = KyCompositeCostCurve(area_, superArea_);
  Fill(line_, curve_.Curve);
  // The range comes with the curve and is set anew at each Draw, and before the marker, which
  // spans the axis.
  SetAxes(QStringLiteral("Total Area Generation (") + PowerUnit() + ")", curve_.XAxis,
          QStringLiteral("Incremental Cost (") + Currency() + "/" + PowerUnit() + QStringLiteral("h)"),
          curve_.YAxis);
  // The present generation is scaled by the display base to match the x axis: 2.5 with a base of
  // 100 stands at 250. The marker is a vertical line from the bottom to the top of the axis as
  // SetAxes left it.
  const double x = curve_.PresentGeneration * GetDisplaySBase();
  marker_->replace(QList<QPointF>{QPointF(x, YAxis()->min()), QPointF(x, YAxis()->max())});
}

// Takes the curve kept by the last Draw, so the text matches what the window shows even if the
// case has changed since.
void TAreaICCostForm::Copy() {
  QGuiApplication::clipboard()->setText(Q(KyCompositeCurveClipboardText(curve_.Curve)));
}

// ---------------------------------------------------------------------------------------
// An area's generators

TBGCurvesForm::TBGCurvesForm(QWidget* owner, TArea& area, bool bidFlag)
    : TKyCostGraphWindow(owner, "BGCurves", KyResultNo), area_(area), bidFlag_(bidFlag) {
  setWindowTitle(QStringLiteral("Area ") + Q(std::string(TrimBlankView(area.GetName()))) +
                 QStringLiteral(" Generator Incremental Cost"));
  // The area's list is brought up to date before it is copied. The copy is not renewed later, so
  // Draw keeps to the generators found when the window was opened.
  area.RefreshGenList(false, false, false);
  gens_ = area.GenList();
  markers_ = new QScatterSeries;
  Chart()->addSeries(markers_);
  markers_->attachAxis(XAxis());
  markers_->attachAxis(YAxis());
  Draw();
}

void TBGCurvesForm::Draw() {
  // Lines beyond the number of generators go first. Removing a series gives it back to the caller,
  // hence the delete. After the loop below, lines_ and gens_ match index by index, which
  // GeneratorOf relies on.
  while (lines_.size() > gens_.size()) {
    Chart()->removeSeries(lines_.back());
    delete lines_.back();
    lines_.pop_back();
  }
  const std::vector<TKyCurveLine> curves = KyGeneratorIncrementalCurves(gens_, bidFlag_);
  double maxMW = 0;
  double maxCost = 0;
  QList<QPointF> markers;
  const double base = GetDisplaySBase();
  for (std::size_t k = 0; k < gens_.size(); ++k) {
    if (k >= lines_.size()) {
      QLineSeries* line = NewLine(QString::number(static_cast<int>(k)));
      connect(line, &QLineSeries::clicked, this, [this, line] { ShowLineHint(line); });
      lines_.push_back(line);
    }
    // The hue runs from 0 up to, but not reaching, 0.8 of the colour circle, so the last curves do
    // not come back to the red of the first. Four generators get 0, 0.16, 0.32 and 0.48 plus
    // nothing more.
    const double f = gens_.empty() ? 0 : static_cast<double>(k) / static_cast<double>(gens_.size());
    lines_[k]->setColor(QColor::fromHsvF(static_cast<float>(f * 0.8), 0.9F, 0.85F));
    Fill(lines_[k], curves[k]);
    const TGen& gen = *gens_[k];
    maxMW = std::max(maxMW, gen.GetMWMax() * base);
    // The y axis is scaled by the costs at maximum output, while the markers below use cost and
    // power at the present output.
    maxCost = std::max(maxCost, gen.GetIncrementalCost(true, bidFlag_, false, false, false, gen.GetMWMax()));
    markers.append(QPointF(gen.GetMW(true) * base,
                           gen.GetIncrementalCost(true, bidFlag_, false, false, false, gen.GetMW(true))));
  }
  markers_->replace(markers);
  TKyAxisRange x;
  x.Max = maxMW > 0 ? maxMW : 100;
  TKyAxisRange y;
  // The top is rounded up to a whole number, 23.4 to 24. Without a positive cost, or without
  // generators, it falls back to 100, as the x axis does.
  y.Max = maxCost > 0 ? std::ceil(maxCost) : 100;
  SetAxes(QStringLiteral("Generator Power (") + PowerUnit() + ")", x,
          QStringLiteral("Incremental Cost (") + Currency() + "/" + PowerUnit() + QStringLiteral("h)"), y);
}

// Finds the line by its position, bounded by both lists, so the two must keep the same order.
TGen* TBGCurvesForm::GeneratorOf(const QLineSeries* line) const {
  for (std::size_t k = 0; k < lines_.size() && k < gens_.size(); ++k)
    if (lines_[k] == line) return gens_[k];
  return nullptr;
}

QString TBGCurvesForm::ShowLineHint(const QLineSeries* line) {
  const TGen* gen = GeneratorOf(line);
  if (!gen) return {};
  // The hint text comes with CR LF line ends, and the tooltip gets plain line feeds.
  const QString text = Q(KyBusGroupCostCurveLineHint(*gen)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QToolTip::showText(QCursor::pos(), text, this);
  return text;
}

// ---------------------------------------------------------------------------------------
// Dialogs

TfrmApproxNonConvex::TfrmApproxNonConvex(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Approximate non-convex cost curves"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral(
      "The cost curves of the generators on AGC that are not convex are replaced by convex "
      "approximations. A curve that cannot be corrected leaves its generator off AGC."));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* box = new QGroupBox(QStringLiteral("Apply to ..."));
  auto* boxLayout = new QHBoxLayout(box);
  // Both buttons share the group box as parent, which is what makes them exclude each other.
  all_ = new QRadioButton(QStringLiteral("All"));
  filtered_ = new QRadioButton(QStringLiteral("Current filter"));
  all_->setChecked(true);
  boxLayout->addWidget(all_);
  boxLayout->addWidget(filtered_);
  layout->addWidget(box);
  AddOKCancel(*this, *layout);
}

std::string TfrmApproxNonConvex::Apply(TPowerSystem& ps, const std::function<bool(const TGen&)>& currentFilter) {
  // With "All" an empty function is passed instead of the filter, meaning no restriction. The
  // choice is read from the buttons at the time of the call, so the dialog object must still
  // exist, though it may already be closed.
  const TKyApproximationCounts counts =
      KyApproximateNonConvexCurves(ps, filtered_->isChecked() ? currentFilter : std::function<bool(const TGen&)>());
  const std::string report = KyApproximationReport(counts);
  KyShowMessage(UTF8ToWide(report), false);
  return report;
}

TfrmCostCurveOptions::TfrmCostCurveOptions(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Cost Curve Data Options"));
  auto* layout = new QVBoxLayout(this);
  setAGC_ = new QCheckBox(QStringLiteral("If a unit for which a cost curve is read is not on AGC, \n"
                                         "Korvanto should set it on AGC."));
  layout->addWidget(setAGC_);
  auto* box = new QGroupBox(QStringLiteral("Cross Compound Units"));
  auto* boxLayout = new QVBoxLayout(box);
  lump_ = new QCheckBox(QStringLiteral("Lump the properties of the two units of a \n"
                                       "cross-compound set and apply the lumped\n"
                                       "properties to one of the units"));
  howTo_ = new QPushButton(QStringLiteral("How to identify ..."));
  // The check box starts unchecked and reports only changes, so the button has to be disabled by
  // hand to agree with it at the start.
  howTo_->setEnabled(false);
  connect(lump_, &QCheckBox::toggled, howTo_, &QPushButton::setEnabled);
  connect(howTo_, &QPushButton::clicked, this, [this] {
    // The nested dialog saves each change to the pairs itself, so cancelling the options
    // afterwards does not take those changes back.
    TfrmCrossCompoundID dialog(this);
    dialog.exec();
  });
  boxLayout->addWidget(lump_);
  boxLayout->addWidget(howTo_);
  layout->addWidget(box);
  AddOKCancel(*this, *layout);
}

TGenCurveForm* KyShowGenCostCurveForm(QWidget* owner, TGen& gen, int kind, bool bidFlag, const QString& openerTitle) {
  // The guide line argument is left at its default, so windows opened this way have the guides
  // enabled.
  return KyShowFreedOnClose(new TGenCurveForm(owner, gen, kind, bidFlag, openerTitle));
}

TAreaICCostForm* KyShowAreaCompositeCostForm(QWidget* owner, TArea* area, TSuperArea* superArea) {
  return KyShowFreedOnClose(new TAreaICCostForm(owner, area, superArea));
}

TBGCurvesForm* KyShowAreaGeneratorCurvesForm(QWidget* owner, TArea& area, bool bidFlag) {
  return KyShowFreedOnClose(new TBGCurvesForm(owner, area, bidFlag));
}

}  // namespace ky
