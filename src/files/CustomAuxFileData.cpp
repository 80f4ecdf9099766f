#include "files/CustomAuxFileData.h"
#include "files/ExportFormatsAux.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <map>
#include <set>
#include <string>
#include <sstream>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include "case/tools/CaseInformation.h"
#include "case/contingency/CTGRecords.h"
#include "case/LimitSet.h"
#include "files/AuxNumberWords.h"
#include "files/AuxRecordValues.h"
#include "files/AuxRecordsApplying.h"
#include "files/AuxOutputQuestions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/LocaleSettings.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/ElementKeyFields.h"
#include "objects/ClassLoadRefusals.h"
#include "objects/ClassLoadScope.h"
#include "objects/Criteria.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/PutDataRefusals.h"
#include "objects/Schedule.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationClass.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
thread_local int fileRecordsDepth = 0;
}  // namespace

bool KyApplyingFileRecords() { return fileRecordsDepth > 0; }
TKyApplyingFileRecords::TKyApplyingFileRecords() { ++fileRecordsDepth; }
TKyApplyingFileRecords::~TKyApplyingFileRecords() { --fileRecordsDepth; }

namespace {

struct TNumberFieldWords {
  std::mutex Lock;
  std::set<std::tuple<std::string, std::uint16_t, std::string>> Words;  // type, field, upper-case word
  std::set<std::tuple<std::string, std::uint16_t, char>> Prefixes;       // type, field, leading character
};

TNumberFieldWords& NumberFieldWords() {
  static TNumberFieldWords words;
  return words;
}

}  // namespace

void AddAuxNumberFieldWord(const TKyObjectClass& cls, std::uint16_t fieldType, std::string_view word) {
  TNumberFieldWords& words = NumberFieldWords();
  const std::lock_guard<std::mutex> hold(words.Lock);
  words.Words.emplace(cls.objectName(), fieldType, AsciiUpperText(TrimBlankView(word)));
}

void AddAuxNumberFieldPrefix(const TKyObjectClass& cls, std::uint16_t fieldType, char prefix) {
  TNumberFieldWords& words = NumberFieldWords();
  const std::lock_guard<std::mutex> hold(words.Lock);
  words.Prefixes.emplace(cls.objectName(), fieldType, prefix);
}

bool IsAuxNumberFieldWord(const TKyObjectClass& cls, std::uint16_t fieldType, std::string_view text) {
  TNumberFieldWords& words = NumberFieldWords();
  const std::lock_guard<std::mutex> hold(words.Lock);
  text = TrimBlankView(text);
  if (words.Words.count({cls.objectName(), fieldType, AsciiUpperText(text)}) > 0) return true;
  return !text.empty() && words.Prefixes.count({cls.objectName(), fieldType, text.front()}) > 0 &&
         StrictRealText(TrimBlankView(text.substr(1))).has_value();
}

