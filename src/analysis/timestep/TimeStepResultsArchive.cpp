// The results archive of a time-step run (see TimeStepResultsArchive.h).
#include "analysis/timestep/TimeStepResultsArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "foundation/ArchiveLibraries.h"

#include <array>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "analysis/timestep/TSBFile.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/KyRegistry.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/SystemHelpers.h"
#include "ui/LogSink.h"

namespace ky {

namespace fs = std::filesystem;

// Looks in the user's registry first, then in the system-wide file, then in the defaults file in
// the program folder; the first value found wins. An empty value counts as not set, so it does not
// hide one from a later place. Writing and reading archives both take the password from here, so
// an archive opens only where the same value is found.
std::optional<std::string> ResultsArchivePassword() {
  const std::string key = std::string(KyRegistryRootKey) + "TimeDomainOPF";
  const char* const name = "ResultsArchivePassword";
  if (std::optional<std::string> own = KyRegistry().TryReadString(key, name); own && !own->empty()) return own;
  for (const std::string& file :
       {TKyRegistry::SystemFilePath(), (fs::path(ProgramFolder()) / "Korvanto.defaults.conf").string()}) {
    TKyRegistry store(file);
    // A store that is missing or cannot be loaded is passed over, not reported.
    if (!store.Load().Ok) continue;
    if (std::optional<std::string> value = store.TryReadString(key, name); value && !value->empty()) return value;
  }
  return std::nullopt;
}

namespace {

constexpr const char* kTimeStepResultsArchiveSection = "TimeDomainOPF";
// A results .tsb of a long run with every result stored stays far below this; a TSA file
// is a few hundred bytes.
constexpr zip_uint64_t kMostTSBBytes = zip_uint64_t{1} << 31;
// Both limits, 2147483648 bytes for the .tsb and 1048576 for the .tsa, are tested by CheckMembers
// against the size the archive declares. ExtractMember then holds the unpacked data to that
// declared size, so together they bound what is written to disk.
constexpr zip_uint64_t kMostTSABytes = zip_uint64_t{1} << 20;

void TimeStepResultsArchiveLog(const std::u16string& text) { AddMessageToLog(text, false); }
void TimeStepResultsArchiveLog(const std::string& text) { TimeStepResultsArchiveLog(UTF8ToWide(text)); }

// A folder of our own under the system's temporary folder, removed with everything in it
// when the object goes.
class TPrivateFolder {
 public:
  // On failure path_ stays empty, which Made reports, so a user of the object must ask Made before
  // File.
  TPrivateFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "korvanto-results-XXXXXX").string();
    if (ec) pattern = "/tmp/korvanto-results-XXXXXX";
    // mkdtemp replaces the six X characters in the string itself and creates the folder with
    // access for the owner only.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  // The error code form is used so that a failed removal cannot throw out of a destructor.
  ~TPrivateFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;
  bool Made() const { return !path_.empty(); }
  std::string File(const std::string& name) const { return (fs::path(path_) / name).string(); }

