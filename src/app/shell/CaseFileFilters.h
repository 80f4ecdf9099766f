// The filters of the Open Case, Append Case and Save Case As dialogs: "All case files" first,
// then one filter per kind of case file: for Open
// every kind the open dispatcher reads (files/CaseFileDispatch.h) and the projects and
// templates the case session opens itself, for Append the native, PTI, GE, IEEE Common Format
// and auxiliary kinds among those the dispatcher reads, for Save every kind of case the save
// dispatcher writes (not the template, which holds only options). A kind is one extension of
// the file-type table (objects/FileTypeTable.h), named by its plainest type (the lowest code
// with that extension); the edition's own kinds (those the table lists in its dialogs) come
// first.
//
// The chosen filter names the type the file is read or written as (an IEEE Common Format case
// named "case.txt" opens as one when its filter is chosen), unless the name has the extension
// of another kind of the list ("case.raw" typed under the edition's own filter is a PTI case);
// with "All case files" the type follows the name's extension, and a ".txt" file is none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ky {

struct TKyCaseFileFilter {
  // As a file dialog shows it: "PTI Raw Data (*.raw *.rwd)".
  std::string Text;
  std::vector<std::string> Patterns;  // "*.raw", "*.rwd"
  // The type the filter reads or writes; none for "All case files".
  std::optional<std::uint8_t> FileType;
};

inline constexpr const char* KyAllCaseFilesText = "All case files";

std::vector<TKyCaseFileFilter> OpenCaseFileFilters();
std::vector<TKyCaseFileFilter> AppendCaseFileFilters();
std::vector<TKyCaseFileFilter> SaveCaseFileFilters();

// The type a choice in a dialog of these filters names: the chosen filter's (index from 0)
// unless the file name's extension is another kind's of the list, or with "All case files" (or
// an index outside the list) the type of the file name's extension among the list's kinds.
// None when the extension names none of them.
std::optional<std::uint8_t> FileTypeOfChoice(const std::vector<TKyCaseFileFilter>& filters, int index,
                                              const std::string& fileName);

// The index of the filter that names a type (the first of its kind); the index of "All case
// files" when none does.
int FilterIndexOfType(const std::vector<TKyCaseFileFilter>& filters, std::uint8_t fileType);

}  // namespace ky
