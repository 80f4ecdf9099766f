// The group part of an area or zone record as the bus group writes it, for fixtures that
// own only the group's own part.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KyStream.h"
#include "network/RecordBytes.h"
#include "network/groups/BusGroup.h"

namespace ky::testing_records {

inline std::vector<std::uint8_t> GroupPartBytes(const TBusGroup& group, int version) {
  if (version < 17) return {};
  if (version < 182) return EmptyElementPart(version);
  TKyMemoryStream s;
  EXPECT_TRUE(group.SaveGroupPart(s, version, nullptr));
  return s.Bytes();
}

}  // namespace ky::testing_records
