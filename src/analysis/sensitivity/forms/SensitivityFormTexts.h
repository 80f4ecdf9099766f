// Small pieces the sensitivity windows share: a bus shown as "number (name)", an object
// kept as the data of a combo box item, and the main window's request for its options dialog.
#pragma once

#include <QString>
#include <QVariant>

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

inline QString KySensitivityBusText(const TBus* bus) {
  return QString("%1 (%2)").arg(bus->GetBusNum()).arg(QString::fromStdString(std::string(TrimBlankView(bus->GetName()))));
}

inline QVariant KySensitivityObjectData(const TKyObject* object) {
  return QVariant::fromValue(static_cast<void*>(const_cast<TKyObject*>(object)));
}

// A calculation that could not be made says why over the window it was asked from, in the
// words of the script's refusal: "The <what> could not be calculated: <reason>."
inline constexpr const char* KySensitivityMatrixNotFactored = "the sensitivity matrix of the case cannot be factored";
inline constexpr const char* KyDCMatrixNotFactored = "the DC matrix of the case cannot be factored";
inline void KyShowSensitivityFailure(const std::string& what, const std::string& reason) {
  KyMessageDlg(UTF8ToWide("The " + what + " could not be calculated: " + reason + "."), KyDlgError, KyBtnOK, 0,
               KyResultOK, false);
}

}  // namespace ky
