#include "files/CaseFileDispatch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>

#include "case/basecase/BaseCase.h"
#include "case/OPFSystem.h"
#include "case/TransientModelClasses.h"
#include "files/AuxFileLoader.h"
#include "files/CaseInitialScript.h"
#include "files/CustomAuxFileData.h"
#include "files/CustomFieldDescriptionsSnapshot.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/ElementKeyFields.h"
#include "network/groups/OwnerObject.h"
#include "objects/BasicObj.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/FieldTypeTable.h"
#include "objects/FileTypeTable.h"
#include "objects/KyDataObject.h"
#include "objects/KyDataModelHolder.h"
#include "options/ApplicationOptions.h"
#include "options/CaseOptionsSnapshot.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kMainUnit = "KyMain";
constexpr std::string_view kFileUnit = "FileIO";

constexpr std::uint8_t kWithOptions = 43;
constexpr std::uint8_t kAux = 17;
constexpr std::uint8_t kAuxSecondaryKeys = 41;
constexpr std::uint8_t kAuxLabels = 42;

struct TNativeType {
  std::uint8_t FileType;
  int Version;
  TNativeCaseForm Form;
};
// The native types and the version each writes.
constexpr TNativeType kNativeTypes[] = {
    {0, KyCaseFileVersion, TNativeCaseForm::Standard},
    {10, 11, TNativeCaseForm::Standard},
    {13, 26, TNativeCaseForm::Standard},
    {14, 37, TNativeCaseForm::Standard},
    {15, 42, TNativeCaseForm::Standard},
    {23, 61, TNativeCaseForm::Standard},
    {25, 103, TNativeCaseForm::Standard},
    {27, 134, TNativeCaseForm::Standard},
    {33, 165, TNativeCaseForm::Standard},
    {38, 196, TNativeCaseForm::Standard},
    {44, 230, TNativeCaseForm::Standard},
    {kWithOptions, KyCaseFileVersion, TNativeCaseForm::Standard},
    {28, KyCaseFileVersion, TNativeCaseForm::Edition},
    {29, 134, TNativeCaseForm::Edition},
    {34, 165, TNativeCaseForm::Edition},
    {39, 196, TNativeCaseForm::Edition},
    {45, 230, TNativeCaseForm::Edition},
};

const TNativeType* NativeType(int fileType) {
  for (const TNativeType& t : kNativeTypes)
    if (t.FileType == fileType) return &t;
  return nullptr;
}

struct TFormatRegistry {
  std::mutex Mutex;
  std::map<std::uint8_t, TCaseFileReader> Readers;
  std::map<std::uint8_t, TCaseFileWriter> Writers;
  TBinaryVersionChooser Chooser;
  std::function<void()> ListsReset;
  std::function<std::function<void()>()> ListsSnapshot;
};

TFormatRegistry& Formats() {
  static TFormatRegistry registry;
  return registry;
}

IKyLogSink* LogOf(IKyLogSink* log) { return log ? log : GetKyLogSink(); }

void LogLine(IKyLogSink* log, const std::u16string& text) {
  if (IKyLogSink* sink = LogOf(log)) sink->AddLine(text, false);
}

std::string TypeName(int fileType) {
  const TKyFileTypeRec* rec = KyFileTypeRec(fileType);
  return rec ? std::string(rec->FilterText) : "file type " + std::to_string(fileType);
}

// ---- Reading ----

// The installed reset of the program's lists that belong to a case (empty without one).
std::function<void()> InstalledListsReset() {
  std::lock_guard lock(Formats().Mutex);
  return Formats().ListsReset;
}

// The present lists that belong to a case as an action that puts them back (nothing without a
// snapshot installed).
std::function<void()> InstalledListsSnapshot() {
  std::function<std::function<void()>()> take;
  {
    std::lock_guard lock(Formats().Mutex);
    take = Formats().ListsSnapshot;
  }
  return take ? take() : std::function<void()>{};
}

// The reset of the program's lists that belong to a case, for an open that replaces the case
// worked on; empty for other opens or without one installed.
std::function<void()> CaseListsReset(const TCaseOpenRequest& request) {
  return request.ResetOptions ? InstalledListsReset() : std::function<void()>{};
}

