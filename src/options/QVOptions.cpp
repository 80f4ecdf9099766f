/*
 * Keeps the QV-curve settings in one shared record, gQV, and describes them to the option
 * framework as a table of rows. BuildRows ties each row to a member of gQV and, for values that
 * need checking or adjusting, to the matching setter, so an entry made through such a row meets
 * the same rules as a direct call. ClassInfo builds the table once, on first use. Getters and
 * setters are static and work on gQV, so separate TQVOptions objects do not have separate values.
 * A setter that refuses a value leaves the stored one as it was.
 */
#include "options/QVOptions.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "foundation/StringClass.h"
#include "objects/FileClass.h"
#include "objects/KyObjectText.h"
#include "options/OptionRowHelpers.h"
#include "options/SolutionOptionBlock.h"

namespace ky {

const TQVFactorySettings QVFactorySettings{};

namespace {

TQVDefaults gQV;

using R = TQVDefaults;
using O = TQVOptions;
using namespace option_rows;

// Maps a field location to its place in the two track-limit arrays. A flag and its filter name
// share one index: locations 6 and 7 both give 3. On False, index is left untouched, so callers
// must test the result before using it.
bool TrackIndex(int location, std::size_t& index) {
  if (location < 0 || location > 9) return false;
  index = static_cast<std::size_t>(location / 2);
  return true;
}

// The position of a name is the number stored in QVPlotQAsQSync. ReadPlotQ returns the same
// numbers, so the two must change together.
const std::vector<std::string>& PlotQNames() {
  static const std::vector<std::string> names{"QSync", "QTotal", "QTotalReserve",
                                              "QSyncReserve"};
  return names;
}

// Anything that follows the stem selects the reserve variant: "QSync" gives 0, "QSyncReserve" 3,
// "QTotal" 1 and "QTotalReserve" 2. A yes or no answers the question in the option's name, giving
// QSync or QTotal. Blank or unknown text gives no value.
std::optional<int> ReadPlotQ(const std::string& text) {
  const std::string u = UpperTrim(text);
  if (u.empty()) return std::nullopt;
  if (u.rfind("QSYNC", 0) == 0) return u.size() > 5 ? 3 : 0;
  if (u.rfind("QTOTAL", 0) == 0) return u.size() > 6 ? 2 : 1;
  if (u[0] == 'Y') return 0;
  if (u[0] == 'N') return 1;
  return std::nullopt;
}

std::string CurrentFolder() {
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  if (ec) return {};
  // A root folder already ends in a separator, so one is added only where it is missing.
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

std::vector<TOptionFieldDef> BuildRows() {
  TOptionDefs<R> d(gQV, QVFactorySettings);
  using enum TOptionReset;
  d.Add(507, 0, &R::qvMinVolt, Init).SetterReal(RealSetter(&O::setqvMinVolt));
  d.Add(508, 0, &R::qvMaxVolt, Init).SetterReal(RealSetter(&O::setqvMaxVolt));
  d.Add(506, 0, &R::qvStepSize, Init).SetterReal(RealSetter(&O::setqvStepSize));
  d.Add(509, 0, &R::qvSave, Init).Toggling(TOptionToggle::AnswerFalse);
  d.Add(512, 0, &R::qvFilePrefix, Init).SetterText(&O::setqvFilePrefix);
  d.Add(513, 0, &R::qvFileExt, Init).SetterText(&O::setqvFileExt);
  d.Add(1074, 0, &R::QVOutputFileName, Init).SetterText(&O::setQVOutputFileName);
  d.Add(510, 0, &R::qvPlot, Init).Toggling(TOptionToggle::AnswerFalse);
  d.Add(531, 0, &R::qvDoCTGs, Init).Toggling(TOptionToggle::AnswerFalse);
  d.Add(1073, 0, &R::QVSkipBaseCase, Init).Toggling(TOptionToggle::AnswerFalse);
  // Left out of the ordinary reset because its starting value is not a constant; the
  // OnInitFromFactory hook in ClassInfo fills in the current folder instead.
  d.Add(511, 0, &R::qvOutputDir, Never).SetterText(&O::setqvOutputDir);
  // The 64-bit entry is brought into int range before the setter sees it. Plain narrowing could
  // turn a huge entry into a negative number, which the setter would store as 0. The message goes
  // unused because this setter refuses nothing.
  d.Add(784, 0, &R::qvAutoIDBusV, Init)
      .FixedWidth(4)
      .SetterInteger([](std::int64_t v, std::string&) { return O::setqvAutoIDBusV(ClampToInt(v)); });
  d.Add(785, 0, &R::qvAutoIDdVdQ, Init)
      .FixedWidth(4)
      .SetterInteger([](std::int64_t v, std::string&) { return O::setqvAutoIDdVdQ(ClampToInt(v)); });
  d.Add(786, 0, &R::qvAutoIDLimGroup, Init);
  d.Add(1079, 0, &R::QVUseInitialVAsVMax, Init).Toggling(TOptionToggle::AnswerFalse);
  d.Add(1150, 0, &R::QVPlotQAsQSync, Init)
      .Enumeration(PlotQNames(), nullptr)
      .Entered(AcceptedEntry(ReadPlotQ, [](int v) { O::setQVPlotQAsQSync(v); }));
  d.Add(0, 0, &R::SolutionOptionNames, Init, "QVSolutionOptionNames");
  d.Add(0, 0, &R::SolutionOptionValues, Init, "QVSolutionOptionValues");
  for (int pair = 0; pair < 5; ++pair) {
    const auto i = static_cast<std::size_t>(pair);
    // The flag sits at the even location and its filter at the odd one after it: pair 3 fills
    // locations 6 and 7, both from array element 3. TrackIndex relies on this layout.
    d.Add(1618, 2 * pair, &R::QVTrackLimitsFlags, i, Init);
    d.Add(1618, 2 * pair + 1, &R::QVTrackLimitsFilters, i, Init);
  }
  d.Add(2983, 0, &R::QVMakeSolvable, Init).Toggling(TOptionToggle::AnswerFalse);
  return d.Take();
}

}  // namespace

TQVOptions::TQVOptions()
    : TOptionsWithSolutionBlock(ClassInfo(), gQV.SolutionOptionNames,
                                gQV.SolutionOptionValues) {}

// The class object is a local static, built on the first call. Create must not run during that
// construction: it makes a TQVOptions, whose constructor calls ClassInfo again, and re-entering
// the initialization of cls is undefined behaviour.
const TApplicationOptionsClass& TQVOptions::ClassInfo() {
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TQVOptions";
    spec.ObjectName = "QVCurve_Options";
    spec.Options = BuildRows();
    spec.Create = [] { return std::make_unique<TQVOptions>(); };
    spec.DefaultToggle = TOptionToggle::Never;
    spec.OnInitFromFactory = [] { gQV.qvOutputDir = CurrentFolder(); };
    spec.SubDataClasses = [] {
      return std::vector<const TKyObjectClass*>{&SolutionOptionBlockClass()};
    };
    return spec;
  }());
  return cls;
}