namespace {

constexpr std::string_view kCaptionSection = "CustomAuxFileData";

std::string LogText(std::string_view key) { return WideToUTF8(GetLogText(kCaptionSection, key)); }

void CustomAuxFileDataLog(IKyLogSink* log, const std::string& text) {
  if (log) log->AddLine(UTF8ToWide(text), false);
}

std::string Trimmed(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Refused values a load lists one by one in the log; the rest are only counted in one line.
constexpr int kMaxRefusedValueLines = 100;

std::string LineRef(int line) { return " (line " + std::to_string(line) + ")"; }
std::string LineRef(const TAuxLineSource& source) { return LineRef(source.LineNumber()); }

TAuxScriptRunner& RunnerSlot() {
  static TAuxScriptRunner runner;
  return runner;
}

std::vector<TAuxSubDataHandler>& Handlers() {
  static std::vector<TAuxSubDataHandler> handlers;
  return handlers;
}

std::mutex& HandlersMutex() {
  static std::mutex m;
  return m;
}

// A SUBDATA source that notes whether the block's closing line was handed out, so that the
// reader can go on after the block whatever the block's reader did.
class TBlockSource : public TSubDataLineSource {
 public:
  explicit TBlockSource(TAuxLineSource& source) : source_(source) {}
  bool ReadStatement(std::string& line) override {
    if (closed_) return false;
    if (!ReadNextSubDataLine(source_, line)) {
      ended_ = true;
      return false;
    }
    if (IsAuxSubDataCloseLine(line)) closed_ = true;
    return true;
  }
  bool Closed() const { return closed_; }
  bool Ended() const { return ended_; }

 private:
  TAuxLineSource& source_;
  bool closed_ = false;
  bool ended_ = false;
};

// Skips the rest of a SUBDATA block (after its opening line) up to and including its closing
// line; false when the source ends first.
bool SkipSubDataBlock(TAuxLineSource& source) {
  std::string line;
  while (ReadNextSubDataLine(source, line))
    if (IsAuxSubDataCloseLine(line)) return true;
  return false;
}

void LogInvalidSubData(IKyLogSink* log, std::string_view blockName, std::string_view typeName) {
  const std::string text = LogText("KYS_Log_InvalidSUBDATAForobjecttype:1") + std::string(blockName) +
                           LogText("KYS_Log_InvalidSUBDATAForobjecttype:2") + std::string(typeName) +
                           LogText("KYS_Log_InvalidSUBDATAForobjecttype:3");
  CustomAuxFileDataLog(log, text);
}

std::string DescribeKeys(const TKyObjectClass& cls, const TKyKeyLayout& keys,
                         const std::vector<std::string>& values) {
  std::string text = cls.objectName();
  for (int k = 0; k < keys.KeyCount && k < 3; ++k)
    text += " '" + KyRecordValue(values, keys.KeyPositions[static_cast<std::size_t>(k)]) + "'";
  for (int position : keys.ExtraKeyPositions)
    if (position >= 0) text += " '" + KyRecordValue(values, position) + "'";
  return text;
}

bool ClassSelected(const TAuxLoadOptions& options, const TKyObjectClass& cls) {
  if (!options.Classes) return true;
  return std::find(options.Classes->begin(), options.Classes->end(), &cls) !=
         options.Classes->end();
}

bool SectionSelected(const TAuxLoadOptions& options, const TAuxSectionHeader& header) {
  if (!(options.SectionKinds & header.Kind)) return false;
  if (options.SectionName.empty()) return true;
  const std::string a = Trimmed(options.SectionName);
  const std::string& b = header.Name;
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The reader of one file or text.
// The variable names of the fields a new object of the type needs that the list lacks,
// comma-separated.
std::string MissingFieldNames(const TKyObjectClass& cls, const TSGFieldList& fields) {
  std::vector<std::string> missing;
  TKyObject::ListMissingRequiredFields(cls, fields, missing);
  std::string text;
  for (const std::string& name : missing) text += (text.empty() ? "" : ", ") + name;
  return text;
}

class TAuxReader {
 public:
  TAuxReader(TAuxLineSource& source, TKyGenericDataModel*& model, IKyLogSink* log,
             const TAuxLoadOptions& options, TAuxLoadResult& result)
      : source_(source), model_(model), log_(log), options_(options), result_(result) {}

  bool Run(std::string& errorText) {
    if (RunSections(errorText)) return true;
    // A quote left open takes the rest of the file into one value: the fault is where the
    // quote opened, not where the file ended. A line cut at the longest statement leaves its
    // quote open only by the cut: the length is the fault then.
    if (const int line = source_.UnclosedQuoteLine(); line > 0 && !source_.Overlong())
      errorText = "A double quote is not closed" + LineRef(line) + ".";
    // The file's own faults name their line; the file goes before them (a statement's fault
    // names it already).
    const std::string& file = source_.SourceName();
    if (!file.empty() && errorText.find(file) == std::string::npos) errorText = file + ": " + errorText;
    return false;
  }

 private:
  bool RunSections(std::string& errorText) {
    // A load that no script runs starts without an end request left over from an earlier run.
    if (!ScriptRunActive()) ClearScriptRunEnd();
    std::string statement;
    while (ReadContinuationLine(source_, statement, TAuxStatementKind::Header)) {
      if (source_.Overlong()) return Fail(errorText, OverlongText());
      TAuxSectionHeader header;
      std::string headerError;
      if (!IsAuxSectionHeader(statement))
        return Fail(errorText, "A DATA or SCRIPT section was expected instead of: " +
                                   Shorten(statement) + LineRef(source_));
      if (!ParseAuxSectionHeader(statement, header, headerError))
        return Fail(errorText, headerError + LineRef(source_));
      headerLine_ = source_.LineNumber();
      if (!header.BlockOpened) {
        std::string opener;
        if (!ReadContinuationLine(source_, opener) || !IsAuxBlockOpenLine(opener))
          return Fail(errorText, "\"{\" was expected after the section header" + LineRef(source_));
      }
      ++result_.Sections;
      const bool selected = SectionSelected(options_, header);
      bool ok = header.Kind == AuxSectionData ? ReadDataSection(header, selected, errorText)
                                              : ReadScriptSection(header, selected, errorText);
      if (!ok) return false;
      // A script asked to end the run (ExitProgram): the rest of the file is not read.
      if (ScriptRunEndRequested()) break;
    }
    if (source_.Overlong()) return Fail(errorText, OverlongText());
    SayNamesFindingNothing();
    return refusal_.empty() || Fail(errorText, refusal_);
  }

  // The names the records of the file gave that find nothing once the whole file is read
  // (an option naming a filter the file does not define either): one warning line each. Only
  // the objects the file's records gave a name are asked (found by address: one may have gone
  // since).
  void SayNamesFindingNothing() {
    std::set<std::string> said;
    for (const TKyObjectClass* cls : classesRead_) {
      const auto objects = model_->GetObjectList(*cls);
      if (!objects) continue;
      for (const TKyObject* object : *objects) {
        const auto given = namesGiven_.find(object);
        if (given == namesGiven_.end()) continue;
        for (const std::string& name : object->NamesFindingNothing()) {
          // Only a name the file gave (an earlier one the object kept is not the file's).
          if (std::none_of(given->second.begin(), given->second.end(),
                           [&](const std::string& field) { return name.starts_with(field + " "); }))
            continue;
          const std::string line = "Warning: " + (source_.SourceName().empty() ? "" : source_.SourceName() + ": ") +
                                   cls->objectName() + " " + name + "; the name is kept as given.";
          if (said.insert(line).second) CustomAuxFileDataLog(log_, line);
        }
      }
    }
  }

  static std::string Shorten(const std::string& s) {
    return s.size() > 200 ? s.substr(0, 200) + "..." : s;
  }
  std::string OverlongText() const {
    const std::string place = source_.SourceName().empty() ? "line " : source_.SourceName() + ", line ";
    return place + std::to_string(source_.OverlongLine()) + ": a line or statement is longer than " +
           std::to_string(AuxMaxStatementLength) + " characters; reading stopped.";
  }
  static bool Fail(std::string& errorText, std::string text) {
    errorText = std::move(text);
    return false;
  }

  // Passes over a section body up to its "}" (SUBDATA blocks as a whole).
  bool SkipBody(std::string& errorText) {
    std::string statement;
    std::string name;
    while (ReadContinuationLine(source_, statement)) {
      if (source_.Overlong()) return Fail(errorText, OverlongText());
      if (IsAuxBlockCloseLine(statement)) return true;
      if (ParseAuxSubDataOpenLine(statement, name) && !SkipSubDataBlock(source_))
        break;
    }
    return Fail(errorText, "The section is not closed by \"}\"" + LineRef(source_));
  }

  // Slips (a record a section that creates nothing does not find) fail the load once it is
  // read, as a refused record does; a section the reader cannot use (an unknown object type,
  // an unknown field, a field list without a whole key) is not read and stops the file where
  // it ends. A diagram's display file only logs them (TAuxSlipsLoggedOnly).
  static bool SlipsFail() { return !TAuxSlipsLoggedOnly::Active(); }
  void HeaderSlip(const std::string& text) {
    CustomAuxFileDataLog(log_, text);
    if (headerSlip_.empty()) headerSlip_ = text;
  }
  // The section of a header the reader cannot use: logged; without TAuxSlipsLoggedOnly its
  // body is passed over and the load fails with the first slip of its header.
  bool UnusableSection(std::string& errorText) {
    std::string slip = std::move(headerSlip_);
    headerSlip_.clear();
    if (!SkipBody(errorText)) return false;
    if (!SlipsFail()) return true;
    ++result_.Refused;
    return Fail(errorText, std::move(slip));
  }

  // An unknown field (or a location the field does not have) keeps its column, which is
  // passed over.
  TSGFieldList BuildFieldList(const TKyObjectClass& cls, const TAuxSectionHeader& header, int line) {
    TSGFieldList fields;
    for (const std::string& name : header.FieldNames) {
      const TKyParsedFieldVariable v = TKyObject::ParseFieldVariable(cls, name);
      // (A location beyond the field's highest parses as field type 0: no field either.)
      if (v.Ok && v.FieldType != 0) {
        fields.AddFieldWithFormat(v.FieldType, v.Location, v.Width, v.Decimals);
      } else {
        fields.AddFieldWithFormat(0, 0, 0, 0);
        HeaderSlip("Variable name '" + PrintableFieldText(name, 80) + "'" + " is not defined for " + cls.objectName() + " objects" +
                   LineRef(line) + ".");
      }
    }
    return fields;
  }

  bool ReadDataSection(const TAuxSectionHeader& header, bool selected, std::string& errorText) {
    const int line = headerLine_;
    const TKyObjectClass* cls = model_->FindObjectClass(header.ObjectType, false);
    if (cls) cls = &model_->SectionObjectClass(*cls, header.FieldNames);
    if (!selected || (cls && !ClassSelected(options_, *cls))) return SkipBody(errorText);
    if (!cls) {
      // A display file may carry the types of other models (its case's option sets).
      HeaderSlip("Unknown object type \"" + PrintableFieldText(header.ObjectType, 80) +
                 "\": its DATA section is not read" + LineRef(line) + ".");
      return UnusableSection(errorText);
    }
    headerSlip_.clear();
    classesRead_.insert(cls);
    const TSGFieldList fields = BuildFieldList(*cls, header, line);
    TKyKeyLayout keys;
    const bool keyed = MatchKeyFields(*cls, fields, keys);
    if (!keyed)
      HeaderSlip("The DATA section of " + cls->objectName() + " cannot name its objects: " +
                 MissingKeyFieldsText(*cls, fields) + "; it is not read" + LineRef(line) + ".");
    // A section whose header cannot be used is not read: a misspelt field would leave its
    // column unchanged while the rest of each record changed the case. (A display file reads
    // the other columns.)
    if (!keyed || (!headerSlip_.empty() && SlipsFail())) return UnusableSection(errorText);
    headerSlip_.clear();
    std::uint8_t createMode = header.CreateMode.value_or(options_.DefaultCreateMode);
    if (createMode > KyCreateAsk) createMode = KyCreateNever;
    const bool wantsCreation = createMode != KyCreateNever;
    fieldNames_ = &header.FieldNames;
    failed_ = 0;
    firstFailure_.clear();
    appliedCriteria_.clear();
    recordsSeen_.clear();
    // Without every required field nothing valid can be created: look up only, and say once
    // which fields the list lacks.
    // which fields the list lacks when the first record needs a new object.
    lacking_.clear();
    cannotCreate_ = false;
    userDeclined_ = false;
    if (!TKyObject::HasRequiredFields(*cls, fields)) {
      if (wantsCreation) lacking_ = MissingFieldNames(*cls, fields);
      cannotCreate_ = wantsCreation;
      createMode = KyCreateNever;
    }
    const char delimiter = AuxFormDelimiter(header.Form);
    const int level = std::min(model_->GetMaxAuthorityLevel(), KyAuxAuthorityCap);
    // The type's extra fields (a transformer's fixed taps and bases, a generator's ...) are
    // applied first, so that values stated relative to them land on the right base; only
    // the order is taken, the key fields stay in the list.
    TSGFieldList orderList = fields;
    const std::optional<std::vector<int>> order =
        TKyObject::MapFieldListToExtraFields(*cls, orderList, 0);

    TKyClassLoadScope load(*model_, *cls, log_);
    const int recordsBefore = result_.Records;
    const int sectionLine = source_.LineNumber();
    readOnlyPassedOver_.clear();
    bool ok = true;
    TKyObject* current = nullptr;
    std::string statement;
    std::string blockName;
    bool closed = false;
    while (ReadContinuationLine(source_, statement)) {
      if (source_.Overlong()) {
        ok = Fail(errorText, OverlongText());
        break;
      }
      if (IsAuxBlockCloseLine(statement)) {
        closed = true;
        break;
      }
      if (ParseAuxSubDataOpenLine(statement, blockName)) {
        if (!ReadSubDataBlock(current, *cls, blockName, delimiter)) {
          ok = Fail(errorText, "A SUBDATA block is not closed by \"</SUBDATA>\"" + LineRef(source_));
          break;
        }
        continue;
      }
      if (IsAuxSectionHeader(statement)) {
        ok = Fail(errorText, "The section before is not closed by \"}\"" + LineRef(source_));
        break;
      }
      current = ApplyRecord(*cls, fields, keys, statement, delimiter, level, createMode,
                            order ? &*order : nullptr);
    }
    if (result_.Records == recordsBefore)
      model_->NoteClassLoadChangedNothing();
    else
      result_.RecordTypes.insert(cls->objectName());
    TakeKyClassLoadRefusals();
    load.End();
    // What the model refused at the section's end (a subscription to no schedule) refuses
    // its record as the reader's own refusals do.
    for (const std::string& refusal : TakeKyClassLoadRefusals()) {
      --result_.Records;
      RecordFailed((source_.SourceName().empty() ? "" : source_.SourceName() + ", ") + "the DATA section of " +
                   cls->objectName() + " (line " +
                   std::to_string(sectionLine) + "): " + refusal + ".");
    }
    // The values of read-only fields the records carried (a file of results) that the objects
    // show otherwise: one counted line a field, at the line that opens the section's records.
    for (const auto& [position, count] : readOnlyPassedOver_)
      CustomAuxFileDataLog(log_, source_.SourceName() + ", line " + std::to_string(sectionLine) +
                                     ": the DATA section of " + cls->objectName() + " gave " +
                                     std::to_string(count) + (count == 1 ? " value" : " values") +
                                     " of the read-only field " + FieldName(position) +
                                     (count == 1 ? "; it was passed over, and the field keeps its value."
                                                 : "; they were passed over, and the field keeps its values."));
    // Filters and conditions are whole only once the section is read (a filter a condition
    // meets may stand further on): one that cannot be used is refused at its record.
    if (ok) RefuseUnusableCriteria(*cls);
    if (ok && !closed) ok = Fail(errorText, "The section is not closed by \"}\"" + LineRef(source_));
    // Records that could not be applied (a number that is none, an object that could not
    // be made) fail the section once it is read to its end, so that the log lists them all.
    // The reader's answer names the first refusal and the count.
    const std::string refused =
        failed_ == 0 ? std::string()
                     : firstFailure_ + (failed_ > 1 ? " (" + std::to_string(failed_) +
                                                          " records of the DATA section of " + cls->objectName() +
                                                          " were refused.)"
                                                    : std::string());
    if (ok && failed_ > 0 && refusal_.empty()) refusal_ = refused;
    // A section with a refused record stops the file there, as a statement that fails does:
    // nothing after it runs on a case that lacks the record.
    if (ok && failed_ > 0 && SlipsFail()) return Fail(errorText, refused);
    return ok;
  }

  // The records of criteria (filters, conditions) the section applied, with their lines.
  struct TAppliedCriteria {
    TKyObject* Object;
    int Line;
    bool Created;
  };

  // Each filter or condition of the section that cannot test objects as written refuses its
  // record; one the section made goes again.
  void RefuseUnusableCriteria(const TKyObjectClass& cls) {
    std::vector<TKyObject*> discard;
    for (const TAppliedCriteria& applied : appliedCriteria_) {
      const auto* criteria = dynamic_cast<const TCriteria*>(applied.Object);
      const std::string problem = criteria ? criteria->DefinitionProblem() : std::string();
      if (problem.empty()) continue;
      RecordFailed(source_.SourceName() + ", line " + std::to_string(applied.Line) + ": " + cls.objectName() +
                   " record " + applied.Object->GetDescription(0, false) + " is refused: it cannot be used, " +
                   problem + ".");
      --result_.Records;
      // A condition stays with its filter (which a Condition record may have made): the
      // filter cannot be used then, passes nothing, and every action through it refuses.
      if (applied.Created && criteria->StandsAlone()) {
        --result_.Created;
        discard.push_back(applied.Object);
      }
    }
    appliedCriteria_.clear();
    for (TKyObject* object : discard) {
      recordsSeen_.erase(object);
      model_->DeleteObject(object);
    }
  }

  // A record that could not be applied: logged, counted, and its text kept when first.
  void RecordFailed(const std::string& text) {
    ++result_.Refused;
    ++failed_;
    CustomAuxFileDataLog(log_, text);
    if (firstFailure_.empty()) firstFailure_ = text;
  }

  // The key fields of a record by their names, each with the value the record gives it
  // ("BusNum 7, GenID 1").
  std::string NamedKeyValues(const TKyKeyLayout& keys, const std::vector<std::string>& values) const {
    std::string text;
    const auto add = [&](int position) {
      if (position < 0) return;
      text += (text.empty() ? "" : ", ") + FieldName(position) + " \"" + KyRecordValue(values, position) + "\"";
    };
    for (int k = 0; k < keys.KeyCount && k < 3; ++k) add(keys.KeyPositions[static_cast<std::size_t>(k)]);
    for (int position : keys.ExtraKeyPositions) add(position);
    return text;
  }

  // The field at a position of the section's field list, as the header names it.
  std::string FieldName(int position) const {
    const auto p = static_cast<std::size_t>(position);
    return fieldNames_ && p < fieldNames_->size() ? (*fieldNames_)[p] : FieldPositionName(position);
  }

  // True when the position holds one of the record's key fields (with Extra, its extra key
  // fields too).
  static bool IsKeyPosition(const TKyKeyLayout& keys, int position, bool extra) {
    const auto keysEnd = keys.KeyPositions.begin() + keys.KeyCount;
    if (std::find(keys.KeyPositions.begin(), keysEnd, position) != keysEnd) return true;
    return extra && std::find(keys.ExtraKeyPositions.begin(), keys.ExtraKeyPositions.end(), position) !=
                        keys.ExtraKeyPositions.end();
  }

  // Logs the values the object refused (it keeps those fields as they were); past the first
  // kMaxRefusedValueLines of the file, one line says that more are not listed. Nothing is
  // lost, and nothing reported, when the value is blank (it asks for nothing: writers leave
  // fields that do not apply blank), a key that found the object, or the text the field
  // shows already (an object that will not take its own name, or a "NO" where there is
  // nothing to switch on, again).
  void LogRefusedValues(const TKyObjectClass& cls, const TKyObject& object, const TSGFieldList& fields,
                        const TKyKeyLayout& keys, const std::vector<int>& positions,
                        const std::vector<std::string>& values, const std::vector<std::string>* reasons = nullptr) {
    for (std::size_t n = 0; n < positions.size(); ++n) {
      const int position = positions[n];
      const std::string& value = KyRecordValue(values, position);
      if (IsBlankFieldText(value) || IsKeyPosition(keys, position, true)) continue;
      const TSGFieldTypeBusLoc* field = fields.GetField(position);
      if (field && TrimBlankView(object.SGGetField(field->FieldType, field->Location, 0,
                                                   static_cast<std::uint8_t>(KyRoundTripDecimals))) ==
                       TrimBlankView(value))
        continue;
      ++valuesRefused_;
      if (valuesRefused_ > kMaxRefusedValueLines + 1) continue;
      if (valuesRefused_ == kMaxRefusedValueLines + 1) {
        CustomAuxFileDataLog(log_, "More values are refused" + LineRef(source_) + "; they are not listed.");
        continue;
      }
      CustomAuxFileDataLog(log_, RefusedValueText(RecordPlace(cls, FieldName(position)), value,
                                                  reasons && n < reasons->size() ? (*reasons)[n] : std::string()));
    }
  }

  // The place of the record in hand, for the errors that name a field.
  TFieldPlace RecordPlace(const TKyObjectClass& cls, std::string field) const {
    return {source_.SourceName(), source_.LineNumber(), cls.objectName(), std::move(field)};
  }

  // The first value that refuses the record (a number that is none, a control character),
  // as the error text; empty when every value may be applied (AuxRefusedRecordValue, which
  // writes whole numbers in their digits).
  std::string GarbledNumber(const TKyObjectClass& cls, const TSGFieldList& fields, const TKyKeyLayout& keys,
                            std::vector<std::string>& values, const TKyObject* object) const {
    return AuxRefusedRecordValue(cls, fields, &keys, values, object,
                                 [&](int position) { return RecordPlace(cls, FieldName(position)); });
  }

  TKyObject* ApplyRecord(const TKyObjectClass& cls, const TSGFieldList& fields,
                         const TKyKeyLayout& keys, const std::string& statement, char delimiter,
                         int level, std::uint8_t& createMode, const std::vector<int>* order) {
    bool truncated = false;
    int stray = -1;
    std::string strayText;
    std::vector<std::string> values = AuxSplitValues(statement, delimiter, &truncated, &stray, &strayText);
    if (truncated) {
      RecordFailed("A record of " + cls.objectName() + " has more than " + std::to_string(AuxMaxRecordValues) +
                   " values and is ignored" + LineRef(source_) + ".");
      return nullptr;
    }
    // A quoted value with text beside its quotes: a delimiter is missing, and every value
    // after it would land in the wrong field.
    if (stray >= 0) {
      RecordFailed(FieldValueProblemText(RecordPlace(cls, FieldName(stray)), strayText,
                                        "has text outside its quotes; a delimiter is missing"));
      return nullptr;
    }
    // A record holds one value for each field its header names: one more or one fewer lost
    // a delimiter or gained one, and every value after it would land in the wrong field.
    if (values.size() != static_cast<std::size_t>(fields.Count())) {
      RecordFailed(source_.SourceName() + ", line " + std::to_string(source_.LineNumber()) + ": " + cls.objectName() +
                   " record: the header names " + std::to_string(fields.Count()) + " fields, the record holds " +
                   std::to_string(values.size()) + " values.");
      return nullptr;
    }
    // A key that is no number refuses the record before anything is found or made.
    if (const std::string garbled = GarbledNumber(cls, fields, keys, values, nullptr); !garbled.empty()) {
      RecordFailed(garbled);
      return nullptr;
    }
    std::string error;
    bool created = false;
    const std::uint8_t modeBefore = createMode;
    TKyObject* object = options_.FindRecord
                            ? options_.FindRecord(keys, values, error, created, createMode)
                            : model_->FindOrCreateObject(keys, values, error, created, createMode);
    if (!object) {
      if (!lacking_.empty() && error.empty()) {
        CustomAuxFileDataLog(log_, "The DATA section of " + cls.objectName() +
                      " cannot create new objects: its field list lacks " + lacking_ + ".");
        lacking_.clear();
      }
      const std::string what = DescribeKeys(cls, keys, values);
      // (A list without the type's extra key fields, which some types need to tell their
      // objects apart, says that rather than that no object has the key values.)
      const std::string text = LacksExtraKeyField(cls, fields)
                                   ? "Could not find " + what + LineRef(source_) + ": " + MissingKeyFieldsText(cls, fields)
                               : !error.empty() ? "Could not create " + what + ": " + error + LineRef(source_)
                                                : "Could not find " + what + LineRef(source_) + ": no " + cls.objectName() +
                                                      " has " + NamedKeyValues(keys, values);
      // Declined once (No, No to All), the creations the section asks for after it are
      // declined too.
      if (modeBefore == KyCreateAsk && error == WideToUTF8(GetLogText("KyDataModel", "KYS_Log_Pastecanceledbyuser")))
        userDeclined_ = true;
      const bool declined = userDeclined_;
      // A record that names an object the model does not have and does not make fails the
      // load too (nothing of it was applied), whether its section may create or not: its
      // owner is missing (a model of a unit the case lacks), or its type's objects are made
      // by no file. Only one whose creation the user declined, or of a type whose objects
      // the model makes elsewhere and a file only finds, is reported alone.
      if ((!error.empty() && !declined) || cannotCreate_ ||
          (!declined && SlipsFail() && (modeBefore == KyCreateNever || !model_->RecordsOnlyFind(cls)))) {
        RecordFailed(text);
      } else {
        ++result_.Refused;
        CustomAuxFileDataLog(log_, text);
      }
      return nullptr;
    }
    // A number that is none refuses the whole record before any of it is applied; an object
    // made for it goes again.
    if (const std::string garbled = GarbledNumber(cls, fields, keys, values, object); !garbled.empty()) {
      if (created && !options_.FindRecord) model_->DiscardCreatedObject(object);
      RecordFailed(garbled);
      return nullptr;
    }
    // A section names each object once: a second record of it would silently take the place
    // of the first. One that repeats the first word for word changes nothing and is passed
    // over with a word; one that differs is refused, naming both lines.
    // (A diagram's display file places a symbol per record: one element may have several.)
    if (keys.KeyCount > 0 && !created && SlipsFail() && !options_.FindRecord) {
      if (const auto seen = recordsSeen_.find(object); seen != recordsSeen_.end()) {
        const std::string again = source_.SourceName() + ", line " + std::to_string(source_.LineNumber()) + ": " +
                                  cls.objectName() + " record " + DescribeKeys(cls, keys, values) +
                                  " names the object of line " + std::to_string(seen->second.first);
        if (seen->second.second == TrimBlankView(statement)) {
          CustomAuxFileDataLog(log_, again + " again, word for word; it is passed over.");
          return nullptr;
        }
        RecordFailed(again + " with other values; a section names each object once.");
        return nullptr;
      }
    }

    const TKyUnknownValueMessagesOff quiet;
    const TKyApplyingFileRecords fromFile;
    recordUndo_ = TAuxRecordUndo();
    recordCreated_ = created && !options_.FindRecord;
    if (SlipsFail()) {
      // A value the object refuses (a word its field does not know, a whole-number field that
      // shows another number than it was given) refuses the record: what the object took of
      // it goes back, and an object made for it goes again. A field whose own rule passes
      // over such a value has it logged, and the rest of the record stands.
      std::vector<int> passedOver;
      std::vector<std::string> passedOverReasons;
      std::vector<std::string> warnings;
      std::vector<int> readOnly;
      const std::string refusal = AuxApplyRecordValues(
          *object, fields, &keys, values, level, true, order,
          [&](int position) { return RecordPlace(cls, FieldName(position)); }, &recordUndo_, &passedOver,
          &passedOverReasons, &warnings, &readOnly);
      if (!refusal.empty()) {
        if (created && !options_.FindRecord) model_->DiscardCreatedObject(object);
        RecordFailed(refusal);
        return nullptr;
      }
      LogRefusedValues(cls, *object, fields, keys, passedOver, values, &passedOverReasons);
      for (const int position : readOnly) ++readOnlyPassedOver_[position];
      // Limits past the other limit of their pair: the first of the file, then one line.
      for (const std::string& warning : warnings) {
        ++limitWarnings_;
        if (limitWarnings_ <= kMaxRefusedValueLines) CustomAuxFileDataLog(log_, warning);
        else if (limitWarnings_ == kMaxRefusedValueLines + 1)
          CustomAuxFileDataLog(log_, "More limits lie past the other limit of their pair" + LineRef(source_) +
                                         "; they are not listed.");
      }
    } else {
      std::vector<int> refused;
      KyPutDataFromListsNotingRefusals(*object, fields, values, nullptr, level, true, order, &refused);
      LogRefusedValues(cls, *object, fields, keys, refused, values);
    }
    ++result_.Records;
    if (created) ++result_.Created;
    else if (cls.objectName() == "Bus") ++result_.BusesFound;
    object->AfterValuesApplied();
    for (int p = 0; p < fields.Count() && static_cast<std::size_t>(p) < values.size(); ++p)
      if (const TSGFieldTypeBusLoc* field = fields.GetField(p);
          field && KyFieldCapRec(field->FieldType).NamesFilter && !IsBlankFieldText(values[static_cast<std::size_t>(p)]))
        namesGiven_[object].insert(KyObjectFieldVariableName(field->FieldType, field->Location));
    recordsSeen_[object] = {source_.LineNumber(), std::string(TrimBlankView(statement))};
    if (dynamic_cast<const TCriteria*>(object))
      appliedCriteria_.push_back({object, source_.LineNumber(), created && !options_.FindRecord});
    return object;
  }

  // Hands a SUBDATA block (its opening line read) to the object; a refused block is logged
  // and skipped. False when the source ends inside the block.
  bool ReadSubDataBlock(TKyObject*& owner, const TKyObjectClass& cls, const std::string& name,
                        char delimiter) {
    if (!owner) return SkipSubDataBlock(source_);  // the record was refused and logged
    const TKyObjectClass* subClass = TKyObject::FindSubDataClassByName(owner->Class(), name);
    const TAuxSubDataHandler* handler =
        subClass ? FindAuxSubDataHandler(owner->Class(), *subClass) : nullptr;
    if (!handler || (!handler->Read && !handler->ReadWhole)) {
      ++result_.SubDataRefused;
      LogInvalidSubData(log_, name, cls.objectName());
      return SkipSubDataBlock(source_);
    }
    TBlockSource block(source_);
    bool accepted = false;
    std::string refusal;
    try {
      accepted = handler->ReadWhole ? handler->ReadWhole(*owner, block, delimiter, log_, refusal)
                                    : handler->Read(*owner, block, delimiter, log_);
    } catch (const std::exception&) {
      accepted = false;
    }
    if (!accepted && handler->ReadWhole && SlipsFail()) {
      // A block the record cannot do without refuses its record, at the line that stopped it:
      // what the record changed goes back and an object made for it goes again.
      const int line = source_.LineNumber();
      RefuseRecordOf(owner, cls);
      RecordFailed(source_.SourceName() + ", line " + std::to_string(line) + ": " + cls.objectName() + " record, " +
                   name + ": " + (refusal.empty() ? std::string("the block cannot be read") : refusal) +
                   "; the record is refused.");
      owner = nullptr;
      if (block.Closed()) return true;
      if (block.Ended()) return false;
      return SkipSubDataBlock(source_);
    }
    if (!accepted) {
      ++result_.SubDataRefused;
      LogInvalidSubData(log_, name, cls.objectName());
    }
    if (block.Closed()) return true;
    if (block.Ended()) return false;
    return SkipSubDataBlock(source_);
  }

  // Takes back the record in hand: its values go back, an object made for it goes again, and
  // it no longer counts as applied.
  void RefuseRecordOf(TKyObject* object, const TKyObjectClass& cls) {
    recordUndo_.PutBack();
    recordsSeen_.erase(object);
    --result_.Records;
    std::erase_if(appliedCriteria_, [object](const TAppliedCriteria& a) { return a.Object == object; });
    if (recordCreated_) {
      --result_.Created;
      model_->DiscardCreatedObject(object);
    } else if (cls.objectName() == "Bus") {
      --result_.BusesFound;
    }
    recordCreated_ = false;
  }

  bool ReadScriptSection(const TAuxSectionHeader& header, bool selected, std::string& errorText) {
    ++result_.ScriptSections;
    std::string text;
    std::string statement;
    const int firstLine = source_.LineNumber() + 1;
    bool closed = false;
    while (ReadContinuationLine(source_, statement, TAuxStatementKind::Script)) {
      if (source_.Overlong()) return Fail(errorText, OverlongText());
      if (IsAuxBlockCloseLine(statement)) {
        closed = true;
        break;
      }
      if (text.size() + statement.size() + 1 > AuxMaxStatementLength)
        return Fail(errorText, OverlongText());
      text += statement;
      text += '\n';
    }
    if (!closed) return Fail(errorText, "The SCRIPT section is not closed by \"}\"" + LineRef(source_));
    if (!selected) return true;
    TScriptStatementList statements;
    std::string parseError;
    if (!ParseScriptStatements(text, statements, parseError, firstLine))
      return Fail(errorText, parseError);
    result_.ScriptStatements += statements.Count();
    const TAuxScriptRunner& runner = GetAuxScriptRunner();
    if (runner) {
      std::string runError;
      const TScriptSourceScope named(source_.SourceName());
      if (!runner(model_, statements, log_, runError)) return Fail(errorText, runError);
      if (!model_) return Fail(errorText, "The script left no data model.");
      return true;
    }
    // No runner yet: every command is unknown.
    if (const TScriptStatement* first = statements.Get(0)) {
      return Fail(errorText, AuxUnknownScriptCommandText(first->CommandWord));
    }
    (void)header;
    return true;
  }

  TAuxLineSource& source_;
  // The required fields the present DATA section lacks, until a record needed them.
  std::string lacking_;
  // Of the present DATA section: whether it asks to create objects its field list cannot
  // make, its field names as the header gives them, the records that failed and the first
  // failure's text.
  bool cannotCreate_ = false;
  // The line where the section's header ends.
  int headerLine_ = 0;
  // Of the record in hand: the values it changed and whether it made its object.
  TAuxRecordUndo recordUndo_;
  bool recordCreated_ = false;
  std::vector<TAppliedCriteria> appliedCriteria_;
  // The types of the DATA sections the file read.
  std::set<const TKyObjectClass*> classesRead_;
  // The fields naming a filter that the file's records gave a name, by object.
  std::map<const TKyObject*, std::set<std::string>> namesGiven_;
  // The objects the section's records named so far, with the line and the text of the first.
  std::unordered_map<const TKyObject*, std::pair<int, std::string>> recordsSeen_;
  // The user declined a creation the section asked for.
  bool userDeclined_ = false;
  const std::vector<std::string>* fieldNames_ = nullptr;
  // Values refused by the objects of applied records so far.
  int limitWarnings_ = 0;
  int valuesRefused_ = 0;
  // How many values of each read-only field (by its place in the header) the section in hand
  // passed over.
  std::map<int, int> readOnlyPassedOver_;
  int failed_ = 0;
  // The refusal of the first DATA section with refused records (empty while there is none).
  std::string refusal_;
  // The first slip of the header in hand (an unknown type or field, no whole key).
  std::string headerSlip_;
  std::string firstFailure_;
  TKyGenericDataModel*& model_;
  IKyLogSink* log_;
  const TAuxLoadOptions& options_;
  TAuxLoadResult& result_;
};

// ---- Script statements ----

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string UnquoteArgument(const std::string& item) {
  if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
    std::string r;
    for (std::size_t k = 1; k + 1 < item.size(); ++k) {
      r += item[k];
      if (item[k] == '"' && k + 2 < item.size() && item[k + 1] == '"') ++k;
    }
    return r;
  }
  return item;
}

bool ParseOneStatement(const std::string& raw, int lineNumber, TScriptStatement& statement,
                       std::string& errorText) {
  const std::string text = Trimmed(raw);
  statement.Text = text;
  statement.LineNumber = lineNumber;
  const std::string where = " (line " + std::to_string(lineNumber) + "): " +
                            (text.size() > 200 ? text.substr(0, 200) + "..." : text);
  std::size_t i = 0;
  if (text.empty() || !IsIdentStart(text[0])) {
    errorText = "A script statement must begin with a command word" + where;
    return false;
  }
  while (i < text.size() && IsIdentChar(text[i])) ++i;
  statement.CommandWord = text.substr(0, i);
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i == text.size()) return true;
  if (text[i] != '(' || text.back() != ')') {
    errorText = "A command word must be followed by \"(\" arguments \")\" or \";\"" + where;
    return false;
  }
  // Arguments between the first "(" and the last ")", split at top-level commas.
  const std::string inner = text.substr(i + 1, text.size() - i - 2);
  std::vector<std::string> arguments;
  std::string current;
  bool inQuote = false;
  int depth = 0;
  bool any = false;
  for (char c : inner) {
    if (c == '"') inQuote = !inQuote;
    if (!inQuote) {
      if (c == '(' || c == '[') ++depth;
      if (c == ')' || c == ']') {
        if (--depth < 0) {
          errorText = "A bracket is closed that was not opened, or a \";\" is missing after a statement" + where;
          return false;
        }
      }
      if (c == ',' && depth == 0) {
        arguments.push_back(UnquoteArgument(Trimmed(current)));
        current.clear();
        any = true;
        if (arguments.size() > AuxMaxScriptArguments) {
          errorText = "A statement has more than " + std::to_string(AuxMaxScriptArguments) +
                      " arguments" + where;
          return false;
        }
        continue;
      }
    }
    current += c;
  }
  if (inQuote || depth != 0) {
    errorText = "A quote or bracket is not closed" + where;
    return false;
  }
  const std::string last = Trimmed(current);
  if (any || !last.empty()) arguments.push_back(UnquoteArgument(last));
  statement.Arguments = std::move(arguments);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Script runner hook

TAuxScriptRunner SetAuxScriptRunner(TAuxScriptRunner runner) {
  TAuxScriptRunner former = std::move(RunnerSlot());
  RunnerSlot() = std::move(runner);
  return former;
}

const TAuxScriptRunner& GetAuxScriptRunner() { return RunnerSlot(); }

std::string AuxUnknownScriptCommandText(std::string_view commandWord) {
  return WideToUTF8(GetLogText("KyDataModel", "KYS_Log_UnknownScriptCommand")) + "\"" +
         std::string(commandWord) + "\".";
}

// ---------------------------------------------------------------------------------------
// SUBDATA handlers

void RegisterAuxSubDataHandler(TAuxSubDataHandler handler) {
  if (!handler.OwnerClass || !handler.SubDataClass) return;
  const std::lock_guard<std::mutex> lock(HandlersMutex());
  for (TAuxSubDataHandler& h : Handlers())
    if (h.OwnerClass == handler.OwnerClass && h.SubDataClass == handler.SubDataClass) {
      h = std::move(handler);
      return;
    }
  Handlers().push_back(std::move(handler));
}

const TAuxSubDataHandler* FindAuxSubDataHandler(const TKyObjectClass& ownerClass,
                                                const TKyObjectClass& subDataClass) {
  const std::lock_guard<std::mutex> lock(HandlersMutex());
  for (const TAuxSubDataHandler& h : Handlers())
    if (h.SubDataClass == &subDataClass && ownerClass.InheritsFrom(*h.OwnerClass)) return &h;
  return nullptr;
}

namespace {

// The block of a SUBDATA type whose owner type reads, writes and chooses its write mode
// itself (ReadSubData, WriteSubData, SubDataWriteMode).
template <class Owner>
void RegisterOwnerBlock(const TKyObjectClass& ownerClass, const TKyObjectClass& sub) {
  TAuxSubDataHandler h;
  h.OwnerClass = &ownerClass;
  h.SubDataClass = &sub;
  h.WriteMode = [&sub](const TKyObject& o) {
    return static_cast<const Owner&>(o).SubDataWriteMode(sub);
  };
  h.Write = [&sub](const TKyObject& o, char delimiter, int indent) {
    return static_cast<const Owner&>(o).WriteSubData(sub, delimiter, indent);
  };
  h.Read = [&sub](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
    return static_cast<Owner&>(o).ReadSubData(sub, source, delimiter, log);
  };
  RegisterAuxSubDataHandler(std::move(h));
}

}  // namespace

void RegisterNetworkAuxSubDataHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterExportFormatSubDataHandlers();
    const TKyObjectClass* genBlocks[] = {&TGenBid::StaticClass(), &TGenVarLim::StaticClass()};
    for (const TKyObjectClass* sub : genBlocks) {
      TAuxSubDataHandler h;
      h.OwnerClass = &TGen::StaticClass();
      h.SubDataClass = sub;
      h.WriteMode = [sub](const TKyObject& o) {
        return static_cast<const TGen&>(o).SubDataAcceptance(*sub);
      };
      h.Write = [sub](const TKyObject& o, char delimiter, int indent) {
        return static_cast<const TGen&>(o).WriteSubData(*sub, delimiter, indent);
      };
      h.Read = [sub](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
        return static_cast<TGen&>(o).ReadSubData(*sub, source, delimiter, log, true);
      };
      RegisterAuxSubDataHandler(std::move(h));
    }
    TAuxSubDataHandler load;
    load.OwnerClass = &TBusLoad::StaticClass();
    load.SubDataClass = &TGenBid::StaticClass();
    load.WriteMode = [](const TKyObject& o) {
      return static_cast<const TBusLoad&>(o).SubDataAcceptance(TGenBid::StaticClass());
    };
    load.Write = [](const TKyObject& o, char delimiter, int indent) {
      return static_cast<const TBusLoad&>(o).WriteSubData(TGenBid::StaticClass(), delimiter,
                                                          indent);
    };
    load.Read = [](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      return static_cast<TBusLoad&>(o).ReadSubData(TGenBid::StaticClass(), source, delimiter, log);
    };
    RegisterAuxSubDataHandler(std::move(load));
    TAuxSubDataHandler limitSet;
    limitSet.OwnerClass = &TLimitSet::StaticClass();
    limitSet.SubDataClass = &TLimitCost::StaticClass();
    limitSet.Write = [](const TKyObject& o, char delimiter, int indent) {
      return static_cast<const TLimitSet&>(o).WriteSubData(TLimitCost::StaticClass(), delimiter,
                                                           indent);
    };
    limitSet.Read = [](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      return static_cast<TLimitSet&>(o).ReadSubData(TLimitCost::StaticClass(), source, delimiter,
                                                    log);
    };
    RegisterAuxSubDataHandler(std::move(limitSet));
    TAuxSubDataHandler schedule;
    schedule.OwnerClass = &TSchedule::StaticClass();
    schedule.SubDataClass = &TLoadScale::StaticClass();
    schedule.WriteMode = [](const TKyObject& o) {
      return static_cast<const TSchedule&>(o).SubDataWriteMode(TLoadScale::StaticClass());
    };
    schedule.Write = [](const TKyObject& o, char delimiter, int indent) {
      return static_cast<const TSchedule&>(o).WriteSubData(TLoadScale::StaticClass(), delimiter,
                                                           indent);
    };
    schedule.Read = [](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      return static_cast<TSchedule&>(o).ReadSubData(TLoadScale::StaticClass(), source, delimiter,
                                                    log);
    };
    RegisterAuxSubDataHandler(std::move(schedule));
    // Time-step schedules: their points.
    TAuxSubDataHandler timeSchedule;
    timeSchedule.OwnerClass = &TTSSchedule::StaticClass();
    timeSchedule.SubDataClass = &TSchedPoint::StaticClass();
    timeSchedule.Write = [](const TKyObject& o, char delimiter, int indent) {
      return static_cast<const TTSSchedule&>(o).WriteSubData(delimiter, indent);
    };
    timeSchedule.Read = [](TKyObject& o, TSubDataLineSource& source, char delimiter,
                           IKyLogSink* log) {
      return static_cast<TTSSchedule&>(o).ReadSubData(source, delimiter, log);
    };
    RegisterAuxSubDataHandler(std::move(timeSchedule));
    // Interfaces (their elements) and nomograms (the elements of their interfaces A and B,
    // their breakpoints); a segment interface is an interface that reads no block.
    RegisterOwnerBlock<TInterface>(TInterface::StaticClass(), TInterfaceElement::StaticClass());
    for (const TKyObjectClass* sub :
         {static_cast<const TKyObjectClass*>(&TInterfaceAElement::StaticClass()),
          static_cast<const TKyObjectClass*>(&TInterfaceBElement::StaticClass()),
          &TNomogramBreakPoint::StaticClass()})
      RegisterOwnerBlock<TNomogram>(TNomogram::StaticClass(), *sub);
    // Owners: their buses, loads, generator shares and branch shares.
    for (const TKyObjectClass* sub : TOwnerObject::StaticClass().GetSubDataClasses())
      RegisterOwnerBlock<TOwnerObject>(TOwnerObject::StaticClass(), *sub);
    // Study transactions: their bid curves (the old import and export blocks are read only).
    for (const TKyObjectClass* sub : TStudyTrans::StaticClass().GetSubDataClasses())
      RegisterOwnerBlock<TStudyTrans>(TStudyTrans::StaticClass(), *sub);
    // The participation points of injection groups.
    RegisterOwnerBlock<TInjectionGroup>(TInjectionGroup::StaticClass(), TPartPoint::StaticClass());
    // The parts of multi-terminal DC records, one block per part class.
    for (const TKyObjectClass* sub : TMultiTerminalDC::StaticClass().GetSubDataClasses())
      RegisterOwnerBlock<TMultiTerminalDC>(TMultiTerminalDC::StaticClass(), *sub);
    // Buses: their OPF marginal cost blocks.
    for (const TKyObjectClass* sub : TBus::StaticClass().GetSubDataClasses())
      RegisterOwnerBlock<TBus>(TBus::StaticClass(), *sub);
    // Multi-section lines: their dummy buses; hubs: their member buses.
    RegisterOwnerBlock<TMSLine>(TMSLine::StaticClass(), TBus::StaticClass());
    RegisterOwnerBlock<TBusHub>(TBusHub::StaticClass(), TBus::StaticClass());
    // Contingency records, blocks and the global and post power flow actions: their actions;
    // contingencies also their results, solution options, what occurred and exceptions.
    for (const TKyObjectClass* sub : CTGRecordSubDataClasses(true))
      RegisterOwnerBlock<TCTGRecNaked>(TCTGRecNaked::StaticClass(), *sub);
    // The case information object: the case description.
    TAuxSubDataHandler header;
    header.OwnerClass = &TKyCaseInformation::StaticClass();
    header.SubDataClass = &TKyCaseHeader::StaticClass();
    header.Write = [](const TKyObject& o, char delimiter, int indent) {
      return static_cast<const TKyCaseInformation&>(o).WriteSubData(TKyCaseHeader::StaticClass(), delimiter, indent);
    };
    header.Read = [](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      return static_cast<TKyCaseInformation&>(o).ReadSubData(TKyCaseHeader::StaticClass(), source, delimiter, log);
    };
    RegisterAuxSubDataHandler(std::move(header));
  });
  RegisterApplicationAuxSubDataHandlers();
}

