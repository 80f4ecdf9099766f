// The totals a group dialog shows (zones, substations): load, generation, losses, shunts and
// interchange of the group's buses, and its generators' reserves, in the display power unit.
#pragma once

#include <string>

namespace ky {

class TBusGroup;
class TPowerSystem;

struct TGroupTotalTexts {
  // Width 7 with one decimal, the losses with two.
  std::string LoadMW, LoadMvar, GenMW, GenMvar, LossMW, LossMvar, ShuntMW, ShuntMvar, IntMW, IntMvar;
  // The room of the online AGC generators with a participation factor (MW up and down).
  std::string GenUp, GenDown;
  // The room of the online voltage-regulating generators (Mvar up and down).
  std::string GenMvarUp, GenMvarDown;
};

// The group's totals for the case's value kind.
TGroupTotalTexts GroupTotalTexts(const TPowerSystem& ps, TBusGroup& group);

}  // namespace ky
