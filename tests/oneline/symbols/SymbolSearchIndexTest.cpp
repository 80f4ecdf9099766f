// The symbol index of a case window: the searches by bus answer, through the index, what a
// walk of the whole window answers, also after objects are appended, moved in the drawing
// order or removed while the index is held.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/SymbolSearchIndex.h"
#include "oneline/symbols/SymbolTestSupport.h"

namespace ky {
namespace {

using symbols_test::NewCaseWindow;

// A symbol that holds a set of buses, as a substation symbol does.
class TIndexTestHolder : public TBasicPwrflowObject {
 public:
  TIndexTestHolder(TNWin* window, double x, double y, std::set<std::int32_t> buses)
      : TBasicPwrflowObject(window, 1, 0, x, y, 8, 8, 1, 1), Buses(std::move(buses)) {}
  bool ContainsBus(std::int32_t bus) const override { return Buses.count(bus) != 0; }
  bool MayContainBuses() const override { return true; }
  std::set<std::int32_t> Buses;
};

// A straight branch symbol from its anchor to a second point.
class TIndexTestBranch : public TBranchObject {
 public:
  TIndexTestBranch(TNWin* window, double x, double y, double x2, double y2, std::int32_t from, std::int32_t to,
                   const char* circuit)
      : TBranchObject(window, 1, x, y, 1, 1, 1, 1, circuit, to, from), X2(x2), Y2(y2) {}
  int VertexCount() const override { return 2; }
  bool GetVertex(int i, double& x, double& y) const override {
    x = i == 0 ? X : X2;
    y = i == 0 ? Y : Y2;
    return true;
  }
  double X2, Y2;
};

constexpr int kIndexTestBuses = 12;

// A small fixed generator of positions and numbers.
struct TIndexTestDice {
  std::uint32_t State = 12345;
  int Next(int below) {
    State = State * 1103515245U + 12345U;
    return static_cast<int>((State >> 16) % static_cast<std::uint32_t>(below));
  }
};

// Objects of every searched kind, with repeats at one spot (ties) and branches both ways.
void AddIndexTestObjects(TKyFormGeneric& window, TIndexTestDice& dice, int count) {
  for (int i = 0; i < count; ++i) {
    const double x = 10.0 * dice.Next(10), y = 10.0 * dice.Next(10);
    const std::int32_t bus = 1 + dice.Next(kIndexTestBuses);
    switch (dice.Next(5)) {
      case 0:
        window.AddObject(std::make_unique<TBusGenericObject>(&window, 1, bus, x, y, 2, 20, 1, 1, 0));
        break;
      case 1:
        window.AddObject(std::make_unique<TGenGenericObject>(&window, 1, bus, dice.Next(2) ? "1" : "2", x, y, 10, 30, 1,
                                                             static_cast<std::int16_t>(1 + dice.Next(4))));
        break;
      case 2:
        window.AddObject(std::make_unique<TLoadGenericObject>(&window, 1, bus, "1", x, y, 10, 30, 1, 2));
        break;
      case 3:
        window.AddObject(std::make_unique<TIndexTestBranch>(&window, x, y, 10.0 * dice.Next(10), 10.0 * dice.Next(10),
                                                            bus, 1 + dice.Next(kIndexTestBuses),
                                                            dice.Next(3) ? "1" : "2"));
        break;
      default:
        window.AddObject(std::make_unique<TIndexTestHolder>(
            &window, x, y, std::set<std::int32_t>{bus, 1 + dice.Next(kIndexTestBuses)}));
        break;
    }
  }
}

// Every search of every bus (and pair) at a spread of points: through the window (indexed
// when a scope is open) and over the whole list as candidates (always the walk).
int ExpectIndexAgreesWithWalk(const TKyFormGeneric& window) {
  std::vector<TScreenObject*> all;
  window.Objects().ForEach([&all](TScreenObject* o) { all.push_back(o); });
  int found = 0;
  for (double x = -5; x <= 100; x += 15) {
    for (double y = -5; y <= 100; y += 15) {
      for (std::int32_t bus = 0; bus <= kIndexTestBuses + 1; ++bus) {
        double dIndexed = 0, dWalk = 0;
        const auto same = [&](const void* indexed, const void* walk, const char* what) {
          EXPECT_EQ(indexed, walk) << what << " bus " << bus << " at " << x << ", " << y;
          EXPECT_EQ(dIndexed, dWalk) << what << " bus " << bus;
          found += indexed != nullptr;
        };
        same(window.FindBusSymbolNear(bus, nullptr, x, y, dIndexed), window.FindBusSymbolNear(bus, &all, x, y, dWalk),
             "bus");
        same(window.FindGenSymbolNear(bus, "1", nullptr, x, y, dIndexed),
             window.FindGenSymbolNear(bus, "1", &all, x, y, dWalk), "generator");
        same(window.FindLoadSymbolNear(bus, "1", nullptr, x, y, dIndexed),
             window.FindLoadSymbolNear(bus, "1", &all, x, y, dWalk), "load");
        same(window.FindSymbolHoldingBusNear(bus, nullptr, x, y, dIndexed),
             window.FindSymbolHoldingBusNear(bus, &all, x, y, dWalk), "holder");
        for (std::int32_t to = 1; to <= kIndexTestBuses; to += 3)
          same(window.FindBranchSymbolNear(TBranchObject::StaticClass(), bus, to, "1", nullptr, x, y, dIndexed),
               window.FindBranchSymbolNear(TBranchObject::StaticClass(), bus, to, "1", &all, x, y, dWalk), "branch");
      }
    }
  }
  return found;
}

TEST(SymbolSearchIndex, AnswersWhatTheWalkAnswersThroughChangesOfTheList) {
  auto window = NewCaseWindow();
  TIndexTestDice dice;
  AddIndexTestObjects(*window, dice, 300);
  // Ties: a second bus bar of bus 3 where the first one is, later in the list.
  auto* firstOfThree = window->AddObject(std::make_unique<TBusGenericObject>(window.get(), 1, 3, 50, 50, 2, 20, 1, 1, 0));
  auto* secondOfThree = window->AddObject(std::make_unique<TBusGenericObject>(window.get(), 1, 3, 50, 50, 2, 20, 1, 1, 0));

  const int withoutIndex = ExpectIndexAgreesWithWalk(*window);
  EXPECT_GT(withoutIndex, 1000) << "the searches find symbols";
  {
    const TSymbolSearchScope scope(*window);
    ASSERT_TRUE(window->HasSymbolIndex());
    EXPECT_EQ(ExpectIndexAgreesWithWalk(*window), withoutIndex);
    double d = 0;
    EXPECT_EQ(window->FindBusSymbolNear(3, nullptr, 55, 50, d), firstOfThree) << "of equal distances the first";

    // Appended while the index is held: filed at the next search.
    AddIndexTestObjects(*window, dice, 60);
    ExpectIndexAgreesWithWalk(*window);
    // Moved in the drawing order: the tie goes the other way, as the walk's does.
    window->Objects().SendToBack(secondOfThree);
    EXPECT_EQ(window->FindBusSymbolNear(3, nullptr, 55, 50, d), secondOfThree);
    window->Objects().BringToFront(window->Objects().First()->Next->Item);
    ExpectIndexAgreesWithWalk(*window);
    // Removed: never answered again.
    for (int i = 0; i < 40; ++i) {
      TScreenObject* gone = window->Objects().ItemAt(dice.Next(window->Objects().Count()));
      if (gone != firstOfThree && gone != secondOfThree) window->DeleteObject(gone, true, false);
    }
    window->DeleteObject(secondOfThree, true, false);
    EXPECT_EQ(window->FindBusSymbolNear(3, nullptr, 55, 50, d), firstOfThree);
    ExpectIndexAgreesWithWalk(*window);
    {
      const TSymbolSearchScope inner(*window);
      ExpectIndexAgreesWithWalk(*window);
    }
    EXPECT_TRUE(window->HasSymbolIndex()) << "an inner scope leaves the outer one's index";
  }
  EXPECT_FALSE(window->HasSymbolIndex());
}

}  // namespace
}  // namespace ky