void RegisterApplicationAuxSubDataHandlers() {
  RegisterApplicationObjectTypes([](const TApplicationObjectClass& application) {
    const TApplicationOptionsClass* options = application.OptionClass();
    if (!options) return;
    for (const TKyObjectClass* sub : options->GetSubDataClasses()) {
      if (!sub) continue;
      TAuxSubDataHandler h;
      h.OwnerClass = &application;
      h.SubDataClass = sub;
      h.WriteMode = [sub](const TKyObject& o) {
        return static_cast<const TApplicationClass&>(o).AcceptsSubData(*sub) ? 1 : 0;
      };
      h.Write = [sub](const TKyObject& o, char delimiter, int indent) {
        return static_cast<const TApplicationClass&>(o).WriteSubData(*sub, delimiter, indent);
      };
      h.Read = [sub](TKyObject& o, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
        return static_cast<TApplicationClass&>(o).ReadSubData(*sub, source, delimiter, log);
      };
      RegisterAuxSubDataHandler(std::move(h));
    }
  });
}

// ---------------------------------------------------------------------------------------
// Reading

bool MatchKeyFields(const TKyObjectClass& cls, const TSGFieldList& fields, TKyKeyLayout& keys) {
  keys = TKyKeyLayout{};
  keys.Class = &cls;
  auto setFrom = [&](const std::vector<TKyFieldAddress>& set, std::uint8_t kind) {
    if (set.size() > 3) return false;
    std::array<int, 3> positions{{-1, -1, -1}};
    for (std::size_t k = 0; k < set.size(); ++k) {
      const int index = fields.IndexOfField(set[k].FieldType, set[k].Location);
      if (index < 0) return false;
      positions[k] = index;
    }
    keys.KeyPositions = positions;
    keys.KeyCount = static_cast<int>(set.size());
    keys.LookupKind = kind;
    return true;
  };
  bool matched = false;
  const int labelIndex = fields.IndexOfFieldType(KyFieldTypeLabel);
  if (labelIndex >= 0) {
    keys.KeyPositions = {{labelIndex, -1, -1}};
    keys.KeyCount = 1;
    keys.LookupKind = KyLookupLabel;
    matched = true;
  }
  if (!matched) matched = setFrom(cls.GetPrimaryKeyFields(), KyLookupPrimaryKey);
  if (!matched) {
    const std::vector<TKyFieldAddress> secondary = cls.GetSecondaryKeyFields();
    matched = !secondary.empty() && setFrom(secondary, KyLookupSecondaryKey);
  }
  if (!matched) return false;
  for (const TSGFieldTypeBusLoc& f : cls.NewRequiredFieldList())
    keys.RequiredPositions.push_back(fields.IndexOfField(f.FieldType, f.Location));
  if (const std::optional<TSGFieldList> extra = cls.GetExtraKeyFieldList())
    for (const TSGFieldTypeBusLoc& f : *extra)
      keys.ExtraKeyPositions.push_back(fields.IndexOfField(f.FieldType, f.Location));
  return true;
}

