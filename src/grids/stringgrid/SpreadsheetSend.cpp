/*
 * Turns the grid's copied text into a sheet of an .xlsx workbook or of a running Calc document.
 * Send splits the text into cells, picks the receiving workbook and sheet through
 * ChooseSendTarget, then writes or hands over the sheet and remembers the choice for the next
 * send. File workbooks live in books_, and a send writes the chosen one out in full from a copy
 * that replaces the stored book only after the write succeeds. ObjectsSheet builds the same kind
 * of sheet straight from objects. When Send returns false with an empty error text, the user
 * cancelled.
 */
#include "grids/stringgrid/SpreadsheetSend.h"

#include "foundation/SafeFileWrite.h"

#include <unistd.h>
#include <fcntl.h>
#include <cstring>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include "foundation/ArchiveLibraries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/CopyText.h"
#include "ui/LogSink.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

// The number of characters (code points) of a UTF-8 text.
int CharCount(std::string_view text) {
  // Counts the bytes that start a character: UTF-8 continuation bytes have the form 10xxxxxx and
  // are passed over, so a two-byte letter counts once.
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
      // The cut falls on the byte that starts the next character, so no character is split. If the
      // first two characters take 1 and 2 bytes, a count of 2 keeps 3 bytes.
      if (n == count) return std::string(text.substr(0, i));
      ++n;
    }
  }
  return std::string(text);
}

// Names that differ only in the case of ASCII letters count as the same, since a workbook cannot
// hold both.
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

// Appends a number until the name is free, shortening the base to make room for the digits. With a
// limit of 5 and Loads taken, the next try is Load1. An empty base gives Result1, then Result2 and
// so on. A null list means there are no names to avoid.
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

// The first rule broken gives the code, which SheetNameErrorText turns into a message; 0 means
// valid. Length is measured in characters, not bytes.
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

// The first row holds the field names and each further row one object, with columns in the order
// of fields. TextColumns runs parallel to them and is false for the three number kinds. The object
// pointers must not be null.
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
  // Pending text is flushed first so that it still reaches the real standard error. The
  // redirection is made only if the original could be duplicated, since it could not be restored
  // otherwise. The descriptor belongs to the whole process, so other threads are silenced too.
  TLibraryErrorsQuiet() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~TLibraryErrorsQuiet() {
    // Flushed while still redirected, so buffered library output goes to the null device too.
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  // A copy would restore and close the same saved descriptor a second time.
  TLibraryErrorsQuiet(const TLibraryErrorsQuiet&) = delete;
  TLibraryErrorsQuiet& operator=(const TLibraryErrorsQuiet&) = delete;

 private:
  int saved_ = -1;
};

// The workbook into the file of that name; false with the reason.
bool WriteWorkbookFile(const TKySpreadsheetBook& book, const std::string& fileName, std::string& errorText) {
  const TLibraryErrorsQuiet quiet;
  // Cleared after the redirection, whose own calls may set it, so the reason below belongs to the
  // library call.
  errno = 0;
  lxw_workbook* wb = xlsxapi::workbook_new(fileName.c_str());
  if (!wb) {
    errorText = std::string("it cannot be made") + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  lxw_format* text = xlsxapi::workbook_add_format(wb);
  xlsxapi::format_set_num_format(text, "@");
  for (const TKySpreadsheetSheet& sheet : book.Sheets) {
    lxw_worksheet* ws = xlsxapi::workbook_add_worksheet(wb, sheet.Name.c_str());
    if (!ws) {
      xlsxapi::workbook_close(wb);
      errorText = "the sheet name \"" + sheet.Name + "\" cannot be used";
      return false;
    }
    // The text format is set on the whole column, so cells filled in later by the user are text
    // too. Columns and rows past the library's limits are left out.
    for (std::size_t c = 0; c < sheet.TextColumns.size() && c < LXW_COL_MAX; ++c)
      if (sheet.TextColumns[c])
        xlsxapi::worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), LXW_DEF_COL_WIDTH, text);
    const TKySheetRows rows = TypedSheetRows(sheet.Cells, sheet.TextColumns);
    for (std::size_t r = 0; r < rows.size() && r < LXW_ROW_MAX; ++r) {
      for (std::size_t c = 0; c < rows[r].size() && c < LXW_COL_MAX; ++c) {
        const auto rr = static_cast<lxw_row_t>(r);
        const auto cc = static_cast<lxw_col_t>(c);
        const bool asText = c < sheet.TextColumns.size() && sheet.TextColumns[c];
        if (const auto* number = std::get_if<double>(&rows[r][c]))
          xlsxapi::worksheet_write_number(ws, rr, cc, *number, nullptr);
        else if (const auto* cell = std::get_if<std::string>(&rows[r][c]))
          xlsxapi::worksheet_write_string(ws, rr, cc, cell->c_str(), asText ? text : nullptr);
      }
    }
  }
  errno = 0;
  // The library assembles and writes the .xlsx file in this call, so an error such as a full disk
  // shows up here rather than in the cell writes above.
  const lxw_error closed = xlsxapi::workbook_close(wb);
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
    errorText = xlsxapi::lxw_strerror(closed);
    if (reason != 0) errorText += std::string(" (") + std::strerror(reason) + ")";
    return false;
  }
  return true;
}

}  // namespace

