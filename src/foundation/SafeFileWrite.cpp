#include "foundation/SafeFileWrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/KyStream.h"

namespace ky {

namespace {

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

}  // namespace

bool WriteFileSafely(const std::string& fileName,
                     const std::function<bool(TKyStream& stream, std::string& errorText)>& write,
                     std::string& errorText) {
  errorText.clear();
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

  TKyFileStream stream;
  if (!stream.Open(temp.Name(), TKyFileStream::TMode::Create, &errorText)) return false;
  std::string reason;
  if (!write(stream, reason)) {
    errorText = "\"" + fileName + "\" was not written (the file is unchanged): " + reason;
    return false;
  }
  if (!stream.Flush(&reason)) {
    errorText = "Cannot write \"" + temp.Name() + "\": " + reason;
    return false;
  }
  stream.Close();
  if (std::rename(temp.Name().c_str(), fileName.c_str()) != 0) {
    errorText = "Cannot replace \"" + fileName + "\": " + std::strerror(errno);
    return false;
  }
  temp.Keep();
  return true;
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
