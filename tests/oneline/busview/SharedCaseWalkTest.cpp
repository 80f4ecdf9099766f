// Every bus of two shared cases in a bus view with the default settings: each connection of
// the bus (up to 51) is drawn once, linked to its record, and ends at one box per far bus;
// and every substation view of a case grouped into substations draws each tie once.
#include "oneline/busview/BusViewTestCase.h"

#include <map>
#include <set>

#include "case/tools/SubstationAutoInsert.h"
#include "formats/pti/PTIRawFormat.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {
namespace busview_walk_test {

using test::BusViewTestCase;

class SharedCaseWalkTest : public BusViewTestCase {
 protected:
  void Read(const char* file) {
    ps_ = std::make_unique<TOPFSystem>(file);
    const std::string path = test::SharedDataFolder() + "/cases/raw/" + file;
    ASSERT_TRUE(test::SharedDataFile(path));
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(path, nullptr, 0, *ps_, nullptr, warnings, error)) << error;
  }

  void WalkEveryBus() {
    TBusViewOneLine& view = BusView();
    int drawn = 0;
    for (TBus* bus : ps_->Buses()) {
      view.ShowBus(bus);
      SCOPED_TRACE("bus " + std::to_string(bus->GetBusNum()));
      ASSERT_EQ(view.CurrentBus, bus);
      std::vector<TConnection> expected;
      view.CollectBusConnections(*bus, expected);
      std::multiset<const TPSElement*> wanted, got;
      for (const TConnection& c : expected) wanted.insert(c.Element);
      std::map<const TBus*, TBusLinkObject*> boxOfFar;
      std::map<const TBusLinkObject*, const TBus*> busOfBox;
      std::set<const TScreenObject*> symbols;
      for (const auto& d : view.DrawnConnections) {
        got.insert(d.Element);
        ASSERT_NE(d.Symbol, nullptr);
        EXPECT_TRUE(symbols.insert(d.Symbol).second);
        EXPECT_NE(d.Symbol->GetLinkedObject(), nullptr);
        ASSERT_NE(d.EndBox, nullptr);
        EXPECT_TRUE(d.EndBox->DrawEnabled);
        const TConnection* c = nullptr;
        for (const TConnection& e : expected)
          if (e.Element == d.Element) c = &e;
        ASSERT_NE(c, nullptr);
        // Connections to one far bus share its box, and a box stands for one bus (a chain of
        // serial buses that ends at another neighbour shows that neighbour at its own column
        // too).
        auto [at, fresh] = boxOfFar.emplace(c->FarBus, d.EndBox);
        if (!fresh) {
          EXPECT_EQ(at->second, d.EndBox);
        }
        auto [other, added] = busOfBox.emplace(d.EndBox, d.EndBox->Bus());
        if (!added) {
          EXPECT_EQ(other->second, d.EndBox->Bus());
        }
      }
      EXPECT_EQ(got, wanted);
      drawn += static_cast<int>(view.DrawnConnections.size());
    }
    EXPECT_GT(drawn, ps_->BusCount());
  }

  void WalkEverySubstation() {
    ASSERT_GT(AutoInsertSubstations(*ps_, 1, 0.005, 0), 0);
    TSubstationViewOneLine& view = SubstationView();
    for (int i = 0; i < ps_->SubstationCount(); ++i) {
      TSubstation* substation = ps_->GetSubstation(i);
      view.ShowObject(substation);
      SCOPED_TRACE("substation " + std::to_string(substation->GetNumber()));
      std::multiset<const TKyObject*> ties, drawn;
      for (TBus* bus : substation->GetBusList())
        for (const TConnection& c : bus->Connections())
          if ((c.Kind == KyConnectionACBranch || c.Kind == KyConnectionDCLine) && c.FarBus &&
              c.FarBus->GetSubstation() != substation)
            ties.insert(c.Element);
      view.Objects().ForEach([&](TScreenObject* o) {
        if (dynamic_cast<TTransmissionLineGenericObject*>(o)) drawn.insert(o->GetLinkedObject());
      });
      EXPECT_EQ(drawn, ties);
      EXPECT_EQ(view.ConnectionList.size(), ties.size());
    }
  }
};

TEST_F(SharedCaseWalkTest, EveryBusOfCase118AndItsSubstations) {
  ASSERT_NO_FATAL_FAILURE(Read("mp_case118_v33.raw"));
  WalkEveryBus();
  WalkEverySubstation();
}

TEST_F(SharedCaseWalkTest, EveryBusOfTheSynthetic2000BusCase) {
  ASSERT_NO_FATAL_FAILURE(Read("mp_case_ACTIVSg2000_v33.raw"));
  WalkEveryBus();
  WalkEverySubstation();
}

}  // namespace busview_walk_test
}  // namespace ky
