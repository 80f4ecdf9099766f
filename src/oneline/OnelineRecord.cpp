/*
 * Converts format indexes to dated version codes and moves numbers, texts and counts between a
 * diagram stream and memory. Reads end in Take and writes in Put, which do nothing once a failure
 * is recorded, so callers can run through a whole record and check once. Reader and writer methods
 * mirror each other and must change together, because a record stores no length by which a
 * mismatch could be skipped.
 */
#include "oneline/OnelineRecord.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/StringClass.h"
#include "foundation/Windows1252Text.h"

namespace ky {

namespace {

struct TDate {
  int Year, Month, Day;
};

// The day each format index came; the record classes read by the codes of these days.
constexpr std::array<TDate, KyOnelineCurrentFormatIndex + 1> kFormatDates{{
    {1998, 11, 1},  {1999, 4, 26},  {2000, 3, 13},  {2000, 3, 13},  {2000, 3, 13},
    {2002, 6, 28},  {2002, 7, 31},  {2002, 8, 30},  {2002, 8, 30},  {2002, 10, 15},
    {2002, 10, 17}, {2002, 10, 18}, {2002, 11, 4},  {2002, 11, 5},  {2002, 12, 16},
    {2002, 12, 31}, {2003, 4, 24},  {2003, 6, 25},  {2003, 6, 28},  {2003, 7, 24},
    {2003, 8, 5},   {2003, 8, 7},   {2003, 8, 11},  {2003, 9, 7},   {2003, 10, 23},
    {2004, 1, 6},   {2004, 1, 21},  {2004, 1, 30},  {2004, 2, 22},  {2004, 2, 25},
    {2004, 3, 4},   {2004, 6, 2},   {2004, 6, 16},  {2004, 6, 21},  {2004, 6, 22},
    {2004, 6, 29},  {2004, 8, 17},  {2004, 9, 23},  {2004, 10, 13}, {2004, 10, 14},
    {2004, 10, 21}, {2004, 11, 19}, {2004, 11, 22}, {2004, 11, 24}, {2004, 12, 2},
    {2004, 12, 6},  {2004, 12, 14}, {2004, 12, 15}, {2004, 12, 17}, {2004, 12, 19},
    {2004, 12, 28}, {2005, 1, 5},   {2005, 1, 6},   {2005, 1, 9},   {2005, 1, 10},
    {2005, 1, 28},  {2005, 2, 10},  {2005, 2, 15},  {2005, 2, 17},  {2005, 2, 23},
    {2005, 2, 25},  {2005, 3, 17},  {2005, 4, 6},   {2005, 6, 8},   {2005, 6, 16},
    {2005, 7, 18},  {2005, 8, 2},   {2005, 8, 12},  {2005, 8, 16},  {2005, 8, 19},
    {2005, 9, 1},   {2005, 9, 28},  {2005, 10, 18}, {2006, 1, 10},  {2006, 2, 8},
    {2006, 2, 21},  {2006, 3, 3},   {2006, 3, 8},   {2006, 3, 17},  {2006, 4, 12},
    {2006, 4, 19},  {2006, 7, 26},  {2006, 8, 31},  {2006, 9, 14},  {2006, 12, 13},
    {2007, 1, 10},  {2007, 6, 14},  {2007, 6, 15},  {2007, 7, 16},  {2007, 8, 22},
    {2008, 6, 2},   {2008, 7, 2},   {2008, 11, 26},
}};

// The largest length the signed 16-bit count ahead of a short text can hold.
constexpr std::int16_t kMaxShortStringBytes = 32767;

}  // namespace

// Index 0 gives 98 * 372 + 11 * 31 + 1 = 36798 and index 1 gives 36978. Indexes 2 to 4 share one
// date and therefore one code, so a code cannot always be turned back into its index.
std::int32_t OnelineVersionByIndex(int formatIndex) {
  if (formatIndex < 0 || formatIndex > KyOnelineCurrentFormatIndex)
    return KyOnelineCurrentVersionCode;
  const TDate& d = kFormatDates[static_cast<std::size_t>(formatIndex)];
  return OnelineVersionFromDate(d.Year, d.Month, d.Day);
}

// ---- Reader ----

void TOnelineReader::Fail(const std::string& text) {
  // Only the first failure is kept, since later ones are usually its consequences and would hide
  // the cause.
  if (failed_) return;
  failed_ = true;
  error_ = text;
}

bool TOnelineReader::Take(void* data, std::size_t size) {
  if (failed_) return false;
  // The bytes left are checked first, so a request that is too long fails without touching the
  // stream, and the message gives the position where the value began.
  if (static_cast<std::int64_t>(size) > stream_.Remaining() || !stream_.ReadExact(data, size)) {
    Fail("The diagram record ends early at byte " + std::to_string(stream_.Position()) + ": " +
         std::to_string(size) + " bytes needed");
    return false;
  }
  return true;
}

std::uint8_t TOnelineReader::Byte() {
  std::uint8_t v = 0;
  // Answers a plain 0 on failure instead of whatever a failed read left in v.
  return Take(&v, sizeof v) ? v : 0;
}

std::int16_t TOnelineReader::Int16() {
  std::int16_t v = 0;
  return Take(&v, sizeof v) ? v : 0;
}

std::int32_t TOnelineReader::Int32() {
  std::int32_t v = 0;
  return Take(&v, sizeof v) ? v : 0;
}

float TOnelineReader::Single() {
  float v = 0;
  if (!Take(&v, sizeof v)) return 0;
  // The four bytes are already consumed, but infinity or NaN fails the record and 0 is returned,
  // so it never reaches coordinates or sizes.
  if (!std::isfinite(v)) Fail("The diagram record holds a number that is not finite");
  return std::isfinite(v) ? v : 0;
}

double TOnelineReader::Double() {
  double v = 0;
  if (!Take(&v, sizeof v)) return 0;
  if (!std::isfinite(v)) Fail("The diagram record holds a number that is not finite");
  return std::isfinite(v) ? v : 0;
}

std::string TOnelineReader::ShortString() {
  const std::int16_t n = Int16();
  if (failed_) return {};
  // The count is signed, so damaged data can make it negative; cast to size_t it would ask for an
  // enormous string. Zero is valid and gives an empty text.
  if (n < 0) {
    Fail("The diagram record holds a negative text length " + std::to_string(n));
    return {};
  }
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (n > 0 && !Take(bytes.data(), bytes.size())) return {};
  return Windows1252ToUtf8(bytes);
}

std::string TOnelineReader::Utf8String() {
  const std::int32_t n = Int32();
  if (failed_) return {};
  if (n < 0) {
    Fail("The diagram record holds a negative text length " + std::to_string(n));
    return {};
  }
  // Checked before the buffer is created, because a 32-bit count could otherwise demand up to 2 GB
  // for a text the stream does not hold.
  if (n > stream_.Remaining()) {
    Fail("The diagram record claims a text of " + std::to_string(n) + " bytes where " +
         std::to_string(stream_.Remaining()) + " are left");
    return {};
  }
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (n > 0 && !Take(bytes.data(), bytes.size())) return {};
  return WideToUTF8(UTF8ToWide(bytes));
}

// Consumes one length byte plus the full capacity, whatever the length says, so the next field
// starts at the right place. With capacity 8 and length 3, nine bytes are read and three
// characters kept. The bytes are returned without conversion.
std::string TOnelineReader::FixedShortString(int capacity, const char* what) {
  const std::uint8_t n = Byte();
  std::string chars(static_cast<std::size_t>(std::max(capacity, 0)), '\0');
  for (char& c : chars) c = static_cast<char>(Byte());
  // An oversized length fails the record only when the caller names the field; with a null name
  // the text is cut to the capacity instead.
  if (what && static_cast<std::size_t>(n) > chars.size() && !failed_) {
    Fail(std::string(what) + " is " + std::to_string(n) + " characters long (at most " + std::to_string(capacity) +
         ")");
    return {};
  }
  chars.resize(std::min<std::size_t>(n, chars.size()));
  return chars;
}

bool TOnelineReader::CheckCount(std::int64_t n, std::int64_t minBytes, const char* what) {
  if (failed_) return false;
  // Dividing avoids the overflow that n * minBytes could cause. With 100 bytes left and 8 per item
  // the limit is 12, so 13 fails. A minBytes of 0 leaves only the negative test.
  if (n < 0 || (minBytes > 0 && n > stream_.Remaining() / minBytes)) {
    Fail(std::string("The diagram record claims ") + std::to_string(n) + " " + what + " where " +
         std::to_string(stream_.Remaining()) + " bytes are left");
    return false;
  }
  return true;
}

// ---- Writer ----

void TOnelineWriter::Fail(const std::string& text) {
  if (failed_) return;
  failed_ = true;
  error_ = text;
}

void TOnelineWriter::Put(const void* data, std::size_t size) {
  if (failed_) return;
  if (!stream_.WriteExact(data, size)) Fail("The stream did not take the diagram record");
}

// Writes the length byte and then exactly the capacity, filling up with zeros: "ABC" with capacity
// 5 becomes 3, A, B, C, 0, 0. Longer texts are cut by bytes without failing.
void TOnelineWriter::FixedShortString(const std::string& text, int capacity) {
  const std::size_t room = static_cast<std::size_t>(std::max(capacity, 0));
  const std::size_t n = std::min(text.size(), room);
  Byte(static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < room; ++i) Byte(i < n ? static_cast<std::uint8_t>(text[i]) : 0);
}

void TOnelineWriter::ShortString(const std::string& text) {
  const std::string bytes = Utf8ToWindows1252(text);
  // Measured after conversion, because the count describes the stored bytes: "é" takes two bytes
  // in UTF-8 but one in Windows-1252. A text that is too long fails before its count is written.
  if (bytes.size() > static_cast<std::size_t>(kMaxShortStringBytes)) {
    Fail("A text of " + std::to_string(bytes.size()) + " bytes is too long for a diagram record");
    return;
  }
  Int16(static_cast<std::int16_t>(bytes.size()));
  if (!bytes.empty()) Put(bytes.data(), bytes.size());
}

void TOnelineWriter::Utf8String(const std::string& text) {
  // The limit is the largest int32; a greater size would turn negative in the count, which the
  // reader refuses.
  if (text.size() > 0x7FFFFFFFu) {
    Fail("A text is too long for a diagram record");
    return;
  }
  Int32(static_cast<std::int32_t>(text.size()));
  if (!text.empty()) Put(text.data(), text.size());
}

}  // namespace ky
