/*
 * Stores the program's hint values as a block of the native case file and reads them back. Both
 * directions work directly on KyHintValues().
 */
#include "oneline/io/HintValuesFile.h"

#include <mutex>

#include "files/NativeCaseFile.h"
#include "oneline/OnelineRecord.h"
#include "oneline/styles/HintValues.h"

namespace ky {

namespace {

bool HintValuesFileWriteBlock(TNativeCaseWriteContext& c) {
  TOnelineWriter writer(c.Stream);
  KyHintValues().WriteToStream(writer, c.Version);
  if (!writer.Failed()) return true;
  c.ErrorText = "hint values: " + writer.ErrorText();
  return false;
}

bool HintValuesFileReadBlock(TNativeCaseReadContext& c) {
  // An empty block means nothing was stored, and the present values stay.
  if (c.Stream.Remaining() == 0) return true;
  TOnelineReader reader(c.Stream);
  KyHintValues().ReadFromStream(reader, c.Version);
  // The reader keeps its failed state, so one test after the whole read is enough.
  if (reader.Failed()) {
    c.ErrorText = "hint values: " + reader.ErrorText();
    return false;
  }
  return true;
}

}  // namespace

void RegisterHintValuesFileServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Runs before the block is added, as in the other block registrations.
    RegisterNativeCaseFileBlocks();
    TNativeCaseBlock block;
    block.Id = native_case_block::HintValues;
    block.Name = "hint values";
    block.FirstVersion = 151;
    block.Write = HintValuesFileWriteBlock;
    block.Read = HintValuesFileReadBlock;
    RegisterNativeCaseBlock(std::move(block));
  });
}

}  // namespace ky
