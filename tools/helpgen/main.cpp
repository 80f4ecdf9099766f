// helpgen --out <folder> --map <file> --prefix <map's way to the folder> --contexts <file> page.md...
// Writes each page as <folder>/<page>.html (the contents in the order given) and the help map.
// Exits 1, naming the file, when a page or the contexts cannot be read or written or the
// contexts name a page or section the guide lacks.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HelpGen.h"

namespace {

namespace fs = std::filesystem;

bool ReadFile(const std::string& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// Written beside the target and moved over it once complete.
bool WriteFile(const fs::path& file, const std::string& text) {
  const fs::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  return !ec;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "helpgen: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, mapFile, prefix, contextsFile;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (argument == "--out" ? !value(out)
        : argument == "--map" ? !value(mapFile)
        : argument == "--prefix" ? !value(prefix)
        : argument == "--contexts" ? !value(contextsFile)
        : (inputs.push_back(argument), false))
      return Fail(argument + " wants a value");
  }
  if (out.empty() || mapFile.empty() || contextsFile.empty() || inputs.empty())
    return Fail("usage: helpgen --out <folder> --map <file> [--prefix <text>] --contexts <file> page.md...");
  std::vector<ky::helpgen::TPage> guide;
  for (const std::string& input : inputs) {
    std::string text;
    if (!ReadFile(input, text)) return Fail("cannot read " + input);
    guide.push_back(ky::helpgen::ConvertPage(fs::path(input).stem().string(), text));
    if (guide.back().Title.empty()) return Fail(input + " has no heading");
  }
  std::string contexts, map, error;
  if (!ReadFile(contextsFile, contexts)) return Fail("cannot read " + contextsFile);
  if (!ky::helpgen::HelpMap(contexts, guide, prefix, map, error)) return Fail(contextsFile + ", " + error);
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const ky::helpgen::TPage& page : guide)
    if (!WriteFile(fs::path(out) / (page.Name + ".html"), ky::helpgen::PageFile(page, guide)))
      return Fail("cannot write " + (fs::path(out) / (page.Name + ".html")).string());
  if (!WriteFile(mapFile, map)) return Fail("cannot write " + mapFile);
  return 0;
}