namespace {

// The type's extra key fields: what names one object among those its key set names (a load
// model's LoadID, a coupling's second branch), marked as keys in its field list.
std::vector<TKyFieldAddress> ExtraKeyFields(const TKyObjectClass& cls) {
  std::vector<TKyFieldAddress> fields;
  if (const std::optional<TSGFieldList> extra = cls.GetExtraKeyFieldList())
    for (const TSGFieldTypeBusLoc& f : *extra) fields.push_back({f.FieldType, f.Location});
  return fields;
}

// The key sets a field list is matched against: the primary set, then the secondary one,
// each with the extra key fields after it.
std::vector<std::vector<TKyFieldAddress>> KeySets(const TKyObjectClass& cls) {
  std::vector<std::vector<TKyFieldAddress>> sets;
  const std::vector<TKyFieldAddress> extra = ExtraKeyFields(cls);
  for (std::vector<TKyFieldAddress> set : {cls.GetPrimaryKeyFields(), cls.GetSecondaryKeyFields()}) {
    if (set.empty()) continue;
    set.insert(set.end(), extra.begin(), extra.end());
    sets.push_back(std::move(set));
  }
  return sets;
}

std::string KeyNames(const std::vector<TKyFieldAddress>& set) {
  std::string names;
  for (const TKyFieldAddress& f : set)
    names += (names.empty() ? "" : ", ") + KyObjectFieldVariableName(f.FieldType, f.Location);
  return names;
}

}  // namespace