 private:
  std::string path_;
};

// Discards instead of closing: an archive opened for reading has nothing to write back, and
// discarding cannot fail.
struct TArchiveCloser {
  void operator()(zip_t* archive) const { zipapi::zip_discard(archive); }
};
using TArchive = std::unique_ptr<zip_t, TArchiveCloser>;

std::string LowerExtension(const std::string& name) { return AsciiLowerText(fs::path(name).extension().string()); }

// A bare member name: no folder part, no drive, no control characters, not "." or "..".
bool IsBareMemberName(const std::string& name) {
  // The backslash and the colon are refused too, because they part folders and drives on other
  // systems. The cast to unsigned keeps UTF-8 bytes above 127 from counting as negative and so as
  // control characters.
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

// The desktop's trash (the freedesktop.org layout under the user's data folder): the file is
// copied there with its information record. False when there is no trash to copy to.
bool CopyToTrash(const std::string& file) {
  const std::string data = UserDataFolder();
  if (data.empty()) return false;
  const fs::path trash = fs::path(data) / "Trash";
  std::error_code ec;
  fs::create_directories(trash / "files", ec);
  fs::create_directories(trash / "info", ec);
  if (ec) return false;
  // The record must hold the full path, or the desktop could not put the file back where it was.
  const fs::path source = fs::absolute(file, ec);
  const std::string stem = source.filename().string();
  // A name already taken gets a number from 2 on: "run.zip", then "run.zip.2", "run.zip.3". The
  // search gives up after 9999.
  for (int n = 1; n < 10000; ++n) {
    const std::string name = n == 1 ? stem : stem + "." + std::to_string(n);
    const fs::path info = trash / "info" / (name + ".trashinfo");
    // The information record is made exclusively: it reserves the name.
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a taken name is worth another try; other errors, such as a folder that cannot be
    // written, would come back for each number.
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    std::string path;
    // The path is percent-encoded byte by byte, with slashes kept: a blank becomes %20, and a
    // letter of two UTF-8 bytes becomes two such groups. The buffer holds the three characters and
    // the closing null.
    for (const unsigned char c : source.string()) {
      if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') path += static_cast<char>(c);
      else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        path += hex;
      }
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string record = "[Trash Info]\nPath=" + path + "\nDeletionDate=" + when + "\n";
    // A short write counts as a failure, since a cut-off record would be useless.
    const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    ::close(fd);
    // The copy refuses to overwrite, so a file left in the trash without a record is not lost.
    if (written && fs::copy_file(source, trash / "files" / name, fs::copy_options::none, ec)) return true;
    // Takes the record back, so that the trash does not list a file it does not hold.
    fs::remove(info, ec);
    return false;
  }
  return false;
}

constexpr const char* kNoArchivePassword =
    "No password for results archives is set (the setting ResultsArchivePassword).";

// Packs the two files into the archive file Archive under their own (bare) names.
bool PackMembers(const std::string& archive, const std::string& tsb, const std::string& tsa, std::string& errorText) {
  // The password is fetched before the archive is opened, so a missing one leaves no file behind.
  const std::optional<std::string> password = ResultsArchivePassword();
  if (!password) {
    errorText = kNoArchivePassword;
    return false;
  }
  int error = 0;
  zip_t* z = zipapi::zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) {
    errorText = "The archive " + archive + " cannot be made.";
    return false;
  }
  for (const std::string& file : {tsb, tsa}) {
    // The length of -1 means up to the end of the file. libzip reads the source only in zip_close,
    // so both files must stay in place until then.
    zip_source_t* source = zipapi::zip_source_file(z, file.c_str(), 0, -1);
    // Only the file name is stored, without its folder, as IsBareMemberName demands when the
    // archive is read.
    const std::string name = fs::path(file).filename().string();
    const zip_int64_t index = source ? zipapi::zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // zip_file_add takes over the source only when it succeeds; after a failure it still has to
      // be freed here.
      if (source) zipapi::zip_source_free(source);
      errorText = std::string("The archive member ") + name + " cannot be added: " + zipapi::zip_strerror(z);
      zipapi::zip_discard(z);
      return false;
    }
    if (zipapi::zip_file_set_encryption(z, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password->c_str()) < 0) {
      errorText = std::string("The archive member ") + name + " cannot be encrypted: " + zipapi::zip_strerror(z);
      zipapi::zip_discard(z);
      return false;
    }
  }
  // The packing and encrypting happen in this call, so errors in reading the sources or writing
  // the archive show up here. A failed close leaves the handle open, hence the discard.
  if (zipapi::zip_close(z) != 0) {
    errorText = std::string("The archive ") + archive + " cannot be written: " + zipapi::zip_strerror(z);
    zipapi::zip_discard(z);
    return false;
  }
  return true;
}

// One checked member of an archive.
struct TMember {
  zip_uint64_t Index = 0;
  zip_uint64_t Size = 0;
  // Zero means that the archive records no time; ExtractMember then leaves the file's time alone.
  std::time_t Time = 0;
  // Set once the member has been accepted, so that a second member with the same extension is
  // refused.
  bool Found = false;
};

