// Transfer analysis in auxiliary files (see ATCAuxTypes.h).
#include "analysis/transfer/ATCAuxTypes.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/atc/TransferLimiter.h"
#include "analysis/transfer/ATCExtraMonitorRecords.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "case/CaseDestroyedHooks.h"
#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "files/CustomAuxFileData.h"
#include "files/OptionsAux.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Field ids of the limiter records.
constexpr std::uint16_t kLineMW = 132;
// Location 0 of this field is the PTDF and location 1 the OTDF; both are kept as fractions and
// shown as percent.
constexpr std::uint16_t kLinePTDF = 149;
constexpr std::uint16_t kCTGLabel = 204;
// Location 0 is the present transfer limit, location 1 the one of the last iteration.
constexpr std::uint16_t kCTGViolMaxLine = 209;
// Location 0 is the element text that serves as a key, location 1 the longer description, which is
// for display.
constexpr std::uint16_t kLimViolID = 247;
// Location 0 is the limit used, location 1 the rating.
constexpr std::uint16_t kLimViolLimit = 249;
constexpr std::uint16_t kLimViolValue = 250;
constexpr std::uint16_t kIterativelyFound = 807;
constexpr std::uint16_t kCTGSkip = 205;
constexpr std::uint16_t kLineMonEle = 450;

// The monitor flag field of a limiter's element: a bus's, a branch's or an interface's
// (nomogram interfaces share the interface's); none for other elements.
std::optional<std::uint16_t> MonitorFieldOf(const TTransferLimiter& limiter) {
  // Stays null for no path out of the switch: a kind without a monitor flag leaves the function in
  // the default branch, before the name is looked up.
  const char* name = nullptr;
  switch (limiter.GetKind()) {
    case TTransferLimiterKind::Bus: name = "BusMonEle"; break;
    case TTransferLimiterKind::Branch: name = "LineMonEle"; break;
    case TTransferLimiterKind::Interface:
    case TTransferLimiterKind::NomogramInterface: name = "IntMonEle"; break;
    default: return std::nullopt;
  }
  // The id comes from the field type table by variable name, so the result is also empty when the
  // table has no such name. Callers test it before they touch the element.
  return FindFieldTypeByVariableName(name);
}

std::string LogText(const char* key) { return WideToUTF8(GetLogText("TransLimits", key)); }

// A null log is allowed and drops the line, so the readers below pass their log on unchecked.
void LogLine(IKyLogSink* log, const std::string& line) {
  if (log) log->AddLine(UTF8ToWide(line), false);
}

// ---- The limiters as records ----

// The scenario whose limiter list holds the limiter; none for the direction's limiters.
const TATCScenario* ScenarioOf(const TPowerSystem& ps, const TTransferLimiter& limiter) {
  // The match is by identity of the list, not by content. A limiter without an owning list, or a
  // case without transfer state, gives null, and the scenario fields of such a limiter are then
  // blank.
  const TATCCaseState* state = FindATCCaseState(ps);
  for (int i = 0; state && limiter.GetOwner() && i < state->Scenarios.Count(); ++i)
    if (state->Scenarios.Items(i)->GetLimiterList() == limiter.GetOwner()) return state->Scenarios.Items(i);
  return nullptr;
}

