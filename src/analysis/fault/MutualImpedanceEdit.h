// The rules of the mutual impedance dialog: finding the stored coupling that the typed
// identifiers name, in either order of the two lines and either direction of each, and
// saving what was typed.
#pragma once

#include <string>

namespace ky {

class TMutualImpSC;
class TPowerSystem;

struct TMutualImpedanceEntry {
  int From1 = 0, To1 = 0;
  std::string Circuit1;
  int From2 = 0, To2 = 0;
  std::string Circuit2;
  float R = 0, X = 0;
  float Start1 = 0, End1 = 1, Start2 = 0, End2 = 1;
};

// Tries the lines as given, then line 1 reversed, both reversed, line 2 reversed, then the
// same four with the lines exchanged; each circuit stays with its line. Null when none.
TMutualImpSC* FindCoupling(const TPowerSystem& ps, const TMutualImpedanceEntry& entry);

enum class TMutualSaveResult {
  Saved,
  NothingToSave,  // an identifier is missing, or R and X are both 0
  BranchMissing,  // a line the identifiers name is not in the case
};
// The coupling the identifiers find takes the typed values; when they find none a new one
// is added (in key order). Saved tells which record took them.
TMutualSaveResult SaveCoupling(TPowerSystem& ps, const TMutualImpedanceEntry& entry, TMutualImpSC** saved = nullptr);

}  // namespace ky
