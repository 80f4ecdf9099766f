// Small pieces the sensitivity windows share: a bus shown as "number (name)" and an object
// kept as the data of a combo box item.
#pragma once

#include <QString>
#include <QVariant>

#include <string>

#include "foundation/StringClass.h"
#include "network/buses/Bus.h"

namespace ky {

inline QString KySensitivityBusText(const TBus* bus) {
  return QString("%1 (%2)").arg(bus->GetBusNum()).arg(QString::fromStdString(std::string(TrimBlankView(bus->GetName()))));
}

inline QVariant KySensitivityObjectData(const TKyObject* object) {
  return QVariant::fromValue(static_cast<void*>(const_cast<TKyObject*>(object)));
}

}  // namespace ky
