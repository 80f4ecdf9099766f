// The QV results grid and the QV curve plot window (see QVResultsGrid.h).
#include "analysis/qv/forms/QVResultsGrid.h"

#include <QChart>
#include <QAbstractAxis>
#include <QGraphicsSimpleTextItem>
#include <QChartView>
#include <QFont>
#include <QFileDialog>
#include <QLineSeries>
#include <QPen>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <string_view>

#include "analysis/pv/forms/PVCurveForm.h"
#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVResults.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/SystemHelpers.h"
#include "grids/CaseElementGrids.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The keys serve twice: MenuItem finds an entry by its key, and GetPmiText looks up the entry's
// caption under the same key. The strings in SetLocalMenuOptions and UpdateExtraMenuItems must
// therefore stay in step, which the shared constants ensure.
constexpr const char* kPlotCurve = "KYS_PMI_PlotQVCurve";
constexpr const char* kText = "KYS_PMI_Text";
constexpr const char* kExcel = "KYS_PMI_Excel";
constexpr const char* kShow = "KYS_PMI_ShowCurveElement";
constexpr const char* kBus = "KYS_PMI_Bus";
constexpr const char* kContingency = "KYS_PMI_Contingency";

// Splits at every comma and trims each cell; quotes have no special meaning here. Empty cells are
// kept so that later columns don't shift: "a, b,,c" gives "a", "b", "" and "c". An empty line
// gives one empty cell.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = line.find(',', from);
    cells.push_back(TrimCopy(line.substr(from, at == std::string::npos ? std::string::npos : at - from)));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return cells;
}

// One list feeds both the fields of the row class and the default columns of the grid, so a field
// added here appears in both, in this order.
std::vector<std::uint16_t> RowFields() {
  return {qvfield::BusNum, qvfield::BusName, qvfield::CaseName, qvfield::VQ0,     qvfield::Q0,
          qvfield::Vmax,   qvfield::QVmax,   qvfield::VQmin,    qvfield::Qmin,    qvfield::Vmin,
          qvfield::QVmin,  qvfield::QinjVmax, qvfield::Qinj0,   qvfield::Qinjmin, qvfield::QinjVmin};
}

}  // namespace

// The class description is built on the first call and shared by all rows afterwards. The grid's
// constructor passes it to its base, so it must not depend on any particular case or curve.
const TKyObjectClass& TQVCurveGridRow::StaticClass() {
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TQVCurveGridRow";
        for (std::uint16_t f : RowFields()) spec.Fields.push_back(ElementFieldRow(f, 0));
        return spec;
      }(),
      "QVCurveRow", u"QV Curve", u"QV");
  return cls;
}

const TKyObjectClass& TQVCurveGridRow::Class() const { return StaticClass(); }

std::string TQVCurveGridRow::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                           std::uint8_t decimals, int reserved) const {
  // Field 0 is the grid's leading column, which belongs to no curve quantity, so the base class
  // answers for it. The base class also answers for a row without a curve.
  if (!curve_ || fieldType == 0) return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  return curve_->FieldText(fieldType, location, width, decimals);
}

// ---- The grid ----

TQVResultsStringGrid::TQVResultsStringGrid(TPowerSystem* ps, std::uint16_t plotField, int plotLocation)
    : TKyStringGridPS(75, nullptr, &TQVCurveGridRow::StaticClass(), ps), plotField_(plotField), plotLocation_(plotLocation) {}

// Only stores the choice for the next PlotCurrentCurve; plot windows already open keep the
// quantity they were made with.
void TQVResultsStringGrid::SetPlotQuantity(std::uint16_t field, int location) {
  plotField_ = field;
  plotLocation_ = location;
}

void TQVResultsStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  for (std::uint16_t f : RowFields()) layout.AddColumn(f, 0, false, f == qvfield::CaseName ? 150 : 75, 4, 8);
}

