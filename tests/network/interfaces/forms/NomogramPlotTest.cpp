#include "network/interfaces/forms/NomogramPlot.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "foundation/ColorHelpers.h"
#include "network/interfaces/forms/DEStringGridNomogram.h"
#include "network/interfaces/forms/NomogramPlotForm.h"
#include "network/interfaces/forms/VCLabel.h"
#include "support/TestCaptions.h"

namespace ky {
namespace nomogram_plot_test {

using Points = std::vector<TPlotPoint>;

// The example breakpoints of a nomogram in display units.
const Points kExample{{0, 40}, {30, 20}, {40, 0}, {-10, -30}, {-20, 10}};

void ExpectPoints(const Points& actual, const Points& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].X, expected[i].X, 1e-9) << "vertex " << i;
    EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-9) << "vertex " << i;
  }
}

Points Appended(Points points, const Points& more) {
  points.insert(points.end(), more.begin(), more.end());
  return points;
}

TEST(NomogramPlotGeometryTest, ValuesOutsideTheRangeWidenItToWholeTens) {
  struct Row {
    double Value;
    double Min;
    double Max;
  };
  for (const Row& r : {Row{120, -50, 130}, Row{-50, -50, 50}, Row{50, -50, 50},
                       Row{-57, -60, 50}, Row{55, -50, 60}, Row{50.2, -50, 60},
                       Row{-50.4, -60, 50}}) {
    double min = -50;
    double max = 50;
    WidenAxisRange(r.Value, min, max);
    EXPECT_EQ(min, r.Min) << r.Value;
    EXPECT_EQ(max, r.Max) << r.Value;
  }
}