// Presents one limiter as a case object, so that grids and auxiliary files can read and write it
// by field id. It holds references and owns neither the limiter nor the case, so it must not be
// used after the limiter is gone; DropStaleLimiterRecords removes records whose limiter has left
// the lists.
class TTransferLimiterRecord final : public TKyObject {
 public:
  TTransferLimiterRecord(TTransferLimiter& limiter, TPowerSystem& ps) : limiter_(limiter), case_(ps) {}
  const TKyObjectClass& Class() const override { return TransferLimiterRecordClass(); }
  IKyObjectDataModel* GetDataModel() const override { return &case_; }
  TTransferLimiter& Limiter() const { return limiter_; }
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override {
    // The description is read from the limiter and has no setter here, so it can't be entered.
    if (fieldType == kLimViolID && location == 1) return KyAuthorityNever;
    // The skip and monitor flags belong to the contingency and the element.
    if (fieldType == kCTGSkip || fieldType == kLineMonEle) return KyAuthorityEditable;
    // Everything else counts as a key field, which includes the fields passed through from the
    // limiting element.
    return KyAuthorityKeyField;
  }
  // Flips a flag on the object that holds it, not on the limiter. Every limiter with the same
  // contingency or element therefore shows the change. False means nothing was toggled: a nonzero
  // location, another field, the base case, or an element without a monitor flag.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override {
    if (location != 0) return false;
    if (fieldType == kCTGSkip) {
      TCtgRec* contingency = limiter_.GetContingency();
      return contingency && contingency->Toggle(kCTGSkip, 0, forceOn, forceOff, ask, yesCaption, noCaption, text);
    }
    if (fieldType == kLineMonEle) {
      // The field id depends on the kind of element, so it is resolved for each limiter instead of
      // using kLineMonEle, which is just the id of this column.
      const std::optional<std::uint16_t> field = MonitorFieldOf(limiter_);
      TKyObject* element = limiter_.GetElement();
      return field && element && element->Toggle(*field, 0, forceOn, forceOff, ask, yesCaption, noCaption, text);
    }
    return false;
  }
  std::string whoAmI(int, int) const override { return limiter_.GetElementText(); }
  // Sorting waits until a record's values are all in, because PutDataText changes one value at a
  // time. A position in the list taken before this call may point to another limiter afterwards.
  void AfterValuesApplied() override {
    if (TTransferLimiterList* list = limiter_.GetOwner()) list->Sort();
  }

 protected:
  // Own fields are answered from the limiter, scenario fields from its scenario, flags from the
  // contingency or element, and whatever is left from the element itself.
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    // The limiter keeps power values in per unit. With a base of 100, a stored 1.5 is shown as
    // 150; PutDataText divides by the same base, so text read back gives the stored value.
    const double base = GetDisplaySBase();
    const auto mw = [&](double pu) { return FormatRealWithDecimalsDot(width, decimals, pu * base); };
    switch (fieldType) {
      case kCTGViolMaxLine: return mw(location == 1 ? limiter_.GetTransLimLastIter() : limiter_.GetTransLim());
      case kLimViolID: return location == 1 ? limiter_.GetElementDescription() : limiter_.GetElementText();
      case KyFieldATCLineZoneChanges:
      case KyFieldATCGenChanges:
      case KyFieldATCInterfaceChanges:
      case KyFieldATCLineZoneChangesName:
      case KyFieldATCGenChangesName:
      case KyFieldATCInterfaceChangesName: {
        // The record has no indexes of its own: index and name fields are both asked of the
        // scenario that holds the list.
        const TATCScenario* scenario = ScenarioOf(case_, limiter_);
        return scenario ? scenario->SGGetField(fieldType, 0, width, decimals) : std::string();
      }
      // The text stands for a limiter without a contingency and is part of the record's key.
      case kCTGLabel: return limiter_.GetContingency() ? limiter_.GetContingencyName() : std::string("Base Case");
      case kLimViolValue: return mw(limiter_.GetPreTransEst());
      case kLinePTDF:
        // A factor of 0.25 is shown as 25; PutDataText divides by 100 again.
        return FormatRealWithDecimalsDot(width, decimals, (location == 1 ? limiter_.GetOTDF() : limiter_.GetPTDF()) * 100);
      case kLimViolLimit: return mw(location == 1 ? limiter_.GetRating() : limiter_.GetLimitUsed());
      case kLineMW: {
        // Unlike the power fields around it, this value isn't multiplied by the base, and
        // PutDataText stores it undivided. It is optional, and a missing one gives an empty text
        // rather than a zero.
        const std::optional<double> v = limiter_.GetInitialValue();
        return v ? FormatRealWithDecimalsDot(width, decimals, *v) : std::string();
      }
      case kIterativelyFound: return std::string(limiter_.GetStateText());
      case kCTGSkip: {
        const TCtgRec* contingency = limiter_.GetContingency();
        return contingency ? contingency->SGGetField(kCTGSkip, 0, width, decimals) : std::string();
      }
      case kLineMonEle: {
        const std::optional<std::uint16_t> field = MonitorFieldOf(limiter_);
        const TKyObject* element = limiter_.GetElement();
        return field && element ? element->SGGetField(*field, 0, width, decimals) : std::string();
      }
      default: {
        // The element's own fields (a branch's buses and circuit, an interface's number).
        const TKyObject* element = limiter_.GetElement();
        // Because own ids are handled first, an element's field with one of those ids can't be
        // reached through the limiter; the limiter's meaning wins.
        if (element) return element->SGGetField(fieldType, location, width, decimals, reserved);
        return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
      }
    }
  }
  // Works in two passes: first the fields that take text or treat a bad number in their own way,
  // then the fields that need a number. True means that the field was accepted, which doesn't
  // imply that a value changed.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    // Parsed once for all numeric fields; empty when the text as a whole is not a number.
    const std::optional<double> number = WholeTextToReal(TrimBlank(value));
    const double base = GetDisplaySBase();
    switch (fieldType) {
      case kLimViolID:
      case kCTGLabel: return true;  // the keys name the limiter
      case kIterativelyFound: limiter_.SetStateFromText(value); return true;
      case kLineMW:
        // Text that is not a number is accepted and leaves the present initial value alone.
        if (number) limiter_.SetInitialValue(*number);
        return true;
      case kCTGSkip:
        // The base case has no skip flag.
        if (TCtgRec* contingency = limiter_.GetContingency()) contingency->PutData(kCTGSkip, value, extraText, 0);
        return true;
      case kLineMonEle: {
        // For a limiter without a monitor flag the value is taken and dropped, so a row that holds
        // this column for mixed kinds of elements still loads.
        const std::optional<std::uint16_t> field = MonitorFieldOf(limiter_);
        if (TKyObject* element = limiter_.GetElement(); field && element) element->PutData(*field, value, extraText, 0);
        return true;
      }
      default: break;
    }
    // A value that is no number is accepted for the limiter's own numeric fields and leaves them
    // unchanged. For a field not handled here it is refused at this point, without asking the base
    // class.
    if (!number) return fieldType == kCTGViolMaxLine || fieldType == kLimViolValue || fieldType == kLinePTDF ||
                        fieldType == kLimViolLimit;
    switch (fieldType) {
      case kCTGViolMaxLine:
        // Entered values are turned back into per unit: 150 on a base of 100 is stored as 1.5.
        if (location == 1)
          limiter_.SetTransLimLastIter(*number / base);
        else
          limiter_.SetTransLim(*number / base);
        return true;
      case kLimViolValue: limiter_.SetPreTransEst(*number / base); return true;
      case kLinePTDF:
        // The setter takes both factors together, so the one that isn't being written is passed
        // back as it stands. Entering 25 at location 1 sets the OTDF to 0.25 and keeps the PTDF.
        if (location == 1)
          limiter_.SetFactors(limiter_.GetPTDF(), *number / 100);
        else
          limiter_.SetFactors(*number / 100, limiter_.GetOTDF());
        return true;
      case kLimViolLimit:
        if (location == 1)
          limiter_.SetRating(*number / base);
        else
          limiter_.SetLimitUsed(*number / base);
        return true;
      default: return TKyObject::PutDataText(fieldType, value, extraText, location);
    }
  }

 private:
  TTransferLimiter& limiter_;
  TPowerSystem& case_;
};