// Readers widen and name the program's custom field descriptions as they fill records. An
// open that resets the lists reads from a new case's descriptions and keeps what the read
// left of them over the reset; a failed one puts back those it found.
class TDescriptionsOfRead {
 public:
  explicit TDescriptionsOfRead(std::function<void()> reset) : reset_(std::move(reset)) {
    if (!reset_) return;
    present_.emplace();
    KyCustomFieldDescriptionList().Clear();
  }
  void Failed() {
    if (present_) present_->Restore();
  }
  void Kept() {
    if (!reset_) return;
    TCustomFieldDescriptionsSnapshot read;
    reset_();
    read.Restore();
  }

 private:
  std::function<void()> reset_;
  std::optional<TCustomFieldDescriptionsSnapshot> present_;
};

bool ReadNative(const TCaseOpenRequest& request, const TNativeType& type, TPowerSystem& fresh,
                TCaseOpenResult& result, TNativeCaseReadResult& native) {
  TNativeCaseReadOptions options;
  // A type of one form refuses a file of the other.
  options.ExpectedForm = type.Form;
  options.ApplySettings = false;
  options.Log = request.Log;
  const bool ok = request.Stream
                      ? ReadBinaryCase(*request.Stream, fresh, options, native)
                      : ReadBinaryCaseFile(request.FileName, fresh, options, native);
  result.Code = native.Code;
  result.ErrorText = native.ErrorText;
  result.Warnings = native.Warnings;
  return ok;
}

// An auxiliary file sets the options and the program's lists as it is read. An open that
// replaces the case first passes over the file's sections without applying any: a file that is
// missing or not whole changes nothing; else the options and lists start from a new case's.
bool ReadAux(const TCaseOpenRequest& request, TPowerSystem& fresh, TCaseOpenResult& result) {
  TKyGenericDataModel* model = &fresh;
  TAuxLoadResult loaded;
  std::string error;
  std::string text;
  bool ok = !request.Stream;
  if (request.Stream) {
    text.resize(static_cast<std::size_t>(request.Stream->Remaining()));
    ok = request.Stream->ReadExact(text.data(), text.size());
  }
  if (ok && request.ResetOptions) {
    TAuxLoadOptions sectionsOnly;
    sectionsOnly.SectionKinds = 0;
    ok = request.Stream ? LoadAuxDataText(text, model, error, nullptr, sectionsOnly)
                        : LoadAuxDataFile(request.FileName, model, error, nullptr, sectionsOnly);
    if (!ok) LogLine(request.Log, UTF8ToWide(error));
  }
  // What the reset clears, for a read that fails after it.
  std::function<void()> putBack;
  std::function<void()> optionsBack;
  if (ok && request.ResetOptions) {
    optionsBack = CaseSpecificOptionsSnapshot();
    ResetCaseSpecificOptionsOnOpen();
    if (const std::function<void()> reset = CaseListsReset(request)) {
      putBack = InstalledListsSnapshot();
      reset();
    }
  }
  if (ok)
    ok = request.Stream ? LoadAuxDataText(text, model, error, LogOf(request.Log), {}, &loaded)
                        : LoadAuxFile(request.FileName, model, KyAuxFileKindAux, LogOf(request.Log), error,
                                      &loaded);
  if (!ok && putBack) putBack();
  if (!ok && optionsBack) optionsBack();
  result.Warnings = loaded.Refused;
  if (!ok) {
    result.Code = KyCaseReadFailed;
    result.ErrorText = error.empty() ? "The auxiliary file could not be read." : error;
  }
  return ok;
}

// ---- Writing ----

// The key identifier style of an auxiliary file type, set while it is written.
class TAuxKeyStyle {
 public:
  explicit TAuxKeyStyle(std::uint8_t fileType) : saved_(KeyIdentifierChoice.load()) {
    if (fileType == kAuxSecondaryKeys) KeyIdentifierChoice.store(KyKeyIdentifierSecondary);
    if (fileType == kAuxLabels) KeyIdentifierChoice.store(KyKeyIdentifierLabel);
  }
  ~TAuxKeyStyle() { KeyIdentifierChoice.store(saved_); }
  TAuxKeyStyle(const TAuxKeyStyle&) = delete;
  TAuxKeyStyle& operator=(const TAuxKeyStyle&) = delete;

 private:
  int saved_;
  TAuxFileWriteScope scope_;
};

