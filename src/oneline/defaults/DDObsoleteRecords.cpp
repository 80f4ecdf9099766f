#include "oneline/defaults/DDObsoleteRecords.h"

#include <cstdint>

#include "foundation/KyStream.h"

namespace ky {

namespace {

bool Skip(TKyStream& stream, std::int64_t bytes) {
  if (bytes < 0 || bytes > stream.Remaining()) return false;
  stream.SetPosition(stream.Position() + bytes);
  return true;
}

}  // namespace

bool SkipObsoleteDefaultPositions(TKyStream& stream) {
  // Field type, position (int16 each), digits, decimals (int32 each), delta per click (single).
  constexpr std::int64_t kEntryBytes = 2 + 2 + 4 + 4 + 4;
  std::int16_t flag = 0;
  if (!stream.ReadValue(flag)) return false;
  while (flag != 0) {
    std::int16_t count = 0;
    if (!stream.ReadValue(count) || count < 0) return false;
    // A count the stream cannot hold is refused before anything is skipped.
    if (!Skip(stream, count * kEntryBytes)) return false;
    if (!stream.ReadValue(flag)) return false;
  }
  return true;
}

bool SkipObsoleteDefaultDrawRecord(TKyStream& stream) {
  std::int32_t value = 0;
  std::int16_t marker = 0;
  if (!stream.ReadValue(value) || !stream.ReadValue(marker)) return false;
  return marker != 21411 || stream.ReadValue(value);
}

bool SkipObsoleteDefaultDrawValue(TKyStream& stream) {
  std::int32_t value = 0;
  return stream.ReadValue(value);
}

}  // namespace ky
