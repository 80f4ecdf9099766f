#include "app/shell/ProjectFile.h"

#include "foundation/ArchiveLibraries.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "analysis/timestep/TSBFile.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "objects/FileTypeTable.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

struct TArchiveCloser {
  void operator()(zip_t* archive) const { zipapi::zip_discard(archive); }
};
using TArchive = std::unique_ptr<zip_t, TArchiveCloser>;

// The bare name an entry is extracted under; empty for folders and names that are no file.
std::string BareEntryName(const char* name) {
  if (!name) return {};
  std::string text(name);
  for (char& c : text)
    if (c == '\\') c = '/';
  const std::string bare = fs::path(text).filename().string();
  if (bare.empty() || bare == "." || bare == "..") return {};
  return bare;
}

// Reads the entry to its end, writing it to the stream when one is given; false when the
// entry cannot be read whole (libzip checks the size and the checksum at the end).
bool CopyEntry(zip_t* archive, zip_uint64_t index, std::ostream* out) {
  zip_file_t* file = zipapi::zip_fopen_index(archive, index, 0);
  if (!file) return false;
  std::array<char, 65536> buffer{};
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zipapi::zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (out && !out->write(buffer.data(), n)) {
      ok = false;
      break;
    }
  }
  return zipapi::zip_fclose(file) == 0 && ok;
}

// A workbook beside the project that is no longer the project's copy holds what was written
// into it since (a run's scores): the project's blank copy is not written over it.
bool KeepsWorkbook(zip_t* archive, zip_uint64_t index, const fs::path& target) {
  const std::string extension = target.extension().string();
  std::error_code ec;
  if ((!AsciiSameText(extension, ".xls") && !AsciiSameText(extension, ".xlsx")) || !fs::is_regular_file(target, ec))
    return false;
  std::ostringstream entry;
  if (!CopyEntry(archive, index, &entry)) return false;
  std::ifstream in(target, std::ios::binary);
  std::ostringstream beside;
  beside << in.rdbuf();
  return !in.bad() && beside.str() != entry.str();
}

// A file name from a start-up script line: the text between the first pair of double quotes
// (the rest of the line when there are none), as a bare name.
std::string QuotedName(std::string_view rest) {
  const std::size_t open = rest.find('"');
  std::string name;
  if (open != std::string_view::npos) {
    const std::size_t close = rest.find('"', open + 1);
    name = std::string(rest.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
  } else {
    name = std::string(TrimBlankView(rest));
  }
  for (char& c : name)
    if (c == '\\') c = '/';
  return fs::path(name).filename().string();
}

}  // namespace

std::uint8_t ProjectCaseTypeOfKeyword(std::string_view keyword) { return KyParseOpenFileType(keyword).value_or(0); }

std::string ProjectCaseTypeWord(std::uint8_t fileType) {
  if (fileType == 0) return "KYB";
  if (fileType >= 2 && fileType <= 7) return "PTI";
  if (fileType == 8) return "GE";
  return {};
}

int AddArchiveFileOnce(const std::string& fileName, std::vector<std::string>& files) {
  const std::string key = AsciiLowerText(fileName);
  for (const std::string& file : files)
    if (AsciiLowerText(file) == key) return 0;
  files.push_back(fileName);
  return 1;
}

