/*
 * Turns caption source text into entries grouped by block, then writes all blocks to one binary
 * file. AddSource goes line by line: a header sets the current kind and section, and the entries
 * below it are parsed, checked and appended to blocks_. Errors collect in errors_ while parsing
 * goes on, so one run can report several, and entries that passed stay stored. Write does not look
 * at errors_, so a caller must check the results of the Add calls first. Duplicates are found
 * across all sources given to the same compiler.
 */
#include "CaptionCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <system_error>

#include "foundation/CaptionList.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"

namespace ky::captionc {

namespace {

constexpr std::int32_t kMagic = 1302007;
constexpr std::int32_t kVersion = 7;
constexpr std::uint8_t kEnglishOnly = 2;

// TextCount is both the most texts an entry may give and the exact number Write stores for it.
struct TBlockKind {
  const char* Name;
  std::size_t TextCount;
};

// File order of the blocks.
constexpr TBlockKind kKinds[TCaptionCompiler::kBlockCount] = {
    {"VAR", 3}, {"LOG", 1}, {"MSG", 1}, {"PMI", 1}, {"BMC", 1},
    {"MEX", 2}, {"DIS", 3}, {"COP", 2}, {"DOP", 2},
};

// The result indexes kKinds, blocks_ and seen_ alike, so these must keep the same order; -1 means
// no such kind.
int KindIndex(std::string_view name) {
  for (int i = 0; i < TCaptionCompiler::kBlockCount; ++i) {
    if (NormalizeCaptionKeyPart(name) == kKinds[i].Name) return i;
  }
  return -1;
}

// The result is a view into the caller's text. AddSource reuses its line buffer, so whatever
// outlives the line must be copied into a std::string.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A text passes only if the way to wide characters and back gives the same bytes.
bool IsValidUtf8(const std::string& text) { return WideToUTF8(UTF8ToWide(text)) == text; }

// Parses the quoted texts after '=': "text" [, "text" ...] [# comment].
bool ParseTexts(std::string_view rest, std::vector<std::string>& texts, std::string& error) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  };
  for (;;) {
    skipBlanks();
    if (i >= rest.size() || rest[i] != '"') {
      error = "a text in double quotes is expected";
      return false;
    }
    ++i;
    std::string text;
    bool closed = false;
    while (i < rest.size()) {
      const char c = rest[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        text += c;
        continue;
      }
      // A backslash as the last character escapes nothing; leaving the loop here reports the text
      // as not closed.
      if (i >= rest.size()) break;
      switch (const char e = rest[i++]) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        default:
          error = std::string("unknown escape \\") + e;
          return false;
      }
    }
    if (!closed) {
      error = "a text is not closed by a double quote";
      return false;
    }
    texts.push_back(std::move(text));
    skipBlanks();
    // A '#' counts as a comment only here, after a closing quote; inside the quotes it is plain
    // text.
    if (i >= rest.size() || rest[i] == '#') return true;
    if (rest[i] != ',') {
      error = "',' or the end of the line is expected after a text";
      return false;
    }
    // After a comma the loop wants another text, so a line ending in "a", is an error.
    ++i;
  }
}

// The length must fit 16 bits. AddSource refuses sections and keys above 65535 bytes, which keeps
// the cast exact.
void WriteShortText(TKyMemoryStream& out, const std::string& text) {
  out.WriteValue(static_cast<std::uint16_t>(text.size()));
  out.WriteExact(text.data(), text.size());
}

void WriteLongText(TKyMemoryStream& out, const std::string& text) {
  out.WriteValue(static_cast<std::int32_t>(text.size()));
  if (!text.empty()) out.WriteExact(text.data(), text.size());
}

}  // namespace

// Returns false so that a caller can record the error and fail in one statement.
bool TCaptionCompiler::Error(const std::string& origin, const std::string& message) {
  errors_.push_back(origin + ": " + message);
  return false;
}

