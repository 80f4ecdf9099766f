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
  // Beside each cell of Rows: whether the workbook keeps it as a number (else as text).
  std::vector<std::vector<bool>> Numbers;
};

// Every worksheet in workbook order; false with the reason (the file's name in it) when the
// file is no workbook or a part is damaged or too large.
bool ReadXlsxSheets(const std::string& fileName, std::vector<TXlsxSheet>& sheets, std::string& errorText);

// True when the workbook holds nothing ReadXlsxSheets passes over: worksheets of plain texts
// and numbers, as this program's own writers make them (no formulas, styles, merged cells,
// column widths, drawings, links, defined names or parts of other kinds), so that its sheets
// written again make the same workbook. False with the reason otherwise.
bool XlsxHoldsOnlyValues(const std::string& fileName, std::string& reason);

}  // namespace ky
