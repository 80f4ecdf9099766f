// The case's display option sets in the native case file (block 570, from version 76): a
// count and one record per set, written for the file's version. Reading a case replaces
// the whole list, only when the whole block reads.
#pragma once

#include <string>

namespace ky {

class TKyStream;

bool WriteDisplayOptionSetsBlock(TKyStream& stream, int version, std::string& errorText);
// Checks the block without touching the list; with Apply the list is replaced.
bool ReadDisplayOptionSetsBlock(TKyStream& stream, int version, bool apply, std::string& errorText);

// Fills block 570 (called by the diagrams' case-file registration).
void RegisterDisplayOptionSetsCaseBlock();

}  // namespace ky
