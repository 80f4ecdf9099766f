// The program's region selection, kept by the main window's options and read by the
// diagram windows' selecting bands.
#pragma once

namespace ky {

// Shape 0 rectangle, 1 polygon, 2 ellipse (a selecting band is then drawn and applied as the
// ellipse inside its rectangle); objects inside the region are selected, else those touching
// it.
struct TKyRegionSelection {
  int Shape = 0;
  bool SelectInside = true;
};
TKyRegionSelection& KyRegionSelection();

}  // namespace ky
