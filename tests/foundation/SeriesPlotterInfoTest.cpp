/*
 * Follows plot data from single points through series, chart lines and text export, then checks
 * who frees what and how axes are labelled. Points go into a TKyPlotSeries, a TKySeriesPlotterInfo
 * owns the series and builds chart lines or a file from them, and a list can own several infos. A
 * window and its info point at each other, so whichever goes first has to detach itself before the
 * other is freed. Tests that depend on number separators install their own format settings rather
 * than rely on the machine's.
 */
#include "support/TestTempPath.h"
#include "foundation/SeriesPlotterInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/LocaleSettings.h"

namespace ky {
namespace series_plotter_info_test {

// Reads the points by index, in the order they are stored rather than added, so that a wrapped
// ring is visible to the tests.
std::vector<float> Xs(const TKyPlotSeries& s) {
  std::vector<float> v;
  for (int i = 0; i < s.Count(); ++i) v.push_back(s.PointAt(i)->X);
  return v;
}

// Here held lists the X values in storage order, and ringIndex is the slot of the newest point
// once an old one has been overwritten, -1 until then.
struct RingCase {
  const char* name;
  int maxPoints;
  std::vector<float> added;
  std::vector<float> held;
  int ringIndex;
  float last;
};

TEST(SeriesPlotterInfoTest, LimitedSeriesIsARing) {
  // In "wrapped once" the limit is 3: point 4 overwrites slot 0 and point 5 slot 1, which leaves
  // 4, 5, 3 with the ring index at 1. Merely reaching the limit does not start the ring.
  const RingCase cases[] = {
      {"unlimited", 0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, -1, 5},
      {"negative is unlimited", -2, {1, 2, 3}, {1, 2, 3}, -1, 3},
      {"not yet full", 3, {1, 2}, {1, 2}, -1, 2},
      {"just full", 3, {1, 2, 3}, {1, 2, 3}, -1, 3},
      {"wrapped once", 3, {1, 2, 3, 4, 5}, {4, 5, 3}, 1, 5},
      {"wrapped around", 3, {1, 2, 3, 4, 5, 6, 7}, {7, 5, 6}, 0, 7},
      {"one point", 1, {1, 2, 3}, {3}, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TKyPlotSeries s("S", "x", "y", c.maxPoints);
    for (float x : c.added) s.AddPoint(false, false, x, 0);
    EXPECT_EQ(Xs(s), c.held);
    EXPECT_EQ(s.RingIndex(), c.ringIndex);
    ASSERT_NE(s.LastPoint(), nullptr);
    EXPECT_EQ(s.LastPoint()->X, c.last);
  }
}

// The first flag skips a point whose X equals that of the newest point, the second does the same
// for Y. Newest is not the same as last stored: once 3 has overwritten slot 0, the last slot still
// holds 2.
TEST(SeriesPlotterInfoTest, SkipSameComparesWithTheNewestPoint) {
  TKyPlotSeries s("S", "x", "y", 2);
  EXPECT_EQ(s.LastPoint(), nullptr);
  EXPECT_EQ(s.LastIndex(), -1);
  s.AddPoint(true, false, 1, 10);
  s.AddPoint(true, false, 1, 20);  // same X: ignored although Y differs
  s.AddPoint(false, true, 2, 10);  // same Y: ignored
  s.AddPoint(true, true, 2, 20);
  s.AddPoint(false, false, 3, 30);  // into the ring at index 0
  s.AddPoint(true, false, 3, 40);   // the newest (ring) point has X 3: ignored
  EXPECT_EQ(Xs(s), (std::vector<float>{3, 2}));
  EXPECT_EQ(s.LastPoint()->Y, 30);
  EXPECT_EQ(s.PointAt(2), nullptr);
  EXPECT_EQ(s.PointAt(-1), nullptr);
}

// Index 15 still has its own colour, black; from 16 on the index is taken modulo 15, so 16 gives
// colour 1 and 30 gives colour 0. Negative indexes use colour 0.
TEST(SeriesPlotterInfoTest, PaletteWrapsModuloFifteenAfterSixteen) {
  EXPECT_EQ(SeriesPaletteColor(0), 0xFF0000u);  // blue, as 0x00BBGGRR
  EXPECT_EQ(SeriesPaletteColor(1), 0x0000FFu);  // red
  EXPECT_EQ(SeriesPaletteColor(15), 0x000000u);
  EXPECT_EQ(SeriesPaletteColor(16), SeriesPaletteColor(1));
  EXPECT_EQ(SeriesPaletteColor(30), SeriesPaletteColor(0));
  EXPECT_EQ(SeriesPaletteColor(-4), SeriesPaletteColor(0));
}

TEST(SeriesPlotterInfoTest, ChartLinesFollowTheSeries) {
  // With no owner list given, the info can live on the stack; an info in a list is freed by that
  // list.
  TKySeriesPlotterInfo info("Plot", false, -1, nullptr, "Y", "X");
  info.AddSeries(std::make_unique<TKyPlotSeries>("A", "x", "y", 0))->AddPoint(false, false, 1, 2);
  info.AddSeries(std::make_unique<TKyPlotSeries>("B", "x", "y", 0))->AddPoint(false, false, 3, 4);
  info.AddSeries(std::make_unique<TKyPlotSeries>("C", "x", "y", 0));
  info.CreateChartSeriesAll();
  // Gives the third series a second line, so there are four lines for three series and the last
  // line has no series at its own position.
  info.CreateLineChartSeries(*info.SeriesAt(2));
  ASSERT_EQ(info.ChartSeries().size(), 4u);
  EXPECT_EQ(info.ChartSeries()[1].Title, "B");
  EXPECT_EQ(info.ChartSeries()[1].Color, SeriesPaletteColor(1));
  EXPECT_EQ(info.ChartSeries()[3].Kind, TKyChartLine::TKind::Line);
  EXPECT_FALSE(info.ChartSeries()[3].Color.has_value());

  // A fill appends to the lines instead of replacing their points. Series A holds one point, so
  // two fills leave two, each coloured by the mode of its call.
  info.FillChartSeries(0);
  info.FillChartSeries(1);
  info.FillChartSeries(7);  // adds nothing
  const auto& a = info.ChartSeries()[0].Points;
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].Color, TKyColor{0});  // mode 0: black
  EXPECT_FALSE(a[1].Color.has_value()); // mode 1: the line's colour
  EXPECT_EQ(info.ChartSeries()[1].Points[0].X, 3);
  EXPECT_TRUE(info.ChartSeries()[3].Points.empty());  // no fourth series
}

// Names are matched with case, so "a" is passed over. The two "A" series differ only in their
// point limit, 0 and 5, which tells which one was taken. The caller receives ownership and the
// later series move up.
TEST(SeriesPlotterInfoTest, RemoveSeriesByNameHandsOverTheFirstMatch) {
  TKySeriesPlotterInfo info("Plot", false, -1, nullptr, "Y", "X");
  info.AddSeries(std::make_unique<TKyPlotSeries>("a", "x", "y", 0));
  info.AddSeries(std::make_unique<TKyPlotSeries>("A", "x", "y", 0));
  info.AddSeries(std::make_unique<TKyPlotSeries>("A", "x", "y", 5));
  EXPECT_EQ(info.RemoveSeriesByName("b"), nullptr);
  auto taken = info.RemoveSeriesByName("A");
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->MaxPoints(), 0);
  EXPECT_EQ(info.SeriesCount(), 2);
  EXPECT_EQ(info.SeriesAt(1)->MaxPoints(), 5);
  EXPECT_EQ(info.SeriesAt(2), nullptr);
}