bool TCaptionCompiler::AddSource(const std::string& text, const std::string& fileName) {
  const std::size_t errorsBefore = errors_.size();
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  int kind = -1;
  std::string section;
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A byte order mark would otherwise become part of the first line and hide a '[' or '#' at its
    // start.
    if (lineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const std::string origin = fileName + ":" + std::to_string(lineNumber);
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;

    if (trimmed.front() == '[') {
      if (trimmed.back() != ']') {
        Error(origin, "a block header must end with ']'");
        // Without a valid kind the entries below are refused instead of landing in the block of
        // the header before.
        kind = -1;
        continue;
      }
      const std::string_view inner = Trim(trimmed.substr(1, trimmed.size() - 2));
      const std::size_t blank = inner.find_first_of(" \t");
      kind = KindIndex(inner.substr(0, blank));
      // Only the first blank separates, so a section may hold blanks: [VAR Main Window] gives kind
      // VAR and section "Main Window".
      section = blank == std::string_view::npos ? std::string() : std::string(Trim(inner.substr(blank)));
      if (kind < 0) {
        Error(origin, "unknown kind in '" + std::string(trimmed) +
                          "' (VAR, DIS, COP, DOP, LOG, MSG, PMI, BMC or MEX)");
      } else if (section.empty()) {
        Error(origin, "the block header names no section");
        kind = -1;
      } else if (section.size() > std::numeric_limits<std::uint16_t>::max()) {
        Error(origin, "the section is too long");
        kind = -1;
      }
      continue;
    }

    if (kind < 0) {
      Error(origin, "an entry needs a valid [KIND Section] header above it");
      continue;
    }
    // The first '=' ends the key, so a key cannot hold one, while the quoted texts can.
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) {
      Error(origin, "'=' is missing");
      continue;
    }
    TSourceEntry entry;
    entry.Section = section;
    entry.Key = std::string(Trim(trimmed.substr(0, equals)));
    entry.Origin = origin;
    if (entry.Key.empty()) {
      Error(origin, "the key is empty");
      continue;
    }
    if (entry.Key.size() > std::numeric_limits<std::uint16_t>::max()) {
      Error(origin, "the key is too long");
      continue;
    }
    std::string error;
    if (!ParseTexts(trimmed.substr(equals + 1), entry.Texts, error)) {
      Error(origin, error);
      continue;
    }
    if (entry.Texts.size() > kKinds[kind].TextCount) {
      Error(origin, std::string(kKinds[kind].Name) + " entries have at most " +
                        std::to_string(kKinds[kind].TextCount) + " text(s)");
      continue;
    }
    bool valid = true;
    for (const std::string& t : entry.Texts) valid = valid && IsValidUtf8(t);
    if (!valid) {
      Error(origin, "a text is not valid UTF-8");
      continue;
    }
    // Sections and keys match without regard to case and surrounding blanks, so two
    // entries that differ only so would shadow each other in the program.
    const std::string id =
        NormalizeCaptionKeyPart(entry.Section) + '\x02' + NormalizeCaptionKeyPart(entry.Key);
    // emplace keeps the origin of the first entry, which the message for a later duplicate names.
    // The '\x02' in the id keeps section "A" with key "BC" apart from section "AB" with key "C".
    const auto [it, inserted] = seen_[kind].emplace(id, origin);
    if (!inserted) {
      Error(origin, "duplicate " + std::string(kKinds[kind].Name) + " entry " + entry.Section +
                        " / " + entry.Key + " (first at " + it->second + ")");
      continue;
    }
    blocks_[kind].push_back(std::move(entry));
  }
  // Compares with the count at the start, so errors of earlier sources do not make this one fail.
  return errors_.size() == errorsBefore;
}

bool TCaptionCompiler::AddSourceFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return Error(fileName, "cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return Error(fileName, "cannot be read");
  return AddSource(text.str(), fileName);
}

int TCaptionCompiler::EntryCount() const {
  int count = 0;
  for (const auto& block : blocks_) count += static_cast<int>(block.size());
  return count;
}

// Each block is its entry count followed by its entries, in the order they were added. Missing
// texts are written as empty ones, so the number of texts per entry is fixed by the block: a VAR
// entry with one text gets two empty texts after it.
bool TCaptionCompiler::Write(const std::string& fileName, std::string& error) const {
  TKyMemoryStream out;
  out.WriteValue(kMagic);
  out.WriteValue(kVersion);
  out.WriteValue(kEnglishOnly);
  WriteShortText(out, "English");
  for (int b = 0; b < kBlockCount; ++b) {
    out.WriteValue(static_cast<std::int32_t>(blocks_[b].size()));
    for (const TSourceEntry& entry : blocks_[b]) {
      WriteShortText(out, entry.Section);
      WriteShortText(out, entry.Key);
      for (std::size_t t = 0; t < kKinds[b].TextCount; ++t) {
        WriteLongText(out, t < entry.Texts.size() ? entry.Texts[t] : std::string());
      }
    }
  }
  // Written beside the target and renamed, so that a failed run leaves no half file.
  const std::string temporary = fileName + ".tmp";
  if (!out.SaveToFile(temporary, &error)) return false;
  std::error_code ec;
  std::filesystem::rename(temporary, fileName, ec);
  if (ec) {
    // The message is built before the temporary file is removed, because remove overwrites ec.
    error = fileName + ": " + ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace ky::captionc
