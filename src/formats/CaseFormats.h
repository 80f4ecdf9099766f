// The foreign case formats as the open and save dispatchers (files/CaseFileDispatch.h) see
// them: each format's registration adds its file types there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky {

class IKyLogSink;
class TBus;
class TGen;
class TKyStream;

// Registers the readers and writers of every foreign case format built so far (the IEEE
// Common Format and the program's own text case, types 9 and 11; the RAW files), once at
// start-up; later calls do nothing.
void RegisterForeignCaseFormats();

// The rest of the stream as text, for the readers that open a case from memory; false with
// the reason when it cannot be read.
bool ReadRestOfStream(TKyStream& stream, std::string& text, std::string& errorText);

// One line to the reader's log, else to the installed log.
void LogFormatLine(IKyLogSink* log, std::string_view text);

// The values a read gives the case otherwise than its file writes them, by a rule of the
// case model or of the format (a series resistance below the least a branch holds, a bus
// without a base kV, the voltage of a disconnected bus ...): each kind is said in one
// counted line when the read ends, with the first few records ("line 12"), never a line a
// record. The kinds every reader shares are below; docs/design/formats.md lists them.
class TReadValueNotes {
 public:
  // Counts a record under the kind (the text after the count: "branch records give a
  // series resistance below 1e-7 pu ...") with its subject.
  void Note(std::u16string_view kind, std::string subject);
  // A branch record's series resistance R (per unit): below KyBranchMinR in magnitude the
  // branch holds KyBranchMinR.
  void NoteBranchResistance(double r, std::string subject);
  // One line a kind, in the order the kinds first came, each beginning with the file's name.
  void Write(IKyLogSink* log, const std::string& fileName) const;

 private:
  struct TKind {
    std::u16string Text;
    int Count = 0;
    std::vector<std::string> Subjects;
  };
  std::vector<TKind> kinds_;
};

// A bus's normal and emergency voltage limits as a file gives them (per unit): limits its
// limit group does not give become the bus's own (column 1 normal, 2 emergency, 3 and 4
// normal), so that the case keeps what the file gives.
void KeepBusVoltageLimits(TBus& bus, double normalHigh, double normalLow, double emergencyHigh, double emergencyLow);

// A format without a unit's AGC and MW-limit flags: its reader makes every unit follow AGC and
// enforces a unit's MW limits when its MW lies within them or it is out of service.
bool MWLimitsEnforcedAsRead(const TGen& gen);
// The counted lines of a save in such a format, each beginning with Prefix: the units written
// that do not follow AGC, and those whose MW limits are enforced otherwise than the reader
// gives them (none when every unit reads back as it is).
std::vector<std::string> UnitControlsNotHeldLines(const std::vector<const TGen*>& units, std::string_view prefix);

// The kinds of TReadValueNotes that several readers give.
inline constexpr std::u16string_view KyNoteResistanceFloor =
    u"branch records give a series resistance below 1e-7 pu in magnitude, which the case holds as 1e-7 pu "
    u"(the least resistance a branch takes)";
inline constexpr std::u16string_view KyNoteUnitsOutOfService =
    u"units are out of service: they keep the MW and Mvar the file gives, and show 0 MW and 0 Mvar "
    u"while they are out";
inline constexpr std::u16string_view KyNoteSlackVoltage =
    u"slack buses take the voltage set point of their unit as their voltage magnitude in place of the one the "
    u"file gives";

}  // namespace ky
