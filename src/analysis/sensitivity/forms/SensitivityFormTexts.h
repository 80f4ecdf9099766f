// Small pieces the sensitivity windows share: the main window's request for its options
// dialog and the message of a calculation that could not be made.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "case/MainWindowRequests.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "ui/MessageSink.h"

namespace ky {

// "DC Model Options...": the main window opens its options dialog (KyMsgShowOptionsDialog) on
// the DC options page.
inline constexpr int KyOptionsPageDC = 1;

// A calculation that could not be made says why over the window it was asked from, in the
// words of the script's refusal: "The <what> could not be calculated: <reason>."
inline constexpr const char* KySensitivityMatrixNotFactored = "the sensitivity matrix of the case cannot be factored";
inline constexpr const char* KyDCMatrixNotFactored = "the DC matrix of the case cannot be factored";
inline void KyShowSensitivityFailure(const std::string& what, const std::string& reason) {
  KyMessageDlg(UTF8ToWide("The " + what + " could not be calculated: " + reason + "."), KyDlgError, KyBtnOK, 0,
               KyResultOK, false);
}

}  // namespace ky