std::vector<TKyObject*> TQVResultsStringGrid::SourceRecords() {
  // rows_ owns the row objects while the returned list holds plain pointers to them. Clearing it
  // destroys the rows of the previous call, so record pointers from an earlier fill must not be
  // kept across a refill. Each row sits in its own allocation, so the growth of rows_ does not
  // move it.
  rows_.clear();
  std::vector<TKyObject*> records;
  if (TPowerSystem* ps = GetPowerSystem())
    for (TQVResultListContainer* curve : CaseQVCurves(*ps)) {
      rows_.push_back(std::make_unique<TQVCurveGridRow>(curve));
      records.push_back(rows_.back().get());
    }
  return records;
}

void TQVResultsStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}, false);
  // Each entry is added only if its key is not in the menu yet, so a repeated call does not double
  // the entries.
  if (!MenuItem(kPlotCurve))
    AddLocalMenuTopItem(kPlotCurve, GetPmiText("QVResultsStringGrid", kPlotCurve), [this] { PlotCurrentCurve(); });
  if (!MenuItem(kExcel))
    AddLocalMenuTopItem(kExcel, GetPmiText("QVResultsStringGrid", kExcel), [this] {
      std::string error;
      // A false result with an empty error means there was no current curve, and that case stays
      // silent. Only a failure that comes with a text is shown.
      if (!SendCurrentCurveToSpreadsheet(error) && !error.empty()) KyShowMessage(UTF8ToWide(error), false);
    });
  if (!MenuItem(kText))
    AddLocalMenuTopItem(kText, GetPmiText("QVResultsStringGrid", kText), [this] {
      const QString file = QFileDialog::getSaveFileName(nullptr, "Save QV curves to file ...", QString(),
                                                        "Text Files (*.txt)");
      // A cancelled file dialog returns an empty name, and nothing is written.
      if (!file.isEmpty()) SaveCurvesText(file.toStdString());
    });
  if (!MenuItem(kShow)) {
    TKyMenuItem* show = AddLocalMenuTopItem(kShow, GetPmiText("QVResultsStringGrid", kShow), nullptr);
    show->Add(kBus, GetPmiText("QVResultsStringGrid", kBus), [this] { ShowCurrentCurveBus(); });
    show->Add(kContingency, GetPmiText("QVResultsStringGrid", kContingency), [] {
      KyShowMessage(GetMsgText("QVResultsStringGrid", "KYS_Msg_NotimplementedyetComingsoontoaPCnearyou"), false);
    });
  }
}

void TQVResultsStringGrid::ShowCurrentCurveBus() {
  const TQVResultListContainer* curve = CurrentCurve();
  TPowerSystem* ps = GetPowerSystem();
  if (!curve || !ps || !curve->Bus()) return;
  TKyBusStringGrid::ShowBusDialog(curve->Bus()->GetBusNum(), curve->Bus()->GetTableIndex(), *ps, nullptr);
}

// Saving as text works on all rows, so it needs only a non-empty grid; the other entries act on
// the current row and need a curve there.
void TQVResultsStringGrid::UpdateExtraMenuItems() {
  if (TKyMenuItem* item = MenuItem(kPlotCurve)) item->Enabled = CurrentCurve() != nullptr;
  if (TKyMenuItem* item = MenuItem(kExcel)) item->Enabled = CurrentCurve() != nullptr;
  if (TKyMenuItem* item = MenuItem(kText)) item->Enabled = RecordCount() > 0;
  if (TKyMenuItem* item = MenuItem(kShow)) item->Enabled = CurrentCurve() != nullptr;
}

TQVResultListContainer* TQVResultsStringGrid::CurrentCurve() const {
  const TKyObject* record = GetRecord(CurrentRow());
  // The cast relies on SourceRecords, which puts nothing but TQVCurveGridRow objects into the
  // grid. A row without a record gives null, which callers must check.
  return record ? static_cast<const TQVCurveGridRow*>(record)->Curve() : nullptr;
}