bool LacksExtraKeyField(const TKyObjectClass& cls, const TSGFieldList& fields) {
  TKyKeyLayout keys;
  if (!MatchKeyFields(cls, fields, keys) || keys.LookupKind == KyLookupLabel) return false;
  return std::any_of(keys.ExtraKeyPositions.begin(), keys.ExtraKeyPositions.end(), [](int p) { return p < 0; });
}

bool HoldsPartOfKey(const TKyObjectClass& cls, const TSGFieldList& fields) {
  TKyKeyLayout keys;
  if (MatchKeyFields(cls, fields, keys)) return false;
  for (const std::vector<TKyFieldAddress>& set : KeySets(cls))
    for (const TKyFieldAddress& f : set)
      if (fields.IndexOfField(f.FieldType, f.Location) >= 0) return true;
  return false;
}

std::string MissingKeyFieldsText(const TKyObjectClass& cls, const TSGFieldList& fields) {
  TKyKeyLayout keys;
  if (MatchKeyFields(cls, fields, keys) && !LacksExtraKeyField(cls, fields)) return {};
  const std::vector<std::vector<TKyFieldAddress>> sets = KeySets(cls);
  std::string all;
  for (std::size_t k = 0; k < sets.size(); ++k)
    all += k == 0 ? KeyNames(sets[k]) : " (or " + KeyNames(sets[k]) + ")";
  const std::string tail = " of the key fields " + all + " that name one " + cls.objectName() + " object";
  // The set the list holds most of names what it lacks.
  std::vector<TKyFieldAddress> held;
  std::vector<TKyFieldAddress> lacked;
  for (const std::vector<TKyFieldAddress>& set : sets) {
    std::vector<TKyFieldAddress> h;
    std::vector<TKyFieldAddress> l;
    for (const TKyFieldAddress& f : set) (fields.IndexOfField(f.FieldType, f.Location) >= 0 ? h : l).push_back(f);
    if (h.size() > held.size()) {
      held = std::move(h);
      lacked = std::move(l);
    }
  }
  if (held.empty()) return "the field list holds none" + tail;
  return "the field list holds " + KeyNames(held) + " but not " + KeyNames(lacked) + tail;
}

