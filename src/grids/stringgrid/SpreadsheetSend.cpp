#include "grids/stringgrid/SpreadsheetSend.h"

#include "foundation/SafeFileWrite.h"

#include <unistd.h>
#include <fcntl.h>
#include <cstring>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/CopyText.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

// The number of characters (code points) of a UTF-8 text.
int CharCount(std::string_view text) {
  int n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The first Count characters of a UTF-8 text.
std::string FirstChars(std::string_view text, int count) {
  if (count <= 0) return {};
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (n == count) return std::string(text.substr(0, i));
      ++n;
    }
  }
  return std::string(text);
}

bool Contains(const std::vector<std::string>& sheets, std::string_view name) {
  return std::any_of(sheets.begin(), sheets.end(),
                     [&](const std::string& s) { return AsciiSameText(s, name); });
}

std::vector<std::string> SheetNames(const TKySpreadsheetBook& book) {
  std::vector<std::string> names;
  for (const TKySpreadsheetSheet& s : book.Sheets) names.push_back(s.Name);
  return names;
}

}  // namespace

std::string MakeUniqueSheetName(std::string_view base, int maxLength, const std::vector<std::string>* sheets) {
  const std::string cut = FirstChars(base, maxLength);
  std::string candidate = cut.empty() ? std::string("Result1") : cut;
  if (!sheets) return candidate;
  for (int n = 1; Contains(*sheets, candidate) && n < 100000; ++n) {
    if (cut.empty()) {
      candidate = "Result" + std::to_string(n + 1);
    } else {
      const std::string number = std::to_string(n);
      candidate = FirstChars(cut, maxLength - static_cast<int>(number.size())) + number;
    }
  }
  return candidate;
}

int ValidateSheetName(std::string_view name) {
  if (name.empty()) return 1;
  if (CharCount(name) > KySheetNameMaxLength) return 2;
  if (name.find_first_of("*/?[\\]:") != std::string_view::npos) return 3;
  return 0;
}

std::u16string SheetNameErrorText(int code) {
  switch (code) {
    case 1: return GetMsgText("SendToExcelDialog", "KYS_Msg_WSCanNotBeBlank");
    case 2: return GetMsgText("SendToExcelDialog", "KYS_Msg_WSCanNotExceed");
    case 3: return GetMsgText("SendToExcelDialog", "KYS_Msg_WSCanNotContain");
    default: return {};
  }
}

std::vector<std::vector<std::string>> SplitCopyText(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : SplitCopyLines(text)) rows.push_back(SplitCopyFields(line));
  return rows;
}

TKySpreadsheetSheet ObjectsSheet(const TKyObjectClass& cls, const std::vector<TKyObject*>& objects,
                                 const TSGFieldList& fields) {
  TKySpreadsheetSheet sheet;
  sheet.Name = cls.objectName();
  std::vector<std::string> header;
  for (const TSGFieldTypeBusLoc& f : fields.Items()) {
    header.push_back(KyObjectFieldVariableName(f.FieldType, f.Location));
    const std::uint16_t kind = KyFieldCapRec(f.FieldType).Kind;
    sheet.TextColumns.push_back(kind != KyFieldKindReal && kind != KyFieldKindInteger &&
                                kind != KyFieldKindNumericRange);
  }
  sheet.Cells.push_back(std::move(header));
  for (const TKyObject* object : objects) {
    std::vector<std::string> row;
    for (const TSGFieldTypeBusLoc& f : fields.Items())
      row.emplace_back(TrimBlankView(object->SGGetField(f.FieldType, f.Location, 6, 3)));
    sheet.Cells.push_back(std::move(row));
  }
  return sheet;
}

namespace {

// While one lives, what the workbook library prints on the standard error (its own "[ERROR]"
// lines) goes nowhere: the writer's answer says what failed, once, in the program's words.
class TLibraryErrorsQuiet {
 public:
  TLibraryErrorsQuiet() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~TLibraryErrorsQuiet() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  TLibraryErrorsQuiet(const TLibraryErrorsQuiet&) = delete;
  TLibraryErrorsQuiet& operator=(const TLibraryErrorsQuiet&) = delete;

