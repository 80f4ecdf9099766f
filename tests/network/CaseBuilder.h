// Small cases for the network tests: buses, generators, lines and the five-bus, three-area
// ring.
#pragma once

#include <cstdint>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/branches/TRLine.h"

namespace ky::test {

// What a test bus differs in; the rest is a 138 kV load bus at 1 pu without shunt, in
// area 1 and zone 1, named "B" and its number.
class TTestBus {
 public:
  TTestBus& InArea(int value) {
    area = value;
    return *this;
  }
  TTestBus& InZone(int value) {
    zone = value;
    return *this;
  }
  TTestBus& OfType(std::int16_t value) {
    type = value;
    return *this;
  }
  TTestBus& AtVoltage(double pu, double degrees = 0.0) {
    volt = pu;
    angleDeg = degrees;
    return *this;
  }
  TTestBus& WithShunt(float shuntG, float shuntB) {
    g = shuntG;
    b = shuntB;
    return *this;
  }
  TTestBus& Named(const std::string& value) {
    name = value;
    return *this;
  }

  int area = 1;
  int zone = 1;
  std::int16_t type = KyBusTypeLoad;
  double volt = 1.0;
  double angleDeg = 0.0;
  float g = 0;
  float b = 0;
  std::string name;
};

// Inserts (and links) the bus and returns it as the case holds it.
inline TBus* AddTestBus(TPowerSystem& ps, int number, const TTestBus& spec = {}) {
  std::string name = spec.name;
  if (name.empty()) {
    name.push_back('B');
    name.append(std::to_string(number));
  }
  auto* bus = new TBus(&ps, name, number, spec.area, spec.zone, spec.type, spec.volt,
                       spec.angleDeg, 138.0F, spec.g, spec.b);
  return ps.GetBus(ps.InsertBus(bus, true));
}

// A generator in the case table and in its bus's chain: 0 to 1 pu MW, -0.5 to 0.5 pu Mvar,
// voltage set point 1 pu, no Mvar, the MW output given.
inline TGen* AddTestGen(TPowerSystem& ps, TBus* bus, const std::string& id, float mw,
                        std::uint8_t status = 1) {
  auto* gen = new TGen(id, bus, status, 0.0F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F, mw);
  TGen* inserted = ps.GetGen(ps.InsertGen(gen));
  BusAddGen(*bus, inserted);
  return inserted;
}

// A line, circuit "1", with only its reactance set.
inline TTRLine* AddTestLine(TPowerSystem& ps, TBus* from, TBus* to, double x) {
  auto* line = new TTRLine(from, to, "1", 1, KyBranchDeviceLine);
  line->SetX(x);
  EXPECT_TRUE(ps.InsertBranch(line));
  return line;
}

// A line, circuit "1", with resistance, reactance and charging.
inline TTRLine* AddTestLine(TPowerSystem& ps, TBus* from, TBus* to, double r, double x,
                            double b) {
  auto* line = new TTRLine(from, to, "1", 1, KyBranchDeviceLine);
  line->SetR(r);
  line->SetX(x);
  line->SetB(b);
  EXPECT_TRUE(ps.InsertBranch(line));
  return line;
}

// Buses 1 and 2 in area 1, 3 and 4 in area 2, 5 in area 3, each with its own voltage and
// angle; the caller adds the branches of the ring.
inline void AddThreeAreaRingBuses(TPowerSystem& ps) {
  const double v[] = {1.04, 0.98, 1.01, 0.96, 1.02};
  const double a[] = {0.0, -0.07, 0.04, -0.12, 0.05};  // radians
  const int area[] = {1, 1, 2, 2, 3};
  for (int n = 1; n <= 5; ++n)
    AddTestBus(ps, n,
               TTestBus().InArea(area[n - 1]).AtVoltage(v[n - 1], a[n - 1] * 180 / std::numbers::pi));
}

}  // namespace ky::test
