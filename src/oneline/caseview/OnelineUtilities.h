// Small services of the case onelines that other parts of the program call.
#pragma once

#include <cstdint>
#include <string_view>

namespace ky {

class TLoadGenericObject;
class TNWin;
class TPowerSystem;
class TScreenObject;
class TSwitchedShuntGenericObject;

// The first load (switched shunt) symbol in the window's object order of the bus whose
// trimmed ID equals the trimmed id (exact); null when there is none or no window.
TLoadGenericObject* FindLoadSymbol(TNWin* window, std::int32_t busNumber, std::string_view id);
TSwitchedShuntGenericObject* FindSwitchedShuntSymbol(TNWin* window, std::int32_t busNumber, std::string_view id);

// Whether the window draws a symbol of the bus's device of the kind (1 generator, 2 load,
// 3 switched shunt) with the trimmed id, other than `except` (a symbol just placed).
bool DeviceSymbolDrawn(const TNWin& window, int kind, std::int32_t busNumber, std::string_view id,
                       const TScreenObject* except = nullptr);

// After records left the case: every open case oneline (of the case when one is given)
// empties its selection and deletes the display objects that link to no record any more.
// The number of objects deleted.
int RemoveUnlinkedFromCaseOnelines(const TPowerSystem* ofCase = nullptr);

}  // namespace ky
