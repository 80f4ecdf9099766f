// Window identification names, the lookup by name and the window events on a oneline's
// diagram document.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/simulation/SimulationEvents.h"
#include "analysis/simulation/WindowEvents.h"
#include "oneline/OnelineWindow.h"

namespace ky::window_events_test {

// Window names are composed, split and looked up, and window events are run against fake windows
// that live only in memory. DoWindowEvent gets the candidate windows, the screen and main window
// sizes and the simulated time; it picks the window the event names, acts on it and returns
// whether the event is done. Pans, zooms and views change the diagram of a oneline window, while
// placement, state and axis events go through the window interface. ShowWindowForEvent goes the
// other way and gives a new window its name and place from the event.
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

// Stores what it is told so that a test can read it back. Diagram() is null unless oneline was
// asked for, and CloseAndFree only sets a flag, so the object can still be inspected after a
// close.
class TFakeWindow : public IKyEventWindow {
 public:
  explicit TFakeWindow(std::u16string name, bool oneline = false) : name_(std::move(name)) {
    if (oneline) diagram_ = std::make_unique<TNWin>(std::array<float, 4>{0, 1, 0, 1}, nullptr);
  }
  std::u16string IdentificationName() const override { return name_; }
  void SetIdentificationName(const std::u16string& name) override { name_ = name; }
  std::optional<int> ViewKind() const override { return viewKind; }
  // With accepted left at null, a real object is turned down.
  bool AcceptsObject(const TKyObject* object) const override { return object == accepted; }
  TWindowRect Placement() const override { return rect; }
  // Position and size are applied separately, so a test can see that a move leaves the size alone
  // and a resize the corner.
  void SetPlacement(const TWindowRect& r, bool position, bool size) override {
    if (position) rect.Left = r.Left, rect.Top = r.Top;
    if (size) rect.Width = r.Width, rect.Height = r.Height;
  }
  bool IsChildOfMainWindow() const override { return child; }
  void Show() override { shown = true; }
  void CloseAndFree() override { closed = true; }
  void SetState(TEventWindowState s) override { state = s; }
  TNWin* Diagram() override { return diagram_.get(); }
  // Only "North" exists; it gives back whatever the test has put into view.
  std::optional<TEventWindowView> FindSavedView(std::u16string_view name) const override {
    if (name == u"North") return view;
    return std::nullopt;
  }
  std::optional<TEventWindowAxis> Axis(bool x) const override { return x ? xAxis : yAxis; }
  void SetAxis(bool x, const TEventWindowAxis& axis) override { (x ? xAxis : yAxis) = axis; }

  std::optional<int> viewKind;
  const TKyObject* accepted = nullptr;
  TWindowRect rect{0, 0, 100, 100};
  bool child = false, shown = false, closed = false;
  TEventWindowState state = TEventWindowState::Normal;
  TEventWindowView view;
  // Empty until a test fills them, which stands for a window without axes.
  std::optional<TEventWindowAxis> xAxis, yAxis;