// Describes the limiter records to grids and files: fields, keys, headers and the columns of the
// file format. The order of the keys is a contract with FindOrCreate, which reads them by
// position.
class TLimiterRecordClass final : public TNamedObjectClass {
 public:
  TLimiterRecordClass()
      : TNamedObjectClass(
            [] {
              TKyObjectClassSpec spec;
              spec.ClassName = "TTransferLimiter";
              // The rows with a 1 in third place are the four fields that the record reads at
              // locations 0 and 1; the others have location 0 alone.
              spec.Fields = {ElementFieldRow(kCTGViolMaxLine, TKyFieldValueType::Real, 1, KyAuthorityKeyField),
                             ElementFieldRow(kLimViolID, TKyFieldValueType::Text, 1, KyAuthorityKeyField),
                             ElementFieldRow(kCTGLabel, TKyFieldValueType::Text, 0, KyAuthorityKeyField),
                             ElementFieldRow(kLimViolValue, TKyFieldValueType::Real, 0, KyAuthorityKeyField),
                             ElementFieldRow(kLinePTDF, TKyFieldValueType::Real, 1, KyAuthorityKeyField),
                             ElementFieldRow(kLimViolLimit, TKyFieldValueType::Real, 1, KyAuthorityKeyField),
                             ElementFieldRow(kLineMW, TKyFieldValueType::Real, 0, KyAuthorityKeyField),
                             ElementFieldRow(kIterativelyFound, TKyFieldValueType::Text, 0, KyAuthorityKeyField),
                             ElementFieldRow(kCTGSkip, TKyFieldValueType::Boolean, 0, KyAuthorityEditable),
                             ElementFieldRow(kLineMonEle, TKyFieldValueType::Boolean, 0, KyAuthorityEditable)};
              // The scenario a limiter belongs to, named by its three indexes.
              for (std::uint16_t f : {KyFieldATCLineZoneChanges, KyFieldATCGenChanges, KyFieldATCInterfaceChanges})
                spec.Fields.push_back(ElementFieldRow(f, TKyFieldValueType::Integer, 0, KyAuthorityKeyField));
              // These two arrive as keys 0 and 1 in FindOrCreate and are handed to FindByText and
              // AddByText in that order.
              spec.PrimaryKeyFields = {{kLimViolID, 0}, {kCTGLabel, 0}};
              return spec;
            }(),
            "TransferLimiter", u"Transfer Limiter", u"ATC") {}
  // The indexes follow the primary keys and arrive as keys 2 to 4. They are extra keys because a
  // limiter of the present analysis has none, while the same element and contingency can occur in
  // several scenarios.
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override {
    TSGFieldList list;
    for (std::uint16_t f : {KyFieldATCLineZoneChanges, KyFieldATCGenChanges, KyFieldATCInterfaceChanges})
      list.AddField(f, 0);
    return list;
  }
  // The limiter's own columns by what they show; an element's fields keep their headers.
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    switch (fieldType) {
      case kCTGViolMaxLine: return location == 1 ? u"Transfer Limit (Last Iteration)" : u"Transfer Limit";
      case kLimViolID: return u"Limiting Element";
      case kCTGLabel: return u"Limiting CTG";
      case kLinePTDF: return location == 1 ? u"OTDF %" : u"PTDF %";
      case kLimViolValue: return u"Pre-Transfer Value";
      case kLimViolLimit: return location == 1 ? u"Rating" : u"Limit Used";
      case kLineMW: return u"Initial Value";
      case kIterativelyFound: return u"Iteratively Found";
      case kCTGSkip: return u"Skip CTG";
      case kLineMonEle: return u"Monitor";
      case KyFieldATCLineZoneChanges: return u"RL";
      case KyFieldATCGenChanges: return u"G";
      case KyFieldATCInterfaceChanges: return u"I";
      // Reached for the fields of the limiting element, among others.
      default: return TNamedObjectClass::SGGetColHeader(fieldType, location, model);
    }
  }
  // The scenario indexes and the element's description are not in this list: the first are extra
  // keys, the second can't be read back. Both locations of the limit, the factors and the rating
  // are included.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const auto& [field, location] : std::initializer_list<std::pair<std::uint16_t, int>>{
             {kCTGViolMaxLine, 0}, {kLimViolID, 0}, {kCTGLabel, 0}, {kLimViolValue, 0}, {kLinePTDF, 0},
             {kLinePTDF, 1}, {kLimViolLimit, 0}, {kLineMW, 0}, {kCTGViolMaxLine, 1}, {kIterativelyFound, 0},
             {kCTGSkip, 0}, {kLineMonEle, 0}, {kLimViolLimit, 1}})
      list.AddField(field, location);
  }
};

// The record objects of the case's limiters (the direction's and the scenarios'), made when
// first asked and dropped with the limiters they stand for.
std::unordered_map<const TTransferLimiter*, std::unique_ptr<TTransferLimiterRecord>>& Records(TPowerSystem& ps) {
  // Keyed by case, then by limiter address. An unordered_map keeps its elements in place when it
  // grows, so the reference returned for one case stays valid while maps for other cases are
  // added.
  static std::unordered_map<const TPowerSystem*,
                            std::unordered_map<const TTransferLimiter*, std::unique_ptr<TTransferLimiterRecord>>>
      records;
  // The initializer of a static runs once, so the hook is added on the first call and not again.
  // It frees the records of a destroyed case; otherwise a later case at the same address would
  // find them.
  static const bool hooked = [] {
    AddCaseDestroyedHook([](const TPowerSystem* gone) { records.erase(gone); });
    return true;
  }();
  (void)hooked;
  return records[&ps];
}

// Records of limiters no longer in any list of the case go.
void DropStaleLimiterRecords(TPowerSystem& ps) {
  // Live limiters are gathered from the direction's list and from each scenario's list, then the
  // records outside that set are erased. Only addresses are compared, so a record whose limiter is
  // already gone is never followed.
  auto& records = Records(ps);
  if (records.empty()) return;
  std::unordered_set<const TTransferLimiter*> live;
  const auto take = [&](const TTransferLimiterList* list) {
    for (int i = 0; list && i < list->Count(); ++i) live.insert(list->Items(i));
  };
  // Without transfer state the live set stays empty and every record of the case goes.
  if (const TATCCaseState* state = FindATCCaseState(ps)) {
    take(state->Limiters.get());
    for (int i = 0; i < state->Scenarios.Count(); ++i) take(state->Scenarios.Items(i)->GetLimiterList());
  }
  std::erase_if(records, [&](const auto& entry) { return live.count(entry.first) == 0; });
}

// Gives the same record for a limiter as long as it stays in a list, so pointers held by callers
// keep their identity. Stale records are dropped first, which also means that a call for one
// limiter can end records of others that have left their lists.
TKyObject* RecordOf(TPowerSystem& ps, TTransferLimiter& limiter) {
  DropStaleLimiterRecords(ps);
  // The lookup inserts an empty pointer for an unknown limiter, and the next line fills it.
  std::unique_ptr<TTransferLimiterRecord>& r = Records(ps)[&limiter];
  if (!r) r = std::make_unique<TTransferLimiterRecord>(limiter, ps);
  return r.get();
}

