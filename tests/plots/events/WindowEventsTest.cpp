// Window events on the nine-bus case: strip charts opened once per area and placed by the
// event, refused area texts and oneline files, and the strip charts' sampling with the
// simulation clock given by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "plots/NineBusCase.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Area.h"
#include "plots/events/CaseEventShell.h"
#include "plots/events/CaseEvents.h"
#include "plots/events/StripCharts.h"
#include "plots/events/WindowEvents.h"
#include "support/TestTempPath.h"

namespace ky {
namespace window_events_test {

// Counts the calls of ShowWindow, so a test can tell an existing window brought forward from a new
// one, whose count is still 0.
class TFakeWindow : public ICaseEventWindow {
 public:
  void ShowWindow() override { ++shown; }
  int shown = 0;
};

// Keeps the windows it opens by lookup name; places them as the event says, moved by a
// little, as a window manager might.
class TWindowShell : public ICaseEventShell {
 public:
  // Both halves of the key must match exactly. OpenStripChart stores the text through
  // UpperWindowText, so a lookup finds the window only if the caller passes the text in that same
  // form. The map keeps ownership of the window returned.
  ICaseEventWindow* FindEventWindow(std::string_view name, std::u16string_view file) override {
    for (auto& [key, window] : windows)
      if (key.first == name && key.second == file) return window.get();
    return nullptr;
  }
  bool OpenStripChart(TPowerSystem&, const TStripChartSetup& setup, int areaSlot, const std::string& lookupName,
                      const std::u16string& text, const std::u16string& caption, const TFormEvent& event,
                      TEventPlacement& placed) override {
    lastSetup = setup;
    lastSlot = areaSlot;
    lastLookup = lookupName;
    lastCaption = caption;
    // Opening the same name and text again replaces the window and destroys the earlier one, so
    // the map's size stays the same. The new window's count of 0 gives such a replacement away.
    windows[{event.FormName, UpperWindowText(text)}] = std::make_unique<TFakeWindow>();
    // The half percent added to the width makes the reported placement differ from the requested
    // one: a width of 40 comes back as 40.5. With KeepPlacement set, the setup's percentages are
    // reported and the event's are ignored.
    placed = event.KeepPlacement
                 ? TEventPlacement{float(setup.LeftPercent), float(setup.TopPercent), float(setup.WidthPercent),
                                   float(setup.HeightPercent)}
                 : TEventPlacement{event.LeftPercent, event.TopPercent, event.WidthPercent + 0.5F,
                                   event.HeightPercent};
    return true;
  }
  // Accepts whatever file it is given, so a refusal seen in a test was decided before the shell
  // was called.
  bool OpenOnelineFile(const std::string& file, TFormEvent&) override {
    openedOnelines.push_back(file);
    return true;
  }

  std::map<std::pair<std::string, std::u16string>, std::unique_ptr<TFakeWindow>> windows;
  TStripChartSetup lastSetup;
  int lastSlot = -1;
  std::string lastLookup;
  std::u16string lastCaption;
  std::vector<std::string> openedOnelines;
};

class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running on a case that was not read.
    ASSERT_TRUE(test::ReadNineBusCase(ps_));
    ps_.SetCaseFileName("/cases/nine.kyc");
  }

  // Runs one event through ExecuteCaseEvent the way a script would. The event is local to this
  // call, so its four percentages are copied to last_ afterwards, also when the event fails; that
  // is how tests see a placement written back into it.
  bool Open(std::string_view name, std::u16string_view text, float left = 0, float top = 0, float width = 0,
            float height = 0, bool keep = false) {
    TFormZoomPanEvent event(CaseEventKind("WINDOW"), CaseEventAction("OPEN"), 0, name, left, top, width, height,
                            keep, text, nullptr, false);
    const bool done = ExecuteCaseEvent(event, ps_, shell_, finished_);
    last_ = {event.LeftPercent, event.TopPercent, event.WidthPercent, event.HeightPercent};
    return done;
  }

  TOPFSystem ps_{"Nine"};
  TWindowShell shell_;
  bool finished_ = false;
  TEventPlacement last_;
};

