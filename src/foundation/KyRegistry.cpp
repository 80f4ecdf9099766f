/*
 * Keeps typed settings in a tree of keys in memory and mirrors them to one text file. Reading the
 * file fills a map of keys, and a write, delete or clear changes the map and then, unless an
 * update is open, at once writes the whole map out again as text. The text helpers form a pair:
 * what the formatting side quotes and escapes, the parsing side must read back unchanged. One
 * mutex guards the map together with the path, the flags and the error texts; public methods take
 * it once and hand over to internal methods that expect it to be held. At the end stands the
 * instance shared by the program, which reads its file on first use.
 */
#include "foundation/KyRegistry.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

namespace {

// A settings file larger than this is not read (it is not ours, or it is broken).
constexpr std::uintmax_t kMaxFileSize = 64u * 1024u * 1024u;

// Blanks here are spaces and tabs only; line ends are dealt with by the line splitter. The result
// is a view into the caller's text and lives no longer than that text.
std::string_view KyRegistryTrimBlanks(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
  std::size_t last = text.size();
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  return text.substr(first, last - first);
}

// Length of the valid UTF-8 sequence starting at `pos`, or 0 when the byte there does not
// start one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  // The caller must pass pos below text.size(), since the lead byte is read without a check. The
  // bytes are taken as unsigned because a plain char may be negative from 0x80 up, which would
  // break the range tests.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only begin an overlong form of an ASCII character,
  // and leads above F4 would pass U+10FFFF. For example E2 82 AC starts with code 2, becomes 0x82
  // after the second byte and 0x20AC after the third, so the length is 3.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid, so its bytes are escaped one by
  // one instead of being read past the end.
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // Refuses overlong forms, surrogates (D800 to DFFF) and codes past 10FFFF, which the lead byte
  // alone does not rule out: E0 80 80 has a legal lead but gives code 0.
  if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
    return 0;
  }
  return length;
}

// Lower-case digits are written; HexValue accepts both cases, so a file edited by hand may use
// either.
const char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

// Returns -1 for anything that is not a hex digit, and callers must test for it before combining
// two digits into a byte.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text in double quotes with its special and non-UTF-8 bytes escaped.
std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      // The escape has exactly two hex digits, so a digit that follows in the text cannot be taken
      // for part of it: byte 0x01 followed by the character 5 becomes \x015 and reads back as
      // those two bytes.
      out += "\\x";
      AppendHexByte(out, byte);
    } else if (byte >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text, pos);
      // A byte that starts no valid sequence is escaped alone and the scan goes on at the next
      // byte. Text in any encoding therefore survives a save and a load byte for byte, while the
      // file itself stays valid UTF-8.
      if (length == 0) {
        out += "\\x";
        AppendHexByte(out, byte);
      } else {
        // A valid sequence is copied whole, and pos has already moved past it, so the step at the
        // end of the loop must be skipped.
        out.append(text.substr(pos, length));
        pos += length;
        continue;
      }
    } else {
      out += c;
    }
    ++pos;
  }
  out += '"';
  return out;
}

// Reads a quoted text starting at text[pos] == '"'; on success `pos` ends after the closing
// quote.
std::optional<std::string> UnquoteText(std::string_view text, std::size_t& pos) {
  // On failure pos stays as it was and the caller gets no partial text. Text after the closing
  // quote is not judged here; callers compare pos with the end where nothing may follow.
  if (pos >= text.size() || text[pos] != '"') return std::nullopt;
  std::string out;
  std::size_t i = pos + 1;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      pos = i + 1;
      return out;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    // A backslash as the last character has nothing to escape, so the text is unterminated.
    if (i + 1 >= text.size()) return std::nullopt;
    const char e = text[i + 1];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Both digits must exist: with the backslash at i they stand at i + 2 and i + 3. The
        // escape takes four characters in all, hence the step of 4 and the continue that avoids
        // the usual step of 2.
        if (i + 3 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 2]);
        const int low = HexValue(text[i + 3]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 4;
        continue;
      }
      // An unknown escape fails the whole text rather than being guessed at; a new escape in
      // QuoteText needs its case here as well.
      default: return std::nullopt;
    }
    i += 2;
  }
  return std::nullopt;
}

