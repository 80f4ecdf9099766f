// Window events on an offscreen oneline window: found by its name, panned, zoomed and sent
// to a saved view over simulated time; moved, maximised and closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>

#include "analysis/simulation/SimulationEvents.h"
#include "analysis/simulation/forms/EventWindows.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/ScreenObject.h"

namespace ky::event_windows_test {

// Runs window events against one live widget and its document. Event builds an event, and SetUp
// feeds an OPEN one through the adapter, which names and places the widget. Later steps go through
// Do, which collects the windows afresh, gives them a saved-view lookup and runs the event at a
// simulated time. Do returns false while a pan or zoom is still under way and true once its end
// time is reached, so a test passes the same event again with a later time.
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

std::unique_ptr<TFormZoomPanEvent> Event(std::string_view action, long double t0, long double t1, float v1, float v2) {
  auto e = std::make_unique<TFormZoomPanEvent>(15, Act(action), t0, "ONELINE", 10, 10, 40, 40, false, u"MAIN.PWB",
                                               nullptr, false);
  e->Value1 = v1;
  e->Value2 = v2;
  e->EndTime = t1;
  return e;
}

void SaveImage(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) widget.grab().save(QString::fromUtf8(folder) + "/" + name);
}

class EventWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = std::make_unique<TNWin>(std::array<float, 4>{0, 1, 0, 1}, nullptr);
    document_->SetXMax(200);
    document_->SetYMax(200);
    widget_ = new TOnelineWidget(*document_);
    widget_->resize(300, 300);
    TEventWindowAdapter adapter(*widget_, document_.get());
    auto open = Event("OPEN", 0, 0, 0, 0);
    ShowWindowForEvent(adapter, *open, u"case9", reference_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_));
  }
  // The widget was built on a reference to the document, so it is deleted first. After a CLOSE the
  // QPointer is already null, and deleting null does nothing.
  void TearDown() override {
    delete widget_.data();
    document_.reset();
  }
  bool Do(TFormZoomPanEvent& event, long double now) {
    auto windows = CollectEventWindows(nullptr, [this](QWidget& w) { return &w == widget_ ? document_.get() : nullptr; });
    for (auto& w : windows)
      w->SavedViews = [](std::u16string_view name) -> std::optional<TEventWindowView> {
        if (name == u"Corner") return TEventWindowView{200, 0, 0, true, 20, 180};
        return std::nullopt;
      };
    return DoWindowEvent(event, EventWindowPointers(windows), reference_, now);
  }
  const TWindowReference reference_{1000, 800, 0, 0};
  std::unique_ptr<TNWin> document_;
  QPointer<TOnelineWidget> widget_;
};

TEST_F(EventWindowsTest, AnimatedEventsMoveTheOnelineToTheirTarget) {
  EXPECT_EQ(widget_->property(KyEventWindowNameProperty).toString(), QString("ONELINE_case9_MAIN.PWB"));
  auto pan = Event("PAN", 0, 10, 150, 130);
  const double x0 = document_->ViewCenterX(), y0 = document_->ViewCenterY();
  EXPECT_FALSE(Do(*pan, 5));
  EXPECT_NEAR(document_->ViewCenterX(), (x0 + 150) / 2, 1e-9);
  EXPECT_NEAR(document_->ViewCenterY(), (y0 + 130) / 2, 1e-9);
  // Time 11 lies past the end at 10: the centre stops at 150 instead of running on to x0 + 1.1 *
  // (150 - x0).
  EXPECT_TRUE(Do(*pan, 11));
  EXPECT_NEAR(document_->ViewCenterX(), 150, 1e-9);
  SaveImage(*widget_, "OnelinePanned.png");

  auto zoom = Event("ZOOM", 20, 30, 400, 0);
  const double z0 = document_->Zoom;
  EXPECT_FALSE(Do(*zoom, 25));
  // The zoom moves evenly by ratio, not by difference: from 1 to 4 the halfway value is 2, not
  // 2.5. The event gives its target in percent, 400 for a factor of 4.
  EXPECT_NEAR(document_->Zoom, std::sqrt(z0 * 4), 1e-9);
  EXPECT_TRUE(Do(*zoom, 31));
  EXPECT_NEAR(document_->Zoom, 4, 1e-9);

  auto view = Event("VIEW", 40, 40, 0, 0);
  view->ViewName = u"Corner";
  EXPECT_TRUE(Do(*view, 40));
  EXPECT_NEAR(document_->Zoom, 2, 1e-9);
  EXPECT_NEAR(document_->XMin(), 20, 1e-9);
  EXPECT_NEAR(document_->YMax(), 180, 1e-9);
  SaveImage(*widget_, "OnelineAtView.png");
}

TEST_F(EventWindowsTest, PlacementStateAndCloseReachTheNamedWindow) {
  // 10 percent of the 1000 by 800 reference area gives 100 and 80; the move below to 20 and 25
  // percent gives 200 and 200.
  EXPECT_EQ(widget_->pos(), QPoint(100, 80));
  auto move = Event("MOVE", 0, 0, 0, 0);
  move->LeftPercent = 20;
  move->TopPercent = 25;
  Do(*move, 0);
  EXPECT_EQ(widget_->pos(), QPoint(200, 200));
  auto other = Event("CLOSE", 0, 0, 0, 0);
  other->Text = u"OTHER.PWB";
  Do(*other, 0);
  EXPECT_FALSE(widget_.isNull());
  auto close = Event("CLOSE", 0, 0, 0, 0);
  Do(*close, 0);
  // The closed widget goes by a deferred delete, and no event loop is running here to deliver it,
  // so it is sent by hand before the pointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget_.isNull());
}

}  // namespace ky::event_windows_test