// Returns null silently without a current curve, and after a message when PlotQVCurve refuses. The
// window has no owner and deletes itself on closing, so the returned pointer is good only until
// then. The attribute is set before the window is shown.
QWidget* TQVResultsStringGrid::PlotCurrentCurve() {
  TQVResultListContainer* curve = CurrentCurve();
  if (!curve) return nullptr;
  std::string error;
  TfrmQVPlot* window = PlotQVCurve(*curve, plotField_, plotLocation_, dir_, nullptr, nullptr, error);
  if (!window) {
    KyShowMessage(UTF8ToWide(error), false);
    return nullptr;
  }
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->Info()->ShowPlot(1, false);
  return window;
}

bool TQVResultsStringGrid::SaveCurvesText(const std::string& fileName) {
  std::vector<const TQVResultListContainer*> curves;
  // Grid rows count from 1, so the last one is RecordCount() itself. The curves are collected in
  // the order the grid shows them.
  for (int row = 1; row <= RecordCount(); ++row)
    if (const TKyObject* record = GetRecord(row)) curves.push_back(static_cast<const TQVCurveGridRow*>(record)->Curve());
  std::string error;
  if (!WriteQVCurvesText(curves, fileName, error)) {
    KyShowMessage(GetMsgText("QVResultsStringGrid", "KYS_Msg_Anerroroccurredwhiletryingtosavethedata"), false);
    return false;
  }
  OpenInEditor(fileName);
  return true;
}

std::vector<std::vector<std::string>> QVCurveSpreadsheetRows(const TQVResultListContainer& curve) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = QVCurveTextLines(curve);
  // The description first, then the header and the points; the closing empty line is dropped.
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (!lines[i].empty()) rows.push_back(SplitFields(lines[i]));
  return rows;
}

// Builds one text block with tabs between cells and a line break after each row. Without a current
// curve it returns false and leaves errorText untouched, which the menu handler relies on to stay
// silent.
bool TQVResultsStringGrid::SendCurrentCurveToSpreadsheet(std::string& errorText) {
  const TQVResultListContainer* curve = CurrentCurve();
  if (!curve) return false;
  std::string text;
  std::size_t columns = 0;
  for (const std::vector<std::string>& row : QVCurveSpreadsheetRows(*curve)) {
    // The rows differ in length, the description and the header for instance, so the widest one
    // sets how many column flags are sent.
    columns = std::max(columns, row.size());
    for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\r\n";
  }
  // The sheet is named after the bus and the scenario, without the characters sheet names
  // cannot hold.
  std::string name = "Bus " + std::to_string(curve->Bus() ? curve->Bus()->GetBusNum() : 0) + " " + curve->GetCaseName();
  // Each forbidden character becomes an underscore, so the length is kept: "Bus 12 L1:A/B" becomes
  // "Bus 12 L1_A_B".
  for (char& ch : name)
    if (std::string_view("*/?[\\]:").find(ch) != std::string_view::npos) ch = '_';
  return KySpreadsheetSession().Send(0, text, std::vector<bool>(columns, false), name, errorText);
}

// ---- The plot window ----

std::string QVPlotAxisTitle(std::uint16_t field, int location) {
  const std::string unit = KiloOrMega() == 1 ? "kvar" : "Mvar";
  if (field == qvfield::QSync) return "Q_sync (" + unit + ")";
  // The location matters for this field alone: 1 selects the variant with reserves, as in
  // PlotQVCurve, and any other value the plain injection.
  if (field == qvfield::QTot) return (location == 1 ? "Q_inj_res (" : "Q_inj (") + unit + ")";
  if (field == qvfield::QRes) return "Q_sync_res (" + unit + ")";
  // Not reached through PlotQVCurve, which refuses other fields before it asks for a title.
  return "????";
}