const TQVDefaults& TQVOptions::Values() { return gQV; }

bool TQVOptions::ValidateOptions(std::string& errorText) const {
  // The setters each see one value, so the pair can be crossed for a while: going from 0.9 and 1.1
  // to 1.2 and 1.4, the new minimum is stored while the maximum is still 1.1. The order is
  // therefore checked here, and equal voltages fail.
  if (gQV.qvMaxVolt > gQV.qvMinVolt) return true;
  errorText = "The maximum voltage must be greater than the minimum voltage.";
  return false;
}

// ---- Getters ----

#define KY_GETTER(Type, Name) \
  Type O::get##Name() { return gQV.Name; }
// The text getters hand out references into gQV, so a later setter call changes what the caller
// still holds. Copy the text if it has to last.
KY_GETTER(float, qvMinVolt)
KY_GETTER(float, qvMaxVolt)
KY_GETTER(float, qvStepSize)
KY_GETTER(bool, qvSave)
KY_GETTER(const std::string&, qvFilePrefix)
KY_GETTER(const std::string&, qvFileExt)
KY_GETTER(const std::string&, QVOutputFileName)
KY_GETTER(bool, qvPlot)
KY_GETTER(bool, qvDoCTGs)
KY_GETTER(bool, QVSkipBaseCase)
KY_GETTER(const std::string&, qvOutputDir)
KY_GETTER(int, qvAutoIDBusV)
KY_GETTER(int, qvAutoIDdVdQ)
KY_GETTER(const std::string&, qvAutoIDLimGroup)
KY_GETTER(bool, QVUseInitialVAsVMax)
KY_GETTER(int, QVPlotQAsQSync)
KY_GETTER(const std::string&, SolutionOptionNames)
KY_GETTER(const std::string&, SolutionOptionValues)
KY_GETTER(bool, QVMakeSolvable)
#undef KY_GETTER

bool O::getQVTrackLimitsFlag(int location) {
  std::size_t i = 0;
  return TrackIndex(location, i) && gQV.QVTrackLimitsFlags[i];
}

// Returned by value, since a location outside 0 to 9 answers with a fresh empty string that no
// reference could outlive.
std::string O::getQVTrackLimitsFilter(int location) {
  std::size_t i = 0;
  return TrackIndex(location, i) ? gQV.QVTrackLimitsFilters[i] : std::string();
}

// ---- Setters ----

#define KY_PLAIN_SETTER(Name, Type) \
  bool O::set##Name(Type value) {   \
    gQV.Name = value;               \
    return true;                    \
  }
KY_PLAIN_SETTER(qvSave, bool)
KY_PLAIN_SETTER(qvPlot, bool)
KY_PLAIN_SETTER(qvDoCTGs, bool)
KY_PLAIN_SETTER(QVSkipBaseCase, bool)
KY_PLAIN_SETTER(qvAutoIDLimGroup, const std::string&)
KY_PLAIN_SETTER(QVUseInitialVAsVMax, bool)
KY_PLAIN_SETTER(QVMakeSolvable, bool)
#undef KY_PLAIN_SETTER