// The record types a whole case keeps beside its element and group types: the model
// records of the transient stability and these, by name (the events follow the elements
// they name; the global and post power flow actions are rows of their own, the other
// actions travel in their records' blocks). The bid curves of generators, loads and study transactions are their owners'
// blocks, not records of their own.
bool IsCaseRecordTypeForAux(const TKyObjectClass& cls) {
  static const std::vector<std::string> names = {
      "XFCorrection", "Bus Hub", "LineShunt", "GEMotor", "MutualImpedance", "ConnStatus",
      "SupplementalClassification", "SupplementalData", "MWTransaction", "StudyMWTransactions",
      "PartPoint", "CTGElementBlock", "Contingency", "GlobalContingencyActionsElement", "PostPowerFlowActionsElement",
      "AreaRegulatingReserveBid", "AreaOperatingReserveBid", "AreaContingencyReserveBid",
      "ZoneRegulatingReserveBid", "ZoneOperatingReserveBid", "ZoneContingencyReserveBid",
      "SuperAreaRegulatingReserveBid", "SuperAreaOperatingReserveBid",
      "SuperAreaContingencyReserveBid", "TSEvent", "CustomCaseInfo", "CustomCaseInfoRow", "Plot", "SubPlot",
      "PlotVertAxisGroup", "PlotSeries", "TSPlot", "TSSubPlot", "TSPlotVertAxisGroup", "TSPlotSeries"};
  if (std::find(names.begin(), names.end(), cls.objectName()) != names.end()) return true;
  std::vector<const TKyObjectClass*> models;
  ListTransientModelClasses(models);
  return std::find(models.begin(), models.end(), &cls) != models.end();
}


bool IsBranchSequenceField(std::string_view name) {
  return name.starts_with("BranchSeq") || name.starts_with("XFGroundPath") || name == "XFConfiguration" ||
         name == "FAOpenInZeroSequence";
}

// The fields a whole-case file writes of a type: every field a user may set on its records
// that the type's file format lacks, then the file format's fields. A reader applies the columns in order, so a value that restates
// others (a load's total MW) comes first and the values it restates last, as saved.
TSGFieldList CaseAuxFields(const TKyObjectClass& cls, const TKyObject& first,
                           const TPowerSystem& ownerCase) {
  TSGFieldList format;
  cls.addFileFormatFields(format);
  TSGFieldList list;
  // A bound on the locations looked at: no field offers more than a few hundred.
  constexpr int kMostLocations = 1000;
  for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    if (cls.SGGetFieldAvail(type, 0, highest, &ownerCase).empty()) continue;
    for (int location = 0; location <= std::min(highest, kMostLocations); ++location) {
      if (format.IndexOfField(type, location) >= 0) continue;
      if (first.EnterAuthorityLevel(type, location) == KyAuthorityNever) continue;
      // The selection mark belongs to the session; the data an imported format keeps beside
      // an element travel only where the type's file format names them (a blank value read
      // back would give every element a record of that format).
      const std::string name = KyObjectFieldVariableName(type, location);
      if (name == "Selected" || name.starts_with("GE")) continue;
      // A bid or benefit curve travels whole in its owner's block: its points as fields would
      // append a point for every location past the curve's end.
      if (name.starts_with("GenBidMW")) continue;
      // An area's scheduled MW toward another area sums the study transactions, which travel
      // as records of their own: read before them, it would make them twice.
      if (cls.objectName() == "Area" && KyObjectFieldVariableName(type, 0) == "MWTRSched") continue;
      list.AddField(type, location);
    }
  }
  for (const TSGFieldTypeBusLoc& f : format) list.AddField(f.FieldType, f.Location);
  // A label column makes the reader find the section's records by label alone, a look-up
  // that makes nothing (a line shunt's format names its branch's label): the labels travel
  // in AllLabels. A line shunt shows its branch's fields beside its own, and writes them
  // through to the branch: its section keeps its own, the branch's section has the others.
  const bool lineShunt = cls.objectName() == "LineShunt";
  auto lineShuntOwn = [](std::uint16_t type) {
    static const std::vector<std::string_view> own = {"BusNum",      "BusName",     "BusName_NomVolt",
                                                      "LineCircuit", "LineShuntMW", "LineShuntMVR",
                                                      "LineShuntID", "LineShuntStatus"};
    const std::string name = KyObjectFieldVariableName(type, 0);
    return std::find(own.begin(), own.end(), name) != own.end();
  };
  TSGFieldList written;
  for (const TSGFieldTypeBusLoc& f : list.Items())
    if (f.FieldType != KyFieldTypeLabel && (!lineShunt || lineShuntOwn(f.FieldType)))
      written.AddField(f.FieldType, f.Location);
  list = written;
  // A branch without a sequence record of its own shows sequence values made from its R, X
  // and B: written after those, they read back as the values shown and make no record.
  TSGFieldList sequence;
  TSGFieldList rest;
  for (const TSGFieldTypeBusLoc& f : list.Items())
    (IsBranchSequenceField(KyObjectFieldVariableName(f.FieldType, 0)) ? sequence : rest)
        .AddField(f.FieldType, f.Location);
  list = rest;
  for (const TSGFieldTypeBusLoc& f : sequence.Items()) list.AddField(f.FieldType, f.Location);
  for (TSGFieldTypeBusLoc& f : list.Items()) f.Decimals = KyFieldFormatNotGiven;
  return list;
}

