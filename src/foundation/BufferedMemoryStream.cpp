/*
 * Gathers output in memory before it goes to a file, and adds helpers for folders, file names,
 * stream comparison and line ends. The memory stream is kept larger than its content, so its
 * position marks the end of the data and the surplus is cut before saving. Text output passes
 * through a fixed buffer to a file descriptor; the first error stops later writes and decides what
 * Close answers. Line ends are rewritten into a temporary file that takes the original's place
 * once it is complete.
 */
#include "foundation/BufferedMemoryStream.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ky {

namespace {

std::string SystemError(const std::string& fileName, int err) {
  return fileName + ": " + std::strerror(err);
}

void SetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

// Writes all of Count bytes, going on after partial writes and interruptions.
bool WriteAll(int fd, const char* data, std::size_t count, int& err) {
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n < 0) {
      // An interrupted call has written nothing, so it is simply repeated.
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to Count bytes (fewer only at the end of the file); -1 on a read error.
ssize_t ReadUpTo(int fd, char* data, std::size_t count, int& err) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, data + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// A file descriptor closed when it goes out of scope.
struct TFd {
  int fd = -1;
  ~TFd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// ---- TBufferedMemoryStream ----

TBufferedMemoryStream::TBufferedMemoryStream(std::int32_t growStep) : growStep_(growStep) {
  if (growStep_ >= 1) SetSize(growStep_);
}

// A step below 1 turns growing off, here and in EnsureRoom. With a step of 100, a position of 100
// in a size of 100 makes the size 200.
bool TBufferedMemoryStream::GrowIfFull() {
  if (growStep_ < 1 || Position() < Size()) return true;
  return SetSize(Size() + growStep_);
}

bool TBufferedMemoryStream::EnsureRoom(std::int64_t count) {
  // The comparison is strict, so bytes that would exactly fill the stream also make it grow: at
  // position 90 of 100, a count of 10 with a step of 50 gives a size of 160.
  if (growStep_ < 1 || count < 0 || Position() + count < Size()) return true;
  return SetSize(Size() + count + growStep_);
}

bool TBufferedMemoryStream::TruncateAndSaveToFile(const WideString& fileName,
                                                  std::string* errorText) {
  // The position must stand at the end of the data: whatever lies beyond it is dropped.
  SetSize(Position());
  return SaveToFile(WideToUTF8(fileName), errorText);
}

// ---- TBufferedTextOutput ----

TBufferedTextOutput::TBufferedTextOutput(std::size_t bufferSize)
    : buffer_(bufferSize > 0 ? bufferSize : 1) {}

// A failure of this last flush reaches nobody; call Close first to learn the result.
TBufferedTextOutput::~TBufferedTextOutput() { Close(); }

bool TBufferedTextOutput::Open(const std::string& fileName) {
  // Flushes and closes a file still open, before its name, error and buffer state are replaced.
  Close();
  error_.clear();
  fill_ = 0;
  fileName_ = fileName;
  fd_ = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error_ = SystemError(fileName, errno);
    return false;
  }
  return true;
}

void TBufferedTextOutput::WriteThrough(const char* data, std::size_t count) {
  if (fd_ < 0 || Failed() || count == 0) return;
  int err = 0;
  if (!WriteAll(fd_, data, count, err)) error_ = SystemError(fileName_, err);
}

void TBufferedTextOutput::Flush() {
  WriteThrough(buffer_.data(), fill_);
  // Emptied even after a failed write. The loop in Write relies on it: with a full buffer it would
  // copy 0 bytes each round and never end.
  fill_ = 0;
}

void TBufferedTextOutput::Write(std::string_view text) {
  if (fd_ < 0 || Failed()) return;
  while (!text.empty()) {
    // With a buffer of 4, "abcdef" is copied as "abcd", flushed, and "ef" waits for the next
    // flush.
    const std::size_t n = std::min(buffer_.size() - fill_, text.size());
    std::memcpy(buffer_.data() + fill_, text.data(), n);
    fill_ += n;
    text.remove_prefix(n);
    if (fill_ == buffer_.size()) Flush();
  }
}

void TBufferedTextOutput::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

bool TBufferedTextOutput::Close() {
  // A repeated Close answers the same result again, and a failed Open gives false here.
  if (fd_ < 0) return !Failed();
  Flush();
  // An error already recorded is kept, since the earlier one tells the cause.
  if (::close(fd_) != 0 && !Failed()) error_ = SystemError(fileName_, errno);
  fd_ = -1;
  return !Failed();
}

// ---- File helpers ----

bool CheckOrCreateDirectory(const WideString& dir, bool create, WideString& errorText) {
  errorText.clear();
  std::error_code ec;
  const std::filesystem::path path(WideToUTF8(dir));
  if (!dir.empty() && std::filesystem::is_directory(path, ec)) return true;
  if (!create) {
    errorText = u"File directory does not exist.";
    return false;
  }
  // Makes one level only: for a/b, the folder a must exist already. An empty name is refused with
  // or without create.
  if (!dir.empty() && std::filesystem::create_directory(path, ec) && !ec) return true;
  errorText = u"Invalid file directory \"" + dir + u"\" could not be created.";
  return false;
}

namespace {

template <class CharT>
std::basic_string<CharT> NameWithoutExt(std::basic_string_view<CharT> path) {
  const CharT seps[] = {CharT('/'), CharT('\\'), CharT(0)};
  const auto slash = path.find_last_of(seps);
  // The folder part goes first, so that a dot in it is not taken for an extension: "v1.2/readme"
  // gives "readme". Only the last extension is cut, so "a.tar.gz" gives "a.tar".
  if (slash != path.npos) path.remove_prefix(slash + 1);
  const auto dot = path.rfind(CharT('.'));
  if (dot != path.npos) path = path.substr(0, dot);
  return std::basic_string<CharT>(path);
}

}  // namespace

std::string FileNameWithoutExt(std::string_view path) { return NameWithoutExt(path); }

WideString WideFileNameWithoutExt(std::u16string_view path) { return NameWithoutExt(path); }

bool SameStreamContents(TKyStream* a, TKyStream* b) {
  // Two null streams do not count as the same, but two empty ones do. Both positions are moved by
  // the comparison and not restored.
  if (a == nullptr || b == nullptr || a->Size() != b->Size()) return false;
  a->SetPosition(0);
  b->SetPosition(0);
  std::uint8_t bufA[4096];
  std::uint8_t bufB[4096];
  std::int64_t left = a->Size();
  while (left > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof bufA));
    if (!a->ReadExact(bufA, n) || !b->ReadExact(bufB, n)) return false;
    if (std::memcmp(bufA, bufB, n) != 0) return false;
    left -= static_cast<std::int64_t>(n);
  }
  return true;
}