// The two members when the archive is as it must be; else false with the reason.
bool CheckMembers(zip_t* z, TMember& tsb, TMember& tsa, std::string& errorText) {
  // Exactly two members are demanded, and the loop refuses a repeated extension, so when it ends
  // both tsb and tsa have been filled.
  const zip_int64_t count = zipapi::zip_get_num_entries(z, 0);
  if (count != 2) {
    errorText = "The archive holds " + std::to_string(count) + " members; a results archive holds one .tsb and one .tsa.";
    return false;
  }
  for (zip_uint64_t i = 0; i < 2; ++i) {
    zip_stat_t st;
    zipapi::zip_stat_init(&st);
    const char* raw = zipapi::zip_get_name(z, i, ZIP_FL_ENC_GUESS);
    // The size must be known, because the limits and the later extraction are checked against it.
    if (!raw || zipapi::zip_stat_index(z, i, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
      errorText = "An archive member cannot be read.";
      return false;
    }
    const std::string name = raw;
    if (!IsBareMemberName(name)) {
      errorText = "The archive member \"" + name + "\" has a folder part or is no plain file name.";
      return false;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zipapi::zip_file_get_external_attributes(z, i, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
      // For members made on Unix the upper 16 bits of the attributes hold the file mode. A type of
      // 0 means that the packing program recorded none and is accepted; links, folders and devices
      // are refused.
      const zip_uint32_t type = (attributes >> 16) & S_IFMT;
      if (type != 0 && type != S_IFREG) {
        errorText = "The archive member \"" + name + "\" is a link or no regular file.";
        return false;
      }
    }
    const std::string extension = LowerExtension(name);
    // The extension is compared in lower case, so "RUN.TSB" is accepted as the .tsb.
    TMember* member = extension == ".tsb" ? &tsb : extension == ".tsa" ? &tsa : nullptr;
    if (!member || member->Found) {
      errorText = "The archive member \"" + name + "\" is not the one .tsb or the one .tsa of a results archive.";
      return false;
    }
    if (st.size > (member == &tsb ? kMostTSBBytes : kMostTSABytes)) {
      errorText = "The archive member \"" + name + "\" is too large.";
      return false;
    }
    member->Index = i;
    member->Size = st.size;
    member->Time = (st.valid & ZIP_STAT_MTIME) != 0 ? st.mtime : 0;
    member->Found = true;
  }
  return true;
}

// Extracts a checked member to the new file Target (never following a link, never
// overwriting) and gives it the member's modification time.
bool ExtractMember(zip_t* z, const TMember& m, const std::string& password, const std::string& target,
                   std::string& errorText) {
  zip_file_t* in = zipapi::zip_fopen_index_encrypted(z, m.Index, 0, password.c_str());
  if (!in) {
    errorText = std::string("An archive member cannot be opened: ") + zipapi::zip_strerror(z);
    return false;
  }
  // O_EXCL makes the open fail if the target exists. A target that cannot be opened skips the loop
  // but still passes through the closing steps below.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  std::array<char, 65536> buffer{};
  zip_uint64_t total = 0;
  while (ok) {
    const zip_int64_t n = zipapi::zip_fread(in, buffer.data(), buffer.size());
    if (n < 0) ok = false;
    if (n <= 0) break;
    total += static_cast<zip_uint64_t>(n);
    // Stops as soon as more data comes out than the member declared, before the excess is written.
    // With 100 bytes declared and 60 written, a further block of 50 makes 110 and ends the
    // extraction.
    ok = total <= m.Size && ::write(fd, buffer.data(), static_cast<std::size_t>(n)) == n;
  }
  // zip_fclose stands first so that the handle is closed even when ok is already false. The total
  // must match exactly, so a member that ends early fails too.
  ok = zipapi::zip_fclose(in) == 0 && ok && total == m.Size;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  // The time is set after the last write and the close, since writing would change it again.
  // ReadPair compares the .tsb with the stamp kept in the .tsa, and without the original time an
  // intact file would be reported as not matching.
  if (ok && m.Time != 0) {
    const struct timespec times[2] = {{m.Time, 0}, {m.Time, 0}};
    ok = ::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
  }
  if (!ok) errorText = "An archive member cannot be extracted (a wrong password or a damaged archive).";
  return ok;
}

// Reads the pair Name.tsb and Name.tsa that exist.
bool ReadPair(TPowerSystem& ps, const std::string& name, TKyNimAdministratorFields& fields, std::string& errorText) {
  const std::string tsb = ResultsFileName(name, ".tsb");
  const std::string tsa = ResultsFileName(name, ".tsa");
  if (!ReadTSBFile(ps, tsb, false, TKyTSBOrigin::Chosen, errorText)) return false;
  TKyTSAInfo info;
  if (!ReadTSAFile(tsa, info, errorText)) return false;
  // A stamp that does not match does not make the read fail; it only changes the Validate text
  // that the caller shows.
  fields = NimAdministratorFields(info, TSBFileStampMatches(tsa, info.TSBFileAge, info.TSBFileSize));
  return true;
}

}  // namespace

// The stamp is in the packed DOS form: the upper half holds the date, the lower half the time in
// steps of two seconds. A year field of 44 means 2024. A time half of 27589 splits into 13, 30 and
// 5, that is 13:30:10 or 48610 seconds. An impossible day or month gives an empty text.
std::string TSBStampText(std::int32_t stamp) {
  // Years from 2044 on set the top bit and make the signed stamp negative; shifting it as unsigned
  // keeps the year right.
  const auto bits = static_cast<std::uint32_t>(stamp);
  const std::uint32_t date = bits >> 16, time = bits & 0xFFFF;
  const std::optional<TDateTime> day =
      TryEncodeDate(static_cast<int>(1980 + (date >> 9)), static_cast<int>((date >> 5) & 0x0F), static_cast<int>(date & 0x1F));
  if (!day) return std::string();
  const double seconds = (time >> 11) * 3600.0 + ((time >> 5) & 0x3F) * 60.0 + (time & 0x1F) * 2.0;
  const TDateTime when = *day + seconds / 86400.0;
  return ShortDateText(when) + " " + LongTimeText(when);
}

TKyNimAdministratorFields NimAdministratorFields(const TKyTSAInfo& info, bool matches) {
  TKyNimAdministratorFields f;
  f.Validate = matches ? "Valid: Date = " + TSBStampText(info.TSBFileAge) + ", Size = " + std::to_string(info.TSBFileSize)
                       : "Invalid TSB File. Date or Size does not match with records";
  f.UserName = info.UserName;
  f.TypeOfTest = info.ActualTest ? "ACTUAL TEST" : "Practice Test";
  f.Paused = info.WasPaused ? "YES" : "NO";
  for (const std::int32_t scale : info.TimeScales)
    f.TimeStep += (f.TimeStep.empty() ? "" : ":") + std::to_string(scale);
  return f;
}

bool WriteResultsArchive(TPowerSystem& ps, const std::string& name, const TKyTSAInfo& info, std::string& errorText) {
  // Logs the general failure only; errorText has to be set by the step that failed.
  auto failed = [&] {
    TimeStepResultsArchiveLog("The compressed results file could not be created");
    return false;
  };
  // Lives to the end of the function, so the working copies and the packed file go on each way
  // out, success or failure.
  const TPrivateFolder work;
  if (!work.Made()) {
    errorText = "No private working folder can be made for the archive.";
    return failed();
  }
  // The members are named after the archive; the working copies live in the private folder.
  const std::string base = fs::path(name).stem().string();
  // The packed file is finished here before the file called name is touched, so a failure in
  // writing the results or packing them leaves an existing archive as it was.
  const std::string copy = work.File(base);
  const std::string packed = work.File(base + ".zip");
  if (!WriteResultsFiles(ps, copy, info, errorText) ||
      !PackMembers(packed, ResultsFileName(copy, ".tsb"), ResultsFileName(copy, ".tsa"), errorText))
    return failed();
  std::error_code ec;
  // A replaced archive is first copied to the trash. That is a convenience only: without a trash
  // the failure is logged and the new archive is still written.
  if (fs::exists(name, ec) && !CopyToTrash(name))
    TimeStepResultsArchiveLog("The archive " + name + " that is replaced could not be put into the trash.");
  const bool written = WriteFileSafelyByName(
      name,
      [&](const std::string& temporary, std::string& error) {
        std::error_code copyError;
        // The finished archive is copied to the temporary name supplied by WriteFileSafelyByName,
        // whether or not a file of that name is there already.
        fs::copy_file(packed, temporary, fs::copy_options::overwrite_existing, copyError);
        if (copyError) error = "The archive cannot be written: " + copyError.message();
        return !copyError;
      },
      errorText);
  if (!written) return failed();
  TimeStepResultsArchiveLog("The compressed results file was successfully created");
  return true;
}

bool ReadResultsFiles(TPowerSystem& ps, const std::string& name, TKyNimAdministratorFields& fields,
                      std::string& errorText) {
  // Cleared first, so that a failed read does not leave the fields of an earlier run on show.
  fields = {};
  std::error_code ec;
  // Both files are needed: one without the other is treated like none, and the case is not
  // touched.
  if (!fs::is_regular_file(ResultsFileName(name, ".tsb"), ec) || !fs::is_regular_file(ResultsFileName(name, ".tsa"), ec)) {
    TimeStepResultsArchiveLog("The results files could not be found.");
    errorText = "The results files " + ResultsFileName(name, ".tsb") + " and .tsa could not be found.";
    return false;
  }
  TimeStepResultsArchiveLog("The results files were found.");
  return ReadPair(ps, name, fields, errorText);
}

bool ReadResultsArchive(TPowerSystem& ps, const std::string& archive, TKyNimAdministratorFields& fields,
                        std::string& errorText) {
  fields = {};
  // Captures errorText by reference and logs what it holds at the call, so the reason must be set
  // before refused is called.
  auto refused = [&] {
    TimeStepResultsArchiveLog(GetLogText(kTimeStepResultsArchiveSection, "KYS_Log_CompressedResultsFileCouldNotBeExtracted") + u" " + UTF8ToWide(errorText));
    return false;
  };
  int error = 0;
  // ZIP_CHECKCONS makes libzip compare the archive's directory with the member headers and refuse
  // one where they disagree.
  TArchive z(zipapi::zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!z) {
    errorText = "The file " + archive + " is no readable ZIP archive.";
    return refused();
  }
  TMember tsb, tsa;
  // The checks need no password, as names, sizes and attributes are readable without one, so a
  // wrong kind of archive is refused before anything is unpacked.
  if (!CheckMembers(z.get(), tsb, tsa, errorText)) return refused();
  const std::optional<std::string> password = ResultsArchivePassword();
  if (!password) {
    errorText = kNoArchivePassword;
    return refused();
  }
  const TPrivateFolder work;
  if (!work.Made()) {
    errorText = "No private folder can be made to extract the archive.";
    return refused();
  }
  // The members get fixed names here whatever they are called in the archive, because ReadPair
  // derives both file names from one base.
  const std::string base = work.File("results");
  if (!ExtractMember(z.get(), tsb, *password, base + ".tsb", errorText) ||
      !ExtractMember(z.get(), tsa, *password, base + ".tsa", errorText))
    return refused();
  TimeStepResultsArchiveLog(GetLogText(kTimeStepResultsArchiveSection, "KYS_Log_CompressedResultsFileSuccessfullyExtracted"));
  // The pair is read while work still exists; the folder and the extracted files are removed only
  // after ReadPair has returned.
  return ReadPair(ps, base, fields, errorText);
}

}  // namespace ky
