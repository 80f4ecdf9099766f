// Little-endian byte builder for hand-made case-file record fixtures.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/KyStream.h"

namespace ky::testing_records {

class TRecordBytes {
 public:
  TRecordBytes& U8(unsigned value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    return *this;
  }
  TRecordBytes& I16(std::int16_t value) { return Raw(&value, sizeof value); }
  TRecordBytes& U16(std::uint16_t value) { return Raw(&value, sizeof value); }
  TRecordBytes& I32(std::int32_t value) { return Raw(&value, sizeof value); }
  TRecordBytes& F32(float value) { return Raw(&value, sizeof value); }
  TRecordBytes& F64(double value) { return Raw(&value, sizeof value); }
  TRecordBytes& I8(std::int8_t value) { return Raw(&value, sizeof value); }
  TRecordBytes& Text(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // A string of at most 2 characters: the length byte and two character bytes (unused
  // ones 0).
  TRecordBytes& Id(const std::string& text, unsigned length) {
    U8(length);
    for (std::size_t k = 0; k < 2; ++k) U8(k < text.size() ? static_cast<unsigned char>(text[k]) : 0U);
    return *this;
  }
  TRecordBytes& Append(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  TRecordBytes& Raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
};

// The element part of a record of an element without user data, as the element base
// writes it: the user-data flags (one byte; two bytes, flags and memo flag, in versions 65
// to 67; none before 15) and, from version 127, the formatting count.
inline std::vector<std::uint8_t> EmptyElementPart(int version) {
  TRecordBytes b;
  if (version >= 15) b.U8(0);
  if (version >= 15 && version < 68 && version >= 65) b.U8(0);
  if (version >= 127) b.I32(0);
  return b.Bytes();
}

// The label trailer of an element without labels (versions 42 on).
inline std::vector<std::uint8_t> EmptyLabels(int version) {
  TRecordBytes b;
  if (version >= 42) b.I32(0);
  return b.Bytes();
}

// A memory stream holding the bytes, positioned at its start.
inline TKyMemoryStream StreamOf(const std::vector<std::uint8_t>& bytes) {
  TKyMemoryStream stream;
  stream.WriteExact(bytes.data(), bytes.size());
  stream.SetPosition(0);
  return stream;
}

// The bytes a memory stream holds.
inline std::vector<std::uint8_t> BytesOf(const TKyMemoryStream& stream) {
  const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
  return {p, p + stream.Size()};
}

}  // namespace ky::testing_records