// Fields that name records of a type written after their own (an area's slack bus), and
// those whose value holds only once such a field is read (an area's AGC status, which is Area
// Slack only with a slack bus): the whole-case file writes them in a section of their own,
// keyed, after every type and in this order, so that what they name exists when they are
// read.
TSGFieldList TakeFieldsNamingLaterRecords(const TKyObjectClass& cls, TSGFieldList& fields) {
  static const std::vector<std::pair<std::string_view, std::string_view>> later = {
      {"Area", "BusSlack"}, {"Area", "BGAGC"}};
  TSGFieldList taken;
  TSGFieldList kept;
  for (const TSGFieldTypeBusLoc& f : fields.Items()) {
    const std::string name = KyObjectFieldVariableName(f.FieldType, 0);
    const bool namesLater = std::any_of(later.begin(), later.end(), [&](const auto& row) {
      return row.first == cls.objectName() && row.second == name;
    });
    if (!namesLater) kept.AddField(f.FieldType, f.Location);
  }
  for (const auto& [type, name] : later)
    for (const TSGFieldTypeBusLoc& f : fields.Items())
      if (type == cls.objectName() && name == KyObjectFieldVariableName(f.FieldType, 0))
        taken.AddField(f.FieldType, f.Location);
  for (TSGFieldTypeBusLoc& f : taken.Items()) f.Decimals = KyFieldFormatNotGiven;
  fields = kept;
  return taken;
}

// The case's records as the whole-case auxiliary file of the type holds them; with
// RecordsOnly the program's option objects are left out.
bool WholeCaseAuxText(std::uint8_t fileType, TPowerSystem& ownerCase, bool recordsOnly, std::string& out,
                      std::string& errorText) {
  std::ostringstream text;
  {
    const TAuxKeyStyle style(fileType);
    TAuxWriteOptions options;
    struct TLaterSection {
      const TKyObjectClass* Class;
      std::vector<TKyObject*> Objects;
      TSGFieldList Fields;
    };
    std::vector<TLaterSection> laterSections;
    for (const TKyObjectClass* cls : CaseAuxClasses(ownerCase)) {
      if (recordsOnly && cls->objectName().ends_with("_Options")) continue;
      std::optional<std::vector<TKyObject*>> objects = ownerCase.GetObjectList(*cls);
      if (!objects || objects->empty()) continue;
      // Each MW transaction read goes to the front of the case's list: written last first,
      // they are read back in the case's order.
      if (cls->objectName() == "MWTransaction") std::reverse(objects->begin(), objects->end());
      TSGFieldList fields = CaseAuxFields(*cls, *objects->front(), ownerCase);
      TSGFieldList later = TakeFieldsNamingLaterRecords(*cls, fields);
      if (!TCustomAuxFileData::WriteDataSection(text, ownerCase, errorText, options, *objects,
                                                &fields, *cls))
        return false;
      if (!later.Items().empty()) laterSections.push_back({cls, *objects, std::move(later)});
      // The parts of a multi-terminal DC record travel in its blocks, whose lines hold their
      // electrical values only: the rest of each part (its status, custom fields, memo and
      // labels) follows in a keyed section of the part's type.
      if (cls->objectName() == "MTDCRecord")
        for (const TKyObjectClass* part : cls->GetSubDataClasses()) {
          std::optional<std::vector<TKyObject*>> parts = ownerCase.GetObjectList(*part);
          if (!parts || parts->empty()) continue;
          // A line is found within its record by the record's number, a key of its own.
          TSGFieldList partFields;
          if (const std::optional<TSGFieldList> extra = part->GetExtraKeyFieldList())
            for (const TSGFieldTypeBusLoc& f : *extra) partFields.AddField(f.FieldType, f.Location);
          const TSGFieldList own = CaseAuxFields(*part, *parts->front(), ownerCase);
          for (const TSGFieldTypeBusLoc& f : own.Items())
            if (partFields.IndexOfField(f.FieldType, f.Location) < 0) partFields.AddField(f.FieldType, f.Location);
          for (TSGFieldTypeBusLoc& f : partFields.Items()) f.Decimals = KyFieldFormatNotGiven;
          laterSections.push_back({part, *parts, std::move(partFields)});
        }
    }
    TAuxWriteOptions keyedOnly = options;
    keyedOnly.OnlyKeyFields = true;
    keyedOnly.WithSubData = false;
    for (const TLaterSection& section : laterSections)
      if (!TCustomAuxFileData::WriteDataSection(text, ownerCase, errorText, keyedOnly, section.Objects,
                                                &section.Fields, *section.Class))
        return false;
  }
  out = text.str();
  return true;
}

