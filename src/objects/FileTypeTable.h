// The file-type table: every case, data and script file format the program knows has a
// one-byte code, 0 to 48. Per code the table gives the file-dialog filter text, a keyword,
// the extension, the format's place in the Open and Save dialogs and a flag. The open and
// save dispatchers, the script commands that open and save cases, the automation server
// and the main window name formats by these codes; scripts and the automation interface
// name them by short type names ("KYB", "PTI31", "GE17" ...).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

struct TKyFileTypeRec {
  std::string_view FilterText;  // shown in file dialogs, ends with the pattern in parentheses
  std::string_view Keyword;     // at most 12 characters: "CASE KYB", "ONELINE", "AUXDATA" ...
  std::string_view Extension;   // at most 4 characters, with the dot; ".*" for the misc. type
  std::uint8_t OpenIndex;       // 1-based position in the Open dialog's list; 255 not listed
  std::uint8_t SaveIndex;       // 1-based position in the Save dialog's list; 255 not listed
  std::uint8_t Flags;           // 2 binary formats and the misc. type, 0 text formats
};

inline constexpr int KyFileTypeCount = 49;
inline constexpr std::uint8_t KyMaxFileType = 48;
inline constexpr std::uint8_t KyFileTypeNotListed = 255;
inline constexpr std::uint8_t KyFileTypeMisc = 22;  // "Miscellaneous/Unknown (*.*)"

// The record of a code; null for a code outside 0 to 48.
const TKyFileTypeRec* KyFileTypeRec(int code);

// Code groups.
inline constexpr std::array<std::uint8_t, 11> KyStandardBinaryCaseFileTypes{
    0, 10, 13, 14, 15, 23, 25, 27, 33, 38, 44};
inline constexpr std::array<std::uint8_t, 11> KyPtiRawDataFileTypes{
    2, 3, 4, 5, 6, 7, 24, 26, 36, 40, 48};
bool KyIsStandardBinaryCaseFileType(int code);
bool KyIsPtiRawDataFileType(int code);

// Filter texts of the Open, Save and Append dialogs: for each listed record its filter text,
// "|*" and its extension, records joined by "|", in dialog order.
std::string KyOpenDialogFilter();
std::string KySaveDialogFilter();
std::string KyAppendDialogFilter();

// The code whose Save (Open) index is the given 1-based dialog filter index; none when no
// listed record has it.
std::optional<std::uint8_t> KyFileTypeFromSaveIndex(int index);
std::optional<std::uint8_t> KyFileTypeFromOpenIndex(int index);
// The code of the index-th (1-based) entry of the Append dialog's list; none when there is none.
std::optional<std::uint8_t> KyFileTypeFromAppendIndex(int index);

// The short name of a code ("KYB", "PTI31", "AUXSecond" ...); none for codes without one
// (callers then keep their own text) and for codes outside 0 to 48.
std::optional<std::string_view> KyFileTypeShortName(int code);

// The code named by a Save (Open) type name. The text is upper-cased and trimmed, and a pair
// of surrounding double quotes is dropped. "PTI" is an Open name only; "KYB5" to "KYB14",
// "AUXSECOND" and "AUXLABEL" are Save names only.
std::optional<std::uint8_t> KyParseSaveFileType(std::string_view text);
std::optional<std::uint8_t> KyParseOpenFileType(std::string_view text);

// The first code (lowest) whose keyword (extension, with its dot) equals the text without
// regard to ASCII case; none when no code has it.
std::optional<std::uint8_t> KyFileTypeFromKeyword(std::string_view keyword);
std::optional<std::uint8_t> KyFileTypeFromExtension(std::string_view extension);
// The code whose filter text a file dialog's chosen filter is (trimmed, without regard to
// ASCII case): the type the user chose, whatever the file's extension; none for a filter of
// several types or of all files.
std::optional<std::uint8_t> KyFileTypeFromFilterText(std::string_view filter);

// ---- Auxiliary data formats ----

// The forms in which data is saved: AUXDEF (blank-delimited auxiliary file), AUXCSV
// (comma-delimited auxiliary file), CSV and CSVNoHeader (plain comma-separated text).
inline constexpr int AuxFormAuxDef = 0;
inline constexpr int AuxFormAuxCsv = 1;
inline constexpr int AuxFormCsv = 2;
inline constexpr int AuxFormCsvNoHeader = 3;

struct TAuxFormatEntry {
  std::string_view Name;
  // Grids may save in this format.
  bool GridSave;
};
const std::array<TAuxFormatEntry, 4>& AuxFormatTable();
// A trimmed, upper-cased name: "CSVAUX" -> 1, "DEFAUX" -> 0, a table name (any case) -> its
// index, anything else -> 0.
int AuxFormatFromName(std::string_view name);

}  // namespace ky
