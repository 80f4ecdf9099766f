// Every caption key the sources name has its text in the caption file the build makes: a
// scan of src/ for the keys of log lines, messages, menu items and captions, looked up in
// the loaded file. A key without text would reach the user as "LOG::KYS_Log_..." instead.
// Keys the code completes are checked by their first part, and keys are matched whatever
// the case of their letters, as the lookup matches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CaptionList.h"
#include "foundation/StringClass.h"
#include "support/TestTempPath.h"

namespace ky {
namespace caption_keys_test {

namespace fs = std::filesystem;

// The caption list of a key's prefix, and the lookup routine that reads it.
struct TKeyKind {
  std::string_view Prefix;  // "KYS_Log_"
  std::string_view Routine;  // "GetLogText"
  const TKyGeneralEntryCaptionList& (*List)(const TKyCaptionList&);
};

const TKeyKind kKinds[] = {
    {"KYS_Log_", "GetLogText", [](const TKyCaptionList& s) -> const TKyGeneralEntryCaptionList& { return s.LOGList; }},
    {"KYS_Msg_", "GetMsgText", [](const TKyCaptionList& s) -> const TKyGeneralEntryCaptionList& { return s.MSGList; }},
    {"KYS_PMI_", "GetPmiText", [](const TKyCaptionList& s) -> const TKyGeneralEntryCaptionList& { return s.PMIList; }},
    {"KYS_BMC_", "GetBmcText", [](const TKyCaptionList& s) -> const TKyGeneralEntryCaptionList& { return s.BMCList; }},
    // Keys of other prefixes (captions, hints, memo texts) are read from the button and
    // caption list as a rule, and from the others now and then: any list will do.
    {"KYS_", "", nullptr},
};

bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }

// A key named in a source: the text between the quotes, where it stands, and the section
// of the call it is the key of, when the call names it by a literal or by a constant that
// the same file sets to a literal.
struct TNamedKey {
  const TKeyKind* Kind = nullptr;
  std::string Key;
  std::string Where;
  std::string Section;  // empty: not known
  bool Composed = false;  // the first part of a key the code completes ("KYS_Log_For" + kind)
};

// Whether Text holds Prefix at At, letters in any case (the lookup folds the case of keys).
bool HasPrefixAt(const std::string& text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[at + i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// `name = "text"` or `name{"text"}` anywhere in the file: the file's text constants.
std::map<std::string, std::string> TextConstants(const std::string& text) {
  std::map<std::string, std::string> constants;
  for (std::size_t q = text.find('"'); q != std::string::npos; q = text.find('"', q + 1)) {
    std::size_t p = q;
    while (p > 0 && text[p - 1] == ' ') --p;
    if (p == 0 || (text[p - 1] != '=' && text[p - 1] != '{')) continue;
    --p;
    while (p > 0 && text[p - 1] == ' ') --p;
    std::size_t end = p;
    while (p > 0 && (std::isalnum(static_cast<unsigned char>(text[p - 1])) || text[p - 1] == '_')) --p;
    const std::size_t close = text.find('"', q + 1);
    if (close == std::string::npos || p == end) continue;
    constants.emplace(text.substr(p, end - p), text.substr(q + 1, close - q - 1));
  }
  return constants;
}

// The section argument of the lookup call whose key literal starts at Quote: the text of a
// literal first argument, or of a constant of the file.
std::string SectionOfCall(const std::string& text, std::size_t quote, const TKeyKind& kind,
                          const std::map<std::string, std::string>& constants) {
  std::size_t p = quote;
  while (p > 0 && std::isspace(static_cast<unsigned char>(text[p - 1]))) --p;
  if (p == 0 || text[p - 1] != ',' || kind.Routine.empty()) return {};
  const std::size_t open = text.rfind('(', p - 1);
  if (open == std::string::npos || open < kind.Routine.size() ||
      text.compare(open - kind.Routine.size(), kind.Routine.size(), kind.Routine) != 0)
    return {};
  std::string argument(TrimBlankView(std::string_view(text).substr(open + 1, p - 1 - (open + 1))));
  if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
    return argument.substr(1, argument.size() - 2);
  const auto constant = constants.find(argument);
  return constant == constants.end() ? std::string() : constant->second;
}

std::vector<TNamedKey> KeysOfSources(const fs::path& root) {
  std::vector<TNamedKey> keys;
  std::set<std::string> paired;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string text = test::ReadFileText(entry.path());
    const std::map<std::string, std::string> constants = TextConstants(text);
    for (std::size_t at = text.find("\"KYS_"); at != std::string::npos; at = text.find("\"KYS_", at + 1)) {
      for (const TKeyKind& kind : kKinds) {
        if (!HasPrefixAt(text, at + 1, kind.Prefix)) continue;
        std::size_t end = at + 1;
        while (end < text.size() && IsKeyChar(text[end])) ++end;
        if (end >= text.size() || text[end] != '"') break;
        // The first part of a key composed further on ("KYS_Log_For" + kind + ...): some key
        // of the list must start with it.
        std::size_t next = end + 1;
        while (next < text.size() && text[next] == ' ') ++next;
        // A key paired with its text in the source ({"KYS_Cap_Load", u"Load..."}) is looked up
        // in that table, not in the caption file.
        if (next < text.size() && text[next] == ',') {
          std::size_t pair = next + 1;
          while (pair < text.size() && text[pair] == ' ') ++pair;
          if (text.compare(pair, 2, "u\"") == 0) {
            paired.insert(text.substr(at + 1, end - at - 1));
            break;
          }
        }
        TNamedKey key;
        key.Composed = next < text.size() && text[next] == '+';
        key.Kind = &kind;
        key.Key = text.substr(at + 1, end - at - 1);
        key.Where = fs::relative(entry.path(), root).string() + ":" +
                    std::to_string(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1);
        key.Section = SectionOfCall(text, at, kind, constants);
        keys.push_back(std::move(key));
        break;
      }
    }
  }
  std::erase_if(keys, [&](const TNamedKey& key) { return paired.contains(key.Key); });
  return keys;
}

// Sections of every entry of the list, by upper-cased key. An empty text is no text (the
// lookup gives the key instead): such entries are listed in Empty.
std::map<std::string, std::set<std::string>> SectionsByKey(const TKyGeneralEntryCaptionList& list,
                                                           std::vector<std::string>& empty) {
  std::map<std::string, std::set<std::string>> sections;
  list.ForEach([&](const IKyHashKey& item) {
    const auto& entry = static_cast<const TKyGeneralEntryCaption&>(item);
    if (entry.Text1.empty())
      empty.push_back(entry.Section() + " " + entry.Key());
    else
      sections[entry.Key()].insert(entry.Section());
  });
  return sections;
}

// The caption file compiled now from the caption sources as they stand, as the build compiles
// them: the keys are scanned from the sources as they stand too, so that a source edited
// after the last build (a new key with its new text) is checked against its own texts.
std::string CompileCaptionsNow() {
  const fs::path output = test::UniqueTempPath("KyLang_EN.BIN");
  std::vector<std::string> sources;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(KY_RESOURCES_DIR) / "captions"))
    if (entry.path().extension() == ".txt" && entry.path().filename() != "README.txt")
      sources.push_back(entry.path().string());
  std::sort(sources.begin(), sources.end());
  std::string command = std::string("\"") + KY_BIN_DIR + "/captionc\" -o \"" + output.string() + "\"";
  for (const std::string& source : sources) command += " \"" + source + "\"";
  command += " > /dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return output.string();
}

