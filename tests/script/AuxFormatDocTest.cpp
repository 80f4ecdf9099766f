// The script command table of docs/AUX_FORMAT.md names every command word the program
// registers, and no word it does not know: a command added without its row fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "foundation/StringClass.h"
#include "script/ScriptCommands.h"

namespace ky {
namespace aux_format_doc_test {

// The words in backquotes in the first column of the rows of the script command tables
// (the rows after the heading "## Script commands" up to the next "## " heading), upper-cased.
std::set<std::string> DocumentedCommandWords(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::set<std::string> words;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inSection = line == "## Script commands";
    if (!inSection || !line.starts_with("| `")) continue;
    const std::string first = line.substr(1, line.find('|', 1) - 1);
    for (std::size_t open = first.find('`'); open != std::string::npos; open = first.find('`', open + 1)) {
      const std::size_t close = first.find('`', open + 1);
      if (close == std::string::npos) break;
      words.insert(AsciiUpperText(first.substr(open + 1, close - open - 1)));
      open = close;
    }
  }
  return words;
}

TEST(AuxFormatDocTest, TheCommandTableListsEveryRegisteredCommandAndNoOther) {
  RegisterScriptCommands();
  std::set<std::string> registered;
  for (const auto& cls : ScriptCommandClasses()) registered.insert(AsciiUpperText(cls->objectName()));
  ASSERT_GT(registered.size(), 100u);
  const std::filesystem::path doc = std::filesystem::path(KY_RESOURCES_DIR).parent_path() / "docs" / "AUX_FORMAT.md";
  const std::set<std::string> documented = DocumentedCommandWords(doc);
  ASSERT_FALSE(documented.empty()) << doc;
  std::string missing;
  for (const std::string& word : registered)
    if (!documented.contains(word)) missing += " " + word;
  std::string unknown;
  for (const std::string& word : documented)
    if (!registered.contains(word)) unknown += " " + word;
  EXPECT_TRUE(missing.empty()) << "registered commands without a row in " << doc << ":" << missing;
  EXPECT_TRUE(unknown.empty()) << "rows of " << doc << " naming no registered command:" << unknown;
}

}  // namespace aux_format_doc_test
}  // namespace ky
