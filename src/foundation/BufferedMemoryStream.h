// The memory stream into which binary files and the in-memory case copy are written,
// whose size runs ahead of the data in large steps, and the file helpers shared by the
// file subsystems: buffered text output, output folders, line-break repair, file names
// without extension and stream comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"

namespace ky {

// While writing, Size >= Position: the bytes between them are reserve, not data, until
// the stream is cut. Readers of the data either cut the stream first or keep the data
// length themselves.
class TBufferedMemoryStream : public TKyMemoryStream {
 public:
  // Sets the size to GrowStep at once (position 0); a step below 1 leaves all growing
  // to the plain memory stream.
  explicit TBufferedMemoryStream(std::int32_t growStep);

  std::int32_t GrowStep() const { return growStep_; }

  // Before writing one record: when Position = Size, Size grows by GrowStep. False when
  // the memory cannot be had.
  bool GrowIfFull();
  // Before writing Count bytes: when Position + Count >= Size, Size becomes
  // Size + Count + GrowStep. False when the memory cannot be had.
  bool EnsureRoom(std::int64_t count);
  // Cuts the stream at the position and saves it to the file, creating or replacing
  // it. False with an error text when the file cannot be written.
  bool TruncateAndSaveToFile(const WideString& fileName, std::string* errorText = nullptr);

 private:
  std::int32_t growStep_;
};

// A text file written through a large buffer that goes to the system only when it is
// full and at Close. The first failed system write is kept and reported by Close (and
// by Failed/ErrorText); later writes are then ignored.
class TBufferedTextOutput {
 public:
  static constexpr std::size_t kDefaultBufferSize = 1 << 20;

  explicit TBufferedTextOutput(std::size_t bufferSize = kDefaultBufferSize);
  ~TBufferedTextOutput();
  TBufferedTextOutput(const TBufferedTextOutput&) = delete;
  TBufferedTextOutput& operator=(const TBufferedTextOutput&) = delete;

  // Creates or replaces the file. False with the error text when it cannot be opened.
  bool Open(const std::string& fileName);
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view text);
  // Text followed by CR LF.
  void WriteLine(std::string_view text);
  // Writes the rest of the buffer and closes the file; false when any write or the
  // close failed.
  bool Close();

  bool Failed() const { return !error_.empty(); }
  const std::string& ErrorText() const { return error_; }

 private:
  void WriteThrough(const char* data, std::size_t count);
  void Flush();

  std::vector<char> buffer_;
  std::size_t fill_ = 0;
  int fd_ = -1;
  std::string fileName_;
  std::string error_;
};

// True with an empty ErrorText when Dir exists; otherwise creates it (one level) when
// Create is set, or gives False and the reason.
bool CheckOrCreateDirectory(const WideString& dir, bool create, WideString& errorText);

// The file name part of Path (after the last '/' or '\') without its extension.
std::string FileNameWithoutExt(std::string_view path);
WideString WideFileNameWithoutExt(std::u16string_view path);

// False when either stream is missing or their sizes differ; otherwise compares both
// from position 0 (both positions are moved).
bool SameStreamContents(TKyStream* a, TKyStream* b);

// Line-break convention of a text file, from its first 1001 bytes.
enum : int {
  kLineBreakCrLf = 0,     // CR LF, the normal form
  kLineBreakDoubleCr = 1, // CR CR LF, shows as extra blank lines
  kLineBreakLfOnly = 2,
  kLineBreakCrOnly = 3,
  kLineBreakNone = 255,   // no line break found
  kLineBreakError = -1,   // the file could not be read
};
int DetectLineBreakStyle(const std::string& fileName, std::string* errorText = nullptr);

// Rewrites the file with CR LF line breaks (LF alone, CR alone and CR CR LF all become
// CR LF; zero bytes and a CR at the very end are dropped). On any error the file stays
// as it was and the result is false with the reason.
bool NormalizeLineBreaks(const std::string& fileName, std::string* errorText = nullptr);

}  // namespace ky