// ---- The scenarios' SUBDATA ----

class TScenarioClass final : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  // Defined further down, after the two block classes it returns.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
};

// The blocks need a class only as an identity and a name, so the spec has no fields and no keys;
// the rows are handled by the writer and reader functions.
TKyObjectClassSpec BlockSpec(const char* className) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  return spec;
}

// One static object, because the scenario class and the handler registration must refer to the
// same block by address.
const TKyObjectClass& LimiterBlockClass() {
  static const TNamedObjectClass cls(BlockSpec("TTransferLimiterBlock"), "TransferLimiter", u"Transfer Limiter", u"ATC");
  return cls;
}

const TKyObjectClass& ExtraMonitorBlockClass() {
  static const TNamedObjectClass cls(BlockSpec("TATCExtraMonitorBlock"), "ATCExtraMonitor", u"ATC Extra Monitor",
                                     u"ATC");
  return cls;
}

// The limiter block is named first. The extra monitor values are stored with the limiter list, and
// the reader of that block skips its rows when the list doesn't exist yet.
std::vector<const TKyObjectClass*> TScenarioClass::GetSubDataClasses() const {
  return {&LimiterBlockClass(), &ExtraMonitorBlockClass()};
}

// A negative indent counts as zero; cast to size_t unclamped, it would ask for an enormous string.
std::string Pad(int indent) { return std::string(static_cast<std::size_t>(std::max(indent, 0)), ' '); }

// The number is formatted in a field of 20 characters and the padding then trimmed, so delimited
// rows carry no blanks around values.
std::string Number(double value, int decimals) { return TrimBlank(FormatRealWithDecimalsDot(20, decimals, value)); }

// A scenario without a limiter list writes no block at all, while an empty list writes the header
// and the closing line. The cast is unchecked: the handler is registered for TATCScenario alone.
std::vector<std::string> WriteLimiterBlock(const TKyObject& owner, char delimiter, int indent) {
  const auto& s = static_cast<const TATCScenario&>(owner);
  const TTransferLimiterList* list = s.GetLimiterList();
  if (!list) return {};
  std::vector<std::string> lines{Pad(indent) + "<SUBDATA TransferLimiter>",
                                 Pad(indent) + "  " + TTransferLimiterList::HeaderLine(delimiter)};
  for (int i = 0; i < list->Count(); ++i)
    lines.push_back(TTransferLimiterList::LimiterLine(*list->Items(i), delimiter, indent));
  lines.push_back(Pad(indent) + "</SUBDATA>");
  return lines;
}

// Replaces the scenario's limiters with the rows of the block. A bad row is logged and skipped,
// and the rest of the block is still read, so the result is always true.
bool ReadLimiterBlock(TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
  auto& s = static_cast<TATCScenario&>(owner);
  TPowerSystem* ps = dynamic_cast<TPowerSystem*>(owner.GetDataModel());
  // A new list is set before the first row is read, so limiters of an earlier run don't mix with
  // those from the file, even when the block turns out empty.
  s.SetLimiterList(std::make_unique<TTransferLimiterList>(ps, 20, 5, 5, 1000.0));
  TTransferLimiterList& list = *s.GetLimiterList();
  // Switched on for the rows and off again at the end. A return added between the two would leave
  // the list in this mode.
  list.SetAcceptAll(true);
  std::string line;
  while (source.ReadStatement(line)) {
    const std::string trimmed = TrimBlank(line);
    if (IsSubDataEndLine(trimmed)) break;
    if (trimmed.empty() || trimmed.starts_with("//")) continue;
    std::string reason;
    if (!list.ReadLine(trimmed, delimiter, true, &reason)) {
      // The number of fields picks the message. A row of 4 fields is reported as too short; a row
      // of 9 or more that was still refused is reported by its first field, the limiting element.
      if (SplitQuotedLine(trimmed, delimiter).size() < 9)
        LogLine(log, LogText("KYS_Log_WarningNotenoughdatainTransferLimiterSubdatalineLi:1") + trimmed +
                         LogText("KYS_Log_WarningNotenoughdatainTransferLimiterSubdatalineLi:2"));
      else
        LogLine(log, LogText("KYS_LOG_LIMITINGELEMENTNOTFOUNDINCASE:1") + SplitQuotedLine(trimmed, delimiter)[0] +
                         LogText("KYS_LOG_LIMITINGELEMENTNOTFOUNDINCASE:2"));
    }
  }
  // Rows are taken in file order, so the list is put in its own order once they are all in.
  list.Sort();
  // A block without a usable row leaves the scenario's state as it was.
  if (!list.Empty()) s.SetState(KyATCScenarioCalculated);
  list.SetAcceptAll(false);
  return true;
}

// Writes one row per estimate: the monitored element's key, the initial value and the sensitivity,
// followed by the flow points if there are any. Without estimates there is no block.
std::vector<std::string> WriteExtraMonitorBlock(const TKyObject& owner, char delimiter, int indent) {
  const auto& s = static_cast<const TATCScenario&>(owner);
  const TTransferLimiterList* list = s.GetLimiterList();
  const auto* estimates = list ? list->GetEstimates() : nullptr;
  if (!estimates || estimates->empty()) return {};
  const TATCExtraMonitorList& monitors = GetATCExtraMonitors();
  const std::string d(1, delimiter);
  std::vector<std::string> lines{Pad(indent) + "<SUBDATA ATCExtraMonitor>"};
  // Estimates and monitors are matched by position, and the loop stops at the shorter of the two,
  // since the program's monitor list may have changed after the estimates were made.
  for (std::size_t i = 0; i < estimates->size() && static_cast<int>(i) < monitors.Count(); ++i) {
    const TATCExtraMonitor* monitor = monitors.Items(static_cast<int>(i));
    const TATCFlowEstimator& e = *(*estimates)[i];
    const std::string key = monitor && monitor->GetElement() ? monitor->GetElement()->GetTaggedKeyTextWithName() : "";
    std::string row = Pad(indent) + "  " + KyQuoteText(key, '"') + d + Number(e.GetInitValue(), 4) + d +
                      Number(e.GetSens(), 6);
    const auto& points = e.Points();
    // This fourth field tells the reader that point lines follow up to END. It is left out when
    // there are no points, because the reader would otherwise take the next monitor's row for a
    // point.
    if (!points.empty()) row += d + "ATCFlowValue";
    lines.push_back(row);
    if (!points.empty()) {
      for (const auto& p : points)
        lines.push_back(Pad(indent) + "    " + Number(p.MWFlow, 6) + d + Number(p.TransferLevel, 6));
      lines.push_back(Pad(indent) + "  END");
    }
  }
  lines.push_back(Pad(indent) + "</SUBDATA>");
  return lines;
}

