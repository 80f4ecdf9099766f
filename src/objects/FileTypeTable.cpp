/*
 * Holds two constant tables indexed by the same file-type code, one with dialog texts, keywords
 * and extensions, the other with the type names, and answers look-ups in both directions. Filter
 * texts are built from DialogList, which picks and orders the listed codes; a chosen index is
 * turned back into a code by FromDialogIndex, or by position for the Append dialog. Name, keyword
 * and extension look-ups scan from code 0 upwards and return the first match. The auxiliary data
 * formats have a small table of their own, in which the position is the code.
 */
#include "objects/FileTypeTable.h"

#include <algorithm>
#include <vector>

#include "foundation/StringClass.h"

namespace ky {

namespace {

constexpr std::uint8_t NL = KyFileTypeNotListed;

// The position of a row is its code, so rows may not change places; a new type goes at the end,
// with the count, KyMaxFileType and kNames extended alongside. Order also settles shared
// extensions: ".aux" stands in rows 17, 20, 41 and 42, and a look-up gives 17.
constexpr std::array<TKyFileTypeRec, KyFileTypeCount> kFileTypes{{
    {"Korvantine Binary (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                        // 0
    {"Korvantine Template (*.kyt)", "TEMPLATE KYT", ".kyt", NL, NL, 2},                  // 1
    {"PTI Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                             // 2
    {"PTI v27/v28 Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                     // 3
    {"PTI v26 Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                         // 4
    {"PTI v25 Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                         // 5
    {"PTI v24 Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                         // 6
    {"PTI v23 Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                         // 7
    {"GE EPC Format (*.epc)", "CASE GE", ".epc", NL, NL, 0},                             // 8
    {"IEEE Common Format (*.cf)", "CASE CF", ".cf", NL, NL, 0},                          // 9
    {"Korvantine Binary v5.0 (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                   // 10
    {"Korvantine Case (*.kyc)", "CASE KYC", ".kyc", NL, NL, 0},                          // 11
    {"Korvantine Project (*.kyp)", "CASE KYP", ".kyp", NL, NL, 2},                       // 12
    {"Korvantine Binary v6.0a (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                  // 13
    {"Korvantine Binary v7.0 (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                   // 14
    {"Korvantine Binary v8.0 (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                   // 15
    {"Korvantine Oneline (*.kyd)", "ONELINE", ".kyd", NL, NL, 2},                        // 16
    {"Korvantine Auxiliary Data (*.aux)", "AUXDATA", ".aux", NL, NL, 0},                 // 17
    {"Korvantine Script (*.scp)", "SCRIPT", ".scp", NL, NL, 0},                          // 18
    {"Remote Realtime Data (*.dat)", "RTDATA", ".dat", NL, NL, 0},                       // 19
    {"Realtime Configuration File (*.aux)", "RTCONFIG", ".aux", NL, NL, 0},              // 20
    {"Korvantine Initialization (*.scp)", "KYINI", ".scp", NL, NL, 0},                   // 21
    {"Miscellaneous/Unknown (*.*)", "MISC", ".*", NL, NL, 2},                            // 22
    {"Korvantine Binary v9.0 (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                   // 23
    {"PTI v29 Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                         // 24
    {"Korvantine Binary v10.0 (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                  // 25
    {"PTI v30 Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                         // 26
    {"Korvantine Binary v11.0 (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                  // 27
    {"Korvantine Nim Binary (*.kyo)", "CASE KYO", ".kyo", 1, 1, 2},                      // 28
    {"Korvantine Nim Binary v11.0 (*.kyo)", "CASE KYO", ".kyo", NL, NL, 2},              // 29
    {"GE EPC v15 Format (*.epc)", "CASE GE", ".epc", NL, NL, 0},                         // 30
    {"GE EPC v14 and earlier (*.epc)", "CASE GE", ".epc", NL, NL, 0},                    // 31
    {"GE EPC Format (*.epc) (with options)", "CASE GE", ".epc", NL, NL, 0},              // 32
    {"Korvantine Binary v12.0 (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                  // 33
    {"Korvantine Nim Binary v12.0 (*.kyo)", "CASE KYO", ".kyo", NL, NL, 2},              // 34
    {"BPA IPF Format (*.net)", "CASE IPF", ".net", NL, NL, 0},                           // 35
    {"PTI Raw Data (*.raw) (with options)", "CASE RAW", ".raw", NL, NL, 0},              // 36
    {"SQL Script (*.sql)", "SQL", ".sql", NL, NL, 0},                                    // 37
    {"Korvantine Binary v13 (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                    // 38
    {"Korvantine Nim Binary v13 (*.kyo)", "CASE KYO", ".kyo", NL, NL, 2},                // 39
    {"PTI v31 Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                         // 40
    {"Korvantine Auxiliary Data - Secondary Keys (*.aux)", "AUXDATA", ".aux", NL, NL, 0},  // 41
    {"Korvantine Auxiliary Data - Labels (*.aux)", "AUXDATA", ".aux", NL, NL, 0},        // 42
    {"Korvantine Binary (*.kyb) (with options)", "CASE KYB", ".kyb", NL, NL, 2},         // 43
    {"Korvantine Binary v14 (*.kyb)", "CASE KYB", ".kyb", NL, NL, 2},                    // 44
    {"Korvantine Nim Binary v14 (*.kyo)", "CASE KYO", ".kyo", NL, NL, 2},                // 45
    {"GE EPC v17 Format (*.epc)", "CASE GE", ".epc", NL, NL, 0},                         // 46
    {"Areva HDBExport (*.csv)", "CASE AREVA", ".csv", NL, NL, 0},                        // 47
    {"PTI v32 Raw Data (*.raw)", "CASE RAW", ".raw", NL, NL, 0},                         // 48
}};

// Short name, Open name and Save name of each code; empty where the code has none.
struct TFileTypeNames {
  std::string_view Short;
  // ParseName compares this column and Save with upper-cased text, so a name with a lower-case
  // letter would not be found in them. Short is only handed out and may be mixed, as "AUXSecond"
  // is.
  std::string_view Open;
  std::string_view Save;
};

// Runs parallel to kFileTypes. A row left out at the end would still compile and give blank names,
// since missing array elements are filled with empty ones; TableFitsItsFields checks only the
// other table.
constexpr std::array<TFileTypeNames, KyFileTypeCount> kNames{{
    {"KYB", "KYB", "KYB"},                   // 0
    {"KYT", "", ""},                         // 1
    {"PTI", "PTI", "PTI"},                   // 2 (saved as the newest revision)
    {"PTI27", "PTI27", "PTI27"},             // 3
    {"PTI26", "PTI26", "PTI26"},             // 4
    {"PTI25", "PTI25", "PTI25"},             // 5
    {"PTI24", "PTI24", "PTI24"},             // 6
    {"PTI23", "PTI23", "PTI23"},             // 7
    {"GE", "GE", "GE"},                      // 8
    {"CF", "CF", "CF"},                      // 9
    {"KYB5", "", "KYB5"},                    // 10
    {"KYC", "", ""},                         // 11
    {"KYP", "", ""},                         // 12
    {"KYB6", "", "KYB6"},                    // 13
    {"KYB7", "", "KYB7"},                    // 14
    {"KYB8", "", "KYB8"},                    // 15
    {"", "", ""},                            // 16
    {"AUX", "AUX", "AUX"},                   // 17
    {"", "", ""},                            // 18
    {"", "", ""},                            // 19
    {"", "", ""},                            // 20
    {"", "", ""},                            // 21
    {"", "", ""},                            // 22
    {"KYB9", "", "KYB9"},                    // 23
    {"PTI29", "PTI29", "PTI29"},             // 24
    {"KYB10", "", "KYB10"},                  // 25
    {"PTI30", "PTI30", "PTI30"},             // 26
    {"KYB11", "", "KYB11"},                  // 27
    {"", "KYO", "KYO"},                      // 28 (names for scripts; no short name)
    {"", "", ""},                            // 29
    {"GE15", "GE15", "GE15"},                // 30
    {"GE14", "GE14", "GE14"},                // 31
    {"", "", ""},                            // 32
    {"KYB12", "", "KYB12"},                  // 33
    {"", "", ""},                            // 34
    {"", "IPF", "IPF"},                      // 35 (names for scripts; no short name)
    {"", "", ""},                            // 36
    {"", "", ""},                            // 37
    {"KYB13", "", "KYB13"},                  // 38
    {"", "", ""},                            // 39
    {"PTI31", "PTI31", "PTI31"},             // 40
    {"AUXSecond", "", "AUXSECOND"},          // 41
    {"AUXLabel", "", "AUXLABEL"},            // 42
    {"", "", ""},                            // 43
    {"KYB14", "", "KYB14"},                  // 44
    {"", "", ""},                            // 45
    {"GE17", "GE17", "GE17"},                // 46
    {"ArevaHDB", "AREVAHDB", "AREVAHDB"},    // 47
    {"PTI32", "PTI32", "PTI32"},             // 48
}};

// Run by the compiler through the static_assert below, so a bad row stops the build. The limits
// are inclusive: "TEMPLATE KYT" has exactly 12 characters. The test for an empty extension has to
// come before the one that reads its first character.
constexpr bool TableFitsItsFields() {
  for (const TKyFileTypeRec& rec : kFileTypes) {
    if (rec.Keyword.size() > 12 || rec.Extension.size() > 4 || rec.Extension.empty() ||
        rec.Extension[0] != '.')
      return false;
  }
  return true;
}
static_assert(TableFitsItsFields(), "keywords hold at most 12 characters, extensions 4 with the dot");

// Upper-cased and trimmed, surrounding double quotes dropped, trimmed again.
std::string NormalizedTypeName(std::string_view text) {
  std::string name = AsciiUpperText(TrimBlankView(text));
  // A lone quote is both the first and the last character, and the length test keeps it from
  // passing for a pair. The second trim handles blanks inside the quotes, so " kyb " in quotes
  // becomes KYB.
  if (name.size() > 1 && name.front() == '"' && name.back() == '"') {
    name = std::string(TrimBlankView(std::string_view(name).substr(1, name.size() - 2)));
  }
  return name;
}

enum class TDialog { Open, Save };

std::uint8_t DialogIndex(const TKyFileTypeRec& rec, TDialog dialog) {
  return dialog == TDialog::Open ? rec.OpenIndex : rec.SaveIndex;
}

// Codes listed in a dialog (index below 128), in dialog order.
std::vector<std::uint8_t> DialogList(TDialog dialog) {
  std::vector<std::uint8_t> codes;
  for (int code = 0; code < KyFileTypeCount; ++code)
    if (DialogIndex(kFileTypes[code], dialog) < 128) codes.push_back(static_cast<std::uint8_t>(code));
  // Stable, so codes that share an index stay in code order, the order in which FromDialogIndex
  // meets them.
  std::stable_sort(codes.begin(), codes.end(), [dialog](std::uint8_t a, std::uint8_t b) {
    return DialogIndex(kFileTypes[a], dialog) < DialogIndex(kFileTypes[b], dialog);
  });
  return codes;
}

// Starts from the Open list, so a type has to be listed there before it can be offered for
// appending. Removing entries keeps the order but shifts the positions, which is why
// KyFileTypeFromAppendIndex counts in this list and does not use OpenIndex.
std::vector<std::uint8_t> AppendList() {
  std::vector<std::uint8_t> codes = DialogList(TDialog::Open);
  std::erase_if(codes, [](std::uint8_t code) {
    const std::string_view ext = kFileTypes[code].Extension;
    return ext != ".kyb" && ext != ".raw" && ext != ".epc";
  });
  return codes;
}

// Each code gives a label and a pattern; for code 28 the label is followed by "|*.kyo". The text
// neither starts nor ends with a bar, and no codes give an empty text. A label must not contain
// "|", which would shift the pairs after it.
std::string FilterText(const std::vector<std::uint8_t>& codes) {
  std::string text;
  for (std::uint8_t code : codes) {
    if (!text.empty()) text += '|';
    text += kFileTypes[code].FilterText;
    text += "|*";
    text += kFileTypes[code].Extension;
  }
  return text;
}

// Looks for the stored index, not for a position in DialogList. The two agree as long as the
// listed indexes run from 1 without gaps or repeats, which the table has to keep. Code 28 has
// index 1, so 1 gives 28 and 2 gives none.
std::optional<std::uint8_t> FromDialogIndex(int index, TDialog dialog) {
  // 255 marks a code that no dialog lists; only real list positions name a code.
  if (index < 1 || index >= 128) return std::nullopt;
  for (int code = 0; code < KyFileTypeCount; ++code)
    if (DialogIndex(kFileTypes[code], dialog) == index) return static_cast<std::uint8_t>(code);
  return std::nullopt;
}

// The member pointer picks the Open or the Save column, so both parsers share one search and
// differ only in the names they accept: "KYB5" is code 10 under Save and unknown under Open.
std::optional<std::uint8_t> ParseName(std::string_view text, std::string_view TFileTypeNames::*column) {
  const std::string name = NormalizedTypeName(text);
  // Needed because the table has blank names: without this test an empty text would equal the
  // blank name of code 1 and come back as a valid type.
  if (name.empty()) return std::nullopt;
  for (int code = 0; code < KyFileTypeCount; ++code)
    if (kNames[code].*column == name) return static_cast<std::uint8_t>(code);
  return std::nullopt;
}

}  // namespace

const TKyFileTypeRec* KyFileTypeRec(int code) {
  if (code < 0 || code > KyMaxFileType) return nullptr;
  return &kFileTypes[code];
}

// Membership comes from the list and not from the extension: code 43 has ".kyb" but is not in this
// group, while code 36, the ".raw" type with options, is in the other one. The stored bytes are
// widened to int for the comparison, so 256 does not pass for 0.
bool KyIsStandardBinaryCaseFileType(int code) {
  return std::find(KyStandardBinaryCaseFileTypes.begin(), KyStandardBinaryCaseFileTypes.end(), code) !=
         KyStandardBinaryCaseFileTypes.end();
}

bool KyIsPtiRawDataFileType(int code) {
  return std::find(KyPtiRawDataFileTypes.begin(), KyPtiRawDataFileTypes.end(), code) !=
         KyPtiRawDataFileTypes.end();
}

std::string KyOpenDialogFilter() { return FilterText(DialogList(TDialog::Open)); }
std::string KySaveDialogFilter() { return FilterText(DialogList(TDialog::Save)); }
std::string KyAppendDialogFilter() { return FilterText(AppendList()); }

std::optional<std::uint8_t> KyFileTypeFromSaveIndex(int index) { return FromDialogIndex(index, TDialog::Save); }
std::optional<std::uint8_t> KyFileTypeFromOpenIndex(int index) { return FromDialogIndex(index, TDialog::Open); }

std::optional<std::uint8_t> KyFileTypeFromAppendIndex(int index) {
  const std::vector<std::uint8_t> codes = AppendList();
  if (index < 1 || index > static_cast<int>(codes.size())) return std::nullopt;
  return codes[static_cast<std::size_t>(index - 1)];
}

// The range test has to come first, since the name is read by indexing. The view points at a
// string literal and stays valid for the whole run.
std::optional<std::string_view> KyFileTypeShortName(int code) {
  if (code < 0 || code > KyMaxFileType || kNames[code].Short.empty()) return std::nullopt;
  return kNames[code].Short;
}

std::optional<std::uint8_t> KyParseSaveFileType(std::string_view text) {
  return ParseName(text, &TFileTypeNames::Save);
}

std::optional<std::uint8_t> KyParseOpenFileType(std::string_view text) {
  return ParseName(text, &TFileTypeNames::Open);
}

// A shared keyword gives the lowest code: "CASE KYB" gives 0 although code 10 and others carry it
// too, so the result tells the family of the format and not its version.
std::optional<std::uint8_t> KyFileTypeFromKeyword(std::string_view keyword) {
  for (int code = 0; code < KyFileTypeCount; ++code)
    if (AsciiSameText(kFileTypes[code].Keyword, keyword)) return static_cast<std::uint8_t>(code);
  return std::nullopt;
}

// An unknown extension gives none here, where FileClass::FileTypeFromExtension falls back on 22.
// The ".*" of code 22 is no wildcard and is matched as plain text.
std::optional<std::uint8_t> KyFileTypeFromExtension(std::string_view extension) {
  for (int code = 0; code < KyFileTypeCount; ++code)
    if (AsciiSameText(kFileTypes[code].Extension, extension)) return static_cast<std::uint8_t>(code);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Auxiliary data formats

const std::array<TAuxFormatEntry, 4>& AuxFormatTable() {
  // The order must match the AuxForm constants, because AuxFormatFromName returns the position as
  // the format: "CSV" stands third and gives 2, the value of AuxFormCsv.
  static const std::array<TAuxFormatEntry, 4> table{{{"AUXDEF", true},
                                                     {"AUXCSV", true},
                                                     {"CSV", false},
                                                     {"CSVNoHeader", false}}};
  return table;
}

int AuxFormatFromName(std::string_view name) {
  const std::string_view trimmed = TrimBlankView(name);
  if (AsciiSameText(trimmed, "CSVAUX")) return AuxFormAuxCsv;
  if (AsciiSameText(trimmed, "DEFAUX")) return AuxFormAuxDef;
  const auto& table = AuxFormatTable();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (AsciiSameText(trimmed, table[i].Name)) return static_cast<int>(i);
  // An unknown or blank name is not reported: it gives 0, the same answer as "AUXDEF", so a caller
  // that has to refuse bad names checks them before calling.
  return AuxFormAuxDef;
}

}  // namespace ky