// True for empty text. Control characters, tab and line feed included, make it false, so a name
// holding them is written in quotes and cannot break the line structure of the file.
bool HasOnlyPrintableUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x20 || byte == 0x7F) return false;
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

// Decides whether a value name can stand in the file without quotes. The refused forms are those
// the parser would read differently: outer spaces are trimmed, a leading # or ; makes a comment, a
// leading [ a section, and = ends the name. An empty name is quoted too, as the parser accepts it
// only in the form "".
bool IsPlainName(std::string_view name) {
  if (name.empty() || !HasOnlyPrintableUtf8(name)) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  if (name.front() == '#' || name.front() == ';' || name.front() == '[') return false;
  return name.find_first_of("=\"\\") == std::string_view::npos;
}

// Backslashes may stay bare here, because an unquoted section path is taken literally, and an
// inner ] does no harm since the parser looks only at the last character of the line. A leading
// quote would make the path be read as quoted text, so such a path is quoted itself.
bool IsPlainKeyPath(std::string_view path) {
  if (path.empty() || !HasOnlyPrintableUtf8(path)) return false;
  return path.front() != ' ' && path.back() != ' ' && path.front() != '"';
}

// Without a precision argument to_chars gives the shortest text that reads back to the same double
// (0.1 gives "0.1"), independent of the locale. That text is far shorter than the 64 bytes, so the
// result code is not looked at.
std::string FormatReal(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// One named setting. Type tells which of the payload fields counts; the others keep their defaults
// and are neither saved nor returned by the readers.
struct Value {
  std::string Name;
  TKyRegDataType Type = TKyRegDataType::None;
  std::int32_t Integer = 0;
  bool Boolean = false;
  double Real = 0.0;
  std::string Text;
  std::vector<std::uint8_t> Binary;
};

// One stored key with its values in the order they were added, which is also their order in the
// file. Names are unique without regard to ASCII case, which holds because additions first look
// the name up with Find.
struct Key {
  std::string Path;  // normal form, stored spelling
  std::vector<Value> Values;

  // The pointer goes into the vector, so it is good only until a value is added or removed.
  Value* Find(std::string_view name) {
    for (Value& value : Values) {
      if (AsciiSameText(value.Name, name)) return &value;
    }
    return nullptr;
  }
  const Value* Find(std::string_view name) const {
    return const_cast<Key*>(this)->Find(name);
  }
};

// Gives the "type:payload" form that ParseValue reads; the two must be changed together. Examples
// are int:5, bool:true and hex:0aff.
std::string FormatValue(const Value& value) {
  switch (value.Type) {
    case TKyRegDataType::Integer: return "int:" + std::to_string(value.Integer);
    case TKyRegDataType::String: return "str:" + QuoteText(value.Text);
    case TKyRegDataType::Boolean: return value.Boolean ? "bool:true" : "bool:false";
    case TKyRegDataType::Real: return "real:" + FormatReal(value.Real);
    case TKyRegDataType::Binary: {
      std::string out = "hex:";
      for (std::uint8_t byte : value.Binary) AppendHexByte(out, byte);
      return out;
    }
    case TKyRegDataType::None: break;
  }
  return {};
}

// Reads "type:payload" into `value` (name untouched).
bool ParseValue(std::string_view text, Value& value) {
  // The first colon ends the type, so colons inside a quoted string do no harm. Type is set only
  // once the payload has proved good.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string type = AsciiLowerText(KyRegistryTrimBlanks(text.substr(0, colon)));
  const std::string_view payload = KyRegistryTrimBlanks(text.substr(colon + 1));
  if (type == "int") {
    const auto number = WholeTextToInt(payload);
    if (!number) return false;
    value.Type = TKyRegDataType::Integer;
    value.Integer = *number;
    return true;
  }
  if (type == "bool") {
    const std::string word = AsciiLowerText(payload);
    if (word == "true" || word == "1" || word == "yes") {
      value.Boolean = true;
    } else if (word == "false" || word == "0" || word == "no") {
      value.Boolean = false;
    } else {
      return false;
    }
    value.Type = TKyRegDataType::Boolean;
    return true;
  }
  if (type == "real") {
    const auto number = WholeTextToReal(payload);
    if (!number) return false;
    value.Type = TKyRegDataType::Real;
    value.Real = *number;
    return true;
  }
  if (type == "str") {
    std::size_t pos = 0;
    auto unquoted = UnquoteText(payload, pos);
    // The closing quote must end the payload; str:"a" b is refused rather than read as a.
    if (!unquoted || pos != payload.size()) return false;
    value.Type = TKyRegDataType::String;
    value.Text = std::move(*unquoted);
    return true;
  }
  if (type == "hex") {
    // Two digits make one byte, so an odd count is an error, while an empty payload is a valid
    // empty block. For example 0aff gives the bytes 10 and 255.
    if (payload.size() % 2 != 0) return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(payload.size() / 2);
    for (std::size_t i = 0; i < payload.size(); i += 2) {
      const int high = HexValue(payload[i]);
      const int low = HexValue(payload[i + 1]);
      if (high < 0 || low < 0) return false;
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    value.Type = TKyRegDataType::Binary;
    value.Binary = std::move(bytes);
    return true;
  }
  return false;
}

// Writes `text` to `path` through a temporary file in the same folder and a rename.
std::string WriteFileAtomically(const std::string& path, const std::string& text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  // The folder must exist before the temporary file can be made in it. A bare file name has no
  // parent path, and there is then nothing to create.
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) return "Cannot create the folder \"" + target.parent_path().string() + "\": " + ec.message();
  }
  std::string error;
  WriteFileSafely(path, text, error);
  return error;
}

}  // namespace