// Reads in two modes: a monitor row selects an estimate and sets its values, and a row marked
// ATCFlowValue switches to gathering points until END. Rows that match no monitor are passed over
// without stopping the block.
bool ReadExtraMonitorBlock(TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
  auto& s = static_cast<TATCScenario&>(owner);
  TTransferLimiterList* list = s.GetLimiterList();
  TPowerSystem* ps = dynamic_cast<TPowerSystem*>(owner.GetDataModel());
  if (list) {
    // The estimates must exist before rows can be matched to them. They are then set to zero, so a
    // monitor that the block doesn't mention holds no values from before.
    list->CaptureExtraMonitorEstimates();
    if (const auto* estimates = list->GetEstimates())
      for (const auto& e : *estimates) e->SetValues(0, 0);
  }
  std::string line;
  TATCFlowEstimator* estimate = nullptr;
  bool inPoints = false;
  std::vector<std::string> points;
  while (source.ReadStatement(line)) {
    const std::string trimmed = TrimBlank(line);
    // Tested before the point mode, so the closing tag ends the block even inside a list of
    // points. Points that were not closed by END are then dropped.
    if (IsSubDataEndLine(trimmed)) break;
    if (trimmed.empty() || trimmed.starts_with("//")) continue;
    if (inPoints) {
      // Only the first three letters count, in upper or lower case.
      if (AsciiUpperText(trimmed.substr(0, 3)) == "END") {
        // Points of an unmatched monitor have been consumed like the others and are dropped here.
        if (estimate) estimate->ReadPoints(points, delimiter, log);
        inPoints = false;
        continue;
      }
      points.push_back(trimmed);
      continue;
    }
    // Without a limiter list there is nowhere to store estimates. The remaining lines are still
    // read up to the closing tag, so the source is left after the block.
    if (!list) continue;
    const std::vector<std::string> v = SplitQuotedLine(trimmed, delimiter);
    if (v.size() < 3) {
      LogLine(log, LogText("KYS_Log_WarningNotenoughdatainExtraMonitorSubdatalineLines:1") + trimmed +
                       LogText("KYS_Log_WarningNotenoughdatainExtraMonitorSubdatalineLines:2"));
      continue;
    }
    // Cleared for each row, so that points after an unknown monitor can't end up in the estimate
    // of the row before it.
    estimate = nullptr;
    TKyObject* element = ps ? ps->FindObjectByLabelText(v[0]) : nullptr;
    const TATCExtraMonitorList& monitors = GetATCExtraMonitors();
    const TATCExtraMonitor* monitor = element ? monitors.FindFlowMonitor(element) : nullptr;
    const auto* estimates = list->GetEstimates();
    // Turns the monitor found into its position, which is also the position of its estimate. The
    // size check covers a monitor list that is longer than the estimates.
    for (int i = 0; monitor && estimates && i < monitors.Count(); ++i)
      if (monitors.Items(i) == monitor && i < static_cast<int>(estimates->size()))
        estimate = (*estimates)[static_cast<std::size_t>(i)].get();
    const std::optional<double> init = WholeTextToReal(v[1]);
    const std::optional<double> sens = WholeTextToReal(v[2]);
    // A value that can't be read as a number becomes zero, and the row still counts.
    if (estimate) estimate->SetValues(init.value_or(0), sens.value_or(0));
    // Done even when no estimate was found, otherwise the point lines would be parsed as monitor
    // rows.
    if (v.size() > 3 && AsciiUpperText(v[3]) == "ATCFLOWVALUE") {
      inPoints = true;
      points.clear();
    }
  }
  return true;
}

// ---- The provider ----

const std::vector<const TKyObjectClass*>& ChangeClasses() {
  // These classes and the change lists of the scenarios are matched by address in ListOfClass, so
  // a new kind of change needs an entry here as well as a list there.
  static const std::vector<const TKyObjectClass*> classes{
      &TATCLineChange::StaticClass(), &TATCLineChangeB::StaticClass(), &TATCGeneratorChange::StaticClass(),
      &TATCZoneChange::StaticClass(), &TATCInterfaceChange::StaticClass()};
  return classes;
}

// Null for a class that is not one of the change classes; callers rely on that to tell the kinds
// apart.
TATCScenarioChangeList* ListOfClass(TPowerSystem& ps, const TKyObjectClass& cls) {
  TATCScenarioList& scenarios = ATCCaseState(ps).Scenarios;
  for (TATCScenarioChangeList* list : scenarios.ChangeLists())
    if (&list->ChangeClass() == &cls) return list;
  return nullptr;
}

// A position past the end reads as blank, so callers can ask for optional keys without checking
// the number of values.
std::string Key(const std::vector<std::string>& values, std::size_t i) {
  return i < values.size() ? TrimBlank(values[i]) : std::string();
}

// Accepts numbers without a fraction: "12" and "12.0" give 12, while "12.5" gives nothing. Bus,
// zone and scenario keys all pass through here.
std::optional<int> KeyInt(const std::vector<std::string>& values, std::size_t i) {
  const std::optional<double> v = WholeTextToReal(Key(values, i));
  if (!v || *v != static_cast<double>(static_cast<long long>(*v)) || *v < -2147483648.0 || *v > 2147483647.0)
    return std::nullopt;
  return static_cast<int>(*v);
}

