// The record grid's copy text (the format its paste reads back), its transposed and
// vectorized forms, the send to a spreadsheet and the aligned text table.
#include <algorithm>
#include <fstream>
#include <filesystem>
#include <ostream>

#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/CopyText.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/CaseInfoOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Builds tab-separated text from the grid and hands it to the clipboard, a file or a spreadsheet.
// BuildCopyText is the shared source: it brings the cells up to date, joins them into lines and,
// on request, passes those through Transposed or Vectorized. What goes above the data depends on
// the shared case information options, which CopySendSpecial changes for one call and then puts
// back. SendToSpreadsheet cuts wide ranges into blocks by moving the grid's selection, since
// BuildCopyText reads its range from there. SaveAsText stands apart and writes columns padded with
// blanks.
constexpr std::string_view kKyStringGridCopySection = "KyStringGrid";
// Above this many columns a plain copy asks the user first, and a spreadsheet send is split into
// blocks.
constexpr int kMaxCopyColumns = 256;
constexpr std::size_t kMaxVectorLines = 65535;

std::u16string Msg(std::string_view key) { return GetMsgText(kKyStringGridCopySection, key); }

// The last line gets its line end too, so counting '\n' in the result counts the lines;
// CopyToClipboard relies on this.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// One line per field k of the table, holding field k of every line.
std::vector<std::string> Transposed(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> table;
  std::size_t width = 0;
  for (const std::string& line : lines) {
    table.push_back(SplitCopyFields(line));
    width = std::max(width, table.back().size());
  }
  // The longest line sets the number of output lines. Shorter ones, such as the single-field
  // object name line, leave empty fields but keep their tab, so columns stay aligned: "a\tb" and
  // "c" become "a\tc" and "b\t".
  std::vector<std::string> out;
  for (std::size_t k = 0; k < width; ++k) {
    std::string line;
    for (std::size_t j = 0; j < table.size(); ++j) {
      if (j > 0) line += '\t';
      if (k < table[j].size()) line += table[j][k];
    }
    out.push_back(std::move(line));
  }
  return out;
}

// (keys, column heading, value) lines from a wide table whose fields from DataStartCol on
// (counted from 1) are values.
std::vector<std::string> Vectorized(const std::vector<std::string>& lines, bool objectName, int dataStartCol) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // The object name line is no table row and passes through unchanged; the line after it is taken
  // as the headings.
  if (objectName && at < lines.size()) out.push_back(lines[at++]);
  if (at >= lines.size()) return out;
  const std::vector<std::string> headers = SplitCopyFields(lines[at++]);
  // With dataStartCol 2 the first field is the key: headings "K\tP\tQ" and the row "7\t1.5\t2"
  // give "7\tP\t1.5" and "7\tQ\t2". Values 1 and below mean no key fields.
  const std::size_t keys = static_cast<std::size_t>(std::max(dataStartCol - 1, 0));
  auto field = [](const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? f[i] : std::string(); };
  std::string head;
  for (std::size_t i = 0; i < keys; ++i) head += field(headers, i) + '\t';
  out.push_back(head + "Header\tValue");
  for (; at < lines.size(); ++at) {
    const std::vector<std::string> fields = SplitCopyFields(lines[at]);
    std::string prefix;
    for (std::size_t i = 0; i < keys; ++i) prefix += field(fields, i) + '\t';
    // Runs to the longer of the two lines, so a value without a heading, or a heading without a
    // value, still gets its line with the other part empty.
    for (std::size_t h = keys; h < std::max(fields.size(), headers.size()); ++h)
      out.push_back(prefix + field(headers, h) + '\t' + field(fields, h));
  }
  return out;
}

}  // namespace

std::string TKyStringGrid::PasteID() const {
  const TKyObjectClass* cls = GetRecordClass();
  return cls ? cls->objectName() : std::string();
}