bool WriteAux(std::uint8_t fileType, const std::string& fileName, TPowerSystem& ownerCase,
              std::string& errorText) {
  std::string text;
  return WholeCaseAuxText(fileType, ownerCase, false, text, errorText) &&
         WriteFileSafely(fileName, text, errorText);
}

// The append form of the native reader: the file is read whole into a case of its own,
// whose settings are never taken; its records then go into the present case as an auxiliary
// file puts them (new keys are added, present ones take the file's values). A damaged
// file changes nothing.
// An append says how many buses of the file had the numbers of buses in the case, whose
// values they replaced.
void LogBusesReplaced(IKyLogSink* log, int found) {
  if (found <= 0) return;
  LogLine(log, UTF8ToWide(std::to_string(found) + (found == 1 ? " bus" : " buses") +
                          " of the file had the number of a bus in the case and replaced its values."));
}

bool AppendNative(const std::string& fileName, const TNativeType& type, TPowerSystem& ownerCase,
                  IKyLogSink* log, int& warnings, std::string& errorText) {
  TOPFSystem read("Appended");
  TNativeCaseReadOptions options;
  options.ExpectedForm = type.Form;
  options.ApplySettings = false;
  options.Log = log;
  TNativeCaseReadResult result;
  if (!ReadBinaryCaseFile(fileName, read, options, result)) {
    errorText = result.ErrorText.empty() ? WideToUTF8(CaseReadResultText(result.Code)) : result.ErrorText;
    return false;
  }
  std::string text;
  if (!WholeCaseAuxText(kAux, read, true, text, errorText)) return false;
  TKyGenericDataModel* model = &ownerCase;
  TAuxLoadResult loaded;
  const bool ok = LoadAuxDataText(text, model, errorText, LogOf(log), {}, &loaded);
  warnings = result.Warnings + loaded.Refused;
  LogBusesReplaced(log, loaded.BusesFound);
  return ok;
}

}  // namespace

