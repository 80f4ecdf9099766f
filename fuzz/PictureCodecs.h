// The picture decoder and encoder the program's window start-up installs, for the fuzz
// targets that load pictures: installed once, so that a picture a reader takes is decoded
// as the program decodes it.
#pragma once

#include "oneline/forms/QtCanvas.h"

namespace ky::fuzz {

inline void InstallPictureCodecs() {
  static const bool installed = [] {
    InstallQtImageDecoder();
    InstallQtImageEncoder();
    return true;
  }();
  (void)installed;
}

}  // namespace ky::fuzz
