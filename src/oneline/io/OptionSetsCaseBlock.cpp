/*
 * Moves the program's display option sets between the list in memory and a block of the native
 * case file. Registration hands over two kinds of callback, which call the write and read
 * functions with the stream and version they are given. Checking and applying run through the same
 * loader; the apply flag only picks whether a scratch list or the program's list is filled.
 */
#include "oneline/io/OptionSetsCaseBlock.h"

#include "files/NativeCaseFile.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/OnelineRecord.h"
#include "oneline/options/DisplayOptionSets.h"

namespace ky {

namespace {
constexpr int kFirstVersion = 76;
}  // namespace

bool WriteDisplayOptionSetsBlock(TKyStream& stream, int version, std::string& errorText) {
  TOnelineWriter writer(stream);
  KyDisplayOptionSets().SaveToStream(writer, version);
  if (!writer.Failed()) return true;
  errorText = "Display option sets: " + writer.ErrorText();
  return false;
}

bool ReadDisplayOptionSetsBlock(TKyStream& stream, int version, bool apply, std::string& errorText) {
  if (stream.Remaining() == 0) return true;  // written empty by older builds
  TOnelineReader reader(stream);
  TNWinOptionsList scratch;
  TNWinOptionsList& target = apply ? KyDisplayOptionSets() : scratch;
  // The block must be used up exactly: bytes that remain after a good load fail the read too, and
  // then the message is the fixed text, because the reader has none of its own.
  if (!target.LoadFromStream(reader, version, &KyDisplayObjectConditions()) || stream.Remaining() != 0) {
    errorText = "Display option sets: " + (reader.Failed() ? reader.ErrorText() : std::string("bytes left over"));
    return false;
  }
  return true;
}

void RegisterDisplayOptionSetsCaseBlock() {
  TNativeCaseBlock block;
  block.Id = native_case_block::DisplayOptionSets;
  block.Name = "display option sets";
  block.FirstVersion = kFirstVersion;
  block.Write = [](TNativeCaseWriteContext& c) { return WriteDisplayOptionSetsBlock(c.Stream, c.Version, c.ErrorText); };
  block.Read = [](TNativeCaseReadContext& c) {
    const int version = c.Version;
    return ReadProgramListBlock(
        c, [&c, version](TKyStream& stream) { return ReadDisplayOptionSetsBlock(stream, version, false, c.ErrorText); },
        [version](TKyStream& stream) {
          // This callback returns nothing, so the error text goes to a string that is dropped.
          std::string ignored;
          ReadDisplayOptionSetsBlock(stream, version, true, ignored);
        });
  };
  RegisterNativeCaseBlock(std::move(block));
}

}  // namespace ky
