// The record layer of the diagram files: the version codes that date every record, and
// the reader and writer through which the diagram classes stream their records.
//
// A diagram file is a flat run of records whose lengths are not stored, so a reader can
// only trust what the stream still holds. TOnelineReader checks every value, text and
// count against the bytes left and fails once and for all on the first shortfall; every
// later read answers 0 or an empty text, so a record reader may read on and test Failed()
// at its end. TOnelineWriter is its counterpart (it fails when the stream refuses bytes or
// a text is too long for its count).
//
// Texts: "short" texts are an int16 byte count and Windows-1252 bytes (converted to and
// from the program's UTF-8 here); long texts are an int32 byte count and UTF-8 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/KyStream.h"
#include "foundation/RecordStream.h"

namespace ky {

// (year - 1900) * 372 + month * 31 + day: record versions ordered by the day they came.
constexpr std::int32_t OnelineVersionFromDate(int year, int month, int day) {
  return (year - 1900) * 372 + month * 31 + day;
}

// The newest format index of the diagram files, and its version code.
inline constexpr int KyOnelineCurrentFormatIndex = 92;
inline constexpr std::int32_t KyOnelineCurrentVersionCode = OnelineVersionFromDate(2008, 11, 26);

// The record version code of a format index (0 to 92); every higher or negative index gives
// the newest code.
std::int32_t OnelineVersionByIndex(int formatIndex);

// The diagram files' reader and writer: the bounded record reader and its writer, whose
// messages speak of the diagram record.
class TOnelineReader : public TKyRecordReader {
 public:
  explicit TOnelineReader(TKyStream& stream) : TKyRecordReader(stream, "diagram record") {}
};

class TOnelineWriter : public TKyRecordWriter {
 public:
  explicit TOnelineWriter(TKyStream& stream) : TKyRecordWriter(stream, "diagram record") {}
};

}  // namespace ky
