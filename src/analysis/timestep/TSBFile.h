// The time simulation binary file (.tsb): the case's time points with their input data and
// results, the options and run state of the time point list, the tie elements of flow
// matching, the custom result definitions, then a trailer with the flow-matching controls,
// the schedules and the schedule subscriptions. All numbers little-endian; texts are a
// 16-bit byte count and the bytes. Versions 0 to 11 are read; 11, 10, 8, 7 and 4 written.
//
// A file is read whole into memory and checked completely before anything of the case
// changes: a refused file (a newer version, a damaged or short record, counts beyond the
// bytes left, wrong markers) leaves the present time data as it was.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TKyOPFTimePointList;
class TKyStream;
class TPowerSystem;

inline constexpr int KyTSBCurrentVersion = 11;
inline constexpr std::int32_t KyTSBMarkerA = 0x1E9A9F73;
inline constexpr std::int32_t KyTSBMarkerB = 0x7513D707;
// The bits of the list section's flag byte.
inline constexpr std::uint8_t KyTSBFlagControls = 0x01;      // the trailer holds flow-matching controls
inline constexpr std::uint8_t KyTSBFlagNoBinding = 0x02;     // binding constraints are not saved
inline constexpr std::uint8_t KyTSBFlagIntermediate = 0x04;  // an intermediate point count follows
inline constexpr std::uint8_t KyTSBFlagWholeTime = 0x08;     // point times hold their hours
// The bytes of an option tag's value by the file's own value table (the tag's thousands say
// its type): 0 for a tag without a value, -1 for a text (a 16-bit byte count and the bytes).
constexpr int KyTSBOptionValueBytes(std::int32_t tag) {
  if (tag < 1000 || tag >= 8000) return 0;
  switch (tag / 1000) {
    case 1:
    case 3: return 4;
    case 2: return 2;
    case 4:
    case 5: return 1;
    case 6: return 8;
    default: return -1;
  }
}
// The initial size and growth step of the file's memory buffer.
inline constexpr std::int64_t KyTSBBufferStep = 250000;

// Where a file to read comes from. A file the user chose (a command, a script) is trusted;
// the case's default time data loaded with the case is not: its point scripts run only
// after a confirmation, and it never leaves the list in a running state.
enum class TKyTSBOrigin : std::uint8_t { Chosen, CaseDefault };

// The list section for version V (the file name goes into the log lines). Bound tells
// whether a time-step window is bound to the list (its page indexes and refresh option are
// written then).
void WriteListToStream(TKyOPFTimePointList& list, TKyStream& stream, int version,
                       const std::string& fileName, bool bound = false);
// The whole file (list section and trailer) into the stream.
void WriteTSBStream(TPowerSystem& ps, TKyStream& stream, int version, const std::string& fileName);

// Writes the case's time data to the file (made when the case has none); false with the
// reason when the file cannot be written. Modified is cleared and SaveFilterIndex set.
bool WriteTSBFile(TPowerSystem& ps, const std::string& fileName, int version, std::string& errorText);

// Reads the file into the case's time data: with Merge the points of the file are matched
// to present points by time (within 1e-7 day) and the others added; without, the present
// time data goes first. False with the reason (nothing changed) when the file is missing
// or refused.
bool ReadTSBFile(TPowerSystem& ps, const std::string& fileName, bool merge, TKyTSBOrigin origin,
                 std::string& errorText);
// Checks the file as a whole without a case to read it into (the time data a project brings,
// before the project's case replaces the open one): false with the file's name and the
// reason when it would be refused, a subscription to a schedule it does not hold among them.
bool CheckTSBFile(const std::string& fileName, std::string& errorText);
// The same from bytes in memory (Name for the log lines and the confirmation).
bool ReadTSBBytes(TPowerSystem& ps, TKyStream& stream, const std::string& name, bool merge,
                  TKyTSBOrigin origin, std::string& errorText);

// The script command's save: version 11, no dialog.
bool ScriptSaveTSB(const std::string& fileName, TPowerSystem& ps, std::string& errorText);

// The custom result file (.tsc): the custom results section alone. Writing keeps the present
// file until the new one is complete. Reading checks the whole file before the definition is
// replaced (objects the case does not hold are dropped), then clears the stored custom
// results of every kind in every point. False with the reason, nothing changed.
bool WriteCustomResultsFile(const TKyOPFTimePointList& list, const std::string& fileName, std::string& errorText);
bool ReadCustomResultsFile(TPowerSystem& ps, const std::string& fileName, std::string& errorText);

// A contour file name pattern from a file: a bare file name (no folder, no drive, not "."
// or ".."). False for anything else.
bool IsBareFileName(const std::string& text);

}  // namespace ky
