// Strip chart windows (see StripChartWindow.h).
#include "plots/forms/StripChartWindow.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Area.h"

namespace ky {

namespace {

// Blue, red and fuchsia.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kFuchsia(255, 0, 255);

QColor DataColour(TStripChartKind kind) {
  switch (kind) {
    // Blue keeps this line apart from the generation line, which DrawContents paints in red on
    // top.
    case TStripChartKind::LoadGen: return kBlue;
    case TStripChartKind::AvgCost:
    case TStripChartKind::Frequency: return kRed;
    default: return kFuchsia;
  }
}

// The rectangle that placement percentages refer to: the owner's, else the primary screen without
// its taskbars, else a fixed size when no screen exists.
QRect Reference(QWidget* owner) {
  if (owner) return owner->geometry();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

}  // namespace

TKyStripChartWin::TKyStripChartWin(TStripChartKind kind, TPowerSystem& ps, std::function<double()> frequency,
                                   QWidget* parent)
    : TGraphWin(parent, true), chart_(kind, ps, std::move(frequency)), ps_(ps) {
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(kind == TStripChartKind::AvgCost || kind == TStripChartKind::Frequency ? 13 : 15);
  setFont(f);
  const QString caption = QString::fromStdU16String(StripChartCaption(kind));
  setWindowTitle(caption);
  // Kept apart from the window title so that ChangeArea can build each new title from it, without
  // piling up the names of earlier areas.
  baseCaption_ = caption;
  resize(kind == TStripChartKind::HourlyCost ? QSize(427, 266) : QSize(512, 377));
  BottomMargin = 3;
  LeftMargin = 4;
  // The menu entry is added only if the base window supplies a popup menu.
  if (QMenu* menu = PopupMenu())
    menu->addAction(QString::fromStdU16String(GetPmiText("WinKyStripChart", "KYS_PMI_ChangeArea")), this, [this] {
      QStringList names;
      for (int slot = 1; slot <= ps_.AreaCount(); ++slot)
        names << QString::fromStdString(TrimBlank(ps_.GetArea(slot)->GetName()));
      bool ok = false;
      const QString chosen = QInputDialog::getItem(this, windowTitle(), tr("Area"), names, 0, false, &ok);
      // Area slots count from 1 and the list from 0, so the third name, index 2, becomes slot 3.
      // Cancelling leaves ok false and the area as it was.
      if (ok) ChangeArea(static_cast<int>(names.indexOf(chosen)) + 1);
    });
  SyncFromChart();
}

// Copies the chart's limits and axes into the window, which draws from its own set. The x axis is
// replaced whole, but the y axis takes only intervals and title, so its other settings stay as the
// window has them.
void TKyStripChartWin::SyncFromChart() {
  XMin = chart_.XMin;
  XMax = chart_.XMax;
  YMin = chart_.YMin;
  YMax = chart_.YMax;
  XAxis() = chart_.XAxis;
  SetYIntervals(chart_.YAxis.Intervals);
  SetYTitle(chart_.YAxis.Title);
}

void TKyStripChartWin::SyncToChart() {
  chart_.XMin = XMin;
  chart_.XMax = XMax;
  chart_.YMin = YMin;
  chart_.YMax = YMax;
  chart_.XAxis = XAxis();
  chart_.YAxis = YAxis();
}

void TKyStripChartWin::Setup(const TStripChartSetup& setup) {
  chart_.ApplySetup(setup);
  BottomMargin = setup.BottomMargin;
  LeftMargin = setup.LeftMargin;
  // SyncFromChart replaces the whole x axis, including tick length and font size. Both are saved
  // first and then given to the two axes, so a setup does not change the window's own look.
  const int tick = XAxis().TickLength;
  const int size = XAxis().FontSize;
  SyncFromChart();
  XAxis().TickLength = YAxis().TickLength = tick;
  XAxis().FontSize = YAxis().FontSize = size;
  update();
}

void TKyStripChartWin::UpdateDisplay(double time, bool refreshingAll) {
  chart_.UpdateDisplay(time, refreshingAll);
  // Only the x limits are taken back after an update; the y limits and axis settings stay as last
  // synchronised.
  XMin = chart_.XMin;
  XMax = chart_.XMax;
  update();
}

void TKyStripChartWin::RestartAt(double time) {
  chart_.RestartAt(time);
  XMin = chart_.XMin;
  XMax = chart_.XMax;
  update();
}

bool TKyStripChartWin::ChangeArea(int slot) {
  // A refused slot returns before the title changes, so the caption keeps matching the charted
  // area.
  if (!chart_.ChangeArea(slot)) return false;
  const TArea* area = ps_.GetArea(slot);
  setWindowTitle(QString::fromStdU16String(GetBmcText("KyMain", "KYS_BMC_Area")) + " " +
                 QString::fromStdString(TrimBlank(area->GetName())) + " " + baseCaption_);
  return true;
}

void TKyStripChartWin::ShowWindow() {
  show();
  raise();
}

// Hands axis edits on to the chart. Without this, the next UpdateDisplay or RestartAt would copy
// back x limits from a chart that never learned of the change.
void TKyStripChartWin::AxesChanged() { SyncToChart(); }

void TKyStripChartWin::DrawContents(QPainter& painter) {
  auto draw = [&](const std::vector<TStripPoint>& line, const QColor& colour) {
    if (line.empty()) return;
    // Points are converted to pixels at each paint, so the line follows resizing and new limits. A
    // single point gives a path without segments.
    QPainterPath path(ToPixel(line.front().first, line.front().second));
    for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(ToPixel(line[i].first, line[i].second));
    painter.setPen(QPen(colour, 2));
    painter.drawPath(path);
  };
  draw(chart_.DataLine(), DataColour(chart_.Kind()));
  draw(chart_.GenerationLine(), kRed);
}

TKyStripChartWin* OpenStripChartWindow(QWidget* owner, TPowerSystem& ps, const TStripChartSetup& setup,
                                       int areaSlot, const std::string& lookupName, const std::u16string& text,
                                       const std::u16string& caption, const TFormEvent& event,
                                       TEventPlacement& placed, std::function<double()> frequency) {
  auto* window = new TKyStripChartWin(setup.Kind, ps, std::move(frequency), owner);
  window->Setup(setup);
  // Setting the index directly leaves the title alone, unlike ChangeArea, so the caption below
  // decides it.
  window->Chart().AreaIndex = areaSlot;
  window->SetLookupName(lookupName);
  window->SetWindowText(text);
  // This does not alter baseCaption_; a later ChangeArea replaces the custom caption with one
  // built from the base.
  if (!caption.empty()) window->setWindowTitle(QString::fromStdU16String(caption));
  const QRect reference = Reference(owner);
  auto pixels = [](double percent, int size) { return static_cast<int>(std::lround(percent * size / 100)); };
  const double left = event.KeepPlacement ? setup.LeftPercent : event.LeftPercent;
  const double top = event.KeepPlacement ? setup.TopPercent : event.TopPercent;
  const double width = event.KeepPlacement ? setup.WidthPercent : event.WidthPercent;
  const double height = event.KeepPlacement ? setup.HeightPercent : event.HeightPercent;
  // Without a positive width and height the window keeps the size from its constructor. Otherwise
  // percentages become pixels: a left of 25 on a reference 1920 wide gives 480, added to the
  // reference's own left edge. The minimum of 1 stops a tiny percentage from rounding to an empty
  // window.
  if (width > 0 && height > 0)
    window->setGeometry(reference.left() + pixels(left, reference.width()), reference.top() + pixels(top, reference.height()),
                        std::max(1, pixels(width, reference.width())), std::max(1, pixels(height, reference.height())));
  window->ShowWindow();
  // Read back after showing, so placed reports the geometry the window really has, against the
  // same reference: 480 of 1920 gives 25 again. A reference without extent yields 0 instead of a
  // division by zero.
  const QRect g = window->geometry();
  auto percent = [](int value, int size) { return size > 0 ? static_cast<float>(100.0 * value / size) : 0.0F; };
  placed = {percent(g.left() - reference.left(), reference.width()), percent(g.top() - reference.top(), reference.height()),
            percent(g.width(), reference.width()), percent(g.height(), reference.height())};
  return window;
}

}  // namespace ky
