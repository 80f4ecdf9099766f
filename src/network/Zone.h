// TZone, a zone of the case: a bus group kept by the case in its zone table, always in
// zone-number order.
//
// The totals, fields and file record of zones come with the rest of the bus groups.
#pragma once

#include <cstdint>
#include <string_view>

#include "network/BusGroup.h"

namespace ky {

class TPowerSystem;

class TZone : public TBusGroup {
 public:
  TZone(std::int32_t number, TPowerSystem* ownerCase, std::string_view name);
  ~TZone() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;
};

}  // namespace ky
