/*
 * Turns QV curves into text lines and files and reads them back. WriteQVIndividualFile builds its
 * text with WriteQVCurvesAux, which puts a block from WriteQVPointsSubData after each record.
 * Reading goes through the general auxiliary reader, which hands the blocks to ReadQVPointsSubData
 * by way of the handler set up in RegisterQVObjectTypes. A curve whose points were freed is filled
 * from its own file while its block is written and emptied again afterwards; the curve's
 * reloadable mark, which WriteQVIndividualFile keeps in step with the file, decides whether that
 * is tried.
 */
#include "analysis/qv/QVResultFiles.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>

#include "analysis/qv/QVObjectTypes.h"
#include "analysis/qv/QVResults.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::int32_t kRed = 0x0000FF;

std::string Trim(std::string_view s) { return TrimCopy(s); }

void AppendPointLines(const TQVResultListContainer& curve, const std::string& prefix, std::vector<std::string>& out) {
  for (int i = 0; i < curve.PointCount(); ++i)
    if (const TQVResultObject* p = curve.PointAt(i)) out.push_back(prefix + p->GetDescription());
}

// The number of a file-format field of a curve (the vitals are numbers, the case name text).
bool IsTextField(std::uint16_t field) { return field == qvfield::CaseName; }

// Reads the QVCurve sections of the source through the auxiliary reader (DATA sections only:
// no SCRIPT section is run). FindRecord, when given, names the curve of each record in place
// of the case's look-up. False with the reader's error text.
bool ReadQVCurveSections(TAuxLineSource& source, TPowerSystem& ps, IKyLogSink* log,
                         TAuxRecordFinder findRecord, TAuxLoadResult& result,
                         std::string& errorText) {
  const TKyClassList classes{&TQVCurveRecord::StaticClass()};
  TAuxLoadOptions options;
  options.SectionKinds = AuxSectionData;
  // The options hold only a pointer to the list, so the list has to live until the load returns.
  options.Classes = &classes;
  options.FindRecord = std::move(findRecord);
  TKyGenericDataModel* model = &ps;
  return LoadAuxDataSource(source, model, errorText, log, options, &result);
}

}  // namespace

std::vector<std::string> QVCurveTextLines(const TQVResultListContainer& curve) {
  std::vector<std::string> out{curve.Description(2), KyQVTextHeader};
  AppendPointLines(curve, std::string(), out);
  out.emplace_back();
  return out;
}

std::vector<std::string> QVCurveResultLines(const TQVResultListContainer& curve) {
  std::vector<std::string> out{curve.Description(7), KyQVResultsHeader};
  AppendPointLines(curve, std::string(), out);
  out.emplace_back();
  return out;
}

bool WriteQVCurvesText(const std::vector<const TQVResultListContainer*>& curves, const std::string& fileName,
                       std::string& errorText) {
  std::string text;
  for (const TQVResultListContainer* c : curves)
    for (const std::string& line : QVCurveTextLines(*c)) text += line + "\r\n";
  // A write that fails leaves the old file as it was.
  std::string error;
  if (WriteFileSafely(fileName, text, error)) return true;
  errorText = "An error occurred while trying to write the QV curves to a text file. " + error;
  return false;
}

std::vector<std::string> WriteQVPointsSubData(TQVResultListContainer& curve, int indent,
                                              const std::string& directory) {
  // A negative indent counts as 0; cast to size_t as it stands, -1 would ask for an enormous
  // string.
  const std::string in(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  bool reloaded = false;
  // The file is read only for a curve that has no points in memory but is marked as having them on
  // disk. A diverged curve is written with an empty block, and without a directory there is
  // nowhere to look.
  if (curve.PointCount() == 0 && curve.Reloadable() && !curve.Diverged() && !directory.empty()) {
    std::string ignored;
    reloaded = ReadQVIndividualFile(curve, directory, ignored);
  }
  std::vector<std::string> out{in + "<SUBDATA " + KyQVPointsSubData + ">", in + "//" + KyQVTextHeader};
  AppendPointLines(curve, in + " ", out);
  out.push_back(in + "</SUBDATA>");
  // Only points loaded here are freed; points the caller had in memory stay.
  if (reloaded) curve.FreePoints();
  return out;
}

bool ReadQVPointsSubData(TQVResultListContainer& curve, TSubDataLineSource& source, IKyLogSink* log) {
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = Trim(raw);
    if (AsciiUpperText(line) == "</SUBDATA>") return true;
    if (line.empty() || line.compare(0, 2, "//") == 0) continue;
    const std::vector<std::string> items = StringClass::SplitAtChar(line, ',');
    if (items.size() != 4 && items.size() != 6) continue;
    std::vector<float> v;
    // Each column has to read as a number, even Q_shunt and Q_tot_res, which are not stored.
    for (const std::string& item : items) {
      const std::optional<double> number = WholeTextToReal(Trim(item));
      if (!number) {
        if (log)
          log->AddLineEx(GetLogText("QVResultObjectClass", "KYS_Log_ErrorintryingtoreadQVcurveresults") + u"\r\n" +
                             UTF8ToWide("\"" + Trim(item) + "\" is not a number") + u".",
                         kRed, -1, false);
        return false;
      }
      v.push_back(static_cast<float>(*number));
    }
    curve.AddPoint(true, v[1], v[3], v[0], items.size() == 6 ? v[4] : 0.0F);
  }
  return true;
}

