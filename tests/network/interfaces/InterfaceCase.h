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

class InterfaceCaseTest : public ::testing::Test {
 public:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    // Buses 1, 2 in area 1 / zone 11; 3, 4 in area 2 / zone 12; 5 in area 3 / zone 13.
    const double v[] = {1.04, 0.98, 1.01, 0.96, 1.02};
    const double a[] = {0.0, -4.0, 2.3, -6.9, 2.9};
    const int area[] = {1, 1, 2, 2, 3};
    for (int n = 1; n <= 5; ++n) {
      TBus* bus = AddTestBus(ps_, n,
                             TTestBus().InArea(area[n - 1]).InZone(area[n - 1] + 10).AtVoltage(v[n - 1], a[n - 1]));
      bus->SetIsland(&island_);
    }
    l12_ = AddTestLine(ps_, B(1), B(2), 0.01, 0.10, 0.02);
    l23_ = AddTestLine(ps_, B(2), B(3), 0.02, 0.12, 0.03);
    l34_ = AddTestLine(ps_, B(3), B(4), 0.01, 0.08, 0.01);
    l45_ = AddTestLine(ps_, B(4), B(5), 0.03, 0.15, 0.02);
    l51_ = AddTestLine(ps_, B(5), B(1), 0.02, 0.09, 0.02);
    // A second circuit beside 1-2.
    l12b_ = new TTRLine(B(1), B(2), "2", 1, KyBranchDeviceLine);
    l12b_->SetR(0.02);
    l12b_->SetX(0.2);
    EXPECT_TRUE(ps_.InsertBranch(l12b_));
    gen_ = AddTestGen(ps_, B(1), "1", 0.8F);
    load_ = new TBusLoad("1", 1, B(4), 2, 12, 0.5F, 0.2F, 0, 0, 0, 0, 1, 1);
    EXPECT_TRUE(B(4)->AddLoad(load_, false));
    dc_ = AddTestDCLine(ps_, B(2), B(5), '1', 100);
    ps_.RelinkAreasAndZones(true, true, true);
    const int index = ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Sources", &ps_));
    group_ = ps_.GetInjectionGroup(index);
    group_->AddOrUpdatePoint(gen_, KyPointGen, false, 0, 1.0);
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
