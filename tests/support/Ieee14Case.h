// The IEEE 14-bus case of the test data, read from its common-format file; with an offset,
// every bus renumbered by it (names and voltages kept).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/FileStringList.h"
#include "formats/ieee/IEEECommonFormat.h"
#include "network/buses/Bus.h"

namespace ky::test {

inline std::unique_ptr<TOPFSystem> ReadIeee14(int offset) {
  std::ifstream in(std::string(KY_TEST_DATA_DIR) + "/formats/cdf/ieee14cdf.txt", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  auto system = std::make_unique<TOPFSystem>("ieee14");
  TFileStringList lines;
  EXPECT_TRUE(lines.LoadFromText(text, "ieee14cdf.txt"));
  std::string last;
  TIEEEReadResult result;
  EXPECT_TRUE(ReadIEEECommonFormatCase(lines, *system, last, {}, result)) << result.ErrorText;
  // From the highest number down, so that no new number meets a bus not yet renumbered.
  std::vector<TBus*> buses;
  for (TBus* bus : system->Buses()) buses.push_back(bus);
  for (auto it = buses.rbegin(); offset != 0 && it != buses.rend(); ++it)
    system->RenumberBus(*it, (*it)->GetBusNum() + offset, nullptr);
  return system;
}

}  // namespace ky::test
