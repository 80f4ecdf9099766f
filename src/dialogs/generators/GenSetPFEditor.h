// "Set Generator Participation Factors" without Qt: the choices of the dialog and the run of
// "Set Factors" over the case's participation factor operations.
#pragma once

#include <string>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TPowerSystem;

// The scopes: every generator, those of an area or a zone, those passing the display filter.
inline constexpr int KyParFacScopeSystem = 0;
inline constexpr int KyParFacScopeArea = 1;
inline constexpr int KyParFacScopeZone = 2;
inline constexpr int KyParFacScopeFiltered = 3;

struct TGenSetPFChoice {
  int Scope = KyParFacScopeSystem;
  // 1-based slots of the chosen area and zone; 0 for none.
  int AreaSlot = 0;
  int ZoneSlot = 0;
  // 0 maximum MW, 1 reserve, 2 the constant, 3 a file.
  int Basis = 0;
  double Constant = 0;
  std::string FileName;
  // With a file: the generators named get AGC and their areas participation-factor control.
  bool SetAreaControl = true;
};

// "Set Factors": refuses a missing file or a missing area (zone) with the message, asks,
// then sets the factors. False when refused, declined, or when the file stopped on a line
// (the factors of the lines before it stay, the reason was shown).
bool SetGeneratorParticipationFactors(TPowerSystem& ps, IObjectDialogPort& port, const TGenSetPFChoice& choice);

}  // namespace ky
