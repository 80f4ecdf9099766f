// Replacing a file without ever losing it: the new contents go to a temporary file in the
// same folder, which replaces the file (one rename) only after it was written completely
// and is on the disk. A write that fails at any point leaves the old file as it was and
// removes the temporary file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ky {

class TKyStream;

// Writes the file through Write, which writes the whole contents to the stream it is given
// (positioned at 0) and answers false with a reason when it cannot. The new file keeps the
// permissions of the file it replaces. False with the reason (the old file untouched) when
// the temporary file cannot be made, Write fails, or flushing or renaming fails.
bool WriteFileSafely(const std::string& fileName,
                     const std::function<bool(TKyStream& stream, std::string& errorText)>& write,
                     std::string& errorText);
// The same for contents held in memory.
bool WriteFileSafely(const std::string& fileName, std::string_view contents,
                     std::string& errorText);
// The same for a writer that writes a file by its name (a library that opens the file
// itself): Write writes the whole contents to the temporary file it is given the name of.
bool WriteFileSafelyByName(const std::string& fileName,
                           const std::function<bool(const std::string& temporaryName, std::string& errorText)>& write,
                           std::string& errorText);
// Contents added at the end of the file (made when it does not exist) in place, without
// copying the file: a write that fails (a full disk) cuts the file back to its old length,
// or removes the file it made, and says so. Only a crash during the write can leave part
// of Contents at the end; the old contents are never touched.
bool AppendFileSafely(const std::string& fileName, std::string_view contents, std::string& errorText);
// The copy of the file From as the file To, written as above: a copy that fails (a full disk)
// leaves the old To whole. False with the reason when From cannot be read.
bool CopyFileSafely(const std::string& from, const std::string& to, std::string& errorText);
// WriteFileSafely or, with Append, AppendFileSafely.
bool WriteTextFileSafely(const std::string& fileName, std::string_view contents, bool append,
                         std::string& errorText);

}  // namespace ky