// The types of a whole-case file, in the case's own registration order (groups before
// buses, buses before their devices, the elements before the records naming them).
TKyClassList CaseAuxClasses(TPowerSystem& ownerCase) {
  TKyClassList auxClasses;
  ownerCase.GetAuxObjectClasses(auxClasses);
  TKyClassList all;
  ownerCase.GetObjectClasses(all);
  TKyClassList ordered;
  for (const TKyObjectClass* cls : all) {
    if (!cls || std::find(ordered.begin(), ordered.end(), cls) != ordered.end()) continue;
    // The case's transient-stability options are the case's own (its file keeps them too).
    if (std::find(auxClasses.begin(), auxClasses.end(), cls) != auxClasses.end() ||
        IsCaseRecordTypeForAux(*cls) || cls->objectName() == "Transient_Options")
      ordered.push_back(cls);
  }
  // The case's dynamic formatting sets travel with its records (their filters are the
  // program's, not the case's).
  TKyClassList display;
  ownerCase.GetDisplayObjectClasses(display);
  for (const TKyObjectClass* cls : display)
    if (cls && cls->objectName() == "DynamicFormatting" &&
        std::find(ordered.begin(), ordered.end(), cls) == ordered.end())
      ordered.push_back(cls);
  // A model condition names an element of any type, and a model filter its conditions: both
  // follow the elements, so that the element a condition names exists when it is read.
  std::stable_partition(ordered.begin(), ordered.end(), [](const TKyObjectClass* cls) {
    return cls->objectName() != "ModelCondition" && cls->objectName() != "ModelFilter";
  });
  // The type named first goes just before the type named second when it follows it.
  auto putBefore = [&ordered](std::string_view first, std::string_view second) {
    auto named = [&ordered](std::string_view name) {
      return std::find_if(ordered.begin(), ordered.end(),
                          [name](const TKyObjectClass* cls) { return cls->objectName() == name; });
    };
    const auto later = named(second);
    const auto earlier = named(first);
    if (later < earlier && earlier != ordered.end()) std::rotate(later, earlier, earlier + 1);
  };
  // An area read names its super area and makes it when missing: the super areas come first,
  // so that they are made in the case's order.
  putBefore("SuperArea", "Area");
  // A supplemental record is made only for a classification the program knows.
  putBefore("SupplementalClassification", "SupplementalData");
  // A bus names its limit set, which names nothing.
  putBefore("LimitSet", "Bus");
  // A zone's external-system mark, read, becomes its buses': read before them, it leaves
  // each bus the mark of its own record.
  putBefore("Zone", "Bus");
  return ordered;
}

// ---------------------------------------------------------------------------------------
// Types

int BinaryCaseVersionOfFileType(int fileType) {
  const TNativeType* type = NativeType(fileType);
  return type ? type->Version : 0;
}

std::optional<TNativeCaseForm> NativeCaseFormOfFileType(int fileType) {
  const TNativeType* type = NativeType(fileType);
  if (!type) return std::nullopt;
  return type->Form;
}

bool IsNativeCaseFileType(int fileType) { return NativeType(fileType) != nullptr; }

bool IsAuxCaseFileType(int fileType) {
  return fileType == kAux || fileType == kAuxSecondaryKeys || fileType == kAuxLabels;
}

std::vector<std::uint8_t> BinaryVersionChoices() {
  std::vector<std::uint8_t> codes;
  for (std::uint8_t code : KyStandardBinaryCaseFileTypes)
    if (code != 0) codes.insert(codes.begin(), code);
  return codes;
}

TBinaryVersionChooser SetBinaryVersionChooser(TBinaryVersionChooser chooser) {
  std::lock_guard lock(Formats().Mutex);
  std::swap(Formats().Chooser, chooser);
  return chooser;
}

void ChooseBinaryVersion(std::uint8_t& fileType) {
  TBinaryVersionChooser chooser;
  {
    std::lock_guard lock(Formats().Mutex);
    chooser = Formats().Chooser;
  }
  if (!chooser) return;
  const std::optional<std::uint8_t> chosen = chooser();
  const std::vector<std::uint8_t> choices = BinaryVersionChoices();
  if (chosen && std::find(choices.begin(), choices.end(), *chosen) != choices.end())
    fileType = *chosen;
}

void RegisterCaseFileReader(const std::vector<std::uint8_t>& fileTypes, TCaseFileReader reader) {
  std::lock_guard lock(Formats().Mutex);
  for (std::uint8_t type : fileTypes) Formats().Readers[type] = reader;
}

void RegisterCaseFileWriter(const std::vector<std::uint8_t>& fileTypes, TCaseFileWriter writer) {
  std::lock_guard lock(Formats().Mutex);
  for (std::uint8_t type : fileTypes) Formats().Writers[type] = writer;
}

namespace {

template <typename TFormats>
std::vector<std::uint8_t> DispatcherTypes(const TFormats& registered) {
  std::vector<std::uint8_t> types;
  for (const TNativeType& t : kNativeTypes) types.push_back(t.FileType);
  types.insert(types.end(), {kAux, kAuxSecondaryKeys, kAuxLabels});
  for (const auto& [type, format] : registered) types.push_back(type);
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  return types;
}

}  // namespace

std::vector<std::uint8_t> ReadableCaseFileTypes() {
  std::lock_guard lock(Formats().Mutex);
  return DispatcherTypes(Formats().Readers);
}

std::vector<std::uint8_t> WritableCaseFileTypes() {
  std::lock_guard lock(Formats().Mutex);
  return DispatcherTypes(Formats().Writers);
}