// Binary mode keeps the carriage returns, so the comparison covers the line ends too.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SeriesPlotterInfoTest, TextExportUsesDotsAndThirtyColumns) {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  TScopedFormatSettings scoped(fs);  // the file ignores the locale
  TKySeriesPlotterInfo info("Plot", false, -1, nullptr, "Volts", "Power");
  TKyPlotSeries* s = info.AddSeries(std::make_unique<TKyPlotSeries>("S", "x", "y", 2));
  s->AddPoint(false, false, 1.5f, -2);
  s->AddPoint(false, false, 12345.25f, 0);
  s->AddPoint(false, false, 7, 8);  // replaces the first point: written in the order held
  info.AddSeries(std::make_unique<TKyPlotSeries>("Empty", "x", "y", 0));

  const auto path = ky::test::UniqueTempPath("ky_series_plotter_test.txt");
  std::string error;
  ASSERT_TRUE(info.SaveToTextFile(path.string(), error)) << error;
  // Pads to a 30-character column. The text must not be longer than that, because the subtraction
  // is unsigned.
  auto col = [](const std::string& t) { return t + std::string(30 - t.size(), ' '); };
  // The X heading comes first although the constructor takes the Y title before it. A series
  // without points still writes its name and headings, and a blank line closes each series.
  const std::string expected = "S\r\n" + col("Power") + col("Volts") + "\r\n" +
                               col("7.0000") + col("8.0000") + "\r\n" +
                               col("12345.2500") + col("0.0000") + "\r\n" + "\r\n" +
                               "Empty\r\n" + col("Power") + col("Volts") + "\r\n" + "\r\n";
  EXPECT_EQ(ReadFile(path), expected);
  std::filesystem::remove(path);
}

TEST(SeriesPlotterInfoTest, TextExportReportsAFileThatCannotBeOpened) {
  TKySeriesPlotterInfo info("Plot", false, -1, nullptr, "Y", "X");
  std::string error;
  EXPECT_FALSE(info.SaveToTextFile("/nonexistent-dir/ky/plot.txt", error));
  EXPECT_FALSE(error.empty());
}

