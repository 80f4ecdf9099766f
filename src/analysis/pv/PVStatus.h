// The status codes of a PV curve run: one message and one error flag per code. Code 40
// ("Successful.") is the only status under which the run goes on.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

inline constexpr int KyPVStatusCount = 62;

inline constexpr std::uint8_t KyPVNoCase = 1;
inline constexpr std::uint8_t KyPVBaseNotSolved = 3;
inline constexpr std::uint8_t KyPVNoseReached = 5;
inline constexpr std::uint8_t KyPVBaseNotTraced = 7;
inline constexpr std::uint8_t KyPVMaxShiftReached = 10;
inline constexpr std::uint8_t KyPVSourceMaxed = 11;
inline constexpr std::uint8_t KyPVSinkMaxed = 12;
inline constexpr std::uint8_t KyPVAborted = 36;
inline constexpr std::uint8_t KyPVSuccess = 40;
inline constexpr std::uint8_t KyPVNoMoreLimitingCases = 43;
inline constexpr std::uint8_t KyPVMinimumStep = 44;
inline constexpr std::uint8_t KyPVReferenceNotRestored = 45;
inline constexpr std::uint8_t KyPVNilReference = 46;
inline constexpr std::uint8_t KyPVLastSolvedNotRestored = 47;
inline constexpr std::uint8_t KyPVBaseCritical = 49;
inline constexpr std::uint8_t KyPVBaseTransferUnsolvable = 50;
inline constexpr std::uint8_t KyPVSlackInBoth = 54;
inline constexpr std::uint8_t KyPVBaseNotSolvedPVOptions = 55;
inline constexpr std::uint8_t KyPVBaseTransferFailedIterating = 56;
inline constexpr std::uint8_t KyPVNoSystemSlack = 57;
inline constexpr std::uint8_t KyPVDCMode = 58;
inline constexpr std::uint8_t KyPVMissingPostCtgFile = 59;
inline constexpr std::uint8_t KyPVBadResultsFolder = 60;
inline constexpr std::uint8_t KyPVBaseNotSolvedIslandAGC = 61;

struct TPVCStatusRecord {
  const char* Message;
  bool Error;
};

// The record of a code; code 0 ("No message") for a code outside 0-61.
const TPVCStatusRecord& PVCStatusRecord(int code);
std::string PVCStatusText(int code);
bool PVCStatusIsError(int code);

}  // namespace ky