bool LoadAuxDataSource(TAuxLineSource& source, TKyGenericDataModel*& model,
                       std::string& errorText, IKyLogSink* log, const TAuxLoadOptions& options,
                       TAuxLoadResult* result) {
  errorText.clear();
  if (!model) {
    errorText = "No data model to load the auxiliary data into.";
    return false;
  }
  TAuxLoadResult local;
  TAuxLoadResult& counts = result ? *result : local;
  counts = TAuxLoadResult{};
  RegisterNetworkAuxSubDataHandlers();
  bool ok = false;
  TKyGenericDataModel* loading = model;
  loading->BeginLoad();
  try {
    TAuxReader reader(source, model, log, options, counts);
    ok = reader.Run(errorText);
  } catch (const std::exception& e) {
    errorText = std::string("An unexpected error occurred while reading the auxiliary data: ") +
                e.what();
    ok = false;
  } catch (...) {
    errorText = "An unexpected error occurred while reading the auxiliary data.";
    ok = false;
  }
  // A script may have replaced the model; the one the load began on ends it when still held.
  if (model == loading) loading->EndLoad();
  return ok;
}

bool LoadAuxDataText(std::string_view text, TKyGenericDataModel*& model, std::string& errorText,
                     IKyLogSink* log, const TAuxLoadOptions& options, TAuxLoadResult* result) {
  TAuxTextLineSource source(text);
  return LoadAuxDataSource(source, model, errorText, log, options, result);
}

