// Giving objects already on a case oneline the values new objects of their kind and voltage
// level take from the default drawing values: thickness, size, colours, fill and font, each
// only when chosen. The whole application is one undo step.
#pragma once

#include <functional>
#include <optional>

namespace ky {

class TDefaultDrawingValues;
class TGroup;
class TNWin;
class TScreenObject;

struct TApplyDefaultDrawChoice {
  bool Thickness = true;
  bool Size = true;
  bool Color = true;
  bool FillColor = true;
  bool FontName = true;
  bool FontSize = true;
  bool FontStyles = true;
  bool FontColor = true;
  bool Any() const { return Thickness || Size || Color || FillColor || FontName || FontSize || FontStyles || FontColor; }
};

// The object's nominal kV and, for two-ended branch symbols, the other end's (else equal).
void DefaultDrawKVOf(const TScreenObject& object, double& first, double& second);
// Applies the chosen values to every object of the group in order, skipping objects without
// a valid link, in one undo group of the window. Answers how many objects were visited.
int ApplyDefaultDrawValues(TNWin& window, TGroup& selection, const TApplyDefaultDrawChoice& choice,
                           const TDefaultDrawingValues& defaults);

// The dialog the front end installs: the values to apply, none on Cancel.
using TKyApplyDefaultDrawDialog = std::function<std::optional<TApplyDefaultDrawChoice>(TNWin& window)>;
TKyApplyDefaultDrawDialog SetKyApplyDefaultDrawDialog(TKyApplyDefaultDrawDialog dialog);
const TKyApplyDefaultDrawDialog& KyApplyDefaultDrawDialog();

}  // namespace ky
