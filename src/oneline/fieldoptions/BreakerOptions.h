// "Circuit Breaker Options" without its widgets: the shape items and their codes, which
// controls a shape offers (orientation for triangles and switches, pixel thickness for
// switches; "Use Default" follows the oneline's default shape), the values a breaker fills the
// dialog with, and the write-back of OK as one undo group.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TCBObject;

inline constexpr int KyBreakerShapeItemCount = 10;
// The item's text ("Use Default", "Rectangle" ...) and shape code.
const char* BreakerShapeItemText(int item);
int BreakerShapeCodeOfItem(int item);
// The item of a stored shape code (its top bit is not part of the shape; an unknown code is
// "Use Default").
int BreakerShapeItemOfCode(int code);
// The enabling of the orientation and of the pixel thickness for the item; DefaultShape is the
// oneline's default breaker shape, which "Use Default" stands for.
bool BreakerOrientationEnabled(int item, int defaultShape);
bool BreakerThicknessEnabled(int item, int defaultShape);

struct TBreakerDialogValues {
  std::string FromBus, ToBus, Circuit;
  // The branch's status, shown only for a linked breaker.
  bool StatusShown = false;
  bool Closed = true;
  int Thickness = 1;
  bool Anchored = true;
  int OrientationItem = 0;  // orientation - 1
  int ShapeItem = 0;
  int DefaultShape = 0;
  double Size = 1;
};

TBreakerDialogValues BreakerDialogValues(const TCBObject& breaker);
// The key, the size (height and width), shape, orientation, thickness and anchoring in one
// undo group; when the status is shown and the key is kept, the branch is opened or closed as
// chosen. False when a bus number is not a whole number above 0 (nothing is written).
bool ApplyBreakerDialogValues(TCBObject& breaker, const TBreakerDialogValues& values);

}  // namespace ky
