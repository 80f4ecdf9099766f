// A small case for the generator tests: load bus 1 "B1" (138 kV, not linked into areas
// and zones) with generator "1" (0 to 2 pu MW, -1 to 1 pu Mvar, 0.5 pu MW) attached.
#pragma once

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"

namespace ky::test {

class OneGenCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = ps_.GetBus(ps_.InsertBus(
        new TBus(&ps_, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
    gen_ = ps_.GetGen(ps_.InsertGen(new TGen("1", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
    BusAddGen(*bus_, gen_);
  }

  TOPFSystem ps_{"OneGen"};
  TBus* bus_ = nullptr;
  TGen* gen_ = nullptr;
};

}  // namespace ky::test
