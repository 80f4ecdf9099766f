/*
 * Places a field beside a device symbol in two steps: a table turns position code and orientation
 * into a slot, and the slot then becomes a world point. Slots run in threes, above, right, below
 * and left, each group counted downwards.
 */
#include "oneline/casesymbols/DeviceFieldPlacement.h"

namespace ky {

namespace {

// Rows: position codes 1-9; columns: Right, Up, Left, Down.
constexpr int kSlots[9][4] = {
    {2, 10, 2, 10}, {3, 11, 3, 11}, {4, 2, 10, 7}, {5, 3, 11, 8}, {7, 4, 7, 4},
    {8, 5, 8, 5},   {1, 12, 1, 12}, {6, 1, 12, 9}, {9, 6, 9, 6},
};

}  // namespace

int DeviceFieldSlot(int positionCode, int orientation) {
  if (positionCode < 1 || positionCode > 9 || orientation < 1 || orientation > 4) return 1;
  return kSlots[positionCode - 1][orientation - 1];
}

// Y grows upwards, so later rows subtract r. Slot 5 gives side 1, row 1: right of the box, one
// step down. For orientation 1 with width 10 and r = 2, the column of 6 shifts by 4 to end flush
// with the box.
void DeviceFieldSlotPoint(int slot, int orientation, double x, double y, double width, double height, double dx,
                          double dy, double rowStep, double& px, double& py) {
  const double r = rowStep;
  const double c = 3 * r;
  double a = x + dx;
  if (orientation == 1 && width > c) a += width - c;
  const double t = y + dy + 3.5 * r;
  const double right = x + dx + width + 0.5 * r;
  double m = y + dy;
  if (orientation == 4 && height > c) m -= height - c;
  const double below = y + dy - height - 0.5 * r;
  const double left = x + dx - c - 0.5 * r;
  if (slot < 1 || slot > 12) slot = 1;
  const int row = (slot - 1) % 3;
  switch ((slot - 1) / 3) {
    case 0: px = a; py = t - row * r; break;
    case 1: px = right; py = m - row * r; break;
    case 2: px = a; py = below - row * r; break;
    default: px = left; py = m - row * r; break;
  }
}

}  // namespace ky
