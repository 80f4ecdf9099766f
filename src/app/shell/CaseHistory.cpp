/*
 * Keeps the list of recently used case files and rotates the numbered archives of a case file. The
 * list runs from newest to oldest and never stays longer than its limit: Add puts a name at the
 * front, and Load and Save carry the list and its limit through the registry. Archiving shares no
 * state with the list; it works on the folder alone, making room first, then moving older archives
 * up a number and last turning the case file into number 1.
 */
#include "app/shell/CaseHistory.h"

#include <algorithm>
#include <filesystem>

#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kCaseHistoryUnit = "KyMain";

std::string HistoryKey() { return TKyRegistry::JoinKey(KyRegistryRootKey, "History"); }

// Without a log from the caller the line goes to the program's own message log, so it is not lost.
void Log(IKyLogSink* log, const std::u16string& text) {
  if (log) log->AddLine(text, true);
  else AddMessageToLog(text, true);
}

std::u16string LogText(std::string_view key) { return GetLogText(kCaseHistoryUnit, key); }

}  // namespace

void TKyCaseHistory::SetMaxFiles(int count) {
  // A limit of 0 or less becomes 1, and one above Capacity becomes Capacity. Lowering it cuts the
  // tail, which holds the oldest names.
  maxFiles_ = std::clamp(count, 1, Capacity);
  if (static_cast<int>(entries_.size()) > maxFiles_) entries_.resize(static_cast<std::size_t>(maxFiles_));
}

void TKyCaseHistory::Add(const std::string& given, std::uint8_t kind) {
  // The name as the user reads it: "training/../case.raw" is "case.raw" beside "training".
  const std::string fileName = given.empty() ? given : std::filesystem::path(given).lexically_normal().string();
  // Names that differ only in ASCII letter case are one file, and the newest spelling is the one
  // kept.
  auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                            [&](const TEntry& e) { return AsciiSameText(e.FileName, fileName); });
  // The search runs backwards, and base() of a reverse iterator points one element past it, hence
  // the step first: for b in a, b, c, next gives a and its base is b.
  if (found != entries_.rend()) entries_.erase(std::next(found).base());
  // Kinds of the standard native form are stored as 0, the value Load also gives an entry that has
  // no kind in the registry.
  entries_.insert(entries_.begin(), TEntry{fileName, NativeCaseFormOfFileType(kind) == TNativeCaseForm::Standard ? std::uint8_t{0} : kind});
  if (static_cast<int>(entries_.size()) > maxFiles_) entries_.resize(static_cast<std::size_t>(maxFiles_));
}

void TKyCaseHistory::Load(const TKyRegistry& registry) {
  const std::string key = HistoryKey();
  entries_.clear();
  // Without a stored limit the current one stays. The list is already empty here, so the new limit
  // cuts nothing.
  if (const std::optional<std::int32_t> cap = registry.TryReadInteger(key, "MAXHISTORYFILES")) SetMaxFiles(*cap);
  // The stored count is bounded before it drives the loop: a negative one reads nothing, and a
  // huge one stops at Capacity.
  const int count = std::clamp(registry.ReadInteger(key, "HISTORYFILES", 0), 0, Capacity);
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    TEntry entry;
    entry.FileName = registry.ReadString(key, "HF" + n, "");
    entry.Kind = static_cast<std::uint8_t>(registry.ReadInteger(key, "HCT" + n, 0));
    // Appended as stored, newest first; going through Add would put each at the front and reverse
    // the order.
    entries_.push_back(std::move(entry));
  }
  if (static_cast<int>(entries_.size()) > maxFiles_) entries_.resize(static_cast<std::size_t>(maxFiles_));
}

void TKyCaseHistory::Save(TKyRegistry& registry) const {
  const std::string key = HistoryKey();
  registry.BeginUpdate();
  registry.WriteInteger(key, "MAXHISTORYFILES", maxFiles_);
  // Names left in the registry by a longer list are not removed, but Load reads only up to this
  // count: after 2 is written, an old HF3 is ignored.
  registry.WriteInteger(key, "HISTORYFILES", static_cast<std::int32_t>(entries_.size()));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    registry.WriteString(key, "HF" + n, entries_[i].FileName);
    registry.WriteInteger(key, "HCT" + n, entries_[i].Kind);
  }
  registry.EndUpdate();
}

