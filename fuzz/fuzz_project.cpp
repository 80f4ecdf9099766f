// Project archives (.kyp, a zip): checked, extracted into a folder of the scratch folder, then
// the start-up script read and the contents checked against it. The first byte picks the
// archive: the input's bytes as they stand, or entries made from the input ("name" line, the
// content, a line "--" between entries) and zipped by the program's own writer, so that the
// start-up script and the content checks see well-formed archives too.
#include <filesystem>

#include "app/shell/ProjectFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

namespace {

// The entries of the input, written into the folder; their paths.
std::vector<std::string> WriteEntries(std::string_view text, const std::string& folder) {
  std::vector<std::string> files;
  std::size_t at = 0;
  while (at <= text.size() && files.size() < 16) {
    std::size_t end = text.find("\n--\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(at, end - at);
    const std::size_t line = part.find('\n');
    std::string name = ky::fuzz::ConfinedText(part.substr(0, std::min<std::size_t>(line, 40)));
    if (name.empty() || name == "." || name == "..") name = "entry" + std::to_string(files.size());
    const std::string_view content = line == std::string_view::npos ? std::string_view() : part.substr(line + 1);
    const std::string path = folder + "/" + name;
    ky::fuzz::WriteScratchFile("entries/" + name, content);
    files.push_back(path);
    at = end + 4;
  }
  return files;
}

}  // namespace

KY_FUZZ_KINDS(project, "archive", "archive of entries")

KY_FUZZ_TARGET(project) {
  using namespace ky;
  fuzz::Initialise();
  if (size < 1) return 0;
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string entries = fuzz::ScratchFolder() + "/entries";
  const std::string folder = fuzz::ScratchFolder() + "/project";
  for (const std::string& made : {entries, folder}) {
    fs::remove_all(made, ec);
    fs::create_directories(made, ec);
  }
  const std::string_view input = fuzz::Text(data + 1, size - 1);
  std::string file = fuzz::ScratchFolder() + "/input.kyp";
  std::string error;
  if (data[0] % 2 == 0) {
    fuzz::WriteScratchFile("input.kyp", input);
  } else {
    fs::remove(file, ec);
    if (!WriteProjectArchive(file, WriteEntries(input, entries), error)) return 0;
  }
  std::string script;
  std::vector<std::string> names;
  if (ExtractProjectArchive(file, folder, script, error, &names) != TKyProjectExtract::OK) return 0;
  TKyProjectStartup startup;
  if (!ReadProjectStartupScript(script, startup, error)) return 0;
  fuzz::Reached(data[0] % 2 == 0 ? "archive" : "archive of entries");
  CheckProjectContents(file, folder, names, startup, error);
  return 0;
}