void SetCaseBoundListsReset(std::function<void()> reset) {
  std::lock_guard lock(Formats().Mutex);
  Formats().ListsReset = std::move(reset);
}

void SetCaseBoundListsSnapshot(std::function<std::function<void()>()> take) {
  std::lock_guard lock(Formats().Mutex);
  Formats().ListsSnapshot = std::move(take);
}

void ResetCaseBoundLists() {
  if (const std::function<void()> reset = InstalledListsReset()) reset();
}

// ---------------------------------------------------------------------------------------
// Opening

std::string IncompleteCaseText(const std::string& fileName, int warnings) {
  return "the case \"" + fileName + "\" was read incompletely: " + std::to_string(warnings) +
         (warnings == 1 ? " record" : " records") + " could not be read; the log names them.";
}

bool OpenCaseDispatch(const TCaseOpenRequest& request, TCaseOpenResult& result) {
  result = TCaseOpenResult{};
  auto fresh = std::make_unique<TOPFSystem>(request.Name);
  TNativeCaseReadResult native;
  bool ok = false;
  // An auxiliary file sets the lists as it is read: it resets them itself, before.
  std::optional<TDescriptionsOfRead> descriptions;
  if (!IsAuxCaseFileType(request.FileType)) descriptions.emplace(CaseListsReset(request));
  if (const TNativeType* type = NativeType(request.FileType)) {
    // Its records keep their classifications over the reset of the program's.
    if (request.ResetOptions) fresh->HoldEveryFileClassification();
    ok = ReadNative(request, *type, *fresh, result, native);
  } else if (IsAuxCaseFileType(request.FileType)) {
    ok = ReadAux(request, *fresh, result);
  } else {
    TCaseFileReader reader;
    {
      std::lock_guard lock(Formats().Mutex);
      const auto found = Formats().Readers.find(request.FileType);
      if (found != Formats().Readers.end()) reader = found->second;
    }
    if (reader) {
      if (request.ResetOptions) ResetCaseSpecificOptionsOnOpen();
      ok = reader(request.FileName, request.Stream, request.FileType, *fresh, LogOf(request.Log),
                  result.Warnings, result.ErrorText);
    } else {
      result.ErrorText = "Cases of the type " + TypeName(request.FileType) + " cannot be read.";
    }
    if (!ok) result.Code = KyCaseReadFailed;
  }
  if (!ok) {
    if (descriptions) descriptions->Failed();
    return false;
  }

  // The case is kept: the program's lists start from a new case's (an auxiliary file's did
  // before it was read), its settings are taken and it replaces the case in the slot. It
  // starts without an initial event script: only a native file's settings bring one.
  if (descriptions) descriptions->Kept();
  if (request.ResetOptions) SetCaseInitialScript({});
  if (IsNativeCaseFileType(request.FileType)) {
    if (request.ResetOptions) ResetCaseSpecificOptionsOnOpen();
    ApplyPendingSettings(native);
  }
  LogLine(request.Log, GetLogText(kFileUnit, result.Warnings == 0
                                                 ? "KYS_Log_Caseloadcompletedwithnoerrors"
                                                 : "KYS_Log_Caseloadincompleteduetoerrors"));
  result.Case = fresh.get();
  if (!request.Stream) result.Case->SetCaseFileName(request.FileName);
  // The array of branches that the walks of every solution read is made with the case, not
  // by the first walk after the open.
  result.Case->BranchesInListOrder();
  // So are the elements' links to the owners a foreign file gives by number (a branch shows
  // its from bus's owner through them), as the native file's read makes them: an owner an
  // element names and the file has no record of is made, as the native read makes it (a
  // file without owner records names owner 1 for every bus), so the case saved and opened
  // again has the owners it was opened with.
  if (!result.Case->OwnerLinksCurrent()) result.Case->Owners().LinkOwnedElements(false);
  SetModelAt(std::move(fresh), request.Slot);
  // The stored base case of difference flows stays for the opened case or takes it.
  BaseCaseAfterCaseOpened(*result.Case);
  return true;
}

