// The bus records of a public RAW case file read straight into a case, for the benchmarks
// that work on buses only, until the program reads RAW cases itself.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"

namespace ky::bench {

// The bus records of a RAW file of revision 33: from the fourth line to the end of the bus
// data.
inline bool ReadRawBuses(const std::string& fileName, TPowerSystem& ps) {
  std::ifstream in(fileName);
  if (!in) return false;
  std::string line;
  for (int k = 0; k < 3 && std::getline(in, line); ++k) {
  }
  while (std::getline(in, line)) {
    if (TrimCopy(line).rfind("0 /", 0) == 0 || TrimCopy(line) == "0") break;
    const std::vector<std::string> items = StringClass::SplitQuoted(line, ",", '\'');
    if (items.size() < 9) return false;
    auto field = [&](std::size_t i) { return TrimCopy(items[i]); };
    std::string name = field(1);
    if (name.size() >= 2 && name.front() == '\'') name = TrimCopy(name.substr(1, name.size() - 2));
    const int number = std::stoi(field(0));
    auto* bus = new TBus(&ps, name, number, std::stoi(field(4)), std::stoi(field(5)),
                         static_cast<std::int16_t>(std::stoi(field(3))), std::stod(field(7)),
                         std::stod(field(8)), std::stof(field(2)), 0, 0);
    ps.InsertBus(bus, true);
  }
  return true;
}

}  // namespace ky::bench
