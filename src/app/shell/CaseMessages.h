// What the main window makes of the requests other windows send it beside the case commands.
#pragma once

namespace ky {

// A fault request on a line at a position (percent from its from bus, 0 to 100): up to 50
// the line is taken from its from bus at that position, above 50 from its to bus at the
// rest.
struct TKyFaultLineChoice {
  bool FromBus = true;
  int Percent = 0;
};
TKyFaultLineChoice FaultLineChoice(int percentFromFromBus);

}  // namespace ky