bool ReadProjectStartupScript(const std::string& fileName, TKyProjectStartup& startup, std::string& errorText) {
  startup = TKyProjectStartup{};
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    errorText = "The start-up script " + fileName + " cannot be read.";
    return false;
  }
  SkipByteOrderMark(in);
  bool inSection = false;
  bool found = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view text = TrimBlankView(line);
    const std::size_t blank = text.find_first_of(" \t");
    const std::string word = AsciiUpperText(text.substr(0, blank));
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    if (!inSection) {
      if (word == "INITIALIZATION") inSection = found = true;
      continue;
    }
    if (word == "END") break;
    if (word == "CASE") {
      startup.HasCase = true;
      const std::string_view afterBlank = TrimBlankView(rest);
      const std::size_t quote = afterBlank.find('"');
      startup.TypeKeyword = std::string(TrimBlankView(afterBlank.substr(0, quote)));
      startup.CaseFile = QuotedName(quote == std::string_view::npos ? afterBlank : afterBlank.substr(quote));
      if (quote == std::string_view::npos) {
        // No quotes: "CASE KYB case.kyb" or "CASE case.kyb".
        const std::size_t space = afterBlank.find_first_of(" \t");
        startup.TypeKeyword = space == std::string_view::npos ? std::string() : std::string(afterBlank.substr(0, space));
        startup.CaseFile = QuotedName(space == std::string_view::npos ? afterBlank : afterBlank.substr(space + 1));
      }
    } else if (word == "SCRIPT") {
      startup.ScriptFile = QuotedName(rest);
    } else if (word == "TEMPLATE") {
      startup.TemplateFile = QuotedName(rest);
    } else if (word == "DATAFILE") {
      if (std::string name = QuotedName(rest); !name.empty()) startup.DataFiles.push_back(std::move(name));
    } else if (word == "ONELINE") {
      if (std::string name = QuotedName(rest); !name.empty()) startup.OnelineFiles.push_back(std::move(name));
    } else if (word == "AUTOSTART") {
      startup.AutoStart = true;
    }
  }
  if (!found) {
    errorText = "The start-up script " + fileName + " has no INITIALIZATION section.";
    return false;
  }
  return true;
}

std::string ProjectStartupScriptText(const TKyProjectStartup& startup) {
  std::ostringstream out;
  auto quoted = [](const std::string& name) { return " \"" + fs::path(name).filename().string() + "\""; };
  out << "INITIALIZATION\r\n";
  out << "CASE " << startup.TypeKeyword << quoted(startup.CaseFile) << "\r\n";
  if (!startup.ScriptFile.empty()) out << "SCRIPT" << quoted(startup.ScriptFile) << "\r\n";
  if (!startup.TemplateFile.empty()) out << "TEMPLATE" << quoted(startup.TemplateFile) << "\r\n";
  for (const std::string& name : startup.DataFiles) out << "DATAFILE" << quoted(name) << "\r\n";
  for (const std::string& name : startup.OnelineFiles) out << "ONELINE" << quoted(name) << "\r\n";
  if (startup.AutoStart) out << "AUTOSTART\r\n";
  out << "END\r\n";
  return out.str();
}

TKyProjectExtract ExtractProjectArchive(const std::string& fileName, const std::string& folder,
                                        std::string& startupScript, std::string& errorText,
                                        std::vector<std::string>* entries, std::vector<std::string>* kept) {
  startupScript.clear();
  if (entries) entries->clear();
  if (kept) kept->clear();
  errorText.clear();
  std::error_code ec;
  if (!fs::is_regular_file(fileName, ec)) {
    errorText = "The project file " + fileName + " does not exist.";
    return TKyProjectExtract::Missing;
  }
  int error = 0;
  TArchive archive(zipapi::zip_open(fileName.c_str(), ZIP_RDONLY, &error));
  if (!archive) {
    errorText = "The project file " + fileName + " is no readable archive.";
    return TKyProjectExtract::Damaged;
  }
  const zip_int64_t count = zipapi::zip_get_num_entries(archive.get(), 0);
  if (count <= 0) {
    errorText = "The project file " + fileName + " is empty.";
    return TKyProjectExtract::Empty;
  }
  // Every entry must read back whole before anything is extracted.
  std::string startupEntry;
  for (zip_int64_t i = 0; i < count; ++i) {
    if (!CopyEntry(archive.get(), static_cast<zip_uint64_t>(i), nullptr)) {
      const char* name = zipapi::zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
      errorText = std::string("The entry ") + (name ? name : "?") + " of " + fileName + " is damaged.";
      return TKyProjectExtract::Damaged;
    }
    const std::string bare = BareEntryName(zipapi::zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0));
    if (AsciiSameText(bare, KyProjectStartupScriptName)) startupEntry = bare;
  }
  if (startupEntry.empty()) {
    errorText = std::string("The project file ") + fileName + " holds no " + KyProjectStartupScriptName + ".";
    return TKyProjectExtract::NoStartupScript;
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const std::string bare = BareEntryName(zipapi::zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0));
    if (bare.empty()) continue;  // a folder entry
    const fs::path target = fs::path(folder) / bare;
    // An entry never replaces the archive it is read from.
    if (fs::equivalent(target, fileName, ec)) continue;
    if (KeepsWorkbook(archive.get(), static_cast<zip_uint64_t>(i), target)) {
      if (entries) entries->push_back(bare);
      if (kept) kept->push_back(bare);
      continue;
    }
    std::string writeError;
    const bool written = WriteFileSafelyByName(
        target.string(),
        [&](const std::string& temporaryName, std::string& reason) {
          std::ofstream out(temporaryName, std::ios::binary | std::ios::trunc);
          if (out && CopyEntry(archive.get(), static_cast<zip_uint64_t>(i), &out) && out.flush()) return true;
          reason = "the entry could not be read or written";
          return false;
        },
        writeError);
    if (!written) {
      errorText = "The entry " + bare + " could not be extracted to " + target.string() + ": " + writeError;
      return TKyProjectExtract::ExtractFailed;
    }
    if (entries) entries->push_back(bare);
  }
  startupScript = (fs::path(folder) / startupEntry).string();
  return TKyProjectExtract::OK;
}

