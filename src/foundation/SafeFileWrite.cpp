#include "foundation/SafeFileWrite.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "foundation/KyStream.h"

namespace ky {

namespace {

// While one lives, a write past the file size limit (ulimit -f) fails with EFBIG, so that the
// writer says why and removes what it made, instead of the signal ending the program: SIGXFSZ
// is blocked on this thread, and one raised meanwhile is taken before the former mask is back.
class TFileSizeSignalBlock {
 public:
  TFileSizeSignalBlock() {
    ::sigemptyset(&signal_);
    ::sigaddset(&signal_, SIGXFSZ);
    ::pthread_sigmask(SIG_BLOCK, &signal_, &former_);
  }
  ~TFileSizeSignalBlock() {
    sigset_t pending;
    ::sigemptyset(&pending);
    if (::sigpending(&pending) == 0 && ::sigismember(&pending, SIGXFSZ) == 1) {
      const timespec now{};
      ::sigtimedwait(&signal_, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &former_, nullptr);
  }
  TFileSizeSignalBlock(const TFileSizeSignalBlock&) = delete;
  TFileSizeSignalBlock& operator=(const TFileSizeSignalBlock&) = delete;

 private:
  sigset_t signal_{};
  sigset_t former_{};
};

// A file that is not renamed over its target is removed.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(std::string name) : name_(std::move(name)) {}
  ~TTemporaryFile() {
    if (!kept_) ::unlink(name_.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  const std::string& Name() const { return name_; }
  void Keep() { kept_ = true; }

 private:
  std::string name_;
  bool kept_ = false;
};

// Why the file system did not take a write, as a message ends: the disk full, the file size
// limit reached, or the system's reason.
std::string WriteFailureText(int error) {
  const std::string reason = std::strerror(error);
  if (error == ENOSPC || error == EDQUOT) return "the disk is full (" + reason + ")";
  if (error == EFBIG) return "the file would pass the file size limit (" + reason + ")";
  return "the file could not be written (" + reason + ")";
}

// Makes the temporary file beside the target (with the target's permissions), hands its
// name to Write, then puts it on the disk and renames it over the target.
bool ReplaceThroughTemporary(const std::string& fileName,
                             const std::function<bool(const std::string& temporaryName, std::string& reason)>& write,
                             std::string& errorText) {
  errorText.clear();
  const TFileSizeSignalBlock sizeLimit;
  std::string pattern = fileName + ".tmp-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    errorText = "Cannot create a temporary file beside \"" + fileName + "\": " + std::strerror(errno);
    return false;
  }
  TTemporaryFile temp(pattern);
  // The new file gets the old one's permissions; a new one those of a file the user made.
  struct stat old {};
  ::fchmod(fd, ::stat(fileName.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  ::close(fd);
  std::string reason;
  if (!write(temp.Name(), reason)) {
    errorText = "\"" + fileName + "\" was not written (the file is unchanged): " + reason;
    return false;
  }
  // On the disk before it replaces the old file.
  const int synced = ::open(temp.Name().c_str(), O_RDONLY);
  if (synced < 0 || ::fsync(synced) != 0) {
    errorText = "\"" + fileName + "\" was not written (the file is unchanged): " + std::strerror(errno);
    if (synced >= 0) ::close(synced);
    return false;
  }
  ::close(synced);
  if (std::rename(temp.Name().c_str(), fileName.c_str()) != 0) {
    errorText = "Cannot replace \"" + fileName + "\": " + std::strerror(errno);
    return false;
  }
  temp.Keep();
  return true;
}

}  // namespace

bool WriteFileSafely(const std::string& fileName,
                     const std::function<bool(TKyStream& stream, std::string& errorText)>& write,
                     std::string& errorText) {
  return ReplaceThroughTemporary(
      fileName,
      [&write](const std::string& temporaryName, std::string& reason) {
        TKyFileStream stream;
        if (!stream.Open(temporaryName, TKyFileStream::TMode::Create, &reason)) return false;
        // A write the file system did not take is said as such, whatever part of the contents
        // the writer was at (its own words would name that part, not the cause).
        // A writer that went on past a failed write has not written the whole file either.
        const bool written = write(stream, reason) && stream.Flush(&reason) && stream.WriteError() == 0;
        if (stream.WriteError() != 0) reason = WriteFailureText(stream.WriteError());
        if (!written) return false;
        stream.Close();
        return true;
      },
      errorText);
}

bool WriteFileSafelyByName(const std::string& fileName,
                           const std::function<bool(const std::string& temporaryName, std::string& errorText)>& write,
                           std::string& errorText) {
  return ReplaceThroughTemporary(fileName, write, errorText);
}

bool AppendFileSafely(const std::string& fileName, std::string_view contents, std::string& errorText) {
  errorText.clear();
  const TFileSizeSignalBlock sizeLimit;
  // The contents are added at the end of the file as it is; a write that fails cuts the
  // file back to the length it had (or removes the file it made), so the old contents
  // never change and the file is not copied for every append.
  bool made = false;
  int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    made = fd >= 0;
  }
  if (fd < 0) {
    errorText = "Cannot open \"" + fileName + "\" to append to it: " + std::strerror(errno);
    return false;
  }
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    errorText = "Cannot append to \"" + fileName + "\": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  const char* next = contents.data();
  std::size_t left = contents.size();
  int failure = 0;
  while (left > 0) {
    const ssize_t wrote = ::write(fd, next, left);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    next += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (failure != 0) {
    const bool restored = made ? ::unlink(fileName.c_str()) == 0 : ::ftruncate(fd, before.st_size) == 0;
    ::close(fd);
    errorText = "\"" + fileName + "\" was not appended to (" +
                (restored ? std::string("the file is unchanged") : std::string("the file may end in part of the addition")) +
                "): " + std::strerror(failure);
    return false;
  }
  if (::close(fd) != 0) {
    errorText = "Cannot append to \"" + fileName + "\": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool CopyFileSafely(const std::string& from, const std::string& to, std::string& errorText) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    errorText = "\"" + from + "\" cannot be read: " + std::strerror(errno);
    return false;
  }
  return WriteFileSafely(
      to,
      [&](TKyStream& stream, std::string& reason) {
        std::vector<char> buffer(1 << 16);
        while (in) {
          in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
          const auto got = static_cast<std::size_t>(in.gcount());
          if (got > 0 && !stream.WriteExact(buffer.data(), got)) {
            reason = std::strerror(errno);
            return false;
          }
        }
        if (in.bad()) {
          reason = "\"" + from + "\" could not be read to its end";
          return false;
        }
        return true;
      },
      errorText);
}

bool WriteTextFileSafely(const std::string& fileName, std::string_view contents, bool append,
                         std::string& errorText) {
  return append ? AppendFileSafely(fileName, contents, errorText) : WriteFileSafely(fileName, contents, errorText);
}

bool WriteFileSafely(const std::string& fileName, std::string_view contents,
                     std::string& errorText) {
  return WriteFileSafely(
      fileName,
      [contents](TKyStream& stream, std::string& reason) {
        if (stream.WriteExact(contents.data(), contents.size())) return true;
        reason = std::strerror(errno);
        return false;
      },
      errorText);
}

}  // namespace ky