TEST_F(WindowEventsTest, ASecondOpenOfAnAreaChartShowsTheFirst) {
  // The blank before the number does not matter: the text still leads to slot 1 and to a lookup
  // name ending in 1.
  ASSERT_TRUE(Open("ACE", u" 1"));
  ASSERT_EQ(shell_.windows.size(), 1U);
  EXPECT_EQ(shell_.lastSlot, 1);
  EXPECT_EQ(shell_.lastLookup, "ACE_nine_1");
  EXPECT_EQ(shell_.lastSetup.YTitle, u"Area Control Error (MW)");
  // Compares just the last 24 characters, the length of the expected ending, so the front of the
  // caption is left open. A caption shorter than that would make the start position wrap around
  // and substr throw.
  EXPECT_EQ(shell_.lastCaption.substr(shell_.lastCaption.size() - 24), u"ACE (Area Control Error)");
  ASSERT_TRUE(Open("ACE", u" 1"));
  EXPECT_EQ(shell_.windows.size(), 1U);
  // The shell does not call ShowWindow when it opens a chart, so the single call comes from the
  // second open.
  EXPECT_EQ(shell_.windows.begin()->second->shown, 1);
  EXPECT_TRUE(finished_);
}

TEST_F(WindowEventsTest, AreaWindowsForTextsThatNameNoAreaOpenNothingAndFail) {
  // One text that is no number, one number without an area in this case, and no text.
  for (const char16_t* text : {u"abc", u"7", u""}) {
    EXPECT_FALSE(Open("LOSS", text)) << WideToUTF8(text);
    EXPECT_TRUE(finished_);
  }
  EXPECT_TRUE(shell_.windows.empty());
  EXPECT_FALSE(Open("NOSUCHWINDOW", u"1"));
  EXPECT_TRUE(Open("AREA", u"1"));  // accepted, does nothing
  EXPECT_TRUE(shell_.windows.empty());
}

TEST_F(WindowEventsTest, AScriptOpenPlacesTheChartAndRecordsWhereItWent) {
  // This chart opens with an empty text, where the LOSS window above needs one that names an area.
  ASSERT_TRUE(Open("SYSFREQ", u"", 0, 0, 40, 30));
  EXPECT_EQ(shell_.lastCaption, u"");  // the frequency chart keeps its own caption
  EXPECT_DOUBLE_EQ(shell_.lastSetup.YMax, 60.2);
  EXPECT_EQ(last_.Width, 40.5F);
  EXPECT_EQ(last_.Height, 30);
  // A chart command's event keeps the chart's own placement.
  std::unique_ptr<TFormEvent> command(NewChartCommandEvent("ACE", 1));
  // Executed directly and not through Open, because the placement has to be read from this very
  // event. The values checked below are the setup's percentages, which the shell reported and
  // which were written back.
  ASSERT_TRUE(ExecuteCaseEvent(*command, ps_, shell_, finished_));
  EXPECT_EQ(command->TopPercent, 10);
  EXPECT_EQ(command->LeftPercent, 10);
  EXPECT_EQ(command->WidthPercent, 50);
}

TEST_F(WindowEventsTest, OnlyExistingOnelineFilesAreOpened) {
  namespace fs = std::filesystem;
  const fs::path folder = ky::test::UniqueTempPath("ky_window_events_test");
  fs::create_directories(folder);
  const fs::path oneline = folder / "nine.kyd";
  const fs::path other = folder / "notes.txt";
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before an open looks for it.
  std::ofstream(oneline) << "x";
  std::ofstream(other) << "x";
  // Three refusals: a file that is missing, one that exists with another extension, and a folder.
  EXPECT_FALSE(Open("ONELINE", UTF8ToWide((folder / "missing.kyd").string())));
  EXPECT_FALSE(Open("ONELINE", UTF8ToWide(other.string())));
  EXPECT_FALSE(Open("ONELINE", UTF8ToWide(folder.string())));
  EXPECT_TRUE(shell_.openedOnelines.empty());
  EXPECT_TRUE(Open("ONELINE", UTF8ToWide(oneline.string())));
  EXPECT_EQ(shell_.openedOnelines, (std::vector<std::string>{oneline.string()}));
  fs::remove_all(folder);
}

// ---- Strip charts ----

TEST_F(WindowEventsTest, AStripChartScrollsWithTheClockAndAppendsOneVertexPerUpdate) {
  TStripChart chart(TStripChartKind::ACE, ps_);
  chart.AreaIndex = 1;
  chart.UpdateDisplay(36000, false);
  EXPECT_EQ(chart.XMin, 36000);
  // XMin holds the newest time and XMax an earlier one, here 36000 - 1800 = 34200, so the axis
  // runs backwards in time and XMax is the smaller number.
  EXPECT_EQ(chart.XMax, 34200);
  ASSERT_EQ(chart.DataLine().size(), 1U);
  EXPECT_EQ(chart.DataLine()[0].first, 36000);
  chart.UpdateDisplay(36010, false);
  // A repeated clock value is not merged: the third update adds a third vertex at 36010 again.
  chart.UpdateDisplay(36010, false);
  ASSERT_EQ(chart.DataLine().size(), 3U);
  EXPECT_EQ(chart.DataLine()[2].first, 36010);
  EXPECT_EQ(chart.XMin, 36010);
  // Without an area the chart scrolls and takes nothing.
  TStripChart none(TStripChartKind::ACE, ps_);
  none.UpdateDisplay(100, false);
  EXPECT_EQ(none.XMin, 100);
  EXPECT_TRUE(none.DataLine().empty());
}

