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

}  // namespace ky
