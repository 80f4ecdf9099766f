/*
 * Shows the sub-plots of a plot as Qt Charts views and reads changes made in a view back into the
 * sub-plot. KyShowPlotInControl creates a chart for each visible sub-plot, and
 * KyApplySubPlotToChart then fills it: axes first, then the series attached to them, then the
 * ranges, the legend and the stacking of the axes. That order matters, because a range is computed
 * from the points already in the chart and stacking looks at which series are visible. The apply
 * step is repeatable: it reuses series by title, and it sets some defaults only on the first build
 * so that later edits of the look survive. The map sources_ leads from a Qt series to its
 * definition and is refilled on each apply; what Qt cannot hold is stored in dynamic properties,
 * which KyReadSubPlotFromChart and ReadAxis use for the way back.
 */
#include "plots/forms/PlotCharts.h"

#include <QAction>
#include <QChart>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QToolTip>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

#include "plots/ChartTemplate.h"
#include "plots/forms/ChartOptionsDialog.h"
#include "plots/PlotStatistics.h"
#include "foundation/SafeFileWrite.h"
#include "ui/MessageSink.h"
#include "ui/forms/PictureFiles.h"

namespace ky {

namespace {

// What Qt's axes and series do not keep themselves travels as properties of them.
constexpr const char* kWanted = "kyVisible";  // the definition's axis visibility
// A Qt axis holds just its resulting range. Without these flags ReadAxis could not tell an
// automatic bound from a fixed one, and would turn the present range into fixed bounds.
constexpr const char* kAutoMin = "kyAutoMinimum";
constexpr const char* kAutoMax = "kyAutoMaximum";
constexpr const char* kMinRound = "kyMinimumRound";
constexpr const char* kMaxRound = "kyMaximumRound";
constexpr const char* kIncrement = "kyIncrement";
constexpr const char* kCaptionVisible = "kyCaptionVisible";
// The points of a stairs line already contain the corner points, so the mode cannot be told from
// the series and is kept beside it.
constexpr const char* kStairs = "kyStairs";
constexpr const char* kSymbolType = "kySymbolType";
// Qt has one marker size for a scatter series, here derived from the larger side, so width and
// height are kept separately.
constexpr const char* kSymbolSize = "kySymbolSize";
constexpr const char* kHeaderVisible = "kyHeaderVisible";
// A hidden title is shown by giving the chart an empty one; this property keeps its text for the
// way back.
constexpr const char* kHeaderText = "kyHeaderText";

// Numbers outside 1 to 4 give a solid line, so a definition with 7 is drawn solid and is read back
// by DashOf as 0.
Qt::PenStyle PenStyleOf(std::uint8_t dash) {
  switch (dash) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

// The inverse of PenStyleOf for 0 to 4; pen styles without a number, such as a custom dash, become
// 0. Change both switches together.
std::uint8_t DashOf(Qt::PenStyle style) {
  switch (style) {
    case Qt::DashLine: return 1;
    case Qt::DotLine: return 2;
    case Qt::DashDotLine: return 3;
    case Qt::DashDotDotLine: return 4;
    default: return 0;
  }
}

// The symbol drawn for every point of a symbol series, in the point styles' numbering.
QImage SymbolImage(std::uint8_t type, int width, int height, const QColor& color) {
  // The sizes are half extents: a width of 4 gives an image 2 * 4 + 1 = 9 pixels wide. The odd
  // size leaves a middle pixel, and the clamp limits a side to 3 to 129 pixels.
  width = std::clamp(width, 1, 64);
  height = std::clamp(height, 1, 64);
  const int w = 2 * width + 1;
  const int h = 2 * height + 1;
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so it must be cleared before the symbol is painted on it.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Inset by half a pixel on each side: for an image 9 pixels wide it runs from 0.5 to 8.5, with
  // the centre at 4.5.
  const QRectF r(0.5, 0.5, w - 1.0, h - 1.0);
  const QPointF c = r.center();
  auto poly = [&p](std::initializer_list<QPointF> points) { p.drawPolygon(QPolygonF(points)); };
  switch (type) {
    case 0: p.drawRect(r); break;
    case 2: poly({{c.x(), r.top()}, r.bottomRight(), r.bottomLeft()}); break;
    case 3: poly({r.topLeft(), r.topRight(), {c.x(), r.bottom()}}); break;
    case 7: poly({{c.x(), r.top()}, {r.right(), c.y()}, {c.x(), r.bottom()}, {r.left(), c.y()}}); break;
    // A dot of fixed size, 3 pixels across, whatever width and height were asked for.
    case 8: p.drawEllipse(QRectF(c.x() - 1.5, c.y() - 1.5, 3, 3)); break;
    case 10: poly({{r.left(), c.y()}, r.topRight(), r.bottomRight()}); break;
    case 11: poly({r.topLeft(), {r.right(), c.y()}, r.bottomLeft()}); break;
    case 12: {
      // A hexagon whose flat top and bottom take the middle half of the width: for a width of 8
      // the corners lie 2 pixels in from the sides.
      const double qx = r.width() / 4;
      poly({{r.left() + qx, r.top()}, {r.right() - qx, r.top()}, {r.right(), c.y()},
            {r.right() - qx, r.bottom()}, {r.left() + qx, r.bottom()}, {r.left(), c.y()}});
      break;
    }
    // Numbers without a case of their own, 1 among them, are drawn as an ellipse filling the
    // image.
    default: p.drawEllipse(r); break;
  }
  return image;
}

// Stairs: each point is reached by a horizontal then a vertical step (inverted: vertical
// first).
QList<QPointF> StepPoints(const std::vector<TKyPlotDataPoint>& points, std::uint8_t stairs) {
  QList<QPointF> out;
  // With stairs, n points give 2n - 1 entries, so twice the count is enough room.
  out.reserve(static_cast<qsizetype>(points.size() * (stairs ? 2 : 1)));
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (stairs && i > 0) {
      const TKyPlotDataPoint& prev = points[i - 1];
      // For the points (0,1) and (2,5), mode 2 inserts (0,5) and other non-zero modes insert
      // (2,1). The first point has no predecessor and gets no corner.
      out.append(stairs == 2 ? QPointF(prev.X, points[i].Y) : QPointF(points[i].X, prev.Y));
    }
    out.append(QPointF(points[i].X, points[i].Y));
  }
  return out;
}

// The axis in the slot, of the kind the definition wants (a logarithmic axis is a different
// object); a replaced axis keeps nothing. Whether it is new.
bool EnsureAxis(QChart* chart, QAbstractAxis*& slot, bool logarithmic, Qt::Alignment alignment) {
  const bool isLog = slot && slot->type() == QAbstractAxis::AxisTypeLogValue;
  // An axis of the right kind stays as it is, with the look the user gave it. An empty slot falls
  // through and gets a new axis.
  if (slot && isLog == logarithmic) return false;
  if (slot) {
    // removeAxis also detaches the series and hands ownership back to the caller, so the axis has
    // to be deleted here. The series get their new axis later, through AttachTo.
    chart->removeAxis(slot);
    delete slot;
  }
  if (logarithmic) {
    auto* axis = new QLogValueAxis;
    axis->setBase(10);
    axis->setLabelFormat("%g");
    slot = axis;
  } else {
    slot = new QValueAxis;
  }
  // From here the chart owns the axis; the slot is a plain pointer to it.
  chart->addAxis(slot, alignment);
  return true;
}

void ApplyHeaderFont(QFont& font, const TKyPlotHeader& header, bool first, bool bold) {
  // Qt accepts only point sizes above zero, so a size of 0 or less in the definition becomes 1.
  font.setPointSize(std::clamp(header.FontSize, 1, 200));
  // Bold is set on the first build only; on later calls the font keeps the weight it has.
  if (first) font.setBold(bold);
}

void ApplyAxis(QAbstractAxis* axis, const TKyAxis& a, bool vertical, bool first) {
  // Kept apart from the real visibility, because StackAxes may hide a wanted axis while none of
  // its series is visible. ReadAxis returns this wish, not the momentary state.
  axis->setProperty(kWanted, a.Visible);
  axis->setVisible(a.Visible);
  axis->setReverse(a.Inverted);
  axis->setProperty(kAutoMin, a.AutoMinimum);
  axis->setProperty(kAutoMax, a.AutoMaximum);
  axis->setProperty(kMinRound, a.MinimumRound);
  axis->setProperty(kMaxRound, a.MaximumRound);
  axis->setProperty(kIncrement, static_cast<double>(a.Increment));
  // Done once, so that grid lines switched on later survive a rebuild.
  if (vertical && first) axis->setGridLineVisible(false);
  QFont font = axis->titleFont();
  ApplyHeaderFont(font, a.Caption, first, false);
  if (first) axis->setTitleBrush(Qt::black);
  axis->setTitleFont(font);
  axis->setTitleText(QString::fromStdString(a.Caption.Text));
  axis->setTitleVisible(a.Caption.Visible);
  axis->setProperty(kCaptionVisible, a.Caption.Visible);
  // Tick types exist on linear axes only; on a logarithmic axis the increment lives on just as a
  // property.
  if (auto* value = qobject_cast<QValueAxis*>(axis)) {
    if (a.Increment > 0) {
      value->setTickType(QValueAxis::TicksDynamic);
      // Dynamic ticks are placed at multiples of the interval from an anchor instead of dividing
      // the range into equal parts.
      value->setTickInterval(a.Increment);
    } else {
      value->setTickType(QValueAxis::TicksFixed);
    }
  }
}

// The counterpart of ApplyAxis: it prefers the stored properties and falls back to the state of
// the Qt axis for the two visibilities when a property was not set.
void ReadAxis(QAbstractAxis* axis, TKyAxis& a) {
  a.Visible = axis->property(kWanted).isValid() ? axis->property(kWanted).toBool() : axis->isVisible();
  a.Inverted = axis->isReverse();
  a.Logarithmic = axis->type() == QAbstractAxis::AxisTypeLogValue;
  a.Increment = static_cast<float>(axis->property(kIncrement).toDouble());
  a.AutoMinimum = axis->property(kAutoMin).toBool();
  a.AutoMaximum = axis->property(kAutoMax).toBool();
  // Linear and logarithmic axes have no common base with min and max, so each kind is asked
  // separately.
  double lo = 0, hi = 0;
  if (auto* v = qobject_cast<QValueAxis*>(axis)) {
    lo = v->min();
    hi = v->max();
  } else if (auto* l = qobject_cast<QLogValueAxis*>(axis)) {
    lo = l->min();
    hi = l->max();
  }
  // An automatic bound is a result of the data, so the definition keeps its earlier Minimum and
  // rounding flag. The same holds for the maximum below.
  if (!a.AutoMinimum) {
    a.Minimum = static_cast<float>(lo);
    a.MinimumRound = axis->property(kMinRound).toBool();
  }
  if (!a.AutoMaximum) {
    a.Maximum = static_cast<float>(hi);
    a.MaximumRound = axis->property(kMaxRound).toBool();
  }
  a.Caption.FontSize = axis->titleFont().pointSize();
  a.Caption.Text = axis->titleText().toStdString();
  a.Caption.Visible = axis->property(kCaptionVisible).isValid() ? axis->property(kCaptionVisible).toBool()
                                                                 : axis->isTitleVisible();
}

// The axis range: the definition's bounds, else those of the points of the active series
// drawn on it, rounded outward to the increment (a power of ten without one) when asked.
void SetAxisRange(QChart* chart, QAbstractAxis* axis, const TKyAxis& a, Qt::Orientation orientation) {
  // Starting at plus and minus infinity makes the first usable value set both bounds, and leaves
  // lo above hi when there is none.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  const bool log = axis->type() == QAbstractAxis::AxisTypeLogValue;
  for (QAbstractSeries* s : chart->series()) {
    if (!s->isVisible() || !s->attachedAxes().contains(axis)) continue;
    for (const QPointF& p : static_cast<QXYSeries*>(s)->points()) {
      const double v = orientation == Qt::Horizontal ? p.x() : p.y();
      // NaN and infinite values would spoil the range, and zero or negative values have no place
      // on a logarithmic axis.
      if (!std::isfinite(v) || (log && v <= 0)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  // No usable points: show 0 to 1, or 1 to 10 on a logarithmic axis, so the range is not empty.
  if (!(lo <= hi)) {
    lo = log ? 1 : 0;
    hi = log ? 10 : 1;
  }
  // A single value needs some width around it: 5 becomes 4 to 6 on a linear axis and 2.5 to 10 on
  // a logarithmic one.
  if (lo == hi) {
    lo -= log ? lo / 2 : 1;
    hi += log ? hi : 1;
  }
  // Data from 3 to 42 without an increment span 39, so the step is 10 and the rounded range is 0
  // to 50. The span must not be zero here, as its logarithm is taken; the widening above sees to
  // that.
  const double step = a.Increment > 0 ? a.Increment : std::pow(10.0, std::floor(std::log10(hi - lo)));
  if (a.AutoMinimum && a.MinimumRound && !log) lo = std::floor(lo / step) * step;
  if (a.AutoMaximum && a.MaximumRound && !log) hi = std::ceil(hi / step) * step;
  // Fixed bounds are put in after the rounding, so they are used exactly as given.
  if (!a.AutoMinimum) lo = a.Minimum;
  if (!a.AutoMaximum) hi = a.Maximum;
  if (log) {
    // A fixed minimum of zero or less cannot be shown on a logarithmic axis, so three decades
    // below the maximum are used: with a maximum of 500 the axis starts at 0.5.
    if (lo <= 0) lo = hi > 0 ? hi / 1000 : 1;
    // Also reached when a fixed maximum lies below the data; one decade above the lower bound is
    // shown then.
    if (hi <= lo) hi = lo * 10;
  }
  axis->setRange(lo, hi);
  // Free ranges end on round tick values.
  if (auto* value = qobject_cast<QValueAxis*>(axis); value && a.AutoMinimum && a.AutoMaximum && a.Increment <= 0)
    value->applyNiceNumbers();
}

// Takes the series of the title and kind out of the list; one of another kind stays in the
// list (and is freed with the leftovers, so a series that changed its style leaves no ghost).
template <class Series>
Series* TakeSeries(QMultiMap<QString, QAbstractSeries*>& list, const QString& title) {
  // Entries with equal keys are neighbours in a QMultiMap, so the search ends at the first other
  // title.
  for (auto it = list.find(title); it != list.end() && it.key() == title; ++it)
    if (auto* s = qobject_cast<Series*>(it.value())) {
      // Taking the entry out means two definitions with the same title do not share one series,
      // and whatever remains in the list at the end is known to be unused.
      list.erase(it);
      return s;
    }
  return nullptr;
}

void AttachTo(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  // A reused series may still hang on the axis of another group, so its old axes go first.
  for (QAbstractAxis* axis : series->attachedAxes()) series->detachAxis(axis);
  // A series has to belong to the chart before an axis can be attached to it; a reused one is in
  // it already and must not be added twice.
  if (!chart->series().contains(series)) chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}

}  // namespace

// Red is in the lowest byte: 33023, which is 0x80FF, gives red 255, green 128 and blue 0. The
// highest byte is ignored.
QColor KyColorFromValue(std::int32_t value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The inverse of KyColorFromValue. Alpha is dropped, so the result lies between 0 and 0xFFFFFF;
// SaveOptionsFile relies on that when it uses -1 for no colour.
std::int32_t KyValueFromColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// ---------------------------------------------------------------------------------------

TKyChart::TKyChart(QWidget* parent, TKySubPlot* subPlot) : QChartView(parent), subPlot_(subPlot) {
  setRenderHint(QPainter::Antialiasing);
  auto* chart = new QChart;
  setChart(chart);
  // A child item of the chart: its position is in chart coordinates, and it is deleted along with
  // the chart.
  footer_ = new QGraphicsSimpleTextItem(chart);
  footer_->setZValue(10);
  // Hints and the cursor shape need move events while no button is held.
  setMouseTracking(true);
  menu_ = std::make_unique<TKyChartMenu>(*this);
  button_ = new QToolButton(this);
  button_->setObjectName("chartOptions");
  button_->setArrowType(Qt::DownArrow);
  button_->setFixedSize(15, 15);
  button_->setToolTip(QStringLiteral("Options"));
  // The button does not set a context, so the menu works on the page, series and point of the last
  // right-click.
  QObject::connect(button_, &QToolButton::clicked, this, [this] {
    menu_->UpdateItems();
    menu_->Menu()->popup(button_->mapToGlobal(QPoint(0, button_->height())));
  });
}

TKyPlotSeries* TKyChart::PlotSeriesOf(const QAbstractSeries* series) const {
  // Null for a series that the last KyApplySubPlotToChart did not enter.
  return sources_.value(series, nullptr);
}

void TKyChart::Rebuild() {
  KyApplySubPlotToChart(*subPlot_, *this);
  update();
}

// The light alternative to Rebuild: only the points are exchanged, while styles, axes and the
// ranges shown, including a zoom, stay as they are.
void TKyChart::ReloadData() {
  subPlot_->RebuildObjectList();
  const TKyPlotFamily& family = subPlot_->Family();
  for (QAbstractSeries* s : chart()->series())
    if (TKyPlotSeries* ps = PlotSeriesOf(s)) {
      const bool symbols = s->type() == QAbstractSeries::SeriesTypeScatter;
      const std::vector<TKyPlotDataPoint> points = family.SeriesPoints(*ps, symbols);
      // Symbols sit on the data points themselves, so the corners of stairs go into the line
      // alone.
      static_cast<QXYSeries*>(s)->replace(StepPoints(points, symbols ? 0 : ps->Stairs));
    }
  update();
}

// Brings the definitions, the symbol series and the vertical axes in line with the series now
// visible. It has to run after any change of a series' visibility, as LegendClicked does.
void TKyChart::StackAxes() {
  QChart* c = chart();
  const QList<QAbstractSeries*> all = c->series();
  // Symbol series follow their lines.
  for (qsizetype p = 0; p < all.size(); ++p) {
    TKyPlotSeries* ps = PlotSeriesOf(all[p]);
    if (!ps) continue;
    const bool scatter = all[p]->type() == QAbstractSeries::SeriesTypeScatter;
    // The main series decides: the scatter series for style 0, the line otherwise. The symbols
    // that accompany a line are skipped here, so they cannot overwrite the visibility of the line.
    if (scatter == (ps->Style == 0)) ps->Visible = all[p]->isVisible();
    // Relies on the order in which KyApplySubPlotToChart adds the pair: the symbols stand directly
    // behind their line.
    if (scatter && p > 0 && ps->Style == 1 && ps->SymbolEvery > 0 && PlotSeriesOf(all[p - 1]) == ps) {
      auto* line = static_cast<QXYSeries*>(all[p - 1]);
      all[p]->setVisible(line->isVisible());
      static_cast<QXYSeries*>(all[p])->setColor(line->color());
    }
  }
  // An axis counts as used when at least one visible series is attached to it, and it must also be
  // wanted by its definition.
  bool leftUsed = false;
  std::vector<bool> customUsed(custom_.size(), false);
  for (QAbstractSeries* s : all) {
    if (!s->isVisible()) continue;
    for (QAbstractAxis* axis : s->attachedAxes()) {
      if (axis == left_) leftUsed = true;
      for (std::size_t i = 0; i < custom_.size(); ++i)
        if (axis == custom_[i]) customUsed[i] = true;
    }
  }
  auto wanted = [](QAbstractAxis* a) { return a && a->property(kWanted).toBool(); };
  leftUsed = leftUsed && wanted(left_);
  for (std::size_t i = 0; i < custom_.size(); ++i) customUsed[i] = customUsed[i] && wanted(custom_[i]);
  stack_ = KyStackVerticalAxes(leftUsed, customUsed);
  // Shown is read by the index of custom_, so it needs an entry for each custom axis. The left
  // axis is not switched here.
  for (std::size_t i = 0; i < custom_.size(); ++i) custom_[i]->setVisible(stack_.Shown[i]);
}

void TKyChart::resizeEvent(QResizeEvent* event) {
  // The base class goes first, as it gives the chart its new size, from which PlaceFooter computes
  // the position.
  QChartView::resizeEvent(event);
  PlaceFooter();
  PlaceButton();
}

void TKyChart::PlaceButton() {
  button_->move(width() - button_->width() - 2, height() - button_->height() - 2);
  // Keeps the button above the chart's viewport, which covers the same corner.
  button_->raise();
}

TKyChartPart TKyChart::PartAt(const QPoint& pos, QAbstractSeries** seriesOut, int* indexOut) const {
  const QPointF scene = mapToScene(pos);
  const QPointF at = chart()->mapFromScene(scene);
  // Cleared before any test, so a caller gets null and -1 for all parts other than a series.
  if (seriesOut) *seriesOut = nullptr;
  if (indexOut) *indexOut = -1;
  // The nearest point within five pixels, the newest series first (drawn on top).
  const QList<QAbstractSeries*> all = chart()->series();
  // Series are tested before the areas because their points lie inside the plot area, which would
  // otherwise win.
  for (qsizetype k = all.size(); k-- > 0;) {
    auto* xy = qobject_cast<QXYSeries*>(all[k]);
    if (!xy || !xy->isVisible()) continue;
    const QList<QPointF> points = xy->points();
    for (qsizetype i = 0; i < points.size(); ++i) {
      const QPointF p = chart()->mapToPosition(points[i], xy);
      // The test is a square, not a circle: a point at (100,100) is hit from (105,95). The first
      // point in series order that fits ends the search.
      if (std::abs(p.x() - at.x()) <= 5 && std::abs(p.y() - at.y()) <= 5) {
        if (seriesOut) *seriesOut = xy;
        if (indexOut) *indexOut = static_cast<int>(i);
        return TKyChartPart::Series;
      }
    }
  }
  if (chart()->legend()->isVisible() && chart()->legend()->geometry().contains(at)) return TKyChartPart::Legend;
  const QRectF area = chart()->plotArea();
  if (area.contains(at)) return TKyChartPart::PlotArea;
  if (footer_->isVisible() && footer_->mapRectToParent(footer_->boundingRect()).contains(at)) return TKyChartPart::Title;
  // The strip above the plot area belongs to the title, but only between its left and right edges;
  // the corners count as panel.
  if (at.y() < area.top() && at.x() >= area.left() && at.x() <= area.right()) return TKyChartPart::Title;
  // Left of the plot area, 8 pixels more at the top and bottom are included, since the outermost
  // labels reach beyond the ends of the axis.
  if ((at.x() < area.left() && at.y() >= area.top() - 8 && at.y() <= area.bottom() + 8) ||
      (at.y() > area.bottom() && at.y() < chart()->legend()->geometry().top() && at.x() >= area.left()))
    return TKyChartPart::Axis;
  return TKyChartPart::Panel;
}

// Opens the options menu on the page for the part under the mouse. The result is false, without a
// menu, inside the plot area.
bool TKyChart::RightClickAt(const QPoint& pos) {
  QAbstractSeries* series = nullptr;
  int index = -1;
  int page = TKyChartMenu::kPanelPage;
  switch (PartAt(pos, &series, &index)) {
    case TKyChartPart::PlotArea: return false;
    case TKyChartPart::Legend: page = TKyChartMenu::kLegendPage; break;
    case TKyChartPart::Axis: page = TKyChartMenu::kAxisPage; break;
    case TKyChartPart::Series: page = TKyChartMenu::kSeriesPage; break;
    case TKyChartPart::Title: page = TKyChartMenu::kTitlesPage; break;
    case TKyChartPart::Panel: break;
  }
  // The context goes in first, because UpdateItems enables the information item according to it.
  menu_->SetContext(page, series, index);
  menu_->UpdateItems();
  menu_->Menu()->popup(mapToGlobal(pos));
  return true;
}

QString TKyChart::StatisticsText(const QAbstractSeries* series) const {
  const auto* xy = qobject_cast<const QXYSeries*>(series);
  if (!xy) return {};
  std::vector<TKyPlotDataPoint> points;
  for (const QPointF& p : xy->points()) points.push_back({p.x(), p.y()});
  return QString::fromStdString(KySeriesStatisticsText(xy->name().toStdString(), points));
}

QString TKyChart::HintAt(const QPoint& pos) const {
  QAbstractSeries* series = nullptr;
  switch (PartAt(pos, &series)) {
    case TKyChartPart::Series: {
      TKyPlotSeries* ps = PlotSeriesOf(series);
      if (!ps) return {};
      // The symbols of a line show the statistics of their line.
      const QList<QAbstractSeries*> all = chart()->series();
      const qsizetype at = all.indexOf(series);
      // The entry before a companion symbol series is its line, by the order of adding; the test
      // on the index guards the first position.
      if (series->type() == QAbstractSeries::SeriesTypeScatter && ps->Style == 1 && at > 0)
        return StatisticsText(all[at - 1]);
      return StatisticsText(series);
    }
    case TKyChartPart::PlotArea:
      return QStringLiteral("To Zoom In: Left Click and Drag Down\nTo Zoom Out: Left Click and Drag Up\nTo Pan: Right Click and Drag");
    default:
      return {};
  }
}

void TKyChart::mousePressEvent(QMouseEvent* event) {
  // The base class is not called, so Qt's own rubber band does not start; dragging is worked out
  // from these two positions in the move and release handlers.
  pressAt_ = lastMove_ = event->pos();
  pressed_ = event->button();
  panned_ = false;
  event->accept();
}

void TKyChart::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_ == Qt::RightButton) {
    const QPoint delta = event->pos() - lastMove_;
    // Up to 4 pixels in total still count as a click, so a slightly shaky right-click opens the
    // menu. Once panning has begun, returning to the start does not end it.
    if (panned_ || (event->pos() - pressAt_).manhattanLength() > 4) {
      // The contents follow the mouse: dragging right moves the visible range left. The vertical
      // sign differs because screen coordinates grow downward while scroll counts upward.
      chart()->scroll(-delta.x(), delta.y());
      panned_ = true;
    }
    // Updated below the threshold too, so panning starts with the latest step and not with a jump
    // from the press position.
    lastMove_ = event->pos();
    return;
  }
  const QString hint = HintAt(event->pos());
  const bool overArea = PartAt(event->pos()) == TKyChartPart::PlotArea;
  viewport()->setCursor(overArea ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Setting the text only when it differs keeps a tip on show while the mouse stays on the same
  // part; an outdated one is hidden at once.
  if (hint != toolTip()) {
    setToolTip(hint);
    QToolTip::hideText();
  }
  QChartView::mouseMoveEvent(event);
}

void TKyChart::mouseReleaseEvent(QMouseEvent* event) {
  const Qt::MouseButton button = pressed_;
  // Cleared before anything else, so moves after the release no longer pan.
  pressed_ = Qt::NoButton;
  if (button == Qt::LeftButton) {
    const QPoint d = event->pos() - pressAt_;
    // From (10,10), releasing at (60,50) zooms into that rectangle, at (60,14) does nothing, and
    // at (60,0) resets the zoom. The reset does not depend on the horizontal distance.
    if (d.y() > 4 && d.x() > 4)
      chart()->zoomIn(QRectF(mapToScene(pressAt_), mapToScene(event->pos())).normalized());
    else if (d.y() < -4)
      chart()->zoomReset();
  } else if (button == Qt::RightButton && !panned_) {
    RightClickAt(event->pos());
  }
  event->accept();
}

bool TKyChart::LoadOptionsFile(const QString& fileName, std::string& errorText) {
  TKyChartTemplate look;
  // This read is a test: Rebuild reads the file again through its name. When it fails, the present
  // look and the present file name stay.
  if (!KyReadChartTemplate(fileName.toStdString(), look, errorText)) return false;
  subPlot_->AdvancedOptionsFile = fileName.toStdString();
  Rebuild();
  return true;
}

bool TKyChart::SaveOptionsFile(const QString& fileName, std::string& errorText) {
  TKyChartTemplate look;
  look.LegendVisible = chart()->legend()->isVisible();
  const Qt::Alignment a = chart()->legend()->alignment();
  // These numbers are positions in the table of sides in KyApplySubPlotToChart: 0 bottom, 1 top, 2
  // left, 3 right.
  look.LegendAlignment = a == Qt::AlignTop ? 1 : a == Qt::AlignLeft ? 2 : a == Qt::AlignRight ? 3 : 0;
  look.GridLinesVisible = bottom_ ? bottom_->isGridLineVisible() : true;
  // The value -1 stands for no background of its own, which the apply step recognises by the sign.
  look.PlotAreaColor = chart()->isPlotAreaBackgroundVisible()
                           ? KyValueFromColor(chart()->plotAreaBackgroundBrush().color())
                           : -1;
  // The property is set when a template is applied; before that it is empty, which leaves the font
  // unchanged on loading.
  look.FontFamily = chart()->property("kyFontFamily").toString().toStdString();
  if (!KyWriteChartTemplate(fileName.toStdString(), look, errorText)) return false;
  // Set only after the write succeeded, so later rebuilds start from the saved look.
  subPlot_->AdvancedOptionsFile = fileName.toStdString();
  return true;
}

bool TKyChart::ExportTo(const QString& fileName) const {
  // Painting a widget through render or grab is not const in Qt, although the chart's data is not
  // changed.
  auto* self = const_cast<TKyChart*>(this);
  const QString lower = fileName.toLower();
  const std::string name = fileName.toStdString();
  std::string error;
  if (lower.endsWith(".svg"))
    return WriteSvgPicture(name, size(), [self](QPainter& painter) { self->render(&painter); }, error);
  if (lower.endsWith(".pdf")) {
    return WriteFileSafelyByName(
        name,
        [self](const std::string& temporary, std::string& reason) {
          QPdfWriter writer(QString::fromStdString(temporary));
          writer.setResolution(96);
          writer.setPageSize(QPageSize(QSizeF(self->width(), self->height()), QPageSize::Point));
          writer.setPageMargins(QMarginsF());
          QPainter painter(&writer);
          self->render(&painter);
          // Ended explicitly, since ending the painter completes the document and its result
          // decides whether the write counts as successful.
          if (painter.end()) return true;
          reason = "The document could not be written.";
          return false;
        },
        error);
  }
  return WriteImageFile(name, self->grab().toImage(), ImageFormatOfName(fileName), -1, error);
}

void TKyChart::PlaceFooter() {
  // Without a visible text there is nothing to place; KyApplySubPlotToChart calls this again after
  // it changed the footer.
  if (!footer_->isVisible() || footer_->text().isEmpty()) return;
  const QRectF box = footer_->boundingRect();
  const QRectF area = chart()->rect();
  footer_->setPos(area.center().x() - box.width() / 2, area.bottom() - box.height() - 4);
}

void TKyChart::LegendClicked() {
  // The sender is known only while a signal is handled, so a direct call of this method has no
  // effect.
  auto* marker = qobject_cast<QLegendMarker*>(sender());
  if (!marker) return;
  QAbstractSeries* series = marker->series();
  series->setVisible(!series->isVisible());
  // Qt hides the legend entry along with its series; without this line a hidden series could not
  // be clicked back.
  marker->setVisible(true);
  QBrush brush = marker->labelBrush();
  QColor color = brush.color();
  // The faded label shows that the series is hidden; KyApplySubPlotToChart uses the same 0.4.
  color.setAlphaF(series->isVisible() ? 1.0 : 0.4);
  brush.setColor(color);
  marker->setLabelBrush(brush);
  // Carries the new visibility to the definition and the companion symbols, and hides custom axes
  // that are no longer needed.
  StackAxes();
}

// ---------------------------------------------------------------------------------------
// Options menu

TKyChartMenu::TKyChartMenu(TKyChart& chart) : chart_(chart), menu_(new QMenu(&chart)) {
  menu_->setObjectName("chartOptionsMenu");
  info_ = menu_->addAction(QStringLiteral("Plot Series Information..."), [this] {
    const std::string text = SeriesInformation();
    if (!text.empty()) KyShowMessage(UTF8ToWide(text), false);
  });
  QAction* print = menu_->addAction(QStringLiteral("Print..."), [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, &chart_);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter(&printer);
    chart_.render(&painter);
  });
  print->setObjectName("print");
  menu_->addAction(QStringLiteral("Export..."), [this] {
    const QString file = QFileDialog::getSaveFileName(&chart_, QStringLiteral("Export Chart"), QString(),
                                                      QStringLiteral("PNG image (*.png);;JPEG image (*.jpg);;PDF document (*.pdf);;SVG drawing (*.svg)"));
    if (!file.isEmpty() && !chart_.ExportTo(file))
      KyShowMessage(UTF8ToWide("The chart could not be written to " + file.toStdString()), false);
  });
  menu_->addSeparator();
  menu_->addAction(QStringLiteral("Advanced Options..."), [this] {
    // The dialog opens on the page for the part last right-clicked.
    TKyChartOptionsDialog dialog(chart_, page_);
    dialog.exec();
  });
  menu_->addAction(QStringLiteral("Load Advanced Options"), [this] {
    const QString file = QFileDialog::getOpenFileName(&chart_, QStringLiteral("Load Advanced Options"), QString(),
                                                      QStringLiteral("Advanced Chart Options (*.kct)"));
    std::string error;
    if (!file.isEmpty() && !chart_.LoadOptionsFile(file, error)) KyShowMessage(UTF8ToWide(error), false);
  });
  menu_->addAction(QStringLiteral("Save Advanced Options"), [this] {
    QString file = QFileDialog::getSaveFileName(&chart_, QStringLiteral("Save Advanced Options"), QString(),
                                                QStringLiteral("Advanced Chart Options (*.kct)"));
    if (file.isEmpty()) return;
    if (!file.contains('.')) file += ".kct";
    std::string error;
    if (!chart_.SaveOptionsFile(file, error)) KyShowMessage(UTF8ToWide(error), false);
  });
  // Covers each way of opening the menu, so the enabled state fits the context without the
  // caller's help.
  QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] { UpdateItems(); });
}

TKyChartMenu::~TKyChartMenu() = default;

void TKyChartMenu::SetContext(int page, QAbstractSeries* series, int index) {
  page_ = page;
  series_ = series;
  index_ = index;
}

void TKyChartMenu::UpdateItems() { info_->setEnabled(page_ == kSeriesPage && series_); }

std::string TKyChartMenu::SeriesInformation() const {
  auto* xy = qobject_cast<QXYSeries*>(series_.data());
  // The points may have been replaced since the click, so the index is checked against the present
  // count.
  if (!xy || index_ < 0 || index_ >= xy->count()) return {};
  // Plain names for a series without a definition in sources_.
  std::string xName = "X", yName = "Y";
  if (TKyPlotSeries* ps = chart_.PlotSeriesOf(xy)) {
    xName = chart_.SubPlot()->GetHorizontalCaption("_");
    yName = ps->GetCaption("_");
  }
  const QPointF p = xy->at(index_);
  return KySeriesInformationText(chart_.StatisticsText(xy).toStdString(), QString::number(p.x()).toStdString(),
                                 xName, QString::number(p.y()).toStdString(), yName);
}

// ---------------------------------------------------------------------------------------

void KyApplySubPlotToChart(TKySubPlot& sub, TKyChart& view) {
  QChart* chart = view.chart();
  sub.RebuildObjectList();
  // A saved look replaces the first build's defaults; a missing or unreadable file is
  // passed over (the reason is kept for the options menu).
  bool first = !view.built_;
  TKyChartTemplate look;
  bool withLook = false;
  view.templateError_.clear();
  if (!sub.AdvancedOptionsFile.empty()) {
    withLook = KyReadChartTemplate(sub.AdvancedOptionsFile, look, view.templateError_);
    // A saved look takes the place of the defaults, so these are skipped. A newly made axis still
    // gets its own defaults, as those also depend on whether the axis is new.
    if (withLook) first = false;
  }
  // The series now in the chart, by title. Those taken out below are reused, and the rest are
  // deleted at the end.
  QMultiMap<QString, QAbstractSeries*> existing;
  for (QAbstractSeries* s : chart->series()) existing.insert(s->name(), s);
  // Emptied before the definitions are entered again, so no pointer to a definition that is gone
  // remains.
  view.sources_.clear();

  if (first) {
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
  }
  if (withLook) {
    chart->legend()->setVisible(look.LegendVisible);
    // The mask keeps the index within the four entries: 5 gives 1, the top.
    static const Qt::Alignment sides[] = {Qt::AlignBottom, Qt::AlignTop, Qt::AlignLeft, Qt::AlignRight};
    chart->legend()->setAlignment(sides[look.LegendAlignment & 3]);
    chart->setPlotAreaBackgroundVisible(look.PlotAreaColor >= 0);
    if (look.PlotAreaColor >= 0) chart->setPlotAreaBackgroundBrush(KyColorFromValue(look.PlotAreaColor));
    // Kept so that SaveOptionsFile can write the family again.
    chart->setProperty("kyFontFamily", QString::fromStdString(look.FontFamily));
    if (!look.FontFamily.empty()) {
      QFont f = chart->font();
      f.setFamily(QString::fromStdString(look.FontFamily));
      chart->setFont(f);
    }
  }
  chart->setBackgroundBrush(KyColorFromValue(sub.BackgroundColor));
  QFont titleFont = chart->titleFont();
  ApplyHeaderFont(titleFont, sub.Title, first, true);
  chart->setTitleFont(titleFont);
  if (first) chart->setTitleBrush(Qt::black);
  // The text goes to a property as well, since KyReadSubPlotFromChart could not recover it from an
  // empty title.
  chart->setTitle(sub.Title.Visible ? QString::fromStdString(sub.Title.Text) : QString());
  chart->setProperty(kHeaderVisible, sub.Title.Visible);
  chart->setProperty(kHeaderText, QString::fromStdString(sub.Title.Text));
  QFont footFont = view.footer_->font();
  ApplyHeaderFont(footFont, sub.Footer, first, true);
  view.footer_->setFont(footFont);
  view.footer_->setText(QString::fromStdString(sub.Footer.Text));
  view.footer_->setVisible(sub.Footer.Visible);
  QMargins margins = chart->margins();
  // Makes room for the footer: a font height of 15 reserves 23 pixels, of which PlaceFooter leaves
  // 4 below the text.
  margins.setBottom(sub.Footer.Visible && !sub.Footer.Text.empty() ? QFontMetrics(footFont).height() + 8 : 4);
  chart->setMargins(margins);

  const bool newBottom = EnsureAxis(chart, view.bottom_, sub.HorizontalAxis.Logarithmic, Qt::AlignBottom);
  ApplyAxis(view.bottom_, sub.HorizontalAxis, false, first || newBottom);

  // Must come before the loop over the groups, because a group's position decides which axis it
  // gets.
  sub.KeepSorted();
  KyAssignSymbolOffsets(sub);
  int visibleGroups = 0;
  for (const auto& g : sub.AxisGroups()) visibleGroups += g->Axis.Visible ? 1 : 0;
  const TKyPlotFamily& family = sub.Family();
  const QString xName = QString::fromStdString(sub.GetHorizontalCaption("_"));

  for (std::size_t i = 0; i < sub.AxisGroups().size(); ++i) {
    TKyVertAxisGroup& group = *sub.AxisGroups()[i];
    bool isNew = false;
    QAbstractAxis** slot = &view.left_;
    // Group 0 uses the left axis and group i uses custom_[i - 1]; the list grows by one slot at a
    // time as groups come up.
    if (i > 0) {
      if (view.custom_.size() < i) view.custom_.push_back(nullptr);
      slot = &view.custom_[i - 1];
    }
    isNew = EnsureAxis(chart, *slot, group.Axis.Logarithmic, Qt::AlignLeft);
    QAbstractAxis* axis = *slot;
    ApplyAxis(axis, group.Axis, true, first || isNew);
    bool firstSeries = true;
    for (const auto& owned : group.Series()) {
      TKyPlotSeries& ps = *owned;
      const QString title = QString::fromStdString(ps.GetChartTitle());
      const QColor color = KyColorFromValue(ps.Color);
      if (ps.Style == 1) {
        auto* line = TakeSeries<QLineSeries>(existing, title);
        if (!line) line = new QLineSeries;
        line->setName(title);
        QPen pen(color);
        // A pen of width 0 would be a hairline in Qt, so 1 is the least.
        pen.setWidth(std::max(1, ps.Thickness));
        pen.setStyle(PenStyleOf(ps.DashStyle));
        line->setPen(pen);
        line->setColor(color);
        line->setProperty(kStairs, ps.Stairs);
        line->setProperty("kyXName", xName);
        line->replace(StepPoints(family.SeriesPoints(ps, false), ps.Stairs));
        AttachTo(chart, line, view.bottom_, axis);
        line->setVisible(ps.Visible);
        view.sources_.insert(line, &ps);
      }
      if (ps.Style == 0 || ps.SymbolEvery > 0) {
        // The suffix gives the symbols of a line a title of their own, so both can be found again
        // in the map by title.
        const QString symbolTitle = ps.Style == 1 ? title + ",POINTS" : title;
        auto* points = TakeSeries<QScatterSeries>(existing, symbolTitle);
        if (!points) points = new QScatterSeries;
        points->setName(symbolTitle);
        points->setColor(color);
        points->setBorderColor(Qt::transparent);
        // Symbols of 3 by 5 get a marker size of 11, which holds the larger side of their 7 by 11
        // image.
        points->setMarkerSize(std::max(ps.SymbolWidth, ps.SymbolHeight) * 2 + 1);
        points->setLightMarker(SymbolImage(ps.SymbolType, ps.SymbolWidth, ps.SymbolHeight, color));
        points->setProperty(kSymbolType, ps.SymbolType);
        points->setProperty(kSymbolSize, QSize(ps.SymbolWidth, ps.SymbolHeight));
        points->replace(StepPoints(family.SeriesPoints(ps, true), 0));
        AttachTo(chart, points, view.bottom_, axis);
        points->setVisible(ps.Visible);
        view.sources_.insert(points, &ps);
        // The line already stands in the legend for both, so its symbols show no entry.
        for (QLegendMarker* m : chart->legend()->markers(points)) m->setVisible(ps.Style == 0);
      }
      // With several visible groups, an axis takes the colour of its first series to show what
      // belongs to it. Only new axes or a first build are coloured, so colours changed later stay.
      if (firstSeries && visibleGroups > 1 && (first || isNew)) {
        axis->setLabelsColor(color);
        axis->setTitleBrush(color);
      }
      firstSeries = false;
    }
  }
  // Custom axes that no axis group uses any more are hidden.
  for (std::size_t i = sub.AxisGroups().empty() ? 0 : sub.AxisGroups().size() - 1; i < view.custom_.size(); ++i) {
    // The axis is kept for reuse should a group be added again; clearing the wish stops StackAxes
    // from showing it.
    view.custom_[i]->setProperty(kWanted, false);
    view.custom_[i]->setVisible(false);
  }
  for (QAbstractSeries* leftover : existing) {
    // removeSeries gives ownership back, so the series has to be deleted here.
    chart->removeSeries(leftover);
    delete leftover;
  }
  // Ranges once every series holds its points.
  SetAxisRange(chart, view.bottom_, sub.HorizontalAxis, Qt::Horizontal);
  for (std::size_t i = 0; i < sub.AxisGroups().size(); ++i)
    SetAxisRange(chart, i == 0 ? view.left_ : view.custom_[i - 1], sub.AxisGroups()[i]->Axis, Qt::Vertical);
  // Legend: labels in the series' colours; a click shows or hides the series.
  for (QLegendMarker* marker : chart->legend()->markers()) {
    // This runs on each rebuild and markers can outlive one; a second connection would toggle the
    // series twice per click and so change nothing.
    QObject::disconnect(marker, nullptr, &view, nullptr);
    QObject::connect(marker, &QLegendMarker::clicked, &view, &TKyChart::LegendClicked);
    if (auto* s = qobject_cast<QXYSeries*>(marker->series())) {
      QColor c = s->color();
      c.setAlphaF(s->isVisible() ? 1.0 : 0.4);
      marker->setLabelBrush(c);
      marker->setVisible(!(s->type() == QAbstractSeries::SeriesTypeScatter && view.PlotSeriesOf(s) &&
                           view.PlotSeriesOf(s)->Style == 1));
    }
  }
  // After ApplyAxis, so that the saved setting has the last word on the bottom axis.
  if (withLook) view.bottom_->setGridLineVisible(look.GridLinesVisible);
  view.built_ = true;
  // Needs the series' visibility, the attached axes and the stored wishes, all of which are
  // complete only now.
  view.StackAxes();
  view.PlaceFooter();
  view.PlaceButton();
}

// The way back from chart to definition. Series are matched by title, so the titles must still be
// those from the last apply; a definition without a match keeps its values.
void KyReadSubPlotFromChart(TKySubPlot& sub, TKyChart& view) {
  QChart* chart = view.chart();
  QMultiMap<QString, QAbstractSeries*> byTitle;
  for (QAbstractSeries* s : chart->series()) byTitle.insert(s->name(), s);
  sub.BackgroundColor = KyValueFromColor(chart->backgroundBrush().color());
  sub.Title.FontSize = chart->titleFont().pointSize();
  sub.Title.Visible = chart->property(kHeaderVisible).toBool();
  // The text of a hidden title comes from the property, as the chart's own title is empty then.
  sub.Title.Text = sub.Title.Visible ? chart->title().toStdString()
                                     : chart->property(kHeaderText).toString().toStdString();
  sub.Footer.FontSize = view.footer_->font().pointSize();
  sub.Footer.Text = view.footer_->text().toStdString();
  sub.Footer.Visible = view.footer_->isVisible();
  if (view.bottom_) ReadAxis(view.bottom_, sub.HorizontalAxis);
  sub.KeepSorted();
  for (std::size_t i = sub.AxisGroups().empty() ? 0 : sub.AxisGroups().size() - 1; i < view.custom_.size(); ++i)
    view.custom_[i]->setVisible(false);
  for (std::size_t i = 0; i < sub.AxisGroups().size(); ++i) {
    TKyVertAxisGroup& group = *sub.AxisGroups()[i];
    // A group for which the view has no axis yet gets null here and keeps its axis settings.
    QAbstractAxis* axis = i == 0 ? view.left_ : (i - 1 < view.custom_.size() ? view.custom_[i - 1] : nullptr);
    if (axis) ReadAxis(axis, group.Axis);
    for (const auto& owned : group.Series()) {
      TKyPlotSeries& ps = *owned;
      const QString title = QString::fromStdString(ps.GetChartTitle());
      // For a line, only the line itself is read; the symbol settings in its definition stay as
      // they are.
      if (ps.Style == 1) {
        if (auto* line = TakeSeries<QLineSeries>(byTitle, title)) {
          ps.Visible = line->isVisible();
          ps.Color = KyValueFromColor(line->color());
          ps.DashStyle = DashOf(line->pen().style());
          ps.Thickness = line->pen().width();
          ps.Stairs = static_cast<std::uint8_t>(line->property(kStairs).toInt());
        }
      } else if (auto* points = TakeSeries<QScatterSeries>(byTitle, title)) {
        ps.Visible = points->isVisible();
        ps.Color = KyValueFromColor(points->color());
        ps.SymbolType = static_cast<std::uint8_t>(points->property(kSymbolType).toInt());
        const QSize size = points->property(kSymbolSize).toSize();
        ps.SymbolWidth = size.width();
        ps.SymbolHeight = size.height();
      }
    }
  }
}

void KyPlaceChart(TKySubPlot& sub, TKyChart& chart) {
  QWidget* parent = chart.parentWidget();
  if (!parent) return;
  const QRect client = parent->contentsRect();
  TKyPlot* plot = sub.Plot();
  // The position of the sub-plot in the plot, stored so that the resize handler can find the
  // sub-plot again; if it is not found, the index equals the count.
  int index = 0;
  for (const auto& s : plot->SubPlots()) {
    if (s.get() == &sub) break;
    ++index;
  }
  chart.SetSubPlotIndex(index);
  if (plot->SubPlotCount() < 2) {
    chart.setGeometry(client);
    return;
  }
  const double w = client.width();
  const double h = client.height();
  // Edges are rounded and the width is their difference, so neighbours meet without a gap: at a
  // width of 201 with a border at 30 percent, the edge is at 60 and the parts are 60 and 141 wide.
  const int left = KyRoundHalfEven(w * sub.GetLeft() / 100);
  const int top = KyRoundHalfEven(h * sub.GetTop() / 100);
  chart.setGeometry(client.left() + left, client.top() + top, KyRoundHalfEven(w * sub.GetRight() / 100) - left,
                    KyRoundHalfEven(h * sub.GetBottom() / 100) - top);
}

// The parent owns the chart, which keeps a plain pointer to the sub-plot, so the sub-plot must
// live as long as the chart is used. Without a parent there is no chart.
TKyChart* KyCreateChart(TKySubPlot& sub, QWidget* parent) {
  if (!parent) return nullptr;
  auto* chart = new TKyChart(parent, &sub);
  KyApplySubPlotToChart(sub, *chart);
  KyPlaceChart(sub, *chart);
  chart->show();
  chart->update();
  return chart;
}

namespace {

// Places the charts of a control again whenever it is resized.
class TChartPlacer : public QObject {
 public:
  explicit TChartPlacer(QWidget* control, TKyPlot* plot) : QObject(control), plot_(plot) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize)
      for (TKyChart* chart : KyChartsIn(static_cast<QWidget*>(watched))) {
        const int index = chart->SubPlotIndex();
        // The number of sub-plots may have changed since the chart was placed, so an index beyond
        // the end is left alone.
        if (index >= 0 && index < plot_->SubPlotCount()) KyPlaceChart(*plot_->SubPlots()[index], *chart);
      }
    // The event is only observed; the control still handles its resize itself.
    return false;
  }

 private:
  // Not owned; the plot has to outlive this filter.
  TKyPlot* plot_;
};

}  // namespace

void KyShowPlotInControl(TKyPlot& plot, QWidget* control) {
  if (!control) return;
  // Before the charts are created, because KyPlaceChart reads the edges of the sub-plots.
  plot.TileSubPlots();
  for (QObject* child : control->children())
    if (auto* placer = dynamic_cast<TChartPlacer*>(child)) delete placer;
  control->installEventFilter(new TChartPlacer(control, &plot));
  plot.KeepSorted();
  for (const auto& sub : plot.SubPlots())
    if (sub->Visible()) KyCreateChart(*sub, control);
}

// Looks at direct children only, so charts in nested widgets are not found; a null control gives
// an empty list.
std::vector<TKyChart*> KyChartsIn(QWidget* control) {
  std::vector<TKyChart*> out;
  if (!control) return out;
  for (QObject* child : control->children())
    if (auto* chart = dynamic_cast<TKyChart*>(child)) out.push_back(chart);
  return out;
}

}  // namespace ky