// With "case.kyb" and the delimiter "_" the newest archive is "case.KYB_1". The case file is
// renamed, not copied, so after success nothing is left under its own name.
bool ArchiveCaseFile(const std::string& caseFile, const std::string& delimiter, int maxFiles, IKyLogSink* log) {
  namespace fs = std::filesystem;
  const fs::path casePath(caseFile);
  // A bare file name has an empty parent path, which could not be listed; "." stands for the
  // current folder.
  const fs::path folder = casePath.has_parent_path() ? casePath.parent_path() : fs::path(".");
  const std::string prefix = casePath.stem().string() + ".KYB" + delimiter;
  const int keep = std::max(maxFiles, 1);
  Log(log, LogText("KYS_Log_BeginningKYBFileArchivingFor") + UTF8ToWide(caseFile));
  bool ok = true;

  // The archives present, sorted by their numbers (texts padded on the left to one width).
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives an empty walk instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > prefix.size() && AsciiSameText(name.substr(0, prefix.size()), prefix) &&
        entry.is_regular_file(ec))
      names.push_back(name);
  }
  std::size_t width = 1;
  for (const std::string& name : names) width = std::max(width, name.size() - prefix.size());
  auto padded = [&](const std::string& name) {
    const std::string number = name.substr(prefix.size());
    // Padding makes text order follow number order: at width 2, " 2" sorts before "10", while
    // unpadded "10" would come before "2".
    return AsciiUpperText(prefix) + std::string(width - number.size(), ' ') + AsciiUpperText(number);
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return padded(a) < padded(b); });

  // Room for the case file: the highest numbers go while the archive is full.
  while (!names.empty() && static_cast<int>(names.size()) >= keep) {
    // The archive about to be made counts too: with 3 to keep and 1 to 3 present, number 3 goes
    // and two remain beside the new one.
    const fs::path victim = folder / names.back();
    if (fs::remove(victim, ec)) {
      Log(log, LogText("KYS_Log_MaxNumberOfFilesArchived:1") + UTF8ToWide(names.back()) +
                   LogText("KYS_Log_MaxNumberOfFilesArchived:2"));
    } else {
      Log(log, LogText("KYS_Log_ArchiveFailedDeleteOutOfDated"));
      ok = false;
    }
    // Dropped from the list even when the removal failed, or the loop would never end.
    names.pop_back();
  }
  auto renameFailed = [&](const std::string& from, const std::string& to) {
    Log(log, LogText("KYS_Log_ArchivingFailedFailedRename:1") + UTF8ToWide(from) +
                 LogText("KYS_Log_ArchivingFailedFailedRename:2") + UTF8ToWide(to));
    ok = false;
  };
  // Goes from the highest down: with 1 and 2 present, 2 becomes 3 before 1 becomes 2, so number 2
  // is free when it is needed.
  for (std::size_t p = names.size(); p-- > 0;) {
    const std::string target = prefix + std::to_string(p + 2);
    // A gap absorbs the shift: with 1 and 3 present, 3 stays where it is and only 1 moves, to 2.
    if (names[p] == target) continue;
    fs::rename(folder / names[p], folder / target, ec);
    if (ec) {
      renameFailed(names[p], target);
      break;
    }
  }
  const std::string first = prefix + "1";
  // A missing case file, or a folder of that name, is reported as a failed rename.
  if (!fs::is_regular_file(casePath, ec)) {
    renameFailed(casePath.filename().string(), first);
  } else {
    fs::rename(casePath, folder / first, ec);
    if (ec) renameFailed(casePath.filename().string(), first);
  }
  if (ok) Log(log, LogText("KYS_Log_ArchivingFinished"));
  return ok;
}

}  // namespace ky
