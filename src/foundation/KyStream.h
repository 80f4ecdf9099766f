// Byte streams: the common base through which binary files, the in-memory case copy
// and the caption file are read and written. All values are little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace ky {

static_assert(std::endian::native == std::endian::little,
              "binary streams assume a little-endian machine");

class TKyStream {
 public:
  virtual ~TKyStream() = default;

  // Reads up to count bytes; returns the number read (less at the end of the stream).
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes count bytes; returns the number written (less only on a failure).
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  virtual std::int64_t Size() const = 0;
  // Changes the size; returns false when that is not possible.
  virtual bool SetSize(std::int64_t size) = 0;
  virtual std::int64_t Position() const = 0;
  // Moves the position (clamped to 0 and above; beyond the end is allowed for writing).
  virtual void SetPosition(std::int64_t position) = 0;

  std::int64_t Remaining() const {
    const std::int64_t r = Size() - Position();
    return r > 0 ? r : 0;
  }

  // Reads exactly count bytes; false (and the position wherever the short read left it)
  // when the stream ends first.
  bool ReadExact(void* buffer, std::size_t count) { return Read(buffer, count) == count; }
  bool WriteExact(const void* buffer, std::size_t count) {
    return Write(buffer, count) == count;
  }

  template <class T>
  bool ReadValue(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return ReadExact(&value, sizeof(T));
  }
  template <class T>
  bool WriteValue(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return WriteExact(&value, sizeof(T));
  }
};

// A stream over a block of memory that grows as it is written.
class TKyMemoryStream : public TKyStream {
 public:
  TKyMemoryStream() = default;
  explicit TKyMemoryStream(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  bool SetSize(std::int64_t size) override;
  std::int64_t Position() const override { return position_; }
  void SetPosition(std::int64_t position) override { position_ = position < 0 ? 0 : position; }

  const std::uint8_t* Memory() const { return data_.data(); }
  std::uint8_t* Memory() { return data_.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return data_; }

  // Replaces the contents with the whole file (position 0). False with an error text
  // when the file cannot be read.
  bool LoadFromFile(const std::string& fileName, std::string* errorText = nullptr);
  // Writes the whole contents to the file, creating or replacing it.
  bool SaveToFile(const std::string& fileName, std::string* errorText = nullptr) const;

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t position_ = 0;
};

// A read-only stream over a block of memory that someone else keeps (a part of a file read
// into memory); writing and resizing are refused.
class TKyMemoryViewStream : public TKyStream {
 public:
  TKyMemoryViewStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Size() const override { return static_cast<std::int64_t>(size_); }
  bool SetSize(std::int64_t) override { return false; }
  std::int64_t Position() const override { return position_; }
  void SetPosition(std::int64_t position) override { position_ = position < 0 ? 0 : position; }

  const std::uint8_t* Memory() const { return data_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::int64_t position_ = 0;
};

// A stream over an open file.
class TKyFileStream : public TKyStream {
 public:
  enum class TMode { Read, Create, ReadWrite };
  TKyFileStream() = default;
  ~TKyFileStream() override;
  TKyFileStream(const TKyFileStream&) = delete;
  TKyFileStream& operator=(const TKyFileStream&) = delete;

  // Opens the file; false with an error text when it cannot be opened.
  bool Open(const std::string& fileName, TMode mode, std::string* errorText = nullptr);
  bool IsOpen() const { return file_ != nullptr; }
  // Hands what was written to the operating system and waits until it is on the disk.
  // False with an error text when that fails.
  bool Flush(std::string* errorText = nullptr);
  void Close();

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Size() const override;
  bool SetSize(std::int64_t size) override;
  std::int64_t Position() const override;
  void SetPosition(std::int64_t position) override;
  // The system's error number of the first write or flush that failed (a full disk, the
  // file size limit); 0 while none did.
  int WriteError() const { return writeError_; }

 private:
  std::FILE* file_ = nullptr;
  int writeError_ = 0;
};

}  // namespace ky