TfrmQVPlot::TfrmQVPlot(QWidget* owner, TKySeriesPlotterInfo* info)
    : TfrmTeeChart(owner, info ? QString::fromStdString(info->PlotName()) : QString()), info_(info) {
  // Links both ways: the info learns its window here, and the window keeps the info for its
  // captions and points. A null info is allowed and leaves the titles empty.
  if (info_) info_->SetPlotForm(this);
  QChart* chart = Chart1();
  chart->setTitle(windowTitle());
  for (QAbstractAxis* axis : chart->axes(Qt::Horizontal))
    if (auto* x = qobject_cast<QValueAxis*>(axis)) {
      x->setTitleText(info_ ? QString::fromStdString(info_->XCaption()) : QString());
      x->setTickInterval(0.01);
    }
  for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
    axis->setTitleText(info_ ? QString::fromStdString(info_->YCaption()) : QString());
  if (info_ && info_->ShowBuildDate()) {
    auto* footer = new QGraphicsSimpleTextItem(chart);
    QFont font = chart->titleFont();
    // A font sized in pixels reports a point size of -1, and setting a size of zero or less is
    // invalid, so only sizes above 1 are reduced.
    if (font.pointSizeF() > 1) font.setPointSizeF(font.pointSizeF() - 1);
    footer->setFont(font);
    footer->setText(QStringLiteral("Build Date: ") + QString::fromStdString(GetBuildDateText()));
    // Keeps the footer in the lower right corner, 8 from the right and 4 from the bottom: on a 600
    // by 400 chart a text of 100 by 15 goes to (492, 381). The footer is a child item of the
    // chart, so both captured pointers live as long as the signal's sender.
    const auto place = [chart, footer] {
      const QRectF text = footer->boundingRect();
      footer->setPos(chart->size().width() - text.width() - 8, chart->size().height() - text.height() - 4);
    };
    connect(chart, &QGraphicsWidget::geometryChanged, this, place);
    // Places the footer once now, since the signal comes only with the next change of geometry.
    place();
  }
}

TfrmQVPlot::~TfrmQVPlot() {
  ReleaseWindowInfo(info_);
}

void TfrmQVPlot::AttachSeries() {
  QChart* chart = Chart1();
  chart->removeAllSeries();
  // removeAllSeries deletes the series objects, so both pointers must be cleared before the early
  // return below; AddDataPoint and Redraw test them.
  curve_ = zero_ = nullptr;
  QValueAxis* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  QValueAxis* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  if (!x || !y) return;
  curve_ = new QLineSeries;
  curve_->setPointsVisible(true);  // a single point shows too
  if (info_)
    for (const TKyChartLine& line : info_->ChartSeries()) {
      // All lines of the info run into this single curve, and with several lines the last title
      // stays.
      curve_->setName(QString::fromStdString(line.Title));
      for (const TKyChartPoint& p : line.Points) curve_->append(p.X, p.Y);
    }
  // A series must belong to the chart before it can be attached to the chart's axes; the chart
  // also takes over its ownership.
  chart->addSeries(curve_);
  curve_->attachAxis(x);
  curve_->attachAxis(y);
  zero_ = new QLineSeries;
  zero_->setPen(QPen(Qt::black, 2));
  chart->addSeries(zero_);
  zero_->attachAxis(x);
  zero_->attachAxis(y);
  Redraw();
}

// Creates the series on first use. With refresh false, several points can be appended and drawn by
// one later Redraw.
void TfrmQVPlot::AddDataPoint(bool refresh, double value1, double value2) {
  if (!curve_) AttachSeries();
  if (curve_) curve_->append(value1, value2);
  if (refresh) Redraw();
}