bool LoadAuxDataFile(const std::string& fileName, TKyGenericDataModel*& model,
                     std::string& errorText, IKyLogSink* log, const TAuxLoadOptions& options,
                     TAuxLoadResult* result) {
  TAuxFileLineSource source;
  if (!source.Open(fileName, errorText)) return false;
  return LoadAuxDataSource(source, model, errorText, log, options, result);
}

bool ParseScriptStatements(std::string_view text, TScriptStatementList& statements,
                           std::string& errorText, int firstLineNumber) {
  errorText.clear();
  std::string current;
  bool inQuote = false;
  int depth = 0;
  int line = firstLineNumber;
  int startLine = firstLineNumber;
  bool started = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') continue;
    if (!inQuote && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      if (i < text.size()) {
        ++line;
        if (started) current += '\n';
      }
      continue;
    }
    if (c == '\n') ++line;
    if (c == '"') inQuote = !inQuote;
    if (!inQuote) {
      if (c == '(' || c == '[') ++depth;
      if ((c == ')' || c == ']') && depth > 0) --depth;
      if (c == ';' && depth == 0) {
        if (!Trimmed(current).empty() && Trimmed(current) != "\n") {
          TScriptStatement statement;
          if (!ParseOneStatement(current, startLine, statement, errorText)) return false;
          statements.Add(std::move(statement));
        }
        current.clear();
        started = false;
        continue;
      }
    }
    if (!started && (c == ' ' || c == '\t' || c == '\n')) continue;
    if (!started) {
      started = true;
      startLine = line;
    }
    if (current.size() >= AuxMaxStatementLength) {
      errorText = "A script statement is longer than " + std::to_string(AuxMaxStatementLength) +
                  " characters (line " + std::to_string(startLine) + ").";
      return false;
    }
    current += c;
  }
  const std::string rest = Trimmed(current);
  if (inQuote) {
    errorText = "A quote is not closed in the script statement starting at line " +
                std::to_string(startLine) + ".";
    return false;
  }
  if (!rest.empty()) {
    errorText = "A script statement is not ended by \";\" (line " + std::to_string(startLine) +
                "): " + (rest.size() > 200 ? rest.substr(0, 200) + "..." : rest);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Writing

namespace {

// A numeric field's text with '.' as its decimal separator and no thousand separators,
// whatever the user's regional settings are.
std::string FileNumberText(std::string text) {
  const TFormatSettings& settings = LocaleFormatSettings();
  if (settings.DecimalSeparator == '.' && settings.ThousandSeparator != '.') return text;
  std::string r;
  r.reserve(text.size());
  for (char c : text) {
    if (c == settings.ThousandSeparator && settings.ThousandSeparator != settings.DecimalSeparator)
      continue;
    r += c == settings.DecimalSeparator ? '.' : c;
  }
  return r;
}

bool IsNumericFieldKind(std::uint16_t fieldType) {
  const std::uint16_t kind = KyFieldCapRec(fieldType).Kind;
  return kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindNumericRange;
}

// One record: the values of the listed fields, numbers bare, everything else quoted.
std::string RecordLine(const TKyObject& object, const TSGFieldList& fields, char delimiter,
                       int defaultWidth, int defaultDecimals) {
  std::string line;
  bool first = true;
  for (const TSGFieldTypeBusLoc& f : fields) {
    if (f.FieldType == 0) continue;
    int width = f.Width >= 0 ? f.Width : defaultWidth;
    // A field named without decimals ("Name", "Name:loc" or "Name:loc:width" reads as -1)
    // takes the default; only stated decimals are kept.
    int decimals = f.Decimals == KyFieldFormatNotGiven || f.Decimals == -1 ? defaultDecimals
                   : f.Decimals < 0                                        ? -f.Decimals
                                                                           : f.Decimals;
    width = std::clamp(width, 0, 255);
    decimals = std::clamp(decimals, 0, 255);
    std::string value;
    if (IsNumericFieldKind(f.FieldType)) {
      const std::string text =
          Trimmed(object.SGGetFieldExtended(f.FieldType, f.Location, static_cast<std::uint8_t>(width),
                                            static_cast<std::uint8_t>(decimals)));
      const std::string number = FileNumberText(text);
      const bool bare = !number.empty() &&
                        number.find_first_of(" \t\",/\n\r{}<>") == std::string::npos;
      value = bare ? number : AuxQuoteValue(text);
    } else {
      value = AuxQuoteValue(object.SGGetFieldExtended(f.FieldType, f.Location, 0,
                                                      static_cast<std::uint8_t>(decimals)));
    }
    if (!first) line += delimiter;
    first = false;
    line += value;
  }
  return line;
}

bool AskSubData(const TKyObjectClass& owner, const TKyObjectClass& sub) {
  const std::string text = "Save the " + sub.objectName() + " SUBDATA blocks of the " +
                           owner.objectName() + " objects?";
  return KyMessageDlg(UTF8ToWide(text), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes,
                      false) == KyResultYes;
}

}  // namespace

std::optional<bool> KyAskAppendToExisting(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec)) return false;
  TKyThreeOptionRequest request;
  request.Caption = u"Korvanto";
  request.Message = GetBmcText(kCaptionSection, "KYS_BMC_TheFileYouSpecifiedAlreadyExists:1") +
                    UTF8ToWide(fileName) + GetBmcText(kCaptionSection, "KYS_BMC_TheFileYouSpecifiedAlreadyExists:2");
  request.ButtonCaptions[0] = u"Overwrite";
  request.ButtonCaptions[1] = u"Append";
  request.ButtonCaptions[2] = u"Cancel";
  request.ButtonKinds[2] = KyBtnKindCancel;
  // Without a user (automation mode) the file is overwritten.
  const int choice = KyThreeOptionDlg(request).value_or(0);
  if (choice == 2) return std::nullopt;
  return choice == 1;
}