TEST(CaptionKeysTest, EveryKeyTheSourcesNameHasItsTextInTheCaptionFile) {
  const std::string file = CompileCaptionsNow();
  ASSERT_FALSE(file.empty()) << "the caption sources must compile with captionc";
  TKyCaptionList store;
  const TCaptionFileLoadResult loaded = LoadCaptionFile(file, store);
  ASSERT_TRUE(loaded.Ok) << loaded.Message;
  std::map<const TKeyKind*, std::map<std::string, std::set<std::string>>> known;
  std::vector<std::string> empty;
  for (const TKeyKind& kind : kKinds) {
    if (kind.List) {
      known[&kind] = SectionsByKey(kind.List(store), empty);
      continue;
    }
    std::vector<std::string> ignored;
    for (const TKeyKind& other : kKinds)
      if (other.List) known[&kind].merge(SectionsByKey(other.List(store), ignored));
  }
  EXPECT_TRUE(empty.empty()) << "entries whose text is empty: " << ::testing::PrintToString(empty);

  const std::vector<TNamedKey> keys = KeysOfSources(fs::path(KY_RESOURCES_DIR).parent_path() / "src");
  ASSERT_GT(keys.size(), 1000u) << "the scan found too few keys: is the source folder right?";
  std::vector<std::string> missing;
  for (const TNamedKey& key : keys) {
    const auto& byKey = known[key.Kind];
    // A key without a piece number may be joined with ":1", ":2" ... by its caller: any
    // piece of it will do.
    const std::string upper = NormalizeCaptionKeyPart(key.Key);
    if (key.Composed) {
      const auto first = byKey.lower_bound(upper);
      if (first == byKey.end() || !first->first.starts_with(upper))
        missing.push_back(key.Where + " " + key.Key + " (no key starts so)");
      continue;
    }
    auto found = byKey.find(upper);
    if (found == byKey.end() && upper.find(':') == std::string::npos) {
      found = byKey.lower_bound(upper + ":");
      if (found != byKey.end() && !found->first.starts_with(upper + ":")) found = byKey.end();
    }
    if (found == byKey.end()) {
      missing.push_back(key.Where + " " + key.Key);
    } else if (!key.Section.empty() && !found->second.contains(NormalizeCaptionKeyPart(key.Section))) {
      missing.push_back(key.Where + " " + key.Key + " (under \"" + key.Section + "\")");
    }
  }
  std::string list;
  for (const std::string& line : missing) list += "\n  " + line;
  EXPECT_TRUE(missing.empty()) << missing.size() << " caption keys have no text:" << list;
}

}  // namespace caption_keys_test
}  // namespace ky
