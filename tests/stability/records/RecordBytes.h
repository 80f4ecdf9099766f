// Hand-built model record bytes for the record tests: the pieces of a body through the
// stream builder of the engine tests, and the frame around a body (model id, then the body
// size: 16-bit before version 230, 32-bit from 230).
#pragma once

#include <cstdint>
#include <vector>

#include "stability/engine/TxStreamBuilder.h"

namespace ky::test {

using RecordBytes = std::vector<std::uint8_t>;

inline RecordBytes FramedRecord(std::uint16_t id, int version, const RecordBytes& body) {
  TTxStreamBuilder out;
  out.Put(id);
  if (version >= 230)
    out.Put(static_cast<std::uint32_t>(body.size()));
  else
    out.Put(static_cast<std::uint16_t>(body.size()));
  out.Bytes.insert(out.Bytes.end(), body.begin(), body.end());
  return out.Bytes;
}

}  // namespace ky::test
