/*
 * Answers questions about file names and opens text files for writing, with no state but one
 * process-wide pointer to the front end's dialogs. BrowseForFile reads that pointer and goes
 * without a dialog when it is null or the server mode is on. The name helpers work on the text
 * alone, while OpenTextForWrite and CanWriteFile go to the disk. CanWriteFile only looks and does
 * not hold the file, so a save still has to handle a failed open.
 */
#include "objects/FileClass.h"

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "foundation/BufferedMemoryStream.h"
#include "objects/FileTypeTable.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

std::atomic<IKyFileDialogs*> gFileDialogs{nullptr};

bool IsDelimiter(char c) { return c == '/' || c == '\\'; }

}  // namespace

IKyFileDialogs* SetKyFileDialogs(IKyFileDialogs* dialogs) { return gFileDialogs.exchange(dialogs); }

IKyFileDialogs* GetKyFileDialogs() { return gFileDialogs.load(); }

bool FileClass::BrowseForFile(bool open, const std::string& defaultExt, std::string& fileName,
                              const std::string& title, const std::string& filter) {
  // Read once into a local, so that a front end removing its dialogs in between cannot turn the
  // tested pointer into null.
  IKyFileDialogs* dialogs = GetKyFileDialogs();
  std::optional<std::string> chosen;
  if (dialogs && !RemotixServerMode.load())
    chosen = dialogs->BrowseForFile(open, defaultExt, fileName, title, filter);
  if (!chosen) {
    fileName.clear();
    return false;
  }
  fileName = std::move(*chosen);
  return true;
}

bool FileClass::OpenTextForWrite(const std::string& fileName, TBufferedTextOutput& textFile,
                                 std::string& errorText) {
  if (textFile.Open(fileName)) return true;
  errorText = "An error occurred while trying to open file " + fileName + ".";
  return false;
}

bool FileClass::IsValidFileName(std::string_view name) {
  // An empty name runs no pass of the loop and counts as valid; a caller that needs a name tests
  // for that itself.
  for (const char c : TrimCopy(name)) {
    switch (c) {
      case '"':
      case '*':
      case '<':
      case '>':
      case '?':
      case '|':
        return false;
      default:
        // A control character (a zero byte above all) would cut or bend the name on its
        // way to the system.
        if (static_cast<unsigned char>(c) < 32) return false;
    }
  }
  return true;
}

char FileClass::PathDelimiterOf(std::string_view name, char defaultChar) {
  for (auto it = name.rbegin(); it != name.rend(); ++it)
    if (IsDelimiter(*it)) return *it;
  return defaultChar;
}

std::string FileClass::IncludeTrailingDelimiter(std::string_view name,
                                                std::optional<char> delimiter) {
  std::string result = TrimCopy(name);
  if (result.empty()) return result;
  char d = delimiter.value_or('\0');
  if (d == '\0') d = PathDelimiterOf(result, '\0');
  if (d != '\0' && result.back() != d) result += d;
  return result;
}

// Only a dot after the last delimiter or colon starts an extension: "C:\old.raw\case" stops at the
// backslash and gives 22. Several codes share an extension and the lowest wins, so "case.raw"
// gives 2.
int FileClass::FileTypeFromExtension(std::string_view fileName) {
  std::string_view ext;
  for (std::size_t i = fileName.size(); i-- > 0;) {
    const char c = fileName[i];
    if (IsDelimiter(c) || c == ':') break;
    if (c == '.') {
      ext = fileName.substr(i);
      break;
    }
  }
  const std::string wanted = UpperTrim(ext);
  if (!wanted.empty()) {
    for (int code = 0; code < KyFileTypeCount; ++code)
      if (UpperTrim(KyFileTypeRec(code)->Extension) == wanted) return code;
  }
  return KyFileTypeMisc;
}

bool FileClass::CanWriteFile(const std::string& fileName, bool showMessage) {
  struct stat info {};
  // Any failure of stat counts as writable, not only a missing file.
  if (::stat(fileName.c_str(), &info) != 0) return true;
  // Read-only: nobody may write it.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0) return true;
  if (showMessage)
    KyShowMessage(UTF8ToWide("Cannot save to file " + TrimCopy(fileName) +
                             " -- File is marked in Windows as Read-Only"),
                  false);
  return false;
}

std::string FileClass::GetTempFolder() {
  std::error_code ec;
  std::string path = std::filesystem::temp_directory_path(ec).string();
  if (ec || path.empty()) path = "/tmp";
  if (!IsDelimiter(path.back())) path += '/';
  return path;
}

}  // namespace ky
