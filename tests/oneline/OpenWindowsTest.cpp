// The register of open diagram windows and what is done to all of them at once.
#include <gtest/gtest.h>

#include "objects/ModeFlags.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/OpenWindows.h"
#include "oneline/SelectionGroup.h"

namespace ky::open_windows_test {

using namespace ky::oneline_test;

// A box that counts its relinks and keeps its record.
class TRelinkedBox : public TPokeObject {
 public:
  TRelinkedBox(TNWin* window, double x, double y) : TPokeObject(window, KyObjectModeIdle, 0, x, y) {}
  bool LinkObject() override {
    ++relinks;
    relinkEnabled = Window->RelinkEnabled;
    return true;
  }
  int relinks = 0;
  bool relinkEnabled = true;
};

class TOpenScope {
 public:
  explicit TOpenScope(TNWin& window, int* fronts = nullptr) : window_(window) {
    RegisterOpenOnelineWindow(window, [fronts] {
      if (fronts) ++*fronts;
    });
  }
  ~TOpenScope() { UnregisterOpenOnelineWindow(window_); }
  TOpenScope(const TOpenScope&) = delete;
  TOpenScope& operator=(const TOpenScope&) = delete;

 private:
  TNWin& window_;
};

TEST(OpenWindowsTest, OperationsReachEveryOpenWindowAndNoOther) {
  auto first = NewWindow();
  auto second = NewWindow();
  auto closed = NewWindow();
  TKyObject record;
  auto* a = first->AddObject(std::make_unique<TRelinkedBox>(first.get(), 0, 0));
  auto* b = second->AddObject(std::make_unique<TRelinkedBox>(second.get(), 0, 0));
  auto* c = closed->AddObject(std::make_unique<TRelinkedBox>(closed.get(), 0, 0));
  for (TScreenObject* o : {static_cast<TScreenObject*>(a), static_cast<TScreenObject*>(b), static_cast<TScreenObject*>(c)})
    o->SetLinkedObject(&record);
  TOpenScope openFirst(*first);
  TOpenScope openSecond(*second);
  ASSERT_EQ(OpenOnelineWindows(), (std::vector<TNWin*>{first.get(), second.get()}));

  RelinkAllOnelines(false);
  EXPECT_EQ(a->relinks, 1);
  EXPECT_FALSE(a->relinkEnabled);
  EXPECT_TRUE(first->RelinkEnabled);  // put back
  EXPECT_EQ(c->relinks, 0);

  EXPECT_EQ(OnelineObjectsLinkedTo(&record).size(), 2u);
  UnlinkRecordFromAllOnelines(&record);
  EXPECT_EQ(a->LinkedObject, nullptr);
  EXPECT_EQ(b->LinkedObject, nullptr);
  EXPECT_EQ(c->LinkedObject, &record);
  EXPECT_TRUE(OnelineObjectsLinkedTo(&record).empty());
  // The record lists only the object still linked: freeing an unlinked object first leaves
  // it nothing to call.
  ASSERT_NE(record.LinkedDisplays(), nullptr);
  EXPECT_EQ(*record.LinkedDisplays(), (std::vector<IKyLinkedDisplay*>{c}));

  // A record freed after the diagram of its unlinked object closed has nothing to tell.
  auto gone = std::make_unique<TKyObject>();
  auto diagram = NewWindow();
  diagram->AddObject(std::make_unique<TRelinkedBox>(diagram.get(), 0, 0))->SetLinkedObject(gone.get());
  {
    TOpenScope open(*diagram);
    UnlinkRecordFromAllOnelines(gone.get());
  }
  diagram.reset();
  gone.reset();
}

TEST(OpenWindowsTest, NothingIsDoneToTheWindowsWhileManyRecordsChange) {
  auto window = NewWindow();
  TKyObject record;
  auto* box = window->AddObject(std::make_unique<TRelinkedBox>(window.get(), 0, 0));
  box->SetLinkedObject(&record);
  TOpenScope open(*window);
  {
    const TKyBulkRecordChange bulk;
    {
      const TKyBulkRecordChange inner;  // nested changes keep the outer one's flag
    }
    EXPECT_TRUE(KyBulkRecordChangeActive());
    RelinkAllOnelines(true);
    RelinkClassInAllOnelines(TKyObject::StaticClass(), true);
    UnlinkRecordFromAllOnelines(&record);
    EXPECT_EQ(box->relinks, 0);
    EXPECT_EQ(box->LinkedObject, &record);
  }
  EXPECT_FALSE(KyBulkRecordChangeActive());
  // Once the change is over the windows are relinked and unlinked again.
  RelinkAllOnelines(true);
  EXPECT_EQ(box->relinks, 1);
  UnlinkRecordFromAllOnelines(&record);
  EXPECT_EQ(box->LinkedObject, nullptr);
}

TEST(OpenWindowsTest, PanningSelectsOnlyTheObjectCentresItAndBringsItsWindowForward) {
  auto window = NewWindow();
  int fronts = 0;
  TOpenScope open(*window, &fronts);
  TPokeObject* other = AddBox(*window, 0, 0, 2, 2);
  TPokeObject* target = AddBox(*window, 500, 300, 510, 310);
  window->Selection().Add(other, true);

  // A display object is found as the object showing itself.
  const auto entries = OnelineObjectsLinkedTo(target);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].second, target);
  EXPECT_NE(entries[0].first.find(" : "), std::string::npos);

  ASSERT_TRUE(PanToScreenObject(target));
  EXPECT_EQ(fronts, 1);
  EXPECT_EQ(window->Selection().Count(), 1);
  EXPECT_EQ(window->Selection().Current(), target);
  EXPECT_NEAR(window->ViewCenterX(), target->X, 1e-6);
  EXPECT_NEAR(window->ViewCenterY(), target->Y, 1e-6);

  TKyObject record;
  EXPECT_FALSE(PanToScreenObject(&record));
  auto closed = NewWindow();
  EXPECT_FALSE(PanToScreenObject(AddBox(*closed, 0, 0, 1, 1)));
}

// A window closed and opened again (here at the very same address) is not the one a holder of
// its old token meant.
TEST(OpenWindowsTest, ATokenNamesOnlyTheOpeningItWasGivenFor) {
  auto window = NewWindow();
  EXPECT_EQ(OpenOnelineWindowToken(*window), 0u);
  std::uint64_t first = 0;
  {
    TOpenScope open(*window);
    first = OpenOnelineWindowToken(*window);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(OpenOnelineWindowOfToken(first), window.get());
  }
  EXPECT_EQ(OpenOnelineWindowOfToken(first), nullptr);
  TOpenScope reopened(*window);
  EXPECT_NE(OpenOnelineWindowToken(*window), first);
  EXPECT_EQ(OpenOnelineWindowOfToken(first), nullptr);
  EXPECT_EQ(OpenOnelineWindowOfToken(0), nullptr);
}

}  // namespace ky::open_windows_test
