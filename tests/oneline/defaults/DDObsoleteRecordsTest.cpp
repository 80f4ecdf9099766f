// Older files' default drawing records are read past, bounded by the stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/KyStream.h"
#include "oneline/defaults/DDObsoleteRecords.h"

namespace ky {
namespace {

// Writes old records value by value into memory streams and checks where the reader stops. The
// type is named at each call because the width decides the layout: one wrong width would shift all
// that follows. The skip functions start at the stream's current position, so each stream is
// rewound once after writing.
template <class T>
void Put(TKyMemoryStream& s, T value) {
  s.WriteValue(value);
}

TEST(DDObsoleteRecordsTest, RecordsAreSkippedToTheirEndAndShortOnesRefused) {
  TKyMemoryStream positions;
  Put<std::int16_t>(positions, 1);
  // The count of the entries written by the loop, each 2 + 2 + 4 + 4 + 4 = 16 bytes.
  Put<std::int16_t>(positions, 2);
  for (int i = 0; i < 2; ++i) {
    Put<std::int16_t>(positions, 5);
    Put<std::int16_t>(positions, 1);
    Put<std::int32_t>(positions, 6);
    Put<std::int32_t>(positions, 2);
    Put<float>(positions, 0.5f);
  }
  Put<std::int16_t>(positions, 1);
  Put<std::int16_t>(positions, 0);
  Put<std::int16_t>(positions, 0);
  Put<std::int32_t>(positions, 777);  // what follows the record
  // The four bytes of the trailing value are taken off: 4 + 32 + 6 = 42 is where the record ends.
  const std::int64_t end = positions.Size() - 4;
  positions.SetPosition(0);
  ASSERT_TRUE(SkipObsoleteDefaultPositions(positions));
  EXPECT_EQ(positions.Position(), end);

  TKyMemoryStream huge;
  Put<std::int16_t>(huge, 1);
  // 30000 entries are announced but only two bytes follow, so the count has to be checked against
  // the stream.
  Put<std::int16_t>(huge, 30000);
  Put<std::int16_t>(huge, 0);
  huge.SetPosition(0);
  EXPECT_FALSE(SkipObsoleteDefaultPositions(huge)) << "a count beyond the stream";

  TKyMemoryStream record;
  Put<std::int32_t>(record, 1);
  // This marker is followed by one more value, making 4 + 2 + 4 = 10 bytes; the next record, with
  // marker 5, takes only 6.
  Put<std::int16_t>(record, 21411);
  Put<std::int32_t>(record, 2);
  Put<std::int32_t>(record, 1);
  Put<std::int16_t>(record, 5);
  Put<std::int32_t>(record, 9);
  record.SetPosition(0);
  ASSERT_TRUE(SkipObsoleteDefaultDrawRecord(record));
  EXPECT_EQ(record.Position(), 10);
  ASSERT_TRUE(SkipObsoleteDefaultDrawRecord(record));
  EXPECT_EQ(record.Position(), 16) << "another marker has no further value";
  ASSERT_TRUE(SkipObsoleteDefaultDrawValue(record));
  EXPECT_FALSE(SkipObsoleteDefaultDrawValue(record)) << "the stream ended";
}

}  // namespace
}  // namespace ky
