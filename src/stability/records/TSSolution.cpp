// The transient-stability options: defaults, field protocol and tagged option records.
#include "stability/records/TSSolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSnapShot.h"
#include "ui/LogSink.h"

namespace ky {

namespace f = tsofield;

// The end time is set here because it comes from a conversion, 10 s into minutes and microseconds.
// ReadOptionRecords starts from an object built this way, so a stream without an end time yields a
// run end of 10 s.
TTSOptionValues::TTSOptionValues() : EndTime(SecondsToMinuteMicros(10.0)) {}

namespace {

// The object name under which the class below looks up captions, headers and descriptions;
// changing it makes those lookups ask for other entries.
constexpr std::string_view kObjectName = "Transient_Options";

// ---- The option table ----

enum class TTSSolutionKind : std::uint8_t { Boolean, Enumeration, Integer, Word, Double, Single, Time, TimeStep, Text };

// One editable option. Kind is a promise about the type behind the untyped pointer that Member
// returns: Enumeration means a uint8, Integer and TimeStep an int32, Word a uint16, Single a
// float, Time a MinuteMicroTime and Text a std::string. A wrong kind compiles, but then reads or
// writes through the wrong type.
struct TOption {
  std::uint16_t Field;
  TTSSolutionKind Kind;
  std::vector<const char*> Texts;  // enumerations: the texts in value order
  const char* Letters = "";        // enumerations: first letter, value, ... of PutData
};

// The table is built on first use, and its order is the order in which addFileFormatFields lists
// the fields. UseCyclesForTimeStep stands before TimeStep because a step text is converted under
// the flag in force at that moment, and changing the flag later does not convert the stored step:
// 0.25 s is stored as 250000, which reads as 250 cycles once the flag is set. A new entry also
// needs a case in Member.
const std::vector<TOption>& Table() {
  static const std::vector<TOption> table = {
      {f::StartTime, TTSSolutionKind::Time, {}},
      {f::EndTime, TTSSolutionKind::Time, {}},
      {f::UseCyclesForTimeStep, TTSSolutionKind::Boolean, {}},
      {f::TimeStep, TTSSolutionKind::TimeStep, {}},
      {f::MaxItr, TTSSolutionKind::Integer, {}},
      {f::ConvergenceTol, TTSSolutionKind::Single, {}},
      {f::StorageOption, TTSSolutionKind::Enumeration, {"Parameters", "Results/Parameters", "None"}, "R1N2"},
      {f::SaveConfirmation, TTSSolutionKind::Enumeration, {"Always", "Save", "Never"}, "S1N2"},
      {f::UpdateDisplayNTimeStep, TTSSolutionKind::Integer, {}},
      {f::TransferOnManualTimeStep, TTSSolutionKind::Boolean, {}},
      {f::TransferOnRunUntil, TTSSolutionKind::Boolean, {}},
      {f::TimeStepUpdateTransferToPF, TTSSolutionKind::Boolean, {}},
      {f::TimeStepUpdateResults, TTSSolutionKind::Boolean, {}},
      {f::ShowResultPageWhenDone, TTSSolutionKind::Boolean, {}},
      {f::BusIDFormat,
       TTSSolutionKind::Enumeration,
       {"Name", "Number", "Name(Number)", "Number(Name)", "Name_KV", "Number_KV", "Name_KV(Number)",
        "Number(Name_KV)"}},
      {f::MVABaseForInputDisplay, TTSSolutionKind::Enumeration, {"Device", "System"}, "S1"},
      {f::ValidationAllowUnSupportedModel, TTSSolutionKind::Enumeration, {"Error", "Warning", "None"}, "W1N2"},
      {f::MaxAngleDifference, TTSSolutionKind::Double, {}},
      {f::InfiniteBusModeling, TTSSolutionKind::Enumeration, {"None", "Slacks"}, "S1"},
      {f::AngleReferenceOption,
       TTSSolutionKind::Enumeration,
       {"Average", "Weighted Average", "Terminal Angle", "Internal Angle", "Synchronous"},
       "W1T2I3S4"},
      {f::InitRefAngleAtZero, TTSSolutionKind::Boolean, {}},
      {f::AngleRefGenNum, TTSSolutionKind::Integer, {}},
      {f::AngleRefGenID, TTSSolutionKind::Text, {}},
      {f::FastValvingOption, TTSSolutionKind::Enumeration, {"Frequency", "Time", "None"}, "T1N2"},
      {f::FastValvingParameter, TTSSolutionKind::Double, {}},
      {f::DefaultLoadModel, TTSSolutionKind::Enumeration, {"Impedance", "ZIP", "Current", "PI, QZ"}, "Z1C2P3"},
      {f::DisplayAnglesInRadians, TTSSolutionKind::Boolean, {}},
      {f::DisplayWAbsolute, TTSSolutionKind::Boolean, {}},
      {f::DisplayWInHz, TTSSolutionKind::Boolean, {}},
      {f::GroupResultsBy, TTSSolutionKind::Enumeration, {"Object/Field", "Field/Object"}, "F1"},
      {f::ResultsUseAreaZoneFilters, TTSSolutionKind::Boolean, {}},
      {f::SaveResultsForOpenDevices, TTSSolutionKind::Boolean, {}},
      {f::SaveResultsOption, TTSSolutionKind::Enumeration, {"All", "Specified"}, "S1"},
      {f::SaveResultsTimeStepsPerSave, TTSSolutionKind::Word, {}},
      {f::ManualTimeSteps, TTSSolutionKind::Integer, {}},
      {f::ManualRunUntilTime, TTSSolutionKind::Time, {}},
      {f::SaveMinMaxValues, TTSSolutionKind::Enumeration, {"After Last Event", "Immediately", "Custom"}, "I1C2"},
      {f::SaveMinMaxValuesTime, TTSSolutionKind::Time, {}},
  };
  return table;
}

// A null result means that the field is not a table option; the callers then pass it to the base
// class or treat it as unavailable.
const TOption* FindOption(std::uint16_t field) {
  for (const TOption& o : Table())
    if (o.Field == field) return &o;
  return nullptr;
}

// The value of an option field, by its kind.
void* Member(TTSOptionValues& v, std::uint16_t field) {
  // Each field in the table needs its case here, since the callers use the pointer for a field
  // found in the table without testing it for null.
  switch (field) {
    case f::StartTime: return &v.StartTime;
    case f::EndTime: return &v.EndTime;
    case f::UseCyclesForTimeStep: return &v.UseCyclesForTimeStep;
    case f::TimeStep: return &v.TimeStep;
    case f::MaxItr: return &v.MaxItr;
    case f::ConvergenceTol: return &v.ConvergenceTol;
    case f::StorageOption: return &v.StorageOption;
    case f::SaveConfirmation: return &v.SaveConfirmation;
    case f::UpdateDisplayNTimeStep: return &v.UpdateDisplayNTimeStep;
    case f::TransferOnManualTimeStep: return &v.TransferOnManualTimeStep;
    case f::TransferOnRunUntil: return &v.TransferOnRunUntil;
    case f::TimeStepUpdateTransferToPF: return &v.TimeStepUpdateTransferToPF;
    case f::TimeStepUpdateResults: return &v.TimeStepUpdateResults;
    case f::ShowResultPageWhenDone: return &v.ShowResultPageWhenDone;
    case f::BusIDFormat: return &v.BusIDFormat;
    case f::MVABaseForInputDisplay: return &v.MVABaseForInputDisplay;
    case f::ValidationAllowUnSupportedModel: return &v.ValidationAllowUnSupportedModel;
    case f::MaxAngleDifference: return &v.MaxAngleDifference;
    case f::InfiniteBusModeling: return &v.InfiniteBusModeling;
    case f::AngleReferenceOption: return &v.AngleReferenceOption;
    case f::InitRefAngleAtZero: return &v.InitRefAngleAtZero;
    case f::AngleRefGenNum: return &v.AngleRefGenNum;
    case f::AngleRefGenID: return &v.AngleRefGenID;
    case f::FastValvingOption: return &v.FastValvingOption;
    case f::FastValvingParameter: return &v.FastValvingParameter;
    case f::DefaultLoadModel: return &v.DefaultLoadModel;
    case f::DisplayAnglesInRadians: return &v.DisplayAnglesInRadians;
    case f::DisplayWAbsolute: return &v.DisplayWAbsolute;
    case f::DisplayWInHz: return &v.DisplayWInHz;
    case f::GroupResultsBy: return &v.GroupResultsBy;
    case f::ResultsUseAreaZoneFilters: return &v.ResultsUseAreaZoneFilters;
    case f::SaveResultsForOpenDevices: return &v.SaveResultsForOpenDevices;
    case f::SaveResultsOption: return &v.SaveResultsOption;
    case f::SaveResultsTimeStepsPerSave: return &v.SaveResultsTimeStepsPerSave;
    case f::ManualTimeSteps: return &v.ManualTimeSteps;
    case f::ManualRunUntilTime: return &v.ManualRunUntilTime;
    case f::SaveMinMaxValues: return &v.SaveMinMaxValues;
    case f::SaveMinMaxValuesTime: return &v.SaveMinMaxValuesTime;
    default: return nullptr;
  }
}

// The cast only lets the one switch serve both forms. The pointer goes back as const, so nothing
// is written through it.
const void* Member(const TTSOptionValues& v, std::uint16_t field) {
  return Member(const_cast<TTSOptionValues&>(v), field);
}

// The two speed switches, which have no place in the file-format fields: the field's
// location 0 ignores the speed in the swing equation (the power form), location 1 the
// stator's speed voltage; null for any other field.
bool* SpeedSwitch(TTSOptionValues& v, std::uint16_t field, int location) {
  // The two switches are kept apart from the table because they share one field number and differ
  // by location, while the code for table fields accepts location 0 alone. The callers have to try
  // this function themselves.
  if (field != f::IgnoreSpeedInSwing) return nullptr;
  if (location == 0) return &v.IgnoreSpeedEffects;
  if (location == 1) return &v.IgnoreStatorSpeedVoltage;
  return nullptr;
}

const bool* SpeedSwitch(const TTSOptionValues& v, std::uint16_t field, int location) {
  return SpeedSwitch(const_cast<TTSOptionValues&>(v), field, location);
}

// The verdict's result fields.
constexpr std::uint16_t kRunVerdict = 3336;
// The verdict codes must stay consecutive, because IsVerdictField tests a range from the first to
// the last of them.
constexpr std::uint16_t kRunLostSyncTime = 3337;
constexpr std::uint16_t kRunLostSyncGens = 3338;
constexpr std::uint16_t kRunMaxAngleDiff = 3339;
constexpr std::uint16_t kRunMaxAngleDiffTime = 3340;

// Field 3338 at location 0 passes; the same field at location 1 does not and goes on to the table
// lookup or the base class.
bool IsVerdictField(std::uint16_t t, int l) { return l == 0 && t >= kRunVerdict && t <= kRunMaxAngleDiffTime; }

// The top bit of the bus id format byte is no part of the choice and is masked off, so a stored
// 0x83 reads as 3. Without the mask, EnumText would find no text for it and show the number 131.
std::uint8_t EnumValue(const TTSOptionValues& v, const TOption& o) {
  const std::uint8_t value = *static_cast<const std::uint8_t*>(Member(v, o.Field));
  return o.Field == f::BusIDFormat ? static_cast<std::uint8_t>(value & 0x7F) : value;
}

// The counterpart of EnumValue: it replaces the low seven bits of the bus id format and keeps the
// top one. Storing 5 over 0x83 gives 0x85. For the other enumerations the whole byte is the value.
void SetEnumValue(TTSOptionValues& v, const TOption& o, std::uint8_t value) {
  auto* member = static_cast<std::uint8_t*>(Member(v, o.Field));
  if (o.Field == f::BusIDFormat) *member = static_cast<std::uint8_t>((*member & 0x80) | (value & 0x7F));
  else *member = value;
}

// A stored byte beyond the known texts is shown as its number, so 7 in an option with three texts
// gives "7" instead of an access past the end.
std::string EnumText(const TOption& o, std::uint8_t value) {
  if (value < o.Texts.size()) return o.Texts[value];
  return std::to_string(value);
}

// The text of a double with at least Decimals decimals, more when that many do not give
// the value back.
std::string DoubleText(int width, int decimals, double value) {
  // The round-trip marker has to be tested before the clamp below, which would turn it into an
  // ordinary count of decimals.
  if (decimals == KyRoundTripDecimals) return FormatRealRoundTripInWidth(value, width);
  int d = std::clamp(decimals, 0, 15);
  // A value that is not finite leaves here, because NaN compares unequal even to itself and the
  // loop below could not match it.
  if (!std::isfinite(value)) return FormatRealWithDecimalsDot(width, d, value);
  // One more decimal is tried until the text reads back as exactly the same double, or until 15
  // are reached. With decimals 2, the value 0.125 does not survive two places, so the result is
  // "0.125"; 0.5 stays at two places. The text is trimmed before reading because it may be padded
  // to the width.
  for (;; ++d) {
    std::string text = FormatRealWithDecimalsDot(width, d, value);
    if (d >= 15) return text;
    const std::optional<double> back = WholeTextToReal(TrimBlankView(text));
    if (back && *back == value) return text;
  }
}

std::u16string StoredOr(std::u16string stored, std::u16string_view prefix, std::u16string standIn) {
  if (stored.compare(0, prefix.size(), prefix) == 0) return standIn;
  return stored;
}

// The class side of the options object: which fields exist, what they are called and which of them
// go into files. It holds no option values, so one instance can serve all solutions.
class TTSOptionsClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::u16string objectPathPretty() const override { return u"Transient Stability"; }
  // An empty result means that the field does not exist at that location. The verdict fields, the
  // memory limit and the speed switches are not in the table, so they must be answered before
  // FindOption would turn them away.
  std::u16string SGGetFieldAvail(std::uint16_t t, int l, int& highest,
                                 const IKyObjectDataModel*) const override {
    highest = 0;
    if (IsVerdictField(t, l)) return FieldTypeCaption(t);
    if (t == f::ResultsMemoryLimitMB) return l == 0 ? FieldTypeCaption(t) : std::u16string();
    if (t == f::IgnoreSpeedInSwing) {
      // The highest location is reported even when the location asked for does not exist, so a
      // caller can learn the range from any request.
      highest = 1;
      if (l == 1) return u"Ignore Speed In Stator Voltage?";
      return l == 0 ? FieldTypeCaption(t) : std::u16string();
    }
    if (!FindOption(t) || l != 0) return {};
    return StoredOr(GetFieldCaption(kObjectName, KyObjectFieldVariableName(t, 0)), u"FLD::",
                    FieldTypeCaption(t));
  }
  // Unlike SGGetFieldAvail, this gives a field outside the table its type caption at whatever
  // location is asked, not an empty text.
  std::u16string SGGetColHeader(std::uint16_t t, int l, const IKyObjectDataModel*) const override {
    if (!FindOption(t) || l != 0) return FieldTypeCaption(t);
    return StoredOr(GetFieldHeader(kObjectName, KyObjectFieldVariableName(t, 0)), u"HDR::",
                    FieldTypeCaption(t));
  }
  std::u16string sgGetFieldDescription(std::uint16_t t, int l) const override {
    if (!FindOption(t) || l != 0) return TKyObjectClass::sgGetFieldDescription(t, l);
    const std::u16string text = GetFieldDescription(kObjectName, KyObjectFieldVariableName(t, 0));
    // Two markers count as a missing description, the description's own and the caption's; either
    // one leads to the type caption.
    if (text.compare(0, 5, u"DSC::") == 0 || text.compare(0, 5, u"FLD::") == 0)
      return FieldTypeCaption(t);
    return text;
  }
  // The list comes from the table alone, so the speed switches, the memory limit and the verdict
  // fields are not added here.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const TOption& o : Table()) list.AddField(o.Field, 0);
  }
  // The number in the time step field is in cycles or seconds depending on this flag, so the step
  // cannot be interpreted without it.
  TSGFieldList NewExtraFieldList() const override {
    TSGFieldList list;
    list.AddField(f::UseCyclesForTimeStep, 0);
    return list;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------

namespace {

// The holder is a local static, so it exists as soon as another source file's start-up code
// registers a maker. Until then it holds an empty function.
TTSPlotDefinitionsMaker& PlotDefinitionsMaker() {
  static TTSPlotDefinitionsMaker maker;
  return maker;
}

}  // namespace

void SetTSPlotDefinitionsMaker(TTSPlotDefinitionsMaker maker) { PlotDefinitionsMaker() = std::move(maker); }

// Returns null while no maker is registered, and the caller owns what is returned.
std::unique_ptr<ITSPlotDefinitions> NewTSPlotDefinitions(TTSSolution& solution) {
  return PlotDefinitionsMaker() ? PlotDefinitionsMaker()(solution) : nullptr;
}

TTSSolution::TTSSolution(TPowerSystem* ownerCase) : case_(ownerCase) {}

// The plot definitions go first: their series name the case's elements and the store.
TTSSolution::~TTSSolution() { plots_.reset(); }

// Made at the first request and kept from then on. The result is null as long as no maker is
// registered, and each call tries again, so a maker registered later still takes effect.
ITSPlotDefinitions* TTSSolution::PlotDefinitions() {
  if (!plots_) plots_ = NewTSPlotDefinitions(*this);
  return plots_.get();
}

// The snapshot is created on first use, and Reset clears it in place instead of freeing it. A
// reference obtained here therefore stays valid for the life of the solution.
TTSSnapShot& TTSSolution::SnapShot() {
  if (!snapshot_) snapshot_ = std::make_unique<TTSSnapShot>();
  return *snapshot_;
}

// Takes ownership and destroys the earlier store, so pointers into the old results end here.
void TTSSolution::SetResults(std::unique_ptr<TTSResults> results) { results_ = std::move(results); }

void TTSSolution::ReleaseResults() { results_.reset(); }

// Drops what a run produced: verdict, final states, message rows, results and snapshot content.
// The options, the events, the plot definitions and the registered watchers stay as they are.
void TTSSolution::Reset() {
  verdict_ = {};
  lastRunState_.clear();
  errors_.clear();
  warnings_.clear();
  others_.clear();
  summary_.clear();
  ReleaseResults();
  if (snapshot_) snapshot_->Clear();
}

// Tells everything in the solution that may point at the element to let go of it. It must be
// called while the element is still whole, since the dynamic casts and the owner test below look
// into live objects.
void TTSSolution::ElementDeleted(const TKyObject* element) {
  // A multi-terminal record frees its DC buses, converters and DC links without a word about
  // each.
  if (const auto* record = dynamic_cast<const TMultiTerminalDC*>(element)) {
    // Each part is passed through this same function, so events, plots, rows, results and watchers
    // hear of the parts before they hear of the record that holds them.
    for (int i = 0; i < record->Buses().Count(); ++i) ElementDeleted(record->Buses().GetItem(i));
    for (int i = 0; i < record->Converters().Count(); ++i) ElementDeleted(record->Converters().GetItem(i));
    for (int i = 0; i < record->Lines().Count(); ++i) ElementDeleted(record->Lines().GetItem(i));
  }
  events_.ElementDeleted(element);
  if (plots_) plots_->ElementDeleted(element);
  // A row on one of the element's model records goes with the records the element frees.
  const auto ownedRecord = [element](const TKyObject* object) {
    // The cast gives null for a row without an object as well as for one on another kind of
    // object, so both simply do not match.
    const auto* record = dynamic_cast<const TTSGenericObject*>(object);
    return record != nullptr && record->GetOwner() == element;
  };
  // The rows are not erased here; they only forget the object, so the lists keep their length and
  // order.
  for (TKyTSValidationObjectVector* rows : {&errors_, &warnings_, &others_})
    for (const auto& row : *rows)
      if (row->GetObject() == element || ownedRecord(row->GetObject())) row->ForgetObject();
  if (results_) results_->ElementDeleted(element);
  // The Y-bus rows are read again from the engine when shown.
  if (dynamic_cast<const TBus*>(element) != nullptr) ClearYBus();
  // A watcher may remove itself while it is told.
  const std::vector<ITSCaseElementWatcher*> watchers = watchers_;
  // The loop runs over a copy, because a removal during the call would invalidate iterators of the
  // live list. The search in the live list skips a watcher that was removed, perhaps by another
  // one, since the copy was made. One added during the loop is not told of this element.
  for (ITSCaseElementWatcher* watcher : watchers)
    if (std::find(watchers_.begin(), watchers_.end(), watcher) != watchers_.end())
      watcher->CaseElementDeleted(element);
}

// A null or a watcher already in the list is ignored, so each is told once per deletion. The list
// holds bare pointers without ownership: a watcher must remove itself before it is destroyed.
void TTSSolution::AddElementWatcher(ITSCaseElementWatcher* watcher) {
  if (watcher != nullptr && std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end())
    watchers_.push_back(watcher);
}

// Removing a watcher that is not in the list does nothing.
void TTSSolution::RemoveElementWatcher(ITSCaseElementWatcher* watcher) { std::erase(watchers_, watcher); }

// Builds a new store from the stream when there is none or it is empty, and otherwise appends the
// block to the present one. With releaseFirst the old store is gone before reading starts, so a
// failure then leaves the solution without results.
bool TTSSolution::ReadResults(TKyStream& stream, bool releaseFirst, bool logNewEvents, std::string& errorText) {
  if (releaseFirst) results_.reset();
  int first = 1;
  if (!results_ || results_->IsEmpty()) {
    // The new store goes into a local first, so a failed read does not replace an empty store that
    // was already there.
    std::unique_ptr<TTSResults> made = TTSResults::CreateFromEngine(stream, case_, this, errorText);
    if (!made) return false;
    results_ = std::move(made);
  } else {
    if (!results_->AppendBlock(stream, errorText)) return false;
    // Event numbers for the log start at 1 while FirstNewEvent counts from 0, hence the added one.
    // After an append, the events logged before are thus not logged again; a new store is logged
    // from its first event.
    first = results_->FirstNewEvent() + 1;
  }
  if (logNewEvents)
    results_->LogEvents(first, options_.ResultEventLogging,
                        [](const std::string& line) { AddMessageToLog(UTF8ToWide(line), false); });
  return true;
}

const TKyObjectClass& TTSSolution::StaticClass() {
  // One class object is shared by all solutions and is built on the first call.
  static const TTSOptionsClass cls(TKyObjectClassSpec{"TTransient_Options", nullptr, {}, {}, {}});
  return cls;
}

const TKyObjectClass& TTSSolution::Class() const { return StaticClass(); }

IKyObjectDataModel* TTSSolution::GetDataModel() const { return case_; }

// Derives the format number from the words in the text, searched in capitals. The choice is first
// made among 4 to 7, the forms with voltage, and 4 is taken off when KV is absent: "NAME(NUM)"
// gives 6 and then 2, "NUM_KV" stays 5. A text with neither word gives 2, with or without KV.
std::uint8_t BusIDFormatFromText(const std::string& text) {
  const std::size_t name = text.find("NAME");
  const std::size_t number = text.find("NUM");
  const bool kv = text.find("KV") != std::string::npos;
  int format = 2;
  if (name != std::string::npos && number == std::string::npos) format = 4;
  else if (name == std::string::npos && number != std::string::npos) format = 5;
  else if (name != std::string::npos && number != std::string::npos) format = name < number ? 6 : 7;
  if (!kv && format >= 4) format -= 4;
  return static_cast<std::uint8_t>(format);
}

// ---- Times and bases ----

double TTSSolution::Frequency() {
  // A model frequency that is zero or negative is replaced by 60 Hz, which also keeps the
  // divisions by Frequency() in this file away from zero.
  const double frequency = static_cast<double>(TTesSimulationOptions::getFreqModel());
  return frequency > 0 ? frequency : 60.0;
}

// The time is stored as minutes and microseconds, not as cycles: 30 cycles at 60 Hz become 0.5 s.
// A later change of the model frequency leaves the stored time alone.
void TTSSolution::SetStartTimeCycles(double cycles) {
  options_.StartTime = SecondsToMinuteMicros(cycles / Frequency());
}

void TTSSolution::SetEndTimeCycles(double cycles) {
  options_.EndTime = SecondsToMinuteMicros(cycles / Frequency());
}

// The stored integer counts thousandths of a cycle when the flag is set and microseconds
// otherwise: 250 is then 0.25 cycles, and 250000 without the flag is 0.25 s.
double TTSSolution::TimeStepInUnit() const {
  return options_.UseCyclesForTimeStep ? options_.TimeStep / 1000.0 : options_.TimeStep / 1e6;
}

// A step in cycles depends on the model frequency: a stored 250 is 0.25 cycles, which is about
// 0.004167 s at 60 Hz and 0.005 s at 50 Hz. A step in seconds does not depend on it.
double TTSSolution::TimeStepSeconds() const {
  return options_.UseCyclesForTimeStep ? options_.TimeStep / (Frequency() * 1000.0)
                                       : options_.TimeStep / 1e6;
}

// The reverse case of TimeStepSeconds: here the step kept in microseconds needs the frequency, so
// 5000 at 60 Hz gives 0.3 cycles.
double TTSSolution::TimeStepCycles() const {
  return options_.UseCyclesForTimeStep ? options_.TimeStep / 1000.0
                                       : Frequency() * options_.TimeStep / 1e6;
}

std::string TTSSolution::TimeStepCaption() const {
  return options_.UseCyclesForTimeStep ? "Time Step (cycles)" : "Time Step (seconds)";
}

// Converts for display only; the field texts made by SGGetFieldText stay in seconds whatever this
// option says. With cycles chosen, 0.5 s at 60 Hz is shown as 30.
double TTSSolution::TimeForDisplay(const MinuteMicroTime& time) const {
  const double seconds = MinuteMicrosToSeconds(time);
  return options_.ShowTimesInCycles == 1 ? seconds * Frequency() : seconds;
}

// With values shown on the system base, a per-unit impedance on the machine's base is multiplied
// by this: system 100 MVA and machine 50 MVA give 2, so 0.2 is shown as 0.4. In the device
// display, or for a machine base of 0, the factor is 1 and the value is left unchanged.
double TTSSolution::SystemOverMachineFactor(double machineBase) const {
  if (options_.MVABaseForInputDisplay != 1 || machineBase == 0) return 1.0;
  return GetSBase() / machineBase;
}

// The inverse factor, for quantities that scale the other way, such as per-unit power: 50 over 100
// MVA gives 0.5. Both bases are tested for zero here, since each can end up as a divisor in one of
// the two methods.
double TTSSolution::MachineOverSystemFactor(double machineBase) const {
  if (options_.MVABaseForInputDisplay != 1 || machineBase == 0) return 1.0;
  const double system = GetSBase();
  return system != 0 ? machineBase / system : 1.0;
}

double TTSSolution::BaseForDisplay(const TTSGenericObject* record) const {
  if (options_.MVABaseForInputDisplay == 1 || !record) return GetSBase();
  return record->MachineMVABase();
}

std::string TTSSolution::BaseCaption(const TTSGenericObject* record) const {
  // This must be the same condition as in BaseForDisplay, or the sentence would name one base and
  // print the number of the other. Without a record, the system base is used.
  const bool system = options_.MVABaseForInputDisplay == 1 || !record;
  const std::string base = TrimCopy(FormatRealWithDecimals(0, 1, BaseForDisplay(record)));
  return (system ? "PU values shown/entered using system base of "
                 : "PU values shown/entered using device base of ") +
         base + " MVA";
}

// ---- Option records ----

bool TTSSolution::WriteOptionRecords(TKyStream& s) const {
  // The thousands of a tag tell the width of its value: 1000 single, 3000 integer, 4000 boolean,
  // 5000 byte, 6000 string, 7000 double, 8000 word, 9000 eight bytes. Tags 7005 and 7006 are the
  // exceptions and are written as singles. The bus id format goes out as the whole byte, top bit
  // included.
  const TTSOptionValues& v = options_;
  // Frequency, system base and the two minimum load voltages come from the case and its option
  // classes, not from this object. ReadOptionRecords does not take them back, so reading the
  // records leaves those settings alone.
  const float frequency = static_cast<float>(Frequency());
  const float base = GetSBase();
  // The chain stops at the first write that fails, so no later record follows a broken one.
  const bool ok =
      WriteTaggedByte(5000, s, v.StorageOption) && WriteTaggedByte(5001, s, v.InfiniteBusModeling) &&
      WriteTagged8Bytes(9000, s, v.StartTime) && WriteTagged8Bytes(9001, s, v.EndTime) &&
      WriteTagged8Bytes(9002, s, v.LastRunTime) && WriteTaggedInteger(3000, s, v.TimeStep) &&
      WriteTaggedSingle(1000, s, frequency) && WriteTaggedSingle(1001, s, base) &&
      WriteTaggedWord(8000, s, v.SaveResultsTimeStepsPerSave) &&
      WriteTaggedByte(5002, s, v.SaveResultsOption) && WriteTaggedDouble(7000, s, v.LastRunStarted) &&
      WriteTaggedSingle(1002, s, v.AccumulatedRunTime) &&
      WriteTaggedBoolean(4000, s, v.DisplayAnglesInRadians) &&
      WriteTaggedBoolean(4001, s, v.DisplayWAbsolute) &&
      WriteTaggedByte(5003, s, v.AngleReferenceOption) &&
      WriteTaggedDouble(7001, s, v.MaxAngleDifference) &&
      WriteTaggedInteger(3001, s, v.AngleRefGenNum) &&
      WriteTaggedString(6000, s, TrimCopy(v.AngleRefGenID)) &&
      WriteTaggedBoolean(4002, s, v.InitRefAngleAtZero) && WriteTaggedDouble(7002, s, 100000000.0) &&
      WriteTaggedDouble(7003, s, 20.0) && WriteTaggedByte(5004, s, v.MVABaseForInputDisplay) &&
      WriteTaggedByte(5005, s, v.BusIDFormat) && WriteTaggedInteger(3002, s, v.UpdateDisplayNTimeStep) &&
      WriteTaggedBoolean(4003, s, v.ShowResultPageWhenDone) &&
      WriteTaggedInteger(3003, s, v.ManualTimeSteps) && WriteTagged8Bytes(9003, s, v.ManualRunUntilTime) &&
      WriteTaggedBoolean(4004, s, v.TransferOnManualTimeStep) &&
      WriteTaggedBoolean(4005, s, v.TransferOnRunUntil) && WriteTaggedByte(5006, s, v.SaveConfirmation) &&
      WriteTaggedByte(5007, s, v.ValidationAllowUnSupportedModel) &&
      WriteTaggedBoolean(4006, s, v.UseCyclesForTimeStep) &&
      WriteTaggedBoolean(4007, s, v.TimeStepUpdateTransferToPF) &&
      WriteTaggedBoolean(4008, s, v.TimeStepUpdateResults) && WriteTaggedByte(5008, s, v.FastValvingOption) &&
      WriteTaggedDouble(7004, s, v.FastValvingParameter) &&
      WriteTaggedBoolean(4009, s, v.SaveResultsForOpenDevices) &&
      WriteTaggedByte(5009, s, v.DefaultLoadModel) && WriteTaggedByte(5010, s, v.NetworkSolution) &&
      WriteTaggedSingle(1003, s, TTesSolutionOptions::getMinVoltSLoad()) &&
      WriteTaggedSingle(1004, s, TTesSolutionOptions::getMinVoltILoad()) &&
      WriteTaggedSingle(7005, s, v.ConvergenceTol) && WriteTaggedSingle(7006, s, v.JacobianRefreshMismatch) &&
      WriteTaggedInteger(3004, s, v.MaxItr) && WriteTaggedInteger(3005, s, v.JacobianRefreshIteration) &&
      WriteTaggedByte(5011, s, v.GroupResultsBy) && WriteTaggedBoolean(4010, s, v.DisplayWInHz) &&
      WriteTaggedBoolean(4011, s, v.ResultsUseAreaZoneFilters) &&
      WriteTaggedSingle(1005, s, v.FrequencyMeasurementTime) &&
      // The engine builds its sequence network only for a run with an unbalanced fault.
      WriteTaggedBoolean(4012, s, events_.HasUnbalancedFault()) &&
      WriteTaggedBoolean(4013, s, v.UseVoltageExtrapolation) && WriteTaggedSingle(1006, s, v.InnerLoopScalar) &&
      WriteTaggedByte(5012, s, v.SaveMinMaxValues) && WriteTagged8Bytes(9004, s, v.SaveMinMaxValuesTime) &&
      WriteTaggedByte(5013, s, v.ShowTimesInCycles) && WriteTaggedByte(5014, s, v.ResultEventLogging) &&
      WriteTaggedBoolean(4014, s, v.TransferImmediatelyForEvents) &&
      WriteTaggedBoolean(4015, s, v.RunInRealTime) && WriteTaggedSingle(1007, s, v.RealTimeSlowdown) &&
      WriteTaggedSingle(1008, s, v.NewtonRecheckInterval) &&
      WriteTaggedBoolean(4017, s, v.IgnoreSpeedEffects) &&
      // Written only when set, so that files of runs with the machines' own voltage stay as
      // they were; readers that do not know the tag skip its byte.
      (!v.IgnoreStatorSpeedVoltage || WriteTaggedBoolean(4018, s, true));
  // Tag 0 closes the block and is written only after all records went out.
  return ok && s.WriteValue(std::uint16_t{0});
}

bool TTSSolution::ReadOptionRecords(TKyStream& stream, TTSOptionValues& v, std::string& errorText) {
  // Starting from the defaults gives each tag absent from the stream a defined value and lets
  // nothing of the earlier content of v survive. After a failure v may hold part of the stream, so
  // the return value has to be checked before v is used.
  v = TTSOptionValues();
  // The reader is told that 7005 and 7006 carry four bytes, since they are singles among tags that
  // otherwise hold doubles.
  TTaggedBlockReader r(stream, {{7005, 4}, {7006, 4}});
  while (r.Next()) {
    bool ok = true;
    // The order of the tags does not matter, and a repeated tag overwrites the earlier value. Each
    // read must match the width with which WriteOptionRecords writes that tag.
    switch (r.Tag()) {
      case 5000: ok = r.ReadByte(v.StorageOption); break;
      case 5001: ok = r.ReadByte(v.InfiniteBusModeling); break;
      case 9000: ok = r.Read8Bytes(v.StartTime); break;
      case 9001: ok = r.Read8Bytes(v.EndTime); break;
      case 9002: ok = r.Read8Bytes(v.LastRunTime); break;
      case 3000: ok = r.ReadInteger(v.TimeStep); break;
      case 8000: ok = r.ReadWord(v.SaveResultsTimeStepsPerSave); break;
      case 5002: ok = r.ReadByte(v.SaveResultsOption); break;
      case 7000: ok = r.ReadDouble(v.LastRunStarted); break;
      case 1002: ok = r.ReadSingle(v.AccumulatedRunTime); break;
      case 4000: ok = r.ReadBoolean(v.DisplayAnglesInRadians); break;
      case 4001: ok = r.ReadBoolean(v.DisplayWAbsolute); break;
      case 5003: ok = r.ReadByte(v.AngleReferenceOption); break;
      case 7001: ok = r.ReadDouble(v.MaxAngleDifference); break;
      case 3001: ok = r.ReadInteger(v.AngleRefGenNum); break;
      case 6000: ok = r.ReadString(v.AngleRefGenID); break;
      case 4002: ok = r.ReadBoolean(v.InitRefAngleAtZero); break;
      case 5004: ok = r.ReadByte(v.MVABaseForInputDisplay); break;
      case 5005: ok = r.ReadByte(v.BusIDFormat); break;
      case 3002: ok = r.ReadInteger(v.UpdateDisplayNTimeStep); break;
      case 4003: ok = r.ReadBoolean(v.ShowResultPageWhenDone); break;
      case 3003: ok = r.ReadInteger(v.ManualTimeSteps); break;
      case 9003: ok = r.Read8Bytes(v.ManualRunUntilTime); break;
      case 4004: ok = r.ReadBoolean(v.TransferOnManualTimeStep); break;
      case 4005: ok = r.ReadBoolean(v.TransferOnRunUntil); break;
      case 5006: ok = r.ReadByte(v.SaveConfirmation); break;
      case 5007: ok = r.ReadByte(v.ValidationAllowUnSupportedModel); break;
      case 4006: ok = r.ReadBoolean(v.UseCyclesForTimeStep); break;
      case 4007: ok = r.ReadBoolean(v.TimeStepUpdateTransferToPF); break;
      case 4008: ok = r.ReadBoolean(v.TimeStepUpdateResults); break;
      case 5008: ok = r.ReadByte(v.FastValvingOption); break;
      case 7004: ok = r.ReadDouble(v.FastValvingParameter); break;
      case 4009: ok = r.ReadBoolean(v.SaveResultsForOpenDevices); break;
      case 5009: ok = r.ReadByte(v.DefaultLoadModel); break;
      case 5010: ok = r.ReadByte(v.NetworkSolution); break;
      case 7005: ok = r.ReadSingle(v.ConvergenceTol); break;
      case 7006: ok = r.ReadSingle(v.JacobianRefreshMismatch); break;
      case 3004: ok = r.ReadInteger(v.MaxItr); break;
      case 3005: ok = r.ReadInteger(v.JacobianRefreshIteration); break;
      case 5011: ok = r.ReadByte(v.GroupResultsBy); break;
      case 4010: ok = r.ReadBoolean(v.DisplayWInHz); break;
      case 4011: ok = r.ReadBoolean(v.ResultsUseAreaZoneFilters); break;
      case 1005: ok = r.ReadSingle(v.FrequencyMeasurementTime); break;
      case 4013: ok = r.ReadBoolean(v.UseVoltageExtrapolation); break;
      case 1006: ok = r.ReadSingle(v.InnerLoopScalar); break;
      case 5012: ok = r.ReadByte(v.SaveMinMaxValues); break;
      case 9004: ok = r.Read8Bytes(v.SaveMinMaxValuesTime); break;
      case 5013: ok = r.ReadByte(v.ShowTimesInCycles); break;
      case 5014: ok = r.ReadByte(v.ResultEventLogging); break;
      case 4014: ok = r.ReadBoolean(v.TransferImmediatelyForEvents); break;
      case 4015: ok = r.ReadBoolean(v.RunInRealTime); break;
      case 1007: ok = r.ReadSingle(v.RealTimeSlowdown); break;
      case 1008: ok = r.ReadSingle(v.NewtonRecheckInterval); break;
      case 4017: ok = r.ReadBoolean(v.IgnoreSpeedEffects); break;
      case 4018: ok = r.ReadBoolean(v.IgnoreStatorSpeedVoltage); break;
      default: break;  // written values the options do not keep, and unknown tags
    }
    if (!ok) break;
  }
  // The loop ends in the same way at the closing tag and at a failed read, so the reader has to be
  // asked which of the two it was.
  if (r.Failed()) {
    errorText = "the option records are damaged: " + r.ErrorText();
    return false;
  }
  return true;
}

// ---- The verdict ----

namespace {

// The frequency failure is what the run says first when it came first (or alone).
bool FrequencyFirst(const TTSSolution::TRunVerdict& v) {
  // On equal times the frequency failure wins. Frequency lost at 1.2 s and synchronism at 1.5 s
  // reports the frequency; with the times exchanged, the loss of synchronism is reported.
  return v.FrequencyLost && (!v.Lost || v.FrequencySeconds <= v.LostSeconds);
}

std::string FrequencyWord(const TTSSolution::TRunVerdict& v) {
  // FrequencyHz is a deviation from nominal and not a frequency, so its sign tells the direction:
  // -2.5 is a collapse and +2.5 a runaway.
  return v.FrequencyHz < 0.0 ? "Frequency Collapse" : "Runaway Speed";
}

std::string VerdictWord(const TTSSolution::TRunVerdict& v) {
  // An unknown verdict gives an empty word, which shows as a blank field. "Not Judged" appears
  // only when neither failure occurred, because both failures are tested first.
  if (!v.Known) return {};
  if (FrequencyFirst(v)) return FrequencyWord(v);
  if (v.Lost) return "Lost Synchronism";
  return v.Judged ? "Stable" : "Not Judged";
}

// The verdict's number fields; false when the field is blank.
bool VerdictNumber(const TTSSolution::TRunVerdict& v, std::uint16_t t, double& value) {
  if (!v.Known) return false;
  switch (t) {
    // The value is filled in even when the field is blank, so a caller must go by the returned
    // flag and not by the number.
    case kRunLostSyncTime: value = v.LostSeconds; return v.Lost;
    case kRunMaxAngleDiff: value = v.MaxDegrees; return true;
    case kRunMaxAngleDiffTime: value = v.MaxSeconds; return true;
    default: return false;
  }
}

}  // namespace

// Prepares the list for the binary search in LastRunState, which needs it sorted by bus number and
// then by id.
void TTSSolution::SetLastRunState(std::vector<std::pair<std::pair<std::int32_t, std::string>, TGenRunState>> states) {
  // The ids are trimmed before sorting, because trimming changes the keys and could otherwise
  // break the order. LastRunState trims its id too, so "1 " and "1" name the same generator.
  for (auto& entry : states) entry.first.second = TrimCopy(entry.first.second);
  std::sort(states.begin(), states.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  lastRunState_ = std::move(states);
}

bool TTSSolution::LastRunState(std::int32_t busNumber, const std::string& id, TGenRunState& state) const {
  const std::pair<std::int32_t, std::string> key{busNumber, TrimCopy(id)};
  // This comparison must agree with the sort in SetLastRunState: bus 101 id "2" comes before bus
  // 205 id "1". lower_bound gives the first entry that is not smaller, which may be another
  // generator, hence the equality test after it. When nothing matches, state is left untouched.
  const auto at = std::lower_bound(lastRunState_.begin(), lastRunState_.end(), key,
                                   [](const auto& entry, const auto& k) { return entry.first < k; });
  if (at == lastRunState_.end() || at->first != key) return false;
  state = at->second;
  return true;
}

// The short form names only the failure that came first. A stable, unjudged or unknown run gives
// just the verdict word, without time or machines.
std::string TTSSolution::RunVerdictSummary(const TRunVerdict& v) {
  if (FrequencyFirst(v))
    return VerdictWord(v) + " at " + FormatRealWithDecimalsDot(0, 3, v.FrequencySeconds) + " s: the island of " +
           v.FrequencyMachine;
  if (!v.Lost) return VerdictWord(v);
  return VerdictWord(v) + " at " + FormatRealWithDecimalsDot(0, 3, v.LostSeconds) + " s: " + v.Machines;
}

std::string TTSSolution::RunVerdictText(const TRunVerdict& v) {
  const std::string largest = "the largest rotor angle difference within an island was " +
                              FormatRealWithDecimalsDot(0, 1, v.MaxDegrees) + " deg at " +
                              FormatRealWithDecimalsDot(0, 3, v.MaxSeconds) + " s";
  const std::string limitHz = FormatRealWithDecimalsDot(0, 2, v.FrequencyLimitHz) + " Hz";
  // The direction is put into words and the amount printed without its sign: -2.5 Hz with a limit
  // of 2 Hz reads "fell 2.500 Hz below nominal" and "more than the allowed 2.00 Hz". When no limit
  // was broken, the largest deviation is reported instead.
  const std::string frequency =
      v.FrequencyLost
          ? "the frequency of the island of " + v.FrequencyMachine + " (its machines' mean speed) " +
                (v.FrequencyHz < 0.0 ? "fell " : "rose ") + FormatRealWithDecimalsDot(0, 3, std::fabs(v.FrequencyHz)) +
                " Hz " + (v.FrequencyHz < 0.0 ? "below" : "above") + " nominal at " +
                FormatRealWithDecimalsDot(0, 3, v.FrequencySeconds) + " s, more than the allowed " + limitHz
          : "the islands' frequencies stayed within " + limitHz + " of nominal (largest deviation " +
                FormatRealWithDecimalsDot(0, 3, v.MaxFrequencyHz) + " Hz at " +
                FormatRealWithDecimalsDot(0, 3, v.MaxFrequencySeconds) + " s)";
  // Three cases: without a usable limit the largest difference is given but not judged, within the
  // limit it is given beside the limit, and after a loss the machines, their angle and the time
  // are given.
  std::string angles;
  if (!v.Judged)
    angles = "angles not judged (no positive maximum allowable angle difference); " + largest;
  else if (!v.Lost)
    angles = largest + " (allowed " + FormatRealWithDecimalsDot(0, 1, v.LimitDegrees) + " deg)";
  else
    angles = "the rotor angles of " + v.Machines + " were " + FormatRealWithDecimalsDot(0, 1, v.LostDegrees) +
             " deg apart at " + FormatRealWithDecimalsDot(0, 3, v.LostSeconds) + " s, more than the allowed " +
             FormatRealWithDecimalsDot(0, 1, v.LimitDegrees) + " deg";
  std::string word;
  if (FrequencyFirst(v))
    word = v.FrequencyHz < 0.0 ? "frequency collapse" : "runaway speed";
  else if (v.Lost)
    word = "lost synchronism at " + FormatRealWithDecimalsDot(0, 3, v.LostSeconds) + " s";
  else
    word = v.Judged ? "stable" : "not judged";
  // Both the angle part and the frequency part are printed in each case; the verdict decides only
  // which comes first, so that the part explaining the word follows it directly.
  return "Transient Stability Verdict: " + word + "; " + (FrequencyFirst(v) ? frequency + "; " + angles
                                                                              : angles + "; " + frequency);
}

// ---- Field protocol ----

std::string TTSSolution::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  // The fields outside the table are answered first, because FindOption does not know them and
  // they would end in the base class.
  if (const bool* speed = SpeedSwitch(options_, t, l)) return KyBooleanToYesNo(*speed);
  if (t == f::ResultsMemoryLimitMB && l == 0) return BlankPadLeft(std::to_string(options_.ResultsMemoryLimitMB), width);
  if (IsVerdictField(t, l)) {
    if (t == kRunVerdict) return VerdictWord(verdict_);
    // The machines are named only after a loss of synchronism, not after a frequency failure
    // alone, so the field can be blank although the run failed.
    if (t == kRunLostSyncGens) return verdict_.Lost ? verdict_.Machines : std::string();
    double value = 0.0;
    return VerdictNumber(verdict_, t, value) ? DoubleText(width, decimals, value) : std::string();
  }
  const TOption* o = FindOption(t);
  if (!o || l != 0) return TKyObject::SGGetFieldText(t, l, width, decimals, reserved);
  const void* m = Member(options_, t);
  switch (o->Kind) {
    case TTSSolutionKind::Boolean: return KyBooleanToYesNo(*static_cast<const bool*>(m));
    case TTSSolutionKind::Enumeration: return EnumText(*o, EnumValue(options_, *o));
    case TTSSolutionKind::Integer: return BlankPadLeft(std::to_string(*static_cast<const std::int32_t*>(m)), width);
    case TTSSolutionKind::Word: return BlankPadLeft(std::to_string(*static_cast<const std::uint16_t*>(m)), width);
    case TTSSolutionKind::Double: return DoubleText(width, decimals, *static_cast<const double*>(m));
    // A float does not go through DoubleText: widened to double, 0.1 becomes 0.100000001490116,
    // and the search for a text that reads back exactly would run out to 15 decimals.
    case TTSSolutionKind::Single: return KyTSSingleText(width, decimals, *static_cast<const float*>(m));
    case TTSSolutionKind::Time:
      return DoubleText(width, decimals, MinuteMicrosToSeconds(*static_cast<const MinuteMicroTime*>(m)));
    case TTSSolutionKind::TimeStep: return DoubleText(width, decimals, TimeStepInUnit());
    case TTSSolutionKind::Text: return TrimCopy(*static_cast<const std::string*>(m));
  }
  return {};
}

// Gives a field as a number, and valid tells whether there is one. The speed switches are not
// handled here and go to the base class.
long double TTSSolution::SGGetValue(std::uint16_t t, int l, int mode, bool& valid) const {
  if (t == f::ResultsMemoryLimitMB && l == 0) {
    valid = true;
    return options_.ResultsMemoryLimitMB;
  }
  if (IsVerdictField(t, l)) {
    double value = 0.0;
    valid = VerdictNumber(verdict_, t, value);
    return value;
  }
  const TOption* o = FindOption(t);
  if (!o || l != 0) return TKyObject::SGGetValue(t, l, mode, valid);
  const void* m = Member(options_, t);
  valid = true;
  switch (o->Kind) {
    case TTSSolutionKind::Integer: return *static_cast<const std::int32_t*>(m);
    case TTSSolutionKind::Word: return *static_cast<const std::uint16_t*>(m);
    case TTSSolutionKind::Double: return *static_cast<const double*>(m);
    case TTSSolutionKind::Single: return *static_cast<const float*>(m);
    case TTSSolutionKind::Time: return MinuteMicrosToSeconds(*static_cast<const MinuteMicroTime*>(m));
    case TTSSolutionKind::TimeStep: return TimeStepInUnit();
    // Booleans, enumerations and texts are table fields without a number, so they are marked
    // invalid instead of being passed as a plain 0.
    default: valid = false; return 0;
  }
}

int TTSSolution::EnterAuthorityLevel(std::uint16_t t, int l) const {
  // The verdict fields are left out on purpose of this test: they are results, and their level is
  // whatever the base class gives.
  if ((FindOption(t) && l == 0) || SpeedSwitch(options_, t, l) || (t == f::ResultsMemoryLimitMB && l == 0))
    return KyAuthorityEditable;
  return TKyObject::EnterAuthorityLevel(t, l);
}

// False means that a value was refused, with a note of the reason, or that the base class declined
// the field. A number text that cannot be read is not refused: the old value stays and the result
// is true.
bool TTSSolution::PutDataText(std::uint16_t t, const std::string& value, const std::string& extraText,
                              int l) {
  if (bool* speed = SpeedSwitch(options_, t, l)) {
    *speed = TextToBoolean(TrimBlankView(value));
    return true;
  }
  if (t == f::ResultsMemoryLimitMB && l == 0) {
    // Whole megabytes, 0 for the machine's default; anything else leaves the limit.
    const std::optional<double> mb = WholeTextToReal(TrimBlankView(value));
    // The comparison is written as a negated "at least 0" so that NaN, for which each comparison
    // is false, is refused as well. The upper bound keeps the conversion to int32 below within
    // range.
    if (!mb || !(*mb >= 0) || *mb > std::numeric_limits<std::int32_t>::max()) {
      NoteKyValueRefusal("the limit is a whole number of megabytes from 0 to 2147483647 (0: half of this "
                         "machine's memory)");
      return false;
    }
    // A fraction is rounded to the nearest whole megabyte, so 1500.6 is stored as 1501.
    options_.ResultsMemoryLimitMB = static_cast<std::int32_t>(std::nearbyint(*mb));
    return true;
  }
  const TOption* o = FindOption(t);
  if (!o || l != 0) return TKyObject::PutDataText(t, value, extraText, l);
  void* m = Member(options_, t);
  switch (o->Kind) {
    case TTSSolutionKind::Boolean: *static_cast<bool*>(m) = TextToBoolean(TrimBlankView(value)); break;
    case TTSSolutionKind::Enumeration: {
      if (t == f::BusIDFormat) {
        // The texts this field writes read back as they are; other texts by their words.
        const std::string_view given = TrimBlankView(value);
        std::uint8_t chosen = BusIDFormatFromText(std::string(given));
        // An exact match with one of the table's texts overrides the choice made by words, and its
        // position is the value: "Number(Name_KV)" stores 7.
        for (std::size_t k = 0; k < o->Texts.size(); ++k)
          if (given == o->Texts[k]) chosen = static_cast<std::uint8_t>(k);
        SetEnumValue(options_, *o, chosen);
        break;
      }
      const std::string text = UpperTrim(value);
      // The value 0 has no letter pair; it is what remains when no pair matches. An empty or
      // unknown text therefore selects the first choice and does not keep the old one.
      std::uint8_t chosen = 0;
      // The letters are read in pairs of first letter and value digit. With "R1N2", "results"
      // becomes "RESULTS" and stores 1, "None" stores 2 and "Parameters" stores 0. The loop does
      // not stop at a match, so a letter must not appear twice in one list.
      for (const char* p = o->Letters; p[0] && p[1]; p += 2)
        if (!text.empty() && text.front() == p[0]) chosen = static_cast<std::uint8_t>(p[1] - '0');
      SetEnumValue(options_, *o, chosen);
      break;
    }
    case TTSSolutionKind::Integer: {
      auto* n = static_cast<std::int32_t*>(m);
      *n = ShortStrToIntDef(value, *n);
      break;
    }
    case TTSSolutionKind::Word: {
      auto* n = static_cast<std::uint16_t*>(m);
      // The number is read into 32 bits so that a value too large for the field can still be seen:
      // 70000 is refused here, whereas a direct conversion to 16 bits would store 4464.
      const std::int32_t read = ShortStrToIntDef(value, *n);
      if (read < 0 || read > 0xFFFF) {
        NoteKyValueRefusal("the field holds whole numbers from 0 to 65535");
        return false;
      }
      *n = static_cast<std::uint16_t>(read);
      break;
    }
    case TTSSolutionKind::Double: {
      auto* d = static_cast<double*>(m);
      *d = DotOrLocaleStrToRealDef(value, *d);
      break;
    }
    case TTSSolutionKind::Single: {
      auto* d = static_cast<float*>(m);
      *d = static_cast<float>(DotOrLocaleStrToRealDef(value, *d));
      break;
    }
    case TTSSolutionKind::Time: {
      auto* time = static_cast<MinuteMicroTime*>(m);
      bool ok = false;
      const double seconds = DotOrLocaleStrToRealCheck(value, ok, 0);
      // Text that is no number, or a time of 1e9 s or more in either direction, leaves the present
      // time. The bound also keeps the minutes small, at most about 16.7 million.
      if (ok && std::isfinite(seconds) && std::fabs(seconds) < 1e9) *time = SecondsToMinuteMicros(seconds);
      break;
    }
    case TTSSolutionKind::TimeStep: {
      bool ok = false;
      const double step = DotOrLocaleStrToRealCheck(value, ok, 0);
      // The step is kept in thousandths of a cycle or in microseconds: a step other than 0
      // that rounds to none of them would be stored as 0.
      const double perUnit = options_.UseCyclesForTimeStep ? 1000.0 : 1e6;
      // With cycles, 0.25 becomes 250; without, 0.25 s becomes 250000. An entry of 0.0004 cycles
      // rounds to 0 and is refused, while a typed 0 is accepted as 0.
      const double scaled = std::nearbyint(step * perUnit);
      if (ok && step != 0 && scaled == 0) {
        NoteKyValueRefusal(std::string("the smallest time step is ") +
                           (options_.UseCyclesForTimeStep ? "0.001 cycles" : "0.000001 s"));
        return false;
      }
      // The range is tested before the cast, since converting a double outside the range of int32
      // is undefined in C++. On any other outcome the stored step stays.
      if (ok && std::isfinite(scaled) && std::fabs(scaled) <= std::numeric_limits<std::int32_t>::max())
        options_.TimeStep = static_cast<std::int32_t>(scaled);
      else if (ok)
        NoteKyValueRefusal(std::string("the largest time step is ") +
                           (options_.UseCyclesForTimeStep ? "2147483.647 cycles" : "2147.483647 s"));
      break;
    }
    case TTSSolutionKind::Text: *static_cast<std::string*>(m) = TrimCopy(value); break;
  }
  return true;
}

// Moves a two-way option to its other state or an enumeration to its next choice. The remaining
// kinds have no next value and return false unchanged.
bool TTSSolution::Toggle(std::uint16_t t, int l, bool forceOn, bool forceOff, bool& ask,
                         std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  const TOption* o = FindOption(t);
  bool* speed = SpeedSwitch(options_, t, l);
  if (!speed && (!o || l != 0)) return TKyObject::Toggle(t, l, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  // The speed pointer is tested first because for a speed switch o is null; reversing the two
  // tests would follow a null pointer.
  if (speed || o->Kind == TTSSolutionKind::Boolean) {
    yesCaption = u"&Yes";
    noCaption = u"&No";
    auto* b = speed ? speed : static_cast<bool*>(Member(options_, t));
    *b = KyToggledBoolean(*b, forceOn, forceOff);
    return true;
  }
  if (o->Kind != TTSSolutionKind::Enumeration) return false;
  const std::uint8_t present = EnumValue(options_, *o);
  const auto count = static_cast<std::uint8_t>(o->Texts.size());
  // The step wraps around at the end: with eight formats, 7 goes to 0. The sum is an int, so a
  // stored byte of 255 does not overflow and also goes to 0, as does any other value beyond the
  // texts.
  const auto next = static_cast<std::uint8_t>(present + 1 >= count ? 0 : present + 1);
  yesCaption = UTF8ToWide(EnumText(*o, present));
  noCaption = UTF8ToWide(EnumText(*o, next));
  // A query fills in the two captions, the present text and the one that would follow, and leaves
  // the option unchanged.
  if (!KyToggleIsQuery(forceOn, forceOff)) SetEnumValue(options_, *o, next);
  return true;
}

}  // namespace ky
