// Graph, strip chart and chart windows offscreen: the pop-up menu, the Y title left out of
// vector images, the axis dialog, strip charts placed by window events and following the
// clock, and saving a chart.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QWheelEvent>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>

#include "case/OPFSystem.h"
#include "plots/NineBusCase.h"
#include "network/events/TimedEvent.h"
#include "grids/CaseGridPS.h"
#include "network/groups/Area.h"
#include "plots/events/CaseEvents.h"
#include "plots/events/WindowEvents.h"
#include "plots/forms/ChartWindow.h"
#include "plots/forms/EventWindows.h"
#include "plots/forms/GraphWindow.h"
#include "plots/forms/StripChartWindow.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

// Each test gets its own instance with the nine-bus case freshly loaded, so what one test changes
// in ps_ does not reach the next. The temporary folder dir_ comes from the base class.
class GraphWindowsTest : public testing::FormsTest {
 protected:
  // The base set-up runs first, because the tests rely on what it prepares. A fatal failure here
  // makes GoogleTest skip the test body, so no test runs on a half-read case.
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadNineBusCase(ps_));
  }

  // Whether any pixel of the column band is not white.
  static bool Inked(const QImage& image, int fromX, int toX, int fromY, int toY) {
    // The upper bounds are exclusive and the band is clipped to the image, so coordinates outside
    // it are harmless. An empty band has no pixel to look at and gives false.
    for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x)
      for (int y = std::max(0, fromY); y < std::min(image.height(), toY); ++y)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
  }

  // Members are built in this order and destroyed in reverse, so the captions are there before the
  // case is made and outlast it.
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Nine"};
};

// Separators are actions too, so a visible one counts as an item.
int VisibleItems(QMenu* menu) {
  int n = 0;
  for (QAction* action : menu->actions()) n += action->isVisible() ? 1 : 0;
  return n;
}

TEST_F(GraphWindowsTest, TheMenuOffersDataCopyOnlyWhenAsked) {
  TGraphWin graph;
  EXPECT_EQ(VisibleItems(graph.PopupMenu()), 4);
  EXPECT_EQ(graph.PopupMenu()->actions()[0]->text(), "Print Window...");
  // The flag is set after the menu has been fetched once, so the item count has to follow the flag
  // and not be fixed at the first call.
  graph.OffersDataCopy = true;
  EXPECT_EQ(VisibleItems(graph.PopupMenu()), 5);
}

TEST_F(GraphWindowsTest, VectorImagesLeaveOutTheYTitleAndTheScreenKeepsIt) {
  TGraphWin graph;
  graph.resize(500, 360);
  graph.YMax = 100;
  graph.SetYTitle(u"Megawatts");
  graph.SetXTitle(u"Hours");
  graph.show();
  const QRect area = graph.PlotArea();
  // The title stands left of the tick labels, which need at most five characters here.
  const int titleRight = area.left() - QFontMetrics(graph.font()).horizontalAdvance("100.0") - 2 * graph.YAxis().TickLength;
  // A new QImage has undefined pixels, so the comparison with white further down depends on Render
  // painting the background over the whole band.
  QImage withTitle(graph.size(), QImage::Format_RGB32);
  QImage withoutTitle(graph.size(), QImage::Format_RGB32);
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&withTitle);
    graph.Render(painter, true);
  }
  {
    QPainter painter(&withoutTitle);
    graph.Render(painter, false);
  }
  // The same band, from the left edge of the image to titleRight, is searched in both pictures, so
  // the second argument of Render accounts for the difference.
  EXPECT_TRUE(Inked(withTitle, 0, titleRight, area.top(), area.bottom()));
  EXPECT_FALSE(Inked(withoutTitle, 0, titleRight, area.top(), area.bottom()));
  // The drawing holds the texts as text: the X title and the tick labels, no Y title; the
  // clipboard's copy is the same drawing.
  const fs::path svg = dir_ / "graph.svg";
  ASSERT_TRUE(graph.SaveAsVectorImage(QString::fromStdString(svg.string())));
  std::ifstream in(svg);
  const std::string drawing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With a start position of 0, rfind can match nowhere but at the very beginning, so this tests
  // for a prefix without searching the whole drawing.
  EXPECT_EQ(drawing.rfind("<?xml", 0), 0U);
  // The closing tag is part of the pattern, so the words must stand at the end of a text element.
  // A title drawn as glyph outlines would not match.
  EXPECT_NE(drawing.find(">Hours</text>"), std::string::npos);
  EXPECT_NE(drawing.find(">100.0</text>"), std::string::npos);
  EXPECT_EQ(drawing.find("Megawatts"), std::string::npos);
  graph.CopyImageToClipboard();
  // The clipboard keeps ownership of the mime data, so the pointer is read here and not deleted.
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  const QByteArray copiedSvg = copied->data("image/svg+xml");
  EXPECT_TRUE(copiedSvg.contains(">Hours</text>"));
  EXPECT_FALSE(copiedSvg.contains("Megawatts"));
  EXPECT_TRUE(copied->hasImage());
  // Leaving the title out must not touch the axis itself: it still holds the text after both
  // exports, and the window still paints it. An export that blanked the title and did not put it
  // back would fail here.
  EXPECT_EQ(graph.YAxis().Title, u"Megawatts");
  EXPECT_TRUE(Inked(graph.grab().toImage(), 0, titleRight, area.top(), area.bottom()));
}

