// The diagram window's core state: what a new window holds, modes and saved selections, the
// case's change events, the case model, the selection menu and the listeners told of a
// closing window.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

#include "foundation/KyEvent.h"
#include "OnelineTestSupport.h"

namespace ky::window_test {

using namespace ky::oneline_test;

TEST(OnelineWindowTest, ANewWindowShowsTheUnitSquareOnTheDefaultLayer) {
  TNWin window({0, 1, 0, 1}, nullptr);
  EXPECT_EQ(window.XMin(), 0);
  EXPECT_EQ(window.XMax(), 100);
  EXPECT_EQ(window.YMin(), 0);
  EXPECT_EQ(window.YMax(), 100);
  ASSERT_EQ(window.Layers().Count(), 1);
  EXPECT_EQ(window.Layers().Item(0)->Name, "Default Layer");
  EXPECT_TRUE(window.Layers().Item(0)->SelectableInEditMode);
  EXPECT_EQ(window.DrawWidth(), 100000);
  EXPECT_EQ(window.UndoGroupId, -1);
  EXPECT_TRUE(window.IsEditMode());
  EXPECT_EQ(window.UndoStack().Capacity(), 100000);
  EXPECT_EQ(window.SelectionMenu().size(), 9u);
  EXPECT_EQ(window.MeasureMenu().front().CaptionKey, "KYS_PMI_MeasureLength");
}

TEST(OnelineWindowTest, EnteringRunModeEmptiesTheSavedSelections) {
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 1, 1);
  window->Selection().Add(box, true);
  window->SetMode(KyOnelineRunMode);
  window->PushSelectionFlags();
  window->SetMode(KyOnelineRunMode);  // 10 to 10 keeps them
  EXPECT_EQ(window->SavedSelectionCount(), 1);
  EXPECT_EQ(box->FlagStack, 1);
  window->SetMode(0);
  EXPECT_EQ(window->SavedSelectionCount(), 1);
  window->SetMode(KyOnelineRunMode);  // 0 to 10 empties them
  EXPECT_EQ(window->SavedSelectionCount(), 0);
  EXPECT_EQ(box->FlagStack, 0);
  EXPECT_EQ(box->Mode, KyOnelineRunMode);
  EXPECT_TRUE(window->ObjectMenu().empty());
}