bool TCustomAuxFileData::OpenAuxFileForOutput(std::ofstream& file, const std::string& fileName,
                                              std::string& errorText) {
  errorText.clear();
  const std::optional<bool> append = KyAskAppendToExisting(fileName);
  if (!append) return false;
  const std::ios::openmode mode = std::ios::out | std::ios::binary | (*append ? std::ios::app : std::ios::trunc);
  errno = 0;
  file.open(fileName, mode);
  if (!file.is_open()) {
    const int code = errno;
    errorText = "The following error occurred while trying to open the file for output: " +
                (code != 0 ? std::system_category().message(code) : std::string("cannot open ")) +
                (code != 0 ? std::string() : fileName);
    return false;
  }
  if (*append) file << '\n';
  return true;
}

bool TCustomAuxFileData::WriteAuxFileOutput(const std::string& fileName,
                                            const std::function<bool(std::ostream& out, std::string& errorText)>& write,
                                            std::string& errorText) {
  errorText.clear();
  const std::optional<bool> append = KyAskAppendToExisting(fileName);
  if (!append) return false;
  std::ostringstream text;
  if (*append) text << '\n';
  if (!write(text, errorText)) return false;
  return WriteTextFileSafely(fileName, text.str(), *append, errorText);
}

bool TCustomAuxFileData::WriteDataSection(std::ostream& out, TKyGenericDataModel& model,
                                          std::string& errorText, const TAuxWriteOptions& options,
                                          const std::vector<TKyObject*>& objects,
                                          const TSGFieldList* fields, const TKyObjectClass& cls) {
  (void)model;
  errorText.clear();
  if (objects.empty()) return true;
  RegisterNetworkAuxSubDataHandlers();
  // Field lists and SUBDATA blocks follow the key style chosen for the file while it is
  // written.
  const TAuxFileWriteScope writing;
  if (options.Form != AuxFormAuxDef && options.Form != AuxFormAuxCsv) {
    errorText = "Only the AUXDEF and AUXCSV forms can be written as auxiliary data.";
    return false;
  }
  TSGFieldList list;
  if (fields) {
    list = *fields;
  } else {
    // The decimals of the type's format are those of a display: a file keeps every number
    // whole, so that it reads back to the same values.
    cls.addFileFormatFields(list);
    for (TSGFieldTypeBusLoc& f : list.Items()) f.Decimals = KyFieldFormatNotGiven;
  }
  // The key fields and the required fields first, when the list lacks them.
  {
    TSGFieldList front;
    const auto holdsAll = [&](const std::vector<TKyFieldAddress>& keys) {
      return !keys.empty() && std::all_of(keys.begin(), keys.end(), [&](const TKyFieldAddress& k) {
        return list.IndexOfField(k.FieldType, k.Location) >= 0;
      });
    };
    const bool keyed = list.IndexOfFieldType(KyFieldTypeLabel) >= 0 ||
                       (options.SecondaryKeysSuffice && holdsAll(cls.GetSecondaryKeyFields()));
    if (!keyed)
      for (const TKyFieldAddress& k : cls.GetPrimaryKeyFields())
        if (list.IndexOfField(k.FieldType, k.Location) < 0) front.AddField(k.FieldType, k.Location);
    if (!options.OnlyKeyFields) {
      for (const TSGFieldTypeBusLoc& f : cls.NewRequiredFieldList())
        if (list.IndexOfField(f.FieldType, f.Location) < 0 &&
            front.IndexOfField(f.FieldType, f.Location) < 0)
          front.AddField(f.FieldType, f.Location);
      // The type's extra fields give the base other values are stated on (a transformer's
      // fixed taps, nominal kV and MVA base under its impedance and tap): written with the
      // record, a reader applies them first and the stated values come back unchanged, also
      // when another section restates the same record.
      for (const TSGFieldTypeBusLoc& f : cls.NewExtraFieldList())
        if (list.IndexOfField(f.FieldType, f.Location) < 0 &&
            front.IndexOfField(f.FieldType, f.Location) < 0)
          front.AddField(f.FieldType, f.Location);
    }
    for (const TSGFieldTypeBusLoc& f : list)
      if (f.FieldType != 0) front.Items().push_back(f);
    list = std::move(front);
  }
  // Only fields that the type offers: a name that reading back would not know is left out.
  std::vector<std::string> names;
  {
    TSGFieldList offered;
    for (const TSGFieldTypeBusLoc& f : list) {
      std::string name = KyObjectFieldVariableName(f.FieldType, f.Location);
      if (!TKyObject::ParseFieldVariable(cls, name).Ok) continue;
      offered.Items().push_back(f);
      names.push_back(std::move(name));
    }
    list = std::move(offered);
  }
  const char delimiter = AuxFormDelimiter(options.Form);
  std::string extraValues;
  for (const auto& [name, value] : options.ExtraColumns) {
    names.push_back(AuxQuoteNameIfNeeded(name));
    extraValues += delimiter + AuxQuoteValue(value);
  }

  // The SUBDATA types written with every object.
  std::vector<const TAuxSubDataHandler*> blocks;
  if (options.WithSubData) {
    for (const TKyObjectClass* sub : cls.GetSubDataClasses()) {
      if (!sub) continue;
      const TAuxSubDataHandler* handler = FindAuxSubDataHandler(cls, *sub);
      if (!handler || !handler->Write) continue;
      bool write = false;
      if (options.SubDataClasses) {
        write = std::find(options.SubDataClasses->begin(), options.SubDataClasses->end(), sub) !=
                options.SubDataClasses->end();
      } else {
        const int mode = handler->WriteMode ? handler->WriteMode(*objects.front()) : 0;
        write = mode == 0 || (mode == 2 && AskSubData(cls, *sub));
      }
      if (write) blocks.push_back(handler);
    }
  }

  for (const std::string& line :
       FormatAuxDataHeader(cls.objectName(), names, options.Form, options.CreateMode,
                           options.SectionName))
    out << line << '\n';
  out << AuxBlockOpener << '\n';
  for (const TKyObject* object : objects) {
    if (!object) continue;
    out << RecordLine(*object, list, delimiter, options.DefaultWidth, options.DefaultDecimals)
        << extraValues << '\n';
    for (const TAuxSubDataHandler* handler : blocks)
      for (const std::string& line : handler->Write(*object, delimiter, options.SubDataIndent))
        out << line << '\n';
  }
  out << AuxBlockCloser << '\n' << '\n';
  if (!out) {
    errorText = "The auxiliary data could not be written.";
    return false;
  }
  return true;
}

bool TCustomAuxFileData::WriteCsvSection(std::ostream& out, std::string& errorText, int form,
                                         const std::vector<TKyObject*>& objects,
                                         const TSGFieldList& fields, const TKyObjectClass& cls) {
  errorText.clear();
  TSGFieldList list;
  std::string names;
  for (const TSGFieldTypeBusLoc& f : fields) {
    if (f.FieldType == 0) continue;
    const std::string name = KyObjectFieldVariableName(f.FieldType, f.Location);
    if (!TKyObject::ParseFieldVariable(cls, name).Ok) continue;
    list.Items().push_back(f);
    names += (names.empty() ? "" : ",") + name;
  }
  if (form != AuxFormCsvNoHeader) out << cls.objectName() << '\n' << names << '\n';
  for (const TKyObject* object : objects)
    if (object) out << RecordLine(*object, list, ',', 6, KyRoundTripDecimals) << '\n';
  if (!out) {
    errorText = "The data could not be written.";
    return false;
  }
  return true;
}

void TCustomAuxFileData::WriteBanner(std::ostream& out, std::string_view title) {
  for (const std::string& line : AuxBannerLines(title)) out << line << '\n';
}

bool TCustomAuxFileData::WriteAllDataSections(std::ostream& out, TKyGenericDataModel& model,
                                              std::string& errorText,
                                              const TAuxWriteOptions& options,
                                              const TKyClassList* classes) {
  // Without a list: the types a whole-model file holds, in the model's own registration
  // order (groups before buses, buses before their devices and branches, so that a reader
  // finds what each record refers to); a model naming no such types writes every type.
  TKyClassList ordered;
  if (!classes) {
    TKyClassList auxClasses;
    model.GetAuxObjectClasses(auxClasses);
    TKyClassList all;
    model.GetObjectClasses(all);
    for (const TKyObjectClass* cls : all)
      if (std::find(auxClasses.begin(), auxClasses.end(), cls) != auxClasses.end() &&
          std::find(ordered.begin(), ordered.end(), cls) == ordered.end())
        ordered.push_back(cls);
    if (auxClasses.empty()) ordered = model.RegisteredClasses();
  }
  const TKyClassList& list = classes ? *classes : ordered;
  for (const TKyObjectClass* cls : list) {
    if (!cls) continue;
    const std::optional<std::vector<TKyObject*>> objects = model.GetObjectList(*cls);
    if (!objects || objects->empty()) continue;
    if (!WriteDataSection(out, model, errorText, options, *objects, nullptr, *cls)) return false;
  }
  return true;
}

}  // namespace ky