std::vector<std::string> WriteQVCurvesAux(const std::vector<TQVResultListContainer*>& curves, char delimiter,
                                          const std::string& directory) {
  std::vector<std::string> out;
  if (curves.empty()) return out;
  out.push_back(ResultDataSectionHeader(KyQVCurveObjectName, TQVResultListContainer::FileFormatFields(), delimiter));
  out.push_back("{");
  for (TQVResultListContainer* c : curves) {
    std::string line;
    bool first = true;
    for (const auto& [field, location] : TQVResultListContainer::FileFormatFields()) {
      std::string text;
      if (field == qvfield::BusNum)
        text = c->Bus() ? std::to_string(c->Bus()->GetBusNum()) : std::string("0");
      else
        text = Trim(c->FieldText(field, location, 0, 6));
      // Only the case name and the word DIVERGED are quoted; numbers go out bare. The delimiter
      // stands before each value but the first, so none is left hanging at the end of the line.
      line += (first ? "" : std::string(1, delimiter)) +
              (IsTextField(field) || text == "DIVERGED" ? AuxQuoteValue(text) : text);
      first = false;
    }
    out.push_back(line);
    for (std::string& l : WriteQVPointsSubData(*c, 0, directory)) out.push_back(std::move(l));
  }
  out.push_back("}");
  return out;
}

int ReadQVCurvesAux(const std::vector<std::string>& lines, TPowerSystem& ps, IKyLogSink* log) {
  TAuxListLineSource source(lines);
  TAuxLoadResult result;
  std::string errorText;
  if (!ReadQVCurveSections(source, ps, log, nullptr, result, errorText) && log)
    log->AddLine(UTF8ToWide(errorText), false);
  return result.Records;
}

TQVResultListContainer* FindQVCurveOfRecord(TPowerSystem& ps, int busNumber, const std::string& caseName,
                                            const std::function<bool()>& mayCreate, bool* created) {
  if (created) *created = false;
  TBus* bus = ps.GetBusByNumber(busNumber);
  if (!bus) return nullptr;
  // A null contingency stands for the base case here, in FindQVResult and in AddQVResult.
  TCtgRec* contingency = nullptr;
  if (AsciiUpperText(Trim(caseName)) != "BASECASE") {
    if (!ps.HasCTGSet()) return nullptr;
    // The search runs to the end, so of several contingencies with the same key text the last one
    // is taken.
    for (const auto& r : ps.CTGSet().Records())
      if (AsciiUpperText(r->whoAmI(7, 0)) == AsciiUpperText(Trim(caseName))) contingency = r.get();
    if (!contingency) return nullptr;
  }
  if (TQVResultListContainer* c = FindQVResult(*bus, contingency)) return c;
  // The callback is asked only once the bus and the case are known and the curve is found missing,
  // so a record naming an existing curve does not need leave to create.
  if (!mayCreate()) return nullptr;
  if (created) *created = true;
  return AddQVResult(*bus, contingency);
}

std::string QVIndividualFileName(const TQVResultListContainer& curve, const std::string& directory,
                                 const std::string& prefix, const std::string& extension) {
  std::string dir = directory;
  // The separator is added only where it is missing: runs and runs/ give the same name, and an
  // empty directory gives a name relative to the current one.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + prefix + MakeFileNameSafe(curve.KeyText()) + extension;
}

bool WriteQVIndividualFile(TQVResultListContainer& curve, const std::string& directory, std::string& errorText) {
  const std::string name = QVIndividualFileName(curve, directory, std::string(), ".txt");
  // With the mark off and no directory passed on, the lines are made from the points in memory,
  // not from the old file that is about to be replaced.
  curve.SetReloadable(false);
  std::vector<std::string> lines = WriteQVCurvesAux({&curve}, ',');
  curve.SetReloadable(true);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  std::string error;
  if (WriteFileSafely(name, text, error)) return true;
  // The points cannot be read back from a file that was not written.
  curve.SetReloadable(false);
  errorText = "An error occurred while trying to write the QV curves to disk. " + error;
  return false;
}

bool ReadQVIndividualFile(TQVResultListContainer& curve, const std::string& directory, std::string& errorText) {
  const std::string name = QVIndividualFileName(curve, directory, std::string(), ".txt");
  TAuxFileLineSource source;
  std::string ignored;
  if (!source.Open(name, ignored)) {
    errorText = "The file " + name + " could not be read.";
    return false;
  }
  // The file's record is the curve's own, whatever its keys name in the case now.
  auto* ps = curve.Bus() ? dynamic_cast<TPowerSystem*>(curve.Bus()->GetDataModel()) : nullptr;
  TAuxLoadResult result;
  // The values in the file can change the mark through AfterValuesApplied, so it is kept here and
  // put back whether the read succeeds or not.
  const bool wasDiverged = curve.Diverged();
  // A null ps, from a curve without a bus or a bus without a TPowerSystem behind it, ends in the
  // error below. Points are appended to what the curve holds, so it has to be empty of points
  // before this call, as WriteQVPointsSubData checks.
  const bool read = ps && ReadQVCurveSections(
                              source, *ps, nullptr,
                              [&curve](const TKyKeyLayout&, const std::vector<std::string>&, std::string&, bool& created,
                                       std::uint8_t&) -> TKyObject* {
                                created = false;
                                return curve.AsObject();
                              },
                              result, ignored);
  curve.SetDiverged(wasDiverged);
  if (read && result.Records == 1 && result.SubDataRefused == 0) return true;
  errorText = "The file " + name + " does not hold the QV curve.";
  return false;
}

}  // namespace ky
