// The program's list of recently used case files (newest first, at most 50, capped by the
// option MAXHISTORYFILES) and its place in the settings store ("History": HISTORYFILES,
// then HF1, HCT1 ... without padding), and the numbered archive of earlier native case files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyRegistry;

class TKyCaseHistory {
 public:
  static constexpr int Capacity = 50;

  struct TEntry {
    std::string FileName;
    std::uint8_t Kind = 0;
  };

  // The cap of the entries in use (1 to 50; 10 at start).
  int MaxFiles() const { return maxFiles_; }
  void SetMaxFiles(int count);
  const std::vector<TEntry>& Entries() const { return entries_; }

  // Puts the file at the head, its name without "." or ".." steps: one already listed
  // (without regard to letter case) moves there, a new one drops the oldest when the list is
  // full. The native case saved in a given version or with options is kept as the plain
  // native case (0).
  void Add(const std::string& fileName, std::uint8_t kind);

  // The list from (to) the store's "History" key below the program's root (with the cap
  // when the store holds one).
  void Load(const TKyRegistry& registry);
  void Save(TKyRegistry& registry) const;

 private:
  int maxFiles_ = 10;
  std::vector<TEntry> entries_;
};

// Keeps the earlier versions of a native case file as numbered archives beside it: the
// archives of "case.kyb" are "case.KYB" + delimiter + number, 1 the newest. The archives
// move one number up (the highest beyond `maxFiles` are deleted, at least one is kept) and
// the case file itself becomes number 1. Each step is logged; false when a step failed.
// Callers run it only after the new case was written beside the old one.
bool ArchiveCaseFile(const std::string& caseFile, const std::string& delimiter, int maxFiles, IKyLogSink* log);

}  // namespace ky
