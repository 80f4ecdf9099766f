// Tapping a transmission line: a new bus at a point along an AC line, and the line replaced
// by two sections that meet there. The tap dialog and the script command TapTransmissionLine
// both go through TapTransmissionLine, which checks everything before it creates the bus,
// so a refused tap leaves the case as it was.
#pragma once

#include <string>
#include <string_view>

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

// The new bus of a tap at Percent of the line from its from bus (0 there, 100 at the to
// bus): the number, the name (the number when empty), area and zone, bus type 0, the from
// bus's nominal kV and the voltage interpolated between the terminals. It joins the bus
// table. Null without a line or when the case holds the most buses. The number is not
// checked.
TBus* CreateTapBus(TPowerSystem& ps, TTRLine* line, int number, double percent, int area, int zone,
                   std::string_view name);

// The number a new tap bus of the line is offered: the first free number above the lower
// terminal number (without a line, the highest bus number plus 1).
int DefaultTapBusNumber(const TPowerSystem& ps, const TTRLine* line);

// How the tapped line's shunt admittance is carried over.
inline constexpr int KyTapShuntsAsLineShunts = 0;  // line shunts of G/2, B/2 at its terminals
inline constexpr int KyTapShuntsInPiModel = 1;     // divided over the sections

// Splits the line at the tap bus (0 < Percent < 100, measured from the from bus; no
// transformer). The sections keep circuit, status, ratings and series-capacitor flag; the
// first keeps tap and phase. A section of a multi-section line is replaced there by the two
// sections; otherwise, with MakeMSLine, a new multi-section line "t<from>-<to>" joins them.
// With RemoveLine the tapped line is deleted. False (nothing changed) when refused.
bool TapLine(TPowerSystem& ps, TTRLine* line, bool makeMSLine, bool solvedAtTerminals, int shuntModel,
             bool removeLine, TTRLine** first, TTRLine** second, TBus* tapBus, double percent);

// Why a tap was refused.
enum class TTapRefusal { None, NumberInUse, NoLine, TooManyBuses, NotALine, PositionOutside, MSLineFull };

struct TTapRequest {
  int Number = 0;
  std::string Name;
  double Percent = 50;  // from the line's from bus
  int Area = 0;
  int Zone = 0;
  int ShuntModel = KyTapShuntsInPiModel;
  bool MakeMSLine = false;
};

struct TTapResult {
  TTapRefusal Refusal = TTapRefusal::None;
  TBus* Bus = nullptr;
  TTRLine* First = nullptr;
  TTRLine* Second = nullptr;
};

// Where the new bus's area (or zone) comes from.
enum class TTapGroupChoice { SameAsNear, SameAsFar, Specified };

// The request of a tap placed at PercentFromNear from the near bus (the line's from bus
// unless Near is its to bus): the percent measured from the from bus, area and zone by the
// choices (Specified takes the number given). Number, name and the options are left as
// they are in Request.
TTapRequest TapRequestFromNearBus(const TTRLine& line, const TBus* nearBus, double percentFromNear,
                                  TTapGroupChoice area, int areaNumber, TTapGroupChoice zone, int zoneNumber,
                                  TTapRequest request = {});

// The whole tap: every check first, then the bus, then the split (the tapped line removed).
TTapResult TapTransmissionLine(TPowerSystem& ps, TTRLine* line, const TTapRequest& request);

}  // namespace ky