// Finds the network element that a change record's keys name: from bus, to bus and circuit for
// both line classes, bus and id for a generator, the number for a zone, the name for an interface.
// Null when a number can't be read or the element isn't in the case.
TKyObject* ChangeElement(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<std::string>& keys) {
  if (&cls == &TATCLineChange::StaticClass() || &cls == &TATCLineChangeB::StaticClass()) {
    const std::optional<int> from = KeyInt(keys, 0);
    const std::optional<int> to = KeyInt(keys, 1);
    return from && to ? ps.FindBranch(*from, *to, Key(keys, 2)) : nullptr;
  }
  if (&cls == &TATCGeneratorChange::StaticClass()) {
    const std::optional<int> bus = KeyInt(keys, 0);
    TBus* b = bus ? ps.GetBusByNumber(*bus) : nullptr;
    return b ? b->FindGen(Key(keys, 1)) : nullptr;
  }
  if (&cls == &TATCZoneChange::StaticClass()) {
    const std::optional<int> zone = KeyInt(keys, 0);
    return zone ? ps.GetZoneByNumber(*zone) : nullptr;
  }
  if (&cls == &TATCInterfaceChange::StaticClass()) return ps.FindInterfaceByName(Key(keys, 0));
  return nullptr;
}

// Connects the transfer analysis to the general object access of a case: it lists the classes and
// their objects, and finds or makes the object that a file row names. It has no data of its own;
// the scenarios, changes and limiters belong to the case state, while the extra monitors are
// shared by the program.
class TTransferObjectTypes final : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    for (const TKyObjectClass* c : ChangeClasses()) list.push_back(c);
    list.push_back(&TATCScenario::StaticClass());
    list.push_back(&TransferLimiterRecordClass());
    list.push_back(&ATCExtraMonitorRecordClass());
  }
  bool OwnsClass(const TKyObjectClass& cls) const override {
    // Classes are compared by address, which works because each is a single static object.
    return &cls == &TATCScenario::StaticClass() || &cls == &TransferLimiterRecordClass() ||
           &cls == &ATCExtraMonitorRecordClass() ||
           std::find(ChangeClasses().begin(), ChangeClasses().end(), &cls) != ChangeClasses().end();
  }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem& ps, const TKyObjectClass& cls) const override {
    // The extra monitors are the program's, not the case's.
    if (&cls == &ATCExtraMonitorRecordClass()) return ATCExtraMonitorRecords(ps);
    std::vector<TKyObject*> out;
    TATCCaseState* state = FindATCCaseState(ps);
    // Listing a case that has no transfer state gives an empty list and doesn't need one to be
    // made.
    if (!state) return out;
    if (&cls == &TATCScenario::StaticClass()) {
      for (int i = 0; i < state->Scenarios.Count(); ++i) out.push_back(state->Scenarios.Items(i));
    } else if (&cls == &TransferLimiterRecordClass()) {
      // The direction's limiters only. Those of scenarios are written as SUBDATA of their scenario
      // and are not listed here.
      if (state->Limiters)
        for (int i = 0; i < state->Limiters->Count(); ++i) out.push_back(RecordOf(ps, *state->Limiters->Items(i)));
    } else if (TATCScenarioChangeList* list = ListOfClass(ps, cls)) {
      for (int i = 0; i < list->Count(); ++i) out.push_back(list->Items(i));
    }
    return out;
  }
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<std::string>& keys,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    // Set at once, so every early return reports an existing object or none; it turns true only
    // where something was added.
    created = false;
    if (&cls == &ATCExtraMonitorRecordClass()) {
      TKyObject* element = ps.FindObjectByLabelText(Key(keys, 0));
      // An existing monitor is returned without asking mayCreate, as for the other classes below.
      if (TATCExtraMonitor* monitor = element ? GetATCExtraMonitors().FindFlowMonitor(element) : nullptr)
        return ATCExtraMonitorRecord(ps, *monitor);
      // A refusal returns null and leaves the error text alone, so a caller can tell it from a
      // failure that has a message.
      if (!mayCreate()) return nullptr;
      TKyObject* record = FindOrAddATCExtraMonitorRecord(ps, keys, errorText);
      created = record != nullptr;
      return record;
    }
    TATCCaseState& state = ATCCaseState(ps);
    if (&cls == &TATCScenario::StaticClass()) return Scenario(state, keys, errorText);
    if (&cls == &TransferLimiterRecordClass()) {
      // The extra keys name a scenario (its three indexes); without them the limiter is the
      // present transfer analysis's.
      TATCScenario* scenario = nullptr;
      bool ofScenario = false;
      // One filled index is enough to make it a scenario's limiter. Blank ones then count as 0:
      // the keys "", "3", "" give the indexes 0, 3, 0.
      for (std::size_t k = 2; k < 5; ++k) ofScenario = ofScenario || !TrimBlank(Key(keys, k)).empty();
      if (ofScenario) {
        std::vector<std::string> indexes;
        for (std::size_t k = 2; k < 5; ++k) {
          const std::string text = TrimBlank(Key(keys, k));
          indexes.push_back(text.empty() ? std::string("0") : text);
        }
        // Checks the indexes and raises the scenario counts where needed. Its own message is kept,
        // and the general one is used only if it left none.
        if (!Scenario(state, indexes, errorText)) {
          if (errorText.empty()) errorText = "Scenario Does not exist";
          return nullptr;
        }
        // Looked up again to get the scenario by its own type, since the helper returns a plain
        // object pointer.
        scenario = state.Scenarios.ScenarioAt(KeyInt(indexes, 0).value_or(0), KeyInt(indexes, 1).value_or(0),
                                              KeyInt(indexes, 2).value_or(0));
        if (!scenario) {
          errorText = "Scenario Does not exist";
          return nullptr;
        }
      }
      const std::string element = Key(keys, 0);
      const std::string contingency = Key(keys, 1);
      if (scenario) {
        TTransferLimiterList* own = scenario->GetLimiterList();
        // The list may not exist yet, which counts as not found.
        const int found = own ? own->FindByText(element, contingency) : -1;
        if (found >= 0) return RecordOf(ps, *own->Items(found));
        if (!mayCreate()) return nullptr;
        // Limiters read from a file are results, so a scenario that gets its first list this way
        // is marked as calculated.
        if (!own) scenario->SetState(KyATCScenarioCalculated);
      } else if (!state.Limiters) {
        state.Limiters = TTransferLimiterList::FromOptions(&ps);
      }
      TTransferLimiterList& list = scenario ? scenario->GetOrCreateLimiterList() : *state.Limiters;
      // The scenario's own list was already searched above, so only the present analysis's list is
      // searched here.
      const int found = scenario ? -1 : list.FindByText(element, contingency);
      if (found >= 0) return RecordOf(ps, *list.Items(found));
      if (!mayCreate()) return nullptr;
      list.SetAcceptAll(true);
      TTransferLimiter* made = list.AddByText(element, contingency, true, TTransferLimiterValues{});
      // Switched off before the result is tested, so that the failing path leaves the list in its
      // normal mode too.
      list.SetAcceptAll(false);
      if (!made) {
        errorText = "The limiting element \"" + element + "\" is not in the case.";
        return nullptr;
      }
      created = true;
      return RecordOf(ps, *made);
    }
    TATCScenarioChangeList* list = ListOfClass(ps, cls);
    // A class without a change list leaves the element null, so one test covers both an unknown
    // class and an unknown element, and the list is known to exist after it.
    TKyObject* element = list ? ChangeElement(ps, cls, keys) : nullptr;
    if (!element) {
      errorText = "The " + cls.objectName() + " record names no element of the case.";
      return nullptr;
    }
    // An element has at most one change per list as far as this path goes: a repeated row returns
    // the existing change instead of adding a second.
    if (const int index = list->IndexOfElement(element); index >= 0) return list->Items(index);
    if (!mayCreate()) return nullptr;
    created = true;
    TATCScenarioChange* change = list->AddChange(element);
    // A new change needs a value for each scenario of its kind, so it is filled up to the present
    // count before any field is written.
    change->PadValues(ATCScenarioCount(change->Kind()));
    return change;
  }

 private:
  // The scenario of the three indexes: a higher index raises its kind's count and the grid is
  // built again.
  static TKyObject* Scenario(TATCCaseState& state, const std::vector<std::string>& keys, std::string& errorText) {
    // All three indexes are checked before any count is touched, so a bad third key doesn't leave
    // the first two kinds enlarged.
    int index[3] = {0, 0, 0};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::optional<int> v = KeyInt(keys, k);
      if (!v || *v < 0 || *v > KyATCMaxScenarioIndex) {
        errorText = "An ATCScenario record needs three scenario indexes from 0 to " +
                    std::to_string(KyATCMaxScenarioIndex) + ".";
        return nullptr;
      }
      index[k] = *v;
    }
    for (int k = 0; k < 3; ++k) {
      // Relies on the kinds being numbered in the order of the keys: line and zone changes,
      // generator changes, interface changes.
      const auto kind = static_cast<TATCScenarioKind>(k);
      // Indexes start at 0, so the count must be one more than the index. With 3 scenarios, index
      // 4 raises the count to 5; index 2 leaves it at 3. Counts are never lowered here.
      if (index[k] >= ATCScenarioCount(kind) && !SetATCScenarioCount(kind, index[k] + 1, &errorText)) return nullptr;
    }
    // The rebuild comes before the lookup, since a scenario at a newly raised index has no place
    // in the grid until then.
    state.Scenarios.Rebuild();
    return state.Scenarios.ScenarioAt(index[0], index[1], index[2]);
  }
};