TEST(NomogramPlotGeometryTest, AnOpenBoundaryClosesThroughTheFrame) {
  struct Row {
    const char* Name;
    Points Breakpoints;
    Points Expected;
  };
  const Row rows[] = {
      {"top edge to the first segment's line", kExample,
       Appended(kExample, {{-30, 50}, {-15, 50}})},
      {"closed boundary unchanged", Appended(kExample, {{0, 40}}),
       Appended(kExample, {{0, 40}})},
      {"round three corners", {{-20, 40}, {20, 40}, {40, 0}},
       {{-20, 40}, {20, 40}, {40, 0}, {50, -20}, {50, -50}, {-50, -50}, {-50, 40}}},
      {"an edge met at its end corner goes on along the next edge",
       {{-10, 20}, {0, 0}, {25, -25}},
       {{-10, 20}, {0, 0}, {25, -25}, {50, -50}, {25, -50}}},
      {"one breakpoint", {{5, 5}}, {{5, 5}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    ExpectPoints(BoundaryVertices(r.Breakpoints, TPlotFrame{}), r.Expected);
  }
}

TEST(NomogramPlotGeometryTest, SegmentsStretchAcrossTheFrame) {
  struct Row {
    TPlotPoint A;
    TPlotPoint B;
    bool Crosses;
    TPlotPoint From;
    TPlotPoint To;
  };
  const Row rows[] = {
      {{0, 40}, {30, 20}, true, {-15, 50}, {50, 40 - 100.0 / 3}},
      {{10, 5}, {10, 0}, true, {10, 50}, {10, -50}},
      {{60, 0}, {60, 10}, false, {}, {}},
      {{40, 60}, {60, 40}, false, {}, {}},  // touches the top right corner only
  };
  for (const Row& r : rows) {
    const auto across = LineAcrossFrame(r.A, r.B, TPlotFrame{});
    ASSERT_EQ(across.has_value(), r.Crosses) << r.A.X << "," << r.A.Y;
    if (across) ExpectPoints({across->first, across->second}, {r.From, r.To});
  }
}

// ---- The plot ----

void AddPoints(TNomogramPlot& plot, const Points& points) {
  for (const TPlotPoint& p : points) plot.AddPoint(p.X, p.Y);
}

TEST(NomogramPlotTest, RefreshBuildsAxesBoundarySegmentsAndGuideLines) {
  struct Row {
    const char* Name;
    Points Breakpoints;
    bool WithPoint;
    TPlotPoint Point;
    TPlotFrame Frame;
    std::size_t Segments;
  };
  const Row rows[] = {
      {"nothing", {}, false, {}, {-50, 50, -50, 50}, 0},
      {"only an operating point", {}, true, {-57, 10}, {-60, 50, -50, 50}, 0},
      {"a breakpoint at A = 120", {{0, 0}, {120, -50}}, false, {}, {-50, 130, -50, 50}, 1},
      {"the example", kExample, true, {10, 20}, {-50, 50, -50, 50}, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TNomogramPlot plot(nullptr, false);
    AddPoints(plot, r.Breakpoints);
    if (r.WithPoint) plot.SetOperatingPoint(r.Point.X, r.Point.Y);
    plot.RefreshPlot();
    EXPECT_EQ(plot.Frame().XMin, r.Frame.XMin);
    EXPECT_EQ(plot.Frame().XMax, r.Frame.XMax);
    EXPECT_EQ(plot.Frame().YMin, r.Frame.YMin);
    EXPECT_EQ(plot.Frame().YMax, r.Frame.YMax);
    EXPECT_EQ(plot.Boundary().has_value(), !r.Breakpoints.empty());
    if (plot.Boundary()) {
      EXPECT_EQ(plot.Boundary()->Color, KyNomogramBoundaryColor);
      EXPECT_EQ(plot.Boundary()->FillColor, KyNomogramBoundaryColor);
    }
    ASSERT_EQ(plot.SegmentLines().size(), r.Segments);
    for (const TNomogramPlotLine& line : plot.SegmentLines()) {
      EXPECT_EQ(line.Thickness, 3);
      EXPECT_EQ(line.FillColor, -1);
    }
    ASSERT_EQ(plot.GuideLines().size(), r.WithPoint ? 2u : 0u);
    if (r.WithPoint) {
      ExpectPoints(plot.GuideLines()[0].Points, {{0, r.Point.Y}, r.Point});
      ExpectPoints(plot.GuideLines()[1].Points, {{r.Point.X, 0}, r.Point});
      for (const TNomogramPlotLine& line : plot.GuideLines()) {
        EXPECT_TRUE(line.Dotted);
        EXPECT_EQ(line.Color, KyNomogramPointColor);
      }
    }
    EXPECT_EQ(plot.Title(), "BMC::KYS_BMC_NomogramLimitingBoundary");
  }
}

TEST(NomogramPlotTest, ColoursAndThePaletteOfTheSegments) {
  const auto c = [](int i) { return static_cast<int>(ColorByIndex(i)); };
  struct Row {
    const char* Name;
    int Boundary;
    int Point;
    int ExpectedBoundary;
    int ExpectedPoint;
    std::vector<int> SegmentColors;
  };
  const Row rows[] = {
      {"point colour -1 keeps it", 0x00FF00, -1, 0x00FF00, KyNomogramPointColor, {}},
      {"boundary colour -1 keeps it", -1, 0x123456, KyNomogramBoundaryColor, 0x123456, {}},
      // Palette colour 3 is the operating point's.
      {"default colours", -1, -1, KyNomogramBoundaryColor, KyNomogramPointColor,
       {c(0), c(1), c(2), c(4)}},
      {"the boundary's palette colour is skipped", c(0), -1, c(0), KyNomogramPointColor,
       {c(1), c(2), c(4), c(5)}},
      {"the point's palette colour is skipped", -1, c(1), KyNomogramBoundaryColor, c(1),
       {c(0), c(2), c(3), c(4)}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TNomogramPlot plot(nullptr, false);
    AddPoints(plot, kExample);
    plot.SetColors(r.Boundary, r.Point);
    plot.RefreshPlot();
    EXPECT_EQ(plot.BoundaryColor(), r.ExpectedBoundary);
    EXPECT_EQ(plot.PointColor(), r.ExpectedPoint);
    if (r.SegmentColors.empty()) continue;
    ASSERT_EQ(plot.SegmentLines().size(), r.SegmentColors.size());
    for (std::size_t i = 0; i < r.SegmentColors.size(); ++i)
      EXPECT_EQ(plot.SegmentLines()[i].Color, r.SegmentColors[i]) << "segment " << i;
  }
}

TEST(NomogramPlotTest, AxisTitlesOnlyWhenAsked) {
  test::TProgramCaptions captions;
  TNomogramPlot titled(nullptr, true);
  TNomogramPlot plain(nullptr, false);
  titled.RefreshPlot();
  plain.RefreshPlot();
  EXPECT_EQ(titled.Title(), "Nomogram Limiting Boundary");
  EXPECT_EQ(titled.XAxisTitle(), "Interface A [MW]");
  EXPECT_EQ(titled.YAxisTitle(), "Interface B [MW]");
  EXPECT_EQ(titled.XMargin(), 15);
  EXPECT_EQ(titled.YMargin(), 15);
  EXPECT_EQ(plain.XAxisTitle(), "");
  EXPECT_EQ(plain.YAxisTitle(), "");
  EXPECT_EQ(plain.XMargin(), 8);
  EXPECT_EQ(plain.YMargin(), 5);
}

TEST(NomogramPlotTest, PaintsTheRegionAndTheOperatingPoint) {
  TNomogramPlot plot(nullptr, false);
  plot.resize(400, 400);
  AddPoints(plot, Appended(kExample, {{0, 40}}));
  plot.SetOperatingPoint(-40, -40);
  plot.RefreshPlot();
  const QImage image = plot.grab().toImage();
  const QPointF inside = plot.ToPixel({10, 5});
  const QPointF point = plot.ToPixel({-40, -40});
  const QPointF outside = plot.ToPixel({45, 45});
  EXPECT_EQ(image.pixelColor(inside.toPoint()), BgrToQColor(KyNomogramBoundaryColor));
  EXPECT_EQ(image.pixelColor(point.toPoint()), BgrToQColor(KyNomogramPointColor));
  EXPECT_EQ(image.pixelColor(outside.toPoint()), QColor(Qt::white));
}

// ---- The window ----

TEST(NomogramPlotFormTest, TheWindowShowsCaptionsLegendAndTheNomogramExample) {
  test::TProgramCaptions captions;
  TfrmNomogramPlot form;
  EXPECT_EQ(form.windowTitle(), QString("Nomogram Plot"));
  EXPECT_EQ(form.TitlePanel()->text(), QString("Nomogram Limiting Boundary"));
  EXPECT_EQ(form.XAxisCaptionPanel()->text(), QString("Interface A"));
  EXPECT_EQ(form.YAxisCaptionPanel()->text(), QString());
  EXPECT_EQ(form.VerticalLabel()->text(), QString("Interface B"));
  EXPECT_EQ(form.VerticalLabel()->parentWidget(), form.YAxisCaptionPanel());
  EXPECT_EQ(form.RegionLabel()->text(), QString("Example Operating Region"));
  EXPECT_EQ(form.PointLabel()->text(), QString("Operating Point"));
  EXPECT_GT(form.VerticalLabel()->sizeHint().height(), form.VerticalLabel()->sizeHint().width());

  form.SetAxisCaptions(NomogramAxisTitle(false), NomogramAxisTitle(true));
  EXPECT_EQ(form.XAxisCaptionPanel()->text(), QString("Interface A [MW]"));
  EXPECT_EQ(form.VerticalLabel()->text(), QString("Interface B [MW]"));

  TNomogram::ShowExample(&form);
  const TNomogramPlot& plot = *form.Plot();
  EXPECT_EQ(plot.AValues().size(), 5u);
  EXPECT_EQ(plot.BoundaryColor(), KyNomogramExampleBoundaryColor);
  EXPECT_EQ(plot.PointColor(), KyNomogramExamplePointColor);
  ASSERT_NE(plot.OperatingPoint(), nullptr);
  EXPECT_NEAR(plot.OperatingPoint()->A, 10, 1e-9);
  EXPECT_NEAR(plot.OperatingPoint()->B, 20, 1e-9);
  ASSERT_TRUE(plot.Boundary().has_value());
  ExpectPoints(plot.Boundary()->Points, Appended(kExample, {{-30, 50}, {-15, 50}}));
  EXPECT_EQ(form.RegionLabel()->text(), QString("Example Operating Region"));
  EXPECT_EQ(form.PointLabel()->text(), QString("Example Operating Point"));
  EXPECT_EQ(form.RegionShape()->palette().color(QPalette::Window),
            BgrToQColor(KyNomogramExampleBoundaryColor));
  EXPECT_EQ(form.PointShape()->palette().color(QPalette::Window),
            BgrToQColor(KyNomogramExamplePointColor));
}

// ---- The breakpoint grid ----

class BreakpointGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid_.SetColCount(2);
    Fill({{"0", "40"}, {"30", "20"}, {"40", "0"}});
    grid_.SetValidator([this](bool) {
      ++checks_;
      return grid_.ValidateBreakPoints().Valid;
    });
  }
  void Fill(const std::vector<std::pair<std::string, std::string>>& rows) {
    grid_.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      grid_.ChangeGrid([&](TDEGridData& d) { d.SetCell(0, static_cast<int>(i) + 1, rows[i].first); });
      grid_.ChangeGrid([&](TDEGridData& d) { d.SetCell(1, static_cast<int>(i) + 1, rows[i].second); });
    }
  }

  TDEStringGridNomogram grid_;
  int checks_ = 0;
};

TEST_F(BreakpointGridTest, InsertAndAppendOnlyOnAnAcceptedGrid) {
  struct Row {
    const char* Name;
    bool Append;
    std::string BadCell;
    int Rows;
    bool Pending;
  };
  const Row rows[] = {
      {"insert, valid", false, "", 5, false},
      {"insert, non-numeric", false, "x", 4, true},
      {"append, valid", true, "", 5, false},
      {"append, non-numeric", true, "x", 4, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    SetUp();
    checks_ = 0;
    if (!r.BadCell.empty()) grid_.ChangeGrid([&](TDEGridData& d) { d.SetCell(0, 2, r.BadCell); });
    grid_.SetRow(3);
    if (r.Append)
      grid_.NextRowOrAppend();
    else
      grid_.InsertPoint();
    EXPECT_EQ(checks_, 1);
    EXPECT_EQ(grid_.RowCount(), r.Rows);
    EXPECT_EQ(grid_.EditPending(), r.Pending);
  }
}

TEST_F(BreakpointGridTest, DeletingARowChecksWhenAsked) {
  for (bool validate : {true, false}) {
    SetUp();
    checks_ = 0;
    grid_.ValidateOnSelection = validate;
    grid_.SetRow(2);
    grid_.DeletePoint();
    EXPECT_EQ(grid_.RowCount(), 3);
    EXPECT_EQ(checks_, validate ? 1 : 0);
    EXPECT_TRUE(grid_.EditPending());
  }
}

TEST_F(BreakpointGridTest, LeavingAnEditedCellAsksTheOwner) {
  EXPECT_FALSE(grid_.EditPending());
  EXPECT_TRUE(grid_.ValidateOnSelection);
  grid_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));

  // Typing into a cell and pressing Enter: the edit is pending, the owner accepts, the
  // grid moves down.
  grid_.SetRow(1);
  grid_.SetCol(1);
  grid_.edit(grid_.currentIndex());
  auto* editor = grid_.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("45");
  QTest::keyClick(editor, Qt::Key_Return);  // handled once control returns to the event loop
  QCoreApplication::processEvents();
  EXPECT_EQ(grid_.Cells(1, 1), "45");
  EXPECT_EQ(checks_, 1);
  EXPECT_FALSE(grid_.EditPending());
  EXPECT_EQ(grid_.Row(), 2);

  struct Row {
    const char* Name;
    std::string Cell;  // column A of row 2
    int Target;        // the row selected
    int Checks;
    int Row;
    bool Pending;
  };
  const Row rows[] = {
      {"accepted", "30", 3, 1, 3, false},
      {"refused: the offending cell is selected", "x", 3, 1, 2, true},
      {"a row with a blank cell is not checked", "30", 4, 0, 4, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    Fill({{"0", "40"}, {r.Cell, "20"}, {"40", "0"}, {"", ""}});
    grid_.SetRow(1);
    checks_ = 0;
    grid_.edit(grid_.currentIndex());
    ASSERT_NE(grid_.findChild<QLineEdit*>(), nullptr);
    grid_.setCurrentIndex(grid_.model()->index(r.Target - 1, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(checks_, r.Checks);
    EXPECT_EQ(grid_.Row(), r.Row);
    EXPECT_EQ(grid_.EditPending(), r.Pending);
  }
}

}  // namespace nomogram_plot_test
}  // namespace ky