// All state of a registry. Its methods do not lock: the caller must hold Mutex, and since a
// std::mutex cannot be taken twice by one thread, they must not call back into the public methods
// that lock.
struct TKyRegistry::Impl {
  mutable std::mutex Mutex;
  std::string FilePath;
  // The map key gives lookups without regard to ASCII case, while the Key keeps the spelling first
  // used. A parent that was never created itself has no entry, even when keys below it do.
  std::map<std::string, Key> Keys;  // by the lower-case normal path
  // Set when memory differs from the file; cleared by a successful save and by a load, and kept
  // after a failed save so that a later one tries again.
  bool Modified = false;
  // Number of BeginUpdate calls still open; while it is above zero, changes stay in memory.
  int UpdateDepth = 0;
  // Outcome of the latest automatic save (after a change or at the end of an update). The explicit
  // Save and SaveIfModified return their error without storing it here.
  std::string LastSaveError;
  // The file could not be read: do not overwrite it.
  bool SaveBlocked = false;
  std::string LoadError;
  // The file had lines that were left out: keep a copy of it before the first save.
  bool BackupBeforeSave = false;

  // Expects a path already passed through NormalizeKey. The map does not move its entries, so the
  // pointer stays good until that key is erased.
  Key* FindKey(const std::string& normal) {
    auto it = Keys.find(AsciiLowerText(normal));
    return it == Keys.end() ? nullptr : &it->second;
  }
  const Key* FindKey(const std::string& normal) const {
    return const_cast<Impl*>(this)->FindKey(normal);
  }

  // Adds the key alone, without entries for its parents. It marks the registry modified but does
  // not save; the caller follows with Changed, or clears the mark as a load does.
  Key& EnsureKey(const std::string& normal) {
    const std::string lower = AsciiLowerText(normal);
    auto it = Keys.find(lower);
    if (it == Keys.end()) {
      it = Keys.emplace(lower, Key{normal, {}}).first;
      Modified = true;
    }
    return it->second;
  }

