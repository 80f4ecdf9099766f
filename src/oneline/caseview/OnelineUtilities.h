// Small services of the case onelines that other parts of the program call.
#pragma once

#include <cstdint>
#include <string_view>

namespace ky {

class TLoadGenericObject;
class TNWin;
class TSwitchedShuntGenericObject;

// The first load (switched shunt) symbol in the window's object order of the bus whose
// trimmed ID equals the trimmed id (exact); null when there is none or no window.
TLoadGenericObject* FindLoadSymbol(TNWin* window, std::int32_t busNumber, std::string_view id);
TSwitchedShuntGenericObject* FindSwitchedShuntSymbol(TNWin* window, std::int32_t busNumber, std::string_view id);

}  // namespace ky
