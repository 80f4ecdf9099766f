/*
 * Tests a settings store that keeps typed values under backslash-separated keys, both in memory
 * and as a text file. The fixture gives a test its own folder and a file path in it. File tests
 * write through one store and then read the raw bytes or load a second store from the same path,
 * so a passing value must have gone through the file. Tests with a default-constructed store stay
 * in memory. Two tests change state shared by the whole process, an environment variable and the
 * program's store, and so have to put it back or redirect it before they end.
 */
#include "foundation/KyRegistry.h"
#include "support/TestTempPath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace ky {
namespace ky_registry_test {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class KyRegistryFile : public ::testing::Test {
 protected:
  // The process id and the test name together form the folder name, so test programs running side
  // by side do not delete each other's files.
  void SetUp() override {
    dir_ = ky::test::TestFolder() /
           ("ky_registry_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by a run that stopped early could carry the same
    // name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The "sub" folder is not created here. A store's first save therefore has to make the parent
    // folder itself.
    path_ = (dir_ / "sub" / "Korvanto.conf").string();
  }
  // GoogleTest runs this after a failed ASSERT too, so the folder goes away either way.
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode keeps line breaks as they are on disk. A missing file gives an empty string, not
  // an error, so a check that a text is absent also passes when there is no file.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a store opens the file.
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path dir_;
  std::string path_;
};

// The parts are joined without a separator, so the root key has to end with a backslash itself.
const std::string kEnv = std::string(KyRegistryRootKey) + "Environment";

TEST_F(KyRegistryFile, EveryTypeSurvivesSaveAndLoad) {
  struct TextCase {
    std::string name, value;
  };
  // These names and values hold characters that a line-based name=value format could misread:
  // quotes, line breaks, outer blanks, a leading "=" or "#", bytes that are not valid UTF-8. The
  // length 9 on the control text is needed because the string would otherwise end at its zero byte
  // after "nul".
  const std::vector<TextCase> texts = {
      {"Plain", "Tahoma"},
      {"Quotes and escapes", "say \"hi\" \\ back\\slash"},
      {"Lines", "one\r\ntwo\tthree"},
      {"  blanks around  ", "  padded  "},
      {"=starts with equals", "a=b"},
      {"#comment-like", "[not a section]"},
      {"Unicode ÄÖ 电", "Ünïcödé 电力"},
      {"Broken UTF-8", std::string("bad \xC3 byte \xFF end")},
      {"Control", std::string("nul\0bell\x07", 9)},
      {"", "empty name"},
      {"EmptyValue", ""},
  };
  const std::vector<std::uint8_t> bytes = {0x00, 0x7F, 0x80, 0xFF, 0x0A};
  {
    TKyRegistry store(path_);
    // Declared after the store, so it is destroyed first, while the store it refers to still
    // exists. The file is complete once this block closes.
    TKyRegistryUpdate update(store);
    for (const TextCase& t : texts) ASSERT_TRUE(store.WriteString(kEnv, t.name, t.value));
    // The smallest value has no positive counterpart in 32 bits, so a parser that reads the digits
    // first and negates afterwards would overflow.
    store.WriteInteger(kEnv, "Min", std::numeric_limits<std::int32_t>::min());
    store.WriteInteger(kEnv, "Max", std::numeric_limits<std::int32_t>::max());
    store.WriteBool(kEnv, "On", true);
    store.WriteBool(kEnv, "Off", false);
    // One third needs 17 significant digits to come back as the same double, and the next value is
    // the smallest negative denormal, which rounding would turn into zero. Both are compared
    // exactly below.
    store.WriteReal(kEnv, "Third", 1.0 / 3.0);
    store.WriteReal(kEnv, "Tiny", -4.9e-324);
    store.WriteBinary(kEnv, "Bytes", bytes);
    store.WriteBinary(kEnv, "NoBytes", {});
  }
  TKyRegistry loaded(path_);
  const TKyRegistryLoadResult result = loaded.Load();
  ASSERT_TRUE(result.Ok) << result.Error;
  EXPECT_EQ(result.SkippedLines, 0) << ReadFile(path_);
  for (const TextCase& t : texts) {
    // The result is an optional, so a missing name does not pass as the empty text stored under
    // "EmptyValue".
    EXPECT_EQ(loaded.TryReadString(kEnv, t.name), t.value) << "name: " << t.name;
  }
  EXPECT_EQ(loaded.ReadInteger(kEnv, "Min", 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(loaded.ReadInteger(kEnv, "Max", 0), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(loaded.TryReadBool(kEnv, "On"), true);
  EXPECT_EQ(loaded.TryReadBool(kEnv, "Off"), false);
  EXPECT_EQ(loaded.ReadReal(kEnv, "Third", 0), 1.0 / 3.0);
  EXPECT_EQ(loaded.ReadReal(kEnv, "Tiny", 0), -4.9e-324);
  EXPECT_EQ(loaded.TryReadBinary(kEnv, "Bytes"), bytes);
  // An empty block has to come back as a present but empty vector, not as a missing value.
  EXPECT_EQ(loaded.TryReadBinary(kEnv, "NoBytes"), std::vector<std::uint8_t>{});
  // The values keep the order in which they were first written.
  EXPECT_EQ(loaded.GetValueNames(kEnv).front(), "Plain");
  // The 8 are Min, Max, On, Off, Third, Tiny, Bytes and NoBytes. With the 11 texts that makes 19
  // names, so a name lost or merged in the file shows up here.
  EXPECT_EQ(loaded.GetValueNames(kEnv).size(), texts.size() + 8);
}

TEST_F(KyRegistryFile, FileIsReadableTextWithPointDecimals) {
  TKyRegistry store(path_);
  {
    TKyRegistryUpdate update(store);
    store.WriteInteger(std::string(KyRegistryRootKey) + "Form Settings", "TfrmTest", 3);
    store.WriteString(kEnv, "LogFontName", "Tahoma");
    store.WriteReal(kEnv, "Zoom", 1.25);
    store.WriteBool(kEnv, "FreeFloatingWindows", false);
    store.WriteBinary(kEnv, "Layout", {0x0a, 0x1b, 0xff});
  }
  const std::string text = ReadFile(path_);
  // Header and values are searched as one piece, which also fixes the order of the lines and
  // allows nothing between them. The order of the two sections is left open, as they are searched
  // separately.
  EXPECT_NE(text.find("[Software\\Korvantine\\Nim-X Ridorud 14\\Environment]\n"
                      "LogFontName=str:\"Tahoma\"\n"
                      "Zoom=real:1.25\n"
                      "FreeFloatingWindows=bool:false\n"
                      "Layout=hex:0a1bff\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[Software\\Korvantine\\Nim-X Ridorud 14\\Form Settings]\n"
                      "TfrmTest=int:3\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text, store.ToText());
}

TEST(KyRegistry, KeysAndNamesIgnoreCaseAndSeparators) {
  TKyRegistry store;  // memory only
  // Leading, doubled and trailing separators drop out, so this names the same key as the plain
  // spelling used below.
  ASSERT_TRUE(store.WriteInteger("\\Software\\Korvantine\\\\Nim-X Ridorud 14\\", "AppMode", 1));
  EXPECT_EQ(store.ReadInteger("software\\KORVANTINE\\nim-x ridorud 14", "APPMODE", 0), 1);
  // Writing under another spelling replaces the value and keeps the first spelling.
  store.WriteInteger("Software\\Korvantine\\Nim-X Ridorud 14", "appmode", 2);
  EXPECT_EQ(store.GetValueNames("Software\\Korvantine\\Nim-X Ridorud 14"),
            std::vector<std::string>{"AppMode"});
  EXPECT_EQ(store.ReadInteger(KyRegistryRootKey, "AppMode", 0), 2);
  EXPECT_EQ(TKyRegistry::JoinKey(KyRegistryRootKey, "Form Settings"),
            "Software\\Korvantine\\Nim-X Ridorud 14\\Form Settings");
  // Keys above a written key exist; others do not.
  EXPECT_TRUE(store.KeyExists("\\Software"));
  EXPECT_TRUE(store.KeyExists("software\\korvantine"));
  // "Software\Korvan" is the beginning of an existing path as text but ends inside a key name. A
  // prefix test has to stop at a separator.
  EXPECT_FALSE(store.KeyExists("Software\\Korvan"));
  EXPECT_FALSE(store.KeyExists("Software\\Korvantine\\Nim"));
  EXPECT_TRUE(store.KeyExists(""));
  // A lone separator reduces to the empty path. That path exists as the root, yet it cannot hold
  // values, so the write is refused.
  EXPECT_FALSE(store.WriteInteger("\\", "NoKey", 1));
}

TEST(KyRegistry, DeleteKeyTakesItsSubtreeButNotSiblings) {
  TKyRegistry store;
  store.WriteInteger("A\\B", "v", 1);
  store.WriteInteger("A\\B\\C", "v", 2);
  // A blank has a lower character code than a backslash, and "z" a higher one. In plain text order
  // the subtree of A\B is thus not one unbroken run, and a delete that stops at the first foreign
  // key would leave A\B\C behind.
  store.WriteInteger("A\\B C", "v", 3);  // sorts between A\B and A\B\C
  store.WriteInteger("A\\Bz", "v", 4);
  ASSERT_TRUE(store.CreateKey("A\\Empty"));
  // Only direct children are listed: C is missing because it lies below B. The key without values
  // counts like the others.
  EXPECT_EQ(store.GetKeyNames("a"), (std::vector<std::string>{"B", "B C", "Bz", "Empty"}));
  EXPECT_EQ(store.GetKeyNames(""), std::vector<std::string>{"A"});

  EXPECT_TRUE(store.DeleteKey("a\\b"));
  EXPECT_FALSE(store.KeyExists("A\\B"));
  EXPECT_FALSE(store.KeyExists("A\\B\\C"));
  EXPECT_EQ(store.ReadInteger("A\\B C", "v", 0), 3);
  EXPECT_EQ(store.ReadInteger("A\\Bz", "v", 0), 4);
  EXPECT_TRUE(store.KeyExists("A\\Empty"));
  EXPECT_FALSE(store.DeleteKey("A\\B"));

  EXPECT_TRUE(store.DeleteValue("A\\bz", "V"));
  EXPECT_EQ(store.GetDataType("A\\Bz", "v"), TKyRegDataType::None);
  EXPECT_TRUE(store.KeyExists("A\\Bz"));  // an emptied key stays
  EXPECT_FALSE(store.DeleteValue("A\\Bz", "v"));
}

TEST(KyRegistry, ReadsFallBackToTheDefaultByType) {
  TKyRegistry store;
  store.WriteString("K", "Text", "12");
  store.WriteInteger("K", "Int", 5);
  store.WriteInteger("K", "Zero", 0);
  store.WriteBool("K", "Bool", true);
  store.WriteReal("K", "Real", 2.5);

  // No stored value equals -7, so a result of -7 can only be the default.
  EXPECT_EQ(store.ReadInteger("K", "Missing", -7), -7);
  EXPECT_EQ(store.ReadInteger("Nokey", "Int", -7), -7);
  EXPECT_EQ(store.ReadInteger("K", "Text", -7), -7);  // a text is not an integer
  // Conversion works one way: the real 2.5 is not cut down to an integer, while the integer 5
  // further down is read as the real 5.0.
  EXPECT_EQ(store.ReadInteger("K", "Real", -7), -7);
  EXPECT_EQ(store.ReadInteger("K", "Bool", -7), 1);
  EXPECT_EQ(store.ReadBool("K", "Int", false), true);
  EXPECT_EQ(store.ReadBool("K", "Zero", true), false);
  EXPECT_EQ(store.ReadBool("K", "Text", true), true);
  EXPECT_EQ(store.ReadReal("K", "Int", 0.0), 5.0);
  EXPECT_EQ(store.ReadString("K", "Int", "dflt"), "dflt");
  EXPECT_EQ(store.TryReadBinary("K", "Text"), std::nullopt);
  EXPECT_EQ(store.GetDataType("K", "Real"), TKyRegDataType::Real);
  EXPECT_EQ(store.GetDataType("K", "Missing"), TKyRegDataType::None);
  // A write replaces a value of another type.
  store.WriteString("K", "Int", "now text");
  EXPECT_EQ(store.GetDataType("K", "Int"), TKyRegDataType::String);
}

TEST_F(KyRegistryFile, UnreadableLinesAreSkippedAndTheOriginalIsKept) {
  const std::string original =
      "\xEF\xBB\xBF"
      "Orphan=int:1\n"
      "[Good]\r\n"
      "  Spaced = int: 42  \r\n"
      "NoType=42\n"
      "BadInt=int:4x\n"
      "Overflow=int:99999999999\n"
      "BadBool=bool:maybe\n"
      "Unterminated=str:\"abc\n"
      "Trailing=str:\"abc\" junk\n"
      "OddHex=hex:abc\n"
      "Unknown=blob:00\n"
      "; a comment\n"
      "Dup=int:1\n"
      "dup=int:2\n"
      "Plus=real:+1.5e3\n"
      "[]\n"
      "InEmptySection=int:1\n"
      "[\"Quoted\\\\Key \"]\n"
      "Ok=bool:YES";  // no final line break
  WriteFile(path_, original);
  TKyRegistry store(path_);
  const TKyRegistryLoadResult result = store.Load();
  ASSERT_TRUE(result.Ok);
  // The eleven are Orphan, which stands before the first section, the eight malformed lines from
  // NoType to Unknown, the empty header "[]" and the value below it. The comment line and the
  // repeated Dup are not counted.
  EXPECT_EQ(result.SkippedLines, 11);
  EXPECT_EQ(store.ReadInteger("Good", "Spaced", 0), 42);
  EXPECT_EQ(store.ReadInteger("Good", "Dup", 0), 2);
  EXPECT_EQ(store.ReadReal("Good", "Plus", 0), 1500.0);
  // The three are Spaced, Dup and Plus. InEmptySection must not fall into Good, the last valid
  // section before it.
  EXPECT_EQ(store.GetValueNames("Good").size(), 3u);
  // In a quoted header the doubled backslash stands for one separator and the trailing blank
  // belongs to the name.
  EXPECT_EQ(store.ReadBool("Quoted\\Key ", "Ok", false), true);
  // Skipped lines alone do not mark the store as changed.
  EXPECT_FALSE(store.Modified());

  // The first save keeps the file as it was beside the new one.
  ASSERT_TRUE(store.WriteInteger("Good", "New", 1));
  EXPECT_EQ(ReadFile(path_ + ".bak"), original);
  TKyRegistry again(path_);
  // The new file is written from the values in memory, so the unreadable lines are gone from it
  // and live on only in the backup.
  EXPECT_EQ(again.Load().SkippedLines, 0);
  EXPECT_EQ(again.ReadInteger("Good", "New", 0), 1);
}

TEST_F(KyRegistryFile, MissingFileIsEmptyAndUnreadableFileIsNeverOverwritten) {
  TKyRegistry missing(path_);
  const TKyRegistryLoadResult empty = missing.Load();
  EXPECT_TRUE(empty.Ok);
  EXPECT_TRUE(missing.GetKeyNames("").empty());
  EXPECT_FALSE(fs::exists(path_));  // loading creates nothing

  // A folder where the file should be cannot be read: the store refuses to save over it.
  fs::create_directories(path_);
  TKyRegistry blocked(path_);
  const TKyRegistryLoadResult result = blocked.Load();
  EXPECT_FALSE(result.Ok);
  EXPECT_FALSE(result.Error.empty());
  // The result tells whether the save worked, not whether the value was taken: the store still
  // holds it afterwards.
  EXPECT_FALSE(blocked.WriteInteger("K", "v", 1));
  EXPECT_FALSE(blocked.LastSaveError().empty());
  EXPECT_EQ(blocked.ReadInteger("K", "v", 0), 1);  // kept in memory
  EXPECT_TRUE(fs::is_directory(path_));

  // Pointing the store at a good file makes it save again.
  const std::string other = (dir_ / "other.conf").string();
  // This file does not exist yet, which counts as a successful load and lifts the refusal to save.
  EXPECT_TRUE(blocked.Open(other).Ok);
  EXPECT_TRUE(blocked.WriteInteger("K", "v", 2));
  EXPECT_TRUE(fs::exists(other));
}

TEST_F(KyRegistryFile, WritesSaveAtOnceOrWhenTheOutermostUpdateEnds) {
  TKyRegistry store(path_);
  ASSERT_TRUE(store.WriteInteger("K", "a", 1));
  EXPECT_NE(ReadFile(path_).find("a=int:1"), std::string::npos);

  store.BeginUpdate();
  store.BeginUpdate();
  store.WriteInteger("K", "b", 2);
  // An empty string means no error. It does not say that a save took place: the inner end leaves
  // the file as it was, and only the second one writes "b".
  EXPECT_EQ(store.EndUpdate(), "");
  EXPECT_EQ(ReadFile(path_).find("b=int:2"), std::string::npos);
  EXPECT_TRUE(store.Modified());
  EXPECT_EQ(store.EndUpdate(), "");
  EXPECT_NE(ReadFile(path_).find("b=int:2"), std::string::npos);
  EXPECT_FALSE(store.Modified());

  // Only the settings file is left in the folder (no temporary files).
  int files = 0;
  // The folder listing counts every entry, so a leftover backup would fail the test just as a
  // temporary file would.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path_).parent_path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(KyRegistry, DefaultFileFollowsTheConfigFolderRules) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, because later setenv calls may invalidate the pointer from getenv. After that
  // the pointer serves only to tell "unset" from "empty".
  const std::string saved = savedXdg ? savedXdg : "";
  const char* home = std::getenv("HOME");

  ::setenv("XDG_CONFIG_HOME", "/data/xdgconf/", 1);
  // EXPECT instead of ASSERT matters in this test: a failure must not skip the lines at the end
  // that restore the variable. The trailing slash of the folder must not be doubled.
  EXPECT_EQ(TKyRegistry::DefaultFilePath(), "/data/xdgconf/Korvanto/Korvanto.conf");
  if (home != nullptr && home[0] != '\0') {
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative folder is passed over, so the result is the same as with the variable unset.
    EXPECT_EQ(TKyRegistry::DefaultFilePath(), std::string(home) + "/.config/Korvanto/Korvanto.conf");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(TKyRegistry::DefaultFilePath(), std::string(home) + "/.config/Korvanto/Korvanto.conf");
  }
  if (savedXdg) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(KyRegistryFile, ProgramStoreCanBePointedAtAnotherFile) {
  WriteFile(path_, "[Software\\Korvantine\\Nim-X Ridorud 14\\Environment]\nAppMode=int:1\n");
  // Setting the path also loads the file, as the read of AppMode below shows.
  ASSERT_TRUE(SetKyRegistryFilePath(path_).Ok);
  EXPECT_EQ(KyRegistry().FilePath(), path_);
  EXPECT_EQ(KyRegistry().ReadInteger(kEnv, "AppMode", 0), 1);
  ASSERT_TRUE(KyRegistry().WriteInteger(kEnv, "AppMode", 2));
  // A separate store reads the file afresh, so the 2 comes from disk and not from the program
  // store's memory.
  TKyRegistry check(path_);
  check.Load();
  EXPECT_EQ(check.ReadInteger(kEnv, "AppMode", 0), 2);
  // The program store outlives this test, while the folder behind it is deleted in TearDown.
  SetKyRegistryFilePath((dir_ / "none.conf").string());  // leave no link to the real file
}

}  // namespace ky_registry_test
}  // namespace ky