  bool KeyExistsLocked(const std::string& normal) const {
    // The empty path is the root, which always exists although it has no entry and can hold no
    // values.
    if (normal.empty()) return true;
    const std::string lower = AsciiLowerText(normal);
    auto it = Keys.lower_bound(lower);
    if (it == Keys.end()) return false;
    if (it->first == lower) return true;
    // A key below it keeps it in existence. Siblings such as "a\\b c" may sort between
    // "a\\b" and "a\\b\\c", so scan the whole run of keys that start with the name.
    const std::string prefix = lower + '\\';
    // The run ends at the first key that does not start with the name itself. With a\b c and a\b\c
    // stored, a search for a\b meets the first, finds no backslash after the name, goes on and
    // succeeds at the second.
    for (; it != Keys.end() && it->first.compare(0, lower.size(), lower) == 0; ++it) {
      if (it->first.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
  }

  // Null when either the key or the value is missing. The pointer must be used under the same
  // lock, so readers copy the content out before they return.
  const Value* FindValue(const std::string& key, const std::string& name) const {
    const Key* found = FindKey(NormalizeKey(key));
    return found ? found->Find(name) : nullptr;
  }

  std::string ToTextLocked() const {
    std::string out =
        "# Korvanto settings. Edit only while the program is closed.\n"
        "# Values: int:<integer>, str:\"<text>\", bool:true|false, real:<number>, hex:<bytes>\n";
    // The map order makes the sections come out sorted by lower-case path, so the same content
    // gives a stable order of keys. Keys without values are written too and thus survive a reload.
    for (const auto& [lower, key] : Keys) {
      out += '\n';
      out += '[';
      out += IsPlainKeyPath(key.Path) ? key.Path : QuoteText(key.Path);
      out += "]\n";
      for (const Value& value : key.Values) {
        out += IsPlainName(value.Name) ? value.Name : QuoteText(value.Name);
        out += '=';
        out += FormatValue(value);
        out += '\n';
      }
    }
    return out;
  }

  std::string SaveLocked() {
    // Without a path the registry lives in memory only, and a save counts as done.
    if (FilePath.empty()) {
      Modified = false;
      return {};
    }
    // After a failed load memory does not hold what the file holds, so writing would replace
    // settings nobody has seen. The block lasts until a later Load or Open succeeds.
    if (SaveBlocked) {
      return "The settings were not saved: the file \"" + FilePath +
             "\" could not be read (" + LoadError + ")";
    }
    // Skipped lines are not in memory, so the save below drops them from the file; the copy is
    // what keeps them. It is tried once per load, before the file is replaced, as later copies
    // would hold the reduced text.
    if (BackupBeforeSave) {
      std::error_code ec;
      std::filesystem::copy_file(FilePath, FilePath + ".bak",
                                 std::filesystem::copy_options::overwrite_existing, ec);
      BackupBeforeSave = false;
    }
    std::string error = WriteFileAtomically(FilePath, ToTextLocked());
    if (error.empty()) Modified = false;
    return error;
  }

  // After a change: save now unless an update is open.
  bool Changed() {
    Modified = true;
    // Inside an update true means only that the change is in memory; the save and its error come
    // from the outermost EndUpdate.
    if (UpdateDepth > 0) return true;
    // When the save fails the change still stands in memory; false reports the save, not the
    // change.
    LastSaveError = SaveLocked();
    return LastSaveError.empty();
  }

  void ParseText(std::string_view text, TKyRegistryLoadResult& result) {
    // Some editors put a UTF-8 byte order mark first; left in, it would keep the first line from
    // being recognised as a section or a comment.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The section that value lines go to, null before the first good header and after a bad one.
    // It stays valid while further keys are added, because map entries do not move.
    Key* current = nullptr;
    bool inBadSection = false;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      line = KyRegistryTrimBlanks(line);
      // Blank and comment lines are passed over without being counted or stored, so they are not
      // written back by a save.
      if (line.empty() || line.front() == '#' || line.front() == ';') {
        if (end == text.size()) break;
        continue;
      }
      if (line.front() == '[') {
        // The section is given up before the header is judged. If the header is bad, the values
        // below it are skipped and counted instead of landing in the section before it.
        current = nullptr;
        inBadSection = true;
        if (line.size() >= 2 && line.back() == ']') {
          std::string_view inner = KyRegistryTrimBlanks(line.substr(1, line.size() - 2));
          std::optional<std::string> path;
          if (!inner.empty() && inner.front() == '"') {
            std::size_t pos = 0;
            path = UnquoteText(inner, pos);
            // Text between the closing quote and the bracket makes the header bad.
            if (path && pos != inner.size()) path.reset();
          } else {
            path = std::string(inner);
          }
          if (path) {
            const std::string normal = NormalizeKey(*path);
            if (!normal.empty()) {
              // A section that occurs twice, even in different case, continues the same key, so
              // its values are merged.
              current = &EnsureKey(normal);
              inBadSection = false;
            }
          }
        }
        if (inBadSection) ++result.SkippedLines;
      } else if (current == nullptr) {
        ++result.SkippedLines;
      } else {
        Value value;
        bool ok = false;
        // In both branches below pos ends at the equals sign when ok is true. For Width = int:800
        // it is 6, the name is trimmed to Width and the value text starts at 7.
        std::size_t pos = 0;
        if (line.front() == '"') {
          auto name = UnquoteText(line, pos);
          if (name) {
            value.Name = std::move(*name);
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
            ok = pos < line.size() && line[pos] == '=';
          }
        } else {
          pos = line.find('=');
          if (pos != std::string_view::npos) {
            value.Name = std::string(KyRegistryTrimBlanks(line.substr(0, pos)));
            ok = !value.Name.empty();
          }
        }
        // The order matters: with no equals sign pos may be npos, and ok being false keeps the
        // substr from being reached.
        ok = ok && ParseValue(line.substr(pos + 1), value);
        if (!ok) {
          // A bad line costs only itself; the rest of the file is still read. For a name that
          // occurs twice the last good line wins.
          ++result.SkippedLines;
        } else if (Value* existing = current->Find(value.Name)) {
          *existing = std::move(value);
        } else {
          current->Values.push_back(std::move(value));
        }
      }
      if (end == text.size()) break;
    }
  }

  TKyRegistryLoadResult LoadLocked() {
    TKyRegistryLoadResult result;
    // Everything from the previous file is dropped first, unsaved changes included, so a failed
    // load leaves an empty registry. UpdateDepth is kept: an update open across a load still has
    // to be closed.
    Keys.clear();
    Modified = false;
    SaveBlocked = false;
    LoadError.clear();
    BackupBeforeSave = false;
    if (FilePath.empty()) return result;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(FilePath, ec);
    // A file that does not exist is no error: it is the normal state before the first save, and
    // the branch below returns with saving still allowed.
    if (ec && ec != std::errc::no_such_file_or_directory) {
      result.Ok = false;
      result.Error = "Cannot read \"" + FilePath + "\": " + ec.message();
    } else if (!fs::exists(status)) {
      return result;
    } else if (!fs::is_regular_file(status)) {
      result.Ok = false;
      result.Error = "\"" + FilePath + "\" is not a file";
    } else {
      const std::uintmax_t size = fs::file_size(FilePath, ec);
      if (ec) {
        result.Ok = false;
        result.Error = "Cannot read \"" + FilePath + "\": " + ec.message();
      } else if (size > kMaxFileSize) {
        result.Ok = false;
        result.Error = "\"" + FilePath + "\" is too large for a settings file";
      } else {
        std::ifstream in(FilePath, std::ios::binary);
        std::ostringstream content;
        // For an empty file this insertion sets the fail bit on content, not on in, so an empty
        // file passes the check below and gives empty settings.
        if (in) content << in.rdbuf();
        if (!in || in.bad()) {
          result.Ok = false;
          result.Error = "Cannot read \"" + FilePath + "\"";
        } else {
          ParseText(content.str(), result);
          // EnsureKey has marked the registry modified while the sections were read, yet memory
          // now matches the file.
          Modified = false;
          BackupBeforeSave = result.SkippedLines > 0;
        }
      }
    }
    if (!result.Ok) {
      SaveBlocked = true;
      LoadError = result.Error;
    }
    return result;
  }

  // Value lines cannot stand outside a section, so a write to the root is refused. Otherwise a
  // value of the same name is replaced whole, type included, and a new one goes to the end of the
  // key. Writing an equal value still saves.
  bool WriteValue(const std::string& key, const std::string& name, Value value) {
    const std::string normal = NormalizeKey(key);
    if (normal.empty()) return false;
    Key& target = EnsureKey(normal);
    if (Value* existing = target.Find(name)) {
      // Keeps the spelling under which the value was first stored, whatever case this caller used.
      value.Name = existing->Name;
      *existing = std::move(value);
    } else {
      value.Name = name;
      target.Values.push_back(std::move(value));
    }
    return Changed();
  }
};

// Only notes the path; nothing is read until Load or Open. A change made before that would save
// the still nearly empty map over the file.
TKyRegistry::TKyRegistry(std::string filePath) : impl_(std::make_unique<Impl>()) {
  impl_->FilePath = std::move(filePath);
}

// Defined here because Impl is complete only in this place. Nothing is saved on destruction, so
// changes held back by an open update or a failed save are lost unless saved before.
TKyRegistry::~TKyRegistry() = default;

// Follows the XDG base directory rules: XDG_CONFIG_HOME counts only when absolute, else .config in
// the home folder is used. The home folder comes from HOME, then from the user database, and if
// both fail the path is relative to the current folder.
std::string TKyRegistry::DefaultFilePath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string homeDir = (home != nullptr) ? home : "";
    if (homeDir.empty()) {
      if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
        homeDir = entry->pw_dir;
      }
    }
    base = homeDir.empty() ? std::string(".config") : homeDir + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/Korvanto/Korvanto.conf";
}

