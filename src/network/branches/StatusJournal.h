// The last status changes of AC branches made on this thread by the writers that note them
// here (a status change through the network matrices, a snapshot's restore), in order: each
// branch with its list number when it changed.
//
// Every status change anywhere, noted here or not, moves the process's ends stamp on
// (TKyBranchDataObject::EndsStamp), as does every change of a terminal. A reader that finds
// the stamp moved on by exactly as many steps as this journal counts entries since a point
// of its own knows every status change since that point, and that no terminal changed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ky {

class TTRLine;

struct TStatusJournalEntry {
  const TTRLine* Branch = nullptr;
  std::int32_t ListNumber = 0;
};

// How many of the last entries the journal holds.
inline constexpr std::size_t kStatusJournalSize = 64;

// Notes that the branch's status has just changed (call only when it did).
void JournalStatusChange(const TTRLine& branch);
// How many changes this thread's journal has noted.
std::uint64_t StatusJournalCount();
// The change numbered serial (from 0): held while StatusJournalCount() - serial is at most
// kStatusJournalSize.
const TStatusJournalEntry& StatusJournalEntry(std::uint64_t serial);

}  // namespace ky
