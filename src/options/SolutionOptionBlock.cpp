/*
 * Converts a subdata block of solution options to two strings, names and values with single spaces
 * between items, and back to lines that use the file's delimiter. TOptionsWithSolutionBlock lends
 * its two strings to the free functions that do this work. A read replaces both strings or
 * neither.
 */
#include "options/SolutionOptionBlock.h"

#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "options/ApplicationClass.h"
#include "options/ApplicationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr const char* kBlockType = "Tes_Solution_Options";

// A line's items joined by Separator.
std::string Rejoin(const std::string& line, char delimiter, std::string_view separator) {
  // The view covers just the one delimiter character, which has no terminator after it, so its
  // length must be given.
  std::string text;
  for (const std::string& item : SplitOptionItems(line, std::string_view(&delimiter, 1))) {
    // An empty text marks the first item. This works because SplitOptionItems returns no empty
    // items: "a,,b" split at commas and joined by a space gives "a b".
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

}  // namespace

std::vector<std::string> SplitOptionItems(std::string_view text, std::string_view delimiters) {
  std::vector<std::string> items = StringClass::SplitQuotedStopAt(text, delimiters, "//", '"');
  // Trimming comes before the removal, so that items made only of blanks are dropped too.
  for (std::string& item : items) item = TrimCopy(item);
  std::erase_if(items, [](const std::string& item) { return item.empty(); });
  return items;
}

const TKyObjectClass& SolutionOptionBlockClass() { return TTesSolutionApplication::ClassInfo(); }

void ReadSolutionOptionBlock(TSubDataLineSource& source, char delimiter, IKyLogSink* log,
                             const std::string& ownerDescription, std::string& names,
                             std::string& values) {
  const TOptionValueLines lines =
      ReadOptionValueLines(TTesSolutionOptions::ClassInfo(), source, delimiter, "</SUBDATA>");
  // An empty ErrorText means the lines were read; otherwise names and values keep what they held.
  if (lines.ErrorText.empty()) {
    names = Rejoin(lines.NamesLine, delimiter, " ");
    values = Rejoin(lines.ValuesLine, delimiter, " ");
    return;
  }
  // Without a log the failure passes silently.
  if (!log) return;
  const std::string text = std::string("Warning: ") + kBlockType + " subdata for " +
                           ownerDescription + " does not contain the proper format.  \r\n" +
                           "         " + lines.ErrorText + "\r\n" + "         The default " +
                           kBlockType + " will be used.";
  log->AddLine(UTF8ToWide(text), false);
}

std::vector<std::string> WriteSolutionOptionBlock(const std::string& names,
                                                  const std::string& values, char delimiter,
                                                  int indent) {
  // One line is of no use without the other, so if either is blank no block is written at all.
  if (IsBlankOnlyText(names) || IsBlankOnlyText(values)) return {};
  // A negative indent would turn into a huge length when cast to the unsigned size, hence the
  // floor of 0.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string separator(1, delimiter);
  // The stored strings are split at spaces whatever the delimiter of the file: "A B" is written as
  // "A,B" for a comma.
  return {pad + "<SUBDATA " + kBlockType + ">", pad + "  " + Rejoin(names, ' ', separator),
          pad + "  " + Rejoin(values, ' ', separator), pad + "</SUBDATA>"};
}

// Keeps pointers to the caller's strings, not copies, so both must outlive this object.
TOptionsWithSolutionBlock::TOptionsWithSolutionBlock(const TApplicationOptionsClass& cls,
                                                     std::string& names, std::string& values)
    : TApplicationOptions(cls), names_(&names), values_(&values) {}

bool TOptionsWithSolutionBlock::AcceptsSubData(const TKyObjectClass& cls) const {
  return &cls != &SolutionOptionBlockClass();
}

bool TOptionsWithSolutionBlock::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                                            char delimiter, IKyLogSink* log) {
  // Classes are compared by address, as ClassInfo returns one shared object; another class is left
  // unread.
  if (&cls != &SolutionOptionBlockClass()) return false;
  // The object's description is used only to name the owner in the warning.
  ReadSolutionOptionBlock(source, delimiter, log, TrimCopy(GetDescription(0, true)), *names_,
                          *values_);
  return true;
}

std::vector<std::string> TOptionsWithSolutionBlock::WriteSubData(const TKyObjectClass& cls,
                                                                 char delimiter,
                                                                 int indent) const {
  if (&cls != &SolutionOptionBlockClass()) return {};
  return WriteSolutionOptionBlock(*names_, *values_, delimiter, indent);
}

}  // namespace ky
