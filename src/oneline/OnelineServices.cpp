/*
 * Holds the hooks that the surrounding program installs, in one process-wide record built on first
 * use. The setters replace a hook under the record's mutex. The font test and the file search copy
 * what they need under that mutex and then work on the copy, so a slow test or disk access does
 * not hold up a setter.
 */
#include "oneline/OnelineServices.h"

#include <filesystem>
#include <mutex>

namespace ky {

namespace {

struct TServices {
  std::mutex Lock;
  std::function<bool(const std::string&)> FontTest;
  std::vector<std::string> Path;
  TOnelineDBaseReader DBaseReader;
};

TServices& Services() {
  static TServices services;
  return services;
}

bool IsFile(const std::filesystem::path& path) {
  // The error_code overload turns a missing or unreadable path into false where the other one
  // would throw.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void SetInstalledFontTest(std::function<bool(const std::string& name)> test) {
  std::lock_guard<std::mutex> guard(Services().Lock);
  Services().FontTest = std::move(test);
}

bool IsInstalledFont(const std::string& name) {
  std::function<bool(const std::string&)> test;
  {
    std::lock_guard<std::mutex> guard(Services().Lock);
    test = Services().FontTest;
  }
  return !test || test(name);
}

void SetOnelineBrowsingPath(std::vector<std::string> folders) {
  std::lock_guard<std::mutex> guard(Services().Lock);
  Services().Path = std::move(folders);
}

const std::vector<std::string>& OnelineBrowsingPath() { return Services().Path; }

std::string FindOnOnelineBrowsingPath(const std::string& fileName, std::string_view defaultExtension) {
  if (fileName.empty()) return {};
  std::filesystem::path name(fileName);
  // The default extension is given with or without its dot (".kyd", "DBF").
  if (!name.has_extension() && !defaultExtension.empty())
    name.replace_extension(std::filesystem::path(defaultExtension));
  // The name as given, folder included, wins over the browsing path.
  if (IsFile(name)) return name.string();
  std::vector<std::string> folders;
  {
    std::lock_guard<std::mutex> guard(Services().Lock);
    folders = Services().Path;
  }
  for (const std::string& folder : folders) {
    // A folder in the name is dropped here: "maps/a.kyd" with the folder "/data" is looked for as
    // "/data/a.kyd".
    const std::filesystem::path candidate = std::filesystem::path(folder) / name.filename();
    if (IsFile(candidate)) return candidate.string();
  }
  return {};
}

void SetOnelineDBaseReader(TOnelineDBaseReader reader) {
  std::lock_guard<std::mutex> guard(Services().Lock);
  Services().DBaseReader = std::move(reader);
}

const TOnelineDBaseReader& OnelineDBaseReader() { return Services().DBaseReader; }

}  // namespace ky
