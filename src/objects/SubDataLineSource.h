// Where the readers of SUBDATA blocks take their lines from: the auxiliary file being read
// or lines already held in memory. A source hands out statement lines one at a time and
// passes over blank and comment ("//") lines itself, so a block reader only sees data
// lines and the closing "</SUBDATA>" line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

// The type of a SUBDATA block whose lines are plain values of its owner: it names the block
// and offers no fields of its own.
class TKySubDataBlockClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::u16string SGGetFieldAvail(std::uint16_t, int, int& highestLocation,
                                 const IKyObjectDataModel*) const override {
    highestLocation = 0;
    return {};
  }
};

class IKyLogSink;

class TSubDataLineSource {
 public:
  virtual ~TSubDataLineSource() = default;
  // The next statement line (not trimmed); false at the end of the source.
  virtual bool ReadStatement(std::string& line) = 0;
};

// Lines held in memory, read from a position the caller may keep between blocks.
class TSubDataLineList : public TSubDataLineSource {
 public:
  explicit TSubDataLineList(const std::vector<std::string>& lines, std::size_t position = 0)
      : lines_(lines), position_(position) {}
  bool ReadStatement(std::string& line) override;
  // The index of the next line to read.
  std::size_t Position() const { return position_; }

 private:
  const std::vector<std::string>& lines_;
  std::size_t position_;
};

// Every statement line left in the source (the closing line included).
std::vector<std::string> ReadSubDataStatements(TSubDataLineSource& source);

// True when the line (trimmed) closes a SUBDATA block: its first ten characters,
// upper-cased, are "</SUBDATA>".
bool IsSubDataEndLine(const std::string& trimmedLine);

// Logs a warning about a SUBDATA line: the caption Key (its pieces ":1", ":2" and ":3" of the
// "Globals" section) around the owner's Description, the TypeName and the Line. Nothing
// without a log.
void LogSubDataLineWarning(IKyLogSink* log, const char* key, const std::string& description,
                           const std::string& typeName, const std::string& line);
// The same with the caption pieces of another section.
void LogSubDataLineWarning(IKyLogSink* log, const char* section, const char* key,
                           const std::string& description, const std::string& typeName,
                           const std::string& line);

}  // namespace ky
