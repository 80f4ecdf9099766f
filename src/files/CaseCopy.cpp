/*
 * Writes the source to memory, rewinds, and reads those bytes into a new case; either step failing
 * yields null.
 */
#include "files/CaseCopy.h"

#include <vector>

#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"

namespace ky {

std::unique_ptr<TOPFSystem> CopyCaseThroughStream(TPowerSystem& source, std::string* errorText) {
  std::vector<std::uint8_t> buffer;
  buffer.reserve(KyCaseCopyStreamSize);
  TKyMemoryStream stream(std::move(buffer));
  std::string error;
  if (!WriteBinaryCase(stream, source, KyCaseFileVersion, TNativeCaseForm::Standard, error)) {
    if (errorText) *errorText = error;
    return nullptr;
  }
  // The write leaves the position past the last byte, where the read would find nothing.
  stream.SetPosition(0);
  auto copy = std::make_unique<TOPFSystem>(source.GetModelName());
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  TNativeCaseReadResult result;
  // On failure the partly filled copy is destroyed on return; success leaves errorText untouched.
  if (!ReadBinaryCase(stream, *copy, options, result)) {
    if (errorText) *errorText = result.ErrorText;
    return nullptr;
  }
  return copy;
}

}  // namespace ky
