// A small reader of .xlsx workbooks: the worksheets' names and their cell texts, read from
// the zip archive's XML parts (workbook, relations, shared strings, sheets). Formulas,
// styles and everything else are passed over; a number is read as the text it is stored as.
#pragma once

#include <string>
#include <vector>

namespace ky {

struct TXlsxSheet {
  std::string Name;
  // Rows from row 1, each holding its cells from column A; missing cells are empty.
  std::vector<std::vector<std::string>> Rows;
};

// Every worksheet in workbook order; false with the reason (the file's name in it) when the
// file is no workbook or a part is damaged or too large.
bool ReadXlsxSheets(const std::string& fileName, std::vector<TXlsxSheet>& sheets, std::string& errorText);

}  // namespace ky