std::string TKyRegistry::SystemFilePath() {
  // The first absolute folder of $XDG_CONFIG_DIRS (folders separated by ':'), else /etc/xdg.
  std::string folder = "/etc/xdg";
  // Empty and relative entries are passed over: ":rel:/opt/xdg" gives /opt/xdg. If no entry fits,
  // the default stands.
  if (const char* dirs = std::getenv("XDG_CONFIG_DIRS"); dirs != nullptr) {
    const std::string list = dirs;
    std::size_t start = 0;
    while (start <= list.size()) {
      const std::size_t colon = list.find(':', start);
      const std::string entry = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      if (!entry.empty() && entry[0] == '/') {
        folder = entry;
        break;
      }
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/Korvanto/Korvanto.conf";
}

std::string TKyRegistry::FilePath() const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->FilePath;
}

// Changes the path even when the file cannot be read; saving to that path is then blocked.
TKyRegistryLoadResult TKyRegistry::Open(const std::string& filePath) {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  impl_->FilePath = filePath;
  return impl_->LoadLocked();
}

TKyRegistryLoadResult TKyRegistry::Load() {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->LoadLocked();
}

// Writes even when nothing has changed, unlike SaveIfModified.
std::string TKyRegistry::Save() {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->SaveLocked();
}

std::string TKyRegistry::SaveIfModified() {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->Modified ? impl_->SaveLocked() : std::string();
}

bool TKyRegistry::Modified() const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->Modified;
}