// ---- The settings file ----

bool WriteObjects(std::ostream& out, TPowerSystem& ps, std::string_view type, std::string& errorText) {
  // A type that the case doesn't know, or can't list, writes nothing and counts as success, so one
  // missing type doesn't stop the settings file.
  const TKyObjectClass* cls = ps.FindObjectClass(type, false);
  const std::optional<std::vector<TKyObject*>> objects = cls ? ps.GetObjectList(*cls) : std::nullopt;
  if (!objects) return true;
  return TCustomAuxFileData::WriteDataSection(out, ps, errorText, {}, *objects, nullptr, *cls);
}

}  // namespace

const TKyObjectClass& TransferLimiterRecordClass() {
  static const TLimiterRecordClass cls;
  return cls;
}

// The public way to a record; it shares the cache with FindOrCreate and ListObjects, so all three
// give the same object for a limiter.
TKyObject* TransferLimiterRecord(TPowerSystem& ps, TTransferLimiter& limiter) { return RecordOf(ps, limiter); }

void DropStaleTransferLimiterRecords(TPowerSystem& ps) { DropStaleLimiterRecords(ps); }

// Null for a null pointer and for a record of another class, so any selected object can be passed
// in.
TTransferLimiter* LimiterOfRecord(const TKyObject* record) {
  const auto* r = dynamic_cast<const TTransferLimiterRecord*>(record);
  return r ? &r->Limiter() : nullptr;
}

// The three indexes are the key and can be given by a file; the three names are derived from them
// and can't be entered. The class is a TScenarioClass so that scenarios carry their two SUBDATA
// blocks.
const TKyObjectClass& TATCScenario::StaticClass() {
  static const TScenarioClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TATCScenario";
        for (std::uint16_t f : {KyFieldATCLineZoneChanges, KyFieldATCGenChanges, KyFieldATCInterfaceChanges})
          spec.Fields.push_back(ElementFieldRow(f, TKyFieldValueType::Integer, 0, KyAuthorityKeyField));
        for (std::uint16_t f :
             {KyFieldATCLineZoneChangesName, KyFieldATCGenChangesName, KyFieldATCInterfaceChangesName})
          spec.Fields.push_back(ElementFieldRow(f, TKyFieldValueType::Text, 0, KyAuthorityNever));
        spec.PrimaryKeyFields = {{KyFieldATCLineZoneChanges, 0}, {KyFieldATCGenChanges, 0}, {KyFieldATCInterfaceChanges, 0}};
        return spec;
      }(),
      "ATCScenario", u"ATC Scenario", u"ATC");
  return cls;
}

// May be called repeatedly; WriteATCSettingsFile does so on each write. The provider is static
// because it is registered by reference and has to outlive this call.
void RegisterTransferAnalysisObjectTypes() {
  static const TTransferObjectTypes provider;
  static bool registered = false;
  if (registered) return;
  // Set before the registrations, so a nested call returns at once instead of registering twice.
  registered = true;
  AddCaseObjectTypeProvider(provider);
  TAuxSubDataHandler limiters;
  limiters.OwnerClass = &TATCScenario::StaticClass();
  limiters.SubDataClass = &LimiterBlockClass();
  limiters.Write = WriteLimiterBlock;
  limiters.Read = ReadLimiterBlock;
  RegisterAuxSubDataHandler(std::move(limiters));
  TAuxSubDataHandler monitors;
  monitors.OwnerClass = &TATCScenario::StaticClass();
  monitors.SubDataClass = &ExtraMonitorBlockClass();
  monitors.Write = WriteExtraMonitorBlock;
  monitors.Read = ReadExtraMonitorBlock;
  RegisterAuxSubDataHandler(std::move(monitors));
}

