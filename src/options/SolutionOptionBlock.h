// A private set of power-flow solution options that another tool keeps for its own runs
// (the contingency and the QV options): two texts of blank-separated variable names and
// values of the solution options, paired by position. In auxiliary files they travel as a
// "Tes_Solution_Options" SUBDATA block of the owner's record, one line of names and one of
// values in the file's delimiter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "options/ApplicationOptions.h"

namespace ky {

class IKyLogSink;
class TKyObjectClass;
class TSubDataLineSource;

// The items of a text split at any of the delimiters (double quotes kept together, "//"
// ending the text), each trimmed, empty ones dropped.
std::vector<std::string> SplitOptionItems(std::string_view text, std::string_view delimiters);

// The block's type: the solution tool's application class ("Tes_Solution_Options").
const TKyObjectClass& SolutionOptionBlockClass();

// Reads the block after its opening line, up to its closing line. Valid lines (every name
// known to the solution options) replace both texts, rejoined with single blanks; otherwise
// the texts stay and the log (when given) gets the warning that names the owner. Changes no
// solution option.
void ReadSolutionOptionBlock(TSubDataLineSource& source, char delimiter, IKyLogSink* log,
                             const std::string& ownerDescription, std::string& names,
                             std::string& values);

// The block's lines, each after Indent blanks; none unless both texts hold something.
std::vector<std::string> WriteSolutionOptionBlock(const std::string& names,
                                                  const std::string& values, char delimiter,
                                                  int indent);

// The base of the option classes that keep such a set: their one SUBDATA block type is the
// solution options' block, written by default and read into the two texts.
class TOptionsWithSolutionBlock : public TApplicationOptions {
 public:
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log) override;
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const override;

 protected:
  // Names and Values: the class's process-wide texts.
  TOptionsWithSolutionBlock(const TApplicationOptionsClass& cls, std::string& names,
                            std::string& values);

 private:
  std::string* names_;
  std::string* values_;
};

}  // namespace ky