std::string TKyRegistry::LastSaveError() const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->LastSaveError;
}

// Calls nest, and each needs its EndUpdate. The count belongs to the registry, not to a thread, so
// changes made by other threads meanwhile are held back as well.
void TKyRegistry::BeginUpdate() {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  ++impl_->UpdateDepth;
}

std::string TKyRegistry::EndUpdate() {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  // A surplus call is ignored, so the count cannot go negative and switch off later updates.
  if (impl_->UpdateDepth == 0) return {};
  // Inner calls return an empty text without having saved; only the outermost can report an error.
  // A change left over from an earlier failed save is also written here.
  if (--impl_->UpdateDepth > 0 || !impl_->Modified) return {};
  impl_->LastSaveError = impl_->SaveLocked();
  return impl_->LastSaveError;
}

std::string TKyRegistry::NormalizeKey(const std::string& key) {
  std::string result;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('\\', start);
    if (end == std::string::npos) end = key.size();
    if (end > start) {
      if (!result.empty()) result += '\\';
      result.append(key, start, end - start);
    }
    start = end + 1;
  }
  return result;
}

// Either part may be empty or carry extra backslashes, as the normalising removes them.
std::string TKyRegistry::JoinKey(const std::string& key, const std::string& subKey) {
  return NormalizeKey(key + '\\' + subKey);
}

bool TKyRegistry::KeyExists(const std::string& key) const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->KeyExistsLocked(NormalizeKey(key));
}

bool TKyRegistry::CreateKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  const std::string normal = NormalizeKey(key);
  if (normal.empty()) return false;
  // Looks for an entry of the key itself, not for mere existence: a parent known only through its
  // subkeys still gets its own entry, and so stays when they are deleted.
  if (impl_->FindKey(normal) != nullptr) return true;
  impl_->EnsureKey(normal);
  return impl_->Changed();
}

