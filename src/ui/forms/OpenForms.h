// The windows the program has open, for the code that goes over all of them.
#pragma once

#include <vector>

class QWidget;

namespace ky {

// Every form the program has open: each shown window of its own (not a menu, tool tip or
// other pop-up), then the forms shown in the frames of the windows' work areas (multiple
// document areas), front first. A new list the caller keeps; empty when none is open.
std::vector<QWidget*> KyListAllForms();

}  // namespace ky