// Returns nullopt only when the user declines the question about many columns. Besides building
// text it writes headings and cell texts into the grid's own cells.
std::optional<std::string> TKyStringGrid::BuildCopyText(bool selection, bool withFixed, bool transpose,
                                                        bool vectorize, int dataStartCol) {
  // Row 0 holds the headings and stays out of a whole-grid copy; they are added below if the
  // option asks for them.
  int top = 1;
  int bottom = RowCount() - 1;
  int left = FirstCopyColumn;
  int right = ColCount() - 1;
  if (selection) {
    top = Selection().Top;
    bottom = Selection().Bottom;
    left = std::max(Selection().Left, FirstCopyColumn);
    right = Selection().Right;
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, RowCount() - 1);
  right = std::min(right, ColCount() - 1);
  // The fixed columns written before the range.
  std::vector<int> columns;
  // The fixed columns are added only when the range starts beyond them, otherwise they would
  // appear twice. Column 0 is left out: with 3 fixed columns and a range of 5 to 6 the list is 1,
  // 2, 5, 6.
  if (withFixed && FixedCols() > 1 && left >= FixedCols())
    for (int c = 1; c < FixedCols(); ++c) columns.push_back(c);
  for (int c = left; c <= right; ++c) columns.push_back(c);
  // Transposed and vectorized text turns columns into lines, so the column limit does not apply to
  // it.
  if (!transpose && !vectorize && static_cast<int>(columns.size()) > kMaxCopyColumns) {
    const std::u16string text = Msg("KYS_Msg_YouareabouttocopycolumnsofdataThisisnotaproblemfor:1") +
                                UTF8ToWide(std::to_string(columns.size())) +
                                Msg("KYS_Msg_YouareabouttocopycolumnsofdataThisisnotaproblemfor:2") +
                                Msg("KYS_Msg_YouareabouttocopycolumnsofdataThisisnotaproblemfor:3") +
                                Msg("KYS_Msg_YouareabouttocopycolumnsofdataThisisnotaproblemfor:4") + u"\r\n\r\n" +
                                Msg("KYS_Msg_YouareabouttocopycolumnsofdataThisisnotaproblemfor:5");
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
      return std::nullopt;
  }
  std::vector<std::string> lines;
  const bool objectName = TKyCaseInfoOptions::getCaseInfoCopyIncludeObjectName();
  if (objectName && !PasteID().empty()) lines.push_back(PasteID());
  // Must come before lineOf(0), which reads the headings from row 0.
  FillColumnHeaders(left, right, true);
  auto lineOf = [&](int row) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) line += '\t';
      line += std::string(TrimBlankView(std::string_view(Cell(row, columns[i]))));
    }
    return line;
  };
  if (TKyCaseInfoOptions::getCaseInfoCopyIncludeColumnHeadings()) lines.push_back(lineOf(0));
  for (int r = top; r <= bottom; ++r) {
    if (r >= 1) {
      // lineOf reads the stored cells, so their texts have to be put there first. Row 0 is skipped
      // above because it holds headings, not record values.
      for (int c : columns) SetCell(r, c, GetCellText(r, c));
      for (int c = 0; c < FixedCols(); ++c) SetCell(r, c, GetCellText(r, c));
    }
    lines.push_back(lineOf(r));
  }
  // Transposing wins when both forms are requested.
  if (transpose) return Joined(Transposed(lines));
  if (vectorize) return Joined(Vectorized(lines, objectName && !PasteID().empty(), dataStartCol));
  return Joined(lines);
}

// Returns false when the user declines or cancels, or when the file cannot be written. True can
// also mean that the text went to a file, with the clipboard left as it was.
bool TKyStringGrid::CopyToClipboard(bool selection, bool withFixed, bool transpose, bool vectorize,
                                    int dataStartCol) {
  std::optional<std::string> text = BuildCopyText(selection, withFixed, transpose, vectorize, dataStartCol);
  if (!text) return false;
  if (vectorize && !transpose) {
    const std::size_t count = static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n'));
    // Heading and object name lines count as well. Exactly 65535 lines pass without a question,
    // and answering No still copies to the clipboard.
    if (count > kMaxVectorLines) {
      const std::u16string question = Msg("KYS_Msg_TheVectorcontainslinesWouldyouliketosaveittoafilei:1") +
                                      UTF8ToWide(std::to_string(count)) +
                                      Msg("KYS_Msg_TheVectorcontainslinesWouldyouliketosaveittoafilei:2");
      if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes) {
        const std::optional<std::string> file = KyGridFrontEnd().ChooseSaveFile("Text Files|*.txt", ".txt");
        if (!file) return false;
        std::error_code ec;
        // The error_code overload does not throw on a failed check; the path then counts as not
        // existing and the write below reports its own error.
        if (std::filesystem::exists(*file, ec) &&
            KyMessageDlg(Msg("KYS_Msg_ThatfilealreadyexistsOverwrite"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0,
                         KyResultNo, false) != KyResultYes)
          return false;
        std::string error;
        if (!WriteFileSafely(*file, *text, error)) {
          KyShowMessage(UTF8ToWide(error), false);
          return false;
        }
        return true;
      }
    }
  }
  KyGridFrontEnd().WriteClipboardText(*text);
  NotifyGridChanged();
  return true;
}

