// The start-up check of the desktop's association of cases and projects with the program,
// through the desktop's own xdg-mime on desktop folders of the test's own: an entry of the
// program's that does not pass the file is given " %f" as the user's own entry (the installed
// one untouched, the desktop's defaults as they were); an entry that passes the file, another
// program's entry and a type without any default are left as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "app/shell/FileAssociations.h"
#include "support/TestTempPath.h"

namespace ky {
namespace file_associations_test {

namespace fs = std::filesystem;

TEST(FileAssociationExecTest, FileCodesAndTheProgramOfACommand) {
  const struct {
    std::string exec;
    bool passes;
    bool runs;
  } cases[] = {
      {"/opt/ky/bin/korvanto %f", true, true},
      {"korvanto %U", true, true},
      {"Korvanto", false, true},
      {"\"/opt/Power Tools/bin/korvanto\" --no-window", false, true},
      {"korvanto %%f", false, true},
      {"korvanto %i %c", false, true},
      {"gedit %F", true, false},
      {"/usr/bin/korvanto-viewer %f", true, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExecPassesFile(c.exec), c.passes) << c.exec;
    EXPECT_EQ(ExecRunsProgram(c.exec, "/nowhere/Korvanto"), c.runs) << c.exec;
  }
}

class FileAssociationsTest : public ::testing::Test {
 protected:
  FileAssociationsTest() {
    // A desktop the test makes: xdg-mime's own desktop-neutral way, on folders of the test.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "XDG_DATA_DIRS", "DISPLAY"}) {
      const char* value = std::getenv(name);
      if (value) kept_[name] = value;
      ::unsetenv(name);
    }
    ::setenv("XDG_DATA_DIRS", system_.c_str(), 1);
    fs::create_directories(system_ / "applications");
    fs::create_directories(Config());
    // The desktop offers an entry only when its program is there to run.
    fs::create_directories(program_.parent_path());
    std::ofstream(program_) << "#!/bin/sh\n";
    fs::permissions(program_, fs::perms::owner_all);
  }
  ~FileAssociationsTest() override {
    ::unsetenv("XDG_DATA_DIRS");
    for (const auto& [name, value] : kept_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  static fs::path Config() { return std::getenv("XDG_CONFIG_HOME"); }
  static fs::path UserApplications() { return fs::path(std::getenv("XDG_DATA_HOME")) / "applications"; }
  void Install(const std::string& id, const std::string& exec) const {
    std::ofstream(system_ / "applications" / id) << "[Desktop Entry]\nType=Application\nName=Some program\nExec="
                                                 << exec << "\n\n[Desktop Action Other]\nName=Other\nExec=other\n";
  }
  static void Defaults(const std::string& lines) {
    std::ofstream(Config() / "mimeapps.list") << "[Default Applications]\n" << lines;
  }
  static std::string Text(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path system_ = test::UniqueTempPath("system");
  fs::path program_ = test::UniqueTempPath("opt") / "bin" / "korvanto";
  std::map<std::string, std::string> kept_;
};

TEST_F(FileAssociationsTest, TheProgramsEntryGetsTheFileAndTheOthersStayAsTheyAre) {
  Install("com.korvantine.korvanto.desktop", program_.string());
  Install("ky-project.desktop", program_.string() + " --no-splash %f");
  Defaults(std::string(KyCaseMimeType) + "=com.korvantine.korvanto.desktop\n" + KyProjectMimeType +
           "=ky-project.desktop\n");
  const std::string defaults = Text(Config() / "mimeapps.list");
  const std::string installed = Text(system_ / "applications" / "com.korvantine.korvanto.desktop");
  const std::vector<TKyFileAssociation> checked = CheckFileAssociations("/nowhere/Korvanto");
  ASSERT_EQ(checked.size(), 2u);
  // The case's entry: repaired as the user's own, the installed one untouched.
  EXPECT_EQ(checked[0].MimeType, KyCaseMimeType);
  EXPECT_EQ(checked[0].DesktopId, "com.korvantine.korvanto.desktop");
  EXPECT_EQ(checked[0].DesktopFile, (system_ / "applications" / "com.korvantine.korvanto.desktop").string());
  EXPECT_TRUE(checked[0].Repaired);
  EXPECT_TRUE(checked[0].Error.empty()) << checked[0].Error;
  const fs::path own = UserApplications() / "com.korvantine.korvanto.desktop";
  EXPECT_EQ(checked[0].Written, own.string());
  EXPECT_EQ(Text(Config() / "mimeapps.list"), defaults) << "the desktop's defaults changed";
  const std::string repaired = Text(own);
  EXPECT_NE(repaired.find("\nExec=" + program_.string() + " %f\n"), std::string::npos) << repaired;
  EXPECT_NE(repaired.find("\nExec=other\n"), std::string::npos) << "another group's command changed";
  EXPECT_EQ(Text(system_ / "applications" / "com.korvantine.korvanto.desktop"), installed);
  EXPECT_NE(FileAssociationLogText(checked[0]).find(own.string() + " passes it now."), std::string::npos);
  // The project's entry passes the file already.
  EXPECT_EQ(checked[1].DesktopId, "ky-project.desktop");
  EXPECT_FALSE(checked[1].Repaired);
  EXPECT_FALSE(fs::exists(UserApplications() / "ky-project.desktop"));
  EXPECT_TRUE(FileAssociationLogText(checked[1]).empty());
  // Checked again, the desktop now opens cases with the user's entry, which passes the file.
  const std::vector<TKyFileAssociation> again = CheckFileAssociations("/nowhere/Korvanto");
  EXPECT_EQ(again[0].DesktopFile, own.string());
  EXPECT_FALSE(again[0].Repaired);
}

TEST_F(FileAssociationsTest, AnotherProgramsEntryOrNoDefaultIsLeftAlone) {
  Install("editor.desktop", "/bin/cat");
  Defaults(std::string(KyCaseMimeType) + "=editor.desktop\n");
  const std::vector<TKyFileAssociation> checked = CheckFileAssociations("/nowhere/Korvanto");
  ASSERT_EQ(checked.size(), 2u);
  EXPECT_EQ(checked[0].DesktopId, "editor.desktop");
  EXPECT_FALSE(checked[0].Repaired);
  EXPECT_TRUE(checked[1].DesktopId.empty()) << checked[1].DesktopId;
  EXPECT_FALSE(fs::exists(UserApplications())) << "an entry was written";
}

}  // namespace file_associations_test
}  // namespace ky