// errorText is set only on failure, and then holds the path and the reason.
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

// Takes the first number that is free both among the open books and on disk. If Book1.xlsx exists
// and Book2.xlsx is an open book whose file is gone, the answer is Book3.xlsx. An error in making
// the folder is not reported here; without the folder the later write fails.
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

namespace {

// The workbook and sheet that receive a send, as the send decides them.
struct TSendTarget {
  // 0-based into the open workbooks; their count: a new workbook.
  std::size_t Book = 0;
  // 0-based into the workbook's sheets; none: a new sheet.
  std::optional<std::size_t> Sheet;
  std::string SheetName;
  TKySpreadsheetChoice Choice;
};

// The target of a send of BaseName into one of the open workbooks (identified by Path): with
// none open a new one without asking; the remembered target when it still applies (its
// workbook open and either its sheet there, with a name that holds the base, or new sheets
// always made); otherwise the send dialog asks. None when the user cancelled.
std::optional<TSendTarget> ChooseSendTarget(int target, const std::vector<TKySpreadsheetWorkbook>& open,
                                            const TKyRememberedTarget& remembered, const std::string& baseName) {
  TSendTarget chosen;
  // Book stays 0, which equals the count of open workbooks and so means a new one.
  if (open.empty()) {
    chosen.SheetName = MakeUniqueSheetName(baseName, KySheetNameMaxLength, nullptr);
    return chosen;
  }
  const auto found = remembered.Workbook.empty()
                         ? open.end()
                         : std::find_if(open.begin(), open.end(), [&](const TKySpreadsheetWorkbook& b) {
                             return b.Path == remembered.Workbook;
                           });
  // The remembered choice is carried into the new one, so that Remember keeps it after this send.
  // When neither case below applies, the dialog asks and is given this workbook's 1-based index.
  if (found != open.end()) {
    chosen.Book = static_cast<std::size_t>(found - open.begin());
    chosen.Choice.AlwaysUse = true;
    if (!remembered.Sheet.empty()) {
      const auto s = std::find(found->Sheets.begin(), found->Sheets.end(), remembered.Sheet);
      // The remembered sheet is replaced without asking only while its name contains the base:
      // Loads2 fits the base Loads, but a send of Buses asks again.
      if (s != found->Sheets.end() && remembered.Sheet.find(baseName) != std::string::npos) {
        chosen.Sheet = static_cast<std::size_t>(s - found->Sheets.begin());
        chosen.SheetName = remembered.Sheet;
        chosen.Choice.Override = true;
        return chosen;
      }
    } else if (remembered.AlwaysCreate) {
      chosen.SheetName = MakeUniqueSheetName(baseName, KySheetNameMaxLength, &found->Sheets);
      chosen.Choice.AlwaysCreate = true;
      return chosen;
    }
  }
  const int rememberedIndex = found == open.end() ? 0 : static_cast<int>(found - open.begin()) + 1;
  const std::optional<TKySpreadsheetChoice> asked = KyGridFrontEnd().ChooseSpreadsheetTarget(
      open, FirstChars(baseName, KySheetNameMaxLength), KySheetNameMaxLength, rememberedIndex, target);
  if (!asked) return std::nullopt;
  chosen.Choice = *asked;
  // The dialog counts from 1, and one past the last workbook means a new one. With two open, 3
  // gives index 2, the new workbook, and answers outside 1 to 3 are pulled into that range.
  chosen.Book = static_cast<std::size_t>(std::clamp(asked->Workbook, 1, static_cast<int>(open.size()) + 1) - 1);
  const std::vector<std::string> names = chosen.Book < open.size() ? open[chosen.Book].Sheets : std::vector<std::string>();
  if (asked->Sheet >= 1 && asked->Sheet <= static_cast<int>(names.size())) {
    chosen.Sheet = static_cast<std::size_t>(asked->Sheet - 1);
    chosen.SheetName = names[*chosen.Sheet];
  } else {
    chosen.SheetName = asked->AlwaysCreate ? MakeUniqueSheetName(baseName, KySheetNameMaxLength, &names) : asked->SheetName;
    // A name the dialog did not check, or one the workbook has, becomes a unique one.
    if (ValidateSheetName(chosen.SheetName) != 0 || Contains(names, chosen.SheetName))
      chosen.SheetName = MakeUniqueSheetName(ValidateSheetName(chosen.SheetName) == 0 ? chosen.SheetName : baseName,
                                             KySheetNameMaxLength, &names);
  }
  return chosen;
}

// What the next send reuses, after a send to the workbook Identity.
void Remember(TKyRememberedTarget& remembered, const TSendTarget& chosen, const std::string& identity) {
  // Without Override the sheet name is stored empty, and ChooseSendTarget then makes a new sheet
  // if AlwaysCreate is set or asks again. Without AlwaysUse the slot is emptied.
  if (chosen.Choice.AlwaysUse)
    remembered = {identity, chosen.Choice.Override ? chosen.SheetName : std::string(), chosen.Choice.AlwaysCreate};
  else
    remembered = {};
}

// How the send dialog names a Calc document: its frame's title up to the last "-" (which
// is followed by the program's own name).
std::string CalcDocumentCaption(const std::string& title) {
  // Loads - Area 1 - Calc becomes Loads - Area 1. A title with nothing before its last dash is
  // kept whole, so the caption does not end up blank.
  const std::size_t dash = title.rfind('-');
  const std::string caption = TrimBlank(dash == std::string::npos ? title : title.substr(0, dash));
  return caption.empty() ? title : caption;
}

}  // namespace

