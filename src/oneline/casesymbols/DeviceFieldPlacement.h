// Where the fields placed around a generator, load or switched shunt symbol go: twelve slots
// around the symbol's box (three above, right, below and left), chosen by the field's
// position code and the symbol's orientation.
#pragma once

namespace ky {

// The slot (1-12) of a position code for an orientation (1 Right, 2 Up, 3 Left, 4 Down).
// Position codes 0 and above 9, and other orientations, give slot 1.
int DeviceFieldSlot(int positionCode, int orientation);

// The point of a slot for a symbol at (x, y) of the orientation, width and height, whose
// box corner (smallest X, largest Y) is offset by (dx, dy), for a row step r (1.5 text
// heights; the column is 3 r). Slots outside 1-12 give slot 1.
void DeviceFieldSlotPoint(int slot, int orientation, double x, double y, double width, double height, double dx,
                          double dy, double rowStep, double& px, double& py);

}  // namespace ky