bool AppendCaseDispatch(const std::string& fileName, std::uint8_t fileType, TPowerSystem& ownerCase,
                        IKyLogSink* log, int& warnings, std::string& errorText) {
  warnings = 0;
  errorText.clear();
  if (IsAuxCaseFileType(fileType)) {
    TKyGenericDataModel* model = &ownerCase;
    TAuxLoadResult loaded;
    const bool ok = LoadAuxFile(fileName, model, KyAuxFileKindAux, LogOf(log), errorText, &loaded);
    warnings = loaded.Refused;
    LogBusesReplaced(log, loaded.BusesFound);
    return ok;
  }
  if (const TNativeType* type = NativeType(fileType)) return AppendNative(fileName, *type, ownerCase, log, warnings, errorText);
  TCaseFileReader reader;
  {
    std::lock_guard lock(Formats().Mutex);
    const auto found = Formats().Readers.find(fileType);
    if (found != Formats().Readers.end()) reader = found->second;
  }
  if (!reader) {
    errorText = "Cases of the type " + TypeName(fileType) + " cannot be read.";
    return false;
  }
  return reader(fileName, nullptr, fileType, ownerCase, LogOf(log), warnings, errorText);
}

std::u16string CaseReadResultText(int code) {
  switch (code) {
    case KyCaseReadTooManyBuses:
      return GetMsgText(kMainUnit, "KYS_Msg_ExceedMaxNumberBuses") +
             UTF8ToWide(std::to_string(KyMaxBuses));
    case KyCaseReadNewerVersion: return GetLogText(kMainUnit, "KYS_Log_ReadNewerCaseVersion");
    case KyCaseReadEditionForm: return GetLogText(kMainUnit, "KYS_Log_ReadKYOCase");
    case KyCaseReadStandardForm: return GetLogText(kMainUnit, "KYS_Log_ReadKYBCase");
    case KyCaseReadPasswordMismatch: return GetLogText(kMainUnit, "KYS_Log_PasswordDoesNotMatch");
    case KyCaseReadDateNotValid: return GetLogText(kMainUnit, "KYS_Log_DateCaseNotValid");
    case 50: return GetLogText(kMainUnit, "KYS_Log_ReadKYBWAVCase");
    case 51: return GetLogText(kMainUnit, "KYS_Log_ReadKYBCase");
    default: return GetLogText(kMainUnit, "KYS_Log_ErrorWithCaseFile");
  }
}

// ---------------------------------------------------------------------------------------
// Saving

bool SaveCaseFile(std::uint8_t& fileType, const std::string& fileName, TPowerSystem& ownerCase,
                  std::string* errorText, IKyLogSink* log, int subsetMode) {
  if (fileType == kWithOptions) ChooseBinaryVersion(fileType);
  // Valid fault results go first: no file may keep a temporary fault bus.
  if (IKyFaultSolver* solver = ownerCase.GetFaultSolver(); solver && solver->FaultResultsValid())
    solver->ClearFaultResults();
  std::string error;
  bool ok = false;
  if (const TNativeType* type = NativeType(fileType)) {
    ok = WriteBinaryCaseFile(fileName, ownerCase, type->Version, type->Form, error, log);
  } else if (IsAuxCaseFileType(fileType)) {
    ok = WriteAux(fileType, fileName, ownerCase, error);
  } else {
    TCaseFileWriter writer;
    {
      std::lock_guard lock(Formats().Mutex);
      const auto found = Formats().Writers.find(fileType);
      if (found != Formats().Writers.end()) writer = found->second;
    }
    if (writer)
      ok = writer(fileName, fileType, subsetMode, ownerCase, LogOf(log), error);
    else
      error = "Cases cannot be saved as " + TypeName(fileType) + ".";
  }
  if (!ok) {
    if (error.empty()) error = "The case could not be saved to \"" + fileName + "\".";
    LogLine(log, UTF8ToWide(error));
    KyShowMessage(UTF8ToWide(error), true);
    if (errorText) *errorText = error;
  } else if (errorText) {
    errorText->clear();
  }
  return ok;
}

bool SaveCaseByType(const std::string& fileName, std::uint8_t fileType, int subsetMode,
                    TPowerSystem& ownerCase) {
  return SaveCaseFile(fileType, fileName, ownerCase, nullptr, nullptr, subsetMode);
}

// ---------------------------------------------------------------------------------------
// The open cases

TPowerSystem* GetPowerSystem() { return dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot)); }

TKyGenericDataModel* GetSecondDataModel() { return GetModelAt(KyConsolidatedCaseSlot); }

TPowerSystem* GetCurrentPowerSystem(bool fallBack) {
  return dynamic_cast<TPowerSystem*>(GetCurrentDataModel(fallBack).Model);
}

}  // namespace ky
