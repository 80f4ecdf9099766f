/*
 * Looks up, for each of two MIME types, the desktop entry that xdg-mime names as the default, and
 * mends one that starts this program without handing it the file. CheckOne drives the work: it
 * asks for the id, finds and reads the entry's file, judges the Exec command, then writes a
 * corrected copy into the user's data folder. ExecPassesFile and ExecRunsProgram decide whether an
 * entry is touched. Nothing is kept between calls: the outcome travels in a TKyFileAssociation,
 * from which FileAssociationLogText makes the log line.
 */
#include "app/shell/FileAssociations.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/ChildProgram.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

constexpr int kXdgMimeMilliseconds = 10000;

// The value of a desktop entry's string with its escapes (\s \n \t \r \\) read.
std::string UnescapedDesktopValue(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash that ends the value has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const char next = value[++i];
    text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  return text;
}

// The program an Exec value runs: its first word, a quoted one read with its escapes.
std::string ExecProgram(const std::string& exec) {
  // Two layers of escapes are read in turn: the string's here, the quoting's in the loop below.
  // Four backslashes inside a quoted word become two here and one there.
  const std::string value = UnescapedDesktopValue(exec);
  std::size_t i = value.find_first_not_of(" \t");
  if (i == std::string::npos) return {};
  std::string program;
  if (value[i] == '"') {
    // A quoted word may hold blanks; one without its closing quote runs to the end of the value.
    for (++i; i < value.size() && value[i] != '"'; ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      program += value[i];
    }
    return program;
  }
  const std::size_t end = value.find_first_of(" \t", i);
  return value.substr(i, end == std::string::npos ? std::string::npos : end - i);
}

std::string EnvironmentFolder(const char* name) {
  const char* value = std::getenv(name);
  // The XDG base directory rules take only absolute paths, so a relative one counts as not set.
  return value && *value == '/' ? std::string(value) : std::string();
}

std::string DataHome() {
  std::string home = EnvironmentFolder("XDG_DATA_HOME");
  if (home.empty()) {
    const char* user = std::getenv("HOME");
    // Empty when HOME is missing too, which callers must test before building a path on it.
    home = user && *user ? std::string(user) + "/.local/share" : std::string();
  }
  return home;
}

// The order is the search order: the user's folder comes first, so an entry there hides an
// installed one of the same id. The repair in CheckOne relies on this.
std::vector<std::string> DataFolders() {
  std::vector<std::string> folders;
  if (const std::string home = DataHome(); !home.empty()) folders.push_back(home);
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  const std::string list = dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/";
  std::stringstream in(list);
  for (std::string folder; std::getline(in, folder, ':');)
    if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
  return folders;
}

// The file of a desktop entry's id: applications/<id> in the first data folder that has it,
// also where the id's dashes stand for folders ("vendor-name.desktop" as vendor/name.desktop).
std::string DesktopFileOf(const std::string& id) {
  std::vector<std::string> names{id};
  std::string name = id;
  // Dashes turn into folders from the left and stay turned: "a-b-c.desktop" is tried as itself,
  // then as "a/b-c.desktop", then as "a/b/c.desktop".
  for (std::size_t dash = name.find('-'); dash != std::string::npos; dash = name.find('-', dash + 1)) {
    name[dash] = '/';
    names.push_back(name);
  }
  std::error_code ec;
  // Folders are the outer loop, so any spelling in an earlier folder wins over the plain id in a
  // later one.
  for (const std::string& folder : DataFolders())
    for (const std::string& candidate : names) {
      const fs::path file = fs::path(folder) / "applications" / candidate;
      if (fs::is_regular_file(file, ec)) return file.string();
    }
  return {};
}

std::string Trimmed(std::string_view text) { return TrimBlank(text); }

// The lines of a desktop entry file and the index of the main group's Exec line (-1: none).
struct TDesktopEntry {
  // Kept whole and untrimmed, without line ends, so that the repair can write the entry back with
  // only its Exec line changed.
  std::vector<std::string> Lines;
  int ExecLine = -1;
};

bool ReadDesktopEntry(const std::string& file, TDesktopEntry& entry) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bool main = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = Trimmed(line);
    const std::size_t equals = trimmed.find('=');
    // Each group header switches the flag, so an Exec line of another group, such as a desktop
    // action, is passed over.
    if (!trimmed.empty() && trimmed.front() == '[') main = trimmed == "[Desktop Entry]";
    else if (main && entry.ExecLine < 0 && equals != std::string::npos && Trimmed(trimmed.substr(0, equals)) == "Exec")
      entry.ExecLine = static_cast<int>(entry.Lines.size());
    // Added after the test above, so the size taken there is this line's own index.
    entry.Lines.push_back(line);
  }
  return true;
}

