// The program's own caption texts for a test: loaded from the caption file the build puts
// beside the program, the store that was in place coming back at the end of the scope.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/CaptionList.h"

namespace ky::test {

class TProgramCaptions {
 public:
  TProgramCaptions() {
    auto store = std::make_unique<TKyCaptionList>();
    EXPECT_TRUE(LoadCaptionFile(std::string(KY_BIN_DIR) + "/KyLang_EN.BIN", *store).Ok);
    previous_ = SetCaptionStore(std::move(store));
  }
  ~TProgramCaptions() { SetCaptionStore(std::move(previous_)); }
  TProgramCaptions(const TProgramCaptions&) = delete;
  TProgramCaptions& operator=(const TProgramCaptions&) = delete;

 private:
  std::unique_ptr<TKyCaptionList> previous_;
};

}  // namespace ky::test
