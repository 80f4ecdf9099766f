// The PTI files that travel beside a RAW case: sequence data for the fault analysis (SEQ),
// generator reactive capability curves (GCAP) and subsystem descriptions made into
// injection groups (SUB).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TFileStringList;
class TPowerSystem;

// ---- Sequence data (revisions 24, 27 and 30) ----

// What to do with branches that the file gives no record: treat them as open in the zero
// sequence (true) or leave them to the fault analysis's estimate (false). Asked once, before
// the branch section; without a front end the answer is false.
using TSeqOpenBranchQuestion = std::function<bool()>;

// Reads the file into the case's sequence data, which it replaces. A record whose element
// is not in the case is skipped. False with "file, line N: reason" when a record lacks a
// field, a revision 24 transformer record has more than five fields, or the file ends
// inside a section; the case's sequence data (and the generators' internal impedances)
// are then as they were.
bool ReadPTISequenceData(TFileStringList& lines, TPowerSystem& ownerCase, int revision, std::string& errorText,
                         IKyLogSink* log = nullptr, TSeqOpenBranchQuestion openBranches = nullptr);
// The winding configuration (TTRLineSC) a two-winding transformer record's connection code
// gives (revisions 27 and 30), in the record's orientation and for a record that runs against
// the branch; a code outside the table connects no zero-sequence path (configuration 0).
struct TPTITransformerConnection {
  int Code = 0;
  int Configuration = 0;
  int Reversed = 0;
};
const std::vector<TPTITransformerConnection>& PTITransformerConnections();
// Writes every element's sequence data, the fault analysis's estimate where an element has
// none. Revision 24 separates fields by blanks and writes identifiers bare; 27 and 30 by
// commas with quoted identifiers (when Quote) and end every section with its comment.
// False with the reason when the case has no bus or the stream fails.
bool WritePTISequenceData(std::ostream& out, TPowerSystem& ownerCase, bool quote, int revision,
                          std::string& errorText);

// ---- Generator capability curves ----

// One line per generator that uses its curve and has points: bus number, ID, then MW,
// Mvar maximum and Mvar minimum per point (at most 10, the rest logged), and "0". Numbers
// in MW and Mvar with '.'.
bool WriteCapabilityCurveFile(std::ostream& out, TPowerSystem& ownerCase, IKyLogSink* log = nullptr);
// Replaces the curves of the generators the file names (all of them or, on an error, none).
// False with "file, line N: reason".
bool ReadCapabilityCurveFile(TFileStringList& lines, TPowerSystem& ownerCase, std::string& errorText,
                             IKyLogSink* log = nullptr);

// ---- Subsystem descriptions ----

// How participation values are given at buses with both load and generation, or with
// neither: asked per subsystem (Name) unless the same options hold for all.
struct TSubsystemImportOptions {
  bool AssignToGeneration = true;
  bool AddEquivalentLoad = false;
  bool SameForAll = false;
};
using TSubsystemOptionsQuestion = std::function<void(const std::string& name, TSubsystemImportOptions& options)>;
// Installs the front end's question (the dialog); without one the options stay as they are.
void SetSubsystemOptionsQuestion(TSubsystemOptionsQuestion question);

// Makes or refills one injection group per subsystem of the file. Errors are logged with
// the subsystem's name and skip the subsystem (or end the reading, as the format says);
// false with the reason only when the file cannot be read.
bool ImportPTISubsystemFile(TFileStringList& lines, TPowerSystem& ownerCase, std::string& errorText,
                            IKyLogSink* log = nullptr);
// The same for a file by its name; a file that does not exist is reported in a message
// box and changes nothing.
bool ImportPTISubsystemFile(const std::string& fileName, TPowerSystem& ownerCase, std::string& errorText,
                            IKyLogSink* log = nullptr);

// Offers the capability curve file in the local menus of the generator and capability point
// grids (save and load) and the subsystem file in those of the injection group grid (load).
// Called once through RegisterForeignCaseFormats.
void RegisterPTIGridFileCommands();

}  // namespace ky