void TKyStringGrid::CopySelection() {
  TKyMenuItem* item = MenuItem("KYS_PMI_CopySelection");
  // Only a disabled menu item blocks the copy; a missing one does not.
  if (item && !item->Enabled) return;
  CopyToClipboard(true, true, false, false, 2);
}

// Gives one flag per column, true for text kinds, in the order BuildCopyText writes them. The
// column choice here has to change together with the one there, or the flags land on the wrong
// columns.
std::vector<bool> TKyStringGrid::GetCopyColumnMask(bool selection, bool withFixed) const {
  int left = selection ? std::max(Selection().Left, FirstCopyColumn) : FirstCopyColumn;
  const int right = std::min(selection ? Selection().Right : ColCount() - 1, ColCount() - 1);
  std::vector<bool> mask;
  auto add = [&](int c) {
    const int kind = ColumnKind(c);
    mask.push_back(kind == KyFieldKindText || kind == KyFieldKindComplexText);
  };
  if (withFixed && FixedCols() > 1 && left >= FixedCols())
    for (int c = 1; c < FixedCols(); ++c) add(c);
  for (int c = left; c <= right; ++c) add(c);
  return mask;
}

// Returns the number of blocks sent, 0 if the first one fails or is declined. The first block that
// does not go out ends the loop.
int TKyStringGrid::SendToSpreadsheet(int target, bool selection, int dataStartCol, bool vectorize, bool transpose) {
  TKyGridRect range = selection ? Selection() : TKyGridRect{FixedCols(), 1, ColCount() - 1, RowCount() - 1};
  // Fixed columns are never part of the range itself; BuildCopyText puts them in front of each
  // block.
  range.Left = std::max(range.Left, FixedCols());
  const TKyGridRect saved = Selection();
  int sent = 0;
  std::string error;
  auto sendOne = [&](bool sel) {
    const std::optional<std::string> text = BuildCopyText(sel, true, transpose, vectorize, dataStartCol);
    if (!text) return false;
    // The mask describes grid columns, which no longer match the text's columns once it is
    // transposed or vectorized, so an empty one goes along.
    const std::vector<bool> mask = transpose || vectorize ? std::vector<bool>() : GetCopyColumnMask(sel, true);
    if (!KySpreadsheetSession().Send(target, *text, mask, PasteID(), error)) {
      if (!error.empty()) KyShowMessage(UTF8ToWide(error), false);
      return false;
    }
    ++sent;
    return true;
  };
  if (range.Right - range.Left < kMaxCopyColumns) {
    SetSelection(range);
    sendOne(selection);
  } else if (transpose) {
    // Rows become columns here, so the rows are cut: 600 rows from row 1 go out as 1 to 256, 257
    // to 512 and 513 to 600.
    for (int top = range.Top; top <= range.Bottom; top += kMaxCopyColumns) {
      SetSelection({range.Left, top, range.Right, std::min(top + kMaxCopyColumns - 1, range.Bottom)});
      if (!sendOne(true)) break;
    }
  } else {
    for (int d = range.Left; d <= range.Right;) {
      // Leaves room for the fixed columns repeated in each block. With 2 fixed columns the first
      // block is 2 to 255, which is 254 columns plus fixed column 1, so BuildCopyText does not ask
      // its question for every block.
      const int end = std::min(d - FixedCols() + 255, range.Right);
      SetSelection({d, range.Top, end, range.Bottom});
      if (!sendOne(true)) break;
      d = end + 1;
    }
  }
  // Reached after a failed block as well, so the user's selection comes back in either case.
  SetSelection(saved);
  return sent;
}

void TKyStringGrid::MakeCopyDefaults(const TCopySendSpecial& choice) {
  TKyCaseInfoOptions::setCaseInfoCopyIncludeObjectName(choice.IncludeObjectName);
  TKyCaseInfoOptions::setCaseInfoCopyIncludeColumnHeadings(choice.IncludeHeadings);
  std::string message;
  // Bit 2 of the stored value is kept and only bit 1 comes from the choice: a stored 3 with
  // heading style 0 becomes 2.
  const int keep = TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes() & 2;
  TKyCaseInfoOptions::setCaseInfoColumnHeadingTypes(keep | (choice.HeadingStyle & 1), message);
}