bool CheckProjectContents(const std::string& projectFile, const std::string& folder,
                          const std::vector<std::string>& entries, const TKyProjectStartup& startup,
                          std::string& errorText) {
  const auto held = [&](const std::string& name) {
    for (const std::string& entry : entries)
      if (AsciiSameText(entry, name)) return true;
    return false;
  };
  const auto named = [&](const std::string& record, const std::string& name) {
    if (name.empty() || held(name)) return true;
    errorText = "The project file " + projectFile + " does not hold the file of its record " + record + " \"" + name +
                "\" (" + KyProjectStartupScriptName + ").";
    return false;
  };
  if (startup.HasCase && !named("CASE " + startup.TypeKeyword, startup.CaseFile)) return false;
  if (!named("SCRIPT", startup.ScriptFile) || !named("TEMPLATE", startup.TemplateFile)) return false;
  for (const std::string& file : startup.DataFiles)
    if (!named("DATAFILE", file)) return false;
  for (const std::string& file : startup.OnelineFiles)
    if (!named("ONELINE", file)) return false;
  for (const std::string& entry : entries) {
    if (!AsciiSameText(fs::path(entry).extension().string(), ".tsb")) continue;
    std::string reason;
    if (!CheckTSBFile((fs::path(folder) / entry).string(), reason)) {
      errorText = "The project file " + projectFile + " holds time data that cannot be read: " + reason;
      return false;
    }
  }
  return true;
}

bool WriteProjectArchive(const std::string& fileName, const std::vector<std::string>& files, std::string& errorText) {
  int error = 0;
  zip_t* archive = zipapi::zip_open(fileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) {
    errorText = "The project file " + fileName + " cannot be created.";
    return false;
  }
  std::set<std::string> names;
  for (const std::string& file : files) {
    const std::string bare = fs::path(file).filename().string();
    if (!names.insert(AsciiUpperText(bare)).second) continue;
    zip_source_t* source = zipapi::zip_source_file(archive, file.c_str(), 0, -1);
    if (!source || zipapi::zip_file_add(archive, bare.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zipapi::zip_source_free(source);
      errorText = "The file " + file + " cannot be added to " + fileName + ".";
      zipapi::zip_discard(archive);
      return false;
    }
  }
  if (zipapi::zip_close(archive) != 0) {
    errorText = std::string("The project file ") + fileName + " could not be written: " + zipapi::zip_strerror(archive);
    zipapi::zip_discard(archive);
    return false;
  }
  return true;
}

}  // namespace ky