bool TKySpreadsheetSession::SendToCalc(const TKyCalcBridge& calc, const std::vector<TKyCalcDocument>& documents,
                                       const std::string& copyText, const std::vector<bool>& textColumns,
                                       const std::string& baseName, std::string& errorText) {
  std::vector<TKySpreadsheetWorkbook> open;
  // The title fills the path field here, so it is the identity that ChooseSendTarget matches and
  // Remember stores.
  for (const TKyCalcDocument& d : documents) open.push_back({d.Title, CalcDocumentCaption(d.Title), d.Sheets});
  TKyRememberedTarget& remembered = Remembered(1);
  const std::optional<TSendTarget> chosen = ChooseSendTarget(1, open, remembered, baseName);
  if (!chosen) return false;
  TKyCalcSheet sheet;
  sheet.Name = chosen->SheetName;
  sheet.Rows = TypedSheetRows(SplitCopyText(copyText), textColumns);
  sheet.TextColumns = textColumns;
  const bool newBook = chosen->Book >= open.size();
  std::string title, reason;
  // A new document is asked for with index -1 and an empty title. The title set by this call is
  // the one remembered below, since a new document had none before.
  const TKyCalcReach reach = calc.Send(newBook ? -1 : static_cast<int>(chosen->Book), newBook ? "" : open[chosen->Book].Path,
                                       sheet, chosen->Sheet.has_value(), title, reason);
  if (reach != TKyCalcReach::Done) {
    errorText = "The grid could not be sent to Calc: " + reason;
    return false;
  }
  Remember(remembered, *chosen, title);
  return true;
}

bool TKySpreadsheetSession::Send(int target, const std::string& copyText, const std::vector<bool>& textColumns,
                                 const std::string& baseName, std::string& errorText) {
  errorText.clear();
  // The second kind goes into a running Calc; without one, into a workbook file as the first.
  std::string noCalc;
  if (target == 1) {
    const TKyCalcBridge calc;
    std::vector<TKyCalcDocument> documents;
    std::string reason;
    const TKyCalcReach reach = calc.Documents(documents, reason);
    if (reach == TKyCalcReach::Done) return SendToCalc(calc, documents, copyText, textColumns, baseName, errorText);
    if (reach == TKyCalcReach::Failed) {
      errorText = "The grid could not be sent to Calc: " + reason;
      return false;
    }
    // No Calc could be reached: the send goes on as a workbook file, and the reason is kept for
    // the log.
    noCalc = reason;
  }
  TKyRememberedTarget& remembered = Remembered(target);
  std::vector<TKySpreadsheetWorkbook> open;
  for (const TKySpreadsheetBook& b : books_)
    open.push_back({b.Path, std::filesystem::path(b.Path).filename().string(), SheetNames(b)});
  const std::optional<TSendTarget> chosen = ChooseSendTarget(target, open, remembered, baseName);
  if (!chosen) return false;
  TKySpreadsheetSheet sheet;
  sheet.Name = chosen->SheetName;
  sheet.Cells = SplitCopyText(copyText);
  sheet.TextColumns = textColumns;
  const bool newBook = chosen->Book >= books_.size();
  // Works on a copy, so a failed write leaves the session's book as it was. The other sheets in
  // the copy are written again with the new one, as the file is replaced whole.
  TKySpreadsheetBook candidate = newBook ? TKySpreadsheetBook{NewBookPath(), {}} : books_[chosen->Book];
  // A chosen sheet is replaced in its place; a new one goes in front of the others.
  if (chosen->Sheet && *chosen->Sheet < candidate.Sheets.size())
    candidate.Sheets[*chosen->Sheet] = std::move(sheet);
  else
    candidate.Sheets.insert(candidate.Sheets.begin(), std::move(sheet));
  if (!WriteSpreadsheetBook(candidate, errorText)) {
    // Forgotten, so that the next send does not reuse the failed target unasked.
    remembered = {};
    return false;
  }
  Remember(remembered, *chosen, candidate.Path);
  // Copied before candidate is moved into books_, because the log and the front end still need it.
  const std::string path = candidate.Path;
  if (newBook) books_.push_back(std::move(candidate));
  else books_[chosen->Book] = std::move(candidate);
  if (target == 1)
    AddMessageToLog(UTF8ToWide(TKyCalcBridge().AbsentText(
                        noCalc, "the sheet \"" + chosen->SheetName + "\" was written to the workbook " + path)),
                    true);
  KyGridFrontEnd().OpenDocument(path);
  return true;
}

}  // namespace ky
