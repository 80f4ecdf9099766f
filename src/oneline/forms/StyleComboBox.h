// A combo box listing a window's screen object styles.
#pragma once

#include <string_view>

class QComboBox;

namespace ky {

class TScreenObjectStyle;
class TScreenObjectStyleVector;

// Clears the box and adds every style name with the style as its item data, in the vector's
// order; when the vector is not empty and a name is given, the item of that name is selected
// (names compared without regard to case; none when there is no such style).
void FillStyleComboBox(QComboBox* box, const TScreenObjectStyleVector& styles, std::string_view selectName = {});
// The style an item carries; null outside the items.
TScreenObjectStyle* StyleOfComboItem(const QComboBox* box, int index);

}  // namespace ky
