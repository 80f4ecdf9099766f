// The picture decoder and encoder the program's window start-up installs, for the fuzz
// targets that load pictures, so that a picture a reader takes is decoded as the program
// decodes it. Installed before each input (the seed writer takes them away again when it
// has written its pictures).
#pragma once

#include "oneline/Picture.h"
#include "oneline/forms/QtCanvas.h"

namespace ky::fuzz {

inline void InstallPictureCodecs() {
  InstallQtImageDecoder();
  InstallQtImageEncoder();
}

inline void RemovePictureCodecs() {
  SetKyImageDecoder(nullptr);
  SetKyImageEncoder(nullptr);
}

}  // namespace ky::fuzz
