#include "app/shell/CaseFileFilters.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "objects/FileTypeTable.h"

namespace ky {

namespace {

// Projects and templates: opened by the case session, not by the dispatcher.
constexpr std::uint8_t kTemplate = 1;
constexpr std::uint8_t kProject = 12;

// Other extensions the files of a kind are found under when opened.
std::vector<std::string> OtherOpenPatterns(std::string_view extension) {
  if (extension == ".raw") return {"*.rwd"};
  if (extension == ".cf") return {"*.txt"};
  return {};
}

// A text file is a case only when its kind is chosen: "All case files" leaves it out.
bool NamesAnyText(std::string_view pattern) { return pattern == "*.txt"; }

std::string Joined(const std::vector<std::string>& patterns) {
  std::string text;
  for (const std::string& pattern : patterns) text += (text.empty() ? "" : " ") + pattern;
  return text;
}

enum class TDialog { Open, Save };

// "All case files": every pattern of the kinds given but those that name any file.
TKyCaseFileFilter AllCaseFiles(const std::vector<TKyCaseFileFilter>& kinds) {
  TKyCaseFileFilter all;
  for (const TKyCaseFileFilter& kind : kinds)
    if (kind.FileType)
      for (const std::string& pattern : kind.Patterns)
        if (!NamesAnyText(pattern)) all.Patterns.push_back(pattern);
  all.Text = std::string(KyAllCaseFilesText) + " (" + Joined(all.Patterns) + ")";
  return all;
}

// "All case files" first, then a filter per kind.
std::vector<TKyCaseFileFilter> Filters(std::vector<std::uint8_t> types, TDialog dialog) {
  // The edition's own kinds first, in the table's dialog order; then the rest by code.
  const auto listed = [dialog](std::uint8_t code) {
    const TKyFileTypeRec* rec = KyFileTypeRec(code);
    const std::uint8_t index = dialog == TDialog::Open ? rec->OpenIndex : rec->SaveIndex;
    return index < 128 ? index : 128 + code;
  };
  std::erase_if(types, [](std::uint8_t code) { return KyFileTypeRec(code) == nullptr; });
  std::stable_sort(types.begin(), types.end(), [&listed](std::uint8_t a, std::uint8_t b) {
    return listed(a) < listed(b) || (listed(a) == listed(b) && a < b);
  });
  std::vector<TKyCaseFileFilter> filters;
  std::set<std::string, std::less<>> kinds;
  for (std::uint8_t code : types) {
    const TKyFileTypeRec& rec = *KyFileTypeRec(code);
    const std::string extension = AsciiLowerText(std::string(rec.Extension));
    if (extension == ".*" || !kinds.insert(extension).second) continue;
    TKyCaseFileFilter filter;
    filter.FileType = code;
    filter.Patterns.push_back("*" + extension);
    if (dialog == TDialog::Open)
      for (std::string& other : OtherOpenPatterns(extension)) filter.Patterns.push_back(std::move(other));
    // The table's text names one pattern in brackets at its end: it names them all here.
    std::string_view name = rec.FilterText;
    if (const std::size_t bracket = name.rfind(" (*"); bracket != std::string_view::npos) name = name.substr(0, bracket);
    filter.Text = std::string(name) + " (" + Joined(filter.Patterns) + ")";
    filters.push_back(std::move(filter));
  }
  TKyCaseFileFilter all = AllCaseFiles(filters);
  filters.insert(filters.begin(), std::move(all));
  return filters;
}

// The extensions of the kinds a case is appended from.
bool IsAppendKind(const TKyCaseFileFilter& filter) {
  if (!filter.FileType) return false;
  const std::string& pattern = filter.Patterns.front();
  return pattern == "*.kyb" || pattern == "*.raw" || pattern == "*.epc" || pattern == "*.cf" || pattern == "*.aux";
}

}  // namespace

std::vector<TKyCaseFileFilter> OpenCaseFileFilters() {
  std::vector<std::uint8_t> types = ReadableCaseFileTypes();
  types.push_back(kTemplate);
  types.push_back(kProject);
  return Filters(std::move(types), TDialog::Open);
}

std::vector<TKyCaseFileFilter> AppendCaseFileFilters() {
  std::vector<TKyCaseFileFilter> filters = Filters(ReadableCaseFileTypes(), TDialog::Open);
  std::erase_if(filters, [](const TKyCaseFileFilter& filter) { return !IsAppendKind(filter); });
  // "All case files" names only the kinds left.
  filters.insert(filters.begin(), AllCaseFiles(filters));
  return filters;
}

std::vector<TKyCaseFileFilter> SaveCaseFileFilters() {
  // A template holds options, not the case: the case is not saved as one.
  std::vector<std::uint8_t> types = WritableCaseFileTypes();
  std::erase(types, kTemplate);
  return Filters(std::move(types), TDialog::Save);
}

std::optional<std::uint8_t> FileTypeOfChoice(const std::vector<TKyCaseFileFilter>& filters, int index,
                                              const std::string& fileName) {
  const std::string extension = AsciiLowerText(std::filesystem::path(fileName).extension().string());
  // The kind of the list the name's extension names (none for a text file's).
  const TKyCaseFileFilter* named = nullptr;
  if (!extension.empty() && !NamesAnyText("*" + extension))
    for (const TKyCaseFileFilter& filter : filters) {
      if (!filter.FileType || named) continue;
      for (const std::string& pattern : filter.Patterns)
        if (pattern == "*" + extension) named = &filter;
    }
  if (index >= 0 && index < static_cast<int>(filters.size()) && filters[static_cast<std::size_t>(index)].FileType) {
    const TKyCaseFileFilter& chosen = filters[static_cast<std::size_t>(index)];
    // A name typed with another kind's extension under this filter is a file of that kind.
    const bool ownPattern = std::find(chosen.Patterns.begin(), chosen.Patterns.end(), "*" + extension) !=
                            chosen.Patterns.end();
    if (named && !ownPattern) return named->FileType;
    return chosen.FileType;
  }
  if (named) return named->FileType;
  return std::nullopt;
}

int FilterIndexOfType(const std::vector<TKyCaseFileFilter>& filters, std::uint8_t fileType) {
  int all = 0;
  for (std::size_t i = 0; i < filters.size(); ++i)
    if (!filters[i].FileType) all = static_cast<int>(i);
  const TKyFileTypeRec* rec = KyFileTypeRec(fileType);
  if (!rec) return all;
  const std::string pattern = "*" + AsciiLowerText(std::string(rec->Extension));
  for (std::size_t i = 0; i < filters.size(); ++i)
    if (filters[i].FileType && (filters[i].FileType == fileType || filters[i].Patterns.front() == pattern))
      return static_cast<int>(i);
  return all;
}

}  // namespace ky