int DetectLineBreakStyle(const std::string& fileName, std::string* errorText) {
  TFd file{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    SetError(errorText, SystemError(fileName, errno));
    return kLineBreakError;
  }
  constexpr char CR = '\r', LF = '\n';
  char buffer[1001];
  int err = 0;
  // Only the first 1001 bytes are looked at, and the first line end found there decides.
  const ssize_t got = ReadUpTo(file.fd, buffer, sizeof buffer, err);
  if (got < 0) {
    SetError(errorText, SystemError(fileName, err));
    return kLineBreakError;
  }
  const std::size_t n = static_cast<std::size_t>(got);
  char p = 'a';
  for (std::size_t i = 0; i < n; ++i) {
    const char c = buffer[i];
    if (p == CR) {
      if (c == LF) return kLineBreakCrLf;
      if (c == CR) return kLineBreakDoubleCr;
      return kLineBreakCrOnly;
    }
    if (c == LF) return kLineBreakLfOnly;
    p = c;
  }
  // A CR that ends the file (within the bytes looked at) is a CR-only line end.
  if (p == CR && n < sizeof buffer) return kLineBreakCrOnly;
  return kLineBreakNone;
}

bool NormalizeLineBreaks(const std::string& fileName, std::string* errorText) {
  namespace fs = std::filesystem;
  TFd in{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) {
    SetError(errorText, SystemError(fileName, errno));
    return false;
  }

  // A temporary file of a unique name in the same folder, so that it can replace the
  // original in one step and no file of the user is overwritten.
  const fs::path folder = fs::path(fileName).parent_path();
  std::string tempName = (folder.empty() ? fs::path("TempRawXXXXXX.txt")
                                         : folder / "TempRawXXXXXX.txt").string();
  // The 4 is the length of ".txt". The call writes the unique name into tempName, which the rename
  // and the removal below then use.
  const int fd = ::mkstemps(tempName.data(), 4);
  if (fd < 0) {
    SetError(errorText, SystemError(tempName, errno));
    return false;
  }

  constexpr char CR = '\r', LF = '\n';
  std::vector<char> chunk(100000);
  std::string out;
  out.reserve(chunk.size() + chunk.size() / 8);
  // The previous byte is kept across chunks, so a CR LF pair split between two reads still makes
  // one line end.
  char p = 'a';
  int err = 0;
  bool ok = true;
  for (;;) {
    const ssize_t got = ReadUpTo(in.fd, chunk.data(), chunk.size(), err);
    if (got < 0) {
      SetError(errorText, SystemError(fileName, err));
      ok = false;
      break;
    }
    const std::size_t n = static_cast<std::size_t>(got);
    out.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      // Zero bytes are dropped without becoming the previous byte, so CR, 0, LF is still one line
      // end.
      if (c == 0) continue;
      if (c == LF) {
        // A CR before this LF has put out nothing yet, so "a CR CR LF b" becomes "a CR LF b".
        out += "\r\n";
      } else if (c == CR) {
        // decided by the next byte
      } else {
        if (p == CR) out += "\r\n";
        out += c;
      }
      p = c;
    }
    if (!WriteAll(fd, out.data(), out.size(), err)) {
      SetError(errorText, SystemError(tempName, err));
      ok = false;
      break;
    }
    // ReadUpTo comes back short only at the end of the file.
    if (n < chunk.size()) break;
  }

  struct stat st {};
  // mkstemps creates the file for its owner only; this carries over the original's permission
  // bits.
  if (ok && ::stat(fileName.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  // Closed before the rename, since a write error may show up only here and must keep the original
  // in place.
  if (::close(fd) != 0 && ok) {
    SetError(errorText, SystemError(tempName, errno));
    ok = false;
  }
  std::error_code ec;
  if (ok) {
    fs::rename(tempName, fileName, ec);
    if (ec) {
      SetError(errorText, fileName + ": " + ec.message());
      ok = false;
    }
  }
  // After any failure the temporary file goes, and the original keeps its content.
  if (!ok) fs::remove(tempName, ec);
  return ok;
}

}  // namespace ky
