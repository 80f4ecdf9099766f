// The case of the interface tests: a five-bus ring over three areas (and three zones) with
// a generator, a load, a parallel circuit, a DC line and an injection group, and helpers
// that make interfaces in it.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/dc/DCTestCase.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/Island.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky::test {

// The network of the interface tests, built into a case: buses 1, 2 in area 1 / zone 11;
// 3, 4 in area 2 / zone 12; 5 in area 3 / zone 13; lines 1-2 (and a second circuit), 2-3,
// 3-4, 4-5, 5-1; a generator at 1, a load at 4, a DC line from 2 to 5, an injection group
// "Sources" holding the generator.
struct TInterfaceNetwork {
  TTRLine* L12 = nullptr;
  TTRLine* L12b = nullptr;
  TTRLine* L23 = nullptr;
  TTRLine* L34 = nullptr;
  TTRLine* L45 = nullptr;
  TTRLine* L51 = nullptr;
  TGen* Gen = nullptr;
  TBusLoad* Load = nullptr;
  TDCLine* DC = nullptr;
  TInjectionGroup* Group = nullptr;
};

inline TInterfaceNetwork BuildInterfaceNetwork(TPowerSystem& ps, TIsland* island) {
  TInterfaceNetwork n;
  const double v[] = {1.04, 0.98, 1.01, 0.96, 1.02};
  const double a[] = {0.0, -4.0, 2.3, -6.9, 2.9};
  const int area[] = {1, 1, 2, 2, 3};
  for (int k = 1; k <= 5; ++k) {
    TBus* bus = AddTestBus(
        ps, k, TTestBus().InArea(area[k - 1]).InZone(area[k - 1] + 10).AtVoltage(v[k - 1], a[k - 1]));
    if (island) bus->SetIsland(island);
  }
  auto bus = [&ps](int k) { return ps.GetBusByNumber(k); };
  n.L12 = AddTestLine(ps, bus(1), bus(2), 0.01, 0.10, 0.02);
  n.L23 = AddTestLine(ps, bus(2), bus(3), 0.02, 0.12, 0.03);
  n.L34 = AddTestLine(ps, bus(3), bus(4), 0.01, 0.08, 0.01);
  n.L45 = AddTestLine(ps, bus(4), bus(5), 0.03, 0.15, 0.02);
  n.L51 = AddTestLine(ps, bus(5), bus(1), 0.02, 0.09, 0.02);
  n.L12b = new TTRLine(bus(1), bus(2), "2", 1, KyBranchDeviceLine);
  n.L12b->SetR(0.02);
  n.L12b->SetX(0.2);
  EXPECT_TRUE(ps.InsertBranch(n.L12b));
  n.Gen = AddTestGen(ps, bus(1), "1", 0.8F);
  n.Load = new TBusLoad("1", 1, bus(4), 2, 12, 0.5F, 0.2F, 0, 0, 0, 0, 1, 1);
  EXPECT_TRUE(bus(4)->AddLoad(n.Load, false));
  n.DC = AddTestDCLine(ps, bus(2), bus(5), '1', 100);
  ps.RelinkAreasAndZones(true, true, true);
  const int index = ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("Sources", &ps));
  n.Group = ps.GetInjectionGroup(index);
  n.Group->AddOrUpdatePoint(n.Gen, KyPointGen, false, 0, 1.0);
  return n;
}

class InterfaceCaseTest : public ::testing::Test {
 public:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    const TInterfaceNetwork n = BuildInterfaceNetwork(ps_, &island_);
    l12_ = n.L12;
    l12b_ = n.L12b;
    l23_ = n.L23;
    l34_ = n.L34;
    l45_ = n.L45;
    l51_ = n.L51;
    gen_ = n.Gen;
    load_ = n.Load;
    dc_ = n.DC;
    group_ = n.Group;
  }
  void TearDown() override {
    ps_.FreeInterfaceData();
    SetKyLogSink(previousLog_);
  }

  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  TArea* Area(int n) const { return ps_.GetAreaByNumber(n); }
  TZone* Zone(int n) const { return ps_.GetZoneByNumber(n); }

  // A new interface of the case.
  TInterface* Add(const std::string& name, int number = 0) {
    return ps_.AddInterface(std::make_unique<TInterface>(&ps_, number, name));
  }

  // The island outlives the case, whose buses refer to it.
  TIsland island_{&ps_, 0, nullptr, 0, true, 1};
  TOPFSystem ps_{"Interfaces"};
  TTRLine* l12_ = nullptr;
  TTRLine* l23_ = nullptr;
  TTRLine* l34_ = nullptr;
  TTRLine* l45_ = nullptr;
  TTRLine* l51_ = nullptr;
  TTRLine* l12b_ = nullptr;
  TGen* gen_ = nullptr;
  TBusLoad* load_ = nullptr;
  TDCLine* dc_ = nullptr;
  TInjectionGroup* group_ = nullptr;
  TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

}  // namespace ky::test
