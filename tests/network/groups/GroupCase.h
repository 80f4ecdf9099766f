// A small case for the injection-group and subsystem tests: buses 1 and 2 in area 1, bus 3
// in area 2 (zone 1 all), with helpers for the devices a group gathers.
#pragma once

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"

namespace ky::test {

class GroupCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddTestBus(ps_, 1);
    AddTestBus(ps_, 2);
    AddTestBus(ps_, 3, TTestBus().InArea(2));
  }

  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }

  // A generator of MW (per unit) within Min..Max.
  TGen* Gen(int bus, const std::string& id, float mw, float min = 0, float max = 10) {
    TGen* gen = AddTestGen(ps_, Bus(bus), id, mw);
    gen->SetMWMin(min);
    gen->SetMWMax(max);
    return gen;
  }
  // A closed constant-power load.
  TBusLoad* Load(int bus, const std::string& id, float mw, float mvar) {
    TBus* b = Bus(bus);
    auto* load = new TBusLoad(id, 1, b, b->GetAreaNum(), 0, mw, mvar, 0, 0, 0, 0, 1.0F, 1.0F);
    return b->AddLoad(load, false);
  }
  // A closed fixed shunt of nominal Mvar (per unit).
  TSwitchedSHunt* Shunt(int bus, const std::string& id, float mvar) {
    TBus* b = Bus(bus);
    std::array<float, 10> blocks{};
    std::array<std::int16_t, 10> steps{};
    blocks[0] = 1;
    steps[0] = 1;
    auto* shunt = new TSwitchedSHunt(b, b, 1, 0, 1, 0.0F, 0.0F, mvar, blocks, steps, false, id,
                                     0, 0.0F, 0.0F, 0.0F);
    TSwitchedShuntList(*b).AddShunt(shunt);
    return shunt;
  }
  // A group held by the case.
  TInjectionGroup* Group(const std::string& name) {
    return ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>(name, &ps_)));
  }
  static TPartPoint* Point(TInjectionGroup* group, TPSElement* device, std::uint8_t type,
                           double factor) {
    return group->AddOrUpdatePoint(device, type, true, KyPFSpecified, factor);
  }

  TOPFSystem ps_{"Groups"};
};

}  // namespace ky::test