void TfrmQVPlot::Redraw() {
  QChart* chart = Chart1();
  QValueAxis* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
  QValueAxis* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  if (x && y && curve_) {
    // The axes span the curve's points (and Q = 0).
    const QList<QPointF> points = curve_->points();
    double minX = 0, maxX = 1, minY = 0, maxY = 0;
    // Starting from the first point keeps the V axis from being stretched down to 0. Without
    // points both axes run from 0 to 1.
    if (!points.isEmpty()) {
      minX = maxX = points.front().x();
      minY = maxY = points.front().y();
    }
    for (const QPointF& p : points) {
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y());
      maxY = std::max(maxY, p.y());
    }
    // The Q axis is widened to include zero, so the zero line stays visible: points from -50 to
    // -10 give a range of -50 to 0.
    minY = std::min(minY, 0.0);
    maxY = std::max(maxY, 0.0);
    // An axis needs a width: a single point at V = 1.00 gives 0.99 to 1.01, and a curve with Q = 0
    // throughout gives -1 to 1.
    if (minX == maxX) minX -= 0.01, maxX += 0.01;
    if (minY == maxY) minY -= 1, maxY += 1;
    x->setRange(minX, maxX);
    y->setRange(minY, maxY);
  }
  if (zero_ && x) {
    // The zero line runs from edge to edge of the V axis, so it is rebuilt after the new range is
    // set.
    zero_->clear();
    zero_->append(x->min(), 0);
    zero_->append(x->max(), 0);
  }
  RefreshChart();
}

void TfrmQVPlot::ShowPlotWindow() {
  show();
  raise();
}

void TfrmQVPlot::FreeWindowOfInfo() {
  // Cleared first so that the destructor hands null to ReleaseWindowInfo instead of the info that
  // is letting go of this window. The object is gone after the delete, so the window must live on
  // the heap and callers must not touch it again.
  info_ = nullptr;
  delete this;
}

// Builds the info and the window but does not show it; the caller does that. The checks and the
// file read come before the info is created, so a refusal returns null with errorText set and
// leaves nothing behind.
TfrmQVPlot* PlotQVCurve(TQVResultListContainer& curve, std::uint16_t field, int location, const std::string& directory,
                        QWidget* owner, TKySeriesPlotterInfoList* list, std::string& errorText) {
  const std::string title = curve.Description(2);
  auto curveSeries = std::make_unique<TKyPlotSeries>(title, "V", "Q", 0);
  // The container's checks: V across, and a quantity the curve holds.
  if (!curve.PlotResults(qvfield::V, 0, field, location, curveSeries.get(), errorText)) return nullptr;
  // Of the quantities a curve holds, Q_shunt has no plot.
  if (field != qvfield::QSync && field != qvfield::QTot && field != qvfield::QRes) {
    errorText = "A QV curve plots Q_sync, Q_inj, Q_inj_res or Q_sync_res against V.";
    return nullptr;
  }
  // The file is read only for a curve that holds no points. With an empty directory such a curve
  // gets an empty plot instead of an error.
  if (curve.PointCount() == 0 && !directory.empty() && !ReadQVIndividualFile(curve, directory, errorText))
    return nullptr;
  auto* info = new TKySeriesPlotterInfo(title, true, -1, list, QVPlotAxisTitle(field, location), "V (pu)");
  // Ownership moves into the info, so the points below are added through the returned pointer and
  // no longer through curveSeries.
  TKyPlotSeries* series = info->AddSeries(std::move(curveSeries));
  for (int i = 0; i < curve.PointCount(); ++i) {
    // Q_sync is the starting value and the two other plottable fields replace it; the check above
    // has ruled out everything else.
    float q = curve.PointQsync(i);
    if (field == qvfield::QTot) q = location == 1 ? curve.PointQtotRes(i) : curve.PointQtot(i);
    if (field == qvfield::QRes) q = curve.PointQsyncRes(i);
    series->Append({curve.PointV(i), q});
  }
  // The chart lines are created and filled once the points are in, because AttachSeries copies the
  // points from them.
  info->CreateChartSeriesAll();
  info->FillChartSeries(1);
  return new TfrmQVPlot(owner, info);
}

}  // namespace ky
