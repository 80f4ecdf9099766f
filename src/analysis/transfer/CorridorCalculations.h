// The hub calculations of the transmission corridor tool: the direct flow from one bus hub to
// another, from one hub to every other, or between every pair of hubs, keeping the
// corridors whose direct flow passes the threshold; and the tool's settings, kept with the
// case between openings of its window.
#pragma once

#include <functional>
#include <string>

namespace ky {

class TPowerSystem;

struct TCorridorToolSettings {
  // 0 the two hubs, 1 from hub to all (no delete), 2 from hub to all (delete all first),
  // 3 all combinations (delete existing corridors).
  int Method = 0;
  int FromHub = 0;
  int ToHub = 0;
  // Percent.
  double MinFlowThru = 0.05;
  double MinLinePercent = 0.02;
  double Weight = 10.0;
  double MinWidth = 10.0;
  double MinHeight = 10.0;
  int GenColor = 0x008000;
  int LoadColor = 0xFF00FF;
  int Shape = 1;
};

TCorridorToolSettings& CorridorToolSettings(TPowerSystem& ps);

// Runs the calculation of the settings; answers the result text ("Invalid hubs", "Error: ..."
// "Direct Flow for Corridor ... = ...", "Finished with n Corridors Added"). Progress gets
// each "Processing Potential Corridor ..." text. The direction's seller and buyer and the
// linear calculation method are put back at the end.
std::string DoHubCalculations(TPowerSystem& ps, const TCorridorToolSettings& settings,
                              const std::function<void(const std::string&)>& progress = nullptr);

}  // namespace ky