 private:
  std::u16string name_;
  std::unique_ptr<TNWin> diagram_;
};

TEST(WindowNameTest, NamesAreComposedAndSplitIntoThreeParts) {
  // Spaces and the hyphen in the case name become underscores, and the blanks around the last part
  // are trimmed.
  EXPECT_EQ(ComposeWindowName(u"ONELINE", u"My case-1", u"  MAIN.PWB "), u"ONELINE_My_case_1_MAIN.PWB");
  using P = std::array<std::u16string, 3>;
  // Only the first two underscores separate; later ones belong to part 3.
  EXPECT_EQ(SplitWindowName(u"ONELINE_case9_MAIN_2.PWB"), (P{u"ONELINE", u"case9", u"MAIN_2.PWB"}));
  EXPECT_EQ(SplitWindowName(u"ONELINE"), (P{u"ONELINE", u"", u""}));
  EXPECT_EQ(SplitWindowName(u"ONELINE_case9"), (P{u"ONELINE", u"case9", u""}));
  // Part 3 is cut at 256 characters, here from 300.
  EXPECT_EQ(SplitWindowName(u"A_B_" + std::u16string(300, u'x'))[2].size(), 256u);
  // A case name of other characters leaves its rest in part 3.
  EXPECT_EQ(SplitWindowName(ComposeWindowName(u"ONELINE", u"a.b", u"MAIN"))[2], u"b_MAIN");
}

struct TLookupRow {
  const char16_t* name;
  bool allowWithoutExtension;
  int expected;  // index of the window found, -1 none
};

TEST(WindowNameTest, TheLookupTestsKindNameViewKindAndObjectInCandidateOrder) {
  // a and d share a name, so the order of the candidates decides between them; b has the extension
  // letters without a dot.
  TFakeWindow a(u"ONELINE_case9_MAIN.PWB"), b(u"ONELINE_case9_MAINPWB"), c(u"STRIPCHART_case9_MAIN.PWB"),
      d(u"ONELINE_case9_MAIN.PWB");
  const std::vector<IKyEventWindow*> all{&a, &b, &c, &d};
  // Names are trimmed and compared without regard to case, and an empty name takes the first
  // window of the kind. "MAIN" with the extension allowed finds b, since MAINPWB is 4 + 3
  // characters while MAIN.PWB is 4 + 4.
  const TLookupRow rows[] = {
      {u"MAIN.PWB", false, 0},  {u" main.pwb ", false, 0}, {u"MAIN", false, -1},
      {u"MAIN", true, 1},  // exactly three more characters; no dot is looked for
      {u"", false, 0},          {u"OTHER", true, -1},
  };
  for (const TLookupRow& row : rows) {
    IKyEventWindow* found = FindOnelineWindow(u"ONELINE", row.name, all, 0, false, row.allowWithoutExtension, nullptr);
    EXPECT_EQ(found, row.expected < 0 ? nullptr : all[static_cast<std::size_t>(row.expected)]);
  }
  EXPECT_EQ(FindOnelineWindow(u"STRIPCHART", u"MAIN.PWB", all, 0, false, false, nullptr), &c);
  // Unlike the name, the kind must match in case.
  EXPECT_EQ(FindOnelineWindow(u"oneline", u"MAIN.PWB", all, 0, false, false, nullptr), nullptr);
  d.viewKind = 3;
  // Once the view kind is tested, a is passed over although it comes first, because it has none.
  EXPECT_EQ(FindOnelineWindow(u"ONELINE", u"MAIN.PWB", all, 3, true, false, nullptr), &d);
  // Only the address matters: the fake compares the pointer and never reads an object through it.
  static const int marker = 0;
  const TKyObject* object = reinterpret_cast<const TKyObject*>(&marker);
  b.accepted = object;
  EXPECT_EQ(FindOnelineWindow(u"ONELINE", u"", all, 0, false, false, object), &b);
}

// Makes an event that belongs to no chain (null chain), so the unique_ptr is its only owner. v1
// and v2 are the target centre for a pan; for a zoom v1 is the target in percent.
std::unique_ptr<TFormZoomPanEvent> Event(std::string_view action, long double t0, long double t1, float v1,
                                         float v2) {
  auto e = std::make_unique<TFormZoomPanEvent>(15, Act(action), t0, "ONELINE", 0, 0, 0, 0, false, u"MAIN.PWB",
                                               nullptr, false);
  e->Value1 = v1;
  e->Value2 = v2;
  e->EndTime = t1;
  return e;
}

TEST(WindowEventTest, APanMovesTheCentreAlongTheWayAndIsDoneAfterItsEndTime) {
  TFakeWindow w(u"ONELINE_case9_MAIN.PWB", true);
  TNWin& d = *w.Diagram();
  const std::vector<IKyEventWindow*> all{&w};
  auto pan = Event("PAN", 10, 20, 150, 250);  // from the centre (50, 50)
  // Time 15 is halfway from 10 to 20, so the centre is halfway too: 50 + 100 / 2 = 100 and 50 +
  // 200 / 2 = 150.
  EXPECT_FALSE(DoWindowEvent(*pan, all, {}, 15));
  EXPECT_NEAR(d.ViewCenterX(), 100, 1e-9);
  EXPECT_NEAR(d.ViewCenterY(), 150, 1e-9);
  // At the end time itself the pan is not yet done; the first call after it finishes the event.
  EXPECT_FALSE(DoWindowEvent(*pan, all, {}, 20));
  EXPECT_TRUE(DoWindowEvent(*pan, all, {}, 21));
  EXPECT_NEAR(d.ViewCenterX(), 150, 1e-9);
  EXPECT_NEAR(d.ViewCenterY(), 250, 1e-9);
  // An end time not after the start lands at once.
  auto jump = Event("PAN", 30, 30, -40, 10);
  EXPECT_TRUE(DoWindowEvent(*jump, all, {}, 30));
  EXPECT_NEAR(d.ViewCenterX(), -40, 1e-9);
}

TEST(WindowEventTest, AZoomGoesGeometricallyAndAViewLandsOnItsSavedPlace) {
  TFakeWindow w(u"ONELINE_case9_MAIN.PWB", true);
  TNWin& d = *w.Diagram();
  const std::vector<IKyEventWindow*> all{&w};
  auto zoom = Event("ZOOM", 0, 10, 400, 0);  // from 1 to 4
  // Halfway in time gives the geometric mean, sqrt(1 * 4) = 2; a linear zoom would be at 2.5.
  DoWindowEvent(*zoom, all, {}, 5);
  EXPECT_NEAR(d.Zoom, 2, 1e-9);
  DoWindowEvent(*zoom, all, {}, 11);
  EXPECT_NEAR(d.Zoom, 4, 1e-9);
  auto bad = Event("ZOOM", 0, 0, 0, 0);  // not a positive factor: ignored
  DoWindowEvent(*bad, all, {}, 1);
  EXPECT_NEAR(d.Zoom, 4, 1e-9);

  // The saved view holds its zoom in percent, so 50 becomes 0.5, followed by the centre (10, 20).
  w.view = {50, 10, 20, false, 0, 0};
  auto view = Event("VIEW", 0, 0, 0, 0);
  view->ViewName = u"North";
  EXPECT_TRUE(DoWindowEvent(*view, all, {}, 0));
  EXPECT_NEAR(d.Zoom, 0.5, 1e-9);
  EXPECT_NEAR(d.ViewCenterX(), 10, 1e-9);
  EXPECT_NEAR(d.ViewCenterY(), 20, 1e-9);
}

TEST(WindowEventTest, PlacementStateCloseAndAxesActOnTheNamedWindow) {
  TFakeWindow w(u"GRAPH_case9_FLOWS"), other(u"GRAPH_case9_OTHER");
  // The other window comes first, so an event that ignored the name would act on the wrong one.
  const std::vector<IKyEventWindow*> all{&other, &w};
  // Screen 1000 by 800, main window 500 by 400. A free window takes its percentages from the
  // screen: 10 % of 1000 is 100 and 25 % of 800 is 200.
  const TWindowReference screen{1000, 800, 500, 400};
  auto event = [](std::string_view action) {
    return std::make_unique<TFormZoomPanEvent>(15, Act(action), 0, "GRAPH", 10, 25, 50, 50, false, u"FLOWS",
                                               nullptr, false);
  };
  auto move = event("MOVE");
  DoWindowEvent(*move, all, screen, 0);
  EXPECT_EQ(w.rect.Left, 100);
  EXPECT_EQ(w.rect.Top, 200);
  EXPECT_EQ(w.rect.Width, 100);
  // As a child, the window is measured against the main window: 50 % of 500 is 250 and 50 % of 400
  // is 200.
  w.child = true;
  auto resize = event("RESIZE");
  DoWindowEvent(*resize, all, screen, 0);
  EXPECT_EQ(w.rect.Width, 250);
  EXPECT_EQ(w.rect.Height, 200);
  EXPECT_EQ(w.rect.Left, 100);
  auto maximize = event("MAXIMIZE");
  DoWindowEvent(*maximize, all, screen, 0);
  EXPECT_EQ(w.state, TEventWindowState::Maximized);

  w.xAxis = TEventWindowAxis{true, 600, 0, 5};
  w.yAxis = TEventWindowAxis{false, 0, 1, 4};
  auto x = event("XAXISSCALE");
  x->Value1 = 5;  // minutes
  x->Value3 = 6;
  DoWindowEvent(*x, all, screen, 0);
  // The event gives minutes and this axis counts seconds: 5 * 60 = 300.
  EXPECT_EQ(w.xAxis->Max, 300);
  EXPECT_EQ(w.xAxis->Intervals, 6);
  auto y = event("YAXISSCALE");
  y->Value1 = -10;
  y->Value2 = 90;
  DoWindowEvent(*y, all, screen, 0);
  EXPECT_EQ(w.yAxis->Min, -10);
  EXPECT_EQ(w.yAxis->Max, 90);
  // No interval count was set on this event, so the axis keeps its 4.
  EXPECT_EQ(w.yAxis->Intervals, 4);

  auto close = event("CLOSE");
  EXPECT_TRUE(DoWindowEvent(*close, all, screen, 0));
  EXPECT_TRUE(w.closed);
  EXPECT_FALSE(other.closed);
}

TEST(WindowEventTest, ANewWindowTakesItsNameAndPlaceFromTheEventAndReportsItBack) {
  TFakeWindow w(u"");
  TFormZoomPanEvent open(15, Act("OPEN"), 0, "ONELINE", 10, 20, 30, -5, false, u" MAIN.PWB", nullptr, false);
  // The window is not a child, so the 1000 by 500 screen counts and the zero main window size does
  // not matter.
  ShowWindowForEvent(w, open, u"case 9", {1000, 500, 0, 0});
  EXPECT_EQ(w.IdentificationName(), u"ONELINE_case_9_MAIN.PWB");
  EXPECT_TRUE(w.shown);
  EXPECT_EQ(w.rect.Left, 100);
  EXPECT_EQ(w.rect.Height, 0);  // a negative height becomes 0
  // The percentages are written back from the placement: 300 of 1000 is 30 again, while the height
  // of -5 comes back as the 0 really used.
  EXPECT_EQ(open.WidthPercent, 30);
  EXPECT_EQ(open.HeightPercent, 0);
}

}  // namespace ky::window_events_test