// Writes the chosen parts in a fixed order and stops at the first that fails. Definitions come
// before results because the limiter reader looks its elements up in the case: an interface
// defined in the same file must exist by then.
bool WriteATCSettingsFile(TPowerSystem& ps, std::ostream& out, const TATCSettingsChoice& choice,
                          std::string& errorText) {
  RegisterTransferAnalysisObjectTypes();
  errorText.clear();
  // The banner goes out before the part is written, so a part with no objects still leaves its
  // title in the file.
  const auto part = [&](std::string_view title, const std::function<bool()>& write) {
    TCustomAuxFileData::WriteBanner(out, title);
    return write();
  };
  if (choice.InjectionGroupDefinitions &&
      !part("THE FOLLOWING SECTIONS CONTAIN THE INJECTION GROUP DEFINITIONS.", [&] {
        return WriteObjects(out, ps, "InjectionGroup", errorText) && WriteObjects(out, ps, "PartPoint", errorText);
      }))
    return false;
  if (choice.InterfaceDefinitions &&
      !part("THE FOLLOWING SECTIONS CONTAIN THE INTERFACE DEFINITIONS.", [&] {
        return WriteObjects(out, ps, "Interface", errorText) && WriteObjects(out, ps, "InterfaceElement", errorText);
      }))
    return false;
  if (choice.ContingencySettings &&
      !part("THE FOLLOWING SECTIONS CONTAIN THE CONTINGENCY ANALYSIS SETTINGS.",
            [&] { return WriteObjectTypeToAux(out, ps, "Ctg_Options", errorText); }))
    return false;
  if (choice.LimitMonitoringSettings &&
      !part("THE FOLLOWING SECTIONS CONTAIN THE LIMIT MONITORING SETTINGS.",
            [&] { return WriteObjectTypeToAux(out, ps, "Limit_Monitoring_Options", errorText); }))
    return false;
  // The one part that doesn't depend on a choice or on there being data.
  if (!part("THE FOLLOWING SECTIONS CONTAINS THE ATC SETTINGS.",
            [&] { return WriteObjectTypeToAux(out, ps, "ATC_Options", errorText); }))
    return false;
  if (choice.SolutionOptions &&
      !part("THE FOLLOWING SECTIONS CONTAIN THE POWER FLOW SOLUTION OPTIONS.",
            [&] { return WriteObjectTypeToAux(out, ps, "Tes_Solution_Options", errorText); }))
    return false;
  // Placed ahead of the scenario results, whose extra monitor rows are matched to existing
  // monitors and skipped if there is none.
  if (GetATCExtraMonitors().Count() > 0 &&
      !part("THE FOLLOWING SECTIONS CONTAIN THE ATC EXTRA MONITORS.",
            [&] { return WriteObjects(out, ps, ATCExtraMonitorRecordClass().objectName(), errorText); }))
    return false;
  TATCCaseState& state = ATCCaseState(ps);
  // Either the scenarios or the single run is written, not both: with multiple scenarios chosen,
  // the present analysis's limiters are left out.
  if (choice.MultipleScenarios) {
    if (!part("THE FOLLOWING SECTIONS CONTAIN THE ATC SCENARIO CHANGES.", [&] {
          // Each change list has its own class, so each becomes a data section of its own.
          for (TATCScenarioChangeList* list : state.Scenarios.ChangeLists()) {
            std::vector<TKyObject*> changes;
            for (int i = 0; i < list->Count(); ++i) changes.push_back(list->Items(i));
            if (!TCustomAuxFileData::WriteDataSection(out, ps, errorText, {}, changes, nullptr, list->ChangeClass()))
              return false;
          }
          return true;
        }))
      return false;
    if (choice.Results && !part("THE FOLLOWING SECTIONS CONTAINS THE ATC RESULTS FOR MULTIPLE SCENARIOS.", [&] {
          return WriteObjects(out, ps, TATCScenario::StaticClass().objectName(), errorText);
        }))
      return false;
  } else if (choice.Results && state.Limiters && !state.Limiters->Empty()) {
    // An absent or empty limiter list writes neither banner nor section, unlike the scenario
    // results above.
    if (!part("THE FOLLOWING SECTIONS CONTAINS THE ATC RESULTS.",
              [&] { return WriteObjects(out, ps, TransferLimiterRecordClass().objectName(), errorText); }))
      return false;
  }
  if (choice.ListDisplaySettings &&
      !part("THE FOLLOWING SECTIONS CONTAIN THE ATC DISPLAY SETTINGS.", [&] {
        // The limiter grids of single runs and of scenarios, then the extra monitor grid.
        std::vector<TKyObject*> layouts;
        // Doubles as the sign that a layout was found: grids without one are skipped, and if it is
        // still null there is nothing to write and the part succeeds.
        const TKyObjectClass* cls = nullptr;
        for (int id : {109, 116, 150, 209, 415, 416, 417, 418, 134})
          if (IKyGridLayout* layout = KyGridLayouts().LayoutOfGrid(id)) {
            layouts.push_back(&layout->LayoutObject());
            cls = &layout->LayoutObject().Class();
          }
        return !cls || TCustomAuxFileData::WriteDataSection(out, ps, errorText, {}, layouts, nullptr, *cls);
      }))
    return false;
  // The parts report their own errors; this catches a stream that failed while being written to.
  return static_cast<bool>(out);
}

bool WriteATCSettingsAuxFile(TPowerSystem& ps, const std::string& fileName, const TATCSettingsChoice& choice,
                             bool append, std::string& errorText) {
  // The whole text is built in memory first, so a part that fails leaves the file on disk as it
  // was.
  std::ostringstream text;
  if (!WriteATCSettingsFile(ps, text, choice, errorText)) return false;
  // When appending, a line break comes first, so the new text can't run on from a last line that
  // lacks one.
  return WriteTextFileSafely(fileName, append ? "\n" + text.str() : text.str(), append, errorText);
}

}  // namespace ky
