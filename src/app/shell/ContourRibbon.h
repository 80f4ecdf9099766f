// The main window's contour controls on the active case diagram: what the ribbon shows of the
// window's contour, and what its spins, toggles, combo and commands write there. Plain C++:
// the window binds each control to these and repaints and refreshes the ribbon as answered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TContour;
class TNWin;
struct TKyRibbonSnapshot;

// The window's contour (a case diagram's); null for another window or none.
TContour* ContourOfWindow(TNWin* window);
// The contour when it is shown (active, with current settings); null otherwise.
TContour* ShownContourOfWindow(TNWin* window);
// The contour part of the ribbon's snapshot.
void FillContourSnapshot(TKyRibbonSnapshot& snapshot, TNWin* window);

// What a control's change asks of the window.
enum class TContourControlEffect { None, Repaint, Recalculate };
// A spin's or the kind combo's value (the combo: its item index) written to the shown
// contour; Recalculate when its settings update continuously.
TContourControlEffect SetContourControlValue(TNWin* window, std::string_view control, double value);
// A toggle's new state written likewise ("Draw Color Key" only repaints; "Save with Oneline"
// sets the environment option alone).
TContourControlEffect SetContourControlDown(TNWin* window, std::string_view control, bool down);

// "Recalculate Contour": the window's contour shown and recalculated; false (the no-contour
// message shown) without a window or contour.
bool RecalculateContourCommand(TNWin* window);
// "Remove Contour": the contour no longer shown; false (the message shown) without one.
bool RemoveContourCommand(TNWin* window);
// The entries of "Color Maps" and the index of the contour's map (-1 when none matches): the
// case's maps, then the built-in ones; the no-contour caption alone without a shown contour.
std::vector<std::u16string> ContourColorMapEntries(TNWin* window, int& selected);
// Chooses an entry; Recalculate when the contour updates continuously, Repaint after another
// change, None when the name is unknown or no contour is shown.
TContourControlEffect ChooseContourColorMapEntry(TNWin* window, std::string_view name);

// The rounding of the "Influence" spin (percent / 2 + 1, halves to even) and the others.
int ContourInfluenceOfPercent(double percent);
int ContourResolutionOfPercent(double percent);

}  // namespace ky