// Zooming narrows the extent about its centre on both axes; text keeps its size; the wheel
// zooms in and back out; factors that are no zoom leave the view alone.
TEST_F(GraphWindowsTest, ZoomingKeepsTheCentreAndTheTextSize) {
  TGraphWin graph;
  graph.resize(500, 360);
  graph.XMin = 0;
  graph.XMax = 100;
  graph.YMin = -10;
  graph.YMax = 30;
  const int fontHeight = graph.GetFontHeight();
  // X runs from 0 to 100 about 50, so factor 2 leaves 25 on either side: 25 to 75. Y runs from -10
  // to 30 about 10 and becomes 0 to 20.
  graph.Zoom(true, 2);
  EXPECT_DOUBLE_EQ(graph.XMin, 25);
  EXPECT_DOUBLE_EQ(graph.XMax, 75);
  EXPECT_DOUBLE_EQ(graph.YMin, 0);
  EXPECT_DOUBLE_EQ(graph.YMax, 20);
  EXPECT_EQ(graph.GetFontHeight(), fontHeight);
  // NaN is tried as well because it compares false with everything, so a guard that merely asks
  // for factor <= 0 would let it through and spoil the limits.
  for (double factor : {0.0, -1.0, std::nan("")}) graph.Zoom(true, factor);
  EXPECT_DOUBLE_EQ(graph.XMax, 75);
  graph.show();
  // The middle of the 500 by 360 window, so the pointer position favours no side of the view.
  const QPointF centre(250, 180);
  // An angle delta of 120 is one notch of an ordinary wheel. One notch in narrows the extent from
  // 50 to 40, a factor of 1.25, and one notch out multiplies it back to 50.
  QWheelEvent in(centre, graph.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  // sendEvent delivers the event before it returns, so the limits can be checked on the next line.
  QApplication::sendEvent(&graph, &in);
  EXPECT_DOUBLE_EQ(graph.XMax - graph.XMin, 40);
  QWheelEvent out(centre, graph.mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
  QApplication::sendEvent(&graph, &out);
  EXPECT_DOUBLE_EQ(graph.XMax - graph.XMin, 50);
  EXPECT_DOUBLE_EQ(graph.YMin, 0);
}

TEST_F(GraphWindowsTest, AnAxisMinimumThatIsNoNumberKeepsTheOldOne) {
  TGraphWin graph;
  graph.XMin = 2;
  graph.XMax = 8;
  // The callback has to be registered before SetDisplayOptions, which opens the dialog and comes
  // back after accept() has closed it.
  testing::WhenModal([](QWidget* dialog) {
    auto* box = dynamic_cast<TAxisDialog*>(dialog);
    ASSERT_NE(box, nullptr);
    box->grab().save(QString::fromStdString((ky::test::TestFolder() / "ky_axis_dialog.png").string()));
    // One unreadable field must not discard the others: the minimum stays 2 while the maximum and
    // the interval count from the same dialog are taken over.
    box->Min->setText("abc");
    box->Max->setText("9.5");
    box->NumInt->setText("4");
    box->accept();
  });
  // Argument 0 selects the X axis, as the checks below show.
  graph.SetDisplayOptions(0);
  EXPECT_EQ(graph.XMin, 2);
  EXPECT_EQ(graph.XMax, 9.5);
  EXPECT_EQ(graph.XAxis().Intervals, 4);
}

TEST_F(GraphWindowsTest, AWindowEventPlacesTheStripChartAndReadsBackWhereItWent) {
  // The event asks for 40 percent of the screen's width and 30 percent of its height at the left
  // edge.
  TFormZoomPanEvent event(CaseEventKind("WINDOW"), CaseEventAction("OPEN"), 0, "SYSFREQ", 0, 0, 40, 30, false, u"",
                          nullptr, false);
  TEventPlacement placed;
  const TStripChartSetup setup = StripChartSetupFor(TStripChartKind::Frequency, ps_, 0, 60);
  // The window reports through placed where it really went, again in percent of the screen.
  auto* window = OpenStripChartWindow(nullptr, ps_, setup, 0, "SYSFREQ_nine_", u"", u"", event, placed,
                                      [] { return 60.01; });
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Percentages become whole pixels and are turned back, so the checks allow one pixel here and
  // half a percent below. On a screen 1000 pixels wide the window would be 400 wide, give or take
  // one.
  EXPECT_NEAR(window->width(), 0.4 * screen.width(), 1);
  EXPECT_NEAR(placed.Width, 40, 0.5);
  EXPECT_NEAR(placed.Height, 30, 0.5);
  EXPECT_NEAR(placed.Left, 0, 0.5);
  // A chart command keeps the chart's own placement.
  TFormZoomPanEvent command(CaseEventKind("WINDOW"), CaseEventAction("OPEN"), 0, "ACE", 50, 50, 25, 25, true, u"1",
                            nullptr, false);
  const TStripChartSetup ace = StripChartSetupFor(TStripChartKind::ACE, ps_, 1, 60);
  auto* chart = OpenStripChartWindow(nullptr, ps_, ace, 1, "ACE_nine_1", u"1", u"Area 1 ACE (Area Control Error)",
                                     command, placed);
  // The command carries 50 for the top and 25 for the width, yet placed returns 10 and 50, so the
  // event's figures were not used.
  EXPECT_NEAR(placed.Top, 10, 0.5);
  EXPECT_NEAR(placed.Width, 50, 0.5);
  EXPECT_EQ(chart->windowTitle(), "Area 1 ACE (Area Control Error)");
  // Both ends are included: 600 / 30 + 1 = 21 updates, hence 21 points on the data line. The step
  // is a whole number, so the double counter hits 36600 exactly.
  for (double t = 36000; t <= 36600; t += 30) {
    window->UpdateDisplay(t, false);
    chart->UpdateDisplay(t, false);
  }
  EXPECT_EQ(window->Chart().DataLine().size(), 21U);
  // The axis moves with the clock: its XMin end carries the time of the latest update.
  EXPECT_EQ(window->XMin, 36600);
  window->resize(512, 377);
  window->grab().save(QString::fromStdString((ky::test::TestFolder() / "ky_strip_frequency.png").string()));
  chart->resize(512, 377);
  chart->grab().save(QString::fromStdString((ky::test::TestFolder() / "ky_strip_ace.png").string()));
  // Both windows were opened with a null parent, so no parent deletes them and the test has to.
  delete window;
  delete chart;
}

class TCurveWindow : public TfrmTeeChart {
 public:
  using TfrmTeeChart::TfrmTeeChart;
  // The series is made at the first point. It must be added to the chart before attachAxis, since
  // Qt refuses to attach an axis to a series that is in no chart. Passing refresh as false lets a
  // run of points go in without a redraw after each.
  void AddDataPoint(bool refresh, double v, double q) override {
    if (!curve) {
      curve = new QLineSeries;
      curve->setName("Q");
      Chart1()->addSeries(curve);
      for (QAbstractAxis* axis : Chart1()->axes()) curve->attachAxis(axis);
    }
    curve->append(v, q);
    if (refresh) RefreshChart();
  }
  // Owned by the chart once added, so this class does not delete it; null until the first point.
  QLineSeries* curve = nullptr;
};

TEST_F(GraphWindowsTest, SavingAChartAddsTheExtensionAndAsksBeforeOverwriting) {
  TCurveWindow window(nullptr, "QV Curve");
  // The bound lies slightly above 1.1 because repeated adding of 0.02 may overshoot 1.1 by a
  // rounding error and lose the last of the 11 points. The curve runs from -0.1 at the ends to
  // -0.5 at v = 1, inside the vertical range set below.
  for (double v = 0.9; v <= 1.1001; v += 0.02) window.AddDataPoint(false, v, 40 * (v - 1) * (v - 1) - 0.5);
  window.Chart1()->axes(Qt::Horizontal)[0]->setRange(0.9, 1.1);
  window.Chart1()->axes(Qt::Vertical)[0]->setRange(-0.6, 0.0);
  window.show();
  window.grab().save(QString::fromStdString((ky::test::TestFolder() / "ky_chart_window.png").string()));
  const std::string base = (dir_ / "curve").string();
  // The returned name is the one actually written, extension included. An empty string means that
  // nothing was saved.
  EXPECT_EQ(window.SaveChartAs(base, KyChartSaveJpeg), base + ".jpg");
  EXPECT_TRUE(fs::exists(base + ".jpg"));
  std::size_t files = 0;  // no metafile or other picture beside it
  for (const auto& entry : fs::directory_iterator(dir_)) files += entry.path().stem() == "curve" ? 1 : 0;
  EXPECT_EQ(files, 1U);
  // A name that already has an extension keeps it, even where it differs from the chosen format.
  EXPECT_EQ(ChartSaveFileName(base + ".png", KyChartSaveBitmap), base + ".png");
  // The vector save is a drawing of the chart: its axis titles as text, the curve as a line.
  ASSERT_EQ(window.SaveChartAs(base, KyChartSaveVector), base + ".svg");
  std::ifstream in(base + ".svg");
  const std::string drawing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(drawing.find(">Voltage (pu)</text>"), std::string::npos);
  EXPECT_NE(drawing.find(">Q (MVar)</text>"), std::string::npos);
  EXPECT_NE(drawing.find("<polyline"), std::string::npos);

  const std::string kept = (dir_ / "kept.bmp").string();
  // The temporary stream closes at the end of the statement, so the three bytes are on disk before
  // the chart is saved over them.
  std::ofstream(kept) << "old";
  test::TQueuedAnswerSink sink;
  SetKyMessageSink(&sink);
  // Answering no must leave the old file as it was: an empty name comes back and the size is still
  // 3.
  sink.answers = {KyResultNo};
  EXPECT_EQ(window.SaveChartAs(kept, KyChartSaveBitmap), "");
  EXPECT_EQ(fs::file_size(kept), 3U);
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink.boxes[0].Text).find("kept.bmp"), std::string::npos);
  sink.answers = {KyResultYes};
  // The same call with yes replaces the file and returns its name unchanged.
  EXPECT_EQ(window.SaveChartAs(kept, KyChartSaveBitmap), kept);
  EXPECT_GT(fs::file_size(kept), 3U);
  // A picture that cannot be written says so.
  sink.boxes.clear();
  // The folder does not exist, so writing fails. There is no old file to ask about, so the single
  // box is the failure message, and it names the file with the extension added.
  EXPECT_EQ(window.SaveChartAs((dir_ / "missing" / "curve").string(), KyChartSaveVector), "");
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink.boxes[0].Text).find("curve.svg"), std::string::npos);
  // The sink is a local variable, so it is unhooked before it goes out of scope; otherwise the
  // program would keep a dangling pointer.
  SetKyMessageSink(nullptr);
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