 private:
  int saved_ = -1;
};

// The workbook into the file of that name; false with the reason.
bool WriteWorkbookFile(const TKySpreadsheetBook& book, const std::string& fileName, std::string& errorText) {
  const TLibraryErrorsQuiet quiet;
  errno = 0;
  lxw_workbook* wb = workbook_new(fileName.c_str());
  if (!wb) {
    errorText = std::string("it cannot be made") + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  lxw_format* text = workbook_add_format(wb);
  format_set_num_format(text, "@");
  for (const TKySpreadsheetSheet& sheet : book.Sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.Name.c_str());
    if (!ws) {
      workbook_close(wb);
      errorText = "the sheet name \"" + sheet.Name + "\" cannot be used";
      return false;
    }
    for (std::size_t c = 0; c < sheet.TextColumns.size() && c < LXW_COL_MAX; ++c)
      if (sheet.TextColumns[c])
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), LXW_DEF_COL_WIDTH, text);
    for (std::size_t r = 0; r < sheet.Cells.size() && r < LXW_ROW_MAX; ++r) {
      const std::vector<std::string>& row = sheet.Cells[r];
      for (std::size_t c = 0; c < row.size() && c < LXW_COL_MAX; ++c) {
        const std::string& cell = row[c];
        if (cell.empty()) continue;
        const bool asText = c < sheet.TextColumns.size() && sheet.TextColumns[c];
        bool number = false;
        const double value = asText ? 0 : ShortStrToRealCheck(cell, number, 0);
        const auto rr = static_cast<lxw_row_t>(r);
        const auto cc = static_cast<lxw_col_t>(c);
        if (number) worksheet_write_number(ws, rr, cc, value, nullptr);
        else worksheet_write_string(ws, rr, cc, cell.c_str(), asText ? text : nullptr);
      }
    }
  }
  errno = 0;
  const lxw_error closed = workbook_close(wb);
  // The library does not check its own scratch files: a write past the file size limit
  // (SIGXFSZ is held back while the safe write runs) would leave a workbook cut short.
  sigset_t pending;
  ::sigemptyset(&pending);
  if (::sigpending(&pending) == 0 && ::sigismember(&pending, SIGXFSZ) == 1) {
    errorText = std::string("the file size limit was reached (") + std::strerror(EFBIG) + ")";
    return false;
  }
  if (closed != LXW_NO_ERROR) {
    const int reason = errno;
    errorText = lxw_strerror(closed);
    if (reason != 0) errorText += std::string(" (") + std::strerror(reason) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool WriteSpreadsheetBook(const TKySpreadsheetBook& book, std::string& errorText) {
  // Through the safe write: the workbook goes to a temporary file beside the target, which
  // replaces it only once whole; a write past the file size limit fails with its reason.
  std::string reason;
  if (WriteFileSafelyByName(
          book.Path, [&](const std::string& temporary, std::string& error) {
            return WriteWorkbookFile(book, temporary, error);
          },
          reason))
    return true;
  errorText = "The workbook " + book.Path + " could not be written: " + reason;
  return false;
}

// ---------------------------------------------------------------------------------------
// Session

TKySpreadsheetSession& KySpreadsheetSession() {
  static TKySpreadsheetSession session;
  return session;
}

void TKySpreadsheetSession::Clear() {
  books_.clear();
  remembered_[0] = {};
  remembered_[1] = {};
}

std::string TKySpreadsheetSession::NewBookPath() const {
  std::error_code ec;
  std::filesystem::path dir =
      folder_.empty() ? std::filesystem::temp_directory_path(ec) / "Korvanto-sheets" : std::filesystem::path(folder_);
  std::filesystem::create_directories(dir, ec);
  for (int n = 1;; ++n) {
    const std::filesystem::path p = dir / ("Book" + std::to_string(n) + ".xlsx");
    const bool known = std::any_of(books_.begin(), books_.end(),
                                   [&](const TKySpreadsheetBook& b) { return b.Path == p.string(); });
    if (!known && !std::filesystem::exists(p, ec)) return p.string();
  }
}

bool TKySpreadsheetSession::Send(int target, const std::string& copyText, const std::vector<bool>& textColumns,
                                 const std::string& baseName, std::string& errorText) {
  errorText.clear();
  TKyRememberedTarget& remembered = Remembered(target);
  int bookIndex = -1;  // 0-based; books_.size(): a new workbook
  int sheetIndex = -1; // 0-based; -1: a new sheet
  std::string sheetName;
  bool ask = true;
  TKySpreadsheetChoice choice;
  if (books_.empty()) {
    bookIndex = 0;
    sheetName = MakeUniqueSheetName(baseName, KySheetNameMaxLength, nullptr);
    ask = false;
  } else if (!remembered.Workbook.empty()) {
    const auto found = std::find_if(books_.begin(), books_.end(),
                                    [&](const TKySpreadsheetBook& b) { return b.Path == remembered.Workbook; });
    if (found != books_.end()) {
      const int b = static_cast<int>(found - books_.begin());
      const std::vector<std::string> names = SheetNames(*found);
      choice.AlwaysUse = true;
      if (!remembered.Sheet.empty()) {
        const auto s = std::find(names.begin(), names.end(), remembered.Sheet);
        if (s != names.end() && remembered.Sheet.find(baseName) != std::string::npos) {
          bookIndex = b;
          sheetIndex = static_cast<int>(s - names.begin());
          sheetName = remembered.Sheet;
          choice.Override = true;
          ask = false;
        }
      } else if (remembered.AlwaysCreate) {
        bookIndex = b;
        sheetName = MakeUniqueSheetName(baseName, KySheetNameMaxLength, &names);
        choice.AlwaysCreate = true;
        ask = false;
      }
    }
  }
  if (ask) {
    std::vector<TKySpreadsheetWorkbook> offered;
    int rememberedIndex = 0;
    for (const TKySpreadsheetBook& b : books_) {
      offered.push_back({b.Path, std::filesystem::path(b.Path).filename().string(), SheetNames(b)});
      if (b.Path == remembered.Workbook) rememberedIndex = static_cast<int>(offered.size());
    }
    const std::optional<TKySpreadsheetChoice> asked =
        KyGridFrontEnd().ChooseSpreadsheetTarget(offered, FirstChars(baseName, KySheetNameMaxLength),
                                                 KySheetNameMaxLength, rememberedIndex);
    if (!asked) return false;
    choice = *asked;
    bookIndex = std::clamp(choice.Workbook, 1, static_cast<int>(books_.size()) + 1) - 1;
    const std::vector<std::string> names =
        bookIndex < static_cast<int>(books_.size()) ? SheetNames(books_[static_cast<std::size_t>(bookIndex)])
                                                    : std::vector<std::string>();
    if (choice.Sheet >= 1 && choice.Sheet <= static_cast<int>(names.size())) {
      sheetIndex = choice.Sheet - 1;
      sheetName = names[static_cast<std::size_t>(sheetIndex)];
    } else {
      sheetName = choice.AlwaysCreate ? MakeUniqueSheetName(baseName, KySheetNameMaxLength, &names) : choice.SheetName;
      // A name the dialog did not check, or one the workbook has, becomes a unique one.
      if (ValidateSheetName(sheetName) != 0 || Contains(names, sheetName))
        sheetName = MakeUniqueSheetName(ValidateSheetName(sheetName) == 0 ? sheetName : baseName,
                                        KySheetNameMaxLength, &names);
    }
  }
  // Remember.
  if (choice.AlwaysUse) {
    remembered.Workbook.clear();  // set below, once the workbook has its path
    remembered.Sheet = choice.Override ? sheetName : std::string();
    remembered.AlwaysCreate = choice.AlwaysCreate;
  } else {
    remembered = {};
  }
  // The sheet.
  TKySpreadsheetSheet sheet;
  sheet.Name = sheetName;
  sheet.Cells = SplitCopyText(copyText);
  sheet.TextColumns = textColumns;
  const bool newBook = bookIndex >= static_cast<int>(books_.size());
  TKySpreadsheetBook candidate = newBook ? TKySpreadsheetBook{NewBookPath(), {}}
                                         : books_[static_cast<std::size_t>(bookIndex)];
  if (sheetIndex >= 0 && sheetIndex < static_cast<int>(candidate.Sheets.size()))
    candidate.Sheets[static_cast<std::size_t>(sheetIndex)] = std::move(sheet);
  else
    candidate.Sheets.insert(candidate.Sheets.begin(), std::move(sheet));
  if (!WriteSpreadsheetBook(candidate, errorText)) return false;
  if (choice.AlwaysUse) remembered.Workbook = candidate.Path;
  const std::string path = candidate.Path;
  if (newBook) books_.push_back(std::move(candidate));
  else books_[static_cast<std::size_t>(bookIndex)] = std::move(candidate);
  KyGridFrontEnd().OpenDocument(path);
  return true;
}

}  // namespace ky
