// TZone, a zone of the case: a bus group kept by the case in its zone table, always in
// zone-number order.
//
// The totals, fields and file record of zones come with the rest of the bus groups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "network/groups/BusGroup.h"

namespace ky {

class TPowerSystem;

class TZone : public TBusGroup {
 public:
  TZone(std::int32_t number, TPowerSystem* ownerCase, std::string_view name);
  ~TZone() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Field protocol (ZoneFields.cpp) ----
  bool AnswerGroupField(std::uint16_t fieldType, int location, int valueKind,
                        TGroupFieldAnswer& answer) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

 protected:
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

}  // namespace ky