// The shell of a main window that keeps its event windows.
class TWindowsShell : public ICaseEventShell {
 public:
  TWindowsShell() : windows(nullptr, [] { return 60.0; }) {}
  // Lookup and opening go to the same TEventWindows, so a window opened for one event is found
  // when the next event asks for it.
  ICaseEventWindow* FindEventWindow(std::string_view name, std::u16string_view file) override {
    return windows.Find(name, file);
  }
  bool OpenStripChart(TPowerSystem& ps, const TStripChartSetup& setup, int slot, const std::string& lookup,
                      const std::u16string& text, const std::u16string& caption, const TFormEvent& event,
                      TEventPlacement& placed) override {
    return windows.Open(ps, setup, slot, lookup, text, caption, event, placed);
  }
  TEventWindows windows;
};

TEST_F(GraphWindowsTest, TheSecondOpenOfAnAreaChartBringsTheFirstForward) {
  TWindowsShell shell;
  bool finished = false;
  // The first pass opens the chart for area 1. The second differs by blanks around the number and
  // must still match it, so one window is left rather than two.
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TFormEvent> event(NewChartCommandEvent("LOADGEN", 1));
    if (i == 1) event->Text = u" 1 ";  // as a script may write it
    ASSERT_TRUE(ExecuteCaseEvent(*event, ps_, shell, finished));
  }
  ASSERT_EQ(shell.windows.Windows().size(), 1U);
  TKyStripChartWin* window = shell.windows.Windows()[0];
  // One update adds one point to the data line and one to the generation line.
  shell.windows.UpdateAll(ps_, 100, false);
  EXPECT_EQ(window->Chart().DataLine().size(), 1U);
  EXPECT_EQ(window->Chart().GenerationLine().size(), 1U);
  // Deleting a window must take it off the list as well, or the list would keep a pointer to a
  // destroyed window.
  delete window;
  EXPECT_TRUE(shell.windows.Windows().empty());
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

