/*
 * Moves bytes between callers and three kinds of storage: a growing block of memory, a block
 * someone else keeps, and a disk file. Both memory streams read through one helper that stops at
 * the end and advances the position, while the file stream leaves its position to the C library's
 * FILE. Failures come back as short counts or false, with a text where the caller passes a string
 * for it. On a file opened for both directions, call SetPosition when switching between Read and
 * Write, as C stdio requires a reposition there.
 */
#include "foundation/KyStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <unistd.h>

#include "foundation/SafeFileWrite.h"

namespace ky {

namespace {

void SetError(std::string* errorText, const std::string& fileName, int err) {
  if (errorText) *errorText = fileName + ": " + std::strerror(err);
}

// Copies up to Count bytes from Position on and moves the position past them.
std::size_t ReadFromMemory(const std::uint8_t* data, std::int64_t size, std::int64_t& position,
                           void* buffer, std::size_t count) {
  // A position past the end gives nothing, which also keeps the subtraction below positive. With
  // size 10, position 8 and count 4, two bytes are copied and the position ends at 10.
  if (position >= size || count == 0) return 0;
  const std::size_t n =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - position));
  std::memcpy(buffer, data + position, n);
  position += static_cast<std::int64_t>(n);
  return n;
}

}  // namespace

std::size_t TKyMemoryStream::Read(void* buffer, std::size_t count) {
  return ReadFromMemory(data_.data(), Size(), position_, buffer, count);
}

std::size_t TKyMemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return 0;
  // The position may lie beyond the end; the resize then fills the gap with zeros. Writing 2 bytes
  // at position 10 of a 4-byte stream gives 12 bytes, of which bytes 4 to 9 are zero.
  const std::int64_t end = position_ + static_cast<std::int64_t>(count);
  if (end > Size()) {
    // Records are written a few bytes at a time: start with a block and double it, so that
    // a record costs one allocation, not one per doubling from a single byte.
    constexpr std::size_t kFirstBlock = 256;
    const auto needed = static_cast<std::size_t>(end);
    if (needed > data_.capacity()) {
      try {
        data_.reserve(std::max({needed, 2 * data_.capacity(), kFirstBlock}));
      } catch (const std::exception&) {
        // Nothing has been touched yet, so contents and position stay as they were.
        return 0;
      }
    }
    // Within the capacity the size grows without an allocation, so without a failure.
    data_.resize(needed);
  }
  std::memcpy(data_.data() + position_, buffer, count);
  position_ = end;
  return count;
}

bool TKyMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) return false;
  try {
    // The position is left alone even when it now lies past the end: reads then give 0 and a write
    // fills the gap.
    data_.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

bool TKyMemoryStream::LoadFromFile(const std::string& fileName, std::string* errorText) {
  TKyFileStream file;
  if (!file.Open(fileName, TKyFileStream::TMode::Read, errorText)) return false;
  const std::int64_t size = file.Size();
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::exception&) {
    if (errorText) *errorText = fileName + ": file too large to read into memory";
    return false;
  }
  if (size > 0 && !file.ReadExact(bytes.data(), bytes.size())) {
    if (errorText) *errorText = fileName + ": read error";
    return false;
  }
  // Replaced only after a complete read, so a failed load keeps the old contents and position.
  data_ = std::move(bytes);
  position_ = 0;
  return true;
}

bool TKyMemoryStream::SaveToFile(const std::string& fileName, std::string* errorText) const {
  // Through a temporary file: a write that fails leaves the old file as it was.
  std::string error;
  const bool ok = WriteFileSafely(
      fileName, std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size()), error);
  if (!ok && errorText) *errorText = error;
  return ok;
}

std::size_t TKyMemoryViewStream::Read(void* buffer, std::size_t count) {
  return ReadFromMemory(data_, Size(), position_, buffer, count);
}

TKyFileStream::~TKyFileStream() { Close(); }

bool TKyFileStream::Flush(std::string* errorText) {
  if (!file_) {
    if (errorText) *errorText = "the file is not open";
    return false;
  }
  // Two steps: fflush empties the C library's buffer into the system, then fsync waits for the
  // disk. The second is skipped when the first fails.
  if (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0) {
    if (writeError_ == 0) writeError_ = errno;
    if (errorText) *errorText = std::strerror(errno);
    return false;
  }
  return true;
}

bool TKyFileStream::Open(const std::string& fileName, TMode mode, std::string* errorText) {
  Close();
  // Create empties an existing file; ReadWrite needs the file to exist already.
  const char* m = mode == TMode::Read ? "rb" : mode == TMode::Create ? "wb+" : "rb+";
  file_ = std::fopen(fileName.c_str(), m);
  if (!file_) {
    SetError(errorText, fileName, errno);
    return false;
  }
  return true;
}

void TKyFileStream::Close() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

std::size_t TKyFileStream::Read(void* buffer, std::size_t count) {
  if (!file_ || count == 0) return 0;
  return std::fread(buffer, 1, count, file_);
}

std::size_t TKyFileStream::Write(const void* buffer, std::size_t count) {
  if (!file_ || count == 0) return 0;
  const std::size_t wrote = std::fwrite(buffer, 1, count, file_);
  if (wrote < count && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  return wrote;
}

std::int64_t TKyFileStream::Size() const {
  if (!file_) return 0;
  // Measured by seeking to the end and back, so the caller's position survives. A failed ftell
  // (-1) reads as size 0.
  const long here = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  const long end = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  return end < 0 ? 0 : end;
}

bool TKyFileStream::SetSize(std::int64_t size) {
  if (!file_ || size < 0) return false;
  // Buffered bytes must go out first, or a later flush could write them past the new end and
  // lengthen the file again.
  std::fflush(file_);
  return ftruncate(fileno(file_), static_cast<off_t>(size)) == 0;
}

std::int64_t TKyFileStream::Position() const {
  if (!file_) return 0;
  const long p = std::ftell(file_);
  return p < 0 ? 0 : p;
}

void TKyFileStream::SetPosition(std::int64_t position) {
  if (!file_) return;
  if (position < 0) position = 0;
  std::fseek(file_, static_cast<long>(position), SEEK_SET);
}

}  // namespace ky
