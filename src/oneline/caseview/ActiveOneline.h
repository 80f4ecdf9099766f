// The case diagram a command acts on, and the building options: the process-wide settings
// that interactive insertion reads and updates (the digits of new fields), the background
// colour of new case diagrams and the bus-tie settings of the automatic insertion of lines.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TKyForm;
class TKyRegistry;
class TNWin;

// The active case diagram: its embedded child that took the last click when there is one,
// else the window itself; null when none is active.
TKyForm* GetActiveOnelineForm();
// The window itself as set (no embedded child); for the window's own bookkeeping.
TKyForm* ActiveOnelineFormReference();
// Makes the window active (null clears); a window whose destruction has begun is ignored.
void SetActiveOnelineForm(TKyForm* form);
// The last active diagram window when it is a case diagram, else null.
TKyForm* GetLastActiveOnelineForm();
TNWin* LastActiveOnelineWindow();
// Stores the window (may be null) as the last active one and answers it.
TNWin* SetLastActiveOneline(TNWin* window);

struct TKyBuildingOptions {
  std::int32_t BusFieldDigits1 = 4;
  std::int32_t BusFieldDigits2 = 2;
  std::int32_t LineFieldDigits1 = 4;
  std::int32_t LineFieldDigits2 = 0;
  std::int32_t OnelineBackgroundColor = 0xFFFFFF;
  float BusTieMaxImp = 0.0001F;
  bool BusTieNoStubs = true;
  bool BusTieOneCB = true;
};
TKyBuildingOptions& KyBuildingOptions();

// The key of the building options in the settings file.
inline constexpr const char* KyBuildingOptionsKey = "\\Software\\Korvantine\\Nim-X Ridorud 14\\Display";

// Reads every value from the user's settings when they hold it, else from the system's
// (null: none), else its default. Reading never creates the key.
void LoadBuildingOptions(const TKyRegistry& user, const TKyRegistry* system, const std::string& key);
// Writes every value into the user's settings (the key made when missing); false when the
// settings file could not be written.
bool SaveBuildingOptions(TKyRegistry& user, const std::string& key);

}  // namespace ky
