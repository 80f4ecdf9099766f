// The texts and files of QV curves: the text export of a curve, its form in the QV results
// file, its "QVPoints" SUBDATA block, the "QVCurve" DATA section of an auxiliary file, and the
// individual file each curve is kept in (an auxiliary file named after the curve's key text,
// always ending in ".txt"). Numbers are always written with '.'.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TBus;
class TPowerSystem;
class TQVResultListContainer;
class TSubDataLineSource;

// The header line of the text export and of the SUBDATA block.
inline constexpr const char* KyQVTextHeader = "V(PU), Q(MVR), Q_shunt(MVR), Q_tot(MVR), Q_res(MVR), Q_tot_res(MVR)";
// The header line of the results file.
inline constexpr const char* KyQVResultsHeader =
    "V(PU), Q_sync(MVR), Q_shunt(MVR), Q_tot(MVR), Q_res(MVR), Q_tot_res(MVR)";
inline constexpr const char* KyQVCurveObjectName = "QVCurve";
inline constexpr const char* KyQVPointsSubData = "QVPoints";

// The text export: the description (style 2), the header, a line per point, an empty line.
std::vector<std::string> QVCurveTextLines(const TQVResultListContainer& curve);
// The results-file form: the description (style 7), the results header, a line per point, an
// empty line.
std::vector<std::string> QVCurveResultLines(const TQVResultListContainer& curve);
// Appends the text export of every curve to the file (created anew); false with
// "An error occurred while trying to write the QV curves to a text file." otherwise.
bool WriteQVCurvesText(const std::vector<const TQVResultListContainer*>& curves, const std::string& fileName,
                       std::string& errorText);

// The QVPoints block (opening and closing lines included), indented. Points freed from
// memory are read from the individual file in Directory first (and freed again).
std::vector<std::string> WriteQVPointsSubData(TQVResultListContainer& curve, int indent,
                                              const std::string& directory = std::string());
// Appends the points of a block read after its opening line up to "</SUBDATA>": lines of 4
// values (V, Q_sync, Q_shunt, Q_tot) or 6 (V, Q_sync, Q_shunt, Q_tot, Q_res, Q_tot_res);
// other counts are skipped. A number that does not read ends the block with false (and a
// red log line when Log is given).
bool ReadQVPointsSubData(TQVResultListContainer& curve, TSubDataLineSource& source, IKyLogSink* log);

// One DATA section of "QVCurve" holding the curves with their file-format fields and points.
std::vector<std::string> WriteQVCurvesAux(const std::vector<TQVResultListContainer*>& curves, char delimiter,
                                          const std::string& directory = std::string());
// Reads every "QVCurve" record of the lines (an auxiliary file) through the auxiliary reader,
// as any load of the file would: the curve of the record's bus and case (FindQVCurveOfRecord)
// is found or made, its fields set and the points appended. Records whose bus or case is
// unknown are logged and skipped; other DATA sections are passed over and no SCRIPT section
// is run. Answers the records read. Reading needs the type registered (RegisterQVObjectTypes,
// at start-up), as does ReadQVIndividualFile.
int ReadQVCurvesAux(const std::vector<std::string>& lines, TPowerSystem& ps, IKyLogSink* log);

// The curve a "QVCurve" record names: the bus by number, the case by name ("BASECASE" or a
// contingency record's key text, without regard to case). The bus's curve of that case when
// it has one, else a new one when MayCreate answers true (Created then set); null when the
// bus or the case is unknown or nothing may be made.
TQVResultListContainer* FindQVCurveOfRecord(TPowerSystem& ps, int busNumber, const std::string& caseName,
                                            const std::function<bool()>& mayCreate, bool* created = nullptr);

// Directory (with a trailing separator) + Prefix + the file-name-safe key text + Extension.
std::string QVIndividualFileName(const TQVResultListContainer& curve, const std::string& directory,
                                 const std::string& prefix, const std::string& extension);
// Writes the curve as an auxiliary file (one QVCurve record with its points) to its
// individual file in Directory, created anew.
bool WriteQVIndividualFile(TQVResultListContainer& curve, const std::string& directory, std::string& errorText);
// Reads the curve's points (and fields) back from its individual file into the curve itself,
// whatever the record's keys name in the case; the curve's diverged mark stays. False unless
// the file holds one record whose points all read.
bool ReadQVIndividualFile(TQVResultListContainer& curve, const std::string& directory, std::string& errorText);

}  // namespace ky