TEST_F(WindowEventsTest, TheLossChartSkipsTheRefreshOfAllDisplays) {
  TStripChart chart(TStripChartKind::Loss, ps_);
  chart.AreaIndex = 1;
  // The second argument marks a refresh of all displays. With it set the loss chart takes no
  // sample; the plain update at 20 then adds the first vertex.
  chart.UpdateDisplay(10, true);
  EXPECT_TRUE(chart.DataLine().empty());
  chart.UpdateDisplay(20, false);
  EXPECT_EQ(chart.DataLine().size(), 1U);
}

TEST_F(WindowEventsTest, ChangingTheAreaKeepsTheEarlierVertices) {
  ASSERT_NE(ps_.AddArea(nullptr, 2, 0, 0, nullptr, 0, "Two"), nullptr);
  // Bus 5 takes its load along into area 2, so the two areas give different values below: 90 for
  // area 2 and 225 for area 1.
  ps_.SetBusArea(ps_.GetBusByNumber(5), 2, true, true, "Two");
  TStripChart chart(TStripChartKind::LoadGen, ps_);
  chart.AreaIndex = 1;
  chart.UpdateDisplay(10, false);
  const double areaOne = chart.DataLine()[0].second;
  // A refused change leaves the chart on its area, so sampling can go on as before.
  EXPECT_FALSE(chart.ChangeArea(9));
  EXPECT_EQ(chart.AreaIndex, 1);
  // ChangeArea takes an area's index, not its number, hence the lookup of area 2 first.
  ASSERT_TRUE(chart.ChangeArea(ps_.FindAreaIndex(2)));
  chart.UpdateDisplay(20, false);
  ASSERT_EQ(chart.DataLine().size(), 2U);
  // The line is not cleared or recomputed on a change, so one line can hold values of several
  // areas, each as sampled at its time.
  EXPECT_EQ(chart.DataLine()[0].second, areaOne);
  EXPECT_NEAR(chart.DataLine()[1].second, 90, 1e-3);
  EXPECT_NEAR(areaOne, 225, 1e-3);
  EXPECT_EQ(chart.GenerationLine().size(), 2U);
}

TEST_F(WindowEventsTest, TheLoadChartScaleFollowsTheAreaLoad) {
  ASSERT_NE(ps_.AddArea(nullptr, 2, 0, 0, nullptr, 0, "Two"), nullptr);
  TBus* bus = ps_.GetBusByNumber(5);
  ps_.SetBusArea(bus, 2, true, true, "Two");
  bus->Loads().front()->SetPart(0, 1.5F);
  const TStripChartSetup setup = StripChartSetupFor(TStripChartKind::LoadGen, ps_, ps_.FindAreaIndex(2), 60);
  EXPECT_DOUBLE_EQ(setup.YMax, 200);
  EXPECT_EQ(setup.YIntervals, 4);
  // The last argument sets the time span: 60 gives 60 * 60 = 3600, negative because the axis runs
  // back from the newest time.
  EXPECT_EQ(setup.XMax, -3600);
  const TStripChartSetup empty = StripChartSetupFor(TStripChartKind::LoadGen, ps_, 0, 60);
  EXPECT_EQ(empty.YMax, 100);
}

TEST_F(WindowEventsTest, LinesKeepTheirNewestVerticesUpToTheCap) {
  double clock = 0;
  // The chart calls this function for its values in place of reading the case. It captures the
  // clock by reference, so the clock is declared first and outlives the chart.
  TStripChart chart(TStripChartKind::Frequency, ps_, [&clock] { return 60 + clock / 1e6; });
  // The loop runs once more than the cap, with the clock going from 1 to kMaxVertices + 1. The
  // extra vertex pushes out the one at time 1, which leaves 2 at the front.
  for (std::size_t i = 0; i <= TStripChart::kMaxVertices; ++i) chart.UpdateDisplay(clock += 1, false);
  ASSERT_EQ(chart.DataLine().size(), TStripChart::kMaxVertices);
  EXPECT_EQ(chart.DataLine().front().first, 2);
  EXPECT_EQ(chart.DataLine().back().first, clock);
}

}  // namespace window_events_test
}  // namespace ky