void TKyStringGrid::CopySendSpecial(const TCopySendSpecial& choice) {
  const bool objectName = TKyCaseInfoOptions::getCaseInfoCopyIncludeObjectName();
  const bool headings = TKyCaseInfoOptions::getCaseInfoCopyIncludeColumnHeadings();
  const int style = TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes();
  // The options are shared by the whole program, so a destructor puts them back, also when the
  // copy throws. The headings are refilled last because they depend on the restored style.
  struct TRestore {
    TKyStringGrid& grid;
    bool objectName;
    bool headings;
    int style;
    ~TRestore() {
      TKyCaseInfoOptions::setCaseInfoCopyIncludeObjectName(objectName);
      TKyCaseInfoOptions::setCaseInfoCopyIncludeColumnHeadings(headings);
      std::string message;
      TKyCaseInfoOptions::setCaseInfoColumnHeadingTypes(style, message);
      grid.FillColumnHeaders(0, grid.ColCount() - 1, true);
    }
  } restore{*this, objectName, headings, style};
  MakeCopyDefaults(choice);
  FillColumnHeaders(0, ColCount() - 1, true);
  // 0 is the clipboard; a destination n above it is spreadsheet target n - 1.
  if (choice.Destination == 0)
    CopyToClipboard(choice.Selection, choice.Selection, choice.Transpose, choice.Vectorize, choice.DataStartCol);
  else
    SendToSpreadsheet(choice.Destination - 1, choice.Selection, choice.DataStartCol, choice.Vectorize,
                      choice.Transpose);
}

// Works in two passes, because the width of a column is known only after all its cells have been
// measured. Columns that are neither numeric nor text are left out.
void TKyStringGrid::SaveAsText(std::ostream& out, bool selectionOnly) {
  out << "\n";
  int left = FirstCopyColumn;
  int right = ColCount() - 1;
  std::vector<int> rows;
  if (selectionOnly) {
    left = std::max(Selection().Left, FirstCopyColumn);
    right = std::min(Selection().Right, right);
    for (int r = std::max(Selection().Top, 1); r <= Selection().Bottom && r < RowCount(); ++r) rows.push_back(r);
  } else {
    for (int r = 1; r <= RecordCount(); ++r) rows.push_back(r);
  }
  FillColumnHeaders(left, right, true);
  struct TCol {
    int Col;
    int Width;
    bool Right;
  };
  std::vector<TCol> cols;
  for (int c = left; c <= right; ++c) {
    const int kind = ColumnKind(c);
    const bool numeric = kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindNumericRange;
    const bool text = kind == KyFieldKindText || kind == KyFieldKindComplexText;
    if (!numeric && !text) continue;
    // The width starts from the one remembered in the layout and only grows: remembered 6, heading
    // 4, digits 8 and longest cell 5 give 8. Columns past the layout's end skip these calls, since
    // the getters would answer for the last column.
    int width = Layout() && c < Layout()->ColumnCount() ? Layout()->GetColumnTextWidth(c) : 0;
    width = std::max<int>(width, static_cast<int>(Cell(0, c).size()));
    if (Layout() && c < Layout()->ColumnCount()) width = std::max(width, Layout()->GetColumnDigits(c));
    for (int r : rows) width = std::max<int>(width, static_cast<int>(GetCellText(r, c).size()));
    if (Layout() && c < Layout()->ColumnCount()) Layout()->SetColumnTextWidth(c, width);
    cols.push_back({c, width, numeric});
  }
  auto pad = [](const std::string& s, int width, bool alignRight) {
    // A text longer than the width gets no fill and is written whole.
    const std::string fill(static_cast<std::size_t>(std::max(width - static_cast<int>(s.size()), 0)), ' ');
    return alignRight ? fill + s : s + fill;
  };
  for (const TCol& c : cols) out << pad(Cell(0, c.Col), c.Width, c.Right) << "  ";
  out << "\n";
  for (int r : rows) {
    for (const TCol& c : cols) out << pad(GetCellText(r, c.Col), c.Width, c.Right) << "  ";
    out << "\n";
  }
}

}  // namespace ky
