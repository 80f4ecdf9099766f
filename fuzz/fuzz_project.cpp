// Project archives (.kyp, a zip): the input checked and extracted into a folder of the
// scratch folder, then its start-up script read and the contents checked against it.
#include <filesystem>

#include "app/shell/ProjectFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  const std::string file = fuzz::WriteScratchFile("input.kyp", fuzz::Text(data, size));
  const std::string folder = fuzz::ScratchFolder() + "/project";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  std::string script;
  std::string error;
  std::vector<std::string> entries;
  if (ExtractProjectArchive(file, folder, script, error, &entries) != TKyProjectExtract::OK) return 0;
  TKyProjectStartup startup;
  if (ReadProjectStartupScript(script, startup, error)) CheckProjectContents(file, folder, entries, startup, error);
  return 0;
}