bool TKyRegistry::DeleteKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  const std::string normal = NormalizeKey(key);
  // The root cannot be deleted this way; Clear empties everything.
  if (normal.empty() || !impl_->KeyExistsLocked(normal)) return false;
  const std::string lower = AsciiLowerText(normal);
  const std::string prefix = lower + '\\';
  // Takes the key and all below it. The whole map is scanned because siblings can sort between a
  // key and its subkeys. A parent that existed only through the deleted keys ceases to exist with
  // them.
  for (auto it = impl_->Keys.begin(); it != impl_->Keys.end();) {
    if (it->first == lower || it->first.compare(0, prefix.size(), prefix) == 0) {
      it = impl_->Keys.erase(it);
    } else {
      ++it;
    }
  }
  return impl_->Changed();
}

std::vector<std::string> TKyRegistry::GetKeyNames(const std::string& key) const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  const std::string normal = NormalizeKey(key);
  // The backslash at the end keeps a sibling such as ab from passing for a subkey of a. For the
  // root the prefix is empty and matches every key.
  const std::string prefix = normal.empty() ? std::string() : AsciiLowerText(normal) + '\\';
  std::vector<std::string> names;
  for (const auto& [lower, entry] : impl_->Keys) {
    if (lower.compare(0, prefix.size(), prefix) != 0 || lower.size() == prefix.size()) continue;
    // ASCII lower-casing keeps the length, so a prefix measured on the lower-case path fits the
    // stored spelling. For key a and stored path A\B\C the rest is B\C and the name B, which is
    // listed even if A\B has no entry.
    std::string rest = entry.Path.substr(prefix.size());
    rest = rest.substr(0, rest.find('\\'));
    // Several keys below one subkey yield the same name; the first spelling met is kept.
    const bool known = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& n) { return AsciiSameText(n, rest); });
    if (!known) names.push_back(std::move(rest));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return AsciiLowerText(a) < AsciiLowerText(b);
  });
  return names;
}

std::vector<std::string> TKyRegistry::GetValueNames(const std::string& key) const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  std::vector<std::string> names;
  if (const Key* found = impl_->FindKey(NormalizeKey(key))) {
    for (const Value& value : found->Values) names.push_back(value.Name);
  }
  return names;
}

// None stands for a missing key as well as a missing value.
TKyRegDataType TKyRegistry::GetDataType(const std::string& key, const std::string& name) const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  const Value* value = impl_->FindValue(key, name);
  return value ? value->Type : TKyRegDataType::None;
}

bool TKyRegistry::DeleteValue(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  Key* found = impl_->FindKey(NormalizeKey(key));
  if (found == nullptr) return false;
  auto it = std::find_if(found->Values.begin(), found->Values.end(),
                         [&](const Value& value) { return AsciiSameText(value.Name, name); });
  if (it == found->Values.end()) return false;
  // The key remains, even when this was its last value.
  found->Values.erase(it);
  return impl_->Changed();
}

std::optional<std::int32_t> TKyRegistry::TryReadInteger(const std::string& key,
                                                        const std::string& name) const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  const Value* value = impl_->FindValue(key, name);
  if (value == nullptr) return std::nullopt;
  if (value->Type == TKyRegDataType::Integer) return value->Integer;
  // Booleans and integers stand in for each other when read; reals and strings are not converted,
  // so an integer asked of them counts as missing.
  if (value->Type == TKyRegDataType::Boolean) return value->Boolean ? 1 : 0;
  return std::nullopt;
}

std::optional<std::string> TKyRegistry::TryReadString(const std::string& key,
                                                      const std::string& name) const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  const Value* value = impl_->FindValue(key, name);
  if (value == nullptr || value->Type != TKyRegDataType::String) return std::nullopt;
  return value->Text;
}

std::optional<bool> TKyRegistry::TryReadBool(const std::string& key,
                                             const std::string& name) const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  const Value* value = impl_->FindValue(key, name);
  if (value == nullptr) return std::nullopt;
  if (value->Type == TKyRegDataType::Boolean) return value->Boolean;
  // Any integer other than zero reads as true.
  if (value->Type == TKyRegDataType::Integer) return value->Integer != 0;
  return std::nullopt;
}

std::optional<double> TKyRegistry::TryReadReal(const std::string& key,
                                               const std::string& name) const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  const Value* value = impl_->FindValue(key, name);
  if (value == nullptr) return std::nullopt;
  if (value->Type == TKyRegDataType::Real) return value->Real;
  // Every 32-bit integer fits a double exactly, so nothing is lost. The other way round is not
  // offered, as it could lose the fraction.
  if (value->Type == TKyRegDataType::Integer) return static_cast<double>(value->Integer);
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> TKyRegistry::TryReadBinary(
    const std::string& key, const std::string& name) const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  const Value* value = impl_->FindValue(key, name);
  if (value == nullptr || value->Type != TKyRegDataType::Binary) return std::nullopt;
  return value->Binary;
}