// The front end's main thread, as a queue the test runs.
struct TMainThread {
  TMainThread() {
    SetOnelineMainThreadCall([this](std::function<void()> work) {
      std::lock_guard<std::mutex> guard(lock);
      queue.push_back(std::move(work));
    });
  }
  ~TMainThread() { SetOnelineMainThreadCall(nullptr); }
  int Run() {
    std::deque<std::function<void()>> pending;
    {
      std::lock_guard<std::mutex> guard(lock);
      pending.swap(queue);
    }
    for (auto& work : pending) work();
    return static_cast<int>(pending.size());
  }
  // Waits (a generous bound for a loaded machine) until the dispatcher's workers queued n
  // calls.
  bool WaitFor(std::size_t n) {
    for (int wait = 0; wait < 3000; ++wait) {
      {
        std::lock_guard<std::mutex> guard(lock);
        if (queue.size() >= n) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::mutex lock;
  std::deque<std::function<void()>> queue;
};

// The window answers the case's change events from the process's dispatcher, which hands
// them over on its own threads.
TEST(OnelineWindowTest, OnlyCaseDataChangesRepaintThroughTheMainThread) {
  TMainThread main;
  auto window = NewWindow();
  TCountingObserver observer;
  window->AddObserver(&observer);
  const auto fire = [](std::uint8_t kind) { return std::make_shared<TKyPSChangeEvent>(kind)->Fire(); };
  ASSERT_TRUE(fire(TKyPSChangeEvent::kPowerFlowSolved));
  ASSERT_TRUE(fire(TKyPSChangeEvent::kCaseDataChanged));
  ASSERT_TRUE(main.WaitFor(1));
  EXPECT_EQ(observer.repaints, 0);  // not on the event's thread
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(main.Run(), 1);  // the solved power flow queued nothing
  EXPECT_EQ(observer.repaints, 1);
  // A repaint still queued when the window goes does nothing.
  ASSERT_TRUE(fire(TKyPSChangeEvent::kCaseDataChanged));
  ASSERT_TRUE(main.WaitFor(1));
  window->RemoveObserver(&observer);
  window.reset();
  EXPECT_EQ(main.Run(), 1);
  EXPECT_EQ(observer.repaints, 1);
}

// The same through the program's event dispatcher, which calls responders on its threads.
TEST(OnelineWindowTest, TheDispatcherReachesTheWindow) {
  TMainThread main;
  auto window = NewWindow();
  TCountingObserver observer;
  window->AddObserver(&observer);
  auto event = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged);
  ASSERT_TRUE(event->Fire());
  for (int wait = 0; wait < 6000 && observer.repaints == 0; ++wait) {  // up to 30 s on a loaded machine
    main.Run();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(observer.repaints, 1);
  window->RemoveObserver(&observer);
}

TEST(OnelineWindowTest, TheCaseModelIsOnlyACase) {
  TKyGenericDataModel display;
  TKyDataModel caseModel;
  EXPECT_EQ(NewWindow(&display)->GetCaseModel(), nullptr);
  EXPECT_EQ(NewWindow(&caseModel)->GetCaseModel(), &caseModel);
  EXPECT_EQ(NewWindow()->GetDisplayModel()->Window() != nullptr, true);
}

class TLine : public TPokeObject {
 public:
  using TPokeObject::TPokeObject;
  bool IsLine() const override { return true; }
};

TEST(OnelineWindowTest, SelectionMenuFollowsTheSelection) {
  auto window = NewWindow();
  auto item = [&window](TNWin::TMenuCommand command) {
    for (const TOnelineMenuItem& i : window->SelectionMenu())
      if (i.Command == command) return i;
    return TOnelineMenuItem{};
  };
  TPokeObject* a = window->AddObject(std::make_unique<TLine>(window.get(), 1, 0, 0, 0));
  TPokeObject* b = window->AddObject(std::make_unique<TLine>(window.get(), 1, 0, 5, 5));
  TPokeObject* c = window->AddObject(std::make_unique<TLine>(window.get(), 1, 0, 9, 9));
  window->Selection().Add(a, true);
  window->SelectionMenuPopup();
  EXPECT_FALSE(item(TNWin::CmdAlignGroupObjects).Visible);
  EXPECT_FALSE(item(TNWin::CmdMergeBackgroundLines).Visible);
  window->Selection().Add(b, true);
  window->SelectionMenuPopup();
  EXPECT_TRUE(item(TNWin::CmdAlignGroupObjects).Visible);
  EXPECT_TRUE(item(TNWin::CmdMergeBackgroundLines).Enabled);
  window->Selection().Add(c, true);
  window->SelectionMenuPopup();
  EXPECT_TRUE(item(TNWin::CmdMergeBackgroundLines).Visible);
  EXPECT_FALSE(item(TNWin::CmdMergeBackgroundLines).Enabled);
  EXPECT_FALSE(item(TNWin::CmdPasteFormat).Enabled);
}

TEST(OnelineWindowTest, ListenersHearOfAClosingWindow) {
  struct TListener : IKyOnelineWindowListener {
    void OnelineWindowClosing(TNWin& window) override { closed.push_back(&window); }
    std::vector<TNWin*> closed;
  } listener;
  AddOnelineWindowListener(&listener);
  auto window = NewWindow();
  TNWin* raw = window.get();
  AddBox(*window, 0, 0, 1, 1);
  window.reset();
  RemoveOnelineWindowListener(&listener);
  EXPECT_EQ(listener.closed, std::vector<TNWin*>{raw});
}

}  // namespace ky::window_test
