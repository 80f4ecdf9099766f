// A cap on the size of the files the test process writes, as a full disk or a quota gives
// it: a write past the cap fails (EFBIG) instead of ending the process. The former limit
// comes back when the cap goes out of scope.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace ky::test {

class TFileSizeCap {
 public:
  explicit TFileSizeCap(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &former_);
    formerHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit cap = former_;
    cap.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~TFileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &former_);
    std::signal(SIGXFSZ, formerHandler_);
  }
  TFileSizeCap(const TFileSizeCap&) = delete;
  TFileSizeCap& operator=(const TFileSizeCap&) = delete;

 private:
  rlimit former_{};
  void (*formerHandler_)(int) = nullptr;
};

}  // namespace ky::test