TEST_F(GraphWindowsTest, TheAreaWindowEventAsksForTheProgramsAreaDialog) {
  std::vector<TKyCaseDialogRequest> asked;
  // The hooks are shared by the whole program, so the old one is kept and put back before the
  // first ASSERT, which could leave the test early. The replacement refers to the local vector
  // asked and must not outlive it.
  const auto previous = KyCaseGridHooks().ShowDialog;
  KyCaseGridHooks().ShowDialog = nullptr;
  EXPECT_FALSE(TEventWindows::OpenAreaDialog(ps_, 1));  // no dialogs installed
  KyCaseGridHooks().ShowDialog = [&asked](const TKyCaseDialogRequest& request) {
    asked.push_back(request);
    return KyResultOK;
  };
  EXPECT_TRUE(TEventWindows::OpenAreaDialog(ps_, 1, "AREAINFO_case_1", 30, 40));
  // Area 4 is turned down before the hook is reached, so asked still holds the one request from
  // the line above.
  EXPECT_FALSE(TEventWindows::OpenAreaDialog(ps_, 4));
  KyCaseGridHooks().ShowDialog = previous;
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked[0].Dialog, "Area Dialog");
  // This compares addresses: the request must carry the case's own area, not a copy.
  EXPECT_EQ(asked[0].Record, static_cast<TKyObject*>(ps_.GetArea(1)));
  EXPECT_FALSE(asked[0].Modal);
  EXPECT_EQ(asked[0].WindowName, "AREAINFO_case_1");
  EXPECT_FLOAT_EQ(asked[0].LeftPercent, 30);
  EXPECT_FLOAT_EQ(asked[0].TopPercent, 40);
}

}  // namespace
}  // namespace ky