// The Read methods take no lock, because the Try method they call takes it. The default covers
// both a missing value and one of an unsuitable type, and it is not stored.
std::int32_t TKyRegistry::ReadInteger(const std::string& key, const std::string& name,
                                      std::int32_t defaultValue) const {
  return TryReadInteger(key, name).value_or(defaultValue);
}

std::string TKyRegistry::ReadString(const std::string& key, const std::string& name,
                                    const std::string& defaultValue) const {
  return TryReadString(key, name).value_or(defaultValue);
}

bool TKyRegistry::ReadBool(const std::string& key, const std::string& name,
                           bool defaultValue) const {
  return TryReadBool(key, name).value_or(defaultValue);
}

double TKyRegistry::ReadReal(const std::string& key, const std::string& name,
                             double defaultValue) const {
  return TryReadReal(key, name).value_or(defaultValue);
}

// The Write methods build the value before locking, so the copying of long data does not hold up
// other threads. False means that the key was empty or that the save failed; in the second case
// the value is in memory all the same.
bool TKyRegistry::WriteInteger(const std::string& key, const std::string& name,
                               std::int32_t value) {
  Value entry;
  entry.Type = TKyRegDataType::Integer;
  entry.Integer = value;
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->WriteValue(key, name, std::move(entry));
}

bool TKyRegistry::WriteString(const std::string& key, const std::string& name,
                              const std::string& value) {
  Value entry;
  entry.Type = TKyRegDataType::String;
  entry.Text = value;
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->WriteValue(key, name, std::move(entry));
}

bool TKyRegistry::WriteBool(const std::string& key, const std::string& name, bool value) {
  Value entry;
  entry.Type = TKyRegDataType::Boolean;
  entry.Boolean = value;
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->WriteValue(key, name, std::move(entry));
}

bool TKyRegistry::WriteReal(const std::string& key, const std::string& name, double value) {
  Value entry;
  entry.Type = TKyRegDataType::Real;
  entry.Real = value;
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->WriteValue(key, name, std::move(entry));
}

bool TKyRegistry::WriteBinary(const std::string& key, const std::string& name,
                              const std::vector<std::uint8_t>& value) {
  Value entry;
  entry.Type = TKyRegDataType::Binary;
  entry.Binary = value;
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->WriteValue(key, name, std::move(entry));
}

bool TKyRegistry::Clear() {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  // The save that follows leaves a file with only the two heading comment lines.
  impl_->Keys.clear();
  return impl_->Changed();
}

std::string TKyRegistry::ToText() const {
  std::lock_guard<std::mutex> lock(impl_->Mutex);
  return impl_->ToTextLocked();
}

namespace {

// Made on first use, and C++ guarantees that this happens once even with several threads. It does
// not load, so that SetKyRegistryFilePath can name another file before the default one is read.
TKyRegistry& ProgramRegistryInstance() {
  static TKyRegistry registry(TKyRegistry::DefaultFilePath());
  return registry;
}

std::once_flag g_programRegistryLoaded;

}  // namespace

TKyRegistry& KyRegistry() {
  TKyRegistry& registry = ProgramRegistryInstance();
  // Threads arriving during the first load wait until it is done, so none sees half-read settings.
  // The load result is not passed on; a failure shows later, when saves are refused with its
  // message.
  std::call_once(g_programRegistryLoaded, [&] { registry.Load(); });
  return registry;
}

TKyRegistryLoadResult SetKyRegistryFilePath(const std::string& filePath) {
  TKyRegistry& registry = ProgramRegistryInstance();
  // Uses up the flag without loading. Otherwise the first KyRegistry call after this one would
  // load again and throw away changes not yet saved.
  std::call_once(g_programRegistryLoaded, [] {});
  // The same object is opened anew, so references obtained from KyRegistry stay valid but see the
  // content of the new file.
  return registry.Open(filePath.empty() ? TKyRegistry::DefaultFilePath() : filePath);
}

}  // namespace ky