std::string ExecValue(const TDesktopEntry& entry) {
  if (entry.ExecLine < 0) return {};
  const std::string& line = entry.Lines[static_cast<std::size_t>(entry.ExecLine)];
  // ExecLine is set only for a line with '=', and cutting at the first one keeps later ones in the
  // value.
  return Trimmed(line.substr(line.find('=') + 1));
}

std::string QueryDefault(const std::string& mimeType) {
  const TKyChildRun run = RunChildProgram({"xdg-mime", "query", "default", mimeType}, "", kXdgMimeMilliseconds);
  if (!run.Started || run.ExitCode != 0) return {};
  const std::string id = Trimmed(run.Output);
  // The answer must be a single line ending in ".desktop"; empty output, which means no default,
  // fails this as well.
  return id.find('\n') == std::string::npos && id.ends_with(".desktop") ? id : std::string();
}

// The early returns without an Error mean there is nothing to mend or nothing that can be judged,
// and such an association gives no log line.
TKyFileAssociation CheckOne(const std::string& mimeType, const std::string& programPath) {
  TKyFileAssociation association;
  association.MimeType = mimeType;
  association.DesktopId = QueryDefault(mimeType);
  if (association.DesktopId.empty()) return association;
  association.DesktopFile = DesktopFileOf(association.DesktopId);
  TDesktopEntry entry;
  if (association.DesktopFile.empty() || !ReadDesktopEntry(association.DesktopFile, entry)) return association;
  const std::string exec = ExecValue(entry);
  // Only an entry of this program's that has a command is the program's to mend.
  if (exec.empty() || !ExecRunsProgram(exec, programPath) || ExecPassesFile(exec)) return association;
  // The raw value is reused with its escapes untouched, so nothing needs escaping again:
  // "Exec=korvanto" becomes "Exec=korvanto %f".
  entry.Lines[static_cast<std::size_t>(entry.ExecLine)] = "Exec=" + exec + " %f";
  std::string text;
  for (const std::string& line : entry.Lines) text += line + "\n";
  const std::string home = DataHome();
  if (home.empty()) {
    association.Error = "there is no folder for the user's desktop entries (HOME is not set)";
    return association;
  }
  // Named by the plain id even when the entry was found in a vendor folder; DesktopFileOf tries
  // that spelling first.
  const fs::path written = fs::path(home) / "applications" / association.DesktopId;
  std::error_code ec;
  // The error code is not read: a folder that cannot be made shows as a failure of the write
  // below.
  fs::create_directories(written.parent_path(), ec);
  std::string error;
  if (!WriteFileSafely(written.string(), text, error)) {
    association.Error = error;
    return association;
  }
  // The entry keeps its id, so the desktop's default for the type stays as it was and now
  // finds the user's entry first.
  association.Repaired = true;
  association.Written = written.string();
  return association;
}

}  // namespace

// Steps over codes in pairs, so "%%f" is a literal percent sign followed by f and does not count
// as a file.
bool ExecPassesFile(const std::string& exec) {
  for (std::size_t i = 0; i + 1 < exec.size(); ++i) {
    if (exec[i] != '%') continue;
    const char code = exec[i + 1];
    if (code == 'f' || code == 'F' || code == 'u' || code == 'U') return true;
    ++i;  // "%%" and the other codes
  }
  return false;
}

// The name alone is enough, whatever the folder; otherwise both paths must lead to the same file,
// links followed. A path that cannot be examined gives false through the error code.
bool ExecRunsProgram(const std::string& exec, const std::string& programPath) {
  const std::string program = ExecProgram(exec);
  if (program.empty()) return false;
  if (AsciiSameText(fs::path(program).filename().string(), "korvanto")) return true;
  std::error_code ec;
  return !programPath.empty() && fs::equivalent(program, programPath, ec);
}

std::vector<TKyFileAssociation> CheckFileAssociations(const std::string& programPath) {
  return {CheckOne(KyCaseMimeType, programPath), CheckOne(KyProjectMimeType, programPath)};
}

std::string FileAssociationLogText(const TKyFileAssociation& association) {
  if (association.Repaired)
    return "The desktop entry " + association.DesktopFile + " opened " + association.MimeType +
           " files without passing the file to the program; " + association.Written + " passes it now" +
           (association.Error.empty() ? "." : " (" + association.Error + ").");
  if (!association.Error.empty())
    return "The desktop entry " + association.DesktopFile + " opens " + association.MimeType +
           " files without passing the file to the program, and could not be mended: " + association.Error;
  return {};
}

}  // namespace ky
