// The program run on a script file as a user runs it from a shell: build/bin/Korvanto
// --no-window <file> in a folder of the test's own, with no display and a settings folder of
// its own, so that nothing of the user's or another test's settings reaches it.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ky::test {

inline std::string ProgramRunFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the program in Folder on File (a name in Folder or a path), stopped after
// TimeoutSeconds; its exit status (-1 when it did not exit) and in Output what it wrote to
// its standard output and error.
inline int RunProgramWithoutWindow(const std::filesystem::path& folder, const std::string& file, std::string& output,
                                   int timeoutSeconds = 300) {
  const std::filesystem::path out = folder / "out.txt";
  const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" +
                              (folder / "config").string() + "' timeout " + std::to_string(timeoutSeconds) + " '" +
                              (std::filesystem::path(KY_BIN_DIR) / "Korvanto").string() + "' --no-window '" + file +
                              "' >'" + out.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  output = ProgramRunFileText(out);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace ky::test
