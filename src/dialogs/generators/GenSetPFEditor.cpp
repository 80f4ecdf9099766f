/*
 * Checks the choices of the participation factor dialog, asks for confirmation and hands the work
 * to the case. The checks come before the question, and the case is marked modified only after a
 * yes.
 */
#include "dialogs/generators/GenSetPFEditor.h"

#include <filesystem>
#include <system_error>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"

namespace ky {

namespace {
constexpr const char* kSetPFUnit = "GenSetPF";
}

bool SetGeneratorParticipationFactors(TPowerSystem& ps, IObjectDialogPort& port, const TGenSetPFChoice& choice) {
  const bool fromFile = choice.Basis == TPowerSystem::KyParFacFromFile;
  if (fromFile) {
    std::error_code error;
    // The error_code overload makes a failed file query count as "no such file" instead of
    // throwing.
    if (choice.FileName.empty() || !std::filesystem::is_regular_file(choice.FileName, error)) {
      port.ShowMessage(GetMsgText(kSetPFUnit, "KYS_Msg_ThefileyouspecifieddoesnotexistTryagain"));
      return false;
    }
  } else if (choice.Scope == KyParFacScopeArea && !ps.GetArea(choice.AreaSlot)) {
    port.ShowMessage(GetMsgText(kSetPFUnit, "KYS_Msg_Youneedtoidentifythearea"));
    return false;
  } else if (choice.Scope == KyParFacScopeZone && !ps.GetZone(choice.ZoneSlot)) {
    port.ShowMessage(GetMsgText(kSetPFUnit, "KYS_Msg_Youneedtoidentifythezone"));
    return false;
  }
  if (!port.Confirm(GetMsgText(kSetPFUnit, "KYS_Msg_Setgeneratorparticipationfactors"))) return false;
  ps.SetModified(true);
  if (fromFile) {
    std::string errorText;
    return ps.ReadParticipationFactorFile(choice.FileName, choice.SetAreaControl, errorText);
  }
  // Scope is turned into a kind and slot pair: zone slot 7 gives 2 and 7. The system and filtered
  // scopes both give 0 and 0, and only the first argument tells them apart.
  const int kind = choice.Scope == KyParFacScopeArea ? 1 : choice.Scope == KyParFacScopeZone ? 2 : 0;
  const int slot = kind == 1 ? choice.AreaSlot : kind == 2 ? choice.ZoneSlot : 0;
  ps.SetParticipationFactors(choice.Scope == KyParFacScopeFiltered, nullptr, kind, slot,
                             static_cast<float>(choice.Constant), choice.Basis);
  return true;
}

}  // namespace ky