bool O::setqvMinVolt(double value, std::string& message) {
  // The negated comparison also refuses NaN, which value < 0 would let through. The next two
  // setters use the same form.
  if (!(value >= 0)) return Refuse(message, "The minimum voltage must be greater than zero.");
  gQV.qvMinVolt = static_cast<float>(value);
  return true;
}

bool O::setqvMaxVolt(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "The maximum voltage must be greater than zero.");
  gQV.qvMaxVolt = static_cast<float>(value);
  return true;
}

bool O::setqvStepSize(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "The voltage step size must be greater than zero.");
  gQV.qvStepSize = static_cast<float>(value);
  return true;
}

bool O::setqvFilePrefix(const std::string& value, std::string& message) {
  const std::string prefix = TrimCopy(value);
  if (!StringClass::IsValidFileNameText(prefix, false, false))
    return Refuse(message, FileNameRefusal(true, "The specified file prefix is invalid."));
  gQV.qvFilePrefix = prefix;
  return true;
}

bool O::setqvFileExt(const std::string& value, std::string& message) {
  // The cut to four characters comes before the dot is added: "csv" becomes ".csv", "text" becomes
  // ".text", but ".text" becomes ".tex".
  std::string ext = TrimCopy(value).substr(0, 4);
  if (ext.empty() || ext[0] != '.') ext.insert(0, 1, '.');
  // ext holds at least the dot by now, so substr(1) stays in range; the dot itself is not part of
  // the check.
  if (!StringClass::IsValidFileNameText(std::string_view(ext).substr(1), true, false))
    return Refuse(message, FileNameRefusal(false, "The specified file extension is invalid."));
  gQV.qvFileExt = ext;
  return true;
}

bool O::setQVOutputFileName(const std::string& value, std::string& message) {
  const std::string name = TrimCopy(value);
  if (!FileClass::IsValidFileName(name))
    return Refuse(message, "The output file name " + name + " is invalid.");
  gQV.QVOutputFileName = name;
  return true;
}

bool O::setqvOutputDir(const std::string& value, std::string& message) {
  // No folder is no folder (the files go to the current one), never the root that a
  // separator after nothing would name: a blank reads back as the blank it was written.
  if (TrimCopy(value).empty()) {
    gQV.qvOutputDir.clear();
    return true;
  }
  std::string text = value;
  if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += '/';
  const std::string folder = TrimCopy(text.substr(0, text.find_last_of("/\\") + 1));
  std::error_code ec;
  const std::filesystem::file_status status =
      std::filesystem::status(std::filesystem::path(folder), ec);
  // A path that is not there, or that runs through a plain file, may also set ec. Telling it apart
  // here gives it the "does not exist" answer below and leaves the system's error text for other
  // failures, such as denied access.
  const bool missing = status.type() == std::filesystem::file_type::not_found ||
                       ec == std::errc::no_such_file_or_directory ||
                       ec == std::errc::not_a_directory;
  const bool exists = !ec && std::filesystem::is_directory(status);
  if (ec && !missing)
    return Refuse(message, "The specified output directory " + folder + " is invalid " +
                               "because the following error occurred: \r\n\r\n" + ec.message() +
                               "\r\n\r\nThe output directory will remain " + gQV.qvOutputDir +
                               ".");
  if (!exists)
    return Refuse(message, "The specified output directory " + folder + " does not exist. " +
                               "You must create it first.");
  gQV.qvOutputDir = folder;
  return true;
}

bool O::setqvAutoIDBusV(int value) {
  // Negative counts become 0, which IsAutoIDRequested reads as not requested.
  gQV.qvAutoIDBusV = value < 0 ? 0 : value;
  return true;
}

bool O::setqvAutoIDdVdQ(int value) {
  gQV.qvAutoIDdVdQ = value < 0 ? 0 : value;
  return true;
}

bool O::setQVPlotQAsQSync(int value) {
  gQV.QVPlotQAsQSync = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setSolutionOptionNames(const std::string& value, std::string& message) {
  message.clear();
  gQV.SolutionOptionNames = value;
  return true;
}

bool O::setSolutionOptionValues(const std::string& value, std::string& message) {
  message.clear();
  gQV.SolutionOptionValues = value;
  return true;
}

// A location outside 0 to 9 stores nothing and still answers True, so the result does not tell
// whether the flag changed.
bool O::setQVTrackLimitsFlag(int location, bool value) {
  std::size_t i = 0;
  if (TrackIndex(location, i)) gQV.QVTrackLimitsFlags[i] = value;
  return true;
}

bool O::setQVTrackLimitsFilter(int location, const std::string& value) {
  std::size_t i = 0;
  if (TrackIndex(location, i)) gQV.QVTrackLimitsFilters[i] = value;
  return true;
}

// Either count above 0 is enough.
bool O::IsAutoIDRequested() { return gQV.qvAutoIDBusV > 0 || gQV.qvAutoIDdVdQ > 0; }

}  // namespace ky