// A window that records how it is used; freeing it releases its info the way the
// front end's plot window does.
struct FakeWindow : IKyPlotWindow {
  FakeWindow(TKySeriesPlotterInfo* i, std::vector<std::string>* l) : info(i), log(l) {}
  TKySeriesPlotterInfo* info;
  std::vector<std::string>* log;
  void AttachSeries() override { log->push_back("attach"); }
  void ShowPlotWindow() override { log->push_back("show"); }
  // Called when the info is being freed. The window deletes itself here, so it has to be created
  // with new and must not be used afterwards.
  void FreeWindowOfInfo() override {
    log->push_back("freed by info");
    info = nullptr;
    delete this;
  }
  void CloseByUser() {  // the user closes the window first
    if (info) {
      // The order matters: detaching the window first keeps the dying info from freeing it a
      // second time, and leaving the list keeps the list from freeing the info again.
      info->SetPlotForm(nullptr);
      if (info->OwnerList()) info->OwnerList()->Remove(info);
      delete info;
    }
    delete this;
  }
};

TEST(SeriesPlotterInfoTest, ListWindowAndInfoFreeEachOtherOnce) {
  std::vector<std::string> log;
  {
    TKySeriesPlotterInfoList list;
    // Passing the list to the constructor registers the info, so no separate call adds it.
    auto* first = new TKySeriesPlotterInfo("One", false, -1, &list, "Y", "X");
    auto* second = new TKySeriesPlotterInfo("Two", false, -1, &list, "Y", "X");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1), second);
    EXPECT_EQ(list.Items(2), nullptr);
    EXPECT_EQ(first->OwnerList(), &list);

    auto* w1 = new FakeWindow(first, &log);
    first->SetPlotForm(w1);
    first->ShowPlot(0, true);
    EXPECT_EQ(log, (std::vector<std::string>{"attach", "show"}));
    w1->CloseByUser();  // frees the info and takes it out of the list
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), second);

    // Nothing else keeps this window's address; it is freed only through the chain from list to
    // info to window. The log is declared outside the block because the window still writes to it
    // then.
    second->SetPlotForm(new FakeWindow(second, &log));
  }  // the list frees the second info, which frees its window
  EXPECT_EQ(log.back(), "freed by info");

  // An info kept by someone else after its list is gone has no dangling owner.
  TKySeriesPlotterInfo* survivor = nullptr;
  {
    TKySeriesPlotterInfoList list;
    survivor = new TKySeriesPlotterInfo("Kept", false, -1, &list, "Y", "X");
    // Removal hands the info back without freeing it, so it outlives the list and the test has to
    // delete it. A second removal finds nothing and returns false.
    EXPECT_TRUE(list.Remove(survivor));
    EXPECT_FALSE(list.Remove(survivor));
  }
  EXPECT_EQ(survivor->OwnerList(), nullptr);
  delete survivor;
}

struct AxisCase {
  char decimal, thousand;
  double value;
  const char* text;
};

TEST(SeriesPlotterInfoTest, AxisLabelsUseTheProgramsLocale) {
  // Labels keep up to seven decimals without trailing zeros. Rounding comes before grouping, so
  // 999.99999999 becomes "1,000" with its separator. A thousand separator of '\0' turns grouping
  // off.
  const AxisCase cases[] = {
      {'.', ',', 0, "0"},
      {'.', ',', 1234567.5, "1,234,567.5"},
      {'.', ',', -1000, "-1,000"},
      {'.', ',', 0.123456789, "0.1234568"},
      {'.', ',', 999.99999999, "1,000"},
      {',', '.', 1234.25, "1.234,25"},
      {',', '\0', 1234.25, "1234,25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TFormatSettings fs;
    fs.DecimalSeparator = c.decimal;
    fs.ThousandSeparator = c.thousand;
    TScopedFormatSettings scoped(fs);
    EXPECT_EQ(FormatPlotAxisValue(c.value), c.text);
  }
}

// The third argument is the most ticks allowed: 0..10 with 6 gives step 2. The lists are compared
// exactly, so ticks built by adding 0.1 again and again would miss -0.2 through rounding. Reversed
// ends still give rising ticks, and an empty range gives one.
TEST(SeriesPlotterInfoTest, AxisTicksAreRoundAndInsideTheRange) {
  EXPECT_EQ(PlotAxisTicks(0, 10, 6), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(PlotAxisTicks(-0.3, 0.25, 7), (std::vector<double>{-0.3, -0.2, -0.1, 0, 0.1, 0.2}));
  EXPECT_EQ(PlotAxisTicks(5, 5, 6), (std::vector<double>{5}));
  EXPECT_EQ(PlotAxisTicks(10, 0, 3), (std::vector<double>{0, 5, 10}));
  EXPECT_LE(PlotAxisTicks(0, 1e9, 5).size(), 5u);
}

}  // namespace series_plotter_info_test
}  // namespace ky
