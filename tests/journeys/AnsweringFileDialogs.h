// File dialogs that answer every open or save question with one file and count the
// questions (the program's own dialogs would wait for a user).
#pragma once

#include <optional>
#include <string>

#include "objects/FileClass.h"

namespace ky::test {

struct TAnsweringFileDialogs : IKyFileDialogs {
  std::string File;
  int Asked = 0;
  std::optional<std::string> BrowseForFile(bool, const std::string&, const std::string&, const std::string&,
                                           const std::string&) override {
    ++Asked;
    return File;
  }
};

}  // namespace ky::test
